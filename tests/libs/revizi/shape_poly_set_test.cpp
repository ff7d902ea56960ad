/*
 * Tests SHAPE_POLY_SET, a list of polygons that each hold an outline followed by its holes, from
 * vertex addressing and iteration through editing and construction to geometric queries. Small
 * helpers build sets whose vertices can be counted by hand, and the expected numbers follow from
 * that layout: a global index runs through the polygons in order, each outline before its holes.
 * The triangulation tests fill the cache by hand through POLY_SET_PROBE and then watch how edits,
 * copies, moves and deletions affect its entries, its valid flag and the stored checksum.
 * ASSERT_RECORDER captures assertions where a call is expected to assert and still return. Each
 * test builds its own sets, so their order does not matter.
 */
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include "poly_set_probe.h"
#include <geometry/shape_arc.h>
#include <geometry/shape_poly_set.h>


namespace
{
using VERTEX_INDEX = SHAPE_POLY_SET::VERTEX_INDEX;

// The chain is marked closed by a flag, so callers list each corner once and don't repeat the
// first point at the end.
SHAPE_LINE_CHAIN closedChain( std::vector<VECTOR2I> aPoints )
{
    return SHAPE_LINE_CHAIN( aPoints, true );
}

// Corners start at (aX, aY), go along x first and then y. For square( 200, 0, 100 ) vertex 1 is
// (300, 0) and vertex 3 is (200, 100). Expected indices throughout the tests rely on this order.
SHAPE_LINE_CHAIN square( int aX, int aY, int aSize )
{
    return closedChain( { { aX, aY }, { aX + aSize, aY }, { aX + aSize, aY + aSize }, { aX, aY + aSize } } );
}

/// One polygon: an outline of 4 points and a hole of 3.
SHAPE_POLY_SET outlineAndHole()
{
    // The outline takes global indices 0 to 3 and the hole 4 to 6, so 7 is the first index that
    // does not exist.
    SHAPE_POLY_SET set( square( 0, 0, 100 ) );
    set.AddHole( closedChain( { { 10, 10 }, { 20, 10 }, { 20, 20 } } ) );
    return set;
}

/// Two polygons, each a square with a square hole.
SHAPE_POLY_SET twoPolygons()
{
    SHAPE_POLY_SET set( square( 0, 0, 100 ) );
    set.AddHole( square( 40, 40, 10 ) );
    // Without a polygon index AddHole works on the last polygon, so each outline has to be added
    // directly before its own hole.
    set.AddOutline( square( 200, 0, 100 ) );
    // This hole has three points, unlike the first one. The contours hold 4, 4, 4 and 3 points,
    // which gives global indices 0-3, 4-7, 8-11 and 12-14, 15 vertices in total.
    set.AddHole( closedChain( { { 210, 10 }, { 220, 10 }, { 220, 20 } } ) );
    return set;
}

std::vector<VECTOR2I> pointsOf( const SHAPE_LINE_CHAIN& aChain )
{
    return aChain.CPoints();
}
} // namespace


// Converts each address of a seven-vertex set in both directions, then tries addresses just
// outside it. The failing calls get recognisable values in their output arguments, to show that a
// failure leaves the output alone.
TEST( PolySetModel, AddressesEveryVertex )
{
    const SHAPE_POLY_SET set = outlineAndHole();

    // One vertex under both of its addresses. The members of index are polygon, contour and
    // vertex, where contour 0 is the outline and contour 1 the first hole.
    struct ROW
    {
        int          global;
        VERTEX_INDEX index;
        VECTOR2I     point;
    };

    const std::vector<ROW> rows = {
        { 0, { 0, 0, 0 }, { 0, 0 } },    { 1, { 0, 0, 1 }, { 100, 0 } }, { 2, { 0, 0, 2 }, { 100, 100 } },
        { 3, { 0, 0, 3 }, { 0, 100 } },  { 4, { 0, 1, 0 }, { 10, 10 } }, { 5, { 0, 1, 1 }, { 20, 10 } },
        { 6, { 0, 1, 2 }, { 20, 20 } },
    };

    for( const ROW& row : rows )
    {
        SCOPED_TRACE( row.global );
        VERTEX_INDEX index;
        ASSERT_TRUE( set.ToVertexIndex( row.global, index ) );
        EXPECT_EQ( index, row.index );

        int global = -1;
        ASSERT_TRUE( set.ToGlobalIndex( row.index, global ) );
        EXPECT_EQ( global, row.global );

        EXPECT_EQ( set.CVertex( row.global ), row.point );
        EXPECT_EQ( set.CVertex( row.index ), row.point );
        // Contour 0 is the outline, so a contour number above 0 means the vertex belongs to a
        // hole.
        EXPECT_EQ( set.IsVertexInHole( row.global ), row.index.m_contour > 0 );
    }

    // The set has vertices 0 to 6, so 7 is one past the end and -1 one before the start.
    for( int bad : { 7, -1 } )
    {
        VERTEX_INDEX untouched{ 9, 9, 9 };
        EXPECT_FALSE( set.ToVertexIndex( bad, untouched ) ) << bad;
        EXPECT_EQ( untouched, ( VERTEX_INDEX{ 9, 9, 9 } ) );
        EXPECT_FALSE( set.IsVertexInHole( bad ) );
    }

    // In order: a second hole where there is one, a second polygon where there is one, a negative
    // polygon, a negative contour, and vertex 3 of a hole that has only 0 to 2.
    for( VERTEX_INDEX bad : { VERTEX_INDEX{ 0, 2, 0 }, VERTEX_INDEX{ 1, 0, 0 }, VERTEX_INDEX{ -1, 0, 0 },
                              VERTEX_INDEX{ 0, -1, 0 }, VERTEX_INDEX{ 0, 1, 3 } } )
    {
        int global = 42;
        EXPECT_FALSE( set.ToGlobalIndex( bad, global ) );
        EXPECT_EQ( global, 42 );
    }

    // Neighbours wrap around their own contour.
    struct NEIGHBOURS
    {
        int global;
        int previous;
        int next;
    };

    // Vertex 0 goes back to 3, the end of the four-point outline. Vertex 4 starts the hole and
    // goes back to 6, not to 3 in the outline; likewise 6 goes on to 4.
    for( const NEIGHBOURS& n : { NEIGHBOURS{ 0, 3, 1 }, NEIGHBOURS{ 3, 2, 0 }, NEIGHBOURS{ 1, 0, 2 },
                                 NEIGHBOURS{ 4, 6, 5 }, NEIGHBOURS{ 6, 5, 4 } } )
    {
        int previous = -1;
        int next = -1;
        ASSERT_TRUE( set.GetNeighbourGlobalIndices( n.global, &previous, &next ) ) << n.global;
        EXPECT_EQ( previous, n.previous ) << n.global;
        EXPECT_EQ( next, n.next ) << n.global;
    }

    int previous = -1;
    // Either output may be null when the caller wants only one neighbour.
    EXPECT_TRUE( set.GetNeighbourGlobalIndices( 2, &previous, nullptr ) );
    EXPECT_EQ( previous, 1 );
    EXPECT_FALSE( set.GetNeighbourGlobalIndices( 7, &previous, nullptr ) );

    // A vertex that does not exist throws and changes nothing.
    SHAPE_POLY_SET                 editable = outlineAndHole();
    // The checksum covers the points and their place in the set, so an equal value afterwards
    // shows that no failed call edited anything.
    const SHAPE_POLY_SET::CHECKSUM before = editable.ComputeChecksum();

    // Wrapping the calls in std::function lets one try block check a read, a removal and a write.
    // ADD_FAILURE doesn't end the test, so the remaining calls still run if one fails to throw.
    for( const std::function<void()>& call : std::vector<std::function<void()>>{
                 [&] { (void) editable.CVertex( 7 ); },
                 [&] { editable.RemoveVertex( 7 ); },
                 [&] { editable.SetVertex( -1, VECTOR2I( 1, 1 ) ); } } )
    {
        try
        {
            call();
            ADD_FAILURE() << "no exception";
        }
        catch( const std::out_of_range& e )
        {
            EXPECT_STREQ( e.what(), "aGlobalIndex-th vertex does not exist" );
        }
    }

    EXPECT_EQ( editable.ComputeChecksum(), before );
}


