#ifndef AGENT_SIGN_IN_H
#define AGENT_SIGN_IN_H

#include <functional>
#include <memory>
#include <string>

#include <wx/event.h>

class AGENT_AUTH;

/**
 * The agent window's sign-in session: the manager's, handed over, or a fallback of its own, and
 * what follows from it (wiring, cloud and identity set-up, the browser sign-in and its redirect).
 * The window supplies what each step does to it and to its neighbours through the hooks.
 */
class AGENT_SIGN_IN
{
public:
    explicit AGENT_SIGN_IN( wxEvtHandler* aWindow );
    ~AGENT_SIGN_IN();

    AGENT_SIGN_IN( const AGENT_SIGN_IN& ) = delete;
    AGENT_SIGN_IN& operator=( const AGENT_SIGN_IN& ) = delete;

    /// The tool registry, the language-model client and the chat controller get the session.
    std::function<void( AGENT_AUTH* )> m_wire;

    /// The tool registry's hosted-service address and key.
    std::function<void( const std::string& aUrl, const std::string& aKey )> m_registryService;

    /// Whether the window has a cloud-sync object; then SetAuth and Configure on it, and after
    /// the identities and the registry, SyncAll.
    std::function<bool()>                                                         m_hasCloudSync;
    std::function<void( AGENT_AUTH*, const std::string& aUrl, const std::string& aKey )> m_configureCloud;
    std::function<void()>                                                         m_syncAll;

    /// The crash-report and usage identities.
    std::function<void( const std::string& aEmail )> m_setIdentity;

    /// The page's signed-in flag; on true the window also runs its promotion check.
    std::function<void( bool aSignedIn )> m_showAuthState;

    /// The dialog offering the sign-in link, on the loopback path.
    std::function<void( const std::string& aUrl )> m_showLinkDialog;

    /// The error box of a failed redirect.
    std::function<void( const wxString& aMessage )> m_showError;

    /// Restores, shows and raises the window after a sign-in.
    std::function<void()> m_bringForward;

    /// Reads the service configuration; ReadSupabaseConfig unless replaced.
    std::function<void( std::string& aUrl, std::string& aKey )> m_readConfig;

    /// Makes the fallback session; a plain AGENT_AUTH unless replaced.
    std::function<std::unique_ptr<AGENT_AUTH>()> m_makeAuth;

    AGENT_AUTH* GetAuth() const;
    bool        OwnsAuth() const { return m_ownsAuth; }
    bool        IsCallbackBound() const { return m_authCallbackBound; }

    /// A fallback session when the window has none.
    void EnsureAuth();

    /// Takes the manager's session in place of any fallback (which is deleted); null is ignored.
    void AdoptShared( std::shared_ptr<AGENT_AUTH> aAuth );

    /// Signed in after EnsureAuth.
    bool IsSignedIn();

    void DoSignIn();
    void OnAuthCallback( wxCommandEvent& aEvent );
    void RefreshAuthState();
    void ConfigureCloudSync();

private:
    void wire();

    wxEvtHandler*               m_window;
    std::unique_ptr<AGENT_AUTH> m_fallback;
    std::shared_ptr<AGENT_AUTH> m_shared;
    bool                        m_ownsAuth = false;
    bool                        m_authCallbackBound = false;
};

#endif
