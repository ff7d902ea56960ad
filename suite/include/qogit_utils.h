#ifndef QOGIT_UTILS_H
#define QOGIT_UTILS_H

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include <qogit_common.h>

struct git_credential;
struct git_indexer_progress;
struct git_remote;
struct git_repository;
class PROGRESS_REPORTER;
class QOGIT_COMMON;

namespace QOGIT
{
namespace PROJECT_GIT_UTILS
{
/// The repository that holds aPath (searching up from it); null when there is none or aPath is
/// empty. The caller owns the handle.
git_repository* GetRepositoryForFile( const char* aPath );

/// The work folder of a repository as seen through aProjectDir: when aProjectDir reaches the
/// repository through a symbolic link, the linked form of aWorkDir; otherwise aWorkDir. Both
/// results end with a separator.
wxString ComputeSymlinkPreservingWorkDir( const wxString& aProjectDir, const wxString& aWorkDir );

/// Frees aRepo (set to null). With aRemoveGitDir the ".git" folder of aProjectPath is removed
/// too; a failure is written to aErrors when given. True unless the removal failed.
bool RemoveVCS( git_repository*& aRepo, const wxString& aProjectPath, bool aRemoveGitDir, wxString* aErrors );

/// Makes the local branch aName at the current commit; 0 on success.
int CreateBranch( git_repository* aRepo, const wxString& aName );
} // namespace PROJECT_GIT_UTILS
} // namespace QOGIT


/// Git state of one file: the tree's state index and libgit2's status flags.
struct FileStatus
{
    wxString     filePath;
    int          status = 0;
    unsigned int gitStatus = 0;
};

/// State indices of FileStatus::status; they index the project tree's state icons. Untracked and
/// ignored files show no icon; current, conflicted and ignored files have nothing to commit.
enum GIT_FILE_STATE
{
    GIT_FILE_STATE_UNTRACKED = 0,
    GIT_FILE_STATE_CURRENT = 1,
    GIT_FILE_STATE_MODIFIED = 2,
    GIT_FILE_STATE_ADDED = 3,
    GIT_FILE_STATE_DELETED = 4,
    GIT_FILE_STATE_BEHIND = 5,
    GIT_FILE_STATE_AHEAD = 6,
    GIT_FILE_STATE_CONFLICT = 7,
    GIT_FILE_STATE_IGNORED = 8
};

/// Whether aUrl is a local path relative to the working tree (as "../remote.git"): neither absolute
/// nor an address with a scheme or the "host:path" form.
bool QogitIsRelativeLocalUrl( const std::string& aUrl );

/// Points aRemote (looked up in aRepo) at its fetch and push URLs resolved against the working
/// tree's top folder (the repository folder when bare) when they are relative local paths, as git
/// does; the stored configuration is not changed. False when a URL could not be set.
bool QogitResolveRelativeRemoteUrls( git_remote* aRemote, git_repository* aRepo );

/// Error messages of a git operation, newest last.
class QOGIT_ERRORS
{
public:
    /// The newest message, removed from the list; "No error" when there is none.
    wxString GetErrorString();

    void AddErrorString( const wxString& aMessage ) { m_errors.push_back( aMessage ); }

    /// Adds aWhat and libgit2's last error message.
    void AddGitError( const wxString& aWhat );

protected:
    std::vector<wxString> m_errors;
};

/// Progress of a git operation, shown by an optional reporter that it does not own.
class GIT_PROGRESS
{
public:
    void               SetProgressReporter( PROGRESS_REPORTER* aReporter ) { m_progressReporter = aReporter; }
    PROGRESS_REPORTER* GetProgressReporter() const { return m_progressReporter; }

protected:
    PROGRESS_REPORTER* m_progressReporter = nullptr;
};

/// What one git operation on a git state (not owned) keeps: its errors, its progress and how
/// often each kind of credential was offered. The payload of credentials_cb.
class QOGIT_REPO_MIXIN : public QOGIT_ERRORS, public GIT_PROGRESS
{
public:
    explicit QOGIT_REPO_MIXIN( QOGIT_COMMON* aCommon ) { m_credentials.common = aCommon; }

    QOGIT_COMMON*      GetCommon() const { return m_credentials.common; }
    QOGIT_CREDENTIALS& GetCredentials() { return m_credentials; }

private:
    QOGIT_CREDENTIALS m_credentials;
};

/// libgit2's credential callback for a QOGIT_REPO_MIXIN payload: answers from its git state's user
/// name, password and SSH key, each kind once per mixin.
int credentials_cb( git_credential** aOut, const char* aUrl, const char* aUsernameFromUrl, unsigned int aAllowedTypes,
                    void* aPayload );

