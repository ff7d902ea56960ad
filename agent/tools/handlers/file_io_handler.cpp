#include <tools/handlers/file_io_handler.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <agent_paths/agent_path_rules.h>
#include <tools/tool_registry.h>

namespace
{
const std::set<std::string> BLOCKED_WRITE_EXTENSIONS = {
    ".orvil_sch", ".orvil_pcb", ".orvil_pro", ".orvil_sym", ".orvil_mod", ".orvil_wks", ".orvil_dru",
    ".exe",       ".dll",       ".so",        ".dylib",     ".bin",       ".o",         ".a",
    ".zip",       ".tar",       ".gz",        ".bz2",       ".7z",        ".rar",
    ".png",       ".jpg",       ".jpeg",      ".gif",       ".bmp",       ".svg",       ".ico",
    ".pdf",       ".doc",       ".docx",      ".xls",       ".xlsx"
};


/// The dotted last extension of a path's file name; empty when it has none.
std::string fileIoExtension( const std::string& aPath )
{
    std::string name = aPath.substr( aPath.rfind( '/' ) + 1 );
    size_t      dot = name.rfind( '.' );
    return dot == std::string::npos ? std::string() : name.substr( dot );
}


/// A path for a message: NUL characters shown as "\0".
std::string fileIoShownPath( const std::string& aPath )
{
    std::string shown;

    for( char c : aPath )
        shown += c == '\0' ? std::string( "\\0" ) : std::string( 1, c );

    return shown;
}


bool writeAllBytes( int aFd, const std::string& aText )
{
    size_t done = 0;

    while( done < aText.size() )
    {
        ssize_t n = ::write( aFd, aText.data() + done, aText.size() - done );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
            return false;

        done += static_cast<size_t>( n );
    }

    return true;
}
} // namespace


FILE_IO_HANDLER::~FILE_IO_HANDLER() = default;


std::string FILE_IO_HANDLER::Execute( const std::string& aName, const nlohmann::json& aInput )
{
    if( aName == "file_write" )
        return ExecuteWrite( aInput );

    if( aName == "file_read" )
        return ExecuteRead( aInput );

    return "Error: Unknown tool '" + aName + "'";
}


std::string FILE_IO_HANDLER::GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
{
    std::string path = aInput.value( "file_path", std::string() );
    bool        write = aName == "file_write";

    if( path.empty() )
        return write ? "Write File" : "Read File";

    return ( write ? "Writing " : "Reading " ) + path.substr( path.rfind( '/' ) + 1 );
}


std::string FILE_IO_HANDLER::ValidatePath( const std::string& aPath, bool aForWrite, std::string* aResolved )
{
    if( aPath.empty() )
        return "Error: file_path is required";

    if( aPath.find( '\0' ) != std::string::npos )
        return "Error: file_path must not contain NUL characters: " + fileIoShownPath( aPath );

    if( aPath[0] != '/' )
        return "Error: file_path must be an absolute path";

    bool tooLong = aPath.size() >= PATH_MAX;

    for( size_t start = 0; !tooLong && start < aPath.size(); )
    {
        size_t end = aPath.find( '/', start );
        end = end == std::string::npos ? aPath.size() : end;
        tooLong = end - start > NAME_MAX;
        start = end + 1;
    }

    if( tooLong )
        return "Error: file_path is too long: " + aPath;

    std::string resolved = AGENT_PATHS::Resolve( aPath, std::string() );

    if( resolved.empty() )
        return "Error: file_path cannot be resolved: " + aPath;

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    std::string    project = registry.GetProjectPath();

    if( aForWrite )
    {
        for( const std::string& name : { aPath, resolved } )
        {
            std::string extension = fileIoExtension( name );

            if( BLOCKED_WRITE_EXTENSIONS.count( extension ) )
            {
                return "Error: Cannot write files with extension '" + extension
                       + "'. Use the appropriate Orvil tool instead.";
            }
        }

        if( !AGENT_PATHS::IsAllowed( resolved, { AGENT_PATHS::ResolveFolder( project ) }, true ) )
            return "Error: file_path must be within the project directory (" + project + ")";
    }
    else
    {
        std::vector<std::string> folders;

        for( const std::string& folder : registry.GetAllowedPaths() )
            folders.push_back( AGENT_PATHS::ResolveFolder( folder ) );

        folders.push_back( AGENT_PATHS::ResolveFolder( project ) );

        if( !AGENT_PATHS::IsAllowed( resolved, folders, false ) )
        {
            return "Error: file_path must be within the project or the allowed directories: " + aPath
                   + " (resolved path: " + resolved + ")";
        }
    }

    if( AGENT_PATHS::TouchesProgramData( resolved ) )
        return "Error: Cannot access the program's own data files: " + aPath;

    if( aResolved )
        *aResolved = resolved;

    return std::string();
}


