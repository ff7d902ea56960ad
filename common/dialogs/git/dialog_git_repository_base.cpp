/*
 * Builds the controls of the repository dialog and routes their events to handlers. The
 * constructor creates and lays out everything and only then binds the events; the destructor
 * undoes the same bindings. Handlers that DIALOG_GIT_REPOSITORY overrides are reached there
 * through virtual dispatch, and that class holds the logic, while OnUiUpdate and OnFileUpdated
 * here merely pass their event on. The authentication controls have m_authPanel as parent, so they
 * can be enabled or disabled as one.
 */
#include <dialogs/git/dialog_git_repository_base.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>


DIALOG_GIT_REPOSITORY_BASE::DIALOG_GIT_REPOSITORY_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                        const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    m_connectionHeader = new wxStaticText( this, wxID_ANY, _( "Connection" ) );
    main->Add( m_connectionHeader, 0, wxTOP | wxLEFT, 10 );
    main->Add( new wxStaticLine( this ), 0, wxEXPAND | wxALL, 5 );

    // Two columns with as many rows as needed. Cells fill in the order of Add, so each label must
    // be followed by exactly one item, or all later pairs shift.
    wxFlexGridSizer* connection = new wxFlexGridSizer( 0, 2, 5, 5 );
    connection->AddGrowableCol( 1 );
    connection->SetFlexibleDirection( wxBOTH );

    m_nameLabel = new wxStaticText( this, wxID_ANY, _( "Name:" ) );
    m_nameLabel->Hide();
    connection->Add( m_nameLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );
    // Created hidden, yet still in use: the dialog stores the derived name here and GetRepoName
    // reads it back.
    m_nameText = new wxTextCtrl( this, wxID_ANY );
    m_nameText->Hide();
    connection->Add( m_nameText, 0, wxEXPAND | wxRIGHT, 5 );

    m_urlLabel = new wxStaticText( this, wxID_ANY, _( "Location:" ) );
    connection->Add( m_urlLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );
    m_urlText = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize( 360, -1 ) );
    connection->Add( m_urlText, 0, wxEXPAND | wxRIGHT, 5 );

    m_connTypeLabel = new wxStaticText( this, wxID_ANY, _( "Connection type:" ) );
    m_connTypeLabel->Hide();
    connection->Add( m_connTypeLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );

    wxBoxSizer* typeRow = new wxBoxSizer( wxHORIZONTAL );
    m_connTypeChoice = new wxChoice( this, wxID_ANY );
    // The order must stay: the dialog works with the indexes, 0 for HTTPS, 1 for SSH and 2 for
    // local.
    m_connTypeChoice->Append( _( "HTTPS" ) );
    m_connTypeChoice->Append( _( "SSH" ) );
    m_connTypeChoice->Append( _( "Local" ) );
    m_connTypeChoice->SetSelection( 0 );
    m_connTypeChoice->Hide();
    typeRow->Add( m_connTypeChoice, 0, wxALIGN_CENTER_VERTICAL );
    typeRow->AddStretchSpacer();
    connection->Add( typeRow, 0, wxEXPAND | wxRIGHT, 5 );

    main->Add( connection, 0, wxEXPAND | wxALL, 5 );

    m_authPanel = new wxPanel( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL );
    wxBoxSizer* auth = new wxBoxSizer( wxVERTICAL );

    m_authHeader = new wxStaticText( m_authPanel, wxID_ANY, _( "Authentication" ) );
    auth->Add( m_authHeader, 0, wxTOP | wxLEFT, 10 );
    auth->Add( new wxStaticLine( m_authPanel ), 0, wxEXPAND | wxALL, 5 );

    wxFlexGridSizer* fields = new wxFlexGridSizer( 0, 2, 5, 5 );
    fields->SetFlexibleDirection( wxBOTH );

    m_sshKeyCheck = new wxCheckBox( m_authPanel, wxID_ANY, _( "SSH private key:     " ) );
    fields->Add( m_sshKeyCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );
    m_sshKeyPicker = new wxFilePickerCtrl( m_authPanel, wxID_ANY, wxEmptyString, _( "Select SSH private key file" ),
                                           wxS( "*.*" ), wxDefaultPosition, wxDefaultSize,
                                           wxFLP_OPEN | wxFLP_FILE_MUST_EXIST );
    m_sshKeyPicker->SetMinSize( wxSize( 250, -1 ) );
    fields->Add( m_sshKeyPicker, 0, wxEXPAND | wxRIGHT, 5 );

    m_userLabel = new wxStaticText( m_authPanel, wxID_ANY, _( "User name:" ) );
    fields->Add( m_userLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );
    m_userText = new wxTextCtrl( m_authPanel, wxID_ANY );
    fields->Add( m_userText, 0, wxEXPAND | wxRIGHT, 5 );

    // Only the first text; RefreshAuthControls swaps it between the HTTPS and the SSH wording.
    m_passwordLabel = new wxStaticText( m_authPanel, wxID_ANY, _( "SSH key password:" ) );
    fields->Add( m_passwordLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );
    m_passwordText = new wxTextCtrl( m_authPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_PASSWORD );
    fields->Add( m_passwordText, 0, wxEXPAND | wxRIGHT, 5 );

    auth->Add( fields, 1, wxEXPAND | wxALL, 5 );
    m_authPanel->SetSizer( auth );
    main->Add( m_authPanel, 0, wxEXPAND | wxTOP, 5 );

    // Takes up spare height, so the buttons stay at the bottom when the dialog grows.
    main->AddStretchSpacer();

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    m_okButton = new wxButton( this, wxID_OK );
    m_cancelButton = new wxButton( this, wxID_CANCEL );
    // Carries the help id; the dialog later labels it "Test Connection" under that same id.
    m_testButton = new wxButton( this, wxID_HELP );
    buttons->AddButton( m_okButton );
    buttons->AddButton( m_cancelButton );
    buttons->AddButton( m_testButton );
    // Realize puts the buttons into the platform's order, so it has to follow the last AddButton.
    buttons->Realize();
    main->Add( buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, 5 );

    SetSizer( main );
    Layout();
    // Sizes the dialog to what the sizer needs, the 360-wide address field included. Centring
    // comes after, since it depends on that size.
    main->Fit( this );
    Centre( wxBOTH );

    Bind( wxEVT_CLOSE_WINDOW, &DIALOG_GIT_REPOSITORY_BASE::OnDialogClose, this );
    Bind( wxEVT_UPDATE_UI, &DIALOG_GIT_REPOSITORY_BASE::OnUiUpdate, this );
    // Bound to the control itself, because focus events do not travel up to the parent window.
    m_urlText->Bind( wxEVT_KILL_FOCUS, &DIALOG_GIT_REPOSITORY_BASE::OnUrlFocusLost, this );
    m_connTypeChoice->Bind( wxEVT_CHOICE, &DIALOG_GIT_REPOSITORY_BASE::OnConnectionTypeChosen, this );
    m_sshKeyCheck->Bind( wxEVT_CHECKBOX, &DIALOG_GIT_REPOSITORY_BASE::OnKeyCheckToggled, this );
    m_sshKeyPicker->Bind( wxEVT_FILEPICKER_CHANGED, &DIALOG_GIT_REPOSITORY_BASE::OnFileUpdated, this );
    m_testButton->Bind( wxEVT_BUTTON, &DIALOG_GIT_REPOSITORY_BASE::OnTestConnection, this );
    // OnAccept decides whether the dialog closes: as long as it does not call Skip(), wxWidgets'
    // own handling of the OK button does not run.
    m_okButton->Bind( wxEVT_BUTTON, &DIALOG_GIT_REPOSITORY_BASE::OnAccept, this );
}


