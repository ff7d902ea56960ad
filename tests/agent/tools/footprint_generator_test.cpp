// The footprint tool against a loopback component database, a stock library fixture and a
// project folder.
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <wx/filename.h>
#include <wx/thread.h>

#include <fake_web_service.h>
#include <tools/handlers/footprint_generator.h>
#include <tools/util/component_database.h>

#include "../agent_log.h"
#include "board_tool_fixture.h"
#include "hosted_tool_context.h"
#include "scoped_tool_context.h"
#include "test_env.h"

using nlohmann::json;
using WEB = FAKE_WEB_SERVICE;

namespace
{
const std::string FG_TOKEN = "tok-fg-19ab";
const std::string FG_KEY = "anon-fg-key";
const std::string FG_COMPONENTS = "/rest/v1/components";
const std::string FG_EXTRACT = "/functions/v1/extract-datasheet";
const std::string FG_DATASHEET = "https://ti.com/lit/ds/tps1.pdf";

// The names spell out the packages below: pin count, body size, pitch and the size of the thermal
// pad. Only the first has a file in the stock library, so only that package can be matched.
const std::string FG_STOCK_NAME = "QFN-16-1EP_3x3mm_P0.5mm_EP1.7x1.7mm";
const std::string FG_NEW_NAME = "QFN-20-1EP_4x4mm_P0.5mm_EP2.6x2.6mm";

const std::string FG_NO_PACKAGE = "{\"error\":\"No package data available. Provide a datasheet_url to extract data.\"}";
const std::string FG_EXTRACTION_FAILED = "{\"error\":\"Datasheet extraction failed. Check the URL is accessible.\"}";

// The entry for the default library "project". Other libraries differ from it only in the name and
// the folder in the uri, as the entry for "Mine" in the last test shows.
const std::string FG_ENTRY = "(lib (name \"project\")(type \"Orvil\")(uri \"${QOPRJMOD}/project.pretty\")(options "
                             "\"\")(descr \"Agent-generated footprints\"))";


/// The generator's steps, reachable for tests.
class FG_STEPS : public FOOTPRINT_GENERATOR
{
public:
    using FOOTPRINT_GENERATOR::BuildFootprintName;
    using FOOTPRINT_GENERATOR::EnsureFpLibTableEntry;
    using FOOTPRINT_GENERATOR::SynthesizeFootprint;
};


// These dimensions lead to FG_STOCK_NAME: 16 pins, 3 x 3 mm, pitch 0.5 and a pad of 1.7 x 1.7.
json fgStockPackage()
{
    return { { "package_type", "QFN-16" }, { "pin_count", 16 },       { "length_mm", 3 },
             { "width_mm", 3 },            { "pin_pitch_mm", 0.5 },   { "height_mm", 0.9 },
             { "has_thermal_pad", true },  { "thermal_pad_width_mm", 1.7 }, { "thermal_pad_length_mm", 1.7 } };
}


// No stock file fits these dimensions, so the footprint has to be drawn. Unlike the stock package,
// this one also gives the width and length of the terminals.
json fgNewPackage()
{
    return { { "package_type", "QFN-20" },     { "pin_count", 20 },
             { "length_mm", 4 },               { "width_mm", 4 },
             { "pin_pitch_mm", 0.5 },          { "has_thermal_pad", true },
             { "thermal_pad_width_mm", 2.6 },  { "thermal_pad_length_mm", 2.6 },
             { "terminal_width_mm", 0.25 },    { "terminal_length_mm", 0.4 } };
}


/// A components reply of one row holding aPackages.
WEB::RESPONSE fgRow( const json& aPackages, const std::string& aStatus = "completed" )
{
    // aPackages goes in unchecked, so tests can put an object, null or text where the tool expects
    // an array.
    json row = { { "id", "c1" },
                 { "part_number", "TPS1" },
                 { "manufacturer", "TI" },
                 { "datasheet_url", FG_DATASHEET },
                 { "extraction_status", aStatus },
                 { "component_packages", aPackages } };
    return WEB::Json( 200, json::array( { row } ).dump() );
}


/// The header names of aRequest among aNames, in the order sent.
std::vector<std::string> fgHeaderOrder( const WEB::REQUEST& aRequest, const std::set<std::string>& aNames )
{
    std::vector<std::string> order;

    for( const std::string& name : aRequest.headerNames )
    {
        // Compares the names as they were sent, including upper and lower case, and skips the
        // rest. A listed name that is missing from the result was therefore not sent.
        if( aNames.count( name ) )
            order.push_back( name );
    }

    return order;
}


/// The database on the loopback address, a signed-in session, a project folder and a stock
/// library holding one footprint.
class FootprintGenerator : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, so m_stock exists before its path
    // goes into the environment and m_context before its callback is read. m_reload keeps that
    // earlier callback for the destructor.
    FootprintGenerator() :
            m_stockEnv( wxS( "ORVIL9_FOOTPRINT_DIR" ), m_stock.Path() ),
            m_reload( m_context->GetReloadFootprintLibrary() )
    {
        m_auth.SignIn( FG_TOKEN );
        m_context->SetProjectPath( m_project.PathUtf8() + "/" );

        wxString library = m_stock.File( wxS( "Package_DFN_QFN.pretty" ) );
        wxFileName::Mkdir( library, 0755, wxPATH_MKDIR_FULL );
        // The file is empty, and a match is still expected, so its name has to be enough to find
        // it.
        WriteTextFile( library + wxS( "/" ) + wxString::FromUTF8( FG_STOCK_NAME ) + wxS( ".orvil_mod" ), "" );

        // Notes for each reload which thread it ran on and how many completions m_sink held at
        // that moment. That is how a test can tell afterwards which of the two came first.
        m_context->SetReloadFootprintLibrary(
                [this]( const std::string& aLibrary )
                { m_reloads.push_back( { aLibrary, wxIsMainThread(), m_sink.m_results.size() } ); } );
    }

