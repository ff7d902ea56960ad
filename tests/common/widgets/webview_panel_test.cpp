/*
 * Drives WEBVIEW_PANEL, mostly with a live web view: its message handlers, the addresses it loads,
 * opens outside or refuses, and its behaviour without a backend. Page scripts post messages that
 * recorder() handlers put into m_calls; in the other direction evalInPage() runs a script and
 * picks up its result by token. Both are asynchronous, so the tests turn the main loop until a
 * condition holds or a timeout passes. Addresses meant for the desktop's browser are caught in
 * m_opened. The panel's services are shared by the process, so the fixture saves and restores
 * them, and the memory scheme test must come first.
 */
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_mem.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <build_version.h>
#include <widgets/webview_panel.h>

#include "assert_recorder.h"
#include "test_env.h"
#include "widget_test_utils.h"

class WEBVIEW_PANEL_TEST_ACCESS
{
public:
    // Copies the names in the table's own order, so the result stays usable after handlers are
    // added or cleared.
    static std::vector<wxString> HandlerNames( const WEBVIEW_PANEL& aPanel )
    {
        std::vector<wxString> names;

        for( const auto& [name, handler] : aPanel.m_handlers )
            names.push_back( name );

        return names;
    }
};

namespace
{
// Limit for a single wait, in milliseconds. A wait ends once its condition holds, so a generous
// limit costs time only when something is missing.
const int PAGE_TIMEOUT_MS = 15000;

/// WebKit reads these when it starts its first web process. As root (CI) its sandbox cannot start,
/// and a headless run has no accessibility bus to talk to.
void prepareWebKit()
{
    const std::pair<const char*, const char*> settings[] = {
        { "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1" },
        { "NO_AT_BRIDGE", "1" },
    };

    for( const auto& [name, value] : settings )
    {
        // A value already in the environment is kept. Because the variables are read at the start
        // of the first web process, this has to run before the first panel is made, which is why
        // SetUp() begins with it.
        if( !wxGetEnv( name, nullptr ) )
            wxSetEnv( name, value );
    }
}


/// Polls until window.webkit.messageHandlers has every name; the script of the page runs aThen.
wxString whenNamesReady( const wxString& aNamesArray, const wxString& aThen )
{
    // Handlers can become live after the page's script has started, so the page looks again every
    // 5 ms. The interval is cleared before aThen, which therefore runs once. aThen is pasted into
    // the same function and can use h, the object holding the handlers, as in
    // h.probe.postMessage(). aNamesArray is a JavaScript array literal and goes in unescaped.
    return wxString::Format( wxS( "var names = %s;"
                                  "var ready = setInterval( function() {"
                                  "    var h = window.webkit && window.webkit.messageHandlers;"
                                  "    if( !h || !names.every( function( n ) { return h[n]; } ) ) return;"
                                  "    clearInterval( ready );"
                                  "    %s"
                                  "}, 5 );" ),
                             aNamesArray, aThen );
}


wxString pageWithScript( const wxString& aScript )
{
    // aScript is inserted as it is, so it must not contain a closing script tag, which would end
    // the block early.
    return wxS( "<html><body><p id='top'>page</p><script>" ) + aScript + wxS( "</script></body></html>" );
}


class GuiWebviewPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareWebKit();
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );

        // Services() refers to state shared by the panels, so a full copy is taken before the
        // first change. Restoring it also undoes a createWebView that a single test has replaced.
        m_savedServices = WEBVIEW_PANEL::Services();
        WEBVIEW_PANEL::Services().openExternalUrl = [this]( const wxString& aUrl )
        {
            m_opened.push_back( aUrl );
        };

        m_log = std::make_unique<LOG_RECORDER>( std::vector<wxString>{ wxS( "webview" ) } );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "web view" ), wxDefaultPosition, wxSize( 640, 480 ) );
        m_frame->SetSizer( new wxBoxSizer( wxVERTICAL ) );
    }

    void TearDown() override
    {
        // The frame and its panels go first, while the log recorder and the replaced services
        // still exist for whatever their destruction triggers. The services must be restored
        // before the fixture ends, because openExternalUrl holds a pointer to it.
        delete m_frame;
        m_log.reset();
        WEBVIEW_PANEL::Services() = m_savedServices;
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// A shown panel, with its loaded handler bound as owners do unless told otherwise.
    WEBVIEW_PANEL* makePanel( bool aBindLoaded = true )
    {
        // The frame owns the panel; a test that wants it gone earlier calls Destroy() on it.
        WEBVIEW_PANEL* panel = new WEBVIEW_PANEL( m_frame );
        m_frame->GetSizer()->Add( panel, 1, wxEXPAND );
        m_frame->Layout();
        m_frame->Show();

        if( aBindLoaded )
            panel->BindLoadedHandler();

        // There is no view when the backend is missing. Handlers bound later run first in
        // wxWidgets, so these two see an event before the ones already bound to the view. Skip()
        // passes the event on; without it the panel's own handling would be cut off.
        if( wxWebView* view = panel->GetWebView() )
        {
            view->Bind( wxEVT_WEBVIEW_NAVIGATING,
                        [this]( wxWebViewEvent& aEvent )
                        {
                            m_navigations.push_back( aEvent.GetURL() );
                            aEvent.Skip();
                        } );
            view->Bind( wxEVT_WEBVIEW_SCRIPT_RESULT,
                        [this]( wxWebViewEvent& aEvent )
                        {
                            // The client data given to RunScriptAsync() comes back with the
                            // result. Here it is a number and not an address. Errors are stored as
                            // well, with a prefix, so a failing script ends the wait in
                            // evalInPage() at once and shows its message in the comparison.
                            intptr_t token = reinterpret_cast<intptr_t>( aEvent.GetClientData() );
                            m_scriptResults[token] = aEvent.IsError() ? wxS( "error: " ) + aEvent.GetString()
                                                                      : aEvent.GetString();
                            aEvent.Skip();
                        } );
        }

        return panel;
    }

    /// A handler that appends (label, text) to the shared call list.
    WEBVIEW_PANEL::MESSAGE_HANDLER recorder( const wxString& aLabel )
    {
        // The label is copied into the handler, but the call list is reached through the fixture,
        // so the handler must not run after the fixture has gone.
        return [this, aLabel]( const wxString& aText )
        {
            m_calls.emplace_back( aLabel, aText );
        };
    }

    int callsOf( const wxString& aLabel, const wxString& aText ) const
    {
        return std::count( m_calls.begin(), m_calls.end(), std::make_pair( aLabel, aText ) );
    }

    bool waitForCall( const wxString& aLabel, const wxString& aText )
    {
        // Calls that arrived before the wait count too. To wait for a new message, use a text not
        // posted before or clear m_calls first.
        return RunMainLoopUntil(
                [&]()
                {
                    return callsOf( aLabel, aText ) > 0;
                },
                PAGE_TIMEOUT_MS );
    }

    /// Runs aScript in the page and returns its result as the web view reports it.
    wxString evalInPage( WEBVIEW_PANEL* aPanel, const wxString& aScript )
    {
        // Tokens count up from 1 and are not used again within a test, so the late result of a
        // script that timed out is not taken for the answer to another one. A test that picks its
        // own tokens needs numbers outside this run.
        intptr_t token = ++m_nextToken;
        aPanel->GetWebView()->RunScriptAsync( aScript, reinterpret_cast<void*>( token ) );

        RunMainLoopUntil(
                [&]()
                {
                    return m_scriptResults.count( token ) > 0;
                },
                PAGE_TIMEOUT_MS );

        // A timeout gives the text "no result" and does not fail the test by itself; the caller's
        // comparison does that.
        return m_scriptResults.count( token ) ? m_scriptResults[token] : wxString( wxS( "no result" ) );
    }

    /// Waits until aScript gives aExpected in the page.
    bool waitForScript( WEBVIEW_PANEL* aPanel, const wxString& aScript, const wxString& aExpected )
    {
        wxStopWatch clock;

        // The clock is looked at between tries, and a single try may itself wait for
        // PAGE_TIMEOUT_MS, so the whole wait can take almost twice that long.
        while( clock.Time() < PAGE_TIMEOUT_MS )
        {
            if( evalInPage( aPanel, aScript ) == aExpected )
                return true;

            RunMainLoopFor( 10 );
        }

        return false;
    }

    bool waitForName( WEBVIEW_PANEL* aPanel, const wxString& aName )
    {
        return waitForScript( aPanel, nameType( aName ), wxS( "object" ) );
    }

    static wxString nameType( const wxString& aName )
    {
        // A live handler gives "object" and a missing one "undefined". The test of h covers a page
        // without any handlers, where the lookup would raise an error. aName stands between single
        // quotes in the script, so it must not contain one.
        return wxString::Format( wxS( "(function() { var h = window.webkit && window.webkit.messageHandlers;"
                                      " return typeof ( h && h['%s'] ); })()" ),
                                 aName );
    }

    /// Sets a plain page and waits until the handler aName is live in it.
    void showPlainPage( WEBVIEW_PANEL* aPanel, const wxString& aName )
    {
        // aName must have been added to the panel before, or the wait runs into its timeout. A
        // failed assertion leaves just this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        aPanel->SetPage( pageWithScript( wxEmptyString ) );
        ASSERT_TRUE( waitForName( aPanel, aName ) ) << m_log->Describe();
    }

    wxFrame*                                    m_frame = nullptr;
    std::unique_ptr<LOG_RECORDER>               m_log;
    std::vector<std::pair<wxString, wxString>>  m_calls;
    std::vector<wxString>                       m_opened;
    // Addresses the view was asked to show, noted whether or not the panel then lets them through.
    std::vector<wxString>                       m_navigations;
    std::map<intptr_t, wxString>                m_scriptResults;
    intptr_t                                    m_nextToken = 0;
    WEBVIEW_PANEL::SERVICES                     m_savedServices;
    bool                                        m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiWebviewPanel, MemorySchemeOutlivesThePanelThatRegisteredIt )
{
    // wxFileSystem keeps its handlers for the rest of the process, so the flag stops a repeated
    // run of this test from adding a second one.
    static bool memoryFs = false;

    if( !memoryFs )
    {
        wxFileSystem::AddHandler( new wxMemoryFSHandler );
        memoryFs = true;
    }

    const std::string script = "window.fromMemory = 'served';";
    wxMemoryFSHandler::AddFile( wxS( "webview-test-data.js" ), script.data(), script.size() );

    // The first panel of the process (this test comes first) registers the schemes; it is gone
    // before any page asks for one.
    WEBVIEW_PANEL* first = makePanel();
    first->Destroy();
    // Turning the loop lets whatever the first panel has left in the queue come up while no panel
    // exists.
    RunMainLoopFor( 20 );

    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "probe" ), recorder( wxS( "probe" ) ) );
    panel->SetPage( wxS( "<html><body><script src='memory:webview-test-data.js'></script><script>" )
                    + whenNamesReady( wxS( "[ 'probe' ]" ), wxS( "h.probe.postMessage( String( window.fromMemory ) );" ) )
                    + wxS( "</script></body></html>" ) );

    // Waits for a message of whatever text. If the memory script was not served, the page posts
    // "undefined"; the wait then ends early and the count of "served" below is 0.
    EXPECT_TRUE( RunMainLoopUntil( [&]() { return !m_calls.empty(); }, PAGE_TIMEOUT_MS ) ) << m_log->Describe();
    EXPECT_EQ( callsOf( wxS( "probe" ), wxS( "served" ) ), 1 );

    wxMemoryFSHandler::RemoveFile( wxS( "webview-test-data.js" ) );
}


