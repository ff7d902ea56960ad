#ifndef VECTOR2D_H
#define VECTOR2D_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <type_traits>

/// A point or vector of two coordinates.
///
/// Converting from a floating-point vector to an integer one truncates toward zero and clamps each
/// coordinate to the range of the integer type (NaN becomes 0); every other conversion is a plain
/// cast of each coordinate.
template <typename T>
class VECTOR2
{
public:
    using coord_type = T;

    T x;
    T y;

    constexpr VECTOR2() : x( 0 ), y( 0 ) {}
    constexpr VECTOR2( T aX, T aY ) : x( aX ), y( aY ) {}

    template <typename U>
    constexpr explicit VECTOR2( const VECTOR2<U>& aOther ) :
            x( convert<U>( aOther.x ) ),
            y( convert<U>( aOther.y ) )
    {
    }

    constexpr VECTOR2 operator+( const VECTOR2& aOther ) const { return VECTOR2( x + aOther.x, y + aOther.y ); }
    constexpr VECTOR2 operator-( const VECTOR2& aOther ) const { return VECTOR2( x - aOther.x, y - aOther.y ); }
    constexpr VECTOR2 operator-() const { return VECTOR2( -x, -y ); }

    constexpr VECTOR2& operator+=( const VECTOR2& aOther )
    {
        x += aOther.x;
        y += aOther.y;
        return *this;
    }

    constexpr VECTOR2& operator-=( const VECTOR2& aOther )
    {
        x -= aOther.x;
        y -= aOther.y;
        return *this;
    }

    constexpr bool operator==( const VECTOR2& aOther ) const { return x == aOther.x && y == aOther.y; }
    constexpr bool operator!=( const VECTOR2& aOther ) const { return !( *this == aOther ); }

private:
    template <typename U>
    static constexpr T convert( U aValue )
    {
        if constexpr( std::is_integral_v<T> && std::is_floating_point_v<U> )
        {
            if( std::isnan( aValue ) )
                return 0;

            if( aValue <= static_cast<U>( std::numeric_limits<T>::min() ) )
                return std::numeric_limits<T>::min();

            if( aValue >= static_cast<U>( std::numeric_limits<T>::max() ) )
                return std::numeric_limits<T>::max();
        }

        return static_cast<T>( aValue );
    }
};


using VECTOR2I = VECTOR2<int32_t>;
using VECTOR2L = VECTOR2<int64_t>;
using VECTOR2D = VECTOR2<double>;


/// Text form "[ x | y ]".
template <typename T>
std::ostream& operator<<( std::ostream& aStream, const VECTOR2<T>& aVector )
{
    return aStream << "[ " << aVector.x << " | " << aVector.y << " ]";
}

#endif
