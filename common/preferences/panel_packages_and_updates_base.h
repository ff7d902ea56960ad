/*
 * Declares the form's constructor and the controls that a derived page reaches as protected
 * members; as only pointers are held, code that calls a control includes its wx header itself.
 */
#ifndef PANEL_PACKAGES_AND_UPDATES_BASE_H
#define PANEL_PACKAGES_AND_UPDATES_BASE_H

#include <wx/panel.h>

class wxCheckBox;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

/// The form of the "Packages and Updates" preferences page.
class PANEL_PACKAGES_AND_UPDATES_BASE : public wxPanel
{
public:
    PANEL_PACKAGES_AND_UPDATES_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                                     const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxSize( -1, -1 ),
                                     long aStyle = wxTAB_TRAVERSAL, const wxString& aName = wxEmptyString );

protected:
    // The constructor sets these pointers. The panel destroys the windows as their parent, so a
    // derived class must not delete them.
    wxStaticText* m_generalHeading;
    wxStaticLine* m_generalLine;
    wxCheckBox*   m_checkAppUpdates;
    wxStaticText* m_packagesHeading;
    wxStaticLine* m_packagesLine;
    wxCheckBox*   m_checkPackageUpdates;
    wxStaticText* m_librariesHeading;
    wxStaticLine* m_librariesLine;
    wxCheckBox*   m_autoAddLibraries;
    wxCheckBox*   m_autoRemoveLibraries;
    wxStaticText* m_libraryPrefixLabel;
    wxTextCtrl*   m_libraryPrefix;
};

#endif
