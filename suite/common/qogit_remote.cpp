/*
 * Moves commits between a repository and its remotes: fetch, pull, push, sync and clone. Each
 * transfer has its own QOGIT_TRANSFER on the stack, whose address libgit2 hands back to the
 * progress and credential callbacks. Pull, push and clone hold the git-action mutex of the shared
 * QOGIT_COMMON while they work. A pull is a fetch followed by MergeUpstream, which records how it
 * ended in m_outcome; a sync is a pull and, if that did not fail, a push. Relative remote
 * addresses are resolved in memory before a fetch or push.
 */
#include <qogit_utils.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <git2.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <progress_reporter.h>
#include <qogit_common.h>
#include <trace_helpers.h>

namespace
{
/// What a transfer callback needs: the git state's cancel flag and the progress display.
struct QOGIT_TRANSFER
{
    QOGIT_COMMON*      common = nullptr;
    PROGRESS_REPORTER* reporter = nullptr;
    QOGIT_CREDENTIALS  credentials;

    /// The caller's own credential callback and its payload, in place of the git state's.
    QOGIT_REMOTE_HANDLER::CredentialCallback credentialCallback = nullptr;
    void*                                    credentialPayload = nullptr;
};


int qogitPushTransferProgress( unsigned int aCurrent, unsigned int aTotal, size_t, void* aPayload )
{
    auto* transfer = static_cast<QOGIT_TRANSFER*>( aPayload );

    // A total of 0 gives no fraction, and the test keeps it out of the division. 30 objects of 120
    // set the display to 0.25.
    if( transfer->reporter && aTotal > 0 )
    {
        transfer->reporter->SetCurrentProgress( double( aCurrent ) / aTotal );

        if( !transfer->reporter->KeepRefreshing() )
            return -1;
    }

    return transfer->common && transfer->common->IsCancelled() ? -1 : 0;
}


int qogitCredentials( git_credential** aOut, const char* aUrl, const char* aUser, unsigned int aTypes, void* aPayload )
{
    auto* transfer = static_cast<QOGIT_TRANSFER*>( aPayload );

    // fetchRemote fills in these two fields; push and clone leave them null and so use the git
    // state's credentials.
    if( transfer->credentialCallback )
        return transfer->credentialCallback( aOut, aUrl, aUser, aTypes, transfer->credentialPayload );

    return QogitCredentialCallback( aOut, aUrl, aUser, aTypes, &transfer->credentials );
}


// aTransfer must outlive the transfer, as libgit2 keeps only its address. The progress callback is
// left to the caller, because fetch and clone use a different one from push.
void qogitSetCallbacks( git_remote_callbacks& aCallbacks, QOGIT_TRANSFER& aTransfer, QOGIT_COMMON* aCommon,
                        PROGRESS_REPORTER* aReporter )
{
    aTransfer.common = aCommon;
    aTransfer.reporter = aReporter;
    aTransfer.credentials.common = aCommon;
    aCallbacks.credentials = qogitCredentials;
    aCallbacks.payload = &aTransfer;
}

// An empty result means that the URL is to be left alone. Under "/w/proj/", "../up.git" becomes
// "/w/up.git"; lexically_normal works on the text alone, so the path need not exist and symbolic
// links are not followed.
std::string qogitResolvedUrl( const char* aUrl, const std::filesystem::path& aTop )
{
    if( !aUrl || !QogitIsRelativeLocalUrl( aUrl ) )
        return std::string();

    return ( aTop / aUrl ).lexically_normal().string();
}
} // namespace


bool QogitIsRelativeLocalUrl( const std::string& aUrl )
{
    if( aUrl.empty() || aUrl[0] == '/' || aUrl.find( "://" ) != std::string::npos )
        return false;

    // "host:path" is an SSH address unless a slash comes before the colon.
    size_t colon = aUrl.find( ':' );
    // In "./a:b" the slash at 1 comes before the colon at 3, so it is a path. In "host:dir/x" the
    // slash at 8 comes after the colon at 4, so it is an address. Without a slash find gives npos,
    // which is greater than any position.
    return colon == std::string::npos || aUrl.find( '/' ) < colon;
}


