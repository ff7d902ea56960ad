// Outside programs with a time limit and the temporary folders they work in, with real children.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <process/orvil_cli_util.h>
#include <process/process_util.h>
#include <test_env.h>
#include "../widgets/widget_test_utils.h"

namespace fs = std::filesystem;

namespace
{
/// Gone, or a zombie waiting for whoever adopted it.
bool processGone( pid_t aPid )
{
    // Signal 0 delivers nothing and only tests the id. A zombie still passes this test, so its
    // state has to be read as well.
    if( kill( aPid, 0 ) != 0 )
        return true;

    std::ifstream stat( "/proc/" + std::to_string( aPid ) + "/stat" );
    std::string   line;
    std::getline( stat, line );
    // The program name in parentheses may itself hold spaces or a ')', so the search runs from the
    // end. In "123 (sleep) Z 1" the last ')' is at index 10 and the state letter at 12. If the
    // process vanishes before the read, the line is empty and the answer is false; callers poll
    // again.
    size_t close = line.rfind( ')' );
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}
} // namespace


TEST( ProcessUtil, RunCommand )
{
    // What seq 1 3000 prints: 9*2 + 90*3 + 900*4 + 2001*5 = 13893 bytes, so a lost or misplaced
    // piece of output shows as a difference.
    std::string many;

    for( int i = 1; i <= 3000; ++i )
        many += std::to_string( i ) + "\n";

    struct CASE
    {
        const char*              name;
        std::string              program;
        std::vector<std::string> args;
        int                      status;
        std::string              out;
        std::string              err;
    };

    // With sh -c, the first argument after the script becomes $0, so the "sh" in the argument case
    // is a filler and "$@" starts at "a b". printf repeats its format for each argument, and the
    // empty last one adds just a "|". A second round of shell expansion would alter $HOME and `x`.
    const CASE cases[] = {
        { "exit 3", "/bin/sh", { "-c", "echo out; exit 3" }, 3, "out\n", "" },
        { "error output only", "sh", { "-c", "echo oops >&2" }, 0, "", "oops\n" },
        { "more than one read, in order", "seq", { "1", "3000" }, 0, many, "" },
        { "arguments arrive one each, unchanged", "/bin/sh",
          { "-c", "printf '%s|' \"$@\"", "sh", "a b", "\"q\"", "$HOME", "`x`", "" }, 0,
          "a b|\"q\"|$HOME|`x`||", "" },
        { "missing program", "/no/such/program", {}, 127, "", "" },
        { "missing program on the search path", "no-such-program-here", {}, 127, "", "" },
    };

    for( const CASE& c : cases )
    {
        // The old text must be gone afterwards, even when the program is missing and nothing was
        // written.
        std::string out = "stale";
        std::string err = "stale";
        EXPECT_EQ( ProcessUtil::RunCommand( c.program, c.args, out, err, 20 ), c.status ) << c.name;
        EXPECT_EQ( out, c.out ) << c.name;
        EXPECT_EQ( err, c.err ) << c.name;
    }
}


