/*
 * Turns quadratic and cubic Bezier curves into polylines within a given error, and elliptic arcs
 * into runs of cubics. GetPoly works in doubles and picks the path by the number of control
 * points: three go to a direct subdivision of the parabola, four are split at their inflection
 * points and the pieces cut by parabolic steps or by halving. The cubic helpers append only the
 * end points of pieces, so the start must already be in the output and the pieces must be handled
 * in curve order. The arc conversion is independent of this and computes its control points
 * directly.
 */
#include <bezier_curves.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/debug.h>
#include <wx/log.h>

#include <math/util.h>
#include <trigo.h>


namespace
{
// These traces appear only while wxWidgets logging has this mask enabled.
const wxChar* const TRACE_MASK = wxT( "bezier" );

// The cuts end here whatever the error asks for, so that a tiny error still finishes: halving
// stops at this depth and the parabolic steps hand the rest to halving after this many cuts.
constexpr int MAX_HALVING_DEPTH = 16;
constexpr int MAX_PARABOLIC_CUTS = 1024;

// At most this many points for one quadratic.
constexpr double MAX_QUADRATIC_POINTS = 65536.0;

// The sign tells on which side of aU the vector aV points, and 0 means parallel; the inflection
// and flatness tests rest on this. Divided by the length of aU, the value is the signed distance
// of aV's tip from the line along aU.
double cross( const VECTOR2D& aU, const VECTOR2D& aV )
{
    return aU.x * aV.y - aU.y * aV.x;
}

double dot( const VECTOR2D& aU, const VECTOR2D& aV )
{
    return aU.x * aV.x + aU.y * aV.y;
}

// A piece with a NaN coordinate never tests as flat, so cubicParabolicApprox has to look for one
// explicitly instead of cutting on until its limit.
bool hasNaN( const std::vector<VECTOR2D>& aPoints )
{
    return std::any_of( aPoints.begin(), aPoints.end(),
                        []( const VECTOR2D& aP ) { return std::isnan( aP.x ) || std::isnan( aP.y ); } );
}
} // namespace


// The four zero points are needed as room: for a cubic, subdivide copies into its two results
// without resizing them, so a half must already hold four points.
BEZIER_POLY::BEZIER_POLY() :
        m_controlPoints( 4 )
{
}


BEZIER_POLY::BEZIER_POLY( const VECTOR2I& aStart, const VECTOR2I& aCtrl1, const VECTOR2I& aCtrl2,
                          const VECTOR2I& aEnd )
{
    m_controlPoints = { VECTOR2D( aStart ), VECTOR2D( aCtrl1 ), VECTOR2D( aCtrl2 ), VECTOR2D( aEnd ) };
}


// The number of points is not checked here; GetPoly, isFlat, eval and subdivide assert when it is
// neither 3 nor 4.
BEZIER_POLY::BEZIER_POLY( const std::vector<VECTOR2I>& aControlPoints )
{
    m_controlPoints.reserve( aControlPoints.size() );

    for( const VECTOR2I& p : aControlPoints )
        m_controlPoints.emplace_back( p );
}


// Flattens in doubles and rounds only the finished points, so rounding does not influence where
// the curve is cut. Halves go away from zero (2.5 to 3, -2.5 to -3), and neighbouring points that
// round to the same position are both kept.
void BEZIER_POLY::GetPoly( std::vector<VECTOR2I>& aOutput, int aMaxError ) const
{
    aOutput.clear();

    std::vector<VECTOR2D> points;
    GetPoly( points, double( aMaxError ) );

    aOutput.reserve( points.size() );

    for( const VECTOR2D& p : points )
    {
        int y = QoROUND( p.y );
        int x = QoROUND( p.x );
        aOutput.emplace_back( x, y );
    }
}


