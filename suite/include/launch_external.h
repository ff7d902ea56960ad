#ifndef LAUNCH_EXTERNAL_H
#define LAUNCH_EXTERNAL_H

#include <functional>
#include <string>

#include <wx/string.h>

/// Opens aPath (a file or a folder) with the desktop's default handler; false when it could not.
bool LaunchExternal( const wxString& aPath );

/// Opens the PDF file aPath in the desktop's PDF viewer (through LaunchExternal).
bool OpenPDF( const wxString& aPath );

/// How LaunchExternal opens a path: true when it was opened.
typedef std::function<bool( const wxString& aPath )> EXTERNAL_LAUNCHER;

/// Makes LaunchExternal use aLauncher (tests); an empty one brings back the desktop's handler.
/// Returns the launcher used before. GUI thread only.
EXTERNAL_LAUNCHER SetExternalLauncher( EXTERNAL_LAUNCHER aLauncher );

/// Asks the freedesktop desktop portal on the session bus to open aUrl (one call argument, no
/// shell); false when the call failed.
bool OpenThroughDesktopPortal( const std::string& aUrl );

/// Opens aUrl in the desktop's default web browser; false when no browser could be started.
bool LaunchBrowser( const wxString& aUrl );

/// How LaunchBrowser opens a page: true when it was opened.
typedef std::function<bool( const wxString& aUrl )> BROWSER_LAUNCHER;

/// Makes LaunchBrowser use aLauncher (hosts without a desktop browser, tests); an empty one
/// brings back the desktop's browser. Returns the launcher used before. GUI thread only.
BROWSER_LAUNCHER SetBrowserLauncher( BROWSER_LAUNCHER aLauncher );

#endif
