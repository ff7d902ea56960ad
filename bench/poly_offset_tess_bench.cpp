// Polygon set inflation against the raw clipping library's offsetter on the same points and
// settings, and the triangulator against Debian's reference ear-cutter (python3-mapbox-earcut, run
// in a child python3 on the same outline). Prints both times, the ratios and the triangle counts.
//
//   poly_offset_tess_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <polyclipping/clipper.hpp>

#include <geometry/geometry_utils.h>
#include <geometry/polygon_triangulation.h>
#include <geometry/shape_poly_set.h>
#include <revizi_tuning.h>


namespace
{
using BENCH_CLOCK = std::chrono::steady_clock;

// Runs two comparisons, one after the other. The first grows a ring through SHAPE_POLY_SET and
// through ClipperOffset directly and compares mean times. The second triangulates a larger ring,
// writes the same points to a temporary file and has a child Python process time its own calls on
// them; there the best times are compared. The exit code is 1 when the points file cannot be
// created or the reference gives no result, while the ratios are only printed.
double benchSince( BENCH_CLOCK::time_point aStart )
{
    return std::chrono::duration<double>( BENCH_CLOCK::now() - aStart ).count();
}

/// A closed wavy ring of aCount points about the origin: never crosses itself.
SHAPE_LINE_CHAIN benchWavyRing( int aCount, int aWaves, double aRadius )
{
    SHAPE_LINE_CHAIN chain;

    for( int i = 0; i < aCount; ++i )
    {
        // The angle only grows and the radius stays between 0.8 and 1.2 times aRadius, which keeps
        // the ring from crossing itself. The last index stops one step short of the full turn, so
        // the first point is not repeated; SetClosed joins the ends.
        const double angle = 2 * M_PI * i / aCount;
        const double r = aRadius * ( 1.0 + 0.2 * std::sin( aWaves * angle ) );
        chain.Append( VECTOR2I( int( std::lround( r * std::cos( angle ) ) ), int( std::lround( r * std::sin( angle ) ) ) ),
                      true );
    }

    chain.SetClosed( true );
    return chain;
}

/// The reference ear-cutter on the outline in aFile: its best time over aRounds and its triangle count.
bool benchReference( const std::string& aFile, int aRounds, double& aSeconds, long& aTriangles )
{
    // The clock runs only around the triangulate call, so starting Python and loading the points
    // do not count. The rings array holds the end index of the single outline, and the result is a
    // flat index list, three entries per triangle. The one printed line has to match the fscanf
    // below.
    const std::string script = R"(
import sys, time
import numpy as np
import mapbox_earcut as earcut
pts = np.loadtxt(sys.argv[1], dtype=np.int32).reshape(-1, 2)
rings = np.array([len(pts)], dtype=np.uint32)
best = None
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    tris = earcut.triangulate_int32(pts, rings)
    spent = time.perf_counter() - start
    best = spent if best is None else min(best, spent)
print(best, len(tris) // 3)
)";

    char scriptPath[] = "/tmp/earcut_bench_XXXXXX";
    const int fd = mkstemp( scriptPath );

    if( fd < 0 )
        return false;

    if( write( fd, script.data(), script.size() ) != ssize_t( script.size() ) )
    {
        close( fd );
        unlink( scriptPath );
        return false;
    }

    close( fd );

    // Debian's interpreter carries the package; another python3 on the path may not.
    const char*       python = access( "/usr/bin/python3", X_OK ) == 0 ? "/usr/bin/python3" : "python3";
    const std::string command = std::string( python ) + " " + scriptPath + " " + aFile + " " + std::to_string( aRounds );
    FILE*             pipe = popen( command.c_str(), "r" );
    bool              ok = false;

    if( pipe )
    {
        ok = std::fscanf( pipe, "%lf %ld", &aSeconds, &aTriangles ) == 2;
        // pclose stands first in the condition so that it runs even when the output could not be
        // read; the child is then still waited for.
        ok = pclose( pipe ) == 0 && ok;
    }

    // Removed only after pclose, since the child reads the script by this path.
    unlink( scriptPath );
    return ok;
}
} // namespace


