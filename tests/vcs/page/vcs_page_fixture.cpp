// What the version-control page's browser tests need from the program:
//   vcs_page_fixture page <file> [light|dark] [settings]
//                                          the page as the window hands it to the web view;
//                                          settings as JSON {githubApi, gitlabHost, debugLog}
//   vcs_page_fixture record <file>         the request handler's answers on a real repository
//
// The recording is {"<scene>": {"<name>": reply}} with each reply {"success", "payload"} or
// {"success": false, "error"}, as the handler hands it to the page.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include <git2.h>
#include <nlohmann/json.hpp>
#include <wx/init.h>

#include <event_pump.h>
#include <git_vcs_bridge.h>
#include <process/orvil_cli_util.h>
#include <qoface_base.h>
#include <vcs_ipc_handler.h>
#include <vcs_page_host.h>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
// The least module object that Qoface() can hand out in this program: starting always succeeds,
// ending does nothing, and no window or interface is offered.
class VCS_PAGE_FIXTURE_QOFACE : public QOFACE_BASE
{
public:
    VCS_PAGE_FIXTURE_QOFACE() : QOFACE_BASE( "vcs_page_fixture", FACE_VCS ) {}

    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
};


// Collects the page scripts instead of running them, so a reply can be read back as text.
// m_scripts holds what was run since the last request, because sendRequest() empties it first.
class FIXTURE_HOST : public VCS_PAGE_HOST
{
public:
    wxString CurrentProjectPath() const override { return m_path; }
    void     RunPageScript( const wxString& aScript ) override { m_scripts.push_back( aScript.utf8_string() ); }

    wxString                 m_path;
    std::vector<std::string> m_scripts;
};


void writeFile( const fs::path& aFile, const std::string& aText )
{
    // Missing parent folders are made on the way, and an existing file is replaced. An error on
    // the stream throws, which ends the whole recording instead of letting later steps build on a
    // missing file.
    fs::create_directories( aFile.parent_path() );
    std::ofstream out( aFile, std::ios::binary );
    out << aText;

    if( !out.good() )
        throw std::runtime_error( "cannot write " + aFile.string() );
}


void setConfig( git_repository* aRepo, const char* aKey, const char* aValue )
{
    git_config* config = nullptr;

    if( git_repository_config( &config, aRepo ) < 0 || git_config_set_string( config, aKey, aValue ) < 0 )
        throw std::runtime_error( std::string( "cannot set " ) + aKey );

    git_config_free( config );
}


/// Hands aAction to the handler; the scripts it runs for the page land in aHost.
void sendRequest( VCS_IPC_HANDLER& aHandler, FIXTURE_HOST& aHost, const std::string& aAction, json aFields )
{
    // A caller's {} arrives as a JSON null, which is turned into an empty object here before the
    // two common fields are added.
    json request = aFields.is_object() ? aFields : json::object();
    request["action"] = aAction;
    request["requestId"] = "rec";

    aHost.m_scripts.clear();
    aHandler.OnMessage( wxString::FromUTF8( request.dump() ) );
}


/// The one reply among aHost's page scripts, without its request id.
json replyOf( const FIXTURE_HOST& aHost, const std::string& aAction )
{
    // Must match the handler's script text to the letter; a change of that wrapper there has to be
    // repeated here.
    const std::string prefix = "if(typeof VcsApp !== 'undefined') VcsApp.onResponse(";

    // rfind() with position 0 only tests whether the script starts with prefix. No script, a
    // second script or a different call all throw.
    if( aHost.m_scripts.size() != 1 || aHost.m_scripts[0].rfind( prefix, 0 ) != 0 )
        throw std::runtime_error( "no single reply to " + aAction );

    std::string text = aHost.m_scripts[0].substr( prefix.size() );
    // Cuts the closing ");": from {"success":true}); the last two characters go and
    // {"success":true} is parsed.
    json        reply = json::parse( text.substr( 0, text.size() - 2 ) );
    reply.erase( "requestId" );

    return reply;
}


/// The handler's one reply to aAction.
json ask( VCS_IPC_HANDLER& aHandler, FIXTURE_HOST& aHost, const std::string& aAction, json aFields )
{
    // Only for actions that the handler answers before OnMessage() returns; with a later reply
    // there would be no script yet and replyOf() would throw.
    sendRequest( aHandler, aHost, aAction, aFields );
    return replyOf( aHost, aAction );
}


