#include <tool/action_menu.h>

#include <exception>
#include <memory>
#include <typeinfo>

#include <wx/accel.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/stc/stc.h>
#include <wx/textentry.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <qo_bitmap.h>
#include <qoface_base.h>
#include <qoui.h>
#include <trace_helpers.h>
#include <tool/action_manager.h>
#include <tool/actions.h>
#include <tool/tool_action.h>
#include <tool/tool_interactive.h>
#include <tool/tool_manager.h>
#include <validators/validators.h>

namespace
{
/// Id of the item last highlighted in any action menu; 0 once the program went idle.
int g_lastMenuHighlightedId = 0;

/// Pointer position when the last top-level popup menu opened.
VECTOR2D g_menuOpenPosition;

/// Ids of plain items that become choice events: those below the toolkit's stock ids and the
/// range that the program hands out for lists of choices. Stock items such as close and quit go
/// to the frame.
bool isChoiceId( int aId )
{
    return ( aId >= 0 && aId < wxID_LOWEST ) || ( aId >= 6460 && aId <= 10556 );
}
} // namespace


ACTION_MENU::ACTION_MENU( bool aIsContextMenu, TOOL_INTERACTIVE* aTool ) :
        m_dirty( true ),
        m_titleDisplayed( false ),
        m_isContextMenu( aIsContextMenu ),
        m_icon( BITMAPS::INVALID_BITMAP ),
        m_selected( -1 ),
        m_tool( aTool )
{
    Bind( wxEVT_MENU, &ACTION_MENU::onMenuCommand, this );
    Bind( wxEVT_IDLE, &ACTION_MENU::OnIdle, this );
}


ACTION_MENU::~ACTION_MENU()
{
    Unbind( wxEVT_MENU, &ACTION_MENU::onMenuCommand, this );
    Unbind( wxEVT_IDLE, &ACTION_MENU::OnIdle, this );

    for( wxMenuItem* item : GetMenuItems() )
        item->SetBitmap( wxBitmapBundle() );

    // The submenus go with their items below; they must not look for this menu any more.
    for( ACTION_MENU* submenu : m_submenus )
        submenu->SetParent( nullptr );

    if( ACTION_MENU* parent = dynamic_cast<ACTION_MENU*>( GetParent() ) )
        parent->m_submenus.remove( this );
}


void ACTION_MENU::SetTitle( const wxString& aTitle )
{
    m_title = aTitle;

    // The toolkit keeps its own copy: a menu bar answers its menus' labels from it.
    wxMenu::SetTitle( aTitle );

    if( m_titleDisplayed )
        DisplayTitle( true );
}


void ACTION_MENU::DisplayTitle( bool aDisplay )
{
    if( aDisplay && !m_title.IsEmpty() )
    {
        if( m_titleDisplayed )
        {
            FindItemByPosition( 0 )->SetItemLabel( m_title );
            return;
        }

        Insert( 0, new wxMenuItem( this, wxID_SEPARATOR ) );

        wxMenuItem* item = new wxMenuItem( this, wxID_NONE, m_title, wxEmptyString, wxITEM_NORMAL );

        if( m_icon != BITMAPS::INVALID_BITMAP )
            QOUI::AddBitmapToMenuItem( item, QoBitmapBundle( m_icon ) );

        Insert( 0, item );
        m_titleDisplayed = true;
    }
    else if( m_titleDisplayed )
    {
        wxMenuItem* item = GetMenuItemCount() > 0 ? FindItemByPosition( 0 ) : nullptr;

        if( item )
        {
            wxASSERT( item->GetItemLabelText() == GetTitle() );
            item->SetBitmap( wxBitmapBundle() );
            Destroy( item );
        }

        item = GetMenuItemCount() > 0 ? FindItemByPosition( 0 ) : nullptr;

        if( item )
        {
            wxASSERT( item->IsSeparator() );
            Destroy( item );
        }

        m_titleDisplayed = false;
    }
}


void ACTION_MENU::SetIcon( BITMAPS aIcon )
{
    m_icon = aIcon;
}


