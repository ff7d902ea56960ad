#ifndef PANEL_COMMON_SETTINGS_H
#define PANEL_COMMON_SETTINGS_H

#include <wx/panel.h>

/// The "Common" preferences page.
class PANEL_COMMON_SETTINGS : public wxPanel
{
public:
    explicit PANEL_COMMON_SETTINGS( wxWindow* aParent );
};

#endif
