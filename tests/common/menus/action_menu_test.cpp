/*
 * Checks how ACTION_MENU turns menu input into tool events, and how it refreshes, titles and
 * copies itself. The fixture supplies two actions and a recording tool; most tests feed the menu
 * through SendEvent() or sendMenuEvent() without opening a native menu and then read what was
 * recorded. The recorded events pile up in m_tools, so a test clears them before a step it wants
 * to count. Submenus are mostly built without a tool and get theirs when SetTool() is called on
 * the root after they were added. Only the tests for focus and for popping up need a shown frame.
 */
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <qoface_base.h>
#include <tool/action_manager.h>
#include <tool/action_menu.h>
#include <tool/actions.h>
#include <tool/tool_action.h>

#include "assert_recorder.h"
#include "menu_test_support.h"

namespace
{
/// Id, stored label, help text, kind, check and enabled state of one item.
struct ITEM_VIEW
{
    int        id;
    // The raw label, mnemonic and accelerator included, so a copy that lost either of them
    // compares as different.
    wxString   label;
    wxString   help;
    wxItemKind kind;
    bool       checked;
    bool       enabled;
    bool       hasSubmenu;

    // Lets EXPECT_EQ compare whole vectors of items, and so their order and number too.
    bool operator==( const ITEM_VIEW& aOther ) const
    {
        return id == aOther.id && label == aOther.label && help == aOther.help && kind == aOther.kind
               && checked == aOther.checked && enabled == aOther.enabled && hasSubmenu == aOther.hasSubmenu;
    }
};

// Takes a snapshot by value that stays usable after the menu changes or is deleted. It does not
// descend: a submenu shows up only as a flag, and its items need a call of their own.
std::vector<ITEM_VIEW> itemsOf( const wxMenu& aMenu )
{
    std::vector<ITEM_VIEW> items;

    for( const wxMenuItem* item : aMenu.GetMenuItems() )
    {
        // IsChecked() is meant for checkable items only, so the kind is asked first and other
        // items count as unchecked.
        items.push_back( { item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind(),
                           item->IsCheckable() && item->IsChecked(), item->IsEnabled(), item->IsSubMenu() } );
    }

    return items;
}

// Separators appear as wxID_SEPARATOR and the title item as wxID_NONE, so the result shows the
// full layout of the menu.
std::vector<int> idsOf( const wxMenu& aMenu )
{
    std::vector<int> ids;

    for( const wxMenuItem* item : aMenu.GetMenuItems() )
        ids.push_back( item->GetId() );

    return ids;
}

// Calls the handler directly, so no event loop or native menu takes part. The skipped flag tells
// whether the handler let the event go on to others; each call builds a new event, which starts as
// not skipped.
void sendMenuEvent( ACTION_MENU& aMenu, wxEventType aType, int aId, bool* aSkipped = nullptr )
{
    wxMenuEvent event( aType, aId, &aMenu );
    aMenu.OnMenuEvent( event );

    if( aSkipped )
        *aSkipped = event.GetSkipped();
}


/// A menu of its own class that copies as its class.
class OWN_MENU : public ACTION_MENU
{
public:
    OWN_MENU() : ACTION_MENU( false ) {}

protected:
    // Clone() gets its empty menu from here and fills in the items itself, so returning a new
    // object of the right class is enough.
    ACTION_MENU* create() const override { return new OWN_MENU(); }
};


/// A subclass that forgot to say how it is copied.
class FORGETFUL_MENU : public ACTION_MENU
{
public:
    // Without an override of create(), a clone of this class comes out as a plain ACTION_MENU and
    // an assertion is raised.
    FORGETFUL_MENU() : ACTION_MENU( false ) {}
};


/// Choice events carry the help text of the items of this menu and its direct submenus.
class HELP_MENU : public ACTION_MENU
{
public:
    explicit HELP_MENU( TOOL_INTERACTIVE* aTool ) : ACTION_MENU( false, aTool ) {}

    bool PassHelpTextToHandler() override { return true; }
};


/// Notes each refresh; the refresh fails when asked to.
class NOTING_MENU : public ACTION_MENU
{
public:
    // The notes are kept by reference and shared by a whole tree of menus, so the vector must
    // outlive them all. Its order is the order of the refreshes.
    NOTING_MENU( const std::string& aName, std::vector<std::string>& aNotes, bool aThrows = false ) :
            ACTION_MENU( false ),
            m_name( aName ),
            m_notes( aNotes ),
            m_throws( aThrows )
    {
        // A submenu needs a title, or adding it to a parent would raise an assertion.
        SetTitle( aName );
    }

protected:
    void update() override
    {
        // Noted before the throw, so a failing refresh appears in the list as well.
        m_notes.push_back( m_name );

        if( m_throws )
            throw std::runtime_error( "refresh failed" );
    }

private:
    std::string               m_name;
    std::vector<std::string>& m_notes;
    bool                      m_throws;
};


/// A module object whose start flags the test chooses.
class TEST_QOFACE : public QOFACE_BASE
{
public:
    // Sets the start flags directly, without going through OnQofaceStart(), which is only a stub
    // here like the other overrides.
    explicit TEST_QOFACE( int aCtlBits ) { startCommon( aCtlBits ); }

    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
};


/// Two actions, one with a hot key, and a tool manager whose tool records command events.
class GuiActionMenu : public ::testing::Test
{
protected:
    // Only the copy action has an icon and a hot key. The paste action has neither, so it serves
    // as the counterpart in the tests of bitmaps and accelerators.
    GuiActionMenu() :
            m_copy( TOOL_ACTION_ARGS()
                            .Name( "menutest.Edit.copyItem" )
                            .FriendlyName( "Copy Item" )
                            .Tooltip( "Copy the item" )
                            .DefaultHotkey( MD_CTRL + 'K' )
                            .Icon( BITMAPS::copy ) ),
            m_paste( TOOL_ACTION_ARGS().Name( "menutest.Edit.pasteItem" ).FriendlyName( "Paste Item" ) ),
            m_tools( TC_COMMAND )
    {
    }

