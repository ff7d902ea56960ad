/*
 * Runs a shell in a pseudo-terminal and carries bytes both ways. Start forks the shell and a
 * reader thread, which polls the master descriptor, queues output as events and sends input the
 * terminal could not take at once. Write and the reader share the pending bytes under
 * m_writeMutex, and the atomic m_running tells the reader to end. Stop joins the reader, closes
 * the descriptor and reaps the child, in that order. The remaining functions read /proc about the
 * foreground process and turn its command line into a short title.
 */
#include "pty_handler.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <wx/log.h>
#include <wx/utils.h>

extern char** environ;

wxDEFINE_EVENT( wxEVT_PTY_DATA, wxThreadEvent );
wxDEFINE_EVENT( wxEVT_PTY_EXIT, wxThreadEvent );

namespace
{
constexpr size_t READ_CHUNK = 4096;

/// Input the terminal has not taken is kept up to this size; more is dropped with an error.
constexpr size_t MAX_PENDING_INPUT = 64 * 1024 * 1024;

bool isExecutable( const char* aPath )
{
    return aPath && *aPath && access( aPath, X_OK ) == 0;
}


/// The shell to run: SHELL when it names an executable file, else zsh, bash or sh.
std::string chooseShell()
{
    const char* shell = getenv( "SHELL" );

    if( isExecutable( shell ) )
        return shell;

    if( isExecutable( "/bin/zsh" ) )
        return "/bin/zsh";

    if( isExecutable( "/bin/bash" ) )
        return "/bin/bash";

    // Not tested like the others: if it cannot be executed, the child exits with 127 and the
    // reader ends.
    return "/bin/sh";
}


/// The shell's environment: ours with the terminal type set and the interpreter paths removed.
std::vector<std::string> shellEnvironment()
{
    std::vector<std::string> env;

    for( char** entry = environ; entry && *entry; ++entry )
    {
        std::string item( *entry );
        std::string name = item.substr( 0, item.find( '=' ) );

        // The two terminal variables are dropped here because they are appended below; otherwise
        // the shell could get each of them twice.
        if( name == "TERM" || name == "COLORTERM" || name == "PYTHONHOME" || name == "PYTHONPATH" )
            continue;

        env.push_back( item );
    }

    env.push_back( "TERM=xterm-256color" );
    env.push_back( "COLORTERM=truecolor" );
    return env;
}


// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names stay intact.
std::string lowerAscii( std::string aText )
{
    for( char& c : aText )
    {
        if( c >= 'A' && c <= 'Z' )
            c = char( c - 'A' + 'a' );
    }

    return aText;
}


std::string upperFirst( std::string aText )
{
    if( !aText.empty() && aText[0] >= 'a' && aText[0] <= 'z' )
        aText[0] = char( aText[0] - 'a' + 'A' );

    return aText;
}


std::string readSmallFile( const std::string& aPath, size_t aMax )
{
    FILE* file = fopen( aPath.c_str(), "rb" );

    if( !file )
        return {};

    // Reads up to a cap instead of asking for the size, since files under /proc report a size of
    // zero. A file that cannot be opened gives an empty text, just like an empty file.
    std::string text( aMax, '\0' );
    size_t      got = fread( text.data(), 1, aMax, file );
    fclose( file );
    text.resize( got );
    return text;
}
} // namespace


std::string ForegroundDisplayName( const std::string& aArgument )
{
    size_t      slash = aArgument.rfind( '/' );
    std::string text = slash == std::string::npos ? aArgument : aArgument.substr( slash + 1 );

    if( text.size() > 3 && text.compare( text.size() - 3, 3, ".py" ) == 0 )
        text.resize( text.size() - 3 );

    // A leading dot is kept, so ".profile" stays whole, while "python3.11" becomes "python3" and
    // is then rejected by the word list below.
    if( !text.empty() && text[0] != '.' )
    {
        size_t dot = text.find( '.' );

        if( dot != std::string::npos )
            text.resize( dot );
    }

    if( text.empty() )
        return {};

    static const char* const FOLDER_WORDS[] = { "tmp", "temp", "var", "private", "folders", "t", "bin", "usr",
                                                "local", "lib", "python", "python3", "site-packages", "scripts",
                                                "contents", "macos", "resources", "sharedsupport", "frameworks",
                                                "applications", "opt", "homebrew", "cellar" };
    std::string lower = lowerAscii( text );

    for( const char* word : FOLDER_WORDS )
    {
        if( lower == word )
            return {};
    }

    for( const char* prefix : { "tmp", "pip", "wheel" } )
    {
        if( lower.rfind( prefix, 0 ) == 0 )
            return {};
    }

    // Names made mostly of hex digits are taken for hashes. With 10 characters the limit is 20 / 3
    // = 6, so "deadbeef01" with 10 hex digits is rejected; "dashboard" has 9 characters and 5 hex
    // digits and is kept. Shorter names are not tested, as ordinary short words can consist of
    // such letters.
    if( text.size() >= 9 )
    {
        size_t hex = 0;

        for( char c : lower )
        {
            if( ( c >= '0' && c <= '9' ) || ( c >= 'a' && c <= 'f' ) )
                ++hex;
        }

        if( hex > text.size() * 2 / 3 )
            return {};
    }

    return upperFirst( text );
}