// A relative path would otherwise be taken from the process's current folder, so it is anchored at
// the work folder, or at the repository's own folder if it is bare. The instance setters change
// this loaded remote only; the config file keeps the relative address.
bool QogitResolveRelativeRemoteUrls( git_remote* aRemote, git_repository* aRepo )
{
    const char* top = git_repository_workdir( aRepo ) ? git_repository_workdir( aRepo ) : git_repository_path( aRepo );

    if( !aRemote || !top )
        return false;

    std::string fetchUrl = qogitResolvedUrl( git_remote_url( aRemote ), top );
    std::string pushUrl = qogitResolvedUrl( git_remote_pushurl( aRemote ), top );
    bool        ok = true;

    if( !fetchUrl.empty() )
        ok = git_remote_set_instance_url( aRemote, fetchUrl.c_str() ) == 0;

    // The call stands before "&& ok", so the push address is set even when setting the fetch
    // address failed.
    if( !pushUrl.empty() )
        ok = git_remote_set_instance_pushurl( aRemote, pushUrl.c_str() ) == 0 && ok;

    return ok;
}


QOGIT_REMOTE_HANDLER::QOGIT_REMOTE_HANDLER( QOGIT_COMMON* aCommon ) : m_common( aCommon )
{
}


QOGIT_REMOTE_HANDLER::~QOGIT_REMOTE_HANDLER() = default;


// The handler owns the reporter and transfers borrow a raw pointer to it, so it must not be
// replaced while one runs. Null turns the display off.
void QOGIT_REMOTE_HANDLER::SetProgressReporter( std::unique_ptr<PROGRESS_REPORTER> aReporter )
{
    m_reporter = std::move( aReporter );
}


// Tries 100 times, 20 ms apart, and so gives up after about two seconds. aLock must come in
// unlocked, as built with std::defer_lock.
bool QOGIT_REMOTE_HANDLER::lockForCommand( std::unique_lock<std::mutex>& aLock )
{
    // Background work holds the mutex briefly; a long holder is reported rather than waited for.
    for( int i = 0; i < 100; ++i )
    {
        if( aLock.try_lock() )
            return true;

        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
    }

    AddErrorString( _( "Another git operation is running." ) );
    return false;
}


int QOGIT_REMOTE_HANDLER::transferProgress( const git_indexer_progress* aStats, void* aPayload )
{
    auto* transfer = static_cast<QOGIT_TRANSFER*>( aPayload );

    if( transfer->reporter && aStats->total_objects > 0 )
    {
        transfer->reporter->SetCurrentProgress( double( aStats->received_objects ) / aStats->total_objects );

        if( !transfer->reporter->KeepRefreshing() )
            return -1;
    }

    // A non-zero answer stops the transfer.
    return transfer->common && transfer->common->IsCancelled() ? -1 : 0;
}


// Expects m_common and its repository to be set and the git-action mutex to be held by the caller;
// it takes no lock itself.
bool QOGIT_REMOTE_HANDLER::fetchRemote( const char* aRemote )
{
    git_repository* repo = m_common->GetRepo();
    git_remote*     remote = nullptr;

    if( git_remote_lookup( &remote, repo, aRemote ) != 0 )
    {
        AddGitError( wxString::Format( _( "Remote '%s' not found" ), wxString::FromUTF8( aRemote ) ) );
        return false;
    }

    QogitResolveRelativeRemoteUrls( remote, repo );

    QOGIT_TRANSFER    transfer;
    git_fetch_options options = GIT_FETCH_OPTIONS_INIT;
    qogitSetCallbacks( options.callbacks, transfer, m_common, m_reporter.get() );
    options.callbacks.transfer_progress = transferProgress;

    transfer.credentialCallback = m_credentialCallback;
    transfer.credentialPayload = m_credentialPayload;

    if( m_reporter )
        m_reporter->Report( wxString::Format( _( "Fetching from '%s'" ), wxString::FromUTF8( aRemote ) ) );

    bool ok = git_remote_fetch( remote, nullptr, &options, nullptr ) == 0;

    if( !ok )
        AddGitError( wxString::Format( _( "Could not fetch from '%s'" ), wxString::FromUTF8( aRemote ) ) );

    git_remote_free( remote );
    return ok;
}


