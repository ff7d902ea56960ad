/*
 * Answers how far a point or a segment lies from a set of polygons with holes, and whether a shape
 * comes within a clearance of the set. Each polygon is first tested for containment, which gives
 * distance 0; otherwise its edges are scanned, and the set takes the smallest polygon result.
 * Distances travel as int64 squares, with the int64 maximum standing for no edge at all. Points,
 * segments and circles collide through these distances, their width or radius moved into the
 * clearance, while other shapes are tested triangle by triangle against the triangulation.
 */
#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/debug.h>

#include <geometry/shape_circle.h>
#include <geometry/shape_segment.h>
#include <math/util.h>


namespace
{
/// Segment aIndex of the polygon: the outline's first, then each hole's, in order.
template <typename FN>
void forEachPolygonSegment( const SHAPE_POLY_SET::POLYGON& aPolygon, FN&& aFn )
{
    for( const SHAPE_LINE_CHAIN& contour : aPolygon )
    {
        const int count = contour.SegmentCount();

        for( int i = 0; i < count; ++i )
        {
            // A false from aFn ends the walk over the remaining contours too, not just the current
            // one.
            if( !aFn( contour.Segment( i ) ) )
                return;
        }
    }
}

/// The smallest squared distance from aTarget (a point or a segment) to an edge of aPolygon, with
/// the nearest edge point in aNearest; the largest value, aNearest untouched, without edges.
template <typename TARGET>
int64_t nearestOnPolygonEdges( const SHAPE_POLY_SET::POLYGON& aPolygon, const TARGET& aTarget, VECTOR2I* aNearest )
{
    // A separate flag marks the first edge, because best starts at 0 and no real distance could be
    // smaller than that.
    bool     first = true;
    int64_t  best = 0;
    VECTOR2I nearest;

    forEachPolygonSegment( aPolygon,
                           [&]( const SEG& aSeg )
                           {
                               const int64_t d = aSeg.SquaredDistance( aTarget );

                               if( first || d < best )
                               {
                                   best = d;
                                   nearest = aSeg.NearestPoint( aTarget );
                                   first = false;
                               }

                               // Nothing beats a distance of 0, so the walk stops at the first
                               // edge that touches the target. On equal distances the earlier edge
                               // is kept.
                               return best > 0;
                           } );

    if( first )
        return std::numeric_limits<int64_t>::max();

    if( aNearest )
        *aNearest = nearest;

    return best;
}


// Decides the hit from a squared distance and writes the outputs just on a hit. Distance 0 hits
// even with a clearance of 0; otherwise the distance must be strictly below the clearance. With
// clearance 10, a square of 99 hits and reports 9, the root cut to an int, while 100 misses.
bool polySetCollideWrite( int64_t aDistSq, int aClearance, const VECTOR2I& aNearest, int* aActual,
                          VECTOR2I* aLocation )
{
    // The cast comes before the product: a clearance of 50000 squares to 2500000000, too much for
    // a 32-bit int.
    const int64_t clearanceSq = int64_t( aClearance ) * aClearance;

    if( aDistSq != 0 && aDistSq >= clearanceSq )
        return false;

    if( aLocation )
        *aLocation = aNearest;

    if( aActual )
        *aActual = int( std::sqrt( double( aDistSq ) ) );

    return true;
}
} // namespace


int64_t SHAPE_POLY_SET::SquaredDistanceToPolygon( const VECTOR2I& aPoint, int aPolygonIndex,
                                                  VECTOR2I* aNearest ) const
{
    if( containsPolygon( aPoint, aPolygonIndex, 1, false ) )
    {
        if( aNearest )
            *aNearest = aPoint;

        return 0;
    }

    return nearestOnPolygonEdges( m_polygons[aPolygonIndex], aPoint, aNearest );
}


int64_t SHAPE_POLY_SET::SquaredDistanceToPolygon( const SEG& aSegment, int aPolygonIndex, VECTOR2I* aNearest ) const
{
    // With both ends inside no edge is looked at. A segment with one end inside falls through to
    // the edge scan, which meets the edge it crosses.
    if( containsPolygon( aSegment.A, aPolygonIndex, 1, false )
        && containsPolygon( aSegment.B, aPolygonIndex, 1, false ) )
    {
        // The coordinates are added as doubles, since the sum of two large ints could overflow.
        if( aNearest )
        {
            *aNearest = VECTOR2I( QoROUND( ( double( aSegment.A.x ) + aSegment.B.x ) * 0.5 ),
                                  QoROUND( ( double( aSegment.A.y ) + aSegment.B.y ) * 0.5 ) );
        }

        return 0;
    }

    return std::max<int64_t>( nearestOnPolygonEdges( m_polygons[aPolygonIndex], aSegment, aNearest ), 0 );
}


