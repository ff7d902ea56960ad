#include <vcs_credentials.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <nuv/url_query.h>
#include <qoplatform/secrets.h>
#include <vcs_page_host.h>

using json = nlohmann::json;

const char* const VcsSecretService = "orvil-vcs";

namespace
{
std::atomic<VCS_SECRET_STORE*> s_vcsStore{ nullptr };

std::string trimRight( const std::string& aText )
{
    size_t end = aText.find_last_not_of( " \t\r\n\f\v" );
    return end == std::string::npos ? std::string() : aText.substr( 0, end + 1 );
}


/// The credential file as UTF-8 lines (line breaks removed, other bytes as read); false when
/// the file is missing or unreadable.
bool readCredentialLines( std::vector<std::string>& aLines )
{
    std::string   path( GitCredentialsPath().fn_str() );
    std::ifstream in( path, std::ios::binary );

    if( !in )
        return false;

    std::stringstream buffer;
    buffer << in.rdbuf();

    if( in.bad() )
        return false;

    std::string text = buffer.str();

    if( text.compare( 0, 3, "\xEF\xBB\xBF" ) == 0 )
    {
        text.erase( 0, 3 );
    }
    else if( text.size() >= 2 && ( text.compare( 0, 2, "\xFF\xFE" ) == 0 || text.compare( 0, 2, "\xFE\xFF" ) == 0 ) )
    {
        bool          little = text[0] == '\xFF';
        wxMBConvUTF16LE le;
        wxMBConvUTF16BE be;
        wxString        wide( text.data() + 2, little ? static_cast<wxMBConv&>( le ) : static_cast<wxMBConv&>( be ),
                              text.size() - 2 );
        text = wide.utf8_string();
    }

    aLines.clear();
    size_t start = 0;

    while( start < text.size() )
    {
        size_t end = text.find( '\n', start );

        if( end == std::string::npos )
            end = text.size();

        aLines.push_back( text.substr( start, end - start ) );
        start = end + 1;
    }

    return true;
}


bool writeCredentialLines( const std::vector<std::string>& aLines )
{
    std::string bytes;

    for( const std::string& line : aLines )
        bytes += line + "\n";

    return ReplaceFileAtomically( GitCredentialsPath(), bytes );
}


/// The user name (before the first ":") or the token (after it) of a store secret.
std::string secretPart( const std::string& aSecret, bool aToken )
{
    size_t colon = aSecret.find( ':' );

    if( aToken )
        return colon == std::string::npos ? std::string() : aSecret.substr( colon + 1 );

    return aSecret.substr( 0, colon );
}


std::string lookupHostPart( const std::string& aHost, bool aToken )
{
    std::string secret;

    if( VcsSecretStore().Load( aHost, secret ) )
    {
        std::string part = secretPart( secret, aToken );

        if( !part.empty() )
            return part;
    }

    std::vector<std::string> lines;

    if( !readCredentialLines( lines ) )
        return std::string();

    for( const std::string& line : lines )
    {
        VCS_CREDENTIAL_LINE parsed = ParseCredentialLine( line );

        if( !parsed.hasAt || parsed.host != aHost )
            continue;

        const std::string& part = aToken ? parsed.token : parsed.user;

        if( !part.empty() )
            return part;
    }

    return std::string();
}


void writeRecord( const wxString& aPath, const json& aRecord )
{
    // A record that cannot be written is passed over: the store entry is what counts.
    ReplaceFileAtomically( aPath, aRecord.dump() );
}
} // namespace


bool VCS_SECRET_STORE::Save( const std::string& aHost, const std::string& aSecret )
{
    return QOPLATFORM::SECRETS::SaveSecret( wxString::FromUTF8( VcsSecretService ), wxString::FromUTF8( aHost ),
                                            wxString::FromUTF8( aSecret ) );
}


bool VCS_SECRET_STORE::Load( const std::string& aHost, std::string& aSecret )
{
    wxString secret;

    if( !QOPLATFORM::SECRETS::LoadSecret( wxString::FromUTF8( VcsSecretService ), wxString::FromUTF8( aHost ),
                                          secret ) )
    {
        return false;
    }

    aSecret = secret.utf8_string();
    return true;
}


bool VCS_SECRET_STORE::Remove( const std::string& aHost )
{
    return QOPLATFORM::SECRETS::RemoveSecret( wxString::FromUTF8( VcsSecretService ), wxString::FromUTF8( aHost ) );
}


VCS_SECRET_STORE* SetVcsSecretStore( VCS_SECRET_STORE* aStore )
{
    return s_vcsStore.exchange( aStore );
}


VCS_SECRET_STORE& VcsSecretStore()
{
    static VCS_SECRET_STORE s_desktopStore;
    VCS_SECRET_STORE*       store = s_vcsStore.load();
    return store ? *store : s_desktopStore;
}


