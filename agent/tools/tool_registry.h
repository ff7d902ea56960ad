#ifndef TOOL_REGISTRY_H
#define TOOL_REGISTRY_H

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <tools/tool_definition.h>

class AGENT_AUTH;
class TOOL_HANDLER;
class wxEvtHandler;

/**
 * The agent's process-wide registry of tool handlers, and the context (project, editors,
 * sign-in, callbacks into the agent window) that the agent window and the chat engine set and
 * the handlers read. Context members are read and written under one lock; function members are
 * copied under it and called after it is released.
 */
class TOOL_REGISTRY
{
public:
    using SEND_REQUEST = std::function<std::string( int, const std::string& )>;
    using SEND_NOTIFICATION = std::function<void( int, const std::string& )>;
    using RELOAD_LIBRARY = std::function<void( const std::string& )>;

    /// The registry, made on first use; it lives until the program ends.
    static TOOL_REGISTRY& Instance();

    /// A registry with the agent's handlers; the program uses Instance() only.
    TOOL_REGISTRY();
    ~TOOL_REGISTRY();

    TOOL_REGISTRY( const TOOL_REGISTRY& ) = delete;
    TOOL_REGISTRY& operator=( const TOOL_REGISTRY& ) = delete;

    /// Adds a handler and maps each of its names to it; a later registration of a name wins.
    void RegisterHandler( std::shared_ptr<TOOL_HANDLER> aHandler );

    /// Removes a handler registered before; its names go back to the handlers registered
    /// earlier. Threads running its tools keep it alive.
    void RemoveHandler( const TOOL_HANDLER* aHandler );

    std::shared_ptr<TOOL_HANDLER> GetHandler( const std::string& aName ) const;

    bool HasTool( const std::string& aName ) const;
    bool RequiresIPC( const std::string& aName ) const;
    bool IsAsync( const std::string& aName ) const;

    /// The serving handler's terminal command; "" for a name without a handler.
    std::string GetIPCCommand( const std::string& aName, const nlohmann::json& aInput ) const;

