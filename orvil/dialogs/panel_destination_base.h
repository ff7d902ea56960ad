/*
 * Declares the base of a destination row with event handling in two layers. Events are bound to
 * the private lower-case handlers, which call the protected virtual ones, so a derived row
 * overrides a method and has no binding to manage.
 */
#ifndef PANEL_DESTINATION_BASE_H
#define PANEL_DESTINATION_BASE_H

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

class STD_BITMAP_BUTTON;

/// Layout of one destination row: type icon, description, status icon, path and the buttons.
class PANEL_DESTINATION_BASE : public wxPanel
{
public:
    PANEL_DESTINATION_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                            const wxSize& aSize = wxDefaultSize, long aStyle = wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
                            const wxString& aName = wxEmptyString );
    ~PANEL_DESTINATION_BASE() override;

protected:
    // The defaults skip the event, so wxWidgets goes on looking for another handler when a row
    // does not override them.
    virtual void OnRightDown( wxMouseEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnLastStatusClick( wxMouseEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnProperties( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnDelete( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnGenerate( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnOpenOutput( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // Protected so that a derived row can set icons, texts and enabled states; the panel destroys
    // the controls as their parent.
    wxStaticBitmap*    m_typeIcon;
    wxStaticText*      m_descriptionLabel;
    wxStaticBitmap*    m_statusIcon;
    wxStaticText*      m_pathLabel;
    STD_BITMAP_BUTTON* m_propertiesButton;
    STD_BITMAP_BUTTON* m_deleteButton;
    wxButton*          m_generateButton;
    STD_BITMAP_BUTTON* m_openOutputButton;

private:
    // Being non-virtual, these give Bind and Unbind the same target whatever a derived class
    // overrides.
    void onRightDown( wxMouseEvent& aEvent ) { OnRightDown( aEvent ); }
    void onLastStatusClick( wxMouseEvent& aEvent ) { OnLastStatusClick( aEvent ); }
    void onProperties( wxCommandEvent& aEvent ) { OnProperties( aEvent ); }
    void onDelete( wxCommandEvent& aEvent ) { OnDelete( aEvent ); }
    void onGenerate( wxCommandEvent& aEvent ) { OnGenerate( aEvent ); }
    void onOpenOutput( wxCommandEvent& aEvent ) { OnOpenOutput( aEvent ); }
};

#endif
