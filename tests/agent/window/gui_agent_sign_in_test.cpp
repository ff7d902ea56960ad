/*
 * Drives the agent window through its ways of getting a session: one handed over by mail, one read
 * from a file on disk, and one obtained through the browser with a link dialog. The fixtures
 * replace the window's config reader and session factory, a fake web service records the storage
 * requests, and a modal hook stands in for the user at the link dialog. Storage requests arrive on
 * other threads, so tests that expect one poll for it with a deadline. The application monitor and
 * the usage sync are process-wide singletons, so their user is cleared before each hand-over test.
 */
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>

#include <agent_sign_in_dialog.h>
#include <modal_capture.h>
#include <nuv/auth_callback_server.h>
#include <app_monitor.h>
#include <cloud/agent_cloud_sync.h>
#include <shared_handles.h>
#include <usage_sync.h>

#include "../cloud_test_auth.h"
#include "agent_chat_fixture.h"


namespace
{
/// Records the sign-in link dialog as it is about to be shown, presses "Copy Link" and closes it.
class LINK_DIALOG_HOOK : public wxModalDialogHook
{
public:
    // The hook is active for exactly as long as the object lives, so a test has to create it
    // before the call that opens the dialog.
    LINK_DIALOG_HOOK() { Register(); }
    ~LINK_DIALOG_HOOK() override { Unregister(); }

    // Values are copied out of the dialog because the tests look at them after ShowModal has
    // returned, when the dialog may be gone.
    struct SEEN
    {
        wxString               title;
        wxWindow*              parent = nullptr;
        std::vector<wxString>  texts;
        wxString               linkLabel;
        wxString               linkUrl;
        std::vector<wxString>  buttons;
        wxString               clipboard;
    };

    std::vector<SEEN> m_seen;

protected:
    // Called by wxWidgets at the start of ShowModal. The return value decides what follows:
    // wxID_NONE lets the dialog run as usual, and any other value becomes the result of ShowModal
    // without the dialog being shown.
    int Enter( wxDialog* aDialog ) override
    {
        DIALOG_SIGN_IN_LINK* dialog = dynamic_cast<DIALOG_SIGN_IN_LINK*>( aDialog );

        // Other dialogs, such as error boxes, are not recorded here and go on their normal way.
        if( !dialog )
            return wxID_NONE;

        SEEN seen;
        seen.title = dialog->GetTitle();
        seen.parent = dialog->GetParent();
        seen.linkLabel = dialog->GetLink()->GetLabel();
        seen.linkUrl = dialog->GetLink()->GetURL();

        // Labels are collected in child order, which is what lets a test ask for the first button.
        for( wxWindow* child : dialog->GetChildren() )
        {
            if( wxStaticText* text = dynamic_cast<wxStaticText*>( child ) )
                seen.texts.push_back( text->GetLabel() );
            else if( wxButton* button = dynamic_cast<wxButton*>( child ) )
                seen.buttons.push_back( button->GetLabel() );
        }

        // No user can click a dialog that is never shown, so the click is built by hand.
        // ProcessWindowEvent runs the handler before it returns, so the clipboard can be read
        // straight afterwards.
        wxCommandEvent click( wxEVT_BUTTON, dialog->GetCopyButton()->GetId() );
        click.SetEventObject( dialog->GetCopyButton() );
        dialog->GetCopyButton()->ProcessWindowEvent( click );

        // If the clipboard can't be opened or holds no text, the field stays empty and the
        // comparison with the link fails in the test. Each successful Open needs its Close, or
        // later users of the clipboard are locked out.
        if( wxTheClipboard->Open() )
        {
            wxTextDataObject text;

            if( wxTheClipboard->GetData( text ) )
                seen.clipboard = text.GetText();

            wxTheClipboard->Close();
        }

        m_seen.push_back( seen );
        // Ends the modal call as if OK had been pressed, so the test never blocks on a dialog.
        return wxID_OK;
    }

