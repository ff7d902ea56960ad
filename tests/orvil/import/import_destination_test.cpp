/*
 * Checks how a folder chosen for an import is classified by its contents and permissions, and that
 * creating one adds a single level. Sub-folders alone leave it EMPTY, while one hidden file makes
 * it NOT_EMPTY.
 */
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <import_project/import_destination.h>

#include "test_env.h"

TEST( ImportDestination, FoldersByWhatTheyHold )
{
    TEMP_DIR dir;
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "subs/inner" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "hidden" ) ) ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "hidden/.keep" ) ), "" ) );

    EXPECT_EQ( ClassifyImportDestination( dir.File( wxS( "missing" ) ) ), IMPORT_DESTINATION::MISSING );
    EXPECT_EQ( ClassifyImportDestination( dir.File( wxS( "subs" ) ) ), IMPORT_DESTINATION::EMPTY );
    EXPECT_EQ( ClassifyImportDestination( dir.File( wxS( "subs/inner" ) ) ), IMPORT_DESTINATION::EMPTY );
    EXPECT_EQ( ClassifyImportDestination( dir.File( wxS( "hidden" ) ) ), IMPORT_DESTINATION::NOT_EMPTY );

    // One level only.
    EXPECT_FALSE( CreateImportDestination( dir.File( wxS( "a/b" ) ) ) );
    // The refused call must not leave the parent behind either.
    EXPECT_FALSE( wxFileName::DirExists( dir.File( wxS( "a" ) ) ) );
    EXPECT_TRUE( CreateImportDestination( dir.File( wxS( "a" ) ) ) );

    // A folder that cannot be written is refused, whoever runs the test (in a folder that an
    // unprivileged user can reach).
    char     pattern[] = "/tmp/orvil-import-XXXXXX";
    // mkdtemp() writes the final name into its argument, hence the array.
    wxString shared = wxString::FromUTF8( mkdtemp( pattern ) );
    wxString locked = shared + wxS( "/locked" );
    // mkdtemp() gives access to the owner only, and the user set below has to pass through this
    // folder.
    ASSERT_EQ( chmod( shared.fn_str(), 0755 ), 0 );
    ASSERT_TRUE( wxFileName::Mkdir( locked ) );
    ASSERT_EQ( chmod( locked.fn_str(), 0555 ), 0 );

    // A child process, because the change of user cannot be undone.
    EXPECT_EQ( RunInChild(
                       [&]()
                       {
                           if( geteuid() == 0 )
                           {
                               // Root ignores the permission bits. Groups go first, as the right
                               // to change them is lost with setuid().
                               ASSERT_EQ( setgroups( 0, nullptr ), 0 );
                               ASSERT_EQ( setgid( 65534 ), 0 );
                               ASSERT_EQ( setuid( 65534 ), 0 );
                           }

                           EXPECT_EQ( ClassifyImportDestination( locked ), IMPORT_DESTINATION::NOT_WRITABLE );
                       } ),
               0 );

    RemoveTree( shared );
}
