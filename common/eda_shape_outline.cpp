/*
 * Turns one shape, held as a type tag with its points, radius, fill and line width, into other
 * geometry, and tests it against points, boxes and lassos. makeEffectiveShapes builds collision
 * shapes, TransformShapeToPolygon appends polygons grown by a clearance, and the hitTest overloads
 * answer selection queries. These switch on m_shape, except for the lasso test, which works on the
 * effective shapes. Rounded rectangles start from roundRectOutline in several of these paths.
 * UpdateHatching fills a cached pattern, guarded by m_hatchingDirty, which the polygon conversion
 * and the point test read through GetHatching.
 */
#include "eda_shape.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <bezier_curves.h>
#include <convert_basic_shapes_to_polygon.h>
#include <geometry/geometry_utils.h>
#include <geometry/roundrect.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_compound.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>
#include <geometry/shape_simple.h>
#include <trigo.h>

#include "eda_shape_private.h"

namespace
{
// Two opposite corners of aInner, its position and its end, are enough because both boxes are
// axis-aligned. The end is compared inclusively, so a box that ends exactly on the far edge still
// counts.
bool shapeBoxContainsBox( BOX2I aOuter, const BOX2I& aInner )
{
    aOuter.Normalize();
    VECTOR2L end = aInner.GetEnd();
    bool     endInside = end.x >= aOuter.GetX() && end.x <= aOuter.GetEnd().x && end.y >= aOuter.GetY()
                     && end.y <= aOuter.GetEnd().y;
    return aOuter.Contains( aInner.GetPosition() ) && endInside;
}


// Boxes meet when their ranges overlap on both axes. The comparisons are inclusive, so boxes that
// only share an edge count: x ranges 0 to 10 and 10 to 20 meet at 10.
bool shapeBoxIntersectsBox( BOX2I aA, BOX2I aB )
{
    aA.Normalize();
    aB.Normalize();
    return aA.GetX() <= aB.GetEnd().x && aB.GetX() <= aA.GetEnd().x && aA.GetY() <= aB.GetEnd().y
           && aB.GetY() <= aA.GetEnd().y;
}


bool shapeBoxIntersectsSegment( const BOX2I& aBox, const VECTOR2I& aA, const VECTOR2I& aB )
{
    BOX2I box = aBox;
    box.Normalize();

    // An end point inside settles it. This also covers a segment lying wholly inside the box,
    // which crosses no edge.
    if( box.Contains( aA ) || box.Contains( aB ) )
        return true;

    VECTOR2I tl( aBox.GetX(), aBox.GetY() );
    VECTOR2I tr( int( aBox.GetEnd().x ), aBox.GetY() );
    VECTOR2I br( int( aBox.GetEnd().x ), int( aBox.GetEnd().y ) );
    VECTOR2I bl( aBox.GetX(), int( aBox.GetEnd().y ) );

    // Both end points are outside here. A segment entering through the untested fourth side must
    // leave through another side or pass a corner, and the three tested edges include all four
    // corners.
    return SegmentIntersectsSegment( aA, aB, tl, tr ) || SegmentIntersectsSegment( aA, aB, tr, br )
           || SegmentIntersectsSegment( aA, aB, bl, br );
}


// The stroke is a ring. The box meets it when its nearest point lies within the outer radius and
// its farthest corner lies beyond the inner one. Example: centre (0,0), radius 100, width 10 and a
// box from (0,0) to (10,10): the nearest distance 0 passes, but the farthest corner has a squared
// distance of 200, below 95 * 95 = 9025, so the box sits in the hollow and the result is false.
bool shapeBoxIntersectsCircleStroke( const BOX2I& aBox, const VECTOR2I& aCenter, int aRadius, int aWidth )
{
    if( !aBox.IsValid() )
        return false;

    BOX2I box = aBox;
    box.Normalize();

    double x0 = box.GetX(), y0 = box.GetY();
    double x1 = double( box.GetEnd().x ), y1 = double( box.GetEnd().y );
    double outer = double( aRadius + aWidth / 2 );

    // Clamping the centre to the box gives the box point nearest to it, or the centre itself when
    // it is inside, which makes the distance 0.
    double nx = std::clamp( double( aCenter.x ), x0, x1 );
    double ny = std::clamp( double( aCenter.y ), y0, y1 );
    double dx = nx - aCenter.x, dy = ny - aCenter.y;

    if( dx * dx + dy * dy > outer * outer )
        return false;

    // On each axis the farthest corner is on the side away from the centre: a centre left of the
    // middle picks x1.
    double fx = aCenter.x < x0 + double( box.GetWidth() / 2 ) ? x1 : x0;
    double fy = aCenter.y < y0 + double( box.GetHeight() / 2 ) ? y1 : y0;
    double inner = aRadius - aWidth * 0.5;
    dx = fx - aCenter.x;
    dy = fy - aCenter.y;
    return dx * dx + dy * dy > inner * inner;
}


/// Arc index of an outline point: at a point two arcs share, the second.
ssize_t arcOfOutlinePoint( const SHAPE_LINE_CHAIN& aOutline, int aPoint )
{
    // For point i this gives the arc that segment i runs along, not the one that ends at the
    // point. The index is negative when the point belongs to no arc, so callers check it before
    // using it.
    const auto& shapes = aOutline.CShapes()[aPoint];
    return aOutline.IsSharedPt( aPoint ) ? shapes.second : shapes.first;
}


/// The angle of a vector in [0, 360), exact on the axes and diagonals.
double shapeVectorDegrees( const VECTOR2I& aVector )
{
    return EDA_ANGLE( aVector ).Normalize().AsDegrees();
}
} // namespace