    // Required by the base class; there is nothing to undo.
    void Exit( wxDialog* ) override {}
};


// Base for the hand-over and browser sign-in tests, with a storage service that holds no chats and
// accepts every object request.
class GuiAgentSignIn : public AGENT_CHAT_FIXTURE
{
protected:
    GuiAgentSignIn()
    {
        // Both singletons outlive a single test, so a user left by an earlier one would make the
        // checks for an unset identity fail.
        APP_MONITOR::SENTRY::Instance()->SetUser( wxEmptyString );
        USAGE_SYNC::Instance().SetUser( "" );
        // The empty list means a full sync finds no remote chats. The prefix handler answers
        // uploads and deletes alike, whatever the object's name.
        m_service.Route( "/storage/v1/object/list/user-data", { FAKE_WEB_SERVICE::Json( 200, "[]" ) } );
        m_service.HandlePrefix( "/storage/v1/object/user-data/", []( const FAKE_WEB_SERVICE::REQUEST& )
                                { return FAKE_WEB_SERVICE::Json( 200, "{}" ); } );
    }

    /// The manager hands over a session signed in as aEmail (empty: no address known).
    std::shared_ptr<CLOUD_TEST_AUTH> HandOver( const std::string& aEmail )
    {
        auto shared = std::make_shared<CLOUD_TEST_AUTH>();
        shared->SignIn( aEmail, "shared-token" );
        // The mail carries only text, so the session is published under a number and that number
        // travels as a decimal string.
        uint64_t    handle = SHARED_HANDLES::Publish( std::shared_ptr<AGENT_AUTH>( shared ) );
        std::string payload = std::to_string( handle );
        QOWAY_MAIL_EVENT event( FRAME_AGENT, MAIL_AGENT_SHARED_AUTH, payload );
        m_frame->QowayMailIn( event );
        // The handle is valid only while the mail is being handled. The window has to take its own
        // reference within QowayMailIn, since a later lookup would come after the withdrawal.
        SHARED_HANDLES::Withdraw( handle );
        return shared;
    }

    void Config( const std::string& aUrl, const std::string& aKey )
    {
        // Captures by value, because the window calls this reader after Config has returned and
        // its arguments may be temporaries.
        m_frame->m_signIn->m_readConfig = [=]( std::string& aOutUrl, std::string& aOutKey )
        {
            aOutUrl = aUrl;
            aOutKey = aKey;
        };
    }

    size_t ListRequests() const { return RequestsFor( "/storage/v1/object/list/user-data" ).size(); }

    // Returns copies of the requests whose path matches exactly, in recorded order. Paths are
    // compared in their encoded form, so an address in them is written u%40x.org.
    std::vector<FAKE_WEB_SERVICE::REQUEST> RequestsFor( const std::string& aPath ) const
    {
        std::vector<FAKE_WEB_SERVICE::REQUEST> found;

        for( const FAKE_WEB_SERVICE::REQUEST& request : m_service.Requests() )
        {
            if( request.path == aPath )
                found.push_back( request );
        }

        return found;
    }

    /// Waits (on the service's worker threads, not the event loop) for a request for aPath.
    bool WaitForRequestFor( const std::string& aPath ) const
    {
        // The steady clock keeps the ten-second limit independent of changes to the system time.
        // On timeout the result is false, which the caller has to check.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );

        while( RequestsFor( aPath ).empty() )
        {
            if( std::chrono::steady_clock::now() > until )
                return false;

            std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
        }

        return true;
    }
};
} // namespace


TEST_F( GuiAgentSignIn, SignInOffersTheLinkInADialog )
{
    LINK_DIALOG_HOOK hook;
    m_frame->DoSignIn();

    // An assertion rather than an expectation, because the next line indexes the first entry.
    ASSERT_EQ( hook.m_seen.size(), 1u );
    const LINK_DIALOG_HOOK::SEEN& seen = hook.m_seen[0];
    EXPECT_EQ( seen.title, wxS( "Sign In" ) );
    EXPECT_EQ( seen.parent, m_frame.get() );
    EXPECT_EQ( seen.texts, std::vector<wxString>{ wxS( "If the browser did not open automatically,\nclick the link "
                                                        "below or copy it to your browser:" ) } );
    EXPECT_EQ( seen.linkLabel, wxS( "Open sign-in page" ) );

    // The link leads to the sign-in page with this sign-in's listener as the redirect.
    int port = m_frame->m_auth->GetCallbackServer()->GetPort();
    // Only the start of the link is compared, as the port is known only once the listener runs;
    // whatever follows the callback path is left open.
    EXPECT_TRUE( seen.linkUrl.StartsWith( wxString::FromUTF8( m_service.BaseUrl() + "/auth?redirect_uri=http://127.0.0.1:"
                                                              + std::to_string( port ) + "/callback/agent" ) ) )
            << seen.linkUrl;
    EXPECT_EQ( seen.buttons.front(), wxS( "Copy Link" ) );
    EXPECT_EQ( seen.buttons.size(), 2u ); // and the OK button
    // Compares the whole link, so the copied text also has to include the part that the prefix
    // check above leaves out.
    EXPECT_EQ( seen.clipboard, seen.linkUrl );
}


