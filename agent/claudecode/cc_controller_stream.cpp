#include <cc_controller.h>

#include <wx/log.h>

void CC_CONTROLLER::ParseLine( const std::string& aLine )
{
    if( aLine.empty() )
        return;

    nlohmann::json message = nlohmann::json::parse( aLine, nullptr, false );

    if( message.is_discarded() )
    {
        wxLogWarning( wxS( "CC_CONTROLLER: Failed to parse NDJSON: %s" ), wxString::FromUTF8( aLine ) );
        return;
    }

    if( message.is_object() && message.value( "type", "" ) == "system" && message.contains( "session_id" )
        && message["session_id"].is_string() )
    {
        m_sessionId = message["session_id"].get<std::string>();
    }
}
