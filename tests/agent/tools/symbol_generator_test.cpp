// The symbol generation tool against a loopback component database and a temporary project.
#include <atomic>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <wx/dir.h>
#include <wx/filefn.h>

#include <fake_web_service.h>
#include <test_env.h>
#include <tools/handlers/symbol_generator.h>
#include <tools/util/component_database.h>

#include "../agent_log.h"
#include "board_tool_fixture.h"
#include "event_pump.h"
#include "hosted_tool_context.h"
#include "scoped_tool_context.h"

using nlohmann::json;
using WEB = FAKE_WEB_SERVICE;

namespace
{
const std::string SG_TEST_URL = "https://example.com/lm358.pdf";
const std::string SG_COMPONENTS = "/rest/v1/components";
const std::string SG_EXTRACT = "/functions/v1/extract-datasheet";


/// A stored, extracted component row with pins numbered 1.. and an optional stored footprint.
json sgRow( const std::string& aPart, const std::vector<std::string>& aNumbers, const std::string& aFootprint = "" )
{
    // Numbers are copied as given while names follow the position, P1, P2 and so on. Tests can
    // therefore pass empty, repeated or non-numeric numbers and still tell the pins apart.
    json pins = json::array();

    for( size_t i = 0; i < aNumbers.size(); ++i )
    {
        pins.push_back( { { "pin_number", aNumbers[i] },
                          { "pin_name", "P" + std::to_string( i + 1 ) },
                          { "pin_type", "input" },
                          { "function_group", nullptr } } );
    }

    json footprints = json::array();

    if( !aFootprint.empty() )
    {
        // Splits at the first colon: "Package_SO:SOIC-8" gives the library "Package_SO" and the
        // name "SOIC-8". The text must contain a colon; without one both parts would be the whole
        // text.
        size_t colon = aFootprint.find( ':' );
        footprints.push_back( { { "footprint_library", aFootprint.substr( 0, colon ) },
                                { "footprint_name", aFootprint.substr( colon + 1 ) },
                                { "is_datasheet_recommended", true } } );
    }

    // The nesting follows the reply to the components query: packages inside the component, pins
    // and footprints inside the package. The status is "completed", so tests of the extraction
    // path must overwrite it. An empty footprint list makes the tool ask the footprint source.
    return { { "id", "c-1" },
             { "part_number", aPart },
             { "manufacturer", "TI" },
             { "description", "Dual op amp" },
             { "category", "ic" },
             { "datasheet_url", SG_TEST_URL },
             { "extraction_status", "completed" },
             { "component_packages",
               json::array( { { { "id", "p-1" },
                                { "package_type", "SOIC-8" },
                                { "component_pins", pins },
                                { "component_footprints", footprints } } } ) } };
}


/// A project folder, the database on the loopback address with the user signed in, and a
/// footprint generator stand-in whose answer the test sets.
class SymbolGenerator : public ::testing::Test
{
protected:
    SymbolGenerator()
    {
        m_auth.SignIn( "tok-sg" );
        m_context->SetProjectPath( m_project.PathUtf8() );
        m_generator.SetFootprintSource(
                [this]( const FOOTPRINT_REQUEST& aRequest )
                {
                    // The source can be called on a worker thread, so the list and the answer are
                    // used under the lock. Tests look at the list after the call has finished.
                    std::lock_guard<std::mutex> lock( m_footprintLock );
                    m_footprintRequests.push_back( aRequest );
                    return m_footprintAnswer;
                } );
        // Both callbacks write to one list with different prefixes, so a test can compare which
        // libraries were reloaded and in what order.
        m_context->SetReloadSymbolLibrary( [this]( const std::string& aName ) { m_reloads.push_back( "sym " + aName ); } );
        m_context->SetReloadFootprintLibrary( [this]( const std::string& aName ) { m_reloads.push_back( "fp " + aName ); } );
    }

    // SCOPED_TOOL_CONTEXT does not save or clear these two callbacks, so they are removed here. A
    // destructor's body runs before the members are destroyed, so m_reloads still exists until
    // nothing can write to it.
    ~SymbolGenerator() override
    {
        m_context->SetReloadSymbolLibrary( nullptr );
        m_context->SetReloadFootprintLibrary( nullptr );
    }

    /// The components query answers with aRows.
    void answerRows( const json& aRows )
    {
        // The rows are captured by value, so the handler stays valid after the caller's JSON is
        // gone. Calling this again replaces the answer for later requests.
        m_db.Handle( SG_COMPONENTS, [aRows]( const WEB::REQUEST& ) { return WEB::Json( 200, aRows.dump() ); } );
    }

