#ifndef PANEL_PLUGIN_SETTINGS_H
#define PANEL_PLUGIN_SETTINGS_H

#include <wx/panel.h>

/// The "Plugins" preferences page.
class PANEL_PLUGIN_SETTINGS : public wxPanel
{
public:
    explicit PANEL_PLUGIN_SETTINGS( wxWindow* aParent );
};

#endif
