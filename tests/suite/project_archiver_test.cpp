/*
 * Checks the project archiver and the git repository lookup against real files. Each test works in
 * a temporary folder of its own, builds its input there (zip files, a fresh repository or a small
 * project tree), makes the calls and then looks at the files that result and at the messages
 * collected in a string reporter. Refusals count as much as results: a failing call must return
 * false, say why and leave other files as they were.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <project_archiver.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <reporter.h>

#include "test_env.h"

namespace
{
/// A zip file of the given entries (name, text); a name ending in "/" is a folder.
void writeZip( const wxString& aPath, const std::vector<std::pair<std::string, std::string>>& aEntries )
{
    wxFFileOutputStream file( aPath );
    wxZipOutputStream   zip( file );

    for( const auto& [name, text] : aEntries )
    {
        if( !name.empty() && name.back() == '/' )
        {
            zip.PutNextDirEntry( wxString::FromUTF8( name ) );
            continue;
        }

        zip.PutNextEntry( wxString::FromUTF8( name ) );
        zip.Write( text.data(), text.size() );
    }

    // Closing the zip writes its central directory, the list by which readers find entries, so it
    // must come before the file is closed.
    zip.Close();
    file.Close();
}


TEST( ProjectArchiverTest, UnpacksIntoTheFolderAndNowhereElse )
{
    TEMP_DIR dir;
    wxString archive = dir.File( wxS( "p.zip" ) );
    wxString dest = dir.File( wxS( "out/" ) );
    wxFileName::Mkdir( dest, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    writeZip( archive, { { "p/", "" }, { "p/p.orvil_pro", "{}" }, { "p/sub/a.txt", "a" } } );

    WX_STRING_REPORTER reporter;
    EXPECT_TRUE( PROJECT_ARCHIVER::Unarchive( archive, dest, reporter ) );
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/p/sub/a.txt" ) ) ), "a" );
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/p/p.orvil_pro" ) ) ), "{}" );
    EXPECT_FALSE( reporter.HasMessageOfSeverity( RPT_SEVERITY_ERROR ) );

    // Names that climb out of the folder or start at the root are refused; the rest is unpacked.
    writeZip( archive, { { "../evil.txt", "x" }, { "/abs.txt", "x" }, { "ok/../../evil2.txt", "x" }, { "fine.txt", "f" } } );

    WX_STRING_REPORTER refused;
    // One bad name makes the whole call return false, yet fine.txt, which comes last, is still
    // unpacked: a refused entry is skipped and does not stop the rest.
    EXPECT_FALSE( PROJECT_ARCHIVER::Unarchive( archive, dest, refused ) );
    EXPECT_FALSE( wxFileName::FileExists( dir.File( wxS( "evil.txt" ) ) ) );
    // From out/, "ok/.." leads back to out/ and the second ".." to the folder above, so a plain
    // join would write evil2.txt beside p.zip. Looking only at the start of the name would miss
    // it.
    EXPECT_FALSE( wxFileName::FileExists( dir.File( wxS( "evil2.txt" ) ) ) );
    EXPECT_FALSE( wxFileName::FileExists( wxS( "/abs.txt" ) ) );
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/fine.txt" ) ) ), "f" );
    EXPECT_TRUE( refused.HasMessageOfSeverity( RPT_SEVERITY_ERROR ) );
    EXPECT_TRUE( refused.GetMessages().Contains( wxS( "../evil.txt" ) ) ) << refused.GetMessages();

    // Not an archive at all.
    ASSERT_TRUE( WriteTextFile( archive, "not a zip" ) );
    WX_STRING_REPORTER bad;
    EXPECT_FALSE( PROJECT_ARCHIVER::Unarchive( archive, dest, bad ) );
    EXPECT_FALSE( bad.GetMessages().IsEmpty() );
}


TEST( GitUtilsTest, RepositoryLookupAndFileStates )
{
    git_libgit2_init();

    // An empty path names no folder: it never finds the repository of the working folder.
    EXPECT_EQ( QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( "" ), nullptr );
    EXPECT_EQ( QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( nullptr ), nullptr );

    TEMP_DIR        dir;
    git_repository* made = nullptr;
    ASSERT_EQ( git_repository_init( &made, dir.PathUtf8().c_str(), 0 ), 0 );
    git_repository_free( made );

    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "p" ) ) ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "p/new.txt" ) ), "n" ) );

    // The lookup starts in p, one level below the folder that holds .git, so it must search
    // upwards.
    git_repository* repo = QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( dir.File( wxS( "p" ) ).utf8_string().c_str() );
    ASSERT_NE( repo, nullptr );

    {
        QOGIT_COMMON       common( repo );
        // The handler works through a pointer to common, so common is declared first and destroyed
        // last. The block ends both before libgit2 is shut down.
        GIT_STATUS_HANDLER status( &common );

        EXPECT_EQ( status.GetWorkingDirectory(), dir.Path() + wxS( "/" ) );

        auto states = status.GetFileStatus( wxS( "p/" ) );
        // The prefix is relative to the repository, but the map's keys are absolute paths. The
        // count comes first because operator[] on a missing key would add an empty record.
        ASSERT_EQ( states.count( dir.File( wxS( "p/new.txt" ) ) ), 1u );
        EXPECT_EQ( states[dir.File( wxS( "p/new.txt" ) )].status, GIT_FILE_STATE_UNTRACKED );

        // No remote: nothing to fetch.
        GIT_PULL_HANDLER pull( &common );
        EXPECT_FALSE( pull.PerformFetch() );
    }

    git_libgit2_shutdown();
}
} // namespace

namespace
{
TEST( ProjectArchiverTest, PacksAFolderThatHoldsItsOwnArchive )
{
    TEMP_DIR dir;
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "p/sub" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "p/a.txt" ) ), "a" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "p/sub/b.txt" ) ), "b" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "p/.hidden" ) ), "h" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "p/~p.orvil_sch.lck" ) ), "lock" ) );

    // The archive lands inside the folder it packs: it must not pack itself.
    wxString           archive = dir.File( wxS( "p/p.zip" ) );
    WX_STRING_REPORTER reporter;
    ASSERT_TRUE( PROJECT_ARCHIVER::Archive( dir.File( wxS( "p" ) ), archive, reporter, true, true ) )
            << reporter.GetMessages();
    EXPECT_TRUE( reporter.GetMessages().Contains( wxS( "sub/b.txt" ) ) ) << "verbose: each file is reported";

    std::vector<std::string> names;
    {
        wxFFileInputStream in( archive );
        wxZipInputStream   zip( in );

        // GetNextEntry() hands over a new entry that the caller owns, and null after the last one;
        // the unique_ptr frees each as the loop moves on.
        for( std::unique_ptr<wxZipEntry> entry( zip.GetNextEntry() ); entry; entry.reset( zip.GetNextEntry() ) )
            names.push_back( entry->GetName( wxPATH_UNIX ).utf8_string() );
    }

    // Comparing whole vectors fixes the order as well as the set. Names are relative to the packed
    // folder, without "p/", the folder sub has no entry of its own, and neither p.zip nor the lock
    // file appears.
    EXPECT_EQ( names, ( std::vector<std::string>{ ".hidden", "a.txt", "sub/b.txt" } ) );

    // Without extra files hidden ones stay out; quiet: nothing reported.
    WX_STRING_REPORTER quiet;
    ASSERT_TRUE( PROJECT_ARCHIVER::Archive( dir.File( wxS( "p" ) ), dir.File( wxS( "q.zip" ) ), quiet, false, false ) );
    EXPECT_TRUE( quiet.GetMessages().IsEmpty() );

    WX_STRING_REPORTER back;
    // The folder out does not exist yet and is named without a trailing slash, so Unarchive has to
    // create it and join the names itself.
    ASSERT_TRUE( PROJECT_ARCHIVER::Unarchive( dir.File( wxS( "q.zip" ) ), dir.File( wxS( "out" ) ), back ) );
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/sub/b.txt" ) ) ), "b" );
    EXPECT_FALSE( wxFileName::FileExists( dir.File( wxS( "out/.hidden" ) ) ) );

    // A destination that cannot be written, or a missing folder: failure, and no file left.
    for( const auto& [source, dest] : { std::pair<wxString, wxString>{ dir.File( wxS( "p" ) ), dir.File( wxS( "no/such/x.zip" ) ) },
                                        { dir.File( wxS( "missing" ) ), dir.File( wxS( "m.zip" ) ) } } )
    {
        // The first pair fails at the destination, whose folder no/such does not exist; the second
        // at the source, although m.zip itself could be written.
        WX_STRING_REPORTER failed;
        EXPECT_FALSE( PROJECT_ARCHIVER::Archive( source, dest, failed, true, true ) );
        EXPECT_TRUE( failed.HasMessageOfSeverity( RPT_SEVERITY_ERROR ) );
        EXPECT_FALSE( wxFileName::FileExists( dest ) );
        EXPECT_FALSE( wxFileName::FileExists( dest + wxS( ".part" ) ) );
    }
}
} // namespace

namespace
{
TEST( ProjectArchiverTest, ABrokenEntryLeavesTheFileItWouldReplace )
{
    TEMP_DIR dir;
    wxString archive = dir.File( wxS( "p.zip" ) );
    wxString dest = dir.File( wxS( "out" ) );
    ASSERT_TRUE( wxFileName::Mkdir( dest ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "out/board.txt" ) ), "mine" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "out/notes.txt" ) ), "old notes" ) );

    // Stored (not compressed) entries, so that one byte of the second one's data can be spoiled.
    const std::string marker = "BROKEN-ENTRY-DATA";
    {
        wxFFileOutputStream file( archive );
        wxZipOutputStream   zip( file );

        for( const auto& [name, text] : { std::pair<const char*, std::string>{ "notes.txt", "new notes" },
                                          { "board.txt", marker + " payload" } } )
        {
            // PutNextEntry() takes ownership of the entry, so it is not deleted here.
            auto* entry = new wxZipEntry( wxString::FromUTF8( name ) );
            // Compressed data would not contain the marker literally, and the search for it below
            // would fail.
            entry->SetMethod( wxZIP_METHOD_STORE );
            zip.PutNextEntry( entry );
            zip.Write( text.data(), text.size() );
        }

        zip.Close();
        file.Close();
    }

    std::string bytes = ReadTextFile( archive );
    size_t      at = bytes.find( marker );
    ASSERT_NE( at, std::string::npos );
    // Only one letter changes, from B to X, so lengths and offsets in the archive stay valid and
    // the checksum alone can reveal the damage.
    bytes[at] = 'X'; // the data no longer matches its checksum
    {
        wxFFileOutputStream rewrite( archive );
        rewrite.Write( bytes.data(), bytes.size() );
    }

    WX_STRING_REPORTER reporter;
    EXPECT_FALSE( PROJECT_ARCHIVER::Unarchive( archive, dest, reporter ) );
    EXPECT_TRUE( reporter.HasMessageOfSeverity( RPT_SEVERITY_ERROR ) );
    // The damage shows only once the data has been read to its end, so the old text survives only
    // if the new one is not written straight over it.
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/board.txt" ) ) ), "mine" );

    // The sound entry replaced its file; nothing half-written stays beside them.
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/notes.txt" ) ) ), "new notes" );
    wxArrayString left;
    wxDir::GetAllFiles( dest, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN );
    // These are board.txt and notes.txt; hidden files are counted so that a temporary name with a
    // leading dot cannot slip by.
    EXPECT_EQ( left.size(), 2u );
}
} // namespace
