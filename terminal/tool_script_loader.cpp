#include "tool_script_loader.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace
{
const char* const MANIFEST_FILE = "/tool_manifest.json";
const char* const PREAMBLE_FILE = "/common/preamble.py";
const char* const BBOX_FILE = "/common/bbox.py";

/// A text member of a manifest element: "" when missing or null; another type throws.
std::string textMember( const nlohmann::json& aElement, const char* aKey )
{
    if( !aElement.is_object() )
        return {};

    auto it = aElement.find( aKey );

    if( it == aElement.end() || it->is_null() )
        return {};

    return it->get<std::string>();
}


/// A boolean member with the default false; a non-object element or another type throws.
bool boolMember( const nlohmann::json& aElement, const char* aKey )
{
    return aElement.value( aKey, false );
}
} // namespace


TOOL_SCRIPT_LOADER::TOOL_SCRIPT_LOADER() :
        m_devMode( false )
{
    m_pythonDir = FindPythonDir();
    m_devMode = getenv( "AGENT_PYTHON_DIR" ) != nullptr;

    wxLogInfo( "TOOL_SCRIPT_LOADER: devMode=%d (path=%s)", m_devMode ? 1 : 0, m_pythonDir );

    std::string manifestPath = m_pythonDir + MANIFEST_FILE;
    m_manifestJson = ReadFile( manifestPath );

    if( m_manifestJson.empty() )
    {
        wxLogWarning( "TOOL_SCRIPT_LOADER: tool_manifest.json not found at %s", manifestPath );
        return;
    }

    wxLogDebug( "TOOL_SCRIPT_LOADER: Loaded manifest from %s (%zu bytes)", manifestPath, m_manifestJson.size() );

    m_preamble = ReadFile( m_pythonDir + PREAMBLE_FILE );
    m_bboxHelper = ReadFile( m_pythonDir + BBOX_FILE );

    if( m_preamble.empty() )
        wxLogWarning( wxString::FromUTF8( "TOOL_SCRIPT_LOADER: preamble.py not found — scripts may fail" ) );

    try
    {
        nlohmann::json manifest = nlohmann::json::parse( m_manifestJson );

        if( !manifest.is_array() )
        {
            wxLogWarning( "TOOL_SCRIPT_LOADER: manifest is not a JSON array" );
            return;
        }

        for( const nlohmann::json& element : manifest )
        {
            std::string name = textMember( element, "name" );
            std::string app = textMember( element, "app" );
            std::string script = textMember( element, "script" );
            bool        needsBbox = boolMember( element, "needs_bbox" );
            bool        readOnly = boolMember( element, "read_only" );

            if( name.empty() || script.empty() || app.empty() )
            {
                wxLogDebug( wxString::FromUTF8( "TOOL_SCRIPT_LOADER: Skipping tool '%s' — missing name/script/app" ),
                            wxString::FromUTF8( name ) );
                continue;
            }

            std::string scriptPath = m_pythonDir + "/" + script;
            std::string text = ReadFile( scriptPath );

            if( text.empty() )
            {
                wxLogWarning( wxString::FromUTF8( "TOOL_SCRIPT_LOADER: Skipping tool '%s' — script not found: %s" ),
                              wxString::FromUTF8( name ), wxString::FromUTF8( scriptPath ) );
                continue;
            }

            m_tools[name] = ToolEntry{ app, text, script, needsBbox, readOnly };
            wxLogDebug( "TOOL_SCRIPT_LOADER: Loaded tool '%s' (app=%s, bbox=%d, readOnly=%d)",
                        wxString::FromUTF8( name ), wxString::FromUTF8( app ), needsBbox ? 1 : 0, readOnly ? 1 : 0 );
        }

        wxLogInfo( "TOOL_SCRIPT_LOADER: Loaded %zu tools from manifest", m_tools.size() );
    }
    catch( const std::exception& e )
    {
        wxLogError( "TOOL_SCRIPT_LOADER: Failed to parse manifest: %s", wxString::FromUTF8( e.what() ) );
    }
}


