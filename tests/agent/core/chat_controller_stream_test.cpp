/*
 * Feeds hand-made stream chunks to CHAT_CONTROLLER and checks the events it sends, the history it
 * stores and the state it ends in. Small builders make the chunks; STREAMING holds a controller
 * already waiting for an answer and passes the chunks to HandleLLMChunk, then lets the queued
 * events reach a recorder. Chunks alone do not run tools or start a follow-up request: that
 * happens in HandleLLMComplete, the end of the stream, which several tests call as a separate
 * step. Further tests cover a cancel in mid-stream and tools that run on the server.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <core/chat_controller.h>

#include "content_block.h"
#include "../agent_log.h"
#include "chat_event_recorder.h"
#include "event_pump.h"

using nlohmann::json;
using T = LLM_CHUNK_TYPE;

namespace
{
// Base of the other builders: a chunk with just its type set, which is enough for markers such as
// END_TURN or PAUSE_TURN.
LLMStreamChunk chunk( T aType )
{
    LLMStreamChunk c;
    c.type = aType;
    return c;
}

// Carries one new piece of text; the controller adds the pieces up.
LLMStreamChunk textChunk( const std::string& aText )
{
    LLMStreamChunk c = chunk( T::TEXT_DELTA );
    c.text = aText;
    return c;
}

LLMStreamChunk thinkingChunk( const std::string& aText )
{
    LLMStreamChunk c = chunk( T::THINKING_DELTA );
    c.thinking = aText;
    return c;
}

// The closing chunk brings a text of its own, "ignored", which must not turn up in events or
// history. The expected thinking text is the sum of the earlier pieces, and just the signature is
// taken from here.
LLMStreamChunk thinkingDone( const std::string& aSignature )
{
    LLMStreamChunk c = chunk( T::THINKING_DONE );
    c.thinking = "ignored";
    c.signature = aSignature;
    return c;
}

// A complete tool call. The input is JSON as text, so tests can pass an empty or broken one.
LLMStreamChunk toolUse( const std::string& aId, const std::string& aName, const std::string& aInput )
{
    LLMStreamChunk c = chunk( T::TOOL_USE );
    c.toolUseId = aId;
    c.toolName = aName;
    c.toolInput = aInput;
    return c;
}

// Announces a call before its input is known. It leads to a "generating" event but is not stored;
// the block comes from the later TOOL_USE chunk.
LLMStreamChunk toolStart( const std::string& aId, const std::string& aName )
{
    LLMStreamChunk c = chunk( T::TOOL_USE_START );
    c.toolUseId = aId;
    c.toolName = aName;
    return c;
}

LLMStreamChunk errorChunk( const std::string& aMessage, const std::string& aType )
{
    LLMStreamChunk c = chunk( T::ERROR );
    c.errorMessage = aMessage;
    c.errorType = aType;
    return c;
}

LLMStreamChunk compaction( const std::string& aContent )
{
    LLMStreamChunk c = chunk( T::COMPACTION );
    c.compactionContent = aContent;
    return c;
}

// Name and block are given separately, so a tool can still be reported by name when its block does
// not parse.
LLMStreamChunk serverUse( const std::string& aName, const std::string& aBlock )
{
    LLMStreamChunk c = chunk( T::SERVER_TOOL_USE );
    c.toolName = aName;
    c.serverBlockJson = aBlock;
    return c;
}

LLMStreamChunk serverResult( const std::string& aBlock )
{
    LLMStreamChunk c = chunk( T::SERVER_TOOL_RESULT );
    c.serverBlockJson = aBlock;
    return c;
}

// The stored form of a call, in which the input is a JSON value and no longer text.
json toolBlock( const std::string& aId, const std::string& aName, json aInput )
{
    return { { "type", "tool_use" }, { "id", aId }, { "name", aName }, { "input", std::move( aInput ) } };
}

// The condition is never true, so events are pumped until the limit of 30 is reached. The result
// of the call therefore says nothing and is not used.
void drainQueuedEvents()
{
    PumpConsoleEventsUntil( []() { return false; }, 30 );
}

/// A controller in WAITING_FOR_LLM, as the send path leaves it, reporting to a recorder.
struct STREAMING
{
    STREAMING()
    {
        // Set directly, without a transition, so no state event is recorded before the first
        // chunk.
        controller.m_state.SetState( AGENT_STATE::WAITING_FOR_LLM );
        // An empty array and not JSON null: the two compare as different, and the tests expect []
        // when no calls are left.
        controller.m_toolUseBlocks = json::array();
    }

    /// Events still queued carry payloads that only their handler frees.
    ~STREAMING() { drainQueuedEvents(); }

    // Hands over all chunks first and delivers the events afterwards. An event must therefore
    // carry its own copy of the text: "text Hel|Hel" is still expected although the answer has
    // grown to "Hello!" by the time it arrives.
    void feed( const std::vector<LLMStreamChunk>& aChunks )
    {
        for( const LLMStreamChunk& c : aChunks )
            controller.HandleLLMChunk( c );

        drainQueuedEvents();
    }

    // Declared before the controller, which takes its address; it is thus built first and
    // destroyed last.
    CHAT_EVENT_RECORDER recorder;
    CHAT_CONTROLLER     controller{ &recorder };
};
} // namespace


// One chunk sequence per row, with the events, the history and the state it must lead to.
// HandleLLMComplete is not called here, so the rows show what the chunks do by themselves.
TEST( ChatControllerStream, Chunks )
{
    struct CASE
    {
        const char*                 name;
        std::vector<LLMStreamChunk> chunks;
        // Events as text in order of arrival. For text and thinking the part before the bar is
        // everything so far and the part after it the new piece.
        std::vector<std::string>    lines;
        json                        history;
        // The state after the last chunk. It remains WAITING_FOR_LLM where the turn is not over,
        // as after the output limit, a compaction or a pause.
        AGENT_STATE::STATE          state;
    };

    // The entry expected for a compaction: a user message with the summary, marked with
    // "_compaction" so that later requests can start from it.
    const json compactionMarker = {
        { "role", "user" },
        { "content", json::array( { { { "type", "text" },
                                      { "text", "summary so far" },
                                      { "cache_control", { { "type", "ephemeral" } } } } } ) },
        { "_compaction", true }
    };

    // Thinking is stored only with a signature, and just the last block: "first" is replaced by
    // the second text with s2. Tool inputs that are empty, broken or contain a comment become {},
    // so a stored call has a JSON object as its input. Text arriving after a call still joins the
    // one text block in front of the calls. After an error the partial text "par" is not stored.
    // At the output limit the answer is stored without its calls and "Please continue." is added.
    // The unknown type 99 is ignored.
    const std::vector<CASE> cases = {
        { "text events carry all text and the new piece; the answer is stored at the end",
          { textChunk( "Hel" ), textChunk( "lo" ), textChunk( "!" ), chunk( T::END_TURN ) },
          { "text Hel|Hel", "text Hello|lo", "text Hello!|!", "state WAITING_FOR_LLM>IDLE", "turn-complete 00" },
          json::array( { assistant( json::array( { text( "Hello!" ) } ) ) } ), AGENT_STATE::IDLE },
        { "a second thinking block replaces the first",
          { chunk( T::THINKING_START ), thinkingChunk( "first" ), thinkingDone( "s1" ), chunk( T::THINKING_START ),
            thinkingChunk( "zwei" ), thinkingChunk( "te \xC3\xBC" ), thinkingDone( "s2" ), textChunk( "ok" ),
            chunk( T::END_TURN ) },
          { "thinking-start", "thinking first|first", "thinking-done first", "thinking-start", "thinking zwei|zwei",
            "thinking zweite \xC3\xBC|te \xC3\xBC", "thinking-done zweite \xC3\xBC", "text ok|ok",
            "state WAITING_FOR_LLM>IDLE", "turn-complete 00" },
          json::array( { assistant( json::array(
                  { { { "type", "thinking" }, { "thinking", "zweite \xC3\xBC" }, { "signature", "s2" } },
                    text( "ok" ) } ) ) } ),
          AGENT_STATE::IDLE },
        { "END_TURN with nothing to store still ends the turn",
          { chunk( T::END_TURN ) },
          { "state WAITING_FOR_LLM>IDLE", "turn-complete 00" },
          json::array(),
          AGENT_STATE::IDLE },
        { "unsigned thinking alone stores no empty message",
          { chunk( T::THINKING_START ), thinkingChunk( "hm" ), chunk( T::END_TURN ) },
          { "thinking-start", "thinking hm|hm", "state WAITING_FOR_LLM>IDLE", "turn-complete 00" },
          json::array(),
          AGENT_STATE::IDLE },
        { "tool inputs empty or not JSON become {}; later text goes before the tool uses; nothing runs yet",
          { textChunk( "Looking" ), toolStart( "a", "sch_inspect" ),
            toolUse( "a", "sch_inspect", "" ), toolUse( "b", "run_terminal", "{\"command\": ls}" ),
            toolUse( "c", "sch_add", "{\"ref\":\"R1\"}" ), toolUse( "d", "x", "/* c */ {}" ), textChunk( "." ),
            chunk( T::TOOL_USE_DONE ) },
          { "text Looking|Looking", "generating sch_inspect a", "text Looking.|.",
            "state WAITING_FOR_LLM>TOOL_USE_DETECTED" },
          json::array( { assistant( json::array( { text( "Looking." ), toolBlock( "a", "sch_inspect", json::object() ),
                                                   toolBlock( "b", "run_terminal", json::object() ),
                                                   toolBlock( "c", "sch_add", { { "ref", "R1" } } ),
                                                   toolBlock( "d", "x", json::object() ) } ) ) } ),
          AGENT_STATE::TOOL_USE_DETECTED },
        { "an error in the stream goes to error handling with status 0",
          { textChunk( "par" ), errorChunk( "overloaded", "overloaded_error" ) },
          { "text par|par", "error overloaded", "state WAITING_FOR_LLM>IDLE" },
          json::array(),
          AGENT_STATE::IDLE },
        { "the output limit stores the partial answer and asks to continue; the cut answer's tools go",
          { textChunk( "Part one" ), toolUse( "cut", "sch_add", "{}" ), chunk( T::MAX_TOKENS ) },
          { "text Part one|Part one", "turn-complete 01" },
          json::array( { assistant( json::array( { text( "Part one" ) } ) ),
                         { { "role", "user" }, { "content", "Please continue." } } } ),
          AGENT_STATE::WAITING_FOR_LLM },
        { "the compaction marker is an ordinary entry with a cache mark",
          { chunk( T::COMPACTION_START ), compaction( "summary so far" ) },
          { "compaction" },
          json::array( { compactionMarker } ),
          AGENT_STATE::WAITING_FOR_LLM },
        { "a refusal stores only its text",
          { chunk( T::THINKING_START ), thinkingChunk( "hm" ), thinkingDone( "s" ), textChunk( "No." ),
            chunk( T::REFUSAL ) },
          { "thinking-start", "thinking hm|hm", "thinking-done hm", "text No.|No.", "state WAITING_FOR_LLM>IDLE",
            "turn-complete 00" },
          json::array( { assistant( json::array( { text( "No." ) } ) ) } ),
          AGENT_STATE::IDLE },
        { "a pause stores nothing and changes no state",
          { chunk( T::PAUSE_TURN ), chunk( static_cast<T>( 99 ) ) },
          {},
          json::array(),
          AGENT_STATE::WAITING_FOR_LLM },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        STREAMING s;
        s.feed( c.chunks );

        // Has something to check just in the row with the stream error; in the others no error was
        // recorded. Status 0 means that no HTTP status came with it.
        for( const ChatErrorData& error : s.recorder.m_errors )
        {
            EXPECT_EQ( error.httpStatus, 0 );
            EXPECT_EQ( error.errorType, "overloaded_error" );
        }

        EXPECT_EQ( s.recorder.m_lines, c.lines );
        EXPECT_EQ( s.controller.m_history, c.history ) << s.controller.m_history.dump();
        EXPECT_EQ( s.controller.GetState(), c.state );

        // A recorded answer leaves nothing behind that a later stop could record again.
        if( !c.history.empty() && c.state != AGENT_STATE::TOOL_USE_DETECTED )
        {
            EXPECT_TRUE( s.controller.m_responseText.empty() );
            EXPECT_TRUE( s.controller.m_thinkingText.empty() );
            EXPECT_TRUE( s.controller.m_thinkingSignature.empty() );
        }
    }
}


