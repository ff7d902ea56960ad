/*
 * Runs the pane's everyday work against real projects: which files it lists, its menu commands,
 * its timers, the folder watcher, taking up a git repository and closing while git is busy. Most
 * tests write files, open the project with its folder already filled in, act through a menu event
 * or a change on disk, and compare the tree as a set of names. Menu and timer handlers are called
 * directly and can be checked at once, while results from the watcher, workers or other processes
 * are polled by pumping events. Dialogs are answered through hooks, so no test waits for a person.
 * Changed settings belong to the whole process and are put back.
 */
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/stopwatch.h>
#include <wx/textdlg.h>
#include <wx/treectrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <advanced_config.h>
#include <common_settings.h>
#include <trace_helpers.h>
#include <pgm_base.h>
#include <project.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <settings_manager.h>
#include <usage_sync.h>
#include <build_version.h>
#include <qoid.h>
#include <nlohmann/json.hpp>
#include <wx/msgdlg.h>

#include "event_pump.h"
#include "tree_fixture.h"

namespace
{
using LINES = std::vector<std::string>;
using NAMES = std::set<std::string>;
using json = nlohmann::json;

// Turns git tracking on for each test, whatever the settings say, and restores the old values
// afterwards. The settings object is shared by the process, so a value left behind would reach the
// tests that follow.
class GuiProjectTreePane : public GuiTreeFixture
{
protected:
    void SetUp() override
    {
        GuiTreeFixture::SetUp();
        git_libgit2_init();
        m_common = Pgm().GetCommonSettings();
        m_oldGit = m_common->m_GitTrackingEnabled;
        m_oldInterval = m_common->m_GitRemoteUpdateMinutes;
        m_common->m_GitTrackingEnabled = true;
    }

    void TearDown() override
    {
        m_common->m_GitTrackingEnabled = m_oldGit;
        m_common->m_GitRemoteUpdateMinutes = m_oldInterval;
        // The base fixture is torn down before libgit2 is shut down, so anything it releases can
        // still call the library. Initialisations are counted, and each needs its own shutdown.
        GuiTreeFixture::TearDown();
        git_libgit2_shutdown();
    }

    // Only the .git folder on disk is wanted, so the handle is freed at once. Nothing is
    // committed, which leaves the project's files untracked.
    void gitInit( const wxString& aRelative )
    {
        git_repository* repo = nullptr;
        ASSERT_EQ( git_repository_init( &repo, file( aRelative ).utf8_string().c_str(), 0 ), 0 );
        git_repository_free( repo );
    }

    /// Opens the project with the project folder's items all in.
    void open( const wxString& aRelative )
    {
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( file( aRelative ) ) ) );
        pane()->FinishPendingFolders();
        // Throws away what opening has written to the journal, so that a later takeJournal() shows
        // just the effect of the command under test.
        takeJournal();
    }

    /// Every item below the root once every folder is open: "name kind", with " root" for files
    /// named after the project, nested names joined by "/".
    NAMES listing()
    {
        // Calling this opens every folder in the tree, so it changes what is shown as well as
        // reporting it. The result is a set: two items with the same path and kind count once.
        NAMES                     out;
        std::vector<wxTreeItemId> items;

        // Folders read late open empty: again until nothing more comes.
        for( size_t count = 0; tree()->GetRootItem().IsOk() && count != tree()->GetCount(); )
        {
            // The count is taken before expanding, so the loop ends with the first round that adds
            // nothing. If a round takes the tree from 3 items to 7, another follows, and it stops
            // once that one still finds 7. With no root the loop is skipped.
            count = tree()->GetCount();
            tree()->ExpandAllChildren( tree()->GetRootItem() );
            pane()->FinishPendingFolders();
        }

        tree()->collectItems( tree()->GetRootItem(), items );

        for( const wxTreeItemId& item : items )
        {
            std::string name = tree()->GetItemText( item ).utf8_string();

            // The name grows from the inside outwards: "x.txt", then "deep/x.txt", then
            // "sub/deep/x.txt". The walk stops below the root, so the project's own name is not
            // part of it.
            for( wxTreeItemId up = tree()->GetItemParent( item ); up.IsOk() && up != tree()->GetRootItem();
                 up = tree()->GetItemParent( up ) )
            {
                name = tree()->GetItemText( up ).utf8_string() + "/" + name;
            }

            // An item without data keeps its bare name with no kind behind it. The "Empty project"
            // entry is recognised by that.
            PROJECT_TREE_ITEM* data = pane()->itemDataOf( item );

            if( data )
            {
                name += " " + std::to_string( static_cast<int>( data->GetType() ) );

                if( data->IsProjectRoot() )
                    name += " root";
            }

            out.insert( name );
        }

        return out;
    }

    /// Runs the pane's menu command aId.
    void command( int aId )
    {
        // The handler runs inside this call, so what it does directly can be checked on the next
        // line. Work it hands to the watcher or to a thread still has to be waited for.
        wxCommandEvent event( wxEVT_MENU, aId );
        pane()->GetEventHandler()->ProcessEvent( event );
    }

    /// Selects exactly the items of aPaths.
    void select( const std::vector<wxString>& aPaths )
    {
        tree()->UnselectAll();

        for( const wxString& path : aPaths )
        {
            wxTreeItemId item = pane()->FindItem( path );

            // A lookup can answer with an item that has another path, as the project folder does
            // with the root, so the item's own path is compared. A path with no item of its own is
            // skipped silently, and the selection is then smaller than asked for.
            if( item.IsOk() && pane()->GetItemPath( item ) == path )
                tree()->SelectItem( item );
        }
    }

    COMMON_SETTINGS* m_common = nullptr;
    bool             m_oldGit = true;
    int              m_oldInterval = 5;
};


