// Test entry shared by every test binary. "--gui" starts the toolkit's GUI (a display is needed);
// without it only the base library is initialised. Every run gets a private HOME and XDG folders.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <paths.h>
#include <pgm_base.h>

#include "assert_recorder.h"
#include "test_env.h"

namespace
{
class TEST_APP : public wxApp
{
public:
    bool OnInit() override { return true; }
};

class TEST_PGM : public PGM_BASE
{
};

std::string makePrivateRoot()
{
    char pattern[] = "/tmp/orvil-tests-XXXXXX";
    char* root = mkdtemp( pattern );

    if( !root )
        return std::string();

    std::string base( root );

    for( const char* sub : { "/home", "/config", "/data", "/cache", "/tmp", "/runtime" } )
        wxFileName::Mkdir( wxString::FromUTF8( base + sub ), 0700, wxPATH_MKDIR_FULL );

    setenv( "ORVIL_TEST_ROOT", ( base + "/tmp" ).c_str(), 1 );
    setenv( "HOME", ( base + "/home" ).c_str(), 1 );
    setenv( "XDG_CONFIG_HOME", ( base + "/config" ).c_str(), 1 );
    setenv( "XDG_DATA_HOME", ( base + "/data" ).c_str(), 1 );
    setenv( "XDG_CACHE_HOME", ( base + "/cache" ).c_str(), 1 );
    setenv( "XDG_RUNTIME_DIR", ( base + "/runtime" ).c_str(), 1 );
    return base;
}

/**
 * Ends the run when one test takes longer than $ORVIL_TEST_TIME_LIMIT seconds (120 by default), so
 * that a test stuck waiting for a window, a grab or a pop-up fails with its name instead of
 * hanging until the run's own time-out.
 */
class TEST_WATCHDOG : public ::testing::EmptyTestEventListener
{
public:
    TEST_WATCHDOG()
    {
        const char* limit = std::getenv( "ORVIL_TEST_TIME_LIMIT" );
        m_limit = std::chrono::seconds( limit && std::atoi( limit ) > 0 ? std::atoi( limit ) : 120 );
        m_thread = std::thread( [this]() { watch(); } );
    }

    ~TEST_WATCHDOG() override
    {
        m_stop = true;
        m_thread.join();
    }

    void OnTestStart( const ::testing::TestInfo& aInfo ) override
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_name = std::string( aInfo.test_suite_name() ) + "." + aInfo.name();
        m_start = std::chrono::steady_clock::now();
        m_running = true;
    }

    void OnTestEnd( const ::testing::TestInfo& ) override
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_running = false;
    }

private:
    void watch()
    {
        while( !m_stop )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
            std::lock_guard<std::mutex> lock( m_mutex );

            if( m_running && std::chrono::steady_clock::now() - m_start > m_limit )
            {
                fprintf( stderr, "\n%s: still running after %lld s, stopped (waiting for a window, grab or "
                                 "pop-up?)\n",
                         m_name.c_str(), static_cast<long long>( m_limit.count() ) );
                fflush( stderr );
                _exit( 3 );
            }
        }
    }

    std::chrono::seconds                  m_limit;
    std::thread                           m_thread;
    std::atomic<bool>                     m_stop = false;
    std::mutex                            m_mutex;
    std::string                           m_name;
    std::chrono::steady_clock::time_point m_start;
    bool                                  m_running = false;
};


int runTests( bool aGui )
{
    TEST_PGM pgm;
    SetPgm( &pgm );
    pgm.InitPgm( !aGui );

    int result = RUN_ALL_TESTS();

    pgm.Destroy();
    SetPgm( nullptr );
    return result;
}
} // namespace


int main( int argc, char** argv )
{
    ::testing::InitGoogleTest( &argc, argv );

    bool gui = false;
    int  kept = 1;

    for( int i = 1; i < argc; ++i )
    {
        if( std::strcmp( argv[i], "--gui" ) == 0 )
            gui = true;
        else
            argv[kept++] = argv[i];
    }

    argc = kept;
    argv[argc] = nullptr;

    std::string root = makePrivateRoot();

    if( root.empty() )
    {
        fprintf( stderr, "cannot create a private test folder\n" );
        return 2;
    }

    // The switchboard looks for modules (and the stock data) from where the programs are.
    PATHS::SetExecutablePathOverride( ProgramDir() );

    InstallTestAssertHandler();
    int result = 0;

    // Owned by the listener list once appended; lives until the run ends.
    ::testing::UnitTest::GetInstance()->listeners().Append( new TEST_WATCHDOG );

    if( gui )
    {
        wxApp::SetInstance( new TEST_APP );

        if( !wxEntryStart( argc, argv ) )
        {
            fprintf( stderr, "cannot start the toolkit: is there a display?\n" );
            return 2;
        }

        // wxEntryStart may install its own handler.
        InstallTestAssertHandler();
        wxTheApp->CallOnInit();
        result = runTests( true );
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    else
    {
        wxInitializer init( argc, argv );

        if( !init.IsOk() )
        {
            fprintf( stderr, "cannot initialise the toolkit's base library\n" );
            return 2;
        }

        InstallTestAssertHandler();
        result = runTests( false );
    }

    RemoveTree( wxString::FromUTF8( root ) );
    return result;
}
