/*
 * Checks which files CreateNewProjectFiles() writes into a folder, with what bytes, and when it
 * must leave existing files alone. The fixture gives each test its own temporary folder, settings
 * manager and id counter, and context() ties them into the argument the function takes. Tests
 * prepare the folder, call the function and read the files back. The last test covers folders that
 * cannot be written to, where the call must fail with an assertion.
 */
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <pgm_base.h>
#include <project/new_project.h>
#include <settings_manager.h>

#include "assert_recorder.h"
#include "test_env.h"

namespace
{

// Compared byte for byte, so tabs and the missing newline at the end count. The uuid ends in 1
// because it is the first id that context() hands out.
const std::string SCHEMATIC_BYTES =
        "(orvil_sch\n"
        "\t(version 20260306)\n"
        "\t(generator \"tesmor\")\n"
        "\t(generator_version \"9.1\")\n"
        "\t(uuid 0a1b2c3d-0000-4000-8000-000000000001)\n"
        "\t(paper \"A4\")\n"
        "\t(lib_symbols)\n"
        "\t(sheet_instances\n"
        "\t\t(path \"/\"\n"
        "\t\t\t(page \"1\")\n"
        "\t\t)\n"
        "\t)\n"
        "\t(embedded_fonts no)\n"
        ")";

// Holds no uuid, so it does not depend on the id counter.
const std::string BOARD_BYTES = "(orvil_pcb (version 20260206) (generator \"brayce\") (generator_version \"9.1\")\n)";


class NewProject : public ::testing::Test
{
protected:
    NEW_PROJECT_CONTEXT context()
    {
        NEW_PROJECT_CONTEXT ctx;
        // The context points into the fixture, here and in newUuid, so it must not be used after
        // the test ends.
        ctx.settingsManager = &m_settings;
        ctx.generatorVersion = wxS( "9.1" );
        // Predictable ids make the expected bytes constant. The counter sits in the fixture, so a
        // second context goes on counting instead of starting again at 1.
        ctx.newUuid = [this]() { return wxString::Format( wxS( "0a1b2c3d-0000-4000-8000-%012d" ), ++m_ids ); };
        return ctx;
    }

    wxString path( const char* aFile ) const { return m_dir.File( wxString::FromUTF8( aFile ) ); }
    bool     exists( const char* aFile ) const { return wxFileName::FileExists( path( aFile ) ); }

    TEMP_DIR         m_dir;
    SETTINGS_MANAGER m_settings;
    int              m_ids = 0;
};

} // namespace


TEST_F( NewProject, WritesEmptyProjectSchematicAndBoard )
{
    // The schematic matches SCHEMATIC_BYTES only if its uuid is the first id drawn from the
    // context.
    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "amp.orvil_pro" ) ), true, context() ) );

    EXPECT_EQ( ReadTextFile( path( "amp.orvil_pro" ) ), "{\n}\n" );
    EXPECT_EQ( ReadTextFile( path( "amp.orvil_sch" ) ), SCHEMATIC_BYTES );
    EXPECT_EQ( ReadTextFile( path( "amp.orvil_pcb" ) ), BOARD_BYTES );
}


TEST_F( NewProject, WithoutStubFilesOnlyTheProjectFileIsWritten )
{
    // The false argument turns off the schematic and board, not the project file.
    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "amp.orvil_pro" ) ), false, context() ) );

    EXPECT_TRUE( exists( "amp.orvil_pro" ) );
    EXPECT_FALSE( exists( "amp.orvil_sch" ) );
    EXPECT_FALSE( exists( "amp.orvil_pcb" ) );
}


TEST_F( NewProject, CopiesTheTemplateWhenOneIsFound )
{
    // A separate folder, so the template cannot be mistaken for a file of the new project.
    TEMP_DIR templates;
    wxString tmpl = templates.File( wxS( "orvil.orvil_pro" ) );
    ASSERT_TRUE( WriteTextFile( tmpl, "{\"from\": \"template\"}\n" ) );

    NEW_PROJECT_CONTEXT ctx = context();
    ctx.templatePath = tmpl;
    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "amp.orvil_pro" ) ), false, ctx ) );
    EXPECT_EQ( ReadTextFile( path( "amp.orvil_pro" ) ), "{\"from\": \"template\"}\n" );

    // A template path that names no file falls back to the empty object.
    ctx.templatePath = templates.File( wxS( "missing.orvil_pro" ) );
    // Uses a new project name, because an existing amp.orvil_pro would be kept and the fallback
    // would not show.
    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "other.orvil_pro" ) ), false, ctx ) );
    EXPECT_EQ( ReadTextFile( path( "other.orvil_pro" ) ), "{\n}\n" );
}


