/*
 * Drives the controller's handling of LLM errors and its title requests, with a local fake service
 * answering the HTTP calls. The error tests are synchronous: they set up a state and a history,
 * call HandleLLMError, dispatch the pending events once and compare history, saved chat, events
 * and log. Title requests are answered from a thread, so those tests pump the event loop until a
 * condition holds, or for a fixed time when nothing should arrive. Receiver, session and service
 * must stay alive while a controller uses them, and the last test checks what happens when
 * controller and receiver go first.
 */
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <core/chat_controller.h>
#include <core/chat_history_store.h>
#include <nuv/agent_auth.h>

#include "../agent_log.h"
#include "../scoped_site.h"
#include "chat_event_recorder.h"
#include "event_pump.h"
#include "fake_web_service.h"
#include "test_env.h"

using nlohmann::json;

namespace
{
const char* const TITLE_PATH = "/api/llm/title";
} // namespace


TEST( ChatControllerError, EndsTheTurnFromEveryState )
{
    using S = AGENT_STATE::STATE;

    const std::string userText = R"({"role":"user","content":"q"})";
    const std::string userBlocks = R"({"role":"user","content":[{"type":"text","text":"q"}]})";
    const std::string userResults =
            R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":"r"}]})";
    const std::string assistant = R"({"role":"assistant","content":"a"})";

    struct CASE
    {
        std::vector<S> path;
        std::string    history;       ///< messages after a first assistant message
        const char*    responseText;
        const char*    thinkingText;
        // True when the last user message is dropped and the shortened history is written to disk.
        bool           removed;
        // True when the last user message carries tool results. It must stay, because the tool
        // call it answers would otherwise have no result.
        bool           keptAsRequired;
    };

    // The message is dropped only if it is a user message without tool results and nothing of the
    // answer has arrived. Partial text ("partial") or thinking ("hmm") keeps it, and a history
    // already ending with the assistant is left alone. The later rows show that the state at the
    // time of the error makes no difference to this.
    const std::vector<CASE> cases = {
        { { AGENT_STATE::WAITING_FOR_LLM }, userText, "", "", true, false },
        { { AGENT_STATE::WAITING_FOR_LLM }, userBlocks, "", "", true, false },
        { { AGENT_STATE::WAITING_FOR_LLM }, userText, "partial", "", false, false },
        { { AGENT_STATE::WAITING_FOR_LLM }, userText, "", "hmm", false, false },
        { { AGENT_STATE::WAITING_FOR_LLM }, userResults, "", "", false, true },
        { { AGENT_STATE::WAITING_FOR_LLM }, assistant, "", "", false, false },
        { {}, userText, "", "", true, false },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED }, userText, "", "", true, false },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED, AGENT_STATE::EXECUTING_TOOL }, userResults,
          "", "", false, true },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED, AGENT_STATE::EXECUTING_TOOL,
            AGENT_STATE::PROCESSING_TOOL_RESULT },
          userText, "", "", true, false },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::ERROR }, userText, "", "", true, false },
    };

    wxString dir = CHAT_HISTORY_STORE::GetChatsDirectory();

    for( const CASE& c : cases )
    {
        // Each case starts without saved chats, so a file found at the end was written by this
        // case.
        RemoveTree( dir );
        CHAT_HISTORY_STORE  store;
        CHAT_EVENT_RECORDER recorder;
        CHAT_CONTROLLER     controller( &recorder );
        store.SetChatId( "error-test" );
        controller.m_historyStore = &store;
        controller.m_chatId = "error-test";

        AGENT_LOG_CAPTURE log;

        for( S state : c.path )
            ASSERT_TRUE( controller.m_state.TransitionTo( state ) );

        // Read before the error is handled, since afterwards the state is IDLE in every case.
        S old = controller.GetState();
        SCOPED_TRACE( std::string( AGENT_STATE::StateName( old ) ) + " " + c.history + " text=" + c.responseText );

        // The leading assistant message shows that only the last entry goes: a removal takes the
        // history from two messages to one, not to none.
        controller.m_history = json::parse( "[" + assistant + "," + c.history + "]" );
        controller.m_responseText = c.responseText;
        controller.m_thinkingText = c.thinkingText;
        json before = controller.m_history;

        controller.HandleLLMError( "Overloaded", 529, "overloaded_error" );
        wxAppConsole::GetInstance()->ProcessPendingEvents();

        json expected = before;

        if( c.removed )
            expected.erase( expected.size() - 1 );

        EXPECT_EQ( controller.m_history, expected );
        // The chat is saved only when the history changed, so a case that keeps its message leaves
        // no file.
        EXPECT_EQ( wxFileExists( store.GetChatFilePath() ), c.removed );

        if( c.removed )
        {
            // A new store has nothing in memory, so this compares what really reached the disk.
            EXPECT_EQ( CHAT_HISTORY_STORE().LoadChat( "error-test" ), expected );
        }

        EXPECT_EQ( controller.GetState(), AGENT_STATE::IDLE );
        EXPECT_EQ( controller.m_state.m_lastError, "Overloaded" );
        // The error event comes before the state event. The state event is sent even when the
        // controller was idle already, as "state IDLE>IDLE" for the empty path.
        EXPECT_EQ( recorder.m_lines, ( std::vector<std::string>{
                                             "error Overloaded",
                                             std::string( "state " ) + AGENT_STATE::StateName( old ) + ">IDLE" } ) );
        ASSERT_EQ( recorder.m_errors.size(), 1u );
        EXPECT_EQ( recorder.m_errors[0].httpStatus, 529 );
        EXPECT_EQ( recorder.m_errors[0].errorType, "overloaded_error" );
        EXPECT_TRUE( recorder.m_errors[0].canRetry );

        std::vector<std::string> expectedLog = {
            "CHAT_CONTROLLER::HandleLLMError: http=529 type=overloaded_error msg=Overloaded"
        };

        if( c.removed )
            expectedLog.push_back( "CHAT_CONTROLLER::HandleLLMError - removing orphaned user message" );

        if( c.keptAsRequired )
            expectedLog.push_back(
                    "CHAT_CONTROLLER::HandleLLMError - keeping tool_result user message (structurally required)" );

        // The direct move to IDLE writes no state-machine line.
        std::vector<std::string> lines = LogLines( log );
        // Each step of the path logged one line before the error was handled, and those lines are
        // dropped here. The path to EXECUTING_TOOL has three steps, so three lines go and the rest
        // come from HandleLLMError.
        lines.erase( lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>( c.path.size() ) );
        EXPECT_EQ( lines, expectedLog );
    }

    RemoveTree( dir );
}


