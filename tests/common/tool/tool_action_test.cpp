/*
 * Checks what a TOOL_ACTION reports once it is built: its texts, hot keys, UI id, toolbar states,
 * the event it makes and its place in the shared action list. Several tests walk a table of cases,
 * pass the inputs of each row through TOOL_ACTION_ARGS, construct the action from that builder and
 * compare its getters with the rest of the row. The tests for bad input keep an ASSERT_RECORDER
 * alive around the calls and look up the reported condition, clearing the records between steps so
 * that one step cannot satisfy the check of the next.
 */
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <tool/action_manager.h>
#include <tool/tool_action.h>

#include "assert_recorder.h"

namespace
{
// Compares addresses, so it finds this very object and not another action with the same name.
bool inActionList( const TOOL_ACTION* aAction )
{
    const auto& list = ACTION_MANAGER::GetActionList();
    return std::find( list.begin(), list.end(), aAction ) != list.end();
}

// Packs the states into one string so that a single comparison also catches a state that should be
// absent. The letters come out in the order H, T, C whatever order the states were set in, so
// expected values must be written that way; an empty string means that none of the three is set.
std::string states( const TOOL_ACTION& aAction )
{
    std::string text;

    if( aAction.CheckToolbarState( TOOLBAR_STATE::HIDDEN ) )
        text += "H";

    if( aAction.CheckToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) )
        text += "T";

    if( aAction.CheckToolbarState( TOOLBAR_STATE::CANCELLABLE ) )
        text += "C";

    return text;
}
} // namespace


TEST( ToolAction, TextsForMenusTooltipsAndTools )
{
    // The fields down to hotkey are inputs for the builder, and those after the gap are the
    // expected results. In menuText and description, nullptr means that the builder call is left
    // out, which is not the same as passing an empty text.
    struct CASE
    {
        const char* name;
        const char* friendly;
        const char* menuText; // nullptr: none
        const char* tooltip;
        const char* description; // nullptr: none
        int         hotkey;

        const char* menuLabel;
        const char* menuItem;
        const char* tooltipWithKey;
        const char* tooltipAlone;
        const char* buttonTooltip;
        const char* descriptionText;
        const char* toolName;
    };

    // The menu item doubles ampersands, because wxWidgets takes a single one as a mnemonic mark:
    // "Fit & Finish" becomes "Fit && Finish", while the label stays as it was. The tool name
    // depends on the number of dots: "common.Control.save" gives "common.Control", "test.Solo" is
    // kept whole, and "a.b.c.d" and "nodot" give an empty name.
    const CASE cases[] = {
        { "common.Control.save", "Save", nullptr, "Save changes", nullptr, MD_CTRL + 'S',
          "Save", "Save\tCtrl+S", "Save changes  (Ctrl+S)", "Save changes", "Save\t(Ctrl+S)\nSave changes",
          "Save changes", "common.Control" },
        { "common.Interactive.delete", "Delete", nullptr, "Delete items", nullptr, WXK_DELETE,
          "Delete", "Delete\tDel", "Delete items  (Del)", "Delete items", "Delete\t(Del)\nDelete items",
          "Delete items", "common.Interactive" },
        { "test.Edit.fit", "Fit & Finish", nullptr, "", nullptr, 0,
          "Fit & Finish", "Fit && Finish", "", "", "Fit & Finish", "", "test.Edit" },
        { "test.Edit.emptyMenuText", "Friendly", "", "Tip", "Long explanation", 0,
          "", "", "Tip", "Tip", "Friendly\nTip", "Long explanation", "test.Edit" },
        { "test.Solo", "", "Export &All...", "", nullptr, MD_SHIFT + WXK_F5,
          "Export &All...", "Export &&All...\tShift+F5", "  (Shift+F5)", "", "\t(Shift+F5)", "", "test.Solo" },
        { "a.b.c.d", "Four Parts", nullptr, "", nullptr, 0,
          "Four Parts", "Four Parts", "", "", "Four Parts", "", "" },
        { "nodot", "No Dot", nullptr, "", nullptr, 0, "No Dot", "No Dot", "", "", "No Dot", "", "" },
    };

    for( const CASE& c : cases )
    {
        TOOL_ACTION_ARGS args;
        args.Name( c.name ).FriendlyName( c.friendly ).Tooltip( c.tooltip ).DefaultHotkey( c.hotkey );

        // With no menu text, the label falls back to the friendly name. An empty text that was set
        // explicitly counts as set, so the "emptyMenuText" row expects an empty label and not
        // "Friendly".
        if( c.menuText )
            args.MenuText( c.menuText );

        // With no description, the tooltip takes its place: the save row expects "Save changes"
        // for both.
        if( c.description )
            args.Description( c.description );

        TOOL_ACTION action( args );

        EXPECT_EQ( action.GetFriendlyName(), wxString( c.friendly ) ) << c.name;
        EXPECT_EQ( action.GetMenuLabel(), wxString( c.menuLabel ) ) << c.name;
        EXPECT_EQ( action.GetMenuItem(), wxString( c.menuItem ) ) << c.name;
        EXPECT_EQ( action.GetTooltip( true ), wxString( c.tooltipWithKey ) ) << c.name;
        EXPECT_EQ( action.GetTooltip( false ), wxString( c.tooltipAlone ) ) << c.name;
        EXPECT_EQ( action.GetButtonTooltip(), wxString( c.buttonTooltip ) ) << c.name;
        EXPECT_EQ( action.GetDescription(), wxString( c.descriptionText ) ) << c.name;
        EXPECT_EQ( action.GetToolName(), c.toolName ) << c.name;
    }
}


