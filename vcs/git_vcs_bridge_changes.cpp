// The operations of GIT_VCS_BRIDGE that create a repository or change one.
#include <git_vcs_bridge.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <git2.h>
#include <nlohmann/json.hpp>
#include <wx/log.h>

#include "git_vcs_bridge_util.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace GIT_BRIDGE;

// InitRepo writes this text byte for byte up to its terminating zero, so each pattern must keep
// its own "\n". A trailing slash limits a pattern to directories: "*-backups/" matches a folder
// "board-backups" but not a file of that name. Lines starting with "#" are inert for git, which
// keeps the fabrication patterns at the end switched off until a user edits the file.
const char* const DefaultGitignoreText =
        "# Orvil backup directories and files\n"
        "*-backups/\n"
        "_autosave-*\n"
        "*.orvil_sch-bak\n"
        "*.orvil_pcb-bak\n"
        "*~\n"
        "\n"
        "# Orvil cache and lock files\n"
        "fp-info-cache\n"
        "*.lck\n"
        "\n"
        "# OS metadata\n"
        ".DS_Store\n"
        "Thumbs.db\n"
        "\n"
        "# IDE and editor directories\n"
        ".history/\n"
        ".vscode/\n"
        ".idea/\n"
        "\n"
        "# Uncomment to ignore generated fabrication outputs:\n"
        "# gerbers/\n"
        "# *.gbr\n"
        "# *.drl\n"
        "# *.pos\n"
        "# *.pdf\n";


namespace
{
// Lets the disk decide what staging means for one path: a folder is walked, an existing file is
// added, and a path gone from disk but present in the index is recorded as a deletion. It changes
// only the in-memory index; Stage writes it once after the last path.
void stagePath( git_index* aIndex, const std::string& aRoot, const std::string& aPath )
{
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is staged as a link instead of
    // being walked as a directory. The overload with ec reports errors without throwing.
    fs::file_status st = aRoot.empty() ? fs::file_status() : fs::symlink_status( fs::path( aRoot + aPath ), ec );

    if( fs::is_directory( st ) )
    {
        // The array borrows aPath's characters, so it is valid only during this call; the cast is
        // needed because git_strarray holds non-const pointers. Ignored files inside the folder
        // are skipped under the default flag.
        const char*  spec[] = { aPath.c_str() };
        git_strarray pathspec = { const_cast<char**>( spec ), 1 };
        GitErrorThrow( git_index_add_all( aIndex, &pathspec, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr ),
                       "stage " + aPath );
    }
    else if( fs::exists( st ) )
    {
        // Unlike the folder walk, adding by path also takes a file that ".gitignore" excludes. It
        // clears a conflict recorded for the path too, so staging a resolved file marks it
        // resolved.
        GitErrorThrow( git_index_add_bypath( aIndex, aPath.c_str() ), "stage " + aPath );
    }
    else if( git_index_get_bypath( aIndex, aPath.c_str(), 0 ) )
    {
        GitErrorThrow( git_index_remove_bypath( aIndex, aPath.c_str() ), "stage deletion " + aPath );
    }
    else
    {
        wxLogDebug( wxS( "VCS Stage: skipping missing file '%s'" ), wxString::FromUTF8( aPath ) );
    }
}
} // namespace


