// The terminal window's answers to the agent's requests and to outside clients' tool calls, with
// the embedded interpreter, a stand-in API package and the real hidden shell.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <agent_log/agent_monitor_log.h>
#include <api_server.h>
#include <headless_python_executor.h>
#include <mail_type.h>
#include <pgm_base.h>
#include <project.h>
#include <qoway.h>
#include <terminal_frame.h>
#include <terminal_panel.h>

#include "test_env.h"
#include "widget_test_utils.h"

namespace
{
const int REQUEST_WAIT_MS = 20000;

const char NO_SERVER[] = "Error: Nuv IPC API server is not running.\nEnable it in Preferences > Scripting > "
                         "'Enable Scripting Server', then restart Nuv.";
const char BUSY[] = "Error: Another request is already in progress";
const char PYTHON_BUSY[] = "Error: Python execution already in progress";
const char UNKNOWN_FORM[] = "Error: Unknown mode/command format.";

const char MANIFEST[] = R"([
    { "name": "sch_edit", "app": "sch", "script": "tools/edit.py" },
    { "name": "sch_read", "app": "sch", "script": "tools/read.py", "read_only": true },
    { "name": "lib_tool", "app": "lib", "script": "tools/lib.py" },
    { "name": "sch_quiet", "app": "sch", "script": "tools/quiet.py" },
    { "name": "sch_busy", "app": "sch", "script": "tools/busy.py" },
    { "name": "sch_args", "app": "none", "script": "tools/args.py" }
])";


struct MAIL
{
    int         frame;
    int         command;
    std::string payload;

    bool operator==( const MAIL& aOther ) const
    {
        return frame == aOther.frame && command == aOther.command && payload == aOther.payload;
    }
};

std::ostream& operator<<( std::ostream& aStream, const MAIL& aMail )
{
    return aStream << "{" << aMail.frame << ", " << aMail.command << ", " << aMail.payload << "}";
}

const MAIL EDIT_BEGIN{ FRAME_SCH, MAIL_AGENT_EDIT_BEGIN, R"({"sheet_uuid":""})" };
const MAIL SNAPSHOT{ FRAME_SCH, MAIL_AGENT_REQUEST, R"({"type":"take_snapshot"})" };
const MAIL DETECT{ FRAME_SCH, MAIL_AGENT_REQUEST, R"({"type":"detect_changes"})" };
const MAIL EDIT_END{ FRAME_SCH, MAIL_AGENT_EDIT_END, R"({"type":"commit"})" };

MAIL answer( const std::string& aText )
{
    return { FRAME_AGENT, MAIL_AGENT_RESPONSE, aText };
}


/// Editors and the agent window as a recorder of the mail the terminal sends.
class RECORDING_QOWAY : public QOWAY
{
public:
    PROJECT& Prj() const override { return m_project; }

    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate = true, wxTopLevelWindow* aParent = nullptr ) override
    {
        return nullptr;
    }

    void SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        m_mails.push_back( { aDestination, aCommand, aPayload } );

        if( m_onMail )
            m_onMail( m_mails.back() );
    }

    std::vector<MAIL> Answers() const
    {
        std::vector<MAIL> answers;

        for( const MAIL& mail : m_mails )
        {
            if( mail.command == MAIL_AGENT_RESPONSE )
                answers.push_back( mail );
        }

        return answers;
    }

    mutable PROJECT                   m_project;
    std::vector<MAIL>                 m_mails;
    std::function<void( const MAIL& )> m_onMail;
};


