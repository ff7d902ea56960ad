/*
 * Checks what the Python tool handler tells its callers without running a script: the progress
 * text for a tool call, the list of tools it serves, its refusal to execute directly, and the
 * folder it takes its scripts from. The first test goes through the whole registry, so it also
 * covers the texts of other tools and the registry's fallback; the other two use the handler
 * alone. Where a folder is needed, the fixture folder is created first, then the environment
 * variable is pointed at it, and then the registry or handler is constructed.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <paths.h>
#include <tools/handlers/python_tool_handler.h>
#include <tools/tool_registry.h>

#include "python_tool_folder.h"

using nlohmann::json;

namespace
{
// One row of the progress text table: a tool call and the exact text the registry must give for
// it.
struct CASE
{
    // Need not be a registered tool; "no_such_tool" checks the fallback.
    std::string name;
    // Usually an object, but some rows pass an array or a text to see how a tool copes with input
    // that has no named members.
    json        input;
    std::string text;
};

// Fifty bytes is the longest command shown whole. One byte more and the text is cut to 47 bytes
// plus "...", which is 50 again. Parentheses matter here: braces would make a string of two
// characters out of the values 50 and 'x'.
const std::string FIFTY( 50, 'x' );
} // namespace


// Asks the registry for the text of many calls, with arguments present, missing, empty and of the
// wrong type. A missing argument gives a general wording, while a wrong type often ends in the
// registry's "Executing <tool>", as with a numeric output_format for sch_run_erc.
TEST( PythonToolHandler, ProgressTextsThroughTheRegistry )
{
    // The order of these locals matters: the variable needs the folder's path, and the registry is
    // constructed with the variable already set. They are destroyed in reverse, so the folder
    // outlasts both.
    PYTHON_TOOL_FOLDER folder;
    SCOPED_ENV         env( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( folder.Path() ) );
    TOOL_REGISTRY      registry;
    // An empty object stands for a call without arguments. It differs from json::array(), which
    // has no named members to look up and makes some tools fall back to "Executing <tool>".
    const json         none = json::object();
    // A list of one element that has no members, for tools that name a single element when they
    // can: sch_add then says "Adding element", sch_update counts "1 elements".
    const json         one = json::array( { json::object() } );

    // A text of 46 bytes and then "Ω" (two bytes) that the 47-byte cut would split.
    std::string omega = std::string( 46, 'a' ) + "Ω" + "bcd";

    // Braces follow the JSON library's rule: a list of pairs that each start with a string becomes
    // an object, other lists become arrays. So "labels" with { "1", "A" } and { "2", "B" } is an
    // object of two members and gives "Labeling 2 pins on U1", while "pins" with two texts is an
    // array. The pcb_setup rows fix the order of the named settings: origins, grid and teardrops
    // come out as "teardrops, grid and origins", which is neither the order given nor the
    // alphabetical order in which the library keeps the keys.
    std::vector<CASE> cases = {
        // The registry's own texts.
        { "run_terminal", { { "command", FIFTY } }, "Running: " + FIFTY },
        { "run_terminal", { { "command", FIFTY + "y" } }, "Running: " + FIFTY.substr( 0, 47 ) + "..." },
        { "run_terminal", { { "command", omega } }, "Running: " + std::string( 46, 'a' ) + "..." },
        { "run_terminal", none, "Running: " },
        { "run_terminal", { { "command", 12 } }, "Executing run_terminal" },
        { "run_terminal", json::array(), "Executing run_terminal" },
        { "open_editor", none, "Open PCB Editor" },
        { "open_editor", { { "editor_type", "SCH" } }, "Open PCB Editor" },
        { "open_editor", { { "editor_type", "sch" } }, "Open Schematic Editor" },
        { "open_editor", { { "editor_type", 1 } }, "Executing open_editor" },
        { "no_such_tool", none, "Executing no_such_tool" },
        { "file_read", none, "Read File" },
        { "file_read", { { "file_path", "/p/notes.txt" } }, "Reading notes.txt" },
        { "file_read", json::array(), "Executing file_read" }, // the handler throws; the registry answers

        // Fixed texts.
        { "sch_get_summary", none, "Getting schematic summary" },
        { "sch_save", none, "Saving schematic" },
        { "mbs_save", none, "Saving MBS schematic" },
        { "mbs_get_summary", none, "Getting MBS summary" },
        { "mbs_refresh", none, "Refreshing MBS from sub-projects" },
        { "mbs_sync_to_pcb", none, "Syncing cross-board nets to sub-project PCBs" },
        { "pcb_get_summary", none, "Getting PCB summary" },
        { "pcb_run_drc", none, "Running DRC check" },
        { "pcb_sync_schematic", none, "Updating PCB from schematic" },
        { "pcb_get_nets", none, "Getting net list" },
        { "pcb_refill_zones", none, "Refilling copper zones" },
        { "pcb_save", json::array(), "Saving PCB" },

        { "sch_run_erc", none, "Running ERC check" },
        { "sch_run_erc", { { "output_format", "detailed" } }, "Running detailed ERC analysis" },
        { "sch_run_erc", { { "output_format", "by_type" } }, "Running ERC (grouped by type)" },
        { "sch_run_erc", { { "output_format", 2 } }, "Executing sch_run_erc" },
        { "mbs_run_erc", none, "Running MBS ERC" },
        { "mbs_run_erc", { { "output_format", "detailed" } }, "Running detailed MBS ERC" },
        { "mbs_run_erc", { { "output_format", "by_type" } }, "Running MBS ERC (grouped by type)" },
        { "sch_annotate", none, "Annotating symbols" },
        { "sch_annotate", { { "scope", "all" } }, "Annotating all symbols" },
        { "sch_run_simulation", none, "Running simulation" },
        { "sch_run_simulation", { { "command", "tran 1u 1m" }, { "save_to_schematic", true } },
          "Running simulation: tran (saving to schematic)" },
        { "sch_run_simulation", { { "command", "op" }, { "save_to_schematic", false } }, "Running simulation: op" },
        { "sch_run_simulation", { { "command", " ac" } }, "Running simulation" },
        { "sch_run_simulation", { { "save_to_schematic", "yes" } }, "Executing sch_run_simulation" },
        { "sch_find_symbol", none, "Getting library symbol info" },
        { "sch_find_symbol", json::array(), "Getting library symbol info" },
        { "sch_find_symbol", { { "lib_id", "" } }, "Getting library symbol info" },
        { "sch_find_symbol", { { "lib_id", "Device:R" } }, "Getting symbol info: Device:R" },
        { "sch_find_symbol", { { "lib_id", "Device:R*" } }, "Searching symbols matching: Device:R*" },
        { "sch_find_symbol", { { "lib_id", "Device:R?" } }, "Searching symbols matching: Device:R?" },
        { "sch_find_symbol", { { "lib_id", "Device:R(1|2)" } }, "Searching symbols matching regex: Device:R(1|2)" },
        { "sch_find_symbol", { { "lib_id", "a\\d" } }, "Searching symbols matching regex: a\\d" },
        { "sch_inspect", none, "Inspecting schematic all" },
        { "sch_inspect", { { "section", "wires" } }, "Inspecting schematic wires" },
        { "mbs_inspect", { { "section", "nets" }, { "filter", "GND" } }, "Inspecting MBS nets matching 'GND'" },
        { "mbs_inspect", none, "Inspecting MBS all" },
        { "pcb_inspect", { { "section", "zones" } }, "Inspecting PCB zones" },
        { "pcb_inspect", json::array(), "Executing pcb_inspect" },
        { "sch_get_pins", { { "ref", "U1" }, { "symbol", "Device:R" } }, "Getting pins for U1" },
        { "sch_get_pins", { { "ref", "" }, { "symbol", "Device:R" } }, "Getting pins for Device:R" },
        { "pcb_get_pads", { { "footprint", "R_0603" } }, "Getting pads for R_0603" },
        { "pcb_get_footprint", { { "ref", "J1" } }, "Getting footprint J1" },
        { "pcb_get_footprint", none, "Getting footprint info" },
        { "sch_symbols", none, "Querying all symbols" },
        { "sch_symbols", { { "filter", "" } }, "Querying all symbols" },
        { "sch_symbols", { { "filter", "R*" } }, "Querying symbols: R*" },
        { "sch_get_nets", none, "Getting schematic nets" },
        { "sch_get_nets", { { "filter", "VCC" } }, "Getting nets matching VCC" },
        { "sch_connect_net", { { "pins", { "R1.1", "C1.2" } } }, "Connecting R1.1, C1.2" },
        { "sch_connect_net", { { "pins", { "a", "b", "c", "d" } } }, "Connecting 4 pins" },
        { "sch_connect_net", { { "pins", json::array() } }, "Connecting " },
        { "sch_connect_net", { { "pins", "R1.1" } }, "Connecting pins" },
        { "sch_connect_net", json::array(), "Connecting pins" },
        { "sch_connect_net", { { "pins", { 1, 2 } } }, "Executing sch_connect_net" },
        { "sch_label", { { "ref", "U1" }, { "labels", { { "1", "A" }, { "2", "B" } } } }, "Labeling 2 pins on U1" },
        { "sch_label", { { "labels", json::object() } }, "Labeling pins on ?" },
        { "sch_place_companions", { { "ic_ref", "U2" }, { "companions", one } }, "Placing 1 companions for U2" },
        { "sch_place_companions", { { "companions", json::array() } }, "Placing companions for ?" },
        { "sch_update_sheet", none, "Updating sheet ?" },
        { "sch_switch_sheet", { { "sheet_path", "/power" } }, "Switching to sheet: /power" },
        { "sch_switch_sheet", none, "Listing available sheets" },
        { "sch_add_sheet", none, "Adding sheet: sheet" },
        { "sch_setup", none, "Reading schematic setup settings" },
        { "sch_setup", { { "action", "set" } }, "Updating schematic setup settings" },
        { "mbs_setup", none, "Reading MBS rules" },
        { "mbs_setup", { { "action", "set" } }, "Updating MBS rules" },
        { "mbs_setup", { { "action", "create_container" } }, "Creating multi-board container" },
        { "mbs_setup", { { "action", "add_sub_project" } }, "Adding sub-project to container" },
        { "mbs_setup", { { "action", "remove_sub_project" } }, "Removing sub-project from container" },
        { "mbs_setup", { { "action", "rename" } }, "MBS setup: rename" },
        { "pcb_setup", none, "Reading PCB board settings" },
        { "pcb_setup", { { "action", "set" } }, "Updating PCB settings" },
        { "pcb_setup", { { "action", "set" }, { "grid", 1 } }, "Updating grid" },
        { "pcb_setup", { { "action", "set" }, { "origins", 1 }, { "grid", 1 }, { "teardrops", 1 } },
          "Updating teardrops, grid and origins" },
        { "pcb_setup", { { "action", "set" }, { "custom_rules", 1 }, { "solder_mask_paste", 1 } },
          "Updating solder mask/paste and custom DRC rules" },
        { "pcb_set_outline", none, "Setting board outline (rectangle)" },
        { "pcb_export", { { "format", "step" } }, "Exporting step" },
        { "pcb_place", { { "placements", json::array() } }, "Placing 0 footprint(s)" },
        { "pcb_place", { { "placements", one } }, "Placing 1 footprint(s)" },
        { "pcb_place", json::array(), "Placing footprints" },
        { "sch_draft_circuit", { { "symbols", { 1, 2 } }, { "power_symbols", 3 }, { "connections", one } },
          "Drafting circuit: 2 symbols, 0 power, 1 connections" },
        { "sch_draft_circuit", "text", "Drafting circuit: 0 symbols, 0 power, 0 connections" },
        { "sch_add", { { "elements", { { { "element_type", "symbol" }, { "lib_id", "Device:R" } } } } },
          "Adding R" },
        { "sch_add", { { "elements", { { { "element_type", "symbol" }, { "lib_id", "R" } } } } }, "Adding R" },
        { "sch_add", { { "elements", { { { "element_type", "symbol" } } } } }, "Adding symbol" },
        { "sch_add", { { "elements", { { { "element_type", "wire" } } } } }, "Adding wire" },
        { "sch_add", { { "elements", one } }, "Adding element" },
        { "sch_add", { { "elements", { 1, 2, 3 } } }, "Adding 3 elements" },
        { "sch_add", none, "Adding elements" },
        { "sch_add", { { "elements", { 7 } } }, "Executing sch_add" },
        { "pcb_add", { { "elements", { { { "element_type", "via" } } } } }, "Adding via" },
        { "pcb_add", { { "elements", json::array() } }, "Adding 0 elements" },
        { "sch_update", { { "updates", { { { "target", "R1" } } } } }, "Updating R1" },
        { "sch_update", { { "updates", one } }, "Updating 1 elements" },
        { "sch_update", none, "Updating elements" },
        { "pcb_update", { { "updates", one } }, "Updating element" },
        { "pcb_update", { { "updates", { { { "target", "U3" } } } } }, "Updating U3" },
        { "pcb_update", { { "updates", { 1, 2 } } }, "Updating 2 elements" },
        { "sch_delete", { { "chain_delete", true } }, "Chain-deleting net for elements" },
        { "sch_delete", { { "targets", { "R1" } } }, "Deleting R1" },
        { "sch_delete", { { "targets", { { { "type", "label" }, { "text", "VCC" } } } } }, "Deleting label 'VCC'" },
        { "sch_delete", { { "targets", one } }, "Deleting element" },
        { "sch_delete", { { "targets", { 5 } } }, "Deleting 1 elements" },
        { "sch_delete", { { "chain_delete", true }, { "targets", { "a", "b" } } }, "Chain-deleting net for 2 elements" },
        { "sch_delete", { { "chain_delete", 1 } }, "Executing sch_delete" },
        { "sch_delete", json::array(), "Deleting elements" },
        { "pcb_delete",
          { { "targets", { { { "target_type", "pad" }, { "footprint_ref", "U1" }, { "pad_number", "3" } } } } },
          "Deleting pad U1.3" },
        { "pcb_delete",
          { { "targets", { { { "target_type", "pad" }, { "footprint_ref", "U1" }, { "pad_number", 3 } } } } },
          "Deleting pad U1" },
        { "pcb_delete", { { "targets", { { { "footprint_ref", "U1" } } } } }, "Deleting U1" },
        { "pcb_delete", { { "targets", one } }, "Deleting 1 element" },
        { "pcb_delete", { { "targets", { "track" } } }, "Deleting track" },
        { "pcb_delete", { { "targets", { true } } }, "Deleting 1 elements" },
        { "pcb_delete", none, "Deleting elements" },
    };

    // The rows share one registry, so a text must depend on the tool name and input alone and not
    // on the calls before it.
    for( const CASE& c : cases )
    {
        // dump() throws on text that is not valid UTF-8, so a row with such input would end the
        // test here, before its check.
        SCOPED_TRACE( c.name + " " + c.input.dump() );
        // A mismatch is recorded and the loop goes on, so one run shows the full set of wrong
        // texts.
        EXPECT_EQ( registry.GetDescription( c.name, c.input ), c.text );
    }
}


// Uses the handler without a registry, which shows which answers are its own. Its tool names must
// match the fixture's table, and a direct Execute must come back as an error text that points to
// GetIPCCommand, not as an exception.
TEST( PythonToolHandler, ServesTheScriptsItFindsAndRefusesToRunThem )
{
    PYTHON_TOOL_FOLDER folder;
    SCOPED_ENV         env( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( folder.Path() ) );
    PYTHON_TOOL_HANDLER handler;

    // Both lists are sorted before they are compared, so the order in which the handler reports
    // its tools does not matter. A missing, additional or repeated name still fails, because the
    // vectors are compared element by element.
    std::vector<std::string> names = handler.GetToolNames();
    std::sort( names.begin(), names.end() );
    std::vector<std::string> expected;

    for( const SCRIPT_TOOL& tool : ScriptTools() )
        expected.push_back( tool.name );

    std::sort( expected.begin(), expected.end() );
    EXPECT_EQ( names, expected );
    EXPECT_EQ( handler.Execute( "sch_save", json::object() ),
               "Error: sch_save requires IPC execution. Use GetIPCCommand() instead." );
    // file_read is no script tool. The handler claims no IPC for it and gives the plain
    // "Executing" text, whereas the registry in the test above answers "Read File" for the same
    // call.
    EXPECT_FALSE( handler.RequiresIPC( "file_read" ) );
    EXPECT_EQ( handler.GetDescription( "file_read", json::object() ), "Executing file_read" );
}


// FindPythonDir is static, so the lookup is tested without a handler or a fixture folder. A path
// from the environment is returned exactly as written: "/x/y/" keeps its trailing slash.
TEST( PythonToolHandler, ToolFolderFromTheEnvironmentOrTheStockData )
{
    // Hides the CASE of the enclosing namespace inside this test.
    struct CASE
    {
        // A pointer, since a std::string could not tell an unset variable from one that is set.
        const char* value; ///< null: unset
        std::string folder;
    };

    // Built from the same path function on the machine that runs the test, so the expectation does
    // not depend on where the stock data is installed.
    std::string stock = PATHS::GetStockDataPath().utf8_string() + "/agent/python";

    // The type is spelled out on the elements because a range-based for cannot deduce it from bare
    // nested braces.
    for( const CASE& c : { CASE{ nullptr, stock }, CASE{ "", stock }, CASE{ "/x/y/", "/x/y/" } } )
    {
        SCOPED_TRACE( c.value ? c.value : "unset" );
        // The constructor with one argument leaves the variable unset, the one with two gives it a
        // value. The object lives for one pass of the loop, so it is gone before the next row
        // makes its own. Both branches yield a temporary of the same type, which initializes env
        // directly in C++17.
        SCOPED_ENV env = c.value ? SCOPED_ENV( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( c.value ) )
                                 : SCOPED_ENV( wxS( "AGENT_PYTHON_DIR" ) );
        EXPECT_EQ( PYTHON_TOOL_HANDLER::FindPythonDir(), c.folder );
    }
}
