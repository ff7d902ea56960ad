/*
 * Writes messages into the chat history and handles stopping, starting and switching chats. Cancel
 * is the common first step: NewChat and LoadChat both call it, so a running turn is closed before
 * its state is thrown away. Depending on the state, it records either the partial answer or an
 * error result for the open tool calls, then forces the state machine to IDLE. LoadChat saves the
 * old chat if Cancel added to it, then loads the new one and repairs it before announcing it.
 */
#include <core/chat_controller.h>
#include <core/chat_history_store.h>

#include <agent_llm_client.h>

#include <wx/log.h>

using nlohmann::json;

namespace
{
const char* const STOPPED = "*(Stopped)*";
const char* const TOOL_STOPPED = "Tool execution was stopped by the user.";

// In these states Cancel answers open tool calls; in the others it records the partial answer.
bool IsToolPhase( AGENT_STATE::STATE aState )
{
    return aState == AGENT_STATE::TOOL_USE_DETECTED || aState == AGENT_STATE::EXECUTING_TOOL
           || aState == AGENT_STATE::PROCESSING_TOOL_RESULT;
}

ChatErrorData LocalError( const std::string& aMessage )
{
    ChatErrorData data;
    data.message = aMessage;
    return data;
}
} // namespace


// Returns a null value unless both text and signature are present, so callers test is_null before
// adding the block.
json CHAT_CONTROLLER::ThinkingBlock() const
{
    if( m_thinkingText.empty() || m_thinkingSignature.empty() )
        return json();

    return { { "type", "thinking" },
             { "thinking", m_thinkingText.utf8_string() },
             { "signature", m_thinkingSignature } };
}


void CHAT_CONTROLLER::AddToHistory( const json& aMessage )
{
    // The replace handler swaps invalid UTF-8 for a substitute character in the log text; the
    // strict default would throw before the message is stored.
    wxLogInfo( "CHAT_CONTROLLER::AddToHistory [%zu] %s", m_history.size(),
               wxString::FromUTF8( aMessage.dump( -1, ' ', false, json::error_handler_t::replace ) ) );
    m_history.push_back( aMessage );
}


// Builds one message in a fixed order: thinking, server tool blocks, answer text, then the tool
// calls. The calls come last because their results follow in the next message.
void CHAT_CONTROLLER::AddAssistantMessageToHistory( const json& aToolUseBlocks )
{
    json content = json::array();
    json thinking = ThinkingBlock();

    if( !thinking.is_null() )
        content.push_back( std::move( thinking ) );

    if( m_serverToolBlocks.is_array() )
    {
        for( const json& block : m_serverToolBlocks )
            content.push_back( block );
    }

    if( !m_responseText.empty() )
        content.push_back( { { "type", "text" }, { "text", m_responseText } } );

    if( aToolUseBlocks.is_array() )
    {
        for( const json& block : aToolUseBlocks )
            content.push_back( block );
    }

    AddToHistory( { { "role", "assistant" }, { "content", std::move( content ) } } );
}


