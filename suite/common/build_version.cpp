/*
 * Answers version questions from one build-time text, ORVIL_VERSION_TEXT, returned whole or cut at
 * its dots.
 */
#include <build_version.h>

#include <wx/platinfo.h>

wxString GetNuvVersion()
{
    return wxS( ORVIL_VERSION_TEXT );
}


wxString GetBaseVersion()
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

    // Cuts before the second dot: "9.0.1" has dots at 1 and 3, so Left( 3 ) gives "9.0". With
    // fewer dots the whole text comes back.
    size_t second = version.find( '.', static_cast<size_t>( first ) + 1 );
    return second == wxString::npos ? version : version.Left( second );
}


const std::tuple<int, int, int>& GetMajorMinorPatchTuple()
{
    // Parsed once, on the first call; later calls return a reference to the same tuple.
    static const std::tuple<int, int, int> tuple = []()
    {
        int      parts[3] = { 0, 0, 0 };
        wxString rest = GetMajorMinorPatchVersion();

        for( int& part : parts )
        {
            long value = 0;

            // A piece that isn't wholly a number leaves its 0: "9.1.2-rc1" gives 9, 1, 0, and so
            // does "9.1", where the rest runs empty.
            if( rest.BeforeFirst( '.' ).ToLong( &value ) )
                part = static_cast<int>( value );

            rest = rest.AfterFirst( '.' );
        }

        return std::make_tuple( parts[0], parts[1], parts[2] );
    }();

    return tuple;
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
