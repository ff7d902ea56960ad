// The page request handler without a window: replies, pushes and project following, with the
// scripts that would run in the page recorded by a stand-in host.
#include <filesystem>
#include <thread>

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>

#include <git_vcs_bridge.h>
#include <mail_type.h>
#include <vcs_ipc_handler.h>

#include "git_test_repo.h"
#include "vcs_test_host.h"

using json = nlohmann::json;

namespace
{
// Writes the identity through the repository's own config object, which the caller of
// git_repository_config owns and must free. ASSERT_EQ returns only from this helper, so after a
// failed open the calling test still goes on, without the identity set.
void setUser( TEST_REPO& aRepo, const char* aName, const char* aEmail )
{
    git_config* config = nullptr;
    ASSERT_EQ( git_repository_config( &config, aRepo.Repo() ), 0 );
    EXPECT_EQ( git_config_set_string( config, "user.name", aName ), 0 );
    EXPECT_EQ( git_config_set_string( config, "user.email", aEmail ), 0 );
    git_config_free( config );
}


// Fixture that joins a recording host with a log recorder. Each test builds its own handler on
// m_host, mostly after setting m_projectPath, because the constructor already starts watching that
// project.
class VcsIpcHandler : public GIT_TEST
{
protected:
    void SetUp() override
    {
        GIT_TEST::SetUp();
        m_log = std::make_unique<LOG_RECORDER>();
        // The host gets a plain pointer, while m_log keeps ownership. A test that replaces m_host
        // loses this link and must set it again if it compares script order with the log.
        m_host.m_log = m_log.get();
    }

    void TearDown() override
    {
        // Undone in reverse order of SetUp: the recorder goes before the base class cleans up.
        m_log.reset();
        GIT_TEST::TearDown();
    }

    /// Log records of aLevel.
    std::vector<wxString> logs( wxLogLevel aLevel ) const
    {
        std::vector<wxString> texts;

        for( const LOG_RECORDER::ENTRY& entry : m_log->Entries() )
        {
            if( entry.level == aLevel )
                texts.push_back( entry.text );
        }

        return texts;
    }

    /// The reply object of the only script sent since the last call, or null when none was sent.
    json lastReply()
    {
        // Exactly one script may be unread. With three scripts recorded and m_seen at 2 the third
        // is parsed; with four, or still two, the call fails.
        if( m_host.m_scripts.size() != m_seen + 1 )
        {
            ADD_FAILURE() << "expected one new script, have " << m_host.m_scripts.size() - m_seen;
            // Skipping to the end keeps one surplus or missing script from failing later calls
            // too. The null returned below is still usable for lookups: ["payload"]["current"] on
            // it gives null, so the caller's comparison fails instead of crashing.
            m_seen = m_host.m_scripts.size();
            return nullptr;
        }

        std::string script = m_host.m_scripts[m_seen++].utf8_string();
        // Wrapping an empty text gives the bare call around a reply. Without its last two
        // characters it is the part before the JSON, so cutting that length from the front and two
        // characters from the end of the real script leaves only the JSON.
        std::string prefix = ReplyScript( "" ).substr( 0, ReplyScript( "" ).size() - 2 );
        return json::parse( script.substr( prefix.size(), script.size() - prefix.size() - 2 ) );
    }

    RECORDING_HOST                m_host;
    std::unique_ptr<LOG_RECORDER> m_log;
    // Index of the first script lastReply() has not read yet. It does not follow when m_scripts is
    // cleared, m_host is replaced or a test reads scripts directly, so such a test must set it
    // before calling lastReply().
    size_t                        m_seen = 0;
};
} // namespace


