#ifndef QOGFX_VIEW_CENTER_H
#define QOGFX_VIEW_CENTER_H

#include <vector>

#include <wx/geometry.h>

#include <math/vector2d.h>

namespace QOGFX
{
class VIEW;

/**
 * Centres aView on the world point aCenter, but where screen rectangles (canvas pixels) of
 * windows over the canvas would hide it, moves it to the middle of the widest strip of the canvas
 * they leave free (left, right, above or below them).
 */
void SetCenterAvoiding( VIEW& aView, const VECTOR2D& aCenter, const std::vector<wxRect2DDouble>& aObscuring );
} // namespace QOGFX

#endif
