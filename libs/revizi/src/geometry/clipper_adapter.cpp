/*
 * Runs boolean operations on closed paths through the Clipper library and flattens the resulting
 * tree into arrays of points and contours. The library sees only x and y, so z values are restored
 * afterwards: the input paths are indexed, and each output point is matched to an input point or
 * to the two input edges nearest to it. A crossing appends an arc record to the caller's z buffer,
 * and the point's z is the index of that record. The flat tree is cleared first and filled only
 * after the library has succeeded, so a failed run leaves it empty.
 */
#include "clipper_adapter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <polyclipping/clipper.hpp>


namespace CLIPPER_ADAPTER
{
namespace
{
// Shared by all threads, hence atomic. It stays set until it is switched off again.
std::atomic<bool> s_failForTesting = false;

struct ADAPTER_EDGE
{
    // Which end is which matters: EdgeArc picks the arc of the bottom point first and then looks
    // for it at the top.
    CLIPPER_POINT bottom;
    CLIPPER_POINT top;
};

// Packs the low 32 bits of each coordinate, so keys are distinct only for coordinates within the
// 32-bit range. (1, -1) becomes 0x00000001FFFFFFFF.
uint64_t adapterPointKey( int64_t aX, int64_t aY )
{
    return ( uint64_t( uint32_t( aX ) ) << 32 ) | uint32_t( aY );
}

/// Input points and edges, for giving output points their z.
class Z_RESOLVER
{
public:
    // Takes one closed path; the last point is joined back to the first. All paths must be added
    // before the first crossing is resolved, because the bands are built once from the edges known
    // then.
    void AddPath( const CLIPPER_POINT* aPoints, size_t aCount )
    {
        for( size_t i = 0; i < aCount; ++i )
        {
            const CLIPPER_POINT& a = aPoints[i];
            const CLIPPER_POINT& b = aPoints[i + 1 == aCount ? 0 : i + 1];
            // try_emplace keeps the z of the first path that has this point; later duplicates are
            // ignored.
            m_points.try_emplace( adapterPointKey( a.x, a.y ), a.z );

            // Bottom is the end with the larger y.
            if( b.y > a.y )
                m_edges.push_back( { b, a } );
            else
                m_edges.push_back( { a, b } );
        }
    }

    // Returns an index into aZBuffer, or -1 when no edge is near. Crossings are not remembered, so
    // the same crossing met again in the output appends another record.
    int64_t Resolve( int64_t aX, int64_t aY, std::vector<ARC_Z_VALUE>& aZBuffer )
    {
        auto it = m_points.find( adapterPointKey( aX, aY ) );

        if( it != m_points.end() )
            return it->second;

        // A crossing: the two input edges nearest to it (the library rounds the crossing point).
        const ADAPTER_EDGE* first = nullptr;
        const ADAPTER_EDGE* second = nullptr;
        double              firstDist = std::numeric_limits<double>::max();
        double              secondDist = firstDist;

        if( m_bands.empty() )
            buildBands();

        // Points above or below all the bands are looked up in the first or last one.
        const int64_t band = std::clamp<int64_t>( ( aY - m_minY ) / m_bandHeight, 0, int64_t( m_bands.size() ) - 1 );

        for( size_t index : m_bands[size_t( band )] )
        {
            const ADAPTER_EDGE& edge = m_edges[index];

            // The box test, with one unit of slack for rounding, limits the search to the edge's
            // own extent. That is why the distance to its infinite line is enough below.
            if( aX < std::min( edge.bottom.x, edge.top.x ) - 1 || aX > std::max( edge.bottom.x, edge.top.x ) + 1
                || aY < edge.top.y - 1 || aY > edge.bottom.y + 1 )
            {
                continue;
            }

            const double dx = double( edge.top.x - edge.bottom.x );
            const double dy = double( edge.top.y - edge.bottom.y );
            const double len = std::hypot( dx, dy );
            // Cross product over length. For bottom (0, 10), top (10, 0) and point (5, 6) this is
            // |10 * -4 - (-10) * 5| / 14.14, about 0.71. An edge of zero length has no line, so
            // the distance to its point is used.
            const double dist = len == 0.0 ? std::hypot( double( aX - edge.bottom.x ), double( aY - edge.bottom.y ) )
                                           : std::abs( dx * ( aY - edge.bottom.y ) - dy * ( aX - edge.bottom.x ) ) / len;

            if( dist < firstDist )
            {
                second = first;
                secondDist = firstDist;
                first = &edge;
                firstDist = dist;
            }
            else if( dist < secondDist )
            {
                second = &edge;
                secondDist = dist;
            }
        }

        if( !first )
            return -1;

        // With a single edge nearby, it is treated as crossing itself.
        if( !second )
            second = first;

        // The new record is computed from the buffer before the buffer grows. The nearest edge is
        // passed first, so its arc, if it has one, takes the record's first slot.
        aZBuffer.push_back( CrossingZ( aZBuffer, first->bottom.z, first->top.z, second->bottom.z, second->top.z ) );
        return int64_t( aZBuffer.size() ) - 1;
    }

private:
    /// Horizontal bands of edges (each edge in every band it reaches, one unit of slack either
    /// side), so that a crossing is looked for among few edges.
    void buildBands()
    {
        int64_t maxY = 0;
        m_minY = 0;

        for( size_t i = 0; i < m_edges.size(); ++i )
        {
            m_minY = i == 0 ? m_edges[i].top.y : std::min( m_minY, m_edges[i].top.y );
            maxY = i == 0 ? m_edges[i].bottom.y : std::max( maxY, m_edges[i].bottom.y );
        }

        // The extra unit at both ends matches the slack used below, so band indices do not go
        // negative.
        m_minY -= 1;
        maxY += 1;
        const size_t count = std::max<size_t>( 1, size_t( std::sqrt( double( m_edges.size() ) ) ) );
        // About as many bands as the square root of the edge count. 100 edges with y from 0 to 999
        // span 1001 after widening: height 1001 / 10 + 1 = 101, and 1001 / 101 + 1 = 10 bands.
        m_bandHeight = std::max<int64_t>( 1, ( maxY - m_minY ) / int64_t( count ) + 1 );
        m_bands.assign( size_t( ( maxY - m_minY ) / m_bandHeight + 1 ), {} );

        for( size_t i = 0; i < m_edges.size(); ++i )
        {
            const int64_t first = ( m_edges[i].top.y - 1 - m_minY ) / m_bandHeight;
            const int64_t last = ( m_edges[i].bottom.y + 1 - m_minY ) / m_bandHeight;

            for( int64_t b = std::max<int64_t>( first, 0 ); b <= last && b < int64_t( m_bands.size() ); ++b )
                m_bands[size_t( b )].push_back( i );
        }
    }