wxMenuItem* ACTION_MENU::Add( const wxString& aLabel, int aId, BITMAPS aIcon )
{
    return Add( aLabel, wxEmptyString, aId, aIcon, false );
}


wxMenuItem* ACTION_MENU::Add( const wxString& aLabel, const wxString& aTooltip, int aId, BITMAPS aIcon,
                              bool aIsCheckmark )
{
    wxASSERT_MSG( FindItem( aId ) == nullptr, wxT( "Duplicate menu IDs!" ) );

    wxMenuItem* item = new wxMenuItem( this, aId, aLabel, aTooltip, aIsCheckmark ? wxITEM_CHECK : wxITEM_NORMAL );

    if( aIcon != BITMAPS::INVALID_BITMAP )
        QOUI::AddBitmapToMenuItem( item, QoBitmapBundle( aIcon ) );

    return Append( item );
}


wxMenuItem* ACTION_MENU::Add( ACTION_MENU* aMenu )
{
    m_submenus.push_back( aMenu );

    wxASSERT_MSG( !aMenu->m_title.IsEmpty(), wxT( "Set a title for ACTION_MENU using SetTitle()" ) );

    wxMenuItem* item = new wxMenuItem( this, wxID_ANY, aMenu->m_title, wxEmptyString, wxITEM_NORMAL, aMenu );

    if( aMenu->m_icon != BITMAPS::INVALID_BITMAP )
        QOUI::AddBitmapToMenuItem( item, QoBitmapBundle( aMenu->m_icon ) );

    return Append( item );
}


wxMenuItem* ACTION_MENU::Add( const TOOL_ACTION& aAction, bool aIsCheckmark, const wxString& aOverrideLabel )
{
    const std::optional<BITMAPS>& icon = aAction.GetIcon();
    wxString label = aOverrideLabel.IsEmpty() ? aAction.GetMenuItem() : aOverrideLabel;
    int      id = aAction.GetUIId();

    wxMenuItem* item = new wxMenuItem( this, id, label, aAction.GetTooltip( true ),
                                       aIsCheckmark ? wxITEM_CHECK : wxITEM_NORMAL );

    if( icon && *icon != BITMAPS::INVALID_BITMAP )
        QOUI::AddBitmapToMenuItem( item, QoBitmapBundle( *icon ) );

    m_toolActions[id] = &aAction;

    return Append( item );
}


void ACTION_MENU::AddClose( const wxString& aAppname )
{
    Add( _( "Close" ) + wxS( "\tCtrl+W" ), wxString::Format( _( "Close %s" ), aAppname ), wxID_CLOSE,
         BITMAPS::quit, false );
}


void ACTION_MENU::AddQuit( const wxString& aAppname )
{
    Add( _( "Quit" ) + wxS( "\tCtrl+Q" ), wxString::Format( _( "Quit %s" ), aAppname ), wxID_EXIT,
         BITMAPS::quit, false );
}


void ACTION_MENU::AddQuitOrClose( QOFACE_BASE* aQoface, const wxString& aAppname )
{
    // A module under the project manager only closes its window; a stand-alone program quits.
    if( aQoface && !( aQoface->StartFlags() & QOCTL_STANDALONE ) )
        AddClose( aAppname );
    else
        AddQuit( aAppname );
}


void ACTION_MENU::Clear()
{
    m_titleDisplayed = false;

    for( int i = static_cast<int>( GetMenuItemCount() ) - 1; i >= 0; --i )
        Destroy( FindItemByPosition( i ) );

    m_toolActions.clear();
    m_submenus.clear();

    wxASSERT( GetMenuItemCount() == 0 );
}


bool ACTION_MENU::HasEnabledItems() const
{
    for( wxMenuItem* item : GetMenuItems() )
    {
        if( !item->IsSeparator() && item->IsEnabled() )
            return true;
    }

    return false;
}


