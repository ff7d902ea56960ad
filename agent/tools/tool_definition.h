#ifndef TOOL_DEFINITION_H
#define TOOL_DEFINITION_H

#include <string>

#include <nlohmann/json.hpp>

/// The editor a tool works on; decides when the tool is offered.
enum class ToolGroup : int32_t
{
    GENERAL = 0,
    SCHEMATIC = 1,
    PCB = 2
};

/// One tool offered to the model.
struct ToolDefinition
{
    std::string    name;
    std::string    description;
    nlohmann::json input_schema = nlohmann::json::object();
    bool           read_only = false;
    ToolGroup      group = ToolGroup::GENERAL;
    bool           deferred = false; ///< offered with "defer_loading": true
};

#endif