std::string TOOL_SCRIPT_LOADER::FindPythonDir()
{
    const char* env = getenv( "AGENT_PYTHON_DIR" );

    if( env && *env )
    {
        wxLogDebug( "TOOL_SCRIPT_LOADER: Using AGENT_PYTHON_DIR=%s", wxString::FromUTF8( env ) );
        return env;
    }

    wxFileName dir( wxStandardPaths::Get().GetExecutablePath() );
    dir.SetFullName( wxEmptyString );

    if( dir.GetDirCount() > 0 )
        dir.RemoveLastDir();

    dir.AppendDir( wxS( "SharedSupport" ) );
    dir.AppendDir( wxS( "agent" ) );
    dir.AppendDir( wxS( "python" ) );

    wxString path = dir.GetPath( wxPATH_GET_VOLUME );
    wxLogDebug( "TOOL_SCRIPT_LOADER: Python scripts dir: %s", path );
    return path.utf8_string();
}


std::string TOOL_SCRIPT_LOADER::ReadFile( const std::string& aPath )
{
    std::ifstream file( aPath, std::ios::binary );

    if( !file )
    {
        wxLogWarning( "TOOL_SCRIPT_LOADER: Failed to read file: %s", wxString::FromUTF8( aPath ) );
        return {};
    }

    return std::string( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
}


bool TOOL_SCRIPT_LOADER::HasTool( const std::string& aName ) const
{
    return m_tools.count( aName ) > 0;
}


std::string TOOL_SCRIPT_LOADER::GetApp( const std::string& aName ) const
{
    auto it = m_tools.find( aName );
    return it == m_tools.end() ? std::string() : it->second.app;
}


bool TOOL_SCRIPT_LOADER::IsReadOnly( const std::string& aName ) const
{
    auto it = m_tools.find( aName );
    return it != m_tools.end() && it->second.readOnly;
}


std::string TOOL_SCRIPT_LOADER::EscapeForPythonLiteral( const std::string& aText )
{
    std::string out;
    out.reserve( aText.size() + 16 );

    for( char c : aText )
    {
        switch( c )
        {
        case '\'': out += "\\'"; break;
        case '\\': out += "\\\\"; break;
        // A raw line break or NUL would end or break the literal.
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\x00"; break;
        default: out += c; break;
        }
    }

    return out;
}


std::string TOOL_SCRIPT_LOADER::BuildPythonCode( const std::string& aName, const std::string& aArgsJson ) const
{
    auto it = m_tools.find( aName );

    if( it == m_tools.end() )
        return {};

    const ToolEntry& tool = it->second;
    std::string      preamble = m_preamble;
    std::string      bbox = m_bboxHelper;
    std::string      script = tool.script;

    if( m_devMode )
    {
        preamble = ReadFile( m_pythonDir + PREAMBLE_FILE );
        bbox = ReadFile( m_pythonDir + BBOX_FILE );
        script = ReadFile( m_pythonDir + "/" + tool.scriptPath );

        if( script.empty() )
            wxLogWarning( "TOOL_SCRIPT_LOADER: Hot-reload failed for %s", wxString::FromUTF8( aName ) );
    }

    std::string code = "import json\nTOOL_ARGS = json.loads('";
    code += EscapeForPythonLiteral( aArgsJson );
    code += "')\n";
    code += preamble;
    code += "\n";

    if( tool.needsBbox )
    {
        code += bbox;
        code += "\n";
    }

    code += script;
    return code;
}


std::string TOOL_SCRIPT_LOADER::BuildCommand( const std::string& aName, const std::string& aArgsJson ) const
{
    auto it = m_tools.find( aName );

    if( it == m_tools.end() )
        return {};

    return "run_shell " + it->second.app + " " + BuildPythonCode( aName, aArgsJson );
}
