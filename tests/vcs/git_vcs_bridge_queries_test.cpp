// Opening repositories and the read-only queries of the git bridge, on real repositories.
#include <clocale>
#include <filesystem>
#include <functional>

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <git_vcs_bridge.h>

#include "git_test_repo.h"

using json = nlohmann::json;

namespace
{
using GitBridgeQueries = GIT_TEST;

/// Pins the time zone for the "date" of history entries.
class SCOPED_TZ
{
public:
    explicit SCOPED_TZ( const wxString& aZone ) :
            m_env( wxS( "TZ" ), aZone )
    {
        // Members are initialised before the body runs, so TZ already holds the new zone here;
        // tzset() makes the C library read it for later local time conversions.
        tzset();
    }

    ~SCOPED_TZ() { tzset(); }

private:
    SCOPED_ENV m_env;
};
} // namespace


// One row of the status table. The test commits a.txt with "first\n", runs prepare on that
// repository, and only then opens it with the bridge.
struct STATUS_CASE
{
    const char*                      name;
    std::function<void( TEST_REPO& )> prepare;
    // JSON text, parsed before the comparison: spacing and key order don't matter, but the order
    // of array entries does.
    const char*                      expected;
};


// Builds a fresh repository for each row, so no change leaks into the next one, and compares the
// whole status object. An entry in the wrong list fails just as a missing one does.
TEST_F( GitBridgeQueries, StatusListsEachKindOfChange )
{
    const std::string longText = "line one of a file long enough to be recognised after a rename\n"
                                 "line two of the same file, unchanged by the move\n";

    // The rename row captures longText by reference, so that string has to stay in scope as long
    // as the table is used.
    const STATUS_CASE cases[] = {
        { "clean", []( TEST_REPO& ) {}, R"({"staged":[],"unstaged":[],"untracked":[]})" },
        { "staged then edited",
          []( TEST_REPO& r )
          {
              // Leaves three versions of a.txt: "first" in HEAD, "second" in the index, "third" on
              // disk. HEAD against index gives the staged entry and index against disk the
              // unstaged one, so the path is listed twice.
              r.Write( "a.txt", "second\n" );
              r.StageFile( "a.txt" );
              r.Write( "a.txt", "third\n" );
          },
          R"({"staged":[{"path":"a.txt","status":"modified"}],
              "unstaged":[{"path":"a.txt","status":"modified"}],"untracked":[]})" },
        { "staged rename",
          [&]( TEST_REPO& r )
          {
              // old.txt must be committed first: a staged rename is found by comparing HEAD with
              // the index, so HEAD has to hold the old name.
              r.Write( "old.txt", longText );
              r.CommitAll( "add old" );
              r.Remove( "old.txt" );
              r.Write( "new.txt", longText );
              git_index* index = nullptr;
              git_repository_index( &index, r.Repo() );
              // Both halves of the rename go into the same index. With the removal left out,
              // new.txt would be a plain addition and old.txt an unstaged deletion.
              git_index_remove_bypath( index, "old.txt" );
              git_index_add_bypath( index, "new.txt" );
              // The edits so far live in this index object only. Writing them to disk is what lets
              // the bridge, which opens the repository afterwards, see them.
              git_index_write( index );
              git_index_free( index );
          },
          R"({"staged":[{"path":"new.txt","status":"renamed"}],"unstaged":[],"untracked":[]})" },
        { "conflict",
          []( TEST_REPO& r )
          {
              // Both branches start at this commit and rewrite the same line of a.txt, so the
              // merge below can't combine them.
              std::string base = r.BranchTip( "main" );
              r.CreateBranch( "other", base );
              r.Checkout( "other" );
              r.Write( "a.txt", "other side\n" );
              r.CommitAll( "other" );
              r.Checkout( "main" );
              r.Write( "a.txt", "main side\n" );
              r.CommitAll( "main" );

              git_oid                otherId;
              git_annotated_commit*  other = nullptr;
              git_merge_options      mergeOpts = GIT_MERGE_OPTIONS_INIT;
              git_checkout_options   checkoutOpts = GIT_CHECKOUT_OPTIONS_INIT;
              git_oid_fromstr( &otherId, r.BranchTip( "other" ).c_str() );
              git_annotated_commit_lookup( &other, r.Repo(), &otherId );
              checkoutOpts.checkout_strategy = GIT_CHECKOUT_SAFE;
              const git_annotated_commit* heads[] = { other };
              // git_merge() returns 0 even when files conflict; the conflict is recorded in the
              // index. No commit follows, so the repository is still in the middle of the merge
              // when the bridge reads it.
              EXPECT_EQ( 0, git_merge( r.Repo(), heads, 1, &mergeOpts, &checkoutOpts ) );
              git_annotated_commit_free( other );
          },
          R"({"staged":[],"unstaged":[{"path":"a.txt","status":"conflict"}],"untracked":[]})" },
        { "lock files",
          []( TEST_REPO& r )
          {
              // Names with something in front of the .lck ending are left out of the status, also
              // in subfolders. A file called just ".lck" has nothing in front and is still listed.
              r.Write( "board.orvil_pcb.lck", "lock" );
              r.Write( "sub/sheet.orvil_sch.lck", "lock" );
              r.Write( ".lck", "not a lock of ours" );
          },
          R"({"staged":[],"unstaged":[],"untracked":[".lck"]})" },
        { "untracked folder",
          []( TEST_REPO& r )
          {
              // The files inside a new folder are expected one by one, not as a single "lib/"
              // entry, and in path order: "lib/deep/model.txt" comes before "lib/part.txt".
              r.Write( "lib/part.txt", "1" );
              r.Write( "lib/deep/model.txt", "2" );
          },
          R"({"staged":[],"unstaged":[],"untracked":["lib/deep/model.txt","lib/part.txt"]})" },
        { "deleted and added",
          []( TEST_REPO& r )
          {
              // The removal is not staged, so it shows up as an unstaged deletion, while b.txt
              // goes through the index and counts as staged.
              r.Remove( "a.txt" );
              r.Write( "b.txt", "new\n" );
              r.StageFile( "b.txt" );
          },
          R"({"staged":[{"path":"b.txt","status":"added"}],
              "unstaged":[{"path":"a.txt","status":"deleted"}],"untracked":[]})" },
    };

    for( const STATUS_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEST_REPO repo;
        repo.Write( "a.txt", "first\n" );
        repo.CommitAll( "first" );
        c.prepare( repo );

        GIT_VCS_BRIDGE bridge;
        ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
        EXPECT_EQ( json::parse( c.expected ), bridge.GetStatus() );
    }
}


