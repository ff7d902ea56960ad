/*
 * These tests drive a project tree pane through real menu commands, timer events and direct calls,
 * and compare the tree, the repository on disk and the trace log with what git should have
 * produced. A fixture installs its own libgit2 backend and turns on git tracing, while its helpers
 * build repositories, open projects, select items and run one status pass at a time. Opening a
 * project stops the pane's two git timers, so a test decides when work happens, and events must be
 * pumped before a queued icon change can be seen. Dialogs are replaced by callbacks that capture
 * test variables by reference, which lets one callback give different answers later. A small
 * helper keeps a mutex locked on another thread to reproduce contention.
 */
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/treectrl.h>

#include <common_settings.h>
#include <file_ext.h>
#include <git_backend.h>
#include <pgm_base.h>
#include <project.h>
#include <project_archiver.h>
#include <project_file.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoplatform/secrets.h>
#include <reporter.h>
#include <settings_manager.h>
#include <trace_helpers.h>

#include <tree/project_tree_menu.h>

#include "event_pump.h"
#include "private_secret_service.h"
#include "tree_fixture.h"

namespace
{
/// Holds a mutex on another thread until released, as a running git task would.
class HELD_ELSEWHERE
{
public:
    // The constructor returns only when the other thread owns the mutex, so the code after it
    // meets a held lock from its first statement. A second thread is needed because trying to lock
    // a std::mutex that the calling thread already owns is undefined.
    explicit HELD_ELSEWHERE( std::mutex& aMutex )
    {
        // The thread starts in the constructor body, after the default initialisers of the flags
        // below have run. Started from the initialiser list it could read or set m_held before
        // that flag exists, since m_thread is declared first.
        m_thread = std::thread(
                [this, &aMutex]()
                {
                    std::lock_guard<std::mutex> lock( aMutex );
                    m_held = true;

                    while( !m_release )
                        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
                } );

        while( !m_held )
            std::this_thread::yield();
    }

    ~HELD_ELSEWHERE()
    {
        // The flag must be set before the join, or the thread would loop for good and the join
        // would never return. Once the join is done the mutex is free again, so the end of the
        // enclosing block marks the end of the contention.
        m_release = true;
        m_thread.join();
    }

private:
    std::thread       m_thread;
    std::atomic<bool> m_held{ false };
    std::atomic<bool> m_release{ false };
};


// Each test gets a libgit2 backend of its own and full trace output, and the previous backend and
// log level are put back afterwards so that other tests in the process are not affected.
class GuiProjectTreeGit : public GuiGitTreeFixture
{
protected:
    void SetUp() override
    {
        GuiGitTreeFixture::SetUp();
        // The old backend is read before it is replaced; TearDown needs it.
        m_oldBackend = GetGitBackend();
        SetGitBackend( &m_backend );

        // Both the mask and the level are needed for trace lines to reach the captured log, which
        // is what traced() searches.
        wxLog::AddTraceMask( traceGit );
        m_oldLevel = wxLog::GetLogLevel();
        wxLog::SetLogLevel( wxLOG_Max );
    }

    void TearDown() override
    {
        wxLog::RemoveTraceMask( traceGit );
        wxLog::SetLogLevel( m_oldLevel );
        // The global pointer must leave m_backend here, because that member is destroyed together
        // with the test object.
        SetGitBackend( m_oldBackend );
        GuiGitTreeFixture::TearDown();
    }

    /// A repository in aRelative whose first branch is "main".
    void makeRepo( const wxString& aRelative )
    {
        // The branch name is given explicitly so that it does not depend on the git configuration
        // of the machine; several tests compare it. MKPATH creates missing folders, which lets a
        // repository be made before anything is written into its folder.
        git_repository*                repo = nullptr;
        git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
        options.flags = GIT_REPOSITORY_INIT_MKPATH;
        options.initial_head = "main";
        ASSERT_EQ( git_repository_init_ext( &repo, file( aRelative ).utf8_string().c_str(), &options ), 0 );
        git_repository_free( repo );
    }

    /// Commits aFiles (relative to the work folder) through the tree's git state.
    void commitFiles( const std::vector<wxString>& aFiles, const wxString& aMessage = wxS( "c" ) )
    {
        // This uses the repository the tree has open, so open() or a rebuild of the tree must have
        // found one first. Paths are relative to the repository's root, which is not always the
        // project folder: "p/current.txt" when the repository sits one level higher. A failed
        // assertion ends this helper but not the test that called it.
        GIT_COMMIT_HANDLER handler( tree()->GetGitCommon()->GetRepo() );
        ASSERT_EQ( handler.PerformCommit( aFiles, aMessage, wxS( "T" ), wxS( "t@example.org" ) ), 0 )
                << handler.GetErrorString();
    }

