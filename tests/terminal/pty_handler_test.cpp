#include <chrono>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "../orvil/log_capture.h"
#include "pty_test_support.h"

namespace
{
bool HasLine( const LOG_CAPTURE& aLog, const wxString& aStart )
{
    for( const LOG_CAPTURE::RECORD& r : aLog.Records() )
    {
        if( r.text.StartsWith( aStart ) )
            return true;
    }

    return false;
}


/// The shell the handler picks when SHELL does not name an executable file.
std::string FallbackShell()
{
    for( const char* shell : { "/bin/zsh", "/bin/bash" } )
    {
        if( access( shell, X_OK ) == 0 )
            return shell;
    }

    return "/bin/sh";
}


/// What the shell says of its name, terminal and interpreter paths.
const char* const PROBE = "echo \"[$0|$TERM|$COLORTERM|${PYTHONPATH-none}|${PYTHONHOME-none}]\"\n";

std::string ProbeAnswer( const std::string& aShell )
{
    return "[-" + aShell + "|xterm-256color|truecolor|none|none]";
}
} // namespace


TEST( PtyHandler, ShellsRunAsLoginShellsWithTheTerminalEnvironment )
{
    PrepareShellHome();
    SCOPED_ENV term( wxS( "TERM" ), wxS( "dumb" ) );
    SCOPED_ENV colorTerm( wxS( "COLORTERM" ), wxS( "no" ) );
    SCOPED_ENV pythonPath( wxS( "PYTHONPATH" ), wxS( "/somewhere" ) );
    SCOPED_ENV pythonHome( wxS( "PYTHONHOME" ), wxS( "/elsewhere" ) );
    TEMP_DIR   dir;
    wxString   notExecutable = dir.File( wxS( "not-a-shell" ) );
    WriteTextFile( notExecutable, "#!/bin/sh\n" );

    struct CASE
    {
        const char* shellVariable;  ///< nullptr: unset
        std::string expected;
    };

    std::vector<CASE> cases = { { "/bin/sh", "/bin/sh" },
                                { "/bin/bash", "/bin/bash" },
                                { nullptr, FallbackShell() },
                                { "", FallbackShell() },
                                { "/nonexistent/shell", FallbackShell() } };

    std::string notExecutableUtf8 = notExecutable.utf8_string();
    cases.push_back( { notExecutableUtf8.c_str(), FallbackShell() } );

    if( access( "/bin/zsh", X_OK ) == 0 )
        cases.push_back( { "/bin/zsh", "/bin/zsh" } );

    for( const CASE& c : cases )
    {
        SCOPED_ENV shell = c.shellVariable ? SCOPED_ENV( wxS( "SHELL" ), wxString::FromUTF8( c.shellVariable ) )
                                           : SCOPED_ENV( wxS( "SHELL" ) );
        PTY_SINK    sink;
        PTY_HANDLER pty( &sink );

        ASSERT_TRUE( pty.Start( 80, 24 ) );
        EXPECT_FALSE( pty.Start( 80, 24 ) ) << "a running handler starts nothing";
        pty.Write( PROBE );
        EXPECT_TRUE( sink.WaitFor( ProbeAnswer( c.expected ) ) )
                << ( c.shellVariable ? c.shellVariable : "(unset)" ) << "\n" << sink.m_output;
    }
}


