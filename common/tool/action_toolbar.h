#ifndef ACTION_TOOLBAR_H
#define ACTION_TOOLBAR_H

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include <frame_type.h>

class ACTION_MENU;
class BITMAP_BUTTON;
class EDA_BASE_FRAME;
class TOOL_ACTION;
class TOOL_MANAGER;
class TOOLBAR_CONFIGURATION;
class wxAuiManager;
class wxBoxSizer;
class wxPanel;


/// Several actions behind one toolbar button, which shows one of them at a time.
class ACTION_GROUP
{
public:
    /// A group without actions; its id comes from the action id counter.
    explicit ACTION_GROUP( const std::string_view& aName );

    ACTION_GROUP( const std::string_view& aName, const std::vector<const TOOL_ACTION*>& aActions );

    /// Replaces the actions; the first becomes the default. A group needs at least one.
    void SetActions( const std::vector<const TOOL_ACTION*>& aActions );

    /// The action shown when the group's button is added; it should be one of the group's.
    void SetDefaultAction( const TOOL_ACTION& aDefault );

    const TOOL_ACTION*                     GetDefaultAction() const { return m_defaultAction; }
    const std::vector<const TOOL_ACTION*>& GetActions() const { return m_actions; }
    const std::string&                     GetName() const { return m_name; }
    int                                    GetId() const { return m_id; }

    /// Tool id of the group's toolbar button.
    int GetUIId() const;

protected:
    friend class ACTION_TOOLBAR;
    friend class ACTION_TOOLBAR_PALETTE;

    int                             m_id;
    std::string                     m_name;
    const TOOL_ACTION*              m_defaultAction;
    std::vector<const TOOL_ACTION*> m_actions;
};


/// The pop-up row or column of buttons of a group's actions, opened from the group's button.
class ACTION_TOOLBAR_PALETTE : public wxPopupTransientWindow
{
public:
    ACTION_TOOLBAR_PALETTE( wxWindow* aParent, bool aVertical );
    ~ACTION_TOOLBAR_PALETTE() override;

    /// Appends a button for aAction.
    void AddAction( const TOOL_ACTION& aAction );

    /// Enables or disables the button of aAction; nothing when there is none.
    void EnableAction( const TOOL_ACTION& aAction, bool aEnable = true );

    /// Checks or unchecks the button of aAction; nothing when there is none.
    void CheckAction( const TOOL_ACTION& aAction, bool aCheck = true );

    /// Fits the palette to its buttons and shows it.
    void Popup( wxWindow* aFocus = nullptr ) override;

    void                SetGroup( ACTION_GROUP* aGroup ) { m_group = aGroup; }
    ACTION_GROUP*       GetGroup() const { return m_group; }
    void                SetButtonSize( const wxRect& aSize ) { m_buttonSize = aSize; }
    const wxRect&       GetButtonSize() const { return m_buttonSize; }
    bool                IsVertical() const { return m_isVertical; }

    /// The button of the action with UI id aUIId, or null.
    BITMAP_BUTTON* GetButton( int aUIId ) const;

protected:
    void onPaletteKey( wxKeyEvent& aEvent );

    ACTION_GROUP*                  m_group;
    wxRect                         m_buttonSize;
    bool                           m_isVertical;
    wxPanel*                       m_panel;
    wxBoxSizer*                    m_mainSizer;
    wxBoxSizer*                    m_buttonSizer;
    std::map<int, BITMAP_BUTTON*>  m_buttons;
};


/**
 * A frame's toolbar whose buttons are actions: a click becomes the action's event for the frame's
 * tool manager. Besides single actions it holds action groups, controls made by the frame,
 * separators and spacers, and it is built from a toolbar configuration.
 */
class ACTION_TOOLBAR : public wxAuiToolBar
{
public:
    ACTION_TOOLBAR( EDA_BASE_FRAME* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                    const wxSize& aSize = wxDefaultSize, long aStyle = wxAUI_TB_DEFAULT_STYLE );
    ~ACTION_TOOLBAR() override;

