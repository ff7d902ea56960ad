/*
 * Runs boolean operations on polygon sets through Clipper and repairs sets whose contours overlap,
 * touch themselves or have lost their hole structure. An operation turns both operands into flat
 * point runs, lets CLIPPER_ADAPTER combine them and rebuilds the polygons from the resulting tree,
 * where outlines and holes alternate by depth and an island in a hole becomes a polygon of its
 * own. The point buffers are kept per thread and stay leased until the import is done. Simplify is
 * a union with an empty set, run after necks of no width have been cut, and hole normalisation
 * builds on it.
 */
#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <span>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <wx/debug.h>
#include <wx/log.h>

#include <math/util.h>

#include "clipper_adapter.h"


namespace
{
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using WAIST_POINT = bg::model::point<int64_t, 2, bg::cs::cartesian>;
using WAIST_BOX = bg::model::box<WAIST_POINT>;
using TOUCH_POINT = bg::model::point<int32_t, 2, bg::cs::cartesian>;
using TOUCH_BOX = bg::model::box<TOUCH_POINT>;

template <typename BOX, typename POINT>
BOX clipSegmentBox( const VECTOR2I& aA, const VECTOR2I& aB )
{
    // A Boost box expects its smallest corner first, whichever way the segment runs.
    return BOX( POINT( std::min( aA.x, aB.x ), std::min( aA.y, aB.y ) ),
                POINT( std::max( aA.x, aB.x ), std::max( aA.y, aB.y ) ) );
}

/// Points aFrom .. aTo of aChain (indices wrapping), as a closed chain without arcs.
SHAPE_LINE_CHAIN clipChainPart( const SHAPE_LINE_CHAIN& aChain, int aFrom, int aTo )
{
    // aChain must have points, as the indices are taken modulo n.
    const int        n = aChain.PointCount();
    SHAPE_LINE_CHAIN part;

    for( int k = aFrom;; k = ( k + 1 ) % n )
    {
        part.Append( aChain.CPoint( k ) );

        // Tested after the append, so both ends are included and aFrom equal to aTo gives one
        // point. With 6 points, 4 to 1 gives 4, 5, 0, 1.
        if( k == aTo % n )
            break;
    }

    part.SetClosed( true );
    return part;
}

/// Appends a contour without arcs as a clipping path, turned as convertToClipper2 turns it; every
/// z -1. The area that tells the turn is summed on the way, as SHAPE_LINE_CHAIN::Area sums it.
void clipAppendPlain( const SHAPE_LINE_CHAIN& aChain, bool aRequiredOrientation, CLIPPER_RUNS& aRuns )
{
    const std::vector<VECTOR2I>& points = aChain.CPoints();
    // Earlier contours already sit in the same vector. The start is kept as an index, since
    // push_back may move the storage, and limits the reversal below to this contour.
    const size_t                 begin = aRuns.m_points.size();
    double                       sum = 0.0;

    if( !points.empty() )
    {
        const VECTOR2I* prev = &points.back();

        for( const VECTOR2I& p : points )
        {
            sum += ( double( prev->x ) + p.x ) * ( double( prev->y ) - p.y );
            aRuns.m_points.push_back( { p.x, p.y, -1 } );
            prev = &p;
        }
    }

    // The square (0,0), (10,0), (10,10), (0,10) sums to -200, an area of 100, and so counts as
    // orientation true: it is kept as it is for an outline and reversed for a hole. Open and empty
    // chains count as true as well.
    const bool orientation = !aChain.IsClosed() || points.empty() || -0.5 * sum >= 0.0;

    if( orientation != aRequiredOrientation )
        std::reverse( aRuns.m_points.begin() + begin, aRuns.m_points.end() );

    // Ends the path after any reversal, so that the next contour's points start a new one.
    aRuns.EndPath();
}

/// Buffers of the boolean operations, kept per thread between calls.
struct CLIP_SCRATCH
{
    CLIPPER_RUNS      m_subject;
    CLIPPER_RUNS      m_clip;
    CLIPPER_FLAT_TREE m_result;
    // Set while a lease holds these buffers, so that a nested operation on the same thread doesn't
    // overwrite them.
    bool              m_busy = false;
};

/// The thread's buffers while an operation holds them; a call made meanwhile (from a handler
/// run during the import) gets buffers of its own.
class CLIP_SCRATCH_LEASE
{
public:
    CLIP_SCRATCH_LEASE()
    {
        thread_local CLIP_SCRATCH s_scratch;

        if( s_scratch.m_busy )
        {
            // The nested case pays for an allocation; m_own stays null otherwise and the thread's
            // buffers keep their capacity from call to call.
            m_own = std::make_unique<CLIP_SCRATCH>();
            m_scratch = m_own.get();
        }
        else
        {
            m_scratch = &s_scratch;
        }

        m_scratch->m_busy = true;
    }

