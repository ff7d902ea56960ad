/*
 * Opens real projects in the pane and checks when folder items come into being, in what order, and
 * what reading and git work goes on behind them. Tests write files, open the project, then pump
 * events until the pane has stopped loading, because listings reach the tree in batches and from
 * worker threads. Looking up a path also creates the items on its way, so checks that a folder is
 * still empty have to come before lookups below it. The last test swaps in a lister that a gate
 * can hold back, which turns a slow disk into something the test controls.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/treectrl.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <qogit_common.h>
#include <qogit_utils.h>

#include "event_pump.h"
#include "tree_fixture.h"

namespace
{
/// The pane's folders: opened on demand, filled in batches, read ahead on workers.
class GuiProjectTreeLazy : public GuiGitTreeFixture
{
protected:
    /// A repository in aRelative holding every file there, committed.
    void commitAll( const wxString& aRelative )
    {
        // The path goes between single quotes, so blanks in it survive the shell, but it must not
        // hold a single quote itself. Name and email are given on the command line so that the
        // commit works on a machine with no git identity, and the branch name is fixed because a
        // later test looks for "[main]" in the root's text.
        std::string command = "cd '" + file( aRelative ).utf8_string()
                              + "' && git init -q -b main . && git add -A && "
                                "git -c user.name=T -c user.email=t@example.org commit -q -m c";
        ASSERT_EQ( std::system( command.c_str() ), 0 );
    }

    // Returns without waiting for pending folders, so the tree may hold little more than the root
    // at this point. Tests that need the items pump events until settled() holds.
    void open( const wxString& aRelative )
    {
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( file( aRelative ) ) ) );
        takeJournal();
    }

    // Keeps a timer that is already running from starting git work in the middle of a test. Tests
    // that want a status pass afterwards call RunGitStatusUpdate() themselves.
    void stopTimers()
    {
        pane()->GetGitSyncTimer().Stop();
        pane()->GetGitStatusTimer().Stop();
    }

    /// The texts of aItem's children, in order.
    std::vector<std::string> children( const wxTreeItemId& aItem )
    {
        std::vector<std::string> out;
        wxTreeItemIdValue        cookie;

        // The cookie carries the position from one call to the next. Grandchildren are not
        // visited, so an empty result means that the folder itself has no items yet, whatever its
        // button says.
        for( wxTreeItemId child = tree()->GetFirstChild( aItem, cookie ); child.IsOk();
             child = tree()->GetNextChild( aItem, cookie ) )
        {
            out.push_back( tree()->GetItemText( child ).utf8_string() );
        }

        return out;
    }

    bool settled()
    {
        return !pane()->IsLoading();
    }

    /// Opens folder item aItem as a click does, then waits for its listing if it is late.
    void expand( const wxTreeItemId& aItem )
    {
        tree()->Expand( aItem );
        pane()->FinishPendingFolders();
    }
};


TEST_F( GuiProjectTreeLazy, ALargeFolderShowsEveryItemInOrder )
{
    project( wxS( "p/p.orvil_pro" ) );
    // Folders come first. P-extra.txt then stands ahead of the numbered files although p sorts
    // after f, so it is placed here by hand and kept out of the sort below.
    std::vector<std::string> expected = { "zsub", "P-extra.txt" };
    std::vector<std::string> files;

    // Written in an order unlike the shown one; hidden and unlisted kinds are left out.
    for( int i = 19999; i >= 0; --i )
    {
        // Odd numbers get a capital, as in File3.txt beside file2.txt. A sort that minds case
        // would put the odd names in a block of their own and fail the comparison.
        std::string name = ( i % 2 ? "File" : "file" ) + std::to_string( i ) + ".txt";
        write( wxS( "p/big/" ) + wxString::FromUTF8( name ) );
        files.push_back( name );

        // True for the 20 values 0, 1000, ... 19000, which adds 40 files that must not turn up
        // among the expected names.
        if( i % 1000 == 0 )
        {
            write( wxString::Format( wxS( "p/big/skip%d.xyz" ), i ) );
            write( wxString::Format( wxS( "p/big/.hidden%d.txt" ), i ) );
        }
    }

    write( wxS( "p/big/zsub/inner.txt" ) );
    write( wxS( "p/big/P-extra.txt" ) );
    // The comparison goes character by character, not by number: File1.txt, file10.txt, then
    // File2.txt. No two names are equal when case is ignored, since their numbers differ, so the
    // result does not depend on the sort being stable.
    std::sort( files.begin(), files.end(),
               []( const std::string& aFirst, const std::string& aSecond )
               { return wxString( aFirst ).CmpNoCase( wxString( aSecond ) ) < 0; } );
    expected.insert( expected.end(), files.begin(), files.end() );

    open( wxS( "p/p.orvil_pro" ) );
    stopTimers();
    wxTreeItemId big = pane()->FindItem( file( wxS( "p/big" ) ) );
    ASSERT_TRUE( big.IsOk() );
    EXPECT_TRUE( children( big ).empty() ) << "a folder not opened has no items yet";
    // Lets the reading ahead finish first. The check after Expand() wants 64 items at once, which
    // needs a listing that is already there; a folder still being read opens empty.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return settled(); } ) );

    // With no time to spare the folder goes in 64 items at a time, between other events.
    pane()->SetBatchBudget( 0 );
    // Taken before Expand(), because the first batch goes in during that call.
    int batches = pane()->GetWorkCounts().batches;
    tree()->Expand( big );
    EXPECT_EQ( children( big ).size(), 64u );
    EXPECT_TRUE( pane()->IsLoading() );
    EXPECT_TRUE( tree()->IsExpanded( big ) );

    ASSERT_TRUE( PumpEventsUntil( [&]() { return children( big ).size() > 64 * 3; } ) );
    // Shows that the fill is still under way, with 20002 items expected in all. Without this the
    // lookup below could find its item already there and prove nothing.
    EXPECT_LT( children( big ).size(), expected.size() );

    // A lookup of an item not in yet, while the folder is being filled, puts in the rest.
    wxTreeItemId last = pane()->FindItem( file( wxS( "p/big/" ) + wxString::FromUTF8( expected.back() ) ) );
    // The name looked up is the last in order, File9999.txt, so no earlier batch can have brought
    // it in.
    ASSERT_TRUE( last.IsOk() );
    EXPECT_EQ( tree()->GetItemParent( last ), big );
    EXPECT_EQ( children( big ), expected );

    // Events for further batches may still be queued after the lookup has put in the rest. The
    // list is compared again once they have run, to catch items added twice.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return settled(); } ) );
    EXPECT_EQ( children( big ), expected );
    // The wait above ended with more than 64 * 3 = 192 items. In steps of 64 that is first reached
    // at 256, which takes four batches, so four is the least the counter can have risen by.
    EXPECT_GE( pane()->GetWorkCounts().batches, batches + 4 );
    pane()->SetBatchBudget( 20 );

    // Collapsed and opened again: the items stay as they are.
    tree()->Collapse( big );
    tree()->Expand( big );
    EXPECT_EQ( children( big ), expected );
}


TEST_F( GuiProjectTreeLazy, ALookupByPathMakesTheItemsOnItsWay )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a/b/c/d.txt" ) );
    write( wxS( "p/a/b/skip.xyz" ) );
    write( wxS( "p/a/b/e.txt" ) );
    write( wxS( "p/.hidden/x.txt" ) );
    write( wxS( "p/top.txt" ) );
    // An empty folder has to be made directly, since write() leaves a file in the folder it makes.
    wxFileName::Mkdir( file( wxS( "p/empty" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    open( wxS( "p/p.orvil_pro" ) );
    stopTimers();
    ASSERT_TRUE( PumpEventsUntil( [&]() { return settled(); } ) );

    wxTreeItemId root = tree()->GetRootItem();
    EXPECT_EQ( children( root ), ( std::vector<std::string>{ "a", "empty", "top.txt" } ) );

    // The folders ahead were read: only the one with something to show keeps its button.
    wxTreeItemId a = pane()->FindItem( file( wxS( "p/a" ) ) );
    // The trailing separator is deliberate: a folder is to be found with or without it.
    wxTreeItemId empty = pane()->FindItem( file( wxS( "p/empty/" ) ) );
    ASSERT_TRUE( a.IsOk() && empty.IsOk() );
    EXPECT_TRUE( tree()->ItemHasChildren( a ) );
    EXPECT_FALSE( tree()->ItemHasChildren( empty ) );
    // The button shown for a comes from the listing read ahead. It has no items behind it until
    // the folder is opened or a path below it is looked up.
    EXPECT_TRUE( children( a ).empty() );

    // Nothing below a has an item yet, so this one call has to fill a, b and c in turn. The checks
    // that follow walk back up from d and look at each level.
    wxTreeItemId d = pane()->FindItem( file( wxS( "p/a/b/c/d.txt" ) ) );
    ASSERT_TRUE( d.IsOk() );
    EXPECT_EQ( pane()->GetItemPath( d ), file( wxS( "p/a/b/c/d.txt" ) ) );
    wxTreeItemId c = tree()->GetItemParent( d );
    wxTreeItemId b = tree()->GetItemParent( c );
    EXPECT_EQ( pane()->GetItemPath( c ), file( wxS( "p/a/b/c" ) ) );
    EXPECT_EQ( tree()->GetItemParent( b ), a );
    EXPECT_EQ( children( b ), ( std::vector<std::string>{ "c", "e.txt" } ) );
    EXPECT_FALSE( tree()->IsExpanded( a ) ) << "a lookup opens no folder on screen";
    EXPECT_EQ( pane()->findDirectoryItem( file( wxS( "p/a/b" ) ) ), b );

    // Nothing for what the tree does not show, nor for paths outside it.
    for( const wxString& missing : { file( wxS( "p/a/b/skip.xyz" ) ), file( wxS( "p/.hidden/x.txt" ) ),
                                     file( wxS( "p/a/none.txt" ) ), file( wxS( "elsewhere/x.txt" ) ),
                                     wxString( wxS( "/" ) ) } )
    {
        // The list covers an unlisted kind, a hidden folder, a name that does not exist, a sibling
        // of the project folder and an ancestor of it. Each has to give an invalid item, not the
        // nearest folder.
        EXPECT_FALSE( pane()->FindItem( missing ).IsOk() ) << missing;
    }

    // The root stands for both the project folder and the project file, so both paths lead to the
    // same item.
    EXPECT_EQ( pane()->FindItem( file( wxS( "p" ) ) ), root );
    EXPECT_EQ( pane()->FindItem( file( wxS( "p/p.orvil_pro" ) ) ), root );
    // FindItem() is not limited to folders, but this lookup is: for a path that is a file it gives
    // nothing.
    EXPECT_FALSE( pane()->findDirectoryItem( file( wxS( "p/top.txt" ) ) ).IsOk() );
}


TEST_F( GuiProjectTreeLazy, AFolderNotOpenedFollowsItsFolderOnDisk )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a/old.txt" ) );
    wxFileName::Mkdir( file( wxS( "p/empty" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    // Watched once the folders are shown and the next idle time has come.
    open( wxS( "p/p.orvil_pro" ) );
    ASSERT_TRUE( PumpEventsUntil(
            [&]() { return settled() && pane()->GetWatcher() != nullptr && !pane()->GetWatcherNeedReset(); } ) );
    // The three paths are p, p/a and p/empty. The wait above includes the pending reset, as the
    // count could otherwise belong to an earlier set of folders.
    EXPECT_EQ( pane()->GetWatcher()->GetWatchedPathsCount(), 3 );
    stopTimers();

    wxTreeItemId a = pane()->FindItem( file( wxS( "p/a" ) ) );
    wxTreeItemId empty = pane()->FindItem( file( wxS( "p/empty" ) ) );
    ASSERT_FALSE( tree()->ItemHasChildren( empty ) );

    // Changes in folders read ahead but not opened: no items, but what opens later is current.
    write( wxS( "p/a/new.txt" ) );
    wxRemoveFile( file( wxS( "p/a/old.txt" ) ) );
    write( wxS( "p/empty/now.txt" ) );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return tree()->ItemHasChildren( empty ) && settled(); } ) );
    // A change in the unopened folder a leaves no sign in the tree to wait for. The condition is
    // never true, so this simply gives the events 300 ms to arrive, and its result is of no
    // interest.
    PumpEventsUntil( [&]() { return false; }, 300 );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return settled(); } ) );
    EXPECT_TRUE( children( a ).empty() );

    expand( a );
    expand( empty );
    EXPECT_EQ( children( a ), std::vector<std::string>{ "new.txt" } );
    EXPECT_EQ( children( empty ), std::vector<std::string>{ "now.txt" } );

    // In an opened folder, new entries go in at their place.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return !pane()->GetWatcherNeedReset(); } ) );
    // Written out of order on purpose. Ignoring case the files are A, m, new, Z, while a sort that
    // minds case would put Z before m; the folder inner goes ahead of them all.
    write( wxS( "p/a/Z.txt" ) );
    write( wxS( "p/a/m.txt" ) );
    write( wxS( "p/a/inner/x.txt" ) );
    write( wxS( "p/a/A.txt" ) );
    EXPECT_TRUE( PumpEventsUntil(
            [&]() { return children( a ) == std::vector<std::string>{ "inner", "A.txt", "m.txt", "new.txt", "Z.txt" }; } ) )
            << ::testing::PrintToString( children( a ) );
}


TEST_F( GuiProjectTreeLazy, AFolderIsMarkedByFilesNotShownYet )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/top/mid/deep.txt" ), "one" );
    write( wxS( "p/top/mid/other.txt" ) );
    write( wxS( "p/top/plain.txt" ) );
    write( wxS( "p/clean/x.txt" ) );
    write( wxS( "p/.gitignore" ), "build/\n" );
    write( wxS( "p/build/out.txt" ) );
    commitAll( wxS( "p" ) );
    // "two" is as long as the committed "one", so the size of the file does not give the change
    // away.
    write( wxS( "p/top/mid/deep.txt" ), "two" );
    write( wxS( "p/fresh/new.txt" ) );

    open( wxS( "p/p.orvil_pro" ) );
    stopTimers();
    // The timers are stopped, so the pass is run by hand. The events it queues are then handled
    // here, as no event loop is running between these lines.
    pane()->RunGitStatusUpdate();
    wxTheApp->ProcessPendingEvents();

    // Looking up a path fills the folders above it, so each call may add items to the tree. An
    // item that is not found yields -100, which makes the comparison fail with a readable value.
    auto state = [&]( const char* aRelative )
    {
        wxTreeItemId item = pane()->FindItem( file( wxString::FromUTF8( aRelative ) ) );
        return item.IsOk() ? tree()->GetItemState( item ) : -100;
    };

    // The folder's only changed file lies in a folder that has no items yet.
    wxTreeItemId top = pane()->FindItem( file( wxS( "p/top" ) ) );
    // Has to come before the state() calls for paths below top, since those would give the folder
    // its items.
    EXPECT_TRUE( children( top ).empty() );
    EXPECT_EQ( tree()->GetItemState( top ), GIT_FILE_STATE_MODIFIED );
    EXPECT_EQ( state( "p/clean" ), GIT_FILE_STATE_CURRENT );
    EXPECT_EQ( state( "p/fresh" ), GIT_FILE_STATE_UNTRACKED );
    EXPECT_EQ( state( "p/build" ), GIT_FILE_STATE_IGNORED );

    // Items made later show their states at once.
    EXPECT_EQ( state( "p/top/mid" ), GIT_FILE_STATE_MODIFIED );
    EXPECT_EQ( state( "p/top/mid/deep.txt" ), GIT_FILE_STATE_MODIFIED );
    EXPECT_EQ( state( "p/top/mid/other.txt" ), GIT_FILE_STATE_CURRENT );
    EXPECT_EQ( state( "p/top/plain.txt" ), GIT_FILE_STATE_CURRENT );

    // Undone: every folder on the way goes back to current.
    write( wxS( "p/top/mid/deep.txt" ), "one" );
    pane()->RunGitStatusUpdate();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( state( "p/top" ), GIT_FILE_STATE_CURRENT );
    EXPECT_EQ( state( "p/top/mid" ), GIT_FILE_STATE_CURRENT );
    EXPECT_EQ( state( "p/top/mid/deep.txt" ), GIT_FILE_STATE_CURRENT );
}


TEST_F( GuiProjectTreeLazy, ThePaneSettlesAndThenDoesNothing )
{
    project( wxS( "p/p.orvil_pro" ) );

    // The files spread over f0 to f4 with six folders each: f1 holds g1, g6, g11, g16, g21 and
    // g26. The file changed below is the one made for i = 1.
    for( int i = 0; i < 30; ++i )
        write( wxString::Format( wxS( "p/f%d/g%d/h.txt" ), i % 5, i ) );

    commitAll( wxS( "p" ) );
    write( wxS( "p/f1/g1/h.txt" ), "changed" );

    open( wxS( "p/p.orvil_pro" ) );
    tree()->Expand( pane()->FindItem( file( wxS( "p/f1" ) ) ) );

    ASSERT_TRUE( PumpEventsUntil(
            [&]()
            {
                // Every source of further work must be at rest before the counters are read:
                // loading, the status pass, its timer, the branch name in the root's text and the
                // watcher's reset. The timers are left running in this test so that they can come
                // to rest by themselves.
                return settled() && !pane()->GitStatusPassRunning() && !pane()->GetGitStatusTimer().IsRunning()
                       && tree()->GetItemText( tree()->GetRootItem() ).EndsWith( wxS( "[main]" ) )
                       && pane()->GetWatcher() && !pane()->GetWatcherNeedReset();
            } ) );
    EXPECT_EQ( tree()->GetItemState( pane()->FindItem( file( wxS( "p/f1" ) ) ) ), GIT_FILE_STATE_MODIFIED );

    PROJECT_TREE_PANE::WORK_COUNTS before = pane()->GetWorkCounts();
    int                            icons = pane()->GetIconUpdatesQueued();

    PumpEventsUntil( []() { return false; }, 2000 );

    PROJECT_TREE_PANE::WORK_COUNTS after = pane()->GetWorkCounts();
    EXPECT_EQ( after.statuses, before.statuses );
    EXPECT_EQ( after.fetches, before.fetches );
    EXPECT_EQ( after.folderReads, before.folderReads );
    EXPECT_EQ( after.readsAhead, before.readsAhead );
    EXPECT_EQ( after.batches, before.batches );
    EXPECT_EQ( pane()->GetIconUpdatesQueued(), icons );
    EXPECT_FALSE( pane()->GitStatusPassRunning() );
    EXPECT_FALSE( pane()->GetGitStatusTimer().IsRunning() );
}
} // namespace

namespace
{
/// Holds the listing of one folder until opened, as a slow disk would.
class LISTING_GATE
{
public:
    explicit LISTING_GATE( const wxString& aDir ) : m_dir( aDir ) {}

    ~LISTING_GATE() { Open(); }

    // Only the gated folder waits, and the path must match m_dir exactly. The lock ends with the
    // block, so the real listing runs without the mutex and shows the folder as it is after the
    // gate has opened.
    std::vector<TREE_FOLDER_ENTRY> List( const wxString& aDir )
    {
        if( aDir == m_dir )
        {
            std::unique_lock<std::mutex> lock( m_mutex );
            ++m_waits;
            m_opened.wait( lock, [&]() { return m_open; } );
        }

        return ListTreeFolder( aDir );
    }

    // The gate stays open until Close(), so later listings pass straight through. The flag changes
    // under the mutex, which keeps a waiter from missing it between its check and its sleep.
    void Open()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_open = true;
        m_opened.notify_all();
    }

    // Holds back later listings only; one that has already passed the gate carries on.
    void Close()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_open = false;
    }

    // Counts the listings asked of the gated folder, also those that found the gate open. The lock
    // is needed because List() may run on another thread.
    int Waits()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        return m_waits;
    }

private:
    wxString                m_dir;
    std::mutex              m_mutex;
    std::condition_variable m_opened;
    bool                    m_open = false;
    int                     m_waits = 0;
};


TEST_F( GuiProjectTreeLazy, TheProjectFolderIsReadOffTheGuiThread )
{
    project( wxS( "p/p.orvil_pro" ) );
    write( wxS( "p/a.txt" ) );
    write( wxS( "p/sub/b.txt" ) );

    // The lister keeps a share of the gate, so the gate lives for as long as the pane holds the
    // lister, even if the test returns early.
    auto gate = std::make_shared<LISTING_GATE>( file( wxS( "p" ) ) );
    pane()->SetFolderLister( [gate]( const wxString& aDir ) { return gate->List( aDir ); } );

    // The folder is not read yet: the rebuild returns with the root alone.
    open( wxS( "p/p.orvil_pro" ) );
    stopTimers();
    wxTreeItemId root = tree()->GetRootItem();
    // Shows that the folder has been asked for, so the empty tree below is due to the held listing
    // and not to a reading that never began.
    EXPECT_GE( gate->Waits(), 1 );
    EXPECT_TRUE( pane()->IsLoading() );
    EXPECT_TRUE( children( root ).empty() );

    gate->Open();
    ASSERT_TRUE( PumpEventsUntil( [&]() { return settled(); } ) );
    EXPECT_EQ( children( root ), ( std::vector<std::string>{ "sub", "a.txt" } ) );
    EXPECT_TRUE( tree()->IsExpanded( root ) );

    // A lookup cannot wait for the events: it waits for the listing.
    gate->Close();
    pane()->ReCreateTreePrj();
    stopTimers();
    EXPECT_TRUE( children( tree()->GetRootItem() ).empty() );

    // The lookup below blocks this thread, so another one has to open the gate; otherwise the two
    // would wait for each other forever. The delay gives the lookup time to begin waiting.
    std::thread opener(
            [gate]()
            {
                std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
                gate->Open();
            } );
    wxTreeItemId b = pane()->FindItem( file( wxS( "p/sub/b.txt" ) ) );
    opener.join();
    EXPECT_TRUE( b.IsOk() );
    EXPECT_EQ( children( tree()->GetRootItem() ), ( std::vector<std::string>{ "sub", "a.txt" } ) );

    // Opening a folder that is slow to read: it opens empty and is filled in once read.
    auto slowSub = std::make_shared<LISTING_GATE>( file( wxS( "p/sub" ) ) );
    pane()->SetFolderLister( [slowSub]( const wxString& aDir ) { return slowSub->List( aDir ); } );
    pane()->ReCreateTreePrj();
    stopTimers();
    // This gate holds p/sub and lets p through, so the item for sub can be found while its own
    // listing is still held.
    wxTreeItemId sub = pane()->FindItem( file( wxS( "p/sub" ) ) );
    ASSERT_TRUE( sub.IsOk() );
    tree()->Expand( sub );
    EXPECT_TRUE( tree()->IsExpanded( sub ) );
    EXPECT_TRUE( children( sub ).empty() );
    EXPECT_TRUE( pane()->IsLoading() );

    // Filling in every pending folder waits for it.
    std::thread opener2(
            [slowSub]()
            {
                std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
                slowSub->Open();
            } );
    pane()->FinishPendingFolders();
    opener2.join();
    EXPECT_EQ( children( sub ), std::vector<std::string>{ "b.txt" } );
    // Pumps once more after the blocking fill, to see that an event arriving late does not put
    // b.txt in a second time.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return settled(); } ) );
    EXPECT_EQ( children( sub ), std::vector<std::string>{ "b.txt" } );

    pane()->SetFolderLister( nullptr );
}
} // namespace
