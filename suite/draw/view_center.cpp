/*
 * Centres a view on a world point while keeping that point clear of areas that cover the canvas.
 * If the screen middle is covered, it takes the widest free strip around the bounding box of all
 * obscuring rectangles and shifts the view so that the point appears in the middle of that strip.
 * Without a free strip the screen middle is used.
 */
#include <view/view_center.h>

#include <algorithm>
#include <limits>

#include <view/view.h>

void QOGFX::SetCenterAvoiding( VIEW& aView, const VECTOR2D& aCenter, const std::vector<wxRect2DDouble>& aObscuring )
{
    const VECTOR2D screen = aView.GetScreenSize();
    const VECTOR2D middle( screen.x / 2, screen.y / 2 );

    auto covered = [&]( const VECTOR2D& aPoint )
    {
        for( const wxRect2DDouble& r : aObscuring )
        {
            if( aPoint.x >= r.m_x && aPoint.x <= r.m_x + r.m_width && aPoint.y >= r.m_y
                && aPoint.y <= r.m_y + r.m_height )
            {
                return true;
            }
        }

        return false;
    };

    VECTOR2D target = middle;

    if( covered( middle ) )
    {
        double left = std::numeric_limits<double>::max();
        double top = std::numeric_limits<double>::max();
        double right = std::numeric_limits<double>::lowest();
        double bottom = std::numeric_limits<double>::lowest();

        for( const wxRect2DDouble& r : aObscuring )
        {
            left = std::min( left, r.m_x );
            top = std::min( top, r.m_y );
            right = std::max( right, r.m_x + r.m_width );
            bottom = std::max( bottom, r.m_y + r.m_height );
        }

        struct STRIP
        {
            double   size;
            VECTOR2D point;
        };

        std::vector<STRIP> strips = { { left, VECTOR2D( left / 2, middle.y ) },
                                      { screen.x - right, VECTOR2D( ( right + screen.x ) / 2, middle.y ) },
                                      { top, VECTOR2D( middle.x, top / 2 ) },
                                      { screen.y - bottom, VECTOR2D( middle.x, ( bottom + screen.y ) / 2 ) } };

        // The sort is stable, so strips of equal size keep the order left, right, top, bottom.
        std::stable_sort( strips.begin(), strips.end(),
                          []( const STRIP& a, const STRIP& b ) { return a.size > b.size; } );

        for( const STRIP& strip : strips )
        {
            if( strip.size > 0 && !covered( strip.point ) )
            {
                target = strip.point;
                break;
            }
        }
    }

    // On a 1000 by 800 screen covered from x 400 to 1000 at full height, the left strip is 400
    // wide and target is (200, 400). The offset (-300, 0) is converted as a distance, not a
    // position; subtracting it moves the view centre the other way, so aCenter shows up at target.
    aView.SetCenter( aCenter - aView.ToWorld( target - middle, false ) );
}
