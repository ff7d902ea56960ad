/*
 * Holds a status scan of a git working tree to the answer of libgit2. The tests build a repository
 * on disk, change it, and compare the scan, and in two of them the status handler too, with the
 * library's list. The lists become maps and then text, so that a mismatch prints the paths and
 * flags concerned. Where the scan declines a repository it returns false, and the handler must
 * still give the library's answer.
 */
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <git2.h>
#include <gtest/gtest.h>

#include <qogit_common.h>
#include <qogit_status_scan.h>
#include <qogit_utils.h>

#include "git_test_repo.h"

namespace
{
namespace fs = std::filesystem;

/// A status list as a map, a repeated path taking the later flags (as the tree's map does).
std::map<std::string, unsigned> statusMap( const std::vector<QOGIT_PATH_STATUS>& aList )
{
    // A later flag overwrites an earlier one, so repeats disappear here; a test that cares about
    // them compares the list sizes as well.
    std::map<std::string, unsigned> out;

    for( const QOGIT_PATH_STATUS& entry : aList )
        out[entry.path] = entry.flags;

    return out;
}


std::string describe( const std::map<std::string, unsigned>& aMap )
{
    // The map is sorted by path, so equal maps give equal texts. A file modified on disk reads
    // "sub/b.txt=256 ", 256 being GIT_STATUS_WT_MODIFIED.
    std::string out;

    for( const auto& [path, flags] : aMap )
        out += path + "=" + std::to_string( flags ) + " ";

    return out;
}


void stageRemoval( TEST_REPO& aRepo, const std::string& aPath )
{
    // Only the index entry goes; the file on disk is left to the caller. That allows two cases:
    // with the file removed too it is a staged deletion, and with the file kept the path is both
    // deleted in the index and untracked on disk.
    git_index* index = nullptr;
    ASSERT_EQ( git_repository_index( &index, aRepo.Repo() ), 0 );
    ASSERT_EQ( git_index_remove_bypath( index, aPath.c_str() ), 0 );
    ASSERT_EQ( git_index_write( index ), 0 );
    git_index_free( index );
}


void setFlag( TEST_REPO& aRepo, const char* aName, bool aValue )
{
    git_config* config = nullptr;
    ASSERT_EQ( git_repository_config( &config, aRepo.Repo() ), 0 );
    ASSERT_EQ( git_config_set_bool( config, aName, aValue ), 0 );
    git_config_free( config );
}


/// The three sides of a conflict on aPath, each a blob of its own text.
void addConflict( TEST_REPO& aRepo, const std::string& aPath )
{
    git_index* index = nullptr;
    ASSERT_EQ( git_repository_index( &index, aRepo.Repo() ), 0 );

    git_index_entry sides[3] = {};
    const char*     texts[3] = { "base\n", "ours\n", "theirs\n" };

    for( int i = 0; i < 3; ++i )
    {
        ASSERT_EQ( git_blob_create_from_buffer( &sides[i].id, aRepo.Repo(), texts[i], strlen( texts[i] ) ), 0 );
        sides[i].path = aPath.c_str();
        sides[i].mode = GIT_FILEMODE_BLOB;
    }

    // The plain entry is taken out, so the path is left with its three conflict stages only.
    ASSERT_EQ( git_index_remove_bypath( index, aPath.c_str() ), 0 );
    ASSERT_EQ( git_index_conflict_add( index, &sides[0], &sides[1], &sides[2] ), 0 );
    // Until this write the conflict exists in memory alone, and a second handle on the repository
    // would miss it.
    ASSERT_EQ( git_index_write( index ), 0 );
    git_index_free( index );
}


// One row of the table below: change alters a freshly committed project, and prefix limits the
// question to one folder, written with a final "/", while an empty one means the whole repository.
struct SCAN_CASE
{
    const char*                        name;
    std::function<void( TEST_REPO& )>  change;
    bool                               scanned; ///< the scan answers itself (no libgit2 fallback)
    std::string                        prefix = "";
};


/// A committed project: files at the top, in a folder and in a nested folder, a link, an
/// executable and ignore rules.
void commitProject( TEST_REPO& aRepo )
{
    aRepo.Write( "p.orvil_pro", "{}\n" );
    aRepo.Write( "top.txt", "top\n" );
    aRepo.Write( "sub/a.orvil_sch", "a\n" );
    aRepo.Write( "sub/b.txt", "b\n" );
    aRepo.Write( "sub/deep/c.txt", "c\n" );
    aRepo.Write( "sub/deep/d.txt", "d\n" );
    aRepo.Write( "run.sh", "#!/bin/sh\n" );
    // Set before the commit, so that the index records the file as executable; one case clears the
    // bit again.
    chmod( ( aRepo.PathUtf8() + "/run.sh" ).c_str(), 0755 );
    // The last matching rule wins: keep.log matches "*.log", but the later "!keep.log" takes it
    // back.
    aRepo.Write( ".gitignore", "*.log\nbuild/\n!keep.log\n" );
    aRepo.Write( "out/tracked.txt", "t\n" );
    // Everything in out/ is ignored but the two files named here, so new files there test rules
    // that come from a nested folder.
    aRepo.Write( "out/.gitignore", "*\n!.gitignore\n!tracked.txt\n" );
    ASSERT_EQ( symlink( "top.txt", ( aRepo.PathUtf8() + "/link" ).c_str() ), 0 );
    aRepo.CommitAll( "first" );
}


class QogitStatusScanTest : public GIT_TEST
{
};
} // namespace


