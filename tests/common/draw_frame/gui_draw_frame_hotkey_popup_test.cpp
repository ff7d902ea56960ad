/*
 * Checks that a drawing frame makes its hotkey popup on request, as a hidden child window that can
 * then be shown, and that destroying the frame destroys the popup too.
 */
#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <dialogs/hotkey_cycle_popup.h>

#include "test_draw_frame.h"

namespace
{
class GuiDrawFrameHotkeyPopup : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
};


TEST_F( GuiDrawFrameHotkeyPopup, FrameMakesItsHiddenPopupOnRequest )
{
    // A wxWeakRef turns null when its window is destroyed, so it can be tested after the frame is
    // gone.
    wxWeakRef<HOTKEY_CYCLE_POPUP> made;

    {
        TEST_DRAW_FRAME frame( &m_qoway );
        frame.MakeCanvas();

        EXPECT_EQ( frame.m_hotkeyCyclePopup, nullptr );

        frame.MakeHotkeyPopup();
        made = frame.m_hotkeyCyclePopup;

        ASSERT_TRUE( made );
        EXPECT_EQ( made->GetParent(), &frame );
        EXPECT_FALSE( made->IsShown() );
        EXPECT_EQ( made->GetTitle(), wxS( "View Preset Switcher" ) );

        // The popup it made works on this frame's canvas.
        made->ShowSelection( wxS( "Presets" ), { wxS( "A" ), wxS( "B" ) }, 1 );
        EXPECT_TRUE( made->IsShown() );
    }

    // It goes with the frame.
    EXPECT_FALSE( made );
}
} // namespace
