// The launcher's program object run in this process, with a switchboard of the test's that hands
// out a recording window.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>

#include <api_server.h>
#include <paths.h>
#include <qoface.h>
#include <qoway.h>
#include <settings_manager.h>
#include <thread_pool.h>

#include <single_top/pgm_single_top.h>

#include "../player/test_player_frame.h"
#include "log_capture.h"
#include "test_env.h"

namespace
{
/// What reached the fakes, in order; written from worker threads too.
class LAUNCH_RECORD
{
public:
    void Add( const std::string& aLine )
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_lines.push_back( aLine );
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        return m_lines;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_lines.clear();
    }

private:
    mutable std::mutex       m_mutex;
    std::vector<std::string> m_lines;
};


class LAUNCHED_FRAME : public TEST_PLAYER
{
public:
    LAUNCHED_FRAME( QOWAY* aQoway, LAUNCH_RECORD& aRecord ) :
            TEST_PLAYER( aQoway, nullptr, FRAME_AGENT ),
            m_record( aRecord )
    {
        m_applicationTitle = wxS( "Launched agent" );
    }

    bool OpenProjectFiles( const std::vector<wxString>& aFiles, int aCtl ) override
    {
        std::string line = "files ctl " + std::to_string( aCtl );

        for( const wxString& file : aFiles )
            line += " [" + std::string( file.ToUTF8() ) + "]";

        m_record.Add( line );
        return true;
    }

    bool Show( bool aShow ) override
    {
        if( aShow )
            m_record.Add( "shown" );

        return TEST_PLAYER::Show( aShow );
    }

private:
    LAUNCH_RECORD& m_record;
};


class LAUNCHED_MODULE : public QOFACE
{
public:
    explicit LAUNCHED_MODULE( LAUNCH_RECORD& aRecord ) : m_record( aRecord ) {}

    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
    void      PreloadLibraries( QOWAY* ) override { m_record.Add( "module preload" ); }

private:
    LAUNCH_RECORD& m_record;
};


/// A stand-alone switchboard whose agent window is a LAUNCHED_FRAME (or none); the end of the
/// modules is recorded with whether the API server was still there.
class LAUNCH_QOWAY : public QOWAY
{
public:
    LAUNCH_QOWAY( LAUNCH_RECORD& aRecord, PGM_BASE& aProgram ) :
            QOWAY( QOCTL_STANDALONE, nullptr ),
            m_record( aRecord ),
            m_program( aProgram ),
            m_module( aRecord )
    {
    }

    ~LAUNCH_QOWAY() override { DeleteFrame(); }

    wxWindow* Player( FRAME_T aType, bool aCreate, wxTopLevelWindow* aParent ) override
    {
        m_record.Add( "player " + std::to_string( (int) aType ) + ( aCreate ? " create" : "" )
                      + ( aParent ? " parent" : "" ) );

        if( !m_giveFrame )
            return nullptr;

        if( !m_frame )
            m_frame = new LAUNCHED_FRAME( this, m_record );

        return m_frame;
    }

    QOFACE* QoFACE( FACE_T aFace, bool aLoad ) override
    {
        return aFace == FACE_AGENT && aLoad ? &m_module : nullptr;
    }

    void OnQowayEnd() override
    {
        m_record.Add( std::string( "modules end" ) + ( m_program.HasApiServer() ? " (server up)" : "" ) );
        QOWAY::OnQowayEnd();
    }

    void DeleteFrame()
    {
        if( wxTheApp->GetTopWindow() == m_frame )
            wxTheApp->SetTopWindow( nullptr );

        delete m_frame;
        m_frame = nullptr;
        SetTop( nullptr );
    }

    LAUNCHED_FRAME* Frame() const { return m_frame; }

    bool m_giveFrame = true;

private:
    LAUNCH_RECORD&  m_record;
    PGM_BASE&       m_program;
    LAUNCHED_MODULE m_module;
    LAUNCHED_FRAME* m_frame = nullptr;
};


