/*
 * Builds the account popup and handles its ways of closing. Either link does its work and closes
 * the window, and so does a loss of focus to a window outside it. The flag m_closing makes the
 * first of these win, and a close by lost focus also leaves a time stamp for the session manager.
 */
#include <account/session_dropdown.h>

#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/time.h>

#include <account/session_manager.h>
#include <launch_external.h>
#include <nuv/agent_auth.h>
#include <qoplatform/ui.h>
#include <qoui.h>


SESSION_DROPDOWN::SESSION_DROPDOWN( wxWindow* aParent, SESSION_MANAGER* aSessionManager,
                                    const wxPoint& aPosition ) :
        wxFrame( aParent, wxID_ANY, _( "Session" ), aPosition, wxDefaultSize,
                 wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR ),
        m_sessionManager( aSessionManager ),
        m_closing( false )
{
    wxColour foreground;
    wxColour background;
    QOPLATFORM::UI::GetInfoBarColours( foreground, background );

    m_panel = new wxPanel( this );
    m_panel->SetBackgroundColour( background );
    m_panel->SetForegroundColour( foreground );

    wxBoxSizer* column = new wxBoxSizer( wxVERTICAL );

    wxStaticText* heading = new wxStaticText( m_panel, wxID_ANY, _( "Signed in as:" ) );
    heading->SetFont( QOUI::GetControlFont( this ).Bold() );
    heading->SetForegroundColour( foreground );
    column->Add( heading, 0, wxLEFT | wxRIGHT | wxTOP, 10 );

    std::string email;

    // Without a manager or session the address line stays empty.
    if( m_sessionManager && m_sessionManager->GetAuth() )
        email = m_sessionManager->GetAuth()->GetUserEmail();

    wxStaticText* address = new wxStaticText( m_panel, wxID_ANY, wxString::FromUTF8( email ) );
    address->SetForegroundColour( foreground );
    column->Add( address, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10 );

    wxBoxSizer* links = new wxBoxSizer( wxHORIZONTAL );

    m_dashboard = new wxHyperlinkCtrl( m_panel, wxID_ANY, _( "Dashboard" ), wxEmptyString );
    m_signOut = new wxHyperlinkCtrl( m_panel, wxID_ANY, _( "Sign out" ), wxEmptyString );

    for( wxHyperlinkCtrl* link : { m_dashboard, m_signOut } )
    {
        link->SetNormalColour( foreground );
        link->SetVisitedColour( foreground );
        link->SetHoverColour( foreground );
    }

    // Neither handler calls Skip, so the control does not go on to open a browser itself.
    m_dashboard->Bind( wxEVT_HYPERLINK, &SESSION_DROPDOWN::OnDashboard, this );
    m_signOut->Bind( wxEVT_HYPERLINK, &SESSION_DROPDOWN::OnSignOut, this );

    links->Add( m_dashboard, 0, wxRIGHT, 10 );
    links->Add( m_signOut, 0 );
    column->Add( links, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 10 );

    m_panel->SetSizer( column );

    wxBoxSizer* outer = new wxBoxSizer( wxVERTICAL );
    outer->Add( m_panel, 1, wxEXPAND );
    SetSizer( outer );

    Bind( wxEVT_KILL_FOCUS, &SESSION_DROPDOWN::OnKillFocus, this );
    // Focus events do not travel up to the parent, so the panel needs its own binding.
    m_panel->Bind( wxEVT_KILL_FOCUS, &SESSION_DROPDOWN::OnKillFocus, this );

    Layout();
    Fit();
}


void SESSION_DROPDOWN::OnDashboard( wxHyperlinkEvent& aEvent )
{
    LaunchBrowser( SESSION_MANAGER::DashboardUrl() );
    // Set before Close, because closing can take the focus away and OnKillFocus would then close a
    // second time and leave a time stamp.
    m_closing = true;
    Close( true );
}


void SESSION_DROPDOWN::OnSignOut( wxHyperlinkEvent& aEvent )
{
    if( m_sessionManager )
        m_sessionManager->SignOut();

    m_closing = true;
    Close( true );
}


void SESSION_DROPDOWN::OnKillFocus( wxFocusEvent& aEvent )
{
    aEvent.Skip();

    // For a kill-focus event GetWindow is the window that gains the focus. Focus moving to a link
    // or the panel finds this frame among the parents and keeps it open; a null window skips the
    // loop and closes it.
    for( wxWindow* window = aEvent.GetWindow(); window; window = window->GetParent() )
    {
        if( window == this )
            return;
    }

    if( m_closing )
        return;

    m_closing = true;
    Close( true );
    // Read by SESSION_MANAGER::OnAccountButtonClick, where the click that took the focus may
    // arrive next.
    SESSION_MANAGER::s_lastDropdownClose = wxGetLocalTimeMillis().GetValue();
}
