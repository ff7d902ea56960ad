/*
 * Checks corner cutting, corner rounding and hatch line generation of SHAPE_POLY_SET on small
 * integer shapes whose results can be worked out by hand. The first three tests ask for one
 * polygon, or the whole set, with its corners changed and compare the vertices in stored order.
 * The hatch test collects the generated segments and compares their positions, directions and
 * order. Requests that must be refused run while an ASSERT_RECORDER is alive, so that the empty
 * result and the number of assertions are both compared.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/eda_angle.h>
#include <geometry/geometry_utils.h>
#include <geometry/shape_poly_set.h>


namespace
{
using PTS = std::vector<VECTOR2I>;

// The expected lists below rely on this start corner and direction: (aX, aY) first, then along x,
// then along y.
SHAPE_LINE_CHAIN cornerSquare( int aX, int aY, int aSize )
{
    return SHAPE_LINE_CHAIN( PTS{ { aX, aY }, { aX + aSize, aY }, { aX + aSize, aY + aSize }, { aX, aY + aSize } },
                             true );
}

// Keeps the stored order, so a comparison also fails when the start vertex or the direction
// changes.
PTS cornerPoints( const SHAPE_LINE_CHAIN& aChain )
{
    PTS points;

    for( int i = 0; i < aChain.PointCount(); ++i )
        points.push_back( aChain.CPoint( i ) );

    return points;
}
} // namespace


TEST( PolySetCorners, Chamfer )
{
    SHAPE_POLY_SET set( cornerSquare( 0, 0, 100 ) );
    set.AddHole( cornerSquare( 40, 40, 20 ) );

    const SHAPE_POLY_SET::POLYGON cut = set.ChamferPolygon( 10, 0 );
    ASSERT_EQ( cut.size(), 2u );
    // A corner gives two points, one on the edge before it and one on the edge after: (0, 0)
    // becomes (0, 10) on the closing edge, then (10, 0).
    EXPECT_EQ( cornerPoints( cut[0] ), ( PTS{ { 0, 10 }, { 10, 0 }, { 90, 0 }, { 100, 10 }, { 100, 90 }, { 90, 100 },
                                              { 10, 100 }, { 0, 90 } } ) );
    EXPECT_TRUE( cut[0].IsClosed() );

    // The hole is cut like the outline, held to half its 20 edges.
    EXPECT_EQ( cornerPoints( cut[1] ), ( PTS{ { 40, 50 }, { 50, 40 }, { 60, 50 }, { 50, 60 } } ) );

    // Held to half an edge: neighbouring cut points coincide and merge.
    const SHAPE_POLY_SET::POLYGON deep = set.ChamferPolygon( 80, 0 );
    // The 80 asked for is held to 50 on edges of 100. Corner (0, 0) ends at (50, 0) and corner
    // (100, 0) starts there, so eight points shrink to four.
    EXPECT_EQ( cornerPoints( deep[0] ), ( PTS{ { 0, 50 }, { 50, 0 }, { 100, 50 }, { 50, 100 } } ) );

    EXPECT_EQ( cornerPoints( set.ChamferPolygon( 0, 0 )[0] ), cornerPoints( set.COutline( 0 ) ) );

    const SHAPE_POLY_SET all = set.Chamfer( 10 );
    ASSERT_EQ( all.OutlineCount(), 1 );
    EXPECT_EQ( all.COutline( 0 ).PointCount(), 8 );
}


TEST( PolySetCorners, Fillet )
{
    const SHAPE_POLY_SET          set( cornerSquare( 0, 0, 100 ) );
    const SHAPE_POLY_SET::POLYGON round = set.FilletPolygon( 10, 1, 0 );
    ASSERT_EQ( round.size(), 1u );

    // A quarter arc of n segments has n + 1 points. Neighbouring corners share none, because a
    // straight edge of 80 is left between them.
    const int perCorner = GetArcToSegmentCount( 10, 1, EDA_ANGLE( 90.0 ) ) + 1;
    const PTS points = cornerPoints( round[0] );
    // Has to stop the test on failure, since the indices and iterators below reach up to
    // perCorner.
    ASSERT_EQ( int( points.size() ), 4 * perCorner );

    // The corner at the origin: from its tangent point on the left edge to the one on the bottom.
    EXPECT_EQ( points[0], VECTOR2I( 0, 10 ) );
    EXPECT_EQ( points[perCorner - 1], VECTOR2I( 10, 0 ) );

    // The arc's centre is (10, 10), one radius in from both edges. The slack of 1 covers rounding
    // to integer coordinates.
    for( const VECTOR2I& p : PTS( points.begin(), points.begin() + perCorner ) )
        EXPECT_NEAR( std::hypot( p.x - 10.0, p.y - 10.0 ), 10.0, 1.0 ) << p.x << "," << p.y;

    const SHAPE_POLY_SET all = set.Fillet( 10, 1 );
    EXPECT_EQ( cornerPoints( all.COutline( 0 ) ), points );
}


TEST( PolySetCorners, DegenerateVerticesAndTheSourceSet )
{
    // (50, 0) lies midway on the bottom edge; (0, 0) is repeated.
    SHAPE_POLY_SET set( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 50, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true ) );
    set.Append( 0, 0, 0, -1, true );
    set.Append( 0, 0, 0, -1, true );
    const PTS before = cornerPoints( set.COutline( 0 ) );

    const SHAPE_POLY_SET::POLYGON cut = set.ChamferPolygon( 10, 0 );
    // A vertex on a straight run and a zero-length edge make no corner, so the result equals that
    // of the plain square. Treating (50, 0) as a corner would add (40, 0) and (60, 0).
    EXPECT_EQ( cornerPoints( cut[0] ), ( PTS{ { 0, 10 }, { 10, 0 }, { 90, 0 }, { 100, 10 }, { 100, 90 }, { 90, 100 },
                                              { 10, 100 }, { 0, 90 } } ) );
    EXPECT_EQ( cornerPoints( set.COutline( 0 ) ), before );

    ASSERT_RECORDER recorder;
    // The set holds one polygon, so index 1 is just past the end and -1 just before the start.
    EXPECT_TRUE( set.ChamferPolygon( 10, 1 ).empty() );
    EXPECT_TRUE( set.FilletPolygon( 10, 1, -1 ).empty() );
    EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();
}


TEST( PolySetHatch, Lines )
{
    const SHAPE_POLY_SET square( cornerSquare( 0, 0, 100 ) );

    {
        SCOPED_TRACE( "slope 0 tries offsets 0 to 90" );
        const std::vector<SEG> lines = square.GenerateHatchLines( { 0.0 }, 10, -1 );
        std::vector<int>       ys;

        for( const SEG& s : lines )
        {
            if( s.A.y > 0 )   // a = 0 runs along the bottom edge
                ys.push_back( s.A.y );

            if( s.A.y == 50 )
            {
                EXPECT_EQ( s, SEG( VECTOR2I( 100, 50 ), VECTOR2I( 0, 50 ) ) );
            }
        }

        EXPECT_EQ( ys, ( std::vector<int>{ 10, 20, 30, 40, 50, 60, 70, 80, 90 } ) );
    }

    {
        SCOPED_TRACE( "a line through a hole gives two pieces" );
        SHAPE_POLY_SET holed( cornerSquare( 0, 0, 100 ) );
        holed.AddHole( cornerSquare( 40, 40, 20 ) );
        std::vector<SEG> pieces;

        for( const SEG& s : holed.GenerateHatchLines( { 0.0 }, 10, -1 ) )
        {
            // The hole spans 40 to 60, so y = 50 crosses four edges, and the crossings pair up
            // from the right as 100 to 60 and 40 to 0.
            if( s.A.y == 50 )
                pieces.push_back( s );
        }

        EXPECT_EQ( pieces, ( std::vector<SEG>{ SEG( VECTOR2I( 100, 50 ), VECTOR2I( 60, 50 ) ),
                                               SEG( VECTOR2I( 40, 50 ), VECTOR2I( 0, 50 ) ) } ) );
    }

    {
        SCOPED_TRACE( "stubs on long pieces only" );
        const SHAPE_POLY_SET wide( SHAPE_LINE_CHAIN( PTS{ { 0, -5 }, { 20, -5 }, { 20, 5 }, { 0, 5 } }, true ) );
        // The piece is 20 long, so a stub of 5 starts at either end and points inwards.
        EXPECT_EQ( wide.GenerateHatchLines( { 0.0 }, 10, 5 ),
                   ( std::vector<SEG>{ SEG( VECTOR2I( 20, 0 ), VECTOR2I( 15, 0 ) ),
                                       SEG( VECTOR2I( 0, 0 ), VECTOR2I( 5, 0 ) ) } ) );

        // At 9 long, two stubs of 5 would overlap, so the piece stays whole.
        const SHAPE_POLY_SET narrow( SHAPE_LINE_CHAIN( PTS{ { 0, -5 }, { 9, -5 }, { 9, 5 }, { 0, 5 } }, true ) );
        EXPECT_EQ( narrow.GenerateHatchLines( { 0.0 }, 10, 5 ),
                   ( std::vector<SEG>{ SEG( VECTOR2I( 9, 0 ), VECTOR2I( 0, 0 ) ) } ) );
    }

    {
        SCOPED_TRACE( "a negative start snaps toward zero" );
        // Bounds y -25 .. 5: offsets -20, -10, 0.
        const SHAPE_POLY_SET low( SHAPE_LINE_CHAIN( PTS{ { 0, -25 }, { 100, -25 }, { 100, 5 }, { 0, 5 } }, true ) );
        std::vector<int> ys;

        for( const SEG& s : low.GenerateHatchLines( { 0.0 }, 10, -1 ) )
            ys.push_back( s.A.y );

        // -25 / 10 truncates to -2, which makes -20 the first offset. The one after 0 would be 10,
        // above the top at 5.
        EXPECT_EQ( ys, ( std::vector<int>{ -20, -10, 0 } ) );
    }

    {
        SCOPED_TRACE( "nothing to hatch" );
        SHAPE_POLY_SET pointless;
        pointless.NewOutline();
        EXPECT_TRUE( SHAPE_POLY_SET().GenerateHatchLines( { 0.0 }, 10, -1 ).empty() );
        EXPECT_TRUE( pointless.GenerateHatchLines( { 0.0 }, 10, -1 ).empty() );
        EXPECT_TRUE( square.GenerateHatchLines( {}, 10, -1 ).empty() );
    }

    {
        SCOPED_TRACE( "spacings and lengths that never end" );
        const struct
        {
            int spacing;
            int length;
        } refused[] = { { 0, -1 }, { -10, -1 }, { 10, 0 }, { 10, -2 } };

        // A fresh recorder for each row ties the single assertion to that row's values. Of the
        // negative lengths, -1 is accepted above as "whole lines", while -2 is refused.
        for( const auto& r : refused )
        {
            ASSERT_RECORDER recorder;
            EXPECT_TRUE( square.GenerateHatchLines( { 0.0 }, r.spacing, r.length ).empty() );
            EXPECT_EQ( recorder.Count(), 1u ) << r.spacing << " " << r.length;
        }
    }
}
