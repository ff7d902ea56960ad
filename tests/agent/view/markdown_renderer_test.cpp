/*
 * Pins down the exact HTML that Markdown gives as a whole text, as a single line and as a text
 * that grows while it arrives. The whole-text and inline tests run tables of input and expected
 * output through two small helpers. The streaming tests use the whole-text conversion as their
 * reference: after each update the stream's HTML must equal a conversion of the text so far. They
 * also check that HTML once reported as finished stays as it was and is not handed out twice.
 */
#include <string>

#include <gtest/gtest.h>

#include <view/markdown_renderer.h>

namespace
{
// One input and its exact output; the comparison is of the full string, so a missing or extra
// "<br>" fails the case.
struct MARKDOWN_CASE
{
    std::string markdown;
    std::string html;
};

// Opening tags of an expected table. The cases append the rows and the closing tags themselves,
// because what follows a table differs.
const std::string WRAP = "<div class=\"table-scroll-wrapper\"><table>";


// Converts from and back to UTF-8 explicitly, so the result does not depend on the locale and can
// be compared with plain literals.
std::string render( const std::string& aMarkdown )
{
    return MarkdownToHtml( wxString::FromUTF8( aMarkdown ) ).utf8_string();
}


// Same conversions for the inline step alone, whose output has no block tags and no "<br>" at the
// end of the line.
std::string renderInline( const std::string& aLine )
{
    return RenderInlineMarkdown( wxString::FromUTF8( aLine ) ).utf8_string();
}
} // namespace


TEST( MarkdownRenderer, Lines )
{
    // A plain line ends in "<br>", and a final newline adds no further line: "a\r\nb\r\n" gives
    // two breaks, not three. At most six hashes count for a heading, so the seventh becomes its
    // text. Ten digits before a point are no list number, while the nine digits in the Lists test
    // are. Raw tags are escaped, including links that try to carry an agent address.
    const MARKDOWN_CASE cases[] = {
        { "", "" },
        { "a\nb", "a<br>b<br>" },
        { "a\n\nb", "a<br><br>b<br>" },
        { "\n", "<br>" },
        { "a\r\nb\r\n", "a<br>b<br>" },
        { "  indented  ", "indented<br>" },
        { "<script>alert('x')</script>", "&lt;script&gt;alert('x')&lt;/script&gt;<br>" },
        { "<a href=\"agent:approve_open\">ok</a>", "&lt;a href=\"agent:approve_open\"&gt;ok&lt;/a&gt;<br>" },
        { "#Title", "<h1>Title</h1>" },
        { "### Sub **b**", "<h3>Sub <strong>b</strong></h3>" },
        { "###### six", "<h6>six</h6>" },
        { "#######x", "<h6>#x</h6>" },
        { "# <i>", "<h1>&lt;i&gt;</h1>" },
        { "> quoted <b>\n>two", "<blockquote>quoted &lt;b&gt;</blockquote><blockquote>two</blockquote>" },
        { "---\n***\n___", "<hr><hr><hr>" },
        { "----", "----<br>" },
        { "1.5 V", "1.5 V<br>" },
        { "1.", "1.<br>" },
        { "a1. x", "a1. x<br>" },
        { "1234567890. x", "1234567890. x<br>" },
    };

    for( const MARKDOWN_CASE& c : cases )
        EXPECT_EQ( render( c.markdown ), c.html ) << c.markdown;
}


