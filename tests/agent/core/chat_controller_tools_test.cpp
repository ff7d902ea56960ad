/*
 * Runs CHAT_CONTROLLER's tool execution against scripted tools, with no window and no network. A
 * test queues pending calls in the controller's state, starts them, and pumps the event loop so
 * that worker threads can report back. Results travel from a tool to the recorder, from its
 * m_onAsync callback to SubmitToolResult, and from there into the history and the tool-complete
 * events. Requests for the terminal window end in the fixture's m_sendRequest, which logs them and
 * answers from m_reply. The controller has to start in TOOL_USE_DETECTED, and t_never has to be
 * released before its thread can end.
 */
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/log.h>
#include <wx/thread.h>

#include <core/chat_controller.h>
#include <tools/datasheet_handler.h>
#include <tools/tool_handler.h>
#include <tools/tool_registry.h>

#include "../agent_log.h"
#include "chat_event_recorder.h"
#include "event_pump.h"

using nlohmann::json;

namespace
{
/// The test tools: "t_thread" and "t_never" (blocks until released) run on the controller's
/// thread, "t_script1"/"t_script2" in the terminal window, "t_async" on its own thread,
/// "t_throw" throws, and "sch_inspect"/"sch_add"/"sch_other" answer "ok".
class TEST_TOOLS : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override
    {
        return { "t_thread", "t_never",  "t_script1",   "t_script2", "t_async",
                 "t_throw",  "t_other",  "sch_inspect", "sch_add",   "sch_other" };
    }

    // With a start position of 0, rfind can match only at index 0, so this is a prefix test:
    // "t_script1" passes, while "t_thread" does not.
    bool RequiresIPC( const std::string& aName ) const override { return aName.rfind( "t_script", 0 ) == 0; }
    bool IsAsync( const std::string& aName ) const override { return aName == "t_async"; }

    // The reply comes from the "answer" key of the call's own input, so a test chooses the result
    // text when it queues the call, and gets "ok" without that key. The input must be a JSON
    // object, since value() throws on other types.
    std::string Execute( const std::string& aName, const json& aInput ) override
    {
        if( aName == "t_throw" )
            throw std::runtime_error( "boom" );

        if( aName == "t_never" )
        {
            // The loop has no time limit: whoever starts t_never must set m_release, or the thread
            // polls forever.
            while( !m_release )
                std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );

            // Set just before the return, so a test that sees the flag knows the result is about
            // to be handed back, not that it has been delivered.
            m_finished = true;
        }

        return aInput.value( "answer", std::string( "ok" ) );
    }

    void ExecuteAsync( const std::string& aName, const json& aInput, const std::string& aId,
                       wxEvtHandler* aHandler ) override
    {
        // The capture by value copies the strings, which is needed because the detached thread can
        // outlive this call and the references passed to it. Nobody joins the thread, so aHandler
        // has to live until the result is posted.
        std::thread( [=]() { PostAsyncToolComplete( aHandler, { aId, aName, "async done", true } ); } ).detach();
    }

    std::string GetIPCCommand( const std::string& aName, const json& ) const override { return "script " + aName; }

    // Both flags are atomic because the test writes or reads them while a tool thread is inside
    // Execute.
    std::atomic<bool> m_release{ false };
    std::atomic<bool> m_finished{ false };
};

// One entry for each call of the fixture's m_sendRequest, in the order the calls were made.
struct REQUEST
{
    int         frame;
    std::string payload;
    bool        onGuiThread;
    std::string lastLine; ///< the receiver's last line when the request was made
};

