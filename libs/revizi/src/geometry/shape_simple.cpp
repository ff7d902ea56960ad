/*
 * Gives a single-outline shape its bounding box, grown by the clearance plus the chain's width,
 * and adds its points to a polygon set as a new outline.
 */
#include <geometry/shape_simple.h>

#include <algorithm>
#include <limits>

#include <geometry/shape_poly_set.h>


const BOX2I SHAPE_SIMPLE::BBox( int aClearance ) const
{
    BOX2I box;

    for( const VECTOR2I& p : m_points.CPoints() )
        box.Merge( p );

    int64_t grow = int64_t( aClearance ) + m_points.Width();

    // The sum is formed in 64 bits and clamped, so it cannot wrap.
    if( grow != 0 )
        box.Inflate( int( std::clamp<int64_t>( grow, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() ) ) );

    return box;
}


void SHAPE_SIMPLE::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    aBuffer.AddOutline( m_points );
}
