/*
 * Drives the canvas's view controls through their event handlers and checks the resulting state,
 * view centre and scale. The fixture replaces the platform calls with lambdas over its own
 * members, so pointer, keys and focus are whatever a test assigns, and warps are recorded.
 * Handlers are called directly, without an event loop, and timer steps are made by hand. Scale and
 * centre carry over from one gesture to the next, so tests reset them wherever an expected move is
 * given in world units. At scale 1 one screen pixel equals one world unit, which most of the
 * expected numbers rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <wx/frame.h>

#include <common_settings.h>
#include <gal/zoom_controller.h>
#include <pgm_base.h>
#include <gal_display_options_common.h>
#include <view/view.h>
#include <view/wx_view_controls.h>

#include "../../support/assert_recorder.h"
#include "../../support/log_capture.h"
#include "../draw_frame/test_draw_panel.h"

namespace
{
using QOGFX::WX_VIEW_CONTROLS;

/// View controls on a 600 x 400 canvas whose pointer, warps, keys and focus are faked.
class GuiViewControls : public ::testing::Test
{
protected:
    // The panel is made in the body because it needs the frame and the options. The view's screen
    // size is set explicitly, so expected values do not depend on the size the window system gives
    // the hidden frame.
    GuiViewControls() :
            m_log( wxS( "ORVIL_ZOOM_SCROLL" ) ),
            m_frame( new wxFrame( nullptr, wxID_ANY, wxS( "canvas" ) ) )
    {
        m_panel = new TEST_DRAW_PANEL( m_frame, wxSize( 600, 400 ), m_options,
                                       EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );
        m_view = m_panel->GetView();
        m_view->SetScreenSize( VECTOR2D( 600, 400 ) );
        m_controls = m_panel->GetViewControls();

        QOGFX::VIEW_CONTROLS_PLATFORM platform;
        // m_pointer is kept in client coordinates, while the controls expect a screen position
        // here.
        platform.mousePosition = [this] { return m_panel->ClientToScreen( m_pointer ); };
        // Moves the fake pointer as well as recording the warp, so a later position query agrees
        // with where the controls put it.
        platform.warpPointer = [this]( wxWindow*, int aX, int aY )
        {
            m_warps.emplace_back( aX, aY );
            m_pointer = wxPoint( aX, aY );
            return true;
        };
        platform.infiniteDragPrepare = []( wxWindow* ) { return true; };
        platform.infiniteDragRelease = [] {};
        // Looking up a key that was never set inserts false, so keys count as released unless a
        // test presses them.
        platform.keyDown = [this]( int aKey ) { return m_keys[aKey]; };
        platform.hasFocus = [this]( wxWindow* ) { return m_focused; };
        platform.isTopLevelActive = []( wxWindow* ) { return false; };
        m_controls->SetPlatform( platform );
    }

    // The panel and its controls go with the frame while the members used by the platform lambdas
    // are still alive.
    ~GuiViewControls() override { delete m_frame; }

    // Sets the fake pointer and the event position together, so both sources agree. The button
    // flags describe what is held during the motion and send no press event.
    void motion( int aX, int aY, bool aRightDown = false, bool aMiddleDown = false )
    {
        m_pointer = wxPoint( aX, aY );
        wxMouseEvent event( wxEVT_MOTION );
        event.SetPosition( m_pointer );
        event.SetRightDown( aRightDown );
        event.SetMiddleDown( aMiddleDown );
        m_controls->onMotion( event );
    }

    void button( wxEventType aType, int aX, int aY )
    {
        wxMouseEvent event( aType );
        event.SetPosition( wxPoint( aX, aY ) );
        m_controls->onButton( event );
    }

    // Changes a copy of the current settings and applies it whole, so fields that the callback
    // leaves alone keep their values.
    template <typename FUNC>
    void settings( FUNC aChange )
    {
        QOGFX::VC_SETTINGS values = m_controls->GetSettings();
        aChange( values );
        m_controls->ApplySettings( values );
    }

    LOG_CAPTURE              m_log;
    GAL_DISPLAY_OPTIONS_IMPL m_options;
    wxFrame*                 m_frame;
    TEST_DRAW_PANEL*         m_panel;
    QOGFX::VIEW*             m_view;
    WX_VIEW_CONTROLS*        m_controls;
    wxPoint                  m_pointer;
    std::vector<wxPoint>     m_warps;
    std::map<int, bool>      m_keys;
    bool                     m_focused = true;
};
} // namespace


TEST_F( GuiViewControls, AutoPanBorderAndStates )
{
    settings( []( QOGFX::VC_SETTINGS& s ) { s.m_autoPan = true; s.m_autoPanAllowed = true; s.m_autoPanMargin = 0.02f; } );
    m_view->SetScreenSize( VECTOR2D( 1000, 600 ) );

    // Border 12: x = 5 is 7 pixels inside it.
    motion( 5, 300 );
    EXPECT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::AUTO_PANNING );
    // The border is 2 % of the shorter side, 0.02 * 600 = 12; the longer side would give 20. The
    // direction is the signed depth, 5 - 12 = -7, and y = 300 is far from both horizontal edges.
    EXPECT_EQ( m_controls->GetPanDirection(), VECTOR2D( -7, 0 ) );
    EXPECT_TRUE( m_controls->GetPanTimer().IsRunning() );

    // A pan step moves the view left and keeps the timer going.
    VECTOR2D before = m_view->GetCenter();
    wxTimerEvent tick( m_controls->GetPanTimer() );
    // Calling the handler directly makes exactly one pan step, with no waiting for the real timer.
    m_controls->onTimer( tick );
    EXPECT_LT( m_view->GetCenter().x, before.x );

    motion( 500, 300 );
    EXPECT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::IDLE );
    EXPECT_FALSE( m_controls->GetPanTimer().IsRunning() );

    // A tiny screen still has a 2-pixel border.
    m_view->SetScreenSize( VECTOR2D( 20, 20 ) );
    motion( 1, 10 );
    // 2 % of 20 is 0.4, so the minimum of 2 applies and 1 - 2 = -1.
    EXPECT_EQ( m_controls->GetPanDirection(), VECTOR2D( -1, 0 ) );

    // Without focus the next step ends auto-panning.
    m_focused = false;
    // The faked top-level window is never active either, so nothing else keeps the panning alive.
    m_controls->onTimer( tick );
    EXPECT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::IDLE );
}


TEST_F( GuiViewControls, HeldPanKeyPansWithThePointerOnly )
{
    settings( []( QOGFX::VC_SETTINGS& s ) { s.m_autoPan = true; s.m_panKey = 'P'; } );
    m_keys['P'] = true;

    motion( 2, 200, true );
    motion( 1, 200, true );
    EXPECT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::IDLE );
    EXPECT_FALSE( m_controls->GetPanTimer().IsRunning() );
    // The pointer goes from x = 2 to x = 1. The content follows it one pixel left, so the centre
    // moves one unit right. Both points are within reach of even the narrowest 2-pixel border, yet
    // no auto-panning starts while the key is held.
    EXPECT_DOUBLE_EQ( m_view->GetCenter().x, 1.0 );
}


TEST_F( GuiViewControls, DragZoomAndPan )
{
    // The values pick the drag action for each button: 1 zooms and 2 pans, as the states reached
    // below show.
    settings( []( QOGFX::VC_SETTINGS& s ) { s.m_zoomSpeed = 5; s.m_dragRight = 1; s.m_dragMiddle = 2; } );

    // Right drag zooms: 100 pixels up at speed 5 scales by e^0.5.
    button( wxEVT_RIGHT_DOWN, 300, 300 );
    ASSERT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::DRAG_ZOOMING );
    double scale = m_view->GetScale();
    motion( 300, 200, true );
    // The exponent is distance times speed times 0.001: 100 * 5 * 0.001 = 0.5. Moving up enlarges.
    EXPECT_NEAR( m_view->GetScale(), scale * std::exp( 0.5 ), 1e-9 );
    button( wxEVT_RIGHT_UP, 300, 200 );
    EXPECT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::IDLE );

    // Middle drag pans; leaving on the right wraps one width left and the next motion is ignored.
    m_view->SetScale( 1.0 );
    // The zoom drag changed the scale, so scale and centre are reset to make one pixel of panning
    // equal one unit.
    m_view->SetCenter( VECTOR2D( 0, 0 ) );
    button( wxEVT_MIDDLE_DOWN, 590, 100 );
    ASSERT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::DRAG_PANNING );
    motion( 600, 100, false, true );
    // From 590 to 600 the content moves 10 pixels right, so the centre goes to -10. The move is
    // applied before the wrap.
    EXPECT_DOUBLE_EQ( m_view->GetCenter().x, -10.0 );
    ASSERT_FALSE( m_warps.empty() );
    // x = 600 is the first column outside the 600-pixel canvas, and one width to the left is 0.
    // The row is kept.
    EXPECT_EQ( m_warps.back(), wxPoint( 0, 100 ) );
    motion( 0, 100, false, true );
    // This motion stands for the one caused by the warp. Counted as a drag it would throw the view
    // back by 600 pixels.
    EXPECT_DOUBLE_EQ( m_view->GetCenter().x, -10.0 );
    motion( 5, 100, false, true );
    // Panning resumes from the warped position: 5 pixels from x = 0 take the centre from -10 to
    // -15.
    EXPECT_DOUBLE_EQ( m_view->GetCenter().x, -15.0 );

    // Losing focus cancels the drag.
    m_controls->CancelDrag();
    // No button release was sent, so CancelDrag alone has to end the drag.
    EXPECT_EQ( m_controls->GetState(), WX_VIEW_CONTROLS::IDLE );
}


TEST_F( GuiViewControls, ProgrammedCursorSurvivesOneMotionAndIsClamped )
{
    m_controls->SetCursorPosition( VECTOR2D( 40, 50 ), false );
    motion( 10, 10 );
    // The first motion after a programmed position is swallowed, otherwise a stray event would
    // undo the placement at once. The second one hands the cursor back to the pointer, even though
    // the pointer has not moved.
    EXPECT_EQ( m_controls->GetCursorPosition( false ), VECTOR2D( 40, 50 ) );
    motion( 10, 10 );
    EXPECT_EQ( m_controls->GetCursorPosition( false ), m_view->ToWorld( VECTOR2D( 10, 10 ) ) );

    m_controls->ForceCursorTo( true, VECTOR2D( 3e9, -3e9 ) );
    // The limit is one below the largest 32-bit signed value, 2147483647 - 1, and is the same in
    // both directions. A forced position is clamped as well.
    EXPECT_EQ( m_controls->GetCursorPosition( false ), VECTOR2D( 2147483646.0, -2147483646.0 ) );
}


TEST_F( GuiViewControls, ZoomControllerFollowsTheSettings )
{
    // These settings belong to the whole program, so the old values are saved here and put back at
    // the end for other tests.
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    bool             savedAuto = common->m_ZoomSpeedAuto;
    bool             savedAcceleration = common->m_ZoomAcceleration;
    int              savedSpeed = common->m_ZoomSpeed;

    struct CASE
    {
        bool   autoSpeed;
        bool   acceleration;
        double scale;
        bool   accelerating;
    };

    // Automatic speed wins over acceleration and ignores the speed of 7. With acceleration the
    // speed is used as it is, 7.0; without it the constant controller gets 7 * 0.001 = 0.007.
    for( const CASE& c : { CASE{ true, true, 0.002, false }, CASE{ false, true, 7.0, true },
                           CASE{ false, false, 0.007, false } } )
    {
        common->m_ZoomSpeedAuto = c.autoSpeed;
        common->m_ZoomAcceleration = c.acceleration;
        common->m_ZoomSpeed = 7;
        m_controls->LoadSettings();

        if( c.accelerating )
        {
            // LoadSettings makes the controller anew, so it is fetched again in each round. The
            // cast gives null for the wrong kind, which the assertion below catches.
            auto* zoom = dynamic_cast<QOGFX::ACCELERATING_ZOOM_CONTROLLER*>( m_controls->GetZoomController() );
            ASSERT_TRUE( zoom );
            EXPECT_DOUBLE_EQ( zoom->GetScale(), c.scale );
            EXPECT_EQ( zoom->GetTimeout().count(), 500 );
        }
        else
        {
            auto* zoom = dynamic_cast<QOGFX::CONSTANT_ZOOM_CONTROLLER*>( m_controls->GetZoomController() );
            ASSERT_TRUE( zoom );
            EXPECT_DOUBLE_EQ( zoom->GetScale(), c.scale );
        }
    }

    common->m_ZoomSpeedAuto = savedAuto;
    common->m_ZoomAcceleration = savedAcceleration;
    common->m_ZoomSpeed = savedSpeed;
}


TEST_F( GuiViewControls, WheelGesturesAndScrollBars )
{
    settings( []( QOGFX::VC_SETTINGS& s )
              {
                  // These are wxWidgets key codes: 308 is the control key and 306 is shift,
                  // matching the flags set on the events below.
                  s.m_zoomModifier = 308;
                  s.m_panHModifier = 306;
                  s.m_centerOnZoom = false;
                  s.m_reverseZoom = false;
              } );

    struct CASE
    {
        const char* name;
        int         axis;
        int         rotation;
        bool        control;
        bool        shift;
        bool        reverse;
        VECTOR2D    move;  ///< centre change at scale 1
        bool        zooms;
        bool        skipped;
    };

    // A turn of 120 pans by 120 * 0.001 = 0.12 of the screen: 0.12 * 400 = 48 vertically and 0.12
    // * 600 = 72 across. Shift turns a vertical wheel into a leftward pan, while the horizontal
    // axis pans right and does not zoom even with control held.
    const CASE cases[] = {
        { "shift and control pass", 0, 120, true, true, false, { 0, 0 }, false, true },
        { "plain turn pans", 0, 120, false, false, false, { 0, -48 }, false, false },
        { "control zooms", 0, 120, true, false, false, { 0, 0 }, true, true },
        { "shift pans across", 0, 120, false, true, false, { -72, 0 }, false, false },
        { "horizontal with control", 1, 120, true, false, false, { 72, 0 }, false, false },
    };

    for( const CASE& c : cases )
    {
        // Each case starts from the same view, so its move does not depend on the cases before it.
        m_view->SetScale( 1.0 );
        m_view->SetCenter( VECTOR2D( 0, 0 ) );

        wxMouseEvent wheel( wxEVT_MOUSEWHEEL );
        wheel.m_wheelAxis = c.axis ? wxMOUSE_WHEEL_HORIZONTAL : wxMOUSE_WHEEL_VERTICAL;
        wheel.m_wheelRotation = c.rotation;
        wheel.SetControlDown( c.control );
        wheel.SetShiftDown( c.shift );
        // The pointer is at the screen centre, so zooming about it leaves the view centre where it
        // was and the zoom case can expect no move.
        wheel.SetPosition( wxPoint( 300, 200 ) );
        m_controls->onWheel( wheel );

        EXPECT_NEAR( m_view->GetCenter().x, c.move.x, 1e-9 ) << c.name;
        EXPECT_NEAR( m_view->GetCenter().y, c.move.y, 1e-9 ) << c.name;
        EXPECT_EQ( m_view->GetScale() > 1.0, c.zooms ) << c.name;
        // Skipped events go on to other handlers. This holds for the zoom and for the unclaimed
        // key combination, while panning consumes the event.
        EXPECT_EQ( wheel.GetSkipped(), c.skipped ) << c.name;
    }

    // Reversed zooming shrinks on a forward turn.
    settings( []( QOGFX::VC_SETTINGS& s ) { s.m_reverseZoom = true; } );
    m_view->SetScale( 1.0 );
    wxMouseEvent reverse( wxEVT_MOUSEWHEEL );
    reverse.m_wheelRotation = 120;
    reverse.SetControlDown( true );
    // The modifiers from the start of the test still apply, so control still selects zooming and
    // only the direction changes.
    m_controls->onWheel( reverse );
    EXPECT_LT( m_view->GetScale(), 1.0 );

    // Scroll bar pages move half a screen, lines 5 %.
    m_view->SetScale( 1.0 );
    struct SCROLL
    {
        wxEventType type;
        int         orientation;
        VECTOR2D    move;
    };

    // Half of the height is 400 / 2 = 200, and 5 % of the width is 600 * 0.05 = 30. On a
    // horizontal bar LINEUP means left, hence the minus sign.
    for( const SCROLL& c : { SCROLL{ wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL, { 0, 200 } },
                             SCROLL{ wxEVT_SCROLLWIN_LINEUP, wxHORIZONTAL, { -30, 0 } } } )
    {
        m_view->SetCenter( VECTOR2D( 0, 0 ) );
        wxScrollWinEvent scroll( c.type, 0, c.orientation );
        m_controls->onScroll( scroll );
        EXPECT_NEAR( m_view->GetCenter().x, c.move.x, 1e-9 );
        EXPECT_NEAR( m_view->GetCenter().y, c.move.y, 1e-9 );
    }

    ASSERT_RECORDER  recorder;
    wxScrollWinEvent unknown( wxEVT_SCROLLWIN_THUMBRELEASE + 1000, 0, wxVERTICAL );
    // The type matches no scroll event, so the handler must reach its assertion. The recorder is
    // created beforehand so that it can catch it.
    m_controls->onScroll( unknown );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxS( "false" ), wxS( "Unhandled event type" ) ) );

    // Scroll bars follow the viewport and stay alone while it does not change.
    m_view->SetBoundary( VECTOR2D( -1000, -1000 ), VECTOR2D( 1000, 1000 ) );
    m_controls->UpdateScrollbars();
    m_controls->UpdateScrollbars(); // the first setting changes the thumb, which the range counts
    // The position is changed behind the controls' back as a marker. If the next update wrote to
    // the scroll bar again, the 5 would be lost.
    m_panel->SetScrollPos( wxHORIZONTAL, 5 );
    int range = m_panel->GetScrollRange( wxHORIZONTAL );
    m_controls->UpdateScrollbars();
    EXPECT_EQ( m_panel->GetScrollRange( wxHORIZONTAL ), range );
    EXPECT_EQ( m_panel->GetScrollPos( wxHORIZONTAL ), 5 );
}


TEST_F( GuiViewControls, MagnifyAndPanGesture )
{
    // Magnifying by 0.5 about the screen centre scales by 1.5 and keeps the centre.
    wxMouseEvent magnify( wxEVT_MAGNIFY );
    magnify.m_magnification = 0.5f;
    magnify.SetPosition( wxPoint( 300, 200 ) );
    m_controls->onMagnify( magnify );
    // Relies on the view starting at scale 1: the factor is 1 + 0.5. The gesture is also passed on
    // to other handlers.
    EXPECT_DOUBLE_EQ( m_view->GetScale(), 1.5 );
    EXPECT_TRUE( magnify.GetSkipped() );

    // The content follows the fingers.
    m_view->SetScale( 2.0 );
    m_view->SetCenter( VECTOR2D( 0, 0 ) );
    wxPanGestureEvent pan;
    pan.SetDelta( wxPoint( 20, -10 ) );
    m_controls->onPanGesture( pan );
    // The finger movement is divided by the scale and reversed: 20 / 2 gives -10 and -10 / 2 gives
    // 5. These values are exact in floating point, so a plain comparison works.
    EXPECT_EQ( m_view->GetCenter(), VECTOR2D( -10, 5 ) );
}
