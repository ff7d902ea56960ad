/*
 * Checks the tool that creates a new project folder with a project file, a schematic and a board.
 * The tests run the handler in a temporary directory and compare its reply and the files on disk
 * with the exact texts below. A handler with a fixed identifier makes those texts repeatable.
 * Refused input must leave nothing behind, and a write that fails midway is provoked in a child
 * process.
 */
#include <string>
#include <sys/resource.h>
#include <csignal>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <test_env.h>
#include <tools/handlers/create_project_handler.h>

using nlohmann::json;

namespace
{
// Must be the same as the uuid inside SCHEMATIC_TEXT, the only one of the three texts that holds
// an identifier.
const char* const FIXED_ID = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";

// Holds the project's name, so it fits only a project called "amp". Unlike the other two texts it
// ends without a newline.
const char* const PROJECT_TEXT = "{\n"
                                 "  \"meta\": {\n"
                                 "    \"filename\": \"amp.orvil_pro\",\n"
                                 "    \"version\": 1\n"
                                 "  },\n"
                                 "  \"schematic\": {\n"
                                 "    \"legacy_lib_dir\": \"\",\n"
                                 "    \"legacy_lib_list\": []\n"
                                 "  }\n"
                                 "}";

const char* const SCHEMATIC_TEXT = "(orvil_sch\n"
                                   "  (version 20260306)\n"
                                   "  (generator \"nuv_agent\")\n"
                                   "  (generator_version \"1.0\")\n"
                                   "  (uuid \"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0\")\n"
                                   "  (paper \"A4\")\n"
                                   "  (lib_symbols)\n"
                                   "  (sheet_instances\n"
                                   "    (path \"/\" (page \"\"))\n"
                                   "  )\n"
                                   ")\n";

// Longer than 400 bytes, while the other two texts are shorter. The write-failure test depends on
// that difference.
const char* const BOARD_TEXT = "(orvil_pcb\n"
                               "  (version 20260206)\n"
                               "  (generator \"nuv_agent\")\n"
                               "  (generator_version \"1.0\")\n"
                               "  (general\n"
                               "    (thickness 1.6)\n"
                               "    (legacy_teardrops no)\n"
                               "  )\n"
                               "  (paper \"A4\")\n"
                               "  (layers\n"
                               "    (0 \"F.Cu\" signal)\n"
                               "    (31 \"B.Cu\" signal)\n"
                               "    (32 \"B.Adhes\" user \"B.Adhesive\")\n"
                               "    (33 \"F.Adhes\" user \"F.Adhesive\")\n"
                               "    (34 \"B.Paste\" user)\n"
                               "    (35 \"F.Paste\" user)\n"
                               "    (36 \"B.SilkS\" user \"B.Silkscreen\")\n"
                               "    (37 \"F.SilkS\" user \"F.Silkscreen\")\n"
                               "    (38 \"B.Mask\" user)\n"
                               "    (39 \"F.Mask\" user)\n"
                               "    (40 \"Dwgs.User\" user \"User.Drawings\")\n"
                               "    (44 \"Edge.Cuts\" user)\n"
                               "  )\n"
                               "  (setup\n"
                               "    (pad_to_mask_clearance 0)\n"
                               "  )\n"
                               ")\n";

// Replaces the handler's source of identifiers with a constant, so that whole files can be
// compared.
CREATE_PROJECT_HANDLER fixedHandler()
{
    return CREATE_PROJECT_HANDLER( []() { return std::string( FIXED_ID ); } );
}
} // namespace


TEST( CreateProjectHandler, WritesTheThreeSkeletons )
{
    TEMP_DIR               dir;
    CREATE_PROJECT_HANDLER handler = fixedHandler();
    // The folder "x" does not exist yet, so the tool has to create the parent as well as the
    // project folder.
    std::string            parent = dir.PathUtf8() + "/x";

    // The reply lists the files by bare name under one absolute project path. Its keys are in
    // sorted order, as the JSON library writes them.
    EXPECT_EQ( handler.Execute( "create_project", { { "project_name", "amp" }, { "directory", parent } } ),
               "{\n"
               "  \"files_created\": [\n"
               "    \"amp.orvil_pro\",\n"
               "    \"amp.orvil_sch\",\n"
               "    \"amp.orvil_pcb\"\n"
               "  ],\n"
               "  \"project_path\": \""
                       + parent + "/amp\",\n"
               "  \"status\": \"success\"\n"
               "}" );

    EXPECT_EQ( ReadTextFile( dir.File( "x/amp/amp.orvil_pro" ) ), PROJECT_TEXT );
    EXPECT_EQ( ReadTextFile( dir.File( "x/amp/amp.orvil_sch" ) ), SCHEMATIC_TEXT );
    EXPECT_EQ( ReadTextFile( dir.File( "x/amp/amp.orvil_pcb" ) ), BOARD_TEXT );
    EXPECT_EQ( handler.GetDescription( "x", json() ), "Create Project" );

    // The default identifier is fresh on every call.
    CREATE_PROJECT_HANDLER random;
    random.Execute( "create_project", { { "project_name", "one" }, { "directory", dir.PathUtf8() } } );
    random.Execute( "create_project", { { "project_name", "two" }, { "directory", dir.PathUtf8() } } );
    std::string one = ReadTextFile( dir.File( "one/one.orvil_sch" ) );
    std::string two = ReadTextFile( dir.File( "two/two.orvil_sch" ) );
    // The project name does not appear in the schematic, so two files that differ only in the
    // identifier have equal length. This also shows that the default identifier is as long as the
    // fixed one.
    EXPECT_EQ( one.size(), std::string( SCHEMATIC_TEXT ).size() );
    EXPECT_NE( one, two );
}


