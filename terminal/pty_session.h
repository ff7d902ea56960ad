#ifndef PTY_SESSION_H
#define PTY_SESSION_H

#include <functional>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

class PTY_HANDLER;

/// What one shell tab does without its window: the page's messages, the shell in its
/// pseudo-terminal, the tab title and commands whose output is captured for a caller. The page
/// side is reached only through the callbacks it is given.
class PTY_SESSION : public wxEvtHandler
{
public:
    /// Receives a captured command's output (or an "Error: " text) and whether it succeeded.
    using RECEIVER = std::function<void( const std::string&, bool )>;

    struct PAGE
    {
        std::function<void( const wxString& )> runScript;     ///< runs a script in the page
        std::function<void( const wxString& )> titleChanged;  ///< announces a new tab title
        std::function<void()>                  focus;         ///< focuses the terminal
        std::function<void( const wxString& )> shortcut;      ///< a window key typed in the page
        std::function<void()>                  shellEnded;    ///< the shell has ended
    };

    explicit PTY_SESSION( PAGE aPage );
    ~PTY_SESSION() override;

    /// Asks for the shell: started now when the page is ready, else when it reports "ready".
    /// False only when a start now fails.
    bool StartShell();

    /// Handles one message of the page (a JSON object with "action").
    void OnMessage( const wxString& aMessage );

    /// The tab title: the last announced one, else the shell's name, else "Shell".
    wxString GetTitle() const;

    bool IsShellRunning() const;
    bool IsPageReady() const { return m_pageReady; }
    int  GetCols() const { return m_cols; }
    int  GetRows() const { return m_rows; }

    void WriteToShell( const std::string& aBytes );

    /// Runs aCommand in the shell and hands its output to aReceiver, exactly once.
    void ExecuteForAgent( const std::string& aCommand, RECEIVER aReceiver );

    /// Shows bytes in the page.
    void SendDataToTerminal( const std::string& aBytes );

    /// Focus asked for before the page is ready: given when "ready" arrives.
    void SetFocusPending() { m_focusPending = true; }

    /// Derives the tab title from the foreground process and announces a change.
    void UpdateTitle();

    PTY_HANDLER* GetPty() const { return m_pty.get(); }

    /// Stops both timers.
    void StopTimers();

    /// Stops the shell (when there is one) and answers every command still waiting with
    /// "Error: Terminal closed". The session takes no further output.
    void Shutdown();

    static constexpr int AGENT_TIMEOUT_MS = 15000;

    /// How long a captured command may take; AGENT_TIMEOUT_MS unless a test shortens it.
    void SetAgentTimeout( int aMs ) { m_agentTimeoutMs = aMs; }
    static constexpr int TITLE_INTERVAL_MS = 500;

    /// The most a new tab keeps of what was typed before its shell started.
    static constexpr size_t MAX_PENDING_SHELL_INPUT = 64 * 1024;

    /// The title word of a working directory: "~" for the home folder, else the last component.
    static wxString DirectoryWord( const wxString& aCwd, const wxString& aHome );

    void OnPtyData( wxThreadEvent& aEvent );
    void OnPtyExit( wxThreadEvent& aEvent );
    void OnTitleUpdate( wxTimerEvent& aEvent );
    void OnAgentTimeout( wxTimerEvent& aEvent );

private:
    bool startShellNow();
    void postTitle();
    void processAgentCapture( const std::string& aBytes );

    /// Hands aText to the running command's receiver, once, and ends the capture.
    void answerAgent( const std::string& aText, bool aSuccess );

    PAGE                         m_page;
    std::unique_ptr<PTY_HANDLER> m_pty;
    int                          m_cols;
    int                          m_rows;
    bool                         m_pageReady;
    bool                         m_shellRequested;
    bool                         m_focusPending;
    wxString                     m_title;
    std::string                  m_pendingOutput;
    bool                         m_shellStarted;      ///< a shell was started (it may have ended)
    std::string                  m_pendingShellInput; ///< keys typed before the shell started

    RECEIVER      m_agentCallback;
    bool          m_agentCapturing;
    std::string   m_captureBuffer;
    std::string   m_startMarker;
    std::string   m_endMarker;
    bool          m_captureStarted;
    unsigned long m_commandCount;
    int           m_agentTimeoutMs;
    wxTimer       m_agentTimer;
    wxTimer       m_titleTimer;

    std::string m_pendingAgentCommand;
    RECEIVER    m_pendingAgentCallback;
};

#endif
