#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/datetime.h>
#include <wx/filename.h>

#include <cloud/agent_cloud_sync.h>

#include "../agent_log.h"
#include "../cloud_test_auth.h"
#include "fake_web_service.h"
#include "test_env.h"

using json = nlohmann::json;


TEST( AgentCloudSync, LatestLogFile )
{
    TEMP_DIR dir;
    EXPECT_EQ( AGENT_CLOUD_SYNC::LatestLogFileIn( dir.PathUtf8() + "/missing" ), "" );
    EXPECT_EQ( AGENT_CLOUD_SYNC::LatestLogFileIn( dir.PathUtf8() ), "" );

    struct FILE_AGE
    {
        const char* name;
        int         ageSeconds;
    };

    const FILE_AGE files[] = {
        { "agent-1.log", 300 }, { "agent-2.log", 100 }, { "agent-3.log", 200 },
        { "other-0.log", 0 },   { "agent-9.txt", 0 },   { "agent-monitor.jsonl", 0 },
    };

    for( const FILE_AGE& f : files )
    {
        wxString path = dir.File( wxString::FromUTF8( f.name ) );
        ASSERT_TRUE( WriteTextFile( path, "x" ) );
        wxDateTime when = wxDateTime::Now() - wxTimeSpan::Seconds( f.ageSeconds );
        ASSERT_TRUE( wxFileName( path ).SetTimes( &when, &when, nullptr ) );
    }

    EXPECT_EQ( AGENT_CLOUD_SYNC::LatestLogFileIn( dir.PathUtf8() ), "agent-2.log" );
}


TEST( AgentCloudSync, StoragePrefixIsTheSessionsEmail )
{
    CLOUD_TEST_AUTH  auth;
    AGENT_CLOUD_SYNC sync;
    EXPECT_EQ( sync.GetStoragePrefix(), "" );

    // Signed out, the address still names the folder; a session without one gives none.
    auth.SetEmail( "user-42@x.org" );
    sync.SetAuth( &auth );
    EXPECT_EQ( sync.GetStoragePrefix(), "user-42@x.org" );
    EXPECT_EQ( sync.GetUserId(), "user-42@x.org" );
    EXPECT_FALSE( sync.GetCredentials().valid );

    auth.SignIn( "user-42@x.org", "tok" );
    CLOUD_CREDENTIALS credentials = sync.GetCredentials();
    EXPECT_TRUE( credentials.valid );
    EXPECT_EQ( credentials.accessToken, "tok" );
    EXPECT_EQ( credentials.userId, "user-42@x.org" );

    auth.SetEmail( "" );
    EXPECT_FALSE( sync.GetCredentials().valid );

    sync.SetAuth( nullptr );
    EXPECT_EQ( sync.GetStoragePrefix(), "" );
    EXPECT_FALSE( sync.m_shuttingDown );
}


namespace
{
/// A sync object on whose own task threads a test runs transfers.
class TASK_SYNC : public AGENT_CLOUD_SYNC
{
public:
    using AGENT_CLOUD_SYNC::StartWorker;
};


const std::string OBJECTS = "/storage/v1/object/user-data/";
const std::string LISTING = "/storage/v1/object/list/user-data";

/// What the three transfers of one test ended with; outlives the sync object.
struct TRANSFERS
{
    std::atomic<int> finished{ 0 };
    bool             uploaded = true;
    bool             downloaded = true;
    std::string      data = "unchanged";
    json             listing = json::object();
};


void runTransfers( AGENT_CLOUD_SYNC& aSync, const std::string& aBase, TRANSFERS& aOut,
                   const std::function<void( std::function<void()> )>& aStart )
{
    aStart( [&aSync, &aOut, aBase]()
            {
                aOut.uploaded = aSync.UploadToStorageWithToken( "u@x/chats/c1.json", "{\"id\":\"c1\"}", "tok", aBase, "key" );
                ++aOut.finished;
            } );
    aStart( [&aSync, &aOut, aBase]()
            {
                aOut.downloaded = aSync.DownloadFromStorageWithToken( "u@x/chats/c2.json", aOut.data, "tok", aBase, "key" );
                ++aOut.finished;
            } );
    aStart( [&aSync, &aOut, aBase]()
            {
                aOut.listing = aSync.ListRemoteChatsWith( "tok", aBase, "key", "u@x" );
                ++aOut.finished;
            } );
}


bool waitFor( const std::function<bool()>& aDone, int aMs )
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds( aMs );

