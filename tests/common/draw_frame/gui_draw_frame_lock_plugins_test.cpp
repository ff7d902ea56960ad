/*
 * Tests document locks and plug-in toolbar buttons on a real drawing frame. The lock tests place
 * lock files next to documents, and fork a second process where another running instance is
 * needed, since taking over an old lock depends on its owner and on other instances. The plug-in
 * tests load actions from a folder, let the frame build buttons, and follow the manager's map from
 * button id to action identifier. The instance checker, the loaded plug-ins and that map are
 * shared through Pgm(), so the fixtures clear them in their destructors.
 */
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <api_plugin_manager.h>
#include <lockfile.h>
#include <pgm_base.h>
#include <tool/action_toolbar.h>

#include "assert_recorder.h"
#include "test_draw_frame.h"
#include "test_env.h"

namespace
{
/// Another process of this program: holds the program's instance lock until destroyed.
class OTHER_INSTANCE
{
public:
    // Forks a child that takes the instance lock, reports through the ready pipe and then blocks
    // on the hold pipe. The constructor returns after the report, so the lock is already held when
    // Running() is true.
    OTHER_INSTANCE()
    {
        int ready[2];
        int hold[2];

        // On failure m_running stays false, which the test checks before it goes on.
        if( pipe( ready ) != 0 || pipe( hold ) != 0 )
            return;

        m_pid = fork();

        if( m_pid == 0 )
        {
            close( ready[0] );
            // The child must close its copy of the write end. With that copy open, the read below
            // would not see the end of the pipe when the parent closes its own, and the child
            // would hang.
            close( hold[1] );

            std::unique_ptr<wxSingleInstanceChecker> checker = PGM_BASE::MakeInstanceChecker();
            char                                     c = checker ? 'y' : 'n';

            // The read returns 0 once the parent closes the pipe, so the child keeps the checker
            // alive until then.
            if( write( ready[1], &c, 1 ) != 1 || read( hold[0], &c, 1 ) < 0 )
                _exit( 2 );

            // _exit skips the exit handlers and static destructors copied from the test process,
            // which must run in the parent alone.
            _exit( 0 );
        }

        // With the parent's write end closed, a child that dies before reporting ends the read
        // below with 0 instead of blocking it.
        close( ready[1] );
        close( hold[0] );
        m_hold = hold[1];

        char c = 'n';
        m_running = read( ready[0], &c, 1 ) == 1 && c == 'y';
        close( ready[0] );
    }

    ~OTHER_INSTANCE()
    {
        // Closing comes before waitpid: it is what lets the child finish. In the other order both
        // processes would wait for each other.
        if( m_hold >= 0 )
            close( m_hold );

        if( m_pid > 0 )
            waitpid( m_pid, nullptr, 0 );
    }

    bool Running() const { return m_running; }

private:
    pid_t m_pid = -1;
    int   m_hold = -1;
    bool  m_running = false;
};


class GuiDrawFrameLock : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
protected:
    // Drops any instance checker left in the program, so that it cannot affect a later test.
    ~GuiDrawFrameLock() override { Pgm().m_pgm_checker.reset(); }

    /// Writes a lock on aDocument naming aUser on aHost, as another program would.
    void writeLock( const wxString& aDocument, const wxString& aUser, const wxString& aHost )
    {
        // The lock keeps the document's folder and full name: board.brd gives ~board.brd.lck.
        wxFileName lock( aDocument );
        lock.SetName( wxS( "~" ) + lock.GetName() );
        lock.SetExt( lock.GetExt() + wxS( ".lck" ) );
        nlohmann::json content = { { "username", std::string( aUser.ToUTF8() ) },
                                   { "hostname", std::string( aHost.ToUTF8() ) } };
        ASSERT_TRUE( WriteTextFile( lock.GetFullPath(), content.dump() ) );
        m_lockPath = lock.GetFullPath();
    }

    TEMP_DIR m_dir;
    wxString m_lockPath;
};


