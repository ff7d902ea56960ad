// What the version-control benches share: a module object for the bridge, and their timing.
#ifndef VCS_BENCH_SUPPORT_H
#define VCS_BENCH_SUPPORT_H

#include <algorithm>
#include <chrono>
#include <vector>

#include <qoface_base.h>

using BENCH_CLOCK = std::chrono::steady_clock;

/// The version-control module as the bridge sees it; it makes no windows.
class VCS_BENCH_QOFACE : public QOFACE_BASE
{
public:
    explicit VCS_BENCH_QOFACE( const char* aName ) : QOFACE_BASE( aName, FACE_VCS ) {}

    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
};


inline double msSince( BENCH_CLOCK::time_point aStart )
{
    return std::chrono::duration<double, std::milli>( BENCH_CLOCK::now() - aStart ).count();
}


inline double median( std::vector<double> aValues )
{
    std::sort( aValues.begin(), aValues.end() );
    return aValues[aValues.size() / 2];
}

#endif
