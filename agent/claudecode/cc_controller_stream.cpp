/*
 * Turns the child's output, one JSON message per line, into chat events and into the conversation
 * kept in m_history. ParseLine sends each message to a handler by its type. Stream events build
 * blocks in m_blocks: a start creates one, deltas extend it, and a stop removes it and, for a tool
 * with a card, announces the call and marks it pending. Complete assistant and user messages feed
 * the history, and the tool results in user messages complete the pending calls through
 * m_pendingToolIds and m_toolNames.
 */
#include <cc_controller.h>

#include <algorithm>
#include <cstring>

#include <wx/log.h>

#include <chat_events.h>
#include <tools/tool_registry.h>

namespace
{
// Claude Code names an MCP tool mcp__server__tool, so the middle part must stay equal to the
// server name that GenerateMcpConfig writes.
const char* const CC_AGENT_TOOL_PREFIX = "mcp__nuv__";

/// The Claude Code program's own tools that get no tool card.
const char* const CC_INTERNAL_TOOL_NAMES[] = { "ToolSearch",  "TodoWrite",      "EnterPlanMode", "ExitPlanMode",
                                                 "EnterWorktree", "AskUserQuestion", "Skill",       "SendMessage",
                                                 "TaskCreate",  "TaskGet",        "TaskList",      "TaskOutput",
                                                 "TaskStop",    "TaskUpdate",     "TeamCreate",    "TeamDelete",
                                                 "LSP" };

// Byte limits for CutText, which adds the truncation note on top. The window gets a shorter text
// than the history.
constexpr size_t CC_SHOWN_RESULT_LIMIT = 2000;
constexpr size_t CC_STORED_RESULT_LIMIT = 4000;
const char* const CC_TRUNCATED = "\n... (truncated)";


// Compares the full name as the child sends it, so "mcp__nuv__Skill" would not count as "Skill".
bool ccIsInternalTool( const std::string& aName )
{
    for( const char* name : CC_INTERNAL_TOOL_NAMES )
    {
        if( aName == name )
            return true;
    }

    return false;
}


/// A member's text; "" when aObject is no object or the member is absent or not text.
std::string ccText( const nlohmann::json& aObject, const char* aKey )
{
    if( !aObject.is_object() )
        return std::string();

    auto it = aObject.find( aKey );
    return it != aObject.end() && it->is_string() ? it->get<std::string>() : std::string();
}


// Tells an empty text from an absent one, which ccText returns alike.
bool ccHasText( const nlohmann::json& aObject, const char* aKey )
{
    if( !aObject.is_object() )
        return false;

    auto it = aObject.find( aKey );
    return it != aObject.end() && it->is_string();
}


/// A member that is an object; an empty object otherwise.
const nlohmann::json& ccObject( const nlohmann::json& aObject, const char* aKey )
{
    // Static, because the function returns a reference that has to outlive the call.
    static const nlohmann::json empty = nlohmann::json::object();

    if( !aObject.is_object() )
        return empty;

    auto it = aObject.find( aKey );
    return it != aObject.end() && it->is_object() ? *it : empty;
}


/// A member that is an integer fitting an int; aDefault otherwise.
int ccInt( const nlohmann::json& aObject, const char* aKey, int aDefault )
{
    if( !aObject.is_object() )
        return aDefault;

    auto it = aObject.find( aKey );

    if( it == aObject.end() )
        return aDefault;

    // Unsigned values also count as integers for the library, so they are handled first;
    // 4294967295 then gives aDefault instead of a wrapped number.
    if( it->is_number_unsigned() )
        return it->get<uint64_t>() <= static_cast<uint64_t>( INT32_MAX ) ? static_cast<int>( it->get<uint64_t>() )
                                                                       : aDefault;

    if( it->is_number_integer() )
    {
        int64_t value = it->get<int64_t>();
        return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>( value ) : aDefault;
    }

    return aDefault;
}


bool ccBool( const nlohmann::json& aObject, const char* aKey )
{
    if( !aObject.is_object() )
        return false;

    auto it = aObject.find( aKey );
    // Only a real JSON true counts; 1 or "true" gives false.
    return it != aObject.end() && it->is_boolean() && it->get<bool>();
}


/// The "text" of the "text" elements of aContent joined by "\n".
std::string ccJoinedText( const nlohmann::json& aContent )
{
    std::string text;
    bool        first = true;

    // Text "a", an image and text "b" give "a\nb". The flag, and not text.empty(), decides on the
    // separator, so an empty first text still gets its line.
    for( const nlohmann::json& element : aContent )
    {
        if( ccText( element, "type" ) != "text" )
            continue;

        if( !first )
            text += "\n";

        text += ccText( element, "text" );
        first = false;
    }

    return text;
}
} // namespace


