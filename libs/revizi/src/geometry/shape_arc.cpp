/*
 * Models a circular arc by its start, mid and end points plus a stroke width, and answers
 * collision, nearest-point, intersection and conversion queries on it. Centre, radius and bounding
 * box are derived from the three points by updateCache, which has to run after a change to their
 * positions. Angles are computed on demand from the cached centre, with the mid point deciding the
 * direction of the sweep. Most queries work on the full circle with a truncated radius, filter the
 * results through sweepContainsPoint and account for half the width last. Arcs of very large
 * radius are handled as two chords in the collision tests.
 */
#include <geometry/shape_arc.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include <wx/debug.h>

#include <convert_basic_shapes_to_polygon.h>
#include <geometry/circle.h>
#include <geometry/geometry_utils.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <trigo.h>

#include "clamped_coord.h"


namespace
{
// From this radius on, Collide measures the chords start-mid and mid-end instead of the circle,
// and updateCache takes the box from the three points alone.
constexpr double STRAIGHT_RADIUS = 1073741823.5;

/// Length of a 64-bit vector in double: exact on the axes and diagonals.
double lengthOf( double aDx, double aDy )
{
    return VECTOR2D( aDx, aDy ).Length();
}

/// The rounded length from aFrom to aTo, clamped to the int range with a report.
int roundedLength( const VECTOR2I& aFrom, const VECTOR2I& aTo )
{
    return QoROUND( lengthOf( double( aTo.x ) - aFrom.x, double( aTo.y ) - aFrom.y ) );
}

// Brings an angle into the range from 0 up to but not including 360 degrees, so -90 becomes 270.
double normalised( double aDegrees )
{
    return EDA_ANGLE( aDegrees ).Normalize().AsDegrees();
}

// The differences are taken in 64 bits because two int coordinates can lie further apart than an
// int can hold.
double directionOf( const VECTOR2I& aFrom, const VECTOR2I& aTo )
{
    return EDA_ANGLE( VECTOR2L( int64_t( aTo.x ) - aFrom.x, int64_t( aTo.y ) - aFrom.y ) ).AsDegrees();
}

/// 2 * aRef - aValue taken wide and clamped with the usual report.
int mirroredCoord( int aRef, int aValue )
{
    return clampedCoord( 2 * int64_t( aRef ) - aValue );
}
} // namespace


SHAPE_ARC::SHAPE_ARC() :
        SHAPE( SH_ARC ),
        m_width( 0 ),
        m_radius( 0.0 )
{
}


SHAPE_ARC::SHAPE_ARC( const VECTOR2I& aArcStart, const VECTOR2I& aArcMid, const VECTOR2I& aArcEnd, int aWidth ) :
        SHAPE( SH_ARC ),
        m_start( aArcStart ),
        m_mid( aArcMid ),
        m_end( aArcEnd ),
        m_width( aWidth ),
        m_radius( 0.0 )
{
    updateCache();
}


SHAPE_ARC::SHAPE_ARC( const VECTOR2I& aArcCenter, const VECTOR2I& aArcStartPoint,
                      const EDA_ANGLE& aCenterAngle, int aWidth ) :
        SHAPE( SH_ARC ),
        m_start( aArcStartPoint ),
        m_width( aWidth ),
        m_radius( 0.0 )
{
    // The points are rotated in double and rounded once. The minus signs make a positive angle
    // increase the direction seen by directionOf: centre (0,0), start (100,0) and 90 degrees give
    // mid (71,71) and end (0,100). updateCache then derives the centre from the rounded points, so
    // it can differ slightly from aArcCenter.
    VECTOR2D centre( aArcCenter );
    VECTOR2D mid( aArcStartPoint );
    VECTOR2D end( aArcStartPoint );

    RotatePoint( mid, centre, -aCenterAngle / 2.0 );
    RotatePoint( end, centre, -aCenterAngle );

    m_mid = VECTOR2I( QoROUND( mid.x ), QoROUND( mid.y ) );
    m_end = VECTOR2I( QoROUND( end.x ), QoROUND( end.y ) );
    updateCache();
}


