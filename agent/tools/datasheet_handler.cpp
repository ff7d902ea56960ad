#include <tools/datasheet_handler.h>


std::function<void( const std::string&, const std::string& )> DATASHEET_HANDLER::s_startExtraction;


DATASHEET_HANDLER::DATASHEET_HANDLER() :
        PENDING_TOOL_HANDLER( { "datasheet_query", "extract_datasheet" }, { "extract_datasheet" } )
{
}


void DATASHEET_HANDLER::MaybeTriggerExtraction( const std::string& aToolName, const std::string& aResult )
{
    if( s_startExtraction )
        s_startExtraction( aToolName, aResult );
}
