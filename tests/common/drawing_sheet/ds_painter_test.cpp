/*
 * Checks the drawing sheet painter by letting it draw onto a GAL that records calls instead of
 * drawing, then comparing those calls with the expected ones. Draw asks the painter's render
 * settings for colours and the default pen width, so several tests change the settings before
 * drawing. The order of the calls matters, since stroke, fill, colour and width have to be set
 * before the shape that uses them. Colour choice, the derived layer colours and theme loading are
 * tested on the settings alone, and the last test covers the tables that translate stored grid
 * options.
 */
#include <gtest/gtest.h>

#include <climits>

#include <color_settings.h>
#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_draw_item.h>
#include <drawing_sheet/ds_painter.h>
#include <gal/recording_gal.h>
#include <gal_display_option_tables.h>
#include <page_info.h>

#include "../test_items.h"
#include "../text/stub_font.h"

using QOGFX::DS_PAINTER;
using QOGFX::DS_RENDER_SETTINGS;
using QOGFX::RECORDING_GAL;

namespace
{
/// A view item that is no design item.
class PAINTER_TEST_VIEW_ITEM : public QOGFX::VIEW_ITEM
{
public:
    wxString         GetClassName() const override { return wxS( "PAINTER_TEST_VIEW_ITEM" ); }
    BOX2I            GetViewBoundingBox() const override { return BOX2I(); }
    std::vector<int> ViewGetLayers() const override { return { 0 }; }
};


/// A stub font that keeps the stroke width it was asked to draw with.
class PAINTER_TEST_FONT : public STUB_FONT
{
public:
    PAINTER_TEST_FONT() : STUB_FONT( false ) {}

    void GetTextAsGlyphs( QOFONT::GLYPH_LIST& aGlyphs, const wxString& aText, const VECTOR2I& aPosition,
                          const TEXT_ATTRIBUTES& aAttributes, const QOFONT::METRICS& aMetrics ) const override
    {
        // The width is noted before the call is passed on, and the base stub still produces the
        // glyphs, so the painter has something to draw.
        m_strokeWidth = aAttributes.m_StrokeWidth;
        m_text = aText;
        STUB_FONT::GetTextAsGlyphs( aGlyphs, aText, aPosition, aAttributes, aMetrics );
    }

    // These are mutable because the const GetTextAsGlyphs writes them. The initial -1 is no usable
    // width, so a test can tell that the font was not asked to draw at all.
    mutable int      m_strokeWidth = -1;
    mutable wxString m_text;
};


std::vector<std::string> painterCallTexts( const RECORDING_GAL& aGal )
{
    return aGal.GetTexts();
}
} // namespace


TEST( DrawingSheetPainter, RefusesWhatItDoesNotKnow )
{
    RECORDING_GAL          gal;
    DS_PAINTER             painter( &gal );
    PAINTER_TEST_VIEW_ITEM notAnItem;
    // TEST_ITEM is a design item, unlike notAnItem, so these two have to be refused by their type
    // rather than by their class.
    TEST_ITEM              before( ORVIL_T( 92 ) );
    TEST_ITEM              after( ORVIL_T( 99 ) );

    for( const QOGFX::VIEW_ITEM* item : std::vector<const QOGFX::VIEW_ITEM*>{ nullptr, &notAnItem, &before, &after } )
        EXPECT_FALSE( painter.Draw( item, LAYER_DRAWINGSHEET ) );

    // A refusal must come before the painter touches the GAL, or it would leave a changed colour
    // or stroke state behind.
    EXPECT_TRUE( gal.GetCalls().empty() );
    EXPECT_EQ( painter.GetSettings()->GetDefaultPenWidth(), 0 );
}


