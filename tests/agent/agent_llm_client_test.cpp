#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>

#include <common_settings.h>
#include <pgm_base.h>

#include <agent_llm_client.h>
#include <nuv/agent_auth.h>
#include <tools/tool_definition.h>

#include "agent_log.h"
#include "event_pump.h"
#include "fake_web_service.h"
#include "scoped_site.h"
#include "stream_recorder.h"

using nlohmann::json;

namespace
{
const char* const PATH = "/api/llm/messages";

std::string textDelta( const std::string& aText )
{
    return "event: content_block_delta\ndata: "
           + json( { { "type", "content_block_delta" },
                     { "delta", { { "type", "text_delta" }, { "text", aText } } } } )
                     .dump();
}

const std::string END_TURN =
        "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"}}";

json oneMessage( const std::string& aText = "hi" )
{
    return json::array( { { { "role", "user" }, { "content", aText } } } );
}

/// A signed-in session, a client pointed at a fake service, and a receiver.
class AgentLlmClient : public ::testing::Test
{
protected:
    AgentLlmClient() :
            m_site( m_service.BaseUrl() )
    {
        m_auth.SetAccessToken( "tok-123", INT64_MAX );
    }

    std::unique_ptr<AGENT_LLM_CLIENT> makeClient()
    {
        auto client = std::make_unique<AGENT_LLM_CLIENT>( nullptr );
        client->m_auth = &m_auth;
        client->SetRetrySleep(
                [this]( int aMs )
                {
                    std::lock_guard<std::mutex> lock( m_sleepLock );
                    m_sleeps.push_back( aMs );
                } );
        return client;
    }

    /// Runs the event loop until a completion or error arrived and the client is idle again.
    bool waitForEnd( AGENT_LLM_CLIENT& aClient, long aTimeoutMs = 20000 )
    {
        return PumpConsoleEventsUntil( [&]() { return !m_recorder.Ends().empty() && !aClient.m_running; },
                                aTimeoutMs );
    }

    FAKE_WEB_SERVICE m_service;
    SCOPED_SITE      m_site;
    AGENT_AUTH       m_auth;
    STREAM_RECORDER  m_recorder;
    std::mutex       m_sleepLock;
    std::vector<int> m_sleeps;
};
} // namespace


TEST_F( AgentLlmClient, BodyAndHeadersAsTheServiceReceivesThem )
{
    struct CASE
    {
        std::string model;
        AGENT_MODE  mode;
        bool        withTools;
        std::string modelId;
        int         maxTokens;
    };

    const CASE cases[] = {
        { "Claude 4.6 Sonnet", EXECUTE, false, "claude-sonnet-4-6", 131072 },
        { "GPT-4o", PLAN, true, "claude-opus-4-8", 128000 },
        { "Claude 4.7 Opus", EXECUTE, true, "claude-opus-4-7", 128000 },
        { "Claude 4.6 Opus", PLAN, false, "claude-opus-4-6", 128000 },
        { "Claude 4.8 Opus", EXECUTE, false, "claude-opus-4-8", 128000 },
    };

    m_service.Route( PATH, { FAKE_WEB_SERVICE::Sse( { END_TURN } ) } );

    std::vector<ToolDefinition> tools( 2 );
    tools[0].name = "sch_add";
    tools[0].description = "Adds";
    tools[0].input_schema = { { "type", "object" } };
    tools[1].name = "search";
    tools[1].description = "Finds";
    tools[1].deferred = true;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.model );
        m_recorder.m_records.clear();
        size_t before = m_service.RequestCount();

        auto client = makeClient();
        client->m_model = c.model;
        client->m_agentMode = c.mode;
        client->m_systemPrompt = "sys";
        client->m_planPrompt = "plan more";
        client->m_conversationId = "chat-1";
        client->m_toolDurations = { { "tu1", 1500 } };

        const json messages = oneMessage( "caf\xc3\xa9" );
        ASSERT_TRUE( client->AskStreamWithToolsAsync( messages, c.withTools ? tools : std::vector<ToolDefinition>(),
                                                      &m_recorder ) );
        EXPECT_TRUE( client->m_toolDurations.empty() );
        ASSERT_TRUE( waitForEnd( *client ) );

        // The durations went out with the first request only.
        ASSERT_TRUE( client->AskStreamWithToolsAsync( messages, {}, &m_recorder ) );
        ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return m_recorder.Ends().size() == 2 && !client->m_running; } ) );

        std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
        ASSERT_EQ( requests.size(), before + 2 );
        const FAKE_WEB_SERVICE::REQUEST& request = requests[before];

        EXPECT_EQ( request.method, "POST" );
        EXPECT_EQ( request.headers.at( "content-type" ), "application/json" );
        EXPECT_EQ( request.headers.at( "authorization" ), "Bearer tok-123" );
        EXPECT_EQ( request.headers.at( "x-agent-mode" ), c.mode == PLAN ? "plan" : "execute" );

        json body = json::parse( request.body );
        json metadata = { { "agent_mode", c.mode == PLAN ? "plan" : "execute" },
                          { "conversation_id", "chat-1" },
                          { "system_prompt", c.mode == PLAN ? "sys\nplan more" : "sys" },
                          { "tool_durations", { { "tu1", 1500 } } } };
        json expected = { { "model", c.modelId },
                          { "messages", messages },
                          { "stream", true },
                          { "max_tokens", c.maxTokens },
                          { "metadata", metadata } };

        if( c.withTools )
        {
            expected["tools"] = json::array(
                    { { { "name", "sch_add" }, { "description", "Adds" }, { "input_schema", { { "type", "object" } } } },
                      { { "name", "search" },
                        { "description", "Finds" },
                        { "input_schema", json::object() },
                        { "defer_loading", true } } } );
        }

        EXPECT_EQ( body, expected );

        json second = json::parse( requests[before + 1].body );
        EXPECT_FALSE( second["metadata"].contains( "tool_durations" ) );
        EXPECT_FALSE( second.contains( "tools" ) );
    }
}


