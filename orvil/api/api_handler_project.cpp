#include <api/api_handler_project.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>

#include <frame/orvil_manager_frame.h>
#include <io_error.h>
#include <project.h>
#include <qoway.h>
#include <qoway_player.h>

using namespace qoapi::common::commands;

namespace
{
const char PROJECT_FILE_EXTENSION[] = "orvil_pro";


/// Reads the whole file into aText; false when it cannot be opened.
bool apiReadWholeFile( const std::string& aPath, std::string& aText )
{
    std::ifstream in( aPath, std::ios::binary );

    if( !in )
        return false;

    aText.assign( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
    return true;
}


/// The folder of the agent's files when AGENT_PYTHON_DIR does not say: "SharedSupport/agent" in
/// the parent of the executable's folder.
wxString apiStockAgentFolder( const wxString& aExecutable )
{
    wxFileName folder( aExecutable );
    folder.RemoveLastDir();
    return folder.GetPath() + wxS( "/SharedSupport/agent" );
}


wxString apiPythonDirFromEnv()
{
    wxString value;

    if( !wxGetEnv( wxS( "AGENT_PYTHON_DIR" ), &value ) )
        value.clear();

    return value;
}


/// Clears the busy flag however the tool call ends.
struct TOOL_BUSY_GUARD
{
    std::atomic<bool>& flag;
    ~TOOL_BUSY_GUARD() { flag.store( false ); }
};
} // namespace


API_HANDLER_PROJECT::API_HANDLER_PROJECT( ORVIL_MANAGER_FRAME* aFrame ) :
        m_frame( aFrame )
{
    m_manager.isProjectActive = [this]() { return m_frame && m_frame->IsProjectActive(); };
    m_manager.schematicFileName = [this]() { return m_frame ? m_frame->GetSchematicFileName() : wxString(); };
    m_manager.boardFileName = [this]() { return m_frame ? m_frame->GetBoardFileName() : wxString(); };
    m_manager.loadProject = [this]( const wxFileName& aFile ) { return m_frame && m_frame->LoadProject( aFile ); };
    m_manager.qoway = [this]() -> QOWAY& { return m_frame->Qoway(); };
    m_manager.executablePath = []() { return wxStandardPaths::Get().GetExecutablePath(); };

    registerHandler<LaunchEditor, LaunchEditorResponse>( &API_HANDLER_PROJECT::handleLaunchEditor );
    registerHandler<GetInstructions, GetInstructionsResponse>( &API_HANDLER_PROJECT::handleGetInstructions );
    registerHandler<GetToolSchemas, GetToolSchemasResponse>( &API_HANDLER_PROJECT::handleGetToolSchemas );
    registerHandler<ExecuteTool, ExecuteToolResponse>( &API_HANDLER_PROJECT::handleExecuteTool );
}


std::string API_HANDLER_PROJECT::InstructionsPath() const
{
    wxString pythonDir = apiPythonDirFromEnv();
    wxString folder;

    if( !pythonDir.IsEmpty() )
    {
        wxFileName dir = wxFileName::DirName( pythonDir );
        dir.RemoveLastDir();
        dir.RemoveLastDir();
        folder = dir.GetPath();
    }
    else
    {
        folder = apiStockAgentFolder( m_manager.executablePath() );
    }

    return ( folder + wxS( "/prompts/core.md" ) ).utf8_string();
}


std::string API_HANDLER_PROJECT::ToolManifestPath() const
{
    wxString pythonDir = apiPythonDirFromEnv();

    if( pythonDir.IsEmpty() )
        pythonDir = apiStockAgentFolder( m_manager.executablePath() ) + wxS( "/python" );
    else if( pythonDir.Length() > 1 && pythonDir.EndsWith( wxS( "/" ) ) )
        pythonDir.RemoveLast();

    return ( pythonDir + wxS( "/tool_manifest.json" ) ).utf8_string();
}


bool API_HANDLER_PROJECT::IsAgentTool( const std::string& aToolName )
{
    static const std::set<std::string> agentTools = {
        "check_status",       "screenshot",        "datasheet_query", "extract_datasheet", "generate_symbol",
        "generate_footprint", "sch_import_symbol", "create_project",  "pcb_autoroute",     "generate_net_classes",
    };

    return agentTools.count( aToolName ) > 0;
}


HANDLER_RESULT<LaunchEditorResponse>
API_HANDLER_PROJECT::handleLaunchEditor( const HANDLER_CONTEXT<LaunchEditor>& aCtx )
{
    if( !m_manager.isProjectActive() )
        return badRequest( "No project is open. Open a project first." );

    wxString file;
    FRAME_T  type;

    switch( aCtx.Request.type() )
    {
    case DOCTYPE_SCHEMATIC:
        file = m_manager.schematicFileName();
        type = FRAME_SCH;
        break;

    case DOCTYPE_PCB:
        file = m_manager.boardFileName();
        type = FRAME_PCB_EDITOR;
        break;

    default:
        return badRequest( "Unsupported document type. Use DOCTYPE_SCHEMATIC or DOCTYPE_PCB." );
    }

    wxLogMessage( wxS( "API_HANDLER_PROJECT: LaunchEditor type=%d, file=%s" ), static_cast<int>( aCtx.Request.type() ),
                  file );

    QOWAY&    qoway = m_manager.qoway();
    wxWindow* visible = qoway.Player( type, false );

    if( !visible || !visible->IsShown() )
    {
        visible = nullptr;

        for( wxWindow* peer : qoway.GetAllPlayerFrames( type ) )
        {
            if( peer && peer->IsShown() )
            {
                visible = peer;
                break;
            }
        }
    }

    if( visible )
    {
        wxLogMessage( wxS( "API_HANDLER_PROJECT: Editor already open (or peer exists), raising" ) );
        visible->Raise();
        return LaunchEditorResponse();
    }

    wxWindow* frame = nullptr;

    try
    {
        frame = qoway.Player( type, true );
    }
    catch( const IO_ERROR& e )
    {
        return badRequest( "Failed to create editor: " + e.What().utf8_string() );
    }

    if( !frame )
        return badRequest( "Failed to create editor window" );

    if( !frame->IsShown() && !file.IsEmpty() )
    {
        QOWAY_PLAYER* player = dynamic_cast<QOWAY_PLAYER*>( frame );

        if( !player || !player->OpenProjectFiles( std::vector<wxString>{ file }, 0 ) )
        {
            frame->Destroy();
            return badRequest( "Failed to open project file: " + file.utf8_string() );
        }
    }

    frame->Show( true );
    frame->Raise();
    wxLogMessage( wxS( "API_HANDLER_PROJECT: Editor launched successfully" ) );
    return LaunchEditorResponse();
}


HANDLER_RESULT<GetInstructionsResponse>
API_HANDLER_PROJECT::handleGetInstructions( const HANDLER_CONTEXT<GetInstructions>& aCtx )
{
    if( m_instructions.empty() )
    {
        std::string path = InstructionsPath();

        if( !apiReadWholeFile( path, m_instructions ) )
            return badRequest( "Instructions not found at " + path );

        wxLogMessage( wxS( "API_HANDLER_PROJECT: Loaded instructions from %s (%zu bytes)" ), wxString::FromUTF8( path ),
                      m_instructions.size() );
    }

    GetInstructionsResponse response;
    response.set_instructions( m_instructions );
    return response;
}


HANDLER_RESULT<GetToolSchemasResponse>
API_HANDLER_PROJECT::handleGetToolSchemas( const HANDLER_CONTEXT<GetToolSchemas>& aCtx )
{
    if( m_toolSchemas.empty() )
    {
        std::string path = ToolManifestPath();

        if( !apiReadWholeFile( path, m_toolSchemas ) )
            return badRequest( "Tool manifest not found at " + path );

        wxLogMessage( wxS( "API_HANDLER_PROJECT: Loaded tool manifest from %s (%zu bytes)" ),
                      wxString::FromUTF8( path ), m_toolSchemas.size() );
    }

    GetToolSchemasResponse response;
    response.set_schemas_json( m_toolSchemas );
    return response;
}


HANDLER_RESULT<ExecuteToolResponse>
API_HANDLER_PROJECT::handleExecuteTool( const HANDLER_CONTEXT<ExecuteTool>& aCtx )
{
    ExecuteToolResponse response;
    bool                idle = false;

    if( !m_toolExecuting.compare_exchange_strong( idle, true ) )
    {
        response.set_success( false );
        response.set_error( "Another tool is already executing. Please wait." );
        return response;
    }

    TOOL_BUSY_GUARD busy{ m_toolExecuting };

    const std::string& name = aCtx.Request.tool_name();
    const std::string& args = aCtx.Request.tool_args_json();

    wxLogMessage( wxS( "API_HANDLER_PROJECT: ExecuteTool name=%s, args_json_len=%zu" ), wxString::FromUTF8( name ),
                  args.size() );

    if( name == "open_project" )
    {
        openProject( args, response );
        return response;
    }

    bool        toAgent = IsAgentTool( name );
    FRAME_T     target = toAgent ? FRAME_AGENT : FRAME_TERMINAL;
    MAIL_T      mail = toAgent ? MAIL_MCP_EXECUTE_AGENT_TOOL : MAIL_MCP_EXECUTE_TOOL;
    std::string payload = nlohmann::json{ { "tool_name", name }, { "tool_args_json", args } }.dump();
    QOWAY&      qoway = m_manager.qoway();

    wxWindow* window = nullptr;

    try
    {
        window = qoway.Player( target, true );
    }
    catch( const IO_ERROR& )
    {
    }

    if( !window )
    {
        response.set_success( false );
        response.set_error( toAgent ? "Failed to create agent frame for tool execution"
                                    : "Failed to create terminal frame for tool execution" );
        return response;
    }

    wxLogMessage( wxS( "API_HANDLER_PROJECT: Sending %s to %s frame" ),
                  toAgent ? wxS( "MAIL_MCP_EXECUTE_AGENT_TOOL" ) : wxS( "MAIL_MCP_EXECUTE_TOOL" ),
                  toAgent ? wxS( "AGENT" ) : wxS( "TERMINAL" ) );

    std::string request = payload;
    qoway.SendMail( target, mail, payload, nullptr, false );
    wxLogMessage( wxS( "API_HANDLER_PROJECT: ExecuteTool completed, result_len=%zu" ), payload.size() );

    // A mail nobody answered still holds the request: that is no result.
    if( payload == request )
    {
        response.set_success( false );
        response.set_error( "Error: No answer from the " + std::string( toAgent ? "agent" : "terminal" )
                            + " window for tool '" + name + "'" );
        return response;
    }

    if( name == "create_project" )
        openCreatedProject( payload );

    bool failed = payload.rfind( "Error:", 0 ) == 0;

    // The receivers' own failure form is an object with "status" "error".
    if( !failed )
    {
        nlohmann::json reply = nlohmann::json::parse( payload, nullptr, false );
        failed = reply.is_object() && reply.value( "status", nlohmann::json() ) == "error";
    }

    response.set_success( !failed );

    if( failed )
        response.set_error( payload );
    else
        response.set_result( payload );

    return response;
}


void API_HANDLER_PROJECT::openProject( const std::string& aArgsJson, ExecuteToolResponse& aResponse )
{
    aResponse.set_success( false );

    try
    {
        nlohmann::json args = aArgsJson.empty() ? nlohmann::json::object() : nlohmann::json::parse( aArgsJson );
        std::string    projectPath = args.value( "project_path", std::string() );

        if( projectPath.empty() )
        {
            aResponse.set_error( "project_path is required" );
            return;
        }

        wxFileName projectFile( wxString::FromUTF8( projectPath ) );

        if( !projectFile.HasExt() )
        {
            wxString folder = projectFile.GetFullPath();

            if( folder.EndsWith( wxFILE_SEP_PATH ) )
                folder.RemoveLast();

            wxFileName named( folder, wxFileName( folder ).GetFullName(), PROJECT_FILE_EXTENSION );

            if( named.FileExists() )
            {
                projectFile = named;
            }
            else
            {
                wxDir    dir;
                wxString first;

                if( !wxDirExists( folder ) || !dir.Open( folder )
                    || !dir.GetFirst( &first, wxS( "*." ) + wxString( PROJECT_FILE_EXTENSION ), wxDIR_FILES ) )
                {
                    aResponse.set_error( "No .orvil_pro file found in: " + folder.utf8_string() );
                    return;
                }

                projectFile = wxFileName( folder, first );
            }
        }

        if( !projectFile.FileExists() )
        {
            aResponse.set_error( "Project file not found: " + projectFile.GetFullPath().utf8_string() );
            return;
        }

        wxLogMessage( wxS( "API_HANDLER_PROJECT: Opening project '%s'" ), projectFile.GetFullPath() );

        if( !m_manager.loadProject( projectFile ) )
        {
            aResponse.set_error( "Failed to load project: " + projectFile.GetFullPath().utf8_string() );
            return;
        }

        PROJECT&       project = m_manager.qoway().Prj();
        nlohmann::json result = { { "status", "success" },
                                  { "project_path", project.GetProjectPath().utf8_string() },
                                  { "project_name", project.GetProjectName().utf8_string() } };

        aResponse.set_success( true );
        aResponse.set_result( result.dump( 2 ) );
    }
    catch( const std::exception& e )
    {
        aResponse.set_success( false );
        aResponse.set_error( std::string( "open_project failed: " ) + e.what() );
    }
}


void API_HANDLER_PROJECT::openCreatedProject( std::string& aReply )
{
    try
    {
        nlohmann::json reply = nlohmann::json::parse( aReply );

        if( !reply.is_object() || reply.value( "status", std::string() ) != "success" )
            return;

        std::string folder = reply.value( "project_path", std::string() );

        if( folder.empty() )
            return;

        wxString   path = wxString::FromUTF8( folder );

        if( path.EndsWith( wxFILE_SEP_PATH ) )
            path.RemoveLast();

        wxFileName projectFile( path, wxFileName( path ).GetFullName(), PROJECT_FILE_EXTENSION );

        if( !projectFile.FileExists() )
            return;

        wxLogMessage( wxS( "API_HANDLER_PROJECT: Auto-opening created project '%s'" ), projectFile.GetFullPath() );

        if( m_manager.loadProject( projectFile ) )
        {
            reply["project_opened"] = true;
            aReply = reply.dump( 2 );
        }
    }
    catch( const std::exception& )
    {
        wxLogWarning( wxS( "API_HANDLER_PROJECT: Failed to auto-open created project" ) );
    }
}
