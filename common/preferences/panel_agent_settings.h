#ifndef PANEL_AGENT_SETTINGS_H
#define PANEL_AGENT_SETTINGS_H

#include <wx/panel.h>

/// The "Agent" preferences page.
class PANEL_AGENT_SETTINGS : public wxPanel
{
public:
    explicit PANEL_AGENT_SETTINGS( wxWindow* aParent );
};

#endif
