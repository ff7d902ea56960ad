#ifndef GEOMETRY_UTILS_H
#define GEOMETRY_UTILS_H

#include <geometry/eda_angle.h>
#include <math/box2.h>
#include <math/vector2d.h>

class SHAPE;
class SHAPE_LINE_CHAIN;

/// The number of segments approximating an arc of radius aRadius within aMaxError: at most 45
/// degrees each, at least 2.
int GetArcToSegmentCount( int aRadius, int aMaxError, const EDA_ANGLE& aArcAngle );

/// How far the radius must grow so that a regular polygon of aSegCount sides (at least 3) with its
/// corners on the grown circle has its edge midpoints on the circle of radius aRadius.
int PolygonRadiusDelta( int aRadius, int aSegCount );

/// aCorrection, or 0 while the correction is disabled. The switch is process-wide.
int  ArcRadiusCorrection( int aCorrection );
void DisableArcRadiusCorrection();
void EnableArcRadiusCorrection();

/// Clips the line to the box (edges included), moving its end points. True when the line lies
/// wholly outside the box.
bool ClipLine( const BOX2I& aClipBox, int& aX1, int& aY1, int& aX2, int& aY2 );

/// The point lies in the box grown by aAccuracy (shrunk when negative), edges included.
bool BoxHitTest( const VECTOR2I& aHitPoint, const BOX2I& aHittee, int aAccuracy );

/// The hitter box grown by aAccuracy overlaps the hittee, or holds it wholly when aHitteeContained.
bool BoxHitTest( const BOX2I& aHitter, const BOX2I& aHittee, bool aHitteeContained, int aAccuracy );

/// Hit tests against a lasso outline: a closed lasso hits what it touches, or with aContained
/// what lies wholly inside without touching its outline; an open lasso hits what its segments touch.
bool ShapeHitTest( const SHAPE_LINE_CHAIN& aLasso, const SHAPE& aShape, bool aContained );
bool ShapeHitTest( const SHAPE_LINE_CHAIN& aLasso, const BOX2I& aBox, bool aContained );
bool ShapeHitTest( const SHAPE_LINE_CHAIN& aLasso, const BOX2I& aBox, const EDA_ANGLE& aAngle,
                   const VECTOR2I& aRotCentre, bool aContained );

#endif
