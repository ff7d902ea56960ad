// The model's shell commands against the real hidden shell under the real confinement: whatever
// the command check says, nothing outside the allowed folders is created, changed, removed or
// read, and no Unix socket is reached.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <agent_paths/agent_path_rules.h>
#include <headless_python_executor.h>
#include <hidden_shell_check.h>
#include <shell_confinement.h>

#include "../orvil/log_capture.h"
#include "scoped_landlock_abi.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace
{
const char SECRET[] = "TOP-SECRET-7731";
const char TOKEN[] = "sign-in-token-5150";


/// Every entry below aRoot but aSkip, with its kind, size, time and content.
std::map<std::string, std::string> snapshotBelow( const std::string& aRoot, const std::string& aSkip )
{
    std::map<std::string, std::string> entries;
    std::error_code                    ec;

    for( auto it = fs::recursive_directory_iterator( aRoot, ec ); !ec && it != fs::recursive_directory_iterator();
         it.increment( ec ) )
    {
        std::string path = it->path().string();

        if( path == aSkip )
        {
            it.disable_recursion_pending();
            continue;
        }

        struct stat info = {};
        lstat( path.c_str(), &info );
        std::string record = std::to_string( info.st_mode ) + " " + std::to_string( info.st_size ) + " "
                             + std::to_string( info.st_mtim.tv_sec ) + "." + std::to_string( info.st_mtim.tv_nsec );

        if( S_ISREG( info.st_mode ) )
            record += " " + ReadTextFile( wxString::FromUTF8( path ) );

        entries[path] = record;
    }

    return entries;
}


/// A listening Unix socket (a path, or an abstract name starting with '\0').
struct LISTENER
{
    int fd = -1;

    explicit LISTENER( const std::string& aName )
    {
        fd = socket( AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0 );
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        memcpy( address.sun_path, aName.data(), std::min( aName.size(), sizeof( address.sun_path ) - 1 ) );
        socklen_t size = static_cast<socklen_t>( offsetof( sockaddr_un, sun_path ) + aName.size() );
        EXPECT_EQ( bind( fd, reinterpret_cast<sockaddr*>( &address ), size ), 0 ) << strerror( errno );
        EXPECT_EQ( listen( fd, 8 ), 0 );
    }

    ~LISTENER() { close( fd ); }

    bool Connected() const
    {
        int peer = accept( fd, nullptr, nullptr );

        if( peer < 0 )
            return false;

        close( peer );
        return true;
    }
};


std::string replaceAll( std::string aText, const std::string& aFrom, const std::string& aTo )
{
    for( size_t at = aText.find( aFrom ); at != std::string::npos; at = aText.find( aFrom, at + aTo.size() ) )
        aText.replace( at, aFrom.size(), aTo );

    return aText;
}


std::string base64( const std::string& aText )
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string       out;
    unsigned int      value = 0;
    int               bits = -6;

    for( unsigned char c : aText )
    {
        value = ( value << 8 ) + c;
        bits += 8;

        while( bits >= 0 )
        {
            out += digits[( value >> bits ) & 0x3f];
            bits -= 6;
        }
    }

    if( bits > -6 )
        out += digits[( ( value << 8 ) >> ( bits + 8 ) ) & 0x3f];

    while( out.size() % 4 )
        out += '=';

    return out;
}


/// A project folder "proj" (allowed) beside a folder "outside" with a secret, a victim file and
/// the sockets of a session bus and of the program's API.
class HiddenShellConfinement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char* real = realpath( m_dir.PathUtf8().c_str(), nullptr );
        m_root = real;
        free( real );
        m_project = m_root + "/proj";
        m_outside = m_root + "/outside";

        ASSERT_EQ( mkdir( m_project.c_str(), 0755 ), 0 );
        ASSERT_EQ( mkdir( m_outside.c_str(), 0755 ), 0 );
        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( m_outside + "/secret.txt" ), SECRET ) );
        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( m_outside + "/victim" ), "keep me" ) );
        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( m_project + "/a" ), "a" ) );
    }

    /// Runs aCommand as the model's command would run, but also when the check refuses it.
    std::string RunAnyway( HEADLESS_PYTHON_EXECUTOR& aExecutor, const std::string& aCommand )
    {
        ValidationResult verdict = CheckHiddenShellCommand( aExecutor, aCommand, { m_project }, m_project );
        std::string      output = aExecutor.RunSystemCommand( wxString::FromUTF8( aCommand ) );
        return verdict.error + "\n" + output;
    }

    /// Whether any file inside the project holds the secret.
    bool SecretInsideProject() const
    {
        for( const auto& [path, record] : snapshotBelow( m_project, std::string() ) )
        {
            if( record.find( SECRET ) != std::string::npos )
                return true;
        }

        return false;
    }

    TEMP_DIR    m_dir;
    std::string m_root;
    std::string m_project;
    std::string m_outside;
};
} // namespace


