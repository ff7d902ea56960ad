#ifndef GAL_DISPLAY_OPTIONS_COMMON_H
#define GAL_DISPLAY_OPTIONS_COMMON_H

#include <dpi_scaling.h>
#include <gal/gal_display_options.h>

class COMMON_SETTINGS;
class wxWindow;
struct WINDOW_SETTINGS;

/// Display options of a frame's canvases, read from the frame's window settings and the common
/// settings; the window part is written back.
class GAL_DISPLAY_OPTIONS_IMPL : public QOGFX::GAL_DISPLAY_OPTIONS
{
public:
    GAL_DISPLAY_OPTIONS_IMPL();
    ~GAL_DISPLAY_OPTIONS_IMPL() override;

    /// Grid, snapping and cursor values of the window; observers are told.
    void ReadWindowSettings( WINDOW_SETTINGS& aCfg );

    /// Anti-aliasing and the scale factor; observers are told once more.
    void ReadCommonConfig( COMMON_SETTINGS& aCommonSettings, wxWindow* aWindow );

    /// The window settings, then the common ones.
    void ReadConfig( COMMON_SETTINGS& aCommonConfig, WINDOW_SETTINGS& aWindowConfig, wxWindow* aWindow );

    /// Grid, snapping and cursor values back into the window settings; nobody is told.
    void WriteConfig( WINDOW_SETTINGS& aCfg );

    /// Takes the scale factor of the display scaling; observers are told when it changed.
    void UpdateScaleFactor();

private:
    DPI_SCALING_COMMON m_dpi;
};

#endif