    // The recording callback captures this fixture, so it is replaced before the members it writes
    // to are destroyed.
    ~FootprintGenerator() override { m_context->SetReloadFootprintLibrary( m_reload ); }

    // Trace messages are dropped unless their mask is switched on, and the check at the end of
    // Outcomes needs one of them.
    void SetUp() override { wxLog::AddTraceMask( "Agent" ); }
    void TearDown() override { wxLog::RemoveTraceMask( "Agent" ); }

    /// Components queries answer aQuery (aById for those by id), the extraction aExtraction.
    void answer( WEB::RESPONSE aQuery, WEB::RESPONSE aExtraction = WEB::Json( 500, "{}" ),
                 std::optional<WEB::RESPONSE> aById = std::nullopt )
    {
        // The replies are captured by value because the handlers run after this method has
        // returned. Without aById a query by id gets the same reply as the first one. The
        // extraction fails with status 500 unless a test supplies a reply.
        m_db.Handle( FG_COMPONENTS,
                     [aQuery, aById]( const WEB::REQUEST& aRequest )
                     {
                         bool byId = aRequest.path.find( "&id=eq." ) != std::string::npos;
                         return byId && aById ? *aById : aQuery;
                     } );
        m_db.Handle( FG_EXTRACT, [aExtraction]( const WEB::REQUEST& ) { return aExtraction; } );
    }

    // An empty library name stands for "project". The component id stays empty, so the first query
    // goes by the datasheet address.
    std::string generate( bool aForce = false, const std::string& aLibrary = "" )
    {
        return FOOTPRINT_GENERATOR::DoGenerate( "TPS1", "TI", FG_DATASHEET, "", aLibrary, m_project.PathUtf8(),
                                                aForce );
    }

    wxString footprintPath( const std::string& aName, const std::string& aLibrary = "project" ) const
    {
        return m_project.File( wxString::FromUTF8( aLibrary + ".pretty/" + aName + ".orvil_mod" ) );
    }

    wxString tablePath() const { return m_project.File( wxS( "fp-lib-table" ) ); }

    // The expected reply for the new package. It states 20 pads, the pin count, although the
    // package has a thermal pad too.
    static std::string created( const std::string& aPath, const std::string& aLibrary = "project" )
    {
        return "{\n  \"file_path\": \"" + aPath + "\",\n  \"lib_id\": \"" + aLibrary + ":" + FG_NEW_NAME
               + "\",\n  \"message\": \"Footprint '" + FG_NEW_NAME
               + "' generated with 20 pads\",\n  \"pin_count\": 20,\n  \"status\": \"created\"\n}";
    }

