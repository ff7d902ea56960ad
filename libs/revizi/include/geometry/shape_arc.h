#ifndef SHAPE_ARC_H
#define SHAPE_ARC_H

#include <iosfwd>

#include <geometry/shape.h>

#include <vector>

class CIRCLE;
class SHAPE_RECT;
class SHAPE_LINE_CHAIN;
class SHAPE_CIRCLE;

/// A circular arc through a start, a middle and an end point, with a stroke width. Centre, radius
/// and box are derived from the three points and kept in step with them. An arc whose radius is
/// 1073741823.5 or more is treated as the two straight pieces start-mid and mid-end.
class SHAPE_ARC : public SHAPE
{
public:
    SHAPE_ARC();
    SHAPE_ARC( const VECTOR2I& aArcStart, const VECTOR2I& aArcMid, const VECTOR2I& aArcEnd, int aWidth );

    /// The arc from aArcStartPoint turning about aArcCenter by aCenterAngle (positive from +x toward
    /// +y); the centre is then recomputed from the rounded points.
    SHAPE_ARC( const VECTOR2I& aArcCenter, const VECTOR2I& aArcStartPoint, const EDA_ANGLE& aCenterAngle,
               int aWidth = 0 );

    /// The arc of radius aRadius tangent to both segments' lines, in the corner they form; segments
    /// that do not meet or have no length give an assertion and the half circle over aSegmentA.
    SHAPE_ARC( const SEG& aSegmentA, const SEG& aSegmentB, int aRadius, int aWidth = 0 );

    SHAPE_ARC( const SHAPE_ARC& aOther ) = default;
    SHAPE_ARC( const SHAPE_ARC& aOther, int aWidth );
    SHAPE_ARC& operator=( const SHAPE_ARC& aOther ) = default;

    SHAPE* Clone() const override;

    using SHAPE::Collide;
    bool Collide( const VECTOR2I& aP, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    const BOX2I BBox( int aClearance = 0 ) const override;

    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;

    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;

    const VECTOR2I GetStart() const override { return m_start; }
    const VECTOR2I GetEnd() const override { return m_end; }
    int            GetWidth() const override { return m_width; }
    void           SetWidth( int aWidth ) override { m_width = aWidth; }

    /// Coordinates computed wide and clamped to the coordinate range with a report.
    void Move( const VECTOR2I& aVector ) override;
    bool IsSolid() const override { return true; }

    /// Mirrors the y coordinates about aRef.y when aSwapY, else the x coordinates about aRef.x.
    void Mirror( const VECTOR2I& aRef, bool aSwapY );
    void Mirror( const SEG& aAxis );

    /// Rebuilds start, mid and end from the ends and the centre; the width stays. Ends at the same
    /// angle give a zero sweep counter-clockwise and a full circle clockwise.
    SHAPE_ARC& ConstructFromStartEndCenter( const VECTOR2I& aStart, const VECTOR2I& aEnd,
                                            const VECTOR2I& aCenter, bool aClockwise = false );

    SHAPE_ARC ReversedCopy() const;

    /// The nearest pair of points (this shape's first) and their squared distance, the widths
    /// taken off; always true.
    bool NearestPoints( const SHAPE_ARC& aArc, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const;
    bool NearestPoints( const SEG& aSeg, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const;
    bool NearestPoints( const SHAPE_CIRCLE& aCircle, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const;

    const VECTOR2I& GetP0() const { return m_start; }
    const VECTOR2I& GetP1() const { return m_end; }
    const VECTOR2I& GetArcMid() const { return m_mid; }
    const VECTOR2I& GetCenter() const { return m_center; }
    double          GetRadius() const { return m_radius; }

    EDA_ANGLE GetStartAngle() const;   ///< [0, 360)
    EDA_ANGLE GetEndAngle() const;     ///< [0, 360)

    /// Signed sweep in (-360, 360]; 360 when start and end coincide.
    EDA_ANGLE GetCentralAngle() const;
    double    GetLength() const;

    /// Swaps start and end; the circle and the box stay.
    void Reverse();

    /// The arc cannot be told from the straight line from start to end.
    bool IsStraight() const;

    /// The point of the arc nearest to aP.
    VECTOR2I NearestPoint( const VECTOR2I& aP ) const;

    /// The nearest pair of points between the arc and the rectangle's outline and their squared
    /// distance; always true.
    bool NearestPointsToRect( const SHAPE_RECT& aRect, VECTOR2I& aPtA, VECTOR2I& aPtB, int64_t& aDistSq ) const;

    /// An open chain of plain points from start to end within aMaxError of the arc, the end points
    /// exact. aEffectiveError, when given, receives the error reached.
    SHAPE_LINE_CHAIN ToPolyline( int aMaxError, int* aEffectiveError = nullptr ) const;

    /// Crossings with the segment's infinite line, a circle or another arc that lie within the
    /// sweep(s), appended to aIpsBuffer; the count appended. Straight arcs give none.
    int IntersectLine( const SEG& aSeg, std::vector<VECTOR2I>* aIpsBuffer ) const;
    int IntersectCircle( const CIRCLE& aCircle, std::vector<VECTOR2I>* aIpsBuffer ) const;
    int IntersectArc( const SHAPE_ARC& aArc, std::vector<VECTOR2I>* aIpsBuffer ) const;

    /// The direction of aP from the centre lies within the sweep (ends included).
    bool sweepContainsPoint( const VECTOR2I& aP ) const;

private:
    bool isStraightByRadius() const { return m_radius >= 1073741823.5; }
    void updateCache();

    /// Moves aPtA toward aPtB by half the width; the distance becomes 0 within it.
    bool arcWidthStep( VECTOR2I& aPtA, const VECTOR2I& aPtB, int64_t& aDistSq ) const;

    VECTOR2I m_start;
    VECTOR2I m_mid;
    VECTOR2I m_end;
    int      m_width;
    BOX2I    m_bbox;
    VECTOR2I m_center;
    double   m_radius;
};

/// "Arc( P0=[ x | y ] P1=[ x | y ] Mid=[ x | y ] Width=w )": start, end, then mid.
std::ostream& operator<<( std::ostream& aStream, const SHAPE_ARC& aArc );

#endif
