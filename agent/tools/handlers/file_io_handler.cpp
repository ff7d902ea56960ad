#include <tools/handlers/file_io_handler.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <set>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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


/// Closes a descriptor at the end of a scope.
struct FILE_IO_FD
{
    int fd = -1;

    explicit FILE_IO_FD( int aFd ) : fd( aFd ) {}
    ~FILE_IO_FD()
    {
        if( fd >= 0 )
            ::close( fd );
    }

    FILE_IO_FD( const FILE_IO_FD& ) = delete;
    FILE_IO_FD& operator=( const FILE_IO_FD& ) = delete;
};


/// Opens aRelative below the folder aBase without ever leaving it: no "..", no absolute link,
/// no magic link of /proc. A link swapped in after the path was checked cannot lead out.
int openBeneath( int aBase, const std::string& aRelative, int aFlags, mode_t aMode = 0 )
{
    open_how how = {};
    how.flags = static_cast<__u64>( aFlags | O_CLOEXEC );
    how.mode = ( aFlags & O_CREAT ) ? aMode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;

    long fd = syscall( SYS_openat2, aBase, aRelative.c_str(), &how, sizeof( how ) );

    if( fd >= 0 || errno != ENOSYS )
        return static_cast<int>( fd );

    // Without openat2: a walk that follows no link at all.
    int    current = ::dup( aBase );
    size_t start = 0;

    while( current >= 0 )
    {
        size_t      end = aRelative.find( '/', start );
        std::string part = aRelative.substr( start, end == std::string::npos ? std::string::npos : end - start );

        if( part == ".." )
        {
            ::close( current );
            errno = EXDEV;
            return -1;
        }

        if( end == std::string::npos )
        {
            int fileFd = ::openat( current, part.c_str(), aFlags | O_CLOEXEC | O_NOFOLLOW, aMode );
            int err = errno;
            ::close( current );
            errno = err;
            return fileFd;
        }

        if( !part.empty() && part != "." )
        {
            int next = ::openat( current, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC );
            int err = errno;
            ::close( current );
            errno = err;
            current = next;
        }

        start = end + 1;
    }

    return -1;
}


/// aResolved relative to the folder aBase that holds it ("" for the folder itself).
std::string relativeBelow( const std::string& aResolved, const std::string& aBase )
{
    if( aResolved.size() <= aBase.size() )
        return std::string();

    return aResolved.substr( aBase == "/" ? 1 : aBase.size() + 1 );
}


/// The folder of aFolders (resolved) that holds aResolved; empty when none does.
std::string holdingFolder( const std::string& aResolved, const std::vector<std::string>& aFolders )
{
    for( const std::string& folder : aFolders )
    {
        if( !folder.empty() && AGENT_PATHS::IsWithin( aResolved, folder ) )
            return folder;
    }

    return std::string();
}


/// Opens (and makes, where missing) the folder aRelative below aBase, never leaving aBase.
int openFolderBeneath( int aBase, const std::string& aRelative )
{
    if( aRelative.empty() )
        return ::dup( aBase );

    int fd = openBeneath( aBase, aRelative, O_PATH | O_DIRECTORY );

    if( fd >= 0 || errno != ENOENT )
        return fd;

    size_t      slash = aRelative.rfind( '/' );
    std::string parentPart = slash == std::string::npos ? std::string() : aRelative.substr( 0, slash );
    std::string name = aRelative.substr( slash == std::string::npos ? 0 : slash + 1 );
    FILE_IO_FD  parent( openFolderBeneath( aBase, parentPart ) );

    if( parent.fd < 0 )
        return -1;

    if( ::mkdirat( parent.fd, name.c_str(), 0777 ) != 0 && errno != EEXIST )
        return -1;

    return openBeneath( parent.fd, name, O_PATH | O_DIRECTORY );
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


std::string FILE_IO_HANDLER::ValidatePath( const std::string& aPath, bool aForWrite, std::string* aResolved,
                                           std::string* aBase )
{
    if( aPath.empty() )
        return "Error: file_path is required";

    if( aPath.find( '\0' ) != std::string::npos )
        return "Error: file_path must not contain NUL characters: " + fileIoShownPath( aPath );

    for( char c : aPath )
    {
        if( static_cast<unsigned char>( c ) < 0x20 || c == 0x7f )
            return "Error: file_path must not contain control characters such as line breaks or tabs";
    }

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
    std::string    base;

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

        base = AGENT_PATHS::ResolveFolder( project );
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

        base = holdingFolder( resolved, folders );

        // A readable device is its own "folder": it is no file to read.
        for( const std::string& system : AGENT_PATHS::SystemReadableFolders() )
        {
            if( base.empty() )
                base = holdingFolder( resolved, { AGENT_PATHS::Resolve( system, std::string() ) } );
        }
    }

    if( AGENT_PATHS::TouchesProgramData( resolved ) )
        return "Error: Cannot access the program's own data files: " + aPath;

    if( base.empty() )
        return "Error: file_path cannot be resolved: " + aPath;

    if( aResolved )
        *aResolved = resolved;

    if( aBase )
        *aBase = base;

    return std::string();
}


