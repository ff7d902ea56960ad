// Creating repositories and the operations of the git bridge that change one.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <git_vcs_bridge.h>

#include "git_test_repo.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace
{
using GitBridgeChanges = GIT_TEST;

// A whole-status comparison: an entry left over in any of the three lists makes the comparison
// fail.
const json CLEAN = json::parse( R"({"staged":[],"unstaged":[],"untracked":[]})" );

// True for a complete commit id: regex_match has to cover the whole text, so 39 or 41 digits fail,
// as do capital letters.
bool isFullId( const std::string& aText )
{
    return std::regex_match( aText, std::regex( "[0-9a-f]{40}" ) );
}


// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned. An empty prefix matches every text. Tests compare error prefixes this way because
// the library's own wording follows the step name.
bool startsWith( const std::string& aText, const std::string& aPrefix )
{
    return aText.rfind( aPrefix, 0 ) == 0;
}


/// A repository on main with a.txt committed, and the bridge open on it.
struct OPEN_REPO
{
    // The open is checked with EXPECT because the ASSERT macros return from the function and
    // cannot be used in a constructor.
    OPEN_REPO()
    {
        repo.Write( "a.txt", "committed\n" );
        first = repo.CommitAll( "first" );
        EXPECT_TRUE( bridge.OpenRepo( repo.Path() ) );
    }

    // Members are destroyed in reverse order, so the bridge goes away before the repository it has
    // open. Keep it declared last.
    TEST_REPO      repo;
    std::string    first;
    GIT_VCS_BRIDGE bridge;
};
} // namespace


// Checks a new repository twice: through the bridge that made it, then through a separate libgit2
// handle, so the result must really be on disk and not just in the bridge's memory.
TEST_F( GitBridgeChanges, InitRepoCreatesFolderIgnoreFileAndMain )
{
    const std::string expected = "# Orvil backup directories and files\n"
                                 "*-backups/\n"
                                 "_autosave-*\n"
                                 "*.orvil_sch-bak\n"
                                 "*.orvil_pcb-bak\n"
                                 "*~\n"
                                 "\n"
                                 "# Orvil cache and lock files\n"
                                 "fp-info-cache\n"
                                 "*.lck\n"
                                 "\n"
                                 "# OS metadata\n"
                                 ".DS_Store\n"
                                 "Thumbs.db\n"
                                 "\n"
                                 "# IDE and editor directories\n"
                                 ".history/\n"
                                 ".vscode/\n"
                                 ".idea/\n"
                                 "\n"
                                 "# Uncomment to ignore generated fabrication outputs:\n"
                                 "# gerbers/\n"
                                 "# *.gbr\n"
                                 "# *.drl\n"
                                 "# *.pos\n"
                                 "# *.pdf\n";
    // Pins the literal itself: an accidental edit of the text above stops the test here, before
    // the bridge is involved.
    ASSERT_EQ( 333u, expected.size() );

    TEMP_DIR       root;
    // Two folder levels that the test does not create, one with a space in its name, so InitRepo
    // has to make the whole path.
    wxString       folder = root.File( wxS( "projects/new board" ) );
    GIT_VCS_BRIDGE bridge;
    bridge.InitRepo( folder );

    ASSERT_NE( nullptr, bridge.m_repo );
    EXPECT_EQ( folder, bridge.m_repoPath );
    EXPECT_EQ( expected, ReadTextFile( folder + wxS( "/.gitignore" ) ) );
    // InitRepo stages the ignore file but does not commit it. With no commit to compare against,
    // the file counts as added.
    EXPECT_EQ( json::parse( R"({"staged":[{"path":".gitignore","status":"added"}],"unstaged":[],"untracked":[]})" ),
               bridge.GetStatus() );
    EXPECT_EQ( "main", bridge.GetBranches()["current"] );

    git_repository* repo = nullptr;
    ASSERT_EQ( 0, git_repository_open( &repo, std::string( folder.utf8_str() ).c_str() ) );
    git_reference* head = nullptr;
    // HEAD is looked up as a plain reference because main has no commit yet: resolving it to a
    // commit would fail, while its symbolic target can still be read.
    ASSERT_EQ( 0, git_reference_lookup( &head, repo, "HEAD" ) );
    EXPECT_STREQ( "refs/heads/main", git_reference_symbolic_target( head ) );
    git_reference_free( head );

    git_index* index = nullptr;
    ASSERT_EQ( 0, git_repository_index( &index, repo ) );
    // Has to be an ASSERT: with an empty index the next line would dereference a null entry.
    ASSERT_EQ( 1u, git_index_entrycount( index ) );
    EXPECT_STREQ( ".gitignore", git_index_get_byindex( index, 0 )->path );
    git_index_free( index );
    git_repository_free( repo );
}


