/*
 * Drives the GR drawing functions against a RECORDING_DC, which logs each device call with its
 * kind, coordinates, pen and brush, and compares that log with the expected calls. Each step
 * clears the log first, so the calls counted are those of the step alone. The pen position, the
 * brush last requested and the force-black switch carry over from one call to the next, which
 * makes the order of statements within a test part of what is checked. The last test draws into a
 * real bitmap and reads pixels back.
 */
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <gr_basic.h>

#include "recording_dc.h"


namespace
{
using LINE_VALUES = std::vector<int>;

// Keeps the recorded order, so a single comparison checks the number, the coordinates and the
// sequence of the calls.
std::vector<LINE_VALUES> grValuesOf( RECORDING_DC& aDC, const std::string& aKind )
{
    std::vector<LINE_VALUES> out;

    for( const DC_CALL& call : aDC.Of( aKind ) )
        out.push_back( call.values );

    return out;
}

const COLOR4D grRed( 1, 0, 0, 1 );
const COLOR4D grBlue( 0, 0, 1, 1 );
} // namespace


TEST( GuiGrBasic, PenSelection )
{
    RECORDING_DC dc;
    // Leaves an empty brush, which the zero-width check further down depends on; calls the reset
    // itself may make are then dropped from the log.
    GRResetBrush( &dc );
    dc.Calls().clear();

    // A dotted pen is a user dash of 1 on, 3 off; as that is not the style asked for, the next
    // identical request makes a new pen again.
    GRSetColorPen( &dc, grRed, 3, wxPENSTYLE_DOT );
    GRSetColorPen( &dc, grRed, 3, wxPENSTYLE_DOT );
    std::vector<DC_CALL> pens = dc.Of( "pen" );
    ASSERT_EQ( pens.size(), 2u );
    EXPECT_EQ( pens[0].pen.GetStyle(), wxPENSTYLE_USER_DASH );
    // GetDashes returns the count and points into the pen's own array, so the pointer is good only
    // while pens[0] lives.
    wxDash* dashes = nullptr;
    ASSERT_EQ( pens[0].pen.GetDashes( &dashes ), 2 );
    EXPECT_EQ( dashes[0], 1 );
    EXPECT_EQ( dashes[1], 3 );
    // Copies of a wxPen share their reference data, so different pointers mean that a second pen
    // was built and equal pointers that the same one was used again.
    EXPECT_NE( pens[0].pen.GetRefData(), pens[1].pen.GetRefData() );

    // A solid pen equal to the current one is kept.
    dc.Calls().clear();
    GRSetColorPen( &dc, grRed, 3 );
    GRSetColorPen( &dc, grRed, 3 );
    pens = dc.Of( "pen" );
    // The device context still receives a pen on both calls; what is saved is building a new one.
    ASSERT_EQ( pens.size(), 2u );
    EXPECT_EQ( pens[0].pen.GetRefData(), pens[1].pen.GetRefData() );
    EXPECT_EQ( pens[1].pen.GetColour(), *wxRED );

    // Thin lines under an empty brush take one device pixel; width 0 under a solid brush hides.
    dc.SetUserScale( 0.1, 0.1 );
    // At a scale of 0.1 one device pixel covers 1 / 0.1 = 10 logical units, so width 0 becomes 10.
    GRSetColorPen( &dc, grRed, 0 );
    EXPECT_EQ( dc.GetPen().GetWidth(), 10 );
    GRSetBrush( &dc, grRed, true );
    GRSetColorPen( &dc, grRed, 0 );
    EXPECT_EQ( dc.GetPen().GetStyle(), wxPENSTYLE_TRANSPARENT );
}


