#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/utils.h>

#include <python_scripting.h>

#include "../orvil/log_capture.h"
#include "terminal_test_support.h"

namespace
{
bool HasLog( const LOG_CAPTURE& aLog, wxLogLevel aLevel, const wxString& aStart )
{
    for( const LOG_CAPTURE::RECORD& r : aLog.Records() )
    {
        if( r.level == aLevel && r.text.StartsWith( aStart ) )
            return true;
    }

    return false;
}


/// A script that runs until aRelease exists, printing aLabel first.
std::string WaitingScript( const wxString& aRelease, const std::string& aLabel )
{
    return "import os, time\nprint('" + aLabel + "')\nwhile not os.path.exists(" + PyPath( aRelease )
           + "):\n    time.sleep(0.01)\n";
}


/// A script that never ends by itself and leaves aStopped behind once it has been stopped.
std::string EndlessScript( const wxString& aStopped )
{
    return "import time\ntry:\n    while True:\n        time.sleep(0.01)\nfinally:\n    open(" + PyPath( aStopped )
           + ", 'w').close()\n";
}


int CodeFilesIn( const wxString& aFolder )
{
    wxArrayString files;
    wxDir::GetAllFiles( aFolder, &files, wxS( "orvil_agent_*" ), wxDIR_FILES );
    return static_cast<int>( files.size() );
}
} // namespace


TEST( HeadlessPython, RunsCaptureOutputThroughAFileOrAStringAndShareMain )
{
    struct CASE
    {
        const char* code;
        const char* expected;   // whole result, or a part of it when contains is set
        bool        contains;
    };

    const CASE cases[] = {
        { "import sys\nprint('out one')\nprint('err one', file=sys.stderr)\nprint('out two')\n",
          "out one\nerr one\nout two\n", false },
        { "quiet = 1\n", "(no output)", false },
        { "", "(no output)", false },
        { "def f():\n    raise ValueError('boom')\nf()\n", "ValueError: boom", true },
        { "import sys\nprint('before')\nsys.exit(3)\n", "before\nScript exited (code=3)\n", false },
        { "print(\"\"\"three \"quotes\" \"\"\")\n", "three \"quotes\" \n", false },
        { "print('back\\\\slash \\\\n')\nprint(r'\\t')\n", "back\\slash \\n\n\\t\n", false },
        { "print('Ω ' + chr(0x3a9))\n", "Ω Ω\n", false },
        { "print(undefined_name)\n", "NameError", true },
        { "def broken(:\n", "SyntaxError", true },
    };

    TEMP_DIR usable;

    for( bool fileForm : { true, false } )
    {
        // The inline form is used when no code file can be made.
        CODE_FILE_FOLDER folder( fileForm ? usable.Path() : usable.File( wxS( "missing/folder" ) ) );
        HEADLESS_PYTHON_EXECUTOR executor;

        for( const CASE& c : cases )
        {
            SCOPED_TRACE( std::string( fileForm ? "file: " : "inline: " ) + c.code );
            RUN_OUTCOME outcome = RunToEnd( executor, c.code );

            EXPECT_EQ( outcome.calls, 1 );
            EXPECT_TRUE( outcome.success );

            if( c.contains )
                EXPECT_NE( outcome.text.find( c.expected ), std::string::npos ) << outcome.text;
            else
                EXPECT_EQ( outcome.text, c.expected );
        }

        // A traceback names the code file in the file form.
        RUN_OUTCOME traced = RunToEnd( executor, "raise KeyError('k')\n" );
        EXPECT_EQ( traced.text.find( "orvil_agent_" ) != std::string::npos, fileForm ) << traced.text;

        // A name set by one run is seen by the next.
        RunToEnd( executor, "shared_name = 41\n" );
        EXPECT_EQ( RunToEnd( executor, "print(shared_name + 1)\n" ).text, "42\n" );
        EXPECT_FALSE( IsIPCShellBlocking() );
    }

    EXPECT_EQ( CodeFilesIn( usable.Path() ), 0 );
}