void CC_CONTROLLER::OnCCLine( wxThreadEvent& aEvent )
{
    // Output of a replaced child belongs to no turn of the current one.
    if( fromCurrentChild( aEvent ) )
        ParseLine( aEvent.GetString().utf8_string() );
}


// An unreadable line is logged and dropped, and the lines after it are handled as usual.
void CC_CONTROLLER::ParseLine( const std::string& aLine )
{
    if( aLine.empty() )
        return;

    nlohmann::json message;

    try
    {
        message = nlohmann::json::parse( aLine );
    }
    catch( const nlohmann::json::parse_error& e )
    {
        wxLogWarning( wxS( "CC_CONTROLLER: Failed to parse NDJSON: %s" ), wxString::FromUTF8( e.what() ) );
        return;
    }

    // A line that is valid JSON but no object gives "" here and ends in the unknown branch.
    std::string type = ccText( message, "type" );

    if( type == "stream_event" )
        HandleStreamEvent( message );
    else if( type == "assistant" )
        HandleAssistantMessage( message );
    else if( type == "result" )
        HandleResultMessage( message );
    else if( type == "system" )
    {
        if( ccHasText( message, "session_id" ) )
            m_sessionId = ccText( message, "session_id" );

        wxLogInfo( wxS( "CC_CONTROLLER: System message, session=%s" ), wxString::FromUTF8( m_sessionId ) );
    }
    else if( type == "user" )
        HandleUserMessage( message );
    else
        wxLogInfo( wxS( "CC_CONTROLLER: Unknown message type: %s" ), wxString::FromUTF8( type ) );
}


void CC_CONTROLLER::HandleStreamEvent( const nlohmann::json& aMessage )
{
    const nlohmann::json& event = ccObject( aMessage, "event" );
    std::string           type = ccText( event, "type" );

    if( type == "content_block_start" )
        HandleContentBlockStart( event );
    else if( type == "content_block_delta" )
        HandleContentBlockDelta( event );
    else if( type == "content_block_stop" )
        HandleContentBlockStop( event );
    else if( type == "message_start" )
    {
        // A new assistant message: the tools of the last one have finished.
        for( const std::string& id : m_pendingToolIds )
        {
            ChatToolCompleteData done;
            done.toolUseId = id;
            done.success = true;
            PostChatEvent( m_owner, EVT_CHAT_TOOL_COMPLETE, done );
        }

        // A result that comes later for one of these ids still enters the history, but
        // HandleUserMessage no longer finds it pending and posts no second completion.
        m_pendingToolIds.clear();
        m_toolNames.clear();
    }
}


