#include <clocale>
#include <cstring>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "../orvil/log_capture.h"
#include "terminal_test_support.h"


TEST( HiddenShell, KeepsStateBetweenCommandsAndTrimsTheOutput )
{
    TEMP_DIR                 dir;
    HEADLESS_PYTHON_EXECUTOR executor;

    EXPECT_EQ( executor.ShellPid(), -1 );
    EXPECT_EQ( executor.RunSystemCommand( wxS( "cd '" ) + dir.Path() + wxS( "'" ) ), "" );
    EXPECT_GT( executor.ShellPid(), 0 );

    struct CASE
    {
        const char* command;
        std::string expected;
    };

    const CASE cases[] = {
        { "pwd", dir.PathUtf8() },
        { "GREETING=hello", "" },
        { "echo \"$GREETING\"", "hello" },
        { "echo only-error 1>&2", "only-error" },
        { "printf 'kept  \\n\\n  \\n'", "kept" },
        { "printf 'no line break'", "no line break" },
        { "true", "" },
        { "echo one; echo two", "one\ntwo" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( executor.RunSystemCommand( wxString::FromUTF8( c.command ) ), c.expected ) << c.command;
}


TEST( HiddenShell, TextCrossesAsUtf8WhateverTheLocale )
{
    std::string old = std::setlocale( LC_ALL, nullptr );
    ASSERT_STREQ( std::setlocale( LC_ALL, "C" ), "C" );

    HEADLESS_PYTHON_EXECUTOR executor;

    EXPECT_EQ( executor.RunSystemCommand( wxString::FromUTF8( "echo 'Ω ü'" ) ), "Ω ü" );
    EXPECT_EQ( executor.RunSystemCommand( wxString::FromUTF8( "echo 'Ω' 1>&2" ) ), "Ω" );

    // One write whose 1023rd and 1024th bytes are the two bytes of Ω: the read splits it.
    std::string split = executor.RunSystemCommand(
            wxString::FromUTF8( "printf '%s' \"$(head -c 1022 /dev/zero | tr '\\0' x)Ω\"" ) );
    std::string expected( 1022, 'x' );
    expected += "Ω";
    EXPECT_EQ( split, expected );

    // Long output with no line break before the marker.
    std::string lengthy = executor.RunSystemCommand( wxS( "head -c 5000 /dev/zero | tr '\\0' y" ) );
    EXPECT_EQ( lengthy, std::string( 5000, 'y' ) );

    std::setlocale( LC_ALL, old.c_str() );
}


TEST( HiddenShell, ACommandPastItsLimitLeaksNothingIntoTheNext )
{
    LOG_CAPTURE              log;
    HEADLESS_PYTHON_EXECUTOR executor;

    executor.SetShellTimeLimit( 300 );

    // Reading standard input swallows the marker: the command ends at the limit.
    wxLongLong start = wxGetLocalTimeMillis();
    EXPECT_EQ( executor.RunSystemCommand( wxS( "read swallowed" ) ), "" );
    EXPECT_LT( ( wxGetLocalTimeMillis() - start ).GetValue(), 5000 );

    bool warned = false;

    for( const LOG_CAPTURE::RECORD& r : log.Records() )
        warned |= r.level == wxLOG_Warning && r.text == wxS( "HEADLESS_EXEC: System command timed out" );

    EXPECT_TRUE( warned );

    // A command still running at the limit: its late output is not the next command's.
    EXPECT_EQ( executor.RunSystemCommand( wxS( "echo early; sleep 1; echo late; echo late-error 1>&2" ) ), "early" );

    executor.SetShellTimeLimit( HEADLESS_PYTHON_EXECUTOR::SHELL_LIMIT_MS );
    EXPECT_EQ( executor.RunSystemCommand( wxS( "echo mine" ) ), "mine" );
    EXPECT_EQ( executor.RunSystemCommand( wxS( "echo after" ) ), "after" );
}


TEST( HiddenShell, TellsTheExitStatusOfEachCommand )
{
    LOG_CAPTURE              log;
    HEADLESS_PYTHON_EXECUTOR executor;

    struct CASE
    {
        const char* command;
        std::string output;
        int         status;
    };

    const CASE cases[] = {
        { "echo fine", "fine", 0 },
        { "false", "", 1 },
        { "echo partly; (exit 7)", "partly", 7 },
        { "echo 12:34", "12:34", 0 },
        { "ls /no/such/folder 2>/dev/null", "", 2 },
        { "true | false", "", 1 },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( executor.RunSystemCommand( wxString::FromUTF8( c.command ) ), c.output ) << c.command;
        EXPECT_EQ( executor.LastCommandStatus(), c.status ) << c.command;
        EXPECT_FALSE( executor.LastCommandTimedOut() );
    }

    // Unknown when the command ended the shell, and past the limit.
    executor.RunSystemCommand( wxS( "exit 0" ) );
    EXPECT_EQ( executor.LastCommandStatus(), -1 );

    executor.SetShellTimeLimit( 300 );
    executor.RunSystemCommand( wxS( "sleep 1" ) );
    EXPECT_TRUE( executor.LastCommandTimedOut() );
    EXPECT_EQ( executor.LastCommandStatus(), -1 );
}


TEST( HiddenShell, AShellThatEndsIsReplacedByTheNextCommand )
{
    HEADLESS_PYTHON_EXECUTOR executor;

    EXPECT_EQ( executor.RunSystemCommand( wxS( "echo first" ) ), "first" );
    long first = executor.ShellPid();

    executor.RunSystemCommand( wxS( "exit 4" ) );
    EXPECT_EQ( executor.RunSystemCommand( wxS( "echo again" ) ), "again" );
    EXPECT_GT( executor.ShellPid(), 0 );
    EXPECT_NE( executor.ShellPid(), first );

    // Ended between commands, noticed only when writing to it.
    long second = executor.ShellPid();
    kill( static_cast<pid_t>( second ), SIGKILL );
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return !ProcessAlive( second ); }, 5000 ) );
    EXPECT_EQ( executor.RunSystemCommand( wxS( "echo third" ) ), "third" );
}


TEST( HiddenShell, KeepsTheSignInTokenOutAndItsChildrenEndWithIt )
{
    SCOPED_ENV token( wxS( "_NUV_AUTH_TOKEN" ), wxS( "secret-token" ) );
    SCOPED_ENV other( wxS( "ORVIL_SHELL_SEES" ), wxS( "plain" ) );
    long       child = -1;

    {
        HEADLESS_PYTHON_EXECUTOR executor;

        EXPECT_EQ( executor.RunSystemCommand( wxS( "echo \"[${_NUV_AUTH_TOKEN-unset}] [$ORVIL_SHELL_SEES]\"" ) ),
                   "[unset] [plain]" );

        // The argument vector starts the shell itself, not a shell that runs a command line.
        EXPECT_EQ( executor.RunSystemCommand( wxS( "echo \"$$\"" ) ), std::to_string( executor.ShellPid() ) );

        std::string pid = executor.RunSystemCommand( wxS( "sleep 60 > /dev/null 2>&1 & echo $!" ) );
        child = std::atol( pid.c_str() );
        ASSERT_GT( child, 0 ) << pid;
        EXPECT_TRUE( ProcessAlive( child ) );
    }

    // The rest of the program still has it.
    wxString value;
    EXPECT_TRUE( wxGetEnv( wxS( "_NUV_AUTH_TOKEN" ), &value ) );
    EXPECT_EQ( value, wxS( "secret-token" ) );

    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return !ProcessAlive( child ); }, 5000 ) );
}
