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

    bool            m_forceDisplayCursor = false; ///< the cursor shows even without a tool
    CROSS_HAIR_MODE m_crossHairMode = CROSS_HAIR_MODE::SMALL_CROSSHAIR;

private:
    std::vector<GAL_DISPLAY_OPTIONS_OBSERVER*> m_observers;
};
} // namespace QOGFX

#endif
