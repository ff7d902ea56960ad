// The autorouting tool against a fake board editor and the router stand-in, with real children.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <frame_type.h>
#include <process/orvil_cli_util.h>
#include <test_env.h>
#include <tools/handlers/pcb_autoroute_handler.h>
#include <usage_sync.h>

#include "../agent_log.h"
#include "board_tool_fixture.h"
#include "scoped_tool_context.h"

using nlohmann::json;

namespace
{
/// The board editor: writes the design file it is asked for and answers as scripted.
struct FAKE_BOARD_EDITOR
{
    // Both callbacks keep a pointer to this object, so it must outlive a run that uses the
    // context. Building another one on the same context replaces the callbacks and marks the
    // editor as open again, so a test changes those settings after construction.
    explicit FAKE_BOARD_EDITOR( SCOPED_TOOL_CONTEXT& aContext )
    {
        aContext->m_pcbEditorOpen = true;
        aContext->SetSendRequest(
                [this]( int aFrame, const std::string& aPayload )
                {
                    // Requests and notifications go into one list, which lets a test check their
                    // order relative to each other.
                    m_calls.push_back( "request " + std::to_string( aFrame ) + " " + aPayload );
                    json request = json::parse( aPayload );

                    // A request of another type is taken for the import and must carry an
                    // input_path.
                    if( request["type"] == "export_specctra_dsn" )
                    {
                        // The design is written before the reply goes out, because the caller may
                        // start the router as soon as it reads success.
                        if( m_writeDesign )
                            WriteTextFile( wxString::FromUTF8( request["output_path"].get<std::string>() ), "(pcb x)" );

                        return m_exportReply;
                    }

                    // The session is read during the request, since the run's folder is gone by
                    // the time a test could look.
                    m_session = ReadTextFile( wxString::FromUTF8( request["input_path"].get<std::string>() ) );
                    return m_importReply;
                } );
        aContext->SetSendNotification( [this]( int aFrame, const std::string& aPayload )
                                       { m_calls.push_back( "notify " + std::to_string( aFrame ) + " " + aPayload ); } );
    }

    std::vector<std::string> m_calls;
    bool                     m_writeDesign = true;
    std::string              m_exportReply = "{\"success\":true}";
    // The counts 12 and 3 come back as tracks_added and vias_added in the tool's result, which
    // shows that they were taken from this reply.
    std::string              m_importReply = "{\"success\":true,\"tracks_added\":12,\"vias_added\":3}";
    // Contents of the session file at the time of the import; empty if no import was requested.
    std::string              m_session;
};


/// An installation with the router archive, and the runtime lookup pointed at the stand-in.
class AutorouteHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxFileName::Mkdir( m_install.File( wxS( "bin" ) ), 0777, wxPATH_MKDIR_FULL );
        setJar( true );
        OrvilCliUtil::SetExecutablePathOverride( m_install.File( wxS( "bin/orvil" ) ) );
        OrvilCliUtil::SetJavaRuntimeOverride( StandInDir().utf8_string() + "/router-runtime" );
    }

    // The overrides are static and would otherwise outlast the fixture, sending later tests to a
    // folder that belonged to this one.
    void TearDown() override
    {
        OrvilCliUtil::SetExecutablePathOverride( wxEmptyString );
        OrvilCliUtil::SetJavaRuntimeOverride( std::string() );
    }

    // Works in both directions, so a table can remove the archive for one case and bring it back
    // for the next.
    void setJar( bool aPresent )
    {
        wxString jar = m_install.File( wxS( "SharedSupport/freerouting/freerouting.jar" ) );

        if( aPresent )
        {
            wxFileName::Mkdir( m_install.File( wxS( "SharedSupport/freerouting" ) ), 0777, wxPATH_MKDIR_FULL );
            WriteTextFile( jar, "jar" );
        }
        else
        {
            std::remove( jar.utf8_str() );
        }
    }

    // Built as plain text, because it is compared character by character with the router's
    // argument and the logged command.
    std::string jarPath() const { return m_install.PathUtf8() + "/SharedSupport/freerouting/freerouting.jar"; }

    // Gives one entry for each line of the record. A test that counts runs has to delete the file
    // first.
    std::vector<json> recordedRuns() const
    {
        std::vector<json> runs;

        for( const std::string& line : TextLines( ReadTextFile( m_install.File( wxS( "record.jsonl" ) ) ) ) )
            runs.push_back( json::parse( line ) );

        return runs;
    }

    TEMP_DIR            m_install;
    SCOPED_TOOL_CONTEXT m_context;
    // Members are initialised in the order of declaration, and this one needs the path of
    // m_install, so it has to come after it. The handler stands last and is therefore destroyed
    // first, while the context and the environment it ran with still exist.
    SCOPED_ENV          m_record{ wxS( "ROUTER_STAND_IN_RECORD" ), m_install.File( wxS( "record.jsonl" ) ) };
    PCB_AUTOROUTE_HANDLER m_handler;
};
} // namespace


