/*
 * Declares the form's controls as protected members, which the constructor creates and a derived
 * page reads and sets.
 */
#ifndef PANEL_SPACEMOUSE_BASE_H
#define PANEL_SPACEMOUSE_BASE_H

#include <dialogs/resettable_panel.h>

class wxCheckBox;
class wxSlider;

/// Form of the "SpaceMouse" page: the 3D mouse's speeds and directions.
class PANEL_SPACEMOUSE_BASE : public RESETTABLE_PANEL
{
public:
    PANEL_SPACEMOUSE_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                           const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
                           const wxString& aName = wxEmptyString );

protected:
    // Each of these is created as a child window of the panel, which destroys it; do not delete
    // them.
    wxSlider*   m_rotationSpeed;
    wxCheckBox* m_reverseRotation;
    wxSlider*   m_panSpeed;
    wxCheckBox* m_reversePanY;
    wxCheckBox* m_reversePanX;
    wxCheckBox* m_reverseZoom;
};

#endif
