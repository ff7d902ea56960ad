/*
 * Finds helper programs by their place relative to the running executable, and picks the Java
 * command. Both file lookups start from executablePath, which prefers an override to the real
 * location. The two overrides are shared state behind one mutex, so setters and lookups may run on
 * different threads.
 */
#include <process/orvil_cli_util.h>

#include <mutex>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace
{
std::mutex& overrideMutex()
{
    // A function-local static is built on first use, so it is ready even for a call made during
    // static initialisation.
    static std::mutex mutex;
    return mutex;
}


wxString& executableOverride()
{
    static wxString path;
    return path;
}


std::string& runtimeOverride()
{
    static std::string path;
    return path;
}


wxString executablePath()
{
    {
        std::lock_guard<std::mutex> lock( overrideMutex() );

        // The returned copy is made before the lock is released, so a setter on another thread
        // cannot change the string halfway.
        if( !executableOverride().empty() )
            return executableOverride();
    }

    return wxStandardPaths::Get().GetExecutablePath();
}
} // namespace


std::string GetFreeroutingJarPath()
{
    // For example, "/opt/app/bin/orvil" loses its file name, then "bin", and ends as
    // "/opt/app/SharedSupport/freerouting/freerouting.jar".
    wxFileName candidate( executablePath() );
    candidate.SetFullName( wxEmptyString );

    // A program directly in the root has no folder to drop.
    if( candidate.GetDirCount() > 0 )
        candidate.RemoveLastDir();

    candidate.AppendDir( wxS( "SharedSupport" ) );
    candidate.AppendDir( wxS( "freerouting" ) );
    candidate.SetFullName( wxS( "freerouting.jar" ) );

    wxLogInfo( wxS( "Freerouting: Looking for JAR at: %s" ), candidate.GetFullPath() );

    if( candidate.FileExists() )
        return std::string( candidate.GetFullPath().utf8_str() );

    wxLogWarning( wxS( "Freerouting: JAR not found at %s" ), candidate.GetFullPath() );
    return std::string();
}


std::string OrvilCliUtil::GetJavaRuntime()
{
    {
        std::lock_guard<std::mutex> lock( overrideMutex() );

        // An override is returned as given, with no check that the file exists.
        if( !runtimeOverride().empty() )
            return runtimeOverride();
    }

    return wxFileName::FileExists( wxS( "/usr/bin/java" ) ) ? std::string( "/usr/bin/java" ) : std::string( "java" );
}


void OrvilCliUtil::SetJavaRuntimeOverride( const std::string& aPath )
{
    std::lock_guard<std::mutex> lock( overrideMutex() );
    runtimeOverride() = aPath;
}


std::string OrvilCliUtil::GetOrvilCliPath()
{
    wxString   executable = executablePath();
    wxFileName candidate( executable );
    // Replaces just the file name, so the folder stays that of the executable.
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
