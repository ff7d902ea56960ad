/*
 * Cuts a closed outline into triangles by clipping ears. TesselatePolygon builds a circular linked
 * ring of vertices with a uniform winding and sorts it along a z-order curve, so that an ear is
 * tested only against vertices near it. When a lap finds no ear, earcutList subdivides long edges,
 * then simplifies the ring, and at last splits it in two and recurses. Ring vertices carry indices
 * into the result's vertex list, and the first m_initialVertexCount of them remain the source
 * outline for the crossing tests.
 */
#include <geometry/polygon_triangulation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <wx/debug.h>
#include <wx/log.h>

#include <revizi_tuning.h>


namespace
{
const wxChar* const TRIANGULATE_TRACE = wxS( "triangulate" );

/// Nested splits beyond this are refused: each one recurses.
constexpr int TRIANGULATE_MAX_SPLIT_DEPTH = 1000;

int triangulateSign( double aValue )
{
    if( aValue > 0.0 )
        return 1;

    if( aValue < 0.0 )
        return -1;

    return 0;   // zero, or not a number
}

/// The sign of (b - a) x (c - a), exactly.
int triangulateOrientation( int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy )
{
    // Differences of 32 bit coordinates reach 2^32 and their products 2^64, which is beyond
    // int64_t, hence the 128 bits.
    const __int128 cross = __int128( bx - ax ) * ( cy - ay ) - __int128( by - ay ) * ( cx - ax );
    return cross > 0 ? 1 : ( cross < 0 ? -1 : 0 );
}
} // namespace


POLYGON_TRIANGULATION::POLYGON_TRIANGULATION( SHAPE_POLY_SET::TRIANGULATED_POLYGON& aResult,
                                              int64_t aSimplificationLevelSq ) :
        m_simplificationLevelSq( aSimplificationLevelSq ),
        m_result( aResult )
{
}


bool POLYGON_TRIANGULATION::TesselatePolygon( const SHAPE_LINE_CHAIN& aPoly,
                                              SHAPE_POLY_SET::TRIANGULATED_POLYGON* aHintData )
{
    m_boundingBox = aPoly.BBox( 0 );
    m_minimumArea = GetReviziTuning().m_TriangulationMinimumArea;
    m_result.m_vertices.clear();
    m_result.m_triangles.clear();

    // A flat box holds no area, and computeZOrder divides by both sizes, so nothing may go on from
    // here with a zero.
    if( m_boundingBox.GetWidth() == 0 || m_boundingBox.GetHeight() == 0 )
        return true;

    RING_VERTEX* first = buildRing( aPoly );

    // Points skipped as near their predecessor may add up to a whole small feature, such as a
    // hole with its cut: where the ring lost more than slivers, every point is taken.
    const auto keptArea = [&]() { return first->next && first->next != first ? std::abs( ringArea( first ) ) : 0.0; };

    if( first && m_skippedPoints > 0
        && std::abs( keptArea() - m_sourceArea )
                   > double( m_skippedPoints ) * std::max( 1.0, m_minimumArea ) )
    {
        wxLogTrace( TRIANGULATE_TRACE, wxS( "Simplified ring lost area, taking every point" ) );
        m_ringVertices.clear();

        // At level 0 only exact repeats of the preceding point are skipped. The configured level
        // is put back afterwards.
        const int64_t level = m_simplificationLevelSq;
        m_simplificationLevelSq = 0;
        first = buildRing( aPoly );
        m_simplificationLevelSq = level;
    }

    // All source points go in, including those the ring skipped, because triangles name vertices
    // by their index in aPoly.
    for( const VECTOR2I& p : aPoly.CPoints() )
        m_result.m_vertices.push_back( p );

    // True for two vertices, and also for a ring reduced to one point: unlinking it in buildRing
    // left both of its links null.
    if( !first || first->prev == first->next )
        return true;

    wxLogTrace( TRIANGULATE_TRACE, wxS( "Created list with %f area" ), ringArea( first ) );

    // Taken before subdividing or splitting adds vertices. crossesSourceOutline and
    // outlineCrossesItself read this many entries from the front of m_ringVertices as the closed
    // source outline.
    m_initialVertexCount = m_ringVertices.size();
    refreshRing( first );

    // Only the counts are compared, so the caller must offer hint data that was made from the same
    // outline; otherwise the copied indices would describe other triangles.
    if( aHintData && aHintData->GetVertexCount() == m_ringVertices.size() )
    {
        m_result.AssignTriangles( aHintData->m_triangles );
        return true;
    }

    m_earWork = 0;
    // Counts sorted entries scanned by isValidEar. With 10000 vertices it is 4 * 10000 * 100 +
    // 4000000 = 8000000; going past it makes earcutList check whether the outline crosses itself.
    m_earBudget = size_t( 4.0 * double( m_initialVertexCount ) * std::sqrt( double( m_initialVertexCount ) ) ) + 4000000;
    const bool ok = earcutList( first );

    if( !ok )
    {
        wxLogTrace( TRIANGULATE_TRACE, wxS( "Tesselation failed, logging remaining vertices" ) );
        logRemainingRings();
    }

    m_ringVertices.clear();
    m_zEntries.clear();
    m_zSegments.clear();
    return ok;
}


POLYGON_TRIANGULATION::RING_VERTEX* POLYGON_TRIANGULATION::buildRing( const SHAPE_LINE_CHAIN& aPoly )
{
    const int n = aPoly.PointCount();

    if( n <= 0 )
        return nullptr;

    const std::vector<VECTOR2I>& points = aPoly.CPoints();
    double                       sum = 0.0;

    for( int k = 0; k < n; ++k )
    {
        const VECTOR2I& a = points[k];
        const VECTOR2I& b = points[( k + 1 ) % n];
        // Adds up twice the signed area; the sign chooses the walking direction below. The square
        // (0,0), (10,0), (10,10), (0,10) sums to -200 and is taken forwards, its mirror image
        // backwards. Either way ringArea comes out positive and a convex corner has a negative
        // cornerArea, which the later tests rely on.
        sum += ( double( a.y ) + double( b.y ) ) * ( double( b.x ) - double( a.x ) );
    }

    m_sourceArea = std::abs( sum ) * 0.5;
    m_skippedPoints = 0;

    RING_VERTEX* tail = nullptr;

    auto visit = [&]( int k )
    {
        const VECTOR2I& p = points[k];

        if( tail )
        {
            const int64_t dx = int64_t( p.x ) - int64_t( tail->x );
            const int64_t dy = int64_t( p.y ) - int64_t( tail->y );

            // The distance is measured from the last vertex kept, not from the last point seen, so
            // a run of tiny steps cannot drift away unnoticed.
            if( dx * dx + dy * dy <= m_simplificationLevelSq )
            {
                ++m_skippedPoints;
                return;
            }
        }

        tail = addRingVertex( k, p, tail );
    };

    if( sum > 0.0 )
    {
        for( int k = n - 1; k >= 0; --k )
            visit( k );
    }
    else
    {
        for( int k = 0; k < n; ++k )
            visit( k );
    }

    // A closing point that repeats the first would make an edge of no length. The first vertex is
    // taken out of the ring, but its entry stays in m_ringVertices, where the outline still closes
    // properly.
    if( tail && *tail == *tail->next )
        tail->next->unlink();

    return tail;
}


