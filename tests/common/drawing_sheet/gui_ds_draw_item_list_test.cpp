#include <gtest/gtest.h>

#include <memory>

#include <wx/base64.h>
#include <wx/dcmemory.h>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>
#include <drawing_sheet/ds_draw_item.h>
#include <gal/painter.h>
#include <page_info.h>
#include <project.h>
#include <title_block.h>

#include "sheet_image_fixtures.h"
#include "../test_painter.h"

namespace
{
/// Installs a model of the test's own for as long as it lives.
class GuiDrawingSheetList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSheetImageHandlers();
        DS_DATA_MODEL::SetAlternateInstance( &m_model );
    }

    void TearDown() override { DS_DATA_MODEL::SetAlternateInstance( nullptr ); }

    /// A page 100 x 60 mm at 1 internal unit per millimetre, no margins.
    void usePlainPage()
    {
        m_model.m_LeftMargin = m_model.m_RightMargin = m_model.m_TopMargin = m_model.m_BottomMargin = 0;
    }

    const PAGE_INFO m_page{ wxS( "User" ), 3937, 2362 };
    TITLE_BLOCK     m_titleBlock;
    DS_DATA_MODEL   m_model;
};


std::vector<ORVIL_T> drawItemTypes( const DS_DRAW_ITEM_LIST& aList )
{
    std::vector<ORVIL_T> types;

    for( DS_DRAW_ITEM_BASE* item : aList.GetItems() )
        types.push_back( item->Type() );

    return types;
}
} // namespace


TEST_F( GuiDrawingSheetList, EmptyModelGetsTheDefaultSheet )
{
    DS_DRAW_ITEM_LIST list;
    list.SetMilsToIUfactor( 1.0 );
    list.BuildDrawItemsList( PAGE_INFO(), m_titleBlock );
    EXPECT_EQ( m_model.GetCount(), 29u );
    EXPECT_GT( list.GetItems().size(), 29u );
    EXPECT_EQ( list.GetPaperName(), wxS( "A4" ) );

    DS_DATA_MODEL one;
    one.AddItem( new DS_DATA_ITEM( DS_TYPE_LINE ) );
    DS_DATA_MODEL::SetAlternateInstance( &one );
    DS_DRAW_ITEM_LIST second;
    second.BuildDrawItemsList( PAGE_INFO(), m_titleBlock );
    EXPECT_EQ( one.GetCount(), 1u );
    EXPECT_EQ( second.GetItems().size(), 1u );

    DS_DATA_MODEL setupOnly;
    setupOnly.LoadFromText( "(orvil_wks (version 20210606) (setup (left_margin 1)))" );
    DS_DATA_MODEL::SetAlternateInstance( &setupOnly );
    DS_DRAW_ITEM_LIST blank;
    blank.BuildDrawItemsList( PAGE_INFO(), m_titleBlock );
    EXPECT_EQ( setupOnly.GetCount(), 0u );
    EXPECT_TRUE( blank.GetItems().empty() );
}


TEST_F( GuiDrawingSheetList, PageOptionsAndRebuilding )
{
    usePlainPage();
    m_model.LoadFromText( "(orvil_wks (version 20210606) (setup)"
                          "(line (name all) (start 10 10) (end 20 10))"
                          "(line (name first) (start 10 20) (end 20 20) (option page1only))"
                          "(rect (name later) (start 10 30) (end 20 40) (option notonpage1))"
                          "(tbtext \"Page ${#} of ${##} ${TITLE}\" (name text) (pos 50 50) (repeat 2) (incry 5)))" );
    ASSERT_EQ( m_model.GetCount(), 4u );
    m_titleBlock.m_title = wxS( "Board" );

    struct CASE
    {
        bool                 firstPage;
        std::vector<ORVIL_T> types;
    };

    for( const CASE& c : { CASE{ true, { DS_LINE_T, DS_LINE_T, DS_TEXT_T, DS_TEXT_T } },
                           CASE{ false, { DS_LINE_T, DS_RECT_T, DS_TEXT_T, DS_TEXT_T } } } )
    {
        SCOPED_TRACE( c.firstPage );
        DS_DRAW_ITEM_LIST list;
        list.SetMilsToIUfactor( 0.0254 );
        list.SetIsFirstPage( c.firstPage );
        list.SetPageNumber( wxS( "2" ) );
        list.SetSheetCount( 5 );

        // Built twice: the second build replaces the first one's items.
        list.BuildDrawItemsList( m_page, m_titleBlock );
        list.BuildDrawItemsList( m_page, m_titleBlock );
        EXPECT_EQ( drawItemTypes( list ), c.types );

        for( DS_DRAW_ITEM_BASE* item : list.GetItems() )
        {
            const auto& own = item->GetPeer()->GetDrawItems();
            EXPECT_NE( std::find( own.begin(), own.end(), item ), own.end() );
        }

        // Copy 0 shows the expanded text; the repeated label counts up the source text.
        auto* first = static_cast<DS_DRAW_ITEM_TEXT*>( list.GetItems()[list.GetItems().size() - 2] );
        auto* text = static_cast<DS_DRAW_ITEM_TEXT*>( list.GetItems().back() );
        EXPECT_EQ( first->GetText(), wxS( "Page 2 of 5 Board" ) );
        EXPECT_EQ( text->GetText(), wxS( "Page ${#} of ${##} ${TITLE~" ) );
        EXPECT_EQ( list.GetItems()[0]->GetPosition(), VECTOR2I( 90, 50 ) );
    }
}


