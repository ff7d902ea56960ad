/*
 * Tests the parser of the language model's event stream by handing bytes to StreamWriteCallback()
 * as a transfer would. An LLMStreamState carries unfinished input and the open block from one call
 * to the next, and names the receiver and the cancel flag. The chunks found are posted as events
 * to a STREAM_RECORDER, so pending events must be processed before its records are read. The tests
 * turn the records into text lines and compare them with fixed lists, for whole, split, oversized
 * and cancelled input.
 */
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>

#include <agent_llm_client.h>
#include <llm_stream_state.h>

#include "agent_log.h"
#include "stream_recorder.h"

namespace
{
/// One block per entry; "\n\n" follows each.
const char* const FIXTURE_BLOCKS[] = {
    "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"id\":\"m1\"}}",
    "event: ping\ndata: {\"type\":\"ping\"}",
    // Thinking: the start block's own text is ignored; an empty delta posts nothing.
    "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":0,\"content_block\":{\"type\":\"thinking\",\"thinking\":\"ignored\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"thinking_delta\",\"thinking\":\"a\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"thinking_delta\",\"thinking\":\"\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"thinking_delta\",\"thinking\":\"b\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"signature_delta\",\"signature\":\"si\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"signature_delta\",\"signature\":\"g\"}}",
    "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":0}",
    // Text.
    "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":1,\"content_block\":{\"type\":\"text\",\"text\":\"ignored\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"text_delta\",\"text\":\"Hello\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"text_delta\",\"text\":\"\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"text_delta\",\"text\":\" w\\u00f6rld\\n\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"citations_delta\",\"citation\":{\"url\":\"u\"}}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"mystery_delta\"}}",
    "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":1}",
    // A stop with no open block changes nothing.
    "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":1}",
    // Compaction.
    "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":2,\"content_block\":{\"type\":\"compaction\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":2,\"delta\":{\"type\":\"compaction_delta\",\"content\":\"sum\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":2,\"delta\":{\"type\":\"compaction_delta\",\"content\":\"mary\"}}",
    "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":2}",
    // Server tool: its input deltas go to the server tool, not to a tool-use block.
    "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":3,\"content_block\":{\"type\":\"server_tool_use\",\"id\":\"srv1\",\"name\":\"web_search\"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":3,\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"{\\\"query\\\": \"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":3,\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"\\\"r\\u00e9sistor\\\"}\"}}",
    "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":3}",
    "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":4,\"content_block\":{\"type\":\"web_search_tool_result\",\"tool_use_id\":\"srv1\",\"content\":[{\"title\":\"T\"}]}}",
    "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":4}",
    // Tool use: the input text goes out exactly as gathered.
    "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":5,\"content_block\":{\"type\":\"tool_use\",\"id\":\"tu1\",\"name\":\"sch_add\",\"input\":{}}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":5,\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"{\\\"a\\\": \"}}",
    "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":5,\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"1}\"}}",
    "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":5}",
    // Stop reasons; an unknown one posts nothing.
    "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"tool_use\"},\"usage\":{\"output_tokens\":5}}",
    "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"}}",
    "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"max_tokens\"}}",
    "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"pause_turn\"}}",
    "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"refusal\"}}",
    "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"stop_sequence\"}}",
    // Errors.
    "event: error\ndata: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\"Overloaded\"}}",
    "event: error\ndata: {\"type\":\"error\",\"error\":{\"type\":\"api_error\"}}",
    // Blocks that post nothing: the end marker, an empty data text, "data:" without its space,
    // no data line, broken JSON, a data text that is not an object, a field of the wrong type.
    "data: [DONE]",
    "event: content_block_delta\ndata: ",
    "event: content_block_delta\ndata:{\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"no space\"}}",
    "event: message_stop",
    "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":",
    "data: [\"content_block_delta\"]",
    "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":42}}",
    // Only the first data line of a block counts.
    "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"first\"}}\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"second\"}}",
    "event: message_stop\ndata: {\"type\":\"message_stop\"}",
};

