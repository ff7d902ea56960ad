/*
 * Checks the common tool actions and events against expected values written out by hand. The first
 * test finds doNew in the action list and walks the list and the row table side by side, so the
 * order of the rows matters as much as their content. The second goes over the whole list and
 * looks up each action by name, comparing the parameter it holds and the one its event carries.
 * The remaining tests look at single actions and at the predefined events. The tests only read the
 * actions, so none depends on another having run first.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <arc_edit_mode.h>
#include <eda_units.h>
#include <frame_type.h>
#include <hotkeys_basic.h>
#include <tool/action_manager.h>
#include <tool/actions.h>

namespace
{
/// One row of the common action table. states: the toolbar states the row asks for (H hidden,
/// T toggle, C cancellable); rows without icon are hidden besides.
struct ROW
{
    // Compared letter for letter, capitals included, as in
    // common.InteractiveSelection.SelectColumns. It also labels the failure messages of the row's
    // settings.
    const char*       name;
    const char*       friendly;
    const char*       legacy;
    // The key as KeyCodeToText() spells it, modifiers first, for example Ctrl+Shift+S. A letter
    // here is a key and not a state: highContrastModeCycle has H in this column and is not hidden.
    const char*       hotkey;
    // Has to match exactly, not just as a subset. KeyFactsOfSingleActions shows the effect on
    // events: AF_ACTIVATE leads to the kind TA_ACTIVATE and AF_MESSAGE to the category TC_MESSAGE.
    TOOL_ACTION_FLAGS flags;
    // The letters have to stand in the order H, T, C, because the test builds its string in that
    // order and compares the two as text: TC matches, CT would not.
    const char*       states;
    // 0 means that the id is derived from the action's own id; another value is a fixed id that
    // must come back unchanged, such as 5031 for cut.
    int               uiid;
    // Tells whether the action has an icon at all, not which one. False also adds H to the
    // expected states when the row does not list it.
    bool              icon;
    // Null where the label falls back to the friendly name. Only exportTableCSV sets it, as its
    // friendly name is empty.
    const char*       menuText;
};

// The rows follow the order of the action list from doNew on, without gaps. An action added,
// removed or moved inside that block needs the same change at the same place here; otherwise the
// name check fails at the first row that is out of step. Actions after the last row are outside
// the table test, so the block may be followed by others.
const ROW commonActions[] = {
    { "common.Control.new", "New...", "New", "Ctrl+N", AF_NONE, "", 0, true, nullptr },
    { "common.Control.newLibrary", "New Library...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.addLibrary", "Add Library...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.open", "Open...", "Open", "Ctrl+O", AF_NONE, "", 0, true, nullptr },
    { "common.Control.openWithTextEditor", "Edit in a Text Editor...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.openDirectory", "Open in file explorer...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.save", "Save", "Save", "Ctrl+S", AF_NONE, "", 0, true, nullptr },
    { "common.Control.saveAs", "Save As...", "Save As", "Ctrl+Shift+S", AF_NONE, "", 0, true, nullptr },
    { "common.Control.saveCopy", "Save a Copy...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.saveAll", "Save All", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.showVersionControl", "Version Control", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.revert", "Revert", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.pageSettings", "Page Settings...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.print", "Print...", "Print", "Ctrl+P", AF_NONE, "", 0, true, nullptr },
    { "common.Control.plot", "Plot...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.quit", "Quit", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.InteractiveSelection", "", "", "", AF_ACTIVATE, "", 0, false, nullptr },
    { "common.InteractiveSelection.cursor", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.selectItem", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.selectItems", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.unselectItem", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.unselectItems", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.reselectItem", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.clear", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.selectionMenu", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Interactive.group", "Group Items", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.ungroup", "Ungroup Items", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.addToGroup", "Add Items", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.removeFromGroup", "Remove Items", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.groupEnter", "Enter Group", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.groupLeave", "Leave Group", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Groups.groupProperties", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Groups.selectNewGroupMember", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Interactive.cancel", "Cancel", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.finish", "Finish", "", "End", AF_NONE, "H", 0, true, nullptr },
    { "common.Control.showContextMenu", "Show Context Menu", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Interactive.updateMenu", "", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Interactive.undo", "Undo", "Undo", "Ctrl+Z", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.redo", "Redo", "Redo", "Ctrl+Y", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.cut", "Cut", "Cut", "Ctrl+X", AF_NONE, "", 5031, true, nullptr },
    { "common.Interactive.copy", "Copy", "Copy", "Ctrl+C", AF_NONE, "", 5032, true, nullptr },
    { "common.Interactive.copyAsText", "Copy as Text", "", "Ctrl+Shift+C", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.paste", "Paste", "Paste", "Ctrl+V", AF_NONE, "", 5033, true, nullptr },
    { "common.Interactive.selectSetRect", "Rectangle", "", "", AF_ACTIVATE, "T", 0, true, nullptr },
    { "common.Interactive.selectSetLasso", "Lasso", "", "", AF_ACTIVATE, "T", 0, true, nullptr },
    { "common.Interactive.selectAll", "Select All", "", "Ctrl+A", AF_NONE, "", 0, false, nullptr },
    { "common.Interactive.unselectAll", "Unselect All", "", "Ctrl+Shift+A", AF_NONE, "", 0, false, nullptr },
    { "common.Interactive.pasteSpecial", "Paste Special...", "", "Ctrl+Shift+V", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.duplicate", "Duplicate", "Duplicate", "Ctrl+D", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.delete", "Delete", "Delete Item", "Del", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.deleteTool", "Interactive Delete Tool", "", "", AF_ACTIVATE, "T", 0, true, nullptr },
    { "common.Control.leftJustify", "Left Justify", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.centerJustify", "Center Justify", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.rightJustify", "Right Justify", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.expandAll", "Expand All", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.collapseAll", "Collapse All", "", "", AF_NONE, "", 0, true, nullptr },
    { "tesmor.Interactive.increment", "Increment", "", "", AF_NONE, "", 0, false, nullptr },
    { "tesmor.Interactive.incrementPrimary", "Increment Primary", "", "", AF_NONE, "", 0, false, nullptr },
    { "tesmor.Interactive.decrementPrimary", "Decrement Primary", "", "", AF_NONE, "", 0, false, nullptr },
    { "tesmor.Interactive.incrementSecondary", "Increment Secondary", "", "", AF_NONE, "", 0, false, nullptr },
    { "tesmor.Interactive.decrementSecondary", "Decrement Secondary", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.InteractiveSelection.SelectColumns", "Select Column(s)", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.InteractiveSelection.Rows", "Select Row(s)", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.InteractiveSelection.SelectTable", "Select Table", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.addRowAbove", "Add Row Above", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.addRowBelow", "Add Row Below", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.addColBefore", "Add Column Before", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.addColAfter", "Add Column After", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.deleteRows", "Delete Row(s)", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.deleteColumns", "Delete Column(s)", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.mergeCells", "Merge Cells", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.unmergeCell", "Unmerge Cells", "", "", AF_NONE, "", 0, true, nullptr },
    { "brayce.TableEditor.editTable", "Edit Table...", "", "Ctrl+E", AF_NONE, "", 0, true, nullptr },
    { "common.TableEditor.exportTableCSV", "", "", "", AF_NONE, "", 0, true, "Export Table to CSV..." },
    { "common.Control.activatePointEditor", "", "", "", AF_NONE, "H", 0, false, nullptr },
    { "brayce.PointEditor.arcKeepCenter", "Keep Arc Center, Adjust Radius", "", "", AF_NONE, "", 0, false, nullptr },
    { "brayce.PointEditor.arcKeepEndpoint", "Keep Arc Endpoints or Direction of Starting Point", "", "", AF_NONE, "", 0, false, nullptr },
    { "brayce.PointEditor.arcKeepRadius", "Keep Arc Radius and Center, adjust angle", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Interactive.cycleArcEditMode", "Cycle Arc Editing Mode", "", "Ctrl+Space", AF_NONE, "", 0, false, nullptr },
    { "common.Interactive.search", "Search", "Search", "Ctrl+G", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.find", "Find", "Find", "Ctrl+F", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.findAndReplace", "Find and Replace", "Find and Replace", "Ctrl+Alt+F", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.findNext", "Find Next", "Find Next", "F3", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.findPrevious", "Find Previous", "Find Previous", "Shift+F3", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.findNextMarker", "Find Next Marker", "Find Next Marker", "Ctrl+Shift+F3", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.replaceAndFindNext", "Replace and Find Next", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Interactive.replaceAll", "Replace All", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.updateFind", "", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Checker.prevMarker", "Previous Marker", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Checker.nextMarker", "Next Marker", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Checker.excludeMarker", "Exclude Marker", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomRedraw", "Refresh", "Zoom Redraw", "F5", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomFitScreen", "Zoom to Fit", "Zoom Auto", "Home", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomFitObjects", "Zoom to All Objects", "", "Ctrl+Home", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomFitSelection", "Zoom to Selected Objects", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomIn", "Zoom In at Cursor", "Zoom In", "F1", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomOut", "Zoom Out at Cursor", "Zoom Out", "F2", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomInCenter", "Zoom In", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomOutCenter", "Zoom Out", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomInHorizontally", "Zoom In Horizontally", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomOutHorizontally", "Zoom Out Horizontally", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomInVertically", "Zoom In Vertically", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomOutVertically", "Zoom Out Vertically", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomCenter", "Center on Cursor", "Zoom Center", "F4", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomTool", "Zoom to Selection Area", "Zoom to Selection", "Ctrl+F5", AF_ACTIVATE, "TC", 0, true, nullptr },
    { "common.Control.undoZoom", "Undo Last Zoom", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.redoZoom", "Redo Last Zoom", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.zoomPreset", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Control.centerContents", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Control.centerSelection", "Pan to Center Selected Objects", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Control.cursorUp", "Cursor Up", "", "Up", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorDown", "Cursor Down", "", "Down", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorLeft", "Cursor Left", "", "Left", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorRight", "Cursor Right", "", "Right", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorUpFast", "Cursor Up Fast", "", "Ctrl+Up", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorDownFast", "Cursor Down Fast", "", "Ctrl+Down", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorLeftFast", "Cursor Left Fast", "", "Ctrl+Left", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorRightFast", "Cursor Right Fast", "", "Ctrl+Right", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorClick", "Click", "Mouse Left Click", "Return", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.cursorDblClick", "Double-click", "Mouse Left Double Click", "End", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.refreshPreview", "", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.pinLibrary", "Pin Library", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Control.unpinLibrary", "Unpin Library", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Control.showLibraryTree", "Library Tree", "", "", AF_NONE, "T", 0, true, nullptr },
    { "common.Control.hideLibraryTree", "Hide Library Tree", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.libraryTreeSearch", "Focus Library Tree Search Field", "", "Ctrl+L", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.panUp", "Pan Up", "", "Shift+Up", AF_NONE, "", 0, false, nullptr },
    { "common.Control.panDown", "Pan Down", "", "Shift+Down", AF_NONE, "", 0, false, nullptr },
    { "common.Control.panLeft", "Pan Left", "", "Shift+Left", AF_NONE, "", 0, false, nullptr },
    { "common.Control.panRight", "Pan Right", "", "Shift+Right", AF_NONE, "", 0, false, nullptr },
    { "common.Control.gridFast1", "Switch to Fast Grid 1", "Switch Grid To Fast Grid1", "Alt+1", AF_NONE, "", 0, false, nullptr },
    { "common.Control.gridFast2", "Switch to Fast Grid 2", "Switch Grid To Fast Grid2", "Alt+2", AF_NONE, "", 0, false, nullptr },
    { "common.Control.gridFastCycle", "Cycle Fast Grid", "Switch Grid To Next Fast Grid", "Alt+4", AF_NONE, "", 0, false, nullptr },
    { "common.Control.gridNext", "Switch to Next Grid", "Switch Grid To Next", "N", AF_NONE, "", 0, false, nullptr },
    { "common.Control.gridPrev", "Switch to Previous Grid", "Switch Grid To Previous", "Shift+N", AF_NONE, "", 0, false, nullptr },
    { "common.Control.gridSetOrigin", "Grid Origin", "Set Grid Origin", "", AF_NONE, "T", 0, true, nullptr },
    { "common.Control.gridResetOrigin", "Reset Grid Origin", "Reset Grid Origin", "", AF_NONE, "", 0, false, nullptr },
    { "common.Control.gridPreset", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Control.toggleGrid", "Show Grid", "", "", AF_NONE, "T", 0, true, nullptr },
    { "common.Control.toggleGridOverrides", "Grid Overrides", "", "Ctrl+Shift+G", AF_NONE, "T", 0, true, nullptr },
    { "common.Control.editGrids", "Edit Grids...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.editGridOrigin", "Grid Origin...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.imperialUnits", "Inches", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.mils", "Mils", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.metricUnits", "Millimeters", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.updateUnits", "", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.updatePreferences", "", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.selectColumns", "Select Columns...", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.toggleUnits", "Switch units", "Switch Units", "Ctrl+U", AF_NONE, "", 0, true, nullptr },
    { "common.Control.togglePolarCoords", "Polar Coordinates", "", "", AF_NONE, "T", 0, true, nullptr },
    { "common.Control.resetLocalCoords", "Reset Local Coordinates", "Reset Local Coordinates", "Space", AF_NONE, "", 0, false, nullptr },
    { "common.Control.toggleCursor", "Always Show Crosshairs", "Toggle Cursor Display (Modern Toolset only)", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.cursorSmallCrosshairs", "Small crosshairs", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.cursorFullCrosshairs", "Full-Window Crosshairs", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.cursor45Crosshairs", "45 Degree Crosshairs", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.highContrastMode", "Inactive Layer View Mode", "Toggle High Contrast Mode", "", AF_NONE, "T", 0, true, nullptr },
    { "common.Control.highContrastModeCycle", "Inactive Layer View Mode (3-state)", "", "H", AF_NONE, "", 0, true, nullptr },
    { "common.Control.toggleBoundingBoxes", "Draw Bounding Boxes", "", "", AF_NONE, "T", 0, true, nullptr },
    { "common.InteractiveSelection.selectionTool", "Select item(s)", "", "", AF_ACTIVATE, "T", 0, true, nullptr },
    { "common.Interactive.measureTool", "Measure Tool", "Measure Distance (Modern Toolset only)", "Ctrl+Shift+M", AF_ACTIVATE, "T", 0, true, nullptr },
    { "common.InteractivePicker.pickerTool", "", "", "", AF_ACTIVATE, "H", 0, false, nullptr },
    { "common.InteractivePicker.pickerSubTool", "", "", "", AF_NONE, "H", 0, false, nullptr },
    { "common.Control.showProjectManager", "Switch to Project Manager", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.show3DViewer", "3D Viewer", "3D Viewer", "Alt+3", AF_NONE, "", 0, true, nullptr },
    { "common.Control.showSymbolBrowser", "Symbol Library Browser", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.showSymbolEditor", "Symbol Editor", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.showFootprintBrowser", "Footprint Library Browser", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.showFootprintEditor", "Footprint Editor", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.showCalculatorTools", "Calculator Tools", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.showProperties", "Properties", "", "", AF_NONE, "T", 0, true, nullptr },
    { "common.Control.showDatasheet", "Show Datasheet", "Show Datasheet", "D", AF_NONE, "", 0, true, nullptr },
    { "common.Control.updatePcbFromSchematic", "Update PCB from Schematic...", "Update PCB from Schematic", "F8", AF_NONE, "", 0, true, nullptr },
    { "common.Control.updateSchematicFromPCB", "Update Schematic from PCB...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.openPreferences", "Preferences...", "", "Ctrl+,", AF_NONE, "", 5022, true, nullptr },
    { "common.SuiteControl.configurePaths", "Configure Paths...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.showSymbolLibTable", "Manage Symbol Libraries...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.showFootprintLibTable", "Manage Footprint Libraries...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.showDesignBLockLibTable", "Manage Design Block Libraries...", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.help", "Documentation", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.about", "About Nuv", "", "", AF_NONE, "", 5014, true, nullptr },
    { "common.SuiteControl.listHotKeys", "List Hotkeys...", "List Hotkeys", "Ctrl+F1", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.getInvolved", "Get Involved", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.SuiteControl.reportBug", "Report Bug", "", "", AF_NONE, "", 0, true, nullptr },
    { "common.Control.ddaddLibrary", "", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.API.pluginsReload", "Refresh Plugins", "", "", AF_MESSAGE, "", 0, true, nullptr },
    { "common.Embed.embededFile", "Embedded Files", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Embed.removeFile", "Remove File", "", "", AF_NONE, "", 0, false, nullptr },
    { "common.Embed.extractFile", "Extract File", "", "", AF_NONE, "", 0, false, nullptr },
};


// Makes a predicate for a parameter from the value it should hold. T is deduced from the argument,
// so the type counts as well as the value: holds( 0 ) accepts an int of 0 and refuses an empty
// parameter or a 0 stored as another type. T needs operator== and must be copyable, since the
// value is kept inside the returned function.
template <typename T>
std::function<bool( const qo::any& )> holds( T aValue )
{
    // Captured by copy, because aValue is gone by the time the predicate is called.
    return [aValue]( const qo::any& aParam )
    {
        // The pointer form of the cast answers a mismatch with null, so the type is settled before
        // the value is read.
        const T* held = qo::any_cast<T>( &aParam );
        return held && *held == aValue;
    };
}

// Works like holds(), but compares the two members one by one, so ACTIONS::INCREMENT needs no
// equality operator. The order of the arguments matters: ( -1, 1 ) is a step of -1 in field 1, as
// decrementSecondary expects, and swapped it would ask for a step of 1 in field -1.
std::function<bool( const qo::any& )> holdsIncrement( int aStep, int aField )
{
    // Copies both numbers, as references to the parameters would dangle once the function has
    // returned.
    return [=]( const qo::any& aParam )
    {
        const ACTIONS::INCREMENT* held = qo::any_cast<ACTIONS::INCREMENT>( &aParam );
        return held && held->Step == aStep && held->Field == aField;
    };
}
} // namespace


// Finds the block by the address of doNew and then steps through the table and the list together,
// one action per row. A wrong name ends the test, whereas other differences are collected, so one
// run can show several wrong settings.
TEST( CommonActions, TableIsOneBlockInOrderWithItsSettings )
{
    const auto& list = ACTION_MANAGER::GetActionList();
    auto        first = std::find( list.begin(), list.end(), &ACTIONS::doNew );
    // Without doNew the search returns the end iterator, and the walk below would dereference it.
    ASSERT_NE( first, list.end() );
    // Makes sure that the list has an action for each row before the loop advances without further
    // checks. The cast gives both sides an unsigned type, as distance() is signed.
    ASSERT_GE( static_cast<size_t>( std::distance( first, list.end() ) ), std::size( commonActions ) );

    auto it = first;

    for( const ROW& row : commonActions )
    {
        // The inner star reaches the stored pointer and the outer one the action; the postfix
        // increment already moves on to the entry for the next row.
        const TOOL_ACTION& action = **it++;
        std::string        expectedStates = row.states;

        // An action without icon is expected to be hidden from toolbars. The search for H avoids
        // doubling it: showContextMenu already lists H and stays H, while selectAll lists nothing
        // and becomes H. The letter goes in front so that the order H, T, C holds.
        if( !row.icon && expectedStates.find( 'H' ) == std::string::npos )
            expectedStates = "H" + expectedStates;

        // Rebuilt from the three queries below in the fixed order H, T, C. For zoomTool the first
        // adds nothing and the other two give TC, as in its row.
        std::string states;

        if( action.CheckToolbarState( TOOLBAR_STATE::HIDDEN ) )
            states += "H";

        if( action.CheckToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) )
            states += "T";

        if( action.CheckToolbarState( TOOLBAR_STATE::CANCELLABLE ) )
            states += "C";

        // ASSERT rather than EXPECT: once the names are out of step, each later row would be
        // compared with the wrong action and bury the real cause.
        ASSERT_EQ( action.GetName(), row.name );
        EXPECT_EQ( action.GetFriendlyName(), wxString( row.friendly ) ) << row.name;
        EXPECT_EQ( action.GetLegacyName(), row.legacy ) << row.name;
        EXPECT_EQ( KeyCodeToText( action.GetDefaultHotKey() ), wxString( row.hotkey ) ) << row.name;
        // The key in force must still be the default, so code that reassigns hotkeys earlier in
        // the same process would make this fail.
        EXPECT_EQ( action.GetHotKey(), action.GetDefaultHotKey() ) << row.name;
        // The second key, the scope and the group have no column because one expectation holds for
        // the whole block; an action that differs in one of them would need a new column.
        EXPECT_EQ( action.GetDefaultHotKeyAlt(), 0 ) << row.name;
        EXPECT_EQ( action.GetFlags(), row.flags ) << row.name;
        EXPECT_EQ( action.GetScope(), TOOL_ACTION_SCOPE::GLOBAL ) << row.name;
        EXPECT_EQ( states, expectedStates ) << row.name;
        EXPECT_EQ( action.GetIcon().has_value(), row.icon ) << row.name;
        EXPECT_FALSE( action.GetGroup() ) << row.name;
        EXPECT_EQ( action.GetDescription(), action.GetTooltip( false ) ) << row.name;

        // There are two sources for the id: cut, with 5031 in its row, has to return exactly that,
        // while save, with 0, has to return its own id plus ACTION_BASE_UI_ID. The branches need
        // no braces, since the gtest macros are written to keep the else with this if.
        if( row.uiid )
            EXPECT_EQ( action.GetUIId(), row.uiid ) << row.name;
        else
            EXPECT_EQ( action.GetUIId(), action.GetId() + ACTION_BASE_UI_ID ) << row.name;

        // Null selects the fallback: plot has no menu text and must show Plot..., whereas
        // exportTableCSV must show its own label although its friendly name is empty.
        if( row.menuText )
            EXPECT_EQ( action.GetMenuLabel(), wxString( row.menuText ) ) << row.name;
        else
            EXPECT_EQ( action.GetMenuLabel(), action.GetFriendlyName() ) << row.name;
    }
}


// Checks both ways: an action named in the map has to hold the parameter given there, and an
// action not named has to hold none. It runs over the whole list and not just the block of the
// table test, so each action with a parameter needs an entry here, wherever it is defined.
TEST( CommonActions, ParametersHaveTheirTypesAndValues )
{
    // Keyed by name with one predicate per action, so the order of the entries is free. cursorUp
    // and panUp expect the same CURSOR_UP and are told apart by name alone, while the fast moves
    // have enumerators of their own. tesmor.Interactive.increment is absent, which means that it
    // must carry no parameter, unlike its primary and secondary variants.
    const std::map<std::string, std::function<bool( const qo::any& )>> expected = {
        { "common.InteractiveSelection.cursor",
          []( const qo::any& aParam )
          {
              // A filter has to be present but unset: a parameter of another type fails on held,
              // and a filter that is set fails on the second condition.
              const ACTIONS::SELECTION_FILTER* held = qo::any_cast<ACTIONS::SELECTION_FILTER>( &aParam );
              return held && !*held;
          } },
        { "common.Control.showContextMenu", holds( ACTIONS::CURSOR_CONTEXT_MENU ) },
        { "common.Interactive.delete", holds( ACTIONS::REMOVE_FLAGS::NORMAL ) },
        { "tesmor.Interactive.incrementPrimary", holdsIncrement( 1, 0 ) },
        { "tesmor.Interactive.decrementPrimary", holdsIncrement( -1, 0 ) },
        { "tesmor.Interactive.incrementSecondary", holdsIncrement( 1, 1 ) },
        { "tesmor.Interactive.decrementSecondary", holdsIncrement( -1, 1 ) },
        { "brayce.PointEditor.arcKeepCenter", holds( ARC_EDIT_MODE::KEEP_CENTER_ADJUST_RADIUS ) },
        { "brayce.PointEditor.arcKeepEndpoint", holds( ARC_EDIT_MODE::KEEP_ENDPOINTS_OR_START_DIRECTION ) },
        { "brayce.PointEditor.arcKeepRadius", holds( ARC_EDIT_MODE::KEEP_CENTER_AND_RADIUS_ADJUST_ANGLE ) },
        { "common.Control.zoomPreset", holds( 0 ) },
        { "common.Control.cursorUp", holds( ACTIONS::CURSOR_UP ) },
        { "common.Control.cursorDown", holds( ACTIONS::CURSOR_DOWN ) },
        { "common.Control.cursorLeft", holds( ACTIONS::CURSOR_LEFT ) },
        { "common.Control.cursorRight", holds( ACTIONS::CURSOR_RIGHT ) },
        { "common.Control.cursorUpFast", holds( ACTIONS::CURSOR_UP_FAST ) },
        { "common.Control.cursorDownFast", holds( ACTIONS::CURSOR_DOWN_FAST ) },
        { "common.Control.cursorLeftFast", holds( ACTIONS::CURSOR_LEFT_FAST ) },
        { "common.Control.cursorRightFast", holds( ACTIONS::CURSOR_RIGHT_FAST ) },
        { "common.Control.cursorClick", holds( ACTIONS::CURSOR_CLICK ) },
        { "common.Control.cursorDblClick", holds( ACTIONS::CURSOR_DBL_CLICK ) },
        { "common.Control.panUp", holds( ACTIONS::CURSOR_UP ) },
        { "common.Control.panDown", holds( ACTIONS::CURSOR_DOWN ) },
        { "common.Control.panLeft", holds( ACTIONS::CURSOR_LEFT ) },
        { "common.Control.panRight", holds( ACTIONS::CURSOR_RIGHT ) },
        { "common.Control.gridSetOrigin", holds( static_cast<VECTOR2D*>( nullptr ) ) },
        { "common.Control.gridPreset", holds( 0 ) },
        { "common.Control.imperialUnits", holds( EDA_UNITS::INCH ) },
        { "common.Control.mils", holds( EDA_UNITS::MILS ) },
        { "common.Control.metricUnits", holds( EDA_UNITS::MM ) },
        { "common.Control.showSymbolBrowser", holds( FRAME_SYMBOL_BROWSER ) },
        { "common.Control.showSymbolEditor", holds( FRAME_SYMBOL_EDITOR ) },
        { "common.Control.showFootprintBrowser", holds( FRAME_FOOTPRINT_BROWSER ) },
        { "common.Control.showFootprintEditor", holds( FRAME_FOOTPRINT_EDITOR ) },
        { "common.Control.showCalculatorTools", holds( FRAME_CALCULATOR ) },
    };

    size_t found = 0;

    for( const TOOL_ACTION* action : ACTION_MANAGER::GetActionList() )
    {
        auto it = expected.find( action->GetName() );

        if( it == expected.end() )
        {
            // Having no parameter is not the same as holding a null one: gridSetOrigin stores a
            // null VECTOR2D pointer, which still counts as a value, so it needs its entry in the
            // map.
            EXPECT_FALSE( action->GetParam().has_value() ) << action->GetName();
            continue;
        }

        ++found;
        // Looks at the parameter stored in the action. EXPECT lets the loop carry on, so one run
        // lists each wrong action by name.
        EXPECT_TRUE( it->second( action->GetParam() ) ) << action->GetName();

        // The event of the action carries the same parameter.
        EXPECT_TRUE( it->second( action->MakeEvent().Param() ) ) << action->GetName();
    }

    // Catches an entry that no action matched, such as a misspelled or renamed one; its predicate
    // is not called in the loop, so nothing there would fail. The count works because an action
    // name is expected once in the list.
    EXPECT_EQ( found, expected.size() );
}


// Pins a few facts that the table leaves indirect: raw key codes, a key shared by two actions, a
// menu label that differs from the friendly name, and the events that result from the flags.
TEST( CommonActions, KeyFactsOfSingleActions )
{
    EXPECT_EQ( ACTIONS::doDelete.GetDefaultHotKey(), 127 );
    // Ctrl+N as a number: 0x204E is 0x2000 for the Ctrl part plus 0x4E, the ASCII code of a
    // capital N. The letter is stored in upper case without a Shift part.
    EXPECT_EQ( ACTIONS::doNew.GetDefaultHotKey(), 0x204E );
    // A punctuation key follows the same sum, with the character's own code added to the modifier.
    EXPECT_EQ( ACTIONS::openPreferences.GetDefaultHotKey(), MD_CTRL + ',' );
    // Both rows say End. Giving just one of the two another key breaks this line as well as its
    // row.
    EXPECT_EQ( ACTIONS::finish.GetDefaultHotKey(), ACTIONS::cursorDblClick.GetDefaultHotKey() );

    EXPECT_EQ( ACTIONS::exportTableCSV.GetFriendlyName(), wxS( "" ) );
    // The empty friendly name does not reach the menu, as an explicit label takes precedence.
    EXPECT_EQ( ACTIONS::exportTableCSV.GetMenuLabel(), wxS( "Export Table to CSV..." ) );

    // The flags in the three rows decide the event: AF_MESSAGE on pluginsReload gives the message
    // category, AF_ACTIVATE on zoomTool the activation kind, and AF_NONE on save a plain action.
    EXPECT_EQ( ACTIONS::pluginsReload.MakeEvent().Category(), TC_MESSAGE );
    EXPECT_EQ( ACTIONS::zoomTool.MakeEvent().Kind(), TA_ACTIVATE );
    EXPECT_EQ( ACTIONS::save.MakeEvent().Kind(), TA_ACTION );

    // Each call works on a fresh event, so both properties have to be in place when MakeEvent()
    // returns.
    EXPECT_TRUE( ACTIONS::cancelInteractive.MakeEvent().IsCancelInteractive() );
    EXPECT_TRUE( ACTIONS::cancelInteractive.MakeEvent().PassEvent() );
}


// Goes through predefined events of EVENTS, which are not made from an action here. They agree in
// category, scope, passing on and the lack of a position, so the loop checks these against
// constants, and just kind and command vary by row.
TEST( CommonEvents, MessagesWithTheirKindsAndNames )
{
    struct CASE
    {
        // Points to the event object itself and owns nothing; the entries are static members, so
        // they outlive the table.
        const TOOL_EVENT* event;
        TOOL_EVENT_KIND   kind;
        const char*       command;
    };

    // The command strings are fixed texts and cannot be derived from the member names by one rule:
    // GridChangedByKeyEvent has gridChangedByKey, but ContrastModeChangedByKeyEvent keeps Event at
    // the end of its command. The two undo and redo events have a kind of their own instead of
    // TA_ACTION.
    const CASE cases[] = {
        { &EVENTS::PointSelectedEvent, TA_ACTION, "common.Interactive.pointSelected" },
        { &EVENTS::SelectedEvent, TA_ACTION, "common.Interactive.selected" },
        { &EVENTS::UnselectedEvent, TA_ACTION, "common.Interactive.unselected" },
        { &EVENTS::ClearedEvent, TA_ACTION, "common.Interactive.cleared" },
        { &EVENTS::ConnectivityChangedEvent, TA_ACTION, "common.Interactive.connectivityChanged" },
        { &EVENTS::ModifiedEvent, TA_ACTION, "common.Interactive.modified" },
        { &EVENTS::MovedEvent, TA_ACTION, "common.Interactive.moved" },
        { &EVENTS::InhibitEvent, TA_ACTION, "common.Interactive.inhibit" },
        { &EVENTS::UninhibitEvent, TA_ACTION, "common.Interactive.uninhibit" },
        { &EVENTS::DisambiguateEvent, TA_ACTION, "common.Interactive.disambiguate" },
        { &EVENTS::GridChangedByKeyEvent, TA_ACTION, "common.Interactive.gridChangedByKey" },
        { &EVENTS::ContrastModeChangedByKeyEvent, TA_ACTION, "common.Interactive.contrastModeChangedByKeyEvent" },
        { &EVENTS::UndoRedoPostEventA, TA_UNDO_REDO_POST, "" },
        { &EVENTS::UndoRedoPostEventB, TA_UNDO_REDO_POST, "" },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( c.event->Category(), TC_MESSAGE ) << c.command;
        EXPECT_EQ( c.event->Kind(), c.kind ) << c.command;
        EXPECT_EQ( c.event->getCommandStr(), c.command ) << c.command;
        EXPECT_EQ( c.event->Scope(), TOOL_ACTION_SCOPE::GLOBAL ) << c.command;
        EXPECT_TRUE( c.event->PassEvent() ) << c.command;
        EXPECT_FALSE( c.event->HasPosition() ) << c.command;
    }

    // A and B are two objects that have to read alike: the loop checks the properties of each,
    // this line that their text forms do not differ.
    EXPECT_EQ( EVENTS::UndoRedoPostEventA.Format(), EVENTS::UndoRedoPostEventB.Format() );
}
