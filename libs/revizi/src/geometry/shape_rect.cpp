/*
 * Implements a rectangle given by a corner, a width, a height and a corner radius. With a radius
 * above 0, Collide goes through Outline, which in turn uses TransformToPolygon to get a chain;
 * sharp corners are handled directly from the four sides. Sizes may be negative until Normalize is
 * called, so far corners are summed in 64 bits and clamped to the int range.
 */
#include <geometry/shape_rect.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include <geometry/roundrect.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <trigo.h>


namespace
{
int rectClamped( int64_t aValue )
{
    return int( std::clamp<int64_t>( aValue, INT32_MIN, INT32_MAX ) );
}
} // namespace

const BOX2I SHAPE_RECT::BBox( int aClearance ) const
{
    BOX2I box( m_p0, VECTOR2L( m_w, m_h ) );
    // With a negative size, m_p0 is not the least corner; normalizing comes first so that the
    // clearance grows the box outward.
    box.Normalize();

    if( aClearance != 0 )
        box.Inflate( aClearance );

    return box;
}


bool SHAPE_RECT::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    if( m_radius > 0 )
        return Outline().Collide( aSeg, aClearance, aActual, aLocation );

    const BOX2I box = BBox( 0 );

    // A segment lying wholly inside crosses no side, so the distances to the sides alone would
    // miss it. An end inside the box is a hit at distance 0.
    for( const VECTOR2I& end : { aSeg.A, aSeg.B } )
    {
        if( box.Contains( end ) )
        {
            if( aActual )
                *aActual = 0;

            if( aLocation )
                *aLocation = end;

            return true;
        }
    }

    // The sides from the raw fields; of two equally near sides the one whose nearest point is
    // closer to the segment's start wins, else the earlier.
    const VECTOR2I p = m_p0;
    const VECTOR2I q( rectClamped( int64_t( p.x ) + m_w ), rectClamped( int64_t( p.y ) + m_h ) );
    const SEG      sides[4] = { SEG( p, VECTOR2I( p.x, q.y ) ), SEG( VECTOR2I( p.x, q.y ), q ),
                                SEG( q, VECTOR2I( q.x, p.y ) ), SEG( VECTOR2I( q.x, p.y ), p ) };

    int64_t  best = std::numeric_limits<int64_t>::max();
    VECTOR2I where;

    for( const SEG& side : sides )
    {
        const int64_t  distSq = side.SquaredDistance( aSeg );
        const VECTOR2I nearest = side.NearestPoint( aSeg );

        if( distSq < best )
        {
            best = distSq;
            where = nearest;
        }
        else if( distSq == best && ( nearest - aSeg.A ).SquaredLength() < ( where - aSeg.A ).SquaredLength() )
        {
            where = nearest;
        }
    }

    // Touching is a hit even with clearance 0, but a gap equal to the clearance is not: with
    // aClearance 10, a squared distance of 100 misses and 99 hits.
    if( best != 0 && best >= int64_t( aClearance ) * aClearance )
        return false;

    if( aActual )
        *aActual = best == 0 ? 0 : int( std::min<int64_t>( isqrt( best ), std::numeric_limits<int>::max() ) );

    if( aLocation )
        *aLocation = where;

    return true;
}


void SHAPE_RECT::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    if( m_radius > 0 )
    {
        // Built in a set of its own and then appended, so what aBuffer already holds stays.
        SHAPE_POLY_SET rect;
        ROUNDRECT( *this, m_radius, false ).TransformToPolygon( rect, aError );
        aBuffer.Append( rect );
        return;
    }

    // Negative sizes as they are.
    const int x2 = rectClamped( int64_t( m_p0.x ) + m_w );
    const int y2 = rectClamped( int64_t( m_p0.y ) + m_h );

    aBuffer.NewOutline();
    aBuffer.Append( m_p0.x, m_p0.y );
    aBuffer.Append( x2, m_p0.y );
    aBuffer.Append( x2, y2 );
    aBuffer.Append( m_p0.x, y2 );
    aBuffer.Outline( aBuffer.OutlineCount() - 1 ).SetClosed( true );
}


// The result is again an upright rectangle, so turns do not cancel out: a square of side 100
// turned by 45 degrees becomes about 141 wide, and turning it back gives about 200. m_radius is
// kept.
void SHAPE_RECT::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    // The box of all four turned corners: two diagonal corners alone lose the rectangle's extent
    // at angles other than quarter turns.
    const int x2 = rectClamped( int64_t( m_p0.x ) + m_w );
    const int y2 = rectClamped( int64_t( m_p0.y ) + m_h );
    VECTOR2I  corners[4] = { m_p0, VECTOR2I( x2, m_p0.y ), VECTOR2I( x2, y2 ), VECTOR2I( m_p0.x, y2 ) };
    BOX2I     box;

    for( VECTOR2I& corner : corners )
    {
        RotatePoint( corner, aCenter, aAngle );
        box.Merge( corner );
    }

    m_p0 = box.GetPosition();
    m_w = int( std::min<int64_t>( box.GetWidth(), INT32_MAX ) );
    m_h = int( std::min<int64_t>( box.GetHeight(), INT32_MAX ) );
}


const std::string SHAPE_RECT::Format( bool aCplusPlus ) const
{
    std::stringstream out;
    out << "SHAPE_RECT( " << m_p0.x << ", " << m_p0.y << ", " << m_w << ", " << m_h << ", " << m_radius << ");";
    return out.str();
}


void SHAPE_RECT::Normalize()
{
    auto flip = []( int& aPos, int& aSize )
    {
        if( aSize >= 0 )
            return;

        // The position must change first, as it needs the old negative size: position 10 and size
        // -4 become 6 and 4. INT32_MIN has no positive counterpart in int, so its size ends at
        // INT32_MAX.
        aPos = int( std::clamp<int64_t>( int64_t( aPos ) + aSize, INT32_MIN, INT32_MAX ) );
        aSize = int( std::min<int64_t>( -int64_t( aSize ), INT32_MAX ) );
    };

    flip( m_p0.x, m_w );
    flip( m_p0.y, m_h );
}


// Rounded corners are approximated with an error bound of 5000. Collide relies on this chain when
// there is a radius, so its answers carry the same approximation.
const SHAPE_LINE_CHAIN SHAPE_RECT::Outline() const
{
    SHAPE_POLY_SET polygons;
    TransformToPolygon( polygons, 5000, ERROR_INSIDE );

    if( polygons.OutlineCount() == 0 )
        return SHAPE_LINE_CHAIN();

    SHAPE_LINE_CHAIN outline = polygons.COutline( 0 );
    outline.SetClosed( true );
    return outline;
}
