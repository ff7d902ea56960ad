/*
 * Tests a menu whose entries each carry a condition and an order, and which builds its visible
 * items when it is evaluated against a selection. A fresh fixture per test supplies numbered
 * actions; the test adds entries for them, then calls Evaluate() with a selection or Resolve()
 * without one. shown() turns the result into a short string such as "a-b-", so order, separators
 * and hidden entries can be checked in one comparison. Later tests take the same path through
 * submenus and clones, and the last one through wxWidgets asserts and a condition that throws
 * something other than a standard exception.
 */
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include <selection/selection.h>
#include <selection/selection_conditions.h>
#include <tool/conditional_menu.h>
#include <tool/tool_action.h>

#include "../test_items.h"
#include "assert_recorder.h"
#include "menu_test_support.h"

namespace
{
enum CONDITION
{
    SHOW,
    HIDE,
    THROW,
    NO_CONDITION,
    NEEDS_ITEMS
};

// Builds a new condition per call, so the tables below can name a behaviour with an enum value
// instead of holding callables.
SELECTION_CONDITION conditionFor( CONDITION aCondition )
{
    switch( aCondition )
    {
    case SHOW: return SELECTION_CONDITIONS::ShowAlways;
    case HIDE: return []( const SELECTION& ) { return false; };
    // The return type must be spelled out: a body that only throws would otherwise be deduced as
    // returning void.
    case THROW: return []( const SELECTION& ) -> bool { throw std::runtime_error( "no answer" ); };
    case NEEDS_ITEMS: return []( const SELECTION& aSelection ) { return aSelection.GetSize() > 0; };
    // NO_CONDITION ends up here and gives a default-constructed condition with no predicate in it;
    // the table expects such an entry to stay hidden.
    default: return SELECTION_CONDITION();
    }
}


/// Five actions named by letters, and a tool manager that numbers them.
class GuiConditionalMenu : public ::testing::Test
{
protected:
    GuiConditionalMenu() :
            m_a( TOOL_ACTION_ARGS().Name( "menutest.Cond.a" ).FriendlyName( "A" ) ),
            m_b( TOOL_ACTION_ARGS().Name( "menutest.Cond.b" ).FriendlyName( "B" ) ),
            m_c( TOOL_ACTION_ARGS().Name( "menutest.Cond.c" ).FriendlyName( "C" ) ),
            m_d( TOOL_ACTION_ARGS().Name( "menutest.Cond.d" ).FriendlyName( "D" ) ),
            m_tools( TC_COMMAND )
    {
        m_letters = { { 'a', &m_a }, { 'b', &m_b }, { 'c', &m_c }, { 'd', &m_d } };
    }

    // at() throws for a letter that is not in the map, so a wrong letter in a table fails the test
    // instead of dereferencing a null pointer.
    const TOOL_ACTION& action( char aLetter ) { return *m_letters.at( aLetter ); }

    /// The items as letters of their actions, '-' for a separator, '>' for a submenu and '#'
    /// for anything else.
    std::string shown( const wxMenu& aMenu ) const
    {
        std::string text;

        // Walks the top level only. A submenu counts as one '>', so its contents need a separate
        // call with the submenu itself.
        for( const wxMenuItem* item : aMenu.GetMenuItems() )
        {
            char letter = '#';

            if( item->IsSeparator() )
                letter = '-';
            else if( item->IsSubMenu() )
                letter = '>';

            // Runs last, so a matching action id overrides the symbol chosen above. Menu items
            // carry the action's UI id, which is why GetUIId() is compared and not GetId().
            for( const auto& [name, act] : m_letters )
            {
                if( item->GetId() == act->GetUIId() )
                    letter = name;
            }

            text += letter;
        }

        return text;
    }

    // The actions are declared before m_tools and are therefore constructed first. An action made
    // after m_tools, like the unregistered one in the last test, has no id above 0.
    TOOL_ACTION                              m_a;
    TOOL_ACTION                              m_b;
    TOOL_ACTION                              m_c;
    TOOL_ACTION                              m_d;
    RECORDING_TOOLS                          m_tools;
    // Points at the members above, so the entries are valid for as long as the fixture lives.
    std::map<char, const TOOL_ACTION*>       m_letters;
    // Never filled: with a size of 0 it makes every NEEDS_ITEMS condition false.
    SELECTION                                m_empty;
};
} // namespace


