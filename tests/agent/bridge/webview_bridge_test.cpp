/*
 * Checks the direction from program to page: each bridge call must produce one exact script and,
 * for some calls, one trace line. A script runner collects the scripts in a vector instead of
 * running them in a web view. Scripts are held back until the page has sent "page_ready", so tests
 * of individual calls make the bridge ready first, while later tests look at the queue itself. The
 * rest covers escaping, invalid UTF-8, the splitting of large images, and a bridge that has
 * nowhere to run scripts.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bridge/webview_bridge.h>

#include "recording_page_actions.h"

namespace
{
using json = nlohmann::json;

/// A bridge whose scripts are recorded instead of run.
struct RECORDED_BRIDGE
{
    // Declared before the bridge because members are initialized in declaration order and the
    // bridge is given this window's address.
    RECORDING_PAGE_ACTIONS   window;
    WEBVIEW_BRIDGE           bridge{ &window, nullptr };
    std::vector<std::string> scripts;

    RECORDED_BRIDGE()
    {
        // The runner captures this object's address, so a RECORDED_BRIDGE must stay where it was
        // built and not be copied or moved.
        bridge.SetScriptRunner( [this]( const wxString& aScript ) { scripts.push_back( aScript.utf8_string() ); } );
    }

    // Puts the bridge in the state where scripts run at once. The acknowledgement and anything
    // queued earlier are cleared away, so a test then finds only the scripts it causes itself.
    void MakeReady()
    {
        // Catches the log lines of the exchange, so they do not end up in a log the test already
        // has open.
        BRIDGE_LOG quiet;
        bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        scripts.clear();
    }
};


std::string escape( const std::string& aText )
{
    return WEBVIEW_BRIDGE::EscapeForJs( wxString::FromUTF8( aText ) ).utf8_string();
}
} // namespace


// Covers text placed inside quoted JavaScript strings. Both quote characters, the backtick, the
// backslash and line breaks gain a backslash, while "${", tabs and characters outside ASCII pass
// unchanged. A slash is escaped only straight after "<", so "</script>" becomes "<\/script>" but
// "b / c" stays as it is.
TEST( WebviewBridge, EscapeForJs )
{
    // Expected texts are C++ literals, which double each backslash once more: the third row turns
    // the two characters \' into the four characters \\\'.
    const struct
    {
        std::string text;
        std::string escaped;
    } cases[] = {
        { "", "" },
        { "plain text", "plain text" },
        { "\\'", "\\\\\\'" }, // the backslash doubled first, then the quote escaped
        { "say \"hi\"", "say \\\"hi\\\"" },
        { "it's", "it\\'s" },
        { "`${x}`", "\\`${x}\\`" },
        { "a\r\nb", "a\\r\\nb" },
        { "\n\r", "\\n\\r" },
        { "</script><script>alert(1)</script>", "<\\/script><script>alert(1)<\\/script>" },
        { "a < b / c <<//", "a < b / c <<\\//" },
        { "\\n is not a line break", "\\\\n is not a line break" },
        { "tab\there", "tab\there" },
        { "Grüße € 漢字 😀", "Grüße € 漢字 😀" },
    };

    for( const auto& c : cases )
        EXPECT_EQ( escape( c.text ), c.escaped ) << c.text;
}


// The table fixes the exact text of each script, including the arguments that the page's functions
// receive. Plain texts go in as escaped, quoted strings, numbers and booleans as bare literals,
// and structured data as bare JSON. Markup that the bridge writes itself, like the "</strong>" in
// the cancel script, is not escaped.
TEST( WebviewBridge, EveryPageCallWritesItsScriptAndTrace )
{
    // Combines a quote with a closing tag, so one argument exercises two escaping rules: it must
    // arrive as 'it\'s <\/b>'.
    const wxString nasty = wxS( "it's </b>" );

    const struct
    {
        // Takes the bridge as a parameter, so the loop below can hand each row a new one.
        std::function<void( WEBVIEW_BRIDGE& )> call;
        std::string                            script;
        std::string                            trace; ///< empty: no trace line
    } cases[] = {
        { []( WEBVIEW_BRIDGE& b ) { b.UpdateStreamingContent( wxS( "<p>it's</p>" ) ); },
          "App.Chat.updateStreamingContent('<p>it\\'s<\\/p>');", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.FinalizeStreaming(); },
          "App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();", "[TO_PAGE] finalizeStreaming" },
        { []( WEBVIEW_BRIDGE& b ) { b.AppendMessage( wxS( "<div>\"q\"</div>" ) ); },
          "App.Chat.appendMessage('<div>\\\"q\\\"<\\/div>');", "[TO_PAGE] appendMessage" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetFullContent( wxS( "a\nb" ) ); }, "App.Chat.setFullContent('a\\nb');",
          "[TO_PAGE] setFullContent" },
        { [&]( WEBVIEW_BRIDGE& b ) { b.UpdateToolResult( 7, wxS( "var(--accent-red)" ), wxS( "Failed" ), nasty ); },
          "App.Chat.updateToolResult(7, 'var(--accent-red)', 'Failed', 'it\\'s <\\/b>');",
          "[TO_PAGE] updateToolResult(7)" },
        { []( WEBVIEW_BRIDGE& b ) { b.ToolActionButton( -1, wxS( "Open 'sim'" ), wxS( "agent:open_simulator" ) ); },
          "App.Chat.toolActionBtn(-1, 'Open \\'sim\\'', 'agent:open_simulator');", "[TO_PAGE] toolActionBtn(-1)" },
        { []( WEBVIEW_BRIDGE& b ) { b.ToolImageBegin( 2, wxS( "data:image/png;base64," ) ); },
          "App.Chat.toolImgBegin(2, 'data:image/png;base64,');", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.ToolImageChunk( 2, wxS( "iVBO+/=" ) ); }, "App.Chat.toolImgChunk(2, 'iVBO+/=');",
          "" },
        { []( WEBVIEW_BRIDGE& b ) { b.ToolImageEnd( 2 ); }, "App.Chat.toolImgEnd(2);", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.MarkRunningToolsCancelled(); },
          "(function(){var ss=document.querySelectorAll('.tool-status');ss.forEach(function(s){if(s.innerHTML."
          "indexOf('Running')!==-1){s.className='text-text-muted text-[12px] ml-auto';s.innerHTML='<strong>"
          "Cancelled</strong>';}});})();",
          "" },
        { []( WEBVIEW_BRIDGE& b ) { b.ShowPlanApproval(); }, "App.Chat.showPlanApproval();",
          "[TO_PAGE] showPlanApproval" },
        { []( WEBVIEW_BRIDGE& b ) { b.RemovePlanApproval(); }, "App.Chat.removePlanApproval();",
          "[TO_PAGE] removePlanApproval" },
        { []( WEBVIEW_BRIDGE& b ) { b.AppendToEnd( wxS( "<div id='queued-msg'></div>" ) ); },
          "(function(){var w=document.querySelector('.content-wrapper');if(w){var t=document.createElement('div');"
          "t.innerHTML='<div id=\\'queued-msg\\'><\\/div>';while(t.firstChild)w.appendChild(t.firstChild);}})();",
          "[TO_PAGE] appendToEnd" },
        { []( WEBVIEW_BRIDGE& b ) { b.ReplaceQueuedBubble( wxS( "<p>x</p>" ) ); },
          "(function(){var el=document.getElementById('queued-msg');if(el){var t=document.createElement('div');"
          "t.innerHTML='<p>x<\\/p>';el.parentNode.replaceChild(t.firstChild,el);}})();",
          "[TO_PAGE] replaceQueuedBubble" },
        { []( WEBVIEW_BRIDGE& b ) { b.FinalizeFirstQueuedMessage(); },
          "var el=document.querySelector('.queued-msg');if(el){el.classList.remove('queued-msg');"
          "el.removeAttribute('id');el.style.opacity='';}",
          "[TO_PAGE] finalizeFirstQueuedMessage" },
        { []( WEBVIEW_BRIDGE& b ) { b.RemoveAllQueuedMessages(); },
          "document.querySelectorAll('.queued-msg').forEach(function(el){el.remove();});",
          "[TO_PAGE] removeAllQueuedMessages" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetInputText( wxS( "line 1\r\nline 2" ) ); },
          "App.Input.setText('line 1\\r\\nline 2');", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.AppendInputText( wxS( "@{R1} " ) ); }, "App.Input.appendText('@{R1} ');", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.PrependInputText( wxS( "`x`" ) ); }, "App.Input.prependText('\\`x\\`');", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.ClearInput(); }, "App.Input.clear();", "[TO_PAGE] clearInput" },
        { []( WEBVIEW_BRIDGE& b ) { b.FocusInput(); }, "App.Input.focus();", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.AddAttachment( wxS( "QUJD" ), wxS( "image/png" ), wxS( "it's.png" ) ); },
          "App.Input.addAttachment('QUJD', 'image/png', 'it\\'s.png');", "[TO_PAGE] addAttachment(it's.png)" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetQueueCount( 3 ); }, "App.Input.setQueueCount(3);", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetActionButton( wxS( "Stop" ), false ); },
          "App.Controls.setActionButton('Stop', false);", "[TO_PAGE] setActionButton(Stop)" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetActionButton( wxS( "Send" ), true ); },
          "App.Controls.setActionButton('Send', true);", "[TO_PAGE] setActionButton(Send)" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetPlanMode( true ); }, "App.Controls.setPlanMode(true);",
          "[TO_PAGE] setPlanMode(true)" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetAutoApprove( false ); }, "App.Controls.setAutoApprove(false);",
          "[TO_PAGE] setAutoApprove(false)" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetModelList( {}, "" ); },
          "App.Controls.setModelList({\"models\":[],\"selected\":\"\"});", "[TO_PAGE] setModelList" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetModelList( { "Claude 4.8 Opus", "Claude Code (Opus)" }, "Claude Code (Opus)" ); },
          "App.Controls.setModelList({\"models\":[\"Claude 4.8 Opus\",\"Claude Code (Opus)\"],"
          "\"selected\":\"Claude Code (Opus)\"});",
          "[TO_PAGE] setModelList" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetSelectionPill( wxS( "R1, C2" ), true ); },
          "App.Controls.setSelectionPill('R1, C2', true);", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.ShowToast( wxS( "Saved" ) ); }, "App.showToast('Saved');",
          "[TO_PAGE] showToast(Saved)" },
        { []( WEBVIEW_BRIDGE& b ) { b.ShowToast( wxS( "Can't read" ), wxS( "error" ) ); },
          "App.showToast('Can\\'t read', 2500, 'error');", "[TO_PAGE] showToast(Can't read)" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetAuthState( true ); }, "App.Auth.setState(true);",
          "[TO_PAGE] setAuthState(true)" },
        { []( WEBVIEW_BRIDGE& b ) { b.ShowCcPromo(); }, "App.CcPromo.show();", "[TO_PAGE] showCcPromo" },
        { []( WEBVIEW_BRIDGE& b ) { b.GlowModelDropdown(); }, "App.CcPromo.glowModelDropdown();",
          "[TO_PAGE] glowModelDropdown" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetTitle( wxS( "Amp \\ 'design'" ) ); },
          "App.TopBar.setTitle('Amp \\\\ \\'design\\'');", "[TO_PAGE] setTitle" },
        { []( WEBVIEW_BRIDGE& b ) { b.ShowHistory( true ); }, "App.TopBar.showHistory(true);",
          "[TO_PAGE] showHistory" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetActiveChat( "chat_'1" ); }, "App.TopBar.setActiveChat('chat_\\'1');",
          "[TO_PAGE] setActiveChat" },
        { []( WEBVIEW_BRIDGE& b ) { b.SetHistoryList( json::array() ); }, "App.TopBar.setHistoryList([]);",
          "[TO_PAGE] setHistoryList" },
        { []( WEBVIEW_BRIDGE& b )
          {
              // The braces make an array with one object of three fields. The fields come out
              // sorted as id, timestamp, title, and "</script>" stays unescaped because this
              // argument is JSON and not a quoted string.
              b.SetHistoryList( json::array(
                      { { { "title", "Filter \"Ü\" </script>" }, { "timestamp", "2026-01-02T03:04:05" }, { "id", "c1" } } } ) );
          },
          "App.TopBar.setHistoryList([{\"id\":\"c1\",\"timestamp\":\"2026-01-02T03:04:05\","
          "\"title\":\"Filter \\\"Ü\\\" </script>\"}]);",
          "[TO_PAGE] setHistoryList" },
        { []( WEBVIEW_BRIDGE& b ) { b.ShowPendingChanges( false ); }, "App.PendingChanges.show(false);", "" },
        { []( WEBVIEW_BRIDGE& b ) { b.UpdatePendingChanges( { { "sheets", { "/", "/sub" } }, { "has_pcb", true } } ); },
          "App.PendingChanges.update({\"has_pcb\":true,\"sheets\":[\"/\",\"/sub\"]});", "[TO_PAGE] updatePendingChanges" },
    };

    for( const auto& c : cases )
    {
        RECORDED_BRIDGE recorded;
        // Without this the script would stay in the queue and the recorded list would be empty.
        recorded.MakeReady();

        // Opened after the bridge is built and made ready, so the traces of those two steps are
        // not counted against the call.
        BRIDGE_LOG log;
        c.call( recorded.bridge );

        // Comparing whole lists also proves that a call produces a single script;
        // FinalizeStreaming puts its two statements into one.
        EXPECT_EQ( recorded.scripts, std::vector<std::string>{ c.script } );
        EXPECT_EQ( log.Texts( wxLOG_Trace ), c.trace.empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{ c.trace } )
                << c.script;
    }
}


// The log has to exist before the bridge here, since the line under test is written by the
// constructor.
TEST( WebviewBridge, ConstructionIsTraced )
{
    BRIDGE_LOG     log;
    WEBVIEW_BRIDGE bridge( nullptr, nullptr );

    EXPECT_EQ( log.Texts( wxLOG_Trace ), std::vector<std::string>{ "[INIT] WEBVIEW_BRIDGE - Bridge initialized" } );
    EXPECT_FALSE( bridge.IsPageReady() );
}


// Serializing a JSON value that holds invalid UTF-8 throws in nlohmann::json. The bridge passes
// that exception to its caller and runs no script.
TEST( WebviewBridge, JsonCallsRefuseInvalidUtf8 )
{
    RECORDED_BRIDGE recorded;
    // Makes the final check meaningful: with a page that is not ready, the script list would be
    // empty in any case.
    recorded.MakeReady();

    // 0xC3 opens a two-byte UTF-8 sequence, but a space follows where a continuation byte is
    // required. The space also ends the hex escape in the literal.
    const std::string broken = "bad \xC3 text";

    EXPECT_THROW( recorded.bridge.SetHistoryList( json::array( { { { "id", "c1" }, { "title", broken } } } ) ),
                  json::type_error );
    EXPECT_THROW( recorded.bridge.SetModelList( { broken }, "" ), json::type_error );
    EXPECT_THROW( recorded.bridge.UpdatePendingChanges( { { "sheets", { broken } } } ), json::type_error );
    EXPECT_TRUE( recorded.scripts.empty() );
}


// Image data is cut into pieces of at most 100000 characters, sent between a begin and an end
// script. 200000 characters give two full pieces and no empty third one, 250001 leave a last piece
// of 50001, and an empty image still sends begin and end.
TEST( WebviewBridge, ToolImagesGoInBoundedPieces )
{
    const struct
    {
        size_t              length;
        std::vector<size_t> pieces;
    } cases[] = {
        { 0, {} },
        { 1, { 1 } },
        { 100000, { 100000 } },
        { 200000, { 100000, 100000 } },
        { 250001, { 100000, 100000, 50001 } },
    };

    for( const auto& c : cases )
    {
        RECORDED_BRIDGE recorded;
        recorded.MakeReady();

        // Distinct characters per piece, so that a misplaced cut shows.
        wxString base64;

        for( size_t i = 0; i < c.length; ++i )
            base64 += wxUniChar( 'A' + ( i / WEBVIEW_BRIDGE::TOOL_IMAGE_PIECE_CHARS ) % 26 );

        recorded.bridge.SendToolImage( 4, wxS( "image/webp" ), base64 );

        // Begin and end account for the extra two. The test stops on a mismatch because the loop
        // below indexes by the expected number of pieces.
        ASSERT_EQ( recorded.scripts.size(), c.pieces.size() + 2 ) << c.length;
        EXPECT_EQ( recorded.scripts.front(), "App.Chat.toolImgBegin(4, 'data:image/webp;base64,');" );
        EXPECT_EQ( recorded.scripts.back(), "App.Chat.toolImgEnd(4);" );

        std::string joined;

        for( size_t i = 0; i < c.pieces.size(); ++i )
        {
            // Index 0 holds the begin script, so piece i is found at i + 1.
            const std::string& script = recorded.scripts[i + 1];
            const std::string  prefix = "App.Chat.toolImgChunk(4, '";
            ASSERT_EQ( script.rfind( prefix, 0 ), 0u ) << script.substr( 0, 40 );
            // Takes away the prefix and the three closing characters, quote, parenthesis and
            // semicolon, which leaves the data alone.
            std::string piece = script.substr( prefix.size(), script.size() - prefix.size() - 3 );
            EXPECT_EQ( piece.size(), c.pieces[i] ) << c.length;
            joined += piece;
        }

        // Piece sizes alone would not reveal lost, repeated or swapped data; the joined text does.
        EXPECT_EQ( joined, base64.utf8_string() );
    }
}


// Scripts from named calls and from RunScript share one queue. It is released in call order, after
// the acknowledgement has been run.
TEST( WebviewBridge, ScriptsWaitForThePageInCallOrder )
{
    RECORDED_BRIDGE recorded;
    WEBVIEW_BRIDGE& bridge = recorded.bridge;

    bridge.SetTitle( wxS( "one" ) );
    bridge.FocusInput();
    bridge.RunScript( wxS( "three();" ) );
    EXPECT_TRUE( recorded.scripts.empty() );

    {
        // An empty mask list replaces the default one, so this log switches no trace mask on; the
        // line wanted here has the info level.
        BRIDGE_LOG log( std::vector<wxString>{} );
        bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        // The three are the title, the focus call and the raw script. The acknowledgement is not
        // counted because it never waits in the queue.
        EXPECT_EQ( log.Texts( wxLOG_Info ),
                   std::vector<std::string>{ "WEBVIEW_BRIDGE: PAGE_READY received, flushing 3 pending scripts" } );
    }

    EXPECT_TRUE( bridge.IsPageReady() );
    EXPECT_EQ( recorded.scripts, ( std::vector<std::string>{ "window._pageReadyAcked=true;",
                                                             "App.TopBar.setTitle('one');", "App.Input.focus();",
                                                             "three();" } ) );

    recorded.scripts.clear();
    // Once the page is ready a call runs its script immediately, without another message from the
    // page.
    bridge.ShowHistory( false );
    EXPECT_EQ( recorded.scripts, std::vector<std::string>{ "App.TopBar.showHistory(false);" } );

    // A repeated "page_ready" finds nothing queued and only acknowledges.
    recorded.scripts.clear();
    BRIDGE_LOG log( std::vector<wxString>{} );
    bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
    EXPECT_EQ( log.Texts( wxLOG_Info ),
               std::vector<std::string>{ "WEBVIEW_BRIDGE: PAGE_READY received, flushing 0 pending scripts" } );
    EXPECT_EQ( recorded.scripts, std::vector<std::string>{ "window._pageReadyAcked=true;" } );
}


// With the agent's trace mask on, every "page_ready" also switches on debugging in the page. With
// it off, that script must not appear.
TEST( WebviewBridge, PageTracingFollowsTheAgentTraceMask )
{
    for( bool traced : { false, true } )
    {
        std::vector<wxString> masks;

        if( traced )
            masks.push_back( wxS( "ORVIL_AGENT" ) );

        // This log can switch masks on but not off, so the untraced pass relies on the mask being
        // off when the test starts.
        BRIDGE_LOG      log( masks );
        RECORDED_BRIDGE recorded;
        recorded.bridge.SetTitle( wxS( "queued" ) );

        // The second round stands for a page that reports ready again. It repeats the
        // acknowledgement and the debug script, but not the title, which has left the queue by
        // then.
        for( int i = 0; i < 2; ++i )
            recorded.bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );

        // The queued title comes before the debug script, so the full order of a traced run is
        // acknowledge, title, debug, acknowledge, debug.
        std::vector<std::string> expected = { "window._pageReadyAcked=true;", "App.TopBar.setTitle('queued');" };

        if( traced )
            expected.push_back( "App.Chat.setDebug(true);" );

        expected.push_back( "window._pageReadyAcked=true;" );

        if( traced )
            expected.push_back( "App.Chat.setDebug(true);" );

        EXPECT_EQ( recorded.scripts, expected ) << traced;
    }
}


// Here the bridge has a window but neither a panel nor a script runner. Both the title queued
// before "page_ready" and the one set after it have nowhere to go and must be dropped without a
// crash.
TEST( WebviewBridge, WithoutPanelReadyScriptsAreDropped )
{
    RECORDING_PAGE_ACTIONS window;
    WEBVIEW_BRIDGE         bridge( &window, nullptr );

    bridge.SetTitle( wxS( "queued" ) );
    bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
    bridge.SetTitle( wxS( "later" ) );
    bridge.OnMessage( wxS( "{\"action\":\"new_chat\"}" ) );

    // Readiness and message handling do not depend on scripts being run: the page counts as ready
    // and "new_chat" still reaches the window.
    EXPECT_TRUE( bridge.IsPageReady() );
    EXPECT_EQ( window.m_calls, std::vector<std::string>{ "DoNewChat" } );
}