TEST_F( GuiProjectTreePane, FiltersKindsAndProjectFiles )
{
    project( wxS( "p/p.orvil_pro" ) );

    for( const char* name : { "p/p.orvil_sch", "p/other.orvil_sch", "p/x.ORVIL_SCH", "p/p.sch",
                              "p/p.pro", "p/a.orvil_jobset.bak", "p/notes.xyz", "p/.hidden.txt", "p/.dir/x.txt",
                              "p/Data.TXT", "p/p-top.orvil_pcb", "p/ptop.orvil_pcb", "p/sub/s.gbr",
                              "p/sub/deep/x.txt", "p/sub/.history/h.txt", "p/doc.pdf", "p/a.orvil_mbs" } )
    {
        write( wxString::FromUTF8( name ) );
    }

    open( wxS( "p/p.orvil_pro" ) );

    // The number is the item's type. Both p-top and ptop begin with the project's name, but only
    // the one with a dash after it counts as a root file. The schematic other.orvil_sch is missing
    // here because it is neither a root file nor inside a repository, while x.ORVIL_SCH is listed
    // in spite of its capitals.
    NAMES outside{ "p.orvil_sch 4 root", "x.ORVIL_SCH 4", "a.orvil_jobset.bak 15", "Data.TXT 11",
                   "p-top.orvil_pcb 6 root", "ptop.orvil_pcb 6", "sub 16", "sub/s.gbr 7", "sub/deep 16",
                   "sub/deep/x.txt 11", "doc.pdf 10", "a.orvil_mbs 32" };

    EXPECT_EQ( tree()->GetItemText( tree()->GetRootItem() ), wxS( "p.orvil_pro" ) );
    EXPECT_EQ( listing(), outside );
    EXPECT_FALSE( tree()->IsShown() && pane()->GetEmptyStatePanel()->IsShown() );

    // In a repository every schematic is shown; a legacy schematic beside its current twin is not.
    gitInit( wxS( "p" ) );
    // The tree was built before the repository existed, so it is built again to pick it up.
    pane()->ReCreateTreePrj();
    ASSERT_NE( tree()->GetGitCommon()->GetRepo(), nullptr );

    NAMES inside = outside;
    // This is the one difference the repository makes. The legacy p.sch stays out, as p.orvil_sch
    // stands beside it.
    inside.insert( "other.orvil_sch 4" );
    EXPECT_EQ( listing(), inside );

    // A current schematic that comes after a legacy one replaces it.
    wxTreeItemId root = tree()->GetRootItem();
    write( wxS( "p/q.sch" ) );
    write( wxS( "p/q.orvil_sch" ) );
    // The legacy file gets an item although its current twin is already on disk, since the twin
    // has no item yet. Adding the twin then has to remove the legacy one.
    EXPECT_TRUE( pane()->addItemToProjectTree( file( wxS( "p/q.sch" ) ), root, nullptr, false ).IsOk() );
    wxTreeItemId current = pane()->addItemToProjectTree( file( wxS( "p/q.orvil_sch" ) ), root, nullptr, false );
    EXPECT_TRUE( current.IsOk() );
    EXPECT_EQ( listing().count( "q.sch 3" ), 0u );
    EXPECT_EQ( listing().count( "q.orvil_sch 4" ), 1u );
    EXPECT_EQ( pane()->addItemToProjectTree( file( wxS( "p/q.orvil_sch" ) ), root, nullptr, false ), current )
            << "a path already shown is not added again";
}


TEST_F( GuiProjectTreePane, TheTreeControlIsMadeWithTheFirstProject )
{
    // Counts the pane's direct children that really are tree controls. This shows whether a
    // control exists at all, which a check of the visible state alone could not.
    auto treeControls = [&]()
    {
        int count = 0;

        for( wxWindow* child : pane()->GetChildren() )
            count += dynamic_cast<PROJECT_TREE*>( child ) != nullptr;

        return count;
    };

    // A window with no project shows its empty state; the interface updates of idle time make no
    // tree control either.
    PumpEventsUntil( []() { return false; }, 200 );
    EXPECT_EQ( treeControls(), 0 );
    EXPECT_TRUE( pane()->GetEmptyStatePanel()->IsShown() );
    // Closing with nothing open must not create the control either.
    m_frame->CloseProject( false );
    EXPECT_EQ( treeControls(), 0 );

    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );
    ASSERT_EQ( treeControls(), 1 );
    EXPECT_TRUE( tree()->IsShown() );
    EXPECT_FALSE( pane()->GetEmptyStatePanel()->IsShown() );
    // The control is made after the pane has been laid out, so its size is checked to see that it
    // fills the pane from the start.
    EXPECT_EQ( tree()->GetSize(), pane()->GetClientSize() );
    EXPECT_EQ( listing(), NAMES{ "a.txt 11" } );

    // Closed and opened again: the same control, hidden and shown again.
    m_frame->CloseProject( false );
    EXPECT_FALSE( tree()->IsShown() );
    EXPECT_TRUE( pane()->GetEmptyStatePanel()->IsShown() );
    open( wxS( "p/p.orvil_pro" ) );
    EXPECT_EQ( treeControls(), 1 );
    EXPECT_TRUE( tree()->IsShown() );
}


TEST_F( GuiProjectTreePane, MissingProjectFileAndNoProject )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );
    wxRemoveFile( file( wxS( "p/p.orvil_pro" ) ) );
    pane()->ReCreateTreePrj();
    // The entry has no kind after it because it carries no item data; a.txt is not listed although
    // it is still on disk.
    EXPECT_EQ( listing(), NAMES{ "Empty project" } );

    // Only a legacy project file: listed as usual.
    write( wxS( "p/p.pro" ) );
    pane()->ReCreateTreePrj();
    // The legacy project file is enough to have the folder listed, but it is not shown as an item
    // itself.
    EXPECT_EQ( listing(), NAMES{ "a.txt 11" } );

    m_frame->CloseProject( false );
    // The count includes the root, so zero means that the tree is completely empty.
    EXPECT_EQ( tree()->GetCount(), 0u );
    EXPECT_TRUE( pane()->GetEmptyStatePanel()->IsShown() );
    EXPECT_FALSE( tree()->IsShown() );
}


TEST_F( GuiProjectTreePane, BasenameOnlyProjectPathLeavesTheTree )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );
    // Waits until the status timer is running, so that finding it stopped at the end means
    // something. If it had never been started, that check would pass for the wrong reason.
    PumpEventsUntil( [&]() { return pane()->GetGitStatusTimer().IsRunning(); } );
    NAMES before = listing();

    PROJECT& prj = Pgm().GetSettingsManager().Prj();
    wxString full = prj.GetProjectFullName();
    // A bare file name gives no folder to list. The rebuild is expected to leave the items alone
    // and stop both timers, not to empty the tree.
    prj.SetProjectFullName( wxS( "p.orvil_pro" ) );
    pane()->ReCreateTreePrj();
    wxYield();
    // Put back before the checks, so that listing() and the closing of the fixture work with the
    // real path again.
    prj.SetProjectFullName( full );

    EXPECT_EQ( listing(), before );
    EXPECT_FALSE( pane()->GetGitStatusTimer().IsRunning() );
    EXPECT_FALSE( pane()->GetGitSyncTimer().IsRunning() );
}


TEST_F( GuiProjectTreePane, ClosingOutsideGitReturnsAtOnce )
{
    project( wxS( "p/p.orvil_pro" ) );
    open( wxS( "p/p.orvil_pro" ) );

    DIALOG_LOG boxes;
    auto       start = std::chrono::steady_clock::now();
    // Called on the pane itself and not through CloseProject(), so the time measured covers just
    // the pane's part of closing.
    pane()->EmptyTreePrj();
    EXPECT_LT( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 500 ) );
    EXPECT_TRUE( boxes.m_messages.empty() );
    EXPECT_FALSE( pane()->ClosingProgressShown() );
    EXPECT_TRUE( pane()->GetEmptyStatePanel()->IsShown() );
}