TEST_F( GuiConditionalMenu, EntriesShowInOrderWithSeparatorsOnlyBetweenShownItems )
{
    struct ENTRY
    {
        char      kind; ///< an action's letter, or '-' for a separator
        // A negative value leaves the position to the menu.
        int       order;
        CONDITION condition;
    };

    struct CASE
    {
        const char*        name;
        std::vector<ENTRY> entries;
        std::string        expected;
    };

    // Orders 10, 10, 5 for a, b, c give "cab": c sorts first, while a and b tie and stay as added.
    // A negative order is not simply "last": after 100 and 200, an entry added with -1 still lands
    // in front. A separator is dropped when nothing is shown before it or when it follows another
    // separator, but a trailing one stays, hence "a-b-" and "a-".
    const CASE cases[] = {
        { "equal orders keep the order of adding", { { 'a', 10, SHOW }, { 'b', 10, SHOW }, { 'c', 5, SHOW } }, "cab" },
        { "negative orders append", { { 'a', -1, SHOW }, { 'b', -1, SHOW }, { 'c', -1, SHOW } }, "abc" },
        { "negative order below existing orders", { { 'a', 100, SHOW }, { 'b', 200, SHOW }, { 'c', -1, SHOW } }, "cab" },
        { "separators collapse",
          { { '-', -1, SHOW }, { 'a', -1, SHOW }, { '-', -1, SHOW }, { '-', -1, SHOW }, { 'b', -1, SHOW }, { '-', -1, SHOW } },
          "a-b-" },
        { "hidden first item", { { 'a', -1, HIDE }, { '-', -1, SHOW }, { 'b', -1, SHOW } }, "b" },
        { "hidden last item", { { 'a', -1, SHOW }, { '-', -1, SHOW }, { 'b', -1, HIDE } }, "a-" },
        { "hidden separator", { { 'a', -1, SHOW }, { '-', -1, HIDE }, { 'b', -1, SHOW } }, "ab" },
        { "failing condition hides only its entry", { { 'a', -1, THROW }, { 'b', -1, SHOW }, { 'c', -1, SHOW } }, "bc" },
        { "entry without a condition", { { 'a', -1, NO_CONDITION }, { 'b', -1, SHOW } }, "b" },
        { "selection needed", { { 'a', -1, NEEDS_ITEMS }, { 'b', -1, SHOW } }, "b" },
    };

    for( const CASE& c : cases )
    {
        CONDITIONAL_MENU menu( m_tools.tool );

        for( const ENTRY& entry : c.entries )
        {
            if( entry.kind == '-' )
                menu.AddSeparator( conditionFor( entry.condition ), entry.order );
            else
                menu.AddItem( action( entry.kind ), conditionFor( entry.condition ), entry.order );
        }

        // Nothing shows before an evaluation; evaluating again gives the same items.
        EXPECT_EQ( shown( menu ), "" ) << c.name;
        menu.Evaluate( m_empty );
        EXPECT_EQ( shown( menu ), c.expected ) << c.name;
        // The second pass would show doubled items if Evaluate() added to the old ones instead of
        // replacing them.
        menu.Evaluate( m_empty );
        EXPECT_EQ( shown( menu ), c.expected ) << c.name;
    }
}


TEST_F( GuiConditionalMenu, EvaluationFollowsTheSelection )
{
    CONDITIONAL_MENU menu( m_tools.tool );
    menu.AddItem( m_a, conditionFor( NEEDS_ITEMS ), 1 );
    menu.AddCheckItem( m_b, conditionFor( SHOW ), 2 );

    TEST_ITEM item;
    SELECTION selection;
    // One item is enough to make GetSize() > 0 true and so to switch the NEEDS_ITEMS entry on.
    selection.Add( &item );

    menu.Evaluate( selection );
    EXPECT_EQ( shown( menu ), "ab" );
    EXPECT_EQ( menu.FindItem( m_b.GetUIId() )->GetKind(), wxITEM_CHECK );
    EXPECT_FALSE( menu.FindItem( m_b.GetUIId() )->IsChecked() );

    menu.Evaluate( m_empty );
    EXPECT_EQ( shown( menu ), "b" );

    menu.Evaluate( selection );
    // Resolve() does not reuse the selection of the Evaluate() just before it: a disappears again,
    // as with an empty selection.
    menu.Resolve();
    EXPECT_EQ( shown( menu ), "b" );
}


