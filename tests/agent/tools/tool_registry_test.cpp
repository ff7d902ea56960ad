#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/thread.h>

#include <frame_type.h>
#include <tools/handlers/pending_tool_handlers.h>
#include <tools/tool_handler.h>
#include <tools/tool_registry.h>
#include <tools/util/gui_thread_call.h>
#include <usage_sync.h>

#include "../agent_log.h"
#include "../core/chat_event_recorder.h"
#include "event_pump.h"
#include "python_tool_folder.h"

using nlohmann::json;

namespace
{
/// "served" answers from its input, "throws" throws, "terminal" runs in the terminal window and
/// records that its command was asked for.
class TEST_HANDLER : public TOOL_HANDLER
{
public:
    explicit TEST_HANDLER( std::vector<std::string> aNames = { "served", "throws", "terminal" } ) :
            m_names( std::move( aNames ) )
    {
    }

    std::vector<std::string> GetToolNames() const override { return m_names; }

    std::string Execute( const std::string& aName, const json& aInput ) override
    {
        if( aName == "throws" )
            throw std::runtime_error( "boom" );

        return "ran " + aName + " " + aInput.dump();
    }

    bool RequiresIPC( const std::string& aName ) const override { return aName == "terminal"; }

    std::string GetIPCCommand( const std::string& aName, const json& aInput ) const override
    {
        m_commandAsked = true;
        return "script " + aName;
    }

    void Cancel() override { m_cancelled++; }

    std::vector<std::string> m_names;
    mutable bool             m_commandAsked = false;
    int                      m_cancelled = 0;
};

/// Records the usage events sent while it lives.
class USAGE_EVENTS
{
public:
    USAGE_EVENTS()
    {
        USAGE_SYNC::Instance().SetEventSink(
                [this]( const USAGE_SYNC::EVENT_RECORD& aEvent )
                {
                    std::lock_guard<std::mutex> lock( m_lock );
                    m_events.push_back( aEvent.event + " " + aEvent.application + " tool="
                                        + aEvent.properties.at( "tool" ) );
                } );
    }

    ~USAGE_EVENTS() { USAGE_SYNC::Instance().SetEventSink( nullptr ); }

    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock( m_lock );
        return std::move( m_events );
    }

private:
    std::mutex               m_lock;
    std::vector<std::string> m_events;
};

/// A registry over a fixture tool folder, with a test handler registered last.
class ToolRegistry : public ::testing::Test
{
protected:
    ToolRegistry() :
            m_env( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( m_folder.Path() ) ),
            m_registry( std::make_unique<TOOL_REGISTRY>() )
    {
        m_registry->RegisterHandler( m_handler );
    }

    void installSend()
    {
        m_registry->SetSendRequest(
                [this]( int aFrame, const std::string& aPayload )
                {
                    m_requests.push_back( std::to_string( aFrame ) + ":" + aPayload );
                    return "reply to " + aPayload;
                } );
    }

    PYTHON_TOOL_FOLDER             m_folder;
    SCOPED_ENV                     m_env;
    std::unique_ptr<TOOL_REGISTRY> m_registry;
    std::shared_ptr<TEST_HANDLER>  m_handler = std::make_shared<TEST_HANDLER>();
    std::vector<std::string>       m_requests;
};

const char* const EVENT = "agent.tool.invoked agent tool=";
} // namespace


