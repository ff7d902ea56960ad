/*
 * Builds and tears down the agent window around an embedded web page and routes what reaches it:
 * page messages go to the bridge, accelerators start a chat or run page scripts, and mail from
 * other frames is dispatched by command. The constructor creates the language-model client, chat
 * controller and cloud sync, links them by raw pointers, and fills the sign-in hooks that hand
 * them a session. Chat HTML is held twice, in m_fullHtmlContent and in the page, and appended to
 * both. The destructor depends on its order: work is stopped and session pointers dropped before
 * the linked objects are freed.
 */
#include <agent_frame.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include <wx/accel.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <agent_llm_client.h>
#include <chat_events.h>
#include <agent_sign_in.h>
#include <agent_sign_in_dialog.h>
#include <app_monitor.h>
#include <usage_sync.h>
#include <bridge/webview_bridge.h>
#include <cc_controller.h>
#include <cloud/agent_cloud_sync.h>
#include <core/chat_controller.h>
#include <eda_units.h>
#include <nuv/agent_auth.h>
#include <project.h>
#include <qoplatform/ui.h>
#include <shared_handles.h>
#include <tools/handlers/python_tool_handler.h>
#include <tools/tool_registry.h>
#include <tools/tool_schemas.h>
#include <view/page/chat_page.h>
#include <view/streaming_view.h>
#include <widgets/webview_panel.h>


namespace
{
// Must match the page's opening tag character for character; with any difference the replacement
// finds nothing and the page stays dark.
const wxString AGENT_FRAME_DARK_HTML_TAG = wxS( "<html class=\"h-full\">" );
const wxString AGENT_FRAME_LIGHT_HTML_TAG = wxS( "<html class=\"h-full light\">" );
const wxChar   AGENT_FRAME_TRACE[] = wxS( "Agent" );

constexpr int AGENT_RENDER_PERIOD_MS = 50;
constexpr int AGENT_CANCEL_POLL_MS = 10;
// The poll count times the poll period gives the longest wait for a running request: 500 * 10 ms =
// 5 seconds.
constexpr int AGENT_CANCEL_POLLS = 500;
constexpr int AGENT_CANCEL_SETTLE_MS = 50;
} // namespace


// Works on a copy: the page is written for the dark theme, and the light one differs just in the
// class of its html tag.
wxString AgentChatPageForTheme( const wxString& aPageHtml, bool aDarkTheme )
{
    wxString html = aPageHtml;

    if( !aDarkTheme )
        html.Replace( AGENT_FRAME_DARK_HTML_TAG, AGENT_FRAME_LIGHT_HTML_TAG, true );

    return html;
}


// An open search takes precedence over stopping: while a turn runs, the first Escape closes the
// search and the next one sends 'stop_click'. When idle, Escape can do no more than close the
// search.
wxString AgentEscapeScript( bool aGenerating )
{
    if( aGenerating )
        return wxS( "if(App.Search.isOpen()){App.Search.close()}else{App.Bridge.sendMsg('stop_click')}" );

    return wxS( "App.Search.close()" );
}


wxString AgentInsertChatHtml( const wxString& aFullHtml, const wxString& aQueuedBubbleHtml, const wxString& aHtml )
{
    // The empty case is tested apart because Find reports an empty string at position 0, which
    // would put new elements at the top of the chat. For example, "AB" with queued bubble "B" and
    // new element "x" gives "AxB"; with no queued bubble it gives "ABx".
    int at = aQueuedBubbleHtml.IsEmpty() ? wxNOT_FOUND : aFullHtml.Find( aQueuedBubbleHtml );

    if( at == wxNOT_FOUND )
        return aFullHtml + aHtml;

    wxString result = aFullHtml;
    result.insert( static_cast<size_t>( at ), aHtml );
    return result;
}


wxBEGIN_EVENT_TABLE( AGENT_FRAME, QOWAY_PLAYER )
    EVT_MENU( wxID_EXIT, AGENT_FRAME::OnExitMenu )
wxEND_EVENT_TABLE()


