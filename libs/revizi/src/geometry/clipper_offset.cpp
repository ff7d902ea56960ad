/*
 * Offsets polygons and open lines, unites paths and thins out their points. The offsets and the
 * union convert the input to the Clipper library's own types, run it, and copy the result back
 * with z set to -1; library exceptions are caught here and become a false return with an empty
 * result. Simplification does not use the library: it removes points one at a time from a linked
 * ring, guided by a priority queue.
 */
#include "clipper_adapter.h"

#include <cmath>
#include <limits>
#include <queue>

#include <polyclipping/clipper.hpp>


namespace CLIPPER_ADAPTER
{
namespace
{
// Not owned: the vector must outlive its use here, or be replaced by null first.
thread_local std::vector<OFFSET_SETTINGS>* s_offsetLog = nullptr;

ClipperLib::Path offsetToPath( const CLIPPER_PATH& aPath )
{
    ClipperLib::Path out;
    out.reserve( aPath.size() );

    for( const CLIPPER_POINT& p : aPath )
        out.emplace_back( p.x, p.y );

    return out;
}

CLIPPER_PATH offsetFromPath( const ClipperLib::Path& aPath )
{
    CLIPPER_PATH out;
    out.reserve( aPath.size() );

    for( const ClipperLib::IntPoint& p : aPath )
        out.push_back( { p.X, p.Y, -1 } );

    return out;
}

void offsetCollect( const ClipperLib::PolyNode& aNode, CLIPPER_TREE_NODE& aOut )
{
    aOut.m_polygon = offsetFromPath( aNode.Contour );
    // Sized before the recursion, so the references passed down stay valid.
    aOut.m_children.resize( aNode.Childs.size() );

    for( size_t i = 0; i < aNode.Childs.size(); ++i )
        offsetCollect( *aNode.Childs[i], aOut.m_children[i] );
}

ClipperLib::JoinType offsetJoin( OFFSET_JOIN aJoin )
{
    switch( aJoin )
    {
    case OFFSET_JOIN::SQUARE: return ClipperLib::jtSquare;
    case OFFSET_JOIN::MITER: return ClipperLib::jtMiter;
    case OFFSET_JOIN::ROUND: break;
    }

    return ClipperLib::jtRound;
}

/// The offsetter loaded with every path; its arc tolerance and miter limit from aSettings.
void offsetPrepare( ClipperLib::ClipperOffset& aOffset, const std::vector<CLIPPER_PATHS>& aGroups, bool aOpenLines,
                    const OFFSET_SETTINGS& aSettings )
{
    // Logged before any path is added, so a run that then fails is recorded too.
    if( s_offsetLog )
        s_offsetLog->push_back( aSettings );

    aOffset.MiterLimit = aSettings.m_miterLimit;
    aOffset.ArcTolerance = aSettings.m_arcTolerance;

    const ClipperLib::JoinType join = offsetJoin( aSettings.m_join );
    const ClipperLib::EndType  end = aOpenLines ? ClipperLib::etOpenButt : ClipperLib::etClosedPolygon;

    // Grouping has no effect on the library call: paths of all groups go into one offsetter with
    // the same join and end type.
    for( const CLIPPER_PATHS& group : aGroups )
    {
        for( const CLIPPER_PATH& path : group )
            aOffset.AddPath( offsetToPath( path ), join, end );
    }
}

/// Squared distance of aP from the line through aA and aB (from aA when they coincide).
double simplifyLineDistSq( const CLIPPER_POINT& aP, const CLIPPER_POINT& aA, const CLIPPER_POINT& aB )
{
    const double dx = double( aB.x - aA.x );
    const double dy = double( aB.y - aA.y );
    const double px = double( aP.x - aA.x );
    const double py = double( aP.y - aA.y );
    const double lenSq = dx * dx + dy * dy;

    if( lenSq == 0.0 )
        return px * px + py * py;

    // Squared, so callers compare with a squared tolerance and need no root. For A (0, 0), B (10,
    // 0) and P (5, 3) the cross product is 30 and the result 900 / 100 = 9.
    const double cross = dx * py - dy * px;
    return cross * cross / lenSq;
}
} // namespace


bool Offset( const std::vector<CLIPPER_PATHS>& aGroups, bool aOpenLines, const OFFSET_SETTINGS& aSettings,
             double aDelta, CLIPPER_TREE& aResult )
{
    aResult = CLIPPER_TREE();

    try
    {
        ClipperLib::ClipperOffset offset;
        ClipperLib::PolyTree      tree;
        offsetPrepare( offset, aGroups, aOpenLines, aSettings );
        offset.Execute( tree, aDelta );
        offsetCollect( tree, aResult );
    }
    catch( const ClipperLib::clipperException& )
    {
        aResult = CLIPPER_TREE();
        return false;
    }

    // The root only holds the top-level outlines as children and has no polygon of its own.
    aResult.m_polygon.clear();
    return true;
}


bool Offset( const std::vector<CLIPPER_PATHS>& aGroups, bool aOpenLines, const OFFSET_SETTINGS& aSettings,
             double aDelta, CLIPPER_PATHS& aResult )
{
    aResult.clear();

    try
    {
        ClipperLib::ClipperOffset offset;
        ClipperLib::Paths         paths;
        offsetPrepare( offset, aGroups, aOpenLines, aSettings );
        offset.Execute( paths, aDelta );

        // A flat list: which path lies inside which is not passed on.
        for( const ClipperLib::Path& path : paths )
            aResult.push_back( offsetFromPath( path ) );
    }
    catch( const ClipperLib::clipperException& )
    {
        aResult.clear();
        return false;
    }

    return true;
}


bool UnitePositive( const CLIPPER_PATHS& aPaths, CLIPPER_TREE& aResult )
{
    aResult = CLIPPER_TREE();

    try
    {
        ClipperLib::Clipper  clipper;
        ClipperLib::PolyTree tree;
        clipper.PreserveCollinear( false );

        for( const CLIPPER_PATH& path : aPaths )
        {
            // The library refuses degenerate paths by returning false; they add nothing anyway.
            clipper.AddPath( offsetToPath( path ), ClipperLib::ptSubject, true );
        }

        // Only areas with a winding number above zero are filled, so the direction of each path
        // matters: an area enclosed only by a negatively oriented path disappears.
        if( !clipper.Execute( ClipperLib::ctUnion, tree, ClipperLib::pftPositive, ClipperLib::pftPositive ) )
            return false;

        offsetCollect( tree, aResult );
    }
    catch( const ClipperLib::clipperException& )
    {
        aResult = CLIPPER_TREE();
        return false;
    }

    aResult.m_polygon.clear();
    return true;
}


// Each removal is measured against the neighbours left at that moment, so aEpsilon limits a single
// step and not the total distance from the original path. For the open path (0, 0), (5, 1), (10,
// 0) with aEpsilon 2, the middle point has squared distance 1, below 4, and is dropped.
CLIPPER_PATH SimplifyPath( const CLIPPER_PATH& aPath, double aEpsilon, bool aClosed )
{
    const size_t n = aPath.size();
    const size_t minimum = aClosed ? 3 : 2;

    if( n <= minimum || aEpsilon <= 0.0 )
        return aPath;

    const double        epsSq = aEpsilon * aEpsilon;
    const double        never = std::numeric_limits<double>::infinity();
    std::vector<size_t> prev( n );
    std::vector<size_t> next( n );
    std::vector<double> dist( n, never );
    std::vector<bool>   removed( n, false );

    for( size_t i = 0; i < n; ++i )
    {
        // The links form a ring even for an open path; its ends are never measured or removed, so
        // the wrap has no effect there.
        prev[i] = ( i + n - 1 ) % n;
        next[i] = ( i + 1 ) % n;
    }

    auto removable = [&]( size_t i )
    {
        return aClosed || ( i != 0 && i != n - 1 );
    };

    auto measure = [&]( size_t i )
    {
        return removable( i ) ? simplifyLineDistSq( aPath[i], aPath[prev[i]], aPath[next[i]] ) : never;
    };

    using ENTRY = std::pair<double, size_t>;
    // Smallest distance on top, and the lower index first on a tie.
    std::priority_queue<ENTRY, std::vector<ENTRY>, std::greater<ENTRY>> queue;

    for( size_t i = 0; i < n; ++i )
    {
        dist[i] = measure( i );

        // Strictly less: a point exactly aEpsilon away stays.
        if( dist[i] < epsSq )
            queue.push( { dist[i], i } );
    }

    size_t left = n;

    while( !queue.empty() && left > minimum )
    {
        const auto [d, i] = queue.top();
        queue.pop();

        // Stale entries: the point is gone or its neighbours changed since.
        if( removed[i] || d != dist[i] )
            continue;

        removed[i] = true;
        --left;
        // The point is unlinked before its neighbours are measured again, so their new distances
        // use the new lines. Their old queue entries stay behind and are recognised by a distance
        // that no longer matches dist.
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];

        for( size_t j : { prev[i], next[i] } )
        {
            dist[j] = measure( j );

            if( dist[j] < epsSq )
                queue.push( { dist[j], j } );
        }
    }

    CLIPPER_PATH out;
    out.reserve( left );

    // Removal only sets flags, so the remaining points keep their original order and their z.
    for( size_t i = 0; i < n; ++i )
    {
        if( !removed[i] )
            out.push_back( aPath[i] );
    }

    return out;
}


CLIPPER_PATHS SimplifyPaths( const CLIPPER_PATHS& aPaths, double aEpsilon, bool aClosed )
{
    // Gives one output path for each input path, in the same order.
    CLIPPER_PATHS out;
    out.reserve( aPaths.size() );

    for( const CLIPPER_PATH& path : aPaths )
        out.push_back( SimplifyPath( path, aEpsilon, aClosed ) );

    return out;
}


void RecordOffsetsForTesting( std::vector<OFFSET_SETTINGS>* aLog )
{
    // Null turns the recording off.
    s_offsetLog = aLog;
}
} // namespace CLIPPER_ADAPTER