// Vertices are tested first, which also handles a chain of one point, then the segments, for a box
// that an edge crosses between two vertices. Only the line counts: a box lying wholly inside a
// closed chain gives false.
bool chainTouchesBox( const BOX2I& aBox, const SHAPE_LINE_CHAIN& aChain )
{
    int count = aChain.PointCount();

    if( count == 0 )
        return false;

    for( int i = 0; i < count; ++i )
    {
        if( aBox.Contains( aChain.CPoint( i ) ) )
            return true;
    }

    for( int i = 1; i < count; ++i )
    {
        if( shapeBoxIntersectsSegment( aBox, aChain.CPoint( i - 1 ), aChain.CPoint( i ) ) )
            return true;
    }

    // A closed chain does not repeat its first point, so the edge from the last point, index -1,
    // back to the first needs its own test.
    return aChain.IsClosed() && shapeBoxIntersectsSegment( aBox, aChain.CPoint( -1 ), aChain.CPoint( 0 ) );
}


// Goes through a polygon set and returns its first outline. When the conversion yields none, the
// empty chain has no segments, so segment loops over it do nothing.
SHAPE_LINE_CHAIN EDA_SHAPE::roundRectOutline( int aMaxError ) const
{
    SHAPE_RECT     rect( m_start, m_end.x - m_start.x, m_end.y - m_start.y );
    SHAPE_POLY_SET poly;
    ROUNDRECT( rect, m_cornerRadius, false ).TransformToPolygon( poly, aMaxError );

    if( poly.OutlineCount() == 0 )
        return SHAPE_LINE_CHAIN();

    return poly.COutline( 0 );
}


