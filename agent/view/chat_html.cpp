/*
 * Builds the HTML fragments of the chat view: thinking blocks, progress indicators, tool cards and
 * the streaming container. Each builder escapes its plain text and fills a printf-style template,
 * whose placeholders must match the arguments in number, type and order. Parameters named as HTML,
 * links and colours go in as they are, so the caller prepares them. SetToggleDisplay and
 * ComposeStreamingHtml later edit finished HTML by exact text search, which ties them to the
 * spelling of the templates and constants here.
 */
#include <view/chat_html.h>

#include <nlohmann/json.hpp>


// ComposeStreamingHtml looks for this exact text, so the page has to contain it character for
// character.
const wxString CHAT_STREAMING_PLACEHOLDER = wxS( "<div id=\"streaming-content\"></div>" );
const wxString CHAT_STREAMING_OPEN = wxS( "<div id=\"streaming-content\">" );
const wxString CHAT_TOOL_RESULT_PRE = wxS( "<pre class=\"text-text-secondary font-mono text-[12px] whitespace-pre-wrap "
                                           "break-words m-0 mt-2\">%s</pre>" );
// A CSS variable rather than a fixed colour, so the page's style sheet decides the shade.
const wxString CHAT_TOOL_OK_COLOUR = wxS( "var(--accent-green)" );
const wxString CHAT_TOOL_FAILED_COLOUR = wxS( "var(--accent-red)" );

