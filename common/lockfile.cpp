/*
 * Takes, reads, takes over and releases a lock kept as a small JSON file beside the guarded file.
 * The constructor calls publishLockFile without replacement; if a lock is already there,
 * readLockFile supplies its owner, and OverrideLock can later publish over it. After each
 * successful publish rememberWrittenFile notes the file's identity, and UnlockFile removes the
 * file only when both the recorded owner and that identity still match. The helpers throw on
 * failure, and the LOCKFILE methods catch this and turn it into log messages and member state.
 */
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


// The existing extension is kept and extended, so two files that differ only in extension get
// separate locks in their shared folder.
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


/**
 * Makes aContent appear at aLockPath whole or not at all: it is written to a fresh file beside the
 * lock, which is then linked into place (an existing lock is kept: false) or, with aReplace,
 * renamed over it. Throws when the file cannot be written.
 */
bool publishLockFile( const wxString& aLockPath, const std::string& aContent, bool aReplace )
{
    std::string lock( aLockPath.fn_str() );
    std::string temp = lock + ".XXXXXX";
    // mkstemp fills in the X's in place, so temp then holds the real name. The file has to lie in
    // the lock's folder, because link and rename do not work across file systems.
    int         fd = mkstemp( temp.data() );

    if( fd < 0 )
        throw std::runtime_error( "Failed to create lock file" );

    // mkstemp creates the file for its owner only; without this step other users could not read
    // who holds the lock.
    bool        ok = fchmod( fd, LOCK_FILE_MODE ) == 0;
    const char* data = aContent.data();
    size_t      left = aContent.size();

    while( ok && left > 0 )
    {
        // write may accept only part of the data, so the loop advances by what was taken. A count
        // of 0 ends it as a failure instead of looping forever.
        ssize_t count = write( fd, data, left );

        if( count < 0 && errno == EINTR )
            continue;

        ok = count > 0;

        if( ok )
        {
            data += count;
            left -= static_cast<size_t>( count );
        }
    }

    // close stands first in the test so that the descriptor is released after a failed write too;
    // it can also report a write error that was delayed.
    if( close( fd ) != 0 || !ok )
    {
        unlink( temp.c_str() );
        throw std::runtime_error( "Failed to write lock file" );
    }

    if( aReplace )
    {
        if( rename( temp.c_str(), lock.c_str() ) != 0 )
        {
            unlink( temp.c_str() );
            throw std::runtime_error( "Failed to replace lock file" );
        }

        return true;
    }

    // link fails with EEXIST when the name is taken, so of two processes racing for the lock only
    // one gets 0.
    int linked = link( temp.c_str(), lock.c_str() );
    // Saved before unlink, which may overwrite errno.
    int error = errno;
    unlink( temp.c_str() );

    if( linked == 0 )
        return true;

    if( error == EEXIST )
        return false;

    // A file system without hard links: exclusive creation, written afterwards.
    if( error == EPERM || error == EOPNOTSUPP || error == EMLINK )
    {
        int direct = open( lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, LOCK_FILE_MODE );

        if( direct < 0 && errno == EEXIST )
            return false;

        if( direct < 0 )
            throw std::runtime_error( "Failed to create lock file" );

        bool written = fchmod( direct, LOCK_FILE_MODE ) == 0
                       && write( direct, aContent.data(), aContent.size() ) == static_cast<ssize_t>( aContent.size() );

        if( close( direct ) != 0 || !written )
        {
            // O_EXCL showed that this call created the file, so what is removed is our own
            // unfinished lock.
            unlink( lock.c_str() );
            throw std::runtime_error( "Failed to write lock file" );
        }

        return true;
    }

    throw std::runtime_error( "Failed to create lock file" );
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

    // Tested before open, since merely opening a device can have effects.
    if( stat( path.c_str(), &st ) != 0 )
        throw std::runtime_error( "Failed to open lock file" );

    if( !S_ISREG( st.st_mode ) )
        throw std::runtime_error( "Lock file is not a regular file" );

    int fd = open( path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC );

    if( fd < 0 )
        throw std::runtime_error( "Failed to open lock file" );

    // From here on each exit closes the descriptor, including the exceptions below and those of
    // the JSON parser.
    FD_GUARD guard{ fd };

    // Checked again on what was opened: the entry may have changed in between.
    if( fstat( fd, &st ) != 0 || !S_ISREG( st.st_mode ) )
        throw std::runtime_error( "Lock file is not a regular file" );

    if( static_cast<unsigned long long>( st.st_size ) > MAX_LOCK_FILE_SIZE )
        throw std::runtime_error( "Lock file is too large" );

    // One byte over the limit: a file that grows after fstat can fill all 65537 bytes, which the
    // test after the loop rejects, while exactly 65536 pass.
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

    // The arguments ask for exceptions and no comment support. An empty file leaves text empty,
    // which is a parse error too.
    return nlohmann::json::parse( text.utf8_string(), nullptr, true, false );
}


