// Start-up to the first mapped window: the manager against a bare toolkit frame, and the agent
// launcher against a bare frame holding a web view, started in turns on the display the bench runs
// on. Run it on a display of its own with no window manager, for example
//   tests/support/with-display dbus-run-session ./build/bench/startup_bench [rounds]
// Each start is timed from the fork to the first MapNotify (seen on the root window) of a
// top-level window whose _NET_WM_PID is the started process; the window is then closed as a
// window manager closes it (WM_DELETE_WINDOW), so the program saves its settings as for a user.
// Every program runs with a private HOME and XDG folders under one temporary folder, removed at
// the end. "Settled home" rows first start the program once in its home and close it, so the
// one-time work of a first start (settings files written, folders made) is not timed; the last
// row times that first start in an empty home for each run. The row with a project also times
// until the window's title names the reopened project, so work moved after the map still counts.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
using CLOCK = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double MAP_TIMEOUT_S = 30.0;
constexpr double CLOSE_TIMEOUT_S = 10.0;
constexpr double SETTLE_S = 2.0;
const char* const PROJECT_NAME = "bench_project";

double msSince( CLOCK::time_point aStart )
{
    return std::chrono::duration<double, std::milli>( CLOCK::now() - aStart ).count();
}


double median( std::vector<double> aValues )
{
    if( aValues.empty() )
        return 0.0;

    std::sort( aValues.begin(), aValues.end() );
    size_t n = aValues.size();
    return n % 2 ? aValues[n / 2] : ( aValues[n / 2 - 1] + aValues[n / 2] ) / 2.0;
}


int ignoreXErrors( Display*, XErrorEvent* )
{
    // A window may be gone by the time its properties are read.
    return 0;
}


/// A private home: HOME and the XDG folders, a 0700 runtime folder, the programs' output log.
struct HOME_DIR
{
    std::string root;

    std::string Log() const { return root + "/log"; }

    static HOME_DIR Make( const std::string& aRoot )
    {
        HOME_DIR home{ aRoot };

        for( const char* sub : { "home", "config", "data", "cache", "state" } )
            fs::create_directories( aRoot + "/" + sub );

        // Short: the API server's socket path lives there.
        fs::create_directories( aRoot + "/run" );
        chmod( ( aRoot + "/run" ).c_str(), 0700 );
        return home;
    }
};


struct PROGRAM
{
    std::string              label;
    std::string              path;
    std::vector<std::string> args;
};


struct STARTED
{
    std::string label;
    pid_t       pid = -1;
    Window      window = 0;
    double      mapMs = -1.0;
    double      titleMs = -1.0; // until the title holds the expected text, when asked for
};


class STARTER
{
public:
    explicit STARTER( Display* aDisplay ) :
            m_display( aDisplay ),
            m_root( DefaultRootWindow( aDisplay ) )
    {
        m_pidAtom = XInternAtom( m_display, "_NET_WM_PID", False );
        m_nameAtom = XInternAtom( m_display, "_NET_WM_NAME", False );
        m_utf8Atom = XInternAtom( m_display, "UTF8_STRING", False );
        m_protocolsAtom = XInternAtom( m_display, "WM_PROTOCOLS", False );
        m_deleteAtom = XInternAtom( m_display, "WM_DELETE_WINDOW", False );
        XSelectInput( m_display, m_root, SubstructureNotifyMask );
        XSync( m_display, True );
    }

