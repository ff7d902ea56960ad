/*
 * Exercises a frame's auto-save from the timer to the recovery dialog. Handled events make the
 * frame start or stop its one-shot timer, the timer event runs the auto-save, and the auto-save
 * writes through the savers registered with the local history. The recovery tests then place
 * auto-save files next to older saved files and let a modal hook answer the dialog in place of a
 * user. Frame, project and common settings are shared through the fixture, which sets them up
 * before a test and deletes the frame before its project goes away.
 */
#include <functional>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <common_settings.h>
#include <local_history.h>
#include <pgm_base.h>
#include <project.h>
#include <qoway.h>
#include <recovery/dialog_autosave_recovery.h>
#include <trace_helpers.h>

#include "../widgets/widget_test_utils.h"
#include "state_test_frame.h"
#include "test_env.h"

// An event type of its own, so that sending it reaches the empty handler bound in newFrame and
// sets off no other action.
wxDEFINE_EVENT( AUTOSAVE_TEST_EVENT, wxCommandEvent );

namespace
{
/// A shown, active frame that can auto-save, working on a project in a temporary folder.
class GuiFrameAutoSave : public ::testing::Test, protected FRAME_TEST_BASE
{
protected:
    void SetUp() override
    {
        m_common = Pgm().GetCommonSettings();
        // Copied before the interval is changed, so that TearDown can put it back; the settings
        // belong to the program and outlast the test.
        m_savedBackup = m_common->m_Backup;
        m_common->m_Backup.auto_save_interval = 600;

        m_project.SetProjectFullName( m_dir.File( wxS( "demo.orvil_pro" ) ) );
        m_frame = newFrame();
    }

    void TearDown() override
    {
        // The frame holds pointers to m_qoway and m_project, so it goes first, while these members
        // still exist.
        delete m_frame;
        m_common->m_Backup = m_savedBackup;
        // Reset here too, in case a test ends before its own reset.
        Pgm().m_appClosing = false;
    }

    // The caller owns the frame and has to delete it. The bound handler is empty but does not skip
    // the event, so ProcessEvent returns true, and that is what counts as handled when the frame
    // looks at its timer.
    STATE_TEST_FRAME* newFrame()
    {
        STATE_TEST_FRAME* frame = new STATE_TEST_FRAME( &m_qoway );
        frame->SetPrjOverride( &m_project );
        frame->m_autoSaveSupported = true;
        frame->Bind( AUTOSAVE_TEST_EVENT, []( wxCommandEvent& ) {} );
        frame->Show();
        return frame;
    }

    /// Processes an event that the frame handles.
    bool poke( STATE_TEST_FRAME* aFrame )
    {
        wxCommandEvent event( AUTOSAVE_TEST_EVENT );
        return aFrame->ProcessEvent( event );
    }

