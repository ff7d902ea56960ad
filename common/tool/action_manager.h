#ifndef ACTION_MANAGER_H
#define ACTION_MANAGER_H

#include <list>

class TOOL_ACTION;

/// Actions of this program file and the hot keys bound to them.
class ACTION_MANAGER
{
public:
    /// Every action of this program file that joined the list, in the order they were built.
    static std::list<TOOL_ACTION*>& GetActionList();
};

#endif