// Pages through five commits on one line of history, then checks the fields of a single entry.
TEST_F( GitBridgeQueries, HistoryPagesByCountAndOffset )
{
    TEST_REPO                repo;
    std::vector<std::string> ids;

    for( int i = 0; i < 5; ++i )
    {
        repo.Write( "a.txt", std::to_string( i ) );
        // Commits are 60 seconds apart, which makes newest-first order unambiguous: ids[4] is the
        // newest and ids[0] the root.
        ids.push_back( repo.CommitAll( "change " + std::to_string( i ) + "\n\nbody\n", 1000000000 + i * 60 ) );
    }

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );

    // Reduces a page to its hashes, keeping the order in which the bridge returned them.
    auto hashes = [&]( int aMax, int aSkip )
    {
        std::vector<std::string> out;

        for( const json& c : bridge.GetHistory( aMax, aSkip ) )
            out.push_back( c["hash"] );

        return out;
    };

    EXPECT_EQ( ( std::vector<std::string>{ ids[4], ids[3] } ), hashes( 2, 0 ) );
    // Skipping 2 of the five passes ids[4] and ids[3], so the page starts at ids[2].
    EXPECT_EQ( ( std::vector<std::string>{ ids[2], ids[1] } ), hashes( 2, 2 ) );
    // Only one commit is left after skipping 4: a short last page is returned as it is.
    EXPECT_EQ( ( std::vector<std::string>{ ids[0] } ), hashes( 2, 4 ) );
    // An offset equal to or beyond the number of commits gives an empty page, not an error.
    EXPECT_TRUE( hashes( 2, 5 ).empty() );
    EXPECT_TRUE( hashes( 10, 50 ).empty() );
    // A count of 0 means no entries; it does not stand for "no limit".
    EXPECT_TRUE( hashes( 0, 0 ).empty() );

    json newest = bridge.GetHistory( 1, 0 )[0];
    EXPECT_EQ( ids[4].substr( 0, 8 ), newest["shortHash"] );
    EXPECT_EQ( "change 4", newest["subject"] );
    // The message keeps its body and final newline, while the subject is the first line alone.
    EXPECT_EQ( "change 4\n\nbody\n", newest["message"] );
    EXPECT_EQ( "Test Author", newest["author"] );
    EXPECT_EQ( "author@example.com", newest["email"] );
    EXPECT_EQ( json::array( { ids[3] } ), newest["parents"] );
    EXPECT_EQ( 1, newest["parentCount"] );
}