POLYGON_TRIANGULATION::RING_VERTEX* POLYGON_TRIANGULATION::addRingVertex( int aIndex, const VECTOR2I& aPt,
                                                                          RING_VERTEX* aAfter )
{
    // Rings, z links and sorted entries all hold plain pointers to these elements, so
    // m_ringVertices must be a container that does not move them when it grows.
    RING_VERTEX* v = &m_ringVertices.emplace_back( aIndex, double( aPt.x ), double( aPt.y ), this );

    if( aAfter )
    {
        aAfter->next->prev = v;
        v->next = aAfter->next;
        v->prev = aAfter;
        aAfter->next = v;
    }
    else
    {
        // Without a predecessor the vertex starts a ring of its own, linked to itself.
        v->prev = v;
        v->next = v;
    }

    return v;
}


// Scales the position to 15 bits per axis and interleaves them, x in the even bits and y in the
// odd ones: x = 3 and y = 1 give binary 101 | 010 = 7. A point with larger or equal x and y never
// gets a smaller value, so the vertices inside a box have values between those of its two extreme
// corners. isValidEar depends on this.
uint32_t POLYGON_TRIANGULATION::computeZOrder( double aX, double aY ) const
{
    const double u = ( aX - m_boundingBox.GetX() ) / double( m_boundingBox.GetWidth() );
    const double v = ( aY - m_boundingBox.GetY() ) / double( m_boundingBox.GetHeight() );

    auto spread = []( uint32_t k )
    {
        k = ( k | ( k << 8 ) ) & 0x00FF00FF;
        k = ( k | ( k << 4 ) ) & 0x0F0F0F0F;
        k = ( k | ( k << 2 ) ) & 0x33333333;
        k = ( k | ( k << 1 ) ) & 0x55555555;
        return k;
    };

    auto part = [&]( double aT ) -> uint32_t
    {
        if( aT < 0.0 )
            return 0;

        // The spread form of 32767, the largest value an axis can have, so positions past the box
        // end up on its border.
        if( aT > 1.0 )
            return 0x15555555;

        return spread( uint32_t( aT * 32767.0 ) & 0xFFFF );
    };

    return part( u ) | ( part( v ) << 1 );
}


void POLYGON_TRIANGULATION::refreshRing( RING_VERTEX* aStart )
{
    RING_VERTEX* p = aStart->next;

    while( p != aStart )
    {
        // The earlier vertex of an equal pair is the one removed, and the walk steps back to
        // compare the new neighbours. As p is not aStart here, the caller's start pointer stays in
        // the ring.
        if( *p == *p->next )
        {
            p = p->prev;
            p->next->unlink();

            if( p->next == p )
                break;
        }

        p->ensureZOrder();
        p = p->next;
    }

    // Sorting comes last, once repeats are gone and all values are known. It gives the ring a new
    // segment in m_zEntries and points its vertices there, so entries in an older segment are no
    // longer consulted for them.
    aStart->ensureZOrder();
    sortRingByZOrder( aStart );
}


void POLYGON_TRIANGULATION::sortRingByZOrder( RING_VERTEX* aStart )
{
    // Sorted by value rather than through the pointers: far fewer cache misses on large rings.
    struct Z_KEY
    {
        uint32_t     z;
        double       x;
        double       y;
        int          index;
        RING_VERTEX* vertex;
    };

    std::vector<Z_KEY> order;
    RING_VERTEX*       p = aStart;

    do
    {
        order.push_back( { p->zValue, p->x, p->y, p->index, p } );
        p = p->next;
    } while( p && p != aStart );

    // Equal points have equal z values, so comparing x and y next places them side by side.
    // splitPolygon, isGoodSplit and the outline neighbour lookups find twins simply by looking at
    // zPrev and zNext. The index makes the order repeatable.
    std::sort( order.begin(), order.end(),
               []( const Z_KEY& a, const Z_KEY& b )
               {
                   if( a.z != b.z )
                       return a.z < b.z;

                   if( a.x != b.x )
                       return a.x < b.x;

                   if( a.y != b.y )
                       return a.y < b.y;

                   return a.index < b.index;
               } );

    RING_VERTEX* before = nullptr;
    const int    segment = int( m_zSegments.size() );
    const int    front = int( m_zEntries.size() );

    m_zEntries.reserve( m_zEntries.size() + order.size() + 2 );
    // The sentinels at -1 and 2^32 lie outside the range of a uint32_t, so a walk in either
    // direction stops by its z comparison and needs no bounds check.
    m_zEntries.push_back( { -1, 0.0, 0.0, nullptr } );

    for( const Z_KEY& key : order )
    {
        key.vertex->zPrev = before;

        if( before )
            before->zNext = key.vertex;

        before = key.vertex;
        key.vertex->zSlot = int( m_zEntries.size() );
        key.vertex->zSegment = segment;
        m_zEntries.push_back( { int64_t( key.z ), key.x, key.y, key.vertex } );
    }

    before->zNext = nullptr;
    m_zEntries.push_back( { int64_t( std::numeric_limits<uint32_t>::max() ) + 1, 0.0, 0.0, nullptr } );
    m_zSegments.push_back( { front + 1, int( m_zEntries.size() ) - 1, 0 } );
}


