/*
 * Checks the tool list that ToolSchemas::GetToolDefinitions builds: four built-in tools first,
 * then the usable entries of tool_manifest.json in file order. The AGENT_PYTHON_DIR variable
 * decides which folder the manifest comes from, so it is set before the list is requested. Two
 * tests write their own manifest and compare the whole list, turned into JSON, with BUILTINS plus
 * the entries they expect, along with the log output. The last test leaves the variable empty,
 * compares the shipped manifest with the ScriptTools() table and runs a few of the tool commands.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <paths.h>
#include <tools/handlers/python_tool_handler.h>
#include <tools/tool_schemas.h>

#include "../agent_log.h"
#include "python_tool_folder.h"

using nlohmann::json;

namespace
{
// Turns a definition into JSON so that whole lists compare with one EXPECT_EQ and a mismatch
// prints readable text. A member left out here would not be checked by the list comparisons.
json Describe( const ToolDefinition& aTool )
{
    return { { "name", aTool.name },
             { "description", aTool.description },
             { "input_schema", aTool.input_schema },
             { "read_only", aTool.read_only },
             { "group", static_cast<int>( aTool.group ) },
             { "deferred", aTool.deferred } };
}


// The expected built-ins in the order GetToolDefinitions must return them. Array order counts in
// the comparison, while the order of keys inside an object does not. The descriptions are compared
// in full, so rewording one in the tool code means changing it here too.
const json BUILTINS = json::parse( R"JSON([
  { "name": "run_terminal", "read_only": false, "group": 0, "deferred": false,
    "description": "Execute bash/shell commands for file operations, git, and other terminal tasks.",
    "input_schema": { "type": "object", "required": ["command"],
      "properties": { "command": { "type": "string", "description": "Bash command to execute" } } } },
  { "name": "open_editor", "read_only": false, "group": 0, "deferred": false,
    "description": "Open or close the schematic or PCB editor. action='open' (default) opens the editor (prompts user for approval). action='close' tears down the editor frame so subsequent on-disk file edits (.orvil_pro JSON, etc.) won't be overwritten by the editor's autosave on close. editor_type='sch' for schematic, 'pcb' for PCB.",
    "input_schema": { "type": "object", "required": ["editor_type"],
      "properties": {
        "editor_type": { "type": "string", "enum": ["sch", "pcb"], "description": "Editor to open or close: 'sch' for schematic, 'pcb' for PCB" },
        "action": { "type": "string", "enum": ["open", "close"], "description": "'open' (default) opens the editor; 'close' tears it down without saving prompts." },
        "file_path": { "type": "string", "description": "Optional (open only): path to file to open (must be within project directory)" } } } },
  { "name": "file_write", "read_only": false, "group": 0, "deferred": false,
    "description": "Create a new file or overwrite an existing file with the given content. Use this for writing text files like .txt, .md, .py, .json, .csv, etc. Cannot write Orvil files (.orvil_sch, .orvil_pcb, etc.) or binary files. The file_path must be an absolute path within the project directory. Parent directories will be created automatically if they don't exist.",
    "input_schema": { "type": "object", "required": ["file_path", "content"],
      "properties": {
        "file_path": { "type": "string", "description": "Absolute path to the file to create or overwrite" },
        "content": { "type": "string", "description": "The full content to write to the file" } } } },
  { "name": "file_read", "read_only": true, "group": 0, "deferred": false,
    "description": "Read the contents of a file. Returns the file content with line count information. Use offset and limit parameters for large files.",
    "input_schema": { "type": "object", "required": ["file_path"],
      "properties": {
        "file_path": { "type": "string", "description": "Absolute path to the file to read" },
        "offset": { "type": "integer", "description": "Line number to start reading from (0-based). Default: 0" },
        "limit": { "type": "integer", "description": "Maximum number of lines to read. Default: 2000" } } } }
])JSON" );


json Definitions( const std::vector<ToolDefinition>& aTools )
{
    // Starting from an explicit array matters for an empty list: a default json is null and would
    // not equal an empty array.
    json result = json::array();

    for( const ToolDefinition& tool : aTools )
        result.push_back( Describe( tool ) );

    return result;
}


// The definition expected from a manifest entry that gives no usable value beyond its name: empty
// description, an object schema without properties, both flags false and group 0. Tests override
// only the members that differ.
json Default( const std::string& aName, int aGroup = 0 )
{
    return { { "name", aName },
             { "description", "" },
             { "input_schema", { { "type", "object" }, { "properties", json::object() }, { "required", json::array() } } },
             { "read_only", false },
             { "group", aGroup },
             { "deferred", false } };
}
} // namespace


// Covers accepted, defaulted and skipped entries in one manifest. Of its 14 entries five are
// dropped: one without a name, one with an empty name, one with neither app nor script, the bare
// 7, and the one whose name is a number. The other nine must follow the built-ins.
TEST( ToolSchemas, BuiltinsFirstThenTheManifestInFileOrder )
{
    PYTHON_TOOL_FOLDER folder;
    SCOPED_ENV         env( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( folder.Path() ) );

    // Group names match by exact case: "PCB" gives 2 and "SCHEMATIC" gives 1, but "schematic" and
    // the unknown "BOARD" fall back to 0. Members of the wrong type, as in odd_members, also get
    // their defaults instead of dropping the entry. A name equal to a built-in, or repeated, is
    // kept each time.
    folder.Write( "tool_manifest.json", R"([
        { "name": "full", "app": "sch", "script": "s.py", "group": "SCHEMATIC", "description": "Does it",
          "read_only": true, "deferred": true, "needs_bbox": true,
          "input_schema": { "type": "object", "properties": { "a": { "type": "string" } } } },
        { "app": "sch", "script": "s.py" },
        { "name": "", "app": "sch", "script": "s.py" },
        { "name": "app_only", "app": "pcb", "group": "PCB" },
        { "name": "script_only", "script": "p.py", "group": "schematic" },
        { "name": "neither", "description": "skipped" },
        { "name": "board", "app": "pcb", "group": "BOARD" },
        { "name": "text_schema", "app": "pcb", "input_schema": "free" },
        { "name": "array_schema", "app": "pcb", "input_schema": [1, 2] },
        { "name": "file_read", "app": "none" },
        { "name": "file_read", "app": "none" },
        7,
        { "name": 12, "app": "pcb" },
        { "name": "odd_members", "app": "pcb", "read_only": "yes", "group": 2, "description": 5 }
    ])" );

    // The given schema is passed on unchanged, so no "required" list is added to it. The extra
    // braces around "a" are needed to make an object holding one key instead of a two-element
    // array.
    json full = { { "name", "full" },
                  { "description", "Does it" },
                  { "input_schema", { { "type", "object" }, { "properties", { { "a", { { "type", "string" } } } } } } },
                  { "read_only", true },
                  { "group", 1 },
                  { "deferred", true } };
    json text = Default( "text_schema" );
    text["input_schema"] = "free";
    // A schema that is present replaces the default whatever its JSON type, so the string and the
    // array both come through as written.
    json list = Default( "array_schema" );
    list["input_schema"] = { 1, 2 };

    json expected = BUILTINS;

    for( const json& tool : { full, Default( "app_only", 2 ), Default( "script_only" ), Default( "board" ), text, list,
                              Default( "file_read" ), Default( "file_read" ), Default( "odd_members" ) } )
    {
        expected.push_back( tool );
    }

    // Declared after the setup and just before the call, so that only output from here on is
    // recorded.
    AGENT_LOG_CAPTURE log;
    EXPECT_EQ( Definitions( ToolSchemas::GetToolDefinitions() ), expected );
    EXPECT_EQ( LogLinesStartingWith( log, "ToolSchemas" ),
               ( std::vector<std::string>{ "ToolSchemas::GetToolDefinitions called",
                                           "ToolSchemas: Loaded 9 Python tools from manifest" } ) );
}


// Whatever is wrong with the manifest, the built-ins must still be returned, and the second log
// record must tell the cases apart by level and text.
TEST( ToolSchemas, ABadManifestLeavesTheBuiltinsOnly )
{
    struct CASE
    {
        const char* what;
        const char* manifest; ///< null: no file
        wxLogLevel  level;
        std::string line;     ///< the start of the logged line
    };

    PYTHON_TOOL_FOLDER folder;
    std::string        path = folder.Path() + "/tool_manifest.json";

    // An empty array is a valid manifest and logs an ordinary count of 0, unlike an empty file,
    // which is a parse error. The "comments" case fixes that parsing is strict JSON.
    std::vector<CASE> cases = {
        { "missing", nullptr, wxLOG_Warning,
          "ToolSchemas: Could not open " + path + " — no Python tools will be registered" },
        { "empty file", "", wxLOG_Error, "ToolSchemas: Failed to parse tool_manifest.json: " },
        { "comments", "// tools\n[]", wxLOG_Error, "ToolSchemas: Failed to parse tool_manifest.json: " },
        { "an object", "{\"tools\": []}", wxLOG_Error, "ToolSchemas: tool_manifest.json is not a JSON array" },
        { "empty array", "[]", wxLOG_Info, "ToolSchemas: Loaded 0 Python tools from manifest" },
    };

    SCOPED_ENV env( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( folder.Path() ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        // The cases share one folder, so the null case must delete the file; just skipping the
        // write would leave the manifest of an earlier case in place if the list were reordered.
        if( c.manifest )
            folder.Write( "tool_manifest.json", c.manifest );
        else
            folder.Remove( "tool_manifest.json" );

        AGENT_LOG_CAPTURE log;
        EXPECT_EQ( Definitions( ToolSchemas::GetToolDefinitions() ), BUILTINS );

        wxLog::FlushActive();
        // An assertion that stops the test, because the next lines index record 1. Record 0 is
        // left unchecked here.
        ASSERT_EQ( log.Records().size(), 2u );
        EXPECT_EQ( log.Records()[1].level, c.level );
        // Only the start is compared, as the parse failures go on with further detail after the
        // colon.
        EXPECT_EQ( log.Records()[1].text.utf8_string().substr( 0, c.line.size() ), c.line );
    }
}


TEST( ToolSchemas, TheShippedManifestAgreesWithTheScriptTools )
{
    // With the variable empty, the stock data folder of the build holds the shipped tool folder.
    SCOPED_ENV env( wxS( "AGENT_PYTHON_DIR" ), wxS( "" ) );
    std::string folder = PATHS::GetStockDataPath().utf8_string() + "/agent/python";

    // With exceptions switched off, bad JSON gives a discarded value, which is not an array, so
    // the next assertion reports it.
    json manifest = json::parse( ReadTextFile( wxString::FromUTF8( folder + "/tool_manifest.json" ) ), nullptr, false );
    ASSERT_TRUE( manifest.is_array() );
    // The sizes must agree before the loop, which uses one index for both lists and so also
    // requires the same order.
    ASSERT_EQ( manifest.size(), ScriptTools().size() );

    // The tools whose manifest entry must set needs_bbox; for the others it has to be false or
    // absent.
    const std::set<std::string> placing = { "sch_add", "sch_update", "sch_draft_circuit", "sch_place_companions",
                                            "pcb_place" };

    for( size_t i = 0; i < manifest.size(); ++i )
    {
        const SCRIPT_TOOL& tool = ScriptTools()[i];
        const json&        entry = manifest[i];
        SCOPED_TRACE( tool.name );
        EXPECT_EQ( entry.value( "name", "" ), tool.name );
        EXPECT_EQ( entry.value( "app", "" ), tool.word );
        EXPECT_EQ( entry.value( "script", "" ), tool.script );
        EXPECT_EQ( entry.value( "needs_bbox", false ), placing.count( tool.name ) > 0 );
        EXPECT_EQ( entry.value( "group", "" ), tool.word == "pcb" ? "PCB" : "SCHEMATIC" );
        EXPECT_TRUE( entry.at( "input_schema" ).is_object() );
    }

    // The 4 stands for the entries of BUILTINS; adding a built-in means changing it as well.
    EXPECT_EQ( ToolSchemas::GetToolDefinitions().size(), 4 + ScriptTools().size() );
    PYTHON_TOOL_HANDLER handler;
    EXPECT_EQ( handler.GetToolNames().size(), ScriptTools().size() );

    // The shipped scripts are stand-ins that fail clearly instead of reporting a success.
    for( const char* tool : { "sch_get_summary", "mbs_setup", "pcb_place" } )
    {
        PYTHON_RUN run = RunToolCommand( handler.GetIPCCommand( tool, json::object() ) );
        EXPECT_EQ( run.exitCode, 1 );
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. Output that is not a JSON object makes value() throw, which also fails the test.
        EXPECT_EQ( json::parse( run.out, nullptr, false ).value( "error", "" ).rfind(
                           std::string( tool ) + ": this installation has only a stand-in for the tool's script", 0 ),
                   0u )
                << run.out << run.err;
    }
}
