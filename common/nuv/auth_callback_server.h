#ifndef AUTH_CALLBACK_SERVER_H
#define AUTH_CALLBACK_SERVER_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>


/// Queued to the listener's target once the browser's sign-in redirect has been read; the text is
/// the listener's address followed by the requested path with its query.
wxDECLARE_EVENT( EVT_AUTH_CALLBACK, wxCommandEvent );

/**
 * Receives the browser's redirect at the end of one web sign-in on a loopback port chosen by the
 * system. The first usable request is answered with a success page and handed to the target as an
 * EVT_AUTH_CALLBACK event; then the port is closed. Unanswered, the port closes after two minutes.
 *
 * Connections are read on a thread of the listener's own, each with a time limit, so a slow or
 * silent client never holds up the GUI thread; only the callback URL of the usable request comes
 * back to it.
 *
 * Only a GET for the redirect path (or for a path with one of the extra accepted segments) is
 * usable, and when the query carries "state" it must be the expected state. Anything else gets an
 * error answer, posts nothing and leaves the listener waiting.
 */
class AUTH_CALLBACK_SERVER : public wxEvtHandler
{
public:
    static constexpr int    TIMEOUT_MS = 120000;
    static constexpr int    REQUEST_TIME_LIMIT_MS = 5000;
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

    /// Paths with aSegment as one of their segments are accepted as well (the manager passes
    /// other callbacks on).
    void AcceptPathsHolding( const std::string& aSegment );

    /// The state that was sent with the sign-in; a callback carrying another one is refused.
    void SetExpectedState( const std::string& aState );

    /// How long one connection may take to send its request head (REQUEST_TIME_LIMIT_MS unless
    /// a test shortens it); what has come by then is judged as it is.
    void SetRequestTimeLimit( int aMs );

    uint16_t GetPort() const { return m_port; }
    bool     IsListening() const { return m_listener != nullptr; }
    bool     IsDone() const { return m_done; }

    void OnTimeout( wxTimerEvent& aEvent );

    /// The fixed answer to a usable request: status line, headers and page.
    static std::string SuccessResponseHead( size_t aBodyLength );
    static const std::string& SuccessPage();

    /// Whether the request line's method and target complete the sign-in.
    bool IsUsableRequest( const std::string& aMethod, const std::string& aTarget ) const;

private:
    struct LISTENER;

    void Finish( const wxString& aCallbackUrl );
    void closeServer();

    wxEvtHandler*             m_target;
    std::unique_ptr<LISTENER> m_listener;
    wxTimer                   m_timer;
    uint16_t                  m_port = 0;
    bool                      m_done = false;
    int                       m_requestTimeLimitMs = REQUEST_TIME_LIMIT_MS;

    /// What makes a request usable; the listener's thread reads it under this lock.
    mutable std::mutex       m_rulesLock;
    std::string              m_redirectPath = "/callback";
    std::vector<std::string> m_extraSegments;
    std::string              m_state;
};

#endif
