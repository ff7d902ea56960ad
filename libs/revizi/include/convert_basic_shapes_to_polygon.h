#ifndef CONVERT_BASIC_SHAPES_TO_POLYGON_H
#define CONVERT_BASIC_SHAPES_TO_POLYGON_H

#include <vector>

#include <geometry/eda_angle.h>
#include <geometry/shape.h>
#include <math/vector2d.h>

class SHAPE_LINE_CHAIN;
class SHAPE_POLY_SET;

// Curved primitives as polygons within a maximum error, the error on the side aErrorLoc asks for.

/// The circle as a closed chain of a multiple of 8 vertices, the first half a step past angle 0.
void TransformCircleToPolygon( SHAPE_LINE_CHAIN& aBuffer, const VECTOR2I& aCenter, int aRadius, int aError,
                               ERROR_LOC aErrorLoc, int aMinSegCount = 0 );

/// The same as a new outline of the set, ending with a copy of its first vertex.
void TransformCircleToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aCenter, int aRadius, int aError,
                               ERROR_LOC aErrorLoc, int aMinSegCount = 0 );

/// A ring about its middle line of radius aRadius; a ring without inner radius is a disc.
void TransformRingToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aCentre, int aRadius, int aWidth,
                             int aError, ERROR_LOC aErrorLoc );

/// A segment of the given width with round ends.
void TransformOvalToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth,
                             int aError, ERROR_LOC aErrorLoc, int aMinSegCount = 0 );

/// Appends the arc about aCenter from aStartAngle sweeping aArcAngle; returns the steps used. A
/// zero sweep appends the start point alone.
int AppendArcPolyline( SHAPE_LINE_CHAIN& aChain, const VECTOR2I& aCenter, int aRadius, const EDA_ANGLE& aStartAngle,
                       const EDA_ANGLE& aArcAngle, double aAccuracy, ERROR_LOC aErrorLoc );

/// Appends the arc through three points with its radius shifted by aRadiusOffset; returns the
/// steps used, 0 when the points give no arc or a point would leave the coordinate range.
int AppendArcPolyline( SHAPE_LINE_CHAIN& aChain, const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd,
                       double aAccuracy, double aRadiusOffset, ERROR_LOC aErrorLoc );

/// The outline of a thick arc with round ends; a nearly flat arc becomes an oval.
void TransformArcToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aStart, const VECTOR2I& aMid,
                            const VECTOR2I& aEnd, int aWidth, int aError, ERROR_LOC aErrorLoc );

/// One corner of a corner list: its position and rounding radius.
struct POLY_CORNER
{
    POLY_CORNER() = default;
    POLY_CORNER( const VECTOR2I& aPosition, int aRadius ) : m_position( aPosition ), m_radius( aRadius ) {}

    VECTOR2I m_position;
    int      m_radius = 0;
};

/// Chamfer flags of a rectangle's corners (y growing down).
enum RECT_CHAMFER_POSITIONS
{
    RECT_NO_CHAMFER = 0,
    RECT_CHAMFER_TOP_LEFT = 1,
    RECT_CHAMFER_TOP_RIGHT = 2,
    RECT_CHAMFER_BOTTOM_LEFT = 4,
    RECT_CHAMFER_BOTTOM_RIGHT = 8
};

/// Removes every corner whose position repeats that of the corner after it (cyclically).
void RemoveRepeatedCorners( std::vector<POLY_CORNER>& aCorners );

/// One new outline: the closed corner list with each corner rounded by its radius, the whole
/// grown by aInflation (shrunk when negative).
void CornerListToPolygon( SHAPE_POLY_SET& aBuffer, const std::vector<POLY_CORNER>& aCorners, int aInflation,
                          int aError, ERROR_LOC aErrorLoc );

/// A rectangle centred on aPosition with rounded and chamfered corners, rotated and inflated.
void TransformRoundChamferedRectToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aPosition, const VECTOR2I& aSize,
                                           const EDA_ANGLE& aRotation, int aCornerRadius, double aChamferRatio,
                                           int aChamferCorners, int aInflation, int aError, ERROR_LOC aErrorLoc );

/// A trapezoid centred on aPosition: aDeltaA makes the left side taller, aDeltaB the bottom wider.
void TransformTrapezoidToPolygon( SHAPE_POLY_SET& aBuffer, const VECTOR2I& aPosition, const VECTOR2I& aSize,
                                  const EDA_ANGLE& aRotation, int aDeltaA, int aDeltaB, int aInflation, int aError,
                                  ERROR_LOC aErrorLoc );

#endif