// Creates the shapes with new and returns raw pointers, so the caller has to take ownership. A
// filled interior becomes one area shape, and the border becomes separate segments or arcs of the
// effective width. aEdgeOnly leaves the interior out.
std::vector<SHAPE*> EDA_SHAPE::makeEffectiveShapes( bool aEdgeOnly, bool aLineChainOnly, bool aHitTesting ) const
{
    std::vector<SHAPE*> effective;
    int                 width = GetEffectiveWidth();
    // The range check relies on the numeric order of the fill values: whatever lies between
    // FILLED_SHAPE and CROSS_HATCH counts as solid, so the place of a new fill value in the
    // enumeration matters here.
    bool                solid = ( m_fill >= FILLED_SHAPE && m_fill <= CROSS_HATCH ) || IsProxyItem()
                 || ( aHitTesting && IsSolidFill() );

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT: effective.push_back( new SHAPE_SEGMENT( m_start, m_end, width ) ); break;

    case SHAPE_T::S_RECT:
    {
        if( m_cornerRadius > 0 )
        {
            SHAPE_LINE_CHAIN outline = roundRectOutline( getOwnMaxError() );

            if( solid && !aEdgeOnly )
            {
                effective.push_back( new SHAPE_SIMPLE( outline ) );

                // Without a border width the interior already covers the whole shape. The break
                // leaves the switch, not just this block.
                if( width < 1 )
                    break;
            }

            // Several outline segments approximate one corner arc and carry the same arc index.
            // The set lets the first of them add one true SHAPE_ARC and skips the rest; without it
            // a corner would be added once per segment.
            std::set<ssize_t> arcsDone;

            for( int i = 0; i < outline.SegmentCount(); ++i )
            {
                if( outline.IsArcSegment( i ) )
                {
                    ssize_t arc = arcOfOutlinePoint( outline, i );

                    if( arc >= 0 && arcsDone.insert( arc ).second )
                        effective.push_back( new SHAPE_ARC( outline.CArcs()[arc], width ) );
                }
                else
                {
                    effective.push_back( new SHAPE_SEGMENT( outline.Segment( i ), width ) );
                }
            }
        }
        else
        {
            std::vector<VECTOR2I> c = GetRectCorners();

            if( solid && !aEdgeOnly )
            {
                effective.push_back( new SHAPE_SIMPLE( SHAPE_LINE_CHAIN( c, true ) ) );

                if( width < 1 )
                    break;
            }

            // The modulo joins the last corner to the first: i = 3 gives c[3] to c[0]. This needs
            // the corners in order around the rectangle.
            for( int i = 0; i < 4; ++i )
                effective.push_back( new SHAPE_SEGMENT( c[i], c[( i + 1 ) % 4], width ) );
        }

        break;
    }

    case SHAPE_T::S_ARC: effective.push_back( new SHAPE_ARC( m_arcCenter, m_start, GetArcAngle(), width ) ); break;

    case SHAPE_T::S_CIRCLE:
        if( solid && !aEdgeOnly )
        {
            effective.push_back( new SHAPE_CIRCLE( getCenter(), GetRadius() ) );

            if( width < 1 )
                break;
        }

        // The border is an arc of a full turn starting at m_end, so m_end has to be a point on the
        // circle.
        effective.push_back( new SHAPE_ARC( getCenter(), m_end, EDA_ANGLE( 360.0 ), width ) );
        break;

    case SHAPE_T::S_POLYGON:
    {
        if( !m_poly || m_poly->OutlineCount() == 0 )
            break;

        for( int i = 0; i < m_poly->OutlineCount(); ++i )
        {
            const SHAPE_LINE_CHAIN& outline = m_poly->COutline( i );

            if( solid && !aEdgeOnly )
                effective.push_back( new SHAPE_SIMPLE( outline ) );

            // A solid polygon without line width is described by its area alone. A hatched or
            // unfilled one gets its edges even at width 0.
            if( width > 0 || !IsSolidFill() || aEdgeOnly )
            {
                // A chain of n points has n segments when closed and n - 1 when open.
                // aLineChainOnly drops the closing segment: a closed square gives 4, or 3 with the
                // flag, and an open chain of 4 points gives 3 either way.
                int count = outline.PointCount() - ( outline.IsClosed() ? 0 : 1 );

                if( aLineChainOnly && outline.IsClosed() )
                    --count;

                for( int j = 0; j < count; ++j )
                    effective.push_back( new SHAPE_SEGMENT( outline.Segment( j ), width ) );
            }
        }

        break;
    }

    case SHAPE_T::S_CURVE:
    {
        std::vector<VECTOR2I> points = flattenBezier( getOwnMaxError() );

        for( size_t i = 1; i < points.size(); ++i )
            effective.push_back( new SHAPE_SEGMENT( points[i - 1], points[i], width ) );

        break;
    }

    default: unimplemented( "makeEffectiveShapes" ); break;
    }

    return effective;
}


