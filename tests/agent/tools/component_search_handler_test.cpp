// The part-catalogue tools against a loopback parts-search tool server.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <common_settings.h>
#include <fake_web_service.h>
#include <pgm_base.h>
#include <tools/handlers/component_search_handler.h>
#include <tools/tool_definition.h>

#include "../agent_log.h"
#include "board_tool_fixture.h"

using nlohmann::json;
using WEB = FAKE_WEB_SERVICE;

namespace
{
// The one path the fake server answers; both the list and the calls are posted to it.
const std::string CS_PATH = "/mcp";
// A valid list with no tools. It is the default answer, so tests about calls can let the handler's
// first fetch end without setting up a list.
const std::string CS_EMPTY_LIST = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"tools\":[]}}";


/// Polls aDone for up to ten seconds (worker threads report).
bool csWaitFor( const std::function<bool()>& aDone )
{
    // At most 1000 sleeps of 10 ms, not counting the time aDone itself takes. The condition is
    // tested once more after the loop, so a change during the last sleep still counts.
    for( int waited = 0; waited < 10000 && !aDone(); waited += 10 )
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );

    return aDone();
}


// Wraps the JSON as a single server-sent event: an event line, a data line and the blank line that
// ends it. The content type is replaced because the helper builds a JSON response.
WEB::RESPONSE csStream( const std::string& aJson )
{
    WEB::RESPONSE response = WEB::Json( 200, "event: message\ndata: " + aJson + "\n\n" );
    response.contentType = "text/event-stream";
    return response;
}


/// A tool server whose "tools/list" and "tools/call" answers the test sets.
class ComponentSearch : public ::testing::Test
{
protected:
    // Registers the route in the constructor body, when the lock and both answers already exist.
    ComponentSearch()
    {
        m_server.Handle( CS_PATH,
                         [this]( const WEB::REQUEST& aRequest )
                         {
                             // Requests are answered while the test thread may be replacing an
                             // answer, so both sides take this lock; the response is copied out
                             // before it is released.
                             std::lock_guard<std::mutex> lock( m_lock );
                             // With exceptions off, a malformed body becomes a discarded value.
                             // That is not an object, so it gets the call answer instead of
                             // throwing inside the server.
                             json body = json::parse( aRequest.body, nullptr, false );
                             bool list = body.is_object() && body.value( "method", "" ) == "tools/list";
                             return list ? m_list : m_call;
                         } );
    }

    // Failures are reported as wxLog traces, which are written only while their mask is enabled.
    // Without it fetchEnded() would miss a failed fetch and wait out its full time.
    void SetUp() override { wxLog::AddTraceMask( "Agent" ); }
    void TearDown() override { wxLog::RemoveTraceMask( "Agent" ); }

    // Must be called before a handler is constructed, because construction starts the fetch that
    // reads this answer.
    void answerList( WEB::RESPONSE aResponse )
    {
        std::lock_guard<std::mutex> lock( m_lock );
        m_list = std::move( aResponse );
    }

    void answerCall( WEB::RESPONSE aResponse )
    {
        std::lock_guard<std::mutex> lock( m_lock );
        m_call = std::move( aResponse );
    }

    std::string url() const { return m_server.BaseUrl() + CS_PATH; }

    /// A handler whose definitions fetch has ended (its last log line written).
    std::unique_ptr<COMPONENT_SEARCH_HANDLER> fetched()
    {
        // Construction starts the fetch in the background. Waiting for its end keeps its log lines
        // and its request from mixing with those of the calls a test makes next.
        auto handler = std::make_unique<COMPONENT_SEARCH_HANDLER>( url() );
        EXPECT_TRUE( fetchEnded() );
        return handler;
    }

