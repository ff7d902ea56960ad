#ifndef ACTION_MENU_H
#define ACTION_MENU_H

#include <functional>
#include <list>
#include <map>
#include <optional>

#include <wx/menu.h>

#include <bitmaps.h>
#include <math/vector2d.h>
#include <tool/tool_event.h>

class QOFACE_BASE;
class TOOL_ACTION;
class TOOL_INTERACTIVE;
class TOOL_MANAGER;

typedef std::optional<TOOL_EVENT> OPT_TOOL_EVENT;


/**
 * A menu whose items run tool actions: the menu-bar menus, the tools' context menus and the
 * toolbars' menus. Items are made from actions, from plain labelled ids and from other action
 * menus as submenus. The owning tool's manager receives the menu's activity as tool events: the
 * event of the action behind a chosen item, a choice event for other chosen items and an update
 * event while the pointer moves over items.
 *
 * An item that carries a submenu owns it; the submenu list only refers to them.
 */
class ACTION_MENU : public wxMenu
{
public:
    ACTION_MENU( bool aIsContextMenu, TOOL_INTERACTIVE* aTool = nullptr );
    ~ACTION_MENU() override;

    ACTION_MENU( const ACTION_MENU& ) = delete;
    ACTION_MENU& operator=( const ACTION_MENU& ) = delete;

    /// Sets the title; a shown title row takes the new text, or goes for an empty one.
    void SetTitle( const wxString& aTitle ) override;

    /// The title given with SetTitle (also handed to the toolkit menu).
    const wxString& GetTitle() const { return m_title; }

    /// Shows, relabels or removes the title row (the title and a separator at the top).
    void DisplayTitle( bool aDisplay = true );

    /// Icon of the title row and of the item that carries this menu as a submenu.
    void SetIcon( BITMAPS aIcon );

    /// A plain item. Ids must be unique within the menu and its submenus.
    wxMenuItem* Add( const wxString& aLabel, int aId, BITMAPS aIcon );

    /// A plain item with help text; a check item when aIsCheckmark.
    wxMenuItem* Add( const wxString& aLabel, const wxString& aTooltip, int aId, BITMAPS aIcon,
                     bool aIsCheckmark = false );

    /// An item that carries aMenu as its submenu and owns it from then on. The submenu needs a
    /// title.
    wxMenuItem* Add( ACTION_MENU* aMenu );

    /// An item for aAction, with the action's label unless aOverrideLabel is given. The action
    /// must outlive the menu.
    wxMenuItem* Add( const TOOL_ACTION& aAction, bool aIsCheckmark = false,
                     const wxString& aOverrideLabel = wxEmptyString );

    /// The close item (Ctrl+W), for a module that runs under the project manager.
    void AddClose( const wxString& aAppname = wxEmptyString );

    /// The quit item (Ctrl+Q).
    void AddQuit( const wxString& aAppname = wxEmptyString );

    /// The close item for a module run under the project manager, else the quit item.
    void AddQuitOrClose( QOFACE_BASE* aQoface, const wxString& aAppname = wxEmptyString );

    /// Removes every item, with the title row and the submenus the items carry.
    void Clear();

    /// Whether some item that is not a separator is enabled.
    bool HasEnabledItems() const;

    /// Id of the item last chosen in this menu or a submenu; -1 when nothing was chosen.
    int GetSelected() const { return m_selected; }

    /// Refreshes this menu and its submenus and brings their accelerators up to date.
    void UpdateAll();

    /// The menu and its submenus are to be refreshed when next opened, or not.
    void SetDirty();
    void ClearDirty();
    bool IsDirty() const { return m_dirty; }

    bool IsContextMenu() const { return m_isContextMenu; }

    /// Sets the tool that receives the events, here and in every submenu.
    void SetTool( TOOL_INTERACTIVE* aTool );
    TOOL_INTERACTIVE* GetTool() const { return m_tool; }

    /// A deep copy of the same class, owned by the caller.
    ACTION_MENU* Clone() const;

    /// Turns menu activity into tool events.
    void OnMenuEvent( wxMenuEvent& aEvent );

    /// Forgets the last highlighted item and the last popup position.
    void OnIdle( wxIdleEvent& aEvent );

    /// Translates the untranslated title, when there is one, into the title.
    virtual void UpdateTitle();

    /// Whether choice events of this menu and its direct submenus carry the item's help text
    /// instead of its label.
    virtual bool PassHelpTextToHandler() { return false; }

    static constexpr bool NORMAL = false;
    static constexpr bool CHECK = true;

protected:
    /// A new empty menu of the same class; every subclass overrides it.
    virtual ACTION_MENU* create() const;

    /// Refreshes the items before the menu is shown.
    virtual void update() {}

    /// A tool event for a chosen item, for menus that answer some ids themselves.
    virtual OPT_TOOL_EVENT eventHandler( const wxMenuEvent& aEvent ) { return OPT_TOOL_EVENT(); }

    /// Makes this menu a copy of aMenu.
    void copyFrom( const ACTION_MENU& aMenu );

    /// Appends a copy of aSource, with a copy of its submenu.
    wxMenuItem* appendCopy( const wxMenuItem* aSource );

    /// The owning tool's manager; none without a tool.
    TOOL_MANAGER* getToolManager() const;

    /// The event of the action item with id aId, here or in a submenu.
    OPT_TOOL_EVENT findToolAction( int aId );

    /// Asks eventHandler here, then in the submenus, for an event.
    void runEventHandlers( const wxMenuEvent& aMenuEvent, OPT_TOOL_EVENT& aToolEvent );

    /// Applies aFunction to every submenu, depth first, parents before children. A standard
    /// exception ends the walk.
    void runOnSubmenus( const std::function<void( ACTION_MENU* )>& aFunction );

    /// Sets the accelerators of the action items from the current hot keys.
    void updateHotKeys();

    /// An item leaving the menu takes its submenu out of the submenu list.
    wxMenuItem* DoRemove( wxMenuItem* aItem ) override;

    bool                              m_dirty;
    bool                              m_titleDisplayed;
    bool                              m_isContextMenu;
    wxString                          m_title;
    wxString                          m_untranslatedTitle;
    BITMAPS                           m_icon;
    int                               m_selected;
    TOOL_INTERACTIVE*                 m_tool;
    std::map<int, const TOOL_ACTION*> m_toolActions; ///< UI id of each action item, its action
    std::list<ACTION_MENU*>           m_submenus;

private:
    /// Menu choices arrive as command events; they go on as menu events.
    void onMenuCommand( wxCommandEvent& aEvent );

    /// Whether a focused text field or list takes the accelerator of item aId. True when the
    /// menu event ends there.
    bool passAcceleratorToFocus( int aId );

    /// Text of the choice event for item aId.
    wxString choiceText( int aId );
};

#endif