    // Clears the flag on whichever buffers were taken, also when the operation leaves by an
    // exception. A second copy of the lease would clear it too early, hence the deleted copying.
    ~CLIP_SCRATCH_LEASE() { m_scratch->m_busy = false; }

    CLIP_SCRATCH_LEASE( const CLIP_SCRATCH_LEASE& ) = delete;
    CLIP_SCRATCH_LEASE& operator=( const CLIP_SCRATCH_LEASE& ) = delete;

    CLIP_SCRATCH& operator*() const { return *m_scratch; }

private:
    CLIP_SCRATCH*                 m_scratch;
    std::unique_ptr<CLIP_SCRATCH> m_own;
};

/// The number of points from aFrom to aTo (wrapping), both ends included.
int clipPartLength( int aFrom, int aTo, int aCount )
{
    // The remainder is made positive by the second step, since % keeps the sign in C++. From 5 to
    // 1 of 6 points: -4 becomes 2, plus 1 gives 3, the points 5, 0 and 1.
    return ( ( aTo - aFrom ) % aCount + aCount ) % aCount + 1;
}
} // namespace


void SHAPE_POLY_SET::BooleanUnion( const SHAPE_POLY_SET& aOther )
{
    booleanOp( CLIP_TYPE::UNION, aOther );
}


void SHAPE_POLY_SET::BooleanSubtract( const SHAPE_POLY_SET& aOther )
{
    booleanOp( CLIP_TYPE::DIFFERENCE, aOther );
}


void SHAPE_POLY_SET::BooleanIntersection( const SHAPE_POLY_SET& aOther )
{
    booleanOp( CLIP_TYPE::INTERSECTION, aOther );
}


void SHAPE_POLY_SET::BooleanXor( const SHAPE_POLY_SET& aOther )
{
    booleanOp( CLIP_TYPE::XOR, aOther );
}


// The forms with two operands replace what this set held with the result; either operand may be
// this set itself.
void SHAPE_POLY_SET::BooleanUnion( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB )
{
    booleanOp( CLIP_TYPE::UNION, aA, aB );
}


void SHAPE_POLY_SET::BooleanSubtract( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB )
{
    booleanOp( CLIP_TYPE::DIFFERENCE, aA, aB );
}


void SHAPE_POLY_SET::BooleanIntersection( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB )
{
    booleanOp( CLIP_TYPE::INTERSECTION, aA, aB );
}


void SHAPE_POLY_SET::BooleanXor( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB )
{
    booleanOp( CLIP_TYPE::XOR, aA, aB );
}


void SHAPE_POLY_SET::booleanOp( CLIP_TYPE aType, const SHAPE_POLY_SET& aOtherShape )
{
    booleanOp( aType, *this, aOtherShape );
}


