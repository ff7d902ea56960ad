#include <tools/tool_schemas.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <wx/log.h>

#include <tools/handlers/python_tool_handler.h>

using nlohmann::json;

namespace
{
json Property( const char* aType, const char* aDescription )
{
    return { { "type", aType }, { "description", aDescription } };
}


json ObjectSchema( json aProperties, json aRequired )
{
    return { { "type", "object" }, { "properties", std::move( aProperties ) }, { "required", std::move( aRequired ) } };
}


ToolDefinition Builtin( const char* aName, const char* aDescription, json aSchema, bool aReadOnly )
{
    ToolDefinition tool;
    tool.name = aName;
    tool.description = aDescription;
    tool.input_schema = std::move( aSchema );
    tool.read_only = aReadOnly;
    return tool;
}


/// The member under aKey when it has the expected type, else aDefault.
template <typename T>
T Member( const json& aEntry, const char* aKey, T aDefault )
{
    auto it = aEntry.find( aKey );

    if( it == aEntry.end() )
        return aDefault;

    if constexpr( std::is_same_v<T, bool> )
        return it->is_boolean() ? it->get<bool>() : aDefault;
    else
        return it->is_string() ? it->get<std::string>() : aDefault;
}


ToolGroup GroupOf( const std::string& aGroup )
{
    if( aGroup == "SCHEMATIC" )
        return ToolGroup::SCHEMATIC;

    if( aGroup == "PCB" )
        return ToolGroup::PCB;

    return ToolGroup::GENERAL;
}
} // namespace


void ToolSchemas::AddBuiltinTools( std::vector<ToolDefinition>& aTools )
{
    aTools.push_back( Builtin(
            "run_terminal", "Execute bash/shell commands for file operations, git, and other terminal tasks.",
            ObjectSchema( { { "command", Property( "string", "Bash command to execute" ) } }, json::array( { "command" } ) ),
            false ) );

    json editorType = Property( "string", "Editor to open or close: 'sch' for schematic, 'pcb' for PCB" );
    editorType["enum"] = json::array( { "sch", "pcb" } );
    json action = Property( "string", "'open' (default) opens the editor; 'close' tears it down without saving prompts." );
    action["enum"] = json::array( { "open", "close" } );

    aTools.push_back( Builtin(
            "open_editor",
            "Open or close the schematic or PCB editor. action='open' (default) opens the editor (prompts user for "
            "approval). action='close' tears down the editor frame so subsequent on-disk file edits (.orvil_pro JSON, "
            "etc.) won't be overwritten by the editor's autosave on close. editor_type='sch' for schematic, 'pcb' for "
            "PCB.",
            ObjectSchema( { { "editor_type", editorType },
                            { "action", action },
                            { "file_path",
                              Property( "string",
                                        "Optional (open only): path to file to open (must be within project "
                                        "directory)" ) } },
                          json::array( { "editor_type" } ) ),
            false ) );

    aTools.push_back( Builtin(
            "file_write",
            "Create a new file or overwrite an existing file with the given content. Use this for writing text files "
            "like .txt, .md, .py, .json, .csv, etc. Cannot write Orvil files (.orvil_sch, .orvil_pcb, etc.) or binary "
            "files. The file_path must be an absolute path within the project directory. Parent directories will be "
            "created automatically if they don't exist.",
            ObjectSchema( { { "file_path", Property( "string", "Absolute path to the file to create or overwrite" ) },
                            { "content", Property( "string", "The full content to write to the file" ) } },
                          json::array( { "file_path", "content" } ) ),
            false ) );

    aTools.push_back( Builtin(
            "file_read",
            "Read the contents of a file. Returns the file content with line count information. Use offset and limit "
            "parameters for large files.",
            ObjectSchema( { { "file_path", Property( "string", "Absolute path to the file to read" ) },
                            { "offset",
                              Property( "integer", "Line number to start reading from (0-based). Default: 0" ) },
                            { "limit", Property( "integer", "Maximum number of lines to read. Default: 2000" ) } },
                          json::array( { "file_path" } ) ),
            true ) );
}


void ToolSchemas::AddToolsFromManifest( std::vector<ToolDefinition>& aTools )
{
    const char* env = std::getenv( "AGENT_PYTHON_DIR" );
    std::string folder = env && *env ? std::string( env ) : PYTHON_TOOL_HANDLER::FindPythonDir();
    std::string path = folder + "/tool_manifest.json";

    std::ifstream file( path, std::ios::binary );

    if( !file.is_open() )
    {
        wxLogWarning( wxString::FromUTF8( "ToolSchemas: Could not open %s — no Python tools will be registered" ),
                      wxString::FromUTF8( path ) );
        return;
    }

    std::ostringstream text;
    text << file.rdbuf();
    json manifest;

    try
    {
        manifest = json::parse( text.str() );
    }
    catch( const json::parse_error& e )
    {
        wxLogError( "ToolSchemas: Failed to parse tool_manifest.json: %s", wxString::FromUTF8( e.what() ) );
        return;
    }

    if( !manifest.is_array() )
    {
        wxLogError( "ToolSchemas: tool_manifest.json is not a JSON array" );
        return;
    }

    int loaded = 0;

    for( const json& entry : manifest )
    {
        // Elements that are no objects, like members of another type, count as absent.
        if( !entry.is_object() )
            continue;

        std::string name = Member<std::string>( entry, "name", "" );
        std::string group = Member<std::string>( entry, "group", "GENERAL" );

        if( name.empty() )
            continue;

        if( Member<std::string>( entry, "app", "" ).empty() && Member<std::string>( entry, "script", "" ).empty() )
            continue;

        ToolDefinition tool;
        tool.name = name;
        tool.description = Member<std::string>( entry, "description", "" );
        tool.read_only = Member<bool>( entry, "read_only", false );
        tool.deferred = Member<bool>( entry, "deferred", false );
        tool.group = GroupOf( group );

        auto schema = entry.find( "input_schema" );
        tool.input_schema = schema != entry.end() ? *schema : ObjectSchema( json::object(), json::array() );

        aTools.push_back( std::move( tool ) );
        ++loaded;
    }

    wxLogInfo( "ToolSchemas: Loaded %d Python tools from manifest", loaded );
}


std::vector<ToolDefinition> ToolSchemas::GetToolDefinitions()
{
    wxLogInfo( "ToolSchemas::GetToolDefinitions called" );

    std::vector<ToolDefinition> tools;
    AddBuiltinTools( tools );
    AddToolsFromManifest( tools );
    return tools;
}
