#include <tool/tool_dispatcher.h>

#include <bitset>
#include <cmath>

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <qoplatform/app.h>
#include <qoplatform/ui.h>
#include <qoui.h>
#include <trace_helpers.h>
#include <tool/action_menu.h>
#include <tool/tool_manager.h>
#include <tool/tools_holder.h>
#include <view/view_controls.h>

namespace
{
/// Travel in pixels that starts a drag when the toolkit does not tell.
constexpr int DEFAULT_DRAG_THRESHOLD = 8;

int dragMetric( wxSystemMetric aMetric )
{
    int value = wxSystemSettingsNative::GetMetric( aMetric );
    return value == -1 ? DEFAULT_DRAG_THRESHOLD : value;
}

/// A mouse event of the dispatcher, built as the tool manager expects it.
TOOL_EVENT mouseEvent( TOOL_EVENT_KIND aKind, int aButtons, int aModifiers )
{
    TOOL_EVENT evt( TC_MOUSE, aKind, TOOL_ACTION_SCOPE::GLOBAL );
    evt.SetButtons( aButtons );
    evt.SetModifiers( aModifiers );
    return evt;
}
} // namespace


TOOL_DISPATCHER::BUTTON_STATE::BUTTON_STATE( int aButton, const wxEventType& aDownEvent, const wxEventType& aUpEvent,
                                             const wxEventType& aDblClickEvent ) :
        dragging( false ),
        pressed( false ),
        button( aButton ),
        downEvent( aDownEvent ),
        upEvent( aUpEvent ),
        dblClickEvent( aDblClickEvent ),
        downTimestamp( 0 )
{
}


bool TOOL_DISPATCHER::BUTTON_STATE::GetState() const
{
    wxMouseState mouseState = wxGetMouseState();

    switch( button )
    {
    case BUT_LEFT: return mouseState.LeftIsDown();
    case BUT_RIGHT: return mouseState.RightIsDown();
    case BUT_MIDDLE: return mouseState.MiddleIsDown();
    case BUT_AUX1: return mouseState.Aux1IsDown();
    case BUT_AUX2: return mouseState.Aux2IsDown();
    default: wxFAIL_MSG( wxT( "unknown button" ) ); return false;
    }
}


void TOOL_DISPATCHER::BUTTON_STATE::Reset()
{
    dragging = false;
    pressed = false;
}


TOOL_DISPATCHER::TOOL_DISPATCHER( TOOL_MANAGER* aToolMgr ) :
        m_sysDragMinX( dragMetric( wxSYS_DRAG_X ) ),
        m_sysDragMinY( dragMetric( wxSYS_DRAG_Y ) ),
        m_toolMgr( aToolMgr )
{
    m_buttons.push_back(
            std::make_unique<BUTTON_STATE>( BUT_LEFT, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK ) );
    m_buttons.push_back(
            std::make_unique<BUTTON_STATE>( BUT_RIGHT, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK ) );
    m_buttons.push_back(
            std::make_unique<BUTTON_STATE>( BUT_MIDDLE, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK ) );
    m_buttons.push_back(
            std::make_unique<BUTTON_STATE>( BUT_AUX1, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK ) );
    m_buttons.push_back(
            std::make_unique<BUTTON_STATE>( BUT_AUX2, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK ) );

    ResetState();
}


TOOL_DISPATCHER::~TOOL_DISPATCHER() = default;


void TOOL_DISPATCHER::ResetState()
{
    for( const std::unique_ptr<BUTTON_STATE>& st : m_buttons )
        st->Reset();
}


QOGFX::VIEW* TOOL_DISPATCHER::getView()
{
    return m_toolMgr->GetView();
}