TEST_F( QogitStatusScanTest, GivesLibgit2sAnswer )
{
    const std::vector<SCAN_CASE> cases = {
        { "unchanged", []( TEST_REPO& ) {}, true },
        { "modified, other size", []( TEST_REPO& r ) { r.Write( "sub/b.txt", "bigger\n" ); }, true },
        { "modified at once, same size", []( TEST_REPO& r ) { r.Write( "top.txt", "TOP\n" ); }, true },
        { "same stat data, written in the index's instant",
          []( TEST_REPO& r )
          {
              // Writing changes the ctime, which utimensat() cannot put back; it must be left out
              // of the comparison for the stat data to look the same.
              setFlag( r, "core.trustctime", false );
              std::string file = r.PathUtf8() + "/top.txt";
              struct stat before;
              ASSERT_EQ( stat( file.c_str(), &before ), 0 );
              r.Write( "top.txt", "TOP\n" );

              // The new text has the old length, 4 bytes, and with the old times restored neither
              // size nor mtime betrays the write.
              timespec times[2] = { before.st_atim, before.st_mtim };
              ASSERT_EQ( utimensat( AT_FDCWD, file.c_str(), times, 0 ), 0 );
              // The index gets the file's own time. An entry that is not older than the index may
              // have changed after it was recorded, so its text has to be read to tell "TOP" from
              // "top".
              ASSERT_EQ( utimensat( AT_FDCWD, ( r.PathUtf8() + "/.git/index" ).c_str(), times, 0 ), 0 );
          },
          true },
        { "rewritten, same text", []( TEST_REPO& r ) { r.Write( "top.txt", "top\n" ); }, true },
        { "index of version 4, paths shortened",
          []( TEST_REPO& r )
          {
              git_index* index = nullptr;
              ASSERT_EQ( git_repository_index( &index, r.Repo() ), 0 );
              ASSERT_EQ( git_index_set_version( index, 4 ), 0 );
              ASSERT_EQ( git_index_write( index ), 0 );
              git_index_free( index );
              // The header is "DIRC" and a big-endian 32-bit version. The length 8 is given
              // because the literal holds zero bytes; without it the string would end after DIRC.
              ASSERT_EQ( r.Read( ".git/index" ).substr( 0, 8 ), std::string( "DIRC\0\0\0\4", 8 ) );
              // Version 4 stores a path as its difference from the one before, so d.txt after
              // c.txt tests that the shared "sub/deep/" is put back.
              r.Write( "sub/deep/d.txt", "d changed\n" );
              r.Write( "sub/deep/e.txt", "e\n" );
          },
          true },
        { "staged", []( TEST_REPO& r ) { r.Write( "sub/b.txt", "b2\n" ); r.StageFile( "sub/b.txt" ); }, true },
        { "staged and modified",
          []( TEST_REPO& r )
          {
              r.Write( "sub/b.txt", "b2\n" );
              r.StageFile( "sub/b.txt" );
              // HEAD, index and disk now hold three different texts, so the path carries an index
              // flag and a working tree flag together.
              r.Write( "sub/b.txt", "b3 more\n" );
          },
          true },
        { "staged new file", []( TEST_REPO& r ) { r.Write( "sub/new.txt", "n\n" ); r.StageFile( "sub/new.txt" ); },
          true },
        { "deleted", []( TEST_REPO& r ) { r.Remove( "sub/deep/c.txt" ); }, true },
        { "deletion staged", []( TEST_REPO& r ) { r.Remove( "top.txt" ); stageRemoval( r, "top.txt" ); }, true },
        { "removed from the index, kept", []( TEST_REPO& r ) { stageRemoval( r, "top.txt" ); }, true },
        { "renamed", []( TEST_REPO& r )
          { fs::rename( r.PathUtf8() + "/sub/b.txt", r.PathUtf8() + "/sub/renamed.txt" ); },
          true },
        { "folder deleted", []( TEST_REPO& r ) { fs::remove_all( r.PathUtf8() + "/sub/deep" ); }, true },
        { "untracked files and folders",
          []( TEST_REPO& r )
          {
              r.Write( "new.txt", "n\n" );
              r.Write( "fresh/one.txt", "1\n" );
              r.Write( "fresh/inner/two.txt", "2\n" );
              fs::create_directories( r.PathUtf8() + "/empty/inner" );
          },
          true },
        { "ignored",
          []( TEST_REPO& r )
          {
              r.Write( "x.log", "l\n" );
              // The exception to "*.log", so this one is untracked and not ignored.
              r.Write( "keep.log", "k\n" );
              r.Write( "build/o.bin", "o\n" );
              fs::create_directories( r.PathUtf8() + "/sub/build" );
              r.Write( "out/generated.txt", "g\n" );
              r.Write( "out/gen/more.txt", "m\n" );
              r.Write( "fresh/y.log", "y\n" );
          },
          true },
        { "executable bit set", []( TEST_REPO& r ) { chmod( ( r.PathUtf8() + "/top.txt" ).c_str(), 0755 ); }, true },
        { "executable bit cleared", []( TEST_REPO& r ) { chmod( ( r.PathUtf8() + "/run.sh" ).c_str(), 0644 ); },
          true },
        { "link retargeted",
          []( TEST_REPO& r )
          {
              // symlink() fails when the name exists, so the old link goes first.
              r.Remove( "link" );
              ASSERT_EQ( symlink( "run.sh", ( r.PathUtf8() + "/link" ).c_str() ), 0 );
          },
          true },
        { "conflicted", []( TEST_REPO& r ) { addConflict( r, "sub/b.txt" ); }, false },
        { "file replaced by a folder",
          []( TEST_REPO& r )
          {
              r.Remove( "top.txt" );
              r.Write( "top.txt/inside.txt", "i\n" );
          },
          false },
        { "folder replaced by a file",
          []( TEST_REPO& r )
          {
              fs::remove_all( r.PathUtf8() + "/sub/deep" );
              r.Write( "sub/deep", "now a file\n" );
          },
          false },
        { "file replaced by a link",
          []( TEST_REPO& r )
          {
              r.Remove( "top.txt" );
              ASSERT_EQ( symlink( "run.sh", ( r.PathUtf8() + "/top.txt" ).c_str() ), 0 );
          },
          false },
        { "repository inside", []( TEST_REPO& r ) { r.Write( "fresh/.git/HEAD", "x\n" ); r.Write( "fresh/f", "f\n" ); },
          false },
        { "project folder", []( TEST_REPO& r )
          {
              r.Write( "sub/b.txt", "b2 longer\n" );
              r.Write( "sub/new.txt", "n\n" );
              r.Write( "sub/x.log", "l\n" );
              // Lies outside the prefix "sub/", so it must not turn up in the answer.
              r.Write( "top.txt", "changed outside\n" );
          },
          true, "sub/" },
        { "project folder deleted", []( TEST_REPO& r ) { fs::remove_all( r.PathUtf8() + "/sub" ); }, true, "sub/" },
    };

    for( const SCAN_CASE& scanCase : cases )
    {
        SCOPED_TRACE( scanCase.name );
        TEST_REPO repo;
        commitProject( repo );
        scanCase.change( repo );

        // Both read the repository as it is on disk now, through a handle of their own.
        git_repository* own = nullptr;
        ASSERT_EQ( git_repository_open( &own, repo.PathUtf8().c_str() ), 0 );

        QOGIT_COMMON                   common( own );
        std::vector<QOGIT_PATH_STATUS> library;
        std::vector<QOGIT_PATH_STATUS> scanned;
        ASSERT_TRUE( QogitLibraryStatus( own, scanCase.prefix, library ) );
        bool handled = QogitScanStatus( own, scanCase.prefix, scanned );

        // The refusal itself is checked too: a scan that began to decline everything would
        // otherwise go unnoticed behind the fallback.
        EXPECT_EQ( handled, scanCase.scanned );

        if( handled )
        {
            EXPECT_EQ( describe( statusMap( scanned ) ), describe( statusMap( library ) ) );
            EXPECT_TRUE( std::is_sorted( scanned.begin(), scanned.end(),
                                         []( const auto& a, const auto& b ) { return a.path < b.path; } ) );
        }
        else
        {
            // A refusal must not leave half a list behind that could be mixed with the library's
            // answer.
            EXPECT_TRUE( scanned.empty() );
        }

        // The tree's map is the same whichever way it was found.
        std::map<wxString, FileStatus> states =
                GIT_STATUS_HANDLER( &common ).GetFileStatus( wxString::FromUTF8( scanCase.prefix ) );

        std::map<std::string, unsigned> expected = statusMap( library );
        std::map<std::string, unsigned> got;
        // The working directory ends in "/", so cutting its length off an absolute path gives the
        // relative one: "/t/r/sub/b.txt" less "/t/r/" is "sub/b.txt".
        std::string                     workdir = git_repository_workdir( own );

        for( const auto& [path, status] : states )
        {
            EXPECT_EQ( status.filePath, path );
            got[path.utf8_string().substr( workdir.size() )] = status.gitStatus;
        }

        EXPECT_EQ( describe( got ), describe( expected ) );
    }
}


