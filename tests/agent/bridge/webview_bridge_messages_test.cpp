/*
 * Feeds JSON messages to WEBVIEW_BRIDGE::OnMessage as the page would and checks what comes out on
 * three sides: calls on the window, scripts for the page, and log lines. One table lists the known
 * actions and serves both the run with a window and the run without one. The other tests cover
 * unknown actions, malformed or wrongly typed messages, exceptions from the window, and text
 * outside ASCII. In each of them the bridge must survive the message and handle the next one
 * normally.
 */
#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bridge/webview_bridge.h>

#include "recording_page_actions.h"

namespace
{
using json = nlohmann::json;

// One message with its single expected effect on the window. The object inside an expected call
// has its keys sorted, so a message written as text, then attachments, is recorded with
// "attachments" before "text".
struct ACTION_CASE
{
    std::string message;
    // Empty covers two kinds of message: actions that are not the window's business, such as
    // "debug", and those ignored for want of a value, such as "history_select" with a missing or
    // empty conversation_id.
    std::string call; ///< the window call recorded; empty: none
};

/// Each action of the page with the window operation it reaches, fields and defaults included.
const ACTION_CASE ACTION_CASES[] = {
    { R"({"action":"submit","text":"hi","attachments":[{"base64":"QQ==","media_type":"image/png","filename":"a.png"}]})",
      R"(OnBridgeSubmit({"action":"submit","attachments":[{"base64":"QQ==","filename":"a.png","media_type":"image/png"}],"text":"hi"}))" },
    { R"({"action":"submit"})", R"(OnBridgeSubmit({"action":"submit"}))" },
    { R"({"action":"attach_click"})", "DoAttachClick" },
    { R"({"action":"text_changed","text":5})", "" },
    { R"({"action":"edit_queued"})", "OnBridgeEditQueued" },
    { R"({"action":"link_click","href":"agent:retry"})", R"(OnBridgeLinkClick({"action":"link_click","href":"agent:retry"}))" },
    { R"({"action":"copy","text":"x"})", R"(OnBridgeCopy({"action":"copy","text":"x"}))" },
    { R"({"action":"copy_image","src":"data:image/png;base64,QQ=="})",
      R"(OnBridgeCopyImage({"action":"copy_image","src":"data:image/png;base64,QQ=="}))" },
    { R"({"action":"preview_image","base64":"","src":"data:x,QQ==","media_type":7})",
      R"(OnBridgePreviewImage({"action":"preview_image","base64":"","media_type":7,"src":"data:x,QQ=="}))" },
    { R"({"action":"preview_file","base64":"QQ=="})", R"(OnBridgePreviewFile({"action":"preview_file","base64":"QQ=="}))" },
    { R"({"action":"thinking_toggled","index":3,"expanded":true})",
      R"(OnBridgeThinkingToggled({"action":"thinking_toggled","expanded":true,"index":3}))" },
    { R"({"action":"toolresult_toggled","index":-1})",
      R"(OnBridgeToolResultToggled({"action":"toolresult_toggled","index":-1}))" },
    { R"({"action":"scroll_activity","active":true,"coupled":false})",
      R"(OnBridgeScrollActivity({"action":"scroll_activity","active":true,"coupled":false}))" },
    { R"({"action":"new_chat"})", "DoNewChat" },
    { R"({"action":"history_open"})", "DoHistoryOpen" },
    { R"({"action":"history_select","conversation_id":"chat_1"})", "LoadConversation(chat_1)" },
    { R"({"action":"history_select"})", "" },
    { R"({"action":"history_select","conversation_id":""})", "" },
    { R"({"action":"history_search","query":"Filtér"})", "DoHistorySearch(Filtér)" },
    { R"({"action":"history_search"})", "DoHistorySearch()" },
    { R"({"action":"history_delete","conversation_id":"chat_2"})", "DoHistoryDelete(chat_2)" },
    { R"({"action":"history_delete"})", "" },
    { R"J({"action":"model_change","model":"Claude Code (Opus)"})J", "DoModelChange(Claude Code (Opus))" },
    { R"({"action":"model_change","model":""})", "" },
    { R"({"action":"model_change"})", "" },
    { R"({"action":"send_click"})", "DoSendClick" },
    { R"({"action":"stop_click"})", "DoStopClick" },
    { R"({"action":"selection_pill_click"})", "DoSelectionPillClick" },
    { R"({"action":"plan_toggle"})", "DoPlanToggle" },
    { R"({"action":"plan_approve"})", "DoPlanApprove" },
    { R"({"action":"auto_approve_toggle"})", "DoAutoApproveToggle" },
    { R"({"action":"pending_changes_toggle"})", "DoPendingChangesToggle" },
    { R"({"action":"pending_changes_accept_all"})", "DoPendingChangesAcceptAll" },
    { R"({"action":"pending_changes_reject_all"})", "DoPendingChangesRejectAll" },
    { R"({"action":"pending_changes_view","path":"PCB","is_pcb":true})", "DoPendingChangesView(PCB, true)" },
    { R"({"action":"pending_changes_view"})", "DoPendingChangesView(, false)" },
    { R"({"action":"pending_changes_accept_sheet","path":"/Power Ü/","is_pcb":false})",
      "DoPendingChangesAcceptSheet(/Power Ü/, false)" },
    { R"({"action":"pending_changes_reject_sheet","path":"/sub/"})", "DoPendingChangesRejectSheet(/sub/, false)" },
    { R"({"action":"sign_in_click"})", "DoSignIn" },
    { R"({"action":"cc_promo_accept"})", "DoCcPromoAccept" },
    { R"({"action":"cc_promo_dismiss"})", "DoCcPromoDismiss" },
    { R"({"action":"debug","message":"x"})", "" },
    { R"({"action":"history_close"})", "" },
    { R"({"action":"page_ready"})", "" },
};


// Reads the action independently of the bridge, to build the expected trace line. A missing action
// gives an empty string; text that is not JSON would throw, so it suits the table of valid
// messages only.
std::string actionOf( const std::string& aMessage )
{
    return json::parse( aMessage ).value( "action", std::string() );
}
} // namespace


