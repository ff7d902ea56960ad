/*
 * Checks what a draw frame shows in its status bar and message panel, and when it must leave them
 * alone. The tests change the frame's units, zoom, grid or item, call the matching refresh method
 * and read the field text or the panel's entries back. Status fields are addressed by fixed
 * position: 1 zoom, 4 grid, 5 units, 6 tool and 7 hint. Two conditions run through several tests:
 * a frame marked as closing ignores nearly all updates, and the message panel's height is taken
 * off the space left in m_windowSize.
 */
#include <vector>

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <app_settings.h>
#include <eda_item.h>
#include <gal/graphics_abstraction_layer.h>
#include <qostatusbar.h>
#include <qoui.h>

#include "assert_recorder.h"
#include "test_draw_frame.h"
#include "../test_items.h"

namespace
{
class GuiDrawFrameStatus : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
};


TEST_F( GuiDrawFrameStatus, StatusBarHasEightFieldsOfTheFixedWidths )
{
    TEST_DRAW_FRAME frame( &m_qoway );

    auto* statusBar = dynamic_cast<QOSTATUSBAR*>( frame.GetStatusBar() );
    // The cast is null if the bar is missing or of another type, so the test has to stop here.
    ASSERT_NE( statusBar, nullptr );
    EXPECT_EQ( statusBar->GetQoStyle(), 4 );
    ASSERT_EQ( statusBar->GetFieldsCount(), 8 );

    // The width of the sample text plus one "M" as a margin, both measured on the status bar
    // itself so that its font counts.
    auto width = [&]( const wxString& aText )
    {
        return QOUI::GetTextSize( aText, statusBar ).x + QOUI::GetTextSize( wxS( "M" ), statusBar ).x;
    };

    // Positive widths are pixels. Negative ones are shares of the space that is left: fields 0, 6
    // and 7 divide it as 3 : 2 : 1.
    const std::vector<int> expected = { -3,
                                        width( wxS( "Z 762000" ) ),
                                        width( wxS( "X 1234.1234  Y 1234.1234" ) ),
                                        width( wxS( "dx 1234.1234  dy 1234.1234  dist 1234.1234" ) ),
                                        width( wxS( "grid 1234.1234 x 1234.1234" ) ),
                                        width( wxS( "Inches" ) ),
                                        -2,
                                        -1 };

    for( int i = 0; i < 8; ++i )
        EXPECT_EQ( statusBar->GetStatusWidth( i ), expected[i] ) << "field " << i;

    // Guards the comparison above, which would also hold if measuring gave the same number or zero
    // for each text.
    EXPECT_GT( expected[3], expected[2] );
    EXPECT_GT( expected[1], 0 );

    // Fields the status bar adds after the eighth keep their widths.
    const int ten[] = { -1, 1, 2, 3, 4, 5, -1, -1, 77, 91 };
    // The first eight widths are set wrong on purpose. Field 1 gets 1 and must return to its
    // measured width, while fields 8 and 9 must keep 77 and 91.
    statusBar->SetFieldsCount( 10, ten );
    frame.UpdateStatusFieldWidths();

    EXPECT_EQ( statusBar->GetStatusWidth( 8 ), 77 );
    EXPECT_EQ( statusBar->GetStatusWidth( 9 ), 91 );
    EXPECT_EQ( statusBar->GetStatusWidth( 1 ), expected[1] );
    EXPECT_EQ( statusBar->GetStatusWidth( 0 ), -3 );
}


TEST_F( GuiDrawFrameStatus, FieldTextsForUnitsZoomToolAndHint )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.MakeCanvas();
    frame.GetDrawPanel()->GetGAL()->SetZoomFactor( 2.345 );

    struct CASE
    {
        EDA_UNITS   units;
        const char* text;
    };

    // Degrees and unscaled have no text of their own and show the general word "Units".
    const std::vector<CASE> cases = { { EDA_UNITS::INCH, "inches" },
                                      { EDA_UNITS::MM, "mm" },
                                      { EDA_UNITS::MILS, "mils" },
                                      { EDA_UNITS::DEGREES, "Units" },
                                      { EDA_UNITS::UNSCALED, "Units" } };

    for( const CASE& c : cases )
    {
        frame.SetUserUnits( c.units );
        frame.RefreshStatusFields();
        EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 5 ), wxString( c.text ) );
        EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 1 ), wxS( "Z 2.35" ) );
    }

    frame.DisplayToolMsg( wxS( "Route" ) );
    frame.ShowHintInStatusBar( wxS( "Click to place" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 6 ), wxS( "Route" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 7 ), wxS( "Click to place" ) );

    // Nothing is written while the frame closes.
    frame.SetClosing( true );
    // The new values all differ from those on display, so a write that got through would show:
    // "mm" in place of "Units", which the last case left, and another zoom in place of 2.35.
    frame.SetUserUnits( EDA_UNITS::MM );
    frame.GetDrawPanel()->GetGAL()->SetZoomFactor( 1.0 );
    frame.RefreshStatusFields();
    frame.DisplayToolMsg( wxS( "Move" ) );
    frame.ShowHintInStatusBar( wxS( "other" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 1 ), wxS( "Z 2.35" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 5 ), wxS( "Units" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 6 ), wxS( "Route" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 7 ), wxS( "Click to place" ) );
    frame.SetClosing( false );
}


