#ifndef DIALOG_LIST_HOTKEYS_H
#define DIALOG_LIST_HOTKEYS_H

#include <vector>

#include <dialog_shim.h>

class EDA_BASE_FRAME;
class PANEL_HOTKEYS_EDITOR;
class TOOL_ACTION;

/**
 * The read-only "Hotkey List": the hot keys of the project manager (when it runs in this process)
 * and of the schematic, board, Gerber and drawing-sheet editor modules, with the keys of the
 * user's hotkey file. The switchboard comes from the parent frame; modules not loaded yet are
 * loaded, and a module the switchboard cannot provide adds nothing.
 */
class DIALOG_LIST_HOTKEYS : public DIALOG_SHIM
{
public:
    explicit DIALOG_LIST_HOTKEYS( EDA_BASE_FRAME* aParent );

    /// Fills the page from the collected actions, read-only rows included.
    bool TransferDataToWindow() override;

    /// Writes the shown keys into the actions and then into the user's hotkey file.
    bool TransferDataFromWindow() override;

    const std::vector<TOOL_ACTION*>& GetActionList() const;
    PANEL_HOTKEYS_EDITOR*            GetHotkeysPanel() const { return m_hotkeysPanel; }

private:
    PANEL_HOTKEYS_EDITOR* m_hotkeysPanel;
};


/// Shows the hot key list for aParent, modally.
void ShowHotkeyListDialog( EDA_BASE_FRAME* aParent );

#endif