// Appends to aBuffer without clearing it and runs no union over the result, so interior, edge and
// hatch outlines may overlap.
void EDA_SHAPE::TransformShapeToPolygon( SHAPE_POLY_SET& aBuffer, int aClearance, int aError, ERROR_LOC aErrorLoc,
                                         bool aIgnoreLineWidth, bool aIncludeHatching ) const
{
    // Without aIncludeHatching a hatched shape is converted as if it were solid. With it, only the
    // border is built in the switch and the pattern follows at the end.
    bool solid = IsSolidFill() || ( IsHatchedFill() && !aIncludeHatching ) || IsProxyItem();
    int  width = ( aIgnoreLineWidth ? 0 : GetWidth() ) + 2 * aClearance;

    auto oval = [&]( const VECTOR2I& aA, const VECTOR2I& aB )
    {
        TransformOvalToPolygon( aBuffer, aA, aB, width, aError, aErrorLoc, 0 );
    };

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT: oval( m_start, m_end ); break;

    case SHAPE_T::S_RECT:
        if( m_cornerRadius < 1 )
        {
            std::vector<VECTOR2I> c = GetRectCorners();

            if( solid )
            {
                aBuffer.NewOutline();

                for( const VECTOR2I& corner : c )
                    aBuffer.Append( corner );
            }

            // The corner outline covers only the interior. The ovals along the edges add the
            // border and clearance, and their round ends form the outer corners.
            if( !solid || width > 0 )
            {
                for( int i = 0; i < 4; ++i )
                    oval( c[i], c[( i + 1 ) % 4] );
            }
        }
        else if( solid )
        {
            BOX2I box = getBoundingBox();
            // Width and height are negative when m_end lies left of or above m_start, hence the
            // absolute values. The growth is width / 2 because width already counts both sides.
            TransformRoundChamferedRectToPolygon(
                    aBuffer, box.GetCenter(), VECTOR2I( std::abs( GetRectangleWidth() ), std::abs( GetRectangleHeight() ) ),
                    EDA_ANGLE( 0.0 ), m_cornerRadius, 0.0, 0, width / 2, aError, aErrorLoc );
        }
        else
        {
            SHAPE_LINE_CHAIN  outline = roundRectOutline( aError );
            std::set<ssize_t> arcsDone;

            for( int i = 0; i < outline.SegmentCount(); ++i )
            {
                if( outline.IsArcSegment( i ) )
                {
                    ssize_t arc = arcOfOutlinePoint( outline, i );

                    if( arc >= 0 && arcsDone.insert( arc ).second )
                    {
                        const SHAPE_ARC& a = outline.CArcs()[arc];
                        TransformArcToPolygon( aBuffer, a.GetP0(), a.GetArcMid(), a.GetP1(), width, aError,
                                               aErrorLoc );
                    }
                }
                else
                {
                    SEG seg = outline.Segment( i );
                    oval( seg.A, seg.B );
                }
            }
        }

        break;

    case SHAPE_T::S_ARC:
        TransformArcToPolygon( aBuffer, m_start, GetArcMid(), m_end, width, aError, aErrorLoc );
        break;

    case SHAPE_T::S_CIRCLE:
        // The disc grows outwards by half the width, while the ring is centred on the radius:
        // radius 100 and width 20 cover 90 to 110.
        if( solid )
            TransformCircleToPolygon( aBuffer, getCenter(), GetRadius() + width / 2, aError, aErrorLoc, 0 );
        else
            TransformRingToPolygon( aBuffer, getCenter(), GetRadius(), width, aError, aErrorLoc );

        break;

    case SHAPE_T::S_POLYGON:
    {
        if( !HasValidPolygon() )
            break;

        if( !solid )
        {
            for( int i = 0; i < m_poly->OutlineCount(); ++i )
            {
                const SHAPE_LINE_CHAIN& outline = m_poly->COutline( i );

                for( int j = 0; j < outline.SegmentCount(); ++j )
                {
                    SEG seg = outline.Segment( j );
                    oval( seg.A, seg.B );
                }
            }

            break;
        }

        // With ERROR_OUTSIDE the allowed error is added to the growth, so that flattened corners
        // do not cut into the wanted clearance: width 140 and aError 5 give 75 instead of 70.
        int inflate = width / 2 + ( aErrorLoc == ERROR_OUTSIDE ? aError : 0 );

        for( int i = 0; i < m_poly->OutlineCount(); ++i )
        {
            // Each outline is inflated in a set of its own, so the growth touches neither m_poly
            // nor what aBuffer already holds.
            SHAPE_POLY_SET tmp;
            tmp.NewOutline();

            for( const VECTOR2I& point : m_poly->COutline( i ).CPoints() )
                tmp.Append( point );

            if( width > 0 )
                tmp.Inflate( inflate, 4, aError, false );

            aBuffer.Append( tmp );
        }

        break;
    }

    case SHAPE_T::S_CURVE:
    {
        std::vector<VECTOR2I> points;
        // The curve is flattened afresh, because the caller's aError sets the precision rather
        // than the shape's own error or its stored points.
        BEZIER_POLY( std::vector<VECTOR2I>{ m_start, m_bezierC1, m_bezierC2, m_end } ).GetPoly( points, aError );

        for( size_t i = 1; i < points.size(); ++i )
            oval( points[i - 1], points[i] );

        break;
    }

    default: unimplemented( "TransformShapeToPolygon" ); break;
    }

    // The pattern is added as it is: aClearance widens the border but not the hatch lines.
    if( IsHatchedFill() && aIncludeHatching )
    {
        const SHAPE_POLY_SET& hatching = GetHatching();

        for( int i = 0; i < hatching.OutlineCount(); ++i )
            aBuffer.AddOutline( hatching.COutline( i ) );
    }
}