SHAPE_ARC::SHAPE_ARC( const SEG& aSegmentA, const SEG& aSegmentB, int aRadius, int aWidth ) :
        SHAPE( SH_ARC ),
        m_width( aWidth ),
        m_radius( 0.0 )
{
    // The segments are extended to full lines here, so the corner may lie beyond the end of either
    // one.
    std::optional<VECTOR2I> corner = aSegmentA.Intersect( aSegmentB, false, true );

    if( !corner || ( aSegmentA.B - aSegmentA.A ).Length() == 0 || ( aSegmentB.B - aSegmentB.A ).Length() == 0 )
    {
        wxASSERT_MSG( false, wxS( "The input segments do not intersect or one is zero length." ) );

        // A half circle over the first segment; the half offsets are taken wide.
        VECTOR2I half( QoROUND( ( double( aSegmentA.B.x ) - aSegmentA.A.x ) * 0.5 ),
                       QoROUND( ( double( aSegmentA.B.y ) - aSegmentA.A.y ) * 0.5 ) );
        VECTOR2I middle = clampedSum( aSegmentA.A, half );

        m_start = aSegmentA.A;
        m_end = aSegmentA.B;
        m_mid = aSegmentA.A;
        RotatePoint( m_mid, middle, EDA_ANGLE( 90.0 ) );
        updateCache();
        return;
    }

    const VECTOR2I p = *corner;

    // Direction of a segment as seen from the corner. When B is the corner itself there is no
    // direction to it, so A is used.
    auto awayFromCorner = [&]( const SEG& aSeg )
    {
        VECTOR2L t( int64_t( aSeg.B.x ) - p.x, int64_t( aSeg.B.y ) - p.y );

        if( t.x == 0 && t.y == 0 )
            t = VECTOR2L( int64_t( aSeg.A.x ) - p.x, int64_t( aSeg.A.y ) - p.y );

        return t;
    };

    double phiA = EDA_ANGLE( awayFromCorner( aSegmentA ) ).AsDegrees();
    double delta = EDA_ANGLE( phiA - EDA_ANGLE( awayFromCorner( aSegmentB ) ).AsDegrees() ).Normalize180().AsDegrees();
    // The centre lies on the bisector of the corner, at the distance where both lines are aRadius
    // away. For a right angle and radius 100, delta is 90 and d = 100 / sin(45) = 141, which is
    // 100 along each line.
    double d = aRadius / std::abs( std::sin( delta / 2.0 * M_PI / 180.0 ) );
    EDA_ANGLE beta = EDA_ANGLE( phiA - delta / 2.0 ).Normalize();

    VECTOR2I offset( QoROUND( d * beta.Cos() ), QoROUND( d * beta.Sin() ) );
    VECTOR2I centre = clampedSum( p, offset );

    // Dropping the centre onto each line gives the tangent points, where the arc starts and ends.
    // They may lie outside the segments when the radius is large for their length.
    m_start = SEG( aSegmentA.A, aSegmentA.B ).LineProject( centre );
    m_end = SEG( aSegmentB.A, aSegmentB.B ).LineProject( centre );

    // Folded to at most half a turn, so rotating the start by half of it puts the mid point on the
    // short side, facing the corner.
    double sigma = EDA_ANGLE( directionOf( centre, m_start ) - directionOf( centre, m_end ) ).Normalize180().AsDegrees();

    m_mid = m_start;
    RotatePoint( m_mid, centre, EDA_ANGLE( sigma / 2.0 ) );
    updateCache();
}


SHAPE_ARC::SHAPE_ARC( const SHAPE_ARC& aOther, int aWidth ) :
        SHAPE_ARC( aOther )
{
    // No updateCache is needed: the cached box leaves the width out, and BBox adds it on each
    // call.
    m_width = aWidth;
}


SHAPE* SHAPE_ARC::Clone() const
{
    return new SHAPE_ARC( *this );
}


// Rebuilds centre, radius and box from the three points. The box covers the centre line only. The
// points alone are not enough for it, as the arc can bulge past them where it crosses an axis
// direction, so those extremes are merged in as well.
void SHAPE_ARC::updateCache()
{
    m_center = CalcArcCenter( m_start, m_mid, m_end );
    m_radius = std::sqrt( std::pow( double( m_start.x ) - m_center.x, 2 )
                          + std::pow( double( m_start.y ) - m_center.y, 2 ) );

    m_bbox = BOX2I();
    m_bbox.Merge( m_start );
    m_bbox.Merge( m_mid );
    m_bbox.Merge( m_end );

    if( m_radius < STRAIGHT_RADIUS )
    {
        double a = GetStartAngle().AsDegrees();
        double b = a + GetCentralAngle().AsDegrees();
        double lo = std::min( a, b );
        double hi = std::max( a, b );
        int    r = QoROUND( m_radius );

        // Visits each multiple of 90 degrees inside the sweep. An arc from 45 to 135 degrees gives
        // q = 1 alone and adds the point at centre y + r.
        for( int q = int( std::ceil( lo / 90.0 ) ); q <= int( std::floor( hi / 90.0 ) ); ++q )
        {
            // Extreme points in 64 bits; a box edge beyond the range is clamped with a report.
            int64_t cx = m_center.x;
            int64_t cy = m_center.y;
            int64_t x = cx;
            int64_t y = cy;

            // A negative sweep can make q negative, and the remainder keeps that sign, hence the
            // paired labels. Sweeping from 30 to -100 degrees visits q = -1, which falls to the
            // default at centre y - r, and q = 0 at centre x + r.
            switch( q % 4 )
            {
            case 0: x = cx + r; break;
            case 1: case -3: y = cy + r; break;
            case 2: case -2: x = cx - r; break;
            default: y = cy - r; break;
            }

            auto clampReport = []( int64_t aValue ) -> int
            {
                if( aValue < std::numeric_limits<int>::min() || aValue > std::numeric_limits<int>::max() )
                    return QoROUND( double( aValue ) );

                return int( aValue );
            };

            int px = clampReport( x );
            int py = clampReport( y );
            m_bbox.Merge( VECTOR2I( px, py ) );
        }
    }
}


