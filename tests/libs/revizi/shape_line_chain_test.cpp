/*
 * Checks that a line chain keeps its vertices in step with the arcs they approximate, and that its
 * queries and edits give exact answers. A chain holds a vertex list, a parallel list of arc index
 * pairs and a list of arcs; consistent() states the rules that tie the three together, and the
 * bookkeeping, editing and slicing tests apply it to their results. The larger tests are tables
 * whose loop runs a row's builder or edit and then its check. An ASSERT_RECORDER gathers the
 * checks that the chain code reports as failed, so it has to exist before the call it observes.
 * LINE_CHAIN_PROBE produces broken states, such as lists of unequal length, for testing the
 * fallbacks.
 */
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_line_chain.h>


/// Reaches into a chain to build the malformed ones that no public operation makes.
struct LINE_CHAIN_PROBE
{
    // Returned by reference, so writing through it changes the chain itself. Nothing brings the
    // vertex list back in step afterwards.
    static std::vector<std::pair<ssize_t, ssize_t>>& Shapes( SHAPE_LINE_CHAIN& aChain ) { return aChain.m_shapes; }
    // Calls the rotation step on its own, which lets a test hand it a chain whose lists already
    // disagree.
    static void FixRotation( SHAPE_LINE_CHAIN& aChain ) { aChain.fixIndicesRotation(); }
    static std::vector<SHAPE_ARC>& Arcs( SHAPE_LINE_CHAIN& aChain ) { return aChain.m_arcs; }
};


namespace
{
// Marks an empty slot in a pair. { PT, PT } is a vertex on no arc, { 0, PT } a vertex on arc 0,
// and { 0, 1 } the vertex where arc 0 ends and arc 1 starts.
const ssize_t PT = SHAPE_LINE_CHAIN::SHAPE_IS_PT;

/// One pair per vertex, arc indices below the arc count, each arc's vertices in one run (around
/// the end for a closed chain).
::testing::AssertionResult consistent( const SHAPE_LINE_CHAIN& aChain )
{
    const auto&  shapes = aChain.CShapes();
    const size_t n = aChain.CPoints().size();

    // This has to come first: the loops below index the pairs by vertex number, and a shorter pair
    // list would be read past its end.
    if( shapes.size() != n )
        return ::testing::AssertionFailure() << shapes.size() << " pairs for " << n << " vertices";

    for( size_t i = 0; i < n; ++i )
    {
        for( ssize_t slot : { shapes[i].first, shapes[i].second } )
        {
            if( slot != PT && ( slot < 0 || size_t( slot ) >= aChain.ArcCount() ) )
                return ::testing::AssertionFailure() << "vertex " << i << " names arc " << slot;
        }

        // A lone arc belongs in the first slot. Code that tests only the first slot to see whether
        // a vertex is on an arc depends on this.
        if( shapes[i].first == PT && shapes[i].second != PT )
            return ::testing::AssertionFailure() << "vertex " << i << " has only a second arc";
    }

    for( size_t a = 0; a < aChain.ArcCount(); ++a )
    {
        // Looks at both slots, so a shared vertex belongs to both of its arcs. The pairs (0, PT),
        // (0, 1), (1, PT) give one run for arc 0 and one for arc 1.
        auto on = [&]( size_t i )
        {
            return shapes[i].first == ssize_t( a ) || shapes[i].second == ssize_t( a );
        };

        // Count the starts of runs; a closed chain's run may wrap around.
        int runs = 0;

        for( size_t i = 0; i < n; ++i )
        {
            // On a closed chain the vertex before vertex 0 is the last one. If an arc covers
            // vertices 8, 9 and 0 of ten, the run starts at 8 and vertex 0 adds none, so the count
            // is 1; on an open chain the same pairs would count as 2.
            bool prevOn = i > 0 ? on( i - 1 ) : ( aChain.IsClosed() && n > 0 && on( n - 1 ) );

            if( on( i ) && !prevOn )
                ++runs;
        }

        if( runs > 1 )
            return ::testing::AssertionFailure() << "arc " << a << " is split into " << runs << " runs";
    }

    return ::testing::AssertionSuccess();
}

/// Two half circles meeting at (200, 0): the first from (0, 0), the second on to (400, 0).
SHAPE_LINE_CHAIN twoArcs()
{
    SHAPE_LINE_CHAIN chain;
    // The second argument is the tolerance of the approximation. It is small enough here to leave
    // vertices between the arc's ends, which the bookkeeping steps rely on.
    chain.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 100, -100 ), VECTOR2I( 200, 0 ), 0 ), 10 );
    // This arc starts where the first one ends, so Append adds no second vertex at (200, 0); the
    // existing one takes both arc indices.
    chain.Append( SHAPE_ARC( VECTOR2I( 200, 0 ), VECTOR2I( 300, 100 ), VECTOR2I( 400, 0 ), 0 ), 10 );
    return chain;
}

// Exact match. Find answers -1 when the point is absent, so a caller that indexes with the result
// must be sure the vertex exists.
int indexOf( const SHAPE_LINE_CHAIN& aChain, const VECTOR2I& aP )
{
    return aChain.Find( aP );
}
} // namespace


