#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <account/vcs_account_files.h>

#include "test_env.h"

namespace
{
int gitAccountFileMode( const wxString& aPath )
{
    struct stat info;
    return stat( aPath.fn_str(), &info ) == 0 ? static_cast<int>( info.st_mode & 0777 ) : -1;
}

/// Leaves no credential file, record or temporary file of an earlier case behind.
void removeGitAccountFiles()
{
    unlink( HostedGitCredentialsPath().fn_str() );
    unlink( HostedGitRecordPath().fn_str() );
}

/// Files beside aPath whose names start with its name (left-over temporaries).
std::vector<wxString> gitAccountSiblings( const wxString& aPath )
{
    wxFileName            file( aPath );
    std::vector<wxString> found;
    wxDir                 dir( file.GetPath() );
    wxString              name;

    for( bool more = dir.IsOpened() && dir.GetFirst( &name, file.GetFullName() + wxS( "*" ), wxDIR_FILES | wxDIR_HIDDEN );
         more; more = dir.GetNext( &name ) )
    {
        found.push_back( name );
    }

    return found;
}
} // namespace


TEST( HostedGitAccount, QueryFieldsAndProviders )
{
    struct CASE
    {
        std::string url;
        bool        ok;
        std::string provider;
        std::string host;
        std::string user;
        std::string token;
    };

    const std::vector<CASE> cases = {
        { "http://127.0.0.1:9/vcs-callback?provider_token=t1&github_username=octo", true, "github", "github.com",
          "octo", "t1" },
        { "x/vcs-callback?provider_token=t&username=&github_username=gh&provider=gitlab", true, "gitlab",
          "gitlab.com", "gh", "t" },
        { "x/vcs-callback?provider_token=t&username=lab&provider=GitLab", true, "github", "github.com", "lab", "t" },
        { "x/vcs-callback?provider_token=t&username=u&provider=bitbucket", true, "github", "github.com", "u", "t" },
        // "+" is a blank, "%2B" a plus; a "%" with one character after it stays as written.
        { "x/vcs-callback?provider_token=a%2Bb+c&username=ends%4", true, "github", "github.com", "ends%4", "a+b c" },
        // A "%" before non-hexadecimal characters is copied, not made a NUL byte.
        { "x/vcs-callback?provider_token=%ZZtok&username=u", true, "github", "github.com", "u", "%ZZtok" },
        // An escaped "&" stays inside the value; a later key replaces an earlier one.
        { "x/vcs-callback?provider_token=a\\&b&username=first&username=second", true, "github", "github.com",
          "second", "a&b" },
        { "x/vcs-callback?username=u", false, "github", "github.com", "u", "" },
        { "x/vcs-callback?provider_token=t", false, "github", "github.com", "", "t" },
        { "x/vcs-callback", false, "github", "github.com", "", "" },
    };

    for( const CASE& c : cases )
    {
        HOSTED_GIT_ACCOUNT account;
        EXPECT_EQ( ReadHostedGitAccount( c.url, account ), c.ok ) << c.url;
        EXPECT_EQ( account.provider, c.provider ) << c.url;
        EXPECT_EQ( account.host, c.host ) << c.url;
        EXPECT_EQ( account.user, c.user ) << c.url;
        EXPECT_EQ( account.token, c.token ) << c.url;
    }
}


TEST( HostedGitAccount, CredentialLinesAreEncodedAndOnlyTheSameHostIsReplaced )
{
    HOSTED_GIT_ACCOUNT github{ "github", "github.com", "octo", "ghp_1" };

    // The example file: a GitHub line, a GitLab line and a blank line.
    EXPECT_EQ( MergeCredentialLines( { "https://old:ghp_0@github.com", "https://lab:glp@gitlab.com", "" }, github ),
               "https://lab:glp@gitlab.com\nhttps://octo:ghp_1@github.com\n" );

    // Only lines for exactly this host go: another host that merely mentions it stays.
    EXPECT_EQ( MergeCredentialLines( { "https://github.com:x@git.example.org", "https://u:p@github.com.evil.test",
                                       "https://u:p@github.com:8443", "  ", "https://u:p@github.com/path\r" },
                                     github ),
               "https://github.com:x@git.example.org\nhttps://u:p@github.com.evil.test\nhttps://u:p@github.com:8443\n"
               "https://octo:ghp_1@github.com\n" );

    // A value with a line break, a colon or an "@" cannot break the line apart.
    HOSTED_GIT_ACCOUNT tricky{ "github", "github.com", "a b@c", "t%0A:\nhttps://evil@x" };
    EXPECT_EQ( MakeCredentialLine( tricky ), "https://a%20b%40c:t%250A%3A%0Ahttps%3A%2F%2Fevil%40x@github.com" );
    EXPECT_EQ( CredentialLineHost( MakeCredentialLine( tricky ) ), "github.com" );
    EXPECT_EQ( PercentEncodeCredential( "Az09-._~" ), "Az09-._~" );
}


TEST( HostedGitAccount, StoringWritesBothFilesPrivatelyAndAtomically )
{
    removeGitAccountFiles();
    ASSERT_TRUE( WriteTextFile( HostedGitCredentialsPath(),
                                "https://old:ghp_0@github.com\nhttps://lab:glp@gitlab.com\n\n" ) );
    chmod( HostedGitCredentialsPath().fn_str(), 0644 );

    HOSTED_GIT_ACCOUNT account{ "github", "github.com", "octo", "ghp_1" };
    EXPECT_TRUE( StoreHostedGitAccount( account ) );

    EXPECT_EQ( ReadTextFile( HostedGitCredentialsPath() ), "https://lab:glp@gitlab.com\nhttps://octo:ghp_1@github.com\n" );
    EXPECT_EQ( ReadTextFile( HostedGitRecordPath() ), R"({"connected":true,"host":"github.com","username":"octo"})" );
    EXPECT_EQ( gitAccountFileMode( HostedGitCredentialsPath() ), 0600 );
    EXPECT_EQ( gitAccountFileMode( HostedGitRecordPath() ), 0600 );
    EXPECT_EQ( gitAccountSiblings( HostedGitCredentialsPath() ).size(), 1u ) << "no temporary file is left behind";

    // A missing credential file is made, with owner-only rights from the start.
    removeGitAccountFiles();
    EXPECT_TRUE( StoreHostedGitAccount( account ) );
    EXPECT_EQ( ReadTextFile( HostedGitCredentialsPath() ), "https://octo:ghp_1@github.com\n" );
    EXPECT_EQ( gitAccountFileMode( HostedGitCredentialsPath() ), 0600 );
    removeGitAccountFiles();
}


TEST( HostedGitAccount, ALinkAtTheCredentialPathIsReplacedNotFollowed )
{
    removeGitAccountFiles();
    TEMP_DIR elsewhere;
    wxString target = elsewhere.File( wxS( "target" ) );
    ASSERT_TRUE( WriteTextFile( target, "untouched\n" ) );
    ASSERT_EQ( symlink( target.fn_str(), HostedGitCredentialsPath().fn_str() ), 0 );

    HOSTED_GIT_ACCOUNT account{ "gitlab", "gitlab.com", "lee", "glp" };
    StoreHostedGitAccount( account );

    EXPECT_EQ( ReadTextFile( target ), "untouched\n" );
    EXPECT_EQ( ReadTextFile( HostedGitCredentialsPath() ), "untouched\nhttps://lee:glp@gitlab.com\n" );
    removeGitAccountFiles();
}
