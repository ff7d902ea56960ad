/*
 * Rotates points, tests points against segments, and derives arc centres, midpoints and angles.
 * Integer rotations meet in rotateWide, which works on 64-bit offsets from the centre and limits
 * the result to the coordinate range, while the double versions rotate without limits. The segment
 * tests decide with exact integer products where they can, so large coordinates do not disturb the
 * answer. Arc centres are computed in double, and the integer overload wraps the double one.
 * ARC_CHORD_GEOMETRY must be filled by a successful Init before its other methods are used.
 */
#include <trigo.h>

#include <algorithm>
#include <cmath>

#include <wx/debug.h>

#include <geometry/seg.h>

#include "math/wide_math.h"


namespace
{
// The error of a sum or difference of two coordinates that are each half a unit out: sqrt(0.25 +
// 0.25).
constexpr double SQRT_HALF = 0.7071067811865476;
constexpr double SQRT_TWO = 1.4142135623730951;

/// Rotates the 64-bit vector (aX, aY) and adds the centre; each coordinate is rounded once and
/// clamped with a report, x first.
void rotateWide( int64_t aX, int64_t aY, int64_t aCx, int64_t aCy, const EDA_ANGLE& aAngle,
                 int& aOutX, int& aOutY )
{
    double a = aAngle.Normalize().AsDegrees();

    // Quarter turns swap and negate coordinates, so they stay exact and skip the sine and cosine.
    // A vector (10, 0) turned by 90 becomes (0, -10), which fixes the direction of positive angles
    // here.
    if( a == 0.0 || a == 90.0 || a == 180.0 || a == 270.0 )
    {
        int64_t x = aX;
        int64_t y = aY;

        if( a == 90.0 )
        {
            x = aY;
            y = -aX;
        }
        else if( a == 180.0 )
        {
            x = -aX;
            y = -aY;
        }
        else if( a == 270.0 )
        {
            x = -aY;
            y = aX;
        }

        // The sum is formed in 128 bits, so even an extreme offset plus centre reaches the clamp
        // without wrapping.
        aOutX = wide::ClampCoordReport( int128( x ) + aCx );
        aOutY = wide::ClampCoordReport( int128( y ) + aCy );
        return;
    }

    double s = aAngle.Sin();
    double c = aAngle.Cos();
    double fx = double( aY ) * s + double( aX ) * c;
    double fy = double( aY ) * c - double( aX ) * s;

    // Rounds the offset alone and adds the centre as an integer, so the size of the centre does
    // not affect the rounding.
    auto place = [&]( double aValue, int64_t aCentre ) -> int
    {
        // |aValue| < 2^34 here, so the rounding cannot overflow.
        int128 r = int128( std::llround( aValue ) ) + aCentre;

        if( r < wide::INT32_LO || r > wide::INT32_HI )
            reviziLogOverflow( aValue + double( aCentre ), typeid( int ).name() );

        return wide::ClampCoord( r );
    };

    aOutX = place( fx, aCx );
    aOutY = place( fy, aCy );
}

/// Length of a double vector: exact on the axes and diagonals.
double hypotOf( double aDx, double aDy )
{
    return VECTOR2D( aDx, aDy ).Length();
}
} // namespace


void RotatePoint( int& aX, int& aY, const EDA_ANGLE& aAngle )
{
    // The inputs are passed by value and the outputs by reference, which is why the same variables
    // can serve as both.
    rotateWide( aX, aY, 0, 0, aAngle, aX, aY );
}


void RotatePoint( int& aX, int& aY, int aCx, int aCy, const EDA_ANGLE& aAngle )
{
    // The difference of two int coordinates can need 33 bits, so it is taken in 64 bits before the
    // rotation.
    rotateWide( int64_t( aX ) - aCx, int64_t( aY ) - aCy, aCx, aCy, aAngle, aX, aY );
}


void RotatePoint( VECTOR2I& aPoint, const EDA_ANGLE& aAngle )
{
    RotatePoint( aPoint.x, aPoint.y, aAngle );
}


void RotatePoint( VECTOR2I& aPoint, const VECTOR2I& aCentre, const EDA_ANGLE& aAngle )
{
    RotatePoint( aPoint.x, aPoint.y, aCentre.x, aCentre.y, aAngle );
}


