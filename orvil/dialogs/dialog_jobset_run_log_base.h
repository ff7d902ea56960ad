/*
 * Declares the run log's widgets and the virtual handlers bound to them in the constructor. A
 * derived class changes the behaviour by overriding a handler and needs no binding of its own.
 */
#ifndef DIALOG_JOBSET_RUN_LOG_BASE_H
#define DIALOG_JOBSET_RUN_LOG_BASE_H

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dialog_shim.h>

/// Layout of the run log: the destination, the list of jobs and the selected job's messages.
class DIALOG_JOBSET_RUN_LOG_BASE : public DIALOG_SHIM
{
public:
    DIALOG_JOBSET_RUN_LOG_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                                long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    ~DIALOG_JOBSET_RUN_LOG_BASE() override;

protected:
    virtual void OnUpdateUI( wxUpdateUIEvent& aEvent ) { aEvent.Skip(); }
    // The default does nothing with the row, so the message pane stays as it is unless a derived
    // class overrides this.
    virtual void OnJobListItemSelected( wxListEvent& aEvent ) { aEvent.Skip(); }
    // Skipping passes the click on to the dialog's standard OK handling, which closes it.
    virtual void OnButtonOk( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxStaticText*           m_destinationLabel;
    wxListCtrl*             m_jobList;
    wxTextCtrl*             m_outputText;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton*               m_buttonOK;
};

#endif