    /// One call through ExecuteAsync and the event loop; its one completion.
    AsyncToolCompleteData runAsync( const json& aInput )
    {
        // The sink is on the stack, so the completion has to arrive before this method returns. If
        // none does, an empty result is handed back, and the caller's checks fail without reading
        // past the end of the list.
        COMPLETION_SINK sink;
        m_generator.ExecuteAsync( "generate_symbol", aInput, "tu-sg", &sink );
        EXPECT_TRUE( sink.WaitForOne() );
        EXPECT_EQ( sink.m_results.size(), 1u );
        return sink.m_results.empty() ? AsyncToolCompleteData() : sink.m_results[0];
    }

    std::string library( const std::string& aName ) const
    {
        return ReadTextFile( m_project.File( wxString::FromUTF8( aName ) + ".orvil_sym" ) );
    }

    /// The element the generator makes for aRow's component.
    std::string elementOf( const json& aRow, const std::string& aFootprint = "" )
    {
        // Fills the component by hand instead of fetching it, then uses the generator's own
        // builder. Comparisons with a library file therefore check where an element is placed, not
        // how it is formatted. Pin numbers are copied without the tool's renumbering and dropping,
        // so use it for rows whose numbers are plain and distinct.
        ComponentData data;
        data.part_number = aRow["part_number"];
        data.manufacturer = aRow["manufacturer"];
        data.description = aRow["description"];
        data.category = aRow["category"];
        data.datasheet_url = aRow["datasheet_url"];
        data.footprint = aFootprint;

        for( const json& pin : aRow["component_packages"][0]["component_pins"] )
            data.pins.push_back( { pin["pin_number"], pin["pin_name"], pin["pin_type"], "" } );

        return m_generator.BuildSymbolSexpr( data );
    }

    TEMP_DIR                            m_project;
    WEB                                 m_db;
    HOSTED_TEST_AUTH                    m_auth;
    // Uses the address of m_auth and the database's base URL, so it must stay declared after both
    // of them.
    SCOPED_HOSTED_CONTEXT               m_hosted{ &m_auth, m_db.BaseUrl(), "key-sg" };
    SCOPED_TOOL_CONTEXT                 m_context;
    SYMBOL_GENERATOR                    m_generator;
    std::mutex                          m_footprintLock;
    // An error by default: without a stored footprint or an answer of its own, a test gets a
    // symbol whose footprint is empty.
    std::string                         m_footprintAnswer = "{\"error\":\"No package data available.\"}";
    std::vector<FOOTPRINT_REQUEST>      m_footprintRequests;
    std::vector<std::string>            m_reloads;
};
} // namespace


