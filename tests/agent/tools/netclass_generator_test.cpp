// The net-class tool against scripted board replies and a loopback web service.
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fake_web_service.h>
#include <tools/handlers/netclass_generator.h>

#include "../agent_log.h"
#include "../scoped_site.h"
#include "board_tool_fixture.h"
#include "event_pump.h"
#include "hosted_tool_context.h"
#include "scoped_tool_context.h"

using nlohmann::json;
using WEB = FAKE_WEB_SERVICE;

namespace
{
const std::string NC_TEST_TOKEN = "tok-nc-41d0";
const std::string NC_ENDPOINT = "/api/llm/netclasses";
const std::string NC_DEFAULT_NETS = "{\"nets\":[{\"name\":\"GND\"},{\"name\":\"+3V3\"}]}";
const std::string NC_OK = "{\"success\":true}";


/// The board scripts "pcb_get_nets" and "pcb_setup", answering as scripted and recording calls.
class FAKE_BOARD_SCRIPTS : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "pcb_get_nets", "pcb_setup" }; }

    std::string Execute( const std::string& aName, const json& aInput ) override
    {
        m_calls.push_back( aName + " " + aInput.dump() );

        if( aName == "pcb_get_nets" )
            return m_nets;

        if( aInput.value( "action", "" ) == "get" )
            return m_setup;

        return aInput.contains( "net_class_assignments" ) ? m_assignmentWrite : m_classWrite;
    }

    /// The recorded write calls.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;

        for( const std::string& call : m_calls )
        {
            if( call.find( "\"action\":\"set\"" ) != std::string::npos )
                writes.push_back( call );
        }

        return writes;
    }

    std::vector<std::string> m_calls;
    std::string              m_nets = NC_DEFAULT_NETS;
    std::string              m_setup = "{}";
    std::string              m_classWrite = NC_OK;
    std::string              m_assignmentWrite = NC_OK;
};


struct NC_OUTCOME
{
    std::string result;
    bool        success = false;
    size_t      completions = 0;
};


/// The board editor open, the user signed in, the site on the loopback address.
class NetclassGenerator : public ::testing::Test
{
protected:
    NetclassGenerator()
    {
        m_auth.SignIn( NC_TEST_TOKEN );
        m_context->m_pcbEditorOpen = true;
        TOOL_REGISTRY::Instance().RegisterHandler( m_board );
    }

    ~NetclassGenerator() override { TOOL_REGISTRY::Instance().RemoveHandler( m_board.get() ); }

    void serve( WEB::RESPONSE aResponse )
    {
        m_site.Handle( NC_ENDPOINT, [aResponse]( const WEB::REQUEST& ) { return aResponse; } );
    }

    /// One call, synchronous or through ExecuteAsync and the event loop.
    NC_OUTCOME run( bool aAsync, const json& aInput = json::object() )
    {
        NC_OUTCOME outcome;

        if( !aAsync )
        {
            outcome.result = m_handler.Execute( "generate_net_classes", aInput );
            outcome.success = !json::parse( outcome.result ).contains( "error" );
            outcome.completions = 1;
            return outcome;
        }

        COMPLETION_SINK sink;
        m_handler.ExecuteAsync( "generate_net_classes", aInput, "tu-nc", &sink );
        EXPECT_TRUE( sink.WaitForOne() );

        if( !sink.m_results.empty() )
        {
            EXPECT_EQ( sink.m_results[0].toolUseId, "tu-nc" );
            EXPECT_EQ( sink.m_results[0].toolName, "generate_net_classes" );
            outcome.result = sink.m_results[0].result;
            outcome.success = sink.m_results[0].success;
        }

        outcome.completions = sink.m_results.size();
        return outcome;
    }

