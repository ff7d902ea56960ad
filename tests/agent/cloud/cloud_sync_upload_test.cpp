/*
 * Checks single uploads of chats and logs: the exact request, what is held back, how failures are
 * retried and how the state file decides whether a file is unchanged. UploadChat returns before
 * the upload is done, so a test waits for a closing trace line before it reads requests or the
 * state file. Where the log holds lines of earlier cases, these are counted first and the wait is
 * for one more. Cases that reuse a chat id also reset the state file, since a record left behind
 * could suppress the next upload.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cloud_sync_fixture.h"

using json = nlohmann::json;

class CloudSyncUpload : public CLOUD_SYNC_FIXTURE
{
protected:
    /// The state file's text with one record of aSize bytes whose SHA-256 is aHash.
    static std::string OneRecord( const std::string& aKey, const std::string& aHash, size_t aSize )
    {
        // Matches the file byte for byte: the JSON library sorts keys, so sha256 comes before
        // size, and the indentation is two spaces.
        return "{\n  \"" + aKey + "\": {\n    \"sha256\": \"" + aHash + "\",\n    \"size\": " + std::to_string( aSize )
               + "\n  }\n}";
    }

    /// SHA-256 of "12345".
    static constexpr const char* HASH_12345 = "5994471abb01112afcc18159f6cc74b4f511b99806da59b3caf5a9c173cacfc5";
};


TEST_F( CloudSyncUpload, AsTheServiceReceivesItThenTheStateFile )
{
    // One scripted answer has to serve both uploads of this test, so the service must repeat it.
    m_service.Route( Object( "chats/c1.json" ), { FAKE_WEB_SERVICE::Json( 200, "{\"Key\":\"k\"}" ) } );

    // Raw bytes: a NUL, a byte that is not UTF-8, a line break.
    const std::string content( "{\"a\":\"\0\xff\n\"}", 12 );
    auto              sync = MakeSync();
    sync->UploadChat( "c1", content );
    ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat c1 uploaded successfully" ) );

    std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
    ASSERT_EQ( requests.size(), 1u );
    const FAKE_WEB_SERVICE::REQUEST& upload = requests[0];
    EXPECT_EQ( upload.method, "POST" );
    EXPECT_EQ( upload.path, "/storage/v1/object/user-data/u%40x.org/chats/c1.json" );
    EXPECT_EQ( upload.headers.at( "authorization" ), std::string( "Bearer " ) + TOKEN );
    EXPECT_EQ( upload.headers.at( "apikey" ), KEY );
    EXPECT_EQ( upload.headers.at( "content-type" ), "application/octet-stream" );
    EXPECT_EQ( upload.headers.at( "x-upsert" ), "true" );
    // The explicit length keeps the bytes after the first NUL, which would otherwise end the
    // string after 6. The 12 is made up of 11 written bytes and the literal's closing NUL.
    EXPECT_EQ( upload.body, content );

    EXPECT_EQ( ReadTextFile( StatePath() ),
               OneRecord( "chat:c1", "9413bddae4ec37fa7fc3daf80d3edd819fab067d797ed1666003c26e00ca85a9", 12 ) );
    // The whole list is compared, so an extra line from the sync would fail here as well.
    EXPECT_EQ( Traces(), ( std::vector<std::string>{ "CLOUD_SYNC: Configured with " + m_service.BaseUrl(),
                                                     "CLOUD_SYNC: Uploading chat c1 (12 bytes)",
                                                     "CLOUD_SYNC: Chat c1 uploaded successfully" } ) );

    // The same content again stays here; another content of the same length goes out.
    sync->UploadChat( "c1", content );
    sync->UploadChat( "c1", std::string( 12, 'x' ) );
    // The first upload already left one such line, so the second is the one to wait for.
    ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat c1 uploaded successfully", 2 ) );
    sync.reset();

    requests = m_service.Requests();
    // Three calls, two requests: the repeated content matched size and hash. The x's also have 12
    // bytes, so only the hash can tell them apart from the recorded content.
    ASSERT_EQ( requests.size(), 2u );
    EXPECT_EQ( requests[1].body, std::string( 12, 'x' ) );
    EXPECT_EQ( ReadTextFile( StatePath() ),
               OneRecord( "chat:c1", "59ffe12a70df15109e0345955e3230a978f31ebc28d8fe3e42d306afb28b8e81", 12 ) );
}


// Pairs each reason to hold an upload back with its neighbour that does go out, such as one byte
// over the limit with exactly the limit, or a failed refresh with one that works.
TEST_F( CloudSyncUpload, WhatIsNeverSent )
{
    struct CASE
    {
        const char* name;
        size_t      length;
        bool        configured;
        int         signIn; ///< 0 signed out, 1 signed in, 2 expired and not refreshable, 3 refreshed
        bool        sent;
    };

    const CASE cases[] = {
        { "empty", 0, true, 1, false },
        { "one byte over the limit", AGENT_CLOUD_SYNC::MAX_OBJECT_BYTES + 1, true, 1, false },
        { "exactly the limit", AGENT_CLOUD_SYNC::MAX_OBJECT_BYTES, true, 1, true },
        { "never configured", 10, false, 1, false },
        { "signed out", 10, true, 0, false },
        { "token expired, refresh fails", 10, true, 2, false },
        { "token expiring, refreshed", 10, true, 3, true },
    };

    m_service.Route( Object( "chats/c1.json" ), { FAKE_WEB_SERVICE::Json( 200, "{}" ) } );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        size_t before = m_service.RequestCount();
        // Without the record of an earlier case, only the condition under test can hold the upload
        // back.
        wxRemoveFile( StatePath() );

        CLOUD_TEST_AUTH auth;
        auth.SetEmail( USER );

        if( c.signIn == 1 )
            auth.SignIn( USER, TOKEN );
        else if( c.signIn == 2 )
            auth.SignIn( USER, TOKEN, -10 );
        else if( c.signIn == 3 )
        {
            // This token has not run out yet, but the request is still expected to carry the
            // refreshed one. The expired case above sets no refreshed token, so its refresh fails.
            auth.SignIn( USER, "old-token", 100 );
            auth.m_refreshedToken = "new-token";
        }

        // The shortened text matches both "uploaded successfully" and "upload failed", so the wait
        // below ends on either outcome and the checks after it tell which it was.
        size_t done = CountTraces( "CLOUD_SYNC: Chat c1 upload" );
        auto   sync = MakeSync( c.configured );
        // Replaces the fixture's user set by MakeSync. The sync keeps a pointer, so auth is
        // declared before it and outlives it even when an assertion leaves the loop early.
        sync->SetAuth( &auth );
        sync->UploadChat( "c1", std::string( c.length, 'a' ) );

        // Letting go would stop an upload under way; one that never started is not waited for.
        if( c.sent )
        {
            // Waits longer than the default because one case sends a body of the full permitted
            // size.
            ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat c1 upload", done + 1, 30000 ) );
        }

        sync.reset(); // joins every task

        std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
        ASSERT_EQ( requests.size() - before, c.sent ? 1u : 0u );

        if( c.sent )
        {
            EXPECT_EQ( requests.back().body.size(), c.length );
            EXPECT_EQ( requests.back().headers.at( "authorization" ),
                       c.signIn == 3 ? "Bearer new-token" : std::string( "Bearer " ) + TOKEN );
        }
    }
}


// A failed upload must leave the record as it was, otherwise the next save would take the chat for
// unchanged and skip it.
TEST_F( CloudSyncUpload, FailuresLeaveTheStateAndAreTriedAgain )
{
    struct CASE
    {
        const char* name;
        bool        refused;
        std::string trace;
    };

    const CASE cases[] = {
        { "HTTP 500", false, "CLOUD_SYNC: Upload failed with HTTP 500 for u@x.org/chats/c1.json: {\"error\":\"down\"}" },
        { "refused connection", true, "CLOUD_SYNC: Upload failed with HTTP 0 for u@x.org/chats/c1.json: " },
    };

    // Records 3 bytes where the chat has 5, so an upload is due. The spacing is kept for the exact
    // comparison after the failure.
    const std::string state = "{\n  \"chat:c1\": {\n    \"size\": 3\n  }\n}";

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // The waits below count from the start of the log, so lines of the first case would
        // satisfy those of the second at once.
        m_log.Clear();
        PutState( state );

        FAKE_WEB_SERVICE service;
        // With HTTP 500 the script is the failure followed by a 200. In the refused case the first
        // try does not reach this service, so the 200 alone is enough.
        std::vector<FAKE_WEB_SERVICE::RESPONSE> script = { FAKE_WEB_SERVICE::Json( 200, "{}" ) };

        if( !c.refused )
            script.insert( script.begin(), FAKE_WEB_SERVICE::Json( 500, "{\"error\":\"down\"}" ) );

        service.Route( Object( "chats/c1.json" ), script );

        std::string url = c.refused ? "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() )
                                    : service.BaseUrl();
        auto sync = MakeSync( true, url );
        sync->UploadChat( "c1", "12345" );
        ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat c1 upload failed" ) );

        std::vector<std::string> traces = Traces();
        EXPECT_NE( std::find( traces.begin(), traces.end(), c.trace ), traces.end() );
        EXPECT_EQ( ReadTextFile( StatePath() ), state );

        // The next save tries again, and this time it goes through.
        sync->Configure( service.BaseUrl(), KEY );
        sync->UploadChat( "c1", "12345" );
        ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat c1 uploaded successfully" ) );
        EXPECT_EQ( ReadTextFile( StatePath() ), OneRecord( "chat:c1", HASH_12345, 5 ) );
    }
}


// Runs the same 5-byte chat against state files of different shapes. A file or record that cannot
// be used counts as not synced, so the chat goes up again instead of being skipped.
TEST_F( CloudSyncUpload, StateFileForms )
{
    struct CASE
    {
        const char* name;
        const char* text; ///< null: no file
        bool        unchanged;
    };

    // A hash that is text has to match, so "00" sends the chat although the length agrees. A hash
    // of another type is ignored and the length of 5 decides. Text after the first JSON object
    // does no harm to the records in it.
    const CASE cases[] = {
        { "text after the object", "{\"chat:c1\":{\"size\":5,\"sha256\":\"5994471abb01112afcc18159f6cc74b4f511b99806da59b3caf5a9c173cacfc5\"}}\ntrailing words {", true },
        // Written before records held hashes: the length decides.
        { "length only", "{\"chat:c1\":{\"size\":5}}", true },
        { "another hash", "{\"chat:c1\":{\"size\":5,\"sha256\":\"00\"}}", false },
        { "hash not text", "{\"chat:c1\":{\"size\":5,\"sha256\":5}}", true },
        { "missing", nullptr, false },
        { "broken", "{\"chat:c1\":{\"size\":5", false },
        { "not an object", "[{\"chat:c1\":{\"size\":5}}]", false },
        { "entry not an object", "{\"chat:c1\":5}", false },
        { "size not a number", "{\"chat:c1\":{\"size\":\"5\"}}", false },
        { "another chat", "{\"chat:c2\":{\"size\":5}}", false },
    };

    m_service.Route( Object( "chats/c1.json" ), { FAKE_WEB_SERVICE::Json( 200, "{}" ) } );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        wxRemoveFile( StatePath() );

        if( c.text )
            PutState( c.text );

        size_t before = m_service.RequestCount();
        size_t done = CountTraces( "CLOUD_SYNC: Chat c1 upload" );
        auto   sync = MakeSync();
        sync->UploadChat( "c1", "12345" );

        if( !c.unchanged )
        {
            ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat c1 upload", done + 1 ) );
        }

        sync.reset();
        EXPECT_EQ( m_service.RequestCount() - before, c.unchanged ? 0u : 1u );

        // Whatever was there, a successful upload is recorded.
        if( !c.unchanged )
        {
            // Parsing throws on broken text, so the damaged files must have been replaced by valid
            // JSON. Only this record is compared; what became of others is left open.
            EXPECT_EQ( json::parse( ReadTextFile( StatePath() ) ).at( "chat:c1" ),
                       json( { { "size", 5 }, { "sha256", HASH_12345 } } ) );
        }
    }
}


TEST_F( CloudSyncUpload, ChatIdsAndUsersAreEncodedPerSegment )
{
    struct CASE
    {
        std::string user;
        std::string chatId;
        std::string path; ///< empty: nothing is sent
    };

    // Reserved characters become percent codes, so "a b#?%" turns into a%20b%23%3F%25 and the plus
    // sign into %2B. Ids that are empty, a dot or two dots, or that hold a slash or a NUL send
    // nothing, as they could not stand for one plain file name.
    const CASE cases[] = {
        { "u@x.org", "a b#?%", "/storage/v1/object/user-data/u%40x.org/chats/a%20b%23%3F%25.json" },
        { "first+last@x.org", "2026-01-02_03-04-05", "/storage/v1/object/user-data/first%2Blast%40x.org/chats/2026-01-02_03-04-05.json" },
        { "u@x.org", "a/b", "" },
        { "u@x.org", "..", "" },
        { "u@x.org", ".", "" },
        { "u@x.org", "", "" },
        { "u@x.org", std::string( "a\0b", 3 ), "" },
    };

    m_service.HandlePrefix( "/", []( const FAKE_WEB_SERVICE::REQUEST& ) { return FAKE_WEB_SERVICE::Json( 200, "{}" ); } );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.user + " " + c.chatId );
        size_t before = m_service.RequestCount();
        // Signed in anew for each case, because the user's address is a segment of the object
        // path.
        m_auth.SignIn( c.user, TOKEN );

        size_t done = CountTraces( "CLOUD_SYNC: Chat " );
        auto   sync = MakeSync();
        // The content is the same throughout, yet the state file need not be cleared: records are
        // kept by chat id, and the two ids that are sent differ.
        sync->UploadChat( c.chatId, "content" );

        if( !c.path.empty() )
        {
            ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat ", done + 1 ) );
        }

        sync.reset();

        std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
        ASSERT_EQ( requests.size() - before, c.path.empty() ? 0u : 1u );

        if( !c.path.empty() )
        {
            EXPECT_EQ( requests.back().path, c.path );
        }
    }
}


TEST_F( CloudSyncUpload, LogsAreUploadedByNameAndBoundedBySize )
{
    m_service.Route( Object( "logs/agent-1.log" ), { FAKE_WEB_SERVICE::Json( 200, "{}" ) } );
    PutLog( "agent-1.log", "line one\n" );
    PutLog( "agent-empty.log", "" );

    auto sync = MakeSync();
    sync->UploadLog( ( LogsDir() + wxS( "/agent-1.log" ) ).utf8_string() );
    ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Log agent-1.log uploaded successfully" ) );

    // Unchanged, empty, missing: nothing more goes out.
    sync->UploadLog( ( LogsDir() + wxS( "/agent-1.log" ) ).utf8_string() );
    // Neither call leaves a trace to wait for, so the single request and the single record checked
    // at the end show that nothing was sent.
    sync->UploadLog( ( LogsDir() + wxS( "/agent-empty.log" ) ).utf8_string() );
    sync->UploadLog( ( LogsDir() + wxS( "/agent-none.log" ) ).utf8_string() );

    // One byte over the limit is traced and left.
    {
        // Sits in its own block so that the large string is freed before the upload starts.
        std::string big( AGENT_CLOUD_SYNC::MAX_OBJECT_BYTES + 1, 'x' );
        PutLog( "agent-big.log", big );
    }

    sync->UploadLog( ( LogsDir() + wxS( "/agent-big.log" ) ).utf8_string() );
    sync.reset();

    std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
    ASSERT_EQ( requests.size(), 1u );
    EXPECT_EQ( requests[0].path, Object( "logs/agent-1.log" ) );
    EXPECT_EQ( requests[0].body, "line one\n" );
    // The whole file is compared: the empty, missing and oversized logs must leave no record. The
    // 9 is the length of "line one" with its line break.
    EXPECT_EQ( json::parse( ReadTextFile( StatePath() ) ),
               json::parse( "{\"log:agent-1.log\":{\"size\":9,"
                            "\"sha256\":\"31f21b1dae81d3f32f40e38134bc688e6f7df4f08dde1d7d2cda3c4b59104e1c\"}}" ) );

    std::vector<std::string> traces = Traces();
    // The length shown is the limit plus one, which puts MAX_OBJECT_BYTES at 52428800, or 50 times
    // 1024 times 1024.
    EXPECT_NE( std::find( traces.begin(), traces.end(),
                          "CLOUD_SYNC: Log file too large to upload: agent-big.log (52428801 bytes)" ),
               traces.end() );
}


TEST_F( CloudSyncUpload, WindowGoneDuringAnUpload )
{
    // Holds the answer back until the test opens it, which keeps the upload under way for as long
    // as the checks need.
    auto gate = std::make_shared<FAKE_WEB_SERVICE::GATE>();
    auto held = FAKE_WEB_SERVICE::Json( 200, "{}" );
    held.gate = gate;
    m_service.Route( Object( "chats/c1.json" ), { held } );

    auto                            sync = MakeSync();
    // A weak pointer shows when the object ends without keeping it alive itself.
    std::weak_ptr<AGENT_CLOUD_SYNC> watch = sync;
    sync->UploadChat( "c1", "12345" );
    // The request must have arrived before the test lets go, otherwise the upload might not have
    // begun.
    ASSERT_TRUE( m_service.WaitForRequests( 1 ) );

    // The window lets go while the upload is under way: the task now holds the last reference,
    // and the object ends on the task's own thread when the answer comes.
    sync.reset();
    EXPECT_FALSE( watch.expired() );
    gate->Open();

    ASSERT_TRUE( CloudWaitUntil( [&]() { return watch.expired(); } ) );
    // The upload is still recorded although its owner had gone, so the next start does not send
    // the chat again.
    EXPECT_EQ( ReadTextFile( StatePath() ), OneRecord( "chat:c1", HASH_12345, 5 ) );

    // Give the ending thread a moment to leave the destructor before the test's folders go.
    std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
}
