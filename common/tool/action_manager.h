#ifndef ACTION_MANAGER_H
#define ACTION_MANAGER_H

#include <list>
#include <map>
#include <string>

class TOOL_ACTION;
class TOOL_MANAGER;

/// Actions of this program file and the hot keys bound to them.
class ACTION_MANAGER
{
public:
    /// Registers every action of this program file that exists now.
    explicit ACTION_MANAGER( TOOL_MANAGER* aToolManager );

    /// Every action of this program file that joined the list, in the order they were built.
    static std::list<TOOL_ACTION*>& GetActionList();

    /// Enters aAction in the name index; a later action of the same name replaces an earlier one.
    void RegisterAction( TOOL_ACTION* aAction );

    /// The registered actions by name.
    const std::map<std::string, TOOL_ACTION*>& GetActions() const { return m_actionNameIndex; }

private:
    TOOL_MANAGER*                       m_toolMgr;
    std::map<std::string, TOOL_ACTION*> m_actionNameIndex;
};

#endif