/// A controller in TOOL_USE_DETECTED whose receiver answers as the window does.
class ChatControllerTools : public ::testing::Test
{
protected:
    ChatControllerTools()
    {
        TOOL_REGISTRY::Instance().RegisterHandler( m_tools );
        m_controller = std::make_unique<CHAT_CONTROLLER>( &m_recorder );
        // ExecuteAllTools is meant to be entered from this state; the first line the tests expect
        // is the change from it to EXECUTING_TOOL.
        m_controller->m_state.SetState( AGENT_STATE::TOOL_USE_DETECTED );
        m_controller->m_sendRequest = [this]( int aFrame, const std::string& aPayload )
        {
            // Taking the recorder's last line at this moment shows which event had already been
            // delivered when the blocking request began; looking after the run could not tell that
            // order.
            m_requests.push_back( { aFrame, aPayload, wxIsMainThread() != 0,
                                    m_recorder.m_lines.empty() ? "" : m_recorder.m_lines.back() } );
            // An empty m_reply selects the default: payload "script t_script1" gives "done script
            // t_script1". A test that needs a truly empty answer therefore has to replace
            // m_sendRequest itself.
            return m_reply.empty() ? "done " + aPayload : m_reply;
        };
        m_controller->m_hasQueuedMessage = [this]() { return m_queued; };
        m_recorder.m_onAsync = [this]( const AsyncToolCompleteData& d )
        {
            // The recorder outlives the controller in one test and in the destructor, so an event
            // delivered after the reset must not reach a null pointer.
            if( m_controller )
                m_controller->SubmitToolResult( d.toolUseId, d.result, d.success );
        };
    }

    ~ChatControllerTools() override
    {
        // Release comes first so that a t_never call still polling can leave its loop. The
        // controller then goes before the handler whose tools it was running is taken out of the
        // registry.
        m_tools->m_release = true;
        m_controller.reset();
        TOOL_REGISTRY::Instance().RemoveHandler( m_tools.get() );
        // This hook is static and one test stores a lambda that refers to its own locals, so
        // leaving it set would let a later test call into a dead stack frame.
        DATASHEET_HANDLER::s_startExtraction = nullptr;
    }

    // The default input is an empty object rather than null, because Execute looks up a key in it.
    // The id is what SubmitToolResult later matches against.
    void add( const std::string& aId, const std::string& aName, json aInput = json::object() )
    {
        PendingToolCall call;
        call.id = aId;
        call.name = aName;
        call.input = std::move( aInput );
        m_controller->m_state.AddPendingToolCall( call );
    }

    /// Runs the tools and waits until the turn has no pending call, or aWait is false.
    void run( const std::function<bool()>& aWait = nullptr )
    {
        m_controller->ExecuteAllTools();
        // A failed ASSERT here returns from run() only, so the calling test goes on with its own
        // checks. The default wait suits turns in which every call gets an answer; a blocked
        // t_never would make it time out.
        ASSERT_TRUE( PumpConsoleEventsUntil(
                aWait ? aWait : [this]() { return m_controller->m_state.GetPendingToolCalls().empty(); } ) );
        // The predicate is never true, so this pumps for the whole interval. It lets events posted
        // while the last result was being processed reach the recorder before the test compares
        // lines.
        PumpConsoleEventsUntil( []() { return false; }, 30 );
    }

    // Needs a finished turn first: back() on an empty array is undefined.
    json lastMessage() const { return m_controller->m_history.back(); }

    std::shared_ptr<TEST_TOOLS>      m_tools = std::make_shared<TEST_TOOLS>();
    CHAT_EVENT_RECORDER              m_recorder;
    // Declared after m_recorder, whose address it holds, so that destruction in reverse order
    // takes the controller first.
    std::unique_ptr<CHAT_CONTROLLER> m_controller;
    std::vector<REQUEST>             m_requests;
    std::string                      m_reply;
    // True makes a turn end in IDLE once the results are in the history; false makes the
    // controller go on to the LLM, which has no client here.
    bool                             m_queued = true;
};

// The expected history entry of one tool. Comparison covers the whole object, so an extra key such
// as "is_error" would make a test fail.
json result( const std::string& aId, const std::string& aContent )
{
    return { { "type", "tool_result" }, { "tool_use_id", aId }, { "content", aContent } };
}
} // namespace