// Walks the same set with the vertex and segment iterators, with and without holes, and compares
// the visits with the global numbering. It then repeats the walk on empty sets and on contours
// with too few points.
TEST( PolySetModel, IteratorsVisitOutlinesOrEveryContour )
{
    SHAPE_POLY_SET set = twoPolygons();

    std::vector<VECTOR2I> outlines;

    // CIterate leaves the holes out: the result is the four points of outline 0 directly followed
    // by the four of outline 1.
    for( auto it = set.CIterate(); it; it.Advance() )
        outlines.push_back( *it );

    std::vector<VECTOR2I> expected = pointsOf( set.COutline( 0 ) );
    const auto&           second = set.COutline( 1 ).CPoints();
    expected.insert( expected.end(), second.begin(), second.end() );
    EXPECT_EQ( outlines, expected );

    int                       visited = 0;
    std::vector<VERTEX_INDEX> ends;

    // The counter doubles as the expected global index: the hole-visiting iterator must follow
    // exactly the order of the global numbering, or code mixing the two would address the wrong
    // vertices.
    for( auto it = set.IterateWithHoles(); it; ++it )
    {
        int global = -1;
        ASSERT_TRUE( set.ToGlobalIndex( it.GetIndex(), global ) );
        EXPECT_EQ( global, visited );
        EXPECT_EQ( *it, set.CVertex( visited ) );

        if( it.IsEndOfContour() )
            ends.push_back( it.GetIndex() );

        ++visited;
    }

    EXPECT_EQ( visited, set.TotalVertices() );
    // The last vertex of each contour. With 4, 4, 4 and 3 points the vertex numbers are 3, 3, 3
    // and 2.
    EXPECT_EQ( ends, ( std::vector<VERTEX_INDEX>{ { 0, 0, 3 }, { 0, 1, 3 }, { 1, 0, 3 }, { 1, 1, 2 } } ) );

    // One polygon of a range; the last flag on it.
    auto single = set.CIterateWithHoles( 1 );
    // The range covers polygon 1 alone, so the iterator is on its last polygon from the first step
    // on.
    EXPECT_TRUE( single.IsLastPolygon() );
    int count = 0;

    for( ; single; single.Advance() )
        ++count;

    // Four outline points plus three hole points of polygon 1.
    EXPECT_EQ( count, 7 );

    // Segments: closed contours give one per point; an open contour one fewer.
    int segments = 0;

    for( auto it = set.CIterateSegmentsWithHoles(); it; it.Advance() )
    {
        const VERTEX_INDEX at = it.GetIndex();
        // A segment carries the index of the vertex it starts from.
        EXPECT_EQ( it.Get().A, set.CPolygon( at.m_polygon )[at.m_contour].CPoint( at.m_vertex ) );
        ++segments;
    }

    // All contours are closed, so each of the 15 vertices starts a segment, including the one that
    // leads back to the first point.
    EXPECT_EQ( segments, 15 );

    segments = 0;

    for( auto it = set.IterateSegments(); it; it.Advance() )
        ++segments;

    // Two outlines of four segments each; the holes are left out.
    EXPECT_EQ( segments, 8 );

    set.Outline( 1 ).SetClosed( false );
    segments = 0;

    for( auto it = set.CIterateSegments( 1 ); it; it.Advance() )
        ++segments;

    // The opened outline keeps its four points but loses the segment from vertex 3 back to vertex
    // 0.
    EXPECT_EQ( segments, 3 );

    const SHAPE_POLY_SET empty;
    // An iterator with nothing to visit is false at once, so the loops above need no separate
    // check for an empty set.
    EXPECT_FALSE( empty.CIterateWithHoles() );
    EXPECT_FALSE( empty.CIterateSegmentsWithHoles() );

    // Contours without points give no vertex (rather than one read past their end).
    SHAPE_POLY_SET sparse;
    // Polygon 0 gets an empty outline and an empty hole, polygon 1 a triangle and an empty hole,
    // polygon 2 an empty outline. Empty contours thus come before, between and after the real
    // points, and the iterator has to step over each of them.
    sparse.NewOutline();
    sparse.NewHole( 0 );
    sparse.AddOutline( closedChain( { { 5, 5 }, { 9, 5 }, { 9, 9 } } ) );
    sparse.NewHole( 1 );
    sparse.NewOutline();

    std::vector<VERTEX_INDEX> found;

    for( auto it = sparse.CIterateWithHoles(); it; it.Advance() )
        found.push_back( it.GetIndex() );

    EXPECT_EQ( found, ( std::vector<VERTEX_INDEX>{ { 1, 0, 0 }, { 1, 0, 1 }, { 1, 0, 2 } } ) );
    EXPECT_FALSE( sparse.CIterate( 2 ) );
    EXPECT_EQ( sparse.RemoveNullSegments(), 0 );

    VERTEX_INDEX hit;
    // A clearance of 0 still accepts a point lying exactly on the vertex.
    EXPECT_TRUE( sparse.CollideVertex( VECTOR2I( 9, 9 ), &hit, 0 ) );
    EXPECT_EQ( hit, ( VERTEX_INDEX{ 1, 0, 2 } ) );

    // Nor segments: no phantom edge at the origin, no assertion; an open contour of one point
    // has none either.
    sparse.Outline( 1 ).SetClosed( false );
    // The second argument picks outline 2, which now holds a single point.
    sparse.Append( VECTOR2I( 3, 3 ), 2 );
    sparse.Outline( 2 ).SetClosed( false );
    std::vector<VERTEX_INDEX> segmentsFound;

    for( auto it = sparse.CIterateSegmentsWithHoles(); it; it.Advance() )
        segmentsFound.push_back( it.GetIndex() );

    // The open triangle gives two segments, 0-1 and 1-2. The single open point and the empty
    // contours add none.
    EXPECT_EQ( segmentsFound, ( std::vector<VERTEX_INDEX>{ { 1, 0, 0 }, { 1, 0, 1 } } ) );
    EXPECT_FALSE( sparse.CollideEdge( VECTOR2I( 0, 0 ), nullptr, 0 ) );
    EXPECT_FALSE( sparse.IsPolygonSelfIntersecting( 0 ) );
}


