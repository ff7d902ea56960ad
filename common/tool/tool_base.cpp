#include <tool/tool_base.h>

#include <tool/tool_manager.h>


bool TOOL_BASE::IsToolActive() const
{
    return m_toolMgr && m_toolMgr->IsToolActive( m_toolId );
}


TOOLS_HOLDER* TOOL_BASE::getToolHolderInternal() const
{
    return m_toolMgr ? m_toolMgr->GetToolHolder() : nullptr;
}


EDA_ITEM* TOOL_BASE::getModelInternal() const
{
    return m_toolMgr ? m_toolMgr->GetModel() : nullptr;
}


QOGFX::VIEW* TOOL_BASE::getView() const
{
    return m_toolMgr ? m_toolMgr->GetView() : nullptr;
}


QOGFX::VIEW_CONTROLS* TOOL_BASE::getViewControls() const
{
    return m_toolMgr ? m_toolMgr->GetViewControls() : nullptr;
}
