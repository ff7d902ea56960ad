#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <set>

#include <wx/log.h>

#include <math/util.h>
#include <revizi_tuning.h>


namespace
{
struct FRACTURE_EDGE
{
    bool           m_connected = false;
    VECTOR2I       m_p1;
    VECTOR2I       m_p2;
    FRACTURE_EDGE* m_next = nullptr;
};

struct FRACTURE_EDGE_INDEXED
{
    VECTOR2I m_p1;
    VECTOR2I m_p2;
    int      m_next = 0;
};

struct FRACTURE_CONTOUR
{
    int m_index;      ///< contour index, then its first edge
    int m_leftmost;   ///< first point with the smallest x, -1 without points
    int m_minX;
    int m_minY;       ///< smallest y, then the first bridge slot
};

/// Whether the horizontal cut from (aX, aY) to the left meets the edge; its crossing x and the cut
/// length.
bool fractureCutHits( const VECTOR2I& aP1, const VECTOR2I& aP2, int aX, int aY, int& aCrossX, int64_t& aDist )
{
    if( aY < std::min( aP1.y, aP2.y ) || aY > std::max( aP1.y, aP2.y ) )
        return false;

    if( aP1.y == aP2.y )
        aCrossX = std::max( aP1.x, aP2.x );
    else
        aCrossX = int( aP1.x + rescale( int64_t( aP2.x ) - aP1.x, int64_t( aY ) - aP1.y, int64_t( aP2.y ) - aP1.y ) );

    aDist = int64_t( aX ) - aCrossX;
    return aDist >= 0;
}


/// Edge indices by horizontal band, each edge in every band its y range reaches, so that a cut
/// is tried against the few edges at its height instead of all of them.
class FRACTURE_BANDS
{
public:
    FRACTURE_BANDS( int64_t aMinY, int64_t aMaxY, size_t aEdgeCount )
    {
        const int64_t count = std::max<int64_t>( 1, int64_t( std::sqrt( double( aEdgeCount ) ) ) );
        m_minY = aMinY;
        m_height = std::max<int64_t>( 1, ( aMaxY - aMinY ) / count + 1 );
        m_bands.resize( size_t( ( aMaxY - aMinY ) / m_height + 1 ) );
    }

    void Add( int aEdge, const VECTOR2I& aP1, const VECTOR2I& aP2 )
    {
        const size_t first = band( std::min( aP1.y, aP2.y ) );
        const size_t last = band( std::max( aP1.y, aP2.y ) );

        for( size_t b = first; b <= last; ++b )
            m_bands[b].push_back( aEdge );
    }

    const std::vector<int>& At( int aY ) const { return m_bands[band( aY )]; }

private:
    size_t band( int aY ) const
    {
        return size_t( std::clamp<int64_t>( ( int64_t( aY ) - m_minY ) / m_height, 0,
                                            int64_t( m_bands.size() ) - 1 ) );
    }

    int64_t                       m_minY = 0;
    int64_t                       m_height = 1;
    std::vector<std::vector<int>> m_bands;
};
} // namespace


void SHAPE_POLY_SET::Fracture( bool aSimplify )
{
    if( aSimplify )
        Simplify();

    for( POLYGON& polygon : m_polygons )
        fractureSingle( polygon );
}


void SHAPE_POLY_SET::fractureSingle( POLYGON& aPolygon )
{
    if( GetReviziTuning().m_EnableCacheFriendlyFracture )
        fractureSingleCacheFriendly( aPolygon );
    else
        fractureSingleSlow( aPolygon );
}


