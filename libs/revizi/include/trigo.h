#ifndef TRIGO_H
#define TRIGO_H

#include <geometry/eda_angle.h>
#include <math/vector2d.h>

// Rotations, hit tests and arc centres. Integer results are rounded once and clamped to the
// coordinate range with an overflow report; intermediate sums and differences are taken wide.

/// Rotates (aX, aY) about the origin (or the given centre) so that the angle of the point seen
/// from the centre decreases by aAngle: (1, 0) by 90 becomes (0, -1). Exact at multiples of 90.
void RotatePoint( int& aX, int& aY, const EDA_ANGLE& aAngle );
void RotatePoint( int& aX, int& aY, int aCx, int aCy, const EDA_ANGLE& aAngle );
void RotatePoint( VECTOR2I& aPoint, const EDA_ANGLE& aAngle );
void RotatePoint( VECTOR2I& aPoint, const VECTOR2I& aCentre, const EDA_ANGLE& aAngle );
void RotatePoint( double& aX, double& aY, const EDA_ANGLE& aAngle );
void RotatePoint( double& aX, double& aY, double aCx, double aCy, const EDA_ANGLE& aAngle );
void RotatePoint( VECTOR2D& aPoint, const EDA_ANGLE& aAngle );
void RotatePoint( VECTOR2D& aPoint, const VECTOR2D& aCentre, const EDA_ANGLE& aAngle );

/// True when aPoint lies on the closed segment from aStart to aEnd.
bool PointLiesOnSegment( const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aPoint );

/// True when the two closed segments meet (parallel and collinear ones never do). When aOut is
/// given and the lines are not parallel it receives their crossing point, also when that lies
/// outside the segments.
bool SegmentIntersectsSegment( const VECTOR2I& aA1, const VECTOR2I& aA2, const VECTOR2I& aB1,
                               const VECTOR2I& aB2, VECTOR2I* aOut = nullptr );

/// True when aRef lies within aDist of the segment from aStart to aEnd.
bool TestSegmentHit( const VECTOR2I& aRef, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aDist );

/// The middle of the arc about aCentre from aStart to aEnd: on the minor arc, or on the other half
/// of the circle when aMinorArc is false.
VECTOR2I ArcMiddlePoint( const VECTOR2I& aStart, const VECTOR2I& aEnd, const VECTOR2I& aCentre,
                         bool aMinorArc = true );

/// The centre of the arc from aStart to aEnd sweeping aAngle. A zero sweep has no centre: the
/// midpoint of start and end is returned with an assertion.
VECTOR2D CalcArcCenter( const VECTOR2D& aStart, const VECTOR2D& aEnd, const EDA_ANGLE& aAngle );

/// The centre of the arc through three points, snapped to a round value within its uncertainty.
VECTOR2D CalcArcCenter( const VECTOR2D& aStart, const VECTOR2D& aMid, const VECTOR2D& aEnd );
VECTOR2I CalcArcCenter( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd );

/// The arc through start, middle and end described by its chord; the middle point is taken to lie
/// half-way along the arc.
struct ARC_CHORD_GEOMETRY
{
    double   chordLength = 0.0;
    double   halfChord = 0.0;
    VECTOR2D chordDir;
    VECTOR2D normal;        ///< unit normal of the chord, away from the middle point
    double   sagitta = 0.0;
    double   radius = 0.0;
    double   centerOffset = 0.0;   ///< radius - sagitta; negative beyond a half circle
    VECTOR2D chordMid;
    bool     valid = false;

    /// False for a zero chord or a middle point on the chord line.
    bool Init( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd );

    VECTOR2D Center() const;
    double   StartAngle() const;   ///< degrees
    double   EndAngle() const;     ///< degrees
    double   CentralAngle() const; ///< radians, 0 to 2 pi
};

#endif
