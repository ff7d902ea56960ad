/*
 * Answers geometric questions about a set of polygons, each stored as an outline at index 0
 * followed by its holes. The box functions and PointInside look at outlines alone, while Contains,
 * the edge and vertex searches and the self-intersection test take holes into account.
 * BuildBBoxCaches is a separate step that prepares the contours for BBoxFromCaches and for tests
 * asked to use the caches.
 */
#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <cstdlib>
#include <limits>


const BOX2I SHAPE_POLY_SET::BBox( int aClearance ) const
{
    BOX2I box;

    for( size_t i = 0; i < m_polygons.size(); ++i )
    {
        const BOX2I outline = m_polygons[i][0].BBox( 0 );

        // The first box is taken as it is. While the result is not valid, the next valid box
        // replaces it instead of being merged, so a degenerate first outline does not distort the
        // union.
        if( i == 0 )
            box = outline;
        else if( box.IsValid() )
            box.Merge( outline );
        else if( outline.IsValid() )
            box = outline;
    }

    box.Inflate( aClearance );
    return box;
}


// Forms the same union as BBox( 0 ) from boxes stored in the outlines, so BuildBBoxCaches has to
// run first.
const BOX2I SHAPE_POLY_SET::BBoxFromCaches() const
{
    BOX2I box;

    for( size_t i = 0; i < m_polygons.size(); ++i )
    {
        const BOX2I outline = *m_polygons[i][0].GetCachedBBox();

        if( i == 0 )
            box = outline;
        else if( box.IsValid() )
            box.Merge( outline );
        else if( outline.IsValid() )
            box = outline;
    }

    return box;
}


void SHAPE_POLY_SET::BuildBBoxCaches()
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.GenerateBBoxCache();
    }
}


// A point inside a hole still counts as inside here; Contains is the test that leaves holes out.
bool SHAPE_POLY_SET::PointInside( const VECTOR2I& aPt, int aAccuracy, bool aUseBBoxCache ) const
{
    for( const POLYGON& polygon : m_polygons )
    {
        if( polygon[0].PointInside( aPt, aAccuracy, aUseBBoxCache ) )
            return true;
    }

    return false;
}


void SHAPE_POLY_SET::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    aBuffer.m_polygons.insert( aBuffer.m_polygons.end(), m_polygons.begin(), m_polygons.end() );
}


bool SHAPE_POLY_SET::PointOnEdge( const VECTOR2I& aP, int aAccuracy ) const
{
    for( const POLYGON& polygon : m_polygons )
    {
        for( const SHAPE_LINE_CHAIN& contour : polygon )
        {
            if( contour.PointOnEdge( aP, aAccuracy ) )
                return true;
        }
    }

    return false;
}


bool SHAPE_POLY_SET::containsPolygon( const VECTOR2I& aP, int aSubpolyIndex, int aAccuracy,
                                      bool aUseBBoxCaches ) const
{
    // A polygon that does not exist contains nothing.
    if( aSubpolyIndex < 0 || aSubpolyIndex >= OutlineCount() )
        return false;

    const POLYGON& polygon = m_polygons[aSubpolyIndex];

    if( !polygon[0].PointInside( aP, aAccuracy ) )
        return false;

    for( size_t h = 1; h < polygon.size(); ++h )
    {
        if( polygon[h].PointInside( aP, 1, aUseBBoxCaches ) )
            return false;
    }

    return true;
}


// A negative aSubpolyIndex searches the whole set and stops at the first polygon that contains the
// point; an index past the end gives false.
bool SHAPE_POLY_SET::Contains( const VECTOR2I& aP, int aSubpolyIndex, int aAccuracy, bool aUseBBoxCaches ) const
{
    if( m_polygons.empty() )
        return false;

    if( aSubpolyIndex >= 0 )
        return containsPolygon( aP, aSubpolyIndex, aAccuracy, aUseBBoxCaches );

    for( int i = 0; i < OutlineCount(); ++i )
    {
        if( containsPolygon( aP, i, aAccuracy, aUseBBoxCaches ) )
            return true;
    }

    return false;
}