TEST( LineChainArcs, BookkeepingSteps )
{
    struct STEP
    {
        std::string                              name;
        // Builds the chain by value, so each step starts from its own chain and cannot disturb the
        // next.
        std::function<SHAPE_LINE_CHAIN()>        make;
        // Takes the chain as mutable because a check may go on editing it, as the closing step
        // does when it opens the chain again.
        std::function<void( SHAPE_LINE_CHAIN& )> check;
    };

    const STEP steps[] = {
        { "two arcs share a vertex", twoArcs,
          []( SHAPE_LINE_CHAIN& c )
          {
              int k = indexOf( c, VECTOR2I( 200, 0 ) );
              // Stops here if the vertex is missing, before k is used as an index. Being above 1
              // also means that vertex 1 lies inside arc 0, which the StartsArc( 1 ) line below
              // needs.
              ASSERT_GT( k, 1 );
              EXPECT_EQ( c.CShapes()[k], std::make_pair( ssize_t( 0 ), ssize_t( 1 ) ) );
              EXPECT_TRUE( c.IsSharedPt( k ) );
              // A shared vertex answers with the arc that starts there, the second slot, and not
              // with the one that ends there.
              EXPECT_EQ( c.ArcOfPoint( k ), 1 );
              EXPECT_TRUE( c.StartsArc( 0 ) );
              EXPECT_TRUE( c.StartsArc( k ) );
              EXPECT_TRUE( c.EndsArc( k ) );
              EXPECT_FALSE( c.StartsArc( 1 ) );
              // From vertex 0 the next shape begins at the far end of arc 0, so the inner vertices
              // are skipped. From k, arc 1 runs to the end of the open chain and nothing follows,
              // hence -1.
              EXPECT_EQ( c.NextShape( 0 ), k );
              EXPECT_EQ( c.NextShape( k ), -1 );
              EXPECT_EQ( c.ShapeCount(), 2 );
          } },
        { "erase the first arc",
          []
          {
              SHAPE_LINE_CHAIN c = twoArcs();
              // Drops the arc but keeps its vertices. The other arc moves from index 1 to 0, so
              // the pairs naming it must be renumbered, and at the shared vertex (0, 1) becomes
              // (0, PT) with the survivor moved into the first slot.
              c.eraseArc( 0 );
              return c;
          },
          []( SHAPE_LINE_CHAIN& c )
          {
              int k = indexOf( c, VECTOR2I( 200, 0 ) );
              ASSERT_EQ( c.ArcCount(), 1u );
              EXPECT_EQ( c.CArcs()[0].GetP0(), VECTOR2I( 200, 0 ) );
              EXPECT_EQ( c.CShapes()[k], std::make_pair( ssize_t( 0 ), PT ) );
              EXPECT_EQ( c.CShapes()[0], std::make_pair( PT, PT ) );
              EXPECT_EQ( c.NextShape( 0 ), 1 );   // straight segments now
          } },
        { "erase by a negative index",
          []
          {
              SHAPE_LINE_CHAIN c = twoArcs();
              // Negative indices count from the end: with two arcs, -1 is arc 1. The arc left over
              // is therefore the one ending at (200, 0).
              c.eraseArc( -1 );
              c.eraseArc( 5 );   // out of range: nothing
              return c;
          },
          []( SHAPE_LINE_CHAIN& c )
          {
              ASSERT_EQ( c.ArcCount(), 1u );
              EXPECT_EQ( c.CArcs()[0].GetP1(), VECTOR2I( 200, 0 ) );
          } },
        { "set the shared vertex",
          []
          {
              SHAPE_LINE_CHAIN c = twoArcs();
              // Neither arc passes through the new position, so both have to be given up. Their
              // vertices remain as plain points.
              c.SetPoint( indexOf( c, VECTOR2I( 200, 0 ) ), VECTOR2I( 200, 5 ) );
              return c;
          },
          []( SHAPE_LINE_CHAIN& c )
          {
              EXPECT_EQ( c.ArcCount(), 0u );

              for( const auto& pair : c.CShapes() )
                  EXPECT_EQ( pair, std::make_pair( PT, PT ) );

              // Both half circles have the same radius and sweep and so the same number of
              // vertices, which puts the moved vertex in the middle. With 4 segments per arc there
              // are 9 points, and 9 / 2 is index 4.
              EXPECT_EQ( c.Find( VECTOR2I( 200, 5 ) ), c.PointCount() / 2 );
          } },
        { "close on the first vertex, which starts an arc",
          []
          {
              SHAPE_LINE_CHAIN c;
              c.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 100, -100 ), VECTOR2I( 200, 0 ), 0 ), 10 );
              c.Append( SHAPE_ARC( VECTOR2I( 200, 0 ), VECTOR2I( 100, 100 ), VECTOR2I( 0, 0 ), 0 ), 10 );
              // The last vertex repeats vertex 0 and is dropped on closing. Vertex 0 must then
              // take over the dropped one's arc, so its pair becomes (1, 0): arc 1 ends there and
              // arc 0 starts.
              c.SetClosed( true );
              return c;
          },
          []( SHAPE_LINE_CHAIN& c )
          {
              EXPECT_NE( c.CPoints().back(), VECTOR2I( 0, 0 ) );
              EXPECT_EQ( c.CPoint( 0 ), VECTOR2I( 0, 0 ) );
              EXPECT_EQ( c.CShapes()[0], std::make_pair( ssize_t( 1 ), ssize_t( 0 ) ) );
              // On a closed chain, segment PointCount() - 1 runs from the last vertex back to
              // vertex 0. Here it is the final piece of arc 1, not a straight line.
              EXPECT_TRUE( c.IsArcSegment( c.PointCount() - 1 ) );   // the closing segment
              EXPECT_EQ( c.ShapeCount(), 2 );

              // Open again: vertex 0 gets its own arc back and the closing copy the last arc.
              c.SetClosed( false );
              EXPECT_EQ( c.CPoints().back(), VECTOR2I( 0, 0 ) );
              EXPECT_EQ( c.CShapes().back(), std::make_pair( ssize_t( 1 ), PT ) );
              EXPECT_EQ( c.CShapes()[0], std::make_pair( ssize_t( 0 ), PT ) );
          } },
        { "closing rotates to the start of the arc",
          []
          {
              SHAPE_LINE_CHAIN c;
              c.Append( VECTOR2I( 0, 0 ) );
              c.Append( VECTOR2I( 400, 0 ) );
              c.Append( SHAPE_ARC( VECTOR2I( 400, 0 ), VECTOR2I( 200, 200 ), VECTOR2I( 0, 0 ), 0 ), 10 );
              // The arc's end (0, 0) coincides with vertex 0 and merges into it, which would leave
              // the arc running across the end of the list. The vertices are rotated so that the
              // arc's start, (400, 0), becomes vertex 0.
              c.SetClosed( true );
              return c;
          },
          []( SHAPE_LINE_CHAIN& c )
          {
              EXPECT_EQ( c.CPoint( 0 ), VECTOR2I( 400, 0 ) );
              EXPECT_TRUE( c.StartsArc( 0 ) );
              EXPECT_EQ( c.CPoints().back(), VECTOR2I( 0, 0 ) );
              // The arc is one shape, and the straight closing segment from (0, 0) back to (400,
              // 0) is the other.
              EXPECT_EQ( c.ShapeCount(), 2 );
          } },
        { "reversed",
          []
          {
              return twoArcs().Reversed();
          },
          []( SHAPE_LINE_CHAIN& c )
          {
              int k = indexOf( c, VECTOR2I( 200, 0 ) );
              ASSERT_EQ( c.ArcCount(), 2u );
              EXPECT_EQ( c.CPoint( 0 ), VECTOR2I( 400, 0 ) );
              // Reversal changes both the order of the arcs and the direction of each one. The
              // former second arc is now arc 0 and runs from (400, 0) to (200, 0), so the shared
              // vertex again reads (0, 1).
              EXPECT_EQ( c.CArcs()[0].GetP0(), VECTOR2I( 400, 0 ) );
              EXPECT_EQ( c.CArcs()[0].GetP1(), VECTOR2I( 200, 0 ) );
              EXPECT_EQ( c.CArcs()[1].GetP1(), VECTOR2I( 0, 0 ) );
              EXPECT_EQ( c.CShapes()[k], std::make_pair( ssize_t( 0 ), ssize_t( 1 ) ) );
              EXPECT_EQ( c.CShapes()[0], std::make_pair( ssize_t( 0 ), PT ) );
              EXPECT_EQ( c.ShapeCount(), 2 );
          } },
        { "clear the arcs",
          []
          {
              SHAPE_LINE_CHAIN c = twoArcs();
              c.ClearArcs();
              return c;
          },
          []( SHAPE_LINE_CHAIN& c )
          {
              EXPECT_EQ( c.ArcCount(), 0u );
              // With no arcs left, each segment counts as a shape of its own, and an open chain
              // has one segment fewer than it has vertices.
              EXPECT_EQ( c.ShapeCount(), c.PointCount() - 1 );
          } },
    };

    for( const STEP& step : steps )
    {
        SCOPED_TRACE( step.name );
        // Created before make() runs, so a check that fails while the chain is being built is
        // counted too.
        ASSERT_RECORDER  recorder;
        SHAPE_LINE_CHAIN chain = step.make();

        EXPECT_TRUE( consistent( chain ) );
        step.check( chain );
        // Repeated because the step's check may have edited the chain.
        EXPECT_TRUE( consistent( chain ) );
        EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    }
}


TEST( LineChainArcs, AmendKeepsCentreAndDirection )
{
    SHAPE_LINE_CHAIN chain = twoArcs();

    // Moves the start of the second arc from (200, 0) to (300, 100) and leaves its end alone. The
    // half circle around (300, 0) shrinks to a quarter.
    chain.amendArc( 1, VECTOR2I( 300, 100 ), VECTOR2I( 400, 0 ) );
    const SHAPE_ARC& amended = chain.CArcs()[1];
    EXPECT_EQ( amended.GetCenter(), VECTOR2I( 300, 0 ) );
    EXPECT_EQ( amended.GetP0(), VECTOR2I( 300, 100 ) );
    // The middle is computed anew: halfway along the quarter, 45 degrees on a radius of 100 gives
    // an offset of 70.7 on both axes, rounded to 71.
    EXPECT_EQ( amended.GetArcMid(), VECTOR2I( 371, 71 ) );

    ASSERT_RECORDER recorder;
    // Two arcs have indices 0 and 1, so 2 is the first one out of range. The call reports it and
    // changes nothing.
    chain.amendArc( 2, VECTOR2I( 0, 0 ), VECTOR2I( 1, 1 ) );
    // The failed check is matched by function name, condition and message as text, so rewording
    // the condition in amendArc means changing it here as well.
    EXPECT_TRUE( recorder.Has( wxS( "amendArc" ), wxS( "\"aArcIndex < m_arcs.size()\"" ),
                               wxS( "Invalid arc index requested." ) ) )
            << recorder.Describe();
    EXPECT_EQ( chain.ArcCount(), 2u );
}


TEST( LineChain, ClosingIndexingShapesAndArea )
{
    // The fourth point repeats the first. A chain built as closed drops it, which leaves 3
    // vertices and 3 segments, the last one running from (10, 10) back to (0, 0).
    SHAPE_LINE_CHAIN triangle( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } }, true );
    EXPECT_EQ( triangle.PointCount(), 3 );
    EXPECT_EQ( triangle.SegmentCount(), 3 );
    EXPECT_EQ( triangle.Segment( 2 ), SEG( VECTOR2I( 10, 10 ), VECTOR2I( 0, 0 ) ) );
    EXPECT_EQ( triangle.Segment( -1 ), triangle.Segment( 2 ) );
    // The returned segment carries the resolved index, -1 + 3 = 2, and not the negative one that
    // was asked for.
    EXPECT_EQ( triangle.Segment( -1 ).Index(), 2 );

    SHAPE_LINE_CHAIN two( { { 0, 0 }, { 10, 0 } } );
    EXPECT_EQ( two.ShapeCount(), 1 );
    two.SetClosed( true );
    // Closing a chain of two points adds the way back, so the same line counts twice, once in each
    // direction.
    EXPECT_EQ( two.SegmentCount(), 2 );
    EXPECT_EQ( two.ShapeCount(), 2 );

    SHAPE_LINE_CHAIN square( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true );
    SHAPE_LINE_CHAIN other( { { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } }, true );
    SHAPE_LINE_CHAIN open( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, false );
    EXPECT_EQ( square.Area(), 100.0 );
    EXPECT_EQ( square.Area( false ), 100.0 );
    // With false the area keeps its sign, which follows the order of the vertices: the same square
    // listed the other way round gives -100. The default drops the sign.
    EXPECT_EQ( other.Area( false ), -100.0 );
    EXPECT_EQ( other.Area(), 100.0 );
    // An open chain encloses nothing, even though its points are those of the square.
    EXPECT_EQ( open.Area(), 0.0 );

    // Coordinates are read in pairs: (0, 0), (0, 0) and (5, 5). The repeated point is merged, and
    // the odd 9 at the end has no partner and is ignored, which leaves 2 points.
    SHAPE_LINE_CHAIN coords( std::vector<int>{ 0, 0, 0, 0, 5, 5, 9 } );
    EXPECT_EQ( coords.PointCount(), 2 );
}