// Calls are collected during the stream and started by HandleLLMComplete. If they ran at
// TOOL_USE_DONE, a tool could finish and ask for the next request while this one is still open.
TEST( ChatControllerStream, ToolCallsWaitForTheEndOfTheStream )
{
    STREAMING s;
    s.feed( { toolUse( "a", "no_such_tool", "" ), toolUse( "b", "sch_run_erc", "{\"x\":1}" ), chunk( T::TOOL_USE_DONE ) } );

    std::vector<PendingToolCall*> calls = s.controller.m_state.GetPendingToolCalls();
    // Asserted because the next lines index into the list.
    ASSERT_EQ( calls.size(), 2u );
    EXPECT_EQ( calls[0]->id, "a" );
    // The empty input text has become {}, in the pending call as in the stored block.
    EXPECT_EQ( calls[0]->input, json::object() );
    // The end of the calls in the stream is not yet a reason to start them.
    EXPECT_FALSE( calls[0]->started );
    EXPECT_EQ( calls[1]->input, json( { { "x", 1 } } ) );
    EXPECT_TRUE( s.recorder.m_toolStarts.empty() );

    // The stream's end runs them: the thread tool starts, the frame-managed one waits for it.
    s.controller.HandleLLMComplete();
    drainQueuedEvents();
    // Just the first start is examined. An unknown tool name is started like any other, so its
    // failure comes back as a result.
    ASSERT_FALSE( s.recorder.m_toolStarts.empty() );
    EXPECT_EQ( s.recorder.m_toolStarts[0].toolName, "no_such_tool" );
    EXPECT_EQ( s.controller.GetState(), AGENT_STATE::EXECUTING_TOOL );
    // Calls are still open at this point; the turn is ended before the controller is destroyed.
    s.controller.Cancel();
}