const std::vector<std::string> EXPECTED_CHUNKS = {
    "1",
    "2 thinking=a",
    "2 thinking=b",
    "3 thinking=ab signature=sig",
    "0 text=Hello",
    "0 text= w\xc3\xb6rld\n",
    "7",
    "8 compaction=summary",
    "12 name=web_search block={\"id\":\"srv1\",\"input\":{\"query\":\"r\xc3\xa9sistor\"},\"name\":\"web_search\",\"type\":\"server_tool_use\"}",
    "13 block={\"content\":[{\"title\":\"T\"}],\"tool_use_id\":\"srv1\",\"type\":\"web_search_tool_result\"}",
    "4 id=tu1 name=sch_add",
    "5 id=tu1 name=sch_add input={\"a\": 1}",
    "6",
    "9",
    "10",
    "11",
    "14",
    "15 errorType=overloaded_error error=Overloaded",
    "15 errorType=api_error error=Unknown error",
    "0 text=first",
};

// Joins the blocks into one stream with the given line end. With "\r\n" a block "a\nb" becomes
// "a\r\nb\r\n\r\n". Only real newlines are converted; a \n escape inside the JSON is a backslash
// and a letter, and stays as it is.
std::string fixture( const char* aLineEnd )
{
    std::string stream;

    for( const char* block : FIXTURE_BLOCKS )
    {
        std::string text = block;
        std::string converted;

        for( char c : text )
        {
            if( c == '\n' )
                converted += aLineEnd;
            else
                converted += c;
        }

        // The first line end closes the block's last line and the second makes the blank line that
        // completes the block.
        stream += converted + aLineEnd + aLineEnd;
    }

    return stream;
}

/// Feeds aPieces through the parser as separate calls; the chunks posted.
std::vector<std::string> parse( const std::vector<std::string>& aPieces, LLMStreamState* aState = nullptr )
{
    STREAM_RECORDER   recorder;
    std::atomic<bool> cancel{ false };
    LLMStreamState    local;
    // A caller passes its own state to look at what the parser left in it. The handler and flag
    // set below are locals of this function, so that state needs new pointers before it is fed
    // again.
    LLMStreamState&   state = aState ? *aState : local;
    state.handler = &recorder;
    state.cancelFlag = &cancel;

    for( const std::string& piece : aPieces )
    {
        std::string copy = piece;
        // Returning the full size means the bytes were accepted; the cancel and limit tests expect
        // 0 for a refusal. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( copy.data(), 1, copy.size(), &state ), copy.size() );
    }

    // The chunks sit in the recorder's event queue until this call delivers them.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    return DescribeChunks( recorder.Chunks() );
}
} // namespace


// The result must not depend on where the network cuts the stream. The whole stream is parsed
// first as the reference, then every split into two pieces, then one byte per call, for both kinds
// of line end.
TEST( LlmStreamParser, FixtureWholeAndSplitAtEveryOffset )
{
    for( const char* lineEnd : { "\n", "\r\n" } )
    {
        SCOPED_TRACE( lineEnd[0] == '\r' ? "CRLF" : "LF" );
        const std::string stream = fixture( lineEnd );

        LLMStreamState state;
        AGENT_LOG_CAPTURE log;
        EXPECT_EQ( parse( { stream }, &state ), EXPECTED_CHUNKS );
        // The stream ends with a blank line, so no unfinished text may remain.
        EXPECT_EQ( state.buffer, "" );
        // The two delta types that post no chunk leave a log line each. This is checked before the
        // splits below, whose parses meet the same deltas again.
        EXPECT_EQ( LogLinesStartingWith( log, "LLM_STREAM:" ),
                   ( std::vector<std::string>{ "LLM_STREAM: citations_delta: {\"citation\":{\"url\":\"u\"},\"type\":\"citations_delta\"}",
                                               "LLM_STREAM: unhandled delta type: mystery_delta - {\"type\":\"mystery_delta\"}" } ) );

        // Runs from 1 to size - 1, so neither piece is empty. The cuts also fall inside a "\r\n"
        // pair, between the two line ends of a blank line and within the "data: " prefix.
        for( size_t cut = 1; cut < stream.size(); ++cut )
        {
            std::vector<std::string> chunks = parse( { stream.substr( 0, cut ), stream.substr( cut ) } );

            if( chunks != EXPECTED_CHUNKS )
            {
                ADD_FAILURE() << "split at " << cut;
                // One bad offset is enough to report; going on could repeat the failure for
                // thousands of others.
                break;
            }
        }

        std::vector<std::string> bytes;

        for( char c : stream )
            bytes.emplace_back( 1, c );

        EXPECT_EQ( parse( bytes ), EXPECTED_CHUNKS );
    }
}


