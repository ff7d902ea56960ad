#ifndef QOFONT_GLYPH_H
#define QOFONT_GLYPH_H

#include <memory>
#include <vector>

#include <geometry/eda_angle.h>
#include <math/box2.h>
#include <geometry/shape_poly_set.h>
#include <math/vector2d.h>

namespace QOFONT
{
/// One laid-out character (or piece of one).
class GLYPH
{
public:
    virtual ~GLYPH() = default;

    virtual bool IsOutline() const { return false; }
    virtual bool IsStroke() const { return false; }

    /// The box around the glyph's points; unset for a glyph without any.
    virtual BOX2I BoundingBox() const { return BOX2I(); }
};


/// A filled glyph: its outlines as a polygon set.
class OUTLINE_GLYPH : public GLYPH, public SHAPE_POLY_SET
{
public:
    OUTLINE_GLYPH() = default;
    explicit OUTLINE_GLYPH( const SHAPE_POLY_SET& aPoly ) : SHAPE_POLY_SET( aPoly ) {}

    bool IsOutline() const override { return true; }

    BOX2I BoundingBox() const override { return BBox(); }
};


/// A glyph drawn with a pen: a list of polylines.
class STROKE_GLYPH : public GLYPH, public std::vector<std::vector<VECTOR2D>>
{
public:
    bool IsStroke() const override { return true; }

    BOX2I BoundingBox() const override;

    /// A copy scaled by aGlyphSize, slanted by aTilt, mirrored, turned by aAngle about aOrigin and
    /// moved by aOffset.
    std::unique_ptr<GLYPH> Transform( const VECTOR2D& aGlyphSize, const VECTOR2I& aOffset, double aTilt,
                                      const EDA_ANGLE& aAngle, bool aMirror, const VECTOR2I& aOrigin ) const;
};

using GLYPH_LIST = std::vector<std::unique_ptr<GLYPH>>;

} // namespace QOFONT

#endif