// Rebuilds the cached hatch polygons and lines. Every early return after the first leaves
// m_hatchingDirty set, so a later call tries again. Those returns also keep the old pattern,
// because the caches are cleared only once the outline is ready.
void EDA_SHAPE::UpdateHatching() const
{
    if( !m_hatchingDirty )
        return;

    int            lineWidth = GetHatchLineWidth();
    int            spacing = GetHatchLineSpacing();
    SHAPE_POLY_SET shapePoly;

    if( isHatchingLocked() )
        return;

    std::vector<double> slopes;

    switch( m_fill )
    {
    case CROSS_HATCH: slopes = { 1.0, -1.0 }; break;
    case HATCH: slopes = { -1.0 }; break;
    case REVERSE_HATCH: slopes = { 1.0 }; break;
    default: return;
    }

    // The spacing is used as a divisor and as a loop step below, so zero has to stop here.
    if( spacing == 0 )
        return;

    switch( m_shape )
    {
    case SHAPE_T::S_RECT:
    {
        SHAPE_RECT rect( getPosition(), m_end.x - m_start.x, m_end.y - m_start.y );
        ROUNDRECT( rect, m_cornerRadius, false ).TransformToPolygon( shapePoly, getOwnMaxError() );
        break;
    }

    case SHAPE_T::S_CIRCLE:
        TransformCircleToPolygon( shapePoly, getCenter(), GetRadius(), getOwnMaxError(), ERROR_INSIDE, 0 );
        break;

    case SHAPE_T::S_POLYGON:
        if( !IsClosed() )
            return;

        // A copy, because the cutouts are subtracted from it below and m_poly must stay as it is.
        shapePoly = m_poly->CopyWithoutTriangulation();
        break;

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_ARC:
    case SHAPE_T::S_CURVE: return;

    default: unimplemented( "UpdateHatching" ); return;
    }

    // The boolean operations below work on plain segments, so the arc records are dropped first.
    shapePoly.ClearArcs();

    SHAPE_POLY_SET&   hatchPolys = GetHatching();
    std::vector<SEG>& hatchLines = GetHatchLines();
    hatchPolys.RemoveAllContours();
    hatchLines.clear();

    BOX2I   box = shapePoly.BBox( 0 );
    int64_t largest = std::max( box.GetWidth(), box.GetHeight() );

    // Limits the pattern to about 100 lines across the larger side. A box of 1000000 with spacing
    // 5000 would need 200, so the spacing becomes 10000. It cannot become 0 here, as largest
    // exceeds 100.
    if( largest / spacing > 100 )
        spacing = int( largest / 100 );

    SHAPE_POLY_SET knockouts = getHatchCutouts();

    // The cutouts go before the lines are generated, so that the lines end at them.
    if( knockouts.OutlineCount() > 0 )
    {
        shapePoly.BooleanSubtract( knockouts );
        shapePoly.Fracture( true );
    }

    hatchLines = shapePoly.GenerateHatchLines( slopes, spacing, -1 );

    if( m_fill == HATCH || m_fill == REVERSE_HATCH )
    {
        // The line width also serves as the allowed error, which keeps the round ends of these
        // many ovals down to few points.
        for( const SEG& line : hatchLines )
            TransformOvalToPolygon( hatchPolys, line.A, line.B, lineWidth, lineWidth, ERROR_INSIDE, 0 );

        hatchPolys.Fracture( true );
    }
    else
    {
        // A cross hatch is made by cutting square holes out of the filled outline, leaving bars of
        // the line width: spacing 1000 and line width 100 give holes of 900.
        int hole = spacing - GetHatchLineWidth();

        hatchPolys = shapePoly.CopyWithoutTriangulation();
        // In the turned frame the holes are axis-aligned squares. Turning back by 45 degrees about
        // the same origin restores the outline and makes the bars diagonal.
        hatchPolys.Rotate( EDA_ANGLE( -45.0 ), VECTOR2I( 0, 0 ) );

        SHAPE_LINE_CHAIN square( { VECTOR2I( 0, 0 ), VECTOR2I( hole, 0 ), VECTOR2I( hole, hole ), VECTOR2I( 0, hole ) },
                                 true );

        BOX2I          bounds = hatchPolys.BBox( 0 );
        // Starts on a multiple of the spacing at or before the bounds. With spacing 1000, 2500
        // gives 1000, and -2500 gives -3000; as the remainder keeps the sign, -2000 would start
        // inside the shape without the extra step.
        int            x0 = bounds.GetX() - ( bounds.GetX() % spacing ) - spacing;
        int            y0 = bounds.GetY() - ( bounds.GetY() % spacing ) - spacing;
        SHAPE_POLY_SET holes;

        // The 64-bit counters keep the last step from overflowing when the bounds end near the int
        // limit.
        for( int64_t x = x0; x <= bounds.GetX() + bounds.GetWidth(); x += spacing )
        {
            for( int64_t y = y0; y <= bounds.GetY() + bounds.GetHeight(); y += spacing )
            {
                SHAPE_LINE_CHAIN cell( square );
                cell.Move( VECTOR2I( int( x ), int( y ) ) );
                holes.AddOutline( cell );
            }
        }

        hatchPolys.BooleanSubtract( holes );
        hatchPolys.Fracture( true );
        hatchPolys.Rotate( EDA_ANGLE( 45.0 ), VECTOR2I( 0, 0 ) );

        // Turning there and back rounds coordinates, which can shift edges slightly into a cutout,
        // so the cutouts are subtracted again.
        if( knockouts.OutlineCount() > 0 )
        {
            hatchPolys.BooleanSubtract( knockouts );
            hatchPolys.Fracture( true );
        }
    }

    m_hatchingDirty = false;
}


