/*
 * Adapts a CIRCLE to the SHAPE interface: the circle is held by value as the only field added
 * here, and the setters and Move change it in place.
 */
#ifndef SHAPE_CIRCLE_H
#define SHAPE_CIRCLE_H

#include <geometry/circle.h>
#include <geometry/shape.h>

/// A filled circle as a shape.
class SHAPE_CIRCLE : public SHAPE
{
public:
    SHAPE_CIRCLE() : SHAPE( SH_CIRCLE ) {}
    SHAPE_CIRCLE( const VECTOR2I& aCenter, int aRadius ) : SHAPE( SH_CIRCLE ), m_circle( aCenter, aRadius ) {}
    explicit SHAPE_CIRCLE( const CIRCLE& aCircle ) : SHAPE( SH_CIRCLE ), m_circle( aCircle ) {}

    // The copy is allocated with new and belongs to the caller, who must delete it or hand it to
    // an owner.
    SHAPE* Clone() const override { return new SHAPE_CIRCLE( *this ); }

    using SHAPE::Collide;

    /// The segment comes within the clearance of the disc.
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    const BOX2I BBox( int aClearance = 0 ) const override;

    const std::string Format( bool aCplusPlus = true ) const override;
    void        TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;
    void        Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;
    // Only the centre shifts: (10, 20) moved by (5, -3) becomes (15, 17), and the radius stays.
    void        Move( const VECTOR2I& aVector ) override { m_circle.Center += aVector; }
    bool        IsSolid() const override { return true; }

    // Stored as given, without a range check, so the caller must pass a sensible radius.
    void            SetRadius( int aRadius ) { m_circle.Radius = aRadius; }
    void            SetCenter( const VECTOR2I& aCenter ) { m_circle.Center = aCenter; }
    int             GetRadius() const { return m_circle.Radius; }
    const VECTOR2I  GetCenter() const { return m_circle.Center; }
    // Refers to the member itself, so it shows later changes and must not outlive this shape;
    // GetCenter gives a copy instead.
    const CIRCLE&   GetCircle() const { return m_circle; }

private:
    CIRCLE m_circle;
};

#endif
