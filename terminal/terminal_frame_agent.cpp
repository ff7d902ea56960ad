// The terminal window's answers to mail: the agent's scripts and shell commands, the tool calls
// of outside clients, the tool manifest and cancellation.
#include "terminal_frame.h"

#include <nlohmann/json.hpp>

#include <wx/aui/auibook.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/weakref.h>

#include <agent_log/agent_monitor_log.h>
#include <agent_request_id.h>
#include <api_server.h>
#include <mail_type.h>
#include <pgm_base.h>
#include <qoway.h>

#include "api_preamble.h"
#include "headless_python_executor.h"
#include "pty_webview_panel.h"
#include "tool_script_loader.h"

namespace
{
const char NO_SERVER_ANSWER[] = "Error: Nuv IPC API server is not running.\nEnable it in Preferences > Scripting > "
                                "'Enable Scripting Server', then restart Nuv.";
const char UNKNOWN_FORM_ANSWER[] = "Error: Unknown mode/command format.";
const char BUSY_PYTHON_ANSWER[] = "Error: Python execution already in progress";

/// How long a timed-out tool call waits for its cancelled script to stop before it closes the
/// editor transaction anyway.
constexpr long TOOL_STOP_WAIT_MS = 5000;

const char SCH_SYNC_PREFIX[] = "import dodu\nfrom dodu.geometry import Vector2\norvil = dodu.Orvil()\n"
                               "sch = orvil.get_schematic()\nif hasattr(sch, 'refresh_document'):\n"
                               "    sch.refresh_document()\n";
const char PCB_SYNC_PREFIX[] = "import dodu\nfrom dodu.geometry import Vector2\norvil = dodu.Orvil()\n"
                               "board = orvil.get_board()\n";


long long terminalNowMs()
{
    return wxGetLocalTimeMillis().GetValue();
}


bool startsWithError( const std::string& aText )
{
    return aText.rfind( "Error:", 0 ) == 0;
}


/// The host's API socket; empty when the host has no server or it does not run.
std::string hostSocketPath()
{
    if( !Pgm().HasApiServer() )
        return std::string();

    return Pgm().GetApiServer().SocketPath().utf8_string();
}


/// {"message":...,"status":"error"}; throws a JSON error for a message that is not UTF-8.
std::string toolErrorObject( const std::string& aMessage )
{
    return nlohmann::json{ { "message", aMessage }, { "status", "error" } }.dump();
}


/// Splits "app code": the app word up to the first space (all of aRest without one) and the
/// code behind it.
void splitAppAndCode( const wxString& aRest, wxString& aApp, wxString& aCode )
{
    int space = aRest.Find( ' ' );

    if( space == wxNOT_FOUND )
    {
        aApp = aRest;
        aCode.clear();
        return;
    }

    aApp = aRest.Left( space );
    aCode = aRest.Mid( space + 1 );
}


void mailToAgent( QOWAY& aQoway, const std::string& aResult, const std::string& aRequestId )
{
    wxLogInfo( wxS( "TERMINAL: SendAgentResponse, result: %s" ), wxString::FromUTF8( aResult ) );

    std::string payload = TagWithRequestId( aRequestId, aResult );
    aQoway.SendMail( FRAME_AGENT, MAIL_AGENT_RESPONSE, payload, nullptr );
}
} // namespace


struct TERMINAL_FRAME::SCRIPT_RUN_CONTEXT
{
    TERMINAL_FRAME* frame;
    int             frameType;
    std::string     app;
    long long       start;
    std::string     requestId;
};


void TERMINAL_FRAME::QowayMailIn( QOWAY_MAIL_EVENT& aEvent )
{
    std::string& payload = aEvent.GetPayload();

    switch( aEvent.Command() )
    {
    case MAIL_AGENT_REQUEST:
    {
        wxLogInfo( wxS( "TERMINAL: Received MAIL_AGENT_REQUEST, payload: %s" ), wxString::FromUTF8( payload ) );

        std::string command;
        std::string requestId = SplitRequestId( payload, command );
        ExecuteCommandForAgentAsync( wxString::FromUTF8( command ), requestId );
        break;
    }

    case MAIL_MCP_EXECUTE_TOOL:
    {
        wxLogDebug( wxS( "TERMINAL: Received MAIL_MCP_EXECUTE_TOOL, payload_len=%zu" ), payload.size() );
        std::string result;

        try
        {
            nlohmann::json call = nlohmann::json::parse( payload, nullptr, true, false );
            std::string    name = call.value( "tool_name", std::string() );
            std::string    args = call.value( "tool_args_json", std::string( "{}" ) );

            wxLogDebug( wxS( "TERMINAL: MAIL_MCP_EXECUTE_TOOL tool='%s' args_len=%zu" ), wxString::FromUTF8( name ),
                        args.size() );
            result = ExecuteMCPTool( name, args );
        }
        catch( const nlohmann::json::exception& e )
        {
            wxLogError( wxS( "TERMINAL: MAIL_MCP_EXECUTE_TOOL JSON parse error: %s" ), wxString::FromUTF8( e.what() ) );
            wxLogDebug( wxS( "TERMINAL: Falling back to legacy ExecuteCommandForAgent" ) );
            result = ExecuteCommandForAgent( wxString::FromUTF8( payload ) );
        }

        wxLogDebug( wxS( "TERMINAL: MAIL_MCP_EXECUTE_TOOL complete, result_len=%zu" ), result.size() );
        payload = result;
        break;
    }

    case MAIL_MCP_GET_TOOL_SCHEMAS:
    {
        TOOL_SCRIPT_LOADER& loader = GetToolLoader();
        wxLogDebug( wxS( "TERMINAL: MAIL_MCP_GET_TOOL_SCHEMAS returning manifest" ) );
        payload = loader.GetManifestJson();
        break;
    }

    case MAIL_CANCEL_TOOL_EXECUTION:
        wxLogInfo( wxS( "TERMINAL: Received MAIL_CANCEL_TOOL_EXECUTION" ) );
        CancelToolExecution();
        break;

    default:
        break;
    }
}


