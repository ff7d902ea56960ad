#ifndef QOGFX_VIEW_H
#define QOGFX_VIEW_H

#include <math/vector2d.h>

namespace QOGFX
{
/**
 * The view of a drawing canvas: which part of the world the screen shows. The screen centre shows
 * the world point GetCenter(); one world unit takes GetScale() pixels.
 */
class VIEW
{
public:
    VIEW();
    virtual ~VIEW();

    VIEW( const VIEW& ) = delete;
    VIEW& operator=( const VIEW& ) = delete;

    /// Pixels per world unit; values that are not positive are ignored.
    void   SetScale( double aScale );
    double GetScale() const { return m_scale; }

    void            SetCenter( const VECTOR2D& aCenter ) { m_center = aCenter; }
    const VECTOR2D& GetCenter() const { return m_center; }

    /// Size of the canvas in pixels.
    void            SetScreenSize( const VECTOR2D& aSize ) { m_screenSize = aSize; }
    const VECTOR2D& GetScreenSize() const { return m_screenSize; }

    /// A screen point (aAbsolute) or a screen distance in world units.
    VECTOR2D ToWorld( const VECTOR2D& aCoord, bool aAbsolute = true ) const;

    /// A world point (aAbsolute) or a world distance in screen pixels.
    VECTOR2D ToScreen( const VECTOR2D& aCoord, bool aAbsolute = true ) const;

private:
    double   m_scale;
    VECTOR2D m_center;
    VECTOR2D m_screenSize;
};
} // namespace QOGFX

#endif
