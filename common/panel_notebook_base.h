#ifndef PANEL_NOTEBOOK_BASE_H
#define PANEL_NOTEBOOK_BASE_H

#include <wx/panel.h>

/// Base of the pages of the manager's editors notebook.
class PANEL_NOTEBOOK_BASE : public wxPanel
{
public:
    PANEL_NOTEBOOK_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                         const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
                         const wxString& aName = wxPanelNameStr ) :
            wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
    {
    }

    /// Asked before the page closes; a page with unsaved work may refuse.
    virtual bool GetCanClose() { return true; }

    /// The user may close the page's tab.
    bool GetClosable() const { return m_closable; }
    void SetClosable( bool aClosable ) { m_closable = aClosable; }

    /// The page belongs to the open project and goes when the project closes.
    bool GetProjectTied() const { return m_projectTied; }
    void SetProjectTied( bool aTied ) { m_projectTied = aTied; }

private:
    bool m_closable = false;
    bool m_projectTied = false;
};

#endif
