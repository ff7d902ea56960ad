#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <api_server.h>
#include <io_error.h>
#include <pgm_base.h>
#include <project.h>
#include <settings_manager.h>

#include <api/api_handler_project.h>

#include "../open/open_fixture.h"
#include "api_test_client.h"
#include "../log_capture.h"
#include "test_env.h"

using namespace qoapi::common;
using namespace qoapi::common::commands;

namespace
{
/// The stand-in editors, and the agent and terminal windows as plain frames that answer mail
/// as the test says.
class API_SWITCHBOARD : public TEST_SWITCHBOARD
{
public:
    wxWindow* Player( FRAME_T aType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        m_players.push_back( { aType, aDoCreate } );

        if( aType == m_refuse )
            return nullptr;

        if( aType == m_throw && aDoCreate )
            throw IO_ERROR( wxS( "module file damaged" ) );

        return TEST_SWITCHBOARD::Player( aType, aDoCreate, aParent );
    }

    int                                   m_refuse = -1;
    int                                   m_throw = -1;
    std::vector<std::pair<FRAME_T, bool>> m_players;
};


/// Writes aText to aPath, making its folders first.
bool writeFile( const wxString& aPath, const std::string& aText )
{
    wxFileName::Mkdir( wxFileName( aPath ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    return WriteTextFile( aPath, aText );
}


struct RECEIVED
{
    FRAME_T     frame;
    MAIL_T      mail;
    std::string payload;
};


class GuiApiHandlerProject : public ::testing::Test
{
protected:
    GuiApiHandlerProject() : m_handler( nullptr )
    {
        m_handler.m_manager.qoway = [this]() -> QOWAY& { return m_qoway; };
        m_handler.m_manager.isProjectActive = [this]() { return m_projectActive; };
        m_handler.m_manager.schematicFileName = [this]() { return m_dir.File( wxS( "p/p.orvil_sch" ) ); };
        m_handler.m_manager.boardFileName = [this]() { return m_dir.File( wxS( "p/p.orvil_pcb" ) ); };
        m_handler.m_manager.loadProject = [this]( const wxFileName& aFile )
        {
            m_loaded.push_back( aFile.GetFullPath() );
            return m_loadResult && Pgm().GetSettingsManager().LoadProject( aFile.GetFullPath() );
        };
        m_handler.m_manager.executablePath = [this]() { return m_dir.File( wxS( "bin/orvil" ) ); };

        for( FRAME_T type : { FRAME_AGENT, FRAME_TERMINAL } )
        {
            wxFrame* frame = new wxFrame( nullptr, wxID_ANY, wxS( "mail frame" ) );
            frame->Bind( EDA_QOWAY_MAIL_RECEIVED,
                         [this, type]( QOWAY_MAIL_EVENT& aMail )
                         {
                             m_received.push_back( { type, aMail.Command(), aMail.GetPayload() } );

                             if( m_answer )
                                 m_answer( aMail.GetPayload() );
                         } );
            m_qoway.RegisterPlayer( type, frame );
            m_mailFrames.push_back( frame );
        }
    }

    ~GuiApiHandlerProject() override
    {
        for( wxFrame* frame : m_mailFrames )
            frame->Destroy();

        for( STAND_IN_EDITOR* editor : m_qoway.m_schematic.m_created )
            editor->Destroy();

        for( STAND_IN_EDITOR* editor : m_qoway.m_board.m_created )
            editor->Destroy();

        wxTheApp->ProcessPendingEvents();
    }

    ExecuteToolResponse execute( const std::string& aName, const std::string& aArgs )
    {
        HANDLER_CONTEXT<ExecuteTool> context;
        context.Request.set_tool_name( aName );
        context.Request.set_tool_args_json( aArgs );
        return m_handler.handleExecuteTool( context ).value();
    }

    int logged( const wxString& aText ) const
    {
        int count = 0;

        for( const LOG_CAPTURE::RECORD& record : m_log.Records() )
            count += record.text == aText ? 1 : 0;

        return count;
    }

    template <typename RESPONSE>
    static std::string refusal( const HANDLER_RESULT<RESPONSE>& aResult )
    {
        if( aResult.has_value() )
            return "answered";

        const ApiResponseStatus& status = aResult.error();
        return std::to_string( int( status.status() ) ) + " " + status.error_message();
    }

    LOG_CAPTURE                               m_log;
    TEMP_DIR                                  m_dir;
    API_SWITCHBOARD                           m_qoway;
    API_HANDLER_PROJECT                       m_handler;
    std::vector<wxFrame*>                     m_mailFrames;
    std::vector<RECEIVED>                     m_received;
    std::function<void( std::string& )>      m_answer;
    std::vector<wxString>                     m_loaded;
    bool                                      m_projectActive = true;
    bool                                      m_loadResult = true;
};
} // namespace


TEST_F( GuiApiHandlerProject, ExecuteToolRoutesEachToolToItsWindow )
{
    m_answer = []( std::string& aPayload ) { aPayload = "done"; };

    const std::vector<std::string> agentTools = { "check_status",       "screenshot",        "datasheet_query",
                                                  "extract_datasheet",  "generate_symbol",   "generate_footprint",
                                                  "sch_import_symbol",  "create_project",    "pcb_autoroute",
                                                  "generate_net_classes" };
    const std::vector<std::string> terminalTools = { "", "run_python", "Screenshot", "check_status ", "open_editor" };

    for( const std::string& name : agentTools )
        EXPECT_TRUE( API_HANDLER_PROJECT::IsAgentTool( name ) ) << name;

    for( const std::string& name : terminalTools )
        EXPECT_FALSE( API_HANDLER_PROJECT::IsAgentTool( name ) ) << name;

    for( bool toAgent : { true, false } )
    {
        for( const std::string& name : toAgent ? agentTools : terminalTools )
        {
            if( name == "create_project" )
                continue; // its reply is looked at; see below

            m_received.clear();
            ExecuteToolResponse response = execute( name, "{\"a\": [1, \"x\"]}" );

            ASSERT_EQ( m_received.size(), 1u ) << name;
            EXPECT_EQ( m_received[0].frame, toAgent ? FRAME_AGENT : FRAME_TERMINAL ) << name;
            EXPECT_EQ( m_received[0].mail, toAgent ? MAIL_MCP_EXECUTE_AGENT_TOOL : MAIL_MCP_EXECUTE_TOOL ) << name;
            // The arguments stay a string, byte for byte.
            EXPECT_EQ( m_received[0].payload,
                       R"({"tool_args_json":"{\"a\": [1, \"x\"]}","tool_name":")" + name + R"("})" );
            EXPECT_TRUE( response.success() ) << name;
            EXPECT_EQ( response.result(), "done" ) << name;
            EXPECT_EQ( response.error(), "" ) << name;
        }
    }

    EXPECT_EQ( logged( wxS( "API_HANDLER_PROJECT: Sending MAIL_MCP_EXECUTE_AGENT_TOOL to AGENT frame" ) ), 9 );
    EXPECT_EQ( logged( wxS( "API_HANDLER_PROJECT: Sending MAIL_MCP_EXECUTE_TOOL to TERMINAL frame" ) ), 5 );
    EXPECT_TRUE( m_loaded.empty() );
}


TEST_F( GuiApiHandlerProject, ExecuteToolJudgesTheReply )
{
    struct CASE
    {
        const char*                          name;
        std::function<void( std::string& )> answer;
        bool                                 success;
        std::string                          text; // result or error
    };

    const std::string request = R"({"tool_args_json":"{}","tool_name":"run_python"})";

    const std::vector<CASE> cases = {
        { "error text", []( std::string& p ) { p = "Error: boom"; }, false, "Error: boom" },
        { "error later on", []( std::string& p ) { p = "fine. Error: not really"; }, true, "fine. Error: not really" },
        { "no colon", []( std::string& p ) { p = "Error without colon"; }, true, "Error without colon" },
        { "empty", []( std::string& p ) { p.clear(); }, true, "" },
        { "error object", []( std::string& p ) { p = R"({"message":"Unknown tool","status":"error"})"; }, false,
          R"({"message":"Unknown tool","status":"error"})" },
        { "success object", []( std::string& p ) { p = R"({"status":"ok"})"; }, true, R"({"status":"ok"})" },
        { "unanswered", []( std::string& ) {}, false, "Error: No answer from the terminal window for tool 'run_python'" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_answer = c.answer;
        ExecuteToolResponse response = execute( "run_python", "{}" );
        EXPECT_EQ( response.success(), c.success );
        EXPECT_EQ( c.success ? response.result() : response.error(), c.text );
        EXPECT_EQ( c.success ? response.error() : response.result(), "" );
    }

    EXPECT_EQ( request, m_received.back().payload );

    // A window that cannot be had.
    for( FRAME_T refused : { FRAME_AGENT, FRAME_TERMINAL } )
    {
        m_qoway.m_refuse = refused;
        m_received.clear();
        ExecuteToolResponse response = execute( refused == FRAME_AGENT ? "screenshot" : "run_python", "{}" );
        EXPECT_FALSE( response.success() );
        EXPECT_EQ( response.error(), refused == FRAME_AGENT ? "Failed to create agent frame for tool execution"
                                                            : "Failed to create terminal frame for tool execution" );
        EXPECT_TRUE( m_received.empty() );
    }
}


TEST_F( GuiApiHandlerProject, ANestedExecuteToolIsBusyAndTheNextOneRuns )
{
    std::optional<ExecuteToolResponse> nested;
    m_answer = [&]( std::string& aPayload )
    {
        if( !nested )
            nested = execute( "run_python", "{}" );

        aPayload = "outer done";
    };

    ExecuteToolResponse outer = execute( "screenshot", "{}" );
    EXPECT_TRUE( outer.success() );
    EXPECT_EQ( outer.result(), "outer done" );
    ASSERT_TRUE( nested );
    EXPECT_FALSE( nested->success() );
    EXPECT_EQ( nested->error(), "Another tool is already executing. Please wait." );
    EXPECT_EQ( m_received.size(), 1u );

    m_answer = []( std::string& aPayload ) { aPayload = "third"; };
    EXPECT_EQ( execute( "run_python", "{}" ).result(), "third" );
}


TEST_F( GuiApiHandlerProject, OpenProjectFindsTheProjectFile )
{
    ASSERT_TRUE( writeFile( m_dir.File( wxS( "named/named.orvil_pro" ) ), "{}" ) );
    ASSERT_TRUE( writeFile( m_dir.File( wxS( "named/other.orvil_pro" ) ), "{}" ) );
    ASSERT_TRUE( writeFile( m_dir.File( wxS( "single/board.orvil_pro" ) ), "{}" ) );
    ASSERT_TRUE( writeFile( m_dir.File( wxS( "single/notes.txt" ) ), "x" ) );
    ASSERT_TRUE( writeFile( m_dir.File( wxS( "none/notes.txt" ) ), "x" ) );
    wxMkdir( m_dir.File( wxS( "none/sub.orvil_pro" ) ) ); // a folder, not a project file

    auto args = []( const wxString& aPath )
    {
        return nlohmann::json{ { "project_path", aPath.utf8_string() } }.dump();
    };

    struct CASE
    {
        std::string args;
        wxString    loaded; // empty: nothing loaded
        std::string error;  // empty: success
    };

    const std::vector<CASE> cases = {
        { args( m_dir.File( wxS( "named/other.orvil_pro" ) ) ), m_dir.File( wxS( "named/other.orvil_pro" ) ), "" },
        { args( m_dir.File( wxS( "named" ) ) ), m_dir.File( wxS( "named/named.orvil_pro" ) ), "" },
        { args( m_dir.File( wxS( "named/" ) ) ), m_dir.File( wxS( "named/named.orvil_pro" ) ), "" },
        { args( m_dir.File( wxS( "single" ) ) ), m_dir.File( wxS( "single/board.orvil_pro" ) ), "" },
        { args( m_dir.File( wxS( "none" ) ) ), wxString(),
          "No .orvil_pro file found in: " + m_dir.File( wxS( "none" ) ).utf8_string() },
        { args( m_dir.File( wxS( "absent" ) ) ), wxString(),
          "No .orvil_pro file found in: " + m_dir.File( wxS( "absent" ) ).utf8_string() },
        { args( m_dir.File( wxS( "absent/x.orvil_pro" ) ) ), wxString(),
          "Project file not found: " + m_dir.File( wxS( "absent/x.orvil_pro" ) ).utf8_string() },
        { "", wxString(), "project_path is required" },
        { "{}", wxString(), "project_path is required" },
        { R"({"project_path":""})", wxString(), "project_path is required" },
        { "{oops", wxString(), "open_project failed: " },
        { R"({"project_path":5})", wxString(), "open_project failed: " },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.args );
        m_loaded.clear();
        ExecuteToolResponse response = execute( "open_project", c.args );

        EXPECT_EQ( response.success(), c.error.empty() );
        EXPECT_EQ( response.error().substr( 0, c.error.size() ), c.error );

        if( c.error == "open_project failed: " )
        {
            EXPECT_GT( response.error().size(), c.error.size() ) << "the parser's message follows";
        }

        EXPECT_EQ( m_loaded, c.loaded.IsEmpty() ? std::vector<wxString>() : std::vector<wxString>{ c.loaded } );

        if( c.error.empty() )
        {
            nlohmann::json result = nlohmann::json::parse( response.result() );
            EXPECT_EQ( result["status"], "success" );
            EXPECT_EQ( result["project_path"], Pgm().GetSettingsManager().Prj().GetProjectPath().utf8_string() );
            EXPECT_EQ( result["project_name"], Pgm().GetSettingsManager().Prj().GetProjectName().utf8_string() );
            EXPECT_EQ( response.result(), result.dump( 2 ) );
        }
    }

    EXPECT_TRUE( m_received.empty() ) << "open_project runs in the manager";

    m_loadResult = false;
    ExecuteToolResponse refused = execute( "open_project", args( m_dir.File( wxS( "single" ) ) ) );
    EXPECT_FALSE( refused.success() );
    EXPECT_EQ( refused.error(), "Failed to load project: " + m_dir.File( wxS( "single/board.orvil_pro" ) ).utf8_string() );
}


TEST_F( GuiApiHandlerProject, CreateProjectOpensWhatTheAgentMade )
{
    ASSERT_TRUE( writeFile( m_dir.File( wxS( "made/made.orvil_pro" ) ), "{}" ) );

    struct CASE
    {
        std::string reply;
        bool        opens;
    };

    const std::string made = nlohmann::json{ { "status", "success" },
                                             { "project_path", m_dir.File( wxS( "made" ) ).utf8_string() } }
                                     .dump();
    const std::vector<CASE> cases = {
        { made, true },
        { nlohmann::json{ { "status", "success" }, { "project_path", m_dir.File( wxS( "gone" ) ).utf8_string() } }.dump(),
          false },
        { R"({"status":"success","project_path":""})", false },
        { "Project made, but this is no JSON", false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.reply );
        m_loaded.clear();
        m_answer = [&]( std::string& aPayload ) { aPayload = c.reply; };

        ExecuteToolResponse response = execute( "create_project", "{\"name\":\"made\"}" );
        EXPECT_TRUE( response.success() );
        EXPECT_EQ( m_loaded.size(), c.opens ? 1u : 0u );

        if( c.opens )
        {
            nlohmann::json expected = nlohmann::json::parse( c.reply );
            expected["project_opened"] = true;
            EXPECT_EQ( response.result(), expected.dump( 2 ) );
        }
        else
        {
            EXPECT_EQ( response.result(), c.reply );
        }
    }

    EXPECT_EQ( logged( wxS( "API_HANDLER_PROJECT: Failed to auto-open created project" ) ), 1 );

    // The manager cannot open it: the reply stays as it was.
    m_loadResult = false;
    m_answer = [&]( std::string& aPayload ) { aPayload = made; };
    EXPECT_EQ( execute( "create_project", "{}" ).result(), made );
}


TEST_F( GuiApiHandlerProject, LaunchEditorOpensOrRaisesTheProjectsEditor )
{
    auto launch = [this]( int aType )
    {
        HANDLER_CONTEXT<LaunchEditor> context;
        context.Request.set_type( static_cast<DocumentType>( aType ) );
        return refusal( m_handler.handleLaunchEditor( context ) );
    };

    m_projectActive = false;
    EXPECT_EQ( launch( DOCTYPE_SCHEMATIC ), "3 No project is open. Open a project first." );
    m_projectActive = true;

    for( int type : { 0, 2, 4, 6, 99 } )
        EXPECT_EQ( launch( type ), "3 Unsupported document type. Use DOCTYPE_SCHEMATIC or DOCTYPE_PCB." ) << type;

    EXPECT_TRUE( m_qoway.m_players.empty() );

    // A new schematic editor opens the project's schematic and shows.
    EXPECT_EQ( launch( DOCTYPE_SCHEMATIC ), "answered" );
    ASSERT_EQ( m_qoway.m_schematic.m_created.size(), 1u );
    STAND_IN_EDITOR* schematic = m_qoway.m_schematic.m_created[0];
    EXPECT_EQ( schematic->m_opened, std::vector<wxString>{ m_dir.File( wxS( "p/p.orvil_sch" ) ) } );
    EXPECT_TRUE( schematic->IsShown() );

    // Asked again, it is raised and nothing opens.
    EXPECT_EQ( launch( DOCTYPE_SCHEMATIC ), "answered" );
    EXPECT_EQ( m_qoway.m_schematic.m_created.size(), 1u );
    EXPECT_EQ( schematic->m_opened.size(), 1u );

    // A visible peer board editor is raised in place of a new one.
    STAND_IN_EDITOR* peer = new STAND_IN_EDITOR( &m_qoway, nullptr, FRAME_PCB_EDITOR, true );
    peer->Show();
    m_qoway.RegisterPeerPlayer( FRAME_PCB_EDITOR, peer->GetId() );
    m_qoway.m_players.clear();
    EXPECT_EQ( launch( DOCTYPE_PCB ), "answered" );
    EXPECT_TRUE( m_qoway.m_board.m_created.empty() );
    EXPECT_TRUE( peer->m_opened.empty() );
    EXPECT_EQ( m_qoway.m_players, ( std::vector<std::pair<FRAME_T, bool>>{ { FRAME_PCB_EDITOR, false } } ) );
    EXPECT_EQ( logged( wxS( "API_HANDLER_PROJECT: Editor already open (or peer exists), raising" ) ), 2 );
    m_qoway.UnregisterPeerPlayer( FRAME_PCB_EDITOR, peer->GetId() );
    peer->Destroy();

    // A new board editor that refuses the file goes again.
    m_qoway.m_board.m_openResult = false;
    EXPECT_EQ( launch( DOCTYPE_PCB ), "3 Failed to open project file: " + m_dir.File( wxS( "p/p.orvil_pcb" ) ).utf8_string() );
    ASSERT_EQ( m_qoway.m_board.m_created.size(), 1u );
    EXPECT_TRUE( wxTheApp->IsScheduledForDestruction( m_qoway.m_board.m_created[0] ) );
    wxTheApp->ProcessIdle();
    m_qoway.m_board.m_created.clear();

    m_qoway.m_throw = FRAME_PCB_EDITOR;
    EXPECT_EQ( launch( DOCTYPE_PCB ), "3 Failed to create editor: module file damaged" );

    m_qoway.m_throw = -1;
    m_qoway.m_refuse = FRAME_PCB_EDITOR;
    EXPECT_EQ( launch( DOCTYPE_PCB ), "3 Failed to create editor window" );
}


TEST_F( GuiApiHandlerProject, InstructionsAndToolSchemasAreReadOnceFromTheAgentFolders )
{
    auto instructions = [this]()
    {
        HANDLER_RESULT<GetInstructionsResponse> result = m_handler.handleGetInstructions( {} );
        return result.has_value()
                       ? result->instructions()
                       : refusal( result );
    };
    auto schemas = [this]()
    {
        HANDLER_RESULT<GetToolSchemasResponse> result = m_handler.handleGetToolSchemas( {} );
        return result.has_value()
                       ? result->schemas_json()
                       : refusal( result );
    };

    struct CASE
    {
        std::optional<wxString> pythonDir; // nothing: unset
        wxString                instructions;
        wxString                manifest;
    };

    const std::vector<CASE> cases = {
        { std::nullopt, m_dir.File( wxS( "SharedSupport/agent/prompts/core.md" ) ),
          m_dir.File( wxS( "SharedSupport/agent/python/tool_manifest.json" ) ) },
        { wxString(), m_dir.File( wxS( "SharedSupport/agent/prompts/core.md" ) ),
          m_dir.File( wxS( "SharedSupport/agent/python/tool_manifest.json" ) ) },
        { m_dir.File( wxS( "dev/agent/tools/python" ) ), m_dir.File( wxS( "dev/agent/prompts/core.md" ) ),
          m_dir.File( wxS( "dev/agent/tools/python/tool_manifest.json" ) ) },
        { m_dir.File( wxS( "dev/agent/tools/python/" ) ), m_dir.File( wxS( "dev/agent/prompts/core.md" ) ),
          m_dir.File( wxS( "dev/agent/tools/python/tool_manifest.json" ) ) },
    };

    for( const CASE& c : cases )
    {
        std::unique_ptr<SCOPED_ENV> env = c.pythonDir
                                                  ? std::make_unique<SCOPED_ENV>( wxS( "AGENT_PYTHON_DIR" ), *c.pythonDir )
                                                  : std::make_unique<SCOPED_ENV>( wxS( "AGENT_PYTHON_DIR" ) );

        EXPECT_EQ( m_handler.InstructionsPath(), c.instructions.utf8_string() );
        EXPECT_EQ( m_handler.ToolManifestPath(), c.manifest.utf8_string() );
    }

    SCOPED_ENV env( wxS( "AGENT_PYTHON_DIR" ), m_dir.File( wxS( "dev/agent/tools/python" ) ) );
    wxString   core = m_dir.File( wxS( "dev/agent/prompts/core.md" ) );
    wxString   manifest = m_dir.File( wxS( "dev/agent/tools/python/tool_manifest.json" ) );

    // Missing files are refused and tried again; an empty one is read again each time.
    EXPECT_EQ( instructions(), "3 Instructions not found at " + core.utf8_string() );
    EXPECT_EQ( schemas(), "3 Tool manifest not found at " + manifest.utf8_string() );
    ASSERT_TRUE( writeFile( core, "" ) );
    EXPECT_EQ( instructions(), "" );
    ASSERT_TRUE( writeFile( core, "Be careful." ) );
    ASSERT_TRUE( writeFile( manifest, "[{\"name\":\"x\"}]" ) );
    EXPECT_EQ( instructions(), "Be careful." );
    EXPECT_EQ( schemas(), "[{\"name\":\"x\"}]" );

    // Once read, the answers stay.
    ASSERT_TRUE( writeFile( core, "Changed." ) );
    wxRemoveFile( manifest );
    EXPECT_EQ( instructions(), "Be careful." );
    EXPECT_EQ( schemas(), "[{\"name\":\"x\"}]" );
    EXPECT_EQ( logged( wxString::Format( wxS( "API_HANDLER_PROJECT: Loaded tool manifest from %s (14 bytes)" ),
                                              manifest ) ),
               1 );
}


TEST_F( GuiApiHandlerProject, ARequestOfAnotherTypeIsRefused )
{
    ApiRequest request;
    request.mutable_message()->set_type_url( "type.googleapis.com/qoapi.common.commands.ExecuteTool" );
    request.mutable_message()->set_value( "\x0a\xff\xff" );

    API_HANDLER::API_RESULT result = m_handler.Handle( request );
    ASSERT_TRUE( result.has_value() );
    EXPECT_EQ( result->status().status(), AS_BAD_REQUEST );
    EXPECT_EQ( result->status().error_message(),
               "could not unpack message of type qoapi.common.commands.ExecuteTool from request" );
}


TEST_F( GuiApiHandlerProject, OneRoundTripThroughTheSocket )
{
    SCOPED_ENV env( wxS( "AGENT_PYTHON_DIR" ), m_dir.File( wxS( "py" ) ) );
    SCOPED_ENV runtime( wxS( "XDG_RUNTIME_DIR" ), m_dir.File( wxS( "run" ) ) );
    wxMkdir( m_dir.File( wxS( "run" ) ), 0700 );
    ASSERT_TRUE( writeFile( m_dir.File( wxS( "py/tool_manifest.json" ) ), "{\"tools\":[]}" ) );

    ORVIL_API_SERVER server;
    server.RegisterHandler( &m_handler );
    server.SetReadyToReply();
    ASSERT_TRUE( server.Start() );
    m_answer = []( std::string& aPayload ) { aPayload = "ran " + aPayload; };

    std::promise<std::vector<ApiResponse>> promise;
    std::future<std::vector<ApiResponse>>  future = promise.get_future();
    std::string                            path = server.SocketPath().utf8_string();

    std::thread client(
            [&]()
            {
                std::vector<ApiResponse> replies;
                API_TEST_CLIENT          connection;

                if( connection.Connect( path ) )
                {
                    ExecuteTool tool;
                    tool.set_tool_name( "run_python" );
                    tool.set_tool_args_json( "{}" );

                    for( bool schemas : { true, false } )
                    {
                        bool sent = schemas ? connection.Send( GetToolSchemas() ) : connection.Send( tool );

                        if( std::optional<ApiResponse> reply = sent ? connection.Receive() : std::nullopt )
                            replies.push_back( *reply );
                    }
                }

                promise.set_value( replies );
            } );

    // The queued requests are served on this thread, where the windows live.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );

    while( future.wait_for( std::chrono::milliseconds( 2 ) ) != std::future_status::ready
           && std::chrono::steady_clock::now() < deadline )
    {
        wxTheApp->ProcessPendingEvents();
    }

    client.join();
    std::vector<ApiResponse> replies = future.get();
    ASSERT_EQ( replies.size(), 2u );

    GetToolSchemasResponse schemas;
    ASSERT_TRUE( replies[0].message().UnpackTo( &schemas ) );
    EXPECT_EQ( schemas.schemas_json(), "{\"tools\":[]}" );

    ExecuteToolResponse ran;
    ASSERT_TRUE( replies[1].message().UnpackTo( &ran ) );
    EXPECT_TRUE( ran.success() );
    EXPECT_EQ( ran.result(), R"(ran {"tool_args_json":"{}","tool_name":"run_python"})" );
}
