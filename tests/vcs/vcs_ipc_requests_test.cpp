// The page's local repository requests and the diff views, on real repositories.
#include <sys/stat.h>

#include <filesystem>

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <git_vcs_bridge.h>
#include <mail_type.h>
#include <qoway.h>
#include <vcs_credentials.h>
#include <vcs_ipc_handler.h>

#include "../common/player/test_player_frame.h"
#include "event_pump.h"
#include "git_test_repo.h"
#include "vcs_test_host.h"

using json = nlohmann::json;

namespace
{
/// A host that also answers pop-up menus with a set choice and names a switchboard.
class REQUEST_HOST : public RECORDING_HOST
{
public:
    QOWAY* PageQoway() override { return m_qoway; }

    int PopupMenuAtPointer( const std::vector<MENU_ITEM>& aItems ) override
    {
        m_menus.push_back( aItems );
        return m_choice;
    }

    QOWAY*                              m_qoway = nullptr;
    int                                 m_choice = -1;
    std::vector<std::vector<MENU_ITEM>> m_menus;
};


/// Answers every secret lookup with "no entry", so that accounts come from the credential file.
class EMPTY_SECRET_STORE : public VCS_SECRET_STORE
{
public:
    bool Save( const std::string&, const std::string& ) override { return true; }
    bool Load( const std::string&, std::string& aSecret ) override
    {
        aSecret.clear();
        return true;
    }
    bool Remove( const std::string& ) override { return true; }
};


class VcsRequests : public GIT_TEST
{
protected:
    void SetUp() override
    {
        GIT_TEST::SetUp();
        m_previousStore = SetVcsSecretStore( &m_store );
        m_homeEnv = std::make_unique<SCOPED_ENV>( wxS( "HOME" ), m_home.Path() );
    }

    void TearDown() override
    {
        m_homeEnv.reset();
        SetVcsSecretStore( m_previousStore );
        GIT_TEST::TearDown();
    }

    /// Sends aRequest (with a request id) and returns the reply, waiting for a deferred one.
    json ask( VCS_IPC_HANDLER& aHandler, json aRequest )
    {
        if( !aRequest.contains( "requestId" ) )
            aRequest["requestId"] = "q";

        size_t before = m_host.m_scripts.size();
        aHandler.OnMessage( wxString::FromUTF8( aRequest.dump() ) );
        PumpConsoleEventsUntil( [&]() { return m_host.m_scripts.size() > before; }, 30000 );

        if( m_host.m_scripts.size() != before + 1 )
        {
            ADD_FAILURE() << "no single reply to " << aRequest.dump();
            return nullptr;
        }

        std::string script = m_host.m_scripts.back().utf8_string();
        std::string prefix = ReplyScript( "" ).substr( 0, ReplyScript( "" ).size() - 2 );
        json        reply = json::parse( script.substr( prefix.size(), script.size() - prefix.size() - 2 ) );
        reply.erase( "requestId" );
        return reply;
    }

    static json error( const std::string& aText ) { return { { "success", false }, { "error", aText } }; }
    static json ok( const json& aPayload ) { return { { "success", true }, { "payload", aPayload } }; }

    TEMP_DIR                    m_home;
    std::unique_ptr<SCOPED_ENV> m_homeEnv;
    EMPTY_SECRET_STORE          m_store;
    VCS_SECRET_STORE*           m_previousStore = nullptr;
    REQUEST_HOST                m_host;
};


void setIdentity( git_repository* aRepo, const char* aName, const char* aEmail )
{
    git_config* config = nullptr;
    ASSERT_EQ( git_repository_config( &config, aRepo ), 0 );

    if( aName )
    {
        EXPECT_EQ( git_config_set_string( config, "user.name", aName ), 0 );
    }

    if( aEmail )
    {
        EXPECT_EQ( git_config_set_string( config, "user.email", aEmail ), 0 );
    }

    git_config_free( config );
}


std::string commitAuthor( git_repository* aRepo, const std::string& aHash )
{
    git_oid     oid;
    git_commit* commit = nullptr;
    git_oid_fromstr( &oid, aHash.c_str() );

    if( git_commit_lookup( &commit, aRepo, &oid ) != 0 )
        return "?";

    const git_signature* author = git_commit_author( commit );
    std::string          text = std::string( author->name ) + " <" + author->email + ">";
    git_commit_free( commit );
    return text;
}
} // namespace


