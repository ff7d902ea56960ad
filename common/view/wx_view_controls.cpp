/*
 * Moves a view in answer to the mouse, a timer and calls from the program, and keeps the cursor
 * position in world coordinates. onButton() chooses the drag state and onMotion() pans or zooms
 * for it; near the border handleAutoPanning() starts a timer, and onTimer() repeats the pan step
 * while that state lasts. Pointer warps made here come back as motion events, so m_updateCursor,
 * m_cursorWarped and the two wrap flags mark motions that must not be taken for the user's. Cursor
 * positions are clamped before they are stored.
 */
#include <view/wx_view_controls.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <class_draw_panel_gal.h>
#include <common_settings.h>
#include <eda_draw_frame.h>
#include <frame_type.h>
#include <gal/gal_display_options.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/zoom_controller.h>
#include <pgm_base.h>
#include <qoplatform/ui.h>
#include <qoui.h>
#include <qoway.h>
#include <trace_helpers.h>
#include <view/view.h>

namespace QOGFX
{
namespace
{
// One below the largest 32-bit signed integer, so a clamped world coordinate can be converted to
// int without overflow.
constexpr double VC_COORD_LIMIT = 2147483646.0;

double clampCoord( double aValue )
{
    return std::clamp( aValue, -VC_COORD_LIMIT, VC_COORD_LIMIT );
}

VECTOR2D clampPoint( const VECTOR2D& aPoint )
{
    return VECTOR2D( clampCoord( aPoint.x ), clampCoord( aPoint.y ) );
}

int saturatingInt( double aValue )
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here instead of reaching the cast, where it would be undefined. Values in range lose their
    // fraction: 3.9 gives 3 and -3.9 gives -3.
    if( !( aValue >= static_cast<double>( std::numeric_limits<int>::min() ) ) )
        return std::numeric_limits<int>::min();

    if( aValue > static_cast<double>( std::numeric_limits<int>::max() ) )
        return std::numeric_limits<int>::max();

    return static_cast<int>( aValue );
}

wxPoint saturatingPoint( const VECTOR2D& aPoint )
{
    return wxPoint( saturatingInt( aPoint.x ), saturatingInt( aPoint.y ) );
}

/// aVector at length aLength, direction kept.
VECTOR2D resizedPanStep( const VECTOR2D& aVector, double aLength )
{
    const double x = aVector.x;
    const double y = aVector.y;

    // A zero vector has no direction, and the division by the sum of squares below would fail for
    // it.
    if( x == 0.0 && y == 0.0 )
        return VECTOR2D( 0, 0 );

    const double sign = aLength < 0 ? -1.0 : 1.0;
    const double length = std::abs( aLength );
    auto         withSign = []( double aMagnitude, double aOf ) { return aOf < 0 ? -aMagnitude : aMagnitude; };

    // On an exact diagonal both parts are the length times half the square root of two, so they
    // come out equal without separate rounding.
    if( std::abs( x ) == std::abs( y ) )
    {
        const double part = length * 0.7071067811865476;
        return VECTOR2D( withSign( part, x ), withSign( part, y ) ) * sign;
    }

    // Each part is the length scaled by that axis's share of the squared sum: (3, -4) at length 10
    // gives sqrt(9*100/25) = 6 and sqrt(16*100/25) = 8. Squaring loses the signs, so withSign()
    // puts them back and the result is (6, -8). A negative length reverses the vector.
    const double sum = x * x + y * y;
    return VECTOR2D( withSign( std::sqrt( x * x * length * length / sum ), x ),
                     withSign( std::sqrt( y * y * length * length / sum ), y ) )
           * sign;
}

// Set when the pointer was just wrapped while dragging; the next motion is ignored.
bool& panWrapped()
{
    static bool wrapped = false;
    return wrapped;
}

// The same flag for drag zooming. It is separate from panWrapped() so that a wrap in one kind of
// drag does not swallow a motion of the other.
bool& zoomWrapped()
{
    static bool wrapped = false;
    return wrapped;
}

// Null when there is no program object; LoadSettings() then keeps the values already in
// m_settings.
COMMON_SETTINGS* viewControlsCommonSettings()
{
    PGM_BASE* pgm = PgmOrNull();
    return pgm ? pgm->GetCommonSettings() : nullptr;
}
} // namespace