    std::unordered_map<uint64_t, int64_t> m_points;
    std::vector<ADAPTER_EDGE>             m_edges;
    std::vector<std::vector<size_t>>      m_bands;
    int64_t                               m_minY = 0;
    int64_t                               m_bandHeight = 1;
};

/// The children of aNode and all below them, in tree order.
void adapterCollect( const ClipperLib::PolyNode& aNode, CLIPPER_FLAT_TREE& aOut, Z_RESOLVER* aResolver,
                     std::vector<ARC_Z_VALUE>* aZBuffer )
{
    for( const ClipperLib::PolyNode* child : aNode.Childs )
    {
        // Kept as an index, not a reference, because the recursion below appends to the same
        // vector.
        const size_t index = aOut.m_contours.size();
        const size_t begin = aOut.m_points.size();
        aOut.m_contours.push_back( { begin, begin, 0 } );

        for( const ClipperLib::IntPoint& p : child->Contour )
        {
            const int64_t z = aResolver ? aResolver->Resolve( p.X, p.Y, *aZBuffer ) : -1;
            aOut.m_points.push_back( { p.X, p.Y, z } );
        }

        aOut.m_contours[index].m_end = aOut.m_points.size();
        adapterCollect( *child, aOut, aResolver, aZBuffer );
        // Set after the recursion, so it is the index just past the whole subtree. An outline with
        // one hole followed by a second outline gets 2, 2 and 3.
        aOut.m_contours[index].m_after = aOut.m_contours.size();
    }
}

/// The number of points of every node of the tree.
size_t adapterPointCount( const ClipperLib::PolyNode& aNode )
{
    size_t count = aNode.Contour.size();

    for( const ClipperLib::PolyNode* child : aNode.Childs )
        count += adapterPointCount( *child );

    return count;
}

ClipperLib::ClipType adapterClipType( CLIP_TYPE aType )
{
    switch( aType )
    {
    case CLIP_TYPE::INTERSECTION: return ClipperLib::ctIntersection;
    case CLIP_TYPE::UNION: return ClipperLib::ctUnion;
    case CLIP_TYPE::DIFFERENCE: return ClipperLib::ctDifference;
    case CLIP_TYPE::XOR: return ClipperLib::ctXor;
    }

    return ClipperLib::ctUnion;
}

// Returns a status, not an arc: 0 when the record was copied, -1 when aZ is outside the buffer and
// aRecord is left alone.
int64_t adapterArcOf( const std::vector<ARC_Z_VALUE>& aZBuffer, int64_t aZ, ARC_Z_VALUE& aRecord )
{
    if( aZ < 0 || aZ >= int64_t( aZBuffer.size() ) )
        return -1;

    aRecord = aZBuffer[size_t( aZ )];
    return 0;
}
} // namespace


int64_t EdgeArc( const std::vector<ARC_Z_VALUE>& aZBuffer, int64_t aBottomZ, int64_t aTopZ )
{
    ARC_Z_VALUE bottom;
    ARC_Z_VALUE top;

    if( adapterArcOf( aZBuffer, aBottomZ, bottom ) < 0 )
        return -1;

    // The bottom point's second arc takes precedence over its first. Bottom {7, -1} and top {5, 7}
    // give arc 7; bottom {3, 5} and top {5, -1} give arc 5.
    const int64_t bottomArc = bottom.m_secondArc != -1 ? bottom.m_secondArc : bottom.m_firstArc;

    if( bottomArc == -1 || adapterArcOf( aZBuffer, aTopZ, top ) < 0 )
        return -1;

    // Arc indices start at 0, so any bottom arc that differs from the top's second one picks the
    // top's first.
    int64_t topArc = top.m_secondArc;

    if( top.m_secondArc == -1 || bottomArc != top.m_secondArc )
        topArc = top.m_firstArc;

    return topArc == bottomArc ? bottomArc : -1;
}


ARC_Z_VALUE CrossingZ( const std::vector<ARC_Z_VALUE>& aZBuffer, int64_t aBottom1, int64_t aTop1,
                       int64_t aBottom2, int64_t aTop2 )
{
    const int64_t a = EdgeArc( aZBuffer, aBottom1, aTop1 );
    const int64_t b = EdgeArc( aZBuffer, aBottom2, aTop2 );

    // A lone arc goes into the first slot: a = -1 and b = 4 give {4, -1}.
    if( a != -1 )
        return { a, b };

    return { b, -1 };
}


bool Execute( CLIP_TYPE aType, const CLIPPER_RUNS& aSubject, const CLIPPER_RUNS& aClip, bool aEvenOdd,
              std::vector<ARC_Z_VALUE>* aZBuffer, CLIPPER_FLAT_TREE& aResult )
{
    aResult.Clear();

    if( s_failForTesting )
        return false;

    ClipperLib::Clipper  clipper;
    ClipperLib::PolyTree tree;
    const ClipperLib::PolyFillType fill = aEvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;

    // Keeps input points that lie on straight edges, so their z can still be looked up.
    clipper.PreserveCollinear( true );

    try
    {
        // One buffer for every path: the library copies each as it is added.
        ClipperLib::Path buffer;

        for( const auto& [runs, type] : { std::pair{ &aSubject, ClipperLib::ptSubject },
                                          std::pair{ &aClip, ClipperLib::ptClip } } )
        {
            // m_ends holds the end offset of each path in m_points: ends 4 and 7 mean points 0 to
            // 3 and 4 to 6.
            size_t begin = 0;

            for( const size_t end : runs->m_ends )
            {
                buffer.resize( end - begin );
                const CLIPPER_POINT* points = runs->m_points.data() + begin;

                for( ClipperLib::IntPoint& p : buffer )
                {
                    p.X = points->x;
                    p.Y = points->y;
                    ++points;
                }

                clipper.AddPath( buffer, type, true );
                begin = end;
            }
        }

        if( !clipper.Execute( adapterClipType( aType ), tree, fill, fill ) )
            return false;
    }
    catch( const ClipperLib::clipperException& )
    {
        return false;
    }

    aResult.m_points.reserve( adapterPointCount( tree ) );
    aResult.m_contours.reserve( size_t( tree.Total() ) );

    if( aZBuffer )
    {
        Z_RESOLVER resolver;

        // Subject paths go first, so where a subject and a clip point coincide the subject's z is
        // used.
        for( const CLIPPER_RUNS* runs : { &aSubject, &aClip } )
        {
            size_t begin = 0;

            for( const size_t end : runs->m_ends )
            {
                resolver.AddPath( runs->m_points.data() + begin, end - begin );
                begin = end;
            }
        }

        adapterCollect( tree, aResult, &resolver, aZBuffer );
    }
    else
    {
        adapterCollect( tree, aResult, nullptr, nullptr );
    }

    return true;
}


void SetFailureForTesting( bool aFail )
{
    s_failForTesting = aFail;
}
} // namespace CLIPPER_ADAPTER
