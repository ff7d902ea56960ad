#include "headless_python_executor.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <agent_paths/agent_path_rules.h>
#include <paths.h>
#include <python_scripting.h>
#include <shell_confinement.h>

#include "python_exec_thread.h"
#include "python_text.h"

namespace
{
const char AUTH_TOKEN_VARIABLE[] = "_NUV_AUTH_TOKEN";

/// Addresses of Unix sockets a confined shell cannot reach anyway: they leave its environment.
const char* const SOCKET_VARIABLES[] = { "DBUS_SESSION_BUS_ADDRESS", "ORVIL_API_SOCKET" };

const char CONFINE_PROGRAM[] = "orvil_confine";


std::string confineProgramPath()
{
    return PATHS::GetExecutablePath().utf8_string() + "/" + CONFINE_PROGRAM;
}


/// The installation of the python3 the shell finds first: the folder above its "bin".
std::string pythonInstallation()
{
    const char* path = std::getenv( "PATH" );
    std::string list = path ? path : "/usr/bin:/bin";
    size_t      start = 0;

    while( start <= list.size() )
    {
        size_t      end = list.find( ':', start );
        std::string folder = list.substr( start, end == std::string::npos ? std::string::npos : end - start );
        start = end == std::string::npos ? list.size() + 1 : end + 1;

        if( folder.empty() || folder[0] != '/' )
            continue;

        std::error_code       ec;
        std::filesystem::path program = std::filesystem::canonical( folder + "/python3", ec );

        if( ec )
            continue;

        std::string prefix = program.parent_path().parent_path().string();
        const char* home = std::getenv( "HOME" );

        // Never the whole system or the whole home folder.
        if( prefix.size() <= 1 || ( home && AGENT_PATHS::IsWithin( home, prefix ) )
            || AGENT_PATHS::TouchesProgramData( prefix ) )
        {
            return std::string();
        }

        return prefix;
    }

    return std::string();
}


/// Threads given up at a time limit, a cancellation or the executor's end, until they have ended.
/// Used on the GUI thread only.
std::vector<PYTHON_EXEC_THREAD*>& givenUpThreads()
{
    static std::vector<PYTHON_EXEC_THREAD*> threads;
    return threads;
}


/// Writes all of aText to aStream; a shell that has gone makes this fail instead of raising
/// SIGPIPE.
bool writeAll( wxOutputStream* aStream, const std::string& aText )
{
    struct sigaction ignore = {};
    struct sigaction old = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset( &ignore.sa_mask );
    sigaction( SIGPIPE, &ignore, &old );

    wxLogNull quiet;   // a failed write is the caller's to handle
    aStream->Write( aText.data(), aText.size() );
    bool ok = aStream->LastWrite() == aText.size();

    sigaction( SIGPIPE, &old, nullptr );
    return ok;
}


/// Reads what is waiting on aStream (at most 1023 bytes) into aBytes; false at its end.
bool readAvailable( wxInputStream* aStream, std::string& aBytes, bool& aGot )
{
    if( !aStream || !aStream->CanRead() )
        return true;

    char buffer[1024] = {};
    aStream->Read( buffer, 1023 );
    size_t count = aStream->LastRead();

    if( count == 0 )
        return false;

    aBytes.append( buffer, count );
    aGot = true;
    return true;
}


void trimTrailingSpace( std::string& aText )
{
    while( !aText.empty() && std::isspace( static_cast<unsigned char>( aText.back() ) ) )
        aText.pop_back();
}


struct OUTPUT_CHUNK
{
    int         stream;
    std::string text;
};


/// One of the shell's output streams, read until the current command's marker. Every command
/// writes its own numbered marker: the marker of an earlier command (one that ran past its
/// limit) ends that command's late output, which is dropped with everything before it.
struct MARKED_STREAM
{
    wxInputStream* stream;
    int            index;
    std::string    pending;   // read but not searched for a marker yet
    bool           done = false;
    int            status = -1;   // exit status read with the marker, -1 when none came

