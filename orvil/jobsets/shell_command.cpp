/*
 * Runs a command line through /bin/sh and collects its exit status and its two output streams.
 * PrepareShellCommand comes first: it rewrites references to known text variables and gathers
 * their values in a map, which RunShellCommand puts into the child's environment for the shell to
 * expand. RunShellCommand forks, reads two pipes until both are closed, and uses a third to learn
 * whether exec failed.
 */
#include <jobsets/shell_command.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <expand_vars.h>
#include <nuv/agent_auth.h>

extern char** environ;

namespace
{
bool isShellName( const wxString& aName )
{
    if( aName.IsEmpty() || !( wxIsalpha( aName[0] ) || aName[0] == '_' ) )
        return false;

    for( wxUniChar c : aName )
    {
        // This ASCII test covers the first character again, so a letter such as "é" that wxIsalpha
        // may accept is refused here. "PATH_2" passes; "2D" already fails above.
        if( !( ( c >= 'a' && c <= 'z' ) || ( c >= 'A' && c <= 'Z' ) || ( c >= '0' && c <= '9' ) || c == '_' ) )
            return false;
    }

    return true;
}


std::vector<wxString> splitLines( const std::string& aBytes )
{
    std::vector<wxString> lines;
    size_t                start = 0;

    // "a\r\nb\n" gives "a" and "b": a final line feed starts no further line, while an empty line
    // in the middle is kept.
    while( start < aBytes.size() )
    {
        size_t      end = aBytes.find( '\n', start );
        std::string line = aBytes.substr( start, end == std::string::npos ? std::string::npos : end - start );

        if( !line.empty() && line.back() == '\r' )
            line.pop_back();

        wxString text = wxString::FromUTF8( line );

        // FromUTF8 returns an empty string for bytes that are not valid UTF-8; Latin-1 accepts
        // every byte, so such a line still shows up.
        if( text.IsEmpty() && !line.empty() )
            text = wxString( line.c_str(), wxConvISO8859_1 );

        lines.push_back( text );

        if( end == std::string::npos )
            break;

        start = end + 1;
    }

    return lines;
}
} // namespace


SHELL_COMMAND PrepareShellCommand( const wxString& aCommand, const PROJECT* aProject )
{
    SHELL_COMMAND result;
    size_t        i = 0;

    while( i < aCommand.Length() )
    {
        if( aCommand[i] == '$' && i + 1 < aCommand.Length() && ( aCommand[i + 1] == '{' || aCommand[i + 1] == '(' ) )
        {
            wxUniChar close = aCommand[i + 1] == '{' ? '}' : ')';
            // The search takes the first closing sign. In "${A${B}}" the name "A${B" is refused,
            // one character is copied, and the scan later reaches "${B}" by itself.
            size_t    end = aCommand.find( close, i + 2 );

            if( end != wxString::npos )
            {
                wxString name = aCommand.Mid( i + 2, end - i - 2 );
                wxString value;

                if( isShellName( name ) && name != wxString::FromUTF8( AGENT_AUTH::TOKEN_VARIABLE )
                    && LookupTextVar( name, aProject, &value ) )
                {
                    // With OUT known as "a;b", "echo $(OUT)" becomes "echo ${OUT}" with the value
                    // in env. The shell expands it after parsing, so the semicolon starts no
                    // second command. An unknown name is copied as it stands, so "$(date)" remains
                    // a command substitution.
                    result.command << wxS( "${" ) << name << wxS( "}" );
                    result.env[name] = value;
                    i = end + 1;
                    continue;
                }
            }
        }

        result.command << aCommand[i];
        i++;
    }

    return result;
}


