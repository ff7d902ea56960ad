// Hosted git accounts: the sign-in callback, the credential files and the secret-store entry, the
// lookups, and the account requests of the page.
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <csignal>

#include <wx/dir.h>
#include <wx/filename.h>

#include <launch_external.h>
#include <nuv/auth_callback_server.h>
#include <orvil_curl_easy.h>
#include <pgm_base.h>
#include <common_settings.h>
#include <git_vcs_bridge.h>
#include <vcs_credentials.h>
#include <vcs_ipc_handler.h>
#include <vcs_page_host.h>

#include "../agent/scoped_site.h"
#include "event_pump.h"
#include "git_test_repo.h"
#include "test_env.h"
#include "vcs_test_host.h"

using json = nlohmann::json;

namespace
{
/// A secret store in memory that can be told to refuse.
class RECORDING_STORE : public VCS_SECRET_STORE
{
public:
    bool Save( const std::string& aHost, const std::string& aSecret ) override
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        if( m_refuse )
            return false;

        m_entries[aHost] = aSecret;
        return true;
    }

    bool Load( const std::string& aHost, std::string& aSecret ) override
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        if( m_refuse )
            return false;

        auto it = m_entries.find( aHost );
        aSecret = it == m_entries.end() ? std::string() : it->second;
        return true;
    }

    bool Remove( const std::string& aHost ) override
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_entries.erase( aHost );
        return !m_refuse;
    }

    std::mutex                         m_mutex;
    std::map<std::string, std::string> m_entries;
    bool                               m_refuse = false;
};


/// A page host whose sign-in callbacks reach CompleteVcsSignIn as the window's would.
class SIGN_IN_HOST : public RECORDING_HOST
{
public:
    SIGN_IN_HOST()
    {
        m_target.Bind( EVT_AUTH_CALLBACK, [this]( wxCommandEvent& aEvent ) { CompleteVcsSignIn( aEvent.GetString() ); } );
    }

    wxEvtHandler* AuthCallbackTarget() override { return &m_target; }
    void          BringToFront() override { ++m_raised; }

    wxEvtHandler m_target;
    int          m_raised = 0;
};


int fileMode( const wxString& aPath )
{
    struct stat info;
    return stat( aPath.fn_str(), &info ) == 0 ? int( info.st_mode & 0777 ) : -1;
}


class VcsAccounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = std::make_unique<TEMP_DIR>();
        m_homeEnv = std::make_unique<SCOPED_ENV>( wxS( "HOME" ), m_home->Path() );
        m_previousStore = SetVcsSecretStore( &m_store );
        m_log = std::make_unique<LOG_RECORDER>();
        m_host.m_log = m_log.get();
        wxRemoveFile( VcsCredentialsPath() );
        m_savedLauncher = SetBrowserLauncher(
                [this]( const wxString& aUrl )
                {
                    m_launched.push_back( aUrl.utf8_string() );
                    return true;
                } );
    }

    void TearDown() override
    {
        SetBrowserLauncher( m_savedLauncher );
        wxRemoveFile( VcsCredentialsPath() );
        m_log.reset();
        SetVcsSecretStore( m_previousStore );
        m_homeEnv.reset();
        m_home.reset();
    }

    wxString credentialsFile() const { return m_home->File( wxS( ".git-credentials" ) ); }

    std::string record() const { return ReadTextFile( VcsCredentialsPath() ); }

    /// The reply of the last script.
    json lastReply() const
    {
        if( m_host.m_scripts.empty() )
            return nullptr;

        std::string script = m_host.m_scripts.back().utf8_string();
        std::string prefix = ReplyScript( "" ).substr( 0, ReplyScript( "" ).size() - 2 );

        if( script.rfind( prefix, 0 ) != 0 )
            return nullptr;

        return json::parse( script.substr( prefix.size(), script.size() - prefix.size() - 2 ) );
    }

    /// No log line holds aSecret.
    void expectLogWithout( const std::string& aSecret ) const
    {
        for( const LOG_RECORDER::ENTRY& entry : m_log->Entries() )
            EXPECT_EQ( entry.text.utf8_string().find( aSecret ), std::string::npos ) << entry.text;
    }

    std::unique_ptr<TEMP_DIR>      m_home;
    std::unique_ptr<SCOPED_ENV>    m_homeEnv;
    RECORDING_STORE                m_store;
    VCS_SECRET_STORE*              m_previousStore = nullptr;
    std::unique_ptr<LOG_RECORDER>  m_log;
    SIGN_IN_HOST                   m_host;
    BROWSER_LAUNCHER               m_savedLauncher;
    std::vector<std::string>       m_launched;
};
} // namespace


