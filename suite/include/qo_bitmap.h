#ifndef QO_BITMAP_H
#define QO_BITMAP_H

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include <bitmaps.h>

/// Edge in pixels of an icon asked for at the default size.
constexpr int QO_BITMAP_DEFAULT_SIZE = 16;

/// The icon at aSize pixels (square), or at the default size for -1; an empty bitmap for no icon.
wxBitmap QoBitmap( BITMAPS aBitmap, int aSize = -1 );

/// QoBitmap as a bundle.
wxBitmapBundle QoBitmapBundle( BITMAPS aBitmap, int aSize = -1 );

#endif
