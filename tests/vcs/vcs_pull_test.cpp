// Pull through the window's request and through the project tree's command on real repositories:
// behind, ahead, diverged and conflicting; and a remote given relative to the working tree.
#include <filesystem>

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <git_vcs_bridge.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <vcs_ipc_handler.h>

#include "event_pump.h"
#include "git_test_repo.h"
#include "vcs_test_host.h"

using json = nlohmann::json;

namespace
{
enum class PULL_SCENE
{
    BEHIND,
    AHEAD,
    DIVERGED,
    CONFLICTING
};


/// A working repository with "origin" (a bare repository) set up for aScene. Commit times are
/// fixed, so two set-ups of one scene have the same commits.
struct PULL_SETUP
{
    TEST_REPO   origin{ true };
    TEST_REPO   work;
    std::string base;
    std::string remoteTip;

    explicit PULL_SETUP( PULL_SCENE aScene )
    {
        work.Write( "a.txt", "one\ntwo\nthree\n" );
        base = work.CommitAll( "base", 1000000000 );
        work.PushAndFetch( "origin", origin.PathUtf8(), { "main" } );

        if( aScene == PULL_SCENE::AHEAD )
        {
            work.Write( "b.txt", "local\n" );
            work.CommitAll( "local", 1000000300 );
            return;
        }

        // The remote moves on; main goes back to the base.
        work.Write( "a.txt", "one\ntwo, remote\nthree\n" );
        remoteTip = work.CommitAll( "remote", 1000000100 );
        work.PushAndFetch( "origin", origin.PathUtf8(), { "main" } );
        work.CreateBranch( "aside", base );
        work.Checkout( "aside" );
        work.CreateBranch( "main", base );
        work.Checkout( "main" );
        work.DeleteBranch( "aside" );

        if( aScene == PULL_SCENE::DIVERGED )
        {
            work.Write( "b.txt", "local\n" );
            work.CommitAll( "local", 1000000200 );
        }
        else if( aScene == PULL_SCENE::CONFLICTING )
        {
            work.Write( "a.txt", "one\ntwo, local\nthree\n" );
            work.CommitAll( "local", 1000000200 );
        }
    }
};


/// What a pull left: HEAD's tree, its parents, the files and the conflicts.
struct PULL_RESULT
{
    std::string              tree;
    std::vector<std::string> parents;
    std::string              a;
    std::string              b;
    std::vector<std::string> conflicts;
    bool                     merging = false;

    bool operator==( const PULL_RESULT& aOther ) const
    {
        return tree == aOther.tree && parents == aOther.parents && a == aOther.a && b == aOther.b
               && conflicts == aOther.conflicts && merging == aOther.merging;
    }
};


std::string oidString( const git_oid* aOid )
{
    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr( text, sizeof( text ), aOid );
    return text;
}


PULL_RESULT resultOf( TEST_REPO& aWork, const std::vector<std::string>& aConflicts )
{
    git_repository* repo = nullptr;
    EXPECT_EQ( git_repository_open( &repo, aWork.PathUtf8().c_str() ), 0 );

    PULL_RESULT result;
    git_object* head = nullptr;

    if( git_revparse_single( &head, repo, "HEAD" ) == 0 )
    {
        git_commit* commit = reinterpret_cast<git_commit*>( head );
        result.tree = oidString( git_commit_tree_id( commit ) );

        for( unsigned int i = 0; i < git_commit_parentcount( commit ); ++i )
            result.parents.push_back( oidString( git_commit_parent_id( commit, i ) ) );

        git_object_free( head );
    }

    result.merging = git_repository_state( repo ) == GIT_REPOSITORY_STATE_MERGE;
    git_repository_free( repo );
    result.a = aWork.Read( "a.txt" );
    result.b = aWork.Exists( "b.txt" ) ? aWork.Read( "b.txt" ) : "(none)";
    result.conflicts = aConflicts;
    return result;
}


class VcsPull : public GIT_TEST
{
protected:
    json askPull( TEST_REPO& aWork )
    {
        m_host.m_projectPath = aWork.Path();
        VCS_IPC_HANDLER handler( &m_host );
        size_t          before = m_host.m_scripts.size();
        handler.OnMessage( wxS( R"({"action":"pull","requestId":"p"})" ) );

        if( !PumpConsoleEventsUntil( [&]() { return m_host.m_scripts.size() > before; }, 30000 ) )
            return nullptr;

        std::string script = m_host.m_scripts.back().utf8_string();
        std::string prefix = ReplyScript( "" ).substr( 0, ReplyScript( "" ).size() - 2 );
        return json::parse( script.substr( prefix.size(), script.size() - prefix.size() - 2 ) );
    }