// Tries the mutex once and, if it is held, returns false with a trace line but no error text.
// aSkipLock is for a caller that already holds it, since one thread must not lock a std::mutex
// twice. The remotes are fetched in list order up to the first failure.
bool GIT_PULL_HANDLER::PerformFetch( bool aSkipLock )
{
    if( !m_common )
        return false;

    std::unique_lock<std::mutex> lock( m_common->GetGitActionMutex(), std::defer_lock );

    if( !aSkipLock && !lock.try_lock() )
    {
        wxLogTrace( traceGit, wxS( "PerformFetch: git action mutex held" ) );
        return false;
    }

    // Read under the mutex: closing the project frees the repository holding it.
    if( !m_common->GetRepo() )
        return false;

    git_strarray remotes = { nullptr, 0 };

    if( git_remote_list( &remotes, m_common->GetRepo() ) != 0 )
        return false;

    bool ok = remotes.count > 0;

    if( !ok )
        AddErrorString( _( "The repository has no remote." ) );

    for( size_t i = 0; i < remotes.count && ok && !m_common->IsCancelled(); ++i )
        ok = fetchRemote( remotes.strings[i] );

    git_strarray_dispose( &remotes );
    wxLogTrace( traceGit, wxS( "PerformFetch: %s" ), ok ? wxS( "done" ) : wxS( "failed" ) );
    return ok;
}


// Keeps the mutex over both fetch and merge, so that no other holder moves a branch in between.
// Returns 0 also when there was nothing to merge; -1 covers conflicts as well as errors.
int GIT_PULL_HANDLER::PerformPull()
{
    if( !m_common || !m_common->GetRepo() )
    {
        AddErrorString( _( "No repository." ) );
        return -1;
    }

    std::unique_lock<std::mutex> lock( m_common->GetGitActionMutex(), std::defer_lock );

    // The repository is tested again because another holder may have freed or replaced it during
    // the wait.
    if( !lockForCommand( lock ) || !m_common->GetRepo() )
        return -1;

    if( !FetchDefaultRemote() )
        return -1;

    return MergeUpstream();
}


// Takes no lock, so that PerformPull can call it with the mutex held; a direct caller must hold
// the mutex itself.
bool GIT_PULL_HANDLER::FetchDefaultRemote()
{
    if( !m_common || !m_common->GetRepo() )
    {
        AddErrorString( _( "No repository." ) );
        return false;
    }

    wxString remote = m_common->GetRemoteName();

    if( remote.IsEmpty() )
    {
        AddErrorString( _( "The repository has no remote." ) );
        return false;
    }

    return fetchRemote( remote.utf8_string().c_str() );
}