AGENT_FRAME::AGENT_FRAME( QOWAY* aQoway, wxWindow* aParent ) :
        QOWAY_PLAYER( aQoway, aParent, FRAME_AGENT, wxS( "Agent" ), wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_FRAME_STYLE, wxS( "agent_frame_name" ), unityScale ),
        m_renderTimer( this ),
        m_animationTimer( this ),
        m_streamingView( std::make_unique<STREAMING_VIEW>() )
{
    SetBackgroundColour( wxColour( wxS( "#1E1E1E" ) ) );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );

    // A child window, so wxWidgets destroys it together with the frame; m_webView is a plain
    // pointer that owns nothing.
    m_webView = new WEBVIEW_PANEL( this, wxID_ANY, wxDefaultPosition, wxDefaultSize );
    m_webView->BindLoadedHandler();

    // Has to exist before the page is loaded, since the message handler below dereferences
    // m_bridge for each message the page sends.
    m_bridge = std::make_unique<WEBVIEW_BRIDGE>( this, m_webView );
    m_webView->AddMessageHandler( wxS( "agent" ),
                                  [this]( const wxString& aMessage )
                                  {
                                      m_bridge->OnMessage( aMessage );
                                  } );

    m_webView->SetPage( AgentChatPageForTheme( GetChatPageHtml(), QOPLATFORM::UI::UsesDarkTheme() ) );
    sizer->Add( m_webView, 1, wxEXPAND, 0 );

    // Each entry turns a key into a menu event with the given id; the Bind calls below must cover
    // the same ids or the key does nothing.
    wxAcceleratorEntry entries[] = {
        { wxACCEL_CTRL, 'C', ID_AGENT_COPY },
        { wxACCEL_CTRL, 'N', ID_AGENT_NEW_CHAT },
        { wxACCEL_CTRL, 'L', ID_AGENT_FOCUS_INPUT },
        { wxACCEL_CTRL, 'F', ID_AGENT_SEARCH },
        { wxACCEL_NORMAL, WXK_ESCAPE, ID_AGENT_ESCAPE },
    };
    SetAcceleratorTable( wxAcceleratorTable( static_cast<int>( std::size( entries ) ), entries ) );

    SetSizer( sizer );
    Layout();
    SetSize( 500, 600 );

    Bind( wxEVT_MENU, &AGENT_FRAME::OnCopyAccelerator, this, ID_AGENT_COPY );
    Bind( wxEVT_MENU, [this]( wxCommandEvent& ) { DoNewChat(); }, ID_AGENT_NEW_CHAT );
    Bind( wxEVT_MENU, [this]( wxCommandEvent& ) { runPageScript( wxS( "App.Input.focus()" ) ); },
          ID_AGENT_FOCUS_INPUT );
    Bind( wxEVT_MENU, [this]( wxCommandEvent& ) { runPageScript( wxS( "App.Search.open()" ) ); }, ID_AGENT_SEARCH );
    // The script is chosen at the key press, not here, so it follows the current value of
    // m_isGenerating.
    Bind( wxEVT_MENU, [this]( wxCommandEvent& ) { runPageScript( AgentEscapeScript( m_isGenerating ) ); },
          ID_AGENT_ESCAPE );

    m_animationStep = 0;
    m_isGenerating = false;
    m_renderPending = false;
    // Both timers send wxEVT_TIMER to this frame; only the ids keep their handlers apart.
    Bind( wxEVT_TIMER, &AGENT_FRAME::OnAnimationTimer, this, m_animationTimer.GetId() );
    Bind( wxEVT_TIMER, &AGENT_FRAME::OnRenderTimer, this, m_renderTimer.GetId() );
    Bind( wxEVT_SIZE, &AGENT_FRAME::OnSize, this );

    m_llmClient = std::make_unique<AGENT_LLM_CLIENT>( this );
    m_toolDefinitions = ToolSchemas::GetToolDefinitions();
    // The provider captures nothing from the window, so it does not depend on the window's
    // lifetime.
    PYTHON_TOOL_HANDLER::SetProjectContextProvider( []() { return TOOL_REGISTRY::Instance().GetContainerJson(); } );
    m_llmClient->m_auth = nullptr;

    m_cloudSync = std::make_shared<AGENT_CLOUD_SYNC>();

    // Comes before the chat controller is set up, which copies the chat id from the store.
    m_historyStore.StartNewChat();
    m_historyStore.m_projectPath = Prj().GetProjectPath().utf8_string();

    m_chatController = std::make_unique<CHAT_CONTROLLER>( this );
    // The controller gets raw pointers to objects this window owns, so they must outlive it; the
    // destructor frees it ahead of the client.
    m_chatController->m_llmClient = m_llmClient.get();
    m_chatController->m_historyStore = &m_historyStore;
    m_chatController->m_chatId = m_historyStore.m_chatId;
    m_chatController->m_auth = nullptr;
    m_chatController->m_cloudSync = m_cloudSync.get();
    // Asked at the time of need, so the controller sees messages queued after this point.
    m_chatController->m_hasQueuedMessage = [this]() { return !m_queuedMessages.empty(); };

    bindStreamingEvents();
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_ERROR ), &AGENT_FRAME::OnChatError, this );
    m_renderChatHistory = [this]() { RenderChatHistory(); };

    m_currentModel = LoadModelPreference();
    m_chatController->SetModel( m_currentModel );

    m_signIn = std::make_unique<AGENT_SIGN_IN>( this );
    // The one place where a session is spread: the window, the client, the controller, the tool
    // registry and the cloud sync all switch in the same call. A new holder of the session pointer
    // belongs here too, or it would keep the previous one.
    m_signIn->m_wire = [this]( AGENT_AUTH* aAuth )
    {
        m_auth = aAuth;
        m_ownsAuth = m_signIn->OwnsAuth();
        m_llmClient->m_auth = aAuth;
        m_chatController->m_auth = aAuth;
        TOOL_REGISTRY::Instance().SetAuth( aAuth );

        // A session about to be replaced may be deleted: cloud workers must not read it any more.
        if( m_cloudSync )
            m_cloudSync->SetAuth( aAuth );
    };
    m_signIn->m_registryService = []( const std::string& aUrl, const std::string& aKey )
    {
        TOOL_REGISTRY::Instance().SetSupabaseUrl( aUrl );
        TOOL_REGISTRY::Instance().SetSupabaseKey( aKey );
    };
    // The promotion is considered only after the page has been told of the sign-in, and not at all
    // on a sign-out.
    m_signIn->m_showAuthState = [this]( bool aSignedIn )
    {
        m_bridge->SetAuthState( aSignedIn );

        if( aSignedIn )
            MaybeShowCcPromo();
    };
    m_signIn->m_showError = [this]( const wxString& aMessage )
    {
        wxMessageBox( aMessage, _( "Error" ), wxOK | wxICON_ERROR, nullptr );
    };
    m_signIn->m_bringForward = [this]()
    {
        Iconize( false );
        Show();
        Raise();
    };
    m_signIn->m_showLinkDialog = [this]( const std::string& aUrl ) { ShowSignInLinkDialog( this, aUrl ); };
    // The two cloud hooks below use m_cloudSync without a check; this one lets the sign-in object
    // ask first.
    m_signIn->m_hasCloudSync = [this]() { return m_cloudSync != nullptr; };
    m_signIn->m_configureCloud = [this]( AGENT_AUTH* aAuth, const std::string& aUrl, const std::string& aKey )
    {
        m_cloudSync->SetAuth( aAuth );
        m_cloudSync->Configure( aUrl, aKey );
    };
    m_signIn->m_syncAll = [this]() { m_cloudSync->SyncAll(); };
    m_signIn->m_setIdentity = []( const std::string& aEmail )
    {
        APP_MONITOR::SENTRY::Instance()->SetUser( wxString::FromUTF8( aEmail ) );
        USAGE_SYNC::Instance().SetUser( aEmail );
    };

    InstallRequestCallbacks();
    bindSendHandlers();
    installContextSeams();

    // Runs from the event loop, once construction is complete, and not inside the constructor.
    CallAfter( &AGENT_FRAME::RunDeferredStartup );
}


