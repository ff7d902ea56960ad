#ifndef CC_SUBPROCESS_H
#define CC_SUBPROCESS_H

#include <atomic>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/thread.h>

/// Standard-output line, standard-error line and end of a Claude Code child. Thread events with
/// id -1; a line is the event's string, the exit code its integer and the child's serial number
/// (CC_SUBPROCESS::GetSerial) its extra long.
extern const wxEventType EVT_CC_LINE;
extern const wxEventType EVT_CC_STDERR;
extern const wxEventType EVT_CC_EXIT;

/**
 * Splits a byte stream into lines at each "\n" (the "\n" dropped, a "\r" before it kept). Bytes
 * after the last "\n" wait for the next piece, however many pieces a line takes.
 */
class CC_LINE_BUFFER
{
public:
    /// Appends aBytes and returns the lines now complete, empty lines left out.
    std::vector<std::string> Add( const char* aBytes, size_t aLength );

    /// What is left after the last "\n" as one more line (none when empty); empties the buffer.
    std::vector<std::string> Flush();

private:
    std::string m_pending;
};

/// The line as text, each byte that is not part of valid UTF-8 replaced by U+FFFD.
wxString DecodeCCLine( const std::string& aBytes );


/**
 * One Claude Code child process: its argument vector, environment and working folder, three
 * pipes, the user's turns written to its standard input, and a reader thread that queues the
 * lines it writes and its end to the handler as EVT_CC_LINE, EVT_CC_STDERR and EVT_CC_EXIT.
 * Start, Stop, SendUserMessage and the destructor are for the GUI thread only.
 */
class CC_SUBPROCESS
{
public:
    static constexpr int POLL_MS = 100;
    static constexpr int READ_SIZE = 8191;
    static constexpr int TERM_GRACE_MS = 200;
    static constexpr int NOT_FOUND_EXIT_CODE = 127;

    /// aHandler receives the events and must outlive this object.
    explicit CC_SUBPROCESS( wxEvtHandler* aHandler );
    ~CC_SUBPROCESS();

    CC_SUBPROCESS( const CC_SUBPROCESS& ) = delete;
    CC_SUBPROCESS& operator=( const CC_SUBPROCESS& ) = delete;

    /// The program to run: a name looked for on the search path and then in the usual install
    /// folders, or a path (holding "/") run as it is. "claude" unless set.
    void SetProgram( const std::string& aProgram ) { m_program = aProgram; }

    /**
     * Starts the child in aWorkingDir (the parent's folder when that cannot be entered), with
     * "--mcp-config aConfigPath" and "--resume aSessionId" when these are not empty. True when
     * the child was forked and its reader runs; a program that cannot be run ends the child with
     * NOT_FOUND_EXIT_CODE.
     */
    bool Start( const std::string& aWorkingDir, const std::string& aConfigPath, const std::string& aModelId,
                const std::string& aSessionId );

    /// Ends the reader and the child (SIGTERM, SIGKILL after TERM_GRACE_MS) and closes the pipes;
    /// returns once the child is reaped. Safe at any time and more than once.
    void Stop();

    /// Writes one user turn as a JSON line; nothing while no child runs. A failed write, a closed
    /// input included, is logged and dropped.
    void SendUserMessage( const std::string& aContent );

    bool IsRunning() const { return m_running.load(); }

    /// Process id of the child; -1 when there is none or it has been reaped.
    int GetPid() const { return m_pid.load(); }

    /// Number of this object among all made in the process; carried by its exit event.
    long GetSerial() const { return m_serial; }

    /// The argument vector of a child started with these values, the program name first.
    static std::vector<std::string> BuildArguments( const std::string& aProgram, const std::string& aConfigPath,
                                                    const std::string& aModelId, const std::string& aSessionId );

    /// The user line written to the child for aContent, its final "\n" included.
    static std::string BuildUserLine( const std::string& aContent );

private:
    class ReaderThread : public wxThread
    {
    public:
        ReaderThread( CC_SUBPROCESS* aOwner, int aStdoutFd, int aStderrFd ) :
                wxThread( wxTHREAD_JOINABLE ),
                m_owner( aOwner ),
                m_stdoutFd( aStdoutFd ),
                m_stderrFd( aStderrFd )
        {
        }

        ~ReaderThread() override = default;

    protected:
        ExitCode Entry() override;

    private:
        /// Queues each line as an event of aType.
        void postLines( const std::vector<std::string>& aLines, wxEventType aType );

        CC_SUBPROCESS* m_owner;
        int            m_stdoutFd;
        int            m_stderrFd;
    };

    /// Closes the three pipe ends still open.
    void closeDescriptors();

    wxEvtHandler*     m_handler;
    std::atomic<int>  m_pid{ -1 };
    int               m_stdinFd = -1;
    int               m_stdoutFd = -1;
    int               m_stderrFd = -1;
    std::atomic<bool> m_running{ false };
    ReaderThread*     m_readerThread = nullptr;
    std::string       m_program = "claude";
    long              m_serial;
};

#endif
