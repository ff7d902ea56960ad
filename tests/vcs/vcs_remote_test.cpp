// Push, pull and fetch through the page's requests against bare repositories, the ahead and
// behind counts, and the bound on credential requests within one transfer.
#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <git_vcs_bridge.h>
#include <vcs_credentials.h>
#include <vcs_ipc_handler.h>

#include <wx/filename.h>
#include <wx/stopwatch.h>

#include "event_pump.h"
#include "git_http_server.h"
#include "git_test_repo.h"
#include "vcs_test_host.h"

using json = nlohmann::json;

namespace
{
void addRemote( TEST_REPO& aRepo, const std::string& aName, const std::string& aUrl )
{
    git_remote* remote = nullptr;
    ASSERT_EQ( git_remote_create( &remote, aRepo.Repo(), aName.c_str(), aUrl.c_str() ), 0 );
    git_remote_free( remote );
}


class VcsRemote : public GIT_TEST
{
protected:
    /// Sends aMessage and waits for its one reply.
    json ask( VCS_IPC_HANDLER& aHandler, const std::string& aMessage )
    {
        size_t before = m_host.m_scripts.size();
        aHandler.OnMessage( wxString::FromUTF8( aMessage ) );

        if( !PumpConsoleEventsUntil( [&]() { return m_host.m_scripts.size() > before; }, 30000 ) )
            return nullptr;

        return lastReply();
    }

    /// The reply that the last script carries; null before any.
    json lastReply() const
    {
        if( m_host.m_scripts.empty() )
            return nullptr;

        std::string script = m_host.m_scripts.back().utf8_string();
        std::string prefix = ReplyScript( "" ).substr( 0, ReplyScript( "" ).size() - 2 );
        return json::parse( script.substr( prefix.size(), script.size() - prefix.size() - 2 ) );
    }

    RECORDING_HOST m_host;
};
} // namespace


TEST_F( VcsRemote, PushPullAndFetchReplies )
{
    TEST_REPO empty;
    TEST_REPO noOrigin;
    noOrigin.Write( "a.txt", "a" );
    noOrigin.CommitAll( "one" );
    TEST_REPO backup( true );
    addRemote( noOrigin, "backup", backup.PathUtf8() );
    addRemote( noOrigin, "upstream", "/nowhere/at/all" );
    TEST_REPO unborn;
    addRemote( unborn, "origin", backup.PathUtf8() );
    TEST_REPO broken;
    broken.Write( "a.txt", "a" );
    broken.CommitAll( "one" );
    addRemote( broken, "origin", "/nowhere/at/all" );

    struct CASE
    {
        TEST_REPO*  repo;
        const char* message;
        const char* reply; ///< exact, or with a payload "message" checked by prefix below
        bool        messagePrefix = false;
    };

    const CASE cases[] = {
        { &empty, R"({"action":"push","requestId":"p"})",
          R"({"payload":{"message":"No remote repository configured. Add one to push and pull changes.","noRemote":true,"success":false},"requestId":"p","success":false})" },
        { &empty, R"({"action":"pull","requestId":"p"})",
          R"({"payload":{"message":"No remote repository configured. Add one first.","noRemote":true,"success":false},"requestId":"p","success":false})" },
        { &empty, R"({"action":"fetch","requestId":"p"})",
          R"({"payload":{"message":"No remote repository configured. Add one first.","noRemote":true,"success":false},"requestId":"p","success":false})" },
        { &noOrigin, R"({"action":"push","requestId":"p"})",
          R"({"payload":{"message":"Remote 'origin' not found. Available: backup, upstream","noRemote":false,"success":false},"requestId":"p","success":false})" },
        // Without "origin" a pull takes the first remote, as the project tree's does; it has no
        // branch yet.
        { &noOrigin, R"({"action":"pull","requestId":"p"})",
          R"({"payload":{"conflicts":[],"message":"Nothing to pull: the remote has no branch of this name","success":true},"requestId":"p","success":true})" },
        // Fetch without a name takes the first remote.
        { &noOrigin, R"({"action":"fetch","requestId":"p"})",
          R"({"payload":{"message":"Fetch complete"},"requestId":"p","success":true})" },
        { &noOrigin, R"({"action":"fetch","requestId":"p","remote":"gone"})",
          R"({"payload":{"message":"Remote not found: gone","success":false},"requestId":"p","success":false})" },
        { &noOrigin, R"({"action":"push","requestId":"p","remote":"backup"})",
          R"({"payload":{"message":"Pushed successfully","success":true},"requestId":"p","success":true})" },
        { &unborn, R"({"action":"push","requestId":"p"})",
          R"({"payload":{"message":"Could not determine current branch for push","success":false},"requestId":"p","success":false})" },
        { &broken, R"({"action":"pull","requestId":"p"})", "failed transfer", true },
        { &broken, R"({"action":"fetch","requestId":"p"})", "failed transfer", true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.message );
        m_host.m_projectPath = c.repo->Path();
        VCS_IPC_HANDLER handler( &m_host );
        json            reply = ask( handler, c.message );

        if( !c.messagePrefix )
        {
            EXPECT_EQ( reply, json::parse( c.reply ) );
            continue;
        }

        // The transfer's own error text, not a success.
        EXPECT_EQ( reply["success"], false ) << reply.dump();
        EXPECT_EQ( reply["payload"]["success"], false );
        std::string message = reply["payload"].value( "message", "" );
        EXPECT_FALSE( message.empty() );
        EXPECT_EQ( message.find( "Fetched" ), std::string::npos ) << message;
    }

    // A non-text remote fails at once, without a worker.
    m_host.m_projectPath = noOrigin.Path();
    VCS_IPC_HANDLER handler( &m_host );
    size_t          before = m_host.m_scripts.size();
    handler.OnMessage( wxS( R"({"action":"push","requestId":"x","remote":7})" ) );
    ASSERT_EQ( m_host.m_scripts.size(), before + 1 );
    EXPECT_NE( m_host.m_scripts.back().Find( wxS( "\"success\":false" ) ), wxNOT_FOUND );
}


