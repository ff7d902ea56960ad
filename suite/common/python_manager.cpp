/*
 * Runs a Python interpreter as a child process without blocking the caller, and finds one in PATH.
 * Execute copies the arguments, starts a detached thread and returns; the thread forks, collects
 * both output pipes until they close, reaps the child and queues the callback on the wx event
 * loop. A shared RUN links manager and thread: the destructor sets its flag, on which the thread
 * kills the child's process group and the callback is dropped. A global counter holds a run from
 * Execute until its callback has returned or been dropped.
 */
#include <python_manager.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace
{
std::atomic<int> g_pythonRuns{ 0 };


// Resets the caller's variable, so a second call cannot close a number that another thread has
// been given meanwhile.
void pyCloseFd( int& aFd )
{
    if( aFd >= 0 )
        close( aFd );

    aFd = -1;
}


// Sleeps 20 ms. The forked child calls it too, so it must stay async-signal-safe.
void pyNap()
{
    struct timespec pause = { 0, 20 * 1000 * 1000 };
    nanosleep( &pause, nullptr );
}


wxString pyText( const std::string& aBytes )
{
    wxString text = wxString::FromUTF8( aBytes.data(), aBytes.size() );

    // FromUTF8 gives an empty string for invalid UTF-8; Latin-1 then maps each byte to a
    // character, so the lone byte 0xE9 becomes é.
    if( text.IsEmpty() && !aBytes.empty() )
        text = wxString( aBytes.data(), wxConvISO8859_1, aBytes.size() );

    return text;
}


std::string pyPath( const wxString& aPath )
{
    wxCharBuffer buffer = aPath.fn_str();
    return buffer.data() ? std::string( buffer.data() ) : std::string( aPath.ToUTF8() );
}
} // namespace


// Owned jointly by m_runs and the thread, so the flag outlives whichever goes first.
struct PYTHON_MANAGER::RUN
{
    std::atomic<bool> cancelled{ false };
};


PYTHON_MANAGER::PYTHON_MANAGER( const wxString& aInterpreterPath ) :
        m_interpreterPath( aInterpreterPath )
{
}


PYTHON_MANAGER::~PYTHON_MANAGER()
{
    // The waiting threads end and reap their children; nothing more is reported.
    for( const std::shared_ptr<RUN>& run : m_runs )
        run->cancelled = true;
}


int PYTHON_MANAGER::RunningCount()
{
    return g_pythonRuns.load();
}