    WEB                                 m_site;
    SCOPED_SITE                         m_siteUrl{ m_site.BaseUrl() };
    HOSTED_TEST_AUTH                    m_auth;
    SCOPED_HOSTED_CONTEXT               m_hosted{ &m_auth, "", "" };
    SCOPED_TOOL_CONTEXT                 m_context;
    std::shared_ptr<FAKE_BOARD_SCRIPTS> m_board = std::make_shared<FAKE_BOARD_SCRIPTS>();
    NETCLASS_GENERATOR                  m_handler;
    AGENT_LOG_CAPTURE                   m_log;
};
} // namespace


TEST_F( NetclassGenerator, TheRequestCarriesTheBoardAsRead )
{
    m_board->m_nets = "{\"nets\":[{\"name\":\"\"},{\"name\":\"GND\"},5,{\"netcode\":3},{\"name\":\"GND\"},"
                      "{\"name\":\"+3V3\"}]}";
    m_board->m_setup = R"({"net_classes":[{"name":"Default","clearance":0.2,"track_width":0.25,"via_diameter":null,
        "via_drill":0.4,"diff_pair_width":0.1,"diff_pair_gap":0.15,"extra":1},{"clearance":0.3}],
        "net_class_assignments":[{"pattern":"GND*","netclass":"Power","priority":2},{}],
        "components":[{"ref":"R1","value":"10k"},{"ref":"R2","value":"10k"},
                      {"ref":"C1","value":"100n","datasheet":"https://x/c.pdf"},{"value":"10k","datasheet":""}]})";
    serve( WEB::Json( 200, "{\"netclasses\":[],\"assignments\":[]}" ) );

    for( bool async : { false, true } )
    {
        SCOPED_TRACE( async ? "async" : "sync" );
        size_t before = m_site.RequestCount();
        m_log.Clear();

        EXPECT_TRUE( run( async, { { "apply", false } } ).success );

        std::vector<WEB::REQUEST> requests = m_site.Requests();
        ASSERT_EQ( requests.size(), before + 1 );
        const WEB::REQUEST& request = requests.back();

        EXPECT_EQ( request.method, "POST" );
        EXPECT_EQ( request.path, NC_ENDPOINT );
        EXPECT_EQ( request.body,
                   "{\"design_context\":\"{\\\"components\\\":[{\\\"datasheet\\\":\\\"https://x/c.pdf\\\",\\\"refs\\\":"
                   "[\\\"C1\\\"],\\\"value\\\":\\\"100n\\\"},{\\\"refs\\\":[\\\"R1\\\",\\\"R2\\\",\\\"\\\"],"
                   "\\\"value\\\":\\\"10k\\\"}]}\",\"editor_type\":\"pcb\",\"existing_assignments\":[{\"netclass\":"
                   "\"Power\",\"pattern\":\"GND*\"},{\"netclass\":\"\",\"pattern\":\"\"}],\"existing_netclasses\":[{"
                   "\"clearance\":0.2,\"diff_pair_gap\":0.15,\"diff_pair_width\":0.1,\"name\":\"Default\","
                   "\"track_width\":0.25,\"via_drill\":0.4},{\"clearance\":0.3,\"name\":\"\"}],\"net_names\":[\"GND\","
                   "\"GND\",\"+3V3\"]}" );
        EXPECT_EQ( request.headers.at( "authorization" ), "Bearer " + NC_TEST_TOKEN );

        std::vector<std::string> own;

        for( const std::string& name : request.headerNames )
        {
            if( name == "Content-Type" || name == "Authorization" )
                own.push_back( name );
        }

        EXPECT_EQ( own, ( std::vector<std::string>{ "Content-Type", "Authorization" } ) );
        EXPECT_EQ( LogLinesStartingWith( m_log, "NETCLASS_GENERATOR: Calling" ),
                   std::vector<std::string>{
                           "NETCLASS_GENERATOR: Calling /api/llm/netclasses with 3 nets, 2 existing classes" } );
        EXPECT_EQ( LogLinesStartingWith( m_log, "NETCLASS_GENERATOR: Found" ),
                   std::vector<std::string>{ "NETCLASS_GENERATOR: Found 3 nets" } );
    }

    EXPECT_EQ( m_board->m_calls[0], "pcb_get_nets {\"include_pads\":false}" );
    EXPECT_EQ( m_board->m_calls[1], "pcb_setup {\"action\":\"get\"}" );

    m_board->m_nets = NC_DEFAULT_NETS;
    m_board->m_setup = "{}";
    run( false, { { "apply", false } } );
    EXPECT_EQ( m_site.Requests().back().body,
               "{\"design_context\":\"null\",\"editor_type\":\"pcb\",\"existing_assignments\":[],"
               "\"existing_netclasses\":[],\"net_names\":[\"GND\",\"+3V3\"]}" );
}