// Works on what was fetched earlier and contacts no remote. The old outcome and conflict list are
// cleared first, and result stays -1 until a branch below completes. On an error m_outcome remains
// NONE; conflicts are the one case that returns -1 with an outcome set.
int GIT_PULL_HANDLER::MergeUpstream()
{
    m_outcome = OUTCOME::NONE;
    m_conflicts.clear();

    if( !m_common || !m_common->GetRepo() )
    {
        AddErrorString( _( "No repository." ) );
        return -1;
    }

    git_repository* repo = m_common->GetRepo();
    git_reference*  head = nullptr;

    if( git_repository_head( &head, repo ) != 0 || !git_reference_is_branch( head ) )
    {
        git_reference_free( head );
        AddErrorString( _( "The current branch has no commits to pull into." ) );
        return -1;
    }

    // The branch's upstream; a branch without one pulls the remote's branch of the same name.
    git_reference* upstream = nullptr;

    if( git_branch_upstream( &upstream, head ) != 0 )
    {
        wxString name = m_common->GetRemoteName() + wxS( "/" ) + wxString::FromUTF8( git_reference_shorthand( head ) );

        if( git_branch_lookup( &upstream, repo, name.utf8_string().c_str(), GIT_BRANCH_REMOTE ) != 0 )
        {
            git_reference_free( head );
            wxLogTrace( traceGit, wxS( "PerformPull: no upstream branch, nothing to merge" ) );
            // This counts as success, so PerformSync goes on to the push, which can create the
            // branch on the remote and set the upstream.
            m_outcome = OUTCOME::NO_UPSTREAM;
            return 0;
        }
    }

    git_annotated_commit* theirs = nullptr;
    int                   result = -1;

    if( git_annotated_commit_from_ref( &theirs, repo, upstream ) != 0 )
    {
        AddGitError( _( "Could not read the remote branch" ) );
        git_reference_free( upstream );
        git_reference_free( head );
        return -1;
    }

    git_merge_analysis_t   analysis;
    git_merge_preference_t preference;
    const git_annotated_commit* heads[] = { theirs };

    // The analysis is a set of flags. libgit2 reports a possible fast-forward together with
    // NORMAL, so FASTFORWARD must be tested first, or a needless merge commit would be made.
    if( git_merge_analysis( &analysis, &preference, repo, heads, 1 ) != 0 )
    {
        AddGitError( _( "Could not compare with the remote branch" ) );
    }
    else if( analysis & GIT_MERGE_ANALYSIS_UP_TO_DATE )
    {
        m_outcome = OUTCOME::UP_TO_DATE;
        result = 0;
    }
    else if( analysis & GIT_MERGE_ANALYSIS_FASTFORWARD )
    {
        const git_oid*   target = git_annotated_commit_id( theirs );
        git_object*      commit = nullptr;
        git_reference*   moved = nullptr;
        git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
        checkout.checkout_strategy = GIT_CHECKOUT_SAFE;

        // Files first, branch second: the SAFE checkout compares with HEAD and refuses to
        // overwrite local edits, and a refusal then leaves the branch where it was.
        if( git_object_lookup( &commit, repo, target, GIT_OBJECT_COMMIT ) == 0
            && git_checkout_tree( repo, commit, &checkout ) == 0
            && git_reference_set_target( &moved, head, target, "pull: fast-forward" ) == 0 )
        {
            m_outcome = OUTCOME::FAST_FORWARD;
            result = 0;
        }
        else
        {
            AddGitError( _( "Could not fast-forward" ) );
        }

        git_reference_free( moved );
        git_object_free( commit );
    }
    else if( analysis & GIT_MERGE_ANALYSIS_NORMAL )
    {
        git_merge_options    mergeOptions = GIT_MERGE_OPTIONS_INIT;
        git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
        // ALLOW_CONFLICTS lets the checkout write conflicted files with their markers instead of
        // failing, so that the user has something to resolve.
        checkout.checkout_strategy = GIT_CHECKOUT_SAFE | GIT_CHECKOUT_ALLOW_CONFLICTS;

        git_index* index = nullptr;

        if( git_merge( repo, heads, 1, &mergeOptions, &checkout ) != 0 )
        {
            AddGitError( _( "Could not merge the remote branch" ) );
        }
        else if( git_repository_index( &index, repo ) != 0 )
        {
            AddGitError( _( "Could not read the index" ) );
        }
        else if( git_index_has_conflicts( index ) )
        {
            git_index_conflict_iterator* conflicts = nullptr;
            const git_index_entry*       ancestor = nullptr;
            const git_index_entry*       ours = nullptr;
            const git_index_entry*       other = nullptr;

            if( git_index_conflict_iterator_new( &conflicts, index ) == 0 )
            {
                while( git_index_conflict_next( &ancestor, &ours, &other, conflicts ) == 0 )
                {
                    // A side that has no such file is null, so the first entry present gives the
                    // path.
                    const git_index_entry* entry = ours ? ours : other ? other : ancestor;

                    if( entry )
                        m_conflicts.emplace_back( entry->path );
                }

                git_index_conflict_iterator_free( conflicts );
            }

            // There is no state cleanup on this path: the merge state and the conflicted index
            // stay for the user to work on.
            m_outcome = OUTCOME::CONFLICTS;
            AddErrorString( _( "The pull produced conflicts; resolve them and commit." ) );
        }
        else
        {
            git_oid      treeId;
            git_oid      commitId;
            git_tree*    tree = nullptr;
            git_commit*  ours = nullptr;
            git_commit*  other = nullptr;
            git_signature* signature = nullptr;

            // If no name and mail address are configured, a fixed local signature is used, so the
            // merge does not fail for want of one.
            if( git_index_write_tree( &treeId, index ) == 0 && git_tree_lookup( &tree, repo, &treeId ) == 0
                && git_commit_lookup( &ours, repo, git_reference_target( head ) ) == 0
                && git_commit_lookup( &other, repo, git_annotated_commit_id( theirs ) ) == 0
                && ( git_signature_default( &signature, repo ) == 0
                     || git_signature_now( &signature, "Orvil", "orvil@localhost" ) == 0 ) )
            {
                // The order matters: libgit2 moves HEAD only if the first parent is its tip, and
                // following first parents then stays on the local branch.
                const git_commit* parents[] = { ours, other };
                wxString message = wxString::Format( wxS( "Merge branch '%s'" ),
                                                     wxString::FromUTF8( git_reference_shorthand( upstream ) ) );

                if( git_commit_create( &commitId, repo, "HEAD", signature, signature, nullptr,
                                       message.utf8_string().c_str(), tree, 2, parents ) == 0 )
                {
                    // Removes the merge files that git_merge wrote; with them the repository would
                    // still count as being in a merge.
                    git_repository_state_cleanup( repo );
                    m_outcome = OUTCOME::MERGED;
                    result = 0;
                }
                else
                {
                    AddGitError( _( "Could not commit the merge" ) );
                }
            }
            else
            {
                AddGitError( _( "Could not commit the merge" ) );
            }

            git_signature_free( signature );
            git_commit_free( other );
            git_commit_free( ours );
            git_tree_free( tree );
        }

        git_index_free( index );
    }
    else
    {
        AddErrorString( _( "Nothing to merge." ) );
    }

    git_annotated_commit_free( theirs );
    git_reference_free( upstream );
    git_reference_free( head );
    wxLogTrace( traceGit, wxS( "PerformPull: result %d" ), result );
    return result;
}