    /// Opens the project, with the project folder's items all in, then stops the timers so that
    /// the test drives the git work itself.
    void open( const wxString& aRelative )
    {
        // Queued events are handled and the remaining folders filled before the timers are
        // stopped, so a timer started by that work is caught as well.
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( file( aRelative ) ) ) );
        wxTheApp->ProcessPendingEvents();
        pane()->FinishPendingFolders();
        pane()->GetGitSyncTimer().Stop();
        pane()->GetGitStatusTimer().Stop();
        takeJournal();
    }

    void command( int aId )
    {
        // ProcessEvent runs the handler before it returns, so a test can check the direct effects
        // of a menu command on the next line. Work the handler leaves to a timer or another thread
        // still has to be awaited.
        wxCommandEvent event( wxEVT_MENU, aId );
        pane()->GetEventHandler()->ProcessEvent( event );
    }

    /// The item of aPath, made by the pane's lookup when its folder is not open.
    wxTreeItemId itemOf( const wxString& aPath )
    {
        // The lookup's answer counts only if its path is exactly aPath; otherwise the result is an
        // invalid id. Tests use that to show that a file is not listed.
        wxTreeItemId item = pane()->FindItem( aPath );
        return pane()->GetItemPath( item ) == aPath ? item : wxTreeItemId();
    }

    void select( const std::vector<wxString>& aPaths )
    {
        // The old selection is dropped first because the loop adds to whatever is selected, and
        // the commands act on the whole selection.
        tree()->UnselectAll();

        for( const wxString& path : aPaths )
        {
            wxTreeItemId item = itemOf( path );
            ASSERT_TRUE( item.IsOk() ) << path;
            tree()->SelectItem( item );
        }
    }

    /// One status computation and the icon update it queues, on this thread.
    void refreshStatus()
    {
        // The computation only queues the icon change, so item states stay old until the pending
        // events are handled. Tests that need to act between the two steps call them separately.
        pane()->RunGitStatusUpdate();
        wxTheApp->ProcessPendingEvents();
    }

    bool traced( const wxString& aLine ) const
    {
        // A record matches when it is the line itself or ends with ") " and the line, so a longer
        // message that merely contains the text in its middle does not count.
        for( const LOG_CAPTURE::RECORD& record : m_log->Records() )
        {
            // The toolkit puts the mask in front of trace lines.
            if( record.text == aLine || record.text.EndsWith( wxS( ") " ) + aLine ) )
                return true;
        }

        return false;
    }

    wxString headMessage( const wxString& aRelative )
    {
        // All handles start as null because the chain below stops at the first failure, and the
        // libgit2 free functions accept null. A repository without commits has no resolvable head,
        // so the result is then an empty string; otherwise it reads like "Ada Lovelace: first".
        git_repository* repo = nullptr;
        git_reference*  head = nullptr;
        git_commit*     commit = nullptr;
        wxString        text;

        if( git_repository_open( &repo, file( aRelative ).utf8_string().c_str() ) == 0
            && git_repository_head( &head, repo ) == 0
            && git_commit_lookup( &commit, repo, git_reference_target( head ) ) == 0 )
        {
            text = wxString::FromUTF8( git_commit_author( commit )->name ) + wxS( ": " )
                   + wxString::FromUTF8( git_commit_message( commit ) );
        }

        git_commit_free( commit );
        git_reference_free( head );
        git_repository_free( repo );
        return text;
    }

    // Returns a reference to the open project's settings, so each call sees what the last command
    // stored there.
    PROJECT_LOCAL_SETTINGS& localSettings() { return Pgm().GetSettingsManager().Prj().GetLocalSettings(); }

    GIT_BACKEND*     m_oldBackend = nullptr;
    // The global backend pointer refers to this object between SetUp and TearDown.
    LIBGIT_BACKEND   m_backend;
    wxLogLevel       m_oldLevel = wxLOG_Info;
};


// Writes one upper-case file for each accepted kind, plus some that must be left out, and compares
// the labels in the tree with that list.
TEST_F( GuiProjectTreeGit, EveryFilterIgnoresCase )
{
    project( wxS( "p/p.orvil_pro" ) );
    makeRepo( wxS( "p" ) );

    // The last entry has no extension at all, so it must be accepted by its name.
    const char* names[] = { "A.PRO",       "B.ORVIL_PRO", "C.PDF",       "D.SCH",      "E.ORVIL_SCH",
                            "F.BRD",       "G.ORVIL_PCB", "H.ORVIL_DRU", "I.ORVIL_WKS", "J.ORVIL_MOD",
                            "K.NET",       "L.CIR",       "M.LIB",       "N.ORVIL_SYM", "O.TXT",
                            "P.MD",        "Q.PHO",       "R.GBR",       "S.GBRJOB",   "T.GBL",
                            "U.GTS",       "V.G12",       "W.GM3",       "X.GKO",      "Y.ODT",
                            "Z.HTM",       "AA.HTML",     "AB.RPT",      "AC.CSV",     "AD.POS",
                            "AE.CMP",      "AF.DRL",      "AG.NC",       "AH.XNC",     "AI.SVG",
                            "AJ.PS",       "AK.ZIP",      "AL.ORVIL_JOBSET", "AM.ORVIL_MBS", "NO ORVIL FILES FOUND" };

    for( const char* name : names )
        write( wxS( "p/" ) + wxString::FromUTF8( name ) );

    // Not listed: other kinds, and boards and footprints whose names begin with "$".
    for( const char* name : { "skip.xyz", "$temp.orvil_pcb", "$x.BRD", "a.pdf.old" } )
        write( wxS( "p/" ) + wxString::FromUTF8( name ) );

    open( wxS( "p/p.orvil_pro" ) );

    std::vector<wxTreeItemId> items;
    // The labels go into a set, so the order in which the tree sorts its items does not matter and
    // count() below gives 0 or 1.
    tree()->collectItems( tree()->GetRootItem(), items );
    std::set<wxString> listed;

    for( const wxTreeItemId& item : items )
        listed.insert( tree()->GetItemText( item ) );

    for( const char* name : names )
        EXPECT_EQ( listed.count( wxString::FromUTF8( name ) ), 1u ) << name;

    // With every name found above, an equal size rules out extra labels. The skipped files and the
    // repository's own ".git" folder would each raise the number.
    EXPECT_EQ( listed.size(), std::size( names ) );
}


