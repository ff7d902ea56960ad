#ifndef TOOL_REGISTRY_H
#define TOOL_REGISTRY_H

#include <string>

/// The agent's process-wide registry of tool handlers.
class TOOL_REGISTRY
{
public:
    /// The registry, made on first use; it lives until the program ends.
    static TOOL_REGISTRY& Instance();

    TOOL_REGISTRY( const TOOL_REGISTRY& ) = delete;
    TOOL_REGISTRY& operator=( const TOOL_REGISTRY& ) = delete;

    /// Id of the selected language model; "" until one is set. Used on the GUI thread.
    std::string m_model;

private:
    TOOL_REGISTRY() = default;
};

#endif