// Bundles the calls for pointer position, warping, key state and focus into function objects. The
// methods below reach these through m_platform, not through the toolkit directly.
VIEW_CONTROLS_PLATFORM VIEW_CONTROLS_PLATFORM::System()
{
    VIEW_CONTROLS_PLATFORM platform;
    platform.mousePosition = [] { return QOPLATFORM::UI::GetMousePosition(); };
    platform.warpPointer = []( wxWindow* aWindow, int aX, int aY ) { return QOPLATFORM::UI::WarpPointer( aWindow, aX, aY ); };
    platform.infiniteDragPrepare = []( wxWindow* aWindow ) { return QOPLATFORM::UI::InfiniteDragPrepareWindow( aWindow ); };
    platform.infiniteDragRelease = [] { QOPLATFORM::UI::InfiniteDragReleaseWindow(); };
    platform.keyDown = []( int aKey ) { return wxGetKeyState( static_cast<wxKeyCode>( aKey ) ); };
    platform.hasFocus = []( wxWindow* aWindow ) { return aWindow && aWindow->HasFocus(); };
    platform.isTopLevelActive = []( wxWindow* aWindow ) { return QOPLATFORM::UI::IsTopLevelActive( aWindow ); };
    return platform;
}


WX_VIEW_CONTROLS::WX_VIEW_CONTROLS( VIEW* aView, EDA_DRAW_PANEL_GAL* aParentPanel ) :
        VIEW_CONTROLS( aView ),
        m_state( IDLE ),
        m_parentPanel( aParentPanel ),
        m_scrollScale( 1.0, 1.0 ),
        m_lastScrollPosition( 0, 0 ),
        m_updateCursor( true ),
        m_keyPanActive( false ),
        m_infinitePanWorks( false ),
        m_gestureLastZoom( 1.0 ),
        m_platform( VIEW_CONTROLS_PLATFORM::System() )
{
    // Defaults come first, because LoadSettings() overwrites only the fields that have a
    // counterpart in the common settings.
    m_settings.Reset();
    LoadSettings();

    m_motionEventCounter = std::make_unique<EVENT_COUNTER>( "Mouse motion events" );

    if( m_parentPanel )
    {
        m_parentPanel->Bind( wxEVT_MOTION, &WX_VIEW_CONTROLS::onMotion, this );
        m_parentPanel->Bind( wxEVT_MAGNIFY, &WX_VIEW_CONTROLS::onMagnify, this );
        m_parentPanel->Bind( wxEVT_MOUSEWHEEL, &WX_VIEW_CONTROLS::onWheel, this );

        for( const wxEventTypeTag<wxMouseEvent>& type : { wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DOWN, wxEVT_LEFT_UP,
                                                          wxEVT_LEFT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DOWN } )
        {
            m_parentPanel->Bind( type, &WX_VIEW_CONTROLS::onButton, this );
        }

        // Leaving the window is handled as a motion so that auto-panning can react when the
        // pointer crosses the border; onMotion() keeps such events away from the drag code.
        m_parentPanel->Bind( wxEVT_LEAVE_WINDOW, &WX_VIEW_CONTROLS::onMotion, this );

        for( const wxEventTypeTag<wxScrollWinEvent>& type :
             { wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_BOTTOM,
               wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN } )
        {
            m_parentPanel->Bind( type, &WX_VIEW_CONTROLS::onScroll, this );
        }

        // The gesture handlers are bound only if the window accepts touch events.
        if( m_parentPanel->EnableTouchEvents( wxTOUCH_VERTICAL_PAN_GESTURE | wxTOUCH_HORIZONTAL_PAN_GESTURE
                                              | wxTOUCH_ZOOM_GESTURE ) )
        {
            m_parentPanel->Bind( wxEVT_GESTURE_ZOOM, &WX_VIEW_CONTROLS::onZoomGesture, this );
            m_parentPanel->Bind( wxEVT_GESTURE_PAN, &WX_VIEW_CONTROLS::onPanGesture, this );
        }
    }

    m_cursorWarped = false;
    // The timer gets its id from SetOwner(), so this must come before the binding that uses
    // GetId().
    m_panTimer.SetOwner( this );
    Bind( wxEVT_TIMER, &WX_VIEW_CONTROLS::onTimer, this, m_panTimer.GetId() );

    m_settings.m_keyboardCursorValid = false;
    m_settings.m_keyboardCursorCommand = 0;
    m_settings.m_keyboardCursorPosition = VECTOR2D( 0, 0 );
}