TEST_F( AutorouteHandler, TheInputReachesTheRouter )
{
    struct CASE
    {
        json        input;
        // Text, because it is compared with a command line argument.
        std::string passes;
        int         timeout;
    };

    // A value out of range is replaced by the default and not moved to the nearest limit: 1000
    // passes become 50, not 999. Accepted are 1 to 999 passes and 30 to 1800 seconds, with both
    // ends tested. Fractions are cut off, so 2.9 becomes 2, and true counts as 1.
    const std::vector<CASE> cases = {
        { json::object(), "50", 300 },
        { { { "max_passes", 0 } }, "50", 300 },
        { { { "max_passes", 1000 } }, "50", 300 },
        { { { "max_passes", -5 } }, "50", 300 },
        { { { "max_passes", 1 } }, "1", 300 },
        { { { "max_passes", 999 } }, "999", 300 },
        { { { "max_passes", 2.9 } }, "2", 300 },
        { { { "max_passes", true } }, "1", 300 },
        { { { "timeout", 29 } }, "50", 300 },
        { { { "timeout", 1801 } }, "50", 300 },
        { { { "timeout", 30 } }, "50", 30 },
        { { { "timeout", 1800 }, { "max_passes", 7 } }, "7", 1800 },
    };

    TEMP_FOLDERS_LOCK     folders;
    // Comparing with the folders present beforehand tolerates leftovers from elsewhere; what
    // matters is that these runs add none.
    std::set<std::string> before = TempFoldersNamed( "nuv_autoroute_" );

    for( const CASE& c : cases )
    {
        FAKE_BOARD_EDITOR editor( m_context );
        AGENT_LOG_CAPTURE log;
        // Leaves the record with this case's run alone, which the check for exactly one entry
        // relies on.
        std::remove( m_install.File( wxS( "record.jsonl" ) ).utf8_str() );

        EXPECT_EQ( json::parse( m_handler.Execute( "pcb_autoroute", c.input ) )["success"], true ) << c.input;

        std::vector<json> runs = recordedRuns();
        ASSERT_EQ( runs.size(), 1u ) << c.input;
        std::vector<std::string> args = runs[0].get<std::vector<std::string>>();
        // Stops the test before args[4] is read from a list that may be too short.
        ASSERT_EQ( args.size(), 9u );
        // The folder's name is not known in advance, so it is recovered from the argument after
        // "-de": "<dir>/board.dsn" cut at the last slash.
        std::string dir = args[4].substr( 0, args[4].rfind( '/' ) );

        // Searching backwards from position 0 can match at the very start only, which makes this a
        // prefix test.
        EXPECT_EQ( dir.rfind( "/tmp/nuv_autoroute_", 0 ), 0u ) << dir;
        EXPECT_EQ( args, ( std::vector<std::string>{ "-jar", jarPath(), "--gui.enabled=false", "-de", dir + "/board.dsn",
                                                     "-do", dir + "/board.ses", "-mp", c.passes } ) );
        EXPECT_EQ( LogLinesStartingWith( log, "AUTOROUTE: Running" ),
                   std::vector<std::string>{ "AUTOROUTE: Running Freerouting (max_passes=" + c.passes
                                             + ", timeout=" + std::to_string( c.timeout ) + "s)" } );
        // The logged command puts quotes around the paths, while the recorded arguments above
        // arrive without them.
        EXPECT_EQ( LogLinesStartingWith( log, "AUTOROUTE: Executing" ),
                   std::vector<std::string>{ "AUTOROUTE: Executing: \"" + OrvilCliUtil::GetJavaRuntime() + "\" -jar \""
                                             + jarPath() + "\" --gui.enabled=false -de \"" + dir + "/board.dsn\" -do \""
                                             + dir + "/board.ses\" -mp " + c.passes } );
    }

    EXPECT_EQ( TempFoldersNamed( "nuv_autoroute_" ), before );

    // The description shows the number as given: it says 5000, although a run would replace a
    // value beyond 999 by 50.
    json input = { { "max_passes", 5000 } };
    EXPECT_EQ( m_handler.GetDescription( "pcb_autoroute", input ), "Running Freerouting autorouter (max 5000 passes)" );
    EXPECT_EQ( m_handler.GetDescription( "pcb_autoroute", json::object() ),
               "Running Freerouting autorouter (max 50 passes)" );
    EXPECT_EQ( m_handler.Execute( "pcb_route", json::object() ), "Error: Unknown tool: pcb_route" );
}


