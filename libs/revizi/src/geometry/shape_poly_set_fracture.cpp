#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include <wx/log.h>

#include <math/util.h>
#include <revizi_tuning.h>

#include "clamped_coord.h"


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
    int m_minY;
    int m_maxX;
    int m_maxY;
    int m_slot;       ///< the first of its three bridge edges
};

/// Whether the horizontal cut from (aX, aY) to the left meets the edge; its crossing x and the cut
/// length.
bool fractureCutHits( const VECTOR2I& aP1, const VECTOR2I& aP2, int aX, int aY, int& aCrossX, int64_t& aDist )
{
    if( aY < std::min( aP1.y, aP2.y ) || aY > std::max( aP1.y, aP2.y ) )
        return false;

    if( aP1.y == aP2.y )
        aCrossX = std::max( aP1.x, aP2.x );
    else if( aP1.x == aP2.x )
        aCrossX = aP1.x;
    else
        aCrossX = int( aP1.x + rescale( int64_t( aP2.x ) - aP1.x, int64_t( aY ) - aP1.y, int64_t( aP2.y ) - aP1.y ) );

    aDist = int64_t( aX ) - aCrossX;
    return aDist >= 0;
}


/// Edge indices by grid cell, each edge in the cells of every row it passes through, so that a
/// cut to the left tests only the edges of the cells it crosses, nearest first. The cell lists
/// share one pool, kept between uses: no allocation per edge or per hole.
class FRACTURE_GRID
{
public:
    void Reset( const VECTOR2I& aMin, const VECTOR2I& aMax, size_t aEdgeCount )
    {
        const int64_t w = int64_t( aMax.x ) - aMin.x + 1;
        const int64_t h = int64_t( aMax.y ) - aMin.y + 1;

        // One to two edges per cell; cells square, their side a power of two, at most 4096 a side.
        const double cells = std::max( 1.0, double( aEdgeCount ) / 2.0 );
        const double side = std::sqrt( double( w ) * double( h ) / cells );
        m_shift = 0;

        while( m_shift < 31 && ( double( int64_t( 2 ) << m_shift ) <= side || ( ( w - 1 ) >> m_shift ) >= 4096
                                 || ( ( h - 1 ) >> m_shift ) >= 4096 ) )
        {
            ++m_shift;
        }

        m_columns = int( ( ( w - 1 ) >> m_shift ) + 1 );
        m_rows = int( ( ( h - 1 ) >> m_shift ) + 1 );
        m_x0 = aMin.x;
        m_y0 = aMin.y;
        m_heads.assign( size_t( m_columns ) * size_t( m_rows ), -1 );
        m_pool.clear();
        m_pool.reserve( aEdgeCount * 2 );
    }

    int Column( int64_t aX ) const { return int( std::clamp<int64_t>( ( aX - m_x0 ) >> m_shift, 0, m_columns - 1 ) ); }
    int Row( int64_t aY ) const { return int( std::clamp<int64_t>( ( aY - m_y0 ) >> m_shift, 0, m_rows - 1 ) ); }

