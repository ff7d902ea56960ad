#ifndef DIALOG_IMPORT_CHOOSE_PROJECT_BASE_H
#define DIALOG_IMPORT_CHOOSE_PROJECT_BASE_H

#include <wx/translation.h>

#include <dialog_shim.h>

class wxBoxSizer;
class wxButton;
class wxCloseEvent;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxStdDialogButtonSizer;


/// Layout of the import combination chooser: the explanation, the list of combinations and the
/// OK button. The handlers let their events pass on.
class DIALOG_IMPORT_CHOOSE_PROJECT_BASE : public DIALOG_SHIM
{
public:
    DIALOG_IMPORT_CHOOSE_PROJECT_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                                       const wxString& aTitle = _( "Choose Project to Import" ),
                                       const wxPoint& aPos = wxDefaultPosition,
                                       const wxSize& aSize = wxDefaultSize,
                                       long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );

    ~DIALOG_IMPORT_CHOOSE_PROJECT_BASE() override;

protected:
    virtual void OnClose( wxCloseEvent& aEvent );
    virtual void OnItemActivated( wxListEvent& aEvent );

    wxBoxSizer*             m_mainSizer;
    wxStaticText*           m_titleText;
    wxListCtrl*             m_listCtrl;
    wxStdDialogButtonSizer* m_sdbSizer;
    wxButton*               m_sdbSizerOK;
};

#endif
