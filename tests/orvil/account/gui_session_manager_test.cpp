#include <atomic>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/time.h>

#include <account/account_avatar.h>
#include <account/session_dropdown.h>
#include <account/session_manager.h>
#include <account/vcs_account_files.h>
#include <common_settings.h>
#include <fake_web_service.h>
#include <frame_type.h>
#include <launch_external.h>
#include <mail_type.h>
#include <nuv/agent_auth.h>
#include <nuv/auth_callback_server.h>
#include <orvil_curl_easy.h>
#include <pgm_base.h>
#include <qostatusbar.h>
#include <qoway.h>
#include <qoway_holder.h>

#include "../log_capture.h"
#include "event_pump.h"
#include "modal_capture.h"
#include "test_env.h"

namespace
{
struct SENT_MAIL
{
    FRAME_T     destination;
    MAIL_T      command;
    std::string payload;
};


/// Records every mail; a version-control window is there only when the test puts one in.
class ACCOUNT_SWITCHBOARD : public QOWAY
{
public:
    void SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        m_mails.push_back( { aDestination, aCommand, aPayload } );
    }

    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        m_asked.push_back( aFrameType );
        return aFrameType == FRAME_VCS ? m_vcsWindow : nullptr;
    }

    std::vector<SENT_MAIL> m_mails;
    std::vector<FRAME_T>   m_asked;
    wxWindow*              m_vcsWindow = nullptr;
};


class ACCOUNT_FRAME : public wxFrame, public QOWAY_HOLDER
{
public:
    explicit ACCOUNT_FRAME( QOWAY* aQoway ) :
            wxFrame( nullptr, wxID_ANY, wxS( "manager" ), wxPoint( 40, 300 ), wxSize( 600, 300 ) ),
            QOWAY_HOLDER( aQoway, QOWAY_HOLDER::FRAME )
    {
        SetStatusBar( new QOSTATUSBAR( 1, this, wxID_ANY, QOSTATUSBAR_ACCOUNT ) );
    }

    QOSTATUSBAR* Bar() const { return static_cast<QOSTATUSBAR*>( GetStatusBar() ); }
};


/// A session that keeps its tokens in memory and records the pages it would open.
class MEMORY_AUTH : public AGENT_AUTH
{
public:
    std::vector<std::string> m_opened;

protected:
    bool openInBrowser( const std::string& aUrl, bool ) override
    {
        m_opened.push_back( aUrl );
        return true;
    }

    bool saveTokens( const std::string& aAccess, const std::string& aRefresh ) override
    {
        m_access = aAccess;
        m_refresh = aRefresh;
        return true;
    }

    bool loadTokens( std::string& aAccess, std::string& aRefresh ) override
    {
        aAccess = m_access;
        aRefresh = m_refresh;
        return true;
    }

    bool removeTokens() override
    {
        m_access.clear();
        m_refresh.clear();
        return true;
    }

private:
    std::string m_access;
    std::string m_refresh;
};


std::string avatarPngBytes( int aWidth, int aHeight )
{
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );

    wxImage image( aWidth, aHeight );
    image.SetRGB( wxRect( 0, 0, aWidth, aHeight ), 200, 40, 40 );

    wxMemoryOutputStream out;
    image.SaveFile( out, wxBITMAP_TYPE_PNG );

    std::string bytes( out.GetSize(), '\0' );
    out.CopyTo( bytes.data(), bytes.size() );
    return bytes;
}


SESSION_DROPDOWN* openSessionDropdown()
{
    for( wxWindow* window : wxTopLevelWindows )
    {
        if( SESSION_DROPDOWN* dropdown = dynamic_cast<SESSION_DROPDOWN*>( window ) )
        {
            if( !dropdown->IsBeingDeleted() && dropdown->IsShown() && !wxPendingDelete.Member( dropdown ) )
                return dropdown;
        }
    }

    return nullptr;
}


int sessionFileMode( const wxString& aPath )
{
    struct stat info;
    return stat( aPath.fn_str(), &info ) == 0 ? static_cast<int>( info.st_mode & 0777 ) : -1;
}
} // namespace


