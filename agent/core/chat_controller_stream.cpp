/*
 * Turns the chunks of a streamed answer into window events, chat state and history entries.
 * HandleLLMChunk gathers text, thinking, tool calls and server-tool blocks in members until a stop
 * chunk stores or drops them. HandleLLMComplete runs once the stream has ended and does the work
 * that must wait for that: running tools, continuing an answer cut by the token limit, or closing
 * a paused turn. The stop chunks prepare this through the agent state and the two flags
 * m_continueAfterMaxTokens and m_pauseTurnPending.
 */
#include <core/chat_controller.h>

#include <wx/log.h>

using nlohmann::json;

namespace
{
/// The parsed object of a server-tool block text; null when it does not parse.
json ParseBlock( const std::string& aText )
{
    try
    {
        return json::parse( aText );
    }
    catch( const std::exception& )
    {
        // The callers log a null result and skip the block, so one malformed block does not end
        // the stream.
        return json();
    }
}
} // namespace


// Reads the state again after the transition, so the event carries the state actually held and not
// merely the requested one.
void CHAT_CONTROLLER::transitionAndPost( AGENT_STATE::STATE aState )
{
    AGENT_STATE::STATE oldState = m_state.GetState();
    m_state.TransitionTo( aState );
    PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ oldState, m_state.GetState() } );
}


// Passes null in place of tool-use blocks, so tool calls gathered so far do not enter the history
// by this path. The buffers are emptied even when nothing was worth storing.
void CHAT_CONTROLLER::storeStoppedAnswer()
{
    bool hasServerBlocks = m_serverToolBlocks.is_array() && !m_serverToolBlocks.empty();

    // Thinking without its signature is not stored, and a message without any content would be
    // refused by the service in every later request.
    if( !m_responseText.empty() || !ThinkingBlock().is_null() || hasServerBlocks )
        AddAssistantMessageToHistory( json() );
    else if( !m_thinkingText.empty() )
        wxLogInfo( "CHAT_CONTROLLER - unsigned thinking only, no assistant message stored" );

    clearRecordedAnswer();
}


// Leaves m_toolUseBlocks alone: the token-limit case empties it itself, otherwise DoSendMessage
// and ContinueChat do so before the next request.
void CHAT_CONTROLLER::clearRecordedAnswer()
{
    // Recorded now: a later stop must not record it a second time.
    m_responseText.clear();
    m_thinkingText.clear();
    m_thinkingSignature.clear();
    m_serverToolBlocks = json::array();
}


// Stores the answer first, so the history is complete before the state turns idle and the end of
// the turn is announced.
void CHAT_CONTROLLER::endTurn()
{
    storeStoppedAnswer();
    transitionAndPost( AGENT_STATE::IDLE );
    PostEvent( EVT_CHAT_TURN_COMPLETE, ChatTurnCompleteData{ false, false } );
}


