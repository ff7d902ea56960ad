#ifndef LAUNCH_EXTERNAL_H
#define LAUNCH_EXTERNAL_H

#include <functional>

#include <wx/string.h>

/// Opens aPath (a file or a folder) with the desktop's default handler.
void LaunchExternal( const wxString& aPath );

/// Opens aUrl in the desktop's default web browser; false when no browser could be started.
bool LaunchBrowser( const wxString& aUrl );

/// How LaunchBrowser opens a page: true when it was opened.
typedef std::function<bool( const wxString& aUrl )> BROWSER_LAUNCHER;

/// Makes LaunchBrowser use aLauncher (hosts without a desktop browser, tests); an empty one
/// brings back the desktop's browser. Returns the launcher used before. GUI thread only.
BROWSER_LAUNCHER SetBrowserLauncher( BROWSER_LAUNCHER aLauncher );

#endif
