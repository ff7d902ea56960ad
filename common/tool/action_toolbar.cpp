/*
 * Builds toolbars from tool actions, action groups and controls, and turns clicks on them into
 * tool events. A toolbar is filled item by item or rebuilt from a configuration, and its maps,
 * keyed by UI id, tie a button to its action, kind, context menu and group. A click travels from
 * the toolkit's menu event to the action's own event in the tool manager; a group button may then
 * switch to another of its actions. Holding or dragging a group button opens a palette of the
 * group's actions, and a choice there takes the same path. Running an action may rebuild the
 * toolbar, so the handlers look a group up again before they touch it afterwards.
 */
#include <tool/action_toolbar.h>

#include <algorithm>

#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <bitmap_button.h>
#include <bitmap_store.h>
#include <common_settings.h>
#include <math/util.h>
#include <pgm_base.h>
#include <qo_bitmap.h>
#include <qoplatform/ui.h>
#include <toolbar_context_menu_registry.h>
#include <toolbar_settings.h>
#include <trace_helpers.h>

#include <art/wx_aui_art.h>
#include <eda_base_frame.h>
#include <selection/selection.h>
#include <tool/action_manager.h>
#include <tool/action_menu.h>
#include <tool/actions.h>
#include <tool/conditional_menu.h>
#include <tool/tool_action.h>
#include <tool/tool_manager.h>
#include <tool/tools_holder.h>

namespace
{
/// How long a group button is held down before its palette opens, in milliseconds.
constexpr int PALETTE_OPEN_DELAY = 500;

/// Fallback when there are no common settings.
constexpr int DEFAULT_TOOLBAR_ICON_SIZE = 24;

/// The toolbar icon size of the common settings, read each time.
int toolbarIconSize()
{
    // Both the program object and its settings may be absent; either case ends in the fallback
    // size.
    PGM_BASE* pgm = PgmOrNull();

    if( COMMON_SETTINGS* common = pgm ? pgm->GetCommonSettings() : nullptr )
        return common->m_ToolbarIconSize;

    return DEFAULT_TOOLBAR_ICON_SIZE;
}


// An action without an icon yields INVALID_BITMAP, so callers can build a bitmap bundle without
// testing for a missing icon.
BITMAPS iconOf( const TOOL_ACTION& aAction )
{
    return aAction.GetIcon().value_or( BITMAPS::INVALID_BITMAP );
}


/// Whether aGroup holds an action with the id of aAction.
bool groupHolds( const ACTION_GROUP& aGroup, const TOOL_ACTION& aAction )
{
    const std::vector<const TOOL_ACTION*>& actions = aGroup.GetActions();

    return std::any_of( actions.begin(), actions.end(),
                        [&]( const TOOL_ACTION* aCandidate )
                        {
                            // Ids are compared, not addresses, so another object with the same id
                            // counts as the same action.
                            return aCandidate->GetId() == aAction.GetId();
                        } );
}
} // namespace


// ---- ACTION_GROUP ----

ACTION_GROUP::ACTION_GROUP( const std::string_view& aName ) :
        m_id( ACTION_MANAGER::MakeActionId() ),
        m_name( aName ),
        m_defaultAction( nullptr )
{
}


ACTION_GROUP::ACTION_GROUP( const std::string_view& aName, const std::vector<const TOOL_ACTION*>& aActions ) :
        ACTION_GROUP( aName )
{
    SetActions( aActions );
}


// Replaces the whole list and resets the default to its first action. A default chosen earlier is
// lost, so SetDefaultAction belongs after this call.
void ACTION_GROUP::SetActions( const std::vector<const TOOL_ACTION*>& aActions )
{
    // The assertion only reports an empty list. The code below still copes with one by leaving the
    // default null, which makes ACTION_TOOLBAR::AddGroup drop the group.
    wxASSERT_MSG( aActions.size() > 0, wxS( "Action groups must have at least one action" ) );

    m_actions = aActions;
    m_defaultAction = m_actions.empty() ? nullptr : m_actions.front();
}


// The default is the action the group button shows first. Only its address is kept, so the action
// must outlive the group.
void ACTION_GROUP::SetDefaultAction( const TOOL_ACTION& aDefault )
{
    bool valid = groupHolds( *this, aDefault );

    wxASSERT_MSG( valid, wxS( "Action must be present in a group to be the default" ) );

    m_defaultAction = &aDefault;
}


// This id stands for the group button itself and differs from the ids of the actions in the group.
// The toolbar uses it as the key of the group in its maps and as the id of the toolkit item.
int ACTION_GROUP::GetUIId() const
{
    return m_id + ACTION_BASE_UI_ID;
}


// ---- ACTION_TOOLBAR_PALETTE ----

ACTION_TOOLBAR_PALETTE::ACTION_TOOLBAR_PALETTE( wxWindow* aParent, bool aVertical ) :
        wxPopupTransientWindow( aParent, wxBORDER_NONE ),
        m_group( nullptr ),
        m_buttonSize( 0, 0, 0, 0 ),
        m_isVertical( aVertical ),
        m_panel( nullptr ),
        m_mainSizer( nullptr ),
        m_buttonSizer( nullptr )
{
    m_panel = new wxPanel( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE );
    // The panel fills the popup and is the parent of the buttons, so its colour is the palette's
    // background.
    m_panel->SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOW ) );

    int orientation = aVertical ? wxVERTICAL : wxHORIZONTAL;
    m_buttonSizer = new wxBoxSizer( orientation );
    m_mainSizer = new wxBoxSizer( orientation );

    // The outer sizer exists for this 4 pixel margin around the row of buttons. The offsets of -4
    // in ACTION_TOOLBAR::paletteOrigin shift the palette back by the same amount, which lines its
    // first button up with the group button.
    m_mainSizer->Add( m_buttonSizer, 0, wxALL, 4 );
    m_panel->SetSizer( m_mainSizer );

    Bind( wxEVT_CHAR_HOOK, &ACTION_TOOLBAR_PALETTE::onPaletteKey, this );
}


ACTION_TOOLBAR_PALETTE::~ACTION_TOOLBAR_PALETTE() = default;


