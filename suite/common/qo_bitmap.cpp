#include <qo_bitmap.h>

#include <algorithm>
#include <cmath>
#include <vector>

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


namespace
{
/// An icon in the default size and twice it, each size drawn when it is first asked for. Windows
/// take a bundle for every tool at once (toolbars a normal and a disabled one) and draw few of
/// them, and mostly in one size only: drawing all of them up front held up the first window.
class ON_DEMAND_ICON : public wxBitmapBundleImpl
{
public:
    ON_DEMAND_ICON( BITMAPS aBitmap, int aDefSize, bool aDisabled ) :
            m_bitmap( aBitmap ),
            m_defSize( aDefSize ),
            m_disabled( aDisabled )
    {
    }

    wxSize GetDefaultSize() const override { return wxSize( m_defSize, m_defSize ); }

    wxSize GetPreferredBitmapSizeAtScale( double aScale ) const override { return DoGetPreferredSize( aScale ); }

    wxBitmap GetBitmap( const wxSize& aSize ) override
    {
        int side = std::max( 1, std::min( aSize.x, aSize.y ) );

        for( const wxBitmap& drawn : m_drawn )
        {
            if( drawn.GetSize() == wxSize( side, side ) )
                return drawn;
        }

        wxBitmap bitmap = QoBitmap( m_bitmap, side );

        if( m_disabled && bitmap.IsOk() )
            bitmap = wxBitmap( bitmap.ConvertToImage().ConvertToDisabled() );

        m_drawn.push_back( bitmap );
        return bitmap;
    }

protected:
    double GetNextAvailableScale( size_t& aIndex ) const override
    {
        // The default size and twice it, as the bundles of two bitmaps these stand for.
        switch( aIndex++ )
        {
        case 0: return 1.0;
        case 1: return 2.0;
        default: return 0.0;
        }
    }

private:
    BITMAPS               m_bitmap;
    int                   m_defSize;
    bool                  m_disabled;
    std::vector<wxBitmap> m_drawn;
};
} // namespace


wxBitmapBundle QoBitmapBundleDef( BITMAPS aBitmap, int aDefSize )
{
    if( aBitmap == BITMAPS::INVALID_BITMAP || aDefSize <= 0 )
        return wxBitmapBundle();

    return wxBitmapBundle::FromImpl( new ON_DEMAND_ICON( aBitmap, aDefSize, false ) );
}


wxBitmapBundle QoDisabledBitmapBundleDef( BITMAPS aBitmap, int aDefSize )
{
    if( aBitmap == BITMAPS::INVALID_BITMAP || aDefSize <= 0 )
        return wxBitmapBundle();

    return wxBitmapBundle::FromImpl( new ON_DEMAND_ICON( aBitmap, aDefSize, true ) );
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