    // Declared first and so destroyed last, after the project that lies in it.
    TEMP_DIR                      m_dir;
    QOWAY                         m_qoway;
    PROJECT                       m_project;
    COMMON_SETTINGS*              m_common = nullptr;
    COMMON_SETTINGS::AUTO_BACKUP  m_savedBackup;
    STATE_TEST_FRAME*             m_frame = nullptr;
};


// The first two cases meet all conditions; the others break one condition at a time, so a failure
// points at the check that is missing. Unsaved changes are present in all of them.
TEST_F( GuiFrameAutoSave, TimerStartsOnlyForAnActiveFrameThatMaySave )
{
    struct CASE
    {
        const char* name;
        bool        supported;
        bool        shown;
        bool        active;
        int         interval;
        bool        closing;
        bool        appClosing;
        bool        started;
    };

    const CASE cases[] = {
        { "everything set", true, true, true, 600, false, false, true },
        { "short interval", true, true, true, 2, false, false, true },
        { "auto-save switched off", true, true, true, 0, false, false, false },
        { "negative interval", true, true, true, -5, false, false, false },
        { "frame cannot auto-save", false, true, true, 600, false, false, false },
        { "frame in the background", true, true, false, 600, false, false, false },
        { "frame hidden", true, false, true, 600, false, false, false },
        { "frame closing", true, true, true, 600, true, false, false },
        { "program closing", true, true, true, 600, false, true, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A fresh frame brings an unarmed timer, so a start in one case cannot pass for a start in
        // the next.
        delete m_frame;
        m_frame = newFrame();
        m_frame->m_autoSaveSupported = c.supported;
        m_frame->Show( c.shown );
        m_frame->m_active = c.active;
        m_frame->m_closing = c.closing;
        m_common->m_Backup.auto_save_interval = c.interval;
        Pgm().m_appClosing = c.appClosing;
        m_frame->MarkContentModified();

        LOG_RECORDER log( { traceAutoSave } );
        // The event counts as handled whether or not the timer starts.
        EXPECT_TRUE( poke( m_frame ) );

        // The flag and the real timer must agree, since the frame keeps both.
        EXPECT_EQ( m_frame->m_autoSaveArmed, c.started );
        EXPECT_EQ( m_frame->m_autoSaveTimer->IsRunning(), c.started );
        EXPECT_EQ( log.Count( wxLOG_Trace, wxS( "Starting auto save timer." ) ), c.started ? 1 : 0 ) << log.Describe();

        if( c.started )
        {
            // The setting is in seconds and wxTimer takes milliseconds: 2 becomes 2000, 600
            // becomes 600000.
            EXPECT_EQ( m_frame->m_autoSaveTimer->GetInterval(), c.interval * 1000 );
            EXPECT_TRUE( m_frame->m_autoSaveTimer->IsOneShot() );
        }

        // Cleared before the next case builds its frame, which should start out in a running
        // program.
        Pgm().m_appClosing = false;
    }
}


// The recorder lives for the whole test, so its counts are totals up to that point.
TEST_F( GuiFrameAutoSave, TimerFollowsTheUnsavedChanges )
{
    LOG_RECORDER log( { traceAutoSave } );

    // Nothing to save: nothing starts.
    poke( m_frame );
    EXPECT_FALSE( m_frame->m_autoSaveArmed );

    m_frame->MarkContentModified();
    poke( m_frame );
    // The second event finds the timer armed and must not start it again. Restarting on each event
    // would push the save further back for as long as the user keeps working.
    poke( m_frame );
    EXPECT_TRUE( m_frame->m_autoSaveTimer->IsRunning() );
    EXPECT_EQ( log.Count( wxLOG_Trace, wxS( "Starting auto save timer." ) ), 1 ) << log.Describe();

    // The changes are gone (saved by hand, undone): the timer stops.
    m_frame->m_contentModified = false;
    poke( m_frame );
    EXPECT_FALSE( m_frame->m_autoSaveArmed );
    EXPECT_FALSE( m_frame->m_autoSaveTimer->IsRunning() );
    EXPECT_EQ( log.Count( wxLOG_Trace, wxS( "Stopping auto save timer." ) ), 1 ) << log.Describe();

    // An event nobody handles changes nothing.
    m_frame->MarkContentModified();
    // No handler is bound for this id, so ProcessEvent returns false and the timer stays off
    // although there are unsaved changes.
    wxCommandEvent unhandled( wxEVT_MENU, 4242 );
    EXPECT_FALSE( m_frame->ProcessEvent( unhandled ) );
    EXPECT_FALSE( m_frame->m_autoSaveArmed );

    // A frame that comes to the front arms the timer for the changes it already has.
    m_frame->m_active = false;
    // The changes marked in the step before are still pending, so being inactive is all that holds
    // the timer back here.
    poke( m_frame );
    EXPECT_FALSE( m_frame->m_autoSaveArmed );
    m_frame->m_active = true;
    poke( m_frame );
    EXPECT_TRUE( m_frame->m_autoSaveArmed );
}


// The handler is called directly with a constructed event, so no test has to wait for a timer to
// run out. As the timer is one-shot, a failed save has to start it again for another try, and a
// successful one leaves it stopped until there are new changes.
TEST_F( GuiFrameAutoSave, TimerEventRunsTheAutoSave )
{
    // A timer with another id on the same frame: its event must be skipped, so that other handlers
    // get it, and must not save.
    wxTimer      other( m_frame, 1234 );
    wxTimerEvent otherEvent( other );
    m_frame->HandleAutoSaveTimer( otherEvent );
    EXPECT_TRUE( otherEvent.GetSkipped() );
    EXPECT_EQ( m_frame->m_autoSaveRuns, 0 );

    struct CASE
    {
        const char* name;
        bool        saved;
        int         interval;
        bool        restarted;
    };

    const CASE cases[] = {
        { "saved", true, 600, false },
        { "failed", false, 600, true },
        { "failed with auto-save switched off since", false, 0, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_frame->m_autoSaveResult = c.saved;
        m_frame->m_autoSaveRuns = 0;
        // The interval is read again at the time of the failure, so with 0 there is no further
        // try.
        m_common->m_Backup.auto_save_interval = c.interval;

        wxTimerEvent event( *m_frame->m_autoSaveTimer );
        m_frame->HandleAutoSaveTimer( event );

        EXPECT_EQ( m_frame->m_autoSaveRuns, 1 );
        EXPECT_EQ( m_frame->m_autoSaveTimer->IsRunning(), c.restarted );

        if( c.restarted )
        {
            EXPECT_EQ( m_frame->m_autoSaveTimer->GetInterval(), 600000 );
        }

        // Stops what the "failed" case started; otherwise the next case would find the timer
        // running and fail.
        m_frame->m_autoSaveTimer->Stop();
    }
}


// Runs the real auto-save with a saver that writes one file. The backup format decides what
// remains: with 1 an auto-save file, with 0 a commit in the history. A read-only project is saved
// only if its backups go to the user's data.
TEST_F( GuiFrameAutoSave, AutoSaveWritesThroughTheLocalHistory )
{
    const wxString projectPath = m_project.GetProjectPath();
    int            saverRuns = 0;

    // The object's address is the key under which the saver is removed again at the end.
    m_qoway.LocalHistory().RegisterSaver( this,
                                          [&]( const wxString& aFolder, std::vector<wxString>& aFiles )
                                          {
                                              ++saverRuns;
                                              // The saver writes below the folder it is given and
                                              // reports the path, which is how the history learns
                                              // of the file.
                                              aFiles.push_back( aFolder + wxS( "/board.ext" ) );
                                              WriteTextFile( aFiles.back(), "board" );
                                          } );

    struct CASE
    {
        const char* name;
        bool        readOnly;
        bool        inUserData;
        int         format;
        bool        saved;
    };

    const CASE cases[] = {
        { "read-only project, backups beside it", true, false, 1, false },
        { "read-only project, backups in the user's data", true, true, 1, true },
        { "zip backups leave auto-save files", false, false, 1, true },
        { "incremental backups commit", false, false, 0, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Clears what the case before left, so that an old file or commit cannot pass for a new
        // one. This runs before the settings change, so the path is still worked out with those
        // under which the leftovers were written.
        RemoveTree( LOCAL_HISTORY::HistoryPath( projectPath ) );
        saverRuns = 0;
        m_project.SetReadOnly( c.readOnly );
        m_common->m_BackupLocation = c.inUserData;
        m_common->m_BackupFormat = c.format;
        m_frame->MarkContentModified();
        // Armed by hand, to show that the run itself clears the flag.
        m_frame->m_autoSaveArmed = true;

        // True is expected even where the saver does not run: a read-only project with nowhere to
        // write is no failure, so no new try is due.
        EXPECT_TRUE( m_frame->RunAutoSave() );

        EXPECT_FALSE( m_frame->m_autoSaveArmed );
        EXPECT_FALSE( m_frame->HasUnsavedChanges() );
        EXPECT_EQ( saverRuns, c.saved ? 1 : 0 );

        bool autosaveFile = wxFileName::FileExists( LOCAL_HISTORY::AutosaveFileFor( projectPath, wxS( "board.ext" ) ) );
        // For the zip case this expects a file and no head hash, for the incremental case a head
        // hash and no file.
        EXPECT_EQ( autosaveFile, c.saved && c.format == 1 );
        EXPECT_EQ( !m_qoway.LocalHistory().GetHeadHash( projectPath ).IsEmpty(), c.saved && c.format == 0 );
    }

    // The saver refers to saverRuns, a local variable, so it must not stay registered after the
    // test.
    m_qoway.LocalHistory().UnregisterSaver( this );
}


/// Answers the recovery dialog in place of the user; other dialogs are cancelled.
class RECOVERY_ANSWER : public wxModalDialogHook
{
public:
    // The hook works from construction to destruction, so the object's scope decides which dialogs
    // it answers. A null function is allowed and leaves the dialog untouched.
    explicit RECOVERY_ANSWER( std::function<void( DIALOG_AUTOSAVE_RECOVERY& )> aAnswer ) :
            m_answer( std::move( aAnswer ) )
    {
        Register();
    }

    ~RECOVERY_ANSWER() override { Unregister(); }

    int m_shown = 0;

protected:
    int Enter( wxDialog* aDialog ) override
    {
        if( DIALOG_AUTOSAVE_RECOVERY* dialog = dynamic_cast<DIALOG_AUTOSAVE_RECOVERY*>( aDialog ) )
        {
            ++m_shown;

            if( m_answer )
                m_answer( *dialog );
        }

        // Any value other than wxID_NONE makes ShowModal return at once without showing the
        // dialog. The result is thus cancel even after a button was pressed, and the chosen action
        // has to come from the dialog itself.
        return wxID_CANCEL;
    }

    // Pure virtual in the base class, so it must be defined. It is not called for dialogs that
    // Enter has answered.
    void Exit( wxDialog* ) override {}

private:
    std::function<void( DIALOG_AUTOSAVE_RECOVERY& )> m_answer;
};


// Looks at direct children only, not deeper, and returns the first one of type T. An empty label
// matches any child; the result is null if none fits.
template <typename T>
T* findChild( wxWindow* aParent, const wxString& aLabel = wxEmptyString )
{
    for( wxWindow* child : aParent->GetChildren() )
    {
        if( T* found = dynamic_cast<T*>( child ); found && ( aLabel.IsEmpty() || child->GetLabel() == aLabel ) )
            return found;
    }

    return nullptr;
}


// Adds two saved files, each with a newer auto-save file, to the frame fixture. The vectors run in
// parallel: index 0 is the board, index 1 the sheet.
class GuiFrameRecovery : public GuiFrameAutoSave
{
protected:
    void SetUp() override
    {
        GuiFrameAutoSave::SetUp();
        // Recovery is offered for this format; with 0 the dialog does not come up.
        m_common->m_BackupFormat = 1;

        const wxDateTime savedTime( 1, wxDateTime::Mar, 2026, 10, 0, 0 );
        // Four days after the saved time, so the auto-save file counts as newer than the saved
        // one. It also gives the stamp "2026-03-05_140709" in the expected copy names.
        const wxDateTime autosaveTime( 5, wxDateTime::Mar, 2026, 14, 7, 9 );

        for( const wxChar* name : { wxS( "board.ext" ), wxS( "sheet.ext" ) } )
        {
            wxString saved = m_dir.File( name );
            wxString autosave = LOCAL_HISTORY::AutosaveFileFor( m_project.GetProjectPath(), saved );
            wxFileName::Mkdir( wxFileName( autosave ).GetPath(), 0700, wxPATH_MKDIR_FULL );
            ASSERT_TRUE( WriteTextFile( saved, "saved" ) );
            ASSERT_TRUE( WriteTextFile( autosave, "auto-saved" ) );
            // Times are set once both files are written, since a later write would replace them.
            ASSERT_TRUE( wxFileName( saved ).SetTimes( nullptr, &savedTime, nullptr ) );
            ASSERT_TRUE( wxFileName( autosave ).SetTimes( nullptr, &autosaveTime, nullptr ) );
            m_saved.push_back( saved );
            m_autosaves.push_back( autosave );
        }
    }

    void check()
    {
        m_frame->CheckForAutosaveFiles( m_project.GetProjectPath(), m_saved );
    }

    std::vector<wxString> m_saved;
    std::vector<wxString> m_autosaves;
};


// Both files are offered and the sheet is unticked before the button is pressed, so the action
// must reach the board alone.
TEST_F( GuiFrameRecovery, KeepBothForTheTickedEntryOnly )
{
    RECOVERY_ANSWER answer(
            []( DIALOG_AUTOSAVE_RECOVERY& aDialog )
            {
                wxListCtrl* list = findChild<wxListCtrl>( &aDialog );
                // The count is fatal because the next step touches item 1, which needs two
                // entries.
                ASSERT_EQ( list->GetItemCount(), 2 );
                list->CheckItem( 1, false );

                wxButton*      keepBoth = findChild<wxButton>( &aDialog, wxS( "Keep both" ) );
                // The dialog is not on screen, so the click is built by hand and sent straight to
                // the button's handler.
                wxCommandEvent click( wxEVT_BUTTON, keepBoth->GetId() );
                click.SetEventObject( keepBoth );
                keepBoth->GetEventHandler()->ProcessEvent( click );
            } );

    check();

    EXPECT_EQ( answer.m_shown, 1 );
    EXPECT_EQ( ReadTextFile( m_dir.File( wxS( "board.recovered.2026-03-05_140709.ext" ) ) ), "auto-saved" );
    EXPECT_FALSE( wxFileName::FileExists( m_autosaves[0] ) );
    EXPECT_EQ( ReadTextFile( m_saved[0] ), "saved" );

    // The unticked entry keeps its auto-save file and gets no copy, so nothing of it is lost.
    EXPECT_TRUE( wxFileName::FileExists( m_autosaves[1] ) );
    EXPECT_FALSE( wxFileName::FileExists( m_dir.File( wxS( "sheet.recovered.2026-03-05_140709.ext" ) ) ) );
}


TEST_F( GuiFrameRecovery, ClosedDialogOrOtherBackupsChangeNothing )
{
    {
        // Closed without a button: the action stays "Cancel open".
        RECOVERY_ANSWER answer( nullptr );
        // The auto-save files outlast this round, so in the next one the backup format is the only
        // reason for the dialog to stay away.
        check();
        EXPECT_EQ( answer.m_shown, 1 );
    }

    {
        // Incremental backups leave no recovery files to offer.
        m_common->m_BackupFormat = 0;
        // The braces end the first hook before this one is made, so the two counts stay apart.
        RECOVERY_ANSWER answer( nullptr );
        check();
        EXPECT_EQ( answer.m_shown, 0 );
    }

    for( size_t i = 0; i < m_saved.size(); ++i )
    {
        EXPECT_EQ( ReadTextFile( m_saved[i] ), "saved" );
        EXPECT_EQ( ReadTextFile( m_autosaves[i] ), "auto-saved" );
    }
}


// The format still allows recovery and the saved files are there; with no auto-save files left,
// there is nothing to ask about.
TEST_F( GuiFrameRecovery, NothingStaleNoDialog )
{
    for( const wxString& autosave : m_autosaves )
        wxRemoveFile( autosave );

    RECOVERY_ANSWER answer( nullptr );
    check();
    EXPECT_EQ( answer.m_shown, 0 );
}
} // namespace