TEST_F( GuiProjectTreePane, ClosingWaitsForGitWorkOrAbandonsIt )
{
    project( wxS( "p/p.orvil_pro" ) );
    gitInit( wxS( "p" ) );

    const wxString question = wxS( "A Git operation is still running.\nKeep waiting, or abandon?" );

    struct CASE
    {
        int   holdMs;     ///< the git operation holds the mutex this long
        int   answer;     ///< to the question
        // Whether the progress window appeared, which happens once the silent time has run out.
        bool  progress;
        // How many times the question is expected during one close.
        int   questions;
        // Whether the close leaves the operation running and returns without it.
        bool  abandoned;
    };

    // Shortened windows: 200 ms silent, then periods of 400 ms (questions at 600, 1000, ... at the
    // earliest; a loaded machine only makes them later). Holds are counted from the start of the
    // close, not from when the holding thread began.
    const CASE cases[] = {
        { 50, wxID_YES, false, 0, false },
        { 400, wxID_YES, true, 0, false },
        { 900, wxID_YES, true, 1, false },
        { 3000, wxID_NO, true, 1, true },
    };

    // With 200 ms of silence and periods of 400 ms, a hold of 50 ms ends unseen. One of 400 ms
    // shows progress but ends before the question due at 600, and one of 900 ms is asked about
    // once and ends before the next at 1000. The hold of 3000 ms is given up at the first
    // question.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.holdMs );
        open( wxS( "p/p.orvil_pro" ) );
        pane()->SetCloseWaitTimes( 200, 400 );

        QOGIT_COMMON* common = tree()->GetGitCommon();
        ASSERT_NE( common->GetRepo(), nullptr );

        using CLOCK = std::chrono::steady_clock;
        // Set once the thread has the mutex. The close must not begin earlier, or it would find
        // the mutex free and return at once.
        std::atomic<bool>              held( false );
        // The largest time point means that the close has not begun. The thread cannot work out
        // when to let go until the real start has been stored here.
        std::atomic<CLOCK::time_point> closeStart( CLOCK::time_point::max() );
        // The thread refers to local variables of this round and has to be joined before the round
        // ends. Up to the join only EXPECT checks are used: an ASSERT that returned early would
        // destroy a joinable std::thread, which ends the program.
        std::thread                    operation(
                [&]()
                {
                    std::lock_guard<std::mutex> lock( common->GetGitActionMutex() );
                    held = true;

                    while( closeStart.load() == CLOCK::time_point::max() )
                        std::this_thread::yield();

                    std::this_thread::sleep_until( closeStart.load() + std::chrono::milliseconds( c.holdMs ) );
                } );

        while( !held )
            std::this_thread::yield();

        DIALOG_LOG boxes;
        boxes.m_messageAnswer = c.answer;
        auto start = CLOCK::now();
        closeStart = start;
        pane()->EmptyTreePrj();
        auto took = std::chrono::steady_clock::now() - start;

        EXPECT_EQ( pane()->ClosingProgressShown(), c.progress );
        EXPECT_EQ( boxes.m_messages, std::vector<wxString>( c.questions, question ) );
        // A close that waited must have asked the operation to stop. In the abandoned case the
        // flag is not checked.
        EXPECT_TRUE( common->IsCancelled() || c.abandoned );

        if( c.abandoned )
        {
            EXPECT_LT( took, std::chrono::milliseconds( 2000 ) ) << "abandon returns at once";
            // The operation still holds the mutex of the old object, so the tree has to go on with
            // another one that has no repository.
            EXPECT_NE( tree()->GetGitCommon(), common );
            EXPECT_EQ( tree()->GetGitCommon()->GetRepo(), nullptr );
        }
        else
        {
            // After a finished wait the same object stays in use, with its repository released.
            EXPECT_EQ( tree()->GetGitCommon(), common );
            EXPECT_EQ( common->GetRepo(), nullptr );
        }

        // In the abandoned case this waits out the rest of the 3000 ms, so the thread is gone
        // before the project is closed and the next round begins.
        operation.join();
        m_frame->CloseProject( false );
    }
}


TEST_F( GuiProjectTreePane, AskForPlainFileName )
{
    struct CASE
    {
        const char* typed;
        const char* result;
        bool        refused;
    };

    // Blanks around the name are trimmed, and a name of blanks alone gives an empty result without
    // a message. Either kind of slash is refused with a message, and the result is empty then as
    // well, so a caller sees just one sign for "no name".
    const CASE cases[] = {
        { "  name.txt  ", "name.txt", false },
        { "   ", "", false },
        { "", "", false },
        { "a/b", "", true },
        { "a\\b", "", true },
    };

    for( const CASE& c : cases )
    {
        DIALOG_LOG boxes;
        boxes.m_onDialog = [&]( wxDialog* aDialog )
        {
            // The hook is also given the message box that refuses a name. The cast picks out the
            // text prompt and leaves the box alone.
            if( auto* entry = dynamic_cast<wxTextEntryDialog*>( aDialog ) )
                entry->SetValue( wxString::FromUTF8( c.typed ) );
        };

        EXPECT_EQ( PROJECT_TREE_PANE::askForPlainFileName( pane(), wxS( "Name:" ), wxS( "New" ) ),
                   wxString::FromUTF8( c.result ) )
                << c.typed;
        EXPECT_EQ( boxes.m_messages,
                   c.refused ? std::vector<wxString>{ wxS( "Please enter a plain file name without path separators." ) }
                             : std::vector<wxString>{} )
                << c.typed;
    }
}


