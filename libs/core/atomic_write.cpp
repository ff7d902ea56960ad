/*
 * Replaces a file by filling a temporary one in the same folder, because rename cannot cross file
 * systems, while one ok flag carries the first failure past the later steps to the cleanup.
 */
#include <core/atomic_write.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>


bool ReplaceFileAtomically( const std::string& aPath, const std::string& aBytes, int aMode )
{
    mode_t mode = 0600;

    if( aMode != KEEP_FILE_MODE )
    {
        mode = static_cast<mode_t>( aMode );
    }
    else
    {
        struct stat existing;

        if( stat( aPath.c_str(), &existing ) == 0 )
            mode = existing.st_mode & 07777;
    }

    // Hidden, so that a folder listing taken meanwhile does not show it.
    size_t      slash = aPath.rfind( '/' );
    std::string folder = slash == std::string::npos ? std::string() : aPath.substr( 0, slash + 1 );
    std::string name = slash == std::string::npos ? aPath : aPath.substr( slash + 1 );
    std::string temporary = folder + "." + name + ".XXXXXX";

    std::vector<char> pattern( temporary.begin(), temporary.end() );
    pattern.push_back( '\0' );

    int fd = mkstemp( pattern.data() );

    if( fd < 0 )
        return false;

    // mkstemp creates the file with mode 0600; fchmod sets the exact bits, unaffected by the
    // umask.
    bool   ok = fchmod( fd, mode ) == 0;
    size_t written = 0;

    while( ok && written < aBytes.size() )
    {
        ssize_t count = write( fd, aBytes.data() + written, aBytes.size() - written );

        if( count < 0 && errno == EINTR )
            continue;

        // A short write resumes at the new offset; a count of 0 ends the loop as a failure.
        ok = count > 0;
        written += ok ? static_cast<size_t>( count ) : 0;
    }

    // Flushed before the rename, or a crash could leave the name on incomplete content.
    ok = ok && fsync( fd ) == 0;
    // close comes first in the expression so that the descriptor is released after an earlier
    // failure too.
    ok = close( fd ) == 0 && ok;
    ok = ok && std::rename( pattern.data(), aPath.c_str() ) == 0;

    if( !ok )
        unlink( pattern.data() );

    return ok;
}


bool ReplaceFileAtomically( const wxString& aPath, const std::string& aBytes, int aMode )
{
    return ReplaceFileAtomically( std::string( aPath.fn_str() ), aBytes, aMode );
}
