#ifndef PENDING_TOOL_HANDLERS_H
#define PENDING_TOOL_HANDLERS_H

#include <set>
#include <string>
#include <vector>

#include <tools/tool_handler.h>

/**
 * A handler whose tools are not built yet. It serves its names so that the registry knows
 * them; every call fails with "Error: The tool '<name>' is not available in this build.", and
 * an asynchronous call gets exactly one completion carrying that error.
 */
class PENDING_TOOL_HANDLER : public TOOL_HANDLER
{
public:
    PENDING_TOOL_HANDLER( std::vector<std::string> aNames, std::set<std::string> aAsyncNames );

    std::vector<std::string> GetToolNames() const override { return m_names; }
    std::string              Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    bool IsAsync( const std::string& aName ) const override { return m_asyncNames.count( aName ) > 0; }
    void ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                       wxEvtHandler* aHandler ) override;

    static std::string UnavailableText( const std::string& aName );

private:
    std::vector<std::string> m_names;
    std::set<std::string>    m_asyncNames;
};

#endif