TEST( HeadlessPython, OneRunAtATimeAndEachCallbackOnce )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    HEADLESS_PYTHON_EXECUTOR executor;
    RUN_OUTCOME              first;
    RUN_OUTCOME              second;
    wxString                 release = dir.File( wxS( "release" ) );

    ASSERT_EQ( executor.RunPython( WaitingScript( release, "first" ), first.Callback() ), "" );
    EXPECT_TRUE( IsIPCShellBlocking() );
    EXPECT_EQ( executor.RunPython( "print('second')", second.Callback() ),
               "Error: Python execution already in progress" );

    EXPECT_FALSE( PumpConsoleEventsUntil( [&]() { return first.calls > 0; }, 200 ) );
    ASSERT_TRUE( WriteTextFile( release, "" ) );
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return first.calls > 0; } ) );
    PumpConsoleEventsUntil( []() { return false; }, 200 );

    EXPECT_EQ( first.calls, 1 );
    EXPECT_EQ( first.text, "first\n" );
    EXPECT_TRUE( first.success );
    EXPECT_EQ( second.calls, 0 );
    EXPECT_FALSE( IsIPCShellBlocking() );
}


TEST( HeadlessPython, TheScriptsEndNoticeFinishesTheRunWithNoTimerTick )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    HEADLESS_PYTHON_EXECUTOR executor;
    RUN_OUTCOME              first;
    RUN_OUTCOME              second;

    // Queued events only, no event loop: no timer can tick, the run ends on its own notice.
    auto pendingOnly = [&]( const RUN_OUTCOME& aOutcome )
    {
        wxStopWatch watch;

        while( aOutcome.calls == 0 && watch.Time() < 10000 )
        {
            wxMilliSleep( 1 );
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }

        return aOutcome.calls == 1;
    };

    ASSERT_EQ( executor.RunPython( "print('first')", first.Callback() ), "" );
    ASSERT_TRUE( pendingOnly( first ) );
    EXPECT_EQ( first.text, "first\n" );
    EXPECT_TRUE( first.success );
    EXPECT_FALSE( executor.m_pythonRunning.load() );

    // The next run starts clean.
    ASSERT_EQ( executor.RunPython( "print('second')", second.Callback() ), "" );
    ASSERT_TRUE( pendingOnly( second ) );
    EXPECT_EQ( second.text, "second\n" );
    EXPECT_EQ( first.calls, 1 );
}


TEST( HeadlessPython, AFailedInterpreterStartIsReportedAndRetried )
{
    LOG_CAPTURE              log;
    HEADLESS_PYTHON_EXECUTOR executor;
    int                      starts = 0;
    RUN_OUTCOME              never;

    executor.SetInterpreterStart( [&]() { return ++starts > 2 && InitPythonScripting( "", "" ); } );

    EXPECT_EQ( executor.RunPython( "print(1)", never.Callback() ), "Error: Python not initialized" );
    EXPECT_EQ( executor.RunPython( "print(1)", never.Callback() ), "Error: Python not initialized" );
    EXPECT_EQ( starts, 2 );
    EXPECT_TRUE( HasLog( log, wxLOG_Error, wxS( "HEADLESS_EXEC: Failed to initialize Python" ) ) );

    EXPECT_EQ( RunToEnd( executor, "print(1)" ).text, "1\n" );
    EXPECT_EQ( RunToEnd( executor, "print(2)" ).text, "2\n" );
    EXPECT_EQ( starts, 3 );
    EXPECT_EQ( never.calls, 0 );
}


