/*
 * Pure calculations for a drawing frame, each depending on its arguments alone: rectangle growth,
 * grid snapping, the test for recentring and the choice of selector entries.
 */
#include <draw_frame/draw_frame_rules.h>

#include <algorithm>
#include <cmath>

#include <math/util.h>

namespace DRAW_FRAME_RULES
{
RECT_D RECT_D::Inflated( double aMargin ) const
{
    RECT_D out;

    auto grow = [&]( double aStart, double aSize, double& aOutStart, double& aOutSize )
    {
        // A side of 10 with margin -6 would become -2, so it collapses to size 0 at its middle, 5
        // from the start.
        if( aSize + 2 * aMargin < 0 )
        {
            aOutStart = aStart + aSize / 2;
            aOutSize = 0;
        }
        else
        {
            aOutStart = aStart - aMargin;
            aOutSize = aSize + 2 * aMargin;
        }
    };

    grow( x, w, out.x, out.w );
    grow( y, h, out.y, out.h );
    return out;
}


VECTOR2I SnapToGrid( const VECTOR2I& aPosition, const VECTOR2D& aOrigin, const VECTOR2D& aGrid )
{
    auto snap = []( double aValue, double aOrigin, double aStep )
    {
        // Just the origin's remainder matters. Value 130, origin 25 and step 50 give offset 25, k
        // = round( 2.1 ) = 2 and the result 125.
        double offset = std::fmod( aOrigin, aStep );
        int    k = QoROUND<double, int>( ( aValue - offset ) / aStep );
        return QoROUND<double, int>( k * aStep + offset );
    };

    return VECTOR2I( snap( aPosition.x, aOrigin.x, aGrid.x ), snap( aPosition.y, aOrigin.y, aGrid.y ) );
}


bool NeedsCentering( const RECT_D& aViewport, const VECTOR2D& aWorldPos, const VECTOR2D& aScreenPos,
                     const std::vector<RECT_D>& aObscuring )
{
    if( !aViewport.Inflated( -aViewport.w / 10.0 ).Contains( aWorldPos ) )
        return true;

    for( const RECT_D& rect : aObscuring )
    {
        if( rect.Inflated( rect.w / 10.0 ).Contains( aScreenPos ) )
            return true;
    }

    return false;
}


int ClosestZoomEntry( const std::vector<double>& aFactors, double aZoom )
{
    double best = 1e9;
    int    entry = 0;

    for( size_t i = 0; i < aFactors.size(); ++i )
    {
        double rel = std::fabs( aFactors[i] - aZoom ) / aZoom;

        // The strict comparison keeps the earlier of equals. Factors 1 and 2 with zoom 1.8 differ
        // by 0.44 and 0.11, giving entry 2.
        if( rel < best )
        {
            best = rel;
            entry = static_cast<int>( i ) + 1;
        }
    }

    return entry;
}


int GridEntryForIndex( int aLastIndex, int aGridCount )
{
    // Needed before std::clamp, whose upper bound must not be below the lower one.
    if( aGridCount <= 0 )
        return 0;

    return std::clamp( aLastIndex, 0, aGridCount - 1 );
}
} // namespace DRAW_FRAME_RULES
