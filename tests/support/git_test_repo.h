#ifndef TEST_GIT_TEST_REPO_H
#define TEST_GIT_TEST_REPO_H

#include <string>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/string.h>

#include "test_env.h"

/// Starts and stops libgit2 around each test, as the module does around its windows.
class GIT_TEST : public ::testing::Test
{
protected:
    void SetUp() override { git_libgit2_init(); }
    void TearDown() override { git_libgit2_shutdown(); }
};

/// A working repository in a temporary folder with HEAD on "main", written with libgit2 directly
/// so that the bridge is checked against the library rather than against itself.
class TEST_REPO
{
public:
    /// aBare: a bare repository (a remote to push to and fetch from).
    explicit TEST_REPO( bool aBare = false );
    ~TEST_REPO();

    TEST_REPO( const TEST_REPO& ) = delete;
    TEST_REPO& operator=( const TEST_REPO& ) = delete;

    const wxString& Path() const { return m_dir.Path(); }
    std::string     PathUtf8() const { return m_dir.PathUtf8(); }
    git_repository* Repo() const { return m_repo; }

    /// Writes a working-tree file (parents created); aPath relative, "/" separated.
    void        Write( const std::string& aPath, const std::string& aText );
    std::string Read( const std::string& aPath ) const;
    bool        Exists( const std::string& aPath ) const;
    void        Remove( const std::string& aPath );

    /// Adds aPath as it is on disk to the index.
    void StageFile( const std::string& aPath );

    /// Stages everything (new, changed and deleted files) and commits it on HEAD with the fixed
    /// test author at aTime; returns the full id.
    std::string CommitAll( const std::string& aMessage, git_time_t aTime = 1000000000 );

    /// Commits HEAD's index tree with the given parents and moves HEAD's branch to it.
    std::string CommitWithParents( const std::string& aMessage, const std::vector<std::string>& aParents );

    void CreateBranch( const std::string& aName, const std::string& aHash );

    /// Moves HEAD to refs/heads/aName and forces its files out.
    void Checkout( const std::string& aName );

    /// Detaches HEAD at aHash and forces its files out.
    void DetachAt( const std::string& aHash );

    /// "refs/heads/x" for an attached HEAD, else the id it is detached at.
    std::string Head() const;

    /// Commit id a branch points at ("" when there is none).
    std::string BranchTip( const std::string& aName ) const;

    /// Paths of the index entries, in index order (stage 0 only).
    std::vector<std::string> IndexPaths() const;

    /// Pushes the named local branches to the remote aName (created for aUrl when missing) and
    /// fetches back, so that refs/remotes/<aName>/... exist.
    void PushAndFetch( const std::string& aName, const std::string& aUrl, const std::vector<std::string>& aBranches );

    void DeleteBranch( const std::string& aName );

private:
    TEMP_DIR        m_dir;
    git_repository* m_repo;
};

/// The text of a thrown exception, or "(no error)".
template <typename F>
std::string ErrorOf( F&& aBody )
{
    try
    {
        aBody();
    }
    catch( const std::exception& e )
    {
        return e.what();
    }

    return "(no error)";
}

#endif