// Closes the current repository before creating the new one, so if git_repository_init_ext fails
// the bridge stays closed with m_repo null and no history orders, while m_repoPath already names
// the new directory. Once the repository is open, problems with ".gitignore" do not throw.
void GIT_VCS_BRIDGE::InitRepo( const wxString& aDirectory )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );

    git_repository_free( m_repo );
    m_repo = nullptr;
    m_repoPath = aDirectory;

    std::string path = toUtf8( aDirectory );

    git_repository_init_options opts = GIT_REPOSITORY_INIT_OPTIONS_INIT;
    // MKPATH creates the missing folders of the path as well.
    opts.flags = GIT_REPOSITORY_INIT_MKPATH;
    opts.mode = 0;
    opts.initial_head = "main";

    git_repository* repo = nullptr;
    m_history.reset();
    GitErrorThrow( git_repository_init_ext( &repo, path.c_str(), &opts ), "git init" );
    // Must precede resetHistory, which works on the repository that m_repo holds.
    m_repo = repo;
    resetHistory();

    // O_EXCL: a ".gitignore" that is already there is the user's and stays as it is.
    std::string ignorePath = path + ( !path.empty() && path.back() == '/' ? "" : "/" ) + ".gitignore";
    // The mode 0666 is narrowed by the process umask, as for an ordinary new file.
    int         fd = open( ignorePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 );

    if( fd >= 0 )
    {
        size_t      left = strlen( DefaultGitignoreText );
        const char* data = DefaultGitignoreText;

        while( left > 0 )
        {
            // write may accept fewer bytes than asked: with 400 left and 150 written, data moves
            // on by 150 and the loop runs again for 250. An interrupted call is repeated with the
            // same range.
            ssize_t written = write( fd, data, left );

            if( written < 0 && errno == EINTR )
                continue;

            if( written <= 0 )
                break;

            data += written;
            left -= static_cast<size_t>( written );
        }

        close( fd );
    }

    git_index* rawIndex = nullptr;

    if( git_repository_index( &rawIndex, m_repo ) == 0 )
    {
        GIT_PTR<git_index> index( rawIndex );
        // Runs whether the file was just written or already there, so a user's own ".gitignore" is
        // staged too. The add changes only memory; git_index_write puts it on disk.
        git_index_add_bypath( index.get(), ".gitignore" );
        git_index_write( index.get() );
    }
}


void GIT_VCS_BRIDGE::Stage( const std::vector<std::string>& aPaths )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_index* rawIndex = nullptr;
    GitErrorThrow( git_repository_index( &rawIndex, m_repo ), "get index" );
    GIT_PTR<git_index> index( rawIndex );

    std::string root = workdir( m_repo );

    // All paths share one index write, so the index file changes for the whole list or not at all.
    try
    {
        for( const std::string& path : aPaths )
            stagePath( index.get(), root, path );

        GitErrorThrow( git_index_write( index.get() ), "write index" );
    }
    catch( ... )
    {
        // git_repository_index hands out the repository's own cached index, not a private copy. If
        // the second of three paths fails, the first is already staged in that shared object and
        // would reach disk with the next write unless it is reloaded here.
        reloadIndex( m_repo );
        throw;
    }
}


void GIT_VCS_BRIDGE::Unstage( const std::vector<std::string>& aPaths )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_object* rawHead = nullptr;
    int         headRc = git_revparse_single( &rawHead, m_repo, "HEAD" );
    // A failed lookup leaves head empty, which selects the branch below for a repository without a
    // commit.
    GIT_PTR<git_object> head( headRc == 0 ? rawHead : nullptr );

    git_index* rawIndex = nullptr;
    GitErrorThrow( git_repository_index( &rawIndex, m_repo ), "get index" );
    GIT_PTR<git_index> index( rawIndex );

    try
    {
        if( head )
        {
            PATHSPEC spec( aPaths );
            // git_reset_default writes the index itself, so this branch returns without
            // git_index_write. Working files are not touched.
            GitErrorThrow( git_reset_default( m_repo, head.get(), &spec.m_array ), "reset" );
            return;
        }

        // No commit yet: unstaged files become untracked.
        for( const std::string& path : aPaths )
            GitErrorThrow( git_index_remove_bypath( index.get(), path.c_str() ), "unstage " + path );

        GitErrorThrow( git_index_write( index.get() ), "write index" );
    }
    catch( ... )
    {
        reloadIndex( m_repo );
        throw;
    }
}


