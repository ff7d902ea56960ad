/*
 * Pins the HTML that the chat view's builder functions produce, together with the small text
 * helpers around them. Long templates are held as constants and compared whole, while short
 * results sit in case tables beside their inputs. Most card and block constants share the text
 * CHAT_HTML_TRICKY, so that escaping is checked inside the templates as well as on its own. The
 * later tests work on composed pages: they strip placeholders, switch the display of a single
 * block, and filter image types and base64 data. The tests keep no state between them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <view/chat_html.h>

namespace
{
// Card and block texts as the chat page's script expects them, byte for byte.
const char CHAT_HTML_EXPECTED_GEN[] =
        R"HTML(<div class="tool-result-card rounded-lg my-2 max-w-full break-words"><div class="py-2.5 px-3 flex it)HTML"
        R"HTML(ems-center gap-2"><span class="text-text-secondary text-[12px]">R&amp;D &lt;b&gt; &quot;x&quot; &#39)HTML"
        R"HTML(;y&#39;</span><span class="toggle-chevron"><svg viewBox="0 0 24 24" fill="none" stroke="currentColor)HTML"
        R"HTML(" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"><polyline points="9 6 15 12 9 18)HTML"
        R"HTML("/></svg></span><span class="text-text-muted text-[12px] ml-auto flex items-center gap-2"><a href="a)HTML"
        R"HTML(gent:cancel_tool" style="color:var(--text-muted); font-size:11px; text-decoration:none; opacity:0.7;)HTML"
        R"HTML( cursor:pointer;" onmouseover="this.style.opacity='1';this.style.color='var(--accent-red)'" onmouseo)HTML"
        R"HTML(ut="this.style.opacity='0.7';this.style.color='var(--text-muted)'">Cancel</a><span class="tool-spinn)HTML"
        R"HTML(er"></span></span></div></div>)HTML";

// A running card has an id and an empty hidden body under index 3, but its header is a plain div
// without a toggle link or chevron. The start time goes into data-start unchanged. The name
// appears twice, in the title attribute and as text, and must be escaped in both. The pieces join
// with nothing between them, so breaks in the middle of a word are harmless, but a space lost at a
// piece's end is a failure.
const char CHAT_HTML_EXPECTED_RUN[] =
        R"HTML(<div id="tool-result-3" class="tool-result-card rounded-lg my-2 max-w-full break-words"><div class=")HTML"
        R"HTML(tool-result-header py-2.5 px-3 flex items-center gap-2"><span class="text-text-secondary text-[12px])HTML"
        R"HTML(" title="R&amp;D &lt;b&gt; &quot;x&quot; &#39;y&#39;">R&amp;D &lt;b&gt; &quot;x&quot; &#39;y&#39;</s)HTML"
        R"HTML(pan><span class="tool-status text-text-muted text-[12px] ml-auto flex items-center gap-2"><span clas)HTML"
        R"HTML(s="tool-elapsed" data-start="1700000000123"></span><a href="agent:cancel_tool" style="color:var(--te)HTML"
        R"HTML(xt-muted); font-size:11px; text-decoration:none; opacity:0.7; cursor:pointer;" onmouseover="this.sty)HTML"
        R"HTML(le.opacity='1';this.style.color='var(--accent-red)'" onmouseout="this.style.opacity='0.7';this.style)HTML"
        R"HTML(.color='var(--text-muted)'">Cancel</a><span class="tool-spinner"></span></span></div><div class="too)HTML"
        R"HTML(l-result-body p-3 pt-0" data-toggle-type="toolresult" data-toggle-index="3" style="display:none;"></)HTML"
        R"HTML(div></div>)HTML";

// The expanded form: the header is a link whose target carries the same kind and index, toolresult
// and 2, as the body's data-toggle attributes. The chevron class and the display style must both
// show the open state. The result and the extra HTML are inserted unescaped, the extra part after
// the closing pre tag.
const char CHAT_HTML_EXPECTED_FULL[] =
        R"HTML(<div id="tool-result-2" class="tool-result-card rounded-lg my-2 max-w-full break-words"><a href="tog)HTML"
        R"HTML(gle:toolresult:2" class="tool-result-header py-2.5 px-3 no-underline flex items-center gap-2"><span )HTML"
        R"HTML(class="text-text-secondary text-[12px]" title="R&amp;D &lt;b&gt; &quot;x&quot; &#39;y&#39;">R&amp;D )HTML"
        R"HTML(&lt;b&gt; &quot;x&quot; &#39;y&#39;</span><span class="toggle-chevron expanded"><svg viewBox="0 0 24)HTML"
        R"HTML( 24" fill="none" stroke="currentColor" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="ro)HTML"
        R"HTML(und"><polyline points="9 6 15 12 9 18"/></svg></span><span class="tool-status-dot ml-auto" style="ba)HTML"
        R"HTML(ckground:var(--accent-red);"></span></a><div class="tool-result-body p-3 pt-0" data-toggle-type="too)HTML"
        R"HTML(lresult" data-toggle-index="2" style="display:block;"><pre class="text-text-secondary font-mono text)HTML"
        R"HTML(-[12px] whitespace-pre-wrap break-words m-0 mt-2"><code>r</code></pre><i>x</i></div></div>)HTML";

// The collapsed form of the same card. It differs in the missing "expanded" class and in
// display:none, and with no extra HTML nothing follows the pre element.
const char CHAT_HTML_EXPECTED_FULLC[] =
        R"HTML(<div id="tool-result-0" class="tool-result-card rounded-lg my-2 max-w-full break-words"><a href="tog)HTML"
        R"HTML(gle:toolresult:0" class="tool-result-header py-2.5 px-3 no-underline flex items-center gap-2"><span )HTML"
        R"HTML(class="text-text-secondary text-[12px]" title="Tool execution">Tool execution</span><span class="tog)HTML"
        R"HTML(gle-chevron"><svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5" stroke-li)HTML"
        R"HTML(necap="round" stroke-linejoin="round"><polyline points="9 6 15 12 9 18"/></svg></span><span class="t)HTML"
        R"HTML(ool-status-dot ml-auto" style="background:var(--accent-green);"></span></a><div class="tool-result-b)HTML"
        R"HTML(ody p-3 pt-0" data-toggle-type="toolresult" data-toggle-index="0" style="display:none;"><pre class=")HTML"
        R"HTML(text-text-secondary font-mono text-[12px] whitespace-pre-wrap break-words m-0 mt-2">out</pre></div><)HTML"
        R"HTML(/div>)HTML";

// With neither result nor extra HTML there is nothing to open, so the link and chevron disappear
// and the body stays hidden, even though the test asks for an expanded card.
const char CHAT_HTML_EXPECTED_EMPTY[] =
        R"HTML(<div id="tool-result-5" class="tool-result-card rounded-lg my-2 max-w-full break-words"><div class=")HTML"
        R"HTML(tool-result-header py-2.5 px-3 flex items-center gap-2"><span class="text-text-secondary text-[12px])HTML"
        R"HTML(" title="R&amp;D &lt;b&gt; &quot;x&quot; &#39;y&#39;">R&amp;D &lt;b&gt; &quot;x&quot; &#39;y&#39;</s)HTML"
        R"HTML(pan><span class="tool-status-dot ml-auto" style="background:var(--accent-green);"></span></div><div )HTML"
        R"HTML(class="tool-result-body p-3 pt-0" data-toggle-type="toolresult" data-toggle-index="5" style="display)HTML"
        R"HTML(:none;"></div></div>)HTML";

// The action card puts a link in the status place. Its label is escaped, "Run & check" becoming
// "Run &amp; check", and the two colours go into the style as background and text colour in that
// order.
const char CHAT_HTML_EXPECTED_ACT[] =
        R"HTML(<div id="tool-result-7" class="tool-result-card rounded-lg my-2 max-w-full break-words"><div class=")HTML"
        R"HTML(py-2.5 px-3 flex items-center gap-2"><span class="text-text-secondary text-[12px]">R&amp;D &lt;b&gt;)HTML"
        R"HTML( &quot;x&quot; &#39;y&#39;</span><span class="toggle-chevron"><svg viewBox="0 0 24 24" fill="none" s)HTML"
        R"HTML(troke="currentColor" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"><polyline poi)HTML"
        R"HTML(nts="9 6 15 12 9 18"/></svg></span><span class="tool-status text-[12px] ml-auto"><a href="agent:appr)HTML"
        R"HTML(ove" style="background:#1a3d1a; color:#4ade80; padding:3px 14px; border-radius:8px; font-size:12px; )HTML"
        R"HTML(font-weight:500; text-decoration:none; cursor:pointer;">Run &amp; check</a></span></div><div class=")HTML"
        R"HTML(tool-result-body p-3 pt-0" data-toggle-type="toolresult" data-toggle-index="7" style="display:none;")HTML"
        R"HTML(></div></div>)HTML";

// An open thinking block. The quotes around q stay as they are, unlike in the cards, because this
// text is placed between tags and not in an attribute, and the line break becomes a br tag.
const char CHAT_HTML_EXPECTED_THINK1[] =
        R"HTML(<div class="mb-1"><a href="toggle:thinking:4" class="text-text-muted cursor-pointer no-underline thi)HTML"
        R"HTML(nking-link text-[12px]">Thinking<span class="toggle-chevron expanded"><svg viewBox="0 0 24 24" fill=)HTML"
        R"HTML("none" stroke="currentColor" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"><poly)HTML"
        R"HTML(line points="9 6 15 12 9 18"/></svg></span></a><div class="thinking-content text-text-muted text-[12)HTML"
        R"HTML(px] mt-1 mb-0 pl-3 border-l border-border-dark whitespace-pre-wrap expanded" data-toggle-type="think)HTML"
        R"HTML(ing" data-toggle-index="4" style="display:block;">a &amp; &lt;b&gt;<br>"q"</div></div>)HTML";

// What an unfinished block shows before any text has come: an italic placeholder in a collapsed
// body.
const char CHAT_HTML_EXPECTED_THINK0[] =
        R"HTML(<div class="mb-1"><a href="toggle:thinking:0" class="text-text-muted cursor-pointer no-underline thi)HTML"
        R"HTML(nking-link text-[12px]">Thinking<span class="toggle-chevron"><svg viewBox="0 0 24 24" fill="none" st)HTML"
        R"HTML(roke="currentColor" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"><polyline poin)HTML"
        R"HTML(ts="9 6 15 12 9 18"/></svg></span></a><div class="thinking-content text-text-muted text-[12px] mt-1 )HTML"
        R"HTML(mb-0 pl-3 border-l border-border-dark whitespace-pre-wrap" data-toggle-type="thinking" data-toggle-i)HTML"
        R"HTML(ndex="0" style="display:none;"><i>Thinking...</i></div></div>)HTML";

// Holds all five characters that EscapeHtml replaces, so a template that skips the escaping cannot
// match its constant.
const wxString CHAT_HTML_TRICKY = wxString::FromUTF8( "R&D <b> \"x\" 'y'" );
} // namespace


TEST( ChatHtml, EscapeHtmlReplacesTheFiveCharactersAmpersandFirst )
{
    struct CASE
    {
        const char* text;
        const char* escaped;
    };

    // The third case has every special character in a row, which shows that the ampersands of the
    // new entities are not escaped a second time. The last one shows that multi-byte characters
    // pass through untouched.
    const std::vector<CASE> cases = {
        { "", "" },
        { "plain text", "plain text" },
        { "&<>\"'", "&amp;&lt;&gt;&quot;&#39;" },
        // An entity already in the text is escaped again: the ampersand goes first.
        { "&lt;", "&amp;lt;" },
        { "a'b\"c", "a&#39;b&quot;c" },
        { "\xc3\xa9 <\xe2\x86\x92>", "\xc3\xa9 &lt;\xe2\x86\x92&gt;" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( EscapeHtml( wxString::FromUTF8( c.text ) ).utf8_string(), c.escaped ) << c.text;
}


// Text that parses as JSON is printed again with an indent of two and sorted keys, then escaped
// and wrapped in a code tag. Anything else is only escaped and keeps its own layout.
TEST( ChatHtml, ToolResultsAreCodeWhenJsonAndEscapedTextOtherwise )
{
    struct CASE
    {
        const char* result;
        const char* html;
    };

    // In the first case b comes before a in the input and after it in the output, so the text is
    // rebuilt from the parsed value instead of being copied. An empty result is not valid JSON and
    // stays empty, without a wrapper.
    const std::vector<CASE> cases = {
        { "{\"b\":1,\"a\":\"<x>\"}",
          "<code class=\"language-json\">{\n  &quot;a&quot;: &quot;&lt;x&gt;&quot;,\n  &quot;b&quot;: 1\n}</code>" },
        { "[1, 2]", "<code class=\"language-json\">[\n  1,\n  2\n]</code>" },
        // Any valid JSON gets the wrapper, a bare number or literal too.
        { "42", "<code class=\"language-json\">42</code>" },
        { "true", "<code class=\"language-json\">true</code>" },
        // Non-ASCII stays as it is.
        { "{\"t\":\"\xc2\xb5\"}", "<code class=\"language-json\">{\n  &quot;t&quot;: &quot;\xc2\xb5&quot;\n}</code>" },
        { "Error: <file> 'x' & \"y\"", "Error: &lt;file&gt; &#39;x&#39; &amp; &quot;y&quot;" },
        // Strict: comments and trailing text are not JSON.
        { "{\"a\":1} // note", "{&quot;a&quot;:1} // note" },
        { "{\"a\":1} x", "{&quot;a&quot;:1} x" },
        { "", "" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( FormatToolResult( wxString::FromUTF8( c.result ) ).utf8_string(), c.html ) << c.result;
}


// Each builder is compared with its constant as a whole, so any change to a class, a style or the
// attribute order shows up here and must be matched by the page's script.
TEST( ChatHtml, CardTemplatesAreExact )
{
    EXPECT_EQ( BuildGeneratingToolCardHtml( CHAT_HTML_TRICKY ).utf8_string(), CHAT_HTML_EXPECTED_GEN );
    // The start time does not fit in 32 bits, so a narrower type anywhere on the way to data-start
    // would change the digits.
    EXPECT_EQ( BuildRunningToolCardHtml( 3, CHAT_HTML_TRICKY, 1700000000123LL ).utf8_string(), CHAT_HTML_EXPECTED_RUN );
    EXPECT_EQ( BuildToolResultCardHtml( 2, CHAT_HTML_TRICKY, wxS( "var(--accent-red)" ), wxS( "<code>r</code>" ),
                                        wxS( "<i>x</i>" ), true )
                       .utf8_string(),
               CHAT_HTML_EXPECTED_FULL );
    EXPECT_EQ( BuildToolResultCardHtml( 0, wxS( "Tool execution" ), CHAT_TOOL_OK_COLOUR, wxS( "out" ), wxS( "" ),
                                        false )
                       .utf8_string(),
               CHAT_HTML_EXPECTED_FULLC );
    // Expanded is passed as true on purpose: without content the flag must have no effect.
    EXPECT_EQ( BuildToolResultCardHtml( 5, CHAT_HTML_TRICKY, CHAT_TOOL_OK_COLOUR, wxS( "" ), wxS( "" ), true )
                       .utf8_string(),
               CHAT_HTML_EXPECTED_EMPTY );
    EXPECT_EQ( BuildToolActionCardHtml( 7, CHAT_HTML_TRICKY, wxS( "Run & check" ), wxS( "agent:approve" ),
                                        wxS( "#1a3d1a" ), wxS( "#4ade80" ) )
                       .utf8_string(),
               CHAT_HTML_EXPECTED_ACT );

    // Extra HTML alone still makes a card with a body.
    EXPECT_NE( BuildToolResultCardHtml( 1, wxS( "t" ), CHAT_TOOL_OK_COLOUR, wxS( "" ), wxS( "<img>" ), false )
                       .Find( wxS( "<pre class=" ) ),
               wxNOT_FOUND );
}


// The third argument tells whether the block is still being written and the fourth whether it is
// open. The first matters when the text is empty: an unfinished block shows the placeholder, a
// finished one produces no HTML at all.
TEST( ChatHtml, ThinkingBlockEscapesThreeCharactersAndBreaksLines )
{
    EXPECT_EQ( BuildThinkingBlockHtml( 4, wxS( "a & <b>\n\"q\"" ), true, true ).utf8_string(), CHAT_HTML_EXPECTED_THINK1 );
    EXPECT_EQ( BuildThinkingBlockHtml( 0, wxS( "" ), true, false ).utf8_string(), CHAT_HTML_EXPECTED_THINK0 );
    EXPECT_TRUE( BuildThinkingBlockHtml( 0, wxS( "" ), false, false ).IsEmpty() );

    // A finished block keeps its text.
    EXPECT_NE( BuildThinkingBlockHtml( 1, wxS( "done" ), false, false ).Find( wxS( ">done</div></div>" ) ), wxNOT_FOUND );
}


// Fixes the order in which the states win: compacting first, then nothing when text has arrived or
// generation is off, then the card of a named tool, and last the plain dots.
TEST( ChatHtml, ProgressIndicator )
{
    struct CASE
    {
        bool        compacting;
        bool        generating;
        bool        streamed;
        const char* tool;
        // The number of dots to draw; zero and negative values give an empty span.
        int         step;
        std::string html;
    };

    // Built by the card function itself, so the table checks only that the indicator passes the
    // tool name on. The template is pinned in the card test, and the last check here makes sure
    // the name was escaped.
    const std::string gen = BuildGeneratingToolCardHtml( wxS( "sch_<add>" ) ).utf8_string();

    const std::vector<CASE> cases = {
        { false, true, false, "", 1, "<span style=\"color:#888888\">.</span>" },
        { false, true, false, "", 2, "<span style=\"color:#888888\">..</span>" },
        { false, true, false, "", 3, "<span style=\"color:#888888\">...</span>" },
        { false, true, false, "", 0, "<span style=\"color:#888888\"></span>" },
        { false, true, false, "", -2, "<span style=\"color:#888888\"></span>" },
        { true, false, false, "", 2, "<span style=\"color:#FFA500\">Compacting..</span>" },
        // Compacting wins over text and tools.
        { true, true, true, "x", 1, "<span style=\"color:#FFA500\">Compacting.</span>" },
        { false, true, false, "sch_<add>", 2, gen },
        // Once text has arrived the indicator goes, and nothing shows when not generating.
        { false, true, true, "", 2, "" },
        { false, true, true, "sch_add", 2, "" },
        { false, false, false, "", 2, "" },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( BuildProgressIndicatorHtml( c.compacting, c.generating, c.streamed, wxString::FromUTF8( c.tool ),
                                               c.step )
                           .utf8_string(),
                   c.html )
                << c.compacting << c.generating << c.streamed << " " << c.tool << " " << c.step;
    }

    EXPECT_NE( gen.find( "sch_&lt;add&gt;" ), std::string::npos );
}


// Carriage returns and line feeds are removed in any mixture until the first other character. A
// leading space counts as such a character, so the break after it stays, as do breaks further
// inside and at the end.
TEST( ChatHtml, LeadingLineBreaksAreDropped )
{
    EXPECT_EQ( StripLeadingLineBreaks( "\n\r\n\nHello\n\nworld\n" ), "Hello\n\nworld\n" );
    EXPECT_EQ( StripLeadingLineBreaks( "\r\n\n" ), "" );
    EXPECT_EQ( StripLeadingLineBreaks( " \nx" ), " \nx" );
    EXPECT_EQ( StripLeadingLineBreaks( "" ), "" );
}


// The base holds two placeholders, as a page composed more than once might. Both must go before
// the new block is added at the end, otherwise several elements would share the id
// streaming-content.
TEST( ChatHtml, StreamingCompositionRemovesEveryEmptyPlaceholder )
{
    wxString base = wxS( "<p>a</p>" ) + CHAT_STREAMING_PLACEHOLDER + wxS( "<p>b</p>" ) + CHAT_STREAMING_PLACEHOLDER;
    EXPECT_EQ( ComposeStreamingHtml( base, wxS( "<p>now</p>" ) ),
               wxS( "<p>a</p><p>b</p><div id=\"streaming-content\"><p>now</p></div>" ) );
}


// A block is picked by kind and index together, and only its display style changes.
TEST( ChatHtml, ToggleRewritesOnlyTheNamedBlocksDisplay )
{
    // The neighbours are chosen to catch loose matching: index 11 begins with the digit of index
    // 1, and the tool card has the same index under another kind.
    wxString html = BuildThinkingBlockHtml( 1, wxS( "one" ), false, false )
                    + BuildThinkingBlockHtml( 11, wxS( "eleven" ), false, false )
                    + BuildToolResultCardHtml( 1, wxS( "t" ), CHAT_TOOL_OK_COLOUR, wxS( "r" ), wxS( "" ), false );

    wxString opened = SetToggleDisplay( html, wxS( "thinking" ), 1, true );
    wxString expected = BuildThinkingBlockHtml( 1, wxS( "one" ), false, false );
    // Replace changes every occurrence, so it has to run while the string holds only the first
    // block; the other two are appended afterwards and stay hidden. The chevron and the "expanded"
    // class are not part of the change.
    expected.Replace( wxS( "style=\"display:none;\"" ), wxS( "style=\"display:block;\"" ) );
    expected += BuildThinkingBlockHtml( 11, wxS( "eleven" ), false, false )
                + BuildToolResultCardHtml( 1, wxS( "t" ), CHAT_TOOL_OK_COLOUR, wxS( "r" ), wxS( "" ), false );
    EXPECT_EQ( opened, expected );

    // Opening an open block or closing a closed one changes nothing; closing restores it.
    EXPECT_EQ( SetToggleDisplay( opened, wxS( "thinking" ), 1, true ), opened );
    EXPECT_EQ( SetToggleDisplay( html, wxS( "thinking" ), 1, false ), html );
    EXPECT_EQ( SetToggleDisplay( opened, wxS( "thinking" ), 1, false ), html );
    // No block has index 2, so the page comes back unchanged.
    EXPECT_EQ( SetToggleDisplay( html, wxS( "thinking" ), 2, true ), html );
}


// Both helpers accept by a fixed rule and refuse the rest: the type has to be one of four names,
// and the data may hold only base64 characters with padding at the end.
TEST( ChatHtml, OnlyKnownImageTypesAndBase64DataAreAccepted )
{
    struct TYPE_CASE
    {
        const char* type;
        // The type in lower case, or an empty string when it is refused.
        const char* accepted;
    };

    // The whole string has to match, ignoring case. A known type followed by a parameter or by
    // further attribute text is therefore refused, not shortened.
    const std::vector<TYPE_CASE> types = {
        { "image/png", "image/png" },
        { "image/jpeg", "image/jpeg" },
        { "image/gif", "image/gif" },
        { "image/webp", "image/webp" },
        { "IMAGE/PNG", "image/png" },
        { "image/svg+xml", "" },
        { "text/html", "" },
        { "image/png\" onerror=\"alert(1)", "" },
        { "image/png;x", "" },
        { "", "" },
    };

    for( const TYPE_CASE& c : types )
        EXPECT_EQ( ToolImageMediaType( c.type ).utf8_string(), c.accepted ) << c.type;

    struct DATA_CASE
    {
        // A std::string, not a char pointer like the type above, because one case has a null byte
        // in the middle.
        std::string data;
        bool        accepted;
    };

    // Padding is limited to two signs, must follow some data and cannot stand in the middle, as
    // "QQ===", "==" and "Q=Q=" show. Spaces and line breaks are refused too, even a single one at
    // the end. The explicit length 5 keeps the characters after the null byte, where a plain
    // literal would end at "QU".
    const std::vector<DATA_CASE> data = {
        { "iVBORw0KGgo=", true },
        { "QUJD", true },
        { "QQ==", true },
        { "a+/Z09", true },
        { "", false },
        { "QQ===", false },
        { "==", false },
        { "Q=Q=", false },
        { "QUJD\"><script>", false },
        { "QU JD", false },
        { "QUJD\n", false },
        { std::string( "QU\0JD", 5 ), false },
    };

    for( const DATA_CASE& c : data )
        EXPECT_EQ( IsBase64Text( c.data ), c.accepted ) << c.data;
}
