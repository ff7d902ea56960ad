#ifndef DIALOG_LIST_HOTKEYS_H
#define DIALOG_LIST_HOTKEYS_H

#include <vector>

#include <dialog_shim.h>
#include <hotkeys/hotkey_store.h>

class EDA_BASE_FRAME;
class TOOL_ACTION;
class WIDGET_HOTKEY_LIST;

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

    /// Fills the store from the collected actions, read-only rows included, and the tree from it.
    bool TransferDataToWindow() override;

    /// Writes the shown keys into the actions and then into the user's hotkey file.
    bool TransferDataFromWindow() override;

    const std::vector<TOOL_ACTION*>& GetActionList() const { return m_actions; }
    HOTKEY_STORE&                    GetHotkeyStore() { return m_hotkeyStore; }
    WIDGET_HOTKEY_LIST*              GetHotkeyList() const { return m_hotkeyList; }

private:
    std::vector<TOOL_ACTION*> m_actions; ///< not owned
    HOTKEY_STORE              m_hotkeyStore;
    WIDGET_HOTKEY_LIST*       m_hotkeyList;
};


/// Shows the hot key list for aParent, modally.
void ShowHotkeyListDialog( EDA_BASE_FRAME* aParent );

#endif
