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
#include <tools/tool_registry.h>

namespace
{
/// Writes aText to aPath afresh, readable by the user alone: a file beside it is filled and
/// renamed over the path, so a link planted there is replaced, never followed.
bool ccWritePrivateFile( const std::string& aPath, const std::string& aText )
{
    std::string temp = aPath + ".XXXXXX";
    int         fd = mkstemp( temp.data() );

    if( fd < 0 )
        return false;

    bool   ok = fchmod( fd, S_IRUSR | S_IWUSR ) == 0;
    size_t done = 0;

    while( ok && done < aText.size() )
    {
        ssize_t n = write( fd, aText.data() + done, aText.size() - done );

        if( n < 0 && errno == EINTR )
            continue;

        ok = n > 0;
        done += ok ? static_cast<size_t>( n ) : 0;
    }

    ok = close( fd ) == 0 && ok;
    ok = ok && rename( temp.c_str(), aPath.c_str() ) == 0;

    if( !ok )
        unlink( temp.c_str() );

    return ok;
}
} // namespace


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

    if( !url.empty() && !key.empty() )
    {
        server["env"]["NUV_SUPABASE_URL"] = url;
        server["env"]["NUV_SUPABASE_ANON_KEY"] = key;
    }

    nlohmann::json config;
    config["mcpServers"]["nuv"] = server;

    std::string path = wxFileName::GetTempDir().utf8_string() + "/nuv_cc_mcp.json";
    std::string text = config.dump( 2, ' ', false, nlohmann::json::error_handler_t::replace );

    if( !ccWritePrivateFile( path, text ) )
    {
        wxLogError( wxS( "CC_CONTROLLER: Failed to write MCP config to %s" ), wxString::FromUTF8( path ) );
        return std::string();
    }

    wxLogInfo( wxS( "CC_CONTROLLER: Generated MCP config at %s" ), wxString::FromUTF8( path ) );
    return path;
}