TEST( DrawingSheetPainter, LinesRectanglesAndPenWidths )
{
    struct CASE
    {
        int  stored;
        int  defaultWidth;
        bool rect;
        int  drawn;
    };

    // A stored width of 0 takes the default 5, and a stored 7 stays above it. When neither is
    // positive the result is 1, so a negative width such as -3 never reaches the GAL.
    for( const CASE& c : { CASE{ 0, 0, false, 1 }, CASE{ 0, 5, false, 5 }, CASE{ 7, 5, true, 7 },
                           CASE{ -3, 0, true, 1 } } )
    {
        // A new GAL for each case keeps the recorded calls of earlier cases out of the comparison.
        RECORDING_GAL gal;
        DS_PAINTER    painter( &gal );
        painter.GetSettings()->SetDefaultPenWidth( c.defaultWidth );

        DS_DRAW_ITEM_LINE line( nullptr, 0, { 1, 2 }, { 30, 40 }, c.stored );
        DS_DRAW_ITEM_RECT rect( nullptr, 0, { 1, 2 }, { 30, 40 }, c.stored );
        // The cast gives both branches of the conditional a common type, since the line and
        // rectangle pointers do not convert to each other.
        ASSERT_TRUE( painter.Draw( c.rect ? static_cast<DS_DRAW_ITEM_BASE*>( &rect ) : &line, 0 ) );

        const std::string width = "SetLineWidth(" + std::to_string( c.drawn ) + ")";
        // Without a peer or flags the item takes the normal colour, DARKRED, whose red part is the
        // 0.5176470588 seen here. The last two numbers of each shape are its end point, not its
        // size.
        EXPECT_EQ( painterCallTexts( gal ),
                   ( std::vector<std::string>{ "EnableStroke(1)", "EnableFill(0)",
                                               "SetStrokeColor(0.5176470588, 0, 0, 1)", width,
                                               c.rect ? "DrawRectangle(1, 2, 30, 40)" : "DrawLine(1, 2, 30, 40)" } ) );
    }
}


TEST( DrawingSheetPainter, ItemColours )
{
    DS_RENDER_SETTINGS settings;
    const COLOR4D      normal = settings.GetNormalColor();
    const COLOR4D      own( 0.1, 0.2, 0.3, 1.0 );

    EXPECT_EQ( normal, COLOR4D( DARKRED ) );
    EXPECT_EQ( settings.GetSelectedColor(), normal.Brightened( 0.5 ) );

    struct CASE
    {
        const char*    name;
        EDA_ITEM_FLAGS flags;
        bool           ownColour;
        COLOR4D        expected;
    };

    // The cases go from the strongest rule to the weakest: brightened wins over selected, selected
    // over the text's own colour, and that over the normal colour. UNSPECIFIED as text colour
    // means that the text has none of its own.
    for( const CASE& c : { CASE{ "brightened and selected", BRIGHTENED | SELECTED, true, COLOR4D( 0, 1, 0, 0.9 ) },
                           CASE{ "selected", SELECTED, true, normal.Brightened( 0.5 ) },
                           CASE{ "own colour", 0, true, own },
                           CASE{ "plain", 0, false, normal } } )
    {
        SCOPED_TRACE( c.name );
        DS_DRAW_ITEM_TEXT text( unityScale, nullptr, 0, wxS( "t" ), { 0, 0 }, { 10, 10 }, 0, nullptr, false, false,
                                c.ownColour ? own : COLOR4D::UNSPECIFIED );
        text.SetFlags( c.flags );
        EXPECT_EQ( settings.GetColor( &text, 0 ), c.expected );
    }

    // Only texts have a colour of their own; non-items take the normal colour.
    PAINTER_TEST_VIEW_ITEM notAnItem;
    EXPECT_EQ( settings.GetColor( nullptr, 0 ), normal );
    EXPECT_EQ( settings.GetColor( &notAnItem, 0 ), normal );
}


