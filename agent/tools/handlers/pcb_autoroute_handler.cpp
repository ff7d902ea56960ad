#include <tools/handlers/pcb_autoroute_handler.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>

#include <chat_events.h>
#include <frame_type.h>
#include <process/orvil_cli_util.h>
#include <process/process_util.h>
#include <tools/tool_registry.h>
#include <tools/util/gui_thread_call.h>
#include <usage_sync.h>

using nlohmann::json;

namespace
{
const char AUTOROUTE_NO_SEND[] = "Error: IPC send function not available. Cannot communicate with PCB editor.";
const char AUTOROUTE_NO_EDITOR[] = "Error: PCB editor must be open to run autorouter.";
const char AUTOROUTE_NO_FOLDER[] = "Error: Failed to create temporary directory";
const char AUTOROUTE_NO_SESSION[] = "Error: Freerouting did not produce output SES file";
const char AUTOROUTE_DONE[] = "Autorouting completed successfully";

struct AUTOROUTE_SETTINGS
{
    int maxPasses = 50;
    int timeout = 300;
};


/// Compact JSON; text that is not UTF-8 (the router's output) gets replacement characters.
std::string autorouteDump( const json& aValue )
{
    return aValue.dump( -1, ' ', false, json::error_handler_t::replace );
}


/// One whole-number member in [aLow, aHigh]; the default when missing or out of range. False
/// for a member that is no number.
bool autorouteReadCount( const json& aInput, const char* aKey, int aDefault, int aLow, int aHigh, int& aValue )
{
    aValue = aDefault;
    auto it = aInput.find( aKey );

    if( it == aInput.end() )
        return true;

    double number = 0;

    if( it->is_boolean() )
        number = it->get<bool>() ? 1 : 0;
    else if( it->is_number() )
        number = std::trunc( it->get<double>() );
    else
        return false;

    if( number >= aLow && number <= aHigh )
        aValue = static_cast<int>( number );

    return true;
}


/// The run's settings, or the error text for an input of the wrong shape.
std::string autorouteReadInput( const json& aInput, AUTOROUTE_SETTINGS& aSettings )
{
    if( !aInput.is_object() )
        return "Error: The tool input must be a JSON object";

    if( !autorouteReadCount( aInput, "max_passes", 50, 1, 999, aSettings.maxPasses ) )
        return "Error: 'max_passes' must be a number";

    if( !autorouteReadCount( aInput, "timeout", 300, 30, 1800, aSettings.timeout ) )
        return "Error: 'timeout' must be a number";

    return std::string();
}


/// The board editor's answer to an export or import.
struct AUTOROUTE_REPLY
{
    bool ok = false;
    json object = json::object();
    std::string failure; ///< what follows "... failed: "
};


AUTOROUTE_REPLY autorouteReadReply( const std::string& aReply )
{
    AUTOROUTE_REPLY reply;
    json            parsed = json::parse( aReply, nullptr, false );

    // Text that is no JSON object is quoted whole.
    if( parsed.is_discarded() || !parsed.is_object() )
    {
        reply.failure = aReply;
        return reply;
    }

    auto success = parsed.find( "success" );
    reply.ok = success != parsed.end() && success->is_boolean() && success->get<bool>();

    if( !reply.ok )
    {
        auto error = parsed.find( "error" );

        if( error == parsed.end() )
            reply.failure = "Unknown error";
        else if( error->is_string() )
            reply.failure = error->get<std::string>();
        else
            reply.failure = autorouteDump( *error );
    }

    reply.object = std::move( parsed );
    return reply;
}


std::string autorouteRequest( const char* aType, const char* aKey = nullptr, const std::string& aPath = {} )
{
    json request = { { "type", aType } };

    if( aKey )
        request[aKey] = aPath;

    return request.dump();
}


/// The tool's result after a finished import.
std::string autorouteResult( const json& aOutcome, const json& aImport )
{
    json result = { { "success", true }, { "message", AUTOROUTE_DONE } };

    for( const char* key : { "routed", "total", "failed" } )
    {
        if( aOutcome.is_object() && aOutcome.contains( key ) )
            result[key] = aOutcome[key];
    }

    for( const char* key : { "tracks_added", "vias_added" } )
    {
        if( aImport.contains( key ) )
            result[key] = aImport[key];
    }

    return autorouteDump( result );
}


struct AUTOROUTE_COMMAND
{
    std::string              program;
    std::vector<std::string> args;
    std::string              text; ///< for the log, paths quoted
};


AUTOROUTE_COMMAND autorouteCommand( const std::string& aJar, const std::string& aDsn, const std::string& aSes,
                                    int aMaxPasses )
{
    AUTOROUTE_COMMAND command;
    command.program = OrvilCliUtil::GetJavaRuntime();
    command.args = { "-jar", aJar, "--gui.enabled=false", "-de", aDsn, "-do", aSes, "-mp", std::to_string( aMaxPasses ) };
    command.text = "\"" + command.program + "\" -jar \"" + aJar + "\" --gui.enabled=false -de \"" + aDsn + "\" -do \""
                   + aSes + "\" -mp " + std::to_string( aMaxPasses );
    return command;
}


/// Removes the run's folder and what the editor and the router left in it.
struct AUTOROUTE_FOLDER
{
    explicit AUTOROUTE_FOLDER( std::string aDir ) : m_dir( std::move( aDir ) ) {}
    ~AUTOROUTE_FOLDER() { ProcessUtil::RemoveTempDir( wxString::FromUTF8( m_dir ) ); }

