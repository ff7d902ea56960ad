#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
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
        if( !wxGetEnv( name, nullptr ) )
            wxSetEnv( name, value );
    }
}


/// Polls until window.webkit.messageHandlers has every name; the script of the page runs aThen.
wxString whenNamesReady( const wxString& aNamesArray, const wxString& aThen )
{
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
        delete m_frame;
        m_log.reset();
        WEBVIEW_PANEL::Services() = m_savedServices;
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// A shown panel with its loaded handler bound, as owners make it.
    WEBVIEW_PANEL* makePanel()
    {
        WEBVIEW_PANEL* panel = new WEBVIEW_PANEL( m_frame );
        m_frame->GetSizer()->Add( panel, 1, wxEXPAND );
        m_frame->Layout();
        m_frame->Show();
        panel->BindLoadedHandler();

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
        intptr_t token = ++m_nextToken;
        aPanel->GetWebView()->RunScriptAsync( aScript, reinterpret_cast<void*>( token ) );

        RunMainLoopUntil(
                [&]()
                {
                    return m_scriptResults.count( token ) > 0;
                },
                PAGE_TIMEOUT_MS );

        return m_scriptResults.count( token ) ? m_scriptResults[token] : wxString( wxS( "no result" ) );
    }

    /// Waits until aScript gives aExpected in the page.
    bool waitForScript( WEBVIEW_PANEL* aPanel, const wxString& aScript, const wxString& aExpected )
    {
        wxStopWatch clock;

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
        return wxString::Format( wxS( "(function() { var h = window.webkit && window.webkit.messageHandlers;"
                                      " return typeof ( h && h['%s'] ); })()" ),
                                 aName );
    }

    /// Sets a plain page and waits until the handler aName is live in it.
    void showPlainPage( WEBVIEW_PANEL* aPanel, const wxString& aName )
    {
        aPanel->SetPage( pageWithScript( wxEmptyString ) );
        ASSERT_TRUE( waitForName( aPanel, aName ) ) << m_log->Describe();
    }

    wxFrame*                                    m_frame = nullptr;
    std::unique_ptr<LOG_RECORDER>               m_log;
    std::vector<std::pair<wxString, wxString>>  m_calls;
    std::vector<wxString>                       m_opened;
    std::vector<wxString>                       m_navigations;
    std::map<intptr_t, wxString>                m_scriptResults;
    intptr_t                                    m_nextToken = 0;
    WEBVIEW_PANEL::SERVICES                     m_savedServices;
    bool                                        m_exitOnFrameDelete = true;
};
} // namespace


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

    EXPECT_EQ( m_calls, expected );
    EXPECT_EQ( m_log->Count( wxLOG_Trace, wxS( "No handler registered for message: orphan" ) ), 1 ) << m_log->Describe();
    EXPECT_EQ( m_log->Count( wxLOG_Error ), 0 ) << m_log->Describe();
}