    /// Every point added lies within the box given to Reset.
    void Add( int aEdge, const VECTOR2I& aP1, const VECTOR2I& aP2 )
    {
        const int minX = std::min( aP1.x, aP2.x );
        const int maxX = std::max( aP1.x, aP2.x );
        const int rowA = inRow( aP1.y );
        const int rowB = inRow( aP2.y );

        if( rowA == rowB || aP1.x == aP2.x )
        {
            const int first = inColumn( minX );
            const int last = inColumn( maxX );

            if( rowA == rowB && first == last )
            {
                int& head = m_heads[size_t( rowA ) * m_columns + first];
                m_pool.push_back( { aEdge, aEdge, head, minX, maxX } );
                head = int( m_pool.size() ) - 1;
                return;
            }

            for( int r = std::min( rowA, rowB ); r <= std::max( rowA, rowB ); ++r )
                addCells( aEdge, aEdge, r, first, last, minX, maxX );

            return;
        }

        // Row by row, the x range the edge covers within the row, a cell wider either side.
        const double  dxdy = ( double( aP2.x ) - aP1.x ) / ( double( aP2.y ) - aP1.y );
        const int     first = std::min( rowA, rowB );
        const int     last = std::max( rowA, rowB );
        const int64_t lowY = std::min( aP1.y, aP2.y );
        const int64_t highY = std::max( aP1.y, aP2.y );

        for( int r = first; r <= last; ++r )
        {
            const int64_t y0 = std::max( lowY, m_y0 + ( int64_t( r ) << m_shift ) );
            const int64_t y1 = std::min( highY, m_y0 + ( int64_t( r + 1 ) << m_shift ) );
            const double  xa = aP1.x + double( y0 - aP1.y ) * dxdy;
            const double  xb = aP1.x + double( y1 - aP1.y ) * dxdy;
            addCells( aEdge, aEdge, r, std::max( Column( int64_t( std::floor( std::min( xa, xb ) ) ) ) - 1, 0 ),
                      std::min( Column( int64_t( std::ceil( std::max( xa, xb ) ) ) ) + 1, m_columns - 1 ), minX,
                      maxX );
        }
    }

    /// Edges aFirst .. aLast, lying in the box given, as one entry in every cell of the box: for a
    /// few edges in a few cells. False (nothing added) for more.
    bool AddRun( int aFirst, int aLast, int aMinX, int aMaxX, int aMinY, int aMaxY )
    {
        if( aLast - aFirst >= 16 )
            return false;

        const int firstColumn = inColumn( aMinX );
        const int lastColumn = inColumn( aMaxX );
        const int firstRow = inRow( aMinY );
        const int lastRow = inRow( aMaxY );

        if( ( lastColumn - firstColumn + 1 ) * ( lastRow - firstRow + 1 ) > 4 )
            return false;

        for( int r = firstRow; r <= lastRow; ++r )
            addCells( aFirst, aLast, r, firstColumn, lastColumn, aMinX, aMaxX );

        return true;
    }

    /// The first entry of a cell, -1 for none.
    int Head( int aRow, int aColumn ) const { return m_heads[size_t( aRow ) * m_columns + aColumn]; }

    struct ENTRY
    {
        int m_edge;   ///< the first edge
        int m_last;   ///< the last edge: the entry stands for both and all between
        int m_next;
        int m_minX;   ///< of the edges as added: they may only shrink later
        int m_maxX;
    };

    const ENTRY& Entry( int aEntry ) const { return m_pool[aEntry]; }

private:
    int inRow( int aY ) const { return int( uint32_t( int64_t( aY ) - m_y0 ) >> m_shift ); }
    int inColumn( int aX ) const { return int( uint32_t( int64_t( aX ) - m_x0 ) >> m_shift ); }

    /// Columns aFirst .. aLast of the row, all within the grid.
    void addCells( int aEdge, int aLastEdge, int aRow, int aFirst, int aLast, int aMinX, int aMaxX )
    {
        int* heads = m_heads.data() + size_t( aRow ) * m_columns;

        for( int c = aFirst; c <= aLast; ++c )
        {
            m_pool.push_back( { aEdge, aLastEdge, heads[c], aMinX, aMaxX } );
            heads[c] = int( m_pool.size() ) - 1;
        }
    }

    int                m_columns = 1;
    int                m_rows = 1;
    int                m_shift = 0;
    int64_t            m_x0 = 0;
    int64_t            m_y0 = 0;
    std::vector<int>   m_heads;
    std::vector<ENTRY> m_pool;
};


/// One contour's points, outline first.
struct FRACTURE_SPAN
{
    const VECTOR2I* m_points;
    int             m_count;
};