TEST_F( GuiWebviewPanel, ScriptsRunWithoutCallingBackIntoAPanelThatWent )
{
    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "probe" ), recorder( wxS( "probe" ) ) );
    panel->SetPage( wxS( "<html><body><script>" )
                    + whenNamesReady( wxS( "[ 'probe' ]" ), wxS( "h.probe.postMessage( 'loaded' );" ) )
                    + wxS( "</script></body></html>" ) );
    ASSERT_TRUE( waitForCall( wxS( "probe" ), wxS( "loaded" ) ) ) << m_log->Describe();

    panel->RunScript( wxS( "window.webkit.messageHandlers.probe.postMessage( 'ran' );" ) );
    EXPECT_TRUE( waitForCall( wxS( "probe" ), wxS( "ran" ) ) ) << m_log->Describe();

    // A script still running when its panel goes ends later; nothing may call back into the
    // deleted view then.
    panel->RunScript( wxS( "var t = Date.now(); while( Date.now() - t < 300 ) {} 1;" ) );
    // The script keeps the page busy for 300 ms and the panel goes right away, so the script's end
    // falls after the deletion.
    panel->Destroy();
    RunMainLoopFor( 20 );

    WEBVIEW_PANEL* next = makePanel();
    // The same handler name with another label, so a call under "next" shows that the new panel's
    // handler got the message.
    next->AddMessageHandler( wxS( "probe" ), recorder( wxS( "next" ) ) );
    next->SetPage( wxS( "<html><body><script>" )
                   + whenNamesReady( wxS( "[ 'probe' ]" ), wxS( "h.probe.postMessage( 'loaded' );" ) )
                   + wxS( "</script></body></html>" ) );
    EXPECT_TRUE( waitForCall( wxS( "next" ), wxS( "loaded" ) ) ) << m_log->Describe();
    // Longer than the 300 ms the abandoned script needs, so its end still falls within this test.
    RunMainLoopFor( 500 );
}


