/*
 * Checks how SHAPE_LINE_CHAIN finds intersections with another chain and with itself, and how it
 * simplifies and compares outlines. Expected intersections are listed in tables and compared field
 * by field in the order they are returned. One test runs the same query from several threads and
 * then again alone, to show that concurrent calls do not disturb each other. POINT_INSIDE_TRACKER
 * is fed one outline whole and in pieces, and both have to agree.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_line_chain.h>


namespace
{
SHAPE_LINE_CHAIN chain( std::vector<VECTOR2I> aPoints, bool aClosed = false )
{
    return SHAPE_LINE_CHAIN( aPoints, aClosed );
}


// The part of an INTERSECTION that a table row predicts; the valid flag is checked separately
// because it is the same for each row.
struct REC
{
    VECTOR2I p;
    // The number of the vertex when the matching corner flag is set, otherwise the number of the
    // segment that was hit.
    int      our;
    int      their;
    bool     cornerOur;
    bool     cornerTheir;
};
} // namespace


TEST( LineChainIntersect, RecordsCarryTheirOwnCornersAndIndices )
{
    struct CASE
    {
        const char*      name;
        SHAPE_LINE_CHAIN ours;
        SHAPE_LINE_CHAIN theirs;
        bool             exclude;
        std::vector<REC> records;
    };

    // Overlapping collinear segments give one record for each end of the shared stretch, and each
    // side has its own corner flag: at (5, 0) their chain has a vertex while ours is in mid
    // segment. With exclusion on, a single point remains, the middle of 5 to 10, where 7.5 becomes
    // 7.
    const std::vector<CASE> cases = {
        { "crossing", chain( { { 0, 0 }, { 10, 10 } } ), chain( { { 0, 10 }, { 10, 0 } } ), false,
          { { { 5, 5 }, 0, 0, false, false } } },
        { "meeting at ends", chain( { { 0, 0 }, { 10, 0 } } ), chain( { { 20, 10 }, { 10, 0 } } ),
          false, { { { 10, 0 }, 1, 1, true, true } } },
        { "collinear overlap", chain( { { 0, 0 }, { 10, 0 } } ), chain( { { 5, 0 }, { 20, 0 } } ),
          false, { { { 5, 0 }, 0, 0, false, true }, { { 10, 0 }, 1, 0, true, false } } },
        { "collinear, both their ends inside", chain( { { 0, 0 }, { 20, 0 } } ),
          chain( { { 5, 0 }, { 10, 0 } } ), false,
          { { { 5, 0 }, 0, 0, false, true }, { { 10, 0 }, 0, 1, false, true } } },
        { "collinear overlap excluded", chain( { { 0, 0 }, { 10, 0 } } ),
          chain( { { 5, 0 }, { 20, 0 } } ), true, { { { 7, 0 }, 0, 0, false, false } } },
        { "apart", chain( { { 0, 0 }, { 10, 0 } } ), chain( { { 0, 5 }, { 10, 5 } } ), false, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ASSERT_RECORDER           recorder;
        std::vector<INTERSECTION> ip;

        EXPECT_EQ( c.ours.Intersect( c.theirs, ip, c.exclude ), int( c.records.size() ) );
        // Ends the test on a mismatch, because the loop below indexes both lists together.
        ASSERT_EQ( ip.size(), c.records.size() );

        for( size_t i = 0; i < ip.size(); ++i )
        {
            SCOPED_TRACE( i );
            EXPECT_EQ( ip[i].p, c.records[i].p );
            EXPECT_EQ( ip[i].index_our, c.records[i].our );
            EXPECT_EQ( ip[i].index_their, c.records[i].their );
            EXPECT_EQ( ip[i].is_corner_our, c.records[i].cornerOur );
            EXPECT_EQ( ip[i].is_corner_their, c.records[i].cornerTheir );
            EXPECT_TRUE( ip[i].valid );
        }

        // Intersects takes no exclusion flag, so the excluded row has to answer as the plain
        // overlap does.
        EXPECT_EQ( c.ours.Intersects( c.theirs ), !c.records.empty() || c.exclude );
        EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    }
}


TEST( LineChainIntersect, ThreadsKeepTheirOwnScratch )
{
    const SHAPE_LINE_CHAIN ours = chain( { { 0, 0 }, { 100, 100 } } );
    // Sized in advance so that each thread writes to an element of its own; no lock is needed and
    // the vector never reallocates. The -1 would reveal a thread that stored nothing.
    std::vector<int>        counts( 4, -1 );
    std::vector<std::thread> threads;

    for( int t = 0; t < 4; ++t )
    {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, so the threads have to be joined before those locals go away.
        threads.emplace_back(
                [&, t]
                {
                    // Thread t crosses a chain of t + 1 separate segments.
                    std::vector<VECTOR2I> pts;

                    for( int k = 0; k <= t; ++k )
                    {
                        pts.push_back( { 10 * k + 5, 0 } );
                        pts.push_back( { 10 * k + 5, 100 } );
                    }

                    const SHAPE_LINE_CHAIN theirs( pts );
                    int                    found = 0;

                    // Repetition makes it likely that the threads really overlap in time. The
                    // result vector is new in each round, so found does not build up.
                    for( int round = 0; round < 200; ++round )
                    {
                        std::vector<INTERSECTION> ip;
                        found = ours.Intersect( theirs, ip );
                    }

                    counts[t] = found;
                } );
    }

    for( std::thread& th : threads )
        th.join();

    // Each thread's answer is the one the same query gives alone.
    for( int t = 0; t < 4; ++t )
    {
        std::vector<VECTOR2I> pts;

        for( int k = 0; k <= t; ++k )
        {
            pts.push_back( { 10 * k + 5, 0 } );
            pts.push_back( { 10 * k + 5, 100 } );
        }

        std::vector<INTERSECTION> ip;
        EXPECT_EQ( counts[t], ours.Intersect( SHAPE_LINE_CHAIN( pts ), ip ) ) << t;
        // The upright strokes at x = 5, 15 and so on give t + 1 crossings. The slanted strokes
        // that join them cross the diagonal too, so the total may be higher.
        EXPECT_GE( counts[t], t + 1 );
    }
}


TEST( LineChainIntersect, SelfIntersection )
{
    // Neighbouring segments share their end points, and that is not an intersection.
    EXPECT_FALSE( chain( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true ).FindSelfIntersection() );
    EXPECT_FALSE( chain( { { 0, 0 } } ).FindSelfIntersection() );

    auto eight = chain( { { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } }, true ).FindSelfIntersection();
    ASSERT_TRUE( eight );
    EXPECT_EQ( eight->p, VECTOR2I( 5, 5 ) );
    // Segment 0 runs from (0, 0) to (10, 10) and segment 2 from (10, 0) to (0, 10).
    EXPECT_EQ( eight->index_our, 0 );
    EXPECT_EQ( eight->index_their, 2 );
    // Unlike the records from Intersect, this one does not have the flag set.
    EXPECT_FALSE( eight->valid );
}


TEST( LineChainSimplify, DropsPlainVerticesOnTheLine )
{
    SHAPE_LINE_CHAIN open = chain( { { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 10 } } );
    open.Simplify( 0 );
    EXPECT_EQ( open.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 } } ) );

    // Within the error, not beyond it.
    SHAPE_LINE_CHAIN bent = chain( { { 0, 0 }, { 5, 3 }, { 10, 0 } } );
    bent.Simplify( 2 );
    EXPECT_EQ( bent.PointCount(), 3 );
    // The middle vertex is exactly 3 from the line between its neighbours, so an error equal to
    // the distance is enough to drop it.
    bent.Simplify( 3 );
    EXPECT_EQ( bent.PointCount(), 2 );

    // A flat arc's vertices stay, and its indices with them.
    SHAPE_LINE_CHAIN withArc = chain( { { -100, 0 }, { 0, 0 } } );
    // The arc rises only 1 above its chord, well within the error of 5 used below, so plain
    // vertices in its place would be dropped.
    withArc.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 50, 1 ), VECTOR2I( 100, 0 ), 0 ), 1 );
    // Without a stored arc the comparison below would prove nothing about arcs.
    ASSERT_EQ( withArc.ArcCount(), 1u );
    withArc.Append( VECTOR2I( 200, 0 ) );
    // Taken after the last append, so any difference comes from Simplify alone.
    const SHAPE_LINE_CHAIN before = withArc;
    withArc.Simplify( 5 );
    EXPECT_EQ( withArc.CPoints(), before.CPoints() );
    EXPECT_EQ( withArc.CShapes(), before.CShapes() );
}


TEST( LineChainSameGeometry, CyclicComparesTheSequence )
{
    const SHAPE_LINE_CHAIN square = chain( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true );
    const SHAPE_LINE_CHAIN shifted = chain( { { 10, 10 }, { 0, 10 }, { 0, 0 }, { 10, 0 } }, true );
    const SHAPE_LINE_CHAIN reversed = chain( { { 0, 10 }, { 10, 10 }, { 10, 0 }, { 0, 0 } }, true );
    const SHAPE_LINE_CHAIN bowTie = chain( { { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } }, true );
    const SHAPE_LINE_CHAIN nearly = chain( { { 1, 0 }, { 10, 0 }, { 10, 10 }, { 0, 11 } }, true );

    EXPECT_FALSE( square.SameGeometry( shifted, false ) );
    EXPECT_TRUE( square.SameGeometry( shifted, true ) );
    // The cyclic comparison accepts the opposite direction as well as another starting vertex.
    EXPECT_TRUE( square.SameGeometry( reversed, true ) );
    // The same four corners in another order: the sequence counts, not the set of points.
    EXPECT_FALSE( square.SameGeometry( bowTie, true ) );
    EXPECT_FALSE( square.SameGeometry( nearly, false ) );
    // Two vertices are off by 1 on a single axis, which the tolerance of 1 absorbs.
    EXPECT_TRUE( square.SameGeometry( nearly, false, 1 ) );
    EXPECT_TRUE( SHAPE_LINE_CHAIN().SameGeometry( SHAPE_LINE_CHAIN(), true ) );
}


TEST( PointInsideTracker, FedInPieces )
{
    struct CASE
    {
        VECTOR2I point;
        bool     inside;
    };

    const SHAPE_LINE_CHAIN first = chain( { { 0, 0 }, { 10, 0 }, { 10, 10 } } );
    // Repeats the last point of the first piece, so the pieces join up without a gap.
    const SHAPE_LINE_CHAIN second = chain( { { 10, 10 }, { 0, 10 } } );

    // Besides plain inside and outside points, (10, 10) is a vertex and (0, 5) lies on the closing
    // edge; neither counts as inside.
    for( const CASE& c : { CASE{ { 5, 5 }, true }, CASE{ { 10, 10 }, false }, CASE{ { 0, 5 }, false },
                           CASE{ { 15, 5 }, false }, CASE{ { 5, -1 }, false } } )
    {
        SCOPED_TRACE( ::testing::Message() << c.point.x << "," << c.point.y );
        POINT_INSIDE_TRACKER whole( c.point );
        // The chain is open, so the edge from (0, 10) back to (0, 0) has to come from the tracker.
        whole.AddChain( chain( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } ) );
        EXPECT_EQ( whole.IsInside(), c.inside );

        POINT_INSIDE_TRACKER pieces( c.point );
        pieces.AddChain( first );
        // An empty piece in the middle must not disturb what has been gathered so far.
        pieces.AddChain( SHAPE_LINE_CHAIN() );
        pieces.AddChain( second );
        EXPECT_EQ( pieces.IsInside(), c.inside );
    }
}


TEST( LineChainIntersect, SelfIntersectionWithArcs )
{
    ASSERT_RECORDER recorder;

    // Segment, arc about (50, 0) of radius 50, segment: joined at the ends only.
    SHAPE_LINE_CHAIN hook = chain( { { -100, 0 }, { 0, 0 } } );
    hook.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 50, 50 ), VECTOR2I( 100, 0 ), 0 ), 5 );
    hook.Append( VECTOR2I( 100, -10 ) );
    ASSERT_EQ( hook.ArcCount(), 1u );
    EXPECT_FALSE( hook.FindSelfIntersectionWithArcs() );

    // A segment back across the arc.
    const int backFrom = hook.PointCount() - 1;
    hook.Append( VECTOR2I( 50, 100 ) );
    auto hit = hook.FindSelfIntersectionWithArcs();
    ASSERT_TRUE( hit );
    // Vertex 1 is where the arc begins, after the single segment 0.
    EXPECT_EQ( hit->index_our, 1 );
    EXPECT_EQ( hit->index_their, backFrom );
    // The hit has to lie on the circle about (50, 0), with 2 units of slack, and the next check
    // puts it on the upper half that the arc covers.
    EXPECT_NEAR( ( hit->p - VECTOR2I( 50, 0 ) ).Length(), 50, 2 );
    EXPECT_GT( hit->p.y, 0 );

    // Chains without arcs must answer as FindSelfIntersection does.
    EXPECT_FALSE( chain( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true ).FindSelfIntersectionWithArcs() );
    auto eight = chain( { { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } }, true ).FindSelfIntersectionWithArcs();
    ASSERT_TRUE( eight );
    EXPECT_EQ( eight->p, VECTOR2I( 5, 5 ) );
    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
}
