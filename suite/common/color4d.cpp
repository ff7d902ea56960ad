#include <color4d.h>

#include <algorithm>
#include <cmath>
#include <iterator>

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
    static const unsigned char table[][3] = { { 0, 0, 0 },       { 72, 72, 72 },    { 132, 132, 132 },
                                              { 194, 194, 194 }, { 255, 255, 255 } };

    if( aColour >= 0 && aColour < int( std::size( table ) ) )
    {
        r = table[aColour][0] / 255.0;
        g = table[aColour][1] / 255.0;
        b = table[aColour][2] / 255.0;
    }
}


wxColour COLOR4D::ToColour() const
{
    auto channel = []( double aValue )
    {
        return static_cast<unsigned char>( std::lround( std::clamp( aValue, 0.0, 1.0 ) * 255.0 ) );
    };

    return wxColour( channel( r ), channel( g ), channel( b ), channel( a ) );
}
} // namespace QOGFX