    /// Moves searched text into aChunks; a marker split between two reads waits in pending.
    void Take( unsigned long aNumber, std::vector<OUTPUT_CHUNK>& aChunks )
    {
        const std::string start = HEADLESS_PYTHON_EXECUTOR::SHELL_END_MARKER;

        while( !done )
        {
            size_t at = pending.find( start );

            if( at == std::string::npos )
            {
                size_t keep = std::min( pending.size(), start.size() - 1 );
                add( aChunks, pending.substr( 0, pending.size() - keep ) );
                pending.erase( 0, pending.size() - keep );
                return;
            }

            size_t end = at + start.size();

            while( end < pending.size() && std::isdigit( static_cast<unsigned char>( pending[end] ) ) )
                ++end;

            size_t numberEnd = end;

            // The standard output's marker carries the command's exit status: ":<status>".
            if( end < pending.size() && pending[end] == ':' && numberEnd > at + start.size() )
            {
                ++end;

                while( end < pending.size() && std::isdigit( static_cast<unsigned char>( pending[end] ) ) )
                    ++end;
            }

            if( end == pending.size() )
            {
                add( aChunks, pending.substr( 0, at ) );
                pending.erase( 0, at );
                return;
            }

            if( pending[end] != '\n' || numberEnd == at + start.size() )
            {
                add( aChunks, pending.substr( 0, end ) );
                pending.erase( 0, end );
                continue;
            }

            unsigned long seen = std::stoul( pending.substr( at + start.size(), numberEnd - at - start.size() ) );

            if( seen == aNumber )
            {
                if( end > numberEnd + 1 )
                    status = std::atoi( pending.substr( numberEnd + 1, end - numberEnd - 1 ).c_str() );

                add( aChunks, pending.substr( 0, at ) );
                pending.clear();
                done = true;
                return;
            }

            // Everything of this stream so far belonged to earlier commands.
            std::erase_if( aChunks, [this]( const OUTPUT_CHUNK& aChunk ) { return aChunk.stream == index; } );
            pending.erase( 0, end + 1 );
        }
    }

private:
    void add( std::vector<OUTPUT_CHUNK>& aChunks, const std::string& aText )
    {
        if( !aText.empty() )
            aChunks.push_back( { index, aText } );
    }
};


void killGroup( long aPid )
{
    if( aPid <= 0 )
        return;

    // The shell leads its own group: its children go with it.
    kill( -static_cast<pid_t>( aPid ), SIGKILL );
}
} // namespace


void HEADLESS_PYTHON_EXECUTOR::YieldToEventLoop()
{
    // A console program's application object is no wxApp.
    wxAppConsole* app = wxAppConsole::GetInstance();

    if( !app )
        return;

    app->Yield( true );
    app->ProcessPendingEvents();
}


HEADLESS_PYTHON_EXECUTOR::HEADLESS_PYTHON_EXECUTOR()
{
    m_pollTimer.SetOwner( this );
    m_interpreterStart = []()
    {
        if( SCRIPTING::IsWxAvailable() )
            return true;

        std::string stock = SCRIPTING::PyScriptingPath( SCRIPTING::STOCK ).utf8_string();
        std::string user = SCRIPTING::PyScriptingPath( SCRIPTING::USER ).utf8_string();
        return InitPythonScripting( stock.c_str(), user.c_str() );
    };

    Bind( wxEVT_PYTHON_COMPLETE, &HEADLESS_PYTHON_EXECUTOR::OnPythonComplete, this );
    Bind( wxEVT_TIMER, &HEADLESS_PYTHON_EXECUTOR::OnPythonPollTimer, this, m_pollTimer.GetId() );
    Bind( wxEVT_END_PROCESS, &HEADLESS_PYTHON_EXECUTOR::OnShellEnded, this );
}


HEADLESS_PYTHON_EXECUTOR::~HEADLESS_PYTHON_EXECUTOR()
{
    // A run still watched ends here: the scripting library must not stay blocked.
    bool watched = m_pollTimer.IsRunning();

    m_pollTimer.Stop();
    giveUpThread();
    CleanupShell();
    m_completionCallback = nullptr;

    if( watched )
        SetIPCShellBlocking( false );

    // Given-up scripts have been interrupted; a short, bounded wait lets most of them end here.
    reclaimThreads( 1000 );
}


bool HEADLESS_PYTHON_EXECUTOR::EnsurePython()
{
    if( m_pythonInitialized )
        return true;

    if( m_interpreterStart && m_interpreterStart() )
    {
        m_pythonInitialized = true;
        return true;
    }

    wxLogError( wxS( "HEADLESS_EXEC: Failed to initialize Python" ) );
    return false;
}