    TOOL_INTERACTIVE* tool() { return m_tools.tool; }

    // Returns copies, so the events remain usable after m_tools.events is cleared.
    std::vector<TOOL_EVENT> choices() const { return m_tools.OfKind( TA_CHOICE_MENU_CHOICE ); }

    TOOL_ACTION     m_copy;
    TOOL_ACTION     m_paste;
    RECORDING_TOOLS m_tools;
};
} // namespace


// Checks the edges of the id ranges from both sides: 4998 gives a choice event and 4999 nothing,
// 6459 nothing and 6460 a choice, 10556 a choice and 10557 nothing. An action's id gives an action
// event.
TEST_F( GuiActionMenu, ChosenItemsBecomeActionOrChoiceEventsByTheirIds )
{
    enum RESULT
    {
        NONE,
        CHOICE,
        ACTION
    };

    struct CASE
    {
        int    id;
        RESULT result;
    };

    // Plain items below the stock ids and in the program's list range become choices; the stock
    // items (close, quit) and everything between go to the frame.
    const CASE cases[] = {
        { 0, CHOICE },          { 4998, CHOICE },      { 4999, NONE },   { wxID_CLOSE, NONE },
        { wxID_EXIT, NONE },    { 6459, NONE },        { 6460, CHOICE }, { 10556, CHOICE },
        { 10557, NONE },        { m_copy.GetUIId(), ACTION }, { 29999, NONE },
    };

    ACTION_MENU menu( false, tool() );
    menu.Add( m_copy );

    for( const CASE& c : cases )
    {
        // The action's item is there already. The others get a mnemonic and an accelerator that
        // must be stripped later: id 4998 is labelled "Item &4998\tCtrl+F2" and its event has to
        // carry "Item 4998".
        if( c.id != m_copy.GetUIId() )
            menu.Add( wxString::Format( "Item &%d\tCtrl+F2", c.id ), c.id, BITMAPS::INVALID_BITMAP );
    }

    std::vector<TOOL_EVENT> kept;

    for( const CASE& c : cases )
    {
        m_tools.events.clear();

        bool handled = menu.SendEvent( c.id );

        // A false result is what lets the frame handle the command, as it must for close and quit.
        EXPECT_EQ( handled, c.result != NONE ) << c.id;
        // The selection is noted for every id, even where no event is sent.
        EXPECT_EQ( menu.GetSelected(), c.id );

        std::vector<TOOL_EVENT> actions = m_tools.OfKind( TA_ACTION );
        // An ASSERT, because the element is read right below.
        ASSERT_EQ( actions.size(), c.result == ACTION ? 1u : 0u ) << c.id;

        if( c.result == ACTION )
        {
            EXPECT_EQ( actions[0].getCommandStr(), m_copy.GetName() );
        }

        ASSERT_EQ( choices().size(), c.result == CHOICE ? 1u : 0u ) << c.id;

        if( c.result == CHOICE )
            kept.push_back( choices()[0] );
    }

    // The kept events still hold their item's text, without mnemonic and accelerator.
    ASSERT_EQ( kept.size(), 4u );

    for( const TOOL_EVENT& event : kept )
    {
        // The recorder has been cleared since these events were copied, so each must carry its
        // text by itself.
        EXPECT_EQ( event.Parameter<wxString>(), wxString::Format( "Item %d", *event.GetCommandId() ) );
        EXPECT_EQ( event.Scope(), TOOL_ACTION_SCOPE::GLOBAL );
    }
}


// Covers both ways to be without a manager: a menu with no tool, and one whose tool was not
// registered with any manager. Both must let events pass and record nothing.
TEST_F( GuiActionMenu, MenuWithoutToolManagerPassesEverythingOn )
{
    SCRIPTED_TOOL loose( "test.Loose", m_tools.journal );
    ACTION_MENU   withoutTool( false );
    ACTION_MENU   unregisteredTool( false, &loose );

    for( ACTION_MENU* menu : { &withoutTool, &unregisteredTool } )
    {
        menu->Add( "Plain", 10, BITMAPS::INVALID_BITMAP );
        menu->Add( m_copy );

        bool skipped = false;
        sendMenuEvent( *menu, wxEVT_MENU_HIGHLIGHT, 10, &skipped );
        EXPECT_TRUE( skipped );

        sendMenuEvent( *menu, wxEVT_MENU_OPEN, wxID_ANY, &skipped );
        EXPECT_TRUE( skipped );

        EXPECT_FALSE( menu->SendEvent( 10 ) );
        EXPECT_FALSE( menu->SendEvent( m_copy.GetUIId() ) );
        // The selection is kept all the same, so code that asks the menu afterwards still learns
        // what was chosen.
        EXPECT_EQ( menu->GetSelected(), m_copy.GetUIId() );
    }

    EXPECT_TRUE( m_tools.events.empty() );
}


