/*
 * Carries out local git commands: making a repository, setting its remote, switching branches,
 * committing, resolving conflicts, reverting and unstaging, plus reading the user's identity. The
 * longer methods are chains of libgit2 calls in which each step runs only while the code so far is
 * 0; what was acquired is released at the end, where null pointers are harmless to libgit2's free
 * functions. InitializeRepository and SwitchToBranch take the shared git-action mutex, and the
 * other methods leave locking to their caller.
 */
#include <qogit_utils.h>

#include <chrono>
#include <thread>

#include <git2.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include <qogit_common.h>
#include <trace_helpers.h>

namespace
{
/// Waits a little for the git-action mutex; GUI commands give up rather than freeze.
bool qogitLockForCommand( std::unique_lock<std::mutex>& aLock )
{
    // 100 tries 20 ms apart make a wait of about two seconds. The lock must come in unlocked, as
    // built with std::defer_lock, because try_lock throws on one that already owns its mutex.
    for( int i = 0; i < 100; ++i )
    {
        if( aLock.try_lock() )
            return true;

        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
    }

    return false;
}
} // namespace


// Only aDir itself is tested: with NO_SEARCH a plain folder inside a repository gives false.
bool GIT_INIT_HANDLER::IsRepository( const wxString& aDir )
{
    git_repository* repo = nullptr;

    if( aDir.IsEmpty()
        || git_repository_open_ext( &repo, aDir.utf8_string().c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr ) != 0 )
    {
        return false;
    }

    git_repository_free( repo );
    return true;
}


int GIT_INIT_HANDLER::InitializeRepository( const wxString& aDir )
{
    git_repository* repo = nullptr;

    if( aDir.IsEmpty() || git_repository_init( &repo, aDir.utf8_string().c_str(), 0 ) != 0 )
    {
        AddGitError( wxString::Format( _( "Could not make a repository in '%s'" ), aDir ) );
        return -1;
    }

    if( !m_common )
    {
        git_repository_free( repo );
        return 0;
    }

    // Other work may be using the old handle under this mutex, so it is freed and replaced only
    // once the lock is held. Ownership of repo passes to m_common, whose destructor frees it.
    std::lock_guard<std::mutex> lock( m_common->GetGitActionMutex() );

    if( git_repository* old = m_common->GetRepo() )
        git_repository_free( old );

    m_common->SetRepo( repo );
    wxLogTrace( traceGit, wxS( "InitializeRepository: made a repository in '%s'" ), aDir );
    return 0;
}


bool GIT_INIT_HANDLER::SetupRemote( const RemoteConfig& aConfig )
{
    git_repository* repo = m_common ? m_common->GetRepo() : nullptr;

    if( !repo )
    {
        AddErrorString( _( "No repository." ) );
        return false;
    }

    // libgit2 writes the URL to the repository's config file as plain text, so a name and password
    // inside it are removed first.
    wxString url = QogitUrlWithoutCredentials( aConfig.url.Strip( wxString::both ) );

    if( url.IsEmpty() )
    {
        AddErrorString( _( "No remote URL given." ) );
        return false;
    }

    git_remote* remote = nullptr;
    int         rc = git_remote_lookup( &remote, repo, "origin" );

    if( rc == 0 )
    {
        git_remote_free( remote );
        remote = nullptr;
        rc = git_remote_set_url( repo, "origin", url.utf8_string().c_str() );
    }
    else
    {
        rc = git_remote_create( &remote, repo, "origin", url.utf8_string().c_str() );
        git_remote_free( remote );
    }

    if( rc != 0 )
    {
        AddGitError( _( "Could not set the remote" ) );
        return false;
    }

    // Credentials stay in memory; only the credential callback hands them to libgit2.
    m_common->SetUsername( aConfig.username );
    m_common->SetPassword( aConfig.password );
    // Any connType but 1 clears the key, which makes QogitCredentialCallback pass over its
    // key-file step.
    m_common->SetSSHKey( aConfig.connType == 1 ? aConfig.sshKey : wxString() );
    wxLogTrace( traceGit, wxS( "SetupRemote: remote 'origin' set to '%s'" ), url );
    return true;
}


