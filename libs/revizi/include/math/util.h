#ifndef REVIZI_MATH_UTIL_H
#define REVIZI_MATH_UTIL_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

/// Reports through the toolkit's assertion mechanism that aValue did not fit the integer type
/// named aTypeName. Returns normally; nothing happens when no assertion handler is installed.
void reviziLogOverflow( double aValue, const char* aTypeName );

/// aNumerator * aValue / aDenominator rounded to the nearest integer, halves away from zero. The
/// product is formed at twice the operand width, so it cannot overflow; a quotient outside the
/// result type is narrowed without a check. A zero denominator gives 0.
int32_t rescale( int32_t aNumerator, int32_t aValue, int32_t aDenominator );
int64_t rescale( int64_t aNumerator, int64_t aValue, int64_t aDenominator );

/// Rounds to the nearest integer, halves away from zero. A result outside the range of RET is
/// replaced by the nearest limit after the unrounded value has been reported to
/// `reviziLogOverflow`.
template <typename FP, typename RET = int>
RET QoROUND( FP aValue )
{
    using LIMITS = std::numeric_limits<RET>;

    if( std::isnan( aValue ) )
    {
        // No integer is nearer than another; 0 keeps the caller away from undefined conversions.
        reviziLogOverflow( static_cast<double>( aValue ), typeid( RET ).name() );
        return 0;
    }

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
