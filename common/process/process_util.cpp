/*
 * Runs a child process under a time limit while collecting both of its output streams, and makes
 * and removes temporary folders. Both RunCommand overloads lead to runProcess, which forks, reads
 * the two pipes until they end and then polls until the child is reaped. Other threads reach a
 * running command through PROCESS_SLOT: Signal stores a request, and the running call picks it up
 * with TakeRequest between its waits and sends the signal itself. The id is published after the
 * fork and withdrawn after the reaping.
 */
#include <process/process_util.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/log.h>
#include <wx/string.h>

namespace
{
// The -1 makes a second call harmless, and poll() skips entries with a negative descriptor, which
// the read loop relies on.
void closeFd( int& aFd )
{
    if( aFd >= 0 )
        close( aFd );

    aFd = -1;
}


/// Waits for aPid to end; its wait status, or -1 when it cannot be had.
int reap( pid_t aPid )
{
    int status = 0;

    while( waitpid( aPid, &status, 0 ) < 0 )
    {
        if( errno != EINTR )
            return -1;
    }

    return status;
}


/// Kills aPid's group, reaps it and reports the time-out.
int processTimedOut( pid_t aPid, int aTimeoutSeconds )
{
    // A negative id addresses the whole group; the second call reaches the child even if its group
    // does not exist yet. Reaping must come last, since the id could be reused after it.
    kill( -aPid, SIGKILL );
    kill( aPid, SIGKILL );
    reap( aPid );
    wxLogError( wxS( "ProcessUtil: Command timed out after %d seconds" ), aTimeoutSeconds );
    return -1;
}


/// Sends what another thread asked for through aSlot; aPid is still unreaped here.
void processSendRequested( ProcessUtil::PROCESS_SLOT* aSlot, pid_t aPid )
{
    if( !aSlot )
        return;

    if( int signal = aSlot->TakeRequest( aPid ) )
    {
        kill( -aPid, signal );
        kill( aPid, signal );
    }
}


int runProcess( const std::string& aProgram, const std::vector<std::string>& aArgs, std::string& aOut,
                std::string& aErr, int aTimeoutSeconds, std::atomic<int>* aPidOut,
                ProcessUtil::PROCESS_SLOT* aSlot )
{
    aOut.clear();
    aErr.clear();

    // Everything the child needs is made before the fork; after it, only async-signal-safe calls.
    std::vector<char*> argv;
    // The pointers borrow the strings' storage; execvp() takes non-const pointers but does not
    // write through them, and needs the closing null.
    argv.push_back( const_cast<char*>( aProgram.c_str() ) );

    for( const std::string& arg : aArgs )
        argv.push_back( const_cast<char*>( arg.c_str() ) );

    argv.push_back( nullptr );

    // Close-on-exec, so that children started at the same time by other threads do not hold
    // these pipes open.
    int outPipe[2];
    int errPipe[2];

    if( pipe2( outPipe, O_CLOEXEC ) != 0 )
        return -1;

    if( pipe2( errPipe, O_CLOEXEC ) != 0 )
    {
        closeFd( outPipe[0] );
        closeFd( outPipe[1] );
        return -1;
    }

    pid_t pid = fork();

    if( pid < 0 )
    {
        for( int* fd : { &outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1] } )
            closeFd( *fd );

        return -1;
    }

    if( pid == 0 )
    {
        // A group of its own, so that a time-out also ends what the program started.
        setpgid( 0, 0 );
        // The duplicates do not inherit close-on-exec, so they survive execvp() while the original
        // pipe ends close.
        dup2( outPipe[1], STDOUT_FILENO );
        dup2( errPipe[1], STDERR_FILENO );
        // Returns only on failure. _exit() then skips the exit handlers and stdio buffers copied
        // from the parent.
        execvp( argv[0], argv.data() );
        _exit( 127 );
    }

    // Either side may run first; the second call is then a harmless failure.
    setpgid( pid, pid );

    if( aPidOut )
        aPidOut->exchange( pid );

