#ifndef TERMINAL_PANEL_H
#define TERMINAL_PANEL_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

class HEADLESS_PYTHON_EXECUTOR;
class wxTextCtrl;
class wxKeyEvent;

/**
 * A terminal tab drawn as a plain text control. In System mode each entered line goes to a hidden
 * shell; in Python and IPC Shell mode it runs in the embedded interpreter. Command words switch
 * between the modes. Shell and Python runs go through a headless executor of the panel's own.
 */
class TERMINAL_PANEL : public wxPanel
{
public:
    enum TERMINAL_MODE
    {
        MODE_SYSTEM = 0,
        MODE_PYTHON = 1,
        MODE_IPC = 2
    };

    using COMPLETION = std::function<void( const std::string& aResult, bool aSuccess )>;

    static constexpr long SHELL_LIMIT_MS = 15000;
    static constexpr long PYTHON_LIMIT_MS = 10000;

    TERMINAL_PANEL( wxWindow* aParent, TERMINAL_MODE aMode );
    ~TERMINAL_PANEL() override;

    /// Runs aCommand in the hidden shell, shows its output and returns it.
    virtual std::string ProcessSystemCommand( const wxString& aCommand );

    /// Starts a Python run; empty when it started, else the error text.
    virtual std::string RunLocalPython( const wxString& aCode );

    virtual wxString GetTitle() const;
    virtual wxString GetPrompt() const;

    void          SetMode( TERMINAL_MODE aMode ) { m_mode = aMode; }
    TERMINAL_MODE GetMode() const { return m_mode; }

    /// Runs one entered line, already trimmed.
    void ExecuteCommand( const wxString& aLine );

    /// Brings the interpreter up once; shows the error line when it cannot.
    bool EnsurePython();

    /// Ends the hidden shell; the next command starts a new one.
    void CleanupShell();

    /// Told once about the end of the next Python run.
    void SetPythonCompletionCallback( COMPLETION aCallback ) { m_completionCallback = std::move( aCallback ); }
    void ClearPythonCompletionCallback() { m_completionCallback = nullptr; }

    /// Echoes a command issued by the agent; aContext is "sch", "pcb", "shell" or another word.
    void DisplayAgentCommand( const wxString& aCommand, const wxString& aContext );

    bool IsPythonRunning() const { return m_pythonRunning; }

    wxTextCtrl*                     GetOutput() const { return m_output; }
    long                            GetInputStart() const { return m_inputStart; }
    const std::vector<wxString>&    GetHistory() const { return m_history; }
    HEADLESS_PYTHON_EXECUTOR&       Engine() { return *m_engine; }

    void OnKeyDown( wxKeyEvent& aEvent );
    void OnChar( wxKeyEvent& aEvent );

private:
    void append( const wxString& aText );
    void showPrompt();
    void replaceInput( const wxString& aText );
    void onRunFinished( const std::string& aText, bool aSuccess );

    wxTextCtrl*                               m_output;
    long                                      m_inputStart = 0;
    std::vector<wxString>                     m_history;
    int                                       m_historyIndex = 0;
    TERMINAL_MODE                             m_mode;
    bool                                      m_pythonInitialized = false;
    bool                                      m_pythonRunning = false;
    COMPLETION                                m_completionCallback;
    std::unique_ptr<HEADLESS_PYTHON_EXECUTOR> m_engine;
};

#endif
