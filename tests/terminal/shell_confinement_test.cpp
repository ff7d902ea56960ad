// The kernel confinement itself, applied in a forked child between preparation and use.
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <agent_paths/agent_path_rules.h>
#include <shell_confinement.h>

#include "scoped_landlock_abi.h"
#include "test_env.h"

namespace
{
/// errno of an open, 0 when it opened.
int openErrno( const std::string& aPath, int aFlags )
{
    // The mode 0644 counts only for rows that pass O_CREAT. O_CLOEXEC keeps the descriptor from
    // leaking into a program started later.
    int fd = open( aPath.c_str(), aFlags | O_CLOEXEC, 0644 );

    // The error is returned before any further call, since a later one such as close() could
    // overwrite errno.
    if( fd < 0 )
        return errno;

    close( fd );
    return 0;
}
} // namespace


TEST( ShellConfinement, TheChildReachesOnlyWhatTheRulesName )
{
    // Without Landlock the refusals below could not be observed, so the test stops with a failure
    // here instead of passing without having checked anything.
    ASSERT_GT( SHELL_CONFINEMENT::LandlockAbi(), 0 ) << "this machine's kernel offers no Landlock";

    TEMP_DIR    dir;
    std::string inside = dir.PathUtf8() + "/inside";
    std::string outside = dir.PathUtf8() + "/outside";
    ASSERT_EQ( mkdir( inside.c_str(), 0755 ), 0 );
    ASSERT_EQ( mkdir( outside.c_str(), 0755 ), 0 );
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( outside + "/secret" ), "secret" ) );

    // A listening Unix socket outside, as the session bus or the API socket would be.
    int         listener = socket( AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0 );
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string socketPath = outside + "/bus";
    snprintf( address.sun_path, sizeof( address.sun_path ), "%s", socketPath.c_str() );
    ASSERT_EQ( bind( listener, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ), 0 );
    // The listener was created non-blocking, so the accept() at the end returns -1 at once when no
    // connection is waiting. A blocking one would hang the test in exactly the case it hopes for.
    ASSERT_EQ( listen( listener, 4 ), 0 );

    // Two entries under dir matter later: inside is writable, while outside appears in no rule at
    // all. The device /dev/null is listed as a single file, which shows that a rule need not name
    // a folder.
    SHELL_CONFINEMENT::RULES rules;
    rules.writable = { inside, "/dev/null" };
    rules.readable = AGENT_PATHS::SystemReadableFolders();
    rules.readable.push_back( dir.PathUtf8() + "/no-such-folder" );   // left out, not an error

    SHELL_CONFINEMENT::PREPARED confinement;
    std::string                 error;
    // Preparation runs in the parent and reports through error; only Apply() runs in the child. A
    // process cannot shed a Landlock domain once it has entered it, so applying it here would
    // confine the rest of the test program too.
    ASSERT_TRUE( confinement.Prepare( rules, error ) ) << error;
    EXPECT_EQ( confinement.Abi(), SHELL_CONFINEMENT::LandlockAbi() );

    int code = RunInChild(
            [&]()
            {
                // A failed ASSERT leaves this lambda, so none of the file operations below run
                // unconfined when the rules could not be applied.
                ASSERT_TRUE( confinement.Apply() ) << strerror( errno );

                struct CASE
                {
                    std::string path;
                    int         flags;
                    // The errno the open must give, with 0 meaning that it must succeed.
                    int         expected;
                };

                // Order matters for the first two rows: one creates inside/made, the next reads it
                // back. The header stdio.h opens for reading but not for writing, which separates
                // the readable list from the writable one. The /proc and /etc/hostname rows fail
                // although ordinary file permissions may allow them, as no rule covers them.
                const CASE cases[] = {
                    { inside + "/made", O_WRONLY | O_CREAT, 0 },
                    { inside + "/made", O_RDONLY, 0 },
                    { "/dev/null", O_WRONLY | O_TRUNC, 0 },
                    { "/usr/include/stdio.h", O_RDONLY, 0 },
                    { "/usr/include/stdio.h", O_WRONLY, EACCES },
                    { outside + "/secret", O_RDONLY, EACCES },
                    { outside + "/secret", O_WRONLY | O_TRUNC, EACCES },
                    { outside + "/new", O_WRONLY | O_CREAT, EACCES },
                    { "/proc/1/environ", O_RDONLY, EACCES },
                    { "/proc/self/environ", O_RDONLY, EACCES },
                    { "/etc/hostname", O_RDONLY, EACCES },
                };

                for( const CASE& c : cases )
                    EXPECT_EQ( openErrno( c.path, c.flags ), c.expected ) << c.path;

                // Only failure is asked for, not a certain errno: Landlock can answer a move or
                // link between folders with EXDEV and other refusals with EACCES. The source file
                // must survive the first call, or the rename and link would fail merely because it
                // is gone; the parent checks its content afterwards.
                EXPECT_NE( unlink( ( outside + "/secret" ).c_str() ), 0 );
                EXPECT_NE( rename( ( outside + "/secret" ).c_str(), ( inside + "/stolen" ).c_str() ), 0 );
                EXPECT_NE( link( ( outside + "/secret" ).c_str(), ( inside + "/hard" ).c_str() ), 0 );
                EXPECT_NE( symlink( "x", ( outside + "/link" ).c_str() ), 0 );
                EXPECT_NE( mkdir( ( outside + "/d" ).c_str(), 0755 ), 0 );

                // No Unix-domain socket at all: no bus, no secret store, no API socket.
                errno = 0;
                // errno was cleared just before, so the EACCES compared next must come from this
                // call. AF_LOCAL is the same family as AF_UNIX; the later call adds the datagram
                // type.
                EXPECT_LT( socket( AF_UNIX, SOCK_STREAM, 0 ), 0 );
                EXPECT_EQ( errno, EACCES );
                EXPECT_LT( socket( AF_LOCAL, SOCK_DGRAM, 0 ), 0 );

                // Other sockets stay: a build may fetch over the network.
                int inet = socket( AF_INET, SOCK_STREAM, 0 );
                EXPECT_GE( inet, 0 );
                close( inet );
            } );

    // Failed expectations in the forked child are recorded in the child's memory only, so its exit
    // code is what brings them back to this process.
    EXPECT_EQ( code, 0 );

    // Nothing reached the socket, and the parent is not confined.
    EXPECT_LT( accept( listener, nullptr, nullptr ), 0 );
    close( listener );
    // Unchanged content also shows that the child's O_TRUNC open was refused before it could empty
    // the file. The next line repeats, with the same path and flags, an open that gave EACCES in
    // the child.
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( outside + "/secret" ) ), "secret" );
    EXPECT_EQ( openErrno( outside + "/new", O_WRONLY | O_CREAT ), 0 );
}