TEST_F( ToolRegistry, RoutesEachCallToItsRunner )
{
    struct CASE
    {
        bool                     execute; ///< Execute rather than ExecuteToolSync
        std::string              name;
        json                     input;
        bool                     send;
        std::string              result;
        std::vector<std::string> requests;
        bool                     commandAsked;
        std::vector<std::string> events;
    };

    const std::string notConfigured = "Error: SendRequest function not configured";
    const std::string noCommand = "Error: run_terminal requires 'command' parameter";

    std::vector<CASE> cases = {
        { false, "served", { { "a", 1 } }, true, "ran served {\"a\":1}", {}, false, { EVENT + std::string( "served" ) } },
        { true, "served", json::object(), false, "ran served {}", {}, false, { EVENT + std::string( "served" ) } },
        { false, "terminal", json::object(), true, "reply to script terminal", { "25:script terminal" }, true, {} },
        { false, "terminal", json::object(), false, notConfigured, {}, false, {} },
        { true, "terminal", json::object(), true, "ran terminal {}", {}, false, { EVENT + std::string( "terminal" ) } },
        { false, "run_terminal", { { "command", "" } }, true, noCommand, {}, false, {} },
        { false, "run_terminal", { { "command", "" } }, false, noCommand, {}, false, {} },
        { false, "run_terminal", json::object(), true, noCommand, {}, false, {} },
        { false, "run_terminal", { { "command", "   " } }, true, "reply to run_terminal    ",
          { "25:run_terminal    " }, false, {} },
        { false, "run_terminal", { { "command", "ls -l" } }, false, notConfigured, {}, false, {} },
        { true, "run_terminal", { { "command", "ls" } }, true, "Error: No handler found for tool 'run_terminal'", {},
          false, {} },
        { false, "open_editor", { { "editor_type", "sch" } }, true, "Error: Unknown tool 'open_editor'", {}, false, {} },
        { true, "open_editor", json::object(), true, "Error: No handler found for tool 'open_editor'", {}, false, {} },
        { false, "no_such_tool", json::object(), true, "Error: Unknown tool 'no_such_tool'", {}, false, {} },
        // An asynchronous tool called synchronously runs its handler's Execute.
        { false, "extract_datasheet", json::object(), true,
          "{\"error\": \"part_number and datasheet_url are required\"}", {}, false,
          { EVENT + std::string( "extract_datasheet" ) } },
        { false, "sch_save", json::object(), false, notConfigured, {}, false, {} },
        { true, "sch_save", json::object(), true, "Error: sch_save requires IPC execution. Use GetIPCCommand() instead.",
          {}, false, { EVENT + std::string( "sch_save" ) } },
    };

    USAGE_EVENTS events;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( ( c.execute ? "Execute " : "ExecuteToolSync " ) + c.name + " " + c.input.dump()
                      + ( c.send ? " with send" : "" ) );
        m_requests.clear();
        m_handler->m_commandAsked = false;

        if( c.send )
            installSend();
        else
            m_registry->SetSendRequest( nullptr );

        std::string result = c.execute ? m_registry->Execute( c.name, c.input )
                                       : m_registry->ExecuteToolSync( c.name, c.input );
        EXPECT_EQ( result, c.result );
        EXPECT_EQ( m_requests, c.requests );
        EXPECT_EQ( m_handler->m_commandAsked, c.commandAsked );
        EXPECT_EQ( events.Take(), c.events );
    }
}


TEST_F( ToolRegistry, ScriptToolsSendTheirProgramAndFailuresPassThrough )
{
    installSend();
    USAGE_EVENTS events;

    std::string reply = m_registry->ExecuteToolSync( "sch_get_summary", json::object() );
    ASSERT_EQ( m_requests.size(), 1u );
    EXPECT_EQ( m_requests[0].rfind( "25:run_shell sch import json\n", 0 ), 0u ) << m_requests[0];
    EXPECT_EQ( reply, "reply to " + m_requests[0].substr( 3 ) );

    // Exceptions reach the caller; the usage event was sent before the tool ran.
    EXPECT_THROW( m_registry->ExecuteToolSync( "throws", json::object() ), std::runtime_error );
    EXPECT_THROW( m_registry->ExecuteToolSync( "run_terminal", json::array() ), json::type_error );
    EXPECT_THROW( m_registry->ExecuteToolSync( "run_terminal", { { "command", 5 } } ), json::type_error );
    EXPECT_THROW( m_registry->ExecuteToolSync( "sch_inspect", { { "target", { { "doc_type", 1 } } } } ),
                  json::type_error );
    EXPECT_EQ( events.Take(), std::vector<std::string>{ EVENT + std::string( "throws" ) } );
}