std::string HEADLESS_PYTHON_EXECUTOR::RunPython( const std::string& aCode, COMPLETION aCallback )
{
    if( !EnsurePython() )
        return "Error: Python not initialized";

    if( m_pythonRunning.load() )
        return "Error: Python execution already in progress";

    // The earlier run has ended but its finish has not come round yet: it goes first, so that
    // its callback still gets its own text.
    if( m_pollTimer.IsRunning() || m_pythonThread || m_completionCallback )
    {
        FinishPythonExecution();

        if( m_pythonRunning.load() )
            return "Error: Python execution already in progress";
    }

    reclaimThreads();

    SetIPCShellBlocking( true );
    m_pythonRunning.exchange( true );
    m_pythonResult.clear();
    m_pythonTimedOut = false;
    m_completionCallback = std::move( aCallback );

    m_pythonThread = new PYTHON_EXEC_THREAD( this, aCode );

    if( m_pythonThread->Run() != wxTHREAD_NO_ERROR )
    {
        delete m_pythonThread;
        m_pythonThread = nullptr;
        m_pythonRunning.exchange( false );
        m_completionCallback = nullptr;
        SetIPCShellBlocking( false );
        return "Error: Failed to start Python execution thread";
    }

    // The script's own end notice finishes the run; the timer only watches the time limit.
    m_pythonStartTime = wxGetLocalTimeMillis().GetValue();
    m_pollTimer.StartOnce( std::max( 1L, m_runLimitMs + 1 ) );
    return std::string();
}


void HEADLESS_PYTHON_EXECUTOR::OnPythonComplete( wxThreadEvent& aEvent )
{
    // A notice of a run given up or already finished belongs to nobody now.
    if( !m_pythonThread || !m_pythonRunning.load()
        || static_cast<unsigned long>( aEvent.GetExtraLong() ) != m_pythonThread->RunId() )
    {
        wxLogInfo( wxS( "HEADLESS_EXEC: OnPythonComplete - notice of an earlier run ignored" ) );
        return;
    }

    wxLogInfo( wxS( "HEADLESS_EXEC: OnPythonComplete EVENT RECEIVED" ) );
    m_pythonResult = aEvent.GetString().utf8_string();
    m_pythonRunning.exchange( false );
    wxLogInfo( wxS( "HEADLESS_EXEC: OnPythonComplete - m_pythonRunning set to false, result_len=%zu" ),
               m_pythonResult.size() );
    FinishPythonExecution();
}


void HEADLESS_PYTHON_EXECUTOR::OnPythonPollTimer( wxTimerEvent& aEvent )
{
    long elapsed = static_cast<long>( wxGetLocalTimeMillis().GetValue() - m_pythonStartTime );

    wxLogInfo( wxS( "HEADLESS_EXEC: PollTimer - m_pythonRunning=%d, elapsed=%ldms" ), m_pythonRunning.load() ? 1 : 0,
               elapsed );

    reclaimThreads();

    if( m_pythonRunning.load() )
    {
        if( elapsed <= m_runLimitMs )
        {
            m_pollTimer.StartOnce( std::max( 1L, m_runLimitMs - elapsed + 1 ) );
            return;
        }

        m_pollTimer.Stop();
        giveUpThread();
        m_pythonRunning.exchange( false );
        m_pythonTimedOut = true;
        wxLogWarning( wxS( "HEADLESS_EXEC: Python execution timed out after %ldms" ), elapsed );
        FinishPythonExecution();
        return;
    }

    wxLogInfo( wxS( "HEADLESS_EXEC: PollTimer - Python no longer running, calling FinishPythonExecution" ) );
    FinishPythonExecution();
}


void HEADLESS_PYTHON_EXECUTOR::FinishPythonExecution()
{
    wxLogInfo( wxS( "HEADLESS_EXEC: FinishPythonExecution ENTRY, timedOut=%d, hasCallback=%d" ), m_pythonTimedOut ? 1 : 0,
               m_completionCallback ? 1 : 0 );
    m_pollTimer.Stop();

    if( m_pythonThread )
    {
        if( m_cancelled )
        {
            wxLogInfo( wxS( "HEADLESS_EXEC: Cancelled — detaching Python thread (not waiting)" ) );
            giveUpThread();
        }
        else
        {
            // The thread has queued its completion: all that is left of it is returning.
            wxLogInfo( wxS( "HEADLESS_EXEC: Waiting for Python thread to finish" ) );
            m_pythonThread->Wait();
            delete m_pythonThread;
            m_pythonThread = nullptr;
            wxLogInfo( wxS( "HEADLESS_EXEC: Python thread cleaned up" ) );
        }
    }

    wxLogInfo( wxS( "HEADLESS_EXEC: Calling SetIPCShellBlocking(false)" ) );
    SetIPCShellBlocking( false );

    bool cancelled = m_cancelled;
    bool timedOut = m_pythonTimedOut;

    // Cleared first: the callback may start the next run.
    m_pythonTimedOut = false;
    m_cancelled = false;

    if( m_completionCallback )
    {
        bool        success = !timedOut && !cancelled;
        std::string text;

        if( cancelled )
            text = "Error: Python execution cancelled";
        else if( timedOut )
            text = "Error: Python execution timed out";
        else
            text = m_pythonResult.empty() ? std::string( "(no output)" ) : m_pythonResult;

        wxLogInfo( wxS( "HEADLESS_EXEC: About to invoke completion callback, success=%d, result_len=%zu" ), success ? 1 : 0,
                   text.size() );

        COMPLETION callback = std::move( m_completionCallback );
        m_completionCallback = nullptr;
        callback( text, success );

        wxLogInfo( wxS( "HEADLESS_EXEC: Completion callback invoked" ) );
    }
    else
    {
        wxLogInfo( wxS( "HEADLESS_EXEC: No completion callback to invoke!" ) );
    }
}


