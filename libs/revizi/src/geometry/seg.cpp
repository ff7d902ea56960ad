/*
 * Answers distance, projection, intersection and angle questions about integer segments.
 * Coordinate differences are mostly widened to 128 bits, because the product of two such
 * differences can pass 64 bits. Segment-to-segment queries rest on intersectCore for crossings and
 * on the point queries for the gap between segments that don't cross. The approximate collinear,
 * parallel and perpendicular tests share endpointOffsetsSquared, which measures one segment's ends
 * against the other's line.
 */
#include <geometry/seg.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <math/util.h>

#include "math/wide_math.h"


namespace
{
// The largest integer whose square fits in int64_t; isqrt relies on it to keep r * r from
// overflowing.
constexpr int64_t ISQRT_MAX = 3037000499LL;

struct WVEC
{
    int128 x;
    int128 y;
};

WVEC diff( const VECTOR2I& aTo, const VECTOR2I& aFrom )
{
    return { int128( aTo.x ) - aFrom.x, int128( aTo.y ) - aFrom.y };
}

uint128 squaredNorm( const WVEC& aV )
{
    return uint128( aV.x * aV.x ) + uint128( aV.y * aV.y );
}

/// The foot of the perpendicular from aP on the line through aA and aB, unclamped; false for a
/// zero-length line.
bool projectOnLine( const VECTOR2I& aA, const VECTOR2I& aB, const VECTOR2I& aP, WVEC& aFoot )
{
    WVEC   d = diff( aB, aA );
    int128 l = d.x * d.x + d.y * d.y;

    if( l == 0 )
        return false;

    WVEC   ap = diff( aP, aA );
    // t / l is the position along the line, 0 at aA and 1 at aB. For (0, 0) to (10, 0) and aP (3,
    // 4), t = 30 and l = 100, so the foot is (3, 0).
    int128 t = ap.x * d.x + ap.y * d.y;
    aFoot = { aA.x + wide::Rescale( t, d.x, l ), aA.y + wide::Rescale( t, d.y, l ) };
    return true;
}

// Only the upper end needs a clamp: isqrt returns no negatives, but its maximum is beyond a 32-bit
// int.
int clampToInt( int64_t aValue )
{
    return static_cast<int>( std::min<int64_t>( aValue, std::numeric_limits<int>::max() ) );
}
} // namespace


// Rounds down: for 10 the estimate 3 rises to 4, then falls back to 3. A double can't hold every
// large int64_t, so the two loops correct the estimate. Negative input yields ISQRT_MAX.
int64_t isqrt( int64_t aValue )
{
    if( aValue < 0 )
        return ISQRT_MAX;

    int64_t r = static_cast<int64_t>( std::sqrt( static_cast<double>( aValue ) ) );

    while( r < ISQRT_MAX && r * r < aValue )
        r++;

    while( r > ISQRT_MAX || r * r > aValue )
        r--;

    return r;
}


SEG::ecoord SEG::SquaredLength() const
{
    return wide::Saturate64( squaredNorm( diff( B, A ) ) );
}


int SEG::Length() const
{
    return QoROUND( std::hypot( double( B.x ) - A.x, double( B.y ) - A.y ) );
}


SEG::ecoord SEG::SquaredDistance( const VECTOR2I& aP ) const
{
    WVEC   d = diff( B, A );
    WVEC   ap = diff( aP, A );
    int128 e = ap.x * d.x + ap.y * d.y;

    // A zero-length segment has e = 0 and leaves here, so f is above zero by the time it divides.
    if( e <= 0 )
        return wide::Saturate64( squaredNorm( ap ) );

    int128 f = d.x * d.x + d.y * d.y;

    if( e >= f )
        return wide::Saturate64( squaredNorm( diff( aP, B ) ) );

    // The squared distance from the line, exactly: cross^2 / |d|^2.
    return wide::SquareOver( d.x * ap.y - d.y * ap.x, f );
}


int SEG::Distance( const VECTOR2I& aP ) const
{
    return clampToInt( isqrt( SquaredDistance( aP ) ) );
}


bool SEG::Contains( const VECTOR2I& aP ) const
{
    // The tolerance admits a point one unit past an end on both axes, squared distance 2, but not
    // two units past on one axis, squared distance 4.
    return SquaredDistance( aP ) <= 3;
}