TEST_F( GuiDrawFrameStatus, GridFieldFollowsTheStoredIndexAndSurvivesABadOne )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.MakeToolManager();
    frame.SetUserUnits( EDA_UNITS::MM );

    GRID_SETTINGS& grid = frame.m_settings.m_Window.grid;
    // Two grids with different texts, the second also with unequal sides, so that the field shows
    // which of them was chosen.
    grid.grids = { { wxS( "" ), wxS( "1" ), wxS( "1" ) }, { wxS( "" ), wxS( "0.5" ), wxS( "0.25" ) } };

    struct CASE
    {
        int  index;
        int  shown; ///< the grid whose text the field shows
    };

    // A stored index outside the list (a list edited elsewhere) read past its end.
    const std::vector<CASE> cases = { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 57, 1 }, { -1, 0 } };

    for( const CASE& c : cases )
    {
        // With two grids only 0 and 1 are valid. An index that is too high, 2 or 57, is held at
        // the last grid, and -1 at the first.
        grid.last_size_idx = c.index;
        frame.ShowGridInStatusBar();

        // The expected text comes from the grid itself, so this checks the choice of grid and not
        // the number format.
        wxString text = grid.grids[c.shown].MessageText( TEST_DRAW_FRAME::Scale(), EDA_UNITS::MM );
        EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 4 ), wxS( "grid " ) + text ) << c.index;
    }

    // An empty list has no nearest grid to fall back on. The field must become blank and not keep
    // the text of the last case.
    grid.grids.clear();
    grid.last_size_idx = 0;
    frame.ShowGridInStatusBar();
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 4 ), wxEmptyString );
}


TEST_F( GuiDrawFrameStatus, FrameWithoutTaskbarHasNoStatusBar )
{
    // The no-taskbar style is what makes the frame do without a status bar.
    TEST_DRAW_FRAME frame( &m_qoway, FRAME_PCB_EDITOR, wxDEFAULT_FRAME_STYLE | wxFRAME_NO_TASKBAR );
    EXPECT_EQ( frame.GetStatusBar(), nullptr );

    // The toolkit's own check reports the missing status bar; nothing is written.
    ASSERT_RECORDER recorder;
    frame.DisplayToolMsg( wxS( "Route" ) );
    // How many checks the toolkit runs on the way is its own affair, so the test asks for at least
    // one report.
    EXPECT_GE( recorder.Count(), 1u );
}


/// An item that describes itself with two entries.
class DESCRIBED_ITEM : public TEST_ITEM
{
public:

    // Replaces the list instead of adding to it, so the panel gets exactly two entries whatever
    // the caller passed in.
    void CollectStatusEntries( EDA_DRAW_FRAME* aFrame, std::vector<MSG_PANEL_ENTRY>& aList ) override
    {
        MSG_PANEL_ENTRY ref;
        ref.upperText = wxS( "Reference" );
        ref.lowerText = wxS( "R1" );
        MSG_PANEL_ENTRY value;
        value.upperText = wxS( "Value" );
        value.lowerText = wxS( "10k" );
        aList = { ref, value };
    }
};


/// Message panel that counts what reaches it.
class COUNTING_MSG_PANEL : public SIZED_MSG_PANEL
{
public:
    using SIZED_MSG_PANEL::SIZED_MSG_PANEL;

    size_t Count() const { return m_items.size(); }
    // at() throws for an index out of range, which fails the test instead of reading past the end.
    wxString Upper( size_t i ) const { return m_items.at( i ).upperText; }
    wxString Lower( size_t i ) const { return m_items.at( i ).lowerText; }
};