/// The handler's reply to aAction when a worker thread answers it, once it has come.
json askLater( VCS_IPC_HANDLER& aHandler, FIXTURE_HOST& aHost, const std::string& aAction, json aFields )
{
    sendRequest( aHandler, aHost, aAction, aFields );
    // The loop has to turn for the worker's result to reach this thread. After 30 seconds without
    // a script the wait ends, and replyOf() throws.
    PumpConsoleEventsUntil( [&]() { return !aHost.m_scripts.empty(); }, 30000 );
    return replyOf( aHost, aAction );
}


/// A transfer's reply as the handler hands it over once its worker is done.
json transferReply( const json& aPayload )
{
    // Lifts success out of the payload to the top level and keeps the payload whole; a payload
    // without the field counts as failed. Used for push and pull, which the recording calls on the
    // bridge directly.
    return { { "success", aPayload.value( "success", false ) }, { "payload", aPayload } };
}


/// The full hash of HEAD~aBack.
std::string commitHash( GIT_VCS_BRIDGE& aBridge, int aBack )
{
    // 0 gives "HEAD" and 40 gives "HEAD~40", the root of a history of 41 commits.
    return aBridge.ResolveRef( aBack ? "HEAD~" + std::to_string( aBack ) : std::string( "HEAD" ) );
}