TEST_F( VcsRequests, OwnChecksAndFieldTypes )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a\n" );
    repo.CommitAll( "first" );
    m_host.m_projectPath = repo.Path();
    VCS_IPC_HANDLER handler( &m_host );

    struct CASE
    {
        json request;
        json reply;
    };

    const CASE cases[] = {
        { { { "action", "get_commit_files" } }, error( "Missing 'hash' parameter" ) },
        { { { "action", "commit" }, { "message", "" }, { "authorName", "x" } }, error( "Commit message cannot be empty" ) },
        { { { "action", "create_branch" } }, error( "Branch name is required" ) },
        { { { "action", "switch_branch" }, { "name", "" } }, error( "Branch name is required" ) },
        { { { "action", "add_remote" }, { "name", "origin" } }, error( "Remote name and URL are required" ) },
        { { { "action", "add_remote" }, { "url", "https://example.org/r.git" } }, error( "Remote name and URL are required" ) },
        { { { "action", "get_commit_files" }, { "hash", "0123456789abcdef0123456789abcdef01234567" } }, nullptr },
        { { { "action", "create_branch" }, { "name", 5 } },
          error( "[json.exception.type_error.302] type must be string, but is number" ) },
        { { { "action", "stage" }, { "paths", { "a.txt", 3 } } },
          error( "[json.exception.type_error.302] type must be string, but is number" ) },
        { { { "action", "stage" }, { "paths", "a.txt" } }, ok( { { "staged", json::array() } } ) },
        { { { "action", "get_text_diff" }, { "filePath", "../outside.txt" } },
          error( "Path is outside the repository: ../outside.txt" ) },
        { { { "action", "get_text_diff" }, { "filePath", "/etc/passwd" } },
          error( "Path is outside the repository: /etc/passwd" ) },
    };

    repo.Write( "a.txt", "changed\n" );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.request.dump() );
        json reply = ask( handler, c.request );

        if( c.reply.is_null() )
        {
            EXPECT_EQ( reply.value( "success", true ), false ) << reply.dump();
        }
        else
        {
            EXPECT_EQ( reply, c.reply );
        }
    }

    // Neither stage request staged anything, and no branch was made.
    json status = ask( handler, { { "action", "get_status" } } )["payload"];
    EXPECT_EQ( status["staged"], json::array() );
    EXPECT_EQ( ask( handler, { { "action", "get_branches" } } )["payload"]["local"], json::array( { "main" } ) );
}


TEST_F( VcsRequests, NoRepositoryPayloadsThenInit )
{
    TEMP_DIR folder;
    WriteTextFile( m_home.File( wxS( ".git-credentials" ) ), "https://kim:tok@github.com\n" );
    m_host.m_projectPath = folder.Path();
    VCS_IPC_HANDLER handler( &m_host );

    EXPECT_EQ( ask( handler, { { "action", "get_status" } } ),
               ok( { { "hasRepo", false }, { "staged", json::array() }, { "unstaged", json::array() },
                     { "untracked", json::array() }, { "hasGitHubAuth", true }, { "githubUsername", "kim" },
                     { "hasGitLabAuth", false }, { "gitlabUsername", "" } } ) );
    EXPECT_EQ( ask( handler, { { "action", "get_remotes" } } ), ok( { { "remotes", json::array() } } ) );
    EXPECT_EQ( ask( handler, { { "action", "get_history" } } ), ok( { { "commits", json::array() } } ) );
    EXPECT_EQ( ask( handler, { { "action", "get_branches" } } ),
               ok( { { "branches", json::array() }, { "current", "" } } ) );

    for( const char* action : { "stage", "unstage", "discard_changes", "get_text_diff", "create_branch" } )
    {
        json request = { { "action", action }, { "paths", { "x" } }, { "name", "b" } };
        EXPECT_EQ( ask( handler, request ), error( "No repository open" ) ) << action;
    }

    EXPECT_EQ( ask( handler, { { "action", "init_repo" } } ), ok( { { "path", folder.PathUtf8() } } ) );

    json status = ask( handler, { { "action", "get_status" } } )["payload"];
    EXPECT_EQ( status["hasRepo"], true );
    EXPECT_EQ( status["hasRemote"], false );
    EXPECT_EQ( status["remotes"], json::array() );
    EXPECT_EQ( status["repoPath"], folder.PathUtf8() );
    EXPECT_TRUE( status.contains( "ahead" ) && status.contains( "behind" ) && status.contains( "remote" ) );
    EXPECT_EQ( status["githubUsername"], "kim" );

    EXPECT_EQ( ask( handler, { { "action", "add_remote" }, { "name", "origin" }, { "url", "https://e.org/r.git" } } ),
               ok( { { "name", "origin" }, { "url", "https://e.org/r.git" } } ) );
    status = ask( handler, { { "action", "get_status" } } )["payload"];
    EXPECT_EQ( status["hasRemote"], true );
    EXPECT_EQ( ask( handler, { { "action", "get_remotes" } } ),
               ok( { { "remotes", { { { "name", "origin" }, { "url", "https://e.org/r.git" } } } } } ) );
}