TEST( HeadlessPython, TheRunLimitStopsTheScriptAndTheNextRunIsClean )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    LOG_CAPTURE              log;
    HEADLESS_PYTHON_EXECUTOR executor;
    wxString                 stopped = dir.File( wxS( "stopped" ) );

    executor.SetRunTimeLimit( 300 );

    RUN_OUTCOME timedOut = RunToEnd( executor, EndlessScript( stopped ) );
    EXPECT_EQ( timedOut.calls, 1 );
    EXPECT_EQ( timedOut.text, "Error: Python execution timed out" );
    EXPECT_FALSE( timedOut.success );
    EXPECT_TRUE( HasLog( log, wxLOG_Warning, wxS( "HEADLESS_EXEC: Python execution timed out after " ) ) );

    // The script got KeyboardInterrupt and ended.
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return wxFileExists( stopped ); }, 5000 ) );
    EXPECT_FALSE( IsIPCShellBlocking() );

    // A given-up script that ignores the interrupt keeps printing while the next run prints: the
    // next run's output holds only its own text.
    executor.SetRunTimeLimit( 200 );
    RUN_OUTCOME stubborn = RunToEnd( executor, "import time\n"
                                               "end = time.time() + 1.5\n"
                                               "while time.time() < end:\n"
                                               "    try:\n"
                                               "        print('late')\n"
                                               "        time.sleep(0.005)\n"
                                               "    except KeyboardInterrupt:\n"
                                               "        pass\n" );
    EXPECT_EQ( stubborn.text, "Error: Python execution timed out" );

    executor.SetRunTimeLimit( HEADLESS_PYTHON_EXECUTOR::RUN_LIMIT_MS );
    RUN_OUTCOME next = RunToEnd( executor, "import time\nfor i in range(30):\n    print(i)\n    time.sleep(0.01)\n" );
    std::string expected;

    for( int i = 0; i < 30; ++i )
        expected += std::to_string( i ) + "\n";

    EXPECT_EQ( next.text, expected );
    EXPECT_TRUE( next.success );
}


TEST( HeadlessPython, CancellationEndsTheRunAtOnceAndStopsTheScript )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    LOG_CAPTURE              log;
    HEADLESS_PYTHON_EXECUTOR executor;
    wxString                 stopped = dir.File( wxS( "stopped" ) );
    RUN_OUTCOME              cancelled;

    executor.CancelExecution();
    EXPECT_TRUE( HasLog( log, wxLOG_Info, wxS( "HEADLESS_EXEC: CancelExecution called but nothing running" ) ) );

    ASSERT_EQ( executor.RunPython( EndlessScript( stopped ), cancelled.Callback() ), "" );
    PumpConsoleEventsUntil( []() { return false; }, 200 );

    executor.CancelExecution();
    EXPECT_FALSE( executor.m_pythonRunning.load() );
    EXPECT_EQ( executor.m_pythonResult, "Cancelled" );

    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return cancelled.calls > 0; }, 2000 ) );
    EXPECT_EQ( cancelled.text, "Error: Python execution cancelled" );
    EXPECT_FALSE( cancelled.success );
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return wxFileExists( stopped ); }, 5000 ) );

    PumpConsoleEventsUntil( []() { return false; }, 200 );
    EXPECT_EQ( cancelled.calls, 1 );
    EXPECT_FALSE( IsIPCShellBlocking() );

    // An executor that goes during a run stops the script and leaves nothing blocked.
    wxString    gone = dir.File( wxS( "gone" ) );
    RUN_OUTCOME dropped;

    {
        HEADLESS_PYTHON_EXECUTOR shortLived;
        ASSERT_EQ( shortLived.RunPython( EndlessScript( gone ), dropped.Callback() ), "" );
        PumpConsoleEventsUntil( []() { return false; }, 200 );
    }

    EXPECT_FALSE( IsIPCShellBlocking() );
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return wxFileExists( gone ); }, 5000 ) );
    EXPECT_EQ( dropped.calls, 0 );
}


TEST( HeadlessPython, ANoticeOfACancelledRunNeverEndsALaterRun )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    HEADLESS_PYTHON_EXECUTOR executor;
    RUN_OUTCOME              first;
    RUN_OUTCOME              second;
    wxString                 release = dir.File( wxS( "release" ) );

    // The first run completes and queues its notice; nothing is delivered before the cancel.
    ASSERT_EQ( executor.RunPython( "print('first')", first.Callback() ), "" );
    wxMilliSleep( 500 );
    executor.CancelExecution();

    ASSERT_EQ( executor.RunPython( WaitingScript( release, "second" ), second.Callback() ), "" );
    EXPECT_EQ( first.calls, 1 );
    EXPECT_EQ( first.text, "Error: Python execution cancelled" );

    // The stale notice arrives now and is ignored.
    PumpConsoleEventsUntil( []() { return false; }, 300 );
    EXPECT_TRUE( executor.m_pythonRunning.load() );
    EXPECT_EQ( second.calls, 0 );

    ASSERT_TRUE( WriteTextFile( release, "" ) );
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return second.calls > 0; } ) );
    EXPECT_EQ( second.text, "second\n" );
    EXPECT_EQ( first.calls, 1 );
}
