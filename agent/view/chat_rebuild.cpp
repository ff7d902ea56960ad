/*
 * Rebuilds the HTML of a stored chat from its JSON message list. RenderStoredChatHtml resets the
 * output part of CHAT_REBUILD_STATE and hands the list to a CHAT_REBUILDER, which walks through
 * entries and their blocks in order and appends to one string. Order matters because a tool_use
 * block emits nothing itself: it records a label that a later tool_result uses as its card title.
 * Thinking blocks and tool cards are numbered as they appear, and those numbers are the keys of
 * the stored toggle state. Entries and blocks of an unexpected shape are mostly skipped or given
 * defaults.
 */
#include <view/chat_rebuild.h>

#include <exception>

#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <view/chat_html.h>
#include <view/file_attach.h>
#include <view/markdown_renderer.h>

using json = nlohmann::json;


namespace
{
const char REBUILD_COMPACTION_DIVIDER[] =
        "<div class=\"flex items-center my-4\"><div class=\"flex-1 border-t border-border-dark\"></div><span "
        "class=\"mx-3 text-text-muted text-[11px]\">Context compacted</span><div class=\"flex-1 border-t "
        "border-border-dark\"></div></div>";

const char REBUILD_STOPPED_LINE[] = "<div class=\"text-text-muted text-[12px] mb-1\">Stopped</div>";

const char REBUILD_SIMULATOR_LINK[] =
        "<div class=\"my-1\"><a href=\"agent:open_simulator\" style=\"background:rgba(78,201,176,0.12); "
        "color:#5bbda6; padding:5px 14px; border-radius:8px; font-size:12px; font-weight:500; "
        "text-decoration:none; cursor:pointer; display:inline-block;\">Open in Simulator</a></div>";

// The mark is compared with a whole text and the suffix with the end of a longer one; renderText
// removes either and shows REBUILD_STOPPED_LINE in its place.
const std::string REBUILD_STOPPED_MARK = "*(Stopped)*";
const std::string REBUILD_STOPPED_SUFFIX = "\n\n*(Stopped)*";


// Returns aDefault when the key is missing and also when its value is not a string, so a stored
// number or null does not throw as json's value() would.
std::string rebuildString( const json& aObject, const char* aKey, const std::string& aDefault = std::string() )
{
    auto it = aObject.find( aKey );
    return it != aObject.end() && it->is_string() ? it->get<std::string>() : aDefault;
}


/// Drops a leading marked block when it opens at the start and closes somewhere after.
void rebuildDropBlock( std::string& aText, const std::string& aStart, const std::string& aEnd )
{
    if( aText.rfind( aStart, 0 ) != 0 )
        return;

    // The search starts on the last character of aStart, so the line feed that ends the opening
    // tag can also be the one that begins aEnd. For an empty "<project_context>" block that is
    // position 17; starting at 18 would miss the end and leave the block in the text.
    size_t end = aText.find( aEnd, aStart.size() - 1 );

    if( end != std::string::npos )
        aText.erase( 0, end + aEnd.size() );
}


wxString rebuildEscapeUserText( const wxString& aText )
{
    wxString text = aText;
    // The ampersand has to go first. If it came last, "<" would already be "&lt;" and would turn
    // into "&amp;lt;". Quotes stay as they are because the result is used as element content, not
    // inside an attribute.
    text.Replace( wxS( "&" ), wxS( "&amp;" ) );
    text.Replace( wxS( "<" ), wxS( "&lt;" ) );
    text.Replace( wxS( ">" ), wxS( "&gt;" ) );
    text.Replace( wxS( "\n" ), wxS( "<br>" ) );
    return text;
}


// Holds the state by reference and collects HTML in m_html, so the state must outlive it and each
// rebuild needs a new instance.
class CHAT_REBUILDER
{
public:
    explicit CHAT_REBUILDER( CHAT_REBUILD_STATE& aState ) : m_state( aState ) {}

    wxString Render( const json& aMessages )
    {
        if( !aMessages.is_array() )
            return m_html;

        for( const json& entry : aMessages )
            renderEntry( entry );

        return m_html;
    }

private:
    void renderEntry( const json& aEntry )
    {
        if( !aEntry.is_object() )
            return;

        auto error = aEntry.find( "_error" );

        // Comparing with true accepts only a JSON boolean, not 1 or "true". Error entries are
        // handled before the role and content test because they need neither.
        if( error != aEntry.end() && *error == true )
        {
            wxString message = wxString::FromUTF8( rebuildString( aEntry, "message", "An error occurred." ) );
            m_html += BuildChatErrorBoxHtml( message, wxEmptyString );
            return;
        }

        if( !aEntry.contains( "role" ) || !aEntry.contains( "content" ) )
            return;

        auto compaction = aEntry.find( "_compaction" );

        // A compaction entry must still have a role and content to get this far, but its content
        // is not shown; only the divider is.
        if( compaction != aEntry.end() && *compaction == true )
        {
            m_html += REBUILD_COMPACTION_DIVIDER;
            return;
        }

        std::string role = rebuildString( aEntry, "role" );
        const json& content = aEntry["content"];

        if( content.is_string() )
            renderText( role, content.get<std::string>() );
        else if( content.is_array() )
            renderBlocks( role, content );
    }