// Pins down what goes into the checksum and when it is stored. The triangulation cache compares
// this value to tell whether the points have changed, so a change here also changes when a
// triangulation counts as stale.
TEST( PolySetModel, ChecksumOfPointsOnly )
{
    // Fixed expected values: a different algorithm, or a different order of the data fed to it,
    // fails here even if comparisons between two sets would still agree.
    const SHAPE_POLY_SET::CHECKSUM emptySum{ 0x81d4c0d72f94375aULL, 0xd90b308e5e7f8a7cULL };
    const SHAPE_POLY_SET::CHECKSUM squareSum{ 0xddd67fdf0650cfadULL, 0x48077e4dbcd89ec8ULL };

    EXPECT_EQ( SHAPE_POLY_SET().ComputeChecksum(), emptySum );

    SHAPE_POLY_SET set( square( 0, 0, 10 ) );
    EXPECT_EQ( set.ComputeChecksum(), squareSum );

    // Closed flag, width and arcs stay out of it.
    set.Outline( 0 ).SetClosed( false );
    set.Outline( 0 ).SetWidth( 7 );
    EXPECT_EQ( set.ComputeChecksum(), squareSum );

    SHAPE_POLY_SET curved;
    curved.NewOutline();
    curved.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 500, -500 ), VECTOR2I( 1000, 0 ), 0 ), -1, -1, 10 );
    const SHAPE_POLY_SET::CHECKSUM withArc = curved.ComputeChecksum();
    ASSERT_EQ( curved.ArcCount(), 1 );
    // Drops the arc records but keeps the points that approximate the arc, so the checksum has to
    // stay the same.
    curved.ClearArcs();
    EXPECT_EQ( curved.ArcCount(), 0 );
    EXPECT_EQ( curved.ComputeChecksum(), withArc );

    // Where a point sits matters, even moved between contours.
    SHAPE_POLY_SET split( square( 0, 0, 10 ) );
    // The outline's last point (0, 10) becomes a hole of one point. The coordinates read in order
    // are still the same four, yet the checksum must differ because the contours are divided
    // differently.
    split.Outline( 0 ).Remove( 3 );
    split.AddHole( closedChain( { { 0, 10 } } ) );
    EXPECT_NE( split.ComputeChecksum(), squareSum );

    // Stored only on request.
    EXPECT_EQ( set.GetChecksum(), squareSum );
    // GetChecksum computed the value without keeping it, so the set still has no stored checksum.
    EXPECT_FALSE( POLY_SET_PROBE::HashValid( set ) );
    EXPECT_EQ( set.UpdateChecksum(), squareSum );
    set.Append( VECTOR2I( 5, 20 ) );
    // From UpdateChecksum on, GetChecksum returns the stored value, which doesn't follow later
    // edits. Only ComputeChecksum sees the new point.
    EXPECT_EQ( set.GetChecksum(), squareSum );
    EXPECT_NE( set.ComputeChecksum(), squareSum );
}