TEST_F( VcsIpcHandler, RepliesAreExactScriptsWhateverTheLocale )
{
    TEST_REPO repo;
    // A name beyond ASCII makes the expected reply sensitive to any conversion that goes through
    // the current locale.
    setUser( repo, "Zoë Ångström", "zoe@example.org" );
    m_host.m_projectPath = repo.Path();

    VCS_IPC_HANDLER handler( &m_host );

    struct CASE
    {
        const char* message;
        const char* reply;   ///< exact JSON of the reply script; null: no script at all
    };

    // Under the C locale, texts beyond ASCII must still pass both ways.
    SCOPED_C_LOCALE locale( "C" );

    // The replies can be compared as exact text because nlohmann::json keeps object keys sorted:
    // error or payload, then requestId, then success. Known actions are answered even without an
    // id, using an empty one, both on success and on a bad count. An unknown action or an action
    // that is not text is answered only when a text id came with it.
    const CASE cases[] = {
        { R"({"action":"get_user_config","requestId":"r1"})",
          R"({"payload":{"email":"zoe@example.org","name":"Zoë Ångström"},"requestId":"r1","success":true})" },
        { R"({"action":"get_user_config","requestId":"ré ☃"})",
          R"({"payload":{"email":"zoe@example.org","name":"Zoë Ångström"},"requestId":"ré ☃","success":true})" },
        { R"({"action":"get_history"})",
          R"({"payload":{"commits":[]},"requestId":"","success":true})" },
        { R"({"action":"get_history","requestId":"r2","count":"ten"})",
          R"({"error":"[json.exception.type_error.302] type must be number, but is string","requestId":"r2","success":false})" },
        { R"({"action":"get_history","count":"ten"})",
          R"({"error":"[json.exception.type_error.302] type must be number, but is string","requestId":"","success":false})" },
        { R"({"action":"frobnicate","requestId":"r3"})",
          R"({"error":"Unknown action: frobnicate","requestId":"r3","success":false})" },
        { R"({"requestId":"r4"})", R"({"error":"Missing 'action' parameter","requestId":"r4","success":false})" },
        { R"({"action":7,"requestId":"r5"})",
          R"({"error":"Parameter 'action' is not text","requestId":"r5","success":false})" },
        // Nothing can be answered without a text request id.
        { R"({"action":"frobnicate"})", nullptr },
        { R"({"action":7,"requestId":8})", nullptr },
        { R"({"action":"console_log","message":"hello"})", nullptr },
        { R"([1,2])", nullptr },
        { R"(not json)", nullptr },
    };

    // One handler takes all messages in turn, so a malformed one must also leave it able to serve
    // the next. Scripts pile up across the cases, hence the count taken before each message.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.message );
        size_t before = m_host.m_scripts.size();

        handler.OnMessage( wxString::FromUTF8( c.message ) );

        if( !c.reply )
        {
            EXPECT_EQ( m_host.m_scripts.size(), before );
            continue;
        }

        // Has to be fatal: with no script recorded, back() on the next line would be undefined.
        ASSERT_EQ( m_host.m_scripts.size(), before + 1 );
        EXPECT_EQ( m_host.m_scripts.back().utf8_string(), ReplyScript( c.reply ) );
    }
}


TEST_F( VcsIpcHandler, QuietAndLoggedMessagesWithoutReply )
{
    VCS_IPC_HANDLER handler( &m_host );
    // Drops whatever building the handler logged, so the checks below see only records caused by
    // messages.
    m_log->Clear();

    // An empty object is neither answered nor logged.
    handler.OnMessage( wxS( "{}" ) );
    EXPECT_TRUE( m_host.m_scripts.empty() );
    EXPECT_TRUE( m_log->Entries().empty() ) << m_log->Describe();

    // A message that is not JSON is reported with the parser's text.
    handler.OnMessage( wxS( "{\"action\": " ) );
    EXPECT_TRUE( m_host.m_scripts.empty() );
    std::vector<wxString> warnings = logs( wxLOG_Warning );
    ASSERT_EQ( warnings.size(), 1u ) << m_log->Describe();
    EXPECT_TRUE( warnings[0].StartsWith( wxS( "VCS_IPC_HANDLER: Bad JSON: [json.exception.parse_error.101]" ) ) )
            << warnings[0];

    // This is valid JSON but not an object, and it draws a warning as well. The log was not
    // cleared, so the total goes from one to two.
    handler.OnMessage( wxS( "\"text\"" ) );
    EXPECT_EQ( logs( wxLOG_Warning ).size(), 2u );

    // The page's console lines go to the debug log, not to the page.
    handler.OnMessage( wxString::FromUTF8( R"({"action":"console_log","message":"grüße"})" ) );
    EXPECT_EQ( m_log->Count( wxLOG_Debug, wxString::FromUTF8( "VCS_JS: grüße" ) ), 1 ) << m_log->Describe();
    EXPECT_TRUE( m_host.m_scripts.empty() );
}