TEST_F( GuiProjectTreePane, FileCommands )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a b.txt" ) );
    write( wxS( "p/c.txt" ) );
    write( wxS( "p/one/x.txt" ) );
    write( wxS( "p/two/x.txt" ) );
    write( wxS( "p/three/x.txt" ) );
    write( wxS( "p/bad.zip" ), "not a zip" );
    write( wxS( "p/q/q.pro" ) );
    open( wxS( "p/p.orvil_pro" ) );

    // "Open" takes exactly one selected item.
    select( { file( wxS( "p/a b.txt" ) ), file( wxS( "p/c.txt" ) ) } );
    command( PTP_OPEN );
    // With two items selected the command must do nothing, not take the first of them.
    EXPECT_EQ( pane()->GetPendingActivation(), nullptr );
    select( { file( wxS( "p/a b.txt" ) ) } );
    command( PTP_OPEN );
    ASSERT_NE( pane()->GetPendingActivation(), nullptr );
    EXPECT_EQ( pane()->GetPendingActivation()->GetFileName(), file( wxS( "p/a b.txt" ) ) );

    // Without a text editor only a message.
    {
        SCOPED_ENV noEditor( wxS( "EDITOR" ) );
        Pgm().SetTextEditor( wxEmptyString );
        DIALOG_LOG boxes;
        command( PTP_EDIT_TEXT );
        EXPECT_EQ( boxes.m_messages,
                   std::vector<wxString>{ wxS( "No text editor selected in Nuv.  Please choose one." ) } );
    }

    // Each file reaches the editor as one argument, blanks and quotes included.
    {
        write( wxS( "p/it's \"q\".txt" ) );
        // Added by hand because the file was written after the tree was built, and select() skips
        // a path that has no item.
        pane()->addItemToProjectTree( file( wxS( "p/it's \"q\".txt" ) ), tree()->GetRootItem(), nullptr, false );

        wxString editor = file( wxS( "bin/editor" ) );
        // The script writes each argument in brackets on a line of its own. A name split at its
        // blank would give "[.../a" and "b.txt]" parts on separate lines. It appends, so one
        // launch with two files and two launches with one file each leave the same text.
        write( wxS( "bin/editor" ), "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> \""
                                            + file( wxS( "bin/args" ) ).utf8_string() + "\"\n" );
        // The script can be started as a program only with its execute permission set.
        ASSERT_EQ( chmod( editor.fn_str(), 0755 ), 0 );
        Pgm().SetTextEditor( editor );

        select( { file( wxS( "p/a b.txt" ) ), file( wxS( "p/it's \"q\".txt" ) ) } );
        command( PTP_EDIT_TEXT );

        std::set<std::string> expected{ "[" + file( wxS( "p/a b.txt" ) ).utf8_string() + "]",
                                        "[" + file( wxS( "p/it's \"q\".txt" ) ).utf8_string() + "]" };
        // The editor is a separate process, so its output is polled for. The set makes the order
        // of the files irrelevant, and the line count rules out a file passed twice.
        EXPECT_TRUE( PumpEventsUntil(
                [&]()
                {
                    std::vector<std::string> lines = TextLines( ReadTextFile( file( wxS( "bin/args" ) ) ) );
                    return std::set<std::string>( lines.begin(), lines.end() ) == expected && lines.size() == 2;
                } ) )
                << ReadTextFile( file( wxS( "bin/args" ) ) );
        Pgm().SetTextEditor( wxEmptyString );
    }

    // Switching records the usage event even when the load fails.
    {
        std::vector<std::string> events;
        USAGE_SYNC::Instance().SetEventSink( [&]( const USAGE_SYNC::EVENT_RECORD& aEvent )
                                             { events.push_back( aEvent.event + " " + aEvent.application ); } );
        // The project named here does not exist, so loading it cannot succeed. The event is
        // expected all the same.
        PROJECT_TREE_ITEM* missing = addItem( 2, file( wxS( "nowhere/n.orvil_pro" ) ) );
        tree()->UnselectAll();
        tree()->SelectItem( missing->GetId() );
        command( PTP_SWITCH_PROJECT );
        // The sink refers to the local events vector, so it must be taken out before the block
        // ends.
        USAGE_SYNC::Instance().SetEventSink( nullptr );
        EXPECT_EQ( events, std::vector<std::string>{ "project.open orvil" } );
    }

    // Three folders selected, the second prompt cancelled: one new folder.
    {
        int        prompts = 0;
        DIALOG_LOG boxes;
        boxes.m_onDialog = [&]( wxDialog* aDialog )
        {
            // The second prompt gets an empty name, which counts as cancelling. The command then
            // stops: the third folder is not asked about, so two prompts leave one new folder.
            if( auto* entry = dynamic_cast<wxTextEntryDialog*>( aDialog ) )
                entry->SetValue( ++prompts == 2 ? wxString() : wxString( wxS( " new" ) ) );
        };

        select( { file( wxS( "p/one" ) ), file( wxS( "p/two" ) ), file( wxS( "p/three" ) ) } );
        command( PTP_NEW_DIRECTORY );
        EXPECT_EQ( prompts, 2 );

        int made = 0;

        // The three results are added up instead of naming a folder, so the test does not depend
        // on the order in which the selection is worked through.
        for( const char* folder : { "p/one/ new", "p/two/ new", "p/three/ new" } )
            made += wxDirExists( file( wxString::FromUTF8( folder ) ) ) ? 1 : 0;

        EXPECT_EQ( made, 1 ) << "the name keeps its blanks";
    }

    // A file that is no archive.
    {
        DIALOG_LOG boxes;
        // Answers with the folder the chooser would have started in, so that no real folder dialog
        // opens.
        pane()->SetFolderChooser( [&]( wxWindow*, const wxString&, const wxString& aStart ) { return aStart; } );
        select( { file( wxS( "p/bad.zip" ) ) } );
        command( PTP_UNARCHIVE );
        ASSERT_EQ( boxes.m_messages.size(), 1u );
        EXPECT_TRUE( boxes.m_messages[0].StartsWith( wxS( "Unarchive failed:\n" ) ) ) << boxes.m_messages[0];
        // The message has to be longer than its heading, which means that a reason follows it.
        EXPECT_GT( boxes.m_messages[0].length(), wxString( wxS( "Unarchive failed:\n" ) ).length() );
    }
}


