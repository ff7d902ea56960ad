#ifndef WX_TREEBOOK_H
#define WX_TREEBOOK_H

#include <functional>

#include <wx/panel.h>
#include <wx/treebook.h>

class wxBoxSizer;

/// Builds a page on the parent it is given.
typedef std::function<wxWindow*( wxWindow* aParent )> PAGE_FACTORY;

/// Stands in a book for a page that is built the first time it is shown or resolved.
class LAZY_PAGE : public wxPanel
{
public:
    LAZY_PAGE( wxWindow* aParent, PAGE_FACTORY aFactory );

    /// The real page, built (and loaded from its settings) on the first call. Null when the
    /// factory made none.
    wxWindow* Resolve();

    /// Showing builds the page first.
    bool Show( bool aShow = true ) override;

private:
    PAGE_FACTORY m_factory;
    wxBoxSizer*  m_mainSizer;
    wxWindow*    m_contents;
};


/// Tree book that can hold pages built only when first shown.
class WX_TREEBOOK : public wxTreebook
{
public:
    WX_TREEBOOK( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos = wxDefaultPosition,
                 const wxSize& aSize = wxDefaultSize, long aStyle = wxBK_DEFAULT,
                 const wxString& aName = wxEmptyString );

    /// Adds a top-level page that aFactory builds when it is first shown.
    bool AddLazyPage( PAGE_FACTORY aFactory, const wxString& aText, bool aSelect = false,
                      int aImageId = NO_IMAGE );

    /// Adds a lazy page below the last top-level page.
    bool AddLazySubPage( PAGE_FACTORY aFactory, const wxString& aText, bool aSelect = false,
                         int aImageId = NO_IMAGE );

    /// The window of page aPage: for a lazy page the real page, built when needed. Null for a slot
    /// that holds no window.
    wxWindow* ResolvePage( size_t aPage );
};

#endif