// A call may be cut off by the output limit, so it must neither run nor be sent back. Text and
// request to continue are handled in two steps: the chunk sets a flag, the end of the stream acts
// on it.
TEST( ChatControllerStream, OutputLimitDropsTheCutAnswersToolCalls )
{
    STREAMING s;
    s.feed( { textChunk( "Let me add" ), toolUse( "cut", "sch_add", "{}" ), chunk( T::MAX_TOKENS ) } );

    // The call has to go from both places, the pending list and the blocks kept for the history.
    // In one of them alone it would either run without being stored or be stored without a result.
    EXPECT_TRUE( s.controller.m_state.GetPendingToolCalls().empty() );
    EXPECT_EQ( s.controller.m_toolUseBlocks, json::array() );
    EXPECT_TRUE( s.controller.m_continueAfterMaxTokens );

    // The end of the stream continues (here without a client, so the request fails at once).
    s.recorder.m_lines.clear();
    s.controller.HandleLLMComplete();
    drainQueuedEvents();
    // Cleared once used; if it stayed set, the end of a later stream would continue again.
    EXPECT_FALSE( s.controller.m_continueAfterMaxTokens );
    EXPECT_EQ( s.recorder.m_lines, ( std::vector<std::string>{ "state WAITING_FOR_LLM>WAITING_FOR_LLM",
                                                               "error No LLM client configured",
                                                               "state WAITING_FOR_LLM>IDLE" } ) );
    // The failed request takes its unanswered "Please continue." back.
    EXPECT_EQ( s.controller.m_history, json::array( { assistant( json::array( { text( "Let me add" ) } ) ) } ) );
}