TEST_F( GuiProjectTreePane, TimersAndTasks )
{
    project( wxS( "p/p.orvil_pro" ) );
    gitInit( wxS( "p" ) );
    open( wxS( "p/p.orvil_pro" ) );

    ASSERT_TRUE( PumpEventsUntil( [&]() { return pane()->GetGitSyncTimer().IsRunning(); } ) );
    // These are the delays set by opening a project. Both timers are stopped right after, so that
    // from here on work starts only when the test fires an event.
    EXPECT_EQ( pane()->GetGitSyncTimer().GetInterval(), 100 );
    EXPECT_EQ( pane()->GetGitStatusTimer().GetInterval(), 500 );
    pane()->GetGitSyncTimer().Stop();
    pane()->GetGitStatusTimer().Stop();

    // Hands a timer event straight to the pane without starting the timer. If the timer is running
    // afterwards, it was the handler that armed it again.
    auto fire = [&]( wxTimer& aTimer )
    {
        wxTimerEvent event( aTimer );
        pane()->GetEventHandler()->ProcessEvent( event );
    };

    // The counters have already risen while the project was opened, so the checks below compare
    // against this copy and not against zero.
    PROJECT_TREE_PANE::WORK_COUNTS before = pane()->GetWorkCounts();

    // Tracking off: nothing starts, nothing re-arms.
    m_common->m_GitTrackingEnabled = false;
    fire( pane()->GetGitSyncTimer() );
    fire( pane()->GetGitStatusTimer() );
    EXPECT_EQ( pane()->GetWorkCounts().fetches, before.fetches );
    EXPECT_EQ( pane()->GetWorkCounts().statuses, before.statuses );
    EXPECT_FALSE( pane()->GetGitSyncTimer().IsRunning() );
    m_common->m_GitTrackingEnabled = true;

    // Interval 0: one fetch, no re-arm; 5: re-armed for 300000 ms.
    m_common->m_GitRemoteUpdateMinutes = 0;
    fire( pane()->GetGitSyncTimer() );
    EXPECT_EQ( pane()->GetWorkCounts().fetches, before.fetches + 1 );
    EXPECT_FALSE( pane()->GetGitSyncTimer().IsRunning() );

    m_common->m_GitRemoteUpdateMinutes = 5;
    fire( pane()->GetGitSyncTimer() );
    EXPECT_EQ( pane()->GetWorkCounts().fetches, before.fetches + 2 );
    EXPECT_TRUE( pane()->GetGitSyncTimer().IsRunning() );
    // Five minutes are 5 * 60 * 1000 = 300000 ms.
    EXPECT_EQ( pane()->GetGitSyncTimer().GetInterval(), 300000 );
    pane()->GetGitSyncTimer().Stop();

    // Cancelled: no pass starts.
    PROJECT_TREE_PANE::WORK_COUNTS now = pane()->GetWorkCounts();
    tree()->GetGitCommon()->SetCancelled( true );
    fire( pane()->GetGitStatusTimer() );
    EXPECT_EQ( pane()->GetWorkCounts().statuses, now.statuses );
    // The flag stays set until it is cleared. Without this line the next status pass would be
    // refused too.
    tree()->GetGitCommon()->SetCancelled( false );

    // A status refresh marks a new file untracked.
    write( wxS( "p/new.txt" ) );
    pane()->addItemToProjectTree( file( wxS( "p/new.txt" ) ), tree()->GetRootItem(), nullptr, false );
    fire( pane()->GetGitStatusTimer() );
    EXPECT_EQ( pane()->GetWorkCounts().statuses, now.statuses + 1 );
    // The counter rises as soon as the pass starts, but the states come in later and have to be
    // waited for.
    EXPECT_TRUE( PumpEventsUntil(
            [&]()
            {
                auto states = pane()->GetGitStates();
                auto it = states.find( file( wxS( "p/new.txt" ) ) );
                return it != states.end() && it->second == GIT_FILE_STATE_UNTRACKED;
            } ) );
}


TEST_F( GuiProjectTreePane, LiveUpdatesFromTheFolderWatcher )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    write( wxS( "p/sub/b.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );

    ASSERT_TRUE( PumpEventsUntil( [&]() { return pane()->GetWatcher() != nullptr; } ) );
    // The project folder and p/sub.
    EXPECT_EQ( pane()->GetWatcher()->GetWatchedPathsCount(), 2 );
    PumpEventsUntil( [&]() { return false; }, 200 );
    // Stopped so that finding it running after the next change shows that the change started it.
    // The 200 ms before this let events left over from opening go by.
    pane()->GetGitStatusTimer().Stop();

    // Uses listing(), so every call opens all folders. Names below sub and new are therefore found
    // without opening them first.
    auto has = [&]( const char* aName ) { return listing().count( aName ) > 0; };

    write( wxS( "p/c.txt" ) );
    write( wxS( "p/skip.xyz" ) );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return has( "c.txt 11" ); } ) );
    EXPECT_TRUE( pane()->GetGitStatusTimer().IsRunning() );
    // Longer than the 500 ms used after opening: a change on disk is often followed by others, and
    // the delay lets them share one refresh.
    EXPECT_EQ( pane()->GetGitStatusTimer().GetInterval(), 1500 );
    EXPECT_FALSE( has( "skip.xyz 15" ) );

    wxRemoveFile( file( wxS( "p/a.txt" ) ) );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return !has( "a.txt 11" ); } ) );

    ASSERT_TRUE( wxRenameFile( file( wxS( "p/sub/b.txt" ) ), file( wxS( "p/sub/d.txt" ) ) ) );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return has( "sub/d.txt 11" ) && !has( "sub/b.txt 11" ); } ) );
    // The renamed file gets a new item, and that item is expected to be the whole selection.
    wxArrayTreeItemIds selection;
    ASSERT_EQ( tree()->GetSelections( selection ), 1u );
    EXPECT_EQ( pane()->GetItemPath( selection[0] ), file( wxS( "p/sub/d.txt" ) ) );

    // A modify only restarts the status refresh.
    pane()->GetGitStatusTimer().Stop();
    NAMES before = listing();
    write( wxS( "p/c.txt" ), "changed" );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return pane()->GetGitStatusTimer().IsRunning(); } ) );
    EXPECT_EQ( listing(), before );

    // A new folder is listed and watched after the next idle event.
    write( wxS( "p/new/e.txt" ) );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return has( "new/e.txt 11" ); } ) );
    EXPECT_TRUE( pane()->GetWatcherNeedReset() );
    // The watcher takes in new folders when the pane is idle, so an idle event is sent by hand in
    // each round. The three paths are then p, p/sub and p/new.
    EXPECT_TRUE( PumpEventsUntil(
            [&]()
            {
                wxIdleEvent idle;
                pane()->GetEventHandler()->ProcessEvent( idle );
                return pane()->GetWatcher()->GetWatchedPathsCount() == 3;
            } ) );
}


TEST_F( GuiProjectTreePane, ARepositoryMadeInTheProjectFolderIsTakenUp )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    write( wxS( "p/sub/b.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );

    ASSERT_TRUE( PumpEventsUntil( [&]() { return pane()->GetWatcher() != nullptr; } ) );
    PumpEventsUntil( [&]() { return false; }, 200 );
    ASSERT_EQ( tree()->GetGitCommon()->GetRepo(), nullptr );

    // A repository in a sub-folder is not the project's.
    gitInit( wxS( "p/sub" ) );
    // Twice the rescan delay is long enough for a rescan to have run if the repository in the
    // sub-folder had set one off.
    PumpEventsUntil( [&]() { return false; }, REPOSITORY_RESCAN_DELAY_MS * 2 );
    EXPECT_EQ( tree()->GetGitCommon()->GetRepo(), nullptr );
    EXPECT_FALSE( pane()->GetRepositoryRescanTimer().IsRunning() );

    // "git init" in the project folder, as from a terminal: the tree takes the repository up, and
    // the files get their state.
    gitInit( wxS( "p" ) );
    // The running timer is caught before it fires, which allows its interval to be checked. The
    // repository itself appears only after that delay.
    EXPECT_TRUE( PumpEventsUntil( [&]() { return pane()->GetRepositoryRescanTimer().IsRunning(); } ) );
    EXPECT_EQ( pane()->GetRepositoryRescanTimer().GetInterval(), REPOSITORY_RESCAN_DELAY_MS );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return tree()->GetGitCommon()->GetRepo() != nullptr; } ) );
    EXPECT_TRUE( PumpEventsUntil(
            [&]()
            {
                auto states = pane()->GetGitStates();
                auto it = states.find( file( wxS( "p/a.txt" ) ) );
                return it != states.end() && it->second == GIT_FILE_STATE_UNTRACKED;
            } ) );

    // Removing it again is noticed the same way.
    RemoveTree( file( wxS( "p/.git" ) ) );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return tree()->GetGitCommon()->GetRepo() == nullptr; } ) );
}

} // namespace