std::string FILE_IO_HANDLER::ExecuteWrite( const nlohmann::json& aInput )
{
    std::string path = aInput.value( "file_path", std::string() );
    std::string content = aInput.value( "content", std::string() );
    std::string full;
    std::string baseFolder;
    std::string error = ValidatePath( path, true, &full, &baseFolder );

    if( !error.empty() )
        return error;

    std::string relative = relativeBelow( full, baseFolder );

    if( relative.empty() )
        return "Error: Could not open file for writing: " + full;

    size_t      slash = relative.rfind( '/' );
    std::string folderPart = slash == std::string::npos ? std::string() : relative.substr( 0, slash );
    std::string name = relative.substr( slash == std::string::npos ? 0 : slash + 1 );
    std::string folder = full.substr( 0, full.rfind( '/' ) );

    // Everything below goes through descriptors of the project folder: a folder swapped for a
    // link after the check cannot lead the write out.
    FILE_IO_FD base( ::open( baseFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC ) );
    FILE_IO_FD parent( base.fd < 0 ? -1 : openFolderBeneath( base.fd, folderPart ) );

    if( parent.fd < 0 )
        return "Error: Could not create directory: " + folder;

    struct stat old;
    bool        existed = ::fstatat( parent.fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW ) == 0;

    if( existed && !S_ISREG( old.st_mode ) )
        return "Error: Could not open file for writing: " + full;

    // A file beside it, renamed over the name: a failure leaves the old content whole.
    std::string temp;
    int         fd = -1;

    for( int attempt = 0; fd < 0 && attempt < 100; ++attempt )
    {
        temp = "." + name.substr( 0, 200 ) + "." + std::to_string( ::getpid() ) + "." + std::to_string( attempt );
        fd = ::openat( parent.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666 );

        if( fd < 0 && errno != EEXIST )
            break;
    }

    if( fd < 0 )
        return "Error: Could not open file for writing: " + full;

    bool ok = !existed || ::fchmod( fd, old.st_mode & 07777 ) == 0;
    ok = writeAllBytes( fd, content ) && ok;
    ok = ::fsync( fd ) == 0 && ok;
    ok = ::close( fd ) == 0 && ok;

    // A new file never replaces what appeared at its name meanwhile (a dangling link included).
    unsigned int flags = existed ? 0 : RENAME_NOREPLACE;
    bool         placed = ok && ::renameat2( parent.fd, temp.c_str(), parent.fd, name.c_str(), flags ) == 0;

    if( !placed )
    {
        ::unlinkat( parent.fd, temp.c_str(), 0 );
        return ok ? "Error: Could not open file for writing: " + full : "Error: Failed to write file: " + full;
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
    std::string baseFolder;
    std::string error = ValidatePath( path, false, &full, &baseFolder );

    if( !error.empty() )
        return error;

    if( offset < 0 )
        offset = 0;

    // Opened through the folder that allowed it, never leaving it.
    FILE_IO_FD base( ::open( baseFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC ) );
    std::string relative = relativeBelow( full, baseFolder );
    FILE_IO_FD  file( base.fd < 0 || relative.empty() ? -1 : openBeneath( base.fd, relative, O_RDONLY | O_NONBLOCK ) );
    struct stat st;

    if( file.fd < 0 || ::fstat( file.fd, &st ) != 0 || !S_ISREG( st.st_mode ) )
        return "Error: File not found: " + full;

    std::string bytes;
    char        buffer[65536];
    ssize_t     n = 0;

    while( ( n = ::read( file.fd, buffer, sizeof( buffer ) ) ) > 0 || ( n < 0 && errno == EINTR ) )
    {
        if( n > 0 )
            bytes.append( buffer, static_cast<size_t>( n ) );
    }

    if( n < 0 )
        return "Error: Could not open file for reading: " + full;

    std::istringstream in( bytes );
    std::string        content;
    std::string        line;
    int                total = 0;
    int                added = 0;

    while( std::getline( in, line ) )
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
