/*
 * Checks the agent's JSON-lines log by calling its public methods and then reading back the file
 * they wrote. Each test that writes records makes its own temporary folder, points the log at a
 * "logs" folder below it, and compares what is on disk with the expected text, size, permissions
 * or record count. The later tests disturb that file from outside: another writer renames a new
 * file over it, two threads and a forked process write to it together, or its name leads to a
 * device that refuses writes. Log objects in different processes share nothing but the file
 * itself.
 */
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <agent_log/agent_monitor_log.h>

#include "test_env.h"

namespace
{
/// The record's line without its time stamp (which is checked on its own).
std::string withoutTimestamp( const std::string& aLine )
{
    const std::string prefix = "{\"ts\":\"";
    // EXPECT is used because ASSERT can only return from void functions. The search for the
    // closing quote starts behind the prefix, so the first quote found ends the stamp, and
    // {"ts":"2025-03-07T14:05:09.042","event" becomes {"ts":"…","event".
    EXPECT_EQ( aLine.rfind( prefix, 0 ), 0u ) << aLine;
    size_t end = aLine.find( '"', prefix.size() );
    return "{\"ts\":\"…\"" + aLine.substr( end + 1 );
}
} // namespace


TEST( AgentMonitorLog, RecordLines )
{
    TEMP_DIR          dir;
    AGENT_MONITOR_LOG log( dir.PathUtf8() + "/logs" );

    // The tool input is embedded as raw JSON and must come out as an object, while results,
    // commands and errors are escaped into strings. A negative duration and an empty mode are
    // written as they are.
    log.LogToolStart( "tu1", "sch_add", "Add R1", "{\"ref\":\"R1\"}" );
    log.LogToolEnd( "tu1", "sch_add", "line\n\"quoted\"", true, -5 );
    log.LogCommandStart( "run_shell", "sch", "print('x')\tok" );
    log.LogCommandEnd( "run_terminal", "", "(no output)", false, 1234 );
    log.LogError( "validation", "bad\\path\r" );

    std::vector<std::string> lines = TextLines( ReadTextFile( wxString::FromUTF8( log.GetLogPath() ) ) );
    // Must stop the test on a mismatch: the loop below runs over the lines read and indexes the
    // five expected ones with the same counter.
    ASSERT_EQ( lines.size(), 5u );

    const std::vector<std::string> expected = {
        "{\"ts\":\"…\",\"event\":\"tool_start\",\"tool_id\":\"tu1\",\"tool_name\":\"sch_add\",\"description\":\"Add R1\",\"input\":{\"ref\":\"R1\"}}",
        "{\"ts\":\"…\",\"event\":\"tool_end\",\"tool_id\":\"tu1\",\"tool_name\":\"sch_add\",\"success\":true,\"duration_ms\":-5,\"result\":\"line\\n\\\"quoted\\\"\"}",
        "{\"ts\":\"…\",\"event\":\"cmd_start\",\"type\":\"run_shell\",\"mode\":\"sch\",\"cmd\":\"print('x')\\tok\"}",
        "{\"ts\":\"…\",\"event\":\"cmd_end\",\"type\":\"run_terminal\",\"mode\":\"\",\"success\":false,\"duration_ms\":1234,\"output\":\"(no output)\"}",
        "{\"ts\":\"…\",\"event\":\"error\",\"context\":\"validation\",\"error\":\"bad\\\\path\\r\"}",
    };

    for( size_t i = 0; i < lines.size(); ++i )
    {
        EXPECT_EQ( withoutTimestamp( lines[i] ), expected[i] );
        EXPECT_TRUE( nlohmann::json::accept( lines[i] ) ) << lines[i];
    }

    // Folder and file are private to the user: the log holds tool inputs and results.
    struct stat info;
    ASSERT_EQ( stat( ( dir.PathUtf8() + "/logs" ).c_str(), &info ), 0 );
    // The mask drops the file type bits, so the comparison sees only the permissions.
    EXPECT_EQ( info.st_mode & 0777, 0700u );
    ASSERT_EQ( stat( log.GetLogPath().c_str(), &info ), 0 );
    EXPECT_EQ( info.st_mode & 0777, 0600u );
}