TEST_F( NetclassGenerator, LengthsBecomeWholeNanometres )
{
    const std::vector<std::pair<double, int>> cases = {
        { 0.2, 200000 },  { 1.001, 1000999 },    { 1, 1000000 },        { 0.0, 0 },
        { -0.1, -100000 }, { 2147.0, 2147000000 }, { -2147.0, -2147000000 }, { 0.0000019, 1 },
    };

    for( const auto& [mm, nm] : cases )
        EXPECT_EQ( NETCLASS_GENERATOR::MillimetresToNanometres( mm ), nm ) << mm;

    for( double mm : { 2147.5, -2147.5, 1e300, std::nan( "" ) } )
        EXPECT_THROW( NETCLASS_GENERATOR::MillimetresToNanometres( mm ), std::range_error ) << mm;

    serve( WEB::Json( 200, R"({"netclasses":[{"name":"HS","track_width_mm":0.2,"clearance_mm":1.001,
        "via_diameter_mm":1,"via_drill_mm":null,"diff_pair_width_mm":-0.1,"impedance":"50R"},{}],
        "assignments":[{"pattern":"USB_*","netclass":"HS","why":"fast"}]})" ) );

    EXPECT_TRUE( run( false ).success );
    EXPECT_EQ( m_board->Writes(),
               ( std::vector<std::string>{
                       "pcb_setup {\"action\":\"set\",\"net_classes\":[{\"clearance_nm\":1000999,\"diff_pair_width_nm\":"
                       "-100000,\"name\":\"HS\",\"track_width_nm\":200000,\"via_diameter_nm\":1000000},{\"name\":\"\"}]}",
                       "pcb_setup {\"action\":\"set\",\"net_class_assignments\":[{\"netclass\":\"HS\",\"pattern\":"
                       "\"USB_*\"}]}" } ) );
}