std::string FILE_IO_HANDLER::ExecuteWrite( const nlohmann::json& aInput )
{
    std::string path = aInput.value( "file_path", std::string() );
    std::string content = aInput.value( "content", std::string() );
    std::string full;
    std::string error = ValidatePath( path, true, &full );

    if( !error.empty() )
        return error;

    std::string folder = full.substr( 0, full.rfind( '/' ) );

    if( folder.empty() )
        folder = "/";

    std::error_code ec;

    if( !std::filesystem::is_directory( folder, ec ) && !std::filesystem::create_directories( folder, ec ) )
    {
        return "Error: Could not create directory: " + folder;
    }

    struct stat old;
    bool        existed = ::lstat( full.c_str(), &old ) == 0;

    if( existed && !S_ISREG( old.st_mode ) )
        return "Error: Could not open file for writing: " + full;

    if( !existed )
    {
        // A new file: O_EXCL also refuses a link left dangling at this name.
        int fd = ::open( full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 );

        if( fd < 0 )
            return "Error: Could not open file for writing: " + full;

        bool ok = writeAllBytes( fd, content );
        ok = ::close( fd ) == 0 && ok;

        if( !ok )
        {
            ::unlink( full.c_str() );
            return "Error: Failed to write file: " + full;
        }
    }
    else
    {
        // Replace through a file beside it, so that a failure leaves the old content whole.
        std::string temp = folder + "/." + full.substr( full.rfind( '/' ) + 1 ) + ".XXXXXX";
        int         fd = ::mkostemp( temp.data(), O_CLOEXEC );

        if( fd < 0 )
            return "Error: Could not open file for writing: " + full;

        bool ok = ::fchmod( fd, old.st_mode & 07777 ) == 0;
        ok = writeAllBytes( fd, content ) && ok;
        ok = ::fsync( fd ) == 0 && ok;
        ok = ::close( fd ) == 0 && ok;
        ok = ok && ::rename( temp.c_str(), full.c_str() ) == 0;

        if( !ok )
        {
            ::unlink( temp.c_str() );
            return "Error: Failed to write file: " + full;
        }
    }

    wxLogInfo( "FILE_IO_HANDLER: %s file '%s' (%zu bytes)", existed ? "Overwrote" : "Created",
               wxString::FromUTF8( full ), content.size() );

    nlohmann::json result = { { "action", existed ? "overwritten" : "created" },
                              { "bytes_written", content.size() },
                              { "file_path", full },
                              { "status", "success" } };
    return result.dump( 2 );
}


std::string FILE_IO_HANDLER::ExecuteRead( const nlohmann::json& aInput )
{
    std::string path = aInput.value( "file_path", std::string() );
    int         offset = aInput.value( "offset", 0 );
    int         limit = aInput.value( "limit", 2000 );
    std::string full;
    std::string error = ValidatePath( path, false, &full );

    if( !error.empty() )
        return error;

    if( offset < 0 )
        offset = 0;

    struct stat st;

    if( ::stat( full.c_str(), &st ) != 0 || !S_ISREG( st.st_mode ) )
        return "Error: File not found: " + full;

    std::ifstream file( full, std::ios::binary );

    if( !file )
        return "Error: Could not open file for reading: " + full;

    std::string content;
    std::string line;
    int         total = 0;
    int         added = 0;

    while( std::getline( file, line ) )
    {
        if( total >= offset && added < limit )
        {
            content += line;
            content += '\n';
            ++added;
        }

        ++total;
    }

    nlohmann::json result = { { "content", content },
                              { "file_path", full },
                              { "lines_read", added },
                              { "status", "success" },
                              { "total_lines", total } };

    if( offset > 0 )
        result["offset"] = offset;

    if( added < total - offset )
        result["truncated"] = true;

    try
    {
        return result.dump( 2 );
    }
    catch( const nlohmann::json::type_error& )
    {
        return "Error: File is not UTF-8 text: " + full;
    }
}