    /// The frame's pane manager; palettes need it to know where the toolbar is docked.
    void SetAuiManager( wxAuiManager* aManager ) { m_auiManager = aManager; }

    /// Adds a button for aAction as its toolbar states ask: a toggle button, cancellable or not.
    void Add( const TOOL_ACTION& aAction );

    /// Adds a button for aAction of the given kind. A cancellable button must be a toggle.
    void Add( const TOOL_ACTION& aAction, bool aIsToggleEntry, bool aIsCancellable = false );

    /// Adds a plain push button for aAction.
    void AddButton( const TOOL_ACTION& aAction );

    /// Adds a control (a child of this toolbar) with aLabel.
    void Add( wxControl* aControl, const wxString& aLabel = wxEmptyString );

    /// Adds the group's button and takes the group over.
    void AddGroup( std::unique_ptr<ACTION_GROUP> aGroup );

    /// A separator with room around it that grows with aWindow's icon scale.
    void AddScaledSeparator( wxWindow* aWindow );

    /// aMenu is shown when aAction's button is right-clicked; the toolbar takes it over.
    void SetToolContextMenu( const TOOL_ACTION& aAction, std::unique_ptr<ACTION_MENU> aMenu );

    /// Rebuilds the toolbar from the items of aConfig, in order. Each group keeps the action it
    /// showed before when the new group of that name has it.
    void ApplyConfiguration( const TOOLBAR_CONFIGURATION& aConfig );

    /// Removes every item, with the groups, menus and controls.
    void ClearToolbar();

    /// Makes aAction the shown action of aGroup when the group has it.
    void SelectAction( ACTION_GROUP* aGroup, const TOOL_ACTION& aAction );

    /// The same for the first group that has aAction.
    void SelectAction( const TOOL_ACTION& aAction );

    /// Toggles a toggle button; enables or disables any other.
    void Toggle( const TOOL_ACTION& aAction, bool aState );

    /// Enables the button, and checks it when it is both enabled and aChecked.
    void Toggle( const TOOL_ACTION& aAction, bool aEnabled, bool aChecked );

    /// Replaces the icon of aAction's button; the disabled icon is derived from it.
    void SetToolBitmap( const TOOL_ACTION& aAction, const wxBitmapBundle& aBitmap );

    /// Makes every action icon again at the current icon size.
    void RefreshBitmaps();

    /// Refits the control with window id aID to its best size.
    void UpdateControlWidth( int aID );

    /// Refits every control.
    void UpdateControlWidths();

    /// Lays the toolbar out for both orientations; false when a layout pass failed.
    bool RealizeLayout();

    /// The action behind a tool id (a group's shown action), or null.
    const TOOL_ACTION* GetAction( int aToolId ) const;

    /// The group with button id aToolId, or null.
    ACTION_GROUP* GetGroup( int aToolId ) const;

    /// The context menu stored for an action's UI id, or null.
    ACTION_MENU* GetToolContextMenu( int aUIId ) const;

    /// The palette opened from a group button, until it closes; null when none is open.
    ACTION_TOOLBAR_PALETTE* GetOpenPalette() const { return m_palette; }

    /// Leg length in pixels of the palette triangle of a button aHeight pixels high.
    static int PaletteTriangleSize( int aHeight );

    /// Width in pixels of the spacers on each side of a scaled separator; 0 for none.
    static int ScaledSeparatorSpacing( int aIconScale );

    /// Tab characters of a tooltip shown as two spaces.
    static wxString ToolTipText( const wxString& aTip );

protected:
    void DoSetToolTipText( const wxString& aTip ) override;

    /// Draws the palette triangle on group buttons.
    void OnCustomRender( wxDC& aDc, const wxAuiToolBarItem& aItem, const wxRect& aRect ) override;

    /// Shows aAction on the group's button and follows its conditions.
    void doSelectAction( ACTION_GROUP* aGroup, const TOOL_ACTION& aAction );

    /// Opens the palette of the group button aItem.
    void popupPalette( wxAuiToolBarItem* aItem );

