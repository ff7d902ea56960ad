/*
 * Takes a signed-in session through its life against a scripted local web service and a private
 * secret store: reading tokens from a callback URL, saving, reloading and refreshing them, and
 * signing out. The fixture starts the secret service once for the suite and clears the saved
 * session before each test, because the session file, the stored secret and the _NUV_AUTH_TOKEN
 * variable outlive a session object. Tests use signIn() to feed in a made-up callback, then move
 * the session's clock or script the service's replies. The last test drives a sign-in through the
 * real listener and has to pump events for it.
 */
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <common_settings.h>
#include <fake_web_service.h>
#include <pgm_base.h>
#include <nuv/agent_auth.h>
#include <nuv/auth_callback_server.h>
#include <nuv/url_query.h>
#include <orvil_curl_easy.h>
#include <qoplatform/secrets.h>

#include "event_pump.h"
#include "log_capture.h"
#include "private_secret_service.h"
#include "test_env.h"

namespace
{
/// A session on the fake service with a settable clock; the browser is recorded, or followed
/// with a plain HTTP client that takes the redirects.
class TEST_SESSION : public AGENT_AUTH
{
public:
    // Atomic because two threads ask one session for its token in
    // ConcurrentCallersShareOneRefresh. The fixed start makes expiries predictable: 1700000000
    // plus 3600 gives the 1700003600 expected in the session file.
    std::atomic<int64_t>     m_now{ 1'700'000'000 };
    std::vector<std::string> m_opened;
    bool                     m_follow = false;
    bool                     m_storeWorks = true;
    std::thread              m_browser;
    // Set by the browser thread and polled by the thread that pumps events.
    std::atomic<bool>        m_browserDone{ false };

    // Destroying a std::thread that is still joinable ends the program. The browser thread also
    // writes to m_browserDone through its captured this, so it must finish before the members go
    // away.
    ~TEST_SESSION() override
    {
        if( m_browser.joinable() )
            m_browser.join();
    }

    int64_t now() const override { return m_now; }

protected:
    bool openInBrowser( const std::string& aUrl, bool aPortalFirst ) override
    {
        m_opened.push_back( aUrl );

        if( m_follow )
        {
            // Perform() blocks until the redirects have been followed, so it gets its own thread
            // and leaves the caller free to pump events. The URL is captured by copy because the
            // reference may not live as long as the thread.
            m_browser = std::thread(
                    [this, aUrl]()
                    {
                        ORVIL_CURL_EASY curl;
                        curl.SetURL( aUrl );
                        curl.SetFollowRedirects( true );
                        curl.Perform();
                        m_browserDone = true;
                    } );
        }

        return true;
    }

    // With m_storeWorks off, the three overrides fail before they reach the base class, so the
    // secret store is neither read nor changed.
    bool saveTokens( const std::string& a, const std::string& r ) override
    {
        return m_storeWorks && AGENT_AUTH::saveTokens( a, r );
    }

    bool loadTokens( std::string& a, std::string& r ) override
    {
        return m_storeWorks && AGENT_AUTH::loadTokens( a, r );
    }

    bool removeTokens() override { return m_storeWorks && AGENT_AUTH::removeTokens(); }
};

std::string sessionPath()
{
    return GetAgentSessionFilePath();
}

std::string storedTokens()
{
    wxString value;
    // The result is ignored: tests that expect no entry compare with the empty string.
    QOPLATFORM::SECRETS::LoadSecret( wxS( "nuv-agent-session" ), wxS( "tokens" ), value );
    return std::string( value.utf8_str() );
}

// An unset variable and an empty one look the same here. A test that must tell them apart calls
// getenv() itself.
std::string envToken()
{
    const char* value = getenv( "_NUV_AUTH_TOKEN" );
    return value ? value : "";
}
} // namespace


class AgentSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_service = new PRIVATE_SECRET_SERVICE;