// Converts both operands into the leased buffers, runs the operation and imports the result into
// this set. The operands are read in full before m_polygons is touched, which is what lets
// Simplify and the forms with one operand pass *this.
void SHAPE_POLY_SET::booleanOp( CLIP_TYPE aType, const SHAPE_POLY_SET& aShape, const SHAPE_POLY_SET& aOtherShape,
                                bool aFractured )
{
    const bool curved = aShape.ArcCount() > 0 || aOtherShape.ArcCount() > 0;

    // A single curved outline against a set without outlines passes without a complaint, which is
    // the case of Simplify. The assertion doesn't end the call: the operation still runs, with the
    // arcs carried through z.
    if( ( aShape.OutlineCount() > 1 || aOtherShape.OutlineCount() > 0 ) && curved )
    {
        wxFAIL_MSG( wxS( "Boolean ops on curved polygons are not supported. You should call ClearArcs() before "
                         "carrying out the boolean operation." ) );
    }

    // Both conversions share these two tables, and the import reads them again to resolve the z
    // values of the result, so they have to outlive the clipping.
    std::vector<ARC_Z_VALUE> zValues;
    std::vector<SHAPE_ARC>   arcs;
    // Held to the end of the function, because importFlatTree still reads m_result out of these
    // buffers.
    CLIP_SCRATCH_LEASE       lease;
    CLIP_SCRATCH&            scratch = *lease;

    // Without arcs no z is ever looked up: the points alone, each contour turned as required.
    auto convert = [&]( const SHAPE_POLY_SET& aSet, CLIPPER_RUNS& aRuns )
    {
        // The buffers still hold the points of the thread's previous operation.
        aRuns.Clear();

        for( const POLYGON& polygon : aSet.m_polygons )
        {
            for( size_t i = 0; i < polygon.size(); ++i )
            {
                if( curved )
                {
                    // The first contour of a polygon is its outline and the others are holes, so i
                    // == 0 asks for opposite turns.
                    const CLIPPER_PATH path = polygon[i].convertToClipper2( i == 0, zValues, arcs );
                    aRuns.m_points.insert( aRuns.m_points.end(), path.begin(), path.end() );
                    aRuns.EndPath();
                }
                else
                {
                    clipAppendPlain( polygon[i], i == 0, aRuns );
                }
            }
        }
    };

    if( curved )
        zValues.reserve( size_t( aShape.TotalVertices() ) + size_t( aOtherShape.TotalVertices() ) );

    scratch.m_subject.m_points.reserve( size_t( aShape.TotalVertices() ) );
    scratch.m_clip.m_points.reserve( size_t( aOtherShape.TotalVertices() ) );
    convert( aShape, scratch.m_subject );
    convert( aOtherShape, scratch.m_clip );

    // The operands are copied: an operand that is this set can go now, its memory free for the
    // clipping.
    if( &aShape == this || &aOtherShape == this )
        m_polygons.clear();

    // Without arcs every output point is a plain point: nothing to recover from z.
    CLIPPER_ADAPTER::Execute( aType, scratch.m_subject, scratch.m_clip, false, arcs.empty() ? nullptr : &zValues,
                              scratch.m_result );

    importFlatTree( scratch.m_result, zValues, arcs, aFractured );
}


// Rebuilds the set from a flat tree in which a contour is followed directly by everything inside
// it, and m_after is the index just past that block. Jumping from m_after to m_after therefore
// visits just the top level contours. m_after must be greater than the contour's own index, or the
// loop would not end.
void SHAPE_POLY_SET::importFlatTree( const CLIPPER_FLAT_TREE& aTree, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                     const std::vector<SHAPE_ARC>& aArcBuffer, bool aFractured )
{
    m_polygons.clear();

    for( size_t node = 0; node < aTree.m_contours.size(); node = aTree.m_contours[node].m_after )
    {
        if( aFractured )
            importFlatNodeFractured( aTree, node, aZValueBuffer, aArcBuffer );
        else
            importFlatNode( aTree, node, aZValueBuffer, aArcBuffer );
    }
}