    // A fetch ends with either a "Fetched" line or a "tools/list" trace, so both success and
    // failure stop the wait. The whole log is searched, so a line left by an earlier handler would
    // end it at once; clear the log before starting a second fetch.
    bool fetchEnded()
    {
        return csWaitFor(
                [this]()
                {
                    for( const std::string& line : LogLines( m_log ) )
                    {
                        if( line.rfind( "COMPONENT_SEARCH: Fetched", 0 ) == 0
                            || line.rfind( "(Agent) COMPONENT_SEARCH: tools/list", 0 ) == 0 )
                            return true;
                    }

                    return false;
                } );
    }

    /// The "tools/call" requests received, in order.
    std::vector<WEB::REQUEST> calls() const
    {
        std::vector<WEB::REQUEST> found;

        for( const WEB::REQUEST& request : m_server.Requests() )
        {
            // The list request sent by each new handler is skipped, so index i here is the i-th
            // call the test made.
            if( request.body.find( "\"tools/call\"" ) != std::string::npos )
                found.push_back( request );
        }

        return found;
    }

    WEB               m_server;
    AGENT_LOG_CAPTURE m_log;
    std::mutex        m_lock;
    WEB::RESPONSE     m_list = WEB::Json( 200, CS_EMPTY_LIST );
    // An object with no "result"; a call then returns the whole reply, "{}".
    WEB::RESPONSE     m_call = WEB::Json( 200, "{}" );
};
} // namespace


TEST_F( ComponentSearch, DefinitionsComeFromTheListOnce )
{
    // Four entries come in and three must stay. "weather" is dropped because it is not one of the
    // handler's own tools, "mouser_get_part" lacks both description and schema, and "jlc_search"
    // comes twice.
    const std::string tools = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"tools\":["
                              "{\"name\":\"jlc_search\",\"description\":\"Search JLC\",\"inputSchema\":{\"type\":"
                              "\"object\",\"properties\":{\"keyword\":{\"type\":\"string\"}}}},"
                              "{\"name\":\"weather\",\"description\":\"not ours\"},"
                              "{\"name\":\"mouser_get_part\"},"
                              "{\"name\":\"jlc_search\",\"description\":\"again\"}]}}";
    answerList( csStream( tools ) );

    auto handler = fetched();
    std::vector<ToolDefinition> definitions = handler->GetDynamicToolDefinitions();
    ASSERT_EQ( definitions.size(), 3u );

    EXPECT_EQ( definitions[0].name, "jlc_search" );
    EXPECT_EQ( definitions[0].description, "Search JLC" );
    EXPECT_EQ( definitions[0].input_schema,
               json::parse( "{\"type\":\"object\",\"properties\":{\"keyword\":{\"type\":\"string\"}}}" ) );
    EXPECT_EQ( definitions[1].name, "mouser_get_part" );
    EXPECT_EQ( definitions[1].description, "" );
    // A missing schema is replaced by an object schema without properties, and the missing
    // description above by an empty string.
    EXPECT_EQ( definitions[1].input_schema.dump(), "{\"properties\":{},\"type\":\"object\"}" );
    // The duplicate name is kept as a separate definition, in list order; nothing is merged or
    // overwritten.
    EXPECT_EQ( definitions[2].description, "again" );

    for( const ToolDefinition& definition : definitions )
    {
        EXPECT_FALSE( definition.read_only );
        EXPECT_EQ( definition.group, ToolGroup::GENERAL );
        EXPECT_TRUE( definition.deferred );
    }

    std::vector<WEB::REQUEST> requests = m_server.Requests();
    // Constructing the handler and reading its definitions together cost one request, so the
    // definitions are served from what was fetched.
    ASSERT_EQ( requests.size(), 1u );
    EXPECT_EQ( requests[0].method, "POST" );
    // The JSON library writes object keys in sorted order, which makes this byte-for-byte
    // comparison stable.
    EXPECT_EQ( requests[0].body, "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"tools/list\"}" );
    EXPECT_EQ( requests[0].headers.at( "content-type" ), "application/json" );
    EXPECT_EQ( requests[0].headers.at( "accept" ), "application/json, text/event-stream" );

    // The prefix ends at "F" so that it takes in both the "Fetching" and the "Fetched" line and
    // checks their order. The count is 3, after the foreign tool was dropped.
    EXPECT_EQ( LogLinesStartingWith( m_log, "COMPONENT_SEARCH: F" ),
               ( std::vector<std::string>{ "COMPONENT_SEARCH: Fetching tool schemas from " + url(),
                                           "COMPONENT_SEARCH: Fetched 3 tool schemas from MCP" } ) );

    // The names are the handler's fixed set of thirteen, not the server's list, which offered only
    // two of them.
    EXPECT_EQ( handler->GetToolNames(),
               ( std::vector<std::string>{ "jlc_search", "jlc_list_attributes", "jlc_get_part",
                                           "jlc_find_alternatives", "jlc_validate_bom", "jlc_get_pinout",
                                           "jlc_export_bom", "mouser_search", "mouser_get_part", "digikey_search",
                                           "digikey_get_part", "cse_search", "cse_get_orvil" } ) );

    for( const std::string& name : handler->GetToolNames() )
        EXPECT_TRUE( handler->IsAsync( name ) );
}