// Appends to aOutput without clearing it. With a number of control points other than 3 or 4 it
// asserts and adds nothing.
void BEZIER_POLY::GetPoly( std::vector<VECTOR2D>& aOutput, double aMaxError ) const
{
    // Written as a negated comparison so that NaN, like zero and negative errors, is replaced by
    // 10.
    if( !( aMaxError > 0.0 ) )
        aMaxError = 10.0;

    if( m_controlPoints.size() == 3 )
    {
        flattenQuadratic( aOutput, aMaxError );
    }
    else if( m_controlPoints.size() == 4 )
    {
        getCubicPoly( aOutput, aMaxError );
    }
    else
    {
        wxASSERT_MSG( false, wxS( "A Bezier curve needs 3 or 4 control points" ) );
        return;
    }

    wxLogTrace( TRACE_MASK, wxS( "GetPoly generated %zu points" ), aOutput.size() );
}


// Treats the curve as a scaled stretch of the parabola y = x * x between x0 and x2. Equal steps of
// integral() give chords of roughly equal error, so the points crowd where the curve bends sharply
// and no recursion is needed.
void BEZIER_POLY::flattenQuadratic( std::vector<VECTOR2D>& aOutput, double aMaxError ) const
{
    const VECTOR2D& p0 = m_controlPoints[0];
    const VECTOR2D& p1 = m_controlPoints[1];
    const VECTOR2D& p2 = m_controlPoints[2];

    VECTOR2D dd( 2 * p1.x - p0.x - p2.x, 2 * p1.y - p0.y - p2.y );
    double   c = cross( p2 - p0, dd );
    double   x0 = dot( p1 - p0, dd ) / c;
    double   x2 = dot( p2 - p1, dd ) / c;
    double   scale = std::abs( c ) / ( std::hypot( dd.x, dd.y ) * std::abs( x2 - x0 ) );

    auto integral = []( double aX )
    {
        return aX / ( std::pow( 0.25 * aX * aX + 0.20696714908083091, 0.25 ) + 0.3255102498039183 );
    };

    auto inverse = []( double aA )
    {
        return ( std::sqrt( 0.25 * aA * aA + 0.1563317970681856 ) + 0.60461184 ) * aA;
    };

    double a0 = integral( x0 );
    double a2 = integral( x2 );
    // Example: (0, 0), (100, 100), (200, 0) with error 10 gives x0 = 0.5, x2 = -0.5 and scale =
    // 200. The integrals are about 0.478 and -0.478, so the value before rounding up is about 2.14
    // and the curve gets 3 segments.
    double count = std::ceil( 0.5 * std::abs( a2 - a0 ) * std::sqrt( scale / aMaxError ) );

    aOutput.push_back( p0 );

    // Collinear control points give no finite count: the chord alone.
    if( std::isfinite( count ) && count > 1.0 )
    {
        int    n = int( std::min( count, MAX_QUADRATIC_POINTS ) );
        // inverse() only approximates the inverse of integral(). Measuring u against u0 and u2,
        // not x0 and x2, makes the fraction passed to eval run from exactly 0 to exactly 1.
        double u0 = inverse( a0 );
        double u2 = inverse( a2 );

        // Only the n - 1 inner points are evaluated; the two ends are written as given, so curves
        // sharing an end point still meet there.
        for( int i = 1; i < n; ++i )
        {
            double u = inverse( a0 + i * ( a2 - a0 ) / n );
            aOutput.push_back( eval( ( u - u0 ) / ( u2 - u0 ) ) );
        }
    }

    aOutput.push_back( p2 );
}