// Sends the same scripted exchange through Execute and ExecuteAsync, then compares the results,
// the editor's calls and the usage events of the two paths.
TEST_F( AutorouteHandler, ARunAsksTheEditorInOrderAndReportsTheCounts )
{
    // From "45 of 50" the synchronous result derives routed 45, total 50 and failed 50 - 45 = 5.
    SCOPED_ENV                             out( wxS( "ROUTER_STAND_IN_STDOUT" ), wxS( "Pass 3\n45 of 50 connections routed\n" ) );
    std::vector<USAGE_SYNC::EVENT_RECORD> events;
    USAGE_SYNC::Instance().SetEventSink( [&]( const USAGE_SYNC::EVENT_RECORD& aEvent ) { events.push_back( aEvent ); } );

    for( bool async : { false, true } )
    {
        FAKE_BOARD_EDITOR editor( m_context );
        // The list is shared by both passes, so it is emptied to count the events of one path at a
        // time.
        events.clear();
        std::string result;

        if( async )
        {
            // The handler gets a bare pointer to the sink, so the sink has to live until the
            // completion has arrived; the wait below ensures that before the results are read.
            COMPLETION_SINK sink;
            m_handler.ExecuteAsync( "pcb_autoroute", json::object(), "tu1", &sink );
            ASSERT_TRUE( sink.WaitForOne() );
            ASSERT_EQ( sink.m_results.size(), 1u );
            EXPECT_EQ( sink.m_results[0].toolUseId, "tu1" );
            EXPECT_EQ( sink.m_results[0].toolName, "pcb_autoroute" );
            EXPECT_TRUE( sink.m_results[0].success );
            result = sink.m_results[0].result;
        }
        else
        {
            result = m_handler.Execute( "pcb_autoroute", json::object() );
        }

        // The counts come from the router's output on the synchronous path only.
        EXPECT_EQ( result, async ? "{\"message\":\"Autorouting completed successfully\",\"success\":true,"
                                   "\"tracks_added\":12,\"vias_added\":3}"
                                 : "{\"failed\":5,\"message\":\"Autorouting completed successfully\",\"routed\":45,"
                                   "\"success\":true,\"total\":50,\"tracks_added\":12,\"vias_added\":3}" );

        // Must stop the test on a mismatch, because the next line indexes the list.
        ASSERT_EQ( editor.m_calls.size(), 4u );
        // "request 8 " is ten characters long, so what remains is the JSON payload, and the run's
        // folder can be taken from its output path.
        std::string dir = json::parse( editor.m_calls[1].substr( 10 ) )["output_path"];
        dir = dir.substr( 0, dir.rfind( '/' ) );
        // The snapshot has to precede the export, and detect_changes has to follow the import, so
        // that the router's tracks fall between the two. The keys appear in alphabetical order
        // because the JSON library sorts them.
        EXPECT_EQ( editor.m_calls,
                   ( std::vector<std::string>{
                           "notify 8 {\"type\":\"take_snapshot\"}",
                           "request 8 {\"output_path\":\"" + dir + "/board.dsn\",\"type\":\"export_specctra_dsn\"}",
                           "request 8 {\"input_path\":\"" + dir + "/board.ses\",\"type\":\"import_specctra_session\"}",
                           "notify 8 {\"type\":\"detect_changes\"}" } ) );
        // The session names this run's design file, which shows that the editor was handed the
        // output made from its own export.
        EXPECT_EQ( editor.m_session, "(session \"" + dir + "/board.dsn\" 7)\n" );
        // The working folder is removed on success too, on both paths.
        EXPECT_FALSE( wxDirExists( wxString::FromUTF8( dir ) ) );
        // A usage event is reported on the synchronous path alone.
        EXPECT_EQ( events.size(), async ? 0u : 1u );

        // The expectation above does not stop the test, so the list is checked again before it is
        // indexed.
        if( !async && !events.empty() )
        {
            EXPECT_EQ( events[0].event, "autoroute.run" );
            EXPECT_EQ( events[0].application, "agent" );
        }
    }

    // The sink refers to the local list of events and has to be removed before that list goes out
    // of scope.
    USAGE_SYNC::Instance().SetEventSink( nullptr );

    // Without a notification function the requests still go, and the run still ends.
    FAKE_BOARD_EDITOR editor( m_context );
    // Has to follow the construction of the editor, which installs a notification function.
    m_context->SetSendNotification( nullptr );
    EXPECT_EQ( json::parse( m_handler.Execute( "pcb_autoroute", json::object() ) )["success"], true );

    COMPLETION_SINK sink;
    m_handler.ExecuteAsync( "pcb_autoroute", json::object(), "tu2", &sink );
    ASSERT_TRUE( sink.WaitForOne() );
    EXPECT_EQ( sink.m_results.size(), 1u );
    EXPECT_TRUE( sink.m_results[0].success );
    // Two runs with an export and an import each make four calls; the snapshot and change
    // notifications are absent.
    EXPECT_EQ( editor.m_calls.size(), 4u );
}


