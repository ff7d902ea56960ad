#ifndef ORVIL_MANAGER_ACTIONS_H
#define ORVIL_MANAGER_ACTIONS_H

#include <tool/actions.h>

/**
 * The project manager's own actions; every name begins with "orvil.Control.". Editor actions carry
 * the FRAME_T they open; program actions a wxString pointer (null: the caller gave no file);
 * viewDroppedGerbers a pointer to an argument vector (program first); the sub-board actions
 * openSubProjectSchematicById and openSubProjectPcbById are run with the sub-board's QOID.
 */
class ORVIL_MANAGER_ACTIONS : public ACTIONS
{
public:
    static TOOL_ACTION newProject;
    static TOOL_ACTION newFromRepository;
    static TOOL_ACTION newJobs;
    static TOOL_ACTION viewJobsets;
    static TOOL_ACTION openDemoProject;
    static TOOL_ACTION manageSubBoards;
    static TOOL_ACTION syncCrossBoardNets;
    static TOOL_ACTION switchSubBoard;
    static TOOL_ACTION spawnPeerSchematic;
    static TOOL_ACTION editMultiBoardSchematic;
    static TOOL_ACTION openSubProjectSchematicById;
    static TOOL_ACTION openSubProjectPcbById;
    static TOOL_ACTION openAssemblyViewer;
    static TOOL_ACTION openProject;
    static TOOL_ACTION openJobset;
    static TOOL_ACTION closeProject;
    static TOOL_ACTION loadProject;
    static TOOL_ACTION viewDroppedGerbers;
    static TOOL_ACTION editSchematic;
    static TOOL_ACTION editSymbols;
    static TOOL_ACTION editPCB;
    static TOOL_ACTION editFootprints;
    static TOOL_ACTION viewGerbers;
    static TOOL_ACTION convertImage;
    static TOOL_ACTION showCalculator;
    static TOOL_ACTION editDrawingSheet;
    static TOOL_ACTION pluginContentManager;
    static TOOL_ACTION openTextEditor;
    static TOOL_ACTION editOtherSch;
    static TOOL_ACTION editOtherPCB;
    static TOOL_ACTION archiveProject;
    static TOOL_ACTION unarchiveProject;
    static TOOL_ACTION openProjectDirectory;
    static TOOL_ACTION restoreLocalHistory;
    static TOOL_ACTION showLocalHistory;
    static TOOL_ACTION showAiAssistant;
    static TOOL_ACTION showVersionControl;
    static TOOL_ACTION showTerminal;
    static TOOL_ACTION checkForUpdate;
};

#endif
