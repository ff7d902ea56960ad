#include "python_tool_folder.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <process/process_util.h>

namespace
{
// The modules are imported under private aliases so that the fake API does not bind `json` or
// `sys` for the program after it: report() needs `json`, and the command has to import it itself.
// The hook turns an uncaught exception into JSON on standard output with exit code 1. It is
// installed at run time, so a syntax error in the joined file, found before anything runs, still
// goes to standard error.
const char* const FAKE_API = R"(import json as _fake_json
import sys as _fake_sys


class _FakeDocument:
    def __init__(self, name):
        self.name = name


class _FakeOrvil:
    def get_schematic_by_project_path(self, path):
        return _FakeDocument("sch:" + path)

    def get_board_by_project_path(self, path):
        return _FakeDocument("board:" + path)


def _fake_hook(kind, value, trace):
    print(_fake_json.dumps({"error": str(value)}))
    _fake_sys.exit(1)


_fake_sys.excepthook = _fake_hook
orvil = _FakeOrvil()
sch = _FakeDocument("sch")
mbs = _FakeDocument("mbs")
board = _FakeDocument("board")
)";

// The "bbox" flag tells whether common/bbox.py ran earlier in the same program, because that
// file's one statement sets the global looked up here. A document of None is printed as null, as
// for mbs_setup.
const char* const PREAMBLE = R"(def report(tool, document):
    print(json.dumps({"tool": tool, "document": document.name if document is not None else None,
                      "args": TOOL_ARGS, "bbox": "bbox_loaded" in globals()}, sort_keys=True))
)";
} // namespace


// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<SCRIPT_TOOL>& ScriptTools()
{
    static const std::vector<SCRIPT_TOOL> tools = {
        { "sch_run_erc", "sch", "schematic/sch_run_erc.py" },
        { "sch_annotate", "sch", "schematic/sch_annotate.py" },
        { "sch_run_simulation", "sch", "schematic/sch_run_simulation.py" },
        { "sch_find_symbol", "sch", "schematic/sch_find_symbol.py" },
        { "sch_get_summary", "sch", "schematic/sch_get_summary.py" },
        { "sch_inspect", "sch", "schematic/sch_inspect.py" },
        { "sch_get_pins", "sch", "schematic/sch_get_pins.py" },
        { "sch_symbols", "sch", "schematic/sch_symbols.py" },
        { "sch_get_nets", "sch", "schematic/sch_get_nets.py" },
        { "sch_connect_net", "sch", "schematic/sch_connect_net.py" },
        { "sch_label", "sch", "schematic/sch_label.py" },
        { "sch_save", "sch", "schematic/sch_save.py" },
        { "mbs_save", "mbs", "schematic/mbs_save.py" },
        { "sch_setup", "sch", "schematic/sch_setup.py" },
        { "sch_add", "sch", "schematic/sch_add.py" },
        { "sch_update", "sch", "schematic/sch_update.py" },
        { "sch_update_sheet", "sch", "schematic/sch_update_sheet.py" },
        { "sch_delete", "sch", "schematic/sch_delete.py" },
        { "sch_switch_sheet", "sch", "schematic/sch_switch_sheet.py" },
        { "sch_add_sheet", "sch", "schematic/sch_add_sheet.py" },
        { "sch_place_companions", "sch", "schematic/sch_place_companions.py" },
        { "mbs_get_summary", "mbs", "schematic/mbs_get_summary.py" },
        { "mbs_inspect", "mbs", "schematic/mbs_inspect.py" },
        { "mbs_run_erc", "mbs", "schematic/mbs_run_erc.py" },
        { "mbs_refresh", "mbs", "schematic/mbs_refresh.py" },
        { "mbs_sync_to_pcb", "mbs", "schematic/mbs_sync_to_pcb.py" },
        { "mbs_setup", "none", "schematic/mbs_setup.py" },
        { "sch_draft_circuit", "sch", "schematic/sch_draft_circuit.py" },
        { "pcb_get_summary", "pcb", "pcb/pcb_get_summary.py" },
        { "pcb_inspect", "pcb", "pcb/pcb_inspect.py" },
        { "pcb_run_drc", "pcb", "pcb/pcb_run_drc.py" },
        { "pcb_set_outline", "pcb", "pcb/pcb_set_outline.py" },
        { "pcb_sync_schematic", "pcb", "pcb/pcb_sync_schematic.py" },
        { "pcb_place", "pcb", "pcb/pcb_place.py" },
        { "pcb_add", "pcb", "pcb/pcb_add.py" },
        { "pcb_update", "pcb", "pcb/pcb_update.py" },
        { "pcb_delete", "pcb", "pcb/pcb_delete.py" },
        { "pcb_get_pads", "pcb", "pcb/pcb_get_pads.py" },
        { "pcb_get_footprint", "pcb", "pcb/pcb_get_footprint.py" },
        { "pcb_get_nets", "pcb", "pcb/pcb_get_nets.py" },
        { "pcb_export", "pcb", "pcb/pcb_export.py" },
        { "pcb_refill_zones", "pcb", "pcb/pcb_refill_zones.py" },
        { "pcb_save", "pcb", "pcb/pcb_save.py" },
        { "pcb_setup", "pcb", "pcb/pcb_setup.py" },
    };

    return tools;
}


