#include <dialogs/git/dialog_git_repository.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>


DIALOG_GIT_REPOSITORY::DIALOG_GIT_REPOSITORY( wxWindow* aParent, git_repository* aRepository, const wxString& aUrl ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Git Repository" ) ),
        m_nameEdited( false )
{
    wxFlexGridSizer* grid = new wxFlexGridSizer( 2, 5, 5 );
    grid->AddGrowableCol( 1 );

    auto row = [&]( const wxString& aLabel, wxWindow* aControl )
    {
        grid->Add( new wxStaticText( this, wxID_ANY, aLabel ), 0, wxALIGN_CENTER_VERTICAL );
        grid->Add( aControl, 1, wxEXPAND );
    };

    m_name = new wxTextCtrl( this, wxID_ANY );
    row( _( "Name:" ), m_name );

    m_url = new wxTextCtrl( this, wxID_ANY, aUrl.IsEmpty() ? wxString( wxS( "https://" ) ) : aUrl, wxDefaultPosition,
                            wxSize( 360, -1 ) );
    row( _( "Location:" ), m_url );

    m_connection = new wxChoice( this, wxID_ANY );
    m_connection->Append( _( "HTTPS" ) );
    m_connection->Append( _( "SSH" ) );
    m_connection->Append( _( "Local" ) );
    m_connection->SetSelection( 0 );
    row( _( "Connection type:" ), m_connection );

    m_username = new wxTextCtrl( this, wxID_ANY );
    row( _( "User name:" ), m_username );

    m_password = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD );
    row( _( "Password:" ), m_password );

    m_sshKey = new wxFilePickerCtrl( this, wxID_ANY, wxEmptyString, _( "Choose an SSH key" ) );
    row( _( "SSH private key:" ), m_sshKey );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton( new wxButton( this, wxID_OK ) );
    m_cancel = new wxButton( this, wxID_CANCEL );
    buttons->AddButton( m_cancel );
    buttons->Realize();

    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );
    main->Add( grid, 1, wxEXPAND | wxALL, 10 );
    main->Add( buttons, 0, wxEXPAND | wxALL, 5 );
    SetSizerAndFit( main );
    finishDialogSettings();

    m_name->SetValue( NameFromLocation( m_url->GetValue() ) );

    // Typing a name stops the location from filling it; programmatic changes send no event.
    m_name->Bind( wxEVT_TEXT, [this]( wxCommandEvent& ) { m_nameEdited = true; } );
    m_url->Bind( wxEVT_TEXT, &DIALOG_GIT_REPOSITORY::onLocationText, this );
}


void DIALOG_GIT_REPOSITORY::onLocationText( wxCommandEvent& aEvent )
{
    if( !m_nameEdited )
        m_name->ChangeValue( NameFromLocation( m_url->GetValue() ) );

    aEvent.Skip();
}


wxString DIALOG_GIT_REPOSITORY::NameFromLocation( const wxString& aLocation )
{
    wxString location = aLocation.Strip( wxString::both );

    while( location.EndsWith( wxS( "/" ) ) || location.EndsWith( wxS( "\\" ) ) )
        location.RemoveLast();

    wxString name = location.AfterLast( '/' ).AfterLast( '\\' );

    // "git@host:group/name.git" and "host:name" keep the part after the colon.
    name = name.AfterLast( ':' );

    if( name.EndsWith( wxS( ".git" ) ) )
        name.RemoveLast( 4 );

    if( name == wxS( "." ) || name == wxS( ".." ) )
        return wxString();

    return name;
}


wxString DIALOG_GIT_REPOSITORY::GetRepoName() const
{
    return m_name->GetValue().Strip( wxString::both );
}


wxString DIALOG_GIT_REPOSITORY::GetLocation() const
{
    return m_url->GetValue();
}


wxString DIALOG_GIT_REPOSITORY::GetRepoURL() const
{
    return m_url->GetValue().Strip( wxString::both );
}


wxString DIALOG_GIT_REPOSITORY::GetUsername() const
{
    return m_username->GetValue();
}


wxString DIALOG_GIT_REPOSITORY::GetPassword() const
{
    return m_password->GetValue();
}


wxString DIALOG_GIT_REPOSITORY::GetRepoSSHPath() const
{
    return m_sshKey->GetPath();
}


int DIALOG_GIT_REPOSITORY::GetRepoType() const
{
    return m_connection->GetSelection();
}