void SHAPE_POLY_SET::fractureSingleSlow( POLYGON& aPolygon )
{
    // One contour (or none) has nothing to join.
    if( aPolygon.size() <= 1 )
        return;

    std::deque<FRACTURE_EDGE>   edges;
    std::vector<FRACTURE_EDGE*> border;
    FRACTURE_EDGE*              root = nullptr;
    int                         unconnected = 0;

    for( size_t c = 0; c < aPolygon.size(); ++c )
    {
        const SHAPE_LINE_CHAIN& contour = aPolygon[c];
        const int               n = contour.PointCount();

        if( n == 0 )
            continue;

        const bool     isOutline = c == 0;
        int            minX = std::numeric_limits<int>::max();
        FRACTURE_EDGE* first = nullptr;
        FRACTURE_EDGE* prev = nullptr;

        for( int i = 0; i < n; ++i )
        {
            const VECTOR2I& p = contour.CPoint( i );
            minX = std::min( minX, p.x );

            FRACTURE_EDGE& edge = edges.emplace_back();
            edge.m_connected = isOutline;
            edge.m_p1 = p;
            edge.m_p2 = contour.CPoint( ( i + 1 ) % n );

            if( !root )
                root = &edge;

            if( prev )
                prev->m_next = &edge;
            else
                first = &edge;

            prev = &edge;

            if( !isOutline )
            {
                if( p.x == minX )
                    border.push_back( &edge );

                ++unconnected;
            }
        }

        prev->m_next = first;
    }

    if( !root )
        return;

    while( unconnected > 0 )
    {
        FRACTURE_EDGE* smallest = nullptr;

        for( FRACTURE_EDGE* edge : border )
        {
            if( !edge->m_connected && ( !smallest || edge->m_p1.x <= smallest->m_p1.x ) )
                smallest = edge;
        }

        if( !smallest )
            break;

        const int x = smallest->m_p1.x;
        const int y = smallest->m_p1.y;

        FRACTURE_EDGE* winner = nullptr;
        int            winnerX = 0;
        int64_t        best = std::numeric_limits<int64_t>::max();

        for( FRACTURE_EDGE& edge : edges )
        {
            int     crossX;
            int64_t dist;

            if( edge.m_connected && fractureCutHits( edge.m_p1, edge.m_p2, x, y, crossX, dist ) && dist < best )
            {
                best = dist;
                winner = &edge;
                winnerX = crossX;
            }
        }

        if( !winner )
        {
            wxLogWarning( wxS( "Broken polygon, dropping path" ) );
            return;
        }

        const VECTOR2I cut( winnerX, y );
        const VECTOR2I joined( x, y );

        FRACTURE_EDGE& split = edges.emplace_back( FRACTURE_EDGE{ true, cut, winner->m_p2, nullptr } );
        FRACTURE_EDGE& leadIn = edges.emplace_back( FRACTURE_EDGE{ true, cut, joined, nullptr } );
        FRACTURE_EDGE& leadOut = edges.emplace_back( FRACTURE_EDGE{ true, joined, cut, nullptr } );

        split.m_next = winner->m_next;
        winner->m_p2 = cut;
        winner->m_next = &leadIn;
        leadIn.m_next = smallest;
        leadOut.m_next = &split;

        FRACTURE_EDGE* edge = smallest;

        while( true )
        {
            edge->m_connected = true;
            --unconnected;

            if( edge->m_next == smallest )
            {
                edge->m_next = &leadOut;
                break;
            }

            edge = edge->m_next;
        }
    }

    SHAPE_LINE_CHAIN fractured;
    FRACTURE_EDGE*   edge = root;

    do
    {
        fractured.Append( edge->m_p1 );
        edge = edge->m_next;
    } while( edge != root );

    fractured.SetClosed( true );
    aPolygon = POLYGON{ std::move( fractured ) };
}