TEST_F( VcsAccounts, CallbackQueryDecoding )
{
    struct CASE
    {
        const char* query;
        bool        complete;
        const char* host;
        const char* user;
        const char* token;
    };

    const CASE cases[] = {
        { "provider_token=%41b%2Bc&username=ann", true, "github.com", "ann", "Ab+c" },
        { "provider_token=a+b&username=ann", true, "github.com", "ann", "a b" },
        { "provider_token=tok%&username=ann", true, "github.com", "ann", "tok%" },
        { "provider_token=tok%4&username=ann", true, "github.com", "ann", "tok%4" },
        { "provider_token=a\\&b=c&username=ann", true, "github.com", "ann", "a&b=c" },
        { "provider_token=t&username=&github_username=gh", true, "github.com", "gh", "t" },
        { "provider_token=t&github_username=gh&provider=gitlab", true, "gitlab.com", "gh", "t" },
        { "provider_token=t&username=ann&provider=GitLab", true, "github.com", "ann", "t" },
        { "provider_token=t&username=ann&provider=gitlab", true, "gitlab.com", "ann", "t" },
        { "provider_token=one&provider_token=two&username=ann", true, "github.com", "ann", "two" },
        { "username=ann", false, "", "", "" },
        { "provider_token=t&username=", false, "", "", "" },
        { "provider_token=t", false, "", "", "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.query );
        VCS_SIGN_IN signIn;
        bool        complete = ReadVcsSignIn( std::string( "http://127.0.0.1:5/callback/vcs?" ) + c.query, signIn );
        EXPECT_EQ( complete, c.complete );

        if( c.complete )
        {
            EXPECT_EQ( signIn.host, c.host );
            EXPECT_EQ( signIn.user, c.user );
            EXPECT_EQ( signIn.token, c.token );
        }
    }
}


TEST_F( VcsAccounts, SignInCallbackWritesFilesOnlyWhenComplete )
{
    const std::string others = "https://bob:bobtoken@github.com\n"
                               "https://annabel:x@github.com\r\n"
                               "https://ann:old@gitlab.com\n";
    ASSERT_TRUE( WriteTextFile( credentialsFile(), "https://ann:stale@github.com\n\n" + others ) );

    // Without a token nothing is written, stored or pushed.
    m_host.CompleteVcsSignIn( wxS( "http://127.0.0.1:5/callback/vcs?username=ann&state=s3cr3tq" ) );
    EXPECT_EQ( ReadTextFile( credentialsFile() ), "https://ann:stale@github.com\n\n" + others );
    EXPECT_FALSE( wxFileExists( VcsCredentialsPath() ) );
    EXPECT_TRUE( m_store.m_entries.empty() );
    EXPECT_TRUE( m_host.m_scripts.empty() );
    EXPECT_EQ( m_host.m_raised, 0 );
    EXPECT_EQ( m_log->Count( wxLOG_Error, wxS( "VCS_FRAME: VCS callback missing token or username" ) ), 1 )
            << m_log->Describe();

    m_host.CompleteVcsSignIn( wxS( "http://127.0.0.1:5/callback/vcs?provider_token=tok%2Fen9&username=ann" ) );

    // Only ann's own line for the host goes (not annabel's, not the other host's); others stay
    // byte for byte.
    EXPECT_EQ( ReadTextFile( credentialsFile() ), others );
    EXPECT_EQ( fileMode( credentialsFile() ), 0600 );
    EXPECT_EQ( m_store.m_entries, ( std::map<std::string, std::string>{ { "github.com", "ann:tok/en9" } } ) );
    EXPECT_EQ( record(), R"({"connected":true,"host":"github.com","username":"ann"})" );
    EXPECT_EQ( fileMode( VcsCredentialsPath() ), 0600 );
    ASSERT_EQ( m_host.Scripts().size(), 1u );
    EXPECT_EQ( m_host.Scripts()[0], PushScript( R"({"action":"github_auth_complete","data":{"username":"ann"}})" ) );
    EXPECT_EQ( m_host.m_raised, 1 );

    expectLogWithout( "en9" );
    expectLogWithout( "s3cr3tq" );
    expectLogWithout( "username=" );
}


TEST_F( VcsAccounts, StoreCredentialAndDisconnects )
{
    VCS_IPC_HANDLER handler( &m_host );
    const std::string keep = "https://me:mine@git.example.org\n"
                             "https://bob:b@github.com.evil.test\n";
    ASSERT_TRUE( WriteTextFile( credentialsFile(), "https://lee:1@gitlab.com\n" + keep + "https://lee:2@github.com  \n" ) );

    handler.OnMessage( wxS( R"({"action":"store_credential","requestId":"s1","host":"gitlab.com","username":"lee","token":"glpat"})" ) );
    EXPECT_EQ( lastReply(), json::parse( R"({"payload":{"host":"gitlab.com","username":"lee"},"requestId":"s1","success":true})" ) );
    EXPECT_EQ( ReadTextFile( credentialsFile() ), keep + "https://lee:2@github.com  \n" );
    EXPECT_EQ( fileMode( credentialsFile() ), 0600 );
    EXPECT_EQ( m_store.m_entries["gitlab.com"], "lee:glpat" );
    EXPECT_EQ( record(), R"({"connected":true,"host":"gitlab.com","username":"lee"})" );
    EXPECT_EQ( fileMode( VcsCredentialsPath() ), 0600 );

    // Disconnecting GitHub leaves the user's own github.com line (another token than the
    // account's) and overwrites whatever record there is.
    m_store.m_entries["github.com"] = "lee:gh";
    handler.OnMessage( wxS( R"({"action":"disconnect_github","requestId":"d1"})" ) );
    EXPECT_EQ( lastReply()["success"], true );
    EXPECT_EQ( ReadTextFile( credentialsFile() ), keep + "https://lee:2@github.com  \n" );
    EXPECT_EQ( m_store.m_entries.count( "github.com" ), 0u );
    EXPECT_EQ( record(), R"({"connected":false})" );

    // Disconnecting GitLab overwrites only a record that names GitLab.
    ASSERT_TRUE( WriteTextFile( VcsCredentialsPath(), R"({"connected":true,"host":"github.com","username":"x"})" ) );
    handler.OnMessage( wxS( R"({"action":"disconnect_gitlab","requestId":"d2"})" ) );
    EXPECT_EQ( record(), R"({"connected":true,"host":"github.com","username":"x"})" );
    EXPECT_EQ( m_store.m_entries.count( "gitlab.com" ), 0u );

    ASSERT_TRUE( WriteTextFile( VcsCredentialsPath(), R"({"connected":true,"host":"gitlab.com","username":"lee"})" ) );
    handler.OnMessage( wxS( R"({"action":"disconnect_gitlab","requestId":"d3"})" ) );
    EXPECT_EQ( record(), R"({"connected":false})" );
    EXPECT_EQ( ReadTextFile( credentialsFile() ), keep + "https://lee:2@github.com  \n" );
}


TEST_F( VcsAccounts, DisconnectRemovesOnlyTheProgramsOwnLine )
{
    struct CASE
    {
        const char* what;
        const char* secret;  ///< the store's entry for github.com, "" for none
        const char* record;  ///< the connection record, "" for none
        std::string before;
        std::string after;
    };

    const std::string mine = "https://me:mine@github.com\n";

    const CASE cases[] = {
        { "the account's line by user and token", "ann:t/k", "", mine + "https://ann:t%2Fk@github.com\n" + mine, mine + mine },
        { "the same user with the user's own token stays", "ann:tok", "", "https://ann:own@github.com\n" + mine,
          "https://ann:own@github.com\n" + mine },
        { "by the record's user name when the store has nothing", "",
          R"({"connected":true,"host":"github.com","username":"ann"})",
          "\xEF\xBB\xBFhttps://ann:x@github.com\r\nhttps://ann:x@github.com/org\n" + mine + "no newline",
          "\xEF\xBB\xBFhttps://ann:x@github.com/org\n" + mine + "no newline" },
        { "another host's record names no account here", "",
          R"({"connected":true,"host":"gitlab.com","username":"ann"})", "https://ann:x@github.com\n",
          "https://ann:x@github.com\n" },
        { "nothing known, nothing removed", "", "", "https://ann:x@github.com\n" + mine,
          "https://ann:x@github.com\n" + mine },
    };

    VCS_IPC_HANDLER handler( &m_host );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        m_store.m_entries.clear();

        if( *c.secret )
            m_store.m_entries["github.com"] = c.secret;

        wxRemoveFile( VcsCredentialsPath() );

        if( *c.record )
        {
            ASSERT_TRUE( WriteTextFile( VcsCredentialsPath(), c.record ) );
        }

        ASSERT_TRUE( WriteTextFile( credentialsFile(), c.before ) );
        handler.OnMessage( wxS( R"({"action":"disconnect_github","requestId":"d"})" ) );
        EXPECT_EQ( lastReply()["success"], true );
        EXPECT_EQ( ReadTextFile( credentialsFile() ), c.after );
        EXPECT_EQ( m_store.m_entries.count( "github.com" ), 0u );
    }
}