TEST_F( GuiConditionalMenu, PlainItemsKeepTheirTextHelpKindAndIcon )
{
    CONDITIONAL_MENU menu( m_tools.tool );
    menu.AddItem( 7001, "Seven", "Item seven", BITMAPS::zoom_tool, conditionFor( SHOW ), 1 );
    menu.AddCheckItem( 7002, "Toggle", "A toggle", BITMAPS::INVALID_BITMAP, conditionFor( SHOW ), 2 );
    menu.AddItem( 7003, "Hidden", "", BITMAPS::INVALID_BITMAP, conditionFor( HIDE ), 3 );

    menu.Evaluate( m_empty );
    // Evaluated twice so that the checks below look at rebuilt items; leftovers from the first
    // pass would make the count 4 instead of 2.
    menu.Evaluate( m_empty );

    ASSERT_EQ( menu.GetMenuItemCount(), 2u );
    wxMenuItem* seven = menu.FindItemByPosition( 0 );
    wxMenuItem* toggle = menu.FindItemByPosition( 1 );

    EXPECT_EQ( seven->GetId(), 7001 );
    EXPECT_EQ( seven->GetItemLabel(), "Seven" );
    EXPECT_EQ( seven->GetHelp(), "Item seven" );
    EXPECT_EQ( seven->GetKind(), wxITEM_NORMAL );
    EXPECT_TRUE( seven->GetBitmap().IsOk() );

    EXPECT_EQ( toggle->GetId(), 7002 );
    EXPECT_EQ( toggle->GetKind(), wxITEM_CHECK );
    EXPECT_FALSE( toggle->GetBitmap().IsOk() );

    // A copy carries the entries and can be evaluated on its own.
    std::unique_ptr<ACTION_MENU> clone( menu.Clone() );
    // typeid on the dereferenced pointer gives the dynamic type. This has to be an ASSERT, because
    // the static_cast below is valid only if the clone really is a CONDITIONAL_MENU.
    ASSERT_EQ( typeid( *clone ), typeid( CONDITIONAL_MENU ) );
    static_cast<CONDITIONAL_MENU*>( clone.get() )->Evaluate( m_empty );
    EXPECT_EQ( clone->GetMenuItemCount(), 2u );
    EXPECT_EQ( clone->FindItemByPosition( 0 )->GetHelp(), "Item seven" );
}


TEST_F( GuiConditionalMenu, SubmenuEntriesShowCopiesOfTheirMenus )
{
    ACTION_MENU plain( false, m_tools.tool );
    plain.SetTitle( "Plain" );
    plain.Add( m_c );

    CONDITIONAL_MENU nested( m_tools.tool );
    nested.SetTitle( "Nested" );
    // nested itself is never evaluated in this test; its entries are judged in the copy that the
    // outer menu makes.
    nested.AddItem( m_d, conditionFor( NEEDS_ITEMS ), 1 );
    nested.AddItem( m_c, conditionFor( SHOW ), 2 );

    CONDITIONAL_MENU menu( m_tools.tool );
    menu.AddItem( m_a, conditionFor( SHOW ), 1 );
    // The entry refers to plain rather than to a snapshot of it, as the later change to plain
    // shows, so plain must stay alive while menu can still be evaluated.
    menu.AddMenu( &plain, conditionFor( SHOW ), 2 );
    menu.AddMenu( &nested, conditionFor( SHOW ), 3 );

    TEST_ITEM item;
    SELECTION selection;
    selection.Add( &item );
    menu.Evaluate( selection );

    // Stops the test on a mismatch, since the lines below dereference the items at positions 1 and
    // 2.
    ASSERT_EQ( shown( menu ), "a>>" );
    wxMenu* plainCopy = menu.FindItemByPosition( 1 )->GetSubMenu();
    wxMenu* nestedCopy = menu.FindItemByPosition( 2 )->GetSubMenu();
    EXPECT_NE( plainCopy, &plain );
    EXPECT_EQ( menu.FindItemByPosition( 1 )->GetItemLabel(), "Plain" );
    EXPECT_EQ( shown( *plainCopy ), "c" );

    // A conditional submenu is evaluated with the same selection.
    EXPECT_EQ( shown( *nestedCopy ), "dc" );

    // Changing the entry's menu changes the next evaluation, not what is shown.
    plain.Add( m_b );
    EXPECT_EQ( shown( *plainCopy ), "c" );

    menu.Resolve();
    // The submenus are fetched again because Resolve() rebuilds the items, and the earlier
    // pointers belong to the previous build. The new copy of plain has b, and the one of nested
    // loses d because the selection is now empty.
    EXPECT_EQ( shown( *menu.FindItemByPosition( 1 )->GetSubMenu() ), "cb" );
    EXPECT_EQ( shown( *menu.FindItemByPosition( 2 )->GetSubMenu() ), "c" );

    // The submenu copies carry the tool: a choice in them reaches it.
    m_tools.events.clear();
    EXPECT_TRUE( menu.FindItemByPosition( 2 )->GetSubMenu()->SendEvent( m_c.GetUIId() ) );
    ASSERT_EQ( m_tools.OfKind( TA_ACTION ).size(), 1u );
    EXPECT_EQ( m_tools.OfKind( TA_ACTION )[0].getCommandStr(), m_c.GetName() );
}