WX_VIEW_CONTROLS::~WX_VIEW_CONTROLS()
{
    m_panTimer.Stop();
}


std::uint64_t WX_VIEW_CONTROLS::GetMotionEventCount() const
{
    return m_motionEventCounter->Get();
}


// Fields missing from this list, such as m_autoPan, m_autoPanMargin and m_grabPointer, are left as
// they were. Auto-panning therefore starts only when both the user's preference, m_autoPanAllowed,
// and m_autoPan are set.
void WX_VIEW_CONTROLS::CopyCommonSettings( const COMMON_SETTINGS& aCommon, VC_SETTINGS& aSettings )
{
    aSettings.m_raiseOnHover = aCommon.m_RaiseEditorUnderMouse;
    aSettings.m_autoPanAllowed = aCommon.m_AutoPan;
    aSettings.m_autoPanAcceleration = static_cast<float>( aCommon.m_AutoPanSpeed );
    aSettings.m_centerOnZoom = aCommon.m_CenterOnZoom;
    aSettings.m_warpCursor = aCommon.m_WarpToAnchorOnMove;
    aSettings.m_zoomAcceleration = aCommon.m_ZoomAcceleration;
    aSettings.m_zoomSpeed = aCommon.m_ZoomSpeed;
    aSettings.m_zoomSpeedAuto = aCommon.m_ZoomSpeedAuto;
    aSettings.m_zoomModifier = aCommon.m_ScrollModifierZoom;
    aSettings.m_panHModifier = aCommon.m_ScrollModifierPanH;
    aSettings.m_panVModifier = aCommon.m_ScrollModifierPanV;
    aSettings.m_panKey = aCommon.m_MotionPanModifier;
    aSettings.m_dragLeft = aCommon.m_DragLeft;
    aSettings.m_dragMiddle = aCommon.m_DragMiddle;
    aSettings.m_dragRight = aCommon.m_DragRight;
    aSettings.m_reverseZoom = aCommon.m_ReverseScrollZoom;
    aSettings.m_reversePanH = aCommon.m_ReverseScrollPanH;
}


void WX_VIEW_CONTROLS::LoadSettings()
{
    if( COMMON_SETTINGS* common = viewControlsCommonSettings() )
        CopyCommonSettings( *common, m_settings );

    // The automatic speed wins over acceleration, and the plain speed is used when both are off. A
    // zoom speed of 5 then gives a factor of 0.005. The controller is replaced on each call, so
    // any state it had built up is lost.
    if( m_settings.m_zoomSpeedAuto )
    {
        m_zoomController = std::make_unique<CONSTANT_ZOOM_CONTROLLER>( 0.002 );
    }
    else if( m_settings.m_zoomAcceleration )
    {
        m_zoomController = std::make_unique<ACCELERATING_ZOOM_CONTROLLER>( static_cast<double>( m_settings.m_zoomSpeed ),
                                                                           std::chrono::milliseconds( 500 ) );
    }
    else
    {
        m_zoomController = std::make_unique<CONSTANT_ZOOM_CONTROLLER>( m_settings.m_zoomSpeed * 0.001 );
    }
}


// Asks for the current pointer position instead of taking one from an event, so it also works
// outside event handlers. Without a panel the screen position is returned unchanged.
VECTOR2D WX_VIEW_CONTROLS::GetClientMousePosition() const
{
    wxPoint screen = m_platform.mousePosition();
    wxPoint client = m_parentPanel ? m_parentPanel->ScreenToClient( screen ) : screen;
    return VECTOR2D( client.x, client.y );
}