TEST( MarkdownRenderer, Lists )
{
    // A change between bullets and numbers closes one list and opens the other. The numbers
    // themselves are dropped, so "10." simply becomes the next item, and an indented item joins
    // the same flat list. A blank line ends the list and leaves one "<br>". After "- " a second
    // space is kept, whereas after "1." the spaces are swallowed.
    const MARKDOWN_CASE cases[] = {
        { "- a\n* b", "<ul><li>a</li><li>b</li></ul>" },
        { "1. a\n10. b\n123456789. c", "<ol><li>a</li><li>b</li><li>c</li></ol>" },
        { "- a\n1. b", "<ul><li>a</li></ul><ol><li>b</li></ol>" },
        { "1. a\n- b\n2. c", "<ol><li>a</li></ol><ul><li>b</li></ul><ol><li>c</li></ol>" },
        { "- a\n\n- b", "<ul><li>a</li></ul><br><ul><li>b</li></ul>" },
        { "- a\n  - nested", "<ul><li>a</li><li>nested</li></ul>" },
        { "- a\ntext", "<ul><li>a</li></ul>text<br>" },
        { "- a\n# h", "<ul><li>a</li></ul><h1>h</h1>" },
        { "-  two spaces", "<ul><li> two spaces</li></ul>" },
        { "1.   spaced", "<ol><li>spaced</li></ol>" },
        { "- **x** < y", "<ul><li><strong>x</strong> &lt; y</li></ul>" },
        { "-a", "-a<br>" },
    };

    for( const MARKDOWN_CASE& c : cases )
        EXPECT_EQ( render( c.markdown ), c.html ) << c.markdown;
}


TEST( MarkdownRenderer, CodeBlocks )
{
    // A fence still open at the end of the text gives the same HTML as a closed one, which a
    // half-received answer needs. Blank lines right after the opening fence go, later ones stay
    // with their indentation. The language name is trimmed and its quotes are escaped, so it
    // cannot leave the class attribute.
    const MARKDOWN_CASE cases[] = {
        { "```py\nx < y\n```", "<pre class=\"code-block\"><code class=\"language-py\">x &lt; y</code></pre>" },
        { "```py\nx < y", "<pre class=\"code-block\"><code class=\"language-py\">x &lt; y</code></pre>" },
        { "```\n\ncode\n```", "<pre class=\"code-block\"><code>code</code></pre>" },
        { "```\na\n\n  b **c**\n```", "<pre class=\"code-block\"><code>a\n\n  b **c**</code></pre>" },
        { "```js\nx\n``` trailing", "<pre class=\"code-block\"><code class=\"language-js\">x</code></pre>" },
        { "```  python  \nx", "<pre class=\"code-block\"><code class=\"language-python\">x</code></pre>" },
        { "```\n```", "<pre class=\"code-block\"><code></code></pre>" },
        { "- a\n```\nb\n```\n- c",
          "<ul><li>a</li></ul><pre class=\"code-block\"><code>b</code></pre><ul><li>c</li></ul>" },
        { "```py\" onmouseover=\"alert(1)\nx\n```",
          "<pre class=\"code-block\"><code class=\"language-py&quot; onmouseover=&quot;alert(1)\">x</code></pre>" },
        { "```html\n</code></pre><script>\n```",
          "<pre class=\"code-block\"><code class=\"language-html\">&lt;/code&gt;&lt;/pre&gt;&lt;script&gt;</code></pre>" },
    };

    for( const MARKDOWN_CASE& c : cases )
        EXPECT_EQ( render( c.markdown ), c.html ) << c.markdown;
}