// Writes the start point once; each helper called after it continues from the last point written.
void BEZIER_POLY::getCubicPoly( std::vector<VECTOR2D>& aOutput, double aMaxError ) const
{
    aOutput.push_back( m_controlPoints[0] );

    if( numberOfInflectionPoints() == 0 )
    {
        wxLogTrace( TRACE_MASK, wxS( "getCubicPoly Short circuit to PA" ) );
        cubicParabolicApprox( aOutput, aMaxError );
        return;
    }

    double t1;
    double t2;
    int    found = findInflectionPoints( t1, t2 );

    if( found == 2 )
    {
        wxLogTrace( TRACE_MASK, wxS( "getCubicPoly: 2 inflection points" ) );

        BEZIER_POLY first;
        BEZIER_POLY rest;
        subdivide( t1, first, rest );
        first.cubicParabolicApprox( aOutput, aMaxError );

        // The search is repeated because parameters of the whole curve do not apply to the rest:
        // with cuts at 0.25 and 0.75, the second lies at (0.75 - 0.25) / (1 - 0.25) = 2/3 of the
        // rest.
        if( rest.findInflectionPoints( t1, t2 ) > 0 )
        {
            BEZIER_POLY middle;
            BEZIER_POLY last;
            rest.subdivide( t1, middle, last );
            middle.recursiveSegmentation( aOutput, aMaxError );
            last.cubicParabolicApprox( aOutput, aMaxError );
        }
        else
        {
            // The rest is flattened like any piece rather than cut short to its end point.
            wxLogTrace( TRACE_MASK, wxS( "getCubicPoly: 2nd inflection point not found" ) );
            rest.cubicParabolicApprox( aOutput, aMaxError );
        }
    }
    else if( found == 1 )
    {
        wxLogTrace( TRACE_MASK, wxS( "getCubicPoly: 1 inflection point" ) );

        BEZIER_POLY first;
        BEZIER_POLY second;
        subdivide( t1, first, second );
        first.cubicParabolicApprox( aOutput, aMaxError );
        second.cubicParabolicApprox( aOutput, aMaxError );
    }
    else
    {
        wxLogTrace( TRACE_MASK, wxS( "getCubicPoly: Unknown inflection points" ) );
        cubicParabolicApprox( aOutput, aMaxError );
    }
}


// A quick test on the turns between the legs of the control polygon. Opposite turns give 1, as for
// (0, 0), (1, 1), (2, -1), (3, 0), where the cross products are -3 and 3. A result of -1 means
// undecided; getCubicPoly acts only on 0 and otherwise lets findInflectionPoints work out the
// parameters.
int BEZIER_POLY::numberOfInflectionPoints() const
{
    VECTOR2D d1 = m_controlPoints[1] - m_controlPoints[0];
    VECTOR2D d2 = m_controlPoints[2] - m_controlPoints[1];
    VECTOR2D d3 = m_controlPoints[3] - m_controlPoints[2];

    if( cross( d1, d2 ) * cross( d2, d3 ) < 0 )
        return 1;

    if( cross( d1, d2 ) * cross( d1, d3 ) > 0 )
        return 0;

    if( ( dot( d1, d2 ) > 0 ) != ( dot( d2, d3 ) > 0 ) )
        return 0;

    wxLogTrace( TRACE_MASK, wxS( "numberOfInflectionPoints: rare case" ) );
    return -1;
}