void HEADLESS_PYTHON_EXECUTOR::CancelExecution()
{
    if( !m_pythonRunning.load() )
    {
        wxLogInfo( wxS( "HEADLESS_EXEC: CancelExecution called but nothing running — no-op" ) );
        return;
    }

    wxLogInfo( wxS( "HEADLESS_EXEC: CancelExecution — interrupting in-flight Python execution" ) );

    if( m_pythonThread )
        m_pythonThread->InterruptPython();

    wxLogInfo( wxS( "HEADLESS_EXEC: CancelExecution — force-marking execution as done" ) );
    m_pythonResult = "Cancelled";
    m_pythonRunning.exchange( false );
    m_cancelled = true;
    m_pythonTimedOut = true;

    // The run's end notice is ignored from now on: the finish comes round on the timer.
    m_pollTimer.StartOnce( 1 );

    // A thread still waiting for the interpreter must not start the script at all.
    if( m_pythonThread )
        m_pythonThread->Abandon();
}


void HEADLESS_PYTHON_EXECUTOR::giveUpThread()
{
    if( !m_pythonThread )
        return;

    m_pythonThread->Abandon();
    givenUpThreads().push_back( m_pythonThread );
    m_pythonThread = nullptr;
}


void HEADLESS_PYTHON_EXECUTOR::reclaimThreads( long aWaitMs )
{
    std::vector<PYTHON_EXEC_THREAD*>& threads = givenUpThreads();
    wxLongLong                        deadline = wxGetLocalTimeMillis() + aWaitMs;

    while( true )
    {
        for( auto it = threads.begin(); it != threads.end(); )
        {
            if( ( *it )->IsDone() )
            {
                ( *it )->Wait();
                delete *it;
                it = threads.erase( it );
            }
            else
            {
                ++it;
            }
        }

        if( threads.empty() || wxGetLocalTimeMillis() >= deadline )
            return;

        wxMilliSleep( 10 );
    }
}


void HEADLESS_PYTHON_EXECUTOR::SetShellConfined( bool aConfined )
{
    if( aConfined != m_shellConfined )
        CleanupShell();

    m_shellConfined = aConfined;
}


void HEADLESS_PYTHON_EXECUTOR::SetShellFolders( const std::vector<std::string>& aFolders )
{
    if( aFolders == m_shellFolders )
        return;

    m_shellFolders = aFolders;
    CleanupShell();
}


std::string HEADLESS_PYTHON_EXECUTOR::ConfinementRefusal() const
{
    if( !m_shellConfined )
        return std::string();

    if( SHELL_CONFINEMENT::LandlockAbi() <= 0 )
    {
        return "Error: Shell commands of the agent run only under the kernel's file confinement, and "
               + SHELL_CONFINEMENT::MissingSupportText() + ". Nothing was run.";
    }

    if( access( confineProgramPath().c_str(), X_OK ) != 0 )
    {
        return "Error: The program that confines the agent's shell (" + confineProgramPath()
               + ") is missing. Nothing was run.";
    }

    return std::string();
}