// An ignore file the user already has is staged as it stands, never overwritten. Other files in
// the folder stay untracked.
TEST_F( GitBridgeChanges, InitRepoKeepsAnExistingIgnoreFile )
{
    TEMP_DIR folder;
    WriteTextFile( folder.File( wxS( ".gitignore" ) ), "mine\n" );
    WriteTextFile( folder.File( wxS( "board.orvil_pcb" ) ), "(board)" );

    GIT_VCS_BRIDGE bridge;
    bridge.InitRepo( folder.Path() );
    EXPECT_EQ( "mine\n", ReadTextFile( folder.File( wxS( ".gitignore" ) ) ) );
    EXPECT_EQ( json::parse( R"({"staged":[{"path":".gitignore","status":"added"}],"unstaged":[],
                                "untracked":["board.orvil_pcb"]})" ),
               bridge.GetStatus() );

    // A second init reopens the repository and changes nothing.
    bridge.InitRepo( folder.Path() );
    EXPECT_EQ( "mine\n", ReadTextFile( folder.File( wxS( ".gitignore" ) ) ) );
}


// A folder cannot be created beneath a regular file, so init must fail with its step name and
// leave the bridge without a repository.
TEST_F( GitBridgeChanges, InitRepoOnAFileFailsClosed )
{
    TEMP_DIR folder;
    WriteTextFile( folder.File( wxS( "plain" ) ), "x" );

    GIT_VCS_BRIDGE bridge;
    EXPECT_TRUE( startsWith( ErrorOf( [&] { bridge.InitRepo( folder.File( wxS( "plain/sub" ) ) ); } ), "git init: " ) );
    EXPECT_EQ( nullptr, bridge.m_repo );
}


// One Stage call handles an edit, a deletion, a folder and a path that does not exist. The ignore
// rule is committed first so that lib/board.lck can show that staging a folder skips ignored
// files.
TEST_F( GitBridgeChanges, StageFilesDeletionsFoldersAndMissingPaths )
{
    OPEN_REPO f;
    f.repo.Write( ".gitignore", "*.lck\n" );
    f.repo.CommitAll( "ignore" );
    f.repo.Write( "b.txt", "b\n" );
    f.repo.CommitAll( "b" );

    f.repo.Write( "a.txt", "edited\n" );
    f.repo.Remove( "b.txt" );
    f.repo.Write( "lib/new.txt", "n" );
    f.repo.Write( "lib/deep/more.txt", "m" );
    f.repo.Write( "lib/board.lck", "l" );
    json before = f.bridge.GetStatus();

    // A path found neither on disk nor in the index is passed over without an error and without
    // changing the status.
    f.bridge.Stage( { "never-existed.txt" } );
    EXPECT_EQ( before, f.bridge.GetStatus() );

    f.bridge.Stage( { "a.txt", "b.txt", "lib", "never-existed.txt" } );
    EXPECT_EQ( json::parse( R"({"staged":[{"path":"a.txt","status":"modified"},{"path":"b.txt","status":"deleted"},
                                          {"path":"lib/deep/more.txt","status":"added"},
                                          {"path":"lib/new.txt","status":"added"}],
                                "unstaged":[],"untracked":[]})" ),
               f.bridge.GetStatus() );
    // The status lists differences only, so the index is read as well: b.txt is gone from it, the
    // unchanged .gitignore is still there, and board.lck never got in.
    EXPECT_EQ( ( std::vector<std::string>{ ".gitignore", "a.txt", "lib/deep/more.txt", "lib/new.txt" } ),
               f.repo.IndexPaths() );
}