    while( !aDone() )
    {
        if( std::chrono::steady_clock::now() > until )
            return false;

        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
    }

    return true;
}
} // namespace


TEST( AgentCloudSync, TransferCallbackAnswersTheShutdownFlagAlone )
{
    const size_t big = std::numeric_limits<size_t>::max();
    const size_t counters[][4] = { { 0, 0, 0, 0 }, { 1000, 10, 0, 0 }, { 1000, 1000, 500, 500 }, { big, big, big, big } };

    TASK_SYNC                          sync;
    ORVIL_CURL_EASY::TRANSFER_CALLBACK callback = sync.TransferCallback();

    for( const auto& c : counters )
        EXPECT_EQ( callback( c[0], c[1], c[2], c[3] ), 0 );

    sync.m_shuttingDown = true;

    for( int round = 0; round < 2; ++round )
    {
        for( const auto& c : counters )
            EXPECT_EQ( callback( c[0], c[1], c[2], c[3] ), 1 );
    }

    // Callbacks made later read the same flag.
    EXPECT_EQ( sync.TransferCallback()( 0, 0, 0, 0 ), 1 );
}


TEST( AgentCloudSync, SlowTransfersGoOnWhileTheFlagIsClear )
{
    // Each answer pauses longer than the wrapper's callback interval with no data moving.
    auto slow = []( const std::string& aBody )
    {
        FAKE_WEB_SERVICE::RESPONSE response = FAKE_WEB_SERVICE::Json( 200, aBody.substr( 0, 1 ) );
        response.headerDelayMs = 700;
        response.parts.push_back( { aBody.substr( 1 ), 700, nullptr } );
        return response;
    };

    FAKE_WEB_SERVICE service;
    service.Route( OBJECTS + "u%40x/chats/c1.json", { slow( "{\"Key\":\"c1\"}" ) } );
    service.Route( OBJECTS + "u%40x/chats/c2.json", { slow( "{\"id\":\"c2\"}" ) } );
    service.Route( LISTING, { slow( "[{\"name\":\"c2.json\"}]" ) } );

    TRANSFERS transfers;

    {
        TASK_SYNC                sync;
        std::vector<std::thread> threads;
        runTransfers( sync, service.BaseUrl(), transfers,
                      [&]( std::function<void()> aTask ) { threads.emplace_back( std::move( aTask ) ); } );

        for( std::thread& thread : threads )
            thread.join();
    }

    EXPECT_TRUE( transfers.uploaded );
    EXPECT_TRUE( transfers.downloaded );
    EXPECT_EQ( transfers.data, "{\"id\":\"c2\"}" );
    EXPECT_EQ( transfers.listing, json::parse( "[{\"name\":\"c2.json\"}]" ) );

    // The requests as the storage service expects them.
    for( const FAKE_WEB_SERVICE::REQUEST& request : service.Requests() )
    {
        SCOPED_TRACE( request.path );
        EXPECT_EQ( request.headers.at( "authorization" ), "Bearer tok" );
        EXPECT_EQ( request.headers.at( "apikey" ), "key" );

        if( request.path == LISTING )
        {
            EXPECT_EQ( request.method, "POST" );
            EXPECT_EQ( request.headers.at( "content-type" ), "application/json" );
            EXPECT_EQ( json::parse( request.body ), json::parse( "{\"limit\":1000,\"prefix\":\"u@x/chats/\"}" ) );
        }
        else if( request.path == OBJECTS + "u%40x/chats/c1.json" )
        {
            EXPECT_EQ( request.method, "POST" );
            EXPECT_EQ( request.headers.at( "content-type" ), "application/octet-stream" );
            EXPECT_EQ( request.headers.at( "x-upsert" ), "true" );
            EXPECT_EQ( request.body, "{\"id\":\"c1\"}" );
        }
        else
        {
            EXPECT_EQ( request.method, "GET" );
        }
    }

    EXPECT_EQ( service.RequestCount(), 3u );
}