// Uses a new window and bridge for each row, so no row can depend on an earlier one, such as a
// page that has already reported ready.
TEST( WebviewBridgeMessages, EveryActionReachesItsOperation )
{
    for( const ACTION_CASE& c : ACTION_CASES )
    {
        RECORDING_PAGE_ACTIONS window;
        WEBVIEW_BRIDGE         bridge( &window, nullptr );
        // Created after the bridge, whose constructor logs a trace line of its own. That keeps the
        // "[FROM_PAGE]" line first in the list.
        BRIDGE_LOG             log;

        bridge.OnMessage( wxString::FromUTF8( c.message ) );

        // Compares the whole list, so a second call fails the row as well as a wrong one.
        EXPECT_EQ( window.m_calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.call } )
                << c.message;

        std::vector<std::string> traces = log.Texts( wxLOG_Trace );
        // Stops the test here because front() on an empty vector is undefined.
        ASSERT_FALSE( traces.empty() ) << c.message;
        // Looks at the first line alone since an action may trace more: "debug" adds a "JS_DEBUG:
        // " line after this one.
        EXPECT_EQ( traces.front(), "[FROM_PAGE] " + actionOf( c.message ) );
        EXPECT_TRUE( log.Texts( wxLOG_Error ).empty() ) << c.message << "\n" << log.Describe();
    }
}


// Sends the whole table through one bridge that has no window. Actions meant for the window must
// be dropped without an error, while those the bridge handles itself still work.
TEST( WebviewBridgeMessages, WithoutWindowOnlyTheBridgeActionsWork )
{
    WEBVIEW_BRIDGE           bridge( nullptr, nullptr );
    std::vector<std::string> scripts;
    bridge.SetScriptRunner( [&]( const wxString& aScript ) { scripts.push_back( aScript.utf8_string() ); } );

    BRIDGE_LOG log;

    // The table ends with "history_close" followed by "page_ready", and that order shapes the
    // scripts expected below. Closing the history list queues its script because the page is not
    // ready yet; "page_ready" then runs the acknowledgement first and the queued script second.
    for( const ACTION_CASE& c : ACTION_CASES )
        bridge.OnMessage( wxString::FromUTF8( c.message ) );

    EXPECT_TRUE( log.Texts( wxLOG_Error ).empty() ) << log.Describe();

    // The history list closes; the rest (only the page-ready exchange) is the bridge's own.
    EXPECT_EQ( scripts, ( std::vector<std::string>{ "window._pageReadyAcked=true;", "App.TopBar.showHistory(false);" } ) );

    std::vector<std::string> traces = log.Texts( wxLOG_Trace );
    // Searches for the line because every other row leaves its own traces around it.
    EXPECT_NE( std::find( traces.begin(), traces.end(), "JS_DEBUG: x" ), traces.end() );
}


