/*
 * Pins the integer results of SEG, from small cases that can be checked by hand up to segments
 * spanning the whole 32-bit range. Larger groups of inputs sit in tables whose loops stream the
 * input or a label, so a failure names its row. The expected values fix rounding, tie-breaking,
 * tolerances and the answers for zero-length segments, so a change to any of those shows up here.
 * The limit test also counts reports through an ASSERT_RECORDER that has to exist before the first
 * SEG call.
 */
#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/seg.h>

#include "coord_limits.h"


TEST( Seg, IsqrtIsTheExactFloor )
{
    // 3037000499 is the largest integer whose square fits in int64_t, so I64_MAX maps to it, and
    // -1 is expected to give the same value. One less than its square must drop to 3037000498:
    // doubles near 2^63 are 1024 apart, so a floating-point root alone would round back up to
    // 3037000499.
    const int64_t cases[][2] = {
        { 0, 0 },
        { 15, 3 },
        { 16, 4 },
        { -1, 3037000499LL },
        { I64_MAX, 3037000499LL },
        { 3037000499LL * 3037000499LL, 3037000499LL },
        { 3037000499LL * 3037000499LL - 1, 3037000498LL },
        { ( int64_t( 1 ) << 52 ) + 1, int64_t( 1 ) << 26 },
    };

    for( const auto& c : cases )
        EXPECT_EQ( isqrt( c[0] ), c[1] ) << c[0];
}


TEST( Seg, PointDistanceNearestPointAndContains )
{
    struct CASE
    {
        SEG      seg;
        VECTOR2I p;
        int64_t  distSq;
        VECTOR2I nearest;
        bool     contains;
    };

    // The distance comes from the exact geometry, not from the rounded nearest point. For (0, 2)
    // against (0, 0)-(2, 1) the foot is (0.8, 0.4), which rounds to (1, 0); the squared distance
    // is 16 / 5 = 3.2, giving 3, while measuring to (1, 0) would give 5. Contains has a tolerance:
    // squared distances 2 and 3 count as contained, 4 does not.
    const CASE cases[] = {
        { SEG( 0, 0, 10, 0 ), { 5, 2 }, 4, { 5, 0 }, false },
        { SEG( 0, 0, 2, 1 ), { 0, 2 }, 3, { 1, 0 }, true },
        { SEG( 0, 0, 10, 0 ), { 13, 4 }, 25, { 10, 0 }, false },
        { SEG( 0, 0, 10, 0 ), { -1, -1 }, 2, { 0, 0 }, true },
        // Degenerate: the point A everywhere.
        { SEG( 3, 3, 3, 3 ), { 6, 7 }, 25, { 3, 3 }, false },
        { SEG( 3, 3, 3, 3 ), { 3, 3 }, 0, { 3, 3 }, true },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( c.seg.SquaredDistance( c.p ), c.distSq ) << c.p;
        EXPECT_EQ( c.seg.NearestPoint( c.p ), c.nearest ) << c.p;
        EXPECT_EQ( c.seg.Contains( c.p ), c.contains ) << c.p;
    }
}


