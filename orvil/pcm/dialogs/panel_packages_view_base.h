/*
 * Declares the widgets and event hooks shared by the package list view. The constructor creates
 * every widget and binds the handlers, whose default versions skip the event, so a derived class
 * overrides only those it needs.
 */
#ifndef PANEL_PACKAGES_VIEW_BASE_H
#define PANEL_PACKAGES_VIEW_BASE_H

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>

// Forward declarations are enough here, since these classes are used only through pointers and
// references.
class HTML_WINDOW;
class WX_GRID;
class WX_PANEL;
class WX_SPLITTER_WINDOW;
class wxGridEvent;

/// Layout of a package list view: filter and tile list on the left, the details pane on the right.
class PANEL_PACKAGES_VIEW_BASE : public wxPanel
{
public:
    PANEL_PACKAGES_VIEW_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                              const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
                              const wxString& aName = wxEmptyString );
    ~PANEL_PACKAGES_VIEW_BASE() override;

protected:
    // An override replaces the default completely and has to skip the event itself if further
    // handling is wanted.
    virtual void OnUpdateAllButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnDetailsResized( wxSizeEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnMetadataLinkClicked( wxHtmlLinkEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnMetadataMouseWheel( wxMouseEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnVersionCellClick( wxGridEvent& aEvent );
    virtual void OnShowAllVersionsToggled( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnDownloadVersionClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnVersionActionClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // Bound by the constructor and not virtual, so it is replaced by unbinding and not by
    // overriding.
    void OnSplitterFirstIdle( wxIdleEvent& aEvent );

    WX_SPLITTER_WINDOW* m_listDetailsSplitter;
    WX_PANEL*           m_listSide;
    wxSearchCtrl*       m_filterField;
    wxButton*           m_updateAllButton;
    wxScrolledWindow*   m_tileList;
    wxPanel*            m_detailsSide;
    wxScrolledWindow*   m_detailsScroller;
    HTML_WINDOW*        m_metadataPage;
    // A sizer and not a window: it is shown or hidden through its items.
    wxBoxSizer*         m_versionsArea;
    WX_GRID*            m_gridVersions;
    wxCheckBox*         m_showAllCheck;
    wxButton*           m_downloadButton;
    wxButton*           m_actionButton;
};

#endif