void CHAT_CONTROLLER::Cancel()
{
    // Kept from before the transition, because it picks the branch below and is reported as the
    // old state in the event.
    AGENT_STATE::STATE state = m_state.GetState();

    wxLogInfo( "CHAT_CONTROLLER::Cancel called, state=%d, responseLen=%zu, thinkingLen=%zu, chatId=%s",
               static_cast<int>( state ), m_responseText.size(), m_thinkingText.length(),
               wxString::FromUTF8( m_chatId ) );

    m_cancelled = true;
    m_continueAfterMaxTokens = false;

    // This only raises a flag for the client; nothing here waits for the request to end.
    if( m_llmClient )
        m_llmClient->m_cancelRequested = true;

    bool toolPhase = IsToolPhase( state );
    bool hasResponse = !m_responseText.empty();
    bool hasThinking = !m_thinkingText.empty();

    // A partial answer that an earlier stop recorded is not recorded again.
    if( state == AGENT_STATE::IDLE && ( m_stopRecorded || ( !hasResponse && !hasThinking ) ) )
    {
        wxLogInfo( "CHAT_CONTROLLER::Cancel - IDLE with no partial content, skipping" );
        // Results of a stopped turn must not travel with the next one.
        m_state.m_toolResults.clear();
        return;
    }

    wxLogInfo( "CHAT_CONTROLLER::Cancel toolStateActive=%d, hasResponse=%d, hasThinking=%d", toolPhase ? 1 : 0,
               hasResponse ? 1 : 0, hasThinking ? 1 : 0 );

    // An answer of "Hello" is stored as "Hello", a blank line and the stop marker. If there is
    // neither text nor a signed thinking block, the marker stands alone, so the message is never
    // empty.
    if( !toolPhase )
    {
        json content = json::array();
        json thinking = ThinkingBlock();

        if( !thinking.is_null() )
            content.push_back( std::move( thinking ) );

        if( hasResponse )
            content.push_back( { { "type", "text" }, { "text", m_responseText + "\n\n" + STOPPED } } );

        if( content.empty() )
            content.push_back( { { "type", "text" }, { "text", STOPPED } } );

        AddToHistory( { { "role", "assistant" }, { "content", std::move( content ) } } );
        // Makes another Cancel in IDLE return early, although the response text is still there.
        m_stopRecorded = true;
        wxLogInfo( "CHAT_CONTROLLER::Cancel - added partial response to history, historySize=%zu",
                   m_history.size() );
    }
    else
    {
        // Ids come from two places, the tool use blocks and the pending calls, which can name the
        // same call. Duplicates are skipped so that each call gets a single result.
        std::vector<std::string> ids;

        auto collect = [&]( const std::string& aId )
        {
            if( !aId.empty() && std::find( ids.begin(), ids.end(), aId ) == ids.end() )
                ids.push_back( aId );
        };

        if( m_toolUseBlocks.is_array() )
        {
            for( const json& block : m_toolUseBlocks )
            {
                if( block.is_object() && block.contains( "id" ) && block["id"].is_string() )
                    collect( block["id"].get<std::string>() );
            }
        }

        for( PendingToolCall* call : m_state.GetPendingToolCalls() )
            collect( call->id );

        if( !ids.empty() )
        {
            json content = json::array();

            for( const std::string& id : ids )
            {
                content.push_back( { { "type", "tool_result" },
                                     { "tool_use_id", id },
                                     { "content", TOOL_STOPPED },
                                     { "is_error", true } } );
            }

            // Tool results travel in a user message; without one, the calls would stay unanswered
            // in the history.
            AddToHistory( { { "role", "user" }, { "content", std::move( content ) } } );
        }
    }

    // Dropped now that the calls are answered, so that nothing from the stopped turn is handled
    // again.
    m_state.ClearPendingToolCalls();
    m_state.m_toolResults.clear();
    m_toolUseBlocks = json::array();
    m_serverToolBlocks = json::array();

    // The table refuses IDLE from the two short tool states; a stop ends the turn from any state.
    if( !m_state.TransitionTo( AGENT_STATE::IDLE ) )
        m_state.SetState( AGENT_STATE::IDLE );

    PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ state, m_state.GetState() } );
}


void CHAT_CONTROLLER::NewChat()
{
    wxLogInfo( "CHAT_CONTROLLER::NewChat called" );
    // Runs first because it needs the old state and texts, and may append to m_history, which is
    // emptied next. Nothing is saved here.
    Cancel();

    m_history = json::array();
    m_responseText.clear();
    m_thinkingText.clear();
    m_chatId.clear();
    m_titleMessage.clear();
    m_toolUseBlocks = json::array();
    m_serverToolBlocks = json::array();
    m_lastSchematicSnapshot.clear();
    m_projectModifiedNotified = false;
    m_stopRecorded = false;
    m_state.Reset();
}


void CHAT_CONTROLLER::LoadChat( const std::string& aChatId )
{
    wxLogInfo( "CHAT_CONTROLLER::LoadChat called with chatId: %s", wxString::FromUTF8( aChatId ) );

    if( !m_historyStore )
    {
        PostEvent( EVT_CHAT_ERROR, LocalError( "No history database configured" ) );
        return;
    }

    // Remembered so that growth during Cancel can be detected: 8 before and 9 after means a stop
    // was recorded and the old chat needs saving.
    size_t before = m_history.size();
    wxLogInfo( "CHAT_CONTROLLER::LoadChat - about to Cancel, oldChatId=%s, historySize=%zu",
               wxString::FromUTF8( m_chatId ), before );

    Cancel();

    if( !m_chatId.empty() && m_history.size() > before )
    {
        wxLogInfo( "CHAT_CONTROLLER::LoadChat - Cancel added content, saving old chat=%s, historySize=%zu",
                   wxString::FromUTF8( m_chatId ), m_history.size() );
        // SaveChat receives no chat id, so the old messages are written before the store is asked
        // for another chat.
        m_historyStore->SaveChat( m_history );
    }

    m_responseText.clear();
    m_thinkingText.clear();
    m_thinkingSignature.clear();
    m_toolUseBlocks = json::array();
    m_serverToolBlocks = json::array();
    m_stopRecorded = false;

    wxLogInfo( "CHAT_CONTROLLER::LoadChat - loading new chat=%s", wxString::FromUTF8( aChatId ) );

    json loaded = m_historyStore->LoadChat( aChatId );

    // On failure m_chatId and m_history still hold the old chat, though its streaming buffers are
    // already cleared.
    if( loaded.is_null() )
    {
        PostEvent( EVT_CHAT_ERROR, LocalError( "Failed to load chat" ) );
        return;
    }

    m_chatId = aChatId;
    m_history = std::move( loaded );
    // Needs the new m_history in place, and comes before the event so that listeners meet the
    // repaired messages.
    RepairHistory();
    m_titleMessage.clear();
    PostEvent( EVT_CHAT_HISTORY_LOADED, ChatHistoryLoadedData{ aChatId, m_historyStore->m_title } );
}