EDA_ANGLE SHAPE_ARC::GetStartAngle() const
{
    return EDA_ANGLE( normalised( directionOf( m_center, m_start ) ) );
}


EDA_ANGLE SHAPE_ARC::GetEndAngle() const
{
    return EDA_ANGLE( normalised( directionOf( m_center, m_end ) ) );
}


EDA_ANGLE SHAPE_ARC::GetCentralAngle() const
{
    // Equal end points mean a full circle; the difference of directions would give 0.
    if( m_start == m_end )
        return EDA_ANGLE( 360.0 );

    double d = directionOf( m_center, m_end ) - directionOf( m_center, m_start );

    // The sign of this cross product tells on which side of the chord the mid point lies, and so
    // which way round the arc runs. The factors can need 33 bits, so their product may not fit 64.
    // For start (100,0), mid (71,71), end (0,100), p = 5041 and q = 841, giving +90; with the ends
    // swapped it gives -90.
    __int128 p = __int128( int64_t( m_end.x ) - m_mid.x ) * ( int64_t( m_start.y ) - m_mid.y );
    __int128 q = __int128( int64_t( m_end.y ) - m_mid.y ) * ( int64_t( m_start.x ) - m_mid.x );

    if( p > q )
        return EDA_ANGLE( d < 0 ? d + 360.0 : d );

    return EDA_ANGLE( d > 0 ? d - 360.0 : d );
}


double SHAPE_ARC::GetLength() const
{
    return std::abs( GetCentralAngle().AsRadians() * m_radius );
}


void SHAPE_ARC::Reverse()
{
    // Centre, radius and box do not depend on which end comes first, so the cache stays valid. The
    // sign of GetCentralAngle flips by itself, as it is computed from the points.
    std::swap( m_start, m_end );
}


bool SHAPE_ARC::IsStraight() const
{
    VECTOR2L a( int64_t( m_mid.x ) - m_start.x, int64_t( m_mid.y ) - m_start.y );
    VECTOR2L b( int64_t( m_end.x ) - m_mid.x, int64_t( m_end.y ) - m_mid.y );

    // The positive dot product demands that the path keeps going forward at the mid point. A path
    // that doubles back, such as one with equal start and end, is collinear too but not straight.
    return SEG( m_start, m_mid ).ApproxCollinear( SEG( m_mid, m_end ), 1 )
           && __int128( a.x ) * b.x + __int128( a.y ) * b.y > 0;
}


// Compares directions only, so the distance of aP from the centre plays no part; callers pass
// points on the circle or project them onto it. Both ends of the sweep are included.
bool SHAPE_ARC::sweepContainsPoint( const VECTOR2I& aP ) const
{
    double a = GetStartAngle().AsDegrees();
    double s = GetCentralAngle().AsDegrees();
    double g = normalised( directionOf( m_center, aP ) );

    if( s >= 0 )
    {
        // Lifts the direction to the first turn at or after the start. With start 350, sweep 20
        // and a point at 5 degrees, g becomes 365 and lies within 350 to 370.
        while( g < a )
            g += 360.0;

        return a <= g && g <= a + s;
    }

    while( g > a )
        g -= 360.0;

    return a + s <= g && g <= a;
}


VECTOR2I SHAPE_ARC::NearestPoint( const VECTOR2I& aP ) const
{
    double dx = double( aP.x ) - m_center.x;
    double dy = double( aP.y ) - m_center.y;
    double r = std::trunc( m_radius );
    double len = std::hypot( dx, dy );

    // Each point of the circle is equally near to its centre, and a zero length cannot be divided
    // by, so the direction of +x is taken.
    if( len == 0.0 )
    {
        dx = 1.0;
        dy = 0.0;
        len = 1.0;
    }

    VECTOR2I n( QoROUND( m_center.x + dx * r / len ), QoROUND( m_center.y + dy * r / len ) );

    auto distSq = []( const VECTOR2I& aA, const VECTOR2I& aB )
    {
        return SEG( aA, aB ).SquaredLength();
    };

    // A projection within two units per axis of an end snaps to that end. This returns the exact
    // end point and keeps rounding from pushing it just outside the sweep.
    if( distSq( n, m_start ) <= 8 )
        return m_start;

    if( distSq( n, m_end ) <= 8 )
        return m_end;

    if( sweepContainsPoint( n ) )
        return n;

    return distSq( aP, m_end ) < distSq( aP, m_start ) ? m_end : m_start;
}


