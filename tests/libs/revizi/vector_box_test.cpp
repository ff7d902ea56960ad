#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <math/box2.h>
#include <math/vector2d.h>

#include "coord_limits.h"


TEST( Vector2, DoubleToIntTruncatesTowardZeroAndClamps )
{
    struct CASE
    {
        double  in;
        int32_t out;
    };

    const CASE cases[] = {
        { 2.9, 2 },
        { -2.9, -2 },
        { 0.5, 0 },
        { -0.5, 0 },
        { 3e9, I32_MAX },
        { -3e9, I32_MIN },
        { 2147483647.0, I32_MAX },
        { -2147483648.0, I32_MIN },
        { std::numeric_limits<double>::infinity(), I32_MAX },
        { -std::numeric_limits<double>::infinity(), I32_MIN },
        { std::nan( "" ), 0 },
    };

    for( const CASE& c : cases )
    {
        VECTOR2I v( VECTOR2D( c.in, c.in ) );
        EXPECT_EQ( v, VECTOR2I( c.out, c.out ) ) << c.in;
    }
}


TEST( Vector2, IntToDoubleIsExact )
{
    VECTOR2D d( VECTOR2I( I32_MIN, I32_MAX ) );
    EXPECT_EQ( d.x, -2147483648.0 );
    EXPECT_EQ( d.y, 2147483647.0 );
    EXPECT_EQ( VECTOR2I( d ), VECTOR2I( I32_MIN, I32_MAX ) );
}


TEST( Vector2, ArithmeticAndTextForm )
{
    VECTOR2I a( 3, -4 );
    VECTOR2I b( -10, 20 );

    EXPECT_EQ( a + b, VECTOR2I( -7, 16 ) );
    EXPECT_EQ( a - b, VECTOR2I( 13, -24 ) );
    EXPECT_EQ( -a, VECTOR2I( -3, 4 ) );

    VECTOR2I c = a;
    c += b;
    c -= a;
    EXPECT_EQ( c, b );
    EXPECT_NE( a, b );

    std::ostringstream out;
    out << VECTOR2I( -12, 345 );
    EXPECT_EQ( out.str(), "[ -12 | 345 ]" );
}


TEST( Box2I, DefaultIsUnsetAndExplicitZeroBoxIsSet )
{
    BOX2I unset;
    BOX2I zero( VECTOR2I( 0, 0 ), VECTOR2L( 0, 0 ) );

    EXPECT_FALSE( unset.IsValid() );
    EXPECT_TRUE( zero.IsValid() );
    EXPECT_NE( unset, zero );
    EXPECT_TRUE( zero.Contains( VECTOR2I( 0, 0 ) ) );
    EXPECT_FALSE( zero.Contains( VECTOR2I( 1, 0 ) ) );

    unset.SetSize( VECTOR2L( 0, 0 ) );
    EXPECT_EQ( unset, zero );
}


TEST( Box2I, ContainsIncludesEdgesForEitherSignOfSize )
{
    struct CASE
    {
        VECTOR2I point;
        bool     inside;
    };

    // Both boxes cover x 10..20 and y -5..5.
    const BOX2I boxes[] = { BOX2I( VECTOR2I( 10, -5 ), VECTOR2L( 10, 10 ) ),
                            BOX2I( VECTOR2I( 20, 5 ), VECTOR2L( -10, -10 ) ) };

    const CASE cases[] = {
        { { 10, -5 }, true },  { { 20, 5 }, true },   { { 15, 0 }, true },   { { 10, 5 }, true },
        { { 9, 0 }, false },   { { 21, 0 }, false },  { { 15, -6 }, false }, { { 15, 6 }, false },
    };

    for( const BOX2I& box : boxes )
    {
        for( const CASE& c : cases )
            EXPECT_EQ( box.Contains( c.point ), c.inside ) << c.point.x << "," << c.point.y;
    }
}


TEST( Box2I, SizeBeyondThe32BitRangeDoesNotOverflow )
{
    BOX2I box( VECTOR2I( I32_MIN, 0 ), VECTOR2L( int64_t( 1 ) << 32, 1 ) );

    EXPECT_EQ( box.GetEnd(), VECTOR2L( int64_t( I32_MIN ) + ( int64_t( 1 ) << 32 ), 1 ) );
    EXPECT_TRUE( box.Contains( VECTOR2I( I32_MAX, 1 ) ) );
    EXPECT_TRUE( box.Contains( VECTOR2I( I32_MIN, 0 ) ) );
}


TEST( Box2I, NormalizeFlipsNegativeSizes )
{
    BOX2I box( VECTOR2I( 20, 5 ), VECTOR2L( -10, 3 ) );
    box.Normalize();

    EXPECT_EQ( box.GetOrigin(), VECTOR2I( 10, 5 ) );
    EXPECT_EQ( box.GetSize(), VECTOR2L( 10, 3 ) );

    BOX2I wide( VECTOR2I( I32_MIN + 1, 0 ), VECTOR2L( -5, 0 ) );
    wide.Normalize();
    EXPECT_EQ( wide.GetOrigin(), VECTOR2I( I32_MIN, 0 ) );
    EXPECT_EQ( wide.GetSize(), VECTOR2L( 1, 0 ) );
}


