/*
 * Checks that RmDirRecursive removes a folder with its contents, does not follow symbolic links,
 * counts a missing folder as success and refuses an empty path or the root.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <dir_utils.h>

#include "test_env.h"


TEST( RmDirRecursive, RemovesTheTreeButNothingALinkPointsAt )
{
    TEMP_DIR          dir;
    const std::string root = dir.PathUtf8();
    // The literal is split before the last letter because a hex escape takes in all hex digits
    // that follow it, and e is one.
    const std::string tree = root + "/tr\xc3\xa9" "e";

    std::filesystem::create_directories( tree + "/a/b" );
    std::filesystem::create_directories( root + "/outside" );
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( tree + "/a/b/f.txt" ), "x" ) );
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( root + "/outside/keep.txt" ), "keep" ) );
    // The link sits inside the tree, so a removal that followed it would delete keep.txt.
    std::filesystem::create_directory_symlink( root + "/outside", tree + "/a/link" );

    wxString errors;
    EXPECT_TRUE( RmDirRecursive( wxString::FromUTF8( tree ), &errors ) ) << errors;
    EXPECT_FALSE( std::filesystem::exists( tree ) );
    EXPECT_TRUE( std::filesystem::exists( root + "/outside/keep.txt" ) );

    // Gone already: nothing to do.
    EXPECT_TRUE( RmDirRecursive( wxString::FromUTF8( tree ) ) );
}


TEST( RmDirRecursive, RefusesNoPathAndTheRoot )
{
    for( const wxChar* path : { wxS( "" ), wxS( "/" ), wxS( "//" ) } )
    {
        SCOPED_TRACE( path );
        wxString errors;
        EXPECT_FALSE( RmDirRecursive( path, &errors ) );
        EXPECT_FALSE( errors.IsEmpty() );
    }

    EXPECT_TRUE( std::filesystem::exists( "/" ) );
}
