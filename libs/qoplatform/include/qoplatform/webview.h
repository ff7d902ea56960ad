#ifndef QOPLATFORM_WEBVIEW_H
#define QOPLATFORM_WEBVIEW_H

#include <functional>

class wxWebView;

namespace QOPLATFORM
{
namespace WEBVIEW
{
/// What a page loaded from a file URL may reach.
enum class FILE_URL_ACCESS
{
    NONE,      ///< no other local file and no other origin
    FILES,     ///< other local files, no other origin
    UNIVERSAL  ///< other local files and any origin
};

/// Sets what pages of aWebView loaded from file URLs may reach; by default nothing, so a page
/// that shows model output, a diff or terminal text cannot read local files. Pages get their
/// own files through a custom URI scheme or inline content instead. True when the
/// universal-access setting could be applied (WebKit offers it).
bool AllowUniversalAccess( wxWebView* aWebView, FILE_URL_ACCESS aAccess = FILE_URL_ACCESS::NONE );

/// Starts clearing all cookies of the view's web context; true when the request was issued.
bool DeleteCookies( wxWebView* aWebView );

/// Finds a WebKit function by name; null when there is none.
using SYMBOL_LOOKUP = std::function<void*( const char* aName )>;

/// The helpers above on a native WebKit view, with the functions found through aLookup.
bool AllowUniversalAccess( void* aNativeView, const SYMBOL_LOOKUP& aLookup, FILE_URL_ACCESS aAccess );
bool DeleteCookies( void* aNativeView, const SYMBOL_LOOKUP& aLookup );

/// The process's own symbols, where the toolkit's web view has loaded WebKit.
void* GlobalSymbol( const char* aName );
} // namespace WEBVIEW
} // namespace QOPLATFORM

#endif