TEST_F( ToolRegistry, HoldsEveryToolOnceAndCancelsEveryHandler )
{
    AGENT_LOG_CAPTURE log;
    TOOL_REGISTRY     registry;
    EXPECT_EQ( registry.GetToolCount(), 69u );
    EXPECT_EQ( LogLinesStartingWith( log, "TOOL_REGISTRY" ),
               std::vector<std::string>{ "TOOL_REGISTRY: 69 tools registered" } );

    std::vector<std::string> others = { "pcb_autoroute",   "screenshot",          "check_status",
                                        "create_project",  "datasheet_query",     "extract_datasheet",
                                        "generate_symbol", "sch_import_symbol",   "jlc_search",
                                        "jlc_list_attributes", "jlc_get_part",    "jlc_find_alternatives",
                                        "jlc_validate_bom", "jlc_get_pinout",     "jlc_export_bom",
                                        "mouser_search",   "mouser_get_part",     "digikey_search",
                                        "digikey_get_part", "cse_search",         "cse_get_orvil",
                                        "generate_footprint", "generate_net_classes", "file_write",
                                        "file_read" };
    const std::set<std::string> synchronous = { "screenshot",      "check_status", "create_project",
                                                "datasheet_query", "file_write",   "file_read" };

    for( const SCRIPT_TOOL& tool : ScriptTools() )
    {
        EXPECT_TRUE( registry.RequiresIPC( tool.name ) ) << tool.name;
        EXPECT_FALSE( registry.IsAsync( tool.name ) ) << tool.name;
    }

    for( const std::string& name : others )
    {
        EXPECT_TRUE( registry.HasTool( name ) ) << name;
        EXPECT_FALSE( registry.RequiresIPC( name ) ) << name;
        EXPECT_EQ( registry.IsAsync( name ), synchronous.count( name ) == 0 ) << name;
    }

    for( const char* name : { "run_terminal", "open_editor", "nothing" } )
    {
        EXPECT_FALSE( registry.HasTool( name ) );
        EXPECT_FALSE( registry.IsAsync( name ) );
        EXPECT_FALSE( registry.RequiresIPC( name ) );
        EXPECT_EQ( registry.GetIPCCommand( name, json::object() ), "" );
    }

    EXPECT_TRUE( registry.GetDynamicToolDefinitions().empty() );

    // A later registration re-points a name; the earlier handler is still asked to cancel.
    auto first = std::make_shared<TEST_HANDLER>( std::vector<std::string>{ "shared", "only_first" } );
    auto second = std::make_shared<TEST_HANDLER>( std::vector<std::string>{ "shared", "sch_save" } );
    registry.RegisterHandler( first );
    registry.RegisterHandler( second );
    EXPECT_EQ( registry.GetHandler( "shared" ), second );
    EXPECT_EQ( registry.GetHandler( "only_first" ), first );
    EXPECT_EQ( registry.GetHandler( "sch_save" ), second );
    EXPECT_FALSE( registry.RequiresIPC( "sch_save" ) );
    EXPECT_EQ( registry.GetToolCount(), 71u );

    log.Clear();
    registry.CancelAll();
    EXPECT_EQ( first->m_cancelled, 1 );
    EXPECT_EQ( second->m_cancelled, 1 );
    EXPECT_EQ( LogLines( log ), std::vector<std::string>{ "TOOL_REGISTRY::CancelAll — cancelling all handlers" } );
}