TEST( Box2I, CenterTruncatesHalfSizesTowardZero )
{
    struct CASE
    {
        BOX2I    box;
        VECTOR2I center;
    };

    const CASE cases[] = {
        { BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 3, 3 ) ), { 1, 1 } },
        { BOX2I( VECTOR2I( 10, -10 ), VECTOR2L( 5, 7 ) ), { 12, -7 } },
        { BOX2I( VECTOR2I( -5, -5 ), VECTOR2L( -3, -3 ) ), { -6, -6 } },
        { BOX2I( VECTOR2I( -2147483647, -2147483647 ), VECTOR2L( 4294967294LL, 4294967294LL ) ), { 0, 0 } },
        { BOX2I(), { 0, 0 } },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( c.box.GetCenter(), c.center ) << c.box.GetX() << "," << c.box.GetY();
}


TEST( Box2I, MergeCoversBothBoxes )
{
    struct CASE
    {
        const char* what;
        BOX2I       into;
        BOX2I       other;
        BOX2I       result;
    };

    const BOX2I unset;

    const CASE cases[] = {
        { "unset takes the other as it is", unset, BOX2I( VECTOR2I( 5, 5 ), VECTOR2L( -2, -3 ) ),
          BOX2I( VECTOR2I( 5, 5 ), VECTOR2L( -2, -3 ) ) },
        { "unset other changes nothing", BOX2I( VECTOR2I( 1, 2 ), VECTOR2L( -1, 3 ) ), unset,
          BOX2I( VECTOR2I( 1, 2 ), VECTOR2L( -1, 3 ) ) },
        { "both unset stay unset", unset, unset, unset },
        { "disjoint", BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 1, 1 ) ), BOX2I( VECTOR2I( 10, -10 ), VECTOR2L( 2, 2 ) ),
          BOX2I( VECTOR2I( 0, -10 ), VECTOR2L( 12, 11 ) ) },
        { "inside", BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 10 ) ), BOX2I( VECTOR2I( 2, 2 ), VECTOR2L( 1, 1 ) ),
          BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 10 ) ) },
        { "negative sizes are normalised", BOX2I( VECTOR2I( 10, 10 ), VECTOR2L( -10, -10 ) ),
          BOX2I( VECTOR2I( 20, 0 ), VECTOR2L( -5, 5 ) ), BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 20, 10 ) ) },
        { "zero-size box at the origin counts", BOX2I( VECTOR2I( 5, 5 ), VECTOR2L( 1, 1 ) ),
          BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 0, 0 ) ), BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 6, 6 ) ) },
        { "the whole 32-bit range", BOX2I( VECTOR2I( I32_MIN, I32_MIN ), VECTOR2L( 1, 1 ) ),
          BOX2I( VECTOR2I( I32_MAX, I32_MAX ), VECTOR2L( 0, 0 ) ),
          BOX2I( VECTOR2I( I32_MIN, I32_MIN ), VECTOR2L( 4294967295LL, 4294967295LL ) ) },
    };

    for( const CASE& c : cases )
    {
        BOX2I box = c.into;
        EXPECT_EQ( box.Merge( c.other ), c.result ) << c.what;
    }
}


TEST( Box2I, MergePointAndInflate )
{
    BOX2I box;
    box.Merge( VECTOR2I( 0, 0 ) );
    EXPECT_EQ( box, BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 0, 0 ) ) );
    box.Merge( VECTOR2I( 10, -5 ) );
    EXPECT_EQ( box, BOX2I( VECTOR2I( 0, -5 ), VECTOR2L( 10, 5 ) ) );

    struct CASE
    {
        const char* what;
        BOX2I       box;
        int         delta;
        BOX2I       result;
    };

    const CASE cases[] = {
        { "grow", BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 4 ) ), 3, BOX2I( VECTOR2I( -3, -3 ), VECTOR2L( 16, 10 ) ) },
        { "shrink", BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 4 ) ), -2, BOX2I( VECTOR2I( 2, 2 ), VECTOR2L( 6, 0 ) ) },
        { "shrink past the middle", BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 5 ) ), -6, BOX2I( VECTOR2I( 5, 2 ), VECTOR2L( 0, 0 ) ) },
        { "negative size grows", BOX2I( VECTOR2I( 10, 10 ), VECTOR2L( -10, -10 ) ), 2, BOX2I( VECTOR2I( 12, 12 ), VECTOR2L( -14, -14 ) ) },
        { "negative size past the middle", BOX2I( VECTOR2I( 10, 10 ), VECTOR2L( -10, -10 ) ), -6, BOX2I( VECTOR2I( 15, 15 ), VECTOR2L( 0, 0 ) ) },
    };

    for( const CASE& c : cases )
    {
        BOX2I b = c.box;
        EXPECT_EQ( b.Inflate( c.delta ), c.result ) << c.what;
    }

    BOX2I unset;
    unset.Inflate( 5 );
    EXPECT_FALSE( unset.IsValid() );
    EXPECT_EQ( unset.GetOrigin(), VECTOR2I( -5, -5 ) );
    EXPECT_EQ( unset.GetSize(), VECTOR2L( 10, 10 ) );
}


TEST( Box2I, InflateAtTheLimitsKeepsTheFarEdgeAndReports )
{
    ASSERT_RECORDER recorder;

    BOX2I box( VECTOR2I( I32_MIN + 2, 0 ), VECTOR2L( 10, 10 ) );
    box.Inflate( 5, 0 );

    EXPECT_EQ( box.GetOrigin(), VECTOR2I( I32_MIN, 0 ) );
    EXPECT_EQ( box.GetEnd().x, int64_t( I32_MIN ) + 2 + 10 + 5 );
    EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
}
