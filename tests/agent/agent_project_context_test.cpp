/*
 * Checks how the agent turns the list of open editors into the project data its tools read, and
 * how it finds containers, project files, allowed folders and prompt texts. The tests that need
 * files write small projects into a temporary folder of their own and compare the results with
 * paths built from that folder. Loaded projects are handed over through a lookup of two callbacks,
 * so no settings manager takes part. Path resolution, allowed folders and block stripping are
 * checked on plain strings, with tables of cases.
 */
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <agent_project_context.h>
#include <frame_type.h>
#include <project.h>
#include <project_file.h>
#include <qoplatform/environment.h>
#include <test_env.h>

#include "agent_log.h"

namespace
{
// The two ids tell the sub-boards of the test container apart. The editor of the first must be
// matched to its id, while the second is listed in the container but has no editor open.
const char* const POWER_UUID = "11111111-2222-3333-4444-555555555555";
const char* const IO_UUID = "66666666-7777-8888-9999-aaaaaaaaaaaa";


// Creates missing parent folders first, so tests can name nested paths directly. It returns void
// because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and the calling test
// runs on.
void writeFile( const wxString& aPath, const std::string& aText )
{
    wxFileName::Mkdir( wxFileName( aPath ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    ASSERT_TRUE( WriteTextFile( aPath, aText ) ) << aPath;
}


/// A container project file listing aSubs as (uuid, name, stored path).
std::string containerText( const std::vector<std::tuple<std::string, std::string, std::string>>& aSubs,
                           const std::string& aMbsFile = "", int aNets = 0 )
{
    // Starts as an explicit array so that an empty list is written as [] and not as null. Entries
    // keep the order of aSubs, which lets tests address them by index.
    nlohmann::json subs = nlohmann::json::array();

    for( const auto& [uuid, name, path] : aSubs )
        subs.push_back( { { "uuid", uuid }, { "name", name }, { "relative_path", path } } );

    nlohmann::json nets = nlohmann::json::array();

    // The names only need to differ, since the tests look at the number of nets. The extra pair of
    // braces makes each entry an object with the key "name" and not an array of two strings.
    for( int i = 0; i < aNets; ++i )
        nets.push_back( { { "name", "NET" + std::to_string( i ) } } );

    nlohmann::json doc = { { "multi_board",
                             { { "container", true }, { "sub_projects", subs }, { "cross_board_nets", nets } } } };

    // Without a file name the key is left out altogether instead of being stored as an empty
    // string.
    if( !aMbsFile.empty() )
        doc["multi_board"]["mbs_file"] = aMbsFile;

    return doc.dump();
}


/// Loaded projects as the settings manager would hold them.
class LOADED_PROJECTS
{
public:
    // The file at aPath has to be written before this call, because its content is read here. The
    // returned pointer stays owned by this object, so it must not be deleted or used after the
    // object is gone.
    PROJECT* Load( const wxString& aPath )
    {
        auto project = std::make_unique<PROJECT>();
        project->SetProjectFullName( aPath );
        auto* file = new PROJECT_FILE( aPath );
        file->SetProject( project.get() );
        file->LoadFromFile( wxFileName( aPath ).GetPath() );
        project->SetProjectFile( file );
        m_projects.push_back( std::move( project ) );
        return m_projects.back().get();
    }

    // The callbacks keep a pointer to this object, which therefore has to outlive the lookup. With
    // the default argument there is no current project, and the second callback returns null.
    AGENT_PROJECT_LOOKUP Lookup( PROJECT* aCurrent = nullptr )
    {
        AGENT_PROJECT_LOOKUP lookup;
        lookup.loaded = [this]( const wxString& aName ) -> PROJECT*
        {
            for( const auto& project : m_projects )
            {
                // Compares the file name with its extension and ignores the folder. If two loaded
                // projects share a file name, the one loaded first is returned.
                if( wxFileName( project->GetProjectFullName() ).GetFullName() == aName )
                    return project.get();
            }

            return nullptr;
        };
        lookup.current = [aCurrent]() { return aCurrent; };
        return lookup;
    }

private:
    // Held through pointers so that growth of the vector does not move the projects and the
    // addresses given out by Load() stay valid.
    std::vector<std::unique_ptr<PROJECT>> m_projects;
};


// Sets just the type and the two paths. Every other field keeps its default, so sub-board data
// seen in a result was not put there by the test.
OPEN_EDITOR_INFO editorRecord( int aType, const wxString& aFile, const wxString& aProject )
{
    OPEN_EDITOR_INFO record;
    record.frameType = aType;
    record.filePath = aFile;
    record.projectFullPath = aProject;
    return record;
}
} // namespace


// A loaded container with an untitled schematic, its multi-board editor and a sub-board's board
// editor: the two documents and the registry fields the tools read.
TEST( AgentProjectContext, OpenEditorsAndMultiBoardDocuments )
{
    TEMP_DIR dir;
    wxString top = dir.File( wxS( "top/top.orvil_pro" ) );
    wxString power = dir.File( wxS( "boards/power/power.orvil_pro" ) );
    // One sub-board lies outside the container's folder and one below it, so both directions of a
    // relative path are covered. The IO project file is not written, so its path has to be
    // resolved without the file being there.
    writeFile( top, containerText( { { POWER_UUID, "Power", "../boards/power/power.orvil_pro" },
                                     { IO_UUID, "IO", "io/io.orvil_pro" } },
                                   "top.orvil_mbs", 2 ) );
    // An empty JSON object has no "multi_board" part, which makes this an ordinary project and not
    // a container.
    writeFile( power, "{}" );

    LOADED_PROJECTS loaded;
    PROJECT*        container = loaded.Load( top );

    std::vector<OPEN_EDITOR_INFO> records = {
        editorRecord( FRAME_SCH, wxEmptyString, wxEmptyString ),
        editorRecord( FRAME_MBSCH, dir.File( wxS( "top/top.orvil_mbs" ) ), top ),
        editorRecord( FRAME_PCB_EDITOR, dir.File( wxS( "boards/power/power.orvil_pcb" ) ), power ),
    };

    // Only the container is loaded. The sub-board's project exists on disk, and its expected name
    // "Power" is the one stored in the container's list, not the lower-case file name.
    AGENT_PROJECT_LOOKUP lookup = loaded.Lookup( container );
    // Completion works on the same records that are passed on in the next step, so it has to come
    // first.
    AgentCompleteEditorRecords( records, lookup );
    AGENT_PROJECT_CONTEXT context = AgentComputeProjectContext( records, lookup );

    nlohmann::json editors = nlohmann::json::parse( context.openEditorsJson );
    // The entries must come in the order of the records, while the order of keys within an entry
    // does not matter to the comparison. The untitled schematic stays in the list with empty
    // paths.
    nlohmann::json expectedEditors = nlohmann::json::array( {
            { { "frame_type", "sch" }, { "file_path", "" }, { "project_full_path", "" },
              { "sub_project_uuid", "" }, { "sub_project_name", "" }, { "is_container", false } },
            { { "frame_type", "mbs" }, { "file_path", dir.File( wxS( "top/top.orvil_mbs" ) ).utf8_string() },
              { "project_full_path", top.utf8_string() }, { "sub_project_uuid", "" }, { "sub_project_name", "" },
              { "is_container", true } },
            { { "frame_type", "pcb" }, { "file_path", dir.File( wxS( "boards/power/power.orvil_pcb" ) ).utf8_string() },
              { "project_full_path", power.utf8_string() }, { "sub_project_uuid", POWER_UUID },
              { "sub_project_name", "Power" }, { "is_container", false } },
    } );
    EXPECT_EQ( editors, expectedEditors );

    // The schematic flag is set although openFiles holds no schematic, because a document without
    // a path is left out of that list. The flags therefore can't be worked out from the list of
    // files.
    EXPECT_TRUE( context.schematicOpen );
    EXPECT_TRUE( context.pcbOpen );
    EXPECT_EQ( context.openFiles, ( std::vector<std::string>{ dir.File( wxS( "top/top.orvil_mbs" ) ).utf8_string(),
                                                              dir.File( wxS( "boards/power/power.orvil_pcb" ) )
                                                                      .utf8_string() } ) );
    // The path is that of the current project, here the container, and ends with a separator. The
    // sub-board whose editor is open does not change it.
    EXPECT_EQ( context.projectPath, dir.File( wxS( "top/" ) ).utf8_string() );
    EXPECT_EQ( context.projectName, "top" );

    nlohmann::json multi = nlohmann::json::parse( context.containerJson );
    EXPECT_EQ( multi["pro_path"], top.utf8_string() );
    EXPECT_EQ( multi["name"], "top" );
    // The container stores the bare name "top.orvil_mbs", and the result is the full path in the
    // container's own folder.
    EXPECT_EQ( multi["mbs_file_path"], dir.File( wxS( "top/top.orvil_mbs" ) ).utf8_string() );
    EXPECT_EQ( multi["mbs_editor_open"], true );
    EXPECT_EQ( multi["sub_project_count"], 2 );
    EXPECT_EQ( multi["cross_board_net_count"], 2 );

    // The stored text stays; the resolved file is beside it. The multi-board editor opens no sub-board.
    const nlohmann::json& first = multi["sub_projects"][0];
    EXPECT_EQ( first["relative_path"], "../boards/power/power.orvil_pro" );
    EXPECT_EQ( first["absolute_path"], power.utf8_string() );
    // Both document paths follow from the project path by a change of extension: power.orvil_pro
    // gives power.orvil_sch and power.orvil_pcb. Neither document is written by this test, so they
    // are reported without having to exist.
    EXPECT_EQ( first["sch_file"], dir.File( wxS( "boards/power/power.orvil_sch" ) ).utf8_string() );
    EXPECT_EQ( first["pcb_file"], dir.File( wxS( "boards/power/power.orvil_pcb" ) ).utf8_string() );
    EXPECT_EQ( first["pcb_editor_open"], true );
    EXPECT_EQ( first["sch_editor_open"], false );
    EXPECT_EQ( multi["sub_projects"][1]["absolute_path"], dir.File( wxS( "top/io/io.orvil_pro" ) ).utf8_string() );
    EXPECT_EQ( multi["sub_projects"][1]["pcb_editor_open"], false );
}


TEST( AgentProjectContext, NoEditorsAndNoContainer )
{
    LOADED_PROJECTS       loaded;
    AGENT_PROJECT_CONTEXT context = AgentComputeProjectContext( {}, loaded.Lookup() );

    // An empty list of editors is still valid JSON, but a missing container gives an empty string.
    // A reader has to test containerJson for emptiness before parsing it.
    EXPECT_EQ( context.openEditorsJson, "[]" );
    EXPECT_TRUE( context.openFiles.empty() );
    EXPECT_FALSE( context.schematicOpen );
    EXPECT_FALSE( context.pcbOpen );
    EXPECT_TRUE( context.containerJson.empty() );
    EXPECT_TRUE( context.projectPath.empty() );
}


// A sub-board opened on its own finds a container that is not loaded in its folder or up to five
// folders above, but not six.
TEST( AgentProjectContext, ContainerFoundUpToFiveFoldersUp )
{
    struct CASE
    {
        // The sub-board's path below the container's folder. The same text is used as the path
        // stored in the container.
        wxString below;
        bool     found;
    };

    // For "a/b/c/d/e/sub.orvil_pro" the search starts in e and goes up through d, c, b and a to
    // the container's folder, which is the fifth step. One more folder, f, puts the container at
    // the sixth step and out of reach.
    for( const CASE& c : { CASE{ wxS( "sub.orvil_pro" ), true }, CASE{ wxS( "a/b/c/d/e/sub.orvil_pro" ), true },
                           CASE{ wxS( "a/b/c/d/e/f/sub.orvil_pro" ), false } } )
    {
        // Each case gets a new folder, so project files of an earlier case can't be found by a
        // later one.
        TEMP_DIR dir;
        wxString container = dir.File( wxS( "main.orvil_pro" ) );
        wxString sub = dir.File( c.below );
        writeFile( container, containerText( { { POWER_UUID, "Power", c.below.utf8_string() } } ) );
        writeFile( sub, "{}" );
        // Another project file on the way up that is no container is passed over.
        writeFile( dir.File( wxS( "a/plain.orvil_pro" ) ), "{}" );

        // The result is an empty string when there is no container in reach. In the last case
        // a/plain.orvil_pro is still in reach, but it must not be returned in place of a
        // container.
        EXPECT_EQ( AgentFindContainerUpward( sub ), c.found ? container : wxString() ) << c.below;

        // Nothing is loaded and there is no current project, so the container can only be reached
        // from the project path in the editor record.
        LOADED_PROJECTS       loaded;
        AGENT_PROJECT_CONTEXT context = AgentComputeProjectContext(
                { editorRecord( FRAME_PCB_EDITOR, wxEmptyString, sub ) }, loaded.Lookup() );

        if( !c.found )
        {
            EXPECT_TRUE( context.containerJson.empty() ) << c.below;
            // Parsing the empty string would throw, so the case has to end here.
            continue;
        }

        nlohmann::json multi = nlohmann::json::parse( context.containerJson );
        EXPECT_EQ( multi["pro_path"], container.utf8_string() );
        EXPECT_EQ( multi["name"], "main" );
        EXPECT_EQ( multi["sub_projects"][0]["absolute_path"], sub.utf8_string() );
        // The project folder is the container's, even though the one open editor belongs to a
        // sub-board up to five folders deeper.
        EXPECT_EQ( context.projectPath, dir.File( wxEmptyString ).utf8_string() );
    }
}


TEST( AgentProjectContext, StoredSubBoardPathsResolveAgainstTheContainer )
{
    // Fixes the home folder so that the result for "~" does not depend on who runs the test.
    SCOPED_ENV home( wxS( "HOME" ), wxS( "/home/tester" ) );

    struct CASE
    {
        wxString stored;
        wxString expected;
    };

    for( const CASE& c : {
                 // Relative paths start at /work/top. In the second case ".." leads to
                 // /work/boards, "." drops out and "io/.." cancels itself, which leaves
                 // /work/boards/io/io.orvil_pro. An absolute path ignores the container's folder
                 // but is still tidied, and "~" becomes the home folder.
                 CASE{ wxS( "power/power.orvil_pro" ), wxS( "/work/top/power/power.orvil_pro" ) },
                 CASE{ wxS( "../boards/./io/../io/io.orvil_pro" ), wxS( "/work/boards/io/io.orvil_pro" ) },
                 CASE{ wxS( "/abs/x/../y.orvil_pro" ), wxS( "/abs/y.orvil_pro" ) },
                 CASE{ wxS( "~/boards/z.orvil_pro" ), wxS( "/home/tester/boards/z.orvil_pro" ) },
         } )
    {
        EXPECT_EQ( AgentResolveStoredPath( c.stored, wxS( "/work/top" ) ), c.expected ) << c.stored;
    }
}


TEST( AgentProjectContext, AllowedFoldersInOrder )
{
    // Of the three sub-boards only the first adds a folder. An empty path and a missing path key
    // are both passed over without an error.
    std::string container = nlohmann::json{ { "pro_path", "/c/top/top.orvil_pro" },
                                             { "sub_projects",
                                               { { { "absolute_path", "/c/boards/a.orvil_pro" } },
                                                 { { "absolute_path", "" } },
                                                 { { "name", "no path" } } } } }
                                    .dump();
    std::vector<wxString> files = { wxS( "/p/proj/main.orvil_sch" ), wxEmptyString, wxS( "/q/b.orvil_pcb" ) };
    wxString              local = wxFileName( QOPLATFORM::ENV::UserLocalDataDir(), wxS( "orvil" ) ).GetFullPath();

    struct CASE
    {
        // Three states count here: no value means the local data folder, an empty value means no
        // such folder at all, and a path is taken as it is.
        std::optional<wxString> home;
        std::vector<wxString>   first;
    };

    for( const CASE& c : { CASE{ std::nullopt, { local } }, CASE{ wxString(), {} },
                           CASE{ wxString( wxS( "/docs" ) ), { wxS( "/docs" ) } } } )
    {
        std::vector<wxString> expected = c.first;

        // The order is project folder, folders of the open files, container and sub-boards.
        // /p/proj appears twice, once as passed in with its slash and once as the folder of
        // main.orvil_sch without it. The empty file name adds nothing.
        for( const wxChar* folder : { wxS( "/p/proj/" ), wxS( "/p/proj" ), wxS( "/q" ), wxS( "/c/top" ),
                                      wxS( "/c/boards" ) } )
        {
            expected.push_back( folder );
        }

        EXPECT_EQ( AgentAllowedPaths( c.home, wxS( "/p/proj/" ), files, container ), expected );
    }

    // A multi-board document that does not parse adds nothing; no project adds nothing either.
    EXPECT_EQ( AgentAllowedPaths( wxString(), wxEmptyString, {}, "{not json" ), std::vector<wxString>() );
}


TEST( AgentProjectContext, MarkedBlocksAreStrippedOnlyWhenClosed )
{
    // Both blocks end with a blank line that belongs to them. Stripping has to remove it as well,
    // or "hello" would be left with line breaks in front.
    const std::string context = "<project_context>\n{\"a\":1}\n</project_context>\n\n";
    const std::string edits = "<schematic_changes_by_user>\n- moved R1\n</schematic_changes_by_user>\n\n";

    struct CASE
    {
        std::string text;
        std::string withoutContext;
        std::string withoutEdits;
    };

    // A block is removed only if it is closed and stands at the very start of the text. This is
    // why the edits block stays when a context block comes before it, and why a block after "text
    // " is left alone.
    for( const CASE& c : {
                 CASE{ context + "hello", "hello", context + "hello" },
                 CASE{ edits + "hello", edits + "hello", "hello" },
                 CASE{ context + edits + "hi", edits + "hi", context + edits + "hi" },
                 CASE{ "<project_context>\nnever closed", "<project_context>\nnever closed",
                       "<project_context>\nnever closed" },
                 CASE{ "text " + context, "text " + context, "text " + context },
                 CASE{ "", "", "" },
         } )
    {
        EXPECT_EQ( StripProjectContextBlock( c.text ), c.withoutContext ) << c.text;
        EXPECT_EQ( StripUserEditsBlock( c.text ), c.withoutEdits ) << c.text;
    }

    // The order matters: only after the context block is gone does the edits block stand at the
    // start, where it can be removed.
    EXPECT_EQ( StripUserEditsBlock( StripProjectContextBlock( context + edits + "hi" ) ), "hi" );
}


TEST( AgentProjectContext, ProjectFileOfADocument )
{
    TEMP_DIR dir;
    writeFile( dir.File( wxS( "same/board.orvil_pro" ) ), "{}" );
    writeFile( dir.File( wxS( "same/other.orvil_pro" ) ), "{}" );
    writeFile( dir.File( wxS( "other/only.orvil_pro" ) ), "{}" );
    writeFile( dir.File( wxS( "none/x.orvil_sch" ) ), "" );
    // Made after only.orvil_pro because this call does not create parent folders. The folder bears
    // a project file's extension but must be neither returned nor counted as a second project.
    wxFileName::Mkdir( dir.File( wxS( "other/sub.orvil_pro" ) ), wxS_DIR_DEFAULT ); // a folder, not a file

    struct CASE
    {
        wxString document;
        wxString expected;
    };

    // A project file with the document's own name wins, even with another beside it. Failing that,
    // the single project file of the folder is taken, as for main.orvil_sch. No project, a missing
    // folder, a bare file name and an empty name all give an empty result.
    for( const CASE& c : {
                 CASE{ dir.File( wxS( "same/board.orvil_pcb" ) ), dir.File( wxS( "same/board.orvil_pro" ) ) },
                 CASE{ dir.File( wxS( "other/main.orvil_sch" ) ), dir.File( wxS( "other/only.orvil_pro" ) ) },
                 CASE{ dir.File( wxS( "none/x.orvil_sch" ) ), wxEmptyString },
                 CASE{ dir.File( wxS( "missing/x.orvil_sch" ) ), wxEmptyString },
                 CASE{ wxS( "x.orvil_sch" ), wxEmptyString },
                 CASE{ wxEmptyString, wxEmptyString },
         } )
    {
        EXPECT_EQ( FindProjectFileForDocument( c.document ), c.expected ) << c.document;
    }
}


TEST( AgentProjectContext, PromptFolderFollowsThePythonFolder )
{
    TEMP_DIR   stock;
    SCOPED_ENV stockHome( wxS( "ORVIL_STOCK_DATA_HOME" ), stock.Path() );
    // The fallback folder, expected when the Python folder is empty or not given.
    wxString   fromStock = wxFileName( stock.Path() + wxS( "/agent/prompts" ) ).GetFullPath();

    {
        // The last two folders, agent/python, are replaced by prompts. The inner blocks end each
        // setting before the next one is made.
        SCOPED_ENV python( wxS( "AGENT_PYTHON_DIR" ), wxS( "/opt/tools/agent/python" ) );
        EXPECT_EQ( AgentPromptFolder(), wxS( "/opt/tools/prompts" ) );
    }
    {
        SCOPED_ENV python( wxS( "AGENT_PYTHON_DIR" ), wxEmptyString );
        EXPECT_EQ( AgentPromptFolder(), fromStock );
    }
    {
        SCOPED_ENV python( wxS( "AGENT_PYTHON_DIR" ) );
        EXPECT_EQ( AgentPromptFolder(), fromStock );
    }
}


TEST( AgentProjectContext, PromptsJoinCoreAndAgent )
{
    struct CASE
    {
        // No value means that the file is not written, while an empty string means that it exists
        // with no content.
        std::optional<std::string> core;
        std::optional<std::string> agent;
        std::optional<std::string> plan;
        bool                       found;
        std::string                system;
    };

    // The two texts are joined by one line break, which is dropped when the agent text is missing
    // or empty. Without the core text nothing is used, even though the agent and plan files are
    // there.
    for( const CASE& c : {
                 CASE{ "core text", "agent text", "plan text", true, "core text\nagent text" },
                 CASE{ "core text", std::nullopt, std::nullopt, true, "core text" },
                 CASE{ "core text", "", "", true, "core text" },
                 CASE{ std::nullopt, "agent text", "plan text", false, "" },
         } )
    {
        TEMP_DIR dir;

        if( c.core )
            writeFile( dir.File( wxS( "core.md" ) ), *c.core );

        if( c.agent )
            writeFile( dir.File( wxS( "agent.md" ) ), *c.agent );

        if( c.plan )
            writeFile( dir.File( wxS( "plan.md" ) ), *c.plan );

        // Has to exist before the prompts are read, so that the message about a missing file is
        // recorded.
        AGENT_LOG_CAPTURE log;
        AGENT_PROMPTS     prompts = AgentReadPrompts( dir.Path() );

        EXPECT_EQ( prompts.found, c.found );
        EXPECT_EQ( prompts.systemPrompt, c.system );
        EXPECT_EQ( prompts.planPrompt, c.found ? c.plan.value_or( "" ) : "" );
        // Counts the core file alone: 9 for "core text", whatever the agent file adds, and 0 when
        // it is missing.
        EXPECT_EQ( prompts.coreBytes, c.core.value_or( "" ).size() );

        if( !c.core )
        {
            std::string missing = "Could not open prompt file: " + dir.File( wxS( "core.md" ) ).utf8_string();
            EXPECT_EQ( LogLinesStartingWith( log, missing ).size(), 1u );
        }
    }
}
