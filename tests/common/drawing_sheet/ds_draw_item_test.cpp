/*
 * Exercises draw items on their own, without a sheet model: the layer they ask for, hit tests by
 * point and by box, bounding boxes and the entries for the message panel. A draw item may have a
 * data item as its peer, which supplies the page option and the repeat values, and several tests
 * pass null to cover an item without one. Geometry is in plain integer units, so the limits can be
 * checked one unit to either side.
 */
#include <gtest/gtest.h>

#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_draw_item.h>
#include <widgets/msgpanel.h>

TEST( DrawingSheetDrawItems, TypesAndLayers )
{
    // The peers are declared before the draw items that point to them, so they are destroyed after
    // them.
    DS_DATA_ITEM allPages( DS_TYPE_LINE );
    DS_DATA_ITEM firstPage( DS_TYPE_LINE );
    firstPage.m_PageOption = PAGE1_ONLY;
    DS_DATA_ITEM laterPages( DS_TYPE_LINE );
    laterPages.m_PageOption = NOT_ON_PAGE1;

    DS_DRAW_ITEM_LINE         line( &firstPage, 0, { 0, 0 }, { 1, 1 }, 0 );
    DS_DRAW_ITEM_RECT         rect( &laterPages, 1, { 0, 0 }, { 1, 1 }, 0 );
    DS_DRAW_ITEM_POLYPOLYGONS poly( &allPages, 0, { 0, 0 }, 0 );
    DS_DRAW_ITEM_TEXT         text( unityScale, nullptr, 0, wxS( "t" ), { 0, 0 }, { 10, 10 }, 0, nullptr );
    DS_DRAW_ITEM_BITMAP       image( nullptr, 0, { 0, 0 } );

    struct CASE
    {
        DS_DRAW_ITEM_BASE* item;
        ORVIL_T            type;
        int                layer;
    };

    // The peer's page option picks the layer: 307 for the first page only, 308 for later pages and
    // 285 for all pages. The text and the image have no peer and are treated as being on all
    // pages.
    for( const CASE& c : { CASE{ &line, DS_LINE_T, 307 }, CASE{ &rect, DS_RECT_T, 308 },
                           CASE{ &poly, DS_POLYPOLYGON_T, 285 }, CASE{ &text, DS_TEXT_T, 285 },
                           CASE{ &image, DS_BITMAP_T, 285 } } )
    {
        SCOPED_TRACE( c.item->GetClassName() );
        EXPECT_EQ( c.item->Type(), c.type );
        EXPECT_EQ( c.item->ViewGetLayers(), std::vector<int>{ c.layer } );
        EXPECT_EQ( c.item->GetFlags(), 0u );
    }

    EXPECT_EQ( rect.GetIndexInPeer(), 1 );
    // The line was made with pen width 0, and GetPenWidth raises that to 1.
    EXPECT_EQ( line.GetPenWidth(), 1 );
}


TEST( DrawingSheetDrawItems, HitTesting )
{
    DS_DRAW_ITEM_LINE line( nullptr, 0, { 0, 0 }, { 100, 0 }, 0 );
    DS_DRAW_ITEM_RECT rect( nullptr, 0, { 0, 0 }, { 100, 50 }, 0 );

    struct POINT_CASE
    {
        const char*        name;
        DS_DRAW_ITEM_BASE* item;
        VECTOR2I           point;
        bool               hit;
    };

    // Accuracy 5: the line reaches 5 + 1 / 2 + 1 from its axis, the rectangle 5 + 1 / 2 from its sides.
    for( const POINT_CASE& c : { POINT_CASE{ "line edge", &line, { 50, 6 }, true },
                                 POINT_CASE{ "line beyond", &line, { 50, 7 }, false },
                                 POINT_CASE{ "rect side", &rect, { 50, 55 }, true },
                                 POINT_CASE{ "rect beyond", &rect, { 50, 56 }, false },
                                 POINT_CASE{ "rect left side", &rect, { -5, 25 }, true },
                                 POINT_CASE{ "rect inside", &rect, { 50, 25 }, false } } )
    {
        EXPECT_EQ( c.item->HitTestPoint( c.point, 5 ), c.hit ) << c.name;
    }

    struct BOX_CASE
    {
        const char* name;
        BOX2I       box;
        bool        contained;
        bool        hit;
    };

    // Without containment a box must cross a side, so one lying wholly inside misses. With it the
    // box must enclose the whole rectangle: the one from (-1, -1) to (101, 51) does, while the one
    // ending at x = 49 does not, although it crosses two sides.
    for( const BOX_CASE& c : { BOX_CASE{ "inside", BOX2I( { 10, 10 }, { 20, 20 } ), false, false },
                               BOX_CASE{ "across a side", BOX2I( { 90, 10 }, { 20, 20 } ), false, true },
                               BOX_CASE{ "around", BOX2I( { -1, -1 }, { 102, 52 } ), true, true },
                               BOX_CASE{ "partly around", BOX2I( { -1, -1 }, { 50, 52 } ), true, false },
                               BOX_CASE{ "outside", BOX2I( { 200, 200 }, { 5, 5 } ), false, false } } )
    {
        EXPECT_EQ( rect.HitTestRect( c.box, c.contained ), c.hit ) << c.name;
    }

    // The accuracy of 10 widens the box to (0, 0) through (40, 40). The same box without it
    // misses, as in the "inside" case above.
    EXPECT_TRUE( rect.HitTestRect( BOX2I( { 10, 10 }, { 20, 20 } ), false, 10 ) ); // grown onto the top side

    DS_DRAW_ITEM_PAGE page;
    EXPECT_TRUE( page.HitTestRect( BOX2I( { 5, 5 }, { 1, 1 } ), false ) );
    // The page refuses containment even for a box reaching a million units each way, so a
    // selection drawn around everything does not pick it up. Points miss it too.
    EXPECT_FALSE( page.HitTestRect( BOX2I( { -1000000, -1000000 }, { 2000000, 2000000 } ), true ) );
    EXPECT_FALSE( page.HitTestPoint( { 0, 0 } ) );
}


