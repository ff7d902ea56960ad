#ifndef DIALOG_TEMPLATE_SELECTOR_BASE_H
#define DIALOG_TEMPLATE_SELECTOR_BASE_H

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <dialog_shim.h>

/// Layout of the template selector: recent templates on the left, search, filter and tiles in the
/// middle, the info page on the right, "Go Back" and the standard buttons below.
class DIALOG_TEMPLATE_SELECTOR_BASE : public DIALOG_SHIM
{
public:
    DIALOG_TEMPLATE_SELECTOR_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                   const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                                   long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    ~DIALOG_TEMPLATE_SELECTOR_BASE() override;

protected:
    virtual void OnSearchCancel( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnSearchText( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnFilterChoice( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnGoBack( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxPanel*                m_recentPanel;
    wxStaticText*           m_recentLabel;
    wxScrolledWindow*       m_recentScroll;
    wxBoxSizer*             m_recentSizer;
    wxPanel*                m_templatesPanel;
    wxSearchCtrl*           m_searchCtrl;
    wxChoice*               m_filterChoice;
    wxScrolledWindow*       m_tilesScroll;
    wxBoxSizer*             m_tilesSizer;
    wxPanel*                m_infoPanel;
    wxPanel*                m_webviewHost;
    wxButton*               m_backButton;
    wxStdDialogButtonSizer* m_sdbSizer;
    wxButton*               m_sdbSizerOK;
    wxButton*               m_sdbSizerCancel;
};


/// Layout of one template tile: the icon beside a column of title and description.
class TEMPLATE_WIDGET_BASE : public wxPanel
{
public:
    TEMPLATE_WIDGET_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                          const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
                          const wxString& aName = wxEmptyString );
    ~TEMPLATE_WIDGET_BASE() override;

protected:
    wxStaticBitmap* m_bitmapIcon;
    wxStaticText*   m_staticTitle;
    wxStaticText*   m_staticDescription;
};

#endif
