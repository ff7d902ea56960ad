/*
 * Creates the frame's hotkey cycle popup, passing it the frame.
 */
#include <eda_draw_frame.h>

#include <dialogs/hotkey_cycle_popup.h>


void EDA_DRAW_FRAME::MakeHotkeyPopup()
{
    m_hotkeyCyclePopup = new HOTKEY_CYCLE_POPUP( this );
}
