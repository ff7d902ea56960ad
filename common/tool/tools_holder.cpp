#include <tool/tools_holder.h>

#include <tool/action_manager.h>
#include <tool/actions.h>
#include <tool/tool_action.h>


TOOLS_HOLDER::TOOLS_HOLDER() :
        m_toolManager( nullptr ),
        m_actions( nullptr ),
        m_toolDispatcher( nullptr ),
        m_immediateActions( true ),
        m_dragAction( 0 ),
        m_moveWarpsCursor( true )
{
}


TOOLS_HOLDER::~TOOLS_HOLDER() = default;


void TOOLS_HOLDER::RegisterUIUpdateHandler( const TOOL_ACTION& aAction, const ACTION_CONDITIONS& aConditions )
{
    RegisterUIUpdateHandler( aAction.GetUIId(), aConditions );
}


void TOOLS_HOLDER::UnregisterUIUpdateHandler( const TOOL_ACTION& aAction )
{
    UnregisterUIUpdateHandler( aAction.GetUIId() );
}


std::string TOOLS_HOLDER::CurrentToolName() const
{
    return m_toolStack.empty() ? ACTIONS::selectionTool.GetName() : m_toolStack.back();
}
