#ifndef AGENT_STATE_H
#define AGENT_STATE_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// One block of a tool result that carries more than text.
struct ToolResultContentBlock
{
    int32_t     kind = 0; ///< 0 text block, 1 image block
    std::string text;
    std::string mediaType;
    std::string data; ///< Base64 image data
};

/// The result of one finished tool call, kept until the turn's results go into the history.
struct CompletedToolResult
{
    std::string                         toolUseId;
    std::string                         toolName;
    std::string                         result;
    bool                                success = false;
    bool                                isError = false;
    std::vector<ToolResultContentBlock> contentBlocks;
    bool                                hasContentBlocks = false;
};

/// A tool call that the model asked for in this turn and whose result is not yet recorded.
struct PendingToolCall
{
    std::string    id;
    std::string    name;
    nlohmann::json input;
    int64_t        startTimeMs = 0; ///< UTC milliseconds when started; 0 until then
    bool           started = false;
};

/**
 * The state machine of one conversation turn, with the tool calls of the turn. A plain value
 * used on the GUI thread only; its owner reports changes.
 */
class AGENT_STATE
{
public:
    enum STATE : int32_t
    {
        IDLE = 0,
        WAITING_FOR_LLM = 1,
        TOOL_USE_DETECTED = 2,
        EXECUTING_TOOL = 3,
        PROCESSING_TOOL_RESULT = 4,
        ERROR = 5
    };

    /// The state's name as the log prints it; "UNKNOWN" for a value outside the enumeration.
    static const char* StateName( STATE aState );

    bool IsIdle() const { return m_currentState == IDLE; }
    bool IsBusy() const { return m_currentState != IDLE; }
    bool IsExecutingTool() const { return m_currentState == EXECUTING_TOOL; }
    STATE GetState() const { return m_currentState; }

    static bool CanTransition( STATE aFrom, STATE aTo );

    /// Moves to aNewState when allowed (or already there); logs the move or the refusal.
    bool TransitionTo( STATE aNewState );

    /// Sets the state without the table check and without a log line; the turn's calls,
    /// results and error stay.
    void SetState( STATE aState ) { m_currentState = aState; }

    /// Back to IDLE from anywhere, silently, forgetting the turn's calls, results and error.
    void Reset();

    void AddPendingToolCall( const PendingToolCall& aCall );
    bool RemovePendingToolCall( const std::string& aId );
    void ClearPendingToolCalls();

    PendingToolCall* FindPendingToolCall( const std::string& aId );
    PendingToolCall* GetNextPendingToolCall();
    PendingToolCall* GetRunningToolCall();
    std::vector<PendingToolCall*> GetPendingToolCalls();

    std::string                      m_lastError;
    std::vector<CompletedToolResult> m_toolResults;

private:
    STATE                        m_currentState = IDLE;
    std::vector<PendingToolCall> m_pendingToolCalls;
};

#endif