// Sorts the paths into two groups first, because HEAD has no content to restore an untracked file
// from. The deletions are made one by one: an error stops the loop, and files deleted before it
// stay deleted.
void GIT_VCS_BRIDGE::DiscardChanges( const std::vector<std::string>& aPaths )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    std::vector<std::string> untracked;
    std::vector<std::string> restored;

    for( const std::string& path : aPaths )
    {
        unsigned int status = 0;

        // A failed query counts as tracked: only files the library calls untracked are deleted.
        if( git_status_file( &status, m_repo, path.c_str() ) == 0 && ( status & GIT_STATUS_WT_NEW ) )
            untracked.push_back( path );
        else
            restored.push_back( path );
    }

    // Restore first, so that a failing checkout deletes nothing.
    if( !restored.empty() )
    {
        PATHSPEC             spec( restored );
        git_checkout_options opts = GIT_CHECKOUT_OPTIONS_INIT;
        opts.checkout_strategy = GIT_CHECKOUT_FORCE;
        // Copies only the pointers, so spec has to outlive the checkout call.
        opts.paths = spec.m_array;

        int rc = git_checkout_head( m_repo, &opts );

        if( rc < 0 )
        {
            // The message is taken before reloadIndex, because further libgit2 calls can replace
            // the library's last error.
            std::string message = lastErrorMessage( "unknown error" );
            reloadIndex( m_repo );
            throw std::runtime_error( "checkout: " + message );
        }
    }

    std::string root = workdir( m_repo );

    for( const std::string& path : untracked )
    {
        // A file that has already vanished counts as deleted.
        if( unlink( ( root + path ).c_str() ) != 0 && errno != ENOENT )
            throw std::runtime_error( "delete " + path + ": " + strerror( errno ) );
    }
}


// Builds the commit from the index alone: its content becomes a tree, and HEAD's commit, if there
// is one, becomes the parent. Unstaged edits are left out.
json GIT_VCS_BRIDGE::Commit( const std::string& aMessage, const std::string& aAuthorName,
                             const std::string& aAuthorEmail )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_oid treeId;
    {
        git_index* rawIndex = nullptr;
        GitErrorThrow( git_repository_index( &rawIndex, m_repo ), "get index" );
        GIT_PTR<git_index> index( rawIndex );
        // Fails while the index still holds conflict entries, so unresolved files block the
        // commit.
        GitErrorThrow( git_index_write_tree( &treeId, index.get() ), "write tree" );
    }

    git_tree* rawTree = nullptr;
    GitErrorThrow( git_tree_lookup( &rawTree, m_repo, &treeId ), "tree lookup" );
    GIT_PTR<git_tree> tree( rawTree );

    git_signature* rawSig = nullptr;
    // Stamps the current time, and fails for an empty name or email. The same signature then
    // serves as author and committer.
    GitErrorThrow( git_signature_now( &rawSig, aAuthorName.c_str(), aAuthorEmail.c_str() ), "create signature" );
    GIT_PTR<git_signature> sig( rawSig );

    GIT_PTR<git_commit> parent;
    git_object*         rawHead = nullptr;

    if( git_revparse_single( &rawHead, m_repo, "HEAD" ) == 0 )
    {
        GIT_PTR<git_object> head( rawHead );
        git_commit*         rawParent = nullptr;

        if( git_commit_lookup( &rawParent, m_repo, git_object_id( head.get() ) ) == 0 )
            parent.reset( rawParent );
    }

    // On the first commit parent is null and the count passed below is 0, so the null entry is not
    // read.
    const git_commit* parents[1] = { parent.get() };
    git_oid           commitId;

    // With HEAD set but its commit unreadable, libgit2 refuses a parentless commit on HEAD.
    GitErrorThrow( git_commit_create( &commitId, m_repo, "HEAD", sig.get(), sig.get(), "UTF-8", aMessage.c_str(),
                                      tree.get(), parent ? 1 : 0, parents ),
                   "create commit" );

    return { { "hash", oidText( &commitId ) } };
}


