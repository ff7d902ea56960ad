#ifndef QOGFX_GAL_DISPLAY_OPTIONS_H
#define QOGFX_GAL_DISPLAY_OPTIONS_H

#include <vector>

namespace QOGFX
{
/// Form of the cursor's crosshair.
enum class CROSS_HAIR_MODE : int
{
    SMALL_CROSSHAIR = 0,      ///< a small cross at the cursor
    FULLSCREEN_CROSSHAIR = 1, ///< lines across the whole canvas
    FULLSCREEN_DIAGONAL = 2   ///< lines across the canvas at 45 degrees
};

class GAL_DISPLAY_OPTIONS;

/// Told when display options change.
class GAL_DISPLAY_OPTIONS_OBSERVER
{
public:
    virtual ~GAL_DISPLAY_OPTIONS_OBSERVER() = default;

    virtual void OnGalDisplayOptionsChanged( const GAL_DISPLAY_OPTIONS& aOptions ) = 0;
};


/// How a canvas shows its cursor; graphics layers observe it.
class GAL_DISPLAY_OPTIONS
{
public:
    GAL_DISPLAY_OPTIONS() = default;
    virtual ~GAL_DISPLAY_OPTIONS() = default;

    /// Tells every observer, in the order they were added.
    void NotifyChanged();

    /// aObserver is not owned and must be removed before it goes away.
    void AddObserver( GAL_DISPLAY_OPTIONS_OBSERVER* aObserver ) { m_observers.push_back( aObserver ); }
    void RemoveObserver( GAL_DISPLAY_OPTIONS_OBSERVER* aObserver );

    int             m_antialiasingMode = 0;    ///< 0 none, 1 fast, 2 high quality
    int             m_gridStyle = 0;           ///< grid drawing mode, 0 to 2
    int             m_gridSnapping = 0;        ///< 0 always snap, 1 only while the grid shows, else never
    double          m_gridLineWidth = 1.0;     ///< passed through from the window's grid settings
    double          m_gridMinSpacing = 10.0;   ///< passed through from the window's grid settings
    bool            m_cursorFlag = false;      ///< passed through from the window's cursor settings
    CROSS_HAIR_MODE m_crosshairMode = CROSS_HAIR_MODE::SMALL_CROSSHAIR;
    bool            m_alwaysShowCrosshairs = false; ///< the crosshairs show even without a tool
    double          m_scaleFactor = 1.0;       ///< canvas scale factor

private:
    std::vector<GAL_DISPLAY_OPTIONS_OBSERVER*> m_observers;
};
} // namespace QOGFX

#endif
