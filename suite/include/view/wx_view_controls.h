#ifndef QOGFX_WX_VIEW_CONTROLS_H
#define QOGFX_WX_VIEW_CONTROLS_H

#include <view/view_controls.h>

namespace QOGFX
{
/// The view controls of a toolkit canvas: they take their input preferences from the common
/// settings.
class WX_VIEW_CONTROLS : public VIEW_CONTROLS
{
public:
    explicit WX_VIEW_CONTROLS( VIEW* aView ) : VIEW_CONTROLS( aView ) {}

    /// Reads the input preferences (centring on zoom) again from the common settings.
    void LoadSettings();

    /// Number of LoadSettings calls so far.
    int GetSettingsLoads() const { return m_settingsLoads; }

private:
    int m_settingsLoads = 0;
};
} // namespace QOGFX

#endif
