#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <limits>

#include <wx/base64.h>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/drawing_sheet_parser.h>
#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>
#include <drawing_sheet/ds_draw_item.h>
#include <drawing_sheet/ds_painter.h>
#include <gal/recording_gal.h>
#include <page_info.h>
#include <title_block.h>

#include "assert_recorder.h"
#include "sheet_image_fixtures.h"

namespace
{
/// A model of the test's own; builds and paints whole pages from it.
class GuiDrawingSheetRobustness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSheetImageHandlers();
        DS_DATA_MODEL::SetAlternateInstance( &m_model );
    }

    void TearDown() override { DS_DATA_MODEL::SetAlternateInstance( nullptr ); }

    /// Sets up the page, syncs every item into a list and paints what the list holds; the number
    /// of draw items painted.
    size_t buildAndPaint()
    {
        DS_DRAW_ITEM_LIST list;
        list.SetMilsToIUfactor( 25.4 );
        list.SetTitleBlock( &m_titleBlock );
        m_model.SetupPageArea( m_page, 25.4 );

        for( DS_DATA_ITEM* item : m_model.GetItems() )
            item->SyncDrawItems( &list, nullptr );

        QOGFX::RECORDING_GAL gal;
        QOGFX::DS_PAINTER    painter( &gal );

        for( DS_DRAW_ITEM_BASE* item : list.GetItems() )
            EXPECT_TRUE( painter.Draw( item, LAYER_DRAWINGSHEET ) );

        return list.GetItems().size();
    }

    /// Reads every prefix of aText into a fresh model, then builds and paints what it holds.
    void readEveryPrefix( const std::string& aText )
    {
        size_t              loaded = 0;
        size_t              built = 0;
        std::vector<double> lastState;

        for( size_t length = 0; length <= aText.size(); ++length )
        {
            m_model.ClearItems();
            std::string          prefix = aText.substr( 0, length );
            DRAWING_SHEET_PARSER parser( prefix.c_str(), wxS( "cut.orvil_wks" ) );

            try
            {
                parser.ReadInto( &m_model );
                ++loaded;
            }
            catch( const IO_ERROR& error )
            {
                // Refused with the reader's error, naming the source and line (0 for no text at all).
                if( error.Source() != wxS( "cut.orvil_wks" ) || error.Line() < ( length ? 1 : 0 ) )
                {
                    ADD_FAILURE() << "prefix of " << length << ": " << error.What();
                    return;
                }
            }

            // Prefixes that leave the model as the previous one did are built only once.
            std::vector<double> state = { double( m_model.GetCount() ), m_model.m_DefaultLineWidth,
                                          m_model.m_DefaultTextSize.x, m_model.m_DefaultTextSize.y,
                                          m_model.m_DefaultTextThickness, m_model.m_LeftMargin,
                                          m_model.m_RightMargin, m_model.m_TopMargin, m_model.m_BottomMargin };

            if( state == lastState )
                continue;

            lastState = state;
            ASSERT_RECORDER recorder; // overflow reports of half-read numbers are fine
            buildAndPaint();
            ++built;
        }

        EXPECT_GE( built, 2u );

        EXPECT_GE( loaded, 1u );
    }

    const PAGE_INFO m_page{ wxS( "A4" ), 297 / 0.0254, 210 / 0.0254 };
    TITLE_BLOCK     m_titleBlock;
    DS_DATA_MODEL   m_model;
};


std::string sheetFixtureWithImage()
{
    std::string png = EncodeSheetTestImage( MakeSheetTestImage( 4, 2 ) );
    return "(orvil_wks (version 20210606) (generator pagrin)\n"
           "(setup (textsize 1.5 1.5)(linewidth 0.15)(textlinewidth 0.15)(left_margin 10))\n"
           "(polygon (name p) (pos 50 50 ltcorner) (rotate 30) (linewidth 0.2) (repeat 2) (incrx 20)\n"
           "  (pts (xy 0 0) (xy 10 0) (xy 10 10)) (pts (xy 20 20) (xy 30 20) (xy 30 30)))\n"
           "(tbtext \"A1\" (name t) (pos 5 5 ltcorner) (font (size 2 2) bold) (repeat 5) (incrx 20) (incrlabel 2))\n"
           "(bitmap (name b) (pos 100 100) (scale 2) (data \""
           + wxBase64Encode( png.data(), png.size() ).utf8_string() + "\"))\n)\n";
}
} // namespace


TEST_F( GuiDrawingSheetRobustness, EveryPrefixOfTheDefaultSheet )
{
    readEveryPrefix( DS_DATA_MODEL::DefaultSheetText() );
}


TEST_F( GuiDrawingSheetRobustness, EveryPrefixOfShapesTextsAndAnImage )
{
    std::string text = sheetFixtureWithImage();

    // The whole fixture loads and paints every kind.
    DRAWING_SHEET_PARSER parser( text.c_str(), wxS( "whole.orvil_wks" ) );
    parser.ReadInto( &m_model );
    ASSERT_EQ( m_model.GetCount(), 3u );
    EXPECT_EQ( buildAndPaint(), 2u + 5u + 1u );

    readEveryPrefix( text );
}


