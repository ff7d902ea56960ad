/*
 * Checks rays, infinite lines and the operations that cut or relieve the corner between two
 * segments. A ray or line is built from two points, the second giving only the direction, so hits
 * may lie far past it. The corner operations take two segments that share an end and return an
 * optional result, empty when the corner cannot be worked on. A result in turn holds optional
 * shortened segments, each running from its far end to the new cut, so both levels are tested
 * before they are read.
 */
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include <geometry/corner_operations.h>
#include <geometry/line.h>


TEST( RaysAndLines, ContainmentCrossingsAndProjections )
{
    const RAY down( { 0, 0 }, { 0, 10 } );
    EXPECT_TRUE( down.Contains( { 0, 5 } ) );
    // The test allows for one unit of rounding beside the ray, but not for two, as the last of
    // these checks shows.
    EXPECT_TRUE( down.Contains( { 1, 5 } ) );
    EXPECT_FALSE( down.Contains( { -1, 5 } ) ) << "left of a vertical ray is another quadrant";
    EXPECT_FALSE( down.Contains( { 0, -5 } ) );
    EXPECT_FALSE( down.Contains( { 2, 5 } ) );

    const RAY right( { 0, 0 }, { 10, 0 } );
    EXPECT_EQ( right.Intersect( SEG( { 5, -5 }, { 5, 5 } ) ), VECTOR2I( 5, 0 ) );
    // The segment crosses the ray's line at x = -5, behind the start.
    EXPECT_EQ( right.Intersect( SEG( { -5, -5 }, { -5, 5 } ) ), std::nullopt );
    EXPECT_EQ( right.Intersect( SEG( { 500, 2 }, { 500, 5 } ) ), std::nullopt ) << "the segment stops short";
    EXPECT_EQ( right.Intersect( SEG( { 0, 5 }, { 10, 5 } ) ), std::nullopt ) << "parallel";

    EXPECT_EQ( RAY( { 0, 0 }, { 10, 10 } ).Intersect( RAY( { 10, 0 }, { 0, 10 } ) ), VECTOR2I( 5, 5 ) );
    // The lines still cross at (5, 5), but the second ray now runs the other way from (10, 0), so
    // that point is behind it.
    EXPECT_EQ( RAY( { 0, 0 }, { 10, 10 } ).Intersect( RAY( { 10, 0 }, { 20, -10 } ) ), std::nullopt );

    // The projection falls at x = -5, behind the start, so the start is the nearest point. A ray
    // of two equal points has no direction and also answers with its start.
    EXPECT_EQ( right.NearestPoint( { -5, 3 } ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( right.NearestPoint( { 7, 3 } ), VECTOR2I( 7, 0 ) );
    EXPECT_EQ( RAY( { 3, 3 }, { 3, 3 } ).NearestPoint( { 7, 9 } ), VECTOR2I( 3, 3 ) );

    // The same crossings for a line, which has no start: (5, 0) is found although it lies 95 past
    // the second point.
    const STRAIGHT_LINE line( { -100, 0 }, { -90, 0 } );
    EXPECT_EQ( line.Intersect( SEG( { 5, -5 }, { 5, 5 } ) ), VECTOR2I( 5, 0 ) );
    EXPECT_EQ( line.Intersect( SEG( { 5, 2 }, { 5, 5 } ) ), std::nullopt );
    // The second line is extended down from y = 1 to meet the first at y = 0.
    EXPECT_EQ( line.Intersect( STRAIGHT_LINE( { 7, 1 }, { 7, 2 } ) ), VECTOR2I( 7, 0 ) );
    EXPECT_EQ( line.Intersect( STRAIGHT_LINE( { 7, 1 }, { 8, 1 } ) ), std::nullopt );
    EXPECT_EQ( line.NearestPoint( { -200, 3 } ), VECTOR2I( -200, 0 ) ) << "behind A on a line too";
    EXPECT_EQ( line.Distance( { 3, -7 } ), 7 );

    EXPECT_TRUE( SameQuadrant( { 0, 0 }, { 5, 5 } ) );
    EXPECT_FALSE( SameQuadrant( { 0, 0 }, { -5, 5 } ) );
}


TEST( CornerOperations, ChamfersAndReliefArcs )
{
    // A right angle at the origin with sides of 100, used by the chamfers and by the last slot
    // check.
    const SEG a( { 0, 0 }, { 100, 0 } );
    const SEG b( { 0, 0 }, { 0, 100 } );

    EXPECT_EQ( CommonEndpoint( SEG( { 1, 1 }, { 0, 0 } ), b ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( CommonEndpoint( a, SEG( { 5, 5 }, { 6, 6 } ) ), std::nullopt );
    EXPECT_EQ( OppositeEnd( a, { 100, 0 } ), VECTOR2I( 0, 0 ) );
    // A point that is neither end also gets an answer: the end farther from it, with squared
    // distance 6050 to (0, 0) against 5050 to (100, 0).
    EXPECT_EQ( OppositeEnd( a, { 55, 55 } ), VECTOR2I( 0, 0 ) );

    {
        SCOPED_TRACE( "chamfers" );
        // The setbacks are measured from the shared corner, 10 along the first segment and 20
        // along the second.
        const std::optional<CHAMFER_CUT> cut = ChamferSegments( a, b, { 10, 20 } );
        ASSERT_TRUE( cut );
        EXPECT_EQ( cut->m_chamfer.A, VECTOR2I( 10, 0 ) );
        EXPECT_EQ( cut->m_chamfer.B, VECTOR2I( 0, 20 ) );
        ASSERT_TRUE( cut->m_updatedSegA && cut->m_updatedSegB );
        EXPECT_EQ( cut->m_updatedSegA->A, VECTOR2I( 100, 0 ) );
        EXPECT_EQ( cut->m_updatedSegA->B, VECTOR2I( 10, 0 ) );
        EXPECT_EQ( cut->m_updatedSegB->A, VECTOR2I( 0, 100 ) );
        EXPECT_EQ( cut->m_updatedSegB->B, VECTOR2I( 0, 20 ) );

        // A setback equal to the segment's length is allowed but leaves no segment, so that
        // optional is empty while the cut itself is valid.
        const std::optional<CHAMFER_CUT> whole = ChamferSegments( a, b, { 100, 5 } );
        ASSERT_TRUE( whole );
        EXPECT_FALSE( whole->m_updatedSegA ) << "the first segment is used up";
        EXPECT_TRUE( whole->m_updatedSegB );

        // No cut results from two zero setbacks, from a setback longer than its segment (150
        // against 100), or from segments without a common end.
        EXPECT_FALSE( ChamferSegments( a, b, { 0, 0 } ) );
        EXPECT_FALSE( ChamferSegments( a, b, { 150, 10 } ) );
        EXPECT_FALSE( ChamferSegments( a, SEG( { 1, 1 }, { 1, 100 } ), { 10, 10 } ) );
    }

    {
        SCOPED_TRACE( "relief arcs" );
        EXPECT_FALSE( CornerReliefArc( a, SEG( { 0, 0 }, { -100, 0 } ), 10, false ) ) << "collinear";
        EXPECT_FALSE( CornerReliefArc( a, SEG( { 1, 1 }, { 1, 100 } ), 10, false ) ) << "no shared end";

        // A 60 degree corner: the arc through the corner turns 240 degrees.
        const SEG                          steep( { 0, 0 }, { 50, 87 } );
        // The circle of radius 20 passes through the corner with its centre on the bisector at 30
        // degrees, so at (17.3, 10). The corner angle takes 2 * 60 = 120 degrees of the circle,
        // leaving 240 for the arc. The ends are 34.6 apart, less than the diameter of 40, hence
        // the narrow mouth.
        const std::optional<CORNER_RELIEF> relief = CornerReliefArc( a, steep, 20, false );
        ASSERT_TRUE( relief );
        EXPECT_TRUE( relief->m_narrowMouth );
        EXPECT_EQ( relief->m_arc.GetArcMid(), VECTOR2I( 0, 0 ) );
        EXPECT_NEAR( std::abs( relief->m_arc.GetCentralAngle().AsDegrees() ), 240.0, 3.0 );
        EXPECT_NEAR( relief->m_arc.GetCenter().x, 17.3, 1.0 );
        EXPECT_NEAR( relief->m_arc.GetCenter().y, 10.0, 1.0 );

        // Where the arc leaves the segments: on them and farther than 8 from the corner.
        EXPECT_EQ( relief->m_arc.GetP0().y, 0 );
        EXPECT_NEAR( relief->m_arc.GetP0().x, 35, 1 );
        // The end is rounded to whole units, so it may lie just beside a slanted segment.
        EXPECT_LE( steep.Distance( relief->m_arc.GetP1() ), 1 );
        EXPECT_GT( relief->m_arc.GetP1().Length(), 8 );
        ASSERT_TRUE( relief->m_updatedSegA && relief->m_updatedSegB );
        EXPECT_EQ( relief->m_updatedSegA->A, VECTOR2I( 100, 0 ) );
        EXPECT_EQ( relief->m_updatedSegA->B, relief->m_arc.GetP0() );
        EXPECT_EQ( relief->m_updatedSegB->A, VECTOR2I( 50, 87 ) );
        EXPECT_EQ( relief->m_updatedSegB->B, relief->m_arc.GetP1() );

        // The slot form: a half circle whose ends run on along the bisector into the segments.
        const std::optional<CORNER_RELIEF> slot = CornerReliefArc( a, steep, 20, true );
        ASSERT_TRUE( slot );
        EXPECT_TRUE( slot->m_narrowMouth );
        EXPECT_NEAR( std::abs( slot->m_arc.GetCentralAngle().AsDegrees() ), 180.0, 2.0 );
        EXPECT_EQ( slot->m_arc.GetArcMid(), VECTOR2I( 0, 0 ) );
        EXPECT_LT( slot->m_arc.GetP0().y, 0 ) << "starts on the first segment's side";
        ASSERT_TRUE( slot->m_updatedSegA && slot->m_updatedSegB );
        EXPECT_EQ( slot->m_updatedSegA->A, VECTOR2I( 100, 0 ) );
        EXPECT_NEAR( slot->m_updatedSegA->B.x, 39, 1 );
        EXPECT_EQ( slot->m_updatedSegA->B.y, 0 );
        EXPECT_LE( steep.Distance( slot->m_updatedSegB->B ), 1 );
        EXPECT_NEAR( slot->m_updatedSegB->B.x, 20, 1 );

        // A right angle inscribed in the circle spans exactly half of it: no narrow mouth.
        const std::optional<CORNER_RELIEF> square = CornerReliefArc( a, b, 50, true );
        ASSERT_TRUE( square );
        EXPECT_FALSE( square->m_narrowMouth );
        EXPECT_GT( square->m_arc.GetP0().x, 8 );
        EXPECT_GT( square->m_arc.GetP1().y, 8 );

        // A wide corner needs no slot: the arc stays.
        const SEG                          wide( { 0, 0 }, { -300, 300 } );
        // The corner measures 135 degrees, so the arc turns 360 - 2 * 135 = 90.
        const std::optional<CORNER_RELIEF> open = CornerReliefArc( SEG( { 0, 0 }, { 300, 0 } ), wide, 200, true );
        ASSERT_TRUE( open );
        EXPECT_FALSE( open->m_narrowMouth );
        EXPECT_NEAR( std::abs( open->m_arc.GetCentralAngle().AsDegrees() ), 90.0, 2.0 );
    }
}
