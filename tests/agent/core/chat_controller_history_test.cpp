/*
 * Checks what a CHAT_CONTROLLER writes into its conversation history when a tool turn is recorded,
 * a request is stopped, a new chat starts or a stored chat is loaded. The tests put state and
 * stream buffers directly into the controller, run one action, and drain the event queue before
 * they compare the recorded events. Stopping is the common step: NewChat() and LoadChat() also end
 * a running request, and LoadChat() saves the stopped conversation under its old id before the
 * history is replaced. The load tests work on real files in the chats folder, which their fixture
 * empties and refills.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <agent_llm_client.h>
#include <core/chat_controller.h>
#include <core/chat_history_store.h>

#include "chat_event_recorder.h"
#include "event_pump.h"
#include "test_env.h"

#include "content_block.h"

using nlohmann::json;

namespace
{
// The ids "a" and "b" link these blocks to the results from stoppedResults() and to the pending
// calls in the cancel cases.
const json TOOL_A = { { "type", "tool_use" }, { "id", "a" }, { "name", "sch_inspect" }, { "input", json::object() } };
const json TOOL_B = { { "type", "tool_use" }, { "id", "b" }, { "name", "run_terminal" }, { "input", json::object() } };
// Has no result counterpart here: a stop is expected to answer TOOL_A and TOOL_B but not this
// block.
const json SERVER = { { "type", "server_tool_use" }, { "id", "s" }, { "name", "web_search" } };

// Builds the single user message that answers stopped tool calls, with one error result per id.
// The order of the ids matters, because JSON arrays are compared element by element.
json stoppedResults( const std::vector<std::string>& aIds )
{
    json content = json::array();

    for( const std::string& id : aIds )
    {
        content.push_back( { { "type", "tool_result" },
                             { "tool_use_id", id },
                             { "content", "Tool execution was stopped by the user." },
                             { "is_error", true } } );
    }

    return { { "role", "user" }, { "content", content } };
}

json thinking( const std::string& aText, const std::string& aSignature )
{
    return { { "type", "thinking" }, { "thinking", aText }, { "signature", aSignature } };
}

/// Drains the queued chat events into the recorder.
void drain()
{
    // The condition is never true, so the pump does not end early at the first event. Comparing
    // recorded lines without this call would miss events that are still queued.
    PumpConsoleEventsUntil( []() { return false; }, 50 );
}

// A finished result that waits in the controller's state. The tests use it to see that cancelling
// or starting a new chat discards it.
CompletedToolResult doneResult( const std::string& aId )
{
    CompletedToolResult result;
    result.toolUseId = aId;
    result.result = "done";
    result.success = true;
    return result;
}

PendingToolCall pending( const std::string& aId, bool aStarted = true )
{
    PendingToolCall call;
    call.id = aId;
    call.name = "tool";
    call.started = aStarted;
    return call;
}
} // namespace


// Fixes the block order of a recorded tool turn: thinking, server tools, text, then the tool
// calls. A thinking block needs both text and signature; the second row lacks the signature, the
// third lacks the text, and neither yields one. Empty text gives no text block.
TEST( ChatControllerHistory, AssistantMessageOfAToolTurn )
{
    struct CASE
    {
        const char* response;
        const char* thinkingText;
        const char* signature;
        json        server;
        json        expected;
    };

    const std::vector<CASE> cases = {
        { "Let me look.", "ü hmm", "sig", json::array( { SERVER } ),
          json::array( { thinking( "ü hmm", "sig" ), SERVER, text( "Let me look." ), TOOL_A, TOOL_B } ) },
        { "", "hmm", "", json::array(), json::array( { TOOL_A, TOOL_B } ) },
        { "", "", "sig", json::array( { SERVER } ), json::array( { SERVER, TOOL_A, TOOL_B } ) },
        { "t", "", "", json::array(), json::array( { text( "t" ), TOOL_A, TOOL_B } ) },
    };

    for( const CASE& c : cases )
    {
        CHAT_CONTROLLER controller( nullptr );
        controller.m_responseText = c.response;
        // The first row contains "ü" as UTF-8 bytes. A plain assignment from const char* would
        // convert them by the current locale and could change the text.
        controller.m_thinkingText = wxString::FromUTF8( c.thinkingText );
        controller.m_thinkingSignature = c.signature;
        controller.m_serverToolBlocks = c.server;

        controller.AddAssistantMessageToHistory( json::array( { TOOL_A, TOOL_B } ) );

        EXPECT_EQ( controller.m_history, json::array( { assistant( c.expected ) } ) ) << c.response;
        // Recording only reads the buffers. Text and server blocks are still there afterwards, so
        // clearing them is left to other steps.
        EXPECT_EQ( controller.m_responseText, c.response );
        EXPECT_EQ( controller.m_serverToolBlocks, c.server );
    }
}


// What a stop appends depends on the state. In the three tool states it is a user message that
// answers the open tool calls, and the text buffer is ignored. In the other states it is an
// assistant message with the partial text and a stop marker. Signed thinking is kept in front,
// unsigned thinking is dropped.
TEST( ChatControllerCancel, StateAndBuffers )
{
    using S = AGENT_STATE::STATE;

    struct CASE
    {
        const char*              name;
        S                        state;
        const char*              response;
        const char*              thinkingText;
        const char*              signature;
        bool                     toolBlocks;
        // Ids of calls still open in the state, which may differ from the ids in the tool blocks.
        std::vector<std::string> pendingIds;
        json                     added; ///< null: nothing appended
    };

    // The bare marker, used when neither text nor signed thinking can be kept. With signed
    // thinking alone, the thinking block stands without a marker.
    const json stopped = assistant( json::array( { text( "*(Stopped)*" ) } ) );

    // For tool states the answered ids are those of the tool blocks, followed by pending ids not
    // among them. Blocks a and b with pending b and c give a, b, c, with b answered once. If both
    // sources are empty, nothing is appended, but the state still changes to IDLE.
    const std::vector<CASE> cases = {
        { "streaming text", AGENT_STATE::WAITING_FOR_LLM, "half an answer", "", "", false, {},
          assistant( json::array( { text( "half an answer\n\n*(Stopped)*" ) } ) ) },
        { "text with signed thinking", AGENT_STATE::WAITING_FOR_LLM, "half", "ponder", "sig", false, {},
          assistant( json::array( { thinking( "ponder", "sig" ), text( "half\n\n*(Stopped)*" ) } ) ) },
        { "thinking without signature", AGENT_STATE::WAITING_FOR_LLM, "", "ponder", "", false, {}, stopped },
        { "signed thinking only", AGENT_STATE::WAITING_FOR_LLM, "", "ponder", "sig", false, {},
          assistant( json::array( { thinking( "ponder", "sig" ) } ) ) },
        { "waiting before any chunk", AGENT_STATE::WAITING_FOR_LLM, "", "", "", false, {}, stopped },
        { "error state", AGENT_STATE::ERROR, "", "", "", false, {}, stopped },
        { "idle with an unrecorded answer", AGENT_STATE::IDLE, "x", "", "", false, {},
          assistant( json::array( { text( "x\n\n*(Stopped)*" ) } ) ) },
        { "two tools running", AGENT_STATE::EXECUTING_TOOL, "", "", "", true, { "a", "b" },
          stoppedResults( { "a", "b" } ) },
        { "one of two already answered", AGENT_STATE::EXECUTING_TOOL, "", "", "", true, { "b" },
          stoppedResults( { "a", "b" } ) },
        { "pending call beyond the blocks", AGENT_STATE::EXECUTING_TOOL, "", "", "", true, { "b", "c" },
          stoppedResults( { "a", "b", "c" } ) },
        { "pending calls only", AGENT_STATE::EXECUTING_TOOL, "", "", "", false, { "c" }, stoppedResults( { "c" } ) },
        { "tools detected", AGENT_STATE::TOOL_USE_DETECTED, "text ignored", "", "", true, { "a", "b" },
          stoppedResults( { "a", "b" } ) },
        { "processing results", AGENT_STATE::PROCESSING_TOOL_RESULT, "", "", "", true, {},
          stoppedResults( { "a", "b" } ) },
        { "tool phase with no id", AGENT_STATE::EXECUTING_TOOL, "", "", "", false, {}, json() },
    };

    for( const CASE& c : cases )
    {
        // Declared before the controller that holds its address, so it is destroyed after it.
        CHAT_EVENT_RECORDER recorder;
        CHAT_CONTROLLER     controller( &recorder );
        AGENT_LLM_CLIENT    client( nullptr );
        controller.m_llmClient = &client;
        controller.m_state.SetState( c.state );
        controller.m_responseText = c.response;
        controller.m_thinkingText = c.thinkingText;
        controller.m_thinkingSignature = c.signature;
        // Set beforehand so that the false expected below proves that Cancel() resets it.
        controller.m_continueAfterMaxTokens = true;
        // Filled in every row, yet no expected message contains it: a stop drops server tool
        // blocks instead of recording them.
        controller.m_serverToolBlocks = json::array( { SERVER } );
        controller.m_toolUseBlocks = c.toolBlocks ? json::array( { TOOL_A, TOOL_B } ) : json::array();
        // A finished result for "a" is present in every row and does not affect the ids. The row
        // with only pending "c" expects just "c", and the rows with tool blocks still get the
        // stopped text for "a".
        controller.m_state.m_toolResults.push_back( doneResult( "a" ) );

        for( const std::string& id : c.pendingIds )
            controller.m_state.AddPendingToolCall( pending( id ) );

        controller.Cancel();
        drain();

        SCOPED_TRACE( c.name );
        // A null expectation stands for an untouched, empty history.
        EXPECT_EQ( controller.m_history, c.added.is_null() ? json::array() : json::array( { c.added } ) );
        // Exactly one state event is expected, even for the IDLE row, where the line reads "state
        // IDLE>IDLE" because an unrecorded answer was stopped.
        EXPECT_EQ( recorder.m_lines, std::vector<std::string>{ std::string( "state " )
                                                                 + AGENT_STATE::StateName( c.state ) + ">IDLE" } );
        EXPECT_EQ( controller.GetState(), AGENT_STATE::IDLE );
        EXPECT_TRUE( controller.m_cancelled );
        EXPECT_FALSE( controller.m_continueAfterMaxTokens );
        EXPECT_TRUE( client.m_cancelRequested );
        EXPECT_TRUE( controller.m_state.GetPendingToolCalls().empty() );
        EXPECT_TRUE( controller.m_state.m_toolResults.empty() );
        EXPECT_EQ( controller.m_toolUseBlocks, json::array() );
        EXPECT_EQ( controller.m_serverToolBlocks, json::array() );
        // The text buffer survives the stop, so a later action has to know that this text is
        // already in the history. StopThenLoadRecordsThePartialAnswerOnce checks that.
        EXPECT_EQ( controller.m_responseText, c.response );
    }
}


// With nothing running and nothing buffered, a stop leaves history and events alone, however often
// it is called. The cancel flags are set all the same, and the pending continuation is switched
// off.
TEST( ChatControllerCancel, IdleWithEmptyBuffersOnlySetsTheFlags )
{
    CHAT_EVENT_RECORDER recorder;
    CHAT_CONTROLLER     controller( &recorder );
    AGENT_LLM_CLIENT    client( nullptr );
    controller.m_llmClient = &client;
    controller.m_history = json::array( { assistant( "done" ) } );
    controller.m_continueAfterMaxTokens = true;

    controller.Cancel();
    controller.Cancel();
    drain();

    EXPECT_EQ( controller.m_history, json::array( { assistant( "done" ) } ) );
    EXPECT_TRUE( recorder.m_lines.empty() );
    EXPECT_TRUE( controller.m_cancelled );
    EXPECT_FALSE( controller.m_continueAfterMaxTokens );
    EXPECT_TRUE( client.m_cancelRequested );

    // Without a client the stop still works.
    CHAT_CONTROLLER bare( &recorder );
    // A separate controller whose client pointer is left unset. The running state makes Cancel()
    // take its full path instead of the idle one.
    bare.m_state.SetState( AGENT_STATE::WAITING_FOR_LLM );
    bare.Cancel();
    drain();
    EXPECT_EQ( bare.GetState(), AGENT_STATE::IDLE );
}


// Runs NewChat() twice: first from IDLE with leftovers from an earlier conversation, then in the
// middle of a stream. No history store is set, so only the members and events are checked.
TEST( ChatControllerHistory, NewChatEmptiesTheConversation )
{
    CHAT_EVENT_RECORDER recorder;
    CHAT_CONTROLLER     controller( &recorder );
    controller.m_history = json::array( { assistant( "a" ) } );
    controller.m_chatId = "c1";
    controller.m_titleMessage = "hi";
    controller.m_lastSchematicSnapshot = "{}";
    controller.m_projectModifiedNotified = true;
    controller.m_thinkingSignature = "sig";
    controller.m_state.m_toolResults.push_back( doneResult( "a" ) );

    controller.NewChat();
    drain();

    // Idle with an empty text buffer leaves nothing to stop, hence no state event.
    EXPECT_TRUE( recorder.m_lines.empty() );
    EXPECT_EQ( controller.m_history, json::array() );
    EXPECT_TRUE( controller.m_chatId.empty() );
    EXPECT_TRUE( controller.m_titleMessage.empty() );
    EXPECT_TRUE( controller.m_lastSchematicSnapshot.empty() );
    EXPECT_FALSE( controller.m_projectModifiedNotified );
    // The signature stays, unlike the other values. Without thinking text it gives no thinking
    // block, as the third row of AssistantMessageOfAToolTurn shows.
    EXPECT_EQ( controller.m_thinkingSignature, "sig" );
    EXPECT_TRUE( controller.m_state.m_toolResults.empty() );

    // A stream that is stopped by a new chat ends in IDLE with one state event.
    controller.m_state.SetState( AGENT_STATE::WAITING_FOR_LLM );
    controller.m_responseText = "part";
    controller.NewChat();
    drain();
    EXPECT_EQ( recorder.m_lines, std::vector<std::string>{ "state WAITING_FOR_LLM>IDLE" } );
    // The stopped "part" must not appear as the first message of the new conversation.
    EXPECT_EQ( controller.m_history, json::array() );
    EXPECT_TRUE( controller.m_responseText.empty() );
}


namespace
{
/// An empty chats folder, removed again afterwards, with one stored chat "new-chat".
class ChatControllerLoad : public ::testing::Test
{
protected:
    // Removes the folder first, so files left by an interrupted run cannot affect a test. Store
    // and controller both get the id "old-chat", and no file exists for it until something is
    // saved.
    ChatControllerLoad()
    {
        RemoveTree( m_dir );
        wxFileName::Mkdir( m_dir, 0700, wxPATH_MKDIR_FULL );
        // Two messages against one in the current chat, so the size of the history tells which
        // conversation is active.
        write( "new-chat", json( { { "title", "Stored" },
                                   { "messages", json::array( { json( { { "role", "user" }, { "content", "q" } } ),
                                                                assistant( "a" ) } ) } } )
                                   .dump() );
        // Parses as JSON but holds no conversation, which drives the failure path of LoadChat().
        write( "null-chat", R"({"title":"N","messages":null})" );

        m_store.SetChatId( "old-chat" );
        m_controller.m_historyStore = &m_store;
        m_controller.m_chatId = "old-chat";
        m_controller.m_history = json::array( { json( { { "role", "user" }, { "content", "first" } } ) } );
    }

    ~ChatControllerLoad() override { RemoveTree( m_dir ); }

    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failed write
    // therefore ends this function only, not the constructor or test that called it.
    void write( const std::string& aId, const std::string& aContent )
    {
        ASSERT_TRUE( WriteTextFile( m_dir + "/" + wxString::FromUTF8( aId ) + ".json", aContent ) );
    }

    // Gives null when the chat has no file, so tests can tell "never saved" from "saved with an
    // empty list".
    json stored( const std::string& aId )
    {
        wxString path = m_dir + "/" + wxString::FromUTF8( aId ) + ".json";

        if( !wxFileName::FileExists( path ) )
            return json();

        return json::parse( ReadTextFile( path ) )["messages"];
    }

    // Taken from the store itself, so the files written here are the ones LoadChat() reads.
    wxString            m_dir = CHAT_HISTORY_STORE::GetChatsDirectory();
    CHAT_HISTORY_STORE  m_store;
    // Has to stay above the controller: members are built in order of declaration, and the
    // controller receives this address.
    CHAT_EVENT_RECORDER m_recorder;
    CHAT_CONTROLLER     m_controller{ &m_recorder };
};
} // namespace


// The missing store is noticed before anything is stopped. The running request goes on, with its
// state, history and cancel flag unchanged.
TEST_F( ChatControllerLoad, WithoutStoreNothingChanges )
{
    m_controller.m_historyStore = nullptr;
    m_controller.m_state.SetState( AGENT_STATE::WAITING_FOR_LLM );
    m_controller.m_responseText = "part";

    m_controller.LoadChat( "new-chat" );
    drain();

    EXPECT_EQ( m_recorder.m_lines, std::vector<std::string>{ "error No history database configured" } );
    EXPECT_EQ( m_controller.GetState(), AGENT_STATE::WAITING_FOR_LLM );
    EXPECT_EQ( m_controller.m_history.size(), 1u );
    EXPECT_FALSE( m_controller.m_cancelled );
}


// Loading from an idle chat gives a single event, without a state change before it. The title
// message of the old chat is cleared along with the switch.
TEST_F( ChatControllerLoad, LoadsAndAnnounces )
{
    m_controller.m_titleMessage = "first";
    m_controller.LoadChat( "new-chat" );
    drain();

    EXPECT_EQ( m_recorder.m_lines, std::vector<std::string>{ "loaded new-chat Stored" } );
    EXPECT_EQ( m_controller.m_chatId, "new-chat" );
    EXPECT_EQ( m_controller.m_history.size(), 2u );
    EXPECT_TRUE( m_controller.m_titleMessage.empty() );
    EXPECT_TRUE( stored( "old-chat" ).is_null() ); // an idle chat with empty buffers is not saved
}


// The stop happens before the load is tried, so its effects remain when the load fails: the state
// is IDLE and the leftover text is in the history. Only the switch to the other chat is missing.
TEST_F( ChatControllerLoad, NullConversationKeepsTheOldChat )
{
    m_controller.m_responseText = "leftover";
    m_controller.m_state.SetState( AGENT_STATE::ERROR );
    // Clears the controller's id only; the store still has "old-chat". Nothing is written even so,
    // which shows that saving depends on the controller's id.
    m_controller.m_chatId.clear();

    m_controller.LoadChat( "null-chat" );
    drain();

    EXPECT_EQ( m_recorder.m_lines, ( std::vector<std::string>{ "state ERROR>IDLE", "error Failed to load chat" } ) );
    EXPECT_TRUE( m_controller.m_chatId.empty() );
    // The first user message plus the stopped "leftover" answer, 1 + 1 = 2.
    EXPECT_EQ( m_controller.m_history.size(), 2u );
    EXPECT_TRUE( m_controller.m_responseText.empty() );
    EXPECT_TRUE( stored( "old-chat" ).is_null() ); // no id: nothing written
    // A failed load must leave the unreadable chat's file byte for byte as it was.
    EXPECT_EQ( ReadTextFile( m_dir + "/null-chat.json" ), R"({"title":"N","messages":null})" );
}


// Leaving a chat while a request runs must save the stopped conversation to the old chat's file,
// not to the one being loaded. The second row also has "partial" in the text buffer, but in a tool
// state only the tool results are recorded.
TEST_F( ChatControllerLoad, StoppedChatIsSavedUnderItsOwnId )
{
    struct CASE
    {
        const char*      name;
        AGENT_STATE::STATE state;
        json             added;
    };

    const std::vector<CASE> cases = {
        { "while text streams", AGENT_STATE::WAITING_FOR_LLM,
          assistant( json::array( { text( "partial\n\n*(Stopped)*" ) } ) ) },
        { "while tools run", AGENT_STATE::EXECUTING_TOOL, stoppedResults( { "a", "b" } ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each row gets its own store, recorder and controller, so no state carries over. The
        // folder is shared with the fixture, and each row's save replaces the old chat's file.
        CHAT_HISTORY_STORE  store;
        CHAT_EVENT_RECORDER recorder;
        CHAT_CONTROLLER     controller( &recorder );
        store.SetChatId( "old-chat" );
        controller.m_historyStore = &store;
        controller.m_chatId = "old-chat";
        json first = { { "role", "user" }, { "content", "first" } };
        controller.m_history = json::array( { first } );
        controller.m_state.SetState( c.state );
        controller.m_responseText = "partial";
        controller.m_toolUseBlocks = json::array( { TOOL_A, TOOL_B } );

        controller.LoadChat( "new-chat" );
        drain();

        EXPECT_EQ( stored( "old-chat" ), json::array( { first, c.added } ) );
        EXPECT_EQ( controller.m_chatId, "new-chat" );
        // These are the two messages of the loaded chat; the stopped one has moved to its file.
        EXPECT_EQ( controller.m_history.size(), 2u );
        EXPECT_TRUE( controller.m_responseText.empty() );
        EXPECT_EQ( controller.GetState(), AGENT_STATE::IDLE );
        EXPECT_TRUE( controller.m_cancelled );
    }
}


// After a stop, the old request may still deliver chunks. They must not reach the chat loaded in
// the meantime, neither as text, tool calls or events nor through a save.
TEST_F( ChatControllerLoad, LateChunksOfTheStoppedRequestChangeNothing )
{
    m_controller.m_state.SetState( AGENT_STATE::WAITING_FOR_LLM );
    m_controller.m_responseText = "partial";
    m_controller.LoadChat( "new-chat" );
    drain();

    // Copies taken after the load serve as the reference. The events already hold the stop and the
    // load, so the later comparison is against these copies and not against empty values.
    json                     loaded = m_controller.m_history;
    json                     saved = stored( "old-chat" );
    std::vector<std::string> lines = m_recorder.m_lines;

    // Covers text, tool calls and the ways a turn can end, since each could change the history or
    // the state by its own route.
    for( LLM_CHUNK_TYPE type : { LLM_CHUNK_TYPE::TEXT_DELTA, LLM_CHUNK_TYPE::TOOL_USE, LLM_CHUNK_TYPE::TOOL_USE_DONE,
                                 LLM_CHUNK_TYPE::END_TURN, LLM_CHUNK_TYPE::MAX_TOKENS, LLM_CHUNK_TYPE::COMPACTION } )
    {
        LLMStreamChunk chunk;
        chunk.type = type;
        chunk.text = "late";
        chunk.toolUseId = "t";
        chunk.toolName = "sch_add";
        m_controller.HandleLLMChunk( chunk );
    }

    // The completion signal can arrive late as well and must not finish a turn in the new chat.
    m_controller.HandleLLMComplete();
    drain();

    EXPECT_EQ( m_controller.m_history, loaded );
    EXPECT_EQ( stored( "old-chat" ), saved );
    EXPECT_EQ( m_recorder.m_lines, lines );
    EXPECT_TRUE( m_controller.m_responseText.empty() );
    EXPECT_EQ( m_controller.GetState(), AGENT_STATE::IDLE );
    EXPECT_TRUE( m_controller.m_state.GetPendingToolCalls().empty() );
}


// Once an answer has ended normally it is in the history, although its text may still be buffered.
// Cancel, new chat and load must each recognise this and not append it again with a stop marker.
TEST_F( ChatControllerLoad, FinishedAnswerIsRecordedOnce )
{
    for( const char* action : { "cancel", "new chat", "load chat" } )
    {
        SCOPED_TRACE( action );
        // Each action starts with a fresh folder; otherwise the file saved in the previous round
        // could satisfy the check at the end.
        RemoveTree( m_dir );
        wxFileName::Mkdir( m_dir, 0700, wxPATH_MKDIR_FULL );
        write( "new-chat", R"({"title":"Stored","messages":[]})" );

        CHAT_HISTORY_STORE  store;
        CHAT_EVENT_RECORDER recorder;
        CHAT_CONTROLLER     controller( &recorder );
        store.SetChatId( "old-chat" );
        controller.m_historyStore = &store;
        controller.m_chatId = "old-chat";
        json first = { { "role", "user" }, { "content", "first" } };
        controller.m_history = json::array( { first } );
        controller.m_state.SetState( AGENT_STATE::WAITING_FOR_LLM );

        // A normal end of turn, thinking and all.
        for( LLM_CHUNK_TYPE type : { LLM_CHUNK_TYPE::THINKING_START, LLM_CHUNK_TYPE::THINKING_DELTA,
                                     LLM_CHUNK_TYPE::THINKING_DONE, LLM_CHUNK_TYPE::TEXT_DELTA,
                                     LLM_CHUNK_TYPE::END_TURN } )
        {
            // The fields are the same for every chunk type. The expected message has "hmm" and
            // "The answer." once each, as only the matching delta adds its field.
            LLMStreamChunk chunk;
            chunk.type = type;
            chunk.text = "The answer.";
            chunk.thinking = "hmm";
            chunk.signature = "sig";
            controller.HandleLLMChunk( chunk );
        }

        const json answered = json::array( { first, assistant( json::array( { thinking( "hmm", "sig" ),
                                                                              text( "The answer." ) } ) ) } );
        // An assertion that ends the test here, because the checks below mean nothing if the turn
        // was not recorded properly.
        ASSERT_EQ( controller.m_history, answered );
        drain();
        // Drained first and then cleared, so the events of the finished turn do not mix with those
        // of the action.
        recorder.m_lines.clear();

        if( std::string( action ) == "cancel" )
        {
            controller.Cancel();
            // In StateAndBuffers an IDLE state with unrecorded text does get a stopped message.
            // Here the text is already recorded, so the history stays the same.
            EXPECT_EQ( controller.m_history, answered );
        }
        else if( std::string( action ) == "new chat" )
        {
            controller.NewChat();
        }
        else
        {
            controller.LoadChat( "new-chat" );
        }

        // The streaming snapshot wrote the chat once with the answer; nothing was added since.
        EXPECT_EQ( stored( "old-chat" ), answered );
        drain();
        // Cancel and new chat produce no event after a finished turn, and a load produces only its
        // own announcement.
        EXPECT_TRUE( recorder.m_lines.empty() || recorder.m_lines == std::vector<std::string>{ "loaded new-chat Stored" } );
    }
}


// Follows a user who stops an answer and then opens another chat. The partial text stays buffered
// after the first stop, so both the second Cancel() and the stop inside LoadChat() could add it
// again.
TEST_F( ChatControllerLoad, StopThenLoadRecordsThePartialAnswerOnce )
{
    json first = m_controller.m_history[0];
    m_controller.m_state.SetState( AGENT_STATE::WAITING_FOR_LLM );
    m_controller.m_responseText = "partial";

    m_controller.Cancel();
    m_controller.Cancel();
    // Saves under "old-chat", the id set in the fixture, before the load switches chats.
    m_store.SaveChat( m_controller.m_history );
    m_controller.LoadChat( "new-chat" );
    drain();

    EXPECT_EQ( stored( "old-chat" ),
               json::array( { first, assistant( json::array( { text( "partial\n\n*(Stopped)*" ) } ) ) } ) );
    // Two cancels and a load give one state event: only the first stop found a running request.
    EXPECT_EQ( m_recorder.m_lines, ( std::vector<std::string>{ "state WAITING_FOR_LLM>IDLE", "loaded new-chat Stored" } ) );
}