void ACTION_MENU::UpdateAll()
{
    // Each menu is refreshed once, parents before their submenus.
    auto refresh = []( ACTION_MENU* aMenu )
    {
        try
        {
            aMenu->update();
        }
        catch( const std::exception& )
        {
        }

        if( aMenu->m_tool )
            aMenu->updateHotKeys();
    };

    refresh( this );
    runOnSubmenus( refresh );
}


void ACTION_MENU::SetDirty()
{
    m_dirty = true;
    runOnSubmenus( []( ACTION_MENU* aMenu ) { aMenu->m_dirty = true; } );
}


void ACTION_MENU::ClearDirty()
{
    m_dirty = false;
    runOnSubmenus( []( ACTION_MENU* aMenu ) { aMenu->m_dirty = false; } );
}


void ACTION_MENU::SetTool( TOOL_INTERACTIVE* aTool )
{
    m_tool = aTool;
    runOnSubmenus( [aTool]( ACTION_MENU* aMenu ) { aMenu->m_tool = aTool; } );
}


ACTION_MENU* ACTION_MENU::Clone() const
{
    ACTION_MENU* clone = create();
    clone->Clear();
    clone->copyFrom( *this );
    return clone;
}


void ACTION_MENU::UpdateTitle()
{
    if( !m_untranslatedTitle.IsEmpty() )
        m_title = wxGetTranslation( m_untranslatedTitle );
}


ACTION_MENU* ACTION_MENU::create() const
{
    ACTION_MENU* menu = new ACTION_MENU( false );

    wxASSERT_MSG( typeid( *this ) == typeid( *menu ),
                  wxString::Format( "You need to override create() method for class %s", typeid( *this ).name() ) );

    return menu;
}


void ACTION_MENU::copyFrom( const ACTION_MENU& aMenu )
{
    m_icon = aMenu.m_icon;
    m_title = aMenu.m_title;
    m_titleDisplayed = aMenu.m_titleDisplayed;
    m_selected = -1;
    m_tool = aMenu.m_tool;
    m_toolActions = aMenu.m_toolActions;

    // A shown title row comes along as two ordinary items.
    for( const wxMenuItem* item : aMenu.GetMenuItems() )
        appendCopy( item );
}


wxMenuItem* ACTION_MENU::appendCopy( const wxMenuItem* aSource )
{
    ACTION_MENU* submenuCopy = nullptr;

    if( aSource->IsSubMenu() )
    {
        ACTION_MENU* menu = dynamic_cast<ACTION_MENU*>( aSource->GetSubMenu() );
        wxASSERT_MSG( menu, wxT( "Submenus are expected to be a ACTION_MENU" ) );

        if( menu )
            submenuCopy = menu->Clone();
    }

    wxMenuItem* newItem = new wxMenuItem( this, aSource->GetId(), aSource->GetItemLabel(), aSource->GetHelp(),
                                          aSource->GetKind(), submenuCopy );

    wxBitmap bitmap = aSource->GetBitmap();

    if( bitmap.IsOk() && bitmap.GetHeight() > 1 )
        newItem->SetBitmap( aSource->GetBitmapBundle() );

    if( submenuCopy )
        m_submenus.push_back( submenuCopy );

    Append( newItem );

    if( aSource->IsCheckable() )
        newItem->Check( aSource->IsChecked() );

    newItem->Enable( aSource->IsEnabled() );

    return newItem;
}


TOOL_MANAGER* ACTION_MENU::getToolManager() const
{
    return m_tool ? m_tool->GetManager() : nullptr;
}


OPT_TOOL_EVENT ACTION_MENU::findToolAction( int aId )
{
    auto it = m_toolActions.find( aId );

    if( it != m_toolActions.end() )
        return it->second->MakeEvent();

    OPT_TOOL_EVENT evt;

    runOnSubmenus(
            [&]( ACTION_MENU* aMenu )
            {
                if( evt )
                    return;

                auto found = aMenu->m_toolActions.find( aId );

                if( found != aMenu->m_toolActions.end() )
                    evt = found->second->MakeEvent();
            } );

    return evt;
}