// A pause by itself does not end the turn. If the stream then ends without a proper stop,
// HandleLLMComplete has to store the text and go to IDLE, or the controller would wait for ever.
TEST( ChatControllerStream, StreamEndingAfterAPauseEndsTheTurn )
{
    STREAMING s;
    s.feed( { textChunk( "Searching" ), chunk( T::PAUSE_TURN ) } );
    EXPECT_EQ( s.controller.GetState(), AGENT_STATE::WAITING_FOR_LLM );

    s.controller.HandleLLMComplete();
    drainQueuedEvents();

    EXPECT_EQ( s.recorder.m_lines, ( std::vector<std::string>{ "text Searching|Searching", "state WAITING_FOR_LLM>IDLE",
                                                               "turn-complete 00" } ) );
    EXPECT_EQ( s.controller.m_history, json::array( { assistant( json::array( { text( "Searching" ) } ) ) } ) );

    // A pause followed by a proper stop ends the turn once only.
    STREAMING t;
    t.feed( { chunk( T::PAUSE_TURN ), textChunk( "Found" ), chunk( T::END_TURN ) } );
    t.controller.HandleLLMComplete();
    drainQueuedEvents();
    EXPECT_EQ( t.recorder.m_lines, ( std::vector<std::string>{ "text Found|Found", "state WAITING_FOR_LLM>IDLE",
                                                               "turn-complete 00" } ) );
    EXPECT_EQ( t.controller.m_history.size(), 1u );
}


