// The version-control page's text and theme.
#include <gtest/gtest.h>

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