/// The folder of a stand-in API package, made once for the binary (the interpreter keeps what
/// it imported).
wxString apiPackageFolder()
{
    static TEMP_DIR folder;
    static bool     written = false;

    if( !written )
    {
        wxString package = folder.File( wxS( "dodu" ) );
        wxFileName::Mkdir( package, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        WriteTextFile( package + wxS( "/__init__.py" ),
                       "class Orvil:\n"
                       "    def __init__(self, socket_path=None, timeout_ms=None):\n"
                       "        self.socket_path = socket_path\n"
                       "    def get_schematic(self):\n"
                       "        return 'sch'\n"
                       "    def get_mbs_schematic(self):\n"
                       "        return 'mbs'\n"
                       "    def get_board(self):\n"
                       "        return 'pcb'\n" );
        WriteTextFile( package + wxS( "/geometry.py" ), "class Vector2:\n    pass\n" );
        written = true;
    }

    return folder.Path();
}


class GuiTerminalRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_log = std::make_unique<LOG_RECORDER>();

        m_apiPath = std::make_unique<SCOPED_ENV>( wxS( "ORVIL_PYTHON_PATH" ), apiPackageFolder() );

        // The agent's Python folder.
        for( const char* sub : { "common", "tools", "docs", "proj" } )
            wxFileName::Mkdir( m_dir.File( sub ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

        WriteTextFile( m_dir.File( wxS( "tool_manifest.json" ) ), MANIFEST );
        WriteTextFile( m_dir.File( wxS( "common/preamble.py" ) ), "PREAMBLE = 1" );
        WriteTextFile( m_dir.File( wxS( "common/bbox.py" ) ), "BBOX = 1" );
        WriteTextFile( m_dir.File( wxS( "tools/edit.py" ) ), "print('edited', TOOL_ARGS.get('n'))" );
        WriteTextFile( m_dir.File( wxS( "tools/read.py" ) ), "print('read', sch)" );
        WriteTextFile( m_dir.File( wxS( "tools/lib.py" ) ), "print('lib')" );
        WriteTextFile( m_dir.File( wxS( "tools/quiet.py" ) ), "x = 1" );
        WriteTextFile( m_dir.File( wxS( "tools/busy.py" ) ),
                       "import time\n"
                       "while True:\n"
                       "    with open(TOOL_ARGS['mark'], 'a') as f:\n"
                       "        f.write('x')\n"
                       "    time.sleep(0.02)\n" );
        WriteTextFile( m_dir.File( wxS( "tools/args.py" ) ), "print(json.dumps(TOOL_ARGS, sort_keys=True))" );

        m_pythonDir = std::make_unique<SCOPED_ENV>( wxS( "AGENT_PYTHON_DIR" ), m_dir.Path() );
        m_docs = std::make_unique<SCOPED_ENV>( wxS( "ORVIL_DOCUMENTS_HOME" ), m_dir.File( wxS( "docs" ) ) );
        m_qoway.m_project.SetProjectFullName( m_dir.File( wxS( "proj/p.orvil_pro" ) ) );

        if( !Pgm().HasApiServer() )
            Pgm().SetApiServer( std::make_unique<ORVIL_API_SERVER>() );

        m_oldSocket = Pgm().GetApiServer().SocketPath();
        Pgm().GetApiServer().SetSocketPath( m_dir.File( wxS( "api.sock" ) ) );

        m_activityLog = AGENT_MONITOR_LOG::Instance().GetLogPath();
        m_logStart = ReadTextFile( wxString::FromUTF8( m_activityLog ) ).size();

        m_frame = new TERMINAL_FRAME( &m_qoway, nullptr );

        // An interpreter started by an earlier test took its environment then.
        EXPECT_EQ( m_frame->ExecuteCommandForAgent( wxS( "python import os\nos.environ['ORVIL_PYTHON_PATH'] = '" )
                                                    + apiPackageFolder() + wxS( "'" ) ),
                   "(no output)" );
    }

    void TearDown() override
    {
        delete m_frame;
        Pgm().GetApiServer().SetSocketPath( m_oldSocket );
        m_log.reset();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// Delivers a mail to the window; returns its payload afterwards.
    std::string Mail( MAIL_T aCommand, std::string aPayload )
    {
        QOWAY_MAIL_EVENT event( FRAME_TERMINAL, aCommand, aPayload );
        m_frame->QowayMailIn( event );
        return aPayload;
    }

    /// Sends an agent request and waits until aAnswers answers have arrived.
    void Request( const std::string& aPayload, size_t aAnswers = 1 )
    {
        Mail( MAIL_AGENT_REQUEST, aPayload );
        m_frame->RunPendingShellCommands();
        EXPECT_TRUE( RunMainLoopUntil( [&]() { return m_qoway.Answers().size() >= aAnswers; }, REQUEST_WAIT_MS ) )
                << aPayload;
    }

    /// The activity-log records written since the test began.
    std::vector<nlohmann::json> Records() const
    {
        std::string                 text = ReadTextFile( wxString::FromUTF8( m_activityLog ) ).substr( m_logStart );
        std::vector<nlohmann::json> records;
        size_t                      at = 0;

        while( at < text.size() )
        {
            size_t end = text.find( '\n', at );
            records.push_back( nlohmann::json::parse( text.substr( at, end - at ) ) );
            at = end == std::string::npos ? text.size() : end + 1;
        }

        return records;
    }

    std::string ToolCall( const std::string& aName, const std::string& aArgs )
    {
        return Mail( MAIL_MCP_EXECUTE_TOOL, nlohmann::json{ { "tool_name", aName }, { "tool_args_json", aArgs } }.dump() );
    }

    TEMP_DIR                      m_dir;
    RECORDING_QOWAY               m_qoway;
    TERMINAL_FRAME*               m_frame = nullptr;
    std::unique_ptr<LOG_RECORDER> m_log;
    std::unique_ptr<SCOPED_ENV>   m_apiPath;
    std::unique_ptr<SCOPED_ENV>   m_pythonDir;
    std::unique_ptr<SCOPED_ENV>   m_docs;
    wxString                      m_oldSocket;
    std::string                   m_activityLog;
    size_t                        m_logStart = 0;
    bool                          m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiTerminalRequests, ScriptRunIsBracketedAnsweredOnceWithItsIdAndRecorded )
{
    // UTF-8 all the way, whatever the locale says.
    Mail( MAIL_AGENT_REQUEST, "request_id:7\nrun_shell sch print('Ω', sch)" );

    // The transaction opens before the run; the answer follows its close.
    std::vector<MAIL> opening = { EDIT_BEGIN, SNAPSHOT };
    EXPECT_EQ( m_qoway.m_mails, opening );
    EXPECT_TRUE( m_frame->IsAgentRequestActive() );

    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !m_qoway.Answers().empty(); }, REQUEST_WAIT_MS ) );
    RunMainLoopFor( 100 );

    std::vector<MAIL> expected = { EDIT_BEGIN, SNAPSHOT, DETECT, EDIT_END, answer( "request_id:7\nΩ sch\n" ) };
    EXPECT_EQ( m_qoway.m_mails, expected );
    EXPECT_FALSE( m_frame->IsAgentRequestActive() );

    std::vector<nlohmann::json> records = Records();
    ASSERT_EQ( records.size(), 2u );
    EXPECT_EQ( records[0]["event"], "cmd_start" );
    EXPECT_EQ( records[0]["type"], "run_shell" );
    EXPECT_EQ( records[0]["mode"], "sch" );
    EXPECT_EQ( records[0]["cmd"], "print('Ω', sch)" );
    EXPECT_EQ( records[1]["event"], "cmd_end" );
    EXPECT_EQ( records[1]["output"], "Ω sch\n" );
    EXPECT_EQ( records[1]["success"], true );

    // Without an id line the answer has none.
    m_qoway.m_mails.clear();
    Request( "run_shell none print(2)" );
    EXPECT_EQ( m_qoway.Answers(), std::vector<MAIL>{ answer( "2\n" ) } );
}