    if( aSlot )
        aSlot->Publish( pid );

    // Clears the published id once the child is reaped.
    auto unpublish = [&]()
    {
        if( aPidOut )
            aPidOut->exchange( 0 );

        if( aSlot )
            aSlot->Publish( 0 );
    };

    // While the parent held a write end, read() would never report the end of the output.
    closeFd( outPipe[1] );
    closeFd( errPipe[1] );

    // Both pipes are watched together, as a child blocked on one full pipe would otherwise never
    // finish the other. The read ends are closed through these entries from now on, not through
    // outPipe and errPipe.
    struct pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    std::string*  sinks[2] = { &aOut, &aErr };
    int           open = 2;
    char          buffer[4096];

    // One deadline covers both the reading and the later waiting, and the steady clock ignores
    // changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( aTimeoutSeconds );

    // A pipe ends when its last writer closes it, so a background process that inherited the
    // outputs keeps this loop going after the child has ended, up to the deadline.
    while( open > 0 )
    {
        auto left = deadline - std::chrono::steady_clock::now();

        // Less than a millisecond counts as over, because it would round down to a wait of 0 and
        // make the loop spin. A limit of 0 or less ends the child at once.
        if( left < std::chrono::milliseconds( 1 ) )
        {
            for( pollfd& entry : fds )
                closeFd( entry.fd );

            int result = processTimedOut( pid, aTimeoutSeconds );
            unpublish();
            return result;
        }

        processSendRequested( aSlot, pid );

        int waitMs = static_cast<int>( std::chrono::duration_cast<std::chrono::milliseconds>( left ).count() );

        // With a slot, wake up now and then to serve its requests.
        if( aSlot )
            waitMs = std::min( waitMs, 20 );

        if( poll( fds, 2, waitMs ) < 0 )
        {
            if( errno == EINTR )
                continue;

            break;
        }

        for( int i = 0; i < 2; ++i )
        {
            pollfd& entry = fds[i];

            if( entry.fd < 0 )
                continue;

            // A hang-up can come with data still in the pipe, so reading goes on until read()
            // returns 0.
            if( entry.revents & ( POLLIN | POLLHUP ) )
            {
                ssize_t count = read( entry.fd, buffer, sizeof( buffer ) - 1 );

                if( count > 0 )
                {
                    sinks[i]->append( buffer, static_cast<size_t>( count ) );
                }
                else if( count == 0 || errno != EINTR )
                {
                    closeFd( entry.fd );
                    --open;
                }
            }
            else if( entry.revents & ( POLLERR | POLLNVAL ) )
            {
                closeFd( entry.fd );
                --open;
            }
        }
    }

    for( pollfd& entry : fds )
        closeFd( entry.fd );

    // Output has ended; the child may still run (it closed its outputs, or the wait failed). The
    // limit and the slot's requests still hold while it does.
    int status = 0;

    while( true )
    {
        // WNOHANG returns 0 while the child runs, which leaves room to check the deadline and the
        // slot; a blocking wait would not.
        pid_t done = waitpid( pid, &status, WNOHANG );

        if( done == pid )
            break;

        if( done < 0 && errno != EINTR )
        {
            // Real wait statuses are not negative, so -1 marks that none could be had.
            status = -1;
            break;
        }

        if( deadline - std::chrono::steady_clock::now() < std::chrono::milliseconds( 1 ) )
        {
            int result = processTimedOut( pid, aTimeoutSeconds );
            unpublish();
            return result;
        }

        processSendRequested( aSlot, pid );
        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
    }

    unpublish();

    if( status < 0 )
        return -1;

    if( WIFEXITED( status ) )
        return WEXITSTATUS( status );

    if( WIFSIGNALED( status ) )
        wxLogError( wxS( "ProcessUtil: Process killed by signal %d" ), WTERMSIG( status ) );

    return -1;
}
} // namespace


