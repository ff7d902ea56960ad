#ifndef EDA_ANGLE_H
#define EDA_ANGLE_H

/// An angle held as degrees in a double.
class EDA_ANGLE
{
public:
    constexpr EDA_ANGLE() : m_degrees( 0.0 ) {}
    constexpr explicit EDA_ANGLE( double aDegrees ) : m_degrees( aDegrees ) {}

    constexpr double AsDegrees() const { return m_degrees; }

    /// Brought into [0, 360) by adding or subtracting whole turns.
    EDA_ANGLE Normalize() const
    {
        double d = m_degrees;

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

        while( d <= -180.0 )
            d += 360.0;

        while( d > 180.0 )
            d -= 360.0;

        return EDA_ANGLE( d );
    }

    constexpr EDA_ANGLE operator-() const { return EDA_ANGLE( -m_degrees ); }
    constexpr EDA_ANGLE operator+( const EDA_ANGLE& aOther ) const { return EDA_ANGLE( m_degrees + aOther.m_degrees ); }
    constexpr EDA_ANGLE operator-( const EDA_ANGLE& aOther ) const { return EDA_ANGLE( m_degrees - aOther.m_degrees ); }
    constexpr bool      operator==( const EDA_ANGLE& aOther ) const { return m_degrees == aOther.m_degrees; }
    constexpr bool      operator!=( const EDA_ANGLE& aOther ) const { return m_degrees != aOther.m_degrees; }
    constexpr bool      operator<( const EDA_ANGLE& aOther ) const { return m_degrees < aOther.m_degrees; }

private:
    double m_degrees;
};

#endif
