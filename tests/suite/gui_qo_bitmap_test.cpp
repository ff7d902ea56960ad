// The icon bundles that windows take for their tools: drawn per size when asked for, the same
// pictures as the icons drawn at once.
#include <cstring>

#include <gtest/gtest.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>

#include <bitmaps.h>
#include <qo_bitmap.h>

namespace
{
// Sizes and alpha presence must match before any bytes are compared: the lengths below come from
// aA alone, so a smaller aB would be read past its end.
bool samePixels( const wxImage& aA, const wxImage& aB )
{
    if( aA.GetSize() != aB.GetSize() || aA.HasAlpha() != aB.HasAlpha() )
        return false;

    size_t count = size_t( aA.GetWidth() ) * aA.GetHeight();

    // The colour plane holds three bytes per pixel, so a 16 x 16 image compares 256 * 3 = 768
    // bytes.
    if( memcmp( aA.GetData(), aB.GetData(), count * 3 ) != 0 )
        return false;

    // Alpha is a separate plane with one byte per pixel. GetAlpha() is null for an image without
    // one, so HasAlpha() has to be tested first.
    return !aA.HasAlpha() || memcmp( aA.GetAlpha(), aB.GetAlpha(), count ) == 0;
}
} // namespace


TEST( GuiQoBitmap, BundlesDrawEachSizeAsTheIconAndGreyedForDisabled )
{
    for( int size : { 16, 24 } )
    {
        wxBitmapBundle normal = QoBitmapBundleDef( BITMAPS::save, size );
        wxBitmapBundle disabled = QoDisabledBitmapBundleDef( BITMAPS::save, size );

        for( const wxBitmapBundle* bundle : { &normal, &disabled } )
        {
            ASSERT_TRUE( bundle->IsOk() );
            EXPECT_EQ( bundle->GetDefaultSize(), wxSize( size, size ) );
            EXPECT_EQ( bundle->GetPreferredBitmapSizeAtScale( 1.0 ), wxSize( size, size ) );
            EXPECT_EQ( bundle->GetPreferredBitmapSizeAtScale( 2.0 ), wxSize( 2 * size, 2 * size ) );
        }

        // Size 16 is checked at 16 and 32 pixels, size 24 at 24 and 48.
        for( int side : { size, 2 * size } )
        {
            wxImage icon = QoBitmap( BITMAPS::save, side ).ConvertToImage();

            EXPECT_TRUE( samePixels( normal.GetBitmap( wxSize( side, side ) ).ConvertToImage(), icon ) ) << side;
            // The expected picture is greyed after drawing at this side, so a disabled picture
            // greyed at one size and then scaled would differ.
            EXPECT_TRUE( samePixels( disabled.GetBitmap( wxSize( side, side ) ).ConvertToImage(),
                                     icon.ConvertToDisabled() ) )
                    << side;

        }

        // Asked again: the picture drawn the first time (the toolkit hands out copies of other
        // sizes, with their scale set).
        EXPECT_TRUE( normal.GetBitmap( wxSize( size, size ) ).IsSameAs( normal.GetBitmap( wxSize( size, size ) ) ) );
    }

    // An invalid id and a size of zero both give a bundle that is not OK, which callers can test
    // for.
    EXPECT_FALSE( QoBitmapBundleDef( BITMAPS::INVALID_BITMAP, 16 ).IsOk() );
    EXPECT_FALSE( QoDisabledBitmapBundleDef( BITMAPS::save, 0 ).IsOk() );
}


TEST( GuiQoBitmap, TheProgramIconIsDrawnInTheSizeAskedForWithClearCorners )
{
    for( int size : { 16, 48, 256 } )
    {
        wxBitmapBundle bundle = QoBitmapBundleDef( BITMAPS::icon_program, size );
        ASSERT_TRUE( bundle.IsOk() );
        EXPECT_EQ( bundle.GetPreferredBitmapSizeAtScale( 2.0 ), wxSize( 2 * size, 2 * size ) );

        wxImage icon = bundle.GetBitmap( wxSize( size, size ) ).ConvertToImage();
        ASSERT_EQ( icon.GetSize(), wxSize( size, size ) );
        ASSERT_TRUE( icon.HasAlpha() );
        // For size 16 the pixels looked at are (0,0), (15,15) and (8,8): two opposite corners
        // fully clear, the middle fully opaque.
        EXPECT_EQ( icon.GetAlpha( 0, 0 ), 0 ) << size;
        EXPECT_EQ( icon.GetAlpha( size - 1, size - 1 ), 0 ) << size;
        EXPECT_EQ( icon.GetAlpha( size / 2, size / 2 ), 255 ) << size;
    }
}
