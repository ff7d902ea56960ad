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

#include <common_settings.h>
#include <pgm_base.h>
#include <pty_webview_panel.h>
#include <widgets/webview_panel.h>

#include "test_env.h"
#include "widget_test_utils.h"

namespace
{
const int PAGE_TIMEOUT_MS = 20000;

class GuiPtyWebviewPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for( const char* name : { "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "NO_AT_BRIDGE" } )
        {
            if( !wxGetEnv( name, nullptr ) )
                wxSetEnv( name, "1" );
        }

        // No remote font in tests.
        COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
        ASSERT_NE( settings, nullptr );
        settings->m_WebPages.terminal_font.clear();

        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_log = std::make_unique<LOG_RECORDER>();
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "terminal" ), wxDefaultPosition, wxSize( 640, 400 ) );
        m_frame->SetSizer( new wxBoxSizer( wxVERTICAL ) );
        m_frame->Bind( wxEVT_TERMINAL_TITLE_CHANGED,
                       [this]( wxCommandEvent& aEvent ) { m_titles.push_back( aEvent.GetString() ); } );

        m_panel = new PTY_WEBVIEW_PANEL( m_frame );
        m_frame->GetSizer()->Add( m_panel, 1, wxEXPAND );
        m_frame->Layout();
        m_frame->Show();

        wxWebView* view = m_panel->GetWebViewPanel()->GetWebView();
        ASSERT_NE( view, nullptr ) << "no web view backend";
        view->Bind( wxEVT_WEBVIEW_SCRIPT_RESULT,
                    [this]( wxWebViewEvent& aEvent )
                    {
                        intptr_t token = reinterpret_cast<intptr_t>( aEvent.GetClientData() );

                        if( token > 0 )
                            m_results[token] = aEvent.IsError() ? wxS( "error" ) : aEvent.GetString();

                        aEvent.Skip();
                    } );
    }

    void TearDown() override
    {
        delete m_frame;
        m_log.reset();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    wxString evalInPage( const wxString& aScript )
    {
        intptr_t token = ++m_nextToken;
        m_panel->GetWebViewPanel()->GetWebView()->RunScriptAsync( aScript, reinterpret_cast<void*>( token ) );
        RunMainLoopUntil( [&]() { return m_results.count( token ) > 0; }, PAGE_TIMEOUT_MS );
        return m_results.count( token ) ? m_results[token] : wxString( wxS( "no result" ) );
    }

    /// Waits until the terminal on the page shows aText.
    bool waitForScreen( const wxString& aText )
    {
        wxString script = wxS( "(function(){ var b = window.term.buffer.active, t = '';"
                               " for (var i = 0; i < b.length; ++i) t += b.getLine(i).translateToString(true) + '\\n';"
                               " return t.indexOf('" ) + aText + wxS( "') >= 0 ? 'yes' : 'no'; })()" );
        wxStopWatch clock;

        while( clock.Time() < PAGE_TIMEOUT_MS )
        {
            if( evalInPage( script ) == wxS( "yes" ) )
                return true;

            RunMainLoopFor( 20 );
        }

        return false;
    }

    bool waitForShell()
    {
        return RunMainLoopUntil( [&]() { return m_panel->IsShellRunning(); }, PAGE_TIMEOUT_MS );
    }

    SCOPED_ENV                     m_shell{ wxS( "SHELL" ), wxS( "/bin/sh" ) };
    wxFrame*                       m_frame = nullptr;
    PTY_WEBVIEW_PANEL*             m_panel = nullptr;
    std::unique_ptr<LOG_RECORDER>  m_log;
    std::vector<wxString>          m_titles;
    std::map<intptr_t, wxString>   m_results;
    intptr_t                       m_nextToken = 0;
    bool                           m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiPtyWebviewPanel, AShellRunsInThePage )
{
    EXPECT_TRUE( m_panel->StartShell() );
    ASSERT_TRUE( waitForShell() ) << m_log->Describe();

    // Output reaches the terminal on the page.
    m_panel->WriteToShell( "echo from-''the-shell\n" );
    EXPECT_TRUE( waitForScreen( wxS( "from-the-shell" ) ) );

    // Typed text reaches the shell.
    evalInPage( wxS( "window.term.paste(\"echo typed-''text\\n\"); 'ok'" ) );
    EXPECT_TRUE( waitForScreen( wxS( "typed-text" ) ) );

    // A captured command.
    std::vector<std::pair<std::string, bool>> answers;
    m_panel->ExecuteForAgent( "printf hi",
                              [&]( const std::string& aText, bool aOk ) { answers.emplace_back( aText, aOk ); } );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !answers.empty(); }, PAGE_TIMEOUT_MS ) );
    EXPECT_EQ( answers[0], std::make_pair( std::string( "hi" ), true ) );

    // A title the shell sets reaches the window.
    m_panel->WriteToShell( "printf '\\033]0;%s\\007' 'my title'\n" );
    EXPECT_TRUE( RunMainLoopUntil(
            [&]() { return std::find( m_titles.begin(), m_titles.end(), wxS( "my title" ) ) != m_titles.end(); },
            PAGE_TIMEOUT_MS ) );
    EXPECT_EQ( m_panel->GetTitle(), wxS( "my title" ) );

    // The terminal's size follows the window.
    wxString before = evalInPage( wxS( "String(window.term.cols)" ) );
    m_frame->SetSize( wxSize( 900, 500 ) );
    EXPECT_TRUE( RunMainLoopUntil( [&]() { return evalInPage( wxS( "String(window.term.cols)" ) ) != before; },
                                   PAGE_TIMEOUT_MS ) );
}


TEST_F( GuiPtyWebviewPanel, FocusAskedForBeforeThePageIsReadyArrivesWithIt )
{
    m_panel->FocusTerminal();
    EXPECT_FALSE( m_panel->GetSession().IsPageReady() );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return m_panel->GetSession().IsPageReady(); }, PAGE_TIMEOUT_MS ) );

    // The page focuses itself in its first half second: after that, take the focus away and ask.
    const wxString focused = wxS( "String(!!document.activeElement"
                                  " && document.activeElement.classList.contains('xterm-helper-textarea'))" );
    RunMainLoopFor( 700 );
    evalInPage( wxS( "window.term.blur(); 'ok'" ) );
    ASSERT_EQ( evalInPage( focused ), wxS( "false" ) );

    m_panel->FocusTerminal();
    EXPECT_TRUE( RunMainLoopUntil( [&]() { return evalInPage( focused ) == wxS( "true" ); }, PAGE_TIMEOUT_MS ) );
}


TEST_F( GuiPtyWebviewPanel, TheShellPageCannotBeLeft )
{
    ASSERT_TRUE( waitForScreen( wxS( "" ) ) );
    EXPECT_EQ( evalInPage( wxS( "typeof window.term" ) ), wxS( "object" ) );

    // Navigation away is refused: the terminal page stays and keeps its handler.
    for( const char* address : { "file:///etc/hostname", "about:blank", "data:text/html,<p>x</p>" } )
    {
        evalInPage( wxString::Format( wxS( "window.location.href = '%s'; 'ok'" ), address ) );
        RunMainLoopFor( 300 );
        EXPECT_EQ( evalInPage( wxS( "typeof window.term" ) ), wxS( "object" ) ) << address;
    }

    EXPECT_TRUE( m_panel->StartShell() );
    EXPECT_TRUE( waitForShell() );
}