    /// Starts aProgram in aHome and waits for its first top-level window; with aTitlePart, also
    /// until that window's title holds it. The window stays open.
    std::optional<STARTED> Start( const PROGRAM& aProgram, const HOME_DIR& aHome,
                                  const std::string& aTitlePart = {} )
    {
        XSync( m_display, True ); // earlier programs' events are not this one's

        STARTED           run;
        CLOCK::time_point start = CLOCK::now();

        run.label = aProgram.label;

        run.pid = fork();

        if( run.pid == 0 )
            execChild( aProgram, aHome );

        if( run.pid < 0 )
            return std::nullopt;

        while( msSince( start ) < MAP_TIMEOUT_S * 1000.0 )
        {
            while( XPending( m_display ) )
            {
                XEvent event;
                XNextEvent( m_display, &event );

                if( !run.window && event.type == MapNotify && event.xmap.event == m_root
                    && !event.xmap.override_redirect )
                {
                    double at = msSince( start );

                    if( windowPid( event.xmap.window ) == run.pid )
                    {
                        run.window = event.xmap.window;
                        run.mapMs = at;

                        if( aTitlePart.empty() )
                            return run;

                        XSelectInput( m_display, run.window, PropertyChangeMask );
                        XSync( m_display, False );

                        if( windowTitle( run.window ).find( aTitlePart ) != std::string::npos )
                        {
                            run.titleMs = msSince( start );
                            return run;
                        }
                    }
                }
                else if( run.window && event.type == PropertyNotify && event.xproperty.window == run.window
                         && event.xproperty.atom == m_nameAtom
                         && windowTitle( run.window ).find( aTitlePart ) != std::string::npos )
                {
                    run.titleMs = msSince( start );
                    return run;
                }
            }

            int status = 0;

            if( waitpid( run.pid, &status, WNOHANG ) == run.pid )
            {
                std::fprintf( stderr, "%s ended before its window was shown (status %d); its log:\n",
                              aProgram.label.c_str(), status );
                printLogTail( aHome );
                return std::nullopt;
            }

            pollfd fd{ ConnectionNumber( m_display ), POLLIN, 0 };
            poll( &fd, 1, 5 );
        }

        std::fprintf( stderr, "%s: no window%s within %.0f s; its log:\n", aProgram.label.c_str(),
                      run.window ? " title" : "", MAP_TIMEOUT_S );
        printLogTail( aHome );
        Close( run );
        return std::nullopt;
    }

    /// Asks the window to close as a window manager does (again every second: a program busy
    /// just after its window appeared may not take the first request), waits for the process, and
    /// ends it and what it started (its process group) if it does not go.
    void Close( const STARTED& aRun )
    {
        if( aRun.pid <= 0 )
            return;

        CLOCK::time_point start = CLOCK::now();
        double            lastAsked = -1e9;
        bool              ended = false;

        while( !ended && msSince( start ) < CLOSE_TIMEOUT_S * 1000.0 )
        {
            if( aRun.window && msSince( start ) - lastAsked >= 1000.0 )
            {
                askToClose( aRun.window );
                lastAsked = msSince( start );
            }

            int status = 0;

            if( waitpid( aRun.pid, &status, WNOHANG ) == aRun.pid )
                ended = true;
            else
                usleep( 5000 );
        }

        if( !ended )
        {
            std::fprintf( stderr, "%s (pid %d) did not close in %.0f s: killed\n", aRun.label.c_str(),
                          static_cast<int>( aRun.pid ), CLOSE_TIMEOUT_S );
            kill( -aRun.pid, SIGKILL );
            waitpid( aRun.pid, nullptr, 0 );
        }

        // Helpers it started (web view processes) go with it.
        kill( -aRun.pid, SIGTERM );
    }

private:
    [[noreturn]] void execChild( const PROGRAM& aProgram, const HOME_DIR& aHome )
    {
        setpgid( 0, 0 );

        setenv( "HOME", ( aHome.root + "/home" ).c_str(), 1 );
        setenv( "XDG_CONFIG_HOME", ( aHome.root + "/config" ).c_str(), 1 );
        setenv( "XDG_DATA_HOME", ( aHome.root + "/data" ).c_str(), 1 );
        setenv( "XDG_CACHE_HOME", ( aHome.root + "/cache" ).c_str(), 1 );
        setenv( "XDG_STATE_HOME", ( aHome.root + "/state" ).c_str(), 1 );
        setenv( "XDG_RUNTIME_DIR", ( aHome.root + "/run" ).c_str(), 1 );
        unsetenv( "GTK_MODULES" );
        setenv( "NO_AT_BRIDGE", "1", 1 );

        int log = open( aHome.Log().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600 );

        if( log >= 0 )
        {
            dup2( log, 1 );
            dup2( log, 2 );
            close( log );
        }

        std::vector<char*> argv;
        argv.push_back( const_cast<char*>( aProgram.path.c_str() ) );

        for( const std::string& arg : aProgram.args )
            argv.push_back( const_cast<char*>( arg.c_str() ) );

        argv.push_back( nullptr );
        execv( aProgram.path.c_str(), argv.data() );
        _exit( 127 );
    }

