#ifndef QO_BITMAP_H
#define QO_BITMAP_H

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include <bitmaps.h>

class wxWindow;

/// Edge in pixels of an icon asked for at the default size.
constexpr int QO_BITMAP_DEFAULT_SIZE = 16;

/// The icon at aSize pixels (square), or at the default size for -1; an empty bitmap for no icon.
wxBitmap QoBitmap( BITMAPS aBitmap, int aSize = -1 );

/// QoBitmap as a bundle.
wxBitmapBundle QoBitmapBundle( BITMAPS aBitmap, int aSize = -1 );

/// The icon as a bundle whose default size is aDefSize pixels, with a double-size variant for
/// high-density displays; an empty bundle for no icon. Each size is drawn when first asked for.
wxBitmapBundle QoBitmapBundleDef( BITMAPS aBitmap, int aDefSize );

/// QoBitmapBundleDef drawn greyed, as disabled buttons show it.
wxBitmapBundle QoDisabledBitmapBundleDef( BITMAPS aBitmap, int aDefSize );

/// Icon scale of aWindow in quarters of the normal size (4 is 100 %): the common settings'
/// icon scale when set, else the window's display scale (4 without a window).
int QoIconScale( wxWindow* aWindow );

/// Forgets icons scaled earlier, so the next requests make them again. Icons are made on each
/// request here, so there is nothing kept to forget.
void ClearScaledBitmapCache();

#endif
