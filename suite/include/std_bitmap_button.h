#ifndef STD_BITMAP_BUTTON_H
#define STD_BITMAP_BUTTON_H

#include <wx/bmpbuttn.h>

/// A standard push button that shows only an icon.
class STD_BITMAP_BUTTON : public wxBitmapButton
{
public:
    STD_BITMAP_BUTTON( wxWindow* aParent, wxWindowID aId, const wxBitmap& aBitmap,
                       const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                       long aStyle = 0 );

    void SetBitmap( const wxBitmapBundle& aBitmap );
};

#endif
