/*
 * Declares the maintenance form, whose controls are protected so that a derived page can read and
 * set them. The clicks arrive through four virtual handlers that a derived page overrides.
 */
#ifndef PANEL_MAINTENANCE_BASE_H
#define PANEL_MAINTENANCE_BASE_H

#include <dialogs/resettable_panel.h>

class wxButton;
class wxSpinCtrl;
class wxStaticText;

/// Form of the "Maintenance" page: the 3D cache age and four housekeeping buttons.
class PANEL_MAINTENANCE_BASE : public RESETTABLE_PANEL
{
public:
    PANEL_MAINTENANCE_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                            const wxSize& aSize = wxSize( -1, -1 ), long aStyle = wxTAB_TRAVERSAL,
                            const wxString& aName = wxEmptyString );

    ~PANEL_MAINTENANCE_BASE() override;

protected:
    wxButton*     m_resetDontShowAgain;
    wxButton*     m_resetDialogStates;
    wxButton*     m_resetAll;
    wxStaticText* m_cacheDurationLabel;
    wxSpinCtrl*   m_cacheDuration;
    wxStaticText* m_cacheDurationUnits;
    wxButton*     m_clearFileHistory;

    // These defaults handle nothing: skipping lets the event travel on to the parent windows. They
    // are virtual but not pure, so a derived page may override just the ones it needs.
    virtual void onClearRecentFiles( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void onResetDoNotShowAgain( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void onResetDialogStates( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void onResetAllSettings( wxCommandEvent& aEvent ) { aEvent.Skip(); }
};

#endif
