#include <build_version.h>

#include <wx/platinfo.h>

wxString GetNuvVersion()
{
    return wxS( ORVIL_VERSION_TEXT );
}


wxString GetMajorMinorPatchVersion()
{
    return wxS( ORVIL_VERSION_TEXT );
}


wxString GetMajorMinorVersion()
{
    wxString version = GetNuvVersion();
    int      first = version.Find( '.' );

    if( first == wxNOT_FOUND )
        return version;

    size_t second = version.find( '.', static_cast<size_t>( first ) + 1 );
    return second == wxString::npos ? version : version.Left( second );
}


bool IsNightlyVersion()
{
    return false;
}


wxString GetBuildVersion()
{
    return wxS( ORVIL_VERSION_TEXT );
}


wxString GetBuildDate()
{
    return wxS( __DATE__ );
}


wxString GetPlatformGetBitnessName()
{
    return wxPlatformInfo::Get().GetBitnessName();
}
