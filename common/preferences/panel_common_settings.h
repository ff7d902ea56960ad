#ifndef PANEL_COMMON_SETTINGS_H
#define PANEL_COMMON_SETTINGS_H

#include <functional>

#include <preferences/panel_common_settings_base.h>

class COMMON_SETTINGS;
class ZOOM_CORRECTION_CTRL;
class wxFileDialog;

/// The "Common" preferences page: settings every program of the suite shares.
class PANEL_COMMON_SETTINGS : public PANEL_COMMON_SETTINGS_BASE
{
public:
    explicit PANEL_COMMON_SETTINGS( wxWindow* aParent );
    ~PANEL_COMMON_SETTINGS() override;

    bool TransferDataToWindow() override;

    /// Stores every control and saves the common settings file. Never refuses.
    bool TransferDataFromWindow() override;

    /// Shows the built-in defaults; writes nothing.
    void ResetPanel() override;

    /// Shows a file dialog modally; the chosen path, empty when cancelled. Replaced in tests.
    std::function<wxString( wxFileDialog& )> m_chooseFile;

protected:
    void OnBrowseTextEditor( wxCommandEvent& aEvent ) override;
    void OnPdfViewerChoice( wxCommandEvent& aEvent ) override;
    void OnBrowsePdfViewer( wxCommandEvent& aEvent ) override;
    void OnCanvasScaleAutomatic( wxCommandEvent& aEvent ) override;
    void OnCanvasScaleEdited( wxCommandEvent& aEvent );

    ZOOM_CORRECTION_CTRL* m_zoomCtrl;

private:
    void loadSettings( COMMON_SETTINGS* aSettings );
    void updatePdfViewerEnables();
    void setFileManagerRowShown( bool aShown );

    /// Edited by the zoom control when there are no common settings.
    double m_detachedZoomCorrection = 1.0;
};

#endif
