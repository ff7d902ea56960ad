#include <launch_external.h>

#include <wx/utils.h>

namespace
{
BROWSER_LAUNCHER  s_browserLauncher;
EXTERNAL_LAUNCHER s_externalLauncher;
}


bool LaunchExternal( const wxString& aPath )
{
    if( s_externalLauncher )
        return s_externalLauncher( aPath );

    return wxLaunchDefaultApplication( aPath );
}


bool OpenPDF( const wxString& aPath )
{
    return LaunchExternal( aPath );
}


EXTERNAL_LAUNCHER SetExternalLauncher( EXTERNAL_LAUNCHER aLauncher )
{
    EXTERNAL_LAUNCHER previous = std::move( s_externalLauncher );
    s_externalLauncher = std::move( aLauncher );
    return previous;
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