VCS_CREDENTIAL_LINE ParseCredentialLine( const std::string& aLine )
{
    VCS_CREDENTIAL_LINE parsed;
    std::string         line = trimRight( aLine );
    size_t              sep = line.find( "://" );

    if( sep == std::string::npos )
        return parsed;

    parsed.scheme = line.substr( 0, sep );
    std::string rest = line.substr( sep + 3 );
    size_t      at = rest.rfind( '@' );

    if( at == std::string::npos )
        return parsed;

    parsed.hasAt = true;
    std::string host = rest.substr( at + 1 );
    parsed.host = host.substr( 0, host.find( '/' ) );

    std::string credential = rest.substr( 0, at );
    size_t      colon = credential.find( ':' );

    // Percent-decoding only: a "+" is a literal plus in git's file.
    auto decode = []( const std::string& aText )
    {
        std::string out;

        for( size_t i = 0; i < aText.size(); ++i )
        {
            if( aText[i] == '%' && i + 2 < aText.size() && isxdigit( (unsigned char) aText[i + 1] )
                && isxdigit( (unsigned char) aText[i + 2] ) )
            {
                out += static_cast<char>( std::stoi( aText.substr( i + 1, 2 ), nullptr, 16 ) );
                i += 2;
            }
            else
            {
                out += aText[i];
            }
        }

        return out;
    };

    parsed.user = decode( credential.substr( 0, colon ) );
    parsed.token = colon == std::string::npos ? std::string() : decode( credential.substr( colon + 1 ) );
    return parsed;
}


VCS_REMOTE_ADDRESS ParseRemoteAddress( const std::string& aUrl )
{
    VCS_REMOTE_ADDRESS address;
    size_t             sep = aUrl.find( "://" );
    std::string        authority;

    if( sep != std::string::npos )
    {
        address.scheme = aUrl.substr( 0, sep );
        std::string rest = aUrl.substr( sep + 3 );
        authority = rest.substr( 0, rest.find( '/' ) );
    }
    else
    {
        // scp-like "user@host:path".
        address.scheme = "ssh";
        authority = aUrl.substr( 0, aUrl.find( ':' ) );
    }

    size_t at = authority.rfind( '@' );

    if( at != std::string::npos )
    {
        address.user = authority.substr( 0, at );
        address.user = address.user.substr( 0, address.user.find( ':' ) );
        address.user = NUV::UrlDecode( address.user );
        authority = authority.substr( at + 1 );
    }

    address.host = authority;
    return address;
}


wxString GitCredentialsPath()
{
    return wxGetHomeDir() + wxS( "/.git-credentials" );
}


wxString VcsCredentialsPath()
{
    wxString dir = wxStandardPaths::Get().GetUserDataDir();

    if( !wxFileName::DirExists( dir ) )
        wxFileName::Mkdir( dir, 0777, wxPATH_MKDIR_FULL );

    return dir + wxS( "/vcs_credentials.json" );
}


std::string LookupHostUsername( const std::string& aHost )
{
    return lookupHostPart( aHost, false );
}


std::string LookupHostToken( const std::string& aHost )
{
    return lookupHostPart( aHost, true );
}


bool LookupTransferCredential( const std::string& aUrl, std::string& aUser, std::string& aToken )
{
    VCS_REMOTE_ADDRESS address = ParseRemoteAddress( aUrl );

    if( address.host.empty() )
        return false;

    std::string secret;

    // The store entry goes only where it stays encrypted.
    if( address.scheme == "https" && VcsSecretStore().Load( address.host, secret ) )
    {
        std::string user = secretPart( secret, false );
        std::string token = secretPart( secret, true );

        if( !user.empty() && !token.empty() && ( address.user.empty() || address.user == user ) )
        {
            aUser = user;
            aToken = token;
            return true;
        }
    }

    std::vector<std::string> lines;

    if( !readCredentialLines( lines ) )
        return false;

    for( const std::string& line : lines )
    {
        VCS_CREDENTIAL_LINE parsed = ParseCredentialLine( line );

        if( !parsed.hasAt || parsed.scheme != address.scheme || parsed.host != address.host )
            continue;

        if( !address.user.empty() && parsed.user != address.user )
            continue;

        if( !parsed.user.empty() && !parsed.token.empty() )
        {
            aUser = parsed.user;
            aToken = parsed.token;
            return true;
        }
    }

    return false;
}


void ConnectHostAccount( const std::string& aHost, const std::string& aUser, const std::string& aToken,
                         bool aStrict )
{
    std::vector<std::string> lines;

    if( readCredentialLines( lines ) )
    {
        std::vector<std::string> kept;

        for( const std::string& line : lines )
        {
            VCS_CREDENTIAL_LINE parsed = ParseCredentialLine( line );

            if( line.empty() || ( parsed.hasAt && parsed.host == aHost && parsed.user == aUser ) )
                continue;

            kept.push_back( line );
        }

        if( !writeCredentialLines( kept ) && aStrict )
            throw std::runtime_error( "Failed to write ~/.git-credentials" );
    }

    if( !VcsSecretStore().Save( aHost, aUser + ":" + aToken ) && aStrict )
        throw std::runtime_error( "The system secret store refused to save the token" );

    writeRecord( VcsCredentialsPath(), json{ { "connected", true }, { "host", aHost }, { "username", aUser } } );
}