// Both numbers must stand as words of their own around "of", followed by "connections routed". A
// line break may separate the words, but a bracket attached to the number, as in "(45", spoils it.
// A total too large for an int is reported as not found instead of being cut down to a wrong
// count.
TEST( AutorouteCounts, ReadsTheRoutedPhrase )
{
    struct CASE
    {
        std::string output;
        bool        found;
        int         routed;
        int         total;
    };

    const std::vector<CASE> cases = {
        { "45 of 50 connections routed", true, 45, 50 },
        { "Done: 45 of 50 connections routed\n", true, 45, 50 },
        { "Result 50 of 50\nconnections routed", true, 50, 50 },
        { "Pass 3\n45 of 50 connections routed", true, 45, 50 },
        { "(45 of 50 connections routed)", false, 0, 0 },
        { "45 of 50", false, 0, 0 },
        { "x of y connections routed", false, 0, 0 },
        { " of 50 connections routed", false, 0, 0 },
        { "connections routed", false, 0, 0 },
        { "", false, 0, 0 },
        { "1 of 99999999999 connections routed", false, 0, 0 },
    };

    for( const CASE& c : cases )
    {
        int  routed = -1;
        int  total = -1;
        bool found = PCB_AUTOROUTE_HANDLER::ParseRoutedCounts( c.output, routed, total );
        EXPECT_EQ( found, c.found ) << c.output;

        // The numbers are compared for a match only; what they hold after a failed search is left
        // open here.
        if( c.found )
        {
            EXPECT_EQ( routed, c.routed ) << c.output;
            EXPECT_EQ( total, c.total ) << c.output;
        }
    }
}


