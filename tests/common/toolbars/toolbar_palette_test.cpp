/*
 * Checks how a toolbar's group button opens a palette of its actions, how that palette is placed
 * and filled, and how a choice, a key or a mouse press closes it. PALETTE_SETUP builds and docks a
 * toolbar with one plain button and one group, and the tests then open the palette directly
 * through popupPalette or indirectly through timer, drag and mouse events. Events sent straight to
 * a window are handled before the call returns, so results can be checked at once. Tests that move
 * the real pointer must first wait until the system reports the new position. The last test needs
 * no palette and reads the pixels of the group button's triangle instead.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <bitmap_button.h>

#include "assert_recorder.h"
#include "toolbar_test_actions.h"
#include "toolbar_test_support.h"

namespace
{
using A = TOOLBAR_TEST_ACTIONS;

/// A docked toolbar: a plain button, then a group of beta, gamma and delta showing beta.
class PALETTE_SETUP : public TOOLBAR_SETUP
{
public:
    // A toolbar docked left or right is built vertical; the other directions, floating included,
    // give a horizontal one.
    explicit PALETTE_SETUP( int aDockDirection = wxAUI_DOCK_TOP ) :
            TOOLBAR_SETUP( true, aDockDirection == wxAUI_DOCK_LEFT || aDockDirection == wxAUI_DOCK_RIGHT
                                         ? wxAUI_TB_VERTICAL
                                         : wxAUI_TB_HORIZONTAL )
    {
        toolbar->Add( A::alpha );

        auto added = std::make_unique<ACTION_GROUP>(
                "test.palette", std::vector<const TOOL_ACTION*>{ &A::beta, &A::gamma, &A::delta } );
        // The pointer and id are taken before the move below, which leaves added null. From then
        // on group does not own anything.
        group = added.get();
        groupId = group->GetUIId();
        toolbar->AddGroup( std::move( added ) );
        toolbar->RealizeLayout();

        wxAuiPaneInfo pane = wxAuiPaneInfo().ToolbarPane().Name( wxS( "Tools" ) );

        // With no dock side the pane has to float, and a fixed position keeps it on a known spot.
        if( aDockDirection == wxAUI_DOCK_NONE )
            pane.Float().FloatingPosition( 300, 300 );

        Dock( pane.Direction( aDockDirection ) );
    }

    // This body runs before the base class destructor, so the toolbar can still be asked for its
    // palette here. GetOpenPalette also returns a palette that Escape has hidden.
    ~PALETTE_SETUP()
    {
        // A palette still shown goes before the frame.
        if( ACTION_TOOLBAR_PALETTE* palette = toolbar->GetOpenPalette() )
            palette->Dismiss();
    }

    wxAuiToolBarItem* GroupItem() const { return toolbar->FindTool( groupId ); }

    /// The group button's centre on the screen.
    wxPoint GroupCentre() const
    {
        // The rectangle is in the toolbar's client coordinates, so it has to be converted before
        // it can be compared with the mouse position.
        wxRect rect = toolbar->GetToolRect( groupId );
        return toolbar->ClientToScreen( rect.GetPosition() + rect.GetSize() / 2 );
    }

    ACTION_GROUP* group = nullptr;
    int           groupId = 0;
};


/// A button event as the palette's button of aAction sends it.
void pressPaletteButton( ACTION_TOOLBAR_PALETTE* aPalette, const TOOL_ACTION& aAction )
{
    // A failed assertion leaves this helper but not the calling test, which goes on with its own
    // checks.
    BITMAP_BUTTON* button = aPalette->GetButton( aAction.GetUIId() );
    ASSERT_NE( button, nullptr );

    wxCommandEvent event( wxEVT_BUTTON, button->GetId() );
    event.SetEventObject( button );
    // Handled synchronously: once this returns, the handlers for the choice have run and the
    // caller can check the outcome.
    button->ProcessWindowEvent( event );
}
} // namespace


TEST( GuiToolbarPalette, PlacementFollowsTheDockSide )
{
    struct CASE
    {
        const char* name;
        int         direction;
        // The palette runs across the toolbar: vertical from a horizontal toolbar, horizontal from
        // a vertical one.
        bool        vertical;
    };

    const CASE cases[] = {
        { "top", wxAUI_DOCK_TOP, true },
        { "right", wxAUI_DOCK_RIGHT, false },
        { "bottom", wxAUI_DOCK_BOTTOM, true },
        { "left", wxAUI_DOCK_LEFT, false },
        { "floating", wxAUI_DOCK_NONE, true },
    };

    for( const CASE& c : cases )
    {
        // Each case gets its own frame and toolbar, and the setup's destructor dismisses the
        // palette before the next case starts.
        PALETTE_SETUP setup( c.direction );
        // The expected position below depends on the side, so the pane must really have taken it.
        ASSERT_EQ( setup.frame->GetAuiManager().GetPane( setup.toolbar ).dock_direction, c.direction ) << c.name;

        TESTABLE_TOOLBAR* tb = setup.toolbar;
        wxRect            r = tb->GetToolRect( setup.groupId );
        // Expected extent of the palette along its own direction for the group's three actions. A
        // button height of 30 gives 3 * 31 + 9 = 102.
        int               length = 3 * ( r.height + 1 ) + 9;
        ASSERT_FALSE( r.IsEmpty() ) << c.name;

        wxPoint expected;

        switch( c.direction )
        {
        case wxAUI_DOCK_TOP:
            // The palette hangs below the button, measured from its last pixel row: with y 2 and
            // height 30 that is row 31.
            expected = tb->ClientToScreen( wxPoint( r.x, r.y + r.height - 1 ) ) + wxPoint( -4, tb->m_bottomPadding );
            break;
        case wxAUI_DOCK_RIGHT:
            // Here the palette lies before the button, so its origin moves back by its whole
            // length plus the padding. The bottom case does the same vertically.
            expected = tb->ClientToScreen( r.GetPosition() ) + wxPoint( -( length + tb->m_leftPadding ), -4 );
            break;
        case wxAUI_DOCK_BOTTOM:
            expected = tb->ClientToScreen( r.GetPosition() ) + wxPoint( -4, -( length + tb->m_topPadding ) );
            break;
        case wxAUI_DOCK_LEFT:
            expected = tb->ClientToScreen( wxPoint( r.x + r.width - 1, r.y ) ) + wxPoint( tb->m_rightPadding, -4 );
            break;
        default:
            // A floating toolbar has no side to open away from, so the palette starts exactly at
            // the button's corner with no offset.
            expected = tb->ClientToScreen( r.GetPosition() );
        }

        tb->popupPalette( setup.GroupItem() );

        ACTION_TOOLBAR_PALETTE* palette = tb->GetOpenPalette();
        ASSERT_NE( palette, nullptr ) << c.name;
        EXPECT_TRUE( palette->IsShown() ) << c.name;
        EXPECT_EQ( palette->IsVertical(), c.vertical ) << c.name;
        EXPECT_EQ( palette->GetPosition(), expected ) << c.name;
        EXPECT_EQ( palette->GetGroup(), setup.group ) << c.name;
        EXPECT_EQ( palette->GetButtonSize(), r ) << c.name;

        // The buttons follow each other along the palette's direction.
        wxPoint first = palette->GetButton( A::beta.GetUIId() )->GetPosition();
        wxPoint second = palette->GetButton( A::gamma.GetUIId() )->GetPosition();
        // Across the palette the positions must be equal, and along it the second button must come
        // later. For a vertical palette that means the same x and a growing y.
        EXPECT_EQ( c.vertical ? first.x : first.y, c.vertical ? second.x : second.y ) << c.name;
        EXPECT_LT( c.vertical ? first.y : first.x, c.vertical ? second.y : second.x ) << c.name;
    }
}


TEST( GuiToolbarPalette, ButtonsFollowTheFrameConditions )
{
    PALETTE_SETUP setup;

    // Gamma is disabled and checked by the frame; only the enabled state reaches the palette.
    ACTION_CONDITIONS gammaConditions;
    gammaConditions.enableCondition = []( const SELECTION& ) { return false; };
    gammaConditions.checkCondition = []( const SELECTION& ) { return true; };
    // Registered before the palette opens, because the test checks the buttons right after
    // popupPalette without running an event loop in between.
    setup.frame->RegisterUIUpdateHandler( A::gamma.GetUIId(), gammaConditions );

    setup.toolbar->popupPalette( setup.GroupItem() );
    ACTION_TOOLBAR_PALETTE* palette = setup.toolbar->GetOpenPalette();
    ASSERT_NE( palette, nullptr );

    for( const TOOL_ACTION* action : { &A::beta, &A::gamma, &A::delta } )
    {
        BITMAP_BUTTON* button = palette->GetButton( action->GetUIId() );
        ASSERT_NE( button, nullptr ) << action->GetName();
        // Beta and delta have no conditions registered here and are expected to be enabled.
        EXPECT_EQ( button->IsEnabled(), action != &A::gamma ) << action->GetName();
        EXPECT_FALSE( button->IsChecked() ) << action->GetName();
        EXPECT_EQ( button->GetToolTipText(), action->GetButtonTooltip() ) << action->GetName();
        EXPECT_TRUE( button->AcceptsDragInAsClick() );
        EXPECT_TRUE( button->GetDisabledBitmap().IsOk() );
    }

    // Alpha is on the toolbar but not in the group, so looking it up gives null rather than a
    // button.
    EXPECT_EQ( palette->GetButton( A::alpha.GetUIId() ), nullptr );
}


TEST( GuiToolbarPalette, PaddingComesFromTheButtonWidth )
{
    TOOLBAR_SETUP setup;

    // Icons are 24 pixels; the padding is half the difference, rounded toward zero.
    const std::pair<int, int> cases[] = { { 34, 5 }, { 25, 0 }, { 23, 0 }, { 19, -2 } };

    for( auto [width, padding] : cases )
    {
        ACTION_TOOLBAR_PALETTE* palette = new ACTION_TOOLBAR_PALETTE( setup.frame, true );
        // The size is set before the action is added, so it is known when the button is made. The
        // height of 30 would give a padding of 3, which no case expects, so using the wrong
        // dimension shows up.
        palette->SetButtonSize( wxRect( 0, 0, width, 30 ) );
        palette->AddAction( A::alpha );

        EXPECT_EQ( palette->GetButton( A::alpha.GetUIId() )->GetPadding(), padding ) << width;
        // wxWidgets windows are removed with Destroy rather than delete, and the pointer is not
        // used afterwards.
        palette->Destroy();
    }

    // Marking a button of an action the palette does not show changes nothing.
    ACTION_TOOLBAR_PALETTE* palette = new ACTION_TOOLBAR_PALETTE( setup.frame, false );
    palette->AddAction( A::alpha );
    palette->EnableAction( A::beta, false );
    palette->CheckAction( A::beta, true );
    // A mark on an action that is shown does take effect, so the two calls before it passed
    // without disturbing the palette.
    palette->CheckAction( A::alpha, true );
    EXPECT_TRUE( palette->GetButton( A::alpha.GetUIId() )->IsChecked() );
    palette->Destroy();
}


TEST( GuiToolbarPalette, ChoiceRunsTheActionAndClosesThePalette )
{
    PALETTE_SETUP setup;

    setup.toolbar->popupPalette( setup.GroupItem() );
    ACTION_TOOLBAR_PALETTE* palette = setup.toolbar->GetOpenPalette();
    ASSERT_NE( palette, nullptr );

    // Gamma is chosen because the group starts out showing beta, which makes the change of the
    // button's action and tooltip visible.
    pressPaletteButton( palette, A::gamma );

    EXPECT_EQ( setup.ran, std::vector<std::string>{ A::gamma.GetName() } );
    EXPECT_EQ( setup.toolbar->GetAction( setup.groupId ), &A::gamma );
    EXPECT_EQ( setup.GroupItem()->GetShortHelp(), A::gamma.GetButtonTooltip() );
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr );
    // The palette is read after the toolbar has let go of it, so closing must hide the window
    // without freeing it on the spot.
    EXPECT_FALSE( palette->IsShown() );
}


TEST( GuiToolbarPalette, ChoiceAfterTheToolbarWasClearedRunsNothing )
{
    PALETTE_SETUP setup;

    setup.toolbar->popupPalette( setup.GroupItem() );
    ACTION_TOOLBAR_PALETTE* palette = setup.toolbar->GetOpenPalette();
    ASSERT_NE( palette, nullptr );

    // The palette stays open while its group is gone.
    setup.toolbar->ClearToolbar();
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), palette );

    // The button still exists and sends its event, but there is no group left to take the choice.
    // The palette must close all the same.
    pressPaletteButton( palette, A::gamma );

    EXPECT_TRUE( setup.ran.empty() );
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr );
}


TEST( GuiToolbarPalette, EscapeHidesThePaletteUntilTheNextPress )
{
    PALETTE_SETUP setup;

    setup.toolbar->popupPalette( setup.GroupItem() );
    ACTION_TOOLBAR_PALETTE* palette = setup.toolbar->GetOpenPalette();
    ASSERT_NE( palette, nullptr );

    // Other keys go on; Escape hides the palette.
    wxKeyEvent other( wxEVT_CHAR_HOOK );
    other.m_keyCode = 'A';
    palette->ProcessWindowEvent( other );
    // A skipped event is one the handler passes on for further processing.
    EXPECT_TRUE( other.GetSkipped() );
    EXPECT_TRUE( palette->IsShown() );

    wxKeyEvent escape( wxEVT_CHAR_HOOK );
    escape.m_keyCode = WXK_ESCAPE;
    palette->ProcessWindowEvent( escape );

    EXPECT_FALSE( palette->IsShown() );
    EXPECT_TRUE( setup.ran.empty() );
    EXPECT_EQ( setup.toolbar->GetAction( setup.groupId ), &A::beta );
    // The toolbar keeps the hidden palette, so a non-null result here does not mean that one is
    // visible.
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), palette );

    // A press away from every item leaves it; a press on an item drops it and, on a group
    // button, starts the hold timer.
    wxRect rect = setup.toolbar->GetToolRect( setup.groupId );

    wxMouseEvent away( wxEVT_LEFT_DOWN );
    away.SetPosition( wxPoint( -50, -50 ) );
    // Handled by the toolbar itself without propagating to its parents.
    setup.toolbar->ProcessWindowEventLocally( away );
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), palette );

    wxMouseEvent press( wxEVT_LEFT_DOWN );
    press.SetPosition( rect.GetPosition() + wxPoint( 2, 2 ) );
    press.SetLeftDown( true );
    setup.toolbar->ProcessWindowEventLocally( press );

    EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr );
    // The release further down must stop the timer again, otherwise a short click would still open
    // the palette. No events are processed in between, so the timer cannot fire during the test.
    EXPECT_TRUE( setup.toolbar->m_paletteTimer->IsRunning() );

    wxMouseEvent release( wxEVT_LEFT_UP );
    release.SetPosition( rect.GetPosition() + wxPoint( 2, 2 ) );
    setup.toolbar->ProcessWindowEventLocally( release );
    EXPECT_FALSE( setup.toolbar->m_paletteTimer->IsRunning() );
}


TEST( GuiToolbarPalette, TimerOpensThePaletteOfTheButtonUnderThePointer )
{
    PALETTE_SETUP setup;

    // The timer looks under the pointer.
    wxUIActionSimulator sim;
    // The middle of the frame's client area is clear of the toolbar docked at its top.
    wxPoint             away = setup.frame->ClientToScreen( wxPoint( setup.frame->GetClientSize().x / 2,
                                                                   setup.frame->GetClientSize().y / 2 ) );
    sim.MouseMove( away );
    ASSERT_TRUE( WaitFor( [&]() { return wxGetMousePosition() == away; } ) );

    // The tick is made by hand, so the handler runs without starting the timer or waiting for it.
    // The same event is sent twice, with the pointer in a different place each time.
    wxTimerEvent tick( *setup.toolbar->m_paletteTimer );
    setup.toolbar->ProcessWindowEventLocally( tick );
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr );

    sim.MouseMove( setup.GroupCentre() );
    ASSERT_TRUE( WaitFor( [&]() { return wxGetMousePosition() == setup.GroupCentre(); } ) );

    setup.toolbar->ProcessWindowEventLocally( tick );
    ASSERT_NE( setup.toolbar->GetOpenPalette(), nullptr );
    EXPECT_EQ( setup.toolbar->GetOpenPalette()->GetGroup(), setup.group );
}


TEST( GuiToolbarPalette, DragFromAGroupButtonOpensThePaletteLater )
{
    struct CASE
    {
        const char* name;
        bool        fromGroup;
    };

    for( CASE c : { CASE{ "plain button", false }, CASE{ "group button", true } } )
    {
        PALETTE_SETUP setup;
        int           toolId = c.fromGroup ? setup.groupId : A::alpha.GetUIId();

        wxAuiToolBarEvent drag( wxEVT_AUITOOLBAR_BEGIN_DRAG, setup.toolbar->GetId() );
        drag.SetToolId( toolId );
        setup.toolbar->ProcessWindowEventLocally( drag );

        // The group button's drag is consumed, while a plain button's drag is skipped so that
        // other handlers still get it.
        EXPECT_EQ( drag.GetSkipped(), !c.fromGroup ) << c.name;
        EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr ) << c.name;

        // Opening is queued rather than done inside the drag handler. This delivers the queued
        // events, and only then may the palette exist.
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ( setup.toolbar->GetOpenPalette() != nullptr, c.fromGroup ) << c.name;
    }
}


TEST( GuiToolbarPalette, HoldThenClickChoosesWithTheMouse )
{
    PALETTE_SETUP       setup;
    wxUIActionSimulator sim;

    sim.MouseMove( setup.GroupCentre() );
    ASSERT_TRUE( WaitFor( [&]() { return wxGetMousePosition() == setup.GroupCentre(); } ) );

    sim.MouseDown();
    // The button stays down until the palette appears, since letting go earlier stops the hold
    // timer.
    ASSERT_TRUE( WaitFor( [&]() { return setup.toolbar->GetOpenPalette() != nullptr; } ) );
    sim.MouseUp();
    // Lets the release be handled before the next check; an action wrongly run by it would
    // otherwise go unnoticed.
    wxYield();

    // Holding opened the palette without running anything.
    EXPECT_TRUE( setup.ran.empty() );

    // Fetched after the release, which must have left the palette open.
    ACTION_TOOLBAR_PALETTE* palette = setup.toolbar->GetOpenPalette();
    ASSERT_NE( palette, nullptr );
    BITMAP_BUTTON* delta = palette->GetButton( A::delta.GetUIId() );
    wxPoint        target = delta->ClientToScreen( wxPoint( delta->GetSize().x / 2, delta->GetSize().y / 2 ) );

    sim.MouseMove( target );
    ASSERT_TRUE( WaitFor( [&]() { return wxGetMousePosition() == target; } ) );
    sim.MouseClick();

    ASSERT_TRUE( WaitFor( [&]() { return !setup.ran.empty(); } ) );
    EXPECT_EQ( setup.ran, std::vector<std::string>{ A::delta.GetName() } );
    EXPECT_EQ( setup.toolbar->GetAction( setup.groupId ), &A::delta );
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr );
}


TEST( GuiToolbarPalette, CannotOpenWithoutPaneManagerOrToolManager )
{
    struct CASE
    {
        const char* name;
        bool        toolManager;
        bool        paneManager;
    };

    for( CASE c : { CASE{ "no pane manager", true, false }, CASE{ "no tool manager", false, true } } )
    {
        TOOLBAR_SETUP setup( c.toolManager );

        // This setup is not docked, so the toolbar has no pane manager unless it is given one
        // here. Each case therefore lacks exactly one of the two managers.
        if( c.paneManager )
            setup.toolbar->SetAuiManager( &setup.frame->GetAuiManager() );

        auto group = std::make_unique<ACTION_GROUP>( "test.closed",
                                                     std::vector<const TOOL_ACTION*>{ &A::beta, &A::gamma } );
        int  groupId = group->GetUIId();
        setup.toolbar->AddGroup( std::move( group ) );
        setup.toolbar->RealizeLayout();

        // Created after the setup, so that it records just what popupPalette raises.
        ASSERT_RECORDER recorder;
        setup.toolbar->popupPalette( setup.toolbar->FindTool( groupId ) );

        // Matches the function name and the text of the asserted condition, so rewording that
        // assertion in popupPalette makes this test fail.
        EXPECT_TRUE( recorder.Has( wxS( "popupPalette" ), wxS( "GetParent() && m_auiManager && toolParent" ) ) )
                << c.name << recorder.Describe();
        EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr ) << c.name;
    }

    // A plain button has no palette.
    PALETTE_SETUP setup;
    setup.toolbar->popupPalette( setup.toolbar->FindTool( A::alpha.GetUIId() ) );
    EXPECT_EQ( setup.toolbar->GetOpenPalette(), nullptr );
}


TEST( GuiToolbarPalette, GroupTriangle )
{
    PALETTE_SETUP setup;

    const wxColour background( 255, 0, 255 );

    auto render = [&]( int aToolId, int aHeight )
    {
        // The bitmap is larger than the button rectangle drawn at its origin, so pixels beyond the
        // rectangle exist and can be read.
        wxBitmap   bitmap( 40, 40, 24 );
        wxMemoryDC dc( bitmap );
        dc.SetBackground( wxBrush( background ) );
        dc.Clear();
        setup.toolbar->OnCustomRender( dc, *setup.toolbar->FindTool( aToolId ), wxRect( 0, 0, aHeight, aHeight ) );
        // The bitmap has to be released from the device context before it is converted.
        dc.SelectObject( wxNullBitmap );
        return bitmap.ConvertToImage();
    };

    auto colourAt = []( const wxImage& aImage, int aX, int aY )
    {
        return wxColour( aImage.GetRed( aX, aY ), aImage.GetGreen( aX, aY ), aImage.GetBlue( aX, aY ) );
    };

    struct CASE
    {
        int  height;
        // A fifth of the height rounded to the nearest pixel: 24 / 5 = 4.8 gives 5 and 22 / 5 =
        // 4.4 gives 4.
        int  legs;
        bool enabled;
    };

    for( CASE c : { CASE{ 24, 5, true }, CASE{ 22, 4, true }, CASE{ 24, 5, false } } )
    {
        // All cases share one setup, so the enabled state is set each time; it decides which
        // system colour the triangle takes.
        setup.toolbar->EnableTool( setup.groupId, c.enabled );

        wxImage  image = render( setup.groupId, c.height );
        wxColour ink = wxSystemSettings::GetColour( c.enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT );
        // The rectangle starts at 0, so its last column and row are the height less one: 23 for a
        // height of 24.
        int      r = c.height - 1;
        int      b = c.height - 1;

        // Edges are smoothed: a pixel counts as drawn when it is nearer the ink than the background.
        auto inked = [&]( int aX, int aY )
        {
            wxColour found = colourAt( image, aX, aY );
            auto     distance = [&]( const wxColour& aOther )
            {
                return std::abs( found.Red() - aOther.Red() ) + std::abs( found.Green() - aOther.Green() )
                       + std::abs( found.Blue() - aOther.Blue() );
            };

            // The distance sums the differences of the three channels. Black ink blended to (127,
            // 0, 128) is 255 away from both colours, and such a tie counts as not drawn.
            return distance( ink ) < distance( background );
        };

        // A right triangle in the lower right corner whose legs are a fifth of the height.
        EXPECT_EQ( colourAt( image, r - 1, b - 1 ), ink ) << c.height;
        // At height 24 the right edge is drawn up to row 18 and no longer at row 17; the bottom
        // edge is checked the same way by column.
        EXPECT_TRUE( inked( r, b - c.legs ) ) << c.height;
        EXPECT_FALSE( inked( r, b - c.legs - 1 ) ) << c.height;
        EXPECT_TRUE( inked( r - c.legs, b ) ) << c.height;
        EXPECT_FALSE( inked( r - c.legs - 1, b ) ) << c.height;
        // Three pixels in from both edges lies beyond the slanted side, since 3 + 3 exceeds legs
        // of 4 or 5. A filled square would fail here.
        EXPECT_FALSE( inked( r - 3, b - 3 ) ) << c.height;
        EXPECT_EQ( colourAt( image, 0, 0 ), background ) << c.height;
    }

    // Other buttons are left alone.
    wxImage plain = render( A::alpha.GetUIId(), 24 );
    // On a group button of this height the same pixel is the corner of the triangle.
    EXPECT_EQ( colourAt( plain, 23, 23 ), background );
}
