#ifndef HEADLESS_PYTHON_EXECUTOR_H
#define HEADLESS_PYTHON_EXECUTOR_H

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

class PYTHON_EXEC_THREAD;
class wxProcess;
class wxProcessEvent;
class wxInputStream;
class wxOutputStream;

/// The terminal window's engine for work nobody watches: runs one piece of Python at a time on a
/// worker thread, with a time limit, cancellation and a completion callback, and runs single
/// command lines in a hidden shell kept for the executor's life. Used on the GUI thread only.
/// All texts are UTF-8.
///
/// The hidden shell runs the model's commands: unless told it is the user's own, it is started
/// through "orvil_confine" beside the programs, which confines it and everything it starts to
/// the shell folders (write), the system folders (read), a private temporary folder, and no
/// Unix-domain sockets. Without the kernel's support no command runs.
class HEADLESS_PYTHON_EXECUTOR : public wxEvtHandler
{
public:
    using COMPLETION = std::function<void( const std::string& aResult, bool aSuccess )>;

    /// Brings the interpreter up; true when it runs.
    using INTERPRETER_START = std::function<bool()>;

    static constexpr long RUN_LIMIT_MS = 120000;
    static constexpr long SHELL_LIMIT_MS = 15000;
    static constexpr const char* SHELL_END_MARKER = "__ORVIL_AGENT_CMD_END__";

    HEADLESS_PYTHON_EXECUTOR();
    ~HEADLESS_PYTHON_EXECUTOR() override;

    /// Starts aCode; empty when the run started, else a text starting "Error:". The callback is
    /// called exactly once at the run's finish (unless the executor goes first).
    std::string RunPython( const std::string& aCode, COMPLETION aCallback );

    /// Interrupts the run in progress and marks it done; its callback gets the cancelled text.
    void CancelExecution();

    /// Runs aCommand in the hidden shell and returns its output, without trailing white space,
    /// or "Error: Shell not running.\n". Waits at most the shell limit, yielding to the event loop.
    std::string RunSystemCommand( const wxString& aCommand );

    bool EnsurePython();

    /// Lets the event loop deliver what is pending (timers, thread events, ends of processes).
    static void YieldToEventLoop();

    /// Test seams: the time limits and the interpreter start.
    void SetRunTimeLimit( long aMs ) { m_runLimitMs = aMs; }
    void SetShellTimeLimit( long aMs ) { m_shellLimitMs = aMs; }
    void SetInterpreterStart( INTERPRETER_START aStart ) { m_interpreterStart = std::move( aStart ); }

    /// Process id of the hidden shell, -1 when there is none.
    long ShellPid() const { return m_shellPid; }

    /// Whether the hidden shell is confined (the default; the model's commands) or runs as the
    /// user (a terminal tab of the user's own). A change takes effect with the next shell.
    void SetShellConfined( bool aConfined );

    /// The folders the confined shell may change (and read); a different list ends the shell, so
    /// that the next command starts one under the new rules. Folders that hold the program's own
    /// data are left out.
    void SetShellFolders( const std::vector<std::string>& aFolders );

    /// The refusal of a confined shell command on this system ("Error: ..."), empty when the
    /// shell can be confined.
    std::string ConfinementRefusal() const;

    /// The private temporary folder of the running confined shell; empty when there is none.
    const std::string& ShellTempFolder() const { return m_shellTemp; }

    /// Folder in which the next hidden shell starts (the program's own when empty).
    void SetShellStartFolder( const wxString& aFolder ) { m_shellStartFolder = aFolder; }

    /// The folder the hidden shell stands in now; empty when no shell runs.
    wxString ShellWorkingFolder() const;

    /// Ends the hidden shell; the next command starts a new one.
    void CloseShell() { CleanupShell(); }

    /// Whether the last shell command ran past the limit.
    bool LastCommandTimedOut() const { return m_lastCommandTimedOut; }

    /// Exit status of the last shell command; -1 when it is not known (time-out, shell gone).
    int LastCommandStatus() const { return m_lastCommandStatus; }

    /// Cancels the run in progress and waits, yielding to the event loop, until its script has
    /// stopped, at most aWaitMs. True when it stopped (or nothing ran).
    bool CancelAndWaitForStop( long aWaitMs );

    /// Read by a synchronous waiter.
    std::atomic<bool> m_pythonRunning{ false };
    std::string       m_pythonResult;

private:
    void OnPythonComplete( wxThreadEvent& aEvent );
    void OnPythonPollTimer( wxTimerEvent& aEvent );
    void OnShellEnded( wxProcessEvent& aEvent );
    void FinishPythonExecution();

    /// Gives the current thread up: it posts nothing more and is joined once it has ended.
    void giveUpThread();

    /// Joins and deletes given-up threads that have ended; with aWaitMs > 0 waits that long for
    /// the others first.
    void reclaimThreads( long aWaitMs = 0 );

    void InitShell();
    void CleanupShell();

    /// The orvil_confine arguments up to "--" for a shell under the current folders; makes the
    /// private temporary folder.
    std::vector<std::string> confinementArguments();
    void                     removeShellTemp();

    PYTHON_EXEC_THREAD*              m_pythonThread = nullptr;
    std::vector<PYTHON_EXEC_THREAD*> m_givenUp;
    bool                             m_cancelled = false;
    wxTimer                          m_pollTimer;
    long long                        m_pythonStartTime = 0;
    COMPLETION                       m_completionCallback;
    bool                             m_pythonTimedOut = false;
    bool                             m_pythonInitialized = false;
    INTERPRETER_START                m_interpreterStart;
    long                             m_runLimitMs = RUN_LIMIT_MS;
    long                             m_shellLimitMs = SHELL_LIMIT_MS;

    wxProcess*      m_process = nullptr;
    wxOutputStream* m_shellStdin = nullptr;
    wxInputStream*  m_shellStdout = nullptr;
    wxInputStream*  m_shellStderr = nullptr;
    long            m_shellPid = -1;
    unsigned long   m_commandCount = 0;   ///< numbers the end markers
    wxString        m_shellStartFolder;
    bool            m_shellConfined = true;
    std::vector<std::string> m_shellFolders;
    std::string     m_shellTemp;     ///< the running confined shell's TMPDIR
    bool            m_lastCommandTimedOut = false;
    int             m_lastCommandStatus = -1;
};

#endif