int64_t SHAPE_POLY_SET::SquaredDistance( const VECTOR2I& aPoint, bool aOutlineOnly, VECTOR2I* aNearest ) const
{
    wxASSERT_MSG( !aOutlineOnly, wxS( "Warning: SHAPE_POLY_SET::SquaredDistance does not yet support "
                                      "aOutlineOnly==true" ) );

    int64_t best = std::numeric_limits<int64_t>::max();

    for( int i = 0; i < OutlineCount(); ++i )
    {
        VECTOR2I      nearest;
        const int64_t d = SquaredDistanceToPolygon( aPoint, i, aNearest ? &nearest : nullptr );

        // The strict comparison keeps the earlier polygon on a tie. It also drops a polygon
        // without edges, whose distance is the maximum and whose nearest point was never set.
        if( d < best )
        {
            best = d;

            if( aNearest )
                *aNearest = nearest;
        }
    }

    return best;
}


int64_t SHAPE_POLY_SET::SquaredDistance( const SEG& aSegment, VECTOR2I* aNearest ) const
{
    int64_t best = std::numeric_limits<int64_t>::max();

    for( int i = 0; i < OutlineCount(); ++i )
    {
        VECTOR2I      nearest;
        const int64_t d = SquaredDistanceToPolygon( aSegment, i, aNearest ? &nearest : nullptr );

        if( d < best )
        {
            best = d;

            if( aNearest )
                *aNearest = nearest;
        }
    }

    return best;
}


int64_t SHAPE_POLY_SET::SquaredDistance( const VECTOR2I& aPoint, bool aOutlineOnly ) const
{
    return SquaredDistance( aPoint, aOutlineOnly, nullptr );
}


bool SHAPE_POLY_SET::Collide( const VECTOR2I& aP, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    if( m_polygons.empty() || m_polygons.back().empty() || m_polygons.back()[0].PointCount() == 0 )
        return false;

    VECTOR2I      nearest;
    const int64_t d = SquaredDistance( aP, false, aLocation ? &nearest : nullptr );
    return polySetCollideWrite( d, aClearance, nearest, aActual, aLocation );
}


bool SHAPE_POLY_SET::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    VECTOR2I      nearest;
    const int64_t d = SquaredDistance( aSeg, aLocation ? &nearest : nullptr );

    if( d == std::numeric_limits<int64_t>::max() )
        return false;

    return polySetCollideWrite( d, aClearance, nearest, aActual, aLocation );
}


bool SHAPE_POLY_SET::Collide( const SHAPE* aShape, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    if( aShape->Type() == SH_SEGMENT )
    {
        const SHAPE_SEGMENT* segment = static_cast<const SHAPE_SEGMENT*>( aShape );
        const int            half = segment->GetWidth() / 2;

        // The stroke is tested as its centre line with half the width added to the clearance. For
        // width 20 and clearance 5 the line must come within 15; a centre distance of 12 then hits
        // and is reported as 2.
        if( !Collide( segment->GetSeg(), aClearance + half, aActual, aLocation ) )
            return false;

        if( aActual )
            *aActual = std::max( 0, *aActual - half );

        return true;
    }

    if( aShape->Type() == SH_CIRCLE )
    {
        const SHAPE_CIRCLE* circle = static_cast<const SHAPE_CIRCLE*>( aShape );
        const int           radius = circle->GetRadius();

        if( !Collide( circle->GetCenter(), aClearance + radius, aActual, aLocation ) )
            return false;

        // The distance was measured to the centre. A centre 7 away with radius 10 would give -3,
        // so an overlap is reported as 0.
        if( aActual )
            *aActual = std::max( 0, *aActual - radius );

        return true;
    }

    // The loop below reads the triangles from m_triangulatedPolygons, so this call has to come
    // first. The const_cast is there because the query itself is const.
    const_cast<SHAPE_POLY_SET*>( this )->CacheTriangulation( false, false );

    if( m_triangulatedPolygons.empty() )
        return false;

    const bool wantDetails = aActual || aLocation;
    int        best = std::numeric_limits<int>::max();
    VECTOR2I   where;

    for( const std::unique_ptr<TRIANGULATED_POLYGON>& polygon : m_triangulatedPolygons )
    {
        for( const TRIANGULATED_POLYGON::TRI& tri : polygon->Triangles() )
        {
            int      actual = 0;
            VECTOR2I location;

            if( !aShape->Collide( &tri, aClearance, wantDetails ? &actual : nullptr,
                                  wantDetails ? &location : nullptr ) )
            {
                continue;
            }

            // A plain yes or no is settled by the first triangle hit. With details wanted every
            // triangle is tested, as a later one may lie nearer.
            if( !wantDetails )
                return true;

            if( actual < best )
            {
                best = actual;
                where = location;
            }
        }
    }

    if( best == std::numeric_limits<int>::max() )
        return false;

    if( aActual )
        *aActual = std::max( 0, best );

    if( aLocation )
        *aLocation = where;

    return true;
}