TEST( AgentMonitorLog, Escaping )
{
    struct CASE
    {
        std::string in;
        std::string out;
    };

    const CASE cases[] = {
        { "\"", "\\\"" },
        { "\\", "\\\\" },
        { "\n\r\t", "\\n\\r\\t" },
        { std::string( 1, '\0' ), "\\u0000" },
        { "\x01", "\\u0001" },
        { "\x08", "\\u0008" },
        { "\x1f", "\\u001f" },
        { "\x7f", "\x7f" },
        { "gr\xc3\xbc\xc3\x9f \xe2\x82\xac", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac" },
        { "/ <b>", "/ <b>" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( AGENT_MONITOR_LOG::EscapeJson( c.in ), c.out );
}


TEST( AgentMonitorLog, TimestampMilliseconds )
{
    // 2025-03-07 14:05:09 UTC; the local zone of the run decides the hours.
    const long long second = 1741356309LL * 1000;

    std::string onSecond = AGENT_MONITOR_LOG::FormatTimestamp( second );
    std::string later = AGENT_MONITOR_LOG::FormatTimestamp( second + 42 );
    // The layout is 10 characters of date, the T at index 10, 8 of time, then a point and three
    // digits: 10 + 1 + 8 + 4 = 23. The milliseconds start at index 19 and are padded with zeros,
    // so 42 gives ".042".
    EXPECT_EQ( onSecond.size(), 23u );
    EXPECT_EQ( onSecond.substr( 19 ), ".000" );
    EXPECT_EQ( later.substr( 19 ), ".042" );
    EXPECT_EQ( onSecond.substr( 0, 19 ), later.substr( 0, 19 ) );
    EXPECT_EQ( onSecond[10], 'T' );
    EXPECT_EQ( AGENT_MONITOR_LOG::GetTimestamp().size(), 23u );
}


TEST( AgentMonitorLog, CutOnOpen )
{
    struct CASE
    {
        const char* name;
        long long   size;
        bool        lineFeeds;
        long long   expectedOld; // bytes of the old file kept; -1: at most 5 MiB, from a line start
    };

    const long long MiB = 1024 * 1024;
    const CASE      cases[] = {
        { "11 MiB of lines", 11 * MiB, true, -1 },
        { "exactly 10 MiB", 10 * MiB, true, 10 * MiB },
        { "no line feed in the last 5 MiB", 11 * MiB, false, 0 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEMP_DIR    dir;
        std::string folder = dir.PathUtf8() + "/logs";
        wxFileName::Mkdir( wxString::FromUTF8( folder ), 0700, wxPATH_MKDIR_FULL );

        std::string old;
        old.reserve( c.size );

        if( c.lineFeeds )
        {
            // The padding varies from 60 to 109 characters, so lines differ in length and a cut at
            // a fixed byte count normally lands inside one.
            for( int i = 0; (long long) old.size() < c.size; ++i )
                old += "{\"n\":" + std::to_string( i ) + ",\"pad\":\"" + std::string( 60 + i % 50, 'x' ) + "\"}\n";

            // The loop overshoots, so the text is trimmed to the exact size. That cuts the last
            // record short, and the line feed put back at the end keeps the new record on its own
            // line.
            old.resize( c.size );
            old.back() = '\n';
        }
        else
        {
            // Makes 5 MiB of a, one line feed and 6 MiB - 1 of b, 11 MiB in total. The last 5 MiB
            // then hold no line start to keep from, so nothing of the old file may remain.
            old = std::string( c.size - 6 * MiB, 'a' ) + "\n" + std::string( 6 * MiB - 1, 'b' );
        }

        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( folder + "/agent-monitor.jsonl" ), old ) );

        AGENT_MONITOR_LOG log( folder );
        log.LogError( "ctx", "new" );

        std::string now = ReadTextFile( wxString::FromUTF8( log.GetLogPath() ) );
        // Old lines begin with {"n" or a plain letter, so the last {"ts" marks the new record and
        // everything before it is what the cut kept.
        size_t      newLine = now.rfind( "{\"ts\"" );
        ASSERT_NE( newLine, std::string::npos );
        std::string kept = now.substr( 0, newLine );

        if( c.expectedOld >= 0 )
        {
            EXPECT_EQ( (long long) kept.size(), c.expectedOld );
        }
        else
        {
            EXPECT_LE( (long long) kept.size(), 5 * MiB );
            // The longest line is 16 fixed characters, up to 6 digits and 109 of padding, 131 in
            // all. Moving on to the next line start therefore loses fewer than 200 bytes.
            EXPECT_GT( (long long) kept.size(), 5 * MiB - 200 );
            EXPECT_EQ( kept.rfind( "{\"n\":", 0 ), 0u );
            // What was kept must be the unchanged tail of the old file.
            EXPECT_EQ( old.compare( old.size() - kept.size(), kept.size(), kept ), 0 );
        }

        EXPECT_NE( now.find( "\"context\":\"ctx\",\"error\":\"new\"}\n", newLine ), std::string::npos );
    }
}


TEST( AgentMonitorLog, UnwritableFolderIsSilent )
{
    TEMP_DIR dir;
    // A file where the logs folder should be: nothing can be created below it.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "logs" ) ), "x" ) );
    AGENT_MONITOR_LOG log( dir.PathUtf8() + "/logs" );
    log.LogError( "a", "b" );
    log.LogToolEnd( "1", "t", "r", true, 1 );
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "logs" ) ) ), "x" );
}