// One bridge stays open while the test moves HEAD through the test repository, so a commit order
// remembered by the bridge must not outlive the HEAD it was read from.
TEST_F( GitBridgeQueries, HistoryPagesFollowHeadWhenItMoves )
{
    TEST_REPO                repo;
    std::vector<std::string> ids;

    for( int i = 0; i < 4; ++i )
    {
        repo.Write( "a.txt", std::to_string( i ) );
        ids.push_back( repo.CommitAll( "c" + std::to_string( i ), 1000000000 + i * 60 ) );
    }

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );

    auto hashes = [&]( int aMax, int aSkip )
    {
        std::vector<std::string> out;

        for( const json& c : bridge.GetHistory( aMax, aSkip ) )
            out.push_back( c["hash"] );

        return out;
    };

    EXPECT_EQ( ( std::vector<std::string>{ ids[3], ids[2] } ), hashes( 2, 0 ) );

    // A new commit moves HEAD: every page sees it, not the order read before.
    repo.Write( "a.txt", "4" );
    // With c4 on top, skipping 2 passes ids[4] and ids[3] and lands on ids[2]. Counting from the
    // earlier order would have given ids[1] and ids[0] instead.
    ids.push_back( repo.CommitAll( "c4", 1000000000 + 4 * 60 ) );
    EXPECT_EQ( ( std::vector<std::string>{ ids[2], ids[1] } ), hashes( 2, 2 ) );
    EXPECT_EQ( ( std::vector<std::string>{ ids[4], ids[3] } ), hashes( 2, 0 ) );

    // Another branch with another tip: its own history.
    repo.CreateBranch( "side", ids[1] );
    repo.Checkout( "side" );
    repo.Write( "b.txt", "side" );
    // This commit has the latest time of all, yet ids[2] to ids[4] must stay out of the page below
    // because they can't be reached from "side".
    std::string side = repo.CommitAll( "side", 1000000000 + 5 * 60 );
    EXPECT_EQ( ( std::vector<std::string>{ side, ids[1], ids[0] } ), hashes( 10, 0 ) );

    // Back on the first branch, and a second bridge of the same repository agrees.
    repo.Checkout( "main" );
    // main holds five commits again, so skipping 3 leaves two even though five are asked for.
    EXPECT_EQ( ( std::vector<std::string>{ ids[1], ids[0] } ), hashes( 5, 3 ) );

    GIT_VCS_BRIDGE other;
    ASSERT_TRUE( other.OpenRepo( repo.Path() ) );
    // The first bridge has read several histories by now and the second none; equal results show
    // that the earlier reads leave no trace.
    EXPECT_EQ( bridge.GetHistory( 50, 0 ), other.GetHistory( 50, 0 ) );
}


// Before the first commit HEAD names a branch that doesn't exist yet. The query answers with an
// empty array, neither null nor an error.
TEST_F( GitBridgeQueries, HistoryOfUnbornHeadIsEmpty )
{
    TEST_REPO      repo;
    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
    EXPECT_EQ( json::array(), bridge.GetHistory( 50, 0 ) );
}


