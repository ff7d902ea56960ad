#ifndef AGENT_FRAME_H
#define AGENT_FRAME_H

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <agent_project_context.h>
#include <agent_state.h>
#include <bridge/chat_page_actions.h>
#include <core/chat_history_store.h>
#include <origin_transforms.h>
#include <qoway_player.h>
#include <tools/tool_definition.h>
#include <view/file_attach.h>

class AGENT_AUTH;
class AGENT_SIGN_IN;
class AGENT_CLOUD_SYNC;
class AGENT_LLM_CLIENT;
class CC_CONTROLLER;
class CHAT_CONTROLLER;
class STREAMING_VIEW;
class WEBVIEW_BRIDGE;
class WEBVIEW_PANEL;
class wxArrayString;
class wxMenu;

/// Menu ids of the agent window's accelerators (7001 is the copy-image menu item).
enum AGENT_FRAME_COMMAND
{
    ID_AGENT_COPY = 7000,
    ID_AGENT_COPY_IMAGE = 7001,
    ID_AGENT_NEW_CHAT = 7002,
    ID_AGENT_FOCUS_INPUT = 7003,
    ID_AGENT_SEARCH = 7004,
    ID_AGENT_ESCAPE = 7005,
};

/// The chat page as the window shows it: the light variant unless the desktop theme is dark.
wxString AgentChatPageForTheme( const wxString& aPageHtml, bool aDarkTheme );

/// The script the Escape key runs in the page.
wxString AgentEscapeScript( bool aGenerating );

/// aFullHtml with aHtml added as the newest chat element: in front of the first occurrence of
/// aQueuedBubbleHtml when that is not empty and present (queued bubbles stay last), else at the end.
wxString AgentInsertChatHtml( const wxString& aFullHtml, const wxString& aQueuedBubbleHtml, const wxString& aHtml );

/// A message typed while a turn runs, with its attachments; sent with the others when it ends.
struct QUEUED_MESSAGE
{
    wxString                     text;
    std::vector<FILE_ATTACHMENT> attachments;
};

/// aText for a user bubble: & < > escaped and line feeds as <br>; quotes stay as typed.
wxString AgentEscapeBubbleText( const wxString& aText );

/// The user bubble of a sent message: its images and documents, then the escaped text.
wxString AgentUserBubbleHtml( const wxString& aText, const std::vector<FILE_ATTACHMENT>& aAttachments );

/// The one bubble that shows every queued message, dimmed.
wxString AgentQueuedBubbleHtml( const std::vector<QUEUED_MESSAGE>& aQueue );

/// The texts of the queue joined by line feeds, empty ones skipped.
wxString AgentJoinQueuedTexts( const std::vector<QUEUED_MESSAGE>& aQueue );

/// aHtml with every streaming element's opening tag made a plain <div>.
wxString AgentFreezeStreamingDivs( const wxString& aHtml );

/// Whether some message of aMessages is the user's.
bool AgentHasUserMessage( const nlohmann::json& aMessages );

/// The name under which a previewed file is written: aName's base name; empty when its type is
/// not one that is opened.
std::string AgentPreviewFileName( const std::string& aName );

/// The reference that the selection pill puts into the input, from its label.
wxString AgentSelectionReference( const wxString& aLabel );

/// The window's file dialog: fills aPaths and returns true when the user confirmed.
using AGENT_FILE_CHOOSER = std::function<bool( wxWindow* aParent, const wxString& aTitle, const wxString& aFilter,
                                               long aStyle, wxArrayString& aPaths )>;

/**
 * The agent window: hosts the chat page and owns the objects of one chat session. There is one
 * per process; the user's close only hides it, so the chat and the sign-in survive.
 */
class AGENT_FRAME : public QOWAY_PLAYER, public CHAT_PAGE_ACTIONS
{
public:
    AGENT_FRAME( QOWAY* aQoway, wxWindow* aParent );
    ~AGENT_FRAME() override;

