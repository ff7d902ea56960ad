/*
 * Checks growing and shrinking of polygon sets and the offsetting of line chains, from the
 * settings handed to the offsetter to the resulting outlines. One test records those settings
 * through a hook in CLIPPER_ADAPTER, and another feeds paths straight to its point thinning. The
 * others compare bounding boxes, areas, vertex counts and sample points, which have exact values
 * for squares and straight lines. The hook keeps a pointer to a log owned by the test, so a
 * recorder has to be created before the offsets it should see and must outlive them.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>

#include "clipper_adapter.h"


namespace
{
using OFFSET_JOIN = CLIPPER_ADAPTER::OFFSET_JOIN;
using OFFSET_SETTINGS = CLIPPER_ADAPTER::OFFSET_SETTINGS;

SHAPE_POLY_SET inflateSquare( int aX, int aY, int aSize )
{
    return SHAPE_POLY_SET(
            SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { aX, aY }, { aX + aSize, aY }, { aX + aSize, aY + aSize },
                                                     { aX, aY + aSize } },
                              true ) );
}

/// Records what the offsetter is given while alive.
class OFFSET_RECORDER
{
public:
    // Hands out the address of the member, so the object has to stay where it was built while it
    // records.
    OFFSET_RECORDER() { CLIPPER_ADAPTER::RecordOffsetsForTesting( &m_log ); }
    // Takes the address back before m_log goes away. Without this, a later offset would write into
    // a destroyed vector.
    ~OFFSET_RECORDER() { CLIPPER_ADAPTER::RecordOffsetsForTesting( nullptr ); }

    // One entry per offset, in call order, so tests can match entries to calls by index.
    std::vector<OFFSET_SETTINGS> m_log;
};

/// Distance from a point to the 100 by 100 square at the origin (0 inside).
double distanceToSquare100( double aX, double aY )
{
    // At most one of the two differences is positive, and both are negative between the sides,
    // where the 0.0 takes over. For (-3, 104) this gives dx = 3 and dy = 4, a distance of 5.
    const double dx = std::max( { 0.0, -aX, aX - 100.0 } );
    const double dy = std::max( { 0.0, -aY, aY - 100.0 } );
    return std::hypot( dx, dy );
}

// Inputs and expected outputs are both built here, so their points carry the same third value.
CLIPPER_PATH inflatePath( std::vector<std::pair<int, int>> aPoints )
{
    CLIPPER_PATH path;

    for( auto [x, y] : aPoints )
        path.push_back( { x, y, -1 } );

    return path;
}
} // namespace


TEST( PolySetInflate, OffsetSettingsFromCountAndCornerMode )
{
    // With n segments to the circle, the middle of a chord lies r * (1 - cos(pi / n)) inside the
    // arc. That is the tolerance expected for n segments, and 6 is the lowest count used: radius
    // 10 gives 1.339746.
    const double k6 = 0.1339746;   // 1 - cos(pi / 6)

    const struct
    {
        const char* name;
        int         amount;
        int         segments;
        int         mode;
        OFFSET_JOIN join;
        double      miterLimit;
        double      tolerance;
    } cases[] = {
        { "5 segments act as 6", 10, 5, 4, OFFSET_JOIN::ROUND, 2.0, 10 * k6 },
        { "0 segments act as 6", 10, 0, 4, OFFSET_JOIN::ROUND, 2.0, 10 * k6 },
        { "negative count acts as 6", 10, -3, 4, OFFSET_JOIN::ROUND, 2.0, 10 * k6 },
        { "shrinking takes the amount's size", -10, 6, 4, OFFSET_JOIN::ROUND, 2.0, 10 * k6 },
        { "64 from the table", 10000, 64, 4, OFFSET_JOIN::ROUND, 2.0, 10000 * 0.0012045 },
        { "65 computed", 10000, 65, 4, OFFSET_JOIN::ROUND, 2.0, 10000 * 0.0011678 },
        { "mode 0 sharp", 10, 6, 0, OFFSET_JOIN::MITER, 10.0, 10 * k6 },
        { "mode 1 mitered", 10, 6, 1, OFFSET_JOIN::MITER, 2.0, 10 * k6 },
        { "mode 2 as mode 1", 10, 6, 2, OFFSET_JOIN::MITER, 2.0, 10 * k6 },
        { "mode 3 cut", 10, 6, 3, OFFSET_JOIN::SQUARE, 2.0, 10 * k6 },
        { "mode 5 round", 10, 6, 5, OFFSET_JOIN::ROUND, 2.0, 10 * k6 },
        { "mode -1 round", 10, 6, -1, OFFSET_JOIN::ROUND, 2.0, 10 * k6 },
    };

    // The rows vary one thing at a time: the count below, at and above its limits, the sign of the
    // amount, and the corner mode inside and outside 0 to 4. Mode 0 differs from 1 and 2 in the
    // miter limit alone, and modes outside the range fall back to round.
    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );

        for( bool line : { false, true } )
        {
            SCOPED_TRACE( line ? "line" : "polygon" );
            // A new recorder for each pass starts with an empty log, so the size of 2 checked
            // below counts just the two rounds.
            OFFSET_RECORDER recorder;
            SHAPE_POLY_SET  set = inflateSquare( 0, 0, 100 );

            // Twice, so that the table's stored entry is read as well as filled.
            for( int round = 0; round < 2; ++round )
            {
                if( line )
                    set.offsetLineBySegments( SHAPE_LINE_CHAIN( { { 0, 0 }, { 100, 0 } } ), c.amount, c.segments,
                                              c.mode, false );
                else
                    set.inflateBySegments( c.amount, c.segments, c.mode, false );
            }

            ASSERT_EQ( recorder.m_log.size(), 2u );

            for( const OFFSET_SETTINGS& got : recorder.m_log )
            {
                EXPECT_EQ( got.m_join, c.join );
                EXPECT_EQ( got.m_miterLimit, c.miterLimit );
                // The factors in the table are rounded to seven decimals, so the allowed error
                // grows with the amount: 1e-6 for 10 and 1e-3 for 10000.
                EXPECT_NEAR( got.m_arcTolerance, c.tolerance, std::abs( c.amount ) * 1e-7 );
            }
        }
    }

    // The error-driven entries: a large error gives the 8 segments of the 45 degree cap.
    OFFSET_RECORDER recorder;
    SHAPE_POLY_SET  set = inflateSquare( 0, 0, 100 );
    set.Inflate( 1000, 4, 100000 );
    set.OffsetLineChain( SHAPE_LINE_CHAIN( { { 0, 0 }, { 100, 0 } } ), -1000, 4, 100000, false );
    ASSERT_EQ( recorder.m_log.size(), 2u );
    // Eight segments of 45 degrees put the chord's middle at pi / 8, about 76 units inside a
    // radius of 1000. The error of 100000 would allow far coarser arcs, and the negative amount of
    // the second call must give the same value.
    EXPECT_NEAR( recorder.m_log[0].m_arcTolerance, 1000 * ( 1 - std::cos( M_PI / 8 ) ), 1e-9 );
    EXPECT_NEAR( recorder.m_log[1].m_arcTolerance, 1000 * ( 1 - std::cos( M_PI / 8 ) ), 1e-9 );
}


TEST( PolySetInflate, SimplifyPathsDropsPointsNearTheirNeighboursLine )
{
    using PTS = std::vector<std::pair<int, int>>;

    // A point goes when its distance to the line through its current neighbours is below epsilon;
    // a distance equal to epsilon keeps it. Open paths hold on to both ends, while in closed ones
    // the first and last points are neighbours, so (5, 0) between (0, 0) and (10, 0) goes.
    const struct
    {
        const char* name;
        PTS         in;
        double      epsilon;
        bool        closed;
        PTS         out;
    } cases[] = {
        { "middle of a straight run", { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 1.0, false, { { 0, 0 }, { 20, 0 } } },
        { "a bend of the epsilon stays", { { 0, 0 }, { 100, 1 }, { 200, 0 } }, 1.0, false,
          { { 0, 0 }, { 100, 1 }, { 200, 0 } } },
        { "a bend below it goes", { { 0, 0 }, { 100, 1 }, { 200, 0 } }, 1.5, false, { { 0, 0 }, { 200, 0 } } },
        { "open ends stay", { { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 }, { 3, 0 } }, 1.0, false,
          { { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 }, { 3, 0 } } },
        { "closed paths wrap", { { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }, 1.0, true,
          { { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } } },
        { "neighbours change as points go",
          { { 0, 0 }, { 10, 0 }, { 20, 1 }, { 30, 2 }, { 40, 0 }, { 40, 40 } }, 1.5, true,
          { { 0, 0 }, { 30, 2 }, { 40, 0 }, { 40, 40 } } },
        { "a closed path keeps three points", { { 0, 0 }, { 10, 0 }, { 5, 1 } }, 100.0, true,
          { { 0, 0 }, { 10, 0 }, { 5, 1 } } },
        { "zero epsilon changes nothing", { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 0.0, false,
          { { 0, 0 }, { 10, 0 }, { 20, 0 } } },
        { "a repeated point goes", { { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 } }, 0.5, false,
          { { 0, 0 }, { 10, 0 }, { 10, 10 } } },
    };

    // In the row on changing neighbours, (30, 2) starts about 1.498 from the line between (20, 1)
    // and (40, 0), just under 1.5. Once (10, 0) and (20, 1) are gone, it is measured against (0,
    // 0) and (40, 0), lies 2 away and stays. Judging the points by their first neighbours would
    // drop it.
    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        const CLIPPER_PATHS got = CLIPPER_ADAPTER::SimplifyPaths( { inflatePath( c.in ) }, c.epsilon, c.closed );
        ASSERT_EQ( got.size(), 1u );
        EXPECT_EQ( got[0], inflatePath( c.out ) );
    }
}


TEST( PolySetInflate, CornerModesShapeTheGrownSquare )
{
    const int segments = 32;
    // How far a chord's middle may lie inside the true arc, about 0.048 here.
    const double tolerance = 10 * ( 1 - std::cos( M_PI / segments ) );

    SHAPE_POLY_SET sharp = inflateSquare( 0, 0, 100 );
    sharp.inflateBySegments( 10, segments, 0, false );
    ASSERT_EQ( sharp.OutlineCount(), 1 );
    // The second argument is a size, not a corner: the box runs from -10 to 110.
    EXPECT_EQ( sharp.BBox(), BOX2I( VECTOR2I( -10, -10 ), VECTOR2L( 120, 120 ) ) );
    EXPECT_EQ( sharp.COutline( 0 ).PointCount(), 4 );
    EXPECT_DOUBLE_EQ( sharp.Area(), 120.0 * 120.0 );

    SHAPE_POLY_SET cut = inflateSquare( 0, 0, 100 );
    cut.inflateBySegments( 10, segments, 3, false );
    ASSERT_EQ( cut.OutlineCount(), 1 );
    EXPECT_EQ( cut.BBox(), BOX2I( VECTOR2I( -10, -10 ), VECTOR2L( 120, 120 ) ) );
    EXPECT_EQ( cut.COutline( 0 ).PointCount(), 8 );
    // The cut crosses the corner's diagonal 10 units out from (0, 0). (-9, -9) is about 12.7 out
    // and falls outside, while (-5, -5) is about 7.1 out and stays inside.
    EXPECT_FALSE( cut.Contains( VECTOR2I( -9, -9 ) ) );
    EXPECT_TRUE( cut.Contains( VECTOR2I( -5, -5 ) ) );
    // Cutting takes about 17 off each corner, some 69 in total, so a loss of 50 proves that the
    // corners are really gone without fixing the rounded vertices.
    EXPECT_LT( cut.Area(), 120.0 * 120.0 - 50.0 );

    SHAPE_POLY_SET round = inflateSquare( 0, 0, 100 );
    round.inflateBySegments( 10, segments, 4, false );
    ASSERT_EQ( round.OutlineCount(), 1 );
    const SHAPE_LINE_CHAIN& outline = round.COutline( 0 );
    // More than the two points per corner that the cut shape has, so the arcs really are divided.
    EXPECT_GT( outline.PointCount(), 8 );

    for( int i = 0; i < outline.PointCount(); ++i )
    {
        // Vertices on the true outline (to the unit), chord middles no farther inside than allowed.
        const VECTOR2I a = outline.CPoint( i );
        // The modulo brings in the closing edge from the last vertex back to the first.
        const VECTOR2I b = outline.CPoint( ( i + 1 ) % outline.PointCount() );
        EXPECT_NEAR( distanceToSquare100( a.x, a.y ), 10.0, 1.0 ) << a.x << "," << a.y;
        // The further 1.0 allows for vertices rounded to integers, which can pull a chord slightly
        // inwards.
        EXPECT_GE( distanceToSquare100( ( a.x + b.x ) / 2.0, ( a.y + b.y ) / 2.0 ), 10.0 - tolerance - 1.0 )
                << a.x << "," << a.y;
    }

    // Modes 1 and 2 alike, and out-of-range modes round.
    // The corner at (100, 0) is mitered within 10 but not within 2.
    const SHAPE_LINE_CHAIN spike( std::vector<VECTOR2I>{ { 0, 0 }, { 100, 0 }, { 0, 50 } }, true );

    // Works on a copy of the spike and returns the points by value, since the set they come from
    // ends with the call. The angle at (100, 0) is about 26.6 degrees, which puts the miter tip
    // about 4.35 offsets away, between the limits 2 and 10.
    auto grown = [&]( int aMode )
    {
        SHAPE_POLY_SET set( spike );
        set.inflateBySegments( 10, segments, aMode, false );
        return set.COutline( 0 ).CPoints();
    };

    EXPECT_EQ( grown( 1 ), grown( 2 ) );
    EXPECT_NE( grown( 1 ), grown( 0 ) );
    EXPECT_EQ( grown( 7 ), grown( 4 ) );
    EXPECT_EQ( grown( -2 ), grown( 4 ) );
}


TEST( PolySetInflate, ShrinkingSimplifyingAndOffsettingLines )
{
    {
        SCOPED_TRACE( "a shrink past half the width removes the polygon" );
        SHAPE_POLY_SET set = inflateSquare( 0, 0, 100 );
        set.AddOutline( inflateSquare( 200, 0, 20 ).COutline( 0 ) );
        // Takes 15 from both sides: the 100 square keeps 70, while the 20 square has less than the
        // 30 needed and vanishes.
        set.Inflate( -15, 0, 1 );
        ASSERT_EQ( set.OutlineCount(), 1 );
        EXPECT_EQ( set.BBox(), BOX2I( VECTOR2I( 15, 15 ), VECTOR2L( 70, 70 ) ) );

        // Needs a width of 102 where 70 is left.
        set.Inflate( -51, 4, 1 );
        EXPECT_EQ( set.OutlineCount(), 0 );
    }

    {
        SCOPED_TRACE( "simplified and united: the same outline, fewer points" );
        SHAPE_POLY_SET plain = inflateSquare( 0, 0, 100 );
        SHAPE_POLY_SET thinned = inflateSquare( 0, 0, 100 );
        plain.inflateBySegments( 1000, 64, 4, false );
        thinned.inflateBySegments( 1000, 64, 4, true );
        ASSERT_EQ( thinned.OutlineCount(), 1 );
        // Not a strict comparison, as thinning may find nothing to drop. The area check then makes
        // sure that the shape survived.
        EXPECT_LE( thinned.COutline( 0 ).PointCount(), plain.COutline( 0 ).PointCount() );
        EXPECT_NEAR( thinned.Area(), plain.Area(), plain.Area() * 1e-3 );
    }

    {
        SCOPED_TRACE( "a two-point line becomes a band with flat ends, replacing what was there" );
        // Two squares far away from the line: if either survived, the outline count and the box
        // below would show it.
        SHAPE_POLY_SET set = inflateSquare( 500, 500, 100 );
        set.AddOutline( inflateSquare( 900, 900, 100 ).COutline( 0 ) );
        set.OffsetLineChain( SHAPE_LINE_CHAIN( { { 0, 0 }, { 100, 0 } } ), 10, 4, 1, false );
        ASSERT_EQ( set.OutlineCount(), 1 );
        EXPECT_EQ( set.HoleCount( 0 ), 0 );
        // The ends are flat, so x stays within 0 to 100 and only y grows, by 10 on both sides.
        EXPECT_EQ( set.BBox(), BOX2I( VECTOR2I( 0, -10 ), VECTOR2L( 100, 20 ) ) );
        EXPECT_DOUBLE_EQ( set.Area(), 100.0 * 20.0 );

        // Simplified the same band comes back.
        set.OffsetLineChain( SHAPE_LINE_CHAIN( { { 0, 0 }, { 50, 0 }, { 100, 0 } } ), 10, 4, 1, true );
        ASSERT_EQ( set.OutlineCount(), 1 );
        EXPECT_EQ( set.BBox(), BOX2I( VECTOR2I( 0, -10 ), VECTOR2L( 100, 20 ) ) );
        EXPECT_DOUBLE_EQ( set.Area(), 100.0 * 20.0 );
    }

    {
        SCOPED_TRACE( "nothing to offset leaves nothing" );
        SHAPE_POLY_SET set = inflateSquare( 0, 0, 100 );
        // The old square has to go even though the empty chain puts nothing in its place.
        set.OffsetLineChain( SHAPE_LINE_CHAIN(), 10, 4, 1, false );
        EXPECT_EQ( set.OutlineCount(), 0 );

        SHAPE_POLY_SET empty;
        empty.Inflate( 10, 4, 1, true );
        EXPECT_EQ( empty.OutlineCount(), 0 );
    }
}


TEST( PolySetInflate, InflateFracturedGivesOneFracturedOutline )
{
    SHAPE_POLY_SET set = inflateSquare( 0, 0, 100 );
    set.AddHole( inflateSquare( 40, 40, 20 ).COutline( 0 ) );
    // Joins the hole to the outline, so that a single outline without separate holes describes the
    // same area. The two assertions below confirm this form before it is inflated.
    set.Fracture();
    ASSERT_EQ( set.OutlineCount(), 1 );
    ASSERT_FALSE( set.HasHoles() );

    set.InflateFractured( 5, 0, 1 );

    ASSERT_EQ( set.OutlineCount(), 1 );
    EXPECT_FALSE( set.HasHoles() );
    EXPECT_EQ( set.BBox(), BOX2I( VECTOR2I( -5, -5 ), VECTOR2L( 110, 110 ) ) );

    // The hole shrank by the same amount: a 10 by 10 hole is left.
    EXPECT_DOUBLE_EQ( std::abs( set.COutline( 0 ).Area() ), 110.0 * 110.0 - 10.0 * 10.0 );
    // The remaining hole spans 45 to 55. Its centre is still outside the area, while (40, 50), on
    // the old hole's edge, is now 5 units inside.
    EXPECT_FALSE( set.COutline( 0 ).PointInside( VECTOR2I( 50, 50 ) ) );
    EXPECT_TRUE( set.COutline( 0 ).PointInside( VECTOR2I( 40, 50 ) ) );
}


TEST( LineChainOffsetLine, SidesOfAnOpenChain )
{
    const struct
    {
        const char*           name;
        std::vector<VECTOR2I> chain;
        std::vector<VECTOR2I> left;
        std::vector<VECTOR2I> right;
    } cases[] = {
        { "left to right", { { 0, 0 }, { 1000, 0 } }, { { 0, -100 }, { 1000, -100 } }, { { 0, 100 }, { 1000, 100 } } },
        { "right to left", { { 1000, 0 }, { 0, 0 } }, { { 1000, 100 }, { 0, 100 } }, { { 1000, -100 }, { 0, -100 } } },
        { "downwards", { { 0, 0 }, { 0, 1000 } }, { { 100, 0 }, { 100, 1000 } }, { { -100, 0 }, { -100, 1000 } } },
    };

    // Sides follow the chain's direction, with y growing downwards: going right, left is the
    // smaller y. Reversing the chain swaps the sides and the order of the points, so both results
    // start beside the chain's first point.
    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        const SHAPE_LINE_CHAIN line( c.chain, false );
        SHAPE_LINE_CHAIN       left;
        SHAPE_LINE_CHAIN       right;
        // Must stop on failure, because the loops below read the two chains it fills.
        ASSERT_TRUE( line.OffsetLine( 100, 3, 10, left, right ) );

        std::vector<VECTOR2I> gotLeft;
        std::vector<VECTOR2I> gotRight;

        for( int i = 0; i < left.PointCount(); ++i )
            gotLeft.push_back( left.CPoint( i ) );

        for( int i = 0; i < right.PointCount(); ++i )
            gotRight.push_back( right.CPoint( i ) );

        EXPECT_EQ( gotLeft, c.left );
        EXPECT_EQ( gotRight, c.right );
    }

    SHAPE_LINE_CHAIN left;
    SHAPE_LINE_CHAIN right;
    // One point or none gives no direction to offset from, so the call reports false.
    EXPECT_FALSE( SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { 5, 5 } }, false ).OffsetLine( 100, 3, 10, left, right ) );
    EXPECT_FALSE( SHAPE_LINE_CHAIN().OffsetLine( 100, 3, 10, left, right ) );
}
