#ifndef CHAT_EVENTS_H
#define CHAT_EVENTS_H

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/event.h>
#include <wx/string.h>

/**
 * The events through which the chat engine reports to the agent window: the language-model
 * stream, finished asynchronous tools and the chat events. Every event is queued, so its handler
 * runs later on the GUI thread; the payload is a heap copy that the handler owns and deletes.
 */

extern const wxEventType EVT_LLM_STREAM_CHUNK;
extern const wxEventType EVT_LLM_STREAM_COMPLETE;
extern const wxEventType EVT_LLM_STREAM_ERROR;
extern const wxEventType EVT_ASYNC_TOOL_COMPLETE;

extern const wxEventType EVT_CHAT_TEXT_DELTA;
extern const wxEventType EVT_CHAT_THINKING_START;
extern const wxEventType EVT_CHAT_THINKING_DELTA;
extern const wxEventType EVT_CHAT_THINKING_DONE;
extern const wxEventType EVT_CHAT_TOOL_GENERATING;
extern const wxEventType EVT_CHAT_TOOL_START;
extern const wxEventType EVT_CHAT_TOOL_COMPLETE;
extern const wxEventType EVT_CHAT_TURN_COMPLETE;
extern const wxEventType EVT_CHAT_ERROR;
extern const wxEventType EVT_CHAT_STATE_CHANGED;
extern const wxEventType EVT_CHAT_TITLE_DELTA;
extern const wxEventType EVT_CHAT_TITLE_GENERATED;
extern const wxEventType EVT_CHAT_HISTORY_LOADED;
extern const wxEventType EVT_CHAT_COMPACTION;

/// What one parsed unit of the model's answer stream says; decides which chunk texts are set.
enum class LLM_CHUNK_TYPE : int32_t
{
    TEXT_DELTA = 0,
    THINKING_START = 1,
    THINKING_DELTA = 2,
    THINKING_DONE = 3,
    TOOL_USE_START = 4,
    TOOL_USE = 5,
    TOOL_USE_DONE = 6,
    COMPACTION_START = 7,
    COMPACTION = 8,
    END_TURN = 9,
    MAX_TOKENS = 10,
    PAUSE_TURN = 11,
    SERVER_TOOL_USE = 12,
    SERVER_TOOL_RESULT = 13,
    REFUSAL = 14,
    ERROR = 15
};

struct LLMStreamChunk
{
    LLM_CHUNK_TYPE type = LLM_CHUNK_TYPE::TEXT_DELTA;
    std::string    text;
    std::string    thinking;
    std::string    signature;
    std::string    toolUseId;
    std::string    toolName;
    std::string    toolInput;         ///< the input JSON text as streamed
    std::string    compactionContent;
    std::string    errorMessage;
    std::string    errorType;
    std::string    serverBlockJson;   ///< compact JSON of a server-side tool block

    /// Chunks parsed together with this one, in order after it: they share its event.
    std::vector<LLMStreamChunk> following;
};

/// Calls aVisit for aChunk and then for each chunk that came with it, in order.
template <typename VISIT>
void ForEachStreamChunk( const LLMStreamChunk& aChunk, VISIT&& aVisit )
{
    aVisit( aChunk );

    for( const LLMStreamChunk& next : aChunk.following )
        aVisit( next );
}

/// The end of one request.
struct LLMStreamComplete
{
    bool        success = false;
    long        httpStatus = 0; ///< 0 when no HTTP answer was involved
    std::string error;
};

struct AsyncToolCompleteData
{
    std::string toolUseId;
    std::string toolName;
    std::string result;
    bool        success = false;
};

struct ChatTextDeltaData
{
    std::string text;  ///< the whole answer text of the current response so far
    std::string delta; ///< the new piece
};

struct ChatThinkingStartData
{
    int32_t unused = 0;
};

struct ChatThinkingDeltaData
{
    wxString thinking; ///< the current block so far
    wxString delta;
};