TEST( LineChain, FailedChecksAndTheirFallbacks )
{
    // One recorder serves the whole test. It is cleared between blocks so that a later expectation
    // cannot be met by an earlier report.
    ASSERT_RECORDER recorder;

    SHAPE_LINE_CHAIN two( { { 1, 2 }, { 3, 4 } } );
    // Two points make one segment, so index 1 is one too far. The fallback is a segment of zero
    // length at the last point, and its index -1 tells it apart from a real one.
    SEG              past = two.Segment( 1 );
    EXPECT_EQ( past, SEG( VECTOR2I( 3, 4 ), VECTOR2I( 3, 4 ) ) );
    EXPECT_EQ( past.Index(), -1 );
    // With no last point to fall back on, the segment sits at the origin.
    EXPECT_EQ( SHAPE_LINE_CHAIN().Segment( 0 ), SEG( VECTOR2I( 0, 0 ), VECTOR2I( 0, 0 ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "Segment" ), wxS( "\"aIndex < segCount && aIndex >= 0\"" ) ) )
            << recorder.Describe();
    recorder.Clear();

    SHAPE_LINE_CHAIN malformed( { { 0, 0 }, { 10, 0 }, { 20, 0 } } );
    // Fills only the second slot, the state that consistent() rejects. NextShape reports it and
    // gives -1, the same answer as for having no next shape.
    LINE_CHAIN_PROBE::Shapes( malformed )[0] = { PT, 0 };
    EXPECT_EQ( malformed.NextShape( 0 ), -1 );
    EXPECT_TRUE( recorder.Has( wxS( "NextShape" ), wxS( "\"m_shapes[aPointIndex].first != SHAPE_IS_PT\"" ),
                               wxS( "malformed chain!" ) ) )
            << recorder.Describe();
    recorder.Clear();

    SHAPE_LINE_CHAIN uneven( { { 0, 0 }, { 10, 0 }, { 20, 0 } } );
    // Leaves 3 vertices with 2 pairs. ShapeCount must refuse before it walks the pairs, and it
    // answers 0.
    LINE_CHAIN_PROBE::Shapes( uneven ).pop_back();
    EXPECT_EQ( uneven.ShapeCount(), 0 );
    EXPECT_TRUE( recorder.Has( wxS( "ShapeCount" ), wxS( "\"m_points.size() == m_shapes.size()\"" ),
                               wxS( "Invalid chain!" ) ) )
            << recorder.Describe();
    recorder.Clear();

    // Uses the same uneven chain again. Rotating lists of different lengths would pair vertices
    // with the wrong arcs, so the call reports and leaves vertex 0 where it was.
    LINE_CHAIN_PROBE::FixRotation( uneven );
    EXPECT_EQ( uneven.CPoint( 0 ), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( recorder.Has( wxS( "fixIndicesRotation" ), wxS( "\"m_shapes.size() == m_points.size()\"" ) ) )
            << recorder.Describe();
}


TEST( LineChainQueries, PointInsideAndEdges )
{
    SHAPE_LINE_CHAIN square( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true );

    struct CASE
    {
        VECTOR2I p;
        int      accuracy;
        bool     inside;
    };

    const CASE cases[] = {
        { { 0, 5 }, 0, true }, { { 10, 5 }, 0, false }, { { 0, 5 }, 2, true },
        { { 10, 5 }, 2, true }, { { 5, 5 }, 0, true },  { { 13, 5 }, 2, true }, { { 14, 5 }, 2, false },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( square.PointInside( c.p, c.accuracy ), c.inside ) << c.p << " " << c.accuracy;

    SHAPE_LINE_CHAIN open( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, false );
    SHAPE_LINE_CHAIN twoPoints( { { 0, 0 }, { 10, 10 } }, true );
    // Accuracy 5 would reach the edges from (5, 5). The answer is still no, because an open chain
    // and a closed one of two points have no inside.
    EXPECT_FALSE( open.PointInside( VECTOR2I( 5, 5 ), 5 ) );
    EXPECT_FALSE( twoPoints.PointInside( VECTOR2I( 5, 5 ), 5 ) );

    // A cached box that does not hold the point refuses, whatever the polygon says.
    SHAPE_LINE_CHAIN grown( square );
    // The polygon now reaches out to (20, 20), but the cached box still ends at 10. The point (12,
    // 12) is thus inside the polygon and outside the box, and the third argument decides whether
    // the box is consulted.
    grown.SetPoint( 2, VECTOR2I( 20, 20 ) );
    EXPECT_TRUE( grown.PointInside( VECTOR2I( 12, 12 ) ) );
    EXPECT_FALSE( grown.PointInside( VECTOR2I( 12, 12 ), 0, true ) );

    // The whole coordinate range: differences are taken wide.
    const int        maxI = std::numeric_limits<int>::max();
    const int        minI = std::numeric_limits<int>::min();
    // The sides are 4294967295 long, more than an int can hold, so a difference taken in int would
    // overflow.
    SHAPE_LINE_CHAIN huge( { { minI, minI }, { maxI, minI }, { maxI, maxI }, { minI, maxI } }, true );
    EXPECT_TRUE( huge.PointInside( VECTOR2I( 0, 0 ) ) );

    EXPECT_EQ( square.SquaredDistance( VECTOR2I( 5, 4 ) ), 0 );
    // The second argument asks for the distance to the outline even from inside. The nearest edge
    // is y = 0, 4 away, and 4 squared is 16.
    EXPECT_EQ( square.SquaredDistance( VECTOR2I( 5, 4 ), true ), 16 );

    SHAPE_LINE_CHAIN line( { { 0, 0 }, { 10, 0 }, { 20, 0 } } );
    // Accuracy 0 still allows a distance of 1, and the answer is the index of the segment that was
    // hit. At a distance of 2 there is none, hence -1.
    EXPECT_EQ( line.EdgeNearPoint( VECTOR2I( 15, 1 ), 0 ), 1 );
    EXPECT_EQ( line.EdgeNearPoint( VECTOR2I( 15, 2 ), 0 ), -1 );
    EXPECT_TRUE( line.PointOnEdge( VECTOR2I( 5, 1 ) ) );
}


TEST( LineChainQueries, CollisionsDistancesAndNearestPoints )
{
    SHAPE_LINE_CHAIN square( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true );
    int              actual = -1;
    VECTOR2I         where;

    // A point inside a closed chain collides at distance 0, and the reported location is the point
    // itself, not a point on the outline.
    EXPECT_TRUE( square.Collide( VECTOR2I( 5, 5 ), 0, &actual, &where ) );
    EXPECT_EQ( actual, 0 );
    EXPECT_EQ( where, VECTOR2I( 5, 5 ) );

    SHAPE_LINE_CHAIN line( { { 0, 0 }, { 10, 0 } } );
    EXPECT_TRUE( line.Collide( VECTOR2I( 4, 0 ), 0, &actual, &where ) );
    EXPECT_EQ( actual, 0 );
    // The segment starts 3 above the line. The reported location lies on the chain, at the foot of
    // the perpendicular.
    EXPECT_TRUE( line.Collide( SEG( 5, 3, 5, 20 ), 4, &actual, &where ) );
    EXPECT_EQ( actual, 3 );
    EXPECT_EQ( where, VECTOR2I( 5, 0 ) );
    // The clearance has to exceed the distance: 3 against 3 is no collision. Contact at distance 0
    // is the exception and counts even with clearance 0, as shown above.
    EXPECT_FALSE( line.Collide( SEG( 5, 3, 5, 20 ), 3 ) );

    // The default point collision of a shape answers like its zero-length segment.
    SHAPE_CIRCLE circle( VECTOR2I( 0, 0 ), 10 );
    // One point 3 outside the rim and within the clearance of 4, one inside the circle, and one
    // far away. For the far one, both calls must still leave the same values in their outputs.
    for( const VECTOR2I& p : { VECTOR2I( 13, 0 ), VECTOR2I( 5, 5 ), VECTOR2I( 30, 30 ) } )
    {
        int      a1 = -1, a2 = -1;
        VECTOR2I l1, l2;
        // Called through the base type so that the point overload declared by SHAPE is the one
        // that is looked up.
        bool     byPoint = static_cast<const SHAPE&>( circle ).Collide( p, 4, &a1, &l1 );
        bool     bySeg = circle.Collide( SEG( p, p ), 4, &a2, &l2 );
        EXPECT_EQ( byPoint, bySeg ) << p;
        EXPECT_EQ( a1, a2 ) << p;
        EXPECT_EQ( l1, l2 ) << p;
    }

    // A chain that is only an arc: the true arc decides, not its coarse polyline.
    SHAPE_ARC        arc( VECTOR2I( 1000, 0 ), VECTOR2I( 707, 707 ), VECTOR2I( 0, 1000 ), 0 );
    SHAPE_LINE_CHAIN arcOnly;
    arcOnly.Append( arc, 100 );
    ASSERT_GE( arcOnly.SegmentCount(), 1 );
    // Building a chain from the points alone drops the arc. The same query then sees the chords
    // only, and they pass more than 2 away from (707, 707).
    EXPECT_FALSE( SHAPE_LINE_CHAIN( arcOnly.CPoints() ).Collide( VECTOR2I( 707, 707 ), 2 ) );
    EXPECT_TRUE( arcOnly.Collide( VECTOR2I( 707, 707 ), 2, &actual ) );
    EXPECT_LE( actual, 1 );
    EXPECT_TRUE( arcOnly.Collide( SEG( 700, 700, 800, 800 ), 0 ) );

    // Nearest points: an arc's inner approximation point is never answered without leave.
    SHAPE_LINE_CHAIN mixed;
    mixed.Append( VECTOR2I( -500, 0 ) );
    mixed.Append( VECTOR2I( 0, 1000 ) );
    mixed.Append( SHAPE_ARC( VECTOR2I( 0, 1000 ), VECTOR2I( 707, 707 ), VECTOR2I( 1000, 0 ), 0 ), 5 );
    // Needed for the index below. With 5 points, 5 / 2 + 1 is 3, the last inner vertex of the arc;
    // with 4 points it would be 3 as well, but that is the arc's end.
    ASSERT_GT( mixed.PointCount(), 4 );
    VECTOR2I inner = mixed.CPoint( mixed.PointCount() / 2 + 1 );
    EXPECT_EQ( mixed.NearestPoint( inner, true ), inner );
    // Without leave to use inner arc vertices, the answer moves to one of the arc's two ends,
    // though the query point is itself a vertex.
    VECTOR2I snapped = mixed.NearestPoint( inner, false );
    EXPECT_TRUE( snapped == VECTOR2I( 0, 1000 ) || snapped == VECTOR2I( 1000, 0 ) ) << snapped;

    // Length: a quarter of radius 1000.
    SHAPE_LINE_CHAIN quarter;
    quarter.Append( arc, 5 );
    // Half of pi times 1000 is about 1570.8, and the fraction is dropped.
    EXPECT_EQ( quarter.TotalLength(), 1570 );

    // Index -1 resolves to segment 0, the only one here. No segment lies before it, so the result
    // is the straight distance from (0, 0) to (3, 4), which is 5.
    EXPECT_EQ( line.PathLengthTo( VECTOR2I( 3, 4 ), -1 ), 5 );
    EXPECT_EQ( square.ClosestSegmentIndex( VECTOR2I( 11, 5 ) ), 1 );
    EXPECT_EQ( square.FirstSegmentNear( VECTOR2I( 11, 5 ), 1 ), 1 );
    // Find takes a tolerance: (11, 11) is about 1.41 from vertex 2 at (10, 10), within the 2
    // allowed.
    EXPECT_EQ( square.Find( VECTOR2I( 11, 11 ), 2 ), 2 );
    EXPECT_TRUE( square.IsPointOnChain( VECTOR2I( 10, 5 ) ) );
    EXPECT_TRUE( line.Intersects( SEG( 5, -5, 5, 5 ) ) );
}


TEST( LineChainQueries, ArcsWithAWidthAreReportedThenUsed )
{
    SHAPE_LINE_CHAIN chain;
    chain.Append( SHAPE_ARC( VECTOR2I( 1000, 0 ), VECTOR2I( 707, 707 ), VECTOR2I( 0, 1000 ), 50 ), 100 );
    // Append stores arcs with width 0 whatever width they come with, so the state tested here has
    // to be forced through the probe.
    ASSERT_EQ( chain.CArcs()[0].GetWidth(), 0 );
    LINE_CHAIN_PROBE::Arcs( chain )[0].SetWidth( 50 );

    ASSERT_RECORDER recorder;
    // The wrong width is reported, and the arc is used all the same. The collision must still be
    // found, since skipping the arc would turn a reported problem into a missed hit.
    EXPECT_TRUE( chain.Collide( VECTOR2I( 707, 707 ), 2 ) );
    EXPECT_TRUE( recorder.Has( wxS( "Collide" ), wxS( "arc.GetWidth() == 0" ), wxS( "Invalid arc width - should be zero" ) ) )
            << recorder.Describe();
    recorder.Clear();
    EXPECT_TRUE( chain.Collide( SEG( 700, 700, 800, 800 ), 0 ) );
    EXPECT_TRUE( recorder.Has( wxS( "Collide" ), wxS( "arc.GetWidth() == 0" ) ) ) << recorder.Describe();
}


TEST( LineChainQueries, EmptyChain )
{
    SHAPE_LINE_CHAIN empty;

    EXPECT_FALSE( empty.Collide( VECTOR2I( 0, 0 ), 10 ) );
    EXPECT_FALSE( empty.Collide( SEG( 0, 0, 1, 1 ), 10 ) );
    EXPECT_EQ( empty.NearestPoint( VECTOR2I( 5, 5 ) ), VECTOR2I( 0, 0 ) );
    // Gives 0 although there is no segment 0, while FirstSegmentNear and Find give -1. A caller
    // has to check the count before using this index.
    EXPECT_EQ( empty.ClosestSegmentIndex( VECTOR2I( 5, 5 ) ), 0 );
    EXPECT_EQ( empty.FirstSegmentNear( VECTOR2I( 5, 5 ), 100 ), -1 );
    EXPECT_EQ( empty.Find( VECTOR2I( 0, 0 ) ), -1 );
    EXPECT_EQ( empty.TotalLength(), 0 );
    EXPECT_EQ( empty.ShapeCount(), 0 );
}


TEST( LineChain, TransformsAtTheLimitsClamp )
{
    const int        maxI = std::numeric_limits<int>::max();
    SHAPE_LINE_CHAIN chain( { { maxI - 10, 0 }, { maxI, 0 } } );
    ASSERT_RECORDER  recorder;

    SHAPE_LINE_CHAIN moved( chain );
    moved.Move( VECTOR2I( 100, 0 ) );
    // Moving maxI - 10 by 100 goes past the range, so x stops at maxI. Both vertices end up on the
    // same spot, and neither is removed.
    EXPECT_EQ( moved.CPoint( 0 ).x, maxI );
    EXPECT_EQ( moved.CPoint( 1 ).x, maxI );

    SHAPE_LINE_CHAIN mirrored( chain );
    // Mirroring maxI about x = -maxI gives -2 * maxI - maxI, three times beyond the range, and the
    // result is clamped to the smallest int.
    mirrored.Mirror( VECTOR2I( -maxI, 0 ), false );
    EXPECT_EQ( mirrored.CPoint( 1 ).x, std::numeric_limits<int>::min() );
    EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ) ) ) << recorder.Describe();

    SHAPE_LINE_CHAIN flipped( { { 1, 2 }, { 3, 4 } } );
    // The flag selects the axis: true changes y and keeps x. About y = 10, 2 becomes 2 * 10 - 2 =
    // 18 and 4 becomes 16.
    flipped.Mirror( VECTOR2I( 0, 10 ), true );
    EXPECT_EQ( flipped.CPoint( 0 ), VECTOR2I( 1, 18 ) );
    EXPECT_EQ( flipped.CPoint( 1 ), VECTOR2I( 3, 16 ) );
}