// Empties the entry of a vertex that leaves the ring. The hole keeps its z value, so the order
// holds and scans pass over it, until more than half of a segment is dead: with 100 entries the
// 51st removal closes the gaps. Segments under 32 entries are left as they are.
void POLYGON_TRIANGULATION::dropZEntry( RING_VERTEX* aV )
{
    Z_SEGMENT& segment = m_zSegments[size_t( aV->zSegment )];
    m_zEntries[size_t( aV->zSlot )].vertex = nullptr;
    aV->zSlot = -1;
    aV->zSegment = -1;

    const int size = segment.end - segment.begin;

    if( ++segment.dead * 2 <= size || size < 32 )
        return;

    int kept = segment.begin;

    for( int i = segment.begin; i < segment.end; ++i )
    {
        if( Z_ENTRY& entry = m_zEntries[size_t( i )]; entry.vertex )
        {
            entry.vertex->zSlot = kept;
            m_zEntries[size_t( kept++ )] = entry;
        }
    }

    // The end sentinel has to move along with the entries, since scans stop at it and not at
    // segment.end.
    m_zEntries[size_t( kept )] = m_zEntries[size_t( segment.end )];
    segment.end = kept;
    segment.dead = 0;
}


bool POLYGON_TRIANGULATION::hopelessOutline()
{
    if( outlineCrossesItself() )
    {
        wxLogTrace( TRIANGULATE_TRACE, wxS( "Outline crosses itself" ) );
        return true;
    }

    return false;
}


void POLYGON_TRIANGULATION::RING_VERTEX::unlink()
{
    // This comes first, while the slot still tells where the entry is.
    if( zSlot >= 0 && owner )
        owner->dropZEntry( this );

    if( next )
        next->prev = prev;

    if( prev )
        prev->next = next;

    if( zPrev )
        zPrev->zNext = zNext;

    if( zNext )
        zNext->zPrev = zPrev;

    // Null links mark a vertex as removed; earcutFinished and logRemainingRings check for that. A
    // caller that needs the neighbours must read them before unlinking.
    prev = next = zPrev = zNext = nullptr;
}


// Cuts the ring along the diagonal from this vertex to aB, doubling both ends. In a ring 0 to 5,
// splitting 1 at 4 leaves 1, 4, 5, 0 here and a second ring 1', 2, 3, 4', whose 4' is returned.
// The copies keep the index of their originals, so both sides use the same output vertices.
// Neither ring is ready for ear tests until refreshRing has sorted it.
POLYGON_TRIANGULATION::RING_VERTEX* POLYGON_TRIANGULATION::RING_VERTEX::splitRingAt( RING_VERTEX* aB )
{
    RING_VERTEX* a2 = owner->addRingVertex( index, VECTOR2I( int( x ), int( y ) ), nullptr );
    RING_VERTEX* b2 = &owner->m_ringVertices.emplace_back( aB->index, aB->x, aB->y, owner );
    RING_VERTEX* an = next;
    RING_VERTEX* bp = aB->prev;

    next = aB;
    aB->prev = this;
    a2->next = an;
    an->prev = a2;
    b2->next = a2;
    a2->prev = b2;
    bp->next = b2;
    b2->prev = bp;
    return b2;
}


void POLYGON_TRIANGULATION::RING_VERTEX::ensureZOrder()
{
    // Zero stands for not computed yet. A vertex whose value really is zero is merely computed
    // again, with the same result.
    if( zValue == 0 )
        zValue = owner->computeZOrder( x, y );
}


// An ear is a convex corner whose triangle holds no other reflex or flat vertex. Convex vertices
// need no test: if the outline enters the triangle, a reflex one is in there as well. Only entries
// between the z values of the triangle's bounding box are looked at, which includes some outside
// the box that blocks then rejects.
bool POLYGON_TRIANGULATION::RING_VERTEX::isValidEar() const
{
    const RING_VERTEX* p = prev;
    const RING_VERTEX* n = next;

    if( cornerArea( p, this, n ) >= 0.0 )
        return false;

    const double   minX = std::min( { p->x, x, n->x } );
    const double   minY = std::min( { p->y, y, n->y } );
    const double   maxX = std::max( { p->x, x, n->x } );
    const double   maxY = std::max( { p->y, y, n->y } );
    const uint32_t zMin = owner->computeZOrder( minX, minY );
    const uint32_t zMax = owner->computeZOrder( maxX, maxY );

    // A reflex or flat vertex on or inside the triangle, other than its corners.
    auto blocks = [&]( const RING_VERTEX* t, double tx, double ty )
    {
        if( tx < minX || tx > maxX || ty < minY || ty > maxY || !t || t == p || t == n )
            return false;

        const bool inside = ( n->x - tx ) * ( p->y - ty ) - ( p->x - tx ) * ( n->y - ty ) >= 0.0
                            && ( p->x - tx ) * ( y - ty ) - ( x - tx ) * ( p->y - ty ) >= 0.0
                            && ( x - tx ) * ( n->y - ty ) - ( n->x - tx ) * ( y - ty ) >= 0.0;

        return inside && cornerArea( t->prev, t, t->next ) >= 0.0;
    };

    // A vertex without a slot in the sorted array is checked through its z links, which run in the
    // same order.
    if( zSlot < 0 )
    {
        for( const RING_VERTEX* t = zNext; t && t->zValue <= zMax; t = t->zNext )
        {
            if( blocks( t, t->x, t->y ) )
                return false;
        }

        for( const RING_VERTEX* t = zPrev; t && t->zValue >= zMin; t = t->zPrev )
        {
            if( blocks( t, t->x, t->y ) )
                return false;
        }

        return true;
    }

    // Both ways from the ear at once: a blocker is most likely near it. The segment's sentinels
    // end either walk.
    const Z_ENTRY* const here = owner->m_zEntries.data() + zSlot;
    const Z_ENTRY*       up = here + 1;
    const Z_ENTRY*       down = here - 1;
    const int64_t        high = zMax;
    const int64_t        low = zMin;
    bool                 valid = true;

    // Ends as soon as one side leaves the range; the two loops below finish whichever side is
    // left.
    while( up->z <= high && down->z >= low )
    {
        if( blocks( up->vertex, up->x, up->y ) || blocks( down->vertex, down->x, down->y ) )
        {
            valid = false;
            break;
        }

        ++up;
        --down;
    }

    if( valid )
    {
        for( ; up->z <= high; ++up )
        {
            if( blocks( up->vertex, up->x, up->y ) )
            {
                valid = false;
                break;
            }
        }
    }

    if( valid )
    {
        for( ; down->z >= low; --down )
        {
            if( blocks( down->vertex, down->x, down->y ) )
            {
                valid = false;
                break;
            }
        }
    }

    // The span between the two walks is the number of entries looked at, and it is charged to the
    // budget that earcutList watches.
    owner->m_earWork += size_t( up - down );
    return valid;
}