// Runs its steps in order of precedence: key panning, then auto-panning, then button drags. A step
// that sets consumed keeps the later ones from moving the view again, but the cursor update at the
// end still runs.
void WX_VIEW_CONTROLS::onMotion( wxMouseEvent& aEvent )
{
    m_motionEventCounter->Count();

    VECTOR2D  pos = GetClientMousePosition();
    const int x = static_cast<int>( pos.x );
    const int y = static_cast<int>( pos.y );
    bool      consumed = false;

    if( !m_cursorWarped && m_settings.m_keyboardCursorValid )
    {
        // A cursor placed by the arrow keys stays valid while the pointer rests on its pixel. Any
        // other pixel means that the user has moved the mouse, so the stored position is dropped.
        if( saturatingPoint( m_view->ToScreen( m_settings.m_keyboardCursorPosition ) ) != wxPoint( x, y ) )
        {
            m_settings.m_keyboardCursorValid = false;
            m_settings.m_keyboardCursorPosition = VECTOR2D( 0, 0 );
        }
    }

    EDA_DRAW_FRAME* frame = m_parentPanel ? m_parentPanel->GetParentEDAFrame() : nullptr;

    if( m_settings.m_raiseOnHover && frame )
    {
        wxWindow* sister = nullptr;

        if( frame->GetFrameType() == FRAME_PCB_EDITOR )
            sister = frame->Qoway().Player( FRAME_SCH, false );
        else if( frame->GetFrameType() == FRAME_SCH )
            sister = frame->Qoway().Player( FRAME_PCB_EDITOR, false );

        // Raises this frame only while its sister editor is the active window, so hovering does
        // not bring it in front of other programs.
        if( sister && m_platform.isTopLevelActive( sister ) && !m_platform.isTopLevelActive( frame ) )
            frame->Raise();
    }

    if( m_settings.m_panKey != 0 && m_platform.keyDown( m_settings.m_panKey ) )
    {
        // The first motion with the key down only records where the pan starts; otherwise the view
        // would jump by the distance from an old position. Later motions shift the centre by the
        // last minus the current pixel: from x 100 to 110 the centre moves by -10 pixels, so the
        // drawing follows the pointer.
        if( !m_keyPanActive )
        {
            m_keyPanLast = VECTOR2D( x, y );
            m_keyPanActive = true;
        }
        else
        {
            m_view->SetCenter( m_view->GetCenter() + m_view->ToWorld( m_keyPanLast - VECTOR2D( x, y ), false ) );
            m_keyPanLast = VECTOR2D( x, y );
        }

        aEvent.StopPropagation();
        consumed = true;
    }

    if( !consumed )
    {
        m_keyPanActive = false;

        // Drags are left out because they need the pointer to reach the edge in order to wrap it.
        // Copies are passed since the call changes its arguments, while x and y must keep the
        // position that was read.
        if( m_state != DRAG_PANNING && m_state != DRAG_ZOOMING && m_settings.m_grabPointer )
        {
            int cx = x;
            int cy = y;
            ClampPointerToClient( cx, cy );
        }

        if( m_settings.m_autoPan && m_settings.m_autoPanAllowed && handleAutoPanning( aEvent ) )
            consumed = true;
    }

    const bool isMotion = aEvent.GetEventType() == wxEVT_MOTION;

    if( !consumed && isMotion
        && ( aEvent.LeftIsDown() || aEvent.MiddleIsDown() || aEvent.RightIsDown() || aEvent.Aux1IsDown()
             || aEvent.Aux2IsDown() ) )
    {
        wxSize client = m_parentPanel ? m_parentPanel->GetClientSize() : wxSize( 0, 0 );
        // Distance that brings a pointer outside the window to its opposite side. With a width of
        // 800, -1 gets +800 and lands on 799, 800 gets -800 and lands on 0, and positions inside
        // get 0.
        auto   wrapOffset = []( int aPos, int aSize ) { return aPos < 0 ? aSize : ( aPos >= aSize ? -aSize : 0 ); };

        if( m_state == DRAG_PANNING )
        {
            int dx = wrapOffset( x, client.x );
            int dy = wrapOffset( y, client.y );

            // This motion may be the echo of the warp, so it only clears the flag and moves
            // nothing.
            if( panWrapped() )
            {
                panWrapped() = false;
            }
            else
            {
                m_view->SetCenter( m_view->GetCenter() + m_view->ToWorld( m_dragStartPoint - VECTOR2D( x, y ), false ) );
                m_dragStartPoint = VECTOR2D( x, y );
                aEvent.StopPropagation();

                if( ( dx != 0 || dy != 0 ) && m_infinitePanWorks )
                {
                    // The start point is shifted together with the pointer, so the jump across the
                    // window does not count as panning. If the warp fails, both stay as they are
                    // and the drag goes on normally.
                    if( m_platform.warpPointer( m_parentPanel, x + dx, y + dy ) )
                    {
                        panWrapped() = true;
                        m_dragStartPoint += VECTOR2D( dx, dy );
                    }
                }
                else if( dx == 0 && dy == 0 )
                {
                    panWrapped() = false;
                }
            }
        }
        else if( m_state == DRAG_ZOOMING )
        {
            int offset = wrapOffset( y, client.y );

            if( zoomWrapped() )
            {
                zoomWrapped() = false;
            }
            else
            {
                // Moving up gives a positive dy and enlarges. At speed 5, 100 pixels up give
                // exp(0.5), about 1.65, and 100 pixels down the inverse, so going back restores
                // the scale.
                double dy = m_dragStartPoint.y - y;
                m_dragStartPoint = VECTOR2D( x, y );
                double scale = std::exp( m_settings.m_zoomSpeed * dy * 0.001 );

                wxLogTrace( traceZoomScroll, wxS( "dy: %f  scale: %f" ), dy, scale );

                // The anchor is the pixel where the drag began, not the current one, so that point
                // of the drawing stays in place while the pointer moves.
                m_view->SetScale( m_view->GetScale() * scale, m_view->ToWorld( m_zoomStartPoint ) );
                aEvent.StopPropagation();

                if( offset != 0 )
                {
                    m_platform.warpPointer( m_parentPanel, x, y + offset );
                    zoomWrapped() = true;
                    m_dragStartPoint = VECTOR2D( x, y + offset );
                }
                else
                {
                    zoomWrapped() = false;
                }
            }
        }
    }

    // SetCursorPosition() and SetCrosshairPosition() clear the flag so that the next motion does
    // not overwrite the exact position they set. It holds for one motion and is then set again.
    if( m_updateCursor )
        m_cursorPosition = clampPoint( m_view->ToWorld( VECTOR2D( x, y ) ) );
    else
        m_updateCursor = true;

    aEvent.Skip();
}


