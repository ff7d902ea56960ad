#ifndef WEBKIT_GLUE_H
#define WEBKIT_GLUE_H

// Direct calls into the WebKitGTK view behind a toolkit web view, for what the toolkit does not offer.
// The WebKit functions are looked up by name in the running process; every call is a no-op returning
// false when the view is not a WebKitGTK view or a function is missing.

#include <wx/sharedptr.h>

class wxString;
class wxWebView;
class wxWebViewHandler;

namespace WEBKIT_GLUE
{
/// True when names can be registered through this glue for aView.
bool CanRegisterMessageNames( wxWebView* aView );

/// Registers aName as a script-message channel of aView. A message the page posts to
/// `window.webkit.messageHandlers[aName]` arrives as a script-message event of aView whose handler
/// name is aName and whose string is the message as text. False when WebKit refuses the name
/// (it already has it).
bool AddMessageName( wxWebView* aView, const wxString& aName );

/// Removes a channel registered with AddMessageName.
bool RemoveMessageName( wxWebView* aView, const wxString& aName );

/// Serves the URL scheme named by aHandler in every view of aView's web context. The scheme is
/// registered once per context and scheme; later calls keep the first handler. The handler lives
/// as long as the process, so the scheme keeps working when the view that registered it is gone.
bool ServeScheme( wxWebView* aView, const wxSharedPtr<wxWebViewHandler>& aHandler );

/// Runs aScript in aView without waiting for or reporting its result. Unlike the toolkit's
/// asynchronous run, nothing refers to the view once the script ends, so the view may be deleted
/// while the script runs. False when the script could not be started.
bool RunScriptDetached( wxWebView* aView, const wxString& aScript );

/// Turns off both file-URL access switches of the view's settings: pages loaded from file URLs may
/// neither read other file URLs nor reach any other origin. False when that could not be done.
bool KeepFileAccessOff( wxWebView* aView );
} // namespace WEBKIT_GLUE

#endif
