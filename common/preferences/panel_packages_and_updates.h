#ifndef PANEL_PACKAGES_AND_UPDATES_H
#define PANEL_PACKAGES_AND_UPDATES_H

#include <wx/panel.h>

/// The "Packages and Updates" preferences page.
class PANEL_PACKAGES_AND_UPDATES : public wxPanel
{
public:
    explicit PANEL_PACKAGES_AND_UPDATES( wxWindow* aParent );
};

#endif
