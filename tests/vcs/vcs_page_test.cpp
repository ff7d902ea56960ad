// The version-control page's text and theme.
#include <gtest/gtest.h>

#include <wx/log.h>

#include <vcs_page_host.h>

TEST( VcsPage, OneSelfContainedDocumentThemedForTheDesktop )
{
    const wxString page = GetVcsHtmlTemplate();

    // Stored as UTF-8: the text beyond ASCII survives the decoding.
    EXPECT_TRUE( page.Contains( wxS( "<title>Orvil VCS</title>" ) ) );
    EXPECT_TRUE( page.Contains( wxString::FromUTF8( "No files checked — check at least one file to commit" ) ) );
    EXPECT_TRUE( page.Contains( wxS( "<html lang=\"en\">" ) ) );
    EXPECT_TRUE( page.Contains( wxS( "VcsApp" ) ) );

    // Styles and scripts are inside; nothing is fetched.
    EXPECT_FALSE( page.Contains( wxS( "inline-js:" ) ) );
    EXPECT_FALSE( page.Contains( wxS( "<script src" ) ) );
    EXPECT_FALSE( page.Contains( wxS( "<link" ) ) );

    EXPECT_EQ( VcsThemedPage( page, true ), page );

    wxString light = VcsThemedPage( page, false );
    EXPECT_TRUE( light.Contains( wxS( "<html lang=\"en\" class=\"light\">" ) ) );
    EXPECT_FALSE( light.Contains( wxS( "<html lang=\"en\">" ) ) );

    // Every root element is switched, nothing else is touched.
    EXPECT_EQ( VcsThemedPage( wxS( "<html lang=\"en\"><html lang=\"en\"><html lang=\"fr\">" ), false ),
               wxS( "<html lang=\"en\" class=\"light\"><html lang=\"en\" class=\"light\"><html lang=\"fr\">" ) );
}


TEST( VcsPage, HostSettingsReachThePageAndItsPolicyOnlyAsHttpsOrigins )
{
    struct CASE
    {
        const char* address;
        bool        accepted;
    };

    const CASE cases[] = {
        { "https://api.github.com", true },
        { "https://git.example.org:8443", true },
        { "https://[::1]:9000", true },
        { "http://api.github.com", false },
        { "HTTPS://api.github.com", false },
        { "https://", false },
        { "https://api.github.com/", false },
        { "https://api.github.com/api", false },
        { "https://user:pw@evil.example", false },
        { "https://a.example?x=1", false },
        { "https://a.example b.example", false },
        { "https://a.example\">", false },
        { "", false },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( IsVcsHttpsOrigin( wxString::FromUTF8( c.address ) ), c.accepted ) << c.address;

    const wxString page = GetVcsHtmlTemplate();

    // The defaults are what the template already holds.
    EXPECT_EQ( VcsConfiguredPage( page, VCS_PAGE_SETTINGS() ), page );
    EXPECT_TRUE( page.Contains( wxS( "content=\"connect-src https://api.github.com https://gitlab.com\"" ) ) );

    VCS_PAGE_SETTINGS settings;
    settings.githubApi = wxS( "https://127.0.0.1:4443" );
    settings.gitlabHost = wxS( "https://git.example.org" );
    settings.debugLog = true;

    wxString configured = VcsConfiguredPage( page, settings );
    EXPECT_TRUE( configured.Contains( wxS( "content=\"connect-src https://127.0.0.1:4443 https://git.example.org\"" ) ) );
    EXPECT_TRUE( configured.Contains( wxS( "{\"debugLog\":true,\"githubApi\":\"https://127.0.0.1:4443\","
                                           "\"gitlabHost\":\"https://git.example.org\"}" ) ) );
    EXPECT_FALSE( configured.Contains( wxS( "api.github.com" ) ) );

    // A refused address is neither allowed nor handed to the page.
    wxLogNull quiet;
    settings.githubApi = wxS( "http://127.0.0.1:4443" );
    settings.gitlabHost = wxS( "https://evil.example/\"></script><script>x()</script>" );

    configured = VcsConfiguredPage( page, settings );
    EXPECT_TRUE( configured.Contains( wxS( "content=\"connect-src 'none'\"" ) ) );
    EXPECT_TRUE( configured.Contains( wxS( "{\"debugLog\":true,\"githubApi\":\"\",\"gitlabHost\":\"\"}" ) ) );
    EXPECT_FALSE( configured.Contains( wxS( "127.0.0.1" ) ) );
    EXPECT_FALSE( configured.Contains( wxS( "evil.example" ) ) );
}