// Adds the outline aNode with its direct holes as one polygon, and what lies inside those holes as
// further polygons. Take contour 0 with m_after 4, hole 1 with m_after 3, island 2 with m_after 3
// and hole 3 with m_after 4: the polygon gets holes 1 and 3, and island 2 is imported by the
// recursive call. The island is stored first, since the outer polygon is pushed last.
void SHAPE_POLY_SET::importFlatNode( const CLIPPER_FLAT_TREE& aTree, size_t aNode,
                                     const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                     const std::vector<SHAPE_ARC>& aArcBuffer )
{
    auto points = [&]( size_t aContour )
    {
        const CLIPPER_FLAT_TREE::CONTOUR& contour = aTree.m_contours[aContour];
        // A view into the tree's own points without a copy, m_end excluded; the tree must stay
        // unchanged during the import.
        return std::span<const CLIPPER_POINT>( aTree.m_points.data() + contour.m_begin,
                                               contour.m_end - contour.m_begin );
    };

    const size_t after = aTree.m_contours[aNode].m_after;
    size_t       holes = 0;

    // Counted first so that the polygon is reserved once and its contours aren't moved while it
    // grows.
    for( size_t hole = aNode + 1; hole < after; hole = aTree.m_contours[hole].m_after )
        ++holes;

    POLYGON polygon;
    polygon.reserve( holes + 1 );
    polygon.emplace_back( points( aNode ), aZValueBuffer, aArcBuffer );

    for( size_t hole = aNode + 1; hole < after; hole = aTree.m_contours[hole].m_after )
    {
        polygon.emplace_back( points( hole ), aZValueBuffer, aArcBuffer );

        for( size_t island = hole + 1; island < aTree.m_contours[hole].m_after;
             island = aTree.m_contours[island].m_after )
        {
            importFlatNode( aTree, island, aZValueBuffer, aArcBuffer );
        }
    }

    m_polygons.push_back( std::move( polygon ) );
}


// Does the work of importFlatTree for a tree of nested nodes, where the children are held by the
// node itself.
void SHAPE_POLY_SET::importTree( const CLIPPER_TREE& aTree, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                 const std::vector<SHAPE_ARC>& aArcBuffer )
{
    m_polygons.clear();

    for( const CLIPPER_TREE_NODE& node : aTree.m_children )
        importTreeNode( node, aZValueBuffer, aArcBuffer );
}


// A node is an outline, its children are holes and their children are islands. An island starts
// again as an outline through the recursion, and is pushed before the polygon around it.
void SHAPE_POLY_SET::importTreeNode( const CLIPPER_TREE_NODE& aNode, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                     const std::vector<SHAPE_ARC>& aArcBuffer )
{
    POLYGON polygon;
    polygon.reserve( aNode.m_children.size() + 1 );
    polygon.emplace_back( aNode.m_polygon, aZValueBuffer, aArcBuffer );

    for( const CLIPPER_TREE_NODE& hole : aNode.m_children )
    {
        polygon.emplace_back( hole.m_polygon, aZValueBuffer, aArcBuffer );

        for( const CLIPPER_TREE_NODE& island : hole.m_children )
            importTreeNode( island, aZValueBuffer, aArcBuffer );
    }

    m_polygons.push_back( std::move( polygon ) );
}


// Rebuilds polygons from a plain list of paths, where just the turn tells outline from hole. A
// path with positive area starts a new polygon and the paths after it join as its holes, so the
// order of aPaths matters: holes have to follow their own outline.
void SHAPE_POLY_SET::importPaths( const CLIPPER_PATHS& aPaths, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                  const std::vector<SHAPE_ARC>& aArcBuffer )
{
    m_polygons.clear();
    POLYGON path;   // the polygon being gathered

    for( const CLIPPER_PATH& clipperPath : aPaths )
    {
        double area = 0.0;

        if( clipperPath.size() >= 3 )
        {
            const CLIPPER_POINT* prev = &clipperPath.back();

            for( const CLIPPER_POINT& cur : clipperPath )
            {
                // The square (0,0), (10,0), (10,10), (0,10) sums to 200, an area of 100, and is an
                // outline; the same points in reverse give -100 and a hole. A path of fewer than 3
                // points keeps area 0 and is taken as a hole.
                area += ( double( prev->y ) + double( cur.y ) ) * ( double( prev->x ) - double( cur.x ) );
                prev = &cur;
            }

            area *= 0.5;
        }

        if( area > 0.0 )
        {
            if( !path.empty() )
                m_polygons.push_back( std::move( path ) );

            // After the move the vector's content is unspecified, and when path was empty nothing
            // was moved; clearing makes both cases the same.
            path.clear();
            path.emplace_back( clipperPath, aZValueBuffer, aArcBuffer );
        }
        else
        {
            if( path.empty() )
            {
                // Without an outline there is nothing to attach the hole to, so the path is
                // reported and dropped.
                wxASSERT_MSG( !path.empty(), wxS( "Cannot add a hole before an outline" ) );
                continue;
            }

            path.emplace_back( clipperPath, aZValueBuffer, aArcBuffer );
        }
    }

    // The last polygon has no following outline to push it.
    if( !path.empty() )
        m_polygons.push_back( std::move( path ) );
}


