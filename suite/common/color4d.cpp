/*
 * Holds a colour as four doubles, nominally 0 to 1, and converts it from and to the toolkit's
 * 8-bit wxColour. The blends return a new colour with this one's alpha and leave the original
 * alone. Nothing is clamped before ToColour, so values outside the range pass through the blends.
 */
#include <color4d.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include <wx/debug.h>

namespace QOGFX
{
// Outside the channel range, so that no colour read or chosen (transparent black too) equals it;
// as a toolkit colour it is transparent black.
const COLOR4D COLOR4D::UNSPECIFIED( -1.0, -1.0, -1.0, -1.0 );
const COLOR4D COLOR4D::BLACK( 0.0, 0.0, 0.0, 1.0 );


COLOR4D::COLOR4D( const wxColour& aColour ) :
        r( aColour.Red() / 255.0 ),
        g( aColour.Green() / 255.0 ),
        b( aColour.Blue() / 255.0 ),
        a( aColour.Alpha() / 255.0 )
{
}


COLOR4D::COLOR4D( EDA_COLOR_T aColour )
{
    struct ENTRY
    {
        int           number;
        unsigned char rgb[3];
    };

    // The :: picks the global colour numbers; plain BLACK in here would name the COLOR4D constant.
    static const ENTRY table[] = { { ::BLACK, { 0, 0, 0 } },       { ::DARKDARKGRAY, { 72, 72, 72 } },
                                   { ::DARKGRAY, { 132, 132, 132 } }, { ::LIGHTGRAY, { 194, 194, 194 } },
                                   { ::WHITE, { 255, 255, 255 } },  { ::DARKRED, { 132, 0, 0 } } };

    for( const ENTRY& entry : table )
    {
        if( entry.number == aColour )
        {
            r = entry.rgb[0] / 255.0;
            g = entry.rgb[1] / 255.0;
            b = entry.rgb[2] / 255.0;
        }
    }
}


COLOR4D COLOR4D::Brightened( double aFactor ) const
{
    wxASSERT_MSG( aFactor >= 0.0 && aFactor <= 1.0, wxS( "Brightened: factor out of range" ) );
    // Moves each channel towards 1: 0.4 with factor 0.5 gives 0.4 * 0.5 + 0.5 = 0.7. UNSPECIFIED
    // would come out with channels of 0, no longer recognisable, so test for it first.
    return COLOR4D( r * ( 1.0 - aFactor ) + aFactor, g * ( 1.0 - aFactor ) + aFactor, b * ( 1.0 - aFactor ) + aFactor,
                    a );
}


COLOR4D COLOR4D::Darkened( double aFactor ) const
{
    wxASSERT_MSG( aFactor >= 0.0 && aFactor <= 1.0, wxS( "Darkened: factor out of range" ) );
    return COLOR4D( r * ( 1.0 - aFactor ), g * ( 1.0 - aFactor ), b * ( 1.0 - aFactor ), a );
}


COLOR4D COLOR4D::Mix( const COLOR4D& aOther, double aFactor ) const
{
    wxASSERT_MSG( aFactor >= 0.0 && aFactor <= 1.0, wxS( "Mix: factor out of range" ) );
    // aFactor is this colour's share: 1 returns this colour, 0 the other's channels with this
    // alpha.
    return COLOR4D( aOther.r * ( 1.0 - aFactor ) + r * aFactor, aOther.g * ( 1.0 - aFactor ) + g * aFactor,
                    aOther.b * ( 1.0 - aFactor ) + b * aFactor, a );
}


wxColour COLOR4D::ToColour() const
{
    auto channel = []( double aValue )
    {
        // Clamped first, since a value outside 0 to 255 wouldn't fit the byte; 0.5 becomes 127.5
        // and rounds to 128.
        return static_cast<unsigned char>( std::lround( std::clamp( aValue, 0.0, 1.0 ) * 255.0 ) );
    };

    return wxColour( channel( r ), channel( g ), channel( b ), channel( a ) );
}
} // namespace QOGFX