// Finds or makes the local branch, checks out its tree, then moves HEAD. Returns 0, or a non-zero
// code with HEAD unmoved; a local branch made here from the remote one remains even if the
// checkout then fails.
int GIT_BRANCH_HANDLER::SwitchToBranch( const wxString& aName )
{
    if( !m_common || !m_common->GetRepo() )
    {
        AddErrorString( _( "No repository." ) );
        return -1;
    }

    std::unique_lock<std::mutex> lock( m_common->GetGitActionMutex(), std::defer_lock );

    if( !qogitLockForCommand( lock ) )
    {
        AddErrorString( _( "Another git operation is running." ) );
        return -1;
    }

    git_repository* repo = m_common->GetRepo();
    std::string     name = aName.utf8_string();
    git_reference*  branch = nullptr;

    if( git_branch_lookup( &branch, repo, name.c_str(), GIT_BRANCH_LOCAL ) != 0 )
    {
        // Only on the remote: a local branch that tracks it.
        git_reference* remoteBranch = nullptr;
        // Remote "origin" and branch "dev" give "origin/dev". Without a remote the name starts
        // with a slash and is not found.
        std::string    remoteName = ( m_common->GetRemoteName() + wxS( "/" ) ).utf8_string() + name;
        git_commit*    commit = nullptr;

        if( git_branch_lookup( &remoteBranch, repo, remoteName.c_str(), GIT_BRANCH_REMOTE ) != 0
            || git_commit_lookup( &commit, repo, git_reference_target( remoteBranch ) ) != 0
            || git_branch_create( &branch, repo, name.c_str(), commit, 0 ) != 0 )
        {
            git_commit_free( commit );
            git_reference_free( remoteBranch );
            AddErrorString( wxString::Format( _( "Branch '%s' not found." ), aName ) );
            return -1;
        }

        git_branch_set_upstream( branch, remoteName.c_str() );
        git_commit_free( commit );
        git_reference_free( remoteBranch );
    }

    git_object*          target = nullptr;
    git_checkout_options options = GIT_CHECKOUT_OPTIONS_INIT;
    options.checkout_strategy = GIT_CHECKOUT_SAFE;
    int rc = git_reference_peel( &target, branch, GIT_OBJECT_COMMIT );

    // The checkout must come before HEAD moves. A SAFE checkout compares the files with HEAD's
    // tree and refuses to overwrite local edits; with HEAD moved first, the old branch's files
    // would themselves look like edits, and a refusal would leave HEAD naming a branch whose files
    // are not there.
    if( rc == 0 )
        rc = git_checkout_tree( repo, target, &options );

    if( rc == 0 )
        rc = git_repository_set_head( repo, git_reference_name( branch ) );

    if( rc != 0 )
        AddGitError( wxString::Format( _( "Could not switch to branch '%s'" ), aName ) );
    else
        m_common->UpdateCurrentBranchInfo();

    git_object_free( target );
    git_reference_free( branch );
    return rc;
}