TEST( ToolAction, BuilderDefaultsAndHotKeys )
{
    // With nothing but a name given, the getters show the builder's defaults. Note the CONTEXT
    // scope: a default-constructed action has GLOBAL instead, as the last test shows.
    TOOL_ACTION bare( TOOL_ACTION_ARGS().Name( "test.Edit.bare" ) );

    EXPECT_EQ( bare.GetScope(), TOOL_ACTION_SCOPE::CONTEXT );
    EXPECT_EQ( bare.GetFlags(), AF_NONE );
    EXPECT_EQ( bare.GetId(), -1 );
    EXPECT_EQ( bare.GetHotKey(), 0 );
    EXPECT_EQ( bare.GetLegacyName(), "" );
    EXPECT_FALSE( bare.GetIcon() );
    EXPECT_FALSE( bare.GetGroup() );
    EXPECT_FALSE( bare.GetParam().has_value() );

    // The alternate key comes from the hot key settings, never from the default.
    TOOL_ACTION keyed( TOOL_ACTION_ARGS()
                               .Name( "test.Edit.keyed" )
                               .DefaultHotkey( MD_CTRL + 'K' )
                               .DefaultHotkeyAlt( MD_ALT + 'K' )
                               .LegacyHotkeyName( "Old Keyed" ) );

    EXPECT_EQ( keyed.GetDefaultHotKey(), MD_CTRL + 'K' );
    EXPECT_EQ( keyed.GetDefaultHotKeyAlt(), MD_ALT + 'K' );
    EXPECT_EQ( keyed.GetHotKey(), MD_CTRL + 'K' );
    EXPECT_EQ( keyed.GetHotKeyAlt(), 0 );
    EXPECT_EQ( keyed.GetLegacyName(), "Old Keyed" );

    // Replaces the keys in use and leaves the default alone, so Ctrl+K can still be read back
    // afterwards.
    keyed.SetHotKey( WXK_F7, MD_SHIFT + WXK_F7 );
    EXPECT_EQ( keyed.GetHotKey(), WXK_F7 );
    EXPECT_EQ( keyed.GetHotKeyAlt(), MD_SHIFT + WXK_F7 );
    EXPECT_EQ( keyed.GetDefaultHotKey(), MD_CTRL + 'K' );

    // Without an explicit UI id, the value is derived from the action id: id 5 gives
    // ACTION_BASE_UI_ID + 5.
    keyed.SetId( 5 );
    EXPECT_EQ( keyed.GetUIId(), ACTION_BASE_UI_ID + 5 );

    // An explicit UI id wins over the derived one, so setting the action id afterwards must not
    // change 5031.
    TOOL_ACTION stock( TOOL_ACTION_ARGS().Name( "test.Edit.stock" ).UIId( 5031 ) );
    stock.SetId( 5 );
    EXPECT_EQ( stock.GetUIId(), 5031 );
}


