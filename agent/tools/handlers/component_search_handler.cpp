#include <tools/handlers/component_search_handler.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <wx/log.h>

#include <chat_events.h>
#include <common_settings.h>
#include <orvil_curl_easy.h>
#include <tools/tool_definition.h>
#include <tools/util/completion_relay.h>

using nlohmann::json;


struct COMPONENT_SEARCH_HANDLER::SCHEMAS
{
    std::mutex                  m_schemaMutex;
    std::vector<ToolDefinition> m_toolDefinitions;
};


namespace
{
const std::vector<std::string> CS_TOOLS = { "jlc_search",       "jlc_list_attributes", "jlc_get_part",
                                            "jlc_find_alternatives", "jlc_validate_bom", "jlc_get_pinout",
                                            "jlc_export_bom",   "mouser_search",       "mouser_get_part",
                                            "digikey_search",   "digikey_get_part",    "cse_search",
                                            "cse_get_orvil" };

const std::set<std::string> CS_LIMITED = { "jlc_search", "jlc_find_alternatives", "mouser_search", "digikey_search",
                                           "cse_search" };

const char CS_NOT_CONFIGURED[] = "{\"error\": \"No parts-search server is configured\"}";

const long CS_LIST_TIMEOUT_S = 15;
const long CS_CALL_TIMEOUT_S = 30;


struct CS_REPLY
{
    long        status = 0;
    std::string body;
};


/// POSTs aBody to the tool server; a failed transfer shows as a status outside 200 to 299.
CS_REPLY csPost( const std::string& aUrl, const std::string& aBody, long aTimeoutS )
{
    ORVIL_CURL_EASY curl;
    curl.SetKeepErrorBody( true );
    curl.SetURL( aUrl );
    curl.SetFollowRedirects( true );
    curl.SetHeader( "Content-Type", "application/json" );
    curl.SetHeader( "Accept", "application/json, text/event-stream" );
    curl.SetPostFields( aBody );
    curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT, aTimeoutS );
    curl.Perform();

    CS_REPLY reply;
    reply.status = curl.GetResponseStatusCode();
    reply.body = curl.GetResponseBody();
    return reply;
}


bool csOk( long aStatus )
{
    return aStatus >= 200 && aStatus <= 299;
}


/// "content" counts as empty when null, or an array or object without elements.
bool csHasContent( const json& aResult, json::const_iterator& aContent )
{
    aContent = aResult.find( "content" );

    if( aContent == aResult.end() || aContent->is_null() )
        return false;

    return !( aContent->is_structured() && aContent->empty() );
}


/// The first content element; throws when "content" is no array or its first element no object.
const json& csFirstContent( const json& aContent )
{
    if( !aContent.is_array() || !aContent.front().is_object() )
        throw std::runtime_error( "unexpected content in the tool server's reply" );

    return aContent.front();
}


std::string csText( const json& aObject, const char* aKey, const std::string& aDefault )
{
    auto it = aObject.find( aKey );
    return it == aObject.end() || it->is_null() ? aDefault : it->get<std::string>();
}
} // namespace


COMPONENT_SEARCH_HANDLER::COMPONENT_SEARCH_HANDLER() :
        COMPONENT_SEARCH_HANDLER( COMMON_SETTINGS::CurrentAgent().parts_search_url.utf8_string() )
{
}


COMPONENT_SEARCH_HANDLER::COMPONENT_SEARCH_HANDLER( std::string aServerUrl ) :
        m_serverUrl( std::move( aServerUrl ) ),
        m_schemas( std::make_shared<SCHEMAS>() )
{
    if( m_serverUrl.empty() )
    {
        wxLogTrace( "Agent", "COMPONENT_SEARCH: No parts-search server configured" );
        return;
    }

    std::thread( &COMPONENT_SEARCH_HANDLER::FetchMcpSchemas, m_serverUrl, CS_TOOLS, m_schemas ).detach();
}


COMPONENT_SEARCH_HANDLER::~COMPONENT_SEARCH_HANDLER() = default;


std::vector<std::string> COMPONENT_SEARCH_HANDLER::GetToolNames() const
{
    return CS_TOOLS;
}


std::vector<ToolDefinition> COMPONENT_SEARCH_HANDLER::GetDynamicToolDefinitions() const
{
    std::lock_guard<std::mutex> lock( m_schemas->m_schemaMutex );
    return m_schemas->m_toolDefinitions;
}