PYTHON_TOOL_FOLDER::PYTHON_TOOL_FOLDER()
{
    // The folders have to exist before the writes below put files into them.
    for( const char* folder : { "common", "schematic", "pcb" } )
        wxFileName::Mkdir( m_dir.File( folder ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    Write( "common/preamble.py", PREAMBLE );
    Write( "common/bbox.py", "bbox_loaded = True" );

    for( const SCRIPT_TOOL& tool : ScriptTools() )
    {
        // Turns the document word into a Python expression. FAKE_API binds `board` but no `pcb`,
        // so pcb_save becomes report("pcb_save", board), mbs_setup becomes report("mbs_setup",
        // None), and "sch" and "mbs" are used as they are.
        std::string document = tool.word == "pcb" ? "board" : tool.word == "none" ? "None" : tool.word;
        Write( tool.script, "report(\"" + tool.name + "\", " + document + ")\n" );
    }
}


void PYTHON_TOOL_FOLDER::Write( const std::string& aRelative, const std::string& aText ) const
{
    WriteTextFile( m_dir.File( wxString::FromUTF8( aRelative ) ), aText );
}


void PYTHON_TOOL_FOLDER::Remove( const std::string& aRelative ) const
{
    wxString path = m_dir.File( wxString::FromUTF8( aRelative ) );

    if( wxFileExists( path ) )
        wxRemoveFile( path );
}


PYTHON_RUN RunToolCommand( const std::string& aCommand, std::string* aWord )
{
    PYTHON_RUN  run;
    std::string prefix = "run_shell ";

    // A text without the prefix, such as the empty command for an unknown tool, starts no Python:
    // the result keeps exit code -1 and empty outputs, and aWord is left untouched.
    if( aCommand.rfind( prefix, 0 ) != 0 )
        return run;

    // The word ends at the first space after the prefix. In "run_shell pcb import json" the prefix
    // takes 10 characters, the space is at 13, the word is the 3 characters from 10, and the
    // program starts at 14.
    size_t space = aCommand.find( ' ', prefix.size() );

    if( aWord )
        *aWord = aCommand.substr( prefix.size(), space - prefix.size() );

    TEMP_DIR    dir;
    wxString    file = dir.File( wxS( "program.py" ) );
    // FAKE_API comes first because the program uses its names as soon as it runs, and it ends in a
    // line feed so the program starts on a line of its own.
    WriteTextFile( file, FAKE_API + aCommand.substr( space + 1 ) );

    run.exitCode = ProcessUtil::RunCommand( "python3", { file.utf8_string() }, run.out, run.err, 30 );
    return run;
}