// A choice event may carry the place where the menu was opened, the pointer's place at the time of
// the choice, or none. Which one depends on the kind of menu and on whether the chosen item was
// the last one highlighted.
TEST_F( GuiActionMenu, EventPositionFollowsHowTheItemWasReached )
{
    enum WHERE
    {
        NO_POSITION,
        OPENED_AT,
        POINTER_NOW
    };

    struct CASE
    {
        const char* name;
        bool        context;
        // The value -1 first highlights item 10 and then sends a highlight for no item, which must
        // not wipe out the first.
        int         highlighted; ///< id highlighted before the choice, 0 for none
        bool        idleBetween;
        WHERE       where;
    };

    const CASE cases[] = {
        { "context menu", true, 10, false, OPENED_AT },
        { "picked with the pointer", false, 10, false, NO_POSITION },
        { "accelerator", false, 0, false, POINTER_NOW },
        { "other item highlighted", false, 11, false, POINTER_NOW },
        { "highlight of no item keeps the last one", false, -1, false, NO_POSITION },
        { "highlight forgotten when idle", false, 10, true, POINTER_NOW },
    };

    // The two places differ so that a remembered position cannot be taken for a current one.
    const VECTOR2D openedAt( 3, 4 );
    const VECTOR2D pointerNow( 30, 40 );

    for( const CASE& c : cases )
    {
        ACTION_MENU menu( c.context, tool() );
        menu.Add( "Ten", 10, BITMAPS::INVALID_BITMAP );
        menu.Add( "Eleven", 11, BITMAPS::INVALID_BITMAP );

        // The pointer has to be placed before the open event, which is when the menu can note it,
        // and is moved straight afterwards.
        m_tools.viewControls.Place( openedAt, openedAt );
        sendMenuEvent( menu, wxEVT_MENU_OPEN, wxID_ANY );
        m_tools.viewControls.Place( pointerNow, pointerNow );

        if( c.highlighted == -1 )
            sendMenuEvent( menu, wxEVT_MENU_HIGHLIGHT, 10 );

        if( c.highlighted != 0 )
            sendMenuEvent( menu, wxEVT_MENU_HIGHLIGHT, c.highlighted );

        if( c.idleBetween )
        {
            // Handed to the menu directly, as no event loop is running here. After it, a choice
            // counts as made by accelerator although item 10 had been highlighted.
            wxIdleEvent idle;
            menu.ProcessEvent( idle );
        }

        m_tools.events.clear();
        menu.SendEvent( 10 );

        std::vector<TOOL_EVENT> events = choices();
        ASSERT_EQ( events.size(), 1u ) << c.name;
        const TOOL_EVENT& event = events[0];

        EXPECT_EQ( event.HasPosition(), c.where != NO_POSITION ) << c.name;

        if( c.where != NO_POSITION )
        {
            // The position is compared only where one is expected.
            EXPECT_EQ( event.Position(), c.where == OPENED_AT ? openedAt : pointerNow ) << c.name;
        }
    }
}


// With a manager the highlight is turned into an update event and consumed, unlike in a menu
// without one. The id -1, for no item, is passed on too, so a tool can notice that the pointer has
// left the items.
TEST_F( GuiActionMenu, HighlightSendsAnUpdateEventForItsId )
{
    ACTION_MENU menu( false, tool() );
    menu.Add( "Ten", 10, BITMAPS::INVALID_BITMAP );

    for( int id : { 10, -1 } )
    {
        m_tools.events.clear();

        // Set to the opposite of the expected answer, so the value checked below must come from
        // the handler.
        bool skipped = true;
        sendMenuEvent( menu, wxEVT_MENU_HIGHLIGHT, id, &skipped );

        std::vector<TOOL_EVENT> updates = m_tools.OfKind( TA_CHOICE_MENU_UPDATE );
        ASSERT_EQ( updates.size(), 1u ) << id;
        EXPECT_EQ( updates[0].GetCommandId(), std::optional<int>( id ) );
        EXPECT_FALSE( skipped );
    }

    // Closing makes nothing.
    m_tools.events.clear();
    bool skipped = false;
    sendMenuEvent( menu, wxEVT_MENU_CLOSE, wxID_ANY, &skipped );
    EXPECT_TRUE( skipped );
    EXPECT_TRUE( m_tools.events.empty() );
}


// Follows the dirty flag: a new menu starts dirty, opening it asks for a refresh but does not
// reset the flag, and ClearDirty() and SetDirty() reach the submenus too.
TEST_F( GuiActionMenu, OpeningADirtyMenuAsksForItsRefreshEachTime )
{
    ACTION_MENU  menu( true, tool() );
    ACTION_MENU* submenu = new ACTION_MENU( false );
    submenu->SetTitle( "Sub" );
    menu.Add( submenu );

    // Counts the refresh requests since the start of the test. Nothing is cleared in between, so
    // the expected values add up: 1, 2, still 2 after ClearDirty(), then 3.
    auto refreshes = [&]()
    {
        size_t count = 0;

        for( const TOOL_EVENT& event : m_tools.OfKind( TA_ACTION ) )
        {
            if( event.IsAction( &ACTIONS::updateMenu ) )
            {
                // The request must name the opened menu itself, as that is how the receiver learns
                // which one to refresh.
                EXPECT_EQ( event.Parameter<ACTION_MENU*>(), &menu );
                ++count;
            }
        }

        return count;
    };

    bool skipped = false;
    sendMenuEvent( menu, wxEVT_MENU_OPEN, wxID_ANY, &skipped );
    EXPECT_TRUE( skipped );
    EXPECT_EQ( refreshes(), 1u );

    sendMenuEvent( menu, wxEVT_MENU_OPEN, wxID_ANY );
    // The second opening asks again because only ClearDirty() ends the dirty state, not the
    // request.
    EXPECT_EQ( refreshes(), 2u );

    menu.ClearDirty();
    EXPECT_FALSE( submenu->IsDirty() );
    sendMenuEvent( menu, wxEVT_MENU_OPEN, wxID_ANY );
    EXPECT_EQ( refreshes(), 2u );

    menu.SetDirty();
    EXPECT_TRUE( submenu->IsDirty() );
    sendMenuEvent( menu, wxEVT_MENU_OPEN, wxID_ANY );
    EXPECT_EQ( refreshes(), 3u );
}