// Unstaging has two cases. With a commit, an entry returns to its committed version; before the
// first commit there is none, so the entry is dropped from the index.
TEST_F( GitBridgeChanges, UnstageWithAndWithoutACommit )
{
    {
        OPEN_REPO f;
        f.repo.Write( "a.txt", "edited\n" );
        f.repo.Write( "b.txt", "new\n" );
        f.bridge.Stage( { "a.txt", "b.txt" } );
        f.bridge.Unstage( { "a.txt", "b.txt" } );
        // a.txt is in the commit and falls back to modified; b.txt is not, so it becomes untracked
        // again. Neither file's content on disk is touched.
        EXPECT_EQ( json::parse( R"({"staged":[],"unstaged":[{"path":"a.txt","status":"modified"}],
                                    "untracked":["b.txt"]})" ),
                   f.bridge.GetStatus() );
        EXPECT_EQ( "edited\n", f.repo.Read( "a.txt" ) );
    }
    {
        TEMP_DIR       folder;
        GIT_VCS_BRIDGE bridge;
        bridge.InitRepo( folder.Path() );
        WriteTextFile( folder.File( wxS( "a.txt" ) ), "a" );
        bridge.Stage( { "a.txt" } );
        // Naming a path that is not staged is no error, and .gitignore stays staged because it was
        // not named.
        bridge.Unstage( { "a.txt", "not-staged.txt" } );
        EXPECT_EQ( json::parse( R"({"staged":[{"path":".gitignore","status":"added"}],"unstaged":[],
                                    "untracked":["a.txt"]})" ),
                   bridge.GetStatus() );
        EXPECT_EQ( "a", ReadTextFile( folder.File( wxS( "a.txt" ) ) ) );
    }
}


// Discarding means two things in one call: an untracked file has no earlier version and is
// deleted, while a tracked one is restored. keep.txt is not named and must survive.
TEST_F( GitBridgeChanges, DiscardDeletesUntrackedAndRestoresModifiedTogether )
{
    OPEN_REPO f;
    f.repo.Write( "a.txt", "edited\n" );
    f.repo.Write( "scratch/notes.txt", "untracked" );
    f.repo.Write( "keep.txt", "untracked too" );

    f.bridge.DiscardChanges( { "scratch/notes.txt", "a.txt" } );
    EXPECT_EQ( "committed\n", f.repo.Read( "a.txt" ) );
    EXPECT_FALSE( f.repo.Exists( "scratch/notes.txt" ) );
    EXPECT_EQ( json::parse( R"({"staged":[],"unstaged":[],"untracked":["keep.txt"]})" ), f.bridge.GetStatus() );
}