TEST( LineChainQueries, ClosestPairsBetweenChains )
{
    // Two long parallel runs, the second nearest to the first near its far end.
    std::vector<VECTOR2I> lower;
    std::vector<VECTOR2I> upper;

    for( int i = 0; i <= 100; ++i )
    {
        lower.emplace_back( i * 100, 0 );
        // Shifted by 50 against the lower run and sinking by 5 per step, so no two vertices face
        // each other and the gap is smallest at the last vertex, (10050, 500).
        upper.emplace_back( i * 100 + 50, 1000 - i * 5 );
    }

    SHAPE_LINE_CHAIN a( lower );
    SHAPE_LINE_CHAIN b( upper );
    VECTOR2I         p0;
    VECTOR2I         p1;

    EXPECT_TRUE( a.ClosestVertexPair( b, p0, p1 ) );
    EXPECT_EQ( p1, VECTOR2I( 10050, 500 ) );
    EXPECT_EQ( p0, VECTOR2I( 10000, 0 ) );

    // The last segment of the second run passes nearer than its vertices.
    EXPECT_TRUE( a.ClosestSegmentPoints( b, p0, p1 ) );
    // The last upper segment runs from (9950, 505) to (10050, 500). The foot of the perpendicular
    // from (10000, 0) lies about 0.75 along it, near (10025.1, 501.2), and is rounded to (10025,
    // 501).
    EXPECT_EQ( p1, VECTOR2I( 10025, 501 ) );
    EXPECT_EQ( p0, VECTOR2I( 10000, 0 ) );

    // If either chain is empty there is no pair to report, whichever side it is on.
    EXPECT_FALSE( a.ClosestVertexPair( SHAPE_LINE_CHAIN(), p0, p1 ) );
    EXPECT_FALSE( SHAPE_LINE_CHAIN().ClosestSegmentPoints( b, p0, p1 ) );

    int distance = -1;
    // The segment stands for the endless line y = 0. Measured to the short segment itself, the
    // first vertices would be nearest, not the last one at height 500.
    EXPECT_EQ( b.NearestVertexToLine( SEG( 0, 0, 1, 0 ), distance ), VECTOR2I( 10050, 500 ) );
    EXPECT_EQ( distance, 500 );

    // Path lengths: along the segments, then straight to the point.
    EXPECT_EQ( a.PathLengthTo( VECTOR2I( 250, 0 ), 2 ), 250 );
    EXPECT_EQ( a.PathLengthTo( VECTOR2I( 10000, 0 ), 100 ), 10000 );
    // There are 101 points, so index 100 is the last one that is accepted and 101 gives -1.
    EXPECT_EQ( a.PathLengthTo( VECTOR2I( 10000, 0 ), 101 ), -1 );
}


