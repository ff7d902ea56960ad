#include <api_server.h>

#include <algorithm>

ORVIL_API_SERVER::ORVIL_API_SERVER() :
        m_running( false ),
        m_ready( false )
{
}


ORVIL_API_SERVER::~ORVIL_API_SERVER()
{
    Stop();
}


void ORVIL_API_SERVER::RegisterHandler( API_HANDLER* aHandler )
{
    if( aHandler && std::find( m_handlers.begin(), m_handlers.end(), aHandler ) == m_handlers.end() )
        m_handlers.push_back( aHandler );
}


void ORVIL_API_SERVER::DeregisterHandler( API_HANDLER* aHandler )
{
    m_handlers.erase( std::remove( m_handlers.begin(), m_handlers.end(), aHandler ), m_handlers.end() );
}


void ORVIL_API_SERVER::Start()
{
    m_running = true;
}


void ORVIL_API_SERVER::Stop()
{
    m_running = false;
}