TEST_F( VcsAccounts, LookupsPreferTheStoreEntryAndMatchTheHostExactly )
{
    ASSERT_TRUE( WriteTextFile( credentialsFile(),
                                "https://nocolon@gitlab.com\n"
                                "https://other:1@xgithub.com\n"
                                "https://fi%40le:fi%3Ale@github.com/\n"
                                "https://later:2@github.com\n" ) );

    EXPECT_EQ( GIT_VCS_BRIDGE::GetGitHubToken(), "fi:le" );
    EXPECT_EQ( LookupHostUsername( "github.com" ), "fi@le" );

    // A line without ":" answers the user name only.
    EXPECT_EQ( LookupHostUsername( "gitlab.com" ), "nocolon" );
    EXPECT_EQ( LookupHostToken( "gitlab.com" ), "" );
    EXPECT_EQ( LookupHostToken( "git.example.org" ), "" );

    m_store.m_entries["github.com"] = "stored:tok";
    EXPECT_EQ( LookupHostToken( "github.com" ), "tok" );
    EXPECT_EQ( LookupHostUsername( "github.com" ), "stored" );

    // The page's token requests answer "" when nothing is stored.
    VCS_IPC_HANDLER handler( &m_host );
    handler.OnMessage( wxS( R"({"action":"get_gitlab_token","requestId":"t1"})" ) );
    EXPECT_EQ( lastReply(), json::parse( R"({"payload":{"token":""},"requestId":"t1","success":true})" ) );
    handler.OnMessage( wxS( R"({"action":"get_github_token","requestId":"t2"})" ) );
    EXPECT_EQ( lastReply()["payload"]["token"], "tok" );
}