TEST_F( SymbolGenerator, CallChecks )
{
    struct CASE
    {
        const char* name;
        json        input;
        bool        project;
        std::string expected;
    };

    // The first case lacks both the datasheet and the project, and the datasheet is what gets
    // reported, which fixes the order of those checks. An empty URL counts as missing. The texts
    // are compared byte by byte, including the space after the colon that some of them have and
    // others lack.
    const std::vector<CASE> cases = {
        { "no datasheet, no project", json::object(), false, "{\"error\": \"datasheet_url is required\"}" },
        { "empty datasheet", { { "datasheet_url", "" } }, true, "{\"error\": \"datasheet_url is required\"}" },
        { "no project", { { "datasheet_url", SG_TEST_URL } }, false,
          "{\"error\": \"No project open. Open or create a project first.\"}" },
        { "force not a boolean", { { "datasheet_url", SG_TEST_URL }, { "force", "yes" } }, true,
          "{\"error\":\"Invalid input: \\\"force\\\" must be true or false\"}" },
        { "not an object", json::array(), true, "{\"error\":\"Invalid input: the input must be an object\"}" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_context->SetProjectPath( c.project ? m_project.PathUtf8() : std::string() );

        // Both entry points must give the same text for the same input, so the checks cannot drift
        // apart.
        EXPECT_EQ( m_generator.Execute( "generate_symbol", c.input ), c.expected );

        // Posted before ExecuteAsync returns, without a worker: the sink's queue already holds it.
        COMPLETION_SINK sink;
        EXPECT_NO_THROW( m_generator.ExecuteAsync( "generate_symbol", c.input, "tu-early", &sink ) );
        sink.ProcessPendingEvents();
        ASSERT_EQ( sink.m_results.size(), 1u );
        EXPECT_EQ( sink.m_results[0].toolUseId, "tu-early" );
        EXPECT_EQ( sink.m_results[0].result, c.expected );
        EXPECT_FALSE( sink.m_results[0].success );
    }

    // Library names that would leave the project folder or break a table are refused first.
    m_context->SetProjectPath( m_project.PathUtf8() );
    // The database would supply a usable component, so a refusal can come from the library name
    // alone.
    answerRows( json::array( { sgRow( "LM358", { "1" } ) } ) );

    for( const char* name : { "../x", "a/b", "q\"", ".", "..", "b\\s" } )
    {
        SCOPED_TRACE( name );
        AsyncToolCompleteData done = runAsync( { { "datasheet_url", SG_TEST_URL }, { "library_name", name } } );
        EXPECT_FALSE( done.success );
        EXPECT_NE( json::parse( done.result ).value( "error", "" ).find( "Invalid library_name" ), std::string::npos );
    }

    // Counts the requests of the whole test: neither the input checks nor the library name check
    // may reach the database first.
    EXPECT_EQ( m_db.RequestCount(), 0u );
    // The folder has to open, or finding no files in it would prove nothing.
    EXPECT_TRUE( wxDir( m_project.Path() ).IsOpened() );
    EXPECT_FALSE( wxDir( m_project.Path() ).HasFiles() );
    EXPECT_TRUE( m_reloads.empty() );
    EXPECT_EQ( m_generator.GetDescription( "generate_symbol", { { "part_number", "LM358" } } ),
               "Generating Orvil symbol for LM358" );
}


TEST_F( SymbolGenerator, CreatesTheDefaultLibrary )
{
    json row = sgRow( "LM358", { "1", "2" }, "Package_SO:SOIC-8" );
    answerRows( json::array( { row } ) );

    AsyncToolCompleteData done = runAsync( { { "datasheet_url", SG_TEST_URL }, { "part_number", "LM358" } } );
    // No library name was given, so the default "project" is used for the file as well as for the
    // prefix of the symbol's id.
    std::string           path = m_project.PathUtf8() + "/project.orvil_sym";

    EXPECT_TRUE( done.success );
    EXPECT_EQ( done.toolName, "generate_symbol" );
    // The keys come out in alphabetical order with two spaces of indentation. The comparison is
    // exact, so a new key in the reply needs a change here.
    EXPECT_EQ( done.result, "{\n  \"file_path\": \"" + path
                                    + "\",\n  \"footprint_lib_id\": \"Package_SO:SOIC-8\",\n  \"lib_id\": "
                                      "\"project:LM358\",\n  \"message\": \"Symbol 'LM358' generated with 2 pins\",\n  "
                                      "\"pin_count\": 2,\n  \"status\": \"created\"\n}" );
    // A new library is the header, the element, and a closing parenthesis on a line of its own.
    // Later insertions depend on that last parenthesis being the library's own.
    EXPECT_EQ( library( "project" ), "(orvil_symbol_lib\n\t(version 20241209)\n\t(generator \"nuv_agent\")\n"
                                     "\t(generator_version \"1.0\")\n"
                                             + elementOf( row, "Package_SO:SOIC-8" ) + "\n)\n" );

    // A stored footprint: no generation; both libraries of the library's name are reloaded.
    EXPECT_TRUE( m_footprintRequests.empty() );
    EXPECT_EQ( m_reloads, ( std::vector<std::string>{ "sym project", "fp project" } ) );

    std::vector<WEB::REQUEST> requests = m_db.Requests();
    ASSERT_EQ( requests.size(), 1u );
    // One query is enough when the stored row is complete. The expected path is put together with
    // the tool's own projection and filter helpers, so this checks how they are combined and not
    // how the URL is encoded.
    EXPECT_EQ( requests[0].path,
               SG_COMPONENTS + "?select=" + COMPONENT_PROJECTION_SYMBOL + ComponentFilterByDatasheet( SG_TEST_URL )
                       + "&limit=1" );
}


TEST_F( SymbolGenerator, FindsASymbolOfTheSameDatasheet )
{
    const std::string datasheet = "(property \"Datasheet\" \"" + SG_TEST_URL + "\")";

    struct CASE
    {
        const char* name;
        std::string text;
        std::string libId;
    };

    // The hit must be credited to the right symbol. "LM358_1_1" is a unit inside "LM358", so the
    // outer name is returned. "A_B_C" has two underscores as well but no numbers after them, so it
    // stands for itself. "OTHER" comes earlier in the file but does not hold the datasheet.
    const std::vector<CASE> cases = {
        { "top level", "(orvil_symbol_lib\n(symbol \"LM358\"\n" + datasheet + ")\n)\n", "mylib:LM358" },
        { "inside a unit", "(orvil_symbol_lib\n(symbol \"LM358\"\n(symbol \"LM358_1_1\"\n" + datasheet + "))\n)\n",
          "mylib:LM358" },
        { "underscores but no unit",
          "(orvil_symbol_lib\n(symbol \"OTHER\")\n(symbol \"A_B_C\"\n" + datasheet + ")\n)\n", "mylib:A_B_C" },
    };

    answerRows( json::array( { sgRow( "LM358", { "1" } ) } ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ASSERT_TRUE( WriteTextFile( m_project.File( "mylib.orvil_sym" ), c.text ) );

        // The call asks for library "x" while the symbol is in "mylib", so the search must look
        // beyond the requested library.
        std::string result =
                m_generator.Execute( "generate_symbol", { { "datasheet_url", SG_TEST_URL }, { "library_name", "x" } } );

        EXPECT_EQ( result, "{\n  \"lib_id\": \"" + c.libId
                                   + "\",\n  \"message\": \"Symbol already exists in local library. Use force=true to "
                                     "regenerate.\",\n  \"status\": \"already_exists\"\n}" );
        // Finding an existing symbol must not rewrite the file that holds it.
        EXPECT_EQ( library( "mylib" ), c.text );
    }

    // The library files are searched before the database is asked, so a hit costs no request even
    // though a row was ready.
    EXPECT_EQ( m_db.RequestCount(), 0u );
    EXPECT_FALSE( wxFileExists( m_project.File( "x.orvil_sym" ) ) );

    // Forced: the search is skipped and the symbol written.
    std::string forced = m_generator.Execute( "generate_symbol",
                                              { { "datasheet_url", SG_TEST_URL }, { "library_name", "x" }, { "force", true } } );
    EXPECT_EQ( json::parse( forced ).value( "status", "" ), "created" );
    // "mylib" still contains the datasheet from the last case, so without force this call would
    // have ended before its one query.
    EXPECT_EQ( m_db.RequestCount(), 1u );
}


TEST_F( SymbolGenerator, ExtractsWhenNothingIsStored )
{
    // The pending row does carry a pin, so it is the status that must make the tool start an
    // extraction. The stored row has three pins, and the pin count later tells which of the two
    // was used.
    json pending = sgRow( "LM358", { "1" } );
    pending["extraction_status"] = "pending";
    json stored = sgRow( "LM358", { "1", "2", "3" } );

    // The handler captures by reference, so assigning a new value to the stored row further down
    // changes the answer without registering the handler again. That assignment happens between
    // calls, when no request is running.
    m_db.Handle( SG_COMPONENTS,
                 [&]( const WEB::REQUEST& aRequest )
                 {
                     // The ampersands on both sides make this match the complete id and not one
                     // that merely starts with it. A lookup by datasheet has no such part and gets
                     // the pending row.
                     bool byId = aRequest.path.find( "&id=eq.c-9&" ) != std::string::npos;
                     return WEB::Json( 200, json::array( { byId ? stored : pending } ).dump() );
                 } );
    m_db.Handle( SG_EXTRACT,
                 []( const WEB::REQUEST& )
                 { return WEB::Json( 200, "{\"extraction_status\":\"completed\",\"component_id\":\"c-9\"}" ); } );

    AsyncToolCompleteData done = runAsync(
            { { "datasheet_url", SG_TEST_URL }, { "part_number", "LM358" }, { "manufacturer", "TI" }, { "library_name", "mylib" } } );

    EXPECT_TRUE( done.success );
    EXPECT_EQ( json::parse( done.result ).value( "pin_count", 0 ), 3 );

    std::vector<WEB::REQUEST> requests = m_db.Requests();
    // Three requests in a fixed order: the lookup by datasheet, the extraction, and the read-back
    // by the id that the extraction returned.
    ASSERT_EQ( requests.size(), 3u );
    EXPECT_NE( requests[0].path.find( ComponentFilterByDatasheet( SG_TEST_URL ) ), std::string::npos );
    EXPECT_EQ( requests[1].method, "POST" );
    EXPECT_EQ( requests[1].path, SG_EXTRACT );
    // The tool adds "mode":"sync" itself; the other three values come from the call. The keys are
    // in alphabetical order.
    EXPECT_EQ( requests[1].body, "{\"datasheet_url\":\"" + SG_TEST_URL
                                         + "\",\"manufacturer\":\"TI\",\"mode\":\"sync\",\"part_number\":\"LM358\"}" );
    EXPECT_EQ( requests[1].headers.at( "content-type" ), "application/json" );
    EXPECT_EQ( requests[2].path, SG_COMPONENTS + "?select=" + COMPONENT_PROJECTION_SYMBOL + "&id=eq.c-9&limit=1" );

    // The extraction gives no id, or the row read back has no pins.
    struct FAILURE
    {
        const char*   name;
        WEB::RESPONSE extraction;
        json          readBack;
        std::string   error;
    };

    // Marked completed but without pins: the status alone must not be enough to build a symbol.
    json pinless = sgRow( "LM358", {} );
    // The first two cases stop at the extraction, so their read-back row is not what decides them.
    // In the third the extraction succeeds and the row read afterwards is unusable, which gives a
    // different message.
    const std::vector<FAILURE> failures = {
        { "HTTP failure", WEB::Json( 500, "{}" ), stored, "Datasheet extraction failed. Check the URL is accessible." },
        { "not completed", WEB::Json( 200, "{\"extraction_status\":\"failed\"}" ), stored,
          "Datasheet extraction failed. Check the URL is accessible." },
        { "no pins read back", WEB::Json( 200, "{\"extraction_status\":\"completed\",\"component_id\":\"c-9\"}" ),
          pinless, "Component not found. Provide a datasheet_url to extract data automatically." },
    };

    for( const FAILURE& f : failures )
    {
        SCOPED_TRACE( f.name );
        m_reloads.clear();
        stored = f.readBack;
        m_db.Handle( SG_EXTRACT, [f]( const WEB::REQUEST& ) { return f.extraction; } );

        // Force is needed because "mylib" already holds a symbol for this datasheet; without it
        // the call would report that one and never reach the extraction.
        AsyncToolCompleteData failed =
                runAsync( { { "datasheet_url", SG_TEST_URL }, { "library_name", "other" }, { "force", true } } );
        EXPECT_FALSE( failed.success );
        EXPECT_EQ( failed.result, "{\"error\":\"" + f.error + "\"}" );
        EXPECT_TRUE( m_reloads.empty() );
        // A failed fetch must leave no trace, not even an empty library.
        EXPECT_FALSE( wxFileExists( m_project.File( "other.orvil_sym" ) ) );
    }
}


TEST_F( SymbolGenerator, PinNumberRules )
{
    struct CASE
    {
        std::vector<std::string> numbers;
        std::vector<std::string> kept;
    };

    // A number that cannot be read as an integer becomes the highest readable one plus one: EP
    // after 1, 2, 3 becomes 4, and 99999999999 is too large, so beside 2 it becomes 3. With
    // nothing readable, A1, A2 and B1 each become 1, and the repeats are dropped. Empty numbers
    // are dropped too. " 3x" counts as readable because of its leading 3 and keeps its text. The
    // order of the pins stays the same.
    const std::vector<CASE> cases = {
        { { "1", "2", "3", "EP" }, { "1", "2", "3", "4" } },
        { { "A1", "A2", "B1" }, { "1" } },
        { { "1", "1", "2" }, { "1", "2" } },
        { { "", "7", " 3x" }, { "7", " 3x" } },
        { { "99999999999", "2" }, { "3", "2" } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.numbers.front() );
        json row = sgRow( "U1", c.numbers );
        // Removes the field from the first pin altogether, so that the default for a missing type
        // can be checked.
        row["component_packages"][0]["component_pins"][0].erase( "pin_type" );
        answerRows( json::array( { row } ) );

        ComponentData data;
        EXPECT_TRUE( m_generator.FetchComponentData( "U1", "", data, "", SG_TEST_URL ) );

        std::vector<std::string> kept;

        for( const PinData& pin : data.pins )
            kept.push_back( pin.number );

        EXPECT_EQ( kept, c.kept );

        // The first pin had no type: it is passive.
        if( !data.pins.empty() && data.pins.front().number == c.numbers.front() )
        {
            // Reached in the first and third cases. In the others the first pin was renumbered or
            // dropped, so the front of the list no longer has the number that was put in.
            EXPECT_EQ( data.pins.front().type, "passive" );
        }
    }
}


TEST_F( SymbolGenerator, PlacesSymbolsInAnExistingLibrary )
{
    json first = sgRow( "LM358", { "1" }, "Package_SO:SOIC-8" );
    json second = sgRow( "NE555", { "1", "2" }, "Package_SO:SOIC-8" );
    // A datasheet of its own keeps the search for an existing symbol from matching the first one.
    second["datasheet_url"] = "https://example.com/ne555.pdf";

    answerRows( json::array( { first } ) );
    runAsync( { { "datasheet_url", SG_TEST_URL }, { "library_name", "mylib" } } );
    std::string one = library( "mylib" );

    // A second symbol goes in before the last ")".
    answerRows( json::array( { second } ) );
    runAsync( { { "datasheet_url", "https://example.com/ne555.pdf" }, { "library_name", "mylib" } } );
    std::string two = library( "mylib" );
    // The text before the last parenthesis must be unchanged. What was cut there ends with a line
    // break, so the new element starts on a fresh line, and the closing parenthesis is written
    // again after it.
    EXPECT_EQ( two, one.substr( 0, one.rfind( ')' ) ) + elementOf( second, "Package_SO:SOIC-8" ) + "\n)\n" );

    // The same name again, reached through another datasheet: already there, byte for byte.
    answerRows( json::array( { first } ) );
    m_reloads.clear();
    // No symbol in the library has this URL, so the datasheet search finds nothing. The row is
    // then fetched, and it is the name LM358 that turns out to be taken.
    AsyncToolCompleteData again =
            runAsync( { { "datasheet_url", "https://example.com/other.pdf" }, { "library_name", "mylib" } } );
    // Counts as a success although nothing is written, and so no library is reloaded either.
    EXPECT_TRUE( again.success );
    EXPECT_EQ( again.result, "{\n  \"file_path\": \"" + m_project.PathUtf8()
                                     + "/mylib.orvil_sym\",\n  \"lib_id\": \"mylib:LM358\",\n  \"message\": \"Symbol "
                                       "'LM358' already exists in mylib.orvil_sym. Use force=true to regenerate.\",\n  "
                                       "\"status\": \"already_exists\"\n}" );
    EXPECT_EQ( library( "mylib" ), two );
    EXPECT_TRUE( m_reloads.empty() );

    // Forced: the old element is replaced where it stands, even with ")" inside a quoted value.
    const std::string head = std::string( SYMBOL_LIBRARY_HEADER );
    const std::string old = "\t(symbol \"LM358\"\n\t\t(property \"Description\" \"a ) b \\\" ) c\")\n\t\t(pin 1)\n\t)";
    // Must survive unchanged, which requires the end of the old element to be found exactly: one
    // parenthesis too early or too late would damage this neighbour.
    const std::string other = "\n\t(symbol \"OTHER\" (property \"Value\" \"OTHER\"))\n)\n";
    ASSERT_TRUE( WriteTextFile( m_project.File( "mylib.orvil_sym" ), head + old + other ) );

    AsyncToolCompleteData forced = runAsync( { { "datasheet_url", SG_TEST_URL }, { "library_name", "mylib" }, { "force", true } } );
    EXPECT_TRUE( forced.success );
    // The new element starts where the old one's "(symbol" stood, after the old indentation.
    EXPECT_EQ( library( "mylib" ), head + "\t" + elementOf( first, "Package_SO:SOIC-8" ) + other );

    // Names holding a quote or a backslash are found as written: no second copy.
    json quoted = sgRow( "OP\"1\\A", { "1" }, "Package_SO:SOIC-8" );
    answerRows( json::array( { quoted } ) );
    // The two calls use different datasheets, so the second can recognise the symbol by its name
    // alone. That name is stored in the file with escapes, and the comparison must allow for them.
    runAsync( { { "datasheet_url", "https://example.com/q1.pdf" }, { "library_name", "quoted" } } );
    AsyncToolCompleteData quotedAgain =
            runAsync( { { "datasheet_url", "https://example.com/q2.pdf" }, { "library_name", "quoted" } } );
    EXPECT_EQ( json::parse( quotedAgain.result ).value( "status", "" ), "already_exists" );
    std::string quotedText = library( "quoted" );
    // Equal first and last positions rule out a second copy of the element.
    EXPECT_EQ( quotedText.find( "(symbol \"OP\\\"1\\\\A\"" ), quotedText.rfind( "(symbol \"OP\\\"1\\\\A\"" ) );
}


TEST_F( SymbolGenerator, UnusableLibraryFiles )
{
    json row = sgRow( "LM358", { "1" }, "Package_SO:SOIC-8" );
    answerRows( json::array( { row } ) );

    // An empty file becomes a new library.
    ASSERT_TRUE( WriteTextFile( m_project.File( "empty.orvil_sym" ), "" ) );
    AsyncToolCompleteData created = runAsync( { { "datasheet_url", SG_TEST_URL }, { "library_name", "empty" } } );
    EXPECT_TRUE( created.success );
    // The result equals a library made from nothing, so an existing file of zero length is not
    // treated as damaged.
    EXPECT_EQ( library( "empty" ), std::string( SYMBOL_LIBRARY_HEADER ) + elementOf( row, "Package_SO:SOIC-8" ) + "\n)\n" );

    // Text without ")" and a file that cannot be read stay as they are.
    const std::string damaged = "(orvil_symbol_lib\n\t(version 20241209\n";
    ASSERT_TRUE( WriteTextFile( m_project.File( "damaged.orvil_sym" ), damaged ) );
    // A folder with a library's file name stands for a path that exists but cannot be read as
    // text.
    ASSERT_TRUE( wxMkdir( m_project.File( "folder.orvil_sym" ) ) );

    for( const char* name : { "damaged", "folder" } )
    {
        SCOPED_TRACE( name );
        m_reloads.clear();
        // Force skips the datasheet search, which would otherwise find the symbol just written to
        // "empty" and report success.
        AsyncToolCompleteData failed =
                runAsync( { { "datasheet_url", SG_TEST_URL }, { "library_name", name }, { "force", true } } );
        EXPECT_FALSE( failed.success );
        EXPECT_TRUE( json::parse( failed.result ).contains( "error" ) );
        EXPECT_TRUE( m_reloads.empty() );
    }

    // The damaged text must be left byte for byte, so that a user can still repair it.
    EXPECT_EQ( library( "damaged" ), damaged );
    EXPECT_TRUE( wxDirExists( m_project.File( "folder.orvil_sym" ) ) );
}


TEST_F( SymbolGenerator, FootprintCompletion )
{
    // No stored footprint, so the footprint source is asked in every case below.
    json row = sgRow( "LM358", { "1" } );
    answerRows( json::array( { row } ) );

    struct CASE
    {
        const char* name;
        std::string answer;
        std::string property;   ///< the Footprint property's value as written
        std::string footprint;  ///< footprint_lib_id; "" when absent
        std::vector<std::string> reloads;
        std::string warning;
    };

    // A failed footprint step does not fail the symbol: it is still created, its Footprint
    // property stays empty, and just the symbol library is reloaded. In the escaped case the
    // answer decodes to a"b:c\d; the reply carries that value, while the library file holds it
    // with escapes again. An id that is a number is treated like an answer that is not JSON.
    const std::vector<CASE> cases = {
        { "generated", "{\"status\":\"created\",\"lib_id\":\"fp:SOIC-8\"}", "fp:SOIC-8", "fp:SOIC-8",
          { "sym lib1", "fp lib1" }, "" },
        { "escaped", "{\"lib_id\":\"a\\\"b:c\\\\d\"}", "a\\\"b:c\\\\d", "a\"b:c\\d", { "sym lib2", "fp lib2" }, "" },
        { "generator error", "{\"error\":\"Unsupported package type for footprint generation: BGA\"}", "", "",
          { "sym lib3" },
          "SYMBOL_GENERATOR: Footprint generation failed: Unsupported package type for footprint generation: BGA" },
        { "not JSON", "<html>", "", "", { "sym lib4" }, "SYMBOL_GENERATOR: Failed to parse footprint result" },
        { "lib_id not text", "{\"lib_id\":7}", "", "", { "sym lib5" }, "SYMBOL_GENERATOR: Failed to parse footprint result" },
    };

    int index = 0;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new library for each case, so no symbol of an earlier case can be in the way. The
        // local name hides the fixture's method, which is why it is called through "this" below.
        std::string library = "lib" + std::to_string( ++index );
        m_footprintAnswer = c.answer;
        m_footprintRequests.clear();
        m_reloads.clear();
        AGENT_LOG_CAPTURE log;

        AsyncToolCompleteData done = runAsync( { { "datasheet_url", SG_TEST_URL }, { "part_number", "LM358" },
                                                 { "manufacturer", "TI" }, { "component_id", "c-1" },
                                                 { "library_name", library }, { "force", true } } );
        json result = json::parse( done.result );

        EXPECT_TRUE( done.success );
        EXPECT_EQ( result.value( "status", "" ), "created" );
        EXPECT_EQ( result.value( "footprint_lib_id", "" ), c.footprint );
        // The default above is the same for a missing key and an empty value; this check requires
        // the key to be absent.
        EXPECT_EQ( result.contains( "footprint_lib_id" ), !c.footprint.empty() );
        EXPECT_NE( this->library( library ).find( "(property \"Footprint\" \"" + c.property + "\"\n" ), std::string::npos );
        EXPECT_EQ( m_reloads, c.reloads );

        ASSERT_EQ( m_footprintRequests.size(), 1u );
        const FOOTPRINT_REQUEST& asked = m_footprintRequests[0];
        // Joined into one text so that a single comparison covers the six fields, and a failure
        // shows them side by side.
        EXPECT_EQ( asked.partNumber + "|" + asked.manufacturer + "|" + asked.datasheetUrl + "|" + asked.componentId + "|"
                           + asked.libraryName + "|" + asked.projectPath,
                   "LM358|TI|" + SG_TEST_URL + "|c-1|" + library + "|" + m_project.PathUtf8() );
        // Force on the symbol call is not passed on to the footprint request.
        EXPECT_FALSE( asked.force );

        // The prefix catches both "Footprint generation failed" and "Failed to parse". It also
        // catches lines about the Footprint property, which are not the warnings meant here and
        // are removed next.
        std::vector<std::string> warnings = LogLinesStartingWith( log, "SYMBOL_GENERATOR: F" );
        std::erase_if( warnings, []( const std::string& l ) { return l.find( "Footprint property" ) != std::string::npos; } );
        EXPECT_EQ( warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.warning } );
    }

    // Execute reloads the symbol library only.
    m_footprintAnswer = "{\"lib_id\":\"fp:SOIC-8\"}";
    m_reloads.clear();
    std::string result = m_generator.Execute( "generate_symbol", { { "datasheet_url", SG_TEST_URL }, { "library_name", "sync" }, { "force", true } } );
    EXPECT_EQ( json::parse( result ).value( "footprint_lib_id", "" ), "fp:SOIC-8" );
    // The footprint was generated and its id returned, yet no "fp" entry may appear; that reload
    // belongs to the asynchronous route.
    EXPECT_EQ( m_reloads, std::vector<std::string>{ "sym sync" } );
}