TEST_F( GuiWebviewPanel, PageMessagesReachHandlersByName )
{
    WEBVIEW_PANEL* panel = makePanel();
    ASSERT_NE( panel->GetWebView(), nullptr );

    // Registered before the page, in an order unlike the name order.
    panel->AddMessageHandler( wxS( "terminal" ), recorder( wxS( "terminal" ) ) );
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    panel->AddMessageHandler( wxS( " terminal " ), recorder( wxS( "padded terminal" ) ) );
    panel->AddMessageHandler( wxS( " orphan " ), recorder( wxS( "orphan" ) ) );
    panel->AddMessageHandler( wxEmptyString, recorder( wxS( "empty" ) ) );

    panel->SetPage( pageWithScript( whenNamesReady(
            wxS( "[ '', ' orphan ', ' terminal ', 'agent', 'terminal' ]" ),
            wxS( "h.agent.postMessage( 'a1' );"
                 "h.terminal.postMessage( 't1' );"
                 "h[' terminal '].postMessage( 't2' );"
                 "h[' orphan '].postMessage( 'o1' );"
                 "h[''].postMessage( 'e1' );"
                 "h.agent.postMessage( 'done' );" ) ) ) );

    // "done" is posted last, so once it is there the earlier messages have been handled and the
    // whole list can be compared.
    ASSERT_TRUE( waitForCall( wxS( "agent" ), wxS( "done" ) ) ) << m_log->Describe();

    // A blank-padded name reaches the handler of the trimmed name; a name that trims to an unknown
    // one is dropped; an empty name reaches every handler in name order.
    const std::vector<std::pair<wxString, wxString>> expected = {
        { wxS( "agent" ), wxS( "a1" ) },
        { wxS( "terminal" ), wxS( "t1" ) },
        { wxS( "terminal" ), wxS( "t2" ) },
        { wxS( "empty" ), wxS( "e1" ) },
        { wxS( "orphan" ), wxS( "e1" ) },
        { wxS( "padded terminal" ), wxS( "e1" ) },
        { wxS( "agent" ), wxS( "e1" ) },
        { wxS( "terminal" ), wxS( "e1" ) },
        { wxS( "agent" ), wxS( "done" ) },
    };

    // "e1" appears five times, in the order of the registered names: the empty one, " orphan ", "
    // terminal ", "agent", "terminal", as a blank sorts before letters. "t2" went to the handler
    // of "terminal" and not to the padded one. "o1" is missing, because " orphan " trims to
    // "orphan", which was not registered.
    EXPECT_EQ( m_calls, expected );
    // A dropped message leaves a trace entry and is no error.
    EXPECT_EQ( m_log->Count( wxLOG_Trace, wxS( "No handler registered for message: orphan" ) ), 1 ) << m_log->Describe();
    EXPECT_EQ( m_log->Count( wxLOG_Error ), 0 ) << m_log->Describe();
}


