/*
 * Checks the shape helpers on small integer figures whose results can be worked out by hand: arcs,
 * box sides and key points first, then clipping, stepped outlines, holes, regular polygons and
 * crosses. The y axis grows downward, so north means a smaller y. Sequences are compared element
 * by element, which makes the order of sides and points part of what is checked. Calls with a
 * refused direction run under an ASSERT_RECORDER, so that both the report and the fallback value
 * can be examined.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/circle.h>
#include <geometry/line.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_utils.h>


namespace
{
using CD = COMPASS_DIRECTION;

// Compares the ends in order, so a segment running the other way fails. The fatal check leaves
// this helper before an empty optional is dereferenced, but the calling test goes on.
void expectSeg( const std::optional<SEG>& aSeg, VECTOR2I aA, VECTOR2I aB )
{
    ASSERT_TRUE( aSeg );
    EXPECT_EQ( aSeg->A, aA );
    EXPECT_EQ( aSeg->B, aB );
}
} // namespace


TEST( ShapeUtils, DirectionsArcsAndBoxes )
{
    {
        ASSERT_RECORDER recorder;
        const SHAPE_ARC quarter = MakeArcCw90( { 5, 5 }, 10, CD::N );
        const SHAPE_ARC half = MakeArcCw180( { 5, 5 }, 10, CD::NE );
        // N is refused for a quarter circle and NE for a half circle, one report each.
        EXPECT_EQ( recorder.Count(), 2u );
        EXPECT_TRUE( recorder.Has( wxS( "MakeArcCw90" ), wxS( "\"Assert failure\"" ), wxS( "Invalid direction" ) ) )
                << recorder.Describe();
        EXPECT_TRUE( recorder.Has( wxS( "MakeArcCw180" ), wxEmptyString, wxS( "Invalid direction" ) ) );

        for( const SHAPE_ARC& arc : { quarter, half } )
        {
            // A refused arc has its points at the origin and not around the requested centre ( 5,
            // 5 ).
            EXPECT_EQ( arc.GetP0(), VECTOR2I( 0, 0 ) );
            EXPECT_EQ( arc.GetArcMid(), VECTOR2I( 0, 0 ) );
            EXPECT_EQ( arc.GetP1(), VECTOR2I( 0, 0 ) );
        }

        EXPECT_TRUE( GetSegsInDirection( BOX2I( { 0, 0 }, VECTOR2L( 10, 5 ) ), CD( 8 ) ).empty() );
        EXPECT_TRUE( recorder.Has( wxS( "GetSegsInDirection" ), wxS( "false" ) ) ) << recorder.Describe();
    }

    const SHAPE_ARC east = MakeArcCw180( { 0, 0 }, 10, CD::E );
    EXPECT_EQ( east.GetP0(), VECTOR2I( 0, -10 ) );
    EXPECT_EQ( east.GetArcMid(), VECTOR2I( 10, 0 ) );

    const SHAPE_RECT rect( { 0, 0 }, 10, 5 );
    // North starts from the middle of the top side, ( 5, 0 ), and moves up by 2. East starts at
    // half the height, 5 / 2 = 2 in integers. A corner moves by 2 on both axes: ( 0, 5 ) becomes (
    // -2, 7 ).
    EXPECT_EQ( GetPoint( rect, CD::N, 2 ), VECTOR2I( 5, -2 ) );
    EXPECT_EQ( GetPoint( rect, CD::E, 2 ), VECTOR2I( 12, 2 ) );
    EXPECT_EQ( GetPoint( rect, CD::SW, 2 ), VECTOR2I( -2, 7 ) );

    const BOX2I box( { 0, 0 }, VECTOR2L( 10, 5 ) );
    const std::vector<SEG> ne = GetSegsInDirection( box, CD::NE );
    ASSERT_EQ( ne.size(), 2u );
    EXPECT_EQ( ne[0].A, VECTOR2I( 0, 0 ) );
    EXPECT_EQ( ne[0].B, VECTOR2I( 10, 0 ) );
    EXPECT_EQ( ne[1].A, VECTOR2I( 10, 0 ) );
    EXPECT_EQ( ne[1].B, VECTOR2I( 10, 5 ) );

    EXPECT_EQ( BoxSides( box )[2].A, VECTOR2I( 10, 5 ) );
    EXPECT_EQ( BoxOutline( box ).CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 } } ) );
    EXPECT_TRUE( BoxOutline( box ).IsClosed() );

    // With equal x the smaller y comes first. Swapping the ends replaces the index 3 by -1, while
    // a segment that needs no swap keeps it.
    const SEG flipped = OrderSegEnds( SEG( { 5, 0 }, { 5, -1 }, 3 ) );
    EXPECT_EQ( flipped.A, VECTOR2I( 5, -1 ) );
    EXPECT_EQ( flipped.Index(), -1 );
    EXPECT_EQ( OrderSegEnds( SEG( { 5, 0 }, { 5, 0 }, 3 ) ).Index(), 3 );

    EXPECT_EQ( CircleKeyPoints( CIRCLE( { 0, 0 }, 10 ), false ),
               ( std::vector<KEY_POINT>{ { { 0, 10 }, PR_QUADRANT }, { { 10, 0 }, PR_QUADRANT },
                                         { { 0, -10 }, PR_QUADRANT }, { { -10, 0 }, PR_QUADRANT } } ) );
    EXPECT_EQ( CircleKeyPoints( CIRCLE( { 1, 2 }, 10 ), true ).front(), ( KEY_POINT{ { 1, 2 }, PR_CENTRE } ) );
}


TEST( ShapeUtils, ClippingOutlinesHolesAndPolygons )
{
    const BOX2I box( { 0, 0 }, VECTOR2L( 100, 50 ) );

    expectSeg( ClipRayToBox( RAY( { 50, 25 }, { 60, 25 } ), box ), { 50, 25 }, { 100, 25 } );
    EXPECT_FALSE( ClipRayToBox( RAY( { 150, 25 }, { 160, 25 } ), box ) );
    EXPECT_FALSE( ClipRayToBox( RAY( { 100, 25 }, { 110, 25 } ), box ) ) << "on a side, pointing out";
    // Crossings in the order of the sides: top, right, bottom, left.
    expectSeg( ClipRayToBox( RAY( { -50, 25 }, { -40, 25 } ), box ), { 100, 25 }, { 0, 25 } );

    // The line y = x / 2 runs through two corners, each shared by two sides, and must still give
    // two distinct ends.
    expectSeg( ClipStraightLineToBox( STRAIGHT_LINE( { -100, -50 }, { 200, 100 } ), box ), { 0, 0 }, { 100, 50 } );
    EXPECT_FALSE( ClipStraightLineToBox( STRAIGHT_LINE( { 100, 0 }, { 110, 10 } ), box ) ) << "a corner alone";
    EXPECT_FALSE( ClipStraightLineToBox( STRAIGHT_LINE( { 0, 60 }, { 10, 60 } ), box ) );

    {
        SCOPED_TRACE( "axis-aligned outlines enclose their source" );
        const SHAPE_LINE_CHAIN rect( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 } }, true );
        EXPECT_EQ( AxisAlignOutline( rect ).CPoints(), rect.CPoints() );

        // Only the side from ( 10, 0 ) to ( 0, 10 ) is slanted. The steps that replace it are
        // checked by their properties (closed, axis-parallel, enclosing), so the exact step points
        // stay open.
        const SHAPE_LINE_CHAIN triangle( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 0, 10 } }, true );
        const SHAPE_LINE_CHAIN stepped = AxisAlignOutline( triangle );
        EXPECT_TRUE( stepped.IsClosed() );

        for( int i = 0; i < stepped.SegmentCount(); ++i )
        {
            const SEG s = stepped.Segment( i );
            EXPECT_TRUE( s.A.x == s.B.x || s.A.y == s.B.y );
        }

        for( const VECTOR2I& p : triangle.CPoints() )
            EXPECT_TRUE( stepped.PointInside( p, 1 ) || stepped.PointOnEdge( p ) );
    }

    {
        SCOPED_TRACE( "holes only where usable" );
        SHAPE_POLY_SET none;
        const SHAPE_LINE_CHAIN hole( std::vector<VECTOR2I>{ { 2, 2 }, { 4, 2 }, { 4, 4 } }, true );
        EXPECT_FALSE( AddHoleIfUsable( none, hole ) );
        EXPECT_EQ( none.OutlineCount(), 0 );

        SHAPE_POLY_SET set( SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true ) );
        // Three points on one line enclose no area, and two points are no polygon; both are turned
        // down and leave the outline without a hole.
        EXPECT_FALSE( AddHoleIfUsable( set, SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { 1, 1 }, { 2, 2 }, { 3, 3 } }, true ) ) );
        EXPECT_FALSE( AddHoleIfUsable( set, SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { 1, 1 }, { 2, 2 } }, true ) ) );
        EXPECT_EQ( set.HoleCount( 0 ), 0 );
        EXPECT_TRUE( AddHoleIfUsable( set, hole ) );
        EXPECT_EQ( set.HoleCount( 0 ), 1 );
    }

    {
        SCOPED_TRACE( "regular polygons and crosses" );
        const std::vector<VECTOR2I> square = RegularPolygonPoints( { 100, 100 }, 4, 10, false, EDA_ANGLE( 0.0 ) );
        ASSERT_EQ( square.size(), 4u );
        // With false the radius 10 reaches the middle of the sides, so a corner lies at 10 / cos(
        // 45 ) = 14.14, rounded to 14. With true the corners themselves lie at 10.
        EXPECT_EQ( square[0], VECTOR2I( 114, 100 ) );
        EXPECT_EQ( RegularPolygonPoints( { 100, 100 }, 4, 10, true, EDA_ANGLE( 0.0 ) )[0], VECTOR2I( 110, 100 ) );
        EXPECT_TRUE( RegularPolygonPoints( { 0, 0 }, 0, 10, true, EDA_ANGLE( 0.0 ) ).empty() );

        const std::vector<VECTOR2I> hexagon = RegularPolygonPoints( { 0, 0 }, 6, VECTOR2I( 0, -20 ) );
        ASSERT_EQ( hexagon.size(), 6u );
        EXPECT_EQ( hexagon[0], VECTOR2I( 0, -20 ) );
        EXPECT_EQ( hexagon[3], VECTOR2I( 0, 20 ) );

        const std::vector<SEG> cross = CrossSegments( { 10, 10 }, { 8, 4 }, EDA_ANGLE( 90.0 ) );
        ASSERT_EQ( cross.size(), 2u );
        EXPECT_EQ( ( cross[0].A - cross[0].B ).Length(), 8 );
        EXPECT_EQ( cross[0].A.x, 10 ) << "the horizontal stroke turned upright";
        EXPECT_EQ( ( cross[1].A - cross[1].B ).Length(), 4 );
    }
}
