#include <string>

#include <gtest/gtest.h>

#include <view/markdown_renderer.h>

namespace
{
struct MARKDOWN_CASE
{
    std::string markdown;
    std::string html;
};

const std::string WRAP = "<div class=\"table-scroll-wrapper\"><table>";


std::string render( const std::string& aMarkdown )
{
    return MarkdownToHtml( wxString::FromUTF8( aMarkdown ) ).utf8_string();
}


std::string renderInline( const std::string& aLine )
{
    return RenderInlineMarkdown( wxString::FromUTF8( aLine ) ).utf8_string();
}
} // namespace


TEST( MarkdownRenderer, Lines )
{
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
    const std::string table = WRAP + "<tr><th>a</th><th>b</th></tr><tr><td>1</td><td>2</td></tr>";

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
    };

    for( const MARKDOWN_CASE& c : cases )
        EXPECT_EQ( renderInline( c.markdown ), c.html ) << c.markdown;
}
