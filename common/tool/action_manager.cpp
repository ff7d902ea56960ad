#include <tool/action_manager.h>


std::list<TOOL_ACTION*>& ACTION_MANAGER::GetActionList()
{
    static std::list<TOOL_ACTION*> actionList;

    return actionList;
}