TEST_F( GuiDrawingSheetRobustness, ExtremeValues )
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for( double value : { 1e300, -1e300, inf, -inf, nan } )
    {
        SCOPED_TRACE( value );
        ASSERT_RECORDER recorder; // overflows are reported and saturated
        m_model.ClearItems();
        m_model.m_DefaultTextSize = VECTOR2D( 1.5, 1.5 );

        auto* line = new DS_DATA_ITEM( DS_TYPE_RECT );
        line->m_Start.m_Pos = VECTOR2D( value, 5 );
        line->m_End.m_Pos = VECTOR2D( 5, value );
        line->m_LineWidth = value;
        line->m_Increment = VECTOR2D( value, value );
        line->m_Repeat = 3;

        auto* text = new DS_DATA_ITEM_TEXT( wxS( "9" ) );
        text->m_TextSize = VECTOR2D( value, value );
        text->m_MaxSize = VECTOR2D( value, value );
        text->m_LineWidth = value;
        text->m_Rotation = value;
        text->m_Repeat = 3;
        text->m_IncrLabel = INT_MAX;

        auto* shape = new DS_DATA_ITEM_POLYGONS();
        shape->m_Corners = { VECTOR2D( value, value ), VECTOR2D( 1, 1 ) };
        shape->m_OutlineEnds = { 1 };
        shape->m_Rotation = EDA_ANGLE( 45 );
        shape->UpdateBoundingBox();

        auto* image = new DS_DATA_ITEM_BITMAP( new BITMAP_BASE() );
        image->m_Image->SetImage( MakeSheetTestImage( 4, 2 ) );
        image->m_Image->SetPPI( 0 );
        image->m_Image->SetScale( 0 );
        image->SetImagePPI( 0 );
        EXPECT_EQ( image->GetImagePPI(), 300 );

        for( DS_DATA_ITEM* item : std::vector<DS_DATA_ITEM*>{ line, text, shape, image } )
            m_model.AddItem( item );

        EXPECT_GE( buildAndPaint(), 4u );
        EXPECT_TRUE( std::isfinite( image->m_Image->GetPixelSizeIu() ) );
    }

    // An empty repeated text and a label step at the int limit paint too.
    m_model.ClearItems();
    auto* empty = new DS_DATA_ITEM_TEXT( wxEmptyString );
    empty->m_Start = { VECTOR2D( 0, 0 ), CORNER_LEFT_TOP };
    empty->m_Repeat = 4;
    empty->m_Increment = VECTOR2D( 1, 0 );
    empty->m_IncrLabel = INT_MAX;
    m_model.AddItem( empty );
    EXPECT_EQ( buildAndPaint(), 4u );
}


TEST_F( GuiDrawingSheetRobustness, ImagesPaintedThroughTheirPeer )
{
    m_model.SetupPageArea( m_page, 25.4 );
    DS_DATA_ITEM_BITMAP item( new BITMAP_BASE() );
    ASSERT_TRUE( item.m_Image->SetImage( MakeSheetTestImage( 4, 2 ) ) );
    item.m_Start = { VECTOR2D( 20, 30 ), CORNER_LEFT_TOP };
    item.SyncDrawItems( nullptr, nullptr );
    ASSERT_EQ( item.GetDrawItems().size(), 1u );

    QOGFX::RECORDING_GAL gal;
    QOGFX::DS_PAINTER    painter( &gal );

    struct CASE
    {
        double                   scale;
        std::vector<std::string> calls;
    };

    for( const CASE& c : { CASE{ 1.0, { "Save()", "Translate(30000, 40000)", "DrawBitmap(1)", "Restore()" } },
                           CASE{ 2.0, { "Save()", "Translate(30000, 40000)", "Scale(2, 2)", "DrawBitmap(1)",
                                        "Restore()" } } } )
    {
        gal.ClearCalls();
        item.m_Image->SetScale( c.scale );
        ASSERT_TRUE( painter.Draw( item.GetDrawItems()[0], LAYER_DRAWINGSHEET ) );
        EXPECT_EQ( gal.GetTexts(), c.calls );
        EXPECT_EQ( gal.GetCalls()[gal.GetCalls().size() - 2].m_Object, item.m_Image );
    }

    // Without an image only the transform is saved and restored.
    DS_DRAW_ITEM_BITMAP orphan( nullptr, 0, { 1, 2 } );
    gal.ClearCalls();
    ASSERT_TRUE( painter.Draw( &orphan, LAYER_DRAWINGSHEET ) );
    EXPECT_EQ( gal.GetTexts(), ( std::vector<std::string>{ "Save()", "Translate(1, 2)", "Restore()" } ) );
}
