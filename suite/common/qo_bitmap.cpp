#include <qo_bitmap.h>

#include <algorithm>
#include <cmath>

#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/window.h>

#include <bitmap_store.h>
#include <common_settings.h>
#include <pgm_base.h>


wxBitmap QoBitmap( BITMAPS aBitmap, int aSize )
{
    if( aBitmap == BITMAPS::INVALID_BITMAP )
        return wxBitmap();

    int size = aSize > 0 ? aSize : QO_BITMAP_DEFAULT_SIZE;

    // The desktop's icon where the store has one.
    if( BITMAP_STORE* store = GetBitmapStore() )
    {
        wxBitmapBundle bundle = store->GetBitmapBundle( aBitmap, size );

        if( bundle.IsOk() )
        {
            wxBitmap bitmap = bundle.GetBitmap( wxSize( size, size ) );

            if( bitmap.IsOk() )
                return bitmap;
        }
    }

    // Otherwise each icon is a filled square of its own colour with a transparent rim.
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


wxBitmapBundle QoBitmapBundleDef( BITMAPS aBitmap, int aDefSize )
{
    if( aBitmap == BITMAPS::INVALID_BITMAP || aDefSize <= 0 )
        return wxBitmapBundle();

    // Windows take a bundle for every tool at once (toolbars a normal and a disabled one) and draw
    // few of them, mostly in one size: drawing all of them up front held up the first window.
    return DrawnOnDemand( aDefSize, [aBitmap]( int aSide ) { return QoBitmap( aBitmap, aSide ); } );
}


wxBitmapBundle QoDisabledBitmapBundleDef( BITMAPS aBitmap, int aDefSize )
{
    if( aBitmap == BITMAPS::INVALID_BITMAP || aDefSize <= 0 )
        return wxBitmapBundle();

    return DrawnOnDemand( aDefSize,
                          [aBitmap]( int aSide )
                          {
                              wxBitmap bitmap = QoBitmap( aBitmap, aSide );
                              return bitmap.IsOk() ? wxBitmap( bitmap.ConvertToImage().ConvertToDisabled() ) : bitmap;
                          } );
}


int QoIconScale( wxWindow* aWindow )
{
    PGM_BASE* pgm = PgmOrNull();

    if( COMMON_SETTINGS* common = pgm ? pgm->GetCommonSettings() : nullptr )
    {
        if( common->m_Appearance.icon_scale > 0 )
            return common->m_Appearance.icon_scale;
    }

    if( !aWindow )
        return 4;

    return std::max( 1, static_cast<int>( std::lround( 4.0 * aWindow->GetDPIScaleFactor() ) ) );
}


void ClearScaledBitmapCache()
{
}