TEST( ProcessUtil, TimeLimitKillsTheWholeGroup )
{
    TEMP_DIR     dir;
    std::string  pidFile = dir.PathUtf8() + "/pid";
    LOG_RECORDER log;

    // A limit of 0 must time out at once, not mean "no limit".
    for( int limit : { 0, 1 } )
    {
        // Starts at a value that is neither an id nor 0, so the 0 expected below proves that the
        // call wrote to the slot.
        std::atomic<int> slot{ -5 };
        std::string      out;
        std::string      err;
        auto             start = std::chrono::steady_clock::now();

        // pidFile arrives as $0. The shell leaves one sleep in the background, writes its id ($!)
        // to the file, and then sleeps in the foreground past either limit.
        int status = ProcessUtil::RunCommand( "/bin/sh",
                                              { "-c", "sleep 30 & echo $! > \"$0\"; echo started; sleep 30",
                                                pidFile },
                                              out, err, limit, &slot );

        EXPECT_EQ( status, -1 ) << limit;
        EXPECT_EQ( slot.load(), 0 ) << limit;
        // Far less than the 30 seconds both sleeps would take, so passing means the call did not
        // wait for them to finish.
        EXPECT_LT( std::chrono::steady_clock::now() - start, std::chrono::seconds( 10 ) );
        // The recorder spans both rounds, but the text contains the limit, so each round counts
        // its own message.
        EXPECT_EQ( log.Count( wxLOG_Error, wxString::Format( wxS( "ProcessUtil: Command timed out after %d seconds" ),
                                                             limit ) ),
                   1 )
                << log.Describe();

        // At limit 0 the shell may be killed before it prints or writes the id, so neither can be
        // checked.
        if( limit == 0 )
            continue;

        // What came before the time-out is kept, and the background child died too.
        EXPECT_EQ( out, "started\n" );
        pid_t background = std::stoi( ReadTextFile( dir.File( wxS( "pid" ) ) ) );
        bool  gone = false;

        // The signal takes effect a little after the call returns, so poll for up to 200 * 10 ms =
        // 2 seconds.
        for( int i = 0; i < 200 && !gone; ++i )
        {
            gone = processGone( background );

            if( !gone )
                std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
        }

        EXPECT_TRUE( gone );
    }
}


TEST( ProcessUtil, KillThroughThePublishedId )
{
    LOG_RECORDER     log;
    std::atomic<int> slot{ 0 };
    std::string      out;
    std::string      err;
    int              status = 0;

    // RunCommand blocks until the child ends, so it gets a thread of its own and the atomic slot
    // is the only thing read meanwhile. status, out and err belong to that thread until join().
    std::thread runner( [&] { status = ProcessUtil::RunCommand( "sleep", { "30" }, out, err, 20, &slot ); } );

    for( int i = 0; i < 500 && slot.load() == 0; ++i )
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );

    // kill() with id 0 would signal the test's own process group, so an empty slot must stop the
    // test here.
    ASSERT_GT( slot.load(), 0 );
    kill( slot.load(), SIGKILL );
    runner.join();
    // wxWidgets holds back messages logged on other threads until the main thread flushes them;
    // without this the count below could miss the message.
    wxLog::FlushActive();

    EXPECT_EQ( status, -1 );
    EXPECT_EQ( slot.load(), 0 );
    EXPECT_EQ( log.Count( wxLOG_Error, wxS( "ProcessUtil: Process killed by signal 9" ) ), 1 ) << log.Describe();
}


TEST( ProcessUtil, MakeTempDir )
{
    std::string first = ProcessUtil::MakeTempDir( "orvil_test_" );
    std::string second = ProcessUtil::MakeTempDir( "orvil_test_" );

    for( const std::string& dir : { first, second } )
    {
        // rfind() with position 0 can match only at the start, which makes this a prefix test.
        ASSERT_EQ( dir.rfind( "/tmp/orvil_test_", 0 ), 0u ) << dir;
        // The prefix has 16 characters and the unique part 6, so the path is 22 long.
        EXPECT_EQ( dir.size(), std::string( "/tmp/orvil_test_" ).size() + 6 );

        struct stat info;
        ASSERT_EQ( stat( dir.c_str(), &info ), 0 );
        EXPECT_TRUE( S_ISDIR( info.st_mode ) );
        // Masking with 0777 drops the file type bits; what remains must give access to the owner
        // alone.
        EXPECT_EQ( info.st_mode & 0777, 0700u );
    }

    EXPECT_NE( first, second );
    // The slash makes "no" a parent folder that does not exist, and the failure comes back as an
    // empty string.
    EXPECT_EQ( ProcessUtil::MakeTempDir( "no/such_" ), "" );

    ProcessUtil::RemoveTempDir( wxString::FromUTF8( first ) );
    ProcessUtil::RemoveTempDir( wxString::FromUTF8( second ) );
    EXPECT_FALSE( fs::exists( first ) );
    EXPECT_FALSE( fs::exists( second ) );
}