int main( int argc, char** argv )
{
    // At least 1, because rounds divides the times and copies[0] is read afterwards; text that is
    // not a number also ends up as 1.
    const int rounds = argc > 1 ? std::max( 1, std::atoi( argv[1] ) ) : 5;

    // Inflation: a wavy ring of 10,000 points grown by 20,000 with round corners.
    {
        const SHAPE_POLY_SET set( benchWavyRing( 10000, 400, 10000000.0 ) );
        const int            amount = 20000;
        const int            maxError = 50;
        const int            segments = std::max( GetArcToSegmentCount( amount, maxError, EDA_ANGLE( 360.0 ) ), 6 );

        ClipperLib::Paths raw( 1 );

        for( const VECTOR2I& p : set.COutline( 0 ).CPoints() )
            raw[0].emplace_back( p.x, p.y );

        // Inflate changes its set in place, so each round needs its own copy, made before the
        // clock starts.
        std::vector<SHAPE_POLY_SET> copies( rounds, set );
        BENCH_CLOCK::time_point     start = BENCH_CLOCK::now();

        for( SHAPE_POLY_SET& copy : copies )
            copy.Inflate( amount, 4, maxError );

        const double ours = benchSince( start ) / rounds;

        start = BENCH_CLOCK::now();

        for( int i = 0; i < rounds; ++i )
        {
            // The second argument is the arc tolerance: the gap between a circle of radius amount
            // and the middle of a chord when the circle has that many segments. At the lower limit
            // of 6 segments it would be 20,000 * (1 - cos 30°), about 2,679. This gives the raw
            // call roundness matching the segment count.
            ClipperLib::ClipperOffset offset( 2.0, amount * ( 1.0 - std::cos( M_PI / segments ) ) );
            ClipperLib::PolyTree      tree;
            offset.AddPaths( raw, ClipperLib::jtRound, ClipperLib::etClosedPolygon );
            offset.Execute( tree, amount );
        }

        const double rawTime = benchSince( start ) / rounds;
        std::printf( "inflate, %d vertices:        %9.3f ms  raw offset %9.3f ms  ratio %.2f (target <= 1.25)\n",
                     set.TotalVertices(), ours * 1e3, rawTime * 1e3, ours / rawTime );
        std::printf( "  output vertices: ours %d\n", copies[0].TotalVertices() );
    }

    // Triangulation: a wavy ring of 100,000 points, nothing dropped on either side.
    {
        SetReviziTuningSource(
                []
                {
                    REVIZI_TUNING tuning;
                    tuning.m_TriangulationSimplificationDistance = 0;
                    tuning.m_TriangulationMinimumArea = 0;
                    return tuning;
                } );

        const SHAPE_LINE_CHAIN outline = benchWavyRing( 100000, 2000, 10000000.0 );
        double                 best = 0.0;
        size_t                 ourTriangles = 0;

        for( int i = 0; i < rounds; ++i )
        {
            SHAPE_POLY_SET::TRIANGULATED_POLYGON result;
            // The triangles go into result, so both objects are new each round and the final count
            // is that of one run. Building them is not timed.
            POLYGON_TRIANGULATION                tess( result, 0 );
            const BENCH_CLOCK::time_point        start = BENCH_CLOCK::now();
            const bool                           ok = tess.TesselatePolygon( outline, nullptr );
            const double                         spent = benchSince( start );

            if( !ok )
                std::printf( "triangulation failed\n" );

            // The first round sets best, as the starting 0.0 would otherwise win each comparison.
            best = i == 0 ? spent : std::min( best, spent );
            ourTriangles = result.GetTriangleCount();
        }

        char pointsPath[] = "/tmp/earcut_points_XXXXXX";
        const int fd = mkstemp( pointsPath );

        if( fd < 0 )
            return 1;

        // Only the unique name is needed; the stream below opens the file again by path, and its
        // scope closes and flushes it before the child reads it.
        close( fd );

        {
            std::ofstream out( pointsPath );

            for( const VECTOR2I& p : outline.CPoints() )
                out << p.x << ' ' << p.y << '\n';
        }

        double reference = 0.0;
        long   referenceTriangles = 0;
        const bool ran = benchReference( pointsPath, rounds, reference, referenceTriangles );
        unlink( pointsPath );

        if( !ran )
        {
            std::printf( "triangulate, %d vertices: %9.3f ms, %zu triangles; reference ear-cutter not run "
                         "(python3-mapbox-earcut missing?)\n",
                         outline.PointCount(), best * 1e3, ourTriangles );
            return 1;
        }

        std::printf( "triangulate, %d vertices:  %9.3f ms  reference %9.3f ms  ratio %.2f (target <= 1.0)\n",
                     outline.PointCount(), best * 1e3, reference * 1e3, best / reference );
        // A simple ring of n points divides into n - 2 triangles, so a full cut of 100,000 points
        // has 99,998.
        std::printf( "  triangles: ours %zu, reference %ld\n", ourTriangles, referenceTriangles );
    }

    return 0;
}