        // A failed start does not end the suite here; the text in s_error makes SetUp() fail
        // instead. TearDownTestSuite() calls Stop() again after such a failure, so Stop() has to
        // bear a second call.
        if( !s_service->Start( s_error ) )
            s_service->Stop();
    }

    static void TearDownTestSuite()
    {
        s_service->Stop();
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp() keeps GoogleTest from running the test body, so no test works
        // on without the private store.
        ASSERT_TRUE( s_error.empty() ) << "secret service: " << s_error;
        AGENT_AUTH cleaner;
        cleaner.ClearSession();
        // Unless a test routes it anew, a user fetch gets a 404, and the address then has to come
        // from the callback URL.
        m_web.Route( "/auth/v1/user", { FAKE_WEB_SERVICE::Json( 404, "{}" ) } );
    }

    /// A session signed in with aRemaining seconds left, saved like after a browser sign-in.
    void signIn( TEST_SESSION& aAuth, int64_t aRemaining, const std::string& aToken = "old" )
    {
        aAuth.Configure( m_web.BaseUrl(), "pk" );
        std::string error;
        ASSERT_TRUE( aAuth.HandleOAuthCallback( "http://127.0.0.1:1/callback?access_token=" + aToken
                                                        + "&refresh_token=r1&expires_in="
                                                        + std::to_string( aRemaining ) + "&user_email=a%40b.c",
                                                &error ) )
                << error;
    }

    size_t refreshPosts() const
    {
        size_t count = 0;

        // The comparison adds 0 or 1 per request. The list covers the whole test so far, so a test
        // with several sign-ins takes the difference of two counts.
        for( const FAKE_WEB_SERVICE::REQUEST& r : m_web.Requests() )
            count += r.path == "/auth/v1/token?grant_type=refresh_token";

        return count;
    }

    void answerRefresh( std::vector<FAKE_WEB_SERVICE::RESPONSE> aScript )
    {
        m_web.Route( "/auth/v1/token?grant_type=refresh_token", std::move( aScript ) );
    }

    static PRIVATE_SECRET_SERVICE* s_service;
    static std::string             s_error;
    // GoogleTest builds a new fixture object for each test, so routes and recorded requests start
    // empty, while the static secret service is shared.
    FAKE_WEB_SERVICE               m_web;
};

PRIVATE_SECRET_SERVICE* AgentSession::s_service = nullptr;
std::string             AgentSession::s_error;


TEST( AgentSessionQuery, DecodingAndSplitting )
{
    struct CASE
    {
        const char* in;
        std::string out;
    };

    // An escape with no hex digit after the percent sign, or cut off by the end of the text, stays
    // as written. "%4G" has one valid digit and gives the byte 0x04, with the G used up. In "%%41"
    // the first sign stays and %41 becomes A.
    const CASE decode[] = {
        { "a+b%20c", "a b c" },   { "100%", "100%" },     { "%4", "%4" },
        { "%ZZ", "%ZZ" },         { "%4G", "\x04" },       { "%41%42", "AB" },
        { "%e2%82%ac", "\xe2\x82\xac" }, { "%%41", "%A" },
    };

    for( const CASE& c : decode )
        EXPECT_EQ( NUV::UrlDecode( c.in ), c.out ) << c.in;

    using MAP = std::map<std::string, std::string>;
    EXPECT_EQ( NUV::ParseQueryParams( "http://h/cb" ), MAP() );
    // Values are decoded but keys are not, so c%20d keeps its escape. The later a replaces the
    // earlier one, "flag" without an equals sign and the empty part between the two ampersands are
    // dropped, and e=1=2 is split at its first equals sign.
    EXPECT_EQ( NUV::ParseQueryParams( "http://h/cb?a=1&a=2&flag&&b=&c%20d=x+y&e=1=2" ),
               ( MAP{ { "a", "2" }, { "b", "" }, { "c%20d", "x y" }, { "e", "1=2" } } ) );
}


