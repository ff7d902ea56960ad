/*
 * Loads the Python script of each tool into memory and turns a tool call into a command text that
 * carries the script. The constructor finds the script folder, reads the shared preamble and
 * bounding box code, and registers each row of TOOLS whose script could be read. Later calls work
 * from these stored texts: GetIPCCommand joins the shared code and the script and passes them with
 * the input to BuildRunShellCommand, while Execute only returns an error. The project context
 * provider is shared by all handlers of the process and guarded by a lock.
 */
#include <tools/handlers/python_tool_handler.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>

#include <paths.h>
#include <tools/handlers/python_tool_descriptions.h>
#include <tools/handlers/python_tool_program.h>

namespace
{
// Guards s_projectContextProvider; hold it for any read or write of that variable.
std::mutex                   s_providerLock;
std::function<std::string()> s_projectContextProvider;

std::function<std::string()> ProjectContextProvider()
{
    std::lock_guard<std::mutex> lock( s_providerLock );
    // Returns a copy, so the lock is released before the provider is used. Running it under this
    // non-recursive lock would deadlock if it called SetProjectContextProvider.
    return s_projectContextProvider;
}


// One script tool. The pointers refer to string literals, docType is handed on to
// BuildRunShellCommand, and script is relative to the folder that FindPythonDir returns.
struct TOOL_ROW
{
    const char* name;
    const char* docType;
    const char* script;
};

/// The script tools in registration order.
const TOOL_ROW TOOLS[] = {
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
} // namespace


PYTHON_TOOL_HANDLER::PYTHON_TOOL_HANDLER()
{
    // Must come first: the reads below and Register all build their paths from m_pythonDir.
    m_pythonDir = FindPythonDir();
    m_preamble = ReadFile( m_pythonDir + "/common/preamble.py" );
    m_bbox = ReadFile( m_pythonDir + "/common/bbox.py" );

    // A missing preamble is only logged; the tools are still registered and their commands then
    // start with an empty preamble.
    if( m_preamble.empty() )
        wxLogWarning( wxString::FromUTF8( "PYTHON_TOOL_HANDLER: preamble.py not found — scripts may fail" ) );

    // Scripts are read once here, so a script changed on disk afterwards has no effect on this
    // handler.
    for( const TOOL_ROW& row : TOOLS )
        Register( row.name, row.docType, row.script, PythonToolDescriber( row.name ) );

    wxLogInfo( "PYTHON_TOOL_HANDLER: Loaded %zu tools from %s", m_tools.size(), wxString::FromUTF8( m_pythonDir ) );
}


std::string PYTHON_TOOL_HANDLER::FindPythonDir()
{
    const char* env = std::getenv( "AGENT_PYTHON_DIR" );

    // A variable that is set but empty counts as unset; a non-empty one replaces the installed
    // folder without a check that it exists.
    if( env && *env )
    {
        wxLogInfo( "PYTHON_TOOL_HANDLER: Using AGENT_PYTHON_DIR=%s", wxString::FromUTF8( env ) );
        return env;
    }

    wxFileName dir( PATHS::GetStockDataPath(), wxEmptyString );
    dir.AppendDir( wxS( "agent" ) );
    dir.AppendDir( wxS( "python" ) );

    // Asks for the volume but no trailing separator, since callers add "/" themselves.
    wxString    path = dir.GetPath( wxPATH_GET_VOLUME );
    wxCharBuffer narrow = path.mb_str( *wxConvCurrent );
    // A failed conversion may leave no data, and std::string must not be built from a null
    // pointer; the result is then empty.
    std::string result = narrow.data() ? std::string( narrow.data(), narrow.length() ) : std::string();

    wxLogInfo( "PYTHON_TOOL_HANDLER: Python scripts dir: %s", path );
    return result;
}


void PYTHON_TOOL_HANDLER::SetProjectContextProvider( std::function<std::string()> aProvider )
{
    std::lock_guard<std::mutex> lock( s_providerLock );
    // The swap leaves the old provider in the parameter, which is destroyed after the lock is
    // released, so its destructor does not run under the lock.
    std::swap( s_projectContextProvider, aProvider );
}


// A file that cannot be opened and an empty file both give an empty string, so callers treat empty
// as missing.
std::string PYTHON_TOOL_HANDLER::ReadFile( const std::string& aPath )
{
    std::ifstream file( aPath, std::ios::binary );

    if( !file.is_open() )
    {
        wxLogWarning( "PYTHON_TOOL_HANDLER: Failed to read script: %s", wxString::FromUTF8( aPath ) );
        return std::string();
    }

    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}


void PYTHON_TOOL_HANDLER::Register( const std::string& aName, const std::string& aDocType,
                                    const std::string& aScript, DESCRIBE aDescribe )
{
    std::string path = m_pythonDir + "/" + aScript;
    std::string code = ReadFile( path );

    // A tool without its script is left out of m_tools, so it is missing from GetToolNames and
    // GetIPCCommand returns an empty string for it. The other tools still load.
    if( code.empty() )
    {
        wxLogWarning( wxString::FromUTF8( "PYTHON_TOOL_HANDLER: Skipping tool '%s' — script not found: %s" ),
                      wxString::FromUTF8( aName ), wxString::FromUTF8( path ) );
        return;
    }

    // Registering a name again replaces the earlier entry.
    m_tools[aName] = PYTHON_TOOL{ aDocType, std::move( code ), std::move( aDescribe ) };
}


std::vector<std::string> PYTHON_TOOL_HANDLER::GetToolNames() const
{
    std::vector<std::string> names;

    for( const auto& [name, tool] : m_tools )
        names.push_back( name );

    return names;
}


std::string PYTHON_TOOL_HANDLER::Execute( const std::string& aName, const nlohmann::json& aInput )
{
    return "Error: " + aName + " requires IPC execution. Use GetIPCCommand() instead.";
}


std::string PYTHON_TOOL_HANDLER::GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
{
    auto it = m_tools.find( aName );

    // The second test is needed because PythonToolDescriber gives an empty function for a name
    // without a rule. A rule that throws on wrongly typed input passes the exception on to the
    // caller.
    if( it == m_tools.end() || !it->second.m_describe )
        return "Executing " + aName;

    return it->second.m_describe( aInput );
}


std::string PYTHON_TOOL_HANDLER::GetIPCCommand( const std::string& aName, const nlohmann::json& aInput ) const
{
    auto it = m_tools.find( aName );

    // An empty result means an unknown tool, so callers must check for it before sending.
    if( it == m_tools.end() )
        return std::string();

    // Python runs the text from top to bottom, so shared definitions have to precede the script
    // that uses them. The added newlines keep the last line of one part from merging with the
    // first line of the next when a file ends without one.
    std::string code = m_preamble + "\n";

    if( PythonToolNeedsBbox( aName ) )
        code += m_bbox + "\n";

    code += it->second.m_script;
    // The provider is fetched anew for each command, so a change made by SetProjectContextProvider
    // takes effect with the next call.
    return BuildRunShellCommand( aName, it->second.m_docType, aInput, code, ProjectContextProvider() );
}