    // Takes the text by value because it is cut down before output. Roles other than user and
    // assistant produce nothing.
    void renderText( const std::string& aRole, std::string aText )
    {
        if( aRole == "user" )
        {
            // Each call matches only at the very start of the text, so the project context has to
            // go first for a changes block directly behind it to be found.
            rebuildDropBlock( aText, "<project_context>\n", "\n</project_context>\n\n" );
            rebuildDropBlock( aText, "<schematic_changes_by_user>\n", "</schematic_changes_by_user>\n\n" );
        }

        // Runs before the stopped test on purpose: a text that consists only of the suffix loses
        // its two line feeds here and then equals REBUILD_STOPPED_MARK.
        aText = StripLeadingLineBreaks( aText );

        if( aRole == "assistant" )
        {
            bool stopped = false;

            if( aText == REBUILD_STOPPED_MARK )
            {
                // Nothing was written before the stop, so only the stopped line remains to be
                // shown.
                aText.clear();
                stopped = true;
            }
            else if( aText.size() >= REBUILD_STOPPED_SUFFIX.size()
                     && aText.compare( aText.size() - REBUILD_STOPPED_SUFFIX.size(), std::string::npos,
                                       REBUILD_STOPPED_SUFFIX )
                                == 0 )
            {
                // The size test above keeps this subtraction from wrapping around.
                // "Done.\n\n*(Stopped)*" has 18 characters and the suffix 13, so the text is cut
                // at 5 and "Done." remains.
                aText.erase( aText.size() - REBUILD_STOPPED_SUFFIX.size() );
                stopped = true;
            }

            m_html += MarkdownToHtml( wxString::FromUTF8( aText ) );

            if( stopped )
                m_html += REBUILD_STOPPED_LINE;
        }
        else if( aRole == "user" )
        {
            m_html += wxS( "<div class=\"user-msg-row my-3\"><div class=\"user-msg py-2 px-3.5 whitespace-pre-wrap "
                           "break-words\">" )
                      + rebuildEscapeUserText( wxString::FromUTF8( aText ) ) + wxS( "</div></div>" );
        }
    }

    void renderBlocks( const std::string& aRole, const json& aContent )
    {
        // A user message with an image or document among its own blocks is rendered as a single
        // bubble by RenderStoredUserMessage, and the loop further down is not reached. An image
        // nested inside a tool_result does not count, since only the type of the outer block is
        // looked at.
        if( aRole == "user" )
        {
            for( const json& block : aContent )
            {
                std::string type = block.is_object() ? rebuildString( block, "type" ) : std::string();

                if( type == "image" || type == "document" )
                {
                    m_html += wxString::FromUTF8( RenderStoredUserMessage( aContent ) );
                    return;
                }
            }
        }

        for( const json& block : aContent )
        {
            if( !block.is_object() || !block.contains( "type" ) )
                continue;

            std::string type = rebuildString( block, "type" );

            if( type == "text" )
                renderText( aRole, rebuildString( block, "text" ) );
            else if( type == "thinking" )
                renderThinking( rebuildString( block, "thinking" ) );
            else if( type == "server_tool_use" )
                renderServerTool( block, aContent );
            else if( type == "tool_use" )
                recordToolUse( block );
            else if( type == "tool_result" )
                renderToolResult( block );
        }
    }

    void renderThinking( const std::string& aText )
    {
        if( aText.empty() )
            return;

        // The index is the position the text is about to take in thinkingTexts, so it must be read
        // before push_back. Empty texts are skipped earlier and use up no number, which keeps the
        // indexes and the vector in step.
        int      index = static_cast<int>( m_state.thinkingTexts.size() );
        wxString text = wxString::FromUTF8( aText );
        m_state.thinkingTexts.push_back( text );
        m_html += BuildThinkingBlockHtml( index, text, false, m_state.expandedThinking.count( index ) > 0 );
    }

