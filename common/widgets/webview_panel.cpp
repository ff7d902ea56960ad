/*
 * Hosts a web view that stays on pages the program itself asked for, sends web addresses to the
 * desktop's browser and passes script messages to named handlers. SetPage and LoadURL record the
 * coming page, OnNavigationRequest accepts it as the panel's own, and OnScriptMessage listens only
 * to that page. Handlers added before the first load wait in m_handlers until OnWebViewLoaded,
 * connected by BindLoadedHandler, leads to DoInitHandlers. The timer puts this setup off while a
 * nested event loop runs.
 */
#include <widgets/webview_panel.h>

#include <algorithm>

#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/uri.h>
#include <wx/utils.h>
#include <wx/webviewarchivehandler.h>
#include <wx/webviewfshandler.h>

#include <build_version.h>
#include <widgets/webkit_glue.h>

#if __has_include( <tool/tool_manager.h> )
#include <tool/tool_manager.h>
// Set only where the tool framework's header can be found; other programs build without it and
// start the handler setup by timer alone.
#define WEBVIEW_PANEL_HAS_TOOL_MANAGER 1
#endif

namespace
{
const wxChar* const traceWebView = wxT( "webview" );

// The base address SetPage gives its pages. documentKey adds the root path to it, so the
// navigation matches whether it is reported with two slashes or three.
const wxString PAGE_BASE_URL = wxS( "file://" );

// Runs at the start of every document: new windows become navigation in the same view.
const wxString PAGE_SCRIPT = wxS( R"js(
(function() {
    window.open = function( url ) {
        if( url !== undefined && url !== null && String( url ) !== '' )
            window.location.href = url;

        return null;
    };

    window.showModalDialog = function() {
        return null;
    };

    if( window.external && window.external.invoke ) {
        var notify = function() {
            window.external.invoke( 'navigation:' + window.location.href );
        };

        window.addEventListener( 'popstate', notify );
        window.addEventListener( 'pushstate', notify );
        window.addEventListener( 'replacestate', notify );

        [ 'pushState', 'replaceState' ].forEach( function( method ) {
            var replaced = history[method];

            history[method] = function() {
                var result = replaced.apply( this, arguments );
                window.dispatchEvent( new Event( method.toLowerCase() ) );
                return result;
            };
        } );
    }
})();
)js" );


bool startsWithNoCase( const wxString& aText, const wxString& aPrefix )
{
    return aText.Length() >= aPrefix.Length() && aText.Left( aPrefix.Length() ).IsSameAs( aPrefix, false );
}


/// An address that belongs in the desktop's browser.
bool isWebAddress( const wxString& aUrl )
{
    return startsWithNoCase( aUrl, wxS( "http://" ) ) || startsWithNoCase( aUrl, wxS( "https://" ) );
}


/// What identifies the document an address shows: the scheme in lower case, the rest decoded,
/// without query and fragment, and a file address without a path given the root path.
wxString documentKey( const wxString& aUrl )
{
    wxString url = aUrl.BeforeFirst( '#' ).BeforeFirst( '?' );
    int      colon = url.Find( ':' );

    if( colon == wxNOT_FOUND )
        return wxURI::Unescape( url );

    wxString scheme = url.Left( colon ).Lower();
    wxString rest = wxURI::Unescape( url.Mid( colon + 1 ) );

    if( scheme == wxS( "file" ) && rest == wxS( "//" ) )
        rest = wxS( "///" );

    return scheme + wxS( ":" ) + rest;
}


bool otherLoopRuns()
{
    // True in a nested loop, such as that of a modal dialog, and while the main loop yields; false
    // when no loop is active.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && ( !loop->IsMain() || loop->IsYielding() );
}
} // namespace


WEBVIEW_PANEL::SERVICES& WEBVIEW_PANEL::Services()
{
    // One set for the whole process, returned by reference so that either function can be
    // replaced. The places of use test for an empty function before calling it.
    static SERVICES services{
        []() -> wxWebView*
        {
            return wxWebView::New( wxWebViewBackendDefault );
        },
        []( const wxString& aUrl )
        {
            wxLaunchDefaultBrowser( aUrl );
        }
    };

    return services;
}


