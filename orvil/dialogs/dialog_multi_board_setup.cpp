#include <dialogs/dialog_multi_board_setup.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <file_ext.h>
#include <project.h>
#include <project_file.h>
#include <qoid.h>


DIALOG_MULTI_BOARD_SETUP::DIALOG_MULTI_BOARD_SETUP( wxWindow* aParent, PROJECT_FILE& aContainer,
                                                    const wxString& aProjectFileName ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Multi-Board Project Setup" ) ),
        m_container( aContainer ),
        m_projectFileName( aProjectFileName ),
        m_list( nullptr )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    main->Add( new wxStaticText( this, wxID_ANY,
                                 wxString::Format( _( "Boards of '%s':" ), aProjectFileName ) ),
               0, wxALL, 5 );

    m_list = new wxListBox( this, wxID_ANY, wxDefaultPosition, wxSize( 420, 200 ) );
    main->Add( m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 5 );

    wxBoxSizer* buttons = new wxBoxSizer( wxHORIZONTAL );
    wxButton*   add = new wxButton( this, wxID_ADD, _( "Add Board..." ) );
    wxButton*   remove = new wxButton( this, wxID_REMOVE, _( "Remove" ) );
    buttons->Add( add, 0, wxALL, 5 );
    buttons->Add( remove, 0, wxALL, 5 );
    buttons->AddStretchSpacer();
    buttons->Add( new wxButton( this, wxID_OK, _( "Close" ) ), 0, wxALL, 5 );
    main->Add( buttons, 0, wxEXPAND );

    SetSizerAndFit( main );

    add->Bind( wxEVT_BUTTON, &DIALOG_MULTI_BOARD_SETUP::onAdd, this );
    remove->Bind( wxEVT_BUTTON, &DIALOG_MULTI_BOARD_SETUP::onRemove, this );

    refreshList();
}


DIALOG_MULTI_BOARD_SETUP::~DIALOG_MULTI_BOARD_SETUP() = default;


void DIALOG_MULTI_BOARD_SETUP::refreshList()
{
    m_list->Clear();

    for( const SUB_PROJECT_INFO& sub : m_container.SubProjects() )
        m_list->Append( sub.name + wxS( " (" ) + sub.relative_path + wxS( ")" ) );
}


bool DIALOG_MULTI_BOARD_SETUP::AddSubBoard( const wxString& aSubProjectFile )
{
    wxFileName file( aSubProjectFile );

    // Kept relative to the container, so that the whole tree can move.
    if( PROJECT* project = m_container.GetProject() )
        file.MakeRelativeTo( project->GetProjectPath() );

    wxString relative = file.GetFullPath( wxPATH_UNIX );

    for( const SUB_PROJECT_INFO& sub : m_container.SubProjects() )
    {
        if( sub.relative_path == relative )
            return false;
    }

    SUB_PROJECT_INFO sub;
    sub.name = file.GetName();
    sub.relative_path = relative;
    m_container.SubProjects().push_back( sub );
    refreshList();
    return true;
}


void DIALOG_MULTI_BOARD_SETUP::RemoveSubBoard( int aIndex )
{
    std::vector<SUB_PROJECT_INFO>& subs = m_container.SubProjects();

    if( aIndex < 0 || aIndex >= static_cast<int>( subs.size() ) )
        return;

    subs.erase( subs.begin() + aIndex );
    refreshList();
}


void DIALOG_MULTI_BOARD_SETUP::onAdd( wxCommandEvent& aEvent )
{
    wxString wildcard = _( "Project files" ) + wxS( " (*." ) + wxString::FromUTF8( FILEEXT::ProjectFileExtension )
                        + wxS( ")|*." ) + wxString::FromUTF8( FILEEXT::ProjectFileExtension );

    wxFileDialog dlg( this, _( "Add Board" ), wxEmptyString, wxEmptyString, wildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST );

    if( dlg.ShowModal() == wxID_OK )
        AddSubBoard( dlg.GetPath() );
}


void DIALOG_MULTI_BOARD_SETUP::onRemove( wxCommandEvent& aEvent )
{
    RemoveSubBoard( m_list->GetSelection() );
}
