#ifndef DRAW_FRAME_RULES_H
#define DRAW_FRAME_RULES_H

#include <vector>

#include <math/vector2d.h>

/// The window-free rules of the drawing frame: grid snapping, the view-focus test and the choice
/// of selector entries.
namespace DRAW_FRAME_RULES
{
/// An axis-aligned rectangle of doubles; containment includes the edges.
struct RECT_D
{
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;

    bool Contains( const VECTOR2D& aPoint ) const
    {
        return aPoint.x >= x && aPoint.x <= x + w && aPoint.y >= y && aPoint.y <= y + h;
    }

    /// A copy grown by aMargin on every side; a negative margin shrinks it, collapsing a side
    /// shorter than twice the margin to its middle line.
    RECT_D Inflated( double aMargin ) const;
};

/// aPosition snapped to the grid of size aGrid through aOrigin. Each coordinate is rounded to the
/// nearest integer (halves away from zero) and clamped to 32 bits, a clamp being reported.
VECTOR2I SnapToGrid( const VECTOR2I& aPosition, const VECTOR2D& aOrigin, const VECTOR2D& aGrid );

/**
 * Whether bringing a world position into sight needs the view to be centred on it: when it lies
 * outside aViewport shrunk by a tenth of its width on every side, or when its screen position
 * aScreenPos lies within one of aObscuring grown by a tenth of its own width on every side.
 */
bool NeedsCentering( const RECT_D& aViewport, const VECTOR2D& aWorldPos, const VECTOR2D& aScreenPos,
                     const std::vector<RECT_D>& aObscuring );

/// Index in the zoom selector of the factor closest to aZoom in relative terms (0, the automatic
/// zoom, without factors); ties keep the earlier factor.
int ClosestZoomEntry( const std::vector<double>& aFactors, double aZoom );

/// The grid selector entry for a stored last grid index: the index clamped to the grids there are
/// (never the separator or the edit entry after them); 0 without grids.
int GridEntryForIndex( int aLastIndex, int aGridCount );
} // namespace DRAW_FRAME_RULES

#endif