namespace
{
// A macro and not a constant, because adjacent string literals are joined at compile time. The
// text becomes part of format strings, so a percent sign added here would be read as a
// placeholder.
#define CHAT_HTML_CHEVRON                                                                                           \
    "<svg viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2.5\" stroke-linecap=\"round\" " \
    "stroke-linejoin=\"round\"><polyline points=\"9 6 15 12 9 18\"/></svg>"

#define CHAT_HTML_CANCEL_LINK                                                                                       \
    "<a href=\"agent:cancel_tool\" style=\"color:var(--text-muted); font-size:11px; text-decoration:none; "         \
    "opacity:0.7; cursor:pointer;\" onmouseover=\"this.style.opacity='1';this.style.color='var(--accent-red)'\" "   \
    "onmouseout=\"this.style.opacity='0.7';this.style.color='var(--text-muted)'\">Cancel</a>"

// Takes the index, label, chevron class, extra content class, index again, display value and body.
// The run from data-toggle-type to the display style must keep its order and spacing, since
// SetToggleDisplay searches for it literally.
const char CHAT_THINKING_TEMPLATE[] =
        "<div class=\"mb-1\"><a href=\"toggle:thinking:%d\" class=\"text-text-muted cursor-pointer no-underline "
        "thinking-link text-[12px]\">%s<span class=\"%s\">" CHAT_HTML_CHEVRON "</span></a><div class=\"thinking-content "
        "text-text-muted text-[12px] mt-1 mb-0 pl-3 border-l border-border-dark whitespace-pre-wrap%s\" "
        "data-toggle-type=\"thinking\" data-toggle-index=\"%d\" style=\"display:%s;\">%s</div></div>";

// Has neither an id nor an index, so a toggle cannot address this card; its chevron is only
// decoration.
const char CHAT_GENERATING_CARD_TEMPLATE[] =
        "<div class=\"tool-result-card rounded-lg my-2 max-w-full break-words\"><div class=\"py-2.5 px-3 flex "
        "items-center gap-2\"><span class=\"text-text-secondary text-[12px]\">%s</span><span class=\"toggle-chevron\">"
        CHAT_HTML_CHEVRON "</span><span class=\"text-text-muted text-[12px] ml-auto flex items-center gap-2\">"
        CHAT_HTML_CANCEL_LINK "<span class=\"tool-spinner\"></span></span></div></div>";

// The header is a plain div and not a toggle link, so this card offers nothing to open while its
// body is empty. The start time needs %lld to match the long long argument.
const char CHAT_RUNNING_CARD_TEMPLATE[] =
        "<div id=\"tool-result-%d\" class=\"tool-result-card rounded-lg my-2 max-w-full break-words\"><div "
        "class=\"tool-result-header py-2.5 px-3 flex items-center gap-2\"><span class=\"text-text-secondary "
        "text-[12px]\" title=\"%s\">%s</span><span class=\"tool-status text-text-muted text-[12px] ml-auto flex "
        "items-center gap-2\"><span class=\"tool-elapsed\" data-start=\"%lld\"></span>" CHAT_HTML_CANCEL_LINK
        "<span class=\"tool-spinner\"></span></span></div><div class=\"tool-result-body p-3 pt-0\" "
        "data-toggle-type=\"toolresult\" data-toggle-index=\"%d\" style=\"display:none;\"></div></div>";

// The index appears three times: in the element id, in the toggle link and in the body's data
// attribute. All three must be equal for the link to lead to its own body.
const char CHAT_RESULT_CARD_TEMPLATE[] =
        "<div id=\"tool-result-%d\" class=\"tool-result-card rounded-lg my-2 max-w-full break-words\"><a "
        "href=\"toggle:toolresult:%d\" class=\"tool-result-header py-2.5 px-3 no-underline flex items-center gap-2\">"
        "<span class=\"text-text-secondary text-[12px]\" title=\"%s\">%s</span><span class=\"%s\">" CHAT_HTML_CHEVRON
        "</span><span class=\"tool-status-dot ml-auto\" style=\"background:%s;\"></span></a><div "
        "class=\"tool-result-body p-3 pt-0\" data-toggle-type=\"toolresult\" data-toggle-index=\"%d\" "
        "style=\"display:%s;\"><pre class=\"text-text-secondary font-mono text-[12px] whitespace-pre-wrap break-words "
        "m-0 mt-2\">%s</pre>%s</div></div>";

// Leaves out the toggle link and the chevron, as there is no body to show, but keeps the same id
// form as the other indexed cards.
const char CHAT_EMPTY_RESULT_CARD_TEMPLATE[] =
        "<div id=\"tool-result-%d\" class=\"tool-result-card rounded-lg my-2 max-w-full break-words\"><div "
        "class=\"tool-result-header py-2.5 px-3 flex items-center gap-2\"><span class=\"text-text-secondary "
        "text-[12px]\" title=\"%s\">%s</span><span class=\"tool-status-dot ml-auto\" style=\"background:%s;\">"
        "</span></div><div class=\"tool-result-body p-3 pt-0\" data-toggle-type=\"toolresult\" "
        "data-toggle-index=\"%d\" style=\"display:none;\"></div></div>";

// The order is index, title, link, background, text colour, button text and index. The three
// values in the middle land inside attributes.
const char CHAT_ACTION_CARD_TEMPLATE[] =
        "<div id=\"tool-result-%d\" class=\"tool-result-card rounded-lg my-2 max-w-full break-words\"><div "
        "class=\"py-2.5 px-3 flex items-center gap-2\"><span class=\"text-text-secondary text-[12px]\">%s</span><span "
        "class=\"toggle-chevron\">" CHAT_HTML_CHEVRON "</span><span class=\"tool-status text-[12px] ml-auto\"><a "
        "href=\"%s\" style=\"background:%s; color:%s; padding:3px 14px; border-radius:8px; font-size:12px; "
        "font-weight:500; text-decoration:none; cursor:pointer;\">%s</a></span></div><div class=\"tool-result-body "
        "p-3 pt-0\" data-toggle-type=\"toolresult\" data-toggle-index=\"%d\" style=\"display:none;\"></div></div>";

#undef CHAT_HTML_CHEVRON
#undef CHAT_HTML_CANCEL_LINK

wxString chatHtmlDisplay( bool aExpanded )
{
    return aExpanded ? wxS( "block" ) : wxS( "none" );
}


wxString chatHtmlChevronClass( bool aExpanded )
{
    return aExpanded ? wxS( "toggle-chevron expanded" ) : wxS( "toggle-chevron" );
}
} // namespace