TEST_F( AgentLlmClient, EmptyConversationValuesAreLeftOut )
{
    m_service.Route( PATH, { FAKE_WEB_SERVICE::Sse( { END_TURN } ) } );
    auto client = makeClient();
    client->m_agentMode = PLAN; // an empty plan prompt adds nothing

    ASSERT_TRUE( client->AskStreamWithToolsAsync( json::array(), {}, &m_recorder ) );
    ASSERT_TRUE( waitForEnd( *client ) );

    json body = json::parse( m_service.Requests().at( 0 ).body );
    EXPECT_EQ( body["metadata"], json( { { "agent_mode", "plan" } } ) );
    EXPECT_EQ( body["messages"], json::array() );
}


TEST_F( AgentLlmClient, RetriesUnavailableThenStreams )
{
    FAKE_WEB_SERVICE::RESPONSE unavailable = FAKE_WEB_SERVICE::Json( 503, "{\"error\":\"busy\"}" );
    m_service.Route( PATH, { unavailable, unavailable, unavailable,
                             FAKE_WEB_SERVICE::Sse( { textDelta( "ok" ), END_TURN } ) } );

    auto        client = makeClient();
    AGENT_LOG_CAPTURE log;
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    ASSERT_TRUE( waitForEnd( *client ) );

    EXPECT_EQ( m_service.RequestCount(), 4u );
    EXPECT_EQ( m_sleeps, ( std::vector<int>{ 1000, 2000, 4000 } ) );
    EXPECT_EQ( LogLinesStartingWith( log, "LLM request failed" ),
               ( std::vector<std::string>{
                       "LLM request failed (attempt 1/4): HTTP 503 \xe2\x80\x94 retrying in 1000ms",
                       "LLM request failed (attempt 2/4): HTTP 503 \xe2\x80\x94 retrying in 2000ms",
                       "LLM request failed (attempt 3/4): HTTP 503 \xe2\x80\x94 retrying in 4000ms" } ) );
    EXPECT_EQ( LogLinesStartingWith( log, "LLM_REQUEST: " ),
               std::vector<std::string>{ "LLM_REQUEST: model=claude-opus-4-8, messages=1, tools=0, body_size="
                                         + std::to_string( m_service.Requests()[0].body.size() )
                                         + " bytes, url=" + m_service.BaseUrl() + PATH } );

    std::vector<STREAM_RECORDER::RECORD> ends = m_recorder.Ends();
    ASSERT_EQ( ends.size(), 1u );
    EXPECT_EQ( ends[0].type, EVT_LLM_STREAM_COMPLETE );
    EXPECT_TRUE( ends[0].end.success );
    EXPECT_EQ( ends[0].end.httpStatus, 200 );
    EXPECT_EQ( DescribeChunks( m_recorder.Chunks() ), ( std::vector<std::string>{ "0 text=ok", "9" } ) );
}


