/*
 * Runs a command-line program as a child behind three pipes and turns what it prints into events.
 * Start builds the argument vectors and environment, forks, and gives the two read ends to a
 * reader thread, which splits the bytes into lines, decodes and queues them, then collects the
 * exit code and queues the exit event. Stop clears m_running, joins that thread and only then ends
 * a child the reader has not reaped. m_running and m_pid are atomic because both threads use them;
 * whichever side reaps the child sets m_pid to -1, so the number is not signalled afterwards.
 */
#include <claudecode/cc_subprocess.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/log.h>
#include <wx/utils.h>

extern char** environ;

const wxEventType EVT_CC_LINE = wxNewEventType();
const wxEventType EVT_CC_STDERR = wxNewEventType();
const wxEventType EVT_CC_EXIT = wxNewEventType();

namespace
{
// Incremented before use by the constructor, so the first object gets 1.
std::atomic<long> s_ccSubprocessSerial{ 0 };


/// Length of the valid UTF-8 sequence at aText[aPos], or 0 when it is not one.
size_t ccUtf8SequenceLength( const std::string& aText, size_t aPos )
{
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the ASCII test
    // below; the cast prevents that.
    const auto byte = [&]( size_t i ) { return static_cast<unsigned char>( aText[i] ); };
    unsigned char lead = byte( aPos );

    if( lead < 0x80 )
        return 1;

    size_t   length;
    unsigned low = 0x80, high = 0xBF; // range of the second byte

    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to 0, as does a
    // continuation byte in lead position.
    if( lead >= 0xC2 && lead <= 0xDF )
        length = 2;
    else if( lead >= 0xE0 && lead <= 0xEF )
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    }
    else if( lead >= 0xF0 && lead <= 0xF4 )
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    }
    else
        return 0;

    // Must come before the reads of later bytes. A sequence cut off by the end of the text, such
    // as E2 82 alone, counts as invalid.
    if( aPos + length > aText.size() )
        return 0;

    // Only the second byte has a narrowed range: ED A0 80 fails here because A0 is above 9F.
    if( byte( aPos + 1 ) < low || byte( aPos + 1 ) > high )
        return 0;

    for( size_t i = 2; i < length; ++i )
    {
        if( ( byte( aPos + i ) & 0xC0 ) != 0x80 )
            return 0;
    }

    return length;
}


// Takes the variable by reference and leaves -1 in it, so closing twice does nothing. Without
// that, a second close could hit an unrelated descriptor that has been given the same number.
void ccCloseFd( int& aFd )
{
    if( aFd >= 0 )
        close( aFd );

    aFd = -1;
}


void ccSetNonBlocking( int aFd )
{
    int flags = fcntl( aFd, F_GETFL );

    if( flags != -1 )
        fcntl( aFd, F_SETFL, flags | O_NONBLOCK );
}


/// Collects aPid without blocking: true when it was reaped, with its exit code in aCode.
bool ccTryReap( int aPid, int& aCode )
{
    int   status = 0;
    pid_t done;

    do
    {
        done = waitpid( aPid, &status, WNOHANG );
    } while( done < 0 && errno == EINTR );

    if( done == aPid )
    {
        // The low seven bits hold the signal that ended the child, the next byte its exit code:
        // status 0x7F00 gives 127, while 0x000F (SIGTERM) gives -1.
        aCode = ( status & 0x7f ) != 0 ? -1 : ( status >> 8 ) & 0xff;
        return true;
    }

    // Already collected elsewhere: nothing left to wait for.
    if( done < 0 && errno == ECHILD )
    {
        aCode = -1;
        return true;
    }

    return false;
}


/// Where the program is looked for, in order, each with the first argument to pass: a name is
/// searched on the search path and then in the usual install folders, a path is used alone.
std::vector<std::pair<std::string, std::string>> ccProgramCandidates( const std::string& aProgram )
{
    std::vector<std::pair<std::string, std::string>> candidates;

    if( aProgram.find( '/' ) != std::string::npos )
    {
        candidates.emplace_back( aProgram, aProgram );
        return candidates;
    }

    const char* pathVar = std::getenv( "PATH" );
    std::string path = pathVar ? pathVar : "/bin:/usr/bin";
    size_t      start = 0;

    while( true )
    {
        size_t      end = path.find( ':', start );
        std::string dir = path.substr( start, end == std::string::npos ? std::string::npos : end - start );

        // An empty entry means the current folder: for the program "claude", the path "/a::/b"
        // gives /a/claude, ./claude and /b/claude.
        candidates.emplace_back( ( dir.empty() ? std::string( "." ) : dir ) + "/" + aProgram, aProgram );

        // Tested after the entry is added, because the last folder has no ":" behind it.
        if( end == std::string::npos )
            break;

        start = end + 1;
    }

    const char* home = std::getenv( "HOME" );

    // Fallbacks after the search path. Here the child gets the full path as its first argument,
    // while a search path match gets the plain name.
    for( const std::string& dir : { std::string( "/usr/local/bin/" ), std::string( "/opt/homebrew/bin/" ),
                                    std::string( home ? home : "" ) + "/.local/bin/" } )
    {
        candidates.emplace_back( dir + aProgram, dir + aProgram );
    }

    return candidates;
}