// Builds three levels to show how far the help text reaches: the item of the root and that of its
// child give their help, while the grandchild's item gives its label.
TEST_F( GuiActionMenu, HelpTextReplacesLabelsInThisMenuAndItsDirectSubmenus )
{
    HELP_MENU    menu( tool() );
    ACTION_MENU* child = new ACTION_MENU( false );
    ACTION_MENU* grandchild = new ACTION_MENU( false );

    child->SetTitle( "Child" );
    grandchild->SetTitle( "Grandchild" );
    menu.Add( "Label 100", "help 100", 100, BITMAPS::INVALID_BITMAP );
    child->Add( "Label 101", "help 101", 101, BITMAPS::INVALID_BITMAP );
    grandchild->Add( "Label 102", "help 102", 102, BITMAPS::INVALID_BITMAP );
    child->Add( grandchild );
    menu.Add( child );
    // Passes the tool on to child and grandchild, which were built without one. Called before the
    // submenus were added, it could not reach them.
    menu.SetTool( tool() );

    // The toolkit sends a choice to the menu that holds the item.
    menu.SendEvent( 100 );
    child->SendEvent( 101 );
    grandchild->SendEvent( 102 );

    std::vector<TOOL_EVENT> events = choices();
    ASSERT_EQ( events.size(), 3u );
    // The root decides for its child here: the child is a plain ACTION_MENU that does not ask for
    // help texts itself.
    EXPECT_EQ( events[0].Parameter<wxString>(), "help 100" );
    EXPECT_EQ( events[1].Parameter<wxString>(), "help 101" );
    EXPECT_EQ( events[2].Parameter<wxString>(), "Label 102" );

    // A choice deep down is the choice of every menu above it.
    EXPECT_EQ( menu.GetSelected(), 102 );
    EXPECT_EQ( child->GetSelected(), 102 );
}


// The title takes two items, the title itself and a separator below it. The test follows them
// through inserting, renaming, hiding, emptying and clearing, and checks that other items keep
// their place.
TEST_F( GuiActionMenu, TitleRowIsInsertedRelabelledAndRemoved )
{
    ACTION_MENU menu( false, tool() );
    menu.SetTitle( "Tools" );
    menu.SetIcon( BITMAPS::zoom_tool );

    menu.DisplayTitle( true );
    ASSERT_EQ( idsOf( menu ), ( std::vector<int>{ wxID_NONE, wxID_SEPARATOR } ) );
    EXPECT_EQ( menu.FindItemByPosition( 0 )->GetItemLabel(), "Tools" );
    EXPECT_TRUE( menu.FindItemByPosition( 0 )->GetBitmap().IsOk() );

    // Items go below the title row.
    menu.Add( "First", 1, BITMAPS::INVALID_BITMAP );
    // Changing the title while it is shown must relabel the existing item and not insert a second
    // row.
    menu.SetTitle( "Other" );
    ASSERT_EQ( idsOf( menu ), ( std::vector<int>{ wxID_NONE, wxID_SEPARATOR, 1 } ) );
    EXPECT_EQ( menu.FindItemByPosition( 0 )->GetItemLabel(), "Other" );

    // The title item stands for nothing.
    m_tools.events.clear();
    EXPECT_FALSE( menu.SendEvent( wxID_NONE ) );
    EXPECT_TRUE( m_tools.events.empty() );

    menu.DisplayTitle( false );
    EXPECT_EQ( idsOf( menu ), std::vector<int>{ 1 } );

    // An empty title takes the row away, and the row no longer matches it.
    menu.DisplayTitle( true );
    {
        ASSERT_RECORDER recorder;
        // The assertion is expected here, so the recorder catches it and the test can go on.
        menu.SetTitle( wxEmptyString );
        EXPECT_TRUE( recorder.Has( "DisplayTitle", "item->GetItemLabelText() == GetTitle()" ) ) << recorder.Describe();
    }
    EXPECT_EQ( idsOf( menu ), std::vector<int>{ 1 } );

    // No title, no row; clearing takes the row with the items.
    menu.DisplayTitle( true );
    EXPECT_EQ( idsOf( menu ), std::vector<int>{ 1 } );

    menu.SetTitle( "Again" );
    menu.DisplayTitle( true );
    // Removes the items but not the title text. The menu must also forget that the row was shown,
    // or the next DisplayTitle( true ) would not put it back.
    menu.Clear();
    EXPECT_EQ( menu.GetMenuItemCount(), 0u );
    menu.DisplayTitle( true );
    EXPECT_EQ( idsOf( menu ), ( std::vector<int>{ wxID_NONE, wxID_SEPARATOR } ) );
}


