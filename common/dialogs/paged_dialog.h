#ifndef PAGED_DIALOG_H
#define PAGED_DIALOG_H

#include <dialog_shim.h>

class wxBoxSizer;
class wxButton;
class wxBookCtrlEvent;
class wxKeyEvent;
class WX_INFOBAR;
class WX_TREEBOOK;

/// Modal dialog with a tree of pages on the left and the selected page on the right, OK and
/// Cancel, and optional reset, open-folder and auxiliary buttons. For the life of the process it
/// remembers, per title, the page shown last and opens there next time.
class PAGED_DIALOG : public DIALOG_SHIM
{
public:
    PAGED_DIALOG( wxWindow* aParent, const wxString& aTitle, bool aShowReset, bool aShowOpenFolder,
                  const wxString& aAuxiliaryAction = wxEmptyString,
                  const wxSize& aInitialSize = wxDefaultSize );

    ~PAGED_DIALOG() override;

    WX_TREEBOOK* GetTreebook() { return m_treebook; }
    WX_INFOBAR*  GetInfoBar() { return m_infoBar; }

    /// Makes dialogs of this title open on the page captioned aPage, under the page captioned
    /// aParentPage when that is not empty.
    void SetInitialPage( const wxString& aPage, const wxString& aParentPage = wxEmptyString );

    /// The paged dialog that holds aWindow (or is it), or null.
    static PAGED_DIALOG* GetDialog( wxWindow* aWindow );

    /// Shows aErrorMessage in the message bar and puts the focus on aCtrl (a text control, styled
    /// text control or grid; at aRow and aCol where that applies). Pages call it before refusing
    /// their values.
    void ReportPageError( const wxString& aErrorMessage, wxWindow* aPage, wxWindow* aCtrl = nullptr,
                          int aRow = -1, int aCol = -1 );

    /// Makes the reset button follow page aPage: its label, tooltip and enabled state.
    void UpdateResetButton( int aPage );

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    virtual void onAuxiliaryAction( wxCommandEvent& aEvent );
    virtual void onResetButton( wxCommandEvent& aEvent );
    virtual void onOpenPreferencesButton( wxCommandEvent& aEvent );
    virtual void onPageChanged( wxBookCtrlEvent& aEvent );
    virtual void onPageChanging( wxBookCtrlEvent& aEvent );
    virtual void onCharHook( wxKeyEvent& aEvent );

    /// Sets the minimum size (within fixed bounds) to what the dialog needs around the current
    /// page, and grows the dialog to it.
    void fitToCurrentPage();

    WX_TREEBOOK* m_treebook;
    wxButton*    m_auxiliaryActionButton;
    wxButton*    m_resetButton;
    wxButton*    m_openPrefsDirButton;
    WX_INFOBAR*  m_infoBar;

private:
    wxString    m_title;
    wxBoxSizer* m_buttonsSizer;
};

#endif