// Follows one repository through a chain of states, so later steps depend on earlier ones: the
// counters are compared with values read further up, and files keep the content and state the
// previous step gave them.
TEST_F( GuiProjectTreeGit, StatusIconsAndBranch )
{
    project( wxS( "p/p.orvil_pro" ) );
    makeRepo( wxS( "p" ) );
    write( wxS( "p/.gitignore" ), "ignored.txt\n" );
    write( wxS( "p/current.txt" ) );
    write( wxS( "p/modified.txt" ) );
    write( wxS( "p/sub/deep.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );

    // Everything is committed first, so the edits that follow create exactly one file for each
    // other state: modified, untracked and ignored.
    commitFiles( { wxS( ".gitignore" ), wxS( "current.txt" ), wxS( "modified.txt" ), wxS( "sub/deep.txt" ),
                   wxS( "p.orvil_pro" ) } );
    write( wxS( "p/modified.txt" ), "changed" );
    write( wxS( "p/untracked.txt" ) );
    write( wxS( "p/ignored.txt" ) );
    write( wxS( "p/hidden.xyz" ) );
    // The new files have no items until the tree is rebuilt. The timers are stopped again
    // afterwards, since a background pass would disturb the counts below.
    pane()->ReCreateTreePrj();
    wxTheApp->ProcessPendingEvents();
    pane()->GetGitSyncTimer().Stop();
    pane()->GetGitStatusTimer().Stop();

    // The tree starts without icons; a listed project has them, the state icons among them.
    EXPECT_EQ( tree()->GetImageCount(), 32 );
    ASSERT_NE( tree()->GetStateImageList(), nullptr );

    // Expand the folder so that its file is listed.
    tree()->Expand( itemOf( file( wxS( "p/sub" ) ) ) );

    // Counted from here because building the tree may already have queued updates; the checks
    // below look at the difference.
    int queued = pane()->GetIconUpdatesQueued();
    refreshStatus();
    EXPECT_EQ( pane()->GetIconUpdatesQueued(), queued + 1 );

    const std::map<wxString, int> expected{ { wxS( "p/current.txt" ), GIT_FILE_STATE_CURRENT },
                                            { wxS( "p/modified.txt" ), GIT_FILE_STATE_MODIFIED },
                                            { wxS( "p/untracked.txt" ), GIT_FILE_STATE_UNTRACKED },
                                            { wxS( "p/ignored.txt" ), GIT_FILE_STATE_IGNORED },
                                            { wxS( "p/sub/deep.txt" ), GIT_FILE_STATE_CURRENT } };

    for( const auto& [path, code] : expected )
    {
        wxTreeItemId item = itemOf( file( path ) );
        ASSERT_TRUE( item.IsOk() ) << path;
        EXPECT_EQ( tree()->GetItemState( item ), code ) << path;
    }

    // The branch is appended to the label of the root item in square brackets.
    EXPECT_EQ( tree()->GetItemText( tree()->GetRootItem() ), wxS( "p.orvil_pro [main]" ) );

    // A file the tree does not show keeps its state all the same; the folder shows its files'.
    EXPECT_FALSE( itemOf( file( wxS( "p/hidden.xyz" ) ) ).IsOk() );
    // The state map is filled from the repository and not from the tree, so a file with no item
    // still has an entry.
    EXPECT_EQ( pane()->GetGitStates()[file( wxS( "p/hidden.xyz" ) )], GIT_FILE_STATE_UNTRACKED );
    EXPECT_EQ( tree()->GetItemState( itemOf( file( wxS( "p/sub" ) ) ) ), GIT_FILE_STATE_CURRENT );

    // The same states again: no new icon update.
    refreshStatus();
    EXPECT_EQ( pane()->GetIconUpdatesQueued(), queued + 1 );

    // A held git-action mutex: nothing is computed, nothing changes.
    write( wxS( "p/current.txt" ), "changed too" );
    // A copy, so it keeps the old states for the comparison after the blocked pass.
    std::map<wxString, int> before = pane()->GetGitStates();
    {
        // The pass gives up when it cannot get this mutex and leaves a trace line. The block ends
        // the hold before the next refresh.
        HELD_ELSEWHERE held( tree()->GetGitCommon()->GetGitActionMutex() );
        refreshStatus();
    }
    EXPECT_EQ( pane()->GetGitStates(), before );
    EXPECT_TRUE( traced( wxS( "updateGitStatusIconMap: Failed to acquire git action mutex" ) ) );
    EXPECT_EQ( pane()->GetIconUpdatesQueued(), queued + 1 );

    // With the mutex free the same edit is picked up, so the skipped pass only delayed the change
    // and did not lose it.
    refreshStatus();
    EXPECT_EQ( tree()->GetItemState( itemOf( file( wxS( "p/current.txt" ) ) ) ), GIT_FILE_STATE_MODIFIED );

    // The icon update arrives while another pass holds the status mutex: it is applied all the
    // same, and no new pass is scheduled (waiting for the mutex again livelocked on large trees).
    write( wxS( "p/untracked.txt" ), "changed" );
    commitFiles( { wxS( "untracked.txt" ) } );
    // The computation runs before the mutex is taken, since it is the icon update alone that must
    // meet the held lock. Committing the file beforehand gives it a change to apply, from
    // untracked to current.
    pane()->RunGitStatusUpdate();
    {
        HELD_ELSEWHERE held( pane()->GetGitStatusMutex() );
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ( tree()->GetItemState( itemOf( file( wxS( "p/untracked.txt" ) ) ) ), GIT_FILE_STATE_CURRENT );
    }
    // A running timer here would mean that the icon update had asked for another pass.
    EXPECT_FALSE( pane()->GetGitStatusTimer().IsRunning() );

    // Requests during a pass start no second pass; one more runs after it, then all is quiet.
    write( wxS( "p/untracked.txt" ), "changed again" );
    // Baseline for the counts: with n passes before, the first request makes n + 1, the five
    // repeats leave it there, and a single follow-up makes n + 2.
    int statuses = pane()->GetWorkCounts().statuses;
    {
        // The held status mutex keeps the first pass from finishing, so the five requests
        // certainly arrive while it is running.
        HELD_ELSEWHERE held( pane()->GetGitStatusMutex() );
        pane()->gitStatusTimerHandler();
        EXPECT_TRUE( pane()->GitStatusPassRunning() );

        for( int i = 0; i < 5; ++i )
            pane()->gitStatusTimerHandler();

        EXPECT_EQ( pane()->GetWorkCounts().statuses, statuses + 1 );
    }
    // The hold has ended, so the first pass can finish and the follow-up can start. Both
    // conditions are awaited, because the counter already rises when a pass starts.
    EXPECT_TRUE( PumpEventsUntil( [&]() { return pane()->GetWorkCounts().statuses == statuses + 2
                                                 && !pane()->GitStatusPassRunning(); } ) );
    EXPECT_TRUE( PumpEventsUntil(
            [&]()
            { return tree()->GetItemState( itemOf( file( wxS( "p/untracked.txt" ) ) ) ) == GIT_FILE_STATE_MODIFIED; } ) );
    // The condition is never true, so this pumps events for the full limit and gives an unwanted
    // third pass time to show up before the count is checked again.
    PumpEventsUntil( []() { return false; }, 300 );
    EXPECT_EQ( pane()->GetWorkCounts().statuses, statuses + 2 );
    EXPECT_FALSE( pane()->GitStatusPassRunning() );
    EXPECT_FALSE( pane()->GetGitStatusTimer().IsRunning() );

    // Git tracking off: the run ends after its first line.
    m_common->m_GitTrackingEnabled = false;
    // Earlier passes traced the same lines, so without clearing the log both checks below would
    // see old records.
    m_log->Clear();
    refreshStatus();
    EXPECT_TRUE( traced( wxS( "updateGitStatusIconMap: Updating git status icons" ) ) );
    EXPECT_FALSE( traced( wxS( "updateGitStatusIconMap: Updated git status icons" ) ) );
}


// Checks which git entries the context menu offers, and which are enabled, for no repository, no
// backend, a repository above the project and one in the project folder.
TEST_F( GuiProjectTreeGit, ContextMenuFromTheTree )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );

    // Flattens the menu into one list: children follow their parent, indented by two spaces, and
    // disabled ones end in " (off)". A single string comparison then checks label, level and
    // state.
    auto labels = [&]()
    {
        std::vector<wxString> out;

        for( const TREE_MENU_ENTRY& entry : pane()->BuildContextMenu() )
        {
            out.push_back( entry.label );

            for( const TREE_MENU_ENTRY& child : entry.children )
                out.push_back( wxS( "  " ) + child.label + ( child.enabled ? wxS( "" ) : wxS( " (off)" ) ) );
        }

        return out;
    };

    // No repository: only "Add Project to Version Control..." is on.
    select( { file( wxS( "p/a.txt" ) ) } );
    std::vector<wxString> noRepo = labels();
    ASSERT_GE( noRepo.size(), 3u );
    // The git submenu comes last and has ten children, so counted from the end the parent is at
    // 11, the first child at 10 and the last child at 1. A new entry in that submenu shifts these
    // positions.
    EXPECT_EQ( noRepo[noRepo.size() - 11], wxS( "Version Control" ) );
    EXPECT_EQ( noRepo[noRepo.size() - 10], wxS( "  Add Project to Version Control..." ) );
    EXPECT_EQ( noRepo.back(), wxS( "  Disable Git Integration (off)" ) );

    // Without a backend there is no git submenu.
    SetGitBackend( nullptr );
    EXPECT_NE( labels().back(), wxS( "  Disable Git Integration (off)" ) );
    SetGitBackend( &m_backend );

    // A repository above the project: the toggle is off; in the project: on.
    makeRepo( wxS( "" ) );
    pane()->ReCreateTreePrj();
    wxTheApp->ProcessPendingEvents();
    select( { file( wxS( "p/a.txt" ) ) } );
    EXPECT_EQ( labels().back(), wxS( "  Disable Git Integration (off)" ) );

    makeRepo( wxS( "p" ) );
    pane()->ReCreateTreePrj();
    wxTheApp->ProcessPendingEvents();
    // Selected again because the rebuild replaced the items.
    select( { file( wxS( "p/a.txt" ) ) } );
    std::vector<wxString> inRepo = labels();
    EXPECT_EQ( inRepo.back(), wxS( "  Disable Git Integration" ) );
    EXPECT_EQ( inRepo[inRepo.size() - 10], wxS( "  Add Project to Version Control... (off)" ) );
    EXPECT_EQ( inRepo[inRepo.size() - 9], wxS( "  Commit Project..." ) ) << "untracked files are changes";
    pane()->GetGitSyncTimer().Stop();
    pane()->GetGitStatusTimer().Stop();
}