// Builds the set from loose contours by a union with nothing. The points go in as they are, not
// turned to a required orientation, so the fill rule chosen by aEvenOdd decides which areas are
// filled. No z table is passed, so the import gets empty ones.
void SHAPE_POLY_SET::buildFromPaths( const std::vector<SHAPE_LINE_CHAIN>& aPaths, bool aEvenOdd )
{
    CLIPPER_RUNS paths;

    for( const SHAPE_LINE_CHAIN& chain : aPaths )
    {
        for( const VECTOR2I& p : chain.CPoints() )
            paths.m_points.push_back( { p.x, p.y, 0 } );

        paths.EndPath();
    }

    CLIPPER_FLAT_TREE tree;
    CLIPPER_ADAPTER::Execute( CLIP_TYPE::UNION, paths, {}, aEvenOdd, nullptr, tree );
    importFlatTree( tree, {}, {}, false );
}


// The waists are cut first, while the outline still has the two edges that run along each other;
// the union then merges what overlaps.
void SHAPE_POLY_SET::Simplify()
{
    splitAtExteriorWaists();
    booleanOp( CLIP_TYPE::UNION, *this, SHAPE_POLY_SET() );
}


// Tells whether two nearly collinear edges run along each other with nothing of the set on either
// side. splitAtExteriorWaists has checked the collinearity before it calls this.
bool SHAPE_POLY_SET::isExteriorWaist( const SEG& aA, const SEG& aB ) const
{
    std::array<VECTOR2I, 4> pts = { aA.A, aA.B, aB.A, aB.B };

    // Sorting along the longer axis of aA puts the four ends in their order on the common line, so
    // the middle two bound the shared stretch. Edges from 0 to 100 and from 40 to 160 on one
    // horizontal line give 40 and 100, with the middle at 70.
    if( std::abs( int64_t( aA.B.x ) - aA.A.x ) < std::abs( int64_t( aA.B.y ) - aA.A.y ) )
    {
        std::sort( pts.begin(), pts.end(),
                   []( const VECTOR2I& l, const VECTOR2I& r ) { return l.y < r.y || ( l.y == r.y && l.x < r.x ); } );
    }
    else
    {
        std::sort( pts.begin(), pts.end(),
                   []( const VECTOR2I& l, const VECTOR2I& r ) { return l.x < r.x || ( l.x == r.x && l.y < r.y ); } );
    }

    const VECTOR2I& p = pts[1];
    const VECTOR2I& q = pts[2];
    const VECTOR2I  mid( QoROUND( int( p.x + q.x ) * 0.5 ), QoROUND( int( p.y + q.y ) * 0.5 ) );

    const int64_t dx = int64_t( q.x ) - p.x;
    const int64_t dy = int64_t( q.y ) - p.y;
    int64_t       length;

    if( std::abs( dx ) == std::abs( dy ) )
        length = QoROUND( double( std::abs( dx ) ) * 1.4142135623730951 );
    else if( dx == 0 )
        length = std::abs( dy );
    else if( dy == 0 )
        length = std::abs( dx );
    else
        length = QoROUND( std::hypot( double( dx ), double( dy ) ) );

    // A shared stretch of 25 units or less is no waist. This also rules out p equal to q, which
    // would give no direction to step off from.
    if( length <= 25 )
        return false;

    int offX;
    int offY;

    if( std::abs( dx ) == std::abs( dy ) )
    {
        offX = offY = QoROUND( 7.0710678118654755 );
    }
    else
    {
        // Builds a step of about 10 units at right angles to the stretch. For dx 30 and dy 40 the
        // sum is 2500, so offX is the root of 64 and offY the root of 36; with the signs set below
        // the step is (-8, 6).
        const int64_t sum = dx * dx + dy * dy;
        offX = QoROUND( std::sqrt( double( rescale( int64_t( 100 ), dy * dy, sum ) ) ) );
        offY = QoROUND( std::sqrt( double( rescale( int64_t( 100 ), dx * dx, sum ) ) ) );
    }

    offY = dx < 0 ? -offY : offY;
    offX = -dy < 0 ? -offX : offX;

    const VECTOR2I offset( offX, offY );

    // The set being filled on even one side means the edges bound an area there, and cutting would
    // not separate a bare neck.
    if( PointInside( mid + offset ) || PointInside( mid - offset ) )
        return false;

    wxLogTrace( wxS( "collinear" ), wxS( "Found exterior waist between (%d,%d)-(%d,%d) and (%d,%d)-(%d,%d)" ),
                aA.A.x, aA.A.y, aA.B.x, aA.B.y, aB.A.x, aB.A.y, aB.B.x, aB.B.y );
    return true;
}


