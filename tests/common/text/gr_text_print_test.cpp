/*
 * Prints text to a recording device context and inspects the drawing calls: pen widths, sketch
 * mode, and the split of an item into lines. For whole items a recording font also captures what
 * each layout was given before it draws. The remaining tests check that measuring evaluates
 * expressions and that reference designators are taken apart correctly.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <eda_text.h>
#include <font/font.h>
#include <gal/painter.h>
#include <gr_text.h>
#include <refdes_utils.h>

#include "../recording_dc.h"
#include "stub_font.h"
#include "../test_painter.h"


namespace
{
/// The built-in pen font, recording what each layout was asked for.
class PRINT_RECORDING_FONT : public QOFONT::STROKE_FONT
{
public:
    // Keeps copies, because the arguments arrive as references that may not outlive the call.
    struct LAYOUT
    {
        wxString        text;
        VECTOR2I        position;
        TEXT_ATTRIBUTES attributes;
    };

    // Records first and then hands over to the real font, so the strokes still reach the device.
    void GetTextAsGlyphs( QOFONT::GLYPH_LIST& aGlyphs, const wxString& aText, const VECTOR2I& aPosition,
                          const TEXT_ATTRIBUTES& aAttributes, const QOFONT::METRICS& aMetrics ) const override
    {
        layouts.push_back( { aText, aPosition, aAttributes } );
        QOFONT::STROKE_FONT::GetTextAsGlyphs( aGlyphs, aText, aPosition, aAttributes, aMetrics );
    }

    // Mutable because the overridden method is const.
    mutable std::vector<LAYOUT> layouts;
};

// Fixes all arguments but size, width and weight, the three that decide the pen.
void printTestText( RECORDING_DC& aDC, const VECTOR2I& aSize, int aWidth, bool aBold )
{
    GRPrintText( &aDC, VECTOR2I( 0, 0 ), COLOR4D( 0, 0, 0, 1 ), wxS( "AB" ), EDA_ANGLE(), aSize,
                 GR_TEXT_H_ALIGN_LEFT, GR_TEXT_V_ALIGN_BOTTOM, aWidth, false, aBold, nullptr,
                 QOFONT::METRICS::Default() );
}
} // namespace


TEST( GuiTextPrint, PenWidthsAndSketchMode )
{
    struct CASE
    {
        VECTOR2I size;
        int      width;
        bool     bold;
        int      pen;
        bool     sketch;
    };

    // A width of 0 picks the pen from the smaller magnitude: 1000 / 5 = 200 for bold, 1000 / 8 =
    // 125 otherwise, so { 2000, -1000 } also gives 125. A negative width asks for outlined strokes
    // of that width.
    const CASE cases[] = {
        { { 1000, 2000 }, 30, false, 30, false },
        { { 1000, 2000 }, -30, false, 30, true },
        { { 1000, 2000 }, 0, true, 200, false },
        { { 1000, 2000 }, 0, false, 125, false },
        { { -1000, 2000 }, 0, true, 200, false }, // mirrored: the pen of the magnitudes
        { { 2000, -1000 }, 0, false, 125, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.size.x << " " << c.width );
        RECORDING_DC dc;
        printTestText( dc, c.size, c.width, c.bold );

        std::vector<DC_CALL> lines = dc.Of( "line" );
        std::vector<DC_CALL> arcs = dc.Of( "arc" );
        // Without this the pen loop below would pass on an empty list.
        ASSERT_FALSE( lines.empty() );

        if( c.sketch )
        {
            ASSERT_FALSE( arcs.empty() );
            // The arc's values are start, end and centre, so the distance from the first point to
            // the last is the radius: (30 + 1) / 2 = 15 in whole numbers, with a tolerance of 1
            // for rounding.
            const std::vector<int>& a = arcs[0].values;
            EXPECT_NEAR( std::hypot( a[0] - a[4], a[1] - a[5] ), ( c.pen + 1 ) / 2, 1.0 );
        }
        else
        {
            EXPECT_TRUE( arcs.empty() );

            for( const DC_CALL& line : lines )
                ASSERT_EQ( line.pen.GetWidth(), c.pen );
        }
    }
}


TEST( GuiTextPrint, ItemsPrintLineByLine )
{
    RECORDING_DC           dc;
    TEST_RENDER_SETTINGS settings;
    settings.SetPrintDC( &dc );
    settings.SetDefaultPenWidth( 7 );

    PRINT_RECORDING_FONT font;
    EDA_TEXT             text( TextTestScale(), wxS( "one\ntwo\nthree" ) );
    text.SetFont( &font );
    text.SetTextSize( VECTOR2I( 1000, 2000 ) );
    text.SetTextPos( VECTOR2I( 100, 200 ) );
    text.SetVertJustify( GR_TEXT_V_ALIGN_BOTTOM );

    // Without multiline the whole string, line breaks included, goes to the font in one layout.
    text.Print( &settings, VECTOR2I( 10, 20 ), COLOR4D( 0, 0, 0, 1 ) );
    ASSERT_EQ( font.layouts.size(), 1u );
    EXPECT_EQ( font.layouts[0].text, wxS( "one\ntwo\nthree" ) );

    // Drops the first layout so that the count below covers the second print alone.
    font.layouts.clear();
    text.SetMultilineAllowed( true );
    text.SetMirrored( true );
    text.Print( &settings, VECTOR2I( 10, 20 ), COLOR4D( 0, 0, 0, 1 ) );

    std::vector<VECTOR2I> positions;
    text.GetLinePositions( &settings, positions, 3 );
    ASSERT_EQ( font.layouts.size(), 3u );
    const wxString expected[] = { wxS( "one" ), wxS( "two" ), wxS( "three" ) };

    for( size_t i = 0; i < 3; ++i )
    {
        EXPECT_EQ( font.layouts[i].text, expected[i] );
        // The print offset is added to each line's own position.
        EXPECT_EQ( font.layouts[i].position, positions[i] + VECTOR2I( 10, 20 ) );
        // Mirroring reaches the font as a negative width with the flag cleared, so it is expressed
        // only once.
        EXPECT_EQ( font.layouts[i].attributes.m_Size, VECTOR2I( -1000, 2000 ) );
        EXPECT_EQ( font.layouts[i].attributes.m_StrokeWidth, text.GetEffectiveTextPenWidth( 7 ) );
        // The sign matters: a negative stroke width would ask for outlines.
        EXPECT_GT( font.layouts[i].attributes.m_StrokeWidth, 0 );
        EXPECT_FALSE( font.layouts[i].attributes.m_Mirrored );
    }

    // Filled strokes: a mirrored text is not printed as outlines.
    EXPECT_TRUE( dc.Of( "arc" ).empty() );
}


TEST( TextUtilities, MeasureEvaluatesExpressions )
{
    const QOFONT::METRICS& metrics = QOFONT::METRICS::Default();
    const VECTOR2I         size( 1000, 1000 );

    const int evaluated = MeasureTextWidth( wxS( "x@{1+1}" ), nullptr, size, 100, false, false, metrics );
    EXPECT_EQ( evaluated, MeasureTextWidth( wxS( "x2" ), nullptr, size, 100, false, false, metrics ) );
    // The mistyped bracket keeps the text from being evaluated, so its seven characters are
    // measured as they stand and come out wider than "x2".
    EXPECT_LT( evaluated, MeasureTextWidth( wxS( "x@[1+1}" ), nullptr, size, 100, false, false, metrics ) );
}


TEST( TextUtilities, ReferenceDesignators )
{
    struct CASE
    {
        const char* refDes;
        const char* prefix;
        const char* unnumbered;
        int         number;
    };

    const CASE cases[] = {
        { "R12", "R", "R?", 12 },
        { "U3??", "U", "U?", -1 },
        { "IC?", "IC", "IC?", -1 },
        { "123", "", "?", 123 },
        { "R1A", "R1A", "R1A?", -1 },
        { "LED", "LED", "LED?", -1 },
        { "", "", "?", -1 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.refDes );
        const wxString refDes = wxString::FromUTF8( c.refDes );
        EXPECT_EQ( GetRefDesPrefix( refDes ), wxString::FromUTF8( c.prefix ) );
        EXPECT_EQ( UnnumberedRefDes( refDes ), wxString::FromUTF8( c.unnumbered ) );
        EXPECT_EQ( RefDesNumberOf( refDes ), c.number );
    }
}