TEST_F( VcsRemote, FirstPushSetsTheUpstreamForAheadAndBehind )
{
    TEST_REPO work;
    work.Write( "a.txt", "a" );
    std::string first = work.CommitAll( "one" );
    TEST_REPO origin( true );
    addRemote( work, "origin", origin.PathUtf8() );

    m_host.m_projectPath = work.Path();
    VCS_IPC_HANDLER handler( &m_host );
    std::shared_ptr<GIT_VCS_BRIDGE> bridge = handler.SharedBridge();

    EXPECT_EQ( bridge->GetAheadBehind(), json::parse( R"({"ahead":0,"behind":0,"remote":null})" ) );

    json reply = ask( handler, R"({"action":"push","requestId":"p"})" );
    EXPECT_EQ( reply["payload"], json::parse( R"({"message":"Pushed successfully","success":true})" ) );
    EXPECT_EQ( origin.BranchTip( "main" ), first );
    EXPECT_EQ( bridge->GetAheadBehind(), json::parse( R"({"ahead":0,"behind":0,"remote":"origin/main"})" ) );

    work.Write( "b.txt", "b" );
    work.CommitAll( "two", 1000000100 );
    work.Write( "c.txt", "c" );
    work.CommitAll( "three", 1000000200 );
    EXPECT_EQ( bridge->GetAheadBehind(), json::parse( R"({"ahead":2,"behind":0,"remote":"origin/main"})" ) );

    // Ahead of the remote, a pull has nothing to do.
    reply = ask( handler, R"({"action":"pull","requestId":"q"})" );
    EXPECT_EQ( reply["payload"], json::parse( R"({"success":true,"message":"Already up to date","conflicts":[]})" ) );
}


TEST_F( VcsRemote, ClosingDuringAPushDropsTheReply )
{
    TEST_REPO work;
    work.Write( "a.txt", std::string( 1 << 20, 'x' ) );
    std::string tip = work.CommitAll( "big" );
    TEST_REPO origin( true );
    addRemote( work, "origin", origin.PathUtf8() );
    m_host.m_projectPath = work.Path();

    std::shared_ptr<GIT_VCS_BRIDGE> bridge;
    {
        VCS_IPC_HANDLER handler( &m_host );
        bridge = handler.SharedBridge();
        handler.OnMessage( wxS( R"({"action":"push","requestId":"p"})" ) );
    }

    // The worker still finishes on its bridge; its reply finds no handler.
    EXPECT_TRUE( PumpConsoleEventsUntil(
            [&]()
            {
                std::lock_guard<std::recursive_mutex> lock( bridge->m_repoMutex );
                return origin.BranchTip( "main" ) == tip;
            },
            30000 ) );
    PumpConsoleEventsUntil( []() { return false; }, 300 );
    EXPECT_TRUE( m_host.m_scripts.empty() );
}


