/*
 * Fills the set's polygons with parallel hatch lines and returns them as segments. For each slope
 * it sweeps lines y = slope * x + a across the bounding box, collects where each line crosses the
 * contours, holes included, and orders the crossings along the line. Two neighbouring crossings
 * form a span, which is kept if its middle lies inside a polygon and returned whole or as two end
 * stubs.
 */
#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/debug.h>

#include <math/util.h>


std::vector<SEG> SHAPE_POLY_SET::GenerateHatchLines( const std::vector<double>& aSlopes, int aSpacing,
                                                     int aLineLength ) const
{
    std::vector<SEG> result;

    // A zero spacing never ends; a zero length draws stubs of no extent.
    wxCHECK_MSG( aSpacing > 0, result, wxS( "Hatch spacing must be above 0" ) );
    wxCHECK_MSG( aLineLength == -1 || aLineLength > 0, result, wxS( "Hatch line length must be -1 or above 0" ) );

    // The bounding box starts from the first vertex, which is read before the iterator is tested,
    // so at least one must exist.
    if( m_polygons.empty() || TotalVertices() == 0 )
        return result;

    CONST_ITERATOR it = CIterateWithHoles();
    int            minX = it->x;
    int            maxX = it->x;
    int            minY = it->y;
    int            maxY = it->y;

    for( ; it; ++it )
    {
        minX = std::min( minX, it->x );
        maxX = std::max( maxX, it->x );
        minY = std::min( minY, it->y );
        maxY = std::max( maxY, it->y );
    }

    std::vector<VECTOR2I> crossings;
    crossings.reserve( 256 );

    for( double slope : aSlopes )
    {
        int64_t aMax = 0;
        int64_t aMin = 0;

        // The sign of the slope decides which box corners give the extreme intercepts. With x and
        // y from 0 to 100 and slope 1, a runs from -100 to 100.
        if( slope > 0 )
        {
            aMax = QoROUND<double, int64_t>( maxY - slope * minX );
            aMin = QoROUND<double, int64_t>( minY - slope * maxX );
        }
        else
        {
            aMax = QoROUND<double, int64_t>( maxY - slope * maxX );
            aMin = QoROUND<double, int64_t>( minY - slope * minX );
        }

        // Starting at a multiple of the spacing, not at the box edge, puts the hatches of separate
        // sets on one common grid.
        for( int64_t a = ( aMin / aSpacing ) * aSpacing; a < aMax; a += aSpacing )
        {
            crossings.clear();

            for( CONST_SEGMENT_ITERATOR seg = CIterateSegmentsWithHoles(); seg; ++seg )
            {
                VECTOR2I p;

                if( seg.Get().IntersectsLine( slope, double( a ), p ) && p.x >= minX && p.x <= maxX && p.y >= minY
                    && p.y <= maxY )
                {
                    crossings.push_back( p );
                }
            }

            if( crossings.size() > 2 )
            {
                std::sort( crossings.begin(), crossings.end(),
                           []( const VECTOR2I& aL, const VECTOR2I& aR ) { return aL.x > aR.x; } );
            }

            // Each neighbouring pair is tried, not every second one, because a line through a
            // vertex can give the same crossing twice and upset an in-out count.
            for( size_t i = 0; i + 1 < crossings.size(); ++i )
            {
                const VECTOR2I& p1 = crossings[i];
                const VECTOR2I& p2 = crossings[i + 1];

                if( p1 == p2 )
                    continue;

                const VECTOR2I mid( int( ( int64_t( p1.x ) + p2.x ) / 2 ), int( ( int64_t( p1.y ) + p2.y ) / 2 ) );
                bool           inside = false;

                for( int j = 0; j < OutlineCount() && !inside; ++j )
                    inside = containsPolygon( mid, j, 1, true );

                if( !inside )
                    continue;

                const int64_t dx = int64_t( p2.x ) - p1.x;

                if( aLineLength == -1 || std::abs( dx ) < 2 * int64_t( aLineLength ) )
                {
                    result.emplace_back( p1, p2 );
                    continue;
                }

                // Stub length is measured along x. From (100, 50) to (0, 0) with length 20, step
                // is -20 and o is -10, so the stubs end at (80, 40) and (20, 10). dx cannot be 0
                // here, as such spans were returned whole above.
                const double k = double( int64_t( p2.y ) - p1.y ) / double( dx );
                const int    step = dx > 0 ? aLineLength : -aLineLength;
                const double o = step * k;

                result.emplace_back( p1, VECTOR2I( p1.x + step, QoROUND( p1.y + o ) ) );
                result.emplace_back( p2, VECTOR2I( p2.x - step, QoROUND( p2.y - o ) ) );
            }
        }
    }

    return result;
}