    // Takes the expected text from the same synthesis the tool uses. Comparing with it shows that
    // the footprint is written to disk unchanged, not that the drawing is right.
    static std::string newFootprintText()
    {
        PackageData pkg;
        pkg.Fill( fgNewPackage() );
        return FG_STEPS::SynthesizeFootprint( pkg, FG_NEW_NAME );
    }

    struct RELOAD
    {
        std::string library;
        bool        onGuiThread;
        // The number of results in m_sink when the reload ran; 0 means the reload came before the
        // completion.
        size_t      completionsBefore;
    };

    // The order of declaration matters: m_hosted takes the address of m_auth and the base address
    // of m_db, so both have to stand before it.
    WEB                   m_db;
    HOSTED_TEST_AUTH      m_auth;
    SCOPED_HOSTED_CONTEXT m_hosted{ &m_auth, m_db.BaseUrl(), FG_KEY };
    SCOPED_TOOL_CONTEXT   m_context;
    TEMP_DIR              m_project;
    TEMP_DIR              m_stock;
    SCOPED_ENV            m_stockEnv;
    AGENT_LOG_CAPTURE     m_log;
    COMPLETION_SINK       m_sink;
    std::vector<RELOAD>   m_reloads;
    TOOL_REGISTRY::RELOAD_LIBRARY m_reload;
    FOOTPRINT_GENERATOR   m_handler;
};
} // namespace


TEST_F( FootprintGenerator, QueryExtractionAndReadBackRequests )
{
    // Three steps: the first query finds a pending row without packages, the extraction reports
    // the component "c 7", and the query by that id returns the package. The space in the id shows
    // whether it gets encoded.
    answer( fgRow( json::array(), "pending" ),
            WEB::Json( 200, "{\"extraction_status\":\"completed\",\"component_id\":\"c 7\"}" ),
            fgRow( json::array( { fgNewPackage() } ) ) );

    std::string path = footprintPath( FG_NEW_NAME ).utf8_string();
    EXPECT_EQ( generate(), created( path ) );

    std::vector<WEB::REQUEST> requests = m_db.Requests();
    ASSERT_EQ( requests.size(), 3u );

    const std::string select = FG_COMPONENTS + "?select=" + COMPONENT_PROJECTION_FOOTPRINT;
    // The list is spelled out because the expected paths are built from the constant itself and
    // would follow any change to it.
    EXPECT_EQ( std::string( COMPONENT_PROJECTION_FOOTPRINT ),
               "id,part_number,manufacturer,description,datasheet_url,extraction_status,component_packages(id,"
               "package_type,pin_count,pin_pitch_mm,length_mm,width_mm,height_mm,has_thermal_pad,"
               "thermal_pad_length_mm,thermal_pad_width_mm,terminal_width_mm,terminal_length_mm,pad_width_mm,"
               "pad_length_mm)" );
    EXPECT_EQ( requests[0].method, "GET" );
    EXPECT_EQ( requests[0].path, select + "&datasheet_url=eq.https%3A%2F%2Fti.com%2Flit%2Fds%2Ftps1.pdf&limit=1" );
    // Content-Type is among the names looked for but not among those expected, which shows that
    // the GET request does not send it.
    EXPECT_EQ( fgHeaderOrder( requests[0], { "Authorization", "apikey", "Accept", "Content-Type" } ),
               ( std::vector<std::string>{ "Authorization", "apikey", "Accept" } ) );
    // The map of headers is keyed by lower-case names, whereas headerNames keeps them as sent.
    EXPECT_EQ( requests[0].headers.at( "authorization" ), "Bearer " + FG_TOKEN );
    EXPECT_EQ( requests[0].headers.at( "apikey" ), FG_KEY );
    EXPECT_EQ( requests[0].headers.at( "accept" ), "application/json" );

    EXPECT_EQ( requests[1].method, "POST" );
    EXPECT_EQ( requests[1].path, FG_EXTRACT );
    EXPECT_EQ( requests[1].body, "{\"datasheet_url\":\"" + FG_DATASHEET
                                         + "\",\"manufacturer\":\"TI\",\"mode\":\"sync\",\"part_number\":\"TPS1\"}" );
    EXPECT_EQ( fgHeaderOrder( requests[1], { "Authorization", "apikey", "Content-Type" } ),
               ( std::vector<std::string>{ "Authorization", "apikey", "Content-Type" } ) );
    EXPECT_EQ( requests[1].headers.at( "content-type" ), "application/json" );

    // Read back by the new id, the datasheet filter off.
    EXPECT_EQ( requests[2].path, select + "&id=eq.c%207&limit=1" );

    // Without a datasheet address: by component id, else by part number; no extraction.
    WEB other;
    // A second server starts with an empty list of requests, so the two calls below can be counted
    // from 0.
    m_hosted.Set( &m_auth, other.BaseUrl(), FG_KEY );
    other.Handle( FG_COMPONENTS, []( const WEB::REQUEST& ) { return WEB::Json( 200, "[]" ); } );
    // The id wins over the part number, which is also given. The empty result cannot lead to an
    // extraction because there is no datasheet address to extract from.
    EXPECT_EQ( FOOTPRINT_GENERATOR::DoGenerate( "TPS1", "TI", "", "c9", "", m_project.PathUtf8(), false ),
               FG_NO_PACKAGE );
    EXPECT_EQ( FOOTPRINT_GENERATOR::DoGenerate( "A B", "TI", "", "", "", m_project.PathUtf8(), false ),
               FG_NO_PACKAGE );
    requests = other.Requests();
    ASSERT_EQ( requests.size(), 2u );
    EXPECT_EQ( requests[0].path, select + "&id=eq.c9&limit=1" );
    EXPECT_EQ( requests[1].path, select + "&part_number=eq.A%20B&limit=1" );
}


