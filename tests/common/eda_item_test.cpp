/*
 * Exercises EDA_ITEM and EDA_GROUP through the small classes TEST_ITEM and TEST_GROUP, from
 * identity and copying to flags, scanning, geometry and grouping. Each test builds its own items
 * on the stack, so no state passes from one test to the next. Where a call is meant to raise an
 * assertion, an ASSERT_RECORDER has to exist before that call and is then asked what it caught.
 */
#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <wx/translation.h>

#include <assert_recorder.h>
#include <eda_group.h>
#include <eda_item.h>

#include "test_items.h"

namespace
{
// Overrides the position and nothing else, so a focus or sort point of (5, -7) can only have come
// through the virtual GetPosition().
class PLACED_TEST_ITEM : public TEST_ITEM
{
public:
    VECTOR2I GetPosition() const override { return VECTOR2I( 5, -7 ); }
};
} // namespace


TEST( EdaItem, FreshItemsHaveTheirOwnIdentifier )
{
    std::set<QOID> ids;

    // insert() reports false for a value already in the set, so a single repeated identifier among
    // the fifty temporaries fails the test.
    for( int i = 0; i < 50; ++i )
        EXPECT_TRUE( ids.insert( TEST_ITEM().m_uuid ).second );
}


// The two ways of copying differ in identity and view data. The copy constructor takes over the
// identifier but starts without view data, while assignment leaves both of the target's own in
// place; type, flags, parent, group and opacity follow the source in both.
TEST( EdaItem, CopyKeepsTheIdentifierAndAssignmentKeepsTheTargets )
{
    TEST_ITEM  parent;
    TEST_GROUP group;
    TEST_ITEM  original( SCH_LINE_T, &parent );
    original.SetOwningGroup( &group );
    original.SetFlags( 0x101 );
    original.SetOpacityOverride( 0.25 );
    // The cast address only serves as a recognisable non-null value; the test compares the pointer
    // and does not look behind it.
    original.SetViewData( reinterpret_cast<QOGFX::VIEW_ITEM_DATA*>( &parent ) );

    TEST_ITEM copy( original );
    EXPECT_EQ( copy.m_uuid, original.m_uuid );
    EXPECT_EQ( copy.Type(), SCH_LINE_T );
    EXPECT_EQ( copy.GetFlags(), 0x101u );
    EXPECT_EQ( copy.GetParent(), &parent );
    EXPECT_EQ( copy.GetOwningGroup(), &group );
    EXPECT_EQ( copy.GetOpacityOverride(), 0.25 );
    EXPECT_EQ( copy.GetViewData(), nullptr ); // a copy is shown by no view yet

    TEST_ITEM target( SCH_PIN_T );
    target.SetViewData( reinterpret_cast<QOGFX::VIEW_ITEM_DATA*>( &group ) );
    QOID       targetId = target.m_uuid;
    TEST_ITEM& result = ( target = original );

    EXPECT_EQ( &result, &target );
    EXPECT_EQ( target.m_uuid, targetId );
    EXPECT_EQ( target.Type(), SCH_LINE_T );
    EXPECT_EQ( target.GetFlags(), 0x101u );
    EXPECT_EQ( target.GetParent(), &parent );
    EXPECT_EQ( target.GetOwningGroup(), &group );
    EXPECT_EQ( target.GetOpacityOverride(), 0.25 );
    EXPECT_EQ( target.GetViewData(), reinterpret_cast<QOGFX::VIEW_ITEM_DATA*>( &group ) );
}


TEST( EdaItem, ParentChain )
{
    TEST_ITEM sheet( SCH_SHEET_T );
    TEST_ITEM symbol( SCH_SYMBOL_T, &sheet );
    TEST_ITEM field( SCH_FIELD_T, &symbol );

    EXPECT_EQ( field.FindAncestorOfType( SCH_SHEET_T ), &sheet );
    EXPECT_EQ( field.FindAncestorOfType( SCH_SYMBOL_T ), &symbol );
    EXPECT_EQ( field.FindAncestorOfType( SCH_FIELD_T ), nullptr ); // the item itself does not count
    EXPECT_EQ( sheet.FindAncestorOfType( SCH_SHEET_T ), nullptr );

    field.MarkChangedUpward();
    EXPECT_EQ( field.GetFlags(), IS_CHANGED );
    EXPECT_EQ( symbol.GetFlags(), IS_CHANGED );
    EXPECT_EQ( sheet.GetFlags(), IS_CHANGED );

    ASSERT_RECORDER recorder;
    // Making an item its own parent would turn the chain into a loop that a climb could not leave,
    // so the call raises an assertion and the old parent stays.
    field.SetParent( &field );
    EXPECT_TRUE( recorder.Has( wxS( "SetParent" ), wxS( "aParent != this" ) ) ) << recorder.Describe();
    EXPECT_EQ( field.GetParent(), &symbol );

    field.SetParent( &sheet );
    EXPECT_EQ( field.GetParent(), &sheet );
    EXPECT_EQ( recorder.Count(), 1u );
}


