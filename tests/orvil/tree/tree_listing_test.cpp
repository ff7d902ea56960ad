/*
 * Checks how a path is given its tree file kind and how folders are read, one at a time and many
 * at once. The kind test works on strings alone, while the listing tests build real folders and
 * links in a temporary directory. A single listing is compared with a hand-made list after sorting
 * both; the bulk listing is then measured against single listings of the same folders.
 */
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <tree/tree_file_type.h>
#include <tree/tree_folder_listing.h>

#include "test_env.h"

namespace
{
// Case does not matter, and only what follows the last dot of the file name counts: "b.tar.zip" is
// an archive, and in "x.sch/file" the dot belongs to the folder, so the file has no extension. The
// numbered Gerber endings stop at two digits, so "gm12" is one and "gm123" is not.
TEST( TreeFileTypeTest, KindFromTheLastExtension )
{
    const std::vector<std::pair<const char*, TREE_FILE_TYPE>> cases = {
        { "/p/a.orvil_sch", TREE_FILE_TYPE::SCHEMATIC },
        { "/p/A.ORVIL_SCH", TREE_FILE_TYPE::SCHEMATIC },
        { "/p/a.sch", TREE_FILE_TYPE::LEGACY_SCHEMATIC },
        { "/p/a.pro", TREE_FILE_TYPE::LEGACY_PROJECT },
        { "/p/a.Orvil_Pro", TREE_FILE_TYPE::PROJECT },
        { "/p/a.orvil_pcb", TREE_FILE_TYPE::PCB },
        { "/p/a.gbr", TREE_FILE_TYPE::GERBER },
        { "/p/a-F_Cu.GTL", TREE_FILE_TYPE::GERBER },
        { "/p/a.gm12", TREE_FILE_TYPE::GERBER },
        { "/p/a.g3", TREE_FILE_TYPE::GERBER },
        { "/p/a.gm123", TREE_FILE_TYPE::OTHER },
        { "/p/a.gbrjob", TREE_FILE_TYPE::GERBER_JOB },
        { "/p/a.nc", TREE_FILE_TYPE::DRILL_NC },
        { "/p/a.xnc", TREE_FILE_TYPE::DRILL_XNC },
        { "/p/a.drl", TREE_FILE_TYPE::DRILL },
        { "/p/notes.txt", TREE_FILE_TYPE::TEXT },
        { "/p/readme.md", TREE_FILE_TYPE::MARKDOWN },
        { "/p/b.tar.zip", TREE_FILE_TYPE::ARCHIVE },
        { "/p/a.orvil_sch.bak", TREE_FILE_TYPE::OTHER },
        { "/p/a.orvil_sch-bak", TREE_FILE_TYPE::OTHER },
        { "/p/x.sch/file", TREE_FILE_TYPE::OTHER },
        { "/p/noext", TREE_FILE_TYPE::OTHER },
        { "/p/trailing.", TREE_FILE_TYPE::OTHER },
        { "/p/a.t\xc3\xbct", TREE_FILE_TYPE::OTHER },
        { "/p/a.averyveryveryverylongextensionthatmatchesnothing", TREE_FILE_TYPE::OTHER },
        { "/p/a.orvil_jobset", TREE_FILE_TYPE::JOBSET },
        { "/p/a.orvil_mbs", TREE_FILE_TYPE::MULTI_BOARD_SCHEMATIC },
    };

    for( const auto& [path, kind] : cases )
        EXPECT_EQ( TreeFileTypeOf( wxString::FromUTF8( path ) ), kind ) << path;
}


TEST( TreeFolderListingTest, EveryEntryWithItsKind )
{
    TEMP_DIR dir;
    std::string root = dir.PathUtf8();

    ASSERT_TRUE( WriteTextFile( dir.File( "plain.txt" ), "x" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( ".hidden" ), "x" ) );
    // Written through the standard stream with raw bytes, so the name on disk does not depend on
    // wxWidgets' conversion. The literal is split because the "e" would otherwise be read as part
    // of the hex escape.
    std::ofstream( root + "/gr\xc3\xbc\xc3\x9f" "e.txt" ) << "x";
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( "sub" ) ) );
    // Link targets are relative and resolve from the link's own folder. A link to a folder must be
    // listed as a folder, while a link to a file or to nothing must still be listed, as a file.
    ASSERT_EQ( symlink( "sub", ( root + "/to-sub" ).c_str() ), 0 );
    ASSERT_EQ( symlink( "plain.txt", ( root + "/to-file" ).c_str() ), 0 );
    ASSERT_EQ( symlink( "missing", ( root + "/dangling" ).c_str() ), 0 );

    std::vector<std::pair<std::string, bool>> listed;

    for( const TREE_FOLDER_ENTRY& entry : ListTreeFolder( dir.Path() ) )
        listed.emplace_back( entry.m_path.utf8_string(), entry.m_isDir );

    // The order of a listing is not part of this check, so both sides are sorted before the
    // comparison.
    std::sort( listed.begin(), listed.end() );

    // Names outside ASCII arrive as the file-name encoding reads them.
    std::string wide = ( dir.Path() + wxS( "/" )
                         + wxString( "gr\xc3\xbc\xc3\x9f" "e.txt", *wxConvFileName ) ).utf8_string();
    std::vector<std::pair<std::string, bool>> expected = {
        { root + "/.hidden", false }, { root + "/dangling", false }, { root + "/plain.txt", false },
        { root + "/sub", true },      { root + "/to-file", false },  { root + "/to-sub", true },
    };

    // A failed conversion gives an empty string, leaving just the root and its slash; the name is
    // then not expected in the listing.
    if( wide != root + "/" )
        expected.emplace_back( wide, false );

    std::sort( expected.begin(), expected.end() );
    EXPECT_EQ( listed, expected );

    // With or without the trailing separator; nothing for a folder that is not there.
    EXPECT_EQ( ListTreeFolder( dir.Path() + wxS( "/" ) ).size(), listed.size() );
    EXPECT_TRUE( ListTreeFolder( dir.File( "absent" ) ).empty() );
}


