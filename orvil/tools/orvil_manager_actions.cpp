/*
 * Defines the project manager's commands as static TOOL_ACTION objects, each built from a chain of
 * TOOL_ACTION_ARGS setters. ORVIL_MANAGER_CONTROL::setTransitions ties every one of them to a
 * handler through MakeEvent(), so a new action needs a declaration in the class, a definition here
 * and a line there. The value given to Parameter() is the default, and its type must be the one
 * the handler asks the event for. C++ constructs these objects from top to bottom, so moving a
 * definition changes when it is constructed.
 */
#include <tools/orvil_manager_actions.h>

#include <vector>

#include <bitmaps.h>
#include <frame_type.h>

namespace
{
/// The default of the actions that take a file name or command: none given.
wxString* const NO_FILE = nullptr;
} // namespace

// Defined in the order in which they join the action list.

TOOL_ACTION ORVIL_MANAGER_ACTIONS::newProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.newProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'N' )
        .LegacyHotkeyName( "New Project" )
        .FriendlyName( "New Project..." )
        .Tooltip( "Create a new project based on an existing project" )
        .Icon( BITMAPS::new_document ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::newFromRepository( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.newFromRepository" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Clone Project From Repository" )
        .FriendlyName( "Clone Project from Repository..." )
        .Icon( BITMAPS::import_project ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::newJobs( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.newJobs" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "New Jobset File" )
        .FriendlyName( "New Jobset File..." )
        .Icon( BITMAPS::new_library ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::viewJobsets( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.viewJobsets" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "View Jobsets..." )
        .Tooltip( "Browse jobsets defined in this project and open one in its own window" )
        .Icon( BITMAPS::plot ) );

// Ends in the same dialog as openProject; only the start folder differs, the stock demos instead
// of the frame's GetMruPath().
TOOL_ACTION ORVIL_MANAGER_ACTIONS::openDemoProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openDemoProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Open Demo Project" )
        .FriendlyName( "Open Demo Project..." )
        .Icon( BITMAPS::show_project_manager ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::manageSubBoards( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.manageSubBoards" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Manage Sub-Boards..." )
        .Tooltip( "Add, remove, or inspect sub-boards in this multi-board project" )
        .Icon( BITMAPS::new_document ) );

// The nets go one way, from the multi-board schematic to the boards. The definition carries no
// sub-board, as the tooltip speaks of each sub-project.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::syncCrossBoardNets( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.syncCrossBoardNets" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Sync Cross-Board Nets to PCBs" )
        .Tooltip( "Write the multi-board schematic's cross-board nets into each sub-project's PCB connector pads" )
        .Icon( BITMAPS::update_pcb_from_schematic ) );

// Carries no sub-board, so SwitchSubBoard has to find out the wanted one itself, unlike the two
// actions ending in ById, which are run with a QOID.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::switchSubBoard( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.switchSubBoard" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Switch Sub-Board..." )
        .Tooltip( "Switch the active sub-project within this multi-board project" )
        .Icon( BITMAPS::open ) );

// Carries no identifier either: by its tooltip it takes the first sub-board. To open a particular
// one, run openSubProjectSchematicById.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::spawnPeerSchematic( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.spawnPeerSchematic" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open Sub-Board Schematic in New Window" )
        .Tooltip( "Open the first sub-board's schematic in a new editor window alongside the current project. Container project stays active." )
        .Icon( BITMAPS::editor ) );

// Has a handler of its own and no frame type, so it is not bound to ShowPlayer as editSchematic
// is.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editMultiBoardSchematic" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Multi-Board Schematic" )
        .Tooltip( "Open the multi-board schematic (module blocks for each sub-project)" )
        .Icon( BITMAPS::group ) );

// There is no default for the sub-board: whoever runs this has to pass its QOID along, which a
// plain hotkey would not do.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::openSubProjectSchematicById( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openSubProjectSchematicById" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open Sub-Board Schematic" )
        .Tooltip( "Open a specific sub-board's schematic editor by UUID" )
        .Icon( BITMAPS::editor ) );