void CC_CONTROLLER::HandleContentBlockStart( const nlohmann::json& aEvent )
{
    int index = ccInt( aEvent, "index", -1 );

    // A missing, unusable or negative index cannot be matched with later deltas, so the block is
    // ignored.
    if( index < 0 )
        return;

    const nlohmann::json& block = ccObject( aEvent, "content_block" );
    std::string           blockType = ccText( block, "type" );
    ContentBlockState     state;
    state.index = index;

    if( blockType == "thinking" )
    {
        state.type = BLOCK_THINKING;
        // Holds the current thinking block only, unlike m_responseText, which grows over the whole
        // turn.
        m_thinkingText.clear();
        ++m_thinkingBlockCount;
        ChatThinkingStartData start;
        start.unused = m_thinkingBlockCount;
        PostChatEvent( m_owner, EVT_CHAT_THINKING_START, start );
    }
    else if( blockType == "text" )
    {
        state.type = BLOCK_TEXT;
    }
    else if( blockType == "tool_use" )
    {
        state.type = BLOCK_TOOL_USE;
        state.toolUseId = ccText( block, "id" );
        state.toolName = ccText( block, "name" );

        // An internal tool keeps an empty displayName and is not announced, but its block is still
        // tracked until its stop.
        if( !ccIsInternalTool( state.toolName ) )
        {
            state.displayName = state.toolName;

            // A search limited to position 0 tests for the prefix: "mcp__nuv__save" becomes
            // "save", while "Bash" stays as it is.
            if( state.displayName.rfind( CC_AGENT_TOOL_PREFIX, 0 ) == 0 )
                state.displayName.erase( 0, strlen( CC_AGENT_TOOL_PREFIX ) );

            PostChatEvent( m_owner, EVT_CHAT_TOOL_GENERATING, ChatToolGeneratingData{ state.toolUseId, state.displayName } );
        }
    }

    // A block left over at the same index is replaced, together with its partial input.
    m_blocks[index] = state;
}


void CC_CONTROLLER::HandleContentBlockDelta( const nlohmann::json& aEvent )
{
    int  index = ccInt( aEvent, "index", -1 );
    auto it = m_blocks.find( index );

    // A delta without a known start is dropped.
    if( it == m_blocks.end() )
        return;

    // A reference, so that input pieces added below stay in m_blocks for the next delta.
    ContentBlockState&    state = it->second;
    const nlohmann::json& delta = ccObject( aEvent, "delta" );
    std::string           deltaType = ccText( delta, "type" );

    wxLogInfo( wxS( "CC_CONTROLLER::HandleContentBlockDelta - index=%d, type=%s, blockType=%d" ), index,
               wxString::FromUTF8( deltaType ), static_cast<int>( state.type ) );

    if( state.type == BLOCK_TEXT && deltaType == "text_delta" )
    {
        // The pieces "Hel" and "lo" post the pairs "Hel"/"Hel" and "Hello"/"lo": a handler can
        // redraw the whole text or append the piece.
        std::string piece = ccText( delta, "text" );
        m_responseText += piece;
        PostChatEvent( m_owner, EVT_CHAT_TEXT_DELTA, ChatTextDeltaData{ m_responseText, piece } );
    }
    else if( state.type == BLOCK_THINKING && deltaType == "thinking_delta" )
    {
        wxString piece = wxString::FromUTF8( ccText( delta, "thinking" ) );
        m_thinkingText += piece;
        PostChatEvent( m_owner, EVT_CHAT_THINKING_DELTA, ChatThinkingDeltaData{ m_thinkingText, piece } );
    }
    else if( state.type == BLOCK_TOOL_USE && deltaType == "input_json_delta" )
    {
        // A piece is rarely valid JSON by itself, so the pieces are joined here and parsed when
        // the block stops.
        state.inputJson += ccText( delta, "partial_json" );
    }
}


