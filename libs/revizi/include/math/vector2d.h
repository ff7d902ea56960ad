#ifndef VECTOR2D_H
#define VECTOR2D_H

#include <cstdint>

/// A two-component vector: a position or a displacement.
template <typename T>
class VECTOR2
{
public:
    typedef T coord_type;

    constexpr VECTOR2() : x( 0 ), y( 0 ) {}
    constexpr VECTOR2( T aX, T aY ) : x( aX ), y( aY ) {}

    constexpr VECTOR2 operator+( const VECTOR2& aOther ) const { return VECTOR2( x + aOther.x, y + aOther.y ); }
    constexpr VECTOR2 operator-( const VECTOR2& aOther ) const { return VECTOR2( x - aOther.x, y - aOther.y ); }
    constexpr VECTOR2 operator-() const { return VECTOR2( -x, -y ); }

    constexpr bool operator==( const VECTOR2& aOther ) const { return x == aOther.x && y == aOther.y; }
    constexpr bool operator!=( const VECTOR2& aOther ) const { return !( *this == aOther ); }

    T x;
    T y;
};

typedef VECTOR2<double>  VECTOR2D;
typedef VECTOR2<int32_t> VECTOR2I;

#endif
