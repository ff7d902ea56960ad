/*
 * Checks how BEZIER_POLY flattens curves into points and how ConvertEllipticArcToCubics splits
 * arcs into cubics. The broad curve test evaluates each curve independently with evalCubic,
 * recovers the parameter of every output point with parameterOf, and measures the stretch between
 * neighbours against their chord with distanceToChord. Each search starts at the parameter found
 * before it, so a point out of order fails as surely as one off the curve. Fixed point lists,
 * captured "bezier" traces and recorded assertions cover the small and the malformed inputs.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <bezier_curves.h>
#include <log_capture.h>

namespace
{
using CUBIC = std::array<VECTOR2D, 4>;

// Weighted sum of the control points, with weights that add up to 1, so 0 gives the first point
// and 1 the last. For the arch at 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which gives (50, 75).
VECTOR2D evalCubic( const CUBIC& aC, double aT )
{
    double s = 1.0 - aT;
    double b0 = s * s * s, b1 = 3 * aT * s * s, b2 = 3 * aT * aT * s, b3 = aT * aT * aT;
    return VECTOR2D( b0 * aC[0].x + b1 * aC[1].x + b2 * aC[2].x + b3 * aC[3].x,
                     b0 * aC[0].y + b1 * aC[1].y + b2 * aC[2].y + b3 * aC[3].y );
}

double distance( const VECTOR2D& aA, const VECTOR2D& aB )
{
    return std::hypot( aA.x - aB.x, aA.y - aB.y );
}

// Measures to the segment, not to the endless line through it, so a curve that runs past the end
// of its chord is not taken for close.
double distanceToChord( const VECTOR2D& aP, const VECTOR2D& aA, const VECTOR2D& aB )
{
    VECTOR2D d = aB - aA;
    double   l2 = d.x * d.x + d.y * d.y;

    // With both ends in one place there is no direction to project on, and the division below
    // would be by zero.
    if( l2 == 0.0 )
        return distance( aP, aA );

    // Clamping keeps the foot on the segment. For the point (15, 3) and the chord (0, 0) to (10,
    // 0) the raw value 1.5 becomes 1, and the distance is about 5.83 instead of 3.
    double t = std::clamp( ( ( aP.x - aA.x ) * d.x + ( aP.y - aA.y ) * d.y ) / l2, 0.0, 1.0 );
    return distance( aP, VECTOR2D( aA.x + d.x * t, aA.y + d.y * t ) );
}

/// The parameter of aP on the curve at or after aFrom, or -1 when aP is not on the curve there.
double parameterOf( const CUBIC& aC, const VECTOR2D& aP, double aFrom )
{
    // Works in two stages: a scan over even samples finds one near aP, then a search around that
    // sample narrows the parameter down.
    constexpr int STEPS = 20000;

    // No curve point lies further than this from the nearest sample.
    double speed = 0.0;

    // The derivative of a cubic is three times a weighted average of its control legs, so three
    // times the longest leg bounds the speed.
    for( int k = 0; k < 3; ++k )
        speed = std::max( speed, 3 * distance( aC[k], aC[k + 1] ) );

    // Twice the longest way between two samples, plus a margin for curves of hardly any length.
    // The arch has legs of 100, so its speed is 300 and its reach about 0.03.
    double reach = 2 * speed / STEPS + 1e-6;

    // The start index is rounded down, so the first sample may lie just before aFrom and no gap is
    // left after it.
    for( int i = int( aFrom * STEPS ); i <= STEPS; ++i )
    {
        if( distance( evalCubic( aC, double( i ) / STEPS ), aP ) > reach )
            continue;

        // Limiting the low end to aFrom keeps the result from running backwards, even when the
        // sample itself lies before it.
        double lo = std::max( aFrom, double( i - 1 ) / STEPS );
        double hi = std::min( 1.0, double( i + 2 ) / STEPS );

        // Each pass drops the third of the bracket next to the farther probe. This presumes a
        // single nearest point within the bracket, which is only three samples wide; 100 passes
        // shrink it below double precision.
        for( int k = 0; k < 100; ++k )
        {
            double m1 = lo + ( hi - lo ) / 3;
            double m2 = hi - ( hi - lo ) / 3;

            if( distance( evalCubic( aC, m1 ), aP ) < distance( evalCubic( aC, m2 ), aP ) )
                hi = m2;
            else
                lo = m1;
        }

        // A near miss does not end the scan: the curve may pass close to aP here and go through it
        // later.
        if( distance( evalCubic( aC, lo ), aP ) < 1e-6 )
            return lo;
    }

    return -1.0;
}

// Truncates towards zero, which loses nothing here because the curves in the test family have
// whole coordinates.
std::vector<VECTOR2I> toInt( const CUBIC& aC )
{
    std::vector<VECTOR2I> points;

    for( const VECTOR2D& p : aC )
        points.emplace_back( int( p.x ), int( p.y ) );

    return points;
}
} // namespace


TEST( BezierPoly, ArchFlattensToTheKnownPoints )
{
    BEZIER_POLY           arch( VECTOR2I( 0, 0 ), VECTOR2I( 0, 100 ), VECTOR2I( 100, 100 ), VECTOR2I( 100, 0 ) );
    // A leftover point, which has to vanish: the integer form replaces the content of the vector.
    std::vector<VECTOR2I> points = { VECTOR2I( 1, 2 ) };

    {
        LOG_CAPTURE trace( wxS( "bezier" ) );
        arch.GetPoly( points, 10 );
        EXPECT_TRUE( trace.Has( wxS( "getCubicPoly: Unknown inflection points" ) ) );
        EXPECT_TRUE( trace.Has( wxS( "GetPoly generated 6 points" ) ) );
    }

    EXPECT_EQ( points, ( std::vector<VECTOR2I>{ { 0, 0 }, { 9, 45 }, { 30, 70 }, { 57, 74 }, { 82, 59 }, { 100, 0 } } ) );

    // The tighter error gives 18 points instead of 6, and both ends stay exact.
    arch.GetPoly( points, 1 );
    EXPECT_EQ( points.size(), 18u );
    EXPECT_EQ( points.front(), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( points.back(), VECTOR2I( 100, 0 ) );

    // An error of 0 or less, or not a number, flattens with 10.
    for( double error : { 0.0, -3.0, std::nan( "" ) } )
    {
        // New vectors on each pass, because the double form appends and the counts would otherwise
        // pile up.
        std::vector<VECTOR2D> withDefault;
        std::vector<VECTOR2D> withTen;
        arch.GetPoly( withDefault, error );
        arch.GetPoly( withTen, 10.0 );
        EXPECT_EQ( withDefault.size(), 6u ) << error;
        EXPECT_EQ( withDefault.size(), withTen.size() ) << error;
    }

    // The double form appends.
    std::vector<VECTOR2D> appended = { VECTOR2D( -1, -1 ) };
    arch.GetPoly( appended, 10.0 );
    EXPECT_EQ( appended.size(), 7u );
}


TEST( BezierPoly, QuadraticsAndDegenerateControlPoints )
{
    BEZIER_POLY           quadratic( std::vector<VECTOR2I>{ { 0, 0 }, { 50, 100 }, { 100, 0 } } );
    std::vector<VECTOR2I> points;

    quadratic.GetPoly( points, 10 );
    // The middle point is the curve at 0.5: x is (0 + 2 * 50 + 100) / 4 = 50 and y is (0 + 2 * 100
    // + 0) / 4 = 50.
    EXPECT_EQ( points, ( std::vector<VECTOR2I>{ { 0, 0 }, { 50, 50 }, { 100, 0 } } ) );

    quadratic.GetPoly( points, 1 );
    ASSERT_EQ( points.size(), 8u );

    // The curve is symmetric about x = 50, so each point must match its counterpart from the other
    // end; the first x of 0 pairs with the last of 100.
    for( size_t i = 0; i < points.size(); ++i )
    {
        const VECTOR2I& mirror = points[points.size() - 1 - i];
        EXPECT_EQ( points[i].x, 100 - mirror.x ) << i;
        EXPECT_EQ( points[i].y, mirror.y ) << i;
    }

    struct CASE
    {
        const char*           what;
        std::vector<VECTOR2I> controls;
        std::vector<VECTOR2I> result;
    };

    // Straight curves shrink to their two ends, and four equal control points to a single point
    // instead of a doubled one.
    const CASE cases[] = {
        { "collinear quadratic", { { 0, 0 }, { 10, 0 }, { 20, 0 } }, { { 0, 0 }, { 20, 0 } } },
        { "collinear cubic", { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 } }, { { 0, 0 }, { 30, 0 } } },
        { "coincident cubic", { { 7, 7 }, { 7, 7 }, { 7, 7 }, { 7, 7 } }, { { 7, 7 } } },
    };

    for( const CASE& c : cases )
    {
        BEZIER_POLY( c.controls ).GetPoly( points, 1 );
        EXPECT_EQ( points, c.result ) << c.what;
    }
}


TEST( BezierPoly, WrongControlPointCountsGiveNothingAndOneAssertion )
{
    // One count below and one above the three or four control points that the other tests use.
    for( size_t count : { 2u, 5u } )
    {
        ASSERT_RECORDER       recorder;
        // The old point must go as well, so a caller gets an empty result and not stale data.
        std::vector<VECTOR2I> points = { VECTOR2I( 1, 1 ) };

        BEZIER_POLY( std::vector<VECTOR2I>( count, VECTOR2I( 3, 4 ) ) ).GetPoly( points, 1 );

        EXPECT_TRUE( points.empty() ) << count;
        EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( wxS( "GetPoly" ), wxS( "false" ) ) ) << recorder.Describe();
    }
}


TEST( BezierPoly, PointsLieOnTheCurveInOrderAndChordsStayWithinTheError )
{
    std::vector<CUBIC> family = {
        { { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 } } },          // arch
        { { { 0, 0 }, { 100, 100 }, { 0, 100 }, { 100, 0 } } },          // loop
        { { { 0, 0 }, { 300, 400 }, { -200, 400 }, { 100, 0 } } },
        { { { 0, 0 }, { 200, 300 }, { 300, -300 }, { 500, 0 } } },       // one inflection
        { { { 0, 0 }, { 1000, 300 }, { -500, 300 }, { 500, 0 } } },
        { { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 1 } } },              // nearly straight
        { { { 692, 611 }, { 623, -920 }, { 641, -278 }, { 681, 353 } } }, // doubles back along its chord
        // Two inflections each.
        { { { 465, -245 }, { 164, -447 }, { 422, -340 }, { -385, -120 } } },
        { { { -187, -8 }, { 213, -177 }, { -311, -8 }, { -17, 221 } } },
        { { { -124, 380 }, { -198, -463 }, { -57, 468 }, { -407, -287 } } },
    };

    // The seed is fixed, but the standard leaves the algorithm of the distribution open, so the
    // random curves can differ between libraries. The listed ones do not.
    std::mt19937                           random( 72 );
    std::uniform_int_distribution<int>     coord( -1000, 1000 );
    int                                    twoInflections = 0;

    while( family.size() < 60 )
    {
        CUBIC c;

        for( VECTOR2D& p : c )
            p = VECTOR2D( coord( random ), coord( random ) );

        family.push_back( c );
    }

    for( const CUBIC& c : family )
    {
        LOG_CAPTURE trace( wxS( "bezier" ) );

        for( double error : { 0.5, 3.0, 25.0 } )
        {
            std::vector<VECTOR2D> points;
            BEZIER_POLY( toInt( c ) ).GetPoly( points, error );

            // Fatal on failure, because front() and back() need a point to be there.
            ASSERT_GE( points.size(), 2u );
            EXPECT_EQ( points.front(), c[0] );
            EXPECT_EQ( points.back(), c[3] );

            double previous = 0.0;

            for( size_t i = 1; i < points.size(); ++i )
            {
                // Searching from the previous parameter is what proves the order; a point that
                // lies on the curve only further back gives -1.
                double t = parameterOf( c, points[i], previous );
                ASSERT_GE( t, 0.0 ) << "point " << i << " " << points[i] << " off the curve, error " << error;

                // Tests 49 places strictly between the two points, spaced evenly in the parameter.
                for( int k = 1; k < 50; ++k )
                {
                    VECTOR2D on = evalCubic( c, previous + ( t - previous ) * k / 50 );
                    // The tiny factor allows for rounding in the recovered parameters: an error of
                    // 0.5 may reach 0.5000005.
                    EXPECT_LE( distanceToChord( on, points[i - 1], points[i] ), error * 1.000001 )
                            << "chord " << i << " of " << points.size() << ", error " << error << " curve "
                            << c[0] << c[1] << c[2] << c[3];
                }

                previous = t;
            }
        }

        // Counted once per curve, although all three errors were flattened under the same capture.
        if( trace.Has( wxS( "getCubicPoly: 2 inflection points" ) ) )
            twoInflections++;
    }

    // Shows that the case of two inflections was really taken; the checks above could pass without
    // it.
    EXPECT_GE( twoInflections, 3 );
}


TEST( BezierPoly, TinyErrorsEnd )
{
    BEZIER_POLY arch( VECTOR2I( 0, 0 ), VECTOR2I( 0, 100 ), VECTOR2I( 100, 100 ), VECTOR2I( 100, 0 ) );
    BEZIER_POLY wave( VECTOR2I( 0, 0 ), VECTOR2I( 1000, 300 ), VECTOR2I( -500, 300 ), VECTOR2I( 500, 0 ) );

    for( const BEZIER_POLY* curve : { &arch, &wave } )
    {
        auto                  start = std::chrono::steady_clock::now();
        std::vector<VECTOR2D> points;

        // The number of chords grows roughly with the inverse square root of the error, so 1e-12
        // would ask for about a million times as many as 1 does. The call still has to end in time
        // and reach the exact end point.
        curve->GetPoly( points, 1e-12 );

        EXPECT_LT( std::chrono::steady_clock::now() - start, std::chrono::seconds( 10 ) );
        EXPECT_GT( points.size(), 100u );
        EXPECT_EQ( points.back(), curve == &arch ? VECTOR2D( 100, 0 ) : VECTOR2D( 500, 0 ) );
    }
}


TEST( EllipticArc, QuarterTurnsToCubics )
{
    std::vector<CUBIC_BEZIER<double>> cubics;

    // Equal start and end angles mean a full turn, hence four quarter cubics and not an empty arc.
    ELLIPTIC_ARC<double> full{ { 0, 0 }, 10, 5, EDA_ANGLE( 0.0 ), EDA_ANGLE( 30.0 ), EDA_ANGLE( 30.0 ) };
    ConvertEllipticArcToCubics( full, cubics );
    ASSERT_EQ( cubics.size(), 4u );

    for( size_t i = 0; i < 4; ++i )
    {
        // The remainder closes the ring: the end of the last cubic is compared with the start of
        // the first.
        EXPECT_NEAR( cubics[i].end.x, cubics[( i + 1 ) % 4].start.x, 1e-9 );
        EXPECT_NEAR( cubics[i].end.y, cubics[( i + 1 ) % 4].start.y, 1e-9 );
    }

    cubics.clear();
    ELLIPTIC_ARC<double> quarter{ { 0, 0 }, 1, 1, EDA_ANGLE( 0.0 ), EDA_ANGLE( 0.0 ), EDA_ANGLE( 90.0 ) };
    ConvertEllipticArcToCubics( quarter, cubics );
    ASSERT_EQ( cubics.size(), 1u );
    EXPECT_NEAR( cubics[0].start.x, 1.0, 1e-12 );
    EXPECT_NEAR( cubics[0].start.y, 0.0, 1e-12 );
    EXPECT_NEAR( cubics[0].end.x, 0.0, 1e-12 );
    // A positive angle turns towards negative y, so 90 degrees ends at (0, -1).
    EXPECT_NEAR( cubics[0].end.y, -1.0, 1e-12 );

    // The integer form clamps and truncates.
    std::vector<CUBIC_BEZIER<int>> integer;
    ELLIPTIC_ARC<int>              large{ { 2147483000, 0 }, 1000, 1000, EDA_ANGLE( 0.0 ), EDA_ANGLE( 0.0 ), EDA_ANGLE( 90.0 ) };
    ConvertEllipticArcToCubics( large, integer );
    ASSERT_EQ( integer.size(), 1u );
    // 2147483000 + 1000 is 353 above the largest int, so the start is held at that limit; the end
    // point fits and is kept.
    EXPECT_EQ( integer[0].start, VECTOR2I( 2147483647, 0 ) );
    EXPECT_EQ( integer[0].end, VECTOR2I( 2147483000, -1000 ) );

    // Angles that are not finite give nothing.
    for( double bad : { std::numeric_limits<double>::infinity(), std::nan( "" ) } )
    {
        std::vector<CUBIC_BEZIER<double>> none;
        // Centre, radii and the other angles are valid, so the empty result comes from the end
        // angle alone.
        ELLIPTIC_ARC<double> arc{ { 0, 0 }, 1, 1, EDA_ANGLE( 0.0 ), EDA_ANGLE( 0.0 ), EDA_ANGLE( bad ) };
        ConvertEllipticArcToCubics( arc, none );
        EXPECT_TRUE( none.empty() ) << bad;
    }
}
