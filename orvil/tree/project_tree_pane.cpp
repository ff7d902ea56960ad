#include <tree/project_tree_pane.h>

#include <algorithm>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <eda_base_frame.h>
#include <project.h>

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
