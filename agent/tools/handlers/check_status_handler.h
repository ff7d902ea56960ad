#ifndef CHECK_STATUS_HANDLER_H
#define CHECK_STATUS_HANDLER_H

#include <string>
#include <vector>

#include <tools/tool_handler.h>

/// "check_status": the project, its files, the open editors and the schematic's sheets as one
/// JSON text, built from the registry's context.
class CHECK_STATUS_HANDLER : public TOOL_HANDLER
{
public:
    ~CHECK_STATUS_HANDLER() override;

    std::vector<std::string> GetToolNames() const override { return { "check_status" }; }
    std::string Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;

    /// The status text; asks the schematic editor for its sheets when it is open.
    static std::string BuildStatusJson();
};

#endif