VECTOR2I SEG::NearestPoint( const VECTOR2I& aP ) const
{
    WVEC   d = diff( B, A );
    int128 l = d.x * d.x + d.y * d.y;

    if( l == 0 )
        return A;

    WVEC   ap = diff( aP, A );
    int128 t = ap.x * d.x + ap.y * d.y;

    if( t < 0 )
        return A;

    if( t > l )
        return B;

    return VECTOR2I( wide::ClampCoord( A.x + wide::Rescale( t, d.x, l ) ),
                     wide::ClampCoord( A.y + wide::Rescale( t, d.y, l ) ) );
}


VECTOR2I SEG::LineProject( const VECTOR2I& aP ) const
{
    WVEC foot;

    if( !projectOnLine( A, B, aP, foot ) )
        return A;

    // The foot isn't held between A and B, so with a short segment it can land far outside the int
    // range.
    return VECTOR2I( wide::ClampCoord( foot.x ), wide::ClampCoord( foot.y ) );
}


VECTOR2I SEG::ReflectPoint( const VECTOR2I& aP ) const
{
    WVEC foot;

    if( !projectOnLine( A, B, aP, foot ) )
        return aP;

    return VECTOR2I( wide::ClampCoord( 2 * foot.x - aP.x ), wide::ClampCoord( 2 * foot.y - aP.y ) );
}


int SEG::LineDistance( const VECTOR2I& aP, bool aDetermineSide ) const
{
    WVEC   d = diff( B, A );
    int128 l = d.x * d.x + d.y * d.y;

    if( l == 0 )
        return 0;

    WVEC   ap = diff( aP, A );
    int128 c = d.x * ap.y - d.y * ap.x;
    int    dist = clampToInt( isqrt( wide::SquareOver( c, l ) ) );

    // The sign is that of the cross product: for (0, 0) to (10, 0), the point (3, 4) gives 4 and
    // (3, -4) gives -4.
    if( aDetermineSide )
        return dist * wide::Sign( c );

    return dist;
}


bool SEG::intersectCore( const SEG& aOther, bool aIgnoreEndpoints, bool aLines, VECTOR2I* aPt ) const
{
    // Disjoint bounding boxes rule out a crossing of segments, but infinite lines can still meet
    // beyond them.
    if( !aLines )
    {
        if( std::max( A.x, B.x ) < std::min( aOther.A.x, aOther.B.x )
            || std::max( aOther.A.x, aOther.B.x ) < std::min( A.x, B.x )
            || std::max( A.y, B.y ) < std::min( aOther.A.y, aOther.B.y )
            || std::max( aOther.A.y, aOther.B.y ) < std::min( A.y, B.y ) )
        {
            return false;
        }
    }

    WVEC d1 = diff( B, A );
    WVEC d2 = diff( aOther.B, aOther.A );
    WVEC q = diff( aOther.A, A );

    // sNum / den is the crossing's position along aOther, and tNum / den along this segment. For
    // (0, 0)-(10, 0) and (4, -5)-(4, 5), den = -100, sNum = -50 and tNum = -40, so the crossing is
    // halfway along aOther and 0.4 along this one, at (4, 0).
    int128 den = d1.y * d2.x - d1.x * d2.y;
    int128 sNum = q.y * d1.x - q.x * d1.y;
    int128 tNum = q.y * d2.x - q.x * d2.y;

    if( den == 0 )
    {
        if( sNum != 0 )
            return false;

        if( !aLines )
            return collinearOverlap( aOther, wide::Abs( d1.y ) <= wide::Abs( d1.x ), aIgnoreEndpoints, aPt );

        if( aPt )
        {
            if( aOther.IsDegenerate() )
                *aPt = aOther.A;
            else if( IsDegenerate() )
                *aPt = A;
            else
                *aPt = VECTOR2I( QoROUND( ( double( A.x ) + aOther.A.x ) / 2.0 ),
                                 QoROUND( ( double( A.y ) + aOther.A.y ) / 2.0 ) );
        }

        return true;
    }

    if( !aLines )
    {
        // Both fractions must lie in 0 to 1, ends included. Comparing numerators avoids a rounded
        // division, but the inequalities flip when den is negative.
        if( den > 0 )
        {
            if( sNum < 0 || sNum > den || tNum < 0 || tNum > den )
                return false;
        }
        else
        {
            if( sNum > 0 || sNum < den || tNum > 0 || tNum < den )
                return false;
        }

        // Only an end meeting an end is dropped; an end touching the middle of the other segment
        // still counts.
        if( aIgnoreEndpoints && ( sNum == 0 || sNum == den ) && ( tNum == 0 || tNum == den ) )
            return false;
    }

    if( !aPt )
        return true;

    int128 x = aOther.A.x + wide::Rescale( sNum, d2.x, den );
    int128 y = aOther.A.y + wide::Rescale( sNum, d2.y, den );

    // A crossing of two segments lies within both, so this test matters for lines, where nearly
    // parallel ones can meet far away. Callers that pass no aPt have returned before it.
    if( x < wide::INT32_LO || x > wide::INT32_HI || y < wide::INT32_LO || y > wide::INT32_HI )
        return false;

    *aPt = VECTOR2I( int( x ), int( y ) );
    return true;
}