// Appends one button to the palette. SetButtonSize has to come first, since the padding is worked
// out from that size, and Popup has to come last, since it fits the window to the buttons present
// by then.
void ACTION_TOOLBAR_PALETTE::AddAction( const TOOL_ACTION& aAction )
{
    int     size = toolbarIconSize();
    BITMAPS icon = iconOf( aAction );
    // Spreads the spare width evenly on both sides of the icon: a toolbar button 32 wide with an
    // icon of 24 gives a padding of (32 - 24) / 2 = 4, so palette buttons come out as wide as the
    // toolbar's.
    int     padding = ( m_buttonSize.GetWidth() - size ) / 2;
    int     id = aAction.GetUIId();

    BITMAP_BUTTON* button = new BITMAP_BUTTON( m_panel, id, wxDefaultPosition, wxDefaultSize,
                                               wxTAB_TRAVERSAL | wxBORDER_NONE );
    button->m_isToolButton = true;
    button->SetBitmap( QoBitmapBundleDef( icon, size ) );
    button->SetDisabledBitmap( QoDisabledBitmapBundleDef( icon, size ) );
    button->SetPadding( padding );
    button->SetToolTip( aAction.GetButtonTooltip() );
    // The palette can open while the mouse button is still held down, so a button also has to
    // react to a press that began outside it.
    button->AcceptDragInAsClick();
    button->m_showHoverHighlight = true;

    // The id of the button is the action's UI id. GetButton finds the button by it, and
    // onPaletteButton of the toolbar matches the click event against it.
    m_buttons[id] = button;

    // The one pixel gap goes along the direction in which the buttons are stacked.
    m_buttonSizer->Add( button, 0, m_isVertical ? ( wxTOP | wxBOTTOM ) : ( wxLEFT | wxRIGHT ), 1 );
    m_buttonSizer->Layout();
}


void ACTION_TOOLBAR_PALETTE::EnableAction( const TOOL_ACTION& aAction, bool aEnable )
{
    // An action that has no button in this palette is ignored.
    if( BITMAP_BUTTON* button = GetButton( aAction.GetUIId() ) )
        button->Enable( aEnable );
}


void ACTION_TOOLBAR_PALETTE::CheckAction( const TOOL_ACTION& aAction, bool aCheck )
{
    if( BITMAP_BUTTON* button = GetButton( aAction.GetUIId() ) )
        button->Check( aCheck );
}


BITMAP_BUTTON* ACTION_TOOLBAR_PALETTE::GetButton( int aUIId ) const
{
    auto it = m_buttons.find( aUIId );
    return it == m_buttons.end() ? nullptr : it->second;
}


// Sizes the panel to its buttons and the popup to the panel before showing it. This happens here
// rather than in the constructor because the buttons are added in between.
void ACTION_TOOLBAR_PALETTE::Popup( wxWindow* aFocus )
{
    m_mainSizer->Fit( m_panel );
    SetClientSize( m_panel->GetSize() );

    wxPopupTransientWindow::Popup( aFocus );
}


void ACTION_TOOLBAR_PALETTE::onPaletteKey( wxKeyEvent& aEvent )
{
    // Escape closes the palette without running anything. Other keys are skipped so that they
    // reach their normal handling.
    if( aEvent.GetKeyCode() == WXK_ESCAPE )
        Dismiss();
    else
        aEvent.Skip();
}


// ---- ACTION_TOOLBAR ----

ACTION_TOOLBAR::ACTION_TOOLBAR( EDA_BASE_FRAME* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                                long aStyle ) :
        wxAuiToolBar(),
        m_parentFrame( aParent ),
        m_paletteTimer( nullptr ),
        m_auiManager( nullptr ),
        m_toolManager( aParent ? aParent->GetToolManager() : nullptr ),
        m_palette( nullptr )
{
    // The base class was default constructed, so the toolkit window comes into being only here.
    // Binding events, setting the art provider and creating items all rely on it.
    Create( aParent, aId, aPos, aSize, aStyle );

    // The timer reports to this toolbar, and its id is needed for the binding below, so it has to
    // exist before that. The destructor deletes it.
    m_paletteTimer = new wxTimer( this );

    WX_AUI_TOOLBAR_ART* art = new WX_AUI_TOOLBAR_ART();
    art->RefreshColours();
    // The toolbar takes ownership of the art provider, so it is not deleted here.
    SetArtProvider( art );

    Bind( wxEVT_MENU, &ACTION_TOOLBAR::onToolActivated, this );
    Bind( wxEVT_AUITOOLBAR_RIGHT_CLICK, &ACTION_TOOLBAR::onToolContextMenu, this );
    Bind( wxEVT_AUITOOLBAR_BEGIN_DRAG, &ACTION_TOOLBAR::onToolDragged, this );
    Bind( wxEVT_LEFT_DOWN, &ACTION_TOOLBAR::onMouseButton, this );
    Bind( wxEVT_LEFT_UP, &ACTION_TOOLBAR::onMouseButton, this );
    Bind( wxEVT_TIMER, &ACTION_TOOLBAR::onPaletteTimer, this, m_paletteTimer->GetId() );
    Bind( wxEVT_SIZE, &ACTION_TOOLBAR::onSize, this );
    Bind( wxEVT_SYS_COLOUR_CHANGED, &ACTION_TOOLBAR::OnThemeChanged, this );
    Bind( wxEVT_DPI_CHANGED, &ACTION_TOOLBAR::onDpiChanged, this );
}


// Detaches the handlers first, then frees what they use. The timer goes after its Unbind call,
// which still asks it for its id.
ACTION_TOOLBAR::~ACTION_TOOLBAR()
{
    Unbind( wxEVT_MENU, &ACTION_TOOLBAR::onToolActivated, this );
    Unbind( wxEVT_AUITOOLBAR_RIGHT_CLICK, &ACTION_TOOLBAR::onToolContextMenu, this );
    Unbind( wxEVT_AUITOOLBAR_BEGIN_DRAG, &ACTION_TOOLBAR::onToolDragged, this );
    Unbind( wxEVT_LEFT_DOWN, &ACTION_TOOLBAR::onMouseButton, this );
    Unbind( wxEVT_LEFT_UP, &ACTION_TOOLBAR::onMouseButton, this );
    Unbind( wxEVT_TIMER, &ACTION_TOOLBAR::onPaletteTimer, this, m_paletteTimer->GetId() );
    Unbind( wxEVT_SYS_COLOUR_CHANGED, &ACTION_TOOLBAR::OnThemeChanged, this );

    delete m_paletteTimer;

    // An open palette lives on with the frame; it must not call back into this toolbar.
    if( m_palette )
        closePalette();

    m_toolMenus.clear();
    m_actionGroups.clear();
}


// Reads from the action itself whether its button is a toggle and whether a second click cancels
// the tool, then hands over to the overload that builds the button.
void ACTION_TOOLBAR::Add( const TOOL_ACTION& aAction )
{
    wxASSERT_MSG( !aAction.CheckToolbarState( TOOLBAR_STATE::HIDDEN ),
                  wxString::Format( "Attempting to add hidden action %s to the toolbar", aAction.GetName() ) );

    Add( aAction, aAction.CheckToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ),
         aAction.CheckToolbarState( TOOLBAR_STATE::CANCELLABLE ) );
}