TEST_F( NetclassGenerator, SummaryAndWritesByMode )
{
    struct CASE
    {
        json        input;
        std::string reply;
        std::string classWrite;
        std::string assignmentWrite;
        size_t      writes;
        bool        classesApplied;
        bool        assignmentsApplied;
        std::string message;
    };

    const std::string couldNot = ". Assignments could not be applied automatically \u2014 apply via Board Setup > Net "
                                 "Classes";
    const std::string three = R"({"netclasses":[{"name":"A"},{"name":"B"},{"name":"C"}],
                                  "assignments":[{"pattern":"x","netclass":"A"}]})";
    const std::string two = R"({"netclasses":[{"name":"A"},{"name":"B"}],
                                "assignments":[{"pattern":"x","netclass":"A"},{"pattern":"y","netclass":"B"}]})";
    const std::string one = R"({"netclasses":[{"name":"A"}],"assignments":[{"pattern":"x","netclass":"A"}]})";

    const std::vector<CASE> cases = {
        { { { "apply", false } }, three, NC_OK, NC_OK, 0, false, false,
          "Generated 3 net classes with 1 assignment (preview only)" },
        { { { "apply", false } }, "{}", NC_OK, NC_OK, 0, false, false,
          "Generated 0 net classes with 0 assignments (preview only)" },
        { { { "apply", nullptr } }, "{\"netclasses\":[{\"name\":\"A\"}],\"assignments\":[]}", NC_OK, NC_OK, 1, true,
          false, "Generated 1 net class with 0 assignments. Net classes applied to board" },
        { json::object(), "{}", NC_OK, NC_OK, 1, true, false,
          "Generated 0 net classes with 0 assignments. Net classes applied to board" },
        { { { "apply", true } }, two, NC_OK, NC_OK, 2, true, true,
          "Generated 2 net classes with 2 assignments. Net classes applied to board and assignments applied" },
        { json::object(), one, NC_OK, "{\"error\":\"pattern clash\"}", 2, true, false,
          "Generated 1 net class with 1 assignment. Net classes applied to board" + couldNot },
        { json::object(), one, "done", "not json", 2, true, false,
          "Generated 1 net class with 1 assignment. Net classes applied to board" + couldNot },
        { json::object(), "{\"netclasses\":[{\"name\":\"A\"}],\"assignments\":{\"x\":\"A\"}}", NC_OK, NC_OK, 1, true,
          false, "Generated 1 net class with 1 assignment. Net classes applied to board" + couldNot },
    };

    for( bool async : { false, true } )
    {
        for( const CASE& c : cases )
        {
            SCOPED_TRACE( ( async ? "async " : "sync " ) + c.input.dump() + " " + c.reply );
            serve( WEB::Json( 200, c.reply ) );
            m_board->m_calls.clear();
            m_board->m_classWrite = c.classWrite;
            m_board->m_assignmentWrite = c.assignmentWrite;
            m_log.Clear();

            NC_OUTCOME outcome = run( async, c.input );
            ASSERT_EQ( outcome.completions, 1u );
            EXPECT_TRUE( outcome.success ) << outcome.result;

            json result = json::parse( outcome.result );
            json reply = json::parse( c.reply );
            EXPECT_EQ( result["status"], "success" );
            EXPECT_EQ( result["classes_applied"], c.classesApplied );
            EXPECT_EQ( result["assignments_applied"], c.assignmentsApplied );
            EXPECT_EQ( result["netclasses"], reply.value( "netclasses", json() ) );
            EXPECT_EQ( result["assignments"], reply.value( "assignments", json() ) );
            EXPECT_EQ( result["message"], c.message );
            EXPECT_EQ( outcome.result, result.dump( 2 ) );
            EXPECT_EQ( m_board->Writes().size(), c.writes );
            EXPECT_EQ( LogLinesStartingWith( m_log, "NETCLASS_GENERATOR: " + c.message ).size(), 1u );
        }
    }
}


