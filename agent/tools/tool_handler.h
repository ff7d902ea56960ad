#ifndef TOOL_HANDLER_H
#define TOOL_HANDLER_H

#include <string>

#include <nlohmann/json_fwd.hpp>

class wxEvtHandler;

/**
 * Serves some of the agent's tools. A handler either runs a tool itself (Execute, on any
 * thread), runs it on a thread of its own and reports with EVT_ASYNC_TOOL_COMPLETE
 * (ExecuteAsync), or names a script that the terminal window runs (GetIPCCommand).
 */
class TOOL_HANDLER
{
public:
    virtual ~TOOL_HANDLER() = default;

    virtual bool Serves( const std::string& aName ) const = 0;

    /// True for tools that run as a script in the terminal window.
    virtual bool RequiresIPC( const std::string& aName ) const { return false; }

    virtual bool IsAsync( const std::string& aName ) const { return false; }

    /// The tool's result text; failures begin with "Error:". May throw.
    virtual std::string Execute( const std::string& aName, const nlohmann::json& aInput ) = 0;

    /// Runs the tool elsewhere and queues EVT_ASYNC_TOOL_COMPLETE to aHandler when done.
    virtual void ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                               wxEvtHandler* aHandler )
    {
    }

    /// The request that a script tool sends to the terminal window.
    virtual std::string GetIPCCommand( const std::string& aName, const nlohmann::json& aInput ) const
    {
        return std::string();
    }

    /// The short progress text of a call.
    virtual std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
    {
        return "Executing " + aName;
    }
};

#endif