// Cuts an outline in two wherever isExteriorWaist accepts a pair of its edges, and starts over on
// the shortened outline until none is left. The size is read again on each pass, so the pieces
// appended to m_polygons are searched too.
void SHAPE_POLY_SET::splitAtExteriorWaists()
{
    using WAIST_ITEM = std::pair<WAIST_BOX, int>;

    for( size_t polyIdx = 0; polyIdx < m_polygons.size(); ++polyIdx )
    {
        bool again = true;

        while( again )
        {
            again = false;

            if( m_polygons[polyIdx].empty() )
                break;

            const SHAPE_LINE_CHAIN& outline = m_polygons[polyIdx][0];
            const int               n = outline.PointCount();

            if( n < 1 )
                break;

            std::vector<WAIST_ITEM> items;
            // Item i belongs to the edge from point i to point i + 1, and the search below relies
            // on that order when it takes items[i] as its query box.
            items.reserve( n );

            for( int i = 0; i < n; ++i )
            {
                items.emplace_back( clipSegmentBox<WAIST_BOX, WAIST_POINT>( outline.CPoint( i ),
                                                                             outline.CPoint( ( i + 1 ) % n ) ),
                                    i );
            }

            bgi::rtree<WAIST_ITEM, bgi::quadratic<8, 4>> tree( items.begin(), items.end() );
            int                                          foundI = -1;
            int                                          foundA = -1;

            for( int i = 0; i < n && foundI < 0; ++i )
            {
                const SEG segI( outline.CPoint( i ), outline.CPoint( ( i + 1 ) % n ) );

                for( auto it = tree.qbegin( bgi::intersects( items[i].first ) ); it != tree.qend(); ++it )
                {
                    const int a = it->second;

                    // An edge and its two neighbours meet by nature and are no waist; nor is a
                    // pair with the same two end points, skipped below.
                    if( a == i || a == ( i + 1 ) % n || a == ( i - 1 + n ) % n )
                        continue;

                    const SEG segA( outline.CPoint( a ), outline.CPoint( ( a + 1 ) % n ) );

                    if( ( segA.A == segI.A && segA.B == segI.B ) || ( segA.A == segI.B && segA.B == segI.A ) )
                        continue;

                    if( !segI.ApproxCollinear( segA, 10 ) || !isExteriorWaist( segI, segA ) )
                        continue;

                    foundI = i;
                    foundA = a;
                    break;
                }
            }

            if( foundI < 0 )
                break;

            // Both edges are dropped and each part closes on itself. With 8 points, edges 1 and 5
            // leave the parts 2 to 5 and 6, 7, 0, 1. Each part has at least 2 points and so fewer
            // than before, which ends the repetition.
            SHAPE_LINE_CHAIN first = clipChainPart( outline, foundI + 1, foundA );
            SHAPE_LINE_CHAIN second = clipChainPart( outline, foundA + 1, foundI );
            // Both parts are copied before this line because outline refers to the contour
            // replaced here, and the push_back may move the polygons. The next round takes the
            // reference anew.
            m_polygons[polyIdx][0] = std::move( first );
            m_polygons.push_back( POLYGON{ std::move( second ) } );
            again = true;
        }
    }
}


