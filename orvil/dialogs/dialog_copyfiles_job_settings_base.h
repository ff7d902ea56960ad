#ifndef DIALOG_COPYFILES_JOB_SETTINGS_BASE_H
#define DIALOG_COPYFILES_JOB_SETTINGS_BASE_H

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dialog_shim.h>

/// Layout of the copy-files job settings: source, destination sub-folder and two switches.
class DIALOG_COPYFILES_JOB_SETTINGS_BASE : public DIALOG_SHIM
{
public:
    DIALOG_COPYFILES_JOB_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                        const wxPoint& aPos = wxDefaultPosition,
                                        const wxSize& aSize = wxDefaultSize,
                                        long aStyle = wxDEFAULT_DIALOG_STYLE );
    ~DIALOG_COPYFILES_JOB_SETTINGS_BASE() override;

protected:
    virtual void OnGenerateErrorIfNoneCopiedToggled( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxStaticText*           m_textSource;
    wxTextCtrl*             m_textCtrlSource;
    wxStaticText*           m_textDestination;
    wxTextCtrl*             m_textCtrlDest;
    wxCheckBox*             m_cbGenerateError;
    wxCheckBox*             m_cbOverwrite;
    wxStdDialogButtonSizer* m_sdbSizer;
    wxButton*               m_sdbSizerOK;
    wxButton*               m_sdbSizerCancel;

private:
    void onGenerateErrorToggled( wxCommandEvent& aEvent ) { OnGenerateErrorIfNoneCopiedToggled( aEvent ); }
};

#endif
