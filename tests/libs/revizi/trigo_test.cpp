/*
 * Checks point rotation, vector resizing and length, segment tests, arc geometry and angle
 * queries, mostly through tables of inputs and expected results. Several tests use coordinates at
 * the 32-bit limits, because differences there reach 2^32 - 1 and their products pass 64 bits.
 * Where a table lists expected assertion reports, each row runs under its own ASSERT_RECORDER, so
 * the counts do not add up. Positive angles turn ( 1, 0 ) towards ( 0, -1 ).
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <trigo.h>

#include "coord_limits.h"


TEST( Trigo, RotatePointExactAtTheCardinalAngles )
{
    struct CASE
    {
        VECTOR2I in;
        double   degrees;
        VECTOR2I out;
    };

    // A quarter turn maps ( x, y ) to ( y, -x ), so ( 3, 5 ) becomes ( 5, -3 ). Angles beyond a
    // full turn wrap: 450 gives the result of 90. Other angles round, as 10 * cos( 45 ) = 7.07
    // gives 7.
    const CASE cases[] = {
        { { 3, 5 }, 90, { 5, -3 } },   { { 3, 5 }, -90, { -5, 3 } }, { { 3, 5 }, 270, { -5, 3 } },
        { { 3, 5 }, 450, { 5, -3 } },  { { 3, 5 }, 180, { -3, -5 } }, { { 3, 5 }, -360, { 3, 5 } },
        { { 10, 0 }, 45, { 7, -7 } },  { { 1, 0 }, 90, { 0, -1 } },  { { 1000, 0 }, 30, { 866, -500 } },
    };

    ASSERT_RECORDER recorder;

    for( const CASE& c : cases )
    {
        VECTOR2I p = c.in;
        RotatePoint( p, EDA_ANGLE( c.degrees ) );
        EXPECT_EQ( p, c.out ) << c.in << " by " << c.degrees;

        // The floating point overload does not round, so it may differ from the integer result by
        // up to half a unit.
        VECTOR2D d( c.in );
        RotatePoint( d, EDA_ANGLE( c.degrees ) );
        EXPECT_NEAR( d.x, c.out.x, 0.5 ) << c.in << " by " << c.degrees;
        EXPECT_NEAR( d.y, c.out.y, 0.5 ) << c.in << " by " << c.degrees;
    }

    VECTOR2I about( 13, 5 );
    RotatePoint( about, VECTOR2I( 10, 0 ), EDA_ANGLE( 90.0 ) );
    EXPECT_EQ( about, VECTOR2I( 15, -3 ) );
    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
}


TEST( Trigo, RotatePointNearTheLimitsClampsWithOneReport )
{
    struct CASE
    {
        VECTOR2I in;
        VECTOR2I centre;
        double   degrees;
        VECTOR2I out;
        size_t   reports;
    };

    // In the first row the offset is 2^31, and turning it about -1 gives -2^31 - 1, one below the
    // range. Turns by 0 and 360 return the point untouched and without a report, even this far
    // from the centre. The row at 270 clamps both coordinates but expects one report. In the last
    // row x is ( 2^32 - 1 ) * 0.70711 - 2^31 = 889516851, while y falls below the range.
    const CASE cases[] = {
        { { I32_MAX, 0 }, { -1, 0 }, 180, { I32_MIN, 0 }, 1 },
        { { I32_MIN, 5 }, { 0, 0 }, 180, { I32_MAX, -5 }, 1 },
        { { I32_MIN, 0 }, { 0, 0 }, 90, { 0, I32_MAX }, 1 },
        { { I32_MIN, I32_MIN }, { I32_MAX, I32_MAX }, 0, { I32_MIN, I32_MIN }, 0 },
        { { I32_MIN, I32_MIN }, { I32_MAX, I32_MAX }, 360, { I32_MIN, I32_MIN }, 0 },
        { { I32_MAX, I32_MAX }, { I32_MIN, I32_MIN }, 270, { I32_MIN, I32_MAX }, 1 },
        { { I32_MAX, 0 }, { I32_MIN, 0 }, 45, { 889516851, I32_MIN }, 1 },
    };

    for( const CASE& c : cases )
    {
        ASSERT_RECORDER recorder;
        VECTOR2I        p = c.in;

        RotatePoint( p, c.centre, EDA_ANGLE( c.degrees ) );
        EXPECT_EQ( p, c.out ) << c.in << " about " << c.centre << " by " << c.degrees;
        EXPECT_EQ( recorder.Count(), c.reports ) << recorder.Describe();
    }
}


TEST( Trigo, ResizeAndLength )
{
    struct RESIZE
    {
        VECTOR2I in;
        int      length;
        VECTOR2I out;
        size_t   reports;
    };

    // A negative length reverses the direction. A zero vector has no direction and stays zero. For
    // ( I32_MIN, I32_MIN ) the squares add up to 2^63, one more than a signed 64-bit integer
    // holds. A length of I32_MIN has the magnitude 2^31, which does not fit, so the result is
    // -I32_MAX with one report.
    const RESIZE resizes[] = {
        { { 3, 4 }, 10, { 6, 8 }, 0 },
        { { 3, 4 }, -10, { -6, -8 }, 0 },
        { { 3, 4 }, 0, { 0, 0 }, 0 },
        { { 1, 1 }, 10, { 7, 7 }, 0 },
        { { -1, 1 }, 10, { -7, 7 }, 0 },
        { { 0, 0 }, 10, { 0, 0 }, 0 },
        { { 0, -3 }, 5, { 0, -5 }, 0 },
        { { I32_MIN, I32_MIN }, 10, { -7, -7 }, 0 },
        { { I32_MIN, I32_MAX }, 1000, { -707, 707 }, 0 },
        { { I32_MIN, 0 }, 10, { -10, 0 }, 0 },
        { { 1, 0 }, I32_MIN, { -I32_MAX, 0 }, 1 },
    };

    for( const RESIZE& c : resizes )
    {
        ASSERT_RECORDER recorder;
        EXPECT_EQ( c.in.Resize( c.length ), c.out ) << c.in << " to " << c.length;
        EXPECT_EQ( recorder.Count(), c.reports ) << recorder.Describe();
    }

    struct LENGTH
    {
        VECTOR2I in;
        int      length;
        size_t   reports;
    };

    // Lengths round to nearest: 7.07 to 7 and 9.90 to 10. ( I32_MAX, 1 ) is longer than I32_MAX by
    // far less than a half and rounds to it without a report, while ( I32_MIN, 1 ) rounds to 2^31
    // and is clamped.
    const LENGTH lengths[] = {
        { { 5, 5 }, 7, 0 },           { { 0, -9 }, 9, 0 },        { { 3, 4 }, 5, 0 },
        { { -7, 7 }, 10, 0 },         { { 0, 0 }, 0, 0 },         { { I32_MIN, 0 }, I32_MAX, 1 },
        { { 0, I32_MIN }, I32_MAX, 1 }, { { 2000000000, 2000000000 }, I32_MAX, 1 },
        { { I32_MAX, 1 }, I32_MAX, 0 }, { { I32_MIN, 1 }, I32_MAX, 1 },
    };

    for( const LENGTH& c : lengths )
    {
        ASSERT_RECORDER recorder;
        EXPECT_EQ( c.in.Length(), c.length ) << c.in;
        EXPECT_EQ( recorder.Count(), c.reports ) << recorder.Describe();
    }

    EXPECT_EQ( VECTOR2D( 3, 4 ).Resize( 10 ), VECTOR2D( 6, 8 ) );
    EXPECT_EQ( VECTOR2D( 3, 4 ).Resize( -10 ), VECTOR2D( -6, -8 ) );
    EXPECT_EQ( VECTOR2D( 0, 0 ).Resize( 10 ), VECTOR2D( 0, 0 ) );
    EXPECT_EQ( VECTOR2D( -2, 2 ).Length(), 2 * 1.4142135623730951 );
}


TEST( Trigo, SegmentPredicates )
{
    EXPECT_TRUE( PointLiesOnSegment( { 0, 0 }, { 10, 10 }, { 5, 5 } ) );
    EXPECT_TRUE( PointLiesOnSegment( { 0, 0 }, { 10, 10 }, { 10, 10 } ) );
    EXPECT_FALSE( PointLiesOnSegment( { 0, 0 }, { 10, 10 }, { 11, 11 } ) );
    EXPECT_FALSE( PointLiesOnSegment( { 0, 0 }, { 10, 10 }, { 5, 6 } ) );
    EXPECT_TRUE( PointLiesOnSegment( { I32_MIN, I32_MIN }, { I32_MAX, I32_MAX }, { 0, 0 } ) );
    EXPECT_FALSE( PointLiesOnSegment( { I32_MIN, I32_MIN }, { I32_MAX, I32_MAX }, { I32_MAX, I32_MAX - 1 } ) );

    VECTOR2I crossing( -1, -1 );
    EXPECT_TRUE( SegmentIntersectsSegment( { 0, 0 }, { 10, 10 }, { 0, 10 }, { 10, 0 }, &crossing ) );
    EXPECT_EQ( crossing, VECTOR2I( 5, 5 ) );
    EXPECT_TRUE( SegmentIntersectsSegment( { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 } ) );
    EXPECT_FALSE( SegmentIntersectsSegment( { 0, 0 }, { 10, 0 }, { 0, 5 }, { 10, 5 } ) );
    // These collinear segments overlap from 5 to 10, yet have no single crossing point and count
    // as not intersecting.
    EXPECT_FALSE( SegmentIntersectsSegment( { 0, 0 }, { 10, 0 }, { 5, 0 }, { 20, 0 } ) );

    // The lines' crossing is written also outside the segments.
    EXPECT_FALSE( SegmentIntersectsSegment( { 0, 0 }, { 1, 1 }, { 10, 0 }, { 11, -1 }, &crossing ) );
    EXPECT_EQ( crossing, VECTOR2I( 5, 5 ) );

    EXPECT_TRUE( SegmentIntersectsSegment( { I32_MIN, 0 }, { I32_MAX, 0 }, { 0, I32_MIN }, { 0, I32_MAX }, &crossing ) );
    EXPECT_EQ( crossing, VECTOR2I( 0, 0 ) );

    struct HIT
    {
        VECTOR2I ref;
        VECTOR2I start;
        VECTOR2I end;
        int      dist;
        bool     hit;
    };

    // A point exactly at the given distance still counts as a hit. From the slanted segment ( 3, 4
    // ) lies 0.71 away and ( 3, 6 ) lies 2.12 away, against a limit of 1. In the last two rows the
    // points are 2^32 - 1 and 2^31 - 1 away, and only the second is within I32_MAX.
    const HIT hits[] = {
        { { 5, 3 }, { 0, 0 }, { 10, 0 }, 3, true },      // horizontal, exact
        { { 13, 0 }, { 0, 0 }, { 10, 0 }, 3, true },     // squared distance 9 below 16
        { { 10, 4 }, { 0, 0 }, { 10, 0 }, 3, false },    // box check
        { { 3, 5 }, { 0, 0 }, { 0, 10 }, 3, true },      // vertical, exact
        { { 4, 5 }, { 0, 0 }, { 0, 10 }, 3, false },
        { { 3, 4 }, { 0, 0 }, { 10, 10 }, 1, true },
        { { 3, 6 }, { 0, 0 }, { 10, 10 }, 1, false },
        // 32-bit differences would wrap here and pass the box check.
        { { I32_MAX, 0 }, { I32_MIN, 0 }, { I32_MIN, 0 }, 5, false },
        { { I32_MIN, I32_MIN }, { I32_MAX, I32_MAX }, { I32_MAX, I32_MAX }, 1000, false },
        { { I32_MAX, 0 }, { I32_MIN, 0 }, { I32_MIN, 0 }, I32_MAX, false },
        { { -1, 0 }, { I32_MIN, 0 }, { I32_MIN, 0 }, I32_MAX, true },
    };

    for( const HIT& c : hits )
        EXPECT_EQ( TestSegmentHit( c.ref, c.start, c.end, c.dist ), c.hit ) << c.ref << c.start << c.end;
}


TEST( Trigo, ArcCentresAndMiddlePoints )
{
    EXPECT_EQ( CalcArcCenter( VECTOR2I( 0, 0 ), VECTOR2I( 1000, 1000 ), VECTOR2I( 2000, 0 ) ), VECTOR2I( 1000, 0 ) );

    VECTOR2D centroid = CalcArcCenter( VECTOR2D( 0, 0 ), VECTOR2D( 1, 2 ), VECTOR2D( 4, 1 ) );
    EXPECT_DOUBLE_EQ( centroid.x, 5.0 / 3.0 );
    EXPECT_DOUBLE_EQ( centroid.y, 1.0 );

    EXPECT_EQ( CalcArcCenter( VECTOR2D( -10000, 0 ), VECTOR2D( -7071, 7071 ), VECTOR2D( 0, 10000 ) ), VECTOR2D( 0, 0 ) );

    // 7071 is 7071.07 rounded down, which puts the middle point about 0.1 inside the circle of
    // radius 10000 and moves the fitted centre to about -0.23 on both axes. The arc above,
    // mirrored in x, is expected exactly at the origin.
    VECTOR2D mirror = CalcArcCenter( VECTOR2D( 10000, 0 ), VECTOR2D( 7071, 7071 ), VECTOR2D( 0, 10000 ) );
    EXPECT_NEAR( mirror.x, -0.23, 0.05 );
    EXPECT_NEAR( mirror.y, -0.23, 0.05 );

    VECTOR2D quarter = CalcArcCenter( VECTOR2D( 10, 0 ), VECTOR2D( 0, 10 ), EDA_ANGLE( 90.0 ) );
    EXPECT_NEAR( quarter.x, 0.0, 1e-9 );
    EXPECT_NEAR( quarter.y, 0.0, 1e-9 );

    VECTOR2D reversed = CalcArcCenter( VECTOR2D( 0, 10 ), VECTOR2D( 10, 0 ), EDA_ANGLE( -90.0 ) );
    EXPECT_NEAR( reversed.x, 0.0, 1e-9 );
    EXPECT_NEAR( reversed.y, 0.0, 1e-9 );

    // A zero sweep has no centre: the midpoint of start and end, and one assertion.
    for( double degrees : { 0.0, 360.0, -360.0 } )
    {
        ASSERT_RECORDER recorder;
        VECTOR2D        centre = CalcArcCenter( VECTOR2D( 10, 0 ), VECTOR2D( 0, 10 ), EDA_ANGLE( degrees ) );

        EXPECT_EQ( centre, VECTOR2D( 5, 5 ) ) << degrees;
        EXPECT_TRUE( std::isfinite( centre.x ) && std::isfinite( centre.y ) );
        EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( wxS( "CalcArcCenter" ) ) ) << recorder.Describe();
    }

    EXPECT_EQ( ArcMiddlePoint( { 10, 0 }, { 0, 10 }, { 0, 0 }, true ), VECTOR2I( 7, 7 ) );
    EXPECT_EQ( ArcMiddlePoint( { 10, 0 }, { 0, 10 }, { 0, 0 }, false ), VECTOR2I( -7, -7 ) );

    // Start and centre 2^32 - 1 apart; the middle lies beyond the range and is clamped once.
    ASSERT_RECORDER recorder;
    EXPECT_EQ( ArcMiddlePoint( { I32_MAX, 0 }, { I32_MIN, I32_MAX }, { I32_MIN, 0 } ), VECTOR2I( 889516851, I32_MAX ) );
    EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
}


TEST( Trigo, ArcChordGeometry )
{
    ARC_CHORD_GEOMETRY arc;

    // The half chord is 1000 and the sagitta 500, so the radius is ( 1000^2 + 500^2 ) / ( 2 * 500
    // ) = 1250. The centre lies 1250 - 500 = 750 from the chord, on the side away from the middle
    // point.
    ASSERT_TRUE( arc.Init( { 0, 0 }, { 1000, 500 }, { 2000, 0 } ) );
    EXPECT_TRUE( arc.valid );
    EXPECT_DOUBLE_EQ( arc.radius, 1250.0 );
    EXPECT_DOUBLE_EQ( arc.sagitta, 500.0 );
    EXPECT_DOUBLE_EQ( arc.centerOffset, 750.0 );
    EXPECT_EQ( arc.Center(), VECTOR2D( 1000, -750 ) );
    EXPECT_NEAR( arc.StartAngle(), 143.13010235415598, 1e-9 );
    EXPECT_NEAR( arc.EndAngle(), 36.86989764584402, 1e-9 );
    // The start and end angles are in degrees, the central angle in radians: half of it has the
    // sine 1000 / 1250 = 0.8.
    EXPECT_NEAR( arc.CentralAngle(), 2.0 * std::asin( 0.8 ), 1e-12 );

    // Beyond a half circle: the centre lies on the middle point's side.
    ASSERT_TRUE( arc.Init( { 0, 0 }, { 1000, 1500 }, { 2000, 0 } ) );
    EXPECT_LT( arc.centerOffset, 0.0 );
    EXPECT_GT( arc.CentralAngle(), 3.14159 );

    // Points on one line have no finite radius, and equal ends give no chord.
    ARC_CHORD_GEOMETRY refused;
    EXPECT_FALSE( refused.Init( { 0, 0 }, { 1000, 0 }, { 2000, 0 } ) );
    EXPECT_FALSE( refused.Init( { 0, 0 }, { 1000, 500 }, { 0, 0 } ) );
    EXPECT_FALSE( refused.valid );
}


TEST( EdaAngle, AxesAndCardinals )
{
    struct CASE
    {
        double degrees;
        double nearestAxis;
        bool   cardinal;
        bool   verticalCardinal;
    };

    // Ties between axes go toward zero: 135 is 1.5 quarter turns and becomes 1, thus 90, while 225
    // is 2.5 and becomes 2, which is the horizontal axis again and gives 0. Vertical cardinals are
    // the odd multiples of 90.
    const CASE cases[] = {
        { 45, 0, false, false },  { 135, 90, false, false }, { 225, 0, false, false },
        { -45, 0, false, false }, { 90, 90, true, true },    { -270, 90, true, true },
        { 180, 0, true, false },  { 0, 0, true, false },     { 300, 90, false, false },
    };

    for( const CASE& c : cases )
    {
        EDA_ANGLE a( c.degrees );
        EXPECT_EQ( a.NearestAxisAngle().AsDegrees(), c.nearestAxis ) << c.degrees;
        EXPECT_EQ( a.IsCardinal(), c.cardinal ) << c.degrees;
        EXPECT_EQ( a.IsVerticalCardinal(), c.verticalCardinal ) << c.degrees;
    }

    EXPECT_EQ( EDA_ANGLE( VECTOR2I( -1, 0 ) ).AsDegrees(), -180.0 );
    EXPECT_EQ( EDA_ANGLE( VECTOR2I( -3, 3 ) ).AsDegrees(), 135.0 );
    EXPECT_EQ( EDA_ANGLE( VECTOR2I( 3, -3 ) ).AsDegrees(), -45.0 );
    EXPECT_EQ( EDA_ANGLE( VECTOR2I( -3, -3 ) ).AsDegrees(), -135.0 );
    EXPECT_EQ( EDA_ANGLE( 225.0 ).Sin(), -0.7071067811865476 );
    // The comparison is exact, and std::cos of the double nearest to -pi / 2 is about 6e-17, so a
    // cardinal angle needs an exact zero of its own.
    EXPECT_EQ( EDA_ANGLE( -90.0 ).Cos(), 0.0 );
}
