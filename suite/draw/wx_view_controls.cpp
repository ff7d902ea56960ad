/*
 * Copies the centre-on-zoom preference from the common settings, keeping the current value when
 * there are none.
 */
#include <view/wx_view_controls.h>

#include <common_settings.h>
#include <pgm_base.h>

void QOGFX::WX_VIEW_CONTROLS::LoadSettings()
{
    ++m_settingsLoads;

    PGM_BASE*        pgm = PgmOrNull();
    COMMON_SETTINGS* common = pgm ? pgm->GetCommonSettings() : nullptr;

    if( common )
        m_settings.m_centerOnZoom = common->m_CenterOnZoom;
}