    /// The agent window opens no files; any request counts as done.
    bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl = 0 ) override { return true; }

    wxWindow* GetToolCanvas() const override { return const_cast<AGENT_FRAME*>( this ); }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_originTransforms; }

    /// Mail from the other frames; the manager's sign-in session arrives here.
    void QowayMailIn( QOWAY_MAIL_EVENT& aEvent ) override;

    /// Changes of the common settings leave the window as it is.
    void CommonSettingsChanged( int aFlags ) override {}

    /// Adds one finished element to the chat, in the window's copy and in the page.
    void AppendChatHtml( const wxString& aHtml );

    /// Marks a render as pending and starts the 50 ms render timer unless it runs.
    void ScheduleRender();

    /// Loads the terminal module ahead of its first use: two attempts, one warning when both fail.
    void PreloadTerminal();

    WEBVIEW_BRIDGE* GetBridge() const { return m_bridge.get(); }
    WEBVIEW_PANEL*  GetWebViewPanel() const { return m_webView; }

    /// Puts aRunner in place of the web view for the scripts the window runs itself (tests).
    void SetPageScriptRunner( std::function<void( const wxString& )> aRunner ) { m_pageScriptRunner = std::move( aRunner ); }

    // Chat page actions; the chat operations behind them come with their own parts of the window.
    void OnBridgeSubmit( const nlohmann::json& aMessage ) override;
    void DoAttachClick() override;
    void OnBridgeEditQueued() override;
    void OnBridgeLinkClick( const nlohmann::json& aMessage ) override;
    void OnBridgeCopy( const nlohmann::json& aMessage ) override;
    void OnBridgeCopyImage( const nlohmann::json& aMessage ) override;
    void OnBridgePreviewImage( const nlohmann::json& aMessage ) override;
    void OnBridgePreviewFile( const nlohmann::json& aMessage ) override;
    void DoNewChat() override;
    void DoHistoryOpen() override;
    void DoHistorySearch( const wxString& aQuery ) override;
    void LoadConversation( const std::string& aChatId ) override;
    void DoHistoryDelete( const std::string& aChatId ) override;
    void DoModelChange( const std::string& aModel ) override;
    void DoSendClick() override;
    void DoStopClick() override;
    void DoSelectionPillClick() override;
    void DoPlanToggle() override;
    void DoPlanApprove() override;
    void DoAutoApproveToggle() override;
    void DoPendingChangesToggle() override;
    void DoPendingChangesAcceptAll() override;
    void DoPendingChangesRejectAll() override;
    void DoPendingChangesView( const wxString& aSheetPath, bool aIsPcb ) override;
    void DoPendingChangesAcceptSheet( const wxString& aSheetPath, bool aIsPcb ) override;
    void DoPendingChangesRejectSheet( const wxString& aSheetPath, bool aIsPcb ) override;
    void DoSignIn() override;
    void DoCcPromoAccept() override;
    void DoCcPromoDismiss() override;

    /// Active backend: 0 the language-model proxy, 1 Claude Code.
    int                              m_backend = 0;
    nlohmann::json                   m_chatMessages = nlohmann::json::array();
    CHAT_HISTORY_STORE               m_historyStore;
    AGENT_STATE                      m_agentState;
    std::string                      m_requestReply;
    bool                             m_cancelRequested = false;
    std::string                      m_schSelectionJson;
    std::string                      m_pcbSelectionJson;
    wxString                         m_selectionPillLabel;
    wxImage                          m_copyImage;
    std::vector<QUEUED_MESSAGE>      m_queuedMessages;
    wxString                         m_queuedBubbleHtml;
    bool                             m_relayedToolWaiting = false;
    std::string                      m_relayedToolResult;
    AGENT_AUTH*                      m_auth = nullptr;
    bool                             m_ownsAuth = false;
    std::shared_ptr<AGENT_CLOUD_SYNC> m_cloudSync;
    wxString                         m_fullHtmlContent;
    wxTimer                          m_renderTimer;
    wxTimer                          m_animationTimer;
    bool                             m_renderPending = false;
    int                              m_animationStep = 0;
    bool                             m_isGenerating = false;
    std::unique_ptr<AGENT_LLM_CLIENT> m_llmClient;
    std::vector<ToolDefinition>      m_toolDefinitions;
    std::unique_ptr<CHAT_CONTROLLER> m_chatController;
    std::unique_ptr<CC_CONTROLLER>   m_ccController;

    /// The sign-in session, the manager's or a fallback of the window's own; m_auth mirrors it.
    std::unique_ptr<AGENT_SIGN_IN>   m_signIn;

    // Mail and frame requests ---------------------------------------------------------------

    /// Sends aPayload to the frame of aFrameType as a request and waits for its reply, keeping
    /// the window and the API server served meanwhile; failures are texts beginning "Error: ".
    std::string SendRequest( int aFrameType, const std::string& aPayload );

    /// A JSON summary of the open schematic from the terminal; empty when there is none.
    std::string TakeSchematicSummary();

    /// Asks the version-control window to give the project a repository when it has none.
    void NotifyVcsAutoInit();

    /// The request callbacks of the chat controller and the tool registry.
    void InstallRequestCallbacks();

    /// Milliseconds of the request clock and the pause between checks; seams for tests.
    std::function<long long()>     m_requestClock;
    std::function<void( int aMs )> m_requestSleep;

    /// The project context of the tool registry (built with the project context of the window).
    std::function<void()> m_buildProjectContext;

    /// Asks the editors for their pending changes and refreshes their list.
    std::function<void()> m_queryPendingChanges;

    /// Id carried by the waiting request to the terminal; empty while none waits for it.
    std::string m_requestId;
    uint64_t    m_lastRequestId = 0;

    /// How long a request or a relayed tool may wait for its answer.
    static constexpr long REQUEST_LIMIT_MS = 120000;
    // Streaming display and tool cards: the chat engine's events shown in the page.
    void OnBridgeThinkingToggled( const nlohmann::json& aMessage ) override;
    void OnBridgeToolResultToggled( const nlohmann::json& aMessage ) override;
    void OnBridgeScrollActivity( const nlohmann::json& aMessage ) override;

    /// A model turn starts: progress dots, the Stop button, an immediate render.
    void BeginStreaming();

    /// A model turn's output ends: timers stopped, the streaming element without indicator.
    void FinishStreaming();

    /// Pushes the streaming HTML now, unless the user scrolled away and aForce is false.
    void RenderStreaming( bool aForce );

    /// The HTML of the segment being streamed: thinking block, answer markdown, indicator.
    wxString BuildStreamingContentHtml();

    /// Rebuilds m_thinkingHtml from the current thinking block.
    void BuildThinkingHtml();

    /// The "index" and "expanded" of a page toggle message; each left as it was when missing
    /// or of another type.
    static void ReadToggleMessage( const nlohmann::json& aMessage, int& aIndex, bool& aExpanded );

    /// Library reloads asked for by the library-writing tools: mails to the open editors.
    void ReloadSymbolLibrary( const std::string& aNickname );
    void ReloadFootprintLibrary( const std::string& aNickname );

    wxString                         m_baseHtmlContent;
    nlohmann::json                   m_apiContext = nlohmann::json::array();
    bool                             m_hasStreamedText = false;

    /// The answer text of the open segment as the text events brought it. The chat engine empties
    /// its own copy once the answer is recorded, before the window ends the turn.
    std::string                      m_streamedAnswer;

    /// The open segment's HTML, converted as the answer grows and pushed to the page in parts.
    std::unique_ptr<STREAMING_VIEW>  m_streamingView;
    bool                             m_isCompacting = false;
    bool                             m_scrollDecoupled = false;
    wxString                         m_generatingToolName;
    bool                             m_isThinking = false;
    wxString                         m_thinkingText;
    wxString                         m_thinkingHtml;
    bool                             m_thinkingDirty = false;
    bool                             m_thinkingExpanded = false;
    int                              m_thinkingIndex = -1;
    std::vector<wxString>            m_thinkingTexts;
    std::set<int>                    m_expandedThinking;
    int                              m_toolCardCounter = 0;
    int                              m_currentToolCardIndex = -1;
    wxString                         m_currentToolLabel;
    std::map<std::string, int>       m_toolCardIndices;
    std::map<std::string, wxString>  m_toolLabels;
    std::map<int, wxString>          m_toolCardHtml;
    std::set<int>                    m_expandedToolResults;

    /// Set by the turn's end when queued messages must wait for the stream to close.
    bool                             m_sendQueuedOnStreamEnd = false;
    /// The chat shows only the welcome card.
    bool                             m_welcomeShown = false;

    // Seams for the sending, rebuild, cloud, pending-changes and approval parts of the window;
    // nothing happens while one is unset.
    std::function<void()>            m_sendQueuedMessage;
    std::function<void()>            m_renderChatHistory;
    std::function<void()>            m_uploadChatToCloud;
    /// A frame-managed tool ("open_editor", "sch_run_erc") started: name, tool use id, input.
    std::function<void( const std::string&, const std::string&, const nlohmann::json& )> m_frameToolStarted;

    // Sending, the queue and stopping; conversations and the history list; attachments,
    // clipboard and previews.
    void OnSend( wxCommandEvent& aEvent );
    void QueueMessage();
    void UpdateQueuedBubble();
    void ClearQueuedMessages();
    void SendQueuedMessage();
    void OnStop( wxCommandEvent& aEvent );
    void DoCancelOperation( bool aShowStopped );
    void OnChatTurnComplete( wxThreadEvent& aEvent );
    void SetChatHtml( const wxString& aHtml );

    /// The chat list for the page, titles filtered by aFilter without regard to case.
    nlohmann::json BuildHistoryList( const wxString& aFilter );
    void           UploadChatToCloud();

    /// The current chat as the cloud stores it: compact JSON, keys sorted.
    std::string BuildCloudChatRecord() const;

    /// The open project's folder, UTF-8; empty without a project.
    std::string ProjectFolder();

    wxString                     m_pendingInput;
    std::vector<FILE_ATTACHMENT> m_pendingAttachments;
    wxString                     m_lastUserMessage;
    int                          m_agentMode = 0;

    /// The attachment dialog; the toolkit's file dialog unless replaced (tests).
    AGENT_FILE_CHOOSER m_fileChooser;

    /// What shows a previewed image or opens a previewed file; ShowImagePreview and
    /// OpenPreviewFile unless replaced (tests).
    std::function<void( wxWindow*, const std::string& )>           m_imagePreviewer;
    std::function<void( const std::string&, const std::string& )> m_fileOpener;

    /// Shows the copy-image menu; PopupMenu unless replaced (tests).
    std::function<void( wxMenu& )> m_copyMenuShower;

    // The welcome card and the approval and model state that sending reads.
    wxString                        ShowOnboarding();
    bool                            m_autoApprove = false;
    bool                            m_pendingOpenEditorIsSch = false;
    bool                            m_pendingOpenEditorIsPcb = false;
    std::string                     m_pendingOpenEditorToolId;
    std::string                     m_pendingOpenEditorPath;
    std::string                     m_pendingErcToolId;
    nlohmann::json                  m_pendingErcInput;
    std::string                     m_currentModel;

    // Project context, approvals and editor opening, pending changes --------------------------

    /// The shown schematic, multi-board schematic and board editors, in that order.
    std::vector<OPEN_EDITOR_INFO> GetOpenEditors();

    /// The document's folder joined with the frame's project name and ".orvil_pro"; empty when
    /// the frame has no document or project name.
    static wxString GetProjectFileForFrame( wxWindow* aFrame );

    /// Rescans the editors and rewrites the tool registry's context.
    void BuildProjectContext();

    std::vector<wxString> GetOpenEditorFiles();

    /// The folders from which "open_editor" may open files.
    std::vector<wxString> GetAllowedPaths();

    /// The status document for the first message of a chat; empty without a project.
    std::string ProvideProjectContext();

    /// Brings the registry's project, editors and request callbacks up to date.
    void RefreshToolContext();

    void LoadAndSetSystemPrompt();

    /// An "open_editor" or "sch_run_erc" call handed over by the chat engine.
    void OnFrameToolStarted( const std::string& aName, const std::string& aToolUseId, const nlohmann::json& aInput );

    void ShowOpenEditorApproval( const wxString& aEditorLabel );
    void ShowERCApproval();
    void OnApproveOpenEditor();
    void OnRejectOpenEditor();
    void OnApproveRunERC();
    void OnRejectRunERC();
    void OnOpenSimulator();

    /// Opens or focuses an editor of aType for m_pendingOpenEditorPath; true when one shows it.
    bool DoOpenEditor( int aType );

    /// Asks the editors for the agent's pending changes and updates the bar.
    void QueryPendingChanges();

    std::set<wxString> m_pendingSheets;
    bool               m_pendingPcb = false;

    // Chat rebuild, errors, links, models and preferences ---------------------------------------

    /// Rebuilds the chat document from m_chatMessages and sends it to the page.
    void RenderChatHistory();

    /// A failed turn: the error box, the turn ended, the error kept in the chat.
    void OnChatError( wxThreadEvent& aEvent );

    /// Sends the last message again.
    void ResendLastMessage();

    /// The agent preferences file and its two keys; the writes return false when nothing was written.
    wxString    GetPreferencesPath();
    std::string LoadModelPreference();
    bool        SaveModelPreference( const std::string& aModel );
    bool        IsCcPromoDismissed();
    bool        SetCcPromoDismissed();

    /// Offers the Claude Code backend to a signed-in user who has the program and has not answered.
    void MaybeShowCcPromo();

    /// The first turn of the event loop: the page filled, a stored Claude Code choice started.
    void RunDeferredStartup();

    bool                                   m_ccAvailable = false;
    std::map<std::string, std::string>     m_toolNames;

    /// The card links of approvals and the simulator ("approve_open", "reject_open", "approve_erc",
    /// "reject_erc", "open_simulator"), for the approval part of the window.
    std::function<void( const std::string& )> m_cardLinkAction;

    /// Opens a web link; the default browser unless replaced (tests).
    std::function<void( const wxString& )> m_browserOpener;