// With the curve written as A t^3 + B t^2 + C t + p0, first and second derivative are parallel
// where a t^2 + b t + c = 0. Returns how many such roots are used and puts the smaller or only one
// in aT1; both outputs are 0 when none is found.
int BEZIER_POLY::findInflectionPoints( double& aT1, double& aT2 ) const
{
    const VECTOR2D& p0 = m_controlPoints[0];
    const VECTOR2D& p1 = m_controlPoints[1];
    const VECTOR2D& p2 = m_controlPoints[2];
    const VECTOR2D& p3 = m_controlPoints[3];

    VECTOR2D A( -p0.x + 3 * p1.x - 3 * p2.x + p3.x, -p0.y + 3 * p1.y - 3 * p2.y + p3.y );
    VECTOR2D B( 3 * p0.x - 6 * p1.x + 3 * p2.x, 3 * p0.y - 6 * p1.y + 3 * p2.y );
    VECTOR2D C( 3 * p1.x - 3 * p0.x, 3 * p1.y - 3 * p0.y );

    double a = 3 * cross( A, B );
    double b = 3 * cross( A, C );
    double c = cross( B, C );
    double d = b * b - 4 * a * c;

    aT1 = 0.0;
    aT2 = 0.0;

    if( d >= 0 && a != 0 )
    {
        double r1 = ( std::sqrt( d ) - b ) / ( 2 * a );
        double r2 = ( -b - std::sqrt( d ) ) / ( 2 * a );
        // Roots at exactly 0 or 1 are excluded, since a cut there would leave one piece without
        // length.
        bool   r1In = r1 > 0.0 && r1 < 1.0;
        bool   r2In = r2 > 0.0 && r2 < 1.0;

        if( r1In && r2In )
        {
            aT1 = std::min( r1, r2 );
            aT2 = std::max( r1, r2 );

            // Roots this close count as one, which avoids cutting out a tiny middle piece.
            if( aT2 - aT1 > 1e-5 )
            {
                wxLogTrace( TRACE_MASK, wxS( "BEZIER_POLY Found 2 inflection points at t1 = %f, t2 = %f" ), aT1, aT2 );
                return 2;
            }

            wxLogTrace( TRACE_MASK, wxS( "BEZIER_POLY Found 1 inflection point at t = %f" ), aT1 );
            return 1;
        }

        if( r1In || r2In )
        {
            aT1 = r1In ? r1 : r2;
            wxLogTrace( TRACE_MASK, wxS( "BEZIER_POLY Found 1 inflection point at t = %f" ), aT1 );
            return 1;
        }
    }

    wxLogTrace( TRACE_MASK, wxS( "BEZIER_POLY Found no inflection points" ) );
    return 0;
}


// Repeatedly cuts a piece off the front, writes it, and goes on with the remainder until that is
// flat or is handed to halving. The start point is not written.
void BEZIER_POLY::cubicParabolicApprox( std::vector<VECTOR2D>& aOutput, double aMaxError ) const
{
    // Two pairs of temporaries: the piece being cut never shares storage with its halves.
    BEZIER_POLY pieces[2][2];
    BEZIER_POLY current = *this;
    int         pair = 0;

    for( int cuts = 0;; ++cuts )
    {
        if( hasNaN( current.m_controlPoints ) )
        {
            wxLogTrace( TRACE_MASK, wxS( "cubicParabolicApprox: NaN detected" ) );
            return;
        }

        if( current.isFlat( aMaxError ) )
        {
            const VECTOR2D& end = current.m_controlPoints[3];
            wxLogTrace( TRACE_MASK, wxS( "cubicParabolicApprox: General Flatness detected, adding %f %f" ), end.x, end.y );
            aOutput.push_back( end );
            return;
        }

        double d = current.thirdPointLineDistance();
        // The step grows with the square root of error over distance: error 10 with d = 120 gives
        // t = 1/3, but d = 12 gives about 1.05, past the end, so the remainder is halved instead.
        // A d of 0 gives infinity and takes the same route.
        double t = 2 * std::sqrt( aMaxError / ( 3 * d ) );
        wxLogTrace( TRACE_MASK, wxS( "cubicParabolicApprox: split point t = %f" ), t );

        if( t > 1 || cuts >= MAX_PARABOLIC_CUTS )
        {
            wxLogTrace( TRACE_MASK, wxS( "cubicParabolicApprox: Invalid t value detected" ) );
            current.recursiveSegmentation( aOutput, aMaxError );
            return;
        }

        BEZIER_POLY& left = pieces[pair][0];
        BEZIER_POLY& right = pieces[pair][1];
        current.subdivide( t, left, right );

        if( left.isFlat( aMaxError ) )
        {
            const VECTOR2D& end = left.m_controlPoints[3];
            wxLogTrace( TRACE_MASK, wxS( "cubicParabolicApprox: Flatness detected, adding %f %f" ), end.x, end.y );
            aOutput.push_back( end );
        }
        else
        {
            left.recursiveSegmentation( aOutput, aMaxError );
        }

        current = right;
        pair = 1 - pair;
    }
}


