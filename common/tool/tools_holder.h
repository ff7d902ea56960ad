#ifndef TOOLS_HOLDER_H
#define TOOLS_HOLDER_H

class TOOL_MANAGER;

/// The part of a frame that belongs to the tool framework: the frame's tool manager, null until
/// the concrete frame creates its tools (and deletes it again in its destructor).
class TOOLS_HOLDER
{
public:
    TOOLS_HOLDER() :
            m_toolManager( nullptr )
    {
    }

    virtual ~TOOLS_HOLDER() = default;

    TOOL_MANAGER* GetToolManager() const { return m_toolManager; }

protected:
    TOOL_MANAGER* m_toolManager;
};

#endif