void WX_VIEW_CONTROLS::onButton( wxMouseEvent& aEvent )
{
    switch( m_state )
    {
    case IDLE:
    case AUTO_PANNING:
        // The drag settings are compared with 2 for panning and 1 for zooming; with any other
        // value the button starts no drag here.
        if( ( aEvent.MiddleDown() && m_settings.m_dragMiddle == 2 )
            || ( aEvent.RightDown() && m_settings.m_dragRight == 2 ) )
        {
            m_dragStartPoint = VECTOR2D( aEvent.GetX(), aEvent.GetY() );
            m_state = DRAG_PANNING;
            // Remembers whether the window can support wrapping; onMotion() does not warp the
            // pointer during a pan if this failed.
            m_infinitePanWorks = m_platform.infiniteDragPrepare( m_parentPanel );
        }
        else if( ( aEvent.MiddleDown() && m_settings.m_dragMiddle == 1 )
                 || ( aEvent.RightDown() && m_settings.m_dragRight == 1 ) )
        {
            m_dragStartPoint = VECTOR2D( aEvent.GetX(), aEvent.GetY() );
            m_zoomStartPoint = m_dragStartPoint;
            m_state = DRAG_ZOOMING;
        }

        if( aEvent.LeftUp() )
            m_state = IDLE;

        break;

    case DRAG_ZOOMING:
    case DRAG_PANNING:
        // Any of the three buttons ends the drag on release, not just the one that started it.
        if( aEvent.MiddleUp() || aEvent.LeftUp() || aEvent.RightUp() )
        {
            m_state = IDLE;
            m_platform.infiniteDragRelease();
        }

        break;

    default:
        break;
    }

    aEvent.Skip();
}


// Returns true when the motion is used up, either by auto-panning or because it stems from a
// cursor move made by the program. m_panDirection is refreshed on each call that gets past those
// first checks, so a running timer follows the pointer.
bool WX_VIEW_CONTROLS::handleAutoPanning( const wxMouseEvent& aEvent )
{
    if( m_cursorWarped )
    {
        m_cursorWarped = false;
        return true;
    }

    if( m_settings.m_keyboardCursorValid
        && saturatingPoint( m_view->ToScreen( m_settings.m_keyboardCursorPosition ) ) == aEvent.GetPosition() )
    {
        return true;
    }

    const VECTOR2D screen = m_view->GetScreenSize();
    const float    margin = m_settings.m_autoPanMargin;
    int            border = static_cast<int>(
            std::min( static_cast<float>( screen.y ) * margin, static_cast<float>( screen.x ) * margin ) );
    // At least two pixels, so that the zone can still be hit in a tiny window or with a margin of
    // zero.
    border = std::max( border, 2 );

    const int x = aEvent.GetX();
    const int y = aEvent.GetY();
    const int w = static_cast<int>( screen.x );
    const int h = static_cast<int>( screen.y );

    // How far the pointer is inside the border zone, negative towards the left or top. With a
    // width of 1000 and a border of 100, x = 40 gives -60, x = 950 gives 50 and x = 500 gives 0.
    double dx = x < border ? x - border : ( x > w - border ? x + border - w : 0 );
    double dy = y < border ? y - border : ( y > h - border ? y + border - h : 0 );
    m_panDirection = VECTOR2D( dx, dy );

    const bool borderHit = dx != 0 || dy != 0;

    switch( m_state )
    {
    case IDLE:
        if( borderHit )
        {
            m_state = AUTO_PANNING;
            // Only the first tick is started here; onTimer() then switches the timer to continuous
            // running.
            m_panTimer.StartOnce( 4 );
            return true;
        }

        return false;

    case DRAG_PANNING:
    case DRAG_ZOOMING:
        return false;

    case AUTO_PANNING:
        if( borderHit )
            return true;

        m_panTimer.Stop();
        m_state = IDLE;
        return false;

    default:
        wxFAIL_MSG( wxS( "This line should never be reached" ) );
        return false;
    }
}


