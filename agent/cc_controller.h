#ifndef CC_CONTROLLER_H
#define CC_CONTROLLER_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/event.h>
#include <wx/string.h>

class CC_SUBPROCESS;

/// Kind of an open content block of the streamed message.
enum CC_BLOCK_TYPE
{
    BLOCK_TEXT = 0,
    BLOCK_THINKING = 1,
    BLOCK_TOOL_USE = 2,
    BLOCK_OTHER = 3
};

/// One open content block of the streamed message.
struct ContentBlockState
{
    CC_BLOCK_TYPE type = BLOCK_OTHER;
    int           index = -1;
    std::string   toolUseId;
    std::string   toolName;    ///< as the program reports it
    std::string   displayName; ///< the name shown; set only for tools that are shown
    std::string   inputJson;   ///< the input's JSON text as streamed
};

/**
 * The agent window's Claude Code backend: owns the Claude Code child process, writes the tool
 * server's configuration, starts, renews and resumes sessions, sends the user's turns and turns
 * the child's output and end into chat events for the owner. GUI thread only; it never calls
 * the window.
 */
class CC_CONTROLLER : public wxEvtHandler
{
public:
    static constexpr const char* MODEL_ID = "claude-opus-4-8";
    static constexpr size_t      PRIOR_RESULT_LIMIT = 500; ///< bytes of a tool result in the earlier conversation
    static constexpr const char* INSTALL_URL = "https://docs.anthropic.com/en/docs/claude-code/setup";

    explicit CC_CONTROLLER( wxEvtHandler* aOwner );
    ~CC_CONTROLLER() override;

    CC_CONTROLLER( const CC_CONTROLLER& ) = delete;
    CC_CONTROLLER& operator=( const CC_CONTROLLER& ) = delete;

    /// Keeps the three paths, writes the tool server's configuration and starts a new child
    /// without a session.
    void Start( const std::string& aWorkingDir, const std::string& aApiSocketPath, const std::string& aPythonPath );

    /// Ends the child at the caller's request; its end is not reported.
    virtual void Stop();

    /// A child exists and runs.
    bool IsRunning() const;

    /// A new child and a new Claude Code session.
    virtual void NewSession();

    /// A new child that resumes aSessionId.
    virtual void ResumeSession( const std::string& aSessionId );

    /// One user turn, with the earlier conversation in front when the child gets its first
    /// turn; false when no child runs.
    virtual bool SendMessage( const std::string& aText );

    nlohmann::json     GetHistory() const { return m_history; }
    void               SetHistory( const nlohmann::json& aHistory ) { m_history = aHistory; }
    const std::string& GetResponseText() const { return m_responseText; }
    void               ClearResponseText() { m_responseText.clear(); }
    const std::string& GetSessionId() const { return m_sessionId; }
    bool               IsBusy() const { return m_busy; }

    /// The earlier conversation block for aHistory: every entry but the last.
    static std::string BuildPriorConversation( const nlohmann::json& aHistory );

    /// aText when at most aLimit bytes, else its first aLimit bytes (moved back to the start of
    /// a UTF-8 character the cut would split) followed by aSuffix.
    static std::string CutText( const std::string& aText, size_t aLimit, const char* aSuffix );

    /// Whether standard-error text says the program is not signed in.
    static bool IsAuthError( const std::string& aText );

    /// The stream reader's entry: one standard-output line of the child, without its line end.
    void ParseLine( const std::string& aLine );

    /// The "sub" claim of a JSON Web Token; "" when it has none or cannot be read.
    static std::string UserIdFromToken( const std::string& aToken );

    /// Sends one usage row; runs on a detached thread with its own copies.
    static void RecordApiUsage( std::string aBaseUrl, std::string aKey, std::string aToken, std::string aBody );

    /// Handlers of the child's events (queued from its reader thread).
    void OnCCLine( wxThreadEvent& aEvent );
    void OnCCError( wxThreadEvent& aEvent );
    void OnCCExit( wxThreadEvent& aEvent );

    wxEvtHandler*                  m_owner;
    std::unique_ptr<CC_SUBPROCESS> m_subprocess;
    std::string                    m_workingDir;
    std::string                    m_apiSocketPath;
    std::string                    m_pythonPath;
    std::string                    m_mcpConfigPath;
    std::string                    m_sessionId;
    bool                           m_busy = false;
    bool&                          m_turnInProgress = m_busy; ///< the name the agent window knew first
    bool                           m_intentionalStop = false; ///< the current child's end was asked for
    std::string                    m_lastStderrLine;
    std::string                    m_stderrText;
    int                            m_messagesSent = 0;
    std::string                    m_responseText;
    wxString                       m_thinkingText;
    int                            m_thinkingBlockCount = 0;
    std::map<int, ContentBlockState> m_blocks;
    nlohmann::json                 m_history = nlohmann::json::array();
    int                            m_toolStartCount = 0;
    std::vector<std::string>       m_pendingToolIds;
    std::map<std::string, std::string> m_toolNames;

private:
    /// Replaces the child by a new one resuming aSessionId (none when empty); false, with the
    /// error logged and posted, when it cannot start.
    bool startChild( const std::string& aSessionId, const wxString& aFailureLog );

    /// Whether aEvent comes from the current child.
    bool fromCurrentChild( const wxThreadEvent& aEvent ) const;

    /// Writes the tool server's configuration; its path, or "" when none was written.
    std::string GenerateMcpConfig();

    void ResetTurnState();

    void HandleStreamEvent( const nlohmann::json& aMessage );
    void HandleContentBlockStart( const nlohmann::json& aEvent );
    void HandleContentBlockDelta( const nlohmann::json& aEvent );
    void HandleContentBlockStop( const nlohmann::json& aEvent );
    void HandleAssistantMessage( const nlohmann::json& aMessage );
    void HandleUserMessage( const nlohmann::json& aMessage );

    /// Ends the turn: session, final text, open tool cards, usage row, turn-complete.
    void HandleResultMessage( const nlohmann::json& aMessage );

    /// Starts the usage row's thread when the user is signed in.
    void recordUsage( const nlohmann::json& aUsage, const nlohmann::json* aModelUsage );
};

#endif