void TERMINAL_FRAME::ExecuteCommandForAgentAsync( const wxString& aCommand, const std::string& aRequestId )
{
    // The running request keeps the flag and still gets its own answer.
    if( m_agentRequestActive )
    {
        mailToAgent( Qoway(), "Error: Another request is already in progress", aRequestId );
        return;
    }

    wxString text = aCommand;
    text.Trim( true ).Trim( false );

    if( text.StartsWith( wxS( "run_shell " ) ) )
        startScriptRun( text.Mid( 10 ), aRequestId );
    else if( text.StartsWith( wxS( "run_terminal " ) ) )
        startShellCommand( text.Mid( 13 ), aRequestId );
    else
        SendAgentResponse( ExecuteCommandForAgent( aCommand ), aRequestId );
}


void TERMINAL_FRAME::startScriptRun( const wxString& aRest, const std::string& aRequestId )
{
    wxString rest = aRest;
    wxString app;
    wxString code;

    rest.Trim( false );
    splitAppAndCode( rest, app, code );

    std::string socketPath = hostSocketPath();
    wxLogInfo( wxS( "TERMINAL: Using API socket path: %s" ), wxString::FromUTF8( socketPath ) );

    if( socketPath.empty() )
    {
        wxLogWarning( wxS( "TERMINAL: API server socket path is empty — server may be disabled. Enable it in "
                           "Preferences > Scripting > Enable Scripting Server." ) );
        SendAgentResponse( NO_SERVER_ANSWER, aRequestId );
        return;
    }

    // A run already in progress (an outside client's) is refused before any editor is told of
    // a transaction: the running script's own one must stay undisturbed.
    if( m_headlessExecutor->m_pythonRunning.load() )
    {
        wxLogError( wxS( "TERMINAL: RunPython immediate error: %s" ), BUSY_PYTHON_ANSWER );
        SendAgentResponse( BUSY_PYTHON_ANSWER, aRequestId );
        return;
    }

    std::string appText = app.utf8_string();
    std::string codeText = code.utf8_string();
    std::string preamble = BuildApiPreamble( app, socketPath );
    int         frameType = AppNameToFrameType( appText );

    if( frameType != -1 )
        BeginEditorTransaction( Qoway(), frameType );

    m_agentRequestActive = true;
    m_activeRequestId = aRequestId;
    m_activeFrameType = frameType;

    long long start = terminalNowMs();
    AGENT_MONITOR_LOG::Instance().LogCommandStart( "run_shell", appText, codeText );

    std::string program = preamble + codeText;
    wxLogInfo( wxS( "TERMINAL: Starting Python execution, code_len=%zu" ), program.size() );

    SCRIPT_RUN_CONTEXT run{ this, frameType, appText, start, aRequestId };
    std::string        started = m_headlessExecutor->RunPython(
            program, [run]( const std::string& aResult, bool aSuccess )
            { run.frame->onAgentPythonComplete( run, aResult, aSuccess ); } );

    if( startsWithError( started ) )
    {
        wxLogError( wxS( "TERMINAL: RunPython immediate error: %s" ), wxString::FromUTF8( started ) );

        if( frameType != -1 )
            EndEditorTransaction( Qoway(), frameType );

        m_activeFrameType = -1;
        SendAgentResponse( started, aRequestId );
    }
}