// Archives the folder of the selected item and unpacks the result to check it, then tries a double
// selection and an unwritable target.
TEST_F( GuiProjectTreeGit, ArchiveTheProjectFolder )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ), "a" );
    write( wxS( "p/sub/b.txt" ), "b" );
    open( wxS( "p/p.orvil_pro" ) );

    // The suggested file name contains the time, so the clock is fixed: 2 March 2025, 14:05:09
    // becomes "p-2025-03-02_140509.zip" for the folder p.
    pane()->SetClock( []() { return wxDateTime( 2, wxDateTime::Mar, 2025, 14, 5, 9 ); } );

    std::vector<wxString> asked;
    // Captured by reference, so assigning a new path later changes what the chooser returns
    // without installing it again.
    wxString              answer = file( wxS( "out.zip" ) );
    pane()->SetSaveFileChooser(
            [&]( wxWindow*, const wxString& aTitle, const wxString& aDir, const wxString& aName )
            {
                asked.push_back( aTitle + wxS( "|" ) + aDir + wxS( "|" ) + aName );
                return answer;
            } );

    select( { file( wxS( "p/p.orvil_pro" ) ) } );
    command( PTP_ARCHIVE );
    EXPECT_EQ( asked, std::vector<wxString>{ wxS( "Archive Directory|" ) + file( wxS( "p" ) )
                                             + wxS( "|p-2025-03-02_140509.zip" ) } );

    // The archive is unpacked into a separate folder. Finding "sub/b.txt" directly below it shows
    // that the stored paths are relative to the archived folder and do not begin with "p/".
    WX_STRING_REPORTER unpacked;
    ASSERT_TRUE( PROJECT_ARCHIVER::Unarchive( answer, file( wxS( "check" ) ), unpacked ) ) << unpacked.GetMessages();
    EXPECT_EQ( ReadTextFile( file( wxS( "check/sub/b.txt" ) ) ), "b" );
    EXPECT_EQ( ReadTextFile( file( wxS( "check/a.txt" ) ) ), "a" );

    // Two items, or a cancelled chooser: nothing. A file that cannot be written: the message.
    asked.clear();
    select( { file( wxS( "p/a.txt" ) ), file( wxS( "p/sub" ) ) } );
    command( PTP_ARCHIVE );
    EXPECT_TRUE( asked.empty() );

    DIALOG_LOG boxes;
    // The parent folders do not exist, so the archive cannot be created there.
    answer = file( wxS( "missing/folder/out.zip" ) );
    select( { file( wxS( "p/sub" ) ) } );
    command( PTP_ARCHIVE );
    ASSERT_EQ( boxes.m_messages.size(), 1u );
    EXPECT_TRUE( boxes.m_messages[0].StartsWith( wxS( "Archive failed:\n" ) ) ) << boxes.m_messages[0];
    EXPECT_FALSE( wxFileName::FileExists( answer ) );
}


