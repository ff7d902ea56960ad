#ifndef PANEL_HOTKEYS_EDITOR_H
#define PANEL_HOTKEYS_EDITOR_H

#include <vector>

#include <wx/panel.h>

class EDA_BASE_FRAME;
class TOOL_ACTION;

/// The "Hotkeys" preferences page: edits the hot keys of the actions its creator lists, and
/// writes them to the user's hotkey file when the dialog is accepted.
class PANEL_HOTKEYS_EDITOR : public wxPanel
{
public:
    PANEL_HOTKEYS_EDITOR( EDA_BASE_FRAME* aFrame, wxWindow* aParent, bool aReadOnly );

    /// The actions the page edits; the creator fills it before the page is first shown.
    std::vector<TOOL_ACTION*>& GetActionList() { return m_actions; }

    bool TransferDataFromWindow() override;

private:
    EDA_BASE_FRAME*           m_frame;
    std::vector<TOOL_ACTION*> m_actions;
};

#endif
