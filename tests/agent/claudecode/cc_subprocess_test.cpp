#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../agent_log.h"
#include "cc_stand_in.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace
{
/// Receives a child's events as the controller would, in order.
class CC_EVENT_SINK : public wxEvtHandler
{
public:
    struct EVENT
    {
        wxEventType type;
        std::string text;
        int         code;
        // The same for all events of one child, and equal to its GetSerial().
        long        serial;
    };

    CC_EVENT_SINK()
    {
        for( wxEventType type : { EVT_CC_LINE, EVT_CC_STDERR, EVT_CC_EXIT } )
        {
            // The event types are run-time values here, so the tag is what tells Bind that the
            // handler takes a wxThreadEvent.
            Bind( wxEventTypeTag<wxThreadEvent>( type ),
                  [this]( wxThreadEvent& aEvent )
                  {
                      // The text is kept as UTF-8 so that tests can compare it with plain
                      // literals, byte for byte.
                      m_events.push_back( { aEvent.GetEventType(), aEvent.GetString().utf8_string(), aEvent.GetInt(),
                                            aEvent.GetExtraLong() } );
                  } );
        }
    }

    std::vector<std::string> Texts( wxEventType aType ) const
    {
        std::vector<std::string> texts;

        for( const EVENT& e : m_events )
        {
            if( e.type == aType )
                texts.push_back( e.text );
        }

        return texts;
    }

    // Returns a list and not a single code, so a test can tell no exit, one exit and a repeated
    // exit apart.
    std::vector<int> ExitCodes() const
    {
        std::vector<int> codes;

        for( const EVENT& e : m_events )
        {
            if( e.type == EVT_CC_EXIT )
                codes.push_back( e.code );
        }

        return codes;
    }

    // Looks at everything recorded so far, so an exit that came in during an earlier wait counts
    // too. Gives false when the time runs out.
    bool WaitForExit( long aWaitMs = 10000 )
    {
        return PumpConsoleEventsUntil( [this]() { return !ExitCodes().empty(); }, aWaitMs );
    }

    std::vector<EVENT> m_events;
};


std::vector<std::string> ccSortedEnvironment()
{
    std::vector<std::string> env;

    // The array has no count; a null pointer ends it.
    for( char** entry = environ; *entry; ++entry )
        env.push_back( *entry );

    // Sorted because the tests compare which variables there are, not the order they are stored
    // in.
    std::sort( env.begin(), env.end() );
    return env;
}


/// The pipes a process holds: its standard three only, or all.
std::vector<std::string> ccPipeLinks( int aPid, bool aStandardOnly )
{
    // Reads the links in the process's descriptor folder under /proc. A pipe's link reads like
    // "pipe:[1234]", the number naming the pipe itself, so equal texts in two processes mean that
    // both hold the same pipe, whichever end it is.
    std::vector<std::string> links;
    std::string              dir = "/proc/" + std::to_string( aPid ) + "/fd";

    // If the folder can't be opened, as for a process that is gone, the list stays empty; callers
    // check its size.
    if( DIR* d = opendir( dir.c_str() ) )
    {
        while( dirent* entry = readdir( d ) )
        {
            std::string name = entry->d_name;

            if( aStandardOnly && name != "0" && name != "1" && name != "2" )
                continue;

            // readlink writes no end mark. The array starts out zeroed and its last byte is held
            // back from the call, so the text always ends in a zero.
            char        target[256] = {};
            std::string path = dir + "/" + entry->d_name;

            // The entries "." and ".." are not links, so readlink fails on them and they drop out
            // here, as do files and sockets.
            if( readlink( path.c_str(), target, sizeof( target ) - 1 ) > 0 && std::string( target ).rfind( "pipe:", 0 ) == 0 )
                links.push_back( target );
        }

        closedir( d );
    }

    return links;
}
} // namespace


