/*
 * Converts circles, rings, ovals, thick arcs, rounded rectangles and corner lists to polygons and
 * checks on which side of the true curve the approximation error falls. The broad sweep hands each
 * polygon to expectSide together with a lambda giving the shape's signed distance, negative
 * inside, and expectSide samples the edges against it. The other tests pin exact points and counts
 * for degenerate input, where the conversions fall back to a simpler shape. Arc radius correction
 * is a shared switch, so the test that turns it off turns it on again before its first assertion.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <log_capture.h>
#include <convert_basic_shapes_to_polygon.h>
#include <geometry/geometry_utils.h>
#include <geometry/roundrect.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>

namespace
{
using SIGNED_DISTANCE = std::function<double( double aX, double aY )>;

// Projects the point on the line through aA and aB and clamps the position t to the segment, so
// that beyond an end the distance is to that end, which gives an oval its round caps. With aA (0,
// 0), aB (10, 0) and the point (13, 4), t is 1.3, clamped to 1, and the result is hypot(3, 4) = 5.
// Equal ends would divide by zero; t = 0 then measures to aA.
double segmentDistance( double aX, double aY, const VECTOR2D& aA, const VECTOR2D& aB )
{
    double dx = aB.x - aA.x;
    double dy = aB.y - aA.y;
    double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? std::clamp( ( ( aX - aA.x ) * dx + ( aY - aA.y ) * dy ) / l2, 0.0, 1.0 ) : 0.0;
    return std::hypot( aX - ( aA.x + t * dx ), aY - ( aA.y + t * dy ) );
}

/// Every edge of every outline of aSet, sampled, against the true shape's signed distance
/// (negative inside): outside means no sample lies more than one unit inside the shape, inside
/// means none lies more than one unit outside. Edges walked both ways (bridges) are left out.
void expectSide( const SHAPE_POLY_SET& aSet, const SIGNED_DISTANCE& aDistance, ERROR_LOC aLoc, const char* aWhat )
{
    // An empty set has no edge to sample and would pass unnoticed. A failed ASSERT leaves this
    // helper but not the test that called it.
    ASSERT_GT( aSet.OutlineCount(), 0 ) << aWhat;

    for( int o = 0; o < aSet.OutlineCount(); ++o )
    {
        for( const SHAPE_LINE_CHAIN& contour : aSet.CPolygon( o ) )
        {
            const std::vector<VECTOR2I>& points = contour.CPoints();
            // Directed edges, start point first. The set has to be complete before the second
            // loop, as the reverse of an edge may come later in the contour.
            std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> edges;

            for( size_t i = 0; i < points.size(); ++i )
            {
                const VECTOR2I& a = points[i];
                const VECTOR2I& b = points[( i + 1 ) % points.size()];
                edges.insert( { { a.x, a.y }, { b.x, b.y } } );
            }

            for( size_t i = 0; i < points.size(); ++i )
            {
                const VECTOR2I& a = points[i];
                const VECTOR2I& b = points[( i + 1 ) % points.size()];

                // An edge of zero length, such as the closing one where the last point repeats the
                // first, is its own reverse and is skipped here too.
                if( edges.count( { { b.x, b.y }, { a.x, a.y } } ) )
                    continue;

                // Nine samples with both ends included. Vertices alone would miss an inside error,
                // since a chord strays farthest from its arc at the middle.
                for( int k = 0; k <= 8; ++k )
                {
                    // Converted to double before subtracting, so that points far apart cannot
                    // overflow int.
                    double x = a.x + ( double( b.x ) - a.x ) * k / 8;
                    double y = a.y + ( double( b.y ) - a.y ) * k / 8;
                    double d = aDistance( x, y );

                    if( aLoc == ERROR_OUTSIDE )
                        ASSERT_GE( d, -1.0 ) << aWhat << ": edge " << a << b << " cuts into the shape";
                    else
                        ASSERT_LE( d, 1.0 ) << aWhat << ": edge " << a << b << " leaves the shape";
                }
            }
        }
    }
}
} // namespace


TEST( ArcSegments, CountsAndCircleVertices )
{
    // A chord that strays 10 from a circle of radius 1000 spans 2 * acos(0.99), about 16.2
    // degrees, and 360 / 16.2 is about 22.2.
    EXPECT_EQ( GetArcToSegmentCount( 1000, 10, EDA_ANGLE( 360.0 ) ), 22 );
    EXPECT_EQ( GetArcToSegmentCount( 1000, 10, EDA_ANGLE( 0.0 ) ), 2 );
    // An error above the diameter gives 1 - 2001 / 1000 = -1.001, which has no arc cosine, and a
    // radius of 0 would divide by zero. Both full circles end at 8 segments.
    EXPECT_EQ( GetArcToSegmentCount( 1000, 2001, EDA_ANGLE( 360.0 ) ), 8 );
    EXPECT_EQ( GetArcToSegmentCount( 0, 0, EDA_ANGLE( 360.0 ) ), 8 );
    // How far vertices move out so that the chord middles touch the circle: 1000 / cos(7.5
    // degrees) - 1000 is about 8.6, rounded to 9. With 2 segments the half step is 90 degrees,
    // whose cosine is 0, so the count is taken as 3.
    EXPECT_EQ( PolygonRadiusDelta( 1000, 24 ), 9 );
    EXPECT_EQ( PolygonRadiusDelta( 1000, 2 ), PolygonRadiusDelta( 1000, 3 ) );

    struct CASE
    {
        ERROR_LOC loc;
        bool      correction;
        double    radius;
    };

    // The radius is where the vertices are expected. Outside with correction it is 1000 + 9, the
    // delta checked above for 24 segments; without correction, or inside, the vertices stay on the
    // circle itself.
    const CASE cases[] = { { ERROR_OUTSIDE, true, 1009 }, { ERROR_OUTSIDE, false, 1000 }, { ERROR_INSIDE, true, 1000 } };

    for( const CASE& c : cases )
    {
        // The switch outlives this call, so it is set back right after the conversion. A failing
        // ASSERT below would otherwise leave it off for the tests that follow.
        if( !c.correction )
            DisableArcRadiusCorrection();

        SHAPE_LINE_CHAIN chain;
        TransformCircleToPolygon( chain, VECTOR2I( 0, 0 ), 1000, 10, c.loc, 0 );
        EnableArcRadiusCorrection();

        // The error asks for 22 segments; the circle gets 24, the next multiple of 8. That makes
        // the step 360 / 24 = 15 degrees.
        ASSERT_EQ( chain.PointCount(), 24 );
        EXPECT_TRUE( chain.IsClosed() );
        // The first vertex half a step (7.5 degrees) past angle 0, turned the way rotations turn.
        EXPECT_EQ( chain.CPoint( 0 ), VECTOR2I( QoROUND( c.radius * std::cos( 7.5 * M_PI / 180 ) ),
                                                QoROUND( -c.radius * std::sin( 7.5 * M_PI / 180 ) ) ) );

        // Rounding moves each coordinate by at most 0.5 and so the point by at most 0.71, just
        // under the tolerance.
        for( const VECTOR2I& p : chain.CPoints() )
            EXPECT_NEAR( std::hypot( p.x, p.y ), c.radius, 0.75 ) << p;
    }

    // An error of 300 at radius 1000 needs only about 4 chords, so the minimum of 9 in the last
    // argument decides, and it goes up to 16, again a multiple of 8.
    SHAPE_LINE_CHAIN nine;
    TransformCircleToPolygon( nine, VECTOR2I( 0, 0 ), 1000, 300, ERROR_INSIDE, 9 );
    EXPECT_EQ( nine.PointCount(), 16 );

    // The poly set form stores the first point again at the end: 24 vertices make 25 points, where
    // the chain form above gives 24 and a closed flag.
    SHAPE_POLY_SET set;
    TransformCircleToPolygon( set, VECTOR2I( 5, 5 ), 1000, 10, ERROR_INSIDE, 0 );
    ASSERT_EQ( set.OutlineCount(), 1 );
    EXPECT_EQ( set.COutline( 0 ).PointCount(), 25 );
    EXPECT_EQ( set.COutline( 0 ).CPoint( 0 ), set.COutline( 0 ).CPoint( 24 ) );
}


// Runs each conversion with both error sides and three error sizes. The distance lambdas describe
// the exact shapes, so they need no change when the segment count does.
TEST( ArcSegments, ErrorSideOfEveryConversion )
{
    for( ERROR_LOC loc : { ERROR_OUTSIDE, ERROR_INSIDE } )
    {
        for( int error : { 1, 10, 100 } )
        {
            SHAPE_POLY_SET circle;
            TransformCircleToPolygon( circle, VECTOR2I( 100, -50 ), 5000, error, loc, 0 );
            // Distance to the centre less the radius. The centre is off the origin, so a
            // conversion that ignored the position would fail.
            expectSide( circle, []( double x, double y ) { return std::hypot( x - 100, y + 50 ) - 5000; }, loc, "circle" );

            SHAPE_POLY_SET ring;
            TransformRingToPolygon( ring, VECTOR2I( 0, 0 ), 4000, 1000, error, loc );
            ASSERT_EQ( ring.OutlineCount(), 1 );
            // The hole is joined to the outline by a bridge walked once each way. Those edges
            // cross the ring's body, which is why expectSide has to leave them out.
            EXPECT_EQ( ring.HoleCount( 0 ), 0 ) << "fractured";
            // The radius of 4000 is that of the middle of the band, which reaches 500 to each
            // side. A point at 4000 gives -500, one at 4600 gives 100 and one at 3400 gives 100 as
            // well.
            expectSide( ring, []( double x, double y ) { return std::abs( std::hypot( x, y ) - 4000 ) - 500; }, loc, "ring" );

            SHAPE_POLY_SET oval;
            VECTOR2D       a( -3000, 1000 );
            VECTOR2D       b( 4000, -2500 );
            TransformOvalToPolygon( oval, VECTOR2I( a ), VECTOR2I( b ), 1200, error, loc, 0 );
            // The width of 1200 is the full one, so the edge lies 600 from the segment between the
            // two centres.
            expectSide( oval, [&]( double x, double y ) { return segmentDistance( x, y, a, b ) - 600; }, loc, "oval" );

            // A thick arc: the quarter from (3000, 0) through the middle to (0, 3000).
            SHAPE_POLY_SET arc;
            TransformArcToPolygon( arc, VECTOR2I( 3000, 0 ), VECTOR2I( 2121, 2121 ), VECTOR2I( 0, 3000 ), 800, error, loc );
            expectSide( arc,
                        []( double x, double y )
                        {
                            // Within the quarter turn the nearest point of the centre line lies on
                            // the arc; elsewhere it is one of the two ends. The point (3000, -300)
                            // has a negative angle and lies 300 from the end (3000, 0), so 300 -
                            // 400 = -100 puts it inside the round cap.
                            double angle = std::atan2( y, x );

                            if( angle >= 0 && angle <= M_PI / 2 )
                                return std::abs( std::hypot( x, y ) - 3000 ) - 400;

                            return std::min( std::hypot( x - 3000, y ), std::hypot( x, y - 3000 ) ) - 400;
                        },
                        loc, "thick arc" );

            // Rounded corners: a 4000 x 2000 rectangle with radius 500.
            SHAPE_POLY_SET rounded;
            TransformRoundChamferedRectToPolygon( rounded, VECTOR2I( 0, 0 ), VECTOR2I( 4000, 2000 ), EDA_ANGLE( 0.0 ),
                                                  500, 0.0, 0, 0, error, loc );
            expectSide( rounded,
                        []( double x, double y )
                        {
                            // Distance to the inner rectangle of the corner centres, whose half
                            // sides are 2000 - 500 and 1000 - 500. The first term holds outside
                            // that rectangle, the second inside it. The sharp corner (2000, 1000)
                            // gives q = (500, 500) and 707 - 500 = 207, outside; the centre gives
                            // -500 - 500 = -1000, its distance to the long sides.
                            double qx = std::abs( x ) - 1500;
                            double qy = std::abs( y ) - 500;
                            return std::hypot( std::max( qx, 0.0 ), std::max( qy, 0.0 ) ) + std::min( std::max( qx, qy ), 0.0 ) - 500;
                        },
                        loc, "rounded rectangle" );
        }
    }
}


TEST( ArcPolyline, CentreFormAndThreePointFallbacks )
{
    SHAPE_LINE_CHAIN inside;
    // The return value is the segment count. With the error inside, the points lie on the arc at
    // both ends of each segment, hence one more point than segments.
    int              k = AppendArcPolyline( inside, VECTOR2I( 0, 0 ), 1000, EDA_ANGLE( 0.0 ), EDA_ANGLE( 90.0 ), 10, ERROR_INSIDE );
    EXPECT_EQ( inside.PointCount(), k + 1 );
    EXPECT_EQ( inside.CPoint( 0 ), VECTOR2I( 1000, 0 ) );
    EXPECT_EQ( inside.CPoint( -1 ), VECTOR2I( 0, 1000 ) );

    SHAPE_LINE_CHAIN outside;
    k = AppendArcPolyline( outside, VECTOR2I( 0, 0 ), 1000, EDA_ANGLE( 0.0 ), EDA_ANGLE( 90.0 ), 10, ERROR_OUTSIDE );
    // With the error outside, the points between the ends are pushed beyond the radius while the
    // two ends stay on the true arc, so there is one point more than in the inside form.
    EXPECT_EQ( outside.PointCount(), k + 2 );
    EXPECT_EQ( outside.CPoint( 0 ), VECTOR2I( 1000, 0 ) );
    EXPECT_EQ( outside.CPoint( -1 ), VECTOR2I( 0, 1000 ) );
    EXPECT_GT( std::hypot( outside.CPoint( 1 ).x, outside.CPoint( 1 ).y ), 1000.5 );

    // A zero sweep: the start point alone, and no overflow report.
    for( ERROR_LOC loc : { ERROR_INSIDE, ERROR_OUTSIDE } )
    {
        // Listens from here to the end of the pass, so the count covers this one call.
        ASSERT_RECORDER  recorder;
        SHAPE_LINE_CHAIN chain;
        AppendArcPolyline( chain, VECTOR2I( 0, 0 ), 1000, EDA_ANGLE( 90.0 ), EDA_ANGLE( 0.0 ), 10, loc );
        ASSERT_EQ( chain.PointCount(), 1 );
        EXPECT_EQ( chain.CPoint( 0 ), VECTOR2I( 0, 1000 ) );
        EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    }

    // A start, middle and end point, and the chain expected from them; what labels a failure.
    struct CASE
    {
        const char*           what;
        VECTOR2I              s, m, e;
        std::vector<VECTOR2I> points;
    };

    // None of these has a usable circle. Equal ends leave one point even if the middle lies
    // elsewhere, and a middle on the chord leaves the chord, since three points in a line have no
    // centre. The return value is 0 segments in each case.
    const CASE cases[] = {
        { "zero chord", { 5, 5 }, { 9, 9 }, { 5, 5 }, { { 5, 5 } } },
        { "mid on the chord", { 0, 0 }, { 5, 0 }, { 10, 0 }, { { 0, 0 }, { 10, 0 } } },
        { "all equal", { 3, 3 }, { 3, 3 }, { 3, 3 }, { { 3, 3 } } },
    };

    for( const CASE& c : cases )
    {
        SHAPE_LINE_CHAIN chain;
        EXPECT_EQ( AppendArcPolyline( chain, c.s, c.m, c.e, 10, 0, ERROR_INSIDE ), 0 ) << c.what;
        EXPECT_EQ( chain.CPoints(), c.points ) << c.what;
    }

    // A point past the coordinate range: the chain is emptied and holds the chord.
    SHAPE_LINE_CHAIN chain( { { 1, 2 }, { 3, 4 } } );
    // The three given points still fit: the largest x, 2147483100, is 547 below the largest int.
    // The chain starts with two points of its own, so that the check below shows they were
    // removed.
    VECTOR2I         s( 2147483000, 0 );
    VECTOR2I         e( 2147483000, 2000 );
    LOG_CAPTURE      log( wxS( "unused" ) );
    EXPECT_EQ( AppendArcPolyline( chain, s, VECTOR2I( 2147483100, 1000 ), e, 1, 5000, ERROR_INSIDE ), 0 );
    EXPECT_EQ( chain.CPoints(), ( std::vector<VECTOR2I>{ s, e } ) );
    EXPECT_TRUE( log.Has( wxS( "Arc approximation overflow: falling back to straight segment." ) ) );
}


TEST( ArcToPolygon, DegenerateShapes )
{
    // Within one unit of its chord: an oval of width + that distance.
    SHAPE_POLY_SET flat;
    // The middle point lies 1 off the chord, so the expected oval is 100 + 1 = 101 wide. Comparing
    // the points exactly shows that both calls end in the same conversion.
    TransformArcToPolygon( flat, VECTOR2I( 0, 0 ), VECTOR2I( 500, 1 ), VECTOR2I( 1000, 0 ), 100, 1, ERROR_INSIDE );
    SHAPE_POLY_SET oval;
    TransformOvalToPolygon( oval, VECTOR2I( 0, 0 ), VECTOR2I( 1000, 0 ), 101, 1, ERROR_INSIDE, 0 );
    ASSERT_EQ( flat.OutlineCount(), 1 );
    EXPECT_EQ( flat.COutline( 0 ).CPoints(), oval.COutline( 0 ).CPoints() );

    // A ring at least as wide as twice its radius: a disc of radius + width / 2.
    SHAPE_POLY_SET ring;
    // The inner radius is 100 - 200 / 2 = 0, so no hole is left to bridge, and the outer one is
    // 100 + 200 / 2 = 200.
    TransformRingToPolygon( ring, VECTOR2I( 0, 0 ), 100, 200, 1, ERROR_INSIDE );
    SHAPE_POLY_SET disc;
    TransformCircleToPolygon( disc, VECTOR2I( 0, 0 ), 200, 1, ERROR_INSIDE, 0 );
    EXPECT_EQ( ring.COutline( 0 ).CPoints(), disc.COutline( 0 ).CPoints() );
}


TEST( CornerList, ChamfersRoundingsAndInflation )
{
    // Four chamfers at ratio 0.5 on a square meet: a diamond.
    SHAPE_POLY_SET diamond;
    // Each chamfer takes 0.5 * 100 = 50 from both sides of its corner and so ends at the middle of
    // a side, where the next chamfer begins. Eight chamfer ends fall on four points, and the
    // repeats must go.
    TransformRoundChamferedRectToPolygon( diamond, VECTOR2I( 0, 0 ), VECTOR2I( 100, 100 ), EDA_ANGLE( 0.0 ), 0, 0.5,
                                          RECT_CHAMFER_TOP_LEFT | RECT_CHAMFER_TOP_RIGHT | RECT_CHAMFER_BOTTOM_LEFT
                                                  | RECT_CHAMFER_BOTTOM_RIGHT,
                                          0, 1, ERROR_INSIDE );
    EXPECT_EQ( diamond.COutline( 0 ).CPoints(), ( std::vector<VECTOR2I>{ { -50, 0 }, { 0, -50 }, { 50, 0 }, { 0, 50 } } ) );

    // Radius 0 and inside: the four corners.
    SHAPE_POLY_SET plain;
    // The position is the centre: 10 - 50 to 10 + 50 across and 20 - 30 to 20 + 30 down.
    TransformRoundChamferedRectToPolygon( plain, VECTOR2I( 10, 20 ), VECTOR2I( 100, 60 ), EDA_ANGLE( 0.0 ), 0, 0.0, 0,
                                          0, 1, ERROR_INSIDE );
    EXPECT_EQ( plain.COutline( 0 ).CPoints(), ( std::vector<VECTOR2I>{ { -40, -10 }, { 60, -10 }, { 60, 50 }, { -40, 50 } } ) );

    // A right corner of radius 100 at error 1: tangent points 100 from the corner, arc points
    // symmetric about the bisector.
    SHAPE_POLY_SET corner;
    // The rounding touches each side at radius / tan(45 degrees) = 100 from the corner, which puts
    // its centre at (900, 100).
    CornerListToPolygon( corner, { { { 0, 0 }, 0 }, { { 1000, 0 }, 100 }, { { 1000, 1000 }, 0 } }, 0, 1, ERROR_INSIDE );
    const std::vector<VECTOR2I>& points = corner.COutline( 0 ).CPoints();
    ASSERT_GE( points.size(), 6u );
    EXPECT_EQ( points[1], VECTOR2I( 900, 0 ) );

    // The list is the plain first corner, the arc points, then the plain third corner, so the arc
    // runs from index 1 to size - 2.
    size_t last = points.size() - 2;
    EXPECT_EQ( points[last], VECTOR2I( 1000, 100 ) );

    // Mirroring about the bisector through (1000, 0) takes (x, y) to (1000 - y, 1000 - x); the
    // tangent point (900, 0) becomes (1000, 100). Index i pairs with last + 1 - i.
    for( size_t i = 1; i <= last; ++i )
    {
        const VECTOR2I& p = points[i];
        const VECTOR2I& mirror = points[last + 1 - i];
        EXPECT_NEAR( p.x, 1000 - mirror.y, 1 ) << p << mirror;
        EXPECT_NEAR( p.y, 1000 - mirror.x, 1 ) << p << mirror;
        EXPECT_NEAR( std::hypot( p.x - 900.0, p.y - 100.0 ), 100.0, 1.0 ) << p;
    }

    // A tiny rounding with the error outside stays the sharp corner.
    SHAPE_POLY_SET sharp;
    // At a right angle the sharp corner lies only 1 * (sqrt(2) - 1), about 0.4, outside a rounding
    // of radius 1, far below the error of 100.
    CornerListToPolygon( sharp, { { { 0, 0 }, 0 }, { { 1000, 0 }, 1 }, { { 1000, 1000 }, 0 } }, 0, 100, ERROR_OUTSIDE );
    EXPECT_EQ( sharp.COutline( 0 ).CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 } } ) );

    SHAPE_POLY_SET empty;
    // No corners still add an outline, so a caller that counts outlines gets 1 with no points in
    // it.
    CornerListToPolygon( empty, {}, 0, 1, ERROR_INSIDE );
    ASSERT_EQ( empty.OutlineCount(), 1 );
    EXPECT_EQ( empty.COutline( 0 ).PointCount(), 0 );

    // Within a run of equal positions the later corner stays, so (5, 0) keeps radius 3 rather than
    // 2.
    std::vector<POLY_CORNER> repeated = { { { 0, 0 }, 1 }, { { 5, 0 }, 2 }, { { 5, 0 }, 3 }, { { 0, 0 }, 4 } };
    RemoveRepeatedCorners( repeated );
    ASSERT_EQ( repeated.size(), 2u );
    EXPECT_EQ( repeated[0].m_radius, 1 );   // the last corner repeats the first: the first stays
    EXPECT_EQ( repeated[1].m_radius, 3 );
}


TEST( CornerList, RepeatedCornersAndZeroHalfSizesStayFinite )
{
    // One chamfer of ratio 1 makes two equal corners; with an inflation the angle between them
    // has no edge to come from.
    SHAPE_POLY_SET chamfered;
    // A ratio of 1 takes the full 100 from both sides of the top left corner, so the chamfer ends
    // fall on the two neighbouring corners.
    TransformRoundChamferedRectToPolygon( chamfered, VECTOR2I( 0, 0 ), VECTOR2I( 100, 100 ), EDA_ANGLE( 0.0 ), 0, 1.0,
                                          RECT_CHAMFER_TOP_LEFT, 10, 1, ERROR_INSIDE );
    ASSERT_EQ( chamfered.OutlineCount(), 1 );

    // Half the side plus the inflation is 50 + 10 = 60; the bound leaves 10 more.
    for( const VECTOR2I& p : chamfered.COutline( 0 ).CPoints() )
    {
        EXPECT_LE( std::abs( p.x ), 70 ) << p;
        EXPECT_LE( std::abs( p.y ), 70 ) << p;
    }

    // Deflated trapezoids: a zero half width or height, and one that becomes a triangle.
    SHAPE_POLY_SET thin;
    TransformTrapezoidToPolygon( thin, VECTOR2I( 0, 0 ), VECTOR2I( 0, 100 ), EDA_ANGLE( 0.0 ), 10, 0, -5, 1, ERROR_INSIDE );
    ASSERT_EQ( thin.OutlineCount(), 1 );

    // The bound is ten times the height of 100. It catches a corner that runs away and says
    // nothing about the exact shape.
    for( const VECTOR2I& p : thin.COutline( 0 ).CPoints() )
        EXPECT_LE( std::abs( p.y ), 1000 ) << p;

    SHAPE_POLY_SET triangle;
    // Shrinking by 20 uses up the shorter parallel side, so its two corners become one.
    TransformTrapezoidToPolygon( triangle, VECTOR2I( 0, 0 ), VECTOR2I( 100, 100 ), EDA_ANGLE( 0.0 ), 40, 0, -20, 1,
                                 ERROR_INSIDE );
    EXPECT_EQ( triangle.COutline( 0 ).PointCount(), 3 );
}


TEST( RoundRect, RadiusLimitsAndOutline )
{
    SHAPE_RECT rect( VECTOR2I( 0, 0 ), 10, 20 );
    // The radius is held between 0 and half the shorter side, here 10 / 2 = 5.
    EXPECT_EQ( ROUNDRECT( rect, 7 ).GetRoundRadius(), 5 );
    EXPECT_EQ( ROUNDRECT( rect, -3 ).GetRoundRadius(), 0 );

    SHAPE_POLY_SET corners;
    ROUNDRECT( rect, 0 ).TransformToPolygon( corners, 10 );
    EXPECT_EQ( corners.COutline( 0 ).CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 20 }, { 0, 20 } } ) );

    // Half the smaller side: two straight sides and two half circles, kept as arcs.
    SHAPE_POLY_SET stadium;
    // The short sides have 1000 - 2 * 500 = 0 left between their roundings, so neighbouring
    // quarter arcs join into half circles: two arcs, not four.
    ROUNDRECT( SHAPE_RECT( VECTOR2I( 0, 0 ), 1000, 3000 ), 500 ).TransformToPolygon( stadium, 50 );
    ASSERT_EQ( stadium.OutlineCount(), 1 );
    EXPECT_EQ( stadium.COutline( 0 ).ArcCount(), 2u );
    EXPECT_TRUE( stadium.COutline( 0 ).IsClosed() );

    // A negative width converts like the normalised copy.
    SHAPE_POLY_SET negative;
    SHAPE_POLY_SET normal;
    // Starting at 100 with a width of -100 covers 0 to 100, the same area as the second rectangle.
    ROUNDRECT( SHAPE_RECT( VECTOR2I( 100, 0 ), -100, 50 ), 10 ).TransformToPolygon( negative, 10 );
    ROUNDRECT( SHAPE_RECT( VECTOR2I( 0, 0 ), 100, 50 ), 10 ).TransformToPolygon( normal, 10 );
    EXPECT_EQ( negative.COutline( 0 ).CPoints(), normal.COutline( 0 ).CPoints() );

    // An invalid one leaves the output as it was.
    SHAPE_POLY_SET untouched;
    // The outline has to exist before a point can be appended to it.
    untouched.NewOutline();
    untouched.Append( 1, 1 );
    ROUNDRECT( SHAPE_RECT( VECTOR2I( 0, 0 ), 0, 50 ), 0 ).TransformToPolygon( untouched, 10 );
    ASSERT_EQ( untouched.OutlineCount(), 1 );
    EXPECT_EQ( untouched.COutline( 0 ).CPoints(), ( std::vector<VECTOR2I>{ { 1, 1 } } ) );

    // The outset moves each side by 5, so the width grows by 10, and adds 5 to the radius: 0
    // becomes 5 and, below, 2 becomes 7.
    ROUNDRECT grown = ROUNDRECT::OutsetFrom( rect, 5 );
    EXPECT_EQ( grown.GetRect().GetPosition(), VECTOR2I( -5, -5 ) );
    EXPECT_EQ( grown.GetRect().GetWidth(), 20 );
    EXPECT_EQ( grown.GetRoundRadius(), 5 );
    EXPECT_EQ( ROUNDRECT::OutsetFrom( ROUNDRECT( rect, 2 ), 5 ).GetRoundRadius(), 7 );

    // Near the limits the outset clamps instead of wrapping, with a report.
    ASSERT_RECORDER recorder;
    // -2147483647 - 10 is below the smallest int, -2147483648.
    ROUNDRECT edge = ROUNDRECT::OutsetFrom( SHAPE_RECT( VECTOR2I( -2147483647, 0 ), 10, 10 ), 10 );
    EXPECT_EQ( edge.GetRect().GetPosition().x, std::numeric_limits<int>::min() );
    EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
}
