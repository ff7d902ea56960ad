#include "project_tree_item.h"

#include <wx/filename.h>


PROJECT_TREE_ITEM::PROJECT_TREE_ITEM( TREE_FILE_TYPE aType, const wxString& aFullPath, wxTreeCtrl* aParent ) :
        m_type( aType ),
        m_file( aFullPath ),
        m_isProjectRoot( false ),
        m_childrenLoaded( false ),
        m_parent( aParent ),
        m_state( 0 )
{
}


wxString PROJECT_TREE_ITEM::GetDir() const
{
    if( m_type == TREE_FILE_TYPE::DIRECTORY )
        return m_file;

    return wxFileName( m_file ).GetPath( wxPATH_GET_VOLUME );
}


bool PROJECT_TREE_ITEM::CanDelete() const
{
    switch( m_type )
    {
    case TREE_FILE_TYPE::LEGACY_PROJECT:
    case TREE_FILE_TYPE::PROJECT:
    case TREE_FILE_TYPE::LEGACY_SCHEMATIC:
    case TREE_FILE_TYPE::SCHEMATIC:
    case TREE_FILE_TYPE::LEGACY_PCB:
    case TREE_FILE_TYPE::PCB:
    case TREE_FILE_TYPE::DIRECTORY:
    case TREE_FILE_TYPE::DRAWING_SHEET:
    case TREE_FILE_TYPE::FOOTPRINT:
    case TREE_FILE_TYPE::LEGACY_SYMBOL_LIB:
    case TREE_FILE_TYPE::SYMBOL_LIB:
    case TREE_FILE_TYPE::DESIGN_RULES:
        return false;

    default:
        return true;
    }
}


int CompareProjectTreeItems( const PROJECT_TREE_ITEM* aFirst, const PROJECT_TREE_ITEM* aSecond )
{
    if( !aFirst || !aSecond )
        return 0;

    bool firstDir = aFirst->GetType() == TREE_FILE_TYPE::DIRECTORY;
    bool secondDir = aSecond->GetType() == TREE_FILE_TYPE::DIRECTORY;

    if( firstDir != secondDir )
        return firstDir ? -1 : 1;

    if( aFirst->IsProjectRoot() != aSecond->IsProjectRoot() )
        return aFirst->IsProjectRoot() ? -1 : 1;

    return aFirst->GetFileName().CmpNoCase( aSecond->GetFileName() );
}