TEST( ProcessUtil, RemoveTempDir )
{
    // The target of the link made in layout(); its file shows whether removal went through the
    // link.
    TEMP_DIR outside;
    WriteTextFile( outside.File( wxS( "keep.txt" ) ), "keep" );

    auto layout = [&]( const std::string& aDir )
    {
        fs::create_directories( aDir + "/svg_out/deeper" );
        fs::create_directories( aDir + "/.hidden_dir" );
        WriteTextFile( wxString::FromUTF8( aDir + "/diff_input.orvil_pcb" ), "x" );
        WriteTextFile( wxString::FromUTF8( aDir + "/svg_out/a.svg" ), "x" );
        WriteTextFile( wxString::FromUTF8( aDir + "/svg_out/.b.svg" ), "x" );
        fs::create_directory_symlink( std::string( outside.PathUtf8() ), aDir + "/link" );
    };

    // One level of sub-folders: a folder below that level, and hidden entries of the folder
    // itself, stay with the folders that hold them; a link is removed, not followed.
    std::string dir = ProcessUtil::MakeTempDir( "orvil_test_" );
    // With an empty path, layout() would create its folders directly under the file system root.
    ASSERT_FALSE( dir.empty() );
    layout( dir );
    ProcessUtil::RemoveTempDir( wxString::FromUTF8( dir ) );

    std::set<std::string> left;

    // Cutting off dir.size() characters leaves paths such as "/svg_out/deeper". The iterator does
    // not descend into linked folders by default.
    for( const fs::directory_entry& entry : fs::recursive_directory_iterator( dir ) )
        left.insert( entry.path().string().substr( dir.size() ) );

    // "/svg_out/.b.svg" is absent from the set: a hidden file inside a sub-folder is removed,
    // while a hidden folder at the top stays.
    EXPECT_EQ( left, ( std::set<std::string>{ "/.hidden_dir", "/svg_out", "/svg_out/deeper" } ) );
    EXPECT_EQ( ReadTextFile( outside.File( wxS( "keep.txt" ) ) ), "keep" );
    fs::remove_all( dir );

    // The usual layout goes completely; a missing folder is no error.
    dir = ProcessUtil::MakeTempDir( "orvil_test_" );
    fs::create_directories( dir + "/svg_out" );
    WriteTextFile( wxString::FromUTF8( dir + "/svg_out/a.svg" ), "x" );
    WriteTextFile( wxString::FromUTF8( dir + "/svg_out/.b.svg" ), "x" );
    WriteTextFile( wxString::FromUTF8( dir + "/diff_input.orvil_sch" ), "x" );
    ProcessUtil::RemoveTempDir( wxString::FromUTF8( dir ) );
    EXPECT_FALSE( fs::exists( dir ) );
    ProcessUtil::RemoveTempDir( wxString::FromUTF8( dir ) );
}


