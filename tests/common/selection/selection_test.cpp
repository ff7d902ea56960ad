/*
 * Pins down how a selection stores, orders, measures, compares and draws its items. It holds
 * pointers in address order and gives each new item an insertion number, from which the picking
 * order is rebuilt. The helpers supply items with settable geometry and type, access to the
 * selection's counters, and short scripts of adds and removes; table-driven tests run these and
 * compare the results. Because the selection stores addresses, the tests have to keep the items
 * alive and unmoved while it is in use.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <eda_item.h>
#include <selection/selection.h>
#include <selection/selection_conditions.h>

namespace
{
// The ends of the coordinate range, used to show that averaging doesn't leave it.
constexpr int32_t I32_MAX = std::numeric_limits<int32_t>::max();
constexpr int32_t I32_MIN = std::numeric_limits<int32_t>::min();

/// An item with a settable position, sort position and box, which can also answer to one more
/// type than its own.
class PLACED_ITEM : public EDA_ITEM
{
public:
    explicit PLACED_ITEM( ORVIL_T aType = SCH_LINE_T ) : EDA_ITEM( aType ) {}

    wxString GetClassName() const override { return wxS( "PLACED_ITEM" ); }

    VECTOR2I GetPosition() const override { return m_pos; }
    // Falls back to the position, so a test sets m_sortPos just when the two must differ.
    VECTOR2I GetSortKeyPosition() const override { return m_sortPos.value_or( m_pos ); }
    BOX2I    GetBoundingBox() const override { return m_box; }

    // Widens the type test without changing the item's own type. A label with m_alsoType set to
    // SCH_TEXT_T matches a search for text, yet still counts as a label where own types are
    // compared.
    bool MatchesAnyType( const std::vector<ORVIL_T>& aTypes ) const override
    {
        if( EDA_ITEM::MatchesAnyType( aTypes ) )
            return true;

        return m_alsoType && std::find( aTypes.begin(), aTypes.end(), *m_alsoType ) != aTypes.end();
    }

    // Notes the layer and leaves aView untouched, so a test may pass a null view. The method is
    // const, which is why m_drawnOn is mutable.
    void ViewDraw( int aLayer, QOGFX::VIEW* aView ) const override { m_drawnOn.push_back( aLayer ); }

    VECTOR2I                 m_pos;
    std::optional<VECTOR2I>  m_sortPos;
    BOX2I                    m_box = BOX2I( VECTOR2I( 0, 0 ) );
    std::optional<ORVIL_T>   m_alsoType;
    mutable std::vector<int> m_drawnOn; ///< layers it was drawn on
};


/// Opens the bookkeeping of a selection to the tests.
class PROBE_SELECTION : public SELECTION
{
public:
    // Returns the item's insertion number, or -1 if it isn't selected. It relies on m_items and
    // m_itemOrders being parallel: the number at an index belongs to the item at the same index.
    int OrderOf( const EDA_ITEM* aItem ) const
    {
        for( size_t i = 0; i < m_items.size(); ++i )
        {
            if( m_items[i] == aItem )
                return m_itemOrders[i];
        }

        return -1;
    }

    int       NextOrder() const { return m_nextOrder; }
    // May point to an item that is no longer selected, because clearing the selection leaves it in
    // place.
    EDA_ITEM* LastAdded() const { return m_lastAddedItem; }
    void      SetUserFlag( bool aFlag ) { m_userFlag = aFlag; }
};


/// Four items named A to D, in ascending address order, driven by scripts such as "+A +B -A X":
/// "+" adds, "-" removes, "X" clears.
class SCRIPTED_ITEMS
{
public:
    // 'C' - 'A' is 2, so "C" is the third item; at() throws for a letter outside A to D.
    EDA_ITEM* Item( char aName ) { return &m_items.at( aName - 'A' ); }

    // Reverse of Item. Null becomes '-' and a pointer from elsewhere becomes '?', so a wrong
    // pointer shows up in a failed comparison instead of passing for "none".
    char Name( const EDA_ITEM* aItem ) const
    {
        for( size_t i = 0; i < m_items.size(); ++i )
        {
            if( &m_items[i] == aItem )
                return static_cast<char>( 'A' + i );
        }

        return aItem ? '?' : '-';
    }

    std::string Names( const std::vector<EDA_ITEM*>& aItems ) const
    {
        std::string names;

        for( const EDA_ITEM* item : aItems )
            names += Name( item );

        return names;
    }

    // Steps are separated by spaces, and the second character of a step names the item. Anything
    // other than "X" or a leading '+' is taken as a removal. An empty script does nothing, and the
    // selection isn't cleared first, so scripts can be run one after another.
    void Run( SELECTION& aSelection, const std::string& aScript )
    {
        std::istringstream in( aScript );
        std::string        step;

        while( in >> step )
        {
            if( step == "X" )
                aSelection.Clear();
            else if( step[0] == '+' )
                aSelection.Add( Item( step[1] ) );
            else
                aSelection.Remove( Item( step[1] ) );
        }
    }

private:
    // Array elements are contiguous, which is what makes the letters ascend with the addresses.
    std::array<PLACED_ITEM, 4> m_items;
};


VECTOR2I centerOf( const std::vector<PLACED_ITEM*>& aItems )
{
    SELECTION selection;

    for( PLACED_ITEM* item : aItems )
        selection.Add( item );

    return selection.GetCenter();
}
} // namespace


TEST( Selection, EmptySelectionAnswers )
{
    PROBE_SELECTION selection;

    EXPECT_EQ( selection.GetSize(), 0u );
    EXPECT_EQ( selection.GetItem( 0 ), nullptr );
    EXPECT_TRUE( selection.GetItemList().empty() );
    EXPECT_FALSE( selection.GetBoundingBox().IsValid() );
    EXPECT_EQ( selection.GetReferencePoint(), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( selection.AllItemsHaveSameType() );
    // With no items there is no counterexample, so the "all items" questions are true while the
    // "has any" ones below are false.
    EXPECT_TRUE( selection.OnlyContains( { SCH_TEXT_T } ) );
    EXPECT_FALSE( selection.HasType( SCAN_ANY_TYPE ) );
    EXPECT_EQ( selection.CountType( SCAN_ANY_TYPE ), 0 );
    EXPECT_TRUE( selection.GetItemsSortedByTypeAndXY().empty() );
    EXPECT_TRUE( selection.GetItemsSortedBySelectionOrder().empty() );
    EXPECT_EQ( selection.NextOrder(), 0 );
    EXPECT_EQ( selection.LastAdded(), nullptr );
    EXPECT_FALSE( selection.DerivedQuery() );
}


TEST( Selection, CenterOfEmptySelectionIsOriginWithoutDividingByZero )
{
    // The test handler fails the test on any assertion, such as a rounding overflow report.
    SELECTION selection;
    EXPECT_EQ( selection.GetCenter(), VECTOR2I( 0, 0 ) );

    // A selection that has become empty again must also give the origin, with nothing left over
    // from the removed text at (7,7).
    PLACED_ITEM text( SCH_TEXT_T );
    text.m_pos = VECTOR2I( 7, 7 );
    selection.Add( &text );
    selection.Remove( &text );
    EXPECT_EQ( selection.GetCenter(), VECTOR2I( 0, 0 ) );
}


TEST( Selection, AddRemoveAndClearKeepAddressOrderAndPickingOrder )
{
    struct CASE
    {
        const char*      script;
        const char*      pickingOrder; ///< `GetItemsSortedBySelectionOrder`
        std::vector<int> numbers;      ///< insertion numbers, in picking order
        char             lastAdded;    ///< '-' for none
        int              nextOrder;
    };

    // A number is handed out once per successful add and isn't given back on removal: "+A +B -A
    // +C" gives A 0, B 1 and C 2, leaving B and C with 1 and 2 and the counter at 3. Adding a
    // selected item again, or removing one that isn't there, changes nothing. Removing the last
    // added item resets that pointer, while removing another keeps it. Clearing restarts the
    // numbers at 0 but keeps the last added pointer, hence 'B' after "+A +B X".
    const CASE cases[] = {
        { "+A +B +C", "ABC", { 0, 1, 2 }, 'C', 3 },
        { "+C +A +D +B", "CADB", { 0, 1, 2, 3 }, 'B', 4 },
        { "+A +A", "A", { 0 }, 'A', 1 },
        { "+A +B +A", "AB", { 0, 1 }, 'B', 2 },
        { "+A +B -A +C", "BC", { 1, 2 }, 'C', 3 },
        { "+A +B -B", "A", { 0 }, '-', 2 },
        { "+A +B -A", "B", { 1 }, 'B', 2 },
        { "+A -B -B", "A", { 0 }, 'A', 1 },
        { "+A +B X +C", "C", { 0 }, 'C', 1 },
        { "+A +B X", "", {}, 'B', 0 },
        { "+D +B X +B +A", "BA", { 0, 1 }, 'A', 2 },
        { "+A +B X -B", "", {}, 'B', 0 },
    };

    for( const CASE& c : cases )
    {
        SCRIPTED_ITEMS  items;
        PROBE_SELECTION selection;
        items.Run( selection, c.script );

        std::vector<EDA_ITEM*> picked = selection.GetItemsSortedBySelectionOrder();
        EXPECT_EQ( items.Names( picked ), c.pickingOrder ) << c.script;

        std::vector<int> numbers;

        for( const EDA_ITEM* item : picked )
            numbers.push_back( selection.OrderOf( item ) );

        EXPECT_EQ( numbers, c.numbers ) << c.script;
        EXPECT_EQ( items.Name( selection.LastAdded() ), c.lastAdded ) << c.script;
        EXPECT_EQ( selection.NextOrder(), c.nextOrder ) << c.script;

        // Whatever the picking order, the list is in address order (A to D) and holds each once.
        std::string inAddressOrder = c.pickingOrder;
        // Sorting the letters gives address order, because the items lie in one array from A to D.
        std::sort( inAddressOrder.begin(), inAddressOrder.end() );

        std::vector<EDA_ITEM*> list = selection.GetItemList();
        EXPECT_EQ( items.Names( list ), inAddressOrder ) << c.script;
        // Stops here on a mismatch, so the loop below doesn't compare indexes that one side lacks.
        ASSERT_EQ( selection.GetSize(), list.size() ) << c.script;

        for( unsigned int i = 0; i < list.size(); ++i )
            EXPECT_EQ( selection.GetItem( i ), list[i] ) << c.script << " index " << i;

        // The first index past the end gives null, not an out-of-range access.
        EXPECT_EQ( selection.GetItem( selection.GetSize() ), nullptr ) << c.script;

        // Checks the absent items too, so a Contains that says yes too often is caught.
        for( char name : std::string( "ABCD" ) )
        {
            bool expected = inAddressOrder.find( name ) != std::string::npos;
            EXPECT_EQ( selection.Contains( items.Item( name ) ), expected ) << c.script << " " << name;
        }
    }
}


TEST( Selection, ContainsFindsItemsAmongMany )
{
    std::vector<PLACED_ITEM> pool( 200 );
    SELECTION                selection;

    // Every third item, added from the back so that insertion happens at the front.
    for( size_t i = pool.size(); i-- > 0; )
    {
        if( i % 3 == 0 )
            selection.Add( &pool[i] );
    }

    // The multiples of three from 0 to 198 are 67 items.
    EXPECT_EQ( selection.GetSize(), 67u );

    for( size_t i = 0; i < pool.size(); ++i )
        EXPECT_EQ( selection.Contains( &pool[i] ), i % 3 == 0 ) << i;

    // Half of the pool, including items such as 2 that were never selected; removing those must do
    // no harm. What remains are the odd multiples of three: 3, 9, 15 and so on.
    for( size_t i = 0; i < pool.size(); i += 2 )
        selection.Remove( &pool[i] );

    for( size_t i = 0; i < pool.size(); ++i )
        EXPECT_EQ( selection.Contains( &pool[i] ), i % 3 == 0 && i % 2 != 0 ) << i;
}


TEST( Selection, SortByTypeThenPosition )
{
    struct ITEM_DEF
    {
        char     name;
        ORVIL_T  type;
        VECTOR2I sortPos;
    };

    // A's position lies left of everything; only its sort position counts.
    const ITEM_DEF defs[] = {
        { 'A', SCH_LINE_T, { 5, 0 } },      { 'B', SCH_LINE_T, { 1, 0 } },
        { 'C', SCH_LINE_T, { 1, 9 } },      { 'D', SCH_LINE_T, { 1, 2 } },
        { 'E', SCH_SHAPE_T, { 100, 100 } }, { 'F', NOT_USED, { 200, 200 } },
    };

    struct CASE
    {
        bool        leftBeforeRight;
        bool        topBeforeBottom;
        const char* order;
    };

    // The flags steer x first and then y, and the type comes before both, so F and E lead in each
    // row. With both flags true, the lines at x 1 come first by rising y: B (0), D (2), C (9),
    // then A at x 5. With both false, A leads and the other three follow by falling y.
    const CASE cases[] = {
        { true, true, "FEBDCA" },
        { false, false, "FEACDB" },
        { true, false, "FECDBA" },
        { false, true, "FEABDC" },
    };

    std::vector<PLACED_ITEM> items;

    for( const ITEM_DEF& def : defs )
    {
        items.emplace_back( def.type );
        items.back().m_sortPos = def.sortPos;
    }

    items[0].m_pos = VECTOR2I( -100, 0 );

    SELECTION selection;

    // Added after the vector is complete: growing it can move the items, which would leave the
    // selection with stale addresses.
    for( PLACED_ITEM& item : items )
        selection.Add( &item );

    for( const CASE& c : cases )
    {
        std::string order;

        // The items stand in the same order as the definitions, so the distance from the start of
        // the vector is the index of the name.
        for( EDA_ITEM* item : selection.GetItemsSortedByTypeAndXY( c.leftBeforeRight, c.topBeforeBottom ) )
            order += defs[static_cast<PLACED_ITEM*>( item ) - items.data()].name;

        EXPECT_EQ( order, c.order ) << c.leftBeforeRight << c.topBeforeBottom;
    }
}


TEST( Selection, SortBreaksPositionTiesByIdentifier )
{
    std::vector<PLACED_ITEM> items( 8 );
    SELECTION                selection;

    for( PLACED_ITEM& item : items )
    {
        // Equal type and equal position leave the identifier as the sole criterion.
        item.m_pos = VECTOR2I( 3, 4 );
        selection.Add( &item );
    }

    // The identifier order ascends for both settings: the flags reverse positions, not ties.
    for( bool flags : { true, false } )
    {
        std::vector<EDA_ITEM*> sorted = selection.GetItemsSortedByTypeAndXY( flags, flags );
        ASSERT_EQ( sorted.size(), items.size() );

        for( size_t i = 1; i < sorted.size(); ++i )
            EXPECT_LT( sorted[i - 1]->m_uuid, sorted[i]->m_uuid ) << "flags " << flags << " index " << i;
    }
}


TEST( Selection, CenterIsMeanOfTextsOrCentreOfOtherBoxes )
{
    struct ITEM_DEF
    {
        ORVIL_T                type;
        VECTOR2I               pos;
        BOX2I                  box;
        // Defaults to none, so a row mentions it just when the item should also answer to a second
        // type.
        std::optional<ORVIL_T> alsoType = std::nullopt;
    };

    struct CASE
    {
        const char*           what;
        std::vector<ITEM_DEF> items;
        VECTOR2I              center;
    };

    // Text boxes lie far from the text positions, so using the wrong rule shows.
    const BOX2I farBox( VECTOR2I( 1000, 1000 ), VECTOR2L( 10, 10 ) );

    // If all items answer to text, the centre is the mean of their positions, with halves rounded
    // away from zero: 0 and 3 give 1.5 and so 2, while -3 and 0 give -2. Otherwise the boxes of
    // the non-text items are merged and the centre of that box is used. In the merging case x runs
    // from -10 to 5; half of 15 is cut to 7, which gives -3. The far-out positions sum to
    // 6000000001, beyond 32 bits, though their mean fits.
    const CASE cases[] = {
        { "halves round away from zero",
          { { SCH_TEXT_T, { 0, 0 }, farBox }, { SCH_TEXT_T, { 3, 1 }, farBox } },
          { 2, 1 } },
        { "negative halves round away from zero",
          { { SCH_TEXT_T, { -3, -1 }, farBox }, { SCH_TEXT_T, { 0, 0 }, farBox } },
          { -2, -1 } },
        { "both text types count",
          { { SCH_TEXT_T, { 10, 10 }, farBox }, { SYMBOL_TEXT_T, { 20, 21 }, farBox } },
          { 15, 16 } },
        { "a text beside another item is left out",
          { { SCH_TEXT_T, { 0, 0 }, farBox }, { SCH_LINE_T, { 0, 0 }, BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 4, 6 ) ) } },
          { 2, 3 } },
        { "boxes of other items merge",
          { { SCH_LINE_T, { 0, 0 }, BOX2I( VECTOR2I( -10, 0 ), VECTOR2L( 2, 2 ) ) },
            { SCH_SHAPE_T, { 0, 0 }, BOX2I( VECTOR2I( 5, 20 ), VECTOR2L( -3, -3 ) ) } },
          { -3, 10 } },
        { "an item whose type test takes text counts as text",
          { { SCH_LABEL_T, { 4, 4 }, farBox, SCH_TEXT_T }, { SCH_TEXT_T, { 0, 0 }, farBox } },
          { 2, 2 } },
        { "positions far out do not overflow the sum",
          { { SCH_TEXT_T, { 2000000000, -2000000000 }, farBox },
            { SCH_TEXT_T, { 2000000000, -2000000000 }, farBox },
            { SCH_TEXT_T, { 2000000001, -2000000001 }, farBox } },
          { 2000000000, -2000000000 } },
        { "the extremes of the range",
          { { SCH_TEXT_T, { I32_MAX, I32_MIN }, farBox }, { SCH_TEXT_T, { I32_MAX, I32_MIN }, farBox } },
          { I32_MAX, I32_MIN } },
    };

    for( const CASE& c : cases )
    {
        std::vector<PLACED_ITEM>  items;
        std::vector<PLACED_ITEM*> pointers;
        // Needed because addresses are taken inside the loop; a reallocation would invalidate the
        // earlier ones.
        items.reserve( c.items.size() );

        for( const ITEM_DEF& def : c.items )
        {
            PLACED_ITEM& item = items.emplace_back( def.type );
            item.m_pos = def.pos;
            item.m_box = def.box;
            item.m_alsoType = def.alsoType;
            pointers.push_back( &item );
        }

        EXPECT_EQ( centerOf( pointers ), c.center ) << c.what;
    }
}


TEST( Selection, BoundingBoxIsUnionOfItemBoxes )
{
    std::array<PLACED_ITEM, 3> items;
    // The negative width extends to the left, so this box covers x from -10 to 10.
    items[0].m_box = BOX2I( VECTOR2I( 10, 10 ), VECTOR2L( -20, 5 ) );
    items[1].m_box = BOX2I( VECTOR2I( 30, -40 ), VECTOR2L( 1, 1 ) );
    items[2].m_box = BOX2I();

    SELECTION selection;
    selection.Add( &items[0] );
    EXPECT_EQ( selection.GetBoundingBox(), items[0].m_box );

    selection.Add( &items[1] );
    selection.Add( &items[2] );
    // x spans -10 to 31 and y spans -40 to 15, hence 41 by 55. The default-constructed third box
    // must not change that.
    EXPECT_EQ( selection.GetBoundingBox(), BOX2I( VECTOR2I( -10, -40 ), VECTOR2L( 41, 55 ) ) );
}


TEST( Selection, ReferencePointFallsBackToBoxCentre )
{
    PLACED_ITEM item;
    item.m_box = BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 3, 3 ) );

    SELECTION selection;
    selection.Add( &item );
    // No point is set, so the box centre answers; half of 3 is cut to 1.
    EXPECT_EQ( selection.GetReferencePoint(), VECTOR2I( 1, 1 ) );

    selection.SetReferencePoint( VECTOR2I( 7, -7 ) );
    EXPECT_EQ( selection.GetReferencePoint(), VECTOR2I( 7, -7 ) );

    selection.Clear();
    EXPECT_EQ( selection.GetReferencePoint(), VECTOR2I( 7, -7 ) ) << "clearing the items keeps the point";

    selection.Add( &item );
    selection.ClearReferencePoint();
    EXPECT_EQ( selection.GetReferencePoint(), VECTOR2I( 1, 1 ) );

    // Clearing when no point is set is allowed and changes nothing.
    selection.ClearReferencePoint();
    EXPECT_EQ( selection.GetReferencePoint(), VECTOR2I( 1, 1 ) );

    // A selection that measures itself differently is asked through its own box.
    class FIXED_BOX_SELECTION : public SELECTION
    {
    public:
        BOX2I GetBoundingBox() const override { return BOX2I( VECTOR2I( -9, 100 ), VECTOR2L( -5, 4 ) ); }
    };

    FIXED_BOX_SELECTION fixed;
    fixed.Add( &item );
    // The size keeps its sign: half of -5 is cut to -2, and -9 - 2 gives -11, where a box first
    // turned to positive width would give -12. In y, 100 + 2 gives 102.
    EXPECT_EQ( fixed.GetReferencePoint(), VECTOR2I( -11, 102 ) );
}


TEST( Selection, TypeQueries )
{
    struct ITEM_DEF
    {
        ORVIL_T                type;
        std::optional<ORVIL_T> alsoType = std::nullopt;
    };

    struct CASE
    {
        const char*           what;
        std::vector<ITEM_DEF> items;
        bool                  allSameType;
        bool                  onlyText;     ///< OnlyContains( { SCH_TEXT_T } )
        bool                  onlyTextLine; ///< OnlyContains( { SCH_TEXT_T, SCH_LINE_T } )
        bool                  hasText;
        int                   textCount;
    };

    // AllItemsHaveSameType compares the items' own types, while the other queries go through the
    // type test that PLACED_ITEM can widen. The last row shows the difference: a label that also
    // answers to text, next to a text, isn't one type, yet it is "only text" and counts as two
    // texts.
    const CASE cases[] = {
        { "one text", { { SCH_TEXT_T } }, true, true, true, true, 1 },
        { "two texts", { { SCH_TEXT_T }, { SCH_TEXT_T } }, true, true, true, true, 2 },
        { "text and line", { { SCH_TEXT_T }, { SCH_LINE_T } }, false, false, true, true, 1 },
        { "lines only", { { SCH_LINE_T }, { SCH_LINE_T } }, true, false, true, false, 0 },
        { "text, line and shape", { { SCH_TEXT_T }, { SCH_LINE_T }, { SCH_SHAPE_T } }, false, false, false, true, 1 },
        { "widened type test", { { SCH_LABEL_T, SCH_TEXT_T }, { SCH_TEXT_T } }, false, true, true, true, 2 },
    };

    for( const CASE& c : cases )
    {
        std::vector<PLACED_ITEM> items;
        // Keeps the items in place while their addresses go into the selection inside the loop.
        items.reserve( c.items.size() );
        SELECTION selection;

        for( const ITEM_DEF& def : c.items )
        {
            PLACED_ITEM& item = items.emplace_back( def.type );
            item.m_alsoType = def.alsoType;
            selection.Add( &item );
        }

        EXPECT_EQ( selection.AllItemsHaveSameType(), c.allSameType ) << c.what;
        EXPECT_EQ( selection.OnlyContains( { SCH_TEXT_T } ), c.onlyText ) << c.what;
        EXPECT_EQ( selection.OnlyContains( { SCH_TEXT_T, SCH_LINE_T } ), c.onlyTextLine ) << c.what;
        EXPECT_TRUE( selection.OnlyContains( { SCAN_ANY_TYPE } ) ) << c.what;
        EXPECT_EQ( selection.HasType( SCH_TEXT_T ), c.hasText ) << c.what;
        EXPECT_EQ( selection.CountType( SCH_TEXT_T ), c.textCount ) << c.what;
        EXPECT_TRUE( selection.HasType( SCAN_ANY_TYPE ) ) << c.what;
        EXPECT_EQ( selection.CountType( SCAN_ANY_TYPE ), static_cast<int>( items.size() ) ) << c.what;
    }
}


TEST( Selection, EqualityComparesItemsNumbersCounterAndLastAdded )
{
    struct CASE
    {
        const char* left;
        const char* right;
        bool        equal;
    };

    // Equal contents aren't enough; the history has to leave the same state. "+A +B -A +C" and "+D
    // +B +C -D" both end with B as 1, C as 2, the counter at 3 and C added last, so they are
    // equal. "+A -A" differs from an empty selection by its counter, and "+A X" by its last added
    // item. "+A +B -A" differs from "+B" because B keeps number 1.
    const CASE cases[] = {
        { "+A +B", "+A +B", true },
        { "", "", true },
        { "+A +B", "+B +A", false },
        { "+A +B", "+A +C", false },
        { "+A +B -A +C", "+D +B +C -D", true },
        { "+A -A", "", false },
        { "+A X", "", false },
        { "+A +B -B", "+A", false },
        { "+A X +A", "+A", true },
        { "+A +B -A", "+B", false },
    };

    for( const CASE& c : cases )
    {
        // Both selections draw on the same items, since equality compares addresses and not item
        // contents.
        SCRIPTED_ITEMS items;
        SELECTION      left;
        SELECTION      right;
        items.Run( left, c.left );
        items.Run( right, c.right );

        EXPECT_EQ( left == right, c.equal ) << "'" << c.left << "' vs '" << c.right << "'";
        // Asked in both directions, so a comparison that checks just one side's items is noticed.
        EXPECT_EQ( right == left, c.equal ) << "'" << c.right << "' vs '" << c.left << "'";
    }
}


TEST( Selection, EqualityIgnoresReferencePointAndGroupButNotUserFlag )
{
    PLACED_ITEM     item;
    PLACED_ITEM     other;
    PROBE_SELECTION left;
    PROBE_SELECTION right;
    left.Add( &item );
    right.Add( &item );

    left.SetReferencePoint( VECTOR2I( 5, 5 ) );
    // The qualified name reaches the group's own Add; a plain Add would select the item and make
    // the two sides differ for another reason.
    left.QOGFX::VIEW_GROUP::Add( &other );
    left.SetLayer( 3 );
    EXPECT_TRUE( left == right );

    right.SetUserFlag( true );
    EXPECT_FALSE( left == right );
}


TEST( Selection, StandsInViewAsOneGroup )
{
    std::array<PLACED_ITEM, 2> items;
    PLACED_ITEM                groupOnly;
    SELECTION                  selection;
    // Added in reverse, so that GetItem( 0 ) below shows address order and not picking order.
    selection.Add( &items[1] );
    selection.Add( &items[0] );

    EXPECT_EQ( selection.GetClassName(), wxS( "SELECTION" ) );
    // From -2147483647 with a size of 4294967294 the box ends at 2147483647, so it spans
    // practically the whole 32-bit range, whatever is selected.
    EXPECT_EQ( selection.GetViewBoundingBox(),
               BOX2I( VECTOR2I( -2147483647, -2147483647 ), VECTOR2L( 4294967294LL, 4294967294LL ) ) );

    // The group's own list is separate from the selected items.
    QOGFX::VIEW_GROUP& group = selection;
    group.Add( &groupOnly );
    // Two, not one or three: through the base reference the group still reports the selected items
    // and leaves out the one added to its own list.
    EXPECT_EQ( group.GetSize(), 2u );
    EXPECT_FALSE( selection.Contains( &groupOnly ) );
    EXPECT_EQ( group.GetItem( 0 ), &items[0] );

    group.SetLayer( 42 );
    EXPECT_EQ( group.ViewGetLayers(), std::vector<int>{ 42 } );

    // Drawing the group must pass the layer on to each selected item once, and skip the item held
    // just in the group's list. The view can be null because PLACED_ITEM doesn't use it.
    group.ViewDraw( 42, nullptr );
    EXPECT_EQ( items[0].m_drawnOn, std::vector<int>{ 42 } );
    EXPECT_EQ( items[1].m_drawnOn, std::vector<int>{ 42 } );
    EXPECT_TRUE( groupOnly.m_drawnOn.empty() );
}


TEST( SelectionConditions, AlwaysTrueHoldsForAnySelection )
{
    PLACED_ITEM         item;
    SELECTION           empty;
    SELECTION           one;
    // Stored as a SELECTION_CONDITION first, which also checks that the function can be used
    // wherever a condition is expected.
    SELECTION_CONDITION always = SELECTION_CONDITIONS::ShowAlways;
    one.Add( &item );

    // The empty selection matters here, as a condition that looks at the items could reject it.
    EXPECT_TRUE( always( empty ) );
    EXPECT_TRUE( always( one ) );
}