// The calls are queued as s1, th, ed, s2 but must start as th, s1, s2, ed. The thread tool goes
// first so that it works in parallel while the scripts block the GUI thread, and the editor waits
// until the others have answered.
TEST_F( ChatControllerTools, ThreadFirstScriptsInOrderFrameToolLast )
{
    add( "s1", "t_script1" );
    add( "th", "t_never" );
    add( "ed", "open_editor", { { "editor_type", "sch" } } );
    add( "s2", "t_script2" );

    // Not run(), because t_never keeps its call pending and the wait for an empty list would fail.
    m_controller->ExecuteAllTools();
    PumpConsoleEventsUntil( []() { return false; }, 30 );

    // There is no completion line for t_never: it has been started but is still blocked, and both
    // scripts finished without waiting for it.
    EXPECT_EQ( m_recorder.m_lines,
               ( std::vector<std::string>{ "state TOOL_USE_DETECTED>EXECUTING_TOOL", "tool-start t_never",
                                           "tool-start t_script1", "tool-complete t_script1", "tool-start t_script2",
                                           "tool-complete t_script2" } ) );
    ASSERT_EQ( m_requests.size(), 2u );
    EXPECT_EQ( m_requests[0].payload, "script t_script1" );
    EXPECT_EQ( m_requests[0].frame, 25 );
    EXPECT_EQ( m_requests[0].lastLine, "tool-start t_script1" ); // the card is shown before the blocking call
    EXPECT_EQ( m_requests[1].lastLine, "tool-start t_script2" );
    EXPECT_TRUE( m_requests[0].onGuiThread );

    // The editor waits for the thread tool.
    m_tools->m_release = true;
    ASSERT_TRUE( PumpConsoleEventsUntil( [this]() { return m_recorder.m_toolStarts.size() == 4; } ) );
    EXPECT_EQ( m_recorder.m_toolStarts.back().toolName, "open_editor" );
    EXPECT_EQ( m_recorder.m_toolStarts.back().description, "Open Schematic Editor" );
    EXPECT_EQ( m_controller->GetState(), AGENT_STATE::EXECUTING_TOOL );
    // Results are collected in the state until the last call has answered, so three finished tools
    // out of four leave the history untouched.
    EXPECT_TRUE( m_controller->m_history.empty() );

    // Nothing in the fixture answers for the editor, so the test plays that part and submits the
    // fourth and last result.
    m_controller->SubmitToolResult( "ed", "opened", true );
    PumpConsoleEventsUntil( []() { return false; }, 30 );

    // Finishing order, no "is_error"; the queued message ends the turn.
    EXPECT_EQ( m_controller->m_history,
               json::array( { { { "role", "user" },
                                { "content", json::array( { result( "s1", "done script t_script1" ),
                                                            result( "s2", "done script t_script2" ),
                                                            result( "th", "ok" ), result( "ed", "opened" ) } ) } } } ) );
    // Only the tail is compared, since the lines before it were checked above or belong to
    // t_never. In "turn-complete 00" the digits are hadToolCalls and continuing, both false.
    EXPECT_EQ( std::vector<std::string>( m_recorder.m_lines.end() - 3, m_recorder.m_lines.end() ),
               ( std::vector<std::string>{ "tool-complete open_editor", "state EXECUTING_TOOL>IDLE",
                                           "turn-complete 00" } ) );
}


// The tool is started and then left waiting for a result that this test does not supply. The call
// must be marked as started and the state must stay EXECUTING_TOOL, with nothing sent through
// m_sendRequest.
TEST_F( ChatControllerTools, RunErcAloneIsHandedOverAtOnce )
{
    add( "e", "sch_run_erc" );
    m_controller->ExecuteAllTools();
    PumpConsoleEventsUntil( []() { return false; }, 30 );

    EXPECT_EQ( m_recorder.m_lines,
               ( std::vector<std::string>{ "state TOOL_USE_DETECTED>EXECUTING_TOOL", "tool-start sch_run_erc" } ) );
    EXPECT_EQ( m_controller->GetState(), AGENT_STATE::EXECUTING_TOOL );
    EXPECT_TRUE( m_controller->m_state.FindPendingToolCall( "e" )->started );
    EXPECT_TRUE( m_requests.empty() );
}


