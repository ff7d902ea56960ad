/*
 * Reaches the native WebKitGTK view behind a wxWebView and calls WebKit on it through function
 * pointers. The public functions first turn the toolkit's view into a checked GObject and then
 * test the pointers they need. For script messages, one signal connection per content manager
 * leads to onScriptMessage, which sends a toolkit event to the view. For URL schemes, WebKit calls
 * serveRequest with a handler that a static map keeps alive.
 */
#include <widgets/webkit_glue.h>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <gio/gio.h>
#include <glib-object.h>

#include <wx/string.h>
#include <wx/filesys.h>
#include <wx/weakref.h>
#include <wx/webview.h>

namespace
{
// WebKitGTK and JavaScriptCore entry points, found by name in the running process.
struct WEBKIT_API
{
    // WebKit's own types appear as plain pointers, so no WebKit header is needed. The price is
    // that the compiler cannot compare these signatures with the real ones; a change here must be
    // checked by hand.
    GType ( *webViewGetType )() = nullptr;
    void* ( *getContentManager )( void* ) = nullptr;
    gboolean ( *registerHandler )( void*, const char* ) = nullptr;
    void ( *unregisterHandler )( void*, const char* ) = nullptr;
    // Not part of canRoute: it is needed only where the signal carries a JavaScript result, and
    // onScriptMessage tests it there.
    void* ( *resultGetValue )( void* ) = nullptr;
    char* ( *valueToString )( void* ) = nullptr;
    void* ( *getSettings )( void* ) = nullptr;
    void ( *setUniversalAccess )( void*, gboolean ) = nullptr;
    void ( *setFileAccess )( void*, gboolean ) = nullptr;
    gboolean ( *getUniversalAccess )( void* ) = nullptr;
    gboolean ( *getFileAccess )( void* ) = nullptr;
    void* ( *getContext )( void* ) = nullptr;
    void ( *registerScheme )( void*, const char*, void ( * )( void*, gpointer ), gpointer, GDestroyNotify ) = nullptr;
    const char* ( *requestGetUri )( void* ) = nullptr;
    void ( *requestFinish )( void*, GInputStream*, gint64, const char* ) = nullptr;
    void ( *requestFinishError )( void*, GError* ) = nullptr;
    void ( *runJavascript )( void*, const char*, GCancellable*, GAsyncReadyCallback, gpointer ) = nullptr;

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
        find( getContext, "webkit_web_view_get_context" );
        find( registerScheme, "webkit_web_context_register_uri_scheme" );
        find( requestGetUri, "webkit_uri_scheme_request_get_uri" );
        find( requestFinish, "webkit_uri_scheme_request_finish" );
        find( requestFinishError, "webkit_uri_scheme_request_finish_error" );
        find( runJavascript, "webkit_web_view_run_javascript" );
    }

    template <typename FN>
    static void find( FN& aFunction, const char* aName )
    {
        // A name that is not found leaves the pointer null, which is why callers test it, or
        // canServe or canRoute, before a call.
        aFunction = reinterpret_cast<FN>( dlsym( RTLD_DEFAULT, aName ) );
    }

    bool canServe() const
    {
        return getContext && registerScheme && requestGetUri && requestFinish && requestFinishError;
    }

    bool canRoute() const
    {
        return webViewGetType && getContentManager && registerHandler && unregisterHandler
               && valueToString;
    }
};

const WEBKIT_API& api()
{
    // The lookup runs once, on the first call, and a name missing then stays null for the rest of
    // the run. WebKit must therefore be loaded before anything calls this.
    static WEBKIT_API functions;
    return functions;
}

const char* const ROUTE_KEY = "orvil-message-route";


/// The WebKitWebView behind aView, or null.
GObject* nativeView( wxWebView* aView )
{
    // The view is tested first, so a null view does not trigger the one-time lookup in api().
    if( !aView || !api().webViewGetType )
        return nullptr;

    void* native = aView->GetNativeBackend();

    // The backend behind the view may be something other than WebKitGTK; the type check turns that
    // case into null before any WebKit function gets the pointer.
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
    // The signal's own description tells which kind of argument it passes, so no version number
    // has to be compared.
    guint       id = g_signal_lookup( "script-message-received", G_OBJECT_TYPE( aManager ) );
    GSignalQuery query;
    g_signal_query( id, &query );

    return query.n_params > 0 && g_strcmp0( g_type_name( query.param_types[0] ), "JSCValue" ) == 0;
}


struct ROUTE
{
    // Reads as null once the view is destroyed, so a message that comes late is dropped in
    // onScriptMessage.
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
    // Without a hint or a detail the name stays null and the event carries an empty handler name.
    const char*                  name = hint ? g_quark_to_string( hint->detail ) : nullptr;

    void* value = route->argumentIsValue ? aArgument
                                         : ( api().resultGetValue ? api().resultGetValue( aArgument ) : nullptr );
    // The returned text belongs to the caller; it is copied into the event before g_free, which
    // also accepts null.
    char* text = value ? api().valueToString( value ) : nullptr;

