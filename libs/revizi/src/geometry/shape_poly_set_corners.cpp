/*
 * Makes copies of polygons with their corners cut straight or rounded, leaving the set itself
 * unchanged. The whole-set calls handle the polygons one by one through modifyPolygonCorners(),
 * which cleans a copy and rebuilds each contour point by point. For each corner it takes the
 * vectors to the previous and next point, and a helper appends the replacement points from the
 * previous side to the next, which keeps the contour's order.
 */
#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/debug.h>
#include <wx/string.h>

#include <geometry/eda_angle.h>
#include <geometry/geometry_utils.h>
#include <math/util.h>

#include "clamped_coord.h"


namespace
{
VECTOR2I cornerRounded( double aX, double aY )
{
    return VECTOR2I( QoROUND( aX ), QoROUND( aY ) );
}

void cornerChamfer( SHAPE_LINE_CHAIN& aOut, const VECTOR2I& aP, double aAx, double aAy, double aLa, double aBx,
                    double aBy, double aLb, unsigned int aDistance )
{
    // A corner may use at most half of each edge, so the cuts at an edge's two ends cannot cross.
    // Edges of 100 and 30 with a distance of 20 give min(50, 15, 20) = 15 on both sides.
    const double d = std::min( { aLa / 2, aLb / 2, double( aDistance ) } );

    aOut.Append( clampedSum( aP, cornerRounded( aAx * d / aLa, aAy * d / aLa ) ) );
    aOut.Append( clampedSum( aP, cornerRounded( aBx * d / aLb, aBy * d / aLb ) ) );
}

void cornerFillet( SHAPE_LINE_CHAIN& aOut, const VECTOR2I& aP, double aAx, double aAy, double aLa, double aBx,
                   double aBy, double aLb, unsigned int aRadius, int aMaxError )
{
    // c is the cosine of the corner's angle and t the tangent of half of it, so the arc touches
    // the edges at e = r / t from the corner. At a right angle t is 1: with edges of 100 and 40, a
    // radius of 30 shrinks to 20, half the shorter edge.
    const double c = ( aAx * aBx + aAy * aBy ) / ( aLa * aLb );
    const double t = std::sqrt( 2 / ( 1 + c ) - 1 );

    // Edges running straight on give c = -1 and an infinite t: nothing to round, so the point is
    // left out.
    if( std::abs( t ) > std::numeric_limits<double>::max() )
        return;

    double r = std::min( aLa / 2 * t, double( aRadius ) );
    r = std::min( aLb / 2 * t, r );

    const double s = std::sqrt( ( 1 - c ) * 0.5 );
    const double ux = aAx / aLa + aBx / aLb;
    const double uy = aAy / aLa + aBy / aLb;
    const double ul = std::hypot( ux, uy );
    const double centreX = aP.x + ux / ul * r / s;
    const double centreY = aP.y + uy / ul * r / s;

    const double e = r / t;
    const double taX = aP.x + aAx * e / aLa;
    const double taY = aP.y + aAy * e / aLa;
    const double tbX = aP.x + aBx * e / aLb;
    const double tbY = aP.y + aBy * e / aLb;

    const double cosine = ( ( tbX - centreX ) * ( taX - centreX ) + ( tbY - centreY ) * ( taY - centreY ) ) / ( r * r );
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN.
    const double swept = std::acos( std::clamp( cosine, -1.0, 1.0 ) );

    const int segments = GetArcToSegmentCount( int( r ), aMaxError, EDA_ANGLE( swept * 180.0 / M_PI ) );
    double    step = swept / segments;

    // The cross product's sign gives the turning direction. It relies on y being negated both in
    // start and in the loop below, so change these together.
    if( aAx * aBy - aAy * aBx <= 0 )
        step = -step;

    const double start = std::atan2( -( taY - centreY ), taX - centreX );

    // Edges folding back on each other make t zero and e = 0 / 0; such a corner adds no points.
    if( std::isnan( taX ) || std::isnan( taY ) )
        return;

    aOut.Append( cornerRounded( taX, taY ) );

    for( int j = 1; j <= segments; ++j )
    {
        const double x = centreX + r * std::cos( j * step + start );
        const double y = centreY - r * std::sin( j * step + start );

        if( std::isnan( x ) || std::isnan( y ) )
            continue;

        aOut.Append( cornerRounded( x, y ) );
    }
}
} // namespace


