/*
 * Turns circles, rings, thick segments, thick arcs, rounded or chamfered rectangles and trapezoids
 * into straight-edged polygons, with ERROR_LOC choosing the side of the true shape on which the
 * approximation error falls. Circles and ovals take their vertex count and radius from
 * circleSteps, and thick arcs are chained from AppendArcPolyline pieces. Rectangles and trapezoids
 * become a POLY_CORNER list around the origin, which CornerListToPolygon inflates and rounds
 * before the result is rotated and then moved into place. No state is kept between calls; results
 * are added to the caller's buffer.
 */
#include <convert_basic_shapes_to_polygon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include <wx/debug.h>
#include <wx/log.h>

#include <geometry/geometry_utils.h>
#include <geometry/seg.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <math/util.h>
#include <trigo.h>


namespace
{
constexpr int64_t INT_HI = std::numeric_limits<int>::max();
constexpr int64_t INT_LO = std::numeric_limits<int>::min();

/// A 64-bit coordinate limited to the int range, with a report when it did not fit.
int clampReport( int64_t aValue )
{
    if( aValue < INT_LO || aValue > INT_HI )
    {
        reviziLogOverflow( double( aValue ), typeid( int ).name() );
        return int( std::clamp( aValue, INT_LO, INT_HI ) );
    }

    return int( aValue );
}

/// aCentre plus the vector (aX, aY) rounded the way an integer rotation rounds it.
VECTOR2I place( const VECTOR2I& aCentre, double aX, double aY )
{
    // The offset is rounded before the centre is added, so a shape keeps the same vertices
    // relative to its centre wherever it is placed. The sum is taken in 64 bits and only then
    // limited to int.
    int64_t x = QoROUND<double, int64_t>( aX );
    int64_t y = QoROUND<double, int64_t>( aY );
    return VECTOR2I( clampReport( aCentre.x + x ), clampReport( aCentre.y + y ) );
}

/// (aRadius, 0) turned by aDegrees the way `RotatePoint` turns.
VECTOR2D turned( double aRadius, double aDegrees )
{
    VECTOR2D v( aRadius, 0.0 );
    RotatePoint( v, EDA_ANGLE( aDegrees ) );
    return v;
}

/// Vertex count and vertex radius of a full circle.
void circleSteps( int aRadius, int aError, ERROR_LOC aErrorLoc, int aMinSegCount, int& aCount, int64_t& aVertexRadius )
{
    int n = GetArcToSegmentCount( aRadius, aError, EDA_ANGLE( 360.0 ) );
    n = std::max( n, aMinSegCount );
    // Rounds up to a multiple of 8, so 33 becomes 40. The cap INT_HI - 7 is itself a multiple of
    // 8, so the limit keeps that property too.
    n = int( std::min<int64_t>( ( int64_t( n ) + 7 ) / 8 * 8, INT_HI - 7 ) );

    aCount = n;
    aVertexRadius = aRadius;

    // Vertices on the true circle leave the edges cutting inside it, so ERROR_OUTSIDE moves the
    // vertices outwards. The sum is 64-bit because a radius near INT_HI would overflow an int.
    if( aErrorLoc == ERROR_OUTSIDE )
        aVertexRadius += ArcRadiusCorrection( PolygonRadiusDelta( aRadius, n ) );
}

// Passes the vertices to aAdd one by one, which lets the chain and the polygon set overloads share
// the same geometry.
template <typename ADD>
void circleVertices( const VECTOR2I& aCenter, int aRadius, int aError, ERROR_LOC aErrorLoc, int aMinSegCount, ADD aAdd )
{
    int     n;
    int64_t radius;
    circleSteps( aRadius, aError, aErrorLoc, aMinSegCount, n, radius );

    double step = 360.0 / n;

    for( int i = 0; i < n; ++i )
    {
        // Starting half a step off the axis puts the middle of an edge, not a vertex, on each
        // axis. With n = 8 the angles are 22.5, 67.5, 112.5 and so on; since n is a multiple of 8,
        // the circle is symmetric about both axes and both diagonals.
        VECTOR2D v = turned( double( radius ), step / 2 + i * step );
        aAdd( place( aCenter, v.x, v.y ) );
    }
}

/// The point at aDegrees (from +x toward +y) on the circle, exact at multiples of 45 degrees.
VECTOR2I onCircle( const VECTOR2I& aCenter, double aRadius, double aDegrees )
{
    EDA_ANGLE a( aDegrees );
    return VECTOR2I( QoROUND( aCenter.x + aRadius * a.Cos() ), QoROUND( aCenter.y + aRadius * a.Sin() ) );
}

// Cross product in double: the products of two full-range int coordinates would overflow int
// arithmetic. The caller uses only the sign.
double crossWide( const VECTOR2I& aA, const VECTOR2I& aB )
{
    return double( aA.x ) * aB.y - double( aA.y ) * aB.x;
}
} // namespace


