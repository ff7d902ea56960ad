#ifndef TOOL_SCHEMAS_H
#define TOOL_SCHEMAS_H

#include <vector>

#include <tools/tool_definition.h>

namespace ToolSchemas
{
/// The built-in tool definitions followed by those of the tool manifest.
std::vector<ToolDefinition> GetToolDefinitions();
} // namespace ToolSchemas

#endif