WEBVIEW_PANEL::WEBVIEW_PANEL( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                              int aStyle, TOOL_MANAGER* aToolManager, TOOL_BASE* aTool ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle ),
        m_pageLoaded( false ),
        m_loadedHandlerBound( false ),
        m_toolManager( aToolManager ),
        m_tool( aTool ),
        m_pageScriptAdded( false )
{
    SetBackgroundColour( wxColour( 30, 30, 30, 255 ) );
    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );

    // Set before the view is made, so that WebKit finds it when it starts; a value already in the
    // environment is kept.
    if( !wxGetEnv( wxS( "WEBKIT_DISABLE_COMPOSITING_MODE" ), nullptr ) )
        wxSetEnv( wxS( "WEBKIT_DISABLE_COMPOSITING_MODE" ), wxS( "1" ) );

    m_webView = Services().createWebView ? Services().createWebView() : nullptr;

    // The panel stays an empty window: no events are bound, and SetPage and LoadURL return at
    // once.
    if( !m_webView )
    {
        wxLogError( wxS( "WEBVIEW_PANEL: wxWebView::New() returned null — WebKit2GTK may not be available" ) );
        SetSizer( sizer );
        return;
    }

    // The object exists after New but its window only after Create, so the user agent is in place
    // before any page can load.
    m_webView->SetUserAgent( wxString::Format( wxS( "Orvil/%s WebView/%s" ), GetMajorMinorPatchVersion(),
                                               wxGetOsDescription() ) );
    m_webView->Create( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0 );

    // Pages may read neither other local files nor other origins.
    if( !WEBKIT_GLUE::KeepFileAccessOff( m_webView.get() ) )
        wxLogTrace( traceWebView, wxS( "Could not check the file access of the web view" ) );

    // Before any page, so that no page can open a window.
    addPageScript();

    sizer->Add( m_webView.get(), 1, wxEXPAND, 0 );
    SetSizer( sizer );

    // The toolkit ties a scheme to the view that registered it while WebKit keeps the scheme for
    // every later view, which would then be served through a deleted view; the glue serves the
    // scheme for the life of the process instead.
    for( wxWebViewHandler* handler : { static_cast<wxWebViewHandler*>( new wxWebViewArchiveHandler( wxS( "wxfs" ) ) ),
                                       static_cast<wxWebViewHandler*>( new wxWebViewFSHandler( wxS( "memory" ) ) ) } )
    {
        wxSharedPtr<wxWebViewHandler> shared( handler );

        // True also means that an earlier handler already serves the scheme in this context; the
        // new one is then freed at the end of the pass. The toolkit's own registration is only the
        // fallback.
        if( !WEBKIT_GLUE::ServeScheme( m_webView.get(), shared ) )
            m_webView->RegisterHandler( shared );
    }

    wxWindowID viewId = m_webView->GetId();
    // Bound by the view's id, so that events of other web views below this panel are not taken.
    // The loaded event is left to BindLoadedHandler.
    Bind( wxEVT_WEBVIEW_NAVIGATING, &WEBVIEW_PANEL::OnNavigationRequest, this, viewId );
    Bind( wxEVT_WEBVIEW_NEWWINDOW, &WEBVIEW_PANEL::OnNewWindow, this, viewId );
    Bind( wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &WEBVIEW_PANEL::OnScriptMessage, this, viewId );
    Bind( wxEVT_WEBVIEW_SCRIPT_RESULT, &WEBVIEW_PANEL::OnScriptResult, this, viewId );
    Bind( wxEVT_WEBVIEW_ERROR, &WEBVIEW_PANEL::OnError, this, viewId );

    // Used as a single delayed call: OnWebViewLoaded, AddMessageHandler and DoInitHandlers start
    // it when the setup has to wait.
    m_initTimer.Bind( wxEVT_TIMER,
                      [this]( wxTimerEvent& )
                      {
                          DoInitHandlers();
                      } );
}