TEST( EdaItem, ClearingScratchAndStateFlags )
{
    TEST_ITEM item;

    // Starting from all ones shows the mask directly: 0xFFFFFFFF less 0x00022039 is 0xFFFDDFC6.
    item.SetFlags( 0xFFFFFFFF );
    item.ClearScratchFlags();
    EXPECT_EQ( item.GetFlags(), 0xFFFDDFC6u ); // bits 0, 3, 4, 5, 13 and 17 cleared

    item.ClearFlags();
    // All bits are set again, so the second result shows ClearStateFlags() alone: 0xFFFFFFFF less
    // 0x8080D002 is 0x7F7F2FFD.
    item.SetFlags( 0xFFFFFFFF );
    item.ClearStateFlags();
    EXPECT_EQ( item.GetFlags(), 0x7F7F2FFDu ); // bits 1, 12, 14, 15, 23 and 31 cleared
}


TEST( EdaItem, ScanTypesAndInspectors )
{
    struct CASE
    {
        std::vector<ORVIL_T> scanTypes;
        bool                 matches;
    };

    // For the SCH_TEXT_T item below, an empty list matches nothing, SCAN_ANY_TYPE matches whatever
    // the type, and otherwise one equal entry at any place is enough.
    const CASE cases[] = {
        { {}, false },
        { { SCAN_ANY_TYPE }, true },
        { { SCH_PIN_T, SCH_LINE_T, SCH_TEXT_T }, true },
        { { SCH_PIN_T, SCH_LINE_T }, false },
    };

    TEST_ITEM item( SCH_TEXT_T );

    for( const CASE& c : cases )
    {
        EXPECT_EQ( item.MatchesAnyType( c.scanTypes ), c.matches );

        // Both answers are tried because a matching item must hand back the inspector's own
        // result, while a skipped item gives CONTINUE_SCAN even when the inspector would have
        // stopped.
        for( INSPECTION_RESULT answer : { INSPECTION_RESULT::STOP_SCAN, INSPECTION_RESULT::CONTINUE_SCAN } )
        {
            std::vector<std::pair<EDA_ITEM*, void*>> calls;
            int                                      data = 0;

            ITEM_INSPECTOR inspector = [&]( EDA_ITEM* aItem, void* aData )
            {
                calls.emplace_back( aItem, aData );
                return answer;
            };

            INSPECTION_RESULT result = item.AcceptInspector( inspector, &data, c.scanTypes );

            if( c.matches )
            {
                ASSERT_EQ( calls.size(), 1u );
                EXPECT_EQ( calls[0].first, &item );
                EXPECT_EQ( calls[0].second, &data );
                EXPECT_EQ( result, answer );
            }
            else
            {
                EXPECT_TRUE( calls.empty() );
                EXPECT_EQ( result, INSPECTION_RESULT::CONTINUE_SCAN );
            }
        }

        // Calling an empty std::function throws std::bad_function_call, so the throw proves the
        // inspector is called on a match, and the quiet return proves it is not touched otherwise.
        if( c.matches )
            EXPECT_THROW( item.AcceptInspector( ITEM_INSPECTOR(), nullptr, c.scanTypes ), std::bad_function_call );
        else
            EXPECT_EQ( item.AcceptInspector( ITEM_INSPECTOR(), nullptr, c.scanTypes ), INSPECTION_RESULT::CONTINUE_SCAN );
    }
}


TEST( EdaItem, TypeDisplayNames )
{
    struct CASE
    {
        ORVIL_T     type;
        const char* name;
    };

    const CASE cases[] = { { SCH_TEXT_T, "Text" },      { BRD_DIM_LEADER_T, "Leader" }, { NOT_USED, "<not used>" },
                           { DS_LINE_T, "UNDEFINED" },  { DS_BITMAP_T, "UNDEFINED" },   { SCAN_ANY_TYPE, "UNDEFINED" } };

    // The expected name goes through the same translation lookup, so the comparison does not
    // depend on the active language.
    for( const CASE& c : cases )
        EXPECT_EQ( TEST_ITEM( c.type ).GetTypeDisplayName(), wxGetTranslation( c.name ) ) << c.type;
}


