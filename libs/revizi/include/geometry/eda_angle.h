/*
 * Holds an angle as one double of degrees and derives the rest on demand. A value enters as plain
 * degrees or from a vector through vectorAngle, and arithmetic on it leaves whole turns in place.
 * Normalize folds it into one turn where sinCos and NearestAxisAngle need that. Sin and Cos share
 * sinCos, which, like vectorAngle, picks out multiples of 45 degrees by exact comparison before
 * turning to the maths library.
 */
#ifndef EDA_ANGLE_H
#define EDA_ANGLE_H

#include <cmath>

#include <math/vector2d.h>

/// An angle held as degrees in a double. The angle of a vector grows from the +x axis toward the
/// +y axis; sine and cosine are exact at multiples of 45 degrees.
class EDA_ANGLE
{
public:
    static constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

    constexpr EDA_ANGLE() : m_degrees( 0.0 ) {}
    constexpr explicit EDA_ANGLE( double aDegrees ) : m_degrees( aDegrees ) {}

    /// The direction of a vector, in (-180, 180]: exact on the axes and the diagonals, 0 for the
    /// zero vector.
    template <typename T>
    explicit EDA_ANGLE( const VECTOR2<T>& aVector ) : m_degrees( vectorAngle( aVector ) )
    {
    }

    constexpr double AsDegrees() const { return m_degrees; }
    constexpr double AsRadians() const { return m_degrees * DEGREES_TO_RADIANS; }

    /// Sine and cosine, exact at multiples of 45 degrees.
    double Sin() const
    {
        double s;
        double c;
        sinCos( s, c );
        return s;
    }

    double Cos() const
    {
        double s;
        double c;
        sinCos( s, c );
        return c;
    }

    /// A multiple of 90 degrees.
    bool IsCardinal() const
    {
        double d = m_degrees;

        // Steps of 90 do not change the answer: -270 climbs to 0 and counts, 100 drops to 10 and
        // does not. There is no tolerance.
        while( d < 0.0 )
            d += 90.0;

        while( d >= 90.0 )
            d -= 90.0;

        return d == 0.0;
    }

    /// 90 degrees plus a multiple of 180.
    bool IsVerticalCardinal() const
    {
        // The sign can be dropped because 90 and -90 lie 180 apart; -270 becomes 270, then 90.
        double d = std::abs( m_degrees );

        while( d >= 180.0 )
            d -= 180.0;

        return d == 90.0;
    }

    /// 0 or 90 degrees, whichever axis is nearer; 45 and 225 go to 0, 135 and 315 to 90.
    EDA_ANGLE NearestAxisAngle() const
    {
        double a = Normalize().m_degrees;

        // Opposite directions share an axis: 200 falls in the band from 135 to 225 and gives 0,
        // while 300 falls in no band and gives 90.
        if( a <= 45.0 || a >= 315.0 || ( a > 135.0 && a <= 225.0 ) )
            return EDA_ANGLE( 0.0 );

        return EDA_ANGLE( 90.0 );
    }

    /// Brought into [0, 360) by adding or subtracting whole turns.
    EDA_ANGLE Normalize() const
    {
        double d = m_degrees;

        // This loop must come first: a tiny negative angle plus 360 can round to exactly 360,
        // which the second loop then takes to 0.
        while( d < 0.0 )
            d += 360.0;

        while( d >= 360.0 )
            d -= 360.0;

        return EDA_ANGLE( d );
    }

    /// Brought into (-180, 180].
    EDA_ANGLE Normalize180() const
    {
        double d = m_degrees;

        // -180 itself is moved to 180, so a half turn has a single form; 270 ends as -90.
        while( d <= -180.0 )
            d += 360.0;

        while( d > 180.0 )
            d -= 360.0;

        return EDA_ANGLE( d );
    }

    constexpr EDA_ANGLE operator*( double aScale ) const { return EDA_ANGLE( m_degrees * aScale ); }
    constexpr EDA_ANGLE operator/( double aScale ) const { return EDA_ANGLE( m_degrees / aScale ); }

    constexpr EDA_ANGLE& operator+=( const EDA_ANGLE& aOther )
    {
        m_degrees += aOther.m_degrees;
        return *this;
    }

    constexpr EDA_ANGLE& operator-=( const EDA_ANGLE& aOther )
    {
        m_degrees -= aOther.m_degrees;
        return *this;
    }

    constexpr EDA_ANGLE operator-() const { return EDA_ANGLE( -m_degrees ); }
    constexpr EDA_ANGLE operator+( const EDA_ANGLE& aOther ) const { return EDA_ANGLE( m_degrees + aOther.m_degrees ); }
    constexpr EDA_ANGLE operator-( const EDA_ANGLE& aOther ) const { return EDA_ANGLE( m_degrees - aOther.m_degrees ); }
    // Comparisons use the stored degrees as they stand, so 370 and 10 are unequal; normalize both
    // sides first to compare directions.
    constexpr bool      operator==( const EDA_ANGLE& aOther ) const { return m_degrees == aOther.m_degrees; }
    constexpr bool      operator!=( const EDA_ANGLE& aOther ) const { return m_degrees != aOther.m_degrees; }
    constexpr bool      operator<( const EDA_ANGLE& aOther ) const { return m_degrees < aOther.m_degrees; }
    constexpr bool      operator>( const EDA_ANGLE& aOther ) const { return m_degrees > aOther.m_degrees; }
    constexpr bool      operator<=( const EDA_ANGLE& aOther ) const { return m_degrees <= aOther.m_degrees; }
    constexpr bool      operator>=( const EDA_ANGLE& aOther ) const { return m_degrees >= aOther.m_degrees; }

private:
    void sinCos( double& aSin, double& aCos ) const
    {
        constexpr double H = 0.7071067811865476;
        double           a = Normalize().m_degrees;

        // Folding gives -45 as precisely 315, hence -H and H. The library path would give a tiny
        // nonzero cosine at 90, because the radian factor is rounded.
        if( a == 0.0 )        { aSin = 0.0; aCos = 1.0; }
        else if( a == 45.0 )  { aSin = H;   aCos = H; }
        else if( a == 90.0 )  { aSin = 1.0; aCos = 0.0; }
        else if( a == 135.0 ) { aSin = H;   aCos = -H; }
        else if( a == 180.0 ) { aSin = 0.0; aCos = -1.0; }
        else if( a == 225.0 ) { aSin = -H;  aCos = -H; }
        else if( a == 270.0 ) { aSin = -1.0; aCos = 0.0; }
        else if( a == 315.0 ) { aSin = -H;  aCos = H; }
        else
        {
            aSin = std::sin( a * DEGREES_TO_RADIANS );
            aCos = std::cos( a * DEGREES_TO_RADIANS );
        }
    }

    template <typename T>
    static double vectorAngle( const VECTOR2<T>& aVector )
    {
        const T x = aVector.x;
        const T y = aVector.y;

        if( x == 0 && y == 0 )
            return 0.0;

        if( y == 0 )
            return x >= 0 ? 0.0 : -180.0;

        if( x == 0 )
            return y >= 0 ? 90.0 : -90.0;

        if( x == y )
            return x >= 0 ? 45.0 : -135.0;

        // Negating as a double avoids overflow for the smallest integer, whose negative does not
        // fit its type. (5, -5) gives -45 and (-5, 5) gives 135.
        if( double( x ) == -double( y ) )
            return x >= 0 ? -45.0 : 135.0;

        return std::atan2( double( y ), double( x ) ) / DEGREES_TO_RADIANS;
    }

    double m_degrees;
};

#endif