TEST_F( GuiWebviewPanel, HandlerTableChangesAfterTheFirstLoad )
{
    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "first agent" ) ) );
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    ASSERT_NO_FATAL_FAILURE( showPlainPage( panel, wxS( "agent" ) ) );

    // Posts aText and then "end" to the same handler from one script, so "end" stands behind aText
    // in the call list. The closing 0 gives the script a plain value to report.
    auto postAndWait = [&]( const wxString& aName, const wxString& aText )
    {
        evalInPage( panel, wxString::Format( wxS( "window.webkit.messageHandlers['%s'].postMessage( '%s' );"
                                                  "window.webkit.messageHandlers['%s'].postMessage( 'end' ); 0" ),
                                             aName, aText, aName ) );
        return RunMainLoopUntil(
                [&]()
                {
                    return !m_calls.empty() && m_calls.back().second == wxS( "end" );
                },
                PAGE_TIMEOUT_MS );
    };

    // A replaced handler is gone; each message arrives once.
    ASSERT_TRUE( postAndWait( wxS( "agent" ), wxS( "m1" ) ) );
    EXPECT_EQ( callsOf( wxS( "first agent" ), wxS( "m1" ) ), 0 );
    EXPECT_EQ( callsOf( wxS( "agent" ), wxS( "m1" ) ), 1 );

    // The page is not loaded again here: the name in the page stays the same and just the receiver
    // behind it changes.
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "third agent" ) ) );
    ASSERT_TRUE( postAndWait( wxS( "agent" ), wxS( "m2" ) ) );
    EXPECT_EQ( callsOf( wxS( "agent" ), wxS( "m2" ) ), 0 );
    EXPECT_EQ( callsOf( wxS( "third agent" ), wxS( "m2" ) ), 1 );

    // A new name is live at once.
    panel->AddMessageHandler( wxS( "later" ), recorder( wxS( "later" ) ) );
    // Asked once and without waitForName(), so a name that became live some time later would fail
    // here.
    EXPECT_EQ( evalInPage( panel, nameType( wxS( "later" ) ) ), wxS( "object" ) );

    // Clearing removes every name from the page; a name added again is live at once and its
    // messages arrive once, not once per registration the page has seen.
    panel->ClearMessageHandlers();
    // The panel's table and the names in the page are separate, so both are checked; a name
    // cleared from the table alone would still be there for the page's scripts.
    EXPECT_TRUE( WEBVIEW_PANEL_TEST_ACCESS::HandlerNames( *panel ).empty() );
    EXPECT_EQ( evalInPage( panel, nameType( wxS( "agent" ) ) ), wxS( "undefined" ) );
    EXPECT_EQ( evalInPage( panel, nameType( wxS( "later" ) ) ), wxS( "undefined" ) );

    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent again" ) ) );
    ASSERT_TRUE( postAndWait( wxS( "agent" ), wxS( "m3" ) ) );
    EXPECT_EQ( callsOf( wxS( "agent again" ), wxS( "m3" ) ), 1 );
    EXPECT_EQ( callsOf( wxS( "third agent" ), wxS( "m3" ) ), 0 );
}


TEST_F( GuiWebviewPanel, HandlerAddedDuringModalDialogIsLiveSoonAfterItCloses )
{
    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    ASSERT_NO_FATAL_FAILURE( showPlainPage( panel, wxS( "agent" ) ) );

    // Probes of the page right after the handler is added and after the first 200 ms retry.
    const intptr_t probes[] = { 1000, 1001 };
    wxStopWatch    clock;
    // Negative until the dialog has closed; the stopwatch gives 0 or more, so the wait below can
    // tell the two apart.
    long           closedAt = -1;

    // Queued so that the dialog opens from inside the main loop run below. ShowModal() then runs a
    // loop of its own, and the three timers fire in it.
    m_frame->CallAfter(
            [&]()
            {
                wxDialog dialog( m_frame, wxID_ANY, wxS( "busy" ) );
                wxTimer  addLate;
                wxTimer  probeLater;
                wxTimer  close;

                auto probe = [&]( intptr_t aToken )
                {
                    panel->GetWebView()->RunScriptAsync( nameType( wxS( "late" ) ), reinterpret_cast<void*>( aToken ) );
                };

                // The timer handlers use locals of this function by reference. That holds because
                // ShowModal() returns after the last of the three timers has closed the dialog.
                addLate.Bind( wxEVT_TIMER,
                              [&]( wxTimerEvent& )
                              {
                                  panel->AddMessageHandler( wxS( "late" ), recorder( wxS( "late" ) ) );
                                  probe( probes[0] );
                              } );
                probeLater.Bind( wxEVT_TIMER,
                                 [&]( wxTimerEvent& )
                                 {
                                     probe( probes[1] );
                                 } );
                close.Bind( wxEVT_TIMER,
                            [&]( wxTimerEvent& )
                            {
                                dialog.EndModal( wxID_OK );
                            } );

                // The name is added and probed at 30 ms, a retry after 200 ms falls at about 230
                // ms, the second probe comes at 400 ms and the dialog closes at 500 ms. The second
                // probe has to stay between the retry and the closing, or it would no longer show
                // that the name is held back while the dialog is open.
                addLate.StartOnce( 30 );
                probeLater.StartOnce( 400 );
                close.StartOnce( 500 );
                dialog.ShowModal();
                closedAt = clock.Time();
            } );

    ASSERT_TRUE( RunMainLoopUntil(
            [&]()
            {
                return closedAt >= 0;
            },
            PAGE_TIMEOUT_MS ) );

    for( intptr_t token : probes )
    {
        // Asserted first because operator[] would add an empty entry for a missing token, and the
        // comparison would then hide that the probe gave no answer.
        ASSERT_TRUE( m_scriptResults.count( token ) ) << token;
        EXPECT_EQ( m_scriptResults[token], wxS( "undefined" ) ) << token;
    }

    // The late name is added once the modal loop has ended.
    ASSERT_TRUE( waitForName( panel, wxS( "late" ) ) );

    evalInPage( panel, wxS( "window.webkit.messageHandlers.late.postMessage( 'hello' ); 0" ) );
    EXPECT_TRUE( waitForCall( wxS( "late" ), wxS( "hello" ) ) );
}