bool TOOL_DISPATCHER::handleMouseButton( wxEvent& aEvent, int aIndex, bool aMotion )
{
    BUTTON_STATE*  st = m_buttons[aIndex].get();
    wxEventType    type = aEvent.GetEventType();
    bool           dblClick = type == st->dblClickEvent;
    bool           held = st->GetState();
    int            mods = decodeModifiers( dynamic_cast<wxMouseEvent*>( &aEvent ) );
    bool           isClick = false;
    OPT_TOOL_EVENT evt;

    if( dblClick )
    {
        evt = mouseEvent( TA_MOUSE_DBLCLICK, st->button, mods );
    }
    else if( !st->pressed && type == st->downEvent )
    {
        st->downTimestamp = wxGetLocalTimeMillis().GetValue();
        st->dragOrigin = m_lastMousePos;
        st->dragOriginScreen = m_lastMousePosScreen;
        st->downPosition = m_lastMousePos;
        st->pressed = true;
        evt = mouseEvent( TA_MOUSE_DOWN, st->button, mods );
    }
    else if( st->pressed && !held )
    {
        // The button is up, whatever event told us: a release the toolkit never sent counts too.
        st->pressed = false;

        if( st->dragging )
        {
            evt = mouseEvent( TA_MOUSE_UP, st->button, mods );
        }
        else
        {
            evt = mouseEvent( TA_MOUSE_CLICK, st->button, mods );
            isClick = true;
        }

        st->dragging = false;
    }

    if( st->pressed && aMotion )
    {
        if( !st->dragging )
        {
            VECTOR2D offset = m_lastMousePosScreen - st->dragOriginScreen;

            st->dragging = std::abs( offset.x ) > m_sysDragMinX || std::abs( offset.y ) > m_sysDragMinY;
        }

        if( st->dragging )
        {
            evt = mouseEvent( TA_MOUSE_DRAG, st->button, mods );
            evt->SetDragOrigin( st->dragOrigin );
            evt->SetDelta( m_lastMousePos - st->dragOrigin );
        }
    }

    if( evt )
    {
        evt->SetPosition( isClick ? st->downPosition : m_lastMousePos );
        m_toolMgr->ProcessEvent( *evt );
        return true;
    }

    return false;
}


void TOOL_DISPATCHER::releaseStuckButtons()
{
    for( const std::unique_ptr<BUTTON_STATE>& st : m_buttons )
    {
        if( st->pressed && !st->GetState() )
        {
            st->pressed = false;

            TOOL_EVENT evt = mouseEvent( TA_MOUSE_CLICK, st->button, 0 );
            evt.SetPosition( st->downPosition );
            m_toolMgr->ProcessEvent( evt );

            st->dragging = false;
        }
    }
}


int TOOL_DISPATCHER::decodeModifiers( const wxKeyboardState* aState )
{
    if( !aState )
        return 0;

    int mods = 0;

    if( aState->ControlDown() )
        mods |= MD_CTRL;

    if( aState->AltDown() )
        mods |= MD_ALT;

    if( aState->ShiftDown() )
        mods |= MD_SHIFT;

    return mods;
}


bool TOOL_DISPATCHER::isMouseClick( wxEventType aType )
{
    return aType == wxEVT_LEFT_DOWN || aType == wxEVT_LEFT_UP || aType == wxEVT_LEFT_DCLICK
           || aType == wxEVT_RIGHT_DOWN || aType == wxEVT_RIGHT_UP || aType == wxEVT_RIGHT_DCLICK
           || aType == wxEVT_MIDDLE_DOWN || aType == wxEVT_MIDDLE_UP || aType == wxEVT_MIDDLE_DCLICK
           || aType == wxEVT_AUX1_DOWN || aType == wxEVT_AUX1_UP || aType == wxEVT_AUX1_DCLICK
           || aType == wxEVT_AUX2_DOWN || aType == wxEVT_AUX2_UP || aType == wxEVT_AUX2_DCLICK;
}


bool TOOL_DISPATCHER::isKeyModifierOnly( int aKeyCode )
{
    return aKeyCode == WXK_CONTROL || aKeyCode == WXK_SHIFT || aKeyCode == WXK_ALT;
}


bool TOOL_DISPATCHER::isKeySpecialCode( int aKeyCode )
{
    return aKeyCode == WXK_PAGEUP || aKeyCode == WXK_PAGEDOWN || aKeyCode == WXK_NUMPAD_PAGEUP
           || aKeyCode == WXK_NUMPAD_PAGEDOWN;
}


