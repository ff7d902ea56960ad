// The "Agent" preference page.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <common_settings.h>
#include <diff_manager.h>
#include <gal/recording_gal.h>
#include <pgm_base.h>
#include <preferences/panel_agent_settings.h>
#include <view/view.h>

namespace
{
wxCheckBox* agentPageCheckBox( wxWindow* aPage, const wxString& aLabel )
{
    // Looks at direct children only and needs the exact label, so a reworded label or a box nested
    // in another panel gives null and stops the test at its assertion.
    for( wxWindow* child : aPage->GetChildren() )
    {
        if( auto* box = dynamic_cast<wxCheckBox*>( child ); box && box->GetLabel() == aLabel )
            return box;
    }

    return nullptr;
}
} // namespace


TEST( GuiPanelAgentSettings, SwitchingOverlaysOffClearsTheActiveOverlayOnce )
{
    // The overlay's log lines must not reach the toolkit's message boxes.
    wxLogNull quiet;

    COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
    // The two settings start with opposite values, so a page that mixed up its boxes would be
    // noticed on loading.
    settings->m_ShowAgentDiffOverlays = true;
    settings->m_FollowAgentSheetNavigation = false;

    QOGFX::RECORDING_GAL gal;
    QOGFX::VIEW          view;
    view.SetGAL( &gal );

    int            cleared = 0;
    DIFF_CALLBACKS callbacks;
    callbacks.onRefresh = [&]() { ++cleared; };
    DIFF_MANAGER& manager = DIFF_MANAGER::GetInstance();
    manager.SetCallbacks( &view, callbacks );
    manager.ShowDiff( BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 10 ) ) );
    // Showing a diff may refresh the canvas as well, so the count starts again here and covers
    // just what the page causes.
    cleared = 0;

    auto* frame = new wxFrame( nullptr, wxID_ANY, wxS( "prefs" ) );
    auto* page = new PANEL_AGENT_SETTINGS( frame );
    wxCheckBox* overlays = agentPageCheckBox( page, wxS( "Show diff overlays on canvas" ) );
    wxCheckBox* follow = agentPageCheckBox( page, wxS( "Follow agent sheet navigation" ) );
    ASSERT_TRUE( overlays && follow );

    ASSERT_TRUE( page->TransferDataToWindow() );
    EXPECT_TRUE( overlays->GetValue() );
    EXPECT_FALSE( follow->GetValue() );

    // On to off: cleared at once; leaving the page again clears nothing more.
    overlays->SetValue( false );
    follow->SetValue( true );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( cleared, 1 );
    EXPECT_FALSE( manager.IsShowing( &view ) );
    EXPECT_FALSE( settings->m_ShowAgentDiffOverlays );
    EXPECT_TRUE( settings->m_FollowAgentSheetNavigation );

    // The setting is on just while the overlay is put up. The page then finds stored value and box
    // both off with an overlay still showing, and leaves it, because clearing hangs on the change
    // from on to off.
    settings->m_ShowAgentDiffOverlays = true;
    manager.ShowDiff( BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 10 ) ) );
    settings->m_ShowAgentDiffOverlays = false;
    cleared = 0;
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( cleared, 0 );
    EXPECT_TRUE( manager.IsShowing( &view ) );

    // Off to on clears nothing.
    overlays->SetValue( true );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( cleared, 0 );
    EXPECT_TRUE( settings->m_ShowAgentDiffOverlays );

    // Reset shows the defaults and stores nothing until the next transfer.
    overlays->SetValue( false );
    // Box and setting are both off before the reset, so the tick that follows can only come from
    // the defaults.
    settings->m_ShowAgentDiffOverlays = false;
    page->ResetPanel();
    EXPECT_TRUE( overlays->GetValue() );
    EXPECT_FALSE( follow->GetValue() );
    EXPECT_FALSE( settings->m_ShowAgentDiffOverlays );
    EXPECT_TRUE( settings->m_FollowAgentSheetNavigation );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_TRUE( settings->m_ShowAgentDiffOverlays );
    EXPECT_FALSE( settings->m_FollowAgentSheetNavigation );

    // The manager is a shared instance, while the view, the drawing layer and the counter used by
    // the callback are locals. It must let go of the view before they are destroyed.
    manager.UnregisterOverlay( &view );
    view.SetGAL( nullptr );
    frame->Destroy();
}
