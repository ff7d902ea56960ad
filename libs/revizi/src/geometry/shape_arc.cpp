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
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <trigo.h>


namespace
{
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

double normalised( double aDegrees )
{
    return EDA_ANGLE( aDegrees ).Normalize().AsDegrees();
}

double directionOf( const VECTOR2I& aFrom, const VECTOR2I& aTo )
{
    return EDA_ANGLE( VECTOR2L( int64_t( aTo.x ) - aFrom.x, int64_t( aTo.y ) - aFrom.y ) ).AsDegrees();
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
    std::optional<VECTOR2I> corner = aSegmentA.Intersect( aSegmentB, false, true );

    if( !corner || aSegmentA.IsDegenerate() || aSegmentB.IsDegenerate() )
    {
        wxFAIL_MSG( wxS( "The input segments do not intersect or one is zero length." ) );
        updateCache();
        return;
    }

    // Unit directions from the corner along each segment, toward its end farther from the corner.
    auto direction = [&]( const SEG& aSeg )
    {
        VECTOR2I farEnd = SEG( *corner, aSeg.A ).SquaredLength() > SEG( *corner, aSeg.B ).SquaredLength() ? aSeg.A : aSeg.B;
        VECTOR2D d( double( farEnd.x ) - corner->x, double( farEnd.y ) - corner->y );
        double   len = std::hypot( d.x, d.y );
        return VECTOR2D( d.x / len, d.y / len );
    };

    VECTOR2D ua = direction( aSegmentA );
    VECTOR2D ub = direction( aSegmentB );
    double   cosTheta = std::clamp( ua.x * ub.x + ua.y * ub.y, -1.0, 1.0 );
    double   halfTheta = std::acos( cosTheta ) / 2;
    double   tangentDistance = aRadius / std::tan( halfTheta );
    VECTOR2D bisector( ua.x + ub.x, ua.y + ub.y );
    double   bisectorLength = std::hypot( bisector.x, bisector.y );
    VECTOR2D c( corner->x, corner->y );

    VECTOR2D t1( c.x + ua.x * tangentDistance, c.y + ua.y * tangentDistance );
    VECTOR2D t2( c.x + ub.x * tangentDistance, c.y + ub.y * tangentDistance );
    double   centreDistance = aRadius / std::sin( halfTheta );
    VECTOR2D centre( c.x + bisector.x / bisectorLength * centreDistance, c.y + bisector.y / bisectorLength * centreDistance );
    VECTOR2D mid( centre.x - bisector.x / bisectorLength * aRadius, centre.y - bisector.y / bisectorLength * aRadius );

    m_start = VECTOR2I( QoROUND( t1.x ), QoROUND( t1.y ) );
    m_mid = VECTOR2I( QoROUND( mid.x ), QoROUND( mid.y ) );
    m_end = VECTOR2I( QoROUND( t2.x ), QoROUND( t2.y ) );
    updateCache();
}


SHAPE_ARC::SHAPE_ARC( const SHAPE_ARC& aOther, int aWidth ) :
        SHAPE_ARC( aOther )
{
    m_width = aWidth;
}


SHAPE* SHAPE_ARC::Clone() const
{
    return new SHAPE_ARC( *this );
}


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

