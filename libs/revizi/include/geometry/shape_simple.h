#ifndef SHAPE_SIMPLE_H
#define SHAPE_SIMPLE_H

#include <geometry/shape_line_chain.h>

/// A simple closed polygon that is nothing but its outline.
class SHAPE_SIMPLE : public SHAPE_LINE_CHAIN_BASE
{
public:
    SHAPE_SIMPLE() : SHAPE_LINE_CHAIN_BASE( SH_SIMPLE ) { m_points.SetClosed( true ); }

    /// The outline is a copy of aPoly, closed; a last point equal to the first is merged away.
    explicit SHAPE_SIMPLE( const SHAPE_LINE_CHAIN& aPoly ) :
            SHAPE_LINE_CHAIN_BASE( SH_SIMPLE ),
            m_points( aPoly )
    {
        m_points.SetClosed( true );
    }

    SHAPE* Clone() const override { return new SHAPE_SIMPLE( *this ); }

    using SHAPE_LINE_CHAIN_BASE::Collide;
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override
    {
        return m_points.Collide( aSeg, aClearance, aActual, aLocation );
    }

    /// The outline points' box, grown by clearance plus the outline's full width when not 0.
    const BOX2I BBox( int aClearance = 0 ) const override;

    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;

    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override
    {
        m_points.Rotate( aAngle, aCenter );
    }

    void Move( const VECTOR2I& aVector ) override { m_points.Move( aVector ); }
    bool IsSolid() const override { return true; }

    void Append( int aX, int aY ) { m_points.Append( aX, aY ); }
    void Append( const VECTOR2I& aP ) { m_points.Append( aP ); }

    const SHAPE_LINE_CHAIN& Vertices() const { return m_points; }

    const VECTOR2I GetPoint( int aIndex ) const override { return m_points.CPoint( aIndex ); }
    const SEG      GetSegment( int aIndex ) const override { return m_points.Segment( aIndex ); }
    size_t         GetPointCount() const override { return m_points.GetPointCount(); }
    size_t         GetSegmentCount() const override { return m_points.GetSegmentCount(); }
    bool           IsClosed() const override { return true; }

private:
    SHAPE_LINE_CHAIN m_points;
};

#endif
