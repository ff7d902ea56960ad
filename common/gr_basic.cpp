/*
 * Draws lines, polygons, rectangles, circles and arcs on a wxDC. Filled and curved shapes set the
 * brush before the pen, an order that matters because the pen helper looks at the current brush to
 * decide how a thin width is treated. Lines share a last position, which GRMoveTo sets and GRLine
 * advances, so that GRLineTo can continue from it. That position, the forced-black switch and the
 * remembered brush are globals common to all device contexts.
 */
#include "gr_basic.h"

#include <cmath>
#include <vector>

#include <wx/brush.h>
#include <wx/dc.h>

#include <geometry/eda_angle.h>
#include <trigo.h>

namespace
{
bool     g_forceBlackPen = false;
VECTOR2I g_lastPos( 0, 0 );
// These three remember what GRSetBrush last applied, so that it can skip an identical request. A
// brush set directly on the context is not noticed here; GRResetBrush makes the next GRSetBrush
// apply its brush again.
COLOR4D  g_lastBrushColor( 0, 0, 0, 0 );
bool     g_lastBrushFill = false;
wxDC*    g_lastBrushDC = nullptr;

// wxPen keeps a pointer to the dash array instead of copying it, so the array must outlive the
// pens that use it.
const wxDash grDottedDashes[] = { 1, 3 };
} // namespace


// The switch stays on until it is called again and turns brushes black as well as pens.
void GRForceBlackPen( bool aForce )
{
    g_forceBlackPen = aForce;
}


bool GetGRForceBlackPenState()
{
    return g_forceBlackPen;
}


void GRMoveTo( int aX, int aY )
{
    g_lastPos = VECTOR2I( aX, aY );
}


void GRSetColorPen( wxDC* aDC, const COLOR4D& aColor, int aWidth, wxPenStyle aStyle )
{
    COLOR4D    color = aColor;
    int        width = aWidth;
    wxPenStyle style = aStyle;

    const wxBrush& brush = aDC->GetBrush();

    // Without a solid brush, a width of 0 or 1 becomes one device pixel in logical units, for
    // example 10 when a pixel covers 10 units. With a solid brush the width stays as given, so 0
    // can mean a fill without an outline.
    if( width <= 1 && !( brush.IsOk() && brush.GetStyle() == wxBRUSHSTYLE_SOLID ) )
        width = aDC->DeviceToLogicalXRel( 1 );

    if( g_forceBlackPen )
        color = COLOR4D::BLACK;

    // The colour and style are replaced before the comparison below, so that a repeated request
    // for no outline is compared in the same form.
    if( width == 0 )
    {
        color = COLOR4D::UNSPECIFIED;
        style = wxPENSTYLE_TRANSPARENT;
    }

    const wxPen& current = aDC->GetPen();

    if( current.IsOk() && current.GetColour() == color.ToColour() && current.GetWidth() == width
        && current.GetStyle() == style )
    {
        aDC->SetPen( current );
        return;
    }

    wxPen pen;
    pen.SetColour( color.ToColour() );

    // The pen is stored with the user dash style, so a later dotted request does not match it
    // above and builds a new pen.
    if( style == wxPENSTYLE_DOT )
    {
        style = wxPENSTYLE_USER_DASH;
        pen.SetDashes( 2, grDottedDashes );
    }

    pen.SetWidth( width );
    pen.SetStyle( style );
    aDC->SetPen( pen );
}


void GRSetBrush( wxDC* aDC, const COLOR4D& aColor, bool aFill )
{
    // Black is substituted before the comparison, so turning the switch on or off makes a coloured
    // brush count as changed.
    COLOR4D color = g_forceBlackPen ? COLOR4D::BLACK : aColor;

    if( color != g_lastBrushColor || aFill != g_lastBrushFill || aDC != g_lastBrushDC )
    {
        wxBrush brush;
        brush.SetColour( color.ToColour() );
        brush.SetStyle( aFill ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT );
        aDC->SetBrush( brush );

        g_lastBrushColor = color;
        g_lastBrushFill = aFill;
        g_lastBrushDC = aDC;
    }
}


void GRResetBrush( wxDC* aDC )
{
    wxBrush brush;
    brush.SetColour( COLOR4D( BLACK ).ToColour() );
    brush.SetStyle( wxBRUSHSTYLE_TRANSPARENT );
    aDC->SetBrush( brush );

    // Clearing the remembered context is enough to force the next GRSetBrush through, since a real
    // context never equals nullptr.
    g_lastBrushColor = COLOR4D::UNSPECIFIED;
    g_lastBrushDC = nullptr;
}


void GRLine( wxDC* aDC, int aX1, int aY1, int aX2, int aY2, int aWidth, const COLOR4D& aColor, wxPenStyle aStyle )
{
    GRSetColorPen( aDC, aColor, aWidth, aStyle );
    aDC->DrawLine( aX1, aY1, aX2, aY2 );
    GRMoveTo( aX2, aY2 );
}


