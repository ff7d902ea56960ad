// The datasheet tools and the background extractions against a loopback component database.
#include <chrono>
#include <set>
#include <tuple>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fake_web_service.h>
#include <tools/datasheet_handler.h>
#include <tools/util/component_database.h>

#include "../agent_log.h"
#include "board_tool_fixture.h"
#include "event_pump.h"
#include "hosted_tool_context.h"

using nlohmann::json;
using WEB = FAKE_WEB_SERVICE;

namespace
{
// Distinctive strings that leakedLines() can search for in the log. The token is the one m_auth
// signs in with and the key is handed to m_context, so both reach the service as request headers.
const std::string DB_TOKEN = "tok-5f2a9c";
const std::string DB_KEY = "anon-key-77e1";
// Paths below the service's base address. They serve both to register answers and as the request
// paths the tests expect, so a changed path needs changing here alone.
const std::string DB_EXTRACT = "/functions/v1/extract-datasheet";
const std::string DB_COMPONENTS = "/rest/v1/components";

// Results are compared with these byte for byte, so the space after each colon counts. The texts
// for wrongly typed input in a later test have no such space.
const std::string NOT_CONFIGURED = "{\"error\": \"Not configured\"}";
const std::string NOT_AUTHENTICATED = "{\"error\": \"Not authenticated\"}";
const std::string QUERY_FAILED = "{\"error\": \"Query failed\"}";
const std::string NOT_FOUND =
        "{\"extraction_status\": \"not_found\", \"message\": \"No extraction data found for this component\"}";


/// The database on the loopback address, the registry pointed at it, the user signed in and the
/// "Agent" trace lines captured.
class DatasheetHandler : public ::testing::Test
{
protected:
    // The body runs once all members are built, so m_context already holds m_auth's address when
    // the user signs in.
    DatasheetHandler() { m_auth.SignIn( DB_TOKEN ); }

    // wxWidgets drops trace messages whose mask is not enabled, and without the mask the expected
    // "(Agent)" lines would be missing. The mask list belongs to the whole process, hence the
    // removal in TearDown().
    void SetUp() override { wxLog::AddTraceMask( "Agent" ); }
    void TearDown() override { wxLog::RemoveTraceMask( "Agent" ); }

    /// The components query answers with aResponse, the extraction function with aExtraction.
    void answer( WEB::RESPONSE aResponse, WEB::RESPONSE aExtraction = WEB::Json( 200, "{}" ) )
    {
        // Both lambdas copy their response, because the service calls them after answer() has
        // returned and its parameters are gone.
        m_db.Handle( DB_COMPONENTS, [aResponse]( const WEB::REQUEST& ) { return aResponse; } );
        m_db.Handle( DB_EXTRACT, [aExtraction]( const WEB::REQUEST& ) { return aExtraction; } );
    }

    /// Waits until the database has had aCount requests (worker threads send them).
    bool waitForRequests( size_t aCount )
    {
        // Polls in 10 ms steps for roughly 10 s at most and leaves as soon as the count is
        // reached, so a passing test waits little.
        for( int waited = 0; waited < 10000 && m_db.RequestCount() < aCount; waited += 10 )
            std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );

        // The count runs from the start of m_db and is compared for equality. Passing the total
        // already reached therefore checks that nothing new was sent: after three requests,
        // waitForRequests( 3 ) fails if a fourth arrives during this pause.
        std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) ); // a further one would show
        return m_db.RequestCount() == aCount;
    }

    /// Every log line that carries the token or the key.
    std::vector<std::string> leakedLines()
    {
        // Covers what m_log holds since its last Clear(), so a test that clears the log has to
        // call this before clearing if earlier lines matter.
        std::vector<std::string> leaked;

        for( const std::string& line : LogLines( m_log ) )
        {
            if( line.find( DB_TOKEN ) != std::string::npos || line.find( DB_KEY ) != std::string::npos )
                leaked.push_back( line );
        }

        return leaked;
    }

    // The order of these members matters: m_context is initialised from m_auth and m_db, so both
    // must be declared above it. Destruction runs in reverse, which ends the handler and the
    // context before the session and the service they use.
    WEB                   m_db;
    HOSTED_TEST_AUTH      m_auth;
    SCOPED_HOSTED_CONTEXT m_context{ &m_auth, m_db.BaseUrl(), DB_KEY };
    AGENT_LOG_CAPTURE     m_log;
    DATASHEET_HANDLER     m_handler;
};
} // namespace