enum class FRACTURE_RESULT
{
    NOTHING,   ///< no outline: left as it is
    BROKEN,    ///< a hole with nothing left of it: left as it is
    JOINED
};

struct FRACTURE_SORT_ITEM
{
    uint64_t m_key;
    uint32_t m_index;
};

/// Sorts keys of aBytes bytes, keeping the order of equal keys: a byte at a time from the lowest,
/// bytes the same in every key skipped. aSpare is working room.
void fractureSortByKey( std::vector<FRACTURE_SORT_ITEM>& aItems, std::vector<FRACTURE_SORT_ITEM>& aSpare, int aBytes )
{
    size_t counts[8][256] = {};

    for( const FRACTURE_SORT_ITEM& item : aItems )
    {
        for( int b = 0; b < aBytes; ++b )
            ++counts[b][( item.m_key >> ( 8 * b ) ) & 0xff];
    }

    aSpare.resize( aItems.size() );

    for( int b = 0; b < aBytes; ++b )
    {
        size_t* count = counts[b];

        if( aItems.empty() || count[( aItems[0].m_key >> ( 8 * b ) ) & 0xff] == aItems.size() )
            continue;

        size_t offset = 0;

        for( int d = 0; d < 256; ++d )
        {
            const size_t n = count[d];
            count[d] = offset;
            offset += n;
        }

        for( const FRACTURE_SORT_ITEM& item : aItems )
            aSpare[count[( item.m_key >> ( 8 * b ) ) & 0xff]++] = item;

        aItems.swap( aSpare );
    }
}

/// Working storage of the cache-friendly fracture, kept per thread between calls.
struct FRACTURE_SCRATCH
{
    std::vector<FRACTURE_SPAN>         m_spans;
    std::vector<FRACTURE_CONTOUR>      m_records;
    std::vector<FRACTURE_CONTOUR>      m_sorted;
    std::vector<FRACTURE_SORT_ITEM>    m_order;
    std::vector<FRACTURE_SORT_ITEM>    m_orderSpare;
    std::vector<FRACTURE_EDGE_INDEXED> m_edges;
    std::vector<VECTOR2I>              m_points;    ///< contours taken from clipping paths
    std::vector<int>                   m_starts;    ///< each such contour's first point
    std::vector<VECTOR2I>              m_ring;
    FRACTURE_GRID                      m_grid;
};

FRACTURE_SCRATCH& fractureScratch()
{
    thread_local FRACTURE_SCRATCH scratch;
    return scratch;
}

