/*
 * Lets the user pick a listed branch or type a name, and closes with a result code that tells a
 * known branch from a new one. The constructor reads the branches through libgit2 into m_branches,
 * which then serves as the lookup table for the list, the button and the final decision. Typing
 * restarts a one-shot timer whose expiry relabels the button, while picking a row does so at once.
 * No checkout or branch creation happens here: that is left to the caller, who has the result code
 * and GetBranchName().
 */
#include <dialogs/git/dialog_git_switch.h>

#include <git2.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <trace_helpers.h>

namespace
{
/// Delay between the last change of the name entry and its lookup.
constexpr int GIT_SWITCH_LOOKUP_DELAY_MS = 500;
} // namespace


DIALOG_GIT_SWITCH::DIALOG_GIT_SWITCH( wxWindow* aParent, git_repository* aRepository ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Git Branch Switch" ), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER ),
        m_repository( aRepository ),
        m_timer( this )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    main->Add( new wxStaticText( this, wxID_ANY, _( "Select or enter a branch name:" ) ), 0, wxALL, 10 );

    m_branchList = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL );
    m_branchList->AppendColumn( _( "Branch" ), wxLIST_FORMAT_LEFT );
    m_branchList->AppendColumn( _( "Last Commit" ), wxLIST_FORMAT_LEFT );
    m_branchList->AppendColumn( _( "Last Updated" ), wxLIST_FORMAT_LEFT );
    main->Add( m_branchList, 1, wxEXPAND | wxALL, 10 );

    m_name = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER );
    main->Add( m_name, 0, wxEXPAND | wxALL, 10 );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    m_switchButton = new wxButton( this, wxID_OK, _( "Switch" ) );
    m_switchButton->Disable();
    buttons->AddButton( m_switchButton );
    buttons->AddButton( new wxButton( this, wxID_CANCEL, _( "Cancel" ) ) );
    buttons->Realize();
    main->Add( buttons, 0, wxALIGN_RIGHT | wxALL, 10 );

    m_name->Bind( wxEVT_TEXT, &DIALOG_GIT_SWITCH::onNameText, this );
    Bind( wxEVT_TIMER, &DIALOG_GIT_SWITCH::onTimer, this, m_timer.GetId() );
    m_branchList->Bind( wxEVT_LIST_ITEM_SELECTED, &DIALOG_GIT_SWITCH::onItemSelected, this );
    m_branchList->Bind( wxEVT_LIST_ITEM_ACTIVATED, &DIALOG_GIT_SWITCH::onItemActivated, this );
    m_switchButton->Bind( wxEVT_BUTTON, &DIALOG_GIT_SWITCH::onSwitch, this );

    // Filled before Layout() and Fit(), so that the rows and column widths can count in the
    // dialog's size.
    PopulateBranchList();

    SetSizer( main );
    Layout();
    Fit();
    finishDialogSettings();
}


DIALOG_GIT_SWITCH::~DIALOG_GIT_SWITCH()
{
    // A pending lookup must never reach a dialog that is going away.
    m_timer.Stop();
    Unbind( wxEVT_TIMER, &DIALOG_GIT_SWITCH::onTimer, this, m_timer.GetId() );
}


