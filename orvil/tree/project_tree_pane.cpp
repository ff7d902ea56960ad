#include <tree/project_tree_pane.h>

#include <algorithm>
#include <vector>

#include <wx/dir.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <eda_base_frame.h>
#include <file_ext.h>
#include <project.h>

#include <dialogs/panel_jobset.h>
#include <frame/orvil_manager_frame.h>
#include <jobsets/jobset_frame.h>

namespace
{
constexpr int MAX_DEPTH = 8;

void addFolder( wxTreeCtrl* aTree, const wxTreeItemId& aParent, const wxString& aFolder, int aDepth )
{
    wxDir dir( aFolder );

    if( !dir.IsOpened() || aDepth > MAX_DEPTH )
        return;

    std::vector<wxString> folders;
    std::vector<wxString> files;
    wxString              name;

    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS | wxDIR_FILES ); more; more = dir.GetNext( &name ) )
    {
        if( name.StartsWith( wxS( "." ) ) || name.StartsWith( wxS( "~" ) ) )
            continue;

        if( wxDirExists( aFolder + wxFILE_SEP_PATH + name ) )
            folders.push_back( name );
        else
            files.push_back( name );
    }

    std::sort( folders.begin(), folders.end() );
    std::sort( files.begin(), files.end() );

    for( const wxString& folder : folders )
    {
        wxTreeItemId item = aTree->AppendItem( aParent, folder );
        addFolder( aTree, item, aFolder + wxFILE_SEP_PATH + folder, aDepth + 1 );
    }

    for( const wxString& file : files )
        aTree->AppendItem( aParent, file );
}
} // namespace


PROJECT_TREE_PANE::PROJECT_TREE_PANE( EDA_BASE_FRAME* aParent ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER ),
        m_frame( aParent ),
        m_tree( nullptr )
{
    m_tree = new wxTreeCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_NONE );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( m_tree, 1, wxEXPAND, 0 );
    SetSizer( sizer );

    m_tree->Bind( wxEVT_TREE_ITEM_RIGHT_CLICK, &PROJECT_TREE_PANE::onRight, this );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onRunJobs, this, PTP_RUN_JOBS );
}


wxString PROJECT_TREE_PANE::GetItemPath( const wxTreeItemId& aItem ) const
{
    if( !aItem.IsOk() || aItem == m_tree->GetRootItem() )
        return wxEmptyString;

    PROJECT& project = m_frame->Prj();
    wxString path;

    // The first level below the hidden root is the project file; the folder's entries hang below it.
    for( wxTreeItemId item = aItem; item.IsOk(); item = m_tree->GetItemParent( item ) )
    {
        wxTreeItemId parent = m_tree->GetItemParent( item );

        if( !parent.IsOk() )
            break;

        if( parent == m_tree->GetRootItem() )
            return path.IsEmpty() ? project.GetProjectFullName() : wxFileName( project.GetProjectFullName() ).GetPath() + path;

        path = wxFileName::GetPathSeparator() + m_tree->GetItemText( item ) + path;
    }

    return wxEmptyString;
}


void PROJECT_TREE_PANE::onRight( wxTreeEvent& aEvent )
{
    wxFileName file( GetItemPath( aEvent.GetItem() ) );

    if( file.GetExt() != wxString::FromUTF8( FILEEXT::OrvilJobsetFileExtension ) )
        return;

    m_tree->SelectItem( aEvent.GetItem() );

    wxMenu menu;
    menu.Append( PTP_RUN_JOBS, _( "Run Jobs" ) );
    PopupMenu( &menu );
}


void PROJECT_TREE_PANE::onRunJobs( wxCommandEvent& aEvent )
{
    wxString file = GetItemPath( m_tree->GetSelection() );

    if( wxFileName( file ).GetExt() == wxString::FromUTF8( FILEEXT::OrvilJobsetFileExtension ) )
        RunJobs( file );
}


void PROJECT_TREE_PANE::RunJobs( const wxString& aJobsetFile )
{
    ORVIL_MANAGER_FRAME* manager = dynamic_cast<ORVIL_MANAGER_FRAME*>( m_frame );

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

    wxTreeItemId root = m_tree->AddRoot( project.GetProjectName() );
    wxTreeItemId top = m_tree->AppendItem( root, wxFileName( project.GetProjectFullName() ).GetFullName() );
    addFolder( m_tree, top, wxFileName( project.GetProjectFullName() ).GetPath(), 0 );
    m_tree->Expand( top );
}


void PROJECT_TREE_PANE::EmptyTreePrj()
{
    m_tree->DeleteAllItems();
}