// Compares extents on the axis where this segment is longer, so a vertical one doesn't collapse to
// a single value. aPt gets the middle of the shared stretch: (0, 0)-(10, 10) and (4, 4)-(20, 20)
// share 4 to 10, so mid is 7 and the point is (7, 7).
bool SEG::collinearOverlap( const SEG& aOther, bool aCompareOnX, bool aIgnoreEndpoints,
                            VECTOR2I* aPt ) const
{
    auto p = [aCompareOnX]( const VECTOR2I& aV ) -> int64_t { return aCompareOnX ? aV.x : aV.y; };
    auto s = [aCompareOnX]( const VECTOR2I& aV ) -> int64_t { return aCompareOnX ? aV.y : aV.x; };

    int64_t min1 = std::min( p( A ), p( B ) );
    int64_t max1 = std::max( p( A ), p( B ) );
    int64_t min2 = std::min( p( aOther.A ), p( aOther.B ) );
    int64_t max2 = std::max( p( aOther.A ), p( aOther.B ) );

    if( !( max1 >= min2 && max2 >= min1 ) )
        return false;

    int64_t lo = std::max( min1, min2 );
    int64_t hi = std::min( max1, max2 );

    if( aIgnoreEndpoints && lo == hi )
    {
        int64_t v = lo;

        // Holds when the segments only meet end to end, such as 0 to 10 and 10 to 20. A
        // zero-length segment at 5 within 0 to 10 also has lo == hi, but still counts as overlap.
        if( ( max1 == v || min1 >= min2 ) && ( min1 <= min2 || max2 == v ) )
            return false;
    }

    if( aPt )
    {
        int64_t mid = ( lo + hi ) / 2;
        int64_t span = p( B ) - p( A );
        int64_t second = s( A );

        if( span != 0 )
            second += rescale( int64_t( mid - p( A ) ), int64_t( s( B ) - s( A ) ), span );

        int32_t primary = static_cast<int32_t>( mid );
        int32_t secondary = wide::ClampCoord( second );
        *aPt = aCompareOnX ? VECTOR2I( primary, secondary ) : VECTOR2I( secondary, primary );
    }

    return true;
}


std::optional<VECTOR2I> SEG::Intersect( const SEG& aOther, bool aIgnoreEndpoints, bool aLines ) const
{
    VECTOR2I point;

    if( intersectCore( aOther, aIgnoreEndpoints, aLines, &point ) )
        return point;

    return std::nullopt;
}


bool SEG::Intersects( const SEG& aOther ) const
{
    return intersectCore( aOther, false, false, nullptr );
}


bool SEG::NearestPoints( const SEG& aOther, VECTOR2I& aPtA, VECTOR2I& aPtB, ecoord& aDistSq ) const
{
    if( std::optional<VECTOR2I> crossing = Intersect( aOther ) )
    {
        aPtA = aPtB = *crossing;
        aDistSq = 0;
        return true;
    }

    // Segments that don't cross are closest at an end of one of them, so four pairs are enough.
    const VECTOR2I candidates[4][2] = {
        { A, aOther.NearestPoint( A ) },
        { B, aOther.NearestPoint( B ) },
        { NearestPoint( aOther.A ), aOther.A },
        { NearestPoint( aOther.B ), aOther.B },
    };

    ecoord best = std::numeric_limits<ecoord>::max();
    int    bestIndex = 0;

    for( int i = 0; i < 4; ++i )
    {
        ecoord d = SEG( candidates[i][0], candidates[i][1] ).SquaredLength();

        // Ties keep the earlier pair. Distances are taken between the rounded points, so aDistSq
        // describes the pair returned, not the exact gap.
        if( i == 0 || d < best )
        {
            best = d;
            bestIndex = i;
        }
    }

    aPtA = candidates[bestIndex][0];
    aPtB = candidates[bestIndex][1];
    aDistSq = best;
    return true;
}


VECTOR2I SEG::NearestPoint( const SEG& aOther ) const
{
    VECTOR2I onThis;
    VECTOR2I onOther;
    ecoord   distSq;
    NearestPoints( aOther, onThis, onOther, distSq );
    return onThis;
}


