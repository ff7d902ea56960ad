#ifndef TOOL_MANAGER_H
#define TOOL_MANAGER_H

#include <memory>
#include <vector>

#include <tool/tool_base.h>

class ACTION_MANAGER;

/// Owns the tools of one frame and its action manager.
class TOOL_MANAGER
{
public:
    TOOL_MANAGER();
    ~TOOL_MANAGER();

    TOOL_MANAGER( const TOOL_MANAGER& ) = delete;
    TOOL_MANAGER& operator=( const TOOL_MANAGER& ) = delete;

    /// Takes ownership of aTool.
    void RegisterTool( TOOL_BASE* aTool );

    /// Resets every tool, in the order they were registered.
    void ResetTools( TOOL_BASE::RESET_REASON aReason );

    ACTION_MANAGER* GetActionManager() const { return m_actionManager.get(); }

private:
    std::vector<std::unique_ptr<TOOL_BASE>> m_registrationOrder;
    std::unique_ptr<ACTION_MANAGER>         m_actionManager;
};

#endif
