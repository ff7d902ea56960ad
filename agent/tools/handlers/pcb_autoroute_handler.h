#ifndef PCB_AUTOROUTE_HANDLER_H
#define PCB_AUTOROUTE_HANDLER_H

#include <memory>
#include <string>
#include <vector>

#include <tools/tool_handler.h>

namespace ProcessUtil
{
class PROCESS_SLOT;
}

/**
 * "pcb_autoroute": routes the open board with the outside autorouter. The board editor exports
 * the board as a design file into a private folder, the router writes a session file beside it,
 * and the editor imports that, between a snapshot and a change detection so that the new tracks
 * show as the agent's changes. Asynchronous: the router runs on a worker thread, the editor is
 * asked on the GUI thread only, and every call ends in exactly one completion.
 */
class PCB_AUTOROUTE_HANDLER : public TOOL_HANDLER
{
public:
    PCB_AUTOROUTE_HANDLER();
    ~PCB_AUTOROUTE_HANDLER() override;

    std::vector<std::string> GetToolNames() const override { return { "pcb_autoroute" }; }
    std::string Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;
    bool        IsAsync( const std::string& aName ) const override { return true; }
    void ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                       wxEvtHandler* aHandler ) override;

    /// Ends the router of a running asynchronous call: SIGTERM, and SIGKILL when it is still
    /// there after 300 ms. Blocks for that long while a router runs.
    void Cancel() override;

    /// The whole run on the calling thread; the result text.
    std::string ExecuteAutoroute( const nlohmann::json& aInput );

    /// Runs the router once; its outcome as compact JSON ("success", "error", "stderr", counts).
    std::string RunFreerouting( const std::string& aDsnPath, const std::string& aSesPath, int aMaxPasses,
                                int aTimeoutSeconds );

    /// The id of the router an asynchronous call waits for; 0 when none.
    int GetFreeroutingPid() const;

    /// The counts of "<routed> of <total> connections routed" in aOutput; false when absent.
    static bool ParseRoutedCounts( const std::string& aOutput, int& aRouted, int& aTotal );

private:
    std::shared_ptr<ProcessUtil::PROCESS_SLOT> m_freeroutingPid;
};

#endif
