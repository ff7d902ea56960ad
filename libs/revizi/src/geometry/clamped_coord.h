#pragma once

#include <cstdint>
#include <limits>

#include <math/util.h>
#include <math/vector2d.h>

/// aValue clamped to the coordinate range, with the usual report when it is out of range.
inline int clampedCoord( int64_t aValue )
{
    return QoROUND( double( aValue ) );
}

/// aA + aB taken wide and clamped to the coordinate range with the usual report.
inline VECTOR2I clampedSum( const VECTOR2I& aA, const VECTOR2I& aB )
{
    return VECTOR2I( clampedCoord( int64_t( aA.x ) + aB.x ), clampedCoord( int64_t( aA.y ) + aB.y ) );
}

/// A clipping result's coordinate as an int: past the range, clamped and reported.
inline int clipperCoordToInt( int64_t aValue )
{
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();

    if( aValue < lo || aValue > hi )
    {
        reviziLogOverflow( double( aValue ), "int" );
        return aValue < lo ? int( lo ) : int( hi );
    }

    return int( aValue );
}
