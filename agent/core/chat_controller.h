#ifndef CHAT_CONTROLLER_H
#define CHAT_CONTROLLER_H

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/event.h>
#include <wx/string.h>

#include <agent_mode.h>
#include <agent_state.h>
#include <chat_events.h>
#include <tools/tool_definition.h>

class AGENT_AUTH;
class AGENT_CLOUD_SYNC;
class AGENT_LLM_CLIENT;
class CHAT_HISTORY_STORE;
class wxTimer;

/// Shared with the controller's worker threads: tells them, under the lock, whether the
/// controller (and so its receiver) still exists.
struct CONTROLLER_LIFE
{
    std::mutex lock;
    bool       alive = true;
};

/**
 * The conversation engine of the agent window: the open chat's history, the running turn's
 * state and stream buffers, the tools offered to the model, and the hooks through which it
 * reaches the window. It never calls into a window: it queues chat events to its receiver and
 * calls the callables the window installs. GUI thread only.
 */
class CHAT_CONTROLLER : public wxEvtHandler
{
public:
    /// aFrame receives every chat event; with null, events are dropped.
    explicit CHAT_CONTROLLER( wxEvtHandler* aFrame );
    ~CHAT_CONTROLLER() override;

    CHAT_CONTROLLER( const CHAT_CONTROLLER& ) = delete;
    CHAT_CONTROLLER& operator=( const CHAT_CONTROLLER& ) = delete;

    /// Sets the model here, on the streaming client (when set) and on the tool registry.
    void SetModel( const std::string& aModel );

    AGENT_STATE::STATE GetState() const { return m_state.GetState(); }
    bool               IsIdle() const { return m_state.IsIdle(); }
    bool               IsBusy() const { return m_state.IsBusy(); }

    /// Queues a chat event without payload to the receiver.
    void PostEvent( wxEventType aType );

    /// Queues a chat event with a copy of aData to the receiver.
    template <typename T>
    void PostEvent( wxEventType aType, const T& aData )
    {
        PostChatEvent( m_frame, aType, aData );
    }

    /// Fixes the pairing of tool calls and results and merges user messages in a row; true when
    /// anything changed. Values of the wrong type read as missing.
    static bool RepairMessageArray( nlohmann::json& aMessages );

    /// Repairs m_history and saves the chat when something changed.
    void RepairHistory();

    /// Settles repeated roles of a request copy and leaves out media no longer stored.
    static void SanitizeMessages( nlohmann::json& aMessages );

    /// The messages of a request: from the last compaction marker on, without error entries.
    nlohmann::json BuildApiContext() const;

    /// Appends the registry's dynamic tools to m_tools, once; asks again while there are none.
    void MergeDynamicTools();

    /// The tools of one request, by agent mode and open editors.
    std::vector<ToolDefinition> GetToolsForRequest() const;

    /// Writes the history plus the partial answer being streamed into the chat file.
    void SaveStreamingSnapshot();

    /// SaveStreamingSnapshot when more than 5 s have passed since the last one.
    void SaveStreamingSnapshotIfDue();

    /// Ends a failed turn: reports it, takes back the unanswered user message, back to IDLE.
    void HandleLLMError( const std::string& aMessage, long aHttpStatus, const std::string& aErrorType );

    /// Asks for a title of the chat that starts with aMessage; nothing for an empty text.
    void RequestTitle( const std::string& aMessage );

    /// Sends m_titleMessage to the title service on a detached thread.
    void GenerateTitle();

    /// Sends the conversation, repaired and trimmed, with the request's tools.
    void StartLLMRequest();

    /// Replaces the images of a request copy that the model has answered, and all but the last
    /// three of the others, by short texts.
    static void ManageImageContext( nlohmann::json& aMessages );

    /// Starts the next request of a turn.
    void ContinueChat();

    /// Appends a copy of aMessage to the history; no save, no event.
    void AddToHistory( const nlohmann::json& aMessage );

    /// Records the assistant message of a turn that asks for tools: thinking (with its
    /// signature), server-tool blocks, text, then aToolUseBlocks.
    void AddAssistantMessageToHistory( const nlohmann::json& aToolUseBlocks );

    /// Stops the running turn: records the partial answer or a stopped result per tool, then IDLE.
    void Cancel();

    /// Stops the turn and empties the conversation.
    void NewChat();

    /// Stops the turn (saving what that added to the old chat) and opens the stored chat aChatId.
    void LoadChat( const std::string& aChatId );

    /// Announces one tool call: the tool-start event and the activity-log record.
    void EmitToolStart( const std::string& aToolUseId, const std::string& aToolName, const nlohmann::json& aInput );

    /// Hands the next unstarted (frame-managed) tool to the window, or continues the chat.
    void ExecuteDeferredFrameTool();

    /// Writes the turn's tool results, in finishing order, as one user message.
    void AddAllToolResultsToHistory();

    /// Runs the pending tool calls of the turn.
    void ExecuteAllTools();