WEBVIEW_PANEL::~WEBVIEW_PANEL()
{
    // A shot still pending would run DoInitHandlers on a panel that is being destroyed.
    m_initTimer.Stop();

    // The web view outlives this part of the panel by a moment; what it reports while it goes
    // must not reach handlers of a panel that is gone.
    if( m_webView )
    {
        wxWindowID viewId = m_webView->GetId();
        Unbind( wxEVT_WEBVIEW_NAVIGATING, &WEBVIEW_PANEL::OnNavigationRequest, this, viewId );
        Unbind( wxEVT_WEBVIEW_NEWWINDOW, &WEBVIEW_PANEL::OnNewWindow, this, viewId );
        Unbind( wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &WEBVIEW_PANEL::OnScriptMessage, this, viewId );
        Unbind( wxEVT_WEBVIEW_SCRIPT_RESULT, &WEBVIEW_PANEL::OnScriptResult, this, viewId );
        Unbind( wxEVT_WEBVIEW_ERROR, &WEBVIEW_PANEL::OnError, this, viewId );

        if( m_loadedHandlerBound )
            Unbind( wxEVT_WEBVIEW_LOADED, &WEBVIEW_PANEL::OnWebViewLoaded, this, viewId );
    }
}


void WEBVIEW_PANEL::BindLoadedHandler()
{
    // The flag prevents a second binding, which would run OnWebViewLoaded twice per load, and
    // tells the destructor whether there is one to undo.
    if( !isLive() || m_loadedHandlerBound )
        return;

    Bind( wxEVT_WEBVIEW_LOADED, &WEBVIEW_PANEL::OnWebViewLoaded, this, m_webView->GetId() );
    m_loadedHandlerBound = true;
}


bool WEBVIEW_PANEL::AddMessageHandler( const wxString& aName, MESSAGE_HANDLER aHandler )
{
    wxLogTrace( traceWebView, wxS( "Adding message handler for: %s" ), aName );
    // An empty function is refused here because OnScriptMessage calls what it finds without
    // testing it.
    wxCHECK_MSG( aHandler, false, wxS( "A message handler must be callable" ) );

    auto it = m_handlers.find( aName );

    if( it != m_handlers.end() )
    {
        // The web view knows only names, so exchanging the function needs no new registration.
        it->second = std::move( aHandler );
        return true;
    }

    m_handlers.emplace( aName, std::move( aHandler ) );

    // Before the first load the name just waits in the table. Afterwards it is installed at once,
    // or within a nested loop by the timer, when DoInitHandlers picks up the names not yet
    // installed.
    if( m_pageLoaded && isLive() )
    {
        if( otherLoopRuns() )
            m_initTimer.StartOnce( 200 );
        else
            installName( aName );
    }

    return true;
}


void WEBVIEW_PANEL::ClearMessageHandlers()
{
    wxLogTrace( traceWebView, wxS( "Clearing all message handlers" ) );

    if( isLive() )
    {
        for( const auto& [name, handler] : m_handlers )
            removeName( name );
    }

    // Both tables are emptied together: a name left in m_installedNames would be skipped by
    // DoInitHandlers after being added again.
    m_handlers.clear();
    m_installedNames.clear();
}


void WEBVIEW_PANEL::SetPage( const wxString& aHtml )
{
    if( !m_webView )
        return;

    wxLogTrace( traceWebView, wxS( "Setting page content" ) );

    if( isLive() )
    {
        // Recorded before the load starts, because OnNavigationRequest refuses a page it does not
        // find in the list.
        expectPage( PAGE_BASE_URL );
        m_webView->SetPage( aHtml, PAGE_BASE_URL );
    }
}


void WEBVIEW_PANEL::LoadURL( const wxString& aUrl )
{
    if( !m_webView )
        return;

    wxLogTrace( traceWebView, wxS( "Loading URL: %s" ), aUrl );

    wxString target;

    if( aUrl.StartsWith( wxS( "file:/" ) ) && !aUrl.StartsWith( wxS( "file:///" ) ) )
        target = wxS( "file:///" ) + aUrl.Mid( aUrl.Find( '/' ) + 1 );
    else if( aUrl.StartsWith( wxS( "http://" ) ) || aUrl.StartsWith( wxS( "https://" ) )
             || aUrl.StartsWith( wxS( "file://" ) ) )
        target = aUrl;
    else
    {
        wxLogError( wxS( "Invalid URL: %s" ), aUrl );
        return;
    }

    if( isLive() )
    {
        // Web addresses leave for the browser when their navigation comes.
        if( !isWebAddress( target ) )
            expectPage( target );

        m_webView->LoadURL( target );
    }
}


