#ifndef PYTHON_MANAGER_H
#define PYTHON_MANAGER_H

#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

struct wxExecuteEnv;

/**
 * Runs an outside Python interpreter as a child process, from an argument vector (never through
 * a shell), and reports its end on the GUI thread.
 *
 * A run still going when its manager is destroyed is ended (the child's process group is killed
 * and reaped) and reports nothing.
 */
class PYTHON_MANAGER
{
public:
    /// Exit code (-1 when the program could not be run or died of a signal), standard output,
    /// standard error.
    using CALLBACK = std::function<void( int, const wxString&, const wxString& )>;

    explicit PYTHON_MANAGER( const wxString& aInterpreterPath );
    ~PYTHON_MANAGER();

    PYTHON_MANAGER( const PYTHON_MANAGER& ) = delete;
    PYTHON_MANAGER& operator=( const PYTHON_MANAGER& ) = delete;

    /**
     * Starts the interpreter with aArgs and returns at once. aCallback is called once, on the GUI
     * thread, after the interpreter ended. aEnv, when given, sets the working folder and, when its
     * map is not empty, the whole environment. The outputs are collected when aSaveOutput is set,
     * otherwise they are read and dropped.
     */
    void Execute( const std::vector<wxString>& aArgs, const CALLBACK& aCallback, const wxExecuteEnv* aEnv = nullptr,
                  bool aSaveOutput = false );

    const wxString& GetInterpreterPath() const { return m_interpreterPath; }

    /// The first "python3" or "python" program on PATH, as a full path; empty when there is none.
    static wxString FindPythonInterpreter();

    /// Runs that have started and not yet finished reporting (or dropping) their end, in the
    /// whole process.
    static int RunningCount();

private:
    struct RUN;

    wxString                          m_interpreterPath;
    std::vector<std::shared_ptr<RUN>> m_runs;
};

#endif
