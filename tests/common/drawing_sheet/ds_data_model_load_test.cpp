/*
 * Checks how a drawing sheet model is filled from built-in sheets and from files, and how the
 * shared instance turns item offsets into page positions. The file tests start from a
 * one-rectangle sheet with a left margin of 3, so the item count and that margin together show
 * whether a load kept, replaced or extended the model. A failed load either leaves the model as it
 * was or, when a file to be opened as a replacement is missing, puts the default sheet in its
 * place.
 */
#include <gtest/gtest.h>

#include <wx/filename.h>

#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>
#include <page_info.h>
#include <test_env.h>

namespace
{
// The margin of 3 differs from the 10 of the built-in sheets and the 4 of the broken file, so the
// margin tells which sheet a model holds.
const char* const ONE_RECT_SHEET = "(orvil_wks (version 20210606)\n"
                                   "(setup (left_margin 3))\n"
                                   "(rect (name first) (start 1 1))\n"
                                   ")\n";


/// Names of the model's items, in order.
std::vector<wxString> sheetItemNames( const DS_DATA_MODEL& aModel )
{
    std::vector<wxString> names;

    for( DS_DATA_ITEM* item : aModel.GetItems() )
        names.push_back( item->m_Name );

    return names;
}
} // namespace


TEST( DrawingSheetLoading, BuiltInSheets )
{
    // The text is compared character by character, so a change in its spacing or line breaks fails
    // here too.
    EXPECT_EQ( DS_DATA_MODEL::EmptySheetText(),
               "(orvil_wks (version 20210606) (generator pagrin)\n"
               "(setup (textsize 1.5 1.5)(linewidth 0.15)(textlinewidth 0.15)\n"
               "(left_margin 10)(right_margin 10)(top_margin 10)(bottom_margin 10))\n"
               "(line (name \"segm1:Line\") (start 0 0) (end 0 0))\n"
               ")\n" );

    DS_DATA_MODEL model;
    // The sheet is not quite empty: it holds one line of zero length, from (0, 0) to (0, 0).
    model.LoadEmptySheet();
    ASSERT_EQ( model.GetCount(), 1u );
    EXPECT_EQ( model.ItemAt( 0 )->m_Name, wxS( "segm1:Line" ) );
    EXPECT_TRUE( model.m_AllowEmpty );

    // Spoils one margin so that loading the default sheet has to set it back to 10.
    model.m_LeftMargin = 3;
    model.LoadDefaultSheet();
    EXPECT_EQ( model.m_DefaultTextSize, VECTOR2D( 1.5, 1.5 ) );
    EXPECT_DOUBLE_EQ( model.m_DefaultLineWidth, 0.15 );
    EXPECT_DOUBLE_EQ( model.m_DefaultTextThickness, 0.15 );

    for( double margin : { model.m_LeftMargin, model.m_RightMargin, model.m_TopMargin, model.m_BottomMargin } )
        EXPECT_DOUBLE_EQ( margin, 10 );

    EXPECT_EQ( model.m_FormatVersion, 20210606 );

    // Kind, text (texts only), start offset and corner of each of the default sheet's items.
    struct ROW
    {
        DS_ITEM_TYPE type;
        const char*  text;
        double       x;
        double       y;
        DS_CORNER    corner;
        // The stored repeat count, which may be more than fits on a page; 100 is also the highest
        // count the parser keeps.
        int          repeat;
    };

    const ROW rows[] = {
        { DS_TYPE_RECT, "", 110, 34, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_RECT, "", 0, 0, CORNER_LEFT_TOP, 2 },
        { DS_TYPE_LINE, "", 50, 2, CORNER_LEFT_TOP, 30 },
        { DS_TYPE_TEXT, "1", 25, 1, CORNER_LEFT_TOP, 100 },
        { DS_TYPE_LINE, "", 50, 2, CORNER_LEFT_BOTTOM, 30 },
        { DS_TYPE_TEXT, "1", 25, 1, CORNER_LEFT_BOTTOM, 100 },
        { DS_TYPE_LINE, "", 0, 50, CORNER_LEFT_TOP, 30 },
        { DS_TYPE_TEXT, "A", 1, 25, CORNER_LEFT_TOP, 100 },
        { DS_TYPE_LINE, "", 0, 50, CORNER_RIGHT_TOP, 30 },
        { DS_TYPE_TEXT, "A", 1, 25, CORNER_RIGHT_TOP, 100 },
        { DS_TYPE_TEXT, "Date: ${ISSUE_DATE}", 87, 6.9, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_LINE, "", 110, 5.5, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "${ORVIL_VERSION}", 109, 4.1, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_LINE, "", 110, 8.5, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "Rev: ${REVISION}", 24, 6.9, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "Size: ${PAPER}", 109, 6.9, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "Id: ${#}/${##}", 24, 4.1, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_LINE, "", 110, 12.5, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "Title: ${TITLE}", 109, 10.7, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "File: ${FILENAME}", 109, 14.3, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_LINE, "", 110, 18.5, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "Sheet: ${SHEETPATH}", 109, 17, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "${COMPANY}", 109, 20, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "${COMMENT1}", 109, 23, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "${COMMENT2}", 109, 26, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "${COMMENT3}", 109, 29, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_TEXT, "${COMMENT4}", 109, 32, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_LINE, "", 90, 8.5, CORNER_RIGHT_BOTTOM, 1 },
        { DS_TYPE_LINE, "", 26, 8.5, CORNER_RIGHT_BOTTOM, 1 },
    };

    // Must come before the loop, since each row is matched to the item with the same index.
    ASSERT_EQ( model.GetCount(), std::size( rows ) );

    for( size_t i = 0; i < std::size( rows ); ++i )
    {
        // The trace counts from 1, so a failure reported for 19 concerns item 18.
        SCOPED_TRACE( i + 1 );
        DS_DATA_ITEM* item = model.ItemAt( unsigned( i ) );
        EXPECT_EQ( item->GetType(), rows[i].type );
        EXPECT_EQ( item->m_Start.m_Pos, VECTOR2D( rows[i].x, rows[i].y ) );
        EXPECT_EQ( item->m_Start.m_Corner, rows[i].corner );
        EXPECT_EQ( item->m_Repeat, rows[i].repeat );
        EXPECT_EQ( item->m_Name, wxS( "" ) );

        // Only texts may be cast to the text type; for other kinds the row's text is empty and is
        // not compared.
        if( item->GetType() == DS_TYPE_TEXT )
        {
            EXPECT_EQ( static_cast<DS_DATA_ITEM_TEXT*>( item )->m_Text, wxString::FromUTF8( rows[i].text ) );
        }
    }

    // Index 18 is the title row of the table above; a few attributes without a column there are
    // checked on single items instead.
    auto* title = static_cast<DS_DATA_ITEM_TEXT*>( model.ItemAt( 18 ) );
    EXPECT_TRUE( title->m_Bold );
    EXPECT_TRUE( title->m_Italic );
    EXPECT_EQ( title->m_TextSize, VECTOR2D( 2, 2 ) );
    EXPECT_EQ( static_cast<DS_DATA_ITEM_TEXT*>( model.ItemAt( 7 ) )->m_HJustify, GR_TEXT_H_ALIGN_CENTER );
    EXPECT_EQ( model.ItemAt( 0 )->m_Comment, wxS( "rect around the title block" ) );
    EXPECT_EQ( model.ItemAt( 1 )->m_Increment, VECTOR2D( 2, 2 ) );
}


