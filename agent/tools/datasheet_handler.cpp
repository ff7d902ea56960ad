#include <tools/datasheet_handler.h>


std::function<void( const std::string&, const std::string& )> DATASHEET_HANDLER::s_startExtraction;


void DATASHEET_HANDLER::MaybeTriggerExtraction( const std::string& aToolName, const std::string& aResult )
{
    if( s_startExtraction )
        s_startExtraction( aToolName, aResult );
}
