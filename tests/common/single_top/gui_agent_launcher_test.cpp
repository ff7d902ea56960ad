// The built launcher run as a child process under the test's X server, with its own home and XDG
// folders: against a recording module put in the agent module's place, and against the real one.
#include <algorithm>
#include <chrono>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "launcher_child.h"
#include "test_env.h"

namespace
{
const int LAUNCHER_TIME_LIMIT = 60;

std::string siteUtf8( const wxString& aText )
{
    return std::string( aText.ToUTF8() );
}


/// aFrom at aTo: a hard link when the file system allows one, a copy otherwise.
bool placeLauncherFile( const wxString& aFrom, const wxString& aTo )
{
    if( ::link( aFrom.fn_str(), aTo.fn_str() ) == 0 )
        return true;

    return wxCopyFile( aFrom, aTo ) && ::chmod( aTo.fn_str(), 0755 ) == 0;
}


/// A home, XDG folders and a working folder of the launcher's own. With aPlaceProgram, also a
/// folder "bin" with the launcher and, when given, aAgentModule in the agent module's place;
/// otherwise the launcher runs where it was built, beside the real modules.
class LAUNCHER_SITE
{
public:
    explicit LAUNCHER_SITE( bool aPlaceProgram, const wxString& aAgentModule = wxString() ) :
            m_program( LAUNCHER_PROGRAM )
    {
        for( const char* sub : { "bin", "home", "config", "data", "cache", "runtime", "work" } )
            wxFileName::Mkdir( m_root.File( wxString::FromUTF8( sub ) ), 0700, wxPATH_MKDIR_FULL );

        if( !aPlaceProgram )
        {
            m_ok = wxFileName::FileExists( m_program );
            return;
        }

        m_program = m_root.File( wxS( "bin/agent_launcher" ) );
        m_ok = placeLauncherFile( wxS( LAUNCHER_PROGRAM ), m_program );

        if( !aAgentModule.IsEmpty() )
            m_ok = m_ok && placeLauncherFile( aAgentModule, m_root.File( wxS( "bin/_agent.qoface" ) ) );
    }

    bool Ok() const { return m_ok; }

    std::map<std::string, std::string> Environment( const std::string& aMode = "" ) const
    {
        return { { "HOME", siteUtf8( File( wxS( "home" ) ) ) },
                 { "XDG_CONFIG_HOME", siteUtf8( File( wxS( "config" ) ) ) },
                 { "XDG_DATA_HOME", siteUtf8( File( wxS( "data" ) ) ) },
                 { "XDG_CACHE_HOME", siteUtf8( File( wxS( "cache" ) ) ) },
                 { "XDG_RUNTIME_DIR", siteUtf8( File( wxS( "runtime" ) ) ) },
                 // The shared libraries of the build, which the copied program cannot find by itself.
                 { "LD_LIBRARY_PATH", siteUtf8( wxFileName( wxS( LAUNCHER_PROGRAM ) ).GetPath() ) },
                 { "AGENT_RECORD_FILE", siteUtf8( File( wxS( "record.txt" ) ) ) },
                 { "AGENT_RECORD_MODE", aMode } };
    }

    std::string Program() const { return siteUtf8( m_program ); }
    std::string WorkDir() const { return siteUtf8( File( wxS( "work" ) ) ); }

    wxString File( const wxString& aRelative ) const { return m_root.File( aRelative ); }

    std::vector<std::string> Record() const { return TextLines( ReadTextFile( File( wxS( "record.txt" ) ) ) ); }

    /// Every session log the program wrote.
    std::string SessionLog() const
    {
        std::string all;
        wxString    folder = File( wxS( "data/nuv/logs" ) );
        wxDir       dir( folder );
        wxString    name;

        if( !dir.IsOpened() )
            return all;

        for( bool more = dir.GetFirst( &name, wxS( "*.log" ) ); more; more = dir.GetNext( &name ) )
            all += ReadTextFile( folder + wxS( "/" ) + name );

        return all;
    }

    int ShutDowns() const
    {
        std::vector<std::string> lines = TextLines( SessionLog() );
        return (int) std::count_if( lines.begin(), lines.end(),
                                    []( const std::string& aLine )
                                    { return aLine.find( "Agent launcher shutting down" ) != std::string::npos; } );
    }

private:
    TEMP_DIR m_root;
    wxString m_program;
    bool     m_ok = false;
};

using SITE_LINES = std::vector<std::string>;
} // namespace