// Declining the remote dialog must still leave a usable local repository, with no remote and
// nothing about one in the project settings.
TEST_F( GuiProjectTreeGit, InitialiseSkipAndRemote )
{
    project( wxS( "p/p.orvil_pro" ) );
    open( wxS( "p/p.orvil_pro" ) );

    PROJECT_TREE_PANE::GIT_DIALOGS dialogs;
    int                            asked = 0;
    // Returning false stands for the user skipping the dialog; the counter shows whether it was
    // asked at all.
    dialogs.askRemote = [&]( wxWindow*, RemoteConfig& )
    {
        ++asked;
        return false;
    };
    pane()->SetGitDialogs( dialogs );

    command( PTP_GIT_INIT );
    EXPECT_EQ( asked, 1 );
    QOGIT_COMMON* common = tree()->GetGitCommon();
    ASSERT_NE( common->GetRepo(), nullptr );
    EXPECT_TRUE( wxDirExists( file( wxS( "p/.git" ) ) ) );
    EXPECT_TRUE( common->GetRemoteName().IsEmpty() ) << "skipped: no remote";
    EXPECT_TRUE( localSettings().m_GitRepoUsername.IsEmpty() );
    EXPECT_TRUE( localSettings().m_GitRepoType.IsEmpty() );

    // Again: only the message.
    {
        DIALOG_LOG boxes;
        command( PTP_GIT_INIT );
        EXPECT_EQ( boxes.m_messages, std::vector<wxString>{ wxS( "The selected directory is already a Git project." ) } );
        // The count is unchanged, so an existing repository is recognised before the dialog would
        // open.
        EXPECT_EQ( asked, 1 );
    }
}


// Sets up a remote with a password, then looks for that password in the secret store, where it
// must be, and in the git configuration, the project settings and the log, where it must not be.
TEST_F( GuiProjectTreeGit, PasswordGoesToTheSecretStoreOnly )
{
    PRIVATE_SECRET_SERVICE service;
    std::string            error;

    if( !service.Start( error ) )
    {
        // Stopped by hand because the skip returns from the test at once and the call at the end
        // is not reached.
        service.Stop();
        GTEST_SKIP() << "no secret service: " << error;
    }

    // Contains a character outside ASCII, so a wrong conversion on the way to the store and back
    // would change it.
    const wxString password = wxS( "pw-\u00e9-42" );

    project( wxS( "p/p.orvil_pro" ) );
    open( wxS( "p/p.orvil_pro" ) );

    git_repository* bare = nullptr;
    ASSERT_EQ( git_repository_init( &bare, file( wxS( "remote.git" ) ).utf8_string().c_str(), 1 ), 0 );
    git_repository_free( bare );

    wxString                       url = wxS( "file://" ) + file( wxS( "remote.git" ) );
    PROJECT_TREE_PANE::GIT_DIALOGS dialogs;
    dialogs.askRemote = [&]( wxWindow*, RemoteConfig& aConfig )
    {
        aConfig.url = url;
        aConfig.username = wxS( "ada" );
        aConfig.password = password;
        // Connection type 2 is stored as "local"; the loop near the end covers 1 as "ssh" and 0 as
        // "https".
        aConfig.connType = 2;
        return true;
    };
    pane()->SetGitDialogs( dialogs );

    command( PTP_GIT_INIT );

    QOGIT_COMMON* common = tree()->GetGitCommon();
    EXPECT_EQ( common->GetRemoteURL(), url );
    EXPECT_EQ( localSettings().m_GitRepoUsername, wxS( "ada" ) );
    EXPECT_EQ( localSettings().m_GitRepoType, wxS( "local" ) );

    wxString stored;
    // The entry is looked up by remote URL and user name together.
    EXPECT_TRUE( QOPLATFORM::SECRETS::LoadSecret( url, wxS( "ada" ), stored ) );
    EXPECT_EQ( stored, password );

    // Saved explicitly so that the settings file read below holds the values the command has just
    // set.
    ASSERT_TRUE( localSettings().SaveToFile( file( wxS( "p" ) ), true ) );
    // The files are read as bytes, so the password is searched for in its UTF-8 form.
    std::string needle = password.utf8_string();

    for( const wxString& path : { file( wxS( "p/.git/config" ) ), file( wxS( "p/p.orvil_prl" ) ) } )
    {
        std::string text = ReadTextFile( path );
        EXPECT_EQ( text.find( needle ), std::string::npos ) << path;
    }

    for( const LOG_CAPTURE::RECORD& record : m_log->Records() )
        EXPECT_FALSE( record.text.Contains( password ) ) << record.text;

    // The choice of connection decides the stored type.
    for( auto [choice, text] : { std::pair<int, const char*>{ 1, "ssh" }, { 0, "https" } } )
    {
        // Initialising an existing repository only shows a message, so the old one is deleted to
        // make the command ask for the remote again.
        wxFileName::Rmdir( file( wxS( "p/.git" ) ), wxPATH_RMDIR_RECURSIVE );
        // The init-capture is needed because C++17 lambdas cannot capture a structured binding
        // directly. The URL stays the same in both rounds, so the stored type can only follow from
        // the choice.
        dialogs.askRemote = [&, choice = choice]( wxWindow*, RemoteConfig& aConfig )
        {
            aConfig.url = url;
            aConfig.connType = choice;
            return true;
        };
        pane()->SetGitDialogs( dialogs );
        command( PTP_GIT_INIT );
        EXPECT_EQ( localSettings().m_GitRepoType, wxString::FromUTF8( text ) );
    }

    service.Stop();
}