// The callback gets the exit status, 127 also when the folder change or the program start fails,
// and -1 when no child was made or a signal ended it.
void PYTHON_MANAGER::Execute( const std::vector<wxString>& aArgs, const CALLBACK& aCallback,
                              const wxExecuteEnv* aEnv, bool aSaveOutput )
{
    // Everything the child needs is made here; after the fork it only makes async-signal-safe calls.
    std::vector<std::string> args;
    args.push_back( pyPath( m_interpreterPath ) );

    for( const wxString& arg : aArgs )
        args.push_back( std::string( arg.ToUTF8() ) );

    std::string              cwd;
    std::vector<std::string> env;
    bool                     replaceEnv = false;

    if( aEnv )
    {
        cwd = pyPath( aEnv->cwd );

        for( const auto& [name, value] : aEnv->env )
            env.push_back( std::string( name.ToUTF8() ) + "=" + std::string( value.ToUTF8() ) );

        // A non-empty map replaces the whole environment: with just A=1 the child is given no
        // PATH. An empty one inherits the parent's.
        replaceEnv = !aEnv->env.empty();
    }

    auto run = std::make_shared<RUN>();
    m_runs.push_back( run );
    ++g_pythonRuns;

    // Captures are copies and do not include this, since the thread may outlive the manager.
    std::thread(
            [run, args = std::move( args ), cwd = std::move( cwd ), env = std::move( env ), replaceEnv,
             aCallback, aSaveOutput]()
            {
                std::vector<char*> argv;

                for( const std::string& arg : args )
                    argv.push_back( const_cast<char*>( arg.c_str() ) );

                argv.push_back( nullptr );

                std::vector<char*> envp;

                for( const std::string& entry : env )
                    envp.push_back( const_cast<char*>( entry.c_str() ) );

                envp.push_back( nullptr );

                std::string out;
                std::string err;
                int         code = -1;
                int         outPipe[2] = { -1, -1 };
                int         errPipe[2] = { -1, -1 };
                pid_t       pid = -1;

                // O_CLOEXEC keeps the pipe ends out of programs started by other threads; a write
                // end held there would delay the end of output. The dup2 copies below lose the
                // flag, so they survive exec.
                if( pipe2( outPipe, O_CLOEXEC ) == 0 && pipe2( errPipe, O_CLOEXEC ) == 0 )
                    pid = fork();

                if( pid == 0 )
                {
                    // A group of its own, so that ending the run also ends what it started.
                    setpgid( 0, 0 );

                    int devNull = open( "/dev/null", O_RDONLY );

                    if( devNull >= 0 )
                        dup2( devNull, STDIN_FILENO );

                    dup2( outPipe[1], STDOUT_FILENO );
                    dup2( errPipe[1], STDERR_FILENO );

                    if( !cwd.empty() && chdir( cwd.c_str() ) != 0 )
                        _exit( 127 );

                    // A program file just written may still be open for writing in a child that
                    // another thread forked meanwhile.
                    for( int attempt = 0; attempt < 50; ++attempt )
                    {
                        if( replaceEnv )
                            execve( argv[0], argv.data(), envp.data() );
                        else
                            execv( argv[0], argv.data() );

                        // exec returns only on failure. Up to 50 tries 20 ms apart give a busy
                        // file about one second.
                        if( errno != ETXTBSY )
                            break;

                        pyNap();
                    }

                    // _exit skips the exit handlers and stdio buffers copied from the parent.
                    _exit( 127 );
                }

                if( pid > 0 )
                {
                    // Either side may run first; the second call is then a harmless failure.
                    setpgid( pid, pid );
                    // While the parent holds the write ends, read could not report the end of
                    // output.
                    pyCloseFd( outPipe[1] );
                    pyCloseFd( errPipe[1] );

                    struct pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
                    std::string*  sinks[2] = { &out, &err };
                    int           open = 2;
                    bool          killed = false;
                    char          buffer[4096];

                    // The child is only ever signalled here, before it is reaped.
                    auto endIfCancelled = [&]()
                    {
                        if( run->cancelled && !killed )
                        {
                            kill( -pid, SIGKILL );
                            kill( pid, SIGKILL );
                            killed = true;
                        }
                    };

                    while( open > 0 )
                    {
                        endIfCancelled();

                        // The 20 ms timeout bounds how long a cancel goes unnoticed while the
                        // child is silent.
                        if( poll( fds, 2, 20 ) < 0 )
                        {
                            if( errno == EINTR )
                                continue;

                            break;
                        }

                        for( int i = 0; i < 2; ++i )
                        {
                            // POLLHUP may come without POLLIN and still needs the read that
                            // returns 0. poll skips entries whose fd is -1.
                            if( fds[i].fd < 0 || !( fds[i].revents & ( POLLIN | POLLHUP | POLLERR ) ) )
                                continue;

                            ssize_t count = read( fds[i].fd, buffer, sizeof( buffer ) );

                            if( count > 0 )
                            {
                                // Unwanted output is read all the same, or the child would block
                                // on a full pipe.
                                if( aSaveOutput )
                                    sinks[i]->append( buffer, static_cast<size_t>( count ) );
                            }
                            else if( count == 0 || errno != EINTR )
                            {
                                pyCloseFd( fds[i].fd );
                                fds[i].fd = -1;
                                --open;
                            }
                        }
                    }

                    for( pollfd& entry : fds )
                        pyCloseFd( entry.fd );

                    int status = 0;

                    // A child can close its output and run on, so the wait does not block and a
                    // cancel still gets through.
                    while( true )
                    {
                        pid_t done = waitpid( pid, &status, WNOHANG );

                        if( done == pid )
                        {
                            code = WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
                            break;
                        }

                        if( done < 0 && errno != EINTR )
                            break;

                        endIfCancelled();
                        pyNap();
                    }
                }
                else
                {
                    for( int* fd : { &outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1] } )
                        pyCloseFd( *fd );
                }

                wxAppConsole* app = wxAppConsole::GetInstance();

                // No call is queued on this path, so the count drops here.
                if( run->cancelled || !app || !aCallback )
                {
                    --g_pythonRuns;
                    return;
                }

                app->CallAfter(
                        [run, aCallback, code, output = pyText( out ), error = pyText( err )]()
                        {
                            // Checked again, because the manager may have been destroyed while the
                            // call was queued.
                            if( !run->cancelled )
                                aCallback( code, output, error );

                            --g_pythonRuns;
                        } );
            } )
            .detach();
}


wxString PYTHON_MANAGER::FindPythonInterpreter()
{
    wxString path;

    if( !wxGetEnv( wxS( "PATH" ), &path ) )
        return wxEmptyString;

    const wxArrayString folders = wxStringTokenize( path, wxS( ":" ), wxTOKEN_STRTOK );

    // python3 is sought in all folders before python: with /a/python and /b/python3 the result is
    // /b/python3.
    for( const wxString& name : { wxString( wxS( "python3" ) ), wxString( wxS( "python" ) ) } )
    {
        for( const wxString& folder : folders )
        {
            // Relative entries would depend on the current folder.
            if( !folder.StartsWith( wxS( "/" ) ) )
                continue;

            wxString    candidate = folder + wxS( "/" ) + name;
            std::string bytes = pyPath( candidate );
            struct stat info;

            // stat follows links, so a linked interpreter counts; folders can also pass X_OK,
            // hence the type check.
            if( stat( bytes.c_str(), &info ) == 0 && S_ISREG( info.st_mode ) && access( bytes.c_str(), X_OK ) == 0 )
                return candidate;
        }
    }

    return wxEmptyString;
}