int TOOL_DISPATCHER::translateSpecialCode( int aKeyCode )
{
    switch( aKeyCode )
    {
    case WXK_NUMPAD_LEFT: return WXK_LEFT;
    case WXK_NUMPAD_UP: return WXK_UP;
    case WXK_NUMPAD_RIGHT: return WXK_RIGHT;
    case WXK_NUMPAD_DOWN: return WXK_DOWN;
    case WXK_NUMPAD_PAGEUP: return WXK_PAGEUP;
    case WXK_NUMPAD_PAGEDOWN: return WXK_PAGEDOWN;
    default: return aKeyCode;
    }
}


std::optional<TOOL_EVENT> TOOL_DISPATCHER::GetToolEvent( wxKeyEvent* aKeyEvent, bool* aKeyIsSpecial )
{
    int key = aKeyEvent->GetKeyCode();

    if( isKeyModifierOnly( key ) )
    {
        aKeyEvent->Skip();
        return std::nullopt;
    }

    wxLogTrace( orvilTraceKeyEvent, wxS( "TOOL_DISPATCHER::GetToolEvent %s" ), dump( *aKeyEvent ) );

    *aKeyIsSpecial = isKeySpecialCode( key );

    if( aKeyEvent->GetEventType() == wxEVT_CHAR_HOOK )
        key = translateSpecialCode( key );

    int mods = decodeModifiers( aKeyEvent );

    if( ( mods & MD_CTRL ) && key >= WXK_CONTROL_A && key <= WXK_CONTROL_Z )
    {
        // Control characters stand for their letters.
        key += 'A' - WXK_CONTROL_A;
    }
    else if( key == WXK_ESCAPE )
    {
        TOOL_EVENT evt( TC_COMMAND, TA_CANCEL_TOOL, TOOL_ACTION_SCOPE::GLOBAL );
        evt.SetCommandId( WXK_ESCAPE );
        return evt;
    }

    TOOL_EVENT evt( TC_KEYBOARD, TA_KEY_PRESSED, TOOL_ACTION_SCOPE::GLOBAL );
    evt.SetKeyCode( ( key | mods ) & ~MD_MODIFIER_MASK );
    evt.SetModifiers( mods );
    return evt;
}