std::vector<std::string> HEADLESS_PYTHON_EXECUTOR::confinementArguments()
{
    std::vector<std::string> args = { confineProgramPath() };

    removeShellTemp();

    auto add = [&]( const char* aOption, const std::string& aPath )
    {
        if( !aPath.empty() )
        {
            args.push_back( aOption );
            args.push_back( aPath );
        }
    };

    std::string pattern = wxFileName::GetTempDir().utf8_string() + "/orvil-shell-XXXXXX";

    if( mkdtemp( pattern.data() ) )
        m_shellTemp = pattern;

    for( const std::string& folder : m_shellFolders )
    {
        std::string resolved = AGENT_PATHS::ResolveFolder( folder );

        if( !resolved.empty() && !AGENT_PATHS::TouchesProgramData( resolved ) )
            add( "--write", resolved );
    }

    add( "--write", m_shellTemp );
    add( "--write", "/dev/null" );
    add( "--write", "/dev/tty" );

    for( const std::string& folder : AGENT_PATHS::SystemReadableFolders() )
        add( "--read", folder );

    add( "--read", "/etc" );
    add( "--read", pythonInstallation() );
    add( "--read", AGENT_PATHS::ExpandTilde( "~/.gitconfig" ) );
    args.push_back( "--" );
    return args;
}


void HEADLESS_PYTHON_EXECUTOR::InitShell()
{
    if( m_process )
        return;

    if( !ConfinementRefusal().empty() )
        return;

    const char* shell = wxFileExists( wxS( "/bin/zsh" ) ) ? "/bin/zsh" : "/bin/bash";
    std::vector<std::string> args;

    if( m_shellConfined )
        args = confinementArguments();

    args.push_back( shell );
    args.push_back( "-s" );

    std::vector<const char*> argv;

    for( const std::string& arg : args )
        argv.push_back( arg.c_str() );

    argv.push_back( nullptr );

    m_process = new wxProcess( this, -1 );
    m_process->Redirect();

    // The shell runs the model's commands: the sign-in token stays out of its environment.
    wxExecuteEnv environment;
    wxGetEnvMap( &environment.env );
    environment.env.erase( AUTH_TOKEN_VARIABLE );

    if( m_shellConfined )
    {
        for( const char* name : SOCKET_VARIABLES )
            environment.env.erase( name );

        if( !m_shellTemp.empty() )
        {
            environment.env[wxS( "TMPDIR" )] = wxString::FromUTF8( m_shellTemp );
            environment.env[wxS( "XDG_CACHE_HOME" )] = wxString::FromUTF8( m_shellTemp );
        }

        wxLogInfo( wxS( "HEADLESS_EXEC: Hidden shell confined: %s" ),
                   wxString::FromUTF8( SHELL_CONFINEMENT::Describe( SHELL_CONFINEMENT::LandlockAbi() ) ) );
    }

    // Commands are checked against the folders they name; a search path for cd would move the
    // shell where the check does not look.
    environment.env.erase( wxS( "CDPATH" ) );
    environment.cwd = m_shellStartFolder.IsEmpty() ? wxGetCwd() : m_shellStartFolder;

    m_shellPid = wxExecute( argv.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, m_process, &environment );

    if( m_shellPid <= 0 )
    {
        wxLogError( wxS( "HEADLESS_EXEC: Failed to launch system shell" ) );
        removeShellTemp();
        delete m_process;
        m_process = nullptr;
        m_shellPid = -1;
        return;
    }

    m_shellStdin = m_process->GetOutputStream();
    m_shellStdout = m_process->GetInputStream();
    m_shellStderr = m_process->GetErrorStream();
}


void HEADLESS_PYTHON_EXECUTOR::OnShellEnded( wxProcessEvent& aEvent )
{
    if( m_process && aEvent.GetPid() == m_shellPid )
    {
        wxLogInfo( wxS( "HEADLESS_EXEC: System shell ended (status %d)" ), aEvent.GetExitCode() );
        killGroup( m_shellPid );
        m_process = nullptr;
        m_shellStdin = nullptr;
        m_shellStdout = nullptr;
        m_shellStderr = nullptr;
        m_shellPid = -1;
    }

    // Not handled: the process object deletes itself.
    aEvent.Skip();
}


