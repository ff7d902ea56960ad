#ifndef BITMAP_STORE_H
#define BITMAP_STORE_H

#include <functional>
#include <string>

#include <wx/bmpbndl.h>

#include <bitmaps.h>

/// The suite's icons. The program icons and the project tree's icons are drawn here; the others
/// come from the desktop's icon theme where it has a fitting one.
class BITMAP_STORE
{
public:
    /// The icon at aSize pixels (square); an empty bundle for INVALID_BITMAP.
    wxBitmapBundle GetBitmapBundle( BITMAPS aBitmap, int aSize );

    /// The icon drawn greyed, for disabled buttons.
    wxBitmapBundle GetDisabledBitmapBundle( BITMAPS aBitmap, int aSize );

    /// Forgets what was looked up, after the desktop theme changed.
    void ThemeChanged() { ++m_themeGeneration; }

    unsigned ThemeGeneration() const { return m_themeGeneration; }

    /// Name of the theme icon used for aBitmap; empty for drawn icons.
    static wxString ThemeIconName( BITMAPS aBitmap );

    /// The SVG picture of an icon this program draws itself (the project tree's file kinds and
    /// git states); empty for the others.
    static std::string DrawnIconSvg( BITMAPS aBitmap );

private:
    unsigned m_themeGeneration = 0;
};

BITMAP_STORE* GetBitmapStore();

/// A bundle of aDefSize pixels and twice it whose pictures aDraw makes, each size when it is first
/// asked for: windows take many bundles and draw few of their sizes.
wxBitmapBundle DrawnOnDemand( int aDefSize, std::function<wxBitmap( int aSide )> aDraw );

#endif