void CC_CONTROLLER::HandleContentBlockStop( const nlohmann::json& aEvent )
{
    int  index = ccInt( aEvent, "index", -1 );
    auto it = m_blocks.find( index );

    wxLogInfo( wxS( "CC_CONTROLLER::HandleContentBlockStop - index=%d, found=%d" ), index,
               it != m_blocks.end() ? 1 : 0 );

    if( it == m_blocks.end() )
        return;

    // Moved out first, because erase destroys the map's entry; the rest works on this copy.
    ContentBlockState state = std::move( it->second );
    m_blocks.erase( it );

    if( state.type == BLOCK_THINKING )
    {
        PostChatEvent( m_owner, EVT_CHAT_THINKING_DONE, ChatThinkingDoneData{ m_thinkingText } );
        return;
    }

    // A text block needs no closing event, as its last delta already carried the whole text.
    if( state.type != BLOCK_TOOL_USE )
        return;

    // A call without arguments, or with input that does not parse, is still announced, with an
    // empty object as its input.
    nlohmann::json input = nlohmann::json::object();

    if( !state.inputJson.empty() )
    {
        nlohmann::json parsed = nlohmann::json::parse( state.inputJson, nullptr, false );

        if( !parsed.is_discarded() )
            input = std::move( parsed );
    }

    // Internal tools have no displayName and fall back to their full name.
    std::string name = state.displayName.empty() ? state.toolName : state.displayName;
    wxLogInfo( wxS( "CC_CONTROLLER::HandleContentBlockStop - tool_use: name=%s, inputLen=%zu" ),
               wxString::FromUTF8( name ), state.inputJson.size() );

    std::string description;

    // The full name decides whether the registry is asked, but the registry is given the name
    // without the prefix.
    if( state.toolName.rfind( CC_AGENT_TOOL_PREFIX, 0 ) == 0 )
        description = TOOL_REGISTRY::Instance().GetDescription( name, input );

    // An empty or merely generic description is replaced by the most telling argument, the first
    // found in this order. A "Read" call with file_path "a.txt" becomes "Read: a.txt"; a command
    // stands alone, and without any of these the name remains.
    if( description.empty() || description == "Executing " + name )
    {
        description = name;

        if( ccHasText( input, "command" ) )
            description = ccText( input, "command" );
        else if( ccHasText( input, "file_path" ) )
            description = name + ": " + ccText( input, "file_path" );
        else if( ccHasText( input, "pattern" ) )
            description = name + ": " + ccText( input, "pattern" );
        else if( ccHasText( input, "query" ) )
            description = name + ": " + ccText( input, "query" );
    }

    // Leaving here keeps the tool out of the pending list, so its result posts no completion
    // either.
    if( ccIsInternalTool( state.toolName ) )
        return;

    ++m_toolStartCount;
    wxLogInfo( wxS( "CC_CONTROLLER::HandleContentBlockStop - posting EVT_CHAT_TOOL_START for %s (id=%s)" ),
               wxString::FromUTF8( name ), wxString::FromUTF8( state.toolUseId ) );
    PostChatEvent( m_owner, EVT_CHAT_TOOL_START, ChatToolStartData{ state.toolUseId, name, description, input } );
    // From here on the call is open until its result, the next message_start or the result message
    // completes it.
    m_pendingToolIds.push_back( state.toolUseId );
    m_toolNames[state.toolUseId] = name;
}


// Adds the finished message to m_history and posts no events. Only text and tool calls are kept;
// thinking blocks are dropped.
void CC_CONTROLLER::HandleAssistantMessage( const nlohmann::json& aMessage )
{
    if( !aMessage.is_object() || !aMessage.contains( "message" ) )
    {
        wxLogInfo( wxS( "CC_CONTROLLER: Assistant message with no 'message' field" ) );
        return;
    }

    const nlohmann::json& message = aMessage["message"];

    if( !message.is_object() || !message.contains( "content" ) || !message["content"].is_array() )
    {
        wxLogInfo( wxS( "CC_CONTROLLER: Assistant message with no content array" ) );
        return;
    }

    nlohmann::json blocks = nlohmann::json::array();

    for( const nlohmann::json& element : message["content"] )
    {
        std::string type = ccText( element, "type" );

        if( type == "text" )
        {
            blocks.push_back( { { "type", "text" }, { "text", ccText( element, "text" ) } } );
        }
        else if( type == "tool_use" )
        {
            blocks.push_back( { { "type", "tool_use" },
                                { "id", ccText( element, "id" ) },
                                { "name", ccText( element, "name" ) },
                                { "input", ccObject( element, "input" ) } } );
        }
    }

    // A message of thinking alone leaves no empty entry in the history.
    if( blocks.empty() )
        return;

    m_history.push_back( { { "role", "assistant" }, { "content", blocks } } );
    wxLogInfo( wxS( "CC_CONTROLLER: Recorded assistant message with %zu content blocks in history" ), blocks.size() );
}


