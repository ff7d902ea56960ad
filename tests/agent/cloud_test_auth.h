#ifndef TEST_CLOUD_TEST_AUTH_H
#define TEST_CLOUD_TEST_AUTH_H

#include <atomic>
#include <ctime>
#include <string>

#include <nuv/agent_auth.h>

/// A session the test signs in by hand: e-mail, token and its lifetime, and what a refresh gives
/// (nothing unless m_refreshedToken is set). It keeps nothing outside the process.
class CLOUD_TEST_AUTH : public AGENT_AUTH
{
public:
    /// Signed in as aEmail with aToken, which expires aSecondsLeft from now.
    void SignIn( const std::string& aEmail, const std::string& aToken, int64_t aSecondsLeft = 3600 )
    {
        setUserEmail( aEmail );
        SetAccessToken( aToken, static_cast<int64_t>( std::time( nullptr ) ) + aSecondsLeft );
    }

    void SetEmail( const std::string& aEmail ) { setUserEmail( aEmail ); }

    bool RefreshToken() override
    {
        ++m_refreshes;

        if( m_refreshedToken.empty() )
            return false;

        storeToken( m_refreshedToken, static_cast<int64_t>( std::time( nullptr ) ) + 3600 );
        return true;
    }

    std::string      m_refreshedToken;
    std::atomic<int> m_refreshes{ 0 };

protected:
    bool openInBrowser( const std::string&, bool ) override { return true; }
    bool saveTokens( const std::string&, const std::string& ) override { return true; }
    bool loadTokens( std::string& aAccess, std::string& aRefresh ) override
    {
        aAccess.clear();
        aRefresh.clear();
        return true;
    }
    bool removeTokens() override { return true; }
};

#endif