void WEBVIEW_PANEL::OnWebViewLoaded( wxWebViewEvent& aEvent )
{
    // Only the first load starts the setup; names added after it are handled by AddMessageHandler
    // itself.
    if( !m_pageLoaded )
    {
        m_pageLoaded = true;

#ifdef WEBVIEW_PANEL_HAS_TOOL_MANAGER
        // Without a manager and a tool, the one-millisecond timer lets this event finish before
        // the handlers are installed.
        if( m_toolManager && m_tool )
            m_toolManager->RunMainStack( m_tool, [this]() { DoInitHandlers(); } );
        else
            m_initTimer.StartOnce( 1 );
#else
        m_initTimer.StartOnce( 1 );
#endif
    }

    aEvent.Skip();
}


void WEBVIEW_PANEL::DoInitHandlers()
{
    if( !isLive() )
        return;

    // Tries again every 200 ms until neither a nested loop nor a yield is active.
    if( otherLoopRuns() )
    {
        m_initTimer.StartOnce( 200 );
        return;
    }

    // A name the web view already has is not offered again: the toolkit would deliver its
    // messages twice.
    for( const auto& [name, handler] : m_handlers )
    {
        // A name that could not be installed is not in the set, so the next run of this method
        // offers it again.
        if( !m_installedNames.contains( name ) )
            installName( name );
    }

    addPageScript();
}


bool WEBVIEW_PANEL::installName( const wxString& aName )
{
    // removeName asks the same question, so a name is removed by the same side that registered it,
    // glue or toolkit.
    bool added = WEBKIT_GLUE::CanRegisterMessageNames( m_webView.get() )
                         ? WEBKIT_GLUE::AddMessageName( m_webView.get(), aName )
                         : m_webView->AddScriptMessageHandler( aName );

    if( added )
        m_installedNames.insert( aName );
    else
        wxLogTrace( traceWebView, wxS( "Could not add script message handler %s" ), aName );

    return added;
}


void WEBVIEW_PANEL::removeName( const wxString& aName )
{
    if( WEBKIT_GLUE::CanRegisterMessageNames( m_webView.get() ) )
        WEBKIT_GLUE::RemoveMessageName( m_webView.get(), aName );
    else
        m_webView->RemoveScriptMessageHandler( aName );
}


void WEBVIEW_PANEL::addPageScript()
{
    // The result is kept: after a failure in the constructor the flag stays false and
    // DoInitHandlers tries once more, while a script already added is not added twice.
    if( !m_pageScriptAdded )
        m_pageScriptAdded = m_webView->AddUserScript( PAGE_SCRIPT, wxWEBVIEW_INJECT_AT_DOCUMENT_START );
}


void WEBVIEW_PANEL::expectPage( const wxString& aUrl )
{
    // A load whose navigation never comes (cancelled early) must not pile up.
    if( m_expectedPages.size() >= 16 )
        m_expectedPages.erase( m_expectedPages.begin() );

    // The key is stored instead of the address, since the navigation may report the same document
    // in another spelling.
    m_expectedPages.push_back( documentKey( aUrl ) );
}


bool WEBVIEW_PANEL::takeExpectedPage( const wxString& aUrl )
{
    auto it = std::find( m_expectedPages.begin(), m_expectedPages.end(), documentKey( aUrl ) );

    if( it == m_expectedPages.end() )
        return false;

    // Loads asked for before this one were superseded by it.
    m_ownPage = *it;
    // Done after m_ownPage has its copy, because the erase invalidates the iterator. With A, B and
    // C expected and B arriving, A and B go and C stays.
    m_expectedPages.erase( m_expectedPages.begin(), it + 1 );
    return true;
}


bool WEBVIEW_PANEL::isOwnPage( const wxString& aUrl ) const
{
    // An empty m_ownPage means that no page has been accepted yet, so nothing matches. Query and
    // fragment are not part of the key, so a jump within the page still counts as the same page.
    return !m_ownPage.IsEmpty() && documentKey( aUrl ) == m_ownPage;
}


