#ifndef CREATE_PROJECT_HANDLER_H
#define CREATE_PROJECT_HANDLER_H

#include <functional>
#include <string>
#include <vector>

#include <tools/tool_handler.h>

/// "create_project": a folder named by the project in the given directory, holding a project
/// file, an empty schematic and an empty board. Existing files are never overwritten.
class CREATE_PROJECT_HANDLER : public TOOL_HANDLER
{
public:
    /// aNewId gives the schematic's identifier text; a fresh random one when not given.
    explicit CREATE_PROJECT_HANDLER( std::function<std::string()> aNewId = nullptr );
    ~CREATE_PROJECT_HANDLER() override;

    std::vector<std::string> GetToolNames() const override { return { "create_project" }; }
    std::string Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;

private:
    std::function<std::string()> m_newId;
};

#endif