// Appends to whatever the chain already holds and then closes it. TransformRingToPolygon uses this
// overload to fill a hole in place.
void TransformCircleToPolygon( SHAPE_LINE_CHAIN& aBuffer, const VECTOR2I& aCenter, int aRadius, int aError,
                               ERROR_LOC aErrorLoc, int aMinSegCount )
{
    circleVertices( aCenter, aRadius, aError, aErrorLoc, aMinSegCount,
                    [&]( const VECTOR2I& aP ) { aBuffer.Append( aP ); } );
    aBuffer.SetClosed( true );
}


void TransformCircleToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aCenter, int aRadius, int aError,
                               ERROR_LOC aErrorLoc, int aMinSegCount )
{
    aBuffer.NewOutline();

    VECTOR2I first;
    bool     haveFirst = false;

    circleVertices( aCenter, aRadius, aError, aErrorLoc, aMinSegCount,
                    [&]( const VECTOR2I& aP )
                    {
                        if( !haveFirst )
                        {
                            first = aP;
                            haveFirst = true;
                        }

                        aBuffer.Append( aP.x, aP.y );
                    } );

    // The outline ends with a copy of its first vertex, which is why the lambda remembers it.
    if( haveFirst )
        aBuffer.Append( first.x, first.y, -1, -1, true );
}


void TransformRingToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aCentre, int aRadius, int aWidth,
                             int aError, ERROR_LOC aErrorLoc )
{
    // The outer radius is derived from this one plus the full width, so an odd width is not lost
    // to the integer division: radius 100 and width 5 give 98 and 103.
    int64_t inner = int64_t( aRadius ) - aWidth / 2;

    // When the stroke reaches the centre there is no hole left, and the ring becomes a plain disc.
    if( inner <= 0 )
    {
        int disc = int( std::min<int64_t>( int64_t( aRadius ) + aWidth / 2, INT_HI ) );
        TransformCircleToPolygon( aBuffer, aCentre, disc, aError, aErrorLoc, 0 );
        return;
    }

    int            outer = int( std::min<int64_t>( inner + aWidth, INT_HI ) );
    SHAPE_POLY_SET ring;

    TransformCircleToPolygon( ring, aCentre, outer, aError, aErrorLoc, 0 );
    ring.NewHole();
    // The hole takes the opposite error side. To keep the whole ring covered under ERROR_OUTSIDE
    // the hole must not grow, so its vertices stay on the inner circle; otherwise the hole is the
    // one that is enlarged.
    TransformCircleToPolygon( ring.Hole( 0, 0 ), aCentre, int( inner ), aError,
                              aErrorLoc == ERROR_OUTSIDE ? ERROR_INSIDE : ERROR_OUTSIDE, 0 );
    // Done on the local set, so polygons already in aBuffer are not touched by the fracture.
    ring.Fracture( true );
    aBuffer.Append( ring );
}