// Takes the first argument that yields a display word and adds the word after it when that looks
// like a subcommand. For "python3 -m pytest tests" the interpreter's name yields nothing, "-m"
// leads to "Pytest", and the result is "Pytest Tests". Without a usable argument the command name
// is returned unchanged.
std::string DisplayNameFromCommandLine( const std::string& aCommandName, const std::vector<std::string>& aArgs )
{
    std::string label;
    std::string sub;

    for( size_t i = 0; i < aArgs.size() && label.empty(); ++i )
    {
        const std::string& arg = aArgs[i];

        if( arg == "-m" )
        {
            if( i + 1 >= aArgs.size() )
                break;

            std::string module = ForegroundDisplayName( aArgs[i + 1] );

            // For "python3 -m pip install requests", "pip" is rejected here and again as an
            // ordinary argument, so the title becomes "Install Requests".
            if( module.empty() )
                continue;  // the module argument is looked at again as an ordinary one

            label = module;

            if( i + 2 < aArgs.size() && !aArgs[i + 2].empty() && aArgs[i + 2][0] != '-' )
                sub = upperFirst( aArgs[i + 2] );

            break;
        }

        if( !arg.empty() && arg[0] == '-' )
            continue;

        std::string word = ForegroundDisplayName( arg );

        if( word.empty() )
            continue;

        label = word;

        if( i + 1 < aArgs.size() )
        {
            const std::string& next = aArgs[i + 1];

            // Paths, file names and long values are kept out of the title; only a plain word of up
            // to 19 characters counts as a subcommand.
            if( !next.empty() && next[0] != '-' && next.find_first_of( "/." ) == std::string::npos
                && next.size() <= 19 )
            {
                sub = upperFirst( next );
            }
        }
    }

    if( label.empty() )
        return aCommandName;

    return sub.empty() ? label : label + " " + sub;
}


PTY_HANDLER::PTY_HANDLER( wxEvtHandler* aEventSink ) :
        m_eventSink( aEventSink ),
        m_masterFd( -1 ),
        m_pid( -1 ),
        m_running( false ),
        m_readerThread( nullptr )
{
}


PTY_HANDLER::~PTY_HANDLER()
{
    Stop();
}


