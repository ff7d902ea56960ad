#ifndef EXPAND_VARS_H
#define EXPAND_VARS_H

#include <vector>

#include <wx/string.h>

class PROJECT;

/// Name of the variable that holds the open project's folder.
#define PROJECT_VAR_NAME wxS( "QOPRJMOD" )

/// The value of variable aName: the project folder for QOPRJMOD, else the program's local
/// variables, else the process environment. False when none knows it.
bool LookupTextVar( const wxString& aName, const PROJECT* aProject, wxString* aValue );

/// Replaces the project's text variables ("${PROJECTNAME}" and those of its project file) in
/// aText, in one pass; other text, other variables included, stays as it is. aFlags is reserved.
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