TEST_F( VcsRemote, ClosingDuringASlowPushOverHttpDropsTheReply )
{
    TEST_REPO origin( true );
    wxFileName bare = wxFileName::DirName( origin.Path() );
    std::string name = bare.GetDirs().Last().utf8_string();
    bare.RemoveLastDir();
    GIT_HTTP_SERVER server( bare.GetPath().utf8_string(), "pusher", "s3cret" );
    ASSERT_TRUE( server.Ok() );
    server.SetDelay( 400 );

    TEMP_DIR   home;
    SCOPED_ENV homeEnv( wxS( "HOME" ), home.Path() );
    ASSERT_TRUE( WriteTextFile( home.File( wxS( ".git-credentials" ) ),
                                "http://pusher:s3cret@127.0.0.1:" + std::to_string( server.Port() ) + "\n" ) );

    TEST_REPO work;
    work.Write( "a.txt", "a" );
    std::string tip = work.CommitAll( "one" );
    addRemote( work, "origin", server.Url( "/" + name ) );
    m_host.m_projectPath = work.Path();

    std::shared_ptr<GIT_VCS_BRIDGE> bridge;
    {
        VCS_IPC_HANDLER handler( &m_host );
        bridge = handler.SharedBridge();
        handler.OnMessage( wxS( R"({"action":"push","requestId":"p"})" ) );

        // The window goes while the server still holds the first request.
        EXPECT_EQ( server.Answered(), 0 );
    }

    EXPECT_TRUE( PumpConsoleEventsUntil(
            [&]()
            {
                std::lock_guard<std::recursive_mutex> lock( bridge->m_repoMutex );
                return origin.BranchTip( "main" ) == tip;
            },
            30000 ) );
    PumpConsoleEventsUntil( []() { return false; }, 300 );
    EXPECT_TRUE( m_host.m_scripts.empty() );
}


TEST_F( VcsRemote, StatusAndHistoryAreAnsweredDuringASlowPush )
{
    TEST_REPO origin( true );
    wxFileName bare = wxFileName::DirName( origin.Path() );
    std::string name = bare.GetDirs().Last().utf8_string();
    bare.RemoveLastDir();
    GIT_HTTP_SERVER server( bare.GetPath().utf8_string(), "pusher", "s3cret" );
    ASSERT_TRUE( server.Ok() );

    TEMP_DIR   home;
    SCOPED_ENV homeEnv( wxS( "HOME" ), home.Path() );
    ASSERT_TRUE( WriteTextFile( home.File( wxS( ".git-credentials" ) ),
                                "http://pusher:s3cret@127.0.0.1:" + std::to_string( server.Port() ) + "\n" ) );

    TEST_REPO work;
    work.Write( "a.txt", "a" );
    std::string tip = work.CommitAll( "one" );
    work.Write( "b.txt", "b" );
    addRemote( work, "origin", server.Url( "/" + name ) );
    m_host.m_projectPath = work.Path();
    VCS_IPC_HANDLER handler( &m_host );

    // The server holds the push's first request for 20 s.
    server.SetDelay( 20000 );
    wxStopWatch pushWatch;
    handler.OnMessage( wxS( R"({"action":"push","requestId":"p"})" ) );
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return server.Accepted() > 0; }, 10000 ) );

    for( const char* request : { R"({"action":"get_status","requestId":"s"})",
                                 R"({"action":"get_history","requestId":"h","count":10})" } )
    {
        SCOPED_TRACE( request );
        wxStopWatch watch;
        json        reply = ask( handler, request );
        EXPECT_LT( watch.Time(), 3000 );
        EXPECT_EQ( reply["requestId"], json::parse( request )["requestId"] ) << reply.dump();
        EXPECT_EQ( reply["success"], true ) << reply.dump();
        EXPECT_EQ( server.Answered(), 0 ) << "the push was no longer held";
    }

    server.SetDelay( 0 );
    ASSERT_TRUE( PumpConsoleEventsUntil(
            [&]()
            {
                json last = lastReply();
                return last.is_object() && last.value( "requestId", "" ) == "p";
            },
            60000 ) );
    json reply = lastReply();

    EXPECT_GE( pushWatch.Time(), 19000 );
    EXPECT_EQ( reply["payload"], json::parse( R"({"message":"Pushed successfully","success":true})" ) );
    EXPECT_EQ( origin.BranchTip( "main" ), tip );
    EXPECT_EQ( handler.SharedBridge()->GetAheadBehind(), json::parse( R"({"ahead":0,"behind":0,"remote":"origin/main"})" ) );
}


