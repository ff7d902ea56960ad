/*
 * Drives the frame's toolbar handling from layouts held in memory. A test fills the layouts map,
 * RecreateToolbars() asks the settings for the layout of each location and builds or refills the
 * toolbars, and the test reads them back with GetToolbar(). The fixture hands the frame its
 * settings and a factory for the choice control, both needed before the first rebuild. Later tests
 * dock a toolbar in the pane manager by hand, because the refreshing of icons depends on it.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>

#include <toolbar_settings.h>
#include <tool/action_toolbar.h>

#include "assert_recorder.h"
#include "../toolbars/toolbar_test_actions.h"
#include "ui_test_frame.h"

namespace
{
using A = TOOLBAR_TEST_ACTIONS;

/// Toolbar layouts chosen by the test; records the locations asked for, in order.
class LAYOUT_SETTINGS : public TOOLBAR_SETTINGS
{
public:
    LAYOUT_SETTINGS() : TOOLBAR_SETTINGS( wxS( "frame_toolbars_test" ) ) {}

    std::optional<TOOLBAR_CONFIGURATION> DefaultToolbarConfiguration( TOOLBAR_LOC aLocation ) override
    {
        // Noted before the lookup, so a location without a layout is recorded too.
        asked.push_back( static_cast<int>( aLocation ) );

        auto it = layouts.find( aLocation );
        // A location missing from the map yields no configuration; find() is used so that asking
        // adds no empty entry. The explicit optional gives both branches of the conditional one
        // type.
        return it == layouts.end() ? std::nullopt : std::optional<TOOLBAR_CONFIGURATION>( it->second );
    }

    std::map<TOOLBAR_LOC, TOOLBAR_CONFIGURATION> layouts;
    std::vector<int>                             asked;
};


/// One tool item for aAction, then a group of beta and gamma, then a choice control.
TOOLBAR_CONFIGURATION layoutWith( const TOOL_ACTION& aAction )
{
    // Yields three toolbar items: the action at index 0, the group at 1 and the control at 2. The
    // tests rely on these positions and on the count of 3.
    TOOLBAR_CONFIGURATION config;
    config.AppendAction( aAction.GetName() );
    config.AppendGroup( wxS( "test.frameGroup" ), { A::beta.GetName(), A::gamma.GetName() } );
    config.AppendControl( "test.frameChoice" );
    return config;
}


const TOOLBAR_LOC ALL_LOCATIONS[] = { TOOLBAR_LOC::TOP_MAIN, TOOLBAR_LOC::LEFT, TOOLBAR_LOC::TOP_AUX,
                                      TOOLBAR_LOC::RIGHT };


class GuiFrameToolbars : public ::testing::Test, protected UI_FRAME_SETUP
{
protected:
    GuiFrameToolbars()
    {
        frame->m_toolbarSettings = &m_settings;
        frame->AddToolbarControlFactory( "test.frameChoice",
                                         []( ACTION_TOOLBAR* aToolbar )
                                         {
                                             wxChoice* choice = new wxChoice( aToolbar, wxID_ANY );
                                             // The long text gives the control a best width well
                                             // above the 3 pixels it is squeezed to later.
                                             choice->Append( wxS( "a fairly long choice text" ) );
                                             aToolbar->Add( choice );
                                         } );
    }

    /// The id of the first control on aToolbar.
    static int controlId( ACTION_TOOLBAR* aToolbar )
    {
        // Only an item that holds a control has a window, so the action and the group are passed
        // over.
        for( size_t i = 0; i < aToolbar->GetToolCount(); ++i )
        {
            wxAuiToolBarItem* item = aToolbar->FindToolByIndex( static_cast<int>( i ) );

            if( item->GetWindow() )
                return item->GetId();
        }

        return wxID_NONE;
    }

    LAYOUT_SETTINGS m_settings;
};
} // namespace


TEST_F( GuiFrameToolbars, RebuildFollowsTheLocationsAndKeepsUnconfiguredToolbarsCleared )
{
    m_settings.layouts[TOOLBAR_LOC::TOP_MAIN] = layoutWith( A::alpha );
    m_settings.layouts[TOOLBAR_LOC::LEFT] = layoutWith( A::delta );
    m_settings.layouts[TOOLBAR_LOC::TOP_AUX] = layoutWith( A::toggle );
    m_settings.layouts[TOOLBAR_LOC::RIGHT] = layoutWith( A::starter );

    frame->RecreateToolbars();
    // These are the numeric values of TOOLBAR_LOC, so the check covers both the order of the
    // requests and that each location is asked for once.
    EXPECT_EQ( m_settings.asked, ( std::vector<int>{ 1, 0, 2, 3 } ) );

    struct EXPECTED
    {
        TOOLBAR_LOC        location;
        long               style;
        const TOOL_ACTION* first;
    };

    const EXPECTED expected[] = {
        { TOOLBAR_LOC::TOP_MAIN, 0x131, &A::alpha },
        { TOOLBAR_LOC::LEFT, 0x131, &A::delta },
        { TOOLBAR_LOC::TOP_AUX, 0x1D1, &A::toggle },
        { TOOLBAR_LOC::RIGHT, 0x1D1, &A::starter },
    };

    std::map<TOOLBAR_LOC, ACTION_TOOLBAR*> built;

    for( const EXPECTED& e : expected )
    {
        ACTION_TOOLBAR* toolbar = frame->GetToolbar( e.location );
        ASSERT_NE( toolbar, nullptr ) << static_cast<int>( e.location );
        EXPECT_EQ( toolbar->GetParent(), frame );
        // The mask keeps the low nine style bits, so higher bits may differ without failing the
        // test.
        EXPECT_EQ( toolbar->GetWindowStyleFlag() & 0x1FF, e.style ) << static_cast<int>( e.location );
        ASSERT_EQ( toolbar->GetToolCount(), 3u );
        EXPECT_EQ( toolbar->GetAction( toolbar->FindToolByIndex( 0 )->GetId() ), e.first );
        // Kept to tell after the second rebuild whether the same toolbar objects are still in use.
        built[e.location] = toolbar;
    }

    // The auxiliary location loses its layout: its toolbar stays, empty; the others are rebuilt
    // in place.
    m_settings.layouts.erase( TOOLBAR_LOC::TOP_AUX );
    // Cleared so that the next comparison sees the second rebuild alone; the location without a
    // layout must still be asked for.
    m_settings.asked.clear();
    frame->RecreateToolbars();
    EXPECT_EQ( m_settings.asked, ( std::vector<int>{ 1, 0, 2, 3 } ) );

    for( TOOLBAR_LOC location : ALL_LOCATIONS )
    {
        ACTION_TOOLBAR* toolbar = frame->GetToolbar( location );
        EXPECT_EQ( toolbar, built[location] ) << static_cast<int>( location );
        EXPECT_EQ( toolbar->GetToolCount(), location == TOOLBAR_LOC::TOP_AUX ? 0u : 3u )
                << static_cast<int>( location );
    }
}


TEST_F( GuiFrameToolbars, LocationNeverConfiguredGetsNoToolbar )
{
    m_settings.layouts[TOOLBAR_LOC::LEFT] = layoutWith( A::alpha );
    frame->RecreateToolbars();

    EXPECT_NE( frame->GetToolbar( TOOLBAR_LOC::LEFT ), nullptr );
    // Unlike a location that lost its layout, one that never had any has no toolbar to keep, so
    // the lookup gives null.
    EXPECT_EQ( frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN ), nullptr );
    EXPECT_EQ( frame->GetToolbar( TOOLBAR_LOC::TOP_AUX ), nullptr );
    EXPECT_EQ( frame->GetToolbar( TOOLBAR_LOC::RIGHT ), nullptr );
}


TEST_F( GuiFrameToolbars, RebuildWithoutSettingsAssertsAndBuildsNothing )
{
    frame->m_toolbarSettings = nullptr;

    ASSERT_RECORDER recorder;
    frame->RecreateToolbars();

    EXPECT_TRUE( recorder.Has( wxS( "RecreateToolbars" ), wxS( "m_toolbarSettings" ) ) ) << recorder.Describe();
    EXPECT_EQ( frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN ), nullptr );
}


TEST_F( GuiFrameToolbars, ToolbarOperationsReachEveryToolbar )
{
    m_settings.layouts[TOOLBAR_LOC::TOP_MAIN] = layoutWith( A::alpha );
    m_settings.layouts[TOOLBAR_LOC::TOP_AUX] = layoutWith( A::alpha );
    frame->RecreateToolbars();

    ACTION_TOOLBAR* docked = frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN );
    ACTION_TOOLBAR* loose = frame->GetToolbar( TOOLBAR_LOC::TOP_AUX );
    ASSERT_NE( docked, nullptr );
    ASSERT_NE( loose, nullptr );

    // Only the main toolbar is docked in the pane layout.
    frame->GetAuiManager().AddPane( docked, wxAuiPaneInfo().ToolbarPane().Name( wxS( "Main" ) ).Top() );
    frame->GetAuiManager().Update();
    wxYield();

    // Selecting an action shows it on the group of every toolbar.
    frame->SelectToolbarAction( A::gamma );
    // Index 1 is the group made by layoutWith(); beta is listed first in it, so finding gamma
    // shows that the selection took effect.
    int groupIndex = 1;
    EXPECT_EQ( docked->GetAction( docked->FindToolByIndex( groupIndex )->GetId() ), &A::gamma );
    EXPECT_EQ( loose->GetAction( loose->FindToolByIndex( groupIndex )->GetId() ), &A::gamma );

    // Controls squeezed to nothing get their best widths back.
    for( ACTION_TOOLBAR* toolbar : { docked, loose } )
        toolbar->FindTool( controlId( toolbar ) )->SetMinSize( wxSize( 3, 3 ) );

    frame->RefitToolbarControls();

    for( ACTION_TOOLBAR* toolbar : { docked, loose } )
    {
        wxAuiToolBarItem* item = toolbar->FindTool( controlId( toolbar ) );
        // The best size is what the control itself reports for its content, so an item left at 3
        // by 3 fails here.
        EXPECT_EQ( item->GetMinSize(), item->GetWindow()->GetBestSize() );
    }

    // Icons are made again for toolbars of the pane layout only.
    wxBitmapBundle tiny( wxBitmap( 5, 5 ) );
    // A 5 pixel icon marks a toolbar that was not refreshed: the docked one must return to 24, the
    // loose one stay at 5.
    docked->SetToolBitmap( A::alpha, tiny );
    loose->SetToolBitmap( A::alpha, tiny );

    frame->RefreshAllToolbarBitmaps();

    auto iconWidth = []( ACTION_TOOLBAR* aToolbar )
    {
        return aToolbar->FindToolByIndex( 0 )->GetBitmapBundle().GetDefaultSize().x;
    };

    EXPECT_EQ( iconWidth( docked ), 24 );
    EXPECT_EQ( iconWidth( loose ), 5 );

    // The docked toolbar's pane may grow no larger than the toolbar.
    frame->UpdateToolbarPaneSizes();
    EXPECT_EQ( frame->GetAuiManager().GetPane( docked ).max_size, docked->GetSize() );
}


TEST_F( GuiFrameToolbars, ThemeChangeRemakesTheIconsOfDockedToolbars )
{
    m_settings.layouts[TOOLBAR_LOC::TOP_MAIN] = layoutWith( A::alpha );
    frame->RecreateToolbars();

    ACTION_TOOLBAR* toolbar = frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN );
    ASSERT_NE( toolbar, nullptr );
    frame->GetAuiManager().AddPane( toolbar, wxAuiPaneInfo().ToolbarPane().Name( wxS( "Main" ) ).Top() );
    frame->GetAuiManager().Update();

    // The small icon makes the remake visible: the width is back at 24 only if the colour change
    // replaced this bitmap.
    toolbar->SetToolBitmap( A::alpha, wxBitmapBundle( wxBitmap( 5, 5 ) ) );

    wxSysColourChangedEvent event;
    // The event is handled before the call returns, so the icon can be checked right away.
    frame->ProcessWindowEvent( event );

    EXPECT_EQ( toolbar->FindToolByIndex( 0 )->GetBitmapBundle().GetDefaultSize().x, 24 );
}