// After a cancel, chunks already on their way may still arrive. They must leave history, events,
// state and buffers as the cancel left them.
TEST( ChatControllerStream, ChunksAfterACancelChangeNothing )
{
    STREAMING s;
    s.feed( { textChunk( "partial" ) } );
    s.controller.Cancel();
    drainQueuedEvents();

    // Taken after the cancel and its events, since the cancel may itself change both. The capture
    // is also created here, so it holds just what the late chunks log.
    json                     history = s.controller.m_history;
    std::vector<std::string> lines = s.recorder.m_lines;
    AGENT_LOG_CAPTURE        log;

    // Tries the type values 0 to 15 in turn. Every chunk has text, a tool call and a server block
    // filled in, so a type that was still handled would have something to leave behind.
    for( int type = 0; type <= 15; ++type )
    {
        LLMStreamChunk c = toolUse( "late", "sch_add", "{}" );
        c.type = static_cast<T>( type );
        c.text = "late";
        c.serverBlockJson = R"({"type":"server_tool_use","name":"web_search"})";
        c.toolName = "web_search";
        s.controller.HandleLLMChunk( c );
    }

    // The late end of the stream must not finish the turn a second time either.
    s.controller.HandleLLMComplete();
    drainQueuedEvents();

    EXPECT_EQ( s.controller.m_history, history );
    EXPECT_EQ( s.recorder.m_lines, lines );
    EXPECT_EQ( s.controller.GetState(), AGENT_STATE::IDLE );
    // The text from before the cancel is still there, and nothing was added: a handled text chunk
    // would make it "partiallate".
    EXPECT_EQ( s.controller.m_responseText, "partial" );
    EXPECT_TRUE( s.controller.m_state.GetPendingToolCalls().empty() );
    EXPECT_EQ( s.controller.m_serverToolBlocks, json::array() );
    // The number for the next "server_tool_N" id; a counted late chunk would have raised it.
    EXPECT_EQ( s.controller.m_serverToolCounter, 0 );
    EXPECT_TRUE( LogLinesStartingWith( log, "CHAT_CONTROLLER::HandleLLMChunk" ).empty() );
}