void WEBVIEW_PANEL::OnNavigationRequest( wxWebViewEvent& aEvent )
{
    const wxString& url = aEvent.GetURL();
    wxLogTrace( traceWebView, wxS( "Navigation request to URL: %s" ), url );

    if( isWebAddress( url ) )
    {
        wxLogTrace( traceWebView, wxS( "Opening external URL in system browser: %s" ), url );

        if( Services().openExternalUrl )
            Services().openExternalUrl( url );

        // The browser shows the address, so the panel keeps its current page.
        aEvent.Veto();
        return;
    }

    // The expected list comes first: if the current page is loaded again, asking isOwnPage first
    // would leave its entry in the list. The second test admits reloads and jumps within the page.
    if( takeExpectedPage( url ) || isOwnPage( url ) )
        return;

    wxLogError( wxS( "Navigation to %s refused: only the page the panel loaded is shown here" ), url );
    aEvent.Veto();
}


void WEBVIEW_PANEL::OnNewWindow( wxWebViewEvent& aEvent )
{
    // The address is loaded in this view instead, without expectPage, so OnNavigationRequest
    // judges it like a link: a web address goes to the browser and a foreign local page is
    // refused.
    if( isLive() )
        m_webView->LoadURL( aEvent.GetURL() );

    aEvent.Veto();

    wxLogTrace( traceWebView, wxS( "New window requested for URL: %s" ), aEvent.GetURL() );
    wxLogTrace( traceWebView, wxS( "Target: %s" ), aEvent.GetTarget() );
    wxLogTrace( traceWebView, wxS( "Action flags: %d" ), static_cast<int>( aEvent.GetNavigationAction() ) );
    wxLogTrace( traceWebView, wxS( "Message handler: %s" ), aEvent.GetMessageHandler() );
}


void WEBVIEW_PANEL::OnScriptMessage( wxWebViewEvent& aEvent )
{
    const wxString& text = aEvent.GetString();
    wxLogTrace( traceWebView, wxS( "Script message received: %s for handler %s" ), text,
                aEvent.GetMessageHandler() );

    // Tested before any handler is looked up, so a message from another address, or one that comes
    // before a page was accepted, reaches no handler.
    if( !isOwnPage( aEvent.GetURL() ) )
    {
        wxLogTrace( traceWebView, wxS( "Message from %s dropped: not the panel's own page" ), aEvent.GetURL() );
        return;
    }

    wxString name = aEvent.GetMessageHandler();
    name.Trim( true ).Trim( false );

    // A named message goes to its own handler or is dropped; only a message without a name is
    // offered to all of them.
    if( !name.IsEmpty() )
    {
        auto it = m_handlers.find( name );

        if( it == m_handlers.end() )
        {
            wxLogTrace( traceWebView, wxS( "No handler registered for message: %s" ), name );
            return;
        }

        wxLogTrace( traceWebView, wxS( "Calling handler for message: %s" ), name );

        // A copy, so that the handler may replace itself while it runs.
        MESSAGE_HANDLER handler = it->second;
        handler( text );
        return;
    }

    // Every handler, in name order; a handler that changes the table does not disturb the walk.
    std::vector<std::pair<wxString, MESSAGE_HANDLER>> handlers( m_handlers.begin(), m_handlers.end() );

    // The walk uses the copy, so a handler that an earlier one removes is still called this time,
    // and one added meanwhile is not.
    for( const auto& [handlerName, handler] : handlers )
    {
        wxLogTrace( traceWebView, wxS( "No handler specified, trying: %s" ), handlerName );
        handler( text );
    }
}


void WEBVIEW_PANEL::RunScript( const wxString& aScript )
{
    wxWebView* view = GetWebView();

    if( !view || view->IsBeingDeleted() )
        return;

    // The toolkit's run is the fallback. Only that one reports back through OnScriptResult; the
    // glue's run reports nothing.
    if( !WEBKIT_GLUE::RunScriptDetached( view, aScript ) )
        view->RunScriptAsync( aScript );
}


void WEBVIEW_PANEL::OnScriptResult( wxWebViewEvent& aEvent )
{
    // Only failures leave a trace; the value of a script that succeeds is ignored, so a page must
    // post a message to return something.
    if( aEvent.IsError() )
        wxLogTrace( traceWebView, wxS( "Async script execution failed: %s" ), aEvent.GetString() );
}


void WEBVIEW_PANEL::OnError( wxWebViewEvent& aEvent )
{
    wxLogTrace( traceWebView, wxS( "WebView error: %s" ), aEvent.GetString() );
}


#undef WEBVIEW_PANEL_HAS_TOOL_MANAGER
