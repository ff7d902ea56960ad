/*
 * Checks SHAPE_ARC with small integer arcs whose angles, boxes, nearest points and collisions can
 * be worked out by hand. Arcs are mainly built from a start, a mid and an end point, and the half
 * circle of radius 10 about the origin returns in several tests. Other tests cover degenerate
 * arcs, a box at the edge of the integer range, polygon conversion, the GetPoint and MakeArcCw
 * helpers, and fillets. Where a complaint is checked, an ASSERT_RECORDER is created before the
 * call and queried after it.
 */
#include <cmath>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_utils.h>


TEST( ShapeArc, HalfCircleMeasures )
{
    // The circle through these points has centre (0, 0) and radius 10. The sweep runs from 0 to
    // 180 degrees through positive y, so points with negative y lie beyond it.
    SHAPE_ARC arc( VECTOR2I( 10, 0 ), VECTOR2I( 0, 10 ), VECTOR2I( -10, 0 ), 0 );

    EXPECT_EQ( arc.GetStartAngle().AsDegrees(), 0.0 );
    EXPECT_EQ( arc.GetEndAngle().AsDegrees(), 180.0 );
    EXPECT_DOUBLE_EQ( arc.GetLength(), M_PI * 10 );
    EXPECT_TRUE( arc.sweepContainsPoint( VECTOR2I( 0, 50 ) ) );
    EXPECT_FALSE( arc.sweepContainsPoint( VECTOR2I( 0, -50 ) ) );
    EXPECT_EQ( SHAPE_ARC( arc ).BBox( 0 ), arc.BBox( 0 ) );
    // Width 10 adds its half, 5, plus 1 on each side: the bare box from (-10, 0) to (10, 10)
    // becomes (-16, -6) to (16, 16).
    EXPECT_EQ( SHAPE_ARC( arc, 10 ).BBox( 0 ), BOX2I( VECTOR2I( -16, -6 ), VECTOR2L( 32, 22 ) ) );

    // Nearest points: within sqrt(8) of an end gives the end; beyond the sweep the nearer end,
    // the start on a tie.
    EXPECT_EQ( arc.NearestPoint( VECTOR2I( 12, 2 ) ), VECTOR2I( 10, 0 ) );
    EXPECT_EQ( arc.NearestPoint( VECTOR2I( 0, 30 ) ), VECTOR2I( 0, 10 ) );
    EXPECT_EQ( arc.NearestPoint( VECTOR2I( 5, -20 ) ), VECTOR2I( 10, 0 ) );
    EXPECT_EQ( arc.NearestPoint( VECTOR2I( 0, -20 ) ), VECTOR2I( 10, 0 ) );

    // The point collision beyond the sweep measures to the nearer end, the end on a tie.
    int      actual = -1;
    VECTOR2I where;
    EXPECT_TRUE( arc.Collide( VECTOR2I( 0, -20 ), 30, &actual, &where ) );
    EXPECT_EQ( where, VECTOR2I( -10, 0 ) );
    // sqrt(10 * 10 + 20 * 20) = 22.36 is reported as 22, so the clearance of 21 below falls short.
    EXPECT_EQ( actual, 22 );
    EXPECT_FALSE( arc.Collide( VECTOR2I( 0, -20 ), 21 ) );
    // A distance equal to the clearance still collides: 14 - 10 = 4.
    EXPECT_TRUE( arc.Collide( VECTOR2I( 0, 14 ), 4, &actual, &where ) );
    EXPECT_EQ( actual, 4 );
    EXPECT_EQ( where, VECTOR2I( 0, 10 ) );

    // Segment collision and crossings.
    EXPECT_TRUE( arc.Collide( SEG( -20, 5, 20, 5 ), 0 ) );
    // This segment would cut the full circle twice, but both cuts lie beyond the sweep.
    EXPECT_FALSE( arc.Collide( SEG( -20, -5, 20, -5 ), 0 ) );
    EXPECT_TRUE( arc.Collide( SEG( -20, 13, 20, 13 ), 4, &actual ) );
    EXPECT_EQ( actual, 3 );

    std::vector<VECTOR2I> crossings;
    EXPECT_EQ( arc.IntersectLine( SEG( -20, 0, 20, 0 ), &crossings ), 2 );
    // The full circle is cut at (0, 10) and (0, -10), and only the first is on the arc.
    EXPECT_EQ( arc.IntersectLine( SEG( 0, -20, 0, 20 ), &crossings ), 1 );
    EXPECT_EQ( crossings.back(), VECTOR2I( 0, 10 ) );
}