TEST_F( GuiAgentSignIn, TheHandOverConfiguresCloudSyncAndTheIdentities )
{
    // The reader has to be in place before the hand-over, since cloud sync is expected to be
    // configured as soon as HandOver returns.
    Config( m_service.BaseUrl(), "pk-window" );
    std::shared_ptr<CLOUD_TEST_AUTH> shared = HandOver( "u@x.org" );

    // This extra reference keeps the sync object alive after the window is deleted, for the last
    // check of the test.
    std::shared_ptr<AGENT_CLOUD_SYNC> cloud = m_frame->m_cloudSync;
    ASSERT_TRUE( cloud );
    EXPECT_TRUE( cloud->IsConfigured() );
    EXPECT_EQ( cloud->GetStoragePrefix(), "u@x.org" );
    EXPECT_EQ( APP_MONITOR::SENTRY::Instance()->GetUser(), wxS( "u@x.org" ) );
    EXPECT_EQ( USAGE_SYNC::Instance().GetUser(), "u@x.org" );

    // The full sync asks the service for the user's chats with the session's token.
    const std::string listPath = "/storage/v1/object/list/user-data";
    ASSERT_TRUE( WaitForRequestFor( listPath ) );
    FAKE_WEB_SERVICE::REQUEST list = RequestsFor( listPath ).front();
    EXPECT_EQ( list.headers.at( "authorization" ), "Bearer shared-token" );
    EXPECT_EQ( list.headers.at( "apikey" ), "pk-window" );
    // In the JSON body the address stands as it is, with its @ sign, whereas in the object paths
    // below it is encoded as %40.
    EXPECT_EQ( list.body, "{\"limit\":1000,\"prefix\":\"u@x.org/chats/\"}" );

    // A saved chat goes up under the user's folder.
    m_frame->m_historyStore.m_chatId = "chat-1";
    m_frame->UploadChatToCloud();
    EXPECT_TRUE( WaitForRequestFor( "/storage/v1/object/user-data/u%40x.org/chats/chat-1.json" ) );

    // Deleting it from the history deletes its stored copy too.
    ASSERT_TRUE( m_frame->m_historyStore.SaveChat( nlohmann::json::array() ) );
    m_frame->DoHistoryDelete( "chat-1" );
    // Upload and delete use the same path, so the method has to be looked at to tell them apart.
    auto deletes = [&]()
    {
        std::vector<FAKE_WEB_SERVICE::REQUEST> found = RequestsFor( "/storage/v1/object/user-data/u%40x.org/chats/chat-1.json" );
        return std::count_if( found.begin(), found.end(), []( const auto& r ) { return r.method == "DELETE"; } );
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );

    // A timeout just leaves the loop; the expectation after it then reports a count of 0.
    while( deletes() == 0 && std::chrono::steady_clock::now() < until )
        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );

    EXPECT_EQ( deletes(), 1 );

    // The window goes first; the sync object lets go of the session with it.
    delete m_frame.get();
    // The test still holds both the sync object and the session, so the empty prefix shows that
    // they were detached, not that they were destroyed.
    EXPECT_EQ( cloud->GetStoragePrefix(), "" );
}