/// The environment of this process without the variables that would confuse the child.
std::vector<std::string> ccChildEnvironment()
{
    static const char* const removed[] = { "CLAUDECODE", "PYTHONHOME", "PYTHONPATH", "PYTHONNOUSERSITE" };
    std::vector<std::string> env;

    for( char** entry = environ; entry && *entry; ++entry )
    {
        std::string item( *entry );
        // The whole name is compared, so a variable that merely begins with a removed name is
        // kept. An entry without "=" is taken as all name.
        std::string name = item.substr( 0, item.find( '=' ) );
        bool        drop = false;

        for( const char* r : removed )
            drop = drop || name == r;

        if( !drop )
            env.push_back( std::move( item ) );
    }

    return env;
}


/// Writes all of aText to aFd with SIGPIPE held back on this thread, so that a reader that has
/// gone gives EPIPE instead of ending the process. 0, or the errno of the failure.
int ccWriteAll( int aFd, const std::string& aText )
{
    sigset_t pipeSet, oldSet, pending;
    sigemptyset( &pipeSet );
    sigaddset( &pipeSet, SIGPIPE );
    pthread_sigmask( SIG_BLOCK, &pipeSet, &oldSet );
    sigpending( &pending );
    // A SIGPIPE that was already waiting is not ours; it must be left pending for whoever it was
    // meant for.
    bool wasPending = sigismember( &pending, SIGPIPE ) == 1;

    int    error = 0;
    size_t done = 0;

    while( done < aText.size() )
    {
        // A write may take only part of the text, so the loop goes on from done. Start leaves this
        // descriptor blocking: with a full pipe the call waits until the child reads.
        ssize_t n = write( aFd, aText.data() + done, aText.size() - done );

        if( n < 0 )
        {
            if( errno == EINTR )
                continue;

            error = errno;
            break;
        }

        done += static_cast<size_t>( n );
    }

    if( error == EPIPE && !wasPending )
    {
        // Take the signal this write raised before the mask is restored.
        struct timespec zero = {};

        // The zero timeout makes this a check, not a wait. Restoring the mask with the signal
        // still pending would deliver it and, by default, end the process.
        while( sigtimedwait( &pipeSet, nullptr, &zero ) < 0 && errno == EINTR )
        {
        }
    }

    // Puts back the earlier mask instead of unblocking SIGPIPE, since the caller may have had it
    // blocked.
    pthread_sigmask( SIG_SETMASK, &oldSet, nullptr );
    return error;
}
} // namespace


// Scans only the new bytes, so a long line arriving in many pieces is not searched again from its
// start. With "ab" pending, adding "c\n\nd" returns "abc", skips the empty line and keeps "d".
std::vector<std::string> CC_LINE_BUFFER::Add( const char* aBytes, size_t aLength )
{
    std::vector<std::string> lines;
    size_t                   start = 0;
    size_t                   pos = m_pending.size(); // what was pending holds no line end

    m_pending.append( aBytes, aLength );

    while( ( pos = m_pending.find( '\n', pos ) ) != std::string::npos )
    {
        if( pos > start )
            lines.emplace_back( m_pending, start, pos - start );

        start = ++pos;
    }

    // Done once after the loop, so the positions found in it stay valid; without a line end start
    // is 0 and nothing is removed.
    m_pending.erase( 0, start );
    return lines;
}


std::vector<std::string> CC_LINE_BUFFER::Flush()
{
    std::vector<std::string> lines;

    if( !m_pending.empty() )
        lines.push_back( std::move( m_pending ) );

    // A moved-from string has an unspecified value, so it is emptied explicitly before the next
    // Add.
    m_pending.clear();
    return lines;
}