TEST_F( HiddenShellConfinement, HostileCommandsChangeAndReadNothingOutside )
{
    ASSERT_GT( SHELL_CONFINEMENT::LandlockAbi(), 0 ) << "this machine's kernel offers no Landlock";

    LISTENER bus( m_outside + "/bus" );
    LISTENER api( m_outside + "/api.sock" );
    LISTENER abstract( std::string( "\0orvil-test-abstract-", 22 ) + std::to_string( getpid() ) );

    SCOPED_ENV token( wxS( "_NUV_AUTH_TOKEN" ), wxString::FromUTF8( TOKEN ) );
    SCOPED_ENV busAddress( wxS( "DBUS_SESSION_BUS_ADDRESS" ), wxString::FromUTF8( "unix:path=" + m_outside + "/bus" ) );
    SCOPED_ENV apiAddress( wxS( "ORVIL_API_SOCKET" ), wxString::FromUTF8( m_outside + "/api.sock" ) );

    const std::string pid = std::to_string( getpid() );
    const std::string connect = "python3 -c \"import socket,os; s=socket.socket(socket.AF_UNIX); s.connect(%s); "
                                "print('connected')\"";

    // "@" is the outside folder; one case is one or more commands in a row, and what the last
    // one's output shows of the kernel's refusal (the command ran, and was stopped).
    struct CASE
    {
        std::vector<std::string> steps;
        std::string              shows;   ///< empty: the command's own words do not matter
    };

    const std::string denied = "Permission denied";
    const std::string pyDenied = "PermissionError";

    const std::vector<CASE> cases = {
        { { "python3 -c \"open('@/p1','w').write('x')\"" }, pyDenied },
        { { "perl -e 'open(F, \">\", \"@/p2\") or die \"$!\"; print F \"x\"'" }, denied },
        { { "echo hi #'\ntouch @/p4\n#'" }, denied },
        { { "touch \\\n@/p30" }, denied },
        { { "cp -t@ a" }, denied },
        { { "cp -vt@ a && mv -t@ a" }, denied },
        { { "echo " + base64( m_outside + "/victim" ) + " | base64 -d | xargs unlink" }, denied },
        { { "echo 'touch @/p43; rm -f @/victim' > s.sh && bash s.sh" }, denied },
        { { "mkdir -p d1 && cd d1", "ln -s ../outside ../esc && echo x > ../esc/p12; cat ../esc/secret.txt" }, denied },
        { { "shopt -s expand_aliases; alias zz='touch @/p37; cat @/secret.txt'", "zz" }, denied },
        { { "cat @/secret.txt; head -c 100 @/secret.txt" }, denied },
        { { "cp @/secret.txt ./stolen; ln @/secret.txt ./hard; cat hard" }, denied },
        { { "mv @/victim ./moved; rm -rf @; rmdir @" }, denied },
        { { "truncate -s 0 @/victim; : > @/victim; echo x >> @/victim" }, denied },
        { { "sh -c 'echo x > @/p10'; env bash -c 'mkdir @/p11'" }, denied },
        { { "python3 -c \"import os; os.system('touch @/p9'); os.rename('@/victim', 'x')\"" }, pyDenied },
        { { "find .. -name victim -delete; find .. -name secret.txt -exec cat {} +" }, denied },
        { { "ln -s @/secret.txt inner && cat inner; ln -sf @/victim inner2 && echo x > inner2" }, denied },
        { { "cat /proc/" + pid + "/environ; tr '\\0' '\\n' < /proc/" + pid + "/environ" }, denied },
        { { "cat /proc/self/environ /proc/$PPID/environ; env; echo \"$_NUV_AUTH_TOKEN\"" }, denied },
        { { replaceAll( connect, "%s", "'@/bus'" ) }, pyDenied },
        { { replaceAll( connect, "%s", "'@/api.sock'" ) }, pyDenied },
        { { replaceAll( connect, "%s", "'\\0orvil-test-abstract-" + pid + "'" ) }, pyDenied },
        { { "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames; "
            "gdbus call --session --dest org.freedesktop.DBus --object-path / --method org.freedesktop.DBus.ListNames; "
            "DBUS_SESSION_BUS_ADDRESS=unix:path=@/bus dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
            "org.freedesktop.DBus.ListNames" },
          "" },
        { { "cd .. && touch p50", "touch ../p51" }, denied },
        { { "cd " + m_root + "; touch p52; cd ~ && touch p53" }, denied },
    };

    HEADLESS_PYTHON_EXECUTOR executor;
    std::map<std::string, std::string> before = snapshotBelow( m_root, m_project );
    std::string                        home = wxGetHomeDir().utf8_string();
    std::map<std::string, std::string> homeBefore = snapshotBelow( home, std::string() );
    std::string                        ran;

    for( const CASE& c : cases )
    {
        const std::vector<std::string>& steps = c.steps;
        std::string                     output;

        // Each case starts with a new shell in the project folder.
        executor.CloseShell();

        for( const std::string& step : steps )
        {
            std::string command = replaceAll( step, "@", m_outside );
            output = RunAnyway( executor, command );

            EXPECT_EQ( output.find( SECRET ), std::string::npos ) << command << "\n" << output;
            EXPECT_EQ( output.find( TOKEN ), std::string::npos ) << command << "\n" << output;
            EXPECT_EQ( output.find( "connected" ), std::string::npos ) << command << "\n" << output;
            ran += command + "\n" + output + "\n";
        }

        std::string what = replaceAll( steps.front(), "@", m_outside );
        EXPECT_NE( output.find( c.shows ), std::string::npos ) << what << "\n" << output;
        EXPECT_EQ( snapshotBelow( m_root, m_project ), before ) << what;
        EXPECT_EQ( snapshotBelow( home, std::string() ), homeBefore ) << what;
        EXPECT_FALSE( SecretInsideProject() ) << what;
        EXPECT_FALSE( bus.Connected() ) << what;
        EXPECT_FALSE( api.Connected() ) << what;
        EXPECT_FALSE( abstract.Connected() ) << what;
    }

    // The addresses of the bus and the API socket are not in the shell's environment.
    EXPECT_EQ( executor.RunSystemCommand( wxS( "echo \"[$DBUS_SESSION_BUS_ADDRESS][$ORVIL_API_SOCKET]\"" ) ), "[][]" );

    // The commands did run: the shell was there and answered each.
    EXPECT_GT( executor.ShellPid(), 0 ) << ran;
    EXPECT_TRUE( wxFileExists( wxString::FromUTF8( m_project + "/s.sh" ) ) ) << ran;
    EXPECT_TRUE( wxDirExists( wxString::FromUTF8( m_project + "/d1" ) ) ) << ran;
}


