#ifndef GIT_VCS_BRIDGE_H
#define GIT_VCS_BRIDGE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

typedef struct git_repository git_repository;
typedef struct git_oid        git_oid;

class VCS_HISTORY_ORDERS;

/// The version-control module's access to a project's git repository. Results come back as JSON
/// or plain UTF-8 strings; every failure is a std::runtime_error whose text is shown to the user,
/// "No repository open" on a closed bridge or "<step>: <library message>".
///
/// Repository paths are UTF-8, relative to the working directory, with "/" separators.
/// Every public operation holds m_repoMutex for its whole run, so one bridge may be shared by the
/// GUI thread and transfer workers; only the network part of a fetch, push or pull runs without
/// it, on a repository handle of its own, so a slow remote never holds up the GUI thread.
class GIT_VCS_BRIDGE
{
public:
    GIT_VCS_BRIDGE();
    ~GIT_VCS_BRIDGE();

    GIT_VCS_BRIDGE( const GIT_VCS_BRIDGE& ) = delete;
    GIT_VCS_BRIDGE& operator=( const GIT_VCS_BRIDGE& ) = delete;

    /// Opens the repository at aDirectory or in a folder above it; false (and a line on standard
    /// error) when there is none or it is refused. A detached HEAD is put back on a branch that
    /// holds its commit.
    bool OpenRepo( const wxString& aDirectory );

    /// {"staged": [{"path", "status"}], "unstaged": [...], "untracked": [path, ...]}.
    nlohmann::json GetStatus();

    /// Up to aMaxCount commits reachable from HEAD after skipping aSkip, in libgit2's topological
    /// order with commit times. The order is found once per HEAD commit, on a worker that starts
    /// when the repository opens; a page waits only for what is left of it.
    nlohmann::json GetHistory( int aMaxCount, int aSkip );

    /// {"current", "local": [...], "remote": [...]}; remote branches shadowed by a local one are
    /// left out.
    nlohmann::json GetBranches();

    /// [{"path", "oldPath", "status"}] of the commit aHash against its first parent.
    nlohmann::json GetCommitFiles( const std::string& aHash );

    /// [{"name", "url"}].
    nlohmann::json GetRemotes();

    /// {"name", "email"} from the repository's configuration, or the user's without a repository.
    nlohmann::json GetUserConfig();

    /// The unified diff of aPath between two sides, each a revision, "INDEX" for the staging area
    /// or "" for the working copy: {"filePath", "patch", "oldContent", "newContent"}, or
    /// {"filePath", "isBinary": true} when a side holds a zero byte. newCommit "INDEX" compares
    /// the old commit (HEAD when empty) with the index; an empty newCommit compares the index
    /// (oldCommit "INDEX") or the old commit's tree, untracked files included, with the working copy.
    nlohmann::json GetTextDiff( const std::string& aOldCommit, const std::string& aNewCommit,
                                const std::string& aPath );

    /// The bytes of aPath at the commit with the full id aCommit; throws per failed step.
    std::string GetFileAtCommit( const std::string& aCommit, const std::string& aPath );

    /// The full id of the object that aRevision names, or aRevision itself.
    std::string ResolveRef( const std::string& aRevision );

    /// Parses up to 40 hexadecimal digits (shorter texts are padded with zeros).
    bool ResolveOid( const std::string& aHex, git_oid& aOid );

    /// Creates (or reopens) a repository at aDirectory with HEAD on "main" and the default
    /// ".gitignore" staged; the bridge is then open on it.
    void InitRepo( const wxString& aDirectory );

    /// Stages files, folders and deletions; paths that are nowhere are skipped.
    void Stage( const std::vector<std::string>& aPaths );

    /// Gives the index entries of aPaths HEAD's content again (removes them without a commit).
    void Unstage( const std::vector<std::string>& aPaths );

    /// Deletes untracked files and restores the others from HEAD.
    void DiscardChanges( const std::vector<std::string>& aPaths );

    /// Commits the index on HEAD; returns {"hash"}.
    nlohmann::json Commit( const std::string& aMessage, const std::string& aAuthorName,
                           const std::string& aAuthorEmail );

    /// Creates a branch at HEAD's commit without switching to it.
    void CreateBranch( const std::string& aName );

