/*
 * Checks that the access token and the API key stay out of the log and the state file, and that
 * the token is sent only to addresses allowed to have it. The first test makes the service echo
 * both secrets in its answers, drives the sync through its failure paths and then searches what
 * was written. The second tries several addresses and a redirect, and looks at what reached each
 * service.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cloud_sync_fixture.h"

class CloudSyncSafety : public CLOUD_SYNC_FIXTURE
{
};


TEST_F( CloudSyncSafety, NoTraceOrStateHoldsTheTokenOrTheKey )
{
    // An answer that repeats both secrets, so a trace that quoted a response body unfiltered would
    // show them.
    const std::string echo = std::string( "{\"token\":\"" ) + TOKEN + "\",\"apikey\":\"" + KEY + "\"}";

    PutChat( "ok.json", "{\"id\":\"ok\"}" );
    PutChat( "failing.json", "{\"id\":\"failing\"}" );
    PutLog( "agent-1.log", "log\n" );

    m_service.Route( Object( "chats/ok.json" ), { FAKE_WEB_SERVICE::Json( 200, echo ) } );
    m_service.Route( Object( "chats/failing.json" ), { FAKE_WEB_SERVICE::Json( 500, echo ) } );
    m_service.Route( Object( "logs/agent-1.log" ), { FAKE_WEB_SERVICE::Json( 401, echo ) } );
    m_service.Route( Object( "chats/remote.json" ), { FAKE_WEB_SERVICE::Json( 500, echo ) } );
    // Answers are taken in this order: SyncAll gets the listing, the loop below gets the 500 and
    // then the broken array. The last one matters because a JSON parser's error message can quote
    // the text it stopped at.
    m_service.Route( LIST, { FAKE_WEB_SERVICE::Json( 200, R"([{"name":"remote.json","metadata":{"size":9}}])" ),
                             FAKE_WEB_SERVICE::Json( 500, echo ),
                             FAKE_WEB_SERVICE::Json( 200, std::string( "[" ) + TOKEN + KEY ) } );

    auto sync = MakeSync();
    sync->SyncAll();
    // The loop may start only after the full sync has taken its list answer, or the scripted
    // answers would go to the wrong calls.
    ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Full sync complete" ) );

    // The list failing with the secrets in its body, then answering them as broken JSON.
    for( int i = 0; i < 2; ++i )
        sync->DownloadChatsWithToken( TOKEN, m_service.BaseUrl(), KEY );

    std::string data;
    sync->DownloadFromStorageWithToken( "u@x.org/chats/remote.json", data, TOKEN, m_service.BaseUrl(), KEY );

    // No answer at all, and an address the token may not go to.
    std::string refused = "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() );
    sync->UploadToStorageWithToken( "u@x.org/chats/a.json", "a", TOKEN, refused, KEY );
    // Plain http to a host that is not loopback is turned down before sending and gives the
    // "Upload exception" trace expected below; the refused connection above is traced as HTTP 0
    // instead.
    sync->UploadToStorageWithToken( "u@x.org/chats/a.json", "a", TOKEN, "http://storage.example/", KEY );
    sync->ListRemoteChatsWith( TOKEN, refused, KEY, USER );
    sync.reset();

    std::vector<std::string> lines = LogLines( m_log );
    // An empty log would pass the search below without proving anything. The search covers the
    // whole captured log, not just the lines of the sync.
    ASSERT_GT( lines.size(), 10u );

    for( const std::string& line : lines )
    {
        EXPECT_EQ( line.find( TOKEN ), std::string::npos ) << line;
        EXPECT_EQ( line.find( KEY ), std::string::npos ) << line;
    }

    // The paths under test did run.
    std::vector<std::string> traces = Traces();

    for( const char* expected : { "CLOUD_SYNC: Upload failed with HTTP 500 for u@x.org/chats/failing.json: ",
                                  "CLOUD_SYNC: Upload failed with HTTP 401 for u@x.org/logs/agent-1.log: ",
                                  "CLOUD_SYNC: List remote chats failed with HTTP 500: ",
                                  "CLOUD_SYNC: List remote chats exception: ",
                                  "CLOUD_SYNC: Download failed with HTTP 500 for u@x.org/chats/remote.json",
                                  "CLOUD_SYNC: Upload exception for u@x.org/chats/a.json: " } )
    {
        bool found = std::any_of( traces.begin(), traces.end(),
                                  [&]( const std::string& aLine ) { return aLine.rfind( expected, 0 ) == 0; } );
        EXPECT_TRUE( found ) << expected;
    }

    std::string state = ReadTextFile( StatePath() );
    // Shows that the state file was really written, so the two searches after it do not run on
    // empty text.
    EXPECT_NE( state.find( "chat:ok" ), std::string::npos );
    EXPECT_EQ( state.find( TOKEN ), std::string::npos );
    EXPECT_EQ( state.find( KEY ), std::string::npos );
}


TEST_F( CloudSyncSafety, TheTokenGoesOnlyWhereItMay )
{
    struct CASE
    {
        const char* name;
        std::string url;
        bool        allowed;
    };

    FAKE_WEB_SERVICE elsewhere;
    elsewhere.HandlePrefix( "/", []( const FAKE_WEB_SERVICE::REQUEST& ) { return FAKE_WEB_SERVICE::Json( 200, "{}" ); } );
    std::string port = std::to_string( m_service.Port() );

    const CASE cases[] = {
        { "loopback address", "http://127.0.0.1:" + port, true },
        { "localhost", "http://localhost:" + port, true },
        { "plain http elsewhere", "http://storage.example:" + port, false },
        { "another scheme", "ftp://127.0.0.1:" + port, false },
        { "no scheme", "127.0.0.1:" + port, false },
    };

    // The service takes any path, so a refusal can come only from the sync itself.
    m_service.HandlePrefix( "/", []( const FAKE_WEB_SERVICE::REQUEST& ) { return FAKE_WEB_SERVICE::Json( 200, "{}" ); } );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        size_t before = m_service.RequestCount();
        auto   sync = MakeSync();
        EXPECT_EQ( sync->UploadToStorageWithToken( "u@x.org/chats/c.json", "c", TOKEN, c.url, KEY ), c.allowed );
        // The return value alone is not enough: a refused address must also cause no request. The
        // ftp address and the one without a scheme carry the port of the running service, where a
        // request would be counted.
        EXPECT_EQ( m_service.RequestCount() - before, c.allowed ? 1u : 0u );
    }

    // A redirect to another host (here another port) loses the token on the way.
    FAKE_WEB_SERVICE::RESPONSE moved = FAKE_WEB_SERVICE::Json( 307, "" );
    // A 307 asks the client to repeat the same method and body at the new address, which is why
    // the body "c" is expected there.
    moved.headers.push_back( { "Location", elsewhere.BaseUrl() + "/storage/v1/object/user-data/moved.json" } );
    m_service.Route( Object( "chats/c.json" ), { moved } );

    auto sync = MakeSync();
    EXPECT_TRUE( sync->UploadToStorageWithToken( "u@x.org/chats/c.json", "c", TOKEN, m_service.BaseUrl(), KEY ) );

    std::vector<FAKE_WEB_SERVICE::REQUEST> arrived = elsewhere.Requests();
    ASSERT_EQ( arrived.size(), 1u );
    EXPECT_EQ( arrived[0].path, "/storage/v1/object/user-data/moved.json" );
    EXPECT_EQ( arrived[0].body, "c" );
    EXPECT_EQ( arrived[0].headers.count( "authorization" ), 0u );
}