private:
    /// Fills the context, approval and pending-changes seams.
    void installContextSeams();
    void sendPendingDecision( int aMail, bool aAll, const wxString& aSheetPath, bool aIsPcb );
    void showApprovalCard( const wxString& aTitle, const wxString& aButton, const wxString& aHref );

private:
    // Sending, history and attachments: their own helpers.
    void bindSendHandlers();
    void syncTargetSheet();
    void sendToClaudeCode( const wxString& aText );
    void syncFromController();
    void resetTurnDisplay();
    void setAgentMode( int aMode );

    /// Whether aChatId is one of the open project's stored chats; logs a refusal.
    bool isListedChat( const std::string& aChatId, const char* aAction );

public:

protected:
    /// The user's close hides the window; a close that ends the session, or that cannot be
    /// vetoed, goes ahead.
    bool AllowClose( wxCloseEvent& aEvent ) override;

private:
    void OnExitMenu( wxCommandEvent& aEvent );
    void OnCopyAccelerator( wxCommandEvent& aEvent );
    void OnAnimationTimer( wxTimerEvent& aEvent );
    void OnRenderTimer( wxTimerEvent& aEvent );

    /// Runs aScript in the page when the web view lives; its result is not used.
    void runPageScript( const wxString& aScript );

    // Streaming display and tool cards.
    void bindStreamingEvents();
    void releaseToolCallbacks();
    void OnLLMStreamChunk( wxThreadEvent& aEvent );
    void OnLLMStreamComplete( wxThreadEvent& aEvent );
    void OnLLMStreamError( wxThreadEvent& aEvent );
    void OnChatTextDelta( wxThreadEvent& aEvent );
    void OnChatThinkingStart( wxThreadEvent& aEvent );
    void OnChatThinkingDelta( wxThreadEvent& aEvent );
    void OnChatThinkingDone( wxThreadEvent& aEvent );
    void OnChatStateChanged( wxThreadEvent& aEvent );
    void OnChatTitleDelta( wxThreadEvent& aEvent );
    void OnChatTitleGenerated( wxThreadEvent& aEvent );
    void OnChatHistoryLoaded( wxThreadEvent& aEvent );
    void OnChatCompaction( wxThreadEvent& aEvent );
    void OnChatToolGenerating( wxThreadEvent& aEvent );
    void OnChatToolStart( wxThreadEvent& aEvent );
    void OnChatToolComplete( wxThreadEvent& aEvent );
    void OnAsyncToolComplete( wxCommandEvent& aEvent );

    /// The end of a compaction: the chat engine's history saved and drawn again.
    void endCompaction();

    /// Files the current thinking block among the finished ones.
    void fileThinkingBlock();

    /// The open segment without the progress indicator: thinking block and answer markdown.
    wxString buildStreamedSegmentHtml();

    /// Pushes the open segment, with its progress indicator unless aWithIndicator is false, to
    /// the page: the parts it lacks. Returns the segment's HTML.
    wxString pushStreamingContent( bool aWithIndicator = true );

    /// Empties the streamed answer and the active controller's buffers of the committed segment.
    void clearStreamedBuffers();

    /// Empties the streamed answer; the next segment starts from nothing.
    void clearStreamedAnswer();

    /// The committed segment's streaming element becomes a plain one (segment commit).
    void freezeStreamedSegment( const wxString& aHtml, bool aWithQueuedBubble );

    /// A fresh streaming element after the committed content; the base follows the whole chat.
    void openStreamingElement();

    ORIGIN_TRANSFORMS                        m_originTransforms;
    std::unique_ptr<WEBVIEW_BRIDGE>          m_bridge;
    WEBVIEW_PANEL*                           m_webView = nullptr;
    std::function<void( const wxString& )>   m_pageScriptRunner;

    // Mail and frame requests
    void onSelectionMail( const std::string& aPayload );
    void onRequestReplyMail( const std::string& aPayload );
    void onExecuteAgentToolMail( std::string& aPayload );

    /// One pass of a wait: events other than user input, the API server's requests, pending
    /// events, the pause.
    void requestWaitPass();
    long long requestNow() const;

    /// Receivers of relayed asynchronous tools; each serves one call and stays until it reported.
    std::vector<std::shared_ptr<wxEvtHandler>> m_relaySinks;

    /// Lives as long as the window; the callbacks it installed elsewhere check it.
    std::shared_ptr<int> m_requestLife = std::make_shared<int>( 0 );

    wxDECLARE_EVENT_TABLE();
};

#endif
