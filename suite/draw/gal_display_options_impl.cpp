/*
 * Moves cursor options between the window settings and the display options, and works out the
 * canvas scale factor. ReadConfig stores the cursor fields before it touches the scale, because a
 * changed factor notifies the observers at once and they must find the new values.
 */
#include <gal/gal_display_options_impl.h>

#include <wx/window.h>

#include <app_settings.h>
#include <common_settings.h>

void GAL_DISPLAY_OPTIONS_IMPL::ReadCommonConfig( COMMON_SETTINGS& aCommon, wxWindow* aWindow )
{
    // The settings are kept by address for later UpdateScaleFactor calls, so they must outlive
    // them.
    m_common = &aCommon;
    m_window = aWindow;
    UpdateScaleFactor();
}


void GAL_DISPLAY_OPTIONS_IMPL::ReadConfig( COMMON_SETTINGS& aCommon, WINDOW_SETTINGS& aWindowSettings,
                                           wxWindow* aWindow )
{
    m_forceDisplayCursor = aWindowSettings.cursor.always_show_cursor;
    m_crossHairMode = static_cast<QOGFX::CROSS_HAIR_MODE>( aWindowSettings.cursor.cross_hair_mode );
    ReadCommonConfig( aCommon, aWindow );
    NotifyChanged();
}


void GAL_DISPLAY_OPTIONS_IMPL::WriteConfig( WINDOW_SETTINGS& aWindowSettings )
{
    aWindowSettings.cursor.always_show_cursor = m_forceDisplayCursor;
    aWindowSettings.cursor.cross_hair_mode = static_cast<int>( m_crossHairMode );
}


void GAL_DISPLAY_OPTIONS_IMPL::UpdateScaleFactor()
{
    double factor = 1.0;

    // A positive canvas scale wins over the window's DPI factor; with neither, the factor is 1.0.
    if( m_common && m_common->m_Appearance.canvas_scale > 0.0 )
        factor = m_common->m_Appearance.canvas_scale;
    else if( m_window )
        factor = m_window->GetDPIScaleFactor();

    if( factor != m_scaleFactor )
    {
        m_scaleFactor = factor;
        NotifyChanged();
    }
}
