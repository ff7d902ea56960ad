#ifndef SHAPE_LINE_CHAIN_H
#define SHAPE_LINE_CHAIN_H

#include <utility>
#include <vector>

#include <geometry/shape.h>
#include <geometry/shape_arc.h>

/// An open or closed polyline whose runs of points may stand for arcs; the arcs are kept beside the
/// points so that they can be restored exactly. Every point has one pair of arc indices (the arc it
/// belongs to and, where two consecutive arcs meet, the second one), `SHAPE_IS_PT` for none.
class SHAPE_LINE_CHAIN : public SHAPE_LINE_CHAIN_BASE
{
public:
    static constexpr ssize_t SHAPE_IS_PT = -1;

    SHAPE_LINE_CHAIN();
    SHAPE_LINE_CHAIN( const std::vector<VECTOR2I>& aPoints, bool aClosed = false );
    SHAPE_LINE_CHAIN( const SHAPE_LINE_CHAIN& aOther );
    SHAPE_LINE_CHAIN& operator=( const SHAPE_LINE_CHAIN& aOther );
    ~SHAPE_LINE_CHAIN() override;

    SHAPE* Clone() const override;

    /// Appends a plain point; a point equal to the last one is skipped unless duplicates are
    /// allowed. The cached box grows to cover it.
    void Append( const VECTOR2I& aP, bool aAllowDuplication = false );
    void Append( int aX, int aY, bool aAllowDuplication = false ) { Append( VECTOR2I( aX, aY ), aAllowDuplication ); }

    /// Appends the arc as a polyline within aMaxError (its ends exact) and records it.
    void Append( const SHAPE_ARC& aArc, int aMaxError );

    /// Empties the chain: points, arcs, closed flag and cached box.
    void Clear();

    void SetClosed( bool aClosed );
    bool IsClosed() const override { return m_closed; }

    void SetWidth( int aWidth ) override { m_width = aWidth; }
    int  Width() const { return m_width; }

    int             PointCount() const { return int( m_points.size() ); }
    const VECTOR2I& CPoint( int aIndex ) const;
    const std::vector<VECTOR2I>& CPoints() const { return m_points; }
    const std::vector<std::pair<ssize_t, ssize_t>>& CShapes() const { return m_shapes; }
    const std::vector<SHAPE_ARC>& CArcs() const { return m_arcs; }
    size_t ArcCount() const { return m_arcs.size(); }

    int SegmentCount() const;

    /// The segment from point aIndex to the next (a negative index counts from the end); out of
    /// range: an assertion and a zero-length segment at the last point.
    SEG Segment( int aIndex ) const;

    using SHAPE_LINE_CHAIN_BASE::Collide;
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    /// The points' box, grown by clearance plus the full width when that sum is not 0.
    const BOX2I BBox( int aClearance = 0 ) const override;

    /// Adds a copy of the chain as one new polygon.
    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;

    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;
    void Move( const VECTOR2I& aVector ) override;
    bool IsSolid() const override { return false; }

    const VECTOR2I GetPoint( int aIndex ) const override;
    const SEG      GetSegment( int aIndex ) const override { return Segment( aIndex ); }
    size_t         GetPointCount() const override { return m_points.size(); }
    size_t         GetSegmentCount() const override { return size_t( SegmentCount() ); }
    const BOX2I*   GetCachedBBox() const override { return &m_bbox; }

private:
    /// After the closed flag changed: a closed chain drops a last point equal to its first; an open
    /// chain whose first point is shared by two arcs gets its closing point back.
    void mergeClosingPoint();

    std::vector<VECTOR2I>                    m_points;
    std::vector<std::pair<ssize_t, ssize_t>> m_shapes;
    std::vector<SHAPE_ARC>                   m_arcs;
    bool                                     m_closed;
    int                                      m_width;
    BOX2I                                    m_bbox;
};

#endif
