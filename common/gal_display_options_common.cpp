/*
 * Moves display options between the settings structures and the members that canvases read, and
 * tells observers after reading. Grid style and snapping pass through value tables in both
 * directions, so a number that is not in a table turns into the first row's option. The scale
 * factor comes from m_dpi, which starts with null pointers and is replaced when the common
 * settings are read.
 */
#include <gal_display_options_common.h>

#include <array>
#include <utility>

#include <wx/log.h>

#include <app_settings.h>
#include <common_settings.h>
#include <gal_display_option_tables.h>

namespace
{
const wxChar* const traceGalDispOpts = wxT( "ORVIL_GAL_DISPLAY_OPTIONS" );
} // namespace


// The header's extern declaration must be seen before this definition, since a const at namespace
// scope would otherwise be private to its source file. Row order matters too: a stored 7 matches
// nothing and gives dots.
const DISPLAY_OPTION_TABLE<GRID_DISPLAY_MODE> gridDisplayModeValues = {
    { GRID_DISPLAY_DOTS, 0 }, { GRID_DISPLAY_LINES, 1 }, { GRID_DISPLAY_CROSSES, 2 }
};

const DISPLAY_OPTION_TABLE<GRID_SNAP_MODE> gridSnapModeValues = {
    { GRID_SNAP_ALWAYS, 0 }, { GRID_SNAP_WHEN_SHOWN, 1 }, { GRID_SNAP_NEVER, 2 }
};


GAL_DISPLAY_OPTIONS_IMPL::GAL_DISPLAY_OPTIONS_IMPL() :
        m_dpi( nullptr, nullptr )
{
}


GAL_DISPLAY_OPTIONS_IMPL::~GAL_DISPLAY_OPTIONS_IMPL() = default;


void GAL_DISPLAY_OPTIONS_IMPL::ReadWindowSettings( WINDOW_SETTINGS& aCfg )
{
    wxLogTrace( traceGalDispOpts, wxS( "Reading app-specific options" ) );

    m_gridStyle = GetOptionValue( gridDisplayModeValues, aCfg.grid.style );
    m_gridSnapping = GetOptionValue( gridSnapModeValues, aCfg.grid.snap );
    m_gridLineWidth = aCfg.grid.line_width;
    m_gridMinSpacing = aCfg.grid.min_spacing;
    m_cursorFlag = aCfg.cursor.warp_cursor;
    m_crosshairMode = static_cast<QOGFX::CROSS_HAIR_MODE>( aCfg.cursor.cross_hair_mode );
    m_alwaysShowCrosshairs = aCfg.cursor.always_show_cursor;

    NotifyChanged();
}


void GAL_DISPLAY_OPTIONS_IMPL::ReadCommonConfig( COMMON_SETTINGS& aSettings, wxWindow* aWindow )
{
    wxLogTrace( traceGalDispOpts, wxS( "Reading common config" ) );

    m_antialiasingMode = aSettings.m_Antialiasing;
    // m_dpi has to be replaced before UpdateScaleFactor, which reads it. A changed factor notifies
    // observers there, and the call below notifies them again.
    m_dpi = DPI_SCALING_COMMON( &aSettings, aWindow );
    UpdateScaleFactor();

    NotifyChanged();
}


void GAL_DISPLAY_OPTIONS_IMPL::ReadConfig( COMMON_SETTINGS& aCommonConfig, WINDOW_SETTINGS& aWindowConfig,
                                           wxWindow* aWindow )
{
    wxLogTrace( traceGalDispOpts, wxS( "Reading common and app config" ) );

    ReadWindowSettings( aWindowConfig );
    ReadCommonConfig( aCommonConfig, aWindow );
}


// Anti-aliasing and the scale factor come from the common settings and are not written here.
void GAL_DISPLAY_OPTIONS_IMPL::WriteConfig( WINDOW_SETTINGS& aCfg )
{
    wxLogTrace( traceGalDispOpts, wxS( "Writing window settings" ) );

    aCfg.grid.style = static_cast<int32_t>( GetStoredValue( gridDisplayModeValues, GRID_DISPLAY_MODE( m_gridStyle ) ) );
    aCfg.grid.snap = static_cast<int32_t>( GetStoredValue( gridSnapModeValues, GRID_SNAP_MODE( m_gridSnapping ) ) );
    aCfg.grid.line_width = m_gridLineWidth;
    aCfg.grid.min_spacing = m_gridMinSpacing;
    aCfg.cursor.warp_cursor = m_cursorFlag;
    aCfg.cursor.cross_hair_mode = static_cast<int>( m_crosshairMode );
    aCfg.cursor.always_show_cursor = m_alwaysShowCrosshairs;
}


void GAL_DISPLAY_OPTIONS_IMPL::UpdateScaleFactor()
{
    double factor = m_dpi.GetScaleFactor();

    if( factor != m_scaleFactor )
    {
        // The member is set before the notification so that observers reading it get the new
        // factor.
        m_scaleFactor = factor;
        NotifyChanged();
    }
}
