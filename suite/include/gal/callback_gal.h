#ifndef CALLBACK_GAL_H
#define CALLBACK_GAL_H

#include <functional>

#include <gal/graphics_abstraction_layer.h>

class SHAPE_LINE_CHAIN;

namespace QOGFX
{
class GAL_DISPLAY_OPTIONS;
}

/// A graphics layer that hands what it is asked to draw to callbacks: pen strokes as segments, and
/// filled glyphs as triangles or as closed outlines. A callback that is not given draws nothing.
class CALLBACK_GAL : public QOGFX::GAL
{
public:
    using STROKE_CB = std::function<void( const VECTOR2I& aA, const VECTOR2I& aB )>;
    using TRIANGLE_CB = std::function<void( const VECTOR2I& aA, const VECTOR2I& aB, const VECTOR2I& aC )>;
    using OUTLINE_CB = std::function<void( const SHAPE_LINE_CHAIN& aOutline )>;

    /// Triangulating form.
    CALLBACK_GAL( QOGFX::GAL_DISPLAY_OPTIONS& aOptions, STROKE_CB aStroke, TRIANGLE_CB aTriangle );

    /// Outline form.
    CALLBACK_GAL( QOGFX::GAL_DISPLAY_OPTIONS& aOptions, STROKE_CB aStroke, OUTLINE_CB aOutline );

    void DrawLine( const VECTOR2D& aStart, const VECTOR2D& aEnd ) override;
    void DrawGlyph( const QOFONT::GLYPH& aGlyph, int aNth = 0, int aTotal = 1 ) override;

    bool IsTriangulating() const { return m_triangulate; }

private:
    STROKE_CB   m_strokeCb;
    TRIANGLE_CB m_triangleCb;
    OUTLINE_CB  m_outlineCb;
    bool        m_triangulate;
};

#endif