TEST( DrawingSheetDrawItems, PolygonsMoveAndHit )
{
    DS_DRAW_ITEM_POLYPOLYGONS poly( nullptr, 0, { 0, 0 }, 0 );
    // This is a reference into the item, so points added through it become the item's own shape.
    // NewOutline has to come first to give Append an outline to fill.
    SHAPE_POLY_SET&           set = poly.GetPolygons();
    set.NewOutline();

    for( VECTOR2I p : { VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ), VECTOR2I( 100, 100 ), VECTOR2I( 0, 100 ) } )
        set.Append( p );

    // The points are shifted along with the position, so the square now covers (10, 20) to (110,
    // 120) and its former corner (0, 0) lies outside.
    poly.SetPosition( { 10, 20 } );
    EXPECT_EQ( poly.GetBoundingBox().GetOrigin(), VECTOR2I( 10, 20 ) );
    EXPECT_TRUE( poly.HitTestPoint( { 50, 50 } ) );
    EXPECT_FALSE( poly.HitTestPoint( { 0, 0 } ) );
    EXPECT_TRUE( poly.HitTestRect( BOX2I( { 0, 50 }, { 20, 5 } ), false ) );  // across the left edge
    // Point and box tests differ here: a point inside the filled area hits, but a box inside it
    // does not unless it meets an edge.
    EXPECT_FALSE( poly.HitTestRect( BOX2I( { 40, 50 }, { 5, 5 } ), false ) ); // inside, no edge
}


TEST( DrawingSheetDrawItems, TextApproxBoxAndImageWithoutPicture )
{
    DS_DRAW_ITEM_TEXT text( unityScale, nullptr, 0, wxS( "0123456789" ), { 1000, 1000 }, { 20, 15 }, 0, nullptr );
    text.SetHorizJustify( GR_TEXT_H_ALIGN_CENTER );
    text.SetVertJustify( GR_TEXT_V_ALIGN_CENTER );

    BOX2I box = text.GetApproxBBox();
    // The box is centred on (1000, 1000): 1000 - 300 / 2 = 850 and, in integers, 1000 - 29 / 2 =
    // 986.
    EXPECT_EQ( box.GetOrigin(), VECTOR2I( 850, 986 ) );
    EXPECT_EQ( box.GetWidth(), 300 );
    EXPECT_EQ( box.GetHeight(), 29 );

    DS_DATA_ITEM_BITMAP peer( nullptr );
    DS_DRAW_ITEM_BITMAP image( &peer, 0, { 500, 500 } );
    // An image item without a picture reports an empty box at the origin instead of at its own
    // position, so not even a point at that position hits it.
    EXPECT_EQ( image.GetBoundingBox().GetOrigin(), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( image.GetBoundingBox().GetWidth(), 0 );
    EXPECT_FALSE( image.HitTestPoint( { 500, 500 } ) );
}


TEST( DrawingSheetDrawItems, StatusEntries )
{
    std::vector<MSG_PANEL_ENTRY> entries;
    DS_DRAW_ITEM_LINE            orphan( nullptr, 0, { 0, 0 }, { 1, 1 }, 0 );
    // Without a peer there is nothing to report, and the call must add no entries. The vector is
    // therefore still empty when the text uses it below.
    orphan.CollectStatusEntries( nullptr, entries );
    EXPECT_TRUE( entries.empty() );

    DS_DATA_ITEM_TEXT peer( wxS( "Title" ) );
    peer.m_PageOption = NOT_ON_PAGE1;
    peer.m_Repeat = 3;
    peer.m_Increment = VECTOR2D( 1.5, 0 );
    DS_DRAW_ITEM_TEXT text( unityScale, &peer, 0, wxS( "Title" ), { 0, 0 }, { 10, 10 }, 0, nullptr );
    text.CollectStatusEntries( nullptr, entries );

    std::vector<std::pair<wxString, wxString>> shown;

    for( const MSG_PANEL_ENTRY& entry : entries )
        shown.emplace_back( entry.upperText, entry.lowerText );

    // The comparison fixes the order of the entries as well as their words. The label increment of
    // 1 was not set by this test and is the data item's initial value, and the empty comment still
    // gets an entry.
    EXPECT_EQ( shown, ( std::vector<std::pair<wxString, wxString>>{ { wxS( "Text" ), wxS( "Title" ) },
                                                                    { wxS( "First Page Option" ),
                                                                      wxS( "Subsequent Pages" ) },
                                                                    { wxS( "Repeat Count" ), wxS( "3" ) },
                                                                    { wxS( "Repeat Label Increment" ), wxS( "1" ) },
                                                                    { wxS( "Repeat Position Increment" ),
                                                                      wxS( "(1.5, 0)" ) },
                                                                    { wxS( "Comment" ), wxS( "" ) } } ) );
}
