// The window's status through the project tree's status scan against libgit2's status of the
// same repository, one kind of change per case, and which of them answered.
#include <filesystem>
#include <fstream>
#include <functional>

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <git_vcs_bridge.h>

#include "git_test_repo.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
using VcsWindowStatus = GIT_TEST;

// The rename cases write these same bytes under a new path, so the deleted file and the new one
// are identical and libgit2 pairs them. The files meant to stay unpaired hold short, unrelated
// text.
const char* const STATUS_LONG_TEXT = "line one of a file long enough to be recognised after a rename\n"
                                     "line two of the same file, unchanged by the move\n"
                                     "line three, so that the content is clearly the same file\n";


// Takes aPath out of the index but leaves the file in the folder. A failing ASSERT returns from
// this helper only, so the calling case would carry on.
void stageRemoval( TEST_REPO& aRepo, const std::string& aPath )
{
    git_index* index = nullptr;
    ASSERT_EQ( 0, git_repository_index( &index, aRepo.Repo() ) );
    ASSERT_EQ( 0, git_index_remove_bypath( index, aPath.c_str() ) );
    // The case is checked through handles opened later, which read the index from disk; without
    // this write they would still see the old entry.
    ASSERT_EQ( 0, git_index_write( index ) );
    git_index_free( index );
}


/// A conflicted merge of "a.txt".
void makeConflict( TEST_REPO& aRepo )
{
    // Both branches change "a.txt" starting from this one commit, so the three-way merge finds two
    // different edits of the same line and cannot choose.
    std::string base = aRepo.BranchTip( "main" );
    aRepo.CreateBranch( "other", base );
    aRepo.Checkout( "other" );
    aRepo.Write( "a.txt", "other side\n" );
    aRepo.CommitAll( "other" );
    aRepo.Checkout( "main" );
    aRepo.Write( "a.txt", "main side\n" );
    aRepo.CommitAll( "main" );

    git_oid               otherId;
    git_annotated_commit* other = nullptr;
    git_merge_options     mergeOpts = GIT_MERGE_OPTIONS_INIT;
    git_checkout_options  checkoutOpts = GIT_CHECKOUT_OPTIONS_INIT;
    git_oid_fromstr( &otherId, aRepo.BranchTip( "other" ).c_str() );
    git_annotated_commit_lookup( &other, aRepo.Repo(), &otherId );
    checkoutOpts.checkout_strategy = GIT_CHECKOUT_SAFE;
    const git_annotated_commit* heads[] = { other };
    // A merge that stops at conflicts still returns 0; the conflict is recorded in the index,
    // where the status queries find it.
    EXPECT_EQ( 0, git_merge( aRepo.Repo(), heads, 1, &mergeOpts, &checkoutOpts ) );
    git_annotated_commit_free( other );
}


/// A repository of its own in aFolder with one commit; its id.
std::string makeInnerRepository( const std::string& aFolder )
{
    git_repository* inner = nullptr;
    EXPECT_EQ( 0, git_repository_init( &inner, aFolder.c_str(), 0 ) );
    std::ofstream( aFolder + "/inner.txt" ) << "inner\n";

    git_index* index = nullptr;
    git_repository_index( &index, inner );
    git_index_add_bypath( index, "inner.txt" );
    git_oid tree;
    // The tree is written straight from the index in memory, and the commit below needs no more
    // than that, so the index file is not written.
    git_index_write_tree( &tree, index );
    git_index_free( index );

    git_tree*      treeObject = nullptr;
    git_signature* sig = nullptr;
    git_oid        commit;
    git_tree_lookup( &treeObject, inner, &tree );
    git_signature_new( &sig, "A", "a@example.com", 1000, 0 );
    // With no parents and "HEAD" as the reference to update, this creates the first commit on the
    // branch the unborn HEAD names.
    EXPECT_EQ( 0, git_commit_create( &commit, inner, "HEAD", sig, sig, nullptr, "inner", treeObject, 0, nullptr ) );
    git_signature_free( sig );
    git_tree_free( treeObject );
    git_repository_free( inner );

    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr( text, sizeof( text ), &commit );
    return text;
}


// One way of changing a repository, and which source must answer for it. The change is made on top
// of one commit holding "a.txt", "dir/b.txt" and "long.txt".
struct WINDOW_STATUS_CASE
{
    const char*                       name;
    std::function<void( TEST_REPO& )> prepare;
    // Who must have answered when the scan was allowed; a right list from the wrong source fails
    // the case too.
    VCS_STATUS_SOURCE                 source;
    const char*                       expected; ///< checked as well when given
};
} // namespace