// Fills a repository with one file for each reason to be left out of a commit and checks that just
// two changes are offered.
TEST_F( GuiProjectTreeGit, CommitOffersOnlyTheProjectsChanges )
{
    // The repository holds the project folder p and its sibling p2.
    makeRepo( wxS( "r" ) );
    project( wxS( "r/p/p.orvil_pro" ) );
    write( wxS( "r/.gitignore" ), "*.log\n" );
    write( wxS( "r/p/current.txt" ) );
    write( wxS( "r/p/modified.txt" ) );
    write( wxS( "r/p/conflict.txt" ) );
    open( wxS( "r/p/p.orvil_pro" ) );
    // These paths start at the repository's root r, hence the "p/" in front of the project's
    // files.
    commitFiles( { wxS( ".gitignore" ), wxS( "p/current.txt" ), wxS( "p/modified.txt" ), wxS( "p/conflict.txt" ),
                   wxS( "p/p.orvil_pro" ) } );

    // The modified and the new file are the two expected candidates. The others drop out:
    // build.log by the ignore rule, the lock, "-bak" and backup files as by-products, and the last
    // two for lying outside p. The folder p2 matters because its path also starts with "r/p", so a
    // prefix test without the separator would let it in.
    write( wxS( "r/p/modified.txt" ), "changed" );
    write( wxS( "r/p/new.txt" ) );
    write( wxS( "r/p/build.log" ) );
    write( wxS( "r/p/~p.orvil_sch.lck" ) );
    write( wxS( "r/p/p.orvil_sch-bak" ) );
    write( wxS( "r/p/p-backups/p-2025.zip" ) );
    write( wxS( "r/p2/sibling.txt" ) );
    write( wxS( "r/outside.txt" ) );

    // A conflict in the index.
    {
        git_repository* repo = tree()->GetGitCommon()->GetRepo();
        git_index*      index = nullptr;
        ASSERT_EQ( git_repository_index( &index, repo ), 0 );
        // Zeroed because just mode, id and path are set below. The three entries are the common
        // ancestor, our side and their side of one path, which is what makes it a conflict.
        git_index_entry entries[3] = {};
        git_oid         blob;
        ASSERT_EQ( git_blob_create_from_buffer( &blob, repo, "v", 1 ), 0 );

        for( git_index_entry& entry : entries )
        {
            entry.mode = GIT_FILEMODE_BLOB;
            entry.id = blob;
            entry.path = "p/conflict.txt";
        }

        ASSERT_EQ( git_index_conflict_add( index, &entries[0], &entries[1], &entries[2] ), 0 );
        // Without the write the conflict would exist only in this index object and not in the
        // index file.
        ASSERT_EQ( git_index_write( index ), 0 );
        git_index_free( index );
    }

    pane()->ReCreateTreePrj();
    wxTheApp->ProcessPendingEvents();

    std::map<wxString, int>        offered;
    PROJECT_TREE_PANE::GIT_DIALOGS dialogs;
    dialogs.askCommit = [&]( wxWindow*, const std::map<wxString, int>& aCandidates, const wxString&, const wxString&,
                             std::vector<wxString>&, wxString&, wxString&, wxString& )
    {
        // Records the candidates and declines, so nothing is committed and the second command
        // finds the same changes.
        offered = aCandidates;
        return false;
    };
    pane()->SetGitDialogs( dialogs );

    select( { file( wxS( "r/p/new.txt" ) ) } );
    command( PTP_GIT_COMMIT_PROJECT );

    std::vector<wxString> keys;

    for( const auto& [path, flags] : offered )
        keys.push_back( path );

    // The map is ordered by path, so the keys can be compared with a fixed sequence.
    EXPECT_EQ( keys, ( std::vector<wxString>{ wxS( "p/modified.txt" ), wxS( "p/new.txt" ) } ) );
    // The values are libgit2 status flags, not the state codes used for the tree icons.
    EXPECT_EQ( offered[wxS( "p/modified.txt" )], GIT_STATUS_WT_MODIFIED );
    EXPECT_EQ( offered[wxS( "p/new.txt" )], GIT_STATUS_WT_NEW );

    // "Commit File...": the selected files only; a selected folder adds nothing.
    select( { file( wxS( "r/p/modified.txt" ) ), file( wxS( "r/p/p-backups" ) ) } );
    command( PTP_GIT_COMMIT_FILE );
    ASSERT_EQ( offered.size(), 1u );
    EXPECT_EQ( offered.begin()->first, wxS( "p/modified.txt" ) );
}


// Goes through a full round trip: commit, push to a bare remote, a commit from a second clone and
// a pull. Each part builds on the repository left by the one before.
TEST_F( GuiProjectTreeGit, CommitPushAndPull )
{
    project( wxS( "p/p.orvil_pro" ) );
    makeRepo( wxS( "p" ) );
    write( wxS( "p/a.txt" ), "a" );
    open( wxS( "p/p.orvil_pro" ) );

    PROJECT_TREE_PANE::GIT_DIALOGS dialogs;
    wxString                       message;
    dialogs.askCommit = [&]( wxWindow*, const std::map<wxString, int>& aCandidates, const wxString& aName,
                             const wxString& aEmail, std::vector<wxString>& aFiles, wxString& aMessage,
                             wxString& aAuthorName, wxString& aAuthorEmail )
    {
        // Accepts every candidate and fills in the author. The message comes from the variable
        // above, which is still empty for the first commands.
        for( const auto& [path, flags] : aCandidates )
            aFiles.push_back( path );

        aMessage = message;
        aAuthorName = wxS( "Ada Lovelace" );
        aAuthorEmail = wxS( "ada@example.org" );
        return true;
    };
    pane()->SetGitDialogs( dialogs );

    // No repository: a message.
    {
        // The git state is exchanged for one without a repository. The returned pointer keeps the
        // real one alive until it is put back at the end of the block.
        std::shared_ptr<QOGIT_COMMON> none = tree()->ReplaceGitCommon( std::make_shared<QOGIT_COMMON>() );
        DIALOG_LOG                    boxes;
        command( PTP_GIT_COMMIT_PROJECT );
        EXPECT_EQ( boxes.m_messages, std::vector<wxString>{ wxS( "The selected directory is not a Git project." ) } );
        tree()->ReplaceGitCommon( none );
    }

    // An empty message commits nothing.
    {
        DIALOG_LOG boxes;
        command( PTP_GIT_COMMIT_PROJECT );
        EXPECT_EQ( boxes.m_messages, std::vector<wxString>{ wxS( "Discarding commit due to empty commit message." ) } );
        // An empty result means the branch still has no commit.
        EXPECT_EQ( headMessage( wxS( "p" ) ), wxString() );
        EXPECT_FALSE( pane()->GetGitStatusTimer().IsRunning() );
    }

    message = wxS( "first" );
    command( PTP_GIT_COMMIT_PROJECT );
    EXPECT_EQ( headMessage( wxS( "p" ) ), wxS( "Ada Lovelace: first" ) );
    EXPECT_TRUE( pane()->GetGitStatusTimer().IsRunning() );
    // A successful commit schedules the status refresh after 500 ms instead of running it at once.
    EXPECT_EQ( pane()->GetGitStatusTimer().GetInterval(), 500 );
    // Stopped so that a running timer in the next block can only come from the pull.
    pane()->GetGitStatusTimer().Stop();

    // A pull without a remote fails and still refreshes.
    {
        DIALOG_LOG boxes;
        command( PTP_GIT_PULL );
        EXPECT_EQ( boxes.m_messages, std::vector<wxString>{ wxS( "Failed to pull project" ) } );
        EXPECT_TRUE( pane()->GetGitStatusTimer().IsRunning() );
        pane()->GetGitStatusTimer().Stop();
    }

    // Push to a bare remote, change it from a clone, pull it back.
    git_repository* bare = nullptr;
    ASSERT_EQ( git_repository_init( &bare, file( wxS( "remote.git" ) ).utf8_string().c_str(), 1 ), 0 );
    // Points the bare repository's head at the branch that is going to be pushed, whatever default
    // the machine would have chosen.
    ASSERT_EQ( git_repository_set_head( bare, "refs/heads/main" ), 0 );
    git_repository_free( bare );
    RemoteConfig config;
    config.url = wxS( "file://" ) + file( wxS( "remote.git" ) );
    ASSERT_TRUE( GIT_INIT_HANDLER( tree()->GetGitCommon() ).SetupRemote( config ) );
    // Nothing has been pushed yet, so the first commit counts as local; after the push the same
    // call must return false.
    EXPECT_TRUE( tree()->GetGitCommon()->HasLocalCommits() );

    {
        DIALOG_LOG boxes;
        command( PTP_GIT_PUSH );
        // The streamed text is evaluated only when the expectation fails, and then the list has a
        // first element.
        EXPECT_TRUE( boxes.m_messages.empty() ) << boxes.m_messages[0];
        EXPECT_FALSE( tree()->GetGitCommon()->HasLocalCommits() );
        EXPECT_TRUE( pane()->GetGitStatusTimer().IsRunning() );
    }

    git_repository*   other = nullptr;
    git_clone_options cloneOptions = GIT_CLONE_OPTIONS_INIT;
    cloneOptions.checkout_branch = "main";
    ASSERT_EQ( git_clone( &other, config.url.utf8_string().c_str(), file( wxS( "other" ) ).utf8_string().c_str(),
                          &cloneOptions ),
               0 );
    {
        QOGIT_COMMON clone( other );
        write( wxS( "other/a.txt" ), "from the clone" );
        ASSERT_EQ( GIT_COMMIT_HANDLER( other ).PerformCommit( { wxS( "a.txt" ) }, wxS( "remote change" ), wxS( "Bob" ),
                                                              wxS( "bob@example.org" ) ),
                   0 );
        // Puts the remote one commit ahead of the project, which gives the pull something to
        // fetch.
        ASSERT_EQ( GIT_PUSH_HANDLER( &clone ).PerformPush(), 0 );
    }

    {
        DIALOG_LOG boxes;
        command( PTP_GIT_PULL );
        EXPECT_TRUE( boxes.m_messages.empty() ) << boxes.m_messages[0];
    }

    EXPECT_EQ( ReadTextFile( file( wxS( "p/a.txt" ) ) ), "from the clone" );
    // The project had no new commits of its own, so the head is now the clone's commit itself and
    // no merge commit lies on top.
    EXPECT_EQ( headMessage( wxS( "p" ) ), wxS( "Bob: remote change" ) );
    pane()->GetGitStatusTimer().Stop();
}


