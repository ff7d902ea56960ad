/*
 * Checks the overlay item on its own, without the diff manager, by drawing it into a recording
 * graphics layer and comparing the recorded calls. Hit tests are run with world points derived
 * from the scale, since buttons keep their size in pixels while boxes are in world units.
 * Providers are lambdas over local data, so a test can change the data and draw again. Hovering is
 * set directly by index, and the highlight buttons depend on it for both drawing and hit testing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <diff_overlay_item.h>
#include <gal/recording_gal.h>
#include <view/view.h>

#include "assert_recorder.h"

using QOGFX::GAL_CALL;
using QOGFX::RECORDING_GAL;
using QOGFX::PREVIEW::DIFF_OVERLAY_ITEM;

namespace
{
/// A view drawing through a recording graphics layer at aScale pixels per world unit.
struct OVERLAY_CANVAS
{
    explicit OVERLAY_CANVAS( double aScale )
    {
        gal.SetWorldScale( aScale );
        view.SetGAL( &gal );
    }

    ~OVERLAY_CANVAS() { view.SetGAL( nullptr ); }

    // Declared before the view, which holds a pointer to it, so the view is destroyed first.
    RECORDING_GAL gal;
    QOGFX::VIEW   view;
};


// The identifiers are default ones: the item tests depend on whether there are any, not on their
// values.
DIFF_ITEM_HIGHLIGHT overlayHighlight( const BOX2I& aBox, bool aOutline, size_t aIds )
{
    DIFF_ITEM_HIGHLIGHT highlight;
    highlight.box = aBox;
    highlight.color = COLOR4D( 1.0, 0.5, 0.0, 1.0 );
    highlight.outline = aOutline;

    for( size_t i = 0; i < aIds; ++i )
        highlight.itemIds.emplace_back();

    return highlight;
}


/// The alphas of the calls named aName.
std::vector<double> overlayAlphas( const RECORDING_GAL& aGal, const std::string& aName )
{
    std::vector<double> alphas;

    // The fourth argument is the alpha. Rounding to two decimals lets values such as 0.65 be
    // compared exactly.
    for( const GAL_CALL& call : aGal.CallsNamed( aName ) )
        alphas.push_back( std::round( call.m_Args[3] * 100 ) / 100 );

    return alphas;
}
} // namespace


TEST( DiffOverlayItem, BoxItemDrawsTheBoxOnly )
{
    OVERLAY_CANVAS    canvas( 0.01 );
    DIFF_OVERLAY_ITEM item( BOX2I( VECTOR2I( 10, 20 ), VECTOR2L( 100, 50 ) ) );

    EXPECT_EQ( item.ViewGetLayers(), std::vector<int>{ 286 } );
    EXPECT_EQ( item.Type(), NOT_USED );

    item.ViewDraw( 286, &canvas.view );
    // The rectangle is recorded as two corners, so origin (10, 20) and size 100 x 50 end at (110,
    // 70).
    EXPECT_EQ( canvas.gal.GetTexts(), ( std::vector<std::string>{ "SetLineWidth(2)", "SetStrokeColor(0, 0.8, 0, 1)",
                                                                   "SetFillColor(0, 0.8, 0, 0.1)", "EnableStroke(1)",
                                                                   "EnableFill(1)", "DrawRectangle(10, 20, 110, 70)" } ) );
    EXPECT_EQ( item.HitTestButton( VECTOR2I( 100, 10 ), &canvas.view ), 0 );

    // The view never culls it, whatever its box.
    for( const BOX2I& box : { BOX2I(), BOX2I( VECTOR2I( 5, 5 ), VECTOR2L( 1, 1 ) ) } )
    {
        DIFF_OVERLAY_ITEM other( box );
        // The box runs from -2147483647 to 2147483647 on both axes. Its width of 2 x 2147483647 =
        // 4294967294 does not fit 32 bits, hence the LL literals.
        EXPECT_EQ( other.GetViewBoundingBox().GetOrigin(), VECTOR2I( -2147483647, -2147483647 ) );
        EXPECT_EQ( other.GetViewBoundingBox().GetWidth(), 4294967294LL );
        EXPECT_EQ( other.GetViewBoundingBox().GetHeight(), 4294967294LL );
    }

    // A view without a graphics layer draws nothing.
    QOGFX::VIEW bare;
    // Nothing is recorded to compare here; the two calls pass by returning without a crash.
    item.ViewDraw( 286, &bare );
    item.ViewDraw( 286, nullptr );
}


TEST( DiffOverlayItem, ButtonHitTestsKeepTheirPixelSize )
{
    for( double scale : { 0.01, 0.02 } )
    {
        SCOPED_TRACE( scale );
        // World units per pixel: 100 at the first scale and 50 at the second, so the same pixel
        // layout is checked at two world sizes.
        const double      wpp = 1.0 / scale;
        OVERLAY_CANVAS    canvas( scale );
        DIFF_OVERLAY_ITEM item( BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 100000, 50000 ) ) );
        item.SetShowButtons( true );

        // Left edge of a button, counted from the box's right edge in steps of 85 pixels. At 100
        // units a pixel index 0 gives 100000 - 8500 = 91500, at 50 units 95750.
        auto left = [&]( int aIndex )
        {
            return int( 100000 - ( aIndex + 1 ) * 85 * wpp );
        };

        const int top = int( -25 * wpp );
        const int mid = top + int( 10 * wpp );

        struct CASE
        {
            const char* name;
            int         x;
            int         y;
            int         code;
        };

        // Buttons are 80 x 20 pixels with 5 pixels between them. At 100 units a pixel the
        // rightmost spans 91500 to 99500 and the next one ends at 91000, so the gap case at 91300
        // hits neither. Edges count as hits on all sides, and one unit further right misses. Codes
        // are 1 for Approve, 2 for Reject, 3 for View Diff and 0 for no button.
        for( const CASE& c : { CASE{ "right", left( 0 ) + 10, mid, 3 }, CASE{ "middle", left( 1 ) + 10, mid, 1 },
                               CASE{ "left", left( 2 ) + 10, mid, 2 },
                               CASE{ "gap", left( 0 ) - int( 2 * wpp ), mid, 0 },
                               CASE{ "left edge", left( 0 ), top, 3 },
                               CASE{ "right edge", left( 0 ) + int( 80 * wpp ), top + int( 20 * wpp ), 3 },
                               CASE{ "beyond", left( 0 ) + int( 80 * wpp ) + 1, mid, 0 },
                               CASE{ "inside the box", 50000, 100, 0 } } )
        {
            EXPECT_EQ( item.HitTestButton( VECTOR2I( c.x, c.y ), &canvas.view ), c.code ) << c.name;
        }

        // Highlight buttons: 65 x 18 px ending at the highlight's right edge, 2540 above it.
        DIFF_ITEM_HIGHLIGHT highlight = overlayHighlight( BOX2I( VECTOR2I( 10000, 20000 ), VECTOR2L( 30000, 10000 ) ),
                                                          true, 1 );
        item.SetHighlightProvider( [&]() { return std::vector<DIFF_ITEM_HIGHLIGHT>{ highlight }; } );
        item.ViewDraw( 286, &canvas.view );

        // The 18 pixels scale with the zoom but the 2540 are world units and do not: the top is
        // 20000 - 1800 - 2540 = 15660 at 100 units a pixel and 16560 at 50.
        const int buttonTop = int( 20000 - 18 * wpp - 2540 );
        const int buttonY = buttonTop + int( 9 * wpp );
        EXPECT_EQ( item.HitTestItemButton( VECTOR2I( 39990, buttonY ), &canvas.view ), 0 ) << "nothing hovered";
        // The result tells whether the index changed; -1, meaning nothing hovered, is the starting
        // value.
        EXPECT_FALSE( item.SetHoveredIndex( -1 ) );
        EXPECT_TRUE( item.SetHoveredIndex( 0 ) );

        struct ITEM_CASE
        {
            const char*  name;
            VECTOR2I     point;
            QOGFX::VIEW* view;
            int          code;
        };

        QOGFX::VIEW bare;

        // Approve begins 130 pixels left of the highlight's right edge, at x = 27000 for 100 units
        // a pixel, and one unit less misses. Without a view or a graphics layer there is no scale
        // to size the buttons, so the answer is 0.
        for( const ITEM_CASE& c : { ITEM_CASE{ "reject", { 39990, buttonY }, &canvas.view, 2 },
                                    ITEM_CASE{ "approve", { int( 40000 - 130 * wpp ), buttonTop }, &canvas.view, 1 },
                                    ITEM_CASE{ "left of both", { int( 40000 - 130 * wpp ) - 1, buttonY }, &canvas.view, 0 },
                                    ITEM_CASE{ "on the highlight", { 20000, 25000 }, &canvas.view, 0 },
                                    ITEM_CASE{ "no view", { 39990, buttonY }, nullptr, 0 },
                                    ITEM_CASE{ "no graphics layer", { 39990, buttonY }, &bare, 0 } } )
        {
            EXPECT_EQ( item.HitTestItemButton( c.point, c.view ), c.code ) << c.name;
        }

        // The provider returns one highlight, so index 5 points past the list and must give no hit
        // instead of an access out of range.
        item.SetHoveredIndex( 5 );
        EXPECT_EQ( item.HitTestItemButton( VECTOR2I( 39990, buttonY ), &canvas.view ), 0 ) << "stale index";
    }
}


TEST( DiffOverlayItem, HighlightsAndTheirButtons )
{
    OVERLAY_CANVAS canvas( 0.01 );
    canvas.gal.SetDepthRange( VECTOR2D( 0, 10 ) ); // the buttons' depth is refused; drawing goes on

    std::vector<DIFF_ITEM_HIGHLIGHT> highlights = {
        overlayHighlight( BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 1000, 1000 ) ), true, 1 ),
        overlayHighlight( BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 0, 1000 ) ), true, 1 ),
        overlayHighlight( BOX2I( VECTOR2I( 5000, 0 ), VECTOR2L( 1000, 1000 ) ), true, 0 ),
        overlayHighlight( BOX2I( VECTOR2I( 9000, 0 ), VECTOR2L( 1000, 1000 ) ), false, 1 ),
    };

    DIFF_OVERLAY_ITEM item( BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 5, 5 ) ) );
    // Captured by reference, so clearing the vector further down changes what the item gets at its
    // next draw.
    item.SetHighlightProvider( [&]() { return highlights; } );
    item.SetHoveredIndex( 0 );

    ASSERT_RECORDER recorder;
    // The recorder has to exist before this draw, as the refused depth raises its assertion here.
    item.ViewDraw( 286, &canvas.view );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "SetLayerDepth: below minimum" ) ) );

    // Fills at 0.2 (the zero-wide one skipped), outlines at 0.9 hovered and 0.65 else, then the two
    // buttons; the box itself is not drawn.
    EXPECT_EQ( overlayAlphas( canvas.gal, "SetFillColor" ), ( std::vector<double>{ 0.1, 0.2, 0.2, 0.2, 0.9, 0.9 } ) );
    // The leading 1 is again the box's setup. Two outlines follow, because the second highlight
    // has no width and the fourth asks for no outline.
    EXPECT_EQ( overlayAlphas( canvas.gal, "SetStrokeColor" ),
               ( std::vector<double>{ 1, 0.9, 0.65, 1, 1, 1, 1 } ) );
    // Three fills, two outlines and two button backgrounds.
    EXPECT_EQ( canvas.gal.CallsNamed( "DrawRectangle" ).size(), 3u + 2u + 2u );
    EXPECT_FALSE( canvas.gal.CallsNamed( "DrawGlyph" ).empty() );

    std::vector<GAL_CALL> widths = canvas.gal.CallsNamed( "SetLineWidth" );
    // Guards the indexing below, which would read past the end of a shorter list.
    ASSERT_GE( widths.size(), 3u );
    EXPECT_EQ( widths[1].m_Args[0], 0 );
    EXPECT_EQ( widths[2].m_Args[0], 2540 );

    // An empty list draws neither highlights nor the box.
    highlights.clear();
    canvas.gal.ClearCalls();
    item.ViewDraw( 286, &canvas.view );
    // Having a highlight provider is enough to suppress the box, even when it returns nothing.
    EXPECT_TRUE( canvas.gal.CallsNamed( "DrawRectangle" ).empty() );
    EXPECT_TRUE( canvas.gal.CallsNamed( "DrawGlyph" ).empty() );
}


TEST( DiffOverlayItem, WiringGuides )
{
    struct CASE
    {
        const char*              name;
        VECTOR2I                 end;
        std::vector<std::string> lines;
    };

    // At this scale a dash covers 10000 units and a gap 5000: the first dash ends at 10000 and the
    // second runs from 15000 to the guide's end at 25000. A guide of no length gets no dashes.
    for( const CASE& c : { CASE{ "long", { 25000, 0 }, { "DrawLine(0, 0, 10000, 0)", "DrawLine(15000, 0, 25000, 0)" } },
                           CASE{ "shorter than a unit", { 0, 0 }, {} } } )
    {
        SCOPED_TRACE( c.name );
        OVERLAY_CANVAS            canvas( 0.01 );
        WIRING_GUIDE_PREVIEW_DATA guide;
        guide.end = c.end;

        DIFF_OVERLAY_ITEM item( BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 5, 5 ) ) );
        item.SetWiringGuideProvider( [&]() { return std::vector<WIRING_GUIDE_PREVIEW_DATA>{ guide }; } );
        item.ViewDraw( 286, &canvas.view );

        std::vector<std::string> lines;

        for( const GAL_CALL& call : canvas.gal.CallsNamed( "DrawLine" ) )
            lines.push_back( call.Text() );

        EXPECT_EQ( lines, c.lines );

        std::vector<GAL_CALL> circles = canvas.gal.CallsNamed( "DrawCircle" );
        // Both ends get their circle even when the guide has no length and no line is drawn.
        ASSERT_EQ( circles.size(), 2u );
        EXPECT_EQ( circles[0].Text(), "DrawCircle(0, 0, 3000)" );
        EXPECT_EQ( circles[1].m_Args[2], 3000 );

        // The box is drawn with the guides' stroke, fill off.
        EXPECT_EQ( canvas.gal.GetNames().back(), "DrawRectangle" );
        EXPECT_FALSE( canvas.gal.IsFillEnabled() );
        EXPECT_EQ( canvas.gal.GetLineWidth(), 1500 );
    }
}
