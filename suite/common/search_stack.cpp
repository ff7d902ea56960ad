/*
 * Builds ordered folder lists and finds files in them. The first folder that holds the file wins,
 * so the order of the append calls sets the priority.
 */
#include <search_stack.h>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <paths.h>

void SEARCH_STACK::AddPaths( const wxString& aPath )
{
    if( !aPath.IsEmpty() && Index( aPath ) == wxNOT_FOUND )
        Add( aPath );
}


wxString SEARCH_STACK::FindValidPath( const wxString& aFileName ) const
{
    for( const wxString& folder : *this )
    {
        wxFileName fn( folder, aFileName );

        if( fn.FileExists() )
            return fn.GetFullPath();
    }

    return wxEmptyString;
}


void SystemDirsAppend( SEARCH_STACK* aDst )
{
    if( !aDst )
        return;

    aDst->AddPaths( PATHS::GetStockDataPath() );

    wxString dataDirs;

    if( !wxGetEnv( wxS( "XDG_DATA_DIRS" ), &dataDirs ) || dataDirs.IsEmpty() )
        dataDirs = wxS( "/usr/local/share:/usr/share" );

    // The '\0' turns off escaping in wxSplit. An entry /usr/share/ becomes /usr/share/orvil, which
    // AddPaths drops if it is already listed.
    for( const wxString& dir : wxSplit( dataDirs, ':', '\0' ) )
    {
        if( !dir.IsEmpty() )
            aDst->AddPaths( wxFileName( dir, wxEmptyString ).GetPath() + wxS( "/orvil" ) );
    }
}


// The list is the same for each aId.
void GlobalPathsAppend( SEARCH_STACK* aDst, FACE_T aId )
{
    if( !aDst )
        return;

    aDst->AddPaths( PATHS::GetStockDataPath() );
    aDst->AddPaths( PATHS::GetUserSettingsPath() );
}
