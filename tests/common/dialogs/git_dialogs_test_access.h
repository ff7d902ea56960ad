/*
 * Lets tests reach the controls and internal state of the git dialogs and act on them without a
 * user. The accessors hand out a dialog's own members, while the action helpers set a control's
 * value where needed and then deliver the matching event directly. Handlers have therefore run by
 * the time a helper returns, with no event loop needed. Two further helpers prepare the
 * surroundings: the clipboard contents and the C library's locale.
 */
#ifndef TEST_GIT_DIALOGS_TEST_ACCESS_H
#define TEST_GIT_DIALOGS_TEST_ACCESS_H

#include <clocale>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/filepicker.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <dialogs/git/dialog_git_commit.h>
#include <dialogs/git/dialog_git_repository.h>
#include <dialogs/git/dialog_git_switch.h>

/// The controls and seams of the git dialogs, for their tests.
class GIT_DIALOGS_TEST_ACCESS
{
public:
    // The commit dialog.
    static wxListCtrl* Files( DIALOG_GIT_COMMIT& aDialog ) { return aDialog.m_files; }
    static wxTextCtrl* Message( DIALOG_GIT_COMMIT& aDialog ) { return aDialog.m_message; }
    static wxTextCtrl* Author( DIALOG_GIT_COMMIT& aDialog ) { return aDialog.m_author; }
    static wxButton*   CommitButton( DIALOG_GIT_COMMIT& aDialog ) { return aDialog.m_commitButton; }

    // The branch switch dialog.
    static wxListCtrl*     BranchList( DIALOG_GIT_SWITCH& aDialog ) { return aDialog.m_branchList; }
    static wxTextCtrl*     BranchName( DIALOG_GIT_SWITCH& aDialog ) { return aDialog.m_name; }
    static wxButton*       SwitchButton( DIALOG_GIT_SWITCH& aDialog ) { return aDialog.m_switchButton; }
    static wxTimer&        LookupTimer( DIALOG_GIT_SWITCH& aDialog ) { return aDialog.m_timer; }
    // Refers to the dialog's own string, so it shows later changes and is valid only while the
    // dialog lives.
    static const wxString& CurrentBranch( DIALOG_GIT_SWITCH& aDialog ) { return aDialog.m_currentBranch; }

    // The repository dialog.
    static wxTextCtrl*       UrlText( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_urlText; }
    static wxTextCtrl*       UserText( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_userText; }
    static wxTextCtrl*       PasswordText( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_passwordText; }
    static wxStaticText*     PasswordLabel( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_passwordLabel; }
    static wxCheckBox*       KeyCheck( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_sshKeyCheck; }
    static wxFilePickerCtrl* KeyPicker( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_sshKeyPicker; }
    static wxPanel*          AuthPanel( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_authPanel; }
    static wxButton*         TestButton( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_testButton; }
    static wxButton*         OkButton( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_okButton; }
    static git_repository*   Repository( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_repository; }
    static const wxString&   TempRepoPath( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_tempRepoPath; }
    static const wxString&   PrevKeyFile( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_prevKeyFile; }
    // Computed by the dialog at each call, so the result reflects the state at that moment and is
    // not updated afterwards.
    static wxString          TestAddress( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.testAddress(); }

    /// Types aText into the address field and leaves it.
    static void EnterUrl( DIALOG_GIT_REPOSITORY& aDialog, const wxString& aText )
    {
        aDialog.m_urlText->SetValue( aText );
        // Setting the text does not move the focus, so the loss of focus is delivered by hand.
        // Focus events do not propagate to parent windows, hence the event goes to the text
        // control itself.
        wxFocusEvent lost( wxEVT_KILL_FOCUS, aDialog.m_urlText->GetId() );
        lost.SetEventObject( aDialog.m_urlText );
        aDialog.m_urlText->GetEventHandler()->ProcessEvent( lost );
    }

    /// Picks aPath in the key picker as the user would.
    static void PickKey( DIALOG_GIT_REPOSITORY& aDialog, const wxString& aPath )
    {
        aDialog.m_sshKeyPicker->SetPath( aPath );
        // SetPath only changes what the picker shows. Code that reacts to a choice waits for this
        // event, which has to carry the same path.
        wxFileDirPickerEvent picked( wxEVT_FILEPICKER_CHANGED, aDialog.m_sshKeyPicker,
                                     aDialog.m_sshKeyPicker->GetId(), aPath );
        aDialog.m_sshKeyPicker->GetEventHandler()->ProcessEvent( picked );
    }

    // Hands the click straight to the button's event handler, from where it can propagate to the
    // dialog. A disabled button is not filtered out on this route, so a test that cares must check
    // the enabled state itself.
    static void Press( wxButton* aButton )
    {
        wxCommandEvent click( wxEVT_BUTTON, aButton->GetId() );
        click.SetEventObject( aButton );
        aButton->GetEventHandler()->ProcessEvent( click );
    }

    /// Whether a connection test is under way.
    static bool Testing( DIALOG_GIT_REPOSITORY& aDialog ) { return aDialog.m_probe != nullptr; }

    /// One tick of the connection test's timer.
    static void Tick( DIALOG_GIT_REPOSITORY& aDialog ) { aDialog.m_testTimer.Notify(); }

    // The timeout is a static member shared by all repository dialogs, and it stays changed until
    // it is set again.
    static void SetTestTimeout( int aMs ) { DIALOG_GIT_REPOSITORY::s_testTimeoutMs = aMs; }
    static int  RunningTests() { return DIALOG_GIT_REPOSITORY::runningConnectionTests(); }
};


/// Puts aText on the clipboard, so that a repository dialog finds it (or finds no address).
inline void SetGitTestClipboard( const wxString& aText )
{
    // When the clipboard cannot be opened, its contents stay as they were and the caller is not
    // told.
    if( wxTheClipboard->Open() )
    {
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        wxTheClipboard->SetData( new wxTextDataObject( aText ) );
        wxTheClipboard->Close();
    }
}


/// Sets the C library's locale to "C" (ASCII only) while alive.
class SCOPED_C_LOCALE
{
public:
    // A null locale only queries the current setting. The result is copied into a string because
    // the next setlocale call may overwrite the library's buffer. The locale belongs to the whole
    // process, so other threads see the change too.
    SCOPED_C_LOCALE() : m_old( std::setlocale( LC_ALL, nullptr ) ) { std::setlocale( LC_ALL, "C" ); }
    ~SCOPED_C_LOCALE() { std::setlocale( LC_ALL, m_old.c_str() ); }

private:
    // The locale string to go back to, in the form that setlocale accepts.
    std::string m_old;
};

#endif