bool PTY_HANDLER::Start( int aCols, int aRows )
{
    // The descriptor stays open after a shell ends by itself, so Stop must be called before
    // another Start succeeds.
    if( m_running.load() || m_masterFd >= 0 )
        return false;

    // Everything the child needs is made here: after the fork only exec-safe calls are made.
    std::string              shell = chooseShell();
    // A leading "-" in argument zero is the convention that makes a shell act as a login shell.
    std::string              argZero = "-" + shell;
    std::vector<std::string> env = shellEnvironment();
    std::vector<char*>       envp;

    // These pointers lead into the strings of env, so env must not change between here and execve.
    for( std::string& item : env )
        envp.push_back( item.data() );

    envp.push_back( nullptr );
    char* argv[] = { argZero.data(), nullptr };

    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>( aRows );
    size.ws_col = static_cast<unsigned short>( aCols );

    int   masterFd = -1;
    pid_t pid = forkpty( &masterFd, nullptr, nullptr, &size );

    if( pid < 0 )
    {
        wxLogError( wxS( "PTY_HANDLER: forkpty() failed: %s" ), strerror( errno ) );
        return false;
    }

    if( pid == 0 )
    {
        // A blocked signal mask and ignored signals survive execve, so both are reset; otherwise
        // the shell and its jobs might not react to Ctrl-C or a hang-up.
        sigset_t all;
        sigemptyset( &all );
        sigprocmask( SIG_SETMASK, &all, nullptr );

        for( int sig : { SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD } )
            signal( sig, SIG_DFL );

        execve( shell.c_str(), argv, envp.data() );
        // _exit skips the exit handlers and stream flushing that the child copied from the parent.
        _exit( 127 );
    }

    m_pid = pid;
    m_masterFd = masterFd;
    // Set before the reader starts, because its loop ends at once when the flag is false.
    m_running.store( true );
    // Keeps programs that this process executes later from inheriting the terminal's master side.
    fcntl( m_masterFd, F_SETFD, FD_CLOEXEC );

    int flags = fcntl( m_masterFd, F_GETFL );

    // Without this a write to a full terminal would block the caller while it holds m_writeMutex.
    if( flags != -1 )
        fcntl( m_masterFd, F_SETFL, flags | O_NONBLOCK );

    m_readerThread = new ReaderThread( this );

    if( m_readerThread->Run() == wxTHREAD_NO_ERROR )
    {
        wxLogInfo( wxS( "PTY_HANDLER: Started shell PID %d, master fd %d, %dx%d" ), m_pid, m_masterFd, aCols, aRows );
        return true;
    }

    wxLogError( wxS( "PTY_HANDLER: Failed to start reader thread" ) );
    delete m_readerThread;
    m_readerThread = nullptr;
    // With the flag set and no reader left to join, this closes the descriptor and ends the shell
    // just forked.
    Stop();
    return false;
}


wxThread::ExitCode PTY_HANDLER::ReaderThread::Entry()
{
    char         buffer[READ_CHUNK];
    PTY_HANDLER* handler = m_handler;

    while( handler->m_running.load() )
    {
        bool wantsWrite;

        {
            // The lock covers only this look at the buffer; holding it through poll would make
            // Write wait.
            std::lock_guard<std::mutex> lock( handler->m_writeMutex );
            wantsWrite = !handler->m_pendingInput.empty();
        }

        struct pollfd fds = {};
        fds.fd = handler->m_masterFd;
        // POLLOUT is asked for only while input is pending: a terminal with room is always
        // writable, so poll would return at once and the loop would spin.
        fds.events = POLLIN | ( wantsWrite ? POLLOUT : 0 );

        // The 100 ms limit bounds how long it takes the reader to notice a cleared m_running or
        // newly queued input.
        int ready = poll( &fds, 1, 100 );

        if( ready < 0 )
        {
            if( errno == EINTR )
                continue;

            break;
        }

        if( ready == 0 )
            continue;

        if( fds.revents & ( POLLERR | POLLHUP | POLLNVAL ) )
            break;

        if( fds.revents & POLLOUT )
            handler->flushPending();

        if( !( fds.revents & POLLIN ) )
            continue;

        ssize_t got = read( handler->m_masterFd, buffer, sizeof( buffer ) );

        if( got > 0 )
        {
            wxThreadEvent* event = new wxThreadEvent( wxEVT_PTY_DATA, wxID_ANY );
            // A read can end anywhere, even inside a UTF-8 character or an escape sequence, so the
            // receiver has to join the pieces. The queue takes ownership of the event.
            event->SetPayload( std::string( buffer, static_cast<size_t>( got ) ) );
            wxQueueEvent( handler->m_eventSink, event );
        }
        else if( got == 0 )
        {
            break;
        }
        else if( errno != EAGAIN && errno != EINTR )
        {
            break;
        }
    }

    handler->m_running.exchange( false );
    // Queued on every way out of the loop, so a Stop that ends the reader produces this event as
    // well.
    wxQueueEvent( handler->m_eventSink, new wxThreadEvent( wxEVT_PTY_EXIT, wxID_ANY ) );
    return 0;
}


