/*
 * A bitmap button that passes construction and bitmap changes straight to wxBitmapButton, adding
 * no behaviour of its own here.
 */
#include <std_bitmap_button.h>


STD_BITMAP_BUTTON::STD_BITMAP_BUTTON( wxWindow* aParent, wxWindowID aId, const wxBitmap& aBitmap, const wxPoint& aPos,
                                      const wxSize& aSize, long aStyle ) :
        wxBitmapButton( aParent, aId, aBitmap, aPos, aSize, aStyle )
{
}


void STD_BITMAP_BUTTON::SetBitmap( const wxBitmapBundle& aBitmap )
{
    wxBitmapButton::SetBitmap( aBitmap );
}