// Twice the signed area of the triangle, negative for a convex corner of the ring: (0,0), (10,0),
// (10,10) gives 0 * 0 - 10 * 10 = -100. Zero means that the three points lie on one line.
double POLYGON_TRIANGULATION::cornerArea( const RING_VERTEX* p, const RING_VERTEX* q, const RING_VERTEX* r )
{
    return ( q->y - p->y ) * ( r->x - q->x ) - ( q->x - p->x ) * ( r->y - q->y );
}


bool POLYGON_TRIANGULATION::segmentsIntersect( const RING_VERTEX* p1, const RING_VERTEX* q1,
                                               const RING_VERTEX* p2, const RING_VERTEX* q2 )
{
    const int o1 = triangulateSign( cornerArea( p1, q1, p2 ) );
    const int o2 = triangulateSign( cornerArea( p1, q1, q2 ) );
    const int o3 = triangulateSign( cornerArea( p2, q2, p1 ) );
    const int o4 = triangulateSign( cornerArea( p2, q2, q1 ) );

    // This also accepts an end that touches the other segment, so edges sharing an endpoint count
    // as intersecting. Callers have to leave out such neighbours themselves.
    if( o1 != o2 && o3 != o4 )
        return true;

    auto inBox = []( const RING_VERTEX* a, const RING_VERTEX* b, const RING_VERTEX* t )
    {
        return std::min( a->x, b->x ) <= t->x && t->x <= std::max( a->x, b->x ) && std::min( a->y, b->y ) <= t->y
               && t->y <= std::max( a->y, b->y );
    };

    return ( o1 == 0 && inBox( p1, q1, p2 ) ) || ( o2 == 0 && inBox( p1, q1, q2 ) )
           || ( o3 == 0 && inBox( p2, q2, p1 ) ) || ( o4 == 0 && inBox( p2, q2, q1 ) );
}


// A hole joined to the outline by a horizontal cut makes the ring run along that cut twice, in
// opposite directions, with a twin vertex at each end. When the next edge is such a cut, walked
// back by the twin, the neighbour along the real outline is the one after the twin.
const POLYGON_TRIANGULATION::RING_VERTEX* POLYGON_TRIANGULATION::nextOutlineNeighbour( const RING_VERTEX* aV )
{
    if( aV->zNext && *aV->zNext == *aV && aV->next && aV->zNext->prev && *aV->next == *aV->zNext->prev
        && aV->y == aV->next->y )
    {
        return aV->zNext->next;
    }

    if( aV->zPrev && *aV->zPrev == *aV && aV->next && aV->zPrev->prev && *aV->next == *aV->zPrev->prev
        && aV->y == aV->next->y )
    {
        return aV->zPrev->next;
    }

    return aV->next;
}


const POLYGON_TRIANGULATION::RING_VERTEX* POLYGON_TRIANGULATION::prevOutlineNeighbour( const RING_VERTEX* aV )
{
    if( aV->zNext && *aV->zNext == *aV && aV->y == aV->prev->y )
        return aV->zNext->prev;

    if( aV->zPrev && *aV->zPrev == *aV && aV->y == aV->prev->y )
        return aV->zPrev->prev;

    return aV->prev;
}


// Tells whether the diagonal from a towards b sets off into the polygon, judged at a alone, so
// callers ask for both ends. With neighbours (0,10) and (10,0) around a convex a at (0,0), b at
// (5,5) gives 50 and 50 and passes, while b at (-5,5) gives 50 and -50 and fails. At a reflex
// corner being on the inner side of one edge is enough.
bool POLYGON_TRIANGULATION::isLocallyInside( const RING_VERTEX* a, const RING_VERTEX* b )
{
    const RING_VERTEX* n = nextOutlineNeighbour( a );
    const RING_VERTEX* p = prevOutlineNeighbour( a );

    if( cornerArea( p, a, n ) < 0.0 )
        return cornerArea( a, b, n ) >= 0.0 && cornerArea( a, p, b ) >= 0.0;

    return cornerArea( a, b, p ) < 0.0 || cornerArea( a, n, b ) < 0.0;
}


bool POLYGON_TRIANGULATION::isMidpointInside( const RING_VERTEX* a, const RING_VERTEX* b )
{
    const double mx = ( a->x + b->x ) * 0.5;
    const double my = ( a->y + b->y ) * 0.5;
    bool         inside = false;
    const RING_VERTEX* t = a;

    do
    {
        const RING_VERTEX* u = t->next;

        // Counts the edges crossed by a ray going right from the midpoint; an odd number means
        // inside. Comparing the two ends strictly against my leaves out horizontal edges, which
        // would divide by zero, and counts a vertex at that height once.
        if( ( t->y > my ) != ( u->y > my ) && ( my - t->y ) * ( u->x - t->x ) / ( u->y - t->y ) + t->x > mx )
            inside = !inside;

        t = u;
    } while( t != a );

    return inside;
}


// The signed area of the stretch from aFrom to aTo, closed by a straight line back. Its sign
// follows ringArea, so a negative part winds the other way, like a hole. If aTo is not met, the
// walk stops after one lap with the area of the whole ring.
double POLYGON_TRIANGULATION::partArea( const RING_VERTEX* aFrom, const RING_VERTEX* aTo )
{
    double             sum = 0.0;
    const RING_VERTEX* p = aFrom;

    do
    {
        const RING_VERTEX* q = p->next;
        sum += ( p->x + q->x ) * ( q->y - p->y );
        p = q;
    } while( p != aTo && p != aFrom );

    if( p == aTo )
        sum += ( aTo->x + aFrom->x ) * ( aFrom->y - aTo->y );

    return sum * 0.5;
}


double POLYGON_TRIANGULATION::ringArea( const RING_VERTEX* aStart )
{
    double             sum = 0.0;
    const RING_VERTEX* p = aStart;

    do
    {
        const RING_VERTEX* q = p->next;
        sum += ( p->x + q->x ) * ( q->y - p->y );
        p = q;
    } while( p && p != aStart );

    return sum * 0.5;
}