// Checks what an item takes over from its action, and that a changed hot key reaches the items of
// the menu and of its submenu.
TEST_F( GuiActionMenu, ActionItemsShowTheActionAndKeepAccelerators )
{
    ACTION_MENU  menu( false, tool() );
    ACTION_MENU* submenu = new ACTION_MENU( false );
    submenu->SetTitle( "Sub" );
    submenu->Add( m_copy, ACTION_MENU::CHECK );
    menu.Add( submenu );

    wxMenuItem* item = menu.Add( m_copy );
    // A label given here replaces the action's own text, accelerator included.
    wxMenuItem* fixed = menu.Add( m_paste, ACTION_MENU::NORMAL, "Paste here\tCtrl+J" );
    // Needed before UpdateAll(), because the submenu looks up hot keys through its tool's manager.
    menu.SetTool( tool() );

    EXPECT_EQ( item->GetId(), m_copy.GetUIId() );
    EXPECT_EQ( item->GetItemLabel(), m_copy.GetMenuItem() );
    EXPECT_EQ( item->GetHelp(), m_copy.GetTooltip( true ) );
    EXPECT_TRUE( item->GetBitmap().IsOk() );
    EXPECT_FALSE( fixed->GetBitmap().IsOk() );
    EXPECT_EQ( submenu->FindItemByPosition( 0 )->GetKind(), wxITEM_CHECK );

    // A new hot key takes three steps to show: set it on the action, let the action manager
    // rebuild its table, then have the menu rewrite its labels.
    m_copy.SetHotKey( MD_CTRL + MD_SHIFT + 'J' );
    m_tools.manager.GetActionManager()->UpdateHotKeys( false );
    menu.UpdateAll();

    // The label is put together from the friendly name, a tab and the name of the key, here "Copy
    // Item" and "Ctrl+Shift+J".
    EXPECT_EQ( item->GetItemLabel(), "Copy Item\tCtrl+Shift+J" );
    EXPECT_EQ( submenu->FindItemByPosition( 0 )->GetItemLabel(), "Copy Item\tCtrl+Shift+J" );

    // An action without a hot key leaves its item's text alone.
    EXPECT_EQ( fixed->GetItemLabel(), "Paste here\tCtrl+J" );

    // Without a manager there are no hot keys to read.
    SCRIPTED_TOOL loose( "test.Loose", m_tools.journal );
    ACTION_MENU   orphan( false, &loose );
    orphan.Add( m_copy );

    // Installed just before the call that is expected to raise an assertion.
    ASSERT_RECORDER recorder;
    orphan.UpdateAll();
    EXPECT_TRUE( recorder.Has( "updateHotKeys", "toolMgr" ) ) << recorder.Describe();
}


// These mistakes raise an assertion but do not stop the item from being added, so a menu with such
// an entry still works.
TEST_F( GuiActionMenu, DuplicatesAndUntitledSubmenusAreReportedButAdded )
{
    ACTION_MENU menu( false, tool() );
    menu.Add( "One", 7, BITMAPS::INVALID_BITMAP );

    {
        ASSERT_RECORDER recorder;
        menu.Add( "Also seven", "", 7, BITMAPS::INVALID_BITMAP );
        EXPECT_TRUE( recorder.Has( "Add", "FindItem( aId ) == nullptr", "Duplicate menu IDs!" ) ) << recorder.Describe();
    }

    // The same action twice is not a duplicate for the menu: both items run it.
    menu.Add( m_copy );
    menu.Add( m_copy );

    // Belongs to the menu once it is added, so the test does not delete it.
    ACTION_MENU* untitled = new ACTION_MENU( false );

    {
        ASSERT_RECORDER recorder;
        wxMenuItem* item = menu.Add( untitled );
        EXPECT_TRUE( recorder.Has( "Add", "!aMenu->m_title.IsEmpty()", "Set a title for ACTION_MENU using SetTitle()" ) )
                << recorder.Describe();
        // The item gets an empty label, but the submenu is attached all the same.
        EXPECT_EQ( item->GetItemLabel(), wxString() );
        EXPECT_EQ( item->GetSubMenu(), untitled );
    }

    std::vector<int> ids = idsOf( menu );
    // Two items with id 7, two for the copy action and one for the untitled submenu.
    EXPECT_EQ( ids.size(), 5u );
    EXPECT_EQ( std::count( ids.begin(), ids.end(), 7 ), 2 );

    m_tools.events.clear();
    EXPECT_TRUE( menu.SendEvent( m_copy.GetUIId() ) );
    // Although two items share the action's id, one choice runs the action once.
    EXPECT_EQ( m_tools.OfKind( TA_ACTION ).size(), 1u );
}


