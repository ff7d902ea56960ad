#ifndef SEARCH_STACK_H
#define SEARCH_STACK_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <face_type.h>

/// Ordered folders in which a program or module looks for its files.
class SEARCH_STACK : public wxArrayString
{
public:
    /// Appends aPath unless it is already there.
    void AddPaths( const wxString& aPath );

    /// Full path of the first folder holding aFileName, or empty.
    wxString FindValidPath( const wxString& aFileName ) const;
};

/// Appends the suite's global search folders for a module to aDst.
void GlobalPathsAppend( SEARCH_STACK* aDst, FACE_T aId );

/// Appends the suite's system data folders to aDst: the stock data folder, then "orvil" in each
/// folder of XDG_DATA_DIRS (default "/usr/local/share:/usr/share").
void SystemDirsAppend( SEARCH_STACK* aDst );

#endif