TEST( ProcessUtil, ASlotSignalsOnlyItsUnreapedChildAndItsGroup )
{
    TEMP_DIR                  dir;
    LOG_RECORDER              log;
    ProcessUtil::PROCESS_SLOT slot;
    std::string               out;
    std::string               err;
    int                       status = 0;

    // An empty slot refuses whatever id it is given.
    EXPECT_FALSE( slot.Signal( 12345, SIGTERM ) );

    std::thread runner(
            [&]
            {
                // wait keeps the shell alive as long as its background sleep, so both are running
                // when the signal comes.
                status = ProcessUtil::RunCommand( "/bin/sh",
                                                  { "-c", "sleep 30 & echo $! > \"$0\"; wait", dir.PathUtf8() + "/pid" },
                                                  out, err, 20, slot );
            } );

    // Wait for both: the slot can hold the id before the shell has written the file, and std::stoi
    // further down throws on empty text.
    for( int i = 0; i < 500 && ( slot.Pid() == 0 || ReadTextFile( dir.File( wxS( "pid" ) ) ).empty() ); ++i )
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );

    int pid = slot.Pid();
    ASSERT_GT( pid, 0 );
    // The caller must name the id it means; one that differs from the slot's is refused and the
    // child keeps running.
    EXPECT_FALSE( slot.Signal( pid + 1, SIGTERM ) );
    EXPECT_TRUE( slot.Signal( pid, SIGTERM ) );
    runner.join();
    wxLog::FlushActive();

    EXPECT_EQ( status, -1 );
    EXPECT_EQ( slot.Pid(), 0 );
    EXPECT_EQ( log.Count( wxLOG_Error, wxS( "ProcessUtil: Process killed by signal 15" ) ), 1 ) << log.Describe();

    // The group went with it; the reaped id is never signalled again.
    pid_t background = std::stoi( ReadTextFile( dir.File( wxS( "pid" ) ) ) );
    bool  gone = false;

    for( int i = 0; i < 200 && !gone; ++i )
    {
        gone = processGone( background );

        if( !gone )
            std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
    }

    EXPECT_TRUE( gone );
    // Once a child is reaped the system may give its id to another process, so a late signal must
    // not go out.
    EXPECT_FALSE( slot.Signal( pid, SIGKILL ) );
}


TEST( OrvilCliUtil, LooksOnlyBesideTheProgram )
{
    TEMP_DIR     root;
    LOG_RECORDER log;
    wxString     jar = root.File( wxS( "SharedSupport/freerouting/freerouting.jar" ) );
    wxString     cli = root.File( wxS( "bin/orvil-cli" ) );

    // With the program at root/bin/prog, the tool is expected at root/bin/orvil-cli and the JAR at
    // root/SharedSupport/freerouting. Neither exists yet, so both paths come back empty and each
    // miss is logged once.
    OrvilCliUtil::SetExecutablePathOverride( root.File( wxS( "bin/prog" ) ) );
    EXPECT_EQ( GetFreeroutingJarPath(), "" );
    EXPECT_EQ( OrvilCliUtil::GetOrvilCliPath(), "" );
    EXPECT_EQ( log.Count( wxLOG_Info, wxS( "Freerouting: Looking for JAR at: " ) + jar ), 1 ) << log.Describe();
    EXPECT_EQ( log.Count( wxLOG_Warning, wxS( "Freerouting: JAR not found at " ) + jar ), 1 ) << log.Describe();
    EXPECT_EQ( log.Count( wxLOG_Warning, wxS( "OrvilCLI: orvil-cli not found at " ) + cli ), 1 ) << log.Describe();

    fs::create_directories( root.PathUtf8() + "/SharedSupport/freerouting" );
    fs::create_directories( root.PathUtf8() + "/bin" );
    WriteTextFile( jar, "jar" );
    WriteTextFile( cli, "cli" );
    EXPECT_EQ( GetFreeroutingJarPath(), jar.utf8_string() );
    EXPECT_EQ( OrvilCliUtil::GetOrvilCliPath(), cli.utf8_string() );
    OrvilCliUtil::SetExecutablePathOverride( wxEmptyString );

    OrvilCliUtil::SetJavaRuntimeOverride( "/opt/runtime/bin/java" );
    EXPECT_EQ( OrvilCliUtil::GetJavaRuntime(), "/opt/runtime/bin/java" );
    OrvilCliUtil::SetJavaRuntimeOverride( std::string() );
    // An empty override brings the default back. The expected value depends on the machine, so
    // this holds with or without an installed Java.
    EXPECT_EQ( OrvilCliUtil::GetJavaRuntime(), fs::exists( "/usr/bin/java" ) ? "/usr/bin/java" : "java" );
}