TEST_F( GuiAgentSignIn, WithoutAKeyOrAnAddressNothingIsSetUp )
{
    struct CASE
    {
        const char* name;
        std::string url;
        std::string key;
    };

    const CASE cases[] = {
        { "no key", "http://127.0.0.1:1", "" },
        { "no address", "", "pk" },
    };

    // The session has an address in both cases, so only the missing half of the configuration can
    // keep the identities unset.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Config( c.url, c.key );
        HandOver( "u@x.org" );

        EXPECT_FALSE( m_frame->m_cloudSync->IsConfigured() );
        EXPECT_EQ( APP_MONITOR::SENTRY::Instance()->GetUser(), wxEmptyString );
        EXPECT_EQ( USAGE_SYNC::Instance().GetUser(), "" );
    }

    // A session without an e-mail address leaves the identities unset, and cloud sync has no user.
    Config( m_service.BaseUrl(), "pk" );
    HandOver( "" );
    // Being configured depends on the address and key alone. Without a user there is no folder to
    // list, hence no list request.
    EXPECT_TRUE( m_frame->m_cloudSync->IsConfigured() );
    EXPECT_EQ( APP_MONITOR::SENTRY::Instance()->GetUser(), wxEmptyString );
    EXPECT_EQ( USAGE_SYNC::Instance().GetUser(), "" );
    EXPECT_EQ( ListRequests(), 0u );
}


TEST_F( GuiAgentSignIn, AFailedRedirectIsShownInAnErrorBox )
{
    MODAL_CAPTURE    boxes;
    LINK_DIALOG_HOOK hook;
    m_frame->DoSignIn();
    ASSERT_EQ( hook.m_seen.size(), 1u );

    wxCommandEvent event( EVT_AUTH_CALLBACK );
    // The redirect is handed to the window as an event, without a real browser request. Plus signs
    // in the description stand for spaces, so User+said+no has to appear as "User said no".
    event.SetString( wxS( "http://127.0.0.1:1/callback/agent?error=access_denied&error_description=User+said+no" ) );
    m_frame->ProcessWindowEvent( event );

    ASSERT_EQ( boxes.Messages().size(), 1u );
    EXPECT_EQ( boxes.Messages()[0].message, wxS( "Sign in failed: User said no" ) );
    EXPECT_EQ( boxes.Messages()[0].caption, wxS( "Error" ) );
    EXPECT_EQ( boxes.Messages()[0].parent, nullptr );
    // The style is a bit mask, so only the error icon's bit is tested and other flags may be set.
    EXPECT_TRUE( boxes.Messages()[0].style & wxICON_ERROR );
}


namespace
{
/// A session read from the stored session file, with its tokens in the file; the browser it
/// would open and the refreshes it tries are counted.
class STORED_TEST_AUTH : public AGENT_AUTH
{
public:
    explicit STORED_TEST_AUTH( std::shared_ptr<int> aBrowserOpened ) :
            m_browserOpened( std::move( aBrowserOpened ) )
    {
    }

    // A refresh always fails here, so an expired stored session can't become valid again.
    bool RefreshToken() override { return false; }

protected:
    bool openInBrowser( const std::string&, bool ) override
    {
        // The counter is shared with the fixture, which can read it even after the window has
        // destroyed this object.
        ++*m_browserOpened;
        return true;
    }
    bool saveTokens( const std::string&, const std::string& ) override { return true; }
    bool loadTokens( std::string&, std::string& ) override { return false; }
    bool removeTokens() override { return true; }

private:
    std::shared_ptr<int> m_browserOpened;
};


/// The agent window as the stand-alone agent has it: the switchboard's top frame, with a stored
/// session on disk and no manager to hand one over.
class GuiAgentStandAloneSignIn : public AGENT_CHAT_FIXTURE
{
protected:
    GuiAgentStandAloneSignIn() { useStoredSessions(); }

    // Both replacements live on the current window's sign-in object, so they have to be installed
    // again for each new window. The empty address and key leave cloud sync unconfigured.
    void useStoredSessions()
    {
        m_frame->m_signIn->m_makeAuth = [this]() { return std::make_unique<STORED_TEST_AUTH>( m_browserOpened ); };
        m_frame->m_signIn->m_readConfig = []( std::string& aUrl, std::string& aKey )
        {
            aUrl.clear();
            aKey.clear();
        };
    }

    /// A fresh window in place of the fixture's, its page a recorder again.
    void NewWindow()
    {
        // The switchboard must not keep a pointer to the window that is about to be deleted.
        m_qoway.SetTop( nullptr );
        delete m_frame.get();
        m_frame = new AGENT_FRAME( &m_qoway, nullptr );
        m_qoway.m_agent = m_frame;
        m_frame->SetPageScriptRunner( []( const wxString& ) {} );
        m_frame->GetBridge()->SetScriptRunner( [this]( const wxString& aScript ) { m_scripts.push_back( aScript ); } );
        // The recorder is set first, so that any script sent in answer to page_ready lands in
        // m_scripts.
        m_frame->GetBridge()->OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        useStoredSessions();
    }

