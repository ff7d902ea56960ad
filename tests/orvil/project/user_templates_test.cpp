/*
 * Creates the single-board and the multi-board user template in a temporary folder and checks
 * which files appear, which are left alone and when no usable template results. The string
 * constants hold the exact bytes expected on disk, and a fixed identifier source makes the
 * otherwise varying schematic predictable. The cases run from an empty folder through edited,
 * missing and stale files to unusable paths and a read-only tree. Success is judged by the
 * returned template's path or IsOk(), then by the files themselves. The read-only case runs partly
 * in a child process, because it may have to give up superuser rights.
 */
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <pgm_base.h>
#include <project/project_template.h>
#include <project/user_templates.h>
#include <qoid.h>

#include "test_env.h"

namespace
{

const std::string DEFAULT_INFO =
        "<html><head><title>Default</title></head><body><h3>Default Orvil project template.</h3></body></html>";

const std::string MULTI_BOARD_INFO =
        "<html><head><title>Multi-Board</title></head><body><h3>Multi-Board Project</h3><p>Groups several "
        "single-board projects under one container. After creation you will be prompted to import existing "
        "boards or create new ones.</p></body></html>";

// The uuid is the text form of fixedId(), so the two must change together. Bytes 00 11 22 33
// become "00112233", then 44 55 become "4455", 46 77 become "4677", and so on. Indentation is by
// tabs and the text ends in a newline, both part of the comparison.
const std::string SCHEMATIC =
        "(orvil_sch\n"
        "\t(version 20250610)\n"
        "\t(generator \"nuv\")\n"
        "\t(generator_version \"9.99\")\n"
        "\t(uuid \"00112233-4455-4677-8899-aabbccddeeff\")\n"
        "\t(paper \"A4\")\n"
        "\t(lib_symbols)\n"
        "\t(sheet_instances\n"
        "\t\t(path \"/\"\n"
        "\t\t\t(page \"1\")\n"
        "\t\t)\n"
        "\t)\n"
        ")\n";

// Unlike the schematic, the board holds no identifier, so its bytes do not depend on the
// identifier source.
const std::string BOARD =
        "(orvil_pcb\n"
        "\t(version 20250610)\n"
        "\t(generator \"nuv\")\n"
        "\t(generator_version \"9.99\")\n"
        "\t(general\n"
        "\t\t(thickness 1.6)\n"
        "\t\t(legacy_teardrops no)\n"
        "\t)\n"
        "\t(paper \"A4\")\n"
        "\t(layers\n"
        "\t\t(0 \"F.Cu\" signal)\n"
        "\t\t(2 \"B.Cu\" signal)\n"
        "\t\t(9 \"F.Adhes\" user \"F.Adhesive\")\n"
        "\t\t(11 \"B.Adhes\" user \"B.Adhesive\")\n"
        "\t\t(13 \"F.Paste\" user)\n"
        "\t\t(15 \"B.Paste\" user)\n"
        "\t\t(5 \"F.SilkS\" user \"F.Silkscreen\")\n"
        "\t\t(7 \"B.SilkS\" user \"B.Silkscreen\")\n"
        "\t\t(1 \"F.Mask\" user)\n"
        "\t\t(3 \"B.Mask\" user)\n"
        "\t\t(17 \"Dwgs.User\" user \"User.Drawings\")\n"
        "\t\t(19 \"Cmts.User\" user \"User.Comments\")\n"
        "\t\t(21 \"Eco1.User\" user \"User.Eco1\")\n"
        "\t\t(23 \"Eco2.User\" user \"User.Eco2\")\n"
        "\t\t(25 \"Edge.Cuts\" user)\n"
        "\t\t(27 \"Margin\" user)\n"
        "\t\t(31 \"F.CrtYd\" user \"F.Courtyard\")\n"
        "\t\t(29 \"B.CrtYd\" user \"B.Courtyard\")\n"
        "\t\t(35 \"F.Fab\" user)\n"
        "\t\t(33 \"B.Fab\" user)\n"
        "\t)\n"
        ")\n";

const std::string CONTAINER_PROJECT =
        "{\n"
        "  \"multi_board\": {\n"
        "    \"container\": true,\n"
        "    \"sub_projects\": []\n"
        "  }\n"
        "}\n";


// Stands in for the default identifier source wherever the schematic's bytes must be known
// beforehand. Read as a UUID, the 4 in byte 0x46 is the version and the top bits of 0x88 the
// variant, so the value is a well-formed version 4 one.
QOID fixedId()
{
    return QOID( QOID::BYTES{ 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x46, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd,
                              0xee, 0xff } );
}


// Googletest builds a new fixture object for each test, so no test sees templates left in m_dir by
// another.
class UserTemplates : public ::testing::Test
{
protected:
    wxString file( const char* aRelative ) const { return m_dir.File( wxString::FromUTF8( aRelative ) ); }