// Creates the button and records how later calls treat it: its kind for Toggle, its action for
// clicks and bitmap refreshes, and whether it can be cancelled for onToolActivated. The maps keep
// the action's address, so the action must outlive its button.
void ACTION_TOOLBAR::Add( const TOOL_ACTION& aAction, bool aIsToggleEntry, bool aIsCancellable )
{
    wxASSERT( GetParent() );
    // Cancelling depends on the toggled state. A normal item never reports itself as toggled, so
    // with the cancellable flag each click on it would stop the running tool instead of starting
    // the action.
    wxASSERT_MSG( !( aIsCancellable && !aIsToggleEntry ), wxS( "aIsCancellable requires aIsToggleEntry" ) );

    int     size = toolbarIconSize();
    BITMAPS icon = iconOf( aAction );
    int     toolId = aAction.GetUIId();

    AddTool( toolId, wxEmptyString, QoBitmapBundleDef( icon, size ), QoDisabledBitmapBundleDef( icon, size ),
             aIsToggleEntry ? wxITEM_CHECK : wxITEM_NORMAL, aAction.GetButtonTooltip(), wxEmptyString, nullptr );

    m_toolKinds[toolId] = aIsToggleEntry;
    m_toolActions[toolId] = &aAction;
    m_toolCancellable[toolId] = aIsCancellable;
}


// Adds a plain push button even for an action that is marked as a toggle. Its kind is stored as
// false, so Toggle with a single state enables or disables it, and without an entry among the
// cancellable buttons a click runs the action.
void ACTION_TOOLBAR::AddButton( const TOOL_ACTION& aAction )
{
    int     size = toolbarIconSize();
    BITMAPS icon = iconOf( aAction );
    int     toolId = aAction.GetUIId();

    AddTool( toolId, wxEmptyString, QoBitmapBundleDef( icon, size ), QoDisabledBitmapBundleDef( icon, size ),
             wxITEM_NORMAL, aAction.GetButtonTooltip(), wxEmptyString, nullptr );

    m_toolKinds[toolId] = false;
    m_toolActions[toolId] = &aAction;
}


void ACTION_TOOLBAR::Add( wxControl* aControl, const wxString& aLabel )
{
    wxASSERT( aControl );

    if( !aControl )
        return;

    // The control's id doubles as the id of its toolbar item. The list lets ClearToolbar destroy
    // the controls and UpdateControlWidths resize them.
    m_controlIDs.push_back( aControl->GetId() );
    AddControl( aControl, aLabel );
}


// Takes over the group and adds one button that stands for all of its actions. The raw pointer
// taken here stays valid after the move, because the group object itself only changes its owner.
void ACTION_TOOLBAR::AddGroup( std::unique_ptr<ACTION_GROUP> aGroup )
{
    ACTION_GROUP*      group = aGroup.get();
    int                groupId = group->GetUIId();
    const TOOL_ACTION* defaultAction = group->m_defaultAction;

    wxASSERT( GetParent() );
    wxASSERT( defaultAction );

    // A group without actions has nothing to show: it is dropped.
    if( !defaultAction )
        return;

    // One toggle action is enough to make the button a check item, since the kind of the item is
    // fixed when it is created while the action it shows can change.
    bool isToggle = std::any_of( group->m_actions.begin(), group->m_actions.end(),
                                 []( const TOOL_ACTION* aAction )
                                 {
                                     return aAction->CheckToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY );
                                 } );

    m_toolKinds[groupId] = isToggle;
    m_toolActions[groupId] = defaultAction;
    m_actionGroups[groupId] = std::move( aGroup );

    int     size = toolbarIconSize();
    BITMAPS icon = iconOf( *defaultAction );

    AddTool( groupId, wxEmptyString, QoBitmapBundleDef( icon, size ), QoDisabledBitmapBundleDef( icon, size ),
             isToggle ? wxITEM_CHECK : wxITEM_NORMAL, wxEmptyString, wxEmptyString, nullptr );

    // Must follow AddTool, because doSelectAction looks the item up and gives up without it. It
    // also fills in the tooltip, which was left empty above, and registers the update conditions.
    doSelectAction( group, *defaultAction );
}


// Makes the group button show aAction: tooltip, bitmaps, update conditions and the entry in
// m_toolActions, which a click, the context menu and RefreshBitmaps read. It neither runs the
// action nor checks that it belongs to the group; callers see to that.
void ACTION_TOOLBAR::doSelectAction( ACTION_GROUP* aGroup, const TOOL_ACTION& aAction )
{
    wxASSERT( GetParent() );

    int               groupId = aGroup->GetUIId();
    wxAuiToolBarItem* item = FindTool( groupId );

    if( !item )
        return;

    int     size = toolbarIconSize();
    BITMAPS icon = iconOf( aAction );

    item->SetShortHelp( aAction.GetButtonTooltip() );
    item->SetBitmap( QoBitmapBundleDef( icon, size ) );
    item->SetDisabledBitmap( QoDisabledBitmapBundleDef( icon, size ) );

    // The group button is enabled and checked by the conditions of the action it shows.
    if( m_toolManager )
    {
        if( TOOLS_HOLDER* holder = m_toolManager->GetToolHolder() )
        {
            // The handler of the action shown before is removed first. When the new action has no
            // conditions, the button is left without a handler rather than following those of the
            // old action.
            holder->UnregisterUIUpdateHandler( groupId );

            if( const ACTION_CONDITIONS* conditions = m_toolManager->GetActionManager()->GetCondition( aAction ) )
                holder->RegisterUIUpdateHandler( groupId, *conditions );
            else
                wxLogTrace( orvilTraceToolStack, wxS( "No UI condition for action %s" ), aAction.GetName() );
        }
    }

    m_toolActions[groupId] = &aAction;
    Refresh();
}


// Gives 4 pixels for each step of the icon scale above 4, and nothing at or below 4. A scale of 5
// gives 4 * 5 - 16 = 4, and a scale of 6 gives 8.
int ACTION_TOOLBAR::ScaledSeparatorSpacing( int aIconScale )
{
    return aIconScale <= 4 ? 0 : 4 * aIconScale - 16;
}


void ACTION_TOOLBAR::AddScaledSeparator( wxWindow* aWindow )
{
    int spacing = ScaledSeparatorSpacing( QoIconScale( aWindow ) );

    if( spacing <= 0 )
    {
        AddSeparator();
        return;
    }

    // The same spacing goes on both sides, which keeps the separator line centred in its gap.
    AddSpacer( spacing );
    AddSeparator();
    AddSpacer( spacing );
}


// The toolbar owns the menu from here on, and a menu set earlier for the same action is destroyed.
// The key is the action's id and not the group's, so a group button can offer a different menu for
// each action it shows.
void ACTION_TOOLBAR::SetToolContextMenu( const TOOL_ACTION& aAction, std::unique_ptr<ACTION_MENU> aMenu )
{
    m_toolMenus[aAction.GetUIId()] = std::move( aMenu );
}