TEST_F( AgentLlmClient, FailuresEndInOneError )
{
    const std::string longBody = "{\"error\":{\"type\":\"authentication_error\",\"message\":\"" + std::string( 600, 'x' ) + "\"}}";

    struct CASE
    {
        const char*                              name;
        std::vector<FAKE_WEB_SERVICE::RESPONSE>  script;
        std::string                              baseUrl; // empty: the fake service
        bool                                     signedIn;
        size_t                                   requests;
        std::string                              error;   // exact, or a prefix ending in "…"
        long                                     status;
        size_t                                   chunks;
    };

    FAKE_WEB_SERVICE::RESPONSE cut = FAKE_WEB_SERVICE::Sse( { textDelta( "a" ), textDelta( "b" ) } );
    cut.cut = true;
    FAKE_WEB_SERVICE::RESPONSE overloaded = FAKE_WEB_SERVICE::Json( 529, "{\"error\":\"overloaded\"}" );
    const std::string closed = "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() );

    const CASE cases[] = {
        { "401 is not retried", { FAKE_WEB_SERVICE::Json( 401, longBody ) }, "", true, 1, longBody.substr( 0, 500 ), 401, 0 },
        { "529 four times", { overloaded }, "", true, 4, "{\"error\":\"overloaded\"}", 529, 0 },
        { "closed port", {}, closed, true, 0, "Curl error: Couldn't connect to server", 0, 0 },
        { "stream cut off", { cut }, "", true, 1, "Curl error: \xe2\x80\xa6", 0, 2 },
        { "signed out", { FAKE_WEB_SERVICE::Sse( { END_TURN } ) }, "", false, 0, "Not authenticated. Please sign in.", 0, 0 },
        { "token only over https", {}, "http://192.0.2.1:9", true, 0,
          "Refusing to send the sign-in token to http://192.0.2.1:9/api/llm/messages: an https address is required", 0, 0 },
        { "a name that only looks local", {}, "http://127.0.0.1.example:9", true, 0,
          "Refusing to send the sign-in token to http://127.0.0.1.example:9/api/llm/messages: an https address is required", 0, 0 },
        { "another scheme", {}, "ftp://127.0.0.1:9", true, 0,
          "Refusing to send the sign-in token to ftp://127.0.0.1:9/api/llm/messages: an https address is required", 0, 0 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        FAKE_WEB_SERVICE service;
        service.Route( PATH, c.script );
        SCOPED_SITE site( c.baseUrl.empty() ? service.BaseUrl() : c.baseUrl );

        if( !c.signedIn )
            m_auth.ClearAccessToken();

        m_recorder.m_records.clear();
        m_sleeps.clear();
        auto client = makeClient();
        ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
        ASSERT_TRUE( waitForEnd( *client ) );
        PumpConsoleEventsUntil( []() { return false; }, 50 );

        std::vector<STREAM_RECORDER::RECORD> ends = m_recorder.Ends();
        ASSERT_EQ( ends.size(), 1u );
        EXPECT_EQ( ends[0].type, EVT_LLM_STREAM_ERROR );
        EXPECT_FALSE( ends[0].end.success );
        EXPECT_EQ( ends[0].end.httpStatus, c.status );

        if( c.error.size() > 3 && c.error.compare( c.error.size() - 3, 3, "\xe2\x80\xa6" ) == 0 )
            EXPECT_EQ( ends[0].end.error.rfind( c.error.substr( 0, c.error.size() - 3 ), 0 ), 0u ) << ends[0].end.error;
        else
            EXPECT_EQ( ends[0].end.error, c.error );

        EXPECT_EQ( service.RequestCount(), c.requests );
        EXPECT_EQ( m_recorder.Chunks().size(), c.chunks );
        m_auth.SetAccessToken( "tok-123", INT64_MAX );
    }
}


TEST_F( AgentLlmClient, MalformedBlocksOnTheWireAreSkipped )
{
    m_service.Route( PATH, { FAKE_WEB_SERVICE::Sse( { "data: {not json", "data:" + textDelta( "no space" ).substr( 33 ),
                                                      "event: ping", textDelta( "ok" ), "data: [DONE]", END_TURN } ) } );
    auto client = makeClient();
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    ASSERT_TRUE( waitForEnd( *client ) );

    EXPECT_EQ( DescribeChunks( m_recorder.Chunks() ), ( std::vector<std::string>{ "0 text=ok", "9" } ) );
    ASSERT_EQ( m_recorder.Ends().size(), 1u );
    EXPECT_EQ( m_recorder.Ends()[0].type, EVT_LLM_STREAM_COMPLETE );
}


TEST_F( AgentLlmClient, ClosedPortIsRetriedFourTimes )
{
    SCOPED_SITE site( "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() ) );
    auto        client = makeClient();
    AGENT_LOG_CAPTURE log;
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    ASSERT_TRUE( waitForEnd( *client ) );

    EXPECT_EQ( m_sleeps, ( std::vector<int>{ 1000, 2000, 4000 } ) );
    EXPECT_EQ( LogLinesStartingWith( log, "LLM request failed (attempt 3/4): Couldn't connect to server" ).size(), 1u );
}


TEST_F( AgentLlmClient, TokenIsNotForwardedToAnotherHostOnRedirect )
{
    FAKE_WEB_SERVICE other;
    other.Route( PATH, { FAKE_WEB_SERVICE::Sse( { textDelta( "moved" ), END_TURN } ) } );

    FAKE_WEB_SERVICE::RESPONSE redirect = FAKE_WEB_SERVICE::Json( 307, "" );
    redirect.headers.push_back( { "Location", "http://localhost:" + std::to_string( other.Port() ) + PATH } );
    m_service.Route( PATH, { redirect } );

    auto client = makeClient();
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    ASSERT_TRUE( waitForEnd( *client ) );

    ASSERT_EQ( m_service.RequestCount(), 1u );
    EXPECT_EQ( m_service.Requests()[0].headers.at( "authorization" ), "Bearer tok-123" );
    ASSERT_EQ( other.RequestCount(), 1u );
    EXPECT_EQ( other.Requests()[0].headers.count( "authorization" ), 0u );
    EXPECT_EQ( other.Requests()[0].body, m_service.Requests()[0].body );
    EXPECT_EQ( DescribeChunks( m_recorder.Chunks() ), ( std::vector<std::string>{ "0 text=moved", "9" } ) );
}


TEST_F( AgentLlmClient, OneRequestAtATime )
{
    FAKE_WEB_SERVICE::RESPONSE slow = FAKE_WEB_SERVICE::Sse( { textDelta( "first" ), END_TURN }, 200 );
    m_service.Route( PATH, { slow } );

    auto client = makeClient();
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    EXPECT_FALSE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    EXPECT_TRUE( client->m_running );

    ASSERT_TRUE( waitForEnd( *client ) );
    std::vector<STREAM_RECORDER::RECORD> ends = m_recorder.Ends();
    ASSERT_EQ( ends.size(), 2u );
    EXPECT_EQ( ends[0].end.error, "Another LLM request is already in progress" );
    EXPECT_EQ( ends[0].end.httpStatus, 0 );
    EXPECT_EQ( ends[1].type, EVT_LLM_STREAM_COMPLETE );
    EXPECT_EQ( DescribeChunks( m_recorder.Chunks() ), ( std::vector<std::string>{ "0 text=first", "9" } ) );
    EXPECT_EQ( m_service.RequestCount(), 1u );
}


TEST_F( AgentLlmClient, CancelMidStreamPostsNothingMore )
{
    std::vector<std::string> blocks;

    for( int i = 0; i < 100; ++i )
        blocks.push_back( textDelta( std::to_string( i ) ) );

    blocks.push_back( END_TURN );
    m_service.Route( PATH, { FAKE_WEB_SERVICE::Sse( blocks, 20 ) } );

    auto client = makeClient();
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return !m_recorder.Chunks().empty(); } ) );

    client->m_cancelRequested = true;
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return !client->m_running; } ) );
    size_t chunks = m_recorder.Chunks().size();
    PumpConsoleEventsUntil( []() { return false; }, 300 );

    EXPECT_TRUE( m_recorder.Ends().empty() );
    EXPECT_LE( m_recorder.Chunks().size(), chunks + 1 ); // at most one already queued
    EXPECT_LT( m_recorder.Chunks().size(), 50u );
}