// Chunks found in one write are gathered and posted together, yet nothing may wait for a later
// write. The fixture is sent first as a single write, then as one write per block, and the
// recorder's count of events tells the two apart.
TEST( LlmStreamParser, ChunksOfOneWriteShareOneEvent )
{
    const std::string stream = fixture( "\n" );

    // The whole fixture in one write: every chunk, in order, in a single event.
    {
        STREAM_RECORDER   recorder;
        std::atomic<bool> cancel{ false };
        LLMStreamState    state;
        state.handler = &recorder;
        state.cancelFlag = &cancel;
        std::string copy = stream;
        ASSERT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( copy.data(), 1, copy.size(), &state ), copy.size() );
        // Nothing gathered may stay behind once the call has returned, since the next write may be
        // long in coming.
        EXPECT_FALSE( state.pending );
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        // Counts events, not chunks: all the expected chunks travel in this one.
        EXPECT_EQ( recorder.m_chunkEvents, 1 );
        EXPECT_EQ( DescribeChunks( recorder.Chunks() ), EXPECTED_CHUNKS );
    }

    // One block per write: one event per chunk, nothing held back between writes.
    {
        STREAM_RECORDER   recorder;
        std::atomic<bool> cancel{ false };
        LLMStreamState    state;
        // The same state serves every write, because a delta or stop block relies on the start
        // block sent before it.
        state.handler = &recorder;
        state.cancelFlag = &cancel;

        for( const char* block : FIXTURE_BLOCKS )
        {
            std::string copy = std::string( block ) + "\n\n";
            ASSERT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( copy.data(), 1, copy.size(), &state ), copy.size() );
            EXPECT_FALSE( state.pending );
        }

        wxAppConsole::GetInstance()->ProcessPendingEvents();
        // No fixture block yields more than one chunk, so events and chunks match in number.
        // Blocks that yield none, such as the ping, must not post an empty event.
        EXPECT_EQ( recorder.m_chunkEvents, static_cast<int>( EXPECTED_CHUNKS.size() ) );
        EXPECT_EQ( DescribeChunks( recorder.Chunks() ), EXPECTED_CHUNKS );
    }
}


// A server tool's input arrives as pieces of text that are joined and parsed when the block stops.
// These cases cover input that is cut short, input that is valid but not an object, and no input
// at all.
TEST( LlmStreamParser, ServerToolInputThatIsNotJsonBecomesEmptyObject )
{
    struct CASE
    {
        // Pieces are pasted into a JSON string as they are, so quotes in them must already be
        // escaped for JSON.
        std::vector<std::string> inputDeltas;
        std::string              expected;
    };

    // The first case decodes to an unfinished object and gives an empty one. In the second, "[1,"
    // and "2]" join to the array [1,2], which is kept. Without deltas the block has no "input" key
    // at all.
    const CASE cases[] = {
        { { "{\\\"q\\\": " }, "{\"id\":\"s\",\"input\":{},\"name\":\"web_fetch\",\"type\":\"server_tool_use\"}" },
        { { "[1,", "2]" }, "{\"id\":\"s\",\"input\":[1,2],\"name\":\"web_fetch\",\"type\":\"server_tool_use\"}" },
        { {}, "{\"id\":\"s\",\"name\":\"web_fetch\",\"type\":\"server_tool_use\"}" },
    };

    for( const CASE& c : cases )
    {
        std::string stream = "data: {\"type\":\"content_block_start\",\"content_block\":{\"type\":\"server_tool_use\",\"id\":\"s\",\"name\":\"web_fetch\"}}\n\n";

        for( const std::string& piece : c.inputDeltas )
        {
            stream += "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\""
                      + piece + "\"}}\n\n";
        }

        stream += "data: {\"type\":\"content_block_stop\"}\n\n";
        // A single line is expected, so neither the start nor the deltas may post a chunk of their
        // own.
        EXPECT_EQ( parse( { stream } ), std::vector<std::string>{ "12 name=web_fetch block=" + c.expected } );
    }
}


