#ifndef PTY_WEBVIEW_PANEL_H
#define PTY_WEBVIEW_PANEL_H

#include <memory>
#include <string>

#include <wx/panel.h>

#include "pty_session.h"

class WEBVIEW_PANEL;

/// A new tab title: the event's string is the title, its object the panel. Climbs to every
/// ancestor window.
wxDECLARE_EXPORTED_EVENT( , wxEVT_TERMINAL_TITLE_CHANGED, wxCommandEvent );
/// A window key typed in the page: the string is "t", "w" or "1" to "9".
wxDECLARE_EXPORTED_EVENT( , wxEVT_TERMINAL_SHORTCUT, wxCommandEvent );
/// The tab's shell has ended.
wxDECLARE_EXPORTED_EVENT( , wxEVT_TERMINAL_SHELL_ENDED, wxCommandEvent );

/// One shell tab: the terminal page in a web view, connected to a login shell.
class PTY_WEBVIEW_PANEL : public wxPanel
{
public:
    explicit PTY_WEBVIEW_PANEL( wxWindow* aParent );
    ~PTY_WEBVIEW_PANEL() override;

    /// Asks for the shell; it starts when the page is ready.
    bool StartShell() { return m_session->StartShell(); }

    virtual wxString GetTitle() const { return m_session->GetTitle(); }

    /// Gives the terminal keyboard focus (once the page is ready).
    void FocusTerminal();

    bool IsShellRunning() const { return m_session->IsShellRunning(); }
    void WriteToShell( const std::string& aBytes ) { m_session->WriteToShell( aBytes ); }

    void ExecuteForAgent( const std::string& aCommand, PTY_SESSION::RECEIVER aReceiver )
    {
        m_session->ExecuteForAgent( aCommand, std::move( aReceiver ) );
    }

    /// The page text for the light or dark theme.
    static wxString GetTerminalHtml( bool aIsLight );

    void SendDataToTerminal( const std::string& aBytes ) { m_session->SendDataToTerminal( aBytes ); }
    void OnMessage( const wxString& aMessage ) { m_session->OnMessage( aMessage ); }

    WEBVIEW_PANEL* GetWebViewPanel() const { return m_webView; }
    PTY_SESSION&   GetSession() { return *m_session; }

private:
    void OnSize( wxSizeEvent& aEvent );
    void runScript( const wxString& aScript );
    void postTitle( const wxString& aTitle );

    /// Posts an event of aType with aText to the window, from this panel.
    void postToWindow( wxEventType aType, const wxString& aText );

    WEBVIEW_PANEL*               m_webView;
    std::unique_ptr<PTY_SESSION> m_session;
};

#endif