ACTION_MENU* ACTION_TOOLBAR::GetToolContextMenu( int aUIId ) const
{
    auto it = m_toolMenus.find( aUIId );
    return it == m_toolMenus.end() ? nullptr : it->second.get();
}


// Rebuilds the whole toolbar from aConfig. It notes what each group shows, clears everything, adds
// the items in their configured order and lays the toolbar out once at the end. An action or
// control that can't be found is reported and skipped, and the rest is still built.
void ACTION_TOOLBAR::ApplyConfiguration( const TOOLBAR_CONFIGURATION& aConfig )
{
    wxASSERT( GetParent() );

    // The action each group shows now, by group name, so that a rebuild keeps it.
    std::map<std::string, std::string> shownActions;

    // Group ids are made anew with each ACTION_GROUP, so only the name links an old group to its
    // successor. Where groups share a name, the one with the highest id decides.
    for( const auto& [groupId, group] : m_actionGroups )
    {
        auto it = m_toolActions.find( groupId );

        if( it != m_toolActions.end() && it->second )
            shownActions[group->GetName()] = it->second->GetName();
    }

    // Destroys the groups read above, so the shown actions must have been collected by now.
    ClearToolbar();

    ACTION_MANAGER* actionManager = m_toolManager ? m_toolManager->GetActionManager() : nullptr;
    std::vector<TOOLBAR_ITEM> items = aConfig.GetToolbarItems();

    for( const TOOLBAR_ITEM& item : items )
    {
        switch( item.m_Type )
        {
        case TOOLBAR_ITEM_TYPE::TOOL:
        {
            // Actions are only known through a tool manager.
            if( !actionManager )
                break;

            TOOL_ACTION* action = actionManager->FindAction( item.m_ActionName );

            if( !action )
            {
                wxFAIL_MSG( wxString::Format( "Unable to find toolbar tool %s", item.m_ActionName ) );
                break;
            }

            Add( *action );

            // Without a registered factory the button simply gets no context menu.
            if( auto factory = TOOLBAR_CONTEXT_MENU_REGISTRY::GetMenuFactory( item.m_ActionName ) )
                SetToolContextMenu( *action, std::unique_ptr<ACTION_MENU>( factory( m_toolManager ) ) );

            break;
        }

        case TOOLBAR_ITEM_TYPE::TB_GROUP:
        {
            if( !actionManager )
                break;

            wxCharBuffer nameBuffer = item.m_GroupName.mb_str( wxConvLibc );
            // A null buffer gives an empty name, because a std::string must not be built from a
            // null pointer.
            std::string  groupName = nameBuffer.data() ? std::string( nameBuffer.data() ) : std::string();

            auto                            shown = shownActions.find( groupName );
            std::vector<const TOOL_ACTION*> actions;
            const TOOL_ACTION*              chosen = nullptr;

            for( const TOOLBAR_ITEM& groupItem : item.m_GroupItems )
            {
                switch( groupItem.m_Type )
                {
                case TOOLBAR_ITEM_TYPE::TOOL:
                {
                    TOOL_ACTION* action = actionManager->FindAction( groupItem.m_ActionName );

                    if( !action )
                    {
                        wxFAIL_MSG( wxString::Format( "Unable to find group tool %s", groupItem.m_ActionName ) );
                        break;
                    }

                    // Actions keep their configured order. The first one found becomes the
                    // default, and a click that cycles through the group follows the same order.
                    actions.push_back( action );

                    // If the action shown before is no longer part of the configured group, chosen
                    // stays null and the button falls back to the group's first action.
                    if( shown != shownActions.end() && shown->second == action->GetName() )
                        chosen = action;

                    break;
                }

                case TOOLBAR_ITEM_TYPE::TB_GROUP:
                case TOOLBAR_ITEM_TYPE::SPACER:
                case TOOLBAR_ITEM_TYPE::STRETCH_SPACER:
                case TOOLBAR_ITEM_TYPE::CONTROL:
                case TOOLBAR_ITEM_TYPE::SEPARATOR:
                    wxFAIL_MSG( wxS( "Unsupported group item type" ) );
                    break;

                default:
                    break;
                }
            }

            auto group = std::make_unique<ACTION_GROUP>( groupName, actions );

            if( chosen )
                group->SetDefaultAction( *chosen );

            // The group may be dropped by AddGroup, so its actions are taken first.
            std::vector<const TOOL_ACTION*> groupActions = group->GetActions();

            AddGroup( std::move( group ) );

            if( auto factory = TOOLBAR_CONTEXT_MENU_REGISTRY::GetGroupMenuFactory( groupName ) )
            {
                // The factory runs once per action because every entry in m_toolMenus owns its
                // menu. All these menus belong to the same group button, which picks one by the
                // action it shows at the time.
                for( const TOOL_ACTION* action : groupActions )
                    SetToolContextMenu( *action, std::unique_ptr<ACTION_MENU>( factory( m_toolManager ) ) );
            }

            break;
        }

        case TOOLBAR_ITEM_TYPE::SPACER:
            AddSpacer( item.m_Size );
            break;

        case TOOLBAR_ITEM_TYPE::STRETCH_SPACER:
            AddStretchSpacer( 1 );
            break;

        case TOOLBAR_ITEM_TYPE::CONTROL:
        {
            // The pointer may be null and the function it points to may be empty. Both are tested,
            // since calling an empty std::function throws.
            ACTION_TOOLBAR_CONTROL_FACTORY* factory =
                    m_parentFrame ? m_parentFrame->FindToolbarControlFactory( item.m_ControlName ) : nullptr;

            if( !factory || !*factory )
            {
                wxFAIL_MSG( wxString::Format( "Unable to find control factory for %s", item.m_ControlName ) );
                break;
            }

            ( *factory )( this );
            break;
        }

        case TOOLBAR_ITEM_TYPE::SEPARATOR:
            AddScaledSeparator( GetParent() );
            break;

        default:
            break;
        }
    }

    // Laid out once for the finished set of items rather than after each addition.
    RealizeLayout();
}


// Empties the toolbar and its maps. A palette that is open at this moment stays open;
// onPaletteButton notices that its group is gone and only closes it.
void ACTION_TOOLBAR::ClearToolbar()
{
    m_toolMenus.clear();
    m_actionGroups.clear();
    m_toolCancellable.clear();
    m_toolKinds.clear();
    m_toolActions.clear();

    // Controls are real windows, and DestroyTool removes both the item and its window, which
    // ClearTools does not do. The frame is told before the window goes.
    for( int controlId : m_controlIDs )
    {
        if( m_parentFrame )
            m_parentFrame->ForgetToolbarControl( controlId );

        DestroyTool( controlId );
    }

    m_controlIDs.clear();
    ClearTools();
}