TEST( DrawingSheetPainter, TextsShapesAndPage )
{
    RECORDING_GAL     gal;
    DS_PAINTER        painter( &gal );
    PAINTER_TEST_FONT font;
    painter.GetSettings()->SetDefaultPenWidth( 3 );

    // Text: colours first, then the glyphs, with the stroke width at least the default.
    DS_DRAW_ITEM_TEXT text( unityScale, nullptr, 0, wxS( "ab" ), { 5, 6 }, { 100, 100 }, 0, &font );
    text.SetFlags( SELECTED );
    ASSERT_TRUE( painter.Draw( &text, 0 ) );
    std::vector<std::string> names = gal.GetNames();
    // The checks below index the first three names, so a shorter recording has to stop the test
    // here.
    ASSERT_GE( names.size(), 3u );
    EXPECT_EQ( names[0], "SetStrokeColor" );
    EXPECT_EQ( names[1], "SetFillColor" );
    // The text is selected, so the recorded red part must be the one of the selected colour.
    EXPECT_EQ( gal.GetCalls()[0].m_Args[0], static_cast<DS_RENDER_SETTINGS*>( painter.GetSettings() )
                                                    ->GetSelectedColor().r );
    EXPECT_EQ( names[2], "DrawGlyph" );
    EXPECT_EQ( font.m_strokeWidth, std::max( text.GetEffectiveTextPenWidth( 0 ), 3 ) );

    // A text pen width of 1 is raised to the default 3, whereas the thickness of 9 set below is
    // larger than the default and is kept.
    DS_DRAW_ITEM_TEXT thin( unityScale, nullptr, 0, wxS( "ab" ), { 5, 6 }, { 10, 10 }, 1, &font );
    painter.Draw( &thin, 0 );
    EXPECT_EQ( font.m_strokeWidth, 3 );
    EXPECT_EQ( font.m_text, wxS( "ab" ) );

    text.SetTextThickness( 9 );
    painter.Draw( &text, 0 );
    EXPECT_EQ( font.m_strokeWidth, 9 );

    // Polygons: filled outer contours, no stroke, no width.
    gal.ClearCalls();
    DS_DRAW_ITEM_POLYPOLYGONS shape( nullptr, 0, { 0, 0 }, 4 );
    SHAPE_POLY_SET&           set = shape.GetPolygons();
    set.NewOutline();

    for( VECTOR2I p : { VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ) } )
        set.Append( p );

    set.NewHole();

    // The -1 picks the last outline and the 0 its first hole. With the default arguments these
    // points would extend the outer contour instead.
    for( VECTOR2I p : { VECTOR2I( 2, 1 ), VECTOR2I( 8, 1 ), VECTOR2I( 8, 8 ) } )
        set.Append( p, -1, 0 );

    set.NewOutline();
    // A second outline with a single point shows that the painter passes on every outline, however
    // small.
    set.Append( VECTOR2I( 20, 20 ) );
    ASSERT_TRUE( painter.Draw( &shape, 0 ) );
    EXPECT_EQ( gal.GetNames(), ( std::vector<std::string>{ "SetFillColor", "EnableFill", "EnableStroke", "DrawPolygon",
                                                            "DrawPolygon" } ) );
    // The hole's points are missing from the call, as the painter hands over the outer contour
    // alone. The item's pen width of 4 leads to no SetLineWidth.
    EXPECT_EQ( gal.GetTexts()[3], "DrawPolygon(0, 0, 10, 0, 10, 10)" );
    EXPECT_EQ( gal.GetTexts()[4], "DrawPolygon(20, 20)" );

    // Page: outline and the origin marker's circle and cross, all in the border colour.
    gal.ClearCalls();
    DS_DRAW_ITEM_PAGE page( { 297, 210 }, { 50, 60 }, 5.0 );
    // The flag must have no effect: the page keeps the border colour where another item would be
    // drawn brightened.
    page.SetFlags( BRIGHTENED );
    ASSERT_TRUE( painter.Draw( &page, 0 ) );
    // The line width is the default 3 set above. The cross reaches 5, the marker's radius, to each
    // side of (50, 60), so its first stroke runs from (45, 55) to (55, 65).
    EXPECT_EQ( gal.GetTexts(), ( std::vector<std::string>{ "EnableStroke(1)", "SetStrokeColor(0.4, 0.4, 0.4, 1)",
                                                            "EnableFill(0)", "SetLineWidth(3)",
                                                            "DrawRectangle(0, 0, 297, 210)",
                                                            "SetStrokeColor(0.4, 0.4, 0.4, 1)", "DrawCircle(50, 60, 5)",
                                                            "DrawLine(45, 55, 55, 65)", "DrawLine(55, 55, 45, 65)" } ) );

    gal.ClearCalls();
    PAGE_INFO paper( wxS( "A4" ), 100, 50 );
    // The page size is multiplied by the scale, so 100 by 50 at scale 10 gives 1000 by 500. The
    // rectangle is the last call, so no origin marker follows it.
    painter.DrawBorder( &paper, 10 );
    EXPECT_EQ( gal.GetTexts().back(), "DrawRectangle(0, 0, 1000, 500)" );
}


