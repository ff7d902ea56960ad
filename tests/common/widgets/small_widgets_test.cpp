/*
 * Tests a split button, a splitter window, a busy indicator and a panel with border lines. Mouse
 * and size events are built by hand and given straight to a control's event handler; the outcome
 * is read from the control's state or from a bitmap it has drawn on. The button queues its
 * command, so a test must process pending events before it counts commands. The menu test is the
 * one that needs a shown frame and a running main loop, and it closes the menu through GTK.
 */
#include <gtk/gtk.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <widgets/split_button.h>
#include <widgets/wx_busy_indicator.h>
#include <widgets/wx_panel.h>
#include <widgets/wx_splitter_window.h>

#include "widget_test_utils.h"

class SPLIT_BUTTON_TEST_ACCESS
{
public:
    // The main part comes first and the arrow part second; the expected pairs in the tests rely on
    // this order.
    static std::pair<int, int> States( const SPLIT_BUTTON& aButton )
    {
        return { aButton.m_mainPartState, aButton.m_arrowPartState };
    }
};

class WX_PANEL_TEST_ACCESS
{
public:
    // Taking the DC and the size as arguments lets the borders be drawn into a bitmap, with no
    // paint event and no shown window.
    static void DrawBorders( WX_PANEL& aPanel, wxDC& aDC, const wxSize& aSize ) { aPanel.drawBorders( aDC, aSize ); }
};

namespace
{
class GuiSmallWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With this flag on, wxWidgets ends the main loop when the last top-level window goes,
        // which would disturb tests that run the loop later in the same process.
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "widgets" ), wxDefaultPosition, wxSize( 1200, 600 ) );
    }

    void TearDown() override
    {
        // The frame goes before the flag is restored, since its deletion is what the flag would
        // act on.
        delete m_frame;
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    wxFrame* m_frame = nullptr;
    bool     m_exitOnFrameDelete = true;
};


/// Sends a left-button event at aX to aButton.
void mouse( SPLIT_BUTTON* aButton, wxEventType aType, int aX )
{
    // Enter and leave events are sent this way too. The height is fixed at 5, inside the 30 pixel
    // high buttons, so aX alone decides which part is hit.
    wxMouseEvent event( aType );
    event.SetEventObject( aButton );
    event.SetId( aButton->GetId() );
    event.SetPosition( wxPoint( aX, 5 ) );
    aButton->GetEventHandler()->ProcessEvent( event );
}
} // namespace


TEST_F( GuiSmallWidgets, SplitButtonSizes )
{
    const wxSize defaultSize = wxButton::GetDefaultSize( m_frame );

    SPLIT_BUTTON* shortLabel = new SPLIT_BUTTON( m_frame, wxID_ANY, wxS( "Go" ) );
    // A short label gets the default button width plus 1, a long one its own text width; 30 is
    // then added to either.
    EXPECT_EQ( shortLabel->GetMinSize(), wxSize( defaultSize.x + 1 + 30, defaultSize.y + 1 ) );

    const wxString longText( 'W', 40 );
    SPLIT_BUTTON*  longLabel = new SPLIT_BUTTON( m_frame, wxID_ANY, longText );
    int            textWidth = longLabel->GetTextExtent( longText ).x;
    // Without this the long label could fall under the default width, and the next check would
    // repeat the short case.
    ASSERT_GT( textWidth, defaultSize.x + 1 );
    EXPECT_EQ( longLabel->GetMinSize(), wxSize( textWidth + 30, defaultSize.y + 1 ) );

    // Given a size, the button adds nothing to it.
    SPLIT_BUTTON* sized = new SPLIT_BUTTON( m_frame, wxID_ANY, wxS( "Go" ), wxDefaultPosition, wxSize( 90, 30 ) );
    EXPECT_EQ( sized->GetMinSize(), wxSize( 90, 30 ) );

    sized->SetMinSize( wxSize( 50, 24 ) );
    // The minimum width asked for is widened as well: 50 + 30 = 80. The height is taken as given.
    EXPECT_EQ( sized->GetMinSize(), wxSize( 80, 24 ) );

    sized->SetExtraWidth( 4 );
    // The addition drops from 30 to 24 and is applied to the 50 set before, not to the widened 80:
    // 50 + 24 = 74.
    EXPECT_EQ( sized->GetMinSize(), wxSize( 74, 24 ) );

    wxImage image( 16, 16 );
    sized->SetBitmap( wxBitmapBundle( wxBitmap( image ) ) );
    // The bitmap's size replaces the earlier minimum in both directions: 16 + 24 = 40 wide, and
    // the height falls from 24 to 16.
    EXPECT_EQ( sized->GetMinSize(), wxSize( 40, 16 ) );
}


