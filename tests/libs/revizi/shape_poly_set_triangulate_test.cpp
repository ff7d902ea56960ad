/*
 * Checks how a polygon set builds, keeps and drops its cached triangles. Most tests call
 * CacheTriangulation, then compare the summed triangle area with the known area and read the
 * pieces' tags through a probe. Builds are detected indirectly: a scoped tuning object runs a
 * callback when tuning values are read, so a count that stays at 0 shows that the cache was kept.
 * Failures are forced through a switch in the clipping adapter and recognised by the log lines
 * they leave.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <log_capture.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>

#include "clipper_adapter.h"
#include "poly_set_probe.h"
#include "scoped_tuning.h"


namespace
{
using TRIANGULATED_POLYGON = SHAPE_POLY_SET::TRIANGULATED_POLYGON;

SHAPE_LINE_CHAIN cacheRect( int aX, int aY, int aW, int aH )
{
    return SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { aX, aY }, { aX + aW, aY }, { aX + aW, aY + aH }, { aX, aY + aH } },
                             true );
}

/// The summed area of every cached triangle.
double cacheTriangleArea( const SHAPE_POLY_SET& aSet )
{
    double sum = 0.0;

    for( size_t i = 0; i < aSet.TriangulatedPolyCount(); ++i )
    {
        for( const auto& tri : aSet.TriangulatedPolygon( int( i ) )->Triangles() )
        {
            const VECTOR2I a = tri.GetPoint( 0 );
            const VECTOR2I b = tri.GetPoint( 1 );
            const VECTOR2I c = tri.GetPoint( 2 );
            // Half the cross product of two sides. The differences become double before they are
            // multiplied, since 25,000,000 * 5,000,000 does not fit an int. The absolute value
            // makes the winding irrelevant, so overlapping triangles raise the sum and cannot
            // cancel out.
            sum += std::abs( double( b.x - a.x ) * ( c.y - a.y ) - double( b.y - a.y ) * ( c.x - a.x ) ) / 2;
        }
    }

    return sum;
}

/// Makes the clipping library fail while alive.
struct CLIPPER_FAILURE
{
    // The switch is shared by the whole program and the destructor turns it off without looking at
    // its former state. Two nested instances would therefore end the failure when the inner one
    // goes.
    CLIPPER_FAILURE() { CLIPPER_ADAPTER::SetFailureForTesting( true ); }
    ~CLIPPER_FAILURE() { CLIPPER_ADAPTER::SetFailureForTesting( false ); }
};
} // namespace


TEST( PolySetTriangulation, PartitionsLargePolygonsIntoCells )
{
    {
        SCOPED_TRACE( "25,000,000 by 5,000,000: two columns, one row" );
        SHAPE_POLY_SET set( cacheRect( 1000, 2000, 25000000, 5000000 ) );
        set.CacheTriangulation( true, false );

        ASSERT_TRUE( set.IsTriangulationUpToDate() );
        // One tag for each piece: the index of the outline it came from, or -1 when the set was
        // triangulated whole. Both columns come from outline 0.
        EXPECT_EQ( POLY_SET_PROBE::Tags( set ), ( std::vector<int>{ 0, 0 } ) );

        // The rectangle starts at x = 1000, so the line between two equal columns lies at 1000 +
        // 25,000,000 / 2.
        const int middle = 1000 + 12500000;

        for( size_t i = 0; i < set.TriangulatedPolyCount(); ++i )
        {
            const BOX2I box = set.TriangulatedPolygon( int( i ) )->Triangles()[0].BBox();
            // The first triangle decides which column the piece stands for, and the others must
            // agree. A left triangle may touch the line, hence <= and not <.
            const bool  left = box.GetEnd().x <= middle;

            for( const auto& tri : set.TriangulatedPolygon( int( i ) )->Triangles() )
                EXPECT_EQ( tri.BBox().GetEnd().x <= middle, left );
        }

        EXPECT_DOUBLE_EQ( cacheTriangleArea( set ), 25000000.0 * 5000000.0 );
    }

    {
        SCOPED_TRACE( "under 10,000,000 along the longer side: one piece" );
        // One unit below 10,000,000, so this pins the exact limit at which splitting starts.
        SHAPE_POLY_SET set( cacheRect( 0, 0, 9999999, 3000000 ) );
        set.CacheTriangulation( true, false );
        ASSERT_TRUE( set.IsTriangulationUpToDate() );
        EXPECT_EQ( POLY_SET_PROBE::Tags( set ), ( std::vector<int>{ 0 } ) );
    }

    {
        SCOPED_TRACE( "holes and arcs, either way, cover the set's area" );
        SHAPE_POLY_SET set( cacheRect( 0, 0, 30000000, 30000000 ) );
        set.AddHole( cacheRect( 1000000, 1000000, 5000000, 5000000 ) );
        set.AddHole( cacheRect( 14000000, 14000000, 2000000, 2000000 ) );
        // A 1000 by 1000 base with a half circle of radius 500 on top. It starts 10,000,000 to the
        // right of the square, so the two areas simply add up.
        SHAPE_LINE_CHAIN dome( std::vector<VECTOR2I>{ { 40000000, 0 }, { 40001000, 0 } } );
        dome.Append( SHAPE_ARC( VECTOR2I( 40001000, 1000 ), VECTOR2I( 40000500, 1500 ), VECTOR2I( 40000000, 1000 ), 0 ),
                     10 );
        dome.SetClosed( true );
        set.AddOutline( dome );
        // Without a surviving arc the comparison below would no longer cover arcs.
        ASSERT_GT( set.ArcCount(), 0 );

        for( bool partition : { false, true } )
        {
            // Each pass starts from the set that has no triangles yet, so the second one cannot
            // reuse what the first one built.
            SHAPE_POLY_SET copy = set;
            copy.CacheTriangulation( partition, false );
            ASSERT_TRUE( copy.IsTriangulationUpToDate() );
            SHAPE_POLY_SET plain = set;
            // Triangles have straight sides, so the reference area is taken from the points alone,
            // with the arcs dropped.
            plain.ClearArcs();
            // The area is about 8.71e14, which allows an error of about 871,000. The dome covers
            // about 1,390,000, so losing it would still be noticed.
            EXPECT_NEAR( cacheTriangleArea( copy ), plain.Area(), plain.Area() * 1e-9 );
            // Lower bounds only, so the exact number of cells may change without breaking this
            // test.
            EXPECT_GE( copy.TriangulatedPolyCount(), partition ? 4u : 1u );
        }
    }
}


TEST( PolySetTriangulation, SmallHolesStayUncovered )
{
    // Holes smaller than the simplification distance (default tuning) must not vanish.
    const SHAPE_LINE_CHAIN hole = cacheRect( 40, 40, 20, 20 );

    // A hole must be cut out whichever way its points run.
    for( bool reversedHole : { false, true } )
    {
        for( bool partition : { false, true } )
        {
            SCOPED_TRACE( std::string( reversedHole ? "hole reversed" : "hole as given" )
                          + ( partition ? ", partitioned" : ", whole" ) );
            SHAPE_POLY_SET set( cacheRect( 0, 0, 100, 100 ) );
            set.AddHole( reversedHole ? hole.Reversed() : hole );
            set.CacheTriangulation( partition, false );

            ASSERT_TRUE( set.IsTriangulationUpToDate() );
            EXPECT_DOUBLE_EQ( cacheTriangleArea( set ), 100.0 * 100.0 - 20.0 * 20.0 );

            for( size_t i = 0; i < set.TriangulatedPolyCount(); ++i )
            {
                for( const auto& tri : set.TriangulatedPolygon( int( i ) )->Triangles() )
                {
                    const VECTOR2I a = tri.GetPoint( 0 );
                    const VECTOR2I b = tri.GetPoint( 1 );
                    const VECTOR2I c = tri.GetPoint( 2 );
                    // The centroid of a triangle lying in the hole falls strictly between 40 and
                    // 60 on both axes. The area check alone would miss a covered hole that is
                    // balanced by a gap elsewhere.
                    const double   cx = ( double( a.x ) + b.x + c.x ) / 3;
                    const double   cy = ( double( a.y ) + b.y + c.y ) / 3;
                    EXPECT_FALSE( cx > 40 && cx < 60 && cy > 40 && cy < 60 ) << "triangle in the hole at " << cx << "," << cy;
                }
            }

            // The hole spans 40 to 60 and this rectangle 45 to 55, so there are 5 units of air on
            // each side: clearance 0 misses and 6 hits. The other one spans 35 to 45 in x and
            // crosses the hole's edge at 40.
            const SHAPE_RECT inHole( VECTOR2I( 45, 45 ), 10, 10 );
            const SHAPE_RECT onEdge( VECTOR2I( 35, 45 ), 10, 10 );
            EXPECT_FALSE( set.Collide( &inHole, 0 ) );
            EXPECT_TRUE( set.Collide( &inHole, 6 ) );
            EXPECT_TRUE( set.Collide( &onEdge, 0 ) );
        }
    }
}


TEST( PolySetTriangulation, KeptUpToDateMovedAndRebuilt )
{
    // Stands for "a build took place": building reads tuning values, answering from a valid cache
    // does not.
    std::atomic<int> reads = 0;
    SCOPED_TUNING    tuning( REVIZI_TUNING(), [&] { ++reads; } );

    SHAPE_POLY_SET set( cacheRect( 0, 0, 25000000, 5000000 ) );
    set.AddHole( cacheRect( 1000000, 1000000, 1000000, 1000000 ) );

    set.CacheTriangulation( false, false );
    ASSERT_TRUE( set.IsTriangulationUpToDate() );
    EXPECT_EQ( POLY_SET_PROBE::Tags( set ), ( std::vector<int>{ -1 } ) );
    EXPECT_GT( reads.load(), 0 );

    // Cleared so that the count belongs to the next call only.
    reads = 0;
    set.CacheTriangulation( false, false );
    EXPECT_EQ( reads.load(), 0 ) << "rebuilt although unchanged";

    {
        SCOPED_TRACE( "a move carries every triangle along" );
        std::vector<VECTOR2I> before;

        // The corners are stored in visiting order and compared by position below, so a move must
        // also keep the order of the triangles and of their corners.
        for( const auto& tri : set.TriangulatedPolygon( 0 )->Triangles() )
        {
            for( int k = 0; k < 3; ++k )
                before.push_back( tri.GetPoint( k ) );
        }

        set.Move( VECTOR2I( 7, -3 ) );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
        size_t i = 0;

        for( const auto& tri : set.TriangulatedPolygon( 0 )->Triangles() )
        {
            for( int k = 0; k < 3; ++k )
                EXPECT_EQ( tri.GetPoint( k ), before[i++] + VECTOR2I( 7, -3 ) );
        }

        set.CacheTriangulation( false, false );
        // Not reset since the repeated call above, so this covers the move as well as the call
        // after it.
        EXPECT_EQ( reads.load(), 0 );
    }

    {
        SCOPED_TRACE( "a rotation rebuilds, partitioned" );
        set.Rotate( EDA_ANGLE( 90.0 ) );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
        EXPECT_GT( reads.load(), 0 );
        // The cache was built whole, with tag -1, yet the rebuild after a rotation splits the
        // polygon: it is now 25,000,000 tall and gives two pieces of outline 0.
        EXPECT_EQ( POLY_SET_PROBE::Tags( set ), ( std::vector<int>{ 0, 0 } ) );
        EXPECT_NEAR( cacheTriangleArea( set ), set.Area(), 1.0 );
    }

    {
        SCOPED_TRACE( "mirroring and scaling rebuild too" );
        set.Mirror( VECTOR2I( 0, 0 ), false );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
        EXPECT_NEAR( cacheTriangleArea( set ), set.Area(), 1.0 );

        // The factors multiply to 1/8, so the area of 1.24e14 shrinks to about 1.55e13. The
        // triangles have to follow that.
        set.Scale( 0.5, 0.25, VECTOR2I( 100, 100 ) );
        EXPECT_TRUE( set.IsTriangulationUpToDate() );
        EXPECT_NEAR( cacheTriangleArea( set ), set.Area(), 1.0 );

        // Without a triangulation to begin with, a rotation does not create one.
        SHAPE_POLY_SET never( cacheRect( 0, 0, 10, 10 ) );
        never.Rotate( EDA_ANGLE( 90.0 ) );
        EXPECT_EQ( never.TriangulatedPolyCount(), 0u );
    }

    {
        SCOPED_TRACE( "a copy's triangles outlive the source" );
        auto source = std::make_unique<SHAPE_POLY_SET>( cacheRect( 0, 0, 100, 50 ) );
        source->CacheTriangulation( false, false );
        SHAPE_POLY_SET copy( *source );
        // Destroyed before the copy is looked at, so triangles that still referred to the source's
        // points would be left dangling.
        source.reset();

        ASSERT_TRUE( copy.IsTriangulationUpToDate() );
        std::vector<const SHAPE*> triangles;
        // Hands out pointers into the copy, which has to stay alive and unchanged while they are
        // used.
        copy.GetSubshapes( triangles );
        ASSERT_EQ( triangles.size(), 2u );
        EXPECT_DOUBLE_EQ( cacheTriangleArea( copy ), 5000.0 );
        EXPECT_TRUE( triangles[0]->PointInside( triangles[0]->Centre() ) );
    }
}


TEST( PolySetTriangulation, TwoThreadsBuildOnce )
{
    SHAPE_POLY_SET reference( cacheRect( 0, 0, 1000, 1000 ) );
    reference.AddHole( cacheRect( 100, 100, 100, 100 ) );
    // Copied before the reference is triangulated, so the threads below find no cache.
    SHAPE_POLY_SET shared = reference;

    std::atomic<int> reads = 0;
    {
        // Lives in its own scope, so its callback is gone before the second one is installed.
        SCOPED_TUNING tuning( REVIZI_TUNING(), [&] { ++reads; } );
        reference.CacheTriangulation( false, false );
    }
    // Reads the cost of one build and sets the counter back to 0 in a single step.
    const int oneBuild = reads.exchange( 0 );
    ASSERT_GT( oneBuild, 0 );

    // The first builder lingers on its first read, so that the other one arrives meanwhile.
    std::atomic<bool> lingered = false;
    SCOPED_TUNING     tuning( REVIZI_TUNING(),
                              [&]
                              {
                                  ++reads;

                                  // exchange returns the old value, so just one caller sees false
                                  // and sleeps; later reads pass straight through.
                                  if( !lingered.exchange( true ) )
                                      std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
                              } );

    // Holds both threads until the second has arrived. Without it the first could finish its build
    // before the other starts.
    std::latch               start( 2 );
    std::vector<std::thread> threads;
    std::atomic<int>         upToDate = 0;

    for( int t = 0; t < 2; ++t )
    {
        // The lambda captures locals by reference, which is sound only because both threads are
        // joined before these go out of scope.
        threads.emplace_back(
                [&]
                {
                    start.arrive_and_wait();
                    shared.CacheTriangulation( false, false );

                    if( shared.IsTriangulationUpToDate() )
                        ++upToDate;
                } );
    }

    for( std::thread& thread : threads )
        thread.join();

    // If both threads had built, the count would be twice oneBuild.
    EXPECT_EQ( reads.load(), oneBuild );
    EXPECT_EQ( upToDate.load(), 2 );
    EXPECT_EQ( shared.SubshapeCount(), reference.SubshapeCount() );
}


TEST( PolySetTriangulation, FailuresLeaveTheCacheInvalid )
{
    {
        SCOPED_TRACE( "an empty set" );
        LOG_CAPTURE    log( wxS( "triangulate" ) );
        SHAPE_POLY_SET empty;
        empty.CacheTriangulation( false, false );
        // The probe reads the stored flag itself, apart from the public IsTriangulationUpToDate.
        EXPECT_FALSE( POLY_SET_PROBE::ValidFlag( empty ) );
        EXPECT_TRUE( log.Has( wxS( "Failed to triangulate polygon" ) ) );

        log.Clear();
        // Partitioned work goes polygon by polygon. An empty set has none, so nothing fails and
        // nothing is logged, yet the cache still does not become valid.
        empty.CacheTriangulation( true, false );
        EXPECT_FALSE( POLY_SET_PROBE::ValidFlag( empty ) );
        EXPECT_TRUE( log.Lines().empty() );
    }

    {
        SCOPED_TRACE( "one polygon lost of two: what was made stays, the cache stays invalid" );
        SHAPE_POLY_SET set( cacheRect( 0, 0, 100, 100 ) );
        set.AddOutline( cacheRect( 200, 0, 100, 100 ) );
        // Goes to the outline added last, the square at 200,0, so only polygon 1 has a hole.
        set.AddHole( cacheRect( 220, 20, 10, 10 ) );

        LOG_CAPTURE     log( wxS( "triangulate" ) );
        // Created after the set is complete, so the failure strikes the triangulation alone.
        // Polygon 0, without a hole, still gets its two triangles.
        CLIPPER_FAILURE failure;
        set.CacheTriangulation( true, false );

        EXPECT_FALSE( POLY_SET_PROBE::ValidFlag( set ) );
        EXPECT_FALSE( set.IsTriangulationUpToDate() );
        EXPECT_TRUE( log.Has( wxS( "Failed to triangulate partitioned polygon 1" ) ) );
        EXPECT_EQ( POLY_SET_PROBE::Tags( set ), ( std::vector<int>{ 0 } ) );
        EXPECT_EQ( set.TriangulatedPolygon( 0 )->GetTriangleCount(), 2u );

        log.Clear();
        set.CacheTriangulation( false, false );
        EXPECT_FALSE( POLY_SET_PROBE::ValidFlag( set ) );
        // Triangulated whole, the set fails as one, so the message names no polygon number.
        EXPECT_TRUE( log.Has( wxS( "Failed to triangulate polygon" ) ) );
    }
}