TEST_F( GuiWebviewPanel, LoadUrlAcceptsFileAndWebAddressesOnly )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "page.html" ) ),
                                std::string( pageWithScript( whenNamesReady(
                                        wxS( "[ 'agent' ]" ), wxS( "h.agent.postMessage( location.href );" ) ) )
                                                     .utf8_str() ) ) );
    const wxString path = dir.File( wxS( "page.html" ) );

    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    ASSERT_NO_FATAL_FAILURE( showPlainPage( panel, wxS( "agent" ) ) );
    // Drops the navigation of the plain page, so the list holds what LoadURL() causes and nothing
    // else.
    m_navigations.clear();

    struct CASE
    {
        wxString url;
        wxString navigation;  ///< what the web view is asked to show; empty when refused
    };

    const CASE cases[] = {
        { wxS( "ftp://example.com/file" ), wxEmptyString },
        { wxS( "HTTP://example.com/" ), wxEmptyString },
        { wxS( "javascript:alert( 1 )" ), wxEmptyString },
        { wxS( "wxfs://" ) + path, wxEmptyString },
        { wxS( "about:blank" ), wxEmptyString },
        { wxEmptyString, wxEmptyString },
        { wxS( "https://example.com/doc?q=1" ), wxS( "https://example.com/doc?q=1" ) },
        { wxS( "file:" ) + path, wxS( "file://" ) + path },
        { wxS( "file://" ) + path, wxS( "file://" ) + path },
    };

    std::vector<wxString> expectedNavigations;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.url );
        m_log->Clear();
        panel->LoadURL( c.url );

        if( c.navigation.IsEmpty() )
        {
            // One error, with the address as it was given. The expected list does not grow, so a
            // navigation started in spite of the refusal shows up in the comparison after the
            // loop.
            EXPECT_EQ( m_log->Count( wxLOG_Error ), 1 );
            EXPECT_EQ( m_log->Count( wxLOG_Error, wxS( "Invalid URL: " ) + c.url ), 1 ) << m_log->Describe();
            continue;
        }

        // A web address counts as a navigation as well: the view is asked to show it first, and
        // the request is then turned over to the browser. Waiting after each address keeps the
        // order of the list fixed.
        expectedNavigations.push_back( c.navigation );
        EXPECT_TRUE( RunMainLoopUntil(
                [&]()
                {
                    return m_navigations.size() == expectedNavigations.size();
                },
                PAGE_TIMEOUT_MS ) );
        EXPECT_EQ( m_log->Count( wxLOG_Error ), 0 ) << m_log->Describe();
    }

    EXPECT_EQ( m_navigations, expectedNavigations );

    // The web address went to the desktop's browser; the file page is the panel's own and talks.
    EXPECT_EQ( m_opened, std::vector<wxString>{ wxS( "https://example.com/doc?q=1" ) } );
    EXPECT_TRUE( waitForCall( wxS( "agent" ), wxS( "file://" ) + path ) ) << m_log->Describe();

    // "file:/" with a host name after it: everything after the first slash follows "file:///".
    m_navigations.clear();
    panel->LoadURL( wxS( "file://localhost" ) + path );
    EXPECT_TRUE( RunMainLoopUntil(
            [&]()
            {
                return !m_navigations.empty();
            },
            PAGE_TIMEOUT_MS ) );
    ASSERT_EQ( m_navigations.size(), 1u );
    EXPECT_TRUE( m_navigations[0].StartsWith( wxS( "file:////localhost" ) ) ) << m_navigations[0];
}