const BOX2I SHAPE_ARC::BBox( int aClearance ) const
{
    BOX2I box = m_bbox;

    // Half the stroke plus one spare unit: a width of 10 grows the box by 6 on each side.
    if( m_width != 0 )
        box.Inflate( QoROUND( m_width / 2.0 ) + 1 );

    if( aClearance != 0 )
        box.Inflate( aClearance );

    return box;
}


bool SHAPE_ARC::Collide( const VECTOR2I& aP, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    // Distances below are measured to the centre line, so the limit includes half the width. The
    // sum is formed in 64 bits and clamped, as a large clearance plus the width could overflow an
    // int.
    int64_t reach = int64_t( aClearance ) + m_width / 2;
    int     m = int( std::clamp<int64_t>( reach, 0, std::numeric_limits<int>::max() ) );

    // Cheap rejection. m already holds half the width and BBox adds it again, so the box is
    // generous and the exact tests below decide.
    if( !BBox( m ).Contains( aP ) )
        return false;

    double rA = lengthOf( double( m_start.x ) - m_center.x, double( m_start.y ) - m_center.y );

    if( rA >= STRAIGHT_RADIUS )
    {
        SEG first( m_start, m_mid );
        SEG second( m_mid, m_end );
        int d1 = first.Distance( aP );
        int d2 = second.Distance( aP );
        int d = std::min( d1, d2 );

        if( d > m )
            return false;

        // Half the width is taken off for the gap to the stroke's edge, while aLocation stays on
        // the centre line.
        if( aActual )
            *aActual = std::max( 0, d - m_width / 2 );

        if( aLocation )
            *aLocation = d1 <= d2 ? first.NearestPoint( aP ) : second.NearestPoint( aP );

        return true;
    }

    double   r = std::trunc( rA );
    double   dx = double( aP.x ) - m_center.x;
    double   dy = double( aP.y ) - m_center.y;
    double   len = std::hypot( dx, dy );
    VECTOR2D n = len == 0.0 ? VECTOR2D( m_center.x + r, m_center.y )
                            : VECTOR2D( m_center.x + dx * r / len, m_center.y + dy * r / len );
    int      l = QoROUND( lengthOf( aP.x - n.x, aP.y - n.y ) );
    double   theta = directionOf( m_center, aP );

    // The point is within half a unit of the truncated circle. The distance is taken again from
    // the untruncated radius, and n is found by turning the point at 0 degrees to theta.
    if( l == 0 )
    {
        l = QoROUND( rA - len );
        n = VECTOR2D( m_center.x + r, m_center.y );
        RotatePoint( n, VECTOR2D( m_center ), EDA_ANGLE( -theta ) );
    }

    if( m_start != m_end )
    {
        // Point and end are both measured as angles from the start, from 0 up to 360. A positive
        // sweep covers 0 to q, a negative one the rest of the turn. With start 0, end 90 and sweep
        // -270, a point at 45 is outside and one at 180 is inside. Outside the sweep the nearer
        // end point takes over.
        double o = normalised( normalised( theta ) - GetStartAngle().AsDegrees() );
        double q = normalised( GetEndAngle().AsDegrees() - GetStartAngle().AsDegrees() );
        double s = GetCentralAngle().AsDegrees();

        if( ( s > 0 && o > q ) || ( s <= 0 && o < q ) )
        {
            int l1 = roundedLength( m_start, aP );
            int l2 = roundedLength( m_end, aP );

            if( l1 < l2 )
            {
                n = VECTOR2D( m_start );
                l = l1;
            }
            else
            {
                n = VECTOR2D( m_end );
                l = l2;
            }
        }
    }

    // A distance equal to the reach still collides, unlike in the line chain tests, which exclude
    // it.
    if( l > m )
        return false;

    if( aLocation )
        *aLocation = VECTOR2I( n );

    if( aActual )
        *aActual = std::max( 0, l - m_width / 2 );

    return true;
}