void CHAT_CONTROLLER::HandleLLMChunk( const LLMStreamChunk& aChunk )
{
    // Chunks still arriving after a stop must not change buffers, history or state;
    // StartLLMRequest clears the flag for the next answer.
    if( m_cancelled )
        return;

    switch( aChunk.type )
    {
    case LLM_CHUNK_TYPE::TEXT_DELTA:
        m_responseText += aChunk.text;
        // Sends the whole text so far along with the new piece: after "Hel" and "lo" the event
        // holds "Hello" and "lo".
        PostEvent( EVT_CHAT_TEXT_DELTA, ChatTextDeltaData{ m_responseText, aChunk.text } );
        SaveStreamingSnapshotIfDue();
        break;

    case LLM_CHUNK_TYPE::THINKING_START:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - THINKING_START" );
        // A new thinking block replaces the text of the one before, so the buffer matches the
        // signature that arrives at THINKING_DONE.
        m_thinkingText.clear();
        PostEvent( EVT_CHAT_THINKING_START, ChatThinkingStartData{} );
        break;

    case LLM_CHUNK_TYPE::THINKING_DELTA:
    {
        wxString delta = wxString::FromUTF8( aChunk.thinking );
        m_thinkingText += delta;
        PostEvent( EVT_CHAT_THINKING_DELTA, ChatThinkingDeltaData{ m_thinkingText, delta } );
        break;
    }

    case LLM_CHUNK_TYPE::THINKING_DONE:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - THINKING_DONE (%zu chars):\n%s", aChunk.thinking.size(),
                   wxString::FromUTF8( aChunk.thinking ) );
        // The text kept is the one built from the deltas; the full text in this chunk is just
        // logged.
        m_thinkingSignature = aChunk.signature;
        PostEvent( EVT_CHAT_THINKING_DONE, ChatThinkingDoneData{ m_thinkingText } );
        break;

    case LLM_CHUNK_TYPE::TOOL_USE_START:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - TOOL_USE_START: %s", wxString::FromUTF8( aChunk.toolName ) );
        // Announces the tool while its input is still on the way; nothing is recorded until the
        // TOOL_USE chunk brings the arguments.
        PostEvent( EVT_CHAT_TOOL_GENERATING, ChatToolGeneratingData{ aChunk.toolUseId, aChunk.toolName } );
        break;

    case LLM_CHUNK_TYPE::TOOL_USE:
    {
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - TOOL_USE: %s (id=%s)", wxString::FromUTF8( aChunk.toolName ),
                   wxString::FromUTF8( aChunk.toolUseId ) );

        json input = json::object();

        try
        {
            // The last two arguments make the parser throw on errors and reject comments in the
            // input.
            input = json::parse( aChunk.toolInput, nullptr, true, false );
        }
        catch( const std::exception& )
        {
            // Input that does not parse, an empty string included, becomes an empty object, so the
            // call is still recorded and can be answered.
            input = json::object();
        }

        // The call is kept twice under the same id: as a pending call to be run, and below as a
        // tool_use block for the assistant message.
        PendingToolCall call;
        call.id = aChunk.toolUseId;
        call.name = aChunk.toolName;
        call.input = input;
        m_state.AddPendingToolCall( call );

        if( !m_toolUseBlocks.is_array() )
            m_toolUseBlocks = json::array();

        m_toolUseBlocks.push_back(
                { { "type", "tool_use" }, { "id", aChunk.toolUseId }, { "name", aChunk.toolName }, { "input", input } } );
        break;
    }

    case LLM_CHUNK_TYPE::TOOL_USE_DONE:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - TOOL_USE_DONE" );
        m_pauseTurnPending = false;
        // HandleLLMComplete looks for this state and starts the tools once the stream has ended.
        transitionAndPost( AGENT_STATE::TOOL_USE_DETECTED );
        // The assistant message with the calls enters the history before any tool runs, so the
        // results can follow it there.
        AddAssistantMessageToHistory( m_toolUseBlocks );
        break;

    case LLM_CHUNK_TYPE::COMPACTION_START:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - COMPACTION_START" );
        PostEvent( EVT_CHAT_COMPACTION );
        break;

    case LLM_CHUNK_TYPE::COMPACTION:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - COMPACTION (context compacted)" );
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - COMPACTION received, inserting marker at index %zu",
                   m_history.size() );

        if( !m_history.is_array() )
            m_history = json::array();

        // The compacted content is stored as a user message whose "_compaction" key tells it from
        // a real one. It lands before the current answer, which is added to the history at its
        // stop chunk.
        m_history.push_back( { { "role", "user" },
                               { "content", json::array( { { { "type", "text" },
                                                             { "text", aChunk.compactionContent },
                                                             { "cache_control", { { "type", "ephemeral" } } } } } ) },
                               { "_compaction", true } } );
        break;

    case LLM_CHUNK_TYPE::END_TURN:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - END_TURN, response: %s", wxString::FromUTF8( m_responseText ) );
        m_pauseTurnPending = false;
        endTurn();
        break;

    case LLM_CHUNK_TYPE::MAX_TOKENS:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - MAX_TOKENS (will continue)" );
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - MAX_TOKENS, continuing generation" );
        m_pauseTurnPending = false;
        // Stores the partial answer before the request to continue is added, so the two stand in
        // the history in the order in which the model must read them.
        storeStoppedAnswer();

        // The cut answer's tool calls are not stored, so none of them may run later.
        m_state.ClearPendingToolCalls();
        m_toolUseBlocks = json::array();

        AddToHistory( { { "role", "user" }, { "content", "Please continue." } } );
        // The second value is true because the turn goes on; the other places that post this event
        // send false.
        PostEvent( EVT_CHAT_TURN_COMPLETE, ChatTurnCompleteData{ false, true } );
        // The next request waits for the end of this stream, where HandleLLMComplete sees the flag
        // and calls ContinueChat.
        m_continueAfterMaxTokens = true;
        break;

    case LLM_CHUNK_TYPE::PAUSE_TURN:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - PAUSE_TURN (server tool executing)" );
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - PAUSE_TURN (server tool executing, stream will continue)" );
        // The state stays at waiting. A later stop chunk clears the flag; if none comes,
        // HandleLLMComplete ends the turn.
        m_pauseTurnPending = true;
        break;

    case LLM_CHUNK_TYPE::SERVER_TOOL_USE:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - SERVER_TOOL_USE: %s", wxString::FromUTF8( aChunk.toolName ) );
        HandleServerToolUse( aChunk );
        break;

    case LLM_CHUNK_TYPE::SERVER_TOOL_RESULT:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - SERVER_TOOL_RESULT" );
        HandleServerToolResult( aChunk );
        break;

    case LLM_CHUNK_TYPE::REFUSAL:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - REFUSAL" );
        m_pauseTurnPending = false;

        // A refusal keeps just the visible text, without thinking or server-tool blocks, and adds
        // no message when there is no text.
        if( !m_responseText.empty() )
        {
            AddToHistory( { { "role", "assistant" },
                            { "content", json::array( { { { "type", "text" }, { "text", m_responseText } } } ) } } );
        }

        clearRecordedAnswer();
        transitionAndPost( AGENT_STATE::IDLE );
        PostEvent( EVT_CHAT_TURN_COMPLETE, ChatTurnCompleteData{ false, false } );
        break;

    case LLM_CHUNK_TYPE::ERROR:
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMChunk - ERROR: %s", wxString::FromUTF8( aChunk.errorMessage ) );
        m_pauseTurnPending = false;
        // A chunk brings no HTTP status, so 0 is passed in its place.
        HandleLLMError( aChunk.errorMessage, 0, aChunk.errorType );
        break;

    default:
        break;
    }
}


