// Times one script-tool round trip (the tool registry's call of a script tool, its "run_shell"
// request to the terminal window, the embedded interpreter's run and the answer back) against a
// bare "/usr/bin/python3 -c pass" start (the interpreter the program embeds, named explicitly,
// whatever is first on PATH) measured in the same run, and prints the ratio of the medians.
// Needs a display (the terminal window is one, never shown): run it under tests/support/with-display.
//
//   script_tool_bench [calls]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <agent_request_id.h>
#include <api_server.h>
#include <pgm_base.h>
#include <qoface_base.h>
#include <qoway.h>
#include <terminal_frame.h>
#include <tools/tool_registry.h>

extern char** environ;

using BENCH_CLOCK = std::chrono::steady_clock;

namespace
{
class SCRIPT_BENCH_PGM : public PGM_BASE
{
};


// Supplies just enough of a module for Qoface() to return: it starts and ends the common part and
// offers no windows or interfaces.
class SCRIPT_BENCH_QOFACE : public QOFACE_BASE
{
public:
    SCRIPT_BENCH_QOFACE() : QOFACE_BASE( "script_tool_bench", FACE_UNKNOWN ) {}

    bool OnQofaceStart( PGM_BASE*, int aCtlBits, QOWAY* ) override
    {
        startCommon( aCtlBits );
        return true;
    }

    void      OnQofaceEnd() override { endCommon(); }
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
};


/// The agent window's end of the mail: keeps the terminal's answer; editors get nothing.
class SCRIPT_BENCH_QOWAY : public QOWAY
{
public:
    void SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        if( aCommand == MAIL_AGENT_RESPONSE )
        {
            // The text is stored before the flag is raised, so a wait that ends on m_answered
            // finds the answer in place.
            m_answer = aPayload;
            m_answered = true;
        }
    }

    std::string m_answer;
    bool        m_answered = false;
};


bool writeBenchFile( const std::string& aPath, const std::string& aText )
{
    FILE* file = std::fopen( aPath.c_str(), "w" );

    if( !file )
        return false;

    bool ok = std::fwrite( aText.data(), 1, aText.size(), file ) == aText.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, as buffered data may fail to reach the disk only then.
    return std::fclose( file ) == 0 && ok;
}


// Takes the upper of the two middle values for an even count: index 20 of 40. The list must not be
// empty, which main ensures by making at least five calls.
double medianOf( std::vector<double> aValues )
{
    std::sort( aValues.begin(), aValues.end() );
    return aValues[aValues.size() / 2];
}


double msSince( BENCH_CLOCK::time_point aStart )
{
    return std::chrono::duration<double, std::milli>( BENCH_CLOCK::now() - aStart ).count();
}


/// One "/usr/bin/python3 -c pass", in milliseconds; negative when it failed.
double timeBarePython()
{
    // Writable arrays, because the argument list takes char* and not const char*.
    char  program[] = "/usr/bin/python3";
    char  flag[] = "-c";
    char  code[] = "pass";
    char* argv[] = { program, flag, code, nullptr };
    pid_t pid = 0;

    BENCH_CLOCK::time_point start = BENCH_CLOCK::now();

    if( posix_spawn( &pid, program, nullptr, nullptr, argv, environ ) != 0 )
        return -1;

    int status = 0;
    // Waiting makes the time cover the whole life of the process, from start to exit, and leaves
    // no zombie behind. Death by a signal counts as a failure, just like a non-zero exit code.
    waitpid( pid, &status, 0 );
    double ms = msSince( start );
    return WIFEXITED( status ) && WEXITSTATUS( status ) == 0 ? ms : -1;
}
} // namespace


// Defined outside the unnamed namespace so that code in other units can link to it. The module is
// built on the first call and is the same object from then on.
QOFACE_BASE& Qoface()
{
    static SCRIPT_BENCH_QOFACE module;
    return module;
}