// Entries carry at most the first two parents in "parents", while "parentCount" gives the real
// number, so a caller can tell that some were left out.
TEST_F( GitBridgeQueries, HistoryOfThreeParentMergeNamesTwoParents )
{
    TEST_REPO   repo;
    repo.Write( "a.txt", "base" );
    std::string base = repo.CommitAll( "base" );

    std::vector<std::string> tips;

    for( const char* name : { "left", "right" } )
    {
        // Each branch starts at base and adds a file of its own, so the two tips are siblings
        // rather than a chain.
        repo.CreateBranch( name, base );
        repo.Checkout( name );
        repo.Write( std::string( name ) + ".txt", name );
        tips.push_back( repo.CommitAll( name ) );
    }

    repo.Checkout( "main" );
    repo.Write( "main.txt", "main" );
    std::string mainTip = repo.CommitAll( "main" );
    // The order of this list matters: mainTip is the first parent, tips[0] the second, and tips[1]
    // is the one missing from "parents" below.
    std::string merge = repo.CommitWithParents( "octopus", { mainTip, tips[0], tips[1] } );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
    json top = bridge.GetHistory( 1, 0 )[0];
    EXPECT_EQ( merge, top["hash"] );
    EXPECT_EQ( json::array( { mainTip, tips[0] } ), top["parents"] );
    EXPECT_EQ( 3, top["parentCount"] );
    EXPECT_EQ( "octopus", top["subject"] );
    EXPECT_EQ( "octopus", top["message"] );
    // The five are base, left, right, main and the merge. base can be reached along three paths
    // but is counted once.
    EXPECT_EQ( 5u, bridge.GetHistory( 100, 0 ).size() );
}


TEST_F( GitBridgeQueries, HistoryDateIsLocalTimeOfTheAuthor )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "x" );

    // The signature's own zone (+08:00 here) plays no part.
    git_index* index = nullptr;
    git_repository_index( &index, repo.Repo() );
    git_index_add_bypath( index, "a.txt" );
    git_oid treeId;
    git_index_write_tree( &treeId, index );
    git_index_free( index );
    git_tree* tree = nullptr;
    git_tree_lookup( &tree, repo.Repo(), &treeId );
    git_signature* sig = nullptr;
    // The time is 86400 + 3600 seconds, which is 1970-01-02 01:00 UTC. The last argument is the
    // zone offset in minutes: 480 is +08:00, and using it would give 09:00.
    git_signature_new( &sig, "A", "a@example.com", 86400 + 3600, 480 );
    git_oid id;
    // The commit has no parents, so it becomes the root, and naming "HEAD" makes the current
    // branch point at it.
    ASSERT_EQ( 0, git_commit_create( &id, repo.Repo(), "HEAD", sig, sig, nullptr, "m", tree, 0, nullptr ) );
    git_signature_free( sig );
    git_tree_free( tree );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );

    {
        // POSIX zone strings count westwards, so "-05:30" lies five and a half hours ahead of UTC:
        // 01:00 becomes 06:30.
        SCOPED_TZ tz( wxS( "XYZ-05:30" ) );
        EXPECT_EQ( "1970-01-02T06:30:00", bridge.GetHistory( 1, 0 )[0]["date"] );
    }
    {
        SCOPED_TZ tz( wxS( "UTC0" ) );
        // The same commit is read through the same bridge, so the date has to follow the zone in
        // force at the time of the call.
        EXPECT_EQ( "1970-01-02T01:00:00", bridge.GetHistory( 1, 0 )[0]["date"] );
    }
}


// Each block has its own repository and bridge. Together they cover HEAD without a commit,
// branches known from a remote, and HEAD pointing straight at a commit.
TEST_F( GitBridgeQueries, BranchesOfUnbornDetachedAndRemoteRepositories )
{
    // Unborn: the branch the first commit will create is listed.
    {
        TEST_REPO      repo;
        GIT_VCS_BRIDGE bridge;
        ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
        EXPECT_EQ( json::parse( R"({"current":"main","local":["main"],"remote":[]})" ), bridge.GetBranches() );
    }

    // Remote-tracking branches shadowed by a local one are left out.
    {
        TEST_REPO remote( true );
        TEST_REPO repo;
        repo.Write( "a.txt", "main" );
        std::string base = repo.CommitAll( "main" );
        repo.CreateBranch( "feature", base );
        // Leaves origin/main and origin/feature as remote-tracking branches. Both have a local
        // branch of the same name, so "remote" is empty at first.
        repo.PushAndFetch( "origin", remote.PathUtf8(), { "main", "feature" } );

        GIT_VCS_BRIDGE bridge;
        ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
        EXPECT_EQ( json::parse( R"({"current":"main","local":["feature","main"],"remote":[]})" ),
                   bridge.GetBranches() );

        // Without the local branch, origin/feature is no longer shadowed and appears at the next
        // call; origin/main stays hidden behind main.
        repo.DeleteBranch( "feature" );
        EXPECT_EQ( json::parse( R"({"current":"main","local":["main"],"remote":["origin/feature"]})" ),
                   bridge.GetBranches() );
    }

    // A HEAD detached after the open is reported as "HEAD".
    {
        TEST_REPO   repo;
        repo.Write( "a.txt", "1" );
        std::string first = repo.CommitAll( "1" );
        repo.Write( "a.txt", "2" );
        repo.CommitAll( "2" );

        GIT_VCS_BRIDGE bridge;
        ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
        // Detaching has to come after OpenRepo(): opening puts a detached HEAD back on a branch
        // that holds its commit, and main holds this one.
        repo.DetachAt( first );
        // "HEAD" is added after the real branches, so the current entry can still be found in
        // "local".
        EXPECT_EQ( json::parse( R"({"current":"HEAD","local":["main","HEAD"],"remote":[]})" ),
                   bridge.GetBranches() );
    }
}