TEST_F( VcsAccounts, PercentEncodedLinesReadBackAsTheValuesThatWereWritten )
{
    // The manager writes user name and token percent-encoded, so that no value can break the line.
    ASSERT_TRUE( WriteTextFile( credentialsFile(),
                                "https://a%20b%40c%2Bd:t%250A%3A%0Ahttps%3A%2F%2Fevil%40x@github.com\n"
                                "https://%E2%82%ACuro:%2@gitlab.com\n" ) );

    EXPECT_EQ( LookupHostUsername( "github.com" ), "a b@c+d" );
    EXPECT_EQ( LookupHostToken( "github.com" ), "t%0A:\nhttps://evil@x" );

    std::string user;
    std::string token;
    ASSERT_TRUE( LookupTransferCredential( "https://github.com/o/r.git", user, token ) );
    EXPECT_EQ( user, "a b@c+d" );
    EXPECT_EQ( token, "t%0A:\nhttps://evil@x" );

    // Multi-byte names decode to their UTF-8 bytes; a "%" without two digits after it stays.
    EXPECT_EQ( LookupHostUsername( "gitlab.com" ), "\xE2\x82\xACuro" );
    EXPECT_EQ( LookupHostToken( "gitlab.com" ), "%2" );
}


TEST_F( VcsAccounts, TransferCredentialsStayWhereTheyAreProtected )
{
    ASSERT_TRUE( WriteTextFile( credentialsFile(),
                                "http://plain:p@git.example.org\n"
                                "https://sec:s@git.example.org:8443\n"
                                "https://alice:a@git.example.org\n"
                                "https://bob:b@git.example.org\n" ) );
    m_store.m_entries["store.example.org"] = "su:st";

    struct CASE
    {
        const char* url;
        const char* user; ///< null: nothing offered
        const char* token;
    };

    const CASE cases[] = {
        { "https://git.example.org/r.git", "alice", "a" },
        { "https://bob@git.example.org/r.git", "bob", "b" },
        { "http://git.example.org/r.git", "plain", "p" },
        { "https://git.example.org:8443/r.git", "sec", "s" },
        { "https://git.example.org.evil.test/r.git", nullptr, nullptr },
        { "https://store.example.org/r.git", "su", "st" },
        { "http://store.example.org/r.git", nullptr, nullptr },
        { "https://carol@git.example.org/r.git", nullptr, nullptr },
        { "", nullptr, nullptr },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.url );
        std::string user, token;
        bool        found = LookupTransferCredential( c.url, user, token );
        EXPECT_EQ( found, c.user != nullptr );

        if( c.user )
        {
            EXPECT_EQ( user, c.user );
            EXPECT_EQ( token, c.token );
        }
    }
}