TEST_F( VcsIpcHandler, ErrorsAreLoggedAndFailurePayloadsReachThePageUnchanged )
{
    TEST_REPO repo;
    m_host.m_projectPath = repo.Path();
    VCS_IPC_HANDLER handler( &m_host );

    struct CASE
    {
        json     payload;
        wxString logged;
    };

    // The logged text comes from "message" or, in the second case, from "error"; a payload with
    // neither is logged as "(no message)". Flags such as noRemote never show up in the log text.
    const CASE cases[] = {
        { { { "message", "behind remote" }, { "noRemote", true } }, wxS( "behind remote" ) },
        { { { "error", "auth" }, { "authFailed", true } }, wxS( "auth" ) },
        { { { "noRemote", true } }, wxS( "(no message)" ) },
        { json::object(), wxS( "(no message)" ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.payload.dump() );
        m_log->Clear();

        handler.SendResponse( wxS( "q1" ), false, c.payload );

        json reply = lastReply();
        // The whole payload must come back under "payload", flags included, with no separate error
        // key beside it. The extra parentheses keep the commas inside the braces from splitting
        // the macro's arguments.
        EXPECT_EQ( reply, ( json{ { "payload", c.payload }, { "requestId", "q1" }, { "success", false } } ) );
        EXPECT_EQ( logs( wxLOG_Error ),
                   std::vector<wxString>{ wxS( "VCS_IPC_HANDLER: SendResponse failure reqId=q1: " ) + c.logged } );
    }

    // A failing request logs the action and the text before the error reply.
    m_log->Clear();
    // An array as offset cannot be converted to a number, so the action fails while it reads its
    // parameters.
    handler.OnMessage( wxS( R"({"action":"get_history","requestId":"q2","offset":[]})" ) );
    json reply = lastReply();
    EXPECT_EQ( reply["success"], false );
    std::vector<wxString> errors = logs( wxLOG_Error );
    // One failure leaves two records: the first names the action, the second the request id. Both
    // are compared with the error text in the reply, so page and log must agree. The size check is
    // fatal because both entries are indexed next.
    ASSERT_EQ( errors.size(), 2u );
    EXPECT_EQ( errors[0], wxS( "VCS_IPC_HANDLER: action=get_history error: " ) + wxString::FromUTF8( reply["error"] ) );
    EXPECT_EQ( errors[1], wxS( "VCS_IPC_HANDLER: SendError reqId=q2: " ) + wxString::FromUTF8( reply["error"] ) );
}


TEST_F( VcsIpcHandler, RequestsFollowTheOpenProject )
{
    TEST_REPO first;
    first.Write( "a.txt", "a\n" );
    std::string tip = first.CommitAll( "first" );

    TEST_REPO second;
    second.Write( "b.txt", "b\n" );
    // CommitAll runs first, and the commit it returns is where the branch starts. With "feature"
    // checked out, the current branch tells the repositories apart: "main" means first, "feature"
    // means second.
    second.CreateBranch( "feature", second.CommitAll( "second" ) );
    second.Checkout( "feature" );

    m_host.m_projectPath = first.Path();
    VCS_IPC_HANDLER handler( &m_host );
    // Construction alone starts the watch, before any request arrives.
    EXPECT_EQ( m_host.m_watched, std::vector<wxString>{ first.Path() } );

    const wxString request = wxS( R"({"action":"get_branches","requestId":"b"})" );

    handler.OnMessage( request );
    EXPECT_EQ( lastReply()["payload"]["current"], "main" );
    // A request for an unchanged project must not register a second watch.
    EXPECT_EQ( m_host.m_watched.size(), 1u );

    // A switch of project is followed by the next request, and only once.
    m_host.m_projectPath = second.Path();
    handler.OnMessage( request );
    EXPECT_EQ( lastReply()["payload"]["current"], "feature" );
    handler.OnMessage( request );
    EXPECT_EQ( lastReply()["payload"]["current"], "feature" );
    // Two requests followed the switch, yet only one entry was added.
    EXPECT_EQ( m_host.m_watched, ( std::vector<wxString>{ first.Path(), second.Path() } ) );

    // Without a project the bridge keeps the repository it has.
    m_host.m_projectPath.clear();
    // The count is an upper limit: five are asked for, and the one commit of the second repository
    // comes back. The first repository would have given "first".
    handler.OnMessage( wxS( R"({"action":"get_history","requestId":"h","count":5})" ) );
    json history = lastReply()["payload"]["commits"];
    ASSERT_EQ( history.size(), 1u );
    EXPECT_EQ( history[0]["message"], "second" );
    EXPECT_EQ( m_host.m_watched.size(), 2u );

    (void) tip;
}


TEST_F( VcsIpcHandler, AnswersWithoutRepository )
{
    // A folder that exists but holds no repository. Reads are then answered with empty results
    // instead of errors.
    TEMP_DIR empty;
    m_host.m_projectPath = empty.Path();
    VCS_IPC_HANDLER handler( &m_host );

    handler.OnMessage( wxS( R"({"action":"get_branches","requestId":"1"})" ) );
    EXPECT_EQ( lastReply()["payload"], ( json{ { "branches", json::array() }, { "current", "" } } ) );

    // A text count draws a type error when a repository is open. Here the empty list is returned
    // all the same, so the count must not be converted before the missing repository is noticed.
    handler.OnMessage( wxS( R"({"action":"get_history","requestId":"2","count":"ignored"})" ) );
    EXPECT_EQ( lastReply()["payload"], ( json{ { "commits", json::array() } } ) );

    handler.OnMessage( wxS( R"({"action":"get_user_config","requestId":"3"})" ) );
    EXPECT_EQ( lastReply()["success"], true );
}


TEST_F( VcsIpcHandler, AutoInitCreatesMissingRepositoriesThenTellsThePage )
{
    const std::string changed = PushScript( R"({"action":"project_changed","data":{}})" );

    // A project without a repository gets one, logged before the page hears of it.
    {
        TEMP_DIR dir;
        // A fresh host empties the recorded scripts and watches, but it also drops the log
        // pointer, which the next line restores for m_logCountAtScript. The handler of each block
        // ends with the block, so none is alive when the host is replaced again.
        m_host = RECORDING_HOST();
        m_host.m_log = m_log.get();
        m_host.m_projectPath = dir.Path();
        VCS_IPC_HANDLER handler( &m_host );
        m_log->Clear();

        handler.AutoInitIfNeeded();

        EXPECT_TRUE( std::filesystem::is_directory( dir.PathUtf8() + "/.git" ) );
        EXPECT_EQ( m_host.Scripts(), std::vector<std::string>{ changed } );
        std::vector<wxString> infos = logs( wxLOG_Info );
        ASSERT_EQ( infos.size(), 1u ) << m_log->Describe();
        EXPECT_EQ( infos[0], wxS( "VCS_IPC_HANDLER: Auto-initialized git repo at " ) + dir.Path() );
        ASSERT_EQ( m_host.m_logCountAtScript.size(), 1u );
        // The log size noted when the script was sent equals the final size, so the info record
        // came first and nothing was logged after the notice.
        EXPECT_EQ( m_host.m_logCountAtScript[0], m_log->Entries().size() );
        EXPECT_EQ( m_host.m_watched.back(), dir.Path() );

        // Now there is one: only the notice.
        m_log->Clear();
        handler.AutoInitIfNeeded();
        EXPECT_EQ( m_host.Scripts(), ( std::vector<std::string>{ changed, changed } ) );
        EXPECT_TRUE( logs( wxLOG_Info ).empty() );

        // A request in the new repository is served from it.
        handler.OnMessage( wxS( R"({"action":"get_branches","requestId":"x"})" ) );
        // The two notices above were read through Scripts(), which does not advance m_seen. Left
        // at 0, lastReply() would find three unread scripts and fail; at 2 it reads the third, the
        // reply.
        m_seen = 2;
        // The new repository has no commit yet, but its current branch is already reported.
        EXPECT_EQ( lastReply()["payload"]["current"], "main" );
    }

    // A repository that cannot be made is a warning and no notice.
    {
        TEMP_DIR dir;
        // With a plain file named "file", the path "file/project" cannot be created as a folder,
        // so git init has to fail.
        WriteTextFile( dir.File( wxS( "file" ) ), "a file where a folder should be" );
        m_host = RECORDING_HOST();
        m_host.m_projectPath = dir.File( wxS( "file/project" ) );
        VCS_IPC_HANDLER handler( &m_host );
        m_log->Clear();

        handler.AutoInitIfNeeded();

        EXPECT_TRUE( m_host.m_scripts.empty() );
        std::vector<wxString> warnings = logs( wxLOG_Warning );
        ASSERT_EQ( warnings.size(), 1u ) << m_log->Describe();
        EXPECT_TRUE( warnings[0].StartsWith( wxS( "VCS_IPC_HANDLER: Auto-init failed: git init: " ) ) ) << warnings[0];
    }

    // Without a project nothing happens at all.
    {
        m_host = RECORDING_HOST();
        VCS_IPC_HANDLER handler( &m_host );
        m_log->Clear();

        handler.AutoInitIfNeeded();

        EXPECT_TRUE( m_host.m_scripts.empty() );
        EXPECT_TRUE( m_host.m_watched.empty() );
        EXPECT_TRUE( m_log->Entries().empty() ) << m_log->Describe();
    }
}


TEST_F( VcsIpcHandler, MailBecomesPageNoticesOrRepositoryCheck )
{
    const std::string github = R"({"action":"github_auth_complete","data":{"username":"ann"}})";
    const std::string githubEmpty = R"({"action":"github_auth_complete","data":{}})";
    const std::string changed = R"({"action":"project_changed","data":{}})";

    struct CASE
    {
        int         mail;
        const char* payload;
        std::string push;
    };

    // Only the exact host "gitlab.com" selects the GitLab notice; other case, a longer name or no
    // host gives GitHub. An empty object still yields an empty username, whereas text that does
    // not parse, a non-object or a field of the wrong type drops everything to GitHub with empty
    // data, even if the host was "gitlab.com". Mail of the other kinds listed becomes
    // project_changed whatever its payload.
    const CASE cases[] = {
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":"ann","host":"gitlab.com"})",
          R"({"action":"gitlab_auth_complete","data":{"username":"ann"}})" },
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":"ann"})", github },
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":"ann","host":"github.com"})", github },
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":"ann","host":"GitLab.com"})", github },
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":"ann","host":"gitlab.com.example"})", github },
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":"Jörg","host":"gitlab.com"})",
          R"({"action":"gitlab_auth_complete","data":{"username":"Jörg"}})" },
        { MAIL_VCS_AUTH_COMPLETE, R"({})", R"({"action":"github_auth_complete","data":{"username":""}})" },
        { MAIL_VCS_AUTH_COMPLETE, "not json", githubEmpty },
        { MAIL_VCS_AUTH_COMPLETE, "", githubEmpty },
        { MAIL_VCS_AUTH_COMPLETE, R"(["ann"])", githubEmpty },
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":3,"host":"gitlab.com"})", githubEmpty },
        { MAIL_VCS_AUTH_COMPLETE, R"({"username":"ann","host":null})", githubEmpty },
        { MAIL_SCH_DIFF_VIEW, "", changed },
        { MAIL_AGENT_REQUEST, "anything", changed },
        { 999, "", changed },
    };

    VCS_IPC_HANDLER handler( &m_host );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.mail << " " << c.payload );
        // Emptied for each mail so that the comparison below also proves that exactly one script
        // was sent.
        m_host.m_scripts.clear();

        m_host.DeliverMail( c.mail, c.payload, &handler );

        EXPECT_EQ( m_host.Scripts(), std::vector<std::string>{ PushScript( c.push ) } );
    }

    // The auto-init mail checks the project's repository.
    TEMP_DIR dir;
    // Set after the handler was built without a project, so the check has to ask the host for its
    // current path.
    m_host.m_projectPath = dir.Path();
    m_host.m_scripts.clear();

    m_host.DeliverMail( MAIL_VCS_AUTO_INIT, "ignored", &handler );

    EXPECT_TRUE( std::filesystem::is_directory( dir.PathUtf8() + "/.git" ) );
    EXPECT_EQ( m_host.Scripts(), std::vector<std::string>{ PushScript( changed ) } );

    // Without a handler it does nothing.
    m_host.m_scripts.clear();
    m_host.DeliverMail( MAIL_VCS_AUTO_INIT, "", nullptr );
    EXPECT_TRUE( m_host.m_scripts.empty() );
}


