#ifndef GAL_DISPLAY_OPTIONS_IMPL_H
#define GAL_DISPLAY_OPTIONS_IMPL_H

#include <gal/gal_display_options.h>

class COMMON_SETTINGS;
class wxWindow;
struct WINDOW_SETTINGS;

/**
 * Display options of a frame's canvas, read from and written to the settings: the cursor's form
 * from the frame's window block, the canvas scale factor from the common settings (or, when those
 * leave it open, from the display the window is on).
 */
class GAL_DISPLAY_OPTIONS_IMPL : public QOGFX::GAL_DISPLAY_OPTIONS
{
public:
    GAL_DISPLAY_OPTIONS_IMPL() = default;

    /// Reads the scale factor source from aCommon; aWindow is the window whose display decides
    /// when the settings leave the factor open.
    void ReadCommonConfig( COMMON_SETTINGS& aCommon, wxWindow* aWindow );

    /// ReadCommonConfig, then the cursor's form from aWindowSettings.
    void ReadConfig( COMMON_SETTINGS& aCommon, WINDOW_SETTINGS& aWindowSettings, wxWindow* aWindow );

    /// Writes the cursor's form into aWindowSettings.
    void WriteConfig( WINDOW_SETTINGS& aWindowSettings );

    /// Reads the scale factor again; observers are told when it changed.
    void UpdateScaleFactor();

    double m_scaleFactor = 1.0;

private:
    COMMON_SETTINGS* m_common = nullptr;
    wxWindow*        m_window = nullptr;
};

#endif