    AUTOROUTE_FOLDER( const AUTOROUTE_FOLDER& ) = delete;
    AUTOROUTE_FOLDER& operator=( const AUTOROUTE_FOLDER& ) = delete;

    std::string m_dir;
};


bool autorouteFileExists( const std::string& aPath )
{
    return wxFileName::FileExists( wxString::FromUTF8( aPath ) );
}


/// A decimal int as strtol reads it: leading white space and a sign, at least one digit.
bool autorouteParseInt( const std::string& aText, int& aValue )
{
    const char* start = aText.c_str();
    char*       end = nullptr;
    errno = 0;
    long value = std::strtol( start, &end, 10 );

    if( end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX )
        return false;

    aValue = static_cast<int>( value );
    return true;
}
} // namespace


PCB_AUTOROUTE_HANDLER::PCB_AUTOROUTE_HANDLER() :
        m_freeroutingPid( std::make_shared<ProcessUtil::PROCESS_SLOT>() )
{
}


PCB_AUTOROUTE_HANDLER::~PCB_AUTOROUTE_HANDLER() = default;


int PCB_AUTOROUTE_HANDLER::GetFreeroutingPid() const
{
    return m_freeroutingPid->Pid();
}


std::string PCB_AUTOROUTE_HANDLER::Execute( const std::string& aName, const json& aInput )
{
    if( aName != "pcb_autoroute" )
        return "Error: Unknown tool: " + aName;

    return ExecuteAutoroute( aInput );
}


std::string PCB_AUTOROUTE_HANDLER::GetDescription( const std::string& aName, const json& aInput ) const
{
    return "Running Freerouting autorouter (max " + std::to_string( aInput.value( "max_passes", 50 ) ) + " passes)";
}


bool PCB_AUTOROUTE_HANDLER::ParseRoutedCounts( const std::string& aOutput, int& aRouted, int& aTotal )
{
    size_t phrase = aOutput.find( "connections routed" );

    if( phrase == std::string::npos )
        return false;

    size_t of = aOutput.rfind( " of ", phrase );

    if( of == std::string::npos || of == 0 )
        return false;

    // The numbers are whole words: the routed count begins after white space or at the start.
    const char* blank = " \t\r\n";
    size_t      space = aOutput.find_last_of( blank, of - 1 );
    size_t      start = space == std::string::npos ? 0 : space + 1;

    size_t      totalEnd = aOutput.find_first_of( blank, of + 4 );
    std::string routed = aOutput.substr( start, of - start );
    std::string total = aOutput.substr( of + 4, totalEnd == std::string::npos ? std::string::npos : totalEnd - of - 4 );

    int routedCount = 0;
    int totalCount = 0;

    if( !autorouteParseInt( routed, routedCount ) || !autorouteParseInt( total, totalCount ) )
        return false;

    aRouted = routedCount;
    aTotal = totalCount;
    return true;
}