void SHAPE_POLY_SET::fractureSingleCacheFriendly( POLYGON& aPolygon )
{
    if( aPolygon.size() <= 1 )
        return;

    size_t total = 0;

    for( const SHAPE_LINE_CHAIN& contour : aPolygon )
        total += size_t( contour.PointCount() );

    if( total > size_t( std::numeric_limits<int>::max() ) )
    {
        wxLogWarning( wxS( "Polygon has more points than int limit" ) );
        return;
    }

    std::vector<FRACTURE_CONTOUR> records;
    records.reserve( aPolygon.size() );

    for( size_t c = 0; c < aPolygon.size(); ++c )
    {
        const SHAPE_LINE_CHAIN& contour = aPolygon[c];
        FRACTURE_CONTOUR        record{ int( c ), -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() };

        for( int i = 0; i < contour.PointCount(); ++i )
        {
            const VECTOR2I& p = contour.CPoint( i );

            if( p.x < record.m_minX )
            {
                record.m_minX = p.x;
                record.m_leftmost = i;
            }

            record.m_minY = std::min( record.m_minY, p.y );
        }

        records.push_back( record );
    }

    std::stable_sort( records.begin() + 1, records.end(),
                      []( const FRACTURE_CONTOUR& aA, const FRACTURE_CONTOUR& aB )
                      {
                          return aA.m_minX < aB.m_minX || ( aA.m_minX == aB.m_minX && aA.m_minY < aB.m_minY );
                      } );

    std::vector<FRACTURE_EDGE_INDEXED> edges;
    edges.reserve( total + 3 * aPolygon.size() );

    for( size_t r = 0; r < records.size(); ++r )
    {
        const SHAPE_LINE_CHAIN& contour = aPolygon[records[r].m_index];
        const int               n = contour.PointCount();
        const int               first = int( edges.size() );

        for( int k = 0; k < n; ++k )
        {
            const bool last = k == n - 1;
            edges.push_back( { contour.CPoint( k ), contour.CPoint( last ? 0 : k + 1 ), last ? first : first + k + 1 } );
        }

        records[r].m_index = first;

        if( r > 0 && n > 0 )
        {
            records[r].m_minY = int( edges.size() );
            edges.resize( edges.size() + 3 );
        }
    }

    if( edges.empty() )
        return;

    int64_t minY = edges[0].m_p1.y;
    int64_t maxY = minY;

    for( const FRACTURE_EDGE_INDEXED& edge : edges )
    {
        minY = std::min<int64_t>( minY, edge.m_p1.y );
        maxY = std::max<int64_t>( maxY, edge.m_p1.y );
    }

    // The edges a cut may end on: the outline's, then each joined hole's with its bridge.
    FRACTURE_BANDS bands( minY, maxY, edges.size() );

    for( int i = 0; i < aPolygon[0].PointCount(); ++i )
        bands.Add( i, edges[i].m_p1, edges[i].m_p2 );

    for( size_t r = 1; r < records.size(); ++r )
    {
        const FRACTURE_CONTOUR& hole = records[r];

        if( hole.m_leftmost < 0 )
            continue;   // no points: takes no part

        const int entry = hole.m_index + hole.m_leftmost;
        const int x = edges[entry].m_p1.x;
        const int y = edges[entry].m_p1.y;
        int       winner = -1;
        int       winnerX = 0;
        int64_t   best = std::numeric_limits<int64_t>::max();

        // The nearest crossing; between equally near ones, the edge that comes first.
        for( int i : bands.At( y ) )
        {
            const FRACTURE_EDGE_INDEXED& edge = edges[i];
            int                          crossX;
            int64_t                      dist;

            // Wholly right of the cut's start, or too far left to be nearer: no need to cross.
            if( std::min( edge.m_p1.x, edge.m_p2.x ) > x
                || int64_t( x ) - std::max( edge.m_p1.x, edge.m_p2.x ) > best )
            {
                continue;
            }

            if( fractureCutHits( edges[i].m_p1, edges[i].m_p2, x, y, crossX, dist )
                && ( dist < best || ( dist == best && i < winner ) ) )
            {
                best = dist;
                winner = i;
                winnerX = crossX;
            }
        }

        if( winner < 0 )
        {
            wxLogWarning( wxS( "Broken polygon, dropping path" ) );
            return;
        }

        // The hole edge that led into the entry edge.
        int prev = entry;

        while( edges[prev].m_next != entry )
            prev = edges[prev].m_next;

        const int      s = hole.m_minY;
        const VECTOR2I cut( winnerX, y );
        const VECTOR2I joined( x, y );

        edges[s] = { cut, joined, entry };
        edges[s + 1] = { joined, cut, s + 2 };
        edges[s + 2] = { cut, edges[winner].m_p2, edges[winner].m_next };
        edges[winner].m_p2 = cut;
        edges[winner].m_next = s;
        edges[prev].m_next = s + 1;

        for( int i = hole.m_index; i < s; ++i )
            bands.Add( i, edges[i].m_p1, edges[i].m_p2 );

        for( int i = s; i < s + 3; ++i )
            bands.Add( i, edges[i].m_p1, edges[i].m_p2 );
    }

    if( edges.empty() || aPolygon[0].PointCount() == 0 )
        return;

    aPolygon.resize( 1 );
    SHAPE_LINE_CHAIN& outline = aPolygon[0];
    const int         width = outline.Width();
    outline.Clear();
    outline.SetWidth( width );

    int e = 0;

    do
    {
        outline.Append( edges[e].m_p1 );
        e = edges[e].m_next;
    } while( e != 0 );

    outline.SetClosed( true );
}


