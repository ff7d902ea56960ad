#pragma once

#include <wx/string.h>

/// Folder that holds a package's files inside each type folder.
inline wxString packageFolderName( const wxString& aIdentifier )
{
    wxString name = aIdentifier;
    name.Replace( wxS( "." ), wxS( "_" ) );
    return name;
}
