/*
 * Builds commands with the Python tool handler and runs most of them in python3 to see what a
 * script really receives. A test sets the container description, calls run() with a tool and its
 * input, and compares the JSON that comes back with the shape made by ok() or error(). That covers
 * the choice of document, the passing of arguments and the quoting of values placed in the
 * program. Wrong member types and the order of the pieces are checked on GetIPCCommand alone,
 * without Python. The provider that supplies the container description is shared by the handler
 * class, so the fixture sets it and clears it again.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tools/handlers/python_tool_handler.h>

#include "python_tool_folder.h"

using nlohmann::json;

namespace
{
/// A handler over a fixture folder, with a container description the test sets.
class PythonToolProgram : public ::testing::Test
{
protected:
    PythonToolProgram() :
            m_env( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( m_folder.Path() ) ),
            m_handler( std::make_unique<PYTHON_TOOL_HANDLER>() )
    {
        // The lambda reads m_container when it is called, so a test can change the description
        // between calls without registering again.
        PYTHON_TOOL_HANDLER::SetProjectContextProvider( [this]() { return m_container; } );
    }

    // The provider holds a pointer to this fixture and would outlive it if it were not cleared.
    ~PythonToolProgram() override { PYTHON_TOOL_HANDLER::SetProjectContextProvider( nullptr ); }

    /// Builds and runs the call; the printed report, or {"error": message}.
    json run( const std::string& aTool, const json& aInput, std::string* aWord = nullptr )
    {
        std::string command = m_handler->GetIPCCommand( aTool, aInput );
        PYTHON_RUN  result = RunToolCommand( command, aWord );
        // A program that Python cannot compile fails before the fake API's hook is in place, so
        // its message lands here rather than in the JSON.
        EXPECT_EQ( result.err, "" );
        // Parsing without exceptions gives a discarded value for bad text, which then fails the
        // object check with the raw output as its message. The whole output must be one JSON
        // value, so a second printed line also fails.
        json report = json::parse( result.out, nullptr, false );
        EXPECT_TRUE( report.is_object() ) << result.out;
        return report;
    }

    static json error( const std::string& aMessage ) { return { { "error", aMessage } }; }

    // Mirrors what report() prints. aDocument is JSON so that nullptr can stand for Python's None,
    // and aBbox is true where the program must include common/bbox.py.
    static json ok( const std::string& aTool, const json& aDocument, const json& aArgs, bool aBbox = false )
    {
        return { { "tool", aTool }, { "document", aDocument }, { "args", aArgs }, { "bbox", aBbox } };
    }

    // Members are constructed in this order whatever the constructor lists: the variable needs the
    // folder's path, and the handler is made once the variable is set. Moving m_env above m_folder
    // would use the folder before it exists.
    PYTHON_TOOL_FOLDER                   m_folder;
    SCOPED_ENV                           m_env;
    std::unique_ptr<PYTHON_TOOL_HANDLER> m_handler;
    std::string                          m_container;
};

const json TWO_BOARDS = { { "sub_project_count", 2 },
                          { "sub_projects",
                            { { { "name", "A" }, { "uuid", "a1" }, { "absolute_path", "/work/A" } },
                              { { "name", "B" }, { "uuid", "b2" }, { "absolute_path", "/work/B" } } } } };

// Starts with the closing quote because the test puts "Tool 'sch_annotate" in front.
const char* const REFUSED_ON_MBS =
        "' is not supported on the multi-board (MBS) canvas. It targets schematic-only constructs (e.g. symbol "
        "annotation, SPICE simulation, IC support circuitry, or hierarchical sub-sheets) that the MBS does not have. "
        "Use mbs_refresh / mbs_run_erc / sch_add (with target.doc_type=\"mbs\" for wires/labels/text) instead.";

const char* const NOT_A_CONTAINER =
        "target.sub_project_uuid was specified but the active project is not a multi-board container.";
const char* const MALFORMED = "target.sub_project_uuid lookup failed: container metadata is malformed.";
} // namespace


// A refused target still gives a command: the program itself raises the message, so the document
// word is checked for refusals too. An "mbs" target changes the word of a schematic tool from
// "sch" to "mbs", while a board tool keeps "pcb" and is refused.
TEST_F( PythonToolProgram, TargetsPickTheDocumentOrRefuseClearly )
{
    json mbs = { { "doc_type", "mbs" } };

    struct CASE
    {
        const char* what;
        std::string tool;
        json        input;
        std::string container;
        std::string word;
        json        expected;
    };

    std::string twoBoards = TWO_BOARDS.dump();
    json        one = { { "name", "A" }, { "uuid", "a1" }, { "absolute_path", "" } };

    // With twoBoards, pcb_get_nets and the identifier "b2" lead to the path "/work/B"; the fake
    // API looks that up as a board, so the script reports "board:/work/B". The same lookup from a
    // schematic tool gives a name that starts with "sch:".
    std::vector<CASE> cases = {
        { "no target", "sch_get_summary", json::object(), "", "sch", ok( "sch_get_summary", "sch", json::object() ) },
        { "multi-board schematic", "sch_add", { { "elements", json::array() }, { "target", mbs } }, "", "mbs",
          ok( "sch_add", "mbs", { { "elements", json::array() }, { "target", mbs } }, true ) },
        { "refused on the multi-board schematic", "sch_annotate", { { "target", mbs } }, "", "mbs",
          error( std::string( "Tool 'sch_annotate" ) + REFUSED_ON_MBS ) },
        { "board tool on the multi-board schematic", "pcb_place", { { "target", mbs } }, "", "pcb",
          error( "target.doc_type=\"mbs\" is not valid for PCB tools — the multi-board schematic has no PCB. Use a "
                 "sub-project PCB target instead." ) },
        { "mbs rules win over a sub-project", "sch_inspect",
          { { "target", { { "doc_type", "mbs" }, { "sub_project_uuid", "zz" } } } }, "", "mbs",
          ok( "sch_inspect", "mbs", { { "target", { { "doc_type", "mbs" }, { "sub_project_uuid", "zz" } } } } ) },
        { "multi-board tools ignore targets", "mbs_inspect", { { "target", { { "sub_project_uuid", "zz" } } } }, "",
          "mbs", ok( "mbs_inspect", "mbs", { { "target", { { "sub_project_uuid", "zz" } } } } ) },
        { "setup has no document", "mbs_setup", { { "target", mbs } }, "", "none",
          ok( "mbs_setup", nullptr, { { "target", mbs } } ) },
        { "a text target", "sch_inspect", { { "target", "mbs" } }, "", "sch",
          ok( "sch_inspect", "sch", { { "target", "mbs" } } ) },
        { "doc_type sch alone", "sch_inspect", { { "target", { { "doc_type", "sch" } } } }, "", "sch",
          ok( "sch_inspect", "sch", { { "target", { { "doc_type", "sch" } } } } ) },
        { "sub-project board", "pcb_get_nets", { { "target", { { "sub_project_uuid", "b2" } } } }, twoBoards, "pcb",
          ok( "pcb_get_nets", "board:/work/B", { { "target", { { "sub_project_uuid", "b2" } } } } ) },
        { "sub-project schematic", "sch_inspect", { { "target", { { "sub_project_uuid", "a1" } } } }, twoBoards,
          "sch", ok( "sch_inspect", "sch:/work/A", { { "target", { { "sub_project_uuid", "a1" } } } } ) },
        { "no container", "sch_inspect", { { "target", { { "sub_project_uuid", "a1" } } } }, "", "sch",
          error( NOT_A_CONTAINER ) },
        { "container not JSON", "sch_inspect", { { "target", { { "sub_project_uuid", "a1" } } } }, "{oops", "sch",
          error( MALFORMED ) },
        { "container an array", "sch_inspect", { { "target", { { "sub_project_uuid", "a1" } } } }, "[1]", "sch",
          error( MALFORMED ) },
        { "container without sub-projects", "sch_inspect", { { "target", { { "sub_project_uuid", "a1" } } } },
          "{\"name\":\"x\"}", "sch", error( MALFORMED ) },
        { "unknown sub-project", "pcb_inspect", { { "target", { { "sub_project_uuid", "x9" } } } }, twoBoards, "pcb",
          error( "target.sub_project_uuid 'x9' does not match any sub-project. Available: a1 (A), b2 (B)" ) },
        { "no sub-projects", "pcb_inspect", { { "target", { { "sub_project_uuid", "x9" } } } },
          "{\"sub_projects\":[]}", "pcb",
          error( "target.sub_project_uuid 'x9' does not match any sub-project. Available: none" ) },
        { "nameless sub-project", "pcb_inspect", { { "target", { { "sub_project_uuid", "x9" } } } },
          "{\"sub_projects\":[{\"uuid\":\"c3\"}]}", "pcb",
          error( "target.sub_project_uuid 'x9' does not match any sub-project. Available: c3 (?)" ) },
        { "a match without a path", "sch_inspect", { { "target", { { "sub_project_uuid", "a1" } } } },
          json( { { "sub_projects", { one } } } ).dump(), "sch", error( "" ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        // Must be set before run(), which builds the command from it.
        m_container = c.container;
        std::string word;
        EXPECT_EQ( run( c.tool, c.input, &word ), c.expected );
        // run() fills in the word, so this check has to follow it.
        EXPECT_EQ( word, c.word );
    }
}


// The arguments travel as JSON text inside a Python string literal, so two layers of escaping must
// cancel out.
TEST_F( PythonToolProgram, ArgumentsReachTheScriptUnchanged )
{
    json input = { { "text", "it's" },
                   { "path", "C:\\dir\\" },
                   { "unit", "10 kΩ" },
                   { "quoted", "say \"hi\"\n" },
                   { "nested", { { "list", { 1, 2.5, nullptr, true } } } } };

    std::string command = m_handler->GetIPCCommand( "sch_get_summary", input );

    // The arguments line: apostrophes and backslashes escaped, other characters as they are.
    EXPECT_NE( command.find( "it\\'s" ), std::string::npos );
    // One backslash of the path becomes two in the JSON text and four in the Python literal; this
    // C++ literal has to write those four as eight.
    EXPECT_NE( command.find( "C:\\\\\\\\dir\\\\\\\\" ), std::string::npos );
    EXPECT_NE( command.find( "10 kΩ" ), std::string::npos );
    EXPECT_EQ( command.find( "\\u" ), std::string::npos );

    // Compares parsed values, so the escapes that Python's own printing puts in for "Ω" do not
    // matter.
    EXPECT_EQ( run( "sch_get_summary", input ), ok( "sch_get_summary", "sch", input ) );
}


// The values hold quotes, backslashes and line breaks that could end a Python literal early. If
// one did, the program would fail to compile or print something else, and run() would report it.
TEST_F( PythonToolProgram, ValuesFromTheModelOrTheContainerNeverRun )
{
    // Each value once as a sub-project path and once as an identifier quoted in a message.
    const std::vector<std::string> values = {
        "\"\"\"",
        "\"\"\"\"",
        "\"\"\"\"+__import__('sys').stdout.write('INJECTED')+r\"\"\"",
        "')+print('INJECTED')+('",
        "line\nfeed\r\n",
        "ends with a backslash\\",
        "ends with a quote\"",
        "\\\"\"\"\\",
        "Ω '\"' \\n",
    };

    for( const std::string& value : values )
    {
        SCOPED_TRACE( value );
        json target = { { "target", { { "sub_project_uuid", "p" } } } };
        // Here the identifier "p" matches, so the value is used as the path and must come back
        // whole in the document's name.
        m_container = json( { { "sub_projects", { { { "uuid", "p" }, { "name", "P" }, { "absolute_path", value } } } } } )
                              .dump();
        json found = run( "sch_inspect", target );
        EXPECT_EQ( found, ok( "sch_inspect", "sch:" + value, target ) );

        // Now the value is the identifier. It does not match "p", so it has to appear unchanged in
        // the message that lists the available sub-projects.
        target["target"]["sub_project_uuid"] = value;
        json missing = run( "pcb_inspect", target );
        EXPECT_EQ( missing, error( "target.sub_project_uuid '" + value
                                   + "' does not match any sub-project. Available: p (P)" ) );
    }
}


// Unlike an unknown identifier or a malformed container, which give a program that raises, these
// inputs make GetIPCCommand itself throw, so there is no command to run.
TEST_F( PythonToolProgram, MembersOfAWrongTypeThrowAndBuildNothing )
{
    m_container = TWO_BOARDS.dump();
    // The byte 0xff cannot occur in UTF-8, so writing the arguments as JSON throws. The space
    // after it also ends the hex escape.
    std::string badText = "bad \xff text";

    struct CASE
    {
        const char* what;
        json        input;
        std::string container;
    };

    std::vector<CASE> cases = {
        { "uuid a number", { { "target", { { "sub_project_uuid", 7 } } } }, TWO_BOARDS.dump() },
        { "doc_type a list", { { "target", { { "doc_type", json::array( { "mbs" } ) } } } }, TWO_BOARDS.dump() },
        { "entry no object", { { "target", { { "sub_project_uuid", "x" } } } }, "{\"sub_projects\":[\"a1\"]}" },
        { "path a number", { { "target", { { "sub_project_uuid", "a1" } } } },
          "{\"sub_projects\":[{\"uuid\":\"a1\",\"absolute_path\":3}]}" },
        { "invalid UTF-8", { { "text", badText } }, "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        m_container = c.container;
        EXPECT_THROW( m_handler->GetIPCCommand( "sch_inspect", c.input ), json::type_error );
    }
}


// One-letter files make the joints visible: the arguments, the preamble, the bbox file where the
// tool uses it, and the script, with a line feed between pieces and none at the end.
TEST_F( PythonToolProgram, CommandPiecesInOrder )
{
    m_folder.Write( "common/preamble.py", "P" );
    m_folder.Write( "common/bbox.py", "B" );
    m_folder.Write( "pcb/pcb_place.py", "S" );
    m_folder.Write( "pcb/pcb_add.py", "T" );
    // A new handler is made after the files change, so the test does not rely on an existing one
    // noticing.
    m_handler = std::make_unique<PYTHON_TOOL_HANDLER>();

    std::string arguments = "import json\nTOOL_ARGS = json.loads('{}')\n";
    // pcb_place includes the bbox piece "B"; pcb_add below goes straight from the preamble to its
    // script.
    EXPECT_EQ( m_handler->GetIPCCommand( "pcb_place", json::object() ), "run_shell pcb " + arguments + "P\nB\nS" );
    EXPECT_EQ( m_handler->GetIPCCommand( "pcb_add", json::object() ), "run_shell pcb " + arguments + "P\nT" );
    EXPECT_EQ( m_handler->GetIPCCommand( "pcb_unknown", json::object() ), "" );

    // Without the shared preamble its piece is a lone line feed.
    m_folder.Remove( "common/preamble.py" );
    m_handler = std::make_unique<PYTHON_TOOL_HANDLER>();
    EXPECT_EQ( m_handler->GetIPCCommand( "pcb_add", json::object() ), "run_shell pcb " + arguments + "\nT" );
}
