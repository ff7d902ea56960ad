/*
 * Connects the sign-in session to the status bar: it shows the name or picture, opens the
 * dropdown, runs the browser sign-in and mails the agent frame about changes. Session changes and
 * finished picture downloads come back through calls queued on the frame, and they reach the
 * manager through a shared sink that the destructor empties. A changed session leads to
 * UpdateAccountDisplay, which may start fetchAvatar on the thread pool, whose answer ends in
 * applyAvatar. A request number ties each answer to the display state that asked for it.
 */
#include <account/session_manager.h>

#include <mutex>
#include <sstream>

#include <curl/curl.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/time.h>

#include <account/account_avatar.h>
#include <account/session_dropdown.h>
#include <common_settings.h>
#include <launch_external.h>
#include <mail_type.h>
#include <frame_type.h>
#include <nuv/agent_auth.h>
#include <nuv/auth_callback_server.h>
#include <orvil_curl_easy.h>
#include <qoplatform/ui.h>
#include <qostatusbar.h>
#include <qoway.h>
#include <qoway_holder.h>
#include <thread_pool.h>

// Written by the dropdown when lost focus closes it, and set back to 0 by the click that it holds
// off.
int64_t SESSION_MANAGER::s_lastDropdownClose = 0;

/// What a worker needs to reach the session manager: cleared when the manager goes.
struct SESSION_MANAGER::AVATAR_SINK
{
    // Guards both pointers. Worker threads keep it locked while they queue a call, so the
    // destructor cannot clear the frame between their check and their use of it.
    std::mutex       lock;
    SESSION_MANAGER* owner = nullptr;
    wxFrame*         frame = nullptr;
};


SESSION_MANAGER::SESSION_MANAGER( wxFrame* aFrame, std::shared_ptr<AGENT_AUTH> aAuth ) :
        m_frame( aFrame ),
        m_auth( aAuth ? std::move( aAuth ) : std::make_shared<AGENT_AUTH>() ),
        m_authCallbackBound( false ),
        m_sink( std::make_shared<AVATAR_SINK>() ),
        m_avatarRequest( 0 ),
        m_avatarStarted( 0 ),
        m_avatarAnswered( 0 )
{
    // The sink holds plain pointers; the destructor has to clear them because others may still
    // hold the sink for a moment.
    m_sink->owner = this;
    m_sink->frame = aFrame;
}


SESSION_MANAGER::~SESSION_MANAGER()
{
    {
        // Done first: a worker that is just queueing finishes before this, and later ones find no
        // frame. Calls already queued find no owner and do nothing.
        std::lock_guard<std::mutex> lock( m_sink->lock );
        m_sink->owner = nullptr;
        m_sink->frame = nullptr;
    }

    if( m_auth )
    {
        // The session is shared and can outlive this manager, so its callback is taken back.
        m_auth->SetOnSessionChanged( nullptr );

        if( m_frame && m_authCallbackBound )
            m_frame->Unbind( EVT_AUTH_CALLBACK, &SESSION_MANAGER::OnAuthCallbackEvent, this );
    }
}


wxString SESSION_MANAGER::DashboardUrl()
{
    return wxString::FromUTF8( COMMON_SETTINGS::SiteBaseUrl() + "/dashboard" );
}


void SESSION_MANAGER::Initialize()
{
    std::string projectUrl;
    std::string publishableKey;
    ReadSupabaseConfig( projectUrl, publishableKey );

    // Both values are needed to configure the session; with either one missing, just the stored
    // session is loaded.
    if( !projectUrl.empty() && !publishableKey.empty() )
        m_auth->Configure( projectUrl, publishableKey );
    else
        m_auth->LoadSession();

    // The session may change on any thread: only a call queued on the frame touches the window.
    std::weak_ptr<AVATAR_SINK> weak = m_sink;

    // The callback holds a weak pointer, so a session that lives on does not keep the sink alive.
    m_auth->SetOnSessionChanged(
            [weak]()
            {
                std::shared_ptr<AVATAR_SINK> sink = weak.lock();

                if( !sink )
                    return;

                std::lock_guard<std::mutex> lock( sink->lock );

                if( !sink->frame )
                    return;

                sink->frame->CallAfter(
                        [weak]()
                        {
                            // Checked again because the manager may be destroyed between queueing
                            // this call and running it.
                            if( std::shared_ptr<AVATAR_SINK> live = weak.lock(); live && live->owner )
                                live->owner->UpdateAccountDisplay();
                        } );
            } );

    UpdateAccountDisplay();
}