TEST_F( VcsAccounts, RequestErrors )
{
    VCS_IPC_HANDLER handler( &m_host );
    const std::string before = "https://kim:1@github.com\n";
    ASSERT_TRUE( WriteTextFile( credentialsFile(), before ) );

    struct CASE
    {
        const char* message;
        const char* error;
    };

    const CASE cases[] = {
        { R"({"action":"store_credential","requestId":"e","host":"github.com","username":"kim"})",
          "host, username, and token are required" },
        { R"({"action":"store_credential","requestId":"e","host":"","username":"kim","token":"t"})",
          "host, username, and token are required" },
        { R"({"action":"open_url","requestId":"e"})", "url is required" },
        { R"({"action":"open_url","requestId":"e","url":"file:///etc/passwd"})",
          "Only http and https addresses can be opened" },
        { R"({"action":"open_url","requestId":"e","url":"mailto:x@y.test"})",
          "Only http and https addresses can be opened" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.message );
        handler.OnMessage( wxString::FromUTF8( c.message ) );
        EXPECT_EQ( lastReply(), ( json{ { "error", c.error }, { "requestId", "e" }, { "success", false } } ) );
    }

    EXPECT_TRUE( m_launched.empty() );
    EXPECT_EQ( ReadTextFile( credentialsFile() ), before );
    EXPECT_TRUE( m_store.m_entries.empty() );

    // A refusing store is the request's error.
    m_store.m_refuse = true;
    handler.OnMessage( wxS( R"({"action":"store_credential","requestId":"r","host":"h.test","username":"u","token":"t"})" ) );
    EXPECT_EQ( lastReply()["error"], "The system secret store refused to save the token" );
    EXPECT_FALSE( wxFileExists( VcsCredentialsPath() ) );
    m_store.m_refuse = false;

    expectLogWithout( "\"t\"" );
}


TEST_F( VcsAccounts, UnwritableCredentialsFileStopsBeforeTheStore )
{
    const std::string before = "https://kim:1@github.com\nhttps://other:2@gitlab.com\n";
    ASSERT_TRUE( WriteTextFile( credentialsFile(), before ) );
    wxString record = VcsCredentialsPath();

    // No file may grow: the new credentials file cannot be written.
    int code = RunInChild(
            [&]()
            {
                signal( SIGXFSZ, SIG_IGN );
                rlimit limit = { 0, 0 };
                ASSERT_EQ( setrlimit( RLIMIT_FSIZE, &limit ), 0 );

                EXPECT_EQ( ErrorOf( [] { GIT_VCS_BRIDGE::StoreCredential( "github.com", "kim", "new" ); } ),
                           "Failed to write ~/.git-credentials" );
                EXPECT_TRUE( m_store.m_entries.empty() );
                EXPECT_FALSE( wxFileExists( record ) );
            } );

    EXPECT_EQ( code, 0 );
    EXPECT_EQ( ReadTextFile( credentialsFile() ), before );

    // Nothing was left beside it.
    wxArrayString files;
    wxDir::GetAllFiles( m_home->Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN );
    EXPECT_EQ( files.size(), 1u );
}


