/*
 * Exercises polygon sets in layers: line chains turned into clipping-library paths and back, the
 * boolean operations, and the steps that normalise, fracture and unfracture a set. The small
 * builders at the top supply rectangles and an arc-topped dome, and the tests compare the outcome
 * with contours, counts and areas worked out by hand. Where a hand-made answer would be too long,
 * a slower scan over all edges computes the expected ring, or two routes to the same result are
 * compared. The choice between the two fracture variants and the forced clipping failure are
 * settings that outlast a single call, so a test that changes one has to put it back.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <log_capture.h>
#include <geometry/clipper_path.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <math/util.h>
#include <revizi_tuning.h>

#include "clipper_adapter.h"
#include "poly_set_probe.h"


namespace
{
using PTS = std::vector<VECTOR2I>;

// With aX0 < aX1 and aY0 < aY1 the corners run counter-clockwise, so the signed area is positive,
// and the chain starts at (aX0, aY0). Several tests depend on that start and direction, so
// changing the order here changes expected contours further down.
SHAPE_LINE_CHAIN clipRect( int aX0, int aY0, int aX1, int aY1 )
{
    return SHAPE_LINE_CHAIN( PTS{ { aX0, aY0 }, { aX1, aY0 }, { aX1, aY1 }, { aX0, aY1 } }, true );
}

SHAPE_POLY_SET clipRectSet( int aX0, int aY0, int aX1, int aY1 )
{
    return SHAPE_POLY_SET( clipRect( aX0, aY0, aX1, aY1 ) );
}

/// The points turned counter-clockwise and started at the smallest (x, y), collinear points kept:
/// compares contours whatever the clipping library did with the start and direction.
PTS canonical( const SHAPE_LINE_CHAIN& aChain )
{
    SHAPE_LINE_CHAIN chain = aChain;
    chain.SetClosed( true );

    // Area( false ) keeps its sign, and a negative value means clockwise, so such a chain is
    // turned round before its points are taken.
    if( chain.Area( false ) < 0 )
        chain = chain.Reversed();

    PTS pts = chain.CPoints();
    // An empty chain passes through unharmed: min_element then returns end() and the rotate does
    // nothing. If the smallest point occurs more than once, the first occurrence becomes the
    // start, so a ring that visits it twice can still come out in two ways.
    auto lowest = std::min_element( pts.begin(), pts.end(),
                                    []( const VECTOR2I& a, const VECTOR2I& b )
                                    { return a.x < b.x || ( a.x == b.x && a.y < b.y ); } );
    std::rotate( pts.begin(), lowest, pts.end() );
    return pts;
}

/// A closed clockwise chain: an arc bulging upward over (0,0)-(100,0), then a box below.
SHAPE_LINE_CHAIN clipDome()
{
    SHAPE_LINE_CHAIN chain;
    // The arc runs left to right through (50,50), a half circle of radius 50 about (50,0). The box
    // points then go down the right side and back along the bottom, which makes the ring
    // clockwise; the conversion test depends on this.
    chain.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 50, 50 ), VECTOR2I( 100, 0 ), 0 ), 5 );
    chain.Append( VECTOR2I( 100, -40 ) );
    chain.Append( VECTOR2I( 0, -40 ) );
    chain.SetClosed( true );
    return chain;
}

// Chooses the fracture variant for as long as the object lives. Keep one alive at a time: the
// destructor clears the tuning source instead of bringing back an earlier one, and the value sits
// in a static that a second object would overwrite.
class TUNING_OVERRIDE
{
public:
    explicit TUNING_OVERRIDE( bool aCacheFriendly )
    {
        s_cacheFriendly = aCacheFriendly;
        SetReviziTuningSource( []()
                               {
                                   // Starts from a default REVIZI_TUNING, so the one setting under
                                   // test is all that differs. The lambda captures nothing and
                                   // reads the static each time it is called.
                                   REVIZI_TUNING tuning;
                                   tuning.m_EnableCacheFriendlyFracture = s_cacheFriendly;
                                   return tuning;
                               } );
    }

    ~TUNING_OVERRIDE() { SetReviziTuningSource( nullptr ); }

private:
    static inline bool s_cacheFriendly = false;
};
} // namespace


TEST( LineChainClipperConversion, OrientsOffsetsAndRoundTrips )
{
    SHAPE_LINE_CHAIN dome = clipDome();
    ASSERT_EQ( dome.ArcCount(), 1u );
    ASSERT_LT( dome.Area( false ), 0.0 );   // clockwise as built

    // With one record present beforehand, a conversion that numbered its points from 0 instead of
    // from the buffer's current size would be noticed: the first z has to be 1.
    std::vector<ARC_Z_VALUE> zValues{ { -1, -1 } };   // one record already there
    std::vector<SHAPE_ARC>   arcs;
    // Passing true asks for the direction opposite to the dome's own clockwise one, so this call
    // must reverse the points. The later call with false keeps them as built.
    CLIPPER_PATH             path = dome.convertToClipper2( true, zValues, arcs );

    // Reversed: points backwards, the arc turned round.
    ASSERT_EQ( path.size(), size_t( dome.PointCount() ) );
    const PTS& pts = dome.CPoints();

    for( size_t i = 0; i < path.size(); ++i )
    {
        // Path point i is chain point n - 1 - i. So path[0] is the last point appended, (0,-40),
        // and carries z 1.
        EXPECT_EQ( VECTOR2I( int( path[i].x ), int( path[i].y ) ), pts[pts.size() - 1 - i] ) << i;
        EXPECT_EQ( path[i].z, int64_t( i + 1 ) );
    }

    ASSERT_EQ( arcs.size(), 1u );
    // The arc has to be turned with the points: it now starts at (100,0), where the dome's own arc
    // ends.
    EXPECT_EQ( arcs[0].GetP0(), dome.CArcs()[0].GetP1() );

    // A second chain continues both buffers: z after the first's records, arc indices offset.
    CLIPPER_PATH second = dome.convertToClipper2( false, zValues, arcs );
    // The buffer holds the one initial record plus one for each point of the first path, so the
    // second path starts at 1 + path.size().
    EXPECT_EQ( second.front().z, int64_t( 1 + path.size() ) );
    ASSERT_EQ( arcs.size(), 2u );
    bool sawOffsetArc = false;

    for( const CLIPPER_POINT& p : second )
    {
        // Arc 0 belongs to the first conversion. A point of the second path may refer to no arc or
        // to arc 1; a 0 here would mean that the offset into the shared arc buffer was left out.
        const ARC_Z_VALUE& record = zValues[size_t( p.z )];
        EXPECT_NE( record.m_firstArc, 0 );
        sawOffsetArc = sawOffsetArc || record.m_firstArc == 1;
    }

    EXPECT_TRUE( sawOffsetArc );

    // The same orientation back: points, arcs and entries as they were.
    SHAPE_LINE_CHAIN back( second, zValues, arcs );
    EXPECT_TRUE( back.IsClosed() );
    EXPECT_EQ( canonical( back ), canonical( dome ) );
    // The shared buffer holds two arcs, yet the chain takes over just the one its records refer
    // to.
    ASSERT_EQ( back.ArcCount(), 1u );
    EXPECT_EQ( back.CArcs()[0].GetP0(), dome.CArcs()[0].GetP0() );
    // The entries are equal only if the shared buffer's arc index 1 has been renumbered to 0, the
    // index within the chain itself.
    EXPECT_EQ( back.CShapes(), dome.CShapes() );

    // An open chain comes back closed.
    SHAPE_LINE_CHAIN open( PTS{ { 0, 0 }, { 10, 0 }, { 10, 10 } }, false );
    std::vector<ARC_Z_VALUE> z2;
    std::vector<SHAPE_ARC>   a2;
    EXPECT_TRUE( SHAPE_LINE_CHAIN( open.convertToClipper2( true, z2, a2 ), z2, a2 ).IsClosed() );
}


TEST( LineChainClipperConversion, BadZAndArcIndices )
{
    // Record 0 refers to the one existing arc. Record 1 refers to arc 5, which lies beyond the end
    // of arcs.
    const std::vector<ARC_Z_VALUE> zValues{ { 0, -1 }, { 5, -1 } };
    const std::vector<SHAPE_ARC>   arcs{ SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 5, 5 ), VECTOR2I( 10, 0 ), 0 ) };

    // None of these z values selects a record: -1 is below the range, 2 is one past the two
    // records, and 2^33 + 7 does not even fit in 32 bits. Such points become plain points without
    // an error.
    SHAPE_LINE_CHAIN plain( CLIPPER_PATH{ { 0, 0, -1 }, { 10, 0, 2 }, { 10, 10, ( 1LL << 33 ) + 7 } }, zValues, arcs );
    EXPECT_EQ( plain.PointCount(), 3 );
    EXPECT_EQ( plain.ArcCount(), 0u );

    for( const auto& entry : plain.CShapes() )
        EXPECT_EQ( entry.first, SHAPE_LINE_CHAIN::SHAPE_IS_PT );

    // Here z 1 is a valid record index, but its record leads to arc 5 of a one-element buffer.
    // Unlike a z out of range, this is reported by an exception.
    EXPECT_THROW( SHAPE_LINE_CHAIN( CLIPPER_PATH{ { 0, 0, 1 }, { 10, 0, -1 }, { 10, 10, -1 } }, zValues, arcs ),
                  std::out_of_range );
}


TEST( LineChainClipperConversion, DuplicateKeepsEntriesAndOverflowIsClamped )
{
    const std::vector<ARC_Z_VALUE> zValues{ { -1, -1 }, { 0, -1 } };
    const std::vector<SHAPE_ARC>   arcs{ SHAPE_ARC( VECTOR2I( 10, 0 ), VECTOR2I( 15, 5 ), VECTOR2I( 20, 0 ), 0 ) };

    // The dropped repeat of (0,0) must not shift the arc entries of the later points.
    SHAPE_LINE_CHAIN chain( CLIPPER_PATH{ { 0, 0, 0 }, { 0, 0, 0 }, { 10, 0, 1 }, { 15, 5, 1 }, { 20, 0, 1 },
                                          { 20, -10, 0 } },
                            zValues, arcs );
    ASSERT_EQ( chain.PointCount(), 5 );

    for( int i = 0; i < chain.PointCount(); ++i )
    {
        // On the arc are (10,0), (15,5) and (20,0); (0,0) fails the x test and (20,-10) the y
        // test. Had the entry of the dropped repeat stayed behind, (10,0) would read as a plain
        // point.
        const bool onArc = chain.CPoint( i ).y >= 0 && chain.CPoint( i ).x >= 10;
        EXPECT_EQ( chain.IsArcPoint( i ), onArc ) << chain.CPoint( i ).x << "," << chain.CPoint( i ).y;
    }

    // Must exist before the chain below is built, because the overflow assertion is raised during
    // that construction.
    ASSERT_RECORDER  recorder;
    // Five above the int maximum, so +big has to stop at the maximum and -big, which is below the
    // int minimum, at the minimum. Plain narrowing would wrap round to the other sign.
    const int64_t    big = int64_t( std::numeric_limits<int>::max() ) + 5;
    SHAPE_LINE_CHAIN wide( CLIPPER_PATH{ { 0, 0, -1 }, { big, 0, -1 }, { big, -big, -1 } }, {}, {} );
    EXPECT_EQ( wide.CPoint( 1 ).x, std::numeric_limits<int>::max() );
    EXPECT_EQ( wide.CPoint( 2 ).y, std::numeric_limits<int>::min() );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Overflow" ) ) ) << recorder.Describe();
}


TEST( ClipperZRule, EdgeArcAndCrossing )
{
    // Records: 0 plain, 1 and 2 inside arc 0, 3 and 4 inside arc 1, 5 where arc 0 ends and 1 starts.
    const std::vector<ARC_Z_VALUE> z{ { -1, -1 }, { 0, -1 }, { 0, -1 }, { 1, -1 }, { 1, -1 }, { 0, 1 } };

    struct CASE
    {
        // bottom and top are indices into z for the two ends of an edge; arc is the arc both ends
        // share, or -1 when there is none.
        int64_t bottom, top, arc;
    };

    // Direction matters at the junction record 5. As the top end it matches either of its arcs, so
    // 2->5 gives 0 and 3->5 gives 1. As the bottom end it stands for its second arc alone, so 5->3
    // gives 1 but 5->1 gives -1.
    const CASE cases[] = {
        { 1, 2, 0 },     // inside arc 0: found like any other arc
        { 3, 4, 1 },
        { 1, 3, -1 },    // spans two arcs
        { 0, 1, -1 },    // plain bottom
        { 1, 0, -1 },    // plain top
        { 1, 5, 0 },     // arc 0 up to where it ends
        { 5, 3, 1 },     // from the junction into arc 1
        { 5, 1, -1 },    // the junction's arc is the second one
        { 3, 5, 1 },     // arc 1 up to where it starts: the junction's second arc
        { 2, 5, 0 },     // arc 0 up to where it ends: the junction's first arc
        { 99, 1, -1 },   // outside the buffer
        { 1, -1, -1 },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( CLIPPER_ADAPTER::EdgeArc( z, c.bottom, c.top ), c.arc ) << c.bottom << "->" << c.top;

    // The first two indices are one edge and the last two the other. Edge 1-2 lies on arc 0 and
    // edge 3-4 on arc 1, so the crossing records both.
    EXPECT_EQ( CLIPPER_ADAPTER::CrossingZ( z, 1, 2, 3, 4 ), ( ARC_Z_VALUE{ 0, 1 } ) );
    // Edge 0-1 has no arc, so the arc of the other edge moves into the first slot instead of
    // leaving -1 there.
    EXPECT_EQ( CLIPPER_ADAPTER::CrossingZ( z, 0, 1, 3, 4 ), ( ARC_Z_VALUE{ 1, -1 } ) );
    EXPECT_EQ( CLIPPER_ADAPTER::CrossingZ( z, 0, 1, 0, 2 ), ( ARC_Z_VALUE{ -1, -1 } ) );
}


TEST( PolySetImport, PathsTreeAndBuild )
{
    // Counter-clockwise here means positive area. The reversed form starts at (aX0, aY1), which
    // does not matter to the checks on holes below.
    auto sq = []( int aX0, int aY0, int aX1, int aY1, bool aCcw )
    {
        CLIPPER_PATH p{ { aX0, aY0, -1 }, { aX1, aY0, -1 }, { aX1, aY1, -1 }, { aX0, aY1, -1 } };

        if( !aCcw )
            std::reverse( p.begin(), p.end() );

        return p;
    };

    // Outer paths have positive area as the clipping library measures it.
    SHAPE_POLY_SET set;
    // Call the four paths A to D in order. The list is flat, so a hole has no link to its outline
    // except its place: it joins the outline that came last before it. B's x runs from 10 to 20
    // and D's from 210 to 220, which is how the last check tells them apart.
    set.importPaths( { sq( 0, 0, 100, 100, true ), sq( 10, 10, 20, 20, false ), sq( 200, 0, 300, 100, true ),
                       sq( 210, 10, 220, 20, false ) },
                     {}, {} );
    ASSERT_EQ( set.OutlineCount(), 2 );
    EXPECT_EQ( set.HoleCount( 0 ), 1 );
    EXPECT_EQ( set.HoleCount( 1 ), 1 );
    EXPECT_GE( set.CHole( 1, 0 ).CPoint( 0 ).x, 210 );   // D belongs to C

    {
        ASSERT_RECORDER recorder;
        // The import replaces the two polygons from before. A hole with no outline ahead of it is
        // reported and dropped, and is not kept back for the outline that follows.
        set.importPaths( { sq( 10, 10, 20, 20, false ), sq( 0, 0, 100, 100, true ) }, {}, {} );
        EXPECT_TRUE( recorder.Has( wxS( "importPaths" ), wxEmptyString, wxS( "Cannot add a hole before an outline" ) ) )
                << recorder.Describe();
        ASSERT_EQ( set.OutlineCount(), 1 );
        EXPECT_EQ( set.HoleCount( 0 ), 0 );
    }

    // Three levels: an outer square, a hole in it, and an island in that hole. The island cannot
    // be part of the outer polygon, so it becomes a polygon of its own.
    CLIPPER_TREE tree;
    tree.m_children.push_back( { sq( 0, 0, 100, 100, true ), { { sq( 10, 10, 90, 90, false ), {} } } } );
    tree.m_children[0].m_children[0].m_children.push_back( { sq( 40, 40, 60, 60, true ), {} } );
    set.importTree( tree, {}, {} );
    ASSERT_EQ( set.OutlineCount(), 2 );
    EXPECT_EQ( set.COutline( 0 ).CPoint( 0 ), VECTOR2I( 40, 40 ) );   // the island first
    EXPECT_EQ( set.HoleCount( 1 ), 1 );

    const std::vector<SHAPE_LINE_CHAIN> nested{ clipRect( 0, 0, 100, 100 ), clipRect( 20, 20, 80, 80 ) };
    // With true, the inner rectangle turns into a hole although it runs the same way as the outer
    // one, as under even-odd filling. With false, it is absorbed by the outer one and the area
    // stays 10000 instead of 6400.
    set.buildFromPaths( nested, true );
    ASSERT_EQ( set.OutlineCount(), 1 );
    EXPECT_EQ( set.HoleCount( 0 ), 1 );
    set.buildFromPaths( nested, false );
    ASSERT_EQ( set.OutlineCount(), 1 );
    EXPECT_EQ( set.HoleCount( 0 ), 0 );
    EXPECT_DOUBLE_EQ( set.Area(), 10000.0 );
}


TEST( PolySetBoolean, CasesOverClipTypes )
{
    SHAPE_POLY_SET holed = clipRectSet( 0, 0, 100, 100 );
    holed.AddHole( clipRect( 20, 20, 80, 80 ) );
    SHAPE_POLY_SET holedWithIsland = holed;
    holedWithIsland.AddOutline( clipRect( 40, 40, 60, 60 ) );
    // The two outlines share the square (40,40)-(60,60), so this operand overlaps itself before
    // any operation starts.
    SHAPE_POLY_SET pairOverlap = clipRectSet( 0, 0, 60, 60 );
    pairOverlap.AddOutline( clipRect( 40, 40, 100, 100 ) );

    struct RESULT
    {
        int    polygons;
        int    holes;   // over all polygons
        double area;
    };

    struct CASE
    {
        const char*    name;
        SHAPE_POLY_SET a;
        SHAPE_POLY_SET b;
        RESULT         intersection, unite, difference, exclusive;
    };

    // Results follow in the order intersection, union, difference, exclusive. "island": 10000 -
    // 3600 leaves 6400 for the frame, and the 20 by 20 island adds 400. "two outlines": 3600 +
    // 3600 - 400 = 6800, so the shared square counts once; if it cancelled out, 6400 would result.
    // The second operand measures 120 by 120, or 14400, and covers the first completely, so the
    // exclusive result is 7600 with one hole.
    const CASE cases[] = {
        { "empty", SHAPE_POLY_SET(), SHAPE_POLY_SET(), { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } },
        { "self", clipRectSet( 0, 0, 10, 10 ), clipRectSet( 0, 0, 10, 10 ), { 1, 0, 100 }, { 1, 0, 100 }, { 0, 0, 0 },
          { 0, 0, 0 } },
        { "inner", clipRectSet( 0, 0, 100, 100 ), clipRectSet( 25, 25, 75, 75 ), { 1, 0, 2500 }, { 1, 0, 10000 },
          { 1, 1, 7500 }, { 1, 1, 7500 } },
        { "overlap", clipRectSet( 0, 0, 100, 100 ), clipRectSet( 50, 0, 150, 100 ), { 1, 0, 5000 },
          { 1, 0, 15000 }, { 1, 0, 5000 }, { 2, 0, 10000 } },
        { "disjoint", clipRectSet( 0, 0, 10, 10 ), clipRectSet( 20, 0, 30, 10 ), { 0, 0, 0 }, { 2, 0, 200 },
          { 1, 0, 100 }, { 2, 0, 200 } },
        { "island", holedWithIsland, SHAPE_POLY_SET(), { 0, 0, 0 }, { 2, 1, 6400 + 400 }, { 2, 1, 6800 },
          { 2, 1, 6800 } },
        { "two outlines", pairOverlap, clipRectSet( -10, -10, 110, 110 ), { 1, 0, 6800 }, { 1, 0, 14400 },
          { 0, 0, 0 }, { 1, 1, 14400 - 6800 } },
    };

    for( const CASE& c : cases )
    {
        const std::pair<CLIP_TYPE, RESULT> ops[] = { { CLIP_TYPE::INTERSECTION, c.intersection },
                                                     { CLIP_TYPE::UNION, c.unite },
                                                     { CLIP_TYPE::DIFFERENCE, c.difference },
                                                     { CLIP_TYPE::XOR, c.exclusive } };

        for( const auto& [type, expected] : ops )
        {
            // Working on copies lets the checksums below show whether an operation altered its
            // operands, since the table still holds the originals.
            const SHAPE_POLY_SET a = c.a;
            const SHAPE_POLY_SET b = c.b;
            SHAPE_POLY_SET       result;

            switch( type )
            {
            case CLIP_TYPE::INTERSECTION: result.BooleanIntersection( a, b ); break;
            case CLIP_TYPE::UNION: result.BooleanUnion( a, b ); break;
            case CLIP_TYPE::DIFFERENCE: result.BooleanSubtract( a, b ); break;
            case CLIP_TYPE::XOR: result.BooleanXor( a, b ); break;
            }

            int holes = 0;

            for( int i = 0; i < result.OutlineCount(); ++i )
                holes += result.HoleCount( i );

            const std::string where = std::string( c.name ) + " op " + std::to_string( int( type ) );
            EXPECT_EQ( result.OutlineCount(), expected.polygons ) << where;
            EXPECT_EQ( holes, expected.holes ) << where;
            EXPECT_DOUBLE_EQ( result.Area(), expected.area ) << where;

            // The operands are left as they were.
            EXPECT_EQ( a.ComputeChecksum(), c.a.ComputeChecksum() ) << where;
            EXPECT_EQ( b.ComputeChecksum(), c.b.ComputeChecksum() ) << where;

            // The one-operand form on a copy gives the same.
            SHAPE_POLY_SET self = c.a;

            switch( type )
            {
            case CLIP_TYPE::INTERSECTION: self.BooleanIntersection( b ); break;
            case CLIP_TYPE::UNION: self.BooleanUnion( b ); break;
            case CLIP_TYPE::DIFFERENCE: self.BooleanSubtract( b ); break;
            case CLIP_TYPE::XOR: self.BooleanXor( b ); break;
            }

            EXPECT_DOUBLE_EQ( self.Area(), expected.area ) << where;
        }
    }

    // Collinear points survive, unlike the clipping library's own default.
    SHAPE_POLY_SET withMid( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 50, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true ) );
    // Union with an empty set is simply a pass through the clipping library. The point (50,0) in
    // the middle of the bottom edge has to come through, giving 5 points and not 4.
    withMid.BooleanUnion( SHAPE_POLY_SET() );
    ASSERT_EQ( withMid.OutlineCount(), 1 );
    EXPECT_EQ( withMid.COutline( 0 ).PointCount(), 5 );

    // An operand that is the set itself.
    SHAPE_POLY_SET square = clipRectSet( 0, 0, 10, 10 );
    // The argument is the same object that receives the result, so the operands have to be read
    // before the set is overwritten. Anything xor itself is empty.
    square.BooleanXor( square );
    EXPECT_EQ( square.OutlineCount(), 0 );
}


TEST( PolySetBoolean, ArcsSurviveWhereUncut )
{
    SHAPE_POLY_SET dome( clipDome() );

    {
        ASSERT_RECORDER recorder;
        // A single curved operand is allowed, so this union must raise no assertion. The case with
        // two curved operands follows below.
        dome.BooleanUnion( SHAPE_POLY_SET() );
        EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    }

    ASSERT_EQ( dome.OutlineCount(), 1 );
    ASSERT_EQ( dome.COutline( 0 ).ArcCount(), 1u );
    const SHAPE_ARC& arc = dome.COutline( 0 ).CArcs()[0];
    // The clipping may turn the contour round, and the arc with it, so either direction is
    // accepted as long as the end points are exact.
    EXPECT_TRUE( ( arc.GetP0() == VECTOR2I( 100, 0 ) && arc.GetP1() == VECTOR2I( 0, 0 ) )
                 || ( arc.GetP0() == VECTOR2I( 0, 0 ) && arc.GetP1() == VECTOR2I( 100, 0 ) ) );

    // Two curved polygons: the assertion, and still the result. The cut keeps the arc on both
    // sides of the crossings that lie on it.
    SHAPE_POLY_SET other( clipDome() );
    // The half circles now have centres (50,0) and (100,0) and cross near (75,43). The union's
    // contour follows the left arc up to there and the right arc from there on, hence at least two
    // arcs.
    other.Move( VECTOR2I( 50, 0 ) );
    SHAPE_POLY_SET united;

    {
        ASSERT_RECORDER recorder;
        united.BooleanUnion( dome, other );
        EXPECT_TRUE( recorder.Has( wxS( "booleanOp" ), wxEmptyString,
                                   wxS( "Boolean ops on curved polygons are not supported. You should call "
                                        "ClearArcs() before carrying out the boolean operation." ) ) )
                << recorder.Describe();
    }

    ASSERT_EQ( united.OutlineCount(), 1 );
    EXPECT_GE( united.COutline( 0 ).ArcCount(), 2u );
    EXPECT_GT( united.Area(), dome.Area() );
}


TEST( PolySetBoolean, BadInputNeitherCrashesNorHangs )
{
    SHAPE_POLY_SET set = clipRectSet( 0, 0, 10, 10 );
    // The switch stays on until it is reset, so it goes off right after the one call it is meant
    // for; otherwise later operations would fail as well.
    CLIPPER_ADAPTER::SetFailureForTesting( true );
    set.BooleanUnion( clipRectSet( 5, 5, 20, 20 ) );
    CLIPPER_ADAPTER::SetFailureForTesting( false );
    // A failed clipping leaves the set empty, not holding its old square.
    EXPECT_EQ( set.OutlineCount(), 0 );

    SHAPE_POLY_SET odd = clipRectSet( 0, 0, 10, 10 );
    odd.NewHole();                           // a contour without points
    odd.NewOutline();                        // an outline without points
    // Polygon 1 is the one just made by NewOutline(). Once cleared it still takes up an index but
    // has no contour 0, which code that reads the outline unconditionally would trip over.
    odd.Polygon( 1 ).clear();                // a polygon without contours
    odd.AddOutline( clipRect( 20, 0, 30, 10 ) );
    odd.NewHole();

    for( bool cacheFriendly : { false, true } )
    {
        TUNING_OVERRIDE tuning( cacheFriendly );
        SHAPE_POLY_SET  copy = odd;
        copy.Fracture( false );
        // The polygon without contours keeps its place between the two squares, so indices do not
        // shift.
        EXPECT_EQ( copy.OutlineCount(), 3 );
        copy.Unfracture();
        copy.splitSelfTouchingOutlines();
        copy.RebuildHolesFromContours();
        // The two 10 by 10 squares are all that has area; the contours without points add nothing
        // at any step.
        EXPECT_DOUBLE_EQ( copy.Area(), 200.0 );
    }

    SHAPE_POLY_SET simplified = odd;
    simplified.Simplify();
    // Unlike Fracture( false ), Simplify() builds the set anew, and the polygon without contours
    // disappears.
    EXPECT_EQ( simplified.OutlineCount(), 2 );

    SHAPE_POLY_SET empty;
    EXPECT_EQ( empty.NormalizePolygonHoles(), 0 );
}


TEST( PolySetNormalise, ExteriorWaist )
{
    // With an empty set neither probe point can be covered, so the length of the shared stretch
    // alone decides the cases below.
    const SHAPE_POLY_SET empty;

    struct CASE
    {
        SEG  a, b;
        bool waist;
    };

    // The stretch must exceed 25 after rounding to a whole number. On the diagonal it runs from 82
    // to 100 on both axes, 18 times the square root of 2 or about 25.46, which rounds to 25 and is
    // too short. In the third case the segments run in opposite directions, which makes no
    // difference.
    const CASE cases[] = {
        { SEG( { 0, 0 }, { 100, 0 } ), SEG( { 75, 0 }, { 200, 0 } ), false },   // shared 25
        { SEG( { 0, 0 }, { 100, 0 } ), SEG( { 74, 0 }, { 200, 0 } ), true },    // shared 26
        { SEG( { 0, 0 }, { 0, 100 } ), SEG( { 0, 200 }, { 0, 74 } ), true },
        { SEG( { 0, 0 }, { 100, 100 } ), SEG( { 82, 82 }, { 200, 200 } ), false },   // 25 along the diagonal
        { SEG( { 0, 0 }, { 25, 7 } ), SEG( { 0, 0 }, { 25, 7 } ), true },     // 25.96 rounds up to 26
        { SEG( { 0, 0 }, { 25, 4 } ), SEG( { 0, 0 }, { 25, 4 } ), false },    // 25.32 rounds down
    };

    for( const CASE& c : cases )
        EXPECT_EQ( POLY_SET_PROBE::IsExteriorWaist( empty, c.a, c.b ), c.waist ) << c.b.A.x << "," << c.b.A.y;

    // The probes lie 10 units across the middle of the stretch: (0, 10) for a horizontal one,
    // (-10, 0) for a vertical one; a set covering a probe point makes the waist interior.
    const SEG hA( { 0, 0 }, { 100, 0 } );
    // The stretch common to hA and hB runs from x = 74 to 100, so its middle is (74 + 100) / 2 =
    // 87 and the probes are (87,10) and (87,-10). Either one being covered is enough to rule out a
    // waist.
    const SEG hB( { 74, 0 }, { 200, 0 } );   // middle (87, 0)
    const SEG vA( { 0, 0 }, { 0, 100 } );
    const SEG vB( { 0, 200 }, { 0, 74 } );   // middle (0, 87)

    EXPECT_FALSE( POLY_SET_PROBE::IsExteriorWaist( clipRectSet( 85, 8, 89, 12 ), hA, hB ) );
    EXPECT_FALSE( POLY_SET_PROBE::IsExteriorWaist( clipRectSet( 85, -12, 89, -8 ), hA, hB ) );
    // This square lies on the shared stretch itself but covers neither probe point, so the waist
    // still counts as exterior.
    EXPECT_TRUE( POLY_SET_PROBE::IsExteriorWaist( clipRectSet( 95, -2, 99, 2 ), hA, hB ) );
    EXPECT_FALSE( POLY_SET_PROBE::IsExteriorWaist( clipRectSet( -12, 85, -8, 89 ), vA, vB ) );
    EXPECT_TRUE( POLY_SET_PROBE::IsExteriorWaist( clipRectSet( -2, 95, 2, 99 ), vA, vB ) );

    LOG_CAPTURE log( wxS( "collinear" ) );
    // The returned value is of no interest here; the call is made for its log line, which names
    // the segments in argument order.
    POLY_SET_PROBE::IsExteriorWaist( empty, hA, hB );
    EXPECT_TRUE( log.Has( wxS( "Found exterior waist between (0,0)-(100,0) and (74,0)-(200,0)" ) ) );
}


TEST( PolySetNormalise, ExteriorWaistSplitsTheOutline )
{
    // Two squares joined by a zero-width bridge along x = 50: up in two pieces, down in one, so
    // the bridge's edges overlap without being the same segment.
    const SHAPE_LINE_CHAIN bridged( PTS{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 50, 100 }, { 50, 150 }, { 50, 200 },
                                         { 100, 200 }, { 100, 300 }, { 0, 300 }, { 0, 200 }, { 50, 200 }, { 50, 100 },
                                         { 0, 100 } },
                                    true );

    // Each part holds one square's area; splitting may leave the bridge as a spike on one of them.
    auto expectTwoSquares = [&]( const SHAPE_POLY_SET& aSet, const char* aWhat, bool aClean )
    {
        // A failing ASSERT_EQ returns from this lambda alone and the test goes on. It is there to
        // guard the two COutline( i ) reads below, and it requires the lambda to return void.
        ASSERT_EQ( aSet.OutlineCount(), 2 ) << aWhat;
        std::vector<std::pair<int, int>> spans;

        for( int i = 0; i < 2; ++i )
        {
            BOX2I box = aSet.COutline( i ).BBox();
            // A leftover spike has no width and so adds no area, which is why the area can be
            // checked exactly even when the bounding box cannot.
            EXPECT_DOUBLE_EQ( std::abs( aSet.COutline( i ).Area() ), 10000.0 ) << aWhat;
            spans.emplace_back( box.GetY(), box.GetY() + box.GetHeight() );
        }

        // The order in which the two parts come out is not what is tested, so they are put in
        // order of their lower edge.
        std::sort( spans.begin(), spans.end() );

        // A spike may stretch one part along the bridge, for instance to 0-200 instead of 0-100.
        // Without aClean just the outermost ends, 0 and 300, are therefore compared.
        if( aClean )
            EXPECT_EQ( spans, ( std::vector<std::pair<int, int>>{ { 0, 100 }, { 200, 300 } } ) ) << aWhat;
        else
            EXPECT_TRUE( spans[0].first == 0 && spans[1].second == 300 ) << aWhat;
    };

    SHAPE_POLY_SET split( bridged );
    LOG_CAPTURE    log( wxS( "collinear" ) );
    // Upwards the bridge is (50,100)-(50,150) and (50,150)-(50,200), downwards the single edge
    // (50,200)-(50,100). The first piece shares 50 units with the downward edge, well over the
    // limit of 25, and nothing covers the points 10 units to either side.
    POLY_SET_PROBE::SplitAtExteriorWaists( split );
    expectTwoSquares( split, "split", false );
    EXPECT_TRUE( log.Has( wxS( "Found exterior waist between (50,100)-(50,150) and (50,200)-(50,100)" ) ) );

    SHAPE_POLY_SET simplified( bridged );
    // Simplify() also has to get rid of the spike, so both bounding boxes must match exactly.
    simplified.Simplify();
    expectTwoSquares( simplified, "simplified", true );

    // The same outline with a bridge as wide as the probe distance is not split.
    SHAPE_POLY_SET wide( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 60, 100 }, { 60, 200 },
                                                { 100, 200 }, { 100, 300 }, { 0, 300 }, { 0, 200 }, { 40, 200 },
                                                { 40, 100 }, { 0, 100 } },
                                           true ) );
    // The sides of this bridge lie on x = 40 and x = 60 and share no stretch. The edges on y = 100
    // are in line with each other, but 0-40 and 60-100 leave a gap between them.
    POLY_SET_PROBE::SplitAtExteriorWaists( wide );
    EXPECT_EQ( wide.OutlineCount(), 1 );
}


TEST( PolySetNormalise, SelfTouchingOutlines )
{
    auto check = [&]( const SHAPE_LINE_CHAIN& aOutline, const std::string& aName )
    {
        SHAPE_POLY_SET set( aOutline );
        // Taken before the split so that the parts can be compared with it. The notch removes a
        // triangle of 20 by 100 / 2 = 1000, and the two trapezoids of 4500 left and right of it
        // must still add up to 9000.
        const double   area = set.Area();
        set.splitSelfTouchingOutlines();
        ASSERT_EQ( set.OutlineCount(), 2 ) << aName;

        for( int i = 0; i < 2; ++i )
        {
            // The touching point has to be a vertex of both parts, although in the original
            // outline the top edge merely passes through it.
            const PTS& pts = set.COutline( i ).CPoints();
            EXPECT_NE( std::find( pts.begin(), pts.end(), VECTOR2I( 50, 100 ) ), pts.end() ) << aName << i;
        }

        EXPECT_DOUBLE_EQ( set.Area(), area ) << aName;
    };

    // A square with a notch whose tip (50,100) touches the top edge.
    check( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 40, 0 }, { 50, 100 }, { 60, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } },
                             true ),
           "small" );

    // The same with the bottom edges cut into many collinear pieces: 32 points or more.
    SHAPE_LINE_CHAIN many;
    many.Append( VECTOR2I( 0, 0 ) );

    for( int x = 2; x < 40; x += 2 )
        many.Append( VECTOR2I( x, 0 ) );

    many.Append( VECTOR2I( 40, 0 ) );
    many.Append( VECTOR2I( 50, 100 ) );
    many.Append( VECTOR2I( 60, 0 ) );

    for( int x = 64; x < 100; x += 4 )
        many.Append( VECTOR2I( x, 0 ) );

    many.Append( VECTOR2I( 100, 0 ) );
    many.Append( VECTOR2I( 100, 100 ) );
    many.Append( VECTOR2I( 0, 100 ) );
    many.SetClosed( true );
    // The steps above append 1 + 19 + 3 + 9 + 3 = 35 points. The check keeps a later change to the
    // loops from quietly dropping the outline below the 32 this case is about.
    ASSERT_GE( many.PointCount(), 32 );
    check( many, "many" );

    // All three points are on one line and (5,0) lies on the edge from (0,0) to (10,0), so the
    // outline does touch itself. It still stays one outline, as three points cannot yield two
    // polygons.
    SHAPE_POLY_SET triangle( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 10, 0 }, { 5, 0 } }, true ) );
    triangle.splitSelfTouchingOutlines();
    EXPECT_EQ( triangle.OutlineCount(), 1 );
}


TEST( PolySetNormalise, RebuildAndNormalizeHoles )
{
    SHAPE_POLY_SET nested = clipRectSet( 0, 0, 100, 100 );
    nested.AddOutline( clipRect( 10, 10, 90, 90 ) );
    nested.AddOutline( clipRect( 30, 30, 70, 70 ) );
    // Done before the rebuild so that the two flag checks below show the rebuild's own effect:
    // after the contours change, neither mark may still hold.
    POLY_SET_PROBE::MarkFresh( nested );
    nested.RebuildHolesFromContours();
    // Nesting depth decides the role: the outermost square is an outline, the next one its hole,
    // and the innermost an outline again with no hole of its own.
    ASSERT_EQ( nested.OutlineCount(), 2 );
    EXPECT_EQ( nested.HoleCount( 0 ), 1 );
    EXPECT_EQ( nested.HoleCount( 1 ), 0 );
    EXPECT_EQ( nested.COutline( 1 ).CPoint( 0 ), VECTOR2I( 30, 30 ) );
    EXPECT_FALSE( POLY_SET_PROBE::ValidFlag( nested ) );
    EXPECT_FALSE( POLY_SET_PROBE::HashValid( nested ) );

    SHAPE_POLY_SET holes = clipRectSet( 0, 0, 100, 100 );
    holes.AddHole( clipRect( 10, 10, 50, 50 ) );
    holes.AddHole( clipRect( 30, 30, 70, 70 ) );
    EXPECT_EQ( holes.NormalizePolygonHoles(), 1 );
    EXPECT_EQ( holes.HoleCount( 0 ), 1 );
    // The holes measure 1600 each and share the 20 by 20 square (30,30)-(50,50). Merged they cover
    // 2800, which leaves 7200.
    EXPECT_DOUBLE_EQ( holes.Area(), 10000.0 - ( 1600 + 1600 - 400 ) );

    // Simplify: a square inside another as polygons of their own disappears into it.
    SHAPE_POLY_SET inner = clipRectSet( 0, 0, 100, 100 );
    inner.AddOutline( clipRect( 10, 10, 20, 20 ) );
    // In contrast to RebuildHolesFromContours(), nesting makes no hole here: an outline within
    // filled area is simply absorbed.
    inner.Simplify();
    ASSERT_EQ( inner.OutlineCount(), 1 );
    EXPECT_EQ( inner.HoleCount( 0 ), 0 );
}


TEST( PolySetFracture, ExactContoursAndBrokenPolygons )
{
    // Both rings go out to the hole and back over the same bridge, so the cut point on the left
    // edge and the joined corner appear twice: 4 outline points, 5 for the closed hole and 2 for
    // the cut make 11. The hole has two leftmost corners, and the variants differ in which they
    // join: (40,60) here, (40,40) in the other.
    const PTS slow{ { 0, 0 },   { 100, 0 },  { 100, 100 }, { 0, 100 },  { 0, 60 }, { 40, 60 },
                    { 40, 40 }, { 60, 40 },  { 60, 60 },   { 40, 60 },  { 0, 60 } };
    const PTS cacheFriendly{ { 0, 0 },  { 100, 0 }, { 100, 100 }, { 0, 100 },  { 0, 40 }, { 40, 40 },
                             { 60, 40 }, { 60, 60 }, { 40, 60 },   { 40, 40 }, { 0, 40 } };

    for( bool variant : { false, true } )
    {
        TUNING_OVERRIDE tuning( variant );
        SHAPE_POLY_SET  set = clipRectSet( 0, 0, 100, 100 );
        set.AddHole( clipRect( 40, 40, 60, 60 ) );
        set.Fracture( false );
        ASSERT_EQ( set.OutlineCount(), 1 );
        ASSERT_EQ( set.Polygon( 0 ).size(), 1u );
        EXPECT_EQ( set.COutline( 0 ).CPoints(), variant ? cacheFriendly : slow );
        EXPECT_TRUE( set.COutline( 0 ).IsClosed() );

        // Back again: the square with its hole.
        set.Unfracture();
        ASSERT_EQ( set.OutlineCount(), 1 );
        ASSERT_EQ( set.HoleCount( 0 ), 1 );
        // The hole may come back with another start or direction, so the contours are compared in
        // canonical form.
        EXPECT_EQ( canonical( set.CHole( 0, 0 ) ), canonical( clipRect( 40, 40, 60, 60 ) ) );

        // A hole left of its outline: only that polygon stays as it was.
        SHAPE_POLY_SET broken = clipRectSet( 0, 0, 100, 100 );
        // The cut from a hole runs to the left. This hole spans x from -50 to -30 and the outline
        // begins at 0, so there is no edge for the cut to end on.
        broken.AddHole( clipRect( -50, 40, -30, 60 ) );
        broken.AddOutline( clipRect( 200, 0, 300, 100 ) );
        broken.AddHole( clipRect( 240, 40, 260, 60 ) );
        const SHAPE_POLY_SET before = broken;

        LOG_CAPTURE log( wxS( "collinear" ) );
        broken.Fracture( false );
        EXPECT_TRUE( log.Has( wxS( "Broken polygon, dropping path" ) ) );
        ASSERT_EQ( broken.OutlineCount(), 2 );
        // The polygon that cannot be joined keeps its outline and its hole as two contours, while
        // the sound polygon after it is still fractured into one.
        EXPECT_EQ( broken.Polygon( 0 ).size(), 2u );
        EXPECT_EQ( broken.COutline( 0 ).CPoints(), before.COutline( 0 ).CPoints() );
        EXPECT_EQ( broken.Polygon( 1 ).size(), 1u );
    }

    // A polygon with only an outline keeps its arcs.
    SHAPE_POLY_SET dome( clipDome() );
    dome.Fracture( false );
    EXPECT_EQ( dome.COutline( 0 ).ArcCount(), 1u );
}


TEST( PolySetFracture, ManyHolesAndEquallyNearEdges )
{
    // A cut meeting a vertex: the outline's edge that comes first takes the bridge.
    {
        TUNING_OVERRIDE tuning( true );
        SHAPE_POLY_SET  set( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 50 } }, true ) );
        set.AddHole( clipRect( 40, 50, 60, 70 ) );
        set.Fracture( false );
        ASSERT_EQ( set.OutlineCount(), 1 );
        // The cut from (40,50) reaches the outline at its vertex (0,50), where two edges meet at
        // the same distance of 40. The vertex appears once before the bridge and once after it,
        // without a further copy for the spot where cut and vertex coincide.
        EXPECT_EQ( set.COutline( 0 ).CPoints(), ( PTS{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 50 }, { 40, 50 },
                                                       { 60, 50 }, { 60, 70 }, { 40, 70 }, { 40, 50 }, { 0, 50 } } ) );
    }

    // Rows of holes, each row shifted, so that cuts end on other holes' edges at many heights.
    for( bool variant : { false, true } )
    {
        TUNING_OVERRIDE tuning( variant );
        SHAPE_POLY_SET  set = clipRectSet( 0, 0, 10000, 10000 );
        double          area = 10000.0 * 10000.0;

        for( int row = 0; row < 12; ++row )
        {
            for( int col = 0; col < 12; ++col )
            {
                // Shifts of up to 300 in x and 200 in y still leave gaps between the 400 by 300
                // holes, and the last ones end at x = 9800 and y = 9600. No holes overlap and none
                // leaves the outline, so the expected area is a plain subtraction.
                const int x = 300 + col * 800 + ( row % 3 ) * 150;
                const int y = 300 + row * 800 + ( col % 2 ) * 200;
                // The holes run against the outline because Fracture( false ) keeps each contour's
                // direction. The area of the joined ring is then outline minus holes; with equal
                // directions the holes would be added.
                set.AddHole( clipRect( x, y, x + 400, y + 300 ).Reversed() );
                area -= 400.0 * 300.0;
            }
        }

        set.Fracture( false );
        ASSERT_EQ( set.OutlineCount(), 1 ) << variant;
        EXPECT_EQ( set.HoleCount( 0 ), 0 ) << variant;
        EXPECT_DOUBLE_EQ( std::abs( set.COutline( 0 ).Area() ), area ) << variant;

        set.Unfracture();
        ASSERT_EQ( set.OutlineCount(), 1 ) << variant;
        EXPECT_EQ( set.HoleCount( 0 ), 144 ) << variant;
        EXPECT_DOUBLE_EQ( set.Area(), area ) << variant;
    }
}


namespace
{
/// The cache-friendly fracture done the long way: every hole's cut tested against every edge
/// laid out before the hole, in order. Empty when a hole finds nothing on its left.
PTS fractureByFullScan( const SHAPE_POLY_SET::POLYGON& aPolygon )
{
    // A directed edge whose next is an index into the edge list. Contours are linked through next
    // alone, so joining one to another never has to move edges.
    struct EDGE
    {
        VECTOR2I p1;
        VECTOR2I p2;
        int      next = 0;
    };

    // leftmost is an index within the chain, first the index of the hole's first edge in the
    // common list. minY is the smallest y of the whole hole, not of its leftmost point, and serves
    // to order holes.
    struct HOLE
    {
        const SHAPE_LINE_CHAIN* chain;
        int                     leftmost = 0;
        int                     minX = std::numeric_limits<int>::max();
        int                     minY = std::numeric_limits<int>::max();
        int                     first = 0;
    };

    std::vector<HOLE> holes;

    for( size_t c = 1; c < aPolygon.size(); ++c )
    {
        HOLE hole{ &aPolygon[c] };

        for( int i = 0; i < aPolygon[c].PointCount(); ++i )
        {
            const VECTOR2I& p = aPolygon[c].CPoint( i );

            // The strict comparison keeps the first of several leftmost points. For clipRect( 40,
            // 40, 60, 60 ) that is (40,40) and not (40,60), as in the cache-friendly ring expected
            // above.
            if( p.x < hole.minX )
            {
                hole.minX = p.x;
                hole.leftmost = i;
            }

            hole.minY = std::min( hole.minY, p.y );
        }

        // A contour without points has no leftmost point to join, so it is left out entirely.
        if( aPolygon[c].PointCount() > 0 )
            holes.push_back( hole );
    }

    // The order matters: a hole may only be joined to contours laid before it, and what lies to
    // the left of its leftmost point belongs to the outline or to a hole that starts no further
    // right. Full ties keep the order of the contours.
    std::stable_sort( holes.begin(), holes.end(), []( const HOLE& a, const HOLE& b )
                      { return a.minX < b.minX || ( a.minX == b.minX && a.minY < b.minY ); } );

    std::vector<EDGE> edges;

    // Appends a chain's edges as a loop of their own, the last one linking back to the first, and
    // returns the index of the first.
    auto lay = [&]( const SHAPE_LINE_CHAIN& aChain )
    {
        const int first = int( edges.size() );
        const int n = aChain.PointCount();

        for( int k = 0; k < n; ++k )
            edges.push_back( { aChain.CPoint( k ), aChain.CPoint( ( k + 1 ) % n ), k + 1 < n ? first + k + 1 : first } );

        return first;
    };

    lay( aPolygon[0] );

    for( HOLE& hole : holes )
    {
        hole.first = lay( *hole.chain );
        // Room for the three edges that the hole's cut will need, at fixed positions directly
        // after the hole's own edges. By the time a later hole scans this range, this hole has
        // been joined and they are filled in.
        edges.resize( edges.size() + 3 );
    }

    for( const HOLE& hole : holes )
    {
        const int      entry = hole.first + hole.leftmost;
        const int      n = hole.chain->PointCount();
        const VECTOR2I joined = edges[entry].p1;
        int            winner = -1;
        int            crossX = 0;
        int64_t        best = std::numeric_limits<int64_t>::max();

        for( int i = 0; i < hole.first; ++i )
        {
            const EDGE& e = edges[i];

            // Both ends of the range count, so a cut that passes through a vertex meets both edges
            // there.
            if( joined.y < std::min( e.p1.y, e.p2.y ) || joined.y > std::max( e.p1.y, e.p2.y ) )
                continue;

            // A level edge is met at its right end, which also avoids dividing by a height of
            // zero. Otherwise x is interpolated: for (0,0)-(10,20) at y = 10 it is 0 + 10 * 10 /
            // 20 = 5. The differences are taken in 64 bits because those of two ints may not fit
            // in an int.
            const int c = e.p1.y == e.p2.y ? std::max( e.p1.x, e.p2.x )
                                           : int( e.p1.x + rescale( int64_t( e.p2.x ) - e.p1.x,
                                                                    int64_t( joined.y ) - e.p1.y,
                                                                    int64_t( e.p2.y ) - e.p1.y ) );

            // Crossings to the right of the point are ruled out, while distance 0 is allowed for
            // holes that touch. The strict comparison with best lets the earliest edge win among
            // equally near ones.
            if( int64_t( joined.x ) - c >= 0 && int64_t( joined.x ) - c < best )
            {
                best = int64_t( joined.x ) - c;
                winner = i;
                crossX = c;
            }
        }

        if( winner < 0 )
            return {};

        // For the 100 square with the hole (40,40)-(60,60) the outline has edges 0-3 and the hole
        // 4-7, so s is 8. The cut at y = 40 lands on edge 3 at (0,40), and the ring becomes 0, 1,
        // 2, 3, 8, 4, 5, 6, 7, 9, 10 and back to 0.
        const int      s = hole.first + n;
        const VECTOR2I cut( crossX, joined.y );
        edges[s] = { cut, joined, entry };
        edges[s + 1] = { joined, cut, s + 2 };
        // The rest of the edge that was hit. It has to copy the winner's end and link before the
        // next two lines overwrite them.
        edges[s + 2] = { cut, edges[winner].p2, edges[winner].next };
        edges[winner].p2 = cut;
        edges[winner].next = s;
        // The edge that used to lead into the joined point now leads onto the way back. The point
        // before the first is the last, hence the special case.
        edges[entry == hole.first ? hole.first + n - 1 : entry - 1].next = s + 1;
    }

    PTS ring;
    // The walk starts at the outline's first edge and ends on returning to it, so the outline
    // needs at least one point.
    int e = 0;

    do
    {
        // Pieces of length zero, as where a cut ends on a vertex or two holes touch, would repeat
        // a point and are skipped.
        if( ring.empty() || ring.back() != edges[e].p1 )
            ring.push_back( edges[e].p1 );

        e = edges[e].next;
    } while( e != 0 );

    return ring;
}

/// A closed chain of aCount points on a circle, the first at angle aPhase.
SHAPE_LINE_CHAIN clipRound( int aX, int aY, int aRadius, int aCount, double aPhase )
{
    SHAPE_LINE_CHAIN chain;

    for( int i = 0; i < aCount; ++i )
    {
        // Angles increase, so the chain is counter-clockwise. With aPhase 0, aCount 4 and aRadius
        // 10 about the origin the points are (10,0), (0,10), (-10,0), (0,-10).
        const double a = aPhase + 2.0 * M_PI * i / aCount;
        chain.Append( VECTOR2I( aX + int( std::lround( aRadius * std::cos( a ) ) ),
                                aY + int( std::lround( aRadius * std::sin( a ) ) ) ) );
    }

    chain.SetClosed( true );
    return chain;
}
} // namespace


TEST( PolySetFracture, CutsFoundThroughTheGridMatchAFullScan )
{
    // Small holes in shifted rows, some as one grid entry, some turned the other way.
    SHAPE_POLY_SET rows = clipRectSet( 0, 0, 10000, 10000 );

    for( int row = 0; row < 12; ++row )
    {
        for( int col = 0; col < 12; ++col )
        {
            const int x = 300 + col * 800 + ( row % 3 ) * 150;
            const int y = 300 + row * 800 + ( col % 2 ) * 200;
            // Neighbouring holes alternate in direction, which must not affect where the cuts go.
            rows.AddHole( ( row + col ) % 2 ? clipRect( x, y, x + 400, y + 300 )
                                            : clipRect( x, y, x + 400, y + 300 ).Reversed() );
        }
    }

    // Holes in line: a row at one height, a column at one x (ordered by their smallest y), and
    // holes whose leftmost points sit on the same line as others' corners.
    SHAPE_POLY_SET inLine = clipRectSet( 0, 0, 5000, 5000 );

    for( int i = 0; i < 10; ++i )
        inLine.AddHole( clipRect( 300 + i * 400, 300, 500 + i * 400, 500 ) );

    // Added from the top down, against the order in which they must be joined: all of them start
    // at x = 300, so their smallest y has to decide and not the order of the contours.
    for( int j = 9; j > 0; --j )
        inLine.AddHole( clipRect( 300, 300 + j * 400, 500, 500 + j * 400 ) );

    // The first of these has its tip at (800,900). Looking left it meets the hole
    // (300,700)-(500,900) at x = 500 on both its right side and its level top edge, a tie at
    // distance 300 that the right side, being the earlier edge, must win.
    for( int i = 1; i < 10; ++i )
        inLine.AddHole( SHAPE_LINE_CHAIN( PTS{ { 400 + i * 400, 900 }, { 600 + i * 400, 700 }, { 600 + i * 400, 1100 } },
                                          true ) );

    // Holes touching at corners, like the dark squares of a board: cuts of length zero.
    SHAPE_POLY_SET touching = clipRectSet( 0, 0, 2200, 2200 );

    for( int row = 0; row < 10; ++row )
    {
        // Starting at row % 2 gives the board pattern. The hole in row 1, column 1 has its lower
        // left corner at (300,300), which is the upper right corner of the one in row 0, column 0.
        for( int col = row % 2; col < 10; col += 2 )
            touching.AddHole( clipRect( 100 + col * 200, 100 + row * 200, 300 + col * 200, 300 + row * 200 ) );
    }

    // Round holes of many edges, small and large, inside a round outline, and small holes inside
    // the bay of a large C-shaped one.
    SHAPE_POLY_SET round( clipRound( 0, 0, 100000, 64, 0.1 ) );

    for( int i = 0; i < 6; ++i )
    {
        for( int j = 0; j < 6; ++j )
        {
            const int x = -60000 + i * 24000 + ( j % 2 ) * 5000;
            const int y = -60000 + j * 24000;
            // Radii go from 3000 to 9000 in steps of 1500. With centres at least 24000 apart even
            // two of the largest, 18000 across, do not meet.
            round.AddHole( clipRound( x, y, 3000 + ( ( i * 7 + j * 3 ) % 5 ) * 1500, 8 + ( i + j ) % 30, 0.3 * j ) );
        }
    }

    SHAPE_POLY_SET bay = clipRectSet( 0, 0, 100000, 100000 );
    bay.AddHole( SHAPE_LINE_CHAIN( PTS{ { 10000, 10000 }, { 90000, 10000 }, { 90000, 20000 }, { 20000, 20000 },
                                        { 20000, 80000 }, { 90000, 80000 }, { 90000, 90000 }, { 10000, 90000 } },
                                   true ) );

    for( int i = 0; i < 8; ++i )
    {
        for( int j = 0; j < 8; ++j )
        {
            // The bay spans x from 20000 to 90000 and y from 20000 to 80000, and the triangles
            // stay within 84000 and 78000. They lie in the C's bounding box but not in the C, so
            // their cuts must end on its inner wall or on another triangle.
            const int x = 25000 + i * 8000;
            const int y = 25000 + j * 7000;
            bay.AddHole( SHAPE_LINE_CHAIN( PTS{ { x, y }, { x + 3000, y + 1000 }, { x + 1000, y + 4000 } }, true ) );
        }
    }

    // Triangles and quadrilaterals of random size and shape, one per slot of a lattice, their
    // corners on a coarse grid so that many cuts meet corners and level edges of others.
    SHAPE_POLY_SET scattered = clipRectSet( 0, 0, 40000, 40000 );
    uint32_t       seed = 12345;

    auto next = [&]( int aRange )
    {
        // A linear congruential step that wraps modulo 2^32. The low 8 bits are dropped because
        // they repeat after short periods; the result is from 0 to aRange - 1. The constant
        // starting seed gives the same sequence of numbers on each run.
        seed = seed * 1664525u + 1013904223u;
        return int( ( seed >> 8 ) % uint32_t( aRange ) );
    };

    for( int i = 0; i < 26; ++i )
    {
        for( int j = 0; j < 26; ++j )
        {
            const int x = 500 + i * 1500;
            const int y = 500 + j * 1500;
            // Offsets go from 0 to 1200 in steps of 100 while slots are 1500 apart, so holes in
            // neighbouring slots stay at least 300 apart whatever is drawn.
            auto      corner = [&]() { return VECTOR2I( x + 100 * next( 13 ), y + 100 * next( 13 ) ); };
            PTS       pts{ corner(), corner(), corner() };

            if( next( 2 ) )
                pts.push_back( corner() );

            SHAPE_LINE_CHAIN hole( pts, true );

            // Only simple holes of some size: a triangle or a convex quadrilateral.
            if( std::abs( hole.Area() ) < 20000 || hole.PointCount() != int( pts.size() )
                || ( pts.size() == 4 && hole.SelfIntersecting().has_value() ) )
            {
                // A shape that is too small, lost a repeated corner or crosses itself is replaced
                // by a rectangle with sides of 200 to 1100, which still fits its slot.
                hole = clipRect( x, y, x + 100 * ( 2 + next( 10 ) ), y + 100 * ( 2 + next( 10 ) ) );
            }

            scattered.AddHole( hole );
        }
    }

    const struct
    {
        const char*    name;
        SHAPE_POLY_SET set;
    } cases[] = { { "rows of holes", rows }, { "holes in line", inLine }, { "holes touching", touching },
                  { "round holes", round }, { "holes in a bay", bay }, { "scattered holes", scattered } };

    // The full scan reproduces the cache-friendly variant, so that one has to be switched on; the
    // other joins some holes at a different corner.
    TUNING_OVERRIDE tuning( true );

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        const PTS expected = fractureByFullScan( c.set.CPolygon( 0 ) );
        // An empty ring would mean that some hole found nothing to its left, which is an error in
        // the test data and not a result to compare with.
        ASSERT_FALSE( expected.empty() );

        SHAPE_POLY_SET set = c.set;
        set.Fracture( false );
        ASSERT_EQ( set.OutlineCount(), 1 );
        ASSERT_EQ( set.Polygon( 0 ).size(), 1u );
        // Compared point by point and not in canonical form: the start, the direction and the
        // choice among equally near edges must all agree.
        EXPECT_EQ( set.COutline( 0 ).CPoints(), expected );
    }
}


TEST( PolySetFracture, SimplifyingInOneGoMatchesTheTwoSteps )
{
    // Overlapping holes, an island with a hole of its own inside a hole, a second outline with a
    // curved top, and holes touching at a corner.
    SHAPE_POLY_SET nested = clipRectSet( 0, 0, 1000, 1000 );
    nested.AddHole( clipRect( 100, 100, 800, 800 ) );
    nested.AddOutline( clipRect( 200, 200, 700, 700 ) );
    nested.AddHole( clipRect( 300, 300, 400, 400 ) );
    nested.AddOutline( clipRect( 2000, 0, 2100, 100 ) );

    SHAPE_POLY_SET overlapping = clipRectSet( 0, 0, 500, 500 );
    overlapping.AddHole( clipRect( 100, 100, 250, 250 ) );
    // Runs against the hole before it and shares the square (200,200)-(250,250) with it, so
    // simplifying has to merge two holes of opposite direction. The next hole touches this one at
    // (300,300).
    overlapping.AddHole( clipRect( 200, 200, 300, 300 ).Reversed() );
    overlapping.AddHole( clipRect( 300, 300, 400, 400 ) );

    SHAPE_POLY_SET grid = clipRectSet( 0, 0, 10000, 10000 );

    for( int row = 0; row < 12; ++row )
    {
        for( int col = 0; col < 12; ++col )
        {
            const int x = 300 + col * 800 + ( row % 3 ) * 150;
            const int y = 300 + row * 800 + ( col % 2 ) * 200;
            grid.AddHole( clipRect( x, y, x + 400, y + 300 ) );
        }
    }

    SHAPE_POLY_SET withDome( clipDome() );

    const struct
    {
        const char*    name;
        SHAPE_POLY_SET set;
    } cases[] = { { "nested", nested }, { "overlapping holes", overlapping }, { "144 holes", grid },
                  { "one curved outline", withDome } };

    TUNING_OVERRIDE tuning( true );

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        SHAPE_POLY_SET oneGo = c.set;
        SHAPE_POLY_SET twoSteps = c.set;
        // With true, Fracture() simplifies by itself. However it goes about it, the rings must
        // equal those of Simplify() followed by Fracture( false ), including their order, start
        // and direction.
        oneGo.Fracture( true );
        twoSteps.Simplify();
        twoSteps.Fracture( false );

        ASSERT_EQ( oneGo.OutlineCount(), twoSteps.OutlineCount() );

        for( int i = 0; i < oneGo.OutlineCount(); ++i )
        {
            ASSERT_EQ( oneGo.Polygon( i ).size(), twoSteps.Polygon( i ).size() );
            EXPECT_EQ( oneGo.COutline( i ).CPoints(), twoSteps.COutline( i ).CPoints() );
            // Relevant to the dome: it has no hole to join, so its arc has to be treated alike on
            // both routes.
            EXPECT_EQ( oneGo.COutline( i ).ArcCount(), twoSteps.COutline( i ).ArcCount() );
            EXPECT_TRUE( oneGo.COutline( i ).IsClosed() );
        }

        EXPECT_DOUBLE_EQ( oneGo.Area(), twoSteps.Area() );
    }
}


TEST( PolySetFracture, UnfractureKeepsExistingHoles )
{
    TUNING_OVERRIDE tuning( false );
    SHAPE_POLY_SET  set = clipRectSet( 0, 0, 100, 100 );
    set.AddHole( clipRect( 20, 40, 40, 60 ) );
    set.Fracture( false );
    // The set now holds one hole hidden in the outline's bridge and one as a contour of its own.
    // Unfracture() has to bring back the first without losing the second.
    set.AddHole( clipRect( 60, 40, 80, 60 ) );   // a hole added after the fracture

    set.Unfracture();
    ASSERT_EQ( set.OutlineCount(), 1 );
    EXPECT_EQ( set.HoleCount( 0 ), 2 );
    // Each hole is 20 by 20, so the two remove 800.
    EXPECT_DOUBLE_EQ( set.Area(), 10000.0 - 800.0 );
}