// Runs each case through both paths, from refusals before the editor is contacted to an import
// that succeeds. Besides the result, it checks how far the exchange with the editor got and that
// no working folder stays behind.
TEST_F( AutorouteHandler, FailuresOfBothPaths )
{
    // The synchronous text adds installation advice that the asynchronous one lacks, so this case
    // sets asyncResult separately.
    const std::string noJarSync = "Error: Freerouting JAR not found in application bundle. Please ensure "
                                  "freerouting.jar is installed in SharedSupport/freerouting/";

    struct CASE
    {
        const char* what;
        json        input;
        // False takes the request function away from the context, as if there were no connection
        // to the editor.
        bool        send = true;
        bool        editorOpen = true;
        bool        jar = true;
        std::string exportReply = "{\"success\":true}";
        std::string importReply = "{\"success\":true}";
        wxString    exitCode = wxS( "0" );
        // A std::string, because one case needs a byte that is not valid UTF-8.
        std::string stderrText;
        bool        session = true;
        std::string syncResult;
        std::string asyncResult; ///< "" for the same text
        // Counts notifications as well as requests: 0 means refused beforehand, 2 is the snapshot
        // and the export, 3 adds the import, and 4 adds detect_changes, which follows a successful
        // import.
        size_t      editorCalls;
    };

    const std::string noSend = "Error: IPC send function not available. Cannot communicate with PCB editor.";
    // A number of the wrong type is an error, unlike one out of range, which falls back to the
    // default. Success has to be the JSON value true; "yes" and 1 count as failure. A reply that
    // is no JSON object is quoted in the error, and a missing reason becomes "Unknown error". The
    // invalid byte in the router's output comes back as the replacement character, so the result
    // can still be written as JSON. The last case succeeds and leaves out the counts nobody
    // supplied.
    const std::vector<CASE> cases = {
        { "no send function", json::object(), false, false, true, "", "", wxS( "0" ), "", true, noSend, "", 0 },
        { "editor closed", json::object(), true, false, true, "", "", wxS( "0" ), "", true,
          "Error: PCB editor must be open to run autorouter.", "", 0 },
        { "no archive", json::object(), true, true, false, "", "", wxS( "0" ), "", true, noJarSync,
          "Error: Freerouting JAR not found in application bundle.", 0 },
        { "input not an object", json::array(), true, true, true, "", "", wxS( "0" ), "", true,
          "Error: The tool input must be a JSON object", "", 0 },
        { "passes of the wrong type", { { "max_passes", "many" } }, true, true, true, "", "", wxS( "0" ), "",
          true, "Error: 'max_passes' must be a number", "", 0 },
        { "time limit of the wrong type", { { "timeout", nullptr } }, true, true, true, "", "", wxS( "0" ), "",
          true, "Error: 'timeout' must be a number", "", 0 },
        { "empty export reply", json::object(), true, true, true, "", "", wxS( "0" ), "", true,
          "Error: DSN export failed - empty response from PCB editor", "", 2 },
        { "export reply not JSON", json::object(), true, true, true, "Timeout", "", wxS( "0" ), "", true,
          "Error: DSN export failed: Timeout", "", 2 },
        { "export failed without a reason", json::object(), true, true, true, "{\"success\":false}", "", wxS( "0" ),
          "", true, "Error: DSN export failed: Unknown error", "", 2 },
        { "export failed", json::object(), true, true, true, "{\"success\":false,\"error\":\"no board\"}", "",
          wxS( "0" ), "", true, "Error: DSN export failed: no board", "", 2 },
        { "export reply not an object", json::object(), true, true, true, "[true]", "", wxS( "0" ), "", true,
          "Error: DSN export failed: [true]", "", 2 },
        { "export reply of the wrong types", json::object(), true, true, true, "{\"success\":\"yes\",\"error\":5}",
          "", wxS( "0" ), "", true, "Error: DSN export failed: 5", "", 2 },
        { "router exits 1", json::object(), true, true, true, "{\"success\":true}", "", wxS( "1" ), "", true,
          "{\"error\":\"Freerouting exited with code 1\",\"success\":false}", "", 2 },
        { "router output not UTF-8", json::object(), true, true, true, "{\"success\":true}", "", wxS( "4" ),
          "bad \xff", true,
          "{\"error\":\"Freerouting exited with code 4\",\"stderr\":\"bad \xef\xbf\xbd\",\"success\":false}", "", 2 },
        { "no session file", json::object(), true, true, true, "{\"success\":true}", "", wxS( "0" ), "", false,
          "Error: Freerouting did not produce output SES file", "", 2 },
        { "empty import reply", json::object(), true, true, true, "{\"success\":true}", "", wxS( "0" ), "",
          true, "Error: SES import failed - empty response from PCB editor", "", 3 },
        { "import reply not JSON", json::object(), true, true, true, "{\"success\":true}", "locked", wxS( "0" ),
          "", true, "Error: SES import failed: locked", "", 3 },
        { "import failed", json::object(), true, true, true, "{\"success\":true}",
          "{\"success\":false,\"error\":\"read only\"}", wxS( "0" ), "", true,
          "Error: SES import failed: read only", "", 3 },
        { "import reply of the wrong type", json::object(), true, true, true, "{\"success\":true}", "{\"success\":1}",
          wxS( "0" ), "", true, "Error: SES import failed: Unknown error", "", 3 },
        { "import without counts", json::object(), true, true, true, "{\"success\":true}", "{\"success\":true}",
          wxS( "0" ), "", true,
          "{\"message\":\"Autorouting completed successfully\",\"success\":true}", "", 4 },
    };

    TEMP_FOLDERS_LOCK     folders;
    std::set<std::string> before = TempFoldersNamed( "nuv_autoroute_" );

    for( const CASE& c : cases )
    {
        SCOPED_ENV exitCode( wxS( "ROUTER_STAND_IN_EXIT" ), c.exitCode );
        setenv( "ROUTER_STAND_IN_STDERR", c.stderrText.c_str(), 1 ); // raw bytes, not UTF-8
        SCOPED_ENV session( wxS( "ROUTER_STAND_IN_SESSION" ), c.session ? wxS( "" ) : wxS( "none" ) );
        setJar( c.jar );

        for( bool async : { false, true } )
        {
            FAKE_BOARD_EDITOR editor( m_context );
            // The replies and the open flag are set after construction, which would otherwise
            // reset them to a working editor.
            editor.m_exportReply = c.exportReply;
            editor.m_importReply = c.importReply;
            m_context->m_pcbEditorOpen = c.editorOpen;

            if( !c.send )
                m_context->SetSendRequest( nullptr );

            // An empty asyncResult means that both paths share one text.
            std::string expected = async && !c.asyncResult.empty() ? c.asyncResult : c.syncResult;

            if( async )
            {
                COMPLETION_SINK sink;
                // Refusals found before the router starts also have to arrive through the sink;
                // otherwise the wait below would end without a result.
                m_handler.ExecuteAsync( "pcb_autoroute", c.input, "id", &sink );
                ASSERT_TRUE( sink.WaitForOne() ) << c.what;
                ASSERT_EQ( sink.m_results.size(), 1u ) << c.what;
                EXPECT_EQ( sink.m_results[0].result, expected ) << c.what;
                // Four calls include the closing detect_changes, so that count stands for a
                // completed run.
                EXPECT_EQ( sink.m_results[0].success, c.editorCalls == 4 ) << c.what;
            }
            else
            {
                EXPECT_EQ( m_handler.Execute( "pcb_autoroute", c.input ), expected ) << c.what;
            }

            EXPECT_EQ( editor.m_calls.size(), c.editorCalls ) << c.what << ( async ? " async" : " sync" );
            // Whatever step failed, the temporary folder must be gone by the time the result is
            // available.
            EXPECT_EQ( TempFoldersNamed( "nuv_autoroute_" ), before ) << c.what << ( async ? " async" : " sync" );
        }
    }

    // This variable was set directly and not through SCOPED_ENV, so it has to be removed by hand
    // to keep it from later tests.
    unsetenv( "ROUTER_STAND_IN_STDERR" );
}


