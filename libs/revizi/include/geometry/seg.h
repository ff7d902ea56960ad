#ifndef SEG_H
#define SEG_H

#include <cstdint>
#include <optional>

#include <geometry/eda_angle.h>
#include <math/vector2d.h>

/// The floor of the square root; a negative argument gives 3037000499, the largest root whose
/// square fits 64 bits.
int64_t isqrt( int64_t aValue );

/// A straight segment from A to B. All measures are exact on the integer grid: differences, dot and
/// cross products are taken wide, so end points anywhere in the coordinate range give exact
/// answers. Squared distances that do not fit 64 bits saturate at the largest 64-bit value; points
/// are clamped to the coordinate range. A segment whose ends coincide behaves as the point A.
class SEG
{
public:
    using ecoord = int64_t;

    VECTOR2I A;
    VECTOR2I B;
    int      m_index = -1;   ///< position in the chain it was taken from, -1 for none

    SEG() = default;
    SEG( const VECTOR2I& aA, const VECTOR2I& aB ) : A( aA ), B( aB ) {}
    SEG( const VECTOR2I& aA, const VECTOR2I& aB, int aIndex ) : A( aA ), B( aB ), m_index( aIndex ) {}
    SEG( int aX1, int aY1, int aX2, int aY2 ) : A( aX1, aY1 ), B( aX2, aY2 ) {}

    int  Index() const { return m_index; }
    bool IsDegenerate() const { return A == B; }

    /// Squared length (saturated) and length (rounded) of B - A.
    ecoord SquaredLength() const;
    int    Length() const;

    ecoord SquaredDistance( const VECTOR2I& aP ) const;
    ecoord SquaredDistance( const SEG& aOther ) const;
    int    Distance( const VECTOR2I& aP ) const;
    int    Distance( const SEG& aOther ) const;

    /// True when aP lies within less than two units of the segment (squared distance below 4).
    bool Contains( const VECTOR2I& aP ) const;

    VECTOR2I NearestPoint( const VECTOR2I& aP ) const;

    /// The point of this segment nearest to the other segment.
    VECTOR2I NearestPoint( const SEG& aOther ) const;

    /// The nearest pair of points (this, other) and their squared distance; always true.
    bool NearestPoints( const SEG& aOther, VECTOR2I& aPtA, VECTOR2I& aPtB, ecoord& aDistSq ) const;

    /// Orthogonal projection on the infinite line through the segment; A for a degenerate one.
    VECTOR2I LineProject( const VECTOR2I& aP ) const;

    /// Mirror image about the infinite line through the segment; aP for a degenerate one.
    VECTOR2I ReflectPoint( const VECTOR2I& aP ) const;

    /// Distance from the infinite line; with aDetermineSide, positive left of A -> B.
    int LineDistance( const VECTOR2I& aP, bool aDetermineSide = false ) const;

    /// The common point of two segments, or of their infinite lines with aLines. With
    /// aIgnoreEndpoints, meeting at an end of both segments does not count. Overlapping collinear
    /// segments give the middle of their common range.
    std::optional<VECTOR2I> Intersect( const SEG& aOther, bool aIgnoreEndpoints = false,
                                       bool aLines = false ) const;
    bool                    Intersects( const SEG& aOther ) const;

    /// Crossing with the line y = aSlope * x + aOffset.
    bool IntersectsLine( double aSlope, double aOffset, VECTOR2I& aIntersection ) const;

    /// True when the segments come closer than aClearance (touch with clearance 0).
    bool Collide( const SEG& aOther, int aClearance, int* aActual = nullptr ) const;

    bool ApproxCollinear( const SEG& aOther, int aDistanceThreshold = 1 ) const;
    bool ApproxParallel( const SEG& aOther, int aDistanceThreshold = 1 ) const;
    bool ApproxPerpendicular( const SEG& aOther ) const;

    /// The angle between the two directions, 0 to 180 degrees.
    EDA_ANGLE Angle( const SEG& aOther ) const;

    /// From aP, perpendicular to (or along) this segment with its length; clamped with a report.
    SEG PerpendicularSeg( const VECTOR2I& aP ) const;
    SEG ParallelSeg( const VECTOR2I& aP ) const;

    bool operator==( const SEG& aOther ) const { return A == aOther.A && B == aOther.B; }
    bool operator!=( const SEG& aOther ) const { return !( *this == aOther ); }

private:
    bool intersectCore( const SEG& aOther, bool aIgnoreEndpoints, bool aLines, VECTOR2I* aPt ) const;
    bool collinearOverlap( const SEG& aOther, bool aCompareOnX, bool aIgnoreEndpoints,
                           VECTOR2I* aPt ) const;
    bool endpointOffsetsSquared( const SEG& aOther, ecoord& aOffset1, ecoord& aOffset2 ) const;
};

#endif
