#ifndef PANEL_SPACEMOUSE_H
#define PANEL_SPACEMOUSE_H

#include <wx/panel.h>

/// The "SpaceMouse" preferences page.
class PANEL_SPACEMOUSE : public wxPanel
{
public:
    explicit PANEL_SPACEMOUSE( wxWindow* aParent );
};

#endif
