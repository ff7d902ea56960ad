#ifndef AUTH_CALLBACK_SERVER_H
#define AUTH_CALLBACK_SERVER_H

#include <cstdint>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

class wxSocketBase;
class wxSocketEvent;
class wxSocketServer;

/// Queued to the listener's target once the browser's sign-in redirect has been read; the text is
/// the listener's address followed by the requested path with its query.
wxDECLARE_EVENT( EVT_AUTH_CALLBACK, wxCommandEvent );

/**
 * Receives the browser's redirect at the end of one web sign-in on a loopback port chosen by the
 * system. The first usable request is answered with a success page and handed to the target as an
 * EVT_AUTH_CALLBACK event; then the port is closed. Unanswered, the port closes after two minutes.
 *
 * Only a GET for the redirect path (or for a path holding one of the extra accepted parts) is
 * usable, and when the query carries "state" it must be the expected state. Anything else gets an
 * error answer, posts nothing and leaves the listener waiting.
 */
class AUTH_CALLBACK_SERVER : public wxEvtHandler
{
public:
    static constexpr int TIMEOUT_MS = 120000;
    static constexpr size_t HEAD_LIMIT = 4096;

    explicit AUTH_CALLBACK_SERVER( wxEvtHandler* aTarget );
    ~AUTH_CALLBACK_SERVER() override;

    AUTH_CALLBACK_SERVER( const AUTH_CALLBACK_SERVER& ) = delete;
    AUTH_CALLBACK_SERVER& operator=( const AUTH_CALLBACK_SERVER& ) = delete;

    /// Opens the listener on 127.0.0.1; true when a port was obtained.
    bool Start();

    /// "http://127.0.0.1:<port>/callback", plus "/" and aSuffix when aSuffix is not empty. The
    /// path given out last is the one the listener accepts.
    std::string GetRedirectUri( const std::string& aSuffix );

    /// Paths holding aPart are accepted as well (the manager passes other callbacks on).
    void AcceptPathsHolding( const std::string& aPart ) { m_extraPaths.push_back( aPart ); }

    /// The state that was sent with the sign-in; a callback carrying another one is refused.
    void SetExpectedState( const std::string& aState ) { m_state = aState; }

    uint16_t GetPort() const { return m_port; }
    bool     IsListening() const { return m_server != nullptr; }
    bool     IsDone() const { return m_done; }

    void OnSocketEvent( wxSocketEvent& aEvent );
    void OnTimeout( wxTimerEvent& aEvent );

    /// The fixed answer to a usable request: status line, headers and page.
    static std::string SuccessResponseHead( size_t aBodyLength );
    static const std::string& SuccessPage();

    /// Whether the request line's method and target complete the sign-in.
    bool IsUsableRequest( const std::string& aMethod, const std::string& aTarget ) const;

private:
    void ParseRequest( wxSocketBase& aSocket );
    void SendSuccessPage( wxSocketBase& aSocket );
    void SendErrorPage( wxSocketBase& aSocket );
    void Finish( const wxString& aCallbackUrl );
    void closeServer();

    wxEvtHandler*            m_target;
    wxSocketServer*          m_server = nullptr;
    wxTimer                  m_timer;
    uint16_t                 m_port = 0;
    bool                     m_done = false;
    std::string              m_redirectPath = "/callback";
    std::vector<std::string> m_extraPaths;
    std::string              m_state;
};

#endif
