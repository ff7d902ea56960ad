#include <geometry/shape_poly_set.h>

#include <limits>

#include <algorithm>
#include <cmath>

#include <wx/debug.h>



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

