#ifndef SHAPE_COMPOUND_H
#define SHAPE_COMPOUND_H

#include <memory>
#include <string>
#include <vector>

#include <geometry/shape.h>

/// Several shapes collided, measured, moved and dumped as one; it owns its members.
class SHAPE_COMPOUND : public SHAPE
{
public:
    SHAPE_COMPOUND() : SHAPE( SH_COMPOUND ) {}

    /// Takes the shapes over; a null pointer is reported and left out.
    explicit SHAPE_COMPOUND( const std::vector<SHAPE*>& aShapes );

    /// Clones every member; a member that gives no copy is reported and left out.
    SHAPE_COMPOUND( const SHAPE_COMPOUND& aOther );
    SHAPE_COMPOUND& operator=( const SHAPE_COMPOUND& aOther );
    ~SHAPE_COMPOUND() override;

    SHAPE* Clone() const override { return new SHAPE_COMPOUND( *this ); }

    bool   HasSubshapes() const override { return true; }
    size_t SubshapeCount() const override { return m_shapes.size(); }

    /// Replaces the contents of aSubshapes by the members, in order.
    void GetSubshapes( std::vector<const SHAPE*>& aSubshapes ) const override;

    using SHAPE::Collide;

    /// The member nearest to the segment within the clearance; of equally near ones the location
    /// nearer the segment's start.
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    /// The members' boxes merged, grown by the clearance; not valid without members.
    const BOX2I BBox( int aClearance = 0 ) const override;

    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;
    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;
    void Move( const VECTOR2I& aVector ) override;
    bool IsSolid() const override { return true; }

    /// "compound( " followed by every member's text and a blank.
    const std::string Format( bool aCplusPlus = true ) const override;

private:
    std::vector<std::unique_ptr<SHAPE>> m_shapes;
};

#endif
