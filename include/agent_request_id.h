#ifndef AGENT_REQUEST_ID_H
#define AGENT_REQUEST_ID_H

#include <string>

/**
 * Ties an answer of the terminal window to its request. The agent window puts the line
 * "request_id:<decimal>\n" in front of a MAIL_AGENT_REQUEST to the terminal; every answer to
 * that request (MAIL_AGENT_RESPONSE), refusals included, starts with the same line. A request
 * without the line gets an answer without it.
 */
inline constexpr const char AGENT_REQUEST_ID_PREFIX[] = "request_id:";

/// aText behind the id line of aId; aText alone when aId is empty.
inline std::string TagWithRequestId( const std::string& aId, const std::string& aText )
{
    if( aId.empty() )
        return aText;

    return AGENT_REQUEST_ID_PREFIX + aId + "\n" + aText;
}

/// Splits a leading id line off aText: the id (empty when aText has no well-formed id line) and
/// the text behind it (all of aText when it has none).
inline std::string SplitRequestId( const std::string& aText, std::string& aRest )
{
    const std::string prefix = AGENT_REQUEST_ID_PREFIX;
    size_t            end = aText.find( '\n' );

    if( aText.compare( 0, prefix.size(), prefix ) != 0 || end == std::string::npos || end == prefix.size() )
    {
        aRest = aText;
        return std::string();
    }

    for( size_t i = prefix.size(); i < end; ++i )
    {
        if( aText[i] < '0' || aText[i] > '9' )
        {
            aRest = aText;
            return std::string();
        }
    }

    aRest = aText.substr( end + 1 );
    return aText.substr( prefix.size(), end - prefix.size() );
}

#endif