TEST_F( NetclassGenerator, FailuresEndTheCallWithAnError )
{
    struct CASE
    {
        std::string           name;
        std::function<void()> setUp;
        json                  input;
        WEB::RESPONSE         response;
        std::string           expected;    ///< the whole result, or its start when it ends in "…"
        std::string           asyncResult; ///< when the asynchronous form answers otherwise
        size_t                requests;
        size_t                writes;
    };

    HOSTED_TEST_AUTH expired;
    expired.SignIn( "stale", true );

    const WEB::RESPONSE good = WEB::Json( 200, "{\"netclasses\":[{\"name\":\"A\"}],\"assignments\":[{\"pattern\":"
                                               "\"x\",\"netclass\":\"A\"}]}" );
    const std::string signIn = "{\"error\": \"Please sign in to Nuv to use AI features.\"}";

    const std::vector<CASE> cases = {
        { "editor closed", [&]() { m_context->m_pcbEditorOpen = false; }, json::object(), good,
          "{\"error\": \"PCB editor must be open to generate net classes.\"}", "", 0, 0 },
        { "no session", [&]() { m_hosted.Set( nullptr, "", "" ); }, json::object(), good, signIn, "", 0, 0 },
        { "token expired", [&]() { m_hosted.Set( &expired, "", "" ); }, json::object(), good, signIn, "", 0, 0 },
        { "apply not a boolean", nullptr, { { "apply", "yes" } }, good,
          "{\"error\":\"Invalid input: \\\"apply\\\" must be true or false\"}", "", 0, 0 },
        { "nets not JSON", [&]() { m_board->m_nets = "Error: Target frame is not open."; }, json::object(), good,
          "{\"error\":\"Failed to parse pcb_get_nets result: …", "", 0, 0 },
        { "nets with error", [&]() { m_board->m_nets = "{\"error\":\"no board\",\"code\":2}"; }, json::object(), good,
          "{\"code\":2,\"error\":\"no board\"}", "", 0, 0 },
        { "no nets", [&]() { m_board->m_nets = "{\"nets\":[{\"name\":\"\"}]}"; }, json::object(), good,
          "{\"error\":\"No nets found in the PCB. Add components and create a netlist first.\"}",
          "{\"error\": \"No nets found in the PCB. Add components and create a netlist first.\"}", 0, 0 },
        { "setup not JSON", [&]() { m_board->m_setup = "<"; }, json::object(), good,
          "{\"error\":\"Failed to parse pcb_setup result: …", "", 0, 0 },
        { "setup with error", [&]() { m_board->m_setup = "{\"error\":\"busy\"}"; }, json::object(), good,
          "{\"error\":\"busy\"}", "", 0, 0 },
        { "setup entry not an object", [&]() { m_board->m_setup = "{\"net_classes\":[5]}"; }, json::object(), good,
          "{\"error\":\"pcb_setup net_classes: entries must be objects\"}", "", 0, 0 },
        { "setup name not text", [&]() { m_board->m_setup = "{\"components\":[{\"ref\":1}]}"; }, json::object(), good,
          "{\"error\":\"pcb_setup components: \\\"ref\\\" must be text\"}", "", 0, 0 },
        { "401", nullptr, json::object(), WEB::Json( 401, "{}" ),
          "{\"error\":\"Authentication expired. Please sign in to Nuv again.\"}", "", 1, 0 },
        { "503", nullptr, json::object(), WEB::Json( 503, "overloaded" ), "{\"error\":\"Server error (HTTP 503)\"}",
          "", 1, 0 },
        { "reply not JSON", nullptr, json::object(), WEB::Json( 200, "<html>" ),
          "{\"error\":\"Failed to parse server response: …", "", 1, 0 },
        { "reply with error", nullptr, json::object(), WEB::Json( 200, "{\"error\":\"quota used up\"}" ),
          "{\"error\":\"quota used up\"}", "", 1, 0 },
        { "reply not an object", nullptr, json::object(), WEB::Json( 200, "[{\"name\":\"A\"}]" ),
          "{\"error\":\"Unexpected server response: not a JSON object\"}", "", 1, 0 },
        { "class name not text", nullptr, json::object(), WEB::Json( 200, "{\"netclasses\":[{\"name\":5}]}" ),
          "{\"error\":\"Server response net class: \\\"name\\\" must be text\"}", "", 1, 0 },
        { "length not a number", nullptr, json::object(),
          WEB::Json( 200, "{\"netclasses\":[{\"name\":\"A\",\"clearance_mm\":\"0.2\"}]}" ),
          "{\"error\":\"Net class \\\"A\\\": clearance_mm must be a number\"}", "", 1, 0 },
        { "length out of range", nullptr, json::object(),
          WEB::Json( 200, "{\"netclasses\":[{\"name\":\"HV\",\"clearance_mm\":3000}]}" ),
          "{\"error\":\"Net class \\\"HV\\\": clearance_mm is out of range (3000 mm)\"}", "", 1, 0 },
        { "class write fails", [&]() { m_board->m_classWrite = "{\"error\":\"board locked\"}"; }, json::object(), good,
          "{\"error\":\"Generated net classes but failed to apply: board locked\",\"generated\":{\"assignments\":[{"
          "\"netclass\":\"A\",\"pattern\":\"x\"}],\"netclasses\":[{\"name\":\"A\"}]}}",
          "", 1, 1 },
    };

    for( bool async : { false, true } )
    {
        for( const CASE& c : cases )
        {
            SCOPED_TRACE( std::string( async ? "async " : "sync " ) + c.name );
            m_board->m_calls.clear();
            m_board->m_nets = NC_DEFAULT_NETS;
            m_board->m_setup = "{}";
            m_board->m_classWrite = NC_OK;
            m_context->m_pcbEditorOpen = true;
            m_hosted.Set( &m_auth, "", "" );
            serve( c.response );
            size_t before = m_site.RequestCount();

            if( c.setUp )
                c.setUp();

            NC_OUTCOME  outcome = run( async, c.input );
            std::string expected = async && !c.asyncResult.empty() ? c.asyncResult : c.expected;

            ASSERT_EQ( outcome.completions, 1u );
            EXPECT_FALSE( outcome.success );

            if( expected.size() > 3 && expected.compare( expected.size() - 3, 3, "…" ) == 0 )
            {
                EXPECT_EQ( outcome.result.substr( 0, expected.size() - 3 ), expected.substr( 0, expected.size() - 3 ) );
            }
            else
            {
                EXPECT_EQ( outcome.result, expected );
            }

            EXPECT_EQ( m_site.RequestCount() - before, c.requests );
            EXPECT_EQ( m_board->Writes().size(), c.writes );
        }
    }
}