class GuiSessionManager : public ::testing::Test
{
protected:
    GuiSessionManager()
    {
        {
            MODAL_CAPTURE pending;
            m_log = std::make_unique<LOG_CAPTURE>();
        }

        m_site = Pgm().GetCommonSettings()->m_WebPages.site_base_url;
        Pgm().GetCommonSettings()->m_WebPages.site_base_url = wxString::FromUTF8( m_web.BaseUrl() );
        m_savedLauncher = SetBrowserLauncher(
                [this]( const wxString& aUrl )
                {
                    m_pages.push_back( aUrl );
                    return true;
                } );

        m_frame = new ACCOUNT_FRAME( &m_switchboard );
        m_frame->Show();

        m_auth = std::make_shared<MEMORY_AUTH>();
        m_auth->ClearSession();
        m_auth->Configure( m_web.BaseUrl(), "pk" );
        m_session = std::make_unique<SESSION_MANAGER>( m_frame, m_auth );
        SESSION_MANAGER::s_lastDropdownClose = 0;
    }

    ~GuiSessionManager() override
    {
        if( SESSION_DROPDOWN* dropdown = openSessionDropdown() )
            dropdown->Destroy();

        m_session.reset();
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        m_auth->ClearSession();
        SetBrowserLauncher( m_savedLauncher );
        Pgm().GetCommonSettings()->m_WebPages.site_base_url = m_site;
    }

    /// Signs in through a callback; the user service answers with aFullName and aAvatarPath.
    void signIn( const std::string& aFullName, const std::string& aAvatarPath, const std::string& aEmail = "ada@x.io" )
    {
        nlohmann::json meta = nlohmann::json::object();

        if( !aFullName.empty() )
            meta["full_name"] = aFullName;

        if( !aAvatarPath.empty() )
            meta["avatar_url"] = m_web.BaseUrl() + aAvatarPath;

        m_web.Route( "/auth/v1/user",
                     { FAKE_WEB_SERVICE::Json( 200, nlohmann::json{ { "email", aEmail },
                                                                    { "user_metadata", meta } }.dump() ) } );

        std::string error;
        ASSERT_TRUE( m_auth->HandleOAuthCallback(
                "http://127.0.0.1:1/callback?access_token=tok&refresh_token=r&expires_in=3600", &error ) )
                << error;
    }

    /// Runs the queued calls until every avatar fetch has come back.
    void settleAvatar()
    {
        wxTheApp->ProcessPendingEvents();
        ASSERT_TRUE( PumpEventsUntil( [&]() { return !m_session->IsFetchingAvatar(); } ) );
        wxTheApp->ProcessPendingEvents();
    }

    std::vector<SENT_MAIL> mails( MAIL_T aCommand ) const
    {
        std::vector<SENT_MAIL> found;

        for( const SENT_MAIL& mail : m_switchboard.m_mails )
        {
            if( mail.command == aCommand )
                found.push_back( mail );
        }

        return found;
    }

    void click( wxWindow* aControl )
    {
        wxMouseEvent up( wxEVT_LEFT_UP );
        up.SetEventObject( aControl );
        m_session->OnAccountButtonClick( up );
    }

    std::unique_ptr<LOG_CAPTURE>     m_log;
    FAKE_WEB_SERVICE                 m_web;
    ACCOUNT_SWITCHBOARD              m_switchboard;
    ACCOUNT_FRAME*                   m_frame = nullptr;
    std::shared_ptr<MEMORY_AUTH>     m_auth;
    std::unique_ptr<SESSION_MANAGER> m_session;
    std::vector<wxString>            m_pages;
    BROWSER_LAUNCHER                 m_savedLauncher;
    wxString                         m_site;
};


