/*
 * Drives the sign-in of an agent window without a browser, stored tokens or a reachable service.
 * The fixture replaces the hooks of the sign-in with small functions that write to a shared log,
 * so a test can compare which steps ran and in what order. Sessions add their own deletion to the
 * same log, which shows when a fallback session is given up. Redirects are played in as events
 * sent straight to the window, while the callback listener is a real one on a loopback port.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <agent_sign_in.h>
#include <fake_web_service.h>
#include <nuv/agent_auth.h>
#include <nuv/auth_callback_server.h>

namespace
{
/// A session that keeps no secrets, opens no browser and reports its end.
class QUIET_AUTH : public AGENT_AUTH
{
public:
    // The log is borrowed and written to by the destructor, so it has to outlive the session. Null
    // turns the report off.
    explicit QUIET_AUTH( std::vector<std::string>* aLog = nullptr, std::string aName = "" ) :
            m_log( aLog ),
            m_name( std::move( aName ) )
    {
    }

    ~QUIET_AUTH() override
    {
        if( m_log )
            m_log->push_back( "deleted " + m_name );
    }

    std::vector<std::string>* m_log;
    std::string               m_name;

protected:
    bool openInBrowser( const std::string&, bool ) override { return true; }
    bool saveTokens( const std::string&, const std::string& ) override { return true; }
    // Reports success with both tokens empty, so a new session starts signed out whatever the
    // machine has stored.
    bool loadTokens( std::string& a, std::string& r ) override
    {
        a.clear();
        r.clear();
        return true;
    }
    bool removeTokens() override { return true; }
};

/// The service address: a loopback port where nothing answers, so user look-ups fail at once.
const std::string& svc()
{
    // Chosen once and then kept, so that every fixture and every expected log entry uses the same
    // address.
    static const std::string url = "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() );
    return url;
}

// Tries a real connection, which succeeds only while something accepts connections on that
// loopback port. The socket is closed in either case, so the probe leaves nothing open.
bool portListens( int aPort )
{
    int         fd = socket( AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0 );
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons( static_cast<uint16_t>( aPort ) );
    address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    bool ok = connect( fd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) == 0;
    close( fd );
    return ok;
}

/// The sign-in of a window with every hook recorded.
struct FIXTURE
{
    explicit FIXTURE( std::string aUrl = svc(), std::string aKey = "pk" ) :
            signIn( &window )
    {
        // Copies the address and key, because the constructor's parameters are gone by the time
        // the hook runs. The hooks that write to the log point to this fixture, which therefore
        // must not be copied or moved.
        signIn.m_readConfig = [=]( std::string& u, std::string& k )
        {
            u = aUrl;
            k = aKey;
        };
        signIn.m_makeAuth = [this]() { return std::make_unique<QUIET_AUTH>( &log, "fallback" ); };
        signIn.m_wire = [this]( AGENT_AUTH* a ) { wired.push_back( a ); };
        signIn.m_registryService = [this]( const std::string& u, const std::string& k )
        { log.push_back( "registry " + u + " " + k ); };
        signIn.m_hasCloudSync = []() { return true; };
        signIn.m_configureCloud = [this]( AGENT_AUTH*, const std::string& u, const std::string& )
        { log.push_back( "cloud " + u ); };
        signIn.m_syncAll = [this]() { log.push_back( "sync" ); };
        signIn.m_setIdentity = [this]( const std::string& e ) { log.push_back( "identity " + e ); };
        signIn.m_showAuthState = [this]( bool s ) { log.push_back( s ? "state on" : "state off" ); };
        signIn.m_showLinkDialog = [this]( const std::string& ) { log.push_back( "dialog" ); };
        signIn.m_showError = [this]( const wxString& m ) { errors.push_back( std::string( m.utf8_str() ) ); };
        signIn.m_bringForward = [this]() { log.push_back( "forward" ); };
    }

    // The order of the members matters. The sign-in is built last because it takes the window's
    // address, and it is destroyed first, so a session that ends with it can still write to the
    // log.
    wxEvtHandler             window;
    std::vector<std::string> log;
    std::vector<AGENT_AUTH*> wired;
    std::vector<std::string> errors;
    AGENT_SIGN_IN            signIn;
};
} // namespace


TEST( AgentSignIn, FallbackUntilTheManagersSessionArrives )
{
    FIXTURE f;

    // A message before the hand-over.
    EXPECT_FALSE( f.signIn.IsSignedIn() );
    // The calls so far must have made one fallback session and wired it once. The log ends with
    // "state off" because that session has no token.
    ASSERT_NE( f.signIn.GetAuth(), nullptr );
    EXPECT_TRUE( f.signIn.OwnsAuth() );
    EXPECT_EQ( f.wired, std::vector<AGENT_AUTH*>{ f.signIn.GetAuth() } );
    EXPECT_EQ( f.log, ( std::vector<std::string>{ "registry " + svc() + " pk", "cloud " + svc(),
                                                  "registry " + svc() + " pk", "sync", "state off" } ) );

    // A second request keeps the same fallback.
    AGENT_AUTH* fallback = f.signIn.GetAuth();
    f.signIn.EnsureAuth();
    EXPECT_EQ( f.signIn.GetAuth(), fallback );

    auto manager = std::make_shared<QUIET_AUTH>( &f.log, "manager" );
    // The token with the latest possible expiry makes this session count as signed in, which is
    // why the log below ends with "state on".
    manager->SetAccessToken( "t", INT64_MAX );
    f.log.clear();
    f.signIn.AdoptShared( manager );

    EXPECT_EQ( f.signIn.GetAuth(), manager.get() );
    EXPECT_FALSE( f.signIn.OwnsAuth() );
    EXPECT_EQ( f.wired.back(), manager.get() );
    // The fallback is deleted before the new session is set up, so the two are never configured
    // side by side.
    EXPECT_EQ( f.log, ( std::vector<std::string>{ "deleted fallback", "cloud " + svc(), "registry " + svc() + " pk",
                                                  "sync", "state on" } ) );

    // A null session is ignored, and the one adopted before stays in use.
    f.signIn.AdoptShared( nullptr );
    EXPECT_EQ( f.signIn.GetAuth(), manager.get() );
}


TEST( AgentSignIn, ConfigurationWithoutKeySkipsCloudSetUp )
{
    FIXTURE f( svc(), "" );
    f.signIn.EnsureAuth();

    // With an empty key the registry is still told the address, hence the trailing space in the
    // entry, but there is neither a cloud set-up nor a sync.
    EXPECT_EQ( f.log, ( std::vector<std::string>{ "registry " + svc() + " ", "state off" } ) );
}


TEST( AgentSignIn, SignInTwiceBindsOnceAndOnlyTheLatestListens )
{
    FIXTURE f;
    f.signIn.DoSignIn();
    ASSERT_NE( f.signIn.GetAuth()->GetCallbackServer(), nullptr );
    // Kept as a number, since the port is still needed after the second sign-in has put its own
    // listener in place.
    int first = f.signIn.GetAuth()->GetCallbackServer()->GetPort();

    f.signIn.DoSignIn();
    int second = f.signIn.GetAuth()->GetCallbackServer()->GetPort();
    EXPECT_TRUE( f.signIn.IsCallbackBound() );
    // The system may hand the freed port out again; no second listener could bind it while the
    // first still held it.
    EXPECT_TRUE( second == first || !portListens( first ) );
    EXPECT_TRUE( portListens( second ) );
    EXPECT_EQ( std::count( f.log.begin(), f.log.end(), "dialog" ), 2 );

    // One binding: one event reaches the handler once.
    wxCommandEvent event( EVT_AUTH_CALLBACK );
    event.SetString( "http://127.0.0.1:1/callback/agent?error=denied" );
    f.window.ProcessEvent( event );
    // ProcessEvent() runs the handler before it returns, so the result can be checked at once. A
    // second binding would show up as a second error.
    EXPECT_EQ( f.errors, std::vector<std::string>{ "Sign in failed: denied" } );
}


TEST( AgentSignIn, RedirectOutcomes )
{
    FIXTURE f;
    f.signIn.DoSignIn();
    // Drops the entries of the sign-in itself, so that only the effects of the redirects remain.
    f.log.clear();

    wxCommandEvent bad( EVT_AUTH_CALLBACK );
    bad.SetString( "http://127.0.0.1:1/callback/agent?expires_in=5" );
    f.window.ProcessEvent( bad );
    // A redirect with neither a token nor an error is reported as a failure and touches no logged
    // hook: the state is not changed and the window is not brought forward.
    EXPECT_EQ( f.errors, std::vector<std::string>{ "Sign in failed: No access token in callback" } );
    EXPECT_TRUE( f.log.empty() );

    wxCommandEvent good( EVT_AUTH_CALLBACK );
    good.SetString( "http://127.0.0.1:1/callback/agent?access_token=a&refresh_token=r&expires_in=3600&user_email=u%40x" );
    f.window.ProcessEvent( good );
    EXPECT_EQ( f.log, ( std::vector<std::string>{ "state on", "forward" } ) );
    // Still the one error from the first redirect: the failure does not block a later success, and
    // the success adds no error.
    EXPECT_EQ( f.errors.size(), 1u );
}