TEST( ToolAction, ToolbarStatesFollowBuilderAndIcon )
{
    struct CASE
    {
        const char*                                what;
        // Takes the builder by reference, so the row's settings land in the same object that the
        // action is later constructed from.
        std::function<void( TOOL_ACTION_ARGS& )> set;
        bool                                       icon;
        const char*                                expected;
    };

    // A missing icon adds the hidden state to whatever was asked for, hence "HT" in the first row.
    // With an icon, the configured states stand alone. A later call with a single state replaces
    // the earlier one, so TOGGLE_ENTRY followed by CANCELLABLE gives "C"; to get "TC" both must be
    // passed in one list.
    const CASE cases[] = {
        { "no icon hides", []( TOOL_ACTION_ARGS& a ) { a.ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ); }, false, "HT" },
        { "no icon, no state", []( TOOL_ACTION_ARGS& ) {}, false, "H" },
        { "icon, no state", []( TOOL_ACTION_ARGS& ) {}, true, "" },
        { "icon keeps the state", []( TOOL_ACTION_ARGS& a ) { a.ToolbarState( TOOLBAR_STATE::HIDDEN ); }, true, "H" },
        { "second single state replaces the first",
          []( TOOL_ACTION_ARGS& a )
          {
              a.ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ).ToolbarState( TOOLBAR_STATE::CANCELLABLE );
          },
          true, "C" },
        { "several states at once",
          []( TOOL_ACTION_ARGS& a ) { a.ToolbarState( { TOOLBAR_STATE::TOGGLE_ENTRY, TOOLBAR_STATE::CANCELLABLE } ); },
          true, "TC" },
    };

    for( const CASE& c : cases )
    {
        TOOL_ACTION_ARGS args;
        args.Name( "test.Edit.states" );
        c.set( args );

        // The icon is added after the states, so the rows without one differ from the others just
        // by this missing call.
        if( c.icon )
            args.Icon( BITMAPS::zoom_tool );

        TOOL_ACTION action( args );
        EXPECT_EQ( states( action ), c.expected ) << c.what;
    }
}


TEST( ToolAction, BadToolbarStateIsReportedNotThrown )
{
    ASSERT_RECORDER  recorder;
    TOOL_ACTION_ARGS args;

    // The valid state comes first so that the effect of the rejected call can be seen: 3 is
    // reported, the chain goes on, and TOGGLE_ENTRY is still set, which gives "T" below. The icon
    // keeps "H" out of the result.
    EXPECT_NO_THROW( args.Name( "test.Edit.bad" )
                             .Icon( BITMAPS::zoom_tool )
                             .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY )
                             .ToolbarState( static_cast<TOOLBAR_STATE>( 3 ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "ToolbarState" ), wxS( "isToolbarState( aState )" ), wxS( "Invalid toolbar state 3" ) ) )
            << recorder.Describe();

    TOOL_ACTION kept( args );
    EXPECT_EQ( states( kept ), "T" );

    recorder.Clear();
    // In a list, the bad entry is skipped and the good one is kept. The list also replaces the
    // earlier TOGGLE_ENTRY, so the result is "C" and not "TC".
    EXPECT_NO_THROW( args.ToolbarState( { TOOLBAR_STATE::CANCELLABLE, static_cast<TOOLBAR_STATE>( -1 ) } ) );
    EXPECT_TRUE( recorder.Has( wxS( "ToolbarState" ), wxS( "isToolbarState( state )" ), wxS( "Invalid toolbar state -1" ) ) )
            << recorder.Describe();

    TOOL_ACTION skipped( args );
    EXPECT_EQ( states( skipped ), "C" );

    recorder.Clear();
    // Asking about an invalid state is reported as well, and the answer is false.
    EXPECT_FALSE( skipped.CheckToolbarState( static_cast<TOOLBAR_STATE>( 64 ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "CheckToolbarState" ), wxS( "isToolbarState( aState )" ), wxS( "Invalid toolbar state 64" ) ) )
            << recorder.Describe();
}


TEST( ToolAction, MissingNameIsReported )
{
    ASSERT_RECORDER recorder;

    // The missing name is reported, yet the object can still be used: its name, its tool name and
    // the command string of its event are all empty.
    TOOL_ACTION unnamed( TOOL_ACTION_ARGS().FriendlyName( "Nameless" ) );
    EXPECT_TRUE( recorder.Has( wxS( "TOOL_ACTION" ), wxS( "!m_name.empty()" ), wxS( "without a name" ) ) )
            << recorder.Describe();
    EXPECT_EQ( unnamed.GetName(), "" );
    EXPECT_EQ( unnamed.GetToolName(), "" );
    EXPECT_EQ( unnamed.MakeEvent().getCommandStr(), "" );

    recorder.Clear();
    // An empty name passed straight to the constructor must give exactly one report, not one for
    // each step of construction.
    TOOL_ACTION explicitUnnamed( "" );
    EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();

    recorder.Clear();
    // The default constructor is the one way shown here to get a nameless action without a report.
    TOOL_ACTION empty;
    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
}