void GRLine( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor,
             wxPenStyle aStyle )
{
    GRLine( aDC, aStart.x, aStart.y, aEnd.x, aEnd.y, aWidth, aColor, aStyle );
}


// The start is wherever the last GRMoveTo, GRLine or other position-setting call ended, even if
// that was on another context.
void GRLineTo( wxDC* aDC, int aX, int aY, int aWidth, const COLOR4D& aColor )
{
    GRLine( aDC, g_lastPos.x, g_lastPos.y, aX, aY, aWidth, aColor );
}


// Draws the outline of a thick segment with round ends: two parallel lines joined by two half
// circles. Up to width 2 a plain line stands in for it. The last position becomes aEnd in both
// cases.
void GRSegmentOutline( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor )
{
    g_lastPos = aEnd;

    if( aWidth <= 2 )
    {
        GRSetColorPen( aDC, aColor, aWidth );
        aDC->DrawLine( aStart.x, aStart.y, aEnd.x, aEnd.y );
        return;
    }

    GRSetBrush( aDC, aColor, false );
    // Width 0 gives a one-pixel outline because the brush set just before is transparent.
    GRSetColorPen( aDC, aColor, 0 );

    // Odd widths round up: 5 gives a radius of 3, and 4 gives 2. The length below is truncated, so
    // a delta of 3, 4 gives exactly 5, while 1, 1 gives 1.
    const int       radius = ( aWidth + 1 ) / 2;
    const VECTOR2I  delta = aEnd - aStart;
    const int       length = int( std::hypot( double( delta.x ), double( delta.y ) ) );
    const EDA_ANGLE angle( delta );

    // The segment laid along +x from the origin, then turned and moved into place.
    auto place = [&]( int aX, int aY )
    {
        VECTOR2I p( aX, aY );
        RotatePoint( p, -angle );
        return p + aStart;
    };

    // Logical steps of opposite signs on the two axes mirror the drawing; arcs swap their ends.
    const bool mirrored = ( aDC->LogicalToDeviceX( 1 ) - aDC->LogicalToDeviceX( 0 ) > 0 )
                          != ( aDC->LogicalToDeviceY( 1 ) - aDC->LogicalToDeviceY( 0 ) > 0 );

    // wxDC::DrawArc runs counterclockwise from its first point to its second, so the order of the
    // ends decides which half circle appears. The wrong order would bulge into the segment instead
    // of away from it.
    auto arc = [&]( const VECTOR2I& aFrom, const VECTOR2I& aTo, const VECTOR2I& aCentre )
    {
        if( mirrored )
            aDC->DrawArc( aTo.x, aTo.y, aFrom.x, aFrom.y, aCentre.x, aCentre.y );
        else
            aDC->DrawArc( aFrom.x, aFrom.y, aTo.x, aTo.y, aCentre.x, aCentre.y );
    };

    VECTOR2I a = place( 0, radius );
    VECTOR2I b = place( length, radius );
    aDC->DrawLine( a.x, a.y, b.x, b.y );

    arc( place( 0, -radius ), place( 0, radius ), aStart );

    a = place( length, -radius );
    b = place( 0, -radius );
    aDC->DrawLine( a.x, a.y, b.x, b.y );

    arc( place( length, radius ), place( length, -radius ), place( length, 0 ) );
}


// Copies the points into wxPoint form for the toolkit. The odd-even rule leaves areas that the
// outline encloses twice unfilled.
void DrawPolyPoints( wxDC* aDC, const VECTOR2I* aPoints, int aCount )
{
    wxCHECK_RET( aCount >= 0, wxS( "negative point count" ) );

    std::vector<wxPoint> points;
    points.reserve( size_t( aCount ) );

    for( int i = 0; i < aCount; ++i )
        points.emplace_back( aPoints[i].x, aPoints[i].y );

    aDC->DrawPolygon( aCount, points.data(), 0, 0, wxODDEVEN_RULE );
}


// A fill needs at least three points; with fewer, or without aFill, the points are joined as an
// open polyline. A single point draws nothing and just moves the last position. The filled branch
// leaves that position alone.
void GRPoly( wxDC* aDC, int aCount, const VECTOR2I* aPoints, bool aFill, int aWidth, const COLOR4D& aColor,
             const COLOR4D& aBgColor )
{
    if( aCount > 2 && aFill )
    {
        GRSetBrush( aDC, aBgColor, true );
        GRSetColorPen( aDC, aColor, aWidth );
        DrawPolyPoints( aDC, aPoints, aCount );
        return;
    }

    if( aCount <= 0 )
        return;

    GRMoveTo( aPoints[0].x, aPoints[0].y );

    for( int i = 1; i < aCount; ++i )
        GRLineTo( aDC, aPoints[i].x, aPoints[i].y, aWidth, aColor );
}


