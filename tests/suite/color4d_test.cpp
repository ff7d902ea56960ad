/*
 * Checks how COLOR4D values are built, compared and converted: from palette entries, from a
 * wxColour and back, and through brightening, darkening and mixing. The three operations keep the
 * alpha of the object they are called on, so the alpha of the other colour in a mix never shows in
 * the result.
 */
#include <gtest/gtest.h>

#include <color4d.h>


TEST( Color4d, BlackUnspecifiedAndToolkitColours )
{
    // Unspecified differs from black only by its alpha; writers tell them apart by equality.
    EXPECT_EQ( QOGFX::COLOR4D::BLACK, QOGFX::COLOR4D( 0.0, 0.0, 0.0, 1.0 ) );
    EXPECT_EQ( COLOR4D(), COLOR4D::BLACK );
    EXPECT_NE( COLOR4D::BLACK, COLOR4D::UNSPECIFIED );
    EXPECT_EQ( COLOR4D( BLACK ), COLOR4D::BLACK );
    EXPECT_EQ( COLOR4D( WHITE ), COLOR4D( 1.0, 1.0, 1.0, 1.0 ) );
    // 99 has no entry in the palette and gives black, not an unspecified colour.
    EXPECT_EQ( COLOR4D( static_cast<EDA_COLOR_T>( 99 ) ), COLOR4D::BLACK );

    // Components outside 0..1 are clamped on the way to bytes, so 1.5 becomes 255 and -0.2 becomes
    // 0, while 0.5 * 255 = 127.5 rounds up to 128.
    const wxColour half = COLOR4D( 0.5, 1.5, -0.2, 1.0 ).ToColour();
    EXPECT_EQ( half.Red(), 128 );
    EXPECT_EQ( half.Green(), 255 );
    EXPECT_EQ( half.Blue(), 0 );
    EXPECT_EQ( half.Alpha(), 255 );
    EXPECT_EQ( COLOR4D( half ).ToColour(), half );
}


TEST( Color4d, BrightenDarkenAndMix )
{
    const COLOR4D colour( 0.2, 0.4, 0.6, 0.5 );
    const COLOR4D other( 1.0, 0.0, 0.5, 1.0 );

    struct CASE
    {
        const char* name;
        COLOR4D     actual;
        COLOR4D     expected;
    };

    // The factor of Mix is the share of the object's own colour: red is 0.2 * 0.25 + 1.0 * 0.75 =
    // 0.8. Brightened goes that part of the way to 1: 0.2 + 0.8 * 0.5 = 0.6.
    for( const CASE& c : { CASE{ "brightened", colour.Brightened( 0.5 ), COLOR4D( 0.6, 0.7, 0.8, 0.5 ) },
                           CASE{ "darkened", colour.Darkened( 0.5 ), COLOR4D( 0.1, 0.2, 0.3, 0.5 ) },
                           CASE{ "mixed", colour.Mix( other, 0.25 ), COLOR4D( 0.8, 0.1, 0.525, 0.5 ) },
                           CASE{ "mixed all own", colour.Mix( other, 1.0 ), colour },
                           CASE{ "fully brightened", colour.Brightened( 1.0 ), COLOR4D( 1, 1, 1, 0.5 ) } } )
    {
        SCOPED_TRACE( c.name );
        EXPECT_NEAR( c.actual.r, c.expected.r, 1e-12 );
        EXPECT_NEAR( c.actual.g, c.expected.g, 1e-12 );
        EXPECT_NEAR( c.actual.b, c.expected.b, 1e-12 );
        EXPECT_EQ( c.actual.a, c.expected.a );
    }

    // The palette entries the drawing sheet uses.
    EXPECT_EQ( COLOR4D( DARKGRAY ), COLOR4D( 132 / 255.0, 132 / 255.0, 132 / 255.0, 1 ) );
    EXPECT_EQ( COLOR4D( LIGHTGRAY ), COLOR4D( 194 / 255.0, 194 / 255.0, 194 / 255.0, 1 ) );
    EXPECT_EQ( COLOR4D( DARKRED ), COLOR4D( 132 / 255.0, 0, 0, 1 ) );
}