TEST( GuiAgentLauncher, HandsCommandLineFilesToTheAgentWindow )
{
    struct CASE
    {
        const char*              what;
        std::vector<std::string> args;
        SITE_LINES                    handedOver; ///< "@" stands for the working folder, "~" for home
    };

    const CASE cases[] = {
        { "no names: nothing handed over", {}, {} },
        { "one relative name: absolute and normalised", { "notes/../a.txt" }, { "files 1 ctl 0", "file @/a.txt" } },
        { "a name under the home folder", { "~/x" }, { "files 1 ctl 0", "file ~/x" } },
        { "two names: as typed, in order", { "b.txt", "../a.txt" },
          { "files 2 ctl 0", "file b.txt", "file ../a.txt" } },
        { "a missing file is still handed over", { "missing.txt" }, { "files 1 ctl 0", "file @/missing.txt" } },
    };

    for( const CASE& c : cases )
    {
        LAUNCHER_SITE site( true, wxS( RECORDING_MODULE_FILE ) );
        ASSERT_TRUE( site.Ok() );
        ASSERT_TRUE( WriteTextFile( site.File( wxS( "work/a.txt" ) ), "a" ) );

        LAUNCHER_CHILD child( site.Program(), c.args, site.WorkDir(), site.Environment() );
        ASSERT_TRUE( child.Started() );
        EXPECT_EQ( child.Wait( LAUNCHER_TIME_LIMIT ), 0 ) << c.what;

        SITE_LINES expected{ "start ctl 1", "preload", "shown" };

        for( std::string line : c.handedOver )
        {
            if( size_t at = line.find( '@' ); at != std::string::npos )
                line.replace( at, 1, site.WorkDir() );
            else if( size_t home = line.find( "file ~" ); home != std::string::npos )
                line.replace( home + 5, 1, siteUtf8( site.File( wxS( "home" ) ) ) );

            expected.push_back( line );
        }

        expected.insert( expected.end(), { "preload", "end" } );
        EXPECT_EQ( site.Record(), expected ) << c.what;
        EXPECT_EQ( site.ShutDowns(), 1 ) << c.what << "\n" << site.SessionLog();
    }
}


TEST( GuiAgentLauncher, FailedStartUpsEndWithFailureAfterOneShutDown )
{
    struct CASE
    {
        const char* what;
        bool        module;
        const char* mode;
        SITE_LINES       record;
        const char* logged;
    };

    const CASE cases[] = {
        { "no agent module", false, "", {}, nullptr },
        { "the module gives no window", true, "noframe", { "start ctl 1", "end" }, nullptr },
        { "an exception during start-up is reported", true, "throw", { "start ctl 1", "end" },
          "recorded agent refuses its window" },
    };

    for( const CASE& c : cases )
    {
        LAUNCHER_SITE site( true, c.module ? wxS( RECORDING_MODULE_FILE ) : wxString() );
        ASSERT_TRUE( site.Ok() );

        LAUNCHER_CHILD child( site.Program(), {}, site.WorkDir(), site.Environment( c.mode ) );
        ASSERT_TRUE( child.Started() );

        int status = child.Wait( LAUNCHER_TIME_LIMIT );
        EXPECT_GT( status, 0 ) << c.what;
        EXPECT_EQ( site.Record(), c.record ) << c.what;
        EXPECT_EQ( site.ShutDowns(), 1 ) << c.what << "\n" << site.SessionLog();

        if( c.logged )
        {
            EXPECT_NE( site.SessionLog().find( c.logged ), std::string::npos ) << c.what << "\n" << site.SessionLog();
        }

        // The settings were read, so they are written back.
        EXPECT_TRUE( wxFileName::FileExists( site.File( wxS( "config/orvil/orvil.json" ) ) ) ) << c.what;
    }
}


TEST( GuiAgentLauncher, RealAgentWindowClosedByTheUserEndsTheProgram )
{
    LAUNCHER_SITE site( false );
    ASSERT_TRUE( site.Ok() );

    LAUNCHER_CHILD child( site.Program(), {}, site.WorkDir(), site.Environment() );
    ASSERT_TRUE( child.Started() );

    unsigned long window = 0;
    EXPECT_TRUE( PollFor(
            [&]()
            {
                window = FindMappedWindow( "Agent", child.Pid() );
                return window != 0 || child.HasEnded();
            },
            LAUNCHER_TIME_LIMIT ) );
    ASSERT_NE( window, 0u ) << site.SessionLog();

    auto lastRequest = std::chrono::steady_clock::time_point();

    // A close that arrives while start-up yields with its windows disabled is dropped by the
    // toolkit, as a click would be: ask again, as a user would, until the program ends.
    EXPECT_TRUE( PollFor(
            [&]()
            {
                if( child.HasEnded() )
                    return true;

                auto now = std::chrono::steady_clock::now();

                if( now - lastRequest > std::chrono::milliseconds( 500 ) )
                {
                    RequestWindowClose( window );
                    lastRequest = now;
                }

                return false;
            },
            LAUNCHER_TIME_LIMIT ) );
    EXPECT_EQ( child.Wait( LAUNCHER_TIME_LIMIT ), 0 ) << site.SessionLog();
    EXPECT_EQ( site.ShutDowns(), 1 ) << site.SessionLog();
}