SHELL_RESULT RunShellCommand( const wxString& aCommand, const std::map<wxString, wxString>& aEnv,
                              const std::function<bool()>& aKeepGoing )
{
    SHELL_RESULT result;

    // Everything the child needs is made before the fork: it may only call exec and _exit.
    std::string              command( aCommand.ToUTF8() );
    std::vector<std::string> envStrings;

    for( char** var = environ; var && *var; ++var )
    {
        std::string entry( *var );
        std::string name = entry.substr( 0, entry.find( '=' ) );

        // A job set may come from anyone: the sign-in token stays with this program.
        if( name == AGENT_AUTH::TOKEN_VARIABLE )
            continue;

        // Names in aEnv replace inherited ones; without this test the child would get such a name
        // twice.
        if( aEnv.find( wxString::FromUTF8( name ) ) == aEnv.end() )
            envStrings.push_back( entry );
    }

    for( const auto& [name, value] : aEnv )
    {
        if( name != wxString::FromUTF8( AGENT_AUTH::TOKEN_VARIABLE ) )
            envStrings.push_back( std::string( name.ToUTF8() ) + "=" + std::string( value.ToUTF8() ) );
    }

    std::vector<char*> envp;

    // envp points into the strings of envStrings, so that vector must not grow or change from here
    // until the fork.
    for( std::string& entry : envStrings )
        envp.push_back( entry.data() );

    envp.push_back( nullptr );

    const char* argv[] = { "/bin/sh", "-c", command.c_str(), nullptr };

    // Close-on-exec shuts the original pipe ends when the shell starts, while the dup2 copies on 1
    // and 2 stay open. A successful exec thus closes execPipe without data, and a failed one sends
    // errno through it.
    int outPipe[2], errPipe[2], execPipe[2];

    if( pipe2( outPipe, O_CLOEXEC ) != 0 )
        return result;

    if( pipe2( errPipe, O_CLOEXEC ) != 0 )
    {
        close( outPipe[0] );
        close( outPipe[1] );
        return result;
    }

    if( pipe2( execPipe, O_CLOEXEC ) != 0 )
    {
        for( int fd : { outPipe[0], outPipe[1], errPipe[0], errPipe[1] } )
            close( fd );

        return result;
    }

    int devNull = open( "/dev/null", O_RDONLY | O_CLOEXEC );
    pid_t pid = fork();

    if( pid == 0 )
    {
        // Its own group, so that a cancel ends whatever the command started.
        setpgid( 0, 0 );

        if( devNull >= 0 )
            dup2( devNull, 0 );
        else
            close( 0 );

        dup2( outPipe[1], 1 );
        dup2( errPipe[1], 2 );
        execve( argv[0], const_cast<char* const*>( argv ), envp.data() );

        int error = errno;
        ssize_t written = write( execPipe[1], &error, sizeof( error ) );
        (void) written;
        _exit( 127 );
    }

    if( devNull >= 0 )
        close( devNull );

    // The parent must drop its write ends, or the reads would never see the end of the streams.
    close( outPipe[1] );
    close( errPipe[1] );
    close( execPipe[1] );

    if( pid < 0 )
    {
        close( outPipe[0] );
        close( errPipe[0] );
        close( execPipe[0] );
        return result;
    }

    std::string out, err;
    pollfd      fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    std::string* sinks[2] = { &out, &err };
    int          openCount = 2;

    // The parent sets the group too: the child may not have run yet when a cancel comes.
    setpgid( pid, pid );

    const int pollMs = aKeepGoing ? 30 : -1;

    // Ends when both streams are closed, so a background process still holding one keeps it
    // running. After a cancel it goes on and gathers what is left in the pipes.
    while( openCount > 0 )
    {
        if( aKeepGoing && !result.cancelled && !aKeepGoing() )
        {
            result.cancelled = true;
            kill( -pid, SIGKILL );
        }

        int ready = poll( fds, 2, pollMs );

        if( ready < 0 )
        {
            if( errno == EINTR )
                continue;

            break;
        }

        if( ready == 0 )
            continue;

        for( int i = 0; i < 2; ++i )
        {
            if( fds[i].fd < 0 || !( fds[i].revents & ( POLLIN | POLLHUP | POLLERR ) ) )
                continue;

            char    buffer[4096];
            ssize_t count = read( fds[i].fd, buffer, sizeof( buffer ) );

            if( count > 0 )
            {
                sinks[i]->append( buffer, count );
            }
            else if( count == 0 || errno != EINTR )
            {
                close( fds[i].fd );
                fds[i].fd = -1;
                openCount--;
            }
        }
    }

    for( pollfd& fd : fds )
    {
        if( fd.fd >= 0 )
            close( fd.fd );
    }

    int     execError = 0;
    ssize_t got = read( execPipe[0], &execError, sizeof( execError ) );
    close( execPipe[0] );

    int status = 0;

    while( waitpid( pid, &status, 0 ) < 0 && errno == EINTR )
        ;

    result.output = splitLines( out );
    result.errors = splitLines( err );

    // The exec error goes first: the child then exits with 127, which the shell itself also uses
    // for a command not found.
    if( got == (ssize_t) sizeof( execError ) )
        result.status = -1;
    else if( WIFEXITED( status ) )
        result.status = WEXITSTATUS( status );
    else if( WIFSIGNALED( status ) )
        result.status = 128 + WTERMSIG( status );

    return result;
}
