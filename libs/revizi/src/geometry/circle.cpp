/*
 * Answers geometric questions about a circle with an integer centre and radius, and builds one
 * that touches two lines and passes through a point. Differences and lengths are taken in 64 bits
 * or double and turned into int coordinates at the end, because two int coordinates can differ by
 * almost 2^32. Line hits come from a single routine, which the segment test filters and the
 * tangent construction reuses to find candidate centres and scaling points. Only that construction
 * changes the circle; the queries leave it as it is.
 */
#include <geometry/circle.h>

#include <cmath>
#include <limits>

#include <wx/debug.h>

#include <math/util.h>
#include <trigo.h>


namespace
{
/// The rounded length of a 64-bit vector, not clamped: exact on the axes, |x| sqrt(2) on diagonals.
int64_t norm64( int64_t aX, int64_t aY )
{
    int64_t ax = aX < 0 ? -aX : aX;
    int64_t ay = aY < 0 ? -aY : aY;

    if( ax == ay )
        return std::llround( double( ax ) * 1.4142135623730951 );

    if( ax == 0 )
        return ay;

    if( ay == 0 )
        return ax;

    return std::llround( std::hypot( double( aX ), double( aY ) ) );
}

int64_t normBetween( const VECTOR2I& aA, const VECTOR2I& aB )
{
    return norm64( int64_t( aA.x ) - aB.x, int64_t( aA.y ) - aB.y );
}

VECTOR2I add( const VECTOR2I& aA, int64_t aX, int64_t aY )
{
    return VECTOR2I( QoROUND( double( int64_t( aA.x ) + aX ) ), QoROUND( double( int64_t( aA.y ) + aY ) ) );
}
} // namespace


bool CIRCLE::Contains( const VECTOR2I& aP ) const
{
    // A point counts as on the circle within 4 units either way: with radius 100, distances from
    // 96 to 104 pass.
    int64_t d = normBetween( aP, Center );
    return int64_t( Radius ) - 4 <= d && d <= int64_t( Radius ) + 4;
}


bool CIRCLE::PointInside( const VECTOR2I& aP ) const
{
    // The distance is measured wide; a point 2^32 away is far outside, not nearby.
    return normBetween( aP, Center ) < Radius;
}


VECTOR2I CIRCLE::NearestPoint( const VECTOR2I& aP ) const
{
    VECTOR2L v( int64_t( aP.x ) - Center.x, int64_t( aP.y ) - Center.y );

    // The centre is equally far from the whole circle and a zero vector has no direction to
    // resize, so the point in the +x direction is taken.
    if( v.x == 0 && v.y == 0 )
        v = VECTOR2L( 1, 0 );

    // Resized in double: the 64-bit difference does not fit the integer form.
    VECTOR2D r = VECTOR2D( double( v.x ), double( v.y ) ).Resize( double( Radius ) );
    return VECTOR2I( QoROUND( Center.x + r.x ), QoROUND( Center.y + r.y ) );
}


VECTOR2D CIRCLE::NearestPoint( const VECTOR2D& aP ) const
{
    VECTOR2D v( aP.x - Center.x, aP.y - Center.y );

    if( v.x == 0.0 && v.y == 0.0 )
        v = VECTOR2D( 1.0, 0.0 );

    VECTOR2D r = v.Resize( double( Radius ) );
    return VECTOR2D( Center.x + r.x, Center.y + r.y );
}


