#include <launch_external.h>

#include <wx/utils.h>

void LaunchExternal( const wxString& aPath )
{
    wxLaunchDefaultApplication( aPath );
}