// Cuts ears until at most two vertices remain. stop marks where the current lap began and moves
// whenever the ring shrinks, so reaching it again means that a whole lap found nothing to cut.
// level remembers which remedy was used last and only rises within one call, so the dearer ones
// come later. False means that some area could not be covered.
bool POLYGON_TRIANGULATION::earcutList( RING_VERTEX* aPoint, int pass )
{
    wxLogTrace( TRIANGULATE_TRACE, wxS( "earcutList starting at %p for pass %d" ), aPoint, pass );

    if( !aPoint )
        return true;

    if( aPoint->prev == aPoint->next )
        return earcutFinished( aPoint );

    RING_VERTEX* stop = aPoint;
    RING_VERTEX* ear = aPoint;
    int          level = 1;

    while( true )
    {
        RING_VERTEX* p = ear->prev;
        RING_VERTEX* n = ear->next;

        const bool valid = ear->isValidEar();

        // A simple outline needs far less scanning than this; a ring crossing itself everywhere
        // would need quadratic time.
        if( m_earWork > m_earBudget && !m_outlineCrosses )
        {
            if( hopelessOutline() )
                return false;
        }

        if( valid )
        {
            const double minimumArea = m_minimumArea;

            auto lengthSq = []( const RING_VERTEX* a, const RING_VERTEX* b )
            {
                return ( a->x - b->x ) * ( a->x - b->x ) + ( a->y - b->y ) * ( a->y - b->y );
            };

            // m_minimumArea is compared with squared edge lengths here: an ear with any side this
            // short leaves the ring without producing a triangle.
            if( minimumArea > lengthSq( p, ear ) || minimumArea > lengthSq( n, ear )
                || minimumArea > lengthSq( n, p ) )
            {
                wxLogTrace( TRIANGULATE_TRACE, wxS( "Ignoring tiny ear with area %f" ), cornerArea( p, ear, n ) );
            }
            else
            {
                m_result.AddTriangle( p->index, ear->index, n->index );
            }

            ear->unlink();
            // Going on two vertices further, instead of at the neighbour, spreads the cuts around
            // the ring and avoids fans of thin triangles.
            ear = n->next;
            stop = ear;
        }
        else
        {
            RING_VERTEX* nn = n->next;

            // The edges before and after the pair ear and n cross each other. One triangle from p
            // over ear to nn replaces the small loop, and both vertices go.
            if( *p != *nn && segmentsIntersect( p, ear, n, nn ) && isLocallyInside( p, nn )
                && isLocallyInside( nn, p ) )
            {
                wxLogTrace( TRIANGULATE_TRACE, wxS( "Local intersection detected.  Merging minor triangle with area %f" ),
                            cornerArea( p, ear, nn ) );
                m_result.AddTriangle( p->index, ear->index, nn->index );
                n->unlink();
                ear->unlink();
                ear = nn;
                stop = nn;
            }
            else if( n == stop )
            {
                // A full lap without an ear.
                RING_VERTEX* v = stop;

                if( v->prev == v->next )
                    return earcutFinished( v );

                // No remedy below can untangle an outline that truly crosses itself, so this ends
                // the search early. The answer is kept, which makes later laps cheap.
                if( hopelessOutline() )
                    return false;

                if( level == 1 )
                {
                    level = 2;
                    wxLogTrace( TRIANGULATE_TRACE, wxS( "Subdividing polygon" ) );
                    subdividePolygon( v, 2 );
                    ear = v;
                }
                else if( level == 2 )
                {
                    // A null result means that nothing could be removed, and only then does the
                    // level rise. As long as points disappear, a further lap over the smaller ring
                    // is tried first.
                    RING_VERTEX* r = simplifyList( v );

                    if( !r )
                    {
                        level = 3;
                        wxLogTrace( TRIANGULATE_TRACE, wxS( "Subdividing polygon" ) );
                        subdividePolygon( v, 3 );
                        ear = v;
                    }
                    else if( r->next != r->prev )
                    {
                        ear = r;
                        stop = r;
                    }
                    else
                    {
                        return earcutFinished( r );
                    }
                }
                else
                {
                    wxLogTrace( TRIANGULATE_TRACE, wxS( "Splitting polygon" ) );

                    if( !splitPolygon( v ) )
                        return false;

                    // Cutting the two halves unlinks their vertices, so v is either out of its
                    // ring or part of a remainder, which is judged here.
                    return earcutFinished( v );
                }
            }
            else
            {
                ear = n;
            }
        }

        if( ear->prev == ear->next )
            return earcutFinished( ear );
    }
}


bool POLYGON_TRIANGULATION::earcutFinished( RING_VERTEX* aV )
{
    if( !aV->next || aV->next == aV->prev )
        return true;

    // A last triangle that is flat or wound the wrong way covers nothing of the polygon.
    if( aV->next->next == aV->prev && cornerArea( aV->prev, aV, aV->next ) >= 0.0 )
        return true;

    // Vertices left over cover nothing only when their ring has no area worth a triangle.
    const double area = std::abs( ringArea( aV ) );

    if( area == 0.0 || area < m_minimumArea )
        return true;

    wxLogTrace( TRIANGULATE_TRACE, wxS( "Ear cutting stopped with an area of %f left" ), area );
    return false;
}


// Drops vertices closer to their predecessor than the tuned distance, then flat corners. The
// result is null when nothing changed, which earcutList takes as its sign to move on; otherwise it
// is a vertex still in the ring, as aStart itself may have been removed.
POLYGON_TRIANGULATION::RING_VERTEX* POLYGON_TRIANGULATION::simplifyList( RING_VERTEX* aStart )
{
    if( aStart->next == aStart->prev )
        return removeNullTriangles( aStart, aStart );

    const double distance = GetReviziTuning().m_TriangulationSimplificationDistance;
    const double threshold = distance * distance;
    RING_VERTEX* p = aStart;
    RING_VERTEX* last = aStart;
    int          removed = 0;

    while( true )
    {
        RING_VERTEX* n = p->next;
        const double dx = n->x - p->x;
        const double dy = n->y - p->y;

        if( dx * dx + dy * dy < threshold )
        {
            // p survives this removal, so last can be returned even when aStart is the vertex that
            // goes.
            last = p;
            ++removed;

            if( n == aStart )
            {
                aStart->unlink();
                break;
            }

            n->unlink();

            if( p == aStart )
                break;
        }
        else
        {
            p = n;

            if( p == aStart )
                break;
        }
    }

    wxLogTrace( TRIANGULATE_TRACE, wxS( "Removed %d points in simplifyList" ), removed );

    if( removed > 0 )
        return removeNullTriangles( last, last );

    return removeNullTriangles( aStart, nullptr );
}