// Builds the outline in a local frame with the anchor at the origin and the other end at (length,
// 0), clips it with a rectangle, and appends the result. The vertex radius f may be larger than
// the half width r, which is what makes the clipping necessary.
void TransformOvalToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth,
                             int aError, ERROR_LOC aErrorLoc, int aMinSegCount )
{
    const int r = aWidth / 2;
    int       n;
    int64_t   f;
    circleSteps( r, aError, aErrorLoc, aMinSegCount, n, f );

    const double step = 360.0 / n;

    // Built along +x from the anchor, so that the direction never points left.
    const VECTOR2I& anchor = aEnd.x < aStart.x ? aEnd : aStart;
    const VECTOR2I& other = aEnd.x < aStart.x ? aStart : aEnd;
    const VECTOR2L  v( int64_t( other.x ) - anchor.x, int64_t( other.y ) - anchor.y );
    const double    length = double( VECTOR2D( double( v.x ), double( v.y ) ).Length() );
    const EDA_ANGLE direction( v );

    std::vector<VECTOR2D> local;
    local.emplace_back( length, double( f ) );

    // Cap around the far end. The half-step start mirrors circleVertices: with n = 8 the angles
    // are 22.5, 67.5, 112.5 and 157.5, so each cap gets n / 2 points between the ends of the
    // straight sides.
    for( double a = step / 2; a < 180.0; a += step )
    {
        VECTOR2D p( 0.0, double( f ) );
        RotatePoint( p, EDA_ANGLE( a ) );
        local.emplace_back( length + p.x, p.y );
    }

    local.emplace_back( length, -double( f ) );
    local.emplace_back( 0.0, -double( f ) );

    for( double a = step / 2; a < 180.0; a += step )
    {
        VECTOR2D p( 0.0, -double( f ) );
        RotatePoint( p, EDA_ANGLE( a ) );
        local.push_back( p );
    }

    local.emplace_back( 0.0, double( f ) );

    // Placed in double and rounded once, so that an oval spanning the whole coordinate range keeps
    // its extent; the rectangle then cuts the straight sides back to half the width.
    auto toWorld = [&]( const VECTOR2D& aLocal )
    {
        VECTOR2D p = aLocal;
        // The angle is negated because RotatePoint turns the opposite way from the angle of a
        // vector, which runs from +x toward +y.
        RotatePoint( p, -direction );
        return place( anchor, p.x, p.y );
    };

    SHAPE_POLY_SET oval;
    oval.NewOutline();

    for( const VECTOR2D& p : local )
        oval.Append( toWorld( p ) );

    // The rectangle reaches past both caps by 2 units, so its short sides cut nothing and only the
    // long sides at +r and -r trim the oval.
    const double   reach = double( f ) + 2.0;
    SHAPE_POLY_SET band;
    band.NewOutline();
    band.Append( toWorld( VECTOR2D( -reach, r ) ) );
    band.Append( toWorld( VECTOR2D( -reach, -r ) ) );
    band.Append( toWorld( VECTOR2D( length + reach, -r ) ) );
    band.Append( toWorld( VECTOR2D( length + reach, r ) ) );

    oval.BooleanIntersection( band );
    aBuffer.Append( oval );
}


// Appends an arc given by centre and angles, and returns the step count k. ERROR_INSIDE gives k +
// 1 points on the circle; otherwise there are k + 2, with the two ends on the circle and the k
// points between them pushed outwards. A negative sweep makes d negative and walks the other way.
int AppendArcPolyline( SHAPE_LINE_CHAIN& aChain, const VECTOR2I& aCenter, int aRadius, const EDA_ANGLE& aStartAngle,
                       const EDA_ANGLE& aArcAngle, double aAccuracy, ERROR_LOC aErrorLoc )
{
    const double s = aStartAngle.AsDegrees();
    const double arc = aArcAngle.AsDegrees();
    const double radius = aRadius;

    // No sweep: the start point alone (the step count below divides by the sweep).
    if( arc == 0.0 )
    {
        aChain.Append( onCircle( aCenter, radius, s ) );
        return 0;
    }

    // A radius below the accuracy gets two steps without asking for a segment count.
    int    k = 2;
    double d = arc / 2;

    if( radius >= aAccuracy )
    {
        k = GetArcToSegmentCount( aRadius, int( aAccuracy ), aArcAngle );
        k = int( std::min<int64_t>( int64_t( k ) + 1, INT_HI ) );
        d = arc / k;
    }

    if( aErrorLoc == ERROR_INSIDE )
    {
        for( int i = 0; i <= k; ++i )
            aChain.Append( onCircle( aCenter, radius, s + i * d ) );

        return k;
    }

    // Number of steps a full circle would have at this spacing, needed for the radius correction.
    // For example, k = 9 over 180 degrees gives 18. A negative sweep makes it negative, hence the
    // abs below.
    int m = QoROUND( radius >= aAccuracy ? k * 360.0 / arc : 720.0 / arc );
    int g = PolygonRadiusDelta( aRadius, std::abs( m ) );

    aChain.Append( onCircle( aCenter, radius, s ) );

    // The raised points sit in the middle of each step: with k = 9 and a sweep of 180 they lie at
    // 10, 30 and so on up to 170 degrees past the start. The ends stay at the true radius so that
    // neighbouring pieces of a chain meet.
    for( int i = 0; i < k; ++i )
        aChain.Append( onCircle( aCenter, radius + g, s + d / 2 + i * d ) );

    aChain.Append( onCircle( aCenter, radius, s + arc ) );
    return k;
}


