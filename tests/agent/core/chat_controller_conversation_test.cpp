/*
 * Runs chat turns of CHAT_CONTROLLER through a real AGENT_LLM_CLIENT against a fake web service
 * that answers with server-sent events. A test routes the answers, sends a message and pumps the
 * event loop, since the stream and the tool do their work on other threads. It then compares the
 * stored history, the recorded events and the request bodies that the service received. PROBE_TOOL
 * is the tool the model calls, registered in the process-wide registry for the length of each
 * test.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <agent_llm_client.h>
#include <core/chat_controller.h>
#include <nuv/agent_auth.h>
#include <tools/tool_handler.h>
#include <tools/tool_registry.h>

#include "content_block.h"
#include "../agent_log.h"
#include "../scoped_site.h"
#include "chat_event_recorder.h"
#include "event_pump.h"
#include "fake_web_service.h"

using nlohmann::json;

namespace
{
// A first request and its continuation use the same path, so a test with two requests lists its
// answers in the order they are needed.
const char* const MESSAGES = "/api/llm/messages";

// Makes one event whose name repeats the type in its data, so aData needs a string "type". dump()
// without an indent keeps the JSON on one line, as a single data field requires.
std::string sse( const json& aData )
{
    return "event: " + aData["type"].get<std::string>() + "\ndata: " + aData.dump();
}

// One piece of streamed text. Pieces of the same answer are joined: "VCC " and "is fine." end up
// as one text block.
std::string textDelta( const std::string& aText )
{
    return sse( { { "type", "content_block_delta" }, { "delta", { { "type", "text_delta" }, { "text", aText } } } } );
}

// The reason decides how the controller goes on: "tool_use" runs the tool, "max_tokens" leads to
// another request, and "end_turn" ends the turn.
std::string stop( const std::string& aReason )
{
    return sse( { { "type", "message_delta" }, { "delta", { { "stop_reason", aReason } } } } );
}

// Three events that must stay in this order: the start gives the id and name, the delta brings the
// input, the stop closes the block. aInput is JSON text sent as a string, which the client has to
// parse once it is complete.
std::vector<std::string> toolCall( const std::string& aId, const std::string& aName, const std::string& aInput )
{
    return { sse( { { "type", "content_block_start" },
                    { "content_block", { { "type", "tool_use" }, { "id", aId }, { "name", aName } } } } ),
             sse( { { "type", "content_block_delta" },
                    { "delta", { { "type", "input_json_delta" }, { "partial_json", aInput } } } } ),
             sse( { { "type", "content_block_stop" } } ) };
}

// The content may be a plain string or an array of blocks. The braces give a JSON object because
// each inner list is a pair that begins with a string.
json message( const std::string& aRole, json aContent )
{
    return { { "role", aRole }, { "content", std::move( aContent ) } };
}

/// "probe_board" answers on the controller's tool thread with what it was asked.
class PROBE_TOOL : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "probe_board" }; }
    // While held, it polls up to 2000 times at 5 ms, so after about 10 seconds it answers anyway
    // and a failed test cannot block the tool thread for good.
    std::string Execute( const std::string&, const json& aInput ) override
    {
        // A test may hold the answer back to look at the turn while the tool runs.
        for( int i = 0; !m_release && i < 2000; ++i )
            std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );

        return "probed " + aInput.value( "net", std::string() );
    }
    // Ends up in the recorded tool start, where the first test expects "Probing VCC".
    std::string GetDescription( const std::string&, const json& aInput ) const override
    {
        return "Probing " + aInput.value( "net", std::string() );
    }

    // Atomic because the test's thread sets it while the tool's thread polls it. It starts as
    // true, so the tool answers at once unless a test holds it.
    std::atomic<bool> m_release{ true };
};

/// A controller wired as the agent window wires it, its client pointed at the fake service.
class ChatConversation : public ::testing::Test
{
protected:
    ChatConversation() :
            m_site( m_service.BaseUrl() ),
            m_client( nullptr ),
            m_controller( &m_recorder )
    {
        TOOL_REGISTRY::Instance().RegisterHandler( m_probe );
        // The latest possible expiry keeps the token from counting as expired during a test.
        m_auth.SetAccessToken( "tok", INT64_MAX );
        m_client.m_auth = &m_auth;
        m_controller.m_llmClient = &m_client;
        m_controller.m_sendRequest = []( int, const std::string& ) { return std::string( "Error: no window" ); };
        // Both callbacks read the members when they are called, so a test can change the context
        // or the schematic between two messages.
        m_controller.m_getProjectContext = [this]() { return m_context; };
        m_controller.m_schematicSnapshotCallback = [this]() { return m_schematic; };
        m_recorder.Forward( m_controller );
    }

    // Ends a turn that a failed test may have left open, then waits for the request to finish
    // before the members it uses are destroyed. The probe is removed last, when no turn can call
    // it.
    ~ChatConversation() override
    {
        m_controller.Cancel();
        PumpConsoleEventsUntil( [this]() { return !m_client.m_running; } );
        PumpConsoleEventsUntil( []() { return false; }, 30 ); // queued payloads are freed by their handler
        TOOL_REGISTRY::Instance().RemoveHandler( m_probe.get() );
    }

    /// Waits until the turn is over and its request finished.
    void finish()
    {
        // Both conditions are needed: while a tool runs there is no request but the turn is still
        // open, and an idle controller may have a client that is still winding up.
        ASSERT_TRUE( PumpConsoleEventsUntil( [this]() { return m_controller.IsIdle() && !m_client.m_running; } ) );
        // The condition is never true, so this pumps for the full time and delivers events still
        // in the queue.
        PumpConsoleEventsUntil( []() { return false; }, 30 );
    }

    // Gives just the conversation part of a request body. at() throws if that request was never
    // made, which fails the test.
    json request( size_t aIndex ) const { return json::parse( m_service.Requests().at( aIndex ).body )["messages"]; }

    // The order of these members matters: m_site needs the URL of a running service, and
    // destruction in reverse takes the controller away before the recorder, client and service it
    // works with.
    FAKE_WEB_SERVICE            m_service;
    SCOPED_SITE                 m_site;
    AGENT_AUTH                  m_auth;
    AGENT_LLM_CLIENT            m_client;
    CHAT_EVENT_RECORDER         m_recorder;
    CHAT_CONTROLLER             m_controller;
    std::shared_ptr<PROBE_TOOL> m_probe = std::make_shared<PROBE_TOOL>();
    std::string                 m_context;
    std::string                 m_schematic;
};
} // namespace


TEST_F( ChatConversation, MessageToolAndContinuationToTheEndOfTheTurn )
{
    std::vector<std::string> first = { textDelta( "Let me probe." ) };

    for( const std::string& block : toolCall( "t1", "probe_board", "{\"net\":\"VCC\"}" ) )
        first.push_back( block );

    first.push_back( stop( "tool_use" ) );
    // The first answer asks for the tool; the second is for the request that carries the tool's
    // result.
    m_service.Route( MESSAGES, { FAKE_WEB_SERVICE::Sse( first ),
                                 FAKE_WEB_SERVICE::Sse( { textDelta( "VCC " ), textDelta( "is fine." ),
                                                          stop( "end_turn" ) } ) } );
    m_context = "{\"project\":\"amp\"}";
    // Set before the message is sent, so the tool cannot finish before the test has looked at the
    // history.
    m_probe->m_release = false;

    m_controller.SendMessage( "Check VCC" );

    // The context is put in front of the typed text in the stored message, while the title is made
    // from the typed text alone.
    const json user = message( "user", "<project_context>\n{\"project\":\"amp\"}\n</project_context>\n\nCheck VCC" );
    // No event has been pumped yet, so the message is stored and the state changed within
    // SendMessage() itself.
    EXPECT_EQ( m_controller.m_history, json::array( { user } ) );
    EXPECT_EQ( m_controller.m_titleMessage, "Check VCC" );
    EXPECT_EQ( m_controller.GetState(), AGENT_STATE::WAITING_FOR_LLM );

    // The tool starts only once the first stream has ended; the assistant message is stored then.
    const json toolTurn = message( "assistant", json::array( { text( "Let me probe." ),
                                                               { { "type", "tool_use" },
                                                                 { "id", "t1" },
                                                                 { "name", "probe_board" },
                                                                 { "input", { { "net", "VCC" } } } } } ) );
    ASSERT_TRUE( PumpConsoleEventsUntil( [this]() { return !m_recorder.m_toolStarts.empty(); } ) );
    // The tool is still held, so its call is in the history without a result.
    EXPECT_EQ( m_controller.m_history, json::array( { user, toolTurn } ) );
    EXPECT_EQ( m_recorder.m_toolStarts[0].description, "Probing VCC" );

    m_probe->m_release = true;
    finish();

    // Tool results go back in a user message, tied to the call by the id "t1".
    const json results = message( "user", json::array( { { { "type", "tool_result" },
                                                            { "tool_use_id", "t1" },
                                                            { "content", "probed VCC" } } } ) );
    const json answer = message( "assistant", json::array( { text( "VCC is fine." ) } ) );
    EXPECT_EQ( m_controller.m_history, json::array( { user, toolTurn, results, answer } ) );

    // The end of each stream is queued by the request thread, so it may come before events that
    // its last chunks caused; it is checked apart.
    std::vector<std::string> lines;
    std::copy_if( m_recorder.m_lines.begin(), m_recorder.m_lines.end(), std::back_inserter( lines ),
                  []( const std::string& aLine ) { return aLine != "stream-end"; } );
    // One stream end for each of the two requests.
    EXPECT_EQ( m_recorder.m_lines.size() - lines.size(), 2u );
    // In a text line the whole text so far stands before the bar and the new piece after it. The
    // text starts afresh with the second request: "VCC " comes without "Let me probe.".
    EXPECT_EQ( lines,
               ( std::vector<std::string>{ "state IDLE>WAITING_FOR_LLM", "text Let me probe.|Let me probe.",
                                           "generating probe_board t1", "state WAITING_FOR_LLM>TOOL_USE_DETECTED",
                                           "state TOOL_USE_DETECTED>EXECUTING_TOOL",
                                           "tool-start probe_board", "async probe_board", "tool-complete probe_board",
                                           "state EXECUTING_TOOL>PROCESSING_TOOL_RESULT",
                                           "state PROCESSING_TOOL_RESULT>WAITING_FOR_LLM", "text VCC |VCC ",
                                           "text VCC is fine.|is fine.", "state WAITING_FOR_LLM>IDLE",
                                           "turn-complete 00" } ) );

    // What the service received: the message, then the conversation with the tool's result.
    ASSERT_EQ( m_service.RequestCount(), 2u );
    EXPECT_EQ( request( 0 ), json::array( { user } ) );
    EXPECT_EQ( request( 1 ), json::array( { user, toolTurn, results } ) );
    EXPECT_TRUE( m_controller.m_responseText.empty() );

    // A stop now records nothing more.
    m_controller.Cancel();
    // Still the four entries from above: the response text was cleared at the end of the turn, so
    // there is no partial answer to store.
    EXPECT_EQ( m_controller.m_history.size(), 4u );
}


TEST_F( ChatConversation, OutputLimitContinuesWithANewRequest )
{
    m_service.Route( MESSAGES, { FAKE_WEB_SERVICE::Sse( { textDelta( "First half" ), stop( "max_tokens" ) } ),
                                 FAKE_WEB_SERVICE::Sse( { textDelta( " second half" ), stop( "end_turn" ) } ) } );

    m_controller.SendMessage( "Write a lot" );
    // Waiting for the second request first keeps finish() from taking a pause between the two for
    // the end.
    ASSERT_TRUE( PumpConsoleEventsUntil( [this]() { return m_service.RequestCount() == 2; } ) );
    finish();

    const json user = message( "user", "Write a lot" );
    const json part = message( "assistant", json::array( { text( "First half" ) } ) );
    // The controller adds this message itself. The two halves stay separate assistant messages
    // with the request to continue between them.
    const json more = message( "user", "Please continue." );
    EXPECT_EQ( request( 1 ), json::array( { user, part, more } ) );
    EXPECT_EQ( m_controller.m_history,
               json::array( { user, part, more, message( "assistant", json::array( { text( " second half" ) } ) ) } ) );

    std::vector<std::string> turnEnds;

    for( const std::string& line : m_recorder.m_lines )
    {
        // rfind() with position 0 can match only at the start, so this tests for a prefix.
        if( line.rfind( "turn-complete", 0 ) == 0 )
            turnEnds.push_back( line );
    }

    // The second digit is 1 for the answer cut off at the limit, after which a new request
    // follows, and 0 at the real end.
    EXPECT_EQ( turnEnds, ( std::vector<std::string>{ "turn-complete 01", "turn-complete 00" } ) );
}


TEST_F( ChatConversation, SentMessages )
{
    struct ATTACHMENT_CASE
    {
        const char*                                      name;
        bool                                             later;    ///< a conversation already holds a user entry
        std::string                                      context;
        std::string                                      typed;
        // Each pair is the base64 data and then its media type, the reverse of the order in which
        // block() takes them.
        std::vector<std::pair<std::string, std::string>> attachments;
        json                                             content;
        std::string                                      title;    ///< empty: no title asked for
    };

    auto block = []( const std::string& aType, const std::string& aMedia, const std::string& aData )
    {
        return json( { { "type", aType },
                       { "source", { { "type", "base64" }, { "media_type", aMedia }, { "data", aData } } } } );
    };

    // Without attachments the content is a plain string. With them it is an array: the files in
    // their given order, then one text block, left out if there is neither text nor context. The
    // type match is case-sensitive, so "image/JPEG" becomes a document. The title uses the
    // placeholder when nothing was typed, even if there is context. A later message does not
    // repeat the context.
    const std::vector<ATTACHMENT_CASE> cases = {
        { "first message with context", false, "CTX", "Hello", {},
          "<project_context>\nCTX\n</project_context>\n\nHello", "Hello" },
        { "first message, empty context", false, "", "Hello", {}, "Hello", "Hello" },
        { "only a PDF, no text, no context", false, "", "", { { "JVBERg==", "application/pdf" } },
          json::array( { block( "document", "application/pdf", "JVBERg==" ) } ), "(File attachment)" },
        { "an image and context: the text block comes after", false, "CTX", "", { { "iVBO", "image/png" } },
          json::array( { block( "image", "image/png", "iVBO" ), text( "<project_context>\nCTX\n</project_context>\n\n" ) } ),
          "(File attachment)" },
        { "image types by exact name; others are documents", false, "", "Look",
          { { "d1", "image/webp" }, { "d2", "image/bmp" }, { "d3", "image/JPEG" }, { "d4", "image/gif" } },
          json::array( { block( "image", "image/webp", "d1" ), block( "document", "image/bmp", "d2" ),
                         block( "document", "image/JPEG", "d3" ), block( "image", "image/gif", "d4" ), text( "Look" ) } ),
          "Look" },
        { "a later message without changes is the typed text", true, "CTX", "Next", {}, "Next", "" },
        { "a later empty message stays a plain string", true, "", "", {}, "", "" },
    };

    // The answer has no text, so no assistant message is stored and the sent message is still the
    // last entry when the loop checks it.
    m_service.Route( MESSAGES, { FAKE_WEB_SERVICE::Sse( { stop( "end_turn" ) } ) } );

    for( const ATTACHMENT_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Clears the history and title of the case before. The entries for a later message are put
        // in afterwards, or this call would drop them.
        m_controller.NewChat();
        m_context = c.context;

        if( c.later )
            m_controller.m_history = json::array( { message( "user", "q" ), message( "assistant", "a" ) } );

        if( c.attachments.empty() )
            m_controller.SendMessage( c.typed );
        else
            m_controller.SendMessageWithAttachments( c.typed, c.attachments );

        EXPECT_EQ( m_controller.m_titleMessage, c.title );
        finish();
        EXPECT_EQ( m_controller.m_history.back(), message( "user", c.content ) );
    }
}


TEST_F( ChatConversation, LaterMessageCarriesTheUserEdits )
{
    m_service.Route( MESSAGES, { FAKE_WEB_SERVICE::Sse( { textDelta( "ok" ), stop( "end_turn" ) } ) } );
    m_schematic = R"({"symbols":{"u1":{"ref":"R1","val":"10k","lib":"Device:R","x":1.0,"y":2.0,"ang":0}},)"
                  R"("labels":{},"wire_count":3})";

    m_controller.SendMessage( "First" );
    finish();
    // Sets the state against which the next message is compared.
    m_controller.TakeSchematicSnapshot(); // as the window does at the end of every turn

    // Compared with the snapshot, x goes from 1.0 to 12.5 and the wire count from 3 to 4, which
    // gives one line for the move and one for the added wire.
    m_schematic = R"({"symbols":{"u1":{"ref":"R1","val":"10k","lib":"Device:R","x":12.5,"y":2.0,"ang":0}},)"
                  R"("labels":{},"wire_count":4})";
    m_controller.SendMessage( "Second" );
    finish();

    // Index 2 is the second user message, after "First" and its answer "ok".
    EXPECT_EQ( m_controller.m_history[2],
               message( "user", "<schematic_changes_by_user>\nThe user made the following changes to the schematic "
                                "since your last response:\n- R1: moved to (12.50, 2.00)\n- 1 wire(s) added\n"
                                "</schematic_changes_by_user>\n\nSecond" ) );
    // The model receives the same text that is stored, edits included.
    EXPECT_EQ( request( 1 ).back(), m_controller.m_history[2] );
}


TEST_F( ChatConversation, MessageWhileBusyChangesNothing )
{
    m_controller.m_history = json::array( { message( "user", "q" ) } );

    for( AGENT_STATE::STATE state : { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::EXECUTING_TOOL } )
    {
        // Sets the state directly, without a turn behind it. The recorder must therefore stay
        // empty, and any line in it would come from the calls below.
        m_controller.m_state.SetState( state );
        m_controller.m_responseText = "streaming";

        AGENT_LOG_CAPTURE log;
        m_controller.SendMessage( "too early" );
        m_controller.SendMessageWithAttachments( "too early", { { "AAAA", "image/png" } } );
        // Gives a wrongly started request or queued event time to show up before the checks that
        // nothing happened.
        PumpConsoleEventsUntil( []() { return false; }, 30 );

        EXPECT_EQ( m_controller.m_history, json::array( { message( "user", "q" ) } ) );
        // The text of the running answer survives, so the refusal comes before anything is reset.
        EXPECT_EQ( m_controller.m_responseText, "streaming" );
        EXPECT_EQ( m_controller.GetState(), state );
        EXPECT_TRUE( m_recorder.m_lines.empty() );
        EXPECT_EQ( m_service.RequestCount(), 0u );
        // Both ways of sending run into the same check, hence two equal lines.
        EXPECT_EQ( LogLinesStartingWith( log, "CHAT_CONTROLLER::DoSendMessage" ),
                   ( std::vector<std::string>( 2, "CHAT_CONTROLLER::DoSendMessage called while busy" ) ) );
    }

    // Back to idle, so that the fixture's Cancel() does not act on a turn that was never started.
    m_controller.m_state.SetState( AGENT_STATE::IDLE );
}
