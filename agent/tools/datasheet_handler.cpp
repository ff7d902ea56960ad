#include <tools/datasheet_handler.h>

#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <wx/log.h>

#include <chat_events.h>
#include <orvil_curl_easy.h>
#include <tools/tool_registry.h>
#include <tools/util/completion_relay.h>
#include <tools/util/component_database.h>
#include <tools/util/hosted_request.h>
#include <tools/util/tool_input.h>

using nlohmann::json;


std::function<void( const std::string&, const std::string& )> DATASHEET_HANDLER::s_startExtraction;
std::mutex                                                     DATASHEET_HANDLER::s_triggerMutex;
std::set<std::string>                                          DATASHEET_HANDLER::s_triggeredParts;


namespace
{
const char DS_NOT_CONFIGURED[] = "{\"error\": \"Not configured\"}";
const char DS_NOT_AUTHENTICATED[] = "{\"error\": \"Not authenticated\"}";
const char DS_INSECURE[] = "{\"error\": \"Refused: the component database address must use https or be a loopback "
                           "address\"}";
const char DS_QUERY_FAILED[] = "{\"error\": \"Query failed\"}";
const char DS_NOT_FOUND[] = "{\"extraction_status\": \"not_found\", \"message\": \"No extraction data found for this "
                            "component\"}";
const char DS_PART_REQUIRED[] = "{\"error\": \"part_number is required\"}";
const char DS_BOTH_REQUIRED[] = "{\"error\": \"part_number and datasheet_url are required\"}";
const char DS_UNKNOWN_TOOL[] = "{\"error\": \"Unknown datasheet tool\"}";

const long DS_SYNC_TIMEOUT_S = 180;

const std::set<std::string> DS_STOCK_LIBRARIES = {
    "Device",       "Connector",     "Power",         "Simulation", "Mechanical",       "Sensor",
    "Timer",        "Memory",        "Interface",     "Logic",      "Analog",           "RF",
    "Relay",        "Switch",        "Transistor",    "Diode",      "Regulator",        "LED",
    "Motor",        "Display",       "Audio",         "MCU_Module", "Oscillator",       "Amplifier",
    "Comparator",   "Converter_DAC", "Converter_ADC", "Reference_Voltage", "pspice",    "power"
};

const std::set<std::string> DS_BASIC_PASSIVES = { "R", "C", "L", "R_Small", "C_Small", "C_Polarized", "L_Small" };


std::string dsInvalidInput( const std::exception& aError )
{
    return json{ { "error", std::string( "Invalid input: " ) + aError.what() } }.dump();
}


/// The fixed text for a failed precondition; empty when the request may go out.
std::string dsPreconditionText( COMPONENT_DB_CONTEXT::STATE aState )
{
    switch( aState )
    {
    case COMPONENT_DB_CONTEXT::NOT_CONFIGURED: return DS_NOT_CONFIGURED;
    case COMPONENT_DB_CONTEXT::INSECURE: return DS_INSECURE;
    case COMPONENT_DB_CONTEXT::NOT_SIGNED_IN: return DS_NOT_AUTHENTICATED;
    default: return std::string();
    }
}


/// One query of the components table with the full-record projection and aFilter.
std::string dsQuery( const std::string& aFilter, const char* aFailedLine, const char* aExceptionLine )
{
    COMPONENT_DB_CONTEXT context;

    if( std::string failure = dsPreconditionText( context.Load() ); !failure.empty() )
        return failure;

    try
    {
        ORVIL_CURL_EASY curl;
        context.Prepare( curl, ComponentQueryUrl( context.url, COMPONENT_PROJECTION_FULL, aFilter ), false );

        long               status = PerformHostedRequest( curl );
        const std::string& body = curl.GetResponseBody();

        if( status < 200 || status > 299 )
        {
            wxLogTrace( "Agent", aFailedLine, status, wxString::FromUTF8( context.Redact( body ) ) );
            return DS_QUERY_FAILED;
        }

        json rows = json::parse( body );

        if( !rows.is_array() || rows.empty() )
            return DS_NOT_FOUND;

        return rows[0].dump( 2 );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( "Agent", aExceptionLine, wxString::FromUTF8( context.Redact( e.what() ) ) );
        return DS_QUERY_FAILED;
    }
}


/// The body of an extraction request; aMode empty for the background form.
std::string dsExtractionBody( const std::string& aPartNumber, const std::string& aManufacturer,
                              const std::string& aDatasheetUrl, const std::string& aMode )
{
    json body = { { "datasheet_url", aDatasheetUrl } };

    if( !aPartNumber.empty() )
        body["part_number"] = aPartNumber;

    if( !aManufacturer.empty() )
        body["manufacturer"] = aManufacturer;

    if( !aMode.empty() )
        body["mode"] = aMode;

    return body.dump();
}


/// The text member aKey of a candidate symbol; empty when absent; throws for another type.
std::string dsMemberText( const json& aObject, const char* aKey )
{
    auto it = aObject.find( aKey );
    return it == aObject.end() ? std::string() : it->get<std::string>();
}
} // namespace