// Switches the button of aGroup to aAction without running it. An action that is not in the group
// is ignored.
void ACTION_TOOLBAR::SelectAction( ACTION_GROUP* aGroup, const TOOL_ACTION& aAction )
{
    if( groupHolds( *aGroup, aAction ) )
        doSelectAction( aGroup, aAction );
}


// Finds the group by itself. Groups are searched in the order of their ids and the search stops at
// the first match, so an action present in two groups changes one button only.
void ACTION_TOOLBAR::SelectAction( const TOOL_ACTION& aAction )
{
    for( const auto& [groupId, group] : m_actionGroups )
    {
        if( groupHolds( *group, aAction ) )
        {
            doSelectAction( group.get(), aAction );
            return;
        }
    }
}


// What aState means depends on the button: checked or unchecked for a toggle, enabled or disabled
// for any other. The lookup uses the action's own id, so an action that is only present inside a
// group does not reach the group button this way.
void ACTION_TOOLBAR::Toggle( const TOOL_ACTION& aAction, bool aState )
{
    int  toolId = aAction.GetUIId();
    auto kind = m_toolKinds.find( toolId );

    if( kind != m_toolKinds.end() && kind->second )
        ToggleTool( toolId, aState );
    else
        EnableTool( toolId, aState );
}


void ACTION_TOOLBAR::Toggle( const TOOL_ACTION& aAction, bool aEnabled, bool aChecked )
{
    int toolId = aAction.GetUIId();

    EnableTool( toolId, aEnabled );
    // A disabled button is also shown unchecked, whatever aChecked says.
    ToggleTool( toolId, aEnabled && aChecked );
}


// Gives a button a picture other than its action's icon and derives the disabled look from it. The
// picture holds until RefreshBitmaps next restores the icon of the action, for example after a
// change of theme.
void ACTION_TOOLBAR::SetToolBitmap( const TOOL_ACTION& aAction, const wxBitmapBundle& aBitmap )
{
    wxAuiToolBarItem* tool = FindTool( aAction.GetUIId() );

    if( !tool )
        return;

    tool->SetBitmap( aBitmap );

    wxBitmap      bitmap = aBitmap.GetBitmapFor( this );
    unsigned char brightness = QOPLATFORM::UI::UsesDarkTheme() ? 70 : 255;
    // A bundle can't be greyed directly, so the bitmap that fits this window is converted. The
    // lower brightness makes the disabled picture darker in a dark theme.
    wxImage       disabled = bitmap.ConvertToImage().ConvertToDisabled( brightness );

    // The scale factor is carried over because an image holds plain pixels; without it the
    // disabled bitmap would have another logical size than the normal one on a scaled display.
    tool->SetDisabledBitmap( wxBitmapBundle::FromBitmap( wxBitmap( disabled, -1, bitmap.GetScaleFactor() ) ) );
}


// Builds the bitmaps again with the current icon size. As m_toolActions holds the shown action
// under each group's id, group buttons are covered by the same loop as plain ones.
void ACTION_TOOLBAR::RefreshBitmaps()
{
    int size = toolbarIconSize();

    for( const auto& [toolId, action] : m_toolActions )
    {
        wxAuiToolBarItem* tool = FindTool( toolId );

        if( !tool || !action )
            continue;

        BITMAPS icon = iconOf( *action );
        tool->SetBitmap( QoBitmapBundleDef( icon, size ) );
        tool->SetDisabledBitmap( QoDisabledBitmapBundleDef( icon, size ) );
    }

    Refresh();
}


// Fits a toolbar item to its control after the control's content has changed. The new size has to
// reach the item, its sizer entry and the toolbar's sizer, as each keeps a minimum size of its
// own.
void ACTION_TOOLBAR::UpdateControlWidth( int aID )
{
    wxAuiToolBarItem* item = FindTool( aID );
    wxASSERT_MSG( item, wxString::Format( "No toolbar item found for ID %d", aID ) );

    if( !item )
        return;

    wxControl* control = dynamic_cast<wxControl*>( item->GetWindow() );
    wxASSERT_MSG( control, wxString::Format( "No control located in toolbar item with ID %d", aID ) );

    if( !control )
        return;

    // Controls cache their best size, so without this call the old width would come back.
    control->InvalidateBestSize();
    wxSize bestSize = control->GetBestSize();

    item->SetMinSize( bestSize );

    // The sizer entry also sets the minimum size of its window.
    if( wxSizerItem* sizerItem = item->GetSizerItem() )
        sizerItem->SetMinSize( bestSize );

    if( m_sizer )
    {
        m_sizer->SetItemMinSize( control, bestSize );
        m_sizer->Layout();
    }
}


void ACTION_TOOLBAR::UpdateControlWidths()
{
    for( int controlId : m_controlIDs )
        UpdateControlWidth( controlId );
}


// Lays the toolbar out for both orientations, unless its style ties it to the current one, and
// records size hints for docking. It returns false when no drawing context is available or a
// layout step fails.
bool ACTION_TOOLBAR::RealizeLayout()
{
    wxClientDC dc( this );

    if( !dc.IsOk() )
        return false;

    bool ok = true;

    // The orientation in use comes last, so that its item positions are the ones that remain. If
    // the first pass fails, the second is not tried.
    if( m_orientation == wxHORIZONTAL )
    {
        if( !HasFlag( wxAUI_TB_HORIZONTAL ) )
        {
            m_vertHintSize = GetSize();
            ok = RealizeHelper( dc, false );
        }

        if( ok )
        {
            ok = RealizeHelper( dc, true );

            if( ok )
                m_horzHintSize = GetSize();
        }
    }
    else
    {
        if( !HasFlag( wxAUI_TB_VERTICAL ) )
        {
            m_horzHintSize = GetSize();
            ok = RealizeHelper( dc, true );
        }

        if( ok )
        {
            ok = RealizeHelper( dc, false );

            if( ok )
                m_vertHintSize = GetSize();
        }
    }

    Refresh( false );
    return ok;
}


// For a group button this is the action it shows at present, not a fixed one. Ids without an
// action, such as those of controls, give null.
const TOOL_ACTION* ACTION_TOOLBAR::GetAction( int aToolId ) const
{
    auto it = m_toolActions.find( aToolId );
    return it == m_toolActions.end() ? nullptr : it->second;
}


ACTION_GROUP* ACTION_TOOLBAR::GetGroup( int aToolId ) const
{
    auto it = m_actionGroups.find( aToolId );
    return it == m_actionGroups.end() ? nullptr : it->second.get();
}