void SESSION_MANAGER::UpdateAccountDisplay()
{
    QOSTATUSBAR* statusBar = m_frame ? dynamic_cast<QOSTATUSBAR*>( m_frame->GetStatusBar() ) : nullptr;

    if( !statusBar )
        return;

    // A fetch still under way answers a question no longer asked.
    ++m_avatarRequest;

    if( !m_auth || !m_auth->IsAuthenticated() )
    {
        // Forgotten on sign-out, so the next sign-in does not take the old picture for one still
        // on show.
        m_shownAvatarUrl.clear();
        statusBar->SetLabelButtonText( _( "Sign In" ) );
        statusBar->ShowAccountControls( true, false );
        statusBar->Layout();
        return;
    }

    // The name shows until the picture has arrived, and stays when it cannot be had.
    std::string name = m_auth->GetFirstName();

    if( name.empty() )
        name = m_auth->GetUserEmail();

    std::string avatarUrl = m_auth->GetAvatarUrl();
    // The address alone is not enough: the picture button must also be visible, or there is no
    // picture to keep.
    bool        keepPicture = !avatarUrl.empty() && avatarUrl == m_shownAvatarUrl
                              && statusBar->GetProfileButton() && statusBar->GetProfileButton()->IsShown();

    statusBar->SetLabelButtonText( wxString::FromUTF8( name ) );

    // A picture already shown for the same address stays while it is fetched again.
    if( !keepPicture )
    {
        m_shownAvatarUrl.clear();
        statusBar->ShowAccountControls( true, false );
        statusBar->Layout();
    }

    // Fetched again even when the picture is kept, since the image behind the same address may
    // have changed.
    if( !avatarUrl.empty() )
        fetchAvatar( avatarUrl );
}


void SESSION_MANAGER::fetchAvatar( const std::string& aUrl )
{
    std::weak_ptr<AVATAR_SINK> weak = m_sink;
    // The number is copied now and compared in applyAvatar; a later display update raises the
    // member and so makes this answer stale.
    uint64_t                   request = m_avatarRequest;

    ++m_avatarStarted;

    // The task captures copies and a weak pointer, not this, because the manager may be gone
    // before the download ends.
    GetOrvilThreadPool().detach_task(
            [weak, request, aUrl]()
            {
                long        status = 0;
                std::string body;

                try
                {
                    ORVIL_CURL_EASY    curl;
                    std::ostringstream out;

                    curl.SetURL( aUrl );
                    curl.SetFollowRedirects( true );
                    curl.SetOutputStream( &out );
                    // One limit covers the whole transfer and the other the connection phase, so a
                    // dead server cannot hold a pool thread for long.
                    curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT, AVATAR_TIMEOUT_S );
                    curl_easy_setopt( curl.GetCurl(), CURLOPT_CONNECTTIMEOUT, AVATAR_TIMEOUT_S );

                    if( curl.Perform() == CURLE_OK )
                    {
                        status = curl.GetResponseStatusCode();
                        body = out.str();
                    }
                }
                catch( ... )
                {
                    // An exception counts as a failed download. The answer is still delivered,
                    // with status 0, so applyAvatar can fall back to the name.
                    status = 0;
                }

                std::shared_ptr<AVATAR_SINK> sink = weak.lock();

                if( !sink )
                    return;

                std::lock_guard<std::mutex> lock( sink->lock );

                if( !sink->frame )
                    return;

                sink->frame->CallAfter(
                        [weak, request, aUrl, status, body]()
                        {
                            if( std::shared_ptr<AVATAR_SINK> live = weak.lock(); live && live->owner )
                                live->owner->applyAvatar( request, aUrl, status, body );
                        } );
            } );
}