TEST( GuiGrBasic, BrushCacheAndBlackPrinting )
{
    RECORDING_DC dc;
    RECORDING_DC other;
    GRResetBrush( &dc );
    dc.Calls().clear();

    GRSetBrush( &dc, grRed, true );
    GRSetBrush( &dc, grRed, true );
    // The second identical request never reaches the context. Below, a change of the fill flag
    // alone counts as a new brush, and so does the same brush on another context.
    EXPECT_EQ( dc.Of( "brush" ).size(), 1u );
    GRSetBrush( &dc, grRed, false );
    GRSetBrush( &other, grRed, false );
    EXPECT_EQ( dc.Of( "brush" ).size(), 2u );
    EXPECT_EQ( other.Of( "brush" ).size(), 1u );

    GRResetBrush( &dc );
    dc.Calls().clear();
    GRSetBrush( &dc, grRed, false );
    EXPECT_EQ( dc.Of( "brush" ).size(), 1u );

    GRForceBlackPen( true );
    EXPECT_TRUE( GetGRForceBlackPenState() );
    dc.Calls().clear();
    GRFilledCircle( &dc, VECTOR2I( 50, 60 ), 10, 2, grRed, grBlue );
    // The switch is global, and a failing ASSERT_EQ leaves the test at once, so it is turned off
    // before the checks to keep later tests from drawing in black.
    GRForceBlackPen( false );

    ASSERT_EQ( dc.Of( "ellipse" ).size(), 1u );
    const DC_CALL ellipse = dc.Of( "ellipse" )[0];
    // Centre (50, 60) with radius 10 gives the box corner (40, 50) and a size of 20 by 20; the pen
    // width of 2 does not enlarge it.
    EXPECT_EQ( ellipse.values, ( LINE_VALUES{ 40, 50, 20, 20 } ) );
    EXPECT_EQ( ellipse.pen.GetColour(), *wxBLACK );
    EXPECT_EQ( ellipse.brush.GetColour(), *wxBLACK );
    EXPECT_EQ( ellipse.brush.GetStyle(), wxBRUSHSTYLE_SOLID );
}


TEST( GuiGrBasic, SegmentOutlines )
{
    RECORDING_DC dc;
    GRResetBrush( &dc );

    // At width 2 the segment collapses to its axis, a single line without caps.
    GRSegmentOutline( &dc, VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ), 2, grRed );
    EXPECT_EQ( grValuesOf( dc, "line" ), ( std::vector<LINE_VALUES>{ { 0, 0, 100, 0 } } ) );
    EXPECT_TRUE( dc.Of( "arc" ).empty() );

    dc.Calls().clear();
    GRSegmentOutline( &dc, VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ), 10, grRed );
    // Half the width, 5, goes to either side of the axis. Sides and caps form one loop: (0,5) to
    // (100,5), the cap to (100,-5), back to (0,-5), and the cap to (0,5).
    EXPECT_EQ( grValuesOf( dc, "line" ), ( std::vector<LINE_VALUES>{ { 0, 5, 100, 5 }, { 100, -5, 0, -5 } } ) );
    EXPECT_EQ( grValuesOf( dc, "arc" ),
               ( std::vector<LINE_VALUES>{ { 0, -5, 0, 5, 0, 0 }, { 100, 5, 100, -5, 100, 0 } } ) );
    EXPECT_EQ( dc.Of( "line" )[0].brush.GetStyle(), wxBRUSHSTYLE_TRANSPARENT );

    // Turned a quarter: the sides lie on either side of the axis.
    dc.Calls().clear();
    GRSegmentOutline( &dc, VECTOR2I( 0, 0 ), VECTOR2I( 0, 100 ), 10, grRed );
    EXPECT_EQ( grValuesOf( dc, "line" ), ( std::vector<LINE_VALUES>{ { -5, 0, -5, 100 }, { 5, 100, 5, 0 } } ) );

    // Axes mirrored against each other: the caps run the other way.
    dc.Calls().clear();
    dc.SetAxisOrientation( true, true );
    GRSegmentOutline( &dc, VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ), 10, grRed );
    // A wxDC arc runs counterclockwise from its start point, so with y mirrored each cap swaps its
    // end points to keep bulging outwards.
    EXPECT_EQ( grValuesOf( dc, "arc" ),
               ( std::vector<LINE_VALUES>{ { 0, 5, 0, -5, 0, 0 }, { 100, -5, 100, 5, 100, 0 } } ) );
}