// Works in two passes over the same elements: the first stores all tool results as one history
// entry, the second posts completions for the calls still pending. Content that is plain text
// instead of an array is ignored.
void CC_CONTROLLER::HandleUserMessage( const nlohmann::json& aMessage )
{
    const nlohmann::json& message = ccObject( aMessage, "message" );
    auto                  content = message.find( "content" );

    if( content == message.end() || !content->is_array() )
        return;

    nlohmann::json blocks = nlohmann::json::array();

    for( const nlohmann::json& element : *content )
    {
        if( ccText( element, "type" ) != "tool_result" )
            continue;

        nlohmann::json block = { { "type", "tool_result" }, { "tool_use_id", ccText( element, "tool_use_id" ) } };
        // The type test above passes only for objects, so find is valid on this element.
        auto           result = element.find( "content" );

        if( result != element.end() && ( result->is_string() || result->is_array() ) )
        {
            // The history keeps just the text of a result, and images are left out. A text of 4001
            // bytes is cut to at most 4000 and gets the truncation note.
            std::string text = result->is_string() ? result->get<std::string>() : ccJoinedText( *result );
            block["content"] = CutText( text, CC_STORED_RESULT_LIMIT, CC_TRUNCATED );
        }

        if( ccBool( element, "is_error" ) )
            block["is_error"] = true;

        blocks.push_back( std::move( block ) );
    }

    if( !blocks.empty() )
        m_history.push_back( { { "role", "user" }, { "content", blocks } } );

    for( const nlohmann::json& element : *content )
    {
        std::string id = ccText( element, "tool_use_id" );

        // A result without an id cannot be matched to a call, though the first pass has stored it.
        if( ccText( element, "type" ) != "tool_result" || id.empty() )
            continue;

        std::string text;
        std::string imageData;
        std::string mediaType;
        auto        result = element.find( "content" );

        if( result != element.end() && result->is_string() )
        {
            text = result->get<std::string>();
        }
        else if( result != element.end() && result->is_array() )
        {
            text = ccJoinedText( *result );

            for( const nlohmann::json& part : *result )
            {
                const nlohmann::json& source = ccObject( part, "source" );

                // The type is tested first because it proves that part is an object, and contains
                // comes before the indexing, which on a constant object needs an existing key.
                // With several images the last one wins.
                if( ccText( part, "type" ) == "image" && part.contains( "source" ) && part["source"].is_object() )
                {
                    imageData = ccText( source, "data" );
                    mediaType = ccHasText( source, "media_type" ) ? ccText( source, "media_type" ) : "image/png";
                }
            }
        }

        bool isError = ccBool( element, "is_error" );
        // An image element without data counts as no image.
        bool hasImage = !imageData.empty();
        auto pending = std::find( m_pendingToolIds.begin(), m_pendingToolIds.end(), id );

        // Not found for internal tools and for calls that were already completed; their results
        // are only stored and logged.
        if( pending != m_pendingToolIds.end() )
        {
            ChatToolCompleteData done;
            done.toolUseId = id;
            // Tested with count first, since the index operator would insert an empty name for an
            // unknown id.
            done.toolName = m_toolNames.count( id ) ? m_toolNames[id] : std::string();
            done.result = CutText( text, CC_SHOWN_RESULT_LIMIT, CC_TRUNCATED );
            done.success = !isError;
            done.hasImage = hasImage;

            if( hasImage )
            {
                done.imageBase64 = imageData;
                done.imageMediaType = mediaType;
            }

            PostChatEvent( m_owner, EVT_CHAT_TOOL_COMPLETE, done );
            // Removed once reported, so that a repeated result for this id posts nothing.
            m_pendingToolIds.erase( pending );
            m_toolNames.erase( id );
        }

        // Logs the full size of the text, before any cut.
        wxLogInfo( wxS( "CC_CONTROLLER: Tool result for %s (%zu bytes, error=%d, hasImage=%d)" ),
                   wxString::FromUTF8( id ), text.size(), isError ? 1 : 0, hasImage ? 1 : 0 );
    }
}