TEST( EdaItem, BaseGeometry )
{
    TEST_ITEM item;
    // Zero in size yet valid: an item without geometry of its own answers a box at the origin, and
    // the hit tests below miss even where they cover that point.
    BOX2I     expected( VECTOR2I( 0, 0 ), VECTOR2L( 0, 0 ) );

    EXPECT_TRUE( item.GetBoundingBox().IsValid() );
    EXPECT_EQ( item.GetBoundingBox(), expected );
    EXPECT_EQ( item.GetViewBoundingBox(), expected );
    EXPECT_EQ( item.ViewGetLayers(), std::vector<int>{ 1 } );
    EXPECT_EQ( item.GetViewLevelOfDetail( 1, nullptr ), 0.0 );
    EXPECT_FALSE( item.HitTestPoint( VECTOR2I( 0, 0 ), 10 ) );
    EXPECT_FALSE( item.HitTestRect( BOX2I( VECTOR2I( -5, -5 ), VECTOR2L( 10, 10 ) ), false, 0 ) );

    item.SetPosition( VECTOR2I( 3, 3 ) );
    EXPECT_EQ( item.GetPosition(), VECTOR2I( 0, 0 ) );

    // Focus and sort positions follow a derived class's position.
    PLACED_TEST_ITEM placed;
    EXPECT_EQ( placed.GetFocusPoint(), VECTOR2I( 5, -7 ) );
    EXPECT_EQ( placed.GetSortKeyPosition(), VECTOR2I( 5, -7 ) );
}


TEST( EdaItem, OperationsADerivedClassMustProvide )
{
    TEST_ITEM       item;
    TEST_ITEM       other;
    ASSERT_RECORDER recorder;

    EXPECT_EQ( item.Clone(), nullptr );
    EXPECT_TRUE( recorder.Has( wxS( "Clone" ), wxS( "false" ),
                               wxS( "Clone not implemented in derived class TEST_ITEM.  Bad programmer!" ) ) );

    // Clearing between the steps keeps a message from the previous call from satisfying the next
    // check.
    recorder.Clear();
    EXPECT_EQ( item.DescribeItem( nullptr, true ), wxS( "Undefined item description for TEST_ITEM" ) );
    EXPECT_TRUE( recorder.Has( wxS( "GetItemDescription" ), wxEmptyString,
                               wxS( "GetItemDescription() was not overridden for item type TEST_ITEM" ) ) );

    recorder.Clear();
    EXPECT_FALSE( item < other );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString,
                               wxS( "Less than operator not defined for item type TEST_ITEM." ) ) )
            << recorder.Describe();
}


TEST( EdaGroup, MembershipFollowsTheItemsOwningGroup )
{
    TEST_GROUP a;
    TEST_GROUP b;
    TEST_ITEM  item;

    EXPECT_EQ( item.GetOwningGroupId(), niluuid );

    a.AddItem( &item );
    a.AddItem( &item );
    EXPECT_EQ( a.GetItems().size(), 1u );
    EXPECT_EQ( item.GetOwningGroupId(), a.m_uuid );

    b.AddItem( &item );
    EXPECT_TRUE( a.GetItems().empty() );
    EXPECT_EQ( b.GetItems().count( &item ), 1u );
    EXPECT_EQ( item.GetOwningGroup(), &b );

    // Removing a non-member changes nothing, even when the item names this group.
    TEST_ITEM stray;
    // SetOwningGroup() alone writes the item's side of the link; the item set of a does not gain
    // the stray.
    stray.SetOwningGroup( &a );
    a.RemoveItem( &stray );
    EXPECT_EQ( stray.GetOwningGroup(), &a );

    b.RemoveItem( &item );
    EXPECT_TRUE( b.GetItems().empty() );
    EXPECT_EQ( item.GetOwningGroup(), nullptr );

    ASSERT_RECORDER recorder;
    a.AddItem( nullptr );
    a.RemoveItem( nullptr );
    EXPECT_TRUE( recorder.Has( wxS( "AddItem" ), wxS( "aItem" ), wxS( "Nullptr added to group." ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "RemoveItem" ), wxS( "aItem" ), wxS( "Nullptr removed from group." ) ) );
    EXPECT_TRUE( a.GetItems().empty() );
}