POLYGON_TRIANGULATION::RING_VERTEX* POLYGON_TRIANGULATION::removeNullTriangles( RING_VERTEX* aStart,
                                                                                RING_VERTEX* aResult )
{
    if( !( aStart->next && aStart->prev ) )
    {
        wxASSERT( aStart->next && aStart->prev );
        return aResult;
    }

    if( aStart->next == aStart )
        return aStart;

    auto isNullCorner = []( const RING_VERTEX* q )
    {
        // The middle of the two neighbours lies on the line between them, so its area should be
        // zero and whatever is left shows the rounding error at these coordinates. A corner no
        // larger than four times that error counts as flat, as does one of exactly zero.
        const RING_VERTEX mid( 0, ( q->prev->x + q->next->x ) * 0.5, ( q->prev->y + q->next->y ) * 0.5, nullptr );
        return 4.0 * std::abs( cornerArea( q->prev, &mid, q->next ) )
               >= std::abs( cornerArea( q->prev, q, q->next ) );
    };

    RING_VERTEX* result = aResult;
    size_t       count = 0;
    RING_VERTEX* p = aStart->next;

    while( p != aStart )
    {
        if( isNullCorner( p ) )
        {
            RING_VERTEX* q = p->prev;
            bool         startGone = false;

            if( *p->next == *q )
            {
                startGone = p->next == aStart;
                p->next->unlink();
            }

            p->unlink();
            result = q;

            if( q->next == q )
                return q;

            // aStart ends the loop; if it went together with p, the end mark has to move to a
            // vertex that is still linked.
            if( startGone )
                aStart = q->prev;

            ++count;
            p = q;
        }
        else
        {
            p = p->next;
        }
    }

    if( !aStart->next || aStart->next == aStart || aStart->next == aStart->prev )
        return aStart;

    // The loop above stops at aStart without testing it, so its own corner is examined last.
    if( isNullCorner( aStart ) )
    {
        result = aStart->next;
        ++count;
        aStart->unlink();
    }

    wxLogTrace( TRIANGULATE_TRACE, wxS( "Removed %zu NULL triangles" ), count );
    return result;
}


// Breaks up the long edges of the ring so that ears become possible where a lap found none. The
// new points are written to the result's vertex list as well, since triangles will refer to them.
void POLYGON_TRIANGULATION::subdividePolygon( RING_VERTEX* aStart, int pass )
{
    std::map<double, RING_VERTEX*, std::greater<double>> edges;
    double                                              total = 0.0;
    RING_VERTEX*                                        p = aStart;

    do
    {
        const double dx = p->next->x - p->x;
        const double dy = p->next->y - p->y;
        const double lengthSq = dx * dx + dy * dy;
        total += lengthSq;
        edges.emplace( lengthSq, p );
        p = p->next;
    } while( p != aStart );

    const double average = total / double( edges.size() );
    wxLogTrace( TRIANGULATE_TRACE, wxS( "Average length: %f" ), average );

    for( const auto& [lengthSq, start] : edges )
    {
        // Edges come longest first, so the first one not above the average ends the work.
        if( !( lengthSq > average ) )
            break;

        wxLogTrace( TRIANGULATE_TRACE, wxS( "Subdividing edge with length %f" ), lengthSq );

        RING_VERTEX* end = start->next;
        RING_VERTEX* after = start;
        // average / lengthSq is below 1 here, so the sum is cut down to 2 + pass: four parts and
        // three new points for pass 2, five parts for pass 3.
        const int    steps = std::max( 2, int( average / lengthSq + 2.0 + pass ) );

        for( int j = 1; j < steps; ++j )
        {
            const double   t = double( j ) / steps;
            const VECTOR2I pt( int( t * end->x + ( 1.0 - t ) * start->x ), int( t * end->y + ( 1.0 - t ) * start->y ) );

            // The point has to be in the list first, as its index is taken from the new size.
            m_result.m_vertices.push_back( pt );
            after = addRingVertex( int( m_result.m_vertices.size() ) - 1, pt, after );
        }
    }

    // The new vertices have no place in the z-order yet, and rounding to whole coordinates may
    // have put some on top of each other.
    refreshRing( aStart );
}


// Divides a ring that yields no more ears and cuts both halves separately. Points passed twice are
// tried first, as they need no new edge, then the first diagonal that isGoodSplit accepts. The
// first split found decides the result; no other is tried if a half fails. Rings of up to three
// vertices are left to the caller.
bool POLYGON_TRIANGULATION::splitPolygon( RING_VERTEX* aStart )
{
    if( !aStart || !aStart->next || aStart->next == aStart->prev || aStart->prev == aStart->next->next )
        return true;

    if( m_splitDepth >= TRIANGULATE_MAX_SPLIT_DEPTH )
    {
        wxLogTrace( TRIANGULATE_TRACE, wxS( "Could not find a valid split point" ) );
        return false;
    }

    struct DEPTH_GUARD
    {
        explicit DEPTH_GUARD( int& aDepth ) : m_depth( aDepth ) { ++m_depth; }
        ~DEPTH_GUARD() { --m_depth; }
        int& m_depth;
    } guard( m_splitDepth );

    // A point the ring passes twice: split there.
    RING_VERTEX* a = aStart;

    do
    {
        RING_VERTEX* first = a;

        while( first->zPrev && *first->zPrev == *a )
            first = first->zPrev;

        RING_VERTEX* t = first;
        RING_VERTEX* u = nullptr;
        int          count = 1;

        for( RING_VERTEX* z = first->zNext; z && *z == *a; z = z->zNext )
        {
            if( ++count == 2 )
                u = z;
        }

        // Exactly two coincident vertices that are not neighbours in the ring; with three or more
        // it would be unclear which belong together.
        if( count == 2 && u != t->next && u != t->prev )
        {
            // Both loops must wind like the outline. A negative one is a hole, which would be
            // filled if it were cut off by itself.
            if( partArea( t, u ) < 0.0 || partArea( u, t ) < 0.0 )
            {
                wxLogTrace( TRIANGULATE_TRACE, wxS( "Split generated a hole, skipping" ) );
            }
            else
            {
                wxLogTrace( TRIANGULATE_TRACE, wxS( "Splitting at overlap point %f, %f" ), t->x, t->y );
                // Exchanging the successors parts the ring at the shared point: a, X, b, c, X', d
                // becomes X, d, a and X', b, c.
                std::swap( t->next, u->next );
                t->next->prev = t;
                u->next->prev = u;
                // Both rings are sorted before either is cut, because until then their z links and
                // entries are still mixed and an ear test would look at vertices of the other
                // ring.
                refreshRing( t );
                refreshRing( u );
                logVertices( t, nullptr );
                logVertices( u, nullptr );

                const bool result = earcutList( t ) && earcutList( u );
                wxLogTrace( TRIANGULATE_TRACE, wxS( "%s at first overlap split" ), result ? "Success" : "Failed" );
                return result;
            }
        }

        a = a->next;
    } while( a != aStart );

    // Otherwise along a diagonal.
    a = aStart;

    do
    {
        for( RING_VERTEX* b = a->next->next; b != a->prev; b = b->next )
        {
            if( b->index == a->index || !isGoodSplit( a, b ) )
            {
                // The limit is checked only after a refused diagonal, so one that has been found
                // is still used. m_splitWork adds up over all nested splits of the polygon.
                if( m_splitWork > 64 * m_initialVertexCount + 4000000 )
                {
                    wxLogTrace( TRIANGULATE_TRACE, wxS( "Could not find a valid split point" ) );
                    return false;
                }

                continue;
            }

            RING_VERTEX* b2 = a->splitRingAt( b );
            refreshRing( a );
            refreshRing( b2 );

            const bool result = earcutList( a ) && earcutList( b2 );
            wxLogTrace( TRIANGULATE_TRACE, wxS( "%s at split" ), result ? "Success" : "Failed" );
            return result;
        }

        a = a->next;
    } while( a != aStart );

    wxLogTrace( TRIANGULATE_TRACE, wxS( "Could not find a valid split point" ) );
    return false;
}