TEST( ShapeArc, DegenerateArcs )
{
    struct CASE
    {
        const char* what;
        VECTOR2I    start;
        VECTOR2I    mid;
        VECTOR2I    end;
        int         maxError;
        BOX2I       box;
        int         polylinePoints;   ///< 0: more than 4
        int         effectiveError;   ///< -1: not checked
    };

    // In the last row the allowed error exceeds the height of the arc, so one chord is enough; the
    // reported 10 is the distance from (0, 10) to that chord.
    const CASE cases[] = {
        { "one point", { 5, 5 }, { 5, 5 }, { 5, 5 }, 10, BOX2I( VECTOR2I( 5, 5 ), VECTOR2L( 0, 0 ) ), 1, 0 },
        { "closed circle", { 10, 0 }, { -10, 0 }, { 10, 0 }, 1, BOX2I( VECTOR2I( -10, -10 ), VECTOR2L( 20, 20 ) ), 0, -1 },
        { "collinear", { 0, 0 }, { 5, 0 }, { 10, 0 }, 1, BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 0 ) ), 2, -1 },
        { "error above twice the radius", { 10, 0 }, { 0, 10 }, { -10, 0 }, 100,
          BOX2I( VECTOR2I( -10, 0 ), VECTOR2L( 20, 10 ) ), 2, 10 },
    };

    for( const CASE& c : cases )
    {
        // Nothing reads this recorder, so the rows leave open whether an assertion is raised.
        ASSERT_RECORDER recorder;
        SHAPE_ARC       arc( c.start, c.mid, c.end, 0 );
        int             effective = -1;

        EXPECT_EQ( arc.BBox( 0 ), c.box ) << c.what;

        SHAPE_LINE_CHAIN polyline = arc.ToPolyline( c.maxError, &effective );

        if( c.polylinePoints > 0 )
            EXPECT_EQ( polyline.PointCount(), c.polylinePoints ) << c.what;
        else
            EXPECT_GT( polyline.PointCount(), 4 ) << c.what;

        EXPECT_EQ( polyline.CPoint( 0 ), c.start ) << c.what;
        // Index -1 counts back from the end. The single point and the closed circle end where they
        // start, so both checks then expect the same coordinates.
        EXPECT_EQ( polyline.CPoint( -1 ), c.end ) << c.what;

        if( c.effectiveError >= 0 )
        {
            EXPECT_EQ( effective, c.effectiveError ) << c.what;
        }
    }

    SHAPE_ARC closed( VECTOR2I( 10, 0 ), VECTOR2I( -10, 0 ), VECTOR2I( 10, 0 ), 0 );
    // Start and end coincide, yet the distinct mid point makes this a full turn and not an empty
    // sweep.
    EXPECT_EQ( closed.GetCentralAngle().AsDegrees(), 360.0 );

    // Straight: collisions measure against the two chords.
    SHAPE_ARC straight( VECTOR2I( 0, 0 ), VECTOR2I( 5, 0 ), VECTOR2I( 10, 0 ), 0 );
    int       actual = -1;
    // Collinear points have no finite circle, so the radius is only bounded from below.
    EXPECT_GE( straight.GetRadius(), 1073741823.5 );
    EXPECT_TRUE( straight.IsStraight() );
    EXPECT_TRUE( straight.Collide( VECTOR2I( 7, 3 ), 3, &actual ) );
    EXPECT_EQ( actual, 3 );
    EXPECT_FALSE( straight.Collide( VECTOR2I( 7, 4 ), 3 ) );
    EXPECT_TRUE( straight.Collide( SEG( 3, -5, 3, 5 ), 0 ) );
}


TEST( ShapeArc, NearestPointsToARectangle )
{
    SHAPE_ARC  arc( VECTOR2I( 10, 0 ), VECTOR2I( 0, 10 ), VECTOR2I( -10, 0 ), 0 );
    // Spans x from -5 to 5 and y from 20 to 30, so its near side faces the top of the arc, 10
    // away.
    SHAPE_RECT rect( VECTOR2I( -5, 20 ), 10, 10 );
    VECTOR2I   onArc;
    VECTOR2I   onRect;
    int64_t    distSq = -1;

    EXPECT_TRUE( arc.NearestPointsToRect( rect, onArc, onRect, distSq ) );
    EXPECT_EQ( onArc, VECTOR2I( 0, 10 ) );
    EXPECT_EQ( onRect, VECTOR2I( 0, 20 ) );
    EXPECT_EQ( distSq, 100 );
}


