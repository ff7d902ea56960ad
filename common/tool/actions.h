/*
 * Declares the shared vocabulary through which commands reach the tools: static TOOL_ACTION
 * objects for the commands and constant TOOL_EVENT objects for announcements between tools. A tool
 * binds a handler to the event that an action's MakeEvent() yields, and the handler reads any
 * argument it needs from the event it receives. CURSOR_EVENT_TYPE is one such argument, so the
 * action and its handler have to agree on the type. As the objects are static, they belong to the
 * program and not to a frame instance.
 */
#ifndef ACTIONS_H
#define ACTIONS_H

#include <functional>

#include <math/vector2d.h>
#include <tool/tool_action.h>
#include <tool/tool_event.h>

// Forward declarations are enough because SELECTION_FILTER names these types only by reference and
// pointer; code that calls into them needs their full headers.
class GENERAL_COLLECTOR;
class PCB_SELECTION_TOOL;

/// The actions that every frame of the suite shares. A module derives its own set from this class;
/// each frame owns one instance of it.
class ACTIONS
{
public:
    // Virtual, so a derived set can be destroyed through an ACTIONS pointer.
    virtual ~ACTIONS() = default;

    /// Cursor moves and clicks made from the keyboard.
    enum CURSOR_EVENT_TYPE
    {
        // COMMON_TOOLS reads these values back from the event parameter in CursorControl() and
        // PanControl(). The first eight are moves: a plain one shifts the cursor by one grid step,
        // its FAST variant by ten.
        CURSOR_UP = 1,
        CURSOR_UP_FAST = 2,
        CURSOR_DOWN = 3,
        CURSOR_DOWN_FAST = 4,
        CURSOR_LEFT = 5,
        CURSOR_LEFT_FAST = 6,
        CURSOR_RIGHT = 7,
        CURSOR_RIGHT_FAST = 8,
        // From here on the values are clicks: CursorControl() turns them into mouse events and
        // leaves the cursor where it is.
        CURSOR_CLICK = 9,
        CURSOR_DBL_CLICK = 10,
        // Becomes a single click of the right button; the other two click values use the left one.
        CURSOR_CONTEXT_MENU = 11
    };

    /// Variants of deletion.
    enum class REMOVE_FLAGS
    {
        // A scoped enum does not convert to int by itself, so code that needs the number must cast
        // it.
        NORMAL = 0
    };

    /// A step of +1 or -1 applied to the primary (0) or secondary (1) field of the selection.
    struct INCREMENT
    {
        int Step;
        int Field;
    };

    /// Narrows the items found at a position before the selection tool picks among them.
    typedef std::function<void( const VECTOR2I&, GENERAL_COLLECTOR&, PCB_SELECTION_TOOL* )> SELECTION_FILTER;

