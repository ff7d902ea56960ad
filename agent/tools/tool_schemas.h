#ifndef TOOL_SCHEMAS_H
#define TOOL_SCHEMAS_H

#include <vector>

#include <tools/tool_definition.h>

/// The tools offered to the language model: the built-in ones, then those of the tool manifest.
namespace ToolSchemas
{
/// A fresh list: the built-in definitions followed by the manifest's, read anew on every call.
std::vector<ToolDefinition> GetToolDefinitions();

/// Appends "run_terminal", "open_editor", "file_write" and "file_read".
void AddBuiltinTools( std::vector<ToolDefinition>& aTools );

/// Appends one definition per usable entry of "tool_manifest.json" in the Python tool folder;
/// a missing or malformed manifest is logged and adds nothing.
void AddToolsFromManifest( std::vector<ToolDefinition>& aTools );
} // namespace ToolSchemas

#endif