TEST( GuiAccountAvatar, TheCircleKeepsThePixelsWithinTheRadius )
{
    struct PIXEL
    {
        int x;
        int y;
        int alpha;
    };

    struct CASE
    {
        int                width;
        int                height;
        std::vector<PIXEL> pixels;
    };

    // Pixel centres within min(w, h) / 2 of the image centre stay; the boundary is exact.
    const std::vector<CASE> cases = {
        { 100, 100, { { 50, 50, 255 }, { 0, 0, 0 }, { 99, 99, 0 }, { 0, 50, 255 }, { 99, 50, 255 }, { 50, 0, 255 },
                      { 50, 99, 255 }, { 15, 15, 255 }, { 14, 14, 0 }, { 84, 84, 255 }, { 85, 85, 0 } } },
        { 100, 60, { { 50, 30, 255 }, { 20, 30, 255 }, { 19, 30, 0 }, { 79, 30, 255 }, { 80, 30, 0 }, { 50, 0, 255 },
                     { 50, 59, 255 }, { 0, 0, 0 }, { 10, 30, 0 }, { 90, 30, 0 } } },
    };

    for( const CASE& c : cases )
    {
        wxImage source( c.width, c.height );
        source.InitAlpha();
        source.SetAlpha( c.width / 2, c.height / 2, 0 ); // earlier alpha is overwritten

        wxImage round = MakeRoundAvatar( source );

        ASSERT_TRUE( round.HasAlpha() );

        for( const PIXEL& p : c.pixels )
            EXPECT_EQ( round.GetAlpha( p.x, p.y ), p.alpha ) << c.width << "x" << c.height << " at " << p.x << "," << p.y;

        // An image without alpha gets it.
        EXPECT_TRUE( MakeRoundAvatar( wxImage( c.width, c.height ) ).HasAlpha() );

        wxBitmapBundle bundle = MakeAvatarBundle( round );

        for( int size : { 18, 36 } )
        {
            wxImage scaled = bundle.GetBitmap( wxSize( size, size ) ).ConvertToImage();
            EXPECT_EQ( scaled.GetSize(), wxSize( size, size ) );
            ASSERT_TRUE( scaled.HasAlpha() );
            EXPECT_EQ( scaled.GetAlpha( 0, 0 ), 0 ) << size;
            EXPECT_EQ( scaled.GetAlpha( size / 2, size / 2 ), 255 ) << size;
        }
    }
}


TEST_F( GuiSessionManager, TheAccountButtonShowsSignInTheNameOrThePicture )
{
    m_web.Route( "/missing.png", { FAKE_WEB_SERVICE::Json( 404, "{}" ) } );
    m_web.Route( "/broken.png", { FAKE_WEB_SERVICE::Json( 200, "not a picture" ) } );

    FAKE_WEB_SERVICE::RESPONSE png;
    png.contentType = "image/png";
    png.parts = { { avatarPngBytes( 100, 60 ), 0, nullptr } };
    m_web.Route( "/avatar.png", { png } );

    QOSTATUSBAR* bar = m_frame->Bar();

    m_session->Initialize();
    EXPECT_EQ( bar->GetLabelButtonText(), wxS( "Sign In" ) );
    EXPECT_TRUE( bar->GetAccountLabelButton()->IsShown() );
    EXPECT_FALSE( bar->GetProfileButton()->IsShown() );

    struct CASE
    {
        std::string fullName;
        std::string avatar;
        wxString    label;
    };

    // A picture that cannot be had leaves the first name, or the e-mail without one.
    for( const CASE& c : { CASE{ "Ada Lovelace", "/missing.png", wxS( "Ada" ) },
                           CASE{ "", "/missing.png", wxS( "ada@x.io" ) },
                           CASE{ "Ada Lovelace", "/broken.png", wxS( "Ada" ) },
                           CASE{ "Ada Lovelace", "", wxS( "Ada" ) } } )
    {
        m_auth->SignOut();
        signIn( c.fullName, c.avatar );
        m_session->UpdateAccountDisplay();
        settleAvatar();

        EXPECT_EQ( bar->GetLabelButtonText(), c.label ) << c.avatar;
        EXPECT_TRUE( bar->GetAccountLabelButton()->IsShown() ) << c.avatar;
        EXPECT_FALSE( bar->GetProfileButton()->IsShown() ) << c.avatar;
    }

    m_auth->SignOut();
    signIn( "Ada Lovelace", "/avatar.png" );
    m_session->UpdateAccountDisplay();

    // The picture is fetched off the GUI thread and put in place by a queued call.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return bar->GetProfileButton()->IsShown(); } ) );
    EXPECT_FALSE( bar->GetAccountLabelButton()->IsShown() );

    wxImage shown = bar->GetProfileBitmap().GetBitmap( wxSize( 36, 36 ) ).ConvertToImage();
    EXPECT_EQ( shown.GetSize(), wxSize( 36, 36 ) );
    EXPECT_EQ( shown.GetAlpha( 0, 0 ), 0 );
    EXPECT_EQ( shown.GetAlpha( 18, 18 ), 255 );

    // A refresh keeps the picture in place while it is fetched again.
    m_session->UpdateAccountDisplay();
    EXPECT_TRUE( bar->GetProfileButton()->IsShown() );
    settleAvatar();
    EXPECT_TRUE( bar->GetProfileButton()->IsShown() );
    EXPECT_FALSE( bar->GetAccountLabelButton()->IsShown() );

    // A session change refreshes the bar through a queued call.
    m_auth->SignOut();
    ASSERT_TRUE( PumpEventsUntil( [&]() { return bar->GetLabelButtonText() == wxS( "Sign In" ); } ) );
    EXPECT_FALSE( bar->GetProfileButton()->IsShown() );
}