// Does two separate jobs: it keeps the raw block for the assistant message, and it announces the
// call to the window unless the tool is an internal one.
void CHAT_CONTROLLER::HandleServerToolUse( const LLMStreamChunk& aChunk )
{
    wxLogInfo( "CHAT_CONTROLLER::HandleServerToolUse - %s", wxString::FromUTF8( aChunk.toolName ) );

    json block;

    if( !aChunk.serverBlockJson.empty() )
    {
        block = ParseBlock( aChunk.serverBlockJson );

        if( block.is_null() )
        {
            wxLogWarning( "CHAT_CONTROLLER - Failed to parse SERVER_TOOL_USE content block" );
        }
        else
        {
            if( !m_serverToolBlocks.is_array() )
                m_serverToolBlocks = json::array();

            // Kept before the check for hidden tools, so their blocks reach the stored message
            // too.
            m_serverToolBlocks.push_back( block );
        }
    }

    // Returning before an id is set also silences the matching result: with no announced call
    // open, HandleServerToolResult finds an empty id and posts nothing.
    if( aChunk.toolName.find( "tool_search" ) != std::string::npos )
    {
        wxLogInfo( "CHAT_CONTROLLER::HandleServerToolUse - hiding internal tool: %s",
                   wxString::FromUTF8( aChunk.toolName ) );
        return;
    }

    // The window gets an id made here, not the one from the service. A counter at 4 gives
    // "server_tool_4" and moves on to 5.
    m_serverToolId = "server_tool_" + std::to_string( m_serverToolCounter++ );
    m_serverToolName = aChunk.toolName;

    // Stays an empty object when the block is missing, did not parse or has no input; a web search
    // then gets the general description.
    json input = json::object();

    if( block.is_object() && block.contains( "input" ) )
        input = block["input"];

    std::string description = aChunk.toolName;

    if( aChunk.toolName == "web_search" )
    {
        if( input.is_object() && input.contains( "query" ) && input["query"].is_string() )
            description = "Searching: " + input["query"].get<std::string>();
        else
            description = "Searching the web";
    }

    PostEvent( EVT_CHAT_TOOL_START, ChatToolStartData{ m_serverToolId, aChunk.toolName, description, input } );
}