TEST( ChatControllerError, ContextLimitAndMemoryOnlyRemoval )
{
    // The match is case-sensitive: "context window" in lower case counts as a context limit, while
    // "Context window exceeded" does not.
    const std::pair<const char*, bool> cases[] = {
        { "prompt is too long: 210000 tokens > 200000 maximum", true },
        { "input exceeds the context window", true },
        { "Context window exceeded", false },
        { "Overloaded", false },
    };

    for( const auto& [message, limit] : cases )
    {
        SCOPED_TRACE( message );
        CHAT_EVENT_RECORDER recorder;
        CHAT_CONTROLLER     controller( &recorder );
        controller.m_history = json::parse( R"([{"role":"user","content":"q"}])" );

        AGENT_LOG_CAPTURE quiet;
        controller.HandleLLMError( message, 400, "" );
        wxAppConsole::GetInstance()->ProcessPendingEvents();

        // Without a store the message goes in memory only.
        EXPECT_EQ( controller.m_history, json::array() );
        ASSERT_EQ( recorder.m_errors.size(), 1u );
        EXPECT_EQ( recorder.m_errors[0].isContextLimit, limit );
    }
}


namespace
{
/// A controller signed in, its site pointed at a fake service, and a receiver.
class ChatTitle : public ::testing::Test
{
protected:
    ChatTitle() :
            m_site( m_service.BaseUrl() )
    {
        m_auth.SetAccessToken( "tok-9", INT64_MAX );
        makeController();
    }

    // Replaces the controller with a new one using the same receiver and session. A test that
    // changes the site calls this again, so that each request comes from a controller built while
    // that site was in force.
    void makeController()
    {
        m_controller = std::make_unique<CHAT_CONTROLLER>( &m_recorder );
        m_controller->m_auth = &m_auth;
        m_controller->m_chatId = "chat-1";
        m_log.Clear(); // what the controller's construction logged
    }