TEST_F( VcsRequests, StageCommitAndAuthors )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a\n" );
    repo.CommitAll( "first" );
    m_host.m_projectPath = repo.Path();
    VCS_IPC_HANDLER handler( &m_host );

    struct CASE
    {
        const char* configName;    ///< null: not configured
        const char* configEmail;
        json        fields;
        std::string author;
    };

    const std::string placeholder = VCS_IPC_HANDLER::PlaceholderAuthorEmail;

    const CASE cases[] = {
        { "Conf Name", "conf@example.org", json::object(), "Conf Name <conf@example.org>" },
        { "Conf Name", "conf@example.org", { { "authorName", "Given" } }, "Given <conf@example.org>" },
        { "Conf Name", "conf@example.org", { { "authorName", "G" }, { "authorEmail", "g@e.org" } }, "G <g@e.org>" },
        { nullptr, nullptr, json::object(), "Unknown <" + placeholder + ">" },
        { nullptr, nullptr, { { "authorName", "Given" } }, "Given <" + placeholder + ">" },
    };

    int n = 0;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.author );
        git_config* config = nullptr;
        ASSERT_EQ( git_repository_config( &config, repo.Repo() ), 0 );
        git_config_delete_entry( config, "user.name" );
        git_config_delete_entry( config, "user.email" );
        git_config_free( config );
        setIdentity( repo.Repo(), c.configName, c.configEmail );

        std::string name = "f" + std::to_string( n++ ) + ".txt";
        repo.Write( name, "x\n" );

        EXPECT_EQ( ask( handler, { { "action", "stage" }, { "paths", { name, name } } } ),
                   ok( { { "staged", { name, name } } } ) );
        EXPECT_EQ( ask( handler, { { "action", "get_status" } } )["payload"]["staged"].size(), 1u );

        json request = c.fields;
        request["action"] = "commit";
        request["message"] = " ";
        json reply = ask( handler, request );
        ASSERT_EQ( reply["success"], true ) << reply.dump();
        EXPECT_EQ( commitAuthor( repo.Repo(), reply["payload"]["hash"] ), c.author );
    }

    // Unstage and discard answer the paths they were given.
    repo.Write( "a.txt", "changed\n" );
    EXPECT_EQ( ask( handler, { { "action", "stage" }, { "paths", { "a.txt" } } } ), ok( { { "staged", { "a.txt" } } } ) );
    EXPECT_EQ( ask( handler, { { "action", "unstage" }, { "paths", { "a.txt" } } } ),
               ok( { { "unstaged", { "a.txt" } } } ) );
    EXPECT_EQ( ask( handler, { { "action", "discard_changes" }, { "paths", { "a.txt" } } } ),
               ok( { { "discarded", { "a.txt" } } } ) );
    EXPECT_EQ( repo.Read( "a.txt" ), "a\n" );

    EXPECT_EQ( ask( handler, { { "action", "create_branch" }, { "name", "side" } } ), ok( { { "branch", "side" } } ) );
    EXPECT_EQ( ask( handler, { { "action", "switch_branch" }, { "name", "side" } } ), ok( { { "branch", "side" } } ) );
    EXPECT_EQ( repo.Head(), "refs/heads/side" );
}