void GIT_VCS_BRIDGE::CreateBranch( const std::string& aName )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_object* rawHead = nullptr;
    GitErrorThrow( git_revparse_single( &rawHead, m_repo, "HEAD" ), "resolve HEAD" );
    GIT_PTR<git_object> head( rawHead );

    git_commit* rawCommit = nullptr;
    GitErrorThrow( git_commit_lookup( &rawCommit, m_repo, git_object_id( head.get() ) ), "head commit" );
    GIT_PTR<git_commit> commit( rawCommit );

    git_reference* rawBranch = nullptr;
    // The final 0 means no force: an existing branch of this name makes the call fail instead of
    // being moved.
    GitErrorThrow( git_branch_create( &rawBranch, m_repo, aName.c_str(), commit.get(), 0 ), "create branch" );
    git_reference_free( rawBranch );
}


// Tries aName as a local branch first, so a local branch literally called "origin/feature" wins
// over the remote-tracking one. Otherwise it looks under refs/remotes and reuses or creates the
// local counterpart.
void GIT_VCS_BRIDGE::SwitchBranch( const std::string& aName )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    const std::string localRef = "refs/heads/" + aName;
    git_reference*    raw = nullptr;

    if( git_reference_lookup( &raw, m_repo, localRef.c_str() ) == 0 )
    {
        GIT_PTR<git_reference> ref( raw );
        GIT_PTR<git_commit>    target = peelToCommit( ref.get() );

        if( !target )
            GitErrorThrow( -1, "checkout head" );

        attachHead( m_repo, localRef, target.get() );
        return;
    }

    const std::string remoteRef = "refs/remotes/" + aName;

    if( git_reference_lookup( &raw, m_repo, remoteRef.c_str() ) != 0 )
        throw std::runtime_error( "Branch not found: " + aName );

    GIT_PTR<git_reference> remote( raw );
    GIT_PTR<git_commit>    remoteCommit = peelToCommit( remote.get() );

    if( !remoteCommit )
        throw std::runtime_error( "Could not resolve remote branch: " + aName );

    size_t            slash = aName.find( '/' );
    // Cuts at the first slash only, so "origin/feature/x" gives the local name "feature/x".
    const std::string local = slash == std::string::npos ? aName : aName.substr( slash + 1 );
    const std::string branchRef = "refs/heads/" + local;

    if( git_reference_lookup( &raw, m_repo, branchRef.c_str() ) == 0 )
    {
        // An existing local branch is used as it is.
        GIT_PTR<git_reference> existing( raw );
        GIT_PTR<git_commit>    target = peelToCommit( existing.get() );

        if( !target )
            GitErrorThrow( -1, "checkout head" );

        // The local branch keeps its own commit and upstream setting, even when the
        // remote-tracking branch points elsewhere.
        attachHead( m_repo, branchRef, target.get() );
        return;
    }

    git_reference* rawBranch = nullptr;
    GitErrorThrow( git_branch_create( &rawBranch, m_repo, local.c_str(), remoteCommit.get(), 0 ),
                   "create local branch" );
    GIT_PTR<git_reference> branch( rawBranch );

    try
    {
        attachHead( m_repo, branchRef, remoteCommit.get() );
    }
    catch( ... )
    {
        // The switch did not happen; the branch made for it goes again.
        git_branch_delete( branch.get() );
        throw;
    }

    // Done only after the switch succeeded. The result is not checked, so a missing upstream does
    // not undo the switch.
    git_branch_set_upstream( branch.get(), aName.c_str() );
}


void GIT_VCS_BRIDGE::AddRemote( const std::string& aName, const std::string& aUrl )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_remote* rawRemote = nullptr;
    // Stores the remote in the repository's configuration with the default fetch refspec, without
    // contacting the URL. A name already in use fails.
    GitErrorThrow( git_remote_create( &rawRemote, m_repo, aName.c_str(), aUrl.c_str() ), "create remote" );
    git_remote_free( rawRemote );
}


std::string ReadWorkdirFile( GIT_VCS_BRIDGE& aBridge, const std::string& aPath )
{
    if( !aBridge.m_repo )
        return std::string();

    // Binary mode keeps the bytes unchanged. An empty file and one that cannot be opened both give
    // "", so callers cannot tell them apart.
    std::ifstream in( workdir( aBridge.m_repo ) + aPath, std::ios::binary );

    if( !in )
        return std::string();

    return std::string( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
}