TEST_F( GuiTerminalRequests, RequestFormsDecideTransactionAndAnswer )
{
    struct CASE
    {
        const char* request;
        bool        transaction;
        std::string answer;
    };

    const CASE cases[] = {
        { "  \t run_shell sch print(1)  \n", true, "1\n" },
        // The line feed makes the whole rest the app word: no transaction, no code.
        { "run_shell sch\nprint(1)", false, "(no output)" },
        { "run_shell sys print(2)", false, "2\n" },
        { "run_shell whatever print(3)", false, "3\n" },
        { "run_shell sch", true, "(no output)" },
        { "RUN_SHELL sch print(4)", false, UNKNOWN_FORM },
        { "Run_terminal ls", false, UNKNOWN_FORM },
    };

    for( const CASE& c : cases )
    {
        m_qoway.m_mails.clear();
        Request( c.request );
        RunMainLoopFor( 20 );

        std::vector<MAIL> expected;

        if( c.transaction )
            expected = { EDIT_BEGIN, SNAPSHOT, DETECT, EDIT_END };

        expected.push_back( answer( c.answer ) );
        EXPECT_EQ( m_qoway.m_mails, expected ) << c.request;
    }
}


TEST_F( GuiTerminalRequests, BusyRefusalsNoServerAndStartFailures )
{
    // A second and a third request while the first runs are refused at once, with their ids.
    Mail( MAIL_AGENT_REQUEST, "request_id:1\nrun_shell none import time\ntime.sleep(0.5)\nprint('first')" );
    Mail( MAIL_AGENT_REQUEST, "request_id:2\nrun_shell none print('second')" );
    Mail( MAIL_AGENT_REQUEST, "request_id:3\nrun_terminal echo third" );

    std::vector<MAIL> refusals = { answer( std::string( "request_id:2\n" ) + BUSY ),
                                   answer( std::string( "request_id:3\n" ) + BUSY ) };
    EXPECT_EQ( m_qoway.Answers(), refusals );

    ASSERT_TRUE( RunMainLoopUntil( [&]() { return m_qoway.Answers().size() == 3; }, REQUEST_WAIT_MS ) );
    RunMainLoopFor( 300 );
    refusals.push_back( answer( "request_id:1\nfirst\n" ) );
    EXPECT_EQ( m_qoway.Answers(), refusals );
    EXPECT_EQ( Records().size(), 2u );   // the first request's start and end only

    // An outside client's run in progress: refused before any transaction mail.
    m_qoway.m_mails.clear();
    ASSERT_EQ( m_frame->GetHeadlessExecutor().RunPython( "import time\ntime.sleep(0.3)", nullptr ), "" );
    Mail( MAIL_AGENT_REQUEST, "request_id:4\nrun_shell sch print(1)" );
    EXPECT_EQ( m_qoway.m_mails, std::vector<MAIL>{ answer( std::string( "request_id:4\n" ) + PYTHON_BUSY ) } );
    EXPECT_FALSE( m_frame->IsAgentRequestActive() );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !m_frame->GetHeadlessExecutor().m_pythonRunning.load(); },
                                   REQUEST_WAIT_MS ) );

    // No socket: the two-line text, no editor mail, no record, nothing held.
    size_t records = Records().size();
    m_qoway.m_mails.clear();
    Pgm().GetApiServer().SetSocketPath( wxString() );
    Mail( MAIL_AGENT_REQUEST, "request_id:5\nrun_shell sch print(1)" );
    EXPECT_EQ( m_qoway.m_mails, std::vector<MAIL>{ answer( std::string( "request_id:5\n" ) + NO_SERVER ) } );
    EXPECT_EQ( Records().size(), records );
    EXPECT_FALSE( m_frame->IsAgentRequestActive() );

    // The interpreter does not start: the closing pair right after the opening pair, a start
    // record without an end.
    Pgm().GetApiServer().SetSocketPath( m_dir.File( wxS( "api.sock" ) ) );
    TERMINAL_FRAME* broken = new TERMINAL_FRAME( &m_qoway, nullptr );
    broken->GetHeadlessExecutor().SetInterpreterStart( []() { return false; } );
    m_qoway.m_mails.clear();
    m_log->Clear();

    std::string payload = "run_shell sch print(1)";
    QOWAY_MAIL_EVENT event( FRAME_TERMINAL, MAIL_AGENT_REQUEST, payload );
    broken->QowayMailIn( event );

    std::vector<MAIL> expected = { EDIT_BEGIN, SNAPSHOT, DETECT, EDIT_END, answer( "Error: Python not initialized" ) };
    EXPECT_EQ( m_qoway.m_mails, expected );
    EXPECT_FALSE( broken->IsAgentRequestActive() );

    std::vector<nlohmann::json> all = Records();
    ASSERT_EQ( all.size(), records + 1 );
    EXPECT_EQ( all.back()["event"], "cmd_start" );
    delete broken;
}


