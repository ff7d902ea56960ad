#include <geometry/shape_rect.h>

#include <algorithm>
#include <limits>

#include <geometry/roundrect.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <trigo.h>


const BOX2I SHAPE_RECT::BBox( int aClearance ) const
{
    BOX2I box( m_p0, VECTOR2L( m_w, m_h ) );
    box.Normalize();

    if( aClearance != 0 )
        box.Inflate( aClearance );

    return box;
}


bool SHAPE_RECT::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    BOX2I box = BBox( 0 );

    if( box.Contains( aSeg.A ) )
    {
        if( aActual )
            *aActual = 0;

        if( aLocation )
            *aLocation = aSeg.A;

        return true;
    }

    const int64_t x1 = box.GetX();
    const int64_t y1 = box.GetY();
    const int     x2 = int( std::min<int64_t>( x1 + box.GetWidth(), INT32_MAX ) );
    const int     y2 = int( std::min<int64_t>( y1 + box.GetHeight(), INT32_MAX ) );

    const VECTOR2I corners[4] = { { int( x1 ), int( y1 ) }, { x2, int( y1 ) }, { x2, y2 }, { int( x1 ), y2 } };

    int64_t  best = std::numeric_limits<int64_t>::max();
    VECTOR2I where;

    for( int i = 0; i < 4; ++i )
    {
        SEG      side( corners[i], corners[( i + 1 ) % 4] );
        VECTOR2I onSide;
        VECTOR2I onSeg;
        int64_t  distSq;

        side.NearestPoints( aSeg, onSide, onSeg, distSq );

        if( distSq < best )
        {
            best = distSq;
            where = onSide;
        }
    }

    if( best != 0 && best >= int64_t( aClearance ) * aClearance )
        return false;

    if( aActual )
        *aActual = int( std::min<int64_t>( isqrt( best ), std::numeric_limits<int>::max() ) );

    if( aLocation )
        *aLocation = where;

    return true;
}


void SHAPE_RECT::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    SHAPE_POLY_SET rect;
    ROUNDRECT( *this, m_radius, true ).TransformToPolygon( rect, aError );
    aBuffer.Append( rect );
}


void SHAPE_RECT::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    VECTOR2I a = m_p0;
    VECTOR2I b( int( std::clamp<int64_t>( int64_t( m_p0.x ) + m_w, INT32_MIN, INT32_MAX ) ),
                int( std::clamp<int64_t>( int64_t( m_p0.y ) + m_h, INT32_MIN, INT32_MAX ) ) );

    RotatePoint( a, aCenter, aAngle );
    RotatePoint( b, aCenter, aAngle );

    BOX2I box;
    box.Merge( a );
    box.Merge( b );
    m_p0 = box.GetPosition();
    m_w = int( std::min<int64_t>( box.GetWidth(), INT32_MAX ) );
    m_h = int( std::min<int64_t>( box.GetHeight(), INT32_MAX ) );
}


void SHAPE_RECT::Normalize()
{
    auto flip = []( int& aPos, int& aSize )
    {
        if( aSize >= 0 )
            return;

        aPos = int( std::clamp<int64_t>( int64_t( aPos ) + aSize, INT32_MIN, INT32_MAX ) );
        aSize = int( std::min<int64_t>( -int64_t( aSize ), INT32_MAX ) );
    };

    flip( m_p0.x, m_w );
    flip( m_p0.y, m_h );
}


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
