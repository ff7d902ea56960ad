#include <tools/tool_schemas.h>


std::vector<ToolDefinition> ToolSchemas::GetToolDefinitions()
{
    // No tool is built in yet.
    return {};
}