TEST_F( GitBridgeQueries, CommitFilesAgainstFirstParent )
{
    TEST_REPO repo;
    repo.Write( "keep.txt", "keep" );
    repo.Write( "gone.txt", "gone" );
    repo.Write( "dir/sch.txt", "v1" );
    std::string root = repo.CommitAll( "root" );

    repo.Remove( "gone.txt" );
    repo.Write( "dir/sch.txt", "v2" );
    repo.Write( "new.txt", "new" );
    std::string second = repo.CommitAll( "second" );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );

    // A root commit has no parent to compare with, so each of its files counts as added.
    EXPECT_EQ( json::parse( R"([{"path":"dir/sch.txt","oldPath":"dir/sch.txt","status":"added"},
                                {"path":"gone.txt","oldPath":"gone.txt","status":"added"},
                                {"path":"keep.txt","oldPath":"keep.txt","status":"added"}])" ),
               bridge.GetCommitFiles( root ) );
    // Only differences from the first parent are listed, in path order; keep.txt is the same in
    // both commits and is absent. A deleted file still carries its name in both "path" and
    // "oldPath".
    EXPECT_EQ( json::parse( R"([{"path":"dir/sch.txt","oldPath":"dir/sch.txt","status":"modified"},
                                {"path":"gone.txt","oldPath":"gone.txt","status":"deleted"},
                                {"path":"new.txt","oldPath":"new.txt","status":"added"}])" ),
               bridge.GetCommitFiles( second ) );
}


// Goes from no repository, to an open one without remotes, to one with its own user settings and
// two remotes. The order matters, as the first checks need a bridge that has opened nothing.
TEST_F( GitBridgeQueries, RemotesUserConfigAndRevisions )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a" );
    std::string head = repo.CommitAll( "a" );

    GIT_VCS_BRIDGE bridge;

    // Without a repository: the user's own configuration, and revisions stay as they are. The
    // search path is reset when the library shuts down after the test.
    TEMP_DIR home;
    WriteTextFile( home.File( wxS( ".gitconfig" ) ), "[user]\n\tname = Global Name\n" );

    // All three levels point at the temporary folder, so the settings of the machine running the
    // test can't slip into the result.
    for( int level : { GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_SYSTEM } )
        git_libgit2_opts( GIT_OPT_SET_SEARCH_PATH, level, home.PathUtf8().c_str() );

    // The e-mail address is not configured anywhere, and is reported as an empty string instead of
    // being left out.
    EXPECT_EQ( json::parse( R"({"name":"Global Name","email":""})" ), bridge.GetUserConfig() );
    EXPECT_EQ( "HEAD", bridge.ResolveRef( "HEAD" ) );

    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
    EXPECT_EQ( json::array(), bridge.GetRemotes() );

    git_config* config = nullptr;
    git_repository_config( &config, repo.Repo() );
    // Values in the repository's own configuration take precedence over the global ones, so
    // "Global Name" must disappear.
    git_config_set_string( config, "user.name", "Jörg Project" );
    git_config_set_string( config, "user.email", "jp@example.com" );
    git_config_free( config );
    EXPECT_EQ( json::parse( R"({"name":"Jörg Project","email":"jp@example.com"})" ), bridge.GetUserConfig() );

    // Adding a remote stores its name and URL without contacting it, so the locations needn't
    // exist. "origin" is added first but listed second, since the list is ordered by name.
    bridge.AddRemote( "origin", "/srv/git/board.git" );
    bridge.AddRemote( "backup", "https://example.com/b.git" );
    EXPECT_EQ( json::parse( R"([{"name":"backup","url":"https://example.com/b.git"},
                                {"name":"origin","url":"/srv/git/board.git"}])" ),
               bridge.GetRemotes() );

    EXPECT_EQ( head, bridge.ResolveRef( "HEAD" ) );
    EXPECT_EQ( head, bridge.ResolveRef( "main" ) );
    // Text that names no revision comes back unchanged, also with a repository open; so does the
    // empty string.
    EXPECT_EQ( "INDEX", bridge.ResolveRef( "INDEX" ) );
    EXPECT_EQ( "", bridge.ResolveRef( "" ) );
}