wxString EscapeHtml( const wxString& aText )
{
    wxString text = aText;
    // The ampersand has to go first. Done later, it would hit the entities made by the other steps
    // and turn "&lt;" into "&amp;lt;".
    text.Replace( wxS( "&" ), wxS( "&amp;" ) );
    text.Replace( wxS( "<" ), wxS( "&lt;" ) );
    text.Replace( wxS( ">" ), wxS( "&gt;" ) );
    // Quotes matter because escaped titles also go into title="..." attributes, which a bare
    // double quote would end.
    text.Replace( wxS( "\"" ), wxS( "&quot;" ) );
    text.Replace( wxS( "'" ), wxS( "&#39;" ) );
    return text;
}


wxString FormatToolResult( const wxString& aText )
{
    // With exceptions off, text that is not JSON gives a discarded value instead of a throw. A
    // bare number such as 42 is valid JSON and so takes the code path too.
    nlohmann::json parsed = nlohmann::json::parse( aText.utf8_string(), nullptr, false );

    if( parsed.is_discarded() )
        return EscapeHtml( aText );

    // Indents by two blanks, and object keys come out in sorted order, not in the order of the
    // input. The replace handler substitutes bytes that are not valid UTF-8, where the default one
    // would throw.
    std::string pretty = parsed.dump( 2, ' ', false, nlohmann::json::error_handler_t::replace );
    return wxS( "<code class=\"language-json\">" ) + EscapeHtml( wxString::FromUTF8( pretty ) ) + wxS( "</code>" );
}


std::string StripLeadingLineBreaks( const std::string& aText )
{
    // Only line breaks are dropped: "\r\n\n  hi" becomes "  hi" with its indent kept, and a text
    // of nothing but breaks becomes empty.
    size_t start = aText.find_first_not_of( "\r\n" );
    return start == std::string::npos ? std::string() : aText.substr( start );
}


wxString BuildThinkingBlockHtml( int aIndex, const wxString& aText, bool aThinking, bool aExpanded )
{
    // An empty block is shown only while thinking is still going on; afterwards it would be a
    // heading with nothing under it.
    if( aText.IsEmpty() && !aThinking )
        return wxEmptyString;

    wxString body = aText;
    body.Replace( wxS( "&" ), wxS( "&amp;" ) );
    body.Replace( wxS( "<" ), wxS( "&lt;" ) );
    body.Replace( wxS( ">" ), wxS( "&gt;" ) );
    // Comes after the angle brackets are escaped, or the new <br> tags would be shown as text.
    body.Replace( wxS( "\n" ), wxS( "<br>" ) );

    if( body.IsEmpty() )
        body = wxS( "<i>Thinking...</i>" );

    return wxString::Format( CHAT_THINKING_TEMPLATE, aIndex, wxS( "Thinking" ), chatHtmlChevronClass( aExpanded ),
                             aExpanded ? wxS( " expanded" ) : wxS( "" ), aIndex, chatHtmlDisplay( aExpanded ), body );
}


wxString BuildProgressIndicatorHtml( bool aCompacting, bool aGenerating, bool aHasStreamedText,
                                     const wxString& aGeneratingToolName, int aAnimationStep )
{
    // Step 3 gives "...". The test keeps a negative step from turning into a huge count when cast
    // to size_t.
    wxString dots( wxS( '.' ), aAnimationStep > 0 ? static_cast<size_t>( aAnimationStep ) : 0 );

    // Compacting wins over every other state, even when text has already been streamed.
    if( aCompacting )
        return wxS( "<span style=\"color:#FFA500\">Compacting" ) + dots + wxS( "</span>" );

    // Streamed text is itself a sign of progress, so the indicator gives way to it.
    if( !aGenerating || aHasStreamedText )
        return wxEmptyString;

    // The card brings its own spinner, so the dots are not used here.
    if( !aGeneratingToolName.IsEmpty() )
        return BuildGeneratingToolCardHtml( aGeneratingToolName );

    return wxS( "<span style=\"color:#888888\">" ) + dots + wxS( "</span>" );
}


wxString BuildGeneratingToolCardHtml( const wxString& aToolName )
{
    return wxString::Format( CHAT_GENERATING_CARD_TEMPLATE, EscapeHtml( aToolName ) );
}