    /// Records one tool result; the last one of the turn continues the chat.
    void ProcessToolResult( const std::string& aToolUseId, const std::string& aResult, bool aSuccess );

    /// The window's entry for results of tools run elsewhere.
    void SubmitToolResult( const std::string& aToolUseId, const std::string& aResult, bool aSuccess )
    {
        ProcessToolResult( aToolUseId, aResult, aSuccess );
    }

    /// Takes one chunk of the running answer's stream; dropped while the turn is cancelled.
    void HandleLLMChunk( const LLMStreamChunk& aChunk );

    /// Records a tool that the service runs itself and shows its card.
    void HandleServerToolUse( const LLMStreamChunk& aChunk );

    /// Records a server tool's result and completes its card with a short summary.
    void HandleServerToolResult( const LLMStreamChunk& aChunk );

    /// The end of the stream: continues after an output limit, or runs the tools asked for.
    void HandleLLMComplete();

    /// Sends a typed message.
    void SendMessage( const std::string& aText );

    /// Sends a message with attachments, each a pair of Base64 data and media type.
    void SendMessageWithAttachments( const std::string& aText,
                                     const std::vector<std::pair<std::string, std::string>>& aAttachments );

    /// Stores the user message with its context blocks and starts a turn; only when idle.
    void DoSendMessage( const std::string& aText, const nlohmann::json& aAttachments );

    /// Replaces the stored schematic snapshot by a fresh one from the window.
    void TakeSchematicSnapshot();

    /// The user's own schematic edits since the stored snapshot, one "- " line each; empty when
    /// there are none or no snapshot can be compared.
    std::string GetUserEditsSummary();

    /// aValue printed with two decimals.
    static std::string FormatTwoDecimals( double aValue );

    /// The monotonic clock of the streaming snapshot; a seam for tests.
    void SetClock( std::function<std::chrono::steady_clock::time_point()> aClock ) { m_clock = std::move( aClock ); }

    wxEvtHandler*                            m_frame;
    nlohmann::json                           m_history = nlohmann::json::array();
    std::string                              m_responseText;
    wxString                                 m_thinkingText;
    std::string                              m_thinkingSignature;
    std::string                              m_model;
    std::string                              m_chatId;
    AGENT_STATE                              m_state;
    nlohmann::json                           m_toolUseBlocks;
    nlohmann::json                           m_serverToolBlocks = nlohmann::json::array();
    int                                      m_serverToolCounter = 0;
    std::string                              m_serverToolId;
    std::string                              m_serverToolName;
    bool                                     m_cancelled = false;
    bool                                     m_continueAfterMaxTokens = false;
    bool                                     m_pauseTurnPending = false; ///< the stream paused for a server tool
    bool                                     m_stopRecorded = false; ///< a stop put the partial answer in the history
    std::atomic<bool>                        m_destroying{ false };
    AGENT_LLM_CLIENT*                        m_llmClient = nullptr;
    CHAT_HISTORY_STORE*                      m_historyStore = nullptr;
    AGENT_AUTH*                              m_auth = nullptr;
    AGENT_CLOUD_SYNC*                        m_cloudSync = nullptr;
    std::function<std::string( int, const std::string& )> m_sendRequest;
    std::function<std::string()>             m_getProjectContext;
    std::function<std::string()>             m_schematicSnapshotCallback;
    std::function<void()>                    m_refreshToolContext;
    std::function<bool()>                    m_hasQueuedMessage;
    std::function<void()>                    m_onProjectModified;
    bool                                     m_projectModifiedNotified = false;
    std::string                              m_lastSchematicSnapshot;
    std::chrono::steady_clock::time_point    m_lastSnapshotTime{};
    std::vector<ToolDefinition>              m_tools;
    bool                                     m_dynamicToolsMerged = false;
    AGENT_MODE                               m_agentMode = EXECUTE;
    std::string                              m_titleMessage;

private:
    /// TransitionTo aState and the state event, also when the change is refused.
    void transitionAndPost( AGENT_STATE::STATE aState );

    /// Stores the answer of a stopped model turn when it has any content, then empties it.
    void storeStoppedAnswer();

    /// Empties the answer buffers once the answer is in the history.
    void clearRecordedAnswer();

    /// Stores the answer, IDLE and the turn's end.
    void endTurn();

    /// The deferred run of ExecuteAllTools: only while the turn still waits for its tools, and
    /// only once no nested event loop runs any more.
    void retryDeferredTools();

    /// Starts a detached thread that runs one tool and posts its result to the receiver.
    void startToolThread( const std::string& aToolUseId, const std::string& aToolName, const nlohmann::json& aInput );

    /// The thinking block of the answer, or null without text or signature.
    nlohmann::json ThinkingBlock() const;

    std::string                                          m_titleUrl;
    std::function<std::chrono::steady_clock::time_point()> m_clock;
    std::shared_ptr<CONTROLLER_LIFE>                     m_life;
    std::unique_ptr<wxTimer>                             m_toolRetryTimer;
};

#endif
