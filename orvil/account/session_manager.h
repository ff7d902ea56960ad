#ifndef SESSION_MANAGER_H
#define SESSION_MANAGER_H

#include <cstdint>
#include <memory>
#include <string>

#include <wx/string.h>

class AGENT_AUTH;
class wxCommandEvent;
class wxFrame;
class wxMouseEvent;

/**
 * The manager frame's account controller: owns the sign-in object, keeps the status bar's account
 * controls up to date, runs the browser sign-in, receives the loopback callbacks (sign-ins and
 * hosted-git accounts) and signs out. The object is held in shared ownership so that a window it
 * is handed to never keeps a dangling pointer: it either shares the object or finds it gone.
 *
 * Everything runs on the GUI thread; the avatar is fetched on the thread pool and comes back as a
 * call queued on the frame.
 */
class SESSION_MANAGER
{
public:
    /// A popup closed this long ago (ms) took the click that closed it: it is not reopened.
    static constexpr int64_t REOPEN_GUARD_MS = 300;

    /// Limit of the avatar download, in seconds.
    static constexpr long AVATAR_TIMEOUT_S = 10;

    /// When the account popup last closed because it lost the focus (wxGetLocalTimeMillis), or 0.
    static int64_t s_lastDropdownClose;

    /// aAuth replaces the sign-in object this would make (tests).
    explicit SESSION_MANAGER( wxFrame* aFrame, std::shared_ptr<AGENT_AUTH> aAuth = nullptr );
    ~SESSION_MANAGER();

    SESSION_MANAGER( const SESSION_MANAGER& ) = delete;
    SESSION_MANAGER& operator=( const SESSION_MANAGER& ) = delete;

    /// Reads the sign-in service configuration, sets the sign-in object up and shows its state.
    void Initialize();

    const std::shared_ptr<AGENT_AUTH>& GetAuth() const { return m_auth; }

    /// The status bar's account controls call this on a left-button release.
    void OnAccountButtonClick( wxMouseEvent& aEvent );

    /// Shows "Sign In", the user's name, or the round avatar once it has arrived.
    void UpdateAccountDisplay();

    /// Starts the browser sign-in and shows the "Sign In" dialog with the page's address.
    void StartOAuthFlow();

    void OnAuthCallbackEvent( wxCommandEvent& aEvent );

    /// Handles a loopback callback address; true when it was handled.
    bool HandleCallback( const wxString& aUrl );

    /// Stores a hosted-git account from a callback and tells the version-control window.
    void HandleVcsCallback( const wxString& aUrl );

    void SignOut();

    /// The address of the account dashboard page.
    static wxString DashboardUrl();

    /// An avatar fetch has not come back yet.
    bool IsFetchingAvatar() const { return m_avatarAnswered < m_avatarStarted; }

private:
    struct AVATAR_SINK;

    /// Fetches aUrl on the thread pool; the result comes back to applyAvatar on the GUI thread.
    void fetchAvatar( const std::string& aUrl );
    void applyAvatar( uint64_t aRequest, const std::string& aUrl, long aStatus, const std::string& aBody );

    /// Sends aPayload to the agent window as MAIL_AUTH_STATE_CHANGED.
    void mailAgent( const std::string& aPayload );

    wxFrame*                     m_frame;
    std::shared_ptr<AGENT_AUTH>  m_auth;
    bool                         m_authCallbackBound;
    std::shared_ptr<AVATAR_SINK> m_sink;
    uint64_t                     m_avatarRequest;
    uint64_t                     m_avatarStarted;
    uint64_t                     m_avatarAnswered;
    std::string                  m_shownAvatarUrl; ///< the picture on the bar came from here
};

#endif
