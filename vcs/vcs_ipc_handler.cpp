/*
 * Dispatches JSON requests from the page to handler methods and sends the answers back as scripts
 * that the host runs in the page. A message is parsed, checked for an object and a text action,
 * matched against a table of member pointers, and answered under the request's own id. Before
 * dispatch the bridge is moved to the host's current project, so handlers work on whatever is open
 * now. Results that arrive later go through a callable that queues the reply to the GUI thread and
 * drops it when the handler is gone. Repository state lives in the shared bridge, and its path and
 * handle are read here under the bridge's mutex.
 */
#include <vcs_ipc_handler.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/log.h>

#include <git_vcs_bridge.h>
#include <nuv/auth_callback_server.h>
#include <vcs_page_host.h>

using json = nlohmann::json;

namespace
{
/// Decodes UTF-8, replacing invalid bytes rather than losing the whole text.
wxString fromUtf8( const std::string& aText )
{
    wxString text = wxString::FromUTF8( aText );

    // FromUTF8 gives an empty string for invalid input, so an empty result from non-empty bytes
    // means the decoding failed.
    if( text.empty() && !aText.empty() )
    {
        // Dumping with the replace handler turns each bad sequence into U+FFFD, and parsing the
        // quoted text back removes the JSON escapes. For example, the bytes 'a', 0xFF, 'b' come
        // out as 'a', U+FFFD, 'b'.
        std::string quoted = json( aText ).dump( -1, ' ', false, json::error_handler_t::replace );
        text = wxString::FromUTF8( json::parse( quoted ).get<std::string>() );
    }

    return text;
}


/// The request's "requestId" when it is text, else nothing.
bool readRequestId( const json& aRequest, wxString& aRequestId )
{
    auto it = aRequest.find( "requestId" );

    // On false aRequestId is left untouched; replyId relies on this to return its empty string.
    if( it == aRequest.end() || !it->is_string() )
        return false;

    aRequestId = fromUtf8( it->get<std::string>() );
    return true;
}


/// The request id for a reply: the text member, or "" when it is absent or not text.
wxString replyId( const json& aRequest )
{
    wxString id;
    readRequestId( aRequest, id );
    return id;
}


/// What a failure payload says for the log.
wxString failureText( const json& aPayload )
{
    // The first key present wins, so "message" hides "error". A value that is not text is shown as
    // JSON: { "error": 5 } gives "5".
    for( const char* key : { "message", "error" } )
    {
        // The key must be known to exist, because operator[] on a const json does not insert a
        // missing one and its behaviour is then undefined.
        if( aPayload.is_object() && aPayload.contains( key ) )
        {
            const json& value = aPayload[key];
            return fromUtf8( value.is_string() ? value.get<std::string>()
                                               : value.dump( -1, ' ', false, json::error_handler_t::replace ) );
        }
    }

    return wxS( "(no message)" );
}


using HANDLER_METHOD = void ( VCS_IPC_HANDLER::* )( const json& );

// Binds an action's name in a request to the member function that serves it. A new entry needs a
// method taking the whole request as const json& and returning nothing.
struct ACTION
{
    const char*    name;
    HANDLER_METHOD method;
};

// In the order of comparison.
const ACTION VCS_ACTIONS[] = {
    { "get_status", &VCS_IPC_HANDLER::HandleGetStatus },
    { "get_commit_files", &VCS_IPC_HANDLER::HandleGetCommitFiles },
    { "get_text_diff", &VCS_IPC_HANDLER::HandleGetTextDiff },
    { "get_remotes", &VCS_IPC_HANDLER::HandleGetRemotes },
    { "stage", &VCS_IPC_HANDLER::HandleStage },
    { "unstage", &VCS_IPC_HANDLER::HandleUnstage },
    { "discard_changes", &VCS_IPC_HANDLER::HandleDiscardChanges },
    { "commit", &VCS_IPC_HANDLER::HandleCommit },
    { "create_branch", &VCS_IPC_HANDLER::HandleCreateBranch },
    { "switch_branch", &VCS_IPC_HANDLER::HandleSwitchBranch },
    { "init_repo", &VCS_IPC_HANDLER::HandleInitRepo },
    { "add_remote", &VCS_IPC_HANDLER::HandleAddRemote },
    { "get_visual_diff", &VCS_IPC_HANDLER::HandleGetVisualDiff },
    { "open_in_editor", &VCS_IPC_HANDLER::HandleOpenInEditor },
    { "show_context_menu", &VCS_IPC_HANDLER::HandleShowContextMenu },
    { "get_history", &VCS_IPC_HANDLER::HandleGetHistory },
    { "get_branches", &VCS_IPC_HANDLER::HandleGetBranches },
    { "get_user_config", &VCS_IPC_HANDLER::HandleGetUserConfig },
    { "push", &VCS_IPC_HANDLER::HandlePush },
    { "pull", &VCS_IPC_HANDLER::HandlePull },
    { "fetch", &VCS_IPC_HANDLER::HandleFetch },
    { "store_credential", &VCS_IPC_HANDLER::HandleStoreCredential },
    { "open_url", &VCS_IPC_HANDLER::HandleOpenUrl },
    { "connect_github", &VCS_IPC_HANDLER::HandleConnectGitHub },
    { "get_github_token", &VCS_IPC_HANDLER::HandleGetGitHubToken },
    { "disconnect_github", &VCS_IPC_HANDLER::HandleDisconnectGitHub },
    { "connect_gitlab", &VCS_IPC_HANDLER::HandleConnectGitLab },
    { "get_gitlab_token", &VCS_IPC_HANDLER::HandleGetGitLabToken },
    { "disconnect_gitlab", &VCS_IPC_HANDLER::HandleDisconnectGitLab },
};
} // namespace