    RECORDING_HOST m_host;
};
} // namespace


TEST_F( VcsPull, TheWindowPullsAsTheProjectTreeDoes )
{
    struct CASE
    {
        PULL_SCENE  scene;
        const char* what;
        const char* message;
        const char* a;       ///< a.txt afterwards
        size_t      parents; ///< of HEAD afterwards
        std::vector<std::string> conflicts;
    };

    const CASE cases[] = {
        { PULL_SCENE::BEHIND, "behind: fast-forwarded", "Pulled: fast-forwarded to the remote branch",
          "one\ntwo, remote\nthree\n", 1, {} },
        { PULL_SCENE::AHEAD, "ahead: nothing to do", "Already up to date", "one\ntwo\nthree\n", 1, {} },
        { PULL_SCENE::DIVERGED, "diverged: merged", "Pulled: merged the remote branch", "one\ntwo, remote\nthree\n",
          2, {} },
        { PULL_SCENE::CONFLICTING, "diverged with a conflict", "Merged with conflicts. Resolve them and commit.",
          nullptr, 1, { "a.txt" } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        // The window's request.
        PULL_SETUP window( c.scene );
        json       reply = askPull( window.work );
        ASSERT_TRUE( reply.is_object() );
        EXPECT_EQ( reply["success"], true ) << reply.dump();
        EXPECT_EQ( reply["payload"]["message"], c.message );
        EXPECT_EQ( reply["payload"]["conflicts"], json( c.conflicts ) );
        PULL_RESULT byWindow = resultOf( window.work, reply["payload"]["conflicts"].get<std::vector<std::string>>() );

        if( c.a )
        {
            EXPECT_EQ( byWindow.a, c.a );
        }
        else
        {
            EXPECT_NE( byWindow.a.find( "<<<<<<<" ), std::string::npos ) << byWindow.a;
        }

        EXPECT_EQ( byWindow.parents.size(), c.parents );
        EXPECT_EQ( byWindow.merging, !c.conflicts.empty() );

        if( c.scene == PULL_SCENE::BEHIND )
        {
            EXPECT_EQ( window.work.BranchTip( "main" ), window.remoteTip );
        }

        if( c.parents == 2 )
        {
            EXPECT_EQ( byWindow.parents[1], window.remoteTip );
            EXPECT_EQ( byWindow.b, "local\n" );
        }

        // The project tree's command on the same scene leaves the same.
        PULL_SETUP       tree( c.scene );
        git_repository*  repo = nullptr;
        ASSERT_EQ( git_repository_open( &repo, tree.work.PathUtf8().c_str() ), 0 );
        QOGIT_COMMON     common( repo );
        GIT_PULL_HANDLER pull( &common );
        EXPECT_EQ( pull.PerformPull() == 0, c.conflicts.empty() );
        EXPECT_EQ( byWindow, resultOf( tree.work, pull.GetConflicts() ) );
    }
}


TEST_F( VcsPull, ARemoteRelativeToTheWorkingTree )
{
    namespace fs = std::filesystem;

    // "../<origin's folder>" from the working tree, as git accepts it.
    PULL_SETUP  setup( PULL_SCENE::BEHIND );
    std::string relative = ( fs::path( ".." ) / fs::path( setup.origin.PathUtf8() ).lexically_relative(
                                                       fs::path( setup.work.PathUtf8() ).parent_path() ) )
                                   .string();
    ASSERT_EQ( relative.rfind( "../", 0 ), 0u ) << relative;
    ASSERT_EQ( git_remote_set_url( setup.work.Repo(), "origin", relative.c_str() ), 0 );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( setup.work.Path() ) );
    EXPECT_EQ( ErrorOf( [&]() { bridge.Fetch( "origin" ); } ), "(no error)" );

    json pulled = bridge.Pull();
    EXPECT_EQ( pulled["message"], "Pulled: fast-forwarded to the remote branch" ) << pulled.dump();
    EXPECT_EQ( setup.work.BranchTip( "main" ), setup.remoteTip );

    // What counts as relative: local paths, not addresses.
    const std::pair<const char*, bool> urls[] = {
        { "../remote.git", true }, { "./x", true }, { "sub/dir.git", true }, { "name", true },
        { "/abs/remote.git", false }, { "https://host/r.git", false }, { "file:///r.git", false },
        { "git@host:r.git", false }, { "host:path/r.git", false }, { "./a:b", true }, { "", false },
    };

    for( const auto& [url, relativeUrl] : urls )
        EXPECT_EQ( QogitIsRelativeLocalUrl( url ), relativeUrl ) << url;
}
