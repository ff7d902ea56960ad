#ifndef AUTH_CALLBACK_SERVER_H
#define AUTH_CALLBACK_SERVER_H

#include <wx/event.h>

/// Queued to the listener's target once the browser's sign-in redirect has been read; the text is
/// the listener's address followed by the requested path with its query.
wxDECLARE_EVENT( EVT_AUTH_CALLBACK, wxCommandEvent );

#endif