// Each block takes a new set with a hand-made triangulation and checks one operation. A
// triangulation is up to date only when its valid flag is set and the stored checksum matches the
// current points, which is why the blocks look at the flag, the hash state and the entries
// separately.
TEST( PolySetModel, TriangulationCacheStates )
{
    // Entries tagged 0, 1, 2 on three polygons.
    auto fresh = []
    {
        SHAPE_POLY_SET set( square( 0, 0, 10 ) );
        set.AddOutline( square( 100, 0, 10 ) );
        set.AddOutline( square( 200, 0, 10 ) );

        // One triangle per polygon, placed by its tag: entry 2 has the vertices (200, 0), (210, 0)
        // and (200, 10). Later checks use these coordinates to tell the entries apart.
        for( int i = 0; i < 3; ++i )
            POLY_SET_PROBE::AddEntry( set, i, { { 100 * i, 0 }, { 100 * i + 10, 0 }, { 100 * i, 10 } } );

        // Has to come last, because a change to the outlines after it would make the set stale
        // again.
        POLY_SET_PROBE::MarkFresh( set );
        return set;
    };

    {
        SCOPED_TRACE( "an edit makes it stale, reverting makes it fresh" );
        SHAPE_POLY_SET set = fresh();
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
        EXPECT_TRUE( set.HasSubshapes() );
        EXPECT_EQ( set.SubshapeCount(), 3u );

        set.SetVertex( 1, VECTOR2I( 11, 0 ) );
        EXPECT_FALSE( set.IsTriangulationUpToDate() );
        EXPECT_FALSE( set.HasSubshapes() );
        // The edit leaves the flag and the three entries in place. Only the checksum comparison
        // makes the set stale, and HasSubshapes follows that comparison while SubshapeCount just
        // counts the entries.
        EXPECT_TRUE( POLY_SET_PROBE::ValidFlag( set ) );
        EXPECT_EQ( set.SubshapeCount(), 3u );

        // The points are the same as when the set was marked, so the checksums match again and the
        // old entries count as fresh without a rebuild.
        set.SetVertex( 1, VECTOR2I( 10, 0 ) );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
    }

    {
        SCOPED_TRACE( "a copy of a fresh set has its own entries" );
        const SHAPE_POLY_SET set = fresh();
        const SHAPE_POLY_SET copy( set );
        SHAPE_POLY_SET       assigned;
        assigned = set;
        // Clone returns a raw pointer the caller has to delete, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<SHAPE> cloned( set.Clone() );

        for( const SHAPE_POLY_SET* c : std::vector<const SHAPE_POLY_SET*>{ &copy, &assigned,
                                                                           static_cast<const SHAPE_POLY_SET*>( cloned.get() ) } )
        {
            EXPECT_TRUE( c->IsTriangulationUpToDate() );
            ASSERT_EQ( c->TriangulatedPolyCount(), 3u );

            std::vector<const SHAPE*> subshapes;
            c->GetSubshapes( subshapes );
            ASSERT_EQ( subshapes.size(), 3u );

            for( size_t i = 0; i < 3; ++i )
            {
                const auto* entry = c->TriangulatedPolygon( int( i ) );
                // Different addresses show that the entries were duplicated, not shared with the
                // source.
                EXPECT_NE( entry, set.TriangulatedPolygon( int( i ) ) );
                // A triangle reads its corners through m_parent. If a copied triangle still
                // pointed at the source entry, it would show the source's vertices and dangle once
                // that set is gone.
                EXPECT_EQ( entry->Triangles()[0].m_parent, entry );
                // GetSubshapes hands out pointers to the triangles inside the set's own entries,
                // not copies, so they can't be used after those entries are gone.
                EXPECT_EQ( subshapes[i], &entry->Triangles()[0] );
                EXPECT_EQ( subshapes[i]->Type(), SH_POLY_SET_TRIANGLE );
                // Corner 1 of each triangle identifies its polygon: 10, 110 and 210 on the x axis.
                EXPECT_EQ( static_cast<const SHAPE_LINE_CHAIN_BASE*>( subshapes[i] )->GetPoint( 1 ),
                           VECTOR2I( 100 * int( i ) + 10, 0 ) );
            }
        }

        // The outlines are copied in full, the cache not at all, even though the source is fresh.
        const SHAPE_POLY_SET dropped = set.CopyWithoutTriangulation();
        EXPECT_EQ( dropped.TriangulatedPolyCount(), 0u );
        EXPECT_FALSE( dropped.IsTriangulationUpToDate() );
        EXPECT_EQ( dropped.OutlineCount(), 3 );
    }

    {
        SCOPED_TRACE( "a stale set copies without a cache" );
        SHAPE_POLY_SET set = fresh();
        set.Append( VECTOR2I( 5, 20 ), 0 );
        const SHAPE_POLY_SET copy( set );
        // The target starts with fresh entries of its own. The assignment has to drop them,
        // otherwise they would describe points that the set no longer has.
        SHAPE_POLY_SET       assigned = fresh();
        assigned = set;

        for( const SHAPE_POLY_SET* c : std::vector<const SHAPE_POLY_SET*>{ &copy, &assigned } )
        {
            EXPECT_EQ( c->TriangulatedPolyCount(), 0u );
            EXPECT_FALSE( POLY_SET_PROBE::ValidFlag( *c ) );
            // The checksum isn't carried over either, so the copy starts as if it had never been
            // triangulated.
            EXPECT_FALSE( POLY_SET_PROBE::HashValid( *c ) );
            EXPECT_EQ( c->CVertex( 4 ), VECTOR2I( 5, 20 ) );
        }
    }

    {
        SCOPED_TRACE( "self-assignment, move assignment" );
        SHAPE_POLY_SET        set = fresh();
        const auto*           first = set.TriangulatedPolygon( 0 );
        // Going through a reference makes this an assignment to itself. The entry must keep its
        // address: an implementation that cleared its own cache before copying would lose it.
        SHAPE_POLY_SET&       alias = set;
        set = alias;
        EXPECT_EQ( set.TriangulatedPolygon( 0 ), first );
        EXPECT_EQ( set.OutlineCount(), 3 );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );

        SHAPE_POLY_SET target( square( 5, 5, 5 ) );
        target = std::move( set );
        // A move hands over the entries themselves, so the address stays the same, unlike after a
        // copy.
        EXPECT_EQ( target.TriangulatedPolygon( 0 ), first );
        EXPECT_EQ( target.OutlineCount(), 3 );
        EXPECT_TRUE( POLY_SET_PROBE::ValidFlag( target ) );
        EXPECT_TRUE( target.IsTriangulationUpToDate() );

        // Moving a stale set takes the cache along as it is: the flag stays set and the checksum
        // comparison still reports it stale. Copying the same set would have dropped the cache.
        SHAPE_POLY_SET stale = fresh();
        stale.Append( VECTOR2I( 1, 50 ), 0 );
        target = std::move( stale );
        EXPECT_TRUE( POLY_SET_PROBE::ValidFlag( target ) );
        EXPECT_FALSE( target.IsTriangulationUpToDate() );

        SHAPE_POLY_SET moved( std::move( target ) );
        EXPECT_EQ( moved.TriangulatedPolyCount(), 3u );
        EXPECT_EQ( moved.OutlineCount(), 3 );
    }

    {
        SCOPED_TRACE( "Move keeps it fresh" );
        SHAPE_POLY_SET set = fresh();
        // Shifts the outlines and the cached vertices together and stores a checksum for the new
        // position, so no new triangulation is needed.
        set.Move( VECTOR2I( 5, -7 ) );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
        EXPECT_EQ( set.CVertex( 0 ), VECTOR2I( 5, -7 ) );
        // Vertex 1 of entry 2 goes from (210, 0) to (215, -7). The triangle checked next gives the
        // same point, because it reads the vertices of its entry.
        EXPECT_EQ( set.TriangulatedPolygon( 2 )->Vertices()[1], VECTOR2I( 215, -7 ) );
        EXPECT_EQ( set.TriangulatedPolygon( 2 )->Triangles()[0].GetPoint( 1 ), VECTOR2I( 215, -7 ) );

        SHAPE_POLY_SET none( square( 0, 0, 10 ) );
        // Without a triangulation Move still stores a checksum, but a matching checksum alone
        // doesn't make the set up to date.
        none.Move( VECTOR2I( 1, 1 ) );
        EXPECT_TRUE( POLY_SET_PROBE::HashValid( none ) );
        EXPECT_FALSE( none.IsTriangulationUpToDate() );
    }

    {
        SCOPED_TRACE( "deleting a polygon with its entries" );
        SHAPE_POLY_SET set = fresh();
        set.DeletePolygonAndTriangulation( 1, true );
        // The entry of polygon 1 is gone and the one tagged 2 is now tagged 1, because polygon 2
        // moved up. Tags that kept their old numbers would point past the last polygon.
        EXPECT_EQ( POLY_SET_PROBE::Tags( set ), ( std::vector<int>{ 0, 1 } ) );
        EXPECT_EQ( set.OutlineCount(), 2 );
        // With four points per polygon, vertex 4 is the first point of the second polygon, now the
        // one that was third.
        EXPECT_EQ( set.CVertex( 4 ), VECTOR2I( 200, 0 ) );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );

        SHAPE_POLY_SET kept = fresh();
        // With false the entries are removed and renumbered in the same way, but the stored
        // checksum still describes three polygons, so the set counts as stale.
        kept.DeletePolygonAndTriangulation( 0, false );
        EXPECT_EQ( POLY_SET_PROBE::Tags( kept ), ( std::vector<int>{ 0, 1 } ) );
        EXPECT_FALSE( kept.IsTriangulationUpToDate() );

        // Entries made from the whole set still show the deleted polygon: stale until rebuilt.
        SHAPE_POLY_SET whole( square( 0, 0, 10 ) );
        whole.AddOutline( square( 100, 0, 10 ) );
        // The tag -1 marks an entry made from the whole set. It belongs to no single polygon, so
        // deleting a polygon can't remove its share of the triangles.
        POLY_SET_PROBE::AddEntry( whole, -1 );
        POLY_SET_PROBE::MarkFresh( whole );
        whole.DeletePolygonAndTriangulation( 1, true );
        // The entry is kept, and the set stays stale although the call asked for the checksum to
        // be updated.
        EXPECT_EQ( POLY_SET_PROBE::Tags( whole ), std::vector<int>{ -1 } );
        EXPECT_FALSE( whole.IsTriangulationUpToDate() );

        // Without a cache only the polygon goes; the checksum is not stored.
        SHAPE_POLY_SET bare( square( 0, 0, 10 ) );
        bare.AddOutline( square( 100, 0, 10 ) );
        bare.DeletePolygonAndTriangulation( 0, true );
        EXPECT_EQ( bare.OutlineCount(), 1 );
        EXPECT_FALSE( POLY_SET_PROBE::HashValid( bare ) );
    }

    {
        SCOPED_TRACE( "removing all contours" );
        SHAPE_POLY_SET                 set = fresh();
        const SHAPE_POLY_SET::CHECKSUM stored = set.GetChecksum();
        // Clears the polygons, the entries and the flag but leaves the stored checksum, so
        // GetChecksum goes on returning the value from before the removal.
        set.RemoveAllContours();
        EXPECT_EQ( set.OutlineCount(), 0 );
        EXPECT_EQ( set.SubshapeCount(), 0u );
        EXPECT_FALSE( POLY_SET_PROBE::ValidFlag( set ) );
        EXPECT_EQ( set.GetChecksum(), stored );
    }
}