TEST( CCSubprocess, ArgumentsEnvironmentAndWorkingFolder )
{
    CC_STAND_IN standIn;
    TEMP_DIR    work;
    // These four are set in this process so that their absence in the child proves they were
    // removed, whatever environment the tests are run from.
    SCOPED_ENV  removed1( wxS( "CLAUDECODE" ), wxS( "1" ) );
    SCOPED_ENV  removed2( wxS( "PYTHONHOME" ), wxS( "/py/home" ) );
    SCOPED_ENV  removed3( wxS( "PYTHONPATH" ), wxS( "/py/path" ) );
    SCOPED_ENV  removed4( wxS( "PYTHONNOUSERSITE" ), wxS( "1" ) );
    SCOPED_ENV  kept( wxS( "CC_TEST_KEPT" ), wxS( "kept value" ) );
    SCOPED_ENV  path( wxS( "PATH" ), StandInDir() + wxS( ":/usr/bin:/bin" ) );

    const std::vector<std::string> common = { "-p",
                                              "--output-format",
                                              "stream-json",
                                              "--input-format",
                                              "stream-json",
                                              "--verbose",
                                              "--include-partial-messages",
                                              "--permission-mode",
                                              "bypassPermissions",
                                              "--model",
                                              "claude-opus-4-8" };

    struct CASE
    {
        std::string              program;
        std::string              workDir;
        std::string              config;
        std::string              session;
        // What the child sees as its first argument: the program as it was given, not the path it
        // was found at.
        std::string              argZero;
        std::vector<std::string> tail;
        // A work folder that is empty or doesn't exist leaves the child in this process's own
        // folder, and Start still succeeds.
        std::string              cwd;
    };

    char parentCwd[4096] = {};
    ASSERT_NE( getcwd( parentCwd, sizeof( parentCwd ) - 1 ), nullptr );
    std::string missingDir = work.PathUtf8() + "/missing";

    // The config and the session each add an option and its value only when they aren't empty. A
    // session with a space, "sess 2", has to arrive as one argument.
    const std::vector<CASE> cases = {
        { CC_STAND_IN::ProgramPath(), work.PathUtf8(), "", "", CC_STAND_IN::ProgramPath(), {}, work.PathUtf8() },
        { CC_STAND_IN::ProgramPath(), missingDir, "/tmp/c.json", "sess-1", CC_STAND_IN::ProgramPath(),
          { "--mcp-config", "/tmp/c.json", "--resume", "sess-1" }, parentCwd },
        // A name is looked for on the search path and keeps its name as the first argument.
        { "claude", "", "", "sess 2", "claude", { "--resume", "sess 2" }, parentCwd },
    };

    // Taken after the variables above are set, so it includes the changed PATH and the kept
    // variable.
    std::vector<std::string> expectedEnv = ccSortedEnvironment();
    expectedEnv.erase( std::remove_if( expectedEnv.begin(), expectedEnv.end(),
                                       []( const std::string& e )
                                       {
                                           // Each name includes its equals sign, so a longer name
                                           // that merely begins the same way stays in the list.
                                           for( const char* name : { "CLAUDECODE=", "PYTHONHOME=", "PYTHONPATH=",
                                                                     "PYTHONNOUSERSITE=" } )
                                           {
                                               if( e.rfind( name, 0 ) == 0 )
                                                   return true;
                                           }

                                           return false;
                                       } ),
                       expectedEnv.end() );
    // Makes sure the kept variable really is in this process's environment; otherwise the
    // comparison with the child would prove nothing about it.
    ASSERT_NE( std::find( expectedEnv.begin(), expectedEnv.end(), "CC_TEST_KEPT=kept value" ), expectedEnv.end() );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.program + " " + c.workDir );
        standIn.Script( nlohmann::json::array() );
        CC_EVENT_SINK sink;
        CC_SUBPROCESS child( &sink );
        child.SetProgram( c.program );
        ASSERT_TRUE( child.Start( c.workDir, c.config, "claude-opus-4-8", c.session ) );

        nlohmann::json record = standIn.Record();
        ASSERT_TRUE( record.is_object() );

        std::vector<std::string> expectedArgs = { c.argZero };
        expectedArgs.insert( expectedArgs.end(), common.begin(), common.end() );
        expectedArgs.insert( expectedArgs.end(), c.tail.begin(), c.tail.end() );
        EXPECT_EQ( record["argv"].get<std::vector<std::string>>(), expectedArgs );
        EXPECT_EQ( record["cwd"].get<std::string>(), c.cwd );

        std::vector<std::string> env = record["env"].get<std::vector<std::string>>();
        std::sort( env.begin(), env.end() );
        EXPECT_EQ( env, expectedEnv );
        child.Stop();
    }
}