TEST_F( GuiDrawFrameLock, FreshLockIsTakenAndReleased )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    wxString        doc = m_dir.File( wxS( "board.brd" ) );

    ASSERT_TRUE( frame.LockDocumentFile( doc ) );
    EXPECT_TRUE( wxFileExists( m_dir.File( wxS( "~board.brd.lck" ) ) ) );

    // Locking another document gives up the first lock.
    ASSERT_TRUE( frame.LockDocumentFile( m_dir.File( wxS( "other.brd" ) ) ) );
    EXPECT_FALSE( wxFileExists( m_dir.File( wxS( "~board.brd.lck" ) ) ) );

    frame.ReleaseDocumentLock();
    EXPECT_FALSE( wxFileExists( m_dir.File( wxS( "~other.brd.lck" ) ) ) );
    EXPECT_NE( frame.GetLockFile(), nullptr );
}


TEST_F( GuiDrawFrameLock, TakeOverOfAStaleLockDependsOnOwnerAndOtherInstances )
{
    struct CASE
    {
        const char* name;
        bool        sameUser;
        bool        sameHost;
        bool        otherInstance;
        bool        locked;
    };

    // The old lock is taken over when user and host both match and no other instance runs. Each
    // further row changes one of these conditions and expects a refusal.
    const std::vector<CASE> cases = {
        { "own stale lock", true, true, false, true },
        { "own lock, another instance runs", true, true, true, false },
        { "another user", false, true, false, false },
        { "another host", true, false, false, false },
    };

    for( const CASE& c : cases )
    {
        // This process must give up its own instance lock first, or the child could not take it.
        Pgm().m_pgm_checker.reset();
        // Lives to the end of the pass, so the second instance is still running while the frame
        // tries to lock.
        std::unique_ptr<OTHER_INSTANCE> other;

        if( c.otherInstance )
        {
            other = std::make_unique<OTHER_INSTANCE>();
            ASSERT_TRUE( other->Running() );
        }

        wxString doc = m_dir.File( wxString::Format( wxS( "doc-%s.sch" ), c.name ) );
        writeLock( doc, c.sameUser ? wxGetUserId() : wxString( wxS( "someone-else" ) ),
                   c.sameHost ? wxGetHostName() : wxString( wxS( "far.away" ) ) );

        {
            TEST_DRAW_FRAME frame( &m_qoway );
            EXPECT_EQ( frame.LockDocumentFile( doc ), c.locked ) << c.name;
            // After a refusal the lock file object names the owner found in the file. The second
            // row is therefore refused and still shows this user and host.
            EXPECT_EQ( frame.GetLockFile()->GetOwnerUser() == wxGetUserId()
                               && frame.GetLockFile()->GetOwnerHost() == wxGetHostName(),
                       c.sameUser && c.sameHost )
                    << c.name;
        }

        // The frame releases a lock it took over; a refused one stays with its owner.
        EXPECT_EQ( wxFileExists( m_lockPath ), !c.locked ) << c.name;
        Pgm().m_pgm_checker.reset();
    }
}


class GuiDrawFramePlugins : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
protected:
    // m_qoway comes from a base class, so it exists before the frame and outlives it.
    GuiDrawFramePlugins() : m_frame( &m_qoway ) {}

    ~GuiDrawFramePlugins() override
    {
        Pgm().GetPluginManager().ReloadPlugins( m_empty.Path() );
        // The map is not tied to the frame, so its button ids would otherwise stay behind for the
        // next test.
        Pgm().GetPluginManager().ButtonBindings().clear();
    }

    void loadPlugins()
    {
        auto action = []( const char* aId, bool aShow )
        {
            return nlohmann::json{ { "identifier", aId }, { "name", std::string( "Run " ) + aId },
                                   { "show_button", aShow }, { "scopes", { 0 } } };
        };

        // The actions are listed out of order and d hides itself by default, so the tests can tell
        // sorting and settings from the file's own content.
        nlohmann::json doc = { { "identifier", "org.test" },
                               { "actions", { action( "b", true ), action( "a", true ), action( "c", true ),
                                              action( "d", false ) } } };

        ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "test" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "test/plugin.json" ) ), doc.dump() ) );
        Pgm().GetPluginManager().ReloadPlugins( m_dir.Path() );
    }

    // Short help stands in for the action here: the tests expect "Run " plus the identifier, in
    // toolbar order.
    std::vector<wxString> buttonHelp( ACTION_TOOLBAR* aToolbar )
    {
        std::vector<wxString> out;

        for( size_t i = 0; i < aToolbar->GetToolCount(); ++i )
            out.push_back( aToolbar->FindToolByIndex( int( i ) )->GetShortHelp() );

        return out;
    }

    TEMP_DIR        m_dir;
    TEMP_DIR        m_empty;
    TEST_DRAW_FRAME m_frame;
};


