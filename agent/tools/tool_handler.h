#ifndef TOOL_HANDLER_H
#define TOOL_HANDLER_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class wxEvtHandler;
struct ToolDefinition;

/**
 * Serves some of the agent's tools. A handler either runs a tool itself (Execute, on any
 * thread), runs it on a thread of its own and reports with EVT_ASYNC_TOOL_COMPLETE
 * (ExecuteAsync), or names a script that the terminal window runs (GetIPCCommand).
 */
class TOOL_HANDLER
{
public:
    virtual ~TOOL_HANDLER();

    /// The names of the tools served; asked once, when the handler is registered.
    virtual std::vector<std::string> GetToolNames() const = 0;

    /// The tool's result text; failures begin with "Error:". May throw.
    virtual std::string Execute( const std::string& aName, const nlohmann::json& aInput ) = 0;

    /// The short progress text of a call. May throw; the registry catches.
    virtual std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const;

    /// True for tools that run as a script in the terminal window.
    virtual bool RequiresIPC( const std::string& aName ) const { return false; }

    /// The request that a script tool sends to the terminal window.
    virtual std::string GetIPCCommand( const std::string& aName, const nlohmann::json& aInput ) const;

    virtual bool IsAsync( const std::string& aName ) const { return false; }

    /// Runs the tool elsewhere and queues EVT_ASYNC_TOOL_COMPLETE to aHandler when done.
    virtual void ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                               wxEvtHandler* aHandler )
    {
    }

    /// Stops the handler's running work; must be safe against the handler's own workers.
    virtual void Cancel() {}

    /// Definitions of further tools known only at run time.
    virtual std::vector<ToolDefinition> GetDynamicToolDefinitions() const;
};

#endif