TEST_F( GuiSmallWidgets, SplitButtonSendsCommandsOnlyFromTheMainPart )
{
    SPLIT_BUTTON* button = new SPLIT_BUTTON( m_frame, 321, wxS( "Go" ), wxDefaultPosition, wxSize( 120, 30 ) );
    int           commands = 0;
    wxObject*     source = nullptr;
    button->Bind( wxEVT_BUTTON,
                  [&]( wxCommandEvent& aEvent )
                  {
                      ++commands;
                      source = aEvent.GetEventObject();
                      EXPECT_EQ( aEvent.GetId(), 321 );
                  } );

    using STATES = std::pair<int, int>;
    // In a button 120 wide the arrow part begins at 100, so 50 lies on the main part and 110 on
    // the arrow.
    const int mainX = 50;     // the arrow part is the last 20 pixels
    const int arrowX = 110;

    mouse( button, wxEVT_ENTER_WINDOW, mainX );
    EXPECT_EQ( SPLIT_BUTTON_TEST_ACCESS::States( *button ), STATES( wxCONTROL_CURRENT, wxCONTROL_CURRENT ) );

    mouse( button, wxEVT_LEFT_DOWN, mainX );
    // Over the main part both halves light up and go down together; a press on the arrow, tested
    // further below, marks the arrow alone.
    EXPECT_EQ( SPLIT_BUTTON_TEST_ACCESS::States( *button ), STATES( wxCONTROL_PRESSED, wxCONTROL_PRESSED ) );

    mouse( button, wxEVT_LEFT_UP, mainX );
    EXPECT_EQ( SPLIT_BUTTON_TEST_ACCESS::States( *button ), STATES( 0, 0 ) );
    EXPECT_EQ( commands, 0 ) << "the command comes after the current event";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( commands, 1 );
    EXPECT_EQ( source, button );

    // Pressed on the main part, released over the arrow part.
    mouse( button, wxEVT_LEFT_DOWN, mainX );
    mouse( button, wxEVT_LEFT_UP, arrowX );
    wxTheApp->ProcessPendingEvents();
    // A click needs press and release on the main part. The queue has been emptied, so a command
    // sent by mistake would have made this 2.
    EXPECT_EQ( commands, 1 );

    mouse( button, wxEVT_ENTER_WINDOW, mainX );
    mouse( button, wxEVT_LEAVE_WINDOW, mainX );
    EXPECT_EQ( SPLIT_BUTTON_TEST_ACCESS::States( *button ), STATES( 0, 0 ) );
}