void RotatePoint( double& aX, double& aY, const EDA_ANGLE& aAngle )
{
    double a = aAngle.Normalize().AsDegrees();
    // Both old coordinates are saved because aX is overwritten before aY is computed.
    double x = aX;
    double y = aY;

    if( a == 0.0 )
        return;

    if( a == 90.0 )
    {
        aX = y;
        aY = -x;
    }
    else if( a == 180.0 )
    {
        aX = -x;
        aY = -y;
    }
    else if( a == 270.0 )
    {
        aX = -y;
        aY = x;
    }
    else
    {
        double s = aAngle.Sin();
        double c = aAngle.Cos();
        aX = y * s + x * c;
        aY = y * c - x * s;
    }
}


void RotatePoint( double& aX, double& aY, double aCx, double aCy, const EDA_ANGLE& aAngle )
{
    double x = aX - aCx;
    double y = aY - aCy;
    RotatePoint( x, y, aAngle );
    aX = x + aCx;
    aY = y + aCy;
}


void RotatePoint( VECTOR2D& aPoint, const EDA_ANGLE& aAngle )
{
    RotatePoint( aPoint.x, aPoint.y, aAngle );
}


void RotatePoint( VECTOR2D& aPoint, const VECTOR2D& aCentre, const EDA_ANGLE& aAngle )
{
    RotatePoint( aPoint.x, aPoint.y, aCentre.x, aCentre.y, aAngle );
}


bool PointLiesOnSegment( const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aPoint )
{
    int128 sx = int128( aEnd.x ) - aStart.x;
    int128 sy = int128( aEnd.y ) - aStart.y;
    int128 px = int128( aPoint.x ) - aStart.x;
    int128 py = int128( aPoint.y ) - aStart.y;

    // A zero cross product puts the point on the infinite line through the segment. For a segment
    // of zero length it is zero for every point, and the last test decides.
    if( sx * py != sy * px )
        return false;

    // For a point at fraction t along the line this compares t with t * t, which holds just for 0
    // <= t <= 1, ends included. On a segment from (0, 0) to (10, 0), x = 4 gives 40 >= 16 and
    // passes, while x = 12 gives 120 < 144 and fails. A zero-length segment accepts its own point
    // alone.
    return sx * px + sy * py >= px * px + py * py;
}


bool SegmentIntersectsSegment( const VECTOR2I& aA1, const VECTOR2I& aA2, const VECTOR2I& aB1,
                               const VECTOR2I& aB2, VECTOR2I* aOut )
{
    int128 dXa = int128( aA2.x ) - aA1.x;
    int128 dYa = int128( aA2.y ) - aA1.y;
    int128 dXb = int128( aB2.x ) - aB1.x;
    int128 dYb = int128( aB2.y ) - aB1.y;
    int128 dXab = int128( aB1.x ) - aA1.x;
    int128 dYab = int128( aB1.y ) - aA1.y;

    int128 den = dYa * dXb - dXa * dYb;

    // Parallel segments, overlapping ones too, and segments of zero length count as not
    // intersecting, and aOut stays untouched.
    if( den == 0 )
        return false;

    int128 numA = dXb * dYab - dYb * dXab;
    int128 numB = dXa * dYab - dYa * dXab;

    if( aOut )
    {
        // aOut receives the crossing of the two infinite lines, even when it lies outside the
        // segments and the function returns false. Callers have to look at the return value before
        // they take it as a hit.
        double t = double( numA ) / double( den );
        int128 x = int128( aA1.x ) + QoROUND<double, int64_t>( double( dXa ) * t );
        int128 y = int128( aA1.y ) + QoROUND<double, int64_t>( double( dYa ) * t );
        *aOut = VECTOR2I( wide::ClampCoordReport( x ), wide::ClampCoordReport( y ) );
    }

    // A positive denominator lets the range test below compare integers without dividing. For (0,
    // 0)-(10, 0) and (5, -5)-(5, 5), den is -100 and both numerators are -50; after the flip 50
    // lies between 0 and 100, so they cross. Touching end points count as well.
    if( den < 0 )
    {
        den = -den;
        numA = -numA;
        numB = -numB;
    }

    return numA >= 0 && numA <= den && numB >= 0 && numB <= den;
}