// Appends the arc through three points, with its radius changed by aRadiusOffset, and returns the
// step count. When no usable arc exists it uses the straight line from aStart to aEnd, without the
// offset, and returns 0.
int AppendArcPolyline( SHAPE_LINE_CHAIN& aChain, const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd,
                       double aAccuracy, double aRadiusOffset, ERROR_LOC aErrorLoc )
{
    ARC_CHORD_GEOMETRY arc;

    if( !arc.Init( aStart, aMid, aEnd ) )
    {
        aChain.Append( aStart );

        if( aEnd != aStart )
            aChain.Append( aEnd );

        return 0;
    }

    const double central = arc.CentralAngle();

    // Written as a negated comparison so that a NaN angle is caught as well as zero or a negative
    // one.
    if( !( central > 0.0 ) )
    {
        aChain.Append( aStart );
        aChain.Append( aEnd );
        return 0;
    }

    const VECTOR2D centre = arc.Center();
    const double   half = central / 2;
    const double   radius = arc.radius + aRadiusOffset;
    // The offset can make the radius negative, so the magnitude is used for the segment count. It
    // is limited while still a double because converting a larger value to int is undefined.
    const int      rounded = int( std::min( std::round( std::abs( radius ) ), double( INT_HI ) ) );
    const double   centralDegrees = central / EDA_ANGLE::DEGREES_TO_RADIANS;

    int    k = 2;
    double d = central / 2;

    if( rounded >= aAccuracy )
    {
        k = GetArcToSegmentCount( rounded, int( aAccuracy ), EDA_ANGLE( centralDegrees ) );
        k = int( std::min<int64_t>( int64_t( k ) + 1, INT_HI ) );
        d = central / k;
    }

    std::vector<std::pair<double, double>> points;   // (phi, radius)

    // Stays 0 unless the error goes outside, and 0 selects the branch with all points on the
    // circle.
    int m = aErrorLoc == ERROR_OUTSIDE ? QoROUND( k * 360.0 / centralDegrees ) : 0;

    if( aErrorLoc == ERROR_INSIDE || m == 0 )
    {
        for( int i = 0; i <= k; ++i )
            points.emplace_back( -half + i * d, radius );
    }
    else
    {
        int g = PolygonRadiusDelta( rounded, std::abs( m ) );

        points.emplace_back( -half, radius );

        for( int i = 0; i < k; ++i )
            points.emplace_back( -half + ( i + 0.5 ) * d, radius + g );

        points.emplace_back( half, radius );
    }

    for( const auto& [phi, q] : points )
    {
        // The angle phi is measured from the middle of the arc, so it runs from -half at aStart to
        // +half at aEnd. At phi = 0 the point lies straight against the normal from the centre.
        double x = centre.x + q * ( arc.chordDir.x * std::sin( phi ) - arc.normal.x * std::cos( phi ) );
        double y = centre.y + q * ( arc.chordDir.y * std::sin( phi ) - arc.normal.y * std::cos( phi ) );

        // Must come before the rounding, since these values would not fit an int. The isfinite
        // tests are needed because a NaN passes both magnitude comparisons.
        if( !std::isfinite( x ) || !std::isfinite( y ) || std::abs( x ) > double( INT_HI ) || std::abs( y ) > double( INT_HI ) )
        {
            wxLogDebug( wxS( "Arc approximation overflow: falling back to straight segment." ) );
            aChain.Clear();
            aChain.Append( aStart );
            aChain.Append( aEnd );
            return 0;
        }

        aChain.Append( VECTOR2I( QoROUND( x ), QoROUND( y ) ) );
    }

    return k;
}