TEST_F( GuiWebviewPanel, LinksLeaveForTheBrowserOrAreRefused )
{
    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    panel->SetPage( wxS( "<html><body>"
                         "<a id='web' href='https://example.com/one'>1</a>"
                         "<a id='caps' href='HTTP://EXAMPLE.COM/two'>2</a>"
                         "<a id='blank' href='https://example.com/three' target='_blank'>3</a>"
                         "<a id='file' href='file:///etc/hostname'>4</a>"
                         "<a id='data' href='data:text/html,hello'>5</a>"
                         "<a id='wxfs' href='wxfs:///etc/hostname'>6</a>"
                         "<a id='frag' href='#part'>7</a>"
                         "<a id='blankfrag' href='#other' target='_blank'>8</a>"
                         "<p id='part'>part</p></body></html>" ) );
    ASSERT_TRUE( waitForName( panel, wxS( "agent" ) ) );
    // The view may name its new address a little after the page's first message.
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return panel->GetWebView()->GetCurrentURL() == wxS( "file:///" ); },
                                   PAGE_TIMEOUT_MS ) )
            << panel->GetWebView()->GetCurrentURL();

    // A row must end in one of these and leave no mark of the others, so the switch below also
    // checks that nothing else was opened, logged or shown.
    enum class OUTCOME
    {
        BROWSER,
        REFUSED,
        IN_PAGE
    };

    struct CASE
    {
        wxString script;
        OUTCOME  outcome;
        wxString address;  ///< opened in the browser, refused, or the view's address after
    };

    const CASE cases[] = {
        { wxS( "document.getElementById( 'web' ).click()" ), OUTCOME::BROWSER, wxS( "https://example.com/one" ) },
        { wxS( "document.getElementById( 'caps' ).click()" ), OUTCOME::BROWSER, wxS( "http://example.com/two" ) },
        { wxS( "document.getElementById( 'blank' ).click()" ), OUTCOME::BROWSER,
          wxS( "https://example.com/three" ) },
        { wxS( "window.open( 'https://example.com/four' )" ), OUTCOME::BROWSER, wxS( "https://example.com/four" ) },
        { wxS( "document.getElementById( 'file' ).click()" ), OUTCOME::REFUSED, wxS( "file:///etc/hostname" ) },
        { wxS( "document.getElementById( 'data' ).click()" ), OUTCOME::REFUSED, wxS( "data:text/html,hello" ) },
        { wxS( "document.getElementById( 'wxfs' ).click()" ), OUTCOME::REFUSED, wxS( "wxfs:///etc/hostname" ) },
        { wxS( "window.open( 'file:///etc/hostname' )" ), OUTCOME::REFUSED, wxS( "file:///etc/hostname" ) },
        { wxS( "document.getElementById( 'frag' ).click()" ), OUTCOME::IN_PAGE, wxS( "file:///#part" ) },
        { wxS( "document.getElementById( 'blankfrag' ).click()" ), OUTCOME::IN_PAGE, wxS( "file:///#other" ) },
        { wxS( "window.open( '#third' )" ), OUTCOME::IN_PAGE, wxS( "file:///#third" ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.script );
        m_opened.clear();
        m_log->Clear();
        // Read again for each row. The rows that stay in the page change the view's address, and a
        // later row would compare with an outdated one.
        wxString before = panel->GetWebView()->GetCurrentURL();

        // The closing 0 becomes the script's result in place of the window object that
        // window.open() may return.
        evalInPage( panel, c.script + wxS( "; 0" ) );

        switch( c.outcome )
        {
        case OUTCOME::BROWSER:
            EXPECT_TRUE( RunMainLoopUntil( [&]() { return !m_opened.empty(); }, PAGE_TIMEOUT_MS ) );
            // The list must hold the address once: a link that asks for a new window must not be
            // opened a second time as an ordinary navigation.
            EXPECT_EQ( m_opened, std::vector<wxString>{ c.address } );
            EXPECT_EQ( m_log->Count( wxLOG_Error ), 0 );
            EXPECT_EQ( panel->GetWebView()->GetCurrentURL(), before );
            break;

        case OUTCOME::REFUSED:
            EXPECT_TRUE( RunMainLoopUntil( [&]() { return m_log->Count( wxLOG_Error ) > 0; }, PAGE_TIMEOUT_MS ) );
            // The wait ends at the first error; the exact count then catches a request that was
            // reported twice.
            EXPECT_EQ( m_log->Count( wxLOG_Error ), 1 ) << m_log->Describe();
            EXPECT_TRUE( m_log->Entries().back().text.Contains( c.address ) ) << m_log->Describe();
            EXPECT_TRUE( m_opened.empty() );
            EXPECT_EQ( panel->GetWebView()->GetCurrentURL(), before );
            break;

        case OUTCOME::IN_PAGE:
            EXPECT_TRUE( RunMainLoopUntil( [&]() { return panel->GetWebView()->GetCurrentURL() == c.address; },
                                           PAGE_TIMEOUT_MS ) );
            EXPECT_EQ( m_log->Count( wxLOG_Error ), 0 ) << m_log->Describe();
            EXPECT_TRUE( m_opened.empty() );
            break;
        }
    }

    // Still the panel's page, still talking.
    evalInPage( panel, wxS( "window.webkit.messageHandlers.agent.postMessage( 'still here' ); 0" ) );
    EXPECT_TRUE( waitForCall( wxS( "agent" ), wxS( "still here" ) ) );
}