TEST_F( AgentSession, CallbackOutcomes )
{
    struct CASE
    {
        const char* name;
        std::string query;
        bool        ok;
        std::string error;
    };

    const CASE cases[] = {
        { "error with description", "error=access_denied&error_description=User+said+no", false, "User said no" },
        { "error alone", "error=access_denied", false, "access_denied" },
        { "error wins over a token", "access_token=t&error=x", false, "x" },
        { "no token", "refresh_token=r&expires_in=10", false, "No access token in callback" },
        { "token that is not UTF-8", "access_token=%FF%FE&expires_in=10", false, "Invalid value in callback" },
        { "expires_in not a number", "access_token=new&expires_in=soon&user_email=x%40y", true, "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEST_SESSION auth;
        // Starting with 3600 s left gives a refused callback something it could damage. It also
        // gives the row with the unreadable expires_in an old expiry far enough ahead for "new" to
        // be returned without a refresh.
        signIn( auth, 3600 );

        std::string error;
        EXPECT_EQ( auth.HandleOAuthCallback( "http://127.0.0.1:9/callback?" + c.query, &error ), c.ok );
        EXPECT_EQ( error, c.error );

        // A failure leaves the session as it was; the bad expiry keeps the old one.
        EXPECT_EQ( auth.GetAccessToken(), c.ok ? "new" : "old" );
        EXPECT_TRUE( auth.IsAuthenticated() );
    }
}


TEST_F( AgentSession, UserFetchFillsNameAndAvatar )
{
    m_web.Route( "/auth/v1/user", { FAKE_WEB_SERVICE::Json(
                                          200, R"({"email":"ada@x.org","user_metadata":{"full_name":"Ada King Lovelace","avatar_url":"https://a/p.png"}})" ) } );
    TEST_SESSION auth;
    auth.Configure( m_web.BaseUrl(), "pk" );
    std::string error;
    ASSERT_TRUE( auth.HandleOAuthCallback( "http://127.0.0.1:9/callback?access_token=tok&expires_in=3600", &error ) );

    EXPECT_EQ( auth.GetUserEmail(), "ada@x.org" );
    // The first name is the part of full_name before the first space.
    EXPECT_EQ( auth.GetFirstName(), "Ada" );
    EXPECT_EQ( auth.GetAvatarUrl(), "https://a/p.png" );

    std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_web.Requests();
    ASSERT_FALSE( requests.empty() );
    EXPECT_EQ( requests.back().headers["apikey"], "pk" );
    EXPECT_EQ( requests.back().headers["authorization"], "Bearer tok" );

    // A reply that is not JSON: still signed in, with the placeholder address.
    m_web.Route( "/auth/v1/user", { FAKE_WEB_SERVICE::Json( 200, "<html>" ) } );
    TEST_SESSION other;
    other.Configure( m_web.BaseUrl(), "pk" );
    // Signing out first removes what the earlier sign-in saved, so its address cannot fill in for
    // the missing one. The callback below carries no user_email either.
    other.SignOut();
    ASSERT_TRUE( other.HandleOAuthCallback( "http://127.0.0.1:9/callback?access_token=t2", &error ) );
    EXPECT_EQ( other.GetUserEmail(), "unknown-user@nuv.invalid" );
}


TEST_F( AgentSession, FileKeepsNoTokensAndIsReplacedWhole )
{
    TEST_SESSION auth;
    signIn( auth, 3600 );

    std::string path = sessionPath();
    std::string text = ReadTextFile( wxString::FromUTF8( path ) );
    // The expiry is stored as an absolute time, not as seconds left. nlohmann::json writes object
    // keys in alphabetical order by default, which lets the test compare the whole text.
    EXPECT_EQ( text, R"({"avatar_url":"","first_name":"","token_expiry":1700003600,"user_email":"a@b.c"})" );
    EXPECT_EQ( storedTokens(), R"({"access_token":"old","refresh_token":"r1"})" );
    // The variable carries the token and its absolute expiry, joined by a bar.
    EXPECT_EQ( envToken(), "old|1700003600" );

    struct stat info;
    ASSERT_EQ( stat( path.c_str(), &info ), 0 );
    // The mask drops the file type bits that st_mode also holds; 0600 lets the owner alone read
    // and write.
    EXPECT_EQ( info.st_mode & 0777, 0600u );

    // Replaced by rename: a second name for the old file keeps the old content.
    std::string keep = path + ".keep";
    ASSERT_EQ( link( path.c_str(), keep.c_str() ), 0 );
    auth.SignOut();
    signIn( auth, 60, "second" );
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( keep ) ), text );
    EXPECT_NE( ReadTextFile( wxString::FromUTF8( path ) ), text );
    // link() fails when the new name already exists, so a leftover would break the next run.
    unlink( keep.c_str() );

    // Another object finds the whole session again.
    TEST_SESSION reader;
    reader.m_now = auth.m_now.load();
    reader.LoadSession();
    EXPECT_EQ( reader.GetUserEmail(), "a@b.c" );
    // With 60 s left the token is already due. No refresh reply is scripted in this test, and the
    // token that has not yet expired is returned all the same.
    EXPECT_EQ( reader.GetAccessToken(), "second" );
}


TEST_F( AgentSession, FileSizeLimit )
{
    TEST_SESSION auth;
    signIn( auth, 3600 );

    std::string head = R"({"user_email":"big@x"})";
    std::string path = sessionPath();

    for( long long size : { AGENT_AUTH::MAX_SESSION_FILE, AGENT_AUTH::MAX_SESSION_FILE + 1 } )
    {
        SCOPED_TRACE( size );
        // JSON allows blanks after the value, so padding brings the file to the exact size without
        // changing its meaning. A file of exactly the limit must load; one byte more must be
        // refused.
        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( path ), head + std::string( size - head.size(), ' ' ) ) );

        LOG_CAPTURE log( wxS( "Agent" ) );
        TEST_SESSION reader;
        reader.LoadSession();
        bool refused = size > AGENT_AUTH::MAX_SESSION_FILE;
        EXPECT_EQ( reader.GetUserEmail(), refused ? "" : "big@x" );
        // Comparing with refused checks both directions: the message must appear for the larger
        // file and must be absent for the other.
        EXPECT_EQ( log.Has( wxString::Format( wxS( "SecureStore: Session file too large (%lld bytes): %s" ),
                                             size, wxString::FromUTF8( path ) ) ),
                   refused );
    }
}


