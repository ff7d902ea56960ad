#include <token_destination.h>

#include <arpa/inet.h>
#include <wx/string.h>

namespace
{
/// The host part of an absolute URL, lower-cased; empty when there is none.
std::string urlHost( const std::string& aUrl, std::string* aScheme )
{
    size_t schemeEnd = aUrl.find( "://" );

    if( schemeEnd == std::string::npos )
        return std::string();

    *aScheme = wxString::FromUTF8( aUrl.substr( 0, schemeEnd ) ).Lower().ToStdString();

    size_t      start = schemeEnd + 3;
    size_t      end = aUrl.find_first_of( "/?#", start );
    std::string authority = aUrl.substr( start, end == std::string::npos ? std::string::npos : end - start );

    if( size_t at = authority.rfind( '@' ); at != std::string::npos )
        authority = authority.substr( at + 1 );

    if( !authority.empty() && authority[0] == '[' )
        return authority.substr( 0, authority.find( ']' ) + 1 );

    return wxString::FromUTF8( authority.substr( 0, authority.find( ':' ) ) ).Lower().ToStdString();
}
} // namespace


bool TokenMayGoTo( const std::string& aUrl, bool* aPlainLoopback )
{
    std::string scheme;
    std::string host = urlHost( aUrl, &scheme );
    *aPlainLoopback = false;

    if( host.empty() )
        return false;

    if( scheme == "https" )
        return true;

    if( scheme != "http" )
        return false;

    in_addr ipv4;
    bool    loopbackIpv4 = inet_pton( AF_INET, host.c_str(), &ipv4 ) == 1
                        && ( ntohl( ipv4.s_addr ) >> 24 ) == 127;
    *aPlainLoopback = host == "localhost" || host == "[::1]" || loopbackIpv4;
    return *aPlainLoopback;
}
