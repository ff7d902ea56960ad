/*
 * Checks the drawing frame's pure rules: snapping to a grid, deciding whether a point needs
 * centring, and choosing zoom and grid entries. The functions take plain values, so the tests are
 * tables of inputs and expected results that need no window. Cases sit mostly on the borders, such
 * as ties, edges, empty lists and overflow.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <draw_frame/draw_frame_rules.h>

#include "assert_recorder.h"

using namespace DRAW_FRAME_RULES;

namespace
{
TEST( DrawFrameRules, SnapToGridGoesToTheNearestPointOfTheShiftedGrid )
{
    struct CASE
    {
        VECTOR2I in;
        VECTOR2D origin;
        VECTOR2D grid;
        VECTOR2I out;
    };

    // Snapping rounds the distance from the origin in grid steps. For 170 with origin 25 and step
    // 100 that is 1.45, so 1 step and 125; for 180 it is 1.55, so 2 steps and 225. An origin of
    // 1030 with step 20 gives the same grid as 10, which puts 61 at 70.
    const std::vector<CASE> cases = {
        { { 170, 0 }, { 25, 0 }, { 100, 100 }, { 125, 0 } },
        { { 180, 0 }, { 25, 0 }, { 100, 100 }, { 225, 0 } },
        { { 170, 0 }, { 25, 0 }, { 50, 50 }, { 175, 0 } },       // the half grid of 100
        { { 175, 0 }, { 25, 0 }, { 100, 100 }, { 225, 0 } },     // a half step rounds away from zero
        { { -175, 0 }, { 25, 0 }, { 100, 100 }, { -175, 0 } },   // on a grid line already
        { { -126, 0 }, { 25, 0 }, { 100, 100 }, { -175, 0 } },   // -1.51 steps below the offset
        { { 0, 61 }, { 0, 1030 }, { 100, 20 }, { 0, 70 } },      // each axis with its own origin and step
        { { 12, 12 }, { 0, 0 }, { 2.5, 2.5 }, { 13, 13 } },      // a fractional step: 12.5 rounds up
        { { 340, -340 }, { -25, -25 }, { 100, 100 }, { 375, -325 } },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( SnapToGrid( c.in, c.origin, c.grid ), c.out )
                << c.in.x << "," << c.in.y << " grid " << c.grid.x << " origin " << c.origin.x;
    }
}


TEST( DrawFrameRules, SnapToGridClampsToThirtyTwoBitsAndReportsIt )
{
    ASSERT_RECORDER recorder;

    // The point is about 0.72 steps from the origin and rounds to one step, 3e9, which exceeds the
    // largest int.
    VECTOR2I out = SnapToGrid( VECTOR2I( std::numeric_limits<int>::max() - 10, 0 ), VECTOR2D( 0, 0 ),
                               VECTOR2D( 3e9, 3e9 ) );

    EXPECT_EQ( out.x, std::numeric_limits<int>::max() );
    EXPECT_EQ( out.y, 0 );
    EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ) ) ) << recorder.Describe();
}


TEST( DrawFrameRules, FocusBoxAndObscuringDialogsDecideCentring )
{
    // A viewport 1000 wide and 400 high: the focus box is 800 x 200, 100 in from every side.
    const RECT_D viewport{ 0, 0, 1000, 400 };
    const RECT_D dialog{ 300, 100, 200, 100 }; // screen pixels; grown by 20 on every side

    struct CASE
    {
        const char* name;
        VECTOR2D    world;
        VECTOR2D    screen;
        bool        withDialog;
        bool        centre;
    };

    // World points are compared with the viewport, screen points with the dialogs. The dialog
    // grows to 280..520 by 80..220, so (285, 85) is still covered while x = 279 is just clear. A
    // point exactly on the focus box's edge counts as inside.
    const std::vector<CASE> cases = {
        { "middle", { 500, 200 }, { 0, 0 }, false, false },
        { "50 inside the left edge", { 50, 200 }, { 0, 0 }, false, true },
        { "on the focus box's corner", { 100, 100 }, { 0, 0 }, false, false },
        { "just outside the focus box", { 100, 99.9 }, { 0, 0 }, false, true },
        { "below the focus box", { 500, 350 }, { 0, 0 }, false, true },
        { "outside the viewport", { -10, 200 }, { 0, 0 }, false, true },
        { "behind the dialog", { 500, 200 }, { 400, 150 }, true, true },
        { "within a tenth of the dialog's width", { 500, 200 }, { 285, 85 }, true, true },
        { "clear of the grown dialog", { 500, 200 }, { 279, 150 }, true, false },
    };

    for( const CASE& c : cases )
    {
        std::vector<RECT_D> obscuring;

        if( c.withDialog )
            obscuring.push_back( dialog );

        EXPECT_EQ( NeedsCentering( viewport, c.world, c.screen, obscuring ), c.centre ) << c.name;
    }

    // A viewport lower than twice its margin collapses to its middle line.
    const RECT_D flat{ 0, 0, 1000, 150 };
    // Insets of 100 from both sides would leave 150 - 200 = -50 in height, so the box shrinks to
    // the line y = 75. A point on that line needs no centring, one unit above it does.
    EXPECT_FALSE( NeedsCentering( flat, VECTOR2D( 500, 75 ), VECTOR2D(), {} ) );
    EXPECT_TRUE( NeedsCentering( flat, VECTOR2D( 500, 74 ), VECTOR2D(), {} ) );
}


TEST( DrawFrameRules, ZoomEntryIsTheRelativelyClosestFactor )
{
    struct CASE
    {
        std::vector<double> factors;
        double              zoom;
        int                 entry;
    };

    // Entries count from 1 because 0 stands for the automatic zoom. Zooms beyond either end of the
    // list take the nearest end.
    const std::vector<CASE> cases = {
        { { 0.5, 1, 2 }, 1.04, 2 },
        { { 0.5, 1, 2 }, 2.0, 3 },
        { { 0.5, 1, 2 }, 0.1, 1 },
        { { 0.5, 1, 2 }, 50, 3 },
        { { 1, 3 }, 1.5, 1 },     // 0.5/1.5 against 1.5/1.5
        { { 1, 3 }, 2.0, 1 },     // equally far in relative terms: the earlier factor wins
        { {}, 1.0, 0 },           // no factors: the automatic zoom
    };

    for( const CASE& c : cases )
        EXPECT_EQ( ClosestZoomEntry( c.factors, c.zoom ), c.entry ) << c.zoom;
}


TEST( DrawFrameRules, GridEntryNeverLandsOnTheSeparatorOrTheEditEntry )
{
    struct CASE
    {
        int index;
        int grids;
        int entry;
    };

    // With 3 grids the valid entries are 0 to 2; a negative index becomes 0 and larger ones, 3 and
    // 4 included, become 2. With no grids the result is 0, not -1.
    const std::vector<CASE> cases = {
        { 1, 3, 1 }, { -3, 3, 0 }, { 9, 3, 2 }, { 3, 3, 2 }, { 4, 3, 2 }, { 0, 0, 0 }, { 5, 0, 0 },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( GridEntryForIndex( c.index, c.grids ), c.entry ) << c.index << " of " << c.grids;
}
} // namespace