TEST_F( VcsRequests, TextDiffComparisons )
{
    TEST_REPO   repo;
    repo.Write( "a.txt", "one\ntwo\n" );
    repo.Write( "bin.dat", std::string( "a\0b\n", 4 ) );
    std::string first = repo.CommitAll( "first" );
    repo.Write( "a.txt", "one\nTWO\n" );
    repo.Write( "bin.dat", std::string( "a\0c\n", 4 ) );
    std::string second = repo.CommitAll( "second" );
    repo.Write( "a.txt", "one\nTWO\nthree\n" );
    repo.StageFile( "a.txt" );
    repo.Write( "a.txt", "one\nTWO\nthree\nfour\n" );
    repo.Write( "new.txt", "x\ny\nz" );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );

    struct CASE
    {
        std::string oldCommit;
        std::string newCommit;
        std::string oldContent;
        std::string newContent;
        std::string added;     ///< in the patch
        std::string missing;   ///< not in the patch
    };

    const CASE cases[] = {
        { "", "INDEX", "one\nTWO\n", "one\nTWO\nthree\n", "\n+three\n", "four" },
        { "INDEX", "", "one\nTWO\nthree\n", "one\nTWO\nthree\nfour\n", "\n+four\n", "+three" },
        { first, "", "one\ntwo\n", "one\nTWO\nthree\nfour\n", "\n-two\n+TWO\n+three\n+four\n", "@@ -0,0" },
        { first, second, "one\ntwo\n", "one\nTWO\n", "\n-two\n+TWO\n", "three" },
        { "HEAD~1", "HEAD", "one\ntwo\n", "one\nTWO\n", "\n-two\n+TWO\n", "three" },
        { "no-such-rev", second, "", "one\nTWO\n", "--- /dev/null\n+++ b/a.txt\n@@ -0,0 +1,2 @@\n+one\n+TWO\n", "-one" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.oldCommit + " -> " + c.newCommit );
        json diff = bridge.GetTextDiff( c.oldCommit, c.newCommit, "a.txt" );
        EXPECT_EQ( diff["filePath"], "a.txt" );
        EXPECT_EQ( diff["oldContent"], c.oldContent );
        EXPECT_EQ( diff["newContent"], c.newContent );
        std::string patch = diff["patch"];
        EXPECT_NE( patch.find( c.added ), std::string::npos ) << patch;
        EXPECT_EQ( patch.find( "\n" + c.missing ), std::string::npos ) << patch;
        // The path asked for is the only one diffed.
        EXPECT_EQ( patch.find( "bin.dat" ), std::string::npos ) << patch;
    }

    // An untracked file without a final line break is written as a new file.
    EXPECT_EQ( bridge.GetTextDiff( "HEAD", "", "new.txt" ),
               ( json{ { "filePath", "new.txt" }, { "oldContent", "" }, { "newContent", "x\ny\nz" },
                       { "patch", "--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1,3 @@\n+x\n+y\n+z\n" } } ) );

    // A zero byte on either side.
    for( const auto& [oldCommit, newCommit] : { std::pair<std::string, std::string>{ first, second }, { second, "" } } )
    {
        repo.Write( "bin.dat", newCommit.empty() ? "text now\n" : std::string( "a\0c\n", 4 ) );
        EXPECT_EQ( bridge.GetTextDiff( oldCommit, newCommit, "bin.dat" ),
                   ( json{ { "filePath", "bin.dat" }, { "isBinary", true } } ) );
    }
}