TEST_F( SymbolGenerator, TwoGenerationsIntoOneLibraryKeepBoth )
{
    json first = sgRow( "LM358", { "1" } );
    json second = sgRow( "NE555", { "1" } );
    second["datasheet_url"] = "https://example.com/ne555.pdf";

    m_db.Handle( SG_COMPONENTS,
                 [&]( const WEB::REQUEST& aRequest )
                 {
                     // The datasheet URL in the query decides the row. The calls pass part numbers
                     // A and B while the rows are named LM358 and NE555, so symbol names come from
                     // the row and footprint requests carry the caller's part number.
                     bool ne = aRequest.path.find( "ne555" ) != std::string::npos;
                     return WEB::Json( 200, json::array( { ne ? second : first } ).dump() );
                 } );

    // The second generation starts once the first holds the library (in its footprint step), and
    // that step waits until the second has loaded its component; the library must then still hold
    // the first symbol alone, as the second waits for the library.
    std::string   seenWhileHeld;
    // Set on the thread that runs the footprint step and read by the test's thread, hence atomic.
    std::atomic<bool> firstAsked{ false };
    m_generator.SetFootprintSource(
            [&]( const FOOTPRINT_REQUEST& aRequest )
            {
                // The exchange returns the previous value, so the waiting branch runs once and
                // just for the first generation. The second passes straight through.
                if( aRequest.partNumber == "A" && !firstAsked.exchange( true ) )
                {
                    // The second request is the other generation's component query, so after it
                    // the other one has its data and could go on to write.
                    m_db.WaitForRequests( 2, 20000 );
                    // Gives the second generation time to write if nothing held it back. The pause
                    // serves to expose an error; correct behaviour does not depend on its length.
                    std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
                    // Read while the first generation is still in its footprint step. Its symbol
                    // is expected in the file already, since it is written before the footprint is
                    // known.
                    seenWhileHeld = library( "shared" );
                }

                return std::string( "{\"lib_id\":\"shared:" ) + aRequest.partNumber + "\"}";
            } );

    COMPLETION_SINK sink;
    m_generator.ExecuteAsync( "generate_symbol",
                              { { "datasheet_url", SG_TEST_URL }, { "part_number", "A" }, { "library_name", "shared" } },
                              "tu-1", &sink );
    // Events are processed while waiting. The second call is started after the flag is set, which
    // fixes who holds the library first.
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return firstAsked.load(); }, 20000 ) );
    m_generator.ExecuteAsync( "generate_symbol",
                              { { "datasheet_url", "https://example.com/ne555.pdf" }, { "part_number", "B" },
                                { "library_name", "shared" } },
                              "tu-2", &sink );

    // Both completions go to the same sink, which must therefore live until the second has
    // arrived. Their order is not checked.
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return sink.m_results.size() == 2; }, 30000 ) );

    for( const AsyncToolCompleteData& done : sink.m_results )
        EXPECT_EQ( json::parse( done.result ).value( "status", "" ), "created" ) << done.result;

    std::string text = library( "shared" );
    EXPECT_NE( seenWhileHeld.find( "(symbol \"LM358\"" ), std::string::npos );
    // The second symbol must not appear yet: its component was loaded, but writing has to wait for
    // the library.
    EXPECT_EQ( seenWhileHeld.find( "(symbol \"NE555\"" ), std::string::npos );
    EXPECT_NE( text.find( "(symbol \"LM358\"" ), std::string::npos );
    EXPECT_NE( text.find( "(symbol \"NE555\"" ), std::string::npos );
    // The first generation writes its footprint in a later step than its symbol. Finding both
    // properties shows that neither generation saved an outdated copy of the file over the other's
    // work.
    EXPECT_NE( text.find( "(property \"Footprint\" \"shared:A\"" ), std::string::npos );
    EXPECT_NE( text.find( "(property \"Footprint\" \"shared:B\"" ), std::string::npos );
}
