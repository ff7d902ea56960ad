#ifndef REVIZI_MATH_UTIL_H
#define REVIZI_MATH_UTIL_H

#include <cmath>
#include <limits>
#include <typeinfo>

/// Reports through the toolkit's assertion mechanism that aValue did not fit the integer type
/// named aTypeName. Returns normally; nothing happens when no assertion handler is installed.
void reviziLogOverflow( double aValue, const char* aTypeName );

/// Rounds to the nearest integer, halves away from zero. A result outside the range of RET is
/// replaced by the nearest limit after the unrounded value has been reported to
/// `reviziLogOverflow`.
template <typename FP, typename RET = int>
RET QoROUND( FP aValue )
{
    using LIMITS = std::numeric_limits<RET>;

    FP rounded = std::round( aValue );

    if( rounded < static_cast<FP>( LIMITS::min() ) )
    {
        reviziLogOverflow( static_cast<double>( aValue ), typeid( RET ).name() );
        return LIMITS::min();
    }

    if( rounded > static_cast<FP>( LIMITS::max() ) )
    {
        reviziLogOverflow( static_cast<double>( aValue ), typeid( RET ).name() );
        return LIMITS::max();
    }

    return static_cast<RET>( rounded );
}

#endif
