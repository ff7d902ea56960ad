#include <tool/action_manager.h>

#include <tool/tool_action.h>


ACTION_MANAGER::ACTION_MANAGER( TOOL_MANAGER* aToolManager ) :
        m_toolMgr( aToolManager )
{
    for( TOOL_ACTION* action : GetActionList() )
        RegisterAction( action );
}


std::list<TOOL_ACTION*>& ACTION_MANAGER::GetActionList()
{
    static std::list<TOOL_ACTION*> actionList;

    return actionList;
}


void ACTION_MANAGER::RegisterAction( TOOL_ACTION* aAction )
{
    m_actionNameIndex[aAction->GetName()] = aAction;
}