TEST_F( AgentSession, RefreshByRemainingTime )
{
    answerRefresh( { FAKE_WEB_SERVICE::Json( 200, R"({"access_token":"new","refresh_token":"r2","expires_in":3600})" ) } );

    // The limit itself counts as due, so 301 keeps the token and 300 renews it. The order matters:
    // 300 comes last, so the checks after the loop find the refresh as the last request and the
    // renewed pair in the store.
    for( int64_t remaining : { 301, 300 } )
    {
        SCOPED_TRACE( remaining );
        TEST_SESSION auth;
        signIn( auth, remaining );
        size_t before = refreshPosts();

        EXPECT_TRUE( auth.IsAuthenticated() );
        EXPECT_EQ( auth.GetAccessToken(), remaining > 300 ? "old" : "new" );
        EXPECT_EQ( refreshPosts() - before, remaining > 300 ? 0u : 1u );
    }

    FAKE_WEB_SERVICE::REQUEST post = m_web.Requests().back();
    EXPECT_EQ( post.method, "POST" );
    EXPECT_EQ( post.body, R"({"refresh_token":"r1"})" );
    EXPECT_EQ( post.headers["apikey"], "pk" );
    EXPECT_EQ( post.headers["content-type"], "application/json" );
    EXPECT_EQ( storedTokens(), R"({"access_token":"new","refresh_token":"r2"})" );
}


TEST_F( AgentSession, FresherSessionFromAnotherProcessIsAdopted )
{
    // The service would refuse a refresh, so "renewed" has to come from what the other session
    // saved. The count of zero posts shows that the saved session is consulted before the service.
    answerRefresh( { FAKE_WEB_SERVICE::Json( 500, "{}" ) } );

    TEST_SESSION auth;
    signIn( auth, 100 );

    // The other program renewed the token meanwhile.
    TEST_SESSION other;
    other.m_now = auth.m_now.load();
    signIn( other, 7200, "renewed" );

    EXPECT_EQ( auth.GetAccessToken(), "renewed" );
    EXPECT_EQ( refreshPosts(), 0u );
}


TEST_F( AgentSession, FailedRefreshKeepsOrClears )
{
    answerRefresh( { FAKE_WEB_SERVICE::Json( 500, "{}" ) } );

    TEST_SESSION auth;
    signIn( auth, 100 );
    // With 100 s left, a refused refresh costs nothing yet: the old token still works, and the
    // session stays in place for a later attempt.
    EXPECT_FALSE( auth.RefreshToken() );
    EXPECT_EQ( auth.GetAccessToken(), "old" );
    EXPECT_TRUE( auth.IsAuthenticated() );
    EXPECT_TRUE( wxFileExists( wxString::FromUTF8( sessionPath() ) ) );

    // Expired and refused: definitive.
    auth.m_now += 200;
    EXPECT_EQ( auth.GetAccessToken(), "" );
    EXPECT_FALSE( auth.IsAuthenticated() );
    EXPECT_FALSE( wxFileExists( wxString::FromUTF8( sessionPath() ) ) );
    // The variable must be gone, not merely empty, so envToken() would not do here.
    EXPECT_EQ( getenv( "_NUV_AUTH_TOKEN" ), nullptr );
    EXPECT_EQ( storedTokens(), "" );
}