// Halves depth first on an explicit stack. A cut replaces one entry by two of the next depth, so
// the stack holds at most 17 pieces and one call adds at most 65536 points.
void BEZIER_POLY::recursiveSegmentation( std::vector<VECTOR2D>& aOutput, double aMaxError ) const
{
    wxLogTrace( TRACE_MASK, wxS( "recursiveSegmentation with threshold %f" ), aMaxError );

    struct PIECE
    {
        BEZIER_POLY curve;
        int         depth;
    };

    std::vector<PIECE> stack;
    stack.push_back( { *this, 0 } );

    while( !stack.empty() )
    {
        PIECE&          top = stack.back();
        const VECTOR2D& start = top.curve.m_controlPoints[0];
        const VECTOR2D& end = top.curve.m_controlPoints[3];

        if( end == start )
        {
            wxLogTrace( TRACE_MASK, wxS( "recursiveSegmentation dropping zero length segment" ) );
            stack.pop_back();
        }
        else if( top.depth >= MAX_HALVING_DEPTH || top.curve.isFlat( aMaxError ) )
        {
            // end refers into the stack entry, so it must be copied out before the pop.
            aOutput.push_back( end );
            stack.pop_back();
        }
        else
        {
            BEZIER_POLY first;
            BEZIER_POLY second;
            int         depth = top.depth + 1;

            top.curve.subdivide( 0.5, first, second );
            // The second half takes over the current entry and the first goes on top of it, which
            // keeps the output in curve order. The assignment has to precede push_back, which may
            // reallocate the stack and leave top dangling.
            top = { second, depth };
            stack.push_back( { first, depth } );
        }
    }

    wxLogTrace( TRACE_MASK, wxS( "recursiveSegmentation generated %zu points" ), aOutput.size() );
}


bool BEZIER_POLY::isFlat( double aMaxError ) const
{
    if( m_controlPoints.size() == 3 )
    {
        VECTOR2D d31 = m_controlPoints[2] - m_controlPoints[0];
        VECTOR2D d21 = m_controlPoints[1] - m_controlPoints[0];
        // Clamping measures the distance to the chord itself, not to its endless line. A quadratic
        // strays from its chord by half the control point's offset at most, hence the 0.5 below.
        double   u = std::clamp( dot( d21, d31 ) / dot( d31, d31 ), 0.0, 1.0 );
        VECTOR2D p( m_controlPoints[0].x + u * d31.x, m_controlPoints[0].y + u * d31.y );
        return aMaxError >= 0.5 * ( m_controlPoints[1] - p ).Length();
    }

    if( m_controlPoints.size() == 4 )
    {
        VECTOR2D delta = m_controlPoints[3] - m_controlPoints[0];
        double   c1 = cross( delta, m_controlPoints[1] - m_controlPoints[0] );
        double   c2 = cross( delta, m_controlPoints[2] - m_controlPoints[0] );
        double   k = 1.0 / dot( delta, delta );
        double   d1 = c1 * c1 * k;
        double   d2 = c2 * c2 * k;
        // These are squares of 3/4 and 4/9, the largest share of the inner points' distance the
        // curve can reach when they lie on the same side of the chord or not. With error 10 and
        // both distances 14, the same side gives 110.25 against 100, not flat; opposite sides give
        // about 38.7, flat.
        double   f = c1 * c2 > 0 ? 0.5625 : 0.19753086419753085;
        double   e2 = aMaxError * aMaxError;

        // The distances above are taken from the chord's line; a curve whose inner control points
        // lie beyond the chord's ends runs past them along that line, so it is not flat.
        double span = dot( delta, delta );
        double u1 = dot( m_controlPoints[1] - m_controlPoints[0], delta );
        double u2 = dot( m_controlPoints[2] - m_controlPoints[0], delta );

        if( u1 < 0 || u2 < 0 || u1 > span || u2 > span )
            return false;

        // With coinciding ends k is infinite and the distances become NaN, so the comparison fails
        // and the piece is reported as not flat.
        return e2 >= d1 * f && e2 >= d2 * f;
    }

    wxASSERT_MSG( false, wxS( "A Bezier curve needs 3 or 4 control points" ) );
    return false;
}