    // Shows a tool call and its result as one card. Both are blocks of the same message, so the
    // result is looked up in aContent instead of being remembered as recordToolUse does.
    void renderServerTool( const json& aBlock, const json& aContent )
    {
        std::string name = rebuildString( aBlock, "name", "unknown" );
        std::string id = rebuildString( aBlock, "id" );
        json        input = aBlock.contains( "input" ) ? aBlock["input"] : json::object();
        wxString    title;

        if( name == "web_search" )
        {
            if( input.is_object() && input.contains( "query" ) )
            {
                const json& query = input["query"];
                // A query that is not a string is shown as its JSON text.
                title = wxS( "Searching: " )
                        + wxString::FromUTF8( query.is_string() ? query.get<std::string>() : query.dump() );
            }
            else
            {
                title = wxS( "Searching the web" );
            }
        }
        else
        {
            title = wxString::FromUTF8( name );
        }

        std::vector<std::string> lines;
        int                      counted = 0;

        for( const json& other : aContent )
        {
            // The result type is derived from the tool name: "web_search" looks for
            // "web_search_tool_result".
            if( !other.is_object() || rebuildString( other, "type" ) != name + "_tool_result" )
                continue;

            // Two searches in one message each keep their own results.
            std::string resultFor = rebuildString( other, "tool_use_id" );

            // Blocks are told apart only when both ids are present; if either is missing, the
            // first block of the right type is taken.
            if( !id.empty() && !resultFor.empty() && resultFor != id )
                continue;

            auto results = other.find( "content" );

            if( results == other.end() || !results->is_array() )
                continue;

            for( const json& result : *results )
            {
                if( !result.is_object() )
                    continue;

                std::string resultTitle = rebuildString( result, "title" );

                if( resultTitle.empty() )
                    continue;

                // Every titled result is counted but only the first two are listed. Five titled
                // results give two lines and then "+3 more sources".
                if( ++counted <= 2 )
                {
                    std::string url = rebuildString( result, "url" );
                    lines.push_back( "- " + resultTitle + ( url.empty() ? std::string() : " (" + url + ")" ) );
                }
            }

            // One result block belongs to the call, so the search ends at the first one with a
            // content array.
            break;
        }

        std::string body;

        for( size_t i = 0; i < lines.size(); ++i )
            body += ( i ? "\n" : "" ) + lines[i];

        if( counted > 2 )
            body += "\n+" + std::to_string( counted - 2 ) + " more sources";

        // Also reached when no result block was found or none of its entries had a title.
        if( counted == 0 )
            body = "(completed)";

        // This card is always built folded, without consulting expandedToolResults. It still takes
        // a number from the counter shared with renderToolResult, so the cards after it keep
        // distinct indexes.
        m_html += BuildToolResultCardHtml( m_state.toolCardCounter, title, CHAT_TOOL_OK_COLOUR,
                                           FormatToolResult( wxString::FromUTF8( body ) ), wxEmptyString, false );
        ++m_state.toolCardCounter;
    }

    // Writes no HTML. It stores the label and name under the call's id for renderToolResult, and
    // the label once more as the fallback for a result whose id is unknown.
    void recordToolUse( const json& aBlock )
    {
        std::string name = rebuildString( aBlock, "name", "unknown" );
        std::string id = rebuildString( aBlock, "id" );
        json        input = aBlock.contains( "input" ) ? aBlock["input"] : json::object();
        wxString    label;

        try
        {
            // An unset describe function is allowed and gives the same "Executing" label as one
            // that throws. The exceptions are caught here so that one failing description does not
            // stop the whole rebuild.
            label = wxString::FromUTF8( m_state.describe ? m_state.describe( name, input ) : "Executing " + name );
        }
        catch( const std::exception& e )
        {
            wxLogWarning( wxS( "GetDescription threw for tool '%s': %s" ), wxString::FromUTF8( name ),
                          wxString::FromUTF8( e.what() ) );
            label = wxS( "Executing " ) + wxString::FromUTF8( name );
        }
        catch( ... )
        {
            wxLogWarning( wxS( "GetDescription threw unknown exception for tool '%s'" ), wxString::FromUTF8( name ) );
            label = wxS( "Executing " ) + wxString::FromUTF8( name );
        }

        // An empty id is never stored, so calls without one cannot overwrite each other in the
        // maps.
        if( !id.empty() )
        {
            m_state.toolLabels[id] = label;
            m_state.toolNames[id] = name;
        }

        m_state.currentToolLabel = label;
    }

