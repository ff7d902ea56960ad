#include <lockfile.h>

#include <stdexcept>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <file_ext.h>

const wxChar* const traceLocking = wxT( "ORVIL_LOCKING" );

namespace
{
// Readable by all, writable only by the holder.
constexpr int LOCK_FILE_MODE = wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IROTH;


wxString lockFileName( const wxString& aPath )
{
    wxFileName fn( aPath );
    fn.SetName( wxString::FromUTF8( FILEEXT::LockFilePrefix ) + fn.GetName() );
    fn.SetExt( fn.GetExt() + wxS( "." ) + wxString::FromUTF8( FILEEXT::LockFileExtension ) );
    return fn.GetFullPath();
}


/// The content of a lock file naming this process's user and host.
std::string ownerContent( const wxString& aUser, const wxString& aHost )
{
    nlohmann::json content = nlohmann::json::object();
    content["username"] = aUser.utf8_string();
    content["hostname"] = aHost.utf8_string();
    return content.dump();
}


void writeAll( wxFile& aFile, const std::string& aContent )
{
    if( aFile.Write( aContent.data(), aContent.size() ) != aContent.size() )
        throw std::runtime_error( "Failed to write lock file" );

    if( !aFile.Close() )
        throw std::runtime_error( "Failed to close lock file" );
}


// A lock file names a user and a host; anything much larger is not one.
constexpr size_t MAX_LOCK_FILE_SIZE = 64 * 1024;


/// Closes a descriptor when it goes out of scope.
struct FD_GUARD
{
    int fd;
    ~FD_GUARD() { close( fd ); }
};


/**
 * Reads and parses the lock file at aPath; throws on any failure. Only a regular file (or a link
 * to one) of at most MAX_LOCK_FILE_SIZE bytes is read, and it is opened without blocking, so a
 * pipe or a device in its place fails at once.
 */
nlohmann::json readLockFile( const wxString& aPath )
{
    std::string path( aPath.fn_str() );
    struct stat st;

    if( stat( path.c_str(), &st ) != 0 )
        throw std::runtime_error( "Failed to open lock file" );

    if( !S_ISREG( st.st_mode ) )
        throw std::runtime_error( "Lock file is not a regular file" );

    int fd = open( path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC );

    if( fd < 0 )
        throw std::runtime_error( "Failed to open lock file" );

    FD_GUARD guard{ fd };

    // Checked again on what was opened: the entry may have changed in between.
    if( fstat( fd, &st ) != 0 || !S_ISREG( st.st_mode ) )
        throw std::runtime_error( "Lock file is not a regular file" );

    if( static_cast<unsigned long long>( st.st_size ) > MAX_LOCK_FILE_SIZE )
        throw std::runtime_error( "Lock file is too large" );

    std::vector<char> bytes( MAX_LOCK_FILE_SIZE + 1 );
    size_t            total = 0;

    while( total < bytes.size() )
    {
        ssize_t count = read( fd, bytes.data() + total, bytes.size() - total );

        if( count < 0 && errno == EINTR )
            continue;

        if( count < 0 )
            throw std::runtime_error( "Failed to read lock file" );

        if( count == 0 )
            break;

        total += static_cast<size_t>( count );
    }

    if( total > MAX_LOCK_FILE_SIZE )
        throw std::runtime_error( "Lock file is too large" );

    wxString text;

    if( total > 0 )
        text = wxString( bytes.data(), wxConvAuto(), total );

    return nlohmann::json::parse( text.utf8_string(), nullptr, true, false );
}


wxString fromJsonString( const nlohmann::json& aObject, const char* aKey )
{
    return wxString::FromUTF8( aObject.at( aKey ).get<std::string>() );
}
} // namespace


LOCKFILE::LOCKFILE( const wxString& aFilename, bool aRemoveOnRelease ) :
        m_sourcePath( aFilename ),
        m_locked( false ),
        m_valid( false ),
        m_removeOnRelease( aRemoveOnRelease )
{
    if( m_sourcePath.IsEmpty() )
        return;

    wxLogTrace( traceLocking, wxS( "Trying to lock %s" ), m_sourcePath );

    wxString   lockPath = lockFileName( m_sourcePath );
    wxFileName lockName( lockPath );
    wxString   folder = lockName.GetPath();

    if( folder.IsEmpty() )
        folder = wxS( "." );

    if( !wxFileName::IsDirWritable( folder ) )
    {
        wxLogTrace( traceLocking, wxS( "File is not writable: %s" ), m_sourcePath );
        m_valid = true;
        m_removeOnRelease = false;
        return;
    }

    m_lockPath = lockPath;

    try
    {
        wxFile file;
        bool   created;

        {
            wxLogNull quiet;
            created = file.Create( m_lockPath, false, LOCK_FILE_MODE );
        }

        if( created )
        {
            m_locked = true;
            m_valid = true;
            m_ownerUser = wxGetUserId();
            m_ownerHost = wxGetHostName();
            writeAll( file, ownerContent( m_ownerUser, m_ownerHost ) );
            rememberWrittenFile();
            wxLogTrace( traceLocking, wxS( "Locked %s" ), m_sourcePath );
            return;
        }

        nlohmann::json content = readLockFile( m_lockPath );
        m_ownerUser = fromJsonString( content, "username" );
        m_ownerHost = fromJsonString( content, "hostname" );

        m_errorText = _( "Lock file already exists" );
        wxLogTrace( traceLocking, wxS( "Existing Lock for %s" ), m_sourcePath );
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "Got an error trying to lock %s: %s" ), m_sourcePath, wxString::FromUTF8( e.what() ) );

        if( m_locked )
        {
            wxLogNull quiet;
            wxRemoveFile( m_lockPath );
            m_locked = false;
        }

        m_errorText = _( "Failed to access lock file" );
        m_valid = false;
    }
}


