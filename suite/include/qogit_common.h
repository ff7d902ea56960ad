#ifndef QOGIT_COMMON_H
#define QOGIT_COMMON_H

#include <atomic>
#include <mutex>

#include <wx/string.h>

struct git_repository;

/// The git state of a project tree: the repository handle (owned), the project folder, the user
/// name and SSH key of its remote, a cancel flag that running git work polls, and the mutex every
/// git operation holds while it runs.
class QOGIT_COMMON
{
public:
    /// Takes ownership of aRepository (may be null: no repository).
    explicit QOGIT_COMMON( git_repository* aRepository = nullptr );

    /// Frees the repository handle, when one is still held.
    ~QOGIT_COMMON();

    QOGIT_COMMON( const QOGIT_COMMON& ) = delete;
    QOGIT_COMMON& operator=( const QOGIT_COMMON& ) = delete;

    git_repository* GetRepo() const { return m_repo; }

    /// Replaces the handle without freeing the one held before: the caller frees or keeps it.
    void SetRepo( git_repository* aRepository ) { m_repo = aRepository; }

    const wxString& GetProjectDir() const { return m_projectDir; }
    void            SetProjectDir( const wxString& aDir ) { m_projectDir = aDir; }

    const wxString& GetUsername() const { return m_username; }

    /// Also marks the stored password as not yet looked up.
    void SetUsername( const wxString& aName )
    {
        m_username = aName;
        m_passwordLookedUp = false;
    }

    bool PasswordLookedUp() const { return m_passwordLookedUp; }

    /// Reads the name of the branch HEAD points at (empty when detached or without repository).
    void            UpdateCurrentBranchInfo();
    const wxString& GetCurrentBranchName() const { return m_currentBranch; }

    const wxString& GetSSHKey() const { return m_sshKey; }
    void            SetSSHKey( const wxString& aPath ) { m_sshKey = aPath; }

    void SetCancelled( bool aCancel ) { m_cancel.store( aCancel ); }
    bool IsCancelled() const { return m_cancel.load(); }

    /// Held by every git operation on the repository while it runs.
    std::mutex& GetGitActionMutex() { return m_gitActionMutex; }

    std::atomic<bool> m_cancel;

private:
    git_repository* m_repo;
    wxString        m_projectDir;
    wxString        m_username;
    wxString        m_sshKey;
    wxString        m_currentBranch;
    bool            m_passwordLookedUp;
    std::mutex      m_gitActionMutex;
};

#endif