// No repository is opened, so an id is judged by its text alone and need not belong to an existing
// object.
TEST_F( GitBridgeQueries, ParsesIdsLeniently )
{
    struct CASE
    {
        std::string text;
        bool        ok;
        // Full form of the parsed id; looked at only when ok is true.
        std::string id;
    };

    // Up to 40 hex digits in either case are accepted, and short ones are filled with zeros on the
    // right: "ABCDEF" becomes "abcdef" and 34 zeros. Empty text, other characters, an inner space
    // and a 41st digit are refused.
    const CASE cases[] = {
        { "0123456789abcdef0123456789abcdef01234567", true, "0123456789abcdef0123456789abcdef01234567" },
        { "ABCDEF", true, "abcdef0000000000000000000000000000000000" },
        { "", false, "" },
        { "xyz", false, "" },
        { "0123456789abcdef0123456789abcdef012345678", false, "" },
        { "12345 7", false, "" },
    };

    GIT_VCS_BRIDGE bridge;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        git_oid oid;
        ASSERT_EQ( c.ok, bridge.ResolveOid( c.text, oid ) );

        if( c.ok )
        {
            // Room for 40 hex digits and the terminating zero that git_oid_tostr() writes.
            char buf[GIT_OID_HEXSZ + 1] = {};
            git_oid_tostr( buf, sizeof( buf ), &oid );
            EXPECT_EQ( c.id, buf );
        }
    }
}


// Uses one bridge for a successful open and then a failing one, so it also checks that the second
// call lets go of the first repository.
TEST_F( GitBridgeQueries, OpensFromASubfolderAndFailsCleanly )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a" );
    repo.CommitAll( "a" );
    repo.Write( "sub/deeper/x.txt", "x" );
    repo.Write( "a.txt", "changed" );

    GIT_VCS_BRIDGE bridge;
    wxString       sub = repo.Path() + wxS( "/sub/deeper" );
    ASSERT_TRUE( bridge.OpenRepo( sub ) );
    // The bridge remembers the folder it was given, not the top of the working directory that the
    // search upwards found.
    EXPECT_EQ( sub, bridge.m_repoPath );

    // Paths stay relative to the working directory above the folder that was opened.
    bridge.Stage( { "a.txt" } );
    EXPECT_EQ( json::parse( R"({"staged":[{"path":"a.txt","status":"modified"}],"unstaged":[],
                                "untracked":["sub/deeper/x.txt"]})" ),
               bridge.GetStatus() );
    EXPECT_EQ( "changed", ReadWorkdirFile( bridge, "a.txt" ) );

    TEMP_DIR nowhere;
    testing::internal::CaptureStderr();
    EXPECT_FALSE( bridge.OpenRepo( nowhere.Path() ) );
    std::string err = testing::internal::GetCapturedStderr();

    // A position of 0 means that the output starts with this text. What follows the last colon is
    // left open, as it is libgit2's own wording; -3 is its code for "not found".
    EXPECT_EQ( 0u, err.find( "GIT_VCS_BRIDGE: git_repository_open_ext failed at '" + nowhere.PathUtf8() + "' (ret=-3): " ) )
            << err;
    // After a failed open the path is already the new one while the repository is null, so
    // m_repoPath alone does not tell whether a repository is open.
    EXPECT_EQ( nowhere.Path(), bridge.m_repoPath );
    EXPECT_EQ( nullptr, bridge.m_repo );
    // A query without a repository reports this error rather than returning an empty status.
    EXPECT_EQ( "No repository open", ErrorOf( [&] { bridge.GetStatus(); } ) );
}