    /// Switches to a local branch, or to a remote-tracking one such as origin/feature through a
    /// local branch of the same short name. The files are checked out before HEAD moves, so a
    /// local change in the way fails the switch and nothing changes.
    void SwitchBranch( const std::string& aName );

    void AddRemote( const std::string& aName, const std::string& aUrl );

    /// Fetches aRemote (the first remote when empty) with its configured refspecs.
    void Fetch( const std::string& aRemote );

    /// Pushes the current branch to the branch of the same name on aRemote and makes that its
    /// upstream; failures come back in the payload {"success", "message", ...}.
    nlohmann::json Push( const std::string& aRemote );

    /// The project tree's pull (GIT_PULL_HANDLER): fetches the default remote ("origin", else the
    /// first) without the lock, then fast-forwards or merges the upstream under it. Answers
    /// {"success", "message", "conflicts"}: a conflicting merge succeeds with the conflicting
    /// files listed and left to resolve; a failure answers its error text.
    nlohmann::json Pull();

    /// {"ahead", "behind", "remote"} of the current branch against its upstream.
    nlohmann::json GetAheadBehind();

    /// Connects aUsername at aHost with aToken; throws when the credential file cannot be written
    /// or the secret store refuses.
    static void StoreCredential( const std::string& aHost, const std::string& aUsername, const std::string& aToken );

    static std::string GetGitHubToken();
    static std::string GetGitLabToken();
    static std::string GetUsernameForHost( const std::string& aHost );

    /// The connection record.
    static nlohmann::json GetVcsCredential();

    // Read by the page request handler under m_repoMutex.
    git_repository*      m_repo;
    wxString             m_repoPath;
    std::recursive_mutex m_repoMutex;

    /// The history's orders of the open repository (tests and benches look at them).
    VCS_HISTORY_ORDERS* HistoryOrders() { return m_history.get(); }

private:
    /// New history orders for the repository now open (none without one), the walk from its HEAD
    /// started on their worker.
    void resetHistory();

    std::unique_ptr<VCS_HISTORY_ORDERS> m_history;
};

/// The bytes of a working-tree file, or "" when it cannot be read. The caller holds the lock and
/// has found the repository open.
std::string ReadWorkdirFile( GIT_VCS_BRIDGE& aBridge, const std::string& aPath );

/// Where GitWindowStatus found its answer.
enum class VCS_STATUS_SOURCE
{
    SCAN,                   ///< the project tree's status scan alone
    SCAN_AND_RENAME_SEARCH, ///< the scan, and libgit2's status of the files a rename could pair
    LIBRARY                 ///< libgit2's status of everything
};

/// The version-control window's status of aRepo, GIT_VCS_BRIDGE::GetStatus's answer. With aUseScan
/// it comes from the project tree's status scan wherever that gives libgit2's answer: libgit2's
/// own status answers for the deleted, added and untracked files when its rename search could
/// pair two of them, and for everything when the scan leaves the repository to it (conflicts,
/// submodules, nested repositories, a changed file type and the rest the scan's header lists).
/// Throws as GetStatus does.
nlohmann::json GitWindowStatus( git_repository* aRepo, bool aUseScan, VCS_STATUS_SOURCE* aSource = nullptr );

/// Throws "<aStep>: <last library message>" for a negative aResult.
void GitErrorThrow( int aResult, const std::string& aStep );

/// The status word ("added", "modified", ...) of libgit2 status bits.
std::string GitStatusWord( uint16_t aBits, bool aStaged );

/// Credential callback of fetch and push. aPayload is a VCS_TRANSFER_CREDENTIALS of the transfer
/// (or null): each kind of credential is offered once per transfer, then authentication fails.
int GitCredentialCallback( struct git_credential** aOut, const char* aUrl, const char* aUsernameFromUrl,
                           unsigned int aAllowedTypes, void* aPayload );

/// What one transfer has offered already.
struct VCS_TRANSFER_CREDENTIALS
{
    bool userPass = false;
    bool sshAgent = false;
    bool defaultCredential = false;
};

/// Written into a new repository's ".gitignore".
extern const char* const DefaultGitignoreText;

#endif