// Input without a blank line piles up in the buffer. Filling it exactly to the limit is allowed;
// one byte more makes the callback refuse the data, empty the buffer and log an error.
TEST( LlmStreamParser, BufferLimit )
{
    STREAM_RECORDER   recorder;
    std::atomic<bool> cancel{ false };

    for( size_t extra : { size_t( 0 ), size_t( 1 ) } )
    {
        SCOPED_TRACE( extra );
        LLMStreamState state;
        state.handler = &recorder;
        state.cancelFlag = &cancel;

        // An unfinished block just under the limit, then the rest in a second call.
        std::string first( LLM_STREAM_BUFFER_LIMIT - 10, 'x' );
        // With the limit less 10 bytes already held, 10 more reach it exactly and 11 pass it by
        // one.
        std::string second( 10 + extra, 'y' );
        ASSERT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( first.data(), 1, first.size(), &state ), first.size() );

        // Starts after the first call, so the errors checked below come from the second one.
        AGENT_LOG_CAPTURE log;
        size_t      taken = AGENT_LLM_CLIENT::StreamWriteCallback( second.data(), 1, second.size(), &state );

        if( extra == 0 )
        {
            EXPECT_EQ( taken, second.size() );
            EXPECT_EQ( state.buffer.size(), LLM_STREAM_BUFFER_LIMIT );
            EXPECT_TRUE( log.Errors().empty() );
        }
        else
        {
            // A return of 0 differs from the size offered, which marks the write as refused.
            EXPECT_EQ( taken, 0u );
            EXPECT_EQ( state.buffer, "" );
            // The limit is spelled out here, 10485760 = 10 * 1024 * 1024, so this text must follow
            // if the reported number changes.
            EXPECT_EQ( log.Errors(), std::vector<wxString>{ "LLM stream: SSE buffer exceeded 10485760 bytes, aborting" } );
        }
    }
}


// Three conditions must each make the callback return 0: a set cancel flag, a missing receiver and
// a request whose generation is out of date. One accepted write in between shows that the same
// bytes pass when none of them holds.
TEST( LlmStreamParser, CancelStopsTheTransfer )
{
    const std::string delta = "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"t\"}}\n\n";
    const std::string thinkingStart = "data: {\"type\":\"content_block_start\",\"content_block\":{\"type\":\"thinking\"}}\n\n";

    STREAM_RECORDER   recorder;
    std::atomic<bool> cancel{ true };
    LLMStreamState    state;
    state.handler = &recorder;
    state.cancelFlag = &cancel;

    std::string bytes = delta;
    EXPECT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( bytes.data(), 1, bytes.size(), &state ), 0u );

    // No receiver: the transfer stops too.
    cancel = false;
    // The flag has just been cleared, so the missing receiver alone accounts for the refusal.
    state.handler = nullptr;
    EXPECT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( bytes.data(), 1, bytes.size(), &state ), 0u );

    // A request that was abandoned counts as cancelled, and posts nothing more.
    LLM_REQUEST_SHARED shared;
    // Starts from a fresh state so nothing from the refused calls carries over; this also clears
    // the pointers, which are set again.
    state = LLMStreamState();
    state.handler = &recorder;
    state.cancelFlag = &cancel;
    state.shared = &shared;
    state.generation = 0;
    bytes = thinkingStart + delta;
    ASSERT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( bytes.data(), 1, bytes.size(), &state ), bytes.size() );
    // The state still holds generation 0, so the shared value 1 marks its request as abandoned
    // although the cancel flag is clear.
    shared.generation = 1;
    EXPECT_EQ( AGENT_LLM_CLIENT::StreamWriteCallback( bytes.data(), 1, bytes.size(), &state ), 0u );

    wxAppConsole::GetInstance()->ProcessPendingEvents();
    // Only the accepted write shows up: the thinking start, then the text delta. The three refused
    // writes add nothing.
    EXPECT_EQ( DescribeChunks( recorder.Chunks() ), ( std::vector<std::string>{ "1", "0 text=t" } ) );
}
