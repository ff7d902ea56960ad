/*
 * Turns a text size into stroke widths and caps a given width against the size. The three weights
 * take an eighth, a sixth or a fifth of the size. Their vector forms first reduce the size to one
 * component, whereas the vector clamp goes by magnitudes.
 */
#include <gr_text.h>

#include <algorithm>
#include <cstdlib>

#include <math/util.h>


namespace
{
// The comparison is signed: (-100, 50) gives -100 and so a negative pen, unless the caller passes
// magnitudes.
int smallerComponent( const VECTOR2I& aSize )
{
    return std::min( aSize.x, aSize.y );
}

double penClampFactor( bool aStrict )
{
    return aStrict ? 0.18 : 0.25;
}
} // namespace


int GetPenSizeForNormal( int aTextSize )
{
    return QoROUND( aTextSize * 0.125 );
}


int GetPenSizeForNormal( const VECTOR2I& aTextSize )
{
    return GetPenSizeForNormal( smallerComponent( aTextSize ) );
}


int GetPenSizeForDemiBold( int aTextSize )
{
    return QoROUND( aTextSize / 6.0 );
}


int GetPenSizeForDemiBold( const VECTOR2I& aTextSize )
{
    return GetPenSizeForDemiBold( smallerComponent( aTextSize ) );
}


int GetPenSizeForBold( int aTextSize )
{
    return QoROUND( aTextSize / 5.0 );
}


int GetPenSizeForBold( const VECTOR2I& aTextSize )
{
    return GetPenSizeForBold( smallerComponent( aTextSize ) );
}


int ClampTextPenSize( int aPenSize, int aSize, bool aStrict )
{
    return std::min( aPenSize, QoROUND( aSize * penClampFactor( aStrict ) ) );
}


// Keeps the fraction: size 9 caps the pen at 2.25, where the int form caps it at 2.
float ClampTextPenSize( float aPenSize, int aSize, bool aStrict )
{
    return std::min( aPenSize, float( aSize * penClampFactor( aStrict ) ) );
}


int ClampTextPenSize( int aPenSize, const VECTOR2I& aSize, bool aStrict )
{
    int size = std::min( std::abs( aSize.x ), std::abs( aSize.y ) );
    return ClampTextPenSize( aPenSize, size, aStrict );
}
