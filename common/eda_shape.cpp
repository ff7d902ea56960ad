/*
 * Implements the geometry of segments, rectangles, arcs, circles, polygons and Bezier curves, with
 * methods that branch on m_shape. A circle keeps its centre in m_start and a rim point in m_end;
 * an arc runs from m_start to m_end around m_arcCenter in the direction of growing angle; a
 * polygon lives in m_poly, created on first use. Drawing starts with beginEdit, follows the cursor
 * with calcEdit, moves to the next step with continueEdit and finishes with endEdit.
 * m_hatchingDirty marks the cached hatching as out of date. A static object at the end registers
 * the editable properties.
 */
#include "eda_shape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <wx/debug.h>

#include <bezier_curves.h>
#include <eda_item.h>
#include <eda_units.h>
#include <origin_transforms.h>
#include <properties/property.h>
#include <geometry/roundrect.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <math/util.h>
#include <trigo.h>

#include "eda_shape_private.h"

// Gives untranslated names for assertion texts; the names shown to users are in the table filled
// by EDA_SHAPE_DESC. The switch has no default, so a compiler can warn when a new kind lacks a
// case.
wxString ShapeKindName( SHAPE_T aShape )
{
    switch( aShape )
    {
    case SHAPE_T::S_SEGMENT: return wxS( "S_SEGMENT" );
    case SHAPE_T::S_RECT: return wxS( "S_RECT" );
    case SHAPE_T::S_ARC: return wxS( "S_ARC" );
    case SHAPE_T::S_CIRCLE: return wxS( "S_CIRCLE" );
    case SHAPE_T::S_POLYGON: return wxS( "S_POLYGON" );
    case SHAPE_T::S_CURVE: return wxS( "S_CURVE" );
    case SHAPE_T::UNDEFINED: return wxS( "UNDEFINED" );
    }

    return wxEmptyString;
}


double ShapePointDistance( const VECTOR2I& aA, const VECTOR2I& aB )
{
    // Converts before subtracting, because two int coordinates can lie further apart than an int
    // can hold: from -2000000000 to 2000000000 is 4000000000.
    double dx = std::abs( double( aB.x ) - double( aA.x ) );
    double dy = std::abs( double( aB.y ) - double( aA.y ) );

    // Equal offsets form a square's diagonal, side times the square root of two; two identical
    // points also end here and give 0. Offsets such as 3 and 4 reach hypot, which gives 5.
    if( dx == dy )
        return dx * 1.4142135623730951;

    if( dx == 0.0 )
        return dy;

    if( dy == 0.0 )
        return dx;

    return std::hypot( dx, dy );
}


EDA_SHAPE::EDA_SHAPE( SHAPE_T aType, int aLineWidth, FILL_T aFill ) :
        m_shape( aType ),
        m_stroke( aLineWidth, LINE_STYLE::DEFAULT, COLOR4D::UNSPECIFIED ),
        m_fill( aFill ),
        m_fillColor( COLOR4D::UNSPECIFIED )
{
}


// Cached hatching is not copied: the new shape starts without any and with m_hatchingDirty set.
EDA_SHAPE::EDA_SHAPE( const EDA_SHAPE& aOther ) :
        m_endsSwapped( aOther.m_endsSwapped ),
        m_shape( aOther.m_shape ),
        m_stroke( aOther.m_stroke ),
        m_fill( aOther.m_fill ),
        m_fillColor( aOther.m_fillColor ),
        m_hatchingDirty( true ),
        m_rectangleHeight( aOther.m_rectangleHeight ),
        m_rectangleWidth( aOther.m_rectangleWidth ),
        m_cornerRadius( aOther.m_cornerRadius ),
        m_start( aOther.m_start ),
        m_end( aOther.m_end ),
        m_arcCenter( aOther.m_arcCenter ),
        m_arcMidCache( aOther.m_arcMidCache ),
        m_bezierC1( aOther.m_bezierC1 ),
        m_bezierC2( aOther.m_bezierC2 ),
        m_bezierPoints( aOther.m_bezierPoints ),
        m_editState( aOther.m_editState ),
        m_proxyItem( aOther.m_proxyItem )
{
    // Each shape owns its polygon, so the set is duplicated and later edits of one shape do not
    // reach the other.
    if( aOther.m_poly )
        m_poly = std::make_unique<SHAPE_POLY_SET>( *aOther.m_poly );
}


EDA_SHAPE& EDA_SHAPE::operator=( const EDA_SHAPE& aOther )
{
    // Without this test a self-assignment would lose its polygon, since m_poly is reset before it
    // is copied from aOther.
    if( this == &aOther )
        return *this;

    // Drops the old hatching and polygon first. If aOther has no polygon, this shape must end up
    // without one as well.
    m_hatching.reset();
    m_poly.reset();

    m_endsSwapped = aOther.m_endsSwapped;
    m_shape = aOther.m_shape;
    m_stroke = aOther.m_stroke;
    m_fill = aOther.m_fill;
    m_fillColor = aOther.m_fillColor;
    m_hatchingDirty = true;
    m_rectangleHeight = aOther.m_rectangleHeight;
    m_rectangleWidth = aOther.m_rectangleWidth;
    m_cornerRadius = aOther.m_cornerRadius;
    m_start = aOther.m_start;
    m_end = aOther.m_end;
    m_arcCenter = aOther.m_arcCenter;
    m_arcMidCache = aOther.m_arcMidCache;
    m_bezierC1 = aOther.m_bezierC1;
    m_bezierC2 = aOther.m_bezierC2;
    m_bezierPoints = aOther.m_bezierPoints;
    m_editState = aOther.m_editState;
    m_proxyItem = aOther.m_proxyItem;

    if( aOther.m_poly )
        m_poly = std::make_unique<SHAPE_POLY_SET>( *aOther.m_poly );

    return *this;
}


// Defaulted here, where the types behind m_poly and m_hatching are complete, as unique_ptr needs
// in order to delete them.
EDA_SHAPE::~EDA_SHAPE() = default;


// Reports through the assertion handler and then returns, so callers go on to their own fallback
// value after it.
void EDA_SHAPE::unimplemented( const char* aFunction ) const
{
    wxOnAssert( "common/eda_shape", __LINE__, aFunction, "Assert failure",
                wxString::Format( wxS( "%s: unimplemented for %s" ), aFunction, ShapeKindName( m_shape ) ) );
}


void EDA_SHAPE::ExchangeShape( EDA_SHAPE* aOther )
{
    std::swap( m_stroke, aOther->m_stroke );
    std::swap( m_start, aOther->m_start );
    std::swap( m_end, aOther->m_end );
    std::swap( m_arcCenter, aOther->m_arcCenter );
    std::swap( m_shape, aOther->m_shape );
    std::swap( m_bezierC1, aOther->m_bezierC1 );
    std::swap( m_bezierC2, aOther->m_bezierC2 );
    std::swap( m_bezierPoints, aOther->m_bezierPoints );
    // The polygons change hands by pointer. Nothing is copied, and a reference obtained earlier
    // from GetPolygonSet now refers to the other shape's polygon.
    std::swap( m_poly, aOther->m_poly );
    std::swap( m_cornerRadius, aOther->m_cornerRadius );
    std::swap( m_fill, aOther->m_fill );
    std::swap( m_fillColor, aOther->m_fillColor );
    std::swap( m_editState, aOther->m_editState );
    std::swap( m_endsSwapped, aOther->m_endsSwapped );
    m_hatchingDirty = true;
}


// ---- Accessors ----

