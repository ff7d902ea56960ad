#include <gal_display_options_common.h>

#include <array>
#include <utility>

#include <wx/log.h>

#include <app_settings.h>
#include <common_settings.h>

namespace
{
const wxChar* const traceGalDispOpts = wxT( "ORVIL_GAL_DISPLAY_OPTIONS" );

// Stored value and option value; the first pair is the fallback for unknown stored values.
using DISP_OPTS_MAP = std::array<std::pair<int, int>, 3>;

const DISP_OPTS_MAP gridStyleConfigVals = { { { 0, 0 }, { 1, 1 }, { 2, 2 } } };
const DISP_OPTS_MAP gridSnapConfigVals = { { { 0, 0 }, { 1, 1 }, { 2, 2 } } };

int dispOptsFromStored( const DISP_OPTS_MAP& aMap, int aStored )
{
    for( const auto& [stored, value] : aMap )
    {
        if( stored == aStored )
            return value;
    }

    return aMap.front().second;
}

int dispOptsToStored( const DISP_OPTS_MAP& aMap, int aValue )
{
    for( const auto& [stored, value] : aMap )
    {
        if( value == aValue )
            return stored;
    }

    return aMap.front().first;
}
} // namespace


GAL_DISPLAY_OPTIONS_IMPL::GAL_DISPLAY_OPTIONS_IMPL() :
        m_dpi( nullptr, nullptr )
{
}


GAL_DISPLAY_OPTIONS_IMPL::~GAL_DISPLAY_OPTIONS_IMPL() = default;


void GAL_DISPLAY_OPTIONS_IMPL::ReadWindowSettings( WINDOW_SETTINGS& aCfg )
{
    wxLogTrace( traceGalDispOpts, wxS( "Reading app-specific options" ) );

    m_gridStyle = dispOptsFromStored( gridStyleConfigVals, aCfg.grid.style );
    m_gridSnapping = dispOptsFromStored( gridSnapConfigVals, aCfg.grid.snap );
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


void GAL_DISPLAY_OPTIONS_IMPL::WriteConfig( WINDOW_SETTINGS& aCfg )
{
    wxLogTrace( traceGalDispOpts, wxS( "Writing window settings" ) );

    aCfg.grid.style = dispOptsToStored( gridStyleConfigVals, m_gridStyle );
    aCfg.grid.snap = dispOptsToStored( gridSnapConfigVals, m_gridSnapping );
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
        m_scaleFactor = factor;
        NotifyChanged();
    }
}