std::vector<std::string> DATASHEET_HANDLER::GetToolNames() const
{
    return { "datasheet_query", "extract_datasheet" };
}


std::string DATASHEET_HANDLER::GetDescription( const std::string& aName, const json& aInput ) const
{
    std::string part = ToolInputTextOrEmpty( aInput, "part_number" );

    return ( aName == "extract_datasheet" ? "Extracting datasheet data for " : "Query datasheet data for " ) + part;
}


std::string DATASHEET_HANDLER::Execute( const std::string& aName, const json& aInput )
{
    try
    {
        if( aName == "datasheet_query" )
        {
            std::string part = ToolInputText( aInput, "part_number" );
            std::string manufacturer = ToolInputText( aInput, "manufacturer" );

            if( part.empty() )
                return DS_PART_REQUIRED;

            return QueryExtractionData( part, manufacturer );
        }

        if( aName == "extract_datasheet" )
        {
            std::string part = ToolInputText( aInput, "part_number" );
            std::string manufacturer = ToolInputText( aInput, "manufacturer" );
            std::string url = ToolInputText( aInput, "datasheet_url" );

            if( part.empty() || url.empty() )
                return DS_BOTH_REQUIRED;

            return ExtractDatasheetSync( part, manufacturer, url );
        }
    }
    catch( const TOOL_INPUT_ERROR& e )
    {
        return dsInvalidInput( e );
    }

    return DS_UNKNOWN_TOOL;
}


void DATASHEET_HANDLER::ExecuteAsync( const std::string& aName, const json& aInput, const std::string& aToolUseId,
                                      wxEvtHandler* aHandler )
{
    std::string part;
    std::string manufacturer;
    std::string url;

    try
    {
        part = ToolInputText( aInput, "part_number" );
        manufacturer = ToolInputText( aInput, "manufacturer" );
        url = ToolInputText( aInput, "datasheet_url" );
    }
    catch( const TOOL_INPUT_ERROR& e )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, dsInvalidInput( e ), false } );
        return;
    }

    if( aName != "extract_datasheet" )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, DS_UNKNOWN_TOOL, false } );
        return;
    }

    if( part.empty() || url.empty() )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, DS_BOTH_REQUIRED, false } );
        return;
    }

    wxLogInfo( "DATASHEET_HANDLER: Starting sync extraction for %s", wxString::FromUTF8( part ) );

    COMPLETION_RELAY relay = MakeCompletionRelay( aHandler, "DATASHEET_HANDLER" );

    std::thread(
            [part, manufacturer, url, aToolUseId, aName, relay]()
            {
                std::string result = ExtractDatasheetSync( part, manufacturer, url );
                wxLogInfo( "DATASHEET_HANDLER: Sync extraction complete for %s", wxString::FromUTF8( part ) );

                bool success = false;

                try
                {
                    success = json::parse( result ).value( "extraction_status", std::string() ) == "completed";
                }
                catch( const std::exception& )
                {
                }

                relay( { aToolUseId, aName, result, success } );
            } )
            .detach();
}