// Runs the tool once for each reply the database can give, and checks the result, the number of
// requests and what was left in the project.
TEST_F( FootprintGenerator, Outcomes )
{
    const std::string completedC2 = "{\"extraction_status\":\"completed\",\"component_id\":\"c2\"}";
    json              textPad = fgNewPackage();
    textPad["has_thermal_pad"] = "yes";
    json pitchless = fgNewPackage();
    pitchless["pin_pitch_mm"] = 0;

    struct CASE
    {
        std::string                  name;
        WEB::RESPONSE                query;
        WEB::RESPONSE                extraction;
        std::optional<WEB::RESPONSE> byId;
        std::string                  expected; ///< "" for "created"
        // 1 stands for the query alone, 2 adds the extraction and 3 the query that reads its
        // result back.
        size_t                       requests;
    };

    // The HTTP status decides over the body: the 502 reply says "completed" and still counts as a
    // failure. Packages that are no array, or whose pad flag is text, count as missing and start
    // an extraction. A pitch of 0 does count as data, so that case ends in the synthesis after a
    // single request.
    const std::vector<CASE> cases = {
        { "stock footprint fits", fgRow( json::array( { fgStockPackage() } ) ), WEB::Json( 500, "" ), std::nullopt,
          "{\n  \"lib_id\": \"Package_DFN_QFN:" + FG_STOCK_NAME
                  + "\",\n  \"message\": \"Matched existing Orvil library footprint\",\n  \"status\": \"matched\"\n}",
          1 },
        { "new footprint", fgRow( json::array( { fgNewPackage() } ) ), WEB::Json( 500, "" ), std::nullopt, "", 1 },
        { "extraction not completed", fgRow( json::array(), "pending" ),
          WEB::Json( 200, "{\"extraction_status\":\"failed\",\"component_id\":\"c2\"}" ), std::nullopt,
          FG_EXTRACTION_FAILED, 2 },
        { "extraction HTTP error", WEB::Json( 200, "[]" ), WEB::Json( 502, completedC2 ), std::nullopt,
          FG_EXTRACTION_FAILED, 2 },
        { "still no package", fgRow( json::object() ), WEB::Json( 200, completedC2 ), fgRow( nullptr ), FG_NO_PACKAGE,
          3 },
        { "pad flag as text is no data", fgRow( json::array( { textPad } ) ), WEB::Json( 200, completedC2 ),
          fgRow( json::array( { textPad } ) ), FG_NO_PACKAGE, 3 },
        { "packages not an array", fgRow( "QFN" ), WEB::Json( 200, completedC2 ),
          fgRow( json::array( { fgNewPackage() } ) ), "", 3 },
        { "refused by the synthesis", fgRow( json::array( { pitchless } ) ), WEB::Json( 500, "" ), std::nullopt,
          "{\"error\":\"Unsupported package type for footprint generation: QFN-20\"}", 1 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each case has its own project and server, so files and request counts from one case
        // cannot affect the next.
        TEMP_DIR project;
        WEB      db;
        m_hosted.Set( &m_auth, db.BaseUrl(), FG_KEY );
        db.Handle( FG_COMPONENTS,
                   [&]( const WEB::REQUEST& aRequest )
                   {
                       // The "&" after the id makes the comparison exact, so a longer id beginning
                       // with "c2" would not match.
                       bool byId = aRequest.path.find( "&id=eq.c2&" ) != std::string::npos;
                       return byId && c.byId ? *c.byId : c.query;
                   } );
        db.Handle( FG_EXTRACT, [&]( const WEB::REQUEST& ) { return c.extraction; } );

        std::string result =
                FOOTPRINT_GENERATOR::DoGenerate( "TPS1", "TI", FG_DATASHEET, "", "", project.PathUtf8(), false );
        wxString footprint = project.File( wxString::FromUTF8( "project.pretty/" + FG_NEW_NAME + ".orvil_mod" ) );

        EXPECT_EQ( db.RequestCount(), c.requests );

        if( c.expected.empty() )
        {
            EXPECT_EQ( result, created( footprint.utf8_string() ) );
            EXPECT_EQ( ReadTextFile( footprint ), newFootprintText() );
            // The project had no table, so the tool creates one with the version line and the
            // single entry.
            EXPECT_EQ( ReadTextFile( project.File( wxS( "fp-lib-table" ) ) ),
                       "(fp_lib_table\n  (version 7)\n  " + FG_ENTRY + "\n)\n" );
        }
        else
        {
            EXPECT_EQ( result, c.expected );
            // Neither an error nor a stock match may leave files in the project: a matched
            // footprint is used from the stock library.
            EXPECT_FALSE( wxFileName::Exists( project.File( wxS( "fp-lib-table" ) ) ) );
            EXPECT_FALSE( wxFileName::Exists( footprint ) );
        }
    }

    EXPECT_FALSE( LogLinesStartingWith( m_log, "(Agent) FOOTPRINT_GENERATOR: Fetch exception: " ).empty() );
}


TEST_F( FootprintGenerator, ExistingFootprintsAndTables )
{
    answer( fgRow( json::array( { fgNewPackage() } ) ) );
    wxString    footprint = footprintPath( FG_NEW_NAME );
    std::string path = footprint.utf8_string();

    // Already there: untouched unless forced.
    wxFileName::Mkdir( m_project.File( wxS( "project.pretty" ) ), 0755 );
    WriteTextFile( footprint, "(footprint \"mine\")\n" );
    // The description is empty here, unlike in the entry the tool writes. The table staying as it
    // is shows that the library is recognised by its name, not by the whole entry.
    const std::string table = "(fp_lib_table\n  (version 7)\n  (lib (name \"project\")(type \"Orvil\")(uri "
                              "\"${QOPRJMOD}/project.pretty\")(options \"\")(descr \"\"))\n)\n";
    WriteTextFile( tablePath(), table );

    EXPECT_EQ( generate(), "{\n  \"file_path\": \"" + path + "\",\n  \"lib_id\": \"project:" + FG_NEW_NAME
                                   + "\",\n  \"message\": \"Footprint '" + FG_NEW_NAME
                                   + "' already exists in project.pretty. Use force=true to "
                                     "regenerate.\",\n  \"status\": \"already_exists\"\n}" );
    // The marker text differs from anything the synthesis writes, so it shows whether the file was
    // touched.
    EXPECT_EQ( ReadTextFile( footprint ), "(footprint \"mine\")\n" );

    EXPECT_EQ( generate( true ), created( path ) );
    EXPECT_EQ( ReadTextFile( footprint ), newFootprintText() );
    // Forcing rewrites the footprint only. The library is already listed, so no second entry is
    // added.
    EXPECT_EQ( ReadTextFile( tablePath() ), table );

    // The name in quotes elsewhere is no entry: the library is still added, before the last ")".
    struct TABLE_CASE
    {
        std::string name;
        std::string before;
        std::string after;
    };

    // Here the name stands inside a description, with escaped quotes, even in the form of a
    // complete name element. It is text within a string and must not count as an entry.
    const std::string other = "(fp_lib_table\n  (version 7)\n  (lib (name \"Other\")(type \"Orvil\")(uri "
                              "\"${QOPRJMOD}/Other.pretty\")(options \"\")(descr \"copy of \\\"project\\\" "
                              "(name \\\"project\\\")\"))\n";

    // In the second case the name element stands outside any lib element, so the library still
    // counts as not listed. An unquoted name inside a lib element does count. Text without a
    // closing parenthesis offers no place for an entry and stays unchanged.
    const std::vector<TABLE_CASE> tables = {
        { "named in another description", other + ")\n", other + "  " + FG_ENTRY + "\n)\n" },
        { "named as a nickname's value elsewhere", "(fp_lib_table (lib (name \"x\")(descr project)) (name \"project\"))",
          "(fp_lib_table (lib (name \"x\")(descr project)) (name \"project\")  " + FG_ENTRY + "\n)\n" },
        { "listed unquoted", "(fp_lib_table\n  (lib (name project)(type Orvil))\n)\n",
          "(fp_lib_table\n  (lib (name project)(type Orvil))\n)\n" },
        { "listed", table, table },
        { "no closing parenthesis", "garbage", "garbage" },
    };

    for( const TABLE_CASE& c : tables )
    {
        WriteTextFile( tablePath(), c.before );
        // The lines are counted for each table, so those from the one before have to go first.
        m_log.Clear();
        EXPECT_TRUE( FG_STEPS::EnsureFpLibTableEntry( m_project.PathUtf8(), "project" ) ) << c.name;
        EXPECT_EQ( ReadTextFile( tablePath() ), c.after ) << c.name;
        EXPECT_EQ( LogLinesStartingWith( m_log, "FOOTPRINT_GENERATOR: Ensured" ).size(),
                   c.before == c.after && c.name != "no closing parenthesis" ? 0u : 1u )
                << c.name;
    }
}


TEST_F( FootprintGenerator, FailedWritesAreReported )
{
    answer( fgRow( json::array( { fgNewPackage() } ) ) );

    // A file where the library folder should be.
    WriteTextFile( m_project.File( wxS( "project.pretty" ) ), "" );
    // The footprint is written before the table, so when its folder cannot be created the table is
    // not created either.
    EXPECT_EQ( generate(), "{\"error\":\"Failed to create footprint file: " + footprintPath( FG_NEW_NAME ).utf8_string()
                                   + "\"}" );
    EXPECT_FALSE( wxFileName::Exists( tablePath() ) );

    // A folder where the footprint file should be: the write itself fails.
    wxFileName::Mkdir( footprintPath( FG_NEW_NAME, "lib2" ), 0755, wxPATH_MKDIR_FULL );
    // The folder has the footprint's exact name, yet the reply is an error and not
    // "already_exists": a folder does not count as an existing footprint.
    EXPECT_EQ( generate( false, "lib2" ),
               "{\"error\":\"Failed to create footprint file: " + footprintPath( FG_NEW_NAME, "lib2" ).utf8_string()
                       + "\"}" );

    // A table that cannot be written: an error, and no reload.
    wxFileName::Mkdir( tablePath(), 0755 );
    // Goes through Execute because the handler is what asks for the reload. The footprint itself
    // has been written by then, so the error names its path as well as that of the table.
    std::string result = m_handler.Execute( "generate_footprint", { { "datasheet_url", FG_DATASHEET },
                                                                    { "library_name", "lib3" } } );
    EXPECT_EQ( result, "{\"error\":\"Footprint written to " + footprintPath( FG_NEW_NAME, "lib3" ).utf8_string()
                               + " but the footprint library table could not be updated: " + m_project.PathUtf8()
                               + "/fp-lib-table\"}" );
    EXPECT_TRUE( m_reloads.empty() );
}


// Adding an entry means reading the table, inserting a line and writing it back. If two threads
// could do this at the same time, the later write would drop the other's entry. All 40 entries, 5
// from each of 8 threads, have to be there at the end.
TEST_F( FootprintGenerator, ConcurrentGenerationsKeepEveryTableEntry )
{
    WriteTextFile( tablePath(), "(fp_lib_table\n  (version 7)\n)\n" );

    std::vector<std::thread> threads;

    for( int i = 0; i < 8; ++i )
    {
        // i is captured by value because the loop changes it while the threads are already
        // running.
        threads.emplace_back(
                [this, i]()
                {
                    for( int round = 0; round < 5; ++round )
                    {
                        FG_STEPS::EnsureFpLibTableEntry( m_project.PathUtf8(),
                                                         "lib" + std::to_string( i ) + "_" + std::to_string( round ) );
                    }
                } );
    }

    for( std::thread& thread : threads )
        thread.join();

    std::string text = ReadTextFile( tablePath() );

    for( int i = 0; i < 8; ++i )
    {
        for( int round = 0; round < 5; ++round )
        {
            std::string name = "(name \"lib" + std::to_string( i ) + "_" + std::to_string( round ) + "\")";
            EXPECT_NE( text.find( name ), std::string::npos ) << name;
        }
    }

    // The table must still end with its closing parenthesis on a line of its own, since the next
    // entry goes in front of it.
    EXPECT_EQ( text.substr( text.size() - 3 ), "\n)\n" );
}


// Bad input must give the same text from Execute and ExecuteAsync, and must be refused before the
// database is asked.
TEST_F( FootprintGenerator, InputChecksCompleteAtOnce )
{
    EXPECT_EQ( m_handler.GetToolNames(), std::vector<std::string>{ "generate_footprint" } );
    EXPECT_TRUE( m_handler.IsAsync( "generate_footprint" ) );
    EXPECT_EQ( m_handler.GetDescription( "generate_footprint", { { "part_number", "LM1" } } ),
               "Generating Orvil footprint for LM1" );
    // Without a part number the text simply ends after "for", including the space.
    EXPECT_EQ( m_handler.GetDescription( "generate_footprint", json::object() ), "Generating Orvil footprint for " );

    // This text has a space after the colon and badName has none. The replies are compared
    // character by character, so the difference matters.
    const std::string required = "{\"error\": \"datasheet_url is required\"}";
    const std::string badName = "{\"error\":\"Invalid library_name: it must not contain \\\"/\\\", \\\"\\\\\\\", "
                                "\\\"..\\\", quotes, parentheses or control characters\"}";

    struct CASE
    {
        json        input;
        std::string expected;
        bool        noProject = false;
    };

    // The second case breaks two rules and gets the error about the address, which shows the order
    // of the checks. A component id alone is not enough for the handler, although DoGenerate
    // accepts one without an address.
    const std::vector<CASE> cases = {
        { { { "component_id", "c1" } }, required },
        { { { "datasheet_url", "" }, { "library_name", "a/b" } }, required },
        { { { "datasheet_url", FG_DATASHEET } }, "{\"error\": \"No project open. Open or create a project first.\"}",
          true },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "../up" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a/b" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a\\b" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a\"b" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a'b" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a(b" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a)b" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a\nb" } }, badName },
        { { { "datasheet_url", FG_DATASHEET }, { "library_name", "a\x7f" } }, badName },
        { { { "datasheet_url", 5 } }, "{\"error\":\"Invalid input: \\\"datasheet_url\\\" must be text\"}" },
        { { { "datasheet_url", FG_DATASHEET }, { "force", "yes" } },
          "{\"error\":\"Invalid input: \\\"force\\\" must be true or false\"}" },
        { json::array(), "{\"error\":\"Invalid input: the input must be an object\"}" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.input.dump() );
        // An empty project path is how the context says that no project is open.
        m_context->SetProjectPath( c.noProject ? std::string() : m_project.PathUtf8() );

        EXPECT_EQ( m_handler.Execute( "generate_footprint", c.input ), c.expected );

        COMPLETION_SINK sink;
        // The completion has to carry the name and id it was called with, even a name that
        // GetToolNames does not list.
        m_handler.ExecuteAsync( "footprint_alias", c.input, "tu-in", &sink );
        sink.ProcessPendingEvents(); // queued before ExecuteAsync returned
        ASSERT_EQ( sink.m_results.size(), 1u );
        EXPECT_EQ( sink.m_results[0].toolUseId, "tu-in" );
        EXPECT_EQ( sink.m_results[0].toolName, "footprint_alias" );
        EXPECT_EQ( sink.m_results[0].result, c.expected );
        EXPECT_FALSE( sink.m_results[0].success );
    }

    EXPECT_EQ( m_db.RequestCount(), 0u );

    // Names that are fine go on to the query.
    for( const char* name : { "My_Lib-2.0 v1", "\xC3\xBCn", ".hidden", "${VAR}" } )
    {
        // A dot at the start is accepted, since only ".." is refused, and so are spaces, letters
        // outside ASCII and "${VAR}". With the other arguments empty the call ends without a
        // package, but only after its query has been sent.
        EXPECT_EQ( FOOTPRINT_GENERATOR::DoGenerate( "", "", "", "", name, m_project.PathUtf8(), false ), FG_NO_PACKAGE )
                << name;
    }

    // One request for each of the four names: without a datasheet address no extraction follows.
    EXPECT_EQ( m_db.RequestCount(), 4u );
}


// The library has to be reloaded by the time the result arrives, because the lib_id in it refers
// to the new footprint.
TEST_F( FootprintGenerator, ReloadComesBeforeTheCompletion )
{
    answer( fgRow( json::array( { fgNewPackage() } ) ) );

    // Synchronously: the reload on the calling thread, for a new footprint only.
    std::string result = m_handler.Execute( "generate_footprint", { { "datasheet_url", FG_DATASHEET } } );
    EXPECT_EQ( result, created( footprintPath( FG_NEW_NAME ).utf8_string() ) );
    ASSERT_EQ( m_reloads.size(), 1u );
    EXPECT_EQ( m_reloads[0].library, "project" );

    m_handler.Execute( "generate_footprint", { { "datasheet_url", FG_DATASHEET } } );
    EXPECT_EQ( m_reloads.size(), 1u ); // already there

    m_reloads.clear();
    // A library name not used before, so this call creates a footprint again instead of finding
    // the one from above.
    m_handler.ExecuteAsync( "generate_footprint", { { "datasheet_url", FG_DATASHEET }, { "library_name", "Mine" } },
                            "tu-1", &m_sink );
    ASSERT_TRUE( m_sink.WaitForOne() );
    ASSERT_EQ( m_sink.m_results.size(), 1u );
    EXPECT_EQ( m_sink.m_results[0].result, created( footprintPath( FG_NEW_NAME, "Mine" ).utf8_string(), "Mine" ) );
    EXPECT_TRUE( m_sink.m_results[0].success );
    EXPECT_EQ( m_sink.m_results[0].toolName, "generate_footprint" );
    ASSERT_EQ( m_reloads.size(), 1u );
    EXPECT_EQ( m_reloads[0].library, "Mine" );
    // The asynchronous call must bring the reload back to the main thread, whichever thread did
    // the generating.
    EXPECT_TRUE( m_reloads[0].onGuiThread );
    EXPECT_EQ( m_reloads[0].completionsBefore, 0u );
    // The new entry goes in after the existing one, just before the closing parenthesis, and
    // leaves the first entry as it was.
    EXPECT_EQ( ReadTextFile( tablePath() ),
               "(fp_lib_table\n  (version 7)\n  " + FG_ENTRY
                       + "\n  (lib (name \"Mine\")(type \"Orvil\")(uri \"${QOPRJMOD}/Mine.pretty\")(options \"\")(descr "
                         "\"Agent-generated footprints\"))\n)\n" );

    // A match and an existing footprint succeed without a reload; a failure does not succeed.
    struct CASE
    {
        WEB::RESPONSE query;
        bool          success;
    };

    // The second case finds the footprint written to "project" at the start of this test, so it
    // reports "already_exists", which counts as success. In the third the empty result leads to
    // the extraction, which answers with status 500 by default.
    for( const CASE& c : { CASE{ fgRow( json::array( { fgStockPackage() } ) ), true },
                           CASE{ fgRow( json::array( { fgNewPackage() } ) ), true },
                           CASE{ WEB::Json( 200, "[]" ), false } } )
    {
        answer( c.query );
        m_reloads.clear();
        // Results from the round before are removed so that the count of 1 below belongs to this
        // call alone.
        m_sink.m_results.clear();
        m_handler.ExecuteAsync( "generate_footprint", { { "datasheet_url", FG_DATASHEET } }, "tu-2", &m_sink );
        ASSERT_TRUE( m_sink.WaitForOne() );
        ASSERT_EQ( m_sink.m_results.size(), 1u );
        EXPECT_EQ( m_sink.m_results[0].success, c.success ) << m_sink.m_results[0].result;
        EXPECT_TRUE( m_reloads.empty() );
    }
}