TEST( Seg, LineMeasuresAndDegenerateFallbacks )
{
    SEG diagonal( 0, 0, 10, 10 );

    EXPECT_EQ( diagonal.LineProject( VECTOR2I( 20, 0 ) ), VECTOR2I( 10, 10 ) );
    // The foot lies past the segment's end at (10, 10), so the projection is onto the unbounded
    // line and is not clamped to the segment.
    EXPECT_EQ( diagonal.LineProject( VECTOR2I( 40, 0 ) ), VECTOR2I( 20, 20 ) );
    EXPECT_EQ( diagonal.ReflectPoint( VECTOR2I( 10, 0 ) ), VECTOR2I( 0, 10 ) );
    EXPECT_EQ( SEG( 0, 0, 10, 0 ).LineDistance( VECTOR2I( 50, 7 ) ), 7 );
    // The sign is that of the cross product of the direction and the offset from A: (10, 0) x (50,
    // -7) = -70 gives -7, and y = 7 gives +7. Without the flag the magnitude is returned.
    EXPECT_EQ( SEG( 0, 0, 10, 0 ).LineDistance( VECTOR2I( 50, -7 ), true ), -7 );
    EXPECT_EQ( SEG( 0, 0, 10, 0 ).LineDistance( VECTOR2I( 50, 7 ), true ), 7 );

    SEG point( 4, 4, 4, 4 );
    // A zero-length segment has no direction. Projection falls back to its point, reflection
    // returns the input unchanged, the line distance is 0, and the approximate relations are false
    // even against an identical segment.
    EXPECT_EQ( point.LineProject( VECTOR2I( 9, 1 ) ), VECTOR2I( 4, 4 ) );
    EXPECT_EQ( point.ReflectPoint( VECTOR2I( 9, 1 ) ), VECTOR2I( 9, 1 ) );
    EXPECT_EQ( point.LineDistance( VECTOR2I( 9, 1 ) ), 0 );
    EXPECT_FALSE( point.ApproxCollinear( SEG( 4, 4, 4, 4 ) ) );
    EXPECT_FALSE( point.ApproxParallel( SEG( 4, 4, 4, 4 ) ) );
    EXPECT_FALSE( point.ApproxPerpendicular( SEG( 0, 0, 0, 0 ) ) );
}


TEST( Seg, IntersectionsWithAndWithoutEndPointsAndLines )
{
    struct CASE
    {
        const char*             what;
        SEG                     a;
        SEG                     b;
        // Rejects a hit only where an end of one meets an end of the other; an end touching the
        // other's interior still counts.
        bool                    ignoreEnds;
        // Treats both segments as unbounded lines.
        bool                    lines;
        std::optional<VECTOR2I> result;
    };

    const std::optional<VECTOR2I> none;

    // Collinear input has no single crossing, so a representative point is expected. For segments
    // it is the middle of the shared range: 0..10 and 4..20 share 4..10, giving 7. That range has
    // length, so ignoring ends does not discard it, as the vertical overlap shows. For lines it is
    // the middle of the two A points, 0 and 20 giving 10, unless one input is a point, which is
    // then the answer itself: 7 rather than 3.5.
    const CASE cases[] = {
        { "crossing", SEG( 0, 0, 10, 10 ), SEG( 0, 10, 10, 0 ), false, false, VECTOR2I( 5, 5 ) },
        { "shared end", SEG( 0, 0, 10, 0 ), SEG( 10, 0, 10, 10 ), false, false, VECTOR2I( 10, 0 ) },
        { "shared end ignored", SEG( 0, 0, 10, 0 ), SEG( 10, 0, 10, 10 ), true, false, none },
        { "end on the other's interior", SEG( 0, 0, 10, 0 ), SEG( 5, 0, 5, 10 ), true, false, VECTOR2I( 5, 0 ) },
        { "collinear end to end", SEG( 0, 0, 5, 0 ), SEG( 5, 0, 10, 0 ), false, false, VECTOR2I( 5, 0 ) },
        { "collinear end to end ignored", SEG( 0, 0, 5, 0 ), SEG( 5, 0, 10, 0 ), true, false, none },
        { "overlap: middle of the common range", SEG( 0, 0, 10, 0 ), SEG( 4, 0, 20, 0 ), false, false, VECTOR2I( 7, 0 ) },
        { "vertical overlap", SEG( 0, 0, 0, 10 ), SEG( 0, 6, 0, 20 ), true, false, VECTOR2I( 0, 8 ) },
        { "steep overlap", SEG( 0, 0, 10, 20 ), SEG( 4, 8, 20, 40 ), false, false, VECTOR2I( 7, 14 ) },
        { "point inside the other", SEG( 3, 0, 3, 0 ), SEG( 0, 0, 10, 0 ), true, false, VECTOR2I( 3, 0 ) },
        { "point on the other's end", SEG( 10, 0, 10, 0 ), SEG( 0, 0, 10, 0 ), true, false, none },
        { "parallel", SEG( 0, 0, 10, 0 ), SEG( 0, 5, 10, 5 ), false, false, none },
        { "parallel lines", SEG( 0, 0, 10, 0 ), SEG( 0, 5, 10, 5 ), false, true, none },
        { "apart", SEG( 0, 0, 1, 1 ), SEG( 10, 0, 11, -1 ), false, false, none },
        { "their lines cross", SEG( 0, 0, 1, 1 ), SEG( 10, 0, 11, -1 ), false, true, VECTOR2I( 5, 5 ) },
        { "collinear lines: middle of the A points", SEG( 0, 0, 10, 0 ), SEG( 20, 0, 30, 0 ), false, true, VECTOR2I( 10, 0 ) },
        { "collinear apart", SEG( 0, 0, 10, 0 ), SEG( 20, 0, 30, 0 ), false, false, none },
        { "collinear line and a point", SEG( 0, 0, 10, 0 ), SEG( 7, 0, 7, 0 ), false, true, VECTOR2I( 7, 0 ) },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( c.a.Intersect( c.b, c.ignoreEnds, c.lines ), c.result ) << c.what;

        // Intersects is called without either flag, so it is comparable only with rows that have
        // both off.
        if( !c.ignoreEnds && !c.lines )
        {
            EXPECT_EQ( c.a.Intersects( c.b ), c.result.has_value() ) << c.what;
        }
    }
}