void TERMINAL_FRAME::onAgentPythonComplete( const SCRIPT_RUN_CONTEXT& aRun, const std::string& aResult, bool aSuccess )
{
    AGENT_MONITOR_LOG::Instance().LogCommandEnd( "run_shell", aRun.app, aResult, aSuccess,
                                                 static_cast<long>( terminalNowMs() - aRun.start ) );
    wxLogInfo( wxS( "TERMINAL: Python completion callback invoked, success=%d, result_len=%zu" ), aSuccess ? 1 : 0,
               aResult.size() );

    if( aRun.frameType != -1 )
        EndEditorTransaction( Qoway(), aRun.frameType );

    m_activeFrameType = -1;
    SendAgentResponse( aResult, aRun.requestId );
}


void TERMINAL_FRAME::startShellCommand( const wxString& aLine, const std::string& aRequestId )
{
    wxString line = aLine;
    line.Trim( false );

    ValidationResult verdict = ValidateAgentCommand( line );

    if( !verdict.allowed )
    {
        wxLogInfo( wxS( "TERMINAL: Command blocked (async): %s" ), wxString::FromUTF8( verdict.error ) );
        AGENT_MONITOR_LOG::Instance().LogError( "validation", verdict.error );
        SendAgentResponse( verdict.error, aRequestId );
        return;
    }

    m_agentRequestActive = true;
    m_activeRequestId = aRequestId;
    m_activeFrameType = -1;

    AGENT_MONITOR_LOG::Instance().LogCommandStart( "run_terminal", "", line.utf8_string() );
    long long start = terminalNowMs();

    wxWeakRef<TERMINAL_FRAME> self( this );

    CallAfter(
            [self, line, start, aRequestId]()
            {
                if( !self )
                {
                    wxLogWarning( wxS( "TERMINAL: CallAfter aborted - frame was destroyed" ) );
                    return;
                }

                self->runTerminalCommandDeferred( line, start, aRequestId );
            } );
}


void TERMINAL_FRAME::runTerminalCommandDeferred( const wxString& aCommand, long long aStart,
                                                 const std::string& aRequestId )
{
    std::string output = m_headlessExecutor->RunSystemCommand( aCommand );
    std::string text = output.empty() ? std::string( "(no output)" ) : output;

    // A time-out, a non-zero exit status or a shell that went away is no success.
    bool success = !m_headlessExecutor->LastCommandTimedOut() && m_headlessExecutor->LastCommandStatus() == 0;

    AGENT_MONITOR_LOG::Instance().LogCommandEnd( "run_terminal", "", text, success,
                                                 static_cast<long>( terminalNowMs() - aStart ) );
    SendAgentResponse( text, aRequestId );
}


void TERMINAL_FRAME::SendAgentResponse( const std::string& aResult, const std::string& aRequestId )
{
    m_agentRequestActive = false;
    m_activeRequestId.clear();
    mailToAgent( Qoway(), aResult, aRequestId );
}


void TERMINAL_FRAME::CancelToolExecution()
{
    wxLogInfo( wxS( "TERMINAL: CancelToolExecution called" ) );
    m_headlessExecutor->CancelExecution();
}


std::string TERMINAL_FRAME::runPythonAndWait( const std::string& aProgram )
{
    std::string started = m_headlessExecutor->RunPython( aProgram, nullptr );

    if( startsWithError( started ) )
        return started;

    return WaitForPythonResult( *m_headlessExecutor, m_toolWaitLimitMs );
}


std::string TERMINAL_FRAME::ExecuteCommandForAgent( const wxString& aCommand )
{
    if( aCommand.StartsWith( wxS( "run_shell " ) ) )
    {
        wxString rest = aCommand.Mid( 10 );
        wxString app;
        wxString code;

        rest.Trim( false );
        splitAppAndCode( rest, app, code );
        return runPythonAndWait( BuildApiPreamble( app, std::string() ) + code.utf8_string() );
    }

    if( aCommand.StartsWith( wxS( "run_terminal " ) ) )
    {
        wxString line = aCommand.Mid( 13 );
        line.Trim( false );

        ValidationResult verdict = ValidateAgentCommand( line );

        if( !verdict.allowed )
        {
            wxLogInfo( wxS( "TERMINAL: Command blocked (sync): %s" ), wxString::FromUTF8( verdict.error ) );
            return verdict.error;
        }

        return m_headlessExecutor->RunSystemCommand( line );
    }

    wxString text = aCommand;

    if( text.StartsWith( wxS( "run_terminal_command " ) ) )
        text = text.Mid( 21 );

    text.Trim( true ).Trim( false );

    if( text == wxS( "list" ) )
    {
        std::string answer = "Open Terminals:\n";

        for( size_t i = 0; i < m_notebook->GetPageCount(); ++i )
        {
            wxWindow* page = m_notebook->GetPage( i );
            wxString  title;

            if( PTY_WEBVIEW_PANEL* shell = dynamic_cast<PTY_WEBVIEW_PANEL*>( page ) )
                title = shell->GetTitle();
            else if( TERMINAL_PANEL* panel = dynamic_cast<TERMINAL_PANEL*>( page ) )
                title = panel->GetTitle();
            else if( !wxDynamicCast( page, wxPanel ) )
                continue;

            answer += std::to_string( i ) + ": " + title.utf8_string() + "\n";
        }

        return answer;
    }

    int      space = text.Find( ' ' );
    wxString mode = space == wxNOT_FOUND ? text : text.Left( space );
    wxString rest = space == wxNOT_FOUND ? wxString() : text.Mid( space + 1 );

    if( mode == wxS( "sys" ) )
    {
        rest.Trim( false );

        // The same check and confinement as run_terminal.
        ValidationResult verdict = ValidateAgentCommand( rest );

        if( !verdict.allowed )
        {
            wxLogInfo( wxS( "TERMINAL: Command blocked (sys): %s" ), wxString::FromUTF8( verdict.error ) );
            return verdict.error;
        }

        return m_headlessExecutor->RunSystemCommand( rest );
    }

    if( mode == wxS( "sch" ) )
        return runPythonAndWait( SCH_SYNC_PREFIX + rest.utf8_string() );

    if( mode == wxS( "pcb" ) )
        return runPythonAndWait( PCB_SYNC_PREFIX + rest.utf8_string() );

    if( mode == wxS( "ipc" ) || mode == wxS( "python" ) )
        return runPythonAndWait( rest.utf8_string() );

    return UNKNOWN_FORM_ANSWER;
}


