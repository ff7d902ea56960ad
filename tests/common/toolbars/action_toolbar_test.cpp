/*
 * Builds real toolbars from configurations and checks their items, clicks, menus, icons and sizes.
 * A TOOLBAR_SETUP holds frame, toolbar and, unless told otherwise, tool manager; a test fills the
 * toolbar through ApplyConfiguration or Add, sends it an event and then reads Describe(), the list
 * of actions that ran or the item itself. A group takes one button, whose id stays the group's own
 * while the action behind it changes, so many tests fetch the id before they hand the group over.
 * Wrong input is expected to be reported through an assert, with the rest of the toolbar still
 * built.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/uiaction.h>

#include <bitmap_store.h>
#include <qo_bitmap.h>
#include <qoplatform/ui.h>
#include <toolbar_context_menu_registry.h>
#include <toolbar_settings.h>
#include <tool/action_menu.h>
#include <tool/actions.h>
#include <tool/conditional_menu.h>

#include "../menus/menu_test_support.h"
#include "assert_recorder.h"
#include "toolbar_test_actions.h"
#include "toolbar_test_support.h"

namespace
{
using A = TOOLBAR_TEST_ACTIONS;

/// Condition text of the toolkit's plain failure reports (it keeps the quotes).
const wxString FAILURE_MARKER = wxS( "\"Assert failure\"" );

/// A menu that notes in a shared list when it is brought up to date before showing.
class NOTING_CONDITIONAL_MENU : public CONDITIONAL_MENU
{
public:
    // Keeps a reference to aNotes, so the list must be alive whenever the menu can be shown.
    NOTING_CONDITIONAL_MENU( const std::string& aName, std::vector<std::string>& aNotes ) :
            CONDITIONAL_MENU( nullptr ),
            m_name( aName ),
            m_notes( aNotes )
    {
        // One entry that is always shown, so that the menu has something to open with.
        AddItem( A::delta, SELECTION_CONDITIONS::ShowAlways, 1 );
    }

protected:
    // Replaces the normal update by a note. As it is called once per showing, the list ends up
    // with the menus in the order they were opened.
    void update() override { m_notes.push_back( m_name ); }

private:
    std::string               m_name;
    std::vector<std::string>& m_notes;
};


/// A group item of the configuration with tool items named by aActions.
TOOLBAR_ITEM groupItem( const wxString& aName, const std::vector<std::string>& aActions )
{
    // Lets the configuration build the group, so the item has the same shape as one from real
    // settings. It is returned as a copy, since config ends with this function.
    TOOLBAR_CONFIGURATION config;
    config.AppendGroup( aName, aActions );
    return config.GetToolbarItems().front();
}


// Sets nothing but the type. It serves for separators and for type values that no builder function
// would produce.
TOOLBAR_ITEM plainItem( TOOLBAR_ITEM_TYPE aType )
{
    TOOLBAR_ITEM item;
    item.m_Type = aType;
    return item;
}


/// A frame factory for "control.TestChoice": a choice of two entries, added with an empty label.
void addChoiceFactory( TOOLBAR_FRAME* aFrame, std::vector<wxChoice*>& aMade )
{
    // The lambda holds a reference to aMade, so the list has to outlive the last build that uses
    // this factory.
    aFrame->AddToolbarControlFactory( "control.TestChoice",
                                      [&aMade]( ACTION_TOOLBAR* aToolbar )
                                      {
                                          // The toolbar is the parent and thus owns the window;
                                          // the list only lets tests look at it.
                                          wxChoice* choice = new wxChoice( aToolbar, wxID_ANY );
                                          choice->Append( wxS( "one" ) );
                                          choice->Append( wxS( "two" ) );
                                          aToolbar->Add( choice, wxEmptyString );
                                          aMade.push_back( choice );
                                      } );
}
} // namespace


// Puts one item of each kind in a single configuration, so that the order, the ids and the menus
// can be checked together.
TEST( GuiActionToolbar, ApplyConfigurationBuildsEveryItemKind )
{
    TOOLBAR_SETUP          setup;
    std::vector<wxChoice*> made;
    addChoiceFactory( setup.frame, made );

    std::vector<std::string> menuMakers;
    TOOL_MANAGER*            managerSeen = nullptr;

    // The factory writes to locals of this test by reference and is registered for the program,
    // not for this toolbar.
    TOOLBAR_CONTEXT_MENU_REGISTRY::RegisterMenuFactory( A::alpha.GetName(),
            [&]( TOOL_MANAGER* aManager )
            {
                managerSeen = aManager;
                menuMakers.push_back( "alpha" );
                return new ACTION_MENU( true );
            } );
    TOOLBAR_CONTEXT_MENU_REGISTRY::RegisterGroupMenuFactory( "test.kinds",
            [&]( TOOL_MANAGER* )
            {
                menuMakers.push_back( "group" );
                return new ACTION_MENU( true );
            } );

    TOOLBAR_CONFIGURATION config;
    config.AppendAction( A::alpha.GetName() );
    config.AppendGroup( wxS( "test.kinds" ), { A::beta.GetName(), A::gamma.GetName() } );
    config.AppendSpacer( 7 );
    config.AppendStretchSpacer();
    config.AppendControl( "control.TestChoice" );
    config.AppendSeparator();
    config.AppendAction( A::toggle.GetName() );
    // A type value outside the known kinds. It is passed over silently: eight items go in, seven
    // come out and no assert is recorded.
    config.GetToolbarItems().push_back( plainItem( static_cast<TOOLBAR_ITEM_TYPE>( 17 ) ) );

    {
        ASSERT_RECORDER recorder;
        setup.toolbar->ApplyConfiguration( config );
        EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    }

    // Stops the test here if the factory did not run exactly once, because made[0] is read from
    // now on.
    ASSERT_EQ( made.size(), 1u );
    EXPECT_EQ( made[0]->GetParent(), setup.toolbar );

    // A control is described by its window id, which the toolkit hands out, so that entry is put
    // together at run time.
    EXPECT_EQ( setup.toolbar->Describe(),
               ( std::vector<std::string>{ "tool test.Toolbar.alpha", "group test.kinds:test.Toolbar.beta",
                                           "spacer 7", "stretch 1", "control " + std::to_string( made[0]->GetId() ),
                                           "separator", "tool test.Toolbar.toggle" } ) );

    // Buttons carry the action's UI id, kind and tooltip; the group is a normal button showing
    // its first action.
    wxAuiToolBarItem* alpha = setup.toolbar->FindTool( A::alpha.GetUIId() );
    ASSERT_NE( alpha, nullptr );
    EXPECT_EQ( alpha->GetKind(), wxITEM_NORMAL );
    EXPECT_EQ( alpha->GetShortHelp(), A::alpha.GetButtonTooltip() );
    EXPECT_EQ( setup.toolbar->FindTool( A::toggle.GetUIId() )->GetKind(), wxITEM_CHECK );

    // The group is the second item. Its id comes from the group object the toolbar made, so it can
    // be had only from the built toolbar.
    ACTION_GROUP* group = setup.toolbar->GetGroup( setup.toolbar->FindToolByIndex( 1 )->GetId() );
    ASSERT_NE( group, nullptr );
    EXPECT_EQ( group->GetActions(), ( std::vector<const TOOL_ACTION*>{ &A::beta, &A::gamma } ) );
    EXPECT_EQ( setup.toolbar->FindTool( group->GetUIId() )->GetShortHelp(), A::beta.GetButtonTooltip() );

    // Menus come from the registry: one for the tool, one per action of the group.
    EXPECT_EQ( menuMakers, ( std::vector<std::string>{ "alpha", "group", "group" } ) );
    EXPECT_EQ( managerSeen, setup.manager.get() );
    // The menus of a group are stored under the ids of its actions, not under the group's id,
    // which lets the button offer the menu of whichever action it shows.
    EXPECT_NE( setup.toolbar->GetToolContextMenu( A::alpha.GetUIId() ), nullptr );
    EXPECT_NE( setup.toolbar->GetToolContextMenu( A::beta.GetUIId() ), nullptr );
    EXPECT_NE( setup.toolbar->GetToolContextMenu( A::gamma.GetUIId() ), nullptr );
    EXPECT_EQ( setup.toolbar->GetToolContextMenu( A::toggle.GetUIId() ), nullptr );

    // Empty factories take the place of the two above, whose references to locals would be dead
    // after this test.
    TOOLBAR_CONTEXT_MENU_REGISTRY::RegisterMenuFactory( A::alpha.GetName(), {} );
    TOOLBAR_CONTEXT_MENU_REGISTRY::RegisterGroupMenuFactory( "test.kinds", {} );
}


TEST( GuiActionToolbar, UnknownNamesAreReportedAndSkipped )
{
    struct CASE
    {
        const char*                                  name;
        // Adds the faulty item between alpha and beta, so the expected list also shows that
        // building goes on behind it.
        std::function<void( TOOLBAR_CONFIGURATION& )> addBad;
        wxString                                     message;
        std::vector<std::string>                     built;
    };

    const CASE cases[] = {
        { "unknown tool",
          []( TOOLBAR_CONFIGURATION& c ) { c.AppendAction( "test.Toolbar.nowhere" ); },
          wxS( "Unable to find toolbar tool test.Toolbar.nowhere" ),
          { "tool test.Toolbar.alpha", "tool test.Toolbar.beta" } },
        { "unknown group tool",
          []( TOOLBAR_CONFIGURATION& c )
          {
              // The missing tool comes first, so gamma moves up and becomes the action shown.
              c.AppendGroup( wxS( "test.partial" ), { "test.Toolbar.nowhere", A::gamma.GetName() } );
          },
          wxS( "Unable to find group tool test.Toolbar.nowhere" ),
          { "tool test.Toolbar.alpha", "group test.partial:test.Toolbar.gamma", "tool test.Toolbar.beta" } },
        { "separator in a group",
          []( TOOLBAR_CONFIGURATION& c )
          {
              // Starts from a group with one good tool and surrounds it with three kinds of item a
              // group can't hold: a separator, an unknown type and another group. Just gamma is
              // left.
              TOOLBAR_ITEM item = groupItem( wxS( "test.mixed" ), { A::gamma.GetName() } );
              item.m_GroupItems.insert( item.m_GroupItems.begin(), plainItem( TOOLBAR_ITEM_TYPE::SEPARATOR ) );
              item.m_GroupItems.push_back( plainItem( static_cast<TOOLBAR_ITEM_TYPE>( 42 ) ) );
              item.m_GroupItems.push_back( groupItem( wxS( "test.nested" ), { A::delta.GetName() } ) );
              c.GetToolbarItems().push_back( item );
          },
          wxS( "Unsupported group item type" ),
          { "tool test.Toolbar.alpha", "group test.mixed:test.Toolbar.gamma", "tool test.Toolbar.beta" } },
        { "control without a factory",
          []( TOOLBAR_CONFIGURATION& c ) { c.AppendControl( "control.Nowhere" ); },
          wxS( "Unable to find control factory for control.Nowhere" ),
          { "tool test.Toolbar.alpha", "tool test.Toolbar.beta" } },
    };

    for( const CASE& c : cases )
    {
        TOOLBAR_SETUP setup;

        TOOLBAR_CONFIGURATION config;
        config.AppendAction( A::alpha.GetName() );
        // Changes the configuration in place, after alpha and before beta.
        c.addBad( config );
        config.AppendAction( A::beta.GetName() );

        ASSERT_RECORDER recorder;
        setup.toolbar->ApplyConfiguration( config );

        EXPECT_TRUE( recorder.Has( wxS( "ApplyConfiguration" ), FAILURE_MARKER, c.message ) )
                << c.name << recorder.Describe();
        EXPECT_EQ( setup.toolbar->Describe(), c.built ) << c.name;
    }
}


TEST( GuiActionToolbar, GroupWithoutActionsGetsNoButton )
{
    TOOLBAR_SETUP setup;

    {
        ASSERT_RECORDER recorder;
        // The group has no actions and therefore no default action, which AddGroup needs for the
        // icon and tooltip of the button. It reports this and adds nothing.
        setup.toolbar->AddGroup( std::make_unique<ACTION_GROUP>( "test.none", std::vector<const TOOL_ACTION*>() ) );

        EXPECT_TRUE( recorder.Has( wxS( "AddGroup" ), wxS( "defaultAction" ) ) ) << recorder.Describe();
        EXPECT_EQ( setup.toolbar->GetToolCount(), 0u );
    }

    {
        // A configured group none of whose tools exists ends the same way, and the rest is built.
        TOOLBAR_CONFIGURATION config;
        config.AppendGroup( wxS( "test.ghosts" ), { "test.Toolbar.nowhere" } );
        config.AppendAction( A::alpha.GetName() );

        ASSERT_RECORDER recorder;
        setup.toolbar->ApplyConfiguration( config );

        // Three reports follow from one missing name: the tool is not found, so the group gets an
        // empty list, so it has no default, so AddGroup turns it away.
        EXPECT_TRUE( recorder.Has( wxS( "ApplyConfiguration" ), FAILURE_MARKER,
                                   wxS( "Unable to find group tool test.Toolbar.nowhere" ) ) );
        EXPECT_TRUE( recorder.Has( wxS( "SetActions" ) ) );
        EXPECT_TRUE( recorder.Has( wxS( "AddGroup" ), wxS( "defaultAction" ) ) );
        EXPECT_EQ( setup.toolbar->Describe(), std::vector<std::string>{ "tool test.Toolbar.alpha" } );
    }
}


TEST( GuiActionToolbar, ForeignDefaultActionIsShownAllTheSame )
{
    TOOLBAR_SETUP setup;

    auto group = std::make_unique<ACTION_GROUP>( "test.foreign",
                                                 std::vector<const TOOL_ACTION*>{ &A::alpha, &A::beta } );
    // Read now, as the pointer is empty once the group has been moved into the toolbar.
    int  groupId = group->GetUIId();

    ASSERT_RECORDER recorder;
    group->SetDefaultAction( A::delta );
    setup.toolbar->AddGroup( std::move( group ) );

    EXPECT_TRUE( recorder.Has( wxS( "SetDefaultAction" ), wxS( "valid" ) ) );
    // The button follows the group's default action and does not check again whether it is a
    // member.
    EXPECT_EQ( setup.toolbar->GetAction( groupId ), &A::delta );
    EXPECT_EQ( setup.toolbar->FindTool( groupId )->GetShortHelp(), A::delta.GetButtonTooltip() );
}


// Builds a toolbar, changes the action its group shows, builds it again from another configuration
// and looks at what the new group shows.
TEST( GuiActionToolbar, GroupKeepsItsShownActionThroughARebuild )
{
    struct CASE
    {
        const char*              name;
        wxString                 newGroup;
        std::vector<std::string> newActions;
        const TOOL_ACTION*       shown;
    };

    // The choice is carried over when the group has the same name and still contains the action,
    // whatever its place in the list. If gamma is gone, the new first action, beta, is shown.
    // Under another name the group starts afresh with alpha, even though gamma is in it.
    const CASE cases[] = {
        { "same group", wxS( "test.kept" ), { A::alpha.GetName(), A::beta.GetName(), A::gamma.GetName() }, &A::gamma },
        { "reordered", wxS( "test.kept" ), { A::gamma.GetName(), A::alpha.GetName() }, &A::gamma },
        { "action gone", wxS( "test.kept" ), { A::beta.GetName(), A::alpha.GetName() }, &A::beta },
        { "other group name", wxS( "test.other" ), { A::alpha.GetName(), A::gamma.GetName() }, &A::alpha },
    };

    for( const CASE& c : cases )
    {
        TOOLBAR_SETUP setup;

        TOOLBAR_CONFIGURATION first;
        first.AppendGroup( wxS( "test.kept" ), { A::alpha.GetName(), A::beta.GetName(), A::gamma.GetName() } );
        setup.toolbar->ApplyConfiguration( first );
        // Moves the button off alpha, its first action; otherwise a kept choice and a fresh start
        // would look alike.
        setup.toolbar->SelectAction( A::gamma );

        TOOLBAR_CONFIGURATION second;
        // One button in front shifts the group from index 0 to index 1, so the choice can't be
        // kept by position.
        second.AppendAction( A::delta.GetName() );
        second.AppendGroup( c.newGroup, c.newActions );
        setup.toolbar->ApplyConfiguration( second );

        ASSERT_EQ( setup.toolbar->GetToolCount(), 2u ) << c.name;
        // Looked up again, because the second build makes a new group.
        int groupId = setup.toolbar->FindToolByIndex( 1 )->GetId();
        EXPECT_EQ( setup.toolbar->GetAction( groupId ), c.shown ) << c.name;
        EXPECT_EQ( setup.toolbar->FindTool( groupId )->GetShortHelp(), c.shown->GetButtonTooltip() ) << c.name;
    }
}


TEST( GuiActionToolbar, ButtonClicksRunActionsAndCancellableTogglesStopTheTool )
{
    TOOLBAR_SETUP setup;
    setup.toolbar->Add( A::alpha );
    setup.toolbar->Add( A::cancellable );

    int cancellable = A::cancellable.GetUIId();
    // The action's toolbar state alone makes it a check button; Add was given no flag for it.
    EXPECT_EQ( setup.toolbar->FindTool( cancellable )->GetKind(), wxITEM_CHECK );

    // False means that the toolbar took the click itself instead of letting it pass on.
    EXPECT_FALSE( setup.Click( A::alpha.GetUIId() ) );
    EXPECT_EQ( setup.ran, std::vector<std::string>{ "test.Toolbar.alpha" } );

    // The toolkit flips the toggle before it reports the click: on now means it was off.
    setup.ran.clear();
    // Plays the toolkit's part: the button is now on, so the tool was not running and is to be
    // started.
    setup.toolbar->ToggleTool( cancellable, true );
    EXPECT_FALSE( setup.Click( cancellable ) );
    EXPECT_EQ( setup.ran, std::vector<std::string>{ "test.Toolbar.cancellable" } );

    setup.ran.clear();
    // The button has gone off, so the tool was running. The cancel action runs in place of the
    // button's own.
    setup.toolbar->ToggleTool( cancellable, false );
    EXPECT_FALSE( setup.Click( cancellable ) );
    EXPECT_EQ( setup.ran, std::vector<std::string>{ "cancel" } );

    // Ids the toolbar does not know go on to the next handler.
    setup.ran.clear();
    // Beta was never added to this toolbar, so the event is passed on and nothing runs.
    EXPECT_TRUE( setup.Click( A::beta.GetUIId() ) );
    EXPECT_TRUE( setup.ran.empty() );
}


// Repeats the toggle test with a simulated mouse, so that the toolkit itself flips the button. It
// confirms the order of events which the test above sets up by hand.
TEST( GuiActionToolbar, RealClickOnACancellableToggle )
{
    TOOLBAR_SETUP setup;
    setup.toolbar->Add( A::cancellable );
    // The tools get their rectangles here; without a layout GetToolRect would have nothing to
    // return.
    setup.toolbar->RealizeLayout();
    setup.Dock( wxAuiPaneInfo().ToolbarPane().Top().Name( wxS( "Tools" ) ) );

    int    id = A::cancellable.GetUIId();
    wxRect rect = setup.toolbar->GetToolRect( id );
    ASSERT_FALSE( rect.IsEmpty() );

    wxUIActionSimulator sim;
    // The middle of the button, in screen coordinates as the simulator needs them. A button at
    // (10, 4) of 24 by 24 gives (22, 16) within the toolbar.
    wxPoint             centre = setup.toolbar->ClientToScreen( rect.GetPosition() + rect.GetSize() / 2 );

    sim.MouseMove( centre );
    // Moves may arrive late, and a click sent before the pointer is there would miss the button.
    ASSERT_TRUE( WaitFor( [&]() { return wxGetMousePosition() == centre; } ) );

    sim.MouseClick();
    // Waits for the action and not for a fixed time, since the click has to come through the event
    // loop first.
    ASSERT_TRUE( WaitFor( [&]() { return !setup.ran.empty(); } ) );
    EXPECT_EQ( setup.ran, std::vector<std::string>{ "test.Toolbar.cancellable" } );
    EXPECT_TRUE( setup.toolbar->GetToolToggled( id ) );

    // Clicked again while on: the running tool is stopped instead.
    setup.ran.clear();
    sim.MouseClick();
    ASSERT_TRUE( WaitFor( [&]() { return !setup.ran.empty(); } ) );
    EXPECT_EQ( setup.ran, std::vector<std::string>{ "cancel" } );
    EXPECT_FALSE( setup.toolbar->GetToolToggled( id ) );
}


// Each case sets the shown action, clicks the group's button once and checks what ran and what is
// shown afterwards.
TEST( GuiActionToolbar, GroupClicks )
{
    const TOOL_ACTION& rect = ACTIONS::selectSetRect;
    const TOOL_ACTION& lasso = ACTIONS::selectSetLasso;

    struct CASE
    {
        const char*                     name;
        std::vector<const TOOL_ACTION*> actions;
        const TOOL_ACTION*              shown;
        bool                            toolRunning;
        std::vector<std::string>        ran;
        const TOOL_ACTION*              shownAfter;
    };

    // A group of plain commands moves on first and then runs the action it has moved to: from
    // gamma, the third of three, it goes round to alpha. With a tool starter among its actions, a
    // group runs the shown one and stays on it. The two selection modes change places while no
    // tool runs; with one running, the shown mode runs and is kept.
    const CASE cases[] = {
        { "commands step on", { &A::alpha, &A::beta, &A::gamma }, &A::beta, false, { A::gamma.GetName() }, &A::gamma },
        { "commands wrap round", { &A::alpha, &A::beta, &A::gamma }, &A::gamma, false, { A::alpha.GetName() },
          &A::alpha },
        { "tool starters run the shown one", { &A::alpha, &A::starter }, &A::alpha, false, { A::alpha.GetName() },
          &A::alpha },
        { "selection modes cycle while no tool runs", { &rect, &lasso }, &rect, false, { lasso.GetName() },
          &lasso },
        { "selection modes cycle back", { &rect, &lasso }, &lasso, false, { rect.GetName() }, &rect },
        { "selection modes run the shown one while a tool runs", { &rect, &lasso }, &rect, true, { rect.GetName() },
          &rect },
    };

    for( const CASE& c : cases )
    {
        TOOLBAR_SETUP setup;

        auto group = std::make_unique<ACTION_GROUP>( "test.clicks", c.actions );
        int  groupId = group->GetUIId();
        // Set before the group is handed over, so the button shows this action from the start.
        group->SetDefaultAction( *c.shown );
        setup.toolbar->AddGroup( std::move( group ) );

        // A name on the frame's stack is what counts as a running tool; no real tool is needed.
        if( c.toolRunning )
            setup.frame->PushTool( CommandEvent( "test.Other.tool" ) );

        EXPECT_FALSE( setup.Click( groupId ) ) << c.name;
        EXPECT_EQ( setup.ran, c.ran ) << c.name;
        EXPECT_EQ( setup.toolbar->GetAction( groupId ), c.shownAfter ) << c.name;
        // The tooltip has to change with the action, or the button would describe what it no
        // longer does.
        EXPECT_EQ( setup.toolbar->FindTool( groupId )->GetShortHelp(), c.shownAfter->GetButtonTooltip() )
                << c.name;
    }
}


TEST( GuiActionToolbar, CommandGroupStepsOneActionPerClick )
{
    TOOLBAR_SETUP setup;

    auto group = std::make_unique<ACTION_GROUP>( "test.steps",
                                                 std::vector<const TOOL_ACTION*>{ &A::alpha, &A::beta, &A::gamma } );
    int  groupId = group->GetUIId();
    setup.toolbar->AddGroup( std::move( group ) );

    // Alpha is shown at first, so the first click already runs beta. Three clicks go once round to
    // alpha and the fourth reaches beta again.
    for( int i = 0; i < 4; ++i )
        setup.Click( groupId );

    EXPECT_EQ( setup.ran, ( std::vector<std::string>{ A::beta.GetName(), A::gamma.GetName(), A::alpha.GetName(),
                                                      A::beta.GetName() } ) );
}


// A group's button has no conditions of its own; the frame holds those of the shown action under
// the group's id, and they have to change whenever the action does.
TEST( GuiActionToolbar, GroupButtonFollowsTheConditionsOfItsShownAction )
{
    TOOLBAR_SETUP setup;

    ACTION_CONDITIONS betaConditions;
    // A condition that always refuses, so that it can be recognised again when it is read back
    // through the group's id.
    betaConditions.enableCondition = []( const SELECTION& ) { return false; };
    setup.manager->GetActionManager()->SetConditions( A::beta, betaConditions );

    auto group = std::make_unique<ACTION_GROUP>( "test.conditions",
                                                 std::vector<const TOOL_ACTION*>{ &A::alpha, &A::beta } );
    int  groupId = group->GetUIId();
    // The toolbar is about to own the group. This plain pointer remains usable for as long as the
    // toolbar keeps the group.
    ACTION_GROUP* held = group.get();

    {
        TOOL_TRACE trace;
        setup.toolbar->AddGroup( std::move( group ) );
        // An action without conditions is just traced, not asserted, as it is an allowed state.
        EXPECT_TRUE( trace.Has( "No UI condition for action test.Toolbar.alpha" ) );
    }

    // Alpha has no conditions: the group button has none either.
    EXPECT_EQ( setup.frame->m_conditions.count( groupId ), 0u );

    // Showing beta brings its conditions to the group's id.
    setup.toolbar->SelectAction( held, A::beta );
    // Fatal, because the subscript below would add an empty entry if none were there.
    ASSERT_EQ( setup.frame->m_conditions.count( groupId ), 1u );

    SELECTION empty;
    EXPECT_FALSE( setup.frame->m_conditions[groupId].enableCondition( empty ) );

    // An action of no group changes nothing.
    setup.toolbar->SelectAction( A::delta );
    EXPECT_EQ( setup.toolbar->GetAction( groupId ), &A::beta );

    // This form takes just the action and finds the group that contains it. Alpha has no
    // conditions, so those of beta must be taken away and not left on the button.
    setup.toolbar->SelectAction( A::alpha );
    EXPECT_EQ( setup.toolbar->GetAction( groupId ), &A::alpha );
    EXPECT_EQ( setup.frame->m_conditions.count( groupId ), 0u );
}


TEST( GuiActionToolbar, WithoutToolManager )
{
    // The setup leaves out the tool manager, so there is no action manager to look names up in.
    TOOLBAR_SETUP setup( false );

    TOOLBAR_CONFIGURATION config;
    config.AppendAction( A::alpha.GetName() );
    config.AppendGroup( wxS( "test.none" ), { A::beta.GetName() } );
    config.AppendSpacer( 5 );
    config.AppendSeparator();

    ASSERT_RECORDER recorder;
    setup.toolbar->ApplyConfiguration( config );

    // Actions are only found through a tool manager; the rest is built.
    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    // Both the action and the group are left out without a report, unlike an unknown name when
    // there is a manager.
    EXPECT_EQ( setup.toolbar->Describe(), ( std::vector<std::string>{ "spacer 5", "separator" } ) );

    // Handing over the action object needs no lookup, so the button is added. The click finds no
    // manager to run it and is passed on.
    setup.toolbar->Add( A::alpha );
    EXPECT_TRUE( setup.Click( A::alpha.GetUIId() ) );
}


TEST( GuiActionToolbar, AddReportsMisuseAndAddsAllTheSame )
{
    TOOLBAR_SETUP setup;

    {
        ASSERT_RECORDER recorder;
        setup.toolbar->Add( A::hidden );

        EXPECT_TRUE( recorder.Has( wxS( "Add" ), wxS( "!aAction.CheckToolbarState( TOOLBAR_STATE::HIDDEN )" ),
                                   wxS( "Attempting to add hidden action test.Toolbar.hidden to the toolbar" ) ) )
                << recorder.Describe();
        EXPECT_NE( setup.toolbar->FindTool( A::hidden.GetUIId() ), nullptr );
    }

    {
        ASSERT_RECORDER recorder;
        // An action that can be cancelled but is no toggle. The button is made as a normal one,
        // and the cancel flag is stored nevertheless.
        setup.toolbar->Add( A::cancelOnly );

        EXPECT_TRUE( recorder.Has( wxS( "Add" ), wxS( "!( aIsCancellable && !aIsToggleEntry )" ),
                                   wxS( "aIsCancellable requires aIsToggleEntry" ) ) )
                << recorder.Describe();
        EXPECT_EQ( setup.toolbar->FindTool( A::cancelOnly.GetUIId() )->GetKind(), wxITEM_NORMAL );
        EXPECT_TRUE( setup.toolbar->m_toolCancellable[A::cancelOnly.GetUIId()] );
    }

    {
        ASSERT_RECORDER recorder;
        size_t          before = setup.toolbar->GetToolCount();
        // The cast picks the overload for controls, as a bare nullptr would not say which one is
        // meant. With no control to read an id from, neither an item nor an id is added.
        setup.toolbar->Add( static_cast<wxControl*>( nullptr ), wxS( "none" ) );

        EXPECT_TRUE( recorder.Has( wxS( "Add" ), wxS( "aControl" ) ) ) << recorder.Describe();
        EXPECT_EQ( setup.toolbar->GetToolCount(), before );
        EXPECT_TRUE( setup.toolbar->m_controlIDs.empty() );
    }

    {
        // A plain button of a toggle action is a push button that cancels nothing.
        ASSERT_RECORDER recorder;
        // Goes past the toolbar state of the action, so the kind is normal and no cancel entry is
        // made, in contrast to Add.
        setup.toolbar->AddButton( A::toggle );

        EXPECT_EQ( recorder.Count(), 0u );
        EXPECT_EQ( setup.toolbar->FindTool( A::toggle.GetUIId() )->GetKind(), wxITEM_NORMAL );
        EXPECT_EQ( setup.toolbar->m_toolCancellable.count( A::toggle.GetUIId() ), 0u );
    }
}


TEST( GuiActionToolbar, ToggleChecksToggleButtonsAndEnablesOthers )
{
    TOOLBAR_SETUP setup;
    setup.toolbar->Add( A::toggle );
    setup.toolbar->Add( A::alpha );

    int toggle = A::toggle.GetUIId();
    int plain = A::alpha.GetUIId();

    // The one flag means different things: for a toggle button it is the checked state and the
    // button stays enabled, for any other button it is the enabled state.
    setup.toolbar->Toggle( A::toggle, true );
    setup.toolbar->Toggle( A::alpha, false );
    EXPECT_TRUE( setup.toolbar->GetToolToggled( toggle ) );
    EXPECT_TRUE( setup.toolbar->GetToolEnabled( toggle ) );
    EXPECT_FALSE( setup.toolbar->GetToolEnabled( plain ) );

    struct CASE
    {
        bool enabled;
        bool checked;
        bool toggledAfter;
    };

    // A button ends up checked only if it is both enabled and checked: false with true gives an
    // unchecked button. The first case leaves it checked, so the second also proves that the mark
    // is taken off. One toolbar serves all four.
    for( CASE c : { CASE{ true, true, true }, CASE{ true, false, false }, CASE{ false, true, false },
                    CASE{ false, false, false } } )
    {
        setup.toolbar->Toggle( A::toggle, c.enabled, c.checked );
        EXPECT_EQ( setup.toolbar->GetToolEnabled( toggle ), c.enabled );
        EXPECT_EQ( setup.toolbar->GetToolToggled( toggle ), c.toggledAfter ) << c.enabled << c.checked;
    }
}


TEST( GuiActionToolbar, ScaledSeparatorFollowsTheIconScale )
{
    struct CASE
    {
        int                      scale;
        std::vector<std::string> items;
    };

    // The spacers fit four times what the scale has above 4: scale 5 gives 4 on each side and 8
    // gives 16. At 4 the width would be zero and below that negative, so the separator stands
    // alone.
    const CASE cases[] = {
        { 3, { "separator" } },
        { 4, { "separator" } },
        { 5, { "spacer 4", "separator", "spacer 4" } },
        { 8, { "spacer 16", "separator", "spacer 16" } },
    };

    for( const CASE& c : cases )
    {
        TOOLBAR_SETUP setup;
        // Set before the configuration is applied, because the widths are fixed while the
        // separator is being built.
        Pgm().GetCommonSettings()->m_Appearance.icon_scale = c.scale;

        TOOLBAR_CONFIGURATION config;
        config.AppendSeparator();
        setup.toolbar->ApplyConfiguration( config );

        EXPECT_EQ( setup.toolbar->Describe(), c.items ) << c.scale;
    }
}


TEST( GuiActionToolbar, ClearToolbarRemovesEverythingAndForgetsControls )
{
    TOOLBAR_SETUP          setup;
    std::vector<wxChoice*> made;
    addChoiceFactory( setup.frame, made );

    TOOLBAR_CONFIGURATION config;
    config.AppendAction( A::alpha.GetName() );
    config.AppendControl( "control.TestChoice" );
    config.AppendGroup( wxS( "test.cleared" ), { A::beta.GetName() } );
    setup.toolbar->ApplyConfiguration( config );
    // Attached by hand, so that there is a menu whose removal can be checked.
    setup.toolbar->SetToolContextMenu( A::alpha, std::make_unique<ACTION_MENU>( true ) );

    ASSERT_EQ( made.size(), 1u );
    // Kept as a number, because the window is gone by the time the id is compared.
    int controlId = made[0]->GetId();

    bool destroyed = false;
    // Bound to the window itself, which shows that clearing really destroys the control and does
    // not just drop its item. Skip() lets the toolkit's own handling of the event go on.
    made[0]->Bind( wxEVT_DESTROY, [&]( wxWindowDestroyEvent& aEvent )
                   {
                       destroyed = true;
                       aEvent.Skip();
                   } );

    // Must be read before clearing, as the item it comes from is removed.
    int groupId = setup.toolbar->FindToolByIndex( 2 )->GetId();
    setup.toolbar->ClearToolbar();

    EXPECT_EQ( setup.toolbar->GetToolCount(), 0u );
    // The frame is told of the control's id alone; the button and the group have no window that it
    // could have held on to.
    EXPECT_EQ( setup.frame->m_forgotten, std::vector<int>{ controlId } );
    EXPECT_TRUE( destroyed );
    EXPECT_EQ( setup.toolbar->GetGroup( groupId ), nullptr );
    EXPECT_EQ( setup.toolbar->GetAction( A::alpha.GetUIId() ), nullptr );
    EXPECT_EQ( setup.toolbar->GetToolContextMenu( A::alpha.GetUIId() ), nullptr );
    EXPECT_TRUE( setup.toolbar->m_controlIDs.empty() );
    EXPECT_TRUE( setup.toolbar->m_toolKinds.empty() );
    EXPECT_TRUE( setup.toolbar->m_toolCancellable.empty() );

    // A second clear has nothing left to forget.
    setup.toolbar->ClearToolbar();
    EXPECT_EQ( setup.frame->m_forgotten.size(), 1u );
}


TEST( GuiActionToolbar, ControlWidths )
{
    TOOLBAR_SETUP          setup;
    std::vector<wxChoice*> made;
    addChoiceFactory( setup.frame, made );

    TOOLBAR_CONFIGURATION config;
    config.AppendAction( A::alpha.GetName() );
    config.AppendControl( "control.TestChoice" );
    setup.toolbar->ApplyConfiguration( config );

    wxChoice* choice = made.at( 0 );
    // Widens the choice after it was added, so the size stored in the toolbar item is out of date
    // until the widths are updated.
    choice->Append( wxS( "a much longer entry than the two before it" ) );
    setup.toolbar->UpdateControlWidths();

    wxAuiToolBarItem* item = setup.toolbar->FindTool( choice->GetId() );
    // Both sizes must follow: the item's is used to lay out the toolbar, and the control's keeps
    // the window from being made narrower.
    EXPECT_EQ( item->GetMinSize(), choice->GetBestSize() );
    EXPECT_EQ( choice->GetMinSize(), choice->GetBestSize() );

    struct CASE
    {
        int      id;
        wxString condition;
        wxString message;
    };

    // The two ways to fail: an id without an item, and an item that is a plain button and so holds
    // no control. The condition text tells which check stopped the call.
    const CASE cases[] = {
        { 31999, wxS( "item" ), wxS( "No toolbar item found for ID 31999" ) },
        { A::alpha.GetUIId(), wxS( "control" ),
          wxString::Format( wxS( "No control located in toolbar item with ID %d" ), A::alpha.GetUIId() ) },
    };

    for( const CASE& c : cases )
    {
        // Taken before the failing call, to show that it returns without touching an item.
        std::vector<std::string> before = setup.toolbar->Describe();

        ASSERT_RECORDER recorder;
        setup.toolbar->UpdateControlWidth( c.id );

        EXPECT_TRUE( recorder.Has( wxS( "UpdateControlWidth" ), c.condition, c.message ) ) << recorder.Describe();
        EXPECT_EQ( setup.toolbar->Describe(), before );
    }
}


TEST( GuiActionToolbar, BitmapsFollowTheIconSizeAndTheTheme )
{
    TOOLBAR_SETUP setup;
    setup.toolbar->Add( A::alpha );

    auto group = std::make_unique<ACTION_GROUP>( "test.icons",
                                                 std::vector<const TOOL_ACTION*>{ &A::beta, &A::gamma } );
    int  groupId = group->GetUIId();
    group->SetDefaultAction( A::gamma );
    setup.toolbar->AddGroup( std::move( group ) );

    // Both pointers are used again after the theme change, so the refresh is expected to update
    // the items in place and not to build them anew.
    wxAuiToolBarItem* alpha = setup.toolbar->FindTool( A::alpha.GetUIId() );
    wxAuiToolBarItem* groupTool = setup.toolbar->FindTool( groupId );
    EXPECT_EQ( alpha->GetBitmapBundle().GetDefaultSize(), wxSize( 24, 24 ) );

    // The new size does not show by itself; the buttons take it over when the colour change below
    // makes them load their icons again.
    Pgm().GetCommonSettings()->m_ToolbarIconSize = 16;
    unsigned generation = GetBitmapStore()->ThemeGeneration();

    wxSysColourChangedEvent themeChange;
    // Handled before the call returns, so the results can be read directly.
    setup.toolbar->ProcessWindowEventLocally( themeChange );

    // Exactly one step: the store is told once for the toolbar, not once for each button.
    EXPECT_EQ( GetBitmapStore()->ThemeGeneration(), generation + 1 );
    EXPECT_EQ( alpha->GetBitmapBundle().GetDefaultSize(), wxSize( 16, 16 ) );
    EXPECT_EQ( alpha->GetDisabledBitmapBundle().GetDefaultSize(), wxSize( 16, 16 ) );

    // The group button is redrawn with the action it shows.
    wxImage shown = groupTool->GetBitmapBundle().GetBitmap( wxSize( 16, 16 ) ).ConvertToImage();
    // The icon expected for gamma, loaded afresh and so in the new theme. Gamma was made the
    // default instead of beta, which would show up if the refresh fell back to the first action.
    wxImage gamma = QoBitmapBundleDef( BITMAPS::save, 16 ).GetBitmap( wxSize( 16, 16 ) ).ConvertToImage();
    // One pixel in the middle of the 16 by 16 icon stands for the whole picture.
    EXPECT_EQ( shown.GetRed( 8, 8 ), gamma.GetRed( 8, 8 ) );
    EXPECT_EQ( shown.GetGreen( 8, 8 ), gamma.GetGreen( 8, 8 ) );
    EXPECT_EQ( shown.GetBlue( 8, 8 ), gamma.GetBlue( 8, 8 ) );
}


TEST( GuiActionToolbar, SetToolBitmapDerivesTheDisabledIcon )
{
    TOOLBAR_SETUP setup;
    setup.toolbar->Add( A::alpha );

    wxImage red( 20, 20 );
    // Pure red has no green, so any green in the disabled icon must come from the dimming.
    red.SetRGB( wxRect( 0, 0, 20, 20 ), 255, 0, 0 );
    wxBitmapBundle bundle = wxBitmapBundle::FromBitmap( wxBitmap( red ) );

    setup.toolbar->SetToolBitmap( A::alpha, bundle );

    wxAuiToolBarItem* item = setup.toolbar->FindTool( A::alpha.GetUIId() );
    // The given bundle is used as it is; only the disabled icon is worked out from it.
    EXPECT_TRUE( item->GetBitmapBundle().IsSameAs( bundle ) );

    // Asked for at the size of the source, so that no scaling changes the colours compared below.
    wxBitmap disabled = item->GetDisabledBitmapBundle().GetBitmap( wxSize( 20, 20 ) );
    ASSERT_TRUE( disabled.IsOk() );
    EXPECT_EQ( disabled.GetSize(), wxSize( 20, 20 ) );

    // Dimmed for the desktop's theme.
    wxImage expected = red.ConvertToDisabled( QOPLATFORM::UI::UsesDarkTheme() ? 70 : 255 );
    wxImage image = disabled.ConvertToImage();
    EXPECT_EQ( image.GetRed( 10, 10 ), expected.GetRed( 10, 10 ) );
    EXPECT_EQ( image.GetGreen( 10, 10 ), expected.GetGreen( 10, 10 ) );
    // Guards against a disabled icon that is merely the unchanged red one.
    EXPECT_NE( image.GetGreen( 10, 10 ), 0 );

    // An action without a button is left alone.
    setup.toolbar->SetToolBitmap( A::beta, bundle );
    EXPECT_EQ( setup.toolbar->FindTool( A::beta.GetUIId() ), nullptr );
}


TEST( GuiActionToolbar, TooltipsShowTheHotKeyAfterTwoSpaces )
{
    TOOLBAR_SETUP setup;

    // Goes through the toolbar's own setter, to show that it rewrites the text before the toolkit
    // stores it.
    setup.toolbar->SetToolTip( wxS( "Zoom In\t(Ctrl+A)\nMagnify" ) );
    EXPECT_EQ( setup.toolbar->GetToolTipText(), wxS( "Zoom In  (Ctrl+A)\nMagnify" ) );
}


TEST( GuiActionToolbar, RightClickShowsTheMenuOfTheShownAction )
{
    TOOLBAR_SETUP            setup;
    // Filled by the menus as they are brought up to date, and so the record of what was opened.
    std::vector<std::string> shown;

    setup.toolbar->Add( A::alpha );

    auto group = std::make_unique<ACTION_GROUP>( "test.menus",
                                                 std::vector<const TOOL_ACTION*>{ &A::beta, &A::gamma } );
    int           groupId = group->GetUIId();
    ACTION_GROUP* held = group.get();
    setup.toolbar->AddGroup( std::move( group ) );

    // The menus belong to the actions, neither of which has a button of its own here; they are
    // reached through the group.
    setup.toolbar->SetToolContextMenu( A::beta, std::make_unique<NOTING_CONDITIONAL_MENU>( "beta", shown ) );
    setup.toolbar->SetToolContextMenu( A::gamma, std::make_unique<NOTING_CONDITIONAL_MENU>( "gamma", shown ) );
    setup.toolbar->RealizeLayout();

    auto rightClick = [&]( int aToolId )
    {
        // Has to be started before the event is sent: a popup menu keeps control until it is
        // closed, and Escape closes it without choosing an entry.
        KEY_TYPIST typist( { WXK_ESCAPE } );

        wxAuiToolBarEvent event( wxEVT_AUITOOLBAR_RIGHT_CLICK, setup.toolbar->GetId() );
        // The id stands for the button under the pointer, with -1 for none, so no real mouse
        // position is needed.
        event.SetToolId( aToolId );
        event.SetEventObject( setup.toolbar );
        setup.toolbar->ProcessWindowEventLocally( event );
    };

    rightClick( groupId );
    // The same button is clicked before and after this switch, and the menu has to change with the
    // action.
    setup.toolbar->SelectAction( held, A::gamma );
    rightClick( groupId );

    // No menu for the plain button, and nothing under the pointer.
    rightClick( A::alpha.GetUIId() );
    rightClick( -1 );

    // Four clicks, two menus: the last two must neither open one nor repeat an earlier one.
    EXPECT_EQ( shown, ( std::vector<std::string>{ "beta", "gamma" } ) );
}


TEST( GuiActionToolbar, OverflowButtonShowsWhenTheToolsDoNotFit )
{
    TOOLBAR_SETUP setup;

    for( const TOOL_ACTION* action : { &A::alpha, &A::beta, &A::gamma, &A::delta } )
        setup.toolbar->Add( *action );

    setup.toolbar->RealizeLayout();

    struct CASE
    {
        wxSize size;
        bool   overflow;
    };

    // One toolbar is made narrow, wide and narrow again, so the overflow button has to appear, go
    // away and come back. A decision taken once and kept would fail the second or third step.
    for( CASE c : { CASE{ wxSize( 40, 30 ), true }, CASE{ wxSize( 500, 40 ), false }, CASE{ wxSize( 50, 30 ), true } } )
    {
        setup.toolbar->SetSize( c.size );

        // Sent by hand with the same size, so that the toolbar's handler has run before the check
        // whether or not the toolkit has delivered its own event by then.
        wxSizeEvent resized( c.size, setup.toolbar->GetId() );
        resized.SetEventObject( setup.toolbar );
        setup.toolbar->ProcessWindowEventLocally( resized );

        // Decided later, once the toolkit has laid the tools out for the new size.
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ( setup.toolbar->GetOverflowVisible(), c.overflow ) << c.size.x;
    }
}
