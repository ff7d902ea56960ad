/*
 * Turns the chat's history into one request to the language-model client and starts the streamed
 * answer. StartLLMRequest resets the per-request flags, repairs the stored history and then works
 * on a separate message array, in which ManageImageContext swaps older images for short text
 * notes. ContinueChat is the way in for a follow-up turn: it empties the answer buffers and moves
 * the state to waiting before it starts the request. A request that cannot start ends in
 * HandleLLMError.
 */
#include <core/chat_controller.h>
#include <core/chat_history_store.h>
#include <core/message_fields.h>

#include <agent_llm_client.h>
#include <cloud/agent_cloud_sync.h>

#include <wx/log.h>

using nlohmann::json;
using namespace message_fields;

namespace
{
// Limits just the images that no assistant message has followed yet; older ones are replaced
// whatever their number.
constexpr int MAX_RECENT_IMAGES = 3;

/// Where one image of the request copy sits, and what it shows.
struct IMAGE_RECORD
{
    size_t      message;
    size_t      block;
    long        inner; ///< index inside the tool result's content; -1 for a block of the message
    // True when an assistant message comes later in the array than the message holding this image.
    bool        analyzed;
    std::string label;
};
} // namespace


void CHAT_CONTROLLER::StartLLMRequest()
{
    wxLogInfo( "CHAT_CONTROLLER::StartLLMRequest called" );

    if( !m_llmClient )
    {
        HandleLLMError( "No LLM client configured", 0, "" );
        return;
    }

    // HandleLLMChunk drops chunks while m_cancelled is set, so a flag left from a stopped turn
    // would silence the new answer.
    m_cancelled = false;
    m_pauseTurnPending = false;
    m_stopRecorded = false;
    RepairHistory();

    if( !m_chatId.empty() )
    {
        std::string title = m_historyStore ? m_historyStore->m_title : std::string();
        // Both paths stay empty without cloud sync or a storage prefix. They are assigned below
        // all the same, so the client does not keep the paths of an earlier request.
        std::string chatPath;
        std::string logPath;

        if( m_cloudSync )
        {
            std::string prefix = m_cloudSync->GetStoragePrefix();

            if( !prefix.empty() )
            {
                chatPath = prefix + "/chats/" + m_chatId + ".json";
                std::string logFile = AGENT_CLOUD_SYNC::GetLatestLogFile();

                if( !logFile.empty() )
                    logPath = prefix + "/logs/" + logFile;
            }
        }

        m_llmClient->m_conversationId = m_chatId;
        m_llmClient->m_conversationTitle = title;
        m_llmClient->m_chatStoragePath = chatPath;
        m_llmClient->m_logStoragePath = logPath;
    }

    json messages = BuildApiContext();
    RepairMessageArray( messages );
    SanitizeMessages( messages );

    if( messages.is_array() && !messages.empty() )
        ManageImageContext( messages );

    // The optional hook runs before the tool list is put together, so what it changes can still
    // reach this request.
    if( m_refreshToolContext )
        m_refreshToolContext();

    MergeDynamicTools();
    std::vector<ToolDefinition> tools = GetToolsForRequest();

    // On success the answer arrives later through HandleLLMChunk and HandleLLMComplete. On false
    // the error path brings the state back to idle.
    if( !m_llmClient->AskStreamWithToolsAsync( messages, tools, m_frame ) )
        HandleLLMError( "Failed to start LLM request", 0, "" );
}


// Works in two passes: the first records where each image sits, the second walks the records from
// newest to oldest and overwrites images with text. With five images after the last assistant
// message, the newest three stay and the two oldest become notes.
void CHAT_CONTROLLER::ManageImageContext( nlohmann::json& aMessages )
{
    if( !aMessages.is_array() )
        return;

    // Stays -1 when there is no assistant message; no index is below that, so no image counts as
    // analyzed.
    long boundary = -1;

    for( size_t i = aMessages.size(); i-- > 0; )
    {
        if( Is( aMessages[i], "role", "assistant" ) )
        {
            boundary = static_cast<long>( i );
            break;
        }
    }

    std::vector<IMAGE_RECORD> records;

    for( size_t m = 0; m < aMessages.size(); ++m )
    {
        const json* content = Array( aMessages[m], "content" );

        if( !Is( aMessages[m], "role", "user" ) || !content )
            continue;

        // With the roles user, assistant, user the boundary is 1: an image in message 0 is
        // analyzed, one in message 2 is not.
        bool analyzed = static_cast<long>( m ) < boundary;

        for( size_t b = 0; b < content->size(); ++b )
        {
            const json& block = ( *content )[b];

            if( Is( block, "type", "image" ) )
            {
                records.push_back( { m, b, -1, analyzed, "user-attached image" } );
                continue;
            }

            const json* inner = Array( block, "content" );

            if( !Is( block, "type", "tool_result" ) || !inner )
                continue;

            // The first text element of the tool result names its images; without one, or when its
            // text is not a string, the label stays "screenshot".
            std::string label = "screenshot";

            for( const json& element : *inner )
            {
                if( Is( element, "type", "text" ) )
                {
                    const std::string* text = Text( element, "text" );
                    label = text ? *text : "screenshot";
                    break;
                }
            }

            for( size_t e = 0; e < inner->size(); ++e )
            {
                if( Is( ( *inner )[e], "type", "image" ) )
                    records.push_back( { m, b, static_cast<long>( e ), analyzed, label } );
            }
        }
    }

    if( records.empty() )
        return;

    int replaced = 0;
    int recent = 0;

    for( size_t r = records.size(); r-- > 0; )
    {
        const IMAGE_RECORD& record = records[r];
        bool                replace = record.analyzed;

        // Going from newest to oldest makes the limit fall on the oldest images: the fourth fresh
        // one raises the count to 4, above 3, and is replaced.
        if( !record.analyzed )
            replace = ++recent > MAX_RECENT_IMAGES;

        if( !replace )
            continue;

        // One element is overwritten by one element, so the indices in the remaining records stay
        // valid. For a tool result just the inner image changes, and the block around it keeps its
        // other fields.
        json& block = aMessages[record.message]["content"][record.block];
        json& image = record.inner < 0 ? block : block["content"][static_cast<size_t>( record.inner )];
        image = { { "type", "text" },
                  { "text", "[Image: " + record.label
                                    + ( record.analyzed ? " - already analyzed]"
                                                        : " - removed to reduce context size]" ) } };
        ++replaced;
    }

    wxLogInfo( "ManageImageContext: %zu images found, %d replaced (max recent: %d)", records.size(), replaced,
               MAX_RECENT_IMAGES );
}


void CHAT_CONTROLLER::ContinueChat()
{
    wxLogInfo( "CHAT_CONTROLLER::ContinueChat called - starting next LLM turn" );

    // The chunk handlers append to these buffers, so leftovers of the previous answer would run
    // into the next one.
    m_responseText.clear();
    m_thinkingText.clear();
    m_thinkingSignature.clear();
    m_toolUseBlocks = json::array();
    m_serverToolBlocks = json::array();
    m_state.m_toolResults.clear();

    AGENT_STATE::STATE oldState = m_state.GetState();
    m_state.TransitionTo( AGENT_STATE::WAITING_FOR_LLM );
    PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ oldState, m_state.GetState() } );

    StartLLMRequest();
}