// Compares the bytes written to the child's input. The keys come in alphabetical order, message
// before type and content before role, with no spaces between them.
TEST( CCSubprocess, UserLineIsCompactSortedJsonWithRawUtf8 )
{
    CC_STAND_IN standIn;
    standIn.Script( { { { "read", 2 } }, { { "exit", 0 } } } );

    CC_EVENT_SINK sink;
    CC_SUBPROCESS child( &sink );
    child.SetProgram( CC_STAND_IN::ProgramPath() );
    ASSERT_TRUE( child.Start( "", "", "m", "" ) );

    // Quotes, the line feed, the backslash and the tab must be escaped, above all the line feed,
    // which would otherwise split the message into two lines. The characters beyond ASCII must
    // pass as they are.
    const std::string text = "Grüße \"quoted\"\nline\\two\t€ 😀";
    child.SendUserMessage( text );
    // An empty text is still sent as a complete message and isn't dropped.
    child.SendUserMessage( "" );

    std::vector<std::string> input = standIn.Input( 2 );
    ASSERT_EQ( input.size(), 2u );
    EXPECT_EQ( input[0] + "\n", "{\"message\":{\"content\":\"Grüße \\\"quoted\\\"\\nline\\\\two\\t€ 😀\","
                                "\"role\":\"user\"},\"type\":\"user\"}\n" );
    EXPECT_EQ( input[1], "{\"message\":{\"content\":\"\",\"role\":\"user\"},\"type\":\"user\"}" );
    // The script exits after reading two lines, so an exit event also shows that both messages
    // arrived as one line each.
    EXPECT_TRUE( sink.WaitForExit() );
}


TEST( CCSubprocess, LineBufferSplitsAtLineFeedsOnly )
{
    struct CASE
    {
        const char*              name;
        // Each string stands for what one read from the pipe returned; the reads end anywhere, not
        // just at line ends.
        std::vector<std::string> reads;
        std::vector<std::string> lines;
        std::string              rest; ///< what a flush at the end gives
    };

    // Split below into 8191 + 8191 + 3618 bytes, with the line feed only after the last piece, so
    // the buffer has to join all three.
    const std::string big( 20000, 'x' );
    const std::vector<CASE> cases = {
        { "two lines in one read", { "{\"a\":1}\n{\"b\":2}\n" }, { "{\"a\":1}", "{\"b\":2}" }, "" },
        { "one line across reads", { "{\"a\"", ":1}\n{\"b", "\":2}\n" }, { "{\"a\":1}", "{\"b\":2}" }, "" },
        { "empty lines post nothing", { "\n\n", "\n" }, {}, "" },
        { "carriage return kept", { "x\r\n" }, { "x\r" }, "" },
        { "20000 bytes in three reads", { big.substr( 0, 8191 ), big.substr( 8191, 8191 ), big.substr( 16382 ) + "\n" },
          { big }, "" },
        { "unfinished last line", { "a\nb" }, { "a" }, "b" },
    };

    for( const CASE& c : cases )
    {
        // A new buffer for each case, so that an unfinished line can't run into the next one.
        CC_LINE_BUFFER           buffer;
        std::vector<std::string> lines;

        for( const std::string& read : c.reads )
        {
            for( std::string& line : buffer.Add( read.data(), read.size() ) )
                lines.push_back( std::move( line ) );
        }

        EXPECT_EQ( lines, c.lines ) << c.name;
        // Flushing hands out an unfinished line once. With nothing left over it gives an empty
        // list, not an empty line, and a second flush gives nothing.
        std::vector<std::string> rest = buffer.Flush();
        EXPECT_EQ( rest, c.rest.empty() ? std::vector<std::string>() : std::vector<std::string>{ c.rest } ) << c.name;
        EXPECT_TRUE( buffer.Flush().empty() ) << c.name;
    }
}