bool SHAPE_ARC::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    const double r = lengthOf( double( m_start.x ) - m_center.x, double( m_start.y ) - m_center.y );
    std::vector<VECTOR2I> candidates;

    if( r >= STRAIGHT_RADIUS )
    {
        // The arc is its two chords; points on the chords would always collide with them, so the
        // chords are measured against the segment directly.
        const int64_t reach = int64_t( aClearance ) + m_width / 2;
        int64_t       bestSq = std::numeric_limits<int64_t>::max();
        VECTOR2I      bestOnArc;

        for( const SEG& chord : { SEG( m_start, m_mid ), SEG( m_mid, m_end ) } )
        {
            VECTOR2I onChord;
            VECTOR2I onSeg;
            int64_t  distSq;

            if( chord.NearestPoints( aSeg, onChord, onSeg, distSq ) && distSq < bestSq )
            {
                bestSq = distSq;
                bestOnArc = onChord;
            }
        }

        int64_t d = int64_t( std::llround( std::sqrt( double( bestSq ) ) ) );

        if( d > reach )
            return false;

        if( aActual )
            *aActual = int( std::max<int64_t>( 0, d - m_width / 2 ) );

        if( aLocation )
            *aLocation = bestOnArc;

        return true;
    }
    else
    {
        const int64_t rInt = int64_t( r );
        CIRCLE        circle( m_center, int( rInt ) );
        const int64_t clearance = aClearance;

        if( GetCentralAngle().AsDegrees() > 180.0 && SEG( m_start, m_end ).SquaredLength() < clearance * clearance )
        {
            // The gap is narrower than the clearance: the whole circle, without the width.
            const int64_t inner = int64_t( r - double( clearance ) );
            const int64_t farthest = std::max( SEG( aSeg.A, m_center ).SquaredLength(),
                                               SEG( aSeg.B, m_center ).SquaredLength() );

            if( double( inner ) * double( inner ) > double( farthest ) )
                return false;

            VECTOR2I n = aSeg.NearestPoint( m_center );
            int64_t  q = SEG( n, m_center ).SquaredLength();
            int64_t  outer = rInt + clearance;

            // Outside the ring, the segment's point nearest to the centre decides. In the same
            // example it misses from a distance of 1100 on.
            if( q != 0 && double( q ) >= double( outer ) * double( outer ) )
                return false;

            if( aLocation )
            {
                *aLocation = n;

                // The segment passes through the centre, which is no point of the circle, so a
                // real crossing is reported when there is one.
                if( q == 0 )
                {
                    std::vector<VECTOR2I> crossings = circle.Intersect( aSeg );

                    if( !crossings.empty() )
                        *aLocation = crossings.front();
                }
            }

            if( aActual )
                *aActual = int( std::max<int64_t>( 0, int64_t( std::sqrt( double( q ) ) ) - rInt ) );

            return true;
        }

        candidates = circle.Intersect( aSeg );

        // A true crossing within the sweep touches whatever the rounding of its point says; the
        // circle also answers lines that pass near a tangent, which are left to the measuring.
        for( const VECTOR2I& crossing : candidates )
        {
            double fromCentre = lengthOf( double( crossing.x ) - m_center.x, double( crossing.y ) - m_center.y );

            if( std::abs( fromCentre - r ) > 1.0 || !sweepContainsPoint( crossing ) )
                continue;

            if( aActual )
                *aActual = 0;

            if( aLocation )
                *aLocation = crossing;

            return true;
        }

        // Without a crossing, the closest approach is at one of these points: the segment's points
        // nearest to the centre or to an arc end, or its own ends. Each is measured by the point
        // version of Collide, which applies sweep and width.
        candidates.push_back( aSeg.NearestPoint( m_center ) );
        candidates.push_back( aSeg.NearestPoint( m_start ) );
        candidates.push_back( aSeg.NearestPoint( m_end ) );
        candidates.push_back( aSeg.A );
        candidates.push_back( aSeg.B );
    }

    bool     hit = false;
    int      bestActual = std::numeric_limits<int>::max();
    VECTOR2I bestLocation;

    for( const VECTOR2I& candidate : candidates )
    {
        int      actual = std::numeric_limits<int>::max();
        VECTOR2I location;

        if( !Collide( candidate, aClearance, &actual, &location ) )
            continue;

        if( !hit || actual < bestActual )
        {
            bestActual = actual;
            bestLocation = location;
        }

        hit = true;

        // Without aActual one hit is enough; with it the search goes on for the smallest gap,
        // which cannot fall below 0.
        if( !aActual || actual == 0 )
            break;
    }

    if( !hit )
        return false;

    if( aActual )
        *aActual = bestActual;

    if( aLocation )
        *aLocation = bestLocation;

    return true;
}


void SHAPE_ARC::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    TransformArcToPolygon( aBuffer, m_start, m_mid, m_end, m_width, aError, aErrorLoc );
}


// Intersects the endless line through aSeg with the whole circle and keeps the points within the
// sweep. They are appended to aIpsBuffer, which must not be null when there are any, and the
// return value counts only the points added by this call.
int SHAPE_ARC::IntersectLine( const SEG& aSeg, std::vector<VECTOR2I>* aIpsBuffer ) const
{
    if( aSeg.A == aSeg.B || isStraightByRadius() )
        return 0;

    int count = 0;

    for( const VECTOR2I& p : CIRCLE( m_center, int( m_radius ) ).IntersectLine( aSeg ) )
    {
        if( sweepContainsPoint( p ) )
        {
            aIpsBuffer->push_back( p );
            count++;
        }
    }

    return count;
}


int SHAPE_ARC::IntersectCircle( const CIRCLE& aCircle, std::vector<VECTOR2I>* aIpsBuffer ) const
{
    if( isStraightByRadius() )
        return 0;

    int count = 0;

    for( const VECTOR2I& p : CIRCLE( m_center, int( m_radius ) ).Intersect( aCircle ) )
    {
        if( sweepContainsPoint( p ) )
        {
            aIpsBuffer->push_back( p );
            count++;
        }
    }

    return count;
}