TEST_F( GuiSessionManager, ASlowAvatarNeitherBlocksNorOutlivesTheManager )
{
    FAKE_WEB_SERVICE::RESPONSE slow;
    slow.contentType = "image/png";
    slow.headerDelayMs = 1500;
    slow.parts = { { avatarPngBytes( 40, 40 ), 0, nullptr } };
    m_web.Route( "/slow.png", { slow } );

    signIn( "Ada Lovelace", "/slow.png" );

    wxStopWatch watch;
    m_session->UpdateAccountDisplay();
    EXPECT_LT( watch.Time(), 1000 ) << "the picture is not fetched on the GUI thread";
    EXPECT_EQ( m_frame->Bar()->GetLabelButtonText(), wxS( "Ada" ) );

    // The manager goes while the fetch runs: its answer finds no one and changes nothing.
    m_session.reset();
    PumpEventsUntil( [&]() { return false; }, 2500 );
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE( m_frame->Bar()->GetProfileButton()->IsShown() );

    m_session = std::make_unique<SESSION_MANAGER>( m_frame, m_auth );
}


TEST_F( GuiSessionManager, CallbacksSignInMailTheAgentOrReportTheFailure )
{
    struct CASE
    {
        std::string url;
        bool        handled;
        bool        signedIn;
        int         agentMails;
        std::string payload;
        wxString    box;
    };

    const std::vector<CASE> cases = {
        // Whatever else it holds, a hosted-git callback never signs in.
        { "http://127.0.0.1:5/vcs-callback?access_token=tok&expires_in=3600", true, false, 0, "", wxEmptyString },
        { "http://127.0.0.1:5/callback/agent?access_token=tok&expires_in=3600", true, true, 1, "source=agent",
          wxEmptyString },
        { "http://127.0.0.1:5/callback?access_token=tok&expires_in=3600", true, true, 1, "", wxEmptyString },
        { "http://127.0.0.1:5/callback?error=access_denied&error_description=Nope", false, false, 0, "",
          wxS( "Sign in failed: Nope" ) },
    };

    m_web.Route( "/auth/v1/user", { FAKE_WEB_SERVICE::Json( 200, R"({"email":"ada@x.io"})" ) } );

    for( const CASE& c : cases )
    {
        m_auth->SignOut();
        m_switchboard.m_mails.clear();

        MODAL_CAPTURE boxes;
        EXPECT_EQ( m_session->HandleCallback( wxString::FromUTF8( c.url ) ), c.handled ) << c.url;
        EXPECT_EQ( m_auth->IsAuthenticated(), c.signedIn ) << c.url;

        std::vector<SENT_MAIL> sent = mails( MAIL_AUTH_STATE_CHANGED );
        ASSERT_EQ( static_cast<int>( sent.size() ), c.agentMails ) << c.url;

        if( c.agentMails )
        {
            EXPECT_EQ( sent[0].destination, FRAME_AGENT );
            EXPECT_EQ( sent[0].payload, c.payload );
            EXPECT_EQ( m_frame->Bar()->GetLabelButtonText(), wxS( "ada@x.io" ) );
        }

        ASSERT_EQ( boxes.Messages().size(), c.box.IsEmpty() ? 0u : 1u ) << c.url;

        if( !c.box.IsEmpty() )
        {
            EXPECT_EQ( boxes.Messages()[0].message, c.box );
            EXPECT_EQ( boxes.Messages()[0].caption, wxS( "Error" ) );
            EXPECT_TRUE( boxes.Messages()[0].style & wxICON_ERROR );
        }
    }

    // Signing out tells the agent even when its window is closed.
    signIn( "Ada", "" );
    m_switchboard.m_mails.clear();
    m_session->SignOut();
    ASSERT_EQ( mails( MAIL_AUTH_STATE_CHANGED ).size(), 1u );
    EXPECT_EQ( mails( MAIL_AUTH_STATE_CHANGED )[0].payload, "" );
    EXPECT_EQ( m_frame->Bar()->GetLabelButtonText(), wxS( "Sign In" ) );
}


