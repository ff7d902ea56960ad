#include <tools/tool_registry.h>
#include <tools/tool_handler.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <frame_type.h>
#include <usage_sync.h>

#include <wx/log.h>

#include <tools/datasheet_handler.h>
#include <tools/handlers/check_status_handler.h>
#include <tools/handlers/component_search_handler.h>
#include <tools/handlers/create_project_handler.h>
#include <tools/handlers/file_io_handler.h>
#include <tools/handlers/footprint_generator.h>
#include <tools/handlers/netclass_generator.h>
#include <tools/handlers/pcb_autoroute_handler.h>
#include <tools/handlers/pending_tool_handlers.h>
#include <tools/handlers/python_tool_handler.h>
#include <tools/handlers/screenshot_handler.h>
#include <tools/handlers/symbol_generator.h>
#include <tools/handlers/symbol_importer.h>
#include <tools/util/gui_thread_call.h>


TOOL_HANDLER::~TOOL_HANDLER() = default;


std::string TOOL_HANDLER::GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
{
    return "Executing " + aName;
}


std::string TOOL_HANDLER::GetIPCCommand( const std::string& aName, const nlohmann::json& aInput ) const
{
    return std::string();
}


std::vector<ToolDefinition> TOOL_HANDLER::GetDynamicToolDefinitions() const
{
    return {};
}


TOOL_REGISTRY& TOOL_REGISTRY::Instance()
{
    static TOOL_REGISTRY registry;
    return registry;
}


TOOL_REGISTRY::TOOL_REGISTRY()
{
    RegisterHandler( std::make_shared<PYTHON_TOOL_HANDLER>() );
    RegisterHandler( std::make_shared<PCB_AUTOROUTE_HANDLER>() );
    RegisterHandler( std::make_shared<SCREENSHOT_HANDLER>() );
    RegisterHandler( std::make_shared<CHECK_STATUS_HANDLER>() );
    RegisterHandler( std::make_shared<CREATE_PROJECT_HANDLER>() );
    RegisterHandler( std::make_shared<DATASHEET_HANDLER>() );
    RegisterHandler( std::make_shared<SYMBOL_GENERATOR>() );
    RegisterHandler( std::make_shared<SYMBOL_IMPORTER>() );
    RegisterHandler( std::make_shared<COMPONENT_SEARCH_HANDLER>() );
    RegisterHandler( std::make_shared<FOOTPRINT_GENERATOR>() );
    RegisterHandler( std::make_shared<NETCLASS_GENERATOR>() );
    RegisterHandler( std::make_shared<FILE_IO_HANDLER>() );

    wxLogInfo( "TOOL_REGISTRY: %zu tools registered", GetToolCount() );
}


TOOL_REGISTRY::~TOOL_REGISTRY() = default;


void TOOL_REGISTRY::RegisterHandler( std::shared_ptr<TOOL_HANDLER> aHandler )
{
    if( !aHandler )
        return;

    std::vector<std::string>    names = aHandler->GetToolNames();
    std::lock_guard<std::mutex> lock( m_handlersLock );

    for( const std::string& name : names )
        m_toolMap[name] = aHandler;

    m_handlers.push_back( { std::move( aHandler ), std::move( names ) } );
}


void TOOL_REGISTRY::RemoveHandler( const TOOL_HANDLER* aHandler )
{
    std::lock_guard<std::mutex> lock( m_handlersLock );

    m_handlers.erase( std::remove_if( m_handlers.begin(), m_handlers.end(),
                                      [&]( const REGISTERED& r ) { return r.handler.get() == aHandler; } ),
                      m_handlers.end() );

    m_toolMap.clear();

    for( const REGISTERED& registered : m_handlers )
    {
        for( const std::string& name : registered.names )
            m_toolMap[name] = registered.handler;
    }
}


std::vector<std::shared_ptr<TOOL_HANDLER>> TOOL_REGISTRY::handlers() const
{
    std::lock_guard<std::mutex>                lock( m_handlersLock );
    std::vector<std::shared_ptr<TOOL_HANDLER>> result;

    for( const REGISTERED& registered : m_handlers )
        result.push_back( registered.handler );

    return result;
}


std::shared_ptr<TOOL_HANDLER> TOOL_REGISTRY::GetHandler( const std::string& aName ) const
{
    std::lock_guard<std::mutex> lock( m_handlersLock );
    auto                        it = m_toolMap.find( aName );
    return it == m_toolMap.end() ? nullptr : it->second;
}


size_t TOOL_REGISTRY::GetToolCount() const
{
    std::lock_guard<std::mutex> lock( m_handlersLock );
    return m_toolMap.size();
}


bool TOOL_REGISTRY::HasTool( const std::string& aName ) const
{
    return GetHandler( aName ) != nullptr;
}