TEST( ShapeArc, BoxNearTheLimits )
{
    ASSERT_RECORDER recorder;
    SHAPE_ARC       arc( VECTOR2I( 2147483400, -800 ), VECTOR2I( 2147483400, 800 ), VECTOR2I( 2147482800, 1000 ), 0 );

    EXPECT_EQ( arc.GetCenter(), VECTOR2I( 2147482800, 0 ) );
    EXPECT_DOUBLE_EQ( arc.GetRadius(), 1000.0 );
    // The sweep passes the rightmost point of the circle, x = 2147483800, which an int cannot
    // hold. The box stops at 2147483647, hence the width 2147483647 - 2147482800 = 847, and the
    // recorder must have seen at least one assertion.
    EXPECT_EQ( arc.BBox( 0 ), BOX2I( VECTOR2I( 2147482800, -800 ), VECTOR2L( 847, 1800 ) ) );
    EXPECT_GE( recorder.Count(), 1u );
}


TEST( ShapeArc, PolygonOfAThickArc )
{
    // Radius 1000 and width 200 cover distances from 900 to 1100 from the centre.
    SHAPE_ARC      arc( VECTOR2I( 1000, 0 ), VECTOR2I( 0, 1000 ), VECTOR2I( -1000, 0 ), 200 );
    SHAPE_POLY_SET polygons;
    arc.TransformToPolygon( polygons, 5, ERROR_INSIDE );

    ASSERT_EQ( polygons.OutlineCount(), 1 );
    EXPECT_TRUE( arc.PointInside( VECTOR2I( 0, 1050 ) ) );
    EXPECT_FALSE( arc.PointInside( VECTOR2I( 0, 1150 ) ) );
    EXPECT_FALSE( arc.PointInside( VECTOR2I( 0, 0 ) ) );
    // The outer rim is 1300 - 1100 = 200 away, 40000 squared. Dividing by 100 accepts 40000 to
    // 40099, leaving room for the approximated outline.
    EXPECT_EQ( arc.SquaredDistance( VECTOR2I( 0, 1300 ) ) / 100, 400 );
}


TEST( ShapeArc, CompassPointsAndClockwiseArcs )
{
    SHAPE_RECT rect( VECTOR2I( 0, 0 ), 100, 50 );

    // Directions count in eighths of a turn, clockwise on screen from the top middle. The last
    // argument pushes the point outwards: 3 is the corner (100, 50), moved by 5 on both axes.
    EXPECT_EQ( GetPoint( rect, 0, 0 ), VECTOR2I( 50, 0 ) );
    EXPECT_EQ( GetPoint( rect, 3, 5 ), VECTOR2I( 105, 55 ) );
    EXPECT_EQ( GetPoint( rect, 6, 5 ), VECTOR2I( -5, 25 ) );

    SHAPE_ARC arc;
    MakeArcCw90( arc, VECTOR2I( 0, 0 ), 10, 1 );
    EXPECT_EQ( arc.GetP0(), VECTOR2I( 0, -10 ) );
    EXPECT_EQ( arc.GetP1(), VECTOR2I( 10, 0 ) );
    MakeArcCw180( arc, VECTOR2I( 0, 0 ), 10, 0 );
    EXPECT_EQ( arc.GetP0(), VECTOR2I( -10, 0 ) );
    EXPECT_EQ( arc.GetArcMid(), VECTOR2I( 0, -10 ) );
    EXPECT_EQ( arc.GetP1(), VECTOR2I( 10, 0 ) );

    ASSERT_RECORDER recorder;
    EXPECT_EQ( GetPoint( rect, 8 ), VECTOR2I( 0, 0 ) );
    MakeArcCw90( arc, VECTOR2I( 5, 5 ), 10, 2 );
    // The arc still held the half circle starting at (-10, 0), so this shows that a refused
    // direction overwrites it.
    EXPECT_EQ( arc.GetP0(), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( recorder.Count(), 2u );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Invalid direction" ) ) ) << recorder.Describe();
}


TEST( ShapeArc, FilletBetweenTwoSegments )
{
    SHAPE_ARC fillet( SEG( 0, 0, 1000, 0 ), SEG( 1000, 0, 1000, 1000 ), 100 );

    EXPECT_EQ( fillet.GetP0(), VECTOR2I( 900, 0 ) );
    EXPECT_EQ( fillet.GetP1(), VECTOR2I( 1000, 100 ) );
    EXPECT_EQ( fillet.GetCenter(), VECTOR2I( 900, 100 ) );
    EXPECT_DOUBLE_EQ( fillet.GetRadius(), 100.0 );
    // The middle lies 100 from the centre towards the corner: 900 + 70.7 and 100 - 70.7, rounded.
    EXPECT_EQ( fillet.GetArcMid(), VECTOR2I( 971, 29 ) );

    ASSERT_RECORDER recorder;
    SHAPE_ARC       parallel( SEG( 0, 0, 1000, 0 ), SEG( 0, 10, 1000, 10 ), 100 );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "The input segments do not intersect or one is zero length." ) ) )
            << recorder.Describe();
}
