#ifndef REVIZI_WIDE_MATH_H
#define REVIZI_WIDE_MATH_H

#include <cstdint>
#include <limits>
#include <typeinfo>

#include <math/util.h>

// Integer helpers of the geometry sources: differences of coordinates need 33 bits, their
// products 66, so exact measures are taken in 128 bits (or 256 for a squared cross product).

using int128 = __int128;
using uint128 = unsigned __int128;

namespace wide
{
constexpr int128 INT32_LO = std::numeric_limits<int32_t>::min();
constexpr int128 INT32_HI = std::numeric_limits<int32_t>::max();
constexpr int128 INT64_HI = std::numeric_limits<int64_t>::max();

inline int128 Abs( int128 aValue )
{
    return aValue < 0 ? -aValue : aValue;
}

inline int Sign( int128 aValue )
{
    return aValue > 0 ? 1 : ( aValue < 0 ? -1 : 0 );
}

/// Limited to the coordinate range without a report.
inline int32_t ClampCoord( int128 aValue )
{
    if( aValue < INT32_LO )
        return std::numeric_limits<int32_t>::min();

    if( aValue > INT32_HI )
        return std::numeric_limits<int32_t>::max();

    return static_cast<int32_t>( aValue );
}

/// Limited to the coordinate range; a value that did not fit is reported.
inline int32_t ClampCoordReport( int128 aValue )
{
    if( aValue < INT32_LO || aValue > INT32_HI )
        reviziLogOverflow( static_cast<double>( aValue ), typeid( int32_t ).name() );

    return ClampCoord( aValue );
}

/// A non-negative value limited to the largest 64-bit value.
inline int64_t Saturate64( uint128 aValue )
{
    return aValue > uint128( INT64_HI ) ? std::numeric_limits<int64_t>::max() : int64_t( aValue );
}

/// aA * aB / aC rounded to nearest, halves away from zero, for a product that fits 128 bits.
inline int128 Rescale( int128 aA, int128 aB, int128 aC )
{
    if( aC == 0 )
        return 0;

    int128 product = aA * aB;
    int128 half = aC / 2;

    if( ( product < 0 ) == ( aC < 0 ) )
        return ( product + half ) / aC;

    return ( product - half ) / aC;
}

/// aA * aB / aC rounded to nearest, halves up, with a 256-bit intermediate. aC must be positive and
/// below 2^127; a quotient beyond 128 bits saturates.
uint128 MulDivRound( uint128 aA, uint128 aB, uint128 aC );

/// The square of aValue divided by aDivisor (positive), rounded, as a saturated 64-bit value.
inline int64_t SquareOver( int128 aValue, int128 aDivisor )
{
    uint128 m = uint128( Abs( aValue ) );
    return Saturate64( MulDivRound( m, m, uint128( aDivisor ) ) );
}
} // namespace wide

#endif