TEST_F( GuiWebviewPanel, NavigationRequestsByAddress )
{
    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    ASSERT_NO_FATAL_FAILURE( showPlainPage( panel, wxS( "agent" ) ) );

    enum class OUTCOME
    {
        BROWSER,
        REFUSED,
        ALLOWED
    };

    const std::pair<wxString, OUTCOME> cases[] = {
        { wxS( "https://example.com/a" ), OUTCOME::BROWSER },
        { wxS( "HTTPS://EXAMPLE.COM/b" ), OUTCOME::BROWSER },
        { wxS( "hTtP://example.com/c" ), OUTCOME::BROWSER },
        { wxS( "httpx://example.com/d" ), OUTCOME::REFUSED },
        { wxS( "file:///" ), OUTCOME::ALLOWED },
        { wxS( "file:///#part" ), OUTCOME::ALLOWED },
        { wxS( "FILE:///#part" ), OUTCOME::ALLOWED },
        { wxS( "file:///etc/passwd" ), OUTCOME::REFUSED },
        { wxS( "FILE:///etc/passwd" ), OUTCOME::REFUSED },
        { wxS( "memory:page.html" ), OUTCOME::REFUSED },
        { wxS( "wxfs:///tmp/pages.zip;protocol=zip/index.html" ), OUTCOME::REFUSED },
        { wxS( "javascript:alert( 1 )" ), OUTCOME::REFUSED },
        { wxS( "about:blank" ), OUTCOME::REFUSED },
    };

    wxWebView* view = panel->GetWebView();

    for( const auto& [url, outcome] : cases )
    {
        SCOPED_TRACE( url );
        m_opened.clear();
        m_log->Clear();

        // A request made by hand loads no page and is handled before HandleWindowEvent() returns,
        // so its outcome can be read right away without turning the main loop.
        wxWebViewEvent event( wxEVT_WEBVIEW_NAVIGATING, view->GetId(), url, wxEmptyString );
        event.SetEventObject( view );
        view->HandleWindowEvent( event );

        EXPECT_EQ( event.IsAllowed(), outcome == OUTCOME::ALLOWED );
        // The browser gets the address in the spelling of the request. The event is vetoed in that
        // case too, so the view does not show the page as well.
        EXPECT_EQ( m_opened, outcome == OUTCOME::BROWSER ? std::vector<wxString>{ url } : std::vector<wxString>{} );
        EXPECT_EQ( m_log->Count( wxLOG_Error ), outcome == OUTCOME::REFUSED ? 1 : 0 ) << m_log->Describe();
    }
}


TEST_F( GuiWebviewPanel, MessagesCountOnlyFromThePanelsOwnPage )
{
    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    ASSERT_NO_FATAL_FAILURE( showPlainPage( panel, wxS( "agent" ) ) );

    const std::pair<wxString, bool> cases[] = {
        { wxS( "file:///" ), true },
        { wxS( "file:///#part" ), true },
        { wxS( "file:///etc/hostname" ), false },
        { wxS( "https://example.com/" ), false },
        { wxS( "about:blank" ), false },
        { wxEmptyString, false },
    };

    wxWebView* view = panel->GetWebView();

    for( const auto& [url, delivered] : cases )
    {
        SCOPED_TRACE( url );
        m_calls.clear();

        // The last argument names the handler the page would have posted to, and the text travels
        // in the event's string. Since the event is handled at once, a count of 0 below is final.
        wxWebViewEvent event( wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, view->GetId(), url, wxEmptyString,
                              wxWEBVIEW_NAV_ACTION_NONE, wxS( "agent" ) );
        event.SetEventObject( view );
        event.SetString( wxS( "text" ) );
        view->HandleWindowEvent( event );

        EXPECT_EQ( m_calls.size(), delivered ? 1u : 0u );
    }
}


TEST_F( GuiWebviewPanel, PagesCannotReadLocalFiles )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "secret.txt" ) ), "secret" ) );
    const wxString secret = dir.File( wxS( "secret.txt" ) );

    // Each attempt reports "<name>:read" or "<name>:blocked".
    const wxString attempts = wxString::Format(
            wxS( "function attempt( name, url ) {"
                 "    fetch( url ).then( function( r ) { return r.text(); } )"
                 "        .then( function( t ) { h.probe.postMessage( name + ( t == 'secret' ? ':read' : ':blocked' ) ); } )"
                 "        .catch( function() { h.probe.postMessage( name + ':blocked' ); } );"
                 "}"
                 "attempt( 'sibling', 'secret.txt' );"
                 "attempt( 'file', 'file://%s' );"
                 "attempt( 'wxfs', 'wxfs://%s' );" ),
            secret, secret );
    const wxString html = pageWithScript( whenNamesReady( wxS( "[ 'probe' ]" ), attempts ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "page.html" ) ), std::string( html.utf8_str() ) ) );

    for( bool fromFile : { false, true } )
    {
        SCOPED_TRACE( fromFile ? "page loaded from a file" : "page set as text" );
        m_calls.clear();

        WEBVIEW_PANEL* panel = makePanel();
        panel->AddMessageHandler( wxS( "probe" ), recorder( wxS( "probe" ) ) );

        if( fromFile )
            panel->LoadURL( wxS( "file://" ) + dir.File( wxS( "page.html" ) ) );
        else
            panel->SetPage( html );

        EXPECT_TRUE( RunMainLoopUntil( [&]() { return m_calls.size() == 3; }, PAGE_TIMEOUT_MS ) ) << m_log->Describe();

        for( const wxString name : { wxS( "sibling" ), wxS( "file" ), wxS( "wxfs" ) } )
            EXPECT_EQ( callsOf( wxS( "probe" ), name + wxS( ":blocked" ) ), 1 ) << name;

        // Removed before the next round, so this panel can add nothing to the calls counted there.
        panel->Destroy();
    }
}