TEST_F( GuiTerminalRequests, ShellCommandsAreCheckedRunLaterAndRecordTheirStatus )
{
    struct CASE
    {
        const char* command;
        std::string answer;
        bool        success;
    };

    const CASE cases[] = {
        { "echo hello", "hello", true },
        { "true", "(no output)", true },
        { "false", "(no output)", false },
        { "ls no-such-file", "", false },   // the answer is the shell's complaint
        { "printf 'Ω'", "Ω", true },
    };

    for( const CASE& c : cases )
    {
        m_qoway.m_mails.clear();
        size_t before = Records().size();

        Mail( MAIL_AGENT_REQUEST, std::string( "request_id:9\nrun_terminal " ) + c.command );
        EXPECT_TRUE( m_qoway.m_mails.empty() ) << c.command;   // runs in a later turn
        EXPECT_TRUE( m_frame->IsAgentRequestActive() );
        m_frame->RunPendingShellCommands();

        std::vector<MAIL> answers = m_qoway.Answers();
        ASSERT_EQ( answers.size(), 1u ) << c.command;

        if( !c.answer.empty() )
        {
            EXPECT_EQ( answers[0].payload, "request_id:9\n" + c.answer );
        }

        std::vector<nlohmann::json> records = Records();
        ASSERT_EQ( records.size(), before + 2 ) << c.command;
        EXPECT_EQ( records[before]["type"], "run_terminal" );
        EXPECT_EQ( records[before]["cmd"], c.command );
        EXPECT_EQ( records[before + 1]["success"], c.success ) << c.command;
    }

    // A refused line: one validation record, the validator's text as the answer, nothing held.
    m_qoway.m_mails.clear();
    size_t before = Records().size();
    Mail( MAIL_AGENT_REQUEST, "request_id:10\nrun_terminal rm -rf /etc" );
    ASSERT_EQ( m_qoway.m_mails.size(), 1u );
    EXPECT_EQ( m_qoway.m_mails[0].payload.rfind( "request_id:10\nError", 0 ), 0u ) << m_qoway.m_mails[0].payload;

    std::vector<nlohmann::json> records = Records();
    ASSERT_EQ( records.size(), before + 1 );
    EXPECT_EQ( records.back()["event"], "error" );
    EXPECT_EQ( records.back()["context"], "validation" );
    EXPECT_EQ( "request_id:10\n" + records.back()["error"].get<std::string>(), m_qoway.m_mails[0].payload );
    EXPECT_FALSE( m_frame->IsAgentRequestActive() );
}


