#ifndef PANEL_MAINTENANCE_H
#define PANEL_MAINTENANCE_H

#include <preferences/panel_maintenance_base.h>

class EDA_BASE_FRAME;

/// The "Maintenance" preferences page, for the frame that opened the preferences. Its buttons
/// act (and save) at once; only the cache age waits for the page to be stored.
class PANEL_MAINTENANCE : public PANEL_MAINTENANCE_BASE
{
public:
    PANEL_MAINTENANCE( wxWindow* aParent, EDA_BASE_FRAME* aFrame );

    EDA_BASE_FRAME* GetFrame() const { return m_frame; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    /// Shows the default cache age; changes no setting.
    void ResetPanel() override;

protected:
    void onClearRecentFiles( wxCommandEvent& aEvent ) override;
    void onResetDoNotShowAgain( wxCommandEvent& aEvent ) override;
    void onResetDialogStates( wxCommandEvent& aEvent ) override;
    void onResetAllSettings( wxCommandEvent& aEvent ) override;

private:
    /// Shows aMessage in the preferences dialog's message bar, when the page is in one.
    void showMessage( const wxString& aMessage );

    EDA_BASE_FRAME* m_frame;
};

#endif