struct ChatThinkingDoneData
{
    wxString thinking;
};

struct ChatToolGeneratingData
{
    std::string toolUseId;
    std::string toolName;
};

struct ChatToolStartData
{
    std::string    toolUseId;
    std::string    toolName;
    std::string    description; ///< titles the tool card
    nlohmann::json input;
};

struct ChatToolCompleteData
{
    std::string toolUseId;
    std::string toolName;
    std::string result;
    bool        success = false;
    bool        isError = false; ///< the result reports an error although the tool returned
    bool        hasImage = false;
    std::string imageBase64;
    std::string imageMediaType;
};

struct ChatTurnCompleteData
{
    bool hadToolCalls = false;
    bool continuing = false; ///< another model turn follows at once
};

struct ChatErrorData
{
    std::string message;
    long        httpStatus = 0;
    std::string errorType;
    bool        canRetry = false;
    bool        isContextLimit = false;
};

struct ChatStateChangedData
{
    int32_t oldState = 0; ///< AGENT_STATE::STATE
    int32_t newState = 0;
};

struct ChatTitleDeltaData
{
    std::string title;
};

struct ChatTitleGeneratedData
{
    std::string title;
};

struct ChatHistoryLoadedData
{
    std::string chatId;
    std::string title;
};

namespace chat_events_detail
{
template <typename T>
constexpr bool IS_CHAT_RECORD = std::is_same_v<T, ChatTextDeltaData>
        || std::is_same_v<T, ChatThinkingStartData> || std::is_same_v<T, ChatThinkingDeltaData>
        || std::is_same_v<T, ChatThinkingDoneData> || std::is_same_v<T, ChatToolGeneratingData>
        || std::is_same_v<T, ChatToolStartData> || std::is_same_v<T, ChatToolCompleteData>
        || std::is_same_v<T, ChatTurnCompleteData> || std::is_same_v<T, ChatErrorData>
        || std::is_same_v<T, ChatStateChangedData> || std::is_same_v<T, ChatTitleDeltaData>
        || std::is_same_v<T, ChatTitleGeneratedData> || std::is_same_v<T, ChatHistoryLoadedData>;

/// Queues a thread event of aType carrying aPayload (owned by the receiver from here on).
template <typename T>
void QueuePayload( wxEvtHandler* aHandler, wxEventType aType, T* aPayload )
{
    wxThreadEvent* event = new wxThreadEvent( aType, -1 );
    event->SetPayload<T*>( aPayload );
    wxQueueEvent( aHandler, event );
}
} // namespace chat_events_detail

/// Posts a chat event with a heap copy of aData; does nothing when aHandler is null.
template <typename T>
void PostChatEvent( wxEvtHandler* aHandler, wxEventType aType, const T& aData )
{
    static_assert( chat_events_detail::IS_CHAT_RECORD<T>, "not a chat payload record" );

    if( aHandler )
        chat_events_detail::QueuePayload( aHandler, aType, new T( aData ) );
}

/// Posts a chat event without payload (the compaction notice); does nothing when aHandler is null.
void PostChatEvent( wxEvtHandler* aHandler, wxEventType aType );

void PostLLMStreamChunk( wxEvtHandler* aHandler, const LLMStreamChunk& aChunk );
void PostLLMStreamChunk( wxEvtHandler* aHandler, LLMStreamChunk&& aChunk );
/// Hands a chunk already on the heap to the event, without a copy.
void PostLLMStreamChunk( wxEvtHandler* aHandler, std::unique_ptr<LLMStreamChunk> aChunk );
void PostLLMStreamComplete( wxEvtHandler* aHandler, const LLMStreamComplete& aComplete );
void PostLLMStreamError( wxEvtHandler* aHandler, const std::string& aError, long aHttpStatus );
void PostAsyncToolComplete( wxEvtHandler* aHandler, const AsyncToolCompleteData& aResult );

#endif
