#include <nuv/agent_auth.h>

#include <ctime>


std::string AGENT_AUTH::GetAccessToken()
{
    std::lock_guard<std::mutex> lock( m_lock );

    if( !m_accessToken.empty() && m_expiresAt - now() > 300 )
        return m_accessToken;

    if( RefreshToken() && !m_accessToken.empty() )
        return m_accessToken;

    if( !m_accessToken.empty() && now() < m_expiresAt )
        return m_accessToken;

    return std::string();
}


void AGENT_AUTH::SetAccessToken( const std::string& aToken, int64_t aExpiresAt )
{
    std::lock_guard<std::mutex> lock( m_lock );
    storeToken( aToken, aExpiresAt );
}


void AGENT_AUTH::ClearAccessToken()
{
    std::lock_guard<std::mutex> lock( m_lock );
    storeToken( std::string(), 0 );
}


bool AGENT_AUTH::RefreshToken()
{
    return false;
}


void AGENT_AUTH::storeToken( const std::string& aToken, int64_t aExpiresAt )
{
    m_accessToken = aToken;
    m_expiresAt = aExpiresAt;
}


int64_t AGENT_AUTH::now() const
{
    return static_cast<int64_t>( std::time( nullptr ) );
}