// A triangle keeps only vertex indices and a pointer to its entry. The test checks the geometry
// derived from them and then that copying or assigning an entry ties its triangles to the new one.
TEST( PolySetModel, TrianglesReadTheirParent )
{
    // The argument is the index of the source polygon and is copied along with the entry.
    SHAPE_POLY_SET::TRIANGULATED_POLYGON entry( 4 );

    for( VECTOR2I p : { VECTOR2I( 10, 20 ), VECTOR2I( -5, 30 ), VECTOR2I( 15, 25 ) } )
        entry.AddVertex( p );

    entry.AddTriangle( 0, 1, 2 );
    const auto& tri = entry.Triangles()[0];

    // x runs from -5 to 15 and y from 20 to 30, which gives the size (20, 10).
    EXPECT_EQ( tri.BBox( 0 ), BOX2I( VECTOR2I( -5, 20 ), VECTOR2L( 20, 10 ) ) );
    // A clearance of 3 moves the origin out by 3 on both axes and adds 6 to each dimension: 20
    // becomes 26 and 10 becomes 16.
    EXPECT_EQ( tri.BBox( 3 ), BOX2I( VECTOR2I( -8, 17 ), VECTOR2L( 26, 16 ) ) );
    // Edge 2 closes the triangle from corner 2 back to corner 0.
    EXPECT_EQ( tri.GetSegment( 2 ).A, VECTOR2I( 15, 25 ) );
    EXPECT_EQ( tri.GetSegment( 2 ).B, VECTOR2I( 10, 20 ) );
    EXPECT_EQ( tri.GetSegment( 2 ).Index(), -1 );
    EXPECT_TRUE( tri.IsClosed() );
    // At x = 8 the triangle spans y from about 21.3 to 26.75, so y = 24 lies inside.
    EXPECT_TRUE( tri.PointInside( VECTOR2I( 8, 24 ) ) );

    // Created before the invalid calls so that it catches their assertions. An index outside 0 to
    // 2 asserts and then gives the origin, or a segment with both ends there.
    ASSERT_RECORDER recorder;
    EXPECT_EQ( tri.GetPoint( 3 ), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( recorder.Has( wxS( "GetPoint" ), wxS( "\"false\"" ) ) ) << recorder.Describe();
    const SEG none = tri.GetSegment( -1 );
    EXPECT_EQ( none.A, VECTOR2I( 0, 0 ) );
    EXPECT_EQ( none.B, VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( recorder.Has( wxS( "GetSegment" ), wxS( "\"false\"" ) ) ) << recorder.Describe();

    // A copied entry's triangles read the copy.
    SHAPE_POLY_SET::TRIANGULATED_POLYGON copy( entry );
    copy.Move( VECTOR2I( 100, 0 ) );
    EXPECT_EQ( copy.GetSourcePolygon(), 4 );
    EXPECT_EQ( copy.Triangles()[0].GetPoint( 0 ), VECTOR2I( 110, 20 ) );
    // The original triangle has not moved, so the two entries share no vertices.
    EXPECT_EQ( tri.GetPoint( 0 ), VECTOR2I( 10, 20 ) );

    SHAPE_POLY_SET::TRIANGULATED_POLYGON assigned;
    assigned = copy;
    EXPECT_EQ( assigned.Triangles()[0].m_parent, &assigned );
}


// Runs each table row on its own copy of twoPolygons and hands the check an unedited set to
// compare with. The edits show how negative and out-of-range indices are resolved; the counting
// calls at the end do the same for reading.
TEST( PolySetEditing, EditsContoursAndVertices )
{
    // edit changes the first set and may check return values itself; check gets the edited set
    // first and the untouched one second.
    struct ROW
    {
        std::string                                                         name;
        std::function<void( SHAPE_POLY_SET& )>                              edit;
        std::function<void( const SHAPE_POLY_SET&, const SHAPE_POLY_SET& )> check;
    };

    const std::vector<ROW> rows = {
        { "append (5, 5) after (5, 5)",
          []( SHAPE_POLY_SET& s )
          {
              s.Append( VECTOR2I( 5, 5 ), 0, -1 );
              s.Append( VECTOR2I( 5, 5 ), 0, -1 );
              // The outline goes from 4 to 5 points with the first call. The next two repeat the
              // last point and are ignored, and the return value is the unchanged count 5.
              EXPECT_EQ( s.Append( 5, 5, 0, -1 ), 5 );
          },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              EXPECT_EQ( s.VertexCount( 0 ), o.VertexCount( 0 ) + 1 );
              EXPECT_EQ( s.COutline( 0 ).CPoints().back(), VECTOR2I( 5, 5 ) );
          } },
        { "append a duplicate when allowed",
          []( SHAPE_POLY_SET& s )
          {
              s.Append( VECTOR2I( 5, 5 ), 0, -1 );
              // The last argument allows a repeated point, so the count goes from 5 to 6.
              EXPECT_EQ( s.Append( 5, 5, 0, -1, true ), 6 );
          },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              EXPECT_EQ( s.VertexCount( 0 ), 6 );
              EXPECT_EQ( s.CVertex( 5 ), VECTOR2I( 5, 5 ) );
          } },
        { "append to outline -1, hole -1",
          []( SHAPE_POLY_SET& s ) { s.Append( VECTOR2I( 250, 150 ), -1, -1 ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              // Outline -1 means the last polygon and hole -1 the outline itself, not a hole.
              EXPECT_EQ( s.COutline( 1 ).CPoints().back(), VECTOR2I( 250, 150 ) );
              EXPECT_EQ( s.TotalVertices(), o.TotalVertices() + 1 );
          } },
        { "append to hole 0",
          []( SHAPE_POLY_SET& s ) { EXPECT_EQ( s.Append( 215, 30, -1, 0 ), 4 ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          { EXPECT_EQ( s.CHole( 1, 0 ).CPoints().back(), VECTOR2I( 215, 30 ) ); } },
        { "append an arc",
          []( SHAPE_POLY_SET& s )
          {
              // The arc runs from (0, 100), the last point of the outline, to (0, 0), its first,
              // through (-50, 50). It replaces the straight closing edge, so both of its ends meet
              // existing points.
              const int count = s.Append( SHAPE_ARC( VECTOR2I( 0, 100 ), VECTOR2I( -50, 50 ), VECTOR2I( 0, 0 ), 0 ),
                                          0, -1, 1 );
              EXPECT_EQ( count, s.VertexCount( 0 ) );
          },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              EXPECT_GT( s.VertexCount( 0 ), o.VertexCount( 0 ) + 2 );
              EXPECT_EQ( s.ArcCount(), 1 );
              // The arc ends where the outline begins, so vertex 0 has to be tied to the arc,
              // whether it is recorded as shared or as a plain arc point.
              EXPECT_TRUE( s.COutline( 0 ).IsSharedPt( 0 ) || s.COutline( 0 ).IsArcPoint( 0 ) );
          } },
        { "insert before vertex 0 from a negative index",
          []( SHAPE_POLY_SET& s ) { s.InsertVertex( -3, VECTOR2I( -5, -5 ) ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              // A negative index is treated as 0, and the old first vertex moves to 1.
              EXPECT_EQ( s.CVertex( 0 ), VECTOR2I( -5, -5 ) );
              EXPECT_EQ( s.CVertex( 1 ), o.CVertex( 0 ) );
          } },
        { "insert inside a hole",
          []( SHAPE_POLY_SET& s ) { s.InsertVertex( 5, VECTOR2I( 45, 35 ) ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              // Global index 4 is the first vertex of this hole, so inserting at 5 makes the new
              // point its vertex 1. The hole grows from 4 to 5 points.
              EXPECT_EQ( s.CHole( 0, 0 ).CPoint( 1 ), VECTOR2I( 45, 35 ) );
              EXPECT_EQ( s.VertexCount( 0, 0 ), 5 );
          } },
        { "insert at the total appends to the last outline",
          []( SHAPE_POLY_SET& s ) { s.InsertVertex( s.TotalVertices(), VECTOR2I( 250, 150 ) ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              // The highest existing vertex belongs to the last hole, but the new point goes to
              // the end of the last outline and the hole keeps its three points.
              EXPECT_EQ( s.COutline( 1 ).CPoints().back(), VECTOR2I( 250, 150 ) );
              EXPECT_EQ( s.VertexCount( 1, 0 ), 3 );
          } },
        { "remove and set vertices by global index",
          []( SHAPE_POLY_SET& s )
          {
              // Removing vertex 4 shifts the global indices after it. The later edits are not
              // affected: they use index 0 or an address by polygon, contour and vertex.
              s.RemoveVertex( 4 );
              s.SetVertex( 0, VECTOR2I( -1, -1 ) );
              s.SetVertex( VERTEX_INDEX{ 1, 1, 0 }, VECTOR2I( 211, 11 ) );
              s.RemoveVertex( VERTEX_INDEX{ 1, 0, 3 } );
          },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              EXPECT_EQ( pointsOf( s.CHole( 0, 0 ) ), ( std::vector<VECTOR2I>{ { 50, 40 }, { 50, 50 }, { 40, 50 } } ) );
              EXPECT_EQ( s.CVertex( 0 ), VECTOR2I( -1, -1 ) );
              EXPECT_EQ( s.CHole( 1, 0 ).CPoint( 0 ), VECTOR2I( 211, 11 ) );
              EXPECT_EQ( s.VertexCount( 1 ), 3 );
          } },
        { "remove contour 0",
          []( SHAPE_POLY_SET& s ) { s.RemoveContour( 0, 0 ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              EXPECT_EQ( s.HoleCount( 0 ), 0 );
              // With the outline gone, the hole moves up to contour 0 and becomes the outline of
              // the polygon.
              EXPECT_EQ( pointsOf( s.COutline( 0 ) ), pointsOf( o.CHole( 0, 0 ) ) );
          } },
        { "remove a hole of the last polygon",
          []( SHAPE_POLY_SET& s ) { s.RemoveContour( 1 ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              // Contour 1 is the first hole, and without a polygon index the last polygon is
              // meant, so the hole of polygon 0 stays.
              EXPECT_EQ( s.HoleCount( 1 ), 0 );
              EXPECT_EQ( s.HoleCount( 0 ), 1 );
          } },
        { "delete a polygon",
          []( SHAPE_POLY_SET& s ) { s.DeletePolygon( 0 ); },
          []( const SHAPE_POLY_SET& s, const SHAPE_POLY_SET& o )
          {
              EXPECT_EQ( s.OutlineCount(), 1 );
              EXPECT_EQ( s.CVertex( 0 ), VECTOR2I( 200, 0 ) );
          } },
    };

    for( const ROW& row : rows )
    {
        SCOPED_TRACE( row.name );
        // Both sets are rebuilt for each row, so no edit carries over into the next one.
        SHAPE_POLY_SET       set = twoPolygons();
        const SHAPE_POLY_SET original = twoPolygons();
        row.edit( set );
        row.check( set, original );
    }

    // Counts.
    const SHAPE_POLY_SET set = twoPolygons();
    // Outline -1 stands for the last polygon, whose hole has three points. A polygon or hole that
    // doesn't exist counts 0 vertices, as the following lines show, without an error.
    EXPECT_EQ( set.VertexCount( -1, 0 ), 3 );
    EXPECT_EQ( set.VertexCount( 0, 0 ), 4 );
    EXPECT_EQ( set.VertexCount( 2, -1 ), 0 );
    EXPECT_EQ( set.VertexCount( -3, -1 ), 0 );
    EXPECT_EQ( set.VertexCount( 0, 1 ), 0 );
    EXPECT_EQ( SHAPE_POLY_SET().VertexCount( 0, -1 ), 0 );
    EXPECT_EQ( set.TotalVertices(), 15 );
    EXPECT_EQ( set.PointCountWithHoles(), 15 );
    EXPECT_TRUE( set.HasHoles() );
    EXPECT_FALSE( SHAPE_POLY_SET( square( 0, 0, 5 ) ).HasHoles() );
    // A negative vertex index gives the last point of the contour. In the next check index 4 on a
    // four-point outline wraps to its first point.
    EXPECT_EQ( set.CVertex( -1, 1, 0 ), VECTOR2I( 220, 20 ) );
    EXPECT_EQ( set.CVertex( 4, 0, -1 ), VECTOR2I( 0, 0 ) );
}


// Appending or inserting needs an existing outline. On an empty set each call asserts and returns
// without creating one.
TEST( PolySetEditing, NothingToAppendTo )
{
    SHAPE_POLY_SET  empty;
    ASSERT_RECORDER recorder;

    EXPECT_EQ( empty.Append( 1, 2 ), 0 );
    empty.Append( VECTOR2I( 1, 2 ) );
    EXPECT_EQ( empty.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 5, 5 ), VECTOR2I( 10, 0 ), 0 ) ), 0 );
    empty.InsertVertex( 0, VECTOR2I( 1, 2 ) );

    // One assertion for each of the four calls, which also shows that none of them passes the
    // request on to another call that asserts again.
    EXPECT_EQ( recorder.Count(), 4u ) << recorder.Describe();
    EXPECT_EQ( empty.OutlineCount(), 0 );
}


// Checks the removal of zero-length segments, the area with contours in either direction, and the
// selection of a range of polygons.
TEST( PolySetEditing, NullSegmentsAreaAndSubsets )
{
    // found is the number of points to be removed from outline, after the points left over.
    struct NULL_ROW
    {
        std::string           name;
        std::vector<VECTOR2I> outline;
        int                   found;
        std::vector<VECTOR2I> after;
    };

    const std::vector<NULL_ROW> rows = {
        { "repeated first point", { { 0, 0 }, { 0, 0 }, { 10, 0 }, { 10, 10 } }, 1, { { 0, 0 }, { 10, 0 }, { 10, 10 } } },
        { "last repeats the first", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } }, 1, { { 0, 0 }, { 10, 0 }, { 10, 10 } } },
        { "none", { { 0, 0 }, { 10, 0 }, { 10, 10 } }, 0, { { 0, 0 }, { 10, 0 }, { 10, 10 } } },
        { "several in a row", { { 0, 0 }, { 5, 5 }, { 5, 5 }, { 5, 5 }, { 9, 0 } }, 2, { { 0, 0 }, { 5, 5 }, { 9, 0 } } },
    };

    for( const NULL_ROW& row : rows )
    {
        SCOPED_TRACE( row.name );
        SHAPE_POLY_SET set;
        set.NewOutline();

        // Repeated points have to be allowed explicitly here; otherwise Append would drop them and
        // leave no null segment to remove.
        for( const VECTOR2I& p : row.outline )
            set.Append( p.x, p.y, 0, -1, true );

        // A second contour after it keeps its points.
        set.AddHole( closedChain( { { 1, 1 }, { 2, 1 }, { 2, 2 } } ) );

        EXPECT_EQ( set.RemoveNullSegments(), row.found );
        EXPECT_EQ( pointsOf( set.COutline( 0 ) ), row.after );
        // Removing vertices shifts the global indices of the contours behind them, so an iteration
        // that lost its place would damage this hole.
        EXPECT_EQ( set.VertexCount( 0, 0 ), 3 );
    }

    EXPECT_EQ( SHAPE_POLY_SET().RemoveNullSegments(), 0 );

    SHAPE_POLY_SET single;
    single.NewOutline();
    single.Append( VECTOR2I( 3, 3 ) );
    // The closing segment of a single point runs from the point to itself, so it counts as null
    // and its removal leaves the outline empty.
    EXPECT_EQ( single.RemoveNullSegments(), 1 );
    EXPECT_EQ( single.VertexCount( 0 ), 0 );

    // Area: holes taken off whatever their direction.
    for( bool reversedHole : { false, true } )
    {
        SHAPE_POLY_SET   set( square( 0, 0, 100 ) );
        SHAPE_LINE_CHAIN hole = square( 20, 20, 10 );
        set.AddHole( reversedHole ? hole.Reversed() : hole );
        // 100 x 100 less 10 x 10 is 9900. A plain signed sum would add the hole when its direction
        // is reversed.
        EXPECT_DOUBLE_EQ( set.Area(), 9900.0 ) << reversedHole;

        // An outline adds its area even when it runs the other way, here 10 x 10.
        set.AddOutline( square( 500, 500, 10 ).Reversed() );
        EXPECT_DOUBLE_EQ( set.Area(), 9900.0 + 100.0 ) << reversedHole;
    }

    SHAPE_POLY_SET five;

    for( int i = 0; i < 5; ++i )
        five.AddOutline( square( 100 * i, 0, 10 ) );

    // The range includes the first index and leaves out the second, so this takes polygons 1 and
    // 2. Equal or reversed bounds give an empty set.
    const SHAPE_POLY_SET middle = five.Subset( 1, 3 );
    ASSERT_EQ( middle.OutlineCount(), 2 );
    EXPECT_EQ( middle.CVertex( 0 ), VECTOR2I( 100, 0 ) );
    EXPECT_EQ( middle.CVertex( 4 ), VECTOR2I( 200, 0 ) );
    EXPECT_EQ( middle.Type(), SH_POLY_SET );
    EXPECT_EQ( five.Subset( 3, 3 ).OutlineCount(), 0 );
    EXPECT_EQ( five.Subset( 4, 2 ).OutlineCount(), 0 );

    five.ErasePolygon( 4 );
    EXPECT_EQ( five.OutlineCount(), 4 );
}


// Follows contours into a new set through AddOutline, the hole functions and the constructors,
// checking the returned indices, closing, rounding and repeated points.
TEST( PolySetConstruction, BuildsOutlinesHolesAndBoxes )
{
    {
        SCOPED_TRACE( "an open outline is closed" );
        const SHAPE_LINE_CHAIN open( { VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ) } );
        SHAPE_POLY_SET         set;
        ASSERT_RECORDER        recorder;
        // The outline is added in spite of the warning. Only the copy in the set is closed; the
        // caller's chain stays open.
        EXPECT_EQ( set.AddOutline( open ), 0 );
        EXPECT_EQ( recorder.Count(), 1u );
        EXPECT_TRUE( recorder.Has( wxS( "AddOutline" ), wxS( "\"aOutline.IsClosed()\"" ),
                                   wxS( "Warning: non-closed outline added to SHAPE_POLY_SET" ) ) )
                << recorder.Describe();
        EXPECT_TRUE( set.COutline( 0 ).IsClosed() );
        EXPECT_EQ( set.COutline( 0 ).PointCount(), 3 );
        EXPECT_FALSE( open.IsClosed() );

        // Open, with its first point repeated at the end. Closing it makes the repeat redundant,
        // so three points are left.
        const SHAPE_LINE_CHAIN ring( { VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ), VECTOR2I( 0, 0 ) } );
        const SHAPE_POLY_SET   fromRing( ring );
        EXPECT_EQ( pointsOf( fromRing.COutline( 0 ) ), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 } } ) );
        EXPECT_TRUE( fromRing.COutline( 0 ).IsClosed() );
        // The constructor gives the same warning as AddOutline, which brings the count to two.
        EXPECT_EQ( recorder.Count(), 2u );

        recorder.Clear();
        EXPECT_EQ( set.AddOutline( square( 0, 0, 1 ) ), 1 );
        EXPECT_EQ( recorder.Count(), 0u );
    }

    {
        SCOPED_TRACE( "holes" );
        SHAPE_POLY_SET set( square( 0, 0, 100 ) );
        set.AddOutline( square( 200, 0, 100 ) );
        set.AddHole( square( 210, 10, 5 ) );

        // The new hole is empty but already closed. It goes to polygon 0, while the square added
        // before it went to polygon 1, the last one.
        EXPECT_EQ( set.NewHole( 0 ), 0 );
        EXPECT_EQ( set.HoleCount( 0 ), 1 );
        EXPECT_TRUE( set.CHole( 0, 0 ).IsClosed() );
        EXPECT_EQ( set.CHole( 0, 0 ).PointCount(), 0 );
        EXPECT_EQ( set.HoleCount( 1 ), 1 );

        // Holes are taken as they are, open ones too.
        const SHAPE_LINE_CHAIN openHole( { VECTOR2I( 220, 20 ), VECTOR2I( 230, 20 ), VECTOR2I( 230, 30 ) } );
        // The last polygon already has one hole, so this one gets index 1.
        EXPECT_EQ( set.AddHole( openHole, -1 ), 1 );
        EXPECT_FALSE( set.CHole( 1, 1 ).IsClosed() );

        EXPECT_EQ( set.NewOutline(), 2 );
        EXPECT_TRUE( set.COutline( 2 ).IsClosed() );
        EXPECT_EQ( set.HoleCount( -1 ), 0 );

        // A POLYGON is a list of chains: the first is the outline, the others are its holes.
        SHAPE_POLY_SET::POLYGON polygon{ square( 0, 0, 10 ), openHole };
        EXPECT_EQ( set.AddPolygon( polygon ), 3 );
        const SHAPE_POLY_SET fromPolygon( polygon );
        EXPECT_EQ( fromPolygon.OutlineCount(), 1 );
        EXPECT_EQ( fromPolygon.HoleCount( 0 ), 1 );
    }

    {
        SCOPED_TRACE( "boxes" );
        // The far corner is (11.2, 9.8). Each coordinate is cut towards zero, so 0.7 and -0.7 both
        // become 0, 11.2 becomes 11 and 9.8 becomes 9.
        const SHAPE_POLY_SET box( BOX2D( VECTOR2D( 0.7, -0.7 ), VECTOR2D( 10.5, 10.5 ) ) );
        ASSERT_EQ( box.OutlineCount(), 1 );
        EXPECT_EQ( pointsOf( box.COutline( 0 ) ), ( std::vector<VECTOR2I>{ { 0, 0 }, { 11, 0 }, { 11, 9 }, { 0, 9 } } ) );
        EXPECT_TRUE( box.COutline( 0 ).IsClosed() );

        // Beyond the coordinate range: clamped, not wrapped.
        const int            big = std::numeric_limits<int>::max();
        const int            small = std::numeric_limits<int>::min();
        // x runs from -3e9 to 3e9 and y up to 5e9, all outside the range of int, so those
        // coordinates end at its limits. The y origin of 0 is kept.
        const SHAPE_POLY_SET huge( BOX2D( VECTOR2D( -3e9, 0 ), VECTOR2D( 6e9, 5e9 ) ) );
        EXPECT_EQ( pointsOf( huge.COutline( 0 ) ),
                   ( std::vector<VECTOR2I>{ { small, 0 }, { big, 0 }, { big, big }, { small, big } } ) );

        // With no height the upper and lower corners coincide in pairs. The repeated points are
        // dropped, which leaves two.
        const SHAPE_POLY_SET flat( BOX2D( VECTOR2D( 1, 1 ), VECTOR2D( 5, 0 ) ) );
        EXPECT_EQ( pointsOf( flat.COutline( 0 ) ), ( std::vector<VECTOR2I>{ { 1, 1 }, { 6, 1 } } ) );
    }

    {
        SCOPED_TRACE( "repeated vertices and arcs" );
        SHAPE_POLY_SET touching( square( 0, 0, 100 ) );
        // The hole shares (0, 0) with the outline. Repeats count across the contours of one
        // polygon.
        touching.AddHole( closedChain( { { 0, 0 }, { 20, 10 }, { 10, 20 } } ) );
        EXPECT_TRUE( touching.HasRepeatedVertices() );

        SHAPE_POLY_SET sharing( square( 0, 0, 10 ) );
        // Both squares have a corner at (10, 10), but in different polygons, which does not count
        // as a repeat.
        sharing.AddOutline( square( 10, 10, 10 ) );
        EXPECT_FALSE( sharing.HasRepeatedVertices() );

        SHAPE_POLY_SET signs( closedChain( { { 1, -5 }, { 2, -5 }, { 2, 7 } } ) );
        EXPECT_FALSE( signs.HasRepeatedVertices() );
        signs.Append( 1, -5, 0, -1, true );
        EXPECT_TRUE( signs.HasRepeatedVertices() );

        std::vector<SHAPE_ARC> arcs;
        sharing.CollectArcs( arcs );
        EXPECT_TRUE( arcs.empty() );

        SHAPE_POLY_SET curved;
        curved.NewOutline();
        curved.Append( SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 500, -500 ), VECTOR2I( 1000, 0 ), 0 ), 0, -1, 10 );
        curved.NewHole( 0 );
        curved.Append( SHAPE_ARC( VECTOR2I( 400, -100 ), VECTOR2I( 500, -200 ), VECTOR2I( 600, -100 ), 0 ), 0, 0, 10 );
        // Puts one arc in the list beforehand to show that CollectArcs appends: the arc of the
        // outline lands at index 1 and that of the hole at index 2.
        arcs.emplace_back();
        curved.CollectArcs( arcs );
        ASSERT_EQ( arcs.size(), 3u );
        EXPECT_EQ( arcs[1].GetP1(), VECTOR2I( 1000, 0 ) );
        EXPECT_EQ( arcs[2].GetP0(), VECTOR2I( 400, -100 ) );
    }
}


