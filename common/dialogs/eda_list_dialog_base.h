#ifndef EDA_LIST_DIALOG_BASE_H
#define EDA_LIST_DIALOG_BASE_H

#include <dialog_shim.h>

class wxBoxSizer;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxSizeEvent;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

/// Form of the list chooser: a caption, the list, a filter entry, room for check boxes, OK and
/// Cancel.
class EDA_LIST_DIALOG_BASE : public DIALOG_SHIM
{
public:
    EDA_LIST_DIALOG_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxString& aTitle = wxEmptyString,
                          const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                          long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );

    ~EDA_LIST_DIALOG_BASE() override;

protected:
    virtual void onWindowResized( wxSizeEvent& aEvent ) = 0;
    virtual void onRowActivated( wxListEvent& aEvent ) = 0;
    virtual void onFilterChanged( wxCommandEvent& aEvent ) = 0;

    wxStaticText*           m_listCaption;
    wxListCtrl*             m_listBox;
    wxTextCtrl*             m_filterEntry;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton*               m_okButton;
    wxButton*               m_cancelButton;
    wxBoxSizer*             m_checkboxSizer;
    wxBoxSizer*             m_buttonRow;
};

#endif