// The source holds one item of each sort that a copy could get wrong: checked, unchecked, disabled
// with an accelerator, action, separator, submenu and title row. The source is deleted before the
// copy is put to use.
TEST_F( GuiActionMenu, CloneIsADeepCopyThatOutlivesItsSource )
{
    auto source = std::make_unique<ACTION_MENU>( false, tool() );
    source->SetTitle( "Source" );
    source->SetIcon( BITMAPS::zoom_tool );
    source->Add( "Checked", "help checked", 1, BITMAPS::INVALID_BITMAP, ACTION_MENU::CHECK )->Check( true );
    source->Add( "Unchecked", "", 2, BITMAPS::INVALID_BITMAP, ACTION_MENU::CHECK );
    source->Add( "Disabled\tCtrl+D", 3, BITMAPS::trash )->Enable( false );
    source->Add( m_copy );
    source->AppendSeparator();

    ACTION_MENU* submenu = new ACTION_MENU( false );
    submenu->SetTitle( "Sub" );
    submenu->Add( m_paste );
    submenu->Add( "Inner", 4, BITMAPS::INVALID_BITMAP );
    source->Add( submenu );
    source->DisplayTitle( true );
    source->SetTool( tool() );
    // Gives the source a selection, so that the -1 expected from the clone proves that the
    // selection is not copied.
    source->SendEvent( 1 );
    ASSERT_EQ( source->GetSelected(), 1 );

    std::unique_ptr<ACTION_MENU> clone( source->Clone() );

    // Covers the title row as well, because it was on display when the copy was made.
    EXPECT_EQ( itemsOf( *clone ), itemsOf( *source ) );
    EXPECT_EQ( clone->GetTitle(), "Source" );
    EXPECT_EQ( clone->GetSelected(), -1 );
    EXPECT_TRUE( clone->FindItemByPosition( 0 )->GetBitmap().IsOk() );
    EXPECT_TRUE( clone->FindItem( 3 )->GetBitmap().IsOk() );

    // The submenu was added last. The title row went in at the top, so the submenu is still the
    // last item.
    wxMenu* clonedSub = clone->FindItemByPosition( clone->GetMenuItemCount() - 1 )->GetSubMenu();
    ASSERT_NE( clonedSub, nullptr );
    EXPECT_NE( clonedSub, submenu );
    EXPECT_EQ( itemsOf( *clonedSub ), itemsOf( *submenu ) );

    // Later changes of the source do not reach the copy, which works on without it.
    submenu->Add( "Late", 5, BITMAPS::INVALID_BITMAP );
    // Still the paste action and "Inner"; "Late" went only into the source's submenu.
    EXPECT_EQ( clonedSub->GetMenuItemCount(), 2u );
    source.reset();

    m_tools.events.clear();
    // Needs the tool in the copied submenu too: without a manager the choice would be passed on
    // and no action recorded.
    EXPECT_TRUE( static_cast<ACTION_MENU*>( clonedSub )->SendEvent( m_paste.GetUIId() ) );
    EXPECT_TRUE( clone->SendEvent( m_copy.GetUIId() ) );

    std::vector<TOOL_EVENT> actions = m_tools.OfKind( TA_ACTION );
    ASSERT_EQ( actions.size(), 2u );
    EXPECT_EQ( actions[0].getCommandStr(), m_paste.GetName() );
    EXPECT_EQ( actions[1].getCommandStr(), m_copy.GetName() );
    EXPECT_EQ( clone->GetSelected(), m_copy.GetUIId() );
}


// Clone() keeps the class only if create() is overridden. Where something cannot be copied, the
// assertion tells so and the rest is copied all the same.
TEST_F( GuiActionMenu, CloneKeepsTheClassOrReportsWhatItCannotCopy )
{
    OWN_MENU own;
    own.Add( "Own", 1, BITMAPS::INVALID_BITMAP );
    // The caller owns what Clone() returns, hence the smart pointer.
    std::unique_ptr<ACTION_MENU> ownClone( own.Clone() );
    EXPECT_EQ( typeid( *ownClone ), typeid( OWN_MENU ) );
    EXPECT_EQ( idsOf( *ownClone ), std::vector<int>{ 1 } );

    FORGETFUL_MENU forgetful;
    forgetful.Add( "Kept", 2, BITMAPS::INVALID_BITMAP );

    {
        ASSERT_RECORDER              recorder;
        std::unique_ptr<ACTION_MENU> clone( forgetful.Clone() );
        EXPECT_TRUE( recorder.Has( "create", "typeid( *this ) == typeid( *menu )",
                                   "You need to override create() method for class" ) )
                << recorder.Describe();
        // The derived class is lost, but the items are still copied.
        EXPECT_EQ( typeid( *clone ), typeid( ACTION_MENU ) );
        EXPECT_EQ( idsOf( *clone ), std::vector<int>{ 2 } );
    }

    // A plain toolkit submenu cannot be copied: its item comes without it.
    ACTION_MENU menu( false, tool() );
    // A bare wxMenu has no Clone() to call, so only its item can be carried over, as an ordinary
    // one.
    wxMenu*     plain = new wxMenu();
    plain->Append( 9, "Nine" );
    menu.AppendSubMenu( plain, "Plain" );
    menu.Add( "After", 3, BITMAPS::INVALID_BITMAP );

    ASSERT_RECORDER              recorder;
    std::unique_ptr<ACTION_MENU> clone( menu.Clone() );
    EXPECT_TRUE( recorder.Has( "appendCopy", "menu", "Submenus are expected to be a ACTION_MENU" ) ) << recorder.Describe();
    ASSERT_EQ( clone->GetMenuItemCount(), 2u );
    EXPECT_EQ( clone->FindItemByPosition( 0 )->GetItemLabel(), "Plain" );
    EXPECT_FALSE( clone->FindItemByPosition( 0 )->IsSubMenu() );
    // Shows that copying goes on with the items after the one it could not copy in full.
    EXPECT_EQ( clone->FindItemByPosition( 1 )->GetId(), 3 );
}