// Each scene works in its own subfolder. Where there is a bridge named setup, it prepares the
// repository, and handler answers requests on that same repository. The order of the calls
// matters, since a reply shows the state left by the calls before it. An exception gives up the
// whole recording.
json record( const fs::path& aFolder )
{
    json scenes;

    // 41 commits: the root adds two files, each later one changes a counter file.
    {
        const fs::path repo = aFolder / "history";
        fs::create_directories( repo );

        GIT_VCS_BRIDGE setup;
        setup.InitRepo( wxString::FromUTF8( repo.string() ) );
        writeFile( repo / "root.txt", "first line\nsecond line\n" );
        writeFile( repo / "lib/a.txt", "a\n" );
        setup.Stage( { ".gitignore", "root.txt", "lib/a.txt" } );
        setup.Commit( "Root commit\n\nWith a body.", "Bo Root", "bo@example.org" );

        for( int i = 1; i <= 40; ++i )
        {
            writeFile( repo / "count.txt", std::to_string( i ) + "\n" );
            setup.Stage( { "count.txt" } );
            setup.Commit( "Count " + std::to_string( i ), "Cy Count", "cy@example.org" );
        }

        FIXTURE_HOST host;
        host.m_path = wxString::FromUTF8( repo.string() );
        VCS_IPC_HANDLER handler( &host );
        json& scene = scenes["history"];
        std::string root = commitHash( setup, 40 );
        std::string head = commitHash( setup, 0 );

        scene["get_status"] = ask( handler, host, "get_status", {} );
        scene["get_branches"] = ask( handler, host, "get_branches", {} );
        scene["get_user_config"] = ask( handler, host, "get_user_config", {} );
        // 41 commits exist, so this asks for all of them; the next request starts at offset 40 and
        // leaves only the root commit, 41 - 40 = 1.
        scene["get_history"] = ask( handler, host, "get_history", { { "count", 41 }, { "offset", 0 } } );
        scene["history_page_2"] = ask( handler, host, "get_history", { { "count", 41 }, { "offset", 40 } } );
        scene["get_commit_files"] = ask( handler, host, "get_commit_files", { { "hash", head } } );
        scene["root_files"] = ask( handler, host, "get_commit_files", { { "hash", root } } );
        scene["get_text_diff"] = ask( handler, host, "get_text_diff",
                                      { { "oldCommit", commitHash( setup, 1 ) }, { "newCommit", head },
                                        { "filePath", "count.txt" } } );
        scene["root_text_diff"] = ask( handler, host, "get_text_diff",
                                       { { "oldCommit", "" }, { "newCommit", root }, { "filePath", "root.txt" } } );
    }

    // A repository whose remote has a branch that is not local; then one commit to push.
    {
        const fs::path repo = aFolder / "remote";
        const fs::path bare = aFolder / "remote.git";
        fs::create_directories( repo );

        git_repository* remoteRepo = nullptr;

        if( git_repository_init( &remoteRepo, bare.c_str(), 1 ) < 0 )
            throw std::runtime_error( "cannot make the bare repository" );

        // Only the handle is released; the repository stays on disk and serves as a remote that
        // needs no network.
        git_repository_free( remoteRepo );

        GIT_VCS_BRIDGE setup;
        setup.InitRepo( wxString::FromUTF8( repo.string() ) );
        writeFile( repo / "a.txt", "a\n" );
        setup.Stage( { ".gitignore", "a.txt" } );
        setup.Commit( "First", "Ann", "ann@example.org" );
        setup.AddRemote( "origin", bare.string() );
        setup.Push( "origin" );
        // The branch is pushed and then left again, because git refuses to delete the branch that
        // is checked out. Once the local one is deleted below, only origin/other remains.
        setup.CreateBranch( "other" );
        setup.SwitchBranch( "other" );
        setup.Push( "origin" );
        setup.SwitchBranch( "main" );

        git_reference* branch = nullptr;

        if( git_branch_lookup( &branch, setup.m_repo, "other", GIT_BRANCH_LOCAL ) < 0 || git_branch_delete( branch ) < 0 )
            throw std::runtime_error( "cannot delete the branch" );

        git_reference_free( branch );
        // feature is never pushed, so the list also has a branch that exists only locally.
        setup.CreateBranch( "feature" );
        setup.Fetch( "origin" );

        FIXTURE_HOST host;
        host.m_path = wxString::FromUTF8( repo.string() );
        VCS_IPC_HANDLER handler( &host );
        json& scene = scenes["remote"];

        scene["get_status"] = ask( handler, host, "get_status", {} );
        scene["get_branches"] = ask( handler, host, "get_branches", {} );
        scene["get_user_config"] = ask( handler, host, "get_user_config", {} );
        scene["get_history"] = ask( handler, host, "get_history", { { "count", 41 }, { "offset", 0 } } );
        // Names a remote branch without a local counterpart; the branch list recorded next shows
        // what the switch made of it.
        scene["switch_branch"] = ask( handler, host, "switch_branch", { { "name", "origin/other" } } );
        scene["branches_after_switch"] = ask( handler, host, "get_branches", {} );
        // The reply is not recorded. The switch back is needed because the commits and pushes that
        // follow belong on main.
        ask( handler, host, "switch_branch", { { "name", "main" } } );

        writeFile( repo / "a.txt", "a, changed\n" );
        setup.Stage( { "a.txt" } );
        setup.Commit( "Second", "Ann", "ann@example.org" );
        scene["status_ahead"] = ask( handler, host, "get_status", {} );
        scene["push"] = transferReply( setup.Push( "origin" ) );
        scene["status_after_push"] = ask( handler, host, "get_status", {} );
        scene["pull"] = transferReply( setup.Pull() );

        // The remote and the branch change the same line: the pull stops with a conflict.
        std::string second = commitHash( setup, 0 );
        writeFile( repo / "a.txt", "a, remote\n" );
        setup.Stage( { "a.txt" } );
        setup.Commit( "Remote", "Ann", "ann@example.org" );
        setup.Push( "origin" );

        git_object* back = nullptr;

        // Moves main and the files back to "Second", while the remote keeps "Remote". The commit
        // "Local" then gives each side a different child of the same commit, both changing the
        // only line of a.txt, so they cannot be merged automatically.
        if( git_revparse_single( &back, setup.m_repo, second.c_str() ) < 0
            || git_reset( setup.m_repo, back, GIT_RESET_HARD, nullptr ) < 0 )
            throw std::runtime_error( "cannot reset the branch" );

        git_object_free( back );
        writeFile( repo / "a.txt", "a, local\n" );
        setup.Stage( { "a.txt" } );
        setup.Commit( "Local", "Ann", "ann@example.org" );
        scene["pull_conflicts"] = transferReply( setup.Pull() );
    }

    // A repository with one commit, then changes of every kind; names hold quotes, angle
    // brackets and apostrophes.
    {
        const fs::path repo = aFolder / "repo";
        fs::create_directories( repo );

        GIT_VCS_BRIDGE setup;
        setup.InitRepo( wxString::FromUTF8( repo.string() ) );
        // The commit request below carries only a message, so the author has to come from the
        // repository's configuration; HOME is a fresh folder during the recording.
        setConfig( setup.m_repo, "user.name", "Ann O'Neil" );
        setConfig( setup.m_repo, "user.email", "ann@example.org" );

        for( const char* name : { "notes.txt", "lib/both.txt", "keep.txt" } )
            writeFile( repo / name, std::string( name ) + "\n" );

        setup.Stage( { ".gitignore", "notes.txt", "lib/both.txt", "keep.txt" } );
        setup.Commit( "First", "Ann O'Neil", "ann@example.org" );

        writeFile( repo / "notes.txt", "notes, staged\n" );
        writeFile( repo / "lib/both.txt", "both, staged\n" );
        setup.Stage( { "notes.txt", "lib/both.txt" } );
        // Written after staging, so this file has a staged change and an unstaged one at the same
        // time. notes.txt is only staged, keep.txt only changed.
        writeFile( repo / "lib/both.txt", "both, staged, then changed again\n" );
        writeFile( repo / "keep.txt", "keep, changed\n" );
        writeFile( repo / "new \"<b>\"'s.txt", "untracked\n" );
        writeFile( repo / "board.orvil_pcb", "(orvil_pcb)\n" );

        FIXTURE_HOST host;
        host.m_path = wxString::FromUTF8( repo.string() );
        VCS_IPC_HANDLER handler( &host );
        json& scene = scenes["repo"];

        scene["get_status"] = ask( handler, host, "get_status", {} );
        scene["get_branches"] = ask( handler, host, "get_branches", {} );
        scene["get_user_config"] = ask( handler, host, "get_user_config", {} );
        scene["get_history"] = ask( handler, host, "get_history", { { "count", 41 }, { "offset", 0 } } );
        scene["stage"] = ask( handler, host, "stage", { { "paths", { "keep.txt" } } } );
        scene["status_after_stage"] = ask( handler, host, "get_status", {} );
        // Takes keep.txt out again, so the commit below holds just notes.txt and the staged text
        // of lib/both.txt. What remains is keep.txt, the later change of lib/both.txt and the two
        // untracked files.
        scene["unstage"] = ask( handler, host, "unstage", { { "paths", { "keep.txt" } } } );
        scene["commit"] = ask( handler, host, "commit", { { "message", "Second" } } );
        scene["status_after_commit"] = ask( handler, host, "get_status", {} );

        // Both calls come before add_remote, as their replies are to show a repository without a
        // remote.
        scene["push_no_remote"] = transferReply( setup.Push( "origin" ) );
        scene["pull_no_remote"] = transferReply( setup.Pull() );
        scene["create_branch"] = ask( handler, host, "create_branch", { { "name", "topic" } } );
        scene["switch_branch"] = ask( handler, host, "switch_branch", { { "name", "topic" } } );
        scene["add_remote_empty"] = ask( handler, host, "add_remote", { { "name", "origin" }, { "url", "" } } );
        scene["add_remote"] = ask( handler, host, "add_remote",
                                   { { "name", "origin" }, { "url", "https://example.org/ann/board.git" } } );
        scene["status_after_add_remote"] = ask( handler, host, "get_status", {} );
    }

    // A committed schematic changed in the working tree, on a machine without the exporter.
    {
        const fs::path repo = aFolder / "visual";
        fs::create_directories( repo );

        GIT_VCS_BRIDGE setup;
        setup.InitRepo( wxString::FromUTF8( repo.string() ) );
        writeFile( repo / "amp.orvil_sch", "(orvil_sch (version 1)\n"
                                           "  (symbol (lib_id \"R\") (at 50.8 25.4 0) (uuid s1))\n)\n" );
        setup.Stage( { ".gitignore", "amp.orvil_sch" } );
        setup.Commit( "First", "Ann", "ann@example.org" );
        // Keeps s1 as it was and adds s2, so the comparison has one new symbol, at 76.2 25.4, and
        // no other change.
        writeFile( repo / "amp.orvil_sch", "(orvil_sch (version 1)\n"
                                           "  (symbol (lib_id \"R\") (at 50.8 25.4 0) (uuid s1))\n"
                                           "  (symbol (lib_id \"C\") (at 76.2 25.4 0) (uuid s2))\n)\n" );

        FIXTURE_HOST host;
        host.m_path = wxString::FromUTF8( repo.string() );
        VCS_IPC_HANDLER handler( &host );
        json& scene = scenes["visual"];

        scene["get_status"] = ask( handler, host, "get_status", {} );
        scene["get_branches"] = ask( handler, host, "get_branches", {} );
        scene["get_user_config"] = ask( handler, host, "get_user_config", {} );
        scene["get_history"] = ask( handler, host, "get_history", { { "count", 41 }, { "offset", 0 } } );
        scene["get_text_diff"] = ask( handler, host, "get_text_diff",
                                      { { "oldCommit", "HEAD" }, { "newCommit", "" }, { "filePath", "amp.orvil_sch" } } );

        // The program's folder holds no exporter.
        OrvilCliUtil::SetExecutablePathOverride( wxString::FromUTF8( ( aFolder / "visual-program" / "orvil" ).string() ) );
        // A worker thread answers this one, hence askLater(). The override is lifted only after
        // the wait, because the worker runs while this thread is waiting.
        scene["get_visual_diff"] = askLater( handler, host, "get_visual_diff",
                                             { { "oldCommit", "HEAD" }, { "newCommit", "" },
                                               { "filePath", "amp.orvil_sch" }, { "skipBefore", false } } );
        OrvilCliUtil::SetExecutablePathOverride( wxEmptyString );
    }

    // A project folder without a repository, then initialised.
    {
        const fs::path plain = aFolder / "plain";
        fs::create_directories( plain );
        writeFile( plain / "board.orvil_pro", "{}\n" );

        FIXTURE_HOST host;
        host.m_path = wxString::FromUTF8( plain.string() );
        VCS_IPC_HANDLER handler( &host );
        json& scene = scenes["norepo"];

        scene["get_status"] = ask( handler, host, "get_status", {} );
        scene["get_branches"] = ask( handler, host, "get_branches", {} );
        scene["get_history"] = ask( handler, host, "get_history", { { "count", 41 }, { "offset", 0 } } );
        scene["init_repo"] = ask( handler, host, "init_repo", {} );
        scene["status_after_init"] = ask( handler, host, "get_status", {} );
    }

    return scenes;
}
} // namespace