TEST( CCSubprocess, DecodingReplacesInvalidBytesOnly )
{
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD. Each invalid byte in these
    // cases becomes one of them: the overlong pair gives two, the three surrogate bytes give
    // three. The literal "a\xff" ends before the "b" because b is a hex digit and would be read as
    // part of the escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "plain", "plain" },
        { "Grüße 😀", "Grüße 😀" },
        { "a\xff" "b", "a\xEF\xBF\xBD" "b" },
        { "\xC3", "\xEF\xBF\xBD" },                  // cut character
        { "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD" },  // overlong
        { "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" }, // surrogate
    };

    for( const auto& [bytes, expected] : cases )
        EXPECT_EQ( DecodeCCLine( bytes ).utf8_string(), expected ) << bytes;
}


TEST( CCSubprocess, LinesOfBothStreamsReachTheHandler )
{
    CC_STAND_IN       standIn;
    AGENT_LOG_CAPTURE log;
    // The second line is split over two writes with a pause between them, so it has to be joined
    // from separate reads. The invalid byte is given in hex because the script is JSON text, which
    // can't hold it. The last line has no line feed before the child exits.
    standIn.Script( { { { "out", "{\"a\":1}\n{\"b\"" } },
                      { { "sleep_ms", 50 } },
                      { { "out", ":2}\r\n\n" } },
                      { { "err", "warning: Grüße\n" } },
                      { { "out_hex", "7b22ff227d0a" } }, // {"\xff"} and a line feed
                      { { "out", "{\"cut\"" } },
                      { { "exit", 0 } } } );

    CC_EVENT_SINK sink;
    CC_SUBPROCESS child( &sink );
    child.SetProgram( CC_STAND_IN::ProgramPath() );
    ASSERT_TRUE( child.Start( "", "", "m", "" ) );
    ASSERT_TRUE( sink.WaitForExit() );

    // The carriage return stays, the empty line posts nothing, the invalid byte is replaced and
    // the unfinished line is posted at the end. Output and error lines are compared separately, as
    // they come through two pipes.
    EXPECT_EQ( sink.Texts( EVT_CC_LINE ),
               ( std::vector<std::string>{ "{\"a\":1}", "{\"b\":2}\r", "{\"\xEF\xBF\xBD\"}", "{\"cut\"" } ) );
    EXPECT_EQ( sink.Texts( EVT_CC_STDERR ), std::vector<std::string>{ "warning: Grüße" } );
    EXPECT_EQ( sink.ExitCodes(), std::vector<int>{ 0 } );
    // The exit comes after the last line, including the unfinished one, so a receiver may take it
    // as the end of the output.
    EXPECT_EQ( sink.m_events.back().type, EVT_CC_EXIT );

    for( const CC_EVENT_SINK::EVENT& e : sink.m_events )
        EXPECT_EQ( e.serial, child.GetSerial() );

    EXPECT_EQ( LogLinesStartingWith( log, "CC_SUBPROCESS stderr:" ),
               std::vector<std::string>{ "CC_SUBPROCESS stderr: warning: Grüße" } );
    // The process id and the running state are reset by the child's own end, without a call to
    // Stop.
    EXPECT_EQ( child.GetPid(), -1 );
    EXPECT_FALSE( child.IsRunning() );
}