namespace
{
TEST_F( GuiProjectTreePane, WatchLimitHistoryAndOneRefreshForABurst )
{
    project( wxS( "p/p.orvil_pro" ) );

    for( const char* folder : { "p/a/x.txt", "p/b/x.txt", "p/c/x.txt", "p/d/x.txt", "p/.history/h.txt" } )
        write( wxString::FromUTF8( folder ) );

    // A reference into the program's configuration, so the assignment below changes the limit for
    // the whole process until it is restored. It has to be lowered before the project is opened,
    // since the watcher is set up after that.
    int& limit = ADVANCED_CFG::GetCfg().m_MaxFilesystemWatchers;
    int  oldLimit = limit;
    limit = 2;
    // The message about the limit is a trace message. It reaches the log only with both its mask
    // and a high enough log level set.
    wxLog::AddTraceMask( tracePathsAndFiles );
    wxLogLevel oldLevel = wxLog::GetLogLevel();
    wxLog::SetLogLevel( wxLOG_Max );

    open( wxS( "p/p.orvil_pro" ) );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return pane()->GetWatcher() != nullptr; } ) );

    // The project folder and exactly two more.
    EXPECT_EQ( pane()->GetWatcher()->GetWatchedPathsCount(), 3 );

    bool traced = false;

    for( const LOG_CAPTURE::RECORD& record : m_log->Records() )
        traced = traced || record.text.Contains( wxS( "FileWatcherReset: too many directories to watch" ) );

    EXPECT_TRUE( traced );

    wxLog::RemoveTraceMask( tracePathsAndFiles );
    wxLog::SetLogLevel( oldLevel );
    limit = oldLimit;

    // Changes below ".history" are not followed.
    pane()->GetGitStatusTimer().Stop();
    write( wxS( "p/.history/new.txt" ) );
    PumpEventsUntil( [&]() { return false; }, 300 );
    // The timer was stopped just before, so a change that was followed would show as a running
    // timer.
    EXPECT_FALSE( pane()->GetGitStatusTimer().IsRunning() );

    // Ten changes in a row: one status refresh, 1500 ms after the last.
    PumpEventsUntil( [&]() { return false; }, 700 );
    int before = pane()->GetWorkCounts().statuses;

    // The gap of 50 ms is far below the delay of 1500 ms, so each change should put the refresh
    // off again.
    for( int i = 0; i < 10; ++i )
    {
        write( wxString::Format( wxS( "p/burst%d.txt" ), i ) );
        PumpEventsUntil( [&]() { return false; }, 50 );
    }

    wxStopWatch watch;
    EXPECT_TRUE( PumpEventsUntil( [&]() { return pane()->GetWorkCounts().statuses > before; }, 5000 ) );
    // Tells the two behaviours apart. The first change lies at least 10 * 50 = 500 ms back when
    // the watch starts, so a delay counted from it would end after about 1000 ms. Counted from the
    // last change it ends after about 1450 ms, and 1300 leaves some room.
    EXPECT_GE( watch.Time(), 1300 );
    // Longer than the 1500 ms delay, so a second refresh still on its way would be counted before
    // the final check.
    PumpEventsUntil( [&]() { return false; }, 1800 );
    EXPECT_EQ( pane()->GetWorkCounts().statuses, before + 1 );
}
} // namespace

namespace
{
TEST_F( GuiProjectTreePane, RenameUnarchiveAndFolderCommands )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ), "a" );
    write( wxS( "p/sub/b.txt" ) );
    open( wxS( "p/p.orvil_pro" ) );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return pane()->GetWatcher() != nullptr; } ) );

    // Rename: the answer is trimmed, the renamed file's new item is selected.
    {
        DIALOG_LOG boxes;
        boxes.m_onDialog = [&]( wxDialog* aDialog )
        {
            if( auto* entry = dynamic_cast<wxTextEntryDialog*>( aDialog ) )
                entry->SetValue( wxS( "  c.txt " ) );
        };

        select( { file( wxS( "p/a.txt" ) ) } );
        command( PTP_RENAME );
        EXPECT_EQ( boxes.m_titles, std::vector<wxString>{ wxS( "Change filename" ) } );
        EXPECT_EQ( ReadTextFile( file( wxS( "p/c.txt" ) ) ), "a" );
    }

    // The new item comes with the watcher's event and not with the command, so the selection has
    // to be waited for.
    EXPECT_TRUE( PumpEventsUntil(
            [&]()
            {
                std::vector<PROJECT_TREE_ITEM*> selected = pane()->GetSelectedData();
                return selected.size() == 1 && selected[0]->GetFileName() == file( wxS( "p/c.txt" ) );
            } ) );

    // Folders of the selection open in the desktop's file manager.
    select( { file( wxS( "p/sub/b.txt" ) ), file( wxS( "p/sub" ) ) } );
    takeJournal();
    command( PTP_OPEN_IN_FILE_MANAGER );
    // The file stands for the folder it lies in and the folder for itself. The two are the same
    // here and are not merged, so the folder is opened twice.
    EXPECT_EQ( takeJournal(), ( LINES{ "external p/sub", "external p/sub" } ) );

    PROJECT_TREE_ITEM* loose = addItem( 11, wxS( "x.txt" ) );
    // An item with a bare file name belongs to the project folder. With no item at all the result
    // is an empty path.
    EXPECT_EQ( PROJECT_TREE_PANE::itemDirectory( loose, m_frame.get() ).GetPath(), file( wxS( "p" ) ) );
    EXPECT_EQ( PROJECT_TREE_PANE::itemDirectory( nullptr, m_frame.get() ).GetFullPath(), wxString() );

    // Unarchive into a chosen folder, then the tree is built again.
    {
        wxFFileOutputStream out( file( wxS( "p/pack.zip" ) ) );
        wxZipOutputStream   zip( out );
        zip.PutNextEntry( wxS( "unpacked.txt" ) );
        zip.Write( "u", 1 );
        // Closing writes the archive's directory, and leaving the block closes the file itself.
        // Until both have happened the archive on disk is incomplete.
        zip.Close();
    }

    // Gives pack.zip its item now instead of waiting for the watcher, as select() skips a path
    // with no item.
    pane()->ReCreateTreePrj();

    // The chooser starts in the archive's folder; a chosen folder ending with a separator.
    std::vector<wxString> asked;
    pane()->SetFolderChooser(
            [&]( wxWindow*, const wxString& aTitle, const wxString& aStart )
            {
                asked.push_back( aTitle + wxS( " " ) + aStart );
                return file( wxS( "dest/" ) );
            } );
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "dest" ) ) ) );

    DIALOG_LOG boxes;
    select( { file( wxS( "p/pack.zip" ) ) } );
    command( PTP_UNARCHIVE );
    // The title and the starting folder are recorded together, and the single entry shows that the
    // chooser was asked once.
    EXPECT_EQ( asked, std::vector<wxString>{ wxS( "Select destination for unarchive " ) + file( wxS( "p" ) ) } );
    EXPECT_TRUE( boxes.m_messages.empty() );
    EXPECT_EQ( ReadTextFile( file( wxS( "dest/unpacked.txt" ) ) ), "u" );

    // No folder given: nothing is unpacked, and certainly not into the root folder.
    pane()->SetFolderChooser( []( wxWindow*, const wxString&, const wxString& ) { return wxString(); } );
    select( { file( wxS( "p/pack.zip" ) ) } );
    command( PTP_UNARCHIVE );
    EXPECT_FALSE( wxFileName::FileExists( wxS( "/unpacked.txt" ) ) );
    EXPECT_TRUE( boxes.m_messages.empty() );
}


