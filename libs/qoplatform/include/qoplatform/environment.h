#ifndef QOPLATFORM_ENVIRONMENT_H
#define QOPLATFORM_ENVIRONMENT_H

#include <vector>

#include <wx/string.h>

namespace QOPLATFORM
{
namespace ENV
{
/// Fixes up the process environment for GTK; called before the toolkit initialises GTK.
void SetupGtkEnvironment();

void AddRecentDocument( const wxString& aFullPath );

/// The user's standard folders by the XDG base-directory rules. They never fail.
wxString UserCacheDir();
wxString UserDataDir();
wxString UserConfigDir();

/// UserDataDir, or "~/.local/share/" when GLib gives no folder.
wxString UserLocalDataDir();

/// Moves aPath to the desktop trash. On failure returns false and puts the reason in aError
/// (emptied when there is no reason; untouched on success).
bool SendToTrash( const wxString& aPath, wxString& aError );

/// A proxy found for a URL.
struct SYSTEM_PROXY
{
    wxString address;  ///< scheme "://" host [":" port]
    wxString user;
    wxString password;
};

/// Asks the desktop's proxy setting for aURL. True only when a real proxy (not "direct://")
/// was found; aProxy is written only then.
bool LookupSystemProxy( const wxString& aURL, SYSTEM_PROXY& aProxy );

/// The choice LookupSystemProxy makes among the entries the resolver answered with.
bool ProxyFromList( const std::vector<wxString>& aEntries, SYSTEM_PROXY& aProxy );
} // namespace ENV
} // namespace QOPLATFORM

#endif