// Checks the code in the exit event: the child's own status, -1 when a signal ended it, and 127
// when the program couldn't be started.
TEST( CCSubprocess, ExitCodes )
{
    CC_STAND_IN standIn;
    TEMP_DIR    empty;
    // Points the home folder at an empty one, so that nothing installed under the user's own home
    // can take part in the search for a program.
    SCOPED_ENV  home( wxS( "HOME" ), empty.Path() );

    struct CASE
    {
        const char*    name;
        std::string    program;
        nlohmann::json steps;
        bool           killFromOutside;
        int            code;
    };

    const std::vector<CASE> cases = {
        { "status 3", CC_STAND_IN::ProgramPath(), { { { "exit", 3 } } }, false, 3 },
        { "killed from outside", CC_STAND_IN::ProgramPath(), { { { "sleep_ms", 30000 } } }, true, -1 },
        { "missing path", empty.PathUtf8() + "/claude", nlohmann::json::array(), false, 127 },
        { "name found nowhere", "claude-not-here", nlohmann::json::array(), false, 127 },
    };

    for( const CASE& c : cases )
    {
        standIn.Script( c.steps );
        CC_EVENT_SINK sink;
        CC_SUBPROCESS child( &sink );
        child.SetProgram( c.program );
        // Start succeeds even for a program that doesn't exist; that failure shows only later,
        // through the exit event.
        ASSERT_TRUE( child.Start( "", "", "m", "" ) ) << c.name;

        if( c.killFromOutside )
        {
            ASSERT_TRUE( standIn.Record().is_object() ) << c.name;
            kill( child.GetPid(), SIGKILL );
        }

        ASSERT_TRUE( sink.WaitForExit() ) << c.name;
        EXPECT_EQ( sink.ExitCodes(), std::vector<int>{ c.code } ) << c.name;
    }
}


TEST( CCSubprocess, StopKillsAChildThatIgnoresTermination )
{
    CC_STAND_IN       standIn;
    AGENT_LOG_CAPTURE log;
    // The last argument makes the child ignore the request to terminate, and the long sleep keeps
    // it from ending by itself while the test runs.
    standIn.Script( { { { "sleep_ms", 30000 } } }, true );

    CC_EVENT_SINK sink;
    CC_SUBPROCESS child( &sink );
    child.SetProgram( CC_STAND_IN::ProgramPath() );
    ASSERT_TRUE( child.Start( "", "", "m", "" ) );
    ASSERT_TRUE( standIn.Record().is_object() );
    // Kept aside because Stop resets the child's id to -1, and the check for a leftover process
    // needs the number.
    int pid = child.GetPid();
    ASSERT_GT( pid, 0 );

    auto start = std::chrono::steady_clock::now();
    child.Stop();
    auto took = std::chrono::steady_clock::now() - start;

    // The lower bound shows that the child got its full grace time before being killed; the upper
    // one, far below the 30 second sleep, that Stop didn't wait for it to finish.
    EXPECT_GE( took, std::chrono::milliseconds( CC_SUBPROCESS::TERM_GRACE_MS ) );
    EXPECT_LT( took, std::chrono::seconds( 5 ) );
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but
    // wasn't collected still counts as existing, so -1 means it was reaped as well.
    EXPECT_EQ( kill( pid, 0 ), -1 ) << "the child was not reaped";
    EXPECT_EQ( child.GetPid(), -1 );
    EXPECT_FALSE( child.IsRunning() );

    // A second Stop and a send after it do nothing.
    start = std::chrono::steady_clock::now();
    child.Stop();
    // Far less than the grace time, so the second call can't have gone through the wait again.
    EXPECT_LT( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 50 ) );
    LogLines( log ); // brings in the reader's last lines
    // Empties the log so that a line found after the send below can only come from the send.
    log.Clear();
    child.SendUserMessage( "late" );
    EXPECT_TRUE( LogLines( log ).empty() );

    // The reader reported its end once, the child being no longer collected by it.
    EXPECT_TRUE( sink.WaitForExit() );
    // Leaves another 100 ms in which a second exit event would still arrive and be recorded.
    PumpConsoleEventsUntil( []() { return false; }, 100 );
    // The code is 0 and not the -1 of a killed child: Stop has already collected the status, so
    // the reader has none to report.
    EXPECT_EQ( sink.ExitCodes(), std::vector<int>{ 0 } );
}