    // There is one object per action, so a handler bound to several actions can tell them apart by
    // address, as ZoomStepAtCursor() does with &ACTIONS::zoomIn.
    static TOOL_ACTION doNew;
    static TOOL_ACTION newLibrary;
    static TOOL_ACTION addLibrary;
    static TOOL_ACTION open;
    static TOOL_ACTION openWithTextEditor;
    static TOOL_ACTION openDirectory;
    static TOOL_ACTION save;
    static TOOL_ACTION saveAs;
    static TOOL_ACTION saveCopy;
    static TOOL_ACTION saveAll;
    static TOOL_ACTION showVersionControl;
    static TOOL_ACTION revert;
    static TOOL_ACTION pageSettings;
    static TOOL_ACTION print;
    static TOOL_ACTION plot;
    static TOOL_ACTION quit;
    static TOOL_ACTION selectionActivate;
    static TOOL_ACTION selectionCursor;
    static TOOL_ACTION selectItem;
    static TOOL_ACTION selectItems;
    static TOOL_ACTION unselectItem;
    static TOOL_ACTION unselectItems;
    static TOOL_ACTION reselectItem;
    static TOOL_ACTION selectionClear;
    static TOOL_ACTION selectionMenu;
    static TOOL_ACTION group;
    static TOOL_ACTION ungroup;
    static TOOL_ACTION addToGroup;
    static TOOL_ACTION removeFromGroup;
    static TOOL_ACTION groupEnter;
    static TOOL_ACTION groupLeave;
    static TOOL_ACTION groupProperties;
    static TOOL_ACTION selectNewGroupMember;
    static TOOL_ACTION cancelInteractive;
    static TOOL_ACTION finish;
    // Goes to the same handler as the keyboard clicks, CursorControl().
    static TOOL_ACTION showContextMenu;
    static TOOL_ACTION updateMenu;
    static TOOL_ACTION undo;
    static TOOL_ACTION redo;
    static TOOL_ACTION cut;
    static TOOL_ACTION copy;
    static TOOL_ACTION copyAsText;
    static TOOL_ACTION paste;
    static TOOL_ACTION selectSetRect;
    static TOOL_ACTION selectSetLasso;
    static TOOL_ACTION selectAll;
    static TOOL_ACTION unselectAll;
    static TOOL_ACTION pasteSpecial;
    static TOOL_ACTION duplicate;
    static TOOL_ACTION doDelete;
    static TOOL_ACTION deleteTool;
    static TOOL_ACTION leftJustify;
    static TOOL_ACTION centerJustify;
    static TOOL_ACTION rightJustify;
    static TOOL_ACTION expandAll;
    static TOOL_ACTION collapseAll;
    static TOOL_ACTION increment;
    static TOOL_ACTION incrementPrimary;
    static TOOL_ACTION decrementPrimary;
    static TOOL_ACTION incrementSecondary;
    static TOOL_ACTION decrementSecondary;
    static TOOL_ACTION selectTableColumns;
    static TOOL_ACTION selectTableRows;
    static TOOL_ACTION selectTable;
    static TOOL_ACTION addRowAbove;
    static TOOL_ACTION addRowBelow;
    static TOOL_ACTION addColBefore;
    static TOOL_ACTION addColAfter;
    static TOOL_ACTION deleteRows;
    static TOOL_ACTION deleteColumns;
    static TOOL_ACTION mergeCells;
    static TOOL_ACTION unmergeCell;
    static TOOL_ACTION editTable;
    static TOOL_ACTION exportTableCSV;
    static TOOL_ACTION activatePointEditor;
    static TOOL_ACTION arcKeepCenter;
    static TOOL_ACTION arcKeepEndpoint;
    static TOOL_ACTION arcKeepRadius;
    static TOOL_ACTION cycleArcEditMode;
    static TOOL_ACTION search;
    static TOOL_ACTION find;
    static TOOL_ACTION findAndReplace;
    static TOOL_ACTION findNext;
    static TOOL_ACTION findPrevious;
    static TOOL_ACTION findNextMarker;
    static TOOL_ACTION replaceAndFindNext;
    static TOOL_ACTION replaceAll;
    static TOOL_ACTION updateFind;
    static TOOL_ACTION prevMarker;
    static TOOL_ACTION nextMarker;
    static TOOL_ACTION excludeMarker;
    static TOOL_ACTION zoomRedraw;
    static TOOL_ACTION zoomFitScreen;
    // Uses a box of its own only in the schematic frame; elsewhere ZoomToFit() switches to the
    // fit-screen mode and its margins.
    static TOOL_ACTION zoomFitObjects;
    static TOOL_ACTION zoomFitSelection;
    // zoomIn and zoomOut share a handler that steps around the cursor; the Center pair below does
    // the same without it.
    static TOOL_ACTION zoomIn;
    static TOOL_ACTION zoomOut;
    static TOOL_ACTION zoomInCenter;
    static TOOL_ACTION zoomOutCenter;
    static TOOL_ACTION zoomInHorizontally;
    static TOOL_ACTION zoomOutHorizontally;
    static TOOL_ACTION zoomInVertically;
    static TOOL_ACTION zoomOutVertically;
    // Brings the cursor to the centre of the view without choosing a new scale.
    static TOOL_ACTION zoomCenter;
    static TOOL_ACTION zoomTool;
    static TOOL_ACTION undoZoom;
    static TOOL_ACTION redoZoom;
    // Takes an int: 0 fits the screen, 1 is the first entry of the zoom list. Compare gridPreset,
    // which counts from 0.
    static TOOL_ACTION zoomPreset;
    static TOOL_ACTION centerContents;
    static TOOL_ACTION centerSelection;
    // The cursor actions share CursorControl(), which learns the direction from the event's
    // parameter and not from the action.
    static TOOL_ACTION cursorUp;
    static TOOL_ACTION cursorDown;
    static TOOL_ACTION cursorLeft;
    static TOOL_ACTION cursorRight;
    static TOOL_ACTION cursorUpFast;
    static TOOL_ACTION cursorDownFast;
    static TOOL_ACTION cursorLeftFast;
    static TOOL_ACTION cursorRightFast;
    static TOOL_ACTION cursorClick;
    static TOOL_ACTION cursorDblClick;
    // Posted by CursorControl() after a keyboard move, so that previews can follow the cursor.
    static TOOL_ACTION refreshPreview;
    static TOOL_ACTION pinLibrary;
    static TOOL_ACTION unpinLibrary;
    static TOOL_ACTION showLibraryTree;
    static TOOL_ACTION hideLibraryTree;
    static TOOL_ACTION libraryTreeSearch;
    // A pan moves the view by ten grid steps. PanControl() accepts just the four plain directions,
    // not the FAST values.
    static TOOL_ACTION panUp;
    static TOOL_ACTION panDown;
    static TOOL_ACTION panLeft;
    static TOOL_ACTION panRight;
    // The fast grids are two indices kept in the window settings; gridFastCycle alternates between
    // them.
    static TOOL_ACTION gridFast1;
    static TOOL_ACTION gridFast2;
    static TOOL_ACTION gridFastCycle;
    // gridNext and gridPrev wrap around at the ends of the grid list.
    static TOOL_ACTION gridNext;
    static TOOL_ACTION gridPrev;
    // EditGridOrigin() runs this with the new origin as a VECTOR2D by value, so a handler has to
    // read that type.
    static TOOL_ACTION gridSetOrigin;
    static TOOL_ACTION gridResetOrigin;
    // Takes a zero-based int index into the grid list; values outside the list are clamped.
    static TOOL_ACTION gridPreset;
    static TOOL_ACTION toggleGrid;
    static TOOL_ACTION toggleGridOverrides;
    static TOOL_ACTION editGrids;
    static TOOL_ACTION editGridOrigin;
    // imperialUnits, mils and metricUnits share SwitchUnits(), which expects an EDA_UNITS
    // parameter.
    static TOOL_ACTION imperialUnits;
    static TOOL_ACTION mils;
    static TOOL_ACTION metricUnits;
    static TOOL_ACTION updateUnits;
    static TOOL_ACTION updatePreferences;
    static TOOL_ACTION selectColumns;
    // Swaps between the last imperial and the last metric unit in use, so a choice of mils can
    // survive a round trip.
    static TOOL_ACTION toggleUnits;
    static TOOL_ACTION togglePolarCoords;
    static TOOL_ACTION resetLocalCoords;
    // Flips whether the crosshairs are always shown; their shape is a separate setting.
    static TOOL_ACTION toggleCursor;
    // The three shapes exclude each other, since their handlers write the same m_crosshairMode
    // field.
    static TOOL_ACTION cursorSmallCrosshairs;
    static TOOL_ACTION cursorFullCrosshairs;
    static TOOL_ACTION cursor45Crosshairs;
    static TOOL_ACTION highContrastMode;
    static TOOL_ACTION highContrastModeCycle;
    static TOOL_ACTION toggleBoundingBoxes;
    // COMMON_TOOLS answers this by sending a cancel-tool event.
    static TOOL_ACTION selectionTool;
    static TOOL_ACTION measureTool;
    static TOOL_ACTION pickerTool;
    static TOOL_ACTION pickerSubTool;
    static TOOL_ACTION showProjectManager;
    static TOOL_ACTION show3DViewer;
    static TOOL_ACTION showSymbolBrowser;
    static TOOL_ACTION showSymbolEditor;
    static TOOL_ACTION showFootprintBrowser;
    static TOOL_ACTION showFootprintEditor;
    static TOOL_ACTION showCalculatorTools;
    static TOOL_ACTION showProperties;
    static TOOL_ACTION showDatasheet;
    static TOOL_ACTION updatePcbFromSchematic;
    static TOOL_ACTION updateSchematicFromPCB;
    static TOOL_ACTION openPreferences;
    static TOOL_ACTION configurePaths;
    static TOOL_ACTION showSymbolLibTable;
    static TOOL_ACTION showFootprintLibTable;
    static TOOL_ACTION showDesignBlockLibTable;
    static TOOL_ACTION help;
    static TOOL_ACTION about;
    static TOOL_ACTION listHotKeys;
    static TOOL_ACTION getInvolved;
    static TOOL_ACTION reportBug;
    static TOOL_ACTION ddAddLibrary;
    static TOOL_ACTION pluginsReload;
    static TOOL_ACTION embeddedFiles;
    static TOOL_ACTION removeFile;
    static TOOL_ACTION extractFile;
};


/// Notifications that tools send each other.
class EVENTS
{
public:
    // These are const and shared by all senders; a tool that has to attach data needs an event of
    // its own.
    static const TOOL_EVENT PointSelectedEvent;
    static const TOOL_EVENT SelectedEvent;
    static const TOOL_EVENT UnselectedEvent;
    static const TOOL_EVENT ClearedEvent;
    static const TOOL_EVENT ConnectivityChangedEvent;
    static const TOOL_EVENT ModifiedEvent;
    static const TOOL_EVENT MovedEvent;
    static const TOOL_EVENT InhibitEvent;
    static const TOOL_EVENT UninhibitEvent;
    static const TOOL_EVENT DisambiguateEvent;
    // Sent only when ApplyGrid() is told that the change came from a hotkey, so a choice made
    // through gridPreset does not raise it.
    static const TOOL_EVENT GridChangedByKeyEvent;
    static const TOOL_EVENT ContrastModeChangedByKeyEvent;
    static const TOOL_EVENT UndoRedoPostEventA;
    static const TOOL_EVENT UndoRedoPostEventB;
};

#endif
