/*
 * Declares the tile's widgets and its four overridable event handlers, which the constructor binds
 * and which by default only skip the event.
 */
#ifndef PANEL_PACKAGE_BASE_H
#define PANEL_PACKAGE_BASE_H

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

class SPLIT_BUTTON;

/// Layout of a package tile: icon, name, description and the state buttons.
class PANEL_PACKAGE_BASE : public wxPanel
{
public:
    PANEL_PACKAGE_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                        const wxSize& aSize = wxDefaultSize, long aStyle = wxBORDER_NONE | wxTAB_TRAVERSAL,
                        const wxString& aName = wxEmptyString );
    ~PANEL_PACKAGE_BASE() override;

protected:
    // Skipping lets wxWidgets go on looking for another handler; an override that omits it ends
    // the processing there.
    virtual void OnTileClick( wxMouseEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnTilePaint( wxPaintEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnTileResize( wxSizeEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnActionButtonClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxStaticBitmap* m_iconBitmap;
    wxStaticText*   m_nameText;
    // Owned by the sizer tree, unlike the controls, which are child windows of the panel.
    wxBoxSizer*     m_descriptionSizer;
    wxStaticText*   m_descriptionText;
    wxButton*       m_stateButton;
    SPLIT_BUTTON*   m_stateSplitButton;
};

#endif
