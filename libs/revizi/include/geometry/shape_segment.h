#ifndef SHAPE_SEGMENT_H
#define SHAPE_SEGMENT_H

#include <geometry/eda_angle.h>
#include <geometry/seg.h>
#include <geometry/shape.h>

/// A straight segment with a width and round ends (an oval): every point within half the width of
/// the centre line.
class SHAPE_SEGMENT : public SHAPE
{
public:
    SHAPE_SEGMENT() : SHAPE( SH_SEGMENT ), m_width( 0 ) {}
    SHAPE_SEGMENT( const VECTOR2I& aA, const VECTOR2I& aB, int aWidth = 0 ) :
            SHAPE( SH_SEGMENT ), m_seg( aA, aB ), m_width( aWidth )
    {
    }
    explicit SHAPE_SEGMENT( const SEG& aSeg, int aWidth = 0 ) : SHAPE( SH_SEGMENT ), m_seg( aSeg.A, aSeg.B ), m_width( aWidth ) {}

    /// The segment of an oval of aSize (its longer side along the segment) about aCentre, turned by
    /// aRotation; the width is the shorter side.
    static SHAPE_SEGMENT FromOval( const VECTOR2I& aSize, const VECTOR2I& aCentre, const EDA_ANGLE& aRotation );

    SHAPE* Clone() const override { return new SHAPE_SEGMENT( *this ); }

    using SHAPE::Collide;

    /// Within the clearance of the oval, half the width being (width + 1) / 2.
    bool Collide( const VECTOR2I& aP, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    /// A segment of length 0 answers as its point.
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    const BOX2I BBox( int aClearance = 0 ) const override;
    void        TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;
    void        Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;
    void        Move( const VECTOR2I& aVector ) override;
    bool        IsSolid() const override { return true; }

    const VECTOR2I GetStart() const override { return m_seg.A; }
    const VECTOR2I GetEnd() const override { return m_seg.B; }
    int            GetWidth() const override { return m_width; }
    void           SetWidth( int aWidth ) override { m_width = aWidth; }

    const SEG& GetSeg() const { return m_seg; }
    void       SetSeg( const SEG& aSeg ) { m_seg = SEG( aSeg.A, aSeg.B ); }

    /// The direction lies within aTolerance of a multiple of 45 degrees.
    bool IsMultipleOf45( const EDA_ANGLE& aTolerance ) const;

    const std::string Format( bool aCplusPlus = true ) const override;

private:
    int half() const { return ( m_width + 1 ) / 2; }

    SEG m_seg;
    int m_width;
};

#endif