// A module started by itself, or no module at all, offers to quit the program; one started from
// the manager only closes its window. Id, label and help text must change together.
TEST_F( GuiActionMenu, QuitOrCloseDependsOnHowTheModuleStarted )
{
    struct CASE
    {
        const char* name;
        int         ctlBits; ///< -1 for no module object
        int         id;
        const char* label;
        const char* help;
    };

    const CASE cases[] = {
        { "no module", -1, wxID_EXIT, "Quit\tCtrl+Q", "Quit Nuv" },
        { "stand-alone module", QOCTL_STANDALONE, wxID_EXIT, "Quit\tCtrl+Q", "Quit Nuv" },
        { "module under the manager", QOCTL_PROJECT_SUITE, wxID_CLOSE, "Close\tCtrl+W", "Close Nuv" },
    };

    for( const CASE& c : cases )
    {
        ACTION_MENU  menu( false );
        TEST_QOFACE  module( c.ctlBits );
        // In the first row the module object exists but is not passed, so its flags play no part.
        menu.AddQuitOrClose( c.ctlBits < 0 ? nullptr : &module, "Nuv" );

        ASSERT_EQ( menu.GetMenuItemCount(), 1u ) << c.name;
        wxMenuItem* item = menu.FindItemByPosition( 0 );
        EXPECT_EQ( item->GetId(), c.id ) << c.name;
        EXPECT_EQ( item->GetItemLabel(), c.label ) << c.name;
        EXPECT_EQ( item->GetHelp(), c.help ) << c.name;
        EXPECT_TRUE( item->GetBitmap().IsOk() ) << c.name;
    }
}


// Checks the order in which a call on the root reaches the tree, and that an exception in one menu
// does not end the walk.
TEST_F( GuiActionMenu, WalksReachEverySubmenuOnceParentsFirst )
{
    std::vector<std::string> notes;
    // Refreshes by throwing. As the root comes first, an exception that got out would leave the
    // list with a single name.
    NOTING_MENU              root( "root", notes, true );
    NOTING_MENU*             a = new NOTING_MENU( "a", notes );
    NOTING_MENU*             a1 = new NOTING_MENU( "a1", notes );
    NOTING_MENU*             b = new NOTING_MENU( "b", notes );
    // Sits at position 1, between a and b, and is destroyed there before the walk.
    NOTING_MENU*             gone = new NOTING_MENU( "gone", notes );

    a->Add( a1 );
    root.Add( a );
    root.Add( gone );
    root.Add( b );

    // A submenu destroyed with its item is no longer walked.
    root.Destroy( root.FindItemByPosition( 1 ) );

    root.Add( m_copy );
    a1->Add( m_paste );
    // Called after the whole tree is built, so that it reaches a1 two levels down.
    root.SetTool( tool() );
    EXPECT_EQ( a1->GetTool(), tool() );
    EXPECT_EQ( b->GetTool(), tool() );

    m_copy.SetHotKey( MD_ALT + 'U' );
    m_paste.SetHotKey( MD_ALT + 'V' );
    m_tools.manager.GetActionManager()->UpdateHotKeys( false );

    // The root's failing refresh stops neither its hot keys nor the submenus.
    root.UpdateAll();
    // Depth first: a1 comes right after its parent a and before a's sibling b.
    EXPECT_EQ( notes, ( std::vector<std::string>{ "root", "a", "a1", "b" } ) );
    EXPECT_EQ( root.FindItem( m_copy.GetUIId() )->GetItemLabel(), "Copy Item\tAlt+U" );
    EXPECT_EQ( a1->FindItem( m_paste.GetUIId() )->GetItemLabel(), "Paste Item\tAlt+V" );
}


// A separator must not count as an enabled item, or a menu made only of separators and disabled
// items would look usable.
TEST_F( GuiActionMenu, EnabledItemsAreThoseThatAreNotSeparators )
{
    struct CASE
    {
        const char* name;
        bool        separator;
        bool        disabledItem;
        bool        enabledItem;
        bool        expected;
    };

    const CASE cases[] = {
        { "empty", false, false, false, false },
        { "separator only", true, false, false, false },
        { "disabled item and separator", true, true, false, false },
        { "one enabled item", true, true, true, true },
    };

    for( const CASE& c : cases )
    {
        ACTION_MENU menu( false );

        if( c.separator )
            menu.AppendSeparator();

        if( c.disabledItem )
            menu.Add( "Off", 1, BITMAPS::INVALID_BITMAP )->Enable( false );

        if( c.enabledItem )
            menu.Add( "On", 2, BITMAPS::INVALID_BITMAP );

        EXPECT_EQ( menu.HasEnabledItems(), c.expected ) << c.name;
    }
}


namespace
{
/// A text field that notes the characters it is sent and takes them when asked to.
class NOTING_TEXT : public wxTextCtrl
{
public:
    // Starts with the five letters of "hello", which the select-all check at the end of the test
    // relies on.
    NOTING_TEXT( wxWindow* aParent ) : wxTextCtrl( aParent, wxID_ANY, "hello" )
    {
        // Handlers added by Bind() run before the control's own. Skip() passes the character on to
        // the control; without it the character counts as taken.
        Bind( wxEVT_CHAR,
              [this]( wxKeyEvent& aEvent )
              {
                  m_chars.push_back( aEvent.GetKeyCode() );

                  if( !m_takeChars )
                      aEvent.Skip();
              } );
    }