// Tests the diagonal against the source outline, not the current ring. Removed vertices keep their
// coordinates in m_ringVertices, so edges whose ears are long gone still count. Edges that share
// an index with a or b are passed over, since touching at an end would be reported as a crossing.
bool POLYGON_TRIANGULATION::crossesSourceOutline( const RING_VERTEX* a, const RING_VERTEX* b )
{
    const size_t count = m_initialVertexCount;
    m_splitWork += count;

    for( size_t i = 0; i < count; ++i )
    {
        const RING_VERTEX* s0 = &m_ringVertices[i];
        const RING_VERTEX* s1 = &m_ringVertices[( i + 1 ) % count];

        if( s0->index == a->index || s0->index == b->index || s1->index == a->index || s1->index == b->index )
            continue;

        if( segmentsIntersect( s0, s1, a, b ) )
            return true;
    }

    return false;
}


bool POLYGON_TRIANGULATION::isGoodSplit( const RING_VERTEX* a, const RING_VERTEX* b )
{
    // All conditions must hold; the ones that walk the ring come last.
    if( b->index == a->next->index || b->index == a->prev->index )
        return false;

    // At a point the ring passes twice the neighbours are ambiguous, so no diagonal may start or
    // end there; the overlap search in splitPolygon deals with such points.
    if( ( a->zNext && *a->zNext == *a ) || ( a->zPrev && *a->zPrev == *a ) || ( b->zNext && *b->zNext == *b )
        || ( b->zPrev && *b->zPrev == *b ) )
    {
        return false;
    }

    if( !isLocallyInside( a, b ) || !isLocallyInside( b, a ) )
        return false;

    if( cornerArea( a->prev, a, b->prev ) == 0.0 && cornerArea( a, b->prev, b ) == 0.0
        && !( *a == *b && cornerArea( a->prev, a, a->next ) > 0.0 && cornerArea( b->prev, b, b->next ) > 0.0 ) )
    {
        return false;
    }

    // Split work is counted so that a hopeless search ends.
    m_splitWork += m_initialVertexCount;

    if( !isMidpointInside( a, b ) || crossesSourceOutline( a, b ) )
        return false;

    // Each half must enclose area and wind like the outline; otherwise the diagonal would cut off
    // a hole or nothing at all.
    return partArea( a, b ) > 0.0 && partArea( b, a ) > 0.0;
}