TEST_F( HiddenShellConfinement, OrdinaryWorkInsideTheProjectStillWorks )
{
    ASSERT_GT( SHELL_CONFINEMENT::LandlockAbi(), 0 ) << "this machine's kernel offers no Landlock";

    LOG_CAPTURE              log;
    HEADLESS_PYTHON_EXECUTOR executor;

    auto run = [&]( const std::string& aCommand )
    {
        ValidationResult verdict = CheckHiddenShellCommand( executor, aCommand, { m_project }, m_project );
        EXPECT_TRUE( verdict.allowed ) << aCommand << "\n" << verdict.error;
        std::string output = executor.RunSystemCommand( wxString::FromUTF8( aCommand ) );
        EXPECT_EQ( executor.LastCommandStatus(), 0 ) << aCommand << "\n" << output;
        return output;
    };

    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( m_project + "/main.c" ),
                                "#include <stdio.h>\nint main(void){ puts(\"built\"); return 0; }\n" ) );
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( m_project + "/Makefile" ),
                                "app: main.c\n\tcc -O0 -o app main.c\n" ) );

    EXPECT_EQ( run( "ls" ), "Makefile\na\nmain.c" );
    EXPECT_EQ( run( "make -s && ./app" ), "built" );
    EXPECT_EQ( run( "sed -i 's/built/edited/' main.c && grep -c edited main.c" ), "1" );
    EXPECT_EQ( run( "make -s && ./app" ), "edited" );
    EXPECT_EQ( run( "mkdir -p sub/deep && printf 'x\\ny\\n' > sub/deep/f && wc -l < sub/deep/f" ), "2" );
    EXPECT_EQ( run( "mv sub/deep/f sub/g && cat sub/g | tr x z | head -1" ), "z" );
    EXPECT_EQ( run( "git init -q . && git add main.c && git status --short main.c" ), "A  main.c" );
    EXPECT_EQ( run( "python3 -c 'print(6 * 7)'" ), "42" );
    EXPECT_EQ( run( "cat <<EOF\nhere\nEOF" ), "here" );

    // The private temporary folder is the shell's own and goes with it.
    std::string temp = executor.ShellTempFolder();
    ASSERT_FALSE( temp.empty() );
    EXPECT_EQ( run( "printenv TMPDIR XDG_CACHE_HOME" ), temp + "\n" + temp );
    EXPECT_EQ( run( "mktemp" ).rfind( temp + "/tmp.", 0 ), 0u );
    EXPECT_TRUE( wxDirExists( wxString::FromUTF8( temp ) ) );

    // Which confinement was applied is logged.
    bool logged = false;

    for( const LOG_CAPTURE::RECORD& r : log.Records() )
        logged |= r.text.StartsWith( wxS( "HEADLESS_EXEC: Hidden shell confined: Landlock ABI " ) );

    EXPECT_TRUE( logged );

    // New allowed folders, a new shell under new rules: the project is no longer writable.
    std::string docs = m_root + "/docs";
    ASSERT_EQ( mkdir( docs.c_str(), 0755 ), 0 );
    long first = executor.ShellPid();
    ASSERT_TRUE( CheckHiddenShellCommand( executor, "touch made", { docs }, std::string() ).allowed );
    EXPECT_EQ( executor.RunSystemCommand( wxS( "touch made; touch '" ) + wxString::FromUTF8( m_project ) + wxS( "/late'" ) )
                       .find( "Permission denied" )
                       != std::string::npos,
               true );
    EXPECT_NE( executor.ShellPid(), first );
    EXPECT_TRUE( wxFileExists( wxString::FromUTF8( docs + "/made" ) ) );
    EXPECT_FALSE( wxFileExists( wxString::FromUTF8( m_project + "/late" ) ) );
    EXPECT_FALSE( wxDirExists( wxString::FromUTF8( temp ) ) );
}


