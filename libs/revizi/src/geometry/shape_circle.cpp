/*
 * Holds the geometry of a circle: its extent, its polygon form, its rotation, its text form and
 * its test against a segment. The methods work straight on m_circle, and of those here only Rotate
 * changes it, moving just the centre since turning a disc leaves its radius alone. The segment
 * test works on squared distances in 64 bits and takes a root only when a distance is asked for.
 */
#include <geometry/shape_circle.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <vector>

#include <convert_basic_shapes_to_polygon.h>
#include <geometry/seg.h>
#include <trigo.h>


const BOX2I SHAPE_CIRCLE::BBox( int aClearance ) const
{
    // Summed in 64 bits so radius plus clearance cannot wrap. A clearance below minus the radius
    // gives a reach of 0, a box of no size at the centre.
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
    const VECTOR2I nearest = aSeg.NearestPoint( m_circle.Center );
    const int64_t  distSq = ( nearest - m_circle.Center ).SquaredLength();

    // A centre on the segment is a hit whatever the radius or clearance.
    if( distSq == 0 )
    {
        if( aLocation )
        {
            const std::vector<VECTOR2I> crossings = m_circle.Intersect( aSeg );
            *aLocation = crossings.empty() ? nearest : crossings[0];
        }

        if( aActual )
            *aActual = std::max( 0, -m_circle.Radius );

        return true;
    }

    const int64_t reach = int64_t( m_circle.Radius ) + aClearance;

    // The limit itself is no hit: radius 8 and clearance 2 at distance 10 compare 100 with 100 and
    // miss.
    if( distSq >= reach * reach )
        return false;

    if( aLocation )
        *aLocation = nearest;

    if( aActual )
        *aActual = int( std::max<int64_t>( 0, isqrt( distSq ) - m_circle.Radius ) );

    return true;
}


const std::string SHAPE_CIRCLE::Format( bool aCplusPlus ) const
{
    std::stringstream out;

    if( aCplusPlus )
        out << "SHAPE_CIRCLE( VECTOR2I( " << m_circle.Center.x << ", " << m_circle.Center.y << "), " << m_circle.Radius << "); ";
    else
        out << SHAPE::Format( false ) << " " << m_circle.Center.x << " " << m_circle.Center.y << " " << m_circle.Radius;

    return out.str();
}