TEST_F( GuiProjectTreePane, NewDesignFiles )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    write( wxS( "p/b.txt" ) );
    write( wxS( "p/sub/deep/x.orvil_pcb" ) );
    write( wxS( "p/full/old.orvil_pcb" ) );
    // A folder with the name a new schematic would get, so that creating the file fails further
    // down.
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "p/sub/dir.orvil_sch" ) ) ) );
    gitInit( wxS( "p" ) );   // inside git every schematic is listed
    open( wxS( "p/p.orvil_pro" ) );

    // Every box and prompt: "caption|message" for boxes, "prompt|caption" for names asked.
    std::vector<wxString> seen;
    wxString              typed;
    DIALOG_LOG            boxes;
    // Prompts and message boxes go into one list, so a check covers their order as well as their
    // text. A command that refuses before asking leaves no "ask" entry.
    boxes.m_onDialog = [&]( wxDialog* aDialog )
    {
        if( auto* entry = dynamic_cast<wxTextEntryDialog*>( aDialog ) )
        {
            seen.push_back( wxS( "ask " ) + aDialog->GetTitle() );
            entry->SetValue( typed );
        }
        else if( auto* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
        {
            seen.push_back( box->GetCaption() + wxS( "|" ) + box->GetMessage() );
        }
    };

    // Clears the list first, so the copy it returns holds just what this one command showed. The
    // dialogs are over by the time command() returns.
    auto run = [&]( int aId, const std::vector<wxString>& aSelection, const wxString& aTyped )
    {
        seen.clear();
        typed = aTyped;
        select( aSelection );
        command( aId );
        return seen;
    };

    using SEEN = std::vector<wxString>;

    // Two items selected: nothing at all.
    EXPECT_EQ( run( PTP_NEW_SCHEMATIC, { file( wxS( "p/a.txt" ) ), file( wxS( "p/b.txt" ) ) }, wxS( "x" ) ), SEEN{} );
    EXPECT_EQ( run( PTP_NEW_PCB, { file( wxS( "p/a.txt" ) ), file( wxS( "p/b.txt" ) ) }, wxS( "x" ) ), SEEN{} );

    // A schematic in the selected folder, the name trimmed; its item joins the tree.
    EXPECT_EQ( run( PTP_NEW_SCHEMATIC, { file( wxS( "p/sub" ) ) }, wxS( "  main " ) ), SEEN{ wxS( "ask New Schematic" ) } );
    std::string text = ReadTextFile( file( wxS( "p/sub/main.orvil_sch" ) ) );
    // The file ends without a line feed, so one is added here to close the last line before the
    // text is split.
    std::vector<std::string> lines = TextLines( text + "\n" );
    // The count is asserted because the lines are indexed below; a shorter file would lead to
    // reading past the end of the vector.
    ASSERT_EQ( lines.size(), 14u ) << text;
    EXPECT_EQ( lines[1], "\t(version 20260306)" );
    EXPECT_EQ( lines[3], "\t(generator_version \"" + GetMajorMinorVersion().utf8_string() + "\")" );
    ASSERT_EQ( lines[4].rfind( "\t(uuid ", 0 ), 0u );
    // The prefix "\t(uuid " is 7 characters long and a bracket closes the line, so the id is the
    // line's length minus 8. For an id of 36 characters the line has 44.
    EXPECT_TRUE( QOID::Parse( lines[4].substr( 7, lines[4].size() - 8 ) ).has_value() ) << lines[4];
    EXPECT_EQ( text.back(), ')' ) << "no line feed after the last line";
    NAMES names = listing();
    EXPECT_TRUE( names.count( "sub/main.orvil_sch 4" ) ) << "the new file is listed: " << ::testing::PrintToString( names );

    // The same name again warns with the file's name, not its path; a folder in the way cannot be written.
    EXPECT_EQ( run( PTP_NEW_SCHEMATIC, { file( wxS( "p/sub" ) ) }, wxS( "main" ) ),
               ( SEEN{ wxS( "ask New Schematic" ), wxS( "New Schematic|A file named 'main.orvil_sch' already exists." ) } ) );
    EXPECT_EQ( run( PTP_NEW_SCHEMATIC, { file( wxS( "p/sub" ) ) }, wxS( "dir" ) ),
               ( SEEN{ wxS( "ask New Schematic" ),
                       wxS( "New Schematic|Could not create '" ) + file( wxS( "p/sub/dir.orvil_sch" ) ) + wxS( "'." ) } ) );

    // A write that fails (a full disk) shows an error and leaves nothing behind.
    ASSERT_EQ( symlink( "/dev/full", file( wxS( "p/sub/full.orvil_sch" ) ).fn_str() ), 0 );
    EXPECT_EQ( run( PTP_NEW_SCHEMATIC, { file( wxS( "p/sub" ) ) }, wxS( "full" ) ),
               ( SEEN{ wxS( "ask New Schematic" ),
                       wxS( "New Schematic|Could not write '" ) + file( wxS( "p/sub/full.orvil_sch" ) ) + wxS( "'." ) } ) );
    // Asks about the link itself and does not follow it. Its target is still there, so a plain
    // check for existence could not show whether the link was removed.
    EXPECT_FALSE( wxFileName::Exists( file( wxS( "p/sub/full.orvil_sch" ) ), wxFILE_EXISTS_SYMLINK ) );

    // A file's folder is where a new file goes.
    EXPECT_EQ( run( PTP_NEW_SCHEMATIC, { file( wxS( "p/a.txt" ) ) }, wxS( "top" ) ), SEEN{ wxS( "ask New Schematic" ) } );
    EXPECT_TRUE( wxFileName::FileExists( file( wxS( "p/top.orvil_sch" ) ) ) );

    // A board: a board deeper down does not count; one in the folder itself is refused before the prompt.
    EXPECT_EQ( run( PTP_NEW_PCB, { file( wxS( "p/sub" ) ) }, wxS( "b1" ) ), SEEN{ wxS( "ask New PCB" ) } );
    // The text is compared as a whole, so the single line break before the last bracket and the
    // missing one after it are both part of what is checked.
    EXPECT_EQ( ReadTextFile( file( wxS( "p/sub/b1.orvil_pcb" ) ) ),
               "(orvil_pcb (version 20260206) (generator \"brayce\") (generator_version \""
                       + GetMajorMinorVersion().utf8_string() + "\")\n)" );
    // There is no "ask New PCB" entry: the board already in the folder is found before a name is
    // asked for.
    EXPECT_EQ( run( PTP_NEW_PCB, { file( wxS( "p/full" ) ) }, wxS( "b2" ) ),
               SEEN{ wxS( "New PCB|This directory already contains a PCB:\nold.orvil_pcb\n\nA board directory may hold at "
                          "most one PCB. Create a new subdirectory (or a new sub-board) for an additional PCB." ) } );
    EXPECT_FALSE( wxFileName::FileExists( file( wxS( "p/full/b2.orvil_pcb" ) ) ) );

    // A sub-board needs a multi-board container.
    EXPECT_EQ( run( PTP_NEW_BOARD, {}, wxS( "power" ) ),
               SEEN{ wxString::FromUTF8( "New Board|This project is not a multi-board container. Open File → New "
                                         "Project and choose the Multi-Board template to create one." ) } );
}


