#ifndef COLOR4D_H
#define COLOR4D_H

#include <wx/colour.h>

/// Numbers of the suite's basic colour table (the first entries).
enum EDA_COLOR_T
{
    BLACK = 0,
    DARKDARKGRAY = 1,
    DARKGRAY = 2,
    LIGHTGRAY = 3,
    WHITE = 4,
    DARKRED = 15
};

namespace QOGFX
{
/// A colour with red, green, blue and alpha channels from 0.0 to 1.0.
class COLOR4D
{
public:
    constexpr COLOR4D() = default;
    constexpr COLOR4D( double aRed, double aGreen, double aBlue, double aAlpha ) :
            r( aRed ), g( aGreen ), b( aBlue ), a( aAlpha )
    {
    }

    explicit COLOR4D( const wxColour& aColour );

    /// The colour of basic colour number aColour; black for numbers outside the table.
    explicit COLOR4D( EDA_COLOR_T aColour );

    wxColour ToColour() const;

    /// Each of red, green and blue moved towards white by aFactor (0 to 1); alpha kept.
    COLOR4D Brightened( double aFactor ) const;

    /// Each of red, green and blue moved towards black by aFactor (0 to 1); alpha kept.
    COLOR4D Darkened( double aFactor ) const;

    /// aOther weighted 1 - aFactor and this colour aFactor (0 to 1); this colour's alpha.
    COLOR4D Mix( const COLOR4D& aOther, double aFactor ) const;

    /// Channel by channel; `!=` follows from it.
    bool operator==( const COLOR4D& aOther ) const = default;

    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    /// Marks a colour that was never chosen; users substitute a default of their own.
    static const COLOR4D UNSPECIFIED;

    /// Opaque black.
    static const COLOR4D BLACK;
};
} // namespace QOGFX

using QOGFX::COLOR4D;

#endif