TEST( CCSubprocess, WritingToAClosedInputIsLoggedAndSurvived )
{
    CC_STAND_IN standIn;
    // The child closes its input before it prints, so once the line "closed" arrives the reading
    // end is gone and a write has to fail.
    standIn.Script( { { { "close_stdin", true } }, { { "out", "closed\n" } }, { { "sleep_ms", 30000 } } } );

    // The broken-pipe signal would end this test program: the write must not raise it.
    struct sigaction fatal = {};
    struct sigaction old = {};
    // Set to the default action, which ends the process, in case the signal is being ignored when
    // the test starts; that would hide a write that raises it.
    fatal.sa_handler = SIG_DFL;
    sigaction( SIGPIPE, &fatal, &old );

    AGENT_LOG_CAPTURE log;
    CC_EVENT_SINK     sink;
    CC_SUBPROCESS     child( &sink );
    child.SetProgram( CC_STAND_IN::ProgramPath() );
    ASSERT_TRUE( child.Start( "", "", "m", "" ) );
    // Without this wait the message could still fit into the open pipe and the write would
    // succeed.
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return !sink.Texts( EVT_CC_LINE ).empty(); } ) );

    child.SendUserMessage( "hello" );
    // The second send shows that a failed write doesn't block later ones: each is tried and logged
    // by itself.
    child.SendUserMessage( "again" );

    EXPECT_EQ( LogLinesStartingWith( log, "CC_SUBPROCESS: Failed to write to stdin: " ),
               std::vector<std::string>( 2, "CC_SUBPROCESS: Failed to write to stdin: Broken pipe" ) );
    // A failed write alone doesn't count as the child's end; it runs on until it exits or is
    // stopped.
    EXPECT_TRUE( child.IsRunning() );
    child.Stop();
    sigaction( SIGPIPE, &old, nullptr );
}


// A pipe held by a second child would stay open after the first child or its owner has closed it,
// and the other side would then wait for an end of input that doesn't come.
TEST( CCSubprocess, LaterChildrenDoNotInheritThePipes )
{
    CC_STAND_IN standIn;
    TEMP_DIR    other;
    standIn.Script( { { { "sleep_ms", 30000 } } } );

    CC_EVENT_SINK first;
    CC_SUBPROCESS child( &first );
    child.SetProgram( CC_STAND_IN::ProgramPath() );
    ASSERT_TRUE( child.Start( "", "", "m", "" ) );
    ASSERT_TRUE( standIn.Record().is_object() );
    std::vector<std::string> firstPipes = ccPipeLinks( child.GetPid(), true );
    // Input, output and error output each have a pipe of their own.
    ASSERT_EQ( firstPipes.size(), 3u );

    // A second child, started while the first runs, holds its own three pipes and none of these.
    standIn.Script( { { { "sleep_ms", 30000 } } } );
    CC_EVENT_SINK second;
    CC_SUBPROCESS later( &second );
    later.SetProgram( CC_STAND_IN::ProgramPath() );
    ASSERT_TRUE( later.Start( "", "", "m", "" ) );
    // The record shows that the second program is running. Before that, a new process still holds
    // copies of its parent's descriptors, and the list read below would be wrong.
    ASSERT_TRUE( standIn.Record().is_object() );

    // Takes all descriptors, not just the standard three, since an inherited pipe would sit at a
    // higher number.
    std::vector<std::string> laterPipes = ccPipeLinks( later.GetPid(), false );
    EXPECT_GE( laterPipes.size(), 3u );

    // Both ends of a pipe have the same link text, so this also finds the ends that this process
    // keeps for talking to the first child.
    for( const std::string& pipe : firstPipes )
        EXPECT_EQ( std::count( laterPipes.begin(), laterPipes.end(), pipe ), 0 ) << pipe;

    later.Stop();
    child.Stop();
}