void GRClosedPoly( wxDC* aDC, int aCount, const VECTOR2I* aPoints, bool aFill, int aWidth, const COLOR4D& aColor,
                   const COLOR4D& aBgColor )
{
    if( aCount <= 0 )
        return;

    if( aCount > 2 && aFill )
    {
        // DrawPolyPoints does not touch the last position, so it is set here to the final point.
        GRMoveTo( aPoints[aCount - 1].x, aPoints[aCount - 1].y );
        GRSetBrush( aDC, aBgColor, true );
        GRSetColorPen( aDC, aColor, aWidth );
        DrawPolyPoints( aDC, aPoints, aCount );
        return;
    }

    GRPoly( aDC, aCount, aPoints, false, aWidth, aColor, aBgColor );

    // The closing line is needed only when the caller did not repeat the first point. GRRect does
    // repeat it, so its four sides are not followed by a zero-length line.
    if( aPoints[0] != aPoints[aCount - 1] )
        GRLineTo( aDC, aPoints[0].x, aPoints[0].y, aWidth, aColor );
}


void GRClosedPoly( wxDC* aDC, int aCount, const VECTOR2I* aPoints, bool aFill, const COLOR4D& aColor )
{
    // With aFill and at least three points, width 0 means no outline, so just the filled area is
    // drawn.
    GRClosedPoly( aDC, aCount, aPoints, aFill, 0, aColor, aColor );
}


void GRRect( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor )
{
    const VECTOR2I points[5] = { aStart, VECTOR2I( aStart.x, aEnd.y ), aEnd, VECTOR2I( aEnd.x, aStart.y ),
                                 aStart };
    GRClosedPoly( aDC, 5, points, false, aWidth, aColor, aColor );
}


// aBgColor fills and aColor outlines; a width of 0 leaves the outline out. The last position is
// not changed.
void GRFilledRect( wxDC* aDC, int aX1, int aY1, int aX2, int aY2, int aWidth, const COLOR4D& aColor,
                   const COLOR4D& aBgColor )
{
    const wxPoint points[5] = { { aX1, aY1 }, { aX1, aY2 }, { aX2, aY2 }, { aX2, aY1 }, { aX1, aY1 } };

    // Outlined with the stroke colour, as the other filled shapes are.
    GRSetBrush( aDC, aBgColor, true );
    GRSetColorPen( aDC, aColor, aWidth );
    aDC->DrawPolygon( 5, points, 0, 0, wxODDEVEN_RULE );
}


void GRFilledRect( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor,
                   const COLOR4D& aBgColor )
{
    GRFilledRect( aDC, aStart.x, aStart.y, aEnd.x, aEnd.y, aWidth, aColor, aBgColor );
}


void GRCircle( wxDC* aDC, const VECTOR2I& aCenter, int aRadius, int aWidth, const COLOR4D& aColor )
{
    GRSetBrush( aDC, aColor, false );
    GRSetColorPen( aDC, aColor, aWidth );

    const int x = aCenter.x;
    const int y = aCenter.y;
    // Two half circles make the ring: with centre 0, 0 and radius 5, from 5, 0 to -5, 0 and back.
    // The transparent brush keeps the inside unfilled.
    aDC->DrawArc( x + aRadius, y, x - aRadius, y, x, y );
    aDC->DrawArc( x - aRadius, y, x + aRadius, y, x, y );
}


void GRFilledCircle( wxDC* aDC, const VECTOR2I& aCenter, int aRadius, int aWidth, const COLOR4D& aStrokeColor,
                     const COLOR4D& aFillColor )
{
    GRSetBrush( aDC, aFillColor, true );
    GRSetColorPen( aDC, aStrokeColor, aWidth );
    // The ellipse is given by its bounding box: centre 50, 50 and radius 20 give the corner 30, 30
    // and a size of 40 by 40.
    aDC->DrawEllipse( aCenter.x - aRadius, aCenter.y - aRadius, 2 * aRadius, 2 * aRadius );
}


// The arc runs counterclockwise from aStart to aEnd, so swapping them draws the rest of the circle
// instead.
void GRArc( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aCenter, int aWidth,
            const COLOR4D& aColor )
{
    GRSetBrush( aDC, aColor, false );
    GRSetColorPen( aDC, aColor, aWidth );
    aDC->DrawArc( aStart.x, aStart.y, aEnd.x, aEnd.y, aCenter.x, aCenter.y );
}


void GRFilledArc( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aCenter, int aWidth,
                  const COLOR4D& aColor, const COLOR4D& aBgColor )
{
    // With a solid brush DrawArc fills the slice between the arc and aCenter, which is what sets
    // this apart from GRArc.
    GRSetBrush( aDC, aBgColor, true );
    GRSetColorPen( aDC, aColor, aWidth );
    aDC->DrawArc( aStart.x, aStart.y, aEnd.x, aEnd.y, aCenter.x, aCenter.y );
}