// Checks bounding boxes, containment, distances to vertices and edges, and self-intersection,
// mostly with values exactly on a limit or just beyond it.
TEST( PolySetQueries, BoxesContainmentAndCollisions )
{
    EXPECT_FALSE( SHAPE_POLY_SET().BBox( 0 ).IsValid() );

    const SHAPE_POLY_SET rect( closedChain( { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } } ) );
    // The clearance of 10 applies on both sides: 100 + 20 by 50 + 20.
    EXPECT_EQ( rect.BBox( 10 ), BOX2I( VECTOR2I( -10, -10 ), VECTOR2L( 120, 70 ) ) );

    // Holes stay out of the box; later polygons merge in.
    SHAPE_POLY_SET two = twoPolygons();
    two.Hole( 0, 0 ).SetPoint( 0, VECTOR2I( -500, -500 ) );
    EXPECT_EQ( two.BBox( 0 ), BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 300, 100 ) ) );

    // The cached boxes follow after a rebuild.
    two.Outline( 1 ).SetPoint( 2, VECTOR2I( 500, 700 ) );
    // Cached boxes don't follow an edit by themselves, so they have to be rebuilt after SetPoint.
    // The rebuild covers the holes too, although BBoxFromCaches leaves them out.
    two.BuildBBoxCaches();
    EXPECT_EQ( two.BBoxFromCaches(), two.BBox( 0 ) );
    EXPECT_EQ( two.BBoxFromCaches().GetEnd(), VECTOR2L( 500, 700 ) );
    EXPECT_TRUE( two.CHole( 0, 0 ).GetCachedBBox()->Contains( VECTOR2I( -500, -500 ) ) );

    SHAPE_POLY_SET copies;
    // The result is added to the target set, not put in its place: two calls with two polygons
    // each give four.
    two.TransformToPolygon( copies, 1, ERROR_INSIDE );
    two.TransformToPolygon( copies, 1, ERROR_INSIDE );
    EXPECT_EQ( copies.OutlineCount(), 4 );

    {
        SCOPED_TRACE( "a square with a square hole" );
        SHAPE_POLY_SET set( square( 0, 0, 100 ) );
        set.AddHole( square( 40, 40, 20 ) );
        const VECTOR2I inHole( 50, 50 );
        const VECTOR2I between( 20, 20 );
        const VECTOR2I outside( 150, 50 );

        // PointInside looks at the outline only, so a point in the hole counts as inside. Contains
        // takes the holes into account.
        EXPECT_TRUE( set.PointInside( inHole ) );
        EXPECT_FALSE( set.Contains( inHole ) );
        EXPECT_FALSE( set.Contains( inHole, 0 ) );
        EXPECT_TRUE( set.Contains( between ) );
        EXPECT_TRUE( set.Contains( between, 0 ) );
        EXPECT_FALSE( set.Contains( outside ) );
        // The point lies on the edge of the hole from (40, 40) to (60, 40), so hole edges count as
        // well.
        EXPECT_TRUE( set.PointOnEdge( VECTOR2I( 50, 40 ) ) );
        EXPECT_FALSE( set.PointOnEdge( between ) );

        // A polygon that does not exist contains nothing.
        EXPECT_FALSE( set.Contains( between, 1 ) );
        EXPECT_FALSE( set.Contains( between, 1000 ) );

        const SHAPE_POLY_SET empty;
        EXPECT_FALSE( empty.Contains( between ) );
        EXPECT_FALSE( empty.Contains( between, 0 ) );
        EXPECT_FALSE( empty.PointInside( between ) );
    }

    {
        SCOPED_TRACE( "vertices and edges near a point" );
        const SHAPE_POLY_SET set = outlineAndHole();
        VERTEX_INDEX         hit;

        EXPECT_TRUE( set.CollideVertex( VECTOR2I( 20, 10 ), &hit, 0 ) );
        EXPECT_EQ( hit, ( VERTEX_INDEX{ 0, 1, 1 } ) );
        EXPECT_FALSE( set.CollideVertex( VECTOR2I( 21, 10 ), &hit, 0 ) );
        EXPECT_TRUE( set.CollideVertex( VECTOR2I( 21, 10 ), nullptr, 1 ) );

        // (15, 10) is 5 from both hole vertices (10, 10) and (20, 10): the later one wins.
        EXPECT_TRUE( set.CollideVertex( VECTOR2I( 15, 10 ), &hit, 5 ) );
        EXPECT_EQ( hit, ( VERTEX_INDEX{ 0, 1, 1 } ) );

        // The point is 3 away from the bottom edge, and a distance equal to the clearance still
        // collides. The result names the vertex where that edge starts; at a distance of 4 there
        // is no hit.
        EXPECT_TRUE( set.CollideEdge( VECTOR2I( 50, 3 ), &hit, 3 ) );
        EXPECT_EQ( hit, ( VERTEX_INDEX{ 0, 0, 0 } ) );
        EXPECT_FALSE( set.CollideEdge( VECTOR2I( 50, 4 ), &hit, 3 ) );
        EXPECT_TRUE( set.CollideEdge( VECTOR2I( 15, 5 ), nullptr, 5 ) );

        // Far-apart coordinates do not wrap round to near ones.
        const int      big = std::numeric_limits<int>::max();
        const int      small = std::numeric_limits<int>::min();
        SHAPE_POLY_SET far( closedChain( { { big, 0 }, { big, 10 }, { big - 10, 10 } } ) );
        // The x values are 2^32 - 1 apart. In 32-bit arithmetic that difference would wrap to 1 or
        // -1 and fall within the clearance of 10, so the distance needs a wider type.
        EXPECT_FALSE( far.CollideVertex( VECTOR2I( small, 0 ), nullptr, 10 ) );
        EXPECT_FALSE( far.CollideVertex( VECTOR2I( small, 0 ), &hit, 10 ) );
        // Vertex 0 is 3 away. The other two are about 10.4 and 12.2 away, just outside the
        // clearance.
        EXPECT_TRUE( far.CollideVertex( VECTOR2I( big - 3, 0 ), &hit, 10 ) );
        EXPECT_EQ( hit, ( VERTEX_INDEX{ 0, 0, 0 } ) );
    }

    {
        SCOPED_TRACE( "self-intersection" );
        // The edge from (0, 0) to (10, 10) crosses the one from (10, 0) to (0, 10) at (5, 5).
        const SHAPE_POLY_SET bowTie( closedChain( { { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } } ) );
        EXPECT_TRUE( bowTie.IsPolygonSelfIntersecting( 0 ) );

        SHAPE_POLY_SET set( square( 0, 0, 10 ) );
        EXPECT_FALSE( set.IsPolygonSelfIntersecting( 0 ) );
        EXPECT_FALSE( set.IsSelfIntersecting() );

        // Touching itself at a vertex between segments that are not neighbours.
        set.AddOutline( closedChain( { { 100, 0 }, { 120, 0 }, { 110, 10 }, { 120, 20 }, { 100, 20 }, { 110, 10 } } ) );
        EXPECT_FALSE( set.IsPolygonSelfIntersecting( 0 ) );
        EXPECT_TRUE( set.IsPolygonSelfIntersecting( 1 ) );
        EXPECT_TRUE( set.IsSelfIntersecting() );
    }
}
