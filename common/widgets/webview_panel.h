#ifndef WEBVIEW_PANEL_H
#define WEBVIEW_PANEL_H

#include <functional>
#include <map>
#include <set>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/webview.h>

class TOOL_BASE;
class TOOL_MANAGER;

/// The panel that holds an embedded web page: one web view filling the panel, named message
/// handlers for the page's script messages, and the rules for where the page may go.
///
/// Owners construct it, call BindLoadedHandler, register their handlers, then set a page. Handlers
/// registered before the first page has loaded become live shortly after that load; later ones at
/// once. Only the page the panel itself loaded is shown: web addresses open in the desktop's
/// browser, every other navigation is refused, and messages reach handlers only from that page.
class WEBVIEW_PANEL : public wxPanel
{
public:
    using MESSAGE_HANDLER = std::function<void( const wxString& )>;

    WEBVIEW_PANEL( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                   const wxSize& aSize = wxDefaultSize, int aStyle = 0, TOOL_MANAGER* aToolManager = nullptr,
                   TOOL_BASE* aTool = nullptr );
    ~WEBVIEW_PANEL() override;

    /// Starts watching for the first loaded page; needed before any handler can become live.
    void BindLoadedHandler();

    /// Registers aHandler under aName, replacing a handler of the same name. False only for a
    /// handler that cannot be called.
    bool AddMessageHandler( const wxString& aName, MESSAGE_HANDLER aHandler );

    /// Removes every handler, from the web view too.
    void ClearMessageHandlers();

    /// Shows aHtml as the panel's page.
    void SetPage( const wxString& aHtml );

    /// Loads a file, http or https address; any other address is refused.
    void LoadURL( const wxString& aUrl );

    /// Runs aScript in the page without reporting its result. The panel may go before the script
    /// ends (the toolkit's own asynchronous run then calls back into the deleted view).
    void RunScript( const wxString& aScript );

    /// The web view while it lives, else null.
    wxWebView* GetWebView() const { return isLive() ? m_webView.get() : nullptr; }

    /// What the panel takes from outside the program. Tests put recording stand-ins in place.
    struct SERVICES
    {
        /// Makes the web view object (not yet a window); null when there is no web-view backend.
        std::function<wxWebView*()> createWebView;

        /// Opens a web address in the desktop's browser.
        std::function<void( const wxString& )> openExternalUrl;
    };

    static SERVICES& Services();

private:
    friend class WEBVIEW_PANEL_TEST_ACCESS;

    bool isLive() const { return m_webView && !m_webView->IsBeingDeleted(); }

    void OnWebViewLoaded( wxWebViewEvent& aEvent );
    void OnNavigationRequest( wxWebViewEvent& aEvent );
    void OnNewWindow( wxWebViewEvent& aEvent );
    void OnScriptMessage( wxWebViewEvent& aEvent );
    void OnScriptResult( wxWebViewEvent& aEvent );
    void OnError( wxWebViewEvent& aEvent );

    /// Makes every handler name the web view does not have yet live, and adds the page script.
    void DoInitHandlers();

    bool installName( const wxString& aName );
    void removeName( const wxString& aName );
    void addPageScript();

    /// Remembers a load the panel asked for, so that its navigation is let through.
    void expectPage( const wxString& aUrl );

    /// True when aUrl shows the document the panel loaded.
    bool isOwnPage( const wxString& aUrl ) const;

    /// When aUrl is a load the panel asked for, makes it the panel's page and returns true.
    bool takeExpectedPage( const wxString& aUrl );

    bool                                m_pageLoaded;
    bool                                m_loadedHandlerBound;
    wxWeakRef<wxWebView>                m_webView;
    std::map<wxString, MESSAGE_HANDLER> m_handlers;
    TOOL_MANAGER*                       m_toolManager;
    TOOL_BASE*                          m_tool;
    wxTimer                             m_initTimer;

    std::set<wxString>    m_installedNames;  ///< names the web view has from this panel
    bool                  m_pageScriptAdded;
    wxString              m_ownPage;         ///< document key of the page the panel loaded
    std::vector<wxString> m_expectedPages;   ///< loads asked for whose navigation has not come yet
};

#endif