// Stores the result block first and then closes the call announced by HandleServerToolUse, with a
// short list of sources as its summary.
void CHAT_CONTROLLER::HandleServerToolResult( const LLMStreamChunk& aChunk )
{
    wxLogInfo( "CHAT_CONTROLLER::HandleServerToolResult" );

    json block;

    if( !aChunk.serverBlockJson.empty() )
    {
        block = ParseBlock( aChunk.serverBlockJson );

        if( block.is_null() )
        {
            wxLogWarning( "CHAT_CONTROLLER - Failed to parse SERVER_TOOL_RESULT content block" );
        }
        else
        {
            if( !m_serverToolBlocks.is_array() )
                m_serverToolBlocks = json::array();

            m_serverToolBlocks.push_back( block );
        }
    }

    // An empty id means that no announced call is open, as after a hidden tool; the block has been
    // stored by now.
    if( m_serverToolId.empty() )
        return;

    std::string summary;

    if( block.is_object() && block.contains( "content" ) && block["content"].is_array() )
    {
        // Counts the titled elements, while the next counter holds how many were written out, at
        // most two. Five titled results give two lines and "+3 more sources".
        size_t counted = 0;
        size_t listed = 0;

        for( const json& element : block["content"] )
        {
            std::string title;
            std::string url;

            // Elements of another shape read as untitled.
            if( element.is_object() )
            {
                if( element.contains( "title" ) && element["title"].is_string() )
                    title = element["title"].get<std::string>();

                if( element.contains( "url" ) && element["url"].is_string() )
                    url = element["url"].get<std::string>();
            }

            if( title.empty() )
                continue;

            ++counted;

            // Goes on instead of leaving the loop, because the remaining titles are still needed
            // for the count.
            if( listed >= 2 )
                continue;

            if( !summary.empty() )
                summary += "\n";

            summary += "- " + title;

            if( !url.empty() )
                summary += " (" + url + ")";

            ++listed;
        }

        if( counted > listed )
            summary += "\n+" + std::to_string( counted - listed ) + " more sources";
    }

    // Reached when the block did not parse, its content is not an array or no element has a title.
    if( summary.empty() )
        summary = "(completed)";

    PostEvent( EVT_CHAT_TOOL_COMPLETE,
               ChatToolCompleteData{ m_serverToolId, m_serverToolName, summary, true, false, false, "", "" } );

    // An id left here would make the result of a later hidden tool complete this call a second
    // time.
    m_serverToolId.clear();
    m_serverToolName.clear();
}


// Picks the follow-up once the stream is over. The checks run in order, and the first two return
// because they hand the turn on to ContinueChat or ExecuteAllTools.
void CHAT_CONTROLLER::HandleLLMComplete()
{
    if( m_continueAfterMaxTokens )
    {
        // Reset before ContinueChat, since the request started there has its own end of stream and
        // would otherwise be continued again without cause.
        m_continueAfterMaxTokens = false;
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMComplete - continuing after max_tokens" );
        ContinueChat();
        return;
    }

    if( m_state.GetState() == AGENT_STATE::TOOL_USE_DETECTED )
    {
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMComplete - stream complete, starting tool execution" );
        ExecuteAllTools();
        return;
    }

    // A paused turn whose stream ended without another stop reason would wait forever.
    if( m_pauseTurnPending && !m_cancelled && m_state.GetState() == AGENT_STATE::WAITING_FOR_LLM )
    {
        m_pauseTurnPending = false;
        wxLogInfo( "CHAT_CONTROLLER::HandleLLMComplete - stream ended after pause_turn, ending the turn" );
        endTurn();
    }

    // The flag belongs to one stream, so it is dropped here also when the turn was cancelled or
    // had already left the waiting state.
    m_pauseTurnPending = false;
}
