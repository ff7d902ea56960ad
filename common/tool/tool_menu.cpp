#include <tool/tool_menu.h>

#include <tool/tool_interactive.h>


TOOL_MENU::TOOL_MENU( TOOL_INTERACTIVE& aTool ) :
        m_menu( &aTool ),
        m_tool( aTool )
{
}


TOOL_MENU::~TOOL_MENU()
{
    // Submenus go first, in the order they were added; the menu itself goes last.
    while( !m_subMenus.empty() )
        m_subMenus.pop_front();
}


void TOOL_MENU::AddSubMenu( std::shared_ptr<ACTION_MENU> aSubMenu )
{
    m_subMenus.push_back( std::move( aSubMenu ) );
}


void TOOL_MENU::ShowContextMenu( const SELECTION& aSelection )
{
    m_menu.Evaluate( aSelection );
    m_menu.UpdateAll();
    m_menu.ClearDirty();
    m_tool.SetContextMenu( &m_menu, MENU_NOW );
}


void TOOL_MENU::ShowContextMenu()
{
    m_menu.SetDirty();
    m_tool.SetContextMenu( &m_menu, MENU_NOW );
}