TEST( PtyHandler, ExitEndsTheStreamOnceAndStopReleasesEverything )
{
    SCOPED_ENV shell( wxS( "SHELL" ), wxS( "/bin/sh" ) );
    int        descriptorsBefore = OpenDescriptors();
    PTY_SINK   sink;
    int        pid;

    {
        LOG_CAPTURE log;
        PTY_HANDLER pty( &sink );

        ASSERT_TRUE( pty.Start( 80, 24 ) );
        pid = pty.GetPid();
        pty.Write( "exit\n" );
        ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return sink.m_exits > 0; } ) );
        PumpConsoleEventsUntil( []() { return false; }, 300 );

        EXPECT_EQ( sink.m_exits, 1 );
        EXPECT_FALSE( pty.IsRunning() );
        pty.Write( "echo after\n" );  // goes nowhere
        pty.Resize( 100, 40 );

        // The ended shell still holds its terminal, its reader and its exit status until Stop.
        pty.Stop();
        EXPECT_EQ( pty.GetPid(), -1 );
        EXPECT_FALSE( wxDirExists( wxString::Format( wxS( "/proc/%d" ), pid ) ) ) << "the child was not reaped";
        EXPECT_EQ( OpenDescriptors(), descriptorsBefore );
        EXPECT_FALSE( HasLine( log, wxS( "PTY_HANDLER::Stop() - sending SIGKILL" ) ) );

        log.Clear();
        pty.Stop();
        EXPECT_TRUE( HasLine( log, wxS( "PTY_HANDLER::Stop() - not running, returning early" ) ) );
        pty.Resize( 100, 40 );  // the terminal is closed: nothing happens
    }

    PumpConsoleEventsUntil( []() { return false; }, 200 );
    EXPECT_EQ( sink.m_exits, 1 );
}


TEST( PtyHandler, StopHangsUpAPlainShellAndKillsOneThatIgnoresHangUps )
{
    SCOPED_ENV shell( wxS( "SHELL" ), wxS( "/bin/sh" ) );

    struct CASE
    {
        const char* command;
        bool        killed;
    };

    // "exec" keeps the process the handler knows, now ignoring the hang-up.
    const CASE cases[] = { { "echo plain-''ready\n", false },
                           { "trap '' HUP; echo plain-''ready; exec sleep 60\n", true } };

    for( const CASE& c : cases )
    {
        LOG_CAPTURE log;
        PTY_SINK    sink;
        PTY_HANDLER pty( &sink );

        ASSERT_TRUE( pty.Start( 80, 24 ) );
        int pid = pty.GetPid();
        pty.Write( c.command );
        ASSERT_TRUE( sink.WaitFor( "plain-ready\r\n" ) ) << sink.m_output;
        PumpConsoleEventsUntil( []() { return false; }, 200 );

        auto start = std::chrono::steady_clock::now();
        pty.Stop();
        auto took = std::chrono::steady_clock::now() - start;

        EXPECT_EQ( HasLine( log, wxS( "PTY_HANDLER::Stop() - sending SIGKILL" ) ), c.killed ) << c.command;
        EXPECT_FALSE( wxDirExists( wxString::Format( wxS( "/proc/%d" ), pid ) ) ) << c.command;
        EXPECT_LT( took, std::chrono::milliseconds( 2500 ) );

        if( !c.killed )
        {
            EXPECT_LT( took, std::chrono::milliseconds( 1000 ) );
        }

        EXPECT_TRUE( HasLine( log, wxS( "PTY_HANDLER::Stop() - complete" ) ) );
    }
}


TEST( PtyHandler, DisplayWordsOfArguments )
{
    const std::pair<std::string, std::string> cases[] = {
        { "/usr/bin/python3", "" },   { "/a/b/monitor.py", "Monitor" }, { "my_tool.py", "My_tool" },
        { "x.tar.gz", "X" },          { ".hidden.py", ".hidden" },      { "..py", "." },
        { "abcdef012", "" },          { "deadbeef", "Deadbeef" },       { "abcdefxyz", "Abcdefxyz" },
        { "wheelhouse", "" },         { "Cellar", "" },                 { "lib64", "Lib64" },
        { "ABC", "ABC" },             { "abcde0ghi", "Abcde0ghi" },     { "tmpfile", "" },
        { "pip-build", "" },          { "", "" },                       { "/x/", "" },
        { "site-packages", "" },      { "SharedSupport", "" },
    };

    for( const auto& [argument, word] : cases )
        EXPECT_EQ( ForegroundDisplayName( argument ), word ) << argument;
}


