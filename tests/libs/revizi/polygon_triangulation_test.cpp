/*
 * Triangulates simple, degenerate, fractured and self-crossing outlines and checks the triangles
 * by area and position. TRIANGULATION_PROBE reaches the steps below the public call: the vertex
 * ring, the Z-order codes, the ear test and the segment test. The triangulate helper runs the
 * whole conversion under the current tuning, and expectCovers judges its result without relying on
 * the order of the triangles. The tests of whole outlines first install a scoped tuning, because
 * the distance and area limits are read from it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <set>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <log_capture.h>
#include <geometry/polygon_triangulation.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>

#include "scoped_tuning.h"


/// Reaches the triangulator's ring and predicates.
struct TRIANGULATION_PROBE
{
    using TESS = POLYGON_TRIANGULATION;
    using VERTEX = POLYGON_TRIANGULATION::RING_VERTEX;

    // The box is set by hand before the ring is built, since the Z-order codes are scaled to it.
    // The returned vertex is the last one inserted.
    static VERTEX* BuildRing( TESS& aTess, const SHAPE_LINE_CHAIN& aChain )
    {
        aTess.m_boundingBox = aChain.BBox( 0 );
        return aTess.buildRing( aChain );
    }

    static VERTEX* Add( TESS& aTess, int aIndex, const VECTOR2I& aP, VERTEX* aAfter )
    {
        return aTess.addRingVertex( aIndex, aP, aAfter );
    }

    static uint32_t ZOrder( TESS& aTess, const BOX2I& aBox, double aX, double aY )
    {
        aTess.m_boundingBox = aBox;
        return aTess.computeZOrder( aX, aY );
    }

    static void Refresh( TESS& aTess, VERTEX* aStart ) { aTess.refreshRing( aStart ); }
    static bool ValidEar( const VERTEX* aV ) { return aV->isValidEar(); }
    static void LogVertices( TESS& aTess, VERTEX* aStart ) { aTess.logVertices( aStart, nullptr ); }

    // The predicate is static and takes bare vertices, so these four live on the stack and belong
    // to no triangulator, hence the null owner.
    static bool SegmentsIntersect( VECTOR2I aP1, VECTOR2I aQ1, VECTOR2I aP2, VECTOR2I aQ2 )
    {
        const VERTEX p1( 0, aP1.x, aP1.y, nullptr );
        const VERTEX q1( 1, aQ1.x, aQ1.y, nullptr );
        const VERTEX p2( 2, aP2.x, aP2.y, nullptr );
        const VERTEX q2( 3, aQ2.x, aQ2.y, nullptr );
        return TESS::segmentsIntersect( &p1, &q1, &p2, &q2 );
    }

    /// The outline indices around the ring, from aStart's successor.
    static std::vector<int> RingIndices( const VERTEX* aStart )
    {
        // The walk begins at the successor because buildRing returns the last vertex; the first
        // inserted one then heads the list. A do loop is needed, as the start is also the stop.
        std::vector<int> indices;
        const VERTEX*    v = aStart->next;

        do
        {
            indices.push_back( v->index );
            v = v->next;
        } while( v != aStart->next );

        return indices;
    }

    // aIndex must be in the ring, as the walk has no other end.
    static const VERTEX* FindIndex( const VERTEX* aStart, int aIndex )
    {
        const VERTEX* v = aStart;

        while( v->index != aIndex )
            v = v->next;

        return v;
    }

    // A vertex taken out of the ring has its links cleared in both orders, around the outline and
    // along the Z curve.
    static bool Unlinked( const VERTEX* aV ) { return !aV->prev && !aV->next && !aV->zPrev && !aV->zNext; }
};


namespace
{
using TRIANGULATED_POLYGON = SHAPE_POLY_SET::TRIANGULATED_POLYGON;
using TRI = TRIANGULATED_POLYGON::TRI;
using PTS = std::vector<VECTOR2I>;

SHAPE_LINE_CHAIN triChain( const PTS& aPoints )
{
    return SHAPE_LINE_CHAIN( aPoints, true );
}

struct TRI_RUN
{
    bool                 ok = false;
    TRIANGULATED_POLYGON result;
};

TRI_RUN triangulate( const SHAPE_LINE_CHAIN& aChain, TRIANGULATED_POLYGON* aHint = nullptr )
{
    TRI_RUN               run;
    // The triangulator takes the squared distance. Working in 64 bits keeps the product from
    // overflowing int.
    const int64_t         d = GetReviziTuning().m_TriangulationSimplificationDistance;
    POLYGON_TRIANGULATION tess( run.result, d * d );
    run.ok = tess.TesselatePolygon( aChain, aHint );
    return run;
}

std::vector<std::array<int, 3>> triIndices( const TRIANGULATED_POLYGON& aPoly )
{
    std::vector<std::array<int, 3>> out;

    for( const TRI& tri : aPoly.Triangles() )
        out.push_back( { tri.m_vertexA, tri.m_vertexB, tri.m_vertexC } );

    return out;
}

/// Even-odd test on the outline's points, in doubles.
bool triInside( const SHAPE_LINE_CHAIN& aOutline, double aX, double aY )
{
    bool      inside = false;
    const int n = aOutline.PointCount();

    for( int i = 0, j = n - 1; i < n; j = i++ )
    {
        const VECTOR2I& a = aOutline.CPoint( i );
        const VECTOR2I& b = aOutline.CPoint( j );

        // Counts crossings of a ray to the right. An edge counts if exactly one end lies above aY,
        // so a vertex on the ray is not counted twice and a level edge drops out before the
        // division by its zero height. A bridge walked both ways toggles twice and cancels itself.
        if( ( a.y > aY ) != ( b.y > aY ) && aX < ( b.x - a.x ) * ( aY - a.y ) / double( b.y - a.y ) + a.x )
            inside = !inside;
    }

    return inside;
}

/// Every triangle turns one way and lies inside, and together they cover the outline's area.
void expectCovers( const SHAPE_LINE_CHAIN& aOutline, const TRIANGULATED_POLYGON& aPoly )
{
    // Overlaps and gaps are not searched for directly: with the triangles inside and turned alike,
    // an overlap makes the sum too large and a gap makes it too small.
    double sum = 0.0;
    int    sign = 0;

    for( const TRI& tri : aPoly.Triangles() )
    {
        const VECTOR2I a = tri.GetPoint( 0 );
        const VECTOR2I b = tri.GetPoint( 1 );
        const VECTOR2I c = tri.GetPoint( 2 );
        const double   cross = double( b.x - a.x ) * ( c.y - a.y ) - double( b.y - a.y ) * ( c.x - a.x );

        // A triangle without area has no turning direction and adds nothing.
        if( cross == 0.0 )
            continue;

        const int s = cross > 0 ? 1 : -1;
        EXPECT_TRUE( sign == 0 || s == sign ) << "triangle turned the other way";
        sign = s;
        sum += std::abs( cross ) / 2;

        // Below an area of 1 the centroid may lie on an edge, where the inside test is not
        // reliable.
        if( std::abs( cross ) >= 2.0 )
        {
            const double cx = ( double( a.x ) + b.x + c.x ) / 3;
            const double cy = ( double( a.y ) + b.y + c.y ) / 3;
            EXPECT_TRUE( triInside( aOutline, cx, cy ) ) << "triangle outside at " << cx << "," << cy;
        }
    }

    // Absolute, as the outline may run either way. The tolerance grows with the area and has a
    // floor of 2 for small shapes.
    const double area = std::abs( aOutline.Area() );
    EXPECT_NEAR( sum, area, area * 1e-9 + 2.0 );
}

SHAPE_LINE_CHAIN triComb( int aTeeth )
{
    // A bar 20 high with one tooth per 20 units, each 10 wide and 100 tall. The top is walked from
    // right to left to close the ring, so two teeth stand at x = 25 to 35 and then 5 to 15. 25
    // teeth make 3 + 4 * 25 + 1 = 104 points.
    PTS pts{ { 0, 0 }, { aTeeth * 20, 0 }, { aTeeth * 20, 20 } };

    for( int t = aTeeth - 1; t >= 0; --t )
    {
        pts.push_back( { t * 20 + 15, 20 } );
        pts.push_back( { t * 20 + 15, 120 } );
        pts.push_back( { t * 20 + 5, 120 } );
        pts.push_back( { t * 20 + 5, 20 } );
    }

    pts.push_back( { 0, 20 } );
    return triChain( pts );
}

SHAPE_LINE_CHAIN triSpiral( int aSteps )
{
    PTS outer;
    PTS inner;

    for( int i = 0; i <= aSteps; ++i )
    {
        // Three full turns. The radius grows by 100 * 2 * pi, about 628, per turn, more than the
        // strip's width of 300, so neighbouring turns do not touch.
        const double angle = 6 * M_PI * i / aSteps;
        const double r = 1000 + 100 * angle;
        inner.push_back( { int( std::lround( r * std::cos( angle ) ) ), int( std::lround( r * std::sin( angle ) ) ) } );
        outer.push_back( { int( std::lround( ( r + 300 ) * std::cos( angle ) ) ),
                           int( std::lround( ( r + 300 ) * std::sin( angle ) ) ) } );
    }

    // Out along the outer edge and back along the inner one, which closes the strip without
    // crossing itself.
    PTS pts = outer;
    pts.insert( pts.end(), inner.rbegin(), inner.rend() );
    return triChain( pts );
}

SHAPE_LINE_CHAIN triStar( int aSpikes, int aInner, int aOuter )
{
    PTS pts;

    for( int i = 0; i < aSpikes * 2; ++i )
    {
        // Twice as many points as spikes, half a spike apart: even ones at aOuter, odd ones at
        // aInner.
        const double angle = M_PI * i / aSpikes;
        const double r = i % 2 ? aInner : aOuter;
        pts.push_back( { int( std::lround( r * std::cos( angle ) ) ), int( std::lround( r * std::sin( angle ) ) ) } );
    }

    return triChain( pts );
}

SHAPE_LINE_CHAIN triFracturedGrid( int aHoles )
{
    // Holes of side 40 every 100 units, with room left at the border: three per row give a size of
    // 400 and holes starting at 100, 200 and 300.
    const int      size = aHoles * 100 + 100;
    SHAPE_POLY_SET set( triChain( { { 0, 0 }, { size, 0 }, { size, size }, { 0, size } } ) );

    for( int i = 0; i < aHoles; ++i )
    {
        for( int j = 0; j < aHoles; ++j )
        {
            const int x = 100 + i * 100;
            const int y = 100 + j * 100;
            set.AddHole( triChain( { { x, y }, { x + 40, y }, { x + 40, y + 40 }, { x, y + 40 } } ) );
        }
    }

    // Joins the holes to the outline by bridges, so a single contour without holes is left to
    // return.
    set.Fracture();
    return set.COutline( 0 );
}

/// aCount points scattered in a box from a fixed seed: a ring that crosses itself everywhere.
SHAPE_LINE_CHAIN triScatter( int aCount, uint32_t aSeed )
{
    // The generator's sequence is fixed by the C++ standard, and a braced list evaluates x before
    // y, so a seed gives the same points on each platform.
    std::mt19937 random( aSeed );
    PTS          pts;

    for( int i = 0; i < aCount; ++i )
        pts.push_back( { int( random() % 1000000 ), int( random() % 1000000 ) } );

    return triChain( pts );
}
} // namespace


TEST( TriangulationRing, ZOrderBuildingAndPredicates )
{
    TRIANGULATED_POLYGON                 result;
    POLYGON_TRIANGULATION                tess( result, 0 );
    // The box reaches from (100, 200) to (1100, 700). Its sides differ, which shows that each axis
    // is scaled by its own length.
    const BOX2I                          box( VECTOR2I( 100, 200 ), VECTOR2L( 1000, 500 ) );

    EXPECT_EQ( TRIANGULATION_PROBE::ZOrder( tess, box, 100, 200 ), 0u );
    // Each axis is scaled to 15 bits and the two are interleaved, x in the even bits and y in the
    // odd ones, so the far corner sets all 30.
    EXPECT_EQ( TRIANGULATION_PROBE::ZOrder( tess, box, 1100, 700 ), 0x3FFFFFFFu );
    // Points outside the box are clamped on each axis. An x of 5000 counts as the right edge and y
    // is at the bottom of its range, so just the even bits are set; an x of -100 counts as 0.
    EXPECT_EQ( TRIANGULATION_PROBE::ZOrder( tess, box, 5000, 200 ), 0x15555555u );
    EXPECT_EQ( TRIANGULATION_PROBE::ZOrder( tess, box, 100, 9000 ), 0x2AAAAAAAu );
    EXPECT_EQ( TRIANGULATION_PROBE::ZOrder( tess, box, -100, 9000 ), 0x2AAAAAAAu );
    EXPECT_LT( TRIANGULATION_PROBE::ZOrder( tess, box, 600, 450 ), TRIANGULATION_PROBE::ZOrder( tess, box, 1100, 700 ) );

    {
        SCOPED_TRACE( "either way round, vertices keep their outline indices" );
        const PTS ccw{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
        const PTS cw{ { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } };

        POLYGON_TRIANGULATION a( result, 0 );
        auto*                 last = TRIANGULATION_PROBE::BuildRing( a, triChain( ccw ) );
        EXPECT_EQ( TRIANGULATION_PROBE::RingIndices( last ), ( std::vector<int>{ 0, 1, 2, 3 } ) );

        POLYGON_TRIANGULATION b( result, 0 );
        // The clockwise outline is inserted backwards, so that both rings turn the same way. Later
        // steps can then rely on one direction while the indices still name the outline's own
        // points.
        last = TRIANGULATION_PROBE::BuildRing( b, triChain( cw ) );
        EXPECT_EQ( TRIANGULATION_PROBE::RingIndices( last ), ( std::vector<int>{ 3, 2, 1, 0 } ) );

        for( int i = 0; i < 4; ++i )
        {
            const auto* v = TRIANGULATION_PROBE::FindIndex( last, i );
            EXPECT_EQ( VECTOR2I( int( v->x ), int( v->y ) ), cw[i] );
        }
    }

    {
        SCOPED_TRACE( "simplification distance 10 skips a point 5 away, keeps one 15 away" );
        // The argument is the square of the distance. (5, 0) is 25 from the kept point (0, 0) in
        // squared distance and is skipped; (15, 0) is 225 from it and stays. Index 1 is then
        // missing, not reused.
        POLYGON_TRIANGULATION tessD( result, 100 );
        auto* last = TRIANGULATION_PROBE::BuildRing( tessD, triChain( { { 0, 0 }, { 5, 0 }, { 15, 0 }, { 15, 20 }, { 0, 20 } } ) );
        EXPECT_EQ( TRIANGULATION_PROBE::RingIndices( last ), ( std::vector<int>{ 0, 2, 3, 4 } ) );
    }

    {
        SCOPED_TRACE( "a repeated closing point and an outline of one point" );
        POLYGON_TRIANGULATION closing( result, 0 );
        // The chain is not flagged closed and repeats its first point instead. One of the two has
        // to go, and it is index 0 that is dropped.
        SHAPE_LINE_CHAIN      open( PTS{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } }, false );
        auto*                 last = TRIANGULATION_PROBE::BuildRing( closing, open );
        EXPECT_EQ( TRIANGULATION_PROBE::RingIndices( last ), ( std::vector<int>{ 1, 2, 3 } ) );

        POLYGON_TRIANGULATION same( result, 0 );
        // All but one vertex go, and the last is unlinked as well. The result is still not null,
        // so a null check alone does not tell that there is no ring.
        last = TRIANGULATION_PROBE::BuildRing( same, SHAPE_LINE_CHAIN( PTS{ { 5, 5 }, { 5, 5 }, { 5, 5 } }, false ) );
        ASSERT_NE( last, nullptr );
        EXPECT_TRUE( TRIANGULATION_PROBE::Unlinked( last ) );
    }

    // Touching counts as meeting, including at a shared end and along a common line. The loop asks
    // in both orders, since the answer must not depend on which segment comes first.
    const struct
    {
        const char* name;
        VECTOR2I    p1, q1, p2, q2;
        bool        meet;
    } segments[] = {
        { "crossing", { 0, 0 }, { 10, 10 }, { 0, 10 }, { 10, 0 }, true },
        { "touching at an end", { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 }, true },
        { "an end on the other's middle", { 0, 0 }, { 10, 0 }, { 5, 0 }, { 5, 10 }, true },
        { "collinear overlapping", { 0, 0 }, { 10, 0 }, { 5, 0 }, { 15, 0 }, true },
        { "collinear apart", { 0, 0 }, { 5, 0 }, { 6, 0 }, { 10, 0 }, false },
        { "parallel", { 0, 0 }, { 10, 0 }, { 0, 1 }, { 10, 1 }, false },
        { "short of each other", { 0, 0 }, { 10, 0 }, { 5, 1 }, { 5, 10 }, false },
    };

    for( const auto& c : segments )
    {
        SCOPED_TRACE( c.name );
        EXPECT_EQ( TRIANGULATION_PROBE::SegmentsIntersect( c.p1, c.q1, c.p2, c.q2 ), c.meet );
        EXPECT_EQ( TRIANGULATION_PROBE::SegmentsIntersect( c.p2, c.q2, c.p1, c.q1 ), c.meet );
    }

    // Ear (0,0), (10,10), (20,0) over a notch whose reflex tip reaches up to y = notchY.
    for( const auto& [notchY, valid] : { std::pair{ 0, false }, std::pair{ -2, true } } )
    {
        // A tip at y = 0 lies on the ear's base from (0, 0) to (20, 0) and already blocks it; at
        // -2 it is clear of the triangle.
        SCOPED_TRACE( notchY );
        POLYGON_TRIANGULATION earTess( result, 0 );
        const SHAPE_LINE_CHAIN notch = triChain( { { 0, 0 }, { 10, 10 }, { 20, 0 }, { 20, -20 }, { 10, notchY }, { 0, -20 } } );
        auto* last = TRIANGULATION_PROBE::BuildRing( earTess, notch );
        TRIANGULATION_PROBE::Refresh( earTess, last );
        EXPECT_EQ( TRIANGULATION_PROBE::ValidEar( TRIANGULATION_PROBE::FindIndex( last, 1 ) ), valid );
    }
}


TEST( Triangulation, SmallOutlinesHintsAndTraces )
{
    // Installed for the whole test; the tiny ear case below lays a second tuning over it for its
    // own block.
    SCOPED_TUNING tuning( SCOPED_TUNING::Exact() );

    {
        SCOPED_TRACE( "a square either way round" );
        TRI_RUN run = triangulate( triChain( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } ) );
        EXPECT_TRUE( run.ok );
        // The middle index is the tip of the ear that was cut: vertex 3 goes first, and the
        // remaining 0, 1 and 2 form the last triangle.
        EXPECT_EQ( triIndices( run.result ), ( std::vector<std::array<int, 3>>{ { 2, 3, 0 }, { 0, 1, 2 } } ) );
        EXPECT_EQ( run.result.Vertices(), ( std::deque<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } ) );

        const SHAPE_LINE_CHAIN reversed = triChain( { { 0, 10 }, { 10, 10 }, { 10, 0 }, { 0, 0 } } );
        TRI_RUN                back = triangulate( reversed );
        EXPECT_TRUE( back.ok );
        ASSERT_EQ( back.result.GetTriangleCount(), 2u );
        // The diagonal is left open here: it is enough that all four vertices are used and the
        // area is covered.
        std::set<int> used;

        for( const auto& t : triIndices( back.result ) )
            used.insert( t.begin(), t.end() );

        EXPECT_EQ( used, ( std::set<int>{ 0, 1, 2, 3 } ) );
        expectCovers( reversed, back.result );

        SCOPED_TRACE( "a hint of the same size is taken, another size ignored" );
        // The hint has as many vertices as the outline, but its points and its single triangle do
        // not fit the square. Getting that triangle back proves that the hint was copied and
        // nothing was cut.
        TRIANGULATED_POLYGON hint;

        for( int i = 0; i < 4; ++i )
            hint.AddVertex( { i, i } );

        hint.AddTriangle( 3, 2, 1 );
        TRI_RUN hinted = triangulate( reversed, &hint );
        EXPECT_TRUE( hinted.ok );
        EXPECT_EQ( triIndices( hinted.result ), ( std::vector<std::array<int, 3>>{ { 3, 2, 1 } } ) );
        // The copied triangle must name its new owner, as the hint is a separate object that
        // changes just below.
        EXPECT_EQ( hinted.result.Triangles()[0].m_parent, &hinted.result );

        // Five vertices no longer match the outline's four, so the square is cut as usual into two
        // triangles.
        hint.AddVertex( { 9, 9 } );
        EXPECT_EQ( triangulate( reversed, &hint ).result.GetTriangleCount(), 2u );
    }

    {
        SCOPED_TRACE( "degenerate outlines: true, nothing stored" );
        // No points, one point, and four points on a line. Having no area counts as success, not
        // failure, and the result stays without vertices too.
        for( const PTS& pts : { PTS{}, PTS{ { 5, 5 } }, PTS{ { 0, 7 }, { 10, 7 }, { 20, 7 }, { 5, 7 } } } )
        {
            TRI_RUN run = triangulate( triChain( pts ) );
            EXPECT_TRUE( run.ok );
            EXPECT_EQ( run.result.GetTriangleCount(), 0u );
            EXPECT_EQ( run.result.GetVertexCount(), 0u );
        }
    }

    {
        SCOPED_TRACE( "a tiny ear is dropped" );
        REVIZI_TUNING t = SCOPED_TUNING::Exact();
        // Five points would give three triangles, and one is dropped. The smallest triangle these
        // points can form covers 145.5, above the limit of 50; what falls below it is the squared
        // length, 18, of the side from (3, 100) to (0, 97).
        t.m_TriangulationMinimumArea = 50;
        SCOPED_TUNING coarse( t );
        LOG_CAPTURE   log( wxS( "triangulate" ) );
        TRI_RUN       run = triangulate( triChain( { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 3, 100 }, { 0, 97 } } ) );
        EXPECT_TRUE( run.ok );
        EXPECT_EQ( run.result.GetTriangleCount(), 2u );
        EXPECT_TRUE( std::any_of( log.Lines().begin(), log.Lines().end(),
                                  []( const wxString& l ) { return l.StartsWith( wxS( "Ignoring tiny ear with area " ) ); } ) );
    }

    {
        SCOPED_TRACE( "ring dumps" );
        LOG_CAPTURE           log( wxS( "triangulate" ) );
        TRIANGULATED_POLYGON  result;
        POLYGON_TRIANGULATION tess( result, 0 );
        auto* a = TRIANGULATION_PROBE::Add( tess, 0, { 0, 0 }, nullptr );
        auto* b = TRIANGULATION_PROBE::Add( tess, 1, { 10, 0 }, a );
        // Two vertices enclose nothing, so no line is written until the third is added.
        TRIANGULATION_PROBE::LogVertices( tess, a );
        EXPECT_TRUE( log.Lines().empty() );

        TRIANGULATION_PROBE::Add( tess, 2, { 5, 5 }, b );
        TRIANGULATION_PROBE::LogVertices( tess, a );
        EXPECT_EQ( log.Lines(), ( std::vector<wxString>{ wxS( "Vertices: 0,0,10,0,5,5" ) } ) );
    }
}


TEST( Triangulation, CoversEveryOutlineOfAFamily )
{
    SCOPED_TUNING tuning( SCOPED_TUNING::Exact() );

    // Simple or merely touching outlines, with long thin parts, reflex corners, repeated points
    // and bridges. The self-touching one passes (10, 10) twice without crossing itself.
    const struct
    {
        const char*      name;
        SHAPE_LINE_CHAIN outline;
    } cases[] = {
        { "comb", triComb( 25 ) },
        { "spiral", triSpiral( 300 ) },
        { "star", triStar( 40, 300, 1000 ) },
        { "collinear runs", [] {
              // A 1000 x 100 rectangle with a point every 10 units, 220 in all. Each run stops
              // before the next corner, so none is repeated, and many neighbouring triples have no
              // area.
              PTS pts;
              for( int x = 0; x < 1000; x += 10 ) pts.push_back( { x, 0 } );
              for( int y = 0; y < 100; y += 10 ) pts.push_back( { 1000, y } );
              for( int x = 1000; x > 0; x -= 10 ) pts.push_back( { x, 100 } );
              for( int y = 100; y > 0; y -= 10 ) pts.push_back( { 0, y } );
              return triChain( pts );
          }() },
        { "repeated points", triChain( { { 0, 0 }, { 0, 0 }, { 50, 0 }, { 50, 0 }, { 50, 50 }, { 25, 50 }, { 25, 50 },
                                         { 25, 20 }, { 0, 20 }, { 0, 0 } } ) },
        { "self-touching corner", triChain( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 },
                                              { 10, 10 }, { 0, 10 } } ) },
        { "fractured holes", triFracturedGrid( 3 ) },
        { "many fractured holes", triFracturedGrid( 20 ) },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        TRI_RUN run = triangulate( c.outline );
        EXPECT_TRUE( run.ok );
        expectCovers( c.outline, run.result );
    }
}


// Crossing outlines have no correct triangulation to compare with. The test asks that the call
// returns, for up to about 100,000 points, and that a refusal is logged.
TEST( Triangulation, SelfCrossingOutlinesEndQuickly )
{
    SCOPED_TUNING tuning( SCOPED_TUNING::Exact() );

    const struct
    {
        const char*      name;
        SHAPE_LINE_CHAIN outline;
    } cases[] = {
        { "figure eight", triChain( { { 0, 0 }, { 100, 100 }, { 100, 0 }, { 0, 100 } } ) },
        { "seven-pointed star", [] {
              PTS pts;
              // Each step turns 3 / 7 of a circle, so the strokes join every third point and cross
              // each other.
              for( int i = 0; i < 7; ++i )
                  pts.push_back( { int( 1000 * std::cos( 6 * M_PI * i / 7 ) ), int( 1000 * std::sin( 6 * M_PI * i / 7 ) ) } );
              return triChain( pts );
          }() },
        { "scatter of 10", triScatter( 10, 1 ) },
        { "scatter of 1,000", triScatter( 1000, 2 ) },
        { "scatter of 100,000", triScatter( 100000, 3 ) },
        { "star of 100,000 crossing strokes", [] {
              PTS pts;
              const int n = 100001;
              for( int i = 0; i < n; ++i )
              {
                  // Each step turns just under half a circle, so the strokes pass close to the
                  // centre and cross nearly all the others. 49999 and 100001 share no factor, so
                  // no direction comes twice. Converting i first matters: 100000 * 49999 does not
                  // fit in an int.
                  const double angle = 2 * M_PI * ( double( i ) * 49999 / n );
                  pts.push_back( { int( 1e6 * std::cos( angle ) ), int( 1e6 * std::sin( angle ) ) } );
              }
              return triChain( pts );
          }() },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        LOG_CAPTURE log( wxS( "triangulate" ) );
        TRI_RUN     run = triangulate( c.outline );

        // Either outcome is accepted. Coverage is not checked, because the area of a crossing
        // outline does not equal the sum of its triangles.
        if( !run.ok )
        {
            EXPECT_TRUE( log.Has( wxS( "Tesselation failed, logging remaining vertices" ) ) );
        }
    }

    // Cut sides that lie on each other are not crossings.
    TRI_RUN fractured = triangulate( triFracturedGrid( 10 ) );
    // Bridges lie exactly on their own return edges, which the segment test reports as meeting,
    // yet the outline must still succeed.
    EXPECT_TRUE( fractured.ok );
}
