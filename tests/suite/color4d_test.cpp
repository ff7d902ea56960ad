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
    EXPECT_EQ( COLOR4D( static_cast<EDA_COLOR_T>( 99 ) ), COLOR4D::BLACK );

    const wxColour half = COLOR4D( 0.5, 1.5, -0.2, 1.0 ).ToColour();
    EXPECT_EQ( half.Red(), 128 );
    EXPECT_EQ( half.Green(), 255 );
    EXPECT_EQ( half.Blue(), 0 );
    EXPECT_EQ( half.Alpha(), 255 );
    EXPECT_EQ( COLOR4D( half ).ToColour(), half );
}