VECTOR2D BEZIER_POLY::eval( double aT ) const
{
    double s = 1.0 - aT;
    auto   combine = [&]( auto aCoord ) -> double
    {
        if( m_controlPoints.size() == 3 )
        {
            return s * s * aCoord( m_controlPoints[0] ) + 2 * s * aT * aCoord( m_controlPoints[1] )
                   + aT * aT * aCoord( m_controlPoints[2] );
        }

        return 3 * aT * s * s * aCoord( m_controlPoints[1] ) + s * s * s * aCoord( m_controlPoints[0] )
               + 3 * aT * aT * s * aCoord( m_controlPoints[2] ) + aT * aT * aT * aCoord( m_controlPoints[3] );
    };

    if( m_controlPoints.size() != 3 && m_controlPoints.size() != 4 )
    {
        wxASSERT_MSG( false, wxS( "A Bezier curve needs 3 or 4 control points" ) );
        return VECTOR2D( 0, 0 );
    }

    return VECTOR2D( combine( []( const VECTOR2D& aP ) { return aP.x; } ),
                     combine( []( const VECTOR2D& aP ) { return aP.y; } ) );
}


// Cuts the curve at aT into two of the same degree that share the cut point exactly, so no gap
// opens between them.
void BEZIER_POLY::subdivide( double aT, BEZIER_POLY& aLeft, BEZIER_POLY& aRight ) const
{
    auto lerp = [aT]( const VECTOR2D& aA, const VECTOR2D& aB )
    {
        return VECTOR2D( aA.x + ( aB.x - aA.x ) * aT, aA.y + ( aB.y - aA.y ) * aT );
    };

    const std::vector<VECTOR2D>& p = m_controlPoints;

    if( p.size() == 3 )
    {
        VECTOR2D mid = eval( aT );
        aLeft.m_controlPoints.resize( 3 );
        aRight.m_controlPoints.resize( 3 );
        aLeft.m_controlPoints = { p[0], lerp( p[0], p[1] ), mid };
        aRight.m_controlPoints = { mid, lerp( p[1], p[2] ), p[2] };
        return;
    }

    if( p.size() == 4 )
    {
        VECTOR2D q0 = lerp( p[0], p[1] );
        VECTOR2D q1 = lerp( p[1], p[2] );
        VECTOR2D q2 = lerp( p[2], p[3] );
        VECTOR2D r0 = lerp( q0, q1 );
        VECTOR2D r1 = lerp( q1, q2 );
        VECTOR2D s = lerp( r0, r1 );

        // Cutting (0, 0), (0, 8), (8, 8), (8, 0) at 0.5 gives (0, 0), (0, 4), (2, 6), (4, 6) and
        // (4, 6), (6, 6), (8, 4), (8, 0).
        VECTOR2D first[4] = { p[0], q0, r0, s };
        VECTOR2D second[4] = { s, r1, q2, p[3] };
        std::copy( first, first + 4, aLeft.m_controlPoints.begin() );
        std::copy( second, second + 4, aRight.m_controlPoints.begin() );
        return;
    }

    wxASSERT_MSG( false, wxS( "A Bezier curve needs 3 or 4 control points" ) );
}