TEST_F( NetclassGenerator, TransportFailuresAndUnsafeAddresses )
{
    {
        SCOPED_SITE closed( "http://127.0.0.1:" + std::to_string( WEB::ClosedPort() ) );
        m_log.Clear();

        for( bool async : { false, true } )
        {
            NC_OUTCOME outcome = run( async );
            EXPECT_EQ( outcome.result.rfind( "{\"error\":\"Network error: ", 0 ), 0u ) << outcome.result;
            EXPECT_FALSE( outcome.success );
        }

        EXPECT_EQ( LogLinesStartingWith( m_log, "NETCLASS_GENERATOR: Network error: " ).size(), 2u );
    }

    {
        SCOPED_SITE plain( "http://netclasses.example.invalid" );
        NC_OUTCOME  outcome = run( false );
        EXPECT_EQ( outcome.result,
                   "{\"error\":\"Refused: the web service address must use https or be a loopback address\"}" );
    }

    // A redirect is not followed: the token stays with the address it was meant for.
    WEB           other;
    WEB::RESPONSE away = WEB::Json( 307, "" );
    away.headers.push_back( { "Location", other.BaseUrl() + NC_ENDPOINT } );
    serve( away );
    EXPECT_EQ( run( false ).result, "{\"error\":\"Server error (HTTP 307)\"}" );
    EXPECT_EQ( other.RequestCount(), 0u );

    // The token never reaches the log, even when the server echoes it.
    m_log.Clear();
    serve( WEB::Json( 500, "bad token " + NC_TEST_TOKEN ) );
    run( false );
    EXPECT_EQ( LogLinesStartingWith( m_log, "NETCLASS_GENERATOR: Server error HTTP 500: " ),
               std::vector<std::string>{ "NETCLASS_GENERATOR: Server error HTTP 500: bad token ***" } );

    for( const std::string& line : LogLines( m_log ) )
        EXPECT_EQ( line.find( NC_TEST_TOKEN ), std::string::npos ) << line;

    EXPECT_EQ( m_site.RequestCount(), 2u );
}


TEST_F( NetclassGenerator, AResultForAClosedChatIsDropped )
{
    wxLog::AddTraceMask( "Agent" );
    WEB::RESPONSE slow = WEB::Json( 200, "{\"netclasses\":[]}" );
    slow.headerDelayMs = 300;
    serve( slow );

    auto sink = std::make_unique<COMPLETION_SINK>();
    m_handler.ExecuteAsync( "generate_net_classes", { { "apply", false } }, "tu-closed", sink.get() );
    sink.reset();

    EXPECT_TRUE( PumpConsoleEventsUntil(
            [&]()
            {
                return !LogLinesStartingWith( m_log, "(Agent) NETCLASS_GENERATOR: result of tu-closed dropped" ).empty();
            },
            10000 ) );
    wxLog::RemoveTraceMask( "Agent" );
}