bool TestSegmentHit( const VECTOR2I& aRef, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aDist )
{
    // Held in 64 bits so that the differences below cannot overflow.
    int64_t xmin = std::min( aStart.x, aEnd.x );
    int64_t xmax = std::max( aStart.x, aEnd.x );
    int64_t ymin = std::min( aStart.y, aEnd.y );
    int64_t ymax = std::max( aStart.y, aEnd.y );
    int64_t rx = aRef.x;
    int64_t ry = aRef.y;

    // Cheap rejection: a point outside the bounding box grown by aDist cannot be within reach.
    if( ymin - ry > aDist || ry - ymax > aDist || xmin - rx > aDist || rx - xmax > aDist )
        return false;

    // Beside the inside of a vertical or horizontal segment the distance is a plain coordinate
    // difference. At or beyond the ends the general test takes over.
    if( aStart.x == aEnd.x && ry > ymin && ry < ymax )
        return std::abs( int64_t( aStart.x ) - rx ) <= aDist;

    if( aStart.y == aEnd.y && rx > xmin && rx < xmax )
        return std::abs( int64_t( aStart.y ) - ry ) <= aDist;

    // The comparison is strict against aDist + 1, so fractional distances just above aDist still
    // hit: for aDist 5 a squared distance of 35 passes and 36 does not.
    int64_t reach = int64_t( aDist ) + 1;
    return SEG( aStart, aEnd ).SquaredDistance( aRef ) < reach * reach;
}


VECTOR2I ArcMiddlePoint( const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aCentre,
                         bool aMinorArc )
{
    VECTOR2L fromCentre( int64_t( aStart.x ) - aCentre.x, int64_t( aStart.y ) - aCentre.y );
    VECTOR2L toEnd( int64_t( aEnd.x ) - aCentre.x, int64_t( aEnd.y ) - aCentre.y );

    double d = EDA_ANGLE( fromCentre ).AsDegrees() - EDA_ANGLE( toEnd ).AsDegrees();

    // Brings the difference into (-180, 180], the short way round, so that half of it leads to the
    // middle of the minor arc. The opposite point, 180 further, is the middle of the major arc.
    while( d <= -180.0 )
        d += 360.0;

    while( d > 180.0 )
        d -= 360.0;

    double r = d * 0.5;

    if( !aMinorArc )
        r += 180.0;

    VECTOR2I result;
    // The start point is turned about the centre, so the start alone sets the radius. With start
    // offset (10, 0) and end offset (0, 10), d is -90 and r is -45, which gives (7, 7); the major
    // arc uses 135 and gives (-7, -7).
    rotateWide( fromCentre.x, fromCentre.y, aCentre.x, aCentre.y, EDA_ANGLE( r ), result.x, result.y );
    return result;
}


VECTOR2D CalcArcCenter( const VECTOR2D& aStart, const VECTOR2D& aEnd, const EDA_ANGLE& aAngle )
{
    VECTOR2D start = aStart;
    VECTOR2D end = aEnd;
    double   angle = aAngle.AsDegrees();

    // A negative sweep from start to end is the same arc as the positive sweep from end to start.
    if( angle < 0.0 )
    {
        std::swap( start, end );
        angle = -angle;
    }

    // Beyond a half turn the centre lies on the other side of the chord. Swapping the ends and
    // taking the rest of the circle handles this: 270 becomes 90 with start and end exchanged.
    if( angle > 180.0 )
    {
        std::swap( start, end );
        angle = 360.0 - angle;
    }

    double chord = hypotOf( start.x - end.x, start.y - end.y );
    double halfSin = EDA_ANGLE( angle * 0.5 ).Sin();

    // Sweeps of 0 and 360 both end up here, since 360 was reduced to 0 above. The radius would
    // need a division by zero, so the middle of the chord is returned after the assert.
    if( halfSin == 0.0 || !std::isfinite( halfSin ) )
    {
        wxFAIL_MSG( wxS( "An arc angle of 0 has no centre" ) );
        return VECTOR2D( ( aStart.x + aEnd.x ) * 0.5, ( aStart.y + aEnd.y ) * 0.5 );
    }

    double r = ( chord * 0.5 ) / halfSin;
    double q = r * r - chord * chord * 0.25;
    // Near a half turn rounding can push q slightly below zero; the centre then sits on the chord.
    double d = q > 0.0 ? std::sqrt( q ) : 0.0;

    VECTOR2D span = end - start;
    VECTOR2D w = span.Resize( d );
    VECTOR2D m = span.Resize( chord * 0.5 );

    // Turns the offset d from along the chord to square to it. For (0, 0) to (10, 0) and 90
    // degrees, r is about 7.07 and d is 5, so w becomes (0, 5) and the centre (5, 5).
    RotatePoint( w, EDA_ANGLE( -90.0 ) );
    return w + ( start + m );
}