// Chains four pieces into one closed outline: a cap at the first end, the outer arc, a cap at the
// second end and the inner arc back. Each piece has to start where the previous one stopped, so
// the order of the calls and the start angles belong together.
void TransformArcToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aStart, const VECTOR2I& aMid,
                            const VECTOR2I& aEnd, int aWidth, int aError, ERROR_LOC aErrorLoc )
{
    int flatness = SEG( aStart, aEnd ).Distance( aMid );

    // An almost straight arc has a huge, poorly defined radius, so it is drawn as an oval. The
    // width grows by the flatness to make up for the bend.
    if( flatness <= 1 )
    {
        int width = int( std::min<int64_t>( int64_t( aWidth ) + flatness, INT_HI ) );
        TransformOvalToPolygon( aBuffer, aStart, aEnd, width, aError, aErrorLoc, 0 );
        return;
    }

    VECTOR2I first = aStart;
    VECTOR2I second = aEnd;

    VECTOR2I chord( int( std::clamp<int64_t>( int64_t( aEnd.x ) - aStart.x, INT_LO, INT_HI ) ),
                    int( std::clamp<int64_t>( int64_t( aEnd.y ) - aStart.y, INT_LO, INT_HI ) ) );
    VECTOR2I toMid( int( std::clamp<int64_t>( int64_t( aMid.x ) - aStart.x, INT_LO, INT_HI ) ),
                    int( std::clamp<int64_t>( int64_t( aMid.y ) - aStart.y, INT_LO, INT_HI ) ) );

    // Orders the ends so that the angle rises from first to second. With ends (-10, 0) and (10, 0)
    // and middle (0, -10) the cross product is negative, nothing is swapped, and the angles run
    // from 180 to 360. The caps below rely on this direction.
    if( crossWide( chord, toMid ) > 0 )
        std::swap( first, second );

    ARC_CHORD_GEOMETRY arc;

    if( !arc.Init( first, aMid, second ) || !( arc.CentralAngle() > 0.0 ) )
    {
        TransformOvalToPolygon( aBuffer, aStart, aEnd, aWidth, aError, aErrorLoc, 0 );
        return;
    }

    const int    hw = aWidth / 2;
    const double angle0 = arc.StartAngle();
    const double angle1 = arc.EndAngle();
    ERROR_LOC    opposite = aErrorLoc == ERROR_OUTSIDE ? ERROR_INSIDE : ERROR_OUTSIDE;

    SHAPE_POLY_SET   result;
    SHAPE_LINE_CHAIN outline;

    // This cap starts on the inner side of the band, at angle0 - 180, and ends at angle0 on the
    // outer side, where the outer arc begins. The cap at the other end goes from the outer side at
    // angle1 back to the inner side.
    AppendArcPolyline( outline, first, hw, EDA_ANGLE( angle0 - 180.0 ), EDA_ANGLE( 180.0 ), aError, aErrorLoc );
    AppendArcPolyline( outline, first, aMid, second, aError, hw, aErrorLoc );
    AppendArcPolyline( outline, second, hw, EDA_ANGLE( angle1 ), EDA_ANGLE( 180.0 ), aError, aErrorLoc );

    // With a half width that reaches the centre there is no inner arc, and closing the chain joins
    // the two caps directly. Otherwise the arc runs backwards and takes the opposite error side,
    // because enlarging the inner edge would thin the band.
    if( arc.radius - hw > 0 )
        AppendArcPolyline( outline, second, aMid, first, aError, -hw, opposite );

    outline.SetClosed( true );
    aBuffer.AddOutline( outline );
}


void RemoveRepeatedCorners( std::vector<POLY_CORNER>& aCorners )
{
    // Runs backwards so that an erase does not shift corners still to be visited. The wrap
    // compares the last corner with the first: A, A, B, A loses its last A, then its first,
    // leaving A, B. The radius of the erased corner goes with it.
    for( size_t i = aCorners.size(); i-- > 0; )
    {
        if( aCorners.size() < 2 )
            break;

        size_t next = ( i + 1 ) % aCorners.size();

        if( aCorners[i].m_position == aCorners[next].m_position )
            aCorners.erase( aCorners.begin() + i );
    }
}


