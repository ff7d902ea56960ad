#ifndef SHAPE_H
#define SHAPE_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <geometry/eda_angle.h>
#include <geometry/seg.h>
#include <math/box2.h>
#include <math/vector2d.h>

class SHAPE;
class SHAPE_POLY_SET;

/// The kind of every shape.
enum SHAPE_TYPE
{
    SH_RECT = 0,
    SH_SEGMENT,
    SH_LINE_CHAIN,
    SH_CIRCLE,
    SH_SIMPLE,
    SH_POLY_SET,
    SH_COMPOUND,
    SH_ARC,
    SH_NULL,
    SH_POLY_SET_TRIANGLE
};

/// The side on which a polygon approximating a curve may err.
enum ERROR_LOC
{
    ERROR_OUTSIDE = 0,   ///< the polygon encloses the true outline
    ERROR_INSIDE = 1     ///< the polygon lies within it
};

/// Root of the shape family: the kind and the subshape queries.
class SHAPE_BASE
{
public:
    explicit SHAPE_BASE( SHAPE_TYPE aType ) : m_type( aType ) {}
    virtual ~SHAPE_BASE() = default;

    SHAPE_TYPE Type() const { return m_type; }

    virtual bool   HasSubshapes() const { return false; }
    virtual size_t SubshapeCount() const { return 0; }
    virtual void   GetSubshapes( std::vector<const SHAPE*>& aSubshapes ) const {}

protected:
    SHAPE_TYPE m_type;
};


/// A two-dimensional shape on the integer grid: collisions, distances, box, rotation and
/// translation, conversion to polygons and a text form. The operations keep this order.
class SHAPE : public SHAPE_BASE
{
public:
    explicit SHAPE( SHAPE_TYPE aType ) : SHAPE_BASE( aType ) {}

    /// A copy owned by the caller; null for a shape that cannot be copied.
    virtual SHAPE* Clone() const { return nullptr; }

    /// Default: the segment collision with the zero-length segment at the point.
    virtual bool Collide( const VECTOR2I& aP, int aClearance = 0, int* aActual = nullptr,
                          VECTOR2I* aLocation = nullptr ) const;

    virtual bool Collide( const SHAPE* aShape, int aClearance, VECTOR2I* aMTV ) const;
    virtual bool Collide( const SHAPE* aShape, int aClearance = 0, int* aActual = nullptr,
                          VECTOR2I* aLocation = nullptr ) const;

    /// True when the shape and the segment come closer than aClearance (touch for 0).
    virtual bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                          VECTOR2I* aLocation = nullptr ) const = 0;

    virtual const BOX2I BBox( int aClearance = 0 ) const = 0;

    /// Default: the centre of the box, halves truncated toward zero.
    virtual VECTOR2I Centre() const;

    /// Default: the truncated square root of the squared distance.
    virtual int Distance( const VECTOR2I& aP ) const;

    /// Defaults: answered by the first outline of the shape's polygon; the largest 64-bit value and
    /// not inside when the shape gives no polygon.
    virtual int64_t SquaredDistance( const VECTOR2I& aP, bool aOutlineOnly = false ) const;
    virtual bool    PointInside( const VECTOR2I& aPt, int aAccuracy = 0, bool aUseBBoxCache = false ) const;

    virtual void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const = 0;

    virtual void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) = 0;

    virtual const VECTOR2I GetStart() const { return VECTOR2I( 0, 0 ); }
    virtual const VECTOR2I GetEnd() const { return VECTOR2I( 0, 0 ); }
    virtual int            GetWidth() const { return 0; }
    virtual void           SetWidth( int aWidth ) {}

    virtual void Move( const VECTOR2I& aVector ) = 0;
    virtual bool IsSolid() const = 0;

    /// Default: reads nothing.
    virtual bool Parse( std::stringstream& aStream );

    /// Default: "shape " and the kind's number.
    virtual const std::string Format( bool aCplusPlus = true ) const;

    /// The smallest actual distance between the pieces of the two shapes; pairs that do not come
    /// within 1073741823 of each other are left out. 2147483647 when no pair counts.
    int ClearanceTo( const SHAPE* aOther ) const;
};


/// A sequence of points and segments: line chains, simple polygons, triangles.
class SHAPE_LINE_CHAIN_BASE : public SHAPE
{
public:
    explicit SHAPE_LINE_CHAIN_BASE( SHAPE_TYPE aType ) : SHAPE( aType ) {}

    using SHAPE::Collide;

    /// Inside a closed chain: distance 0 at the point itself; else the nearest segment.
    bool Collide( const VECTOR2I& aP, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    /// Inside a closed chain (its first end point): distance 0 there; else the nearest segment.
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    int64_t SquaredDistance( const VECTOR2I& aP, bool aOutlineOnly = false ) const override;

    /// The first segment within aAccuracy + 1 of aP (its ends included), -1 when none; a single
    /// point counts as segment 0.
    int  EdgeNearPoint( const VECTOR2I& aP, int aAccuracy = 0 ) const;
    bool PointOnEdge( const VECTOR2I& aP, int aAccuracy = 0 ) const { return EdgeNearPoint( aP, aAccuracy ) >= 0; }

    /// Even-odd rule over a closed chain of 3 or more points; with an accuracy of 2 or more a point
    /// that near an edge counts as inside.
    bool PointInside( const VECTOR2I& aPt, int aAccuracy = 0, bool aUseBBoxCache = false ) const override;

    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override {}

    virtual const VECTOR2I GetPoint( int aIndex ) const = 0;
    virtual const SEG      GetSegment( int aIndex ) const = 0;
    virtual size_t         GetPointCount() const = 0;
    virtual size_t         GetSegmentCount() const = 0;
    virtual bool           IsClosed() const = 0;
    virtual const BOX2I*   GetCachedBBox() const { return nullptr; }
};

#endif
