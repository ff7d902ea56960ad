#include <process/orvil_cli_util.h>

#include <mutex>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace
{
std::mutex& overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}


wxString& executableOverride()
{
    static wxString path;
    return path;
}


wxString executablePath()
{
    {
        std::lock_guard<std::mutex> lock( overrideMutex() );

        if( !executableOverride().empty() )
            return executableOverride();
    }

    return wxStandardPaths::Get().GetExecutablePath();
}
} // namespace


std::string OrvilCliUtil::GetOrvilCliPath()
{
    wxString   executable = executablePath();
    wxFileName candidate( executable );
    candidate.SetFullName( wxS( "orvil-cli" ) );

    wxLogInfo( wxS( "OrvilCLI: Executable path: %s" ), executable );
    wxLogInfo( wxS( "OrvilCLI: Looking for orvil-cli at: %s" ), candidate.GetFullPath() );

    if( candidate.FileExists() )
        return std::string( candidate.GetFullPath().utf8_str() );

    wxLogWarning( wxS( "OrvilCLI: orvil-cli not found at %s" ), candidate.GetFullPath() );
    return std::string();
}


void OrvilCliUtil::SetExecutablePathOverride( const wxString& aPath )
{
    std::lock_guard<std::mutex> lock( overrideMutex() );
    executableOverride() = aPath;
}
