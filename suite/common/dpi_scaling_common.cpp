/*
 * Picks a positive configured canvas scale first, then the window's own factor, then 1.0.
 */
#include <dpi_scaling_common.h>

#include <wx/window.h>

#include <common_settings.h>

double DPI_SCALING_COMMON::GetScaleFactor() const
{
    if( m_settings && m_settings->m_Appearance.canvas_scale > 0.0 )
        return m_settings->m_Appearance.canvas_scale;

    if( m_window )
        return m_window->GetDPIScaleFactor();

    return 1.0;
}