TEST_F( GuiSessionManager, SigningInOpensTheBrowserAndTheDialogWithThePage )
{
    std::vector<wxString> titles;

    class TITLE_HOOK : public wxModalDialogHook
    {
    public:
        explicit TITLE_HOOK( std::vector<wxString>& aTitles ) : m_titles( aTitles ) { Register(); }
        ~TITLE_HOOK() override { Unregister(); }

    protected:
        int Enter( wxDialog* aDialog ) override
        {
            m_titles.push_back( aDialog->GetTitle() );

            for( wxWindow* child : aDialog->GetChildren() )
            {
                if( wxHyperlinkCtrl* link = dynamic_cast<wxHyperlinkCtrl*>( child ) )
                    m_titles.push_back( link->GetURL() );
            }

            return wxID_OK;
        }

        void Exit( wxDialog* ) override {}

    private:
        std::vector<wxString>& m_titles;
    };

    {
        TITLE_HOOK hook( titles );
        click( m_frame->Bar()->GetAccountLabelButton() );
    }

    // Signed out, a click starts the sign-in: the page with the loopback redirect, then the dialog.
    ASSERT_EQ( m_auth->m_opened.size(), 1u );
    EXPECT_EQ( m_auth->m_opened[0].rfind( m_web.BaseUrl() + "/auth?redirect_uri=http://127.0.0.1:", 0 ), 0u );
    ASSERT_EQ( titles.size(), 2u );
    EXPECT_EQ( titles[0], wxS( "Sign In" ) );
    EXPECT_EQ( titles[1], wxString::FromUTF8( m_auth->m_opened[0] ) );
    EXPECT_EQ( openSessionDropdown(), nullptr );

    // The listener's callback reaches the session manager through the frame.
    ASSERT_NE( m_auth->GetCallbackServer(), nullptr );
    wxCommandEvent callback( EVT_AUTH_CALLBACK );
    callback.SetString( wxS( "http://127.0.0.1:5/callback?access_token=tok&expires_in=3600&user_email=a%40b.c" ) );
    m_web.Route( "/auth/v1/user", { FAKE_WEB_SERVICE::Json( 404, "{}" ) } );
    m_frame->ProcessWindowEvent( callback );
    EXPECT_TRUE( m_auth->IsAuthenticated() );
    EXPECT_EQ( mails( MAIL_AUTH_STATE_CHANGED ).size(), 1u );
}


