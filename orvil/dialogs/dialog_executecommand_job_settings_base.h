/*
 * Declares the widgets and the two overridable handlers through which this layout serves the
 * dialog derived from it. An event goes from its widget to a private non-virtual forwarder, which
 * calls the protected virtual, so an override takes effect without a binding of its own.
 */
#ifndef DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE_H
#define DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE_H

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <dialog_shim.h>

class WX_GRID;

/// Layout of the execute-command job settings: the command, output recording and the table of
/// text variables the command can use.
class DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE : public DIALOG_SHIM
{
public:
    DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                             const wxPoint& aPos = wxDefaultPosition,
                                             const wxSize& aSize = wxDefaultSize,
                                             long aStyle = wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX
                                                           | wxRESIZE_BORDER | wxSYSTEM_MENU );
    ~DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE() override;

protected:
    // Runs when the user clicks the check box but not when code calls SetValue(), so a derived
    // class that loads a job has to update dependent state itself.
    virtual void OnRecordOutputToggled( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    // Skip() lets the grid's own size handling run too; an override that leaves it out stops that.
    virtual void OnVariableGridSize( wxSizeEvent& aEvent ) { aEvent.Skip(); }

    wxStaticText*           m_textCommand;
    wxStyledTextCtrl*       m_textCtrlCommand;
    wxStaticText*           m_textOutputPath;
    wxTextCtrl*             m_textCtrlOutputPath;
    wxCheckBox*             m_cbRecordOutput;
    wxCheckBox*             m_cbIgnoreExitCode;
    WX_GRID*                m_path_subs_grid;
    wxStdDialogButtonSizer* m_sdbSizer;
    wxButton*               m_sdbSizerOK;
    wxButton*               m_sdbSizerCancel;

private:
    void onRecordOutputToggled( wxCommandEvent& aEvent ) { OnRecordOutputToggled( aEvent ); }
    void onVariableGridSize( wxSizeEvent& aEvent ) { OnVariableGridSize( aEvent ); }
};

#endif