    // Gathers the text and images of a result, chooses colour and title, and emits the card, then
    // any images, then the simulator link where it applies.
    void renderToolResult( const json& aBlock )
    {
        auto        isErrorIt = aBlock.find( "is_error" );
        bool        isError = isErrorIt != aBlock.end() && isErrorIt->is_boolean() && isErrorIt->get<bool>();
        std::string text;
        wxString    images;
        auto        content = aBlock.find( "content" );

        if( content != aBlock.end() && content->is_array() )
        {
            for( const json& item : *content )
            {
                if( !item.is_object() )
                    continue;

                std::string type = rebuildString( item, "type" );

                if( type == "text" )
                {
                    // Text items are joined without a separator.
                    text += rebuildString( item, "text" );
                }
                else if( type == "image" && item.contains( "source" ) && item["source"].is_object() )
                {
                    const json& source = item["source"];
                    std::string data = rebuildString( source, "data" );
                    // A missing media type counts as PNG. The value used in the address below is
                    // the canonical one returned here, not the stored string.
                    wxString    mediaType = ToolImageMediaType( rebuildString( source, "media_type", "image/png" ) );

                    // Stored and synced chats are outside input: only known image types and Base64 data.
                    if( data == "__stripped__" || mediaType.IsEmpty() || !IsBase64Text( data ) )
                        images += wxS( "<br><i>(Screenshot from previous session)</i>" );
                    else
                        images += wxS( "<br><img src=\"data:" ) + mediaType + wxS( ";base64," )
                                  + wxString::FromUTF8( data )
                                  + wxS( "\" style=\"max-width:100%; border-radius:6px; margin:8px 0;\" />" );
                }
            }
        }
        else if( content != aBlock.end() )
        {
            text = content->is_string() ? content->get<std::string>() : std::string();
        }

        // The word "Traceback" anywhere in the text marks the result as failed even when is_error
        // is absent or false.
        bool     traceback = text.find( "Traceback" ) != std::string::npos;
        wxString colour = isError || traceback ? CHAT_TOOL_FAILED_COLOUR : CHAT_TOOL_OK_COLOUR;
        wxString body = FormatToolResult( wxString::FromUTF8( text ) );

        std::string toolUseId = rebuildString( aBlock, "tool_use_id" );
        wxString    title = wxS( "Tool execution" );
        auto        label = m_state.toolLabels.find( toolUseId );

        // The title is the label stored for this id, then the most recent label not yet used up,
        // then the generic text.
        if( !toolUseId.empty() && label != m_state.toolLabels.end() )
            title = label->second;
        else if( !m_state.currentToolLabel.IsEmpty() )
            title = m_state.currentToolLabel;

        int  index = m_state.toolCardCounter;
        bool expanded = m_state.expandedToolResults.count( index ) > 0;
        m_html += BuildToolResultCardHtml( index, title, colour, body, wxEmptyString, expanded );

        // Images follow the card in a block of their own instead of being passed in as its extra
        // HTML.
        if( !images.IsEmpty() )
            m_html += wxS( "<div class=\"my-2\">" ) + images + wxS( "</div>" );

        auto toolName = m_state.toolNames.find( toolUseId );

        if( toolName != m_state.toolNames.end() && toolName->second == "sch_run_simulation" && !isError && !traceback )
            m_html += REBUILD_SIMULATOR_LINK;

        ++m_state.toolCardCounter;
        // Cleared so that a later result without a known id does not inherit this call's title.
        m_state.currentToolLabel.clear();
    }

    CHAT_REBUILD_STATE& m_state;
    wxString            m_html;
};
} // namespace


wxString BuildChatErrorBoxHtml( const wxString& aText, const wxString& aLinksHtml )
{
    // Only aText is escaped here; the caller has to escape whatever it puts into aLinksHtml, as
    // ChatErrorLinksHtml does with its base address.
    return wxS( "<div class=\"rounded-lg p-3 my-2\" style=\"background:rgba(232,85,85,0.08); border:1px solid "
                "rgba(232,85,85,0.2);\"><p class=\"text-accent-red text-[13px] m-0\">" )
           + EscapeHtml( aText ) + wxS( "</p>" ) + aLinksHtml + wxS( "</div>" );
}


wxString RenderStoredChatHtml( const json& aMessages, CHAT_REBUILD_STATE& aState )
{
    // Clears what the previous rebuild left but keeps the expanded sets and describe, which are
    // input. Without the reset, numbering would carry on from the old values and the expanded
    // indexes would no longer fit their blocks.
    aState.thinkingTexts.clear();
    aState.toolCardCounter = 0;
    aState.toolLabels.clear();
    aState.toolNames.clear();
    aState.currentToolLabel.clear();

    CHAT_REBUILDER rebuilder( aState );
    return rebuilder.Render( aMessages );
}
