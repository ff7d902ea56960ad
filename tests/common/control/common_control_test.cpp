/*
 * Tests the control tool without a real frame: the address of the bug report page, the list of
 * suite programs, launching programs, and the actions the tool registers. The launch tests put a
 * shell script into a temporary folder, narrow PATH to that folder and read back the arguments the
 * script wrote. The count of live terminate handlers shows whether a program is still being
 * watched, and it falls back only when events are pumped after the program has ended.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>

#include <control/common_control.h>
#include <execute_file.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>

#include "../tool_manager/tool_test_tools.h"
#include "assert_recorder.h"
#include "control_test_support.h"
#include "event_pump.h"
#include "modal_capture.h"
#include "test_env.h"


TEST( BugReportAddress, IsThePageWithTheFencedReportEscapedFromUtf8 )
{
    // Covers line breaks and indentation, UTF-8 sequences of two, three and four bytes, characters
    // reserved in URLs, and an empty report.
    const char* reports[] = {
        "Application: Nuv\n\nVersion: 1.2.3\n    Platform: Debian GNU/Linux 12, 64 bit\n",
        "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE6\x97\xA5\xE6\x9C\xAC \xE2\x9C\x93 \xF0\x9F\x98\x80",
        "a&b=c?d#e%f+g/h;i:j@k l\tm\r\nn\"o'p<q>",
        "",
    };

    const wxString page = wxS( "https://issues.test/new" );

    for( const char* report : reports )
    {
        SCOPED_TRACE( report );

        // The fence is encoded along with the report. An empty report still gives a body,
        // %60%60%60%0A%0A%60%60%60, with both line breaks of the fence.
        std::string expected = "https://issues.test/new?body=" + PercentEncode( std::string( "```\n" ) + report + "\n```" );

        EXPECT_EQ( BugReportAddress( page, wxString::FromUTF8( report ) ).utf8_string(), expected );
    }
}


TEST( BugReportAddress, TakesThePageAddressAsItIs )
{
    // A "%" in the configured page is not a format directive.
    EXPECT_EQ( BugReportAddress( wxS( "https://x.test/%s%d/new" ), wxS( "v" ) ),
               wxS( "https://x.test/%s%d/new?body=" ) + wxString( PercentEncode( "```\nv\n```" ) ) );
}


TEST( CommonControl, KnowsTheSuitesProgramsByTheirExactNames )
{
    for( const char* name : { "glenvo", "pixmold", "numoro", "pagrin", "tesmor", "brayce" } )
        EXPECT_TRUE( IsSuiteProgram( name ) ) << name;

    // Near misses: a swapped letter, other upper and lower case, a blank at either end, an
    // extension, a full path and the empty name. Matching neither trims nor folds case.
    for( const char* name : { "fotmap", "Tesmor", "NUMORO", "numoro ", " tesmor", "tesmor.exe", "/usr/bin/tesmor", "" } )
        EXPECT_FALSE( IsSuiteProgram( name ) ) << name;
}


TEST( CommonControl, LaunchedProgramGetsItsArgumentsAndItsHandlerEndsWithIt )
{
    TEMP_DIR dir;
    wxString output = dir.File( wxS( "args.txt" ) );
    wxString release = dir.File( wxS( "release" ) );
    // The release file keeps the program running until the test has counted its handler; a script
    // that ended at once could make that count a race.
    WriteArgsRecorder( dir.Path(), wxS( "nuvtest-child" ), output, release );
    SCOPED_ENV path( wxS( "PATH" ), dir.Path() );

    COMMON_CONTROL control;
    // Counts are compared with this starting value, so handlers left from elsewhere do not disturb
    // the result.
    int            before = TERMINATE_HANDLER::LiveCount();

    // Quotes group words, but no shell expands the rest: "$HOME;id" must arrive as one literal
    // argument.
    EXPECT_EQ( control.LaunchProgram( wxS( "nuvtest-child" ), wxS( "-o 'two words' $HOME;id" ) ), 0 );
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), before + 1 ) << "the running program has its handler";
    ASSERT_TRUE( WriteTextFile( release, "" ) );

    // The end of the process is reported through the event loop, so the handler can go only while
    // events are pumped. Waiting here also ensures that the output is complete before it is read.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return TERMINATE_HANDLER::LiveCount() == before; } ) )
            << "the handler outlived its program";

    std::vector<std::string> written = TextLines( ReadTextFile( output ) );
    // One line for the process id and three for the arguments. The id differs from run to run, so
    // the comparison below starts at the second line.
    ASSERT_EQ( written.size(), 4u );
    EXPECT_EQ( std::vector<std::string>( written.begin() + 1, written.end() ),
               ( std::vector<std::string>{ "[-o]", "[two words]", "[$HOME;id]" } ) );
}


namespace
{
/// A recording "numoro" program, alone on the path.
struct NUMORO_ON_PATH
{
    // Members are built in the order they are declared, so dir must stay ahead of output and path,
    // which both use it.
    NUMORO_ON_PATH() :
            output( dir.File( wxS( "args.txt" ) ) ),
            path( wxS( "PATH" ), dir.Path() )
    {
        // No hold file, so the program ends as soon as it has written its output.
        WriteArgsRecorder( dir.Path(), wxS( "numoro" ), output );
    }

    TEMP_DIR   dir;
    wxString   output;
    SCOPED_ENV path;
};
} // namespace


TEST( CommonControl, CalculatorActionStartsNumoroWithoutArguments )
{
    NUMORO_ON_PATH numoro;

    COMMON_CONTROL control;
    int            before = TERMINATE_HANDLER::LiveCount();

    EXPECT_EQ( control.Execute( ACTIONS::showCalculatorTools.MakeEvent() ), 0 );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return TERMINATE_HANDLER::LiveCount() == before; } ) );

    EXPECT_EQ( TextLines( ReadTextFile( numoro.output ) ).size(), 1u ) << "only the process id, no arguments";
}


TEST( CommonControl, AProgramThatCannotStartLeavesNoHandler )
{
    TEMP_DIR      dir;
    SCOPED_ENV    path( wxS( "PATH" ), dir.Path() );
    // Silences the log messages about the failed start, which are expected here.
    wxLogNull     quiet;
    MODAL_CAPTURE boxes;

    COMMON_CONTROL control;
    int            before = TERMINATE_HANDLER::LiveCount();

    // The result is 0 even though nothing starts; a failed launch shows only in the unchanged
    // handler count.
    EXPECT_EQ( control.LaunchProgram( wxS( "no-such-program" ), wxS( "x" ) ), 0 );
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), before );

    EXPECT_EQ( control.Execute( ACTIONS::showCalculatorTools.MakeEvent() ), 0 ) << "no numoro on the path";
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), before );
}


TEST( CommonControl, ExecuteAnswersOnlyTheCalculator )
{
    NUMORO_ON_PATH numoro;

    COMMON_CONTROL  control;
    int             before = TERMINATE_HANDLER::LiveCount();
    ASSERT_RECORDER recorder;

    // An action the tool does not serve in Execute. It returns 0 as well, so the assertion and the
    // absence of any launch are what tell the two apart.
    EXPECT_EQ( control.Execute( ACTIONS::showSymbolBrowser.MakeEvent() ), 0 );

    EXPECT_TRUE( recorder.Has( wxS( "Execute" ), wxEmptyString, wxS( "Execute(): unexpected request" ) ) )
            << recorder.Describe();
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), before );
    // With numoro on the path, a wrong launch would have left its output file here.
    EXPECT_FALSE( wxFileExists( numoro.output ) );
}


TEST( CommonControl, RegistersOneHandlerPerActionInOrderAndWantsAFrame )
{
    const std::vector<std::string> expected = {
        "common.Control.quit",
        "common.SuiteControl.openPreferences",
        "common.SuiteControl.configurePaths",
        "common.SuiteControl.showSymbolLibTable",
        "common.SuiteControl.showFootprintLibTable",
        "common.SuiteControl.showDesignBLockLibTable",
        "common.Control.showSymbolBrowser",
        "common.Control.showSymbolEditor",
        "common.Control.showFootprintBrowser",
        "common.Control.showFootprintEditor",
        "common.Control.showCalculatorTools",
        "common.Control.showProjectManager",
        "common.SuiteControl.help",
        "common.SuiteControl.listHotKeys",
        "common.SuiteControl.getInvolved",
        "common.SuiteControl.reportBug",
        "common.SuiteControl.about",
        "common.API.pluginsReload",
    };

    FRAMEWORK       fw;
    COMMON_CONTROL* control = new COMMON_CONTROL();
    fw.manager.RegisterTool( control );

    EXPECT_EQ( control->GetName(), "common.SuiteControl" );

    // Both recorders must exist before InitTools, as the handlers are registered and the frame is
    // asked for during that call.
    ASSERT_RECORDER recorder;
    TOOL_TRACE      trace;
    fw.manager.InitTools();

    const std::string prefix = "TOOL_INTERACTIVE::goInternal: Tool 'common.SuiteControl', Registering handler for actions '";
    std::vector<std::string> registered;

    // Cuts the fixed prefix off the front and the two closing characters off the end, leaving the
    // bare action name.
    for( const std::string& line : trace.Starting( prefix ) )
        registered.push_back( line.substr( prefix.size(), line.size() - prefix.size() - 2 ) );

    EXPECT_EQ( registered, expected );

    // The holder here is no frame.
    EXPECT_TRUE( recorder.Has( wxS( "getEditFrame" ), wxS( "dynamic_cast<T*>( getToolHolderInternal() )" ) ) )
            << recorder.Describe();
}
