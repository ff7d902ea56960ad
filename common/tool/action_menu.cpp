#include <tool/action_menu.h>

#include <exception>


ACTION_MENU::ACTION_MENU( bool aIsContextMenu, TOOL_INTERACTIVE* aTool ) :
        m_dirty( true ),
        m_isContextMenu( aIsContextMenu ),
        m_selected( -1 ),
        m_tool( aTool )
{
}


ACTION_MENU::~ACTION_MENU() = default;


void ACTION_MENU::SetTool( TOOL_INTERACTIVE* aTool )
{
    m_tool = aTool;
}


void ACTION_MENU::UpdateAll()
{
    try
    {
        update();
    }
    catch( const std::exception& )
    {
    }
}


void ACTION_MENU::SetDirty()
{
    m_dirty = true;
}


void ACTION_MENU::ClearDirty()
{
    m_dirty = false;
}
