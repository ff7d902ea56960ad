/*
 * Provides integer geometry helpers: how many segments stand in for an arc and by how much such a
 * polygon misses the circle, clipping of a line to a box, and hit tests for boxes and shapes. The
 * box tests compare against one grown box held in 64 bits. The lasso tests for boxes turn the box
 * into a rectangle or a rotated outline and pass it to the general shape test.
 */
#include <geometry/geometry_utils.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

#include <geometry/shape_line_chain.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_simple.h>
#include <math/util.h>
#include <trigo.h>


namespace
{
// One switch for the whole process, not a counter: a single enable undoes however many disables
// came before it.
bool g_arcRadiusCorrectionDisabled = false;
} // namespace


int GetArcToSegmentCount( int aRadius, int aMaxError, const EDA_ANGLE& aArcAngle )
{
    double radius = std::max( 1, aRadius );
    double error = std::max( 1, aMaxError );
    // The widest step whose chord stays within error of the arc, in degrees. Radius 1000 and error
    // 5 give 2 * acos(0.995), about 11.46 degrees, so a full circle gets round(31.4) = 31
    // segments.
    double step = 2.0 * std::acos( 1.0 - error / radius ) * 57.29577951308232;

    // An error above twice the radius puts the acos argument below -1 and yields NaN; that and
    // coarse steps fall back to 45 degrees, or 8 segments for a full circle.
    if( std::isnan( step ) || step > 45.0 )
        step = 45.0;

    double count = std::round( std::abs( aArcAngle.AsDegrees() ) / step );

    if( count > double( std::numeric_limits<int>::max() ) )
    {
        reviziLogOverflow( count, typeid( int ).name() );
        return std::numeric_limits<int>::max();
    }

    // The negated comparison also catches NaN, which would slip through count < 2.0.
    if( !( count >= 2.0 ) )
        return 2;

    return int( count );
}


int PolygonRadiusDelta( int aRadius, int aSegCount )
{
    int    count = std::max( 3, aSegCount );
    // How far the corners of a polygon whose sides touch the circle stand outside it: radius 1000
    // with 8 segments gives 1000 * (1 / cos(22.5 degrees) - 1), about 82. Fewer than 3 segments
    // would bring the cosine to zero or below.
    double delta = std::abs( aRadius * ( 1.0 - 1.0 / std::cos( M_PI / count ) ) );
    return QoROUND( delta );
}


int ArcRadiusCorrection( int aCorrection )
{
    return g_arcRadiusCorrectionDisabled ? 0 : aCorrection;
}


void DisableArcRadiusCorrection()
{
    g_arcRadiusCorrectionDisabled = true;
}


void EnableArcRadiusCorrection()
{
    g_arcRadiusCorrectionDisabled = false;
}


// Returns true when the line lies wholly outside, leaving the coordinates untouched; false means
// that some of it is visible and the arguments now hold the clipped ends.
bool ClipLine( const BOX2I& aClipBox, int& aX1, int& aY1, int& aX2, int& aY2 )
{
    const int64_t left = aClipBox.GetX();
    const int64_t top = aClipBox.GetY();
    const int64_t right = left + aClipBox.GetWidth();
    const int64_t bottom = top + aClipBox.GetHeight();

    auto outcode = [&]( int64_t aX, int64_t aY )
    {
        int code = 0;

        if( aY > bottom )
            code |= 1;
        else if( aY < top )
            code |= 2;

        if( aX < left )
            code |= 4;
        else if( aX > right )
            code |= 8;

        return code;
    };

    int64_t x1 = aX1, y1 = aY1, x2 = aX2, y2 = aY2;
    int     code1 = outcode( x1, y1 );
    int     code2 = outcode( x2, y2 );

    while( true )
    {
        if( ( code1 | code2 ) == 0 )
            break;

        if( code1 & code2 )
            return true;

        // One end is moved to one border per round, the first end before the second. In a box from
        // 0 to 100, the line (-50,50) to (150,50) first has its start moved to (0,50), then its
        // end to (100,50).
        int     code = code1 ? code1 : code2;
        int64_t x;
        int64_t y;

        if( code & ( 1 | 2 ) )
        {
            y = ( code & 1 ) ? bottom : top;
            x = x1 + ( y2 != y1 ? ( x2 - x1 ) * ( y - y1 ) / ( y2 - y1 ) : 0 );
        }
        else
        {
            x = ( code & 8 ) ? right : left;
            y = y1 + ( x2 != x1 ? ( y2 - y1 ) * ( x - x1 ) / ( x2 - x1 ) : 0 );
        }

        if( code == code1 )
        {
            x1 = x;
            y1 = y;
            code1 = outcode( x1, y1 );
        }
        else
        {
            x2 = x;
            y2 = y;
            code2 = outcode( x2, y2 );
        }
    }

    aX1 = int( x1 );
    aY1 = int( y1 );
    aX2 = int( x2 );
    aY2 = int( y2 );
    return false;
}


namespace
{
/// The box normalised and grown by aAccuracy per side; a shrink past the middle leaves size 0 at
/// the middle. Position and far edge in 64 bits.
void grownBox( const BOX2I& aBox, int aAccuracy, int64_t& aLeft, int64_t& aTop, int64_t& aRight, int64_t& aBottom )
{
    BOX2I box = aBox;
    box.Normalize();

    auto axis = [&]( int64_t aPos, int64_t aSize, int64_t& aLo, int64_t& aHi )
    {
        int64_t size = aSize + 2 * int64_t( aAccuracy );
        int64_t pos = aPos - aAccuracy;

        // A size of 10 with an accuracy of -8 comes to -6, so the axis collapses to the point aPos
        // + 5.
        if( size < 0 )
        {
            pos = aPos + aSize / 2;
            size = 0;
        }

        size = std::min<int64_t>( size, std::numeric_limits<int>::max() );
        aLo = pos;
        aHi = pos + size;
    };

    axis( box.GetX(), box.GetWidth(), aLeft, aRight );
    axis( box.GetY(), box.GetHeight(), aTop, aBottom );
}
} // namespace