// Action names are matched exactly: neither case nor a leading space is forgiven. A message
// without an action is treated like one with an empty action.
TEST( WebviewBridgeMessages, UnknownActionsAreOnlyTraced )
{
    const struct
    {
        std::string message;
        std::string action;
    } cases[] = {
        { R"({"action":"Submit","text":"x"})", "Submit" },
        { R"({"action":"SUBMIT"})", "SUBMIT" },
        { R"({"action":" submit"})", " submit" },
        { R"({"action":"no_such_action"})", "no_such_action" },
        { R"({"action":""})", "" },
        { R"({})", "" },
        { R"({"text":"no action"})", "" },
    };

    for( const auto& c : cases )
    {
        RECORDING_PAGE_ACTIONS window;
        WEBVIEW_BRIDGE         bridge( &window, nullptr );
        BRIDGE_LOG             log;

        bridge.OnMessage( wxString::FromUTF8( c.message ) );

        EXPECT_TRUE( window.m_calls.empty() ) << c.message;
        // Exactly two lines are expected: the usual one and the notice. For "{}" both end right
        // after the space, since the action is empty.
        EXPECT_EQ( log.Texts( wxLOG_Trace ),
                   ( std::vector<std::string>{ "[FROM_PAGE] " + c.action,
                                               "[FROM_PAGE] UNKNOWN - Unhandled action: " + c.action } ) );
        EXPECT_TRUE( log.Texts( wxLOG_Error ).empty() );
    }
}


// Covers two stages of failure. Text that is not strict JSON, is not an object, or has an action
// that is not a string fails before the action is known. The remaining rows have a known action
// with a field of the wrong type, which must be found before the window is called. Types are not
// converted: "true" is no boolean, 1 and 0 are none either, and 1.5 is no index.
TEST( WebviewBridgeMessages, BadMessagesAreLoggedAndChangeNothing )
{
    const struct
    {
        std::string message;
        bool        traced; ///< the action was read before the error
    } cases[] = {
        { "not json", false },
        { "", false },
        { "{\"action\":\"new_chat\",}", false },
        { "{\"action\":\"new_chat\"} /* comment */", false },
        { "[\"new_chat\"]", false },
        { "\"new_chat\"", false },
        { "{\"action\":5}", false },
        { R"({"action":"pending_changes_view","path":"PCB","is_pcb":"true"})", true },
        { R"({"action":"pending_changes_view","path":7})", true },
        { R"({"action":"model_change","model":["x"]})", true },
        { R"({"action":"history_select","conversation_id":12})", true },
        { R"({"action":"history_search","query":null})", true },
        { R"({"action":"thinking_toggled","index":"3"})", true },
        { R"({"action":"toolresult_toggled","index":1.5})", true },
        { R"({"action":"toolresult_toggled","expanded":1})", true },
        { R"({"action":"scroll_activity","active":"yes"})", true },
        { R"({"action":"scroll_activity","coupled":0})", true },
        { R"({"action":"submit","text":7})", true },
        { R"({"action":"submit","attachments":"a.png"})", true },
        { R"({"action":"submit","attachments":["a.png"]})", true },
        { R"({"action":"submit","attachments":[{"base64":1}]})", true },
        { R"({"action":"link_click","href":{}})", true },
        { R"({"action":"preview_file","filename":false})", true },
        { R"({"action":"debug","message":3})", true },
    };

    for( const auto& c : cases )
    {
        RECORDING_PAGE_ACTIONS   window;
        WEBVIEW_BRIDGE           bridge( &window, nullptr );
        std::vector<std::string> scripts;
        bridge.SetScriptRunner( [&]( const wxString& aScript ) { scripts.push_back( aScript.utf8_string() ); } );
        // Leaves one script waiting in the queue. A bad message must neither run it nor lose it,
        // and both are checked below.
        bridge.SetTitle( wxS( "queued" ) );

        {
            // Its own scope ends this log before the next one starts, so the lines of the
            // follow-up messages do not mix with the single error expected here.
            BRIDGE_LOG log;
            bridge.OnMessage( wxString::FromUTF8( c.message ) );

            std::vector<std::string> errors = log.Texts( wxLOG_Error );
            // Stops on a wrong count, because the next line reads the first element.
            ASSERT_EQ( errors.size(), 1u ) << c.message << "\n" << log.Describe();
            // Compares the fixed beginning only; what follows is the wording of whatever exception
            // was caught.
            EXPECT_EQ( errors[0].rfind( "WEBVIEW_BRIDGE: OnMessage parse error: ", 0 ), 0u ) << errors[0];
            // One trace line if the action could be read, none if the failure came earlier.
            EXPECT_EQ( log.Texts( wxLOG_Trace ).size(), c.traced ? 1u : 0u ) << c.message << "\n" << log.Describe();
            EXPECT_TRUE( window.m_calls.empty() ) << c.message;
            EXPECT_TRUE( scripts.empty() ) << c.message;
            EXPECT_FALSE( bridge.IsPageReady() );
        }

        // The next message is handled as usual.
        BRIDGE_LOG quiet;
        // Making the page ready releases the title queued before the bad message, which shows that
        // the queue survived it.
        bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        bridge.OnMessage( wxS( "{\"action\":\"new_chat\"}" ) );
        EXPECT_EQ( window.m_calls, std::vector<std::string>{ "DoNewChat" } );
        EXPECT_EQ( scripts, ( std::vector<std::string>{ "window._pageReadyAcked=true;", "App.TopBar.setTitle('queued');" } ) );
    }
}


