#ifndef QOGIT_UTILS_H
#define QOGIT_UTILS_H

#include <map>
#include <set>

#include <wx/string.h>

struct git_repository;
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
} // namespace PROJECT_GIT_UTILS
} // namespace QOGIT


/// Git state of one file: the tree's state index and libgit2's status flags.
struct FileStatus
{
    wxString     filePath;
    int          status = 0;
    unsigned int gitStatus = 0;
};

/// State indices of FileStatus::status; they index the project tree's state icons.
enum GIT_FILE_STATE
{
    GIT_FILE_STATE_NONE = 0,      ///< not tracked and not to be shown (ignored)
    GIT_FILE_STATE_MODIFIED = 1,
    GIT_FILE_STATE_ADDED = 2,
    GIT_FILE_STATE_DELETED = 3,
    GIT_FILE_STATE_BEHIND = 4,
    GIT_FILE_STATE_AHEAD = 5,
    GIT_FILE_STATE_CONFLICT = 6,
    GIT_FILE_STATE_UNTRACKED = 7,
    GIT_FILE_STATE_CURRENT = 8
};

/// Status of the working tree of the repository of a QOGIT_COMMON.
class GIT_STATUS_HANDLER
{
public:
    explicit GIT_STATUS_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon ) {}

    /// Whether any file differs from HEAD (untracked files included).
    bool HasChangedFiles();

    /// Absolute path to state of every file that is not current, below aPathspec (a folder
    /// relative to the work folder, with a trailing separator; empty: the whole work folder).
    std::map<wxString, FileStatus> GetFileStatus( const wxString& aPathspec = wxEmptyString );

    /// The repository's work folder, with a trailing separator; empty without one.
    wxString GetWorkingDirectory();

    wxString GetCurrentBranchName();

private:
    QOGIT_COMMON* m_common;
};

/// Fetches from the repository's remotes.
class GIT_PULL_HANDLER
{
public:
    explicit GIT_PULL_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon ) {}

    /// Fetches every remote; stops when the cancel flag of the git state is set. False when
    /// there was no remote or a fetch failed.
    bool PerformFetch( bool aSkipLock = false );

private:
    QOGIT_COMMON* m_common;
};

#endif
