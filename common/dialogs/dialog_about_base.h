#ifndef DIALOG_ABOUT_BASE_H
#define DIALOG_ABOUT_BASE_H

#include <wx/dialog.h>
#include <wx/translation.h>

class wxBookCtrlEvent;
class wxButton;
class wxCommandEvent;
class wxNotebook;
class wxStaticBitmap;
class wxStaticText;


/// Layout of the about dialog: the application icon with its title and version lines, the copy
/// and report buttons, the page notebook and the OK button. The texts are placeholders that the
/// dialog replaces; the handlers let their events pass on.
class DIALOG_ABOUT_BASE : public wxDialog
{
public:
    DIALOG_ABOUT_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxString& aTitle = _( "About" ),
                       const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxSize( 570, 500 ),
                       long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );

    ~DIALOG_ABOUT_BASE() override;

protected:
    virtual void OnCopyVersionInfo( wxCommandEvent& aEvent );
    virtual void OnReportBug( wxCommandEvent& aEvent );
    virtual void OnNotebookPageChanged( wxBookCtrlEvent& aEvent );

    wxStaticBitmap* m_bitmapApp;
    wxStaticText*   m_staticTextAppTitle;
    wxStaticText*   m_staticTextBuildVersion;
    wxStaticText*   m_staticTextLibVersion;
    wxButton*       m_btCopyVersionInfo;
    wxButton*       m_btReportBug;
    wxNotebook*     m_notebook;
    wxButton*       m_btOk;
};

#endif