LOCKFILE::LOCKFILE( LOCKFILE&& aOther ) noexcept :
        m_sourcePath( std::move( aOther.m_sourcePath ) ),
        m_lockPath( std::move( aOther.m_lockPath ) ),
        m_ownerUser( std::move( aOther.m_ownerUser ) ),
        m_ownerHost( std::move( aOther.m_ownerHost ) ),
        m_locked( aOther.m_locked ),
        m_valid( aOther.m_valid ),
        m_removeOnRelease( aOther.m_removeOnRelease ),
        m_errorText( std::move( aOther.m_errorText ) ),
        m_written( aOther.m_written )
{
    aOther.m_locked = false;
}


LOCKFILE::~LOCKFILE()
{
    UnlockFile();
}


bool LOCKFILE::IsHeldByCurrentUser() const
{
    return m_ownerUser == wxGetUserId() && m_ownerHost == wxGetHostName();
}


void LOCKFILE::OverrideLock( bool aRemoveOnRelease )
{
    wxLogTrace( traceLocking, wxS( "Overriding lock on %s" ), m_lockPath );

    if( m_locked )
    {
        wxLogTrace( traceLocking, wxS( "Upgraded lock on %s to delete on release" ), m_lockPath );
        m_removeOnRelease = aRemoveOnRelease;
        return;
    }

    try
    {
        wxFile file;
        bool   opened = false;

        if( !m_lockPath.IsEmpty() )
        {
            wxLogNull quiet;

            // Replace the old file rather than rewrite it in place, so that the new one is ours with our
            // permissions even when another user made the old one.
            if( wxFileName::FileExists( m_lockPath ) )
                wxRemoveFile( m_lockPath );

            opened = file.Create( m_lockPath, false, LOCK_FILE_MODE );
        }

        if( !opened )
            return;

        m_ownerUser = wxGetUserId();
        m_ownerHost = wxGetHostName();
        writeAll( file, ownerContent( m_ownerUser, m_ownerHost ) );
        rememberWrittenFile();

        m_locked = true;
        m_valid = true;
        m_removeOnRelease = aRemoveOnRelease;
        m_errorText.clear();
        wxLogTrace( traceLocking, wxS( "Successfully overrode lock on %s" ), m_lockPath );
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "Got exception trying to override lock on %s: %s" ), m_lockPath,
                    wxString::FromUTF8( e.what() ) );
    }
}


void LOCKFILE::UnlockFile()
{
    wxLogTrace( traceLocking, wxS( "Unlocking %s" ), m_lockPath );

    if( !m_locked || !checkUserAndHost() )
        return;

    if( !isWrittenFile() )
    {
        wxLogTrace( traceLocking, wxS( "Lock %s was replaced by another process; left in place" ), m_lockPath );
        return;
    }

    if( m_removeOnRelease )
    {
        wxLogNull quiet;
        wxRemoveFile( m_lockPath );
    }

    m_locked = false;
    m_valid = false;
    m_errorText.clear();
}


bool LOCKFILE::checkUserAndHost() const
{
    if( !wxFileName::FileExists( m_lockPath ) )
    {
        wxLogTrace( traceLocking, wxS( "File does not exist: %s" ), m_lockPath );
        return false;
    }

    try
    {
        nlohmann::json content = readLockFile( m_lockPath );

        if( fromJsonString( content, "username" ) == m_ownerUser
            && fromJsonString( content, "hostname" ) == m_ownerHost )
        {
            wxLogTrace( traceLocking, wxS( "User and host match for lock %s" ), m_lockPath );
            return true;
        }
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "Got exception trying to check user/host for lock on %s: %s" ), m_lockPath,
                    wxString::FromUTF8( e.what() ) );
    }

    wxLogTrace( traceLocking, wxS( "User and host DID NOT match for lock %s" ), m_lockPath );
    return false;
}


void LOCKFILE::rememberWrittenFile()
{
    struct stat st;

    if( lstat( m_lockPath.fn_str(), &st ) != 0 )
    {
        m_written = FILE_ID();
        return;
    }

    m_written = { static_cast<unsigned long long>( st.st_dev ), static_cast<unsigned long long>( st.st_ino ),
                  static_cast<long long>( st.st_ctim.tv_sec ), static_cast<long long>( st.st_ctim.tv_nsec ) };
}


bool LOCKFILE::isWrittenFile() const
{
    struct stat st;

    if( lstat( m_lockPath.fn_str(), &st ) != 0 )
        return false;

    FILE_ID now{ static_cast<unsigned long long>( st.st_dev ), static_cast<unsigned long long>( st.st_ino ),
                 static_cast<long long>( st.st_ctim.tv_sec ), static_cast<long long>( st.st_ctim.tv_nsec ) };
    return now == m_written;
}
