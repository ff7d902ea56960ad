/*
 * Writes the JSON file that tells Claude Code how to launch the MCP tool server, and returns its
 * path. An empty result means that there is no configuration, either for lack of an API socket or
 * because writing failed. Start calls this once and the path is reused for later children.
 */
#include <cc_controller.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <common_settings.h>
#include <core/atomic_write.h>
#include <tools/tool_registry.h>


std::string CC_CONTROLLER::GenerateMcpConfig()
{
    if( m_apiSocketPath.empty() )
    {
        wxLogInfo( wxS( "CC_CONTROLLER: Skipping MCP config (no API socket)" ) );
        return std::string();
    }

    nlohmann::json server;

    if( !m_pythonPath.empty() )
    {
        server["command"] = m_pythonPath;
        server["args"] = { "-m", "dodu.mcp" };
        wxLogInfo( wxS( "CC_CONTROLLER: MCP server via Python: %s" ), wxString::FromUTF8( m_pythonPath ) );
    }
    else
    {
        // A fixed version of the package, so that what runs is not whatever was published last.
        std::string version = COMMON_SETTINGS::CurrentAgent().tool_server_version.utf8_string();
        server["command"] = "uvx";

        // A version of "1.2.0" gives the arguments --from nuv-mcp==1.2.0 nuv-mcp; without one the
        // choice is left to uvx.
        if( version.empty() )
            server["args"] = { "nuv-mcp" };
        else
            server["args"] = { "--from", "nuv-mcp==" + version, "nuv-mcp" };

        wxLogInfo( wxS( "CC_CONTROLLER: MCP server via uvx fallback (no Python found)" ) );
    }

    server["env"]["ORVIL_API_SOCKET"] = m_apiSocketPath;

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    std::string    url = registry.GetSupabaseUrl();
    std::string    key = registry.GetSupabaseKey();

    // The address and the key go in together or not at all.
    if( !url.empty() && !key.empty() )
    {
        server["env"]["NUV_SUPABASE_URL"] = url;
        server["env"]["NUV_SUPABASE_ANON_KEY"] = key;
    }

    nlohmann::json config;
    config["mcpServers"]["nuv"] = server;

    std::string path = wxFileName::GetTempDir().utf8_string() + "/nuv_cc_mcp.json";
    // With the replace handler, invalid UTF-8 in a path becomes a replacement character; the
    // default handler would throw.
    std::string text = config.dump( 2, ' ', false, nlohmann::json::error_handler_t::replace );

    // Mode 0600 limits the file to its owner, as it can hold the Supabase key.
    if( !ReplaceFileAtomically( path, text, 0600 ) )
    {
        wxLogError( wxS( "CC_CONTROLLER: Failed to write MCP config to %s" ), wxString::FromUTF8( path ) );
        return std::string();
    }

    wxLogInfo( wxS( "CC_CONTROLLER: Generated MCP config at %s" ), wxString::FromUTF8( path ) );
    return path;
}
