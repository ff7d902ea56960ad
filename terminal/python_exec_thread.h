#ifndef PYTHON_EXEC_THREAD_H
#define PYTHON_EXEC_THREAD_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <wx/event.h>
#include <wx/thread.h>

/// Completion of one run: the string is the captured output, the extra long the run's number.
wxDECLARE_EVENT( wxEVT_PYTHON_COMPLETE, wxThreadEvent );
/// Text to show while a terminal tab runs Python; never posted by the worker.
wxDECLARE_EVENT( wxEVT_PYTHON_OUTPUT, wxThreadEvent );

/// Runs one piece of Python source in the embedded interpreter's __main__ module, with its
/// standard output and error captured into one text, and queues one completion event with it.
/// Each run has its own capture, so a run that was given up and goes on cannot write into a
/// later run's output.
class PYTHON_EXEC_THREAD : public wxThread
{
public:
    /// aCode is UTF-8.
    PYTHON_EXEC_THREAD( wxEvtHandler* aHandler, const std::string& aCode );
    ~PYTHON_EXEC_THREAD() override;

    /// Raises KeyboardInterrupt in the run and suppresses its completion event. False when the
    /// run does not hold the interpreter yet (or any more); nothing is changed then.
    bool InterruptPython();

    /// Gives the run up: no completion event is ever posted to the handler from now on, a run
    /// still waiting for the interpreter does not start the script, and a running one gets
    /// KeyboardInterrupt. Never waits.
    void Abandon();

    /// Number of this run, carried by its completion event.
    unsigned long RunId() const { return m_runId; }

    /// True once Entry has done everything but returning: joining is then immediate.
    bool IsDone() const { return m_done.load(); }

    /// Folder of the temporary code file ("/tmp"); tests point it elsewhere.
    static void SetTemporaryFolder( const std::string& aFolder );

    std::atomic<bool> m_stopRequested{ false };

protected:
    ExitCode Entry() override;

private:
    std::string runCaptured();
    void        post( const std::string& aResult );

    /// Raises KeyboardInterrupt in the thread whose identifier aThreadId holds, from a helper
    /// thread, so that the caller never waits for the interpreter lock.
    static void raiseInterrupt( std::shared_ptr<std::atomic<unsigned long>> aThreadId );

    /// Raises the interrupt of this run, the first time only.
    void interruptOnce();

    std::mutex    m_handlerLock;
    wxEvtHandler* m_handler;
    std::string   m_code;
    unsigned long m_runId;

    /// Interpreter's identifier of this thread while the run holds the interpreter lock; shared
    /// with interrupt helpers that may outlive this object.
    std::shared_ptr<std::atomic<unsigned long>> m_pythonThreadId;
    std::atomic<bool>                           m_done{ false };
    std::atomic<bool>                           m_interruptRaised{ false };
};

#endif
