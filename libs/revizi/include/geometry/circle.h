#ifndef CIRCLE_H
#define CIRCLE_H

#include <vector>

#include <geometry/seg.h>
#include <math/vector2d.h>

/// A circle on the integer grid. Distances of centres and points are taken wide, so circles anywhere
/// in the coordinate range give the right answers.
class CIRCLE
{
public:
    int      Radius = 0;
    VECTOR2I Center;

    CIRCLE() = default;
    CIRCLE( const VECTOR2I& aCenter, int aRadius ) : Radius( aRadius ), Center( aCenter ) {}

    /// The circle tangent to the infinite lines through aLineA and aLineB and passing through aP.
    /// Failures are assertions; the circle is then left as the failing step had it.
    CIRCLE& ConstructFromTanTanPt( const SEG& aLineA, const SEG& aLineB, const VECTOR2I& aP );

    /// aP lies on the circle within 4 units.
    bool Contains( const VECTOR2I& aP ) const;

    /// aP lies strictly inside.
    bool PointInside( const VECTOR2I& aP ) const;

    VECTOR2I NearestPoint( const VECTOR2I& aP ) const;
    VECTOR2D NearestPoint( const VECTOR2D& aP ) const;

    /// The crossings with another circle: none, one (touching) or two, the left one first.
    std::vector<VECTOR2I> Intersect( const CIRCLE& aCircle ) const;

    /// The crossings with the segment's line that lie on the segment.
    std::vector<VECTOR2I> Intersect( const SEG& aSeg ) const;

    /// The crossings with the infinite line; a line within 4 units of tangency touches once.
    std::vector<VECTOR2I> IntersectLine( const SEG& aLine ) const;
};

#endif