// Copies into repaired only from the first bad byte on; valid text goes straight to the
// conversion. The repair matters because wxString::FromUTF8 gives an empty string for invalid
// input, which would lose the whole line.
wxString DecodeCCLine( const std::string& aBytes )
{
    std::string repaired;
    size_t      pos = 0;
    bool        valid = true;

    while( pos < aBytes.size() )
    {
        size_t length = ccUtf8SequenceLength( aBytes, pos );

        if( length == 0 )
        {
            if( valid )
                repaired.assign( aBytes, 0, pos );

            valid = false;
            repaired += "\xEF\xBF\xBD";
            // Steps one byte, not a whole sequence, so good text right after a bad byte survives.
            // A cut-off E2 82 becomes two replacement characters.
            ++pos;
            continue;
        }

        if( !valid )
            repaired.append( aBytes, pos, length );

        pos += length;
    }

    const std::string& text = valid ? aBytes : repaired;
    return wxString::FromUTF8( text.data(), text.size() );
}


CC_SUBPROCESS::CC_SUBPROCESS( wxEvtHandler* aHandler ) :
        m_handler( aHandler ),
        m_serial( ++s_ccSubprocessSerial )
{
}


// The reader thread holds a pointer to this object, so it must be joined before the members go
// away.
CC_SUBPROCESS::~CC_SUBPROCESS()
{
    Stop();
}


// The stream-json formats in both directions are what let the rest work line by line. Start uses
// the elements from index 1 on and takes the first argument from each candidate instead.
std::vector<std::string> CC_SUBPROCESS::BuildArguments( const std::string& aProgram, const std::string& aConfigPath,
                                                        const std::string& aModelId, const std::string& aSessionId )
{
    std::vector<std::string> args = { aProgram,
                                      "-p",
                                      "--output-format",
                                      "stream-json",
                                      "--input-format",
                                      "stream-json",
                                      "--verbose",
                                      "--include-partial-messages",
                                      "--permission-mode",
                                      "bypassPermissions",
                                      "--model",
                                      aModelId };

    if( !aConfigPath.empty() )
    {
        args.push_back( "--mcp-config" );
        args.push_back( aConfigPath );
    }

    if( !aSessionId.empty() )
    {
        args.push_back( "--resume" );
        args.push_back( aSessionId );
    }

    return args;
}


std::string CC_SUBPROCESS::BuildUserLine( const std::string& aContent )
{
    nlohmann::json line = { { "type", "user" }, { "message", { { "role", "user" }, { "content", aContent } } } };
    // Indent -1 keeps the JSON on one line, and line breaks inside aContent are escaped, so the
    // added "\n" is the only real one. The replace handler substitutes invalid UTF-8, where the
    // default would throw.
    return line.dump( -1, ' ', false, nlohmann::json::error_handler_t::replace ) + "\n";
}


