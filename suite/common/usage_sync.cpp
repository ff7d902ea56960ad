/*
 * A single shared object through which code reports errors and usage events, forwarding them to
 * callbacks set elsewhere. Errors are counted even when no sink is set, while events without a
 * sink are dropped. One mutex guards the count, both sinks and the user name.
 */
#include <usage_sync.h>

USAGE_SYNC& USAGE_SYNC::Instance()
{
    static USAGE_SYNC instance;
    return instance;
}


void USAGE_SYNC::TrackError( const std::string& aMessage, const std::string& aFile, int aLine,
                             const std::string& aFunction, const std::string& aComponent )
{
    // The sink is copied under the lock and called after its release, so it may call back into
    // this object without a deadlock. A sink that is replaced meanwhile can still receive this
    // record.
    std::function<void( const ERROR_RECORD& )> sink;

    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_count++;
        sink = m_sink;
    }

    if( sink )
        sink( ERROR_RECORD{ aMessage, aFile, aLine, aFunction, aComponent } );
}


int USAGE_SYNC::ErrorCount() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_count;
}


void USAGE_SYNC::SetSink( std::function<void( const ERROR_RECORD& )> aSink )
{
    // An empty function turns forwarding off.
    std::lock_guard<std::mutex> lock( m_mutex );
    m_sink = std::move( aSink );
}


void USAGE_SYNC::TrackEvent( const std::string& aEvent, const std::string& aApplication,
                             const std::map<std::string, std::string>& aProperties )
{
    std::function<void( const EVENT_RECORD& )> sink;

    {
        std::lock_guard<std::mutex> lock( m_mutex );
        sink = m_eventSink;
    }

    if( sink )
        sink( EVENT_RECORD{ aEvent, aApplication, aProperties } );
}


void USAGE_SYNC::SetEventSink( std::function<void( const EVENT_RECORD& )> aSink )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_eventSink = std::move( aSink );
}


void USAGE_SYNC::SetUser( const std::string& aUser )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_user = aUser;
}


std::string USAGE_SYNC::GetUser() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_user;
}