// Switches branches by menu position and by name, then turns git integration off and on again.
TEST_F( GuiProjectTreeGit, BranchesAndIntegrationSwitch )
{
    project( wxS( "p/p.orvil_pro" ) );
    makeRepo( wxS( "p" ) );
    write( wxS( "p/a.txt" ), "a" );
    open( wxS( "p/p.orvil_pro" ) );
    // A branch has to point at a commit, so one is made before "dev" is created.
    commitFiles( { wxS( "a.txt" ), wxS( "p.orvil_pro" ) } );
    QOGIT_COMMON* common = tree()->GetGitCommon();
    ASSERT_EQ( QOGIT::PROJECT_GIT_UTILS::CreateBranch( common->GetRepo(), wxS( "dev" ) ), 0 );

    // Positions beyond the list do nothing; position 1 is "dev".
    DIALOG_LOG boxes;
    // The current branch is at the front of the list and has no menu position. With { main, dev },
    // PTP_GIT_BRANCH_FIRST + n stands for entry n + 1: the first id means "dev" and the second
    // already lies past the end.
    command( PTP_GIT_BRANCH_FIRST + 1 );
    command( PTP_GIT_BRANCH_LAST );
    EXPECT_EQ( common->GetBranchNames().front(), wxS( "main" ) );
    EXPECT_TRUE( boxes.m_messages.empty() );

    command( PTP_GIT_BRANCH_FIRST );
    EXPECT_EQ( common->GetBranchNames().front(), wxS( "dev" ) );

    // "Other...": a new branch is made, then switched to; a cancel does nothing.
    PROJECT_TREE_PANE::GIT_DIALOGS dialogs;
    // The dialog's answer decides what happens with the name: wxID_ADD creates the branch and
    // switches to it, wxID_OK switches to an existing one and wxID_CANCEL ignores it.
    int                            answer = wxID_ADD;
    dialogs.askBranch = [&]( wxWindow*, wxString& aBranch )
    {
        aBranch = wxS( "feature" );
        return answer;
    };
    pane()->SetGitDialogs( dialogs );
    command( PTP_GIT_SWITCH_BRANCH );
    EXPECT_EQ( common->GetBranchNames().front(), wxS( "feature" ) );

    answer = wxID_CANCEL;
    command( PTP_GIT_SWITCH_BRANCH );
    EXPECT_EQ( common->GetBranchNames().front(), wxS( "feature" ) );
    dialogs.askBranch = [&]( wxWindow*, wxString& aBranch )
    {
        aBranch = wxS( "nowhere" );
        return wxID_OK;
    };
    pane()->SetGitDialogs( dialogs );
    command( PTP_GIT_SWITCH_BRANCH );
    // The log has been collecting since the start of the test, so comparing the whole list also
    // shows that none of the earlier switches raised a message.
    EXPECT_EQ( boxes.m_messages, std::vector<wxString>{ wxS( "Branch 'nowhere' not found." ) } );

    // Integration off: no repository, no state images, the switch saved; on: all back.
    refreshStatus();
    // The id is looked up once and used after both toggles, so this relies on the switch leaving
    // the tree's items in place.
    wxTreeItemId item = itemOf( file( wxS( "p/a.txt" ) ) );
    EXPECT_EQ( tree()->GetItemState( item ), GIT_FILE_STATE_CURRENT );

    command( PTP_GIT_TOGGLE_INTEGRATION );
    EXPECT_EQ( common->GetRepo(), nullptr );
    EXPECT_EQ( tree()->GetItemState( item ), wxTREE_ITEMSTATE_NONE );
    EXPECT_TRUE( localSettings().m_GitIntegrationDisabled );
    // Read from disk, because the switch must be saved by the command itself and not only when the
    // project closes.
    EXPECT_NE( ReadTextFile( file( wxS( "p/p.orvil_prl" ) ) ).find( "\"integration_disabled\": true" ),
               std::string::npos );
    EXPECT_TRUE( traced( wxS( "onGitRemoveVCS: Git integration disabled" ) ) );

    command( PTP_GIT_TOGGLE_INTEGRATION );
    ASSERT_NE( common->GetRepo(), nullptr );
    EXPECT_FALSE( localSettings().m_GitIntegrationDisabled );
    // Switching back on reopens the repository; the item states return with the next status pass.
    refreshStatus();
    EXPECT_EQ( tree()->GetItemState( item ), GIT_FILE_STATE_CURRENT );
    EXPECT_EQ( tree()->GetItemText( tree()->GetRootItem() ), wxS( "p.orvil_pro [feature]" ) );
}