std::vector<VECTOR2I> CIRCLE::Intersect( const CIRCLE& aCircle ) const
{
    std::vector<VECTOR2I> result;

    const int64_t r1 = Radius;
    const int64_t r2 = aCircle.Radius;
    const int64_t dx = int64_t( aCircle.Center.x ) - Center.x;
    const int64_t dy = int64_t( aCircle.Center.y ) - Center.y;
    const int64_t d = norm64( dx, dy );

    // Too far apart, one inside the other, or concentric: no points. The d == 0 test also protects
    // the division below, and it covers identical circles.
    if( r1 + r2 < d || d < std::abs( r1 - r2 ) || d == 0 )
        return result;

    // Squares of far centres pass 2^63: 128 bits.
    __int128 l = ( __int128( r1 ) * r1 + __int128( d ) * d - __int128( r2 ) * r2 ) / ( 2 * __int128( d ) );
    // l is the distance along the centre line to the common chord, h is half that chord. Radii 5
    // and 5 at d = 8 give l = (25 + 64 - 25) / 16 = 4, m = 25 - 16 = 9 and h = 3: the points lie 4
    // along and 3 to either side.
    __int128 m = __int128( r1 ) * r1 - l * l;

    if( m < 0 )
        return result;

    int64_t h = QoROUND<double, int64_t>( std::sqrt( double( m ) ) );

    // With u the direction to the other centre and n = (-u.y, u.x): C1 + l u + h n, then - h n.
    auto place = [&]( int64_t aH )
    {
        VECTOR2D p = VECTOR2D( double( l ), double( aH ) );
        RotatePoint( p, -EDA_ANGLE( VECTOR2L( dx, dy ) ) );
        return VECTOR2I( QoROUND( Center.x + p.x ), QoROUND( Center.y + p.y ) );
    };

    result.push_back( place( h ) );

    // Touching circles have h = 0, where both placements coincide, so one point is returned.
    if( h != 0 )
        result.push_back( place( -h ) );

    return result;
}


// Works from the foot q of the centre on the line. With radius 100, d = 60 gives h = 80 and two
// points 80 either side of q, d = 98 gives q alone, and d = 105 gives nothing. Of two points, the
// one in the direction from A to B comes first.
std::vector<VECTOR2I> CIRCLE::IntersectLine( const SEG& aLine ) const
{
    std::vector<VECTOR2I> result;

    VECTOR2I q = aLine.LineProject( Center );
    int64_t  d = normBetween( q, Center );

    if( d > int64_t( Radius ) + 4 )
        return result;

    if( d >= int64_t( Radius ) - 4 )
    {
        result.push_back( q );
        return result;
    }

    double   h = std::trunc( std::sqrt( double( Radius ) * Radius - double( d ) * d ) );
    VECTOR2D dir( double( aLine.B.x ) - aLine.A.x, double( aLine.B.y ) - aLine.A.y );
    VECTOR2D s = dir.Resize( h );
    int64_t  sx = QoROUND<double, int64_t>( s.x );
    int64_t  sy = QoROUND<double, int64_t>( s.y );

    result.push_back( add( q, sx, sy ) );
    result.push_back( add( q, -sx, -sy ) );
    return result;
}


std::vector<VECTOR2I> CIRCLE::Intersect( const SEG& aSeg ) const
{
    std::vector<VECTOR2I> result;

    for( const VECTOR2I& p : IntersectLine( aSeg ) )
    {
        if( aSeg.Contains( p ) )
            result.push_back( p );
    }

    return result;
}


