/*
 * Checks the order in which the manager program shuts down, how it ends a start-up with an unknown
 * frame name, and that its module accessor throws. Recording subclasses of the module, server,
 * settings and git services write a line to one shared log when they are called or destroyed, and
 * the tests compare that log with the expected sequence. The log must be cleared after the set-up
 * and before the step under test, or entries from earlier would count.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <api_server.h>
#include <app_settings.h>
#include <git_backend.h>
#include <qoway.h>
#include <settings_manager.h>
#include <thread_pool.h>

#include <app/pgm_orvil.h>

#include "../log_capture.h"
#include "test_env.h"

namespace
{
/// What the program's services saw during a shut-down, in order.
class CALL_LOG
{
public:
    // Takes the lock because tasks on the pool's worker threads add entries at the same time.
    void Add( const std::string& aCall )
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_calls.push_back( aCall );
    }

    // Returns a copy made under the lock, so the caller can compare it while other threads still
    // add.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        return m_calls;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_calls.clear();
    }

private:
    std::mutex               m_mutex;
    std::vector<std::string> m_calls;
};

// Lives outside the tests, because the recorders write to it from their destructors, some of them
// after a test's own locals have begun to go.
CALL_LOG s_log;

class PGM_RECORDING_QOWAY : public QOWAY
{
public:
    PGM_RECORDING_QOWAY() : QOWAY( QOCTL_PROJECT_SUITE ) {}

    void OnQowayEnd() override
    {
        // Recorded before the base class runs, so the entry marks the start of the modules' end.
        s_log.Add( "modules ended" );
        QOWAY::OnQowayEnd();
    }
};

class RECORDING_SERVER : public ORVIL_API_SERVER
{
public:
    ~RECORDING_SERVER() override { s_log.Add( "api server deleted" ); }
};

class RECORDING_APP_SETTINGS : public APP_SETTINGS_BASE
{
public:
    RECORDING_APP_SETTINGS() : APP_SETTINGS_BASE( wxS( "recorded-program" ), 1 ) {}
    ~RECORDING_APP_SETTINGS() override { s_log.Add( "program settings released" ); }

    // Records the request to save, whether or not the base class then writes a file.
    bool SaveToFile( const wxString& aFolder, bool aForce ) override
    {
        s_log.Add( "program settings saved" );
        return APP_SETTINGS_BASE::SaveToFile( aFolder, aForce );
    }
};

class RECORDING_SETTINGS : public JSON_SETTINGS
{
public:
    RECORDING_SETTINGS() : JSON_SETTINGS( wxS( "recorded-other" ), 1 ) {}
    // The settings manager owns what is registered with it, so the end of this object stands for
    // the end of the store.
    ~RECORDING_SETTINGS() override { s_log.Add( "settings store destroyed" ); }

    bool SaveToFile( const wxString& aFolder, bool aForce ) override
    {
        s_log.Add( "other settings saved" );
        return JSON_SETTINGS::SaveToFile( aFolder, aForce );
    }
};

// Replaces the library start and stop with log entries and does not call the base class, so no
// real git set-up takes place.
class RECORDING_GIT : public GIT_BACKEND
{
public:
    ~RECORDING_GIT() override { s_log.Add( "git deleted" ); }
    void Init() override { s_log.Add( "git started" ); }
    void Shutdown() override { s_log.Add( "git shut down" ); }
};

/// Makes aProgram the process's program object for the life of the guard.
class SCOPED_PGM
{
public:
    explicit SCOPED_PGM( PGM_BASE* aProgram ) : m_old( PgmOrNull() ) { SetPgm( aProgram ); }
    ~SCOPED_PGM() { SetPgm( m_old ); }

private:
    PGM_BASE* m_old;
};
} // namespace


TEST( ManagerShutdown, StopsWorkThenModulesServerSettingsAndGitInOrder )
{
    PGM_RECORDING_QOWAY qoway;
    // The order of these three matters: the guard goes first at the end and puts the old program
    // back before this one is destroyed, and the module outlives the program that refers to it.
    PGM_ORVIL       program( qoway );
    SCOPED_PGM      current( &program );

    ASSERT_TRUE( program.InitPgm( true ) );

    auto* programSettings = program.GetSettingsManager().RegisterSettings( new RECORDING_APP_SETTINGS, false );
    program.GetModuleInfo().SetSettings( programSettings );
    program.GetSettingsManager().RegisterSettings( new RECORDING_SETTINGS, false );
    program.SetApiServer( std::make_unique<RECORDING_SERVER>() );
    SetGitBackend( new RECORDING_GIT );

    // Keep every worker of the shared pool busy, with more work queued behind it.
    THREAD_POOL&      pool = GetOrvilThreadPool();
    unsigned          workers = pool.get_thread_count();
    std::atomic<bool> release{ false };
    std::atomic<int>  started{ 0 };

    for( unsigned i = 0; i < workers; ++i )
    {
        pool.detach_task(
                [&]()
                {
                    // Counted before the wait begins, so the loop below knows when all workers are
                    // held.
                    ++started;

                    while( !release )
                        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

                    s_log.Add( "running task finished" );
                } );
    }

    while( started < static_cast<int>( workers ) )
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

    // No worker is free now, so these three stay queued. The shut-down has to drop them: "queued
    // task ran" is not in the expected list.
    for( int i = 0; i < 3; ++i )
        pool.detach_task( []() { s_log.Add( "queued task ran" ); } );

    // OnPgmExit() waits for the running tasks, so another thread must release them or the test
    // would hang. The delay gives the exit time to empty the queue before a worker comes free.
    std::thread releaser(
            [&]()
            {
                std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
                release = true;
            } );

    s_log.Clear();
    program.OnPgmExit();
    releaser.join();

    // With four workers the list starts with four such entries, followed by the nine below. All
    // tasks write the same text, so it does not matter which ends first.
    std::vector<std::string> expected( workers, "running task finished" );

    // The program settings are saved twice, once ahead of the other settings and once after them,
    // and both come before anything is released.
    for( const char* call : { "modules ended", "api server deleted", "program settings saved",
                              "other settings saved", "program settings saved", "program settings released",
                              "settings store destroyed", "git shut down", "git deleted" } )
    {
        expected.push_back( call );
    }

    EXPECT_EQ( s_log.Calls(), expected );
    EXPECT_TRUE( program.m_Exiting );
    EXPECT_FALSE( program.HasApiServer() );
    EXPECT_FALSE( program.HasSettingsManager() );
    EXPECT_EQ( program.GetModuleInfo().GetSettings(), nullptr );
    EXPECT_EQ( GetGitBackend(), nullptr );

    // A second run finds nothing left to tear down but the modules.
    s_log.Clear();
    program.OnPgmExit();
    EXPECT_EQ( s_log.Calls(), std::vector<std::string>{ "modules ended" } );
}


TEST( ManagerStartup, UnknownFrameNameEndsStartUpWithoutWindow )
{
    // An unknown word, an empty one and a known name in the wrong case must all fail alike.
    for( const char* name : { "nosuch", "", "Sch" } )
    {
        PGM_RECORDING_QOWAY qoway;
        PGM_ORVIL       program( qoway );
        SCOPED_PGM      current( &program );
        LOG_CAPTURE     log;

        wxArrayString line;
        line.Add( wxS( "orvil" ) );
        line.Add( wxS( "--frame" ) );
        line.Add( wxString::FromUTF8( name ) );

        s_log.Clear();
        EXPECT_FALSE( program.OnPgmInit( line ) ) << name;

        std::vector<wxString> errors = log.Errors();
        ASSERT_EQ( errors.size(), 1u ) << name;
        EXPECT_EQ( errors[0], wxS( "Unknown frame: " ) + wxString::FromUTF8( name ) );

        EXPECT_TRUE( wxTopLevelWindows.empty() ) << name;
        EXPECT_FALSE( program.HasSettingsManager() ) << "the program base was never started";
        EXPECT_EQ( GetGitBackend(), nullptr ) << "shut-down ran";
        // The test does not call OnPgmExit() here, so the entry shows that a failed start-up ends
        // the modules by itself.
        EXPECT_EQ( s_log.Calls(), std::vector<std::string>{ "modules ended" } );
    }
}


TEST( ManagerProgram, ModuleAccessorIsAFault )
{
    LOG_CAPTURE log;
    EXPECT_THROW( Qoface(), std::logic_error );

    std::vector<wxString> errors = log.Errors();
    ASSERT_EQ( errors.size(), 1u );
    EXPECT_EQ( errors[0], wxS( "Unexpected call to Qoface() in orvil/orvil" ) );

    // EXPECT_THROW checks just the type, so a second call is needed to read the text. The log was
    // read before it, as this call may log again.
    try
    {
        Qoface();
    }
    catch( const std::logic_error& e )
    {
        EXPECT_STREQ( e.what(), "Unexpected call to Qoface() in orvil/orvil" );
    }
}
