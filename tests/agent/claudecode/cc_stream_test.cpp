/*
 * Feeds stream lines to the controller and checks the chat events it posts, the history it keeps
 * and the state it is left in. The fixture tests have no child process: they pass lines straight
 * to ParseLine and then deliver the queued events, so that a recorder standing in for the window
 * holds them as short text lines and as tool data. The controller keeps its response text, open
 * tools and history from one feed to the next, so tests that feed several times clear the
 * recorder, and where needed the response text, in between. The last test runs the whole path with
 * a scripted child process.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cc_controller.h>

#include "../agent_log.h"
#include "../core/chat_event_recorder.h"
#include "cc_stand_in.h"

namespace
{
std::vector<std::string> ccFixtureLines( const std::string& aName )
{
    // A file that can't be opened gives an empty list and no error here; the events and history
    // counts expected by the tests are what show it.
    std::ifstream            in( std::string( CC_FIXTURE_DIR ) + "/" + aName );
    std::vector<std::string> lines;

    for( std::string line; std::getline( in, line ); )
        lines.push_back( line );

    return lines;
}


/// A controller without a child, fed lines directly; the window's side recorded.
class CCStreamTest : public ::testing::Test
{
protected:
    CCStreamTest() :
            m_controller( &m_window )
    {
    }

    // Parsing only queues the window's events, so they are delivered here before the caller looks
    // at m_window. All lines are parsed before the first event is delivered.
    void feed( const std::vector<std::string>& aLines )
    {
        for( const std::string& line : aLines )
            m_controller.ParseLine( line );

        DeliverQueuedEvents();
    }

    /// A tool_use block of aName with the input aInput, start to stop.
    std::vector<std::string> toolBlock( const std::string& aId, const std::string& aName, const std::string& aInput )
    {
        // The start carries only the id and the name. The input follows in the delta, and the tool
        // is shown once the stop has arrived.
        nlohmann::json start = { { "type", "stream_event" },
                                 { "event",
                                   { { "type", "content_block_start" },
                                     { "index", 0 },
                                     { "content_block", { { "type", "tool_use" }, { "id", aId }, { "name", aName } } } } } };
        // The input goes in as plain text, not as a JSON value, so a caller can also pass input
        // that doesn't parse, such as {"command": with nothing after it.
        nlohmann::json delta = { { "type", "stream_event" },
                                 { "event",
                                   { { "type", "content_block_delta" },
                                     { "index", 0 },
                                     { "delta", { { "type", "input_json_delta" }, { "partial_json", aInput } } } } } };
        nlohmann::json stop = { { "type", "stream_event" },
                                { "event", { { "type", "content_block_stop" }, { "index", 0 } } } };
        return { start.dump(), delta.dump(), stop.dump() };
    }

    // The content may be a plain string or an array of typed parts, as the image test uses. The
    // is_error key is left out unless asked for, so the usual case also covers a result without
    // it.
    std::string toolResult( const std::string& aId, const nlohmann::json& aContent, bool aError = false )
    {
        nlohmann::json result = { { "type", "tool_result" }, { "tool_use_id", aId }, { "content", aContent } };

        if( aError )
            result["is_error"] = true;

        return nlohmann::json( { { "type", "user" }, { "message", { { "content", { result } } } } } ).dump();
    }

    // Members are built in this order and destroyed in reverse: the log capture and the window
    // exist before the controller that gets a pointer to the window, and outlast it.
    AGENT_LOG_CAPTURE   m_log;
    CHAT_EVENT_RECORDER m_window;
    CC_CONTROLLER       m_controller;
};
} // namespace


TEST_F( CCStreamTest, FixturesPostTheChatEvents )
{
    struct CASE
    {
        const char*              fixture;
        std::vector<std::string> events;
        // Counts the history's messages, not its content blocks: one assistant message with its
        // tool result message makes 2.
        size_t                   historyEntries;
        size_t                   openBlocks = 0; ///< started and never stopped
    };

    // In a text event the part before the bar is the whole text so far and the part after it is
    // the new piece: "Hel" and then "lo ü" give "text Hello ü|lo ü". In turn-complete the first
    // digit is 1 once a tool was shown, as in the result and bad input cases, and 0 otherwise.
    const std::vector<CASE> cases = {
        { "text.ndjson", { "text Hel|Hel", "text Hello ü|lo ü" }, 1 },
        { "thinking.ndjson", { "thinking-start", "thinking Let me|Let me", "thinking Let me think| think",
                               "thinking-done Let me think" }, 0 },
        { "tool.ndjson", { "generating sch_add t1", "tool-start sch_add", "tool-complete sch_add" }, 2 },
        { "internal_tool.ndjson", {}, 2 },
        { "message_start.ndjson", { "generating Bash t1", "generating Read t2", "tool-start Bash", "tool-start Read",
                                    "tool-complete ", "tool-complete " }, 1 },
        { "result.ndjson", { "generating pcb_route t1", "tool-start pcb_route", "text Routed.|Routed.",
                             "tool-complete ", "turn-complete 10" }, 0 },
        { "bad_input.ndjson", { "generating Bash ", "tool-start Bash", "tool-complete ", "turn-complete 10" }, 1, 1 },
    };

    for( const CASE& c : cases )
    {
        // Each case gets its own window and controller in place of the fixture's, because history,
        // open blocks and the tool flag would otherwise carry over into the next case's counts.
        CHAT_EVENT_RECORDER window;
        CC_CONTROLLER       controller( &window );

        for( const std::string& line : ccFixtureLines( c.fixture ) )
            controller.ParseLine( line );

        DeliverQueuedEvents();
        // The whole list is compared, so an extra event or a changed order fails as well as a
        // missing one.
        EXPECT_EQ( window.m_lines, c.events ) << c.fixture;
        EXPECT_EQ( controller.GetHistory().size(), c.historyEntries ) << c.fixture;
        EXPECT_EQ( controller.m_blocks.size(), c.openBlocks ) << c.fixture;
    }
}


TEST_F( CCStreamTest, ToolCardsCarryTheirInputResultsAndOrder )
{
    feed( ccFixtureLines( "tool.ndjson" ) );

    ASSERT_EQ( m_window.m_toolStarts.size(), 1u );
    EXPECT_EQ( m_window.m_toolStarts[0].toolUseId, "t1" );
    // The window gets the input as parsed JSON, not as the text pieces it was streamed in.
    EXPECT_EQ( m_window.m_toolStarts[0].input, nlohmann::json( { { "ref", "R1" } } ) );
    ASSERT_EQ( m_window.m_toolResults.size(), 1u );
    EXPECT_EQ( m_window.m_toolResults[0].result, "added\nR1" );
    EXPECT_TRUE( m_window.m_toolResults[0].success );
    EXPECT_EQ( m_controller.m_toolStartCount, 1 );
    // The result took its id off the pending list. An id left here would be closed a second time
    // by the next message.
    EXPECT_TRUE( m_controller.m_pendingToolIds.empty() );
    // The history keeps the tool's full name with its mcp__nuv__ prefix, while the event for the
    // window shows the bare sch_add.
    EXPECT_EQ( m_controller.GetHistory()[0],
               nlohmann::json::parse( R"({"role":"assistant","content":[{"type":"tool_use","id":"t1",
                                      "name":"mcp__nuv__sch_add","input":{"ref":"R1"}}]})" ) );
    EXPECT_EQ( m_controller.GetHistory()[1],
               nlohmann::json::parse( R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"t1",
                                      "content":"added\nR1"}]})" ) );

    // A new message closes what is still open, in start order, and only once.
    m_window.m_toolResults.clear();
    // This runs on the same controller, so the id t1 is used again after its first use was
    // completed. Neither of the two tools gets a result of its own; they are closed with an empty
    // result that counts as success.
    feed( ccFixtureLines( "message_start.ndjson" ) );
    ASSERT_EQ( m_window.m_toolResults.size(), 2u );
    EXPECT_EQ( m_window.m_toolResults[0].toolUseId, "t1" );
    EXPECT_EQ( m_window.m_toolResults[1].toolUseId, "t2" );
    EXPECT_TRUE( m_window.m_toolResults[1].success );
    EXPECT_EQ( m_window.m_toolResults[1].result, "" );

    // The internal tool stays in the history.
    feed( ccFixtureLines( "internal_tool.ndjson" ) );
    // The last two entries are the tool call and its result. They are looked up from the end
    // because the earlier feeds have already filled the history.
    nlohmann::json history = m_controller.GetHistory();
    EXPECT_EQ( history[history.size() - 2]["content"][0]["name"], "TodoWrite" );
    EXPECT_EQ( history.back()["content"][0]["content"], "Todos updated" );
}


// Checks which part of a tool's input ends up in the description on its card. A command wins over
// a file path, and a file path over a pattern; with none of the known keys, only the name is
// shown.
TEST_F( CCStreamTest, Descriptions )
{
    struct CASE
    {
        std::string name;
        std::string input;
        std::string shownName;
        std::string description;
    };

    // A value that isn't a string is passed over: with command 5 and file_path "f" the description
    // becomes "Bash: f". Input that doesn't parse still shows the tool, with its name alone.
    const std::vector<CASE> cases = {
        { "Bash", R"({"command":"ls -la","file_path":"x"})", "Bash", "ls -la" },
        { "Read", R"({"file_path":"/p/a.txt","pattern":"y"})", "Read", "Read: /p/a.txt" },
        { "Grep", R"({"pattern":"foo.*"})", "Grep", "Grep: foo.*" },
        { "WebSearch", R"({"query":"resistor"})", "WebSearch", "WebSearch: resistor" },
        { "Other", R"({"x":1})", "Other", "Other" },
        { "Bash", R"({"command":5,"file_path":"f"})", "Bash", "Bash: f" },
        { "Bash", R"({"command":)", "Bash", "Bash" },
        // The registry's own text stays; its fallback makes way for the input's.
        { "mcp__nuv__run_terminal", R"({"command":"make"})", "run_terminal", "Running: make" },
        { "mcp__nuv__no_such_tool", R"({"file_path":"/p/b"})", "no_such_tool", "no_such_tool: /p/b" },
        { "mcp__nuv__no_such_tool", R"({})", "no_such_tool", "no_such_tool" },
    };

    for( const CASE& c : cases )
    {
        // The cases share one controller and one window, so the recorded starts are cleared to let
        // the size check below count this case only.
        m_window.m_toolStarts.clear();
        feed( toolBlock( "id", c.name, c.input ) );
        ASSERT_EQ( m_window.m_toolStarts.size(), 1u ) << c.name << c.input;
        EXPECT_EQ( m_window.m_toolStarts[0].toolName, c.shownName );
        EXPECT_EQ( m_window.m_toolStarts[0].description, c.description ) << c.name << c.input;
    }
}


// The window shows at most 2000 bytes of a result and the history stores at most 4000, each
// followed by the marker when something was cut. The limits count bytes, and a cut that would fall
// inside a UTF-8 character moves back to that character's start.
TEST_F( CCStreamTest, ResultsAreCutForShowingAndStoring )
{
    struct CASE
    {
        std::string text;
        std::string shown;
        std::string stored;
    };

    const std::string a2000( 2000, 'a' );
    const std::string a2001( 2001, 'a' );
    const std::string a4001( 4001, 'a' );
    // This is 1999 + 2 = 2001 bytes. A cut at 2000 would keep half of the "é", so 1999 bytes are
    // shown, while the stored text is below its own limit and stays whole.
    const std::string across2000 = std::string( 1999, 'a' ) + "é";           // the cut inside "é"
    // This is 3998 + 3 + 4 = 4005 bytes. The "€" takes up bytes 3998 to 4000, so a cut at 4000
    // would lose its last byte; the stored text ends after 3998.
    const std::string across4000 = std::string( 3998, 'a' ) + "€" + "tail"; // the cut inside "€"
    // The marker comes on top of the limit: a cut text of 2000 bytes is 2016 bytes long with it.
    const std::string more = "\n... (truncated)";

    const std::vector<CASE> cases = {
        { a2000, a2000, a2000 },
        { a2001, a2001.substr( 0, 2000 ) + more, a2001 },
        { a4001, a4001.substr( 0, 2000 ) + more, a4001.substr( 0, 4000 ) + more },
        { across2000, std::string( 1999, 'a' ) + more, across2000 },
        { across4000, std::string( 2000, 'a' ) + more, std::string( 3998, 'a' ) + more },
    };

    for( const CASE& c : cases )
    {
        m_window.m_toolResults.clear();
        // Each result needs a started tool to belong to. The id can be the same every time, since
        // the result fed next completes it.
        feed( toolBlock( "t", "Bash", "{}" ) );
        feed( { toolResult( "t", c.text ) } );

        ASSERT_EQ( m_window.m_toolResults.size(), 1u );
        EXPECT_EQ( m_window.m_toolResults[0].result, c.shown ) << c.text.size();
        EXPECT_EQ( m_controller.GetHistory().back()["content"][0]["content"], c.stored ) << c.text.size();
    }

    // The history can be written as JSON, as when the chat is saved.
    EXPECT_NO_THROW( m_controller.GetHistory().dump() );
}


TEST_F( CCStreamTest, ImagesAndErrorsInResults )
{
    feed( toolBlock( "t1", "mcp__nuv__screenshot", "{}" ) );
    // The image source names no media type; image/png, expected below, is what the controller
    // fills in.
    feed( { toolResult( "t1", { { { "type", "image" }, { "source", { { "type", "base64" }, { "data", "QUJD" } } } } } ) } );
    feed( toolBlock( "t2", "Bash", "{}" ) );
    feed( { toolResult( "t2", "exit 1", true ) } );

    ASSERT_EQ( m_window.m_toolResults.size(), 2u );
    const ChatToolCompleteData& image = m_window.m_toolResults[0];
    EXPECT_EQ( image.result, "" );
    EXPECT_TRUE( image.hasImage );
    EXPECT_EQ( image.imageBase64, "QUJD" );
    EXPECT_EQ( image.imageMediaType, "image/png" );
    EXPECT_TRUE( image.success );
    EXPECT_FALSE( m_window.m_toolResults[1].success );

    nlohmann::json history = m_controller.GetHistory();
    // The two entries are the tool results. The stream events of a tool block add nothing to the
    // history by themselves.
    ASSERT_EQ( history.size(), 2u );
    // The image data goes to the window only. The history keeps an empty text in its place.
    EXPECT_EQ( history[0]["content"][0], nlohmann::json::parse( R"({"type":"tool_result","tool_use_id":"t1","content":""})" ) );
    EXPECT_EQ( history[1]["content"][0]["is_error"], true );
}


TEST_F( CCStreamTest, TurnResults )
{
    const std::string result = R"({"type":"result","session_id":"sess-2","result":"Final"})";

    // Streamed text stays; the result's text shows only when nothing streamed.
    feed( ccFixtureLines( "text.ndjson" ) );
    EXPECT_EQ( m_controller.GetSessionId(), "sess-a" );
    m_window.m_lines.clear();
    // Nothing was sent through the controller here, so the busy state is set by hand to let the
    // check below see that the result ends it.
    m_controller.m_busy = true;
    feed( { result } );
    EXPECT_EQ( m_window.m_lines, std::vector<std::string>{ "turn-complete 00" } );
    // The result's "Final" neither replaces the streamed text nor is added to it.
    EXPECT_EQ( m_controller.GetResponseText(), "Hello ü" );
    EXPECT_EQ( m_controller.GetSessionId(), "sess-2" );
    EXPECT_FALSE( m_controller.IsBusy() );

    m_window.m_lines.clear();
    // With the response text empty, the controller takes the turn as one where nothing was
    // streamed, and shows the result's own text.
    m_controller.ClearResponseText();
    feed( { result } );
    EXPECT_EQ( m_window.m_lines, ( std::vector<std::string>{ "text Final|Final", "turn-complete 00" } ) );

    // Once a tool was shown, every later turn says so, until a new session.
    feed( toolBlock( "t", "Bash", "{}" ) );
    m_window.m_lines.clear();
    m_controller.ClearResponseText();
    // The first result closes the tool still open from the block above and then ends the turn. The
    // second finds nothing open, yet its first digit is still 1.
    feed( { R"({"type":"result"})", R"({"type":"result"})" } );
    EXPECT_EQ( m_window.m_lines,
               ( std::vector<std::string>{ "tool-complete ", "turn-complete 10", "turn-complete 10" } ) );
}


TEST_F( CCStreamTest, BadLinesAreLoggedAndChangeNothing )
{
    // Broken JSON, an empty line, a system message without a session and an unknown type. Only the
    // first counts as a parse failure: the empty line is passed over without a warning.
    feed( { "{\"type\":", "", "{\"type\":\"system\"}", "{\"type\":\"other\"}" } );

    std::vector<std::string> warnings = LogLinesStartingWith( m_log, "CC_CONTROLLER: Failed to parse NDJSON: " );
    ASSERT_EQ( warnings.size(), 1u );
    EXPECT_TRUE( m_window.m_lines.empty() );
    EXPECT_TRUE( m_controller.GetHistory().empty() );
    EXPECT_EQ( LogLinesStartingWith( m_log, "CC_CONTROLLER: Unknown message type: other" ).size(), 1u );
    EXPECT_EQ( LogLinesStartingWith( m_log, "CC_CONTROLLER: System message, session=" ).size(), 1u );
}


// Runs the controller against a real child that plays a script, and checks that one closing event
// arrives whether the child is killed, exits early or sends a result.
TEST( CCStreamEndToEnd, EveryTurnEndsOnceHoweverTheStreamEnds )
{
    const std::string start = R"({"type":"stream_event","event":{"type":"content_block_start","index":0,)"
                              R"("content_block":{"type":"text"}}})" "\n";
    const std::string delta = R"({"type":"stream_event","event":{"type":"content_block_delta","index":0,)"
                              R"("delta":{"type":"text_delta","text":"Hi"}}})" "\n";

    struct CASE
    {
        const char*              name;
        // The leading read step holds the output back until the user's message has arrived, so the
        // events belong to a turn that is under way.
        nlohmann::json           steps;
        std::vector<std::string> events;
        std::string              session;
        size_t                   parseWarnings;
    };

    // In the first case the half line left at the end is still handed to the parser, which gives
    // the one warning. In the last, the result repeats the streamed "Hi" without showing it twice,
    // and its session s2 takes the place of s1.
    const std::vector<CASE> cases = {
        { "cut mid-line",
          { { { "read", 1 } }, { { "out", start + delta + R"({"type":"stream_ev)" } }, { { "signal", 9 } } },
          { "text Hi|Hi", "error Claude Code process exited unexpectedly (code -1)" }, "", 1 },
        { "ended mid-turn", { { { "read", 1 } }, { { "out", start + delta } }, { { "exit", 0 } } },
          { "text Hi|Hi", "turn-complete 00" }, "", 0 },
        { "whole turn",
          { { { "read", 1 } },
            { { "out", R"({"type":"system","session_id":"s1"})" "\n" + start + delta
                               + R"({"type":"result","session_id":"s2","result":"Hi"})" "\n" } } },
          { "text Hi|Hi", "turn-complete 00" }, "s2", 0 },
    };

    for( const CASE& c : cases )
    {
        // The controller is declared last and so destroyed first, while the window it posts to,
        // the child's script and the log capture still exist.
        AGENT_LOG_CAPTURE   log;
        CC_STAND_IN         standIn;
        CHAT_EVENT_RECORDER window;
        CC_CONTROLLER       controller( &window );
        standIn.Script( c.steps );
        controller.Start( standIn.Dir(), "", "" );
        ASSERT_TRUE( controller.SendMessage( "hello" ) ) << c.name;

        ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return window.m_lines.size() >= c.events.size(); } ) ) << c.name;
        // The condition is never true, so this waits out 200 ms. A second closing event, which the
        // wait above would not have noticed, then shows in the comparison.
        PumpConsoleEventsUntil( []() { return false; }, 200 );

        EXPECT_EQ( window.m_lines, c.events ) << c.name;
        EXPECT_FALSE( controller.IsBusy() ) << c.name;
        EXPECT_EQ( controller.GetSessionId(), c.session ) << c.name;
        EXPECT_EQ( LogLinesStartingWith( log, "CC_CONTROLLER: Failed to parse NDJSON: " ).size(), c.parseWarnings )
                << c.name;
    }
}