// Server tools run within the stream, so the controller only reports them and stores their blocks.
// One stream mixes web searches, a hidden tool search, a broken block and an empty result.
TEST( ChatControllerStream, ServerTools )
{
    const std::string search = R"({"type":"server_tool_use","id":"s1","name":"web_search","input":{"query":"LM358 pinout"}})";
    // Five entries, of which one has no title and is not counted. Of the four others two are
    // listed and the rest summed up: 4 - 2 = 2, giving "+2 more sources". "B" has no link and is
    // listed by title alone.
    const std::string found = R"({"type":"web_search_tool_result","content":[)"
                              R"({"title":"A","url":"https://a"},{"title":"B"},{"url":"https://untitled"},)"
                              R"({"title":"C","url":"https://c"},{"title":"D","url":"https://d"}]})";
    // A tool that is stored but not shown: it causes neither a start nor a result event and uses
    // up no number.
    const std::string hidden = R"({"type":"server_tool_use","id":"s2","name":"tool_search_tool_regex"})";
    // The query is a number and not text, so the description falls back to the general "Searching
    // the web".
    const std::string bare = R"({"type":"server_tool_use","id":"s3","name":"web_search","input":{"query":7}})";
    // An empty title counts as none, which leaves nothing to list and gives "(completed)".
    const std::string empty = R"({"type":"web_search_tool_result","content":[{"title":""}]})";

    STREAMING         s;
    AGENT_LOG_CAPTURE log;
    s.feed( { serverUse( "web_search", search ), serverResult( found ), serverUse( "tool_search_tool_regex", hidden ),
              serverResult( R"({"type":"tool_search_tool_result"})" ), serverUse( "web_search", bare ),
              serverResult( empty ), serverUse( "code_execution", "{broken" ), serverResult( "" ),
              textChunk( "Done" ), chunk( T::END_TURN ) } );

    // Four uses were fed and three are reported. The ids run from 0 to 2 without a gap although
    // the hidden tool came second.
    ASSERT_EQ( s.recorder.m_toolStarts.size(), 3u );
    EXPECT_EQ( s.recorder.m_toolStarts[0].toolUseId, "server_tool_0" );
    EXPECT_EQ( s.recorder.m_toolStarts[0].description, "Searching: LM358 pinout" );
    EXPECT_EQ( s.recorder.m_toolStarts[0].input, json( { { "query", "LM358 pinout" } } ) );
    EXPECT_EQ( s.recorder.m_toolStarts[1].toolUseId, "server_tool_1" );
    EXPECT_EQ( s.recorder.m_toolStarts[1].description, "Searching the web" );
    EXPECT_EQ( s.recorder.m_toolStarts[2].toolUseId, "server_tool_2" );
    EXPECT_EQ( s.recorder.m_toolStarts[2].description, "code_execution" );
    // The block "{broken" does not parse, yet the tool is still shown by its name, with {} as
    // input.
    EXPECT_EQ( s.recorder.m_toolStarts[2].input, json::object() );

    ASSERT_EQ( s.recorder.m_toolResults.size(), 3u );
    EXPECT_EQ( s.recorder.m_toolResults[0].toolUseId, "server_tool_0" );
    EXPECT_EQ( s.recorder.m_toolResults[0].toolName, "web_search" );
    EXPECT_EQ( s.recorder.m_toolResults[0].result, "- A (https://a)\n- B\n+2 more sources" );
    EXPECT_TRUE( s.recorder.m_toolResults[0].success );
    EXPECT_EQ( s.recorder.m_toolResults[1].result, "(completed)" );
    EXPECT_EQ( s.recorder.m_toolResults[2].result, "(completed)" );
    // The result block was empty, so the name can only come from the start reported before it; the
    // id is matched in the same way.
    EXPECT_EQ( s.recorder.m_toolResults[2].toolName, "code_execution" );

    // Every block that parsed is stored, in arrival order, before the text.
    json content = s.controller.m_history.at( 0 )["content"];
    // Eight blocks were fed; the broken use and the empty result are left out, which leaves six,
    // and the text makes seven.
    ASSERT_EQ( content.size(), 7u );
    EXPECT_EQ( content[0], json::parse( search ) );
    EXPECT_EQ( content[2], json::parse( hidden ) );
    EXPECT_EQ( content[3]["type"], "tool_search_tool_result" );
    EXPECT_EQ( content[5], json::parse( empty ) );
    EXPECT_EQ( content[6], text( "Done" ) );
    // One line for the broken use. The empty result adds no such line.
    EXPECT_EQ( LogLinesStartingWith( log, "CHAT_CONTROLLER - Failed" ),
               std::vector<std::string>{ "CHAT_CONTROLLER - Failed to parse SERVER_TOOL_USE content block" } );
}


// Tests the summary of a search result on its own, with a long list, a single entry and blocks
// that hold no usable list.
TEST( ChatControllerStream, SearchSummaries )
{
    json ten = json::array();

    for( int i = 0; i < 10; ++i )
        ten.push_back( { { "title", "T" + std::to_string( i ) }, { "url", "u" + std::to_string( i ) } } );

    // Ten titled entries give two lines and 10 - 2 = 8 more; a single entry has no "more" line. A
    // content that is text, an empty list, or a block that does not parse all end as
    // "(completed)", so a started search gets a result event in any of these cases.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { json( { { "content", ten } } ).dump(), "- T0 (u0)\n- T1 (u1)\n+8 more sources" },
        { R"({"content":[{"title":"Only"}]})", "- Only" },
        { R"({"content":"not a list"})", "(completed)" },
        { R"({"content":[]})", "(completed)" },
        { "[1,", "(completed)" },
    };

    for( const auto& [block, summary] : cases )
    {
        STREAMING s;
        // The use has an empty block and is still started by name; without that start the result
        // would have no id to report under.
        s.feed( { serverUse( "web_search", "" ), serverResult( block ) } );
        ASSERT_EQ( s.recorder.m_toolResults.size(), 1u ) << block;
        EXPECT_EQ( s.recorder.m_toolResults[0].result, summary ) << block;
    }
}