TEST_F( GuiDrawFramePlugins, ButtonsFollowTheSettingsOrderAndVisibility )
{
    loadPlugins();
    // The settings give c, b, d and a is added last. b is then hidden, while d shows because the
    // settings override its default, which leaves c, d, a.
    m_frame.m_settings.m_PluginActions = { { wxS( "c" ), true }, { wxS( "b" ), false }, { wxS( "d" ), true } };

    auto* toolbar = new ACTION_TOOLBAR( &m_frame );
    m_frame.AddPluginActionButtons( toolbar );

    EXPECT_EQ( buttonHelp( toolbar ), ( std::vector<wxString>{ wxS( "Run c" ), wxS( "Run d" ), wxS( "Run a" ) } ) );

    // A reference to the manager's own map, so the checks after the rebuild see the new content.
    std::map<int, wxString>& bindings = Pgm().GetPluginManager().ButtonBindings();
    ASSERT_EQ( bindings.size(), 3u );

    for( size_t i = 0; i < toolbar->GetToolCount(); ++i )
    {
        int id = toolbar->FindToolByIndex( int( i ) )->GetId();
        ASSERT_TRUE( bindings.count( id ) );
        EXPECT_EQ( wxS( "Run " ) + bindings[id], toolbar->FindToolByIndex( int( i ) )->GetShortHelp() );
    }

    // Pressing a button runs its action; an id without a binding is ignored.
    int            idOfA = toolbar->FindToolByIndex( 2 )->GetId();
    wxCommandEvent press( wxEVT_MENU, idOfA );
    m_frame.GetEventHandler()->ProcessEvent( press );
    EXPECT_EQ( Pgm().GetPluginManager().GetInvokedActions().back(), wxS( "a" ) );

    size_t         invoked = Pgm().GetPluginManager().GetInvokedActions().size();
    wxCommandEvent stray( wxEVT_MENU, wxID_HIGHEST + 4321 );
    m_frame.OnPluginActionButton( stray );
    EXPECT_EQ( Pgm().GetPluginManager().GetInvokedActions().size(), invoked );

    // A rebuild (here on another toolbar) starts the bindings afresh: old buttons go dead.
    auto* second = new ACTION_TOOLBAR( &m_frame );
    m_frame.m_settings.m_PluginActions.clear();
    m_frame.AddPluginActionButtons( second );
    EXPECT_EQ( buttonHelp( second ), ( std::vector<wxString>{ wxS( "Run a" ), wxS( "Run b" ), wxS( "Run c" ) } ) );
    EXPECT_EQ( bindings.size(), 3u );
    EXPECT_FALSE( bindings.count( idOfA ) );

    // The same event that ran action a before now carries an id without a binding, so the count
    // must not move.
    m_frame.OnPluginActionButton( press );
    EXPECT_EQ( Pgm().GetPluginManager().GetInvokedActions().size(), invoked );
}


TEST_F( GuiDrawFramePlugins, NoSettingsMeansNoButtons )
{
    loadPlugins();
    m_frame.m_hasSettings = false;

    auto*           toolbar = new ACTION_TOOLBAR( &m_frame );
    ASSERT_RECORDER recorder;
    m_frame.AddPluginActionButtons( toolbar );
    EXPECT_EQ( toolbar->GetToolCount(), 0u );
    EXPECT_TRUE( recorder.Has( wxS( "GetOrderedPluginActions" ), wxS( "aCfg" ) ) ) << recorder.Describe();
}
} // namespace
