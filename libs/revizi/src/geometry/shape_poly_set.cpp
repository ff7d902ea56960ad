#include <geometry/shape_poly_set.h>

#include <limits>

#include <algorithm>
#include <cmath>

#include <wx/debug.h>

#include "clipper_adapter.h"


bool SHAPE_POLY_SET::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    int      best = std::numeric_limits<int>::max();
    VECTOR2I where;
    bool     hit = false;

    for( const POLYGON& polygon : m_polygons )
    {
        // A segment starting inside the filled area touches it.
        if( polygon[0].PointInside( aSeg.A ) )
        {
            bool inHole = false;

            for( size_t h = 1; h < polygon.size(); ++h )
                inHole = inHole || polygon[h].PointInside( aSeg.A );

            if( !inHole )
            {
                if( aActual )
                    *aActual = 0;

                if( aLocation )
                    *aLocation = aSeg.A;

                return true;
            }
        }

        for( const SHAPE_LINE_CHAIN& contour : polygon )
        {
            int      actual = 0;
            VECTOR2I location;

            if( contour.Collide( aSeg, aClearance, &actual, &location ) && actual < best )
            {
                hit = true;
                best = actual;
                where = location;
            }
        }
    }

    if( !hit )
        return false;

    if( aActual )
        *aActual = best;

    if( aLocation )
        *aLocation = where;

    return true;
}


void SHAPE_POLY_SET::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.Rotate( aAngle, aCenter );
    }
}


namespace
{
CLIPPER_ADAPTER::POLYGONS toClipper( const std::vector<SHAPE_POLY_SET::POLYGON>& aPolygons )
{
    CLIPPER_ADAPTER::POLYGONS result;

    for( const SHAPE_POLY_SET::POLYGON& polygon : aPolygons )
    {
        std::vector<CLIPPER_ADAPTER::PATH> contours;

        for( const SHAPE_LINE_CHAIN& contour : polygon )
            contours.push_back( contour.CPoints() );

        result.push_back( std::move( contours ) );
    }

    return result;
}

std::vector<SHAPE_POLY_SET::POLYGON> fromClipper( const CLIPPER_ADAPTER::POLYGONS& aPolygons )
{
    std::vector<SHAPE_POLY_SET::POLYGON> result;

    for( const std::vector<CLIPPER_ADAPTER::PATH>& polygon : aPolygons )
    {
        SHAPE_POLY_SET::POLYGON contours;

        for( const CLIPPER_ADAPTER::PATH& path : polygon )
            contours.emplace_back( path, true );

        result.push_back( std::move( contours ) );
    }

    return result;
}

/// Twice the signed area, positive for counter-clockwise with y growing upward.
double signedArea2( const std::vector<VECTOR2I>& aPoints )
{
    double area = 0.0;

    for( size_t i = 0; i < aPoints.size(); ++i )
    {
        const VECTOR2I& a = aPoints[i];
        const VECTOR2I& b = aPoints[( i + 1 ) % aPoints.size()];
        area += double( a.x ) * b.y - double( b.x ) * a.y;
    }

    return area;
}
} // namespace


void SHAPE_POLY_SET::BooleanIntersection( const SHAPE_POLY_SET& aOther )
{
    m_polygons = fromClipper( CLIPPER_ADAPTER::Boolean( toClipper( m_polygons ), toClipper( aOther.m_polygons ),
                                                     CLIPPER_ADAPTER::CLIP_OP::INTERSECTION ) );
}


void SHAPE_POLY_SET::Fracture( bool aSimplify )
{
    if( aSimplify )
        m_polygons = fromClipper( CLIPPER_ADAPTER::Simplify( toClipper( m_polygons ) ) );

    for( POLYGON& polygon : m_polygons )
    {
        if( polygon.size() > 1 )
            fractureSingle( polygon );
    }
}


void SHAPE_POLY_SET::fractureSingle( POLYGON& aPolygon )
{
    std::vector<VECTOR2I> outline = aPolygon[0].CPoints();
    double                outlineArea = signedArea2( outline );

    // Holes from the top down: a bridge drawn straight up from a hole's topmost point meets only
    // the outline and the holes already joined to it.
    std::vector<std::vector<VECTOR2I>> holes;

    for( size_t i = 1; i < aPolygon.size(); ++i )
    {
        if( aPolygon[i].PointCount() >= 3 )
            holes.push_back( aPolygon[i].CPoints() );
    }

    auto topmost = []( const std::vector<VECTOR2I>& aPoints )
    {
        size_t best = 0;

        for( size_t i = 1; i < aPoints.size(); ++i )
        {
            if( aPoints[i].y < aPoints[best].y || ( aPoints[i].y == aPoints[best].y && aPoints[i].x < aPoints[best].x ) )
                best = i;
        }

        return best;
    };

    std::sort( holes.begin(), holes.end(),
               [&]( const std::vector<VECTOR2I>& aA, const std::vector<VECTOR2I>& aB )
               {
                   return aA[topmost( aA )].y < aB[topmost( aB )].y;
               } );

    for( std::vector<VECTOR2I>& hole : holes )
    {
        // A hole runs the other way round than its outline.
        if( ( signedArea2( hole ) > 0 ) == ( outlineArea > 0 ) )
            std::reverse( hole.begin(), hole.end() );

        size_t         start = topmost( hole );
        const VECTOR2I t = hole[start];

        double bestY = -std::numeric_limits<double>::infinity();
        size_t bestEdge = outline.size();

        for( size_t i = 0; i < outline.size(); ++i )
        {
            const VECTOR2I& a = outline[i];
            const VECTOR2I& b = outline[( i + 1 ) % outline.size()];

            if( t.x < std::min( a.x, b.x ) || t.x > std::max( a.x, b.x ) )
                continue;

            double y = a.x == b.x ? double( std::max( a.y, b.y ) )
                                  : a.y + ( double( b.y ) - a.y ) * ( double( t.x ) - a.x ) / ( double( b.x ) - a.x );

            if( a.x == b.x && y > t.y )
                y = double( std::min( a.y, b.y ) );

            if( y <= t.y && y > bestY )
            {
                bestY = y;
                bestEdge = i;
            }
        }

        if( bestEdge == outline.size() )
            continue;   // not inside the outline: left out

        VECTOR2I bridge( t.x, int( std::lround( bestY ) ) );

        std::vector<VECTOR2I> merged( outline.begin(), outline.begin() + bestEdge + 1 );
        merged.push_back( bridge );

        for( size_t k = 0; k <= hole.size(); ++k )
            merged.push_back( hole[( start + k ) % hole.size()] );

        merged.push_back( bridge );
        merged.insert( merged.end(), outline.begin() + bestEdge + 1, outline.end() );
        outline = std::move( merged );
    }

    SHAPE_LINE_CHAIN fractured;

    for( const VECTOR2I& p : outline )
        fractured.Append( p, true );

    fractured.SetClosed( true );
    aPolygon = POLYGON{ fractured };
}