TEST( LineChainEditing, KeepsArcsWhole )
{
    // A lead-in, two arcs sharing (20000, 0), a lead-out; large enough that shortened arcs keep
    // their circle through integer points.
    auto fixture = []
    {
        // Resulting order: vertex 0 is the lead-in's start, vertex 1 the first arc's start, then
        // the inner vertices, the shared one, the second arc, and one plain vertex at the end.
        SHAPE_LINE_CHAIN c( { VECTOR2I( -10000, 0 ), VECTOR2I( 0, 0 ) } );
        c.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 10000, -10000 ), VECTOR2I( 20000, 0 ), 0 ), 1 );
        c.Append( SHAPE_ARC( VECTOR2I( 20000, 0 ), VECTOR2I( 30000, 10000 ), VECTOR2I( 40000, 0 ), 0 ), 1 );
        c.Append( VECTOR2I( 50000, 0 ) );
        return c;
    };

    struct ROW
    {
        std::string                              name;
        std::function<void( SHAPE_LINE_CHAIN& )> edit;
        // Receives the edited chain first and an untouched copy second, so a check can express its
        // expectation relative to the original.
        std::function<void( const SHAPE_LINE_CHAIN&, const SHAPE_LINE_CHAIN& )> check;
    };

    const std::vector<ROW> rows = {
        { "insert at the count, equal to the last",
          []( SHAPE_LINE_CHAIN& c ) { c.Insert( c.PointCount(), VECTOR2I( 50000, 0 ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          { EXPECT_EQ( c.CPoints(), o.CPoints() ); } },
        { "insert at the count",
          []( SHAPE_LINE_CHAIN& c ) { c.Insert( c.PointCount(), VECTOR2I( 60000, 0 ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.PointCount(), o.PointCount() + 1 );
              EXPECT_FALSE( c.IsArcPoint( c.PointCount() - 1 ) );
          } },
        { "insert at 0",
          []( SHAPE_LINE_CHAIN& c ) { c.Insert( 0, VECTOR2I( -20000, 0 ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.CPoint( 0 ), VECTOR2I( -20000, 0 ) );
              // All pairs have to move along with their vertices: the first arc's start was vertex
              // 1 and is now vertex 2.
              EXPECT_EQ( c.CShapes()[2], o.CShapes()[1] );
              EXPECT_EQ( c.ArcCount(), 2u );
          } },
        { "insert at 0 before an arc",
          []( SHAPE_LINE_CHAIN& c )
          {
              // Takes away the lead-in so that the chain begins on the arc. A point put in front
              // of an arc's first vertex must leave that arc whole.
              c.Remove( 0 );
              ASSERT_TRUE( c.StartsArc( 0 ) );
              c.Insert( 0, VECTOR2I( -20000, 0 ) );
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.CPoint( 0 ), VECTOR2I( -20000, 0 ) );
              EXPECT_FALSE( c.IsArcPoint( 0 ) );
              EXPECT_TRUE( c.StartsArc( 1 ) );
              EXPECT_EQ( c.ArcCount(), 2u );
              EXPECT_EQ( c.CArcs()[0].GetP0(), VECTOR2I( 0, 0 ) );
              EXPECT_EQ( std::vector<VECTOR2I>( c.CPoints().begin() + 1, c.CPoints().end() ),
                         std::vector<VECTOR2I>( o.CPoints().begin() + 1, o.CPoints().end() ) );
          } },
        { "insert inside an arc cuts it",
          []( SHAPE_LINE_CHAIN& c ) { c.Insert( c.Find( VECTOR2I( 20000, 0 ) ) / 2, VECTOR2I( 10000, -20000 ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              const int v = o.Find( VECTOR2I( 20000, 0 ) ) / 2;
              EXPECT_EQ( c.CPoint( v ), VECTOR2I( 10000, -20000 ) );
              EXPECT_FALSE( c.IsArcPoint( v ) );
              // The cut leaves two arcs where there was one, and the second arc moves from index 1
              // to 2.
              EXPECT_EQ( c.ArcCount(), 3u );
              // Same circle, within the rounding of integer mid points.
              EXPECT_LE( ( c.CArcs()[0].GetCenter() - o.CArcs()[0].GetCenter() ).Length(), 5 );
              // Also compared with the original arc 0, because arcs 0 and 1 are now the two halves
              // of it.
              EXPECT_LE( ( c.CArcs()[1].GetCenter() - o.CArcs()[0].GetCenter() ).Length(), 5 );
              // The new point is on neither half: one ends at the vertex before it and the other
              // starts at the vertex after it.
              EXPECT_EQ( c.CArcs()[0].GetP1(), c.CPoint( v - 1 ) );
              EXPECT_EQ( c.CArcs()[1].GetP0(), c.CPoint( v + 1 ) );
          } },
        { "insert past the count",
          []( SHAPE_LINE_CHAIN& c )
          {
              ASSERT_RECORDER recorder;
              // The count itself is accepted as an append; one more than that is refused.
              c.Insert( c.PointCount() + 1, VECTOR2I( 1, 1 ) );
              EXPECT_TRUE( recorder.Has( wxS( "Insert" ), wxS( "\"aVertex < m_points.size()\"" ) ) )
                      << recorder.Describe();
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          { EXPECT_EQ( c.CPoints(), o.CPoints() ); } },
        { "remove over two whole arcs",
          []( SHAPE_LINE_CHAIN& c ) { c.Remove( 1, c.PointCount() - 2 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& )
          {
              EXPECT_EQ( c.CPoints(), ( std::vector<VECTOR2I>{ { -10000, 0 }, { 50000, 0 } } ) );
              EXPECT_EQ( c.ArcCount(), 0u );
          } },
        { "remove from the shared point",
          []( SHAPE_LINE_CHAIN& c ) { c.Remove( c.Find( VECTOR2I( 20000, 0 ) ), -1 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.CPoints().back(), VECTOR2I( 20000, 0 ) );
              EXPECT_EQ( c.ArcCount(), 1u );
              EXPECT_TRUE( c.EndsArc( c.PointCount() - 1 ) );
              EXPECT_EQ( c.CArcs()[0].GetP1(), VECTOR2I( 20000, 0 ) );
          } },
        { "remove the shape of a point inside an arc",
          []( SHAPE_LINE_CHAIN& c ) { c.RemoveShape( c.Find( VECTOR2I( 20000, 0 ) ) / 2 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.ArcCount(), 1u );
              EXPECT_EQ( c.Find( VECTOR2I( 0, 0 ) ), -1 );
              EXPECT_EQ( c.CPoint( 0 ), VECTOR2I( -10000, 0 ) );
              EXPECT_EQ( c.CArcs()[0].GetP0(), VECTOR2I( 20000, 0 ) );
              EXPECT_TRUE( c.StartsArc( 1 ) );
          } },
        { "replace by a chain whose ends match",
          []( SHAPE_LINE_CHAIN& c )
          {
              // The new chain's ends equal the vertices at both ends of the range, so only the
              // middle point is really new. Vertex (0, 0) must keep its arc, or the first arc
              // would lose its start.
              c.Replace( 0, 1, SHAPE_LINE_CHAIN( { VECTOR2I( -10000, 0 ), VECTOR2I( -5000, 500 ),
                                                   VECTOR2I( 0, 0 ) } ) );
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.PointCount(), o.PointCount() + 1 );
              EXPECT_EQ( c.CPoint( 1 ), VECTOR2I( -5000, 500 ) );
              EXPECT_EQ( c.CShapes()[2], o.CShapes()[1] );
              EXPECT_EQ( c.ArcCount(), 2u );
          } },
        { "replace outside the chain",
          []( SHAPE_LINE_CHAIN& c )
          {
              ASSERT_RECORDER recorder;
              // The end lies past the chain here, and in the next call it comes before the start.
              // Each call reports one failed check and leaves points and pairs alone.
              c.Replace( 2, c.PointCount() + 3, SHAPE_LINE_CHAIN( { VECTOR2I( 1, 1 ) } ) );
              c.Replace( 4, 2, SHAPE_LINE_CHAIN( { VECTOR2I( 1, 1 ) } ) );
              EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.CPoints(), o.CPoints() );
              EXPECT_EQ( c.CShapes(), o.CShapes() );
          } },
        { "replace a range by a point",
          []( SHAPE_LINE_CHAIN& c ) { c.Replace( -2, -1, VECTOR2I( 45000, 5 ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.PointCount(), o.PointCount() - 1 );
              EXPECT_EQ( c.CPoints().back(), VECTOR2I( 45000, 5 ) );
          } },
        { "split at a vertex, exact",
          []( SHAPE_LINE_CHAIN& c ) { EXPECT_EQ( c.Split( VECTOR2I( 0, 0 ), true ), 1 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          { EXPECT_EQ( c.CPoints(), o.CPoints() ); } },
        { "split a straight segment",
          []( SHAPE_LINE_CHAIN& c ) { EXPECT_EQ( c.Split( VECTOR2I( -5000, 1 ) ), 1 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.CPoint( 1 ), VECTOR2I( -5000, 1 ) );
              EXPECT_EQ( c.PointCount(), o.PointCount() + 1 );
          } },
        { "split more than 1 unit away",
          []( SHAPE_LINE_CHAIN& c ) { EXPECT_EQ( c.Split( VECTOR2I( -5000, 2 ) ), -1 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          { EXPECT_EQ( c.CPoints(), o.CPoints() ); } },
        { "split on an arc",
          []( SHAPE_LINE_CHAIN& c )
          {
              const int v = c.Find( VECTOR2I( 20000, 0 ) ) / 2;
              // The middle of a chord lies slightly off the circle but on the polyline, so the
              // split finds the segment from v to v + 1.
              const VECTOR2I mid = ( c.CPoint( v ) + c.CPoint( v + 1 ) ) / 2;
              EXPECT_EQ( c.Split( mid ), v + 1 );
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              const int v = o.Find( VECTOR2I( 20000, 0 ) ) / 2;
              // Unlike an inserted point, the split point belongs to both halves: one arc ends
              // there and the other starts there.
              EXPECT_TRUE( c.IsSharedPt( v + 1 ) );
              EXPECT_EQ( c.ArcCount(), 3u );
              EXPECT_LE( ( c.CArcs()[0].GetCenter() - o.CArcs()[0].GetCenter() ).Length(), 5 );
              EXPECT_LE( ( c.CArcs()[1].GetCenter() - o.CArcs()[0].GetCenter() ).Length(), 5 );
          } },
        { "append a chain starting at the end, both on arcs",
          []( SHAPE_LINE_CHAIN& c )
          {
              // Drops the plain last vertex so that the chain ends on the second arc, at the point
              // where the appended chain begins.
              c.Remove( -1, -1 );
              SHAPE_LINE_CHAIN more;
              more.Append( SHAPE_ARC( VECTOR2I( 40000, 0 ), VECTOR2I( 50000, -10000 ),
                                      VECTOR2I( 60000, 0 ), 0 ), 1 );
              c.Append( more );
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              const int k = c.Find( VECTOR2I( 40000, 0 ) );
              EXPECT_EQ( c.ArcCount(), 3u );
              EXPECT_TRUE( c.IsSharedPt( k ) );
              // The appended chain's arc was number 0 there and becomes 2, behind the two already
              // present. The joint is one vertex holding both indices.
              EXPECT_EQ( c.CShapes()[k], std::make_pair( ssize_t( 1 ), ssize_t( 2 ) ) );
              EXPECT_EQ( c.CPoints().back(), VECTOR2I( 60000, 0 ) );
              EXPECT_EQ( c.BBox().GetEnd().x, 60000 );
          } },
        { "append a plain chain starting at the end",
          []( SHAPE_LINE_CHAIN& c )
          { c.Append( SHAPE_LINE_CHAIN( { VECTOR2I( 50000, 0 ), VECTOR2I( 50000, 100 ) } ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.PointCount(), o.PointCount() + 1 );
              EXPECT_EQ( c.ArcCount(), 2u );
          } },
        { "insert an arc inside an arc",
          []( SHAPE_LINE_CHAIN& c )
          {
              // The arc overload cuts the surrounding arc just as the point overload does, but the
              // new vertices carry an arc of their own.
              c.Insert( c.Find( VECTOR2I( 20000, 0 ) ) / 2,
                        SHAPE_ARC( VECTOR2I( 10000, -20000 ), VECTOR2I( 10500, -20500 ),
                                   VECTOR2I( 11000, -20000 ), 7 ) );
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              const int v = o.Find( VECTOR2I( 20000, 0 ) ) / 2;
              // The cut arc's halves around the new one, which is numbered between them.
              ASSERT_EQ( c.ArcCount(), 4u );
              EXPECT_EQ( c.CPoint( v ), VECTOR2I( 10000, -20000 ) );
              EXPECT_TRUE( c.StartsArc( v ) );
              EXPECT_EQ( c.ArcOfPoint( v ), 1 );
              EXPECT_EQ( c.CArcs()[1].GetP1(), VECTOR2I( 11000, -20000 ) );
              EXPECT_EQ( c.CArcs()[1].GetWidth(), 0 );
              EXPECT_EQ( c.CArcs()[0].GetP1(), c.CPoint( v - 1 ) );
              // The vertex that used to be at v now comes directly after the inserted arc and
              // starts the second half of the cut one.
              const int after = c.Find( o.CPoint( v ) );
              EXPECT_EQ( c.CPoint( after - 1 ), VECTOR2I( 11000, -20000 ) );
              EXPECT_EQ( c.ArcOfPoint( after ), 2 );
              EXPECT_EQ( c.CArcs()[2].GetP0(), o.CPoint( v ) );
              // The pair here was (0, 1). The first arc's second half is now 2, behind its first
              // half and the new arc, and the former arc 1 has become 3.
              EXPECT_EQ( c.CShapes()[c.Find( VECTOR2I( 20000, 0 ) )], std::make_pair( ssize_t( 2 ), ssize_t( 3 ) ) );
          } },
        { "insert an arc at 0",
          []( SHAPE_LINE_CHAIN& c )
          { c.Insert( 0, SHAPE_ARC( VECTOR2I( -30000, 0 ), VECTOR2I( -25000, 5000 ), VECTOR2I( -20000, 0 ), 0 ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              ASSERT_EQ( c.ArcCount(), 3u );
              EXPECT_EQ( c.CPoint( 0 ), VECTOR2I( -30000, 0 ) );
              EXPECT_EQ( c.CArcs()[0].GetP0(), VECTOR2I( -30000, 0 ) );
              const int lead = c.Find( VECTOR2I( -10000, 0 ) );
              EXPECT_EQ( c.CPoint( lead - 1 ), VECTOR2I( -20000, 0 ) );
              EXPECT_FALSE( c.IsArcPoint( lead ) );
              // The new arc takes index 0, so the fixture's arcs move up by one. The lead-in
              // vertex stays plain, joined to the new arc by a straight segment.
              EXPECT_EQ( c.ArcOfPoint( lead + 1 ), 1 );
              EXPECT_EQ( c.CArcs()[2].GetP1(), VECTOR2I( 40000, 0 ) );
          } },
        { "insert an arc at the count",
          []( SHAPE_LINE_CHAIN& c )
          {
              ASSERT_RECORDER recorder;
              // Inserting a point accepts the count as an append; inserting an arc does not, and
              // it reports the index.
              c.Insert( c.PointCount(), SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 5, 5 ), VECTOR2I( 10, 0 ), 0 ) );
              EXPECT_TRUE( recorder.Has( wxS( "Insert" ), wxS( "\"aVertex < m_points.size()\"" ) ) )
                      << recorder.Describe();
          },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.CPoints(), o.CPoints() );
              EXPECT_EQ( c.ArcCount(), o.ArcCount() );
          } },
        { "append an arc whose polyline has 2 points",
          []( SHAPE_LINE_CHAIN& c )
          { c.Append( SHAPE_ARC( VECTOR2I( 50000, 0 ), VECTOR2I( 50100, 10 ), VECTOR2I( 50200, 0 ), 0 ) ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.PointCount(), o.PointCount() + 1 );
              EXPECT_EQ( c.CPoints().back(), VECTOR2I( 50200, 0 ) );
              EXPECT_EQ( c.ArcCount(), 2u );
              EXPECT_FALSE( c.IsArcPoint( c.PointCount() - 1 ) );
              EXPECT_FALSE( c.IsArcPoint( c.PointCount() - 2 ) );
          } },
        { "box with a width",
          []( SHAPE_LINE_CHAIN& c ) { c.SetWidth( 2 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              const BOX2I exact = o.BBox( 0 );
              const BOX2I grown = c.BBox( 5 );
              // The box grows by the clearance plus the full width, 5 + 2 = 7 on each side.
              EXPECT_EQ( grown.GetPosition(), exact.GetPosition() - VECTOR2I( 7, 7 ) );
              EXPECT_EQ( grown.GetEnd(), exact.GetEnd() + VECTOR2L( 7, 7 ) );
          } },
        { "remove an empty range",
          []( SHAPE_LINE_CHAIN& c ) { c.Remove( 3, 2 ); },
          []( const SHAPE_LINE_CHAIN& c, const SHAPE_LINE_CHAIN& o )
          {
              EXPECT_EQ( c.CPoints(), o.CPoints() );
              EXPECT_EQ( c.CShapes(), o.CShapes() );
          } },
    };

    for( const ROW& row : rows )
    {
        SCOPED_TRACE( row.name );
        SHAPE_LINE_CHAIN       chain = fixture();
        const SHAPE_LINE_CHAIN original = chain;
        // Stops the test if the fixture itself is broken, so that the fault is not blamed on the
        // row's edit.
        ASSERT_TRUE( consistent( chain ) );
        row.edit( chain );
        EXPECT_TRUE( consistent( chain ) );
        row.check( chain, original );
    }
}


TEST( LineChainEditing, CollapsesPoints )
{
    SHAPE_LINE_CHAIN three( { VECTOR2I( 0, 0 ), VECTOR2I( 0, 0 ), VECTOR2I( 5, 0 ) } );
    three.RemoveDuplicatePoints();
    EXPECT_EQ( three.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 5, 0 } } ) );

    SHAPE_LINE_CHAIN runs( std::vector<VECTOR2I>{ { 0, 0 } } );

    for( VECTOR2I p : { VECTOR2I( 0, 0 ), VECTOR2I( 5, 0 ), VECTOR2I( 5, 0 ), VECTOR2I( 5, 0 ), VECTOR2I( 9, 9 ) } )
        runs.Append( p, true );

    runs.RemoveDuplicatePoints();
    EXPECT_EQ( runs.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 5, 0 }, { 9, 9 } } ) );
    EXPECT_TRUE( consistent( runs ) );

    SHAPE_LINE_CHAIN line( { VECTOR2I( 0, 0 ), VECTOR2I( 5, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ) } );
    // (5, 0) lies on the line between its neighbours and goes, while (10, 0) is a corner and
    // stays.
    line.SimplifyPoints();
    EXPECT_EQ( line.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 } } ) );

    SHAPE_LINE_CHAIN straight( { VECTOR2I( 0, 0 ), VECTOR2I( 5, 0 ), VECTOR2I( 7, 0 ), VECTOR2I( 10, 0 ) } );
    straight.SimplifyPoints();
    // Several points in a row can go, but the two ends of an open chain remain.
    EXPECT_EQ( straight.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 } } ) );

    // Far coordinates: the cross product is taken wide.
    const int big = std::numeric_limits<int>::max();
    // The sides are about 4.29e9 long, and the product of two of them, about 1.8e19, is beyond
    // even a signed 64-bit integer. If it wrapped, a corner could be taken for a point on a
    // straight line.
    SHAPE_LINE_CHAIN far( { VECTOR2I( -big, -big ), VECTOR2I( big, -big ), VECTOR2I( big, big ), VECTOR2I( -big, big ) } );
    far.SimplifyPoints();
    EXPECT_EQ( far.PointCount(), 4 );

    // Arc vertices stay.
    SHAPE_LINE_CHAIN arcs = twoArcs();
    const int        before = arcs.PointCount();
    arcs.SimplifyPoints();
    EXPECT_EQ( arcs.PointCount(), before );
    EXPECT_TRUE( consistent( arcs ) );
}