TEST_F( VcsRequests, FileAtCommitErrorsByStep )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "bytes\n" );
    std::string commit = repo.CommitAll( "first" );

    GIT_VCS_BRIDGE closed;
    EXPECT_EQ( ErrorOf( [&] { closed.GetFileAtCommit( commit, "a.txt" ); } ), "No repository open" );
    EXPECT_EQ( ErrorOf( [&] { closed.GetTextDiff( "", "", "a.txt" ); } ), "No repository open" );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
    EXPECT_EQ( bridge.GetFileAtCommit( commit, "a.txt" ), "bytes\n" );

    git_oid     blobId;
    ASSERT_EQ( git_blob_create_from_buffer( &blobId, repo.Repo(), "x", 1 ), 0 );
    char blobText[GIT_OID_HEXSZ + 1];
    git_oid_tostr( blobText, sizeof( blobText ), &blobId );

    const std::pair<std::string, std::string> cases[] = {
        { "not-hex", "parse oid: " },
        { "0123456789abcdef0123456789abcdef01234567", "commit lookup: " },
        { blobText, "commit lookup: " },
    };

    for( const auto& [id, step] : cases )
        EXPECT_EQ( ErrorOf( [&] { bridge.GetFileAtCommit( id, "a.txt" ); } ).rfind( step, 0 ), 0u ) << id;

    EXPECT_EQ( ErrorOf( [&] { bridge.GetFileAtCommit( commit, "missing.txt" ); } ).rfind( "tree entry: ", 0 ), 0u );

    // The blob's object is gone from the store.
    git_oid fileId;
    ASSERT_EQ( git_blob_create_from_buffer( &fileId, repo.Repo(), "bytes\n", 6 ), 0 );
    char fileText[GIT_OID_HEXSZ + 1];
    git_oid_tostr( fileText, sizeof( fileText ), &fileId );
    std::filesystem::remove( repo.PathUtf8() + "/.git/objects/" + std::string( fileText, 2 ) + "/" + ( fileText + 2 ) );

    GIT_VCS_BRIDGE fresh;
    ASSERT_TRUE( fresh.OpenRepo( repo.Path() ) );
    EXPECT_EQ( ErrorOf( [&] { fresh.GetFileAtCommit( commit, "a.txt" ); } ).rfind( "blob lookup: ", 0 ), 0u );
}