    wxWebViewEvent event( wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, view->GetId(), view->GetCurrentURL(),
                          wxEmptyString, wxWEBVIEW_NAV_ACTION_NONE,
                          name ? wxString::FromUTF8( name ) : wxString() );
    event.SetEventObject( view );
    event.SetString( text ? wxString::FromUTF8( text ) : wxString() );
    g_free( text );

    // The event's handlers run inside this call and may close the view, so nothing after it should
    // use view or route.
    view->HandleWindowEvent( event );
}


/// Answers a request for a served scheme with the whole file its handler finds.
void serveRequest( void* aRequest, gpointer aData )
{
    wxWebViewHandler* handler = static_cast<wxWebViewHandler*>( aData );
    wxString          uri = wxString::FromUTF8( api().requestGetUri( aRequest ) );

    // The file object is owned here and owns its stream, so it must live until the reading is
    // done.
    std::unique_ptr<wxFSFile> file( handler->GetFile( uri ) );
    wxInputStream*            stream = file ? file->GetStream() : nullptr;

    if( !stream )
    {
        // A request has to be finished exactly once, either with this error or with the data
        // below. The error remains ours after the call and is freed here.
        GError* error = g_error_new( G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s not found",
                                     static_cast<const char*>( uri.utf8_str() ) );
        api().requestFinishError( aRequest, error );
        g_error_free( error );
        return;
    }

    std::string data;
    char        buffer[16384];

    // Only the bytes of the last read are added. A file of 40000 bytes can come as 16384, 16384
    // and 7232 bytes, and a read of zero then ends the loop.
    while( stream->Read( buffer, sizeof( buffer ) ).LastRead() > 0 )
        data.append( buffer, stream->LastRead() );

    // g_bytes_new copies the data, so the answer does not depend on the local string. The stream
    // and WebKit hold their own references, and the two unrefs below give up only ours.
    GBytes*       bytes = g_bytes_new( data.data(), data.size() );
    GInputStream* input = g_memory_input_stream_new_from_bytes( bytes );
    wxString      mime = file->GetMimeType();

    api().requestFinish( aRequest, input, static_cast<gint64>( data.size() ),
                         mime.IsEmpty() ? nullptr : static_cast<const char*>( mime.utf8_str() ) );
    g_object_unref( input );
    g_bytes_unref( bytes );
}


void deleteRoute( gpointer aData, GClosure* )
{
    // GLib calls this when the signal connection is destroyed, at the latest together with the
    // manager, so nothing else may delete the route.
    delete static_cast<ROUTE*>( aData );
}


/// Connects the content manager's message signal, once per manager.
void ensureRoute( GObject* aManager, wxWebView* aView )
{
    // The stored pointer marks a manager that is already connected; a second connection would
    // deliver each message twice.
    if( g_object_get_data( aManager, ROUTE_KEY ) )
        return;

    ROUTE* route = new ROUTE;
    route->view = aView;
    route->argumentIsValue = messageArgumentIsValue( aManager );

    // The signal is connected without a detail, so this one connection hears every registered
    // name, including names added later. The connection owns the route; the data stored below is
    // only a mark and has no destroy function.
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

    // Connected before the name is registered, so that a listener is there for the first message.
    ensureRoute( manager, aView );
    return api().registerHandler( manager, aName.utf8_str() );
}


bool WEBKIT_GLUE::RemoveMessageName( wxWebView* aView, const wxString& aName )
{
    GObject* manager = contentManager( aView );

    if( !manager )
        return false;

    // WebKit returns nothing here, so true means only that the call was made. The signal
    // connection stays for the manager's other names.
    api().unregisterHandler( manager, aName.utf8_str() );
    return true;
}


bool WEBKIT_GLUE::ServeScheme( wxWebView* aView, const wxSharedPtr<wxWebViewHandler>& aHandler )
{
    GObject* view = nativeView( aView );

    if( !view || !aHandler || !api().canServe() )
        return false;

    void* context = api().getContext( view );

    if( !context )
        return false;

    // Handlers of the process, by web context and scheme; never freed, as WebKit keeps calling them.
    static std::map<std::pair<void*, std::string>, wxSharedPtr<wxWebViewHandler>> served;
    // The context is part of the key because WebKit registers schemes per context. When a second
    // view of the same context asks for the same scheme, the first handler stays and the answer is
    // still true.
    std::pair<void*, std::string> key( context, std::string( aHandler->GetName().utf8_str() ) );

    if( served.count( key ) )
        return true;

    // Stored before the registration: WebKit gets a bare pointer and no destroy function, so this
    // shared pointer is what keeps the handler alive.
    served[key] = aHandler;
    api().registerScheme( context, key.second.c_str(), serveRequest, aHandler.get(), nullptr );
    return true;
}


bool WEBKIT_GLUE::RunScriptDetached( wxWebView* aView, const wxString& aScript )
{
    GObject* view = nativeView( aView );

    if( !view || !api().runJavascript )
        return false;

    // No callback: nothing is left to call back into a view deleted before the script ends.
    api().runJavascript( view, aScript.utf8_str(), nullptr, nullptr, nullptr );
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

    // The switches are read back where the getters exist. A missing getter is no failure; a switch
    // that still reads as on is.
    if( api().getUniversalAccess && api().getUniversalAccess( settings ) )
        return false;

    return !( api().getFileAccess && api().getFileAccess( settings ) );
}
