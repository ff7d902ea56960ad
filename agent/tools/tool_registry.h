#ifndef TOOL_REGISTRY_H
#define TOOL_REGISTRY_H

#include <string>
#include <vector>

#include <tools/tool_definition.h>

/// The agent's process-wide registry of tool handlers.
class TOOL_REGISTRY
{
public:
    /// The registry, made on first use; it lives until the program ends.
    static TOOL_REGISTRY& Instance();

    TOOL_REGISTRY( const TOOL_REGISTRY& ) = delete;
    TOOL_REGISTRY& operator=( const TOOL_REGISTRY& ) = delete;

    /// The dynamic tool definitions of the handlers, in their registration order; empty while
    /// no handler has any.
    std::vector<ToolDefinition> GetDynamicToolDefinitions() const { return m_dynamicTools; }

    /// Sets what GetDynamicToolDefinitions returns; the handlers' own definitions.
    void SetDynamicToolDefinitions( std::vector<ToolDefinition> aTools ) { m_dynamicTools = std::move( aTools ); }

    /// Whether the schematic and the board editor are open; kept up to date by the agent window.
    bool m_schematicEditorOpen = false;
    bool m_pcbEditorOpen = false;

    /// Id of the selected language model; "" until one is set. Used on the GUI thread.
    std::string m_model;

private:
    TOOL_REGISTRY() = default;

    std::vector<ToolDefinition> m_dynamicTools;
};

#endif
