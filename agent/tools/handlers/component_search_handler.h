#ifndef COMPONENT_SEARCH_HANDLER_H
#define COMPONENT_SEARCH_HANDLER_H

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <tools/tool_handler.h>

/**
 * The thirteen part-catalogue tools, served by a remote parts-search tool server (JSON-RPC
 * "tools/list" and "tools/call"; replies as plain JSON or an event stream). The tools'
 * definitions are fetched once, in the background, when the handler is made; every call is a
 * request of its own on a worker thread.
 */
class COMPONENT_SEARCH_HANDLER : public TOOL_HANDLER
{
public:
    /// Serves the server named by the setting "agent.parts_search_url".
    COMPONENT_SEARCH_HANDLER();

    /// Serves the server at aServerUrl; an empty address sends nothing.
    explicit COMPONENT_SEARCH_HANDLER( std::string aServerUrl );

    ~COMPONENT_SEARCH_HANDLER() override;

    std::vector<std::string> GetToolNames() const override;
    std::string              Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;
    bool        IsAsync( const std::string& aName ) const override { return true; }
    void        ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                              wxEvtHandler* aHandler ) override;
    std::vector<ToolDefinition> GetDynamicToolDefinitions() const override;

    /// The JSON text of a reply body: after the last line that begins with "data:" in an event
    /// stream, else the whole body.
    static std::string ReplyJsonText( const std::string& aBody );

private:
    /// Fetched definitions; shared with the fetch thread, which may outlive the handler.
    struct SCHEMAS;

    std::string CallMCP( const std::string& aName, const nlohmann::json& aArguments );

    static void FetchMcpSchemas( const std::string& aServerUrl, std::vector<std::string> aNames,
                                 std::shared_ptr<SCHEMAS> aSchemas );

    const std::string        m_serverUrl;
    std::shared_ptr<SCHEMAS> m_schemas;
};

#endif
