/*
 * Turns to the launcher only when the portal call returns false.
 */
#include <vcs_browser.h>

#include <wx/string.h>

#include <launch_external.h>

void OpenUrlInBrowser( const std::string& aUrl )
{
    if( !OpenThroughDesktopPortal( aUrl ) )
        LaunchBrowser( wxString::FromUTF8( aUrl ) );
}