// m_alive holds a pointer to this handler without owning it; weak copies of it tell deferred
// replies whether the handler still exists. With an empty project path the bridge stays without a
// repository until a later message or AutoInitIfNeeded finds a path.
VCS_IPC_HANDLER::VCS_IPC_HANDLER( VCS_PAGE_HOST* aHost ) :
        m_host( aHost ),
        m_bridge( std::make_shared<GIT_VCS_BRIDGE>() ),
        m_alive( std::make_shared<VCS_IPC_HANDLER*>( this ) )
{
    wxString    path = m_host->CurrentProjectPath();
    std::string pathUtf8 = path.utf8_string();

    fprintf( stderr, "VCS_IPC_HANDLER: project path = '%s'\n", pathUtf8.c_str() );

    if( path.empty() )
    {
        fprintf( stderr, "VCS_IPC_HANDLER: project path is empty, no repo opened\n" );
        return;
    }

    bool opened = m_bridge->OpenRepo( path );
    fprintf( stderr, "VCS_IPC_HANDLER: OpenRepo('%s') = %s\n", pathUtf8.c_str(), opened ? "true" : "false" );
    m_host->StartWatching( path );
}


VCS_IPC_HANDLER::~VCS_IPC_HANDLER()
{
    // Pending deferred replies find the handler gone; workers keep their own bridge reference.
    m_alive.reset();

    if( !m_diffTempDir.empty() )
    {
        std::error_code error;
        // The error_code overload reports a failed removal through its argument, so a filesystem
        // error does not throw out of the destructor.
        std::filesystem::remove_all( m_diffTempDir, error );
    }
}


