#pragma once

#include <cstdint>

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