TEST_F( DatasheetHandler, QueriesAskForOneRowWithEncodedFilters )
{
    // An empty array is enough here, since the test looks at the requests and ignores what the
    // queries return.
    answer( WEB::Json( 200, "[]" ) );

    // Each byte outside the unreserved set is escaped on its own, so the two UTF-8 bytes of the
    // accented letter become %C3%A9. A raw ampersand would end the filter and start a new
    // parameter.
    DATASHEET_HANDLER::QueryExtractionData( "A&B C/\xC3\xA9", "X Y" );
    // With an empty manufacturer the whole filter is left out, instead of asking for rows whose
    // manufacturer is empty.
    DATASHEET_HANDLER::QueryExtractionData( "LM317", "" );
    // The plus sign has to become %2B, because a plain one in a query string is commonly read as a
    // space.
    DATASHEET_HANDLER::QueryExtractionDataById( "c0ffee+1" );

    // The projection goes into the address as it stands; its commas, parentheses and asterisks are
    // not escaped, unlike the filter values.
    const std::string select = DB_COMPONENTS + "?select=" + COMPONENT_PROJECTION_FULL;
    std::vector<WEB::REQUEST> requests = m_db.Requests();
    ASSERT_EQ( requests.size(), 3u );
    EXPECT_EQ( requests[0].path, select + "&part_number=eq.A%26B%20C%2F%C3%A9&manufacturer=eq.X%20Y&limit=1" );
    EXPECT_EQ( requests[1].path, select + "&part_number=eq.LM317&limit=1" );
    EXPECT_EQ( requests[2].path, select + "&id=eq.c0ffee%2B1&limit=1" );

    // The header map is looked up by lower-case names. A missing header makes at() throw, which
    // also fails the test.
    for( const WEB::REQUEST& request : requests )
    {
        EXPECT_EQ( request.method, "GET" );
        EXPECT_EQ( request.body, "" );
        EXPECT_EQ( request.headers.at( "authorization" ), "Bearer " + DB_TOKEN );
        EXPECT_EQ( request.headers.at( "apikey" ), DB_KEY );
        EXPECT_EQ( request.headers.at( "accept" ), "application/json" );
    }

    // The address builder takes its base as an argument and needs no session. The filter value is
    // itself an address with a query, so its "?", "=" and "&" must be escaped; otherwise "w" would
    // turn into a parameter of the outer query.
    EXPECT_EQ( ComponentQueryUrl( "https://db", COMPONENT_PROJECTION_SYMBOL,
                                  ComponentFilterByDatasheet( "https://x.com/a b.pdf?v=1&w" ) ),
               std::string( "https://db/rest/v1/components?select=" ) + COMPONENT_PROJECTION_SYMBOL
                       + "&datasheet_url=eq.https%3A%2F%2Fx.com%2Fa%20b.pdf%3Fv%3D1%26w&limit=1" );

    // The three projections are spelled out in full, so adding, dropping or reordering a column in
    // a constant means editing the matching text here too.
    EXPECT_EQ( std::string( COMPONENT_PROJECTION_FULL ),
               "id,part_number,manufacturer,description,category,subcategory,lifecycle,extraction_status,"
               "extracted_at,component_packages(*,component_pins(*),component_footprints(*)),component_electrical(*),"
               "component_voltage_rails(*),component_placement(*),component_design_guidelines(*),"
               "component_decoupling_requirements(*),component_external_parts(*)" );
    EXPECT_EQ( std::string( COMPONENT_PROJECTION_SYMBOL ),
               "id,part_number,manufacturer,description,category,datasheet_url,extraction_status,component_packages("
               "id,package_type,component_pins(pin_number,pin_name,pin_type,function_group),component_footprints("
               "footprint_library,footprint_name,is_datasheet_recommended))" );
    EXPECT_EQ( std::string( COMPONENT_PROJECTION_FOOTPRINT ),
               "id,part_number,manufacturer,description,datasheet_url,extraction_status,component_packages(id,"
               "package_type,pin_count,pin_pitch_mm,length_mm,width_mm,height_mm,has_thermal_pad,"
               "thermal_pad_length_mm,thermal_pad_width_mm,terminal_width_mm,terminal_length_mm,pad_width_mm,"
               "pad_length_mm)" );
}


