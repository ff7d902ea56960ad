#ifndef SHAPE_UTILS_H
#define SHAPE_UTILS_H

#include <math/vector2d.h>

class SHAPE_ARC;
class SHAPE_RECT;

/// Compass points of a rectangle pushed out by aOutset: 0 north (top middle, y growing down),
/// 1 north-east, 2 east, ... 7 north-west. Other directions: an assertion and (0, 0).
VECTOR2I GetPoint( const SHAPE_RECT& aRect, int aDirection, int aOutset = 0 );

/// The quarter arc about aCentre turning clockwise on a y-down screen, from north to east (1), east
/// to south (3), south to west (5) or west to north (7). Other directions: an assertion and an
/// empty arc.
void MakeArcCw90( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection );

/// The half arc turning the same way, from west (0), north (2), east (4) or south (6).
void MakeArcCw180( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection );

#endif