std::string PCB_AUTOROUTE_HANDLER::RunFreerouting( const std::string& aDsnPath, const std::string& aSesPath,
                                                   int aMaxPasses, int aTimeoutSeconds )
{
    AUTOROUTE_COMMAND command = autorouteCommand( GetFreeroutingJarPath(), aDsnPath, aSesPath, aMaxPasses );
    wxLogInfo( wxS( "AUTOROUTE: Executing: %s" ), wxString::FromUTF8( command.text ) );

    std::string out;
    std::string err;
    int         code = ProcessUtil::RunCommand( command.program, command.args, out, err, aTimeoutSeconds );

    if( !err.empty() )
        wxLogWarning( wxS( "AUTOROUTE: Freerouting stderr: %s" ), wxString::FromUTF8( err ) );

    if( !out.empty() )
        wxLogInfo( wxS( "AUTOROUTE: Freerouting stdout: %s" ), wxString::FromUTF8( out ) );

    json outcome = { { "success", code == 0 } };

    if( code == -1 )
    {
        outcome["error"] = "Freerouting timed out after " + std::to_string( aTimeoutSeconds ) + " seconds";
    }
    else if( code != 0 )
    {
        outcome["error"] = "Freerouting exited with code " + std::to_string( code );

        if( !err.empty() )
            outcome["stderr"] = err;
    }
    else
    {
        int routed = 0;
        int total = 0;

        if( ParseRoutedCounts( out, routed, total ) )
        {
            outcome["routed"] = routed;
            outcome["total"] = total;
            outcome["failed"] = total - routed;
        }
    }

    return autorouteDump( outcome );
}


std::string PCB_AUTOROUTE_HANDLER::ExecuteAutoroute( const json& aInput )
{
    wxLogInfo( wxS( "AUTOROUTE: Starting autoroute workflow" ) );

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();

    if( !registry.GetSendRequest() )
        return AUTOROUTE_NO_SEND;

    if( !registry.m_pcbEditorOpen )
        return AUTOROUTE_NO_EDITOR;

    AUTOROUTE_SETTINGS settings;

    if( std::string error = autorouteReadInput( aInput, settings ); !error.empty() )
        return error;

    if( GetFreeroutingJarPath().empty() )
    {
        return "Error: Freerouting JAR not found in application bundle. Please ensure freerouting.jar is "
               "installed in SharedSupport/freerouting/";
    }

    std::string dir = ProcessUtil::MakeTempDir( "nuv_autoroute_" );

    if( dir.empty() )
        return AUTOROUTE_NO_FOLDER;

    AUTOROUTE_FOLDER folder( dir );
    std::string      dsn = dir + "/board.dsn";
    std::string      ses = dir + "/board.ses";

    wxLogInfo( wxS( "AUTOROUTE: Temp dir: %s" ), wxString::FromUTF8( dir ) );
    wxLogInfo( wxS( "AUTOROUTE: DSN path: %s" ), wxString::FromUTF8( dsn ) );
    wxLogInfo( wxS( "AUTOROUTE: SES path: %s" ), wxString::FromUTF8( ses ) );

    wxLogInfo( wxS( "AUTOROUTE: Taking snapshot for diff view" ) );
    registry.SendNotification( FRAME_PCB_EDITOR, autorouteRequest( "take_snapshot" ) );

    wxLogInfo( wxS( "AUTOROUTE: Requesting DSN export via IPC" ) );
    std::string exportText =
            registry.SendRequest( FRAME_PCB_EDITOR, autorouteRequest( "export_specctra_dsn", "output_path", dsn ) );

    if( exportText.empty() )
        return "Error: DSN export failed - empty response from PCB editor";

    if( AUTOROUTE_REPLY reply = autorouteReadReply( exportText ); !reply.ok )
        return "Error: DSN export failed: " + reply.failure;

    if( !autorouteFileExists( dsn ) )
        return "Error: DSN file was not created at " + dsn;

    wxLogInfo( wxS( "AUTOROUTE: DSN export successful" ) );
    wxLogInfo( wxS( "AUTOROUTE: Running Freerouting (max_passes=%d, timeout=%ds)" ), settings.maxPasses,
               settings.timeout );

    std::string outcomeText = RunFreerouting( dsn, ses, settings.maxPasses, settings.timeout );
    json        outcome = json::parse( outcomeText, nullptr, false );

    if( !outcome.is_object() || outcome.value( "success", false ) != true )
        return outcomeText;

    if( !autorouteFileExists( ses ) )
        return AUTOROUTE_NO_SESSION;

    wxLogInfo( wxS( "AUTOROUTE: Freerouting completed successfully" ) );
    wxLogInfo( wxS( "AUTOROUTE: Requesting SES import via IPC" ) );
    std::string importText =
            registry.SendRequest( FRAME_PCB_EDITOR, autorouteRequest( "import_specctra_session", "input_path", ses ) );

    if( importText.empty() )
        return "Error: SES import failed - empty response from PCB editor";

    AUTOROUTE_REPLY import = autorouteReadReply( importText );

    if( !import.ok )
        return "Error: SES import failed: " + import.failure;

    wxLogInfo( wxS( "AUTOROUTE: SES import successful" ) );
    wxLogInfo( wxS( "AUTOROUTE: Triggering diff view" ) );
    registry.SendNotification( FRAME_PCB_EDITOR, autorouteRequest( "detect_changes" ) );

    std::string result = autorouteResult( outcome, import.object );
    USAGE_SYNC::Instance().TrackEvent( "autoroute.run", "agent" );
    return result;
}