TEST_F( VcsIpcHandler, DeferredRepliesRunLaterAndNeverThrow )
{
    // Held by pointer so that the test can destroy it while the replier and the bridge are still
    // in use.
    auto handler = std::make_unique<VCS_IPC_HANDLER>( &m_host );
    VCS_IPC_HANDLER::DEFERRED_REPLY reply = handler->DeferredReplier();

    std::thread worker(
            [&]()
            {
                reply( "d1", true, { { "hash", "ü" } } );
                // The byte 0xFF is never valid in UTF-8, so turning this payload into text throws
                // inside nlohmann::json. The exception must not escape on the worker, where it
                // would end the program; it becomes an error reply under the same id.
                reply( "d2", true, { { "name", "\xff" } } );
            } );
    worker.join();

    // Both calls have returned by now, yet nothing was sent: the worker only queues. The scripts
    // run when this thread processes its pending events, in the order of the calls.
    EXPECT_TRUE( m_host.m_scripts.empty() );
    wxTheApp->ProcessPendingEvents();

    EXPECT_EQ( m_host.Scripts(),
               ( std::vector<std::string>{
                       ReplyScript( R"({"payload":{"hash":"ü"},"requestId":"d1","success":true})" ),
                       ReplyScript( R"({"error":"[json.exception.type_error.316] invalid UTF-8 byte at index 0: 0xFF",)"
                                    R"("requestId":"d2","success":false})" ) } ) );

    // The window closed while a worker still ran: its reply is dropped, its bridge still usable.
    std::shared_ptr<GIT_VCS_BRIDGE> bridge = handler->SharedBridge();
    handler.reset();
    m_host.m_scripts.clear();

    std::thread late(
            [&]()
            {
                EXPECT_FALSE( bridge->GetUserConfig().is_null() );
                reply( "d3", true, json::object() );
            } );
    late.join();
    // Needed before the check: without it an empty list could just mean that the reply was still
    // queued.
    wxTheApp->ProcessPendingEvents();

    EXPECT_TRUE( m_host.m_scripts.empty() );
}