TEST( PtyHandler, DisplayNamesOfInterpreterCommandLines )
{
    struct CASE
    {
        std::vector<std::string> args;
        std::string              name;
    };

    const CASE cases[] = {
        { { "/usr/bin/python3", "/home/u/tools/monitor.py", "serve" }, "Monitor Serve" },
        { { "/usr/bin/python3", "-u", "/x/y/run_checks.py" }, "Run_checks" },
        { { "/usr/bin/python3", "-m", "json.tool", "-b" }, "Json" },
        { { "/usr/bin/python3", "-m", "json.tool", "data.json" }, "Json Data.json" },
        { { "/usr/bin/python3", "-m", "pip", "install", "x" }, "Install X" },
        { { "/usr/bin/python3" }, "python3" },
        { { "/usr/bin/python3", "-m" }, "python3" },
        { { "/usr/bin/python3", "/a/tool.py", "a/b" }, "Tool" },
        { { "/usr/bin/python3", "/a/tool.py", "twentycharacterslong" }, "Tool" },
        { { "/usr/bin/python3", "/a/tool.py", "nineteencharacters1" }, "Tool Nineteencharacters1" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( DisplayNameFromCommandLine( "python3", c.args ), c.name ) << c.args.back();
}


TEST( PtyHandler, ALiveScriptIsNamedAfterItself )
{
    SCOPED_ENV shell( wxS( "SHELL" ), wxS( "/bin/sh" ) );
    TEMP_DIR   dir;
    WriteTextFile( dir.File( wxS( "monitor.py" ) ), "import time\nprint('monitor-up', flush=True)\ntime.sleep(30)\n" );

    PTY_SINK    sink;
    PTY_HANDLER pty( &sink );
    ASSERT_TRUE( pty.Start( 80, 24 ) );

    pty.Write( "cd '" + dir.PathUtf8() + "' && python3 " + dir.PathUtf8() + "/monitor.py serve\n" );
    ASSERT_TRUE( sink.WaitFor( "monitor-up\r\n" ) ) << sink.m_output;

    std::string name;
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return ( name = pty.GetForegroundDisplayName() ) == "Monitor Serve"; } ) )
            << name;
    EXPECT_EQ( pty.GetForegroundProcessName().substr( 0, 6 ), "python" );
    EXPECT_EQ( pty.GetForegroundCwd(), dir.PathUtf8() );
    EXPECT_GT( pty.GetForegroundPid(), 0 );
    EXPECT_NE( pty.GetForegroundPid(), pty.GetPid() );

    pty.Stop();
    EXPECT_EQ( pty.GetForegroundPid(), -1 );
    EXPECT_EQ( pty.GetForegroundDisplayName(), "" );
}


TEST( PtyHandler, ALargePasteIntoAProgramThatDoesNotReadArrivesInOrder )
{
    SCOPED_ENV shell( wxS( "SHELL" ), wxS( "/bin/sh" ) );
    TEMP_DIR   dir;
    wxString   out = dir.File( wxS( "pasted" ) );

    std::string paste;

    for( int i = 0; i < 20000; ++i )
        paste += "line " + std::to_string( i ) + " of the paste\n";

    PTY_SINK    sink;
    PTY_HANDLER pty( &sink );
    ASSERT_TRUE( pty.Start( 80, 24 ) );

    // The program reads nothing for a while, then takes exactly the paste.
    pty.Write( "stty -echo; echo reader-''armed; sleep 2; head -c " + std::to_string( paste.size() ) + " > '"
               + out.utf8_string() + "'; echo paste-''done\n" );
    ASSERT_TRUE( sink.WaitFor( "reader-armed\r\n" ) ) << sink.m_output;

    auto start = std::chrono::steady_clock::now();
    pty.Write( paste );
    EXPECT_LT( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 500 ) ) << "the writer waited";
    EXPECT_GT( pty.PendingInput(), 0u ) << "the terminal took everything at once: the test shows nothing";

    EXPECT_TRUE( sink.WaitFor( "paste-done\r\n", 30000 ) );
    EXPECT_EQ( pty.PendingInput(), 0u );
    std::string got = ReadTextFile( out );
    EXPECT_EQ( got.size(), paste.size() );
    EXPECT_TRUE( got == paste ) << "the bytes came out of order or changed";
}