// Replaces each corner by an arc tangent to its two edges, after moving it outwards by aInflation.
// Corners must run in the order used by the callers here, (-w, -h), (w, -h), (w, h), (-w, h),
// because the inward side is derived from the edge direction. An empty list leaves an empty
// outline.
void CornerListToPolygon( SHAPE_POLY_SET& aBuffer, const std::vector<POLY_CORNER>& aCorners, int aInflation,
                          int aError, ERROR_LOC aErrorLoc )
{
    aBuffer.NewOutline();

    // Two equal corners in a row have no edge between them to take an angle from.
    std::vector<POLY_CORNER> corners = aCorners;
    RemoveRepeatedCorners( corners );

    const size_t count = corners.size();

    auto add = [&]( const VECTOR2I& aP )
    {
        aBuffer.Append( aP );
    };

    for( size_t i = 0; i < count; ++i )
    {
        const VECTOR2I prev = corners[( i + count - 1 ) % count].m_position;
        const VECTOR2I next = corners[( i + 1 ) % count].m_position;
        VECTOR2I       pos = corners[i].m_position;
        int            r = corners[i].m_radius;

        VECTOR2I in = pos - prev;
        VECTOR2I out = next - pos;
        // The incoming edge turned by a quarter, pointing into the polygon: an edge along +x at
        // the top, y = -h, gives +y.
        VECTOR2I nL( -in.y, in.x );

        if( aInflation == 0 && r == 0 )
        {
            add( pos );
            continue;
        }

        double theta;
        double tf;

        // Right angles are set exactly, which spares rectangles the rounding of acos and tan.
        if( ( in.x == 0 && out.y == 0 ) || ( in.y == 0 && out.x == 0 ) )
        {
            theta = 90.0;
            tf = 1.0;
        }
        else
        {
            double lengths = double( in.Length() ) * double( out.Length() );
            double c = lengths > 0 ? double( in.Dot( out ) ) / lengths : 1.0;
            double radians = std::acos( std::clamp( c, -1.0, 1.0 ) );
            theta = radians / EDA_ANGLE::DEGREES_TO_RADIANS;
            // theta is the change of direction at the corner, so this is the tangent of half the
            // interior angle. It links the radius to the tangent length: a turn of 60 degrees
            // gives 1.732, and a radius of 100 then starts 57 before the corner.
            tf = std::tan( ( M_PI - radians ) / 2 );
        }

        if( aInflation != 0 && tf != 0.0 )
        {
            r = int( std::clamp<int64_t>( int64_t( r ) + aInflation, INT_LO, INT_HI ) );
            // Moves the corner to where the two shifted edges meet: forward along the incoming
            // edge and outwards across it. At a right angle with inflation 10 that is 10 each way.
            pos += in.Resize( int( std::trunc( aInflation / tf ) ) ) + nL.Resize( -aInflation );
        }

        const int    ns = std::max( 16, GetArcToSegmentCount( r, aError, EDA_ANGLE( 360.0 ) ) );
        const double step = 360.0 / ns;
        double       a0;

        if( theta == 0.0 )
        {
            a0 = step;
        }
        else if( theta > step )
        {
            double rest = theta;

            while( rest > step )
                rest -= step;

            // Centres the points on the arc by sharing the remainder between both ends. For theta
            // = 90 and step = 14.4 the remainder is 3.6 and a0 is 9, so the points run 9, 23.4 up
            // to 81, leaving 9 at the far end as well.
            a0 = ( rest + step ) / 2;
        }
        else
        {
            a0 = ( theta + step ) / 2;
        }

        const int      dist = tf > 0 ? int( std::trunc( r / tf ) ) : 0;
        const VECTOR2I t1 = pos - in.Resize( dist );
        const VECTOR2I cc = t1 + nL.Resize( r );
        // The line from the corner to the arc centre is the axis of symmetry, so reflecting a
        // point on the incoming edge gives its partner on the outgoing edge.
        const SEG      bisector( pos, cc );

        auto onArc = [&]( const VECTOR2I& aFrom, double aAngle )
        {
            VECTOR2I v = aFrom - cc;
            RotatePoint( v, EDA_ANGLE( -aAngle ) );
            return cc + v;
        };

        if( aErrorLoc == ERROR_INSIDE )
        {
            add( t1 );

            for( double a = a0; a < theta; a += step )
                add( onArc( t1, a ) );

            add( bisector.ReflectPoint( t1 ) );
            continue;
        }

        const int      g = ArcRadiusCorrection( PolygonRadiusDelta( r, ns ) );
        // Start of the enlarged arc, which has the same centre but lies outside the incoming edge
        // by g. Its first points may therefore lie beyond the edge and have to be cut off.
        const VECTOR2I t1g = t1 + nL.Resize( -g );
        const SEG      edge( pos - in, pos );
        VECTOR2I       last = pos;
        double         limit = theta;

        if( a0 < theta )
        {
            VECTOR2I prevPoint = t1g;
            double   a = a0;

            while( true )
            {
                VECTOR2I q = onArc( t1g, a );
                a += step;

                // True once q has come back to the inner side of the incoming edge. The outline
                // then enters the arc where the line from the previous point crosses that edge,
                // and leaves it at the mirrored point.
                if( in.Cross( q - ( pos - in ) ) > 0 )
                {
                    std::optional<VECTOR2I> intersect = SEG( prevPoint, q ).Intersect( edge, false, true );

                    if( !intersect )
                    {
                        wxASSERT_MSG( intersect, wxS( "No solutions exist!" ) );
                        return;
                    }

                    add( *intersect );
                    add( q );
                    last = bisector.ReflectPoint( *intersect );

                    for( ; a < limit; a += step )
                        add( onArc( t1g, a ) );

                    break;
                }

                // Each point skipped at the start drops its mirror image at the end. With theta =
                // 90 and step = 22.5, skipping 22.5 lowers the limit to 67.5, so only the point at
                // 45 can remain.
                limit -= step;

                if( !( limit > a ) )
                    break;

                prevPoint = q;
            }
        }

        // Still the plain corner if no arc point came inside the edges; otherwise the mirrored
        // crossing on the outgoing edge.
        add( last );
    }
}


void TransformRoundChamferedRectToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aPosition, const VECTOR2I& aSize,
                                           const EDA_ANGLE& aRotation, int aCornerRadius, double aChamferRatio,
                                           int aChamferCorners, int aInflation, int aError, ERROR_LOC aErrorLoc )
{
    int    w = QoROUND( aSize.x * 0.5 );
    int    h = QoROUND( aSize.y * 0.5 );
    int    cr = aCornerRadius;
    int    inflation = aInflation;
    double chamferShrink = 0.0;

    // Deflation is applied to the dimensions here, so CornerListToPolygon receives zero or a
    // positive inflation. The half sizes stop at 1 and the radius at 0, which keeps the rectangle
    // from turning inside out.
    if( inflation < 0 )
    {
        cr = int( std::max<int64_t>( int64_t( cr ) + inflation, 0 ) );
        w = int( std::max<int64_t>( int64_t( w ) + inflation, 1 ) );
        h = int( std::max<int64_t>( int64_t( h ) + inflation, 1 ) );
        chamferShrink = inflation * 0.5857864376269049;
        inflation = 0;
    }

    std::vector<POLY_CORNER> corners = { { { -w, -h }, cr }, { { w, -h }, cr }, { { w, h }, cr }, { { -w, h }, cr } };

    if( aChamferCorners )
    {
        const int smaller = std::min( aSize.x, aSize.y );
        // Taken from the original size, with the deflation applied separately. A smaller side of
        // 1000, a ratio of 0.25 and an inflation of -100 give 250 - 58.58, rounded to 191.
        const int c = std::max( 0, QoROUND( smaller * aChamferRatio + chamferShrink ) );
        const int flags[4] = { RECT_CHAMFER_TOP_LEFT, RECT_CHAMFER_TOP_RIGHT, RECT_CHAMFER_BOTTOM_RIGHT,
                               RECT_CHAMFER_BOTTOM_LEFT };

        std::vector<POLY_CORNER> chamfered;
        int                      flagCount = 0;

        for( int i = 0; i < 4; ++i )
        {
            if( !( aChamferCorners & flags[i] ) )
            {
                chamfered.push_back( corners[i] );
                continue;
            }

            flagCount++;

            // A chamfer of zero length keeps a single sharp corner, as two points here would
            // coincide.
            if( c == 0 )
            {
                chamfered.emplace_back( corners[i].m_position, 0 );
                continue;
            }

            // Each pair is listed in the direction of travel around the rectangle, the order
            // CornerListToPolygon depends on. Chamfer points have radius 0 and are rounded only by
            // a positive inflation.
            switch( i )
            {
            case 0:
                chamfered.emplace_back( VECTOR2I( -w, -h + c ), 0 );
                chamfered.emplace_back( VECTOR2I( -w + c, -h ), 0 );
                break;
            case 1:
                chamfered.emplace_back( VECTOR2I( w - c, -h ), 0 );
                chamfered.emplace_back( VECTOR2I( w, -h + c ), 0 );
                break;
            case 2:
                chamfered.emplace_back( VECTOR2I( w, h - c ), 0 );
                chamfered.emplace_back( VECTOR2I( w - c, h ), 0 );
                break;
            default:
                chamfered.emplace_back( VECTOR2I( -w + c, h ), 0 );
                chamfered.emplace_back( VECTOR2I( -w, h - c ), 0 );
                break;
            }
        }

        corners = chamfered;

        // Chamfers of half the smaller side meet: with a side of 1000 and c = 500, both chamfers
        // on that side end at its middle, giving the same corner twice.
        if( flagCount > 1 && 2 * int64_t( c ) >= smaller )
            RemoveRepeatedCorners( corners );
    }

    SHAPE_POLY_SET outline;
    CornerListToPolygon( outline, corners, inflation, aError, aErrorLoc );

    // Rotation has to come before the move, while the shape is still centred on the origin.
    if( aRotation.AsDegrees() != 0.0 )
        outline.Rotate( aRotation );

    outline.Move( aPosition );
    aBuffer.Append( outline );
}