        for( int q = int( std::ceil( lo / 90.0 ) ); q <= int( std::floor( hi / 90.0 ) ); ++q )
        {
            // Extreme points in 64 bits; a box edge beyond the range is clamped with a report.
            int64_t cx = m_center.x;
            int64_t cy = m_center.y;
            int64_t x = cx;
            int64_t y = cy;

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
    if( m_start == m_end )
        return EDA_ANGLE( 360.0 );

    double d = directionOf( m_center, m_end ) - directionOf( m_center, m_start );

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
    std::swap( m_start, m_end );
}


bool SHAPE_ARC::IsStraight() const
{
    VECTOR2L a( int64_t( m_mid.x ) - m_start.x, int64_t( m_mid.y ) - m_start.y );
    VECTOR2L b( int64_t( m_end.x ) - m_mid.x, int64_t( m_end.y ) - m_mid.y );

    return SEG( m_start, m_mid ).ApproxCollinear( SEG( m_mid, m_end ), 1 )
           && __int128( a.x ) * b.x + __int128( a.y ) * b.y > 0;
}


bool SHAPE_ARC::sweepContainsPoint( const VECTOR2I& aP ) const
{
    double a = GetStartAngle().AsDegrees();
    double s = GetCentralAngle().AsDegrees();
    double g = normalised( directionOf( m_center, aP ) );

    if( s >= 0 )
    {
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

    if( m_width != 0 )
        box.Inflate( QoROUND( m_width / 2.0 ) + 1 );

    if( aClearance != 0 )
        box.Inflate( aClearance );

    return box;
}


bool SHAPE_ARC::Collide( const VECTOR2I& aP, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    int64_t reach = int64_t( aClearance ) + m_width / 2;
    int     m = int( std::clamp<int64_t>( reach, 0, std::numeric_limits<int>::max() ) );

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

    if( l == 0 )
    {
        l = QoROUND( rA - len );
        n = VECTOR2D( m_center.x + r, m_center.y );
        RotatePoint( n, VECTOR2D( m_center ), EDA_ANGLE( -theta ) );
    }

    if( m_start != m_end )
    {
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
    int64_t reach = int64_t( aClearance ) + m_width / 2;
    int     m = int( std::clamp<int64_t>( reach, 0, std::numeric_limits<int>::max() ) );

    if( aSeg.IsDegenerate() )
        return Collide( aSeg.A, aClearance, aActual, aLocation );

    double   best = std::numeric_limits<double>::max();
    VECTOR2I bestOnArc;

    auto consider = [&]( double aDistance, const VECTOR2I& aOnArc )
    {
        if( aDistance < best )
        {
            best = aDistance;
            bestOnArc = aOnArc;
        }
    };

    if( m_radius >= STRAIGHT_RADIUS )
    {
        for( const SEG& piece : { SEG( m_start, m_mid ), SEG( m_mid, m_end ) } )
        {
            VECTOR2I onPiece;
            VECTOR2I onSeg;
            int64_t  distSq;
            piece.NearestPoints( aSeg, onPiece, onSeg, distSq );
            consider( std::sqrt( double( distSq ) ), onPiece );
        }
    }
    else
    {
        // The ends of the arc against the segment.
        consider( std::sqrt( double( aSeg.SquaredDistance( m_start ) ) ), m_start );
        consider( std::sqrt( double( aSeg.SquaredDistance( m_end ) ) ), m_end );

        // Points of the segment against the circle, where their direction lies in the sweep:
        // the ends, the point nearest the centre and the crossings with the circle.
        VECTOR2D c( m_center );
        VECTOR2D a( aSeg.A );
        VECTOR2D d( double( aSeg.B.x ) - aSeg.A.x, double( aSeg.B.y ) - aSeg.A.y );
        double   dd = d.x * d.x + d.y * d.y;
        double   t0 = std::clamp( ( ( c.x - a.x ) * d.x + ( c.y - a.y ) * d.y ) / dd, 0.0, 1.0 );

        std::vector<double> params = { 0.0, 1.0, t0 };

        double fx = a.x - c.x;
        double fy = a.y - c.y;
        double qb = 2 * ( fx * d.x + fy * d.y );
        double qc = fx * fx + fy * fy - m_radius * m_radius;
        double disc = qb * qb - 4 * dd * qc;

        if( disc >= 0 )
        {
            for( double sign : { -1.0, 1.0 } )
            {
                double t = ( -qb + sign * std::sqrt( disc ) ) / ( 2 * dd );

                if( t >= 0.0 && t <= 1.0 )
                    params.push_back( t );
            }
        }

        for( double t : params )
        {
            VECTOR2D p( a.x + d.x * t, a.y + d.y * t );
            double   len = std::hypot( p.x - c.x, p.y - c.y );

            if( len == 0.0 )
                continue;

            VECTOR2D onCircle( c.x + ( p.x - c.x ) * m_radius / len, c.y + ( p.y - c.y ) * m_radius / len );
            VECTOR2I onArc( QoROUND( onCircle.x ), QoROUND( onCircle.y ) );

            if( sweepContainsPoint( onArc ) )
                consider( std::abs( len - m_radius ), onArc );
        }
    }

    int distance = best >= double( std::numeric_limits<int>::max() ) ? std::numeric_limits<int>::max()
                                                                       : QoROUND( best );

    if( distance > m )
        return false;

    if( aActual )
        *aActual = std::max( 0, distance - m_width / 2 );

    if( aLocation )
        *aLocation = bestOnArc;

    return true;
}


void SHAPE_ARC::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    TransformArcToPolygon( aBuffer, m_start, m_mid, m_end, m_width, aError, aErrorLoc );
}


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


void SHAPE_ARC::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    RotatePoint( m_start, aCenter, aAngle );
    RotatePoint( m_end, aCenter, aAngle );
    RotatePoint( m_mid, aCenter, aAngle );
    updateCache();
}


void SHAPE_ARC::Move( const VECTOR2I& aVector )
{
    m_start += aVector;
    m_end += aVector;
    m_mid += aVector;
    updateCache();
}


SHAPE_LINE_CHAIN SHAPE_ARC::ToPolyline( int aMaxError, int* aEffectiveError ) const
{
    SHAPE_LINE_CHAIN chain;
    double           h = std::max( aMaxError * 0.5, 1.0 );
    double           rExt = m_width * 0.5 + m_radius;
    int              effective;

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
        double full = std::abs( angle ) > 0 ? double( n ) * 360.0 / std::abs( angle ) : double( n );
        int    perCircle = int( std::min( full, double( std::numeric_limits<int>::max() ) ) );
        int    c = PolygonRadiusDelta( radius, perCircle );
        double r = m_radius + c * 0.5;
        double start = GetStartAngle().AsDegrees();

        chain.Append( m_start );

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

    SHAPE_LINE_CHAIN outline = aRect.Outline();
    SHAPE_ARC        centreLine( *this, 0 );

    for( int i = 0; i < outline.SegmentCount(); ++i )
    {
        SEG      side = outline.Segment( i );
        int      actual = 0;
        VECTOR2I onArc;

        if( !centreLine.Collide( side, std::numeric_limits<int>::max(), &actual, &onArc ) )
            continue;

        VECTOR2I onRect = side.NearestPoint( onArc );
        int64_t  distSq = SEG( onArc, onRect ).SquaredLength();

        if( distSq < aDistSq )
        {
            aDistSq = distSq;
            aPtA = onArc;
            aPtB = onRect;
        }
    }

    return true;
}


std::ostream& operator<<( std::ostream& aStream, const SHAPE_ARC& aArc )
{
    return aStream << "Arc( P0=" << aArc.GetP0() << " P1=" << aArc.GetP1() << " Mid=" << aArc.GetArcMid()
                   << " Width=" << aArc.GetWidth() << " )";
}