TEST_F( VcsAccounts, ConnectOpensTheSignInPageAndOnlyTheLastListenerAnswers )
{
    SCOPED_SITE site( "https://site.example.test" );
    VCS_IPC_HANDLER handler( &m_host );

    handler.OnMessage( wxS( R"({"action":"connect_github","requestId":"c1"})" ) );
    ASSERT_NE( handler.AuthServer(), nullptr );
    uint16_t firstPort = handler.AuthServer()->GetPort();

    handler.OnMessage( wxS( R"({"action":"connect_gitlab","requestId":"c2"})" ) );
    json reply = lastReply();
    ASSERT_TRUE( reply["success"].get<bool>() ) << reply.dump();
    std::string authUrl = reply["payload"]["authUrl"];
    uint16_t    port = handler.AuthServer()->GetPort();
    std::string prefix = "https://site.example.test/auth/connect-gitlab?redirect_uri=http://127.0.0.1:"
                         + std::to_string( port ) + "/callback/vcs&state=";
    ASSERT_EQ( authUrl.rfind( prefix, 0 ), 0u ) << authUrl;
    std::string state = authUrl.substr( prefix.size() );
    EXPECT_EQ( state.size(), 32u );

    // Both addresses reached the opener (no portal here, so the default launcher).
    ASSERT_EQ( m_launched.size(), 2u );
    EXPECT_EQ( m_launched[1], authUrl );

    auto request = []( const std::string& aUrl )
    {
        ORVIL_CURL_EASY curl;
        curl.SetURL( aUrl );
        curl.Perform();
        long status = curl.GetResponseStatusCode();
        return status > 0 ? int( status ) : -1;
    };

    std::string base = "http://127.0.0.1:" + std::to_string( port ) + "/callback/vcs";
    std::atomic<int> firstStatus{ 0 }, wrongState{ 0 }, rightState{ 0 };
    std::atomic<bool> done{ false };

    std::thread browser(
            [&]()
            {
                firstStatus = request( "http://127.0.0.1:" + std::to_string( firstPort )
                                       + "/callback/vcs?provider_token=planted&username=eve&state=0000" );
                wrongState = request( base + "?provider_token=planted&username=eve&state=0000" );
                rightState = request( base + "?provider_token=glt&username=lee&provider=gitlab&state=" + state );
                done = true;
            } );

    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return done.load() && m_store.m_entries.size() > 0; } ) );
    browser.join();

    // The first listener is gone (or its port now belongs to the second, which refuses the state).
    EXPECT_NE( firstStatus.load(), 200 );
    EXPECT_EQ( wrongState.load(), 400 );
    EXPECT_EQ( rightState.load(), 200 );
    EXPECT_EQ( m_store.m_entries, ( std::map<std::string, std::string>{ { "gitlab.com", "lee:glt" } } ) );
    EXPECT_EQ( m_host.Scripts().back(), PushScript( R"({"action":"gitlab_auth_complete","data":{"username":"lee"}})" ) );
    expectLogWithout( "glt" );
    expectLogWithout( state );
}


TEST_F( VcsAccounts, ListenerThatCannotStartOpensTheBareAddress )
{
    SCOPED_SITE site( "https://site.example.test" );

    int code = RunInChild(
            [&]()
            {
                VCS_IPC_HANDLER handler( &m_host );

                // No descriptor left for a listening socket.
                int probe = dup( 0 );
                rlimit limit = { rlim_t( probe ), rlim_t( probe ) };
                close( probe );
                ASSERT_EQ( setrlimit( RLIMIT_NOFILE, &limit ), 0 );

                handler.OnMessage( wxS( R"({"action":"connect_github","requestId":"c"})" ) );
                EXPECT_EQ( lastReply(), json::parse( R"({"payload":{},"requestId":"c","success":true})" ) );
                EXPECT_EQ( handler.AuthServer(), nullptr );
                EXPECT_EQ( m_launched, std::vector<std::string>{ "https://site.example.test/auth/connect-vcs" } );
            } );

    EXPECT_EQ( code, 0 );
}
