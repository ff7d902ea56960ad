#include <widgets/webkit_glue.h>

#include <dlfcn.h>

#include <glib-object.h>

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/webview.h>

namespace
{
// WebKitGTK and JavaScriptCore entry points, found by name in the running process.
struct WEBKIT_API
{
    GType ( *webViewGetType )() = nullptr;
    void* ( *getContentManager )( void* ) = nullptr;
    gboolean ( *registerHandler )( void*, const char* ) = nullptr;
    void ( *unregisterHandler )( void*, const char* ) = nullptr;
    void* ( *resultGetValue )( void* ) = nullptr;
    char* ( *valueToString )( void* ) = nullptr;
    void* ( *getSettings )( void* ) = nullptr;
    void ( *setUniversalAccess )( void*, gboolean ) = nullptr;
    void ( *setFileAccess )( void*, gboolean ) = nullptr;
    gboolean ( *getUniversalAccess )( void* ) = nullptr;
    gboolean ( *getFileAccess )( void* ) = nullptr;

    WEBKIT_API()
    {
        find( webViewGetType, "webkit_web_view_get_type" );
        find( getContentManager, "webkit_web_view_get_user_content_manager" );
        find( registerHandler, "webkit_user_content_manager_register_script_message_handler" );
        find( unregisterHandler, "webkit_user_content_manager_unregister_script_message_handler" );
        find( resultGetValue, "webkit_javascript_result_get_js_value" );
        find( valueToString, "jsc_value_to_string" );
        find( getSettings, "webkit_web_view_get_settings" );
        find( setUniversalAccess, "webkit_settings_set_allow_universal_access_from_file_urls" );
        find( setFileAccess, "webkit_settings_set_allow_file_access_from_file_urls" );
        find( getUniversalAccess, "webkit_settings_get_allow_universal_access_from_file_urls" );
        find( getFileAccess, "webkit_settings_get_allow_file_access_from_file_urls" );
    }

    template <typename FN>
    static void find( FN& aFunction, const char* aName )
    {
        aFunction = reinterpret_cast<FN>( dlsym( RTLD_DEFAULT, aName ) );
    }

    bool canRoute() const
    {
        return webViewGetType && getContentManager && registerHandler && unregisterHandler
               && valueToString;
    }
};

const WEBKIT_API& api()
{
    static WEBKIT_API functions;
    return functions;
}

const char* const ROUTE_KEY = "orvil-message-route";


/// The WebKitWebView behind aView, or null.
GObject* nativeView( wxWebView* aView )
{
    if( !aView || !api().webViewGetType )
        return nullptr;

    void* native = aView->GetNativeBackend();

    if( !native || !G_TYPE_CHECK_INSTANCE_TYPE( native, api().webViewGetType() ) )
        return nullptr;

    return G_OBJECT( native );
}


GObject* contentManager( wxWebView* aView )
{
    GObject* view = nativeView( aView );

    if( !view || !api().canRoute() )
        return nullptr;

    void* manager = api().getContentManager( view );
    return manager ? G_OBJECT( manager ) : nullptr;
}


/// The first argument of the message signal: a JavaScript result in older WebKit, a value in newer.
bool messageArgumentIsValue( GObject* aManager )
{
    guint       id = g_signal_lookup( "script-message-received", G_OBJECT_TYPE( aManager ) );
    GSignalQuery query;
    g_signal_query( id, &query );

    return query.n_params > 0 && g_strcmp0( g_type_name( query.param_types[0] ), "JSCValue" ) == 0;
}


struct ROUTE
{
    wxWeakRef<wxWebView> view;
    bool                 argumentIsValue = false;
};


void onScriptMessage( GObject* aManager, gpointer aArgument, gpointer aData )
{
    ROUTE*     route = static_cast<ROUTE*>( aData );
    wxWebView* view = route->view.get();

    if( !view || view->IsBeingDeleted() || !aArgument )
        return;

    // WebKit emits the signal with the handler's name as its detail.
    const GSignalInvocationHint* hint = g_signal_get_invocation_hint( aManager );
    const char*                  name = hint ? g_quark_to_string( hint->detail ) : nullptr;

    void* value = route->argumentIsValue ? aArgument
                                         : ( api().resultGetValue ? api().resultGetValue( aArgument ) : nullptr );
    char* text = value ? api().valueToString( value ) : nullptr;

    wxWebViewEvent event( wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, view->GetId(), view->GetCurrentURL(),
                          wxEmptyString, wxWEBVIEW_NAV_ACTION_NONE,
                          name ? wxString::FromUTF8( name ) : wxString() );
    event.SetEventObject( view );
    event.SetString( text ? wxString::FromUTF8( text ) : wxString() );
    g_free( text );

    view->HandleWindowEvent( event );
}


void deleteRoute( gpointer aData, GClosure* )
{
    delete static_cast<ROUTE*>( aData );
}


/// Connects the content manager's message signal, once per manager.
void ensureRoute( GObject* aManager, wxWebView* aView )
{
    if( g_object_get_data( aManager, ROUTE_KEY ) )
        return;

    ROUTE* route = new ROUTE;
    route->view = aView;
    route->argumentIsValue = messageArgumentIsValue( aManager );

    g_signal_connect_data( aManager, "script-message-received", G_CALLBACK( onScriptMessage ), route,
                           deleteRoute, GConnectFlags( 0 ) );
    g_object_set_data( aManager, ROUTE_KEY, route );
}
} // namespace


bool WEBKIT_GLUE::CanRegisterMessageNames( wxWebView* aView )
{
    return contentManager( aView ) != nullptr;
}


bool WEBKIT_GLUE::AddMessageName( wxWebView* aView, const wxString& aName )
{
    GObject* manager = contentManager( aView );

    if( !manager )
        return false;

    ensureRoute( manager, aView );
    return api().registerHandler( manager, aName.utf8_str() );
}


bool WEBKIT_GLUE::RemoveMessageName( wxWebView* aView, const wxString& aName )
{
    GObject* manager = contentManager( aView );

    if( !manager )
        return false;

    api().unregisterHandler( manager, aName.utf8_str() );
    return true;
}


bool WEBKIT_GLUE::KeepFileAccessOff( wxWebView* aView )
{
    GObject* view = nativeView( aView );

    if( !view || !api().getSettings || !api().setUniversalAccess || !api().setFileAccess )
        return false;

    void* settings = api().getSettings( view );

    if( !settings )
        return false;

    api().setUniversalAccess( settings, FALSE );
    api().setFileAccess( settings, FALSE );

    if( api().getUniversalAccess && api().getUniversalAccess( settings ) )
        return false;

    return !( api().getFileAccess && api().getFileAccess( settings ) );
}
