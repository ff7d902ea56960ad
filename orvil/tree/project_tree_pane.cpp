#include <tree/project_tree_pane.h>

#include <algorithm>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/translation.h>
#include <wx/treectrl.h>

#include <eda_base_frame.h>
#include <file_ext.h>
#include <project.h>

#include <dialogs/panel_jobset.h>
#include <frame/orvil_manager_frame.h>
#include <jobsets/jobset_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>

namespace
{
constexpr int MAX_DEPTH = 8;

void addFolder( PROJECT_TREE* aTree, const wxTreeItemId& aParent, const wxString& aFolder,
                const wxString& aProjectFile, int aDepth )
{
    wxDir dir( aFolder );

    if( !dir.IsOpened() || aDepth > MAX_DEPTH )
        return;

    wxString name;

    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS | wxDIR_FILES | wxDIR_HIDDEN ); more;
         more = dir.GetNext( &name ) )
    {
        wxString path = aFolder + wxFILE_SEP_PATH + name;

        if( name.StartsWith( wxS( "." ) ) || name.StartsWith( wxS( "~" ) ) || path == aProjectFile )
            continue;

        bool           folder = wxDirExists( path );
        TREE_FILE_TYPE type = folder ? TREE_FILE_TYPE::DIRECTORY : TreeFileTypeOf( path );
        wxTreeItemId   item = aTree->AppendItem( aParent, name );
        auto*          data = new PROJECT_TREE_ITEM( type, path, aTree );

        aTree->SetItemData( item, data );
        data->SetState( 0 );

        if( folder )
        {
            addFolder( aTree, item, path, aProjectFile, aDepth + 1 );
            data->SetChildrenLoaded( true );
        }
    }

    aTree->SortChildren( aParent );
}
} // namespace


PROJECT_TREE_PANE::PROJECT_TREE_PANE( EDA_BASE_FRAME* aParent ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER ),
        m_frame( aParent ),
        m_TreeProject( nullptr ),
        m_pendingActivation( nullptr )
{
    m_TreeProject = new PROJECT_TREE( this );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( m_TreeProject, 1, wxEXPAND, 0 );
    SetSizer( sizer );

    Bind( wxEVT_TREE_ITEM_RIGHT_CLICK, &PROJECT_TREE_PANE::onRight, this, ID_PROJECT_TREE );
    Bind( wxEVT_TREE_ITEM_ACTIVATED, &PROJECT_TREE_PANE::onItemActivated, this, ID_PROJECT_TREE );
    Bind( wxEVT_TREE_DELETE_ITEM, &PROJECT_TREE_PANE::onItemDeleted, this, ID_PROJECT_TREE );
    Bind( wxEVT_IDLE, &PROJECT_TREE_PANE::handleIdle, this );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onRunJobs, this, PTP_RUN_JOBS );
}


wxTreeCtrl* PROJECT_TREE_PANE::GetTreeCtrl() const
{
    return m_TreeProject;
}


ORVIL_MANAGER_FRAME* PROJECT_TREE_PANE::GetManagerFrame() const
{
    return dynamic_cast<ORVIL_MANAGER_FRAME*>( m_frame );
}


PROJECT_TREE_ITEM* PROJECT_TREE_PANE::itemDataOf( const wxTreeItemId& aItem ) const
{
    if( !aItem.IsOk() )
        return nullptr;

    return dynamic_cast<PROJECT_TREE_ITEM*>( m_TreeProject->GetItemData( aItem ) );
}


wxString PROJECT_TREE_PANE::fileTypeExtension( TREE_FILE_TYPE aType )
{
    return TreeFileTypeExtension( aType );
}


wxString PROJECT_TREE_PANE::GetItemPath( const wxTreeItemId& aItem ) const
{
    PROJECT_TREE_ITEM* data = itemDataOf( aItem );
    return data ? data->GetFileName() : wxString();
}


void PROJECT_TREE_PANE::onRight( wxTreeEvent& aEvent )
{
    wxFileName file( GetItemPath( aEvent.GetItem() ) );

    if( file.GetExt() != wxString::FromUTF8( FILEEXT::OrvilJobsetFileExtension ) )
        return;

    m_TreeProject->UnselectAll();
    m_TreeProject->SelectItem( aEvent.GetItem() );

    wxMenu menu;
    menu.Append( PTP_RUN_JOBS, _( "Run Jobs" ) );
    PopupMenu( &menu );
}


void PROJECT_TREE_PANE::onRunJobs( wxCommandEvent& aEvent )
{
    wxArrayTreeItemIds selection;

    if( m_TreeProject->GetSelections( selection ) != 1 )
        return;

    wxString file = GetItemPath( selection[0] );

    if( wxFileName( file ).GetExt() == wxString::FromUTF8( FILEEXT::OrvilJobsetFileExtension ) )
        RunJobs( file );
}


void PROJECT_TREE_PANE::onItemActivated( wxTreeEvent& aEvent )
{
    wxArrayTreeItemIds selection;

    // Opening several files at once is not offered.
    if( m_TreeProject->GetSelections( selection ) != 1 )
        return;

    if( PROJECT_TREE_ITEM* item = itemDataOf( selection[0] ) )
        m_pendingActivation = item;
}


void PROJECT_TREE_PANE::onItemDeleted( wxTreeEvent& aEvent )
{
    // An item that goes is never opened later, nor another one made at its address.
    if( m_pendingActivation && itemDataOf( aEvent.GetItem() ) == m_pendingActivation )
        m_pendingActivation = nullptr;

    aEvent.Skip();
}


void PROJECT_TREE_PANE::handleIdle( wxIdleEvent& aEvent )
{
    aEvent.Skip();

    if( !m_pendingActivation )
        return;

    PROJECT_TREE_ITEM* item = m_pendingActivation;
    m_pendingActivation = nullptr;
    item->Activate( this );
}


void PROJECT_TREE_PANE::RunJobs( const wxString& aJobsetFile )
{
    ORVIL_MANAGER_FRAME* manager = GetManagerFrame();

    if( !manager )
        return;

    manager->OpenJobsetFile( wxFileName( aJobsetFile ), false, true );

    for( JOBSET_FRAME* frame : manager->GetJobsetFrames() )
    {
        if( frame && frame->GetJobsetFileName() == wxFileName( aJobsetFile ).GetFullPath() && frame->GetPanel() )
        {
            frame->GetPanel()->GenerateAllDestinations();
            return;
        }
    }
}


void PROJECT_TREE_PANE::ReCreateTreePrj()
{
    EmptyTreePrj();

    PROJECT& project = m_frame->Prj();

    if( project.IsNullProject() )
        return;

    wxString   projectFile = project.GetProjectFullName();
    wxFileName fn( projectFile );

    m_root = m_TreeProject->AddRoot( fn.GetFullName(), 0, 0 );
    m_TreeProject->SetItemBold( m_root, true );
    m_TreeProject->SetItemData( m_root, new PROJECT_TREE_ITEM( TREE_FILE_TYPE::PROJECT, projectFile, m_TreeProject ) );

    addFolder( m_TreeProject, m_root, fn.GetPath(), projectFile, 0 );
    m_TreeProject->Expand( m_root );
}


void PROJECT_TREE_PANE::EmptyTreePrj()
{
    m_pendingActivation = nullptr;
    m_TreeProject->DeleteAllItems();
    m_root = wxTreeItemId();
}
