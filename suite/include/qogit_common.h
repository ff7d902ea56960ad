#ifndef QOGIT_COMMON_H
#define QOGIT_COMMON_H

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <wx/string.h>

struct git_credential;
struct git_repository;

/// Looks up a stored secret by (service, key): true when the store answered (aSecret empty when
/// nothing is stored).
using GIT_SECRET_LOOKUP = std::function<bool( const wxString& aService, const wxString& aKey, wxString& aSecret )>;

/// Installs where git passwords are read from (the desktop secret store in the program); none
/// installed: no stored passwords.
void SetGitSecretLookup( GIT_SECRET_LOOKUP aLookup );

/// Whether sending a password with aUrl would show it to the network: a plain "http://" address
/// whose host is not a loopback address, with aPassword or a password inside the address itself.
bool QogitPasswordTravelsInClear( const wxString& aUrl, const wxString& aPassword );

/// The host of aUrl ("scheme://[user[:password]@]host[:port]/..."), without brackets; empty when
/// the address has no scheme.
wxString QogitUrlHost( const wxString& aUrl );

/// aUrl without the user and password part of its authority ("https://u:p@host/x" gives
/// "https://host/x"); other forms (scp-like ssh, local paths) are returned unchanged.
wxString QogitUrlWithoutCredentials( const wxString& aUrl );

/// The message that refuses to send a password to aUrl in clear (see QogitPasswordTravelsInClear).
wxString QogitClearPasswordRefusal( const wxString& aUrl );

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

    /// The work folder of the repository, with a trailing separator; empty without one.
    wxString GetGitRootDirectory() const;

    /// Whether the repository has a remote to fetch from and push to.
    bool HasPushAndPullRemote() const;

    /// Whether the current branch holds commits its upstream lacks (all of them when it has no
    /// upstream yet).
    bool HasLocalCommits() const;

    /// The current branch first, then the other local branches by name.
    std::vector<wxString> GetBranchNames() const;

    /// Files (relative to the work folder) changed by local commits the upstream lacks, and by
    /// upstream commits the local branch lacks.
    std::pair<std::set<wxString>, std::set<wxString>> GetDifferentFiles() const;

    /// The name of the remote used for pull and push: "origin" when present, else the first one.
    wxString GetRemoteName() const;

    /// The URL of that remote; empty without one.
    wxString GetRemoteURL() const;

    /// The password of the remote at aUrl for the user name; looked up once from the secret store
    /// after each change of the user name.
    wxString GetPassword( const wxString& aUrl );

    /// Keeps aPassword for this session (never written anywhere).
    void SetPassword( const wxString& aPassword )
    {
        m_password = aPassword;
        m_passwordLookedUp = true;
    }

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

    /// How a remote is reached.
    enum class GIT_CONN_TYPE
    {
        HTTPS,
        SSH,
        LOCAL
    };

    /// The remote address a clone starts from (the repository's own remotes are not touched).
    void            SetRemote( const wxString& aUrl ) { m_remote = aUrl; }
    const wxString& GetRemote() const { return m_remote; }

    /// Derives the connection type from the address given to SetRemote.
    void          updateConnectionType();
    GIT_CONN_TYPE GetConnType() const { return m_connType; }

    /// The project files of the repository's index, relative to its work folder and '/'
    /// separated: those nearer the top first, then in name order. Empty without a repository.
    std::vector<wxString> GetProjectDirs() const;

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
    wxString        m_password;
    wxString        m_remote;
    GIT_CONN_TYPE   m_connType = GIT_CONN_TYPE::HTTPS;
};

/// Credentials of one network operation; libgit2 asks its callback for them.
struct QOGIT_CREDENTIALS
{
    QOGIT_COMMON* common = nullptr;
    int           userPassTries = 0;
    int           sshKeyTries = 0;
    int           sshAgentTries = 0;
    int           defaultTries = 0;
};

/// libgit2's credential callback; aPayload is a QOGIT_CREDENTIALS. Each kind is offered once.
int QogitCredentialCallback( git_credential** aOut, const char* aUrl, const char* aUsernameFromUrl,
                             unsigned int aAllowedTypes, void* aPayload );

#endif
