/*
 * Checks two sources of HTML text. The first test writes small HTML files to a temporary folder
 * and compares what ExtractDescription reads from them with an expected plain text, row by row.
 * The others build template and welcome pages in memory and compare them with golden files, with
 * each other across themes, and with the escaped form of a hostile-looking title. The golden files
 * are read from a directory fixed at compile time by ORVIL_TEMPLATE_GOLDEN_DIR, so that macro has
 * to be a string literal.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <dialogs/dialog_template_selector.h>
#include <dialogs/template_pages.h>

#include "test_env.h"

namespace
{
// Joins numbered copies of aWord with single spaces: ( "word", 3 ) gives "word0 word1 word2", and
// a count of zero gives an empty string. The numbers make each word different, so a cut at the
// wrong place shows in the comparison.
std::string repeatWords( const char* aWord, int aCount )
{
    std::string text;

    for( int i = 0; i < aCount; ++i )
        text += std::string( i ? " " : "" ) + aWord + std::to_string( i );

    return text;
}


/// Compares aActual with the golden file aName; on a difference the actual text is written beside
/// it as "<aName>.actual" for review.
void expectGolden( const char* aName, const wxString& aActual )
{
    const wxString path = wxS( ORVIL_TEMPLATE_GOLDEN_DIR "/" ) + wxString( aName );
    // Trim() takes the trailing whitespace off the golden text only. The newline that ends a saved
    // ".actual" file is therefore harmless when that file becomes the golden one, but a page that
    // itself ends in whitespace can't match.
    const wxString golden = wxString::FromUTF8( ReadTextFile( path ) ).Trim();

    EXPECT_EQ( aActual.ToStdString( wxConvUTF8 ), golden.ToStdString( wxConvUTF8 ) ) << aName;

    if( aActual != golden )
        WriteTextFile( path + wxS( ".actual" ), std::string( aActual.ToUTF8() ) + "\n" );
}
} // namespace


TEST( TemplateDescription, ExtractedFromTheInfoFile )
{
    // Both texts must be longer than the 250 characters kept of a body. Sixty numbered four-letter
    // words take 10 * 5 + 50 * 6 characters plus 59 spaces, 409 in all, so the meta text shows
    // that no cut is made and the body text that one is.
    const std::string longMeta = "A &amp; B " + repeatWords( "meta", 60 );
    const std::string bodyText = repeatWords( "word", 60 );
    const wxString    bodyCut = wxString::FromUTF8( bodyText ).Left( 250 ) + wxS( "..." );

    struct CASE
    {
        const char* name;
        std::string html;
        wxString    expected;
    };

    // The rows follow the order of preference: meta description, first paragraph, body, nothing.
    // In the entities row "&amp;lt;" is decoded twice, to "&lt;" and then "<", while "&amp;nbsp;"
    // stops at "&nbsp;", so changing the order of the replacements can change the result.
    const CASE cases[] = {
        { "meta description returned raw, entities and length kept",
          "<html><head><meta charset='UTF-8'>\n<meta name=\"description\" content=\"" + longMeta
                  + "\"></head><body><p>First paragraph</p></body></html>",
          wxString::FromUTF8( longMeta ) },
        { "empty meta description is still the answer",
          "<meta name='description' content=''><p>First paragraph</p>", wxEmptyString },
        { "content before name is no meta description",
          "<meta content=\"not this\" name=\"description\"><body><p>First <b>paragraph</b></p></body>",
          wxS( "First paragraph" ) },
        { "only the first paragraph", "<P class='x'>one</P><p>two</p>", wxS( "one" ) },
        { "paragraph over several lines", "<body>\n<p>\n  spread\nover   lines\n</p>\n</body>",
          wxS( "spread over lines" ) },
        { "paragraph of only tags falls to the body, cut at 250",
          "<html><body><p><img src='a.png'></p>\n" + bodyText + "\n</body></html>", bodyCut },
        { "short body kept whole", "<body><div>just <i>this</i></div></body>", wxS( "just this" ) },
        { "entities decoded one after another", "<p>a &amp;lt; b&amp;nbsp;c &quot;q&quot; &gt;</p>",
          wxS( "a < b&nbsp;c \"q\" >" ) },
        { "no paragraph and no body", "<html><head><title>x</title></head></html>", wxEmptyString },
    };

    TEMP_DIR dir;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each row overwrites the same file. A failed write has to end the test, or the row would
        // be judged by the text of the row before it.
        ASSERT_TRUE( WriteTextFile( dir.File( wxS( "info.html" ) ), c.html ) );
        EXPECT_EQ( DIALOG_TEMPLATE_SELECTOR::ExtractDescription( wxFileName( dir.File( wxS( "info.html" ) ) ) ),
                   c.expected );
    }

    EXPECT_EQ( DIALOG_TEMPLATE_SELECTOR::ExtractDescription( wxFileName( dir.File( wxS( "missing.html" ) ) ) ),
               wxEmptyString );
}


TEST( TemplatePages, GeneratedPagesMatchTheirGoldenText )
{
    expectGolden( "template_info_light.html", BuildTemplateInfoHtml( wxS( "motor" ), false ) );
    expectGolden( "welcome_dark.html", BuildWelcomeHtml( true ) );

    // The body class is the only difference the theme makes.
    wxString dark = BuildTemplateInfoHtml( wxS( "motor" ), true );
    // Needed before the replacement below: if the theme flag were ignored, Replace would find
    // nothing and the comparison would still succeed.
    EXPECT_TRUE( dark.Contains( wxS( "<body class=\"orvil-dark\">" ) ) );
    dark.Replace( wxS( "<body class=\"orvil-dark\">" ), wxS( "<body class=\"\">" ) );
    EXPECT_EQ( dark, BuildTemplateInfoHtml( wxS( "motor" ), false ) );

    // Every page and the script for a template's own page carry the same sheet.
    EXPECT_TRUE( BuildWelcomeHtml( false ).Contains( wxS( "<style>" ) + TEMPLATE_PAGE_STYLE + wxS( ".card{" ) ) );
    EXPECT_TRUE( TemplateStyleScript().Contains( wxS( "`" ) + TEMPLATE_PAGE_STYLE + wxS( "`" ) ) );
}


TEST( TemplatePages, TitleIsInsertedAsText )
{
    // The title holds the five characters that need escaping: <, >, &, and both kinds of quote.
    // The expected text has each escaped once; an ampersand handled after the others would turn
    // "&lt;" into "&amp;lt;".
    const wxString html = BuildTemplateInfoHtml( wxS( "<img src=x onerror=\"alert('x')\"> & co" ), false );

    EXPECT_FALSE( html.Contains( wxS( "<img" ) ) );
    EXPECT_TRUE( html.Contains( wxS( "<title>&lt;img src=x onerror=&quot;alert(&#39;x&#39;)&quot;&gt; &amp; co"
                                     " - Orvil Template</title>" ) ) );
    EXPECT_TRUE( html.Contains( wxS( "<h1 class=\"template-name\">&lt;img src=x onerror=&quot;alert(&#39;x&#39;)"
                                     "&quot;&gt; &amp; co</h1>" ) ) );
}
