#ifndef AGENT_AUTH_H
#define AGENT_AUTH_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class AUTH_CALLBACK_SERVER;
class wxEvtHandler;

/**
 * The user's session with the maker's web service, shared by the manager and the agent window.
 *
 * A browser sign-in redirects back to a loopback listener; the redirect becomes a session that is
 * kept per user: the access and refresh tokens in the desktop's secret store, the other keys in
 * the session file. The access token reaches child processes through "_NUV_AUTH_TOKEN". Every
 * member is guarded by the object's own recursive lock, so the token may be asked for from any
 * thread; a refresh holds the lock across its (time-limited) request, so concurrent callers wait
 * for that one refresh instead of starting their own.
 */
class AGENT_AUTH
{
public:
    /// A token with no more than this many seconds left is refreshed before use.
    static constexpr int64_t REFRESH_MARGIN_S = 300;

    /// The session file is refused above this size.
    static constexpr long long MAX_SESSION_FILE = 1048576;

    /// The environment variable that hands the access token to child processes.
    static constexpr const char* TOKEN_VARIABLE = "_NUV_AUTH_TOKEN";

    AGENT_AUTH();
    virtual ~AGENT_AUTH();

    AGENT_AUTH( const AGENT_AUTH& ) = delete;
    AGENT_AUTH& operator=( const AGENT_AUTH& ) = delete;

    /// Stores the hosted service's address and key, makes this the process's configured session
    /// and loads the stored session.
    void Configure( const std::string& aProjectUrl, const std::string& aPublishableKey );

    /// The window that receives EVT_AUTH_CALLBACK; from then on sign-ins use the loopback listener.
    void SetCallbackHandler( wxEvtHandler* aHandler );

    void SetOnSessionChanged( std::function<void()> aCallback );

    /// Called once per process when the secret store cannot keep the tokens (the session then
    /// lasts this run only). Without one, a warning is logged.
    static void SetOnStoreUnavailable( std::function<void()> aCallback );

    /**
     * Starts a browser sign-in; aSuffix names whose sign-in it is ("agent" for the agent window).
     * On the loopback path aUrl receives the sign-in page's address with the redirect.
     */
    bool StartSignIn( const std::string& aSuffix, std::string* aUrl = nullptr );

    /// Turns the browser's redirect into the stored session; false with aError on failure.
    bool HandleOAuthCallback( const std::string& aCallbackUrl, std::string* aError );

    /// Signed in with a usable token (refreshed when due).
    bool IsAuthenticated();

    /**
     * The access token to send with a request, or an empty text when the user is not signed in.
     * A token that stays valid for more than 300 s is returned as it is; otherwise a refresh is
     * tried, and when that fails a token that has not yet expired is still returned.
     */
    std::string GetAccessToken();

    /// Renews the access token; true when the session now holds a token valid with margin.
    virtual bool RefreshToken();

    /// Forgets the session here, in the store and in the file.
    void SignOut();

    void LoadSession();
    void SaveSession();
    void ClearSession();

    /// Adopts the stored session when it holds both tokens.
    bool ReloadFromDisk();

    std::string GetUserEmail();
    std::string GetFirstName();
    std::string GetAvatarUrl();

    /// A token for code that holds no session object: the configured session's, the
    /// environment's, or the stored one, whichever is first still valid.
    static std::string GetTokenFromEnvironment();

    /// Stores a token and the UTC time (seconds since the epoch) at which it expires, in memory.
    void SetAccessToken( const std::string& aToken, int64_t aExpiresAt );

    /// Forgets the token in memory (signed out).
    void ClearAccessToken();

    /// Limit of each request to the hosted service.
    void SetRequestTimeoutMs( long aMs ) { m_requestTimeoutMs = aMs; }

    /// The listener of the last loopback sign-in, or null.
    AUTH_CALLBACK_SERVER* GetCallbackServer() const { return m_callbackServer.get(); }

protected:
    /// Stores a token; only for RefreshToken(), which runs under the lock.
    void storeToken( const std::string& aToken, int64_t aExpiresAt );

    /// The current UTC time in seconds; a seam for tests.
    virtual int64_t now() const;

    /// Opens aUrl in the user's browser: the desktop portal first, then the default launcher.
    virtual bool openInBrowser( const std::string& aUrl, bool aPortalFirst );

    /// The tokens in the secret store. Load gives false when the store cannot be read and leaves
    /// both empty when nothing is stored.
    virtual bool saveTokens( const std::string& aAccess, const std::string& aRefresh );
    virtual bool loadTokens( std::string& aAccess, std::string& aRefresh );
    virtual bool removeTokens();

    bool WriteSessionFile( const std::string& aContent );
    bool ReadSessionFile( std::string& aContent );

    /// Stores the signed-in user's e-mail address in memory; a seam for tests.
    void setUserEmail( const std::string& aEmail );

private:
    bool validWithMargin() const;
    bool notExpired() const;
    void fetchUser();
    void storeUnavailable();

    /// POSTs or GETs aUrl; the status (0 when no answer came) and the body.
    long request( const std::string& aUrl, const std::map<std::string, std::string>& aHeaders,
                  const std::string* aPostBody, std::string& aBody );

    std::string m_projectUrl;
    std::string m_publishableKey;
    std::string m_signInPageUrl;
    std::string m_accessToken;
    std::string m_refreshToken;
    std::string m_userEmail;
    std::string m_firstName;
    std::string m_avatarUrl;
    int64_t     m_tokenExpiry = 0;

    std::recursive_mutex m_mutex;

    std::function<void()>                 m_onSessionChanged;
    std::unique_ptr<AUTH_CALLBACK_SERVER> m_callbackServer;
    wxEvtHandler*                         m_callbackHandler = nullptr;
    long                                  m_requestTimeoutMs = 15000;

    static AGENT_AUTH* s_instance;
};

/// The per-user session file that every program of the suite shares.
std::string GetAgentSessionFilePath();

/// The hosted service's configuration file, or an empty text when there is none.
std::string GetSupabaseConfigPath();

/// Reads the configuration file: both texts empty when it is missing or unreadable.
void ReadSupabaseConfig( std::string& aProjectUrl, std::string& aPublishableKey );

#endif