TEST( AgentMonitorLog, FileReplacedByAnotherWriterIsFollowed )
{
    TEMP_DIR    dir;
    std::string folder = dir.PathUtf8() + "/logs";
    AGENT_MONITOR_LOG log( folder );
    // Puts the file in place before the rename. A log that went on writing to the replaced file
    // would leave only "kept" to be read under this path.
    log.LogError( "first", "" );

    // Another writer cut the file: it renamed a new one over the old.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "replacement" ) ), "kept\n" ) );
    ASSERT_EQ( std::rename( ( dir.PathUtf8() + "/replacement" ).c_str(), log.GetLogPath().c_str() ), 0 );
    log.LogError( "second", "" );

    std::vector<std::string> lines = TextLines( ReadTextFile( wxString::FromUTF8( log.GetLogPath() ) ) );
    ASSERT_EQ( lines.size(), 2u );
    EXPECT_EQ( lines[0], "kept" );
    EXPECT_NE( lines[1].find( "\"second\"" ), std::string::npos );
}


TEST( AgentMonitorLog, ConcurrentWritersNeverInterleave )
{
    TEMP_DIR    dir;
    std::string folder = dir.PathUtf8() + "/logs";
    const int   perWriter = 400;
    const std::string big( 3000, 'z' ); // records larger than a pipe buffer's atomic size

    auto write = [&]( AGENT_MONITOR_LOG& aLog, const std::string& aWho )
    {
        for( int i = 0; i < perWriter; ++i )
            aLog.LogToolEnd( aWho, "tool", big + std::to_string( i ), true, i );
    };

    // Empties the stdio buffers first, so the child does not inherit a copy of unwritten output.
    fflush( nullptr );
    pid_t child = fork();
    ASSERT_GE( child, 0 );

    if( child == 0 )
    {
        // The second process, with its own log object, as the terminal module would have.
        AGENT_MONITOR_LOG other( folder );
        write( other, "child" );
        // Leaves without running the remaining tests in the child. It also skips the destructor of
        // the child's log, so records still buffered in that object would be missing from the
        // count below.
        _exit( 0 );
    }

    {
        // Both threads share one log object, which tests locking within a process while the child
        // tests it between processes.
        AGENT_MONITOR_LOG log( folder );
        std::thread       a( [&]() { write( log, "thread-a" ); } );
        std::thread       b( [&]() { write( log, "thread-b" ); } );
        a.join();
        b.join();
    }

    int status = 0;
    waitpid( child, &status, 0 );
    ASSERT_TRUE( WIFEXITED( status ) && WEXITSTATUS( status ) == 0 );

    std::vector<std::string> lines = TextLines( ReadTextFile( wxString::FromUTF8( folder + "/agent-monitor.jsonl" ) ) );
    ASSERT_EQ( lines.size(), 3u * perWriter );
    std::map<std::string, int> counts;

    for( const std::string& line : lines )
    {
        // With exceptions off, a torn line parses to a discarded value, which is not an object and
        // fails the next check.
        nlohmann::json record = nlohmann::json::parse( line, nullptr, false );
        ASSERT_TRUE( record.is_object() ) << line.substr( 0, 80 );
        counts[record["tool_id"].get<std::string>()]++;
    }

    // Counting per writer keeps a lost record of one from being hidden by a duplicate of another.
    EXPECT_EQ( counts, ( std::map<std::string, int>{ { "child", perWriter }, { "thread-a", perWriter }, { "thread-b", perWriter } } ) );
}


TEST( AgentMonitorLog, FailedWriteDoesNotSilenceTheLog )
{
    if( access( "/dev/full", W_OK ) != 0 )
        GTEST_SKIP() << "no /dev/full";

    TEMP_DIR          dir;
    AGENT_MONITOR_LOG log( dir.PathUtf8() + "/logs" );
    const std::string path = log.GetLogPath();

    // The log's name leads to a device that refuses every write: the record is lost...
    ASSERT_EQ( symlink( "/dev/full", path.c_str() ), 0 );
    log.LogError( "lost", "" );

    // ...but once the name leads to a file again, the next record is written.
    ASSERT_EQ( unlink( path.c_str() ), 0 );
    log.LogError( "kept", "" );

    std::vector<std::string> lines = TextLines( ReadTextFile( wxString::FromUTF8( path ) ) );
    ASSERT_EQ( lines.size(), 1u );
    EXPECT_NE( lines[0].find( "\"kept\"" ), std::string::npos );
}
