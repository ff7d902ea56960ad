#include <qo_bitmap.h>

#include <wx/image.h>


wxBitmap QoBitmap( BITMAPS aBitmap, int aSize )
{
    if( aBitmap == BITMAPS::INVALID_BITMAP )
        return wxBitmap();

    int size = aSize > 0 ? aSize : QO_BITMAP_DEFAULT_SIZE;

    // Each icon is a filled square of its own colour with a transparent rim.
    unsigned int  value = static_cast<unsigned int>( aBitmap );
    unsigned char red = static_cast<unsigned char>( 40 + ( value * 67 ) % 180 );
    unsigned char green = static_cast<unsigned char>( 40 + ( value * 131 ) % 180 );
    unsigned char blue = static_cast<unsigned char>( 40 + ( value * 29 ) % 180 );

    wxImage image( size, size );
    image.InitAlpha();

    for( int y = 0; y < size; ++y )
    {
        for( int x = 0; x < size; ++x )
        {
            bool rim = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            image.SetRGB( x, y, red, green, blue );
            image.SetAlpha( x, y, rim ? 0 : 255 );
        }
    }

    return wxBitmap( image );
}


wxBitmapBundle QoBitmapBundle( BITMAPS aBitmap, int aSize )
{
    wxBitmap bitmap = QoBitmap( aBitmap, aSize );
    return bitmap.IsOk() ? wxBitmapBundle( bitmap ) : wxBitmapBundle();
}
