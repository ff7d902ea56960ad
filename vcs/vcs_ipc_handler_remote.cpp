/*
 * Runs the transfers and the account requests of the page. A transfer starts a detached worker
 * that shares the bridge and answers through the deferred replier, while the other requests answer
 * before they return. Connecting an account replaces the sign-in listener, gives it a random state
 * and only then opens the browser, so the listener is ready when the sign-in comes back.
 */
#include <vcs_ipc_handler.h>

#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include <common_settings.h>
#include <git_vcs_bridge.h>
#include <launch_external.h>
#include <nuv/auth_callback_server.h>
#include <vcs_browser.h>
#include <vcs_credentials.h>
#include <vcs_page_host.h>

#include "vcs_ipc_fields.h"

using json = nlohmann::json;

namespace
{
// Four 32-bit draws of eight hex digits make 32 characters. The 9 leaves room for the terminating
// zero, which the next round overwrites; the last one lands at index 32, hence the 33 bytes. A
// draw of 0x1a2b is padded to 00001a2b.
std::string vcsSignInState()
{
    std::random_device device;
    char               text[33];

    for( int i = 0; i < 4; ++i )
        snprintf( text + 8 * i, 9, "%08x", static_cast<unsigned>( device() ) );

    return std::string( text, 32 );
}


// Selects the bridge call inside startTransfer; PULL ignores the remote name.
enum class TRANSFER
{
    PUSH,
    PULL,
    FETCH
};


// The copied shared pointer keeps the bridge alive until the worker ends, even if the handler is
// gone by then.
void startTransfer( std::shared_ptr<GIT_VCS_BRIDGE> aBridge, VCS_IPC_HANDLER::DEFERRED_REPLY aReply,
                    const wxString& aRequestId, TRANSFER aKind, const std::string& aRemote )
{
    std::string requestId = aRequestId.utf8_string();

    std::thread(
            [aBridge, aReply, requestId, aKind, aRemote]()
            {
                json payload;
                bool success = false;

                // An exception that left the thread would end the program, so it becomes a failed
                // payload and goes out through the same reply.
                try
                {
                    if( aKind == TRANSFER::FETCH )
                    {
                        aBridge->Fetch( aRemote );
                        payload = { { "message", "Fetch complete" } };
                        success = true;
                    }
                    else
                    {
                        payload = aKind == TRANSFER::PUSH ? aBridge->Push( aRemote ) : aBridge->Pull();
                        // A result without "success" counts as failed.
                        success = payload.value( "success", false );
                    }
                }
                catch( const std::exception& e )
                {
                    payload = { { "success", false }, { "message", e.what() } };

                    // The flag depends on the exact words "No remote" in the exception text, upper
                    // case included; rewording that message would drop it.
                    if( aKind == TRANSFER::FETCH && std::string( e.what() ).find( "No remote" ) != std::string::npos )
                        payload["noRemote"] = true;
                }

                aReply( requestId, success, payload );
            } )
            .detach();
}
} // namespace


void VCS_IPC_HANDLER::HandlePush( const json& aRequest )
{
    std::string remote = VcsTextField( aRequest, "remote", "origin" );
    startTransfer( m_bridge, DeferredReplier(), VcsRequestId( aRequest ), TRANSFER::PUSH, remote );
}


void VCS_IPC_HANDLER::HandlePull( const json& aRequest )
{
    startTransfer( m_bridge, DeferredReplier(), VcsRequestId( aRequest ), TRANSFER::PULL, std::string() );
}


void VCS_IPC_HANDLER::HandleFetch( const json& aRequest )
{
    std::string remote = VcsTextField( aRequest, "remote" );
    startTransfer( m_bridge, DeferredReplier(), VcsRequestId( aRequest ), TRANSFER::FETCH, remote );
}


// All three fields are required. The reply names the host and user but leaves out the token.
void VCS_IPC_HANDLER::HandleStoreCredential( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string host = VcsTextField( aRequest, "host" );
    std::string user = VcsTextField( aRequest, "username" );
    std::string token = VcsTextField( aRequest, "token" );

    if( host.empty() || user.empty() || token.empty() )
    {
        SendError( requestId, wxS( "host, username, and token are required" ) );
        return;
    }

    GIT_VCS_BRIDGE::StoreCredential( host, user, token );
    SendResponse( requestId, true, { { "host", host }, { "username", user } } );
}


void VCS_IPC_HANDLER::HandleOpenUrl( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string url = VcsTextField( aRequest, "url" );

    if( url.empty() )
    {
        SendError( requestId, wxS( "url is required" ) );
        return;
    }

    // Only web pages: another scheme could start any handler the desktop knows.
    std::string lower = url.substr( 0, 8 );
    std::transform( lower.begin(), lower.end(), lower.begin(), ::tolower );

    if( lower.rfind( "https://", 0 ) != 0 && lower.rfind( "http://", 0 ) != 0 )
    {
        SendError( requestId, wxS( "Only http and https addresses can be opened" ) );
        return;
    }

    OpenUrlInBrowser( url );
    SendResponse( requestId, true, json::object() );
}


void VCS_IPC_HANDLER::connectAccount( const json& aRequest, const std::string& aPath )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string signIn = COMMON_SETTINGS::SiteBaseUrl() + aPath;

    // The pending sign-in of an earlier listener is abandoned.
    m_authServer.reset();
    m_authServer = std::make_unique<AUTH_CALLBACK_SERVER>( m_host->AuthCallbackTarget() );

    // Without a listener there is nowhere to redirect to, so the plain sign-in page opens, the
    // reply has no "authUrl", and AuthServer() returns null.
    if( !m_authServer->Start() )
    {
        m_authServer.reset();
        LaunchBrowser( wxString::FromUTF8( signIn ) );
        SendResponse( requestId, true, json::object() );
        return;
    }

    std::string redirect = m_authServer->GetRedirectUri( "vcs" );
    std::string state = vcsSignInState();
    // The state is set before the browser opens, so that the listener already knows it when the
    // callback arrives.
    m_authServer->SetExpectedState( state );

    std::string url = signIn + "?redirect_uri=" + redirect + "&state=" + state;
    OpenUrlInBrowser( url );
    SendResponse( requestId, true, { { "authUrl", url } } );
}


void VCS_IPC_HANDLER::HandleConnectGitHub( const json& aRequest )
{
    connectAccount( aRequest, "/auth/connect-vcs" );
}


void VCS_IPC_HANDLER::HandleConnectGitLab( const json& aRequest )
{
    connectAccount( aRequest, "/auth/connect-gitlab" );
}


void VCS_IPC_HANDLER::HandleGetGitHubToken( const json& aRequest )
{
    // Success is reported whatever the lookup returned, so the page has to look at the token
    // itself.
    SendResponse( VcsRequestId( aRequest ), true, { { "token", GIT_VCS_BRIDGE::GetGitHubToken() } } );
}


void VCS_IPC_HANDLER::HandleGetGitLabToken( const json& aRequest )
{
    SendResponse( VcsRequestId( aRequest ), true, { { "token", GIT_VCS_BRIDGE::GetGitLabToken() } } );
}


void VCS_IPC_HANDLER::HandleDisconnectGitHub( const json& aRequest )
{
    DisconnectHostAccount( VcsGitHubHost, true );
    SendResponse( VcsRequestId( aRequest ), true, json::object() );
}


void VCS_IPC_HANDLER::HandleDisconnectGitLab( const json& aRequest )
{
    DisconnectHostAccount( VcsGitLabHost, false );
    SendResponse( VcsRequestId( aRequest ), true, json::object() );
}
