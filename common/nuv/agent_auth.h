#ifndef AGENT_AUTH_H
#define AGENT_AUTH_H

#include <cstdint>
#include <mutex>
#include <string>

/**
 * The sign-in session of the maker's web service, shared by the manager and the agent window.
 * The account services fill it. Every member is guarded by the object's own lock, so the token
 * access may be called from any thread (the agent's request threads call it on their own).
 */
class AGENT_AUTH
{
public:
    AGENT_AUTH() = default;
    virtual ~AGENT_AUTH() = default;

    AGENT_AUTH( const AGENT_AUTH& ) = delete;
    AGENT_AUTH& operator=( const AGENT_AUTH& ) = delete;

    /**
     * The access token to send with a request, or an empty text when the user is not signed in.
     * A token that stays valid for more than 300 s is returned as it is; otherwise a refresh is
     * tried, and when that fails a token that has not yet expired is still returned.
     */
    std::string GetAccessToken();

    /// Stores a token and the UTC time (seconds since the epoch) at which it expires.
    void SetAccessToken( const std::string& aToken, int64_t aExpiresAt );

    /// Forgets the token (signed out).
    void ClearAccessToken();

protected:
    /**
     * Asks the service for a fresh token; true when one was stored with storeToken(). Called with
     * the object's lock held. No refresh service is configured here, so the base class fails.
     */
    virtual bool RefreshToken();

    /// Stores a token; only for RefreshToken(), which runs under the lock.
    void storeToken( const std::string& aToken, int64_t aExpiresAt );

    /// The current UTC time in seconds; a seam for tests.
    virtual int64_t now() const;

private:
    std::mutex  m_lock;
    std::string m_accessToken;
    int64_t     m_expiresAt = 0;
};

#endif