AGENT_FRAME::~AGENT_FRAME()
{
    // Raised before anything else is taken down, so the controller can tell that its window is
    // going while the steps below still run.
    if( m_chatController )
        m_chatController->m_destroying.exchange( true );

    // The Claude Code controller keeps its own history, which would be lost when it is freed
    // below; it is copied and stored while the controller still exists.
    if( m_backend == 1 && m_ccController )
    {
        nlohmann::json history = m_ccController->m_history;

        // An empty history is skipped so that it does not replace the messages already held.
        if( !history.empty() )
        {
            m_chatMessages = history;
            m_historyStore.SaveChat( m_chatMessages );
            wxLogInfo( wxS( "AGENT_FRAME::~AGENT_FRAME - saved CC history (%zu messages) before destruction" ),
                       history.size() );
        }
    }

    // Its handler can start the render timer through ScheduleRender, so it is stopped ahead of
    // that one.
    m_animationTimer.Stop();
    releaseToolCallbacks();

    if( m_llmClient )
    {
        // Cancelling is only a request; the loop below waits until the client reports that it no
        // longer runs, because the client is freed further down.
        m_llmClient->m_cancelRequested.exchange( true );

        // Polled against a deadline, so a loaded machine's late wake-ups do not stretch the wait.
        const auto deadline = std::chrono::steady_clock::now()
                              + std::chrono::milliseconds( AGENT_CANCEL_POLLS * AGENT_CANCEL_POLL_MS );

        while( m_llmClient->m_running.load() && std::chrono::steady_clock::now() < deadline )
        {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>( deadline
                                                                               - std::chrono::steady_clock::now() );
            // Never sleeps past the deadline: with 4 ms left it sleeps 4 ms rather than 10. If the
            // deadline passed between the two clock readings, left is zero or negative and the
            // call returns at once.
            std::this_thread::sleep_for( std::min( left, std::chrono::milliseconds( AGENT_CANCEL_POLL_MS ) ) );
        }

        if( m_llmClient->m_running.load() )
            wxLogWarning( wxS( "LLM request did not finish within timeout during AGENT_FRAME destruction" ) );

        // Applies even when no request was running, so destroying a window with a client takes at
        // least these 50 ms.
        std::this_thread::sleep_for( std::chrono::milliseconds( AGENT_CANCEL_SETTLE_MS ) );
    }

    // Only a session of the window's own is freed; the manager's stays with the manager.
    if( TOOL_REGISTRY::Instance().GetAuth() == m_auth )
        TOOL_REGISTRY::Instance().SetAuth( nullptr );

    // Cloud tasks may outlive the window; they must not read a session that goes with it.
    if( m_cloudSync )
        m_cloudSync->SetAuth( nullptr );

    // May free the session, so it follows the steps that take the pointer out of the registry and
    // the cloud sync. m_auth merely mirrors that session and is cleared with it.
    m_signIn.reset();
    m_auth = nullptr;

    m_renderTimer.Stop();
    m_ccController.reset();
    // Holds a raw pointer to the language-model client and therefore goes first.
    m_chatController.reset();
    m_llmClient.reset();
    m_bridge.reset();
}


