#ifndef LINE_H
#define LINE_H

#include <optional>

#include <geometry/seg.h>

/// Both coordinates have the same sign bits (0 counts as positive).
bool SameQuadrant( const VECTOR2I& aA, const VECTOR2I& aB );

/// A half-line from A through B.
class RAY
{
public:
    RAY( const VECTOR2I& aStart, const VECTOR2I& aThrough ) : m_seg( aStart, aThrough ) {}

    /// Within 1 of the line, in the ray's quadrant as seen from its start.
    bool Contains( const VECTOR2I& aP ) const;

    /// Where the ray meets the segment, ends within reach counting.
    std::optional<VECTOR2I> Intersect( const SEG& aSeg ) const;
    std::optional<VECTOR2I> Intersect( const RAY& aOther ) const;

    /// The start for points behind it.
    VECTOR2I NearestPoint( const VECTOR2I& aP ) const;

    const SEG& GetSeg() const { return m_seg; }

private:
    SEG m_seg;
};

/// An infinite line through A and B.
class STRAIGHT_LINE
{
public:
    STRAIGHT_LINE( const VECTOR2I& aA, const VECTOR2I& aB ) : m_seg( aA, aB ) {}

    std::optional<VECTOR2I> Intersect( const SEG& aSeg ) const;

    /// Nothing for parallel lines.
    std::optional<VECTOR2I> Intersect( const STRAIGHT_LINE& aOther ) const;

    int      Distance( const VECTOR2I& aP ) const;
    VECTOR2I NearestPoint( const VECTOR2I& aP ) const;

    const SEG& GetSeg() const { return m_seg; }

private:
    SEG m_seg;
};

#endif
