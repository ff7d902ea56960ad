#ifndef TOOLBAR_CONTEXT_MENU_REGISTRY_H
#define TOOLBAR_CONTEXT_MENU_REGISTRY_H

#include <functional>
#include <string>

class ACTION_MENU;
class TOOL_MANAGER;

/**
 * Makers of the context menus that toolbar buttons show on a right click, registered by action
 * name for single buttons and by group name for action groups. A maker returns a new menu that
 * the caller owns.
 */
class TOOLBAR_CONTEXT_MENU_REGISTRY
{
public:
    typedef std::function<ACTION_MENU*( TOOL_MANAGER* )> MENU_FACTORY;

    /// Registers aFactory for the button of the action named aActionName, replacing a former one.
    static void RegisterMenuFactory( const std::string& aActionName, MENU_FACTORY aFactory );

    /// Registers aFactory for the actions of the groups named aGroupName, replacing a former one.
    static void RegisterGroupMenuFactory( const std::string& aGroupName, MENU_FACTORY aFactory );

    /// The maker for the action's button; an empty function when there is none.
    static MENU_FACTORY GetMenuFactory( const std::string& aActionName );

    /// The maker for a group's actions; an empty function when there is none.
    static MENU_FACTORY GetGroupMenuFactory( const std::string& aGroupName );
};

#endif