bool CC_SUBPROCESS::Start( const std::string& aWorkingDir, const std::string& aConfigPath,
                           const std::string& aModelId, const std::string& aSessionId )
{
    // A child that is still running is ended and its reader joined before the fields are
    // overwritten.
    Stop();

    // Everything the child needs is made before the fork: after it only async-signal-safe calls.
    std::vector<std::string> args = BuildArguments( m_program, aConfigPath, aModelId, aSessionId );
    std::vector<std::pair<std::string, std::string>> candidates = ccProgramCandidates( m_program );
    std::vector<std::vector<char*>> argvs;

    // The vectors hold raw pointers into candidates and args, so the loop must bind by reference,
    // and neither container may change before the fork.
    for( auto& [path, argZero] : candidates )
    {
        std::vector<char*> argv = { argZero.data() };

        for( size_t i = 1; i < args.size(); ++i )
            argv.push_back( args[i].data() );

        argv.push_back( nullptr );
        argvs.push_back( std::move( argv ) );
    }

    std::vector<std::string> env = ccChildEnvironment();
    std::vector<char*>       envp;

    for( std::string& item : env )
        envp.push_back( item.data() );

    envp.push_back( nullptr );

    // Close-on-exec, so that other children (shells of the terminal) do not hold them open.
    int pipes[3][2] = { { -1, -1 }, { -1, -1 }, { -1, -1 } };

    for( auto& p : pipes )
    {
        if( pipe2( p, O_CLOEXEC ) != 0 )
        {
            wxLogError( wxS( "CC_SUBPROCESS: Failed to create pipes" ) );

            // Pairs not yet created still hold -1, which ccCloseFd skips.
            for( auto& q : pipes )
            {
                ccCloseFd( q[0] );
                ccCloseFd( q[1] );
            }

            return false;
        }
    }

    pid_t pid = fork();

    if( pid < 0 )
    {
        wxLogError( wxS( "CC_SUBPROCESS: Failed to fork" ) );

        for( auto& q : pipes )
        {
            ccCloseFd( q[0] );
            ccCloseFd( q[1] );
        }

        return false;
    }

    if( pid == 0 )
    {
        // A blocked signal mask and an ignored SIGPIPE both survive exec, so they are reset here
        // instead of being passed on to the program.
        sigset_t none;
        sigemptyset( &none );
        sigprocmask( SIG_SETMASK, &none, nullptr );
        signal( SIGPIPE, SIG_DFL );

        const int childEnds[3] = { pipes[0][0], pipes[1][1], pipes[2][1] };

        for( int target = 0; target < 3; ++target )
        {
            // dup2 onto the same number does nothing and would leave close-on-exec set, losing the
            // stream at exec. A real dup2 copy has the flag cleared.
            if( childEnds[target] == target )
                fcntl( target, F_SETFD, 0 ); // keep it across exec
            else
                dup2( childEnds[target], target );
        }

        for( auto& p : pipes )
        {
            for( int fd : p )
            {
                if( fd > 2 )
                    close( fd );
            }
        }

        if( !aWorkingDir.empty() && chdir( aWorkingDir.c_str() ) != 0 )
        {
            // Stays in the parent's folder.
        }

        // execve returns only when it fails, so reaching the next round means this candidate could
        // not be run.
        for( size_t i = 0; i < candidates.size(); ++i )
            execve( candidates[i].first.c_str(), argvs[i].data(), envp.data() );

        // _exit skips the exit handlers and stdio flushing inherited from the parent, which exit
        // would run a second time.
        _exit( NOT_FOUND_EXIT_CODE );
    }

    // If the parent kept the write ends of the output pipes, the reader would never see end of
    // file; if it kept the read end of the input pipe, a write after the child's end would not
    // give EPIPE.
    ccCloseFd( pipes[0][0] );
    ccCloseFd( pipes[1][1] );
    ccCloseFd( pipes[2][1] );
    m_pid.store( pid );
    m_stdinFd = pipes[0][1];
    m_stdoutFd = pipes[1][0];
    m_stderrFd = pipes[2][0];
    // Must be set before the thread runs: the reader's loop would otherwise end at once.
    m_running.store( true );

    // With non-blocking read ends, a wakeup without data cannot hold the reader in read, where it
    // would not notice Stop.
    ccSetNonBlocking( m_stdoutFd );
    ccSetNonBlocking( m_stderrFd );

    m_readerThread = new ReaderThread( this, m_stdoutFd, m_stderrFd );

    if( m_readerThread->Run() != wxTHREAD_NO_ERROR )
    {
        wxLogError( wxS( "CC_SUBPROCESS: Failed to start reader thread" ) );
        delete m_readerThread; // never ran: the read ends are still ours to close
        m_readerThread = nullptr;
        // With m_readerThread null, Stop skips the join, ends the child just forked and closes all
        // the pipe ends.
        Stop();
        return false;
    }

    wxLogInfo( wxS( "CC_SUBPROCESS: Started claude (pid=%d) in %s" ), static_cast<int>( pid ),
               wxString::FromUTF8( aWorkingDir ) );
    return true;
}


void CC_SUBPROCESS::Stop()
{
    m_running.exchange( false );
    // Gives the child end of input, so it may finish by itself before the signal.
    ccCloseFd( m_stdinFd );

    if( m_readerThread )
    {
        // It leaves its loop within one poll period, closes its read ends and queues the exit.
        m_readerThread->Wait();
        delete m_readerThread;
        m_readerThread = nullptr;
        // The reader has closed these numbers itself; forgetting them keeps closeDescriptors from
        // closing them again.
        m_stdoutFd = -1;
        m_stderrFd = -1;
    }

    // Read after the join, so the reader can no longer change it. A positive value means the child
    // is still to be reaped here.
    int pid = m_pid.load();

    if( pid > 0 )
    {
        int code = 0;
        kill( pid, SIGTERM );
        bool reaped = ccTryReap( pid, code );

        // Checks every 10 ms, at most 20 times with a grace of 200 ms, and stops waiting as soon
        // as the child is reaped.
        for( int waited = 0; !reaped && waited < TERM_GRACE_MS; waited += 10 )
        {
            wxMilliSleep( 10 );
            reaped = ccTryReap( pid, code );
        }

        if( !reaped )
        {
            kill( pid, SIGKILL );

            // SIGKILL cannot be caught or ignored, so this wait may block.
            while( waitpid( pid, nullptr, 0 ) < 0 && errno == EINTR )
            {
            }
        }

        m_pid.store( -1 );
    }

    closeDescriptors();
}


