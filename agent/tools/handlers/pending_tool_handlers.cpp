#include <tools/handlers/pending_tool_handlers.h>

#include <chat_events.h>


PENDING_TOOL_HANDLER::PENDING_TOOL_HANDLER( std::vector<std::string> aNames, std::set<std::string> aAsyncNames ) :
        m_names( std::move( aNames ) ),
        m_asyncNames( std::move( aAsyncNames ) )
{
}


std::string PENDING_TOOL_HANDLER::UnavailableText( const std::string& aName )
{
    return "Error: The tool '" + aName + "' is not available in this build.";
}


std::string PENDING_TOOL_HANDLER::Execute( const std::string& aName, const nlohmann::json& aInput )
{
    return UnavailableText( aName );
}


void PENDING_TOOL_HANDLER::ExecuteAsync( const std::string& aName, const nlohmann::json& aInput,
                                         const std::string& aToolUseId, wxEvtHandler* aHandler )
{
    PostAsyncToolComplete( aHandler, { aToolUseId, aName, UnavailableText( aName ), false } );
}


namespace
{
const std::vector<std::string> PARTS_SEARCH_TOOLS = { "jlc_search",        "jlc_list_attributes", "jlc_get_part",
                                                      "jlc_find_alternatives", "jlc_validate_bom", "jlc_get_pinout",
                                                      "jlc_export_bom",    "mouser_search",       "mouser_get_part",
                                                      "digikey_search",    "digikey_get_part",    "cse_search",
                                                      "cse_get_orvil" };
} // namespace


COMPONENT_SEARCH_HANDLER::COMPONENT_SEARCH_HANDLER() :
        PENDING_TOOL_HANDLER( PARTS_SEARCH_TOOLS, { PARTS_SEARCH_TOOLS.begin(), PARTS_SEARCH_TOOLS.end() } )
{
}


FOOTPRINT_GENERATOR::FOOTPRINT_GENERATOR() :
        PENDING_TOOL_HANDLER( { "generate_footprint" }, { "generate_footprint" } )
{
}


std::string FOOTPRINT_GENERATOR::DoGenerate( const std::string& aPartNumber, const std::string& aManufacturer,
                                             const std::string& aDatasheetUrl, const std::string& aComponentId,
                                             const std::string& aLibraryName, const std::string& aProjectPath,
                                             bool aForce )
{
    return "{\"error\":\"Footprint generation is not available in this build.\"}";
}
