// The library that makes the page views of web_page_view.h: the only code of the programs that
// links the toolkit's web view library for them, loaded when the first page view is asked for.

#include <stdexcept>

#include <wx/log.h>

#include <qoface_base.h>
#include <widgets/web_page_view.h>
#include <widgets/webview_panel.h>

namespace
{
/// A page view: the common web view panel, with its loaded event handed to one handler.
class WEB_PAGE_PANEL : public WEBVIEW_PANEL, public WEB_PAGE_VIEW
{
public:
    explicit WEB_PAGE_PANEL( wxWindow* aParent ) :
            WEBVIEW_PANEL( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL )
    {
        BindLoadedHandler();

        if( wxWebView* view = WEBVIEW_PANEL::GetWebView() )
            Bind( wxEVT_WEBVIEW_LOADED, &WEB_PAGE_PANEL::onLoaded, this, view->GetId() );
    }

    wxWindow*  GetWindow() override { return this; }
    void       SetPage( const wxString& aHtml ) override { WEBVIEW_PANEL::SetPage( aHtml ); }
    void       LoadURL( const wxString& aUrl ) override { WEBVIEW_PANEL::LoadURL( aUrl ); }
    void       RunScript( const wxString& aScript ) override { WEBVIEW_PANEL::RunScript( aScript ); }
    void       SetOnLoaded( std::function<void()> aHandler ) override { m_onLoaded = std::move( aHandler ); }
    wxWebView* GetWebView() const override { return WEBVIEW_PANEL::GetWebView(); }

private:
    void onLoaded( wxWebViewEvent& aEvent )
    {
        aEvent.Skip();

        if( m_onLoaded )
            m_onLoaded();
    }

    std::function<void()> m_onLoaded;
};
} // namespace


/// The common code linked here reaches frame code that asks for its module object; no frame of
/// this library ever does.
QOFACE_BASE& Qoface()
{
    const char* text = "Unexpected call to Qoface() in the page-view library";
    wxLogError( wxS( "%s" ), text );
    throw std::logic_error( text );
}


extern "C" __attribute__( ( visibility( "default" ) ) ) WEB_PAGE_VIEW* ORVIL_WEB_PAGE_VIEW_1( wxWindow* aParent )
{
    try
    {
        return new WEB_PAGE_PANEL( aParent );
    }
    catch( ... )
    {
        return nullptr;
    }
}
