#ifndef REVIZI_MATH_UTIL_H
#define REVIZI_MATH_UTIL_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

/// Reports through the toolkit's assertion mechanism that aValue did not fit the integer type
/// named aTypeName. Returns normally; nothing happens when no assertion handler is installed.
void reviziLogOverflow( double aValue, const char* aTypeName );

/// Reports a printf-style diagnostic as a warning record when the log admits the debug level.
void reviziLogDebug( const char* aFormat, ... );

/// The run-time name of T as overflow reports give it (a leading '*' skipped).
template <typename T>
const char* reviziTypeName()
{
    const char* name = typeid( T ).name();
    return *name == '*' ? name + 1 : name;
}

/// aNumerator * aValue / aDenominator rounded to the nearest integer, halves away from zero. The
/// product is formed at twice the operand width, so it cannot overflow; a quotient outside the
/// result type saturates at its limit. A zero denominator is an assertion and gives 0.
int32_t rescale( int32_t aNumerator, int32_t aValue, int32_t aDenominator );
int64_t rescale( int64_t aNumerator, int64_t aValue, int64_t aDenominator );

/// Rounds to the nearest integer, halves away from zero. A result outside the range of RET is
/// replaced by the nearest limit after the unrounded value has been reported to
/// `reviziLogOverflow`, unless aQuiet. NaN gives 0 with a report.
template <typename FP, typename RET = int>
RET QoROUND( FP aValue, bool aQuiet = false )
{
    using LIMITS = std::numeric_limits<RET>;

    if( std::isnan( aValue ) )
    {
        // No integer is nearer than another; 0 keeps the caller away from undefined conversions.
        if( !aQuiet )
            reviziLogOverflow( static_cast<double>( aValue ), reviziTypeName<RET>() );

        return 0;
    }

    FP rounded = std::round( aValue );

    if( rounded < static_cast<FP>( LIMITS::min() ) )
    {
        if( !aQuiet )
            reviziLogOverflow( static_cast<double>( aValue ), reviziTypeName<RET>() );

        return LIMITS::min();
    }

    if( rounded > static_cast<FP>( LIMITS::max() ) )
    {
        if( !aQuiet )
            reviziLogOverflow( static_cast<double>( aValue ), reviziTypeName<RET>() );

        return LIMITS::max();
    }

    return static_cast<RET>( rounded );
}

#endif