bool SHAPE_POLY_SET::CollideVertex( const VECTOR2I& aPoint, VERTEX_INDEX* aClosestVertex, int aClearance ) const
{
    // Differences in 64 bits: far-apart coordinates must not wrap round to near ones.
    int64_t limit = int64_t( aClearance ) * aClearance;
    bool    found = false;

    for( CONST_ITERATOR it = CIterateWithHoles(); it; it.Advance() )
    {
        const double dx = double( int64_t( it->x ) - aPoint.x );
        const double dy = double( int64_t( it->y ) - aPoint.y );
        const double squared = dx * dx + dy * dy;

        // The limit is at most 2^62, so a farther vertex never reaches the conversion.
        if( squared <= double( limit ) )
        {
            const int64_t d = int64_t( squared );

            if( !aClosestVertex )
                return true;

            *aClosestVertex = it.GetIndex();
            // The limit shrinks to the distance found, so a later vertex must be at least as near.
            // With aClearance 5, a vertex 3 across and 4 down gives 25 <= 25 and is a hit; another
            // at 25 would then replace it.
            limit = d;
            found = true;
        }
    }

    return found;
}


// Searches like CollideVertex, but over segments. Without aClosestVertex the first hit ends the
// search; with it, the later of two equally near segments wins.
bool SHAPE_POLY_SET::CollideEdge( const VECTOR2I& aPoint, VERTEX_INDEX* aClosestVertex, int aClearance ) const
{
    int64_t limit = int64_t( aClearance ) * aClearance;
    bool    found = false;

    for( CONST_SEGMENT_ITERATOR it = CIterateSegmentsWithHoles(); it; it.Advance() )
    {
        const int64_t d = it.Get().SquaredDistance( aPoint );

        if( d <= limit )
        {
            if( !aClosestVertex )
                return true;

            *aClosestVertex = it.GetIndex();
            limit = d;
            found = true;
        }
    }

    return found;
}


bool SHAPE_POLY_SET::IsPolygonSelfIntersecting( int aPolygonIndex ) const
{
    std::vector<SEG> segments;

    for( CONST_SEGMENT_ITERATOR it = CIterateSegmentsWithHoles( aPolygonIndex ); it; it.Advance() )
        segments.push_back( it.Get() );

    const int n = int( segments.size() );

    auto minX = []( const SEG& aSeg ) { return std::min( aSeg.A.x, aSeg.B.x ); };
    auto minY = []( const SEG& aSeg ) { return std::min( aSeg.A.y, aSeg.B.y ); };

    // Ordered by smallest x, then smallest y, so that the inner loop can stop early instead of
    // testing each pair.
    std::sort( segments.begin(), segments.end(),
               [&]( const SEG& aA, const SEG& aB )
               {
                   if( minX( aA ) != minX( aB ) )
                       return minX( aA ) < minX( aB );

                   return minY( aA ) < minY( aB );
               } );

    for( int i = 0; i < n; ++i )
    {
        const SEG& s = segments[i];
        const int  maxX = std::max( s.A.x, s.B.x );
        const int  maxY = std::max( s.A.y, s.B.y );

        for( int j = i + 1; j < n; ++j )
        {
            const SEG& t = segments[j];

            // Later segments come no earlier in this order. If s reaches x 10 and y 5 at most, a t
            // starting at x 10 and y 6 cannot touch it, nor can those after it.
            if( minX( t ) > maxX || ( minX( t ) == maxX && minY( t ) > maxY ) )
                break;

            const int gap = std::abs( s.Index() - t.Index() );

            // Neighbours share an end, which would count as a collision. In a single contour of
            // four segments, 0 and 3 are neighbours too, with a gap of n - 1 = 3.
            if( gap == 1 || gap == n - 1 )
                continue;

            if( s.Collide( t, 0 ) )
                return true;
        }
    }

    return false;
}


bool SHAPE_POLY_SET::IsSelfIntersecting() const
{
    for( int i = 0; i < OutlineCount(); ++i )
    {
        if( IsPolygonSelfIntersecting( i ) )
            return true;
    }

    return false;
}
