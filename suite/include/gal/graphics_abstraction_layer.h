#ifndef QOGFX_GRAPHICS_ABSTRACTION_LAYER_H
#define QOGFX_GRAPHICS_ABSTRACTION_LAYER_H

#include <math/vector2d.h>

namespace QOGFX
{
/**
 * The graphics layer under a view: what it draws with and the grid it draws. The zoom factor
 * follows the view's scale; the grid is whatever the frame's tools set.
 */
class GAL
{
public:
    GAL();
    virtual ~GAL();

    GAL( const GAL& ) = delete;
    GAL& operator=( const GAL& ) = delete;

    double GetZoomFactor() const { return m_zoomFactor; }
    void   SetZoomFactor( double aZoomFactor ) { m_zoomFactor = aZoomFactor; }

    /// Grid step in world units on each axis.
    const VECTOR2D& GetGridSize() const { return m_gridSize; }
    void            SetGridSize( const VECTOR2D& aGridSize ) { m_gridSize = aGridSize; }

    const VECTOR2D& GetGridOrigin() const { return m_gridOrigin; }
    void            SetGridOrigin( const VECTOR2D& aOrigin ) { m_gridOrigin = aOrigin; }

    bool GetGridVisibility() const { return m_gridVisible; }
    void SetGridVisibility( bool aVisible ) { m_gridVisible = aVisible; }

    // ---- Screen size, for the canvas ----

    /// The canvas resized to aWidth x aHeight pixels.
    void ResizeScreen( int aWidth, int aHeight ) { m_screenSize = VECTOR2I( aWidth, aHeight ); }
    const VECTOR2I& GetScreenPixelSize() const { return m_screenSize; }

    /// The grid point nearest to aPoint; aPoint itself on an axis whose step is not positive.
    VECTOR2D GetGridPoint( const VECTOR2D& aPoint ) const;

private:
    double   m_zoomFactor;
    VECTOR2D m_gridSize;
    VECTOR2D m_gridOrigin;
    bool     m_gridVisible;
    VECTOR2I m_screenSize;
};
} // namespace QOGFX

#endif