int SHAPE_ARC::IntersectArc( const SHAPE_ARC& aArc, std::vector<VECTOR2I>* aIpsBuffer ) const
{
    if( isStraightByRadius() || aArc.isStraightByRadius() )
        return 0;

    int count = 0;

    // Both circles are intersected whole, so a point must lie within the sweep of both arcs to
    // count.
    for( const VECTOR2I& p : CIRCLE( m_center, int( m_radius ) ).Intersect( CIRCLE( aArc.m_center, int( aArc.m_radius ) ) ) )
    {
        if( sweepContainsPoint( p ) && aArc.sweepContainsPoint( p ) )
        {
            aIpsBuffer->push_back( p );
            count++;
        }
    }

    return count;
}


// The three points are turned and rounded one by one, so the centre is derived anew from them and
// not rotated along.
void SHAPE_ARC::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    RotatePoint( m_start, aCenter, aAngle );
    RotatePoint( m_end, aCenter, aAngle );
    RotatePoint( m_mid, aCenter, aAngle );
    updateCache();
}


void SHAPE_ARC::Move( const VECTOR2I& aVector )
{
    // A sum that is clamped at the int range changes the shape of the arc, so the cache is rebuilt
    // from the points and not just shifted.
    m_start = clampedSum( m_start, aVector );
    m_end = clampedSum( m_end, aVector );
    m_mid = clampedSum( m_mid, aVector );
    updateCache();
}


// Reflects one coordinate about aRef: with aRef.x = 10, an x of 3 becomes 17. Start and end keep
// their roles, so the direction of the sweep is reversed.
void SHAPE_ARC::Mirror( const VECTOR2I& aRef, bool aSwapY )
{
    for( VECTOR2I* p : { &m_start, &m_end, &m_mid } )
    {
        if( aSwapY )
            p->y = mirroredCoord( aRef.y, p->y );
        else
            p->x = mirroredCoord( aRef.x, p->x );
    }

    updateCache();
}


void SHAPE_ARC::Mirror( const SEG& aAxis )
{
    m_start = aAxis.ReflectPoint( m_start );
    m_end = aAxis.ReflectPoint( m_end );
    m_mid = aAxis.ReflectPoint( m_mid );
    updateCache();
}


SHAPE_ARC& SHAPE_ARC::ConstructFromStartEndCenter( const VECTOR2I& aStart, const VECTOR2I& aEnd,
                                                   const VECTOR2I& aCenter, bool aClockwise )
{
    double a0 = normalised( directionOf( aCenter, aStart ) );
    double a1 = normalised( directionOf( aCenter, aEnd ) );
    // The way round with increasing direction, from 0 up to 360. Clockwise takes the other way:
    // start at 0 and end at 90 degrees give 90 with the mid at 45, or -270 with the mid at 225.
    // The width is left as it was.
    double delta = normalised( a1 - a0 );

    if( aClockwise )
        delta -= 360.0;

    m_start = aStart;
    m_end = aEnd;
    m_mid = aStart;
    RotatePoint( m_mid, aCenter, EDA_ANGLE( -delta / 2.0 ) );
    updateCache();
    return *this;
}


SHAPE_ARC SHAPE_ARC::ReversedCopy() const
{
    // Goes through the three-point constructor, so the copy computes its own centre, radius and
    // box.
    return SHAPE_ARC( m_end, m_mid, m_start, m_width );
}