TEST_F( ChatControllerTools, ResultRecords )
{
    // A fragment without outer braces, so that the rows can place it alone or beside other keys.
    const std::string png = R"("image":{"base64":"QUJD","media_type":"image/png"})";

    struct CASE
    {
        std::string reply;
        bool        success;
        bool        isError;
        std::string result;
        json        content;     ///< the tool_result's content in the history
        std::string displayData; ///< the page's picture
        std::string displayType;
    };

    const json imageParts = json::array(
            { { { "type", "text" }, { "text", "shot" } },
              { { "type", "image" },
                { "source", { { "type", "base64" }, { "media_type", "image/png" }, { "data", "QUJD" } } } } } );

    // The two flags are independent. "Error:" clears success only at the start of the text, and a
    // traceback sets isError even after a newline, without touching success. A picture with text
    // yields "shot" as the result, while one without text keeps the raw JSON as the result and
    // gets an empty text part. A display_image changes what the page shows, "WFla", but the
    // history keeps "QUJD". Broken JSON, or JSON without a picture, passes through as plain text.
    const std::vector<CASE> cases = {
        { "fine", true, false, "fine", "fine", "", "" },
        { "Error: bad input", false, false, "Error: bad input", "Error: bad input", "", "" },
        { "fine. Error: none", true, false, "fine. Error: none", "fine. Error: none", "", "" },
        { "Traceback (most recent call last)", true, true, "Traceback (most recent call last)",
          "Traceback (most recent call last)", "", "" },
        { "Error: x\nTraceback", false, true, "Error: x\nTraceback", "Error: x\nTraceback", "", "" },
        { R"({"text":"shot",)" + png + "}", true, false, "shot", imageParts, "QUJD", "image/png" },
        { R"({"text":"shot",)" + png + R"(,"display_image":{"base64":"WFla"}})", true, false, "shot", imageParts,
          "WFla", "image/png" },
        { "{" + png + "}", true, false, "{" + png + "}",
          json::array( { { { "type", "text" }, { "text", "" } }, imageParts[1] } ), "QUJD", "image/png" },
        { "{not json", true, false, "{not json", "{not json", "", "" },
        { R"({"text":"no picture"})", true, false, R"({"text":"no picture"})", R"({"text":"no picture"})", "", "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.reply );
        // One controller serves all rows, so the recorder, history and state are emptied each
        // time; otherwise the size checks and index 0 below would refer to an earlier row.
        m_recorder.m_lines.clear();
        m_recorder.m_toolResults.clear();
        m_controller->m_history = json::array();
        m_controller->m_state.Reset();
        // The previous row's turn ended in IDLE, and the next run has to start from here again.
        m_controller->m_state.SetState( AGENT_STATE::TOOL_USE_DETECTED );
        m_reply = c.reply;
        add( "x", "t_script1" );
        run();

        ASSERT_EQ( m_controller->m_state.m_toolResults.size(), 1u );
        const CompletedToolResult& record = m_controller->m_state.m_toolResults[0];
        EXPECT_EQ( record.success, c.success );
        EXPECT_EQ( record.isError, c.isError );
        EXPECT_EQ( record.result, c.result );
        // The whole object is compared, which also shows that isError stays out of the history
        // even in the traceback rows.
        EXPECT_EQ( lastMessage()["content"][0],
                   json( { { "type", "tool_result" }, { "tool_use_id", "x" }, { "content", c.content } } ) );

        ASSERT_EQ( m_recorder.m_toolResults.size(), 1u );
        const ChatToolCompleteData& event = m_recorder.m_toolResults[0];
        EXPECT_EQ( event.result, c.result );
        EXPECT_EQ( event.success, c.success );
        EXPECT_EQ( event.isError, c.isError );
        // The event has no picture exactly when the row lists no display data.
        EXPECT_EQ( event.hasImage, !c.displayData.empty() );
        EXPECT_EQ( event.imageBase64, c.displayData );
        EXPECT_EQ( event.imageMediaType, c.displayType );
    }

    // An empty answer counts as failed.
    m_controller->m_state.Reset();
    m_controller->m_state.SetState( AGENT_STATE::TOOL_USE_DETECTED );
    // The sender is replaced because an empty m_reply would produce the default "done ..." text.
    m_controller->m_sendRequest = []( int, const std::string& ) { return std::string(); };
    add( "x", "t_script1" );
    run();
    EXPECT_FALSE( m_controller->m_state.m_toolResults.at( 0 ).success );
}


// Three bad submissions against a call that was never really run: its state and started flag are
// set by hand. Setting the state directly posts no event, so lines seen later come from the
// controller's own reaction.
TEST_F( ChatControllerTools, BadIdsChangeOnlyTheLogOrRecover )
{
    add( "a", "t_thread" );
    m_controller->m_state.SetState( AGENT_STATE::EXECUTING_TOOL );
    m_controller->m_state.FindPendingToolCall( "a" )->started = true;

    // A stale id while others are pending: logs only.
    {
        // The capture lives only in this block, so messages from the later submissions cannot mix
        // into the comparison.
        AGENT_LOG_CAPTURE log;
        m_controller->SubmitToolResult( "gone", "late", true );
        PumpConsoleEventsUntil( []() { return false; }, 30 );
        EXPECT_TRUE( m_recorder.m_lines.empty() );
        EXPECT_EQ( LogLinesStartingWith( log, "ProcessToolResult:" ),
                   std::vector<std::string>{ "ProcessToolResult: tool gone not found - ignoring stale request" } );
    }

    // An empty id: IDLE and the error with its retry link; the pending call stays.
    m_controller->SubmitToolResult( "", "x", true );
    PumpConsoleEventsUntil( []() { return false; }, 30 );
    EXPECT_EQ( m_recorder.m_lines, ( std::vector<std::string>{ "state EXECUTING_TOOL>IDLE",
                                                                "error Tool execution failed: invalid tool ID" } ) );
    EXPECT_TRUE( m_recorder.m_errors.at( 0 ).canRetry );
    EXPECT_EQ( m_controller->GetState(), AGENT_STATE::IDLE );
    // Going to IDLE does not discard the call, so a retry still finds it.
    EXPECT_NE( m_controller->m_state.FindPendingToolCall( "a" ), nullptr );

    // A stale id with nothing pending recovers from a stuck EXECUTING_TOOL.
    m_recorder.m_lines.clear();
    m_controller->m_state.ClearPendingToolCalls();
    m_controller->m_state.SetState( AGENT_STATE::EXECUTING_TOOL );
    m_controller->SubmitToolResult( "gone", "late", true );
    PumpConsoleEventsUntil( []() { return false; }, 30 );
    EXPECT_EQ( m_recorder.m_lines, std::vector<std::string>{ "state EXECUTING_TOOL>IDLE" } );
    // The late result is dropped rather than turned into a history message, although it is what
    // triggered the recovery.
    EXPECT_TRUE( m_controller->m_history.empty() );
}


// Covers an exception inside a tool, a tool with its own thread and a name no handler knows. Each
// must still produce a result, or the turn would never finish.
TEST_F( ChatControllerTools, ThreadToolsAnswerThroughTheWindow )
{
    add( "boom", "t_throw" );
    add( "as", "t_async" );
    add( "un", "no_such_tool" );
    run();

    std::map<std::string, std::pair<std::string, bool>> byId;

    // Results are looked up by id because three independent completions have no fixed order. A
    // missing id would give an empty pair and a failed comparison.
    for( const CompletedToolResult& r : m_controller->m_state.m_toolResults )
        byId[r.toolUseId] = { r.result, r.success };

    EXPECT_EQ( byId["boom"], std::make_pair( std::string( "Error: Tool execution failed: boom" ), false ) );
    EXPECT_EQ( byId["as"], std::make_pair( std::string( "async done" ), true ) );
    EXPECT_EQ( byId["un"], std::make_pair( std::string( "Error: Unknown tool 'no_such_tool'" ), false ) );
    EXPECT_EQ( lastMessage()["content"].size(), 3u );
}


// The pump inside run() keeps the GUI thread serving events, so a request from a tool's thread can
// be carried out there; onGuiThread records where it really ran.
TEST_F( ChatControllerTools, TerminalRequestOfAToolThreadRunsOnTheGuiThread )
{
    add( "rt", "run_terminal", { { "command", "ls -l" } } );
    run();

    ASSERT_EQ( m_requests.size(), 1u );
    EXPECT_EQ( m_requests[0].payload, "run_terminal ls -l" );
    EXPECT_TRUE( m_requests[0].onGuiThread );
    EXPECT_EQ( m_recorder.m_toolStarts.at( 0 ).description, "Running: ls -l" );
    EXPECT_EQ( m_controller->m_state.m_toolResults.at( 0 ).result, "done run_terminal ls -l" );
}


TEST_F( ChatControllerTools, ThreadFinishingAfterTheControllerPostsNothing )
{
    add( "n", "t_never" );
    m_controller->ExecuteAllTools();
    PumpConsoleEventsUntil( []() { return false; }, 30 );

    // The tool is still blocked here and is released only on the next line, so destroying the
    // controller must not wait for the thread or the test would hang.
    m_controller.reset();
    m_tools->m_release = true;
    ASSERT_TRUE( PumpConsoleEventsUntil( [this]() { return m_tools->m_finished.load(); } ) );
    // m_finished is set before Execute returns, so extra time is needed for a wrongly posted
    // result to show up.
    PumpConsoleEventsUntil( []() { return false; }, 200 );

    EXPECT_TRUE( m_recorder.m_asyncResults.empty() );
}


TEST_F( ChatControllerTools, ResultAfterCancelIsDropped )
{
    add( "n", "t_never" );
    m_controller->ExecuteAllTools();
    // Cancel writes the history message for the unfinished call itself, so the conversation has a
    // result for it even though the tool is still running.
    m_controller->Cancel();
    m_tools->m_release = true;
    // Waiting for the asynchronous event shows that the late result did arrive and was submitted;
    // the checks below then prove that it had no effect, not that it was merely slow.
    ASSERT_TRUE( PumpConsoleEventsUntil( [this]() { return !m_recorder.m_asyncResults.empty(); } ) );
    PumpConsoleEventsUntil( []() { return false; }, 30 );

    EXPECT_EQ( m_controller->m_history.size(), 1u ); // the stopped result only
    EXPECT_EQ( m_controller->m_history[0]["content"][0]["content"], "Tool execution was stopped by the user." );
    EXPECT_TRUE( m_recorder.m_toolResults.empty() );
    EXPECT_EQ( m_controller->GetState(), AGENT_STATE::IDLE );
}


TEST_F( ChatControllerTools, ProjectModifiedOnceAndNotForReadOnlyTools )
{
    int notified = 0;
    m_controller->m_onProjectModified = [&]() { ++notified; };
    // Only t_thread is left in the list. The other tools in the steps are unknown to it, and an
    // unknown tool counts as one that changes the project.
    m_controller->m_tools.clear();
    ToolDefinition readOnly;
    readOnly.name = "t_thread";
    readOnly.read_only = true;
    m_controller->m_tools.push_back( readOnly );

    struct STEP
    {
        const char* tool;
        const char* answer;
        // A running total, not a count per step: the second changing tool leaves it at 1, and
        // resetting m_state in between does not allow another notification.
        int         expected;
    };

    // Read-only, failed, then two changing tools (one missing from the tool list).
    for( const STEP& step : { STEP{ "t_thread", "ok", 0 }, STEP{ "t_script1", "", 0 }, STEP{ "t_other", "ok", 1 },
                              STEP{ "sch_other", "ok", 1 } } )
    {
        m_controller->m_state.Reset();
        m_controller->m_state.SetState( AGENT_STATE::TOOL_USE_DETECTED );
        m_reply = step.answer;

        // The replacement stays for the remaining steps, which does no harm because those tools
        // run through Execute and do not ask the window.
        if( *step.answer == '\0' )
            m_controller->m_sendRequest = []( int, const std::string& ) { return std::string(); };

        // The answer is given in the input as well as in m_reply, so a step works whether its tool
        // runs on a thread or through the window.
        add( "x", step.tool, { { "answer", step.answer } } );
        run();
        EXPECT_EQ( notified, step.expected ) << step.tool;
    }
}


TEST_F( ChatControllerTools, DatasheetTriggerForItsThreeTools )
{
    std::vector<std::string> triggered;
    DATASHEET_HANDLER::s_startExtraction = [&]( const std::string& aName, const std::string& aResult )
    {
        triggered.push_back( aName + ":" + aResult );

        // Thrown after the call was noted, so the test can see both that the trigger fired and
        // that the exception was caught and logged without disturbing the turn.
        if( aName == "sch_add" )
            throw std::runtime_error( "no network" );
    };

    // wxLogTrace output appears only while its mask is enabled. Masks are global, hence the
    // removal once the tools have run.
    wxLog::AddTraceMask( "Agent" );
    AGENT_LOG_CAPTURE log;

    for( const char* tool : { "sch_inspect", "sch_other", "sch_add", "t_thread" } )
    {
        m_controller->m_state.Reset();
        m_controller->m_state.SetState( AGENT_STATE::TOOL_USE_DETECTED );
        add( tool, tool, { { "answer", std::string( "{\"refs\":[\"U1\"]}" ) } } );
        run();
    }

    // A failed result triggers nothing.
    m_controller->m_state.Reset();
    m_controller->m_state.SetState( AGENT_STATE::TOOL_USE_DETECTED );
    add( "f", "sch_inspect", { { "answer", "Error: no sheet" } } );
    run();

    wxLog::RemoveTraceMask( "Agent" );
    // sch_other and t_thread got the same answer and are absent, so the tool's name decides and
    // not the shape of the result.
    EXPECT_EQ( triggered, ( std::vector<std::string>{ "sch_inspect:{\"refs\":[\"U1\"]}", "sch_add:{\"refs\":[\"U1\"]}" } ) );
    EXPECT_EQ( LogLinesStartingWith( log, "(Agent) DATASHEET_HANDLER" ),
               std::vector<std::string>{ "(Agent) DATASHEET_HANDLER: Exception in MaybeTriggerExtraction" } );
}


TEST_F( ChatControllerTools, LastResultContinuesTheChatWithoutAQueuedMessage )
{
    m_queued = false;
    add( "x", "t_script1" );
    // The first three lines are the change to EXECUTING_TOOL, the tool's start and its completion,
    // so the comparison below begins at index 3.
    run();

    // No client here: the continuation starts and fails; the results stay in the history.
    EXPECT_EQ( std::vector<std::string>( m_recorder.m_lines.begin() + 3, m_recorder.m_lines.begin() + 5 ),
               ( std::vector<std::string>{ "state EXECUTING_TOOL>PROCESSING_TOOL_RESULT",
                                           "state PROCESSING_TOOL_RESULT>WAITING_FOR_LLM" } ) );
    EXPECT_EQ( m_controller->m_history.at( 0 )["content"][0]["tool_use_id"], "x" );
}
