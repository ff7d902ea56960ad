/*
 * Wraps POSIX file calls for wxString paths: dot-file test, sequential opening, permission
 * changes, a folder change stamp and a whole-file reader. Most helpers report failure through
 * their return value; the reader throws instead, since a constructor has none. Nothing is shared
 * between calls.
 */
#include <qoplatform/io.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string fileName( const wxString& aPath )
{
    return std::string( (const char*) aPath.fn_str() );
}

[[noreturn]] void fail( const char* aWhat, const wxString& aPath )
{
    throw std::runtime_error( std::string( aWhat ) + std::string( aPath.utf8_str() ) );
}

/// Closes a descriptor on every way out.
struct FD_CLOSER
{
    // Owns the descriptor, so it also closes when the constructor below throws. Copying this
    // struct would close the same descriptor twice.
    int fd;
    ~FD_CLOSER()
    {
        if( fd >= 0 )
            close( fd );
    }
};
} // namespace


namespace QOPLATFORM
{
namespace IO
{
bool IsDotFile( const wxString& aPath )
{
    size_t slash = aPath.rfind( '/' );
    size_t start = slash == wxString::npos ? 0 : slash + 1;
    // A path ending in a slash has an empty file name and gives false: for "/a/" start is 3, equal
    // to the length.
    return start < aPath.length() && aPath[start] == '.';
}


FILE* OpenSequential( const wxString& aPath, const wxString& aMode )
{
    FILE* file = fopen( aPath.fn_str(), aMode.c_str().AsChar() );

    if( !file )
        return nullptr;

    if( posix_fadvise( fileno( file ), 0, 0, POSIX_FADV_SEQUENTIAL ) != 0 )
    {
        fclose( file );
        return nullptr;
    }

    return file;
}


bool CopyFileMode( const wxString& aSource, const wxString& aTarget )
{
    struct stat st;

    if( stat( aSource.fn_str(), &st ) != 0 )
        return false;

    // Setuid, setgid and sticky bits are masked off, so a source of mode 04755 gives the target
    // 0755.
    return chmod( aTarget.fn_str(), st.st_mode & 0777 ) == 0;
}


bool AddOwnerWrite( const wxString& aPath )
{
    struct stat st;

    if( stat( aPath.fn_str(), &st ) != 0 )
        return false;

    // Unlike CopyFileMode this keeps the special bits, because the file's own mode is written
    // back: 0444 becomes 0644.
    return chmod( aPath.fn_str(), ( st.st_mode & 07777 ) | S_IWUSR ) == 0;
}


int64_t DirectoryChangeStamp( const wxString& aFolder, const wxString& aWildcard )
{
    std::string folder = fileName( aFolder );
    std::string pattern = fileName( aWildcard );
    DIR*        dir = opendir( folder.c_str() );

    if( !dir )
        return 0;

    // Unsigned arithmetic wraps without undefined behaviour; the result is read back as signed.
    uint64_t stamp = 0;

    // Each match adds to one sum, so the order in which readdir lists the entries does not matter.
    while( dirent* entry = readdir( dir ) )
    {
        if( fnmatch( pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD ) != 0 )
            continue;

        std::string path = folder + "/" + entry->d_name;
        struct stat st;

        if( lstat( path.c_str(), &st ) != 0 )
        {
            // The entry matched but could not be examined, for instance because it was just
            // deleted; its name hash stands in for time and size.
            stamp += static_cast<uint64_t>( static_cast<int64_t>(
                    static_cast<int32_t>( std::hash<std::string>()( entry->d_name ) ) ) );
            continue;
        }

        if( S_ISLNK( st.st_mode ) )
        {
            // readlink adds no terminator, so the buffer has one byte more than the length asked
            // for.
            char   target[4097];
            ssize_t len = readlink( path.c_str(), target, 4096 );

            if( len > 0 )
            {
                target[len] = 0;

                // A relative target is relative to the link's folder; an absolute one stands.
                std::string targetPath = target[0] == '/' ? std::string( target )
                                                          : folder + "/" + target;
                struct stat targetSt;

                // Only one link level is followed. If the target is missing or is itself a link,
                // the entry adds nothing to the stamp.
                if( lstat( targetPath.c_str(), &targetSt ) == 0 )
                    st = targetSt;
            }
        }

        if( S_ISREG( st.st_mode ) )
        {
            // A file modified at second 100 with 250 bytes adds 100250.
            stamp += static_cast<uint64_t>( st.st_mtime ) * 1000;
            stamp += static_cast<uint64_t>( st.st_size );
        }
    }

    closedir( dir );
    return static_cast<int64_t>( stamp );
}


FILE_CONTENT_VIEW::FILE_CONTENT_VIEW( const wxString& aPath )
{
    FD_CLOSER file{ open( aPath.fn_str(), O_RDONLY | O_CLOEXEC ) };

    if( file.fd < 0 )
        fail( "Cannot open file: ", aPath );

    struct stat st;

    if( fstat( file.fd, &st ) != 0 )
        fail( "Cannot stat file: ", aPath );

    if( st.st_size <= 0 )
        return;

    // Only a hint here, so its result is ignored, whereas OpenSequential treats a refusal as
    // failure.
    posix_fadvise( file.fd, 0, 0, POSIX_FADV_SEQUENTIAL );

    m_buffer.resize( static_cast<size_t>( st.st_size ) );
    size_t done = 0;

    // read may return less than asked, so it repeats until the size seen by fstat is reached.
    // Bytes appended later are left out; a file that shrank ends the loop early and makes the
    // constructor throw.
    while( done < m_buffer.size() )
    {
        ssize_t n = read( file.fd, m_buffer.data() + done, m_buffer.size() - done );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
            break;

        done += static_cast<size_t>( n );
    }

    if( done < m_buffer.size() )
    {
        m_buffer.clear();
        fail( "Failed to read file: ", aPath );
    }
}
} // namespace IO
} // namespace QOPLATFORM
