#ifndef PANEL_MOUSE_SETTINGS_H
#define PANEL_MOUSE_SETTINGS_H

#include <wx/panel.h>

/// The "Mouse and Touchpad" preferences page.
class PANEL_MOUSE_SETTINGS : public wxPanel
{
public:
    explicit PANEL_MOUSE_SETTINGS( wxWindow* aParent );
};

#endif
