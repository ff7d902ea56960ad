/*
 * Declares the window's controls and one overridable handler for each bound event, so that a
 * derived class supplies the behaviour and leaves the layout alone.
 */
#ifndef DIALOG_PCM_BASE_H
#define DIALOG_PCM_BASE_H

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <dialog_shim.h>

// Forward declarations are enough for the pointers and the reference below; code that uses these
// types needs their full headers.
class STD_BITMAP_BUTTON;
class WX_GRID;
class wxGridEvent;

/// Layout of the package manager: repository, installed and pending pages and the buttons below.
class DIALOG_PCM_BASE : public DIALOG_SHIM
{
public:
    // The default title is translated at each call, since default arguments are evaluated there.
    DIALOG_PCM_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                     const wxString& aTitle = _( "Plugin And Content Manager" ),
                     const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                     long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    ~DIALOG_PCM_BASE() override;

protected:
    // The default handlers just skip the event, which leaves it to further handlers. An override
    // replaces that and decides itself whether to skip.
    virtual void OnRepositorySelected( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnManageClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    // Defined in the source file because wxGridEvent is incomplete here.
    virtual void OnPendingGridCellClicked( wxGridEvent& aEvent );
    virtual void OnDiscardSelectedClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnRefreshClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnInstallFromFileClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnOpenPackageDirectoryClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnApplyClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnDiscardAllClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnCloseClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // The controls belong to their parent windows, which delete them; the destructor still uses
    // them, so they must not be destroyed earlier.
    wxNotebook*        m_mainNotebook;
    wxPanel*           m_repositoryPage;
    wxChoice*          m_repositoryChoice;
    wxButton*          m_manageButton;
    wxNotebook*        m_typeNotebook;
    wxPanel*           m_installedPage;
    wxPanel*           m_pendingPage;
    WX_GRID*           m_pendingGrid;
    STD_BITMAP_BUTTON* m_discardActionButton;
    wxButton*          m_refreshButton;
    wxButton*          m_installFromFileButton;
    wxButton*          m_openDirectoryButton;
    wxButton*          m_closeButton;
    wxButton*          m_applyButton;
    wxButton*          m_discardAllButton;
};

#endif
