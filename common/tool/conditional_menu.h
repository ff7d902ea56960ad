#ifndef CONDITIONAL_MENU_H
#define CONDITIONAL_MENU_H

#include <tool/action_menu.h>

class SELECTION;

/**
 * A context menu whose entries show only when their conditions hold for the selection. Entries
 * come with the conditional menus; until then the menu holds none.
 */
class CONDITIONAL_MENU : public ACTION_MENU
{
public:
    explicit CONDITIONAL_MENU( TOOL_INTERACTIVE* aTool );

    /// Rebuilds the menu from the entries whose conditions hold for aSelection.
    void Evaluate( const SELECTION& aSelection );
};

#endif