bool EDA_SHAPE::hitTest( const VECTOR2I& aPosition, int aAccuracy ) const
{
    double maxdist = aAccuracy;

    if( GetWidth() > 0 )
        maxdist = aAccuracy + GetWidth() * 0.5;

    // Width 5 and accuracy 1 give a tolerance of 3.5. The distance comparisons below use that
    // value, while the calls that take an integer get 3.
    int imaxdist = int( maxdist );

    auto hatchingHit = [&]()
    {
        return IsHatchedFill() && GetHatching().Collide( aPosition, imaxdist );
    };

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT: return TestSegmentHit( aPosition, m_start, m_end, imaxdist );

    case SHAPE_T::S_RECT:
    {
        std::vector<VECTOR2I> c = GetRectCorners();

        if( IsProxyItem() || IsSolidFill() )
        {
            SHAPE_POLY_SET poly( SHAPE_LINE_CHAIN( c, true ) );
            return poly.Collide( aPosition, imaxdist );
        }

        if( m_cornerRadius > 0 )
        {
            SHAPE_POLY_SET poly( roundRectOutline( getOwnMaxError() ) );

            if( poly.CollideEdge( aPosition, nullptr, imaxdist ) )
                return true;
        }
        else
        {
            for( int i = 0; i < 4; ++i )
            {
                if( TestSegmentHit( aPosition, c[i], c[( i + 1 ) % 4], imaxdist ) )
                    return true;
            }
        }

        return hatchingHit();
    }

    case SHAPE_T::S_ARC:
    {
        // The end points are tested first with the full tolerance, since the angle test below
        // would reject a point just past the end of the stroke.
        if( ShapePointDistance( aPosition, m_start ) <= maxdist || ShapePointDistance( aPosition, m_end ) <= maxdist )
            return true;

        double   radius = GetRadius();
        VECTOR2I center = getCenter();
        double   dist = ShapePointDistance( aPosition, center );

        // A filled arc accepts anything out to its outer edge, an unfilled one only a band around
        // the radius. The angle test then limits both to the arc's sweep.
        if( IsSolidFill() ? dist > maxdist + radius : std::abs( radius - dist ) > maxdist )
            return false;

        EDA_ANGLE startAngle, endAngle;
        CalcArcAngles( startAngle, endAngle );
        double s = startAngle.Normalize().AsDegrees();
        double e = endAngle.Normalize().AsDegrees();
        double t = shapeVectorDegrees( aPosition - center );

        // When the sweep passes 0 degrees the start is larger than the end, and either side may
        // match: from 350 to 20, a point at 5 hits and one at 180 does not. Equal angles accept
        // every direction.
        if( s < e )
            return s <= t && t <= e;

        return t >= s || t <= e;
    }

    case SHAPE_T::S_CIRCLE:
    {
        double radius = GetRadius();
        double dist = ShapePointDistance( aPosition, getCenter() );

        if( IsSolidFill() )
            return dist <= maxdist + radius;

        if( std::abs( radius - dist ) <= maxdist )
            return true;

        return hatchingHit();
    }

    case SHAPE_T::S_CURVE:
    {
        std::vector<VECTOR2I> points = m_bezierPoints;

        if( points.empty() )
            points = flattenBezier( aAccuracy / 2 );

        for( size_t i = 1; i < points.size(); ++i )
        {
            if( TestSegmentHit( aPosition, points[i - 1], points[i], imaxdist ) )
                return true;
        }

        return false;
    }

    case SHAPE_T::S_POLYGON:
    {
        if( !m_poly || m_poly->OutlineCount() == 0 )
            return false;

        if( IsSolidFill() )
        {
            if( !m_poly->COutline( 0 ).IsClosed() )
            {
                // An open outline has no interior to hit, so a closed copy is tested and m_poly
                // stays open.
                SHAPE_LINE_CHAIN closed( m_poly->COutline( 0 ) );
                closed.SetClosed( true );
                return closed.Collide( aPosition, imaxdist );
            }

            return m_poly->Collide( aPosition, imaxdist );
        }

        if( m_poly->CollideEdge( aPosition, nullptr, imaxdist ) )
            return true;

        return hatchingHit();
    }

    default: unimplemented( "hitTest" ); return false;
    }
}


