// What the version-control benches share: a module object for the bridge, and their timing.
#ifndef VCS_BENCH_SUPPORT_H
#define VCS_BENCH_SUPPORT_H

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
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


/// A temporary folder for the bench's repositories, removed when it goes; the home and the git
/// configuration point into it, so nothing of the user's git configuration counts.
class BENCH_FOLDER
{
public:
    explicit BENCH_FOLDER( const std::string& aName )
    {
        std::string pattern = "/tmp/" + aName + "-XXXXXX";

        if( mkdtemp( pattern.data() ) )
            m_path = pattern;

        if( m_path.empty() )
            return;

        setenv( "HOME", m_path.c_str(), 1 );
        setenv( "XDG_CONFIG_HOME", m_path.c_str(), 1 );
        setenv( "GIT_CONFIG_NOSYSTEM", "1", 1 );
    }

    ~BENCH_FOLDER()
    {
        std::error_code ec;

        if( !m_path.empty() )
            std::filesystem::remove_all( m_path, ec );
    }

    BENCH_FOLDER( const BENCH_FOLDER& ) = delete;
    BENCH_FOLDER& operator=( const BENCH_FOLDER& ) = delete;

    /// Empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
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