TEST_F( ComponentSearch, FailedListsLeaveNoDefinitions )
{
    // The trace is compared as a prefix, because some lines end in the JSON library's own
    // exception text.
    struct CASE
    {
        WEB::RESPONSE response;
        std::string   trace;
    };

    // Three kinds of failure: an HTTP status other than success, valid JSON without result.tools
    // (the array "[1]" included), and an exception, raised by a body that is not JSON or by a name
    // of the wrong type.
    const std::vector<CASE> cases = {
        { WEB::Json( 503, "busy" ), "(Agent) COMPONENT_SEARCH: tools/list HTTP 503" },
        { WEB::Json( 200, "{\"result\":{}}" ), "(Agent) COMPONENT_SEARCH: tools/list missing result.tools" },
        { WEB::Json( 200, "[1]" ), "(Agent) COMPONENT_SEARCH: tools/list missing result.tools" },
        { WEB::Json( 200, "<html>" ), "(Agent) COMPONENT_SEARCH: tools/list failed: " },
        { WEB::Json( 200, "{\"result\":{\"tools\":[{\"name\":7}]}}" ), "(Agent) COMPONENT_SEARCH: tools/list failed: " },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.trace );
        answerList( c.response );
        // Clearing has to come before the new handler is made, or the previous case's trace would
        // end the wait in fetched() too early.
        m_log.Clear();

        auto handler = fetched();
        EXPECT_TRUE( handler->GetDynamicToolDefinitions().empty() );

        std::vector<std::string> traces = LogLinesStartingWith( m_log, "(Agent) COMPONENT_SEARCH: tools/list" );
        // One line per failure: the fetch is not tried again, and the index below is valid.
        ASSERT_EQ( traces.size(), 1u );
        EXPECT_EQ( traces[0].substr( 0, c.trace.size() ), c.trace );
    }
}


TEST_F( ComponentSearch, ReplyTextOfPlainAndStreamedBodies )
{
    // A data line counts only at the start of a line, with or without a space after the colon. Of
    // several events the last one wins, so data 1 followed by data 2 gives "2". A carriage return
    // and trailing spaces are cut but a tab stays. "data:" inside a JSON string, or after an
    // escaped newline, does not make the body a stream, and such a body comes back untouched,
    // final newline included.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "event: message\ndata: {\"a\":1}\n\n", "{\"a\":1}" },
        { "data: {\"a\":1}\r\n\r\n", "{\"a\":1}" },
        { "data:{\"a\":1}\n", "{\"a\":1}" },
        { "data: 1\n\nevent: message\ndata: 2\n\n", "2" },
        { "data: x\t \n", "x\t" },
        { "{\"a\":1}", "{\"a\":1}" },
        { "{\"text\":\"see data: 5\"}", "{\"text\":\"see data: 5\"}" },
        { "{\n  \"text\": \"x\\ndata: 5\"\n}\n", "{\n  \"text\": \"x\\ndata: 5\"\n}\n" },
        { "", "" },
    };

    for( const auto& [body, text] : cases )
        EXPECT_EQ( COMPONENT_SEARCH_HANDLER::ReplyJsonText( body ), text ) << body;
}


