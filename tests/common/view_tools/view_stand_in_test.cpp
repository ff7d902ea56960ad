// The view and view controls that the view tools drive: scale about an anchor, mirroring,
// snapping to the graphics layer's grid and cursor moves.
#include <gtest/gtest.h>

#include <gal/graphics_abstraction_layer.h>
#include <view/view.h>
#include <view/view_controls.h>

namespace
{
// A view of 800 by 600 pixels with its graphics layer and controls. The controls take the address
// of the view and so are declared after it; the layer is declared before the view and outlives it.
struct VIEW_SETUP
{
    VIEW_SETUP()
    {
        view.SetGAL( &gal );
        view.SetScreenSize( VECTOR2D( 800, 600 ) );
    }

    QOGFX::GAL           gal;
    QOGFX::VIEW          view;
    QOGFX::VIEW_CONTROLS controls{ &view };
};
} // namespace


TEST( ViewStandIn, ScalingKeepsTheAnchorInPlace )
{
    VIEW_SETUP s;
    s.view.SetCenter( VECTOR2D( 10, 20 ) );

    // Taken before the scale changes, as the test compares the anchor's screen position before and
    // after.
    VECTOR2D anchorOnScreen = s.view.ToScreen( VECTOR2D( 110, -30 ) );
    s.view.SetScale( 4.0, VECTOR2D( 110, -30 ) );

    EXPECT_DOUBLE_EQ( s.gal.GetZoomFactor(), 4.0 );
    EXPECT_EQ( s.view.ToScreen( VECTOR2D( 110, -30 ) ), anchorOnScreen );

    // A zero anchor is the centre; scales that are not positive are ignored.
    s.view.SetScale( 2.0, VECTOR2D( 0, 0 ) );
    // Scaling by 4 about (110, -30) moved the centre from (10, 20) to a quarter of its distance
    // from the anchor: 110 - 100 / 4 = 85 and -30 + 50 / 4 = -17.5. The zero anchor then leaves it
    // there.
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 85, -17.5 ) );
    s.view.SetScale( 0.0, VECTOR2D( 1, 1 ) );
    EXPECT_DOUBLE_EQ( s.view.GetScale(), 2.0 );
}


TEST( ViewStandIn, MirroringFlipsScreenDistances )
{
    VIEW_SETUP s;
    s.view.SetScale( 2.0 );
    s.view.SetMirror( true, false );

    // With false, the argument is a distance and not a position, so the centre plays no part: 20 /
    // 2 = 10 with its sign flipped by the x mirror, and 10 / 2 = 5.
    EXPECT_EQ( s.view.ToWorld( VECTOR2D( 20, 10 ), false ), VECTOR2D( -10, 5 ) );
    EXPECT_EQ( s.view.ToWorld( s.view.ToScreen( VECTOR2D( 33, -7 ) ) ), VECTOR2D( 33, -7 ) );
}


TEST( ViewStandIn, CursorSnapsToTheGridUnlessForcedOrRaw )
{
    VIEW_SETUP s;
    s.gal.SetGridSize( VECTOR2D( 10, 25 ) );
    s.controls.WarpMouseCursor( VECTOR2D( 14, 13 ), true );

    // Each axis snaps to its own grid step: 14 goes to 10 on a step of 10, and 13 goes up to 25 on
    // a step of 25.
    EXPECT_EQ( s.controls.GetCursorPosition( true ), VECTOR2D( 10, 25 ) );
    EXPECT_EQ( s.controls.GetCursorPosition( false ), VECTOR2D( 14, 13 ) );

    s.controls.ForceCursorPosition( true, VECTOR2D( 1, 1 ) );
    EXPECT_EQ( s.controls.GetCursorPosition( true ), VECTOR2D( 1, 1 ) );
    // The raw position passes over the forced one but still snaps when asked to.
    EXPECT_EQ( s.controls.GetRawCursorPosition( true ), VECTOR2D( 10, 25 ) );
}


TEST( ViewStandIn, CursorMovesBringOffScreenPointsIntoView )
{
    VIEW_SETUP s;

    // At scale 1 around the origin, the screen covers x from -400 to 400 and y from -300 to 300,
    // so this point is visible.
    s.controls.SetCursorPosition( VECTOR2D( 100, 100 ), true, true, 7 );
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 0, 0 ) ); // on screen: the view stays
    EXPECT_TRUE( s.controls.WasMovedByArrows() );
    EXPECT_EQ( s.controls.GetLastArrowCommand(), 7 );

    s.controls.SetCursorPosition( VECTOR2D( 5000, 0 ), true );
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 5000, 0 ) );
    EXPECT_EQ( s.controls.GetRawCursorPosition( false ), VECTOR2D( 5000, 0 ) );

    // False keeps the view where it is, even though the point is far off screen.
    s.controls.SetCrosshairPosition( VECTOR2D( -9000, 0 ), false );
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 5000, 0 ) );
    EXPECT_EQ( s.controls.GetCrosshairPosition(), VECTOR2D( -9000, 0 ) );

    s.gal.SetGridSize( VECTOR2D( 10, 25 ) );
    s.controls.WarpMouseCursor( VECTOR2D( 4000, 30 ), true );
    s.controls.CenterOnCursor();
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 4000, 25 ) ); // the snapped cursor
    // Centring also puts the pointer in the middle of the screen: half of 800 by 600.
    EXPECT_EQ( s.controls.GetMousePosition( false ), VECTOR2D( 400, 300 ) );
}


TEST( ViewStandIn, TheCentreStaysInsideTheBoundary )
{
    VIEW_SETUP s;
    s.view.SetCenter( VECTOR2D( 500, -500 ) );

    // The corners are given in reverse order and still bound the centre, which is pulled in at
    // once without a new SetCenter().
    s.view.SetBoundary( VECTOR2D( 100, 100 ), VECTOR2D( -100, -100 ) );
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 100, -100 ) );

    // Only y is outside, so only y is limited.
    s.view.SetCenter( VECTOR2D( 50, -300 ) );
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 50, -100 ) );

    s.view.ClearBoundary();
    s.view.SetCenter( VECTOR2D( 50, -300 ) );
    EXPECT_EQ( s.view.GetCenter(), VECTOR2D( 50, -300 ) );
}