TEST_F( GuiProjectTreePane, NewSubBoardOfAContainer )
{
    // The flag makes the project a container, and the empty list means that any board found in it
    // later was added by this test.
    wxString main = project( wxS( "mb/main.orvil_pro" ), "{\"multi_board\": {\"container\": true, \"sub_projects\": []}}\n" );
    // The project template that a new board is made from. Its files are called default, and the
    // new board's are expected to carry the board's name.
    write( wxS( "templates/default/default.orvil_pro" ), "{}\n" );
    write( wxS( "templates/default/default.orvil_sch" ), "(orvil_sch)" );

    std::vector<wxString> seen;
    DIALOG_LOG            boxes;   // also closes the board setup that an empty container opens with
    boxes.m_onDialog = [&]( wxDialog* aDialog )
    {
        if( auto* entry = dynamic_cast<wxTextEntryDialog*>( aDialog ) )
            entry->SetValue( wxS( " power " ) );
        else if( auto* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
            seen.push_back( box->GetCaption() + wxS( "|" ) + box->GetMessage() );
    };

    ASSERT_TRUE( m_frame->OpenProject( wxFileName( main ) ) );
    ASSERT_NE( m_frame->GetMultiBoardProjectFile(), nullptr );

    const wxString var = wxS( "ORVIL_USER_TEMPLATE_DIR" );
    const ENV_VAR_MAP& vars = Pgm().GetLocalEnvVariables();
    const bool         hadVar = vars.count( var ) > 0;
    // Copied out of the map, because the variable is set several times below. The guard is needed
    // since at() throws for a name that is not there.
    const wxString     oldVar = hadVar ? vars.at( var ) : wxString();

    struct CASE
    {
        const char* templateDir;   ///< below the test folder; null: the variable empty
        wxString    message;
    };

    const CASE failures[] = {
        { nullptr, wxS( "New Board|Cannot locate the Orvil user template directory. Set ORVIL_USER_TEMPLATE_DIR in "
                        "Preferences." ) },
        { "mb", wxS( "New Board|Default project template not found at:\n" ) + file( wxS( "mb/default" ) ) },
    };

    for( const CASE& c : failures )
    {
        seen.clear();
        // The first case leaves the variable empty. The second names a folder that exists but has
        // no "default" in it, so the search gets one step further before it fails.
        Pgm().SetLocalEnvVariable( var, c.templateDir ? file( wxString::FromUTF8( c.templateDir ) ) : wxString() );
        command( PTP_NEW_BOARD );
        EXPECT_EQ( seen, std::vector<wxString>{ c.message } );
        // A command that fails must not leave a folder behind. If it did, the run that is meant to
        // succeed would be told that the board already exists.
        EXPECT_FALSE( wxDirExists( file( wxS( "mb/boards/power" ) ) ) );
    }

    seen.clear();
    Pgm().SetLocalEnvVariable( var, file( wxS( "templates" ) ) );
    command( PTP_NEW_BOARD );
    EXPECT_EQ( seen, std::vector<wxString>{} );
    // The name was typed as " power ", so the folder and the file also show that the blanks were
    // removed.
    EXPECT_TRUE( wxFileName::FileExists( file( wxS( "mb/boards/power/power.orvil_pro" ) ) ) );

    // The container lists the board with forward slashes and saved it; the board knows its container.
    json container = json::parse( ReadTextFile( main ) );
    ASSERT_EQ( container["multi_board"]["sub_projects"].size(), 1u ) << container.dump();
    json sub = container["multi_board"]["sub_projects"][0];
    EXPECT_EQ( sub["relative_path"], "boards/power/power.orvil_pro" );
    EXPECT_EQ( sub["name"], "power" );
    EXPECT_EQ( sub["label"], "power" );
    EXPECT_EQ( sub["kind"], "standard" );
    EXPECT_TRUE( QOID::Parse( sub["uuid"].get<std::string>() ).has_value() );
    json board = json::parse( ReadTextFile( file( wxS( "mb/boards/power/power.orvil_pro" ) ) ) );
    // From mb/boards/power two steps up lead to mb, where main.orvil_pro lies.
    EXPECT_EQ( board["multi_board"]["container_ref"], "../../main.orvil_pro" );

    // The same name again.
    command( PTP_NEW_BOARD );
    // The list was empty after the successful run, so this one entry comes from the second
    // attempt.
    EXPECT_EQ( seen, std::vector<wxString>{ wxS( "New Board|A board directory named 'power' already exists." ) } );

    Pgm().SetLocalEnvVariable( var, oldVar );
}
} // namespace