bool ProcessUtil::PROCESS_SLOT::Signal( int aPid, int aSignal )
{
    // Signals above 255 are refused because the request keeps the signal in the remainder of a
    // division by 256.
    if( aPid <= 0 || aSignal <= 0 || aSignal > 255 || m_pid.load() != aPid )
        return false;

    // Process 1234 and signal 15 give 1234 * 256 + 15 = 315919; TakeRequest gets 1234 back by
    // division and 15 as the remainder. A later request replaces one not yet taken.
    m_request.store( static_cast<long long>( aPid ) * 256 + aSignal );
    return true;
}


void ProcessUtil::PROCESS_SLOT::Clear( int aPid )
{
    // Compares and clears in one step, so an id published meanwhile by another command is kept.
    m_pid.compare_exchange_strong( aPid, 0 );
}


void ProcessUtil::PROCESS_SLOT::Publish( int aPid )
{
    // Must come before the id is published: in the other order, a request made for the new id
    // right away could be wiped.
    m_request.store( 0 );
    m_pid.exchange( aPid );
}


int ProcessUtil::PROCESS_SLOT::TakeRequest( int aPid )
{
    long long request = m_request.load();

    if( request == 0 || request / 256 != aPid )
        return 0;

    // Fails when another request arrived after the load; that one stays stored and is taken on the
    // next call.
    if( !m_request.compare_exchange_strong( request, 0 ) )
        return 0;

    return static_cast<int>( request % 256 );
}


int ProcessUtil::RunCommand( const std::string& aProgram, const std::vector<std::string>& aArgs,
                             std::string& aOut, std::string& aErr, int aTimeoutSeconds,
                             std::atomic<int>* aPidOut )
{
    return runProcess( aProgram, aArgs, aOut, aErr, aTimeoutSeconds, aPidOut, nullptr );
}


int ProcessUtil::RunCommand( const std::string& aProgram, const std::vector<std::string>& aArgs,
                             std::string& aOut, std::string& aErr, int aTimeoutSeconds, PROCESS_SLOT& aSlot )
{
    return runProcess( aProgram, aArgs, aOut, aErr, aTimeoutSeconds, nullptr, &aSlot );
}


std::string ProcessUtil::MakeTempDir( const std::string& aPrefix )
{
    std::string pattern = "/tmp/" + aPrefix + "XXXXXX";

    // mkdtemp() writes the chosen characters over the six X's in place, so pattern then holds the
    // real path.
    if( !mkdtemp( pattern.data() ) )
        return std::string();

    return pattern;
}


// An empty path, as MakeTempDir returns on failure, lists nothing and removes nothing.
void ProcessUtil::RemoveTempDir( const wxString& aDir )
{
    namespace fs = std::filesystem;

    const fs::path dir( std::string( aDir.utf8_str() ) );
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    std::error_code       ec;

    auto hidden = []( const fs::path& aPath )
    {
        std::string name = aPath.filename().string();
        return !name.empty() && name[0] == '.';
    };

    // Entries are sorted into lists first and removed afterwards, so the folder does not change
    // while it is being listed.
    for( fs::directory_iterator it( dir, ec ), end; !ec && it != end; it.increment( ec ) )
    {
        // A hidden entry is kept, so the final rmdir() fails and the folder stays with it.
        if( hidden( it->path() ) )
            continue;

        std::error_code statusEc;

        // A link counts as a file, so nothing outside the folder is touched.
        if( it->symlink_status( statusEc ).type() == fs::file_type::directory )
            folders.push_back( it->path() );
        else if( !statusEc )
            files.push_back( it->path() );
    }

    for( const fs::path& folder : folders )
    {
        std::error_code listEc;

        // unlink() fails on a folder nested deeper, and rmdir() then leaves this sub-folder in
        // place.
        for( fs::directory_iterator it( folder, listEc ), end; !listEc && it != end; it.increment( listEc ) )
            unlink( it->path().c_str() );

        rmdir( folder.c_str() );
    }

    for( const fs::path& file : files )
        unlink( file.c_str() );

    rmdir( dir.c_str() );
}