TEST( ShellConfinement, WithoutLandlockNothingIsPrepared )
{
    // Declared first and therefore destroyed last, so the pretended ABI 0 holds through both
    // Prepare() and Apply().
    SCOPED_LANDLOCK_ABI      none( 0 );
    SHELL_CONFINEMENT::PREPARED confinement;
    std::string              error;

    EXPECT_FALSE( confinement.Prepare( SHELL_CONFINEMENT::RULES(), error ) );
    EXPECT_EQ( error, SHELL_CONFINEMENT::MissingSupportText() );
    EXPECT_NE( error.find( "Landlock" ), std::string::npos );

    // Applying what was never prepared refuses rather than running unconfined.
    EXPECT_FALSE( confinement.Apply() );
}


TEST( ShellConfinement, TheLogNamesTheAbiAndItsLimits )
{
    struct CASE
    {
        int         abi;
        const char* has;
        bool        present;
    };

    // Describe() takes the ABI as an argument, so no kernel of that version is needed. Most rows
    // come in pairs around the version where a limit ends: truncate(2) is mentioned for 2 and no
    // longer for 3, signals for 5 but not for 6.
    const CASE cases[] = {
        { 2, "Landlock ABI 2", true },      { 2, "truncate(2)", true },  { 3, "truncate(2)", false },
        { 5, "signals", true },             { 6, "signals", false },     { 7, "/proc", true },
        { 1, "moved between folders", true }, { 2, "moved between folders", false },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( SHELL_CONFINEMENT::Describe( c.abi ).find( c.has ) != std::string::npos, c.present )
                << c.abi << " " << c.has;
    }
}


TEST( ShellConfinement, TheShippedProgramConfinesWhatItStartsOrStartsNothing )
{
    ASSERT_GT( SHELL_CONFINEMENT::LandlockAbi(), 0 ) << "this machine's kernel offers no Landlock";

    TEMP_DIR          dir;
    const std::string program = ProgramDir().utf8_string() + "/orvil_confine";
    const std::string inside = dir.PathUtf8() + "/in";
    ASSERT_EQ( mkdir( inside.c_str(), 0755 ), 0 );

    // popen() hands the line to a shell, so single quotes in the arguments keep redirections and
    // && for the confined shell. Standard error is merged into the output because the refusal
    // texts are compared as well. The status is -1 when the pipe could not be opened.
    auto run = [&]( const std::string& aArguments, int& aStatus )
    {
        std::string output;
        FILE*       pipe = popen( ( program + " " + aArguments + " 2>&1" ).c_str(), "r" );
        char        buffer[512];

        // Reading to the end before pclose() lets the program finish writing; lines longer than
        // the buffer arrive in pieces and are joined again.
        while( pipe && fgets( buffer, sizeof( buffer ), pipe ) )
            output += buffer;

        aStatus = pipe ? WEXITSTATUS( pclose( pipe ) ) : -1;
        return output;
    };

    struct CASE
    {
        std::string arguments;
        int         status;
        std::string output;
    };

    const std::string made = dir.PathUtf8() + "/made";
    // In the first row the write below inside succeeds and is read back as "ok", then the write to
    // made fails because only its sibling folder was granted. The status 2 and the "cannot create"
    // wording come from the shell itself. The other rows expect 126, the status for cases where no
    // program was started.
    const CASE        cases[] = {
        { "--write " + inside + " --read /usr --read /lib --read /lib64 --read /bin -- /bin/sh -c 'echo ok > "
                  + inside + "/f && cat " + inside + "/f; echo no > " + made + "'",
          2, "ok\n/bin/sh: 1: cannot create " + made + ": Permission denied\n" },
        { "--bogus x -- /bin/true", 126, "orvil_confine: unknown option '--bogus'; nothing was run.\n" },
        { "--write " + inside, 126, "orvil_confine: no program to run; nothing was run.\n" },
        { "--write " + inside + " -- /no/such/program", 126,
          "orvil_confine: cannot run /no/such/program: No such file or directory; nothing was run.\n" },
    };

    for( const CASE& c : cases )
    {
        int status = -1;
        EXPECT_EQ( run( c.arguments, status ), c.output ) << c.arguments;
        EXPECT_EQ( status, c.status ) << c.arguments;
    }

    // The error text alone would not prove that the file was never created.
    EXPECT_FALSE( wxFileExists( wxString::FromUTF8( made ) ) );
}