    /// Both templates, as the new-project flow makes sure of them.
    void ensureBoth()
    {
        // Only the default template takes an identifier source. A failed call shows up here as a
        // path mismatch, and the multi-board call is still tried.
        EXPECT_EQ( EnsureDefaultUserTemplate( m_dir.Path(), fixedId ).GetPath(), file( "default" ) );
        EXPECT_EQ( EnsureMultiBoardTemplate( m_dir.Path() ).GetPath(), file( "multi_board" ) );
    }

    TEMP_DIR m_dir;
};

} // namespace


TEST_F( UserTemplates, EmptyFolderGetsBothTemplatesByteForByte )
{
    ensureBoth();

    const std::vector<std::pair<const char*, std::string>> expected = {
        { "default/meta/info.html", DEFAULT_INFO },
        { "default/default.orvil_pro", "{}" },
        { "default/default.orvil_sch", SCHEMATIC },
        { "default/default.orvil_pcb", BOARD },
        { "multi_board/meta/info.html", MULTI_BOARD_INFO },
        { "multi_board/multi_board.orvil_pro", CONTAINER_PROJECT },
    };

    for( const auto& [path, bytes] : expected )
        EXPECT_EQ( ReadTextFile( file( path ) ), bytes ) << path;

    // The icon is optional: none is written, yet the templates must load below without an error
    // message.
    EXPECT_FALSE( wxFileName::FileExists( file( "default/meta/icon.png" ) ) );
    EXPECT_FALSE( wxFileName::FileExists( file( "multi_board/meta/icon.png" ) ) );

    // Both are complete templates.
    EXPECT_EQ( PROJECT_TEMPLATE( file( "default" ) ).GetErrorMsg(), wxString() );
    EXPECT_EQ( PROJECT_TEMPLATE( file( "multi_board" ) ).GetErrorMsg(), wxString() );
}


TEST_F( UserTemplates, LaterRunsOnlyRestoreWhatIsMissing )
{
    // No identifier source is passed, so this schematic gets an identifier of its own that differs
    // from fixedId().
    ASSERT_EQ( EnsureDefaultUserTemplate( m_dir.Path() ).GetPath(), file( "default" ) );
    std::string firstSchematic = ReadTextFile( file( "default/default.orvil_sch" ) );

    // This run offers fixedId(), so rewriting the existing schematic would change its bytes and
    // fail the next check.
    ensureBoth();
    EXPECT_EQ( ReadTextFile( file( "default/default.orvil_sch" ) ), firstSchematic ) << "the identifier stays";

    // Three states are set up for the next run: an edited file that must survive, a missing one
    // that must return, and a leftover container file that must go.
    ASSERT_TRUE( WriteTextFile( file( "default/default.orvil_pro" ), "{\"edited\": true}" ) );
    ASSERT_TRUE( wxRemoveFile( file( "default/default.orvil_sch" ) ) );
    ASSERT_TRUE( WriteTextFile( file( "multi_board/multi_board.orvil_multi" ), "stale" ) );

    EXPECT_TRUE( EnsureDefaultUserTemplate( m_dir.Path() ).IsOk() );
    EXPECT_TRUE( EnsureMultiBoardTemplate( m_dir.Path() ).IsOk() );

    EXPECT_EQ( ReadTextFile( file( "default/default.orvil_pro" ) ), "{\"edited\": true}" );
    std::string fresh = ReadTextFile( file( "default/default.orvil_sch" ) );
    // Identifiers have the same text length, so equal sizes with different contents mean that the
    // file was rebuilt in full with another identifier.
    EXPECT_EQ( fresh.size(), firstSchematic.size() );
    EXPECT_NE( fresh, firstSchematic ) << "a new identifier";
    EXPECT_FALSE( wxFileName::FileExists( file( "multi_board/multi_board.orvil_multi" ) ) );
}


