/*
 * Prepares account pictures: one function masks a copy of the image to a circle, the other scales
 * an image to two sizes for a bitmap bundle.
 */
#include <account/account_avatar.h>

#include <algorithm>


wxImage MakeRoundAvatar( const wxImage& aImage )
{
    wxImage image = aImage.Copy();

    if( !image.IsOk() )
        return image;

    if( !image.HasAlpha() )
        image.InitAlpha();

    int   width = image.GetWidth();
    int   height = image.GetHeight();
    float radius = std::min( width, height ) * 0.5f;

    for( int y = 0; y < height; ++y )
    {
        for( int x = 0; x < width; ++x )
        {
            // Measured from pixel centre to image centre, so the mask is symmetric: at width 4 the
            // columns give -1.5, -0.5, 0.5 and 1.5.
            float dx = x - width * 0.5f + 0.5f;
            float dy = y - height * 0.5f + 0.5f;

            image.SetAlpha( x, y, radius * radius >= dx * dx + dy * dy ? 255 : 0 );
        }
    }

    return image;
}


wxBitmapBundle MakeAvatarBundle( const wxImage& aImage )
{
    wxVector<wxBitmap> bitmaps;
    bitmaps.push_back( wxBitmap( aImage.Scale( 18, 18, wxIMAGE_QUALITY_HIGH ) ) );
    bitmaps.push_back( wxBitmap( aImage.Scale( 36, 36, wxIMAGE_QUALITY_HIGH ) ) );
    return wxBitmapBundle::FromBitmaps( bitmaps );
}
