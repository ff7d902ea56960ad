#ifndef ACTION_MANAGER_H
#define ACTION_MANAGER_H

#include <list>
#include <map>
#include <string>
#include <utility>

#include <selection/selection_conditions.h>

class TOOL_ACTION;
class TOOL_MANAGER;

/// Whether a menu entry or toolbar button of an action is checked, enabled and shown.
struct ACTION_CONDITIONS
{
    ACTION_CONDITIONS();

    SELECTION_CONDITION checkCondition;  ///< the check mark shows; never by default
    SELECTION_CONDITION enableCondition; ///< enabled, and its hot key may run it; always by default
    SELECTION_CONDITION showCondition;   ///< shown; always by default
};


/**
 * Registry of the actions of this program file for one tool manager: numbers them, finds them by
 * name, keeps their conditions, loads their hot keys and runs the action bound to a key.
 */
class ACTION_MANAGER
{
public:
    /// Registers every action of this program file, numbering those that have no id yet.
    explicit ACTION_MANAGER( TOOL_MANAGER* aToolManager );
    ~ACTION_MANAGER();

    ACTION_MANAGER( const ACTION_MANAGER& ) = delete;
    ACTION_MANAGER& operator=( const ACTION_MANAGER& ) = delete;

    /// Every action of this program file that joined the list, in the order they were built.
    static std::list<TOOL_ACTION*>& GetActionList();

    /// Indexes the action by name and by explicit UI id; names need a dot and must be unique.
    void RegisterAction( TOOL_ACTION* aAction );

    /// Stores the action's conditions and binds the frame's update handler to them.
    void SetConditions( const TOOL_ACTION& aAction, const ACTION_CONDITIONS& aConditions );

    /// The conditions stored for the action, or null.
    const ACTION_CONDITIONS* GetCondition( const TOOL_ACTION& aAction ) const;

    /// The next action id, also used for action groups.
    static int MakeActionId();

    /// The action of that exact name, or null.
    TOOL_ACTION* FindAction( const std::string& aActionName ) const;

    /// Whether aId stands for an action in menus and toolbars.
    bool IsActionUIId( int aId ) const;

    const std::map<std::string, TOOL_ACTION*>& GetActions() const { return m_actionNameIndex; }

    /// The action's current primary hot key, 0 for none.
    int GetHotKey( const TOOL_ACTION& aAction ) const;

    /**
     * Rebuilds the key tables. A full update first applies the default, legacy and user keys to
     * every action, reading the hot key files again; otherwise the files are read only once.
     */
    void UpdateHotKeys( bool aFullUpdate );

    /// Runs the action bound to the key (context actions of active tools first); true when an
    /// action ran and handled it.
    bool RunHotKey( int aHotKey ) const;

private:
    /// Sets the action's keys: the user's key over the legacy key over the default.
    void processHotKey( TOOL_ACTION* aAction, const std::map<std::string, int>& aLegacyMap,
                        const std::map<std::string, std::pair<int, int>>& aHotKeyMap );

    TOOL_MANAGER*                          m_toolMgr;
    std::map<std::string, TOOL_ACTION*>    m_actionNameIndex;
    std::map<int, TOOL_ACTION*>            m_uiIdIndex;
    std::map<int, std::list<TOOL_ACTION*>> m_actionHotKeys;
    std::map<int, int>                     m_primaryHotKeys;
    std::map<int, ACTION_CONDITIONS>       m_conditions;
};

#endif