TEST_F( ToolRegistry, MissingScriptsLeaveTheirToolsOut )
{
    m_folder.Remove( "schematic/sch_save.py" );
    m_folder.Write( "pcb/pcb_save.py", "" );

    AGENT_LOG_CAPTURE log;
    TOOL_REGISTRY     registry;
    EXPECT_EQ( registry.GetToolCount(), 67u );
    EXPECT_FALSE( registry.HasTool( "sch_save" ) );
    EXPECT_FALSE( registry.HasTool( "pcb_save" ) );

    std::string folder = m_folder.Path();
    EXPECT_EQ( LogLinesStartingWith( log, "PYTHON_TOOL_HANDLER: " ),
               ( std::vector<std::string>{
                       "PYTHON_TOOL_HANDLER: Using AGENT_PYTHON_DIR=" + folder,
                       "PYTHON_TOOL_HANDLER: Failed to read script: " + folder + "/schematic/sch_save.py",
                       "PYTHON_TOOL_HANDLER: Skipping tool 'sch_save' — script not found: " + folder
                               + "/schematic/sch_save.py",
                       "PYTHON_TOOL_HANDLER: Skipping tool 'pcb_save' — script not found: " + folder + "/pcb/pcb_save.py",
                       "PYTHON_TOOL_HANDLER: Loaded 42 tools from " + folder } ) );
}


TEST_F( ToolRegistry, AsynchronousCallsCompleteOnce )
{
    CHAT_EVENT_RECORDER sink;
    m_registry->ExecuteAsync( "generate_symbol", json::object(), "id1", &sink );
    m_registry->ExecuteAsync( "nothing", json::object(), "id2", &sink );
    PumpConsoleEventsUntil( []() { return false; }, 50 );

    ASSERT_EQ( sink.m_asyncResults.size(), 1u );
    EXPECT_EQ( sink.m_asyncResults[0].toolUseId, "id1" );
    EXPECT_EQ( sink.m_asyncResults[0].toolName, "generate_symbol" );
    EXPECT_EQ( sink.m_asyncResults[0].result, "{\"error\": \"datasheet_url is required\"}" );
    EXPECT_FALSE( sink.m_asyncResults[0].success );
}


TEST_F( ToolRegistry, WorkerCallsRunOnTheGuiThread )
{
    std::vector<std::string> seen;
    m_registry->SetSendRequest(
            [&]( int aFrame, const std::string& aPayload )
            {
                seen.push_back( std::string( wxIsMainThread() ? "gui " : "worker " ) + aPayload );
                return "reply to " + aPayload;
            } );
    m_registry->SetSendNotification(
            [&]( int aFrame, const std::string& aPayload )
            { seen.push_back( std::string( wxIsMainThread() ? "gui " : "worker " ) + "notify " + aPayload ); } );

    // Events queued before the worker runs are dispatched by the GUI thread, not by the waiting worker.
    std::string dispatcher;
    wxAppConsole::GetInstance()->CallAfter( [&]() { dispatcher = wxIsMainThread() ? "gui" : "worker"; } );

    std::atomic<bool> done{ false };
    std::string       result;
    std::thread       worker(
            [&]()
            {
                result = m_registry->ExecuteToolSync( "run_terminal", { { "command", "ls" } } );
                done = true;
            } );

    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return done.load(); } ) );
    worker.join();
    EXPECT_EQ( result, "reply to run_terminal ls" );
    EXPECT_EQ( dispatcher, "gui" );

    // A notification from a worker does not wait for the GUI thread.
    std::thread( [&]() { m_registry->SendNotification( FRAME_SCH, "hello" ); } ).join();
    EXPECT_EQ( seen, std::vector<std::string>{ "gui run_terminal ls" } );
    PumpConsoleEventsUntil( [&]() { return seen.size() == 2; } );
    EXPECT_EQ( seen, ( std::vector<std::string>{ "gui run_terminal ls", "gui notify hello" } ) );

    // A call whose target goes away before it runs answers the caller with the given text.
    struct TARGET : public wxEvtHandler
    {
        void QueueEvent( wxEvent* aEvent ) override
        {
            wxEvtHandler::QueueEvent( aEvent );
            m_queued = true;
        }

        std::atomic<bool> m_queued{ false };
    };

    auto        target = std::make_unique<TARGET>();
    std::string dropped;
    std::thread waiting( [&]() { dropped = CallOnGuiThread( []() { return std::string( "ran" ); }, "dropped",
                                                            target.get() ); } );

    while( !target->m_queued )
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

    target.reset();
    waiting.join();
    EXPECT_EQ( dropped, "dropped" );
}