// Opening a repository may move HEAD from a bare commit to a local branch, but only to one whose
// history contains that commit. The rows show the preference: main, then master, then another
// local branch.
TEST_F( GitBridgeQueries, DetachedHeadIsPutBackOnlyOnABranchThatHoldsIt )
{
    struct CASE
    {
        const char*                                   name;
        // Receives the repository and the ids of the commits "one" and "two", in that order.
        std::function<void( TEST_REPO&, const std::string&, const std::string& )> prepare;
        std::string                                   expectedHead; // "detached" for no change
        std::string                                   expectedFile;
    };

    // Every case starts from main with commits "one" (a.txt "1") and "two" (a.txt "2").
    const CASE cases[] = {
        { "on main's tip", []( TEST_REPO& r, const std::string&, const std::string& two ) { r.DetachAt( two ); },
          "refs/heads/main", "2" },
        { "behind main's tip: the files follow the branch",
          []( TEST_REPO& r, const std::string& one, const std::string& ) { r.DetachAt( one ); },
          "refs/heads/main", "2" },
        { "master without main",
          []( TEST_REPO& r, const std::string&, const std::string& two )
          {
              r.CreateBranch( "master", two );
              // HEAD has to leave main before the next line, since the branch that is checked out
              // can't be deleted.
              r.DetachAt( two );
              r.DeleteBranch( "main" );
          },
          "refs/heads/master", "2" },
        { "first local branch",
          []( TEST_REPO& r, const std::string&, const std::string& two )
          {
              r.CreateBranch( "dev", two );
              r.DetachAt( two );
              r.DeleteBranch( "main" );
          },
          "refs/heads/dev", "2" },
        { "no local branch",
          []( TEST_REPO& r, const std::string&, const std::string& two )
          {
              r.DetachAt( two );
              // Now no branch is left that HEAD could move to, so it must stay on its commit.
              r.DeleteBranch( "main" );
          },
          "detached", "2" },
        { "a commit made while detached",
          []( TEST_REPO& r, const std::string&, const std::string& two )
          {
              r.DetachAt( two );
              r.Write( "a.txt", "3" );
              // Commit "three" is reachable from HEAD alone. Moving HEAD to main would leave it
              // without a name and turn a.txt back to "2".
              r.CommitAll( "three" );
          },
          "detached", "3" },
        { "main lacks it, master holds it",
          []( TEST_REPO& r, const std::string& one, const std::string& two )
          {
              r.DetachAt( two );
              r.CreateBranch( "master", two );
              // main exists already, so this moves it back to "one". It no longer contains the
              // detached commit "two", and the choice falls to master.
              r.CreateBranch( "main", one );
          },
          "refs/heads/master", "2" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEST_REPO   repo;
        repo.Write( "a.txt", "1" );
        std::string one = repo.CommitAll( "one" );
        repo.Write( "a.txt", "2" );
        std::string two = repo.CommitAll( "two" );
        c.prepare( repo, one, two );

        // Has to be read before OpenRepo(), which may move HEAD. For a detached HEAD it is the
        // commit id that must still be there afterwards.
        std::string before = repo.Head();

        GIT_VCS_BRIDGE bridge;
        ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );

        EXPECT_EQ( c.expectedHead == "detached" ? before : c.expectedHead, repo.Head() );
        EXPECT_EQ( c.expectedFile, repo.Read( "a.txt" ) );
        // An empty status shows that index and files moved along with HEAD. Moving the reference
        // alone would list a.txt as changed in the row behind main's tip.
        EXPECT_EQ( json::parse( R"({"staged":[],"unstaged":[],"untracked":[]})" ), bridge.GetStatus() );
    }
}


// main contains "one", so HEAD would normally return to it, but that means replacing a.txt with
// "2" over the uncommitted text. The open still succeeds and leaves both HEAD and the file alone.
TEST_F( GitBridgeQueries, DetachedHeadStaysWhenALocalChangeIsInTheWay )
{
    TEST_REPO   repo;
    repo.Write( "a.txt", "1" );
    std::string one = repo.CommitAll( "one" );
    repo.Write( "a.txt", "2" );
    repo.CommitAll( "two" );
    repo.DetachAt( one );
    repo.Write( "a.txt", "unsaved work" );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
    EXPECT_EQ( one, repo.Head() );
    EXPECT_EQ( "unsaved work", repo.Read( "a.txt" ) );
}