    void askToClose( Window aWindow )
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = aWindow;
        event.xclient.message_type = m_protocolsAtom;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>( m_deleteAtom );
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent( m_display, aWindow, False, NoEventMask, &event );
        XFlush( m_display );
    }

    pid_t windowPid( Window aWindow )
    {
        Atom           type = None;
        int            format = 0;
        unsigned long  count = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t          pid = -1;

        if( XGetWindowProperty( m_display, aWindow, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                &after, &data )
                    == Success
            && data )
        {
            if( count == 1 && format == 32 )
                pid = static_cast<pid_t>( *reinterpret_cast<unsigned long*>( data ) );

            XFree( data );
        }

        return pid;
    }

    std::string windowTitle( Window aWindow )
    {
        Atom           type = None;
        int            format = 0;
        unsigned long  count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string    title;

        if( XGetWindowProperty( m_display, aWindow, m_nameAtom, 0, 1024, False, m_utf8Atom, &type, &format, &count,
                                &after, &data )
                    == Success
            && data )
        {
            title.assign( reinterpret_cast<char*>( data ), count );
            XFree( data );
        }

        return title;
    }

    static void printLogTail( const HOME_DIR& aHome )
    {
        std::ifstream            in( aHome.Log() );
        std::vector<std::string> lines;
        std::string              line;

        while( std::getline( in, line ) )
            lines.push_back( line );

        for( size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i )
            std::fprintf( stderr, "  %s\n", lines[i].c_str() );
    }

    Display* m_display;
    Window   m_root;
    Atom     m_pidAtom;
    Atom     m_nameAtom;
    Atom     m_utf8Atom;
    Atom     m_protocolsAtom;
    Atom     m_deleteAtom;
};


/// One line of the result: a program against its baseline, each in its own home.
struct ROW
{
    std::string         label;
    PROGRAM             program;
    PROGRAM             baseline;
    bool                freshHome = false; // an empty home for every start
    std::string         titlePart;         // the program's title must come to hold it
    PROGRAM             settleProgram;     // what starts once in the home before timing
    std::vector<double> times;
    std::vector<double> titleTimes;
    std::vector<double> baseTimes;
};


ROW makeRow( const std::string& aLabel, const PROGRAM& aProgram, const PROGRAM& aBaseline,
             const PROGRAM& aSettleProgram )
{
    ROW row;
    row.label = aLabel;
    row.program = aProgram;
    row.baseline = aBaseline;
    row.settleProgram = aSettleProgram;
    return row;
}


/// Starts aProgram once in aHome, lets it work, and closes it: the home's one-time work is done.
bool settle( STARTER& aStarter, const PROGRAM& aProgram, const HOME_DIR& aHome )
{
    std::optional<STARTED> run = aStarter.Start( aProgram, aHome );

    if( !run )
        return false;

    usleep( static_cast<useconds_t>( SETTLE_S * 1e6 ) );
    aStarter.Close( *run );
    return true;
}


void writeProject( const std::string& aFolder )
{
    fs::create_directories( aFolder + "/libs" );
    std::ofstream( aFolder + "/" + PROJECT_NAME + ".orvil_pro" ) << "{}\n";
    std::ofstream( aFolder + "/" + PROJECT_NAME + ".orvil_sch" ) << "(orvil_sch (version 20250114))\n";
    std::ofstream( aFolder + "/" + PROJECT_NAME + ".orvil_pcb" ) << "(orvil_pcb (version 20250114))\n";
    std::ofstream( aFolder + "/notes.md" ) << "Bench project\n";
}
} // namespace