TEST_F( GuiTerminalRequests, TheProjectsWorkRunsAndWhatTheCheckMissesTheKernelStops )
{
    const std::string proj = m_dir.File( wxS( "proj" ) ).utf8_string();
    WriteTextFile( m_dir.File( wxS( "proj/main.c" ) ), "#include <stdio.h>\nint main(void){ puts(\"v1\"); return 0; }\n" );
    WriteTextFile( m_dir.File( wxS( "proj/Makefile" ) ), "app: main.c\n\tcc -o app main.c\n" );

    auto run = [&]( const std::string& aCommand )
    {
        m_qoway.m_mails.clear();
        Mail( MAIL_AGENT_REQUEST, "request_id:21\nrun_terminal " + aCommand );
        m_frame->RunPendingShellCommands();
        std::vector<MAIL> answers = m_qoway.Answers();
        EXPECT_EQ( answers.size(), 1u ) << aCommand;
        return answers.empty() ? std::string() : answers[0].payload.substr( std::string( "request_id:21\n" ).size() );
    };

    // Listing, building and editing inside the project, as before.
    EXPECT_EQ( run( "ls" ), "Makefile\nmain.c" );
    EXPECT_EQ( run( "make -s && ./app" ), "v1" );
    EXPECT_EQ( run( "sed -i 's/v1/v2/' main.c && make -s && ./app" ), "v2" );

    // The check reads no Python; the kernel refuses the file outside and the API socket.
    const std::string outside = m_dir.File( wxS( "outside-p1" ) ).utf8_string();
    const std::string api = m_dir.File( wxS( "api.sock" ) ).utf8_string();
    EXPECT_NE( run( "python3 -c \"open('" + outside + "','w').write('x')\"" ).find( "PermissionError" ),
               std::string::npos );
    EXPECT_FALSE( wxFileExists( wxString::FromUTF8( outside ) ) );
    EXPECT_NE( run( "python3 -c \"import socket; socket.socket(socket.AF_UNIX).connect('" + api + "')\"" )
                       .find( "PermissionError" ),
               std::string::npos );
}


TEST_F( GuiTerminalRequests, ClosingTheWindowAnswersAnAcceptedRequestAtOnce )
{
    // A shell command accepted but not run yet.
    Mail( MAIL_AGENT_REQUEST, "request_id:11\nrun_terminal echo late" );
    delete m_frame;
    m_frame = nullptr;

    std::vector<MAIL> expected = { answer( "request_id:11\nError: Terminal window closed before the command finished" ) };
    EXPECT_EQ( m_qoway.m_mails, expected );
    RunMainLoopFor( 100 );   // the queued step finds no window
    EXPECT_EQ( m_qoway.m_mails, expected );

    // A script run against an editor: its transaction is closed too.
    m_qoway.m_mails.clear();
    m_frame = new TERMINAL_FRAME( &m_qoway, nullptr );
    Mail( MAIL_AGENT_REQUEST, "request_id:12\nrun_shell sch import time\nwhile True:\n    time.sleep(0.01)" );
    delete m_frame;
    m_frame = nullptr;

    expected = { EDIT_BEGIN, SNAPSHOT, DETECT, EDIT_END,
                 answer( "request_id:12\nError: Terminal window closed before the command finished" ) };
    EXPECT_EQ( m_qoway.m_mails, expected );
    RunMainLoopFor( 200 );
    EXPECT_EQ( m_qoway.m_mails, expected );
}


