#ifndef GR_BASIC_H
#define GR_BASIC_H

#include <wx/pen.h>

#include <color4d.h>
#include <math/vector2d.h>

class wxDC;

/// Printing draws every pen and brush black when set.
void GRForceBlackPen( bool aForce );
bool GetGRForceBlackPenState();

/// Sets the current position that `GRLineTo` starts from.
void GRMoveTo( int aX, int aY );

/// Selects a pen; a pen equal to the current one is kept, a dotted one becomes a 1-on, 3-off dash.
void GRSetColorPen( wxDC* aDC, const COLOR4D& aColor, int aWidth = 1, wxPenStyle aStyle = wxPENSTYLE_SOLID );

/// Selects a brush unless the last one set on aDC had the same colour and fill.
void GRSetBrush( wxDC* aDC, const COLOR4D& aColor, bool aFill = false );

/// Selects an empty brush and forgets the last one, so that the next `GRSetBrush` sets its brush.
void GRResetBrush( wxDC* aDC );

void GRLine( wxDC* aDC, int aX1, int aY1, int aX2, int aY2, int aWidth, const COLOR4D& aColor,
             wxPenStyle aStyle = wxPENSTYLE_SOLID );
void GRLine( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor,
             wxPenStyle aStyle = wxPENSTYLE_SOLID );
void GRLineTo( wxDC* aDC, int aX, int aY, int aWidth, const COLOR4D& aColor );

/// The outline of a segment of width aWidth with round ends; 2 or less is one plain line.
void GRSegmentOutline( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor );

/// An open polyline, or a filled polygon of more than two points.
void GRPoly( wxDC* aDC, int aCount, const VECTOR2I* aPoints, bool aFill, int aWidth, const COLOR4D& aColor,
             const COLOR4D& aBgColor );

/// A closed polygon; an open outline gets its closing side.
void GRClosedPoly( wxDC* aDC, int aCount, const VECTOR2I* aPoints, bool aFill, int aWidth, const COLOR4D& aColor,
                   const COLOR4D& aBgColor );
void GRClosedPoly( wxDC* aDC, int aCount, const VECTOR2I* aPoints, bool aFill, const COLOR4D& aColor );

void GRRect( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor );
void GRFilledRect( wxDC* aDC, int aX1, int aY1, int aX2, int aY2, int aWidth, const COLOR4D& aColor,
                   const COLOR4D& aBgColor );
void GRFilledRect( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth, const COLOR4D& aColor,
                   const COLOR4D& aBgColor );

void GRCircle( wxDC* aDC, const VECTOR2I& aCenter, int aRadius, int aWidth, const COLOR4D& aColor );
void GRFilledCircle( wxDC* aDC, const VECTOR2I& aCenter, int aRadius, int aWidth, const COLOR4D& aStrokeColor,
                     const COLOR4D& aFillColor );

/// Counter-clockwise on the device from aStart to aEnd about aCenter.
void GRArc( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aCenter, int aWidth,
            const COLOR4D& aColor );
void GRFilledArc( wxDC* aDC, const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aCenter, int aWidth,
                  const COLOR4D& aColor, const COLOR4D& aBgColor );

/// A polygon with the current pen and brush, filled by the even-odd rule.
void DrawPolyPoints( wxDC* aDC, const VECTOR2I* aPoints, int aCount );

#endif
