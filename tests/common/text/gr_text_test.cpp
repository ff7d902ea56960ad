/*
 * Checks how pen widths follow from a text size, an eighth for normal, a sixth for demi-bold and a
 * fifth for bold, rounded to whole units, and how a wanted pen is held to a share of the size.
 */
#include <gtest/gtest.h>

#include <gr_text.h>


TEST( TextPenSize, FactorsOfOneSize )
{
    struct CASE
    {
        int size;
        int normal;
        int demiBold;
        int bold;
    };

    // 1000 / 6 = 166.67 gives 167 and 4 / 8 = 0.5 gives 1; the negative row mirrors the positive
    // one.
    for( const CASE& c : { CASE{ 1000, 125, 167, 200 }, CASE{ 4, 1, 1, 1 }, CASE{ -1000, -125, -167, -200 },
                           CASE{ 0, 0, 0, 0 } } )
    {
        SCOPED_TRACE( c.size );
        EXPECT_EQ( GetPenSizeForNormal( c.size ), c.normal );
        EXPECT_EQ( GetPenSizeForDemiBold( c.size ), c.demiBold );
        EXPECT_EQ( GetPenSizeForBold( c.size ), c.bold );
    }
}


TEST( TextPenSize, VectorFormsTakeTheSmallerComponentWithItsSign )
{
    EXPECT_EQ( GetPenSizeForBold( VECTOR2I( 1000, 600 ) ), 120 );
    EXPECT_EQ( GetPenSizeForNormal( VECTOR2I( 1000, 600 ) ), 75 );
    EXPECT_EQ( GetPenSizeForDemiBold( VECTOR2I( 600, 1000 ) ), 100 );
    EXPECT_EQ( GetPenSizeForNormal( VECTOR2I( -800, 1000 ) ), -100 );
    EXPECT_EQ( GetPenSizeForBold( VECTOR2I( 1000, -800 ) ), -160 );
}


TEST( TextPenSize, Clamps )
{
    struct CASE
    {
        int      pen;
        VECTOR2I size;
        bool     strict;
        int      expected;
    };

    // The limit comes from the smaller magnitude, 800 here: a quarter of it (200), or 0.18 of it
    // (144) when strict. For -2 a quarter is 0.5, which becomes 1.
    for( const CASE& c : { CASE{ 300, { 1000, -800 }, false, 200 }, CASE{ 300, { 1000, -800 }, true, 144 },
                           CASE{ 100, { 1000, -800 }, false, 100 }, CASE{ 300, { -2, 1000 }, false, 1 } } )
    {
        SCOPED_TRACE( c.pen );
        EXPECT_EQ( ClampTextPenSize( c.pen, c.size, c.strict ), c.expected );
    }

    EXPECT_EQ( ClampTextPenSize( 300, 800, false ), 200 );
    EXPECT_EQ( ClampTextPenSize( 300, 800, true ), 144 );
    // The float form keeps the fraction: 801 / 4 = 200.25.
    EXPECT_FLOAT_EQ( ClampTextPenSize( 300.0f, 801, false ), 200.25f );
    EXPECT_FLOAT_EQ( ClampTextPenSize( 100.5f, 801, true ), 100.5f );
}