std::string DATASHEET_HANDLER::QueryExtractionData( const std::string& aPartNumber, const std::string& aManufacturer )
{
    return dsQuery( ComponentFilterByPart( aPartNumber, aManufacturer ), "DATASHEET_HANDLER: Query failed HTTP %ld: %s", "DATASHEET_HANDLER: Query exception: %s" );
}


std::string DATASHEET_HANDLER::QueryExtractionDataById( const std::string& aId )
{
    return dsQuery( ComponentFilterById( aId ), "DATASHEET_HANDLER: Query by ID failed HTTP %ld: %s",
                    "DATASHEET_HANDLER: Query by ID exception: %s" );
}


std::string DATASHEET_HANDLER::ExtractDatasheetSync( const std::string& aPartNumber, const std::string& aManufacturer,
                                                     const std::string& aDatasheetUrl )
{
    COMPONENT_DB_CONTEXT context;

    if( std::string failure = dsPreconditionText( context.Load() ); !failure.empty() )
        return failure;

    try
    {
        ORVIL_CURL_EASY curl;
        context.Prepare( curl, context.url + "/functions/v1/extract-datasheet", true );
        curl.SetPostFields( dsExtractionBody( aPartNumber, aManufacturer, aDatasheetUrl, "sync" ) );
        curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT, DS_SYNC_TIMEOUT_S );

        long               status = PerformHostedRequest( curl );
        const std::string& body = curl.GetResponseBody();

        wxLogInfo( "DATASHEET_HANDLER: Sync extraction HTTP %ld for %s", status, wxString::FromUTF8( aPartNumber ) );

        if( status < 200 || status > 299 )
        {
            wxLogTrace( "Agent", "DATASHEET_HANDLER: Sync extraction failed HTTP %ld: %s", status,
                        wxString::FromUTF8( context.Redact( body ) ) );

            json failure = { { "error", "Extraction failed with HTTP " + std::to_string( status ) },
                             { "detail", body } };
            return failure.dump( -1, ' ', false, json::error_handler_t::replace );
        }

        json        response = json::parse( body );
        std::string extractionStatus = response.value( "extraction_status", std::string( "unknown" ) );

        if( extractionStatus != "completed" )
            return body;

        std::string componentId = response.value( "component_id", std::string() );
        wxLogInfo( "DATASHEET_HANDLER: Sync extraction completed (component_id=%s), querying data",
                   wxString::FromUTF8( componentId ) );

        std::string stored = componentId.empty() ? QueryExtractionData( aPartNumber, aManufacturer )
                                                 : QueryExtractionDataById( componentId );
        json        row;

        try
        {
            row = json::parse( stored );
        }
        catch( const json::parse_error& e )
        {
            wxLogTrace( "Agent", "DATASHEET_HANDLER: Failed to parse query result: %s", e.what() );
            return stored;
        }

        if( !row.is_object() || row.contains( "error" ) )
            return stored;

        row["extraction_message"] = "Datasheet extracted successfully";
        row["extraction_input_tokens"] = response.value( "input_tokens", int64_t( 0 ) );
        row["extraction_output_tokens"] = response.value( "output_tokens", int64_t( 0 ) );
        return row.dump( 2 );
    }
    catch( const std::exception& e )
    {
        std::string text = context.Redact( e.what() );
        wxLogTrace( "Agent", "DATASHEET_HANDLER: Sync extraction exception: %s", wxString::FromUTF8( text ) );
        return json{ { "error", "Extraction request failed" }, { "detail", text } }.dump( -1, ' ', false,
                                                                                           json::error_handler_t::replace );
    }
}