TEST_F( GuiSessionManager, ThePopupSitsAboveTheButtonAndAClickThatClosedItDoesNotReopenIt )
{
    signIn( "Ada Lovelace", "" );
    m_session->UpdateAccountDisplay();
    m_frame->Bar()->Layout();
    wxTheApp->ProcessPendingEvents();

    wxWindow* anchor = m_frame->Bar()->GetAccountLabelButton();
    click( anchor );

    SESSION_DROPDOWN* dropdown = openSessionDropdown();
    ASSERT_NE( dropdown, nullptr );

    wxPoint corner = anchor->GetScreenPosition();
    int     right = corner.x + anchor->GetSize().GetWidth();
    wxSize  size = dropdown->GetSize();
    EXPECT_EQ( dropdown->GetPosition(), wxPoint( right - size.GetWidth(), corner.y - size.GetHeight() - 3 ) );

    // A click inside keeps it open; the focus going elsewhere closes it and notes when.
    wxFocusEvent inside( wxEVT_KILL_FOCUS );
    inside.SetWindow( dropdown->GetPanel() );
    dropdown->ProcessWindowEvent( inside );
    EXPECT_EQ( openSessionDropdown(), dropdown );
    EXPECT_EQ( SESSION_MANAGER::s_lastDropdownClose, 0 );

    wxFocusEvent away( wxEVT_KILL_FOCUS );
    away.SetWindow( m_frame );
    dropdown->ProcessWindowEvent( away );
    EXPECT_EQ( openSessionDropdown(), nullptr );
    EXPECT_NE( SESSION_MANAGER::s_lastDropdownClose, 0 );

    // The click that took the focus away arrives just after: it does not reopen the popup.
    click( anchor );
    EXPECT_EQ( openSessionDropdown(), nullptr );
    EXPECT_EQ( SESSION_MANAGER::s_lastDropdownClose, 0 );

    // A later click opens it again.
    SESSION_MANAGER::s_lastDropdownClose = wxGetLocalTimeMillis().GetValue() - 400;
    click( anchor );
    ASSERT_NE( openSessionDropdown(), nullptr );

    // "Dashboard" opens the dashboard page and closes the popup.
    dropdown = openSessionDropdown();
    wxHyperlinkEvent dashboard( dropdown->GetDashboardLink(), dropdown->GetDashboardLink()->GetId(), wxEmptyString );
    dropdown->GetDashboardLink()->ProcessWindowEvent( dashboard );
    EXPECT_EQ( m_pages, std::vector<wxString>{ wxString::FromUTF8( m_web.BaseUrl() ) + wxS( "/dashboard" ) } );
    EXPECT_EQ( openSessionDropdown(), nullptr );
    wxTheApp->ProcessPendingEvents();

    // "Sign out" signs out, shows "Sign In", tells the agent and closes the popup.
    click( anchor );
    dropdown = openSessionDropdown();
    ASSERT_NE( dropdown, nullptr );
    m_switchboard.m_mails.clear();
    wxHyperlinkEvent signOut( dropdown->GetSignOutLink(), dropdown->GetSignOutLink()->GetId(), wxEmptyString );
    dropdown->GetSignOutLink()->ProcessWindowEvent( signOut );

    EXPECT_FALSE( m_auth->IsAuthenticated() );
    EXPECT_EQ( m_frame->Bar()->GetLabelButtonText(), wxS( "Sign In" ) );
    EXPECT_EQ( mails( MAIL_AUTH_STATE_CHANGED ).size(), 1u );
    EXPECT_EQ( openSessionDropdown(), nullptr );
}


