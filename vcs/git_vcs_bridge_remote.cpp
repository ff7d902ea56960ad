#include <git_vcs_bridge.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include <git_vcs_bridge_util.h>
#include <qogit_utils.h>
#include <vcs_credentials.h>
#include <vcs_page_host.h>

using json = nlohmann::json;
using namespace GIT_BRIDGE;

namespace
{
std::vector<std::string> remoteNames( git_repository* aRepo, bool& aOk )
{
    git_strarray             names = {};
    std::vector<std::string> list;

    aOk = git_remote_list( &names, aRepo ) == 0;

    if( aOk )
    {
        for( size_t i = 0; i < names.count; ++i )
            list.emplace_back( names.strings[i] );

        git_strarray_dispose( &names );
    }

    return list;
}


int failAuthentication( const char* aUrl, const char* aWhat )
{
    std::string message = std::string( "authentication failed for '" ) + ( aUrl ? aUrl : "" ) + "': " + aWhat;
    git_error_set_str( GIT_ERROR_NET, message.c_str() );
    return GIT_EAUTH;
}


/// A handle of its own on the repository that aRepo has open. A transfer works on it without the
/// bridge's lock, so the requests of the GUI thread are answered while the network is slow. The
/// caller holds the lock while it is made.
GIT_PTR<git_repository> transferHandle( git_repository* aRepo )
{
    // From the working folder when there is one: its ".git" may be a file (a linked worktree).
    const char*     where = git_repository_workdir( aRepo ) ? git_repository_workdir( aRepo ) : git_repository_path( aRepo );
    git_repository* raw = nullptr;

    if( git_repository_open_ext( &raw, where, GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr ) < 0 )
        throw std::runtime_error( lastErrorMessage( "Could not open the repository" ) );

    return GIT_PTR<git_repository>( raw );
}
} // namespace


int GitCredentialCallback( git_credential** aOut, const char* aUrl, const char* aUsernameFromUrl,
                           unsigned int aAllowedTypes, void* aPayload )
{
    auto*       offered = static_cast<VCS_TRANSFER_CREDENTIALS*>( aPayload );
    std::string url = aUrl ? aUrl : "";
    bool        refused = false;

    if( aAllowedTypes & GIT_CREDENTIAL_USERPASS_PLAINTEXT )
    {
        std::string user;
        std::string token;

        if( offered && offered->userPass )
        {
            refused = true;
        }
        else if( LookupTransferCredential( url, user, token ) )
        {
            if( offered )
                offered->userPass = true;

            return git_credential_userpass_plaintext_new( aOut, user.c_str(), token.c_str() );
        }
    }

    if( aAllowedTypes & GIT_CREDENTIAL_SSH_KEY )
    {
        if( offered && offered->sshAgent )
        {
            refused = true;
        }
        else
        {
            const char* user = aUsernameFromUrl && *aUsernameFromUrl ? aUsernameFromUrl : "git";

            if( git_credential_ssh_key_from_agent( aOut, user ) == 0 )
            {
                if( offered )
                    offered->sshAgent = true;

                return 0;
            }
        }
    }

    if( aAllowedTypes & GIT_CREDENTIAL_DEFAULT )
    {
        if( offered && offered->defaultCredential )
        {
            refused = true;
        }
        else if( git_credential_default_new( aOut ) == 0 )
        {
            if( offered )
                offered->defaultCredential = true;

            return 0;
        }
    }

    if( refused )
        return failAuthentication( aUrl, "the server refused the stored credentials" );

    return GIT_PASSTHROUGH;
}