/// Status of the working tree of the repository of a QOGIT_COMMON.
class GIT_STATUS_HANDLER
{
public:
    explicit GIT_STATUS_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon ) {}

    /// Whether any file differs from HEAD (untracked files included, ignored ones not).
    bool HasChangedFiles();

    /// Absolute path to state of every file below aPathspec (a folder relative to the work
    /// folder, with a trailing separator; empty: the whole work folder), current files included.
    std::map<wxString, FileStatus> GetFileStatus( const wxString& aPathspec = wxEmptyString );

    /// Marks the current files of aStates that local commits changed as ahead, and those that
    /// upstream commits changed as behind (both sets relative to the work folder).
    void UpdateRemoteStatus( const std::set<wxString>& aLocalChanged, const std::set<wxString>& aRemoteChanged,
                             std::map<wxString, FileStatus>& aStates );

    /// The repository's work folder, with a trailing separator; empty without one.
    wxString GetWorkingDirectory();

    wxString GetCurrentBranchName();

private:
    QOGIT_COMMON* m_common;
};

/// Base of the handlers that talk to a remote: the git state, an optional progress reporter.
class QOGIT_REMOTE_HANDLER : public QOGIT_ERRORS
{
public:
    using CredentialCallback = int ( * )( git_credential**, const char*, const char*, unsigned int, void* );

    explicit QOGIT_REMOTE_HANDLER( QOGIT_COMMON* aCommon );
    virtual ~QOGIT_REMOTE_HANDLER();

    /// Takes ownership of aReporter, which shows the transfer.
    void SetProgressReporter( std::unique_ptr<PROGRESS_REPORTER> aReporter );

    /// Answers the transfer's credential requests with aCallback and aPayload in place of the
    /// git state's user name, password and key.
    void SetCredentialCallback( CredentialCallback aCallback, void* aPayload )
    {
        m_credentialCallback = aCallback;
        m_credentialPayload = aPayload;
    }

protected:
    /// Waits a little for the git-action mutex of the GUI commands; false (with an error) when
    /// another operation keeps it.
    bool lockForCommand( std::unique_lock<std::mutex>& aLock );

    /// Fetches aRemote (a remote name); false with an error on failure.
    bool fetchRemote( const char* aRemote );

    static int transferProgress( const git_indexer_progress* aStats, void* aPayload );

    QOGIT_COMMON*                      m_common;
    std::unique_ptr<PROGRESS_REPORTER> m_reporter;
    CredentialCallback                 m_credentialCallback = nullptr;
    void*                              m_credentialPayload = nullptr;
};

/// Fetches from the remotes, and pulls the current branch's upstream into it.
class GIT_PULL_HANDLER : public QOGIT_REMOTE_HANDLER
{
public:
    explicit GIT_PULL_HANDLER( QOGIT_COMMON* aCommon ) : QOGIT_REMOTE_HANDLER( aCommon ) {}

    /// Fetches every remote; stops when the cancel flag of the git state is set. False when
    /// there was no remote, a fetch failed, or (unless aSkipLock) another operation held the
    /// git-action mutex.
    bool PerformFetch( bool aSkipLock = false );

    /// Fetches, then fast-forwards or merges the upstream into the current branch. 0 on
    /// success (also when up to date), negative on failure; conflicts stop before committing.
    int PerformPull();

    /// The two halves of PerformPull, for a caller that keeps its own lock: fetching the remote
    /// (GetRemoteName) and merging the current branch's upstream into it.
    bool FetchDefaultRemote();
    int  MergeUpstream();

    enum class OUTCOME
    {
        NONE,         ///< Not merged (yet), or failed.
        NO_UPSTREAM,  ///< The remote has no branch to pull from.
        UP_TO_DATE,
        FAST_FORWARD,
        MERGED,
        CONFLICTS     ///< The merge stopped; the conflicting files are left to resolve.
    };

    OUTCOME GetOutcome() const { return m_outcome; }

    /// The files (relative to the work folder) the merge left in conflict.
    const std::vector<std::string>& GetConflicts() const { return m_conflicts; }

private:
    OUTCOME                  m_outcome = OUTCOME::NONE;
    std::vector<std::string> m_conflicts;
};

/// Pushes the current branch to its remote.
class GIT_PUSH_HANDLER : public QOGIT_REMOTE_HANDLER
{
public:
    explicit GIT_PUSH_HANDLER( QOGIT_COMMON* aCommon ) : QOGIT_REMOTE_HANDLER( aCommon ) {}

    /// 0 on success; the branch then tracks the remote's branch of the same name.
    int PerformPush();
};

