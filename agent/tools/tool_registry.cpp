#include <tools/tool_registry.h>


TOOL_REGISTRY& TOOL_REGISTRY::Instance()
{
    static TOOL_REGISTRY registry;
    return registry;
}