void GIT_VCS_BRIDGE::Fetch( const std::string& aRemote )
{
    std::string             name = aRemote;
    GIT_PTR<git_repository> repo;

    {
        std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
        requireRepo( m_repo );

        if( name.empty() )
        {
            bool                     ok = false;
            std::vector<std::string> names = remoteNames( m_repo, ok );

            if( ok && !names.empty() )
                name = names.front();
        }

        if( name.empty() )
            throw std::runtime_error( "No remote repository configured. Add one first." );

        repo = transferHandle( m_repo );
    }

    git_remote* rawRemote = nullptr;

    if( git_remote_lookup( &rawRemote, repo.get(), name.c_str() ) < 0 )
        throw std::runtime_error( "Remote not found: " + name );

    GIT_PTR<git_remote>      remote( rawRemote );
    QogitResolveRelativeRemoteUrls( remote.get(), repo.get() );
    VCS_TRANSFER_CREDENTIALS offered;
    git_fetch_options        options = GIT_FETCH_OPTIONS_INIT;
    options.callbacks.credentials = GitCredentialCallback;
    options.callbacks.payload = &offered;

    if( git_remote_fetch( remote.get(), nullptr, &options, nullptr ) < 0 )
        throw std::runtime_error( lastErrorMessage( "unknown error" ) );
}


json GIT_VCS_BRIDGE::Push( const std::string& aRemote )
{
    std::string             branch;
    std::string             refspec;
    GIT_PTR<git_repository> repo;

    {
        std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
        requireRepo( m_repo );

        bool                     ok = false;
        std::vector<std::string> names = remoteNames( m_repo, ok );

        if( !ok || names.empty() )
        {
            return { { "success", false },
                     { "noRemote", true },
                     { "message", "No remote repository configured. Add one to push and pull changes." } };
        }

        git_remote* rawRemote = nullptr;

        if( git_remote_lookup( &rawRemote, m_repo, aRemote.c_str() ) < 0 )
        {
            std::string message = "Remote '" + aRemote + "' not found.";
            std::string joined;

            for( const std::string& name : names )
                joined += ( joined.empty() ? "" : ", " ) + name;

            if( !joined.empty() )
                message += " Available: " + joined;

            return { { "success", false }, { "noRemote", false }, { "message", message } };
        }

        git_remote_free( rawRemote );
        git_reference* rawHead = nullptr;

        if( git_repository_head( &rawHead, m_repo ) == 0 )
        {
            GIT_PTR<git_reference> head( rawHead );
            branch = git_reference_shorthand( head.get() );
            refspec = std::string( git_reference_name( head.get() ) ) + ":" + git_reference_name( head.get() );
        }

        if( refspec.empty() )
            return { { "success", false }, { "message", "Could not determine current branch for push" } };

        repo = transferHandle( m_repo );
    }

    git_remote* rawRemote = nullptr;

    if( git_remote_lookup( &rawRemote, repo.get(), aRemote.c_str() ) < 0 )
        return { { "success", false }, { "noRemote", false }, { "message", "Remote '" + aRemote + "' not found." } };

    GIT_PTR<git_remote> remote( rawRemote );
    QogitResolveRelativeRemoteUrls( remote.get(), repo.get() );

    char*        spec = refspec.data();
    git_strarray specs = { &spec, 1 };

    VCS_TRANSFER_CREDENTIALS offered;
    git_push_options         options = GIT_PUSH_OPTIONS_INIT;
    options.callbacks.credentials = GitCredentialCallback;
    options.callbacks.payload = &offered;

    int rc = git_remote_push( remote.get(), &specs, &options );
    remote.reset();

    if( rc < 0 )
    {
        std::string message = lastErrorMessage( "Push failed" );
        bool        authFailed = false;

        for( const char* word : { "authentication", "credentials", "401", "403" } )
            authFailed = authFailed || message.find( word ) != std::string::npos;

        return { { "success", false }, { "authFailed", authFailed }, { "message", message } };
    }

    repo.reset();

    if( !branch.empty() )
    {
        std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
        git_reference*                        rawBranch = nullptr;

        // The branch that was pushed, wherever HEAD has moved meanwhile.
        if( m_repo && git_branch_lookup( &rawBranch, m_repo, branch.c_str(), GIT_BRANCH_LOCAL ) == 0 )
        {
            GIT_PTR<git_reference> local( rawBranch );
            std::string            upstream = aRemote + "/" + branch;

            // Without a tracking branch the push still counts.
            git_branch_set_upstream( local.get(), upstream.c_str() );
        }
    }

    return { { "success", true }, { "message", "Pushed successfully" } };
}