void DATASHEET_HANDLER::TriggerExtractionAsync( const std::string& aPartNumber, const std::string& aManufacturer,
                                                const std::string& aDatasheetUrl )
{
    {
        std::lock_guard<std::mutex> lock( s_triggerMutex );

        if( s_triggeredParts.count( aPartNumber ) )
        {
            wxLogInfo( "DATASHEET_HANDLER: Skipping duplicate extraction trigger for %s",
                       wxString::FromUTF8( aPartNumber ) );
            return;
        }

        s_triggeredParts.insert( aPartNumber );
    }

    COMPONENT_DB_CONTEXT          context;
    COMPONENT_DB_CONTEXT::STATE state = context.Load();

    if( state == COMPONENT_DB_CONTEXT::INSECURE )
        wxLogTrace( "Agent", "DATASHEET_HANDLER: Extraction trigger refused: the database address is not https" );

    if( state != COMPONENT_DB_CONTEXT::READY )
        return;

    std::string body = dsExtractionBody( aPartNumber, aManufacturer, aDatasheetUrl, std::string() );

    std::thread(
            [context, body, aPartNumber]()
            {
                try
                {
                    ORVIL_CURL_EASY curl;
                    context.Prepare( curl, context.url + "/functions/v1/extract-datasheet", true );
                    curl.SetPostFields( body );

                    long status = PerformHostedRequest( curl );
                    wxLogTrace( "Agent", "DATASHEET_HANDLER: Extraction trigger HTTP %ld for %s: %s", status,
                                wxString::FromUTF8( aPartNumber ),
                                wxString::FromUTF8( context.Redact( curl.GetResponseBody() ) ) );
                }
                catch( const std::exception& e )
                {
                    wxLogTrace( "Agent", "DATASHEET_HANDLER: Extraction trigger failed for %s: %s",
                                wxString::FromUTF8( aPartNumber ), wxString::FromUTF8( context.Redact( e.what() ) ) );
                }
            } )
            .detach();
}


std::pair<std::string, std::string> DATASHEET_HANDLER::SplitLibId( const std::string& aLibId )
{
    size_t colon = aLibId.find( ':' );

    if( colon == std::string::npos )
        return { aLibId, std::string() };

    std::string nickname = aLibId.substr( 0, colon );

    if( DS_STOCK_LIBRARIES.count( nickname ) )
        nickname.clear();

    return { aLibId.substr( colon + 1 ), nickname };
}


void DATASHEET_HANDLER::MaybeTriggerExtraction( const std::string& aToolName, const std::string& aResult )
{
    if( s_startExtraction )
    {
        s_startExtraction( aToolName, aResult );
        return;
    }

    json parsed = json::parse( aResult, nullptr, false );

    if( parsed.is_discarded() || !parsed.is_object() )
        return;

    bool added = aToolName == "sch_add";

    if( !added && aToolName != "sch_get_summary" && aToolName != "sch_inspect" )
        return;

    auto list = parsed.find( added ? "results" : "symbols" );

    if( list == parsed.end() || !list->is_structured() )
        return;

    int                   count = 0;
    std::set<std::string> seen;

    for( const json& candidate : *list )
    {
        // A malformed entry is skipped; the others still count.
        if( !candidate.is_object() )
            continue;

        try
        {
            if( added && dsMemberText( candidate, "element_type" ) != "symbol" )
                continue;

            std::string url = dsMemberText( candidate, "datasheet_url" );

            if( url.empty() )
                continue;

            std::string libId = dsMemberText( candidate, "lib_id" );

            if( libId.empty() || !seen.insert( libId ).second )
                continue;

            auto [symbol, nickname] = SplitLibId( libId );

            if( symbol.empty() || DS_BASIC_PASSIVES.count( symbol ) )
                continue;

            wxLogInfo( "DATASHEET_HANDLER: Triggering extraction for %s (%s)", wxString::FromUTF8( symbol ),
                       wxString::FromUTF8( url ) );
            TriggerExtractionAsync( symbol, nickname, url );
            ++count;
        }
        catch( const std::exception& )
        {
        }
    }

    if( count > 0 )
    {
        wxLogInfo( "DATASHEET_HANDLER: Triggered %d background extractions from %s", count,
                   wxString::FromUTF8( aToolName ) );
    }
}