wxString BuildRunningToolCardHtml( int aIndex, const wxString& aTitle, long long aStartMs )
{
    // Escaped once and used twice, as the tooltip and as the visible text. A percent sign in the
    // title stays literal, because the title is an argument and not part of the format.
    wxString title = EscapeHtml( aTitle );
    return wxString::Format( CHAT_RUNNING_CARD_TEMPLATE, aIndex, title, title, aStartMs, aIndex );
}


wxString BuildToolResultCardHtml( int aIndex, const wxString& aTitle, const wxString& aStatusColour,
                                  const wxString& aResultHtml, const wxString& aExtraHtml, bool aExpanded )
{
    wxString title = EscapeHtml( aTitle );

    // Both parts must be empty for the card without a toggle; extra HTML alone still needs a body
    // that can be opened.
    if( aResultHtml.IsEmpty() && aExtraHtml.IsEmpty() )
        return wxString::Format( CHAT_EMPTY_RESULT_CARD_TEMPLATE, aIndex, title, title, aStatusColour, aIndex );

    return wxString::Format( CHAT_RESULT_CARD_TEMPLATE, aIndex, aIndex, title, title, chatHtmlChevronClass( aExpanded ),
                             aStatusColour, aIndex, chatHtmlDisplay( aExpanded ), aResultHtml, aExtraHtml );
}


wxString BuildToolActionCardHtml( int aIndex, const wxString& aTitle, const wxString& aButtonText,
                                  const wxString& aHref, const wxString& aBackground, const wxString& aColour )
{
    // Only the title and the button text are escaped here. The link and both colours must already
    // be fit for a double-quoted attribute.
    return wxString::Format( CHAT_ACTION_CARD_TEMPLATE, aIndex, EscapeHtml( aTitle ), aHref, aBackground, aColour,
                             EscapeHtml( aButtonText ), aIndex );
}


wxString ComposeStreamingHtml( const wxString& aBase, const wxString& aHtml )
{
    wxString html = aBase;
    // The empty container is removed before the filled one is added, so the id "streaming-content"
    // is not there twice. Escaped chat text cannot match the placeholder, since its "<" has become
    // "&lt;".
    html.Replace( CHAT_STREAMING_PLACEHOLDER, wxEmptyString );
    return html + CHAT_STREAMING_OPEN + aHtml + wxS( "</div>" );
}


wxString SetToggleDisplay( const wxString& aHtml, const wxString& aType, int aIndex, bool aExpanded )
{
    // Must stay identical to the attribute run in the templates; an extra blank on either side
    // would make the replacement miss without any error.
    const wxChar* pattern = wxS( "data-toggle-type=\"%s\" data-toggle-index=\"%d\" style=\"display:%s;\"" );
    wxString      html = aHtml;
    // Searches for the opposite state and writes the wanted one, so a block already in the wanted
    // state is left unchanged. The quote after the index keeps 1 from matching 12.
    html.Replace( wxString::Format( pattern, aType, aIndex, chatHtmlDisplay( !aExpanded ) ),
                  wxString::Format( pattern, aType, aIndex, chatHtmlDisplay( aExpanded ) ) );
    return html;
}


wxString ToolImageMediaType( const std::string& aMediaType )
{
    // Lower case makes the comparison ignore case: "IMAGE/PNG" is returned as "image/png". The
    // match is on the whole text, so a type with parameters after it gives an empty result.
    wxString type = wxString::FromUTF8( aMediaType ).Lower();

    for( const wxChar* accepted : { wxS( "image/png" ), wxS( "image/jpeg" ), wxS( "image/gif" ), wxS( "image/webp" ) } )
    {
        if( type == accepted )
            return type;
    }

    return wxEmptyString;
}


bool IsBase64Text( const std::string& aData )
{
    size_t padding = 0;

    for( char c : aData )
    {
        bool symbol = ( c >= 'A' && c <= 'Z' ) || ( c >= 'a' && c <= 'z' ) || ( c >= '0' && c <= '9' ) || c == '+'
                      || c == '/';

        if( c == '=' )
            ++padding;
        else if( !symbol || padding > 0 )
            return false;
    }

    // At least one symbol must stand before the padding: "QUI=" passes with one sign in four
    // characters, while "==" fails because 2 is not less than 2.
    return !aData.empty() && padding <= 2 && padding < aData.size();
}