    ~GuiAgentStandAloneSignIn() override
    {
        m_qoway.SetTop( nullptr );
        // The file outlives the process's window objects, and a session left behind would be found
        // by the next test.
        wxRemoveFile( wxString::FromUTF8( GetAgentSessionFilePath() ) );
    }

    /// A stored session whose token expires aSecondsLeft from now.
    void StoreSession( int64_t aSecondsLeft )
    {
        wxFileName file( wxString::FromUTF8( GetAgentSessionFilePath() ) );
        wxFileName::Mkdir( file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        // The expiry is an absolute time in seconds, so 3600 means valid for another hour and
        // -3600 means expired an hour ago.
        nlohmann::json session = { { "access_token", "stored-token" },
                                   { "refresh_token", "stored-refresh" },
                                   { "token_expiry", static_cast<int64_t>( std::time( nullptr ) ) + aSecondsLeft },
                                   { "user_email", "stored@example.invalid" } };
        WriteTextFile( file.GetFullPath(), session.dump() );
    }

    /// The signed-in flags the page was given, in order.
    std::vector<bool> PageAuthStates() const
    {
        std::vector<bool> states;

        for( const wxString& script : Scripts( wxS( "App.Auth.setState(" ) ) )
            states.push_back( script.Contains( wxS( "(true)" ) ) );

        return states;
    }

    // Shared by every session the factory makes, so the count adds up over all windows of a test.
    std::shared_ptr<int> m_browserOpened = std::make_shared<int>( 0 );
};
} // namespace


TEST_F( GuiAgentStandAloneSignIn, TheStartShowsTheStoredSessionOnlyWhenNoHandOverCanCome )
{
    struct CASE
    {
        const char* name;
        bool        top;          ///< the window is the switchboard's top frame
        int64_t     secondsLeft;  ///< of the stored session
        bool        signedIn;     ///< what the page is told
    };

    const CASE cases[] = {
        { "stand-alone, valid session", true, 3600, true },
        { "stand-alone, expired session", true, -3600, false },
        { "in the manager: the hand-over is awaited", false, 3600, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Session and start-up state belong to the window, so each case needs a new one. Stored
        // session, top frame and emptied script list all have to be ready before the deferred
        // start-up runs.
        NewWindow();
        StoreSession( c.secondsLeft );
        m_qoway.SetTop( c.top ? m_frame.get() : nullptr );
        m_scripts.clear();

        m_frame->RunDeferredStartup();

        EXPECT_EQ( PageAuthStates(), std::vector<bool>{ c.signedIn } );
        // A top frame creates its session object even when the stored token has expired; otherwise
        // the pointer stays null until a hand-over.
        EXPECT_EQ( m_frame->m_auth != nullptr, c.top );
        EXPECT_EQ( *m_browserOpened, 0 );
    }
}


TEST_F( GuiAgentStandAloneSignIn, SignInWithAValidStoredSessionOpensNoBrowser )
{
    StoreSession( 3600 );
    m_qoway.SetTop( m_frame.get() );
    LINK_DIALOG_HOOK hook;
    m_scripts.clear();

    m_frame->DoSignIn();

    EXPECT_EQ( *m_browserOpened, 0 );
    EXPECT_TRUE( hook.m_seen.empty() );
    // No callback server means that the browser sign-in was not even begun.
    EXPECT_EQ( m_frame->m_auth->GetCallbackServer(), nullptr );
    std::vector<bool> states = PageAuthStates();
    ASSERT_FALSE( states.empty() );
    EXPECT_EQ( std::count( states.begin(), states.end(), false ), 0 );

    // Without a valid session the browser sign-in goes ahead.
    m_frame->m_auth->SignOut();
    // The session file's token no longer counts after SignOut, so this second call takes the path
    // that the first one skipped.
    m_frame->DoSignIn();
    EXPECT_EQ( *m_browserOpened, 1 );
    EXPECT_EQ( hook.m_seen.size(), 1u );
}