    /// Hands the call to its handler; nothing, and no completion, for a name no handler serves.
    void ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                       wxEvtHandler* aHandler );

    /// Runs a handler's tool on the calling thread after sending the usage event
    /// "agent.tool.invoked". Handler exceptions reach the caller.
    std::string Execute( const std::string& aName, const nlohmann::json& aInput );

    /**
     * Runs a tool and returns its text; failures begin with "Error:". Script tools and
     * "run_terminal" go to the terminal window through the send-request function, others
     * through Execute. Any thread; exceptions reach the caller.
     */
    std::string ExecuteToolSync( const std::string& aName, const nlohmann::json& aInput );

    /// The short progress text of a call; never throws.
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const;

    /// The run-time definitions of every handler, in registration order.
    std::vector<ToolDefinition> GetDynamicToolDefinitions() const;

    /// Asks every handler, in registration order, to stop its running work.
    void CancelAll();

    /// Number of distinct tool names served.
    size_t GetToolCount() const;

    /**
     * The blocking request to another window through the agent window's send-request. From a
     * worker thread the call runs on the GUI thread and the caller waits for its reply.
     * "Error: SendRequest function not configured" while none is set.
     */
    std::string SendRequest( int aFrame, const std::string& aPayload ) const;

    /// The same request without a reply; from a worker it is queued to the GUI thread.
    void SendNotification( int aFrame, const std::string& aPayload ) const;

    void         SetSendRequest( SEND_REQUEST aSend ) { write( m_sendRequest, std::move( aSend ) ); }
    SEND_REQUEST GetSendRequest() const { return read( m_sendRequest ); }

    void              SetSendNotification( SEND_NOTIFICATION aSend ) { write( m_sendNotification, std::move( aSend ) ); }
    SEND_NOTIFICATION GetSendNotification() const { return read( m_sendNotification ); }

    void        SetProjectPath( std::string aPath ) { write( m_projectPath, std::move( aPath ) ); }
    std::string GetProjectPath() const { return read( m_projectPath ); }

    void        SetProjectName( std::string aName ) { write( m_projectName, std::move( aName ) ); }
    std::string GetProjectName() const { return read( m_projectName ); }

    void SetOpenEditorFiles( std::vector<std::string> aFiles ) { write( m_openEditorFiles, std::move( aFiles ) ); }
    std::vector<std::string> GetOpenEditorFiles() const { return read( m_openEditorFiles ); }

    void        SetOpenEditorsJson( std::string aJson ) { write( m_openEditorsJson, std::move( aJson ) ); }
    std::string GetOpenEditorsJson() const { return read( m_openEditorsJson ); }

    /// Compact JSON of the multi-board container; "" for a plain project.
    void        SetContainerJson( std::string aJson ) { write( m_containerJson, std::move( aJson ) ); }
    std::string GetContainerJson() const { return read( m_containerJson ); }

    /// The folders the agent's tools may touch, in the agent window's order.
    void SetAllowedPaths( std::vector<std::string> aPaths ) { write( m_allowedPaths, std::move( aPaths ) ); }
    std::vector<std::string> GetAllowedPaths() const { return read( m_allowedPaths ); }

    /// The sign-in session, not owned.
    void        SetAuth( AGENT_AUTH* aAuth ) { write( m_auth, aAuth ); }
    AGENT_AUTH* GetAuth() const { return read( m_auth ); }

    void        SetSupabaseUrl( std::string aUrl ) { write( m_supabaseUrl, std::move( aUrl ) ); }
    std::string GetSupabaseUrl() const { return read( m_supabaseUrl ); }

    void        SetSupabaseKey( std::string aKey ) { write( m_supabaseKey, std::move( aKey ) ); }
    std::string GetSupabaseKey() const { return read( m_supabaseKey ); }

    void SetReloadSymbolLibrary( RELOAD_LIBRARY aReload ) { write( m_reloadSymbolLibrary, std::move( aReload ) ); }
    RELOAD_LIBRARY GetReloadSymbolLibrary() const { return read( m_reloadSymbolLibrary ); }

    void SetReloadFootprintLibrary( RELOAD_LIBRARY aReload ) { write( m_reloadFootprintLibrary, std::move( aReload ) ); }
    RELOAD_LIBRARY GetReloadFootprintLibrary() const { return read( m_reloadFootprintLibrary ); }

    /// Whether the schematic and the board editor are open; kept up to date by the agent window.
    std::atomic<bool> m_schematicEditorOpen{ false };
    std::atomic<bool> m_pcbEditorOpen{ false };

    /// Id of the selected language model; "" until one is set. Used on the GUI thread.
    std::string m_model;

private:
    template <typename T>
    T read( const T& aMember ) const
    {
        std::lock_guard<std::mutex> lock( m_contextMutex );
        return aMember;
    }

    template <typename T>
    void write( T& aMember, T aValue )
    {
        std::lock_guard<std::mutex> lock( m_contextMutex );
        std::swap( aMember, aValue ); // the old value goes after the lock is released
    }

    struct REGISTERED
    {
        std::shared_ptr<TOOL_HANDLER> handler;
        std::vector<std::string>      names; ///< as the handler gave them when registered
    };

    std::vector<std::shared_ptr<TOOL_HANDLER>> handlers() const;

    mutable std::mutex                                             m_handlersLock;
    std::vector<REGISTERED>                                        m_handlers;
    std::unordered_map<std::string, std::shared_ptr<TOOL_HANDLER>> m_toolMap;

    mutable std::mutex       m_contextMutex;
    std::string              m_projectPath;
    std::string              m_projectName;
    std::vector<std::string> m_openEditorFiles;
    std::string              m_openEditorsJson;
    std::string              m_containerJson;
    std::vector<std::string> m_allowedPaths;
    SEND_REQUEST             m_sendRequest;
    SEND_NOTIFICATION        m_sendNotification;
    AGENT_AUTH*              m_auth = nullptr;
    std::string              m_supabaseUrl;
    std::string              m_supabaseKey;
    RELOAD_LIBRARY           m_reloadSymbolLibrary;
    RELOAD_LIBRARY           m_reloadFootprintLibrary;
};

#endif
