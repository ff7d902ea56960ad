#ifndef VCS_IPC_HANDLER_H
#define VCS_IPC_HANDLER_H

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

class AUTH_CALLBACK_SERVER;
class GIT_VCS_BRIDGE;
class VCS_PAGE_HOST;

/**
 * The program's end of the version-control page's request channel. Each message the page posts
 * is one JSON request {"action", "requestId", fields...}; every request that carries a request id
 * gets exactly one reply, run as a script in the page. The handler keeps the git bridge on the
 * repository of the open project.
 *
 * Requests run on the GUI thread. Workers keep the bridge through SharedBridge and answer through
 * a DeferredReplier; their replies are dropped once the handler is gone.
 */
class VCS_IPC_HANDLER
{
public:
    /// Sends one reply later on the GUI thread; callable from any thread, never throws.
    using DEFERRED_REPLY = std::function<void( const std::string& aRequestId, bool aSuccess,
                                               const nlohmann::json& aPayload )>;

    /// Opens the repository of aHost's project, when there is a project.
    explicit VCS_IPC_HANDLER( VCS_PAGE_HOST* aHost );
    ~VCS_IPC_HANDLER();

    VCS_IPC_HANDLER( const VCS_IPC_HANDLER& ) = delete;
    VCS_IPC_HANDLER& operator=( const VCS_IPC_HANDLER& ) = delete;

    /// One message posted by the page.
    void OnMessage( const wxString& aMessage );

    /// Makes sure the open project has a repository, then tells the page that the project
    /// changed; nothing without a project, and no notice when the repository cannot be made.
    void AutoInitIfNeeded();

    /// Replies {"payload", "requestId", "success"}. Throws the JSON library's error when a text
    /// in aPayload is not valid UTF-8.
    void SendResponse( const wxString& aRequestId, bool aSuccess, const nlohmann::json& aPayload );

    /// Replies {"error", "requestId", "success": false}; never throws.
    void SendError( const wxString& aRequestId, const wxString& aMessage );

    /// A reply sender for a worker that outlives neither the program nor its own bridge copy.
    DEFERRED_REPLY DeferredReplier() const;

    /// The bridge, shared with workers so that it stays alive while they run.
    std::shared_ptr<GIT_VCS_BRIDGE> SharedBridge() const { return m_bridge; }

    void HandleGetHistory( const nlohmann::json& aRequest );
    void HandleGetBranches( const nlohmann::json& aRequest );
    void HandleGetUserConfig( const nlohmann::json& aRequest );

    // The local repository: each answers once before it returns.
    void HandleGetStatus( const nlohmann::json& aRequest );
    void HandleGetCommitFiles( const nlohmann::json& aRequest );
    void HandleGetTextDiff( const nlohmann::json& aRequest );
    void HandleGetRemotes( const nlohmann::json& aRequest );
    void HandleStage( const nlohmann::json& aRequest );
    void HandleUnstage( const nlohmann::json& aRequest );
    void HandleDiscardChanges( const nlohmann::json& aRequest );
    void HandleCommit( const nlohmann::json& aRequest );
    void HandleCreateBranch( const nlohmann::json& aRequest );
    void HandleSwitchBranch( const nlohmann::json& aRequest );
    void HandleInitRepo( const nlohmann::json& aRequest );
    void HandleAddRemote( const nlohmann::json& aRequest );

    // Diff views.
    /// Reads both sides here and draws them on a worker, which answers later.
    void HandleGetVisualDiff( const nlohmann::json& aRequest );
    /// Opens a schematic in the diff viewer or a board in its editor; answers before returning.
    void HandleOpenInEditor( const nlohmann::json& aRequest );
    /// Shows the file's menu and runs the chosen item's page script; no reply.
    void HandleShowContextMenu( const nlohmann::json& aRequest );

    /// Makes the visual-diff renderer of each request; tests give canned results.
    using RENDER_DIFF = std::function<nlohmann::json( const std::string& aOld, const std::string& aNew,
                                                      const std::string& aPath )>;
    void SetDiffRenderer( RENDER_DIFF aRenderer ) { m_renderDiff = std::move( aRenderer ); }

    /// Private folder (0700) of the before and after files handed to the diff viewer; made on
    /// first use, removed with the handler. Empty until then.
    const std::string& DiffTempDir() const { return m_diffTempDir; }

    /// Author e-mail of commits when neither request nor configuration gives one.
    static const char* const PlaceholderAuthorEmail;

    // Transfers: each starts one worker and returns.
    void HandlePush( const nlohmann::json& aRequest );
    void HandlePull( const nlohmann::json& aRequest );
    void HandleFetch( const nlohmann::json& aRequest );

    // Hosted git accounts.
    void HandleStoreCredential( const nlohmann::json& aRequest );
    void HandleOpenUrl( const nlohmann::json& aRequest );
    void HandleConnectGitHub( const nlohmann::json& aRequest );
    void HandleGetGitHubToken( const nlohmann::json& aRequest );
    void HandleDisconnectGitHub( const nlohmann::json& aRequest );
    void HandleConnectGitLab( const nlohmann::json& aRequest );
    void HandleGetGitLabToken( const nlohmann::json& aRequest );
    void HandleDisconnectGitLab( const nlohmann::json& aRequest );

    /// The listener of the last connect request, or null.
    AUTH_CALLBACK_SERVER* AuthServer() const { return m_authServer.get(); }

private:
    /// Re-opens the bridge when the project moved to another folder; never for an empty path.
    void followProject();

    /// Starts a sign-in listener and opens the sign-in page at aPath of the web service.
    void connectAccount( const nlohmann::json& aRequest, const std::string& aPath );

    /// Sends a deferred reply on the GUI thread; an unsendable payload becomes an error reply.
    void sendDeferred( const wxString& aRequestId, bool aSuccess, const nlohmann::json& aPayload );

    /// True when the bridge has a repository open.
    bool hasRepo() const;

    /// Writes aBytes to aName in the private diff folder; the full path, or "" when not written.
    std::string writeDiffTemp( const std::string& aName, const std::string& aBytes );

    VCS_PAGE_HOST*                   m_host;    ///< the window; not owned
    std::shared_ptr<GIT_VCS_BRIDGE>  m_bridge;
    std::shared_ptr<VCS_IPC_HANDLER*> m_alive;  ///< deferred replies hold it weakly
    std::unique_ptr<AUTH_CALLBACK_SERVER> m_authServer;
    RENDER_DIFF                      m_renderDiff;
    std::string                      m_diffTempDir;
};

#endif
