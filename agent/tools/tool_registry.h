#ifndef TOOL_REGISTRY_H
#define TOOL_REGISTRY_H

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <tools/tool_definition.h>

class TOOL_HANDLER;
class wxEvtHandler;

/// The agent's process-wide registry of tool handlers.
class TOOL_REGISTRY
{
public:
    /// The registry, made on first use; it lives until the program ends.
    static TOOL_REGISTRY& Instance();

    TOOL_REGISTRY( const TOOL_REGISTRY& ) = delete;
    TOOL_REGISTRY& operator=( const TOOL_REGISTRY& ) = delete;

    /// The dynamic tool definitions of the handlers, in their registration order; empty while
    /// no handler has any.
    std::vector<ToolDefinition> GetDynamicToolDefinitions() const { return m_dynamicTools; }

    /// Sets what GetDynamicToolDefinitions returns; the handlers' own definitions.
    void SetDynamicToolDefinitions( std::vector<ToolDefinition> aTools ) { m_dynamicTools = std::move( aTools ); }

    /// Adds a handler; handlers registered earlier serve a name first.
    void RegisterHandler( std::shared_ptr<TOOL_HANDLER> aHandler );

    /// Removes a handler registered before; threads running its tools keep it alive.
    void RemoveHandler( const TOOL_HANDLER* aHandler );

    bool HasTool( const std::string& aName ) const;
    bool RequiresIPC( const std::string& aName ) const;
    bool IsAsync( const std::string& aName ) const;

    /// Hands the call to its asynchronous handler; nothing for a name no handler serves.
    void ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                       wxEvtHandler* aHandler );

    /**
     * Runs a tool and returns its text; failures begin with "Error:". Script tools and
     * "run_terminal" go to the terminal window through m_sendRequest. Any thread; handler
     * exceptions reach the caller.
     */
    std::string ExecuteToolSync( const std::string& aName, const nlohmann::json& aInput );

    /// The short progress text of a call.
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const;

    /// The blocking request to another window: (frame type, payload) -> reply.
    std::function<std::string( int, const std::string& )> m_sendRequest;

    /// Whether the schematic and the board editor are open; kept up to date by the agent window.
    bool m_schematicEditorOpen = false;
    bool m_pcbEditorOpen = false;

    /// Id of the selected language model; "" until one is set. Used on the GUI thread.
    std::string m_model;

private:
    TOOL_REGISTRY() = default;

    std::shared_ptr<TOOL_HANDLER> findHandler( const std::string& aName ) const;

    std::vector<ToolDefinition>                m_dynamicTools;
    mutable std::mutex                         m_handlersLock;
    std::vector<std::shared_ptr<TOOL_HANDLER>> m_handlers;
};

#endif