void PCB_AUTOROUTE_HANDLER::ExecuteAsync( const std::string& aName, const json& aInput, const std::string& aToolUseId,
                                          wxEvtHandler* aHandler )
{
    auto complete = [=]( const std::string& aResult, bool aSuccess )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, aResult, aSuccess } );
    };

    wxLogInfo( wxS( "AUTOROUTE ASYNC: Starting async autoroute workflow" ) );

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();

    if( !registry.GetSendRequest() )
        return complete( AUTOROUTE_NO_SEND, false );

    if( !registry.m_pcbEditorOpen )
        return complete( AUTOROUTE_NO_EDITOR, false );

    AUTOROUTE_SETTINGS settings;

    if( std::string error = autorouteReadInput( aInput, settings ); !error.empty() )
        return complete( error, false );

    std::string jar = GetFreeroutingJarPath();

    if( jar.empty() )
        return complete( "Error: Freerouting JAR not found in application bundle.", false );

    std::string dir = ProcessUtil::MakeTempDir( "nuv_autoroute_" );

    if( dir.empty() )
        return complete( AUTOROUTE_NO_FOLDER, false );

    // From here every ending removes the folder.
    auto removeFolder = [dir]() { ProcessUtil::RemoveTempDir( wxString::FromUTF8( dir ) ); };

    std::string dsn = dir + "/board.dsn";
    std::string ses = dir + "/board.ses";

    wxLogInfo( wxS( "AUTOROUTE ASYNC: Temp dir: %s" ), wxString::FromUTF8( dir ) );

    wxLogInfo( wxS( "AUTOROUTE ASYNC: Taking snapshot for diff view" ) );
    registry.SendNotification( FRAME_PCB_EDITOR, autorouteRequest( "take_snapshot" ) );

    wxLogInfo( wxS( "AUTOROUTE ASYNC: Requesting DSN export via IPC" ) );
    std::string exportText =
            registry.SendRequest( FRAME_PCB_EDITOR, autorouteRequest( "export_specctra_dsn", "output_path", dsn ) );

    if( exportText.empty() )
    {
        removeFolder();
        return complete( "Error: DSN export failed - empty response from PCB editor", false );
    }

    if( AUTOROUTE_REPLY reply = autorouteReadReply( exportText ); !reply.ok )
    {
        removeFolder();
        return complete( "Error: DSN export failed: " + reply.failure, false );
    }

    wxLogInfo( wxS( "AUTOROUTE ASYNC: DSN export successful, spawning background thread" ) );

    TOOL_REGISTRY::SEND_REQUEST      send = registry.GetSendRequest();
    TOOL_REGISTRY::SEND_NOTIFICATION notify = registry.GetSendNotification();
    std::string                      jarPath = jar;
    int                              passes = settings.maxPasses;
    int                              timeout = settings.timeout;

    std::thread(
            [jarPath, dsn, ses, passes, timeout, slot = m_freeroutingPid, removeFolder, complete, send, notify]()
            {
                wxLogInfo( wxS( "AUTOROUTE ASYNC: Background thread started" ) );

                AUTOROUTE_COMMAND command = autorouteCommand( jarPath, dsn, ses, passes );
                wxLogInfo( wxS( "AUTOROUTE ASYNC: Executing: %s" ), wxString::FromUTF8( command.text ) );

                std::string out;
                std::string err;
                int code = ProcessUtil::RunCommand( command.program, command.args, out, err, timeout, *slot );
                wxLogInfo( wxS( "AUTOROUTE ASYNC: Freerouting finished with exit code %d" ), code );

                if( code == -1 )
                {
                    PostToGuiThread(
                            [removeFolder, complete]()
                            {
                                removeFolder();
                                json result = { { "success", false },
                                                { "error", "Freerouting timed out or failed to start" } };
                                complete( autorouteDump( result ), false );
                            } );
                }
                else if( code != 0 )
                {
                    PostToGuiThread(
                            [removeFolder, complete, code, err]()
                            {
                                removeFolder();
                                json result = { { "success", false },
                                                { "error", "Freerouting exited with code " + std::to_string( code ) } };

                                if( !err.empty() )
                                    result["stderr"] = err;

                                complete( autorouteDump( result ), false );
                            } );
                }
                else if( !std::ifstream( ses ).is_open() )
                {
                    PostToGuiThread(
                            [removeFolder, complete]()
                            {
                                removeFolder();
                                complete( AUTOROUTE_NO_SESSION, false );
                            } );
                }
                else
                {
                    wxLogInfo( wxS( "AUTOROUTE ASYNC: Freerouting completed successfully, importing SES" ) );

                    PostToGuiThread(
                            [removeFolder, complete, send, notify, ses]()
                            {
                                wxLogInfo( wxS( "AUTOROUTE ASYNC: Importing SES on main thread" ) );

                                std::string importText;

                                if( send )
                                {
                                    importText = send( FRAME_PCB_EDITOR,
                                                       autorouteRequest( "import_specctra_session", "input_path", ses ) );
                                }

                                removeFolder();

                                if( importText.empty() )
                                    return complete( "Error: SES import failed - empty response from PCB editor", false );

                                AUTOROUTE_REPLY import = autorouteReadReply( importText );

                                if( !import.ok )
                                    return complete( "Error: SES import failed: " + import.failure, false );

                                wxLogInfo( wxS( "AUTOROUTE ASYNC: SES import successful" ) );
                                wxLogInfo( wxS( "AUTOROUTE ASYNC: Triggering diff view" ) );

                                if( notify )
                                    notify( FRAME_PCB_EDITOR, autorouteRequest( "detect_changes" ) );

                                complete( autorouteResult( json::object(), import.object ), true );
                            } );
                }
            } )
            .detach();
}


void PCB_AUTOROUTE_HANDLER::Cancel()
{
    int pid = m_freeroutingPid->Pid();

    if( pid <= 0 )
        return;

    wxLogInfo( wxS( "AUTOROUTE: Cancel \u2014 killing Freerouting PID %d" ), pid );
    m_freeroutingPid->Signal( pid, SIGTERM );

    // The running call sends the signal and reaps the router; it clears the slot when it has.
    for( int waited = 0; waited < 300 && m_freeroutingPid->Pid() == pid; waited += 10 )
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );

    if( m_freeroutingPid->Pid() == pid )
    {
        wxLogInfo( wxS( "AUTOROUTE: Freerouting PID %d still alive, sending SIGKILL" ), pid );
        m_freeroutingPid->Signal( pid, SIGKILL );
    }

    m_freeroutingPid->Clear( pid );
}