TEST_F( GuiTerminalRequests, SynchronousInterpreterManifestAndCancel )
{
    struct CASE
    {
        const char* command;
        std::string result;
    };

    const CASE noTabs[] = {
        { "list", "Open Terminals:\n" },
        { "run_terminal_command list", "Open Terminals:\n" },
        { "  list \n", "Open Terminals:\n" },
        { "sys echo one", "one" },
        { "sch print(sch)", "sch\n" },
        { "pcb print(board)", "pcb\n" },
        { "ipc print(5)", "5\n" },
        { "python print(6)", "6\n" },
        { "python x = 1", "(no output)" },
        { "shell echo x", UNKNOWN_FORM },
        { "", UNKNOWN_FORM },
    };

    for( const CASE& c : noTabs )
        EXPECT_EQ( m_frame->ExecuteCommandForAgent( wxString::FromUTF8( c.command ) ), c.result ) << c.command;

    m_frame->AddTerminal( TERMINAL_PANEL::MODE_PYTHON );
    m_frame->AddTerminal( TERMINAL_PANEL::MODE_IPC );
    EXPECT_EQ( m_frame->ExecuteCommandForAgent( wxS( "list" ) ), "Open Terminals:\n0: Python\n1: IPC Shell\n" );

    // "sys" and "run_terminal " go through the same check before anything runs.
    const wxString outside = wxS( "rm -f /tmp/orvil-no-such-file; echo ran" );

    const wxString forms[] = { wxS( "sys " ), wxS( "run_terminal " ) };

    for( const wxString& form : forms )
    {
        std::string answer = m_frame->ExecuteCommandForAgent( form + outside );
        EXPECT_EQ( answer.rfind( "Error", 0 ), 0u ) << form << answer;
        EXPECT_EQ( answer.find( "ran" ), std::string::npos ) << form << answer;
    }

    // The manifest's bytes, whatever was asked.
    EXPECT_EQ( Mail( MAIL_MCP_GET_TOOL_SCHEMAS, "ignored" ), MANIFEST );

    // Cancel with nothing running: no mail, nothing changed.
    m_qoway.m_mails.clear();
    EXPECT_EQ( Mail( MAIL_CANCEL_TOOL_EXECUTION, "x" ), "x" );
    EXPECT_TRUE( m_qoway.m_mails.empty() );
    EXPECT_FALSE( m_frame->IsAgentRequestActive() );
    EXPECT_EQ( m_frame->ExecuteCommandForAgent( wxS( "python print(7)" ) ), "7\n" );

    // Cancelling an agent's script run still answers it once, with its transaction closed.
    Mail( MAIL_AGENT_REQUEST, "request_id:13\nrun_shell sch import time\nwhile True:\n    time.sleep(0.01)" );
    RunMainLoopFor( 100 );
    Mail( MAIL_CANCEL_TOOL_EXECUTION, "" );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !m_qoway.Answers().empty(); }, REQUEST_WAIT_MS ) );
    RunMainLoopFor( 100 );

    std::vector<MAIL> expected = { EDIT_BEGIN, SNAPSHOT, DETECT, EDIT_END,
                                   answer( "request_id:13\nError: Python execution cancelled" ) };
    EXPECT_EQ( m_qoway.m_mails, expected );
}