TEST( CreateProjectHandler, RefusesBadInputAndNeverOverwrites )
{
    TEMP_DIR               dir;
    CREATE_PROJECT_HANDLER handler = fixedHandler();
    std::string            root = dir.PathUtf8();

    // A regular file to be used as the parent directory later, where creating a folder has to
    // fail.
    ASSERT_TRUE( WriteTextFile( dir.File( "plain" ), "a file" ) );
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( "old" ) ) );
    // Only the schematic exists, the second of the three files, so a tool that checked each file
    // just before writing it would already have left a project file.
    ASSERT_TRUE( WriteTextFile( dir.File( "old/old.orvil_sch" ), "keep me" ) );

    struct CASE
    {
        json        input;
        std::string expected;
    };

    // Covers missing and empty values, names that would leave or nest the folder, and a relative
    // directory. The NUL case passes an explicit length of 4, without which the string would stop
    // at "/a"; the message shows the NUL as a visible \0. The 5000-character directory exceeds the
    // usual Linux path limit of 4096 bytes, and the 300-character name exceeds the 255 allowed for
    // a single component although its whole path is much shorter.
    const std::vector<CASE> cases = {
        { { { "project_name", "amp" } }, "Error: project_name and directory are required" },
        { { { "directory", root } }, "Error: project_name and directory are required" },
        { { { "project_name", "" }, { "directory", root } }, "Error: project_name and directory are required" },
        { { { "project_name", "a/b" }, { "directory", root } }, "Error: project_name must be a plain name without '/': a/b" },
        { { { "project_name", ".." }, { "directory", root } }, "Error: project_name must be a plain name without '/': .." },
        { { { "project_name", "." }, { "directory", root } }, "Error: project_name must be a plain name without '/': ." },
        { { { "project_name", "amp" }, { "directory", "rel/dir" } }, "Error: directory must be an absolute path: rel/dir" },
        { { { "project_name", "amp" }, { "directory", root + std::string( "/a\0b", 4 ) } },
          "Error: project_name and directory must not contain NUL characters: " + root + "/a\\0b/amp" },
        { { { "project_name", "amp" }, { "directory", "/" + std::string( 5000, 'd' ) } },
          "Error: Project path is too long: /" + std::string( 5000, 'd' ) + "/amp" },
        { { { "project_name", std::string( 300, 'n' ) }, { "directory", root } },
          "Error: Project path is too long: " + root + "/" + std::string( 300, 'n' ) },
        { { { "project_name", "amp" }, { "directory", root + "/plain" } },
          "Error: Could not create project directory: " + root + "/plain/amp" },
        { { { "project_name", "old" }, { "directory", root } },
          "Error: File already exists, not overwriting it: " + root + "/old/old.orvil_sch" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( handler.Execute( "create_project", c.input ), c.expected ) << c.input.dump();

    EXPECT_EQ( ReadTextFile( dir.File( "old/old.orvil_sch" ) ), "keep me" );
    // The project file is normally made first. Its absence shows that all the targets are checked
    // before anything is written.
    EXPECT_FALSE( wxFileName::FileExists( dir.File( "old/old.orvil_pro" ) ) );
    EXPECT_FALSE( wxFileName::DirExists( dir.File( "amp" ) ) );
    // This folder would exist if "a/b" had been taken as a nested path or the directory had been
    // cut at its NUL.
    EXPECT_FALSE( wxFileName::DirExists( dir.File( "a" ) ) );

    // A value of the wrong type is not turned into an error text: the JSON library's exception
    // passes through to the caller, as it does for input that is not an object.
    EXPECT_THROW( handler.Execute( "create_project", { { "project_name", 5 }, { "directory", root } } ),
                  json::type_error );
    EXPECT_THROW( handler.Execute( "create_project", json::array() ), json::type_error );
}


TEST( CreateProjectHandler, ReportsAFileThatCouldNotBeWritten )
{
    TEMP_DIR    dir;
    std::string root = dir.PathUtf8();

    // A file-size limit that the project file and the schematic fit but the board does not.
    int code = RunInChild(
            [&]()
            {
                // The default action of this signal ends the process. When it is ignored, a write
                // past the limit fails with an error that the tool can report.
                std::signal( SIGXFSZ, SIG_IGN );
                // Soft and hard limit are both 400 bytes. They hold for the whole process, and an
                // ordinary user cannot raise the hard one again, hence the child process.
                rlimit limit = { 400, 400 };
                ASSERT_EQ( setrlimit( RLIMIT_FSIZE, &limit ), 0 );

                CREATE_PROJECT_HANDLER handler = fixedHandler();
                std::string result = handler.Execute( "create_project", { { "project_name", "amp" }, { "directory", root } } );
                // The comparison stops at the opening bracket, since the text after it is the
                // reason for the failure.
                EXPECT_EQ( result.rfind( "Error: Could not write file: " + root + "/amp/amp.orvil_pcb (", 0 ), 0u )
                        << result;
            } );

    // The checks above ran in another process, so its exit code is what this one can test.
    EXPECT_EQ( code, 0 );
    // Files finished before the failure stay in place; only the board that was cut short must be
    // gone, not left as a fragment.
    EXPECT_EQ( ReadTextFile( dir.File( "amp/amp.orvil_sch" ) ), SCHEMATIC_TEXT );
    EXPECT_FALSE( wxFileName::FileExists( dir.File( "amp/amp.orvil_pcb" ) ) );
}