std::string HEADLESS_PYTHON_EXECUTOR::RunSystemCommand( const wxString& aCommand )
{
    unsigned long number = ++m_commandCount;
    std::string   marker = SHELL_END_MARKER + std::to_string( number );

    // The marker goes to both streams, so that each is known to be complete.
    std::string text =
            aCommand.utf8_string() + "\necho \"" + marker + ":$?\"; echo \"" + marker + "\" 1>&2\n";

    InitShell();

    // A shell that ended on its own since the last command is replaced once.
    if( m_process && m_shellStdin && !writeAll( m_shellStdin, text ) )
    {
        CleanupShell();
        InitShell();

        if( m_process && m_shellStdin && !writeAll( m_shellStdin, text ) )
            CleanupShell();
    }

    if( !m_process || !m_shellStdin )
    {
        std::string refusal = ConfinementRefusal();
        return refusal.empty() ? std::string( "Error: Shell not running.\n" ) : refusal;
    }

    m_lastCommandTimedOut = false;
    m_lastCommandStatus = -1;

    MARKED_STREAM streams[2] = { { m_shellStdout, 0, {} }, { m_shellStderr, 1, {} } };
    std::vector<OUTPUT_CHUNK> chunks;
    wxLongLong                start = wxGetLocalTimeMillis();

    while( true )
    {
        bool got = false;
        bool closed = false;

        for( MARKED_STREAM& stream : streams )
        {
            if( stream.done )
                continue;

            bool read = false;

            if( !readAvailable( stream.stream, stream.pending, read ) )
                closed = true;

            if( read )
            {
                got = true;
                stream.Take( number, chunks );
            }
        }

        if( streams[0].done && streams[1].done )
            break;

        if( closed )
        {
            // The shell has gone (the command ended it): the next command starts a new one.
            CleanupShell();
            break;
        }

        if( !got )
        {
            YieldToEventLoop();

            if( !m_process )
                break;

            wxMilliSleep( 10 );
        }

        if( ( wxGetLocalTimeMillis() - start ).GetValue() > m_shellLimitMs )
        {
            wxLogWarning( wxS( "HEADLESS_EXEC: System command timed out" ) );
            m_lastCommandTimedOut = true;
            break;
        }
    }

    std::string output;

    if( streams[0].done && streams[1].done )
        m_lastCommandStatus = streams[0].status;

    for( MARKED_STREAM& stream : streams )
    {
        if( !stream.done )
            chunks.push_back( { stream.index, stream.pending } );
    }

    for( const OUTPUT_CHUNK& chunk : chunks )
        output += chunk.text;

    trimTrailingSpace( output );
    return ValidUtf8( output );
}


wxString HEADLESS_PYTHON_EXECUTOR::ShellWorkingFolder() const
{
    if( m_shellPid <= 0 )
        return wxString();

    std::string link = "/proc/" + std::to_string( m_shellPid ) + "/cwd";
    char        buffer[4096];
    ssize_t     length = readlink( link.c_str(), buffer, sizeof( buffer ) - 1 );

    if( length <= 0 )
        return wxString();

    return wxString::FromUTF8( buffer, static_cast<size_t>( length ) );
}


void HEADLESS_PYTHON_EXECUTOR::CleanupShell()
{
    if( !m_process )
    {
        removeShellTemp();
        return;
    }

    // From now on the process object deletes itself when the shell ends.
    m_process->Detach();

    if( m_shellStdin )
    {
        writeAll( m_shellStdin, "exit\n" );
        m_process->CloseOutput();
    }

    killGroup( m_shellPid );

    m_process = nullptr;
    m_shellStdin = nullptr;
    m_shellStdout = nullptr;
    m_shellStderr = nullptr;
    m_shellPid = -1;
    removeShellTemp();
}


void HEADLESS_PYTHON_EXECUTOR::removeShellTemp()
{
    if( m_shellTemp.empty() )
        return;

    std::error_code ec;
    std::filesystem::remove_all( m_shellTemp, ec );
    m_shellTemp.clear();
}


bool HEADLESS_PYTHON_EXECUTOR::CancelAndWaitForStop( long aWaitMs )
{
    PYTHON_EXEC_THREAD* thread = m_pythonThread;

    CancelExecution();

    if( !thread )
        return true;

    // The thread stays ours or among the given-up ones until it has ended and been reclaimed.
    auto stopped = [&]()
    {
        const std::vector<PYTHON_EXEC_THREAD*>& givenUp = givenUpThreads();
        bool known = thread == m_pythonThread || std::find( givenUp.begin(), givenUp.end(), thread ) != givenUp.end();
        return !known || thread->IsDone();
    };

    wxLongLong deadline = wxGetLocalTimeMillis() + aWaitMs;

    while( !stopped() )
    {
        if( wxGetLocalTimeMillis() >= deadline )
        {
            wxLogWarning( wxS( "HEADLESS_EXEC: Cancelled script still running after %ldms" ), aWaitMs );
            return false;
        }

        YieldToEventLoop();
        wxMilliSleep( 10 );
    }

    return true;
}
