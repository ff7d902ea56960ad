#ifndef VECTOR2D_H
#define VECTOR2D_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <type_traits>

#include <math/util.h>

/// A point or vector of two coordinates.
///
/// Integer vectors measure in wide arithmetic: squared lengths, dot and cross products are 64-bit
/// (`extended_type`); lengths and resized vectors are rounded once and clamped to the coordinate
/// range with an overflow report.
///
/// Converting from a floating-point vector to an integer one truncates toward zero and clamps each
/// coordinate to the range of the integer type (NaN becomes 0); every other conversion is a plain
/// cast of each coordinate.
template <typename T>
class VECTOR2
{
public:
    using coord_type = T;
    using extended_type = std::conditional_t<std::is_integral_v<T>, int64_t, T>;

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

    /// Component-wise in the coordinate type; integer coordinates wrap around (two's complement)
    /// instead of overflowing. Code near the limits computes wide instead.
    constexpr VECTOR2 operator+( const VECTOR2& aOther ) const { return VECTOR2( add( x, aOther.x ), add( y, aOther.y ) ); }
    constexpr VECTOR2 operator-( const VECTOR2& aOther ) const { return VECTOR2( sub( x, aOther.x ), sub( y, aOther.y ) ); }
    constexpr VECTOR2 operator-() const { return VECTOR2( sub( T( 0 ), x ), sub( T( 0 ), y ) ); }

    constexpr VECTOR2& operator+=( const VECTOR2& aOther )
    {
        *this = *this + aOther;
        return *this;
    }

    constexpr VECTOR2& operator-=( const VECTOR2& aOther )
    {
        *this = *this - aOther;
        return *this;
    }

    /// Scaling; for integer vectors the product is taken in the coordinate type.
    constexpr VECTOR2 operator*( T aScale ) const { return VECTOR2( x * aScale, y * aScale ); }
    constexpr VECTOR2 operator/( T aScale ) const { return VECTOR2( x / aScale, y / aScale ); }

    constexpr extended_type SquaredLength() const
    {
        return extended_type( x ) * x + extended_type( y ) * y;
    }

    constexpr extended_type Dot( const VECTOR2& aOther ) const
    {
        return extended_type( x ) * aOther.x + extended_type( y ) * aOther.y;
    }

    constexpr extended_type Cross( const VECTOR2& aOther ) const
    {
        return extended_type( x ) * aOther.y - extended_type( y ) * aOther.x;
    }

    /// The length. Integer vectors: rounded to the nearest integer and clamped to the int range
    /// with an overflow report; exactly |x| * sqrt(2) rounded when |x| = |y|. Double vectors: the
    /// same cases without rounding.
    T Length() const
    {
        if constexpr( std::is_integral_v<T> )
        {
            // Magnitudes in 64 bits: the negated smallest coordinate does not fit.
            int64_t ax = x < 0 ? -int64_t( x ) : int64_t( x );
            int64_t ay = y < 0 ? -int64_t( y ) : int64_t( y );

            if( ax == ay )
                return QoROUND<double, T>( double( ax ) * 1.4142135623730951 );

            if( ax == 0 )
                return QoROUND<double, T>( double( ay ) );

            if( ay == 0 )
                return QoROUND<double, T>( double( ax ) );

            return QoROUND<double, T>( std::hypot( double( x ), double( y ) ) );
        }
        else
        {
            T ax = std::abs( x );
            T ay = std::abs( y );

            if( ax == ay )
                return ax * 1.4142135623730951;

            if( ax == 0 )
                return ay;

            if( ay == 0 )
                return ax;

            return std::hypot( x, y );
        }
    }

    /// The vector with the same direction (the opposite one for a negative length) and the given
    /// length; the zero vector stays zero. Integer vectors round each coordinate once, with an
    /// overflow report when it does not fit.
    VECTOR2 Resize( T aLength ) const
    {
        if( x == 0 && y == 0 )
            return VECTOR2( 0, 0 );

        if constexpr( std::is_integral_v<T> )
        {
            int64_t ax = x < 0 ? -int64_t( x ) : int64_t( x );
            int64_t ay = y < 0 ? -int64_t( y ) : int64_t( y );
            double  magX;
            double  magY;

            if( ax == ay )
            {
                magX = magY = std::abs( double( aLength ) ) * 0.7071067811865476;
            }
            else
            {
                int64_t x2 = ax * ax;
                int64_t y2 = ay * ay;
                int64_t l2 = x2 + y2;   // below 2^63: |x| = |y| = 2^31 is handled above
                int64_t len2 = int64_t( aLength ) * aLength;

                magX = std::sqrt( double( rescale( len2, x2, l2 ) ) );
                magY = std::sqrt( double( rescale( len2, y2, l2 ) ) );
            }

            int64_t ry = QoROUND<double, T>( magY );
            int64_t rx = QoROUND<double, T>( magX );
            int64_t sign = aLength > 0 ? 1 : ( aLength < 0 ? -1 : 0 );

            if( x < 0 )
                rx = -rx;

            if( y < 0 )
                ry = -ry;

            // A clamped magnitude negated and turned around stays within the range.
            return VECTOR2( static_cast<T>( rx * sign ), static_cast<T>( ry * sign ) );
        }
        else
        {
            T magX;
            T magY;

            if( std::abs( x ) == std::abs( y ) )
            {
                magX = magY = std::abs( aLength ) * 0.7071067811865476;
            }
            else
            {
                T l2 = x * x + y * y;
                magX = std::sqrt( x * x * aLength * aLength / l2 );
                magY = std::sqrt( y * y * aLength * aLength / l2 );
            }

            T sign = aLength > 0 ? 1.0 : ( aLength < 0 ? -1.0 : 0.0 );
            return VECTOR2( ( x < 0 ? -magX : magX ) * sign, ( y < 0 ? -magY : magY ) * sign );
        }
    }

    constexpr bool operator==( const VECTOR2& aOther ) const { return x == aOther.x && y == aOther.y; }
    constexpr bool operator!=( const VECTOR2& aOther ) const { return !( *this == aOther ); }

private:
    static constexpr T add( T aA, T aB )
    {
        if constexpr( std::is_integral_v<T> )
            return static_cast<T>( static_cast<std::make_unsigned_t<T>>( aA ) + static_cast<std::make_unsigned_t<T>>( aB ) );
        else
            return aA + aB;
    }

    static constexpr T sub( T aA, T aB )
    {
        if constexpr( std::is_integral_v<T> )
            return static_cast<T>( static_cast<std::make_unsigned_t<T>>( aA ) - static_cast<std::make_unsigned_t<T>>( aB ) );
        else
            return aA - aB;
    }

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