void SESSION_MANAGER::applyAvatar( uint64_t aRequest, const std::string& aUrl, long aStatus,
                                   const std::string& aBody )
{
    // Counted before the checks, so stale and failed answers are included.
    ++m_avatarAnswered;

    // Drops late answers: if request 4 is under way and a sign-out raises the number to 5, answer
    // 4 must not bring the picture back. Comparing the address also catches a session that changed
    // before the display was updated.
    if( aRequest != m_avatarRequest || !m_auth || m_auth->GetAvatarUrl() != aUrl )
        return;

    QOSTATUSBAR* statusBar = m_frame ? dynamic_cast<QOSTATUSBAR*>( m_frame->GetStatusBar() ) : nullptr;

    if( !statusBar )
        return;

    wxImage image;
    bool    decoded = false;

    if( aStatus == 200 && !aBody.empty() )
    {
        wxLogNull           quiet; // a picture that does not decode leaves the name shown
        wxMemoryInputStream stream( aBody.data(), aBody.size() );
        decoded = image.LoadFile( stream, wxBITMAP_TYPE_ANY ) && image.IsOk();
    }

    // Brings back the name even if an earlier picture had been kept during the fetch.
    if( !decoded )
    {
        m_shownAvatarUrl.clear();
        statusBar->ShowAccountControls( true, false );
        statusBar->Layout();
        return;
    }

    statusBar->SetProfileBitmap( MakeAvatarBundle( MakeRoundAvatar( image ) ) );
    statusBar->ShowAccountControls( false, true );
    statusBar->Layout();
    // Recorded once the picture is really shown, as UpdateAccountDisplay relies on it to decide
    // whether to keep the picture.
    m_shownAvatarUrl = aUrl;
}


void SESSION_MANAGER::OnAccountButtonClick( wxMouseEvent& aEvent )
{
    aEvent.Skip();

    if( !m_auth || !m_auth->IsAuthenticated() )
    {
        StartOAuthFlow();
        return;
    }

    int64_t now = wxGetLocalTimeMillis().GetValue();

    // Clicking the button while the dropdown is open first closes it through the lost focus, and
    // then the same click arrives here. Within the guard time it is swallowed, so the button works
    // as a toggle. The reset lets the next click open the dropdown at once.
    if( now - s_lastDropdownClose < REOPEN_GUARD_MS )
    {
        s_lastDropdownClose = 0;
        return;
    }

    QOSTATUSBAR* statusBar = m_frame ? dynamic_cast<QOSTATUSBAR*>( m_frame->GetStatusBar() ) : nullptr;

    if( !statusBar )
        return;

    wxWindow* anchor = statusBar->GetProfileButton();

    // Until a picture is shown the name button is the visible one, so the dropdown lines up with
    // that.
    if( !anchor || !anchor->IsShown() )
        anchor = statusBar->GetAccountLabelButton();

    if( !anchor )
        return;

    wxPoint corner = anchor->GetScreenPosition();
    int     right = corner.x + anchor->GetSize().GetWidth();
    int     top = corner.y;

    SESSION_DROPDOWN* dropdown = new SESSION_DROPDOWN( statusBar, this, wxPoint( right, top ) );
    dropdown->Fit();

    wxSize size = dropdown->GetSize();
    // The size is known just after Fit, so the final position is set here: right edges aligned and
    // a gap of 3 above the button. With right 800, top 600 and a size of 200 x 80 the window goes
    // to (600, 517).
    dropdown->SetSize( right - size.GetWidth(), top - size.GetHeight() - 3, size.GetWidth(), size.GetHeight() );
    dropdown->Show();
    // The dropdown closes when it loses the focus, so it has to receive it first.
    QOPLATFORM::UI::ForceFocusAndRaise( dropdown );
}


