/*
 * Chooses the canvas scale from settings, window or default. A stored canvas_scale of 0.0 or less,
 * or no settings at all, means automatic.
 */
#include <dpi_scaling.h>

#include <common_settings.h>

#include <wx/window.h>


DPI_SCALING_COMMON::DPI_SCALING_COMMON( COMMON_SETTINGS* aSettings, const wxWindow* aWindow ) :
        m_settings( aSettings ),
        m_window( aWindow )
{
}


double DPI_SCALING_COMMON::GetScaleFactor() const
{
    // GetCanvasIsAutoScaled is true without settings, so m_settings can't be null on the next
    // line.
    if( !GetCanvasIsAutoScaled() )
        return m_settings->m_Appearance.canvas_scale;

    return m_window ? m_window->GetDPIScaleFactor() : DPI_SCALING::GetDefaultScaleFactor();
}


bool DPI_SCALING_COMMON::GetCanvasIsAutoScaled() const
{
    return !m_settings || m_settings->m_Appearance.canvas_scale <= 0.0;
}


void DPI_SCALING_COMMON::SetDpiConfig( bool aAuto, double aValue )
{
    if( m_settings )
        m_settings->m_Appearance.canvas_scale = aAuto ? 0.0 : aValue;
}