DIALOG_GIT_REPOSITORY_BASE::~DIALOG_GIT_REPOSITORY_BASE()
{
    // Each Unbind repeats the arguments of its Bind, as wxWidgets finds the entry by them. The
    // child controls still exist here; the window base class deletes them later.
    Unbind( wxEVT_CLOSE_WINDOW, &DIALOG_GIT_REPOSITORY_BASE::OnDialogClose, this );
    Unbind( wxEVT_UPDATE_UI, &DIALOG_GIT_REPOSITORY_BASE::OnUiUpdate, this );
    m_urlText->Unbind( wxEVT_KILL_FOCUS, &DIALOG_GIT_REPOSITORY_BASE::OnUrlFocusLost, this );
    m_connTypeChoice->Unbind( wxEVT_CHOICE, &DIALOG_GIT_REPOSITORY_BASE::OnConnectionTypeChosen, this );
    m_sshKeyCheck->Unbind( wxEVT_CHECKBOX, &DIALOG_GIT_REPOSITORY_BASE::OnKeyCheckToggled, this );
    m_sshKeyPicker->Unbind( wxEVT_FILEPICKER_CHANGED, &DIALOG_GIT_REPOSITORY_BASE::OnFileUpdated, this );
    m_testButton->Unbind( wxEVT_BUTTON, &DIALOG_GIT_REPOSITORY_BASE::OnTestConnection, this );
    m_okButton->Unbind( wxEVT_BUTTON, &DIALOG_GIT_REPOSITORY_BASE::OnAccept, this );
}


void DIALOG_GIT_REPOSITORY_BASE::OnUiUpdate( wxUpdateUIEvent& aEvent )
{
    // Lets further handlers see the event; an override that leaves this out ends it there.
    aEvent.Skip();
}


void DIALOG_GIT_REPOSITORY_BASE::OnFileUpdated( wxFileDirPickerEvent& aEvent )
{
    aEvent.Skip();
}