TEST_F( QogitStatusScanTest, NewRepositoryWithoutCommit )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a\n" );
    repo.Write( "d/b.txt", "b\n" );
    repo.Write( "d/c.txt", "c\n" );
    repo.StageFile( "a.txt" );
    // The folder d now holds a staged file and an untracked one, c.txt, with no HEAD tree to
    // compare against.
    repo.StageFile( "d/b.txt" );

    std::vector<QOGIT_PATH_STATUS> library;
    std::vector<QOGIT_PATH_STATUS> scanned;
    ASSERT_TRUE( QogitLibraryStatus( repo.Repo(), "", library ) );
    ASSERT_TRUE( QogitScanStatus( repo.Repo(), "", scanned ) );
    EXPECT_EQ( describe( statusMap( scanned ) ), describe( statusMap( library ) ) );
    EXPECT_EQ( statusMap( scanned )["a.txt"], unsigned( GIT_STATUS_INDEX_NEW ) );

    // Nothing tracked at all: left to libgit2.
    TEST_REPO empty;
    empty.Write( "a.txt", "a\n" );
    EXPECT_FALSE( QogitScanStatus( empty.Repo(), "", scanned ) );
}


TEST_F( QogitStatusScanTest, ManyFoldersOnSeveralThreads )
{
    TEST_REPO repo;

    // Makes 60 folders of 50 files each: file i lies in folder i / 50, so f350 is in d7.
    for( int i = 0; i < 3000; ++i )
        repo.Write( "d" + std::to_string( i / 50 ) + "/f" + std::to_string( i ) + ".txt", std::to_string( i ) + "\n" );

    repo.CommitAll( "many" );

    // Changes 31 files, i = 0, 97 and so on to 2910. One of them, f388, lies in d7 and is deleted
    // below, so 30 stay modified.
    for( int i = 0; i < 3000; i += 97 )
        repo.Write( "d" + std::to_string( i / 50 ) + "/f" + std::to_string( i ) + ".txt", "changed text\n" );

    fs::remove_all( repo.PathUtf8() + "/d7" );
    repo.Write( "d9/new.txt", "n\n" );

    std::vector<QOGIT_PATH_STATUS> library;
    std::vector<QOGIT_PATH_STATUS> scanned;
    ASSERT_TRUE( QogitLibraryStatus( repo.Repo(), "", library ) );
    ASSERT_TRUE( QogitScanStatus( repo.Repo(), "", scanned ) );
    // statusMap() would hide a path listed twice, as could happen if two threads took the same
    // folder; the sizes show it.
    EXPECT_EQ( scanned.size(), library.size() );
    EXPECT_EQ( describe( statusMap( scanned ) ), describe( statusMap( library ) ) );

    // The tree's map, its paths made on several threads.
    git_repository* own = nullptr;
    ASSERT_EQ( git_repository_open( &own, repo.PathUtf8().c_str() ), 0 );
    QOGIT_COMMON                   common( own );
    std::map<wxString, FileStatus> states = GIT_STATUS_HANDLER( &common ).GetFileStatus();
    std::string                    workdir = git_repository_workdir( own );
    std::map<std::string, unsigned> got;

    for( const auto& [path, status] : states )
    {
        EXPECT_EQ( status.filePath, path );
        got[path.utf8_string().substr( workdir.size() )] = status.gitStatus;
    }

    EXPECT_EQ( describe( got ), describe( statusMap( library ) ) );
    // The loop above changed file 0 and stepped over file 1; d7 went with its files f350 to f399.
    EXPECT_EQ( states[wxString::FromUTF8( workdir + "d0/f0.txt" )].status, GIT_FILE_STATE_MODIFIED );
    EXPECT_EQ( states[wxString::FromUTF8( workdir + "d0/f1.txt" )].status, GIT_FILE_STATE_CURRENT );
    EXPECT_EQ( states[wxString::FromUTF8( workdir + "d9/new.txt" )].status, GIT_FILE_STATE_UNTRACKED );
    EXPECT_EQ( states[wxString::FromUTF8( workdir + "d7/f350.txt" )].status, GIT_FILE_STATE_DELETED );
}
