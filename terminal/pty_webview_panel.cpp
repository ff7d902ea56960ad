#include "pty_webview_panel.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/webview.h>

#include <common_settings.h>
#include <qoplatform/ui.h>
#include <widgets/webview_panel.h>

#include "terminal_page.h"

wxDEFINE_EVENT( wxEVT_TERMINAL_TITLE_CHANGED, wxCommandEvent );
wxDEFINE_EVENT( wxEVT_TERMINAL_SHORTCUT, wxCommandEvent );
wxDEFINE_EVENT( wxEVT_TERMINAL_SHELL_ENDED, wxCommandEvent );


PTY_WEBVIEW_PANEL::PTY_WEBVIEW_PANEL( wxWindow* aParent ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE ),
        m_webView( nullptr )
{
    PTY_SESSION::PAGE page;
    page.runScript = [this]( const wxString& aScript ) { runScript( aScript ); };
    page.titleChanged = [this]( const wxString& aTitle ) { postTitle( aTitle ); };
    page.focus = [this]() { FocusTerminal(); };
    page.shortcut = [this]( const wxString& aKey ) { postToWindow( wxEVT_TERMINAL_SHORTCUT, aKey ); };
    page.shellEnded = [this]() { postToWindow( wxEVT_TERMINAL_SHELL_ENDED, wxEmptyString ); };
    m_session = std::make_unique<PTY_SESSION>( std::move( page ) );

    bool dark = QOPLATFORM::UI::UsesDarkTheme();
    SetBackgroundColour( dark ? wxColour( 30, 30, 30 ) : wxColour( 255, 255, 255 ) );

    m_webView = new WEBVIEW_PANEL( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, nullptr );
    m_webView->BindLoadedHandler();
    m_webView->AddMessageHandler( wxS( "terminal" ),
                                  [this]( const wxString& aMessage )
                                  {
                                      m_session->OnMessage( aMessage );
                                  } );
    m_webView->SetPage( GetTerminalHtml( !dark ) );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( m_webView, 1, wxEXPAND );
    SetSizer( sizer );
    Layout();

    Bind( wxEVT_SIZE, &PTY_WEBVIEW_PANEL::OnSize, this );
}


PTY_WEBVIEW_PANEL::~PTY_WEBVIEW_PANEL()
{
    wxLogInfo( "PTY_WEBVIEW_PANEL destructor called" );
    m_session->StopTimers();
    wxLogInfo( "PTY_WEBVIEW_PANEL - timers stopped" );

    if( m_session->GetPty() )
        wxLogInfo( "PTY_WEBVIEW_PANEL - stopping PTY..." );

    // Also answers a command still waiting, so no caller waits for a tab that is gone.
    m_session->Shutdown();
    wxLogInfo( "PTY_WEBVIEW_PANEL - PTY stopped" );
    wxLogInfo( "PTY_WEBVIEW_PANEL destructor complete" );
    m_session.reset();
}


wxString PTY_WEBVIEW_PANEL::GetTerminalHtml( bool aIsLight )
{
    return BuildTerminalPage( aIsLight, COMMON_SETTINGS::CurrentWebPages().terminal_font );
}


void PTY_WEBVIEW_PANEL::runScript( const wxString& aScript )
{
    if( m_webView )
        m_webView->RunScript( aScript );
}


void PTY_WEBVIEW_PANEL::postTitle( const wxString& aTitle )
{
    postToWindow( wxEVT_TERMINAL_TITLE_CHANGED, aTitle );
}


void PTY_WEBVIEW_PANEL::postToWindow( wxEventType aType, const wxString& aText )
{
    wxCommandEvent event( aType, 0 );
    event.SetString( aText );
    event.SetEventObject( this );
    event.ResumePropagation( wxEVENT_PROPAGATE_MAX );

    if( wxWindow* parent = GetParent() )
        wxPostEvent( parent, event );
}


void PTY_WEBVIEW_PANEL::OnSize( wxSizeEvent& aEvent )
{
    Layout();

    if( m_session->IsPageReady() )
        runScript( wxS( "if(window.triggerRefit) window.triggerRefit();" ) );

    aEvent.Skip();
}


void PTY_WEBVIEW_PANEL::FocusTerminal()
{
    wxWebView* view = m_webView ? m_webView->GetWebView() : nullptr;

    if( !view || view->IsBeingDeleted() )
        return;

    if( wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>( wxGetTopLevelParent( this ) ) )
        top->Raise();

    view->SetFocus();

    if( !m_session->IsPageReady() )
    {
        m_session->SetFocusPending();
        return;
    }

    runScript( wxS( "if(window.term) window.term.focus();" ) );
}