QOFACE_BASE& Qoface()
{
    static VCS_PAGE_FIXTURE_QOFACE module;
    return module;
}


int main( int argc, char** argv )
{
    // argv[1] is read only if a file name follows it, so argv[2] exists once the mode check below
    // has passed.
    std::string mode = argc >= 3 ? argv[1] : "";

    if( mode != "page" && mode != "record" )
    {
        fprintf( stderr, "usage: vcs_page_fixture page <file> [light] | record <file>\n" );
        return 2;
    }

    wxInitializer init;
    std::string   out;

    if( mode == "page" )
    {
        wxString page = GetVcsHtmlTemplate();

        // Settings come after the theme on the command line, so a theme has to be given with them.
        // Fields left out of the JSON get an empty text or false.
        if( argc >= 5 )
        {
            json              given = json::parse( argv[4] );
            VCS_PAGE_SETTINGS settings;
            settings.githubApi = wxString::FromUTF8( given.value( "githubApi", std::string() ) );
            settings.gitlabHost = wxString::FromUTF8( given.value( "gitlabHost", std::string() ) );
            settings.debugLog = given.value( "debugLog", false );
            page = VcsConfiguredPage( page, settings );
        }

        // Dark is the default: only the exact word "light" gives the light page. The theme is
        // applied last, to the page that already has its settings.
        out = VcsThemedPage( page, !( argc >= 4 && std::string( argv[3] ) == "light" ) ).utf8_string();
    }
    else
    {
        // Nothing of the user's git configuration or accounts may leak into the recording.
        std::error_code error;
        // The process number keeps runs at the same time out of each other's folder.
        fs::path        folder = fs::temp_directory_path() / ( "vcs-record-" + std::to_string( getpid() ) );
        fs::create_directories( folder / "home" );
        // Set before git_libgit2_init(), which works out the search paths for configuration files
        // from the environment. TZ keeps recorded times from depending on the machine's zone.
        setenv( "HOME", ( folder / "home" ).c_str(), 1 );
        setenv( "XDG_CONFIG_HOME", ( folder / "home" ).c_str(), 1 );
        setenv( "GIT_CONFIG_NOSYSTEM", "1", 1 );
        setenv( "TZ", "UTC", 1 );
        git_libgit2_init();

        try
        {
            // One space of indentation puts each value on its own line; object keys are written in
            // sorted order, so the order of recording does not show in the file.
            out = record( folder ).dump( 1 );
        }
        catch( const std::exception& e )
        {
            // out stays empty after an exception, which makes the last line return 1; the cleanup
            // below still runs.
            fprintf( stderr, "vcs_page_fixture: %s\n", e.what() );
        }

        git_libgit2_shutdown();
        // The overload with an error code does not throw, so leftover files cannot spoil a
        // finished recording.
        fs::remove_all( folder, error );
    }

    std::ofstream file( argv[2], std::ios::binary );
    file << out;
    // 0 only if the stream is still good and there was something to write; 2 is kept for wrong
    // usage.
    return file.good() && !out.empty() ? 0 : 1;
}