// Runs each operation that writes the index against a held lock and checks both the step named in
// the error and what is left of the user's files.
TEST_F( GitBridgeChanges, FailuresOfIndexWritesAreReported )
{
    // A lock left by another git process makes every index write fail.
    struct CASE
    {
        const char*                                 name;
        std::function<void( GIT_VCS_BRIDGE& )>      run;
        const char*                                 step;
        // Whether a.txt and the status must be exactly as before the failed call. False for
        // discard, which has already restored a.txt when the index write fails.
        bool                                        filesKept;
    };

    const CASE cases[] = {
        { "stage", []( GIT_VCS_BRIDGE& b ) { b.Stage( { "a.txt" } ); }, "write index: ", true },
        { "unstage", []( GIT_VCS_BRIDGE& b ) { b.Unstage( { "staged.txt" } ); }, "reset: ", true },
        // The library writes the files before it fails on the index: only a.txt is restored.
        { "discard", []( GIT_VCS_BRIDGE& b ) { b.DiscardChanges( { "new.txt", "a.txt" } ); }, "checkout: ", false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A fresh repository for each case, so what one failed call leaves behind cannot affect
        // the next.
        OPEN_REPO f;
        f.repo.Write( "staged.txt", "s" );
        f.repo.StageFile( "staged.txt" );
        f.repo.Write( "a.txt", "edited\n" );
        f.repo.Write( "new.txt", "untracked" );
        json before = f.bridge.GetStatus();

        // Git takes the index lock by creating this file and gives up if it exists, so an empty
        // file is enough.
        f.repo.Write( ".git/index.lock", "" );
        EXPECT_TRUE( startsWith( ErrorOf( [&] { c.run( f.bridge ); } ), c.step ) );
        // The lock goes before the status is read again, so both snapshots are taken under the
        // same conditions.
        f.repo.Remove( ".git/index.lock" );

        // Holds for discard too, although new.txt is named first there: a deletion cannot be
        // undone, so it must not happen when the checkout fails.
        EXPECT_EQ( "untracked", f.repo.Read( "new.txt" ) );

        if( c.filesKept )
        {
            EXPECT_EQ( before, f.bridge.GetStatus() );
            EXPECT_EQ( "edited\n", f.repo.Read( "a.txt" ) );
        }
    }

    // Before the first commit the unstaged index is written directly.
    TEMP_DIR       folder;
    GIT_VCS_BRIDGE bridge;
    bridge.InitRepo( folder.Path() );
    WriteTextFile( folder.File( wxS( ".git/index.lock" ) ), "" );
    // The step is "write index: " here, not "reset: " as in the table, because there is no commit
    // to reset the entry to.
    EXPECT_TRUE( startsWith( ErrorOf( [&] { bridge.Unstage( { ".gitignore" } ); } ), "write index: " ) );
    std::filesystem::remove( folder.PathUtf8() + "/.git/index.lock" );

    // There is no HEAD to restore a staged file from.
    WriteTextFile( folder.File( wxS( "a.txt" ) ), "a" );
    // Staging makes a.txt a tracked file, so discard tries to restore it instead of deleting it.
    // The restore fails and the file must stay.
    bridge.Stage( { "a.txt" } );
    EXPECT_TRUE( startsWith( ErrorOf( [&] { bridge.DiscardChanges( { "a.txt" } ); } ), "checkout: " ) );
    EXPECT_EQ( "a", ReadTextFile( folder.File( wxS( "a.txt" ) ) ) );
}


TEST_F( GitBridgeChanges, DiscardReportsAFileThatCannotBeDeleted )
{
    // Runs only as root, since the test hands files to another user and then becomes that user.
    // Root itself would ignore the read-only folder and the deletion would succeed.
    if( geteuid() != 0 )
        GTEST_SKIP() << "needs to drop rights to make a folder read-only";

    TEST_REPO repo;
    repo.Write( "a.txt", "a" );
    repo.CommitAll( "a" );
    repo.Write( "locked/notes.txt", "keep me" );

    // The child opens the repository as user 65534, so the files are given to that user; libgit2
    // can refuse a repository owned by somebody else. The iterator does not yield the top folder,
    // hence the separate call after the loop.
    for( const auto& entry : fs::recursive_directory_iterator( repo.PathUtf8() ) )
        ASSERT_EQ( 0, lchown( entry.path().c_str(), 65534, 65534 ) );

    ASSERT_EQ( 0, lchown( repo.PathUtf8().c_str(), 65534, 65534 ) );
    // Deleting a file needs write permission on its folder, not on the file, so taking it from the
    // folder is what makes the deletion fail.
    ASSERT_EQ( 0, chmod( ( repo.PathUtf8() + "/locked" ).c_str(), 0555 ) );

    // The test run's private folders are closed to other users: open a path to the repository.
    std::vector<std::pair<std::string, fs::perms>> opened;

    // Walks up from the repository's parent and stops at /tmp or the root. For /tmp/run/repo it
    // would open just /tmp/run. Execute permission lets others pass through a folder without
    // listing it; the old permissions are kept for restoring.
    for( fs::path dir = fs::path( repo.PathUtf8() ).parent_path(); dir != "/tmp" && dir != "/";
         dir = dir.parent_path() )
    {
        opened.emplace_back( dir.string(), fs::status( dir ).permissions() );
        fs::permissions( dir, fs::perms::others_exec, fs::perm_options::add );
    }

    // Once root has given up its rights with setuid it cannot take them back, so that part runs in
    // a child and the parent can still restore the folders.
    int rc = RunInChild(
            [&]
            {
                TEMP_DIR home;
                fs::permissions( home.PathUtf8(), fs::perms::others_exec, fs::perm_options::add );

                // Points the configuration lookup at an empty folder, away from places the reduced
                // user may not be able to read. The setting is process-wide, so it stays within
                // the child.
                for( int level : { GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_SYSTEM } )
                    git_libgit2_opts( GIT_OPT_SET_SEARCH_PATH, level, home.PathUtf8().c_str() );

                // The group must change first: after setuid the process no longer has the right to
                // change its group.
                ASSERT_EQ( 0, setgid( 65534 ) );
                ASSERT_EQ( 0, setuid( 65534 ) );

                GIT_VCS_BRIDGE bridge;
                ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
                EXPECT_TRUE( startsWith( ErrorOf( [&] { bridge.DiscardChanges( { "locked/notes.txt" } ); } ),
                                         "delete locked/notes.txt: " ) );
            } );
    // Put back before the result is checked, so the folders are closed again whether or not the
    // child succeeded.
    for( const auto& [dir, perms] : opened )
        fs::permissions( dir, perms );

    EXPECT_EQ( 0, rc );
    EXPECT_EQ( "keep me", repo.Read( "locked/notes.txt" ) );
}


// The first commit has no parent and the second must name the first. Non-ASCII names and messages
// have to come back unchanged.
TEST_F( GitBridgeChanges, RootCommitThenChild )
{
    TEMP_DIR       folder;
    GIT_VCS_BRIDGE bridge;
    bridge.InitRepo( folder.Path() );

    // Nothing needs staging here, because InitRepo has already staged the ignore file.
    std::string root = bridge.Commit( "Erste Fassung ✓", "Jörg Ü", "j@example.com" )["hash"];
    ASSERT_TRUE( isFullId( root ) );

    WriteTextFile( folder.File( wxS( "board.orvil_pcb" ) ), "(board)" );
    bridge.Stage( { "board.orvil_pcb" } );
    // The trailing spaces and blank lines are deliberate: the message must be stored byte for
    // byte, without the clean-up the git command line does by default.
    std::string child = bridge.Commit( "Add board\n\nno trailing clean-up  \n\n", "Jörg Ü", "j@example.com" )["hash"];
    ASSERT_TRUE( isFullId( child ) );

    json history = bridge.GetHistory( 10, 0 );
    ASSERT_EQ( 2u, history.size() );
    // History is newest first, so the child is entry 0 and the root commit entry 1.
    EXPECT_EQ( child, history[0]["hash"] );
    EXPECT_EQ( json::array( { root } ), history[0]["parents"] );
    EXPECT_EQ( "Add board\n\nno trailing clean-up  \n\n", history[0]["message"] );
    EXPECT_EQ( "Erste Fassung ✓", history[1]["subject"] );
    EXPECT_EQ( 0, history[1]["parentCount"] );
    EXPECT_EQ( "Jörg Ü", history[1]["author"] );
    EXPECT_EQ( CLEAN, bridge.GetStatus() );

    git_repository* repo = nullptr;
    ASSERT_EQ( 0, git_repository_open( &repo, folder.PathUtf8().c_str() ) );
    git_oid     id;
    git_commit* commit = nullptr;
    git_oid_fromstr( &id, child.c_str() );
    ASSERT_EQ( 0, git_commit_lookup( &commit, repo, &id ) );
    // The library returns null when a commit records no encoding, so this passes only if the
    // commit names UTF-8 explicitly.
    EXPECT_STREQ( "UTF-8", git_commit_message_encoding( commit ) );
    git_commit_free( commit );
    git_repository_free( repo );
}


// Switching must move HEAD, the files and the index together. The clean status after each switch
// shows that all three agree.
TEST_F( GitBridgeChanges, SwitchBranchCarriesTheFilesAlong )
{
    OPEN_REPO f;
    f.repo.CreateBranch( "feature", f.first );
    f.repo.Checkout( "feature" );
    f.repo.Write( "a.txt", "feature\n" );
    f.repo.Write( "only-on-feature.txt", "f" );
    std::string featureTip = f.repo.CommitAll( "feature work" );
    f.repo.Checkout( "main" );

    f.bridge.SwitchBranch( "feature" );
    EXPECT_EQ( "refs/heads/feature", f.repo.Head() );
    EXPECT_EQ( "feature\n", f.repo.Read( "a.txt" ) );
    EXPECT_TRUE( f.repo.Exists( "only-on-feature.txt" ) );
    EXPECT_EQ( CLEAN, f.bridge.GetStatus() );

    f.bridge.SwitchBranch( "main" );
    EXPECT_EQ( "committed\n", f.repo.Read( "a.txt" ) );
    // A file that exists only on the branch being left must be removed, not kept as untracked.
    EXPECT_FALSE( f.repo.Exists( "only-on-feature.txt" ) );
    EXPECT_EQ( CLEAN, f.bridge.GetStatus() );

    // The next commit on main builds on main's files, not on the branch left behind.
    f.repo.Write( "b.txt", "b" );
    f.bridge.Stage( { "b.txt" } );
    f.bridge.Commit( "b", "A", "a@example.com" );
    // A commit is built from the index. Had the index kept the feature branch's entries, this list
    // would also show a.txt as modified and only-on-feature.txt as added.
    EXPECT_EQ( json::parse( R"([{"path":"b.txt","oldPath":"b.txt","status":"added"}])" ),
               f.bridge.GetCommitFiles( f.repo.BranchTip( "main" ) ) );
    EXPECT_EQ( featureTip, f.repo.BranchTip( "feature" ) );
}


// a.txt differs between the branches and has an unsaved edit, so the switch would overwrite it.
// The bridge must refuse and leave HEAD, the edit and the staged c.txt as they were.
TEST_F( GitBridgeChanges, SwitchBranchBlockedByALocalChangeLosesNothing )
{
    OPEN_REPO f;
    f.repo.CreateBranch( "feature", f.first );
    f.repo.Checkout( "feature" );
    f.repo.Write( "a.txt", "feature\n" );
    f.repo.CommitAll( "feature work" );
    f.repo.Checkout( "main" );

    f.repo.Write( "a.txt", "unsaved\n" );
    f.repo.Write( "c.txt", "staged\n" );
    f.bridge.Stage( { "c.txt" } );
    json before = f.bridge.GetStatus();

    EXPECT_TRUE( startsWith( ErrorOf( [&] { f.bridge.SwitchBranch( "feature" ); } ), "checkout head: " ) );
    EXPECT_EQ( "refs/heads/main", f.repo.Head() );
    EXPECT_EQ( "unsaved\n", f.repo.Read( "a.txt" ) );
    EXPECT_EQ( before, f.bridge.GetStatus() );
}


// Switching to a remote branch creates a local one that follows it, or changes nothing at all if
// the checkout is blocked.
TEST_F( GitBridgeChanges, SwitchToARemoteBranchMakesATrackingBranch )
{
    TEST_REPO   remote( true );
    OPEN_REPO   f;
    f.repo.CreateBranch( "feature/x", f.first );
    f.repo.Checkout( "feature/x" );
    f.repo.Write( "a.txt", "remote feature\n" );
    std::string remoteTip = f.repo.CommitAll( "remote work" );
    f.repo.Checkout( "main" );
    f.repo.PushAndFetch( "origin", remote.PathUtf8(), { "main", "feature/x" } );
    // With the local branch gone, feature/x can be reached only as origin/feature/x.
    f.repo.DeleteBranch( "feature/x" );

    // A local change in the way: nothing happens, not even the branch.
    f.repo.Write( "a.txt", "unsaved\n" );
    EXPECT_TRUE( startsWith( ErrorOf( [&] { f.bridge.SwitchBranch( "origin/feature/x" ); } ), "checkout head: " ) );
    // An empty tip means that no local branch was left behind by the failed switch.
    EXPECT_EQ( "", f.repo.BranchTip( "feature/x" ) );
    EXPECT_EQ( "refs/heads/main", f.repo.Head() );
    EXPECT_EQ( "unsaved\n", f.repo.Read( "a.txt" ) );

    // Writing the committed text back removes the conflict, so the same switch can now succeed.
    f.repo.Write( "a.txt", "committed\n" );
    f.bridge.SwitchBranch( "origin/feature/x" );
    // Only the remote's name is cut off: origin/feature/x becomes feature/x, keeping the slash
    // inside the branch name.
    EXPECT_EQ( "refs/heads/feature/x", f.repo.Head() );
    EXPECT_EQ( remoteTip, f.repo.BranchTip( "feature/x" ) );
    EXPECT_EQ( "remote feature\n", f.repo.Read( "a.txt" ) );
    EXPECT_EQ( CLEAN, f.bridge.GetStatus() );

    git_reference* local = nullptr;
    git_reference* upstream = nullptr;
    ASSERT_EQ( 0, git_branch_lookup( &local, f.repo.Repo(), "feature/x", GIT_BRANCH_LOCAL ) );
    ASSERT_EQ( 0, git_branch_upstream( &upstream, local ) );
    EXPECT_STREQ( "refs/remotes/origin/feature/x", git_reference_name( upstream ) );
    git_reference_free( upstream );
    git_reference_free( local );

    // Both fetched branches, origin/main and origin/feature/x, have a local branch of the same
    // name, and the remote list is expected to be empty.
    EXPECT_EQ( json::parse( R"({"current":"feature/x","local":["feature/x","main"],"remote":[]})" ),
               f.bridge.GetBranches() );
}


// Checks which step each failure is attributed to. The dev branch and the origin remote are
// created up front so that the table can create them a second time.
TEST_F( GitBridgeChanges, ErrorsNameTheirStep )
{
    OPEN_REPO      f;
    GIT_VCS_BRIDGE unborn;
    TEMP_DIR       unbornDir;
    unborn.InitRepo( unbornDir.Path() );
    f.bridge.CreateBranch( "dev" );
    // Creating a branch places it on the current commit but does not switch to it.
    EXPECT_EQ( f.first, f.repo.BranchTip( "dev" ) );
    EXPECT_EQ( "refs/heads/main", f.repo.Head() );
    f.bridge.AddRemote( "origin", "/srv/git/board.git" );

    struct CASE
    {
        std::function<void()> run;
        std::string           prefix;
    };

    // The hash cases separate two steps: 41 digits or non-hex text fail while parsing, whereas
    // "deadbeef" is short but valid hex and fails only when no such commit is found. The unborn
    // repository has no commit for a branch to start from.
    const CASE cases[] = {
        { [&] { f.bridge.GetCommitFiles( "not-hex" ); }, "parse commit hash: " },
        { [&] { f.bridge.GetCommitFiles( "" ); }, "parse commit hash: " },
        { [&] { f.bridge.GetCommitFiles( f.first + "0" ); }, "parse commit hash: " },
        { [&] { f.bridge.GetCommitFiles( "deadbeef" ); }, "commit lookup: " },
        { [&] { f.bridge.GetCommitFiles( std::string( 40, 'a' ) ); }, "commit lookup: " },
        { [&] { f.bridge.Commit( "m", "", "a@example.com" ); }, "create signature: " },
        { [&] { f.bridge.CreateBranch( "dev" ); }, "create branch: " },
        { [&] { f.bridge.CreateBranch( "" ); }, "create branch: " },
        { [&] { f.bridge.CreateBranch( "bad..name" ); }, "create branch: " },
        { [&] { unborn.CreateBranch( "dev" ); }, "resolve HEAD: " },
        { [&] { f.bridge.AddRemote( "origin", "/elsewhere.git" ); }, "create remote: " },
        { [&] { f.bridge.AddRemote( "", "/elsewhere.git" ); }, "create remote: " },
        { [&] { f.bridge.SwitchBranch( "nope" ); }, "Branch not found: nope" },
        { [&] { f.bridge.SwitchBranch( "" ); }, "Branch not found: " },
        { [&] { f.bridge.SwitchBranch( "zweig-ä" ); }, "Branch not found: zweig-ä" },
    };

    for( const CASE& c : cases )
    {
        std::string error = ErrorOf( c.run );
        SCOPED_TRACE( error );
        EXPECT_TRUE( startsWith( error, c.prefix ) );

        // Every step error carries the library's message after the step.
        if( !startsWith( c.prefix, "Branch not found" ) )
        {
            // Strictly longer than the prefix, so an empty library message would fail. "Branch not
            // found" is exempt because it is the bridge's complete text.
            EXPECT_GT( error.size(), c.prefix.size() );
        }
    }

    // Compared in full, since the prefix check above would let extra text after the branch name
    // pass.
    EXPECT_EQ( "Branch not found: nope", ErrorOf( [&] { f.bridge.SwitchBranch( "nope" ); } ) );
    EXPECT_EQ( "refs/heads/main", f.repo.Head() );
}


// The arguments are placeholders: the check for an open repository has to come before any of them
// is looked at, so each call gives the same message.
TEST_F( GitBridgeChanges, ClosedBridgeRefusesEveryRepositoryOperation )
{
    GIT_VCS_BRIDGE bridge;

    const std::function<void()> operations[] = {
        [&] { bridge.GetStatus(); },
        [&] { bridge.GetHistory( 10, 0 ); },
        [&] { bridge.GetBranches(); },
        [&] { bridge.GetCommitFiles( std::string( 40, 'a' ) ); },
        [&] { bridge.GetRemotes(); },
        [&] { bridge.Stage( { "a" } ); },
        [&] { bridge.Unstage( { "a" } ); },
        [&] { bridge.DiscardChanges( { "a" } ); },
        [&] { bridge.Commit( "m", "n", "e" ); },
        [&] { bridge.CreateBranch( "b" ); },
        [&] { bridge.SwitchBranch( "b" ); },
        [&] { bridge.AddRemote( "o", "u" ); },
    };

    for( size_t i = 0; i < std::size( operations ); ++i )
    {
        SCOPED_TRACE( i );
        EXPECT_EQ( "No repository open", ErrorOf( operations[i] ) );
    }

    // These two do not fail on a closed bridge: a reference comes back unchanged and a file reads
    // as empty.
    EXPECT_EQ( "abc", bridge.ResolveRef( "abc" ) );
    EXPECT_EQ( "", ReadWorkdirFile( bridge, "a" ) );
}


TEST_F( GitBridgeChanges, ReadWorkdirFileReturnsEveryByte )
{
    OPEN_REPO   f;
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    std::string binary( "\0\x01\xff\0tail", 8 );
    f.repo.Write( "bin/data.bin", binary );

    EXPECT_EQ( binary, ReadWorkdirFile( f.bridge, "bin/data.bin" ) );
    EXPECT_EQ( "committed\n", ReadWorkdirFile( f.bridge, "a.txt" ) );
    // A missing file gives the same result as an empty one, without an error.
    EXPECT_EQ( "", ReadWorkdirFile( f.bridge, "missing.txt" ) );
}


TEST_F( GitBridgeChanges, PathsOutsideTheWorkingTreeAreLeftAlone )
{
    TEMP_DIR  outside;
    OPEN_REPO f;
    WriteTextFile( outside.File( wxS( "victim.txt" ) ), "precious" );

    std::string relative = std::filesystem::relative( outside.PathUtf8() + "/victim.txt", f.repo.PathUtf8() ).string();
    // Guards the test itself: the path must really lead out of the repository for the checks below
    // to mean anything.
    ASSERT_TRUE( startsWith( relative, "../" ) );

    // Stage reports the path, while discard and unstage pass over it quietly. What matters for all
    // three is that the file outside keeps its content.
    EXPECT_TRUE( startsWith( ErrorOf( [&] { f.bridge.Stage( { relative } ); } ), "stage " + relative + ": " ) );
    f.bridge.DiscardChanges( { relative } );
    f.bridge.Unstage( { relative } );
    EXPECT_EQ( "precious", ReadTextFile( outside.File( wxS( "victim.txt" ) ) ) );
    EXPECT_EQ( CLEAN, f.bridge.GetStatus() );
}


// Holds the bridge's mutex and starts each operation on another thread. The mutex is recursive, so
// a call from the holding thread would simply get through and prove nothing.
TEST_F( GitBridgeChanges, EveryOperationWaitsForTheLock )
{
    OPEN_REPO f;

    // Calls that are meant to fail go through ErrorOf, because an exception leaving a thread's
    // function ends the whole program. They must wait for the lock even though their arguments are
    // bad.
    const std::function<void( GIT_VCS_BRIDGE& )> operations[] = {
        []( GIT_VCS_BRIDGE& b ) { b.GetStatus(); },
        []( GIT_VCS_BRIDGE& b ) { b.GetHistory( 10, 0 ); },
        []( GIT_VCS_BRIDGE& b ) { b.GetBranches(); },
        []( GIT_VCS_BRIDGE& b ) { ErrorOf( [&] { b.GetCommitFiles( "x" ); } ); },
        []( GIT_VCS_BRIDGE& b ) { b.GetRemotes(); },
        []( GIT_VCS_BRIDGE& b ) { b.GetUserConfig(); },
        []( GIT_VCS_BRIDGE& b ) { b.ResolveRef( "HEAD" ); },
        []( GIT_VCS_BRIDGE& b ) { b.Stage( { "a.txt" } ); },
        []( GIT_VCS_BRIDGE& b ) { b.Unstage( { "a.txt" } ); },
        []( GIT_VCS_BRIDGE& b ) { b.DiscardChanges( { "a.txt" } ); },
        []( GIT_VCS_BRIDGE& b ) { ErrorOf( [&] { b.Commit( "m", "", "" ); } ); },
        []( GIT_VCS_BRIDGE& b ) { ErrorOf( [&] { b.CreateBranch( "main" ); } ); },
        []( GIT_VCS_BRIDGE& b ) { ErrorOf( [&] { b.SwitchBranch( "nope" ); } ); },
        []( GIT_VCS_BRIDGE& b ) { ErrorOf( [&] { b.AddRemote( "", "" ); } ); },
        []( GIT_VCS_BRIDGE& b ) { b.OpenRepo( b.m_repoPath ); },
    };

    for( size_t i = 0; i < std::size( operations ); ++i )
    {
        SCOPED_TRACE( i );
        std::atomic<bool> done = false;
        // Declared outside the locked block so it can be joined after the lock is released.
        // Joining while still holding the lock would wait forever.
        std::thread       worker;

        {
            std::lock_guard<std::recursive_mutex> lock( f.bridge.m_repoMutex );
            worker = std::thread(
                    [&]
                    {
                        operations[i]( f.bridge );
                        done = true;
                    } );
            // Gives an operation that ignores the lock time to finish and set the flag. One that
            // honours it stays blocked however long this takes, so a slow machine cannot cause a
            // false failure.
            std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
            // Not an ASSERT: returning here would destroy a thread that has not been joined, which
            // terminates the program.
            EXPECT_FALSE( done );
        }

        worker.join();
        EXPECT_TRUE( done );
    }
}