    /// Top-left screen corner and orientation of the palette of a button at aRect (toolbar
    /// coordinates) of a toolbar docked at aDockDirection, for a group of aActionCount actions.
    wxPoint paletteOrigin( int aDockDirection, const wxRect& aRect, size_t aActionCount, bool& aVertical ) const;

    void onToolActivated( wxCommandEvent& aEvent );
    void onToolContextMenu( wxAuiToolBarEvent& aEvent );
    void onToolDragged( wxAuiToolBarEvent& aEvent );
    void onMouseButton( wxMouseEvent& aEvent );
    void onPaletteTimer( wxTimerEvent& aEvent );
    void onPaletteButton( wxCommandEvent& aEvent );
    void onSize( wxSizeEvent& aEvent );
    void onDpiChanged( wxDPIChangedEvent& aEvent );
    void OnThemeChanged( wxSysColourChangedEvent& aEvent );

    /// Hides, destroys and forgets the open palette.
    void closePalette();

    /// Runs aAction's event through the tool manager and redraws the canvas.
    void runAction( const TOOL_ACTION& aAction );

    EDA_BASE_FRAME*                                m_parentFrame;
    wxTimer*                                       m_paletteTimer;
    wxAuiManager*                                  m_auiManager;
    TOOL_MANAGER*                                  m_toolManager;
    ACTION_TOOLBAR_PALETTE*                        m_palette;
    std::map<int, bool>                            m_toolKinds;
    std::map<int, bool>                            m_toolCancellable;
    std::map<int, const TOOL_ACTION*>              m_toolActions;
    std::vector<int>                               m_controlIDs;
    std::map<int, std::unique_ptr<ACTION_GROUP>>   m_actionGroups;
    std::map<int, std::unique_ptr<ACTION_MENU>>    m_toolMenus;
};


/// A control slot that toolbar configurations can name; the frame supplies the control.
class ACTION_TOOLBAR_CONTROL
{
public:
    ACTION_TOOLBAR_CONTROL( const std::string& aName, const wxString& aUiName, const wxString& aDescription,
                            std::vector<FRAME_T> aSupportedFrames );

    const std::string&          GetName() const { return m_name; }
    const wxString&             GetUiName() const { return m_uiname; }
    const wxString&             GetDescription() const { return m_description; }
    const std::vector<FRAME_T>& SupportedFrames() const { return m_supportedFrames; }

private:
    std::string          m_name;
    wxString             m_uiname;
    wxString             m_description;
    std::vector<FRAME_T> m_supportedFrames;
};


/// The control slots of the common library, and the list of every slot of the program.
class ACTION_TOOLBAR_CONTROLS
{
public:
    /// Every control slot constructed so far, in order of construction.
    static std::vector<ACTION_TOOLBAR_CONTROL*>& GetAllControls();

    /// The slots whose supported frames include aFrameType.
    static std::vector<ACTION_TOOLBAR_CONTROL*> GetFrameControls( FRAME_T aFrameType );

    static ACTION_TOOLBAR_CONTROL gridSelect;
    static ACTION_TOOLBAR_CONTROL zoomSelect;
    static ACTION_TOOLBAR_CONTROL ipcScripting;
    static ACTION_TOOLBAR_CONTROL layerSelector;
    static ACTION_TOOLBAR_CONTROL unitSelector;
    static ACTION_TOOLBAR_CONTROL bodyStyleSelector;
    static ACTION_TOOLBAR_CONTROL overrideLocks;
};


inline ACTION_TOOLBAR_CONTROL::ACTION_TOOLBAR_CONTROL( const std::string& aName, const wxString& aUiName,
                                                       const wxString& aDescription,
                                                       std::vector<FRAME_T> aSupportedFrames ) :
        m_name( aName ),
        m_uiname( aUiName ),
        m_description( aDescription ),
        m_supportedFrames( std::move( aSupportedFrames ) )
{
    wxASSERT_MSG( aName.starts_with( "control" ),
                  wxString::Format( "Control name \"%s\" must start with \"control\"", aName ) );

    ACTION_TOOLBAR_CONTROLS::GetAllControls().push_back( this );
}

#endif
