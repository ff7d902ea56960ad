#ifndef WEB_PAGE_VIEW_H
#define WEB_PAGE_VIEW_H

#include <functional>

#include <wx/string.h>

class wxWebView;
class wxWindow;

/// A web page shown in a window, made on demand by a library loaded the first time one is asked
/// for. The web view library and the web engine behind it are large: a program that shows pages
/// only in some dialogs starts without them and loads them when the first such dialog opens.
///
/// The view is a child window of the parent it was made for and goes with it.
class WEB_PAGE_VIEW
{
public:
    /// The window to put in the parent's sizer.
    virtual wxWindow* GetWindow() = 0;

    /// Shows aHtml as the page.
    virtual void SetPage( const wxString& aHtml ) = 0;

    /// Loads a file, http or https address; any other address is refused.
    virtual void LoadURL( const wxString& aUrl ) = 0;

    /// Runs aScript in the page without waiting for its result.
    virtual void RunScript( const wxString& aScript ) = 0;

    /// aHandler is called on the GUI thread each time a page has loaded.
    virtual void SetOnLoaded( std::function<void()> aHandler ) = 0;

    /// The toolkit's web view while it lives, else null (for tests that read the page).
    virtual wxWebView* GetWebView() const = 0;

protected:
    virtual ~WEB_PAGE_VIEW() = default;
};

/// The file name of the library that makes page views, looked for where the switchboard looks for
/// module files.
extern const char* const WEB_PAGE_VIEW_LIBRARY;

/// The name of its entry: WEB_PAGE_VIEW* ( wxWindow* aParent ).
extern const char* const WEB_PAGE_VIEW_ENTRY;

/// Makes a page view in aParent, loading the library on the first call. Null, with the reason in
/// aError, when the library cannot be found or loaded or makes no view.
WEB_PAGE_VIEW* MakeWebPageView( wxWindow* aParent, wxString* aError = nullptr );

#endif
