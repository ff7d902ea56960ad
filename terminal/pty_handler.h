#ifndef PTY_HANDLER_H
#define PTY_HANDLER_H

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/thread.h>

/// Bytes of one read from a shell (the event's std::string payload).
wxDECLARE_EXPORTED_EVENT( , wxEVT_PTY_DATA, wxThreadEvent );
/// The reader of a shell has ended.
wxDECLARE_EXPORTED_EVENT( , wxEVT_PTY_EXIT, wxThreadEvent );

/// The user's login shell in a pseudo-terminal. Output reaches the event sink as queued
/// wxEVT_PTY_DATA events from a reader thread; wxEVT_PTY_EXIT follows once the reader ends.
class PTY_HANDLER
{
public:
    explicit PTY_HANDLER( wxEvtHandler* aEventSink );
    ~PTY_HANDLER();

    PTY_HANDLER( const PTY_HANDLER& ) = delete;
    PTY_HANDLER& operator=( const PTY_HANDLER& ) = delete;

    /// Forks the shell with a window of aCols x aRows and starts the reader; false when already
    /// running or when the shell or the reader cannot be started.
    bool Start( int aCols, int aRows );

    /// Stops the reader, closes the terminal and ends the shell (hang-up, then kill). Also
    /// releases the terminal, reader and child of a shell that ended by itself.
    void Stop();

    /// Sends all bytes to the shell in order. What the terminal cannot take at once is kept and
    /// sent by the reader as the terminal drains; the caller never waits.
    void Write( const char* aData, size_t aLen );
    void Write( const std::string& aData ) { Write( aData.data(), aData.size() ); }

    void Resize( int aCols, int aRows );

    bool IsRunning() const { return m_running.load(); }

    /// Process group of the terminal's foreground job; -1 when not running.
    int GetForegroundPid() const;

    /// Command name of the foreground process; "" when it cannot be read.
    std::string GetForegroundProcessName() const;

    /// Working directory of the foreground process; "" when it cannot be read.
    std::string GetForegroundCwd() const;

    /// Short name of the foreground process for a tab title: the script or module an
    /// interpreter runs, else the command name.
    std::string GetForegroundDisplayName() const;

    /// Id of the shell process; -1 when there is none or it has been reaped.
    int GetPid() const { return m_pid; }

    /// Bytes written but not yet taken by the terminal.
    size_t PendingInput() const;

private:
    class ReaderThread : public wxThread
    {
    public:
        explicit ReaderThread( PTY_HANDLER* aHandler ) : wxThread( wxTHREAD_JOINABLE ), m_handler( aHandler ) {}

    protected:
        ExitCode Entry() override;

    private:
        PTY_HANDLER* m_handler;
    };

    /// Writes what the terminal takes of the pending bytes; false on a failure other than a
    /// full terminal (the rest is then dropped).
    bool flushPending();

    void releaseChild();

    wxEvtHandler*     m_eventSink;
    int               m_masterFd;
    int               m_pid;
    std::atomic<bool> m_running;
    ReaderThread*     m_readerThread;

    mutable std::mutex m_writeMutex;
    std::string        m_pendingInput;  ///< written bytes the terminal has not taken yet
};

/// The display word of one command-line argument: its last path component without ".py" and
/// without what follows its first dot; empty for folder-like, temporary and hash-like names.
std::string ForegroundDisplayName( const std::string& aArgument );

/// The display name of a process with command name aCommandName and arguments aArgs.
std::string DisplayNameFromCommandLine( const std::string& aCommandName, const std::vector<std::string>& aArgs );

#endif
