#ifndef WEBVIEW_BRIDGE_H
#define WEBVIEW_BRIDGE_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

class CHAT_PAGE_ACTIONS;
class WEBVIEW_PANEL;

/**
 * The agent window's channel to its chat page. Each call formats one script for the page (every
 * text escaped, lists and objects as compact JSON), traces it and runs it; scripts issued before
 * the page has reported "page_ready" wait in order and run when it does. Messages posted by the
 * page arrive in OnMessage and go to the window's operations.
 *
 * GUI thread only. Calls never fail towards the caller, except that the calls taking JSON pass on
 * the serialisation error for text that is not valid UTF-8.
 */
class WEBVIEW_BRIDGE
{
public:
    /// Runs one script in the page without waiting for its result.
    using SCRIPT_RUNNER = std::function<void( const wxString& )>;

    /// Largest piece of a tool image's Base64 text sent in one script.
    static constexpr size_t TOOL_IMAGE_PIECE_CHARS = 100000;

    /// Both may be null; without a window the actions that need it do nothing, without a panel
    /// scripts are dropped once the page is ready.
    WEBVIEW_BRIDGE( CHAT_PAGE_ACTIONS* aWindow, WEBVIEW_PANEL* aPanel );

    /// Puts aRunner in place of the panel's browser (tests record scripts through it).
    void SetScriptRunner( SCRIPT_RUNNER aRunner ) { m_runner = std::move( aRunner ); }

    /// One page message (a JSON object naming its "action").
    void OnMessage( const wxString& aMessage );

    /// Runs aScript now when the page is ready, else queues it.
    void RunScript( const wxString& aScript );
    void FlushPendingScripts();

    bool IsPageReady() const { return m_pageReady; }

    /// Counts the calls that may replace the page's streaming element or what it holds (all chat
    /// area calls but UpdateStreamingParts), so that a partial update knows when to start over.
    unsigned StreamingEpoch() const { return m_streamingEpoch; }

    /// aText made safe for a single-quoted script string literal.
    static wxString EscapeForJs( const wxString& aText );

    /// Trace line under the mask "AGENT_BRIDGE".
    static void LogBridge( const wxString& aDirection, const wxString& aMethod, const wxString& aDetail );

    // Chat area
    void UpdateStreamingContent( const wxString& aHtml );

    /// The streaming element in parts: aHeadHtml first (unchanged when aHeadChanged is false),
    /// then the elements it holds plus aAddedHtml, then aTailHtml in place of the last tail. With
    /// aReset the element is emptied first.
    void UpdateStreamingParts( bool aReset, bool aHeadChanged, const wxString& aHeadHtml, const wxString& aAddedHtml,
                               const wxString& aTailHtml );
    void FinalizeStreaming();
    void AppendMessage( const wxString& aHtml );
    void SetFullContent( const wxString& aHtml );
    void UpdateToolResult( int aIndex, const wxString& aStatusColour, const wxString& aStatusText,
                           const wxString& aBodyHtml );
    void ToolActionButton( int aIndex, const wxString& aLabel, const wxString& aLink );
    void ToolImageBegin( int aIndex, const wxString& aPrefix );
    void ToolImageChunk( int aIndex, const wxString& aPiece );
    void ToolImageEnd( int aIndex );

    /// A whole tool image: begin with the data-address prefix of aMediaType, the Base64 text in
    /// pieces of at most TOOL_IMAGE_PIECE_CHARS, end.
    void SendToolImage( int aIndex, const wxString& aMediaType, const wxString& aBase64 );

    void MarkRunningToolsCancelled();
    void ShowPlanApproval();
    void RemovePlanApproval();
    void AppendToEnd( const wxString& aHtml );
    void ReplaceQueuedBubble( const wxString& aHtml );
    void FinalizeFirstQueuedMessage();
    void RemoveAllQueuedMessages();

    // Input box
    void SetInputText( const wxString& aText );
    void AppendInputText( const wxString& aText );
    void PrependInputText( const wxString& aText );
    void ClearInput();
    void FocusInput();
    void AddAttachment( const wxString& aBase64, const wxString& aMediaType, const wxString& aFileName );
    void SetQueueCount( int aCount );

    // Controls row and overlays
    void SetActionButton( const wxString& aLabel, bool aEnabled );
    void SetPlanMode( bool aActive );
    void SetAutoApprove( bool aActive );
    void SetModelList( const std::vector<std::string>& aModels, const std::string& aSelected );
    void SetSelectionPill( const wxString& aLabel, bool aVisible );
    void ShowToast( const wxString& aMessage, const wxString& aKind = wxEmptyString );
    void SetAuthState( bool aSignedIn );
    void ShowCcPromo();
    void GlowModelDropdown();

    // Top bar and pending changes
    void SetTitle( const wxString& aTitle );
    void ShowHistory( bool aShow );
    void SetActiveChat( const std::string& aChatId );

    /// aChats: array of {"id", "title", "timestamp"}.
    void SetHistoryList( const nlohmann::json& aChats );
    void ShowPendingChanges( bool aVisible );

    /// aChanges: {"sheets": [paths], "has_pcb": bool}.
    void UpdatePendingChanges( const nlohmann::json& aChanges );

private:
    /// Hands aScript to the runner or the panel's live browser; dropped without either.
    void runNow( const wxString& aScript );

    /// Traces aMethod as a call into the page, then runs or queues aScript.
    void call( const wxString& aMethod, const wxString& aScript );

    void dispatch( const std::string& aAction, const nlohmann::json& aMessage );
    void onPageReady( const nlohmann::json& aMessage );
    void closeHistory( const nlohmann::json& aMessage );

    void HandlePendingChangesView( const nlohmann::json& aMessage );
    void HandlePendingChangesAcceptSheet( const nlohmann::json& aMessage );
    void HandlePendingChangesRejectSheet( const nlohmann::json& aMessage );
    void HandleModelChange( const nlohmann::json& aMessage );
    void HandleHistorySearch( const nlohmann::json& aMessage );
    void HandleHistorySelect( const nlohmann::json& aMessage );
    void HandleHistoryDelete( const nlohmann::json& aMessage );
    void HandleDebug( const nlohmann::json& aMessage );

    CHAT_PAGE_ACTIONS*   m_window;
    WEBVIEW_PANEL*       m_panel;
    bool                 m_pageReady;
    unsigned             m_streamingEpoch = 0;
    std::deque<wxString> m_pendingScripts;
    SCRIPT_RUNNER        m_runner;
};

#endif