bool PTY_HANDLER::flushPending()
{
    // Held for the whole loop, because both the caller of Write and the reader come here; bytes
    // sent by two threads at once could get out of order.
    std::lock_guard<std::mutex> lock( m_writeMutex );

    while( !m_pendingInput.empty() && m_masterFd >= 0 )
    {
        ssize_t written = write( m_masterFd, m_pendingInput.data(), m_pendingInput.size() );

        if( written > 0 )
        {
            // A write may be partial: if 4000 of 10000 bytes are taken, the other 6000 stay at the
            // front for the next round.
            m_pendingInput.erase( 0, static_cast<size_t>( written ) );
            continue;
        }

        if( written < 0 && errno == EINTR )
            continue;

        // The terminal is full, which is no failure: the rest stays queued and the reader asks for
        // POLLOUT.
        if( written < 0 && errno == EAGAIN )
            return true;

        wxLogError( wxS( "PTY_HANDLER: write failed: %s" ), strerror( errno ) );
        m_pendingInput.clear();
        return false;
    }

    return true;
}


void PTY_HANDLER::Write( const char* aData, size_t aLen )
{
    if( m_masterFd < 0 || !m_running.load() || aLen == 0 )
        return;

    {
        std::lock_guard<std::mutex> lock( m_writeMutex );

        // A call that does not fit is dropped whole, never cut: with 60 MiB pending, 5 MiB more
        // are refused while 4 MiB are still accepted.
        if( m_pendingInput.size() + aLen > MAX_PENDING_INPUT )
        {
            wxLogError( wxS( "PTY_HANDLER: write failed: %s" ), wxS( "the terminal takes no input; bytes dropped" ) );
            return;
        }

        m_pendingInput.append( aData, aLen );
    }

    // Whatever the terminal does not take now goes out from the reader as it drains.
    flushPending();
}


size_t PTY_HANDLER::PendingInput() const
{
    std::lock_guard<std::mutex> lock( m_writeMutex );
    return m_pendingInput.size();
}


void PTY_HANDLER::Resize( int aCols, int aRows )
{
    if( m_masterFd < 0 )
        return;

    // The kernel stores the new size and signals SIGWINCH to the foreground job, which lets
    // full-screen programs redraw.
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>( aRows );
    size.ws_col = static_cast<unsigned short>( aCols );

    if( ioctl( m_masterFd, TIOCSWINSZ, &size ) != 0 )
        wxLogError( wxS( "PTY_HANDLER: ioctl(TIOCSWINSZ) failed: %s" ), strerror( errno ) );
}


void PTY_HANDLER::Stop()
{
    wxLogInfo( wxS( "PTY_HANDLER::Stop() called" ) );

    bool wasRunning = m_running.exchange( false );

    if( !wasRunning )
    {
        if( m_masterFd < 0 && !m_readerThread && m_pid <= 0 )
        {
            wxLogInfo( wxS( "PTY_HANDLER::Stop() - not running, returning early" ) );
            return;
        }

        // The shell ended by itself: its terminal, reader and exit status are still held.
        wxLogInfo( wxS( "PTY_HANDLER::Stop() - releasing a shell that has ended" ) );
    }
    else
    {
        wxLogInfo( wxS( "PTY_HANDLER::Stop() - set m_running to false" ) );
    }

    // The reader sees the cleared flag within one poll; it is joined before the descriptor goes,
    // so it never polls, reads or writes a descriptor number that may have been reused.
    if( m_readerThread )
    {
        wxLogInfo( wxS( "PTY_HANDLER::Stop() - waiting for reader thread..." ) );
        // Must not be reached on the reader thread itself, which would then wait for its own end.
        m_readerThread->Wait();
        wxLogInfo( wxS( "PTY_HANDLER::Stop() - reader thread finished" ) );
        delete m_readerThread;
        m_readerThread = nullptr;
    }

    if( m_masterFd >= 0 )
    {
        // flushPending tests and uses the descriptor under the same lock, so it cannot write while
        // the descriptor is being closed.
        std::lock_guard<std::mutex> lock( m_writeMutex );
        wxLogInfo( wxS( "PTY_HANDLER::Stop() - closing master fd %d" ), m_masterFd );
        close( m_masterFd );
        m_masterFd = -1;
        m_pendingInput.clear();
    }

    releaseChild();
    wxLogInfo( wxS( "PTY_HANDLER::Stop() - complete" ) );
}


