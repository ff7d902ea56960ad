// Polygon set union, subtraction, intersection and fracture against the raw clipping library on the
// same points: prints each operation's time and its ratio to the raw call (medians of rounds run
// in turn with the raw calls).
//
//   poly_boolean_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <polyclipping/clipper.hpp>

#include <geometry/shape_poly_set.h>
#include <revizi_tuning.h>


namespace
{
/// A toothed ring of aTeeth * 2 points about aCentre.
SHAPE_LINE_CHAIN benchGear( VECTOR2I aCentre, int aTeeth, double aPhase )
{
    SHAPE_LINE_CHAIN chain;

    for( int i = 0; i < aTeeth * 2; ++i )
    {
        const double angle = aPhase + M_PI * i / aTeeth;
        const double r = i % 2 ? 1000000.0 : 900000.0;
        chain.Append( VECTOR2I( aCentre.x + int( r * std::cos( angle ) ), aCentre.y + int( r * std::sin( angle ) ) ) );
    }

    chain.SetClosed( true );
    return chain;
}

ClipperLib::Paths benchRaw( const SHAPE_POLY_SET& aSet )
{
    ClipperLib::Paths paths;

    for( int i = 0; i < aSet.OutlineCount(); ++i )
    {
        const SHAPE_POLY_SET::POLYGON& polygon = aSet.CPolygon( i );

        for( size_t c = 0; c < polygon.size(); ++c )
        {
            ClipperLib::Path& path = paths.emplace_back();

            for( const VECTOR2I& p : polygon[c].CPoints() )
                path.emplace_back( p.x, p.y );

            // Outlines one way round, holes the other, as the clipping needs them to mean holes.
            if( ClipperLib::Orientation( path ) != ( c == 0 ) )
                ClipperLib::ReversePath( path );
        }
    }

    return paths;
}

/// The median seconds of aOurs and of aRaw over aRounds, the two run in turn so that a change
/// of load on a shared machine hits both alike. aPrepare, when given, runs untimed before each
/// call of aOurs.
std::pair<double, double> benchSeconds( const std::function<void()>& aOurs, const std::function<void()>& aRaw,
                                        int aRounds, const std::function<void()>& aPrepare = {} )
{
    std::vector<double> ours;
    std::vector<double> raw;

    auto once = []( const std::function<void()>& aRun )
    {
        const auto start = std::chrono::steady_clock::now();
        aRun();
        return std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
    };

    for( int i = 0; i < std::max( 1, aRounds ); ++i )
    {
        if( aPrepare )
            aPrepare();

        ours.push_back( once( aOurs ) );
        raw.push_back( once( aRaw ) );
    }

    auto median = []( std::vector<double>& aTimes )
    {
        std::nth_element( aTimes.begin(), aTimes.begin() + aTimes.size() / 2, aTimes.end() );
        return aTimes[aTimes.size() / 2];
    };

    return { median( ours ), median( raw ) };
}

void benchRawClip( ClipperLib::ClipType aType, const ClipperLib::Paths& aSubject, const ClipperLib::Paths& aClip )
{
    ClipperLib::Clipper  clipper;
    ClipperLib::PolyTree tree;
    clipper.PreserveCollinear( true );
    clipper.AddPaths( aSubject, ClipperLib::ptSubject, true );
    clipper.AddPaths( aClip, ClipperLib::ptClip, true );
    clipper.Execute( aType, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero );
}

void benchReport( const char* aName, double aOurs, double aRaw )
{
    std::printf( "%-28s %9.3f ms  raw %9.3f ms  ratio %.2f\n", aName, aOurs * 1e3, aRaw * 1e3, aOurs / aRaw );
}
} // namespace


int main( int argc, char** argv )
{
    const int rounds = argc > 1 ? std::atoi( argv[1] ) : 10;

    // Two gears of 5,000 points each, overlapping.
    const SHAPE_POLY_SET a( benchGear( { 0, 0 }, 2500, 0.0 ) );
    const SHAPE_POLY_SET b( benchGear( { 300000, 0 }, 2500, 0.0003 ) );
    const ClipperLib::Paths rawA = benchRaw( a );
    const ClipperLib::Paths rawB = benchRaw( b );

    const struct
    {
        const char*          name;
        ClipperLib::ClipType raw;
        void ( SHAPE_POLY_SET::*op )( const SHAPE_POLY_SET&, const SHAPE_POLY_SET& );
    } ops[] = { { "union", ClipperLib::ctUnion, &SHAPE_POLY_SET::BooleanUnion },
                { "subtraction", ClipperLib::ctDifference, &SHAPE_POLY_SET::BooleanSubtract },
                { "intersection", ClipperLib::ctIntersection, &SHAPE_POLY_SET::BooleanIntersection } };

    for( const auto& op : ops )
    {
        const auto [ours, raw] = benchSeconds( [&]() { SHAPE_POLY_SET r; ( r.*op.op )( a, b ); },
                                               [&]() { benchRawClip( op.raw, rawA, rawB ); }, rounds );
        benchReport( op.name, ours, raw );
    }

    // A square with 2,500 square holes: 10,004 points.
    SHAPE_POLY_SET holed;
    holed.AddOutline( SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { 0, 0 }, { 1000000, 0 }, { 1000000, 1000000 }, { 0, 1000000 } },
                                        true ) );

    for( int i = 0; i < 50; ++i )
    {
        for( int j = 0; j < 50; ++j )
        {
            const int x = 10000 + i * 20000;
            const int y = 10000 + j * 20000;
            holed.AddHole( SHAPE_LINE_CHAIN( std::vector<VECTOR2I>{ { x, y }, { x + 5000, y }, { x + 5000, y + 5000 },
                                                                     { x, y + 5000 } },
                                             true ) );
        }
    }

    const ClipperLib::Paths rawHoled = benchRaw( holed );

    for( bool cacheFriendly : { false, true } )
    {
        static bool s_cacheFriendly;
        s_cacheFriendly = cacheFriendly;
        SetReviziTuningSource( []() { REVIZI_TUNING t; t.m_EnableCacheFriendlyFracture = s_cacheFriendly; return t; } );

        // The set is copied outside the timing: the raw call reads its input without copying it.
        SHAPE_POLY_SET work;
        const auto [ours, raw] = benchSeconds( [&]() { work.Fracture( true ); },
                                               [&]() { benchRawClip( ClipperLib::ctUnion, rawHoled, {} ); }, rounds,
                                               [&]() { work = holed; } );
        benchReport( cacheFriendly ? "fracture (cache-friendly)" : "fracture (slow)", ours, raw );
    }

    return 0;
}
