/*
 * Checks how far points and segments lie from a polygon set with a hole, and when shapes collide
 * with it at a given clearance. A table drives the distance and collision queries with the same
 * inputs, so that both have to agree on the nearest point. Further tests cover segment, circle and
 * rectangle shapes, and requests that raise an assertion yet are still answered. Collisions are
 * strict: a gap equal to the clearance is no hit.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>


namespace
{
using PTS = std::vector<VECTOR2I>;

/// The 100 square at the origin with the 20 square hole at (40, 40).
SHAPE_POLY_SET squareWithHole()
{
    SHAPE_POLY_SET set( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true ) );
    set.AddHole( SHAPE_LINE_CHAIN( PTS{ { 40, 40 }, { 60, 40 }, { 60, 60 }, { 40, 60 } }, true ) );
    return set;
}
} // namespace


TEST( PolySetDistance, PointsSegmentsAndCollisions )
{
    const SHAPE_POLY_SET set = squareWithHole();
    const SHAPE_POLY_SET empty;
    // The distance reported when the set has no edge to measure against.
    constexpr int64_t    FAR = std::numeric_limits<int64_t>::max();

    const struct
    {
        const char*           name;
        const SHAPE_POLY_SET* set;
        VECTOR2I              a;
        VECTOR2I              b;   ///< equal to a: a point query
        int64_t               distSq;
        // Not compared when distSq is FAR, as there is no nearest point then.
        VECTOR2I              nearest;
        int                   clearance;
        bool                  collides;
        // Expected gap on a hit, the root of distSq cut to an integer: 18 gives 4. Rows without a
        // hit don't use it.
        int                   actual;
    } cases[] = {
        { "in the hole: the first hole edge", &set, { 50, 50 }, { 50, 50 }, 100, { 50, 40 }, 0, false, 0 },
        { "nearest the first segment", &set, { 50, -10 }, { 50, -10 }, 100, { 50, 0 }, 11, true, 10 },
        { "exactly at the clearance", &set, { 50, -10 }, { 50, -10 }, 100, { 50, 0 }, 10, false, 0 },
        { "one unit closer", &set, { 50, -9 }, { 50, -9 }, 81, { 50, 0 }, 10, true, 9 },
        { "truncated root", &set, { -3, -3 }, { -3, -3 }, 18, { 0, 0 }, 5, true, 4 },
        { "inside the area", &set, { 10, 10 }, { 10, 10 }, 0, { 10, 10 }, 0, true, 0 },
        { "segment inside: its rounded midpoint", &set, { 10, 10 }, { 21, 11 }, 0, { 16, 11 }, 0, true, 0 },
        { "segment across an edge", &set, { 50, -10 }, { 50, 10 }, 0, { 50, 0 }, 0, true, 0 },
        { "segment below", &set, { 10, -7 }, { 20, -7 }, 49, { 10, 0 }, 8, true, 7 },
        { "empty set, point", &empty, { 0, 0 }, { 0, 0 }, FAR, {}, 1000, false, 0 },
        { "empty set, segment", &empty, { 0, 0 }, { 10, 0 }, FAR, {}, 1000, false, 0 },
    };

    // Examples from the table: a squared distance of 100 is not below 10 * 10, but 81 is. (50, 50)
    // is 10 from all four hole edges, and the first, at y = 40, wins the tie. The segment from
    // (10, 10) to (21, 11) has its middle at (15.5, 10.5), rounded to (16, 11).
    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        const bool isPoint = c.a == c.b;
        VECTOR2I   nearest( -1, -1 );
        const int64_t d = isPoint ? c.set->SquaredDistance( c.a, false, &nearest )
                                  : c.set->SquaredDistance( SEG( c.a, c.b ), &nearest );
        EXPECT_EQ( d, c.distSq );

        if( d != FAR )
        {
            EXPECT_EQ( nearest, c.nearest );
        }

        // Start values that no expected hit produces, so the branch for misses can tell that the
        // outputs were left alone.
        int      actual = -1;
        VECTOR2I location( -1, -1 );
        const bool hit = isPoint ? c.set->Collide( c.a, c.clearance, &actual, &location )
                                 : c.set->Collide( SEG( c.a, c.b ), c.clearance, &actual, &location );
        EXPECT_EQ( hit, c.collides );

        if( c.collides )
        {
            EXPECT_EQ( actual, c.actual );
            EXPECT_EQ( location, c.nearest );
        }
        else
        {
            EXPECT_EQ( actual, -1 );
            EXPECT_EQ( location, VECTOR2I( -1, -1 ) );
        }
    }
}


TEST( PolySetDistance, OtherShapes )
{
    // Shared by the blocks below, whose order matters: the rectangle block expects that the
    // segment and circle queries before it built no triangles.
    SHAPE_POLY_SET set = squareWithHole();

    {
        SCOPED_TRACE( "a segment shape counts half its width, truncated" );
        // Half of 5 truncates to 2, so the gap to the edge at y = 0 is 12 - 2 = 10: a miss at
        // clearance 10 and a hit at 11.
        const SHAPE_SEGMENT segment( { 50, -12 }, { 60, -12 }, 5 );
        EXPECT_FALSE( set.Collide( &segment, 10 ) );

        int actual = -1;
        EXPECT_TRUE( set.Collide( &segment, 11, &actual ) );
        EXPECT_EQ( actual, 10 );
    }

    {
        SCOPED_TRACE( "a circle by its centre and radius" );
        // The centre is 10 from the hole's edges, which leaves a gap of 10 - 4 = 6, between the
        // two clearances tried.
        const SHAPE_CIRCLE circle( { 50, 50 }, 4 );
        int                actual = -1;
        EXPECT_FALSE( set.Collide( &circle, 5 ) );
        EXPECT_TRUE( set.Collide( &circle, 7, &actual ) );
        EXPECT_EQ( actual, 6 );
    }

    {
        SCOPED_TRACE( "a rectangle against the unpartitioned triangles" );
        const SHAPE_RECT rect( { 120, 10 }, 10, 10 );
        // Checked before the first rectangle query, because Collide brings the triangles up to
        // date itself, as the check after the queries shows. The rectangle starts at x = 120, 20
        // from the outline.
        EXPECT_FALSE( set.IsTriangulationUpToDate() );
        EXPECT_FALSE( set.Collide( &rect, 20 ) );

        int      actual = -1;
        VECTOR2I location;
        EXPECT_TRUE( set.Collide( &rect, 21, &actual, &location ) );
        EXPECT_EQ( actual, 20 );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
        EXPECT_GE( set.TriangulatedPolyCount(), 1u );
    }

    {
        SCOPED_TRACE( "an empty set collides with nothing" );
        const SHAPE_POLY_SET empty;
        const SHAPE_RECT     rect( { 0, 0 }, 10, 10 );
        const SHAPE_CIRCLE   circle( { 0, 0 }, 10 );
        EXPECT_FALSE( empty.Collide( &rect, 1000 ) );
        EXPECT_FALSE( empty.Collide( &circle, 1000 ) );
    }
}


TEST( PolySetDistance, RefusedRequests )
{
    const SHAPE_POLY_SET set = squareWithHole();

    {
        ASSERT_RECORDER recorder;
        // Asserts but still measures: the answer is the 100 that the table expects for this point
        // without the flag.
        EXPECT_EQ( set.SquaredDistance( VECTOR2I( 50, 50 ), true ), 100 );
        EXPECT_TRUE( recorder.Has( wxS( "SquaredDistance" ), wxS( "!aOutlineOnly" ),
                                   wxS( "Warning: SHAPE_POLY_SET::SquaredDistance does not yet support "
                                        "aOutlineOnly==true" ) ) )
                << recorder.Describe();
    }

    {
        // The collision dispatch has no translation vector for sets: asserted, answered without.
        const SHAPE_CIRCLE circle( { 50, -5 }, 3 );
        const VECTOR2I     untouched( 7, 7 );

        // Both call orders have to behave alike. The qualified SHAPE::Collide selects the base
        // class overload that takes a translation vector. The circle reaches up to y = -2, so its
        // gap of 2 is a hit at clearance 3.
        for( bool setFirst : { true, false } )
        {
            ASSERT_RECORDER recorder;
            VECTOR2I        mtv = untouched;
            const bool hit = setFirst ? set.SHAPE::Collide( &circle, 3, &mtv ) : circle.Collide( &set, 3, &mtv );
            EXPECT_TRUE( hit );
            EXPECT_EQ( mtv, untouched );
            EXPECT_TRUE( recorder.Has( wxEmptyString, wxS( "!aMTV" ) ) ) << recorder.Describe();
        }
    }
}