/// The launcher's program object with the steps of the program base recorded and a git library
/// that records its calls.
class RECORDED_PROGRAM : public PGM_SINGLE_TOP
{
public:
    RECORDED_PROGRAM( QOWAY& aQoway, LAUNCH_RECORD& aRecord ) :
            PGM_SINGLE_TOP( aQoway ),
            m_record( aRecord )
    {
        GIT_LIBRARY_CALLS git;
        git.init = [this]()
        {
            m_record.Add( "git init" );
            return m_gitInitResult;
        };
        git.lastErrorMessage = [this]() { return m_gitMessage; };
        git.shutdown = [this]() { m_record.Add( "git shutdown" ); };
        SetGitLibraryCalls( git );
    }

    bool InitPgm( bool aHeadless, bool aSkipPyInit, bool aIsUnitTest ) override
    {
        m_record.Add( "init " + std::to_string( aHeadless ) + std::to_string( aSkipPyInit )
                      + std::to_string( aIsUnitTest ) );
        return PGM_SINGLE_TOP::InitPgm( aHeadless, aSkipPyInit, aIsUnitTest ) && !m_failInit;
    }

    void SaveCommonSettings() override
    {
        m_record.Add( std::string( "save settings" ) + ( HasApiServer() ? " (server up)" : "" ) );
        PGM_SINGLE_TOP::SaveCommonSettings();
    }

    void Destroy() override
    {
        m_record.Add( "destroy" );
        PGM_SINGLE_TOP::Destroy();
    }

    void PreloadDesignBlockLibraries( QOWAY* ) override { m_record.Add( "design blocks" ); }

    int         m_gitInitResult = 0;
    const char* m_gitMessage = nullptr;
    bool        m_failInit = false;

private:
    LAUNCH_RECORD& m_record;
};


/// A launcher run in this process: a program object, its switchboard and fresh settings
/// folders; the program object is the process's one while alive.
class LAUNCH_RUN : public PLAYER_TEST_BASE
{
public:
    LAUNCH_RUN() :
            m_config( wxS( "XDG_CONFIG_HOME" ), m_folders.File( wxS( "config" ) ) ),
            m_program( m_qowayStorage, m_record ),
            m_qowayStorage( m_record, m_program ),
            m_oldPgm( PgmOrNull() ),
            m_log( wxS( "SingleTop" ) )
    {
        SetPgm( &m_program );
    }

    ~LAUNCH_RUN()
    {
        m_qowayStorage.DeleteFrame();
        m_program.Destroy();
        SetPgm( m_oldPgm );
    }

    bool Start( const std::vector<wxString>& aArgs = {} )
    {
        wxArrayString line;
        line.Add( wxS( "agent_launcher" ) );

        for( const wxString& arg : aArgs )
            line.Add( arg );

        return m_program.OnPgmInit( line );
    }

    /// How many times the shut-down ran, as the log tells.
    int ShutDowns() const
    {
        return (int) std::count( m_log.Lines().begin(), m_log.Lines().end(), wxS( "Agent launcher shutting down" ) );
    }

    wxString SettingsFile( const wxString& aName ) const { return m_folders.File( wxS( "config/orvil/" ) + aName ); }

    TEMP_DIR         m_folders;
    SCOPED_ENV       m_config;
    LAUNCH_RECORD    m_record;
    RECORDED_PROGRAM m_program;
    LAUNCH_QOWAY     m_qowayStorage;
    PGM_BASE*        m_oldPgm;
    LOG_CAPTURE      m_log;
};

using LAUNCH_LINES = std::vector<std::string>;
} // namespace