TEST_F( GuiSessionManager, HostedGitCallbacksStoreTheAccountAndTellTheVersionControlWindow )
{
    unlink( HostedGitCredentialsPath().fn_str() );
    unlink( HostedGitRecordPath().fn_str() );
    ASSERT_TRUE( WriteTextFile( HostedGitCredentialsPath(),
                                "https://old:ghp_0@github.com\nhttps://lab:glp@gitlab.com\n\n" ) );

    wxFrame* vcsWindow = new wxFrame( nullptr, wxID_ANY, wxS( "vcs" ) );
    m_switchboard.m_vcsWindow = vcsWindow;

    EXPECT_TRUE( m_session->HandleCallback(
            wxS( "http://127.0.0.1:5/callback/vcs-callback?provider_token=ghp%2B1&github_username=octo&state=s" ) ) );

    const std::string record = R"({"connected":true,"host":"github.com","username":"octo"})";
    EXPECT_EQ( ReadTextFile( HostedGitCredentialsPath() ),
               "https://lab:glp@gitlab.com\nhttps://octo:ghp%2B1@github.com\n" );
    EXPECT_EQ( ReadTextFile( HostedGitRecordPath() ), record );
    EXPECT_EQ( sessionFileMode( HostedGitCredentialsPath() ), 0600 );
    EXPECT_EQ( sessionFileMode( HostedGitRecordPath() ), 0600 );

    std::vector<SENT_MAIL> sent = mails( MAIL_VCS_AUTH_COMPLETE );
    ASSERT_EQ( sent.size(), 1u );
    EXPECT_EQ( sent[0].destination, FRAME_VCS );
    EXPECT_EQ( sent[0].payload, record );
    EXPECT_TRUE( mails( MAIL_AUTH_STATE_CHANGED ).empty() );

    // "GitLab" in capitals is not GitLab.
    m_switchboard.m_mails.clear();
    m_switchboard.m_vcsWindow = nullptr;
    m_session->HandleCallback( wxS( "http://127.0.0.1:5/vcs-callback?provider_token=t&username=lee&provider=GitLab" ) );
    EXPECT_EQ( ReadTextFile( HostedGitRecordPath() ), R"({"connected":true,"host":"github.com","username":"lee"})" );
    EXPECT_EQ( ReadTextFile( HostedGitCredentialsPath() ), "https://lab:glp@gitlab.com\nhttps://lee:t@github.com\n" );
    ASSERT_EQ( mails( MAIL_VCS_AUTH_COMPLETE ).size(), 1u ) << "the mail goes with the window closed";

    // Without a token nothing is written and nothing is sent; the callback still counts as handled.
    m_switchboard.m_mails.clear();
    std::string before = ReadTextFile( HostedGitCredentialsPath() );
    EXPECT_TRUE( m_session->HandleCallback( wxS( "http://127.0.0.1:5/vcs-callback?username=lee&provider=gitlab" ) ) );
    EXPECT_EQ( ReadTextFile( HostedGitCredentialsPath() ), before );
    EXPECT_TRUE( m_switchboard.m_mails.empty() );

    bool logged = false;

    for( const LOG_CAPTURE::RECORD& r : m_log->Records() )
        logged |= r.level == wxLOG_Error && r.text == wxS( "SESSION_MANAGER: VCS callback missing token or username" );

    EXPECT_TRUE( logged );

    vcsWindow->Destroy();
    unlink( HostedGitCredentialsPath().fn_str() );
    unlink( HostedGitRecordPath().fn_str() );
}


TEST_F( GuiSessionManager, AHostedGitCallbackGetsInOnlyThroughTheSignInListener )
{
    unlink( HostedGitCredentialsPath().fn_str() );
    unlink( HostedGitRecordPath().fn_str() );

    {
        MODAL_CAPTURE dialogs;
        m_session->StartOAuthFlow();
    }

    ASSERT_EQ( m_auth->m_opened.size(), 1u );
    AUTH_CALLBACK_SERVER* listener = m_auth->GetCallbackServer();
    ASSERT_NE( listener, nullptr );

    const std::string& page = m_auth->m_opened[0];
    std::string        state = page.substr( page.find( "&state=" ) + 7 );
    std::string        base = "http://127.0.0.1:" + std::to_string( listener->GetPort() );

    // The browser's request, made beside the GUI thread that serves the listener.
    auto browse = [&]( const std::string& aTarget )
    {
        long             status = -1;
        std::atomic<bool> done{ false };
        std::thread      browser(
                [&]()
                {
                    ORVIL_CURL_EASY curl;
                    curl.SetURL( base + aTarget );
                    curl.Perform();
                    status = curl.GetResponseStatusCode();
                    done = true;
                } );

        PumpEventsUntil( [&]() { return done.load(); } );
        browser.join();
        wxTheApp->ProcessPendingEvents();
        return status;
    };

    // Another state, or a path the listener does not serve, is turned away and changes nothing.
    EXPECT_NE( browse( "/callback/vcs-callback?provider_token=t&username=octo&state=forged" ), 200 );
    EXPECT_NE( browse( "/elsewhere?provider_token=t&username=octo&state=" + state ), 200 );
    EXPECT_FALSE( wxFileName::Exists( HostedGitCredentialsPath() ) );
    EXPECT_TRUE( mails( MAIL_VCS_AUTH_COMPLETE ).empty() );

    EXPECT_EQ( browse( "/callback/vcs-callback?provider_token=t&username=octo&state=" + state ), 200 );
    EXPECT_EQ( ReadTextFile( HostedGitCredentialsPath() ), "https://octo:t@github.com\n" );
    ASSERT_EQ( mails( MAIL_VCS_AUTH_COMPLETE ).size(), 1u );
    EXPECT_FALSE( m_auth->IsAuthenticated() );

    unlink( HostedGitCredentialsPath().fn_str() );
    unlink( HostedGitRecordPath().fn_str() );
}
