/*
 * Runs the bridge against live web view pages and checks that its calls arrive there with their
 * texts intact. Two tests load a small page whose App functions report their own name and
 * arguments as debug messages; these end up as trace lines in the log, from which the fixture
 * parses them. The last test loads the chat page itself, where it is checked for each script
 * whether it ran without an error. Calls made before the page has announced itself wait in the
 * bridge and run in order afterwards.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <bridge/webview_bridge.h>
#include <view/page/chat_page.h>
#include <widgets/webview_panel.h>

#include "recording_page_actions.h"
#include "widget_test_utils.h"

namespace
{
using json = nlohmann::json;

// Limit for a single wait; a wait whose condition comes true earlier returns at once.
const int BRIDGE_PAGE_TIMEOUT_MS = 20000;

/// A stand-in chat page: announces itself until acknowledged, and every App function it offers
/// reports its name and arguments back as a debug message.
const char* const STUB_PAGE = R"html(<!DOCTYPE html>
<html class="h-full"><head><meta charset="utf-8"></head><body>
<div class="content-wrapper"><div id="queued-msg" class="queued-msg">q</div></div>
<script>
function post( aMessage ) {
    var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.agent;
    if( h ) h.postMessage( JSON.stringify( aMessage ) );
}
function report( aName, aArgs ) {
    post( { action: 'debug', message: JSON.stringify( { call: aName, args: aArgs } ) } );
}
function recorder( aName ) {
    return function() { report( aName, Array.prototype.slice.call( arguments ) ); };
}
window.onerror = function( aMessage ) { report( 'error', [ String( aMessage ) ] ); };
window.App = {
    report: report,
    Chat: {}, Input: {}, Controls: {}, TopBar: {}, PendingChanges: {}, Auth: {}, CcPromo: {},
    showToast: recorder( 'showToast' )
};
[ 'Chat.updateStreamingContent', 'Chat.appendMessage', 'Chat.setFullContent', 'Chat.updateToolResult',
  'Chat.toolActionBtn', 'Chat.toolImgBegin', 'Chat.toolImgChunk', 'Chat.toolImgEnd', 'Input.setText',
  'Input.appendText', 'Input.prependText', 'Input.addAttachment', 'Controls.setActionButton',
  'Controls.setSelectionPill', 'Controls.setModelList', 'TopBar.setTitle', 'TopBar.setActiveChat',
  'TopBar.setHistoryList', 'PendingChanges.update' ].forEach( function( aPath ) {
    var parts = aPath.split( '.' );
    window.App[parts[0]][parts[1]] = recorder( aPath );
} );
var readyTimer = setInterval( function() {
    if( window._pageReadyAcked ) { clearInterval( readyTimer ); return; }
    post( { action: 'page_ready' } );
}, 20 );
</script></body></html>)html";


// Connects a bridge to a web view panel in a shown frame. Page messages go from the "agent"
// handler to the bridge, and the calls the bridge makes on its window are recorded in m_window.
class GuiWebviewBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values already present in the environment are kept. This comes before the panel is
        // created, so that its web view starts with them.
        for( const char* name : { "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "NO_AT_BRIDGE" } )
        {
            if( !wxGetEnv( name, nullptr ) )
                wxSetEnv( name, "1" );
        }

        // Without this, deleting the test's frame could end the application's main loop for the
        // tests that follow.
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_log = std::make_unique<BRIDGE_LOG>();

        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "chat" ), wxDefaultPosition, wxSize( 640, 480 ) );
        m_frame->SetSizer( new wxBoxSizer( wxVERTICAL ) );
        m_panel = new WEBVIEW_PANEL( m_frame );
        m_frame->GetSizer()->Add( m_panel, 1, wxEXPAND );
        m_frame->Layout();
        m_frame->Show();

        // A missing web view does not fail here; the tests assert it first thing and so give a
        // clear message.
        if( wxWebView* view = m_panel->GetWebView() )
        {
            view->Bind( wxEVT_WEBVIEW_SCRIPT_RESULT,
                        [this]( wxWebViewEvent& aEvent )
                        {
                            // The token that reportScriptErrors passed as client data; scripts run
                            // without one give 0 and are skipped.
                            intptr_t token = reinterpret_cast<intptr_t>( aEvent.GetClientData() );

                            if( token > 0 )
                                m_results[token] = aEvent.IsError() ? "error: " + aEvent.GetString().utf8_string() : "ok";

                            // Lets other handlers of the same event see it too.
                            aEvent.Skip();
                        } );
        }

        // As the agent window wires it.
        m_bridge = std::make_unique<WEBVIEW_BRIDGE>( &m_window, m_panel );
        m_panel->BindLoadedHandler();
        m_panel->AddMessageHandler( wxS( "agent" ),
                                    [this]( const wxString& aMessage ) { m_bridge->OnMessage( aMessage ); } );
    }

    void TearDown() override
    {
        // The bridge goes first because it was given a pointer to the panel, which is deleted
        // together with the frame.
        m_bridge.reset();
        delete m_frame;
        m_log.reset();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// The calls the page reported so far, as {"call", "args"} objects.
    std::vector<json> reports() const
    {
        // Built anew from the whole log at each call, so the result holds the reports from the
        // start of the test in the order they arrived.
        std::vector<json> found;

        for( const std::string& line : m_log->Texts( wxLOG_Trace ) )
        {
            // Calling rfind with position 0 tests for a prefix. "JS_DEBUG: " is 10 characters
            // long, so substr( 10 ) leaves the JSON text that the page sent.
            if( line.rfind( "JS_DEBUG: ", 0 ) == 0 )
                found.push_back( json::parse( line.substr( 10 ) ) );
        }

        return found;
    }

    // Runs the main loop until a report with this name is in the log. Reports made earlier count
    // as well, so a wait needs a name that has not come up before, such as "done".
    bool waitForReport( const std::string& aCall )
    {
        return RunMainLoopUntil(
                [&]()
                {
                    for( const json& report : reports() )
                    {
                        if( report.value( "call", "" ) == aCall )
                            return true;
                    }

                    return false;
                },
                BRIDGE_PAGE_TIMEOUT_MS );
    }

    /// Runs the bridge's scripts so that each reports whether it failed (in m_results).
    void reportScriptErrors()
    {
        // From here on scripts go through this runner and no longer straight to the panel, so it
        // has to be set before the first call whose script is to be checked.
        m_bridge->SetScriptRunner(
                [this]( const wxString& aScript )
                {
                    // Text and token are added together, which keeps them in step: the first
                    // script gets token 1 and sits at index 0.
                    m_scripts.push_back( aScript.utf8_string() );
                    m_panel->GetWebView()->RunScriptAsync( aScript, reinterpret_cast<void*>( ++m_nextToken ) );
                } );
    }

    // Outcome of each script by token: "ok", or "error: " followed by the message.
    std::map<intptr_t, std::string> m_results;
    std::vector<std::string>        m_scripts;
    intptr_t                        m_nextToken = 0;
    bool                            m_exitOnFrameDelete = true;
    std::unique_ptr<BRIDGE_LOG>     m_log;
    // Deleted by TearDown; the panel below is its child and is not deleted separately.
    wxFrame*                        m_frame = nullptr;
    WEBVIEW_PANEL*                  m_panel = nullptr;
    RECORDING_PAGE_ACTIONS          m_window;
    std::unique_ptr<WEBVIEW_BRIDGE> m_bridge;
};
} // namespace


TEST_F( GuiWebviewBridge, TextsReachThePageUnchanged )
{
    ASSERT_NE( m_panel->GetWebView(), nullptr ) << "no web view backend";

    // Each text holds characters that could break a script built from it: quotes, backslashes,
    // template marks, line ends, a closing script tag, the separators U+2028 and U+2029, and
    // characters outside ASCII. If the fifth one ran as code, its "injected" report would be one
    // entry too many and fail the count below.
    const std::vector<std::string> texts = {
        "it's \"quoted\"",
        "back\\slash \\' \\\\n",
        "`tick` ${notATemplate}",
        "line\nfeed\r\ncrlf\rcr",
        "</script><script>window.App.report('injected',[])</script>",
        "Grüße € 漢字 😀 \u2028 \u2029",
        "<b>html</b> & \t tab",
    };

    // Made before the page is there: all wait for "page_ready", then run in order.
    for( const std::string& text : texts )
    {
        // Calls that take a wxString get this copy; those that take JSON or a std::string get the
        // UTF-8 text itself.
        wxString t = wxString::FromUTF8( text );
        m_bridge->SetTitle( t );
        m_bridge->UpdateStreamingContent( t );
        m_bridge->AppendMessage( t );
        m_bridge->SetFullContent( t );
        m_bridge->UpdateToolResult( 1, t, t, t );
        m_bridge->ToolActionButton( 2, t, t );
        m_bridge->ToolImageBegin( 3, t );
        m_bridge->ToolImageChunk( 3, t );
        m_bridge->SetInputText( t );
        m_bridge->AppendInputText( t );
        m_bridge->PrependInputText( t );
        m_bridge->AddAttachment( t, t, t );
        m_bridge->SetActionButton( t, false );
        m_bridge->SetSelectionPill( t, true );
        m_bridge->ShowToast( t );
        m_bridge->ShowToast( t, t );
        m_bridge->SetActiveChat( text );
        m_bridge->SetHistoryList( json::array( { { { "id", text }, { "title", text }, { "timestamp", text } } } ) );
        m_bridge->SetModelList( { text, "plain" }, text );
        m_bridge->UpdatePendingChanges( { { "sheets", json::array( { text } ) }, { "has_pcb", false } } );
    }

    // Queued last, so once its report arrives the reports of the calls before it are in the log
    // too.
    m_bridge->RunScript( wxS( "App.report('done', []);" ) );
    // The page is loaded just now, which is what makes the calls above wait.
    m_panel->SetPage( wxString::FromUTF8( STUB_PAGE ) );

    ASSERT_TRUE( waitForReport( "done" ) ) << m_log->Describe();
    EXPECT_TRUE( m_bridge->IsPageReady() );

    std::vector<json> expected;

    for( const std::string& text : texts )
    {
        const json s = text;
        // The list is itself one argument, so it is wrapped in a further array below. The same
        // holds for a plain text: the single argument s is expected as [ s ].
        const json chats = json::array( { { { "id", text }, { "title", text }, { "timestamp", text } } } );
        const json models = { { "models", { text, "plain" } }, { "selected", text } };
        // Spelling out json::array keeps the single sheet a list.
        const json changes = { { "sheets", json::array( { text } ) }, { "has_pcb", false } };

        // In the order of the calls above, since the comparison goes by position. The toast with a
        // type must reach the page with 2500 between text and type, whereas the one without a type
        // passes the text alone. With 20 calls for each of 7 texts and the final "done", 141
        // reports are expected.
        const std::vector<std::pair<std::string, json>> calls = {
            { "TopBar.setTitle", json::array( { s } ) },
            { "Chat.updateStreamingContent", json::array( { s } ) },
            { "Chat.appendMessage", json::array( { s } ) },
            { "Chat.setFullContent", json::array( { s } ) },
            { "Chat.updateToolResult", json::array( { 1, s, s, s } ) },
            { "Chat.toolActionBtn", json::array( { 2, s, s } ) },
            { "Chat.toolImgBegin", json::array( { 3, s } ) },
            { "Chat.toolImgChunk", json::array( { 3, s } ) },
            { "Input.setText", json::array( { s } ) },
            { "Input.appendText", json::array( { s } ) },
            { "Input.prependText", json::array( { s } ) },
            { "Input.addAttachment", json::array( { s, s, s } ) },
            { "Controls.setActionButton", json::array( { s, false } ) },
            { "Controls.setSelectionPill", json::array( { s, true } ) },
            { "showToast", json::array( { s } ) },
            { "showToast", json::array( { s, 2500, s } ) },
            { "TopBar.setActiveChat", json::array( { s } ) },
            { "TopBar.setHistoryList", json::array( { chats } ) },
            { "Controls.setModelList", json::array( { models } ) },
            { "PendingChanges.update", json::array( { changes } ) },
        };

        for( const auto& [call, args] : calls )
            expected.push_back( { { "call", call }, { "args", args } } );
    }

    expected.push_back( { { "call", "done" }, { "args", json::array() } } );

    std::vector<json> got = reports();
    // Asserted first, as the loop below reads both lists at the same index. A lost, doubled or
    // additional call shows up here.
    ASSERT_EQ( got.size(), expected.size() ) << m_log->Describe();

    for( size_t i = 0; i < expected.size(); ++i )
        EXPECT_EQ( got[i], expected[i] ) << i;

    // Debug messages and "page_ready" are dealt with by the bridge and must not turn into actions
    // on the window.
    EXPECT_TRUE( m_window.m_calls.empty() );
    EXPECT_TRUE( m_log->Texts( wxLOG_Error ).empty() ) << m_log->Describe();
}


TEST_F( GuiWebviewBridge, FixedScriptsInsertHtmlAsWritten )
{
    ASSERT_NE( m_panel->GetWebView(), nullptr ) << "no web view backend";

    m_panel->SetPage( wxString::FromUTF8( STUB_PAGE ) );
    // The calls below change elements of the page, so the page has to be there first.
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return m_bridge->IsPageReady(); }, BRIDGE_PAGE_TIMEOUT_MS ) ) << m_log->Describe();

    const std::string text = "it's \"q\" \\ ` </b> Ünï\r\n";

    // The text sits inside HTML that is inserted as markup, so besides the script quoting the HTML
    // parser has a say in what is shown.
    m_bridge->ReplaceQueuedBubble( wxString::FromUTF8( "<div id='queued-msg' class='queued-msg'>" + text + "</div>" ) );
    m_bridge->AppendToEnd( wxString::FromUTF8( "<p class='end'>" + text + "</p>" ) );
    m_bridge->FinalizeFirstQueuedMessage();
    // Reports four values: that no element has the id "queued-msg", how many still have that
    // class, and the texts of the former bubble and of the appended paragraph. The bubble is still
    // the first child, since finalizing takes its marks but leaves its content.
    m_bridge->RunScript( wxS( "App.report('dom', [ document.querySelector('#queued-msg') === null,"
                              " document.querySelectorAll('.queued-msg').length,"
                              " document.querySelector('.content-wrapper').firstChild.textContent,"
                              " document.querySelector('.content-wrapper .end').textContent ]);" ) );

    ASSERT_TRUE( waitForReport( "dom" ) ) << m_log->Describe();

    // The HTML parser turns CR LF into LF.
    const std::string shown = "it's \"q\" \\ `  Ünï\n";
    std::vector<json> got = reports();
    // An error in one of the scripts would add an "error" report through the page's window.onerror
    // and make the count 2.
    ASSERT_EQ( got.size(), 1u ) << m_log->Describe();
    EXPECT_EQ( got[0]["args"], json::array( { true, 0, shown, shown } ) );
}


TEST_F( GuiWebviewBridge, EveryCallRunsInTheChatPage )
{
    ASSERT_NE( m_panel->GetWebView(), nullptr ) << "no web view backend";
    // Set before the first bridge call, so the scripts that wait for the page are counted as well.
    reportScriptErrors();

    const wxString t = wxString::FromUTF8( "it's \"q\" \\ ` </script> Grüße\r\n漢字 😀" );
    const wxString bubble = wxS( "<div id='queued-msg' class='queued-msg' style='opacity:0.5'>" ) + t + wxS( "</div>" );
    WEBVIEW_BRIDGE& b = *m_bridge;

    // Issued before the page is there, as the agent window does while it is being built.
    b.SetAuthState( true );
    // The selected model is the awkward text itself, so it must match an entry of the list after
    // both were quoted.
    b.SetModelList( { "Claude 4.8 Opus", t.utf8_string() }, t.utf8_string() );
    b.SetTitle( t );

    m_panel->SetPage( GetChatPageHtml() );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return m_bridge->IsPageReady(); }, BRIDGE_PAGE_TIMEOUT_MS ) ) << m_log->Describe();

    b.AppendMessage( wxS( "<div class='user-msg'>" ) + t + wxS( "</div>" ) );
    b.UpdateStreamingContent( t );
    // A second update with a longer text replaces the first, as happens while an answer grows.
    b.UpdateStreamingContent( t + t );
    b.FinalizeStreaming();
    b.SetFullContent( wxS( "<div>" ) + t + wxS( "</div>" ) );
    // SetFullContent has just replaced the chat, so the element that the following tool calls look
    // for is added again. Its status still reads "Running", which gives the cancel call something
    // to act on.
    b.AppendMessage( wxS( "<div id='tool-result-1'><span class='tool-status'>Running</span><div></div></div>" ) );
    b.MarkRunningToolsCancelled();
    b.UpdateToolResult( 1, wxS( "var(--accent-green)" ), t, t );
    b.ToolActionButton( 1, t, wxS( "agent:open_simulator" ) );
    // Sent for tool 1, whose result element was added above.
    b.SendToolImage( 1, wxS( "image/png" ),
                     wxS( "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==" ) );
    b.ShowPlanApproval();
    b.RemovePlanApproval();
    // The bubble is appended, replaced and finalized; then a second one is appended, so that the
    // removal of queued messages finds one too.
    b.AppendToEnd( bubble );
    b.ReplaceQueuedBubble( bubble );
    b.FinalizeFirstQueuedMessage();
    b.AppendToEnd( bubble );
    b.RemoveAllQueuedMessages();
    b.SetInputText( t );
    b.AppendInputText( t );
    b.PrependInputText( t );
    // Adds an attachment before ClearInput, so that both text and attachment are there to be
    // cleared.
    b.AddAttachment( wxS( "QUJD" ), wxS( "application/pdf" ), t );
    b.ClearInput();
    b.FocusInput();
    b.SetQueueCount( 2 );
    b.SetQueueCount( 0 );
    b.SetActionButton( wxS( "Stop" ), false );
    b.SetActionButton( wxS( "Send" ), true );
    b.SetPlanMode( true );
    b.SetPlanMode( false );
    b.SetAutoApprove( true );
    // An empty list with no selection must run as well as a filled one; the empty pill, title and
    // history list below cover the same edge.
    b.SetModelList( {}, "" );
    b.SetSelectionPill( t, true );
    b.SetSelectionPill( wxEmptyString, false );
    b.ShowToast( t );
    b.ShowToast( t, wxS( "error" ) );
    b.SetAuthState( false );
    b.SetAuthState( true );
    b.ShowCcPromo();
    b.GlowModelDropdown();
    b.SetTitle( wxEmptyString );
    b.ShowHistory( true );
    b.SetHistoryList( json::array() );
    b.SetHistoryList( json::array( { { { "id", "chat_1" }, { "title", t.utf8_string() }, { "timestamp", "2026-12-17T10:00:00" } } } ) );
    b.SetActiveChat( "chat_1" );
    b.ShowHistory( false );
    b.UpdatePendingChanges( { { "sheets", json::array( { t.utf8_string() } ) }, { "has_pcb", true } } );
    b.ShowPendingChanges( false );

    // Each script that the runner sent yields one result, so equal sizes mean that none is
    // outstanding. On a timeout the message tells how many are missing.
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return m_results.size() == m_scripts.size(); }, BRIDGE_PAGE_TIMEOUT_MS ) )
            << m_results.size() << " of " << m_scripts.size();

    // Tokens start at 1 and the script list at 0, so token 3 belongs to m_scripts[2]; printing
    // that text shows which call failed.
    for( const auto& [token, result] : m_results )
        EXPECT_EQ( result, "ok" ) << m_scripts[token - 1];

    // None of these calls may make the page send an action back to the window by itself.
    EXPECT_TRUE( m_window.m_calls.empty() );
}