TEST( TreeFolderListingTest, SeveralFoldersInTheirOrder )
{
    TEMP_DIR              dir;
    std::vector<wxString> folders;

    // Enough folders to be read on several threads; one missing among them.
    for( int i = 0; i < 40; ++i )
    {
        wxString folder = dir.File( wxString::Format( "f%d", i ) );
        // Added before the skip below, so folder 17 is asked for although it is never made.
        folders.push_back( folder );

        if( i == 17 )
            continue;

        ASSERT_TRUE( wxFileName::Mkdir( folder ) );

        // Folder i gets i % 5 + 1 files: folder 7, for example, holds n0.txt to n2.txt.
        for( int j = 0; j <= i % 5; ++j )
            ASSERT_TRUE( WriteTextFile( folder + wxString::Format( "/n%d.txt", j ), "x" ) );
    }

    std::vector<std::vector<TREE_FOLDER_ENTRY>> listings = ListTreeFolders( folders );
    // The loop indexes both vectors together, so the sizes must agree before it starts.
    ASSERT_EQ( listings.size(), folders.size() );

    for( size_t i = 0; i < folders.size(); ++i )
    {
        std::vector<TREE_FOLDER_ENTRY> alone = ListTreeFolder( folders[i] );
        // Folder 17 would hold three files by the formula, but being absent it must give an empty
        // listing in its own place, without shifting the results after it.
        ASSERT_EQ( listings[i].size(), i == 17 ? 0u : i % 5 + 1 ) << i;
        ASSERT_EQ( listings[i].size(), alone.size() );

        // Compared without sorting: the bulk call must give the same entries in the same order as
        // a single call.
        for( size_t j = 0; j < alone.size(); ++j )
            EXPECT_EQ( listings[i][j].m_path, alone[j].m_path );
    }

    EXPECT_TRUE( ListTreeFolders( {} ).empty() );
}
} // namespace