    /// Runs the loop until the request was served and the thread had time to answer.
    void settle( size_t aRequests = 1 )
    {
        // aRequests is the total since the service started, not the number of new requests. A
        // failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return m_service.RequestCount() >= aRequests; } ) );
        // The condition is never true, so the loop runs for the full 300 ms and an unwanted event
        // would still be delivered and recorded.
        PumpConsoleEventsUntil( []() { return false; }, 300 );
    }

    // The order of these members matters. The service is built before the site that takes its
    // address, and the controller comes after the session and the receiver it points to, so it is
    // destroyed before them.
    FAKE_WEB_SERVICE                 m_service;
    SCOPED_SITE                      m_site;
    AGENT_AUTH                       m_auth;
    CHAT_EVENT_RECORDER              m_recorder;
    std::unique_ptr<CHAT_CONTROLLER> m_controller;
    AGENT_LOG_CAPTURE                m_log;
};
} // namespace


TEST_F( ChatTitle, TypedOutOneBytePerDelta )
{
    const std::string title = "Tit\xc3\xa9le"; // six characters, seven bytes
    m_service.Route( TITLE_PATH, { FAKE_WEB_SERVICE::Json( 200, json( { { "title", title } } ).dump() ) } );

    m_controller->RequestTitle( "Draw me a filter" );
    // Seven deltas, one for each byte, and the final title make eight lines.
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return m_recorder.m_lines.size() == 8; } ) );

    std::vector<std::string> expected;

    // Each delta carries the whole title so far, not just the new byte. The fourth one is "Tit"
    // plus the first byte of the two-byte character, so a receiver must cope with text that is not
    // yet valid UTF-8.
    for( size_t i = 1; i <= title.size(); ++i )
        expected.push_back( "title-delta " + title.substr( 0, i ) );

    expected.push_back( "title " + title );
    EXPECT_EQ( m_recorder.m_lines, expected );

    std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
    ASSERT_EQ( requests.size(), 1u );
    EXPECT_EQ( requests[0].method, "POST" );
    EXPECT_EQ( requests[0].headers["authorization"], "Bearer tok-9" );
    EXPECT_EQ( requests[0].headers["content-type"], "application/json" );
    // The body is compared as text, which works because nlohmann::json writes object keys in
    // sorted order.
    EXPECT_EQ( requests[0].body, R"({"conversation_id":"chat-1","message":"Draw me a filter"})" );

    EXPECT_EQ( LogLinesStartingWith( m_log, "CHAT_CONTROLLER" ),
               ( std::vector<std::string>{ "CHAT_CONTROLLER::GenerateTitle called",
                                           "CHAT_CONTROLLER::GenerateTitle - generating title for: Draw me a filter" } ) );
}


TEST_F( ChatTitle, NoEventForAnAnswerWithoutTitle )
{
    // Only status 200 with a non-empty string under "title" counts. The 201 answer has a good
    // title and is still ignored, and the last one is valid JSON but an array instead of an
    // object.
    const std::vector<FAKE_WEB_SERVICE::RESPONSE> answers = {
        FAKE_WEB_SERVICE::Json( 500, R"({"title":"Server error"})" ),
        FAKE_WEB_SERVICE::Json( 201, R"({"title":"Created"})" ),
        FAKE_WEB_SERVICE::Json( 200, "not json" ),
        FAKE_WEB_SERVICE::Json( 200, R"({"title":42})" ),
        FAKE_WEB_SERVICE::Json( 200, R"({"title":""})" ),
        FAKE_WEB_SERVICE::Json( 200, R"({"name":"x"})" ),
        FAKE_WEB_SERVICE::Json( 200, R"(["title"])" ),
    };

    m_service.Route( TITLE_PATH, answers );
    m_controller->m_chatId.clear();

    for( size_t i = 0; i < answers.size(); ++i )
    {
        m_controller->RequestTitle( "hello" );
        // The answers are served one per request, so waiting for request i + 1 keeps each request
        // paired with its answer.
        settle( i + 1 );
    }

    EXPECT_TRUE( m_recorder.m_lines.empty() );

    // Without a chat id the body carries the message alone.
    EXPECT_EQ( m_service.Requests()[0].body, R"({"message":"hello"})" );
}