void TOOL_DISPATCHER::DispatchWxEvent( wxEvent& aEvent )
{
    OPT_TOOL_EVENT evt;
    bool           handled = false;
    bool           keyIsSpecial = false;
    bool           keyIsEscape = false;
    bool           motion = false;
    wxEventType    type = aEvent.GetEventType();
    TOOLS_HOLDER*  holder = m_toolMgr->GetToolHolder();
    wxWindow*      focus = wxWindow::FindFocus();

    QOPLATFORM::UI::BeforeKeyDispatch();

    // Input reaches the frame only while it has the focus; take it when nothing has it.
    if( !focus && holder )
    {
        wxWindow* holderWindow = dynamic_cast<wxWindow*>( holder );

        if( holderWindow && QOPLATFORM::UI::IsTopLevelActive( wxGetTopLevelParent( holderWindow ) ) )
            holderWindow->SetFocus();
    }

    if( isMouseClick( type ) && holder )
    {
        wxWindow* canvas = holder->GetToolCanvas();

        if( canvas && !canvas->HasFocus() )
            canvas->SetFocus();
    }

    // Button events are sent as they are found; they count as this event's tool event below.
    bool buttonEvents = false;

    wxMouseEvent* me = dynamic_cast<wxMouseEvent*>( &aEvent );
    wxKeyEvent*   ke = dynamic_cast<wxKeyEvent*>( &aEvent );

    if( me
        && ( type == wxEVT_MOTION || type == wxEVT_MOUSEWHEEL || type == wxEVT_MAGNIFY || isMouseClick( type )
             || type == QOGFX::EVT_POINTER_REFRESH ) )
    {
        int                   mods = decodeModifiers( me );
        QOGFX::VIEW_CONTROLS* viewControls = m_toolMgr->GetViewControls();

        if( viewControls )
        {
            VECTOR2D pos = viewControls->GetMousePosition( true );
            m_lastMousePosScreen = viewControls->GetMousePosition( false );

            if( pos != m_lastMousePos )
            {
                motion = true;
                m_lastMousePos = pos;
            }
        }

        for( int i = 0; i < static_cast<int>( m_buttons.size() ); ++i )
            buttonEvents |= handleMouseButton( aEvent, i, motion );

        if( viewControls && !buttonEvents && motion )
        {
            evt = mouseEvent( TA_MOUSE_MOTION, BUT_NONE, mods );
            evt->SetPosition( m_lastMousePos );
        }

        // Wheel turns with one modifier or none belong to the view's own zooming and panning.
        if( !evt && me->GetWheelRotation() != 0 && std::bitset<32>( mods & MD_MODIFIER_MASK ).count() >= 2 )
        {
            evt = mouseEvent( TA_MOUSE_WHEEL, BUT_NONE, mods );
            evt->SetParameter<int>( me->GetWheelRotation() );
        }
    }
    else if( ke && ( type == wxEVT_CHAR_HOOK || type == wxEVT_CHAR ) )
    {
        wxLogTrace( orvilTraceKeyEvent, wxS( "TOOL_DISPATCHER::DispatchWxEvent %s" ), dump( *ke ) );

        // Shifted characters arrive again as character events; they are dispatched then.
        if( type == wxEVT_CHAR_HOOK && ke->ShiftDown() && !ke->ControlDown() && !ke->AltDown() && !ke->MetaDown() )
        {
            aEvent.Skip();
            return;
        }

        keyIsEscape = ke->GetKeyCode() == WXK_ESCAPE;

        if( keyIsEscape )
            releaseStuckButtons();

        // Text fields keep their keys; a read-only one only its copy key.
        if( QOUI::IsInputControlFocused( focus ) )
        {
            if( QOUI::IsInputControlEditable( focus ) )
            {
                aEvent.Skip();
                return;
            }

            if( ke->ControlDown() && !ke->ShiftDown() && !ke->AltDown() && !ke->MetaDown()
                && ke->GetKeyCode() == 'C' )
            {
                aEvent.Skip();
                return;
            }
        }

        evt = GetToolEvent( ke, &keyIsSpecial );
    }
    else if( type == wxEVT_MENU_OPEN || type == wxEVT_MENU_CLOSE || type == wxEVT_MENU_HIGHLIGHT )
    {
        wxMenuEvent* menuEvent = dynamic_cast<wxMenuEvent*>( &aEvent );

        if( !menuEvent )
        {
            aEvent.Skip();
            return;
        }

        if( ACTION_MENU* menu = dynamic_cast<ACTION_MENU*>( menuEvent->GetMenu() ) )
            menu->OnMenuEvent( *menuEvent );

        aEvent.Skip();
    }

    if( evt )
    {
        wxLogTrace( orvilTraceToolStack, wxS( "TOOL_DISPATCHER::DispatchWxEvent %s" ), evt->Format() );

        handled = m_toolMgr->ProcessEvent( *evt );

        wxLogTrace( orvilTraceToolStack, wxS( "TOOL_DISPATCHER::DispatchWxEvent - Handled: %s  %s" ),
                    handled ? wxS( "true" ) : wxS( "false" ), evt->Format() );
    }

    // A left press also goes on to the toolkit, which focuses and activates with it.
    if( ( !evt && !buttonEvents ) || type == wxEVT_LEFT_DOWN )
        aEvent.Skip();

    // Keys nobody took go back to the toolkit for text fields and menu accelerators. The page keys
    // and Escape never do: they would scroll or close what the tool is showing.
    if( ( type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK ) && !keyIsSpecial && !handled && !keyIsEscape )
        aEvent.Skip();

    wxLogTrace( orvilTraceToolStack, wxS( "TOOL_DISPATCHER::DispatchWxEvent - Wx event skipped: %s" ),
                aEvent.GetSkipped() ? wxS( "true" ) : wxS( "false" ) );
}