TEST_F( AgentSession, RefreshThatTimesOutKeepsTheSession )
{
    FAKE_WEB_SERVICE::RESPONSE slow = FAKE_WEB_SERVICE::Json( 200, R"({"access_token":"late","refresh_token":"r2","expires_in":3600})" );
    // The empty part in front of the body holds the reply back beyond the 300 ms that the session
    // is willing to wait.
    slow.parts.insert( slow.parts.begin(), FAKE_WEB_SERVICE::PART{ "", 3000, nullptr } );
    answerRefresh( { slow } );

    TEST_SESSION auth;
    signIn( auth, -10 );
    auth.SetRequestTimeoutMs( 300 );

    // The token expired 10 s ago, as in the definitive case of FailedRefreshKeepsOrClears. The
    // difference is that no answer came, which says nothing about the refresh token, so file and
    // tokens are kept.
    EXPECT_FALSE( auth.RefreshToken() );
    EXPECT_TRUE( wxFileExists( wxString::FromUTF8( sessionPath() ) ) );
    EXPECT_EQ( storedTokens(), R"({"access_token":"old","refresh_token":"r1"})" );
}


TEST_F( AgentSession, ConcurrentCallersShareOneRefresh )
{
    FAKE_WEB_SERVICE::RESPONSE slow = FAKE_WEB_SERVICE::Json( 200, R"({"access_token":"new","refresh_token":"r2","expires_in":3600})" );
    // The delay keeps the first refresh under way long enough for the second thread to ask for the
    // token too.
    slow.parts.insert( slow.parts.begin(), FAKE_WEB_SERVICE::PART{ "", 200, nullptr } );
    answerRefresh( { slow } );

    TEST_SESSION auth;
    signIn( auth, 300 );

    // Each thread writes a string of its own, and both are read after the joins, so they need no
    // lock.
    std::string first, second;
    std::thread a( [&]() { first = auth.GetAccessToken(); } );
    std::thread b( [&]() { second = auth.GetAccessToken(); } );
    a.join();
    b.join();

    EXPECT_EQ( first, "new" );
    EXPECT_EQ( second, "new" );
    // The second caller gets the result of the first refresh instead of sending r1 again.
    EXPECT_EQ( refreshPosts(), 1u );
}


TEST_F( AgentSession, WithoutSecretStoreTheSessionLastsThisRunOnly )
{
    int notices = 0;
    AGENT_AUTH::SetOnStoreUnavailable( [&]() { ++notices; } );

    TEST_SESSION auth;
    auth.m_storeWorks = false;
    signIn( auth, 3600 );
    signIn( auth, 3600 );

    EXPECT_EQ( auth.GetAccessToken(), "old" );
    // Two sign-ins failed to reach the store, but the notice is given once.
    EXPECT_EQ( notices, 1 );
    // Even without a store, the token must not end up in the plain session file.
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( sessionPath() ) ).find( "old" ), std::string::npos );

    TEST_SESSION next;
    next.m_storeWorks = false;
    next.LoadSession();
    EXPECT_EQ( next.GetAccessToken(), "" );
    // The hook is static and its lambda refers to the local counter, so it must be taken out
    // before this test returns.
    AGENT_AUTH::SetOnStoreUnavailable( nullptr );
}


TEST_F( AgentSession, TokenForReadersWithoutSession )
{
    TEST_SESSION auth;
    // GetTokenFromEnvironment() is static and cannot use a session's fake clock, so the expiry has
    // to lie ahead of the real time.
    auth.m_now = static_cast<int64_t>( time( nullptr ) );
    signIn( auth, 3600, "live" );
    EXPECT_EQ( AGENT_AUTH::GetTokenFromEnvironment(), "live" );

    {
        // Without the configured object: the environment, then the stored session.
        TEST_SESSION gone;
        gone.Configure( m_web.BaseUrl(), "pk" );
    }

    EXPECT_EQ( AGENT_AUTH::GetTokenFromEnvironment(), "live" );

    {
        SCOPED_ENV noEnv( wxS( "_NUV_AUTH_TOKEN" ) );
        EXPECT_EQ( AGENT_AUTH::GetTokenFromEnvironment(), "live" );
    }

    auth.SignOut();
    EXPECT_EQ( AGENT_AUTH::GetTokenFromEnvironment(), "" );
}


TEST_F( AgentSession, NoTraceHoldsAToken )
{
    LOG_CAPTURE log( wxS( "Agent" ) );
    // The first reply turns tokA into tokB. The clock then jumps 4000 s, past tokB's 3600 s, and
    // the second reply refuses. All the tokens end in the same marker, so one search finds any of
    // them.
    answerRefresh( { FAKE_WEB_SERVICE::Json( 200, R"({"access_token":"tokB-secret","refresh_token":"refB-secret","expires_in":3600})" ),
                     FAKE_WEB_SERVICE::Json( 500, "{}" ) } );

    TEST_SESSION auth;
    signIn( auth, 10, "tokA-secret" );
    auth.GetAccessToken();
    auth.m_now += 4000;
    auth.GetAccessToken();
    auth.HandleOAuthCallback( "http://127.0.0.1:9/callback?error=bad&access_token=tokC-secret", nullptr );
    auth.SignOut();

    // With an empty log the loop below would pass without checking anything.
    EXPECT_FALSE( log.Lines().empty() );

    for( const wxString& line : log.Lines() )
    {
        EXPECT_EQ( line.Find( wxS( "-secret" ) ), wxNOT_FOUND ) << line;
    }
}