TEST_F( ComponentSearch, CallOutcomes )
{
    // One handler serves all the cases; its list fetch is over before the first log check.
    auto handler = fetched();

    struct CASE
    {
        std::string   name;
        WEB::RESPONSE response;
        std::string   expected;
        bool          success;
        std::string   trace; ///< start of the one trace line, when any
    };

    // The answer when a reply parses but has the wrong shape, such as a result that is a number,
    // so that reading it throws.
    const std::string failed = "{\"error\": \"Request to PCBParts MCP server failed\"}";
    // Errors are tested in order: HTTP status, JSON parsing, the JSON-RPC error, then the tool's
    // own isError. On success only the first content entry is read. If its text is itself JSON it
    // is written again with an indent of two, otherwise it is passed on as it is, and a missing
    // text gives an empty but successful result. Without a result, or with empty content, the
    // whole reply is returned.
    const std::vector<CASE> cases = {
        { "HTTP 404", WEB::Json( 404, "no such tool" ),
          "{\"error\": \"HTTP 404\", \"details\": \"MCP server returned an error\"}", false,
          "(Agent) COMPONENT_SEARCH: HTTP 404: no such tool" },
        { "JSON-RPC error",
          WEB::Json( 200, "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32601,\"message\":\"Unknown tool\"}}" ),
          "{\n  \"error\": {\n    \"code\": -32601,\n    \"message\": \"Unknown tool\"\n  }\n}", false,
          "(Agent) COMPONENT_SEARCH: MCP error: {\"code\":-32601,\"message\":\"Unknown tool\"}" },
        { "tool error", WEB::Json( 200, "{\"result\":{\"isError\":true,\"content\":[{\"text\":\"Rate \\\"limited\\\"\"}]}}" ),
          "{\"error\": \"Rate \\\"limited\\\"\"}", false, "(Agent) COMPONENT_SEARCH: MCP tool error" },
        { "tool error without text", WEB::Json( 200, "{\"result\":{\"isError\":true,\"content\":[{}]}}" ),
          "{\"error\": \"MCP tool error\"}", false, "(Agent) COMPONENT_SEARCH: MCP tool error" },
        { "tool error without content", WEB::Json( 200, "{\"result\":{\"isError\":true,\"content\":[]}}" ),
          "{\"error\": \"MCP tool returned an error\"}", false, "(Agent) COMPONENT_SEARCH: MCP tool error" },
        { "JSON content", csStream( "{\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"{\\\"parts\\\":[1,2]}\"}]}}" ),
          "{\n  \"parts\": [\n    1,\n    2\n  ]\n}", true, "" },
        { "plain content", WEB::Json( 200, "{\"result\":{\"isError\":false,\"content\":[{\"text\":\"No parts\"}]}}" ),
          "No parts", true, "" },
        { "content mentioning data:", WEB::Json( 200, "{\"result\":{\"content\":[{\"text\":\"data: 42\"}]}}" ),
          "data: 42", true, "" },
        { "content text missing", WEB::Json( 200, "{\"result\":{\"content\":[{\"type\":\"image\"}]}}" ), "", true, "" },
        { "no result", WEB::Json( 200, "{\"jsonrpc\":\"2.0\",\"id\":1}" ),
          "{\n  \"id\": 1,\n  \"jsonrpc\": \"2.0\"\n}", true, "" },
        { "empty content", WEB::Json( 200, "{\"result\":{\"content\":{}}}" ),
          "{\n  \"result\": {\n    \"content\": {}\n  }\n}", true, "" },
        { "not an object", WEB::Json( 200, "[3]" ), "[\n  3\n]", true, "" },
        { "not JSON", WEB::Json( 200, "<html>" ), "{\"error\": \"Failed to parse MCP response\"}", false,
          "(Agent) COMPONENT_SEARCH: JSON parse error: " },
        { "result not an object", WEB::Json( 200, "{\"result\":5}" ), failed, false,
          "(Agent) COMPONENT_SEARCH: Request failed: " },
        { "content not an array", WEB::Json( 200, "{\"result\":{\"content\":\"x\"}}" ), failed, false,
          "(Agent) COMPONENT_SEARCH: Request failed: " },
        { "first content not an object", WEB::Json( 200, "{\"result\":{\"content\":[\"x\"]}}" ), failed, false,
          "(Agent) COMPONENT_SEARCH: Request failed: " },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        answerCall( c.response );
        // wxWidgets holds back lines logged on worker threads until the main thread flushes them.
        // Flushing before the Clear stops the previous case's asynchronous call from adding a
        // second trace to this one.
        wxLog::FlushActive(); // the last call's worker lines
        m_log.Clear();

        // The blocking call runs first and its traces are read before the asynchronous one starts,
        // since both would write the same line.
        EXPECT_EQ( handler->Execute( "jlc_get_part", { { "lcsc", "C1" } } ), c.expected );

        std::vector<std::string> traces = LogLinesStartingWith( m_log, "(Agent) COMPONENT_SEARCH" );

        if( c.trace.empty() )
        {
            EXPECT_TRUE( traces.empty() );
        }
        else
        {
            ASSERT_EQ( traces.size(), 1u );
            EXPECT_EQ( traces[0].substr( 0, c.trace.size() ), c.trace );
        }

        COMPLETION_SINK sink;
        // The same request again, now through a worker and an event. The text must match the
        // blocking call's, and the success flag can be seen only here.
        handler->ExecuteAsync( "jlc_get_part", { { "lcsc", "C1" } }, "tu-c", &sink );
        ASSERT_TRUE( sink.WaitForOne() );
        // WaitForOne() pumps a little longer after the first completion, so a size of 1 shows that
        // no second event came in that time.
        ASSERT_EQ( sink.m_results.size(), 1u );
        EXPECT_EQ( sink.m_results[0].toolUseId, "tu-c" );
        EXPECT_EQ( sink.m_results[0].toolName, "jlc_get_part" );
        EXPECT_EQ( sink.m_results[0].result, c.expected );
        EXPECT_EQ( sink.m_results[0].success, c.success );
    }

    // Nothing listening: no status.
    COMPONENT_SEARCH_HANDLER closed( "http://127.0.0.1:" + std::to_string( WEB::ClosedPort() ) + "/mcp" );
    // No connection means no HTTP status, which is reported as 0 in the same form as a server
    // error.
    EXPECT_EQ( closed.Execute( "cse_get_orvil", json::object() ),
               "{\"error\": \"HTTP 0\", \"details\": \"MCP server returned an error\"}" );
    // The list fetch of this handler fails on its own thread, so its trace has to be waited for.
    EXPECT_TRUE( csWaitFor(
            [this]() { return !LogLinesStartingWith( m_log, "(Agent) COMPONENT_SEARCH: tools/list HTTP 0" ).empty(); } ) );
}


TEST_F( ComponentSearch, SearchToolsGetALimit )
{
    auto handler = fetched();
    answerCall( WEB::Json( 200, "{\"result\":{\"content\":[{\"text\":\"ok\"}]}}" ) );

    // Each row gives a tool, its input and the arguments that must be sent. The search tools and
    // jlc_find_alternatives get a limit of 5 only if the key is absent: 20 stays 20, and even a
    // null limit is kept. Null input to such a tool becomes an object holding just the limit,
    // while an array is sent unchanged. The other tools' input is never altered.
    const std::vector<std::tuple<std::string, json, json>> cases = {
        { "jlc_search", { { "keyword", "LDO" } }, { { "keyword", "LDO" }, { "limit", 5 } } },
        { "jlc_search", { { "keyword", "LDO" }, { "limit", 20 } }, { { "keyword", "LDO" }, { "limit", 20 } } },
        { "jlc_find_alternatives", { { "lcsc", "C1" } }, { { "lcsc", "C1" }, { "limit", 5 } } },
        { "mouser_search", json::object(), { { "limit", 5 } } },
        { "digikey_search", { { "limit", nullptr } }, { { "limit", nullptr } } },
        { "cse_search", nullptr, { { "limit", 5 } } },
        { "jlc_get_part", { { "lcsc", "C1" } }, { { "lcsc", "C1" } } },
        { "mouser_get_part", nullptr, nullptr },
        { "jlc_export_bom", json::object(), json::object() },
        { "digikey_search", json::array( { 1 } ), json::array( { 1 } ) },
    };

    // Execute returns only after its reply has arrived, so the requests reach the server in the
    // order of the rows.
    for( const auto& [name, input, sent] : cases )
        EXPECT_EQ( handler->Execute( name, input ), "ok" ) << name;

    std::vector<WEB::REQUEST> requests = calls();
    // Fatal on a mismatch, because the loop below indexes both lists together.
    ASSERT_EQ( requests.size(), cases.size() );

    for( size_t i = 0; i < cases.size(); ++i )
    {
        json body = json::parse( requests[i].body );
        EXPECT_EQ( body["params"]["arguments"], std::get<2>( cases[i] ) ) << std::get<0>( cases[i] );
        EXPECT_EQ( body["params"]["name"], std::get<0>( cases[i] ) );
    }

    // The whole body is compared once, to fix the envelope around the arguments that the loop
    // above does not look at.
    EXPECT_EQ( requests[0].body, "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"tools/call\",\"params\":{\"arguments\":"
                                 "{\"keyword\":\"LDO\",\"limit\":5},\"name\":\"jlc_search\"}}" );
    EXPECT_EQ( requests[0].headers.at( "content-type" ), "application/json" );
    EXPECT_EQ( requests[0].headers.at( "accept" ), "application/json, text/event-stream" );
    EXPECT_EQ( LogLinesStartingWith( m_log, "COMPONENT_SEARCH: POST" ).front(),
               "COMPONENT_SEARCH: POST " + url() + " tool=jlc_search" );
}


TEST_F( ComponentSearch, ProgressTexts )
{
    // The texts are built from the tool name and input alone, so no server address is needed.
    COMPONENT_SEARCH_HANDLER handler( "" );

    // For searches "query" is taken before "keyword", but only if it is a string: a query of 5 is
    // passed over and "keywords" supplies "buck". With no usable term the text falls back to the
    // bare tool name, as it does for an array as input. A name outside the known set stands in for
    // the catalogue's name, as in "Searching other_search for q".
    const std::vector<std::tuple<std::string, json, std::string>> cases = {
        { "jlc_search", { { "keyword", "LDO 3.3V" } }, "Searching JLCPCB for LDO 3.3V" },
        { "jlc_search", { { "query", 5 }, { "keywords", "buck" } }, "Searching JLCPCB for buck" },
        { "mouser_search", json::object(), "Component search: mouser_search" },
        { "digikey_search", { { "query", "a" }, { "keyword", "b" } }, "Searching DigiKey for a" },
        { "cse_search", { { "product_number", "X1" } }, "Searching PCBParts for X1" },
        { "jlc_get_part", { { "lcsc", "C25804" } }, "Getting JLCPCB part: C25804" },
        { "mouser_get_part", { { "mpn", "LM317" } }, "Getting Mouser part: LM317" },
        { "digikey_get_part", json::array(), "Component search: digikey_get_part" },
        { "jlc_find_alternatives", { { "lcsc", "C1" } }, "Finding alternatives on JLCPCB" },
        { "jlc_validate_bom", nullptr, "Validating BOM on JLCPCB" },
        { "jlc_get_pinout", nullptr, "Getting pinout data" },
        { "cse_get_orvil", nullptr, "Getting Orvil symbol/footprint" },
        { "jlc_list_attributes", nullptr, "Listing component attributes" },
        { "jlc_export_bom", nullptr, "Exporting BOM" },
        { "other_search", { { "query", "q" } }, "Searching other_search for q" },
    };

    for( const auto& [name, input, text] : cases )
        EXPECT_EQ( handler.GetDescription( name, input ), text ) << name;
}


TEST_F( ComponentSearch, ACallBeforeTheListArrivesStillAnswers )
{
    // The gate holds back the list reply until it is opened, and is shared with the response so
    // that the test can open it later.
    auto          gate = std::make_shared<WEB::GATE>();
    WEB::RESPONSE held = WEB::Json( 200, "{\"result\":{\"tools\":[{\"name\":\"cse_search\"}]}}" );
    held.gate = gate;
    answerList( held );
    answerCall( WEB::Json( 200, "{\"result\":{\"content\":[{\"text\":\"{\\\"hits\\\":1}\"}]}}" ) );

    COMPONENT_SEARCH_HANDLER handler( url() );
    // The list request must be at the server before the call starts; otherwise the call might run
    // before the fetch had begun and the overlap would go untested.
    ASSERT_TRUE( m_server.WaitForRequests( 1 ) );

    COMPLETION_SINK sink;
    handler.ExecuteAsync( "cse_search", { { "query", "USB-C" } }, "tu-early", &sink );
    ASSERT_TRUE( sink.WaitForOne() );
    ASSERT_EQ( sink.m_results.size(), 1u );
    EXPECT_EQ( sink.m_results[0].result, "{\n  \"hits\": 1\n}" );
    EXPECT_TRUE( sink.m_results[0].success );
    // Still empty although a call has completed: the call neither waited for the list nor filled
    // it in.
    EXPECT_TRUE( handler.GetDynamicToolDefinitions().empty() );

    // Only now can the fetch finish, and the definitions appear in the handler that already
    // exists.
    gate->Open();
    EXPECT_TRUE( fetchEnded() );
    ASSERT_EQ( handler.GetDynamicToolDefinitions().size(), 1u );
    EXPECT_EQ( handler.GetDynamicToolDefinitions()[0].name, "cse_search" );
}


TEST_F( ComponentSearch, TheAddressIsASetting )
{
    COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
    // The settings object is shared by the whole test program, so the old address is kept and put
    // back at the end. The checks in between are non-fatal, so a failed one does not skip that
    // step.
    wxString         old = settings->m_Agent.parts_search_url;

    // Not configured: nothing is sent, and calls say so.
    settings->m_Agent.parts_search_url = wxEmptyString;
    {
        // A handler built without an address takes it from the settings, which is why they are
        // changed before each construction.
        COMPONENT_SEARCH_HANDLER handler;
        EXPECT_EQ( handler.Execute( "jlc_search", { { "keyword", "x" } } ),
                   "{\"error\": \"No parts-search server is configured\"}" );
    }

    // Neither the construction nor the call has reached the server.
    EXPECT_EQ( m_server.RequestCount(), 0u );

    settings->m_Agent.parts_search_url = wxString::FromUTF8( url() );
    {
        COMPONENT_SEARCH_HANDLER handler;
        // Waits for the list fetch, so that its request is certain to be in the count at the end.
        EXPECT_TRUE( fetchEnded() );
        EXPECT_EQ( handler.Execute( "jlc_get_part", json::object() ), "{}" );
    }

    settings->m_Agent.parts_search_url = old;
    // One list request and one call, both from the second handler.
    EXPECT_EQ( m_server.RequestCount(), 2u );
}