SEG::ecoord SEG::SquaredDistance( const SEG& aOther ) const
{
    if( IsDegenerate() )
        return aOther.SquaredDistance( A );

    if( aOther.IsDegenerate() )
        return SquaredDistance( aOther.A );

    if( Intersects( aOther ) )
        return 0;

    ecoord best = std::numeric_limits<ecoord>::max();
    best = std::min( best, aOther.SquaredDistance( A ) );
    best = std::min( best, aOther.SquaredDistance( B ) );
    best = std::min( best, SquaredDistance( aOther.A ) );
    best = std::min( best, SquaredDistance( aOther.B ) );
    return best;
}


int SEG::Distance( const SEG& aOther ) const
{
    return clampToInt( isqrt( SquaredDistance( aOther ) ) );
}


bool SEG::Collide( const SEG& aOther, int aClearance, int* aActual ) const
{
    if( aClearance < 0 )
    {
        if( aActual )
            *aActual = 0;

        return false;
    }

    if( IsDegenerate() || aOther.IsDegenerate() )
    {
        ecoord distSq = IsDegenerate() ? aOther.SquaredDistance( A ) : SquaredDistance( aOther.A );
        int    dist = clampToInt( isqrt( distSq ) );

        if( aActual )
            *aActual = dist;

        // Contact counts even at clearance 0; otherwise the gap must be strictly smaller, so a gap
        // of 5 at clearance 5 is no collision.
        return dist == 0 || dist < aClearance;
    }

    if( Intersects( aOther ) )
    {
        if( aActual )
            *aActual = 0;

        return true;
    }

    const ecoord distances[4] = { SquaredDistance( aOther.A ), SquaredDistance( aOther.B ),
                                  aOther.SquaredDistance( A ), aOther.SquaredDistance( B ) };
    ecoord       m = std::numeric_limits<ecoord>::max();

    for( ecoord d : distances )
    {
        // Contact must return here, because at clearance 0 the final comparison would be 0 > 0.
        if( d == 0 )
        {
            if( aActual )
                *aActual = 0;

            return true;
        }

        m = std::min( m, d );
    }

    if( aActual )
        *aActual = clampToInt( isqrt( m ) );

    return ecoord( aClearance ) * aClearance > m;
}


// Gives the squared distance of each end of the shorter segment from the longer one's line, signed
// by side. Against (0, 0)-(10, 0), the ends (2, 3) and (8, -3) give 9 and -9. It fails only when
// both segments have zero length, since the longer is the reference.
bool SEG::endpointOffsetsSquared( const SEG& aOther, ecoord& aOffset1, ecoord& aOffset2 ) const
{
    uint128    thisLength = squaredNorm( diff( B, A ) );
    uint128    otherLength = squaredNorm( diff( aOther.B, aOther.A ) );
    const SEG& reference = thisLength >= otherLength ? *this : aOther;
    const SEG& shorter = thisLength >= otherLength ? aOther : *this;

    WVEC   dr = diff( reference.B, reference.A );
    int128 l = dr.x * dr.x + dr.y * dr.y;

    if( l == 0 )
        return false;

    auto offset = [&]( const VECTOR2I& aP ) -> ecoord
    {
        WVEC   v = diff( aP, reference.A );
        int128 c = dr.x * v.y - dr.y * v.x;
        return wide::Sign( c ) * wide::SquareOver( c, l );
    };

    aOffset1 = offset( shorter.A );
    aOffset2 = offset( shorter.B );
    return true;
}


bool SEG::ApproxCollinear( const SEG& aOther, int aDistanceThreshold ) const
{
    ecoord o1;
    ecoord o2;

    if( !endpointOffsetsSquared( aOther, o1, o2 ) )
        return false;

    ecoord limit = ecoord( aDistanceThreshold ) * aDistanceThreshold;
    return std::abs( o1 ) <= limit && std::abs( o2 ) <= limit;
}


bool SEG::ApproxParallel( const SEG& aOther, int aDistanceThreshold ) const
{
    ecoord o1;
    ecoord o2;

    if( !endpointOffsetsSquared( aOther, o1, o2 ) )
        return false;

    // Subtracts signed squares, widened because opposite signs can exceed 64 bits. Offsets 3 and 5
    // on one side give a difference of 16, which a threshold of 4 just accepts.
    return wide::Abs( int128( o1 ) - o2 ) <= int128( aDistanceThreshold ) * aDistanceThreshold;
}