TEST_F( GuiDrawFrameStatus, MessagePanelOperationsAndClosing )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    auto*           panel = new COUNTING_MSG_PANEL( &frame, 40 );
    frame.UseMessagePanel( panel );

    DESCRIBED_ITEM item;
    frame.SetMsgPanel( &item );
    ASSERT_EQ( panel->Count(), 2u );
    EXPECT_EQ( panel->Upper( 0 ), wxS( "Reference" ) );
    EXPECT_EQ( panel->Lower( 1 ), wxS( "10k" ) );

    // Appending adds to the two entries of the item, while the text form of SetMsgPanel below
    // starts afresh and leaves one.
    frame.AppendMessagePanel( wxS( "Layer" ), wxS( "F.Cu" ) );
    EXPECT_EQ( panel->Count(), 3u );

    frame.SetMsgPanel( wxS( "Net" ), wxS( "GND" ) );
    ASSERT_EQ( panel->Count(), 1u );
    EXPECT_EQ( panel->Lower( 0 ), wxS( "GND" ) );

    {
        ASSERT_RECORDER recorder;
        frame.SetMsgPanel( static_cast<EDA_ITEM*>( nullptr ) );
        EXPECT_TRUE( recorder.Has( wxS( "SetMsgPanel" ), wxS( "aItem" ), wxS( "Invalid EDA_ITEM pointer.  Bad programmer." ) ) )
                << recorder.Describe();
        // The null item is reported and the "Net" entry stays: the panel is not cleared before the
        // pointer is checked.
        EXPECT_EQ( panel->Count(), 1u );
    }

    // While closing only EraseMessagePanel still clears it.
    frame.SetClosing( true );
    // None of these three calls may reach the panel, so the single "Net" entry is still there
    // afterwards.
    frame.SetMsgPanel( &item );
    frame.AppendMessagePanel( wxS( "x" ), wxS( "y" ) );
    frame.ClearMessagePanel();
    EXPECT_EQ( panel->Count(), 1u );
    frame.EraseMessagePanel();
    EXPECT_EQ( panel->Count(), 0u );
    frame.SetClosing( false );

    // Once the frame is no longer closing, the same two calls take effect again: two entries go in
    // and the clear removes them.
    frame.SetMsgPanel( &item );
    frame.ClearMessagePanel();
    EXPECT_EQ( panel->Count(), 0u );
}


TEST_F( GuiDrawFrameStatus, MessagePanelSitsUnderTheFrameAndFollowsADpiChange )
{
    TEST_DRAW_FRAME frame( &m_qoway );

    // The frame's own panel: its best height is taken off the frame's client height.
    EXPECT_EQ( frame.m_msgPanelHeight, frame.GetMessagePanel()->GetBestSize().y );
    EXPECT_EQ( frame.m_windowSize.y, frame.GetClientSize().y - frame.m_msgPanelHeight );
    EXPECT_EQ( frame.GetMessagePanel()->GetPosition().x, 0 );
    EXPECT_EQ( frame.GetMessagePanel()->GetSize().y, frame.m_msgPanelHeight );

    auto* panel = new SIZED_MSG_PANEL( &frame, 40 );
    frame.UseMessagePanel( panel );

    // Baseline taken with the panel of height 40 in place. Its top equals the height left above
    // it, so the two meet without a gap.
    int height = frame.m_windowSize.y;
    int top = panel->GetPosition().y;
    EXPECT_EQ( top, height );

    // The frame does not ask for the best height again until the scale event below arrives.
    panel->SetBestHeight( 60 );
    wxDPIChangedEvent event( wxSize( 96, 96 ), wxSize( 144, 144 ) );
    event.SetEventObject( &frame );
    frame.GetEventHandler()->ProcessEvent( event );

    EXPECT_EQ( frame.m_msgPanelHeight, 60 );
    // Only the difference is taken off: the panel grows from 40 to 60, so the area above loses 20
    // and the panel's top moves up by 20.
    EXPECT_EQ( frame.m_windowSize.y, height - 20 );
    EXPECT_EQ( panel->GetPosition().y, top - 20 );
    EXPECT_EQ( panel->GetSize().y, 60 );
    EXPECT_EQ( panel->GetSize().x, frame.m_windowSize.x );

    // A second scale change with the same height moves nothing.
    frame.GetEventHandler()->ProcessEvent( event );
    // The old and new heights are now both 60, a difference of 0. Taking the change off again
    // would cost another 20 with each event.
    EXPECT_EQ( frame.m_windowSize.y, height - 20 );
    EXPECT_EQ( panel->GetPosition().y, top - 20 );
}
} // namespace
