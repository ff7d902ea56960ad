// The version-control page's text and theme.
#include <gtest/gtest.h>

#include <vcs_page_host.h>

TEST( VcsPage, LightDesktopsGetTheLightClassDarkOnesTheUnchangedPage )
{
    const wxString page = GetVcsHtmlTemplate();

    // Stored as UTF-8: the text beyond ASCII survives the decoding.
    EXPECT_TRUE( page.Contains( wxString::FromUTF8( "Loading…" ) ) );
    EXPECT_TRUE( page.Contains( wxS( "<html lang=\"en\">" ) ) );
    EXPECT_TRUE( page.Contains( wxS( "VcsApp" ) ) );

    EXPECT_EQ( VcsThemedPage( page, true ), page );

    wxString light = VcsThemedPage( page, false );
    EXPECT_TRUE( light.Contains( wxS( "<html lang=\"en\" class=\"light\">" ) ) );
    EXPECT_FALSE( light.Contains( wxS( "<html lang=\"en\">" ) ) );

    // Every root element is switched, nothing else is touched.
    EXPECT_EQ( VcsThemedPage( wxS( "<html lang=\"en\"><html lang=\"en\"><html lang=\"fr\">" ), false ),
               wxS( "<html lang=\"en\" class=\"light\"><html lang=\"en\" class=\"light\"><html lang=\"fr\">" ) );
}