// Each case builds a new repository, asks once with the scan and once with libgit2 alone, and
// wants equal JSON. The source is compared as well, because a scan that always fell back to the
// library would otherwise pass unnoticed.
TEST_F( VcsWindowStatus, ScanAnswersAsTheLibraryDoes )
{
    using S = VCS_STATUS_SOURCE;

    const WINDOW_STATUS_CASE cases[] = {
        { "clean", []( TEST_REPO& ) {}, S::SCAN, R"({"staged":[],"unstaged":[],"untracked":[]})" },
        { "modified, staged, staged then edited, added",
          []( TEST_REPO& r )
          {
              // "dir/deep/c.txt" is staged and then written again, so it must appear on both
              // sides: added against HEAD, modified against the index.
              r.Write( "a.txt", "changed\n" );
              r.Write( "dir/b.txt", "staged\n" );
              r.StageFile( "dir/b.txt" );
              r.Write( "dir/deep/c.txt", "staged\n" );
              r.StageFile( "dir/deep/c.txt" );
              r.Write( "dir/deep/c.txt", "and edited\n" );
              r.Write( "new.txt", "added\n" );
              r.StageFile( "new.txt" );
          },
          S::SCAN,
          R"({"staged":[{"path":"dir/b.txt","status":"modified"},{"path":"dir/deep/c.txt","status":"added"},
                        {"path":"new.txt","status":"added"}],
              "unstaged":[{"path":"a.txt","status":"modified"},{"path":"dir/deep/c.txt","status":"modified"}],
              "untracked":[]})" },
        { "untracked files in known and new nested folders, empty folder left out",
          []( TEST_REPO& r )
          {
              r.Write( "dir/u.txt", "u\n" );
              r.Write( "fresh/one/two/u.txt", "u\n" );
              r.Write( "fresh/one/v.txt", "v\n" );
              // Git tracks files, not folders, so a tree of empty folders must give no entry.
              fs::create_directories( r.PathUtf8() + "/empty/inner" );
              r.Write( "a.txt", "changed\n" );
          },
          S::SCAN,
          R"({"staged":[],"unstaged":[{"path":"a.txt","status":"modified"}],
              "untracked":["dir/u.txt","fresh/one/two/u.txt","fresh/one/v.txt"]})" },
        { "deleted in the folder and from the index",
          []( TEST_REPO& r )
          {
              r.Remove( "a.txt" );
              // This drops only the index entry, and the Remove after it takes the file as well.
              // With the file left in place the path would be listed as untracked, as the next
              // case shows.
              stageRemoval( r, "dir/b.txt" );
              r.Remove( "dir/b.txt" );
          },
          S::SCAN,
          R"({"staged":[{"path":"dir/b.txt","status":"deleted"}],"unstaged":[{"path":"a.txt","status":"deleted"}],
              "untracked":[]})" },
        { "removed from the index, still in the folder",
          []( TEST_REPO& r ) { stageRemoval( r, "dir/b.txt" ); }, S::SCAN,
          R"({"staged":[],"unstaged":[],"untracked":["dir/b.txt"]})" },
        { "ignored files and folders, a pattern taken back",
          []( TEST_REPO& r )
          {
              // The ignore file is committed first, so that it does not show up as a change.
              // "!keep.log" takes "dir/keep.log" back from "*.log", which makes it the one path
              // listed.
              r.Write( ".gitignore", "build/\n*.log\n!keep.log\n" );
              r.CommitAll( "ignore" );
              r.Write( "build/out.o", "o" );
              r.Write( "build/sub/out.o", "o" );
              r.Write( "dir/run.log", "log" );
              r.Write( "dir/keep.log", "kept" );
              r.Write( "logs/only.log", "log" );
          },
          S::SCAN, R"({"staged":[],"unstaged":[],"untracked":["dir/keep.log"]})" },
        { "lock files",
          []( TEST_REPO& r )
          {
              // Neither file is ignored by git; GitWindowStatus drops them by their ".lck" ending,
              // whichever source found them.
              r.Write( "board.orvil_pcb.lck", "lock" );
              r.Write( "dir/sheet.orvil_sch.lck", "lock" );
          },
          S::SCAN, R"({"staged":[],"unstaged":[],"untracked":[]})" },
        { "executable bit, link target, touched and same-size edits",
          []( TEST_REPO& r )
          {
              r.Write( "tool.sh", "#!/bin/sh\n" );
              ASSERT_EQ( 0, symlink( "a.txt", ( r.PathUtf8() + "/link" ).c_str() ) );
              r.CommitAll( "tool and link" );
              // The content stays as committed; the new mode alone must make the file count as
              // modified.
              chmod( ( r.PathUtf8() + "/tool.sh" ).c_str(), 0755 );
              // symlink() fails on a path that exists, so the old link has to go before one with
              // another target is made.
              fs::remove( r.PathUtf8() + "/link" );
              ASSERT_EQ( 0, symlink( "dir/b.txt", ( r.PathUtf8() + "/link" ).c_str() ) );
              // Only the time stamp moves, so "a.txt" must be missing from the expected list: a
              // new time alone is not a change.
              utime( ( r.PathUtf8() + "/a.txt" ).c_str(), nullptr );
              // "b-file\n" and the committed "second\n" are both 7 bytes long, so the size gives
              // nothing away and the edit has to be found in another way.
              r.Write( "dir/b.txt", "b-file\n" );
          },
          S::SCAN,
          R"({"staged":[],"unstaged":[{"path":"dir/b.txt","status":"modified"},{"path":"link","status":"modified"},
              {"path":"tool.sh","status":"modified"}],"untracked":[]})" },
        { "text conversion by attributes",
          []( TEST_REPO& r )
          {
              r.Write( ".gitattributes", "*.txt text eol=crlf\n" );
              r.CommitAll( "attributes" );
              // With eol=crlf this is converted back to the committed "first\n" and is no change,
              // while "other\r\n" below differs from "second\n" even after conversion.
              r.Write( "a.txt", "first\r\n" );
              r.Write( "dir/b.txt", "other\r\n" );
          },
          S::SCAN, nullptr },
        { "names that sort around the separator",
          []( TEST_REPO& r )
          {
              // In byte order ' ', '-' and '.' come before '/', and '0' comes right after it.
              // "dir-x/c.txt" and "dir.txt" therefore sort before "dir/b.txt", an order that a
              // walk taking folder names without the slash would miss.
              r.Write( "a-b.txt", "1" );
              r.Write( "a0.txt", "2" );
              r.Write( "dir b/ä.txt", "3" );
              r.Write( "dir/b.txt", "edited\n" );
              r.Write( "dir.txt", "4" );
              r.Write( "dir-x/c.txt", "5" );
          },
          S::SCAN, nullptr },
        { "renamed in the folder",
          []( TEST_REPO& r )
          {
              // A deletion and an untracked file on the working side make a rename possible, so
              // the search runs. "other.txt" is searched too but resembles nothing, and "a.txt" is
              // only modified, so its row comes from the scan.
              r.Remove( "long.txt" );
              r.Write( "moved/long.txt", STATUS_LONG_TEXT );
              r.Write( "a.txt", "changed\n" );
              r.Write( "other.txt", "unrelated\n" );
          },
          S::SCAN_AND_RENAME_SEARCH,
          R"({"staged":[],"unstaged":[{"path":"a.txt","status":"modified"},{"path":"moved/long.txt","status":"renamed"}],
              "untracked":["other.txt"]})" },
        { "renamed in the index",
          []( TEST_REPO& r )
          {
              r.Remove( "long.txt" );
              r.Write( "new.txt", STATUS_LONG_TEXT );
              // Both halves of the move are put in the index, so the pair is found between HEAD
              // and the index and is listed as staged.
              stageRemoval( r, "long.txt" );
              r.StageFile( "new.txt" );
              r.Write( "dir/b.txt", "edited\n" );
          },
          S::SCAN_AND_RENAME_SEARCH,
          R"({"staged":[{"path":"new.txt","status":"renamed"}],"unstaged":[{"path":"dir/b.txt","status":"modified"}],
              "untracked":[]})" },
        { "deleted and untracked, nothing alike, names around the separator",
          []( TEST_REPO& r )
          {
              // A deletion beside untracked files is enough to start the rename search, although
              // none of the new files resembles "second\n". The rows of both sources must still
              // come out in one sorted list.
              r.Remove( "dir/b.txt" );
              r.Write( "dir-x/new.txt", "x" );
              r.Write( "dir.txt", "y" );
              r.Write( "dir/z.txt", "z" );
              r.Write( "a.txt", "changed\n" );
          },
          S::SCAN_AND_RENAME_SEARCH,
          R"({"staged":[],"unstaged":[{"path":"a.txt","status":"modified"},{"path":"dir/b.txt","status":"deleted"}],
              "untracked":["dir-x/new.txt","dir.txt","dir/z.txt"]})" },
        { "a file turned into a link", []( TEST_REPO& r )
          {
              // The path stays but a regular file becomes a link, which is a type change;
              // GitWindowStatus leaves the whole answer to libgit2 when it sees one.
              r.Remove( "a.txt" );
              ASSERT_EQ( 0, symlink( "dir/b.txt", ( r.PathUtf8() + "/a.txt" ).c_str() ) );
          },
          S::LIBRARY, nullptr },
        { "a file turned into a folder", []( TEST_REPO& r )
          {
              r.Remove( "a.txt" );
              r.Write( "a.txt/inside.txt", "x" );
          },
          S::LIBRARY, nullptr },
        { "conflict", makeConflict, S::LIBRARY,
          R"({"staged":[],"unstaged":[{"path":"a.txt","status":"conflict"}],"untracked":[]})" },
        { "untracked repository inside", []( TEST_REPO& r ) { makeInnerRepository( r.PathUtf8() + "/inner" ); },
          S::LIBRARY, nullptr },
        { "submodule",
          []( TEST_REPO& r )
          {
              std::string commit = makeInnerRepository( r.PathUtf8() + "/sub" );
              r.Write( ".gitmodules", "[submodule \"sub\"]\n\tpath = sub\n\turl = ./sub\n" );

              git_index*       index = nullptr;
              git_index_entry  entry{};
              git_repository_index( &index, r.Repo() );
              // An entry with this mode names a commit of another repository instead of a blob,
              // which is how the index records a submodule. The id is the inner repository's HEAD,
              // so the submodule itself is unchanged.
              entry.mode = GIT_FILEMODE_COMMIT;
              entry.path = "sub";
              git_oid_fromstr( &entry.id, commit.c_str() );
              ASSERT_EQ( 0, git_index_add( index, &entry ) );
              git_index_add_bypath( index, ".gitmodules" );
              git_index_write( index );
              git_index_free( index );
              // An ordinary edit beside the submodule, so the comparison does not rest on the
              // submodule alone.
              r.Write( "a.txt", "changed\n" );
          },
          S::LIBRARY, nullptr },
    };

    for( const WINDOW_STATUS_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEST_REPO repo;
        repo.Write( "a.txt", "first\n" );
        repo.Write( "dir/b.txt", "second\n" );
        repo.Write( "long.txt", STATUS_LONG_TEXT );
        repo.CommitAll( "first" );
        // An ASSERT that fails inside a prepare function leaves only that function; the loop goes
        // on and compares whatever state was reached.
        c.prepare( repo );

        // Fresh handles: the library keeps an index object per repository.
        git_repository* scanRepo = nullptr;
        // A handle for each query, so that neither answer can lean on an index the other has
        // already loaded or refreshed.
        git_repository* libraryRepo = nullptr;
        ASSERT_EQ( 0, git_repository_open( &scanRepo, repo.PathUtf8().c_str() ) );
        ASSERT_EQ( 0, git_repository_open( &libraryRepo, repo.PathUtf8().c_str() ) );

        VCS_STATUS_SOURCE source = VCS_STATUS_SOURCE::LIBRARY;
        json              scanned = GitWindowStatus( scanRepo, true, &source );
        json              library = GitWindowStatus( libraryRepo, false );

        EXPECT_EQ( library, scanned );
        // Compared as plain integers, so that a mismatch prints as two numbers.
        EXPECT_EQ( static_cast<int>( c.source ), static_cast<int>( source ) );

        // Cases without a literal rely on the comparison with libgit2 alone.
        if( c.expected )
        {
            EXPECT_EQ( json::parse( c.expected ), scanned );
        }

        git_repository_free( scanRepo );
        git_repository_free( libraryRepo );

        // The bridge gives the same.
        GIT_VCS_BRIDGE bridge;
        // GetStatus goes through the scan as well, this time on a handle that OpenRepo has opened
        // and prepared itself.
        ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
        EXPECT_EQ( library, bridge.GetStatus() );
    }
}
