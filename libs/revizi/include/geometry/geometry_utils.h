#ifndef GEOMETRY_UTILS_H
#define GEOMETRY_UTILS_H

#include <geometry/eda_angle.h>

/// The number of segments approximating an arc of radius aRadius within aMaxError: at most 45
/// degrees each, at least 2.
int GetArcToSegmentCount( int aRadius, int aMaxError, const EDA_ANGLE& aArcAngle );

/// How far the chords of a regular polygon of aSegCount sides on a circle of radius aRadius fall
/// inside the circle, rounded.
int PolygonRadiusDelta( int aRadius, int aSegCount );

#endif