int GIT_PUSH_HANDLER::PerformPush()
{
    if( !m_common || !m_common->GetRepo() )
    {
        AddErrorString( _( "No repository." ) );
        return -1;
    }

    std::unique_lock<std::mutex> lock( m_common->GetGitActionMutex(), std::defer_lock );

    if( !lockForCommand( lock ) || !m_common->GetRepo() )
        return -1;

    git_repository* repo = m_common->GetRepo();
    wxString        remoteName = m_common->GetRemoteName();

    if( remoteName.IsEmpty() )
    {
        AddErrorString( _( "The repository has no remote." ) );
        return -1;
    }

    git_reference* head = nullptr;

    if( git_repository_head( &head, repo ) != 0 || !git_reference_is_branch( head ) )
    {
        git_reference_free( head );
        AddErrorString( _( "The current branch has no commits to push." ) );
        return -1;
    }

    std::string refName = git_reference_name( head );
    // Branch "dev" gives "refs/heads/dev:refs/heads/dev", the same name on both sides. There is no
    // leading plus, so the push is not forced.
    std::string spec = refName + ":" + refName;
    char*       specText = spec.data();
    // specs borrows spec's buffer: spec must stay alive and unchanged until the push returns, and
    // specs must not be passed to git_strarray_dispose.
    git_strarray specs = { &specText, 1 };

    git_remote* remote = nullptr;
    int         rc = git_remote_lookup( &remote, repo, remoteName.utf8_string().c_str() );

    if( rc == 0 )
        QogitResolveRelativeRemoteUrls( remote, repo );

    if( rc == 0 )
    {
        QOGIT_TRANSFER   transfer;
        git_push_options options = GIT_PUSH_OPTIONS_INIT;
        qogitSetCallbacks( options.callbacks, transfer, m_common, m_reporter.get() );
        options.callbacks.push_transfer_progress = qogitPushTransferProgress;

        if( m_reporter )
            m_reporter->Report( wxString::Format( _( "Pushing to '%s'" ), remoteName ) );

        rc = git_remote_push( remote, &specs, &options );
    }

    if( rc != 0 )
    {
        AddGitError( _( "Could not push" ) );
    }
    else
    {
        // The pushed branch tracks its remote twin from now on.
        wxString upstream = remoteName + wxS( "/" ) + wxString::FromUTF8( git_reference_shorthand( head ) );
        // Setting the upstream needs the remote-tracking reference, which the push brings up to
        // date, so this cannot go earlier. Its result does not alter rc.
        git_branch_set_upstream( head, upstream.utf8_string().c_str() );
    }

    git_remote_free( remote );
    git_reference_free( head );
    wxLogTrace( traceGit, wxS( "PerformPush: result %d" ), rc );
    return rc;
}