void ACTION_MENU::runEventHandlers( const wxMenuEvent& aMenuEvent, OPT_TOOL_EVENT& aToolEvent )
{
    aToolEvent = eventHandler( aMenuEvent );

    if( !aToolEvent )
    {
        runOnSubmenus(
                [&]( ACTION_MENU* aMenu )
                {
                    if( !aToolEvent )
                        aToolEvent = aMenu->eventHandler( aMenuEvent );
                } );
    }
}


void ACTION_MENU::runOnSubmenus( const std::function<void( ACTION_MENU* )>& aFunction )
{
    try
    {
        for( ACTION_MENU* submenu : m_submenus )
        {
            aFunction( submenu );
            submenu->runOnSubmenus( aFunction );
        }
    }
    catch( const std::exception& )
    {
    }
}


void ACTION_MENU::updateHotKeys()
{
    TOOL_MANAGER* toolMgr = getToolManager();

    wxASSERT( toolMgr );

    if( !toolMgr )
        return;

    for( const auto& [id, action] : m_toolActions )
    {
        int hotkey = toolMgr->GetHotKey( *action );
        int key = hotkey & ~MD_MODIFIER_MASK;

        if( key <= 0 )
            continue;

        int flags = 0;

        if( hotkey & MD_CTRL )
            flags |= wxACCEL_CTRL;

        if( hotkey & MD_ALT )
            flags |= wxACCEL_ALT;

        if( hotkey & MD_SHIFT )
            flags |= wxACCEL_SHIFT;

        wxAcceleratorEntry accel( flags, key, id );

        // Only the menu's own items; submenus keep theirs up to date themselves.
        if( wxMenuItem* item = FindChildItem( id ) )
            item->SetAccel( &accel );
    }
}


wxMenuItem* ACTION_MENU::DoRemove( wxMenuItem* aItem )
{
    // The toolkit detaches the submenu from this menu before it may delete it, so the submenu
    // cannot take itself out of the list then.
    if( aItem && aItem->IsSubMenu() )
    {
        wxMenu* submenu = aItem->GetSubMenu();
        m_submenus.remove_if( [submenu]( ACTION_MENU* aMenu ) { return aMenu == submenu; } );
    }

    return wxMenu::DoRemove( aItem );
}


void ACTION_MENU::onMenuCommand( wxCommandEvent& aEvent )
{
    wxMenuEvent menuEvent( aEvent.GetEventType(), aEvent.GetId(), this );
    menuEvent.SetEventObject( aEvent.GetEventObject() );
    menuEvent.Skip( false );

    OnMenuEvent( menuEvent );

    aEvent.Skip( menuEvent.GetSkipped() );
}


bool ACTION_MENU::passAcceleratorToFocus( int aId )
{
    wxWindow*    focus = wxWindow::FindFocus();
    wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( focus );

    if( !focus
        || !( textEntry || dynamic_cast<wxStyledTextCtrl*>( focus ) || dynamic_cast<wxListView*>( focus )
              || dynamic_cast<wxGrid*>( focus ) ) )
    {
        return false;
    }

    wxMenuItem* item = FindItem( aId );

    if( !item )
        return false;

    std::unique_ptr<wxAcceleratorEntry> accel( item->GetAccel() );

    if( !accel )
        return false;

    wxKeyEvent keyEvent( wxEVT_CHAR_HOOK );
    keyEvent.m_keyCode = accel->GetKeyCode();
    keyEvent.m_controlDown = accel->GetFlags() & wxACCEL_CTRL;
    keyEvent.m_shiftDown = accel->GetFlags() & wxACCEL_SHIFT;
    keyEvent.m_altDown = accel->GetFlags() & wxACCEL_ALT;
    keyEvent.SetEventObject( focus );

    if( textEntry )
        HandleTextEntryKey( textEntry, keyEvent );
    else
        focus->GetEventHandler()->ProcessEvent( keyEvent );

    if( !keyEvent.GetSkipped() )
        return true;

    // Not an editing key: the control gets it as the character it would have typed.
    keyEvent.SetEventType( wxEVT_CHAR );
    keyEvent.Skip( false );

    if( keyEvent.m_keyCode >= 'A' && keyEvent.m_keyCode <= 'Z'
        && keyEvent.ShiftDown() == wxGetKeyState( WXK_CAPITAL ) )
    {
        keyEvent.m_keyCode += 'a' - 'A';
    }

    keyEvent.m_uniChar = keyEvent.m_keyCode;

    focus->GetEventHandler()->ProcessEvent( keyEvent );

    return keyEvent.m_keyCode == WXK_DELETE || keyEvent.m_keyCode == WXK_BACK || !keyEvent.GetSkipped();
}