TEST_F( AgentLlmClient, AbandonedThreadPostsNothingIntoTheNextRequest )
{
    // The first request hangs in its wait between attempts, past the 3000 ms grace period.
    std::mutex              lock;
    std::condition_variable released;
    bool                    release = false;

    m_service.Route( PATH, { FAKE_WEB_SERVICE::Json( 503, "{}" ),
                             FAKE_WEB_SERVICE::Sse( { textDelta( "second" ), END_TURN }, 300 ) } );

    auto client = makeClient();
    client->SetRetrySleep(
            [&]( int )
            {
                std::unique_lock<std::mutex> guard( lock );
                released.wait( guard, [&]() { return release; } );
            } );

    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return m_service.RequestCount() == 1; } ) );
    std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );

    client->m_cancelRequested = true;
    AGENT_LOG_CAPTURE log;
    auto        start = std::chrono::steady_clock::now();
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    EXPECT_GE( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 3000 ) );
    EXPECT_EQ( client->m_generation, 1u );
    EXPECT_EQ( LogLines( log ).at( 0 ),
               "Cancelled LLM request did not finish within 3000ms \xe2\x80\x94 force-clearing" );

    // The old thread wakes while the new request streams; it must neither post nor clear the
    // new request's running flag.
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return m_service.RequestCount() == 2; } ) );
    {
        std::lock_guard<std::mutex> guard( lock );
        release = true;
    }
    released.notify_all();
    std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
    EXPECT_TRUE( client->m_running );

    ASSERT_TRUE( waitForEnd( *client ) );
    PumpConsoleEventsUntil( []() { return false; }, 200 );

    EXPECT_EQ( m_service.RequestCount(), 2u );
    EXPECT_EQ( DescribeChunks( m_recorder.Chunks() ), ( std::vector<std::string>{ "0 text=second", "9" } ) );
    ASSERT_EQ( m_recorder.Ends().size(), 1u );
    EXPECT_EQ( m_recorder.Ends()[0].type, EVT_LLM_STREAM_COMPLETE );
}


