// Page requests that read or change the local repository.
#include <vcs_ipc_handler.h>

#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include <git_vcs_bridge.h>
#include <vcs_page_host.h>

#include "vcs_ipc_fields.h"

using json = nlohmann::json;

// The .invalid top-level domain is reserved, so this can never be a real mailbox.
const char* const VCS_IPC_HANDLER::PlaceholderAuthorEmail = "unknown@orvil.invalid";

namespace
{
/// "paths" when it is an array of texts (type error for another element); otherwise no paths.
std::vector<std::string> vcsPathList( const json& aRequest )
{
    std::vector<std::string> paths;
    auto                     it = aRequest.find( "paths" );

    if( it == aRequest.end() || !it->is_array() )
        return paths;

    // get throws on an element that is not a text. The callers build the list before they call the
    // bridge, so one bad element stops the request before any path is changed.
    for( const json& element : *it )
        paths.push_back( element.get<std::string>() );

    return paths;
}


// An account counts as connected when a user name is found for its host. No repository is needed,
// so HandleGetStatus adds these members to both of its replies.
json vcsAccountMembers()
{
    std::string github = GIT_VCS_BRIDGE::GetUsernameForHost( VcsGitHubHost );
    std::string gitlab = GIT_VCS_BRIDGE::GetUsernameForHost( VcsGitLabHost );

    return { { "hasGitHubAuth", !github.empty() }, { "githubUsername", github },
             { "hasGitLabAuth", !gitlab.empty() }, { "gitlabUsername", gitlab } };
}


// The contains test is needed because operator[] on a const object is undefined for an absent key.
// Null lets the reply keep the member, so the page finds the same names each time.
json memberOrNull( const json& aObject, const char* aName )
{
    return aObject.is_object() && aObject.contains( aName ) ? aObject[aName] : json();
}
} // namespace


bool VCS_IPC_HANDLER::hasRepo() const
{
    // Workers share the bridge, so the pointer is read under its lock. The lock ends with the
    // return, which makes the answer a snapshot and not a guarantee for later calls.
    std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
    return m_bridge->m_repo != nullptr;
}


// Combines several bridge calls into one payload. They are made one after another without a common
// lock here, so a running transfer may change the repository between them.
void VCS_IPC_HANDLER::HandleGetStatus( const json& aRequest )
{
    wxString requestId = VcsRequestId( aRequest );
    json     accounts = vcsAccountMembers();

    // Having no repository is a normal state, not an error: the reply succeeds with empty lists,
    // and the account members are still there.
    if( !hasRepo() )
    {
        json payload = { { "hasRepo", false }, { "staged", json::array() }, { "unstaged", json::array() },
                         { "untracked", json::array() } };
        payload.update( accounts );
        SendResponse( requestId, true, payload );
        return;
    }

    json payload = m_bridge->GetStatus();
    json aheadBehind = m_bridge->GetAheadBehind();
    json remotes = m_bridge->GetRemotes();

    wxString repoPath;
    {
        std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
        repoPath = m_bridge->m_repoPath;
    }

    payload["hasRepo"] = true;

    // All three names are written even when the bridge returned no such member; the missing ones
    // become null.
    for( const char* name : { "ahead", "behind", "remote" } )
        payload[name] = memberOrNull( aheadBehind, name );

    payload["hasRemote"] = !remotes.empty();
    payload["remotes"] = remotes;
    payload["repoPath"] = repoPath.utf8_string();
    payload.update( accounts );
    SendResponse( requestId, true, payload );
}


// An empty hash is answered here and never reaches the bridge.
void VCS_IPC_HANDLER::HandleGetCommitFiles( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string hash = VcsTextField( aRequest, "hash" );

    if( hash.empty() )
    {
        SendError( requestId, wxS( "Missing 'hash' parameter" ) );
        return;
    }

    SendResponse( requestId, true, { { "files", m_bridge->GetCommitFiles( hash ) } } );
}


// Unlike the visual diff, this sends the error reply itself for an outside path instead of
// throwing. The commit texts go to the bridge as received, empty ones included.
void VCS_IPC_HANDLER::HandleGetTextDiff( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string oldCommit = VcsTextField( aRequest, "oldCommit" );
    std::string newCommit = VcsTextField( aRequest, "newCommit" );
    std::string path = VcsTextField( aRequest, "filePath" );

    if( !VcsPathStaysInRepo( path ) )
    {
        SendError( requestId, wxS( "Path is outside the repository: " ) + wxString::FromUTF8( path ) );
        return;
    }

    SendResponse( requestId, true, m_bridge->GetTextDiff( oldCommit, newCommit, path ) );
}


