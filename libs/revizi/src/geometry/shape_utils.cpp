/*
 * Free helpers that derive points, arcs, segments and outlines from rectangles, boxes, circles and
 * lines. Directions are numbered clockwise from 0 at north to 7 at north-west, with y growing
 * downward, so north means a smaller y. The box helpers share one corner order, top left, top
 * right, bottom right, bottom left, and the two clipping functions depend on it through BoxSides.
 * Results come back by value, except where a caller's arc, point list or polygon set is filled.
 */
#include <geometry/shape_utils.h>

#include <algorithm>
#include <cmath>

#include <wx/debug.h>

#include <geometry/circle.h>
#include <geometry/line.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <math/util.h>
#include <trigo.h>


namespace
{
int saturatedCoord( int64_t aValue )
{
    return int( std::clamp<int64_t>( aValue, INT32_MIN, INT32_MAX ) );
}

/// The point at aRadius from aCentre in compass direction aDirection (0 north ... 7 north-west),
/// axis directions only.
VECTOR2I compass( const VECTOR2I& aCentre, int aRadius, int aDirection )
{
    int64_t x = aCentre.x;
    int64_t y = aCentre.y;

    switch( aDirection )
    {
    case 0: y -= aRadius; break;
    case 2: x += aRadius; break;
    case 4: y += aRadius; break;
    case 6: x -= aRadius; break;
    default: break;
    }

    return VECTOR2I( saturatedCoord( x ), saturatedCoord( y ) );
}
} // namespace


// Even directions give the middle of a side, odd ones a corner, pushed out by aOutset. For a
// rectangle at 0, 0 of 100 by 40 and an outset of 5, direction 1 gives 105, -5 and direction 2
// gives 105, 20.
VECTOR2I GetPoint( const SHAPE_RECT& aRect, int aDirection, int aOutset )
{
    const int64_t x = aRect.GetPosition().x;
    const int64_t y = aRect.GetPosition().y;
    const int64_t w = aRect.GetWidth();
    const int64_t h = aRect.GetHeight();
    const int64_t o = aOutset;

    switch( aDirection )
    {
    case 0: return VECTOR2I( saturatedCoord( x + w / 2 ), saturatedCoord( y - o ) );
    case 1: return VECTOR2I( saturatedCoord( x + w + o ), saturatedCoord( y - o ) );
    case 2: return VECTOR2I( saturatedCoord( x + w + o ), saturatedCoord( y + h / 2 ) );
    case 3: return VECTOR2I( saturatedCoord( x + w + o ), saturatedCoord( y + h + o ) );
    case 4: return VECTOR2I( saturatedCoord( x + w / 2 ), saturatedCoord( y + h + o ) );
    case 5: return VECTOR2I( saturatedCoord( x - o ), saturatedCoord( y + h + o ) );
    case 6: return VECTOR2I( saturatedCoord( x - o ), saturatedCoord( y + h / 2 ) );
    case 7: return VECTOR2I( saturatedCoord( x - o ), saturatedCoord( y - o ) );
    default:
        wxFAIL_MSG( wxS( "Invalid direction" ) );
        return VECTOR2I( 0, 0 );
    }
}


void MakeArcCw90( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection )
{
    // Just the diagonals name a quarter. They also make the start direction below even, which
    // compass needs: for an odd one it would return the centre itself.
    if( aDirection != 1 && aDirection != 3 && aDirection != 5 && aDirection != 7 )
    {
        wxFAIL_MSG( wxS( "Invalid direction" ) );
        aArc = SHAPE_ARC();
        return;
    }

    // Clockwise on a y-down screen is a positive turn from +x toward +y.
    VECTOR2I start = compass( aCentre, aRadius, ( aDirection + 7 ) % 8 );
    // For direction 1 the start is ( 1 + 7 ) % 8 = 0, the north point, and the quarter runs on to
    // the east point.
    aArc = SHAPE_ARC( aCentre, start, EDA_ANGLE( 90.0 ), 0 );
}


void MakeArcCw180( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection )
{
    if( aDirection != 0 && aDirection != 2 && aDirection != 4 && aDirection != 6 )
    {
        wxFAIL_MSG( wxS( "Invalid direction" ) );
        aArc = SHAPE_ARC();
        return;
    }

    // Direction 0 starts at the west point, 2 at the north, and so on.
    VECTOR2I start = compass( aCentre, aRadius, ( aDirection + 6 ) % 8 );
    // For direction 2 the start is ( 2 + 6 ) % 8 = 0, so the half circle runs from north through
    // east to south.
    aArc = SHAPE_ARC( aCentre, start, EDA_ANGLE( 180.0 ), 0 );
}


SHAPE_ARC MakeArcCw90( const VECTOR2I& aCentre, int aRadius, COMPASS_DIRECTION aDirection )
{
    SHAPE_ARC arc;
    // The cast takes the enumerators to follow the 0 to 7 numbering; a value that does not fit
    // ends in the assertion and an empty arc.
    MakeArcCw90( arc, aCentre, aRadius, int( aDirection ) );
    return arc;
}