// Ends and reaps the shell in rising steps: a look, SIGHUP with 50 ms to react, then SIGKILL with
// up to 20 waits of 100 ms. The caller can thus be held for about two seconds.
void PTY_HANDLER::releaseChild()
{
    if( m_pid <= 0 )
        return;

    int   status = 0;
    pid_t result = waitpid( m_pid, &status, WNOHANG );
    wxLogInfo( wxS( "PTY_HANDLER::Stop() - waitpid WNOHANG returned %d" ), int( result ) );

    // Zero means the child still runs. Its id means it was reaped, and -1 that there is nothing to
    // wait for; in both cases the id is forgotten, as the system may give it to another process.
    if( result != 0 )
    {
        m_pid = -1;
        return;
    }

    wxLogInfo( wxS( "PTY_HANDLER::Stop() - sending SIGHUP to PID %d" ), m_pid );
    kill( m_pid, SIGHUP );
    wxMilliSleep( 50 );
    result = waitpid( m_pid, &status, WNOHANG );
    wxLogInfo( wxS( "PTY_HANDLER::Stop() - waitpid after SIGHUP returned %d" ), int( result ) );

    if( result != 0 )
    {
        m_pid = -1;
        return;
    }

    wxLogInfo( wxS( "PTY_HANDLER::Stop() - sending SIGKILL to PID %d" ), m_pid );
    kill( m_pid, SIGKILL );

    for( int attempt = 0; attempt < 20; ++attempt )
    {
        wxMilliSleep( 100 );
        result = waitpid( m_pid, &status, WNOHANG );
        wxLogInfo( wxS( "PTY_HANDLER::Stop() - waitpid attempt %d returned %d" ), attempt, int( result ) );

        if( result != 0 )
        {
            m_pid = -1;
            return;
        }
    }

    wxLogWarning( wxS( "PTY_HANDLER::Stop() - process %d did not exit after SIGKILL, giving up" ), m_pid );
    m_pid = -1;
}


int PTY_HANDLER::GetForegroundPid() const
{
    if( m_masterFd < 0 || !m_running.load() )
        return -1;

    // This is a process group id. The callers use it as a process id, which fits the group's
    // leader; once the leader is gone, the /proc lookups find nothing and give empty results.
    return tcgetpgrp( m_masterFd );
}


std::string PTY_HANDLER::GetForegroundProcessName() const
{
    int pid = GetForegroundPid();

    if( pid <= 0 )
        return {};

    char path[64];
    snprintf( path, sizeof( path ), "/proc/%d/comm", pid );
    std::string name = readSmallFile( path, 255 );
    // The kernel ends this file with a newline, which must not become part of the name.
    size_t      end = name.find( '\n' );

    if( end != std::string::npos )
        name.resize( end );

    return name;
}


std::string PTY_HANDLER::GetForegroundCwd() const
{
    int pid = GetForegroundPid();

    if( pid <= 0 )
        return {};

    char path[64];
    snprintf( path, sizeof( path ), "/proc/%d/cwd", pid );

    char    target[4096];
    ssize_t len = readlink( path, target, sizeof( target ) - 1 );

    if( len <= 0 )
        return {};

    // readlink adds no terminating zero, so the length it returned sets the end of the text.
    return std::string( target, static_cast<size_t>( len ) );
}


std::string PTY_HANDLER::GetForegroundDisplayName() const
{
    std::string name = GetForegroundProcessName();

    if( name.empty() )
        return {};

    // Only Python interpreters go on to the command line, since their own name says little about
    // what runs.
    if( name.size() < 6 || ( name.find( "python" ) == std::string::npos && name.find( "Python" ) == std::string::npos ) )
        return name;

    int pid = GetForegroundPid();

    if( pid < 1 )
        return name;

    char path[64];
    snprintf( path, sizeof( path ), "/proc/%d/cmdline", pid );
    std::string cmdline = readSmallFile( path, 4095 );

    if( cmdline.empty() )
        return name;

    std::vector<std::string> args;
    size_t                   start = 0;

    // Arguments in this file are separated by zero bytes. The last one may lack its zero when the
    // read was cut at 4095 bytes, so the end of the text closes it too; empty arguments are left
    // out.
    while( start <= cmdline.size() )
    {
        size_t end = cmdline.find( '\0', start );

        if( end == std::string::npos )
            end = cmdline.size();

        if( end > start )
            args.push_back( cmdline.substr( start, end - start ) );

        start = end + 1;
    }

    return DisplayNameFromCommandLine( name, args );
}
