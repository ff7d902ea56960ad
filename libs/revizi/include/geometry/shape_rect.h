#ifndef SHAPE_RECT_H
#define SHAPE_RECT_H

#include <geometry/shape.h>

class SHAPE_LINE_CHAIN;

/// An axis-aligned rectangle: the corner with the smallest coordinates (for a positive size),
/// width, height and a corner radius.
class SHAPE_RECT : public SHAPE
{
public:
    SHAPE_RECT() : SHAPE( SH_RECT ), m_w( 0 ), m_h( 0 ), m_radius( 0 ) {}
    SHAPE_RECT( const VECTOR2I& aPos, int aW, int aH, int aRadius = 0 ) :
            SHAPE( SH_RECT ), m_p0( aPos ), m_w( aW ), m_h( aH ), m_radius( aRadius )
    {
    }

    SHAPE* Clone() const override { return new SHAPE_RECT( *this ); }

    using SHAPE::Collide;
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    const BOX2I BBox( int aClearance = 0 ) const override;

    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;

    /// Turns the rectangle about aCenter; at angles other than quarter turns it becomes the box of
    /// its turned corners.
    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;

    void Move( const VECTOR2I& aVector ) override { m_p0 += aVector; }
    bool IsSolid() const override { return true; }

    const VECTOR2I& GetPosition() const { return m_p0; }
    int             GetWidth() const override { return m_w; }
    int             GetHeight() const { return m_h; }
    int             GetRadius() const { return m_radius; }

    void SetPosition( const VECTOR2I& aPos ) { m_p0 = aPos; }
    void SetSize( int aW, int aH )
    {
        m_w = aW;
        m_h = aH;
    }
    void SetRadius( int aRadius ) { m_radius = aRadius; }

    /// Negative sizes made positive, the position moved so that the area stays.
    void Normalize();

    /// "SHAPE_RECT( x, y, w, h, r);" whatever the flag.
    const std::string Format( bool aCplusPlus = true ) const override;

    /// The closed outline, rounded corners included (maximum error 5000, inside).
    const SHAPE_LINE_CHAIN Outline() const;

private:
    VECTOR2I m_p0;
    int      m_w;
    int      m_h;
    int      m_radius;
};

#endif
