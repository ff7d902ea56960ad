#ifndef TOOL_MENU_H
#define TOOL_MENU_H

#include <list>
#include <memory>

#include <tool/conditional_menu.h>

class ACTION_MENU;
class SELECTION;
class TOOL_INTERACTIVE;

/// The context menu of an interactive tool, with the submenus it shares with others.
class TOOL_MENU
{
public:
    explicit TOOL_MENU( TOOL_INTERACTIVE& aTool );
    ~TOOL_MENU();

    TOOL_MENU( const TOOL_MENU& ) = delete;
    TOOL_MENU& operator=( const TOOL_MENU& ) = delete;

    /// The menu, to which the tool adds its entries.
    CONDITIONAL_MENU& GetMenu() { return m_menu; }

    /// Keeps aSubMenu alive as long as this menu; the caller sets its tool and adds it as an entry.
    void AddSubMenu( std::shared_ptr<ACTION_MENU> aSubMenu );

    /// Evaluates the menu for aSelection and has it open at once.
    void ShowContextMenu( const SELECTION& aSelection );

    /// Has the menu rebuilt and opened at once.
    void ShowContextMenu();

private:
    CONDITIONAL_MENU                        m_menu;
    TOOL_INTERACTIVE&                       m_tool;
    std::list<std::shared_ptr<ACTION_MENU>> m_subMenus;
};

#endif
