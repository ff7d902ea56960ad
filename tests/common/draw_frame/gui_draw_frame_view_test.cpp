/*
 * Drives the drawing frame through its public calls and checks grid snapping, focusing on a
 * location, saving the canvas as an image and printing the sheet border. The fixture builds a
 * frame and its canvas for each test, and the tests then read results back from the view, the view
 * controls, the saved files or a bitmap. The focus test depends on the order of its steps, because
 * each one starts from the view centre and change count left by the step before.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>

#include <dialog_shim.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/painter.h>

#include "assert_recorder.h"
#include "test_draw_frame.h"
#include "test_env.h"
#include "../test_painter.h"

namespace
{
// The base class comes before the frame member, so the settings object the frame points to and the
// disabled exit-on-delete flag both outlast the frame.
class GuiDrawFrameView : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
protected:
    GuiDrawFrameView() : m_frame( &m_qoway ) { m_frame.MakeCanvas(); }

    QOGFX::VIEW*             view() { return m_frame.GetDrawPanel()->GetView(); }
    QOGFX::WX_VIEW_CONTROLS* controls() { return m_frame.GetDrawPanel()->GetViewControls(); }

    TEST_DRAW_FRAME m_frame;
};


TEST_F( GuiDrawFrameView, SnappingUsesTheGridOriginAndTheCanvasGrid )
{
    m_frame.m_gridOrigin = VECTOR2I( 25, 25 );
    m_frame.GetDrawPanel()->GetGAL()->SetGridSize( VECTOR2D( 100, 100 ) );

    // Grid lines lie at 25, 125, 225: 170 is 1.45 steps from the origin and rounds down to 125,
    // while 180 is 1.55 steps and rounds up to 225. With half steps of 50, both land on 175.
    EXPECT_EQ( m_frame.SnapToGrid( VECTOR2I( 170, 180 ) ), VECTOR2I( 125, 225 ) );
    EXPECT_EQ( m_frame.SnapToHalfGrid( VECTOR2I( 170, 180 ) ), VECTOR2I( 175, 175 ) );

    ASSERT_RECORDER recorder;
    // The input is 27 above the line at minimum + 73; the next line down would be minimum - 27,
    // which an int cannot hold.
    VECTOR2I big = m_frame.SnapToGrid( VECTOR2I( std::numeric_limits<int>::min() + 100, 0 ) );
    EXPECT_EQ( big.x, std::numeric_limits<int>::min() + 73 ); // the last grid line inside 32 bits
    EXPECT_EQ( recorder.Count(), 0u );
}


TEST_F( GuiDrawFrameView, FocusCentresNearTheEdgeOrBehindADialogAndAlwaysMovesTheCursor )
{
    // 600 x 400 pixels at one pixel per unit around (500, 200): x 200..800, y 0..400; the focus
    // box is 60 in from every side.
    view()->SetScreenSize( VECTOR2D( 600, 400 ) );
    view()->SetScale( 1.0 );
    view()->SetCenter( VECTOR2D( 500, 200 ) );

    // The tests compare the change counter as well as the centre, so setting the same centre again
    // would also be noticed.
    int changes = view()->GetCenterChanges();
    m_frame.FocusOnLocation( VECTOR2I( 500, 200 ) );
    EXPECT_EQ( view()->GetCenterChanges(), changes );
    EXPECT_EQ( controls()->GetCrosshairPosition(), VECTOR2D( 500, 200 ) );

    // 40 inside the left edge: the view centres on it.
    m_frame.FocusOnLocation( VECTOR2I( 240, 200 ) );
    EXPECT_GT( view()->GetCenterChanges(), changes );
    EXPECT_EQ( view()->GetCenter(), VECTOR2D( 240, 200 ) );
    EXPECT_EQ( controls()->GetCrosshairPosition(), VECTOR2D( 240, 200 ) );

    // Without scrolling only the cursor moves.
    view()->SetCenter( VECTOR2D( 500, 200 ) );
    changes = view()->GetCenterChanges();
    // The point (210, 10) is outside the focus box on both axes, so with scrolling allowed it
    // would have moved the view.
    m_frame.FocusOnLocation( VECTOR2I( 210, 10 ), false );
    EXPECT_EQ( view()->GetCenterChanges(), changes );
    EXPECT_EQ( controls()->GetCrosshairPosition(), VECTOR2D( 210, 10 ) );

    // A child dialog over the middle of the canvas hides the position: centring keeps clear of it.
    DIALOG_SHIM dialog( &m_frame, wxID_ANY, wxS( "dialog" ), wxDefaultPosition, wxSize( 200, 150 ) );
    dialog.Move( m_frame.GetDrawPanel()->ClientToScreen( wxPoint( 250, 150 ) ) );
    // The frame must list the dialog among its children, or the next focus call would have no
    // obstacle to avoid.
    ASSERT_EQ( m_frame.CollectChildDialogs(), std::vector<wxWindow*>{ &dialog } );

    m_frame.FocusOnLocation( VECTOR2I( 500, 200 ) ); // at screen (300, 200), under the dialog
    EXPECT_GT( view()->GetCenterChanges(), changes );
    VECTOR2D onScreen = view()->ToScreen( VECTOR2D( 500, 200 ) );
    // The position is read back from the window, since a window manager may place it elsewhere
    // than asked.
    wxPoint  dialogPos = m_frame.GetDrawPanel()->ScreenToClient( dialog.GetScreenPosition() );
    wxRect   covered( dialogPos, dialog.GetSize() );
    EXPECT_FALSE( covered.Contains( wxPoint( int( onScreen.x ), int( onScreen.y ) ) ) )
            << onScreen.x << "," << onScreen.y;
}


TEST_F( GuiDrawFrameView, CanvasImageFormats )
{
    m_frame.Show();
    TEMP_DIR dir;

    struct CASE
    {
        int         format;
        std::string magic;
    };

    // The file names carry no extension, so the format argument alone decides the content. Value 7
    // expects the same PNG signature as 0.
    const std::vector<CASE> cases = { { 0, "\x89PNG" }, { 1, "\xff\xd8\xff" }, { 2, "BM" }, { 7, "\x89PNG" } };

    for( const CASE& c : cases )
    {
        wxString file = dir.File( wxString::Format( wxS( "canvas%d" ), c.format ) );
        ASSERT_TRUE( m_frame.SaveCanvasImage( file, static_cast<CANVAS_IMAGE_FORMAT>( c.format ) ) ) << c.format;
        EXPECT_EQ( ReadTextFile( file ).substr( 0, c.magic.size() ), c.magic ) << c.format;
    }

    // A folder that does not exist: the toolkit reports it, the answer is false.
    ASSERT_RECORDER recorder;
    // Silences the toolkit's log message for the failed write until the end of the test.
    wxLogNull       quiet;
    EXPECT_FALSE( m_frame.SaveCanvasImage( dir.File( wxS( "missing/canvas.png" ) ), CANVAS_IMAGE_FORMAT::PNG ) );
}


/// Render settings that print on a memory device context.
class PRINT_SETTINGS : public TEST_RENDER_SETTINGS
{
public:
    explicit PRINT_SETTINGS( wxDC* aDC ) { SetPrintDC( aDC ); }
};


TEST_F( GuiDrawFrameView, SheetBorderIsPrintedOnlyWhenShownAndTheOriginIsRestored )
{
    wxBitmap   bitmap( 400, 300 );
    wxMemoryDC dc( bitmap );
    dc.SetBackground( *wxWHITE_BRUSH );
    dc.Clear();
    dc.SetDeviceOrigin( 5, 40 );
    dc.SetAxisOrientation( true, true );

    PRINT_SETTINGS settings( &dc );
    BASE_SCREEN    screen;
    m_frame.m_page = PAGE_INFO( wxS( "A4" ), 11693, 8268 );

    auto darkPixels = [&]()
    {
        // The bitmap must be deselected from the device context before its pixels are read, and
        // selected again so that later printing still reaches it.
        dc.SelectObject( wxNullBitmap );
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject( bitmap );

        int dark = 0;

        for( int y = 0; y < image.GetHeight(); ++y )
        {
            for( int x = 0; x < image.GetWidth(); ++x )
                dark += image.GetRed( x, y ) < 128 ? 1 : 0;
        }

        return dark;
    };

    // The border has not been switched on yet, so the page must stay white and the device origin
    // must still be (5, 40).
    m_frame.PrintSheetBorder( &settings, &screen, nullptr, 0.02, wxS( "board.brd" ) );
    EXPECT_EQ( darkPixels(), 0 );
    EXPECT_EQ( dc.GetDeviceOrigin(), wxPoint( 5, 40 ) );

    m_frame.SetShowSheetBorder( true );
    m_frame.PrintSheetBorder( &settings, &screen, nullptr, 0.02, wxS( "board.brd" ) );
    EXPECT_GT( darkPixels(), 0 );
    EXPECT_EQ( dc.GetDeviceOrigin(), wxPoint( 5, 40 ) );
}
} // namespace
