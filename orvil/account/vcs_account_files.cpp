#include <account/vcs_account_files.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <nuv/url_query.h>
#include <core/atomic_write.h>

const char* const HostedGitHubHost = "github.com";
const char* const HostedGitLabHost = "gitlab.com";

namespace
{
std::string trimCredentialLine( const std::string& aLine )
{
    size_t begin = aLine.find_first_not_of( " \t\r\n\f\v" );

    if( begin == std::string::npos )
        return std::string();

    size_t end = aLine.find_last_not_of( " \t\r\n\f\v" );
    return aLine.substr( begin, end - begin + 1 );
}


/// The file's lines without their line breaks; false when it cannot be read.
bool readCredentialFileLines( const wxString& aPath, std::vector<std::string>& aLines )
{
    std::ifstream in( std::string( aPath.fn_str() ), std::ios::binary );

    if( !in )
        return false;

    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();

    if( text.compare( 0, 3, "\xEF\xBB\xBF" ) == 0 )
        text.erase( 0, 3 );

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
} // namespace


std::map<std::string, std::string> ParseHostedGitQuery( const std::string& aUrl )
{
    return NUV::ParseAccountCallbackQuery( aUrl );
}


bool ReadHostedGitAccount( const std::string& aUrl, HOSTED_GIT_ACCOUNT& aAccount )
{
    std::map<std::string, std::string> query = ParseHostedGitQuery( aUrl );

    aAccount.token = query["provider_token"];
    aAccount.user = query["username"].empty() ? query["github_username"] : query["username"];
    aAccount.provider = query["provider"] == "gitlab" ? "gitlab" : "github";
    aAccount.host = aAccount.provider == "gitlab" ? HostedGitLabHost : HostedGitHubHost;

    return !aAccount.token.empty() && !aAccount.user.empty();
}


std::string PercentEncodeCredential( const std::string& aText )
{
    return NUV::PercentEncodeCredential( aText );
}


std::string MakeCredentialLine( const HOSTED_GIT_ACCOUNT& aAccount )
{
    return "https://" + PercentEncodeCredential( aAccount.user ) + ":" + PercentEncodeCredential( aAccount.token )
           + "@" + aAccount.host;
}


std::string CredentialLineHost( const std::string& aLine )
{
    std::string line = trimCredentialLine( aLine );
    size_t      scheme = line.find( "://" );

    if( scheme == std::string::npos )
        return std::string();

    std::string rest = line.substr( scheme + 3 );
    rest = rest.substr( 0, rest.find( '/' ) );

    size_t at = rest.rfind( '@' );
    return at == std::string::npos ? rest : rest.substr( at + 1 );
}


std::string MergeCredentialLines( const std::vector<std::string>& aLines, const HOSTED_GIT_ACCOUNT& aAccount )
{
    std::string text;

    for( const std::string& line : aLines )
    {
        // Only the lines for exactly this host go; a line that merely mentions it stays.
        if( trimCredentialLine( line ).empty() || CredentialLineHost( line ) == aAccount.host )
            continue;

        text += line + "\n";
    }

    return text + MakeCredentialLine( aAccount ) + "\n";
}


std::string MakeConnectionRecord( const HOSTED_GIT_ACCOUNT& aAccount )
{
    return nlohmann::json{ { "connected", true }, { "host", aAccount.host }, { "username", aAccount.user } }.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace );
}


wxString HostedGitCredentialsPath()
{
    return wxGetHomeDir() + wxS( "/.git-credentials" );
}


wxString HostedGitRecordPath()
{
    return wxStandardPaths::Get().GetUserDataDir() + wxS( "/vcs_credentials.json" );
}


bool StoreHostedGitAccount( const HOSTED_GIT_ACCOUNT& aAccount )
{
    wxString                 credentials = HostedGitCredentialsPath();
    std::vector<std::string> lines;

    bool                     ok = false;

    // A file that exists but cannot be read is left alone: its other lines would be lost.
    if( !wxFileName::Exists( credentials ) || readCredentialFileLines( credentials, lines ) )
        ok = ReplaceFileAtomically( credentials, MergeCredentialLines( lines, aAccount ) );

    wxString folder = wxStandardPaths::Get().GetUserDataDir();

    if( !wxFileName::DirExists( folder ) )
        wxFileName::Mkdir( folder, 0777 );

    return ReplaceFileAtomically( HostedGitRecordPath(), MakeConnectionRecord( aAccount ) ) && ok;
}
