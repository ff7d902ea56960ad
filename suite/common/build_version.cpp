#include <build_version.h>

wxString GetMajorMinorPatchVersion()
{
    return wxS( ORVIL_VERSION_TEXT );
}