// The board counterpart of the action above, run with the same kind of QOID but bound to
// OpenSubProjectPcbById.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::openSubProjectPcbById( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openSubProjectPcbById" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open Sub-Board PCB" )
        .Tooltip( "Open a specific sub-board's PCB editor by UUID" )
        .Icon( BITMAPS::show_footprint_browser ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openAssemblyViewer( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openAssemblyViewer" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "3D Assembly Viewer" )
        .Tooltip( "Open the 3D assembly viewer for this multi-board project" )
        .Icon( BITMAPS::viewer_3d ) );

// The default hotkeys in this file are Ctrl with N, O, E, L, P, F, G, B, Y, M and K, each used
// once; a new one has to avoid these.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::openProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'O' )
        .LegacyHotkeyName( "Open Project" )
        .FriendlyName( "Open Project..." )
        .Icon( BITMAPS::open ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openJobset( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openJobset" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Open Jobset File" )
        .FriendlyName( "Open Jobset File..." )
        .Icon( BITMAPS::plot ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::closeProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.closeProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Close Project" )
        .FriendlyName( "Close Project" )
        .Icon( BITMAPS::cancel ) );

// Has no label, icon or hotkey and needs a path from the code that runs it. The cast gives the
// null a type: a bare nullptr would be a std::nullptr_t and not the wxString* that LoadProject
// asks for. With the null default nothing is loaded. A passed string has to live until the handler
// has read it.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::loadProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.loadProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Parameter( static_cast<wxString*>( nullptr ) ) );

// Carries a pointer to a command line: of { viewer, a.gbr, b.gbr } the first entry is the program
// to run and the other two are its files. A null pointer or an empty vector starts nothing. The
// vector stays the caller's and is only read.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::viewDroppedGerbers( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.viewDroppedGerbers" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Parameter( static_cast<std::vector<wxString>*>( nullptr ) ) );

// FRAME_SCH sets this apart from the other actions bound to ShowPlayer, which are editSymbols,
// editPCB, editFootprints, showAiAssistant and showVersionControl. Each of the six therefore needs
// its own frame type.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::editSchematic( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editSchematic" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Flags( AF_NONE )
        .DefaultHotkey( MD_CTRL + 'E' )
        .LegacyHotkeyName( "Run Tesmor" )
        .FriendlyName( "Schematic Editor" )
        .Tooltip( "Edit schematic in schematic editor" )
        .Icon( BITMAPS::show_schematic_editor )
        .Parameter( FRAME_SCH ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::editSymbols( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editSymbols" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Flags( AF_NONE )
        .DefaultHotkey( MD_CTRL + 'L' )
        .LegacyHotkeyName( "Run LibEdit" )
        .FriendlyName( "Symbol Editor" )
        .Tooltip( "Create, delete and edit schematic symbols" )
        .Icon( BITMAPS::show_symbol_editor )
        .Parameter( FRAME_SYMBOL_EDITOR ) );

// A copied block needs its Parameter() changed as well as its texts: the frame type stands for the
// window to open, and a wrong one still compiles.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::editPCB( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editPCB" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Flags( AF_NONE )
        .DefaultHotkey( MD_CTRL + 'P' )
        .LegacyHotkeyName( "Run Brayce" )
        .FriendlyName( "PCB Editor" )
        .Tooltip( "Edit PCB in PCB editor" )
        .Icon( BITMAPS::show_pcb_editor )
        .Parameter( FRAME_PCB_EDITOR ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::editFootprints( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editFootprints" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Flags( AF_NONE )
        .DefaultHotkey( MD_CTRL + 'F' )
        .LegacyHotkeyName( "Run FpEditor" )
        .FriendlyName( "Footprint Editor" )
        .Tooltip( "Create, delete and edit PCB footprints" )
        .Icon( BITMAPS::show_footprint_editor )
        .Parameter( FRAME_FOOTPRINT_EDITOR ) );

// One of seven actions bound to Execute. NO_FILE is a typed null pointer, so the event holds a
// wxString* even when the caller gives no file. viewDroppedGerbers is separate, as it brings a
// whole argument vector to a handler of its own.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::viewGerbers( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.viewGerbers" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'G' )
        .LegacyHotkeyName( "Run Glenvo" )
        .FriendlyName( "Gerber Viewer" )
        .Tooltip( "Preview Gerber output files" )
        .Icon( BITMAPS::show_gerber_viewer )
        .Parameter( NO_FILE ) );

// Has the same handler and the same null default as viewGerbers, so without a file Execute can
// tell the two apart only by which action the event came from.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::convertImage( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.convertImage" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'B' )
        .LegacyHotkeyName( "Run Pixmold" )
        .FriendlyName( "Image Converter" )
        .Tooltip( "Convert bitmap images to schematic or PCB components" )
        .Icon( BITMAPS::show_image_converter )
        .Parameter( NO_FILE ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::showCalculator( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showCalculator" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .LegacyHotkeyName( "Run Numoro" )
        .FriendlyName( "Calculator Tools" )
        .Tooltip( "Run component calculations, track width calculations, etc." )
        .Icon( BITMAPS::show_calculator_tools )
        .Parameter( NO_FILE ) );

// An editor by name, yet bound to Execute: it carries a wxString pointer and not a frame type, so
// it cannot move to ShowPlayer without a change of Parameter().
TOOL_ACTION ORVIL_MANAGER_ACTIONS::editDrawingSheet( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editDrawingSheet" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'Y' )
        .LegacyHotkeyName( "Run Pagrin" )
        .FriendlyName( "Drawing Sheet Editor" )
        .Tooltip( "Edit drawing sheet borders and title block" )
        .Icon( BITMAPS::show_drawing_sheet_editor )
        .Parameter( NO_FILE ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::pluginContentManager( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.pluginContentManager" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'M' )
        .FriendlyName( "Plugin and Content Manager" )
        .Tooltip( "Run Plugin and Content Manager" )
        .Icon( BITMAPS::show_plugin_manager ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openTextEditor( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openTextEditor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open Text Editor" )
        .Tooltip( "Launch preferred text editor" )
        .Icon( BITMAPS::open_with_text_editor )
        .Parameter( NO_FILE ) );

// Without label, icon or hotkey, like loadProject. It goes to Execute with a file name, while
// editSchematic goes to ShowPlayer with a frame type.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::editOtherSch( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editOtherSch" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Parameter( NO_FILE ) );

// The board counterpart of editOtherSch, with the same handler and the same null default.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::editOtherPCB( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editOtherPCB" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .Parameter( NO_FILE ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::archiveProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.archiveProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Archive Project..." )
        .Tooltip( "Archive all project files" )
        .Icon( BITMAPS::save_copy ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::unarchiveProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.unarchiveProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Unarchive Project..." )
        .Tooltip( "Unarchive project files from zip archive" )
        .Icon( BITMAPS::paste ) );

// The name has a capital O in "OpenProjectDirectory", unlike the member and the other names here,
// so a lookup by text has to use this spelling. The handler is ExploreProject, which hands the
// project path to LaunchExternal.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::openProjectDirectory( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.OpenProjectDirectory" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Browse Project Files" )
        .Tooltip( "Open project directory in file explorer" )
        .Icon( BITMAPS::open_directory ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::restoreLocalHistory( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.restoreLocalHistory" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Restore Project from Local History..." )
        .Tooltip( "Restore project files from local history" )
        .Icon( BITMAPS::undo ) );

// A toggle in spite of its name: the handler calls the frame's ToggleLocalHistory, so running it
// while the panel is shown hides it.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::showLocalHistory( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showLocalHistory" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Local History" )
        .Tooltip( "Show or hide local history panel" )
        .Icon( BITMAPS::revert ) );

// Shown to the user as "Agent", although the member and the name say showAiAssistant. It is bound
// to ShowPlayer like the schematic and board editors, with FRAME_AGENT for the window.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::showAiAssistant( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showAiAssistant" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'K' )
        .LegacyHotkeyName( "Show Agent" )
        .FriendlyName( "Agent" )
        .Tooltip( "Open Agent" )
        .Icon( BITMAPS::show_agent )
        .Parameter( FRAME_AGENT ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::showVersionControl( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showVersionControl" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Version Control" )
        .Tooltip( "Manage project version history, commit, push, and pull changes" )
        .Icon( BITMAPS::show_version_control )
        .Parameter( FRAME_VCS ) );

// Carries a frame type like the two actions above, but is bound to ShowTerminal instead of
// ShowPlayer.
TOOL_ACTION ORVIL_MANAGER_ACTIONS::showTerminal( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showTerminal" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Terminal" )
        .Tooltip( "Open Terminal" )
        .Icon( BITMAPS::show_terminal )
        .Parameter( FRAME_TERMINAL ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::checkForUpdate( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.checkForUpdate" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Check for Updates..." )
        .Tooltip( "Check for a newer version of Nuv" )
        .Icon( BITMAPS::software_update ) );