// Stages the given paths, relative to the work folder, and commits. The tree is made from the
// whole index, so changes staged earlier are committed as well. An empty message or file list is
// refused before the index is touched.
int GIT_COMMIT_HANDLER::PerformCommit( const std::vector<wxString>& aFiles, const wxString& aMessage,
                                       const wxString& aAuthorName, const wxString& aAuthorEmail )
{
    if( !m_repo )
    {
        AddErrorString( _( "No repository." ) );
        return -1;
    }

    if( aMessage.IsEmpty() || aFiles.empty() )
    {
        AddErrorString( _( "Nothing to commit." ) );
        return -1;
    }

    git_index* index = nullptr;

    if( git_repository_index( &index, m_repo ) != 0 )
    {
        AddGitError( _( "Could not read the index" ) );
        return -1;
    }

    wxString workdir = wxString::FromUTF8( git_repository_workdir( m_repo ) ? git_repository_workdir( m_repo ) : "" );
    int      rc = 0;

    for( const wxString& file : aFiles )
    {
        std::string path = file.utf8_string();

        // A listed file that is no longer on disk is staged as a deletion. The work folder path
        // from libgit2 ends in a slash, so the name can be appended as it is.
        if( wxFileName::FileExists( workdir + file ) )
            rc = git_index_add_bypath( index, path.c_str() );
        else
            rc = git_index_remove_bypath( index, path.c_str() );

        if( rc != 0 )
        {
            // Leaving here skips git_index_write, so the index file on disk stays as it was.
            AddGitError( wxString::Format( _( "Could not stage '%s'" ), file ) );
            git_index_free( index );
            return rc;
        }
    }

    git_oid        treeId;
    git_oid        commitId;
    git_tree*      tree = nullptr;
    git_signature* author = nullptr;
    git_commit*    parent = nullptr;
    git_reference* head = nullptr;

    // The index file is written as well as the tree: without it the file would lag behind the new
    // commit, and the committed files would show up as changed.
    rc = git_index_write( index );

    if( rc == 0 )
        rc = git_index_write_tree( &treeId, index );

    if( rc == 0 )
        rc = git_tree_lookup( &tree, m_repo, &treeId );

    if( rc == 0 )
        rc = git_signature_now( &author, aAuthorName.utf8_string().c_str(), aAuthorEmail.utf8_string().c_str() );

    // A first commit has no parent.
    if( rc == 0 && git_repository_head( &head, m_repo ) == 0 )
        rc = git_commit_lookup( &parent, m_repo, git_reference_target( head ) );

    if( rc == 0 )
    {
        const git_commit* parents[] = { parent };
        // Naming "HEAD" moves the current branch, and libgit2 refuses this unless the first parent
        // is the branch's tip. On an unborn branch parent is null, the count is 0 and the branch
        // comes into being.
        rc = git_commit_create( &commitId, m_repo, "HEAD", author, author, nullptr, aMessage.utf8_string().c_str(),
                                tree, parent ? 1 : 0, parents );
    }

    if( rc != 0 )
        AddGitError( _( "Could not commit" ) );

    git_reference_free( head );
    git_commit_free( parent );
    git_signature_free( author );
    git_tree_free( tree );
    git_index_free( index );
    return rc;
}


// An open repository's config also covers the user's global settings, with its own values taking
// precedence. A missing or empty value falls back to the login name, or to login@host for the mail
// address.
GIT_USER_CONFIG GIT_CONFIG_HANDLER::GetUserConfig()
{
    GIT_USER_CONFIG result;
    git_config*     config = nullptr;
    git_repository* repo = m_common ? m_common->GetRepo() : nullptr;

    if( ( repo ? git_repository_config( &config, repo ) : git_config_open_default( &config ) ) == 0 )
    {
        git_buf value = GIT_BUF_INIT;

        if( git_config_get_string_buf( &value, config, "user.name" ) == 0 )
            result.authorName = wxString::FromUTF8( value.ptr );

        git_buf_dispose( &value );

        if( git_config_get_string_buf( &value, config, "user.email" ) == 0 )
            result.authorEmail = wxString::FromUTF8( value.ptr );

        git_buf_dispose( &value );
        git_config_free( config );
    }

    if( result.authorName.IsEmpty() )
        result.authorName = wxGetUserId();

    if( result.authorEmail.IsEmpty() )
        result.authorEmail = wxGetUserId() + wxS( "@" ) + wxGetHostName();

    return result;
}


