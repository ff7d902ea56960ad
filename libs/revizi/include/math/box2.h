#ifndef BOX2_H
#define BOX2_H

#include <algorithm>
#include <cstdint>

#include <typeinfo>

#include <math/util.h>
#include <math/vector2d.h>

/// An axis-aligned box on the integer grid: a position, a 64-bit size and a flag telling whether
/// the box was ever given a position. A negative size extends the box toward smaller coordinates;
/// containment tests include the edges.
class BOX2I
{
public:
    using coord_type = int32_t;
    using size_type = int64_t;

    /// A box that was never set: at the origin, empty, `IsValid` false.
    constexpr BOX2I() : m_pos( 0, 0 ), m_size( 0, 0 ), m_init( false ) {}

    constexpr BOX2I( const VECTOR2I& aPos, const VECTOR2L& aSize = VECTOR2L( 0, 0 ) ) :
            m_pos( aPos ),
            m_size( aSize ),
            m_init( true )
    {
    }

    constexpr bool IsValid() const { return m_init; }

    constexpr const VECTOR2I& GetOrigin() const { return m_pos; }
    constexpr const VECTOR2I& GetPosition() const { return m_pos; }
    constexpr const VECTOR2L& GetSize() const { return m_size; }

    constexpr coord_type GetX() const { return m_pos.x; }
    constexpr coord_type GetY() const { return m_pos.y; }
    constexpr size_type  GetWidth() const { return m_size.x; }
    constexpr size_type  GetHeight() const { return m_size.y; }

    /// The corner opposite the position, in 64 bits so that it cannot overflow.
    constexpr VECTOR2L GetEnd() const { return VECTOR2L( m_pos.x + m_size.x, m_pos.y + m_size.y ); }

    constexpr void SetOrigin( const VECTOR2I& aPos )
    {
        m_pos = aPos;
        m_init = true;
    }

    constexpr void SetSize( const VECTOR2L& aSize )
    {
        m_size = aSize;
        m_init = true;
    }

    /// Makes both sizes non-negative, keeping the covered area. Returns the box.
    /// A corner that would fall outside the 32-bit range is clamped to it.
    constexpr BOX2I& Normalize()
    {
        auto flip = []( coord_type& aPos, size_type& aSize )
        {
            if( aSize >= 0 )
                return;

            int64_t start = int64_t( aPos ) + aSize;
            start = std::max<int64_t>( start, INT32_MIN );
            aSize = int64_t( aPos ) - start;
            aPos = static_cast<coord_type>( start );
        };

        flip( m_pos.x, m_size.x );
        flip( m_pos.y, m_size.y );
        return *this;
    }

    /// Position plus half the size, each half truncated toward zero.
    constexpr VECTOR2I GetCenter() const
    {
        return VECTOR2I( static_cast<coord_type>( m_pos.x + m_size.x / 2 ),
                         static_cast<coord_type>( m_pos.y + m_size.y / 2 ) );
    }

    /// Grows the box to cover aOther. An unset box takes aOther as it is; otherwise both are
    /// normalised first. Merging an unset box changes nothing. Returns the box.
    constexpr BOX2I& Merge( const BOX2I& aOther )
    {
        if( !aOther.m_init )
            return *this;

        if( !m_init )
        {
            *this = aOther;
            return *this;
        }

        BOX2I other = aOther;
        other.Normalize();
        Normalize();

        VECTOR2L end = GetEnd();
        VECTOR2L otherEnd = other.GetEnd();

        m_pos.x = std::min( m_pos.x, other.m_pos.x );
        m_pos.y = std::min( m_pos.y, other.m_pos.y );
        m_size.x = std::max( end.x, otherEnd.x ) - m_pos.x;
        m_size.y = std::max( end.y, otherEnd.y ) - m_pos.y;
        return *this;
    }

