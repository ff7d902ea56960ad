#ifndef DIALOG_ABOUT_H
#define DIALOG_ABOUT_H

#include <dialogs/dialog_about_base.h>

class ABOUT_APP_INFO;
class EDA_BASE_FRAME;
class wxHtmlLinkEvent;
class wxImageList;


/// The about dialog over an ABOUT_APP_INFO record that the caller keeps alive: title and version
/// lines, the About, Version and License pages, the version report for the clipboard and the
/// problem-report page. Every link of every page opens in the browser.
class DIALOG_ABOUT : public DIALOG_ABOUT_BASE
{
public:
    DIALOG_ABOUT( EDA_BASE_FRAME* aParent, ABOUT_APP_INFO& aInfo );
    ~DIALOG_ABOUT() override;

private:
    void AddPages();

    /// Adds a page showing aHtmlMessage; only a selectable page lets the user select its text.
    void AddHtmlPage( wxNotebook* aNotebook, const wxString& aCaption, int aImageIdx,
                      const wxString& aHtmlMessage, bool aSelection );

    void OnLinkClicked( wxHtmlLinkEvent& aEvent );
    void OnCopyVersionInfo( wxCommandEvent& aEvent ) override;
    void OnReportBug( wxCommandEvent& aEvent ) override;
    void OnNotebookPageChanged( wxBookCtrlEvent& aEvent ) override;

    wxImageList*    m_images;                ///< the tab icons; the notebook only borrows them
    wxString        m_titleName;
    wxString        m_untranslatedTitleName; ///< the title given to the version report
    ABOUT_APP_INFO& m_info;
};


/// Shows the about dialog for aParent modally and returns when it closes.
void ShowAboutDialog( EDA_BASE_FRAME* aParent );

#endif
