/*
 * Turns path texts into resolved absolute paths and decides from them what may be read or written.
 * Resolve and ResolveFolder do the file system work and report failure as an empty string, which
 * the checks treat as no match. IsWithin is the one comparison the other checks build on; it works
 * on text alone, so both of its arguments must be resolved beforehand. IsAllowed and
 * TouchesProgramData answer separate questions and do not consult each other, so a caller needs
 * both answers. No state is kept between calls.
 */
#include "agent_path_rules.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <paths.h>

namespace fs = std::filesystem;

namespace
{
const char* const SYSTEM_READABLE[] = { "/usr",      "/bin",     "/sbin",       "/lib",         "/lib32",
                                        "/lib64",    "/libx32",  "/opt",        "/dev/null",    "/dev/zero",
                                        "/dev/random", "/dev/urandom" };


std::string narrow( const wxString& aText )
{
    return std::string( aText.utf8_string() );
}


/// The folder beside the toolkit's user data folder that holds the agent's session and chats.
wxFileName agentDataFolder()
{
    wxFileName dir = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );

    // The data folder is a sibling of the user data folder: "/d/kit" gives "/d/orvil".
    if( dir.GetDirCount() > 0 )
        dir.RemoveLastDir();

    dir.AppendDir( wxS( "orvil" ) );
    return dir;
}
} // namespace


std::string AGENT_PATHS::ExpandTilde( const std::string& aPath )
{
    // A form such as "~bob/x" is left alone, so Resolve later treats it as a relative name.
    if( aPath != "~" && aPath.rfind( "~/", 0 ) != 0 )
        return aPath;

    const char* home = std::getenv( "HOME" );

    if( !home )
        return aPath;

    // Dropping just the tilde keeps the slash: with HOME "/home/u", "~/a" becomes "/home/u/a".
    return std::string( home ) + aPath.substr( 1 );
}


std::string AGENT_PATHS::Resolve( const std::string& aPath, const std::string& aBase )
{
    // System calls stop at a NUL byte, so a text holding one could be checked as one path and
    // opened as another.
    if( aPath.empty() || aPath.find( '\0' ) != std::string::npos )
        return std::string();

    fs::path path( ExpandTilde( aPath ) );

    if( !path.has_root_directory() )
    {
        if( aBase.empty() )
            return std::string();

        path = fs::path( aBase ) / path;
    }

    std::error_code ec;
    fs::path        resolved = fs::weakly_canonical( path, ec );

    if( ec )
        return std::string();

    // The part that does not exist may begin with a link whose target is missing: follow it,
    // or a file created through it would land wherever the link points.
    for( int hops = 0;; ++hops )
    {
        // Each pass walks the path from the root and restarts after following one link. If
        // "/w/out" links to the missing "/etc/new", then "/w/out/a" comes back unchanged from
        // weakly_canonical and becomes "/etc/new/a" here.
        fs::path prefix;
        bool     followed = false;

        for( auto it = resolved.begin(); it != resolved.end(); ++it )
        {
            prefix /= *it;
            fs::file_status status = fs::symlink_status( prefix, ec );

            // Nothing below a missing component can exist, so no further links can follow.
            if( ec || !fs::exists( status ) )
                break;

            if( fs::is_symlink( status ) )
            {
                // Links that point at each other would loop forever; 40 are followed and the next
                // one fails the whole path.
                if( hops >= 40 )
                    return std::string();

                fs::path target = fs::read_symlink( prefix, ec );

                if( ec )
                    return std::string();

                // A relative link target counts from the folder that holds the link, not from the
                // working directory.
                fs::path next = target.is_absolute() ? target : prefix.parent_path() / target;

                for( auto rest = std::next( it ); rest != resolved.end(); ++rest )
                    next /= *rest;

                resolved = fs::weakly_canonical( next, ec );

                if( ec )
                    return std::string();

                followed = true;
                break;
            }
        }

        if( !followed )
            break;
    }

    ec.clear();
    std::string text = resolved.string();

    // IsWithin trims the folder but not the path, so "/a/b/" must leave here as "/a/b" to equal
    // its folder. The root "/" stays.
    while( text.size() > 1 && text.back() == '/' )
        text.pop_back();

    return text;
}


