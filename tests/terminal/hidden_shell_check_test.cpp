// The agent's shell commands against a real hidden shell, kept inside the allowed folders.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <headless_python_executor.h>
#include <hidden_shell_check.h>

#include "test_env.h"


TEST( HiddenShellCheck, TheShellStaysInsideTheAllowedFolders )
{
    TEMP_DIR    dir;
    std::string root = dir.PathUtf8();

    for( const char* folder : { "proj", "proj/sub", "docs", "outside" } )
        ASSERT_TRUE( wxMkdir( wxString::FromUTF8( root + "/" + folder ) ) );

    const std::string project = root + "/proj";
    const std::string docs = root + "/docs";
    std::vector<std::string> allowed = { docs, project };

    HEADLESS_PYTHON_EXECUTOR executor;

    auto run = [&]( const std::string& aCommand, const std::vector<std::string>& aAllowed, const std::string& aProject )
    {
        ValidationResult result = CheckHiddenShellCommand( executor, aCommand, aAllowed, aProject );

        if( !result.allowed )
            return result.error;

        return executor.RunSystemCommand( wxString::FromUTF8( aCommand ) );
    };

    // A new shell starts in the project folder, where relative names are judged.
    EXPECT_EQ( run( "pwd", allowed, project ), project );
    EXPECT_EQ( run( "cd sub && touch made", allowed, project ), "" );
    EXPECT_TRUE( wxFileExists( wxString::FromUTF8( project + "/sub/made" ) ) );
    EXPECT_EQ( executor.ShellWorkingFolder(), wxString::FromUTF8( project + "/sub" ) );

    // Leaving the allowed folders in one request, and acting there in the next, both fail.
    EXPECT_NE( run( "cd /", allowed, project ).find( "Blocked path: /\n" ), std::string::npos );
    EXPECT_NE( run( "rm -rf ../../outside", allowed, project ).find( "Blocked path: ../../outside" ), std::string::npos );
    EXPECT_TRUE( wxDirExists( wxString::FromUTF8( root + "/outside" ) ) );

    // The project closes: the shell, standing where it may no longer be, starts again in the
    // first allowed folder.
    EXPECT_EQ( run( "pwd", { docs }, std::string() ), docs );

    // Its folder removed under it, the shell starts again in the project folder.
    EXPECT_EQ( run( "mkdir doomed && cd doomed", { docs }, std::string() ), "" );
    ASSERT_TRUE( wxRmdir( wxString::FromUTF8( docs + "/doomed" ) ) );
    EXPECT_EQ( run( "pwd", allowed, project ), project );

    EXPECT_EQ( run( "pwd", { root + "/gone" }, std::string() ),
               "Error: None of the allowed directories exists, so there is no folder to run terminal commands in." );
}