TEST( ToolAction, MakeEventMapsFlagsAndCopiesGroupAndParameter )
{
    struct CASE
    {
        // Kept as int because combining two enumerators with | gives an int; the cast back happens
        // where the flags are handed to the builder.
        int                 flags;
        TOOL_EVENT_CATEGORY category;
        TOOL_EVENT_KIND     kind;
        bool                passOn;
    };

    // Activation takes precedence over the message flag: with both set, the event is still a
    // TC_COMMAND of kind TA_ACTIVATE. A plain action is the one row that is not passed on.
    const CASE cases[] = {
        { AF_NONE, TC_COMMAND, TA_ACTION, false },
        { AF_ACTIVATE, TC_COMMAND, TA_ACTIVATE, true },
        { AF_MESSAGE, TC_MESSAGE, TA_NONE, true },
        { AF_ACTIVATE | AF_MESSAGE, TC_COMMAND, TA_ACTIVATE, true },
    };

    for( const CASE& c : cases )
    {
        TOOL_ACTION action( TOOL_ACTION_ARGS()
                                    .Name( "test.Edit.flagged" )
                                    .Flags( static_cast<TOOL_ACTION_FLAGS>( c.flags ) ) );
        TOOL_EVENT  event = action.MakeEvent();

        EXPECT_EQ( event.Category(), c.category ) << c.flags;
        EXPECT_EQ( event.Kind(), c.kind ) << c.flags;
        EXPECT_EQ( event.PassEvent(), c.passOn ) << c.flags;
        EXPECT_EQ( event.getCommandStr(), "test.Edit.flagged" ) << c.flags;
        EXPECT_EQ( event.Scope(), TOOL_ACTION_SCOPE::CONTEXT ) << c.flags;
        // The action was never given an id, and the event then has no command id at all instead of
        // carrying a placeholder number.
        EXPECT_FALSE( event.GetCommandId() ) << c.flags;
        EXPECT_FALSE( event.GetActionGroup() ) << c.flags;
        EXPECT_FALSE( event.Param().has_value() ) << c.flags;
    }

    // The parameter is wrapped in wxString on purpose, since it is stored under the type it is
    // passed with and is read back below as a wxString.
    TOOL_ACTION grouped( TOOL_ACTION_ARGS()
                                 .Name( "test.Edit.grouped" )
                                 .Scope( TOOL_ACTION_SCOPE::GLOBAL )
                                 .Group( TOOL_ACTION_GROUP( 12, "shapes" ) )
                                 .Parameter( wxString( wxS( "carried text" ) ) ) );
    TOOL_EVENT  event = grouped.MakeEvent();

    // Stops the test here if the group is missing, because the next lines dereference it.
    ASSERT_TRUE( event.GetActionGroup() );
    EXPECT_EQ( event.GetActionGroup()->GetId(), 12 );
    EXPECT_EQ( event.GetActionGroup()->GetName(), "shapes" );
    EXPECT_EQ( event.Scope(), TOOL_ACTION_SCOPE::GLOBAL );
    EXPECT_EQ( event.Parameter<wxString>(), wxS( "carried text" ) );

    // The event owns a copy of the parameter.
    EXPECT_NE( qo::any_cast<wxString>( &event.Param() ), qo::any_cast<wxString>( &grouped.GetParam() ) );
    EXPECT_TRUE( event.IsAction( &grouped ) );
}


TEST( ToolAction, ActionListHoldsListedActionsWhileTheyLive )
{
    // Must stay a reference: a copy would not follow the actions that are added and removed below.
    auto&  list = ACTION_MANAGER::GetActionList();
    // Other actions may be in the list already, so the sizes below are compared with this starting
    // value.
    size_t before = list.size();

    {
        TOOL_ACTION built( TOOL_ACTION_ARGS().Name( "test.Edit.built" ) );
        // Checks for the object's own address at the end of the list, so an entry for a temporary
        // or a copy would fail here.
        EXPECT_EQ( list.back(), &built );

        TOOL_ACTION explicitValues( "test.Edit.explicit", TOOL_ACTION_SCOPE::GLOBAL, WXK_F9, "Legacy", wxS( "" ) );
        EXPECT_EQ( list.back(), &explicitValues );
        EXPECT_EQ( explicitValues.GetMenuLabel(), wxS( "" ) );
        EXPECT_TRUE( explicitValues.GetIcon() );
        EXPECT_EQ( states( explicitValues ), "" );

        // The default constructor does not add the action to the list, so of the three objects in
        // this block just two count in the size below.
        TOOL_ACTION standAlone;
        EXPECT_FALSE( inActionList( &standAlone ) );
        EXPECT_EQ( standAlone.GetScope(), TOOL_ACTION_SCOPE::GLOBAL );
        EXPECT_EQ( list.size(), before + 2 );
    }

    // The block has ended and its actions are destroyed. They must have taken themselves out of
    // the list, or it would hold dangling pointers.
    EXPECT_EQ( list.size(), before );
}