TEST( DrawingSheetLoading, LoadFromFileResultsAndMessages )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "good.orvil_wks" ) ), ONE_RECT_SHEET ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "empty.orvil_wks" ) ), "" ) );
    // The file fails only at its second line item, after a setup list and a good item have been
    // read, so a load that wrote straight into the model would leave traces.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "broken.orvil_wks" ) ),
                                "(orvil_wks (version 20210606)\n(setup (left_margin 4))\n"
                                "(line (name a))\n(line (name b) (bogus 1))\n)\n" ) );

    // The count is taken from a separately loaded model, so these cases do not depend on how many
    // items the default sheet has.
    const size_t defaultCount = [] {
        DS_DATA_MODEL model;
        model.LoadDefaultSheet();
        return model.GetCount();
    }();

    struct CASE
    {
        const char* name;
        wxString    file;
        bool        append;
        bool        ok;
        const char* message;   // part of the message
        size_t      itemCount; // starting from the one-rect sheet
        double      leftMargin;
    };

    for( const CASE& c : {
                 // An empty name asks for the default sheet and succeeds. A missing file also
                 // brings in the default sheet but reports failure, unless it was to be appended,
                 // in which case the model stays as it was. An empty or broken file leaves the
                 // single rectangle and its margin of 3. Appending a good file gives 1 + 1 = 2
                 // items, while replacing gives 1.
                 CASE{ "empty name", wxEmptyString, false, true, "", defaultCount, 10 },
                 CASE{ "missing", dir.File( wxS( "none.orvil_wks" ) ), false, false, "File not found.", defaultCount,
                       10 },
                 CASE{ "missing, appending", dir.File( wxS( "none.orvil_wks" ) ), true, false,
                       "File could not be opened.", 1, 3 },
                 CASE{ "empty file", dir.File( wxS( "empty.orvil_wks" ) ), false, false, "empty.orvil_wks", 1, 3 },
                 CASE{ "error mid-file", dir.File( wxS( "broken.orvil_wks" ) ), false, false, "bogus", 1, 3 },
                 CASE{ "appending", dir.File( wxS( "good.orvil_wks" ) ), true, true, "", 2, 3 },
                 CASE{ "replacing", dir.File( wxS( "good.orvil_wks" ) ), false, true, "", 1, 3 } } )
    {
        SCOPED_TRACE( c.name );
        DS_DATA_MODEL model;
        // Each case gets a new model with the same starting content, so no result carries over to
        // the next.
        model.LoadFromText( ONE_RECT_SHEET );
        ASSERT_EQ( model.GetCount(), 1u );

        wxString message;
        EXPECT_EQ( model.LoadFromFile( c.file, &message, c.append ), c.ok );
        EXPECT_TRUE( message.Contains( wxString::FromUTF8( c.message ) ) ) << message;
        // The message is empty exactly when the load succeeds, so a caller can rely on either one.
        EXPECT_EQ( message.IsEmpty(), c.ok ) << message;
        EXPECT_EQ( model.GetCount(), c.itemCount );
        EXPECT_DOUBLE_EQ( model.m_LeftMargin, c.leftMargin );
    }

    DS_DATA_MODEL model;
    // The message argument is optional; a failure is then reported by the return value alone.
    EXPECT_FALSE( model.LoadFromFile( dir.File( wxS( "none.orvil_wks" ) ) ) ); // no message wanted
}