bool EDA_SHAPE::hitTest( const BOX2I& aRect, bool aContained, int aAccuracy ) const
{
    BOX2I area = aRect;
    area.Normalize();
    area.Inflate( aAccuracy, aAccuracy );

    BOX2I bbox = getBoundingBox();

    if( aContained )
    {
        // A segment counts as contained by its end points alone, without its line width. The other
        // shapes use their bounding box.
        if( m_shape == SHAPE_T::S_SEGMENT )
            return area.Contains( m_start ) && area.Contains( m_end );

        return shapeBoxContainsBox( area, bbox );
    }

    // Growing the box by half the line width lets the tests below work with the bare centre line.
    // Tests that take the width themselves use area instead, so that it is not counted twice.
    BOX2I grown = area;
    grown.Inflate( GetWidth() / 2, GetWidth() / 2 );

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT: return shapeBoxIntersectsSegment( grown, m_start, m_end );

    case SHAPE_T::S_RECT:
    {
        if( m_cornerRadius > 0 )
            return chainTouchesBox( grown, roundRectOutline( getOwnMaxError() ) );

        std::vector<VECTOR2I> c = GetRectCorners();

        for( int i = 0; i < 4; ++i )
        {
            if( shapeBoxIntersectsSegment( grown, c[i], c[( i + 1 ) % 4] ) )
                return true;
        }

        return false;
    }

    case SHAPE_T::S_ARC:
    {
        if( !shapeBoxIntersectsBox( area, bbox ) )
            return false;

        // The straight sides of a filled arc run from the centre to its ends. They are tested
        // before the circle stroke, because a box near the centre can touch a side while being far
        // from the stroke.
        if( m_fill != NO_FILL
            && ( shapeBoxIntersectsSegment( area, m_arcCenter, m_start )
                 || shapeBoxIntersectsSegment( area, m_arcCenter, m_end ) ) )
        {
            return true;
        }

        if( !shapeBoxIntersectsCircleStroke( area, getCenter(), GetRadius(), GetWidth() ) )
            return false;

        // The circle test covers the whole circle: the arc's own part must touch the box. Its
        // polyline lies within the error inside the arc, so the box grows by that error.
        constexpr int    ARC_HIT_ERROR = 10;
        // The arc gets width 0 because grown already includes half the line width.
        SHAPE_ARC        arc( m_arcCenter, m_start, GetArcAngle(), 0 );
        SHAPE_LINE_CHAIN chain( arc, false, ARC_HIT_ERROR );
        BOX2I            arcArea = grown;
        arcArea.Inflate( ARC_HIT_ERROR, ARC_HIT_ERROR );
        return chainTouchesBox( arcArea, chain );
    }

    case SHAPE_T::S_CIRCLE:
        if( !shapeBoxIntersectsBox( area, bbox ) )
            return false;

        return shapeBoxIntersectsCircleStroke( area, getCenter(), GetRadius(), GetWidth() );

    case SHAPE_T::S_CURVE:
    {
        if( !shapeBoxIntersectsBox( area, bbox ) )
            return false;

        std::vector<VECTOR2I> points = m_bezierPoints;

        if( points.empty() )
            points = flattenBezier( aAccuracy / 2 );

        for( size_t i = 1; i < points.size(); ++i )
        {
            if( grown.Contains( points[i - 1] ) || shapeBoxIntersectsSegment( grown, points[i - 1], points[i] ) )
                return true;
        }

        return false;
    }

    case SHAPE_T::S_POLYGON:
    {
        if( !shapeBoxIntersectsBox( area, bbox ) || !m_poly )
            return false;

        for( int i = 0; i < m_poly->OutlineCount(); ++i )
        {
            if( chainTouchesBox( grown, m_poly->COutline( i ) ) )
                return true;
        }

        return false;
    }

    default: unimplemented( "hitTest" ); return false;
    }
}


bool EDA_SHAPE::hitTest( const SHAPE_LINE_CHAIN& aLasso, bool aContained ) const
{
    // Passing false asks for interiors as well as borders. The compound takes over the shapes and
    // deletes them when it goes out of scope.
    SHAPE_COMPOUND compound( MakeEffectiveShapes( false ) );
    return ShapeHitTest( aLasso, compound, aContained );
}