bool POLYGON_TRIANGULATION::outlineCrossesItself()
{
    if( m_outlineCrosses )
        return *m_outlineCrosses;

    // Stored before the search, so the early returns below leave false as the lasting answer.
    // False therefore means that no crossing was found, which includes giving up at the budget.
    m_outlineCrosses = false;

    const size_t n = m_initialVertexCount;

    if( n < 4 )
        return false;

    struct CROSS_EDGE
    {
        int64_t ax, ay, bx, by;
        int64_t minX, minY, maxX, maxY;
    };

    std::vector<CROSS_EDGE> edges;
    edges.reserve( n );

    for( size_t i = 0; i < n; ++i )
    {
        const RING_VERTEX& s0 = m_ringVertices[i];
        const RING_VERTEX& s1 = m_ringVertices[( i + 1 ) % n];
        const int64_t      ax = int64_t( s0.x );
        const int64_t      ay = int64_t( s0.y );
        const int64_t      bx = int64_t( s1.x );
        const int64_t      by = int64_t( s1.y );

        edges.push_back( { ax, ay, bx, by, std::min( ax, bx ), std::min( ay, by ), std::max( ax, bx ),
                           std::max( ay, by ) } );
    }

    // Edges are binned into a grid over the box; a pair is tested only in the cell holding the
    // corner of their boxes' overlap, so each pair once.
    const double  x0 = double( m_boundingBox.GetX() );
    const double  y0 = double( m_boundingBox.GetY() );
    const double  w = std::max( 1.0, double( m_boundingBox.GetWidth() ) );
    const double  h = std::max( 1.0, double( m_boundingBox.GetHeight() ) );
    std::vector<uint32_t> start;
    std::vector<uint32_t> items;

    // The finest grid whose cells the edges' boxes cover about 16 times over in all; the cover
    // of g cells per side is about g^2 * sum(a * b) + g * sum(a + b) + n, a and b being an edge's
    // share of the box's width and height.
    double sumAB = 0.0;
    double sumAPlusB = 0.0;

    for( const CROSS_EDGE& e : edges )
    {
        const double a = double( e.maxX - e.minX ) / w;
        const double b = double( e.maxY - e.minY ) / h;
        sumAB += a * b;
        sumAPlusB += a + b;
    }

    // Solves g^2 * sumAB + g * sumAPlusB = 15n, the 16n of cover less the n that remains at any
    // grid size. For n = 100, sumAB = 0 and sumAPlusB = 10 the root is 150, but the cap of sqrt(n)
    // brings it down to 10 cells per side.
    const double allowed = 15.0 * double( n );
    const double root = sumAB > 0.0 ? ( -sumAPlusB + std::sqrt( sumAPlusB * sumAPlusB + 4.0 * sumAB * allowed ) )
                                              / ( 2.0 * sumAB )
                                    : ( sumAPlusB > 0.0 ? allowed / sumAPlusB : double( n ) );
    const int cells = std::clamp( int( std::min( root, std::sqrt( double( n ) ) ) ), 1, 2048 );

    auto cellOf = [&]( double aV, double aOrigin, double aSize )
    {
        return std::clamp( int( ( aV - aOrigin ) / aSize * cells ), 0, cells - 1 );
    };

    const size_t cellCount = size_t( cells ) * size_t( cells );
    start.assign( cellCount + 1, 0 );

    auto forCells = [&]( const CROSS_EDGE& e, auto&& aDo )
    {
        const int cx0 = cellOf( double( e.minX ), x0, w );
        const int cx1 = cellOf( double( e.maxX ), x0, w );
        const int cy0 = cellOf( double( e.minY ), y0, h );
        const int cy1 = cellOf( double( e.maxY ), y0, h );

        for( int cy = cy0; cy <= cy1; ++cy )
        {
            for( int cx = cx0; cx <= cx1; ++cx )
                aDo( size_t( cy ) * cells + cx );
        }
    };

    // Counts are stored one place ahead, so after the running sum start[c] is where cell c begins
    // in items and start[c + 1] where it ends: counts 2, 0, 3 become 0, 2, 2, 5. The filling pass
    // must visit the same cells as this one, which is why both use forCells.
    for( const CROSS_EDGE& e : edges )
        forCells( e, [&]( size_t c ) { ++start[c + 1]; } );

    for( size_t c = 0; c < cellCount; ++c )
        start[c + 1] += start[c];

    items.resize( start[cellCount] );
    std::vector<uint32_t> fill( start.begin(), start.end() - 1 );

    for( size_t i = 0; i < edges.size(); ++i )
        forCells( edges[i], [&]( size_t c ) { items[fill[c]++] = uint32_t( i ); } );

    const size_t budget = 64 * n + 4000000;
    size_t       tests = 0;

    for( size_t c = 0; c < cellCount; ++c )
    {
        const int cx = int( c % cells );
        const int cy = int( c / cells );

        for( uint32_t i = start[c]; i < start[c + 1]; ++i )
        {
            const CROSS_EDGE& e = edges[items[i]];

            for( uint32_t j = i + 1; j < start[c + 1]; ++j )
            {
                const CROSS_EDGE& f = edges[items[j]];

                if( e.maxX < f.minX || f.maxX < e.minX || e.maxY < f.minY || f.maxY < e.minY )
                    continue;

                // The corner must be placed by the same cellOf as the binning. It lies within both
                // boxes, so its cell is sure to hold both edges and the pair is not lost.
                if( cellOf( double( std::max( e.minX, f.minX ) ), x0, w ) != cx
                    || cellOf( double( std::max( e.minY, f.minY ) ), y0, h ) != cy )
                {
                    continue;
                }

                if( ++tests > budget )
                    return false;

                const int o1 = triangulateOrientation( e.ax, e.ay, e.bx, e.by, f.ax, f.ay );
                const int o2 = triangulateOrientation( e.ax, e.ay, e.bx, e.by, f.bx, f.by );
                const int o3 = triangulateOrientation( f.ax, f.ay, f.bx, f.by, e.ax, e.ay );
                const int o4 = triangulateOrientation( f.ax, f.ay, f.bx, f.by, e.bx, e.by );

                // Only a true crossing counts, with the ends of each edge strictly on opposite
                // sides of the other. Touching and overlapping edges pass, as they occur along the
                // cuts that join holes to the outline.
                if( o1 * o2 < 0 && o3 * o4 < 0 )
                {
                    m_outlineCrosses = true;
                    return true;
                }
            }
        }
    }

    return false;
}


// Traces one ring as a list of coordinates. With aSeen, rings already listed are skipped and their
// vertices recorded, so logRemainingRings can start from every vertex and still print each ring
// once.
void POLYGON_TRIANGULATION::logVertices( RING_VERTEX* aStart, std::set<RING_VERTEX*>* aSeen )
{
    if( aSeen )
    {
        if( aSeen->count( aStart ) )
            return;

        aSeen->insert( aStart );
    }

    // Nothing is built for a trace nobody reads.
    if( !wxLog::IsAllowedTraceMask( TRIANGULATE_TRACE ) )
        return;

    std::string text = "Vertices: ";
    size_t      count = 0;
    // Two int values take at most 11 characters each; with two commas and the terminator that is
    // 25.
    char        pair[32];

    for( RING_VERTEX* p = aStart; p; p = p->next )
    {
        std::snprintf( pair, sizeof( pair ), "%d,%d,", int( p->x ), int( p->y ) );
        text += pair;
        ++count;

        if( aSeen && p != aStart )
            aSeen->insert( p );

        if( p->next == aStart )
            break;
    }

    if( count < 3 )
        return;

    text.pop_back();
    wxLogTrace( TRIANGULATE_TRACE, wxS( "%s" ), wxString::FromUTF8( text ) );
}


void POLYGON_TRIANGULATION::logRemainingRings()
{
    // On the main thread the global switch, on any other that thread's own.
    wxLog::EnableLogging( true );

    if( !wxLog::IsAllowedTraceMask( TRIANGULATE_TRACE ) )
        return;

    std::set<RING_VERTEX*> seen;

    for( RING_VERTEX& v : m_ringVertices )
    {
        // A removed vertex has a null next and one linked to itself has nothing around it, so
        // neither stands for a ring worth listing.
        if( v.next && v.next != &v && !seen.count( &v ) )
            logVertices( &v, &seen );
    }
}


void SHAPE_POLY_SET::TRIANGULATED_POLYGON::AssignTriangles( const std::deque<TRI>& aTriangles )
{
    m_triangles.resize( aTriangles.size() );

    for( size_t i = 0; i < aTriangles.size(); ++i )
    {
        m_triangles[i].m_vertexA = aTriangles[i].m_vertexA;
        m_triangles[i].m_vertexB = aTriangles[i].m_vertexB;
        m_triangles[i].m_vertexC = aTriangles[i].m_vertexC;
        // The indices are copied one by one because the parent must be this polygon, not the one
        // the triangles came from. They stay meaningful only if both polygons hold the same
        // vertices in the same order.
        m_triangles[i].m_parent = this;
    }
}
