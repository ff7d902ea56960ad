#include <search_stack.h>

#include <wx/filename.h>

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


void GlobalPathsAppend( SEARCH_STACK* aDst, FACE_T aId )
{
    if( !aDst )
        return;

    aDst->AddPaths( PATHS::GetStockDataPath() );
    aDst->AddPaths( PATHS::GetUserSettingsPath() );
}