TEST_F( ChatTitle, NothingSentWithoutTextSessionOrToken )
{
    m_service.Route( TITLE_PATH, { FAKE_WEB_SERVICE::Json( 200, R"({"title":"T"})" ) } );

    m_controller->RequestTitle( "" );
    // Empty text returns before the first log line. Without a session, as checked next, the call
    // is logged but goes no further.
    EXPECT_TRUE( LogLines( m_log ).empty() );

    m_controller->m_auth = nullptr;
    m_controller->RequestTitle( "hello" );
    EXPECT_EQ( LogLines( m_log ), std::vector<std::string>{ "CHAT_CONTROLLER::GenerateTitle called" } );

    m_controller->m_auth = &m_auth;
    m_auth.ClearAccessToken();
    m_controller->RequestTitle( "hello" );
    // That nothing was sent can only be seen by giving a thread time to send it.
    PumpConsoleEventsUntil( []() { return false; }, 300 );

    EXPECT_EQ( m_service.RequestCount(), 0u );
    EXPECT_TRUE( m_recorder.m_lines.empty() );
}


TEST_F( ChatTitle, TokenStaysWithTheService )
{
    // Plain http to another machine: no request at all.
    {
        // The .invalid domain is reserved and never resolves. When the block ends, the address of
        // the fake service is in force again for the redirect below.
        SCOPED_SITE remote( "http://example.invalid" );
        makeController();
        m_controller->RequestTitle( "hello" );
        PumpConsoleEventsUntil( []() { return false; }, 300 );
    }

    // A redirect elsewhere is not followed.
    FAKE_WEB_SERVICE other;
    // This service would hand out a usable title, so following the redirect would show both in its
    // request count and as a title event.
    other.Route( TITLE_PATH, { FAKE_WEB_SERVICE::Json( 200, R"({"title":"Stolen"})" ) } );
    FAKE_WEB_SERVICE::RESPONSE redirect = FAKE_WEB_SERVICE::Json( 302, "{}" );
    redirect.headers.push_back( { "Location", "http://localhost:" + std::to_string( other.Port() ) + TITLE_PATH } );
    m_service.Route( TITLE_PATH, { redirect } );

    makeController();
    m_controller->RequestTitle( "hello" );
    settle();

    EXPECT_EQ( other.RequestCount(), 0u );
    EXPECT_TRUE( m_recorder.m_lines.empty() );
}


TEST( ChatTitleLifetime, ThreadOutlivingControllerAndReceiverTouchesNeither )
{
    // Service, site and session are declared outside the inner block, so they outlive the threads
    // that may still use them.
    FAKE_WEB_SERVICE service;
    SCOPED_SITE      site( service.BaseUrl() );
    AGENT_AUTH       auth;
    auth.SetAccessToken( "tok", INT64_MAX );
    AGENT_LOG_CAPTURE quiet;

    // One title still being typed out, one whose answer comes late.
    FAKE_WEB_SERVICE::RESPONSE slow = FAKE_WEB_SERVICE::Json( 200, R"({"title":"Slow title"})" );
    // The delay keeps the second answer back until controller and receiver are gone.
    slow.parts[0].delayMs = 300;
    service.Route( TITLE_PATH, { FAKE_WEB_SERVICE::Json( 200, R"({"title":"A rather long title"})" ), slow } );

    {
        auto recorder = std::make_unique<CHAT_EVENT_RECORDER>();
        auto controller = std::make_unique<CHAT_CONTROLLER>( recorder.get() );
        controller->m_auth = &auth;
        controller->RequestTitle( "first" );
        // The first recorded line means that typing has begun. The controller is then destroyed
        // with most of the title still to come.
        ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return !recorder->m_lines.empty(); } ) );
        controller->RequestTitle( "second" );
        ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return service.RequestCount() == 2; } ) );

        // The controller goes first because it holds a pointer to the recorder.
        controller.reset();
        recorder.reset();
    }

    // Both threads end meanwhile; an event for the freed receiver would be dispatched here.
    std::this_thread::sleep_for( std::chrono::milliseconds( 800 ) );
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    // There is no value to compare: the test passes if the threads and the dispatch above run
    // without touching freed memory.
    SUCCEED();
}
