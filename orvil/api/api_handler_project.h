#ifndef API_HANDLER_PROJECT_H
#define API_HANDLER_PROJECT_H

#include <atomic>
#include <functional>
#include <string>

#include <api/api_handler.h>
#include <qoapi/common/commands/project_commands.pb.h>

class ORVIL_MANAGER_FRAME;
class QOWAY;
class wxFileName;
class wxString;

/**
 * The project commands of the manager's API socket: opening the project's editors, the agent's
 * instructions and tool manifest, and running the agent's tools in the agent and terminal
 * windows (or, for "open_project", in the manager).
 */
class API_HANDLER_PROJECT : public API_HANDLER
{
public:
    explicit API_HANDLER_PROJECT( ORVIL_MANAGER_FRAME* aFrame );

    ORVIL_MANAGER_FRAME* GetFrame() const { return m_frame; }

    /// What the handler asks of the manager; the frame's own operations unless replaced (tests).
    struct MANAGER
    {
        std::function<bool()>                     isProjectActive;
        std::function<wxString()>                 schematicFileName;
        std::function<wxString()>                 boardFileName;
        std::function<bool( const wxFileName& )>  loadProject;
        std::function<QOWAY&()>                   qoway;
        std::function<wxString()>                 executablePath;
    };

    MANAGER m_manager;

    /// The folders the instructions and the tool manifest are read from.
    std::string InstructionsPath() const;
    std::string ToolManifestPath() const;

    /// Whether aToolName runs in the agent window.
    static bool IsAgentTool( const std::string& aToolName );

    HANDLER_RESULT<qoapi::common::commands::LaunchEditorResponse>
    handleLaunchEditor( const HANDLER_CONTEXT<qoapi::common::commands::LaunchEditor>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::GetInstructionsResponse>
    handleGetInstructions( const HANDLER_CONTEXT<qoapi::common::commands::GetInstructions>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::GetToolSchemasResponse>
    handleGetToolSchemas( const HANDLER_CONTEXT<qoapi::common::commands::GetToolSchemas>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::ExecuteToolResponse>
    handleExecuteTool( const HANDLER_CONTEXT<qoapi::common::commands::ExecuteTool>& aCtx );

private:
    /// The answer of "open_project"; failures in the response.
    void openProject( const std::string& aArgsJson, qoapi::common::commands::ExecuteToolResponse& aResponse );

    /// Opens the project a successful "create_project" reply names, and marks the reply.
    void openCreatedProject( std::string& aReply );

    ORVIL_MANAGER_FRAME* m_frame;
    std::string          m_instructions;
    std::string          m_toolSchemas;
    std::atomic<bool>    m_toolExecuting{ false };
};

#endif
