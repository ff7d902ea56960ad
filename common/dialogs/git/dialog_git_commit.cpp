#include <dialogs/git/dialog_git_commit.h>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>


DIALOG_GIT_COMMIT::DIALOG_GIT_COMMIT( wxWindow* aParent, git_repository* aRepository,
                                      const wxString& aDefaultAuthorName, const wxString& aDefaultAuthorEmail,
                                      const std::map<wxString, int>& aFiles ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Commit Changes" ) )
{
    m_files = new wxCheckListBox( this, wxID_ANY, wxDefaultPosition, wxSize( 400, 200 ) );

    for( const auto& [path, flags] : aFiles )
        m_files->Check( m_files->Append( path ) );

    m_message = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize( -1, 80 ), wxTE_MULTILINE );
    m_author = new wxTextCtrl( this, wxID_ANY, aDefaultAuthorName + wxS( " <" ) + aDefaultAuthorEmail + wxS( ">" ) );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton( new wxButton( this, wxID_OK, _( "Commit" ) ) );
    buttons->AddButton( new wxButton( this, wxID_CANCEL ) );
    buttons->Realize();

    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );
    main->Add( m_files, 1, wxEXPAND | wxALL, 10 );
    main->Add( new wxStaticText( this, wxID_ANY, _( "Commit message:" ) ), 0, wxLEFT | wxRIGHT, 10 );
    main->Add( m_message, 0, wxEXPAND | wxALL, 10 );
    main->Add( new wxStaticText( this, wxID_ANY, _( "Author:" ) ), 0, wxLEFT | wxRIGHT, 10 );
    main->Add( m_author, 0, wxEXPAND | wxALL, 10 );
    main->Add( buttons, 0, wxEXPAND | wxALL, 5 );
    SetSizerAndFit( main );
    finishDialogSettings();
}


std::vector<wxString> DIALOG_GIT_COMMIT::GetSelectedFiles() const
{
    std::vector<wxString> files;

    for( unsigned i = 0; i < m_files->GetCount(); ++i )
    {
        if( m_files->IsChecked( i ) )
            files.push_back( m_files->GetString( i ) );
    }

    return files;
}


wxString DIALOG_GIT_COMMIT::GetCommitMessage() const
{
    return m_message->GetValue();
}


wxString DIALOG_GIT_COMMIT::GetAuthorName() const
{
    return m_author->GetValue().BeforeFirst( '<' ).Strip( wxString::both );
}


wxString DIALOG_GIT_COMMIT::GetAuthorEmail() const
{
    return m_author->GetValue().AfterFirst( '<' ).BeforeFirst( '>' );
}
