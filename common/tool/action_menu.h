#ifndef ACTION_MENU_H
#define ACTION_MENU_H

#include <wx/menu.h>

class TOOL_INTERACTIVE;

/**
 * A menu whose entries run tool actions. So far it carries the owning tool and the dirty flag
 * that tools' context menus use; entries, submenus and copying come with the action menus.
 */
class ACTION_MENU : public wxMenu
{
public:
    explicit ACTION_MENU( bool aIsContextMenu, TOOL_INTERACTIVE* aTool = nullptr );
    ~ACTION_MENU() override;

    /// Sets the tool that receives the menu's events.
    void              SetTool( TOOL_INTERACTIVE* aTool );
    TOOL_INTERACTIVE* GetTool() const { return m_tool; }

    /// Refreshes the menu before it is shown; an error while refreshing leaves it as it was.
    void UpdateAll();

    /// The menu must be refreshed when it next opens.
    void SetDirty();
    void ClearDirty();
    bool IsDirty() const { return m_dirty; }

    bool IsContextMenu() const { return m_isContextMenu; }

protected:
    /// Refreshes the entries; nothing to do for a plain menu.
    virtual void update() {}

    bool              m_dirty;
    bool              m_isContextMenu;
    int               m_selected; ///< id of the entry last chosen; -1 for none
    TOOL_INTERACTIVE* m_tool;
};

#endif