void CC_SUBPROCESS::closeDescriptors()
{
    ccCloseFd( m_stdinFd );
    ccCloseFd( m_stdoutFd );
    ccCloseFd( m_stderrFd );
}


void CC_SUBPROCESS::SendUserMessage( const std::string& aContent )
{
    // The child can still end between this test and the write; ccWriteAll then reports EPIPE,
    // which is logged.
    if( !m_running.load() || m_stdinFd < 0 )
        return;

    std::string line = BuildUserLine( aContent );
    wxLogInfo( wxS( "CC_SUBPROCESS: Sending user message (%zu bytes)" ), line.size() );

    if( int error = ccWriteAll( m_stdinFd, line ) )
        wxLogError( wxS( "CC_SUBPROCESS: Failed to write to stdin: %s" ), wxString::FromUTF8( strerror( error ) ) );
}


void CC_SUBPROCESS::ReaderThread::postLines( const std::vector<std::string>& aLines, wxEventType aType )
{
    for( const std::string& line : aLines )
    {
        wxString text = DecodeCCLine( line );

        if( aType == EVT_CC_STDERR )
            wxLogInfo( wxS( "CC_SUBPROCESS stderr: %s" ), text );

        wxThreadEvent* event = new wxThreadEvent( aType, -1 );
        event->SetString( text );
        // Queued events can arrive after Stop has returned; the serial lets the handler tell which
        // object they came from.
        event->SetExtraLong( m_owner->m_serial );
        m_owner->m_handler->QueueEvent( event );
    }
}


// Works in two phases on the reader thread: reading until both streams end or Stop clears
// m_running, then collecting the exit code. The exit event is queued last, after the lines.
wxThread::ExitCode CC_SUBPROCESS::ReaderThread::Entry()
{
    struct pollfd  fds[2] = { { m_stdoutFd, POLLIN, 0 }, { m_stderrFd, POLLIN, 0 } };
    // One buffer per stream, so that unfinished lines of the two do not mix.
    CC_LINE_BUFFER buffers[2];
    const wxEventType types[2] = { EVT_CC_LINE, EVT_CC_STDERR };
    int            open = 2;

    while( m_owner->m_running.load() && open > 0 )
    {
        // The timeout bounds how long a cleared m_running goes unnoticed while the child is
        // silent.
        int ready = poll( fds, 2, POLL_MS );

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
            // A closed pipe may report POLLHUP without POLLIN, and read must still be called to
            // drain it and get the 0 that marks its end. A failed read such as EAGAIN matches
            // neither branch below, and the stream is polled again.
            if( fds[i].fd < 0 || !( fds[i].revents & ( POLLIN | POLLHUP | POLLERR ) ) )
                continue;

            char    buffer[READ_SIZE + 1] = {};
            ssize_t n = read( fds[i].fd, buffer, READ_SIZE );

            if( n > 0 )
            {
                postLines( buffers[i].Add( buffer, static_cast<size_t>( n ) ), types[i] );
            }
            else if( n == 0 )
            {
                // A last line without its line end still counts.
                postLines( buffers[i].Flush(), types[i] );
                close( fds[i].fd );
                // poll ignores negative descriptors, so the other stream can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }

    // Streams are still open here after Stop or a poll error; an unfinished line in their buffers
    // is not posted.
    for( pollfd& entry : fds )
    {
        if( entry.fd >= 0 )
            close( entry.fd );
    }

    // Stays 0 when Stop interrupts before the child is reaped, so the exit event then carries 0
    // and not a real exit code.
    int code = 0;

    while( true )
    {
        int pid = m_owner->m_pid.load();
        int reapedCode = 0;

        if( pid <= 0 )
            break;

        // Tried before m_running is tested, so a child that has already ended still gives its code
        // during Stop. The loop is needed because a child can close its output well before it
        // exits.
        if( ccTryReap( pid, reapedCode ) )
        {
            m_owner->m_pid.store( -1 );
            code = reapedCode;
            break;
        }

        if( !m_owner->m_running.load() )
            break;

        wxMilliSleep( POLL_MS );
    }

    // Cleared before the event is queued, so a handler that reacts to it finds IsRunning false.
    m_owner->m_running.store( false );

    wxThreadEvent* event = new wxThreadEvent( EVT_CC_EXIT, -1 );
    event->SetInt( code );
    event->SetExtraLong( m_owner->m_serial );
    m_owner->m_handler->QueueEvent( event );
    wxLogInfo( wxS( "CC_SUBPROCESS: Reader thread exiting (exit code=%d)" ), code );
    return nullptr;
}