TEST_F( VcsRequests, VisualDiffSides )
{
    TEST_REPO   repo;
    repo.Write( "s.orvil_sch", "(orvil_sch old)" );
    std::string first = repo.CommitAll( "first" );
    repo.Write( "s.orvil_sch", "(orvil_sch mid)" );
    std::string second = repo.CommitAll( "second" );
    repo.Write( "s.orvil_sch", "(orvil_sch disk)" );
    repo.Write( "n.orvil_sch", "(orvil_sch new)" );
    m_host.m_projectPath = repo.Path();
    VCS_IPC_HANDLER handler( &m_host );

    // Stands in for the renderer: tells what it was given.
    handler.SetDiffRenderer(
            []( const std::string& aOld, const std::string& aNew, const std::string& aPath ) -> json
            {
                if( aNew == "(orvil_sch throw)" )
                    throw std::runtime_error( "SEXPR is not a list type!" );

                return { { "success", true }, { "fileIsNew", aOld.empty() }, { "old", aOld }, { "new", aNew },
                         { "path", aPath } };
            } );

    struct CASE
    {
        json request;
        json reply;
    };

    auto sides = []( const char* aOld, const char* aNew, const char* aPath, bool aSkipped = false )
    {
        json payload = { { "success", true }, { "fileIsNew", aSkipped ? false : *aOld == 0 }, { "old", aOld },
                         { "new", aNew }, { "path", aPath } };

        if( aSkipped )
            payload["beforeSkipped"] = true;

        return ok( payload );
    };

    const CASE cases[] = {
        { { { "oldCommit", "HEAD" }, { "filePath", "s.orvil_sch" } }, sides( "(orvil_sch mid)", "(orvil_sch disk)", "s.orvil_sch" ) },
        { { { "oldCommit", "HEAD" }, { "filePath", "n.orvil_sch" } }, sides( "", "(orvil_sch new)", "n.orvil_sch" ) },
        { { { "oldCommit", first }, { "newCommit", second }, { "filePath", "s.orvil_sch" } },
          sides( "(orvil_sch old)", "(orvil_sch mid)", "s.orvil_sch" ) },
        { { { "oldCommit", "HEAD" }, { "filePath", "n.orvil_sch" }, { "skipBefore", true } },
          sides( "", "(orvil_sch new)", "n.orvil_sch", true ) },
        { { { "oldCommit", "HEAD" }, { "filePath", "s.orvil_sch" }, { "skipBefore", true } },
          sides( "", "(orvil_sch disk)", "s.orvil_sch", true ) },
        { { { "oldCommit", "HEAD" }, { "filePath", "../s.orvil_sch" } },
          error( "Path is outside the repository: ../s.orvil_sch" ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.request.dump() );
        json request = c.request;
        request["action"] = "get_visual_diff";
        EXPECT_EQ( ask( handler, request ), c.reply );
    }

    repo.Write( "s.orvil_sch", "(orvil_sch throw)" );
    EXPECT_EQ( ask( handler, { { "action", "get_visual_diff" }, { "oldCommit", "HEAD" }, { "filePath", "s.orvil_sch" } } ),
               ( json{ { "success", false },
                       { "payload", { { "success", false }, { "message", "SEXPR is not a list type!" } } } } ) );

    // The real renderer answers another extension itself.
    VCS_IPC_HANDLER plain( &m_host );
    repo.Write( "notes.txt", "n\n" );
    EXPECT_EQ( ask( plain, { { "action", "get_visual_diff" }, { "oldCommit", "HEAD" }, { "filePath", "notes.txt" } } ),
               ( json{ { "success", false },
                       { "payload", { { "success", false }, { "error", "Unsupported file type: notes.txt" } } } } ) );
}


TEST_F( VcsRequests, ContextMenuItemsAndScripts )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a\n" );
    repo.CommitAll( "first" );
    m_host.m_projectPath = repo.Path();
    VCS_IPC_HANDLER handler( &m_host );

    using ITEMS = std::vector<std::pair<int, std::string>>;

    struct CASE
    {
        json        request;
        int         choice;
        ITEMS       items;
        std::string script;   ///< empty: none
    };

    const std::string odd = "we\"ird\\na'me\n.txt";

    const CASE cases[] = {
        { { { "path", "a.txt" }, { "isStaged", true } }, 6001,
          { { 6001, "Unstage" }, { 0, "" }, { 6002, "Discard Changes\xE2\x80\xA6" } }, "Actions.unstage([\"a.txt\"])" },
        { { { "path", odd }, { "isNew", true } }, 6000,
          { { 6000, "Stage" }, { 0, "" }, { 6002, "Delete File\xE2\x80\xA6" } },
          "Actions.stage([\"we\\\"ird\\\\na'me\\n.txt\"])" },
        { { { "path", "a.txt" } }, 6002, { { 6000, "Stage" }, { 0, "" }, { 6002, "Discard Changes\xE2\x80\xA6" } },
          "Actions.discard([\"a.txt\"])" },
        { { { "path", "a.txt" }, { "inGroup", true }, { "groupSize", 4 }, { "anyUnstageable", true }, { "anyStageable", true } },
          6004,
          { { 6003, "Stage 4 Selected Files" }, { 6004, "Unstage 4 Selected Files" }, { 0, "" },
            { 6005, "Discard 4 Selected Files\xE2\x80\xA6" } },
          "Actions.unstage([...State.multiSelected])" },
        { { { "path", "a.txt" }, { "inGroup", true }, { "groupSize", 2 }, { "anyUnstageable", true } }, 6003,
          { { 6003, "Stage 2 Selected Files" }, { 0, "" }, { 6005, "Discard 2 Selected Files\xE2\x80\xA6" } },
          "Actions.stage([...State.multiSelected])" },
        { { { "path", "a.txt" }, { "inGroup", true }, { "groupSize", 2 } }, 6005,
          { { 0, "" }, { 6005, "Discard 2 Selected Files\xE2\x80\xA6" } }, "Actions.discardSelected()" },
        { { { "path", "a.txt" } }, -1, { { 6000, "Stage" }, { 0, "" }, { 6002, "Discard Changes\xE2\x80\xA6" } }, "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.request.dump() );
        m_host.m_menus.clear();
        m_host.m_scripts.clear();
        m_host.m_choice = c.choice;

        json request = c.request;
        request["action"] = "show_context_menu";
        handler.OnMessage( wxString::FromUTF8( request.dump() ) );

        ASSERT_EQ( m_host.m_menus.size(), 1u );
        ITEMS items;

        for( const VCS_PAGE_HOST::MENU_ITEM& item : m_host.m_menus[0] )
            items.emplace_back( item.id, item.label.utf8_string() );

        EXPECT_EQ( items, c.items );
        EXPECT_EQ( m_host.Scripts(), c.script.empty() ? std::vector<std::string>() : std::vector<std::string>{ c.script } );
    }

    // A path out of the repository shows no menu.
    m_host.m_menus.clear();
    m_host.m_scripts.clear();
    handler.OnMessage( wxS( R"({"action":"show_context_menu","path":"../x"})" ) );
    EXPECT_TRUE( m_host.m_menus.empty() );
}


namespace
{
/// An editor frame that records the files it is asked to open.
class OPENING_PLAYER : public RECORDING_PLAYER
{
public:
    using RECORDING_PLAYER::RECORDING_PLAYER;

    bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl = 0 ) override
    {
        m_opened.push_back( aFileList );
        return true;
    }

    std::vector<std::vector<wxString>> m_opened;
};


class GuiVcsOpenInEditor : public VcsRequests
{
protected:
    void SetUp() override
    {
        VcsRequests::SetUp();
        m_log = std::make_unique<LOG_RECORDER>();
        m_viewer = new RECORDING_PLAYER( &m_qoway, nullptr, FRAME_SCH_DIFF_VIEWER );
        m_editor = new OPENING_PLAYER( &m_qoway, nullptr, FRAME_PCB_EDITOR );
        m_qoway.RegisterPlayer( FRAME_SCH_DIFF_VIEWER, m_viewer );
        m_qoway.RegisterPlayer( FRAME_PCB_EDITOR, m_editor );
        m_host.m_qoway = &m_qoway;
    }

    void TearDown() override
    {
        delete m_viewer;
        delete m_editor;
        m_log.reset();
        VcsRequests::TearDown();
    }

    json open( VCS_IPC_HANDLER& aHandler, const std::string& aPath, const std::string& aOld,
               const std::string& aNew, const json& aItems = json::array() )
    {
        return ask( aHandler, { { "action", "open_in_editor" }, { "filePath", aPath }, { "oldCommit", aOld },
                                { "newCommit", aNew }, { "changedItems", aItems } } );
    }

    QOWAY                         m_qoway;
    RECORDING_PLAYER*             m_viewer = nullptr;
    OPENING_PLAYER*               m_editor = nullptr;
    std::unique_ptr<LOG_RECORDER> m_log;
};


int modeOf( const std::string& aPath )
{
    struct stat info;
    return lstat( aPath.c_str(), &info ) == 0 ? int( info.st_mode & 0777 ) : -1;
}
} // namespace


