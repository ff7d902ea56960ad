/*
 * Defines the sample actions for the toolbar tests, each built once at static initialization from
 * a chain of TOOL_ACTION_ARGS setters. They differ in tooltip, icon, flags and toolbar state, so a
 * test can pick the one with the trait it needs. The name is test data too:
 * TESTABLE_TOOLBAR::Describe() reports alpha as "tool test.Toolbar.alpha".
 */
#include "toolbar_test_actions.h"

TOOL_ACTION TOOLBAR_TEST_ACTIONS::alpha( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.alpha" )
        .FriendlyName( "Alpha" )
        .Tooltip( "First command" )
        .Icon( BITMAPS::new_document ) );

TOOL_ACTION TOOLBAR_TEST_ACTIONS::beta( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.beta" )
        .FriendlyName( "Beta" )
        .Tooltip( "Second command" )
        .Icon( BITMAPS::open ) );

TOOL_ACTION TOOLBAR_TEST_ACTIONS::gamma( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.gamma" )
        .FriendlyName( "Gamma" )
        .Tooltip( "Third command" )
        .Icon( BITMAPS::save ) );

// Sets no tooltip, unlike the three before it.
TOOL_ACTION TOOLBAR_TEST_ACTIONS::delta( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.delta" )
        .FriendlyName( "Delta" )
        .Icon( BITMAPS::print ) );

TOOL_ACTION TOOLBAR_TEST_ACTIONS::cancellable( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.cancellable" )
        .FriendlyName( "Cancellable" )
        .Flags( AF_ACTIVATE )
        .Icon( BITMAPS::quit )
        .ToolbarState( { TOOLBAR_STATE::TOGGLE_ENTRY, TOOLBAR_STATE::CANCELLABLE } ) );

// Has the cancel state without TOGGLE_ENTRY, so the two states that cancellable combines can be
// told apart.
TOOL_ACTION TOOLBAR_TEST_ACTIONS::cancelOnly( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.cancelOnly" )
        .FriendlyName( "Cancel only" )
        .Icon( BITMAPS::undo )
        .ToolbarState( TOOLBAR_STATE::CANCELLABLE ) );

TOOL_ACTION TOOLBAR_TEST_ACTIONS::toggle( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.toggle" )
        .FriendlyName( "Toggle" )
        .Icon( BITMAPS::redo )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

TOOL_ACTION TOOLBAR_TEST_ACTIONS::starter( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.starter" )
        .FriendlyName( "Starter" )
        .Flags( AF_ACTIVATE )
        .Icon( BITMAPS::cut ) );

// Sets a name and a friendly name, with no flags or toolbar state either.
TOOL_ACTION TOOLBAR_TEST_ACTIONS::hidden( TOOL_ACTION_ARGS()
        .Name( "test.Toolbar.hidden" )
        .FriendlyName( "Hidden" ) );
