/*
 * Tests the grid and zoom selectors and the lock override check box that a drawing frame puts on
 * its toolbar. The fixture builds frame, canvas, tools and toolbar, and sets three grids and three
 * zoom factors before a test creates a control through its named factory. Choices go through the
 * frame's handlers, which send tool actions to a recording tool, and the tests read its journal.
 * That tool changes no settings, so the current grid stays at index 1 until a test sets another.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include <app_settings.h>
#include <gal/graphics_abstraction_layer.h>
#include <tool/action_toolbar.h>
#include <tool/actions.h>
#include <tool/grid_menu.h>
#include <view/view.h>

#include "assert_recorder.h"
#include "test_draw_frame.h"
#include "../tool_manager/tool_test_tools.h"

namespace
{
/// A drawing frame with a canvas, a toolbar and a tool that notes the grid, zoom and grid-editor
/// actions it receives.
class GuiDrawFrameSelectors : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
protected:
    GuiDrawFrameSelectors() : m_frame( &m_qoway )
    {
        // The canvas and the tool manager come first, since the recording tool is registered with
        // the manager and the tests reach the drawing panel through the frame.
        m_frame.MakeCanvas();
        TOOL_MANAGER* manager = m_frame.MakeToolManager();

        // The parameter of each preset is written into the note, so a test can check which entry
        // was chosen as well as which action ran.
        auto* recorder = new SCRIPTED_TOOL( "test.SelectorRecorder", m_journal );
        recorder->On( ACTIONS::gridPreset.MakeEvent(),
                      []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                      {
                          aTool.Note( "gridPreset " + std::to_string( aEvent.Parameter<int>() ) );
                          return 0;
                      } )
                .On( ACTIONS::zoomPreset.MakeEvent(),
                     []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                     {
                         aTool.Note( "zoomPreset " + std::to_string( aEvent.Parameter<int>() ) );
                         return 0;
                     } )
                .On( ACTIONS::editGrids.MakeEvent(),
                     []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                     {
                         aTool.Note( "editGrids" );
                         return 0;
                     } );

        manager->RegisterTool( recorder );
        manager->InitTools();

        m_toolbar = new ACTION_TOOLBAR( &m_frame );
        // Registers the factories that makeControl looks up by name.
        m_frame.configureToolbars();

        GRID_SETTINGS& grid = m_frame.m_settings.m_Window.grid;
        grid.grids = { { wxS( "A" ), wxS( "1" ), wxS( "1" ) },
                       { wxS( "B" ), wxS( "0.5" ), wxS( "0.5" ) },
                       { wxS( "C" ), wxS( "0.1" ), wxS( "0.1" ) } };
        // Grid B is the current one, so a fresh selector is expected to stand at position 1.
        grid.last_size_idx = 1;
        m_frame.m_settings.m_Window.zoom_factors = { 0.5, 1, 2 };
    }

    // The factory found is called without a check, so aName must be one that configureToolbars
    // registered.
    void makeControl( const char* aName ) { ( *m_frame.FindToolbarControlFactory( aName ) )( m_toolbar ); }

    /// The actions the recorder received since the last call.
    std::vector<std::string> actions()
    {
        std::vector<std::string> out;

        for( const std::string& line : m_journal )
        {
            // rfind with position 0 tests for a prefix. That prefix is 23 characters long, so
            // "test.SelectorRecorder: gridPreset 2" becomes "gridPreset 2". Lines from other tools
            // are left out.
            if( line.rfind( "test.SelectorRecorder: ", 0 ) == 0 )
                out.push_back( line.substr( 23 ) );
        }

        // Clearing here is what makes an empty result mean that nothing was sent since the last
        // call.
        m_journal.clear();
        return out;
    }

    JOURNAL         m_journal; // outlives the frame, which deletes the tools
    TEST_DRAW_FRAME m_frame;
    ACTION_TOOLBAR* m_toolbar = nullptr;
};


std::vector<wxString> entries( wxChoice* aChoice )
{
    std::vector<wxString> out;

    for( unsigned i = 0; i < aChoice->GetCount(); ++i )
        out.push_back( aChoice->GetString( i ) );

    return out;
}


TEST_F( GuiDrawFrameSelectors, GridSelectorListsGridsSeparatorAndEditEntry )
{
    makeControl( "control.GridSelector" );
    wxChoice* choice = m_frame.GetGridSelectBox();
    ASSERT_NE( choice, nullptr );
    EXPECT_EQ( choice->GetId(), 6152 );
    EXPECT_EQ( choice->GetParent(), m_toolbar );

    wxArrayString grids;
    // The expected labels come from the same builder as the grid menu, so the test does not fix
    // their format.
    GRID_MENU::BuildChoiceList( &grids, &m_frame.m_settings.m_Window, &m_frame );
    ASSERT_EQ( grids.size(), 3u );

    std::vector<wxString> expected( grids.begin(), grids.end() );
    expected.push_back( wxS( "---" ) );
    expected.push_back( wxS( "Edit Grids..." ) );
    EXPECT_EQ( entries( choice ), expected );
    EXPECT_EQ( choice->GetSelection(), 1 );

    // A second toolbar build reuses and refills the same control.
    makeControl( "control.GridSelector" );
    EXPECT_EQ( m_frame.GetGridSelectBox(), choice );
    // Three grids, the separator and the edit entry. Adding to the old list without emptying it
    // would give 10.
    EXPECT_EQ( choice->GetCount(), 5u );
}


TEST_F( GuiDrawFrameSelectors, StoredGridIndexIsClampedToTheGrids )
{
    makeControl( "control.GridSelector" );
    wxChoice* choice = m_frame.GetGridSelectBox();

    struct CASE
    {
        int index;
        int selected;
    };

    // An index past the end selects the last grid, never "---" or "Edit Grids...".
    const std::vector<CASE> cases = { { 0, 0 }, { 2, 2 }, { -3, 0 }, { 9, 2 }, { 3, 2 }, { 4, 2 }, { 1, 1 } };

    for( const CASE& c : cases )
    {
        m_frame.m_settings.m_Window.grid.last_size_idx = c.index;

        // There are two ways to the selection, the update event that wxWidgets sends and the full
        // refill, and both must clamp alike.
        wxUpdateUIEvent update( EDA_DRAW_FRAME::ID_GRID_SELECT );
        m_frame.GetEventHandler()->ProcessEvent( update );
        EXPECT_EQ( choice->GetSelection(), c.selected ) << "update pass, index " << c.index;

        m_frame.UpdateGridSelectBox();
        EXPECT_EQ( choice->GetSelection(), c.selected ) << "refill, index " << c.index;
    }
}


TEST_F( GuiDrawFrameSelectors, ChoosingAGridTheSeparatorOrTheEditor )
{
    makeControl( "control.GridSelector" );
    wxChoice* choice = m_frame.GetGridSelectBox();
    // The same event serves for every choice below; the handler takes the position from the
    // control. wxChoice::SetSelection sends no event, so the handler is called by hand.
    wxCommandEvent choose( wxEVT_CHOICE, EDA_DRAW_FRAME::ID_GRID_SELECT );

    choice->SetSelection( 2 );
    int focusBefore = static_cast<TEST_DRAW_PANEL*>( m_frame.GetDrawPanel() )->m_focusRequests;
    m_frame.OnSelectGrid( choose );
    EXPECT_EQ( actions(), std::vector<std::string>{ "gridPreset 2" } );
    // Choosing a grid hands the keyboard focus back to the canvas, once.
    EXPECT_EQ( static_cast<TEST_DRAW_PANEL*>( m_frame.GetDrawPanel() )->m_focusRequests, focusBefore + 1 );

    // The separator only puts the selection back on the current grid.
    choice->SetSelection( 3 );
    m_frame.OnSelectGrid( choose );
    EXPECT_TRUE( actions().empty() );
    // The stored index is still 1, as the recorder only noted the earlier preset.
    EXPECT_EQ( choice->GetSelection(), 1 );

    // "Edit Grids..." opens the editor once and never presets a grid.
    choice->SetSelection( 4 );
    m_frame.OnSelectGrid( choose );
    EXPECT_EQ( actions(), std::vector<std::string>{ "editGrids" } );
    EXPECT_EQ( choice->GetSelection(), 1 );

    // Without a control the choice is refused.
    m_frame.ForgetToolbarControl( EDA_DRAW_FRAME::ID_GRID_SELECT );
    EXPECT_EQ( m_frame.GetGridSelectBox(), nullptr );

    ASSERT_RECORDER recorder;
    m_frame.OnSelectGrid( choose );
    EXPECT_TRUE( recorder.Has( wxS( "OnSelectGrid" ), wxS( "m_gridSelectBox" ), wxS( "m_gridSelectBox uninitialized" ) ) )
            << recorder.Describe();
    EXPECT_TRUE( actions().empty() );
}


TEST_F( GuiDrawFrameSelectors, ZoomSelectorFollowsTheCanvasZoom )
{
    QOGFX::GAL* gal = m_frame.GetDrawPanel()->GetGAL();
    // Set before the control is made, so that its first fill already finds a matching factor.
    gal->SetZoomFactor( 2.0 );

    makeControl( "control.ZoomSelector" );
    wxChoice* choice = m_frame.GetZoomSelectBox();
    ASSERT_NE( choice, nullptr );
    EXPECT_EQ( choice->GetId(), 6151 );
    EXPECT_EQ( entries( choice ), ( std::vector<wxString>{ wxS( "Zoom Auto" ), wxS( "Zoom 0.50" ), wxS( "Zoom 1.00" ),
                                                            wxS( "Zoom 2.00" ) } ) );
    // "Zoom Auto" takes position 0, so a factor stands one place after its index: 2.0 has index 2
    // and position 3.
    EXPECT_EQ( choice->GetSelection(), 3 );

    // No exact match: the refill stays on "Zoom Auto", the update pass finds the closest factor.
    gal->SetZoomFactor( 1.04 );
    m_frame.UpdateZoomSelectBox();
    EXPECT_EQ( choice->GetSelection(), 0 );

    wxUpdateUIEvent update( EDA_DRAW_FRAME::ID_ZOOM_SELECT );
    m_frame.GetEventHandler()->ProcessEvent( update );
    // 1.04 is 0.04 away from 1.00, but 0.54 from 0.50 and 0.96 from 2.00, so position 2 is chosen.
    EXPECT_EQ( choice->GetSelection(), 2 );

    wxCommandEvent choose( wxEVT_CHOICE, EDA_DRAW_FRAME::ID_ZOOM_SELECT );
    // With nothing selected there is no position to send, so no action may follow.
    choice->SetSelection( wxNOT_FOUND );
    m_frame.OnSelectZoom( choose );
    EXPECT_TRUE( actions().empty() );

    choice->SetSelection( 0 );
    m_frame.OnSelectZoom( choose );
    choice->SetSelection( 3 );
    m_frame.OnSelectZoom( choose );
    // The parameter is the position in the list, not the factor: 0 stands for automatic zoom and 3
    // for the factor 2.0.
    EXPECT_EQ( actions(), ( std::vector<std::string>{ "zoomPreset 0", "zoomPreset 3" } ) );

    m_frame.ForgetToolbarControl( EDA_DRAW_FRAME::ID_ZOOM_SELECT );
    ASSERT_RECORDER recorder;
    m_frame.OnSelectZoom( choose );
    EXPECT_TRUE( recorder.Has( wxS( "OnSelectZoom" ), wxS( "m_zoomSelectBox" ), wxS( "m_zoomSelectBox uninitialized" ) ) )
            << recorder.Describe();
}


TEST_F( GuiDrawFrameSelectors, MissingSettingsLeaveTheControlsEmpty )
{
    makeControl( "control.GridSelector" );
    makeControl( "control.ZoomSelector" );
    // Switched off after both controls were filled, so the counts below show that a refill empties
    // them even when it finds no settings.
    m_frame.m_hasSettings = false;

    ASSERT_RECORDER recorder;
    m_frame.UpdateGridSelectBox();
    m_frame.UpdateZoomSelectBox();
    EXPECT_EQ( m_frame.GetGridSelectBox()->GetCount(), 0u );
    EXPECT_EQ( entries( m_frame.GetZoomSelectBox() ), std::vector<wxString>{ wxS( "Zoom Auto" ) } );

    // Without settings the grid counts as visible and its overrides as off. The two setters after
    // this assert and change nothing.
    EXPECT_TRUE( m_frame.IsGridVisible() );
    EXPECT_FALSE( m_frame.IsGridOverridden() );
    m_frame.SetGridVisibility( false );
    m_frame.SetGridOverrides( true );
    EXPECT_TRUE( recorder.Has( wxS( "UpdateGridSelectBox" ), wxS( "config()" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "UpdateZoomSelectBox" ), wxS( "config()" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "IsGridVisible" ), wxS( "config()" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "SetGridVisibility" ), wxS( "config()" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "SetGridOverrides" ), wxS( "config()" ) ) ) << recorder.Describe();

    m_frame.m_hasSettings = true;
    // Still true: the earlier request to hide the grid did not reach the stored settings.
    EXPECT_TRUE( m_frame.m_settings.m_Window.grid.show );
}


TEST_F( GuiDrawFrameSelectors, GridVisibilityReachesSettingsAndCanvas )
{
    QOGFX::GAL*  gal = m_frame.GetDrawPanel()->GetGAL();
    QOGFX::VIEW* view = m_frame.GetDrawPanel()->GetView();
    // Starting with no dirty target and a visible grid, the changes checked below must come from
    // the one call.
    view->ClearTargetsDirty();
    gal->SetGridVisibility( true );

    m_frame.SetGridVisibility( false );
    EXPECT_FALSE( m_frame.m_settings.m_Window.grid.show );
    EXPECT_FALSE( m_frame.IsGridVisible() );
    EXPECT_FALSE( gal->GetGridVisibility() );
    // The non-cached target alone is marked for redrawing; the cached one is left as it is.
    EXPECT_TRUE( view->IsTargetDirty( QOGFX::TARGET_NONCACHED ) );
    EXPECT_FALSE( view->IsTargetDirty( QOGFX::TARGET_CACHED ) );

    m_frame.SetGridOverrides( false );
    EXPECT_FALSE( m_frame.IsGridOverridden() );
    m_frame.SetGridOverrides( true );
    EXPECT_TRUE( m_frame.m_settings.m_Window.grid.overrides_enabled );
}


TEST_F( GuiDrawFrameSelectors, OverrideLocksCheckBox )
{
    // Before the check box exists the answer is false, not a failure.
    EXPECT_FALSE( m_frame.IsLockOverrideChecked() );

    makeControl( "control.OverrideLocks" );
    auto* check = dynamic_cast<wxCheckBox*>( m_toolbar->FindWindow( EDA_DRAW_FRAME::ID_OVERRIDE_LOCKS ) );
    ASSERT_NE( check, nullptr );
    EXPECT_EQ( check->GetLabel(), wxS( "Override locks" ) );
    EXPECT_FALSE( m_frame.IsLockOverrideChecked() );

    // wxCheckBox::SetValue sends no event, so the frame has to read the state from the control
    // when asked.
    check->SetValue( true );
    EXPECT_TRUE( m_frame.IsLockOverrideChecked() );

    m_frame.ForgetToolbarControl( EDA_DRAW_FRAME::ID_OVERRIDE_LOCKS );
    EXPECT_FALSE( m_frame.IsLockOverrideChecked() );

    // Other ids are ignored.
    makeControl( "control.GridSelector" );
    // Forgetting an unknown id must not clear the pointer to the grid selector.
    m_frame.ForgetToolbarControl( 12345 );
    EXPECT_NE( m_frame.GetGridSelectBox(), nullptr );
}
} // namespace
