/*
 * Declares the controls of the progress window and the two button handlers a derived class
 * overrides.
 */
#ifndef DIALOG_PCM_PROGRESS_BASE_H
#define DIALOG_PCM_PROGRESS_BASE_H

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

class WX_HTML_REPORT_BOX;

/// Layout of the package progress window: download box, overall gauge, details log and buttons.
class DIALOG_PCM_PROGRESS_BASE : public wxDialog
{
public:
    // The default style has a caption but no close box or resize border, which leaves the buttons
    // as the way out.
    DIALOG_PCM_PROGRESS_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                              const wxString& aTitle = _( "Applying Package Changes" ),
                              const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxSize( 600, 500 ),
                              long aStyle = wxCAPTION );
    ~DIALOG_PCM_PROGRESS_BASE() override;

protected:
    // Skipping passes the click on to wxDialog, which by default ends the dialog for these ids; an
    // override that must keep the window open leaves out Skip().
    virtual void OnCancelButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnCloseButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxPanel*            m_panelDownload;
    wxStaticText*       m_downloadText;
    wxGauge*            m_downloadGauge;
    wxPanel*            m_panelMain;
    wxGauge*            m_overallGauge;
    WX_HTML_REPORT_BOX* m_reporter;
    wxButton*           m_buttonCancel;
    wxButton*           m_buttonClose;
};

#endif
