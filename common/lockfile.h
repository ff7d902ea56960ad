#ifndef LOCKFILE_H
#define LOCKFILE_H

#include <string>

#include <wx/string.h>

/// Trace mask of the lock-file code ("ORVIL_LOCKING").
extern const wxChar* const traceLocking;

/**
 * Lock on one file: a small file beside it that names the user and host holding it.
 *
 * Locks are moved, never copied; only the object that created or took over the lock file releases it.
 */
class LOCKFILE
{
public:
    /// Tries to lock aFilename at once; see IsValid() for the outcome.
    LOCKFILE( const wxString& aFilename, bool aRemoveOnRelease );

    LOCKFILE( LOCKFILE&& aOther ) noexcept;

    LOCKFILE( const LOCKFILE& ) = delete;
    LOCKFILE& operator=( const LOCKFILE& ) = delete;
    LOCKFILE& operator=( LOCKFILE&& ) = delete;

    ~LOCKFILE();

    /// True when the caller may go ahead: this object holds the lock, or the folder is not writable
    /// so that no lock can be taken (a lock file found there still gives its owner).
    bool IsValid() const { return m_valid; }

    /// True when this object wrote the lock file and holds it.
    bool IsLocked() const { return m_locked; }

    /// True when the recorded holder is this process's user on this host.
    bool IsHeldByCurrentUser() const;

    const wxString& GetOwnerUser() const { return m_ownerUser; }
    const wxString& GetOwnerHost() const { return m_ownerHost; }

    /// Why the lock is not valid; empty when it is.
    const wxString& GetErrorText() const { return m_errorText; }

    /// Takes the lock over from whoever holds it. Read IsValid() afterwards.
    void OverrideLock( bool aRemoveOnRelease );

    /// Releases the lock, unless the file on disk is no longer the one this object wrote (another
    /// process took it over, even one of the same user on the same host).
    void UnlockFile();

private:
    /// Whether the lock file on disk still names this object's owner.
    bool checkUserAndHost() const;

    /// Notes which file on disk this object wrote, to know it again at release.
    void rememberWrittenFile();

    /// Whether the lock file on disk is still the one this object wrote.
    bool isWrittenFile() const;

    wxString m_sourcePath;
    wxString m_lockPath;
    wxString m_ownerUser;
    wxString m_ownerHost;
    bool     m_locked;
    bool     m_valid;
    bool     m_removeOnRelease;
    wxString m_errorText;

    /// The file this object wrote: device, inode and change time.
    struct FILE_ID
    {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long          changeSec = 0;
        long long          changeNsec = 0;

        bool operator==( const FILE_ID& ) const = default;
    };

    FILE_ID m_written;
};

#endif