// Both handlers take the git-action mutex themselves, so it must not be held here: they would wait
// for it and give up. This handler's progress display is not passed on to them.
int GIT_SYNC_HANDLER::PerformSync()
{
    GIT_PULL_HANDLER pull( m_common );

    // Conflicts give -1 as well, so nothing is pushed until they are resolved.
    if( pull.PerformPull() < 0 )
    {
        AddErrorString( pull.GetErrorString() );
        return -1;
    }

    GIT_PUSH_HANDLER push( m_common );

    if( push.PerformPush() != 0 )
    {
        AddErrorString( push.GetErrorString() );
        return -1;
    }

    return 0;
}


// Clones the address kept in m_common into m_clonePath. The present repository is replaced only
// after a successful clone, so a failure leaves it in use.
bool GIT_CLONE_HANDLER::PerformClone()
{
    if( !m_common )
        return false;

    const wxString url = m_common->GetRemote().Strip( wxString::both );

    if( url.IsEmpty() )
    {
        AddErrorString( _( "No repository address was given." ) );
        return false;
    }

    if( m_clonePath.IsEmpty() )
    {
        AddErrorString( _( "No folder was given for the clone." ) );
        return false;
    }

    // Checked before the lock and before any network traffic. A password inside the address counts
    // as much as a stored one.
    if( QogitPasswordTravelsInClear( url, m_common->GetPassword( url ) ) )
    {
        AddErrorString( QogitClearPasswordRefusal( url ) );
        return false;
    }

    std::unique_lock<std::mutex> lock( m_common->GetGitActionMutex(), std::defer_lock );

    if( !lockForCommand( lock ) )
        return false;

    QOGIT_TRANSFER    transfer;
    git_clone_options options = GIT_CLONE_OPTIONS_INIT;
    qogitSetCallbacks( options.fetch_opts.callbacks, transfer, m_common, m_reporter.get() );
    options.fetch_opts.callbacks.transfer_progress = transferProgress;
    options.checkout_opts.checkout_strategy = GIT_CHECKOUT_SAFE;

    if( m_reporter )
        m_reporter->Report( wxString::Format( _( "Cloning into '%s'" ), m_clonePath ) );

    git_repository* repo = nullptr;

    if( git_clone( &repo, url.utf8_string().c_str(), m_clonePath.utf8_string().c_str(), &options ) != 0 )
    {
        AddGitError( _( "Could not clone the repository" ) );
        git_repository_free( repo );
        return false;
    }

    // m_common owns its handle, so the old one is freed here, under the mutex, before SetRepo puts
    // the new one in its place.
    if( git_repository* old = m_common->GetRepo() )
        git_repository_free( old );

    m_common->SetRepo( repo );
    wxLogTrace( traceGit, wxS( "PerformClone: cloned into %s" ), m_clonePath );
    return true;
}