TEST_F( GuiSmallWidgets, SplitButtonArrowOpensItsMenu )
{
    m_frame->Show();
    SPLIT_BUTTON* button = new SPLIT_BUTTON( m_frame, wxID_ANY, wxS( "Go" ), wxDefaultPosition, wxSize( 120, 30 ) );
    wxMenu*       menu = button->GetDropDownMenu();
    menu->Append( 77, wxS( "Choice" ) );

    int                 commands = 0;
    bool                pressReturned = false;
    // A pair the test does not expect, so the comparison fails if the timer did not fire while the
    // menu was up.
    std::pair<int, int> statesWhileOpen( -1, -1 );
    button->Bind( wxEVT_BUTTON, [&]( wxCommandEvent& ) { ++commands; } );

    // While the menu is up, a timer notes the states and closes the menu.
    wxTimer closer;
    closer.Bind( wxEVT_TIMER,
                 [&]( wxTimerEvent& )
                 {
                     statesWhileOpen = SPLIT_BUTTON_TEST_ACCESS::States( *button );
                     // Closing the native menu ends the popup, which lets the mouse press that
                     // opened it return.
                     gtk_menu_popdown( GTK_MENU( menu->m_menu ) );
                 } );

    // The press does not return until the menu has closed, so the timer has to be started before
    // it. Queuing the sequence makes it run inside the main loop started below, and pressReturned
    // tells that loop when the menu is gone.
    m_frame->CallAfter(
            [&]()
            {
                closer.StartOnce( 100 );
                mouse( button, wxEVT_LEFT_DOWN, 110 );
                pressReturned = true;
                mouse( button, wxEVT_LEFT_UP, 110 );
            } );

    ASSERT_TRUE( RunMainLoopUntil( [&]() { return pressReturned; }, 5000 ) );
    wxTheApp->ProcessPendingEvents();

    EXPECT_EQ( statesWhileOpen, std::make_pair( 0, static_cast<int>( wxCONTROL_PRESSED ) ) );
    EXPECT_EQ( SPLIT_BUTTON_TEST_ACCESS::States( *button ), std::make_pair( 0, 0 ) );
    EXPECT_EQ( commands, 0 );
}


TEST_F( GuiSmallWidgets, SplitButtonDisabledAndEnabledAgain )
{
    SPLIT_BUTTON* button = new SPLIT_BUTTON( m_frame, wxID_ANY, wxS( "Go" ), wxDefaultPosition, wxSize( 120, 30 ) );
    using STATES = std::pair<int, int>;

    // Enable() gives back the new state here. wxWindow::Enable() tells whether something changed
    // and would return true for this call.
    EXPECT_FALSE( button->Enable( false ) );
    EXPECT_FALSE( button->IsEnabled() );
    EXPECT_EQ( SPLIT_BUTTON_TEST_ACCESS::States( *button ), STATES( wxCONTROL_DISABLED, wxCONTROL_DISABLED ) );

    EXPECT_TRUE( button->Enable( true ) );
    EXPECT_TRUE( button->IsEnabled() );
    EXPECT_EQ( SPLIT_BUTTON_TEST_ACCESS::States( *button ), STATES( 0, 0 ) );

    button->SetLabel( wxS( "Other" ) );
    EXPECT_EQ( button->GetName(), wxS( "DropDownButton" ) );
}


TEST_F( GuiSmallWidgets, SplitterKeepsPaneMinimums )
{
    WX_SPLITTER_WINDOW* splitter = new WX_SPLITTER_WINDOW( m_frame, wxID_ANY, wxDefaultPosition, wxSize( 1000, 400 ) );
    splitter->SplitVertically( new wxPanel( splitter ), new wxPanel( splitter ), 500 );
    splitter->SetPaneMinimums( 350, 450 );

    // With a width of 1000 the sash may go from the first minimum, 350, up to 1000 - 450 = 550,
    // both ends included.
    const std::pair<int, bool> sashMoves[] = {
        { 349, false }, { 350, true }, { 550, true }, { 551, false },
    };

    for( const auto& [position, allowed] : sashMoves )
        EXPECT_EQ( splitter->OnSashPositionChange( position ), allowed ) << position;

    // Narrower than both minimums together: the second pane keeps its minimum.
    const std::pair<int, int> widths[] = { { 900, 450 }, { 700, 250 }, { 1000, 350 } };

    // The rows build on each other, since the sash stays where the last one left it. At 900 it
    // moves from 500 to 900 - 450 = 450; at 700 it goes to 700 - 450 = 250, although the first
    // pane then gets less than its 350; at 1000 a sash put at 100 is raised to 350.
    for( const auto& [width, sash] : widths )
    {
        if( width == 1000 )
            splitter->SetSashPosition( 100 );

        splitter->SetSize( width, 400 );
        wxSizeEvent event( splitter->GetSize(), splitter->GetId() );
        event.SetEventObject( splitter );
        splitter->GetEventHandler()->ProcessEvent( event );
        EXPECT_EQ( splitter->GetSashPosition(), sash ) << width;
    }

    // A horizontal split measures heights.
    splitter->Unsplit();
    // Unsplit() removes the second pane and keeps the first, so the first can be used again as the
    // upper one.
    splitter->SplitHorizontally( splitter->GetWindow1(), new wxPanel( splitter ), 100 );
    splitter->SetPaneMinimums( 50, 100 );
    // The splitter is 400 high, so the sash may go down to 400 - 100 = 300.
    EXPECT_TRUE( splitter->OnSashPositionChange( 300 ) );
    EXPECT_FALSE( splitter->OnSashPositionChange( 301 ) );
}