// at() throws on a missing key and get() on a value that is not a string, so a malformed lock
// reaches the callers' std::exception handlers.
wxString fromJsonString( const nlohmann::json& aObject, const char* aKey )
{
    return wxString::FromUTF8( aObject.at( aKey ).get<std::string>() );
}
} // namespace


// An empty name leaves the object neither valid nor locked. An unwritable folder gives valid but
// not locked, a newly written lock file gives both, and an existing or inaccessible lock gives
// neither, with an error text. A lock of this same user counts as existing: IsHeldByCurrentUser
// tells it apart and OverrideLock can take it.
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
        // m_lockPath stays empty on this path, which makes a later OverrideLock return without
        // doing anything.
        m_valid = true;
        m_removeOnRelease = false;

        // No lock can be taken here, but one that is there still tells who has the file open.
        try
        {
            if( wxFileName::FileExists( lockPath ) )
            {
                nlohmann::json content = readLockFile( lockPath );
                m_ownerUser = fromJsonString( content, "username" );
                m_ownerHost = fromJsonString( content, "hostname" );
            }
        }
        catch( const std::exception& e )
        {
            wxLogTrace( traceLocking, wxS( "Unreadable lock in a read-only folder: %s" ), wxString::FromUTF8( e.what() ) );
            // The user may have been read before the host failed; half an owner is not kept.
            m_ownerUser.clear();
            m_ownerHost.clear();
        }

        return;
    }

    m_lockPath = lockPath;

    try
    {
        wxString user = wxGetUserId();
        wxString host = wxGetHostName();

        if( publishLockFile( m_lockPath, ownerContent( user, host ), false ) )
        {
            m_locked = true;
            m_valid = true;
            m_ownerUser = user;
            m_ownerHost = host;
            // Has to follow publishLockFile: linking and unlinking the temporary name changes the
            // inode's change time, which is part of the noted identity.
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
    // Without this both objects would release the same lock file, the moved-from one as soon as it
    // is destroyed.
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
        // The file stays as it was written, so the identity noted for it still holds; only the
        // behaviour at release changes.
        wxLogTrace( traceLocking, wxS( "Upgraded lock on %s to delete on release" ), m_lockPath );
        m_removeOnRelease = aRemoveOnRelease;
        return;
    }

    if( m_lockPath.IsEmpty() )
        return;

    try
    {
        wxString user = wxGetUserId();
        wxString host = wxGetHostName();

        // Replaced in one step, so that the new file is ours with our permissions even when another
        // user made the old one, and a reader never sees it half written.
        publishLockFile( m_lockPath, ownerContent( user, host ), true );

        // The members change only after the publish succeeded, so a failed takeover leaves the
        // earlier owner and error text readable.
        m_ownerUser = user;
        m_ownerHost = host;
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

    // A second call, such as the destructor after an explicit unlock, stops at m_locked.
    if( !m_locked || !checkUserAndHost() )
        return;

    // Matching user and host do not prove that the lock is ours: another process of the same user
    // writes identical content, so the file's identity decides.
    if( !isWrittenFile() )
    {
        wxLogTrace( traceLocking, wxS( "Lock %s was replaced by another process; left in place" ), m_lockPath );
        return;
    }

    // Without removal the file stays on disk, and a later LOCKFILE for this path finds it as an
    // existing lock.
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
    // A missing file is only traced here; readLockFile would throw and turn it into a logged
    // error.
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
        // Zeros replace the values of an earlier file, so that a stale identity is not compared at
        // release.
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

    // Device and inode alone are not enough, because the inode number of a deleted file can be
    // reused; the change time tells the two apart. A chmod or a new hard link alters that time as
    // well, and the file then no longer counts as ours.
    FILE_ID now{ static_cast<unsigned long long>( st.st_dev ), static_cast<unsigned long long>( st.st_ino ),
                 static_cast<long long>( st.st_ctim.tv_sec ), static_cast<long long>( st.st_ctim.tv_nsec ) };
    return now == m_written;
}