TEST( DrawingSheetPainter, DerivedLayerColours )
{
    DS_RENDER_SETTINGS settings;

    // The constructor derived the tables from empty layer colours: every layer black.
    EXPECT_EQ( settings.GetSelectedLayerColors().size(), 1481u );

    const COLOR4D white( 1, 1, 1, 1 );
    const COLOR4D red( 1, 0, 0, 1 );

    settings.SetLayerColor( 5, white );
    settings.SetLayerColor( 6, red );
    settings.SetLayerColor( 288, COLOR4D( 0, 0, 0, 1 ) );

    // These layers sit on both sides of two limits. Those from 128 to 260 keep their colour when
    // selected, while 127 and 261 are brightened.
    for( int layer : { 127, 128, 260, 261 } )
        settings.SetLayerColor( layer, red );

    // Rebuilds the derived tables from the layer colours, so it has to follow the last
    // SetLayerColor.
    settings.Update();

    for( const auto* table : { &settings.GetBrightenedLayerColors(), &settings.GetSelectedLayerColors(),
                               &settings.GetDimmedLayerColors(), &settings.GetDarkLayerColors() } )
    {
        EXPECT_EQ( table->size(), 1481u );
    }

    // The derived colours are the result of floating point arithmetic and are compared with a
    // tolerance. Colours that are copied unchanged are compared exactly further down.
    auto near = []( const COLOR4D& aActual, const COLOR4D& aExpected )
    {
        return std::abs( aActual.r - aExpected.r ) < 1e-6 && std::abs( aActual.g - aExpected.g ) < 1e-6
               && std::abs( aActual.b - aExpected.b ) < 1e-6 && std::abs( aActual.a - aExpected.a ) < 1e-6;
    };

    // White cannot get any brighter, so its selected colour is tinted toward blue instead.
    EXPECT_TRUE( near( settings.GetSelectedLayerColors().at( 5 ), COLOR4D( 0.8, 0.8, 1, 1 ) ) );
    EXPECT_TRUE( near( settings.GetDimmedLayerColors().at( 6 ), COLOR4D( 0.2, 0, 0, 1 ) ) );
    // Brightening by half moves each part halfway to 1, so red becomes (1, 0.5, 0.5), and the dark
    // table halves the parts to give (0.5, 0, 0).
    EXPECT_TRUE( near( settings.GetBrightenedLayerColors().at( 6 ), COLOR4D( 1, 0.5, 0.5, 1 ) ) );
    EXPECT_TRUE( near( settings.GetDarkLayerColors().at( 6 ), COLOR4D( 0.5, 0, 0, 1 ) ) );

    // Red: luminance 0.299, brightened by 0.299^3 + 0.25.
    const double  x = 0.299 * 0.299 * 0.299 + 0.25;
    // The factor is 0.0267 + 0.25, about 0.2767. Red is already at 1, and green and blue rise from
    // 0 to the factor itself.
    const COLOR4D brightRed( 1, x, x, 1 );

    for( int layer : { 6, 127, 261 } )
        EXPECT_TRUE( near( settings.GetSelectedLayerColors().at( layer ), brightRed ) ) << layer;

    for( int layer : { 128, 260 } )
        EXPECT_EQ( settings.GetSelectedLayerColors().at( layer ), red ) << layer;

    // Layer 7 was given no colour and stays black in the table for selected layers.
    EXPECT_EQ( settings.GetSelectedLayerColors().at( 7 ), COLOR4D( 0, 0, 0, 1 ) );
}