TEST_F( AgentLlmClient, InvalidUtf8EndsInOneError )
{
    m_service.Route( PATH, { FAKE_WEB_SERVICE::Sse( { END_TURN } ) } );
    auto client = makeClient();

    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage( "bad \xff\xfe text" ), {}, &m_recorder ) );
    ASSERT_TRUE( waitForEnd( *client ) );
    PumpConsoleEventsUntil( []() { return false; }, 50 );

    ASSERT_EQ( m_recorder.Ends().size(), 1u );
    EXPECT_EQ( m_recorder.Ends()[0].type, EVT_LLM_STREAM_ERROR );
    EXPECT_EQ( m_recorder.Ends()[0].end.error.rfind( "Failed to encode the LLM request: ", 0 ), 0u );
    EXPECT_EQ( m_service.RequestCount(), 0u );
}


TEST_F( AgentLlmClient, ClientDestroyedWhileStreaming )
{
    std::vector<std::string> blocks;

    for( int i = 0; i < 50; ++i )
        blocks.push_back( textDelta( "x" ) );

    m_service.Route( PATH, { FAKE_WEB_SERVICE::Sse( blocks, 20 ) } );

    auto client = makeClient();
    ASSERT_TRUE( client->AskStreamWithToolsAsync( oneMessage(), {}, &m_recorder ) );
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return !m_recorder.Chunks().empty(); } ) );

    // Whatever was queued before the client went is delivered; nothing is posted after.
    client.reset();
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    size_t chunks = m_recorder.Chunks().size();
    PumpConsoleEventsUntil( []() { return false; }, 1500 );

    EXPECT_EQ( m_recorder.Chunks().size(), chunks );
    EXPECT_TRUE( m_recorder.Ends().empty() );
}
