#ifndef DIALOG_AUTOSAVE_RECOVERY_BASE_H
#define DIALOG_AUTOSAVE_RECOVERY_BASE_H

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxListCtrl;
class wxStaticText;

/// Form of the auto-save recovery question: a message, the list of documents and four buttons.
class DIALOG_AUTOSAVE_RECOVERY_BASE : public wxDialog
{
public:
    DIALOG_AUTOSAVE_RECOVERY_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                                   const wxString& aTitle = wxEmptyString,
                                   const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                                   long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    ~DIALOG_AUTOSAVE_RECOVERY_BASE() override;

protected:
    virtual void OnRestore( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnKeepCurrent( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnKeepBoth( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnCancelOpen( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxBoxSizer*   m_mainSizer;
    wxStaticText* m_messageText;
    wxListCtrl*   m_fileList;
    wxButton*     m_restoreButton;
    wxButton*     m_keepCurrentButton;
    wxButton*     m_keepBothButton;
    wxButton*     m_cancelButton;
};

#endif