// Does not look for conflict markers left in the files, and does not commit.
int GIT_RESOLVE_CONFLICT_HANDLER::PerformResolveConflict()
{
    git_index* index = nullptr;

    if( !m_repo || git_repository_index( &index, m_repo ) != 0 )
        return -1;

    // The paths are collected first because staging a file removes the conflict entries that the
    // iterator walks over.
    std::vector<std::string>   paths;
    git_index_conflict_iterator* it = nullptr;

    if( git_index_conflict_iterator_new( &it, index ) == 0 )
    {
        const git_index_entry* ancestor = nullptr;
        const git_index_entry* ours = nullptr;
        const git_index_entry* theirs = nullptr;

        while( git_index_conflict_next( &ancestor, &ours, &theirs, it ) == 0 )
        {
            // A side is null where it has no such file: after a deletion on our side, theirs gives
            // the path.
            const git_index_entry* any = ours ? ours : theirs ? theirs : ancestor;

            if( any )
                paths.emplace_back( any->path );
        }

        git_index_conflict_iterator_free( it );
    }

    wxString workdir = wxString::FromUTF8( git_repository_workdir( m_repo ) ? git_repository_workdir( m_repo ) : "" );
    int      rc = 0;

    // The work folder's version is the resolution.
    for( const std::string& path : paths )
    {
        if( wxFileName::FileExists( workdir + wxString::FromUTF8( path ) ) )
            rc = git_index_add_bypath( index, path.c_str() );
        else
            rc = git_index_remove_bypath( index, path.c_str() );

        if( rc != 0 )
            AddGitError( wxString::Format( _( "Could not resolve '%s'" ), wxString::FromUTF8( path ) ) );
    }

    if( rc == 0 )
        rc = git_index_write( index );

    git_index_free( index );
    return rc;
}


// Undoes the newest commit by adding another on top. git_revert changes the index and the work
// folder only, so the commit is made here. The default options name no mainline parent, so a merge
// commit is refused.
int GIT_REVERT_HANDLER::PerformRevert()
{
    git_reference* head = nullptr;
    git_commit*    commit = nullptr;

    if( !m_repo || git_repository_head( &head, m_repo ) != 0
        || git_commit_lookup( &commit, m_repo, git_reference_target( head ) ) != 0 )
    {
        git_reference_free( head );
        AddErrorString( _( "Nothing to revert." ) );
        return -1;
    }

    int        rc = git_revert( m_repo, commit, nullptr );
    git_index* index = nullptr;

    if( rc == 0 )
        rc = git_repository_index( &index, m_repo );

    // The conflicted files and the revert state are left in place, so that the user can finish by
    // hand.
    if( rc == 0 && git_index_has_conflicts( index ) )
    {
        AddErrorString( _( "The revert produced conflicts; resolve them and commit." ) );
        rc = -1;
    }
    else if( rc == 0 )
    {
        git_oid        treeId;
        git_oid        newId;
        git_tree*      tree = nullptr;
        git_signature* signature = nullptr;
        wxString       message = wxString::Format( wxS( "Revert \"%s\"" ), wxString::FromUTF8( git_commit_summary( commit ) ) );
        const git_commit* parents[] = { commit };

        rc = git_index_write_tree( &treeId, index );

        if( rc == 0 )
            rc = git_tree_lookup( &tree, m_repo, &treeId );

        // With no name and mail address configured, the new commit is signed with the reverted
        // commit's author.
        if( rc == 0 && git_signature_default( &signature, m_repo ) != 0 )
            rc = git_signature_dup( &signature, git_commit_author( commit ) );

        if( rc == 0 )
            rc = git_commit_create( &newId, m_repo, "HEAD", signature, signature, nullptr,
                                    message.utf8_string().c_str(), tree, 1, parents );

        // Removes the revert-in-progress marker that git_revert wrote; after a failure it stays.
        if( rc == 0 )
            git_repository_state_cleanup( m_repo );
        else
            AddGitError( _( "Could not commit the revert" ) );

        git_signature_free( signature );
        git_tree_free( tree );
    }
    else
    {
        AddGitError( _( "Could not revert" ) );
    }

    git_index_free( index );
    git_commit_free( commit );
    git_reference_free( head );
    return rc;
}


// Drops entries from the index only; the files on disk stay. One failure does not stop the loop:
// the other removals are still written, and the result is -1.
int GIT_REMOVE_FROM_INDEX_HANDLER::PerformRemoveFromIndex()
{
    git_index* index = nullptr;

    if( !m_repo || git_repository_index( &index, m_repo ) != 0 )
        return -1;

    int rc = 0;

    for( const wxString& file : m_files )
    {
        if( git_index_remove_bypath( index, file.utf8_string().c_str() ) != 0 )
        {
            AddGitError( wxString::Format( _( "Could not remove '%s' from the index" ), file ) );
            rc = -1;
        }
    }

    if( git_index_write( index ) != 0 )
        rc = -1;

    git_index_free( index );
    return rc;
}