TEST_F( GuiDrawingSheetList, PrintsImagesFirst )
{
    usePlainPage();

    // A line through the middle of an opaque red picture: printed after it, the line stays on top.
    wxImage red( 10, 10 );
    red.SetRGB( wxRect( 0, 0, 10, 10 ), 255, 0, 0 );
    std::string png = EncodeSheetTestImage( red );
    std::string sheet = "(orvil_wks (version 20210606) (setup)"
                        "(line (start 80 25) (end 20 25) (linewidth 2))"
                        "(bitmap (pos 50 25) (data " + wxBase64Encode( png.data(), png.size() ).utf8_string() + "))"
                        "(tbtext \"x\" (pos 90 5)))";
    m_model.LoadFromText( sheet.c_str() );
    ASSERT_EQ( m_model.GetCount(), 3u );

    DS_DRAW_ITEM_LIST list;
    list.SetMilsToIUfactor( 0.0254 );
    list.BuildDrawItemsList( m_page, m_titleBlock );
    ASSERT_EQ( drawItemTypes( list ), ( std::vector<ORVIL_T>{ DS_LINE_T, DS_BITMAP_T, DS_TEXT_T } ) );

    // 10 pixels at 300 per inch: about 0.85 mm.
    BITMAP_BASE* image = static_cast<DS_DATA_ITEM_BITMAP*>( m_model.ItemAt( 1 ) )->m_Image;
    image->SetScale( 20.0 / ( image->GetPixelSizeIu() * 10 ) );
    EXPECT_EQ( list.GetItems()[1]->GetBoundingBox().GetWidth(), 20 );

    wxBitmap   target( 100, 60, 24 );
    wxMemoryDC dc( target );
    dc.SetBackground( *wxWHITE_BRUSH );
    dc.Clear();

    TEST_RENDER_SETTINGS settings;
    settings.SetPrintDC( &dc );
    list.Print( &settings );
    dc.SelectObject( wxNullBitmap );

    wxImage drawn = target.ConvertToImage();
    EXPECT_EQ( drawn.GetRed( 50, 35 ), 0 ); // the line, black, over the picture
    EXPECT_EQ( drawn.GetGreen( 50, 35 ), 0 );
    EXPECT_EQ( drawn.GetRed( 45, 30 ), 255 ); // the picture
    EXPECT_EQ( drawn.GetGreen( 45, 30 ), 0 );

    // A picture item whose image is gone prints nothing.
    delete image;
    static_cast<DS_DATA_ITEM_BITMAP*>( m_model.ItemAt( 1 ) )->m_Image = nullptr;
    wxBitmap   second( 100, 60, 24 );
    wxMemoryDC secondDc( second );
    secondDc.SetBackground( *wxWHITE_BRUSH );
    secondDc.Clear();
    settings.SetPrintDC( &secondDc );
    list.GetItems()[1]->PrintItem( &settings );
    secondDc.SelectObject( wxNullBitmap );
    EXPECT_EQ( second.ConvertToImage().GetGreen( 45, 30 ), 255 );
}


TEST_F( GuiDrawingSheetList, ProjectHooks )
{
    auto first = std::make_unique<PROJECT>();
    auto second = std::make_unique<PROJECT>();

    {
        DS_DRAW_ITEM_LIST list;
        list.SetProject( first.get() );
        list.SetProject( first.get() );
        list.SetProject( second.get() );
        first.reset(); // its hook went with the change of project
        EXPECT_EQ( list.GetProject(), second.get() );

        second.reset();
        EXPECT_EQ( list.GetProject(), nullptr );
    }

    auto third = std::make_unique<PROJECT>();
    {
        DS_DRAW_ITEM_LIST list;
        list.SetProject( third.get() );
    }
    third.reset(); // the list's hook left with the list
}