TEST( AgentCloudSync, DestructionEndsStalledTransfersThroughTheirFailurePaths )
{
    struct CASE
    {
        const char*              name;
        bool                     answered; ///< the status line arrived before the stall
        std::vector<std::string> lines;    ///< beginnings of the expected log lines
    };

    const CASE cases[] = {
        { "stalled before the answer", false,
          { "(Agent) CLOUD_SYNC: Upload failed with HTTP 0 for u@x/chats/c1.json: ",
            "(Agent) CLOUD_SYNC: Download failed with HTTP 0 for u@x/chats/c2.json",
            "(Agent) CLOUD_SYNC: List remote chats failed with HTTP 0: " } },
        // A status of 200 has arrived, but the body never completes: still a failure.
        { "stalled in the body", true,
          { "(Agent) CLOUD_SYNC: Upload exception for u@x/chats/c1.json: ",
            "(Agent) CLOUD_SYNC: Download exception for u@x/chats/c2.json: ",
            "(Agent) CLOUD_SYNC: List remote chats exception: " } },
    };

    wxLog::AddTraceMask( "Agent" );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        FAKE_WEB_SERVICE::RESPONSE stall = FAKE_WEB_SERVICE::Json( 200, "[{\"name\":" );

        if( c.answered )
            stall.holdMs = 60000;
        else
            stall.headerDelayMs = 60000;

        FAKE_WEB_SERVICE service;
        service.Route( OBJECTS + "u%40x/chats/c1.json", { stall } );
        service.Route( OBJECTS + "u%40x/chats/c2.json", { stall } );
        service.Route( LISTING, { stall } );

        AGENT_LOG_CAPTURE log;
        TRANSFERS         transfers;
        auto              sync = std::make_unique<TASK_SYNC>();
        runTransfers( *sync, service.BaseUrl(), transfers,
                      [&]( std::function<void()> aTask ) { sync->StartWorker( std::move( aTask ) ); } );

        ASSERT_TRUE( waitFor( [&]() { return service.RequestCount() == 3; }, 10000 ) );
        std::this_thread::sleep_for( std::chrono::milliseconds( 300 ) );
        ASSERT_EQ( transfers.finished, 0 );

        auto start = std::chrono::steady_clock::now();
        sync.reset();
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>( std::chrono::steady_clock::now() - start );

        EXPECT_EQ( transfers.finished, 3 );
        EXPECT_LT( took.count(), 5000 );
        EXPECT_FALSE( transfers.uploaded );
        EXPECT_FALSE( transfers.downloaded );
        EXPECT_EQ( transfers.data, "unchanged" );
        EXPECT_EQ( transfers.listing, json::array() );

        std::vector<std::string> lines = LogLinesStartingWith( log, "(Agent) CLOUD_SYNC" );
        ASSERT_EQ( lines.size(), 3u );

        for( const std::string& expected : c.lines )
        {
            bool found = std::any_of( lines.begin(), lines.end(),
                                      [&]( const std::string& aLine ) { return aLine.rfind( expected, 0 ) == 0; } );
            EXPECT_TRUE( found ) << expected;
        }
    }

    wxLog::RemoveTraceMask( "Agent" );

    // Once shutting down, no task starts.
    TRANSFERS transfers;
    TASK_SYNC sync;
    sync.m_shuttingDown = true;
    runTransfers( sync, "http://127.0.0.1:1", transfers, [&]( std::function<void()> aTask ) { sync.StartWorker( std::move( aTask ) ); } );
    EXPECT_EQ( transfers.finished, 0 );
}


TEST( AgentCloudSync, LastReferenceDroppedByItsOwnTask )
{
    std::atomic<bool> go{ false };
    std::atomic<bool> done{ false };

    auto sync = std::make_shared<TASK_SYNC>();
    sync->StartWorker( [held = sync, &go, &done]() mutable
                       {
                           while( !go )
                               std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

                           // The destructor runs here, on the task's own thread, and must not join it.
                           held.reset();
                           done = true;
                       } );

    sync.reset();
    go = true;
    EXPECT_TRUE( waitFor( [&]() { return done.load(); }, 10000 ) );
}