TEST_F( GitBridgeQueries, AnotherUsersRepositoryOpensOnlyWhenListedAsSafe )
{
    // Giving files to another user takes root rights, so the test is skipped for everyone else.
    if( geteuid() != 0 )
        GTEST_SKIP() << "needs to hand a folder to another user";

    TEST_REPO repo;
    repo.Write( "a.txt", "a" );
    repo.CommitAll( "a" );

    // lchown() changes a symbolic link itself instead of its target, so nothing outside the folder
    // changes owner.
    for( const auto& entry : std::filesystem::recursive_directory_iterator( repo.PathUtf8() ) )
        ASSERT_EQ( 0, lchown( entry.path().c_str(), 65534, 65534 ) );

    // The iterator yields what is inside the folder but not the folder itself, which needs its own
    // call.
    ASSERT_EQ( 0, lchown( repo.PathUtf8().c_str(), 65534, 65534 ) );

    // The search path of the user's configuration is process-wide: keep it in a child.
    int rc = RunInChild(
            [&]
            {
                // Still empty at the first open, so no safe.directory entry from the real
                // configuration can let the repository through.
                TEMP_DIR home;

                for( int level : { GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_SYSTEM } )
                    git_libgit2_opts( GIT_OPT_SET_SEARCH_PATH, level, home.PathUtf8().c_str() );

                GIT_VCS_BRIDGE bridge;
                testing::internal::CaptureStderr();
                EXPECT_FALSE( bridge.OpenRepo( repo.Path() ) );
                std::string err = testing::internal::GetCapturedStderr();
                EXPECT_EQ( 0u, err.find( "GIT_VCS_BRIDGE: git_repository_open_ext failed at '" + repo.PathUtf8() + "'" ) )
                        << err;

                int owner = 1;
                git_libgit2_opts( GIT_OPT_GET_OWNER_VALIDATION, &owner );
                // The library's owner check is still switched on after the refusal: the bridge
                // must not turn it off to get at the repository.
                EXPECT_EQ( 1, owner );

                WriteTextFile( home.File( wxS( ".gitconfig" ) ), "[safe]\n\tdirectory = " + repo.PathUtf8() + "\n" );
                // The same bridge succeeds once the folder is listed, so the refusal before does
                // not stick.
                EXPECT_TRUE( bridge.OpenRepo( repo.Path() ) );
            } );
    EXPECT_EQ( 0, rc );
}


// Takes non-ASCII text through folder name, file name, content, message and author while the C
// locale is set, where conversions that depend on the locale can't carry such characters.
TEST_F( GitBridgeQueries, NonAsciiFolderOpensUnderTheCLocale )
{
    TEMP_DIR parent;
    wxString folder = parent.Path() + wxString::FromUTF8( "/Platine-Ä✓" );

    int rc = RunInChild(
            [&]
            {
                // The locale belongs to the whole process, so it is changed in the child and the
                // other tests keep theirs.
                setlocale( LC_ALL, "C" );
                git_libgit2_init();

                GIT_VCS_BRIDGE bridge;
                bridge.InitRepo( folder );
                ASSERT_NE( nullptr, bridge.m_repo );
                // libgit2 reports the working directory as UTF-8 with a slash at the end, hence
                // the one added to the expected text.
                EXPECT_STREQ( ( std::string( folder.utf8_str() ) + "/" ).c_str(), git_repository_workdir( bridge.m_repo ) );

                std::string file = "schaltplan-ü.txt";
                std::string text = "bytes ✓";
                WriteTextFile( folder + wxS( "/" ) + wxString::FromUTF8( file ), text );
                bridge.Stage( { file } );
                bridge.Commit( "Änderung ✓", "Jörg", "j@example.com" );

                // A second bridge reads everything back from disk, so the checks don't rest on
                // what the first one holds in memory.
                GIT_VCS_BRIDGE reopened;
                ASSERT_TRUE( reopened.OpenRepo( folder ) );
                // A clean status also proves the file name: stored differently from the name on
                // disk, it would show up as one deleted and one untracked file.
                EXPECT_EQ( json::parse( R"({"staged":[],"unstaged":[],"untracked":[]})" ), reopened.GetStatus() );
                EXPECT_EQ( "Änderung ✓", reopened.GetHistory( 1, 0 )[0]["subject"] );
                EXPECT_EQ( "Jörg", reopened.GetHistory( 1, 0 )[0]["author"] );
                EXPECT_EQ( text, ReadWorkdirFile( reopened, file ) );
            } );
    EXPECT_EQ( 0, rc );
}