// Distance of the third control point from the line through the first two; (0, 0), (3, 4), (5, 0)
// gives 4. When the first two are less than 0.001 apart they define no usable line and the result
// is 0, which sends cubicParabolicApprox to halving.
double BEZIER_POLY::thirdPointLineDistance() const
{
    const VECTOR2D& p0 = m_controlPoints[0];
    const VECTOR2D& p1 = m_controlPoints[1];
    const VECTOR2D& p2 = m_controlPoints[2];

    double l2 = dot( p1 - p0, p1 - p0 );

    if( l2 < 1e-6 )
        return 0.0;

    double l = std::sqrt( l2 );
    return std::abs( ( ( p1.y - p0.y ) / l ) * p2.x + ( ( p0.x - p1.x ) / l ) * p2.y
                     + ( p1.x * p0.y - p0.x * p1.y ) / l );
}


// Splits the sweep into equal pieces of at most a quarter turn, computes one such piece on the
// unit circle, and places it n times. The cubics are appended to aCubics.
template <typename T>
void ConvertEllipticArcToCubics( const ELLIPTIC_ARC<T>& aArc, std::vector<CUBIC_BEZIER<T>>& aCubics )
{
    constexpr double DEG2RAD = EDA_ANGLE::DEGREES_TO_RADIANS;

    double delta = aArc.endAngle.AsDegrees() - aArc.startAngle.AsDegrees();
    // The sweep is made negative, and an end not beyond the start goes on through a full turn: a
    // difference of 100 degrees gives -100 and two pieces of 50, -60 gives -300 and four pieces of
    // 75, and 0 gives the whole ellipse.
    double arcAngle = delta > 0 ? -delta : -delta - 360.0;
    double total = arcAngle * DEG2RAD;
    double count = std::ceil( std::abs( total / 1.5707963267948966 ) );

    // Angles that are not finite (or sweep more turns than a count can hold) give nothing.
    if( !std::isfinite( count ) || count < 1.0 || count > double( std::numeric_limits<int>::max() ) )
        return;

    int    n = int( count );
    double theta = total / n;
    // Handle length that makes a cubic follow a unit circle arc of angle theta closely; it is
    // negative here along with theta.
    double k = 1.3333333333333333 * std::tan( theta / 4 );
    double s = std::sin( theta );
    double c = std::cos( theta );

    const VECTOR2D unitSegment[4] = { { 1, 0 }, { 1, k }, { c + k * s, s - k * c }, { c, s } };

    // RotatePoint lowers a point's angle, so the negated turn adds aIndex * theta minus the start
    // angle. Scaling must come between the two rotations, because the radii belong to the
    // ellipse's own axes. For int the final conversion truncates toward zero.
    auto place = [&]( VECTOR2D aPoint, int aIndex ) -> VECTOR2<T>
    {
        double turn = -( ( aIndex * theta - aArc.startAngle.AsRadians() ) / DEG2RAD );
        RotatePoint( aPoint, EDA_ANGLE( turn ) );
        aPoint = VECTOR2D( aPoint.x * double( aArc.majorRadius ), aPoint.y * double( aArc.minorRadius ) );
        RotatePoint( aPoint, -aArc.rotation );
        aPoint = VECTOR2D( aPoint.x + double( aArc.centre.x ), aPoint.y + double( aArc.centre.y ) );
        return VECTOR2<T>( aPoint );
    };

    for( int i = 0; i < n; ++i )
    {
        CUBIC_BEZIER<T> cubic;
        cubic.start = place( unitSegment[0], i );
        cubic.control1 = place( unitSegment[1], i );
        cubic.control2 = place( unitSegment[2], i );
        cubic.end = place( unitSegment[3], i );
        aCubics.push_back( cubic );
    }
}


// The template's body is in a source file, so other files can link only against the types
// instantiated here.
template void ConvertEllipticArcToCubics<double>( const ELLIPTIC_ARC<double>&, std::vector<CUBIC_BEZIER<double>>& );
template void ConvertEllipticArcToCubics<int>( const ELLIPTIC_ARC<int>&, std::vector<CUBIC_BEZIER<int>>& );