void VCS_IPC_HANDLER::HandleGetRemotes( const json& aRequest )
{
    wxString requestId = VcsRequestId( aRequest );

    // As in the status reply, no repository means success with an empty list.
    if( !hasRepo() )
    {
        SendResponse( requestId, true, { { "remotes", json::array() } } );
        return;
    }

    SendResponse( requestId, true, { { "remotes", m_bridge->GetRemotes() } } );
}


// The reply comes after the bridge call, so an exception from Stage means no success is reported.
// It echoes the requested paths, not a result from the bridge; an empty list is passed on as well.
void VCS_IPC_HANDLER::HandleStage( const json& aRequest )
{
    std::vector<std::string> paths = vcsPathList( aRequest );
    m_bridge->Stage( paths );
    SendResponse( VcsRequestId( aRequest ), true, { { "staged", paths } } );
}


// Works like HandleStage, with the paths returned under "unstaged".
void VCS_IPC_HANDLER::HandleUnstage( const json& aRequest )
{
    std::vector<std::string> paths = vcsPathList( aRequest );
    m_bridge->Unstage( paths );
    SendResponse( VcsRequestId( aRequest ), true, { { "unstaged", paths } } );
}


// Same order as HandleStage: the success reply is sent only if DiscardChanges returns without
// throwing.
void VCS_IPC_HANDLER::HandleDiscardChanges( const json& aRequest )
{
    std::vector<std::string> paths = vcsPathList( aRequest );
    m_bridge->DiscardChanges( paths );
    SendResponse( VcsRequestId( aRequest ), true, { { "discarded", paths } } );
}


// Name and e-mail are each chosen separately: first the request, then the git configuration, then
// a fixed text. Only an empty message refuses the commit.
void VCS_IPC_HANDLER::HandleCommit( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string message = VcsTextField( aRequest, "message" );
    std::string name = VcsTextField( aRequest, "authorName" );
    std::string email = VcsTextField( aRequest, "authorEmail" );

    if( message.empty() )
    {
        SendError( requestId, wxS( "Commit message cannot be empty" ) );
        return;
    }

    // The configuration is read only if something is missing. With the name "Ann" and no e-mail in
    // the request, "Ann" stays and only the e-mail is looked up.
    if( name.empty() || email.empty() )
    {
        json config = m_bridge->GetUserConfig();

        if( name.empty() && config.contains( "name" ) && config["name"].is_string() )
            name = config["name"].get<std::string>();

        if( email.empty() && config.contains( "email" ) && config["email"].is_string() )
            email = config["email"].get<std::string>();
    }

    if( name.empty() )
        name = "Unknown";

    if( email.empty() )
        email = PlaceholderAuthorEmail;

    SendResponse( requestId, true, m_bridge->Commit( message, name, email ) );
}


// The reply repeats the requested name and is sent only when CreateBranch has returned without an
// exception.
void VCS_IPC_HANDLER::HandleCreateBranch( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string name = VcsTextField( aRequest, "name" );

    if( name.empty() )
    {
        SendError( requestId, wxS( "Branch name is required" ) );
        return;
    }

    m_bridge->CreateBranch( name );
    SendResponse( requestId, true, { { "branch", name } } );
}


// Switches to the named branch; like the other changes here, an exception from the bridge skips
// the success reply.
void VCS_IPC_HANDLER::HandleSwitchBranch( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string name = VcsTextField( aRequest, "name" );

    if( name.empty() )
    {
        SendError( requestId, wxS( "Branch name is required" ) );
        return;
    }

    m_bridge->SwitchBranch( name );
    SendResponse( requestId, true, { { "branch", name } } );
}


void VCS_IPC_HANDLER::HandleInitRepo( const json& aRequest )
{
    // The folder comes from the host's open project; the request has no say in where the
    // repository is made.
    wxString path = m_host->CurrentProjectPath();
    m_bridge->InitRepo( path );
    SendResponse( VcsRequestId( aRequest ), true, { { "path", path.utf8_string() } } );
}


void VCS_IPC_HANDLER::HandleAddRemote( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string name = VcsTextField( aRequest, "name" );
    std::string url = VcsTextField( aRequest, "url" );

    // Both texts must be present; either one empty ends the request before the bridge is called.
    if( name.empty() || url.empty() )
    {
        SendError( requestId, wxS( "Remote name and URL are required" ) );
        return;
    }

    m_bridge->AddRemote( name, url );
    SendResponse( requestId, true, { { "name", name }, { "url", url } } );
}