// Covers two lifetime cases: a repository that cannot be opened, and a project that closes while
// another thread is using its repository.
TEST_F( GuiProjectTreeGit, CorruptRepositoryAndClosingDuringAFetch )
{
    // A ".git" of garbage: the tree is built without a repository.
    project( wxS( "c/c.orvil_pro" ) );
    // Creates a ".git" folder that looks like a repository by name but cannot be opened as one.
    write( wxS( "c/.git/HEAD" ), "garbage" );
    write( wxS( "c/a.txt" ) );
    open( wxS( "c/c.orvil_pro" ) );
    EXPECT_EQ( tree()->GetGitCommon()->GetRepo(), nullptr );
    refreshStatus();
    EXPECT_TRUE( pane()->GetGitStates().empty() );
    m_frame->CloseProject( false );

    // Closing while the background fetch runs: the fetch holds the git-action mutex, the close
    // waits for it, and no refresh follows.
    project( wxS( "p/p.orvil_pro" ) );
    makeRepo( wxS( "p" ) );
    git_repository* bare = nullptr;
    ASSERT_EQ( git_repository_init( &bare, file( wxS( "remote.git" ) ).utf8_string().c_str(), 1 ), 0 );
    git_repository_free( bare );
    open( wxS( "p/p.orvil_pro" ) );
    RemoteConfig config;
    config.url = wxS( "file://" ) + file( wxS( "remote.git" ) );
    ASSERT_TRUE( GIT_INIT_HANDLER( tree()->GetGitCommon() ).SetupRemote( config ) );

    // Repeated because the fetch and the close race each other, and each round may catch the fetch
    // at a different point.
    for( int i = 0; i < 5; ++i )
    {
        int fetches = pane()->GetWorkCounts().fetches;
        // Hands the timer's event to the pane directly, which starts a fetch without waiting for
        // the sync interval.
        wxTimerEvent event( pane()->GetGitSyncTimer() );
        pane()->GetEventHandler()->ProcessEvent( event );
        EXPECT_EQ( pane()->GetWorkCounts().fetches, fetches + 1 );
        pane()->GetGitSyncTimer().Stop();

        m_frame->CloseProject( false );
        // The same git state object lives on after closing, but it must have let go of its
        // repository.
        EXPECT_EQ( tree()->GetGitCommon()->GetRepo(), nullptr );
        open( wxS( "p/p.orvil_pro" ) );
        // The remote is already in the repository's configuration from the previous round, so
        // setting it up again must succeed too.
        ASSERT_TRUE( GIT_INIT_HANDLER( tree()->GetGitCommon() ).SetupRemote( config ) );
    }
}


// Runs the remaining commands first without a repository and then with one that has no remote.
TEST_F( GuiProjectTreeGit, SyncRevertResolveAndRemoveFromIndex )
{
    project( wxS( "p/p.orvil_pro" ) );
    open( wxS( "p/p.orvil_pro" ) );

    // Without a repository each command does nothing.
    for( int id : { PTP_GIT_SYNC, PTP_GIT_REVERT, PTP_GIT_RESOLVE_CONFLICT, PTP_GIT_REMOVE_FROM_INDEX, PTP_GIT_FETCH } )
        command( id );

    EXPECT_TRUE( traced( wxS( "sync: No git repository found" ) ) );
    // None of these commands may create a repository as a side effect.
    EXPECT_FALSE( wxDirExists( file( wxS( "p/.git" ) ) ) );
    pane()->GetGitStatusTimer().Stop();

    makeRepo( wxS( "p" ) );
    write( wxS( "p/a.txt" ), "one" );
    // The repository was made after the project was opened, so the tree has to be rebuilt before
    // commitFiles() can use it.
    pane()->ReCreateTreePrj();
    wxTheApp->ProcessPendingEvents();
    commitFiles( { wxS( "a.txt" ) }, wxS( "one" ) );
    write( wxS( "p/a.txt" ), "two" );
    // Two commits are needed so that undoing the last one has an earlier content, "one", to go
    // back to.
    commitFiles( { wxS( "a.txt" ) }, wxS( "two" ) );

    // Revert: the last commit is undone by a new one.
    command( PTP_GIT_REVERT );
    EXPECT_EQ( ReadTextFile( file( wxS( "p/a.txt" ) ) ), "one" );
    EXPECT_TRUE( headMessage( wxS( "p" ) ).Contains( wxS( "Revert \"two\"" ) ) ) << headMessage( wxS( "p" ) );

    // Remove from index: the selected file stays on disk, untracked.
    select( { file( wxS( "p/a.txt" ) ) } );
    command( PTP_GIT_REMOVE_FROM_INDEX );
    EXPECT_TRUE( wxFileName::FileExists( file( wxS( "p/a.txt" ) ) ) );
    refreshStatus();
    // The last commit still contains the file, but with its index entry gone the copy on disk
    // counts as untracked.
    EXPECT_EQ( tree()->GetItemState( itemOf( file( wxS( "p/a.txt" ) ) ) ), GIT_FILE_STATE_UNTRACKED );

    // Sync without a remote changes nothing and shows nothing.
    DIALOG_LOG boxes;
    command( PTP_GIT_SYNC );
    EXPECT_TRUE( boxes.m_messages.empty() );
    pane()->GetGitSyncTimer().Stop();
    pane()->GetGitStatusTimer().Stop();
}
} // namespace