// Replaces each tab by two spaces, so a label and a hot key separated by a tab stay apart in the
// tooltip.
wxString ACTION_TOOLBAR::ToolTipText( const wxString& aTip )
{
    wxString tip = aTip;
    tip.Replace( wxS( "\t" ), wxS( "  " ) );
    return tip;
}


// Tooltips that the toolkit sets for the items pass through here as well, so they get the same
// treatment.
void ACTION_TOOLBAR::DoSetToolTipText( const wxString& aTip )
{
    wxAuiToolBar::DoSetToolTipText( ToolTipText( aTip ) );
}


// Sends the action's event to the tool manager and then refreshes the canvas. ProcessEvent may run
// arbitrary tool code, including code that rebuilds this toolbar, so callers must not rely on
// groups or items they looked up before.
void ACTION_TOOLBAR::runAction( const TOOL_ACTION& aAction )
{
    if( !m_toolManager )
        return;

    TOOL_EVENT event = aAction.MakeEvent();
    // The click happened on a button, so the event must not offer a canvas position to the tool.
    event.SetHasPosition( false );
    m_toolManager->ProcessEvent( event );

    if( TOOLS_HOLDER* holder = m_toolManager->GetToolHolder() )
        holder->RefreshCanvas();
}


// Decides what a click does. A cancellable toggle that has just gone off stops the running tool, a
// plain button runs its action, and a group button either runs the action it shows or moves on to
// the next one.
void ACTION_TOOLBAR::onToolActivated( wxCommandEvent& aEvent )
{
    if( !m_toolManager || aEvent.GetEventType() != wxEVT_MENU )
    {
        aEvent.Skip();
        return;
    }

    int toolId = aEvent.GetId();

    // The toolkit flips a toggle button before it reports the click: a cancellable button that is
    // off now was on, and the click stops the running tool.
    auto cancellable = m_toolCancellable.find( toolId );

    if( cancellable != m_toolCancellable.end() && cancellable->second && !GetToolToggled( toolId ) )
    {
        m_toolManager->DeactivateTool();
        return;
    }

    auto groupIt = m_actionGroups.find( toolId );

    if( groupIt == m_actionGroups.end() )
    {
        auto actionIt = m_toolActions.find( toolId );

        // An id that belongs to neither a group nor an action is passed on for other handlers.
        if( actionIt != m_toolActions.end() && actionIt->second )
            runAction( *actionIt->second );
        else
            aEvent.Skip();

        return;
    }

    ACTION_GROUP*                          group = groupIt->second.get();
    const std::vector<const TOOL_ACTION*>& actions = group->m_actions;

    if( actions.empty() )
        return;

    auto               currentIt = m_toolActions.find( toolId );
    const TOOL_ACTION* current = currentIt != m_toolActions.end() ? currentIt->second : nullptr;

    // Runs the action after the shown one and makes the button show it, wrapping at the end. With
    // actions A, B and C, a button showing B runs C, and one showing C runs A. If the shown action
    // is not in the list, the first one is run.
    auto cycle = [&]()
    {
        auto pos = std::find_if( actions.begin(), actions.end(),
                                 [&]( const TOOL_ACTION* aAction )
                                 {
                                     return current && aAction->GetId() == current->GetId();
                                 } );

        const TOOL_ACTION* next = actions.front();

        if( pos != actions.end() && std::next( pos ) != actions.end() )
            next = *std::next( pos );

        runAction( *next );

        // Running the action may have rebuilt the toolbar.
        if( GetGroup( toolId ) == group )
            doSelectAction( group, *next );
    };

    // For the rectangle and lasso selection actions the click has two meanings. With no tool on
    // the stack it switches to the next selection mode; with one active it runs the shown action
    // again, provided the group has activating actions.
    bool selectionMode = current
                         && ( current->GetId() == ACTIONS::selectSetRect.GetId()
                              || current->GetId() == ACTIONS::selectSetLasso.GetId() );

    // One activating action is enough to treat the group as a set of tools, where a click starts
    // the shown one and the palette is the way to pick another. Other groups have no tool to
    // start, so a click steps through them.
    bool activates = std::any_of( actions.begin(), actions.end(),
                                  []( const TOOL_ACTION* aAction )
                                  {
                                      return ( aAction->GetFlags() & AF_ACTIVATE ) != 0;
                                  } );

    // This test must stay first, because a selection group with activating actions would otherwise
    // take the second branch and never cycle.
    if( selectionMode && m_parentFrame && m_parentFrame->ToolStackIsEmpty() )
        cycle();
    else if( activates && current )
        runAction( *current );
    else
        cycle();
}


void ACTION_TOOLBAR::onToolContextMenu( wxAuiToolBarEvent& aEvent )
{
    int toolId = aEvent.GetToolId();

    // The toolkit reports -1 for a right click that hits no item.
    if( toolId == -1 )
        return;

    // A group button shows the menu of the action it shows.
    int key = toolId;

    if( const TOOL_ACTION* action = GetAction( toolId ) )
        key = action->GetUIId();

    ACTION_MENU* menu = GetToolContextMenu( key );

    if( !menu )
        return;

    // A toolbar has no selection of its own, so the conditions of the menu are evaluated against
    // an empty one.
    SELECTION dummySelection;

    if( CONDITIONAL_MENU* conditional = dynamic_cast<CONDITIONAL_MENU*>( menu ) )
        conditional->Evaluate( dummySelection );

    // Runs after the conditions have been evaluated, so that it refreshes the entries the menu
    // will actually show.
    menu->UpdateAll();
    PopupMenu( menu );

    // PopupMenu returns when the menu is closed. The pointer may have moved elsewhere by then, so
    // the highlight is dropped.
    SetHoverItem( nullptr );
}


// Dragging from a group button opens its palette without waiting for the hold delay. Drags that
// begin on other items are left to the toolkit.
void ACTION_TOOLBAR::onToolDragged( wxAuiToolBarEvent& aEvent )
{
    int toolId = aEvent.GetToolId();

    if( m_actionGroups.find( toolId ) == m_actionGroups.end() )
    {
        aEvent.Skip();
        return;
    }

    // The item is looked up again when the call runs: the toolbar may have changed by then.
    CallAfter(
            [this, toolId]()
            {
                if( wxAuiToolBarItem* item = FindTool( toolId ) )
                    popupPalette( item );
            } );
}


// Tells a click from a hold on a group button. The press starts the timer and the release stops
// it, so a short click stays an ordinary activation while a longer one opens the palette. A press
// or release on any item also closes a palette that is open.
void ACTION_TOOLBAR::onMouseButton( wxMouseEvent& aEvent )
{
    wxAuiToolBarItem* item = FindToolByPosition( aEvent.GetX(), aEvent.GetY() );

    if( item )
    {
        if( m_palette )
            closePalette();

        if( aEvent.LeftDown() && m_actionGroups.find( item->GetId() ) != m_actionGroups.end() )
            m_paletteTimer->StartOnce( PALETTE_OPEN_DELAY );

        if( aEvent.LeftUp() )
            m_paletteTimer->Stop();
    }

    // The toolkit still needs the event to press the button and to report the click.
    aEvent.Skip();
}


