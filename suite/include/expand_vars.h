#ifndef EXPAND_VARS_H
#define EXPAND_VARS_H

#include <functional>
#include <vector>

#include <wx/string.h>

class PROJECT;

/// Name of the variable that holds the open project's folder.
#define PROJECT_VAR_NAME wxS( "QOPRJMOD" )

/// The value of variable aName: the project folder for QOPRJMOD, else the program's local
/// variables, else the process environment. False when none knows it.
bool LookupTextVar( const wxString& aName, const PROJECT* aProject, wxString* aValue );

/// Deepest nesting of names in names that `ExpandTextVars` expands.
constexpr int TEXT_VAR_MAX_DEPTH = 10;

/// Replaces every "${NAME}" that aResolver (handed NAME, replacing it by the value) answers true
/// for. A name may itself hold variables ("${COMMENT${#}}"), expanded first, down to
/// TEXT_VAR_MAX_DEPTH levels below aDepth; values are not expanded again. Names nobody resolves
/// stay as written. aFlags is reserved.
wxString ExpandTextVars( const wxString& aText, const std::function<bool( wxString* )>* aResolver, int aFlags,
                         int aDepth );

/// The same with the project's own variables ("${PROJECTNAME}" and those of its project file) as
/// the only source; without a project the text stays as it is.
wxString ExpandTextVars( const wxString& aText, const PROJECT* aProject, int aFlags = 0 );

/// Replaces every "${NAME}" and "$(NAME)" whose variable is known; other text stays as it is.
wxString ExpandEnvVarSubstitutions( const wxString& aText, const PROJECT* aProject );

/// Copies aSource (a file, a folder, or a file pattern with '*' and '?' in its name) into the
/// folder aDest, created as needed; a folder keeps its name below aDest. Without aOverwrite files
/// already there are left alone and not listed. aCopied receives the full paths written. False
/// with aErrors set when the source is missing or a copy fails.
bool CopyFilesOrDirectory( const wxString& aSource, const wxString& aDest, bool aOverwrite, wxString& aErrors,
                           std::vector<wxString>& aCopied );

/// Copies the regular file aSource byte for byte to aDest (replaced when it exists). On failure,
/// also when aSource is no regular file, appends "Cannot copy file '<aDest>'." to aErrors,
/// after a line feed when aErrors is not empty.
bool QoCopyFile( const wxString& aSource, const wxString& aDest, wxString& aErrors );

/// Whether aPath, once symbolic links of its existing part are followed, lies in aFolder or is it.
bool IsPathInside( const wxString& aPath, const wxString& aFolder );

#endif
