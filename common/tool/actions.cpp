/*
 * Defines the commands and the shared notification events that the program's tools pass around.
 * For each command a chain of setters fills a TOOL_ACTION_ARGS, and the TOOL_ACTION constructor
 * takes the result; menus, keys and toolbars then refer to the object or to its name string.
 * Toolbars keep plain pointers to these objects, which works because statics live until the
 * program ends. Variants of one operation often differ just in the bound parameter, such as a
 * direction or a unit. The events at the end rely on cancelInteractive being built before them, an
 * order C++ guarantees only within one source file.
 */
#include <tool/actions.h>

#include <wx/defs.h>

#include <arc_edit_mode.h>
#include <bitmaps.h>
#include <eda_units.h>
#include <frame_type.h>

// Built in this order when the program starts; each action joins the module-wide action list.

TOOL_ACTION ACTIONS::doNew( TOOL_ACTION_ARGS()
        .Name( "common.Control.new" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'N' )
        .LegacyHotkeyName( "New" )
        .FriendlyName( "New..." )
        .Tooltip( "Create a new document in the editor" )
        .Icon( BITMAPS::new_document ) );

// Setters that do not apply are left out: with no DefaultHotkey this command starts without a key.
// ACTION_TOOLBAR::FindAction searches by the name string, not by the C++ member name, so changing
// the string breaks any caller that still holds the old one, and the compiler will not notice.
TOOL_ACTION ACTIONS::newLibrary( TOOL_ACTION_ARGS()
        .Name( "common.Control.newLibrary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "New Library..." )
        .Tooltip( "Create a new library" )
        .Icon( BITMAPS::new_library ) );

// Takes in a library that exists already, where newLibrary creates one. The ddAddLibrary command
// near the end is a third, separate object with its own name string, so a handler bound to this
// one does not cover it.
TOOL_ACTION ACTIONS::addLibrary( TOOL_ACTION_ARGS()
        .Name( "common.Control.addLibrary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Add Library..." )
        .Tooltip( "Add an existing library to the library table" )
        .Icon( BITMAPS::add_library ) );

// A hotkey is one integer: the key code plus the modifier constants. Letters are written in upper
// case, as wxWidgets reports letter keys, so 'O' is 79 and the value here is MD_CTRL + 79; a
// lower-case 'o' (111) would be a different key code. Each modifier belongs in the sum once, since
// adding it twice changes the result.
TOOL_ACTION ACTIONS::open( TOOL_ACTION_ARGS()
        .Name( "common.Control.open" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'O' )
        .LegacyHotkeyName( "Open" )
        .FriendlyName( "Open..." )
        .Tooltip( "Open an existing document" )
        .Icon( BITMAPS::open ) );

// No parameter is bound here or in openDirectory, so nothing in the definition says which file is
// meant; the code that handles or runs the command has to supply it.
TOOL_ACTION ACTIONS::openWithTextEditor( TOOL_ACTION_ARGS()
        .Name( "common.Control.openWithTextEditor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Edit in a Text Editor..." )
        .Tooltip( "Open the file in the configured text editor" )
        .Icon( BITMAPS::open_with_text_editor ) );

TOOL_ACTION ACTIONS::openDirectory( TOOL_ACTION_ARGS()
        .Name( "common.Control.openDirectory" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open in file explorer..." )
        .Tooltip( "Show the containing folder in the file manager" )
        .Icon( BITMAPS::open_directory ) );

TOOL_ACTION ACTIONS::save( TOOL_ACTION_ARGS()
        .Name( "common.Control.save" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'S' )
        .LegacyHotkeyName( "Save" )
        .FriendlyName( "Save" )
        .Tooltip( "Save changes" )
        .Icon( BITMAPS::save ) );

// Differs from the key of save by MD_SHIFT alone. Without that modifier two commands of the same
// scope would share Ctrl+S as their default.
TOOL_ACTION ACTIONS::saveAs( TOOL_ACTION_ARGS()
        .Name( "common.Control.saveAs" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_SHIFT + 'S' )
        .LegacyHotkeyName( "Save As" )
        .FriendlyName( "Save As..." )
        .Tooltip( "Save the document under a new name" )
        .Icon( BITMAPS::save_as ) );

TOOL_ACTION ACTIONS::saveCopy( TOOL_ACTION_ARGS()
        .Name( "common.Control.saveCopy" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Save a Copy..." )
        .Tooltip( "Save a copy of the document under a new name" )
        .Icon( BITMAPS::save_copy ) );

TOOL_ACTION ACTIONS::saveAll( TOOL_ACTION_ARGS()
        .Name( "common.Control.saveAll" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Save All" )
        .Tooltip( "Save all changes" )
        .Icon( BITMAPS::save_all ) );

TOOL_ACTION ACTIONS::showVersionControl( TOOL_ACTION_ARGS()
        .Name( "common.Control.showVersionControl" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Version Control" )
        .Tooltip( "Show the version control panel" )
        .Icon( BITMAPS::show_version_control ) );

// Has no default key, which matters for a command that discards unsaved work: giving it one would
// put it within reach of a mistyped key.
TOOL_ACTION ACTIONS::revert( TOOL_ACTION_ARGS()
        .Name( "common.Control.revert" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Revert" )
        .Tooltip( "Throw away changes since the last save" )
        .Icon( BITMAPS::revert ) );

TOOL_ACTION ACTIONS::pageSettings( TOOL_ACTION_ARGS()
        .Name( "common.Control.pageSettings" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Page Settings..." )
        .Tooltip( "Set page size, title block and other page settings" )
        .Icon( BITMAPS::page_settings ) );

// Ctrl+P is taken by this command, so plot, its neighbour, has no default key and is reached by
// menu, button or a key the user assigns.
TOOL_ACTION ACTIONS::print( TOOL_ACTION_ARGS()
        .Name( "common.Control.print" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'P' )
        .LegacyHotkeyName( "Print" )
        .FriendlyName( "Print..." )
        .Tooltip( "Print the document" )
        .Icon( BITMAPS::print ) );

TOOL_ACTION ACTIONS::plot( TOOL_ACTION_ARGS()
        .Name( "common.Control.plot" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Plot..." )
        .Tooltip( "Plot the document" )
        .Icon( BITMAPS::plot ) );

TOOL_ACTION ACTIONS::quit( TOOL_ACTION_ARGS()
        .Name( "common.Control.quit" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Quit" )
        .Tooltip( "Close the current editor" )
        .Icon( BITMAPS::quit ) );

// The one action name here with two parts instead of three. It is the prefix of the selection
// commands that follow, such as common.InteractiveSelection.clear, and stands for the tool rather
// than for one of its operations. It carries AF_ACTIVATE but no label, icon or key, so nothing
// here offers it to the user; selectionTool further down has the button and the label.
TOOL_ACTION ACTIONS::selectionActivate( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Flags( AF_ACTIVATE ) );

// The bound value fixes not just the default but also the type of the parameter. A caller that
// passes its own filter has to pass the type that ACTIONS::SELECTION_FILTER() yields, or a handler
// reading that type will not get what it expects.
TOOL_ACTION ACTIONS::selectionCursor( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.cursor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Parameter( ACTIONS::SELECTION_FILTER() ) );

// No parameter is bound, so the item has to be supplied when the command is run. The same goes for
// selectItems, unselectItem, unselectItems and reselectItem. Singular and plural forms are
// separate commands, and a handler bound to one is not thereby bound to the other.
TOOL_ACTION ACTIONS::selectItem( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.selectItem" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

TOOL_ACTION ACTIONS::selectItems( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.selectItems" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

TOOL_ACTION ACTIONS::unselectItem( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.unselectItem" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

TOOL_ACTION ACTIONS::unselectItems( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.unselectItems" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

TOOL_ACTION ACTIONS::reselectItem( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.reselectItem" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

// A different command from unselectAll below, which has a label and the key Ctrl+Shift+A. This one
// has neither and carries the name prefix of the selection tool, so a change to how the selection
// is emptied may have to be made for both.
TOOL_ACTION ACTIONS::selectionClear( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.clear" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

TOOL_ACTION ACTIONS::selectionMenu( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.selectionMenu" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

// The commands from here to groupLeave are named under common.Interactive, while groupProperties
// and selectNewGroupMember are named under common.Groups. Code that picks out the group commands
// by name prefix has to allow for both.
TOOL_ACTION ACTIONS::group( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.group" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Group Items" )
        .Tooltip( "Form a group from the selected items" )
        .Icon( BITMAPS::group ) );

TOOL_ACTION ACTIONS::ungroup( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.ungroup" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Ungroup Items" )
        .Tooltip( "Dissolve the selected groups" )
        .Icon( BITMAPS::ungroup ) );

TOOL_ACTION ACTIONS::addToGroup( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.addToGroup" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Add Items" )
        .Tooltip( "Add the selected items to the group" )
        .Icon( BITMAPS::add_to_group ) );

TOOL_ACTION ACTIONS::removeFromGroup( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.removeFromGroup" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Remove Items" )
        .Tooltip( "Take the selected items out of their group" )
        .Icon( BITMAPS::remove_from_group ) );

// Counterpart of groupLeave. Neither binds a parameter, so the code that handles the pair has to
// remember which group is being edited between the two.
TOOL_ACTION ACTIONS::groupEnter( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.groupEnter" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Enter Group" )
        .Tooltip( "Edit the items inside the selected group" )
        .Icon( BITMAPS::group_enter ) );

TOOL_ACTION ACTIONS::groupLeave( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.groupLeave" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Leave Group" )
        .Tooltip( "Stop editing inside the group" )
        .Icon( BITMAPS::group_leave ) );

// Name and scope are all that is set, here and in selectNewGroupMember. A menu or toolbar would
// have no text or picture to show for them, so give them a FriendlyName and an Icon before putting
// them in front of the user.
TOOL_ACTION ACTIONS::groupProperties( TOOL_ACTION_ARGS()
        .Name( "common.Groups.groupProperties" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

TOOL_ACTION ACTIONS::selectNewGroupMember( TOOL_ACTION_ARGS()
        .Name( "common.Groups.selectNewGroupMember" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

// Has to be constructed before the events at the end of the file, whose constructor reads it.
// Objects in one source file are built from top to bottom, but the order between source files is
// not fixed, so neither move this definition below the events nor into another file.
TOOL_ACTION ACTIONS::cancelInteractive( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.cancel" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Cancel" )
        .Icon( BITMAPS::cancel ) );

// End is also the default key of cursorDblClick, and both have global scope; the definitions do
// not say which of the two gets the key press. Look at both before changing either key.
TOOL_ACTION ACTIONS::finish( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.finish" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_END )
        .FriendlyName( "Finish" )
        .Icon( BITMAPS::finish )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

// The parameter comes from the same set of constants as those of the cursor and click commands
// further down. One handler can therefore serve them all and branch on the value it receives, here
// CURSOR_CONTEXT_MENU.
TOOL_ACTION ACTIONS::showContextMenu( TOOL_ACTION_ARGS()
        .Name( "common.Control.showContextMenu" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Show Context Menu" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_CONTEXT_MENU ) );

// Just a name, a scope and the HIDDEN toolbar state: there is no key and no label to reach it by.
// The same shape returns in updateFind, updateUnits, updatePreferences, refreshPreview and
// activatePointEditor, so these are commands for code to run, not for a user to pick.
TOOL_ACTION ACTIONS::updateMenu( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.updateMenu" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

// Steps back through edits of the document. Going back through zoom steps is a separate command,
// undoZoom, so the two histories do not mix.
TOOL_ACTION ACTIONS::undo( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.undo" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'Z' )
        .LegacyHotkeyName( "Undo" )
        .FriendlyName( "Undo" )
        .Tooltip( "Undo the last edit" )
        .Icon( BITMAPS::undo ) );

TOOL_ACTION ACTIONS::redo( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.redo" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'Y' )
        .LegacyHotkeyName( "Redo" )
        .FriendlyName( "Redo" )
        .Tooltip( "Redo the last edit" )
        .Icon( BITMAPS::redo ) );

// UIId gives the command a fixed number. Five actions here have one, and their values are all
// different: 5031, 5032 and 5033 for cut, copy and paste, 5022 for openPreferences and 5014 for
// about. Check a new value against these.
TOOL_ACTION ACTIONS::cut( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.cut" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'X' )
        .LegacyHotkeyName( "Cut" )
        .FriendlyName( "Cut" )
        .UIId( 5031 )
        .Tooltip( "Cut the selected items to the clipboard" )
        .Icon( BITMAPS::cut ) );

TOOL_ACTION ACTIONS::copy( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.copy" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'C' )
        .LegacyHotkeyName( "Copy" )
        .FriendlyName( "Copy" )
        .UIId( 5032 )
        .Tooltip( "Copy the selected items to the clipboard" )
        .Icon( BITMAPS::copy ) );

// Adds MD_SHIFT to the key of copy. Unlike copy it sets no UIId, so code that finds the clipboard
// commands by their fixed numbers will not come across this one.
TOOL_ACTION ACTIONS::copyAsText( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.copyAsText" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_SHIFT + 'C' )
        .FriendlyName( "Copy as Text" )
        .Tooltip( "Copy the text of the selected items to the clipboard" )
        .Icon( BITMAPS::copy_as_text ) );

TOOL_ACTION ACTIONS::paste( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.paste" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'V' )
        .LegacyHotkeyName( "Paste" )
        .FriendlyName( "Paste" )
        .UIId( 5033 )
        .Tooltip( "Paste items from the clipboard" )
        .Icon( BITMAPS::paste ) );

// TOGGLE_ENTRY marks a command whose button shows an on or off state; ACTION_TOOLBAR::Add likewise
// makes a check button instead of a push button when told that an entry toggles. Rectangle and
// lasso are two independent toggles, and nothing in the definitions makes them exclude each other,
// so the code that sets their checked state has to see to that.
TOOL_ACTION ACTIONS::selectSetRect( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.selectSetRect" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Rectangle" )
        .Flags( AF_ACTIVATE )
        .Tooltip( "Select items by dragging a rectangle" )
        .Icon( BITMAPS::select_set_rect )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

TOOL_ACTION ACTIONS::selectSetLasso( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.selectSetLasso" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Lasso" )
        .Flags( AF_ACTIVATE )
        .Tooltip( "Select items by drawing a free-form outline" )
        .Icon( BITMAPS::select_set_lasso )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// Pairs with unselectAll, whose key is the same with MD_SHIFT added. Neither has an icon, so a
// toolbar button for them would have no picture of its own.
TOOL_ACTION ACTIONS::selectAll( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.selectAll" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'A' )
        .FriendlyName( "Select All" ) );

TOOL_ACTION ACTIONS::unselectAll( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.unselectAll" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_SHIFT + 'A' )
        .FriendlyName( "Unselect All" ) );

// Uses the key of paste with MD_SHIFT added: Ctrl+V pastes at once, Ctrl+Shift+V pastes with
// options. As with copyAsText, the variant has no UIId while the plain command has one.
TOOL_ACTION ACTIONS::pasteSpecial( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.pasteSpecial" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_SHIFT + 'V' )
        .FriendlyName( "Paste Special..." )
        .Tooltip( "Paste items from the clipboard with options" )
        .Icon( BITMAPS::paste_special ) );

TOOL_ACTION ACTIONS::duplicate( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.duplicate" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'D' )
        .LegacyHotkeyName( "Duplicate" )
        .FriendlyName( "Duplicate" )
        .Tooltip( "Duplicate the selected items" )
        .Icon( BITMAPS::duplicate ) );

// The member is called doDelete because delete is a C++ keyword, just as doNew avoids new; the
// name strings keep the plain words. NORMAL is bound as the parameter so that a bare press of the
// Delete key carries a definite removal mode. Code that wants another mode has to pass a value of
// the same REMOVE_FLAGS type.
TOOL_ACTION ACTIONS::doDelete( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.delete" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_DELETE )
        .LegacyHotkeyName( "Delete Item" )
        .FriendlyName( "Delete" )
        .Tooltip( "Delete the selected items" )
        .Icon( BITMAPS::trash )
        .Parameter( ACTIONS::REMOVE_FLAGS::NORMAL ) );

// Works the other way round from doDelete: the tool is switched on first and then removes what is
// clicked, instead of acting on a selection made beforehand. That is why it has AF_ACTIVATE and a
// toggle button, and why it binds no removal mode.
TOOL_ACTION ACTIONS::deleteTool( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.deleteTool" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Interactive Delete Tool" )
        .Flags( AF_ACTIVATE )
        .Tooltip( "Delete clicked items" )
        .Icon( BITMAPS::delete_tool )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// The three justify commands are separate actions with no parameter, unlike the arc modes further
// down, which differ by an enum value. A handler shared by the three has to tell them apart by the
// action itself.
TOOL_ACTION ACTIONS::leftJustify( TOOL_ACTION_ARGS()
        .Name( "common.Control.leftJustify" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Left Justify" )
        .Tooltip( "Align the text to the left" )
        .Icon( BITMAPS::left_justify ) );

TOOL_ACTION ACTIONS::centerJustify( TOOL_ACTION_ARGS()
        .Name( "common.Control.centerJustify" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Center Justify" )
        .Tooltip( "Center the text" )
        .Icon( BITMAPS::center_justify ) );

TOOL_ACTION ACTIONS::rightJustify( TOOL_ACTION_ARGS()
        .Name( "common.Control.rightJustify" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Right Justify" )
        .Tooltip( "Align the text to the right" )
        .Icon( BITMAPS::right_justify ) );

TOOL_ACTION ACTIONS::expandAll( TOOL_ACTION_ARGS()
        .Name( "common.Control.expandAll" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Expand All" )
        .Icon( BITMAPS::expand_all ) );

TOOL_ACTION ACTIONS::collapseAll( TOOL_ACTION_ARGS()
        .Name( "common.Control.collapseAll" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Collapse All" )
        .Icon( BITMAPS::collapse_all ) );

// The general form of the four commands that follow. It binds no INCREMENT, so the step has to be
// given when it is run. Its name begins with tesmor, as do those four, so a search by name must
// use that prefix and not common.
TOOL_ACTION ACTIONS::increment( TOOL_ACTION_ARGS()
        .Name( "tesmor.Interactive.increment" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Increment" ) );

// The first number is the signed step and the second picks which value is stepped: { 1, 0 } adds
// one to the primary value. Across the four commands the first number is 1 for increment and -1
// for decrement, and the second is 0 for primary and 1 for secondary.
TOOL_ACTION ACTIONS::incrementPrimary( TOOL_ACTION_ARGS()
        .Name( "tesmor.Interactive.incrementPrimary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Increment Primary" )
        .Parameter( ACTIONS::INCREMENT{ 1, 0 } ) );

// Same target as incrementPrimary with the sign turned: the 0 stays and the step becomes -1.
// Running one after the other gives 1 + -1 = 0, no net change, as long as the handler applies the
// step as a plain sum.
TOOL_ACTION ACTIONS::decrementPrimary( TOOL_ACTION_ARGS()
        .Name( "tesmor.Interactive.decrementPrimary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Decrement Primary" )
        .Parameter( ACTIONS::INCREMENT{ -1, 0 } ) );

TOOL_ACTION ACTIONS::incrementSecondary( TOOL_ACTION_ARGS()
        .Name( "tesmor.Interactive.incrementSecondary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Increment Secondary" )
        .Parameter( ACTIONS::INCREMENT{ 1, 1 } ) );

// Here both numbers differ from incrementPrimary: -1 for the direction and 1 for the secondary
// value. Braces fill the struct by position, so swapping them to { 1, -1 } would still compile but
// ask for something else.
TOOL_ACTION ACTIONS::decrementSecondary( TOOL_ACTION_ARGS()
        .Name( "tesmor.Interactive.decrementSecondary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Decrement Secondary" )
        .Parameter( ACTIONS::INCREMENT{ -1, 1 } ) );

// Concerns the cells of a table in the document. The similarly named selectColumns further down is
// another command, under common.Control and hidden from toolbars; do not bind one in place of the
// other.
TOOL_ACTION ACTIONS::selectTableColumns( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.SelectColumns" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Select Column(s)" )
        .Tooltip( "Select the columns of the selected cells" )
        .Icon( BITMAPS::select_table_columns ) );

// The last part of the name string is Rows, while its column counterpart ends in SelectColumns.
// The strings do not follow from the member names, so copy them exactly when looking an action up
// by name.
TOOL_ACTION ACTIONS::selectTableRows( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.Rows" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Select Row(s)" )
        .Tooltip( "Select the rows of the selected cells" )
        .Icon( BITMAPS::select_table_rows ) );

TOOL_ACTION ACTIONS::selectTable( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.SelectTable" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Select Table" )
        .Tooltip( "Select the table of the selected cells" )
        .Icon( BITMAPS::select_table ) );

// Four commands cover insertion: row above, row below, column before and column after. The side is
// part of the command and the place comes from the selected cells, so no parameter is bound and
// each of them needs its own case in a handler.
TOOL_ACTION ACTIONS::addRowAbove( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.addRowAbove" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Add Row Above" )
        .Tooltip( "Insert a row above the selected cells" )
        .Icon( BITMAPS::add_row_above ) );

TOOL_ACTION ACTIONS::addRowBelow( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.addRowBelow" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Add Row Below" )
        .Tooltip( "Insert a row below the selected cells" )
        .Icon( BITMAPS::add_row_below ) );

TOOL_ACTION ACTIONS::addColBefore( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.addColBefore" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Add Column Before" )
        .Tooltip( "Insert a column before the selected cells" )
        .Icon( BITMAPS::add_col_before ) );

TOOL_ACTION ACTIONS::addColAfter( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.addColAfter" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Add Column After" )
        .Tooltip( "Insert a column after the selected cells" )
        .Icon( BITMAPS::add_col_after ) );

// Removes whole rows, though the user may have selected just one cell in each. Keep it apart from
// doDelete, whose text speaks of the selected items themselves, and from deleteColumns, which
// widens the same selection the other way.
TOOL_ACTION ACTIONS::deleteRows( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.deleteRows" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Delete Row(s)" )
        .Tooltip( "Delete the rows of the selected cells" )
        .Icon( BITMAPS::delete_rows ) );

TOOL_ACTION ACTIONS::deleteColumns( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.deleteColumns" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Delete Column(s)" )
        .Tooltip( "Delete the columns of the selected cells" )
        .Icon( BITMAPS::delete_columns ) );

// The cells to join come from the selection, as no parameter is bound. unmergeCell is the reverse
// step and has the same shape, so the two can be offered side by side.
TOOL_ACTION ACTIONS::mergeCells( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.mergeCells" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Merge Cells" )
        .Tooltip( "Turn the selected cells into one cell" )
        .Icon( BITMAPS::merge_cells ) );

TOOL_ACTION ACTIONS::unmergeCell( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.unmergeCell" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Unmerge Cells" )
        .Tooltip( "Split merged cells back into single cells" )
        .Icon( BITMAPS::unmerge_cell ) );

// The name starts with brayce although its neighbours in the table group start with common.
// FindAction compares the whole string, so common.TableEditor.editTable would not find this
// action.
TOOL_ACTION ACTIONS::editTable( TOOL_ACTION_ARGS()
        .Name( "brayce.TableEditor.editTable" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'E' )
        .FriendlyName( "Edit Table..." )
        .Icon( BITMAPS::edit_table ) );

// Sets MenuText where the other labelled actions set FriendlyName. Code that lists actions by
// their friendly name should be checked against this one, since the text shown for it comes from a
// different setter.
TOOL_ACTION ACTIONS::exportTableCSV( TOOL_ACTION_ARGS()
        .Name( "common.TableEditor.exportTableCSV" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .MenuText( "Export Table to CSV..." )
        .Tooltip( "Write the table to a file of comma-separated values" )
        .Icon( BITMAPS::export_table_csv ) );

// Named under common.Control, while the arc modes just below are named under brayce.PointEditor.
// It has no label or key and is kept off toolbars, so it has to be run from code.
TOOL_ACTION ACTIONS::activatePointEditor( TOOL_ACTION_ARGS()
        .Name( "common.Control.activatePointEditor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

// The three arc commands carry the wanted ARC_EDIT_MODE as their parameter, so one handler can
// store the value it is given without asking which command ran. A new mode needs an enum value and
// an action that binds it.
TOOL_ACTION ACTIONS::arcKeepCenter( TOOL_ACTION_ARGS()
        .Name( "brayce.PointEditor.arcKeepCenter" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Keep Arc Center, Adjust Radius" )
        .Parameter( ARC_EDIT_MODE::KEEP_CENTER_ADJUST_RADIUS ) );

TOOL_ACTION ACTIONS::arcKeepEndpoint( TOOL_ACTION_ARGS()
        .Name( "brayce.PointEditor.arcKeepEndpoint" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Keep Arc Endpoints or Direction of Starting Point" )
        .Parameter( ARC_EDIT_MODE::KEEP_ENDPOINTS_OR_START_DIRECTION ) );

// The label says what is held and what moves: center and radius stay and the angle changes. The
// enum value KEEP_CENTER_AND_RADIUS_ADJUST_ANGLE says the same, so change label and value
// together.
TOOL_ACTION ACTIONS::arcKeepRadius( TOOL_ACTION_ARGS()
        .Name( "brayce.PointEditor.arcKeepRadius" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Keep Arc Radius and Center, adjust angle" )
        .Parameter( ARC_EDIT_MODE::KEEP_CENTER_AND_RADIUS_ADJUST_ANGLE ) );

// Binds no mode, unlike the three commands above, because the next mode depends on the current
// one, which the handler has to know. MD_CTRL is needed in the key: plain Space belongs to
// resetLocalCoords.
TOOL_ACTION ACTIONS::cycleArcEditMode( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.cycleArcEditMode" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_SPACE )
        .FriendlyName( "Cycle Arc Editing Mode" ) );

// Separate from find, which has its own key, Ctrl+F. The letter G is used again with Shift added,
// by toggleGridOverrides.
TOOL_ACTION ACTIONS::search( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.search" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'G' )
        .LegacyHotkeyName( "Search" )
        .FriendlyName( "Search" )
        .Tooltip( "Search the document" )
        .Icon( BITMAPS::search ) );

TOOL_ACTION ACTIONS::find( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.find" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'F' )
        .LegacyHotkeyName( "Find" )
        .FriendlyName( "Find" )
        .Tooltip( "Find text" )
        .Icon( BITMAPS::find ) );

// The one default key here that joins Ctrl with Alt. Plain Ctrl+F is find, so dropping MD_ALT
// would make the two collide.
TOOL_ACTION ACTIONS::findAndReplace( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.findAndReplace" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_ALT + 'F' )
        .LegacyHotkeyName( "Find and Replace" )
        .FriendlyName( "Find and Replace" )
        .Tooltip( "Find and replace text" )
        .Icon( BITMAPS::find_and_replace ) );

// F3 serves three commands, told apart by modifiers: alone it finds the next match, with Shift the
// previous one, and with Ctrl and Shift the next marker. A key for a further search command must
// avoid these three sums.
TOOL_ACTION ACTIONS::findNext( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.findNext" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_F3 )
        .LegacyHotkeyName( "Find Next" )
        .FriendlyName( "Find Next" )
        .Tooltip( "Find the next match" )
        .Icon( BITMAPS::find_next ) );

TOOL_ACTION ACTIONS::findPrevious( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.findPrevious" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_SHIFT + WXK_F3 )
        .LegacyHotkeyName( "Find Previous" )
        .FriendlyName( "Find Previous" )
        .Tooltip( "Find the previous match" )
        .Icon( BITMAPS::find_previous ) );

// Not the same action as nextMarker below. This one is named under common.Interactive and has a
// key, while nextMarker is named under common.Checker and has none, so a handler for one does not
// answer the other.
TOOL_ACTION ACTIONS::findNextMarker( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.findNextMarker" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_SHIFT + WXK_F3 )
        .LegacyHotkeyName( "Find Next Marker" )
        .FriendlyName( "Find Next Marker" )
        .Tooltip( "Find the next checker marker" )
        .Icon( BITMAPS::find_next_marker ) );

// Replaces a single match and moves on, so it depends on a current match left by an earlier find.
// replaceAll needs no such starting point, as it deals with every match.
TOOL_ACTION ACTIONS::replaceAndFindNext( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.replaceAndFindNext" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Replace and Find Next" )
        .Tooltip( "Replace the current match and find the next one" )
        .Icon( BITMAPS::replace_and_find_next ) );

TOOL_ACTION ACTIONS::replaceAll( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.replaceAll" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Replace All" )
        .Tooltip( "Replace every match" )
        .Icon( BITMAPS::replace_all ) );

// Hidden and without a label: a signal to the search code, not a choice for the user. What has
// changed is not in the definition, as no parameter is bound.
TOOL_ACTION ACTIONS::updateFind( TOOL_ACTION_ARGS()
        .Name( "common.Control.updateFind" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

TOOL_ACTION ACTIONS::prevMarker( TOOL_ACTION_ARGS()
        .Name( "common.Checker.prevMarker" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Previous Marker" )
        .Tooltip( "Go to the previous marker" )
        .Icon( BITMAPS::prev_marker ) );

TOOL_ACTION ACTIONS::nextMarker( TOOL_ACTION_ARGS()
        .Name( "common.Checker.nextMarker" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Next Marker" )
        .Tooltip( "Go to the next marker" )
        .Icon( BITMAPS::next_marker ) );

TOOL_ACTION ACTIONS::excludeMarker( TOOL_ACTION_ARGS()
        .Name( "common.Checker.excludeMarker" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Exclude Marker" )
        .Tooltip( "Mark the violation as excluded" )
        .Icon( BITMAPS::exclude_marker ) );

// The label is Refresh but the legacy hotkey name stays Zoom Redraw. The two strings are
// independent; rewording the label gives no reason to touch the legacy name.
TOOL_ACTION ACTIONS::zoomRedraw( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomRedraw" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_F5 )
        .LegacyHotkeyName( "Zoom Redraw" )
        .FriendlyName( "Refresh" )
        .Tooltip( "Redraw the view" )
        .Icon( BITMAPS::zoom_redraw ) );

// LegacyHotkeyName is Zoom Auto while the user sees Zoom to Fit. It is an identifier and not
// display text, so leave it as it is when the label changes, or anything that matches on the old
// name loses this command.
TOOL_ACTION ACTIONS::zoomFitScreen( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomFitScreen" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_HOME )
        .LegacyHotkeyName( "Zoom Auto" )
        .FriendlyName( "Zoom to Fit" )
        .Tooltip( "Zoom to fit the page in the view" )
        .Icon( BITMAPS::zoom_fit_screen ) );

// Fits the objects, where zoomFitScreen fits the page: with a small drawing on a large page this
// one ends up closer in. Its key is the Home key of zoomFitScreen with MD_CTRL added.
TOOL_ACTION ACTIONS::zoomFitObjects( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomFitObjects" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_HOME )
        .FriendlyName( "Zoom to All Objects" )
        .Tooltip( "Zoom to fit every object in the view" )
        .Icon( BITMAPS::zoom_fit_objects ) );

TOOL_ACTION ACTIONS::zoomFitSelection( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomFitSelection" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Zoom to Selected Objects" )
        .Tooltip( "Zoom to fit the selected objects in the view" )
        .Icon( BITMAPS::zoom_fit_selection ) );

// Zooms around the cursor, so that is the point that should stay put. Mind the texts: the legacy
// name Zoom In belongs to this action, while the label Zoom In belongs to zoomInCenter, which
// works around the middle of the view.
TOOL_ACTION ACTIONS::zoomIn( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomIn" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_F1 )
        .LegacyHotkeyName( "Zoom In" )
        .FriendlyName( "Zoom In at Cursor" )
        .Tooltip( "Zoom in around the cursor" )
        .Icon( BITMAPS::zoom_in ) );

TOOL_ACTION ACTIONS::zoomOut( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomOut" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_F2 )
        .LegacyHotkeyName( "Zoom Out" )
        .FriendlyName( "Zoom Out at Cursor" )
        .Tooltip( "Zoom out around the cursor" )
        .Icon( BITMAPS::zoom_out ) );

// Suits a click on a button or menu, when the cursor is away from the drawing and zooming around
// it would make little sense. It has no default key; F1 and F2 go to the versions that follow the
// cursor.
TOOL_ACTION ACTIONS::zoomInCenter( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomInCenter" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Zoom In" )
        .Tooltip( "Zoom in around the view center" )
        .Icon( BITMAPS::zoom_in_center ) );

TOOL_ACTION ACTIONS::zoomOutCenter( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomOutCenter" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Zoom Out" )
        .Tooltip( "Zoom out around the view center" )
        .Icon( BITMAPS::zoom_out_center ) );

// The four one-axis commands change the scale in a single direction, so they suit views whose two
// axes have separate scales. None binds a parameter: axis and direction are both given by which
// command runs.
TOOL_ACTION ACTIONS::zoomInHorizontally( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomInHorizontally" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Zoom In Horizontally" )
        .Tooltip( "Zoom in along the horizontal axis" )
        .Icon( BITMAPS::zoom_in_horizontally ) );

TOOL_ACTION ACTIONS::zoomOutHorizontally( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomOutHorizontally" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Zoom Out Horizontally" )
        .Tooltip( "Zoom out along the horizontal axis" )
        .Icon( BITMAPS::zoom_out_horizontally ) );

TOOL_ACTION ACTIONS::zoomInVertically( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomInVertically" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Zoom In Vertically" )
        .Tooltip( "Zoom in along the vertical axis" )
        .Icon( BITMAPS::zoom_in_vertically ) );

TOOL_ACTION ACTIONS::zoomOutVertically( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomOutVertically" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Zoom Out Vertically" )
        .Tooltip( "Zoom out along the vertical axis" )
        .Icon( BITMAPS::zoom_out_vertically ) );

// Moves the view without a change of scale, even though its legacy name is Zoom Center and its
// key, F4, sits next to the zoom keys.
TOOL_ACTION ACTIONS::zoomCenter( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomCenter" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_F4 )
        .LegacyHotkeyName( "Zoom Center" )
        .FriendlyName( "Center on Cursor" )
        .Tooltip( "Move the view so that the cursor is in the middle" )
        .Icon( BITMAPS::zoom_center ) );

// ToolbarState takes a braced list here because the command has two states at once: it shows as a
// toggle and can be cancelled. Passing them in one call avoids relying on what a second
// ToolbarState call would do to the first. Its legacy name, Zoom to Selection, is easily confused
// with zoomFitSelection, which fits the objects already selected.
TOOL_ACTION ACTIONS::zoomTool( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomTool" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_F5 )
        .LegacyHotkeyName( "Zoom to Selection" )
        .FriendlyName( "Zoom to Selection Area" )
        .Flags( AF_ACTIVATE )
        .Tooltip( "Zoom to the area dragged out" )
        .Icon( BITMAPS::zoom_tool )
        .ToolbarState( { TOOLBAR_STATE::TOGGLE_ENTRY, TOOLBAR_STATE::CANCELLABLE } ) );

// Forms a pair with redoZoom for the history of the view. Document edits are left to undo and
// redo, which hold the Ctrl+Z and Ctrl+Y keys; these two have no default key.
TOOL_ACTION ACTIONS::undoZoom( TOOL_ACTION_ARGS()
        .Name( "common.Control.undoZoom" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Undo Last Zoom" )
        .Tooltip( "Go back to the previous zoom" )
        .Icon( BITMAPS::undo_zoom ) );

TOOL_ACTION ACTIONS::redoZoom( TOOL_ACTION_ARGS()
        .Name( "common.Control.redoZoom" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Redo Last Zoom" )
        .Tooltip( "Go forward to the next zoom" )
        .Icon( BITMAPS::redo_zoom ) );

// The bound 0 is a plain int, so the parameter has that type, and a caller that picks another
// preset should pass an int as well. With no label the command depends on its caller to say which
// preset is meant.
TOOL_ACTION ACTIONS::zoomPreset( TOOL_ACTION_ARGS()
        .Name( "common.Control.zoomPreset" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Parameter( 0 ) );

TOOL_ACTION ACTIONS::centerContents( TOOL_ACTION_ARGS()
        .Name( "common.Control.centerContents" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

// Pans to the selection and, unlike zoomFitSelection, says nothing of changing the scale.
// centerContents above has no label, so of the two centering commands this is the one that can be
// shown to a user.
TOOL_ACTION ACTIONS::centerSelection( TOOL_ACTION_ARGS()
        .Name( "common.Control.centerSelection" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Pan to Center Selected Objects" ) );

// The arrow key commands are separate actions, so each can have its own key, but each binds a
// direction constant that one handler can switch on. Pressing Up runs this action with CURSOR_UP.
// They are hidden from toolbars because a click there would take the mouse off the drawing.
TOOL_ACTION ACTIONS::cursorUp( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorUp" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_UP )
        .FriendlyName( "Cursor Up" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_UP ) );

TOOL_ACTION ACTIONS::cursorDown( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorDown" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_DOWN )
        .FriendlyName( "Cursor Down" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_DOWN ) );

TOOL_ACTION ACTIONS::cursorLeft( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorLeft" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_LEFT )
        .FriendlyName( "Cursor Left" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_LEFT ) );

TOOL_ACTION ACTIONS::cursorRight( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorRight" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_RIGHT )
        .FriendlyName( "Cursor Right" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_RIGHT ) );

// The fast moves have constants of their own, such as CURSOR_UP_FAST, instead of the plain
// constant plus a look at the Ctrl key. The handler thus gets the speed from the parameter, and it
// still works if the user gives the command another key.
TOOL_ACTION ACTIONS::cursorUpFast( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorUpFast" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_UP )
        .FriendlyName( "Cursor Up Fast" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_UP_FAST ) );

TOOL_ACTION ACTIONS::cursorDownFast( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorDownFast" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_DOWN )
        .FriendlyName( "Cursor Down Fast" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_DOWN_FAST ) );

TOOL_ACTION ACTIONS::cursorLeftFast( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorLeftFast" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_LEFT )
        .FriendlyName( "Cursor Left Fast" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_LEFT_FAST ) );

TOOL_ACTION ACTIONS::cursorRightFast( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorRightFast" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_RIGHT )
        .FriendlyName( "Cursor Right Fast" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_RIGHT_FAST ) );

// Lets the keyboard stand in for the left mouse button, with Return as the default key.
// CURSOR_CLICK belongs to the same set as the directions, so a handler that expects only
// directions must let this value through to its own branch.
TOOL_ACTION ACTIONS::cursorClick( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorClick" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_RETURN )
        .LegacyHotkeyName( "Mouse Left Click" )
        .FriendlyName( "Click" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_CLICK ) );

// Shares End as its default key with finish above, so a change to one affects how the other can be
// reached. The parameter tells a handler that a double click is meant and not two single ones.
TOOL_ACTION ACTIONS::cursorDblClick( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorDblClick" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_END )
        .LegacyHotkeyName( "Mouse Left Double Click" )
        .FriendlyName( "Double-click" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN )
        .Parameter( ACTIONS::CURSOR_DBL_CLICK ) );

TOOL_ACTION ACTIONS::refreshPreview( TOOL_ACTION_ARGS()
        .Name( "common.Control.refreshPreview" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

// pinLibrary and unpinLibrary are two one-way commands and not a toggle, so running either a
// second time asks for the state that already holds. Neither names a library; the handler has to
// find out which one is meant.
TOOL_ACTION ACTIONS::pinLibrary( TOOL_ACTION_ARGS()
        .Name( "common.Control.pinLibrary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Pin Library" ) );

TOOL_ACTION ACTIONS::unpinLibrary( TOOL_ACTION_ARGS()
        .Name( "common.Control.unpinLibrary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Unpin Library" ) );

// A toggle, so by its tooltip it both shows and hides the tree, and its checked state should
// follow whether the tree is visible. hideLibraryTree goes one way only and is a plain command, so
// the button state of this one has to be updated after that one too.
TOOL_ACTION ACTIONS::showLibraryTree( TOOL_ACTION_ARGS()
        .Name( "common.Control.showLibraryTree" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Library Tree" )
        .Tooltip( "Show or hide the library tree" )
        .Icon( BITMAPS::show_library_tree )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

TOOL_ACTION ACTIONS::hideLibraryTree( TOOL_ACTION_ARGS()
        .Name( "common.Control.hideLibraryTree" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Hide Library Tree" )
        .Icon( BITMAPS::hide_library_tree ) );

// Puts the keyboard focus into a text field, which is useful from the keyboard and needless as a
// button, hence a key together with the HIDDEN state.
TOOL_ACTION ACTIONS::libraryTreeSearch( TOOL_ACTION_ARGS()
        .Name( "common.Control.libraryTreeSearch" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'L' )
        .FriendlyName( "Focus Library Tree Search Field" )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

// The pan commands bind the same CURSOR_UP, CURSOR_DOWN, CURSOR_LEFT and CURSOR_RIGHT values as
// the cursor commands. The parameter alone therefore cannot tell panning from cursor movement: the
// handlers have to be separate or look at the action. Shift in the key separates the two for the
// user.
TOOL_ACTION ACTIONS::panUp( TOOL_ACTION_ARGS()
        .Name( "common.Control.panUp" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_SHIFT + WXK_UP )
        .FriendlyName( "Pan Up" )
        .Parameter( ACTIONS::CURSOR_UP ) );

TOOL_ACTION ACTIONS::panDown( TOOL_ACTION_ARGS()
        .Name( "common.Control.panDown" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_SHIFT + WXK_DOWN )
        .FriendlyName( "Pan Down" )
        .Parameter( ACTIONS::CURSOR_DOWN ) );

TOOL_ACTION ACTIONS::panLeft( TOOL_ACTION_ARGS()
        .Name( "common.Control.panLeft" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_SHIFT + WXK_LEFT )
        .FriendlyName( "Pan Left" )
        .Parameter( ACTIONS::CURSOR_LEFT ) );

TOOL_ACTION ACTIONS::panRight( TOOL_ACTION_ARGS()
        .Name( "common.Control.panRight" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_SHIFT + WXK_RIGHT )
        .FriendlyName( "Pan Right" )
        .Parameter( ACTIONS::CURSOR_RIGHT ) );

// The key is the character '1', code 49, plus MD_ALT, which is the digit in the main row;
// wxWidgets has separate codes for the numeric keypad. No parameter is bound, so the first fast
// grid is picked by the command itself.
TOOL_ACTION ACTIONS::gridFast1( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridFast1" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_ALT + '1' )
        .LegacyHotkeyName( "Switch Grid To Fast Grid1" )
        .FriendlyName( "Switch to Fast Grid 1" ) );

TOOL_ACTION ACTIONS::gridFast2( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridFast2" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_ALT + '2' )
        .LegacyHotkeyName( "Switch Grid To Fast Grid2" )
        .FriendlyName( "Switch to Fast Grid 2" ) );

// Alt+1 and Alt+2 choose a fast grid directly, and this one steps on to the next. The digit jumps
// to 4 because Alt+3 is the default key of show3DViewer.
TOOL_ACTION ACTIONS::gridFastCycle( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridFastCycle" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_ALT + '4' )
        .LegacyHotkeyName( "Switch Grid To Next Fast Grid" )
        .FriendlyName( "Cycle Fast Grid" ) );

// A bare letter: the hotkey is simply 'N', 78, with no modifier added. gridPrev uses MD_SHIFT + 78
// and doNew uses MD_CTRL + 78, so three commands share the letter and differ in the modifier
// alone.
TOOL_ACTION ACTIONS::gridNext( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridNext" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( 'N' )
        .LegacyHotkeyName( "Switch Grid To Next" )
        .FriendlyName( "Switch to Next Grid" ) );

TOOL_ACTION ACTIONS::gridPrev( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridPrev" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_SHIFT + 'N' )
        .LegacyHotkeyName( "Switch Grid To Previous" )
        .FriendlyName( "Switch to Previous Grid" ) );

// The cast gives the null pointer the type VECTOR2D*; a bare nullptr would have the type
// std::nullptr_t, and a handler that asks for a VECTOR2D* would not find its type. Since the
// default is null, a handler must test the pointer before it reads a point through it. A caller
// that knows the point already can pass its address instead.
TOOL_ACTION ACTIONS::gridSetOrigin( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridSetOrigin" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Set Grid Origin" )
        .FriendlyName( "Grid Origin" )
        .Tooltip( "Place the grid origin point" )
        .Icon( BITMAPS::grid_set_origin )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY )
        .Parameter( static_cast<VECTOR2D*>( nullptr ) ) );

// Keeps a LegacyHotkeyName without a DefaultHotkey, as do gridSetOrigin, toggleCursor and
// highContrastMode. The command has no key at first but can still be matched by its old name.
TOOL_ACTION ACTIONS::gridResetOrigin( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridResetOrigin" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Reset Grid Origin" )
        .FriendlyName( "Reset Grid Origin" ) );

// Same pattern as zoomPreset: an int parameter with 0 as the default. Both parameters are plain
// ints, so a preset number sent to the wrong one of the two commands would not be caught by its
// type.
TOOL_ACTION ACTIONS::gridPreset( TOOL_ACTION_ARGS()
        .Name( "common.Control.gridPreset" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Parameter( 0 ) );

TOOL_ACTION ACTIONS::toggleGrid( TOOL_ACTION_ARGS()
        .Name( "common.Control.toggleGrid" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Show Grid" )
        .Tooltip( "Show or hide the grid" )
        .Icon( BITMAPS::toggle_grid )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// Turns the use of overrides on or off and does not edit them. It is independent of toggleGrid, so
// the grid may be hidden while overrides are still in force, and each button needs its own checked
// state.
TOOL_ACTION ACTIONS::toggleGridOverrides( TOOL_ACTION_ARGS()
        .Name( "common.Control.toggleGridOverrides" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_SHIFT + 'G' )
        .FriendlyName( "Grid Overrides" )
        .Tooltip( "Use the grid overrides of each item type" )
        .Icon( BITMAPS::toggle_grid_overrides )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

TOOL_ACTION ACTIONS::editGrids( TOOL_ACTION_ARGS()
        .Name( "common.Control.editGrids" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Edit Grids..." )
        .Tooltip( "Edit the grid definitions" )
        .Icon( BITMAPS::edit_grids ) );

// Sets the origin by typed coordinates, where gridSetOrigin has it placed as a point. The labels
// differ by the three dots alone, Grid Origin... against Grid Origin, so take care to put the
// right one in a menu.
TOOL_ACTION ACTIONS::editGridOrigin( TOOL_ACTION_ARGS()
        .Name( "common.Control.editGridOrigin" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Grid Origin..." )
        .Tooltip( "Set the grid origin by coordinates" )
        .Icon( BITMAPS::edit_grid_origin ) );

// The three unit commands pass the wanted EDA_UNITS value, so a handler can apply the parameter as
// it stands. Picking a unit that is already in use asks for no change, unlike toggleUnits, which
// always asks for a switch.
TOOL_ACTION ACTIONS::imperialUnits( TOOL_ACTION_ARGS()
        .Name( "common.Control.imperialUnits" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Inches" )
        .Icon( BITMAPS::imperial_units )
        .Parameter( EDA_UNITS::INCH ) );

TOOL_ACTION ACTIONS::mils( TOOL_ACTION_ARGS()
        .Name( "common.Control.mils" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Mils" )
        .Icon( BITMAPS::mils )
        .Parameter( EDA_UNITS::MILS ) );

TOOL_ACTION ACTIONS::metricUnits( TOOL_ACTION_ARGS()
        .Name( "common.Control.metricUnits" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Millimeters" )
        .Icon( BITMAPS::metric_units )
        .Parameter( EDA_UNITS::MM ) );

// Carries no unit, in contrast to the three commands above: those ask for a unit, while this one
// says that something about units needs bringing up to date. The receiver has to read the current
// unit itself.
TOOL_ACTION ACTIONS::updateUnits( TOOL_ACTION_ARGS()
        .Name( "common.Control.updateUnits" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

TOOL_ACTION ACTIONS::updatePreferences( TOOL_ACTION_ARGS()
        .Name( "common.Control.updatePreferences" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

TOOL_ACTION ACTIONS::selectColumns( TOOL_ACTION_ARGS()
        .Name( "common.Control.selectColumns" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Select Columns..." )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

// Switches between the imperial and metric systems, not through the three units one by one. Inches
// and mils are both imperial, so the handler has to know which of them to return to.
TOOL_ACTION ACTIONS::toggleUnits( TOOL_ACTION_ARGS()
        .Name( "common.Control.toggleUnits" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'U' )
        .LegacyHotkeyName( "Switch Units" )
        .FriendlyName( "Switch units" )
        .Tooltip( "Switch between imperial and metric units" )
        .Icon( BITMAPS::toggle_units ) );

TOOL_ACTION ACTIONS::togglePolarCoords( TOOL_ACTION_ARGS()
        .Name( "common.Control.togglePolarCoords" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Polar Coordinates" )
        .Tooltip( "Show coordinates as radius and angle" )
        .Icon( BITMAPS::toggle_polar_coords )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// Takes the bare Space bar, so a control that wants Space for typing has to receive the key before
// the hotkeys do. With Ctrl added the same key runs cycleArcEditMode.
TOOL_ACTION ACTIONS::resetLocalCoords( TOOL_ACTION_ARGS()
        .Name( "common.Control.resetLocalCoords" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_SPACE )
        .LegacyHotkeyName( "Reset Local Coordinates" )
        .FriendlyName( "Reset Local Coordinates" ) );

// Concerns when the crosshairs show, while the three commands below choose their shape. The text
// in brackets is part of the legacy name and has to stay if old names are to match.
TOOL_ACTION ACTIONS::toggleCursor( TOOL_ACTION_ARGS()
        .Name( "common.Control.toggleCursor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Toggle Cursor Display (Modern Toolset only)" )
        .FriendlyName( "Always Show Crosshairs" )
        .Tooltip( "Show the crosshairs in every tool" )
        .Icon( BITMAPS::toggle_cursor ) );

// Small, full-window and 45 degree crosshairs are three commands without a parameter. They
// describe alternatives, so choosing one should replace the other two, which is left to the
// handler.
TOOL_ACTION ACTIONS::cursorSmallCrosshairs( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorSmallCrosshairs" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Small crosshairs" )
        .Tooltip( "Use small crosshairs" )
        .Icon( BITMAPS::cursor_small_crosshairs ) );

TOOL_ACTION ACTIONS::cursorFullCrosshairs( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursorFullCrosshairs" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Full-Window Crosshairs" )
        .Tooltip( "Use crosshairs across the whole window" )
        .Icon( BITMAPS::cursor_full_crosshairs ) );

TOOL_ACTION ACTIONS::cursor45Crosshairs( TOOL_ACTION_ARGS()
        .Name( "common.Control.cursor45Crosshairs" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "45 Degree Crosshairs" )
        .Tooltip( "Use crosshairs at 45 degrees" )
        .Icon( BITMAPS::cursor_45_crosshairs ) );

// Has two positions, on or off, which fits a toggle button. highContrastModeCycle goes through
// three, normal, dimmed and hidden, which a check button cannot show, so that one is a plain
// command and has the key H.
TOOL_ACTION ACTIONS::highContrastMode( TOOL_ACTION_ARGS()
        .Name( "common.Control.highContrastMode" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Toggle High Contrast Mode" )
        .FriendlyName( "Inactive Layer View Mode" )
        .Tooltip( "Show inactive layers dimmed or hidden" )
        .Icon( BITMAPS::high_contrast_mode )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

TOOL_ACTION ACTIONS::highContrastModeCycle( TOOL_ACTION_ARGS()
        .Name( "common.Control.highContrastModeCycle" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( 'H' )
        .FriendlyName( "Inactive Layer View Mode (3-state)" )
        .Tooltip( "Cycle the view of inactive layers between normal, dimmed and hidden" )
        .Icon( BITMAPS::high_contrast_mode_cycle ) );

TOOL_ACTION ACTIONS::toggleBoundingBoxes( TOOL_ACTION_ARGS()
        .Name( "common.Control.toggleBoundingBoxes" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Draw Bounding Boxes" )
        .Tooltip( "Draw the bounding box of every item" )
        .Icon( BITMAPS::toggle_bounding_boxes )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// The selection tool as the user meets it, with a label, an icon and a toggle button.
// selectionActivate near the top belongs to the same name group but has none of these.
TOOL_ACTION ACTIONS::selectionTool( TOOL_ACTION_ARGS()
        .Name( "common.InteractiveSelection.selectionTool" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Select item(s)" )
        .Flags( AF_ACTIVATE )
        .Tooltip( "Select items" )
        .Icon( BITMAPS::selection_tool )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// AF_ACTIVATE and TOGGLE_ENTRY go together here as in deleteTool, zoomTool and selectionTool: the
// command starts a tool that stays in use, and its button shows that. The legacy name contains a
// remark in brackets that is part of the string.
TOOL_ACTION ACTIONS::measureTool( TOOL_ACTION_ARGS()
        .Name( "common.Interactive.measureTool" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + MD_SHIFT + 'M' )
        .LegacyHotkeyName( "Measure Distance (Modern Toolset only)" )
        .FriendlyName( "Measure Tool" )
        .Flags( AF_ACTIVATE )
        .Tooltip( "Measure the distance between two points" )
        .Icon( BITMAPS::measure_tool )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// Has AF_ACTIVATE, which pickerSubTool just below lacks; that flag and the name are the whole
// difference between the two definitions. Choose with care which one to run, since the compiler
// treats them alike.
TOOL_ACTION ACTIONS::pickerTool( TOOL_ACTION_ARGS()
        .Name( "common.InteractivePicker.pickerTool" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Flags( AF_ACTIVATE )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

TOOL_ACTION ACTIONS::pickerSubTool( TOOL_ACTION_ARGS()
        .Name( "common.InteractivePicker.pickerSubTool" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .ToolbarState( TOOLBAR_STATE::HIDDEN ) );

// Binds no frame type, unlike the browser and editor commands below, so a handler that opens
// frames from the parameter cannot serve this one or show3DViewer.
TOOL_ACTION ACTIONS::showProjectManager( TOOL_ACTION_ARGS()
        .Name( "common.Control.showProjectManager" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Switch to Project Manager" )
        .Tooltip( "Bring the project manager to the front" )
        .Icon( BITMAPS::show_project_manager ) );

TOOL_ACTION ACTIONS::show3DViewer( TOOL_ACTION_ARGS()
        .Name( "common.Control.show3DViewer" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_ALT + '3' )
        .LegacyHotkeyName( "3D Viewer" )
        .FriendlyName( "3D Viewer" )
        .Tooltip( "Show the board in 3D" )
        .Icon( BITMAPS::viewer_3d ) );

// The parameter is the type of the frame to open, so the five commands from here to
// showCalculatorTools can share one handler that opens whatever frame it is given. To offer
// another frame this way, add an action that binds its type.
TOOL_ACTION ACTIONS::showSymbolBrowser( TOOL_ACTION_ARGS()
        .Name( "common.Control.showSymbolBrowser" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Symbol Library Browser" )
        .Tooltip( "Browse the symbol libraries" )
        .Icon( BITMAPS::show_symbol_browser )
        .Parameter( FRAME_SYMBOL_BROWSER ) );

TOOL_ACTION ACTIONS::showSymbolEditor( TOOL_ACTION_ARGS()
        .Name( "common.Control.showSymbolEditor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Symbol Editor" )
        .Tooltip( "Create, delete and edit symbols" )
        .Icon( BITMAPS::show_symbol_editor )
        .Parameter( FRAME_SYMBOL_EDITOR ) );

TOOL_ACTION ACTIONS::showFootprintBrowser( TOOL_ACTION_ARGS()
        .Name( "common.Control.showFootprintBrowser" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Footprint Library Browser" )
        .Tooltip( "Browse the footprint libraries" )
        .Icon( BITMAPS::show_footprint_browser )
        .Parameter( FRAME_FOOTPRINT_BROWSER ) );

TOOL_ACTION ACTIONS::showFootprintEditor( TOOL_ACTION_ARGS()
        .Name( "common.Control.showFootprintEditor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Footprint Editor" )
        .Tooltip( "Create, delete and edit footprints" )
        .Icon( BITMAPS::show_footprint_editor )
        .Parameter( FRAME_FOOTPRINT_EDITOR ) );

TOOL_ACTION ACTIONS::showCalculatorTools( TOOL_ACTION_ARGS()
        .Name( "common.Control.showCalculatorTools" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Calculator Tools" )
        .Tooltip( "Run the component calculations" )
        .Icon( BITMAPS::show_calculator_tools )
        .Parameter( FRAME_CALCULATOR ) );

// A toggle for a panel, so its checked state has to be updated as well when the panel is closed by
// other means, such as a close button of its own.
TOOL_ACTION ACTIONS::showProperties( TOOL_ACTION_ARGS()
        .Name( "common.Control.showProperties" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Properties" )
        .Tooltip( "Show or hide the properties panel" )
        .Icon( BITMAPS::show_properties )
        .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );

// The key is the bare letter D, without a modifier, while Ctrl+D is duplicate. Leaving out MD_CTRL
// in that definition would put both commands on the same key.
TOOL_ACTION ACTIONS::showDatasheet( TOOL_ACTION_ARGS()
        .Name( "common.Control.showDatasheet" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( 'D' )
        .LegacyHotkeyName( "Show Datasheet" )
        .FriendlyName( "Show Datasheet" )
        .Tooltip( "Open the datasheet in a viewer" )
        .Icon( BITMAPS::show_datasheet ) );

// Works in the opposite direction from updateSchematicFromPCB. F8 goes to this direction only, so
// the reverse transfer cannot be started by a default key.
TOOL_ACTION ACTIONS::updatePcbFromSchematic( TOOL_ACTION_ARGS()
        .Name( "common.Control.updatePcbFromSchematic" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_F8 )
        .LegacyHotkeyName( "Update PCB from Schematic" )
        .FriendlyName( "Update PCB from Schematic..." )
        .Tooltip( "Update the board with the changes made to the schematic" )
        .Icon( BITMAPS::update_pcb_from_schematic ) );

TOOL_ACTION ACTIONS::updateSchematicFromPCB( TOOL_ACTION_ARGS()
        .Name( "common.Control.updateSchematicFromPCB" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Update Schematic from PCB..." )
        .Tooltip( "Update the schematic with the changes made to the board" )
        .Icon( BITMAPS::update_schematic_from_pcb ) );

// The key is a comma with Ctrl, given as a character like the letters. UIId fixes the number at
// 5022, one of the five fixed numbers in this file.
TOOL_ACTION ACTIONS::openPreferences( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.openPreferences" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + ',' )
        .FriendlyName( "Preferences..." )
        .UIId( 5022 )
        .Icon( BITMAPS::open_preferences ) );

TOOL_ACTION ACTIONS::configurePaths( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.configurePaths" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Configure Paths..." )
        .Tooltip( "Edit the path substitution variables" )
        .Icon( BITMAPS::configure_paths ) );

// The three library table commands are separate actions without a parameter. They differ from
// addLibrary, which adds a single library, in that they open the whole list for editing.
TOOL_ACTION ACTIONS::showSymbolLibTable( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.showSymbolLibTable" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Manage Symbol Libraries..." )
        .Tooltip( "Edit the global and project symbol library lists" )
        .Icon( BITMAPS::show_symbol_lib_table ) );

TOOL_ACTION ACTIONS::showFootprintLibTable( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.showFootprintLibTable" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Manage Footprint Libraries..." )
        .Tooltip( "Edit the global and project footprint library lists" )
        .Icon( BITMAPS::show_footprint_lib_table ) );

TOOL_ACTION ACTIONS::showDesignBlockLibTable( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.showDesignBLockLibTable" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Manage Design Block Libraries..." )
        .Tooltip( "Edit the global and project design block library lists" )
        .Icon( BITMAPS::show_design_block_lib_table ) );

TOOL_ACTION ACTIONS::help( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.help" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Documentation" )
        .Tooltip( "Open the product documentation in a web browser" )
        .Icon( BITMAPS::help ) );

// Fixed at number 5014 and shown without a tooltip or a key. The label contains the program's
// name, so it has to be changed along with that name.
TOOL_ACTION ACTIONS::about( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.about" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "About Nuv" )
        .UIId( 5014 )
        .Icon( BITMAPS::about ) );

// F1 alone zooms in, so MD_CTRL is what separates this command from zoomIn. Someone who expects
// help under F1 will find the documentation command below the library tables without any default
// key.
TOOL_ACTION ACTIONS::listHotKeys( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.listHotKeys" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + WXK_F1 )
        .LegacyHotkeyName( "List Hotkeys" )
        .FriendlyName( "List Hotkeys..." )
        .Icon( BITMAPS::list_hot_keys ) );

TOOL_ACTION ACTIONS::getInvolved( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.getInvolved" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Get Involved" )
        .Tooltip( "Find out how to help the project" )
        .Icon( BITMAPS::get_involved ) );

TOOL_ACTION ACTIONS::reportBug( TOOL_ACTION_ARGS()
        .Name( "common.SuiteControl.reportBug" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Report Bug" )
        .Tooltip( "Report a problem with the program" )
        .Icon( BITMAPS::report_bug ) );

// The name string is common.Control.ddaddLibrary and does not match the member's spelling letter
// for letter. Look it up by the string as written, since the search by name tells upper from lower
// case.
TOOL_ACTION ACTIONS::ddAddLibrary( TOOL_ACTION_ARGS()
        .Name( "common.Control.ddaddLibrary" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL ) );

// The one action here with AF_MESSAGE; the other flagged ones have AF_ACTIVATE. Copying this
// definition for a new interactive tool would therefore bring along the wrong flag.
TOOL_ACTION ACTIONS::pluginsReload( TOOL_ACTION_ARGS()
        .Name( "common.API.pluginsReload" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Refresh Plugins" )
        .Flags( AF_MESSAGE )
        .Icon( BITMAPS::plugins_reload ) );

TOOL_ACTION ACTIONS::embeddedFiles( TOOL_ACTION_ARGS()
        .Name( "common.Embed.embededFile" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Embedded Files" ) );

// Speaks of a file embedded in the document, like its neighbour extractFile, and not of one on
// disk. Neither binds a parameter, so the file has to come from the list or panel the command is
// used in.
TOOL_ACTION ACTIONS::removeFile( TOOL_ACTION_ARGS()
        .Name( "common.Embed.removeFile" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Remove File" ) );

TOOL_ACTION ACTIONS::extractFile( TOOL_ACTION_ARGS()
        .Name( "common.Embed.extractFile" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Extract File" ) );

// Built after the actions: the event constructor looks at the cancel action.

const TOOL_EVENT EVENTS::PointSelectedEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.pointSelected" );
// The twelve events from PointSelectedEvent to ContrastModeChangedByKeyEvent have the same
// category and action, so the string is all that tells them apart. A listener has to compare the
// string or the whole event, not just the category.
const TOOL_EVENT EVENTS::SelectedEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.selected" );
// Separate from ClearedEvent: one reports that something was unselected and the other that the
// selection was emptied. A listener that keeps data about the selection has to handle both, or it
// will go on holding items that are no longer selected.
const TOOL_EVENT EVENTS::UnselectedEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.unselected" );
const TOOL_EVENT EVENTS::ClearedEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.cleared" );
const TOOL_EVENT EVENTS::ConnectivityChangedEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.connectivityChanged" );
// Carries no list of what was changed, just the notice. These objects are const and shared by all
// senders, so a sender that wants to add data has to make a copy and change that.
const TOOL_EVENT EVENTS::ModifiedEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.modified" );
const TOOL_EVENT EVENTS::MovedEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.moved" );
// Forms a pair with UninhibitEvent. A sender has to see that the second follows the first on every
// path, including early returns, or the receiver stays switched off.
const TOOL_EVENT EVENTS::InhibitEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.inhibit" );
const TOOL_EVENT EVENTS::UninhibitEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.uninhibit" );
const TOOL_EVENT EVENTS::DisambiguateEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.disambiguate" );
// Sent for grid changes made by key, as its name string says. A listener that needs to know of
// every grid change cannot rely on this event alone.
const TOOL_EVENT EVENTS::GridChangedByKeyEvent( TC_MESSAGE, TA_ACTION, "common.Interactive.gridChangedByKey" );
// The string ends in ByKeyEvent, while the one for the grid ends in ByKey. Anything that matches
// on the text needs the full ending.
const TOOL_EVENT EVENTS::ContrastModeChangedByKeyEvent( TC_MESSAGE, TA_ACTION,
                                                        "common.Interactive.contrastModeChangedByKeyEvent" );
// Takes a scope as its third argument instead of a name string, so this event is recognised by its
// action, TA_UNDO_REDO_POST, and has no text to compare.
const TOOL_EVENT EVENTS::UndoRedoPostEventA( TC_MESSAGE, TA_UNDO_REDO_POST, TOOL_ACTION_SCOPE::GLOBAL );
// Built from exactly the same arguments as UndoRedoPostEventA. A listener that looks at category,
// action and scope cannot tell the two apart, so any difference between them has to lie in when
// each is sent.
const TOOL_EVENT EVENTS::UndoRedoPostEventB( TC_MESSAGE, TA_UNDO_REDO_POST, TOOL_ACTION_SCOPE::GLOBAL );