int main( int argc, char** argv )
{
    const int calls = std::max( 5, argc > 1 ? std::atoi( argv[1] ) : 40 );

    char root[] = "/tmp/script-tool-bench-XXXXXX";

    if( !mkdtemp( root ) )
        return 2;

    const std::string base = root;

    // The work folder goes, however the run ends.
    struct REMOVE_ON_EXIT
    {
        std::string path;
        ~REMOVE_ON_EXIT()
        {
            std::error_code ec;
            // The error_code form does not throw on a file system error, which matters inside a
            // destructor.
            std::filesystem::remove_all( path, ec );
        }
    } cleanup{ base };

    // Parents come before their children, since mkdir creates one level at a time.
    for( const char* sub : { "/python", "/python/common", "/python/schematic", "/api", "/api/dodu" } )
        mkdir( ( base + sub ).c_str(), 0700 );

    // A fixture tool and a stand-in API package: the run itself costs next to nothing.
    bool written = writeBenchFile( base + "/python/common/preamble.py", "PREAMBLE = 1\n" )
                   && writeBenchFile( base + "/python/common/bbox.py", "BBOX = 1\n" )
                   && writeBenchFile( base + "/python/schematic/sch_get_summary.py", "print('ok')\n" )
                   && writeBenchFile( base + "/api/dodu/__init__.py",
                                      "class Orvil:\n"
                                      "    def __init__(self, socket_path=None, timeout_ms=None):\n"
                                      "        pass\n"
                                      "    def get_schematic(self):\n"
                                      "        return 'sch'\n" )
                   && writeBenchFile( base + "/api/dodu/geometry.py", "class Vector2:\n    pass\n" );

    if( !written )
        return 2;

    setenv( "HOME", root, 1 );
    setenv( "XDG_CONFIG_HOME", root, 1 );
    setenv( "XDG_DATA_HOME", root, 1 );
    setenv( "XDG_CACHE_HOME", root, 1 );
    setenv( "AGENT_PYTHON_DIR", ( base + "/python" ).c_str(), 1 );
    setenv( "ORVIL_PYTHON_PATH", ( base + "/api" ).c_str(), 1 );

    wxApp::SetInstance( new wxApp() );

    int wxArgc = 1;   // the toolkit is not given the benchmark's own arguments

    if( !wxEntryStart( wxArgc, argv ) || !wxTheApp->CallOnInit() )
    {
        std::fprintf( stderr, "script_tool_bench: no display (run it under tests/support/with-display)\n" );
        return 2;
    }

    // The executor's informational lines would skew the timing.
    wxLog::SetLogLevel( wxLOG_Error );

    {
        // This scope ends before wxEntryCleanup, so the loop, the registry and the program object
        // are gone before the toolkit shuts down.
        SCRIPT_BENCH_PGM pgm;
        SetPgm( &pgm );
        pgm.InitPgm( false );

        if( !pgm.HasApiServer() )
            pgm.SetApiServer( std::make_unique<ORVIL_API_SERVER>() );

        // A socket inside the private folder cannot collide with that of a running program.
        pgm.GetApiServer().SetSocketPath( wxString::FromUTF8( base + "/api.sock" ) );

        wxGUIEventLoop       loop;
        wxEventLoopActivator active( &loop );

        SCRIPT_BENCH_QOWAY qoway;
        TERMINAL_FRAME*    terminal = new TERMINAL_FRAME( &qoway, nullptr );
        unsigned long      nextId = 0;

        TOOL_REGISTRY registry;
        // The hook captures qoway, terminal, loop and nextId by reference, so it may only be
        // called while they exist; the calls below all come before the terminal is deleted.
        registry.SetSendRequest(
                [&]( int aFrame, const std::string& aPayload )
                {
                    std::string id = std::to_string( ++nextId );
                    std::string request = TagWithRequestId( id, aPayload );

                    // Cleared before the mail goes out: the terminal may answer during
                    // QowayMailIn, and clearing later would lose that answer.
                    qoway.m_answered = false;
                    QOWAY_MAIL_EVENT mail( FRAME_TERMINAL, MAIL_AGENT_REQUEST, request );
                    terminal->QowayMailIn( mail );

                    BENCH_CLOCK::time_point start = BENCH_CLOCK::now();

                    // The answer can only arrive while events are handled here. Each turn waits at
                    // most 5 ms for one, and the whole wait is limited to 120,000 ms.
                    while( !qoway.m_answered && msSince( start ) < 120000 )
                    {
                        loop.DispatchTimeout( 5 );
                        wxTheApp->ProcessPendingEvents();
                    }

                    std::string answer;
                    // Takes the request id off again, so that the caller sees only the script's
                    // output.
                    SplitRequestId( qoway.m_answer, answer );
                    return answer;
                } );

        const nlohmann::json input = nlohmann::json::object();
        std::vector<double>  roundTrips;
        std::vector<double>  bare;
        bool                 failed = false;

        // The first call brings the interpreter up; it is not counted.
        std::string first = registry.ExecuteToolSync( "sch_get_summary", input );

        // The fixture script prints "ok" and print adds the newline. Any other answer means the
        // chain does not work, and the timed loop is then skipped.
        if( first != "ok\n" )
        {
            std::fprintf( stderr, "script_tool_bench: unexpected answer: %s\n", first.c_str() );
            failed = true;
        }

        for( int i = 0; i < calls && !failed; ++i )
        {
            BENCH_CLOCK::time_point start = BENCH_CLOCK::now();
            std::string             answer = registry.ExecuteToolSync( "sch_get_summary", input );
            roundTrips.push_back( msSince( start ) );

            // Run in turn with the tool calls, so that a change of load on the machine affects
            // both lists alike.
            double python = timeBarePython();

            if( answer != "ok\n" || python < 0 )
            {
                std::fprintf( stderr, "script_tool_bench: call %d failed: %s\n", i, answer.c_str() );
                failed = true;
            }

            // A failed start is stored as -1 as well, but failed is then set and the medians are
            // not computed.
            bare.push_back( python );
        }

        if( !failed )
        {
            double tool = medianOf( roundTrips );
            double python = medianOf( bare );
            std::printf( "calls: %d\n", calls );
            std::printf( "script tool round trip, median:   %.2f ms (min %.2f, max %.2f)\n", tool,
                         *std::min_element( roundTrips.begin(), roundTrips.end() ),
                         *std::max_element( roundTrips.begin(), roundTrips.end() ) );
            std::printf( "/usr/bin/python3 -c pass, median: %.2f ms (min %.2f, max %.2f)\n", python,
                         *std::min_element( bare.begin(), bare.end() ), *std::max_element( bare.begin(), bare.end() ) );
            std::printf( "ratio: %.2f\n", tool / python );
        }

        // The terminal was given a pointer to qoway, so it is deleted while qoway, the event loop
        // and the program object still exist.
        delete terminal;
        pgm.Destroy();
        SetPgm( nullptr );

        if( failed )
            return 1;
    }

    wxEntryCleanup();
    return 0;
}
