/*
 * Checks where the agent's preference file lies, what its readers return for absent or unusable
 * content, how a write merges one key into the JSON already there, and how the model list and the
 * program lookup behave. The file tests pass explicit paths inside a TEMP_DIR, so the user's own
 * preferences are neither read nor changed.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <core/agent_preferences.h>
#include <test_env.h>

#include "../agent_log.h"


TEST( AgentPreferences, PathBesideTheUserDataFolder )
{
    // The expected folder is a sibling of the user data folder: with /x/app as data folder, the
    // file is /x/orvil/agent_preferences.json.
    wxFileName data = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );
    data.RemoveLastDir();
    data.AppendDir( wxS( "orvil" ) );

    EXPECT_EQ( AgentPreferencesPath(), data.GetPath() + wxS( "/agent_preferences.json" ) );
}


TEST( AgentPreferences, DefaultsWhenMissingOrWrong )
{
    TEMP_DIR dir;
    wxString path = dir.Path() + wxS( "/agent_preferences.json" );

    EXPECT_EQ( ReadAgentModelPreference( path ), "Claude 4.8 Opus" );
    EXPECT_FALSE( ReadAgentCcPromoDismissed( path ) );

    // An empty file, text that is not JSON, JSON that is not an object, and an object whose values
    // have the wrong types: each must give the same defaults as a missing file.
    for( const char* content : { "", "not json", "[\"model\"]", R"({"model":7,"cc_promo_dismissed":"yes"})" } )
    {
        WriteTextFile( path, content );
        EXPECT_EQ( ReadAgentModelPreference( path ), "Claude 4.8 Opus" ) << content;
        EXPECT_FALSE( ReadAgentCcPromoDismissed( path ) ) << content;
    }

    WriteTextFile( path, R"({"model":"Claude 4.6 Sonnet","cc_promo_dismissed":true})" );
    EXPECT_EQ( ReadAgentModelPreference( path ), "Claude 4.6 Sonnet" );
    EXPECT_TRUE( ReadAgentCcPromoDismissed( path ) );
}


TEST( AgentPreferences, WriteCreatesFolderAndKeepsFormat )
{
    TEMP_DIR dir;
    wxString path = dir.Path() + wxS( "/a/b/agent_preferences.json" );

    ASSERT_TRUE( WriteAgentPreference( path, "model", "Claude 4.6 Sonnet" ) );
    EXPECT_EQ( ReadTextFile( path ), "{\n  \"model\": \"Claude 4.6 Sonnet\"\n}" );

    // Unknown keys stay, keys come out sorted, text stays UTF-8, and no temporary file is left.
    WriteTextFile( path, "{\"zeta\": \"\xC3\xA9t\xC3\xA9\", \"model\": 7}" );
    // The old value 7 is a number, yet the string replaces it. The second write must in turn keep
    // what the first one stored.
    ASSERT_TRUE( WriteAgentPreference( path, "model", "Claude 4.7 Opus" ) );
    ASSERT_TRUE( WriteAgentPreference( path, "cc_promo_dismissed", true ) );
    EXPECT_EQ( ReadTextFile( path ), "{\n  \"cc_promo_dismissed\": true,\n  \"model\": \"Claude 4.7 Opus\",\n"
                                     "  \"zeta\": \"\xC3\xA9t\xC3\xA9\"\n}" );

    // GetAllFiles also lists hidden files by default, so a leftover temporary file would make the
    // count 2.
    wxArrayString files;
    wxDir::GetAllFiles( dir.Path() + wxS( "/a/b" ), &files );
    EXPECT_EQ( files.size(), 1u );

    // Not JSON: starts again from an empty object.
    WriteTextFile( path, "garbage{" );
    ASSERT_TRUE( WriteAgentPreference( path, "model", "Claude 4.6 Opus" ) );
    EXPECT_EQ( ReadTextFile( path ), "{\n  \"model\": \"Claude 4.6 Opus\"\n}" );
}


TEST( AgentPreferences, ArrayFileIsLeftUnchanged )
{
    AGENT_LOG_CAPTURE log;
    TEMP_DIR          dir;
    wxString          path = dir.Path() + wxS( "/agent_preferences.json" );

    WriteTextFile( path, "[1, 2]" );
    // An array is valid JSON but has no keys to set, so the write refuses and keeps the content,
    // whereas unparsable text is replaced by a new object.
    EXPECT_FALSE( WriteAgentPreference( path, "model", "Claude 4.6 Opus" ) );
    EXPECT_EQ( ReadTextFile( path ), "[1, 2]" );
    EXPECT_EQ( ReadAgentModelPreference( path ), "Claude 4.8 Opus" );
}


TEST( AgentPreferences, WriteIntoFolderThatCannotBeMadeFails )
{
    AGENT_LOG_CAPTURE log;
    TEMP_DIR          dir;
    // A regular file stands where the folder would have to be, so creating the folder fails.
    WriteTextFile( dir.Path() + wxS( "/file" ), "x" );

    EXPECT_FALSE( WriteAgentPreference( dir.Path() + wxS( "/file/agent_preferences.json" ), "model", "m" ) );
}


TEST( AgentModels, NamesAndProgramLookup )
{
    EXPECT_EQ( AgentModelNames( false ),
               ( std::vector<std::string>{ "Claude 4.8 Opus", "Claude 4.7 Opus", "Claude 4.6 Opus", "Claude 4.6 Sonnet" } ) );
    // The flag appends one entry after the four fixed names, hence 5.
    EXPECT_EQ( AgentModelNames( true ).back(), "Claude Code (Opus)" );
    EXPECT_EQ( AgentModelNames( true ).size(), 5u );

    TEMP_DIR home;
    // The fixed places are outside the test's reach; only the home one is checked here.
    bool fixedPlace = wxFileName::FileExists( "/usr/local/bin/claude" ) || wxFileName::FileExists( "/opt/homebrew/bin/claude" );

    // With an empty home the result depends on the machine: it is true where a fixed place has the
    // program.
    EXPECT_EQ( FindClaudeCodeProgram( home.Path() ), fixedPlace );

    wxFileName::Mkdir( home.Path() + wxS( "/.local/bin" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    WriteTextFile( home.Path() + wxS( "/.local/bin/claude" ), "#!/bin/sh\n" );
    EXPECT_TRUE( FindClaudeCodeProgram( home.Path() ) );

    // A folder of that name is not the program.
    TEMP_DIR other;
    wxFileName::Mkdir( other.Path() + wxS( "/.local/bin/claude" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    EXPECT_EQ( FindClaudeCodeProgram( other.Path() ), fixedPlace );
}