// Splits an outline where one of its vertices lies on the inside of another of its edges, so that
// each loop becomes an outline of its own. Appended pieces are searched in turn, since the size is
// read again on each pass.
void SHAPE_POLY_SET::splitSelfTouchingOutlines()
{
    using TOUCH_ITEM = std::pair<TOUCH_BOX, int>;

    for( size_t polyIdx = 0; polyIdx < m_polygons.size(); ++polyIdx )
    {
        while( !m_polygons[polyIdx].empty() )
        {
            const SHAPE_LINE_CHAIN& outline = m_polygons[polyIdx][0];
            const int               n = outline.PointCount();

            if( n <= 3 )
                break;

            auto matches = [&]( int v, int s )
            {
                // Edges v - 1 and v end at the vertex itself. Other edges that merely share its
                // position are turned away by the end point comparison below, so just a touch
                // between the ends counts.
                if( s == v || s == ( v - 1 + n ) % n )
                    return false;

                const VECTOR2I& pv = outline.CPoint( v );
                const SEG       seg( outline.CPoint( s ), outline.CPoint( ( s + 1 ) % n ) );
                return seg.A != pv && seg.B != pv && seg.SquaredDistance( pv ) == 0;
            };

            int foundV = -1;
            int foundS = -1;

            // Up to 31 points each vertex is tried against each edge. Larger outlines build a tree
            // of edge boxes and ask it with a box shrunk to the vertex; matches then does the
            // exact test on both ways.
            if( n <= 31 )
            {
                for( int v = 0; v < n && foundV < 0; ++v )
                {
                    for( int s = 0; s < n; ++s )
                    {
                        if( matches( v, s ) )
                        {
                            foundV = v;
                            foundS = s;
                            break;
                        }
                    }
                }
            }
            else
            {
                std::vector<TOUCH_ITEM> items;
                items.reserve( n );

                for( int i = 0; i < n; ++i )
                {
                    items.emplace_back( clipSegmentBox<TOUCH_BOX, TOUCH_POINT>( outline.CPoint( i ),
                                                                                 outline.CPoint( ( i + 1 ) % n ) ),
                                        i );
                }

                bgi::rtree<TOUCH_ITEM, bgi::quadratic<8, 4>> tree( items.begin(), items.end() );

                for( int v = 0; v < n && foundV < 0; ++v )
                {
                    const VECTOR2I& pv = outline.CPoint( v );
                    const TOUCH_BOX box( TOUCH_POINT( pv.x, pv.y ), TOUCH_POINT( pv.x, pv.y ) );

                    for( auto it = tree.qbegin( bgi::intersects( box ) ); it != tree.qend(); ++it )
                    {
                        if( matches( v, it->second ) )
                        {
                            foundV = v;
                            foundS = it->second;
                            break;
                        }
                    }
                }
            }

            if( foundV < 0 )
                break;

            // A part of two points encloses nothing, so the search of this outline ends here
            // rather than store it.
            if( clipPartLength( foundS + 1, foundV, n ) <= 2 || clipPartLength( foundV, foundS, n ) <= 2 )
                break;

            // The vertex goes into both parts. With 8 points, vertex 2 on edge 5 gives 6, 7, 0, 1,
            // 2 and 2, 3, 4, 5, together one point more than before. As each part has at least 3,
            // both are smaller than the outline, and the loop ends.
            SHAPE_LINE_CHAIN first = clipChainPart( outline, foundS + 1, foundV );
            SHAPE_LINE_CHAIN second = clipChainPart( outline, foundV, foundS );
            m_polygons[polyIdx][0] = std::move( first );
            m_polygons.push_back( POLYGON{ std::move( second ) } );
        }
    }
}