    /// Grows the box to cover the point: an unset box becomes the point with size 0, a set one is
    /// normalised first. Returns the box.
    constexpr BOX2I& Merge( const VECTOR2I& aPoint )
    {
        if( !m_init )
        {
            m_pos = aPoint;
            m_size = VECTOR2L( 0, 0 );
            m_init = true;
            return *this;
        }

        Normalize();

        VECTOR2L end = GetEnd();

        m_pos.x = std::min( m_pos.x, aPoint.x );
        m_pos.y = std::min( m_pos.y, aPoint.y );
        m_size.x = std::max<int64_t>( end.x, aPoint.x ) - m_pos.x;
        m_size.y = std::max<int64_t>( end.y, aPoint.y ) - m_pos.y;
        return *this;
    }

    /// Moves every edge outward by the given amounts (inward when negative); a box that would turn
    /// inside out shrinks to its middle with size 0. An edge that would leave the 32-bit range stays
    /// at the range's end, with an overflow report. The set flag is not changed. Returns the box.
    BOX2I& Inflate( coord_type aDx, coord_type aDy )
    {
        inflateAxis( m_pos.x, m_size.x, aDx );
        inflateAxis( m_pos.y, m_size.y, aDy );
        return *this;
    }

    BOX2I& Inflate( coord_type aDelta ) { return Inflate( aDelta, aDelta ); }

    /// True when the point lies inside the box or on its edges.
    constexpr bool Contains( const VECTOR2I& aPoint ) const
    {
        return within( aPoint.x, m_pos.x, m_size.x ) && within( aPoint.y, m_pos.y, m_size.y );
    }

    constexpr bool operator==( const BOX2I& aOther ) const
    {
        return m_pos == aOther.m_pos && m_size == aOther.m_size && m_init == aOther.m_init;
    }

    constexpr bool operator!=( const BOX2I& aOther ) const { return !( *this == aOther ); }

private:
    static void inflateAxis( coord_type& aPos, size_type& aSize, coord_type aDelta )
    {
        int64_t pos = aPos;
        int64_t delta = aDelta;

        if( aSize >= 0 )
        {
            if( aSize < -2 * delta )
            {
                aPos = static_cast<coord_type>( std::clamp<int64_t>( pos + ( aSize >> 1 ), INT32_MIN, INT32_MAX ) );
                aSize = 0;
                return;
            }

            pos -= delta;
            aSize += 2 * delta;
        }
        else
        {
            if( 2 * delta < aSize )
            {
                aPos = static_cast<coord_type>( std::clamp<int64_t>( pos - aSize / 2, INT32_MIN, INT32_MAX ) );
                aSize = 0;
                return;
            }

            pos += delta;
            aSize -= 2 * delta;
        }

        // The far edge stays where it belongs when the position has to be clamped.
        if( pos < INT32_MIN || pos > INT32_MAX )
        {
            int64_t clamped = std::clamp<int64_t>( pos, INT32_MIN, INT32_MAX );
            reviziLogOverflow( double( pos ), typeid( coord_type ).name() );
            aSize -= clamped - pos;
            pos = clamped;
        }

        aPos = static_cast<coord_type>( pos );
    }

    static constexpr bool within( int64_t aValue, int64_t aPos, int64_t aSize )
    {
        int64_t lo = std::min( aPos, aPos + aSize );
        int64_t hi = std::max( aPos, aPos + aSize );
        return aValue >= lo && aValue <= hi;
    }

    VECTOR2I m_pos;
    VECTOR2L m_size;
    bool     m_init;
};


/// A box with double position and size.
class BOX2D
{
public:
    constexpr BOX2D() = default;
    constexpr BOX2D( const VECTOR2D& aPos, const VECTOR2D& aSize ) : m_pos( aPos ), m_size( aSize ) {}

    constexpr const VECTOR2D& GetPosition() const { return m_pos; }
    constexpr const VECTOR2D& GetSize() const { return m_size; }
    constexpr double          GetX() const { return m_pos.x; }
    constexpr double          GetY() const { return m_pos.y; }
    constexpr double          GetWidth() const { return m_size.x; }
    constexpr double          GetHeight() const { return m_size.y; }

private:
    VECTOR2D m_pos{ 0.0, 0.0 };
    VECTOR2D m_size{ 0.0, 0.0 };
};

#endif