void AGENT_FRAME::QowayMailIn( QOWAY_MAIL_EVENT& aEvent )
{
    switch( aEvent.Command() )
    {
    case MAIL_AGENT_SHARED_AUTH:
    {
        // The payload is a handle of the manager's session; one that no longer resolves is ignored.
        const std::string& payload = aEvent.GetPayload();
        uint64_t           handle = 0;

        // Stricter than std::stoull, which would read "12ab" as 12 and accept a leading blank or a
        // minus sign. An empty payload is dropped as well.
        if( payload.empty() || payload.find_first_not_of( "0123456789" ) != std::string::npos )
            break;

        try
        {
            // Digits alone can still overflow: "99999999999999999999" exceeds 64 bits and throws,
            // and the mail is then ignored like any other malformed handle.
            handle = std::stoull( payload );
        }
        catch( const std::exception& )
        {
            break;
        }

        // The shared pointer keeps the session alive between the lookup and its adoption by the
        // sign-in object.
        std::shared_ptr<AGENT_AUTH> shared = SHARED_HANDLES::Resolve<AGENT_AUTH>( handle );

        if( !shared )
            break;

        m_signIn->AdoptShared( std::move( shared ) );
        wxLogTrace( AGENT_FRAME_TRACE, wxS( "Using shared auth from launcher" ) );
        break;
    }

    // Mail and frame requests
    case MAIL_SELECTION:
        onSelectionMail( aEvent.GetPayload() );
        break;

    case MAIL_AGENT_RESPONSE:
        onRequestReplyMail( aEvent.GetPayload() );
        break;

    case MAIL_AUTH_STATE_CHANGED:
        // Done for every such mail, whereas the window comes to the front only when the payload
        // contains "source=agent", so a change made elsewhere does not disturb the user.
        m_signIn->RefreshAuthState();

        if( aEvent.GetPayload().find( "source=agent" ) != std::string::npos )
        {
            if( IsIconized() )
                Iconize( false );

            Show();
            Raise();
            RequestUserAttention( wxUSER_ATTENTION_INFO );
        }

        break;

    case MAIL_AGENT_DIFF_CHANGED:
    case MAIL_AGENT_CHECK_CHANGES:
        wxLogInfo( wxS( "AGENT_FRAME: Received diff/check changes notification, refreshing panel" ) );

        // The callback is a seam filled by installContextSeams; calling an empty std::function
        // would throw.
        if( m_queryPendingChanges )
            m_queryPendingChanges();

        // The stored label and the pill in the page are cleared together, so a later click on the
        // pill cannot refer to a label no longer shown.
        m_selectionPillLabel.clear();
        m_bridge->SetSelectionPill( wxEmptyString, false );
        break;

    case MAIL_MCP_EXECUTE_AGENT_TOOL:
        // Unlike the other handlers, this one takes the payload by non-const reference and may
        // modify it.
        onExecuteAgentToolMail( aEvent.GetPayload() );
        break;

    default:
        break;
    }
}