void WX_VIEW_CONTROLS::onTimer( wxTimerEvent& aEvent )
{
    if( m_state != AUTO_PANNING )
        return;

    wxWindow* companion = m_parentPanel ? m_parentPanel->GetFocusCompanion() : nullptr;

    // Stops panning once the keyboard focus has left both the panel and its companion window, so
    // the view does not run on while the user works elsewhere.
    if( !m_settings.m_autoPan
        || !( m_platform.hasFocus( m_parentPanel ) || ( companion && m_platform.hasFocus( companion ) ) ) )
    {
        m_state = IDLE;
        return;
    }

    const VECTOR2D screen = m_view->GetScreenSize();
    const float    margin = m_settings.m_autoPanMargin;
    const double   border =
            std::min( static_cast<float>( screen.y ) * margin, static_cast<float>( screen.x ) * margin );

    const double adx = std::abs( m_panDirection.x );
    const double ady = std::abs( m_panDirection.y );
    double       distance;

    if( adx == ady )
        distance = adx * 1.4142135623730951;
    else if( adx != 0 && ady != 0 )
        distance = std::hypot( adx, ady );
    else
        distance = std::max( adx, ady );

    // The step grows in three bands. With a border of 100 and an acceleration of 5, a depth of 30
    // moves 30 pixels, 70 moves the full 100, and 120 moves 100 * (5/5 + 0.5) = 150. The setting
    // therefore matters only from the full border depth on.
    VECTOR2D step = m_panDirection;

    if( distance >= border )
        step = resizedPanStep( m_panDirection, border * ( m_settings.m_autoPanAcceleration / 5.0 + 0.5 ) );
    else if( distance > 0.5 * border )
        step = resizedPanStep( m_panDirection, border );

    m_view->SetCenter( m_view->GetCenter() + m_view->ToWorld( step, false ) );
    // The view has moved under a pointer that may be standing still, so no motion event would
    // update the cursor's world position.
    postPointerRefresh( true );

    int interval = m_panTimer.GetInterval() > 0 ? m_panTimer.GetInterval() : 4;
    m_panTimer.Start( interval, wxTIMER_CONTINUOUS );
}


// Leaves AUTO_PANNING alone and ends only button drags and key panning.
void WX_VIEW_CONTROLS::CancelDrag()
{
    if( m_state == DRAG_PANNING || m_state == DRAG_ZOOMING )
        m_state = IDLE;

    m_keyPanActive = false;
}


VECTOR2D WX_VIEW_CONTROLS::GetMousePosition( bool aWorldCoordinates ) const
{
    VECTOR2D pixel = GetClientMousePosition();

    if( aWorldCoordinates )
        return clampPoint( m_view->ToWorld( pixel ) );

    return pixel;
}


VECTOR2D WX_VIEW_CONTROLS::GetTrackedCursorPosition( bool aSnap ) const
{
    GAL*                 gal = m_view->GetGAL();
    GAL_DISPLAY_OPTIONS* options = gal ? gal->GetOptions() : nullptr;
    const int            mode = options ? options->m_gridSnapping : 0;

    // Mode 0 snaps whenever there is a GAL, mode 1 only while the grid is visible, and other modes
    // not at all. Missing display options count as mode 0.
    if( aSnap && gal && ( mode == 0 || ( mode == 1 && gal->GetGridVisibility() ) ) )
        return gal->GetGridPoint( m_cursorPosition );

    return m_cursorPosition;
}