void SESSION_MANAGER::StartOAuthFlow()
{
    if( !m_auth )
        return;

    m_auth->SetCallbackHandler( m_frame );

    // Bound once per manager; a second binding on a repeated sign-in would handle one callback
    // twice.
    if( !m_authCallbackBound && m_frame )
    {
        m_frame->Bind( EVT_AUTH_CALLBACK, &SESSION_MANAGER::OnAuthCallbackEvent, this );
        m_authCallbackBound = true;
    }

    std::string url;
    m_auth->StartSignIn( "", &url );

    // Without an address there is nothing to open or copy, so no dialog appears.
    if( url.empty() )
        return;

    wxString   link = wxString::FromUTF8( url );
    wxDialog   dialog( m_frame, wxID_ANY, _( "Sign In" ), wxDefaultPosition, wxDefaultSize,
                       wxDEFAULT_DIALOG_STYLE );
    wxBoxSizer* column = new wxBoxSizer( wxVERTICAL );

    column->Add( new wxStaticText( &dialog, wxID_ANY,
                                   _( "If the browser did not open automatically,\nclick the link below or copy it "
                                      "to your browser:" ) ),
                 0, wxALL, 16 );

    wxHyperlinkCtrl* hyperlink = new wxHyperlinkCtrl( &dialog, wxID_ANY, _( "Open sign-in page" ), link );
    hyperlink->Bind( wxEVT_HYPERLINK,
                     [link]( wxHyperlinkEvent& )
                     {
                         LaunchBrowser( link );
                     } );
    column->Add( hyperlink, 0, wxLEFT | wxRIGHT, 16 );

    wxButton* copy = new wxButton( &dialog, wxID_ANY, _( "Copy Link" ) );
    copy->Bind( wxEVT_BUTTON,
                [link]( wxCommandEvent& )
                {
                    if( wxTheClipboard->Open() )
                    {
                        // The clipboard takes ownership of the data object, so it is not deleted
                        // here.
                        wxTheClipboard->SetData( new wxTextDataObject( link ) );
                        wxTheClipboard->Close();
                    }
                } );
    column->Add( copy, 0, wxALL, 16 );

    column->Add( dialog.CreateStdDialogButtonSizer( wxOK ), 0, wxEXPAND | wxALL, 8 );

    dialog.SetSizerAndFit( column );
    dialog.Centre( wxBOTH );
    // The modal loop keeps dispatching events, so the sign-in callback can be handled while this
    // dialog is still open.
    dialog.ShowModal();
}


void SESSION_MANAGER::OnAuthCallbackEvent( wxCommandEvent& aEvent )
{
    HandleCallback( aEvent.GetString() );
}


bool SESSION_MANAGER::HandleCallback( const wxString& aUrl )
{
    // Tested first so that these callbacks do not reach the sign-in code. The return value true
    // means that the address was recognised, not that its handling succeeded.
    if( aUrl.Contains( wxS( "vcs-callback" ) ) )
    {
        HandleVcsCallback( aUrl );
        return true;
    }

    std::string error;

    if( m_auth && m_auth->HandleOAuthCallback( std::string( aUrl.mb_str() ), &error ) )
    {
        // The display is refreshed before the mail goes out. The payload marks a sign-in whose
        // callback address contains the agent path; others send an empty one.
        UpdateAccountDisplay();
        mailAgent( aUrl.Contains( wxS( "callback/agent" ) ) ? "source=agent" : "" );
        return true;
    }

    wxMessageBox( _( "Sign in failed: " ) + wxString::FromUTF8( error ), _( "Error" ), wxOK | wxICON_ERROR );
    return false;
}


void SESSION_MANAGER::SignOut()
{
    if( !m_auth )
        return;

    // The session ends first, so the display and the receivers of the mail already find the
    // signed-out state.
    m_auth->SignOut();
    UpdateAccountDisplay();
    mailAgent( "" );
}


void SESSION_MANAGER::mailAgent( const std::string& aPayload )
{
    // A null frame, or one that is not a QOWAY_HOLDER, gives a null pointer here, and no mail is
    // sent.
    QOWAY_HOLDER* holder = dynamic_cast<QOWAY_HOLDER*>( m_frame );

    if( !holder || !holder->HasQoway() )
        return;

    // Sent whether or not the agent window is open: the switchboard decides who receives it.
    std::string payload = aPayload;
    holder->Qoway().SendMail( FRAME_AGENT, MAIL_AUTH_STATE_CHANGED, payload, m_frame );
}
