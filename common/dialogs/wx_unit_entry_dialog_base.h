/*
 * Declares the control sets of the two entry dialogs, on top of DIALOG_SHIM. The constructors
 * create the controls and sizers, and the derived dialogs then use the protected pointers to set
 * labels, attach unit handling and fit the window again. The pointers own nothing, since the
 * window deletes its child controls and its sizer.
 */
#ifndef WX_UNIT_ENTRY_DIALOG_BASE_H
#define WX_UNIT_ENTRY_DIALOG_BASE_H

#include <dialog_shim.h>

class wxBoxSizer;
class wxButton;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

/// Form of the one-value entry dialog.
class WX_UNIT_ENTRY_DIALOG_BASE : public DIALOG_SHIM
{
public:
    WX_UNIT_ENTRY_DIALOG_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxString& aTitle = wxEmptyString,
                               const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                               long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );

protected:
    // Top sizer of the dialog; derived code calls Fit() on it after changing texts.
    wxBoxSizer*             m_mainSizer;
    wxStaticText*           m_label;
    wxTextCtrl*             m_textCtrl;
    // Unit text behind the field, a placeholder until derived code takes it over.
    wxStaticText*           m_units;
    wxStdDialogButtonSizer* m_sdbSizer;
    wxButton*               m_sdbSizerOK;
    wxButton*               m_sdbSizerCancel;
};


/// Form of the point entry dialog.
class WX_PT_ENTRY_DIALOG_BASE : public DIALOG_SHIM
{
public:
    WX_PT_ENTRY_DIALOG_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxString& aTitle = wxEmptyString,
                             const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                             long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );

    ~WX_PT_ENTRY_DIALOG_BASE() override;

protected:
    // Runs on a click of m_buttonReset. This default lets the event travel on; an override that
    // does not call Skip() ends its handling there.
    virtual void OnResetButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxBoxSizer*             m_mainSizer;
    wxStaticText*           m_labelX;
    wxTextCtrl*             m_textCtrlX;
    wxStaticText*           m_unitsX;
    wxStaticText*           m_labelY;
    wxTextCtrl*             m_textCtrlY;
    wxStaticText*           m_unitsY;
    wxButton*               m_buttonReset;
    wxStdDialogButtonSizer* m_sdbSizer;
    wxButton*               m_sdbSizerOK;
    wxButton*               m_sdbSizerCancel;
};

#endif