/// Joins every hole of aContours (the outline first) to what lies left of it by a horizontal
/// cut from its leftmost point, holes taken from left to right; the joined ring in aRing, its
/// repeated points once.
FRACTURE_RESULT fractureContours( FRACTURE_SCRATCH& aScratch, const std::vector<FRACTURE_SPAN>& aContours,
                                  std::vector<VECTOR2I>& aRing )
{
    size_t total = 0;

    for( const FRACTURE_SPAN& contour : aContours )
        total += size_t( contour.m_count );

    if( total > size_t( std::numeric_limits<int>::max() ) )
    {
        wxLogWarning( wxS( "Polygon has more points than int limit" ) );
        return FRACTURE_RESULT::NOTHING;
    }

    if( total == 0 )
        return FRACTURE_RESULT::NOTHING;

    std::vector<FRACTURE_CONTOUR>& records = aScratch.m_records;
    records.resize( aContours.size() );
    size_t holesWithPoints = 0;

    VECTOR2I lowest( std::numeric_limits<int>::max(), std::numeric_limits<int>::max() );
    VECTOR2I highest( std::numeric_limits<int>::min(), std::numeric_limits<int>::min() );

    for( size_t c = 0; c < aContours.size(); ++c )
    {
        const FRACTURE_SPAN& contour = aContours[c];
        FRACTURE_CONTOUR     record{ int( c ), -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 0 };

        for( int i = 0; i < contour.m_count; ++i )
        {
            const VECTOR2I& p = contour.m_points[i];

            if( p.x < record.m_minX )
            {
                record.m_minX = p.x;
                record.m_leftmost = i;
            }

            record.m_minY = std::min( record.m_minY, p.y );
            record.m_maxX = std::max( record.m_maxX, p.x );
            record.m_maxY = std::max( record.m_maxY, p.y );
        }

        highest.x = std::max( highest.x, record.m_maxX );
        highest.y = std::max( highest.y, record.m_maxY );

        lowest.x = std::min( lowest.x, record.m_minX );
        lowest.y = std::min( lowest.y, record.m_minY );
        records[c] = record;

        if( c > 0 && contour.m_count > 0 )
            ++holesWithPoints;
    }

    // Holes from left to right; the contour's own order between equals.
    std::vector<FRACTURE_SORT_ITEM>& order = aScratch.m_order;
    order.clear();

    // Keys as offsets from the lowest point, each part in as few bits as it needs: fewer bytes to
    // sort by.
    auto bitsFor = []( int aLow, int aHigh )
    {
        int bits = 0;

        while( bits < 32 && ( uint64_t( uint32_t( int64_t( aHigh ) - aLow ) ) >> bits ) > 0 )
            ++bits;

        return bits;
    };

    const int yBits = bitsFor( lowest.y, highest.y );
    const int keyBytes = ( bitsFor( lowest.x, highest.x ) + yBits + 7 ) / 8;

    for( size_t r = 1; r < records.size(); ++r )
    {
        // A contour without points takes no part, wherever it comes.
        const uint64_t x = uint32_t( int64_t( records[r].m_minX ) - lowest.x );
        const uint64_t y = uint32_t( int64_t( records[r].m_minY ) - lowest.y );
        const uint64_t key = records[r].m_leftmost < 0 ? 0 : ( x << yBits ) | y;
        order.push_back( { key, uint32_t( r ) } );
    }

    fractureSortByKey( order, aScratch.m_orderSpare, keyBytes );
    std::vector<FRACTURE_CONTOUR>& sorted = aScratch.m_sorted;
    sorted.resize( records.size() );
    sorted[0] = records[0];

    for( size_t r = 0; r < order.size(); ++r )
        sorted[r + 1] = records[order[r].m_index];

    records.swap( sorted );

    // Every contour's edges in that order, each hole's followed by three slots for its bridge.
    // The array only grows between calls: a slot is always written before it is read.
    std::vector<FRACTURE_EDGE_INDEXED>& edges = aScratch.m_edges;
    const size_t                        edgeCount = total + 3 * holesWithPoints;

    if( edges.size() < edgeCount )
        edges.resize( edgeCount );

    FRACTURE_EDGE_INDEXED* out = edges.data();
    int                    first = 0;

    for( size_t r = 0; r < records.size(); ++r )
    {
        const FRACTURE_SPAN& contour = aContours[records[r].m_index];
        const VECTOR2I*      points = contour.m_points;
        const int            n = contour.m_count;

        for( int k = 0; k + 1 < n; ++k )
            out[first + k] = { points[k], points[k + 1], first + k + 1 };

        if( n > 0 )
            out[first + n - 1] = { points[n - 1], points[0], first };

        records[r].m_index = first;
        first += n;

        if( r > 0 && n > 0 )
        {
            records[r].m_slot = first;
            first += 3;
        }
    }

    // The edges a cut may end on: the outline's, then each joined hole's with its bridge.
    FRACTURE_GRID& grid = aScratch.m_grid;
    const int      outlineCount = aContours[0].m_count;
    grid.Reset( lowest, highest, edgeCount );

    for( int i = 0; i < outlineCount; ++i )
        grid.Add( i, edges[i].m_p1, edges[i].m_p2 );

    for( size_t r = 1; r < records.size(); ++r )
    {
        const FRACTURE_CONTOUR& hole = records[r];

        if( hole.m_leftmost < 0 )
            continue;   // no points: takes no part

        const int entry = hole.m_index + hole.m_leftmost;
        const int x = edges[entry].m_p1.x;
        const int y = edges[entry].m_p1.y;
        const int row = grid.Row( y );
        int       winner = -1;
        int       winnerX = 0;
        int64_t   best = std::numeric_limits<int64_t>::max();

        // The nearest crossing; between equally near ones, the edge that comes first. Cells from
        // the cut's start leftwards, until the nearest crossing so far lies in the cell just done.
        for( int column = grid.Column( x ); column >= 0; --column )
        {
            for( int k = grid.Head( row, column ); k >= 0; )
            {
                const FRACTURE_GRID::ENTRY& cell = grid.Entry( k );
                k = cell.m_next;

                // Wholly right of the cut's start, or too far left to be nearer: no need to cross.
                if( cell.m_minX > x || int64_t( x ) - cell.m_maxX > best )
                    continue;

                for( int i = cell.m_edge; i <= cell.m_last; ++i )
                {
                    const FRACTURE_EDGE_INDEXED& edge = edges[i];
                    int                          crossX;
                    int64_t                      dist;

                    if( fractureCutHits( edge.m_p1, edge.m_p2, x, y, crossX, dist )
                        && ( dist < best || ( dist == best && i < winner ) ) )
                    {
                        best = dist;
                        winner = i;
                        winnerX = crossX;
                    }
                }
            }

            if( winner >= 0 && grid.Column( winnerX ) >= column )
                break;
        }

        if( winner < 0 )
        {
            wxLogWarning( wxS( "Broken polygon, dropping path" ) );
            return FRACTURE_RESULT::BROKEN;
        }

        // The hole is untouched until joined: the edge before its entry is its neighbour in place.
        const int      n = hole.m_slot - hole.m_index;
        const int      prev = entry == hole.m_index ? hole.m_index + n - 1 : entry - 1;
        const int      s = hole.m_slot;
        const VECTOR2I cut( winnerX, y );
        const VECTOR2I joined( x, y );

        edges[s] = { cut, joined, entry };
        edges[s + 1] = { joined, cut, s + 2 };
        edges[s + 2] = { cut, edges[winner].m_p2, edges[winner].m_next };
        edges[winner].m_p2 = cut;
        edges[winner].m_next = s;
        edges[prev].m_next = s + 1;

        // A small hole goes in as one entry. s + 1 runs over s the other way: a cut meeting both
        // always takes s, which comes first.
        if( !grid.AddRun( hole.m_index, s - 1, hole.m_minX, hole.m_maxX, hole.m_minY, hole.m_maxY ) )
        {
            for( int i = hole.m_index; i < s; ++i )
                grid.Add( i, edges[i].m_p1, edges[i].m_p2 );
        }

        grid.Add( s, edges[s].m_p1, edges[s].m_p2 );

        grid.Add( s + 2, edges[s + 2].m_p1, edges[s + 2].m_p2 );
    }

    if( outlineCount == 0 )
        return FRACTURE_RESULT::NOTHING;

    aRing.clear();
    aRing.reserve( edgeCount );
    int e = 0;

    do
    {
        if( aRing.empty() || aRing.back() != edges[e].m_p1 )
            aRing.push_back( edges[e].m_p1 );

        e = edges[e].m_next;
    } while( e != 0 );

    return FRACTURE_RESULT::JOINED;
}
} // namespace


