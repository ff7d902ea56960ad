#include <tools/orvil_manager_actions.h>

#include <bitmaps.h>

TOOL_ACTION ORVIL_MANAGER_ACTIONS::newProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.newProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'N' )
        .FriendlyName( "New Project..." )
        .Tooltip( "Create a new project" )
        .Icon( BITMAPS::new_document ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::newFromRepository( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.newFromRepository" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Clone Project from Repository..." )
        .Tooltip( "Clone a project from an existing repository" )
        .Icon( BITMAPS::show_version_control ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openDemoProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openDemoProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open Demo Project..." )
        .Tooltip( "Open a demo project" )
        .Icon( BITMAPS::open ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'O' )
        .FriendlyName( "Open Project..." )
        .Tooltip( "Open an existing project" )
        .Icon( BITMAPS::open ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::loadProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.loadProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Load Project" )
        .Tooltip( "Open the given project file" ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::closeProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.closeProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Close Project" )
        .Tooltip( "Close the current project" )
        .Icon( BITMAPS::cancel ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::restoreLocalHistory( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.restoreLocalHistory" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Restore Project from Local History..." )
        .Tooltip( "Restore the project's files from a snapshot of its local history" )
        .Icon( BITMAPS::undo ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::archiveProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.archiveProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Archive Project..." )
        .Tooltip( "Archive all needed project files into a zip archive" )
        .Icon( BITMAPS::save_copy ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::unarchiveProject( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.unarchiveProject" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Unarchive Project..." )
        .Tooltip( "Unarchive project files from a zip archive" )
        .Icon( BITMAPS::open ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::showLocalHistory( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showLocalHistory" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Local History" )
        .Tooltip( "Show or hide the project's local history" )
        .Icon( BITMAPS::revert ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openAssemblyViewer( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openAssemblyViewer" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "3D Assembly Viewer" )
        .Tooltip( "Show the boards of a multi-board project assembled in 3D" )
        .Icon( BITMAPS::viewer_3d ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::viewJobsets( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.viewJobsets" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "View Jobsets..." )
        .Tooltip( "Show the project's job sets" )
        .Icon( BITMAPS::plot ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::newJobs( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.newJobs" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "New Jobset File..." )
        .Tooltip( "Create a new job set file" )
        .Icon( BITMAPS::new_document ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openJobset( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openJobset" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open Jobset File..." )
        .Tooltip( "Open an existing job set file" )
        .Icon( BITMAPS::open ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::manageSubBoards( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.manageSubBoards" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Manage Sub-Boards..." )
        .Tooltip( "Add, remove and rename the boards of a multi-board project" )
        .Icon( BITMAPS::show_pcb_editor ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openTextEditor( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.openTextEditor" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Open Text Editor" )
        .Tooltip( "Launch the preferred text editor" )
        .Icon( BITMAPS::open_with_text_editor ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::openProjectDirectory( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.OpenProjectDirectory" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Browse Project Files" )
        .Tooltip( "Open the project folder in the file browser" )
        .Icon( BITMAPS::open_directory ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::showAiAssistant( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showAiAssistant" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Agent" )
        .Tooltip( "Open the design agent" )
        .Icon( BITMAPS::show_agent ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::editSchematic( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editSchematic" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'E' )
        .FriendlyName( "Schematic Editor" )
        .Tooltip( "Edit the project schematic" )
        .Icon( BITMAPS::show_schematic_editor ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::editSymbols( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editSymbols" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'L' )
        .FriendlyName( "Symbol Editor" )
        .Tooltip( "Edit global and/or project schematic symbol libraries" )
        .Icon( BITMAPS::show_symbol_editor ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::editPCB( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editPCB" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'P' )
        .FriendlyName( "PCB Editor" )
        .Tooltip( "Edit the project PCB design" )
        .Icon( BITMAPS::show_pcb_editor ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::editFootprints( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editFootprints" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'F' )
        .FriendlyName( "Footprint Editor" )
        .Tooltip( "Edit global and/or project PCB footprint libraries" )
        .Icon( BITMAPS::show_footprint_editor ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::viewGerbers( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.viewGerbers" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'G' )
        .FriendlyName( "Gerber Viewer" )
        .Tooltip( "Preview Gerber files" )
        .Icon( BITMAPS::show_gerber_viewer ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::viewDroppedGerbers( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.viewDroppedGerbers" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "View Dropped Gerbers" )
        .Tooltip( "Show the dropped Gerber and drill files in the Gerber viewer" ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::convertImage( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.convertImage" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'B' )
        .FriendlyName( "Image Converter" )
        .Tooltip( "Convert bitmap images to schematic symbols or PCB footprints" )
        .Icon( BITMAPS::show_image_converter ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::showCalculator( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showCalculator" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Calculator Tools" )
        .Tooltip( "Run component calculations, track width calculations, etc." )
        .Icon( BITMAPS::show_calculator_tools ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::editDrawingSheet( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.editDrawingSheet" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'Y' )
        .FriendlyName( "Drawing Sheet Editor" )
        .Tooltip( "Edit drawing sheet borders and title blocks for use in schematics and PCB designs" )
        .Icon( BITMAPS::show_drawing_sheet_editor ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::pluginContentManager( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.pluginContentManager" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( MD_CTRL + 'M' )
        .FriendlyName( "Plugin and Content Manager" )
        .Tooltip( "Run the plugin and content manager" )
        .Icon( BITMAPS::show_plugin_manager ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::showTerminal( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showTerminal" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Terminal" )
        .Tooltip( "Open the terminal window" )
        .Icon( BITMAPS::show_terminal ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::showVersionControl( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.showVersionControl" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Version Control" )
        .Tooltip( "Open the version-control window" )
        .Icon( BITMAPS::show_version_control ) );

TOOL_ACTION ORVIL_MANAGER_ACTIONS::checkForUpdate( TOOL_ACTION_ARGS()
        .Name( "orvil.Control.checkForUpdate" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .FriendlyName( "Check for Updates..." )
        .Tooltip( "Check whether a newer version is available" )
        .Icon( BITMAPS::software_update ) );