TEST( GuiGrBasic, RectanglesAndPolygons )
{
    RECORDING_DC dc;

    GRRect( &dc, VECTOR2I( 0, 0 ), VECTOR2I( 10, 20 ), 1, grRed );
    // Starts at (0, 0), which shows that the rectangle leaves the pen position at its first
    // corner.
    GRLineTo( &dc, 5, 5, 1, grRed );
    EXPECT_EQ( grValuesOf( dc, "line" ), ( std::vector<LINE_VALUES>{ { 0, 0, 0, 20 },
                                                                     { 0, 20, 10, 20 },
                                                                     { 10, 20, 10, 0 },
                                                                     { 10, 0, 0, 0 },
                                                                     { 0, 0, 5, 5 } } ) );

    const VECTOR2I open[] = { { 0, 0 }, { 10, 0 }, { 0, 10 } };
    const VECTOR2I closed[] = { { 0, 0 }, { 10, 0 }, { 0, 10 }, { 0, 0 } };

    dc.Calls().clear();
    GRClosedPoly( &dc, 3, open, false, 1, grRed, grRed );
    EXPECT_EQ( grValuesOf( dc, "line" ),
               ( std::vector<LINE_VALUES>{ { 0, 0, 10, 0 }, { 10, 0, 0, 10 }, { 0, 10, 0, 0 } } ) );

    dc.Calls().clear();
    GRClosedPoly( &dc, 4, closed, false, 1, grRed, grRed );
    // The repeated first point already closes the shape, so no fourth line of zero length is
    // added.
    EXPECT_EQ( dc.Of( "line" ).size(), 3u );

    dc.Calls().clear();
    GRClosedPoly( &dc, 3, open, true, grBlue );
    ASSERT_EQ( dc.Of( "polygon" ).size(), 1u );
    EXPECT_EQ( dc.Of( "polygon" )[0].values, ( LINE_VALUES{ 0, 0, 10, 0, 0, 10 } ) );
    EXPECT_EQ( dc.Of( "polygon" )[0].brush.GetColour(), *wxBLUE );

    // One point: nothing drawn, the position moves there.
    dc.Calls().clear();
    const VECTOR2I single[] = { { 7, 8 } };
    GRPoly( &dc, 1, single, false, 1, grRed, grRed );
    EXPECT_TRUE( dc.Of( "line" ).empty() );
    // The position cannot be read directly, so a line drawn from it reveals where it is.
    GRLineTo( &dc, 0, 0, 1, grRed );
    EXPECT_EQ( grValuesOf( dc, "line" ), ( std::vector<LINE_VALUES>{ { 7, 8, 0, 0 } } ) );
}


TEST( GuiGrBasic, DrawsOnAMemoryContext )
{
    wxBitmap   bitmap( 40, 40, 24 );
    wxMemoryDC dc( bitmap );
    dc.SetBackground( *wxWHITE_BRUSH );
    dc.Clear();
    GRResetBrush( &dc );

    GRFilledRect( &dc, 5, 5, 30, 30, 1, grBlue, grBlue );
    GRLine( &dc, 0, 36, 39, 36, 1, grRed );
    // The bitmap has to be released from the context before its pixels are read.
    dc.SelectObject( wxNullBitmap );

    wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ( wxColour( image.GetRed( 15, 15 ), image.GetGreen( 15, 15 ), image.GetBlue( 15, 15 ) ), *wxBLUE );
    EXPECT_EQ( wxColour( image.GetRed( 20, 36 ), image.GetGreen( 20, 36 ), image.GetBlue( 20, 36 ) ), *wxRED );
    EXPECT_EQ( wxColour( image.GetRed( 2, 2 ), image.GetGreen( 2, 2 ), image.GetBlue( 2, 2 ) ), *wxWHITE );
}
