#ifndef SHAPE_POLY_SET_H
#define SHAPE_POLY_SET_H

#include <vector>

#include <geometry/shape.h>
#include <geometry/shape_line_chain.h>

/// Polygons with holes: each polygon is its outline followed by its hole contours, all closed
/// line chains. A negative outline index means the last polygon.
class SHAPE_POLY_SET : public SHAPE
{
public:
    using POLYGON = std::vector<SHAPE_LINE_CHAIN>;

    SHAPE_POLY_SET() : SHAPE( SH_POLY_SET ) {}
    SHAPE_POLY_SET( const SHAPE_POLY_SET& aOther ) = default;
    SHAPE_POLY_SET( SHAPE_POLY_SET&& aOther ) = default;
    SHAPE_POLY_SET& operator=( const SHAPE_POLY_SET& aOther ) = default;
    SHAPE_POLY_SET& operator=( SHAPE_POLY_SET&& aOther ) = default;

    SHAPE* Clone() const override { return new SHAPE_POLY_SET( *this ); }

    /// A new polygon with an empty closed outline; its index.
    int NewOutline();

    /// A new empty closed hole of the polygon; its index among the holes.
    int NewHole( int aOutline = -1 );

    /// A new polygon whose outline is a copy of aOutline; an open chain is closed, with an
    /// assertion. Returns the polygon's index.
    int AddOutline( const SHAPE_LINE_CHAIN& aOutline );

    /// Appends a point to the outline (aHole -1) or a hole of the polygon; a point equal to the
    /// contour's last one is skipped unless duplicates are allowed. Returns the contour's size.
    int Append( int aX, int aY, int aOutline = -1, int aHole = -1, bool aAllowDuplication = false );
    int Append( const VECTOR2I& aP, int aOutline = -1, int aHole = -1 );

    /// Appends copies of all polygons of aSet.
    void Append( const SHAPE_POLY_SET& aSet );

    /// Replaces the set by its intersection with aOther.
    void BooleanIntersection( const SHAPE_POLY_SET& aOther );

    /// Optionally merges overlaps first; then every polygon with holes becomes one outline joined to
    /// its holes by bridge cuts.
    void Fracture( bool aSimplify = true );

    int OutlineCount() const { return int( m_polys.size() ); }
    int HoleCount( int aOutline ) const;

    SHAPE_LINE_CHAIN&       Outline( int aIndex ) { return m_polys[aIndex][0]; }
    const SHAPE_LINE_CHAIN& COutline( int aIndex ) const { return m_polys[aIndex][0]; }
    SHAPE_LINE_CHAIN&       Hole( int aOutline, int aHole ) { return m_polys[aOutline][aHole + 1]; }
    const SHAPE_LINE_CHAIN& CHole( int aOutline, int aHole ) const { return m_polys[aOutline][aHole + 1]; }
    const POLYGON&          CPolygon( int aIndex ) const { return m_polys[aIndex]; }

    using SHAPE::Collide;
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    const BOX2I BBox( int aClearance = 0 ) const override;

    /// Appends copies of the polygons.
    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;

    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;
    void Move( const VECTOR2I& aVector ) override;
    bool IsSolid() const override { return true; }

private:
    void fractureSingle( POLYGON& aPolygon );

    int polygonIndex( int aOutline ) const { return aOutline < 0 ? aOutline + OutlineCount() : aOutline; }

    std::vector<POLYGON> m_polys;
};

#endif