TEST( MarkdownRenderer, Tables )
{
    // Left without closing tags on purpose: each case adds them together with whatever follows the
    // table.
    const std::string table = WRAP + "<tr><th>a</th><th>b</th></tr><tr><td>1</td><td>2</td></tr>";

    // A row of dashes turns the row above it into a heading row; without one, all cells are plain.
    // A "<br>" follows the table just when more text comes after it, so a blank line after a table
    // gives two: one from the table's end and one from the empty line.
    const MARKDOWN_CASE cases[] = {
        { "|a|b|\n|-|-|\n|1|2|", table + "</table></div>" },
        { "|a|b|\n|:-|--:|\n|1|2|\nafter", table + "</table></div><br>after<br>" },
        { "|a|b|\n|-|-|\n|1|2|\n```\nc\n```", table + "</table></div><br><pre class=\"code-block\"><code>c</code></pre>" },
        { "|a|b|\n|-|-|\n|1|2|\n\nx", table + "</table></div><br><br>x<br>" },
        { "- item\n|a|b|\n|-|-|\n|1|2|", "<ul><li>item</li></ul>" + table + "</table></div>" },
        { "| a | | c |", WRAP + "<tr><td>a</td><td></td><td>c</td></tr></table></div>" },
        { "|x|\n||", WRAP + "<tr><th>x</th></tr></table></div>" },
        { "|a|\n|---", WRAP + "<tr><th>a</th></tr></table></div><br>|---<br>" },
        { "| **b** | `c` | <i> |", WRAP + "<tr><td><strong>b</strong></td><td><code>c</code></td><td>&lt;i&gt;</td></tr></table></div>" },
        { "|a|b|\n|1|2|", WRAP + "<tr><td>a</td><td>b</td></tr><tr><td>1</td><td>2</td></tr></table></div>" },
        { "|not a table", "|not a table<br>" },
    };

    for( const MARKDOWN_CASE& c : cases )
        EXPECT_EQ( render( c.markdown ), c.html ) << c.markdown;
}


TEST( MarkdownRenderer, InlineMarkup )
{
    // A "**" or a backtick without a partner stays as written. Strong markup still works inside a
    // code span, tags there are escaped, and underscores and tildes have no meaning.
    const MARKDOWN_CASE cases[] = {
        { "a & b < c > d", "a &amp; b &lt; c &gt; d" },
        { "**a** and **b**", "<strong>a</strong> and <strong>b</strong>" },
        { "**unpaired", "**unpaired" },
        { "**a** **b", "<strong>a</strong> **b" },
        { "2 * 3", "2 <em> 3</em>" },
        { "*em* and *more*", "<em>em</em> and <em>more</em>" },
        { "***x***", "<strong><em>x</strong></em>" },
        { "`code` x", "<code>code</code> x" },
        { "``", "<code></code>" },
        { "`never closed", "`never closed" },
        { "`**b**`", "<code><strong>b</strong></code>" },
        { "`<b>`", "<code>&lt;b&gt;</code>" },
        { "_under_ ~~strike~~", "_under_ ~~strike~~" },
    };

    for( const MARKDOWN_CASE& c : cases )
        EXPECT_EQ( renderInline( c.markdown ), c.html ) << c.markdown;
}


// Builds 101 strong pairs on one line. Those with i from 0 to 99 are converted, and the last one
// must keep its stars and not be read as emphasis.
TEST( MarkdownRenderer, StrongPairsStopAfterAHundred )
{
    std::string line;
    std::string expected;

    for( int i = 0; i < 101; ++i )
    {
        line += "**x**";
        expected += i < 100 ? "<strong>x</strong>" : "**x**";
    }

    EXPECT_EQ( renderInline( line ), expected );
}