VECTOR2D WX_VIEW_CONTROLS::GetCursorPosition( bool aSnap ) const
{
    // A forced position wins over everything and ignores aSnap; ForceCursorTo() has already
    // clamped it.
    if( m_settings.m_forceCursorPosition )
        return m_settings.m_forcedPosition;

    // Clamped again because the grid point nearest to a clamped position may lie beyond the limit.
    return clampPoint( GetTrackedCursorPosition( aSnap ) );
}


void WX_VIEW_CONTROLS::ForceCursorTo( bool aEnabled, const VECTOR2D& aPosition )
{
    m_settings.m_forceCursorPosition = aEnabled;
    m_settings.m_forcedPosition = clampPoint( aPosition );
}


void WX_VIEW_CONTROLS::SetCursorPosition( const VECTOR2D& aPosition, bool aWarpView, bool aTriggeredByArrows,
                                          long aArrowCommand )
{
    // Cleared before the warp, since the motion caused by the warp must not replace the position
    // set here.
    m_updateCursor = false;
    VECTOR2D position = clampPoint( aPosition );

    // An arrow move is recognised later by comparing its stored position with the pointer's pixel.
    // Other moves have no such record and set m_cursorWarped, which makes the auto-pan check use
    // up one motion.
    if( aTriggeredByArrows )
    {
        m_settings.m_keyboardCursorPosition = position;
        m_settings.m_keyboardCursorValid = true;
        m_settings.m_keyboardCursorCommand = aArrowCommand;
        m_cursorWarped = false;
    }
    else
    {
        m_settings.m_keyboardCursorPosition = VECTOR2D( 0, 0 );
        m_settings.m_keyboardCursorValid = false;
        m_settings.m_keyboardCursorCommand = 0;
        m_cursorWarped = true;
    }

    m_movedByArrows = aTriggeredByArrows;
    m_lastArrowCommand = aArrowCommand;
    m_cursorMoves++;

    WarpPointerTo( position, true, aWarpView );
    // Has to follow WarpPointerTo(), whose refresh sets m_cursorPosition from the pointer's whole
    // pixel and would leave a rounded value.
    m_cursorPosition = position;
}


// Unlike SetCursorPosition() this leaves the pointer where it is. The view is centred on the
// position only if that lies outside the screen; a point exactly on the edge counts as inside.
void WX_VIEW_CONTROLS::SetCrosshairPosition( const VECTOR2D& aPosition, bool aWarpView )
{
    m_updateCursor = false;
    VECTOR2D position = clampPoint( aPosition );

    if( aWarpView )
    {
        VECTOR2D screenPos = m_view->ToScreen( position );
        VECTOR2D size = m_view->GetScreenSize();

        if( screenPos.x < 0 || screenPos.y < 0 || screenPos.x > size.x || screenPos.y > size.y )
            m_view->SetCenter( position );
    }

    m_crosshairPosition = position;
    m_crosshairMoves++;
    m_cursorPosition = position;
}


void WX_VIEW_CONTROLS::WarpPointerTo( const VECTOR2D& aPosition, bool aWorldCoordinates, bool aWarpView )
{
    if( aWorldCoordinates )
    {
        VECTOR2D world = clampPoint( aPosition );
        wxPoint  screenPos = saturatingPoint( m_view->ToScreen( world ) );
        VECTOR2D size = m_view->GetScreenSize();

        // A target on the screen only needs the pointer moved. One outside is centred first, after
        // which the middle of the screen is its pixel. Without aWarpView the pointer stays where
        // it is, but the refresh is still posted.
        if( screenPos.x >= 0 && screenPos.y >= 0 && screenPos.x <= size.x && screenPos.y <= size.y )
        {
            m_platform.warpPointer( m_parentPanel, screenPos.x, screenPos.y );
        }
        else if( aWarpView )
        {
            m_view->SetCenter( world );
            m_platform.warpPointer( m_parentPanel, static_cast<int>( size.x ) / 2, static_cast<int>( size.y ) / 2 );
        }
    }
    else
    {
        m_platform.warpPointer( m_parentPanel, static_cast<int>( aPosition.x ), static_cast<int>( aPosition.y ) );
    }

    postPointerRefresh( m_updateCursor );
}