void ACTION_TOOLBAR::onPaletteTimer( wxTimerEvent& aEvent )
{
    wxPoint position = ScreenToClient( QOPLATFORM::UI::GetMousePosition() );

    // The item under the pointer counts, not the one that was pressed. If the pointer has left the
    // toolbar's items nothing opens, and popupPalette ignores items that are not groups.
    if( wxAuiToolBarItem* item = FindToolByPosition( position.x, position.y ) )
        popupPalette( item );
}


// Places the palette on the side of the button that faces away from the docked edge, in screen
// coordinates, and sets aVertical to match. Toolbars docked at the top or bottom get a vertical
// palette, those at the left or right a horizontal one.
wxPoint ACTION_TOOLBAR::paletteOrigin( int aDockDirection, const wxRect& aRect, size_t aActionCount,
                                       bool& aVertical ) const
{
    // Extent of the palette along its buttons, estimated before it exists: three actions and a
    // button height of 30 give 3 * 31 + 9 = 102. It is needed at the right and bottom edges, where
    // the palette must start that far back to end at the button.
    int length = static_cast<int>( aActionCount ) * ( aRect.height + 1 ) + 9;

    switch( aDockDirection )
    {
    case wxAUI_DOCK_TOP:
        aVertical = true;
        return ClientToScreen( wxPoint( aRect.x, aRect.y + aRect.height - 1 ) ) + wxPoint( -4, m_bottomPadding );

    case wxAUI_DOCK_RIGHT:
        aVertical = false;
        return ClientToScreen( aRect.GetPosition() ) + wxPoint( -( length + m_leftPadding ), -4 );

    case wxAUI_DOCK_BOTTOM:
        aVertical = true;
        return ClientToScreen( aRect.GetPosition() ) + wxPoint( -4, -( length + m_topPadding ) );

    case wxAUI_DOCK_LEFT:
        aVertical = false;
        return ClientToScreen( wxPoint( aRect.x + aRect.width - 1, aRect.y ) ) + wxPoint( m_rightPadding, -4 );

    default:
        aVertical = true;
        return ClientToScreen( aRect.GetPosition() );
    }
}


// Opens the palette of the group behind aItem. The order matters: the dock side fixes origin and
// orientation, the palette gets its button size before its buttons, and it is shown once they are
// all present. Nothing opens without a parent, a pane manager and a tool holder that is also a
// window.
void ACTION_TOOLBAR::popupPalette( wxAuiToolBarItem* aItem )
{
    // A drag can open the palette before the delay has run out; the pending timer would then open
    // a second one.
    m_paletteTimer->Stop();

    // The frame answers the update events that enable the palette's buttons.
    TOOLS_HOLDER* holder = m_toolManager ? m_toolManager->GetToolHolder() : nullptr;
    wxWindow*     toolParent = dynamic_cast<wxWindow*>( holder );

    wxASSERT( GetParent() && m_auiManager && toolParent );

    if( !( GetParent() && m_auiManager && toolParent ) )
        return;

    auto groupIt = m_actionGroups.find( aItem->GetId() );

    if( groupIt == m_actionGroups.end() )
        return;

    ACTION_GROUP*  group = groupIt->second.get();
    wxAuiPaneInfo& pane = m_auiManager->GetPane( this );
    wxRect         rect = GetToolRect( aItem->GetId() );
    bool           vertical = true;
    wxPoint        origin = paletteOrigin( pane.dock_direction, rect, group->m_actions.size(), vertical );

    m_palette = new ACTION_TOOLBAR_PALETTE( GetParent(), vertical );
    m_palette->SetGroup( group );
    m_palette->SetButtonSize( rect );
    m_palette->Bind( wxEVT_BUTTON, &ACTION_TOOLBAR::onPaletteButton, this );

    for( const TOOL_ACTION* action : group->m_actions )
    {
        // Asks for the state of each action right now instead of waiting for the next idle update,
        // so the palette appears with the right buttons disabled.
        wxUpdateUIEvent evt( action->GetUIId() );
        toolParent->GetEventHandler()->ProcessEvent( evt );

        m_palette->AddAction( *action );

        // Only an answer that set the enabled state is applied. Without one the button stays
        // enabled, as it was created.
        if( evt.GetSetEnabled() )
            m_palette->EnableAction( *action, evt.GetEnabled() );
    }

    // The press on the toolbar may have captured the mouse, and the palette would receive no mouse
    // events while the capture lasts.
    if( HasCapture() )
        ReleaseMouse();

    m_palette->SetPosition( origin );
    m_palette->Popup();

    // The press that opened the palette must not go on as a drag of the toolbar.
    RefreshOverflowState();
    SetHoverItem( nullptr );
    SetPressedItem( nullptr );

    m_dragging = false;
    m_actionItem = nullptr;
    m_tipItem = nullptr;
    m_actionPos = wxPoint( -1, -1 );
}


// Runs the action chosen in the palette, makes the group button show it and closes the palette.
void ACTION_TOOLBAR::onPaletteButton( wxCommandEvent& aEvent )
{
    if( !m_palette )
        return;

    // A palette may outlive its group when the toolbar was cleared while it was open.
    auto groupLives = [this]( ACTION_GROUP* aGroup )
    {
        // Compares addresses only, so a pointer to a destroyed group is never followed.
        return aGroup && std::any_of( m_actionGroups.begin(), m_actionGroups.end(),
                                      [&]( const auto& aEntry )
                                      {
                                          return aEntry.second.get() == aGroup;
                                      } );
    };

    ACTION_GROUP* group = m_palette->GetGroup();

    if( groupLives( group ) )
    {
        for( const TOOL_ACTION* action : group->m_actions )
        {
            if( action->GetUIId() != aEvent.GetId() )
                continue;

            runAction( *action );

            // Checked a second time because running the action may have cleared the toolbar and
            // destroyed the group.
            if( groupLives( group ) )
                doSelectAction( group, *action );

            // Leaving the loop here is also required for that reason: the list being walked
            // belongs to the group, which may be gone.
            break;
        }
    }

    // The action may have closed the palette already, so the member is read again.
    if( m_palette )
        closePalette();
}


// Needs an open palette; the callers test m_palette first. The member is cleared before anything
// else, so events raised while the window is hidden find no palette to close again.
void ACTION_TOOLBAR::closePalette()
{
    ACTION_TOOLBAR_PALETTE* palette = m_palette;
    m_palette = nullptr;

    palette->Unbind( wxEVT_BUTTON, &ACTION_TOOLBAR::onPaletteButton, this );
    palette->Hide();
    // Destroy puts the deletion off until pending events are done. That matters because
    // onPaletteButton calls this while an event from one of the palette's buttons is still being
    // handled.
    palette->Destroy();
}


