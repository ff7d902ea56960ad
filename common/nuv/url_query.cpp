/*
 * Text helpers for URLs and credentials: they take the query of a callback URL apart into a sorted
 * map and write user names or tokens in percent-encoded form. Both parsers split the raw query
 * first and decode each value afterwards through UrlDecode, so an encoded "%26" can't be mistaken
 * for a separator. The functions keep no state and report no errors; a URL without "?" gives an
 * empty map.
 */
#include <nuv/url_query.h>

#include <cctype>
#include <sstream>
#include <vector>


namespace NUV
{
std::string UrlDecode( const std::string& aText )
{
    std::string out;
    out.reserve( aText.size() );

    for( size_t i = 0; i < aText.size(); ++i )
    {
        char c = aText[i];

        // Every branch adds one byte at most for each character read, so the reserved size is
        // enough. "a%20b+c" becomes "a b c".
        if( c == '+' )
        {
            out += ' ';
        }
        else if( c == '%' && i + 2 < aText.size() )
        {
            std::istringstream hex( aText.substr( i + 1, 2 ) );
            int                value = 0;

            if( hex >> std::hex >> value )
            {
                out += static_cast<char>( value );
                i += 2;
            }
            else
            {
                out += c;
            }
        }
        else
        {
            out += c;
        }
    }

    return out;
}


std::map<std::string, std::string> ParseQueryParams( const std::string& aUrl )
{
    std::map<std::string, std::string> params;
    size_t                             question = aUrl.find( '?' );

    if( question == std::string::npos )
        return params;

    std::string query = aUrl.substr( question + 1 );
    size_t      start = 0;

    // The test includes equality because a query ending in "&" leaves start at size(), where
    // substr still gives an empty piece; the missing next "&" then ends the loop.
    while( start <= query.size() )
    {
        size_t      end = query.find( '&', start );
        std::string piece = query.substr( start, end == std::string::npos ? std::string::npos : end - start );

        size_t equals = piece.find( '=' );

        if( !piece.empty() && equals != std::string::npos )
            params[piece.substr( 0, equals )] = UrlDecode( piece.substr( equals + 1 ) );

        if( end == std::string::npos )
            break;

        start = end + 1;
    }

    return params;
}


std::map<std::string, std::string> ParseAccountCallbackQuery( const std::string& aUrl )
{
    std::map<std::string, std::string> fields;
    size_t                             question = aUrl.find( '?' );

    if( question == std::string::npos )
        return fields;

    std::string              query = aUrl.substr( question + 1 );
    // One empty piece exists from the start so that back() is valid before the first "&".
    std::vector<std::string> pieces( 1 );

    for( size_t i = 0; i < query.size(); ++i )
    {
        if( query[i] == '\\' && i + 1 < query.size() && query[i + 1] == '&' )
        {
            pieces.back() += '&';
            // Skips the "&" just copied, which would otherwise start a new piece: "a=1\&2&b" gives
            // a = "1&2" and an empty b.
            ++i;
        }
        else if( query[i] == '&' )
        {
            pieces.emplace_back();
        }
        else
        {
            pieces.back() += query[i];
        }
    }

    for( const std::string& piece : pieces )
    {
        if( piece.empty() )
            continue;

        size_t equals = piece.find( '=' );
        std::string name = piece.substr( 0, equals );
        fields[name] = equals == std::string::npos ? std::string() : UrlDecode( piece.substr( equals + 1 ) );
    }

    return fields;
}


std::string PercentEncodeCredential( const std::string& aText )
{
    static const char* const digits = "0123456789ABCDEF";
    std::string              out;

    // The bytes are taken as unsigned because isalnum is undefined for negative values and the
    // shift below must give an index from 0 to 15. A "@" (0x40) becomes "%40".
    for( unsigned char c : aText )
    {
        if( isalnum( c ) || c == '-' || c == '.' || c == '_' || c == '~' )
        {
            out += static_cast<char>( c );
        }
        else
        {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }

    return out;
}
} // namespace NUV