void VCS_IPC_HANDLER::OnMessage( const wxString& aMessage )
{
    json request;

    try
    {
        request = json::parse( aMessage.utf8_string() );
    }
    catch( const json::parse_error& e )
    {
        // Without a request id nothing can be answered.
        wxLogWarning( wxS( "VCS_IPC_HANDLER: Bad JSON: %s" ), fromUtf8( e.what() ) );
        return;
    }

    if( !request.is_object() )
    {
        wxLogWarning( wxS( "VCS_IPC_HANDLER: Bad JSON: not an object: %s" ), aMessage.Left( 200 ) );
        return;
    }

    wxString requestId;
    // The id is read before the action is checked, so that a request with a bad action can still
    // be answered.
    bool     hasId = readRequestId( request, requestId );
    auto     actionIt = request.find( "action" );

    if( actionIt == request.end() || !actionIt->is_string() )
    {
        // The page always sends a text action; anything else is answered when it can be.
        if( hasId )
        {
            SendError( requestId, actionIt == request.end() ? wxS( "Missing 'action' parameter" )
                                                            : wxS( "Parameter 'action' is not text" ) );
        }

        return;
    }

    wxString action = fromUtf8( actionIt->get<std::string>() );
    wxLogDebug( wxS( "VCS_IPC_HANDLER: action=%s" ), action );

    try
    {
        // Inside the try, so an exception while switching projects is answered like one from a
        // handler.
        followProject();

        if( action == wxS( "console_log" ) )
        {
            auto     it = request.find( "message" );
            wxString text = it != request.end() && it->is_string() ? fromUtf8( it->get<std::string>() )
                                                                   : wxString();
            wxLogDebug( wxS( "VCS_JS: %s" ), text );
            return;
        }

        // Names are compared in table order and the first match ends the search.
        for( const ACTION& entry : VCS_ACTIONS )
        {
            if( action == entry.name )
            {
                ( this->*entry.method )( request );
                return;
            }
        }

        wxLogDebug( wxS( "VCS_IPC_HANDLER: Unknown action: %s" ), action );

        if( hasId )
            SendError( requestId, wxS( "Unknown action: " ) + action );
    }
    catch( const std::exception& e )
    {
        wxString text = fromUtf8( e.what() );
        wxLogError( wxS( "VCS_IPC_HANDLER: action=%s error: %s" ), action, text );
        // Handlers can let exceptions escape, a JSON type error for a wrongly typed member
        // included, and the page still gets a failure reply. The id is "" when the request had
        // none.
        SendError( replyId( request ), text );
    }
}


void VCS_IPC_HANDLER::followProject()
{
    wxString path = m_host->CurrentProjectPath();

    // Without a current project the bridge keeps the repository it has.
    if( path.empty() )
        return;

    {
        // The inner block releases the mutex before the repository is opened below.
        std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );

        if( path == m_bridge->m_repoPath )
            return;
    }

    m_bridge->OpenRepo( path );
    m_host->StartWatching( path );
}


// Opens the current project if the bridge is on another path, then creates a repository when none
// is open. The host is notified whether the repository was found or created, but not when the path
// is empty or the creation throws.
void VCS_IPC_HANDLER::AutoInitIfNeeded()
{
    wxString path = m_host->CurrentProjectPath();

    if( path.empty() )
        return;

    bool differs;
    {
        std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
        differs = path != m_bridge->m_repoPath;
    }

    if( differs )
        m_bridge->OpenRepo( path );

    bool hasRepo;
    {
        std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
        // The handle itself decides, not OpenRepo's result, which also covers the case where the
        // path was unchanged and nothing was opened just now.
        hasRepo = m_bridge->m_repo != nullptr;
    }

    if( !hasRepo )
    {
        try
        {
            m_bridge->InitRepo( path );
            m_host->StartWatching( path );
            wxLogInfo( wxS( "VCS_IPC_HANDLER: Auto-initialized git repo at %s" ), path );
        }
        catch( const std::exception& e )
        {
            wxLogWarning( wxS( "VCS_IPC_HANDLER: Auto-init failed: %s" ), fromUtf8( e.what() ) );
            return;
        }
    }

    m_host->NotifyProjectChanged();
}


// A failure sent this way keeps its details under "payload", while SendError puts its text under
// "error". Exceptions from building or running the script pass to the caller; OnMessage and
// sendDeferred turn them into a SendError.
void VCS_IPC_HANDLER::SendResponse( const wxString& aRequestId, bool aSuccess, const json& aPayload )
{
    if( !aSuccess )
    {
        wxLogError( wxS( "VCS_IPC_HANDLER: SendResponse failure reqId=%s: %s" ), aRequestId,
                    failureText( aPayload ) );
    }

    json reply = { { "requestId", aRequestId.utf8_string() }, { "success", aSuccess }, { "payload", aPayload } };
    m_host->RunPageScript( VcsReplyScript( reply ) );
}