std::string COMPONENT_SEARCH_HANDLER::ReplyJsonText( const std::string& aBody )
{
    size_t data = std::string::npos;

    for( size_t line = 0; line < aBody.size(); )
    {
        if( aBody.compare( line, 5, "data:" ) == 0 )
            data = line;

        size_t end = aBody.find( '\n', line );
        line = end == std::string::npos ? aBody.size() : end + 1;
    }

    if( data == std::string::npos )
        return aBody;

    std::string text = aBody.substr( data + 5 );

    if( !text.empty() && text[0] == ' ' )
        text.erase( 0, 1 );

    size_t last = text.find_last_not_of( "\n\r " );
    text.erase( last == std::string::npos ? 0 : last + 1 );
    return text;
}


void COMPONENT_SEARCH_HANDLER::FetchMcpSchemas( const std::string& aServerUrl, std::vector<std::string> aNames,
                                                std::shared_ptr<SCHEMAS> aSchemas )
{
    wxLogInfo( "COMPONENT_SEARCH: Fetching tool schemas from %s", wxString::FromUTF8( aServerUrl ) );

    try
    {
        json     request = { { "id", 1 }, { "jsonrpc", "2.0" }, { "method", "tools/list" } };
        CS_REPLY reply = csPost( aServerUrl, request.dump(), CS_LIST_TIMEOUT_S );

        if( !csOk( reply.status ) )
        {
            wxLogTrace( "Agent", "COMPONENT_SEARCH: tools/list HTTP %ld", reply.status );
            return;
        }

        json parsed = json::parse( ReplyJsonText( reply.body ) );
        auto result = parsed.is_object() ? parsed.find( "result" ) : parsed.end();

        if( result == parsed.end() || !result->is_object() || !result->contains( "tools" ) )
        {
            wxLogTrace( "Agent", "COMPONENT_SEARCH: tools/list missing result.tools" );
            return;
        }

        std::set<std::string>       known( aNames.begin(), aNames.end() );
        std::vector<ToolDefinition> definitions;

        for( const json& tool : result->at( "tools" ) )
        {
            std::string name = csText( tool, "name", std::string() );

            if( !known.count( name ) )
                continue;

            ToolDefinition definition;
            definition.name = name;
            definition.description = csText( tool, "description", std::string() );

            auto schema = tool.find( "inputSchema" );
            definition.input_schema = schema != tool.end()
                                              ? *schema
                                              : json{ { "type", "object" }, { "properties", json::object() } };
            definition.read_only = false;
            definition.group = ToolGroup::GENERAL;
            definition.deferred = true;
            definitions.push_back( std::move( definition ) );
        }

        size_t count = definitions.size();

        {
            std::lock_guard<std::mutex> lock( aSchemas->m_schemaMutex );
            aSchemas->m_toolDefinitions.swap( definitions );
        }

        wxLogInfo( "COMPONENT_SEARCH: Fetched %zu tool schemas from MCP", count );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( "Agent", "COMPONENT_SEARCH: tools/list failed: %s", wxString::FromUTF8( e.what() ) );
    }
}


std::string COMPONENT_SEARCH_HANDLER::Execute( const std::string& aName, const json& aInput )
{
    json arguments = aInput;

    if( CS_LIMITED.count( aName ) )
    {
        if( arguments.is_null() )
            arguments = json{ { "limit", 5 } };
        else if( arguments.is_object() && !arguments.contains( "limit" ) )
            arguments["limit"] = 5;
    }

    return CallMCP( aName, arguments );
}