SHAPE_ARC MakeArcCw180( const VECTOR2I& aCentre, int aRadius, COMPASS_DIRECTION aDirection )
{
    SHAPE_ARC arc;
    MakeArcCw180( arc, aCentre, aRadius, int( aDirection ) );
    return arc;
}


std::vector<SEG> GetSegsInDirection( const BOX2I& aBox, COMPASS_DIRECTION aDirection )
{
    const int      x = aBox.GetX();
    const int      y = aBox.GetY();
    const int      x2 = int( x + aBox.GetWidth() );
    const int      y2 = int( y + aBox.GetHeight() );
    const SEG      top( { x, y }, { x2, y } );
    const SEG      right( { x2, y }, { x2, y2 } );
    const SEG      bottom( { x, y2 }, { x2, y2 } );
    const SEG      left( { x, y }, { x, y2 } );

    // A diagonal direction gives the two sides that meet at that corner, the horizontal one first.
    switch( aDirection )
    {
    case COMPASS_DIRECTION::N: return { top };
    case COMPASS_DIRECTION::NE: return { top, right };
    case COMPASS_DIRECTION::E: return { right };
    case COMPASS_DIRECTION::SE: return { bottom, right };
    case COMPASS_DIRECTION::S: return { bottom };
    case COMPASS_DIRECTION::SW: return { bottom, left };
    case COMPASS_DIRECTION::W: return { left };
    case COMPASS_DIRECTION::NW: return { top, left };
    }

    wxASSERT( false );
    return {};
}


// Puts the end with the smaller x first, and the smaller y when x is equal, so that a segment
// drawn either way gives the same result.
SEG OrderSegEnds( const SEG& aSeg )
{
    if( aSeg.A.x < aSeg.B.x || ( aSeg.A.x == aSeg.B.x && aSeg.A.y <= aSeg.B.y ) )
        return aSeg;

    return SEG( aSeg.B, aSeg.A );
}


std::array<SEG, 4> BoxSides( const BOX2I& aBox )
{
    const int x = aBox.GetX();
    const int y = aBox.GetY();
    const int x2 = int( x + aBox.GetWidth() );
    const int y2 = int( y + aBox.GetHeight() );

    // Each side starts where the one before ended, so the four form a closed loop.
    return { SEG( { x, y }, { x2, y } ), SEG( { x2, y }, { x2, y2 } ), SEG( { x2, y2 }, { x, y2 } ),
             SEG( { x, y2 }, { x, y } ) };
}


void AppendBoxCorners( const BOX2I& aBox, std::vector<VECTOR2I>& aPoints )
{
    const int x = aBox.GetX();
    const int y = aBox.GetY();
    const int x2 = int( x + aBox.GetWidth() );
    const int y2 = int( y + aBox.GetHeight() );

    // Added behind the points already in the list, which is not cleared.
    aPoints.insert( aPoints.end(), { { x, y }, { x2, y }, { x2, y2 }, { x, y2 } } );
}


SHAPE_LINE_CHAIN BoxOutline( const BOX2I& aBox )
{
    std::vector<VECTOR2I> corners;
    AppendBoxCorners( aBox, corners );

    SHAPE_LINE_CHAIN chain;

    for( const VECTOR2I& p : corners )
        chain.Append( p );

    chain.SetClosed( true );
    return chain;
}


namespace
{
/// The first point and the last one that differs from it, of those aFind gives for the sides.
template <typename FIND>
std::pair<std::optional<VECTOR2I>, std::optional<VECTOR2I>> clipBoxCrossings( const BOX2I& aBox, FIND&& aFind )
{
    std::optional<VECTOR2I> first;
    std::optional<VECTOR2I> second;

    // A line through a corner meets two sides at the same point, which must not count as two
    // crossings. On the diagonal of a box from 0, 0 to 10, 10 the sides give 0, 0, then 10, 10
    // twice, then 0, 0 again, leaving one of each.
    for( const SEG& side : BoxSides( aBox ) )
    {
        const std::optional<VECTOR2I> p = aFind( side );

        if( !p )
            continue;

        if( !first )
            first = p;
        else if( *p != *first )
            second = p;
    }

    return { first, second };
}
} // namespace


std::optional<SEG> ClipRayToBox( const RAY& aRay, const BOX2I& aBox )
{
    const auto [first, second] = clipBoxCrossings( aBox, [&]( const SEG& aSide ) { return aRay.Intersect( aSide ); } );

    // The ends come in the order of the sides, not along the ray: one passing from left to right
    // has its right-hand crossing first.
    if( first && second )
        return SEG( *first, *second );

    // Starting inside, the ray leaves once.
    if( first && *first != aRay.GetSeg().A )
        return SEG( aRay.GetSeg().A, *first );

    // Reached when the ray misses the box, or when its sole crossing is its own start, which would
    // give a segment without length.
    return std::nullopt;
}