TEST( MarkdownRenderer, LinksOnlyToWebAddresses )
{
    const MARKDOWN_CASE cases[] = {
        { "[site](https://example.com/?a=1&b=2)", "<a href=\"https://example.com/?a=1&amp;b=2\">site</a>" },
        { "[x](http://a/\"onmouseover=\"y)", "<a href=\"http://a/&quot;onmouseover=&quot;y\">x</a>" },
        { "[Up](HTTPS://EXAMPLE.COM)", "<a href=\"HTTPS://EXAMPLE.COM\">Up</a>" },
        { "[a](http://x) then [b](https://y)", "<a href=\"http://x\">a</a> then <a href=\"https://y\">b</a>" },
        { "[**bold**](https://b)", "<a href=\"https://b\"><strong>bold</strong></a>" },
        { "[approve](agent:approve_open)", "[approve](agent:approve_open)" },
        { "[go](agent:suggest:delete%20all)", "[go](agent:suggest:delete%20all)" },
        { "[x](javascript:alert(1))", "[x](javascript:alert(1))" },
        { "[x](JavaScript:alert(1))", "[x](JavaScript:alert(1))" },
        { "[f](file:///etc/passwd)", "[f](file:///etc/passwd)" },
        { "[h]( https://x)", "[h]( https://x)" },
        { "[bad](agent:retry) or [ok](https://a.b)", "[bad](agent:retry) or <a href=\"https://a.b\">ok</a>" },
        { "[no close](http://x", "[no close](http://x" },
        { "](x) [a](http://y)", "](x) [a](http://y)" },
        { "[a] (http://x)", "[a] (http://x)" },
        // An address takes no inline markup: its stars, backticks and quotes stay characters.
        { "[a](https://e.com/*a*\"b)", "<a href=\"https://e.com/*a*&quot;b\">a</a>" },
        { "[a](https://x/**b**) **c**", "<a href=\"https://x/**b**\">a</a> <strong>c</strong>" },
        { "[c](https://x/`y`) and *z*", "<a href=\"https://x/`y`\">c</a> and <em>z</em>" },
        { "[*it*](https://x/*p*)", "<a href=\"https://x/*p*\"><em>it</em></a>" },
        { "*a [l](https://x/*) b*", "<em>a <a href=\"https://x/*\">l</a> b</em>" },
        { "`[l](https://x/*y*)`", "<code><a href=\"https://x/*y*\">l</a></code>" },
        // An address ends at the parenthesis that balances its own.
        { "[X](https://en.example/wiki/X_(y))", "<a href=\"https://en.example/wiki/X_(y)\">X</a>" },
        { "[X](https://e/(a)b) (note)", "<a href=\"https://e/(a)b\">X</a> (note)" },
        { "[a](https://x/(1)(2)) and [b](https://y)",
          "<a href=\"https://x/(1)(2)\">a</a> and <a href=\"https://y\">b</a>" },
        // None balances: the first one ends it.
        { "[u](https://x/(y) more", "<a href=\"https://x/(y\">u</a> more" },
    };

    for( const MARKDOWN_CASE& c : cases )
        EXPECT_EQ( renderInline( c.markdown ), c.html ) << c.markdown;
}


namespace
{
// Answers that open and close every kind of block, the way a model writes them.
const char* const STREAM_SAMPLES[] = {
    "# Power budget\nThe board draws **120 mA** from `VBUS`.\n\n- LDO: 40 mA\n- MCU: 60 mA\n* radio: 20 mA\n1. first\n"
    "2. second\nplain line after the list\n",
    "| Net | Voltage |\n|---|---:|\n| VCC | 3.3 V |\n| GND | 0 |\nAfter the table.\n| lone | row |\n\n> quoted "
    "*text*\n---\n",
    "Code follows:\n```python\nimport board\n\n  x = 1  # indented\n```\nand a bare fence:\n```\nraw <tag> & "
    "stuff\n",
    "| a | b |\n| c | d |\n|---|---|\n| e | f |",
    "\n\n1. one\n- two\n10. ten\n|x|\n```js\nlet a;\n```trailing\n###### six\n####### seven\n",
    "[link](https://en.example/wiki/X_(y)) and [other](https://e.com/*a*) **bold *mixed* text**\n\n\n",
};


/// The stream fed aText in pieces of aStep characters: at every step its HTML is that of the
/// whole text so far, and its finished part only grows.
void expectStreamFollowsWholeText( const std::string& aText, size_t aStep )
{
    MARKDOWN_STREAM stream;
    std::string     finished;

    for( size_t end = 0; end <= aText.size(); end = std::min( aText.size() + 1, end + aStep ) )
    {
        // Update takes the whole text received so far, not just the new piece.
        std::string prefix = aText.substr( 0, end );

        ASSERT_TRUE( stream.Update( prefix ) ) << prefix;
        ASSERT_EQ( stream.Html().utf8_string(), render( prefix ) ) << "step " << aStep << ", text:\n" << prefix;

        // Comparing the first finished.size() characters is a prefix check: the new finished part
        // must begin with the old one. It also fails if the new part is shorter.
        std::string now = stream.FinishedHtml().utf8_string();
        ASSERT_EQ( now.compare( 0, finished.size(), finished ), 0 ) << "finished part changed at:\n" << prefix;
        // Asking from the current length on must give nothing, since callers use that length to
        // fetch what is new.
        ASSERT_EQ( stream.FinishedHtml( stream.FinishedLength() ), wxString() );
        finished = now;

        if( end == aText.size() )
            break;
    }
}
} // namespace