VECTOR2D CalcArcCenter( const VECTOR2D& aStart, const VECTOR2D& aMid, const VECTOR2D& aEnd )
{
    constexpr double EPS = 2.220446049250313e-16;

    const double sx = aStart.x, sy = aStart.y;
    const double mx = aMid.x, my = aMid.y;
    const double ex = aEnd.x, ey = aEnd.y;

    // When the three points fit in a box of under 5 units each way, their slopes say too little,
    // and the mean of the points stands in for the centre.
    if( std::max( { sx, mx, ex } ) - std::min( { sx, mx, ex } ) < 5.0
        && std::max( { sy, my, ey } ) - std::min( { sy, my, ey } ) < 5.0 )
    {
        return VECTOR2D( ( sx + mx + ex ) / 3.0, ( sy + my + ey ) / 3.0 );
    }

    double dx21 = mx - sx;
    double dy21 = my - sy;
    double dx32 = ex - mx;
    double dy32 = ey - my;

    // One leg horizontal and the other vertical make a right angle at aMid, so start to end is a
    // diameter and its middle is the centre.
    if( ( dx21 == 0.0 && dy32 == 0.0 ) || ( dy21 == 0.0 && dx32 == 0.0 ) )
        return VECTOR2D( ( sx + ex ) * 0.5, ( sy + ey ) * 0.5 );

    // A vertical leg gets a tiny width so that its slope can be divided out.
    if( dx21 == 0.0 )
        dx21 = EPS;

    if( dx32 == 0.0 )
        dx32 = -EPS;

    double sa = dy21 / dx21;
    double sb = dy32 / dx32;
    // The names starting with d carry the estimated error of each value, beginning with half a
    // unit in each coordinate difference. They do not move the centre themselves; they decide at
    // the end whether it may snap to a round number.
    double dsa = sa * hypotOf( 0.5 / dy21, 0.5 / dx21 );
    double dsb = sb * hypotOf( 0.5 / dy32, 0.5 / dx32 );

    if( sa == sb )
    {
        // Start and end coincide, so this is a full circle and aMid is taken as the point
        // opposite.
        if( sx == ex && sy == ey )
            return VECTOR2D( ( sx + mx ) * 0.5, ( sy + my ) * 0.5 );

        sa += EPS;
        sb -= EPS;
    }

    // The slopes are divisors further down, so a flat leg gets a very small slope instead of zero.
    if( sa == 0.0 )
        sa = 1e-10;

    if( sb == 0.0 )
        sb = 1e-10;

    double ra = ( dsa / sa ) * ( dsa / sa );
    double rb = ( dsb / sb ) * ( dsb / sb );

    double p = sa * sb * ( sy - ey );
    double dp = p * std::sqrt( ra + rb + std::pow( SQRT_HALF / ( sy - ey ), 2 ) );
    double q = sb * ( sx + mx );
    double dq = q * std::sqrt( rb + std::pow( SQRT_HALF / ( sx + mx ), 2 ) );
    double r = sa * ( mx + ex );
    double dr = r * std::sqrt( ra + std::pow( SQRT_HALF / ( mx + ex ), 2 ) );
    double t = 2.0 * ( sb - sa );
    double dt = 2.0 * std::sqrt( dsa * dsa + dsb * dsb );

    double num = q + p - r;
    double dnum = std::sqrt( dp * dp + dq * dq + dr * dr );

    // Where the perpendicular bisectors of the two legs meet. The y coordinate then follows from
    // the bisector of the first leg, using this x.
    double cx = num / t;
    double dcx = cx * std::sqrt( std::pow( dnum / num, 2 ) + std::pow( dt / t, 2 ) );

    double ny = ( sx + mx ) * 0.5 - cx;
    // 0.125 is the squared error of the mean of two coordinates that are each half a unit out.
    double dny = std::sqrt( dcx * dcx + 0.125 );
    double f = ny / sa;
    double df = f * std::sqrt( std::pow( dny / ny, 2 ) + ra );
    double cy = ( sy + my ) * 0.5 + f;
    double dcy = std::sqrt( df * df + 0.125 );

    // Prefers a centre on the 100 grid, then on the 10 grid, if both coordinates move by less than
    // their estimated error. An x of 1203.4 with an error of 5 may become 1200, as the shift is
    // 3.4.
    double x100 = std::floor( ( cx + 50.0 ) / 100.0 ) * 100.0;
    double y100 = std::floor( ( cy + 50.0 ) / 100.0 ) * 100.0;

    if( std::abs( x100 - cx ) < dcx && std::abs( y100 - cy ) < dcy )
        return VECTOR2D( x100, y100 );

    double x10 = std::floor( ( cx + 5.0 ) / 10.0 ) * 10.0;
    double y10 = std::floor( ( cy + 5.0 ) / 10.0 ) * 10.0;

    if( std::abs( x10 - cx ) < dcx && std::abs( y10 - cy ) < dcy )
        return VECTOR2D( x10, y10 );

    return VECTOR2D( cx, cy );
}