void SHAPE_POLY_SET::Unfracture()
{
    for( POLYGON& polygon : m_polygons )
        unfractureSingle( polygon );

    Simplify();
}


void SHAPE_POLY_SET::unfractureSingle( POLYGON& aPolygon )
{
    if( aPolygon.empty() )
        return;

    // Not simplified first: that would drop a cut's end where it continues a hole's edge in line,
    // and the cut's two sides would no longer match.
    const SHAPE_LINE_CHAIN& outline = aPolygon[0];

    const int n = outline.PointCount();

    if( n == 0 )
        return;

    std::vector<int> next( n );

    for( int k = 0; k < n; ++k )
        next[k] = ( k + 1 ) % n;

    auto segmentKey = [&]( int aK )
    {
        const VECTOR2I& a = outline.CPoint( aK );
        const VECTOR2I& b = outline.CPoint( ( aK + 1 ) % n );
        return std::make_pair( std::make_pair( a.x, a.y ), std::make_pair( b.x, b.y ) );
    };

    using SEG_KEY = decltype( segmentKey( 0 ) );
    std::map<SEG_KEY, int> segments;

    for( int k = 0; k < n; ++k )
    {
        SEG_KEY key = segmentKey( k );

        if( !segments.count( { key.second, key.first } ) )
            segments.emplace( key, k );
    }

    for( int i = 0; i < n; ++i )
    {
        SEG_KEY key = segmentKey( i );
        auto    twin = segments.find( { key.second, key.first } );

        if( twin == segments.end() || twin->second == i )
            continue;

        const int e1 = std::min( i, twin->second );
        const int e2 = std::max( i, twin->second );

        next[e1 == 0 ? n - 1 : e1 - 1] = e2 + 1 == n ? 0 : e2 + 1;
        next[e2 - 1] = e1 + 1 == n ? 0 : e1 + 1;
        next[i] = -1;
        next[twin->second] = -1;
    }

    std::set<int> work;

    for( int k = 0; k < n; ++k )
    {
        if( next[k] >= 0 )
            work.insert( k );
    }

    std::vector<SHAPE_LINE_CHAIN> contours;

    while( !work.empty() )
    {
        const int        start = *work.begin();
        SHAPE_LINE_CHAIN contour;
        int              k = start;

        do
        {
            contour.Append( outline.CPoint( k ) );
            work.erase( k );
            k = next[k];
        } while( k != start && k >= 0 && work.count( k ) );

        contour.SetClosed( true );
        contours.push_back( std::move( contour ) );
    }

    size_t outer = 0;
    double largest = 0.0;

    for( size_t c = 0; c < contours.size(); ++c )
    {
        const double area = contours[c].Area();

        if( area > largest )
        {
            largest = area;
            outer = c;
        }
    }

    if( !contours.empty() )
        std::swap( contours[0], contours[outer] );

    // Holes the polygon already had stay with it.
    for( size_t h = 1; h < aPolygon.size(); ++h )
        contours.push_back( aPolygon[h] );

    aPolygon = std::move( contours );
}