TEST( MarkdownStream, EveryUpdateGivesTheHtmlOfTheWholeText )
{
    for( const char* sample : STREAM_SAMPLES )
    {
        // With a step of 1 the text is cut at each character, so fences, table rows and star pairs
        // are all seen half written.
        for( size_t step : { 1, 2, 5, 16, 1000 } )
            expectStreamFollowsWholeText( sample, step );
    }

    // Joined, the samples run into each other. The third leaves its fence open, so the table at
    // the start of the fourth is read as code, a state that no sample reaches alone.
    std::string all;

    for( const char* sample : STREAM_SAMPLES )
        all += sample;

    expectStreamFollowsWholeText( all, 3 );
}


TEST( MarkdownStream, FinishedBlocksAreClosedAndConvertedOnce )
{
    MARKDOWN_STREAM stream;
    stream.Update( "- a\n- b\nline\n| t |\n" );

    // The list was closed by the line after it; the table is still open.
    EXPECT_EQ( stream.FinishedHtml(), wxS( "<ul><li>a</li><li>b</li></ul>line<br>" ) );
    // The open part is complete HTML too: the table gets its closing tags although more rows may
    // still come.
    EXPECT_EQ( stream.OpenHtml(), wxS( "<div class=\"table-scroll-wrapper\"><table><tr><td>t</td></tr></table></div>" ) );

    // Only what came after a given length is handed out again.
    size_t sent = stream.FinishedLength();
    stream.Update( "- a\n- b\nline\n| t |\nend\nmore\nx" );
    // The list and "line" lie before the given length and are left out. The table appears here
    // because "end" has closed it.
    EXPECT_EQ( stream.FinishedHtml( sent ),
               wxS( "<div class=\"table-scroll-wrapper\"><table><tr><td>t</td></tr></table></div><br>end<br>" ) );
    // "more" is still open although its newline has come, because the line after it has no newline
    // yet. "end" is finished, as a complete line follows it.
    EXPECT_EQ( stream.OpenHtml(), wxS( "more<br>x<br>" ) );
}


TEST( MarkdownStream, ATextThatDoesNotContinueStartsOver )
{
    // Apart from the empty pair, the second text either does not begin with the first, is shorter,
    // or completes a character of which the first held one byte. The outcome must match a fresh
    // conversion of the second text, with nothing left over from the first.
    const struct
    {
        const char* first;
        const char* second;
    } cases[] = {
        { "first line\nsecond\nthird", "other text\n" },
        { "abc", "ab" },
        { "caf\xc3", "caf\xc3\xa9" }, // the piece before was cut inside a character
        { "", "" },
    };

    for( const auto& c : cases )
    {
        MARKDOWN_STREAM stream;
        stream.Update( c.first );
        stream.Update( c.second );
        EXPECT_EQ( stream.Html().utf8_string(), render( c.second ) ) << c.first << " then " << c.second;
    }

    MARKDOWN_STREAM stream;
    EXPECT_TRUE( stream.Update( "a\nb\nc\n" ) );
    // False tells the caller that finished HTML handed out earlier no longer belongs to the text.
    EXPECT_FALSE( stream.Update( "x\n" ) );
    stream.Reset();
    EXPECT_EQ( stream.Html(), wxString() );
    EXPECT_EQ( stream.FinishedLength(), 0u );
}
