/*
 * Pins down the integer geometry: hit tests, nearest points, intersections and tangent
 * construction of CIRCLE, then ClipLine, BoxHitTest and ShapeHitTest. Many expectations come in
 * pairs, one on each side of a threshold, and others sit near the ends of the 32-bit range, where
 * an overflow would show. Each test builds its own shapes. The tangent test also records
 * assertions, because two of its constructions are expected to raise one.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/circle.h>
#include <geometry/geometry_utils.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_simple.h>

#include "coord_limits.h"


TEST( Circle, PointsAndNearestPoints )
{
    CIRCLE circle( VECTOR2I( 10, 10 ), 100 );

    // Contains asks about the outline, with a slack of 4 on both sides: distances of 104 and 96
    // from the centre pass, 105 and 95 do not.
    EXPECT_TRUE( circle.Contains( VECTOR2I( 114, 10 ) ) );
    EXPECT_FALSE( circle.Contains( VECTOR2I( 115, 10 ) ) );
    EXPECT_TRUE( circle.Contains( VECTOR2I( 10, -86 ) ) );
    EXPECT_FALSE( circle.Contains( VECTOR2I( 10, -85 ) ) );
    // PointInside is strict and has no slack: 99 from the centre is inside, 100 is on the outline
    // and is not.
    EXPECT_TRUE( circle.PointInside( VECTOR2I( 109, 10 ) ) );
    EXPECT_FALSE( circle.PointInside( VECTOR2I( 110, 10 ) ) );
    // From the centre all directions are equally near; the answer is fixed as the point at
    // positive x.
    EXPECT_EQ( circle.NearestPoint( VECTOR2I( 10, 10 ) ), VECTOR2I( 110, 10 ) );
    EXPECT_EQ( circle.NearestPoint( VECTOR2I( 10, 500 ) ), VECTOR2I( 10, 110 ) );
    EXPECT_EQ( circle.NearestPoint( VECTOR2D( 10, 10 ) ), VECTOR2D( 110, 10 ) );

    // 2^32 - 1 apart is far outside, not near.
    EXPECT_FALSE( CIRCLE( VECTOR2I( I32_MAX, 0 ), 10 ).PointInside( VECTOR2I( I32_MIN, 0 ) ) );
    // In 32 bits the difference would wrap to a magnitude of 1, so the distance has to be worked
    // out in a wider type.
    EXPECT_FALSE( CIRCLE( VECTOR2I( I32_MAX, 0 ), 10 ).Contains( VECTOR2I( I32_MIN, 0 ) ) );
}


TEST( Circle, Intersections )
{
    CIRCLE circle( VECTOR2I( 0, 0 ), 100 );

    // A line that misses by up to 4 counts as touching. The result is then the point on the line
    // nearest the centre, which is not on the circle itself.
    EXPECT_EQ( circle.IntersectLine( SEG( -500, 104, 500, 104 ) ), ( std::vector<VECTOR2I>{ { 0, 104 } } ) );
    EXPECT_TRUE( circle.IntersectLine( SEG( -500, 105, 500, 105 ) ).empty() );
    EXPECT_EQ( circle.IntersectLine( SEG( -500, 0, 500, 0 ) ), ( std::vector<VECTOR2I>{ { 100, 0 }, { -100, 0 } } ) );
    // Intersect keeps only points on the segment, so (-100, 0) is dropped here.
    EXPECT_EQ( circle.Intersect( SEG( 0, 0, 500, 0 ) ), ( std::vector<VECTOR2I>{ { 100, 0 } } ) );

    // Identical circles share all their points, and the answer is none of them.
    EXPECT_TRUE( circle.Intersect( CIRCLE( VECTOR2I( 0, 0 ), 100 ) ).empty() );
    // Radii of 100 and 200 at a distance of 300 touch in one point. One unit further there is no
    // hit, as circles get no slack.
    EXPECT_EQ( circle.Intersect( CIRCLE( VECTOR2I( 300, 0 ), 200 ) ), ( std::vector<VECTOR2I>{ { 100, 0 } } ) );
    EXPECT_TRUE( circle.Intersect( CIRCLE( VECTOR2I( 301, 0 ), 200 ) ).empty() );

    // The first point lies left of the direction to the other centre with y growing upward.
    std::vector<VECTOR2I> two = circle.Intersect( CIRCLE( VECTOR2I( 100, 0 ), 100 ) );
    ASSERT_EQ( two.size(), 2u );
    // The height is the root of 100 * 100 - 50 * 50, about 86.6, and is rounded to 87.
    EXPECT_EQ( two[0], VECTOR2I( 50, 87 ) );
    EXPECT_EQ( two[1], VECTOR2I( 50, -87 ) );

    // Far centres: squared distances beyond 64 bits.
    std::vector<VECTOR2I> far = CIRCLE( VECTOR2I( -2000000000, 0 ), 2100000000 ).Intersect( CIRCLE( VECTOR2I( 2000000000, 0 ), 2100000000 ) );
    ASSERT_EQ( far.size(), 2u );
    // Half the distance is 2000000000, so the height is the root of 4.41e18 - 4e18, about
    // 640312423.7. The full distance squared is 1.6e19, above the signed 64-bit limit.
    EXPECT_EQ( far[0], VECTOR2I( 0, 640312424 ) );
    EXPECT_EQ( far[1], VECTOR2I( 0, -640312424 ) );
}


TEST( Circle, TangentToTwoLinesThroughAPoint )
{
    CIRCLE circle;
    circle.ConstructFromTanTanPt( SEG( 0, 0, 1000, 0 ), SEG( 0, 0, 0, 1000 ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( circle.Radius, 0 );
    EXPECT_EQ( circle.Center, VECTOR2I( 0, 0 ) );

    circle.ConstructFromTanTanPt( SEG( 0, 0, 1000, 0 ), SEG( 0, 0, 0, 1000 ), VECTOR2I( 100, 100 ) );
    // Touching both axes puts the centre at (r, r). Radii of about 58.6 and 341.4 both fit, and
    // the test accepts either; the tolerance covers rounding.
    EXPECT_NEAR( circle.Center.x, circle.Radius, 2 );
    EXPECT_NEAR( circle.Center.y, circle.Radius, 2 );
    EXPECT_NEAR( std::hypot( 100.0 - circle.Center.x, 100.0 - circle.Center.y ), circle.Radius, 2 );

    // Parallel lines: the circle between them through the point.
    circle.ConstructFromTanTanPt( SEG( 0, 0, 1000, 0 ), SEG( 0, 200, 1000, 200 ), VECTOR2I( 500, 0 ) );
    // The gap of 200 fixes the radius at 100 and the centre on y = 100. The point lies on the
    // first line, so it is the tangent point and fixes x.
    EXPECT_EQ( circle.Radius, 100 );
    EXPECT_EQ( circle.Center, VECTOR2I( 500, 100 ) );

    // Parallel lines and a point too far from the middle line: no centre.
    ASSERT_RECORDER recorder;
    CIRCLE          failed( VECTOR2I( 1, 2 ), 3 );
    failed.ConstructFromTanTanPt( SEG( 0, 0, 1000, 0 ), SEG( 0, 200, 1000, 200 ), VECTOR2I( 500, 5000 ) );
    EXPECT_TRUE( recorder.Has( wxS( "ConstructFromTanTanPt" ), wxS( "possibleCenters.size() > 0" ), wxS( "No solutions exist!" ) ) )
            << recorder.Describe();
    // This failure does change the circle: the centre becomes the given point and the radius half
    // the gap.
    EXPECT_EQ( failed.Center, VECTOR2I( 500, 5000 ) );
    EXPECT_EQ( failed.Radius, 100 );

    // Not parallel, but meeting beyond the coordinate range: left unchanged.
    recorder.Clear();
    CIRCLE unchanged( VECTOR2I( 1, 2 ), 3 );
    // The second line rises by 1 over 2000000000, so it would meet the first near x = -2e11, far
    // outside the int range.
    unchanged.ConstructFromTanTanPt( SEG( 0, 0, 2000000000, 0 ), SEG( 0, 100, 2000000000, 101 ), VECTOR2I( 5, 50 ) );
    EXPECT_TRUE( recorder.Has( wxS( "ConstructFromTanTanPt" ), wxS( "intersectCalc" ),
                               wxS( "Lines do not intersect but are not parallel?" ) ) )
            << recorder.Describe();
    EXPECT_EQ( unchanged.Center, VECTOR2I( 1, 2 ) );
    EXPECT_EQ( unchanged.Radius, 3 );
}


TEST( GeometryUtils, ClipLineAndBoxHits )
{
    const BOX2I box( VECTOR2I( 0, 0 ), VECTOR2L( 100, 50 ) );

    int x1 = -50, y1 = 10, x2 = -10, y2 = 40;
    // True means that the line misses the box entirely; false means that part of it remains, with
    // the ends moved in place.
    EXPECT_TRUE( ClipLine( box, x1, y1, x2, y2 ) );
    EXPECT_EQ( x1, -50 );
    EXPECT_EQ( x2, -10 );

    x1 = 50, y1 = 25, x2 = 250, y2 = 25;
    EXPECT_FALSE( ClipLine( box, x1, y1, x2, y2 ) );
    EXPECT_EQ( x2, 100 );
    EXPECT_EQ( y2, 25 );

    x1 = -10, y1 = 10, x2 = 10, y2 = -10;   // touches the corner only
    // A line cut down to a single point still counts as visible.
    EXPECT_FALSE( ClipLine( box, x1, y1, x2, y2 ) );
    EXPECT_EQ( VECTOR2I( x1, y1 ), VECTOR2I( 0, 0 ) );

    // The last argument grows the box on each side, and the grown edge itself still counts.
    EXPECT_TRUE( BoxHitTest( VECTOR2I( 105, 55 ), box, 5 ) );
    EXPECT_FALSE( BoxHitTest( VECTOR2I( 106, 55 ), box, 5 ) );
    // Shrinking by 60 exceeds half of both sides, 50 and 25, so the box becomes its centre point
    // and does not turn inside out.
    EXPECT_TRUE( BoxHitTest( VECTOR2I( 50, 25 ), box, -60 ) );    // collapsed to the middle
    EXPECT_FALSE( BoxHitTest( VECTOR2I( 51, 25 ), box, -60 ) );

    // The flag asks for containment: boxes sharing only a corner hit each other, but neither
    // contains the other.
    EXPECT_TRUE( BoxHitTest( box, BOX2I( VECTOR2I( 100, 50 ), VECTOR2L( 10, 10 ) ), false, 0 ) );
    EXPECT_FALSE( BoxHitTest( box, BOX2I( VECTOR2I( 100, 50 ), VECTOR2L( 10, 10 ) ), true, 0 ) );
    EXPECT_TRUE( BoxHitTest( box, BOX2I( VECTOR2I( 10, 10 ), VECTOR2L( 10, 10 ) ), true, 0 ) );
}


TEST( GeometryUtils, LassoHits )
{
    SHAPE_LINE_CHAIN lasso( { { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } }, true );
    SHAPE_SIMPLE     inside( SHAPE_LINE_CHAIN( { { 100, 100 }, { 200, 100 }, { 200, 200 } }, true ) );
    SHAPE_SIMPLE     crossing( SHAPE_LINE_CHAIN( { { 900, 100 }, { 1100, 100 }, { 1100, 200 } }, true ) );
    SHAPE_SIMPLE     outside( SHAPE_LINE_CHAIN( { { 2000, 100 }, { 2100, 100 }, { 2100, 200 } }, true ) );

    // With true the whole shape must lie inside the lasso; with false an overlap is enough, as for
    // the shape across x = 1000.
    EXPECT_TRUE( ShapeHitTest( lasso, inside, true ) );
    EXPECT_FALSE( ShapeHitTest( lasso, crossing, true ) );
    EXPECT_TRUE( ShapeHitTest( lasso, crossing, false ) );
    EXPECT_FALSE( ShapeHitTest( lasso, outside, false ) );

    EXPECT_TRUE( ShapeHitTest( lasso, BOX2I( VECTOR2I( 10, 10 ), VECTOR2L( 50, 50 ) ), true ) );
    // Turned by 30 degrees about its centre, the box reaches 25 * (cos 30 + sin 30), about 34.2,
    // to each side of 35, so it just stays inside the lasso.
    EXPECT_TRUE( ShapeHitTest( lasso, BOX2I( VECTOR2I( 10, 10 ), VECTOR2L( 50, 50 ) ), EDA_ANGLE( 30.0 ),
                               VECTOR2I( 35, 35 ), true ) );

    SHAPE_LINE_CHAIN open( { { 0, 0 }, { 1000, 1000 } } );
    // An open chain encloses no area, so crossing the box is what counts, even with the
    // containment flag set.
    EXPECT_TRUE( ShapeHitTest( open, BOX2I( VECTOR2I( 400, 400 ), VECTOR2L( 10, 10 ) ), true ) );
    EXPECT_FALSE( ShapeHitTest( open, BOX2I( VECTOR2I( 400, 0 ), VECTOR2L( 10, 10 ) ), false ) );
}