// An exception thrown by the window must not leave OnMessage. It is logged under the same prefix
// as a parse error, with the exception's own text behind it, and the following message is handled
// as usual.
TEST( WebviewBridgeMessages, WindowErrorsAreLoggedLikeParseErrors )
{
    RECORDING_PAGE_ACTIONS window;
    window.m_throwFrom = "DoNewChat";
    WEBVIEW_BRIDGE bridge( &window, nullptr );
    BRIDGE_LOG     log;

    bridge.OnMessage( wxS( "{\"action\":\"new_chat\"}" ) );
    bridge.OnMessage( wxS( "{\"action\":\"send_click\"}" ) );

    EXPECT_EQ( log.Texts( wxLOG_Error ),
               std::vector<std::string>{ "WEBVIEW_BRIDGE: OnMessage parse error: window failed in DoNewChat" } );
    // "DoNewChat" is listed although it failed, since the window records a call before throwing.
    EXPECT_EQ( window.m_calls, ( std::vector<std::string>{ "DoNewChat", "DoSendClick" } ) );
}


// In the "C" locale, a conversion that goes through the current locale would lose or garble
// characters outside ASCII. The four messages take different routes: a wxString argument, a JSON
// argument, a trace line and a path.
TEST( WebviewBridgeMessages, TextsArriveAsUtf8WhateverTheLocale )
{
    // A null locale only queries the current setting. The result is copied into a string because
    // later setlocale calls may overwrite the buffer it points to.
    const std::string saved = std::setlocale( LC_ALL, nullptr );
    std::setlocale( LC_ALL, "C" );

    RECORDING_PAGE_ACTIONS window;
    WEBVIEW_BRIDGE         bridge( &window, nullptr );
    BRIDGE_LOG             log;

    bridge.OnMessage( wxString::FromUTF8( R"({"action":"history_search","query":"Grüße € 漢字 😀"})" ) );
    bridge.OnMessage( wxString::FromUTF8( R"({"action":"submit","text":"Ω"})" ) );
    bridge.OnMessage( wxString::FromUTF8( R"({"action":"debug","message":"naïve"})" ) );
    bridge.OnMessage( wxString::FromUTF8( R"({"action":"pending_changes_view","path":"/Ström/"})" ) );

    // Restored before the checks, so the rest of the test program runs in the locale it had.
    std::setlocale( LC_ALL, saved.c_str() );

    EXPECT_EQ( window.m_calls, ( std::vector<std::string>{ "DoHistorySearch(Grüße € 漢字 😀)",
                                                           R"(OnBridgeSubmit({"action":"submit","text":"Ω"}))",
                                                           "DoPendingChangesView(/Ström/, false)" } ) );

    std::vector<std::string> traces = log.Texts( wxLOG_Trace );
    // Covers the fourth text, which reaches no window call and shows up in the trace alone.
    EXPECT_NE( std::find( traces.begin(), traces.end(), "JS_DEBUG: naïve" ), traces.end() ) << log.Describe();
    EXPECT_TRUE( log.Texts( wxLOG_Error ).empty() ) << log.Describe();
}