std::string TERMINAL_FRAME::ExecuteMCPTool( const std::string& aToolName, const std::string& aArgsJson )
{
    wxString name = wxString::FromUTF8( aToolName );
    wxLogDebug( wxS( "TERMINAL: ExecuteMCPTool('%s') args_len=%zu" ), name, aArgsJson.size() );

    TOOL_SCRIPT_LOADER& loader = GetToolLoader();

    if( !loader.HasTool( aToolName ) )
    {
        wxLogWarning( wxS( "TERMINAL: ExecuteMCPTool — unknown tool '%s'" ), name );
        return toolErrorObject( "Unknown tool: " + aToolName );
    }

    std::string app = loader.GetApp( aToolName );
    bool        readOnly = loader.IsReadOnly( aToolName );
    wxLogDebug( wxS( "TERMINAL: ExecuteMCPTool tool='%s' app='%s' readOnly=%d" ), name, wxString::FromUTF8( app ),
                readOnly ? 1 : 0 );

    std::string toolCode = loader.BuildPythonCode( aToolName, aArgsJson );

    if( toolCode.empty() )
    {
        wxLogError( wxS( "TERMINAL: ExecuteMCPTool — BuildPythonCode returned empty for '%s'" ), name );
        return toolErrorObject( "Failed to build command for tool: " + aToolName );
    }

    int  frameType = AppNameToFrameType( app );
    bool transaction = frameType != -1 && !readOnly;

    if( transaction )
    {
        wxLogDebug( wxS( "TERMINAL: BeginEditorTransaction for tool '%s'" ), name );
        BeginEditorTransaction( Qoway(), frameType );
    }

    auto endTransaction = [&]()
    {
        if( transaction )
        {
            wxLogDebug( wxS( "TERMINAL: EndEditorTransaction for tool '%s'" ), name );
            EndEditorTransaction( Qoway(), frameType );
        }
    };

    std::string socketPath = hostSocketPath();
    wxLogDebug( wxS( "TERMINAL: ExecuteMCPTool using API socket: %s" ), wxString::FromUTF8( socketPath ) );

    if( socketPath.empty() )
    {
        wxLogWarning( wxS( "TERMINAL: API server socket path is empty" ) );
        endTransaction();
        return toolErrorObject( "Nuv IPC API server is not running." );
    }

    std::string program = BuildApiPreamble( wxString::FromUTF8( app ), socketPath ) + toolCode;
    wxLogDebug( wxS( "TERMINAL: ExecuteMCPTool running Python, code_len=%zu" ), program.size() );

    std::string started = m_headlessExecutor->RunPython( program, nullptr );

    if( started.size() > 5 && startsWithError( started ) )
    {
        wxLogError( wxS( "TERMINAL: ExecuteMCPTool immediate error: %s" ), wxString::FromUTF8( started ) );
        endTransaction();
        return started;
    }

    std::string result = WaitForPythonResult( *m_headlessExecutor, m_toolWaitLimitMs );
    wxLogDebug( wxS( "TERMINAL: ExecuteMCPTool result_len=%zu" ), result.size() );

    // Given up: the script is stopped before the editor's transaction closes, so that none of
    // its changes falls after the comparison.
    if( m_headlessExecutor->m_pythonRunning.load() )
        m_headlessExecutor->CancelAndWaitForStop( TOOL_STOP_WAIT_MS );

    endTransaction();
    return result;
}