TEST( DrawingSheetLoading, ShortReadLeavesTheModel )
{
    // Kernel attribute files announce a page and hold less.
    const wxString shortFile = wxS( "/sys/kernel/mm/transparent_hugepage/enabled" );

    // The test needs a file whose reported size is larger than what a read returns. Where the
    // system has no such file, or gives another size, the test is skipped.
    if( !wxFileName::FileExists( shortFile ) || wxFileName::GetSize( shortFile ) != 4096 )
        GTEST_SKIP() << "no attribute file that reads short";

    DS_DATA_MODEL model;
    model.LoadFromText( ONE_RECT_SHEET );

    wxString message;
    // Fewer bytes than announced count as a failure even though the read itself gives some
    // content.
    EXPECT_FALSE( model.LoadFromFile( shortFile, &message ) );
    EXPECT_EQ( message, wxS( "Drawing sheet was not fully read." ) );
    // The name is checked as well as the number of items, because another sheet with one item
    // would pass a mere count.
    EXPECT_EQ( sheetItemNames( model ), std::vector<wxString>{ wxS( "first" ) } );
}


TEST( DrawingSheetLoading, InstanceAndPageArea )
{
    DS_DATA_MODEL alternate;
    EXPECT_NE( &DS_DATA_MODEL::Instance(), &alternate );
    // The shared instance now points to a local object, so the switch has to be undone before the
    // test ends, or later users would reach a destroyed model.
    DS_DATA_MODEL::SetAlternateInstance( &alternate );
    EXPECT_EQ( &DS_DATA_MODEL::Instance(), &alternate );

    // 297 x 210 mm with margins of 10.
    alternate.SetupPageArea( PAGE_INFO( wxS( "A4" ), 11693, 8268 ), 254.0 );
    // There are 1000 / 25.4 mils in a millimetre, so 254 units per mil make 10000 units per
    // millimetre.
    EXPECT_DOUBLE_EQ( alternate.m_UnitsPerMm, 10000.0 );
    EXPECT_EQ( alternate.m_TopLeft, VECTOR2D( 10, 10 ) );
    // The paper size is stored in whole mils: 11693 mils are 297.0022 mm, so the right edge is
    // 287.0022 and needs a tolerance.
    EXPECT_NEAR( alternate.m_BottomRight.x, 287.0, 0.01 );
    EXPECT_NEAR( alternate.m_BottomRight.y, 200.0, 0.01 );

    DS_DATA_ITEM line( DS_TYPE_LINE );
    line.m_Start.m_Pos = VECTOR2D( 50, 2 );
    line.m_Start.m_Corner = CORNER_LEFT_TOP;
    line.m_Increment = VECTOR2D( 50, 0 );
    // The start offset is added to the top left corner, (10 + 50, 10 + 2), and two steps of 50 in
    // x lead to 160. The item is not handed a model, so the corner comes from the shared instance
    // set above.
    EXPECT_EQ( line.StartPoint( 2 ), VECTOR2D( 160, 12 ) );
    // One step gives (110, 12) mm, which at 10000 units per millimetre is (1100000, 120000).
    EXPECT_EQ( line.StartPointIU( 1 ), VECTOR2I( 1100000, 120000 ) );

    // Passing null ends the override, and the shared instance is again a model other than the
    // local one.
    DS_DATA_MODEL::SetAlternateInstance( nullptr );
    EXPECT_NE( &DS_DATA_MODEL::Instance(), &alternate );
}