TEST( LineChainEditing, Slices )
{
    // Lead-in (-10000, 0) - (0, 0); arc A to the shared (20000, 0); arc B to (40000, 0); (50000, 0).
    SHAPE_LINE_CHAIN arcs( { VECTOR2I( -10000, 0 ), VECTOR2I( 0, 0 ) } );
    const SHAPE_ARC  arcA( VECTOR2I( 0, 0 ), VECTOR2I( 10000, -10000 ), VECTOR2I( 20000, 0 ), 0 );
    const SHAPE_ARC  arcB( VECTOR2I( 20000, 0 ), VECTOR2I( 30000, 10000 ), VECTOR2I( 40000, 0 ), 0 );
    arcs.Append( arcA, 1 );
    arcs.Append( arcB, 1 );
    arcs.Append( VECTOR2I( 50000, 0 ) );

    const int shared = arcs.Find( VECTOR2I( 20000, 0 ) );
    // An inner vertex of the first arc, used below to cut that arc at a place that is neither of
    // its ends.
    const int inA = shared / 2;
    const int endB = arcs.Find( VECTOR2I( 40000, 0 ) );
    const int n = arcs.PointCount();

    const std::vector<VECTOR2I> square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    const SHAPE_LINE_CHAIN      open( square );
    const SHAPE_LINE_CHAIN      closed( square, true );

    // Stops before the shared vertex, so it lists just the vertices that a slice starting at inA
    // should take over unchanged.
    std::vector<VECTOR2I> fromInA( arcs.CPoints().begin() + inA, arcs.CPoints().begin() + shared );

    struct ROW
    {
        std::string                                    name;
        // A reference, so the chains above have to outlive the table. It also lets the loop
        // confirm that slicing leaves the source as it was.
        const SHAPE_LINE_CHAIN&                        source;
        int                                            start;
        int                                            end;
        // Empty when the slice must succeed without a report; otherwise the text of the condition
        // expected to fail, and check is then null and must not be called.
        std::string                                    failedCheck;
        std::function<void( const SHAPE_LINE_CHAIN& )> check;
    };

    const std::vector<ROW> rows = {
        { "whole open chain", open, 0, -1, "",
          []( const SHAPE_LINE_CHAIN& r ) { EXPECT_EQ( r.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } ) ); } },
        { "whole closed chain, point 0 not repeated", closed, 0, -1, "",
          []( const SHAPE_LINE_CHAIN& r )
          {
              EXPECT_EQ( r.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } ) );
              EXPECT_FALSE( r.IsClosed() );
          } },
        { "middle of a plain chain", open, 1, 2, "",
          []( const SHAPE_LINE_CHAIN& r ) { EXPECT_EQ( r.CPoints(), ( std::vector<VECTOR2I>{ { 10, 0 }, { 10, 10 } } ) ); } },
        { "a whole arc approximated afresh", arcs, 1, shared, "",
          [&]( const SHAPE_LINE_CHAIN& r )
          {
              // An arc that lies wholly within the range is approximated again at tolerance 1000,
              // although the source was built with tolerance 1.
              EXPECT_EQ( r.CPoints(), arcA.ToPolyline( 1000 ).CPoints() );
              ASSERT_EQ( r.ArcCount(), 1u );
              EXPECT_EQ( r.CArcs()[0].GetP0(), arcA.GetP0() );
              EXPECT_EQ( r.CArcs()[0].GetP1(), arcA.GetP1() );
          } },
        { "everything, arcs afresh and shared", arcs, 0, -1, "",
          [&]( const SHAPE_LINE_CHAIN& r )
          {
              ASSERT_EQ( r.ArcCount(), 2u );
              // Fewer points than the source, because the fresh approximation is coarser.
              EXPECT_LT( r.PointCount(), n );
              EXPECT_TRUE( r.IsSharedPt( r.Find( VECTOR2I( 20000, 0 ) ) ) );
              EXPECT_EQ( r.CPoints().front(), VECTOR2I( -10000, 0 ) );
              EXPECT_EQ( r.CPoints().back(), VECTOR2I( 50000, 0 ) );
          } },
        { "end inside an arc", arcs, 0, inA, "",
          [&]( const SHAPE_LINE_CHAIN& r )
          {
              // An arc that is cut keeps the source's vertices, so indices up to inA mean the same
              // in both chains. The arc itself is replaced by a shorter one on the same circle.
              ASSERT_EQ( r.PointCount(), inA + 1 );
              EXPECT_EQ( r.CPoints().back(), arcs.CPoint( inA ) );
              ASSERT_EQ( r.ArcCount(), 1u );
              EXPECT_EQ( r.CArcs()[0].GetP0(), VECTOR2I( 0, 0 ) );
              EXPECT_EQ( r.CArcs()[0].GetP1(), arcs.CPoint( inA ) );
              EXPECT_LE( ( r.CArcs()[0].GetCenter() - arcA.GetCenter() ).Length(), 5 );
              EXPECT_TRUE( r.EndsArc( inA ) );
          } },
        { "start and end inside one arc", arcs, inA, inA + 2, "",
          [&]( const SHAPE_LINE_CHAIN& r )
          {
              ASSERT_EQ( r.PointCount(), 3 );
              EXPECT_EQ( r.CPoints().back(), arcs.CPoint( inA + 2 ) );
              // Both ends of the arc are cut here, and the result is still a single arc through
              // the three vertices.
              ASSERT_EQ( r.ArcCount(), 1u );
              EXPECT_EQ( r.CArcs()[0].GetP0(), arcs.CPoint( inA ) );
              EXPECT_EQ( r.CArcs()[0].GetP1(), arcs.CPoint( inA + 2 ) );
          } },
        { "start inside an arc to the end", arcs, inA, -1, "",
          [&]( const SHAPE_LINE_CHAIN& r )
          {
              EXPECT_EQ( std::vector<VECTOR2I>( r.CPoints().begin(), r.CPoints().begin() + fromInA.size() ), fromInA );
              ASSERT_EQ( r.ArcCount(), 2u );
              EXPECT_EQ( r.CArcs()[0].GetP1(), VECTOR2I( 20000, 0 ) );
              EXPECT_EQ( r.CArcs()[1].GetP0(), VECTOR2I( 20000, 0 ) );
              EXPECT_EQ( r.CPoints().back(), VECTOR2I( 50000, 0 ) );
          } },
        { "one point inside an arc", arcs, inA, inA, "",
          [&]( const SHAPE_LINE_CHAIN& r )
          {
              EXPECT_EQ( r.CPoints(), std::vector<VECTOR2I>{ arcs.CPoint( inA ) } );
              // A single vertex cannot carry an arc, so it comes out as a plain point.
              EXPECT_EQ( r.ArcCount(), 0u );
          } },
        { "from the last arc's end", arcs, endB, -1, "",
          []( const SHAPE_LINE_CHAIN& r )
          {
              EXPECT_EQ( r.CPoints(), ( std::vector<VECTOR2I>{ { 40000, 0 }, { 50000, 0 } } ) );
              // The slice starts on the arc's last vertex. No piece of the arc follows it, so the
              // arc is not taken along.
              EXPECT_EQ( r.ArcCount(), 0u );
          } },
        { "start before the chain", open, -5, 2, "aStartIndex >= 0", nullptr },
        { "end before the chain", open, 0, -5, "aEndIndex >= 0", nullptr },
        { "start past the end", open, 4, 4, "aStartIndex < PointCount()", nullptr },
        { "end past the end", open, 0, 4, "aEndIndex < PointCount()", nullptr },
        { "reversed range", open, 2, 1, "aEndIndex >= aStartIndex", nullptr },
    };

    for( const ROW& row : rows )
    {
        SCOPED_TRACE( row.name );
        ASSERT_RECORDER        recorder;
        const SHAPE_LINE_CHAIN before = row.source;
        const SHAPE_LINE_CHAIN r = row.source.Slice( row.start, row.end );

        EXPECT_TRUE( consistent( r ) );
        EXPECT_FALSE( r.IsClosed() );
        EXPECT_EQ( row.source.CPoints(), before.CPoints() );

        if( row.failedCheck.empty() )
        {
            EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
            row.check( r );
        }
        else
        {
            EXPECT_TRUE( recorder.Has( wxS( "Slice" ), wxString( row.failedCheck ) ) ) << recorder.Describe();
            // A refused range gives an empty chain, not the part that would have been valid.
            EXPECT_EQ( r.PointCount(), 0 );
        }
    }
}


