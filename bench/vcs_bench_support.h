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

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <qoface_base.h>

extern char** environ;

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


/// Runs aArgs with its standard output into aOutput (or /dev/null); false when it failed.
inline bool run( std::vector<std::string> aArgs, std::string* aOutput = nullptr )
{
    std::vector<char*> argv;

    for( std::string& arg : aArgs )
        argv.push_back( arg.data() );

    argv.push_back( nullptr );

    int pipeFds[2] = { -1, -1 };

    if( aOutput && pipe( pipeFds ) != 0 )
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init( &actions );

    if( aOutput )
    {
        posix_spawn_file_actions_adddup2( &actions, pipeFds[1], 1 );
        posix_spawn_file_actions_addclose( &actions, pipeFds[0] );
        posix_spawn_file_actions_addclose( &actions, pipeFds[1] );
    }
    else
    {
        posix_spawn_file_actions_addopen( &actions, 1, "/dev/null", O_WRONLY, 0 );
    }

    pid_t pid = 0;
    int   rc = posix_spawnp( &pid, argv[0], &actions, nullptr, argv.data(), environ );
    posix_spawn_file_actions_destroy( &actions );

    if( aOutput )
    {
        close( pipeFds[1] );

        char    buffer[65536];
        ssize_t got = 0;

        while( rc == 0 && ( got = read( pipeFds[0], buffer, sizeof( buffer ) ) ) > 0 )
            aOutput->append( buffer, static_cast<size_t>( got ) );

        close( pipeFds[0] );
    }

    if( rc != 0 )
        return false;

    int status = 0;
    waitpid( pid, &status, 0 );
    return WIFEXITED( status ) && WEXITSTATUS( status ) == 0;
}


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