/// Clones the remote address of a git state (QOGIT_COMMON::SetRemote) into a folder.
class GIT_CLONE_HANDLER : public QOGIT_REMOTE_HANDLER
{
public:
    explicit GIT_CLONE_HANDLER( QOGIT_COMMON* aCommon ) : QOGIT_REMOTE_HANDLER( aCommon ) {}

    void            SetClonePath( const wxString& aPath ) { m_clonePath = aPath; }
    const wxString& GetClonePath() const { return m_clonePath; }

    /// Clones and checks out the default branch into the clone folder (missing or empty), then
    /// gives the new repository to the git state. A password is refused over an address where
    /// it would travel in clear (QogitPasswordTravelsInClear). False with an error on failure.
    bool PerformClone();

private:
    wxString m_clonePath;
};

/// Connection of the default remote.
struct RemoteConfig
{
    wxString url;
    wxString username;
    wxString password;
    wxString sshKey;
    int      connType = 0; ///< 0 HTTPS, 1 SSH, 2 local
};

/// Puts a folder under version control.
class GIT_INIT_HANDLER : public QOGIT_ERRORS
{
public:
    explicit GIT_INIT_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon ) {}

    /// Whether aDir is the work folder of a repository.
    bool IsRepository( const wxString& aDir );

    /// Makes a repository in aDir and gives it to the git state; 0 on success.
    int InitializeRepository( const wxString& aDir );

    /// Adds the remote "origin" with the URL stripped of any credentials; the user name, password
    /// and SSH key go to the git state only. True on success.
    bool SetupRemote( const RemoteConfig& aConfig );

private:
    QOGIT_COMMON* m_common;
};

/// Switches the work folder to another branch.
class GIT_BRANCH_HANDLER : public QOGIT_ERRORS
{
public:
    explicit GIT_BRANCH_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon ) {}

    /// Checks out the local branch aName (made from the remote's branch when only that exists);
    /// local changes that the switch would overwrite stop it. 0 on success.
    int SwitchToBranch( const wxString& aName );

private:
    QOGIT_COMMON* m_common;
};

/// Commits chosen files.
class GIT_COMMIT_HANDLER : public QOGIT_ERRORS
{
public:
    explicit GIT_COMMIT_HANDLER( git_repository* aRepo ) : m_repo( aRepo ) {}

    /// Stages aFiles (relative to the work folder; deleted files are removed) and commits them on
    /// the current branch. 0 on success.
    int PerformCommit( const std::vector<wxString>& aFiles, const wxString& aMessage, const wxString& aAuthorName,
                       const wxString& aAuthorEmail );

private:
    git_repository* m_repo;
};

/// The author git would use.
struct GIT_USER_CONFIG
{
    wxString authorName;
    wxString authorEmail;
};

class GIT_CONFIG_HANDLER
{
public:
    explicit GIT_CONFIG_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon ) {}

    /// user.name and user.email of the repository's configuration (with the user's and the
    /// system's); the login name and login@host where they are missing.
    GIT_USER_CONFIG GetUserConfig();

private:
    QOGIT_COMMON* m_common;
};

/// Pull, then push (git's sync); on the git state, whose credentials both need.
class GIT_SYNC_HANDLER : public QOGIT_ERRORS
{
public:
    explicit GIT_SYNC_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon ) {}

    /// 0 when both succeeded.
    int PerformSync();

private:
    QOGIT_COMMON* m_common;
};

/// Marks conflicted files resolved: their work-folder content goes to the index.
class GIT_RESOLVE_CONFLICT_HANDLER : public QOGIT_ERRORS
{
public:
    explicit GIT_RESOLVE_CONFLICT_HANDLER( git_repository* aRepo ) : m_repo( aRepo ) {}
    int PerformResolveConflict();

private:
    git_repository* m_repo;
};

/// Reverts the current commit with a new commit.
class GIT_REVERT_HANDLER : public QOGIT_ERRORS
{
public:
    explicit GIT_REVERT_HANDLER( git_repository* aRepo ) : m_repo( aRepo ) {}
    int PerformRevert();

private:
    git_repository* m_repo;
};

/// Removes files from the index, keeping them in the work folder.
class GIT_REMOVE_FROM_INDEX_HANDLER : public QOGIT_ERRORS
{
public:
    explicit GIT_REMOVE_FROM_INDEX_HANDLER( git_repository* aRepo ) : m_repo( aRepo ) {}

    /// aFiles: paths relative to the work folder.
    void AddFiles( const std::vector<wxString>& aFiles ) { m_files.insert( m_files.end(), aFiles.begin(), aFiles.end() ); }
    int  PerformRemoveFromIndex();

private:
    git_repository*       m_repo;
    std::vector<wxString> m_files;
};

#endif
