/*
 * Intersects, measures and projects onto rays and endless lines, both stored as a SEG whose A is
 * the start and whose B gives the direction. Crossings come from SEG::Intersect and are then
 * filtered by the limits of the shapes involved: a segment must contain the point, and a ray must
 * have it ahead of its start.
 */
#include <geometry/line.h>

#include <algorithm>
#include <limits>

#include <math/util.h>


namespace
{
/// aP lies in the quadrant that the direction aA -> aB points into, seen from aA.
bool lineInDirection( const SEG& aRay, const VECTOR2I& aP )
{
    return SameQuadrant( aRay.B - aRay.A, aP - aRay.A );
}

/// The projection of aP onto the line; before A only when aClampToStart is off.
VECTOR2I lineProjection( const SEG& aSeg, const VECTOR2I& aP, bool aClampToStart )
{
    const int64_t dx = int64_t( aSeg.B.x ) - aSeg.A.x;
    const int64_t dy = int64_t( aSeg.B.y ) - aSeg.A.y;
    const int64_t lengthSq = dx * dx + dy * dy;

    if( lengthSq == 0 )
        return aSeg.A;

    // The position along the line, scaled by lengthSq to stay in integers. For A (0,0), B (10,0)
    // and aP (4,3), t is 40 and lengthSq 100, so x becomes 40 * 10 / 100 = 4.
    const int64_t t = dx * ( int64_t( aP.x ) - aSeg.A.x ) + dy * ( int64_t( aP.y ) - aSeg.A.y );

    if( aClampToStart && t < 0 )
        return aSeg.A;

    auto clamp = []( int64_t aValue )
    {
        return int( std::clamp<int64_t>( aValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() ) );
    };

    return VECTOR2I( clamp( aSeg.A.x + rescale( t, dx, lengthSq ) ), clamp( aSeg.A.y + rescale( t, dy, lengthSq ) ) );
}
} // namespace


bool SameQuadrant( const VECTOR2I& aA, const VECTOR2I& aB )
{
    // Zero counts as positive, so (0,5) matches (3,2) but not (-1,2).
    return ( aA.x < 0 ) == ( aB.x < 0 ) && ( aA.y < 0 ) == ( aB.y < 0 );
}


bool RAY::Contains( const VECTOR2I& aP ) const
{
    // The quadrant alone is a coarse test, so the distance to the line is checked too, with one
    // unit allowed for rounding.
    return lineInDirection( m_seg, aP ) && m_seg.LineDistance( aP, false ) <= 1;
}


std::optional<VECTOR2I> RAY::Intersect( const SEG& aSeg ) const
{
    const std::optional<VECTOR2I> p = aSeg.Intersect( m_seg, false, true );

    if( p && lineInDirection( m_seg, *p ) && aSeg.Contains( *p ) )
        return p;

    return std::nullopt;
}


std::optional<VECTOR2I> RAY::Intersect( const RAY& aOther ) const
{
    const std::optional<VECTOR2I> p = m_seg.Intersect( aOther.m_seg, false, true );

    if( p && lineInDirection( m_seg, *p ) && lineInDirection( aOther.m_seg, *p ) )
        return p;

    return std::nullopt;
}


VECTOR2I RAY::NearestPoint( const VECTOR2I& aP ) const
{
    return lineProjection( m_seg, aP, true );
}


std::optional<VECTOR2I> STRAIGHT_LINE::Intersect( const SEG& aSeg ) const
{
    const std::optional<VECTOR2I> p = aSeg.Intersect( m_seg, false, true );

    if( p && aSeg.Contains( *p ) )
        return p;

    return std::nullopt;
}


std::optional<VECTOR2I> STRAIGHT_LINE::Intersect( const STRAIGHT_LINE& aOther ) const
{
    return aOther.m_seg.Intersect( m_seg, false, true );
}


int STRAIGHT_LINE::Distance( const VECTOR2I& aP ) const
{
    return m_seg.LineDistance( aP, false );
}


VECTOR2I STRAIGHT_LINE::NearestPoint( const VECTOR2I& aP ) const
{
    return lineProjection( m_seg, aP, false );
}
