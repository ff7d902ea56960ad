#include <tools/tool_registry.h>
#include <tools/tool_handler.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <frame_type.h>

#include <wx/log.h>


TOOL_REGISTRY& TOOL_REGISTRY::Instance()
{
    static TOOL_REGISTRY registry;
    return registry;
}


void TOOL_REGISTRY::RegisterHandler( std::shared_ptr<TOOL_HANDLER> aHandler )
{
    std::lock_guard<std::mutex> lock( m_handlersLock );
    m_handlers.push_back( std::move( aHandler ) );
}


void TOOL_REGISTRY::RemoveHandler( const TOOL_HANDLER* aHandler )
{
    std::lock_guard<std::mutex> lock( m_handlersLock );
    m_handlers.erase( std::remove_if( m_handlers.begin(), m_handlers.end(),
                                      [&]( const std::shared_ptr<TOOL_HANDLER>& h ) { return h.get() == aHandler; } ),
                      m_handlers.end() );
}


std::shared_ptr<TOOL_HANDLER> TOOL_REGISTRY::findHandler( const std::string& aName ) const
{
    std::lock_guard<std::mutex> lock( m_handlersLock );

    for( const std::shared_ptr<TOOL_HANDLER>& handler : m_handlers )
    {
        if( handler->Serves( aName ) )
            return handler;
    }

    return nullptr;
}


bool TOOL_REGISTRY::HasTool( const std::string& aName ) const
{
    return findHandler( aName ) != nullptr;
}


bool TOOL_REGISTRY::RequiresIPC( const std::string& aName ) const
{
    std::shared_ptr<TOOL_HANDLER> handler = findHandler( aName );
    return handler && handler->RequiresIPC( aName );
}


bool TOOL_REGISTRY::IsAsync( const std::string& aName ) const
{
    std::shared_ptr<TOOL_HANDLER> handler = findHandler( aName );
    return handler && handler->IsAsync( aName );
}


void TOOL_REGISTRY::ExecuteAsync( const std::string& aName, const nlohmann::json& aInput,
                                  const std::string& aToolUseId, wxEvtHandler* aHandler )
{
    if( std::shared_ptr<TOOL_HANDLER> handler = findHandler( aName ) )
        handler->ExecuteAsync( aName, aInput, aToolUseId, aHandler );
}


std::string TOOL_REGISTRY::ExecuteToolSync( const std::string& aName, const nlohmann::json& aInput )
{
    wxLogInfo( "TOOL_REGISTRY::ExecuteToolSync called for tool: %s", wxString::FromUTF8( aName ) );

    std::function<std::string( int, const std::string& )> send = m_sendRequest;

    if( std::shared_ptr<TOOL_HANDLER> handler = findHandler( aName ) )
    {
        if( !handler->RequiresIPC( aName ) )
            return handler->Execute( aName, aInput );

        if( !send )
            return "Error: SendRequest function not configured";

        return send( FRAME_TERMINAL, handler->GetIPCCommand( aName, aInput ) );
    }

    if( aName == "run_terminal" )
    {
        std::string command = aInput.value( "command", std::string() );

        if( command.empty() )
            return "Error: run_terminal requires 'command' parameter";

        if( !send )
            return "Error: SendRequest function not configured";

        return send( FRAME_TERMINAL, "run_terminal " + command );
    }

    return "Error: Unknown tool '" + aName + "'";
}


std::string TOOL_REGISTRY::GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
{
    try
    {
        if( std::shared_ptr<TOOL_HANDLER> handler = findHandler( aName ) )
            return handler->GetDescription( aName, aInput );

        if( aName == "run_terminal" )
        {
            std::string command = aInput.value( "command", std::string() );

            if( command.size() > 50 )
                command = command.substr( 0, 47 ) + "...";

            return "Running: " + command;
        }

        if( aName == "open_editor" )
            return std::string( "Open " ) + ( aInput.value( "editor_type", std::string() ) == "sch" ? "Schematic" : "PCB" )
                   + " Editor";
    }
    catch( ... )
    {
    }

    return "Executing " + aName;
}