void VCS_IPC_HANDLER::SendError( const wxString& aRequestId, const wxString& aMessage )
{
    wxLogError( wxS( "VCS_IPC_HANDLER: SendError reqId=%s: %s" ), aRequestId, aMessage );

    json reply = { { "requestId", aRequestId.utf8_string() }, { "success", false }, { "error", aMessage.utf8_string() } };

    // SendError is called from catch blocks, where a second exception would escape from OnMessage
    // or from the queued call. It is therefore logged and goes no further.
    try
    {
        m_host->RunPageScript( VcsReplyScript( reply ) );
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "VCS_IPC_HANDLER: reply to %s not sent: %s" ), aRequestId, fromUtf8( e.what() ) );
    }
}


// The returned callable captures only the weak pointer, not this, so it can outlive the handler.
VCS_IPC_HANDLER::DEFERRED_REPLY VCS_IPC_HANDLER::DeferredReplier() const
{
    std::weak_ptr<VCS_IPC_HANDLER*> alive = m_alive;

    return [alive]( const std::string& aRequestId, bool aSuccess, const json& aPayload )
    {
        wxAppConsole* app = wxAppConsole::GetInstance();

        // With no application object there is no event loop to queue on, and the reply is dropped.
        if( !app )
            return;

        // The id and payload are captured by value because the lambda runs after this call has
        // returned. Checking and using the handler on the thread that destroys it means it cannot
        // vanish between lock() and the call.
        app->CallAfter(
                [alive, aRequestId, aSuccess, aPayload]()
                {
                    // Runs on the GUI thread, where the handler is also destroyed.
                    if( std::shared_ptr<VCS_IPC_HANDLER*> handler = alive.lock() )
                        ( *handler )->sendDeferred( fromUtf8( aRequestId ), aSuccess, aPayload );
                } );
    };
}


// Runs from the event queue, outside the try in OnMessage, so it needs its own conversion of
// exceptions into an error reply.
void VCS_IPC_HANDLER::sendDeferred( const wxString& aRequestId, bool aSuccess, const json& aPayload )
{
    try
    {
        SendResponse( aRequestId, aSuccess, aPayload );
    }
    catch( const std::exception& e )
    {
        SendError( aRequestId, fromUtf8( e.what() ) );
    }
}


void VCS_IPC_HANDLER::HandleGetHistory( const json& aRequest )
{
    wxString requestId = replyId( aRequest );
    bool     hasRepo;
    {
        std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
        hasRepo = m_bridge->m_repo != nullptr;
    }

    if( !hasRepo )
    {
        // Having no repository counts as success with an empty list, not as an error.
        SendResponse( requestId, true, { { "commits", json::array() } } );
        return;
    }

    // Absent members take the defaults: { "offset": 40 } asks the bridge for 50 commits at offset
    // 40. A member of the wrong type, such as text, throws and is answered by OnMessage.
    int count = aRequest.value( "count", 50 );
    int offset = aRequest.value( "offset", 0 );

    SendResponse( requestId, true, { { "commits", m_bridge->GetHistory( count, offset ) } } );
}


void VCS_IPC_HANDLER::HandleGetBranches( const json& aRequest )
{
    wxString requestId = replyId( aRequest );
    bool     hasRepo;
    {
        std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
        hasRepo = m_bridge->m_repo != nullptr;
    }

    if( !hasRepo )
    {
        // Gives the page empty values for both members when there is no repository to ask.
        SendResponse( requestId, true, { { "branches", json::array() }, { "current", "" } } );
        return;
    }

    SendResponse( requestId, true, m_bridge->GetBranches() );
}


// Unlike the history and branch requests, this asks the bridge even when no repository is open.
void VCS_IPC_HANDLER::HandleGetUserConfig( const json& aRequest )
{
    SendResponse( replyId( aRequest ), true, m_bridge->GetUserConfig() );
}