TEST_F( GuiSmallWidgets, BusyIndicatorsNest )
{
    EXPECT_FALSE( wxIsBusy() );

    {
        WX_BUSY_INDICATOR outer;
        EXPECT_TRUE( wxIsBusy() );

        {
            WX_BUSY_INDICATOR inner;
            EXPECT_TRUE( wxIsBusy() );
        }

        // Leaving the inner scope takes back the inner indicator alone; the busy state lasts as
        // long as the outer one.
        EXPECT_TRUE( wxIsBusy() );
    }

    EXPECT_FALSE( wxIsBusy() );
}


TEST_F( GuiSmallWidgets, PanelDrawsOnlyTheChosenSides )
{
    WX_PANEL*    panel = new WX_PANEL( m_frame );
    const wxSize size( 40, 30 );

    wxColour face = wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE );
    wxColour border = wxSystemSettings::GetColour( wxSYS_COLOUR_ACTIVEBORDER );
    // The line is 82 percent face colour and 18 percent border colour: a face value of 240 and a
    // border value of 180 give 196.8 + 32.4 = 229.2. The checks allow a difference of 1 for
    // rounding to whole colour values.
    auto     mix = [&]( int aFace, int aBorder )
    {
        return aFace * 0.82 + aBorder * 0.18;
    };

    // Draws on a white canvas; returns the set of rows and columns that were touched.
    auto draw = [&]()
    {
        wxBitmap   bitmap( size.x, size.y );
        wxMemoryDC dc( bitmap );
        dc.SetBackground( *wxWHITE_BRUSH );
        dc.Clear();
        WX_PANEL_TEST_ACCESS::DrawBorders( *panel, dc, size );
        dc.SelectObject( wxNullBitmap );
        return bitmap.ConvertToImage();
    };

    // White stands for untouched, so the mixed line colour must differ from pure white in at least
    // one channel to be noticed.
    auto touched = []( const wxImage& aImage, int aX, int aY )
    {
        return !( aImage.GetRed( aX, aY ) == 255 && aImage.GetGreen( aX, aY ) == 255 && aImage.GetBlue( aX, aY ) == 255 );
    };

    // A new panel has no side chosen, so its first drawing must leave the canvas as it was.
    wxImage none = draw();

    for( int y = 0; y < size.y; ++y )
    {
        for( int x = 0; x < size.x; ++x )
            ASSERT_FALSE( touched( none, x, y ) ) << x << "," << y;
    }

    // The first argument is the left side and the fourth the bottom.
    panel->SetBorderSides( false, false, false, true );
    wxImage bottom = draw();

    for( int y = 0; y < size.y; ++y )
    {
        // The line runs along the last row (its end point excluded, as lines are drawn).
        for( int x = 0; x < size.x - 1; ++x )
            EXPECT_EQ( touched( bottom, x, y ), y == size.y - 1 ) << x << "," << y;
    }

    EXPECT_NEAR( bottom.GetRed( 5, size.y - 1 ), mix( face.Red(), border.Red() ), 1.0 );
    EXPECT_NEAR( bottom.GetGreen( 5, size.y - 1 ), mix( face.Green(), border.Green() ), 1.0 );
    EXPECT_NEAR( bottom.GetBlue( 5, size.y - 1 ), mix( face.Blue(), border.Blue() ), 1.0 );

    panel->SetBorderSides( true, false, false, false );
    wxImage left = draw();
    EXPECT_TRUE( touched( left, 0, 10 ) );
    EXPECT_FALSE( touched( left, 1, 10 ) );
    // This pixel was part of the bottom line before, so it shows that a new choice of sides
    // replaces the old one and does not add to it.
    EXPECT_FALSE( touched( left, 10, size.y - 1 ) );
}