void AGENT_FRAME::DoSignIn()
{
    m_signIn->DoSignIn();
}


// The page receives only the new element, while the window's copy has it placed before the queued
// bubble. Both steps are needed to keep the two in line.
void AGENT_FRAME::AppendChatHtml( const wxString& aHtml )
{
    m_fullHtmlContent = AgentInsertChatHtml( m_fullHtmlContent, m_queuedBubbleHtml, aHtml );
    m_bridge->AppendMessage( aHtml );
}


void AGENT_FRAME::ScheduleRender()
{
    m_renderPending = true;

    // A running timer is left alone: restarting it on each call would push the tick back again and
    // again while text streams in. Ten calls within 50 ms thus share one tick.
    if( !m_renderTimer.IsRunning() )
        m_renderTimer.Start( AGENT_RENDER_PERIOD_MS );
}


void AGENT_FRAME::PreloadTerminal()
{
    // Queued before a quit that has since closed this window: nothing is to be made now.
    if( IsBeingDeleted() || ( HasQoway() && Qoway().IsShuttingDown() ) )
        return;

    // A null player and an exception both lead to the next attempt, with no pause between them;
    // the first success returns.
    for( int attempt = 1; attempt <= 2; ++attempt )
    {
        try
        {
            if( Qoway().Player( FRAME_TERMINAL, true, nullptr ) )
            {
                wxLogInfo( wxS( "AGENT: Terminal qoface preloaded (attempt %d)" ), attempt );
                return;
            }
        }
        catch( ... )
        {
            wxLogInfo( wxS( "AGENT: Terminal qoface preload attempt %d threw \u2014 retrying" ), attempt );
        }
    }

    wxLogWarning( wxS( "AGENT: Terminal qoface preload failed after 2 attempts \u2014 run_terminal / run_shell "
                       "tools will fail until qoface load succeeds." ) );
}


// Returns true to let the close proceed and false when the window was merely hidden.
bool AGENT_FRAME::AllowClose( wxCloseEvent& aEvent )
{
    // A close that cannot be vetoed must be let through, as must one that belongs to the end of
    // the session.
    if( IsSessionEnding() || !aEvent.CanVeto() )
        return true;

    // As the switchboard's top frame (the stand-alone agent program), hiding would leave an
    // invisible program running: the close ends the program.
    if( HasQoway() && Qoway().GetTop() == this )
        return true;

    wxLogTrace( AGENT_FRAME_TRACE, wxS( "Agent window hidden (close vetoed to preserve auth state)" ) );
    Show( false );
    return false;
}


void AGENT_FRAME::OnExitMenu( wxCommandEvent& aEvent )
{
    Show( false );
}


void AGENT_FRAME::OnCopyAccelerator( wxCommandEvent& aEvent )
{
    // The web view copies its own selection.
    aEvent.Skip();
}


void AGENT_FRAME::OnAnimationTimer( wxTimerEvent& aEvent )
{
    m_renderPending = true;
    // Cycles through 1, 2, 3 and back to 1; the 0 set at construction occurs only before the first
    // tick.
    m_animationStep = m_animationStep % 3 + 1;
    ScheduleRender();
}


// With a runner installed the web view is not touched, so scripts can be observed without a live
// page.
void AGENT_FRAME::runPageScript( const wxString& aScript )
{
    if( m_pageScriptRunner )
    {
        m_pageScriptRunner( aScript );
        return;
    }

    // Scripts are dropped silently when the panel is absent or already being destroyed, which can
    // happen when a key event arrives late.
    if( !m_webView || m_webView->IsBeingDeleted() )
        return;

    // The panel can exist without an inner web view, so the pointer is checked on each call.
    if( wxWebView* view = m_webView->GetWebView() )
        view->RunScript( aScript );
}