bool SEG::ApproxPerpendicular( const SEG& aOther ) const
{
    ecoord o1;
    ecoord o2;

    // Turned a quarter, this segment should run parallel to aOther, so the comparison of
    // ApproxParallel applies with a fixed limit of 1.
    if( !aOther.endpointOffsetsSquared( PerpendicularSeg( A ), o1, o2 ) )
        return false;

    return wide::Abs( int128( o1 ) - o2 ) <= 1;
}


bool SEG::IntersectsLine( double aSlope, double aOffset, VECTOR2I& aIntersection ) const
{
    double y0 = aOffset + aSlope * A.x;

    if( B.x == A.x )
    {
        int y = QoROUND( y0 );

        if( y >= std::min( A.y, B.y ) && y <= std::max( A.y, B.y ) )
        {
            aIntersection = VECTOR2I( A.x, y );
            return true;
        }

        return false;
    }

    int64_t dx = int64_t( B.x ) - A.x;
    int64_t dy = int64_t( B.y ) - A.y;

    // The slope is compared at a resolution of 1/1000; a slope too steep for 64 bits stays steep.
    double  scaled = std::trunc( 1000.0 * aSlope );
    // Casting a double outside the int64_t range is undefined, hence the bounds. NaN fails both
    // comparisons and leaves 0.
    int64_t slope1000 = 0;

    if( scaled >= 9.2e18 )
        slope1000 = std::numeric_limits<int64_t>::max();
    else if( scaled <= -9.2e18 )
        slope1000 = std::numeric_limits<int64_t>::min();
    else if( !std::isnan( scaled ) )
        slope1000 = static_cast<int64_t>( scaled );

    // Cross-multiplied slope equality: slope 0.5 against dx = 10, dy = 5 gives 500 * 10 == 5 *
    // 1000. Taking parallel lines out here keeps them from the division below.
    if( int128( slope1000 ) * dx == int128( dy ) * 1000 )
    {
        if( std::abs( A.y - y0 ) < 0.5 )
        {
            aIntersection = VECTOR2I( QoROUND( ( double( A.x ) + B.x ) / 2.0 ),
                                      QoROUND( ( double( A.y ) + B.y ) / 2.0 ) );
            return true;
        }

        return false;
    }

    // Solves A.y + dy * t = y0 + aSlope * dx * t. For (0, 0)-(10, 10) and the line y = 4, t is 0.4
    // and the point (4, 4). The negated range test that follows also rejects NaN.
    double t = ( y0 - A.y ) / ( double( dy ) - aSlope * double( dx ) );

    if( !( t >= 0.0 && t <= 1.0 ) )
        return false;

    aIntersection = VECTOR2I( QoROUND( A.x + double( dx ) * t ), QoROUND( A.y + double( dy ) * t ) );
    return true;
}


EDA_ANGLE SEG::Angle( const SEG& aOther ) const
{
    auto direction = []( const SEG& aSeg ) -> double
    {
        VECTOR2L v( int64_t( aSeg.A.x ) - aSeg.B.x, int64_t( aSeg.A.y ) - aSeg.B.y );
        return EDA_ANGLE( v ).Normalize180().AsDegrees();
    };

    // The difference is normalized again because directions of 170 and -170 differ by 340, which
    // becomes -20 and then 20. Opposite directions give 180, not 0.
    double d = EDA_ANGLE( direction( *this ) - direction( aOther ) ).Normalize180().AsDegrees();
    return EDA_ANGLE( std::abs( d ) );
}


// Turns (dx, dy) into (-dy, dx) and starts it at aP, keeping the length: (0, 0)-(10, 0) through
// (3, 4) gives (3, 4)-(3, 14). Clamping an end that leaves the int range changes length or
// direction.
SEG SEG::PerpendicularSeg( const VECTOR2I& aP ) const
{
    int128 x = int128( aP.x ) - ( int128( B.y ) - A.y );
    int128 y = int128( aP.y ) + ( int128( B.x ) - A.x );
    int    cx = wide::ClampCoordReport( x );
    int    cy = wide::ClampCoordReport( y );
    return SEG( aP, VECTOR2I( cx, cy ) );
}


// Carries the offset from A to B over to aP unturned, so the direction is kept too: (0, 0)-(10, 0)
// through (3, 4) gives (3, 4)-(13, 4).
SEG SEG::ParallelSeg( const VECTOR2I& aP ) const
{
    int128 x = int128( aP.x ) + ( int128( B.x ) - A.x );
    int128 y = int128( aP.y ) + ( int128( B.y ) - A.y );
    int    cx = wide::ClampCoordReport( x );
    int    cy = wide::ClampCoordReport( y );
    return SEG( aP, VECTOR2I( cx, cy ) );
}
