#ifndef HOSTED_TOOL_CONTEXT_H
#define HOSTED_TOOL_CONTEXT_H

#include <ctime>
#include <string>

#include <nuv/agent_auth.h>
#include <tools/tool_registry.h>

/// A session held in memory only, whose refresh always fails.
class HOSTED_TEST_AUTH : public AGENT_AUTH
{
public:
    /// Signed in with aToken for an hour; an empty token: nobody signed in. aExpired: the
    /// token ran out a minute ago.
    void SignIn( const std::string& aToken, bool aExpired = false )
    {
        int64_t now = static_cast<int64_t>( std::time( nullptr ) );
        SetAccessToken( aToken, aExpired ? now - 60 : now + 3600 );
    }

    bool RefreshToken() override { return false; }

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


/// Points the registry's session and database at a test's while alive.
class SCOPED_HOSTED_CONTEXT
{
public:
    SCOPED_HOSTED_CONTEXT( AGENT_AUTH* aAuth, const std::string& aUrl, const std::string& aKey ) :
            m_registry( TOOL_REGISTRY::Instance() ),
            m_auth( m_registry.GetAuth() ),
            m_url( m_registry.GetSupabaseUrl() ),
            m_key( m_registry.GetSupabaseKey() )
    {
        Set( aAuth, aUrl, aKey );
    }

    ~SCOPED_HOSTED_CONTEXT() { Set( m_auth, m_url, m_key ); }

    void Set( AGENT_AUTH* aAuth, const std::string& aUrl, const std::string& aKey )
    {
        m_registry.SetAuth( aAuth );
        m_registry.SetSupabaseUrl( aUrl );
        m_registry.SetSupabaseKey( aKey );
    }

    SCOPED_HOSTED_CONTEXT( const SCOPED_HOSTED_CONTEXT& ) = delete;
    SCOPED_HOSTED_CONTEXT& operator=( const SCOPED_HOSTED_CONTEXT& ) = delete;

private:
    TOOL_REGISTRY& m_registry;
    AGENT_AUTH*    m_auth;
    std::string    m_url;
    std::string    m_key;
};

#endif