namespace
{
/// True for the line this program writes for the account: "https://<user>:<token>@<host>", the
/// token only compared when it is known.
bool isProgramCredentialLine( const std::string& aLine, const std::string& aHost, const std::string& aUser,
                              const std::string& aToken )
{
    std::string line = trimRight( aLine );
    std::string prefix = "https://" + NUV::PercentEncodeCredential( aUser ) + ":";
    std::string suffix = "@" + aHost;

    if( line.size() <= prefix.size() + suffix.size() || line.compare( 0, prefix.size(), prefix ) != 0
        || line.compare( line.size() - suffix.size(), suffix.size(), suffix ) != 0 )
    {
        return false;
    }

    VCS_CREDENTIAL_LINE parsed = ParseCredentialLine( line );

    return parsed.hasAt && parsed.host == aHost && parsed.user == aUser
           && ( aToken.empty() || parsed.token == aToken );
}
} // namespace


void DisconnectHostAccount( const std::string& aHost, bool aAnyRecord )
{
    // The account this program connected: user name and token from the secret store, or the
    // user name its record gives for the host.
    std::string user;
    std::string token;
    std::string secret;

    if( VcsSecretStore().Load( aHost, secret ) )
    {
        user = secretPart( secret, false );
        token = secretPart( secret, true );
    }

    if( user.empty() )
    {
        json record = ReadVcsCredentialRecord();

        if( record.is_object() && record.value( "host", json( "" ) ) == json( aHost )
            && record.value( "username", json( "" ) ).is_string() )
        {
            user = record["username"].get<std::string>();
        }
    }

    VcsSecretStore().Remove( aHost );

    std::ifstream in( std::string( GitCredentialsPath().fn_str() ), std::ios::binary );
    std::string   text;

    if( in )
    {
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }

    // Only the program's own line goes; every other byte stays as it was. A file in UTF-16 is
    // not one git reads: it is left alone.
    bool utf16 = text.size() >= 2 && ( text.compare( 0, 2, "\xFF\xFE" ) == 0 || text.compare( 0, 2, "\xFE\xFF" ) == 0 );

    if( !user.empty() && in && !in.bad() && !utf16 )
    {
        std::string kept;
        bool        removed = false;
        size_t      start = 0;

        while( start < text.size() )
        {
            size_t end = text.find( '\n', start );
            end = end == std::string::npos ? text.size() : end + 1;

            std::string line = text.substr( start, end - start );
            std::string content = line;

            if( start == 0 && content.compare( 0, 3, "\xEF\xBB\xBF" ) == 0 )
                content.erase( 0, 3 );

            if( isProgramCredentialLine( content, aHost, user, token ) )
            {
                removed = true;

                if( content.size() < line.size() && start == 0 )
                    kept += "\xEF\xBB\xBF";
            }
            else
            {
                kept += line;
            }

            start = end;
        }

        if( removed )
            ReplaceFileAtomically( GitCredentialsPath(), kept );
    }

    // The record's folder is not made here.
    wxString path = wxStandardPaths::Get().GetUserDataDir() + wxS( "/vcs_credentials.json" );

    if( !wxFileName::DirExists( wxFileName( path ).GetPath() ) )
        return;

    if( !aAnyRecord )
    {
        json record = ReadVcsCredentialRecord();
        json host = record.is_object() ? record.value( "host", json( "" ) ) : json( "" );

        if( !host.is_string() || host.get<std::string>() != aHost )
            return;
    }

    writeRecord( path, json{ { "connected", false } } );
}


json ReadVcsCredentialRecord()
{
    std::string   path( VcsCredentialsPath().fn_str() );
    std::ifstream in( path, std::ios::binary );

    if( !in )
        return json{ { "connected", false } };

    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();

    if( text.compare( 0, 3, "\xEF\xBB\xBF" ) == 0 )
        text.erase( 0, 3 );

    json record = json::parse( text, nullptr, false );
    return record.is_discarded() ? json{ { "connected", false } } : record;
}


std::map<std::string, std::string> ParseVcsCallbackQuery( const std::string& aUrl )
{
    return NUV::ParseAccountCallbackQuery( aUrl );
}


bool ReadVcsSignIn( const std::string& aUrl, VCS_SIGN_IN& aSignIn )
{
    std::map<std::string, std::string> query = ParseVcsCallbackQuery( aUrl );

    aSignIn.token = query["provider_token"];
    aSignIn.user = query["username"].empty() ? query["github_username"] : query["username"];
    aSignIn.provider = query["provider"].empty() ? std::string( "github" ) : query["provider"];
    aSignIn.host = aSignIn.provider == "gitlab" ? VcsGitLabHost : VcsGitHubHost;

    return !aSignIn.token.empty() && !aSignIn.user.empty();
}
