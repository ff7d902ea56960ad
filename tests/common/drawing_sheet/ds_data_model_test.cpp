/*
 * Checks how drawing sheet data items turn millimetre offsets from a page corner into positions,
 * integer units and draw items. The tests set the fields of a data item directly, call
 * SyncDrawItems or a smaller method such as ExpandEscapes or FitTextSize, and then read the item,
 * its draw items or the recorded assertions. Data items are built without a link to a model, yet
 * their results follow m_model, which serves as the current DS_DATA_MODEL instance. A change to
 * m_UnitsPerMm or m_ShowSourceText therefore affects the conversions and syncs that come after it
 * in the same test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>
#include <drawing_sheet/ds_draw_item.h>
#include <page_info.h>

#include "assert_recorder.h"
#include "sheet_model_fixture.h"
#include "../text/stub_font.h"

namespace
{
/// The shown texts of an item's draw items, in order.
std::vector<wxString> sheetDrawnTexts( const DS_DATA_ITEM& aItem )
{
    std::vector<wxString> texts;

    // The cast is unchecked, so the helper may be given only items whose draw items are
    // DS_DRAW_ITEM_TEXT.
    for( DS_DRAW_ITEM_BASE* item : aItem.GetDrawItems() )
        texts.push_back( static_cast<DS_DRAW_ITEM_TEXT*>( item )->GetShownText( true, 0 ) );

    return texts;
}


// Returns the repeat index stored in each draw item. Comparing indexes rather than a count shows
// which copies were skipped, not just how many.
std::vector<int> sheetCopyIndexes( const DS_DATA_ITEM& aItem )
{
    std::vector<int> indexes;

    for( DS_DRAW_ITEM_BASE* item : aItem.GetDrawItems() )
        indexes.push_back( item->GetIndexInPeer() );

    return indexes;
}
} // namespace


// The page area runs from (10, 10) to (287, 200) mm, and offsets count inward from the chosen
// corner. The other tests rely on these numbers for their own positions.
TEST_F( SHEET_MODEL_FIXTURE, PageAreaCornersAndPlacing )
{
    EXPECT_NEAR( m_model.m_TopLeft.x, 10, 1e-9 );
    EXPECT_NEAR( m_model.m_TopLeft.y, 10, 1e-9 );
    EXPECT_NEAR( m_model.m_BottomRight.x, 287, 1e-9 );
    EXPECT_NEAR( m_model.m_BottomRight.y, 200, 1e-9 );
    EXPECT_DOUBLE_EQ( m_model.m_UnitsPerMm, 1000.0 );

    struct CASE
    {
        int      corner;
        VECTOR2D position;
        VECTOR2D placedBack; // offset SetStartPointAt stores for that position
    };

    // With the offset (110, 34) a right corner gives x = 287 - 110 = 177 and a bottom corner y =
    // 200 - 34 = 166, while left and top give 10 + 110 = 120 and 10 + 34 = 44. Corner 7 matches no
    // known corner: the offset itself is taken as the position, and placing the item there stores
    // a zero offset.
    for( const CASE& c : { CASE{ CORNER_RIGHT_BOTTOM, { 177, 166 }, { 110, 34 } },
                           CASE{ CORNER_RIGHT_TOP, { 177, 44 }, { 110, 34 } },
                           CASE{ CORNER_LEFT_BOTTOM, { 120, 166 }, { 110, 34 } },
                           CASE{ CORNER_LEFT_TOP, { 120, 44 }, { 110, 34 } },
                           CASE{ 7, { 110, 34 }, { 0, 0 } } } )
    {
        SCOPED_TRACE( c.corner );
        DS_DATA_ITEM item( DS_TYPE_LINE );
        item.m_Start = { VECTOR2D( 110, 34 ), DS_CORNER( c.corner ) };
        item.m_End = item.m_Start;

        VECTOR2D at = item.StartPoint( 0 );
        EXPECT_NEAR( at.x, c.position.x, 1e-9 );
        EXPECT_NEAR( at.y, c.position.y, 1e-9 );
        // One mm is 1000 units here, so the integer position is the mm position times 1000,
        // rounded.
        EXPECT_EQ( item.StartPointIU( 0 ), VECTOR2I( QoROUND( at.x * 1000 ), QoROUND( at.y * 1000 ) ) );

        // Placing the item at the position it already has must give back the offset it started
        // from. The start makes this round trip in mm and the end in integer units, so both
        // setters are covered, and the corner must not change on the way.
        item.SetStartPointAt( at );
        item.SetEndPointAtIU( item.EndPointIU( 0 ) );
        EXPECT_NEAR( item.m_Start.m_Pos.x, c.placedBack.x, 1e-9 );
        EXPECT_NEAR( item.m_Start.m_Pos.y, c.placedBack.y, 1e-9 );
        EXPECT_NEAR( item.m_End.m_Pos.x, c.placedBack.x, 1e-9 );
        EXPECT_EQ( item.m_Start.m_Corner, c.corner );
    }

    // Copies step from the corner: x = 60, 110, 160.
    DS_DATA_ITEM ticks( DS_TYPE_LINE );
    // The left edge at 10 plus the offset 50 puts copy 0 at x = 60, and each further copy adds the
    // increment of 50.
    ticks.m_Start = { VECTOR2D( 50, 2 ), CORNER_LEFT_TOP };
    ticks.m_Increment = VECTOR2D( 50, 0 );

    for( int j = 0; j < 3; ++j )
        EXPECT_NEAR( ticks.StartPoint( j ).x, 60 + 50 * j, 1e-9 );

    // Only lines and rectangles have an end to set.
    DS_DATA_ITEM_TEXT text( wxS( "t" ) );
    // The call must leave the text's end offset at its initial zero.
    text.SetEndPointAt( VECTOR2D( 100, 100 ) );
    EXPECT_EQ( text.m_End.m_Pos, VECTOR2D( 0, 0 ) );
}


TEST_F( SHEET_MODEL_FIXTURE, ConversionsSaturateAndReport )
{
    struct CASE
    {
        const char* name;
        double      offset;
        int         expected;
    };

    // An offset of 1e12 mm is 1e15 units, far beyond the int range, so the result stops at the
    // nearest limit instead of wrapping. NaN has no nearest limit and becomes 0.
    for( const CASE& c : { CASE{ "above", 1e12, INT_MAX }, CASE{ "below", -1e12, INT_MIN },
                           CASE{ "not a number", std::nan( "" ), 0 } } )
    {
        SCOPED_TRACE( c.name );
        DS_DATA_ITEM item( DS_TYPE_LINE );
        item.m_Start = { VECTOR2D( c.offset, 0 ), CORNER_LEFT_TOP };

        ASSERT_RECORDER recorder;
        EXPECT_EQ( item.StartPointIU( 0 ).x, c.expected );
        EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ) ) ) << recorder.Describe();

        DS_DATA_ITEM_POLYGONS shape;
        // Polygon corners have a conversion of their own, which has to clamp and report in the
        // same way as StartPointIU.
        shape.m_Start = item.m_Start;
        shape.m_Corners = { VECTOR2D( 0, 0 ) };
        // Without this the assertion recorded for StartPointIU would satisfy the next check even
        // if CornerPointIU reported nothing.
        recorder.Clear();
        EXPECT_EQ( shape.CornerPointIU( 0, 0 ).x, c.expected );
        EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ) ) ) << recorder.Describe();
    }

    // In range corners truncate toward zero where other points round.
    m_model.m_UnitsPerMm = 1.0;
    DS_DATA_ITEM_POLYGONS shape;
    shape.m_Start = { VECTOR2D( 0, 0 ), CORNER_LEFT_TOP };
    shape.m_Corners = { VECTOR2D( 0.7, -10.7 ) };
    // The corner lies at 10 + 0.7 = 10.7 and 10 - 10.7 = -0.7, which truncate to 10 and 0. The
    // same position given as the start point rounds to 11 and -1.
    EXPECT_EQ( shape.CornerPointIU( 0, 0 ), VECTOR2I( 10, 0 ) );
    shape.m_Start.m_Pos = VECTOR2D( 0.7, -10.7 );
    EXPECT_EQ( shape.StartPointIU( 0 ), VECTOR2I( 11, -1 ) );
}


TEST_F( SHEET_MODEL_FIXTURE, CopiesMadeKeptAndSkipped )
{
    // Copies at x = 10, 148.5, 287 (the right edge) and 425.5 (outside).
    DS_DATA_ITEM ticks( DS_TYPE_LINE );
    ticks.m_Start = { VECTOR2D( 0, 0 ), CORNER_LEFT_TOP };
    ticks.m_End = { VECTOR2D( 0, 5 ), CORNER_LEFT_TOP };
    ticks.m_Increment = VECTOR2D( 138.5, 0 );
    ticks.m_Repeat = 4;

    DS_DRAW_ITEM_LIST list;
    ticks.SyncDrawItems( &list, nullptr );
    // Copy 2 lies exactly on the right edge and is kept, so the page limits are inclusive.
    EXPECT_EQ( sheetCopyIndexes( ticks ), ( std::vector<int>{ 0, 1, 2 } ) );
    EXPECT_EQ( list.GetItems().size(), 3u );

    // Copy 2's flags survive a resync; the list holds only the new items.
    ticks.GetDrawItems()[2]->SetFlags( 0x800 );
    // A sync replaces the draw items, so pointers taken from GetDrawItems before it must not be
    // used afterwards. Flags are carried over by copy index.
    ticks.SyncDrawItems( &list, nullptr );
    ASSERT_EQ( ticks.GetDrawItems().size(), 3u );
    EXPECT_EQ( ticks.GetDrawItems()[0]->GetFlags(), 0u );
    EXPECT_EQ( ticks.GetDrawItems()[2]->GetFlags(), 0x800u );
    EXPECT_EQ( list.GetItems(), ticks.GetDrawItems() );

    // No copies: the old ones go from the list too.
    ticks.m_Repeat = 0;
    ticks.SyncDrawItems( &list, nullptr );
    EXPECT_TRUE( ticks.GetDrawItems().empty() );
    EXPECT_TRUE( list.GetItems().empty() );

    // Copy 0 is made even outside the page.
    DS_DATA_ITEM outside( DS_TYPE_RECT );
    // Copy 0 starts at x = 10 - 5 = 5, left of the page area. Copies 1 and 2 would be at 0 and -5
    // and are dropped, so the exemption covers just the first copy.
    outside.m_Start = { VECTOR2D( -5, 0 ), CORNER_LEFT_TOP };
    outside.m_Increment = VECTOR2D( -5, 0 );
    outside.m_Repeat = 3;
    // Without a list the draw items are still made and can be reached through the data item.
    outside.SyncDrawItems( nullptr, nullptr );
    EXPECT_EQ( sheetCopyIndexes( outside ), std::vector<int>{ 0 } );

    // A text's end point is the right-bottom corner moved by the step: stepping left leaves.
    DS_DATA_ITEM_TEXT text( wxS( "x" ) );
    // The starts at x = 60, 55 and 50 are all inside the page, so they are not what drops copies 1
    // and 2. Offsets from a right corner count leftward, so a step of -5 moves the end point from
    // 287 to 292, past the edge.
    text.m_Start = { VECTOR2D( 50, 50 ), CORNER_LEFT_TOP };
    text.m_Increment = VECTOR2D( -5, 0 );
    text.m_Repeat = 3;
    text.SyncDrawItems( &list, nullptr );
    EXPECT_EQ( sheetCopyIndexes( text ), std::vector<int>{ 0 } );
}


TEST_F( SHEET_MODEL_FIXTURE, UnknownKindAssertsOncePerCopy )
{
    // The base class is given a type it cannot draw itself. All three copies lie inside the page,
    // at x = 30, 31 and 32, so none is skipped before its type is looked at and the assertion is
    // raised three times.
    DS_DATA_ITEM wrong( DS_TYPE_TEXT );
    wrong.m_Start = { VECTOR2D( 20, 20 ), CORNER_LEFT_TOP };
    wrong.m_End = wrong.m_Start;
    wrong.m_Increment = VECTOR2D( 1, 0 );
    wrong.m_Repeat = 3;

    ASSERT_RECORDER recorder;
    wrong.SyncDrawItems( nullptr, nullptr );
    EXPECT_TRUE( wrong.GetDrawItems().empty() );
    ASSERT_EQ( recorder.Count(), 3u ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "SyncDrawItems" ), wxEmptyString, wxS( "Unknown drawing sheet item type" ) ) );
}


TEST_F( SHEET_MODEL_FIXTURE, RepeatLabels )
{
    struct CASE
    {
        const char* source;
        long long   step;
        const char* label;
    };

    // Just the last character is stepped. A digit grows as a number, so "10" with step 12 becomes
    // "1" followed by 0 + 12, giving "112", and "A9" becomes "A10". Other characters move by code
    // point, as from "Z" to "[". A step that would land on code 0 or past the last Unicode code
    // point leaves the text as it was.
    for( const CASE& c : { CASE{ "A9", 1, "A10" }, CASE{ "10", 12, "112" }, CASE{ "Z", 1, "[" }, CASE{ "A", 2, "C" },
                           CASE{ "1", 3LL * INT_MAX, "6442450942" }, CASE{ "A", 0x110000, "A" },
                           CASE{ "A", -65, "A" }, CASE{ "", 5, "" } } )
    {
        SCOPED_TRACE( c.source );
        DS_DATA_ITEM_TEXT text( wxString::FromUTF8( c.source ) );
        // This leftover value must not influence the result, because the label is built from
        // m_Text. Starting from the source for each copy keeps a two-digit label from being
        // stepped by its last digit again.
        text.m_ShownText = wxS( "something else" );
        text.MakeRepeatLabel( c.step );
        EXPECT_EQ( text.m_ShownText, wxString::FromUTF8( c.label ) );
    }

    // "1" over twelve copies with a list: 1, 2, ... 9, 10, 11, 12.
    DS_DRAW_ITEM_LIST list;
    DS_DATA_ITEM_TEXT counter( wxS( "1" ) );
    counter.m_Start = { VECTOR2D( 0, 10 ), CORNER_LEFT_TOP };
    counter.m_Increment = VECTOR2D( 10, 0 );
    counter.m_Repeat = 12;
    counter.SyncDrawItems( &list, nullptr );

    std::vector<wxString> expected;

    for( int i = 1; i <= 12; ++i )
        expected.push_back( wxString::Format( wxS( "%d" ), i ) );

    EXPECT_EQ( sheetDrawnTexts( counter ), expected );
    // The label for the next copy is prepared after each one, so after the twelfth the shown text
    // is already 1 + 12 = 13.
    EXPECT_EQ( counter.m_ShownText, wxS( "13" ) );

    // A label step at the int limit is counted in 64 bits.
    counter.m_Repeat = 3;
    // The labels are 1, 1 + 2147483647 and 1 + 2 * 2147483647, and the last two do not fit in an
    // int.
    counter.m_IncrLabel = INT_MAX;
    counter.SyncDrawItems( &list, nullptr );
    EXPECT_EQ( sheetDrawnTexts( counter ), ( std::vector<wxString>{ wxS( "1" ), wxS( "2147483648" ),
                                                                    wxS( "4294967295" ) } ) );

    // A multi-line text repeats unchanged.
    DS_DATA_ITEM_TEXT lines( wxS( "a\\nb" ) );
    // The source holds a backslash and an n, which the sync turns into a line break. A single-line
    // text would have its final "b" stepped to "c" and "d".
    lines.m_Start = counter.m_Start;
    lines.m_Increment = counter.m_Increment;
    lines.m_Repeat = 3;
    lines.SyncDrawItems( &list, nullptr );
    EXPECT_EQ( sheetDrawnTexts( lines ), std::vector<wxString>( 3, wxS( "a\nb" ) ) );

    // Without a list copy 0 is empty and the labels come from the source text.
    DS_DATA_ITEM_TEXT source( wxS( "${X}1" ) );
    source.m_Start = counter.m_Start;
    source.m_Increment = counter.m_Increment;
    source.m_Repeat = 3;
    source.SyncDrawItems( nullptr, nullptr );
    EXPECT_EQ( sheetDrawnTexts( source ), ( std::vector<wxString>{ wxS( "" ), wxS( "${X}2" ), wxS( "${X}3" ) } ) );

    // With this setting on, copy 0 shows the unexpanded source as well. It stays on for the empty
    // text below.
    m_model.m_ShowSourceText = true;
    source.SyncDrawItems( nullptr, nullptr );
    EXPECT_EQ( sheetDrawnTexts( source ),
               ( std::vector<wxString>{ wxS( "${X}1" ), wxS( "${X}2" ), wxS( "${X}3" ) } ) );

    // An empty repeated text stays empty on every copy.
    DS_DATA_ITEM_TEXT empty( wxEmptyString );
    empty.m_Start = counter.m_Start;
    empty.m_Increment = counter.m_Increment;
    empty.m_Repeat = 3;
    empty.SyncDrawItems( &list, nullptr );
    // An empty text has no last character to step, so the repeat must cope with that on copies 1
    // and 2.
    EXPECT_EQ( sheetDrawnTexts( empty ), std::vector<wxString>( 3, wxEmptyString ) );
}


TEST_F( SHEET_MODEL_FIXTURE, EscapesInShownText )
{
    struct CASE
    {
        const char* text;
        const char* shown;
        bool        multiline;
    };

    // A doubled backslash collapses to one and keeps the n after it from becoming a line break.
    // Unknown escapes and a backslash at the very end stay as they are. The result is true
    // whenever the text ends up with a line break, including one that was there from the start.
    for( const CASE& c : { CASE{ "a\\nb", "a\nb", true }, CASE{ "a\\\\nb", "a\\nb", false },
                           CASE{ "a\\tb", "a\\tb", false }, CASE{ "end\\", "end\\", false },
                           CASE{ "a\nb", "a\nb", true } } )
    {
        SCOPED_TRACE( c.text );
        DS_DATA_ITEM_TEXT text( wxEmptyString );
        text.m_ShownText = wxString::FromUTF8( c.text );
        EXPECT_EQ( text.ExpandEscapes(), c.multiline );
        EXPECT_EQ( text.m_ShownText, wxString::FromUTF8( c.shown ) );
    }
}


TEST_F( SHEET_MODEL_FIXTURE, ShapeOutlinesAndBoxes )
{
    m_model.m_UnitsPerMm = 1.0;

    struct CASE
    {
        std::vector<int32_t> ends;
        std::vector<int>     pointCounts;
    };

    // An end is the index of an outline's last corner, inclusive, and the next outline starts
    // right after it. With six corners { 2, 5 } gives 3 and 3. An end that lies before the start,
    // as in { 3, 1 }, gives an empty outline, and INT_MAX stops at the last corner. Empty outlines
    // are kept, so outline k still belongs to end k.
    for( const CASE& c : { CASE{ { 2, 5 }, { 3, 3 } }, CASE{ { 2, 2, 5 }, { 3, 0, 3 } }, CASE{ { -1, 5 }, { 0, 6 } },
                           CASE{ { 3, 1 }, { 4, 0 } }, CASE{ { 2, INT_MAX, 9 }, { 3, 3, 0 } } } )
    {
        DS_DATA_ITEM_POLYGONS shape;
        shape.m_Start = { VECTOR2D( 20, 20 ), CORNER_LEFT_TOP };

        for( int i = 0; i < 6; ++i )
            shape.m_Corners.emplace_back( i, 2 * i );

        shape.m_OutlineEnds = c.ends;
        shape.SyncDrawItems( nullptr, nullptr );
        ASSERT_EQ( shape.GetDrawItems().size(), 1u );

        const SHAPE_POLY_SET& set = static_cast<DS_DRAW_ITEM_POLYPOLYGONS*>( shape.GetDrawItems()[0] )->GetPolygons();
        std::vector<int>      counts;

        for( int k = 0; k < set.OutlineCount(); ++k )
            counts.push_back( set.COutline( k ).PointCount() );

        EXPECT_EQ( counts, c.pointCounts );
    }

    struct BOX_CASE
    {
        double   degrees;
        VECTOR2D min;
        VECTOR2D max;
    };

    // Corner coordinates are truncated toward zero, so 1.9 counts as 1 and -2.7 as -2. A turn by
    // 90 degrees maps (x, y) to (y, -x), which sends the corners to (-2, -1) and (4, -3).
    for( const BOX_CASE& c : { BOX_CASE{ 0, { 1, -2 }, { 3, 4 } }, BOX_CASE{ 90, { -2, -3 }, { 4, -1 } } } )
    {
        DS_DATA_ITEM_POLYGONS shape;
        shape.m_Corners = { VECTOR2D( 1.9, -2.7 ), VECTOR2D( 3.2, 4.99 ) };
        shape.m_Rotation = EDA_ANGLE( c.degrees );
        shape.UpdateBoundingBox();
        EXPECT_EQ( shape.m_BoxMin, c.min ) << c.degrees;
        EXPECT_EQ( shape.m_BoxMax, c.max ) << c.degrees;
    }

    DS_DATA_ITEM_POLYGONS none;
    // A stale value shows that a shape without corners has its box reset rather than left alone.
    none.m_BoxMin = VECTOR2D( 5, 5 );
    none.UpdateBoundingBox();
    EXPECT_EQ( none.m_BoxMin, VECTOR2D( 0, 0 ) );
    EXPECT_EQ( none.m_BoxMax, VECTOR2D( 0, 0 ) );
}


TEST_F( SHEET_MODEL_FIXTURE, TextSizeFitting )
{
    STUB_FONT font( false );

    struct CASE
    {
        const char* name;
        VECTOR2D    size;
        VECTOR2D    maxSize;
        int         measuredWidth; // micrometres
        VECTOR2D    fitted;
    };

    // The measured width is rounded to whole mm before it is compared: 12.4 becomes 12 and the
    // size 1.5 * 10 / 12 = 1.25, while 12.5 becomes 13. A width of 0.4 rounds to 0, which is
    // within the limit, so no division by zero can follow. A limit of 0 means no limit, and a size
    // of 0 takes the default 1.5.
    for( const CASE& c : { CASE{ "12.4 under 10", { 1.5, 1.5 }, { 10, 0 }, 12400, { 1.25, 1.5 } },
                           CASE{ "12.5 counts as 13", { 1.5, 1.5 }, { 10, 0 }, 12500, { 1.5 * 10 / 13, 1.5 } },
                           CASE{ "0.4 under 0.3", { 1.5, 1.5 }, { 0.3, 0 }, 400, { 1.5, 1.5 } },
                           CASE{ "default width", { 0, 2 }, { 0, 0 }, 99000, { 1.5, 2 } } } )
    {
        SCOPED_TRACE( c.name );
        font.m_extents = VECTOR2I( c.measuredWidth, 1000 );
        DS_DATA_ITEM_TEXT text( wxS( "measured" ) );
        // No sync runs here, so the shown text has to be filled in by hand before fitting.
        text.m_ShownText = text.m_Text;
        text.m_Font = &font;
        text.m_TextSize = c.size;
        text.m_MaxSize = c.maxSize;
        text.FitTextSize();
        EXPECT_NEAR( text.m_FittedSize.x, c.fitted.x, 1e-12 );
        EXPECT_NEAR( text.m_FittedSize.y, c.fitted.y, 1e-12 );
    }
}


TEST_F( SHEET_MODEL_FIXTURE, ItemsMovesNamesAndImages )
{
    DS_DATA_ITEM line( DS_TYPE_LINE );
    line.m_Start = { VECTOR2D( 10, 10 ), CORNER_LEFT_TOP };
    line.m_End = { VECTOR2D( 20, 10 ), CORNER_LEFT_TOP };
    line.SyncDrawItems( nullptr, nullptr );

    // The start moves from (20, 20) to (50, 60), and the end moves by the same (30, 40), so the
    // line keeps its length. The existing draw item is updated in place without another sync.
    line.MoveAllTo( VECTOR2D( 50, 60 ) );
    EXPECT_NEAR( line.m_Start.m_Pos.x, 40, 1e-9 );
    EXPECT_NEAR( line.m_Start.m_Pos.y, 50, 1e-9 );
    EXPECT_NEAR( line.m_End.m_Pos.x, 50, 1e-9 );
    auto* drawn = static_cast<DS_DRAW_ITEM_LINE*>( line.GetDrawItems()[0] );
    EXPECT_EQ( drawn->GetStart(), VECTOR2I( 50000, 60000 ) );
    EXPECT_EQ( drawn->GetEnd(), VECTOR2I( 60000, 60000 ) );

    struct NAME
    {
        int         type;
        const char* name;
    };

    for( const NAME& n : { NAME{ 0, "Text" }, NAME{ 1, "Line" }, NAME{ 2, "Rectangle" }, NAME{ 3, "Imported Shape" },
                           NAME{ 4, "Image" }, NAME{ 7, "" } } )
    {
        EXPECT_EQ( DS_DATA_ITEM( DS_ITEM_TYPE( n.type ) ).TypeName(), wxString::FromUTF8( n.name ) );
    }

    DS_DATA_ITEM_BITMAP noImage( nullptr );
    EXPECT_EQ( noImage.GetImagePPI(), 300 );
    // With no image there is nothing to scale, and the call must simply do nothing.
    noImage.SetImagePPI( 600 );

    DS_DATA_ITEM_BITMAP image( new BITMAP_BASE() );
    EXPECT_EQ( image.GetImagePPI(), 300 );
    image.SetImagePPI( 600 );
    // The resolution is changed through the scale: 300 / 600 = 0.5, and reading it back divides
    // 300 by 0.5. Zero and negative requests are ignored, and a zero scale or zero image
    // resolution falls back to 300.
    EXPECT_DOUBLE_EQ( image.m_Image->GetScale(), 0.5 );
    EXPECT_EQ( image.GetImagePPI(), 600 );
    image.SetImagePPI( 0 );
    image.SetImagePPI( -5 );
    EXPECT_EQ( image.GetImagePPI(), 600 );
    image.m_Image->SetScale( 0 );
    EXPECT_EQ( image.GetImagePPI(), 300 );
    image.m_Image->SetScale( 1 );
    image.m_Image->SetPPI( 0 );
    EXPECT_EQ( image.GetImagePPI(), 300 );

    // The model owns what it holds; RemoveItem hands an item back.
    auto* first = new DS_DATA_ITEM( DS_TYPE_LINE );
    auto* second = new DS_DATA_ITEM_BITMAP( new BITMAP_BASE() );
    m_model.AddItem( first );
    m_model.AddItem( second );
    // Adding the same pointer twice must not leave it behind after one RemoveItem. Otherwise
    // ClearItems would reach an item that is deleted here.
    m_model.AddItem( first );
    EXPECT_EQ( m_model.ItemAt( 3 ), nullptr );
    m_model.RemoveItem( first );
    ASSERT_EQ( m_model.GetCount(), 1u );
    EXPECT_EQ( m_model.ItemAt( 0 ), second );
    delete first;
    m_model.ClearItems();
    EXPECT_EQ( m_model.GetCount(), 0u );

    // Passing null brings back another model as the current one. The fixture's model is installed
    // again so that the test ends in the state it began with.
    DS_DATA_MODEL::SetAlternateInstance( nullptr );
    EXPECT_NE( &DS_DATA_MODEL::Instance(), &m_model );
    DS_DATA_MODEL::SetAlternateInstance( &m_model );
    EXPECT_EQ( &DS_DATA_MODEL::Instance(), &m_model );
}
