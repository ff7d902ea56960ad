/*
 * Checks what CHAT_CONTROLLER does between the decision to ask the model and the request that
 * leaves. ManageImageContext is tested alone with a table; the other tests call StartLLMRequest or
 * ContinueChat and look at the recorded events, the client's metadata and the request body. The
 * fixture wires a controller to a real client, store and cloud sync, with a fake web service at
 * the far end. Events are queued, so a test has to process pending events before it reads the
 * recorder. Sending works on a reduced form of the conversation, while the stored history keeps
 * its images and error entries.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <agent_llm_client.h>
#include <cloud/agent_cloud_sync.h>
#include <core/chat_controller.h>
#include <core/chat_history_store.h>
#include <nuv/agent_auth.h>
#include <tools/tool_registry.h>

#include "../agent_log.h"
#include "../cloud_test_auth.h"
#include "../scoped_site.h"
#include "chat_event_recorder.h"
#include "event_pump.h"
#include "fake_web_service.h"
#include "test_env.h"

#include "content_block.h"

using nlohmann::json;

namespace
{
// An image block whose data tells one image from another in the tables. The data "__stripped__"
// stands for media no longer stored.
json image( const std::string& aData = "AAAA" )
{
    return { { "type", "image" }, { "source", { { "type", "base64" }, { "media_type", "image/png" }, { "data", aData } } } };
}

// The content may be a plain string or an array of blocks; both forms occur in the tables, and
// just the array form can hold images.
json toolResult( const std::string& aId, json aContent )
{
    return { { "type", "tool_result" }, { "tool_use_id", aId }, { "content", std::move( aContent ) } };
}

json message( const std::string& aRole, json aContent )
{
    return { { "role", aRole }, { "content", std::move( aContent ) } };
}

// Endings of the text that takes an image's place, after "[Image: " and a label. This one is for
// images that had to go because there were more than three recent ones.
const std::string REMOVED = " - removed to reduce context size]";
// For images that come before the last assistant message, which are replaced however few they are.
const std::string ANALYZED = " - already analyzed]";
} // namespace


// Tests the two rules for replacing images. Those before the last assistant message go as already
// analyzed; of the later ones the newest three stay and the older ones go to save space.
TEST( ChatControllerRequest, ImageTrimming )
{
    struct CASE
    {
        const char* name;
        json        input;
        json        output;
        // The one line expected, or empty when nothing may be logged.
        std::string log;
    };

    // Five results with one image each: 5 - 3 = 2 must go, and the oldest come first in the array.
    json fiveShots = json::array();

    for( int i = 0; i < 5; ++i )
        fiveShots.push_back( toolResult( "t" + std::to_string( i ), json::array( { image() } ) ) );

    // Copied before the edit so that the two arrays differ in the first two images alone; ids and
    // block order must stay as they are.
    json fiveShotsTrimmed = fiveShots;
    fiveShotsTrimmed[0]["content"][0] = text( "[Image: screenshot" + REMOVED );
    fiveShotsTrimmed[1]["content"][0] = text( "[Image: screenshot" + REMOVED );

    // In the label row the first image stands before the text "Board view" and still gets that
    // label, so the whole result is searched for a text. That row counts 3 images although 4 are
    // present, because the assistant's image is neither counted nor replaced. With no assistant
    // message at all, four images lose just the first: 4 - 3 = 1.
    const std::vector<CASE> cases = {
        { "five screenshots after the last answer: the first two go",
          json::array( { message( "user", "q" ), message( "assistant", "a" ), message( "user", fiveShots ) } ),
          json::array( { message( "user", "q" ), message( "assistant", "a" ), message( "user", fiveShotsTrimmed ) } ),
          "ManageImageContext: 5 images found, 2 replaced (max recent: 3)" },
        { "an answered user image",
          json::array( { message( "user", json::array( { text( "look" ), image() } ) ), message( "assistant", "seen" ),
                         message( "user", "more" ) } ),
          json::array( { message( "user", json::array( { text( "look" ), text( "[Image: user-attached image" + ANALYZED ) } ) ),
                         message( "assistant", "seen" ), message( "user", "more" ) } ),
          "ManageImageContext: 1 images found, 1 replaced (max recent: 3)" },
        { "labels: the result's first text, else screenshot; images of assistants and text results untouched",
          json::array( { message( "user", json::array( { toolResult( "a", json::array( { image(), text( "Board view" ), image() } ) ),
                                                         toolResult( "b", "just text" ) } ) ),
                         message( "assistant", json::array( { image() } ) ),
                         message( "user", json::array( { toolResult( "c", json::array( { image() } ) ) } ) ) } ),
          json::array( { message( "user", json::array( { toolResult( "a", json::array( { text( "[Image: Board view" + ANALYZED ), text( "Board view" ),
                                                                                          text( "[Image: Board view" + ANALYZED ) } ) ),
                                                         toolResult( "b", "just text" ) } ) ),
                         message( "assistant", json::array( { image() } ) ),
                         message( "user", json::array( { toolResult( "c", json::array( { image() } ) ) } ) ) } ),
          "ManageImageContext: 3 images found, 2 replaced (max recent: 3)" },
        { "without any answer only the count applies",
          json::array( { message( "user", json::array( { image( "1" ), image( "2" ), image( "3" ), image( "4" ) } ) ) } ),
          json::array( { message( "user", json::array( { text( "[Image: user-attached image" + REMOVED ), image( "2" ), image( "3" ),
                                                         image( "4" ) } ) ) } ),
          "ManageImageContext: 4 images found, 1 replaced (max recent: 3)" },
        { "no images", json::array( { message( "user", "q" ) } ), json::array( { message( "user", "q" ) } ), "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // The row is const and the function edits in place, so it gets a copy.
        json messages = c.input;

        AGENT_LOG_CAPTURE log;
        CHAT_CONTROLLER::ManageImageContext( messages );
        EXPECT_EQ( messages, c.output ) << messages.dump();
        // All captured lines are compared, so an additional line fails as well. An empty expected
        // text becomes an empty list, not a list with one empty line.
        EXPECT_EQ( LogLines( log ), c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.log } );
    }
}


// The check for a client comes before anything else in StartLLMRequest: the cancel flag stays set
// and the history stays unrepaired, yet the turn still ends in IDLE with an error event.
TEST( ChatControllerRequest, WithoutClient )
{
    CHAT_EVENT_RECORDER recorder;
    CHAT_CONTROLLER     controller( &recorder );
    // A request that really starts clears this flag, so its staying true shows that the start was
    // given up early.
    controller.m_cancelled = true;
    // Needs a repair, which does not happen.
    controller.m_history = json::array( { message( "user", "q" ),
                                          message( "assistant", json::array( { { { "type", "tool_use" }, { "id", "t" },
                                                                                 { "name", "x" }, { "input", json::object() } } } ) ) } );
    // A copy for comparison, as a repair would change the history in place.
    json before = controller.m_history;
    // Puts the controller where the send path would have it. This direct change of the state
    // object sends no event, so the recorder sees just the way back to IDLE.
    ASSERT_TRUE( controller.m_state.TransitionTo( AGENT_STATE::WAITING_FOR_LLM ) );

    AGENT_LOG_CAPTURE quiet;
    controller.StartLLMRequest();
    // Delivers the queued events; without this the recorder would still be empty. It needs a
    // running application object.
    wxAppConsole::GetInstance()->ProcessPendingEvents();

    EXPECT_EQ( recorder.m_lines, ( std::vector<std::string>{ "error No LLM client configured", "state WAITING_FOR_LLM>IDLE" } ) );
    EXPECT_TRUE( controller.m_cancelled );
    EXPECT_EQ( controller.m_history, before );
}


namespace
{
/// A controller with a client, a store and a cloud sync, its site pointed at a fake service.
class RequestStart : public ::testing::Test
{
protected:
    RequestStart() :
            m_site( m_service.BaseUrl() ),
            m_client( nullptr ),
            m_controller( &m_recorder )
    {
        // Clears chats left by an earlier run, since the last step of the request test reads a
        // chat back from this folder.
        RemoveTree( CHAT_HISTORY_STORE::GetChatsDirectory() );
        m_auth.SetAccessToken( "tok", INT64_MAX );
        m_client.m_auth = &m_auth;
        m_store.SetChatId( "chat-7" );
        m_store.SetTitle( "Filter design" );
        // The controller gets plain pointers to fixture members. They stay valid because it is
        // declared after them and so destroyed before them.
        m_controller.m_llmClient = &m_client;
        m_controller.m_historyStore = &m_store;
        m_controller.m_cloudSync = &m_cloud;
        m_controller.m_chatId = "chat-7";
        // One read-only tool and one that writes, so that a request in PLAN mode can show which of
        // them is offered.
        m_controller.m_tools = { tool( "read", true ), tool( "write", false ) };
    }

    // Also runs when an assertion has ended a test early, so files do not leak into the next test.
    ~RequestStart() override
    {
        RemoveTree( CHAT_HISTORY_STORE::GetChatsDirectory() );

        if( !m_logFile.empty() )
            wxRemoveFile( m_logFile );
    }

    // Sets just the name and the read_only flag; other fields keep their defaults.
    static ToolDefinition tool( const std::string& aName, bool aReadOnly )
    {
        ToolDefinition definition;
        definition.name = aName;
        definition.read_only = aReadOnly;
        return definition;
    }

    /// An activity log file in the logs folder of the user data directory.
    void putLogFile()
    {
        // The full-path flag creates missing parent folders and accepts a folder that already
        // exists. A failed ASSERT leaves this helper but not the calling test.
        wxString dir = wxFileName( wxStandardPaths::Get().GetUserDataDir(), wxS( "logs" ) ).GetFullPath();
        ASSERT_TRUE( wxFileName::Mkdir( dir, 0777, wxPATH_MKDIR_FULL ) );
        // Stored before the file is written, so the destructor tries to remove the file even when
        // writing fails halfway.
        m_logFile = dir + wxS( "/agent-request-test.log" );
        ASSERT_TRUE( WriteTextFile( m_logFile, "x" ) );
    }

    // Declared first because m_site is built from its BaseUrl(). Members are built in the order
    // declared here, whatever the order of the initializer list, so moving these two would hand
    // over an address from an object not yet built.
    FAKE_WEB_SERVICE    m_service;
    SCOPED_SITE         m_site;
    AGENT_AUTH          m_auth;
    CLOUD_TEST_AUTH     m_cloudAuth;
    AGENT_CLOUD_SYNC    m_cloud;
    CHAT_HISTORY_STORE  m_store;
    AGENT_LLM_CLIENT    m_client;
    // Must stand before m_controller, which receives its address on construction and may still
    // report to it until destroyed.
    CHAT_EVENT_RECORDER m_recorder;
    CHAT_CONTROLLER     m_controller;
    // Empty as long as no log file exists; the destructor and StoragePaths use that as the test
    // for whether there is something to remove.
    wxString            m_logFile;
    AGENT_LOG_CAPTURE   m_log;
};
} // namespace


// Checks the metadata that StartLLMRequest hands to the client: the conversation id and title, and
// where chat and log are stored in the cloud.
TEST_F( RequestStart, StoragePaths )
{
    struct CASE
    {
        bool        cloud;
        std::string prefix;
        bool        logFile;
        std::string chatPath;
        std::string logPath;
    };

    // Both paths need a cloud sync and a non-empty prefix. The log path needs a log file too, so
    // the third row has a chat path alone. In the last row chat-7 gives "user-1/chats/chat-7.json"
    // and the name of the log file is placed under "user-1/logs/".
    const CASE cases[] = {
        { false, "", true, "", "" },
        { true, "", true, "", "" },
        { true, "user-1", false, "user-1/chats/chat-7.json", "" },
        { true, "user-1", true, "user-1/chats/chat-7.json", "user-1/logs/agent-request-test.log" },
    };

    // Refusing client: the metadata are set before the request is asked for.
    m_client.m_running = true;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.prefix + " cloud=" + std::to_string( c.cloud ) + " log=" + std::to_string( c.logFile ) );

        // Brings the disk in line with the row. The file is present in rows one and two, removed
        // for the third and created again for the fourth.
        if( c.logFile && m_logFile.empty() )
            putLogFile();
        else if( !c.logFile && !m_logFile.empty() )
        {
            wxRemoveFile( m_logFile );
            m_logFile.clear();
        }

        m_controller.m_cloudSync = c.cloud ? &m_cloud : nullptr;
        m_cloudAuth.SetEmail( c.prefix );
        m_cloud.SetAuth( &m_cloudAuth );
        // Old values that must be overwritten, also with an empty string when no path applies.
        // Otherwise a path from an earlier chat could be sent along.
        m_client.m_chatStoragePath = m_client.m_logStoragePath = "stale";
        m_controller.StartLLMRequest();

        EXPECT_EQ( m_client.m_conversationId, "chat-7" );
        EXPECT_EQ( m_client.m_conversationTitle, "Filter design" );
        EXPECT_EQ( m_client.m_chatStoragePath, c.chatPath );
        EXPECT_EQ( m_client.m_logStoragePath, c.logPath );
    }

    // Without a chat id the values stay; without a store the title is empty.
    m_controller.m_chatId.clear();
    m_controller.StartLLMRequest();
    EXPECT_EQ( m_client.m_conversationId, "chat-7" );
    // A new id together with no store shows where the values come from: the id from the
    // controller, the title from the store.
    m_controller.m_chatId = "chat-8";
    m_controller.m_historyStore = nullptr;
    m_controller.StartLLMRequest();
    EXPECT_EQ( m_client.m_conversationId, "chat-8" );
    EXPECT_EQ( m_client.m_conversationTitle, "" );

    // No request really runs; the flag was set by hand and is taken back before the client is
    // destroyed.
    m_client.m_running = false;
    // The refused starts have queued events, which are delivered while the recorder still exists.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
}


// The client refuses since it believes a request is running. Three events follow in order: the
// client's own stream error, the controller's error, and the change to IDLE.
TEST_F( RequestStart, RefusedByTheClient )
{
    m_client.m_running = true;
    ASSERT_TRUE( m_controller.m_state.TransitionTo( AGENT_STATE::WAITING_FOR_LLM ) );
    m_controller.m_history = json::array( { message( "user", "q" ) } );
    m_controller.StartLLMRequest();
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    m_client.m_running = false;

    EXPECT_EQ( m_recorder.m_lines, ( std::vector<std::string>{ "stream-error Another LLM request is already in progress",
                                                               "error Failed to start LLM request",
                                                               "state WAITING_FOR_LLM>IDLE" } ) );
    // The unanswered message is taken back.
    EXPECT_EQ( m_controller.m_history, json::array() );
}


// Follows one conversation through all steps of a request: stored history repaired and saved, the
// part before the compaction left out, entries cleaned, images trimmed, then the body sent.
TEST_F( RequestStart, RequestCarriesTheRepairedTrimmedConversation )
{
    // The reply ends the turn without any text, so no answer is added to the history and its size
    // can be checked below.
    m_service.Route( "/api/llm/messages",
                     { FAKE_WEB_SERVICE::Sse( { "event: message_delta\ndata: "
                                                "{\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"}}" } ) } );

    // Four answered calls t0 to t3 with an image each, one more than the three that may stay. The
    // images follow the last assistant message, so the first is replaced for size and not as
    // analyzed.
    json shots = json::array();
    json calls = json::array( { text( "ok" ) } );

    for( int i = 0; i < 4; ++i )
    {
        shots.push_back( toolResult( "t" + std::to_string( i ), json::array( { image() } ) ) );
        calls.push_back( { { "type", "tool_use" }, { "id", "t" + std::to_string( i ) }, { "name", "shot" },
                           { "input", json::object() } } );
    }

    // Stored: an old part before the compaction, an unanswered call, an error entry and media
    // no longer stored.
    m_controller.m_history = json::array(
            { message( "user", "old" ), message( "assistant", "old answer" ),
              { { "role", "user" }, { "content", json::array( { text( "summary" ) } ) }, { "_compaction", true } },
              message( "assistant", json::array( { { { "type", "tool_use" }, { "id", "t9" }, { "name", "x" },
                                                     { "input", json::object() } } } ) ),
              { { "_error", true }, { "message", "m" }, { "can_retry", true } },
              message( "user", json::array( { image( "__stripped__" ), text( "again" ) } ) ),
              message( "assistant", calls ), message( "user", shots ) } );

    // Set by the callback, which captures it by reference; it shows that the tool context is
    // refreshed when a request starts.
    bool refreshed = false;
    m_controller.m_refreshToolContext = [&]() { refreshed = true; };
    // In this mode the tool "write" must not be offered, which leaves one tool in the body.
    m_controller.m_agentMode = PLAN;
    m_controller.m_cancelled = true;
    ASSERT_TRUE( m_controller.m_state.TransitionTo( AGENT_STATE::WAITING_FOR_LLM ) );
    m_controller.StartLLMRequest();

    EXPECT_FALSE( m_controller.m_cancelled );
    EXPECT_TRUE( refreshed );
    // Both conditions are needed: the count shows that the service has the request whose body is
    // read next, the flag that the client has finished with the reply.
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return !m_client.m_running && m_service.RequestCount() == 1; } ) );

    json body = json::parse( m_service.Requests()[0].body );
    json trimmedShots = shots;
    trimmedShots[0]["content"][0] = text( "[Image: screenshot" + REMOVED );

    // Eight stored entries become five messages. The two before the marker are gone and the marker
    // loses its "_compaction" key. The error entry is left out, which brings the added result for
    // t9 and the text "again" together in one user message, without the stripped image.
    json expected = json::array(
            { message( "user", json::array( { text( "summary" ) } ) ),
              message( "assistant", json::array( { { { "type", "tool_use" }, { "id", "t9" }, { "name", "x" },
                                                     { "input", json::object() } } } ) ),
              message( "user", json::array( { { { "type", "tool_result" },
                                                { "tool_use_id", "t9" },
                                                { "content", "Tool execution was interrupted. No result available." },
                                                { "is_error", true } },
                                              text( "again" ) } ) ),
              message( "assistant", calls ), message( "user", trimmedShots ) } );

    EXPECT_EQ( body["messages"], expected ) << body["messages"].dump();
    EXPECT_EQ( body["tools"].size(), 1u );
    EXPECT_EQ( body["tools"][0]["name"], "read" );
    EXPECT_EQ( body["metadata"]["conversation_id"], "chat-7" );
    EXPECT_EQ( body["metadata"]["conversation_title"], "Filter design" );

    // The stored conversation was repaired and saved, its images and error entry kept.
    EXPECT_EQ( m_controller.m_history.size(), 9u );
    // The added result for t9 sits at index 4 and the error entry moves to 5, so the user message
    // with the image is now at 6 and not 5. The error entry between them keeps the two user
    // messages separate in the stored form.
    EXPECT_EQ( m_controller.m_history[6]["content"][0]["source"]["data"], "__stripped__" );
    EXPECT_EQ( CHAT_HISTORY_STORE().LoadChat( "chat-7" ), m_controller.m_history );
}


// ContinueChat starts the next request of a turn after tools have run. What the previous answer
// left in the buffers must be gone, or it would be mixed into the next answer.
TEST_F( RequestStart, ContinueChatEmptiesTheTurnBuffers )
{
    // Without a client the start fails at once, so no reply can fill the buffers again before they
    // are checked.
    m_controller.m_llmClient = nullptr;
    m_controller.m_responseText = "r";
    m_controller.m_thinkingText = "t";
    m_controller.m_thinkingSignature = "s";
    m_controller.m_toolUseBlocks = json::array( { json::object() } );
    m_controller.m_serverToolBlocks = json::array( { json::object() } );
    m_controller.m_state.m_toolResults.push_back( CompletedToolResult{} );

    // The states are passed in this order because each TransitionTo must be accepted from the
    // state before it. None of these direct steps reaches the recorder.
    for( AGENT_STATE::STATE s : { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED,
                                  AGENT_STATE::EXECUTING_TOOL, AGENT_STATE::PROCESSING_TOOL_RESULT } )
    {
        ASSERT_TRUE( m_controller.m_state.TransitionTo( s ) );
    }

    m_controller.ContinueChat();
    wxAppConsole::GetInstance()->ProcessPendingEvents();

    EXPECT_EQ( m_controller.m_responseText, "" );
    EXPECT_TRUE( m_controller.m_thinkingText.empty() );
    EXPECT_EQ( m_controller.m_thinkingSignature, "" );
    EXPECT_EQ( m_controller.m_toolUseBlocks, json::array() );
    EXPECT_EQ( m_controller.m_serverToolBlocks, json::array() );
    EXPECT_TRUE( m_controller.m_state.m_toolResults.empty() );

    // The request could not start here, so the turn ends.
    EXPECT_EQ( m_recorder.m_lines, ( std::vector<std::string>{ "state PROCESSING_TOOL_RESULT>WAITING_FOR_LLM",
                                                               "error No LLM client configured",
                                                               "state WAITING_FOR_LLM>IDLE" } ) );
    EXPECT_EQ( LogLinesStartingWith( m_log, "CHAT_CONTROLLER::ContinueChat" ),
               std::vector<std::string>{ "CHAT_CONTROLLER::ContinueChat called - starting next LLM turn" } );
}