// Without the secret store (the display's process may already be on another bus): the session
// lasts this run only, which is all this needs.
TEST( GuiAgentSignIn, BrowserSignInThroughTheListener )
{
    FAKE_WEB_SERVICE m_web;
    m_web.Route( "/auth/v1/user", { FAKE_WEB_SERVICE::Json( 404, "{}" ) } );
    AGENT_AUTH::SetOnStoreUnavailable( []() {} );

    // The sign-in page sends the browser back to the redirect with the tokens and the state.
    m_web.Handle( "/auth",
                  []( const FAKE_WEB_SERVICE::REQUEST& r )
                  {
                      std::map<std::string, std::string> q = NUV::ParseQueryParams( r.path );
                      FAKE_WEB_SERVICE::RESPONSE         answer = FAKE_WEB_SERVICE::Json( 302, "" );
                      // The state goes back unchanged, because the listener refuses a redirect
                      // whose state differs from the one it expects.
                      answer.headers.push_back( { "Location", q["redirect_uri"] + "?access_token=web&refresh_token=wr"
                                                                  "&expires_in=3600&user_email=w%40x&state="
                                                                  + q["state"] } );
                      return answer;
                  } );

    // The settings belong to the whole program, so the old value is kept and put back at the end.
    wxString old = Pgm().GetCommonSettings()->m_WebPages.site_base_url;
    Pgm().GetCommonSettings()->m_WebPages.site_base_url = wxString::FromUTF8( m_web.BaseUrl() );

    // Declared outside the block below, so the window and the list outlive the session that posts
    // to them.
    wxEvtHandler          window;
    std::vector<wxString> urls;
    window.Bind( EVT_AUTH_CALLBACK, [&]( wxCommandEvent& e ) { urls.push_back( e.GetString() ); } );

    {
        TEST_SESSION auth;
        auth.m_storeWorks = false;
        auth.m_now = static_cast<int64_t>( time( nullptr ) );
        auth.Configure( m_web.BaseUrl(), "pk" );
        auth.SetCallbackHandler( &window );
        auth.m_follow = true;

        std::string url;
        ASSERT_TRUE( auth.StartSignIn( "agent", &url ) );
        ASSERT_NE( auth.GetCallbackServer(), nullptr );
        std::string redirect = "http://127.0.0.1:" + std::to_string( auth.GetCallbackServer()->GetPort() )
                               + "/callback/agent";
        // rfind() with position 0 is a prefix test: it returns 0 just when the URL starts with
        // this text.
        EXPECT_EQ( url.rfind( m_web.BaseUrl() + "/auth?redirect_uri=" + redirect + "&signout=true&state=", 0 ), 0u )
                << url;
        // The state is the last parameter, so its value is what follows the final equals sign. Its
        // text is not known beforehand, so its length of 32 is checked.
        EXPECT_EQ( url.size() - url.rfind( '=' ) - 1, 32u );
        EXPECT_EQ( auth.m_opened, std::vector<std::string>{ url } );

        // Both sides have to finish: the event must arrive, and the browser thread must have read
        // its page.
        ASSERT_TRUE( PumpEventsUntil( [&]() { return !urls.empty() && auth.m_browserDone; }, 15000 ) );
        ASSERT_EQ( urls.size(), 1u );
        EXPECT_EQ( std::string( urls[0].utf8_str() ).rfind( redirect + "?access_token=web", 0 ), 0u );

        std::string error;
        // The event carries nothing but the URL; the tokens enter the session with this call.
        EXPECT_TRUE( auth.HandleOAuthCallback( std::string( urls[0].utf8_str() ), &error ) );
        EXPECT_EQ( auth.GetAccessToken(), "web" );
        EXPECT_EQ( auth.GetUserEmail(), "w@x" );
    }

    Pgm().GetCommonSettings()->m_WebPages.site_base_url = old;
    AGENT_AUTH::SetOnStoreUnavailable( nullptr );
}