std::optional<SEG> ClipStraightLineToBox( const STRAIGHT_LINE& aLine, const BOX2I& aBox )
{
    const auto [first, second] = clipBoxCrossings( aBox, [&]( const SEG& aSide ) { return aLine.Intersect( aSide ); } );

    if( first && second )
        return SEG( *first, *second );

    return std::nullopt;
}


std::vector<KEY_POINT> CircleKeyPoints( const CIRCLE& aCircle, bool aIncludeCentre )
{
    const VECTOR2I&        c = aCircle.Center;
    const int              r = aCircle.Radius;
    std::vector<KEY_POINT> points;

    if( aIncludeCentre )
        points.push_back( { c, PR_CENTRE } );

    // In a y-down system the order is bottom, right, top, left.
    for( const VECTOR2I& offset : { VECTOR2I( 0, r ), VECTOR2I( r, 0 ), VECTOR2I( 0, -r ), VECTOR2I( -r, 0 ) } )
        points.push_back( { c + offset, PR_QUADRANT } );

    return points;
}


SHAPE_LINE_CHAIN AxisAlignOutline( const SHAPE_LINE_CHAIN& aPoly )
{
    SHAPE_LINE_CHAIN result;

    // The corner of each step that lies outside the source, so that the result encloses it.
    auto step = [&]( const VECTOR2I& aA, const VECTOR2I& aB )
    {
        // Only the start and the corner are added, since the end is the start of the next step.
        // From 0, 0 to 10, 5 the corner is 0, 5, or 10, 0 if the first lies inside the source.
        result.Append( aA );
        const VECTOR2I corner( aA.x, aB.y );

        if( aPoly.PointInside( corner, 0, false ) )
            result.Append( VECTOR2I( aB.x, aA.y ) );
        else
            result.Append( corner );
    };

    for( int i = 0; i < aPoly.SegmentCount(); ++i )
    {
        const SEG seg = aPoly.Segment( i );
        step( seg.A, seg.B );
    }

    // An open chain has no segment from its last point back to the first, so that step is made
    // here.
    if( !aPoly.IsClosed() && aPoly.PointCount() > 1 )
        step( aPoly.CPoint( -1 ), aPoly.CPoint( 0 ) );

    result.SetClosed( true );
    // A segment that is already horizontal or vertical has a corner equal to one of its ends;
    // simplifying removes such repeated points.
    result.Simplify( 0 );
    return result;
}


bool AddHoleIfUsable( SHAPE_POLY_SET& aPoly, const SHAPE_LINE_CHAIN& aHole )
{
    // A hole needs at least three points, some area and an outline to belong to. The area is
    // signed by the winding, hence the absolute value.
    if( aHole.PointCount() <= 2 || std::abs( aHole.Area() ) == 0.0 || aPoly.OutlineCount() == 0 )
        return false;

    aPoly.AddHole( aHole, -1 );
    return true;
}


std::vector<VECTOR2I> RegularPolygonPoints( const VECTOR2I& aCentre, uint64_t aCount, const VECTOR2I& aFirstCorner )
{
    std::vector<VECTOR2I> points;

    // Returning here also keeps the step below from dividing by zero.
    if( aCount == 0 )
        return points;

    const VECTOR2I v = aFirstCorner - aCentre;
    const double   step = 360.0 / double( aCount );

    for( uint64_t i = 0; i < aCount; ++i )
    {
        // Each corner is turned from the original vector, not from the previous corner, so
        // rounding errors do not add up round the polygon.
        VECTOR2I turned = v;
        RotatePoint( turned, EDA_ANGLE( double( i ) * step ) );
        points.emplace_back( QoROUND( double( int64_t( aCentre.x ) + turned.x ) ),
                             QoROUND( double( int64_t( aCentre.y ) + turned.y ) ) );
    }

    return points;
}


std::vector<VECTOR2I> RegularPolygonPoints( const VECTOR2I& aCentre, uint64_t aCount, int aRadius, bool aCorners,
                                            const EDA_ANGLE& aRotation )
{
    if( aCount == 0 )
        return {};

    const EDA_ANGLE half( 360.0 / ( 2.0 * double( aCount ) ) );
    int             radius = aRadius;

    // Without aCorners the radius reaches the middle of a side, and the corners lie further out by
    // 1 / cos( half ). For a square of radius 100, half is 45 degrees and the corner radius 141.
    if( !aCorners )
        radius = int( aRadius / half.Cos() );

    VECTOR2I first( radius, 0 );
    RotatePoint( first, aRotation );
    return RegularPolygonPoints( aCentre, aCount, aCentre + first );
}


std::vector<SEG> CrossSegments( const VECTOR2I& aCentre, const VECTOR2I& aSize, const EDA_ANGLE& aRotation )
{
    VECTOR2I across( aSize.x / 2, 0 );
    VECTOR2I down( 0, aSize.y / 2 );
    RotatePoint( across, aRotation );
    RotatePoint( down, aRotation );
    return { SEG( aCentre - across, aCentre + across ), SEG( aCentre - down, aCentre + down ) };
}
