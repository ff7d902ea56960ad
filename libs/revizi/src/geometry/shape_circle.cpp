#include <geometry/shape_circle.h>

#include <algorithm>
#include <limits>

#include <convert_basic_shapes_to_polygon.h>
#include <trigo.h>


const BOX2I SHAPE_CIRCLE::BBox( int aClearance ) const
{
    int64_t reach = std::clamp<int64_t>( int64_t( m_circle.Radius ) + aClearance, 0, std::numeric_limits<int>::max() );
    VECTOR2I origin( int( std::clamp<int64_t>( int64_t( m_circle.Center.x ) - reach, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() ) ),
                     int( std::clamp<int64_t>( int64_t( m_circle.Center.y ) - reach, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() ) ) );
    return BOX2I( origin, VECTOR2L( 2 * reach, 2 * reach ) );
}


void SHAPE_CIRCLE::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    TransformCircleToPolygon( aBuffer, m_circle.Center, m_circle.Radius, aError, aErrorLoc );
}


void SHAPE_CIRCLE::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    RotatePoint( m_circle.Center, aCenter, aAngle );
}


bool SHAPE_CIRCLE::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    const int64_t distance = aSeg.Distance( m_circle.Center );
    const int64_t gap = std::max<int64_t>( 0, distance - m_circle.Radius );

    if( gap != 0 && gap >= aClearance )
        return false;

    if( aActual )
        *aActual = int( gap );

    if( aLocation )
        *aLocation = aSeg.NearestPoint( m_circle.Center );

    return true;
}