bool TOOL_REGISTRY::RequiresIPC( const std::string& aName ) const
{
    std::shared_ptr<TOOL_HANDLER> handler = GetHandler( aName );
    return handler && handler->RequiresIPC( aName );
}


bool TOOL_REGISTRY::IsAsync( const std::string& aName ) const
{
    std::shared_ptr<TOOL_HANDLER> handler = GetHandler( aName );
    return handler && handler->IsAsync( aName );
}


std::string TOOL_REGISTRY::GetIPCCommand( const std::string& aName, const nlohmann::json& aInput ) const
{
    std::shared_ptr<TOOL_HANDLER> handler = GetHandler( aName );
    return handler ? handler->GetIPCCommand( aName, aInput ) : std::string();
}


void TOOL_REGISTRY::ExecuteAsync( const std::string& aName, const nlohmann::json& aInput,
                                  const std::string& aToolUseId, wxEvtHandler* aHandler )
{
    if( std::shared_ptr<TOOL_HANDLER> handler = GetHandler( aName ) )
        handler->ExecuteAsync( aName, aInput, aToolUseId, aHandler );
}


std::string TOOL_REGISTRY::Execute( const std::string& aName, const nlohmann::json& aInput )
{
    std::shared_ptr<TOOL_HANDLER> handler = GetHandler( aName );

    if( !handler )
        return "Error: No handler found for tool '" + aName + "'";

    USAGE_SYNC::Instance().TrackEvent( "agent.tool.invoked", "agent", { { "tool", aName } } );
    return handler->Execute( aName, aInput );
}


std::string TOOL_REGISTRY::ExecuteToolSync( const std::string& aName, const nlohmann::json& aInput )
{
    wxLogInfo( "TOOL_REGISTRY::ExecuteToolSync called for tool: %s", wxString::FromUTF8( aName ) );

    if( std::shared_ptr<TOOL_HANDLER> handler = GetHandler( aName ) )
    {
        if( !handler->RequiresIPC( aName ) )
            return Execute( aName, aInput );

        if( !GetSendRequest() )
            return "Error: SendRequest function not configured";

        return SendRequest( FRAME_TERMINAL, handler->GetIPCCommand( aName, aInput ) );
    }

    if( aName == "run_terminal" )
    {
        std::string command = aInput.value( "command", std::string() );

        if( command.empty() )
            return "Error: run_terminal requires 'command' parameter";

        return SendRequest( FRAME_TERMINAL, "run_terminal " + command );
    }

    return "Error: Unknown tool '" + aName + "'";
}


std::string TOOL_REGISTRY::SendRequest( int aFrame, const std::string& aPayload ) const
{
    SEND_REQUEST send = GetSendRequest();

    if( !send )
        return "Error: SendRequest function not configured";

    return CallOnGuiThread( [send, aFrame, aPayload]() { return send( aFrame, aPayload ); },
                            "Error: Request cancelled" );
}


void TOOL_REGISTRY::SendNotification( int aFrame, const std::string& aPayload ) const
{
    if( SEND_NOTIFICATION send = GetSendNotification() )
        PostToGuiThread( [send, aFrame, aPayload]() { send( aFrame, aPayload ); } );
}


std::string TOOL_REGISTRY::GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
{
    try
    {
        if( std::shared_ptr<TOOL_HANDLER> handler = GetHandler( aName ) )
            return handler->GetDescription( aName, aInput );

        if( aName == "run_terminal" )
        {
            std::string command = aInput.value( "command", std::string() );

            if( command.size() > 50 )
            {
                // Cut before a character that would not fit whole.
                size_t cut = 47;

                while( cut > 0 && ( static_cast<unsigned char>( command[cut] ) & 0xC0 ) == 0x80 )
                    --cut;

                command = command.substr( 0, cut ) + "...";
            }

            return "Running: " + command;
        }

        if( aName == "open_editor" )
        {
            return std::string( "Open " )
                   + ( aInput.value( "editor_type", std::string() ) == "sch" ? "Schematic" : "PCB" ) + " Editor";
        }
    }
    catch( ... )
    {
    }

    return "Executing " + aName;
}


std::vector<ToolDefinition> TOOL_REGISTRY::GetDynamicToolDefinitions() const
{
    std::vector<ToolDefinition> result;

    for( const std::shared_ptr<TOOL_HANDLER>& handler : handlers() )
    {
        std::vector<ToolDefinition> tools = handler->GetDynamicToolDefinitions();
        result.insert( result.end(), tools.begin(), tools.end() );
    }

    return result;
}


void TOOL_REGISTRY::CancelAll()
{
    wxLogInfo( wxString::FromUTF8( "TOOL_REGISTRY::CancelAll — cancelling all handlers" ) );

    for( const std::shared_ptr<TOOL_HANDLER>& handler : handlers() )
        handler->Cancel();
}