std::string AGENT_PATHS::ResolveFolder( const std::string& aFolder )
{
    if( aFolder.empty() )
        return std::string();

    std::error_code ec;
    fs::path        resolved = fs::canonical( fs::path( ExpandTilde( aFolder ) ), ec );

    if( ec || !fs::is_directory( resolved, ec ) )
        return std::string();

    return resolved.string();
}


bool AGENT_PATHS::IsWithin( const std::string& aResolvedPath, const std::string& aResolvedFolder )
{
    if( aResolvedPath.empty() || aResolvedFolder.empty() )
        return false;

    std::string folder = aResolvedFolder;

    while( folder.size() > 1 && folder.back() == '/' )
        folder.pop_back();

    if( aResolvedPath == folder )
        return true;

    // The general test below looks for a slash after the folder's own text, which "/etc" does not
    // have at index 1, so the root needs its own case.
    if( folder == "/" )
        return aResolvedPath.front() == '/';

    // The length test comes first so that the index is valid: for "/usr/lib" in "/usr", character
    // 4 is the slash.
    return aResolvedPath.size() > folder.size() && aResolvedPath.compare( 0, folder.size(), folder ) == 0
           && aResolvedPath[folder.size()] == '/';
}


bool AGENT_PATHS::IsSystemReadable( const std::string& aResolvedPath )
{
    for( const char* folder : SYSTEM_READABLE )
    {
        // The folder as it is on this system: /lib may be a link into /usr.
        std::string resolved = ResolveFolder( folder );

        // The devices are not directories, so ResolveFolder gives an empty text for them and they
        // match by their written name.
        if( IsWithin( aResolvedPath, folder ) || ( !resolved.empty() && IsWithin( aResolvedPath, resolved ) ) )
            return true;
    }

    return false;
}


std::vector<std::string> AGENT_PATHS::SystemReadableFolders()
{
    return std::vector<std::string>( std::begin( SYSTEM_READABLE ), std::end( SYSTEM_READABLE ) );
}


bool AGENT_PATHS::IsAllowed( const std::string& aResolvedPath, const std::vector<std::string>& aResolvedFolders,
                             bool aWrite )
{
    if( aResolvedPath.empty() )
        return false;

    for( const std::string& folder : aResolvedFolders )
    {
        if( IsWithin( aResolvedPath, folder ) )
            return true;
    }

    return !aWrite && IsSystemReadable( aResolvedPath );
}


std::vector<std::string> AGENT_PATHS::ProgramDataPaths()
{
    wxFileName agent = agentDataFolder();

    // Copies of the folder, so that naming a file or adding a folder in one does not alter the
    // others.
    wxFileName session( agent );
    session.SetFullName( wxS( "agent_session.json" ) );

    wxFileName syncState( agent );
    syncState.SetFullName( wxS( "agent_sync_state.json" ) );

    wxFileName chats( agent );
    chats.AppendDir( wxS( "agent_chats" ) );

    wxFileName logs = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );
    logs.AppendDir( wxS( "logs" ) );

    std::vector<std::string> paths;

    for( const wxString& path : { session.GetFullPath(), syncState.GetFullPath(), chats.GetPath(), logs.GetPath(),
                                  PATHS::GetUserSettingsPath() } )
    {
        // Resolved like the paths they are compared with, since IsWithin would miss a data folder
        // reached through a link.
        std::string resolved = Resolve( narrow( path ), std::string() );

        if( !resolved.empty() )
            paths.push_back( resolved );
    }

    return paths;
}


bool AGENT_PATHS::TouchesProgramData( const std::string& aResolvedPath )
{
    // An empty path, the mark of a failed Resolve, touches nothing here; IsAllowed is the check
    // that refuses it.
    if( aResolvedPath.empty() )
        return false;

    for( const std::string& data : ProgramDataPaths() )
    {
        // The second test catches parents: "/d" holds "/d/orvil/agent_chats", so access to "/d"
        // would reach the chats.
        if( IsWithin( aResolvedPath, data ) || IsWithin( data, aResolvedPath ) )
            return true;
    }

    return false;
}