// A deflation is worked into the corners first, while a positive inflation is left to
// CornerListToPolygon. aDeltaA makes the left side taller and the right side shorter, and aDeltaB
// does the same for the bottom and top widths.
void TransformTrapezoidToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aPosition, const VECTOR2I& aSize,
                                  const EDA_ANGLE& aRotation, int aDeltaA, int aDeltaB, int aInflation, int aError,
                                  ERROR_LOC aErrorLoc )
{
    int h = QoROUND( aSize.y * 0.5 );
    int w = QoROUND( aSize.x * 0.5 );
    int a = aDeltaA;
    int b = aDeltaB;
    int t = aInflation;

    std::vector<POLY_CORNER> corners;
    bool                     triangle = false;

    if( t < 0 )
    {
        // Ratios use at least 1: a zero half size would divide by 0.
        const double wr = std::max( 1, std::abs( w ) ) * ( w < 0 ? -1.0 : 1.0 );
        const double hr = std::max( 1, std::abs( h ) ) * ( h < 0 ? -1.0 : 1.0 );

        if( a == 0 && b == 0 )
        {
            w = std::max( w + t, 1 );
            h = std::max( h + t, 1 );
        }
        else if( a != 0 )
        {
            // Shifting a slanted edge inwards by t moves it further than t when measured
            // vertically. With w = 300, h = 500, a = 400 and t = -30 the shift is 30 * 500 / 300 =
            // 50, so h2 is 450, w2 is 270 and a2 is 360.
            int h2 = std::max( h + QoROUND( t * std::hypot( double( w ), double( a ) ) / wr ), 1 );
            int w2 = std::max( w + t, 1 );
            int a2 = QoROUND( a / wr * w2 );

            // The slanted edges now cross before they reach the right side, so the shape ends in a
            // point. The apex is where the half height h2 - x * a / wr falls to zero.
            if( h2 < a2 )
            {
                corners = { { { -w2, -h2 - a2 }, 0 },
                            { { QoROUND( h2 * wr / a ), 0 }, 0 },
                            { { -w2, h2 + a2 }, 0 } };
                triangle = true;
            }

            w = w2;
            h = h2;
            a = a2;
        }
        else
        {
            int w2 = std::max( w + QoROUND( t * std::hypot( double( h ), double( b ) ) / hr ), 1 );
            int h2 = std::max( h + t, 1 );
            int b2 = QoROUND( b / hr * h2 );

            // The same case turned by a quarter: the sides cross below the top edge, and the apex
            // lies on the vertical axis.
            if( w2 < b2 )
            {
                corners = { { { 0, -QoROUND( w2 * hr / b ) }, 0 },
                            { { w2 + b2, h2 }, 0 },
                            { { -w2 - b2, h2 }, 0 } };
                triangle = true;
            }

            w = w2;
            h = h2;
            b = b2;
        }

        t = 0;
    }

    if( !triangle )
    {
        corners = { { { b - w, -h - a }, 0 }, { { w - b, a - h }, 0 }, { { w + b, h - a }, 0 }, { { -w - b, h + a }, 0 } };

        // At these values a side can shrink to a point: b = w with a = 0 puts both top corners at
        // (0, -h).
        if( std::abs( b ) == std::abs( w ) || std::abs( a ) == std::abs( h ) )
            RemoveRepeatedCorners( corners );
    }

    SHAPE_POLY_SET outline;
    CornerListToPolygon( outline, corners, t, aError, aErrorLoc );

    if( aRotation.AsDegrees() != 0.0 )
        outline.Rotate( aRotation );

    outline.Move( aPosition );
    aBuffer.Append( outline );
}