TEST( Seg, SegmentDistancesAndCollisions )
{
    SEG      a( 0, 0, 10, 0 );
    VECTOR2I onA;
    VECTOR2I onB;
    int64_t  distSq = -1;

    // Two pairs equally near: the one listed first (a's A) wins.
    SEG b( 0, 5, 10, 5 );
    EXPECT_TRUE( a.NearestPoints( b, onA, onB, distSq ) );
    EXPECT_EQ( onA, VECTOR2I( 0, 0 ) );
    EXPECT_EQ( onB, VECTOR2I( 0, 5 ) );
    EXPECT_EQ( distSq, 25 );
    EXPECT_EQ( a.NearestPoint( b ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( a.SquaredDistance( b ), 25 );
    EXPECT_EQ( a.Distance( b ), 5 );

    // Crossing segments yield the crossing for both points, although no end point of either lies
    // there.
    EXPECT_TRUE( a.NearestPoints( SEG( 5, -5, 5, 5 ), onA, onB, distSq ) );
    EXPECT_EQ( onA, VECTOR2I( 5, 0 ) );
    EXPECT_EQ( onB, VECTOR2I( 5, 0 ) );
    EXPECT_EQ( distSq, 0 );

    struct CASE
    {
        SEG  other;
        int  clearance;
        bool collide;
        int  actual;
    };

    // A collision needs a distance strictly below the clearance: 5 misses at clearance 5 and hits
    // at 6. Distance 0 is the exception and hits even at clearance 0. The actual distance is
    // written on a miss too, but a negative clearance reports 0 instead of the real distance 1.
    const CASE cases[] = {
        { SEG( 0, 5, 10, 5 ), 5, false, 5 },
        { SEG( 0, 5, 10, 5 ), 6, true, 5 },
        { SEG( 10, 0, 20, 7 ), 0, true, 0 },      // touching at an end
        { SEG( 0, 1, 10, 1 ), 0, false, 1 },
        { SEG( 0, 1, 10, 1 ), -1, false, 0 },     // negative clearance
        { SEG( 4, 3, 4, 3 ), 4, true, 3 },        // a point
        { SEG( 4, 3, 4, 3 ), 3, false, 3 },
    };

    for( const CASE& c : cases )
    {
        // No row expects -1, so a call that left the output unwritten would fail.
        int actual = -1;
        EXPECT_EQ( a.Collide( c.other, c.clearance, &actual ), c.collide ) << c.other.A << c.clearance;
        EXPECT_EQ( actual, c.actual ) << c.other.A << c.clearance;
    }
}


TEST( Seg, ApproximateRelationsAndAngles )
{
    SEG a( 0, 0, 100, 0 );

    // Ends 1 unit off the line, even on opposite sides, still pass as collinear; 2 units off do
    // not.
    EXPECT_TRUE( a.ApproxCollinear( SEG( 10, 1, 50, -1 ) ) );
    EXPECT_FALSE( a.ApproxCollinear( SEG( 10, 2, 50, 2 ) ) );
    EXPECT_TRUE( a.ApproxParallel( SEG( 10, 20, 50, 20 ) ) );
    EXPECT_FALSE( a.ApproxParallel( SEG( 10, 20, 50, 25 ) ) );
    // What matters is how far the two ends differ along a: both project to x = 30 here, while the
    // next case has 30 and 40.
    EXPECT_TRUE( a.ApproxPerpendicular( SEG( 30, 5, 30, 80 ) ) );
    EXPECT_FALSE( a.ApproxPerpendicular( SEG( 30, 5, 40, 80 ) ) );

    // The angle is unsigned and lies in 0 to 180 degrees, so up and down both give 90, but
    // direction still matters: the reversed segment gives 180, not 0.
    EXPECT_EQ( a.Angle( SEG( 0, 0, 0, 10 ) ).AsDegrees(), 90.0 );
    EXPECT_EQ( a.Angle( SEG( 0, 0, 0, -10 ) ).AsDegrees(), 90.0 );
    EXPECT_EQ( a.Angle( SEG( 5, 5, 10, 5 ) ).AsDegrees(), 0.0 );
    EXPECT_EQ( a.Angle( SEG( 100, 0, 0, 0 ) ).AsDegrees(), 180.0 );

    // Both constructions start at the given point and keep the length of a, 100; the perpendicular
    // turns (100, 0) into (0, 100).
    EXPECT_EQ( a.PerpendicularSeg( VECTOR2I( 1, 2 ) ), SEG( 1, 2, 1, 102 ) );
    EXPECT_EQ( a.ParallelSeg( VECTOR2I( 1, 2 ) ), SEG( 1, 2, 101, 2 ) );
}


TEST( Seg, IntersectsLine )
{
    VECTOR2I p;

    // The arguments are slope and offset of y = slope * x + offset. For the vertical segment at x
    // = 3 that is 2 * 3 + 1 = 7, inside -10..10 but outside -10..5.
    EXPECT_TRUE( SEG( 0, 0, 10, 10 ).IntersectsLine( 0.0, 4.0, p ) );
    EXPECT_EQ( p, VECTOR2I( 4, 4 ) );
    EXPECT_TRUE( SEG( 3, -10, 3, 10 ).IntersectsLine( 2.0, 1.0, p ) );
    EXPECT_EQ( p, VECTOR2I( 3, 7 ) );
    EXPECT_FALSE( SEG( 3, -10, 3, 5 ).IntersectsLine( 2.0, 1.0, p ) );
    EXPECT_TRUE( SEG( 0, 1, 10, 6 ).IntersectsLine( 0.5, 1.0, p ) ); // on the line: its middle
    // The exact middle is (5, 3.5); the half rounds up to 4.
    EXPECT_EQ( p, VECTOR2I( 5, 4 ) );
    EXPECT_FALSE( SEG( 0, 3, 10, 8 ).IntersectsLine( 0.5, 1.0, p ) );
    // The line is y = 1e300 * (x - 1), which passes through the segment's start at (1, 0).
    EXPECT_TRUE( SEG( 1, 0, 10, 10 ).IntersectsLine( 1e300, -1e300, p ) );   // steeper than 64 bits
    EXPECT_EQ( p, VECTOR2I( 1, 0 ) );
}


TEST( Seg, ExactAtTheCoordinateLimits )
{
    ASSERT_RECORDER recorder;

    // The length is 4294967295, too large for int, and its square exceeds even int64_t, so
    // intermediate products need more than 64 bits.
    SEG horizontal( I32_MIN, 0, I32_MAX, 0 );
    SEG vertical( 0, I32_MIN, 0, I32_MAX );

    EXPECT_EQ( horizontal.Intersect( vertical ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( vertical.Intersect( horizontal ), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( horizontal.Intersects( vertical ) );
    EXPECT_EQ( horizontal.SquaredDistance( vertical ), 0 );

    int actual = -1;
    EXPECT_TRUE( horizontal.Collide( vertical, 0, &actual ) );
    EXPECT_EQ( actual, 0 );

    const VECTOR2I corner( I32_MAX, I32_MAX );
    EXPECT_EQ( horizontal.SquaredDistance( corner ), 4611686014132420609LL );
    EXPECT_EQ( horizontal.Distance( corner ), I32_MAX );
    EXPECT_EQ( horizontal.LineDistance( corner ), I32_MAX );
    EXPECT_EQ( horizontal.NearestPoint( corner ), VECTOR2I( I32_MAX, 0 ) );
    EXPECT_EQ( horizontal.LineProject( corner ), VECTOR2I( I32_MAX, 0 ) );
    // The exact mirror image is y = 2147483648, one past I32_MAX.
    EXPECT_EQ( horizontal.ReflectPoint( VECTOR2I( 0, I32_MIN ) ), VECTOR2I( 0, I32_MAX ) );  // clamped

    // Beyond 2^63: saturated.
    SEG farPoint( I32_MIN, I32_MIN, I32_MIN, I32_MIN );
    EXPECT_EQ( farPoint.SquaredDistance( corner ), I64_MAX );
    // The x difference alone is 4294967295, whose square, about 2^64, is already past I64_MAX.
    EXPECT_EQ( SEG( I32_MIN, I32_MIN, I32_MIN, 0 ).SquaredDistance( corner ), I64_MAX );
    EXPECT_EQ( horizontal.SquaredLength(), I64_MAX );

    SEG rising( I32_MIN, I32_MIN, I32_MAX, I32_MAX );
    SEG falling( I32_MIN, I32_MAX, I32_MAX, I32_MIN );
    // The exact crossing is (-0.5, -0.5). The halves round in opposite directions, which leaves
    // the result exactly on the falling segment, where x + y = -1.
    EXPECT_EQ( rising.Intersect( falling ), VECTOR2I( 0, -1 ) );
    // Each coordinate is (5 - 2147483648) / 2 = -1073741821.5, rounded up.
    EXPECT_EQ( rising.LineProject( VECTOR2I( 5, I32_MIN ) ), VECTOR2I( -1073741821, -1073741821 ) );
    EXPECT_TRUE( rising.Contains( VECTOR2I( 0, 0 ) ) );
    // The offset of 3 in y puts the point at a squared distance of 9 / 2 = 4.5 from the diagonal,
    // beyond the tolerance of Contains.
    EXPECT_FALSE( rising.Contains( VECTOR2I( I32_MAX, I32_MAX - 3 ) ) );
    EXPECT_TRUE( rising.ApproxCollinear( SEG( -5, -5, 7, 7 ) ) );
    EXPECT_TRUE( rising.ApproxParallel( SEG( -5, -4, 7, 8 ) ) );

    // A perpendicular from the far corner leaves the range: clamped, one report per coordinate.
    SEG perpendicular = horizontal.PerpendicularSeg( VECTOR2I( 0, 1 ) );
    // The end would be at y = 1 + 4294967295; x stays 0, so only one coordinate is clamped.
    EXPECT_EQ( perpendicular.B, VECTOR2I( 0, I32_MAX ) );
    // The recorder covers the whole test, so a total of one also requires the earlier clamped
    // reflection and saturated distances to have reported nothing.
    EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
}