wxString ACTION_MENU::choiceText( int aId )
{
    bool          helpText = PassHelpTextToHandler();
    ACTION_MENU*  parent = dynamic_cast<ACTION_MENU*>( GetParent() );

    if( !helpText && parent )
        helpText = parent->PassHelpTextToHandler();

    wxMenuItem* item = FindItem( aId );

    if( !item )
        return wxEmptyString;

    return helpText ? item->GetHelp() : item->GetItemLabelText();
}


void ACTION_MENU::OnMenuEvent( wxMenuEvent& aEvent )
{
    OPT_TOOL_EVENT evt;
    wxEventType    type = aEvent.GetEventType();
    TOOL_MANAGER*  toolMgr = getToolManager();

    if( type == wxEVT_MENU_OPEN )
    {
        if( m_dirty && toolMgr )
            toolMgr->RunAction<ACTION_MENU*>( ACTIONS::updateMenu, this );

        // The position a context menu's events carry.
        if( !GetParent() && !IsAttached() && toolMgr )
            g_menuOpenPosition = toolMgr->GetMousePosition();

        g_lastMenuHighlightedId = 0;
        aEvent.Skip();
        return;
    }
    else if( type == wxEVT_MENU_HIGHLIGHT )
    {
        if( aEvent.GetId() > 0 )
            g_lastMenuHighlightedId = aEvent.GetId();

        evt = TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU_UPDATE, TOOL_ACTION_SCOPE::GLOBAL );
        evt->SetCommandId( aEvent.GetId() );
    }
    else if( type == wxEVT_MENU )
    {
        int id = aEvent.GetId();

        if( passAcceleratorToFocus( id ) )
            return;

        m_selected = id;

        for( wxMenu* menu = GetParent(); menu; menu = menu->GetParent() )
        {
            ACTION_MENU* parent = dynamic_cast<ACTION_MENU*>( menu );

            if( !parent )
                break;

            parent->m_selected = id;
        }

        if( toolMgr && toolMgr->GetActionManager()->IsActionUIId( id ) )
            evt = findToolAction( id );

        if( !evt )
            runEventHandlers( aEvent, evt );

        if( !evt && isChoiceId( id ) )
        {
            evt = TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU_CHOICE, TOOL_ACTION_SCOPE::GLOBAL );
            evt->SetCommandId( m_selected );

            // The event may be kept after this call, so it holds its own copy of the text.
            evt->SetParameter( choiceText( id ) );
        }

        if( !evt )
        {
            aEvent.Skip();
            return;
        }
    }
    else
    {
        aEvent.Skip();
        return;
    }

    if( !toolMgr )
    {
        aEvent.Skip();
        return;
    }

    wxLogTrace( orvilTraceToolStack, wxS( "ACTION_MENU::OnMenuEvent %s" ), evt->Format() );

    if( m_isContextMenu )
        evt->SetPosition( g_menuOpenPosition );
    else if( aEvent.GetId() == g_lastMenuHighlightedId )
        evt->SetHasPosition( false );
    else
        evt->SetPosition( toolMgr->GetMousePosition() );

    toolMgr->ProcessEvent( *evt );
}


void ACTION_MENU::OnIdle( wxIdleEvent& aEvent )
{
    g_lastMenuHighlightedId = 0;
    g_menuOpenPosition = VECTOR2D( 0, 0 );
}