TEST_F( GuiWebviewPanel, NewWindowFromTheFirstPageOpensNoWindow )
{
    // The page asks for a window while it loads; the panel never sees a loaded page, so nothing
    // is installed after a load.
    WEBVIEW_PANEL* panel = makePanel( false );
    panel->SetPage( pageWithScript( wxS( "window.open( 'https://example.com/first' );" ) ) );

    EXPECT_TRUE( RunMainLoopUntil( [&]() { return !m_opened.empty(); }, PAGE_TIMEOUT_MS ) ) << m_log->Describe();
    EXPECT_EQ( m_opened, std::vector<wxString>{ wxS( "https://example.com/first" ) } );
    // The fixture's frame is the one top-level window expected; a window opened for the page would
    // make it two.
    EXPECT_EQ( wxTopLevelWindows.GetCount(), 1u );
}


TEST_F( GuiWebviewPanel, UserAgentNamesTheSuiteAndTheSystem )
{
    WEBVIEW_PANEL* panel = makePanel();
    panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) );
    ASSERT_NO_FATAL_FAILURE( showPlainPage( panel, wxS( "agent" ) ) );

    // Asked from a script, so this is what a page gets to see. The whole string is compared, so
    // nothing of the web engine's usual identification may be left in it.
    EXPECT_EQ( evalInPage( panel, wxS( "navigator.userAgent" ) ),
               wxS( "Orvil/" ) + GetMajorMinorPatchVersion() + wxS( " WebView/" ) + wxGetOsDescription() );
}


TEST_F( GuiWebviewPanel, CompositingSwitchIsSetOnlyWhenAbsent )
{
    // Without a view no web process is started. The test is about what the panel's constructor
    // does to the environment, and that happens even though no view is made. TearDown() puts the
    // real function back.
    WEBVIEW_PANEL::Services().createWebView = []() -> wxWebView*
    {
        return nullptr;
    };

    const wxString name = wxS( "WEBKIT_DISABLE_COMPOSITING_MODE" );
    // A variable that is present but empty counts as set and stays empty; a missing one becomes
    // "1".
    const std::pair<std::optional<wxString>, wxString> cases[] = {
        { std::nullopt, wxS( "1" ) },
        { wxS( "0" ), wxS( "0" ) },
        { wxEmptyString, wxEmptyString },
    };

    for( const auto& [before, after] : cases )
    {
        SCOPED_TRACE( before.value_or( wxS( "(unset)" ) ) );
        // The variable is prepared anew for each row, because the constructor may have changed it
        // in the row before.
        auto env = before ? std::make_unique<SCOPED_ENV>( name, *before ) : std::make_unique<SCOPED_ENV>( name );

        // Constructing the panel is the whole step under test. The frame owns it, so the pointer
        // is not kept.
        new WEBVIEW_PANEL( m_frame );

        wxString value;
        EXPECT_TRUE( wxGetEnv( name, &value ) );
        EXPECT_EQ( value, after );
    }
}


TEST_F( GuiWebviewPanel, WithoutBackendHandlersAreOnlyStored )
{
    WEBVIEW_PANEL::Services().createWebView = []() -> wxWebView*
    {
        return nullptr;
    };

    WEBVIEW_PANEL* panel = makePanel();

    EXPECT_EQ( m_log->Count( wxLOG_Error ), 1 ) << m_log->Describe();
    // Together with the count above this says that the one error logged is this message and no
    // other.
    EXPECT_EQ( m_log->Count( wxLOG_Error,
                             wxS( "WEBVIEW_PANEL: wxWebView::New() returned null — WebKit2GTK may not be available" ) ),
               1 );
    EXPECT_EQ( panel->GetWebView(), nullptr );
    EXPECT_TRUE( panel->GetChildren().IsEmpty() );

    m_log->Clear();
    panel->BindLoadedHandler();
    panel->SetPage( wxS( "<p>page</p>" ) );
    panel->LoadURL( wxS( "https://example.com/" ) );
    // With a view this address would log "Invalid URL"; without one LoadURL() stays silent even
    // about a scheme it does not accept.
    panel->LoadURL( wxS( "ftp://example.com/" ) );
    // Adding succeeds although no page can post to the handler: true means that it was stored in
    // the table.
    EXPECT_TRUE( panel->AddMessageHandler( wxS( "agent" ), recorder( wxS( "agent" ) ) ) );
    panel->ClearMessageHandlers();
    EXPECT_TRUE( panel->AddMessageHandler( wxS( "terminal" ), recorder( wxS( "terminal" ) ) ) );
    // Gives work that the calls may have put off a chance to run before the log is checked.
    RunMainLoopFor( 50 );

    EXPECT_EQ( m_log->Count( wxLOG_Error ), 0 ) << m_log->Describe();
    EXPECT_TRUE( m_opened.empty() );
    // "agent" went with ClearMessageHandlers() and "terminal" was added after it, so clearing
    // works on the table without a view as well.
    EXPECT_EQ( WEBVIEW_PANEL_TEST_ACCESS::HandlerNames( *panel ), std::vector<wxString>{ wxS( "terminal" ) } );

    {
        ASSERT_RECORDER asserts;
        // A default-constructed handler has nothing to call. It is turned down with an assertion
        // and false, and the check after this block shows that no entry named "empty" was left in
        // the table.
        EXPECT_FALSE( panel->AddMessageHandler( wxS( "empty" ), WEBVIEW_PANEL::MESSAGE_HANDLER() ) );
        EXPECT_TRUE( asserts.Has( wxS( "AddMessageHandler" ), wxS( "\"aHandler\"" ), wxS( "callable" ) ) ) << asserts.Describe();
    }

    EXPECT_EQ( WEBVIEW_PANEL_TEST_ACCESS::HandlerNames( *panel ), std::vector<wxString>{ wxS( "terminal" ) } );
}
