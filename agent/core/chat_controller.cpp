/*
 * Sets up the conversation engine's tools, title address and clock, and hands model changes and
 * events on to the objects that need them. The life record is shared, so it can outlast the
 * controller and still tell a late thread that the receiver is gone.
 */
#include <core/chat_controller.h>

#include <wx/log.h>
#include <wx/timer.h>

#include <common_settings.h>

#include <agent_llm_client.h>
#include <tools/tool_registry.h>
#include <tools/tool_schemas.h>


CHAT_CONTROLLER::CHAT_CONTROLLER( wxEvtHandler* aFrame ) :
        m_frame( aFrame ),
        m_tools( ToolSchemas::GetToolDefinitions() ),
        m_titleUrl( COMMON_SETTINGS::SiteBaseUrl() + "/api/llm/title" ),
        m_clock( []() { return std::chrono::steady_clock::now(); } ),
        m_life( std::make_shared<CONTROLLER_LIFE>() )
{
}


CHAT_CONTROLLER::~CHAT_CONTROLLER()
{
    // Title threads may outlive the controller; from here on they post nothing.
    std::lock_guard<std::mutex> lock( m_life->lock );
    m_life->alive = false;
}


void CHAT_CONTROLLER::SetModel( const std::string& aModel )
{
    wxLogInfo( "CHAT_CONTROLLER::SetModel called with model: %s", wxString::FromUTF8( aModel ) );
    m_model = aModel;

    // Without a client the name is still kept in m_model and given to the registry.
    if( m_llmClient )
        m_llmClient->m_model = aModel;

    TOOL_REGISTRY::Instance().m_model = aModel;
}


void CHAT_CONTROLLER::PostEvent( wxEventType aType )
{
    PostChatEvent( m_frame, aType );
}