TEST( DrawingSheetPainter, ThemesAndBackground )
{
    DS_RENDER_SETTINGS settings;
    EXPECT_FALSE( settings.IsBackgroundDark() );
    EXPECT_EQ( settings.GetFirstAuxColor(), COLOR4D( LIGHTGRAY ) );
    EXPECT_EQ( settings.GetSecondAuxColor(), COLOR4D( BLACK ) );

    COLOR_SETTINGS theme( wxS( "dark" ) );
    theme.SetColor( 1131, COLOR4D( 0, 0, 0, 1 ) );
    theme.SetColor( 1129, COLOR4D( 0.1, 0.1, 0.1, 1 ) );
    theme.SetColor( 1139, COLOR4D( 0.9, 0.9, 0, 1 ) );
    theme.SetColor( 300, COLOR4D( 0.3, 0.3, 0.3, 1 ) );
    // Kept from before the theme is loaded, because LoadColors replaces the normal colour but must
    // not derive the selected colour from it again.
    const COLOR4D selected = settings.GetSelectedColor();
    settings.LoadColors( &theme );

    // The two auxiliary colours follow the background: light gray and black before loading, dark
    // gray and white once it is dark.
    EXPECT_TRUE( settings.IsBackgroundDark() );
    EXPECT_EQ( settings.GetFirstAuxColor(), COLOR4D( DARKGRAY ) );
    EXPECT_EQ( settings.GetSecondAuxColor(), COLOR4D( WHITE ) );
    // The theme's entries 1129 and 1139 end up as the page border and normal colours, while entry
    // 300 is copied to the layer of the same number.
    EXPECT_EQ( settings.GetPageBorderColor(), COLOR4D( 0.1, 0.1, 0.1, 1 ) );
    EXPECT_EQ( settings.GetNormalColor(), COLOR4D( 0.9, 0.9, 0, 1 ) );
    EXPECT_EQ( settings.GetSelectedColor(), selected );
    EXPECT_EQ( settings.GetLayerColor( 300 ), COLOR4D( 0.3, 0.3, 0.3, 1 ) );
    EXPECT_EQ( settings.GetLayerColor( 260 ), COLOR4D::BLACK ); // outside the theme's ranges
}


TEST( DisplayOptionTables, StoredAndOptionValues )
{
    // The known values 0 to 2 must survive the way from stored number to option and back in both
    // tables.
    for( int32_t value : { 0, 1, 2 } )
    {
        EXPECT_EQ( GetOptionValue( gridDisplayModeValues, value ), value );
        EXPECT_EQ( GetOptionValue( gridSnapModeValues, value ), value );
        EXPECT_EQ( GetStoredValue( gridDisplayModeValues, GRID_DISPLAY_MODE( value ) ), value );
        EXPECT_EQ( GetStoredValue( gridSnapModeValues, GRID_SNAP_MODE( value ) ), value );
    }

    // These lie just outside the known range on both sides, plus the largest int. An unknown
    // stored number falls back to dots for the display and to always for the snap.
    for( int32_t stored : { -1, 3, INT_MAX } )
    {
        EXPECT_EQ( GetOptionValue( gridDisplayModeValues, stored ), GRID_DISPLAY_DOTS ) << stored;
        EXPECT_EQ( GetOptionValue( gridSnapModeValues, stored ), GRID_SNAP_ALWAYS ) << stored;
    }

    // The way back has a fallback too: an option value missing from the table is stored as 0.
    EXPECT_EQ( GetStoredValue( gridSnapModeValues, GRID_SNAP_MODE( 7 ) ), 0 );
    EXPECT_EQ( gridDisplayModeValues.size(), 3u );
}