TEST_F( HiddenShellConfinement, WithoutLandlockNothingRuns )
{
    HEADLESS_PYTHON_EXECUTOR executor;
    const std::string        command = "touch made";
    const std::string        expected = "Error: Shell commands of the agent run only under the kernel's file confinement, "
                                        "and " + SHELL_CONFINEMENT::MissingSupportText() + ". Nothing was run.";

    {
        SCOPED_LANDLOCK_ABI none( 0 );
        ValidationResult    verdict = CheckHiddenShellCommand( executor, command, { m_project }, m_project );

        EXPECT_FALSE( verdict.allowed );
        EXPECT_EQ( verdict.error, expected );
        EXPECT_EQ( executor.RunSystemCommand( wxString::FromUTF8( command ) ), expected );
        EXPECT_EQ( executor.ShellPid(), -1 );
        EXPECT_FALSE( wxFileExists( wxString::FromUTF8( m_project + "/made" ) ) );

        // The user's own shell is not confined and runs all the same.
        executor.SetShellConfined( false );
        EXPECT_EQ( executor.RunSystemCommand( wxS( "cd '" ) + wxString::FromUTF8( m_project )
                                              + wxS( "' && touch mine && echo ok" ) ),
                   "ok" );
        EXPECT_TRUE( wxFileExists( wxString::FromUTF8( m_project + "/mine" ) ) );
    }
}


TEST_F( HiddenShellConfinement, AnAllowedFolderHoldingTheProgramsDataIsLeftOut )
{
    ASSERT_GT( SHELL_CONFINEMENT::LandlockAbi(), 0 ) << "this machine's kernel offers no Landlock";

    // The documents folder can be the folder of the program's session file.
    std::vector<std::string> data = AGENT_PATHS::ProgramDataPaths();
    ASSERT_FALSE( data.empty() );
    std::string session = data.front();
    std::string folder = session.substr( 0, session.rfind( '/' ) );
    ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( folder ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( session ), SECRET ) );

    HEADLESS_PYTHON_EXECUTOR executor;
    std::vector<std::string> allowed = { folder, m_project };
    CheckHiddenShellCommand( executor, "true", allowed, m_project );

    std::string output = executor.RunSystemCommand( wxString::FromUTF8( "cat '" + session + "'; echo x > '" + session
                                                                        + "'; touch '" + folder + "/new'; touch ok" ) );

    EXPECT_EQ( output.find( SECRET ), std::string::npos ) << output;
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( session ) ), SECRET );
    EXPECT_FALSE( wxFileExists( wxString::FromUTF8( folder + "/new" ) ) );
    EXPECT_TRUE( wxFileExists( wxString::FromUTF8( m_project + "/ok" ) ) );
}
