#ifndef WEBKIT_GLUE_H
#define WEBKIT_GLUE_H

// Direct calls into the WebKitGTK view behind a toolkit web view, for what the toolkit does not offer.
// The WebKit functions are looked up by name in the running process; every call is a no-op returning
// false when the view is not a WebKitGTK view or a function is missing.

class wxString;
class wxWebView;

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

/// Turns off both file-URL access switches of the view's settings: pages loaded from file URLs may
/// neither read other file URLs nor reach any other origin. False when that could not be done.
bool KeepFileAccessOff( wxWebView* aView );
} // namespace WEBKIT_GLUE

#endif