void WX_VIEW_CONTROLS::PanToCursor()
{
    m_centerOnCursorCount++;

    const VECTOR2D size = m_view->GetScreenSize();
    const wxPoint  center( saturatingInt( std::round( size.x * 0.5 ) ), saturatingInt( std::round( size.y * 0.5 ) ) );
    const VECTOR2D pointer = GetClientMousePosition();

    if( wxPoint( static_cast<int>( pointer.x ), static_cast<int>( pointer.y ) ) == center )
        return;

    // Read before the warp, because the pointer motion that follows may change the cursor.
    VECTOR2D cursor = GetCursorPosition( m_settings.m_snapping );

    if( m_platform.warpPointer( m_parentPanel, center.x, center.y ) )
    {
        // The view moves only after a successful warp, so the cursor's point ends up under the
        // pointer. The drag start is moved to the centre as well, or a running drag would take the
        // warp for a movement.
        m_view->SetCenter( cursor );
        m_dragStartPoint = VECTOR2D( center.x, center.y );
    }
}


void WX_VIEW_CONTROLS::LimitCursorToMargin( bool aWarp )
{
    const VECTOR2D size = m_view->GetScreenSize();
    // The extra two pixels keep the result just inside the zone that triggers auto-panning. For
    // 1000 by 800 and a margin of 0.125 the border is 102, so the cursor is kept between 102 and
    // 898 across and 102 and 698 down.
    const int      border = static_cast<int>( std::min( size.y * m_settings.m_autoPanMargin,
                                                        size.x * m_settings.m_autoPanMargin ) )
                       + 2;

    VECTOR2D topLeft = m_view->ToWorld( VECTOR2D( border, border ) );
    VECTOR2D bottomRight = m_view->ToWorld( VECTOR2D( size.x - border, size.y - border ) );
    VECTOR2D position = GetMousePosition( true );

    position.x = std::max( position.x, topLeft.x );
    position.x = std::min( position.x, bottomRight.x );
    position.y = std::max( position.y, topLeft.y );
    position.y = std::min( position.y, bottomRight.y );

    SetCursorPosition( position, false, false, 0 );

    if( aWarp )
        WarpPointerTo( position, true, false );
}


bool WX_VIEW_CONTROLS::ClampPointerToClient( int& aX, int& aY )
{
    if( !m_parentPanel )
        return false;

    wxSize client = m_parentPanel->GetClientSize();
    // The last valid pixel is the size minus one. The inner max() keeps the upper limit at 0 for
    // an empty window, since std::clamp() requires a limit not below the lower one. The arguments
    // change only when the call returns true.
    int    x = std::clamp( aX, 0, std::max( 0, client.x - 1 ) );
    int    y = std::clamp( aY, 0, std::max( 0, client.y - 1 ) );

    if( x == aX && y == aY )
        return false;

    aX = x;
    aY = y;
    m_platform.warpPointer( m_parentPanel, x, y );
    return true;
}


void WX_VIEW_CONTROLS::FocusCanvasIfActive()
{
    // Never takes the focus from a control in which the user may be typing, nor pulls it into a
    // window that is not active.
    if( !m_parentPanel || QOUI::IsInputControlFocused() )
        return;

    if( m_platform.isTopLevelActive( m_parentPanel->GetParent() ) )
        m_parentPanel->SetFocus();
}


// Updates m_cursorPosition at once but only queues the event, so its handlers run later from the
// event loop. The panel is required as the receiver.
void WX_VIEW_CONTROLS::postPointerRefresh( bool aSetModifiers )
{
    wxCHECK_RET( m_parentPanel, wxS( "need an object to post event to" ) );

    VECTOR2D      pos = GetClientMousePosition();
    wxMouseEvent  moveEvent( EVT_POINTER_REFRESH );
    moveEvent.SetX( static_cast<int>( pos.x ) );
    moveEvent.SetY( static_cast<int>( pos.y ) );

    // An event built by hand carries no key state, so the modifiers are read from the keyboard
    // when the caller wants them.
    if( aSetModifiers )
    {
        moveEvent.SetControlDown( m_platform.keyDown( WXK_CONTROL ) );
        moveEvent.SetShiftDown( m_platform.keyDown( WXK_SHIFT ) );
        moveEvent.SetAltDown( m_platform.keyDown( WXK_ALT ) );
    }

    m_cursorPosition = clampPoint( m_view->ToWorld( pos ) );
    wxPostEvent( m_parentPanel, moveEvent );
}
} // namespace QOGFX
