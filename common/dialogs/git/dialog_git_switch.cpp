#include <dialogs/git/dialog_git_switch.h>

#include <git2.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/translation.h>


DIALOG_GIT_SWITCH::DIALOG_GIT_SWITCH( wxWindow* aParent, git_repository* aRepository ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Git Branch Switch" ) )
{
    m_branches = new wxListBox( this, wxID_ANY, wxDefaultPosition, wxSize( 300, 200 ) );
    m_name = new wxTextCtrl( this, wxID_ANY );

    git_branch_iterator* it = nullptr;

    if( aRepository && git_branch_iterator_new( &it, aRepository, GIT_BRANCH_LOCAL ) == 0 )
    {
        git_reference* ref = nullptr;
        git_branch_t   type;

        while( git_branch_next( &ref, &type, it ) == 0 )
        {
            const char* name = nullptr;

            if( git_branch_name( &name, ref ) == 0 && name )
                m_branches->Append( wxString::FromUTF8( name ) );

            git_reference_free( ref );
        }

        git_branch_iterator_free( it );
    }

    m_branches->Bind( wxEVT_LISTBOX, [this]( wxCommandEvent& ) { m_name->SetValue( m_branches->GetStringSelection() ); } );

    wxButton* create = new wxButton( this, wxID_ADD, _( "Create Branch" ) );
    create->Bind( wxEVT_BUTTON, [this]( wxCommandEvent& ) { EndModal( wxID_ADD ); } );

    wxBoxSizer* buttons = new wxBoxSizer( wxHORIZONTAL );
    buttons->Add( create, 0, wxALL, 5 );
    buttons->AddStretchSpacer();
    buttons->Add( new wxButton( this, wxID_CANCEL ), 0, wxALL, 5 );
    buttons->Add( new wxButton( this, wxID_OK, _( "Switch" ) ), 0, wxALL, 5 );

    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );
    main->Add( m_branches, 1, wxEXPAND | wxALL, 10 );
    main->Add( m_name, 0, wxEXPAND | wxLEFT | wxRIGHT, 10 );
    main->Add( buttons, 0, wxEXPAND | wxALL, 5 );
    SetSizerAndFit( main );
    finishDialogSettings();
}


wxString DIALOG_GIT_SWITCH::GetBranchName() const
{
    return m_name->GetValue().Strip( wxString::both );
}
