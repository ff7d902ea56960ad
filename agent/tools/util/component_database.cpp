#include <tools/util/component_database.h>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <nuv/agent_auth.h>
#include <orvil_curl_easy.h>
#include <tools/tool_registry.h>
#include <tools/util/hosted_request.h>
#include <tools/util/tool_input.h>


const char COMPONENT_PROJECTION_FULL[] =
        "id,part_number,manufacturer,description,category,subcategory,lifecycle,extraction_status,extracted_at,"
        "component_packages(*,component_pins(*),component_footprints(*)),component_electrical(*),"
        "component_voltage_rails(*),component_placement(*),component_design_guidelines(*),"
        "component_decoupling_requirements(*),component_external_parts(*)";

const char COMPONENT_PROJECTION_SYMBOL[] =
        "id,part_number,manufacturer,description,category,datasheet_url,extraction_status,"
        "component_packages(id,package_type,component_pins(pin_number,pin_name,pin_type,function_group),"
        "component_footprints(footprint_library,footprint_name,is_datasheet_recommended))";

const char COMPONENT_PROJECTION_FOOTPRINT[] =
        "id,part_number,manufacturer,description,datasheet_url,extraction_status,"
        "component_packages(id,package_type,pin_count,pin_pitch_mm,length_mm,width_mm,height_mm,has_thermal_pad,"
        "thermal_pad_length_mm,thermal_pad_width_mm,terminal_width_mm,terminal_length_mm,pad_width_mm,"
        "pad_length_mm)";


std::string ComponentFilterByPart( const std::string& aPartNumber, const std::string& aManufacturer )
{
    std::string filter = "&part_number=eq." + UrlEncode( aPartNumber );

    if( !aManufacturer.empty() )
        filter += "&manufacturer=eq." + UrlEncode( aManufacturer );

    return filter;
}


std::string ComponentFilterById( const std::string& aId )
{
    return "&id=eq." + UrlEncode( aId );
}


std::string ComponentFilterByDatasheet( const std::string& aDatasheetUrl )
{
    return "&datasheet_url=eq." + UrlEncode( aDatasheetUrl );
}


std::string ComponentQueryUrl( const std::string& aBaseUrl, const char* aProjection, const std::string& aFilter )
{
    return aBaseUrl + "/rest/v1/components?select=" + aProjection + aFilter + "&limit=1";
}


COMPONENT_DB_CONTEXT::STATE COMPONENT_DB_CONTEXT::Load()
{
    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    AGENT_AUTH*    auth = registry.GetAuth();

    url = registry.GetSupabaseUrl();
    key = registry.GetSupabaseKey();
    token.clear();

    if( !auth || url.empty() )
        return NOT_CONFIGURED;

    // The token and the key travel only encrypted or within this machine.
    if( !ORVIL_CURL_EASY::IsSecureOrLoopback( url ) )
        return INSECURE;

    token = auth->GetAccessToken();
    return token.empty() ? NOT_SIGNED_IN : READY;
}


std::string COMPONENT_DB_CONTEXT::Redact( const std::string& aText ) const
{
    return RedactSecrets( aText, { token, key } );
}


void COMPONENT_DB_CONTEXT::Prepare( ORVIL_CURL_EASY& aCurl, const std::string& aUrl, bool aPost ) const
{
    PrepareHostedRequest( aCurl );
    aCurl.SetURL( aUrl );
    aCurl.SetFollowRedirects( true );
    aCurl.SetHeader( "Authorization", "Bearer " + token );
    aCurl.SetHeader( "apikey", key );

    if( aPost )
        aCurl.SetHeader( "Content-Type", "application/json" );
    else
        aCurl.SetHeader( "Accept", "application/json" );
}


std::string RequestComponentExtraction( const std::string& aPartNumber, const std::string& aManufacturer,
                                        const std::string& aDatasheetUrl, const char* aLogPrefix )
{
    const long          timeoutSeconds = 180;
    COMPONENT_DB_CONTEXT context;

    if( context.Load() != COMPONENT_DB_CONTEXT::READY )
        return std::string();

    try
    {
        nlohmann::json body = { { "datasheet_url", aDatasheetUrl }, { "mode", "sync" } };

        if( !aPartNumber.empty() )
            body["part_number"] = aPartNumber;

        if( !aManufacturer.empty() )
            body["manufacturer"] = aManufacturer;

        ORVIL_CURL_EASY curl;
        context.Prepare( curl, context.url + "/functions/v1/extract-datasheet", true );
        curl.SetPostFields( body.dump() );
        curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT, timeoutSeconds );

        long               status = PerformHostedRequest( curl );
        const std::string& response = curl.GetResponseBody();

        if( status >= 200 && status <= 299 )
        {
            nlohmann::json reply = nlohmann::json::parse( response );

            if( ToolInputTextOrEmpty( reply, "extraction_status" ) == "completed" )
                return ToolInputTextOrEmpty( reply, "component_id" );
        }

        wxLogTrace( "Agent", "%s: Extraction failed HTTP %ld: %s", aLogPrefix, status,
                    wxString::FromUTF8( context.Redact( response ) ) );
        return std::string();
    }
    catch( const std::exception& e )
    {
        wxLogTrace( "Agent", "%s: Extraction exception: %s", aLogPrefix,
                    wxString::FromUTF8( context.Redact( e.what() ) ) );
        return std::string();
    }
}