CIRCLE& CIRCLE::ConstructFromTanTanPt( const SEG& aLineA, const SEG& aLineB, const VECTOR2I& aP )
{
    if( aLineA.ApproxParallel( aLineB ) )
    {
        const VECTOR2I& aa = aLineA.A;
        VECTOR2I        q = aLineB.LineProject( aa );
        VECTOR2I        mid( QoROUND( aa.x + ( double( q.x ) - aa.x ) * 0.5 ),
                             QoROUND( aa.y + ( double( q.y ) - aa.y ) * 0.5 ) );

        // The radius is half the gap between the lines. Center is set to aP only for the next
        // step: the centres sought lie on the midline one radius from aP, which is where this
        // temporary circle meets it. Both fields have already changed if there are no hits.
        Radius = int( std::min<int64_t>( normBetween( mid, aa ), std::numeric_limits<int>::max() ) );
        Center = aP;

        std::vector<VECTOR2I> possibleCenters = IntersectLine( aLineA.ParallelSeg( mid ) );

        if( !( possibleCenters.size() > 0 ) )
        {
            wxASSERT_MSG( possibleCenters.size() > 0, wxS( "No solutions exist!" ) );
            return *this;
        }

        Center = normBetween( possibleCenters.front(), aa ) <= normBetween( possibleCenters.back(), aa )
                         ? possibleCenters.front()
                         : possibleCenters.back();
        return *this;
    }

    std::optional<VECTOR2I> intersectCalc = aLineA.Intersect( aLineB, false, true );

    if( !intersectCalc )
    {
        wxASSERT_MSG( intersectCalc, wxS( "Lines do not intersect but are not parallel?" ) );
        return *this;
    }

    const VECTOR2I i = *intersectCalc;

    if( i == aP )
    {
        Radius = 0;
        Center = i;
        return *this;
    }

    // The farther end gives each line a direction away from i even when its other end lies on i.
    auto farEnd = [&]( const SEG& aLine )
    {
        return normBetween( aLine.A, i ) > normBetween( aLine.B, i ) ? aLine.A : aLine.B;
    };

    VECTOR2I fa = farEnd( aLineA );
    VECTOR2I fb = farEnd( aLineB );
    SEG      bisector( i, ArcMiddlePoint( fa, fb, i, true ) );
    // pp and r form a trial circle centred on the bisector and touching both lines. Scaling it
    // about i until its point h reaches aP gives the wanted circle: if h is 50 from i and aP is
    // 100 away on the same side, the scale is 2.
    VECTOR2I pp = bisector.LineProject( aP );
    int      r = aLineA.LineDistance( pp );

    std::vector<VECTOR2I> hProjections = CIRCLE( pp, r ).IntersectLine( SEG( i, aP ) );

    if( !( hProjections.size() > 0 ) )
    {
        wxASSERT_MSG( hProjections.size() > 0, wxS( "No solutions exist!" ) );
        return *this;
    }

    // The hit nearer to i needs the larger scale, so the bigger of the two possible circles is
    // built.
    VECTOR2I h = normBetween( hProjections.front(), i ) <= normBetween( hProjections.back(), i )
                         ? hProjections.front()
                         : hProjections.back();

    VECTOR2I pa = aLineA.LineProject( pp );
    VECTOR2I pb = aLineB.LineProject( pp );
    // Takes the line whose foot is farther from aP, aLineB on a tie. If aP lies on one of the
    // lines, h falls on that line's foot, and a segment between the two would have no direction.
    bool     useA = SEG( pb, aP ).SquaredLength() < SEG( pa, aP ).SquaredLength();

    const SEG&     line = useA ? aLineA : aLineB;
    const VECTOR2I pl = useA ? pa : pb;

    // Scaling keeps directions, so the parallel to foot-h through aP meets the chosen line at the
    // final tangent point.
    std::optional<VECTOR2I> tangent = line.Intersect( SEG( pl, h ).ParallelSeg( aP ), false, true );

    if( !tangent )
    {
        if( useA )
        {
            std::optional<VECTOR2I>& actTanA = tangent;
            wxASSERT_MSG( actTanA, wxS( "No solutions exist!" ) );
        }
        else
        {
            std::optional<VECTOR2I>& actTanB = tangent;
            wxASSERT_MSG( actTanB, wxS( "No solutions exist!" ) );
        }

        return *this;
    }

    std::optional<VECTOR2I> actCenter = line.PerpendicularSeg( *tangent ).Intersect( bisector, false, true );

    if( !actCenter )
    {
        wxASSERT_MSG( actCenter, wxS( "No solutions exist!" ) );
        return *this;
    }

    Center = *actCenter;
    // Measured from the integer centre, so Center has to be set first.
    Radius = line.LineDistance( Center );
    return *this;
}