VECTOR2I CalcArcCenter( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd )
{
    VECTOR2D centre = CalcArcCenter( VECTOR2D( aStart ), VECTOR2D( aMid ), VECTOR2D( aEnd ) );

    // A little inside the coordinate range, so that a radius can still be added.
    auto toCoord = []( double aValue ) -> int
    {
        if( aValue < -2147483548.0 )
            return -2147483548;

        if( aValue > 2147483547.0 )
            return 2147483547;

        return QoROUND( aValue );
    };

    int x = toCoord( centre.x );
    int y = toCoord( centre.y );
    return VECTOR2I( x, y );
}


bool ARC_CHORD_GEOMETRY::Init( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd )
{
    // Stays false on each early return, so fields filled before a failure are not mistaken for a
    // result.
    valid = false;

    VECTOR2D d( double( aEnd.x ) - aStart.x, double( aEnd.y ) - aStart.y );
    chordLength = std::sqrt( d.x * d.x + d.y * d.y );

    // Written as a negated comparison so that NaN is rejected along with zero.
    if( !( chordLength > 0.0 ) )
        return false;

    double cross = ( double( aMid.x ) - aStart.x ) * d.y - ( double( aMid.y ) - aStart.y ) * d.x;

    if( cross == 0.0 )
        return false;

    // The distance of aMid from the chord. Just this height enters the radius, so aMid is taken to
    // lie over the middle of the chord.
    sagitta = std::abs( cross ) / chordLength;

    if( !( sagitta > 0.0 ) )
        return false;

    halfChord = chordLength * 0.5;
    // For (0, 0) to (8, 0) with aMid (4, 2), halfChord is 4 and sagitta 2, so the radius is 20 / 4
    // = 5 and the centre lies 3 from the chord, at (4, -3).
    radius = ( halfChord * halfChord + sagitta * sagitta ) / ( 2.0 * sagitta );

    if( !( radius > 0.0 ) )
        return false;

    chordDir = VECTOR2D( d.x / chordLength, d.y / chordLength );

    // The normal points to the side of the chord away from aMid.
    if( cross < 0.0 )
        normal = VECTOR2D( d.y / chordLength, -d.x / chordLength );
    else
        normal = VECTOR2D( -d.y / chordLength, d.x / chordLength );

    valid = true;
    // Negative when the arc is more than a half circle, which moves the centre over to the side of
    // aMid.
    centerOffset = radius - sagitta;
    chordMid = VECTOR2D( ( double( aEnd.x ) + aStart.x ) * 0.5, ( double( aEnd.y ) + aStart.y ) * 0.5 );
    return true;
}


VECTOR2D ARC_CHORD_GEOMETRY::Center() const
{
    return VECTOR2D( chordMid.x + normal.x * centerOffset, chordMid.y + normal.y * centerOffset );
}


double ARC_CHORD_GEOMETRY::StartAngle() const
{
    double h = halfChord / radius;
    double k = centerOffset / radius;
    // The direction from the centre to the start point, scaled by the radius; EndAngle differs
    // just in the sign of the chord part.
    return EDA_ANGLE( VECTOR2D( -h * chordDir.x - k * normal.x, -h * chordDir.y - k * normal.y ) ).AsDegrees();
}


double ARC_CHORD_GEOMETRY::EndAngle() const
{
    double h = halfChord / radius;
    double k = centerOffset / radius;
    return EDA_ANGLE( VECTOR2D( h * chordDir.x - k * normal.x, h * chordDir.y - k * normal.y ) ).AsDegrees();
}


double ARC_CHORD_GEOMETRY::CentralAngle() const
{
    // Rounding can lift the ratio slightly above 1, where asin would return NaN.
    double q = std::clamp( halfChord / radius, 0.0, 1.0 );
    double angle = 2.0 * std::asin( q );

    // The arcsine covers sweeps up to a half turn; a sagitta beyond the radius means the larger
    // part of the circle. The result is in radians, while StartAngle and EndAngle return degrees.
    // With halfChord 4 and sagitta 8 the radius is 5, and 1.85 becomes 4.43.
    if( radius < sagitta )
        return 6.283185307179586 - angle;

    return angle;
}