// Finds the closest pair of points, aPtA on this arc and aPtB on aArc, by collecting candidates:
// end against end, end against facing circle, circle crossings, and the points on the line between
// the centres. Widths are applied last, because they shift the points and would disturb the
// comparison.
bool SHAPE_ARC::NearestPoints( const SHAPE_ARC& aArc, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const
{
    const SHAPE_ARC& a = *this;
    const SHAPE_ARC& b = aArc;
    // Centres closer together than a thousandth of the smaller radius count as common. Radii 5000
    // and 8000 give a tolerance of 5.
    const int64_t    tolRoot = QoROUND( std::min( a.GetRadius(), b.GetRadius() ) / 1000.0 );
    const int64_t    tolSq = tolRoot * tolRoot;

    aDistSq = std::numeric_limits<int64_t>::max();

    auto take = [&]( const VECTOR2I& aPa, const VECTOR2I& aPb )
    {
        int64_t d = SEG( aPa, aPb ).SquaredLength();

        if( d < aDistSq )
        {
            aDistSq = d;
            aPtA = aPa;
            aPtB = aPb;
        }
    };

    for( const VECTOR2I& pa : { a.m_start, a.m_end } )
    {
        for( const VECTOR2I& pb : { b.m_start, b.m_end } )
        {
            take( pa, pb );

            if( aDistSq == 0 )
                return true;
        }
    }

    const bool concentric = SEG( a.m_center, b.m_center ).SquaredLength() < tolSq;
    CIRCLE     circleA( a.m_center, int( std::trunc( a.m_radius ) ) );
    CIRCLE     circleB( b.m_center, int( std::trunc( b.m_radius ) ) );

    auto widthStep = [&]()
    {
        int64_t  before = aDistSq;
        int64_t  hA = a.m_width / 2;
        int64_t  hB = b.m_width / 2;

        aPtA = clampedSum( aPtA, ( aPtB - aPtA ).Resize( int( hA ) ) );
        aPtB = clampedSum( aPtB, ( aPtA - aPtB ).Resize( int( hB ) ) );
        // Strokes overlap when the centre lines are closer than both half widths together. Widths
        // 20 and 30 give 25, so a squared distance of 400 is below 625 and the result is 0.
        aDistSq = before < ( hA + hB ) * ( hA + hB ) ? 0 : SEG( aPtA, aPtB ).SquaredLength();
        return true;
    };

    // An end point within the other's sweep faces that circle directly.
    for( int pass = 0; pass < 2; ++pass )
    {
        const SHAPE_ARC& from = pass == 0 ? a : b;
        const SHAPE_ARC& onto = pass == 0 ? b : a;
        const CIRCLE&    ontoCircle = pass == 0 ? circleB : circleA;

        for( const VECTOR2I& e : { from.m_start, from.m_end } )
        {
            if( !onto.sweepContainsPoint( e ) )
                continue;

            VECTOR2I q = ontoCircle.NearestPoint( e );

            // The argument order keeps the first point on this arc in both passes.
            if( pass == 0 )
                take( e, q );
            else
                take( q, e );

            if( aDistSq == 0 )
                return true;

            // With a common centre the radial gap is nearly the same all along, so the first end
            // that faces the other arc is enough.
            if( concentric )
                return widthStep();
        }
    }

    if( concentric )
        return true;

    for( const VECTOR2I& ip : circleA.Intersect( circleB ) )
    {
        if( a.sweepContainsPoint( ip ) && b.sweepContainsPoint( ip ) )
        {
            aPtA = aPtB = ip;
            aDistSq = 0;
            return true;
        }
    }

    // Two circles that do not meet come closest on the line through their centres. A point found
    // there is usable only within its arc's sweep; if just one qualifies, it is paired with the
    // ends of the other arc.
    VECTOR2I qA = circleA.NearestPoint( b.m_center );
    VECTOR2I qB = circleB.NearestPoint( a.m_center );
    bool     inA = a.sweepContainsPoint( qA );
    bool     inB = b.sweepContainsPoint( qB );

    if( inA && inB )
    {
        take( qA, qB );
    }
    else if( inA )
    {
        for( const VECTOR2I& pb : { b.m_start, b.m_end } )
            take( qA, pb );
    }
    else if( inB )
    {
        for( const VECTOR2I& pa : { a.m_start, a.m_end } )
            take( pa, qB );
    }

    return widthStep();
}


bool SHAPE_ARC::NearestPoints( const SEG& aSeg, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const
{
    aDistSq = std::numeric_limits<int64_t>::max();
    CIRCLE circle( m_center, int( std::trunc( m_radius ) ) );

    // A crossing within the sweep gives distance 0 at once, and no width can make it smaller.
    for( const VECTOR2I& ip : circle.Intersect( aSeg ) )
    {
        if( sweepContainsPoint( ip ) )
        {
            aPtA = aPtB = ip;
            aDistSq = 0;
            return true;
        }
    }

    auto take = [&]( const VECTOR2I& aOnArc, const VECTOR2I& aOnSeg )
    {
        int64_t d = SEG( aOnArc, aOnSeg ).SquaredLength();

        if( d < aDistSq )
        {
            aDistSq = d;
            aPtA = aOnArc;
            aPtB = aOnSeg;
        }
    };

    for( const VECTOR2I& e : { aSeg.A, aSeg.B } )
    {
        // The sweep test checks the direction only, so it tells whether the arc has a point
        // radially facing this segment end.
        if( sweepContainsPoint( e ) )
            take( circle.NearestPoint( e ), e );
    }

    for( const VECTOR2I& e : { m_start, m_end } )
        take( e, aSeg.NearestPoint( e ) );

    VECTOR2I n = aSeg.NearestPoint( m_center );

    if( sweepContainsPoint( n ) )
        take( circle.NearestPoint( n ), n );

    return arcWidthStep( aPtA, aPtB, aDistSq );
}


bool SHAPE_ARC::NearestPoints( const SHAPE_CIRCLE& aCircle, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const
{
    const CIRCLE& other = aCircle.GetCircle();

    // The arc lies on the circle itself, so each of its points has distance 0 and the start serves
    // as the answer.
    if( other.Center == m_center && double( other.Radius ) == m_radius )
    {
        aPtA = aPtB = m_start;
        aDistSq = 0;
        return true;
    }

    aDistSq = std::numeric_limits<int64_t>::max();
    CIRCLE circle( m_center, int( std::trunc( m_radius ) ) );

    for( const VECTOR2I& ip : circle.Intersect( other ) )
    {
        if( sweepContainsPoint( ip ) )
        {
            aPtA = aPtB = ip;
            aDistSq = 0;
            return true;
        }
    }

    // The candidates are the arc's ends and its circle's point towards the other centre, which
    // counts only within the sweep.
    for( const VECTOR2I& c : { m_start, m_end, circle.NearestPoint( other.Center ) } )
    {
        if( !sweepContainsPoint( c ) )
            continue;

        VECTOR2I q = other.NearestPoint( c );
        int64_t  d = SEG( c, q ).SquaredLength();

        if( d < aDistSq )
        {
            aDistSq = d;
            aPtA = c;
            aPtB = q;
        }
    }

    return arcWidthStep( aPtA, aPtB, aDistSq );
}


// Moves the arc's point from the centre line to the edge of the stroke, towards aPtB, and measures
// again. With width 20, h is 10, so a squared distance of 64 is below 100 and means overlap,
// reported as 0. aPtB stays put, as only this arc's width is applied.
bool SHAPE_ARC::arcWidthStep( VECTOR2I& aPtA, const VECTOR2I& aPtB, int64_t& aDistSq ) const
{
    int64_t before = aDistSq;
    int64_t h = m_width / 2;

    aPtA = clampedSum( aPtA, ( aPtB - aPtA ).Resize( int( h ) ) );
    aDistSq = before < h * h ? 0 : SEG( aPtA, aPtB ).SquaredLength();
    return true;
}


SHAPE_LINE_CHAIN SHAPE_ARC::ToPolyline( int aMaxError, int* aEffectiveError ) const
{
    SHAPE_LINE_CHAIN chain;
    double           h = std::max( aMaxError * 0.5, 1.0 );
    double           rExt = m_width * 0.5 + m_radius;
    int              effective;

    // If the mid point rises less than h above the chord, a single line from start to end is close
    // enough.
    if( h > rExt || h > SEG( m_start, m_end ).Distance( m_mid ) )
    {
        chain.Append( m_start );
        chain.Append( m_end );
        effective = QoROUND( rExt );
    }
    else
    {
        double angle = GetCentralAngle().AsDegrees();
        int    radius = int( std::min( rExt, double( std::numeric_limits<int>::max() ) ) );
        int    n = GetArcToSegmentCount( radius, aMaxError, EDA_ANGLE( angle ) );
        // Scales the segment count up to a whole circle, as PolygonRadiusDelta is given a count
        // per full turn: 4 segments over 90 degrees make 16.
        double full = std::abs( angle ) > 0 ? double( n ) * 360.0 / std::abs( angle ) : double( n );
        int    perCircle = int( std::min( full, double( std::numeric_limits<int>::max() ) ) );
        int    c = PolygonRadiusDelta( radius, perCircle );
        double r = m_radius + c * 0.5;
        double start = GetStartAngle().AsDegrees();

        chain.Append( m_start );

        // The vertices sit at odd multiples of half a step, so none falls on an arc end. For n = 4
        // over 90 degrees they are at 11.25, 33.75, 56.25 and 78.75 degrees from the start, on a
        // radius enlarged by c / 2. With the exact ends added, the chain has n + 2 points.
        for( int i = 1; i < 2 * n; i += 2 )
        {
            EDA_ANGLE t( start + i * angle / ( 2.0 * n ) );
            chain.Append( VECTOR2I( QoROUND( m_center.x + r * t.Cos() ), QoROUND( m_center.y + r * t.Sin() ) ) );
        }

        chain.Append( m_end );
        effective = c;
    }

    if( aEffectiveError )
        *aEffectiveError = effective;

    return chain;
}


bool SHAPE_ARC::NearestPointsToRect( const SHAPE_RECT& aRect, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const
{
    aDistSq = std::numeric_limits<int64_t>::max();

    // Measures against the four sides and not the area, so an arc lying inside the rectangle gets
    // its distance to the nearest side. NearestPoints has already applied the arc's width for each
    // side.
    SHAPE_LINE_CHAIN outline = aRect.Outline();

    for( int i = 0; i < outline.SegmentCount(); ++i )
    {
        VECTOR2I onArc;
        VECTOR2I onRect;
        int64_t  distSq;

        NearestPoints( outline.Segment( i ), onArc, onRect, distSq );

        if( distSq < aDistSq )
        {
            aDistSq = distSq;
            aPtA = onArc;
            aPtB = onRect;
        }
    }

    return true;
}


// Centre and radius are not printed, as they follow from the three points.
std::ostream& operator<<( std::ostream& aStream, const SHAPE_ARC& aArc )
{
    return aStream << "Arc( P0=" << aArc.GetP0() << " P1=" << aArc.GetP1() << " Mid=" << aArc.GetArcMid()
                   << " Width=" << aArc.GetWidth() << " )";
}