TEST_F( VcsRemote, EachCredentialIsOfferedOncePerTransfer )
{
    // Over SSH the agent is asked once with the address's user name, or "git".
    struct CASE
    {
        const char* url;
        const char* user;
        const char* expectedUser;
    };

    const CASE cases[] = {
        { "ssh://alice@host.test/r.git", "alice", "alice" },
        { "ssh://host.test/r.git", nullptr, "git" },
        { "host.test:r.git", "", "git" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.url );
        VCS_TRANSFER_CREDENTIALS offered;
        git_credential*          credential = nullptr;

        ASSERT_EQ( GitCredentialCallback( &credential, c.url, c.user, GIT_CREDENTIAL_SSH_KEY, &offered ), 0 );
        ASSERT_NE( credential, nullptr );
        EXPECT_STREQ( git_credential_get_username( credential ), c.expectedUser );
        git_credential_free( credential );

        // Asked again in the same transfer, the server has refused the key: fail.
        credential = nullptr;
        EXPECT_EQ( GitCredentialCallback( &credential, c.url, c.user, GIT_CREDENTIAL_SSH_KEY, &offered ), GIT_EAUTH );
        EXPECT_EQ( credential, nullptr );
        ASSERT_NE( git_error_last(), nullptr );
        EXPECT_NE( std::string( git_error_last()->message ).find( "authentication failed" ), std::string::npos );
    }

    // Nothing to offer: the library's own error follows.
    git_credential* none = nullptr;
    EXPECT_EQ( GitCredentialCallback( &none, "https://h.test/r", nullptr, GIT_CREDENTIAL_USERPASS_PLAINTEXT, nullptr ),
               GIT_PASSTHROUGH );
}


TEST_F( VcsRemote, StoredCredentialsOverSmartHttp )
{
    TEST_REPO origin( true );
    wxFileName bare = wxFileName::DirName( origin.Path() );
    std::string name = bare.GetDirs().Last().utf8_string();
    bare.RemoveLastDir();
    GIT_HTTP_SERVER server( bare.GetPath().utf8_string(), "pusher", "s3cret" );
    ASSERT_TRUE( server.Ok() );

    TEMP_DIR   home;
    SCOPED_ENV homeEnv( wxS( "HOME" ), home.Path() );
    std::string hostLine = "http://pusher:%s@127.0.0.1:" + std::to_string( server.Port() ) + "\n";

    TEST_REPO work;
    work.Write( "a.txt", "a" );
    std::string tip = work.CommitAll( "one" );
    addRemote( work, "origin", server.Url( "/" + name ) );
    m_host.m_projectPath = work.Path();
    VCS_IPC_HANDLER handler( &m_host );

    // Refused credentials end the transfer after one try, reported as an authentication failure.
    std::string wrong = hostLine;
    wrong.replace( wrong.find( "%s" ), 2, "wrong" );
    ASSERT_TRUE( WriteTextFile( home.File( wxS( ".git-credentials" ) ), wrong ) );
    wxStopWatch watch;
    json        reply = ask( handler, R"({"action":"push","requestId":"p"})" );
    EXPECT_LT( watch.Time(), 20000 );
    EXPECT_EQ( reply["success"], false ) << reply.dump();
    EXPECT_EQ( reply["payload"]["authFailed"], true ) << reply.dump();
    EXPECT_LE( server.Refused(), 3 );

    reply = ask( handler, R"({"action":"fetch","requestId":"f"})" );
    EXPECT_EQ( reply["success"], false ) << reply.dump();

    // The matching line lets the push through.
    std::string right = hostLine;
    right.replace( right.find( "%s" ), 2, "s3cret" );
    ASSERT_TRUE( WriteTextFile( home.File( wxS( ".git-credentials" ) ), right ) );
    reply = ask( handler, R"({"action":"push","requestId":"p2"})" );
    EXPECT_EQ( reply["payload"], json::parse( R"({"message":"Pushed successfully","success":true})" ) );
    EXPECT_EQ( origin.BranchTip( "main" ), tip );

    reply = ask( handler, R"({"action":"fetch","requestId":"f2"})" );
    EXPECT_EQ( reply["payload"], json::parse( R"({"message":"Fetch complete"})" ) );
}
