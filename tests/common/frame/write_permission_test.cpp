/*
 * Builds a temporary folder tree with chosen permission bits and checks the message
 * WritePermissionProblem() gives for names inside it, where an empty message means that writing is
 * possible. The tree is made first, and the checks then run through RunInChild() after root rights
 * are dropped, since root is not held back by the permission bits. The test expects a result of 0
 * from there before it removes the tree. A second test covers a default-constructed name.
 */
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <write_permission.h>

#include "assert_recorder.h"
#include "test_env.h"

#include "root_rights.h"

namespace
{
TEST( WritePermission, MessagesByCase )
{
    // mkdtemp() writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/orvil-writable-XXXXXX";
    const wxString root = wxString::FromUTF8( mkdtemp( pattern ) );
    ASSERT_FALSE( root.IsEmpty() );
    // mkdtemp() makes the folder with mode 0700; it is opened up because the checks may run under
    // another user once root rights are gone.
    chmod( root.fn_str(), 0777 );

    const wxString open = root + wxS( "/open" );
    const wxString locked = root + wxS( "/locked" );
    ASSERT_TRUE( wxFileName::Mkdir( open, 0777 ) );
    ASSERT_TRUE( wxFileName::Mkdir( locked, 0777 ) );
    ASSERT_TRUE( WriteTextFile( open + wxS( "/free.txt" ), "x" ) );
    ASSERT_TRUE( WriteTextFile( open + wxS( "/frozen.txt" ), "x" ) );
    ASSERT_TRUE( WriteTextFile( locked + wxS( "/inside.txt" ), "x" ) );
    // The modes are set explicitly because the umask cuts those given at creation: 0777 under a
    // umask of 022 would become 0755.
    chmod( ( open + wxS( "/free.txt" ) ).fn_str(), 0666 );
    chmod( ( open + wxS( "/frozen.txt" ) ).fn_str(), 0444 );
    chmod( ( locked + wxS( "/inside.txt" ) ).fn_str(), 0666 );
    chmod( open.fn_str(), 0777 );
    // Comes last: without write permission on the folder, an ordinary user could no longer create
    // inside.txt in it.
    chmod( locked.fn_str(), 0555 );

    int result = RunInChild(
            [&]()
            {
                ASSERT_TRUE( dropRootRights() );

                const struct
                {
                    wxFileName name;
                    wxString   message;
                } cases[] = {
                    { wxFileName( open + wxS( "/new.txt" ) ), wxEmptyString },
                    { wxFileName( open + wxS( "/free.txt" ) ), wxEmptyString },
                    { wxFileName::DirName( open ), wxEmptyString },
                    { wxFileName( open + wxS( "/frozen.txt" ) ),
                      wxS( "Insufficient permissions to save file '" ) + open + wxS( "/frozen.txt'." ) },
                    { wxFileName( locked + wxS( "/new.txt" ) ),
                      wxS( "Insufficient permissions to save file '" ) + locked + wxS( "/new.txt'." ) },
                    // The file itself may be written even though its folder is locked.
                    { wxFileName( locked + wxS( "/inside.txt" ) ), wxEmptyString },
                    { wxFileName::DirName( locked ),
                      wxS( "Insufficient permissions to folder '" ) + locked + wxS( "'." ) },
                };

                for( const auto& c : cases )
                {
                    SCOPED_TRACE( c.name.GetFullPath() );
                    EXPECT_EQ( WritePermissionProblem( c.name ), c.message );
                }

                // A bare name is taken from the current folder.
                ASSERT_EQ( chdir( locked.fn_str() ), 0 );
                // The message carries the full path although the name given has no folder.
                EXPECT_EQ( WritePermissionProblem( wxFileName( wxS( "bare.txt" ) ) ),
                           wxS( "Insufficient permissions to save file '" ) + locked + wxS( "/bare.txt'." ) );

                ASSERT_EQ( chdir( open.fn_str() ), 0 );
                EXPECT_EQ( WritePermissionProblem( wxFileName( wxS( "bare.txt" ) ) ), wxEmptyString );
            } );

    EXPECT_EQ( result, 0 );
    RemoveTree( root );
}


TEST( WritePermission, InvalidNameAsserts )
{
    ASSERT_RECORDER recorder;

    EXPECT_FALSE( WritePermissionProblem( wxFileName() ).IsEmpty() );
    EXPECT_TRUE( recorder.Has( wxS( "WritePermissionProblem" ), wxEmptyString,
                               wxS( "File name object is invalid.  Bad programmer!" ) ) )
            << recorder.Describe();
}
} // namespace