SHAPE_POLY_SET::POLYGON SHAPE_POLY_SET::modifyPolygonCorners( int aMode, unsigned int aDistance, int aIndex,
                                                              int aMaxError ) const
{
    if( aIndex < 0 || aIndex >= OutlineCount() )
    {
        wxFAIL_MSG( wxString::Format( wxS( "Polygon index %d outside the set" ), aIndex ) );
        return POLYGON();
    }

    // Clean a copy: other readers of this set keep their vertex numbers.
    SHAPE_POLY_SET single( m_polygons[aIndex] );
    // Equal neighbours would make an edge of length zero, and the corner helpers divide by both
    // lengths.
    single.RemoveNullSegments();

    POLYGON polygon = single.OutlineCount() ? single.CPolygon( 0 ) : POLYGON();

    if( aDistance == 0 )
        return polygon;

    POLYGON result;

    for( const SHAPE_LINE_CHAIN& contour : polygon )
    {
        SHAPE_LINE_CHAIN out;
        const int        n = contour.PointCount();

        for( int i = 0; i < n; ++i )
        {
            const VECTOR2I& p = contour.CPoint( i );
            const VECTOR2I& previous = contour.CPoint( i == 0 ? n - 1 : i - 1 );
            const VECTOR2I& next = contour.CPoint( i == n - 1 ? 0 : i + 1 );

            const double ax = double( previous.x ) - p.x;
            const double ay = double( previous.y ) - p.y;
            const double bx = double( next.x ) - p.x;
            const double by = double( next.y ) - p.y;

            // True where p is the exact midpoint of its neighbours, as (5, 0) between (0, 0) and
            // (10, 0). The point is dropped, as its two vectors cancel and give the fillet no
            // bisector.
            if( std::abs( ax + bx ) < std::numeric_limits<double>::epsilon()
                && std::abs( ay + by ) < std::numeric_limits<double>::epsilon() )
            {
                continue;
            }

            const double la = std::hypot( ax, ay );
            const double lb = std::hypot( bx, by );

            if( aMode == 0 )
                cornerChamfer( out, p, ax, ay, la, bx, by, lb, aDistance );
            else
                cornerFillet( out, p, ax, ay, la, bx, by, lb, aDistance, aMaxError );
        }

        out.SetClosed( true );
        result.push_back( std::move( out ) );
    }

    return result;
}


SHAPE_POLY_SET::POLYGON SHAPE_POLY_SET::ChamferPolygon( unsigned int aDistance, int aIndex ) const
{
    return modifyPolygonCorners( 0, aDistance, aIndex, 0 );
}


SHAPE_POLY_SET::POLYGON SHAPE_POLY_SET::FilletPolygon( unsigned int aRadius, int aMaxError, int aIndex ) const
{
    return modifyPolygonCorners( 1, aRadius, aIndex, aMaxError );
}


SHAPE_POLY_SET SHAPE_POLY_SET::Chamfer( int aDistance ) const
{
    SHAPE_POLY_SET result;

    for( int i = 0; i < OutlineCount(); ++i )
        result.m_polygons.push_back( ChamferPolygon( aDistance, i ) );

    return result;
}


SHAPE_POLY_SET SHAPE_POLY_SET::Fillet( int aRadius, int aMaxError ) const
{
    SHAPE_POLY_SET result;

    for( int i = 0; i < OutlineCount(); ++i )
        result.m_polygons.push_back( FilletPolygon( aRadius, aMaxError, i ) );

    return result;
}