void SHAPE_POLY_SET::Fracture( bool aSimplify )
{
    // Simplified and fractured in one go, straight from the clipping result: no chain is made
    // for a hole only to be joined.
    if( aSimplify && GetReviziTuning().m_EnableCacheFriendlyFracture )
    {
        splitAtExteriorWaists();
        booleanOp( CLIP_TYPE::UNION, *this, SHAPE_POLY_SET(), true );
        return;
    }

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

    FRACTURE_SCRATCH&           scratch = fractureScratch();
    std::vector<FRACTURE_SPAN>& spans = scratch.m_spans;
    spans.clear();

    for( const SHAPE_LINE_CHAIN& contour : aPolygon )
        spans.push_back( { contour.CPoints().data(), contour.PointCount() } );

    std::vector<VECTOR2I>& ring = scratch.m_ring;

    if( fractureContours( scratch, spans, ring ) != FRACTURE_RESULT::JOINED )
        return;

    const int width = aPolygon[0].Width();
    aPolygon.resize( 1 );
    aPolygon[0] = SHAPE_LINE_CHAIN( ring, true );
    aPolygon[0].SetWidth( width );
}


void SHAPE_POLY_SET::importFlatNodeFractured( const CLIPPER_FLAT_TREE& aTree, size_t aNode,
                                              const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                              const std::vector<SHAPE_ARC>&   aArcBuffer )
{
    auto pathOf = [&]( size_t aContour )
    {
        const CLIPPER_FLAT_TREE::CONTOUR& contour = aTree.m_contours[aContour];
        return std::span<const CLIPPER_POINT>( aTree.m_points.data() + contour.m_begin,
                                               contour.m_end - contour.m_begin );
    };

    const size_t after = aTree.m_contours[aNode].m_after;

    if( after == aNode + 1 )
    {
        m_polygons.emplace_back().emplace_back( pathOf( aNode ), aZValueBuffer, aArcBuffer );
        return;
    }

    // Islands come before the polygon they lie in, as importTree places them.
    for( size_t hole = aNode + 1; hole < after; hole = aTree.m_contours[hole].m_after )
    {
        for( size_t island = hole + 1; island < aTree.m_contours[hole].m_after;
             island = aTree.m_contours[island].m_after )
        {
            importFlatNodeFractured( aTree, island, aZValueBuffer, aArcBuffer );
        }
    }

    // The contours' points as a chain made from the path would hold them: clamped, without
    // repeats. The islands above are done with the thread's scratch by now.
    FRACTURE_SCRATCH&           scratch = fractureScratch();
    std::vector<VECTOR2I>&      points = scratch.m_points;
    std::vector<FRACTURE_SPAN>& spans = scratch.m_spans;
    std::vector<int>&           starts = scratch.m_starts;
    points.clear();
    starts.clear();
    spans.clear();

    auto take = [&]( size_t aContour )
    {
        const size_t first = points.size();
        starts.push_back( int( first ) );

        for( const CLIPPER_POINT& p : pathOf( aContour ) )
        {
            const VECTOR2I q( clipperCoordToInt( p.x ), clipperCoordToInt( p.y ) );

            if( points.size() == first || points.back() != q )
                points.push_back( q );
        }
    };

    points.reserve( aTree.m_contours[after - 1].m_end - aTree.m_contours[aNode].m_begin );
    take( aNode );

    for( size_t hole = aNode + 1; hole < after; hole = aTree.m_contours[hole].m_after )
        take( hole );

    starts.push_back( int( points.size() ) );

    for( size_t c = 0; c + 1 < starts.size(); ++c )
        spans.push_back( { points.data() + starts[c], starts[c + 1] - starts[c] } );

    std::vector<VECTOR2I>& ring = scratch.m_ring;

    if( fractureContours( scratch, spans, ring ) == FRACTURE_RESULT::JOINED )
    {
        m_polygons.emplace_back().emplace_back( std::move( ring ), true );
        return;
    }

    POLYGON& polygon = m_polygons.emplace_back();
    polygon.emplace_back( pathOf( aNode ), aZValueBuffer, aArcBuffer );

    for( size_t hole = aNode + 1; hole < after; hole = aTree.m_contours[hole].m_after )
        polygon.emplace_back( pathOf( hole ), aZValueBuffer, aArcBuffer );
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