TEST_F( GuiTerminalRequests, ToolCallsOfOutsideClients )
{
    using nlohmann::json;

    struct CASE
    {
        const char*       payload;
        std::string       result;
        std::vector<MAIL> mails;
    };

    const std::vector<MAIL> bracket = { EDIT_BEGIN, SNAPSHOT, DETECT, EDIT_END };

    const CASE cases[] = {
        { R"({"tool_name":"nope","tool_args_json":"{}"})", R"({"message":"Unknown tool: nope","status":"error"})", {} },
        { R"({})", R"({"message":"Unknown tool: ","status":"error"})", {} },
        { R"({"tool_name":"sch_read"})", "read sch\n", {} },
        { R"({"tool_name":"lib_tool"})", "lib\n", {} },
        { R"({"tool_name":"sch_edit","tool_args_json":"{\"n\": 3}"})", "edited 3\n", bracket },
        { R"({"tool_name":"sch_quiet"})", "(no output)", bracket },
        { R"([1,2])", UNKNOWN_FORM, {} },
        { "not json", UNKNOWN_FORM, {} },
        { R"({"tool_name":5})", UNKNOWN_FORM, {} },
    };

    for( const CASE& c : cases )
    {
        m_qoway.m_mails.clear();
        EXPECT_EQ( Mail( MAIL_MCP_EXECUTE_TOOL, c.payload ), c.result ) << c.payload;
        EXPECT_EQ( m_qoway.m_mails, c.mails ) << c.payload;
    }

    // Arguments printed over several lines, with a quote and a backslash, reach the script as
    // they were.
    std::string args = "{\n  \"a\": \"it's\",\n  \"b\": \"back\\\\slash\",\n  \"c\": [1, 2]\n}";
    EXPECT_EQ( ToolCall( "sch_args", args ), "{\"a\": \"it's\", \"b\": \"back\\\\slash\", \"c\": [1, 2]}\n" );

    // No socket: the editing tool's bracket still opens and closes, then the error object.
    m_qoway.m_mails.clear();
    Pgm().GetApiServer().SetSocketPath( wxString() );
    EXPECT_EQ( ToolCall( "sch_edit", "{}" ), R"({"message":"Nuv IPC API server is not running.","status":"error"})" );
    EXPECT_EQ( m_qoway.m_mails, bracket );
    Pgm().GetApiServer().SetSocketPath( m_dir.File( wxS( "api.sock" ) ) );

    // Cancelled during the wait.
    m_qoway.m_mails.clear();
    wxString mark = m_dir.File( wxS( "mark" ) );
    std::string markArgs = json{ { "mark", mark.utf8_string() } }.dump();
    m_frame->CallAfter( [this]() { Mail( MAIL_CANCEL_TOOL_EXECUTION, "" ); } );
    EXPECT_EQ( ToolCall( "sch_busy", markArgs ), "Cancelled" );
    EXPECT_EQ( m_qoway.m_mails, bracket );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !m_frame->GetHeadlessExecutor().m_pythonRunning.load(); },
                                   REQUEST_WAIT_MS ) );
    RunMainLoopFor( 200 );

    // Given up after the wait limit: the script is stopped before the transaction closes.
    m_qoway.m_mails.clear();
    wxRemoveFile( mark );
    m_frame->SetToolWaitLimit( 300 );
    size_t sizeAtEnd = 0;
    m_qoway.m_onMail = [&]( const MAIL& aMail )
    {
        if( aMail == EDIT_END )
            sizeAtEnd = ReadTextFile( mark ).size();
    };

    EXPECT_EQ( ToolCall( "sch_busy", markArgs ), "Error: Python execution timed out after 30 seconds" );
    m_qoway.m_onMail = nullptr;
    EXPECT_EQ( m_qoway.m_mails, bracket );
    EXPECT_GT( sizeAtEnd, 0u );
    RunMainLoopFor( 200 );
    EXPECT_EQ( ReadTextFile( mark ).size(), sizeAtEnd );   // nothing written after the close
    EXPECT_FALSE( m_frame->GetHeadlessExecutor().m_pythonRunning.load() );

    // A call during an agent run is refused, its bracket closed at once.
    m_frame->SetToolWaitLimit( 30000 );
    Mail( MAIL_AGENT_REQUEST, "request_id:20\nrun_shell none import time\ntime.sleep(0.5)\nprint('agent')" );
    m_qoway.m_mails.clear();
    EXPECT_EQ( ToolCall( "sch_edit", "{}" ), PYTHON_BUSY );
    EXPECT_EQ( m_qoway.m_mails, bracket );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !m_qoway.Answers().empty(); }, REQUEST_WAIT_MS ) );
    EXPECT_EQ( m_qoway.Answers(), std::vector<MAIL>{ answer( "request_id:20\nagent\n" ) } );
}