TEST_F( GuiConditionalMenu, CloneIsEvaluatedOnItsOwn )
{
    CONDITIONAL_MENU menu( m_tools.tool );
    menu.AddItem( m_a, conditionFor( NEEDS_ITEMS ), 1 );
    menu.AddItem( m_b, conditionFor( SHOW ), 2 );
    menu.Evaluate( m_empty );

    std::unique_ptr<ACTION_MENU> clone( menu.Clone() );
    CONDITIONAL_MENU*            conditionalClone = dynamic_cast<CONDITIONAL_MENU*>( clone.get() );
    ASSERT_NE( conditionalClone, nullptr );
    // The clone already shows b before any evaluation of its own, so the visible items are copied
    // along with the entries.
    EXPECT_EQ( shown( *clone ), "b" );

    TEST_ITEM item;
    SELECTION selection;
    selection.Add( &item );
    conditionalClone->Evaluate( selection );

    EXPECT_EQ( shown( *clone ), "ab" );
    EXPECT_EQ( shown( menu ), "b" );
}


TEST_F( GuiConditionalMenu, BadEntriesAreReportedOrStopTheEvaluation )
{
    TOOL_ACTION unregistered( TOOL_ACTION_ARGS().Name( "menutest.Cond.unregistered" ) );
    CONDITIONAL_MENU menu( m_tools.tool );

    {
        // The block limits the recorder to the two adds, so the count of 2 covers nothing else.
        ASSERT_RECORDER recorder;
        menu.AddItem( unregistered, conditionFor( SHOW ), 1 );
        menu.AddCheckItem( unregistered, conditionFor( SHOW ), 2 );
        EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( "AddItem", "aAction.GetId() > 0" ) ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( "AddCheckItem", "aAction.GetId() > 0" ) ) << recorder.Describe();
    }

    // A submenu without a title is shown with an empty label.
    ACTION_MENU untitled( false );
    untitled.Add( m_a );
    menu.AddMenu( &untitled, conditionFor( SHOW ), 3 );

    {
        ASSERT_RECORDER recorder;
        menu.Evaluate( m_empty );
        EXPECT_TRUE( recorder.Has( "Add", "!aMenu->m_title.IsEmpty()" ) ) << recorder.Describe();
    }

    // Two unregistered actions plus the submenu: the failed checks in AddItem() and AddCheckItem()
    // report, but the entries are kept all the same.
    ASSERT_EQ( menu.GetMenuItemCount(), 3u );
    EXPECT_EQ( menu.FindItemByPosition( 2 )->GetItemLabel(), wxString() );

    // Only standard exceptions count as a hidden entry; others leave the menu half built.
    menu.AddItem( m_b, []( const SELECTION& ) -> bool { throw 42; }, 4 );
    menu.AddItem( m_c, conditionFor( SHOW ), 5 );

    ASSERT_RECORDER recorder;
    EXPECT_THROW( menu.Evaluate( m_empty ), int );
    // Three, not five: the old items are dropped, orders 1 to 3 are built again, then the
    // condition of b throws at order 4 and c at order 5 is never reached.
    EXPECT_EQ( menu.GetMenuItemCount(), 3u );

    // What was built again before the throw is reported as before: the entries without a label
    // and the untitled submenu, nothing else.
    EXPECT_TRUE( recorder.Has( "Add", "!aMenu->m_title.IsEmpty()" ) ) << recorder.Describe();
    // The unregistered action was given no friendly name, and wxWidgets accepts an empty label
    // only for stock ids.
    EXPECT_TRUE( recorder.Has( "SetItemLabel", "wxIsStockID(GetId())" ) ) << recorder.Describe();

    // Has() proves that a report is present; this loop proves that no other function reported
    // anything.
    for( const ASSERT_RECORD& record : recorder.Records() )
    {
        EXPECT_TRUE( record.function == wxS( "Add" ) || record.function == wxS( "SetItemLabel" )
                     || record.function == wxS( "wxGetStockLabel" ) )
                << recorder.Describe();
    }
}