// A fifth of the button height; dividing by 5.0 keeps the fraction until the result is rounded. A
// height of 30 gives 6.
int ACTION_TOOLBAR::PaletteTriangleSize( int aHeight )
{
    return QoROUND( aHeight / 5.0 );
}


// Marks group buttons with a small filled triangle in the bottom right corner, as a hint that a
// palette is available. Other items are left as the toolkit drew them.
void ACTION_TOOLBAR::OnCustomRender( wxDC& aDc, const wxAuiToolBarItem& aItem, const wxRect& aRect )
{
    if( m_actionGroups.find( aItem.GetId() ) == m_actionGroups.end() )
        return;

    wxColour colour = ( aItem.GetState() & wxAUI_BUTTON_STATE_DISABLED )
                              ? wxSystemSettings::GetColour( wxSYS_COLOUR_GRAYTEXT )
                              : wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT );

    aDc.SetPen( wxPen( colour, 1, wxPENSTYLE_SOLID ) );
    aDc.SetBrush( wxBrush( colour, wxBRUSHSTYLE_SOLID ) );

    int size = PaletteTriangleSize( aRect.height );
    // The last column and row inside the rectangle, hence the -1. For a 30 by 30 button at the
    // origin both are 29, and with a size of 6 the corners are (29, 29), (29, 23) and (23, 29).
    int right = aRect.x + aRect.width - 1;
    int bottom = aRect.y + aRect.height - 1;

    wxPoint corners[3] = { wxPoint( right, bottom ), wxPoint( right, bottom - size ),
                           wxPoint( right - size, bottom ) };

    aDc.DrawPolygon( 3, corners, 0, 0, wxODDEVEN_RULE );
}


void ACTION_TOOLBAR::onSize( wxSizeEvent& aEvent )
{
    // Delayed until the resize has been handled, so that the test whether the items fit sees the
    // new size.
    CallAfter(
            [this]()
            {
                SetOverflowVisible( !GetToolBarFits() );
            } );

    aEvent.Skip();
}


void ACTION_TOOLBAR::onDpiChanged( wxDPIChangedEvent& aEvent )
{
    // Skipping hands the change to the toolkit's own handling, to which the toolbar adds nothing.
    aEvent.Skip();
}


void ACTION_TOOLBAR::OnThemeChanged( wxSysColourChangedEvent& aEvent )
{
    // The bitmap store has to learn of the new theme first, since RefreshBitmaps then requests the
    // icons again.
    GetBitmapStore()->ThemeChanged();
    RefreshBitmaps();
    aEvent.Skip();
}


// ---- Toolbar controls ----

std::vector<ACTION_TOOLBAR_CONTROL*>& ACTION_TOOLBAR_CONTROLS::GetAllControls()
{
    // A local static is built on the first call, so code that runs during static initialisation
    // gets a constructed list whichever source file is initialised first.
    static std::vector<ACTION_TOOLBAR_CONTROL*> controls;
    return controls;
}


// Returns the registered controls that list aFrameType, in the order of the full list, or an empty
// vector when there are none. The pointers refer to the registered objects and must not be
// deleted.
std::vector<ACTION_TOOLBAR_CONTROL*> ACTION_TOOLBAR_CONTROLS::GetFrameControls( FRAME_T aFrameType )
{
    std::vector<ACTION_TOOLBAR_CONTROL*> controls;

    for( ACTION_TOOLBAR_CONTROL* control : GetAllControls() )
    {
        const std::vector<FRAME_T>& frames = control->SupportedFrames();

        if( std::find( frames.begin(), frames.end(), aFrameType ) != frames.end() )
            controls.push_back( control );
    }

    return controls;
}


ACTION_TOOLBAR_CONTROL ACTION_TOOLBAR_CONTROLS::gridSelect( "control.GridSelector", _( "Grid selector" ),
        _( "Grid Selection box" ),
        { FRAME_SCH, FRAME_SYMBOL_EDITOR, FRAME_SYMBOL_BROWSER, FRAME_PCB_EDITOR, FRAME_FOOTPRINT_EDITOR,
          FRAME_FOOTPRINT_BROWSER, FRAME_GERBER_VIEWER, FRAME_DRAWING_SHEET_EDITOR } );

// Unlike the grid selector, this one is also offered to the 3D viewer.
ACTION_TOOLBAR_CONTROL ACTION_TOOLBAR_CONTROLS::zoomSelect( "control.ZoomSelector", _( "Zoom selector" ),
        _( "Zoom Selection box" ),
        { FRAME_SCH, FRAME_SYMBOL_EDITOR, FRAME_SYMBOL_BROWSER, FRAME_PCB_EDITOR, FRAME_3D_VIEWER,
          FRAME_FOOTPRINT_EDITOR, FRAME_FOOTPRINT_BROWSER, FRAME_GERBER_VIEWER, FRAME_DRAWING_SHEET_EDITOR } );

ACTION_TOOLBAR_CONTROL ACTION_TOOLBAR_CONTROLS::ipcScripting( "control.IPCPlugin", _( "IPC/Scripting plugins" ),
        _( "Region to hold the IPC/Scripting action buttons" ),
        { FRAME_SCH, FRAME_PCB_EDITOR } );

ACTION_TOOLBAR_CONTROL ACTION_TOOLBAR_CONTROLS::layerSelector( "control.LayerSelector", _( "Layer selector" ),
        _( "Control to select the layer" ),
        { FRAME_PCB_EDITOR, FRAME_FOOTPRINT_EDITOR, FRAME_FOOTPRINT_BROWSER, FRAME_GERBER_VIEWER } );

ACTION_TOOLBAR_CONTROL ACTION_TOOLBAR_CONTROLS::unitSelector( "control.UnitSelector", _( "Symbol unit selector" ),
        _( "Displays the current unit" ),
        { FRAME_SYMBOL_EDITOR, FRAME_SYMBOL_BROWSER } );

ACTION_TOOLBAR_CONTROL ACTION_TOOLBAR_CONTROLS::bodyStyleSelector( "control.BodyStyleSelector",
        _( "Symbol body style selector" ), _( "Displays the current body style" ),
        { FRAME_SYMBOL_EDITOR, FRAME_SYMBOL_BROWSER } );

ACTION_TOOLBAR_CONTROL ACTION_TOOLBAR_CONTROLS::overrideLocks( "control.OverrideLocks", _( "Override locks" ),
        _( "Allow moving of locked items with the mouse" ),
        { FRAME_PCB_EDITOR } );