bool BoxHitTest( const VECTOR2I& aHitPoint, const BOX2I& aHittee, int aAccuracy )
{
    int64_t left, top, right, bottom;
    grownBox( aHittee, aAccuracy, left, top, right, bottom );

    return aHitPoint.x >= left && aHitPoint.x <= right && aHitPoint.y >= top && aHitPoint.y <= bottom;
}


bool BoxHitTest( const BOX2I& aHitter, const BOX2I& aHittee, bool aHitteeContained, int aAccuracy )
{
    int64_t left, top, right, bottom;
    grownBox( aHitter, aAccuracy, left, top, right, bottom );

    // The hittee is not normalised: it is read as two opposite corners, in either order. For
    // containment these two are enough, because the grown box is parallel to the axes.
    const int64_t x1 = aHittee.GetX();
    const int64_t y1 = aHittee.GetY();
    const int64_t x2 = x1 + aHittee.GetWidth();
    const int64_t y2 = y1 + aHittee.GetHeight();

    if( aHitteeContained )
    {
        auto inside = [&]( int64_t aX, int64_t aY )
        {
            return aX >= left && aX <= right && aY >= top && aY <= bottom;
        };

        return inside( x1, y1 ) && inside( x2, y2 );
    }

    // The boxes meet when their ranges overlap on both axes, and touching counts: 0..10 and 10..20
    // give 10 <= 10.
    return std::max( left, std::min( x1, x2 ) ) <= std::min( right, std::max( x1, x2 ) )
           && std::max( top, std::min( y1, y2 ) ) <= std::min( bottom, std::max( y1, y2 ) );
}


bool ShapeHitTest( const SHAPE_LINE_CHAIN& aLasso, const SHAPE& aShape, bool aContained )
{
    if( aLasso.IsClosed() )
    {
        if( !aContained )
            return aShape.Collide( &aLasso, 0 );

        // Each piece has to touch the lasso by itself. A piece lying entirely outside crosses no
        // lasso edge, so the edge test below would not notice it.
        if( aShape.Type() == SH_COMPOUND )
        {
            std::vector<const SHAPE*> pieces;
            aShape.GetSubshapes( pieces );

            if( pieces.empty() )
                return false;

            for( const SHAPE* piece : pieces )
            {
                if( !piece || !piece->Collide( &aLasso, 0 ) )
                    return false;
            }
        }
        else if( !aShape.Collide( &aLasso, 0 ) )
        {
            return false;
        }

        // A shape that touches the lasso area but none of its edges must lie inside; contact with
        // an edge already counts as not contained.
        for( int i = 0; i < aLasso.SegmentCount(); ++i )
        {
            if( aShape.Collide( aLasso.Segment( i ), 0 ) )
                return false;
        }

        return true;
    }

    // An open chain encloses nothing, so it hits whatever it crosses and aContained plays no part.
    for( int i = 0; i < aLasso.SegmentCount(); ++i )
    {
        if( aShape.Collide( aLasso.Segment( i ), 0 ) )
            return true;
    }

    return false;
}


bool ShapeHitTest( const SHAPE_LINE_CHAIN& aLasso, const BOX2I& aBox, bool aContained )
{
    SHAPE_RECT rect( aBox.GetPosition(), int( aBox.GetWidth() ), int( aBox.GetHeight() ) );
    return ShapeHitTest( aLasso, rect, aContained );
}


bool ShapeHitTest( const SHAPE_LINE_CHAIN& aLasso, const BOX2I& aBox, const EDA_ANGLE& aAngle,
                   const VECTOR2I& aRotCentre, bool aContained )
{
    if( aAngle.AsDegrees() == 0.0 )
        return ShapeHitTest( aLasso, aBox, aContained );

    const int64_t x = aBox.GetX();
    const int64_t y = aBox.GetY();
    const int64_t w = aBox.GetWidth();
    const int64_t h = aBox.GetHeight();

    auto corner = []( int64_t aX, int64_t aY )
    {
        return VECTOR2I( int( std::clamp<int64_t>( aX, INT32_MIN, INT32_MAX ) ),
                         int( std::clamp<int64_t>( aY, INT32_MIN, INT32_MAX ) ) );
    };

    std::vector<VECTOR2I> corners = { corner( x, y ), corner( x + w, y ), corner( x + w, y + h ), corner( x, y + h ) };

    // Quarter turns keep the box parallel to the axes, so the box around the turned corners is the
    // exact result and a plain rectangle will do.
    if( aAngle.IsCardinal() )
    {
        BOX2I rotated;

        for( VECTOR2I& c : corners )
        {
            RotatePoint( c, aRotCentre, aAngle );
            rotated.Merge( c );
        }

        SHAPE_RECT rect( rotated.GetPosition(), int( rotated.GetWidth() ), int( rotated.GetHeight() ) );
        return ShapeHitTest( aLasso, rect, aContained );
    }

    SHAPE_SIMPLE simple{ SHAPE_LINE_CHAIN( corners, true ) };
    simple.Rotate( aAngle, aRotCentre );
    return ShapeHitTest( aLasso, simple, aContained );
}