void DIALOG_GIT_SWITCH::GetBranches()
{
    m_branches.clear();

    git_reference* head = nullptr;

    // An unborn HEAD, as in a repository without commits, also fails here; the list then stays
    // empty and a typed name counts as new.
    if( !m_repository || git_repository_head( &head, m_repository ) != 0 || !head )
    {
        wxLogTrace( traceGit, wxS( "Failed to get current branch" ) );
        return;
    }

    // libgit2's texts are UTF-8 whatever the C library's locale.
    const char* shorthand = git_reference_shorthand( head );
    m_currentBranch = shorthand ? wxString::FromUTF8( shorthand ) : wxString();

    git_branch_iterator* iterator = nullptr;

    if( git_branch_iterator_new( &iterator, m_repository, GIT_BRANCH_ALL ) == 0 )
    {
        git_reference* ref = nullptr;
        git_branch_t   type;

        while( git_branch_next( &ref, &type, iterator ) == 0 )
        {
            // A symbolic reference such as origin/HEAD has no direct target:
            // git_reference_target() returns null and the entry is left out of the table.
            const git_oid* target = git_reference_target( ref );
            git_commit*    commit = nullptr;

            if( target && git_commit_lookup( &commit, m_repository, target ) == 0 )
            {
                const char* message = git_commit_message( commit );
                const char* name = git_reference_shorthand( ref );

                // Message and name point into commit and ref, so they are copied into wxStrings
                // before either is freed. The map's key order later becomes the row order.
                m_branches[wxString::FromUTF8( name ? name : "" )] =
                        BRANCH_DATA{ wxString::FromUTF8( message ? message : "" ),
                                     static_cast<int64_t>( git_commit_time( commit ) ) };
                git_commit_free( commit );
            }

            // The caller owns each reference from git_branch_next(), so it is freed even when its
            // commit was not found.
            git_reference_free( ref );
        }

        git_branch_iterator_free( iterator );
    }

    git_reference_free( head );
}


void DIALOG_GIT_SWITCH::PopulateBranchList()
{
    m_branchList->DeleteAllItems();
    GetBranches();

    for( const auto& [name, data] : m_branches )
    {
        long row = m_branchList->InsertItem( m_branchList->GetItemCount(), name );
        m_branchList->SetItem( row, 1, data.lastCommit );

        // wxDateTime regards -1 as an invalid time, so the date cell stays empty for it.
        if( data.lastUpdated != -1 )
            m_branchList->SetItem( row, 2, wxDateTime( static_cast<time_t>( data.lastUpdated ) ).Format() );
    }

    for( int column = 0; column < 3; ++column )
        m_branchList->SetColumnWidth( column, wxLIST_AUTOSIZE );
}


wxString DIALOG_GIT_SWITCH::GetBranchName() const
{
    return m_name->GetValue();
}


void DIALOG_GIT_SWITCH::showAction( bool aListed, const wxString& aName )
{
    if( aListed )
    {
        m_switchButton->SetLabel( _( "Switch" ) );
        m_switchButton->Enable( aName != m_currentBranch );
    }
    else
    {
        m_switchButton->SetLabel( _( "Add" ) );
        m_switchButton->Enable();
    }
}


void DIALOG_GIT_SWITCH::onNameText( wxCommandEvent& aEvent )
{
    // StartOnce() restarts a running timer: keys typed 200 ms apart cause one lookup, 500 ms after
    // the last.
    m_timer.StartOnce( GIT_SWITCH_LOOKUP_DELAY_MS );
    aEvent.Skip();
}


void DIALOG_GIT_SWITCH::onTimer( wxTimerEvent& aEvent )
{
    wxString text = m_name->GetValue();

    if( text == m_lastEnteredText )
        return;

    m_lastEnteredText = text;
    showAction( m_branches.count( text ) > 0, text );
}


void DIALOG_GIT_SWITCH::onItemSelected( wxListEvent& aEvent )
{
    wxString name = m_branchList->GetItemText( aEvent.GetIndex(), 0 );
    // SetValue() also sends a text event and so starts the timer; the call below sets the button
    // without waiting for that.
    m_name->SetValue( name );
    showAction( true, name );
}


void DIALOG_GIT_SWITCH::onItemActivated( wxListEvent& aEvent )
{
    wxString name = m_branchList->GetItemText( aEvent.GetIndex(), 0 );
    m_name->SetValue( name );

    // Activating the current branch only fills the entry, in line with the button, which is
    // disabled for that branch.
    if( name != m_currentBranch )
        endWith( wxID_OK );
}


void DIALOG_GIT_SWITCH::onSwitch( wxCommandEvent& aEvent )
{
    // The table decides, not the button's label: the lookup may not have run yet.
    endWith( m_branches.count( m_name->GetValue() ) ? wxID_OK : wxID_ADD );
}


void DIALOG_GIT_SWITCH::endWith( int aResult )
{
    // Stored first so that GetReturnCode() is right for a modeless dialog too.
    SetReturnCode( aResult );
    EndDialog( aResult );
}