TEST_F( GuiVcsOpenInEditor, FailuresAnswerTheirText )
{
    TEST_REPO   repo;
    repo.Write( "s.orvil_sch", "(orvil_sch one)" );
    std::string first = repo.CommitAll( "first" );
    repo.Remove( "s.orvil_sch" );
    std::string second = repo.CommitAll( "second" );
    m_host.m_projectPath = repo.Path();
    VCS_IPC_HANDLER handler( &m_host );

    const std::string full = repo.PathUtf8() + "/gone.orvil_pcb";

    const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
        { "", "", "", "No file path provided" },
        { ".orvil_sch", "", "", "Not a schematic or PCB file" },
        { "a/b.orvil_pc", "", "", "Not a schematic or PCB file" },
        { "notes.txt.sch", "", "", "Not a schematic or PCB file" },
        { "s.orvil_sch", first, second, "Could not prepare after-state for diff viewer" },
        { "gone.orvil_pcb", "", "", "File not found: " + full },
        { "../x/s.orvil_sch", "", "", "Path is outside the repository: ../x/s.orvil_sch" },
    };

    for( const auto& [path, oldCommit, newCommit, text] : cases )
        EXPECT_EQ( open( handler, path, oldCommit, newCommit ), error( text ) ) << path;

    EXPECT_TRUE( m_viewer->m_mails.empty() );

    // Without a switchboard neither window opens.
    repo.Write( "b.orvil_pcb", "(orvil_pcb)" );
    m_host.m_qoway = nullptr;
    EXPECT_EQ( open( handler, "s.orvil_sch", "HEAD", "" ), error( "Failed to open diff viewer" ) );
    EXPECT_EQ( open( handler, "b.orvil_pcb", "", "" ), error( "Failed to open editor" ) );
}


