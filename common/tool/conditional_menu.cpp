#include <tool/conditional_menu.h>


CONDITIONAL_MENU::CONDITIONAL_MENU( TOOL_INTERACTIVE* aTool ) :
        ACTION_MENU( true, aTool )
{
}


void CONDITIONAL_MENU::Evaluate( const SELECTION& aSelection )
{
    // No entries yet: the menu stays empty.
}