    std::vector<int> m_chars;
    bool             m_takeChars = false;
};
} // namespace


// A menu accelerator can win over a text field that has the focus. The test checks that the field
// gets its chance first, and that the choice event is sent only if the field did not use the key.
TEST_F( GuiActionMenu, AcceleratorsOfItemsReachAFocusedTextField )
{
    wxFrame*     frame = new wxFrame( nullptr, wxID_ANY, "menus" );
    NOTING_TEXT* text = new NOTING_TEXT( frame );
    frame->Show();
    text->SetFocus();

    // Focus arrives through the event loop some time after SetFocus(). The loop waits for at most
    // 50 pauses of 10 ms, about half a second, and the ASSERT below ends the test if it never
    // came.
    for( int i = 0; i < 50 && wxWindow::FindFocus() != text; ++i )
    {
        wxYield();
        wxMilliSleep( 10 );
    }

    ASSERT_EQ( wxWindow::FindFocus(), text );

    ACTION_MENU menu( false, tool() );
    menu.Add( "Select all\tCtrl+A", 100, BITMAPS::INVALID_BITMAP );
    menu.Add( "Save\tCtrl+S", 101, BITMAPS::INVALID_BITMAP );
    menu.Add( "Edit\tE", 102, BITMAPS::INVALID_BITMAP );

    struct CASE
    {
        int  id;
        bool takeChars;
        int  charSent; ///< 0 when no character reaches the field
        bool runs;
    };

    const CASE cases[] = {
        { 100, false, 0, false },   // an editing key of the field
        { 101, false, 's', true },  // passed on, and the field leaves it
        { 102, false, 'e', true },  // a letter, typed in lower case
        { 102, true, 'e', false },  // the field takes the letter
    };

    for( const CASE& c : cases )
    {
        // Puts the cursor at the start, so a selection made by an earlier row does not carry over.
        text->SetSelection( 0, 0 );
        text->m_chars.clear();
        text->m_takeChars = c.takeChars;
        m_tools.events.clear();

        bool handled = menu.SendEvent( c.id );

        EXPECT_EQ( choices().size(), c.runs ? 1u : 0u ) << c.id;
        // For "Save\tCtrl+S" the field must see exactly one character, the lower-case 's'; a 0 in
        // the row stands for an empty list.
        EXPECT_EQ( text->m_chars, c.charSent ? std::vector<int>{ c.charSent } : std::vector<int>() ) << c.id;

        // The menu event goes no further either way: the field or a tool took it.
        EXPECT_TRUE( handled ) << c.id;
    }

    // Select all did its work in the field.
    menu.SendEvent( 100 );
    long from = 0;
    long to = 0;
    text->GetSelection( &from, &to );
    EXPECT_EQ( to - from, 5 );

    // Destroy() only schedules a top-level window for deletion. The idle processing on the next
    // line carries it out, so the frame does not linger into later tests.
    frame->Destroy();
    wxTheApp->ProcessIdle();
}


// Opens a real popup and steers it by key presses. The code that pops up a copy learns the outcome
// from GetSelected(): the chosen id, or -1 when the menu was cancelled.
TEST_F( GuiActionMenu, PoppedUpCopyTellsWhatWasChosen )
{
    wxFrame* frame = new wxFrame( nullptr, wxID_ANY, "popup", wxPoint( 0, 0 ), wxSize( 300, 300 ) );
    frame->Show();
    wxYield();

    ACTION_MENU menu( true, tool() );
    menu.Add( "First", 10, BITMAPS::INVALID_BITMAP );
    menu.Add( "Second", 11, BITMAPS::INVALID_BITMAP );
    // Leaves the original with selection 10, so a copy that took the value over would be caught by
    // the check for -1.
    menu.SendEvent( 10 );

    struct CASE
    {
        const char*      name;
        // Typed one after the other into the open menu. The first Down marks the first item and
        // the second Down the second, which Return then chooses, so id 11 is expected.
        std::vector<int> keys;
        int              selected;
    };

    const CASE cases[] = {
        { "cancelled", { WXK_ESCAPE }, -1 },
        { "second item", { WXK_DOWN, WXK_DOWN, WXK_RETURN }, 11 },
    };

    for( const CASE& c : cases )
    {
        // A new copy for each row, so the selection of one run cannot pass for the result of the
        // next.
        std::unique_ptr<ACTION_MENU> copy( menu.Clone() );
        EXPECT_EQ( copy->GetSelected(), -1 ) << c.name;

        m_tools.events.clear();
        // Must exist before the popup opens: PopupMenu() returns only once the menu is closed, so
        // no key could be sent after it from here.
        KEY_TYPIST typist( c.keys );
        frame->PopupMenu( copy.get(), wxPoint( 20, 20 ) );

        EXPECT_EQ( copy->GetSelected(), c.selected ) << c.name;

        std::vector<TOOL_EVENT> events = choices();
        // A cancelled menu must send no choice event at all, and a choice exactly one.
        ASSERT_EQ( events.size(), c.selected < 0 ? 0u : 1u ) << c.name;

        if( c.selected >= 0 )
        {
            EXPECT_EQ( events[0].GetCommandId(), std::optional<int>( c.selected ) ) << c.name;
        }
    }

    frame->Destroy();
    wxTheApp->ProcessIdle();
}