int main( int argc, char** argv )
{
    int rounds = argc > 1 ? std::max( 1, std::atoi( argv[1] ) ) : 11;

    Display* display = XOpenDisplay( nullptr );

    if( !display )
    {
        std::fprintf( stderr, "No display: run under tests/support/with-display or a fresh Xvfb\n" );
        return 1;
    }

    XSetErrorHandler( ignoreXErrors );

    fs::path benchDir = fs::canonical( "/proc/self/exe" ).parent_path();
    fs::path binDir = benchDir.parent_path() / "bin";

    char tmpl[] = "/tmp/sbench_XXXXXX";

    if( !mkdtemp( tmpl ) )
        return 1;

    std::string work = tmpl;
    std::string project = work + "/" + PROJECT_NAME;
    writeProject( project );

    PROGRAM orvil{ "orvil", ( binDir / "orvil" ).string(), {} };
    PROGRAM launcher{ "agent_launcher", ( binDir / "agent_launcher" ).string(), {} };
    PROGRAM bare{ "bare frame", ( benchDir / "bare_frame" ).string(), {} };
    PROGRAM bareWeb{ "bare web view frame", ( benchDir / "bare_webview_frame" ).string(), {} };
    PROGRAM orvilWithProject{ "orvil", orvil.path, { project + "/" + PROJECT_NAME + ".orvil_pro" } };

    std::vector<ROW> rows( 4 );
    rows[0] = makeRow( "orvil, settled home", orvil, bare, orvil );
    rows[1] = makeRow( "orvil, settled home, last project reopened", orvil, bare, orvilWithProject );
    rows[1].titlePart = PROJECT_NAME;
    rows[2] = makeRow( "agent_launcher, settled home", launcher, bareWeb, launcher );
    rows[3] = makeRow( "orvil, first start in an empty home", orvil, bare, {} );
    rows[3].freshHome = true;

    STARTER starter( display );
    int     exitCode = 0;
    int     homes = 0;

    auto newHome = [&]()
    {
        return HOME_DIR::Make( work + "/h" + std::to_string( homes++ ) );
    };

    std::vector<HOME_DIR> programHomes, baseHomes;

    for( ROW& row : rows )
    {
        programHomes.push_back( newHome() );
        baseHomes.push_back( newHome() );

        if( !row.freshHome
            && ( !settle( starter, row.settleProgram, programHomes.back() )
                 || !settle( starter, row.baseline, baseHomes.back() ) ) )
        {
            std::fprintf( stderr, "Could not settle the homes of '%s'\n", row.label.c_str() );
            exitCode = 1;
        }
    }

    for( int round = 0; round < rounds && exitCode == 0; ++round )
    {
        for( size_t i = 0; i < rows.size() && exitCode == 0; ++i )
        {
            ROW& row = rows[i];

            // Alternated: the program first in even rounds, the baseline first in odd ones.
            for( int turn = 0; turn < 2; ++turn )
            {
                bool     isProgram = ( turn == 0 ) == ( round % 2 == 0 );
                HOME_DIR home = row.freshHome ? newHome() : ( isProgram ? programHomes[i] : baseHomes[i] );

                std::optional<STARTED> run =
                        starter.Start( isProgram ? row.program : row.baseline, home, isProgram ? row.titlePart : "" );

                if( !run )
                {
                    exitCode = 1;
                    break;
                }

                starter.Close( *run );

                if( isProgram )
                {
                    row.times.push_back( run->mapMs );

                    if( run->titleMs >= 0 )
                        row.titleTimes.push_back( run->titleMs );
                }
                else
                {
                    row.baseTimes.push_back( run->mapMs );
                }

                if( row.freshHome )
                    fs::remove_all( home.root );

                usleep( 100000 );
            }
        }
    }

    std::printf( "Start-up to the first mapped window, %d alternated rounds, medians in ms (target: ratio <= 1.5)\n",
                 rounds );

    for( const ROW& row : rows )
    {
        if( row.times.empty() || row.baseTimes.empty() )
            continue;

        double program = median( row.times );
        double base = median( row.baseTimes );
        std::printf( "  %-44s %7.1f  vs %-22s %7.1f  ratio %.2f\n", row.label.c_str(), program,
                     row.baseline.label.c_str(), base, program / base );

        if( !row.titleTimes.empty() )
        {
            double titled = median( row.titleTimes );
            std::printf( "  %-44s %7.1f  vs %-22s %7.1f  ratio %.2f\n", "  ... until the title names the project",
                         titled, row.baseline.label.c_str(), base, titled / base );
        }
    }

    if( !getenv( "STARTUP_BENCH_KEEP" ) )
        fs::remove_all( work );
    else
        std::printf( "Homes kept in %s\n", work.c_str() );

    XCloseDisplay( display );
    return exitCode;
}