// Cancels a router that is really running, first one that obeys SIGTERM and then one that ignores
// it and has to be killed.
TEST_F( AutorouteHandler, CancelEndsTheRunningRouter )
{
    FAKE_BOARD_EDITOR editor( m_context );
    // Thirty seconds keep the router busy well past the cancel, so it does not finish by itself
    // first.
    SCOPED_ENV        delay( wxS( "ROUTER_STAND_IN_DELAY_MS" ), wxS( "30000" ) );

    // Nothing runs: nothing is signalled or logged.
    {
        AGENT_LOG_CAPTURE log;
        m_handler.Cancel();
        EXPECT_TRUE( LogLinesStartingWith( log, "AUTOROUTE" ).empty() );
    }

    for( bool ignoresTerm : { false, true } )
    {
        SCOPED_ENV        ignore( wxS( "ROUTER_STAND_IN_IGNORE_TERM" ), ignoresTerm ? wxS( "1" ) : wxS( "0" ) );
        TEMP_DIR          readyDir;
        // Each pass has its own folder, because a ready file left by the first pass would let the
        // second cancel before its router has set up its signal handling.
        const wxString    readyFile = readyDir.File( wxS( "ready" ) );
        SCOPED_ENV        ready( wxS( "ROUTER_STAND_IN_READY" ), readyFile );
        AGENT_LOG_CAPTURE log;
        COMPLETION_SINK   sink;

        m_handler.ExecuteAsync( "pcb_autoroute", json::object(), "id", &sink );

        // Cancel only once the router has set up its signal handling.
        for( int i = 0; i < 1000 && ( m_handler.GetFreeroutingPid() == 0 || !wxFileExists( readyFile ) ); ++i )
            std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );

        // Read before Cancel, which resets it to 0; the log lines below need the number. If the
        // router did not start, the wait gives up after 1000 steps of 10 ms, and the check below
        // fails instead of hanging.
        int pid = m_handler.GetFreeroutingPid();
        ASSERT_GT( pid, 0 );

        m_handler.Cancel();
        // The process is forgotten by the time Cancel returns, without waiting for the run to
        // report.
        EXPECT_EQ( m_handler.GetFreeroutingPid(), 0 );

        ASSERT_TRUE( sink.WaitForOne() );
        ASSERT_EQ( sink.m_results.size(), 1u );
        // A cancelled run reports the same text as one that timed out or did not start, so callers
        // cannot tell these apart by the result.
        EXPECT_EQ( sink.m_results[0].result, "{\"error\":\"Freerouting timed out or failed to start\",\"success\":false}" );
        EXPECT_FALSE( sink.m_results[0].success );
        // Checked again after completion, since the ending run must not bring the old process
        // number back.
        EXPECT_EQ( m_handler.GetFreeroutingPid(), 0 );

        std::vector<std::string> expected = { "AUTOROUTE: Cancel \xe2\x80\x94 killing Freerouting PID "
                                              + std::to_string( pid ) };

        // The second line is expected only if SIGTERM had no effect.
        if( ignoresTerm )
            expected.push_back( "AUTOROUTE: Freerouting PID " + std::to_string( pid ) + " still alive, sending SIGKILL" );

        // The whole list is compared, so an extra line with this prefix, such as a SIGKILL notice
        // for an obedient router, would fail the test.
        EXPECT_EQ( LogLinesStartingWith( log, "AUTOROUTE: " ), expected );
        // The log confirms which signal ended the process: 15 is SIGTERM and 9 is SIGKILL.
        EXPECT_EQ( LogLinesStartingWith( log, "ProcessUtil: Process killed by signal" ),
                   std::vector<std::string>{ ignoresTerm ? "ProcessUtil: Process killed by signal 9"
                                                         : "ProcessUtil: Process killed by signal 15" } );
    }
}