void EDA_SHAPE::SetStartY( int aY )
{
    m_start.y = aY;
    // m_endsSwapped records that an arc routine exchanged the two ends. A point set directly makes
    // that record meaningless, so the setters of single ends clear it.
    m_endsSwapped = false;
    // Hatching is derived from the outline, so a changed point makes the cached lines stale.
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetStartX( int aX )
{
    m_start.x = aX;
    m_endsSwapped = false;
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetEndX( int aX )
{
    m_end.x = aX;
    m_endsSwapped = false;
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetEndY( int aY )
{
    m_end.y = aY;
    m_endsSwapped = false;
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetStart( const VECTOR2I& aStart )
{
    m_start = aStart;
    m_endsSwapped = false;
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetEnd( const VECTOR2I& aEnd )
{
    m_end = aEnd;
    m_endsSwapped = false;
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetWidth( int aWidth )
{
    m_stroke.SetWidth( aWidth );
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetStroke( const STROKE_PARAMS& aStroke )
{
    m_stroke = aStroke;
    m_hatchingDirty = true;
}


LINE_STYLE EDA_SHAPE::GetLineStyle() const
{
    LINE_STYLE style = m_stroke.GetLineStyle();
    // DEFAULT is resolved to SOLID for readers. Writing the returned style back therefore stores
    // SOLID in place of DEFAULT.
    return style == LINE_STYLE::DEFAULT ? LINE_STYLE::SOLID : style;
}


void EDA_SHAPE::SetFillMode( FILL_T aFill )
{
    m_fill = aFill;
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetCornerRadius( int aRadius )
{
    if( m_shape == SHAPE_T::S_RECT )
    {
        // A corner arc may take up at most half of the shorter side. For a rectangle of 100 by 40
        // the limit is 20, so a request for 30 stores 20 and a negative one stores 0. The sides
        // are taken as absolute values because m_end may lie left of or above m_start.
        int limit = std::min( std::abs( GetRectangleWidth() ), std::abs( GetRectangleHeight() ) ) / 2;
        aRadius = std::clamp( aRadius, 0, std::max( limit, 0 ) );
    }

    // For kinds other than rectangles the value is stored unchecked.
    m_cornerRadius = aRadius;
}


SHAPE_POLY_SET& EDA_SHAPE::GetPolygonSet()
{
    // Created on first request, so shapes that never use a polygon do not carry one. The reference
    // stays usable until the polygon is reset or exchanged.
    if( !m_poly )
        m_poly = std::make_unique<SHAPE_POLY_SET>();

    return *m_poly;
}


const SHAPE_POLY_SET& EDA_SHAPE::GetPolygonSet() const
{
    // Even a read through this overload may allocate. Methods that merely want to look at the
    // polygon test m_poly themselves instead.
    if( !m_poly )
        m_poly = std::make_unique<SHAPE_POLY_SET>();

    return *m_poly;
}


SHAPE_POLY_SET& EDA_SHAPE::GetHatching() const
{
    // The polygons and the lines of the hatching share one HATCHING_DATA object, so whichever of
    // the two getters is called first creates both, empty.
    if( !m_hatching )
        m_hatching = std::make_unique<HATCHING_DATA>();

    return m_hatching->m_polys;
}


std::vector<SEG>& EDA_SHAPE::GetHatchLines() const
{
    if( !m_hatching )
        m_hatching = std::make_unique<HATCHING_DATA>();

    return m_hatching->m_lines;
}


SHAPE_POLY_SET EDA_SHAPE::getHatchCutouts() const
{
    return SHAPE_POLY_SET();
}


void EDA_SHAPE::SetPolygonPoints( const std::vector<VECTOR2I>& aPoints )
{
    SHAPE_POLY_SET& poly = GetPolygonSet();
    // Replaces everything held before, holes and further outlines included, by one new outline.
    poly.RemoveAllContours();
    poly.NewOutline();

    for( const VECTOR2I& point : aPoints )
        poly.Append( point.x, point.y, -1, -1, false );
}


std::vector<VECTOR2I> EDA_SHAPE::GetPolygonPoints() const
{
    // Collects the vertices of all outlines into one list, leaving holes out. The list does not
    // show where one outline ends and the next begins.
    std::vector<VECTOR2I> points;

    if( !m_poly )
        return points;

    for( int i = 0; i < m_poly->OutlineCount(); ++i )
    {
        for( const VECTOR2I& point : m_poly->COutline( i ).CPoints() )
            points.push_back( point );
    }

    return points;
}


bool EDA_SHAPE::HasValidPolygon() const
{
    // Judges the first outline alone; fewer than three points enclose no area.
    return m_poly && m_poly->OutlineCount() > 0 && m_poly->COutline( 0 ).PointCount() >= 3;
}


int EDA_SHAPE::GetPointCount() const
{
    // Counts the first outline, so with several outlines the number is smaller than the size of
    // GetPolygonPoints.
    if( !m_poly || m_poly->OutlineCount() == 0 )
        return 0;

    return m_poly->COutline( 0 ).PointCount();
}


void EDA_SHAPE::RefreshBezierPoints( int aMaxError )
{
    // The flattened points are a cache of the curve. After its end or control points change, it
    // has to be rebuilt before GetLength, IsClosed or getBoundingBox give current answers. Other
    // kinds keep it empty.
    if( m_shape == SHAPE_T::S_CURVE )
        m_bezierPoints = flattenBezier( aMaxError );
    else
        m_bezierPoints.clear();
}


std::vector<VECTOR2I> EDA_SHAPE::flattenBezier( int aMaxError ) const
{
    std::vector<VECTOR2I> points;
    // Passes the four points in curve order: start, first control, second control, end. aMaxError
    // limits how far the straight pieces may stray from the curve.
    BEZIER_POLY( std::vector<VECTOR2I>{ m_start, m_bezierC1, m_bezierC2, m_end } ).GetPoly( points, aMaxError );
    return points;
}


// ---- Geometry ----

int EDA_SHAPE::GetRadius() const
{
    double distance;

    switch( m_shape )
    {
    case SHAPE_T::S_ARC: distance = ShapePointDistance( m_arcCenter, m_start ); break;
    case SHAPE_T::S_CIRCLE: distance = ShapePointDistance( m_start, m_end ); break;
    // The other kinds have no radius. After the assertion the answer is 1, in keeping with the
    // lower bound used below.
    default: unimplemented( "GetRadius" ); return 1;
    }

    // Caps the value while it is still a double, because the distance between far apart points can
    // exceed what an int holds.
    if( distance > 1073741823.5 )
        return 1073741824;

    // A radius is never less than 1, so a circle whose two points coincide, as right after
    // beginEdit, still answers 1.
    return std::max( QoROUND<double, int>( distance ), 1 );
}


VECTOR2I EDA_SHAPE::getCenter() const
{
    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT:
        // Adds in 64 bits, since the sum of two large int coordinates would overflow before being
        // halved.
        return VECTOR2I( QoROUND<double, int>( double( int64_t( m_start.x ) + m_end.x ) * 0.5 ),
                         QoROUND<double, int>( double( int64_t( m_start.y ) + m_end.y ) * 0.5 ) );

    case SHAPE_T::S_ARC: return m_arcCenter;
    case SHAPE_T::S_CIRCLE: return m_start;

    case SHAPE_T::S_RECT:
    case SHAPE_T::S_POLYGON:
    // Taken from the bounding box. The line width widens that box equally on all sides and so does
    // not move its centre.
    case SHAPE_T::S_CURVE: return getBoundingBox().GetCenter();

    default: unimplemented( "getCenter" ); return VECTOR2I( 0, 0 );
    }
}


void EDA_SHAPE::CalcArcAngles( EDA_ANGLE& aStartAngle, EDA_ANGLE& aEndAngle ) const
{
    VECTOR2I center = getCenter();
    // Both angles are measured at the centre. The end is then raised by whole turns until it lies
    // beyond the start, so the difference is the arc's sweep.
    aStartAngle = EDA_ANGLE( VECTOR2I( m_start - center ) );
    aEndAngle = EDA_ANGLE( VECTOR2I( m_end - center ) );

    // Coinciding ends stand for a full circle, not for an arc of no length.
    if( aEndAngle == aStartAngle )
        aEndAngle = aStartAngle + EDA_ANGLE( 360.0 );

    // Example: a start of 90 and an end of 0 degrees become 90 and 360, a sweep of 270 degrees.
    while( aEndAngle < aStartAngle )
        aEndAngle += EDA_ANGLE( 360.0 );
}


EDA_ANGLE EDA_SHAPE::GetArcAngle() const
{
    EDA_ANGLE start, end;
    CalcArcAngles( start, end );
    return end - start;
}


VECTOR2I EDA_SHAPE::GetArcMid() const
{
    // The stored midpoint is valid for exactly the ends and centre it was stored with. If one of
    // them has changed since, the comparison fails and the midpoint is worked out anew, without
    // updating the cache.
    if( m_arcMidCache.start == m_start && m_arcMidCache.end == m_end && m_arcMidCache.center == m_arcCenter )
        return m_arcMidCache.mid;

    EDA_ANGLE start, end;
    CalcArcAngles( start, end );

    VECTOR2I mid = m_start;
    // Turns the start point about the centre by half the sweep. The minus sign gives the direction
    // of growing angle, as in SetArcSweep.
    RotatePoint( mid, m_arcCenter, -( end - start ) / 2.0 );
    return mid;
}


void EDA_SHAPE::StoreArcMid( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd,
                             const VECTOR2I& aCenter )
{
    // Stores the midpoint together with the geometry it belongs to. GetArcMid returns it as long
    // as the shape's ends and centre equal these three points.
    m_arcMidCache = { aMid, aStart, aEnd, aCenter };
}


void EDA_SHAPE::SetArcGeometry( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd )
{
    // Forces GetArcMid below to compute from the angles. With the old cache in place, a call with
    // the same ends and centre could get the previous midpoint back.
    m_arcMidCache = ARC_MID_CACHE();
    m_start = aStart;
    m_end = aEnd;
    m_arcCenter = CalcArcCenter( aStart, aMid, aEnd );

    VECTOR2I mid = GetArcMid();

    // From now on GetArcMid hands out the caller's own point instead of a computed one, while ends
    // and centre stay as recorded here.
    m_arcMidCache = { aMid, aStart, aEnd, m_arcCenter };
    m_endsSwapped = false;

    auto squared = []( const VECTOR2I& aA, const VECTOR2I& aB )
    {
        // Works in double, because squared coordinate differences soon exceed an int.
        double dx = double( aA.x ) - aB.x;
        double dy = double( aA.y ) - aB.y;
        return dx * dx + dy * dy;
    };

    // Decides whether the stored direction passes through aMid. With the centre at (0,0), start
    // (0,100), end (100,0) and aMid (71,71), the angles run from 90 to 360 and the computed
    // midpoint is about (-71,-71). Its squared distance to aMid, 40328, exceeds that to the
    // centre, 10082, so the ends are exchanged and the arc takes the short way.
    if( squared( mid, aMid ) > squared( mid, m_arcCenter ) )
    {
        // Has to come last: calcArcEdit passes m_start and m_end themselves by reference, so
        // aStart and aEnd may change with this swap.
        std::swap( m_start, m_end );
        m_endsSwapped = true;
    }
}


void EDA_SHAPE::SetArcSweep( const EDA_ANGLE& aAngle, bool aCheckNegativeAngle )
{
    // The end is produced by turning a copy of the start about the centre, so m_start and
    // m_arcCenter must be set before this call.
    m_end = m_start;

    double degrees = aAngle.AsDegrees();

    // Removes whole turns: 450 degrees becomes 90 and -450 becomes -90. A sweep of 360 becomes 0,
    // which leaves the end on the start, and CalcArcAngles reads that as a full circle.
    while( degrees < -360.0 )
        degrees += 360.0;

    while( degrees >= 360.0 )
        degrees -= 360.0;

    RotatePoint( m_end, m_arcCenter, EDA_ANGLE( -degrees ) );

    // An arc is stored in the direction of growing angle. A negative sweep is therefore stored
    // with its ends exchanged, and m_endsSwapped tells that this happened.
    if( aCheckNegativeAngle && aAngle.AsDegrees() < 0.0 )
    {
        std::swap( m_start, m_end );
        m_endsSwapped = true;
    }
}


bool EDA_SHAPE::IsClockwiseArc() const
{
    if( m_shape != SHAPE_T::S_ARC )
    {
        unimplemented( "IsClockwiseArc" );
        return false;
    }

    VECTOR2I mid = GetArcMid();
    // The sign tells on which side of the line from start to end the midpoint lies. For start
    // (100,0), mid (71,71) and end (0,100) it is 100 * -29 + 100 * 71 = 4200, so the answer is
    // false.
    double   cross = double( m_end.y - m_start.y ) * double( mid.x - m_start.x )
                   - double( m_end.x - m_start.x ) * double( mid.y - m_start.y );
    return cross < 0.0;
}


EDA_ANGLE EDA_SHAPE::GetSegmentDirection() const
{
    // The y difference is taken as start minus end, so a segment that rises on a screen whose y
    // grows downwards has a positive angle: from (0,0) to (0,-10) gives 90 degrees. CalcArcAngles
    // does not invert y this way.
    return EDA_ANGLE( std::atan2( double( m_start.y ) - m_end.y, double( m_end.x ) - m_start.x ) * 180.0 / M_PI );
}


int EDA_SHAPE::GetRectangleWidth() const
{
    if( m_shape != SHAPE_T::S_RECT )
    {
        unimplemented( "GetRectangleWidth" );
        return 0;
    }

    // Signed: negative when m_end lies left of m_start. Callers that need a size, such as
    // SetCornerRadius, take the absolute value.
    return m_end.x - m_start.x;
}


int EDA_SHAPE::GetRectangleHeight() const
{
    if( m_shape != SHAPE_T::S_RECT )
    {
        unimplemented( "GetRectangleHeight" );
        return 0;
    }

    return m_end.y - m_start.y;
}


std::vector<VECTOR2I> EDA_SHAPE::GetRectCorners() const
{
    // Goes round the outline starting at m_start, whichever corner of the rectangle that happens
    // to be.
    return { m_start, VECTOR2I( m_end.x, m_start.y ), m_end, VECTOR2I( m_start.x, m_end.y ) };
}


std::vector<VECTOR2I> EDA_SHAPE::GetRotatedCorners( const EDA_ANGLE& aAngle ) const
{
    // Brings the angle into one turn, so the comparisons below need to consider just the four
    // quarters.
    double a = aAngle.Normalize().AsDegrees();

    // At multiples of 90 degrees the outline is parallel to the axes and its bounding box gives
    // the corners. The list then begins with the corner that was top left before turning: bottom
    // left at 90 degrees, bottom right at 180 and top right at 270.
    if( aAngle.IsCardinal() )
    {
        BOX2I    box = getBoundingBox();
        box.Normalize();
        VECTOR2I tl( box.GetX(), box.GetY() );
        VECTOR2I tr( int( box.GetX() + box.GetWidth() ), box.GetY() );
        VECTOR2I br( int( box.GetX() + box.GetWidth() ), int( box.GetY() + box.GetHeight() ) );
        VECTOR2I bl( box.GetX(), int( box.GetY() + box.GetHeight() ) );

        if( a == 90.0 )
            return { bl, tl, tr, br };

        if( a == 180.0 )
            return { br, bl, tl, tr };

        if( a == 270.0 )
            return { tr, br, bl, tl };

        return { tl, tr, br, bl };
    }

    std::vector<VECTOR2I> points = GetPolygonPoints();

    // Guarantees at least four points. An empty polygon becomes (0,0), (10,10), (20,20) and
    // (30,30), so reading points[0] below is valid.
    if( points.empty() )
        points.push_back( VECTOR2I( 0, 0 ) );

    while( points.size() < 4 )
        points.push_back( points.back() + VECTOR2I( 10, 10 ) );

    // A turned rectangle has one corner furthest out in each direction. Because the comparisons
    // are strict, the first of several equally extreme points is kept.
    VECTOR2I left = points[0], right = points[0], top = points[0], bottom = points[0];

    for( const VECTOR2I& p : points )
    {
        if( p.x < left.x )
            left = p;

        if( p.x > right.x )
            right = p;

        if( p.y < top.y )
            top = p;

        if( p.y > bottom.y )
            bottom = p;
    }

    // Picks the starting corner by quarter turn. Up to 90 degrees the former top left corner is
    // the leftmost one, then the lowest, then the rightmost and finally the topmost; the other
    // three follow in the same circular order.
    if( a < 90.0 )
        return { left, top, right, bottom };

    if( a < 180.0 )
        return { bottom, left, top, right };

    if( a < 270.0 )
        return { right, bottom, left, top };

    return { top, right, bottom, left };
}


double EDA_SHAPE::GetLength() const
{
    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT: return ShapePointDistance( m_start, m_end );

    case SHAPE_T::S_ARC:
    {
        EDA_ANGLE start, end;
        CalcArcAngles( start, end );
        // Arc length is radius times sweep in radians, the factor being pi / 180. A radius of 100
        // and a sweep of 90 degrees give about 157.08.
        return GetRadius() * ( end - start ).AsDegrees() * 0.017453292519943295;
    }

    case SHAPE_T::S_POLYGON:
    {
        if( !m_poly || m_poly->OutlineCount() == 0 )
            return 0.0;

        // Measures the first outline without its holes. Whether a closing side is included depends
        // on the segments the chain itself reports.
        const SHAPE_LINE_CHAIN& outline = m_poly->COutline( 0 );
        double                  length = 0.0;

        for( int i = 0; i < outline.SegmentCount(); ++i )
            length += outline.Segment( i ).Length();

        return length;
    }

    case SHAPE_T::S_CURVE:
    {
        double length = 0.0;

        // Adds up the flattened pieces, so the result is as exact as the last RefreshBezierPoints
        // call. With no points it is 0.
        for( size_t i = 1; i < m_bezierPoints.size(); ++i )
            length += ShapePointDistance( m_bezierPoints[i - 1], m_bezierPoints[i] );

        return length;
    }

    // Rectangles and circles also come here: they assert and answer 0.
    default: unimplemented( "GetLength" ); return 0.0;
    }
}


bool EDA_SHAPE::IsClosed() const
{
    switch( m_shape )
    {
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_CIRCLE: return true;

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_ARC: return false;

    case SHAPE_T::S_POLYGON:
        if( !m_poly || m_poly->OutlineCount() == 0 )
            return false;

        // Closedness is a property of the chain, set by endEdit, and not a matter of the first and
        // last points coinciding.
        return m_poly->COutline( 0 ).IsClosed();

    case SHAPE_T::S_CURVE:
        // Judged by the flattened points. Two of them make a straight line, which encloses nothing
        // even when its ends coincide.
        return m_bezierPoints.size() >= 3 && m_bezierPoints.front() == m_bezierPoints.back();

    default: unimplemented( "IsClosed" ); return false;
    }
}


BOX2I EDA_SHAPE::getBoundingBox() const
{
    BOX2I box;

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT:
        // The size is negative when the segment runs left or up; the Normalize call at the end
        // turns it into a proper box.
        box = BOX2I( m_start, VECTOR2L( int64_t( m_end.x ) - m_start.x, int64_t( m_end.y ) - m_start.y ) );
        break;

    case SHAPE_T::S_RECT:
        for( const VECTOR2I& corner : GetRectCorners() )
            box.Merge( corner );

        break;

    case SHAPE_T::S_ARC: mergeArcBox( box ); break;

    case SHAPE_T::S_CIRCLE:
    {
        int radius = GetRadius();
        // Grows from the centre by the radius on each side, so m_end matters through its distance
        // alone.
        box = BOX2I( m_start );
        box.Inflate( radius, radius );
        break;
    }

    case SHAPE_T::S_POLYGON:
        if( m_poly )
        {
            for( int i = 0; i < m_poly->OutlineCount(); ++i )
            {
                for( const VECTOR2I& point : m_poly->COutline( i ).CPoints() )
                    box.Merge( point );
            }
        }

        break;

    case SHAPE_T::S_CURVE:
        for( const VECTOR2I& point : m_bezierPoints )
            box.Merge( point );

        break;

    default: unimplemented( "getBoundingBox" ); break;
    }

    // Half of the line lies outside the outline. A width of 5 adds 2 on each side, and a negative
    // width counts as none.
    int half = std::max( GetWidth(), 0 ) / 2;
    box.Inflate( half, half );
    box.Normalize();
    return box;
}


void EDA_SHAPE::mergeArcBox( BOX2I& aBox ) const
{
    // The two ends are inside in any case; what remains is how far the arc bulges beyond them.
    aBox = BOX2I( m_start );
    aBox.Merge( m_end );

    // The area of a filled arc reaches to the centre, so the box has to include it.
    if( m_fill != NO_FILL )
        aBox.Merge( m_arcCenter );

    int       radius = GetRadius();
    EDA_ANGLE startAngle, endAngle;
    CalcArcAngles( startAngle, endAngle );
    double s = startAngle.Normalize().AsDegrees();
    double e = endAngle.Normalize().AsDegrees();

    // The points furthest right, down, left and up on the full circle, at 0, 90, 180 and 270
    // degrees in the coordinates used here.
    const VECTOR2I quadrants[4] = { m_arcCenter + VECTOR2I( radius, 0 ), m_arcCenter + VECTOR2I( 0, radius ),
                                    m_arcCenter + VECTOR2I( -radius, 0 ), m_arcCenter + VECTOR2I( 0, -radius ) };

    for( int i = 0; i < 4; ++i )
    {
        double q = 90.0 * i;
        // An arc whose end is numerically smaller passes through 0 degrees, so either condition is
        // enough. With s = 300 and e = 100 the points at 0 and 90 are inside, while 180 and 270
        // are not. Strict comparison loses nothing, since an end that lies exactly on such a point
        // is already merged.
        bool   inside = s < e ? ( s < q && e > q ) : ( s < q || e > q );

        if( inside )
            aBox.Merge( quadrants[i] );
    }
}


// ---- Editing ----

void EDA_SHAPE::beginEdit( const VECTOR2I& aPosition )
{
    switch( m_shape )
    {
    case SHAPE_T::S_ARC:
        // Starts as an arc of no size at the cursor. The edit state of 1 makes the next calcEdit
        // place the end point.
        SetArcGeometry( aPosition, aPosition, aPosition );
        m_editState = 1;
        break;

    case SHAPE_T::S_POLYGON:
    {
        SHAPE_POLY_SET& poly = GetPolygonSet();
        poly.NewOutline();
        SHAPE_LINE_CHAIN& outline = poly.Outline( 0 );
        outline.SetClosed( false );
        // Two points at the same place: the first is fixed, the second follows the cursor in
        // calcEdit. The argument true on the second call lets the repeated point in.
        outline.Append( aPosition, false );
        outline.Append( aPosition, true );
        break;
    }

    case SHAPE_T::S_CURVE:
        m_endsSwapped = false;
        m_hatchingDirty = true;
        // All four points begin together, and state 1 lets calcEdit pull the end away while the
        // start stays.
        m_start = m_end = m_bezierC1 = m_bezierC2 = aPosition;
        m_editState = 1;
        RefreshBezierPoints( getOwnMaxError() );
        break;

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_CIRCLE:
        m_endsSwapped = false;
        m_hatchingDirty = true;
        m_start = m_end = aPosition;
        break;

    default: unimplemented( "beginEdit" ); break;
    }
}


// Called when the user fixes a point. True means that the shape needs more input, false that its
// last point is set.
bool EDA_SHAPE::continueEdit( const VECTOR2I& aPosition )
{
    switch( m_shape )
    {
    case SHAPE_T::S_POLYGON:
    {
        SHAPE_LINE_CHAIN& outline = GetPolygonSet().Outline( 0 );

        // Adds a new movable point unless the last two coincide. Fixing the same place twice thus
        // adds no further vertex, and endEdit recognises that repeated point.
        if( outline.CPoint( -1 ) != outline.CPoint( -2 ) )
            outline.Append( aPosition, true );

        return true;
    }

    case SHAPE_T::S_CURVE:
        // The steps are 1 for the end, 2 for the first control point and 3 for the second. After
        // the third nothing is left to place.
        if( m_editState == 3 )
            return false;

        ++m_editState;
        return true;

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_ARC:
    case SHAPE_T::S_CIRCLE: return false;

    default: unimplemented( "continueEdit" ); return false;
    }
}


void EDA_SHAPE::calcEdit( const VECTOR2I& aPosition )
{
    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_CIRCLE:
        m_endsSwapped = false;
        m_hatchingDirty = true;
        m_end = aPosition;
        break;

    case SHAPE_T::S_POLYGON:
    {
        SHAPE_LINE_CHAIN& outline = GetPolygonSet().Outline( 0 );
        // Moves the last point alone; the ones before it have already been fixed.
        outline.SetPoint( outline.PointCount() - 1, aPosition );
        break;
    }

    case SHAPE_T::S_CURVE:
        switch( m_editState )
        {
        case 0:
            m_start = m_end = m_bezierC1 = m_bezierC2 = aPosition;
            m_endsSwapped = false;
            m_hatchingDirty = true;
            break;

        case 1:
            // The second control point travels with the end, and the first still sits on the
            // start, so the preview is a straight line until step 2.
            m_bezierC2 = m_end = aPosition;
            m_endsSwapped = false;
            m_hatchingDirty = true;
            break;

        case 2: m_bezierC1 = aPosition; break;
        case 3: m_bezierC2 = aPosition; break;
        default: break;
        }

        // The preview is drawn from the flattened points, so they are rebuilt after each cursor
        // movement.
        RefreshBezierPoints( getOwnMaxError() );
        break;

    case SHAPE_T::S_ARC: calcArcEdit( aPosition ); break;

    default: unimplemented( "calcEdit" ); break;
    }
}


void EDA_SHAPE::calcArcEdit( const VECTOR2I& aPosition )
{
    // Radius and angles are taken before any point moves, because the cases below compare the new
    // arc with the old one.
    double    radius = GetRadius();
    EDA_ANGLE s0, e0;
    CalcArcAngles( s0, e0 );

    VECTOR2I p = m_start;
    VECTOR2I q = m_end;

    switch( m_editState )
    {
    case 0: SetArcGeometry( aPosition, aPosition, aPosition ); return;

    // Keeps both ends and bends the arc through the cursor. Like state 0 it returns early, since
    // SetArcGeometry works out the centre itself.
    case 5: SetArcGeometry( m_start, aPosition, m_end ); return;

    case 1:
        m_end = aPosition;
        // For a quarter circle the chord is the radius times the square root of two, so this
        // factor makes a freshly drawn arc span 90 degrees.
        radius = ShapePointDistance( m_start, aPosition ) * 0.7071067811865476;
        p = m_start;
        q = aPosition;
        break;

    case 2:
    case 3:
    {
        // The old chord has to be measured before one of its ends is overwritten below.
        VECTOR2L chord0( int64_t( m_end.x ) - m_start.x, int64_t( m_end.y ) - m_start.y );
        int64_t  c0 = chord0.x * chord0.x + chord0.y * chord0.y;

        if( m_editState == 2 )
        {
            m_start = aPosition;
            p = aPosition;
            q = m_end;
        }
        else
        {
            m_end = aPosition;
            p = m_start;
            q = aPosition;
        }

        if( c0 > 0 )
        {
            VECTOR2L chord1( int64_t( q.x ) - p.x, int64_t( q.y ) - p.y );
            int64_t  c1 = chord1.x * chord1.x + chord1.y * chord1.y;
            // Ratio of the squared chords. Scaling the radius with the chord keeps the sweep: with
            // radius 100 and a chord growing from 100 to 200, k is 4 and the new radius is 200.
            double   k = double( c1 ) / double( c0 );

            // Half the chord is the smallest radius that still reaches both ends. If the ends now
            // coincide, k is 0 and the radius stays as it was.
            if( k != 0.0 )
                radius = std::max( std::sqrt( double( c1 ) ) * 0.5, std::sqrt( radius * radius * k ) );
        }

        break;
    }

    case 4:
        // The cursor acts as the wished centre, and the mean of its distances to both ends becomes
        // the radius. That mean cannot fall below half the chord, so a circle through both ends
        // exists.
        radius = ( ShapePointDistance( m_start, aPosition ) + ShapePointDistance( m_end, aPosition ) ) * 0.5;
        p = m_start;
        q = m_end;
        break;

    default: break;
    }

    double   h = ShapePointDistance( p, q );
    VECTOR2I mid( QoROUND<double, int>( double( int64_t( q.x ) + p.x ) * 0.5 ),
                  QoROUND<double, int>( double( int64_t( q.y ) + p.y ) * 0.5 ) );
    // The square of the distance from the middle of the chord to the centre, by Pythagoras with
    // half the chord as the other side.
    double   w = radius * radius - h * h * 0.25;
    double   a = 0.0;
    double   b = 0.0;

    // Skipped when the ends coincide, which would divide by zero, or when rounding makes w
    // negative. Both candidates are then the middle of the chord.
    if( h > 0.0 && w >= 0.0 )
    {
        double t = std::sqrt( w );
        b = ( double( m_start.y ) - m_end.y ) * t / h;
        a = ( double( m_end.x ) - m_start.x ) * t / h;
    }

    // The two centres lie on either side of the chord. For ends (0,0) and (100,0) with radius
    // 70.71, w is 2500 and t is 50, which gives (50,50) and (50,-50).
    VECTOR2I c1( QoROUND<double, int>( mid.x + b ), QoROUND<double, int>( mid.y + a ) );
    VECTOR2I c2( QoROUND<double, int>( mid.x - b ), QoROUND<double, int>( mid.y - a ) );

    switch( m_editState )
    {
    case 1:
        // The candidate has to be stored first, because GetArcAngle reads m_arcCenter. In the
        // example above (50,50) spans 90 degrees and is kept; (50,-50) would span 270.
        m_arcCenter = c1;

        if( GetArcAngle().AsDegrees() > 180.0 )
            m_arcCenter = c2;

        break;

    case 2:
    case 3:
        m_arcCenter = c1;

        // While an end is dragged, an arc of less than half a turn remains one and a larger arc
        // stays larger; otherwise it would jump to the other side of the chord.
        if( ( ( e0 - s0 ).AsDegrees() < 180.0 ) != ( GetArcAngle().AsDegrees() < 180.0 ) )
            m_arcCenter = c2;

        break;

    case 4:
        // Of the two centres that fit the ends, the one nearer the cursor is taken.
        m_arcCenter = ShapePointDistance( c1, aPosition ) < ShapePointDistance( c2, aPosition ) ? c1 : c2;
        break;

    default: break;
    }
}


void EDA_SHAPE::endEdit( bool aClosed )
{
    switch( m_shape )
    {
    case SHAPE_T::S_POLYGON:
    {
        SHAPE_LINE_CHAIN& outline = GetPolygonSet().Outline( 0 );

        if( outline.PointCount() > 2 )
        {
            // A repeated last point means that its place was confirmed, so the outline is finished
            // as the caller asks.
            if( outline.CPoint( -1 ) == outline.CPoint( -2 ) )
            {
                outline.SetClosed( aClosed );
            }
            else
            {
                // The last point was still following the cursor and had not been fixed, so it is
                // removed and the outline stays open.
                outline.SetClosed( false );
                outline.Remove( outline.PointCount() - 1 );
            }
        }

        break;
    }

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_ARC:
    case SHAPE_T::S_CIRCLE:
    case SHAPE_T::S_CURVE: break;

    default: unimplemented( "endEdit" ); break;
    }
}


// ---- Transforms ----

void EDA_SHAPE::move( const VECTOR2I& aMoveVector )
{
    switch( m_shape )
    {
    case SHAPE_T::S_ARC:
        m_arcCenter += aMoveVector;
        // The cached midpoint and its three key points move along, so GetArcMid still finds them
        // equal to the moved arc.
        m_arcMidCache.mid += aMoveVector;
        m_arcMidCache.start += aMoveVector;
        m_arcMidCache.end += aMoveVector;
        m_arcMidCache.center += aMoveVector;
        m_start += aMoveVector;
        m_end += aMoveVector;
        break;

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_CIRCLE:
        m_start += aMoveVector;
        m_end += aMoveVector;
        break;

    case SHAPE_T::S_POLYGON: GetPolygonSet().Move( aMoveVector ); break;

    case SHAPE_T::S_CURVE:
        m_start += aMoveVector;
        m_end += aMoveVector;
        m_bezierC1 += aMoveVector;
        m_bezierC2 += aMoveVector;

        // Shifting the flattened points gives the same result as flattening again, at less cost.
        for( VECTOR2I& point : m_bezierPoints )
            point += aMoveVector;

        break;

    default: unimplemented( "move" ); break;
    }

    // Existing hatching is carried along, so it stays aligned with the moved shape although it is
    // also marked as out of date.
    if( m_hatching )
    {
        for( SEG& line : m_hatching->m_lines )
        {
            line.A += aMoveVector;
            line.B += aMoveVector;
        }

        m_hatching->m_polys.Move( aMoveVector );
    }

    m_hatchingDirty = true;
}


VECTOR2I EDA_SHAPE::getPosition() const
{
    // The reference point is the centre for an arc, the first vertex for a polygon and m_start for
    // the rest, which for a circle is its centre.
    if( m_shape == SHAPE_T::S_ARC )
        return getCenter();

    if( m_shape == SHAPE_T::S_POLYGON )
    {
        // A polygon without vertices has no first one to answer.
        if( !m_poly || m_poly->TotalVertices() == 0 )
            return VECTOR2I( 0, 0 );

        return m_poly->CVertex( 0 );
    }

    return m_start;
}


void EDA_SHAPE::setPosition( const VECTOR2I& aPos )
{
    // Moves by the difference to the current reference point, so the shape keeps its form and that
    // point lands on aPos.
    move( aPos - getPosition() );
}


void EDA_SHAPE::rotate( const VECTOR2I& aRotCentre, const EDA_ANGLE& aAngle )
{
    switch( m_shape )
    {
    case SHAPE_T::S_RECT:
        // A rectangle is held as two corners and cannot express a slanted position, so other
        // angles turn it into a polygon for good. Multiples of 90 degrees keep it a rectangle.
        if( !aAngle.IsCardinal() )
        {
            // Must precede the change of m_shape, since GetRectangleWidth and GetRectangleHeight
            // assert and answer 0 for other kinds.
            SHAPE_RECT rect( m_start, GetRectangleWidth(), GetRectangleHeight() );
            ROUNDRECT  roundRect( rect, m_cornerRadius, false );
            m_shape = SHAPE_T::S_POLYGON;
            GetPolygonSet().RemoveAllContours();
            // Rounded corners become short straight pieces here, within the shape's own maximum
            // error.
            roundRect.TransformToPolygon( GetPolygonSet(), getOwnMaxError() );
            GetPolygonSet().Rotate( aAngle, aRotCentre );
            break;
        }

        [[fallthrough]];

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_CIRCLE:
        RotatePoint( m_start, aRotCentre, aAngle );
        RotatePoint( m_end, aRotCentre, aAngle );
        break;

    case SHAPE_T::S_ARC:
        RotatePoint( m_start, aRotCentre, aAngle );
        RotatePoint( m_end, aRotCentre, aAngle );
        RotatePoint( m_arcCenter, aRotCentre, aAngle );
        // The key points receive the same rotation as the arc's own points. Equal inputs round
        // equally, so a valid cached midpoint stays valid.
        RotatePoint( m_arcMidCache.start, aRotCentre, aAngle );
        RotatePoint( m_arcMidCache.end, aRotCentre, aAngle );
        RotatePoint( m_arcMidCache.mid, aRotCentre, aAngle );
        RotatePoint( m_arcMidCache.center, aRotCentre, aAngle );
        break;

    case SHAPE_T::S_POLYGON: GetPolygonSet().Rotate( aAngle, aRotCentre ); break;

    case SHAPE_T::S_CURVE:
        RotatePoint( m_start, aRotCentre, aAngle );
        RotatePoint( m_end, aRotCentre, aAngle );
        RotatePoint( m_bezierC1, aRotCentre, aAngle );
        RotatePoint( m_bezierC2, aRotCentre, aAngle );

        for( VECTOR2I& point : m_bezierPoints )
            RotatePoint( point, aRotCentre, aAngle );

        break;

    default: unimplemented( "rotate" ); break;
    }

    m_hatchingDirty = true;
}


void EDA_SHAPE::flip( const VECTOR2I& aCentre, int aFlipDirection )
{
    auto mirror = [&]( VECTOR2I& aPoint )
    {
        // Reflects about the line through aCentre: with a centre x of 50, a point at x 30 goes to
        // 70. A direction of 0 changes x, any other value changes y.
        if( aFlipDirection == 0 )
            aPoint.x = aCentre.x * 2 - aPoint.x;
        else
            aPoint.y = aCentre.y * 2 - aPoint.y;
    };

    switch( m_shape )
    {
    case SHAPE_T::S_ARC:
        mirror( m_start );
        mirror( m_end );
        mirror( m_arcCenter );
        // Mirroring reverses the sense of rotation. Exchanging the ends restores the rule that an
        // arc runs from start to end with growing angle; otherwise the complementary arc would
        // appear.
        std::swap( m_start, m_end );
        break;

    case SHAPE_T::S_POLYGON: GetPolygonSet().Mirror( aCentre, aFlipDirection != 0 ); break;

    case SHAPE_T::S_CURVE:
        mirror( m_start );
        mirror( m_end );
        mirror( m_bezierC1 );
        mirror( m_bezierC2 );
        // The flattened points were not mirrored, so they are rebuilt from the mirrored curve.
        RefreshBezierPoints( getOwnMaxError() );
        break;

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_CIRCLE:
        mirror( m_start );
        mirror( m_end );
        break;

    default: unimplemented( "flip" ); break;
    }

    m_hatchingDirty = true;
}


void EDA_SHAPE::scale( double aScale )
{
    auto scalePt = [&]( VECTOR2I& aPoint )
    {
        // Scales about the origin, not about the shape's own centre, so the position changes with
        // the size. Each coordinate is rounded by itself.
        aPoint.x = QoROUND<double, int>( aPoint.x * aScale );
        aPoint.y = QoROUND<double, int>( aPoint.y * aScale );
    };

    switch( m_shape )
    {
    case SHAPE_T::S_ARC:
        scalePt( m_arcCenter );
        scalePt( m_start );
        scalePt( m_end );
        break;

    case SHAPE_T::S_SEGMENT:
    case SHAPE_T::S_RECT:
    case SHAPE_T::S_CIRCLE:
        scalePt( m_start );
        scalePt( m_end );
        break;

    case SHAPE_T::S_POLYGON:
    {
        // Every contour is scaled in place, so several outlines and their holes survive.
        SHAPE_POLY_SET& poly = GetPolygonSet();

        for( int i = 0; i < poly.OutlineCount(); ++i )
        {
            for( SHAPE_LINE_CHAIN& contour : poly.Polygon( i ) )
            {
                for( int p = 0; p < contour.PointCount(); ++p )
                {
                    // CPoint gives read access, so the point is copied, scaled and written back
                    // through SetPoint.
                    VECTOR2I point = contour.CPoint( p );
                    scalePt( point );
                    contour.SetPoint( p, point );
                }
            }
        }

        break;
    }

    case SHAPE_T::S_CURVE:
        scalePt( m_start );
        scalePt( m_end );
        scalePt( m_bezierC1 );
        scalePt( m_bezierC2 );
        // Flattened again rather than scaled, because a larger curve needs more pieces to stay
        // within the same maximum error.
        RefreshBezierPoints( getOwnMaxError() );
        break;

    default: unimplemented( "scale" ); break;
    }

    m_hatchingDirty = true;
}


// ---- Setters of several points ----

void EDA_SHAPE::SetCenter( const VECTOR2I& aCenter )
{
    switch( m_shape )
    {
    case SHAPE_T::S_ARC: m_arcCenter = aCenter; break;

    case SHAPE_T::S_CIRCLE:
        m_hatchingDirty = true;
        // m_end stays where it is, and the radius is from now on the distance to it. Call
        // SetRadius after this method to give the circle a definite size.
        m_start = aCenter;
        break;

    default: unimplemented( "SetCenter" ); break;
    }
}


void EDA_SHAPE::SetCenterX( int aX )
{
    m_hatchingDirty = true;
    // Shifts the rim point by the same amount, which keeps the radius. With the centre at x 10 and
    // the rim at 60, a new x of 30 gives a delta of 20 and a rim at 80: the radius is still 50.
    int delta = aX - m_start.x;
    m_start.x = aX;
    m_end.x += delta;
}


void EDA_SHAPE::SetCenterY( int aY )
{
    m_hatchingDirty = true;
    int delta = aY - m_start.y;
    m_start.y = aY;
    m_end.y += delta;
}


void EDA_SHAPE::SetRadius( int aRadius )
{
    // Puts the rim point straight to the right of the centre, so an earlier direction from centre
    // to rim is lost.
    m_end = VECTOR2I( m_start.x + aRadius, m_start.y );
    m_hatchingDirty = true;
}


void EDA_SHAPE::SetRectangle( const int64_t& aHeight, const int64_t& aWidth )
{
    if( m_shape != SHAPE_T::S_RECT )
    {
        unimplemented( "SetRectangle" );
        return;
    }

    m_rectangleHeight = aHeight;
    m_rectangleWidth = aWidth;
}


void EDA_SHAPE::SetRectangleHeight( const int& aHeight )
{
    if( m_shape != SHAPE_T::S_RECT )
    {
        unimplemented( "SetRectangleHeight" );
        return;
    }

    m_endsSwapped = false;
    m_hatchingDirty = true;
    m_rectangleHeight = aHeight;
    // The start corner stays fixed and the opposite edge moves. Since the getter subtracts the
    // corners, moving m_end is what makes the new height visible there.
    m_end.y = m_start.y + aHeight;
}


void EDA_SHAPE::SetRectangleWidth( const int& aWidth )
{
    if( m_shape != SHAPE_T::S_RECT )
    {
        unimplemented( "SetRectangleWidth" );
        return;
    }

    m_endsSwapped = false;
    m_hatchingDirty = true;
    m_rectangleWidth = aWidth;
    m_end.x = m_start.x + aWidth;
}


// ---- Property description ----

UI_FILL_MODE EDA_SHAPE::GetUIFillMode() const
{
    switch( m_fill )
    {
    case NO_FILL: return UI_FILL_MODE::NONE;
    case HATCH: return UI_FILL_MODE::HATCH;
    case REVERSE_HATCH: return UI_FILL_MODE::REVERSE_HATCH;
    case CROSS_HATCH: return UI_FILL_MODE::CROSS_HATCH;
    // A fill type without a case of its own is shown as solid.
    default: return UI_FILL_MODE::SOLID;
    }
}


void EDA_SHAPE::SetUIFillMode( UI_FILL_MODE aFill )
{
    switch( aFill )
    {
    case UI_FILL_MODE::NONE: SetFillMode( NO_FILL ); break;
    case UI_FILL_MODE::HATCH: SetFillMode( HATCH ); break;
    case UI_FILL_MODE::REVERSE_HATCH: SetFillMode( REVERSE_HATCH ); break;
    case UI_FILL_MODE::CROSS_HATCH: SetFillMode( CROSS_HATCH ); break;
    // Solid goes through SetFilled instead of naming a fill type here.
    default: SetFilled( true ); break;
    }
}


IMPLEMENT_ENUM_TO_WXANY( SHAPE_T )
IMPLEMENT_ENUM_TO_WXANY( LINE_STYLE )
IMPLEMENT_ENUM_TO_WXANY( UI_FILL_MODE )


namespace
{
const EDA_SHAPE* inspectedShape( INSPECTABLE* aObject )
{
    // The cast goes from one base class to another and so needs the object's real type. Null, and
    // objects that are not shapes, give null.
    return aObject ? dynamic_cast<const EDA_SHAPE*>( aObject ) : nullptr;
}


bool shapeHasKind( INSPECTABLE* aObject, std::initializer_list<SHAPE_T> aKinds )
{
    const EDA_SHAPE* shape = inspectedShape( aObject );

    // Objects that are not shapes have none of the kinds. Code that negates this answer has to
    // test for a shape separately.
    if( !shape )
        return false;

    return std::find( aKinds.begin(), aKinds.end(), shape->GetShape() ) != aKinds.end();
}


// Returning nullopt accepts the value. For a rectangle of 100 by 40 the limit is 20: a radius of
// 25 is reported as too large, -1 as too small, and 20 passes. The same limit is enforced once
// more by SetCornerRadius.
VALIDATOR_RESULT validateCornerRadius( const wxAny& aValue, EDA_ITEM* aItem )
{
    if( !aValue.CheckType<int>() )
    {
        wxOnAssert( "common/eda_shape", __LINE__, "operator()", "aValue.CheckType<int>()",
                    wxS( "Expecting int-containing value" ) );
    }

    int radius = 0;

    if( aValue.CheckType<int>() )
        radius = aValue.As<int>();
    else
        aValue.GetAs( &radius );

    const EDA_SHAPE* shape = aItem ? dynamic_cast<const EDA_SHAPE*>( aItem ) : nullptr;

    // Without a shape there is no side to compare with, so the value is accepted.
    if( !shape )
        return std::nullopt;

    int limit = std::min( std::abs( shape->GetRectangleWidth() ), std::abs( shape->GetRectangleHeight() ) ) / 2;

    if( radius > limit )
        return std::make_unique<VALIDATION_ERROR_TOO_LARGE<int>>( radius, limit, EDA_DATA_TYPE::DISTANCE );

    if( radius < 0 )
        return std::make_unique<VALIDATION_ERROR_TOO_SMALL<int>>( radius, 0, EDA_DATA_TYPE::DISTANCE );

    return std::nullopt;
}
} // namespace


EDA_SHAPE_DESC::EDA_SHAPE_DESC()
{
    // Holds the names shown to users. UNDEFINED has no entry.
    ENUM_NAME_TABLE<SHAPE_T>::Instance()
            .Add( SHAPE_T::S_SEGMENT, wxTRANSLATE( "Segment" ) )
            .Add( SHAPE_T::S_RECT, wxTRANSLATE( "Rectangle" ) )
            .Add( SHAPE_T::S_ARC, wxTRANSLATE( "Arc" ) )
            .Add( SHAPE_T::S_CIRCLE, wxTRANSLATE( "Circle" ) )
            .Add( SHAPE_T::S_POLYGON, wxTRANSLATE( "Polygon" ) )
            .Add( SHAPE_T::S_CURVE, wxTRANSLATE( "Bezier" ) );

    // DEFAULT is missing on purpose of the getter: GetLineStyle never returns it.
    FillEnumTableIfEmpty<LINE_STYLE>( { { LINE_STYLE::SOLID, wxTRANSLATE( "Solid" ) },
                                        { LINE_STYLE::DASH, wxTRANSLATE( "Dashed" ) },
                                        { LINE_STYLE::DOT, wxTRANSLATE( "Dotted" ) },
                                        { LINE_STYLE::DASH_DOT, wxTRANSLATE( "Dash-Dot" ) },
                                        { LINE_STYLE::DASH_DOT_DOT, wxTRANSLATE( "Dash-Dot-Dot" ) } } );

    FillEnumTableIfEmpty<UI_FILL_MODE>( { { UI_FILL_MODE::NONE, wxTRANSLATE( "None" ) },
                                          { UI_FILL_MODE::SOLID, wxTRANSLATE( "Solid" ) },
                                          { UI_FILL_MODE::HATCH, wxTRANSLATE( "Hatch" ) },
                                          { UI_FILL_MODE::REVERSE_HATCH, wxTRANSLATE( "Reverse Hatch" ) },
                                          { UI_FILL_MODE::CROSS_HATCH, wxTRANSLATE( "Cross-hatch" ) } } );

    PROPERTY_MANAGER& registry = PROPERTY_MANAGER::Instance();
    registry.RegisterType( TYPE_HASH( EDA_SHAPE ), TYPE_NAME( EDA_SHAPE ) );

    const wxString group = wxS( "Shape Properties" );

    auto startEnd = []( INSPECTABLE* aObject )
    {
        // The first test is needed because shapeHasKind is also false for objects that are not
        // shapes, and its negation alone would offer the properties there. Circles use centre and
        // radius instead, and polygons have neither end.
        return inspectedShape( aObject )
               && !shapeHasKind( aObject, { SHAPE_T::S_CIRCLE, SHAPE_T::S_POLYGON } );
    };

    auto circle = []( INSPECTABLE* aObject ) { return shapeHasKind( aObject, { SHAPE_T::S_CIRCLE } ); };
    auto rect = []( INSPECTABLE* aObject ) { return shapeHasKind( aObject, { SHAPE_T::S_RECT } ); };
    auto arc = []( INSPECTABLE* aObject ) { return shapeHasKind( aObject, { SHAPE_T::S_ARC } ); };

    auto fill = []( INSPECTABLE* aObject )
    {
        if( EDA_ITEM* item = dynamic_cast<EDA_ITEM*>( aObject ) )
        {
            // Text boxes and table cells are shapes as well, but the fill properties registered
            // here are withheld from them.
            if( item->Type() == BRD_TEXTBOX_T || item->Type() == BRD_TABLECELL_T )
                return false;
        }

        // Segments and arcs are absent, so neither fill property is offered for them.
        return shapeHasKind( aObject, { SHAPE_T::S_RECT, SHAPE_T::S_CIRCLE, SHAPE_T::S_POLYGON, SHAPE_T::S_CURVE } );
    };

    using COORD = ORIGIN_TRANSFORMS;

    // No setter, so the kind of a shape can be read but not changed through its properties.
    registry.AddProperty( new PROPERTY_ENUM<EDA_SHAPE, SHAPE_T>( wxS( "Shape" ), nullptr, &EDA_SHAPE::GetShape ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Start X" ), &EDA_SHAPE::SetStartX,
                                                        &EDA_SHAPE::GetStartX, PT_COORD, COORD::ABS_X_COORD ),
                          group )
            .SetAvailableFunc( startEnd );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Start Y" ), &EDA_SHAPE::SetStartY,
                                                        &EDA_SHAPE::GetStartY, PT_COORD, COORD::ABS_Y_COORD ),
                          group )
            .SetAvailableFunc( startEnd );
    // Reads through GetStartX because the centre of a circle is its start point. Writing goes
    // through SetCenterX, which moves the rim point too; SetStartX would change the radius.
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Center X" ), &EDA_SHAPE::SetCenterX,
                                                        &EDA_SHAPE::GetStartX, PT_COORD, COORD::ABS_X_COORD ),
                          group )
            .SetAvailableFunc( circle );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Center Y" ), &EDA_SHAPE::SetCenterY,
                                                        &EDA_SHAPE::GetStartY, PT_COORD, COORD::ABS_Y_COORD ),
                          group )
            .SetAvailableFunc( circle );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Radius" ), &EDA_SHAPE::SetRadius,
                                                        &EDA_SHAPE::GetRadius, PT_SIZE ),
                          group )
            .SetAvailableFunc( circle );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "End X" ), &EDA_SHAPE::SetEndX, &EDA_SHAPE::GetEndX,
                                                        PT_COORD, COORD::ABS_X_COORD ),
                          group )
            .SetAvailableFunc( startEnd );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "End Y" ), &EDA_SHAPE::SetEndY, &EDA_SHAPE::GetEndY,
                                                        PT_COORD, COORD::ABS_Y_COORD ),
                          group )
            .SetAvailableFunc( startEnd );
    // Reads the signed difference of the corners and writes by moving m_end, with the start corner
    // staying in place.
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Width" ), &EDA_SHAPE::SetRectangleWidth,
                                                        &EDA_SHAPE::GetRectangleWidth, PT_SIZE ),
                          group )
            .SetAvailableFunc( rect );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Height" ), &EDA_SHAPE::SetRectangleHeight,
                                                        &EDA_SHAPE::GetRectangleHeight, PT_SIZE ),
                          group )
            .SetAvailableFunc( rect );
    // The validator rejects an unsuitable radius with a message, before the setter would silently
    // limit it.
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Corner Radius" ), &EDA_SHAPE::SetCornerRadius,
                                                        &EDA_SHAPE::GetCornerRadius, PT_SIZE ),
                          group )
            .SetAvailableFunc( rect )
            .SetValidator( validateCornerRadius );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, int>( wxS( "Line Width" ), &EDA_SHAPE::SetWidth,
                                                        &EDA_SHAPE::GetWidth, PT_SIZE ),
                          group );
    registry.AddProperty( new PROPERTY_ENUM<EDA_SHAPE, LINE_STYLE>( wxS( "Line Style" ), &EDA_SHAPE::SetLineStyle,
                                                                    &EDA_SHAPE::GetLineStyle ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, COLOR4D>( wxS( "Line Color" ), &EDA_SHAPE::SetLineColor,
                                                            &EDA_SHAPE::GetLineColor ),
                          group )
            .SetMark( 3 );
    // The sweep follows from ends and centre and has no setter here.
    registry.AddProperty( new PROPERTY<EDA_SHAPE, EDA_ANGLE>( wxS( "Angle" ), nullptr, &EDA_SHAPE::GetArcAngle,
                                                              PT_DECIDEGREE ),
                          group )
            .SetAvailableFunc( arc );
    registry.AddProperty( new PROPERTY_ENUM<EDA_SHAPE, UI_FILL_MODE>( wxS( "Fill" ), &EDA_SHAPE::SetUIFillMode,
                                                                      &EDA_SHAPE::GetUIFillMode ),
                          group )
            .SetAvailableFunc( fill );
    registry.AddProperty( new PROPERTY<EDA_SHAPE, COLOR4D>( wxS( "Fill Color" ), &EDA_SHAPE::SetFillColor,
                                                            &EDA_SHAPE::GetFillColor ),
                          group )
            .SetAvailableFunc( fill )
            .SetMark( 3 );
}


// Its constructor runs during static initialisation, so the registration needs no explicit call.
static EDA_SHAPE_DESC s_edaShapeDesc;