TEST_F( NewProject, MigratesLegacyProjectAndStillCreatesDesignFiles )
{
    // A project file under the old extension and no new one: the state that starts a migration.
    ASSERT_TRUE( WriteTextFile( path( "amp.pro" ), "update=0\n" ) );

    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "amp.orvil_pro" ) ), true, context() ) );

    // The old file has to be gone, so the migration is a move and not a copy.
    EXPECT_FALSE( exists( "amp.pro" ) );
    ASSERT_TRUE( exists( "amp.orvil_pro" ) );
    // The exact text belongs to the settings manager, so the check is just that it is not the
    // plain empty object.
    EXPECT_NE( ReadTextFile( path( "amp.orvil_pro" ) ), "{\n}\n" ); // written by the settings manager
    EXPECT_TRUE( exists( "amp.orvil_sch" ) );
    EXPECT_TRUE( exists( "amp.orvil_pcb" ) );
}


TEST_F( NewProject, ExistingFilesAreNeverRewritten )
{
    wxFileName project( path( "amp.orvil_pro" ) );
    ASSERT_TRUE( CreateNewProjectFiles( project, true, context() ) );

    // Replaced with text the function would not write, so that a rewrite would show.
    ASSERT_TRUE( WriteTextFile( path( "amp.orvil_pro" ), "{\"edited\": 1}\n" ) );
    std::string schematic = ReadTextFile( path( "amp.orvil_sch" ) );
    std::string board = ReadTextFile( path( "amp.orvil_pcb" ) );

    // Finding all files in place still counts as success. The id counter has moved on, so a
    // rewritten schematic would carry another uuid and fail the comparison below.
    ASSERT_TRUE( CreateNewProjectFiles( project, true, context() ) );

    EXPECT_EQ( ReadTextFile( path( "amp.orvil_pro" ) ), "{\"edited\": 1}\n" );
    EXPECT_EQ( ReadTextFile( path( "amp.orvil_sch" ) ), schematic );
    EXPECT_EQ( ReadTextFile( path( "amp.orvil_pcb" ) ), board );
}


TEST_F( NewProject, LegacyBoardBlocksANewBoard )
{
    // The old board has the same base name as the project, which is what ties the two together.
    ASSERT_TRUE( WriteTextFile( path( "amp.brd" ), "legacy" ) );

    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "amp.orvil_pro" ) ), true, context() ) );

    EXPECT_FALSE( exists( "amp.orvil_pcb" ) );
    EXPECT_EQ( ReadTextFile( path( "amp.brd" ) ), "legacy" );
    // The old board holds back the new board alone; the schematic is still made.
    EXPECT_TRUE( exists( "amp.orvil_sch" ) );
}


TEST_F( NewProject, EachSchematicGetsAFreshId )
{
    // One context serves both calls, so the ids differ only if the function asks for a new one
    // each time.
    NEW_PROJECT_CONTEXT ctx = context();
    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "a.orvil_pro" ) ), true, ctx ) );
    ASSERT_TRUE( CreateNewProjectFiles( wxFileName( path( "b.orvil_pro" ) ), true, ctx ) );

    // The project name does not appear in the expected schematic text, so the uuid is what sets
    // the two files apart.
    EXPECT_NE( ReadTextFile( path( "a.orvil_sch" ) ), ReadTextFile( path( "b.orvil_sch" ) ) );
}


TEST_F( NewProject, MissingOrUnwritableFolderAssertsAndWritesNothing )
{
    wxString readOnlyDir = path( "ro" );
    ASSERT_TRUE( wxFileName::Mkdir( readOnlyDir ) );
    // Leaves read and search permission but no write permission.
    ASSERT_EQ( chmod( readOnlyDir.fn_str(), 0555 ), 0 );

    // The missing folder is tested for any user, the read-only one only where the permission takes
    // effect.
    std::vector<wxString> folders = { path( "missing" ) };

    // Some users write into any folder; the read-only case then says nothing.
    if( access( readOnlyDir.fn_str(), W_OK ) != 0 )
        folders.push_back( readOnlyDir );

    for( const wxString& folder : folders )
    {
        SCOPED_TRACE( folder.ToStdString() );
        // Made anew for each folder, so an assertion from the first cannot satisfy the check for
        // the second.
        ASSERT_RECORDER recorder;
        wxFileName      project( folder, wxS( "amp.orvil_pro" ) );

        EXPECT_FALSE( CreateNewProjectFiles( project, true, context() ) );
        // Matches the function name, the text of the condition and the message, so rewording the
        // assertion in the function means changing it here too.
        EXPECT_TRUE( recorder.Has( wxS( "CreateNewProjectFiles" ),
                                   wxS( "aProjectFileName.DirExists() && aProjectFileName.IsDirWritable()" ),
                                   wxS( "Project folder must exist and be writable to create a new project." ) ) );
        EXPECT_FALSE( project.FileExists() );
    }

    // Write permission is given back before the fixture goes away, so that clean-up meets an
    // ordinary folder.
    chmod( readOnlyDir.fn_str(), 0755 );
}
