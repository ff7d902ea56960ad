/*
 * Checks how the canvas panel schedules repaints, resizes its surface, forwards events and changes
 * or recovers its drawing back end. A fixture owns a hidden frame, and panels are created as its
 * children with clocks that read fixture members, so a test moves time by assigning a number.
 * Failures are injected through static setters on the drawing classes before a repaint or a
 * switch. The results are then read from the panel, the captured message boxes and the captured
 * trace lines. Because the injected failures are static, they have to be cleared or they would
 * leak into the next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <wx/frame.h>

#include <class_draw_panel_gal.h>
#include <gal/cairo/cairo_gal.h>
#include <gal/opengl/opengl_gal.h>
#include <gal_display_options_common.h>
#include <gal/painter.h>
#include <view/view_overlay.h>
#include <view/view.h>
#include <view/wx_view_controls.h>

#include "../../support/assert_recorder.h"
#include "../../support/log_capture.h"
#include "../../support/modal_capture.h"
#include "../draw_frame/test_draw_panel.h"

namespace
{
/// A frame holding one canvas, with a hand-driven clock and faked platform pointer.
class GuiDrawPanel : public ::testing::Test
{
protected:
    // Feature-check errors and scripted failures are static, so both are cleared here in case an
    // earlier test ended before using them up.
    GuiDrawPanel() :
            m_log( wxS( "ORVIL_DRAW_PANEL" ) ),
            m_frame( new wxFrame( nullptr, wxID_ANY, wxS( "canvas" ) ) )
    {
        QOGFX::OPENGL_GAL::SetFeatureCheckError( wxEmptyString );
        QOGFX::GAL::ScriptDrawingFailures( {} );
    }

    // Deleting the frame also deletes its child panels. This happens in the destructor body, while
    // the clock members that the panels' lambdas read still exist.
    ~GuiDrawPanel() override
    {
        QOGFX::GAL::ScriptDrawingFailures( {} );
        delete m_frame;
    }

    // The frame owns the returned panel. The clocks capture the fixture rather than a value, so a
    // later change to m_now or m_utc is seen by panels that already exist.
    TEST_DRAW_PANEL* makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE aType )
    {
        auto* panel = new TEST_DRAW_PANEL( m_frame, wxSize( 600, 400 ), m_options, aType );
        panel->SetClocks( [this] { return m_now; }, [this] { return m_utc; } );
        return panel;
    }

    LOG_CAPTURE              m_log;
    MODAL_CAPTURE            m_boxes;
    GAL_DISPLAY_OPTIONS_IMPL m_options;
    wxFrame*                 m_frame;
    // Milliseconds used for repaint spacing. The error dialog cool-down reads m_utc instead, so
    // the two can be moved separately.
    long long                m_now = 100000;
    long long                m_utc = 0;
};
} // namespace


TEST_F( GuiDrawPanel, RefreshIsRateLimited )
{
    TEST_DRAW_PANEL* panel = makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );
    panel->ForceRefresh();
    ASSERT_TRUE( panel->IsDrawingEnabled() );
    EXPECT_EQ( panel->GetPaintEventCount(), 1u );

    // 1 ms after the last repaint: a 2 ms one-shot; a second request leaves it alone.
    m_now += 1;
    panel->Refresh();
    EXPECT_TRUE( panel->GetRefreshTimer().IsRunning() );
    EXPECT_TRUE( panel->GetRefreshTimer().IsOneShot() );
    EXPECT_EQ( panel->GetRefreshTimer().GetInterval(), 2 );
    m_now += 1;
    panel->Refresh();
    // At 2 ms after the repaint a recomputed wait would be 1 ms. The interval is still 2 because a
    // running timer is not restarted.
    EXPECT_EQ( panel->GetRefreshTimer().GetInterval(), 2 );
    EXPECT_EQ( panel->GetPaintEventCount(), 1u );

    // Unsynchronised swapping spaces repaints 16 ms apart.
    const_cast<wxTimer&>( panel->GetRefreshTimer() ).Stop();
    panel->GetGAL()->SetSwapInterval( 0 );
    // The timer had to be stopped first, since a pending one would have kept its old interval. 2
    // ms have passed since the repaint, so 16 - 2 = 14 remain.
    panel->Refresh();
    EXPECT_EQ( panel->GetRefreshTimer().GetInterval(), 14 );

    // A busy repaint leaves the request to the idle handler.
    const_cast<wxTimer&>( panel->GetRefreshTimer() ).Stop();
    m_now += 100;
    // 100 ms have gone by, so the rate limit no longer holds the repaint back. The context lock is
    // the only thing that defers it.
    panel->GetGAL()->LockContext( 7 );
    panel->Refresh();
    EXPECT_TRUE( panel->NeedsIdleRefresh() );
    panel->GetGAL()->UnlockContext( 7 );

    m_now += 100;
    wxIdleEvent idle;
    // ProcessEvent runs the handler before it returns, so the repaint count can be checked at
    // once, without an event loop.
    panel->GetEventHandler()->ProcessEvent( idle );
    EXPECT_FALSE( panel->NeedsIdleRefresh() );
    EXPECT_EQ( panel->GetPaintEventCount(), 2u );
}


TEST_F( GuiDrawPanel, ResizeKeepsTheSurfaceAtLeastTenPixels )
{
    TEST_DRAW_PANEL* panel = makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );

    struct CASE
    {
        wxSize   client;
        VECTOR2I surface;
    };

    // The surface is one pixel larger than the client area and at least 10 each way: 5 + 1 = 6 is
    // raised to 10, and 100 x 50 gives 101 x 51. The order matters, because the last case needs
    // the 101 x 51 surface left by the one before it. A match with the client size ends the
    // handler early, so the surface does not grow to 102 x 52.
    for( const CASE& c : { CASE{ { 5, 5 }, { 10, 10 } }, CASE{ { 100, 50 }, { 101, 51 } },
                           CASE{ { 101, 51 }, { 101, 51 } } } )
    {
        panel->SetClientSize( c.client );
        // SetClientSize may send a size event of its own. Clearing the dirty marks after it means
        // that any mark found later comes from the explicit onSize call.
        panel->GetView()->ClearTargetsDirty();
        wxSizeEvent size( panel->GetSize() );
        panel->onSize( size );
        EXPECT_EQ( panel->GetGAL()->GetScreenPixelSize(), c.surface ) << c.client.x;

        // The same size as the surface changes nothing.
        bool unchanged = c.client == wxSize( c.surface.x, c.surface.y );
        EXPECT_EQ( panel->GetView()->IsTargetDirty( QOGFX::TARGET_CACHED ), !unchanged ) << c.client.x;
    }
}


TEST_F( GuiDrawPanel, EveryCanvasEventReachesTheDispatcher )
{
    auto*          panel = new EDA_DRAW_PANEL_GAL( m_frame, wxID_ANY, wxPoint( 0, 0 ), wxSize( 300, 200 ), m_options,
                                                   EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );
    // The spy lives on the stack while the panel lives until the fixture deletes the frame, so the
    // panel must let go of the spy before the test returns.
    DISPATCHER_SPY spy;
    panel->SetEventDispatcher( &spy );

    const wxEventType mouseTypes[] = {
        wxEVT_LEFT_UP,   wxEVT_LEFT_DOWN,   wxEVT_LEFT_DCLICK,   wxEVT_RIGHT_UP,  wxEVT_RIGHT_DOWN,
        wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_DCLICK, wxEVT_AUX1_UP,
        wxEVT_AUX1_DOWN, wxEVT_AUX1_DCLICK, wxEVT_AUX2_UP,     wxEVT_AUX2_DOWN, wxEVT_AUX2_DCLICK,
        wxEVT_MOTION,    wxEVT_MOUSEWHEEL,  wxEVT_MAGNIFY,     QOGFX::EVT_POINTER_REFRESH
    };

    for( wxEventType type : mouseTypes )
    {
        wxMouseEvent event( type );
        panel->GetEventHandler()->ProcessEvent( event );
    }

    for( wxEventType type : { wxEVT_CHAR, wxEVT_CHAR_HOOK } )
    {
        wxKeyEvent event( type );
        panel->GetEventHandler()->ProcessEvent( event );
    }

    // 19 mouse types and 2 key types make 21. A type that is not bound, or is delivered twice,
    // changes the total.
    ASSERT_EQ( spy.m_types.size(), 21u );

    // Losing the focus resets the dispatcher's buttons.
    wxFocusEvent lost( wxEVT_KILL_FOCUS );
    panel->GetEventHandler()->ProcessEvent( lost );
    EXPECT_EQ( spy.m_resets, 1 );
    panel->SetEventDispatcher( nullptr );
}


TEST_F( GuiDrawPanel, SwitchingBackends )
{
    TEST_DRAW_PANEL* panel = makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE_CAIRO );
    // The fixture never shows its frame, so the tests set this flag again before each forced
    // repaint that has to reach the drawing code.
    panel->SetForcePaintOnce( true );
    panel->ForceRefresh();
    ASSERT_TRUE( panel->IsDrawingEnabled() );

    // The type in use: nothing to do, drawing goes on.
    EXPECT_TRUE( panel->SwitchBackend( EDA_DRAW_PANEL_GAL::GAL_TYPE_CAIRO ) );
    EXPECT_TRUE( panel->IsDrawingEnabled() );

    // A failing feature check falls back to software, with one notice.
    QOGFX::OPENGL_GAL::SetFeatureCheckError( wxS( "no shaders" ) );
    // The result is true even though the requested type was not used, because a working back end
    // was installed. GetBackend tells which one it is.
    EXPECT_TRUE( panel->SwitchBackend( EDA_DRAW_PANEL_GAL::GAL_TYPE_OPENGL ) );
    EXPECT_EQ( panel->GetBackend(), EDA_DRAW_PANEL_GAL::GAL_TYPE_CAIRO );
    EXPECT_TRUE( dynamic_cast<QOGFX::CAIRO_GAL*>( panel->GetGAL() ) );
    ASSERT_EQ( m_boxes.Messages().size(), 1u );
    EXPECT_EQ( m_boxes.Messages()[0].message, wxS( "Could not use OpenGL, falling back to software rendering" ) );
    EXPECT_EQ( m_boxes.Messages()[0].extendedMessage, wxS( "no shaders" ) );
    // A real change of back end leaves drawing disabled, unlike the request for the current type
    // above.
    EXPECT_FALSE( panel->IsDrawingEnabled() );

    QOGFX::OPENGL_GAL::SetFeatureCheckError( wxEmptyString );
    EXPECT_TRUE( panel->SwitchBackend( EDA_DRAW_PANEL_GAL::GAL_TYPE_OPENGL ) );
    EXPECT_EQ( panel->GetBackend(), EDA_DRAW_PANEL_GAL::GAL_TYPE_OPENGL );
    EXPECT_TRUE( panel->GetView()->IsOpenGL() );
    // Still the one box from the earlier fallback: a successful switch shows none.
    EXPECT_EQ( m_boxes.Messages().size(), 1u );

    // A layer that cannot be made leaves one that draws nothing.
    QOGFX::OPENGL_GAL::SetConstructionError( "no context" );
    panel->SwitchBackend( EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );
    // The step through GAL_TYPE_NONE is needed, because OpenGL was already in use and asking for
    // it again would return early without constructing anything.
    EXPECT_FALSE( panel->SwitchBackend( EDA_DRAW_PANEL_GAL::GAL_TYPE_OPENGL ) );
    EXPECT_EQ( panel->GetBackend(), EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );
    EXPECT_EQ( m_boxes.Messages().back().message, wxS( "Error switching GAL backend" ) );
    // This error is static too and the fixture does not reset it, so it has to be cleared here.
    QOGFX::OPENGL_GAL::SetConstructionError( "" );
}


TEST_F( GuiDrawPanel, DrawingFailuresRebuildOnceThenFallBack )
{
    TEST_DRAW_PANEL* panel = makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE_OPENGL );
    panel->SetForcePaintOnce( true );

    // First failure: the same back end again, repainted by the timer.
    QOGFX::GAL::ScriptDrawingFailures( { "lost context", "lost again" } );
    // Each failing repaint takes one scripted message: this one gets "lost context" and the next
    // gets "lost again".
    panel->ForceRefresh();
    EXPECT_EQ( panel->GetBackend(), EDA_DRAW_PANEL_GAL::GAL_TYPE_OPENGL );
    EXPECT_TRUE( panel->GetRefreshTimer().IsRunning() );
    // The first recovery is silent for the user and leaves only a trace line.
    EXPECT_TRUE( m_boxes.Messages().empty() );
    EXPECT_TRUE( m_log.Has( wxS( "DoRePaint exception: lost context" ) ) );

    // Second failure before a good repaint: software rendering.
    panel->SetForcePaintOnce( true );
    panel->ForceRefresh();
    EXPECT_EQ( panel->GetBackend(), EDA_DRAW_PANEL_GAL::GAL_TYPE_CAIRO );
    ASSERT_EQ( m_boxes.Messages().size(), 1u );
    EXPECT_EQ( m_boxes.Messages()[0].message, wxS( "Could not use OpenGL, falling back to software rendering" ) );
    EXPECT_EQ( m_boxes.Messages()[0].extendedMessage, wxS( "lost again" ) );

    // Then it draws.
    panel->SetForcePaintOnce( true );
    panel->ForceRefresh();
    EXPECT_GT( panel->GetGAL()->GetFramesDrawn(), 0 );
    // The script is used up, so this repaint succeeds and clears the flag. A later failure would
    // again get one quiet rebuild before any fallback.
    EXPECT_FALSE( panel->m_backendRecoveryTried );
}


TEST_F( GuiDrawPanel, ErrorDialogsCoolDownForThirtySeconds )
{
    TEST_DRAW_PANEL* panel = makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE_CAIRO );
    LOG_CAPTURE      cooldown( wxS( "ORVIL_GAL_OPENGL_ERROR" ) );

    // Makes one repaint fail at the given time. Setting m_backendRecoveryTried skips the quiet
    // rebuild, so every call goes straight to the error reporting.
    auto failAt = [&]( long long aUtc )
    {
        m_utc = aUtc;
        panel->m_backendRecoveryTried = true;
        QOGFX::GAL::ScriptDrawingFailures( { "broken" } );
        panel->SetForcePaintOnce( true );
        panel->ForceRefresh();
    };

    auto cooldownBoxes = [&]() { return m_boxes.Messages().size(); };

    // Each failure shows the recovery step's box; the cooldown box shows at 0 s and at 31 s only.
    const long long start = 5000000000LL;
    // The start value does not fit in 32 bits, so the cool-down arithmetic also has to work with
    // 64-bit times.
    failAt( start );
    EXPECT_EQ( cooldownBoxes(), 2u );
    failAt( start + 10000 );
    EXPECT_EQ( cooldownBoxes(), 3u );
    EXPECT_TRUE( cooldown.Has( wxS( "Suppressing graphics error dialog (cooldown): broken" ) ) );
    failAt( start + 31000 );
    // The three failures add 2, 1 and 2 boxes. The 31 s count from the box shown at the start:
    // measured from the suppressed failure at 10 s only 21 s would have passed, so suppressed
    // failures do not extend the cool-down.
    EXPECT_EQ( cooldownBoxes(), 5u );

    for( const CAPTURED_MESSAGE& box : m_boxes.Messages() )
        EXPECT_EQ( box.message, wxS( "Graphics error" ) );
}


TEST_F( GuiDrawPanel, ProfilingTraceAndTheDrawingGuard )
{
    TEST_DRAW_PANEL* panel = makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );
    LOG_CAPTURE      profile( wxS( "ORVIL_GAL_PROFILE" ) );
    panel->SetForcePaintOnce( true );
    panel->ForceRefresh();

    int timings = 0;

    for( const wxString& line : profile.Lines() )
    {
        if( line.StartsWith( wxS( "View timing: view-total: " ) ) )
        {
            ++timings;
            EXPECT_NE( line.Find( wxS( " view-context-destroy: " ) ), wxNOT_FOUND ) << line;
        }
    }

    // One repaint must give exactly one timing line. The first captured line is printed on a
    // mismatch to show what was traced instead.
    EXPECT_EQ( timings, 1 ) << ( profile.Lines().empty() ? wxString( "none" ) : profile.Lines()[0] );

    ASSERT_RECORDER recorder;
    panel->m_drawing = true;
    // The flag imitates destruction in the middle of a repaint, and the recorder must already
    // exist to catch the assertion. A deleted wxWindow removes itself from its parent, so the
    // fixture's frame does not delete the panel again.
    delete panel;
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxS( "!m_drawing" ) ) );
}


TEST_F( GuiDrawPanel, LayersAndDebugOverlay )
{
    TEST_DRAW_PANEL* panel = makePanel( EDA_DRAW_PANEL_GAL::GAL_TYPE_NONE );

    panel->SetTopLayer( 3 );
    panel->SetHighContrastLayer( 5 );
    // Layer 3 is gone: selecting the high contrast layer replaces the set of top layers instead of
    // adding to it.
    EXPECT_EQ( panel->GetView()->GetTopLayers(), std::set<int>{ 5 } );
    EXPECT_EQ( panel->GetPainter()->GetSettings()->GetHighContrastLayers(), std::set<int>{ 5 } );
    EXPECT_EQ( panel->GetView()->GetLayerColorUpdates(), 1 );

    std::shared_ptr<QOGFX::VIEW_OVERLAY> overlay = panel->GetDebugOverlay();
    EXPECT_EQ( panel->GetDebugOverlay(), overlay );
    EXPECT_TRUE( panel->GetView()->Contains( overlay.get() ) );
    panel->ClearDebugOverlay();
    // The local shared pointer keeps the overlay alive after the panel drops it, so its address
    // can still be looked up.
    EXPECT_FALSE( panel->GetView()->Contains( overlay.get() ) );
}