TEST( GuiSingleTopProgram, StartsTheAgentWindowAsTheOnlyTopWindow )
{
    LAUNCH_RUN run;
    ASSERT_TRUE( run.Start() );

    LAUNCHED_FRAME* frame = run.m_qowayStorage.Frame();
    ASSERT_NE( frame, nullptr );

    // Preloads before and after the window is shown; without arguments no file is handed over.
    EXPECT_EQ( run.m_record.Lines(), ( LAUNCH_LINES{ "git init", "init 000", "player 24 create", "module preload",
                                              "design blocks", "shown", "module preload", "design blocks" } ) );

    EXPECT_TRUE( frame->IsShown() );
    EXPECT_EQ( wxTheApp->GetTopWindow(), frame );
    EXPECT_EQ( run.m_qowayStorage.GetTop(), frame );
    EXPECT_EQ( wxTheApp->GetAppDisplayName(), wxS( "Launched agent" ) );
    EXPECT_EQ( run.m_program.GetSettingsManager().GetQoway(), &run.m_qowayStorage );

    ASSERT_TRUE( run.m_program.HasApiServer() );
    EXPECT_TRUE( run.m_program.GetApiServer().ReadyToReply() );
    EXPECT_TRUE( run.m_program.GetApiServer().Handlers().empty() );
    EXPECT_FALSE( run.m_program.GetApiServer().Running() );
}


TEST( GuiSingleTopProgram, ShutDownDrainsThePoolThenEndsInOrder )
{
    LAUNCH_RUN run;
    ASSERT_TRUE( run.Start() );
    run.m_qowayStorage.DeleteFrame();
    run.m_record.Clear();

    // Every worker busy behind a gate, and more tasks queued behind them.
    THREAD_POOL&            pool = GetOrvilThreadPool();
    const unsigned          workers = pool.get_thread_count();
    std::mutex              gateMutex;
    std::condition_variable gate;
    bool                    open = false;
    std::atomic<int>        queuedRan{ 0 };

    for( unsigned i = 0; i < workers; ++i )
    {
        pool.detach_task(
                [&]()
                {
                    std::unique_lock<std::mutex> lock( gateMutex );
                    gate.wait( lock, [&]() { return open; } );
                    lock.unlock();
                    run.m_record.Add( "running task done" );
                } );
    }

    while( pool.get_tasks_running() < workers )
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

    for( int i = 0; i < 3; ++i )
        pool.detach_task( [&]() { queuedRan++; } );

    ASSERT_EQ( pool.get_tasks_queued(), 3u );

    // The gate opens once the queue has been emptied by the shut-down, which then has to wait.
    std::thread opener(
            [&]()
            {
                while( pool.get_tasks_queued() != 0 )
                    std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

                std::lock_guard<std::mutex> lock( gateMutex );
                open = true;
                gate.notify_all();
            } );

    run.m_program.OnPgmExit();
    opener.join();

    EXPECT_EQ( queuedRan.load(), 0 );

    LAUNCH_LINES expected( workers, "running task done" );
    expected.insert( expected.end(), { "modules end (server up)", "save settings", "destroy", "git shutdown" } );
    EXPECT_EQ( run.m_record.Lines(), expected );

    EXPECT_TRUE( wxFileName::FileExists( run.SettingsFile( wxS( "orvil.json" ) ) ) );
    EXPECT_FALSE( run.m_program.HasSettingsManager() );
    EXPECT_EQ( run.ShutDowns(), 1 );
}