TEST_F( DatasheetHandler, QueryOutcomes )
{
    // The target is relative, so the redirect stays on the same service. It is used after the
    // table, in the queries by id.
    WEB::RESPONSE moved = WEB::Json( 302, "" );
    moved.headers.push_back( { "Location", "/rest/v1/components?moved=1" } );

    // Two rows, so that the last case can show that the first alone is returned. The accented part
    // number shows that UTF-8 text comes back unescaped.
    const std::string row = "[{\"id\":\"c1\",\"part_number\":\"\xC3\xA9t\xC3\xA9\",\"extraction_status\":\"pending\","
                            "\"component_pins\":[{\"pin_number\":\"1\"}]},{\"id\":\"c2\"}]";

    struct CASE
    {
        std::string                     name;
        // Null leaves the fixture's signed-in session in place; otherwise it replaces the context
        // just before the query.
        std::function<void()>           setUp;
        WEB::RESPONSE                   response;
        std::string                     expected;
        size_t                          requests;
        // Empty means that no query trace line may appear. A prefix is enough, since the exception
        // cases end in the parser's own wording.
        std::string                     tracePrefix; ///< the one trace line's start, when any
    };

    // The context is given plain pointers to these sessions, so they are declared outside the loop
    // and outlive each case that uses them.
    HOSTED_TEST_AUTH expired;
    expired.SignIn( "stale", true );
    HOSTED_TEST_AUTH nobody;

    // The first five cases stop at a precondition, the rest depend on the answer. An empty array,
    // an empty object and a bare number all count as "not found", while a body that cannot be
    // parsed, including one with invalid UTF-8, counts as a failed query. The last case returns
    // the row indented by two spaces with its keys in alphabetical order, as nlohmann's json
    // stores them, and not in the order received.
    const std::vector<CASE> cases = {
        { "no session", [&]() { m_context.Set( nullptr, m_db.BaseUrl(), DB_KEY ); }, WEB::Json( 200, row ),
          NOT_CONFIGURED, 0, "" },
        { "no address", [&]() { m_context.Set( &m_auth, "", DB_KEY ); }, WEB::Json( 200, row ), NOT_CONFIGURED, 0,
          "" },
        { "token expired", [&]() { m_context.Set( &expired, m_db.BaseUrl(), DB_KEY ); }, WEB::Json( 200, row ),
          NOT_AUTHENTICATED, 0, "" },
        { "signed out", [&]() { m_context.Set( &nobody, m_db.BaseUrl(), DB_KEY ); }, WEB::Json( 200, row ),
          NOT_AUTHENTICATED, 0, "" },
        { "plain http elsewhere", [&]() { m_context.Set( &m_auth, "http://db.example.invalid", DB_KEY ); },
          WEB::Json( 200, row ),
          "{\"error\": \"Refused: the component database address must use https or be a loopback address\"}", 0, "" },
        { "401", nullptr, WEB::Json( 401, "{\"message\":\"JWT expired\"}" ), QUERY_FAILED, 1,
          "(Agent) DATASHEET_HANDLER: Query failed HTTP 401: {\"message\":\"JWT expired\"}" },
        { "404", nullptr, WEB::Json( 404, "{}" ), QUERY_FAILED, 1, "(Agent) DATASHEET_HANDLER: Query failed HTTP 404: {}" },
        { "secrets echoed", nullptr, WEB::Json( 500, "bad key " + DB_KEY + " for " + DB_TOKEN ), QUERY_FAILED, 1,
          "(Agent) DATASHEET_HANDLER: Query failed HTTP 500: bad key *** for ***" },
        { "empty array", nullptr, WEB::Json( 200, "[]" ), NOT_FOUND, 1, "" },
        { "empty object", nullptr, WEB::Json( 200, "{}" ), NOT_FOUND, 1, "" },
        { "a number", nullptr, WEB::Json( 200, "7" ), NOT_FOUND, 1, "" },
        { "not JSON", nullptr, WEB::Json( 200, "<html>" ), QUERY_FAILED, 1, "(Agent) DATASHEET_HANDLER: Query exception: " },
        { "not UTF-8", nullptr, WEB::Json( 200, "[{\"id\":\"\xFF\"}]" ), QUERY_FAILED, 1,
          "(Agent) DATASHEET_HANDLER: Query exception: " },
        { "first row as stored", nullptr, WEB::Json( 200, row ),
          "{\n  \"component_pins\": [\n    {\n      \"pin_number\": \"1\"\n    }\n  ],\n  \"extraction_status\": "
          "\"pending\",\n  \"id\": \"c1\",\n  \"part_number\": \"\xC3\xA9t\xC3\xA9\"\n}",
          1, "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new service per case starts its request count at zero. The context is pointed at it
        // before setUp runs, so a session or address set by the previous case does not carry over.
        WEB db;
        m_context.Set( &m_auth, db.BaseUrl(), DB_KEY );

        if( c.setUp )
            c.setUp();

        // Capturing by reference works because the service ends with this iteration, while the
        // case lives as long as the table.
        db.Handle( DB_COMPONENTS, [&]( const WEB::REQUEST& ) { return c.response; } );
        m_log.Clear();

        EXPECT_EQ( DATASHEET_HANDLER::QueryExtractionData( "LM317", "TI" ), c.expected );
        EXPECT_EQ( db.RequestCount(), c.requests );

        // This prefix matches both "Query failed" and "Query exception" lines, so one search
        // serves every case.
        std::vector<std::string> traces = LogLinesStartingWith( m_log, "(Agent) DATASHEET_HANDLER: Query" );

        if( c.tracePrefix.empty() )
        {
            EXPECT_TRUE( traces.empty() ) << traces.size();
        }
        else
        {
            // Stops the test before traces[0] is read from an empty vector.
            ASSERT_EQ( traces.size(), 1u );
            EXPECT_EQ( traces[0].substr( 0, c.tracePrefix.size() ), c.tracePrefix );
        }

        // Checked inside the loop because the log is cleared for each case. It matters most for
        // "secrets echoed", whose answer contains both the key and the token, where the trace must
        // show *** for each.
        EXPECT_TRUE( leakedLines().empty() );
    }

    // By id: the same outcomes with their own trace lines; a redirect is followed first.
    WEB db;
    // The last case's service is gone by now, so the context needs a live address again.
    m_context.Set( &m_auth, db.BaseUrl(), DB_KEY );
    // The exact route for c1 wins over the general handler registered for the same path. So c1 is
    // redirected and then gets the row, while c2 matches no route and falls through to the 404.
    db.Route( DB_COMPONENTS + "?select=" + COMPONENT_PROJECTION_FULL + "&id=eq.c1&limit=1", { moved } );
    db.Route( "/rest/v1/components?moved=1", { WEB::Json( 200, row ) } );
    db.Handle( DB_COMPONENTS, []( const WEB::REQUEST& ) { return WEB::Json( 404, "gone" ); } );

    EXPECT_EQ( json::parse( DATASHEET_HANDLER::QueryExtractionDataById( "c1" ) )["id"], "c1" );
    EXPECT_EQ( DATASHEET_HANDLER::QueryExtractionDataById( "c2" ), QUERY_FAILED );
    // The longer prefix picks out the lines of queries by id. Exactly one is expected, from c2:
    // the redirect followed for c1 leaves no such line.
    EXPECT_EQ( LogLinesStartingWith( m_log, "(Agent) DATASHEET_HANDLER: Query by ID" ),
               std::vector<std::string>{ "(Agent) DATASHEET_HANDLER: Query by ID failed HTTP 404: gone" } );
}


TEST_F( DatasheetHandler, TheToolsCheckTheirInputFirst )
{
    EXPECT_EQ( m_handler.GetToolNames(), ( std::vector<std::string>{ "datasheet_query", "extract_datasheet" } ) );
    EXPECT_TRUE( m_handler.IsAsync( "extract_datasheet" ) );
    EXPECT_FALSE( m_handler.IsAsync( "datasheet_query" ) );
    // Descriptions must not fail on bad input: a part number that is missing or not text is left
    // blank, and the space before it stays.
    EXPECT_EQ( m_handler.GetDescription( "extract_datasheet", { { "part_number", "LM317" } } ),
               "Extracting datasheet data for LM317" );
    EXPECT_EQ( m_handler.GetDescription( "datasheet_query", json::object() ), "Query datasheet data for " );
    EXPECT_EQ( m_handler.GetDescription( "datasheet_query", { { "part_number", 3 } } ), "Query datasheet data for " );

    struct CASE
    {
        std::string name;
        json        input;
        std::string expected;
    };

    const std::string bothRequired = "{\"error\": \"part_number and datasheet_url are required\"}";
    // Extraction needs two values and gives the same text whichever is missing. A value of the
    // wrong type gets its own message naming the member, so the number 317 is not reported as
    // missing. An input that is an array and not an object is rejected as a whole.
    const std::vector<CASE> cases = {
        { "datasheet_query", { { "manufacturer", "TI" } }, "{\"error\": \"part_number is required\"}" },
        { "extract_datasheet", { { "part_number", "LM317" } }, bothRequired },
        { "extract_datasheet", { { "datasheet_url", "https://x/ds.pdf" } }, bothRequired },
        { "query_datasheet", { { "part_number", "LM317" } }, "{\"error\": \"Unknown datasheet tool\"}" },
        { "datasheet_query", { { "part_number", 317 } }, "{\"error\":\"Invalid input: \\\"part_number\\\" must be text\"}" },
        { "extract_datasheet", { { "part_number", "P" }, { "datasheet_url", json::array() } },
          "{\"error\":\"Invalid input: \\\"datasheet_url\\\" must be text\"}" },
        { "datasheet_query", json::array(), "{\"error\":\"Invalid input: the input must be an object\"}" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( m_handler.Execute( c.name, c.input ), c.expected ) << c.name << " " << c.input;

    // Asynchronously the same failures complete at once, each exactly once.
    for( const CASE& c : cases )
    {
        // A sink per case, so a completion can't be mistaken for that of the case before. The loop
        // includes datasheet_query, which is not an asynchronous tool but still reports through
        // the sink when run this way.
        COMPLETION_SINK sink;
        m_handler.ExecuteAsync( c.name, c.input, "tu-in", &sink );
        ASSERT_TRUE( sink.WaitForOne() ) << c.input;
        ASSERT_EQ( sink.m_results.size(), 1u );
        EXPECT_EQ( sink.m_results[0].toolUseId, "tu-in" );
        EXPECT_EQ( sink.m_results[0].toolName, c.name );
        EXPECT_FALSE( sink.m_results[0].success );
    }

    // Holds for both loops together: none of the seven inputs led to a request, whether run
    // directly or asynchronously.
    EXPECT_EQ( m_db.RequestCount(), 0u );
}


TEST_F( DatasheetHandler, ExtractionOutcomes )
{
    const std::string stored = "[{\"id\":\"c9\",\"part_number\":\"TPS5430\",\"extraction_status\":\"completed\"}]";
    // The id selects the row to read back, and the two token counts are expected again in the
    // merged result.
    const std::string completed = "{\"extraction_status\":\"completed\",\"component_id\":\"c9\",\"input_tokens\":1200,"
                                  "\"output_tokens\":340}";

    // A case gives either the exact text or a few members to compare, for results where the stored
    // row is merged with the extraction's figures. An empty readBackPath also states that the
    // extraction request must be the only one.
    struct CASE
    {
        std::string   name;
        WEB::RESPONSE extraction;
        WEB::RESPONSE readBack;
        std::string   expected;     ///< the whole result, when not empty
        json          members;      ///< else these members of the result
        bool          success;
        std::string   readBackPath; ///< the filter of the read-back, when one is sent
    };

    // An HTTP error is wrapped, with the body as a string in "detail". A status other than
    // "completed" passes the body through unchanged, spaces included. After "completed" the row is
    // read back by id, or by part number and manufacturer when no id came, and missing token
    // counts become 0. Success also needs the read-back: with nothing stored, "not_found" replaces
    // "completed" and the call fails although the extraction itself worked, and a failed query
    // gives its own error text alone.
    const std::vector<CASE> cases = {
        { "server error", WEB::Json( 500, "{\"message\":\"worker crashed\"}" ), WEB::Json( 200, stored ),
          "{\"detail\":\"{\\\"message\\\":\\\"worker crashed\\\"}\",\"error\":\"Extraction failed with HTTP 500\"}",
          nullptr, false, "" },
        { "not completed", WEB::Json( 200, "{\"extraction_status\": \"failed\", \"reason\": \"scanned pdf\"}" ),
          WEB::Json( 200, stored ), "{\"extraction_status\": \"failed\", \"reason\": \"scanned pdf\"}", nullptr, false,
          "" },
        { "no status", WEB::Json( 200, "{\"queued\":true}" ), WEB::Json( 200, stored ), "{\"queued\":true}", nullptr,
          false, "" },
        { "completed, read back by id", WEB::Json( 200, completed ), WEB::Json( 200, stored ), "",
          { { "id", "c9" },
            { "extraction_status", "completed" },
            { "extraction_message", "Datasheet extracted successfully" },
            { "extraction_input_tokens", 1200 },
            { "extraction_output_tokens", 340 } },
          true, "&id=eq.c9&limit=1" },
        { "completed without id", WEB::Json( 200, "{\"extraction_status\":\"completed\"}" ), WEB::Json( 200, stored ),
          "",
          { { "id", "c9" }, { "extraction_input_tokens", 0 }, { "extraction_output_tokens", 0 } }, true,
          "&part_number=eq.TPS5430&manufacturer=eq.Texas%20Instruments&limit=1" },
        { "completed, nothing stored", WEB::Json( 200, completed ), WEB::Json( 200, "[]" ), "",
          { { "extraction_status", "not_found" },
            { "message", "No extraction data found for this component" },
            { "extraction_message", "Datasheet extracted successfully" },
            { "extraction_input_tokens", 1200 },
            { "extraction_output_tokens", 340 } },
          false, "&id=eq.c9&limit=1" },
        { "completed, read-back fails", WEB::Json( 200, completed ), WEB::Json( 401, "{}" ), QUERY_FAILED, nullptr,
          false, "&id=eq.c9&limit=1" },
        { "not an object", WEB::Json( 200, "[1]" ), WEB::Json( 200, stored ), "", { { "error", "Extraction request failed" } },
          false, "" },
        { "wrongly typed status", WEB::Json( 200, "{\"extraction_status\":1}" ), WEB::Json( 200, stored ), "",
          { { "error", "Extraction request failed" } }, false, "" },
    };

    // The body is compared byte for byte, with its keys in alphabetical order. The "mode" member
    // is not part of the tool's input; the handler adds it.
    const std::string input = "{\"datasheet_url\":\"https://ti.com/lit/tps5430.pdf\",\"manufacturer\":\"Texas "
                              "Instruments\",\"mode\":\"sync\",\"part_number\":\"TPS5430\"}";

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        WEB db;
        // With a service per case, requests[0] is this case's extraction and requests[1], if there
        // is one, its read-back.
        m_context.Set( &m_auth, db.BaseUrl(), DB_KEY );
        db.Handle( DB_EXTRACT, [&]( const WEB::REQUEST& ) { return c.extraction; } );
        db.Handle( DB_COMPONENTS, [&]( const WEB::REQUEST& ) { return c.readBack; } );

        COMPLETION_SINK sink;
        m_handler.ExecuteAsync( "extract_datasheet",
                                { { "part_number", "TPS5430" },
                                  { "manufacturer", "Texas Instruments" },
                                  { "datasheet_url", "https://ti.com/lit/tps5430.pdf" } },
                                "tu-x", &sink );
        ASSERT_TRUE( sink.WaitForOne() );
        ASSERT_EQ( sink.m_results.size(), 1u );

        const AsyncToolCompleteData& done = sink.m_results[0];
        EXPECT_EQ( done.toolUseId, "tu-x" );
        EXPECT_EQ( done.toolName, "extract_datasheet" );
        EXPECT_EQ( done.success, c.success );

        if( !c.expected.empty() )
        {
            EXPECT_EQ( done.result, c.expected );
        }
        else
        {
            json result = json::parse( done.result );

            // Members not listed are ignored. A listed one missing from the result is created as
            // null by operator[], so the comparison fails and prints the key.
            for( const auto& [key, value] : c.members.items() )
                EXPECT_EQ( result[key], value ) << key;
        }

        std::vector<WEB::REQUEST> requests = db.Requests();
        ASSERT_EQ( requests.size(), c.readBackPath.empty() ? 1u : 2u );
        EXPECT_EQ( requests[0].method, "POST" );
        EXPECT_EQ( requests[0].path, DB_EXTRACT );
        EXPECT_EQ( requests[0].body, input );
        EXPECT_EQ( requests[0].headers.at( "content-type" ), "application/json" );

        if( !c.readBackPath.empty() )
        {
            const std::string& path = requests[1].path;
            // Only the end of the path is compared, which holds the filters; the projection before
            // it is covered by the query tests.
            EXPECT_EQ( path.substr( path.size() - c.readBackPath.size() ), c.readBackPath );
        }
    }

    // The synchronous form gives the same texts on the calling thread.
    m_context.Set( &m_auth, m_db.BaseUrl(), DB_KEY );
    // m_db has had no requests in this test so far, so its first is the extraction sent here. No
    // manufacturer is given, and the body must then leave that member out.
    answer( WEB::Json( 200, stored ), WEB::Json( 200, completed ) );
    json result = json::parse( m_handler.Execute( "extract_datasheet", { { "part_number", "TPS5430" },
                                                                         { "datasheet_url", "https://x/y.pdf" } } ) );
    EXPECT_EQ( result["extraction_message"], "Datasheet extracted successfully" );
    EXPECT_EQ( m_db.Requests()[0].body,
               "{\"datasheet_url\":\"https://x/y.pdf\",\"mode\":\"sync\",\"part_number\":\"TPS5430\"}" );

    // headerNames keeps the spelling and order as sent, unlike the lower-case map. The filter
    // ignores headers added by the HTTP library, and comparing the whole list also catches one of
    // the three being sent twice.
    WEB::REQUEST first = m_db.Requests()[0];
    std::vector<std::string> own;

    for( const std::string& name : first.headerNames )
    {
        if( name == "Authorization" || name == "apikey" || name == "Content-Type" )
            own.push_back( name );
    }

    EXPECT_EQ( own, ( std::vector<std::string>{ "Authorization", "apikey", "Content-Type" } ) );
    EXPECT_TRUE( leakedLines().empty() );
}


TEST_F( DatasheetHandler, FailedTransfersAndPreconditionsGiveTexts )
{
    // Nothing listens on this port, so the transfer itself fails. The address is loopback and so
    // passes the rule against plain http, which would otherwise give a different error.
    m_context.Set( &m_auth, "http://127.0.0.1:" + std::to_string( WEB::ClosedPort() ), DB_KEY );
    json refused = json::parse( DATASHEET_HANDLER::ExtractDatasheetSync( "P1", "", "https://x/p1.pdf" ) );
    EXPECT_EQ( refused["error"], "Extraction request failed" );
    EXPECT_FALSE( refused["detail"].get<std::string>().empty() );
    EXPECT_EQ( LogLinesStartingWith( m_log, "(Agent) DATASHEET_HANDLER: Sync extraction exception: " ).size(), 1u );

    // A redirect to another address is not followed with the credentials.
    WEB other;
    // A 307 asks the client to repeat the same method and body at the new address. The other
    // service is on loopback too but on its own port, which is enough to count as another address.
    WEB::RESPONSE away = WEB::Json( 307, "" );
    away.headers.push_back( { "Location", other.BaseUrl() + DB_EXTRACT } );
    m_context.Set( &m_auth, m_db.BaseUrl(), DB_KEY );
    m_db.Route( DB_EXTRACT, { away } );
    json redirected = json::parse( DATASHEET_HANDLER::ExtractDatasheetSync( "P1", "", "https://x/p1.pdf" ) );
    EXPECT_EQ( redirected["error"], "Extraction request failed" );
    EXPECT_NE( redirected["detail"].get<std::string>().find( "redirect refused" ), std::string::npos );
    EXPECT_EQ( other.RequestCount(), 0u );

    m_context.Set( nullptr, m_db.BaseUrl(), DB_KEY );
    EXPECT_EQ( DATASHEET_HANDLER::ExtractDatasheetSync( "P1", "", "https://x/p1.pdf" ), NOT_CONFIGURED );
    HOSTED_TEST_AUTH nobody;
    m_context.Set( &nobody, m_db.BaseUrl(), DB_KEY );
    EXPECT_EQ( DATASHEET_HANDLER::ExtractDatasheetSync( "P1", "", "https://x/p1.pdf" ), NOT_AUTHENTICATED );
    // The one request is the extraction that was answered with the redirect. The two calls without
    // a usable session were turned away before sending, though the context pointed at this
    // service.
    EXPECT_EQ( m_db.RequestCount(), 1u );
    EXPECT_TRUE( leakedLines().empty() );
}


TEST_F( DatasheetHandler, AResultForAClosedChatIsDropped )
{
    // The delay holds the answer back for 300 ms, so the sink is destroyed while the extraction is
    // still running.
    WEB::RESPONSE slow = WEB::Json( 200, "{\"extraction_status\":\"failed\"}" );
    slow.headerDelayMs = 300;
    answer( WEB::Json( 200, "[]" ), slow );

    // Held by a pointer so the test can end the sink's life at a chosen moment, between the start
    // of the extraction and its result.
    auto sink = std::make_unique<COMPLETION_SINK>();
    m_handler.ExecuteAsync( "extract_datasheet", { { "part_number", "P" }, { "datasheet_url", "https://x/p.pdf" } },
                            "tu-gone", sink.get() );
    sink.reset();

    // With the sink gone, the log line is the visible sign that the result was handled. Events are
    // pumped while waiting, and 10000 bounds the wait.
    EXPECT_TRUE( PumpConsoleEventsUntil(
            [&]()
            {
                return !LogLinesStartingWith( m_log, "(Agent) DATASHEET_HANDLER: result of tu-gone dropped" ).empty();
            },
            10000 ) );
}


TEST_F( DatasheetHandler, SplitLibIdKeepsStockLibrariesOut )
{
    // The split is at the first colon, so "a:b:c" gives the symbol "b:c" and the nickname "a";
    // without a colon the whole text is the symbol. Stock libraries give an empty nickname,
    // because the nickname is sent as the manufacturer when an extraction is triggered. The match
    // is case-sensitive: "power" and "Power" are dropped, "POWER" is kept.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        { "Device:R", "R", "" },
        { "Connector:USB_C", "USB_C", "" },
        { "power:GND", "GND", "" },
        { "Power:VCC", "VCC", "" },
        { "POWER:VCC", "VCC", "POWER" },
        { "Acme_Parts:TPS5430", "TPS5430", "Acme_Parts" },
        { "LM7805", "LM7805", "" },
        { "Acme:", "", "Acme" },
        { "a:b:c", "b:c", "a" },
        { "", "", "" },
    };

    for( const auto& [libId, symbol, nickname] : cases )
    {
        EXPECT_EQ( DATASHEET_HANDLER::SplitLibId( libId ), std::make_pair( symbol, nickname ) ) << libId;
    }
}


TEST_F( DatasheetHandler, SymbolResultsTriggerOneExtractionPerPart )
{
    auto symbol = []( const std::string& aLibId, const std::string& aUrl )
    {
        return json{ { "element_type", "symbol" }, { "lib_id", aLibId }, { "datasheet_url", aUrl } };
    };

    // Three of these eleven entries lead to a request: USB_C_T1, CHIP_T1 and BARE_T1. The second
    // CHIP_T1 is dropped despite its different address, so the first address wins. Entries without
    // a symbol name or datasheet, of another or no element type, or of the wrong JSON type are
    // passed over without stopping the rest.
    json added = { { "results", json::array( {
                                        symbol( "Device:R", "https://x/r.pdf" ),
                                        symbol( "Connector:USB_C_T1", "https://x/usb.pdf" ),
                                        symbol( "Acme_T1:CHIP_T1", "https://x/chip.pdf" ),
                                        symbol( "Acme_T1:CHIP_T1", "https://x/other.pdf" ),
                                        symbol( "BARE_T1", "https://x/bare.pdf" ),
                                        symbol( "Acme_T1:", "https://x/none.pdf" ),
                                        symbol( "Acme_T1:NO_SHEET_T1", "" ),
                                        { { "element_type", "label" }, { "lib_id", "Acme:LABEL_T1" },
                                          { "datasheet_url", "https://x/l.pdf" } },
                                        5,
                                        { { "element_type", "symbol" }, { "lib_id", 7 }, { "datasheet_url", "u" } },
                                        { { "lib_id", "Acme:UNTYPED_T1" }, { "datasheet_url", "https://x/u.pdf" } },
                                } ) } };

    answer( WEB::Json( 200, "[]" ), WEB::Json( 202, "{\"queued\":true}" ) );
    DATASHEET_HANDLER::MaybeTriggerExtraction( "sch_add", added.dump() );
    ASSERT_TRUE( waitForRequests( 3 ) );

    // Worker threads send the requests, so their order is not fixed and a set is compared. Three
    // distinct bodies from exactly three requests also rule out a repeat. Unlike the synchronous
    // form, these bodies carry no "mode".
    std::set<std::string> bodies;

    for( const WEB::REQUEST& request : m_db.Requests() )
    {
        EXPECT_EQ( request.path, DB_EXTRACT );
        bodies.insert( request.body );
    }

    EXPECT_EQ( bodies, ( std::set<std::string>{
                               "{\"datasheet_url\":\"https://x/usb.pdf\",\"part_number\":\"USB_C_T1\"}",
                               "{\"datasheet_url\":\"https://x/chip.pdf\",\"manufacturer\":\"Acme_T1\","
                               "\"part_number\":\"CHIP_T1\"}",
                               "{\"datasheet_url\":\"https://x/bare.pdf\",\"part_number\":\"BARE_T1\"}" } ) );
    // The count is of distinct parts, so the repeated CHIP_T1 is not in it.
    EXPECT_EQ( LogLinesStartingWith( m_log, "DATASHEET_HANDLER: Triggered" ),
               std::vector<std::string>{ "DATASHEET_HANDLER: Triggered 3 background extractions from sch_add" } );
    EXPECT_EQ( LogLinesStartingWith( m_log, "(Agent) DATASHEET_HANDLER: Extraction trigger HTTP 202 for " ).size(), 3u );

    // Again, and from an inspection: the same parts are counted but not sent again.
    m_log.Clear();
    // An inspection lists its symbols in an object keyed by name under "symbols", where sch_add
    // has an array under "results"; both forms must be read.
    json inspected = { { "symbols", { { "u1", symbol( "Connector:USB_C_T1", "https://x/usb.pdf" ) } } } };
    DATASHEET_HANDLER::MaybeTriggerExtraction( "sch_inspect", inspected.dump() );
    DATASHEET_HANDLER::MaybeTriggerExtraction( "sch_add", added.dump() );
    EXPECT_TRUE( waitForRequests( 3 ) );
    // One skip comes from the inspection and three from the repeated sch_add. The second CHIP_T1
    // entry adds no fifth line, as repeats within one result are removed before the trigger is
    // reached.
    EXPECT_EQ( LogLinesStartingWith( m_log, "DATASHEET_HANDLER: Skipping duplicate extraction trigger for " ).size(),
               4u );
    EXPECT_EQ( LogLinesStartingWith( m_log, "DATASHEET_HANDLER: Triggered" ),
               ( std::vector<std::string>{ "DATASHEET_HANDLER: Triggered 1 background extractions from sch_inspect",
                                           "DATASHEET_HANDLER: Triggered 3 background extractions from sch_add" } ) );

    // A part first seen without a sign-in stays recorded; nothing is sent for it later.
    HOSTED_TEST_AUTH nobody;
    m_context.Set( &nobody, m_db.BaseUrl(), DB_KEY );
    // The part is recorded before the session is checked, so the second call, though signed in, is
    // treated as a duplicate and the request total stays at three.
    DATASHEET_HANDLER::TriggerExtractionAsync( "LATE_T1", "", "https://x/late.pdf" );
    m_context.Set( &m_auth, m_db.BaseUrl(), DB_KEY );
    DATASHEET_HANDLER::TriggerExtractionAsync( "LATE_T1", "", "https://x/late.pdf" );
    EXPECT_TRUE( waitForRequests( 3 ) );

    // Nothing for results that are not JSON or come from other tools, and nothing thrown.
    m_log.Clear();
    // Covers text that does not parse, an array where an object is needed, and "symbols" holding a
    // string. The last call passes a well-formed inspection that would be read under sch_inspect,
    // so there the tool's name alone decides.
    DATASHEET_HANDLER::MaybeTriggerExtraction( "sch_add", "not json" );
    DATASHEET_HANDLER::MaybeTriggerExtraction( "sch_get_summary", "[1,2]" );
    DATASHEET_HANDLER::MaybeTriggerExtraction( "sch_get_summary", "{\"symbols\":\"U1\"}" );
    DATASHEET_HANDLER::MaybeTriggerExtraction( "pcb_get_nets", inspected.dump() );
    EXPECT_TRUE( LogLinesStartingWith( m_log, "DATASHEET_HANDLER" ).empty() );
    // Still the three requests from the first sch_add, so nothing after it in this test reached
    // the service.
    EXPECT_TRUE( waitForRequests( 3 ) );
    EXPECT_TRUE( leakedLines().empty() );
}