json GIT_VCS_BRIDGE::Pull()
{
    bool                     ok = false;
    std::vector<std::string> names;
    GIT_PTR<git_repository>  repo;

    {
        std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
        requireRepo( m_repo );
        names = remoteNames( m_repo, ok );

        if( ok && !names.empty() )
            repo = transferHandle( m_repo );
    }

    if( !ok || names.empty() )
    {
        return { { "success", false },
                 { "noRemote", true },
                 { "message", "No remote repository configured. Add one first." } };
    }

    // The project tree's pull, on the transfer's own handle: the fetch runs without the lock,
    // the merge under it.
    QOGIT_COMMON             common( repo.release() );
    GIT_PULL_HANDLER         pull( &common );
    VCS_TRANSFER_CREDENTIALS offered;
    pull.SetCredentialCallback( GitCredentialCallback, &offered );

    if( !pull.FetchDefaultRemote() )
        return { { "success", false }, { "message", pull.GetErrorString().utf8_string() } };

    int merged = 0;

    {
        std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
        merged = pull.MergeUpstream();

        // The merge wrote the index through the other handle.
        if( m_repo )
            reloadIndex( m_repo );
    }

    using OUTCOME = GIT_PULL_HANDLER::OUTCOME;

    if( pull.GetOutcome() == OUTCOME::CONFLICTS )
    {
        return { { "success", true },
                 { "message", "Merged with conflicts. Resolve them and commit." },
                 { "conflicts", pull.GetConflicts() } };
    }

    if( merged < 0 )
        return { { "success", false }, { "message", pull.GetErrorString().utf8_string() } };

    std::string message = "Already up to date";

    if( pull.GetOutcome() == OUTCOME::FAST_FORWARD )
        message = "Pulled: fast-forwarded to the remote branch";
    else if( pull.GetOutcome() == OUTCOME::MERGED )
        message = "Pulled: merged the remote branch";
    else if( pull.GetOutcome() == OUTCOME::NO_UPSTREAM )
        message = "Nothing to pull: the remote has no branch of this name";

    return { { "success", true }, { "message", message }, { "conflicts", json::array() } };
}


json GIT_VCS_BRIDGE::GetAheadBehind()
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    size_t         ahead = 0;
    size_t         behind = 0;
    std::string    remoteName;
    git_reference* rawHead = nullptr;

    if( git_repository_head( &rawHead, m_repo ) == 0 )
    {
        GIT_PTR<git_reference> head( rawHead );
        git_reference*         rawUpstream = nullptr;

        if( git_branch_upstream( &rawUpstream, head.get() ) == 0 )
        {
            GIT_PTR<git_reference> upstream( rawUpstream );
            remoteName = git_reference_shorthand( upstream.get() );

            const git_oid* local = git_reference_target( head.get() );
            const git_oid* other = git_reference_target( upstream.get() );

            if( local && other && git_graph_ahead_behind( &ahead, &behind, m_repo, local, other ) < 0 )
            {
                ahead = 0;
                behind = 0;
            }
        }
    }

    return { { "ahead", static_cast<int32_t>( ahead ) },
             { "behind", static_cast<int32_t>( behind ) },
             { "remote", remoteName.empty() ? json() : json( remoteName ) } };
}


void GIT_VCS_BRIDGE::StoreCredential( const std::string& aHost, const std::string& aUsername,
                                      const std::string& aToken )
{
    ConnectHostAccount( aHost, aUsername, aToken, true );
}


std::string GIT_VCS_BRIDGE::GetGitHubToken()
{
    return LookupHostToken( VcsGitHubHost );
}


std::string GIT_VCS_BRIDGE::GetGitLabToken()
{
    return LookupHostToken( VcsGitLabHost );
}


std::string GIT_VCS_BRIDGE::GetUsernameForHost( const std::string& aHost )
{
    return LookupHostUsername( aHost );
}


json GIT_VCS_BRIDGE::GetVcsCredential()
{
    return ReadVcsCredentialRecord();
}