TEST( GuiSingleTopProgram, FailedStartUpsShutDownOnceWithWhatTheyReached )
{
    struct CASE
    {
        const char* what;
        bool        failInit;
        bool        giveFrame;
        LAUNCH_LINES       record;
        bool        settingsWritten;
    };

    const CASE cases[] = {
        { "program base fails: the settings it read are not written back", true, true,
          { "git init", "init 000", "modules end (server up)", "destroy", "git shutdown" }, false },
        { "no agent window", false, false,
          { "git init", "init 000", "player 24 create", "modules end (server up)", "save settings", "destroy",
            "git shutdown" },
          true },
    };

    for( const CASE& c : cases )
    {
        LAUNCH_RUN run;
        run.m_program.m_failInit = c.failInit;
        run.m_qowayStorage.m_giveFrame = c.giveFrame;

        EXPECT_FALSE( run.Start( { wxS( "a.txt" ) } ) ) << c.what;
        EXPECT_EQ( run.m_record.Lines(), c.record ) << c.what;
        EXPECT_EQ( run.ShutDowns(), 1 ) << c.what;
        EXPECT_FALSE( run.m_program.HasSettingsManager() ) << c.what;
        EXPECT_FALSE( run.m_program.HasApiServer() ) << c.what;
        EXPECT_EQ( wxFileName::FileExists( run.SettingsFile( wxS( "orvil.json" ) ) ), c.settingsWritten ) << c.what;
        EXPECT_EQ( wxFileName::FileExists( run.SettingsFile( wxS( "common.json" ) ) ), c.settingsWritten )
                << c.what;
    }
}


TEST( GuiSingleTopProgram, GitLibraryFailureStartsNothing )
{
    struct CASE
    {
        const char* message;
        wxString    logged;
    };

    const CASE cases[] = {
        { "not enough memory", wxS( "Failed to initialize git library: not enough memory" ) },
        { nullptr, wxS( "Failed to initialize git library" ) },
    };

    for( const CASE& c : cases )
    {
        LAUNCH_RUN run;
        run.m_program.m_gitInitResult = -1;
        run.m_program.m_gitMessage = c.message;

        EXPECT_FALSE( run.Start() );
        EXPECT_EQ( run.m_record.Lines(), LAUNCH_LINES{ "git init" } );
        EXPECT_TRUE( run.m_log.Has( c.logged ) ) << c.logged;
        EXPECT_EQ( run.ShutDowns(), 0 );
        EXPECT_FALSE( run.m_program.HasSettingsManager() );
        EXPECT_FALSE( run.m_program.HasApiServer() );
        EXPECT_FALSE( wxFileName::DirExists( run.m_folders.File( wxS( "config/orvil" ) ) ) );
    }
}


TEST( GuiSingleTopProgram, RequestedFileGoesToTheTopWindowAfterTheBlockingDialog )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "notes.txt" ) ), "notes" ) );

    wxString oldCwd = wxGetCwd();
    ASSERT_TRUE( wxSetWorkingDirectory( dir.Path() ) );

    struct CASE
    {
        const char* what;
        wxString    file;
        bool        blocking;
        LAUNCH_LINES       record;
    };

    const CASE cases[] = {
        { "a missing file does nothing", wxS( "gone.txt" ), true, {} },
        { "the blocking dialog is closed first; the name is handed over as given", wxS( "./notes.txt" ), true,
          { "dialog closed", "files ctl 0 [./notes.txt]" } },
        { "without a blocking dialog", dir.File( wxS( "notes.txt" ) ), false,
          { "files ctl 0 [" + std::string( dir.File( wxS( "notes.txt" ) ).ToUTF8() ) + "]" } },
    };

    for( const CASE& c : cases )
    {
        LAUNCH_RUN run;
        ASSERT_TRUE( run.Start() ) << c.what;

        wxDialog* dialog = new wxDialog( nullptr, wxID_ANY, wxS( "Blocking" ) );
        dialog->Bind( wxEVT_CLOSE_WINDOW,
                      [&]( wxCloseEvent& aEvent )
                      {
                          run.m_record.Add( "dialog closed" );
                          aEvent.Skip();
                      } );
        dialog->Show();

        if( c.blocking )
            run.m_qowayStorage.SetBlockingDialog( dialog );

        run.m_record.Clear();
        run.m_program.MacOpenFile( c.file );
        EXPECT_EQ( run.m_record.Lines(), c.record ) << c.what;

        run.m_qowayStorage.SetBlockingDialog( nullptr );
        dialog->Destroy();
    }

    wxSetWorkingDirectory( oldCwd );
}
