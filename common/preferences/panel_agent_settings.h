#ifndef PANEL_AGENT_SETTINGS_H
#define PANEL_AGENT_SETTINGS_H

#include <dialogs/resettable_panel.h>

class wxCheckBox;

/// The "Agent" preferences page: whether the agent's changes show on the canvas and whether the
/// editor follows the agent to another sheet.
class PANEL_AGENT_SETTINGS : public RESETTABLE_PANEL
{
public:
    explicit PANEL_AGENT_SETTINGS( wxWindow* aParent );

    bool TransferDataToWindow() override;

    /// Stores both switches; switching the overlays from on to off clears the active overlay.
    bool TransferDataFromWindow() override;

    void ResetPanel() override;

private:
    wxCheckBox* m_showDiffOverlays;
    wxCheckBox* m_followSheetNavigation;
};

#endif