TEST( VcsWatch, WhichChangesRefreshThePage )
{
    // A path counts when its parent is the project folder itself, with "." steps removed first,
    // except for .git. Inside .git only HEAD counts. "/r2/a.txt" shows that sharing the leading
    // text "/r" is not enough, and "/" that a parent of the project is ignored.
    const std::pair<const char*, bool> cases[] = {
        { "/r/board.txt", true },        // a file of the top folder
        { "/r/sub", true },              // a folder made or removed there
        { "/r/./b.txt", true },
        { "/r/.git/HEAD", true },        // a branch switch
        { "/r/.git", false },
        { "/r/.git/index", false },      // the page's own staging and commits
        { "/r/.git/index.lock", false },
        { "/r/.git/refs/heads/main", false },
        { "/r/sub/deep.txt", false },    // not watched
        { "/other/a.txt", false },
        { "/r2/a.txt", false },
        { "/", false },
    };

    for( const auto& [path, refresh] : cases )
        EXPECT_EQ( VcsChangeNeedsRefresh( wxS( "/r" ), wxString::FromUTF8( path ) ), refresh ) << path;

    // A trailing slash on the project folder must not change the result.
    EXPECT_TRUE( VcsChangeNeedsRefresh( wxS( "/r/" ), wxS( "/r/a.txt" ) ) );
}