std::string COMPONENT_SEARCH_HANDLER::CallMCP( const std::string& aName, const json& aArguments )
{
    if( m_serverUrl.empty() )
        return CS_NOT_CONFIGURED;

    json request = { { "id", 1 },
                     { "jsonrpc", "2.0" },
                     { "method", "tools/call" },
                     { "params", { { "arguments", aArguments }, { "name", aName } } } };

    wxLogInfo( "COMPONENT_SEARCH: POST %s tool=%s", wxString::FromUTF8( m_serverUrl ), wxString::FromUTF8( aName ) );

    try
    {
        CS_REPLY reply = csPost( m_serverUrl, request.dump(), CS_CALL_TIMEOUT_S );

        if( !csOk( reply.status ) )
        {
            wxLogTrace( "Agent", "COMPONENT_SEARCH: HTTP %ld: %s", reply.status, wxString::FromUTF8( reply.body ) );
            return "{\"error\": \"HTTP " + std::to_string( reply.status )
                   + "\", \"details\": \"MCP server returned an error\"}";
        }

        json parsed;

        try
        {
            parsed = json::parse( ReplyJsonText( reply.body ) );
        }
        catch( const json::parse_error& e )
        {
            wxLogTrace( "Agent", "COMPONENT_SEARCH: JSON parse error: %s", wxString::FromUTF8( e.what() ) );
            return "{\"error\": \"Failed to parse MCP response\"}";
        }

        if( parsed.is_object() && parsed.contains( "error" ) )
        {
            wxLogTrace( "Agent", "COMPONENT_SEARCH: MCP error: %s", wxString::FromUTF8( parsed["error"].dump() ) );

            // Kept under "error", so the call counts as failed.
            return json{ { "error", parsed["error"] } }.dump( 2 );
        }

        auto result = parsed.is_object() ? parsed.find( "result" ) : parsed.end();

        if( result == parsed.end() )
            return parsed.dump( 2 );

        if( !result->is_object() )
            throw std::runtime_error( "\"result\" is not an object" );

        json::const_iterator content;
        bool                 hasContent = csHasContent( *result, content );

        if( result->value( "isError", false ) )
        {
            wxLogTrace( "Agent", "COMPONENT_SEARCH: MCP tool error" );

            if( !hasContent )
                return "{\"error\": \"MCP tool returned an error\"}";

            return "{\"error\": " + json( csText( csFirstContent( *content ), "text", "MCP tool error" ) ).dump() + "}";
        }

        if( !hasContent )
            return parsed.dump( 2 );

        std::string text = csText( csFirstContent( *content ), "text", std::string() );
        json        inner = json::parse( text, nullptr, false );
        return inner.is_discarded() ? text : inner.dump( 2 );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( "Agent", "COMPONENT_SEARCH: Request failed: %s", wxString::FromUTF8( e.what() ) );
        return "{\"error\": \"Request to PCBParts MCP server failed\"}";
    }
}


void COMPONENT_SEARCH_HANDLER::ExecuteAsync( const std::string& aName, const json& aInput,
                                             const std::string& aToolUseId, wxEvtHandler* aHandler )
{
    COMPLETION_RELAY relay = MakeCompletionRelay( aHandler, "COMPONENT_SEARCH" );

    // The registry keeps its handlers for the program's life, so the worker may use this one.
    std::thread(
            [this, aName, aInput, aToolUseId, relay]()
            {
                std::string result = Execute( aName, aInput );
                json        parsed = json::parse( result, nullptr, false );
                bool        success = !( parsed.is_object() && parsed.contains( "error" ) );

                relay( { aToolUseId, aName, result, success } );
            } )
            .detach();
}


std::string COMPONENT_SEARCH_HANDLER::GetDescription( const std::string& aName, const json& aInput ) const
{
    std::string provider = aName;

    const std::pair<const char*, const char*> providers[] = {
        { "jlc_", "JLCPCB" }, { "mouser_", "Mouser" }, { "digikey_", "DigiKey" }, { "cse_", "PCBParts" }
    };

    for( const auto& [prefix, label] : providers )
    {
        if( aName.rfind( prefix, 0 ) == 0 )
        {
            provider = label;
            break;
        }
    }

    std::string query;

    if( aInput.is_object() )
    {
        for( const char* key : { "query", "keyword", "keywords", "lcsc", "mpn", "part_number", "product_number" } )
        {
            auto it = aInput.find( key );

            if( it != aInput.end() && it->is_string() )
            {
                query = it->get<std::string>();
                break;
            }
        }
    }

    auto has = [&]( const char* aPart )
    {
        return aName.find( aPart ) != std::string::npos;
    };

    if( has( "search" ) && !query.empty() )
        return "Searching " + provider + " for " + query;

    if( has( "get_part" ) && !query.empty() )
        return "Getting " + provider + " part: " + query;

    if( has( "alternatives" ) )
        return "Finding alternatives on " + provider;

    if( has( "validate_bom" ) )
        return "Validating BOM on " + provider;

    if( has( "pinout" ) )
        return "Getting pinout data";

    if( has( "get_orvil" ) )
        return "Getting Orvil symbol/footprint";

    if( has( "list_attributes" ) )
        return "Listing component attributes";

    if( has( "export_bom" ) )
        return "Exporting BOM";

    return "Component search: " + aName;
}