TEST_F( UserTemplates, FolderWithOrWithoutTrailingSeparatorIsTheSame )
{
    // The returned path must equal the one built without the extra separator, so a result such as
    // "dir//default" would fail.
    EXPECT_EQ( EnsureDefaultUserTemplate( m_dir.Path() + wxS( "/" ) ).GetPath(), file( "default" ) );
    EXPECT_EQ( EnsureMultiBoardTemplate( m_dir.Path() + wxS( "/" ) ).GetPath(), file( "multi_board" ) );
}


TEST_F( UserTemplates, UnusableFolderGivesNoTemplate )
{
    EXPECT_FALSE( EnsureDefaultUserTemplate( wxEmptyString ).IsOk() );
    EXPECT_FALSE( EnsureMultiBoardTemplate( wxEmptyString ).IsOk() );

    // A file where the template folder belongs.
    ASSERT_TRUE( WriteTextFile( file( "default" ), "x" ) );
    ASSERT_TRUE( WriteTextFile( file( "multi_board" ), "x" ) );
    EXPECT_FALSE( EnsureDefaultUserTemplate( m_dir.Path() ).IsOk() );
    EXPECT_FALSE( EnsureMultiBoardTemplate( m_dir.Path() ).IsOk() );
}


TEST_F( UserTemplates, FolderComesFromThePathVariables )
{
    const ENV_VAR_MAP& env = Pgm().GetLocalEnvVariables();
    auto               it = env.find( wxS( "ORVIL_USER_TEMPLATE_DIR" ) );
    // The old value is copied before the variable is overwritten, so that it can be put back at
    // the end.
    wxString           old = it == env.end() ? wxString() : it->second;

    Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), m_dir.Path() );
    EXPECT_EQ( UserTemplateDir(), m_dir.Path() );

    Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), old );
}


TEST_F( UserTemplates, ReadOnlyFolderStillYieldsACompleteTemplate )
{
    // A folder outside the private test folder, so that an unprivileged user can reach it.
    char pattern[] = "/tmp/orvil-user-templates-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern must be a writable array and root can
    // only be built afterwards.
    ASSERT_NE( mkdtemp( pattern ), nullptr );
    wxString root = wxString::FromUTF8( pattern );

    ASSERT_TRUE( EnsureDefaultUserTemplate( root, fixedId ).IsOk() );
    // The first tree lacks only its board, which a template can do without.
    ASSERT_TRUE( wxRemoveFile( root + wxS( "/default/default.orvil_pcb" ) ) );

    wxString incomplete = root + wxS( "/other" );
    ASSERT_TRUE( EnsureDefaultUserTemplate( incomplete, fixedId ).IsOk() );
    // The second tree lacks its project file, without which the template is not usable.
    ASSERT_TRUE( wxRemoveFile( incomplete + wxS( "/default/default.orvil_pro" ) ) );

    // Mode 0555 allows reading and entering but not writing. It is set after the removals above,
    // since deleting a file needs write permission on its folder.
    for( const char* dir : { "", "/default", "/default/meta", "/other", "/other/default", "/other/default/meta" } )
        chmod( ( root + wxString::FromUTF8( dir ) ).fn_str(), 0555 );

    // A process that has dropped superuser rights this way cannot regain them, so the drop happens
    // in a child and the parent looks only at the return code.
    int rc = RunInChild(
            [&]()
            {
                // Permissions do not bind the superuser: look as an ordinary user.
                if( geteuid() == 0 )
                {
                    // The group goes first: once the user is no longer the superuser, setgid to a
                    // foreign group would be refused.
                    ASSERT_EQ( setgid( 65534 ), 0 );
                    ASSERT_EQ( setuid( 65534 ), 0 );
                }

                EXPECT_EQ( EnsureDefaultUserTemplate( root, fixedId ).GetPath(), root + wxS( "/default" ) );
                // The board is still missing, which shows that the folder really was unwritable
                // and that the success above did not come from restoring it.
                EXPECT_FALSE( wxFileName::FileExists( root + wxS( "/default/default.orvil_pcb" ) ) );

                EXPECT_FALSE( EnsureDefaultUserTemplate( incomplete, fixedId ).IsOk() );
            } );

    EXPECT_EQ( rc, 0 );
    RemoveTree( root );
}
