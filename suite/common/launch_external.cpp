#include <launch_external.h>

#include <wx/utils.h>

namespace
{
BROWSER_LAUNCHER s_browserLauncher;
}


void LaunchExternal( const wxString& aPath )
{
    wxLaunchDefaultApplication( aPath );
}


bool LaunchBrowser( const wxString& aUrl )
{
    if( s_browserLauncher )
        return s_browserLauncher( aUrl );

    return wxLaunchDefaultBrowser( aUrl );
}


BROWSER_LAUNCHER SetBrowserLauncher( BROWSER_LAUNCHER aLauncher )
{
    BROWSER_LAUNCHER previous = std::move( s_browserLauncher );
    s_browserLauncher = std::move( aLauncher );
    return previous;
}