// Forgets which contour was an outline or a hole and works it out again from how they lie inside
// each other: an even number of contours around one makes it an outline, an odd number a hole.
void SHAPE_POLY_SET::RebuildHolesFromContours()
{
    std::vector<SHAPE_LINE_CHAIN> contours;

    for( const POLYGON& polygon : m_polygons )
    {
        for( const SHAPE_LINE_CHAIN& contour : polygon )
            contours.push_back( contour );
    }

    const int                  count = int( contours.size() );
    std::vector<std::set<int>> containedBy( count );
    std::vector<std::set<int>> contains( count );

    // A contour without points has nothing to be tested by; it stays top level and contains nothing.
    for( int i = 0; i < count; ++i )
    {
        if( contours[i].PointCount() == 0 )
            continue;

        for( int j = 0; j < count; ++j )
        {
            // The first point stands for the whole contour, which presumes that contours don't
            // cross each other.
            if( i != j && contours[j].PointCount() > 0 && contours[i].PointInside( contours[j].CPoint( 0 ) ) )
            {
                contains[i].insert( j );
                containedBy[j].insert( i );
            }
        }
    }

    SHAPE_POLY_SET result;

    // Adds one contour and then those directly inside it. aPath lists the contours around it from
    // the outside in, and aParent is the index of the outline that takes it if it is a hole. The
    // lambda receives itself as aSelf because it has no name to call, and the stated return type
    // is needed for that recursion.
    auto place = [&]( auto& aSelf, int aContour, int aParent, const std::vector<int>& aPath ) -> void
    {
        // By now the contours around this one should be just those on the path; the assertions
        // check that nothing is missing or left over.
        std::set<int> relParents = containedBy[aContour];

        for( int p : aPath )
        {
            const size_t erased = relParents.erase( p );
            wxASSERT( erased > 0 );
        }

        wxASSERT( relParents.size() == 0 );

        int parent = aParent;

        if( aPath.size() % 2 == 1 )
        {
            const int parentOutlineId = aParent;
            wxASSERT( parentOutlineId != -1 );

            if( parentOutlineId != -1 )
                result.AddHole( contours[aContour], parentOutlineId );

            // What lies in a hole starts a new outline, so there is no parent to hand on.
            parent = -1;
        }
        else
        {
            parent = result.AddOutline( contours[aContour] );
        }

        std::vector<int> path = aPath;
        path.push_back( aContour );
        const std::set<int> wanted( path.begin(), path.end() );

        for( int d : contains[aContour] )
        {
            // An exact match finds the direct children. If A holds B and B holds C, C is contained
            // by A and B: from A the wanted set is A alone, which takes B and leaves C until B is
            // placed. C then has two contours around it and becomes an outline.
            if( containedBy[d] == wanted )
                aSelf( aSelf, d, parent, path );
        }
    };

    for( int c = 0; c < count; ++c )
    {
        if( containedBy[c].empty() )
            place( place, c, -1, {} );
    }

    m_polygons = std::move( result.m_polygons );
    // The stored triangles and the hash describe the old arrangement and are dropped with it.
    m_triangulatedPolygons.clear();
    m_triangulationValid = false;
    m_hash = CHECKSUM();
    m_hashValid = false;
}


// Takes the holes off the first polygon, simplifies the outlines and the holes apart from each
// other, and subtracts the holes again. Holes that overlap each other or reach past the outline so
// end up as proper contours. Returns the number of outlines left, which may be 0.
int SHAPE_POLY_SET::NormalizePolygonHoles()
{
    // The caller is meant to give at least one polygon; an empty set simply stays empty.
    if( m_polygons.empty() )
        return 0;

    SHAPE_POLY_SET holes;

    while( m_polygons[0].size() > 1 )
    {
        // Each hole becomes an outline in its own set, so that it is a filled area that can be
        // subtracted. Taking them from the back leaves the outline at index 0 in place.
        holes.AddOutline( m_polygons[0].back() );
        m_polygons[0].pop_back();
    }

    // Has to wait until the holes are out, since the union then sees the first outline as a solid
    // area.
    Simplify();

    if( holes.OutlineCount() > 0 )
    {
        // Merges overlapping holes, so that the subtraction gets areas that don't cover each
        // other.
        holes.Simplify();
        BooleanSubtract( holes );
    }

    if( OutlineCount() > 0 )
        RemoveNullSegments();

    return OutlineCount();
}