TEST( LineChainEditing, SplitsIntoThreeAndBuildsFromArcs )
{
    const SHAPE_LINE_CHAIN line( { VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ), VECTOR2I( 100, 100 ), VECTOR2I( 0, 100 ) } );
    SHAPE_LINE_CHAIN       pre, mid, post;

    // The first point is 3 away from the chain, and the cut is made at the nearest place on it,
    // (50, 0). Both cut points appear twice, as the end of one part and the start of the next.
    line.Split( VECTOR2I( 50, 3 ), VECTOR2I( 100, 50 ), pre, mid, post );
    EXPECT_EQ( pre.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 50, 0 } } ) );
    EXPECT_EQ( mid.CPoints(), ( std::vector<VECTOR2I>{ { 50, 0 }, { 100, 0 }, { 100, 50 } } ) );
    EXPECT_EQ( post.CPoints(), ( std::vector<VECTOR2I>{ { 100, 50 }, { 100, 100 }, { 0, 100 } } ) );
    EXPECT_EQ( line.PointCount(), 4 );

    // Given the other way round, the parts run backwards.
    line.Split( VECTOR2I( 100, 50 ), VECTOR2I( 50, 3 ), pre, mid, post );
    EXPECT_EQ( pre.CPoints(), ( std::vector<VECTOR2I>{ { 0, 100 }, { 100, 100 }, { 100, 50 } } ) );
    EXPECT_EQ( mid.CPoints(), ( std::vector<VECTOR2I>{ { 100, 50 }, { 100, 0 }, { 50, 0 } } ) );
    EXPECT_EQ( post.CPoints(), ( std::vector<VECTOR2I>{ { 50, 0 }, { 0, 0 } } ) );

    // A cut near an arc moves to the arc's end, so the arc stays whole in one part.
    SHAPE_LINE_CHAIN withArc( { VECTOR2I( -10000, 0 ), VECTOR2I( 0, 0 ) } );
    withArc.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 10000, -10000 ), VECTOR2I( 20000, 0 ), 0 ), 1 );
    withArc.Append( VECTOR2I( 30000, 0 ) );
    // The second cut point is roughly 100 inside the circle and past the top of the arc, so of the
    // arc's two ends (20000, 0) is the nearer.
    withArc.Split( VECTOR2I( -5000, 0 ), VECTOR2I( 12000, -9700 ), pre, mid, post );
    EXPECT_EQ( mid.CPoints().front(), VECTOR2I( -5000, 0 ) );
    EXPECT_EQ( mid.CPoints().back(), VECTOR2I( 20000, 0 ) );
    EXPECT_EQ( mid.ArcCount(), 1u );
    EXPECT_EQ( post.CPoints(), ( std::vector<VECTOR2I>{ { 20000, 0 }, { 30000, 0 } } ) );

    // From an arc: its width kept on the chain, the stored arc of width 0.
    const SHAPE_ARC  arc( VECTOR2I( 0, 0 ), VECTOR2I( 10000, -10000 ), VECTOR2I( 20000, 0 ), 300 );
    SHAPE_LINE_CHAIN fromArc( arc );
    EXPECT_EQ( fromArc.Width(), 300 );
    EXPECT_FALSE( fromArc.IsClosed() );
    ASSERT_EQ( fromArc.ArcCount(), 1u );
    EXPECT_EQ( fromArc.CArcs()[0].GetWidth(), 0 );
    // Without an explicit tolerance the constructor uses 1000; the next line passes 10 instead.
    EXPECT_EQ( fromArc.CPoints(), arc.ToPolyline( 1000 ).CPoints() );
    EXPECT_EQ( SHAPE_LINE_CHAIN( arc, false, 10 ).CPoints(), arc.ToPolyline( 10 ).CPoints() );

    // Closed: the chord from the end back to the start closes it.
    SHAPE_LINE_CHAIN closedArc( arc, true );
    EXPECT_TRUE( closedArc.IsClosed() );
    // The ends of the half circle differ, so no vertex is merged on closing, and the chord adds
    // one segment to the PointCount() - 1 along the arc.
    EXPECT_EQ( closedArc.SegmentCount(), closedArc.PointCount() );
    // The closing segment is a straight chord and must not count as part of the arc, although both
    // of its vertices are on it.
    EXPECT_FALSE( closedArc.IsArcSegment( closedArc.PointCount() - 1 ) );
    EXPECT_TRUE( consistent( closedArc ) );
}
