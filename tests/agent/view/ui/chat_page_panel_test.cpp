/*
 * Loads the chat page in a live web view and checks its start: it repeats "page_ready" with its
 * input disabled until it is acknowledged, then enables the input and can submit. Messages from
 * the page arrive at the "agent" handler, which records them and, if allowed, sets the
 * acknowledgement flag in the page. Scripts run asynchronously, so the helpers give each one a
 * token and run the main loop until the result event with that token has come.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <view/page/chat_page.h>
#include <widgets/webview_panel.h>

#include "widget_test_utils.h"

namespace
{
// Upper limit for one wait, not a delay: a wait ends as soon as its condition holds.
const int PAGE_TIMEOUT_MS = 20000;

/// The chat page in a web view panel, loaded the way the agent window loads it. Its "agent"
/// handler records what the page posts and answers "page_ready" as the page bridge does.
class GuiChatPagePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the web view is created, and just where the environment has no value yet, so
        // a value chosen outside wins.
        for( const char* name : { "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "NO_AT_BRIDGE" } )
        {
            if( !wxGetEnv( name, nullptr ) )
                wxSetEnv( name, "1" );
        }

        // Deleting the last frame would otherwise make the application leave its main loop, which
        // other tests in the process still need. TearDown restores the old setting.
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_log = std::make_unique<LOG_RECORDER>();
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "agent" ), wxDefaultPosition, wxSize( 700, 560 ) );
        m_frame->SetSizer( new wxBoxSizer( wxVERTICAL ) );
        m_panel = new WEBVIEW_PANEL( m_frame );
        m_frame->GetSizer()->Add( m_panel, 1, wxEXPAND );
        m_frame->Layout();
        m_frame->Show();
        m_panel->BindLoadedHandler();

        wxWebView* view = m_panel->GetWebView();
        ASSERT_NE( view, nullptr ) << "no web view backend";
        view->Bind( wxEVT_WEBVIEW_SCRIPT_RESULT,
                    [this]( wxWebViewEvent& aEvent )
                    {
                        // The client data is the token that evalInPage passed along with its
                        // script.
                        intptr_t token = reinterpret_cast<intptr_t>( aEvent.GetClientData() );

                        // Scripts started without a token carry null, and their results are
                        // ignored.
                        if( token > 0 )
                            m_results[token] = aEvent.IsError() ? wxS( "error" ) : aEvent.GetString();

                        aEvent.Skip();
                    } );

        m_panel->AddMessageHandler( wxS( "agent" ),
                                    [this]( const wxString& aMessage )
                                    {
                                        m_messages.push_back( aMessage );

                                        // The flag is read at each message, so a test can hold the
                                        // acknowledgement back and later let the next repeat be
                                        // answered.
                                        if( aMessage == wxS( "{\"action\":\"page_ready\"}" ) && m_acknowledge )
                                            m_panel->RunScript( wxS( "window._pageReadyAcked=true;" ) );
                                    } );
    }

    void TearDown() override
    {
        // Takes the panel with it, as its child window, while the log recorder and the containers
        // used by the handlers still exist.
        delete m_frame;
        m_log.reset();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    // Runs a script and returns its value as text, "error" if it failed, or "no result" if nothing
    // came within the timeout. Tokens start at 1, because 0 marks scripts that nobody waits for.
    wxString evalInPage( const wxString& aScript )
    {
        intptr_t token = ++m_nextToken;
        m_panel->GetWebView()->RunScriptAsync( aScript, reinterpret_cast<void*>( token ) );
        RunMainLoopUntil( [&]() { return m_results.count( token ) > 0; }, PAGE_TIMEOUT_MS );
        return m_results.count( token ) ? m_results[token] : wxString( wxS( "no result" ) );
    }

    // Evaluates the script again and again until it gives the expected text. The time is checked
    // between tries, so a try that gets no answer can make the whole wait longer than the limit.
    bool waitForScript( const wxString& aScript, const wxString& aExpected )
    {
        wxStopWatch clock;

        while( clock.Time() < PAGE_TIMEOUT_MS )
        {
            if( evalInPage( aScript ) == aExpected )
                return true;

            RunMainLoopFor( 20 );
        }

        return false;
    }

    int count( const wxString& aMessage ) const
    {
        return std::count( m_messages.begin(), m_messages.end(), aMessage );
    }

    wxFrame*                      m_frame = nullptr;
    WEBVIEW_PANEL*                m_panel = nullptr;
    std::unique_ptr<LOG_RECORDER> m_log;
    std::vector<wxString>         m_messages;
    std::map<intptr_t, wxString>  m_results;
    intptr_t                      m_nextToken = 0;
    // While false, "page_ready" messages are recorded but not answered.
    bool                          m_acknowledge = true;
    bool                          m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiChatPagePanel, PageReadyIsAcknowledgedAndTheInputEnabled )
{
    wxString page = GetChatPageHtml();
    ASSERT_TRUE( page.StartsWith( wxS( "<!DOCTYPE html>" ) ) );
    ASSERT_NE( page.Find( wxS( "<html class=\"h-full\">" ) ), wxNOT_FOUND );

    // Held back first: the page repeats "page_ready" and keeps its input off.
    m_acknowledge = false;
    m_panel->SetPage( page );
    // Three messages prove that the page repeats itself, as none of them was answered.
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return count( wxS( "{\"action\":\"page_ready\"}" ) ) >= 3; },
                                   PAGE_TIMEOUT_MS ) )
            << m_log->Describe();
    // String() turns the boolean into text, which is what the comparison needs.
    EXPECT_EQ( evalInPage( wxS( "String(document.getElementById('input-textarea').disabled)" ) ), wxS( "true" ) );
    EXPECT_EQ( evalInPage( wxS( "document.getElementById('input-textarea').placeholder" ) ),
               wxString::FromUTF8( "Connecting…" ) );

    m_acknowledge = true;
    ASSERT_TRUE( waitForScript( wxS( "String(!document.getElementById('input-textarea').disabled"
                                     " && document.activeElement.id === 'input-textarea')" ),
                                wxS( "true" ) ) );
    EXPECT_EQ( evalInPage( wxS( "document.getElementById('input-textarea').placeholder" ) ),
               wxString::FromUTF8( "Message the agent…" ) );

    // Acknowledged: the repeats stop, and the page's messages reach the handler.
    size_t before = m_messages.size();
    RunMainLoopFor( 400 );
    // One message may already have been on its way when the acknowledgement ran.
    EXPECT_LE( m_messages.size(), before + 1 );

    // The closing 'ok' gives the script a plain value to return.
    evalInPage( wxS( "App.Chat.appendMessage('<p>hello</p>'); App.Input.setText('hi'); App.Input.submit(); 'ok'" ) );
    EXPECT_TRUE( RunMainLoopUntil(
            [&]() { return count( wxS( "{\"action\":\"submit\",\"text\":\"hi\",\"attachments\":[]}" ) ) == 1; },
            PAGE_TIMEOUT_MS ) );
    EXPECT_EQ( evalInPage( wxS( "document.querySelector('.content-wrapper').textContent" ) ), wxS( "hello" ) );
}