TEST_F( GuiVcsOpenInEditor, SchematicGoesToTheViewerThroughPrivateFiles )
{
    TEST_REPO   repo;
    repo.Write( "sheet.orvil_sch", "(orvil_sch one)" );
    std::string first = repo.CommitAll( "first" );
    repo.Write( "sheet.orvil_sch", "(orvil_sch two)" );
    repo.Write( "added.orvil_sch", "(orvil_sch added)" );
    std::string second = repo.CommitAll( "second" );
    repo.Write( "sheet.orvil_sch", "(orvil_sch disk)" );
    m_host.m_projectPath = repo.Path();

    std::string dir;
    {
        VCS_IPC_HANDLER handler( &m_host );
        json            items = { { { "uuid", "u1" } }, { { "x", 1 } }, { { "uuid", "" } }, { { "uuid", "u2" } } };

        // A history entry: both sides from the commits.
        EXPECT_EQ( open( handler, "sheet.orvil_sch", first, second, items ), ok( json::object() ) );
        dir = handler.DiffTempDir();
        ASSERT_FALSE( dir.empty() );
        EXPECT_EQ( modeOf( dir ), 0700 );

        const std::string before = dir + "/vcs_before_" + first.substr( 0, 8 ) + ".orvil_sch";
        const std::string after = dir + "/vcs_after_" + second.substr( 0, 8 ) + ".orvil_sch";
        ASSERT_EQ( m_viewer->m_mails.size(), 1u );
        EXPECT_EQ( m_viewer->m_mails[0].command, MAIL_SCH_DIFF_VIEW );
        EXPECT_EQ( m_viewer->m_mails[0].payload, "{\"after_path\":\"" + after + "\",\"before_path\":\"" + before
                                                         + "\",\"changed_uuids\":[\"u1\",\"u2\"],"
                                                           "\"sheet_path\":\"sheet.orvil_sch\"}" );
        EXPECT_EQ( ReadTextFile( wxString::FromUTF8( before ) ), "(orvil_sch one)" );
        EXPECT_EQ( ReadTextFile( wxString::FromUTF8( after ) ), "(orvil_sch two)" );
        EXPECT_EQ( modeOf( before ), 0600 );
        EXPECT_EQ( modeOf( after ), 0600 );

        // A working-copy change: the after side is the file itself; a link planted in the
        // folder is replaced by nothing of its target.
        TEMP_DIR    elsewhere;
        std::string target = elsewhere.PathUtf8() + "/target";
        WriteTextFile( wxString::FromUTF8( target ), "keep" );
        std::filesystem::create_symlink( target, dir + "/vcs_before_HEAD.orvil_sch" );

        EXPECT_EQ( open( handler, "sheet.orvil_sch", "HEAD", "", json::object() ), ok( json::object() ) );
        ASSERT_EQ( m_viewer->m_mails.size(), 2u );
        json mail = json::parse( m_viewer->m_mails[1].payload );
        EXPECT_EQ( mail["after_path"], repo.PathUtf8() + "/sheet.orvil_sch" );
        EXPECT_EQ( mail["before_path"], "" );
        EXPECT_EQ( ReadTextFile( wxString::FromUTF8( target ) ), "keep" );

        // A schematic added in the commit has no before side.
        EXPECT_EQ( open( handler, "added.orvil_sch", first, second ), ok( json::object() ) );
        ASSERT_EQ( m_viewer->m_mails.size(), 3u );
        mail = json::parse( m_viewer->m_mails[2].payload );
        EXPECT_EQ( mail["before_path"], "" );
        EXPECT_EQ( mail["after_path"], dir + "/vcs_after_" + second.substr( 0, 8 ) + ".orvil_sch" );

        // An element that is not an object fails the request.
        EXPECT_EQ( open( handler, "sheet.orvil_sch", "HEAD", "", json::array( { 3 } ) )["success"], false );
    }

    // The folder goes with the handler.
    EXPECT_FALSE( std::filesystem::exists( dir ) );
}


TEST_F( GuiVcsOpenInEditor, BoardOpensTheCurrentFile )
{
    TEST_REPO   repo;
    repo.Write( "b.orvil_pcb", "(orvil_pcb one)" );
    std::string first = repo.CommitAll( "first" );
    m_host.m_projectPath = repo.Path();
    VCS_IPC_HANDLER handler( &m_host );

    EXPECT_EQ( open( handler, "b.orvil_pcb", "no-such", first ), ok( json::object() ) );
    ASSERT_EQ( m_editor->m_opened.size(), 1u );
    EXPECT_EQ( m_editor->m_opened[0], std::vector<wxString>{ repo.Path() + wxS( "/b.orvil_pcb" ) } );
    EXPECT_TRUE( m_editor->IsShown() );
    EXPECT_TRUE( m_viewer->m_mails.empty() );
    EXPECT_TRUE( handler.DiffTempDir().empty() );
}
