/*
 * Adjusts file access and clears cookies of a WebKitGTK view through functions looked up by name
 * at run time. The wxWebView overloads pass the native view and GlobalSymbol to the overloads that
 * do the work, which accept any other lookup as well. A null view or a missing required function
 * yields false instead of a call through a null pointer.
 */
#include <qoplatform/webview.h>

#include <dlfcn.h>

#include <wx/log.h>
#include <wx/webview.h>

namespace
{
const wxString traceWebView = wxS( "webview" );

// WebKit's own types stay opaque: it is found at run time, never linked.
using GET_SETTINGS = void* ( * ) ( void* );
using SET_FLAG = void ( * )( void*, int );
using GET_CONTEXT = void* ( * ) ( void* );
using GET_DATA_MANAGER = void* ( * ) ( void* );
using CLEAR_DATA = void ( * )( void*, unsigned, long long, void*, void*, void* );

// Must match the flag value of the WebKit library in use, since no header supplies it.
const unsigned WEBKIT_WEBSITE_DATA_COOKIES = 1 << 8;
} // namespace


namespace QOPLATFORM
{
namespace WEBVIEW
{
// Searches the program and the libraries it has loaded globally, but loads none itself; null if
// the name is not found.
void* GlobalSymbol( const char* aName )
{
    return dlsym( RTLD_DEFAULT, aName );
}


bool AllowUniversalAccess( void* aNativeView, const SYMBOL_LOOKUP& aLookup, FILE_URL_ACCESS aAccess )
{
    if( !aNativeView )
        return false;

    auto getSettings = reinterpret_cast<GET_SETTINGS>( aLookup( "webkit_web_view_get_settings" ) );
    auto setUniversal = reinterpret_cast<SET_FLAG>(
            aLookup( "webkit_settings_set_allow_universal_access_from_file_urls" ) );
    auto setFiles = reinterpret_cast<SET_FLAG>( aLookup( "webkit_settings_set_allow_file_access_from_file_urls" ) );

    if( !getSettings )
    {
        wxLogTrace( traceWebView, wxS( "Failed to load webkit_web_view_get_settings" ) );
        return false;
    }

    void* settings = getSettings( aNativeView );

    if( !settings )
        return false;

    // Each setting is written either way, so a view never keeps a wider access than asked for.
    if( setUniversal )
        setUniversal( settings, aAccess == FILE_URL_ACCESS::UNIVERSAL );

    if( setFiles )
        setFiles( settings, aAccess != FILE_URL_ACCESS::NONE );

    // Reports only whether the universal setting could be written; a missing file access setter
    // does not change the result.
    return setUniversal != nullptr;
}


bool DeleteCookies( void* aNativeView, const SYMBOL_LOOKUP& aLookup )
{
    if( !aNativeView )
        return false;

    auto getContext = reinterpret_cast<GET_CONTEXT>( aLookup( "webkit_web_view_get_context" ) );
    auto getManager = reinterpret_cast<GET_DATA_MANAGER>( aLookup( "webkit_web_context_get_website_data_manager" ) );
    auto clear = reinterpret_cast<CLEAR_DATA>( aLookup( "webkit_website_data_manager_clear" ) );

    // Checked together before any call, so a partial set of symbols changes nothing.
    if( !getContext || !getManager || !clear )
    {
        wxLogTrace( traceWebView, wxS( "Failed to load WebKit symbols" ) );
        return false;
    }

    void* context = getContext( aNativeView );

    if( !context )
        return false;

    void* manager = getManager( context );

    if( !manager )
        return false;

    // Time span 0: everything, whatever its age. WebKit clears in the background.
    clear( manager, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr, nullptr );
    // True means that clearing was requested, not that it has finished: no callback is passed to
    // report the end.
    return true;
}


bool AllowUniversalAccess( wxWebView* aWebView, FILE_URL_ACCESS aAccess )
{
    if( !aWebView )
        return false;

    return AllowUniversalAccess( aWebView->GetNativeBackend(), GlobalSymbol, aAccess );
}


bool DeleteCookies( wxWebView* aWebView )
{
    if( !aWebView )
        return false;

    return DeleteCookies( aWebView->GetNativeBackend(), GlobalSymbol );
}
} // namespace WEBVIEW
} // namespace QOPLATFORM
