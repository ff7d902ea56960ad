#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cc_controller.h>
#include <tools/tool_registry.h>

#include "../agent_log.h"
#include "../core/chat_event_recorder.h"
#include "cc_stand_in.h"

namespace
{
const char* const CC_SIGN_IN_TEXT = "Claude Code is not logged in. Please open a terminal and run 'claude login' to "
                                    "authenticate, then try again.";
const char* const CC_INSTALL_TEXT = "Claude Code is not installed. Install it from "
                                    "https://docs.anthropic.com/en/docs/claude-code/setup and try again.";


/// The registry's database address and key for a test, the old ones back after.
class SCOPED_DATABASE
{
public:
    SCOPED_DATABASE( const std::string& aUrl, const std::string& aKey ) :
            m_url( TOOL_REGISTRY::Instance().GetSupabaseUrl() ),
            m_key( TOOL_REGISTRY::Instance().GetSupabaseKey() )
    {
        TOOL_REGISTRY::Instance().SetSupabaseUrl( aUrl );
        TOOL_REGISTRY::Instance().SetSupabaseKey( aKey );
    }

    ~SCOPED_DATABASE()
    {
        TOOL_REGISTRY::Instance().SetSupabaseUrl( m_url );
        TOOL_REGISTRY::Instance().SetSupabaseKey( m_key );
    }

private:
    std::string m_url;
    std::string m_key;
};


/// A controller over the stand-in, with the window's side recorded; the configuration goes to
/// a private temporary folder.
class CCControllerTest : public ::testing::Test
{
protected:
    CCControllerTest() :
            m_tmpEnv( wxS( "TMPDIR" ), m_tmp.Path() ),
            m_controller( &m_window )
    {
    }

    /// Pumps until the window has received aCount events.
    bool waitForEvents( size_t aCount, long aWaitMs = 10000 )
    {
        return PumpConsoleEventsUntil( [&]() { return m_window.m_lines.size() >= aCount; }, aWaitMs );
    }

    /// Pumps until the controller has logged the end of a child aCount times.
    bool waitForExits( int aCount )
    {
        return PumpConsoleEventsUntil(
                [&]()
                { return static_cast<int>( LogLinesStartingWith( m_log, "CC_CONTROLLER: Process exited" ).size() ) >= aCount; } );
    }

    /// Pumps a little longer, so that events that should not come would have come.
    void settle() { PumpConsoleEventsUntil( []() { return false; }, 200 ); }

    AGENT_LOG_CAPTURE   m_log;
    TEMP_DIR            m_tmp;
    SCOPED_ENV          m_tmpEnv;
    CC_STAND_IN         m_standIn;
    CHAT_EVENT_RECORDER m_window;
    CC_CONTROLLER       m_controller;
};


nlohmann::json ccUserEntry( const std::string& aText )
{
    return { { "role", "user" }, { "content", aText } };
}
} // namespace


TEST_F( CCControllerTest, ToolServerConfiguration )
{
    struct CASE
    {
        const char* name;
        std::string python;
        std::string url;
        std::string key;
        std::string expected;
    };

    const std::vector<CASE> cases = {
        { "interpreter", "/usr/bin/python3", "", "",
          "{\n  \"mcpServers\": {\n    \"nuv\": {\n      \"args\": [\n        \"-m\",\n        \"dodu.mcp\"\n      ],\n"
          "      \"command\": \"/usr/bin/python3\",\n      \"env\": {\n        \"ORVIL_API_SOCKET\": \"/run/api.sock\"\n"
          "      }\n    }\n  }\n}" },
        { "uvx with the database", "", "https://db.example", "pk-1",
          "{\n  \"mcpServers\": {\n    \"nuv\": {\n      \"args\": [\n        \"--from\",\n        \"nuv-mcp==1.0.0\",\n"
          "        \"nuv-mcp\"\n      ],\n      \"command\": \"uvx\",\n      \"env\": {\n"
          "        \"NUV_SUPABASE_ANON_KEY\": \"pk-1\",\n        \"NUV_SUPABASE_URL\": \"https://db.example\",\n"
          "        \"ORVIL_API_SOCKET\": \"/run/api.sock\"\n      }\n    }\n  }\n}" },
        { "address without key", "/py", "https://db.example", "",
          "{\n  \"mcpServers\": {\n    \"nuv\": {\n      \"args\": [\n        \"-m\",\n        \"dodu.mcp\"\n      ],\n"
          "      \"command\": \"/py\",\n      \"env\": {\n        \"ORVIL_API_SOCKET\": \"/run/api.sock\"\n"
          "      }\n    }\n  }\n}" },
    };

    const std::string path = m_tmp.PathUtf8() + "/nuv_cc_mcp.json";

    for( const CASE& c : cases )
    {
        SCOPED_DATABASE database( c.url, c.key );
        m_standIn.Script( nlohmann::json::array() );
        m_controller.Start( m_standIn.Dir(), "/run/api.sock", c.python );

        EXPECT_EQ( m_controller.m_mcpConfigPath, path ) << c.name;
        EXPECT_EQ( ReadTextFile( wxString::FromUTF8( path ) ), c.expected ) << c.name;

        struct stat info = {};
        ASSERT_EQ( lstat( path.c_str(), &info ), 0 );
        EXPECT_TRUE( S_ISREG( info.st_mode ) );
        EXPECT_EQ( info.st_mode & 0777, 0600u ) << c.name;

        // The child is told where it is.
        std::vector<std::string> argv = m_standIn.Record()["argv"].get<std::vector<std::string>>();
        ASSERT_EQ( argv.size(), 14u );
        EXPECT_EQ( argv[12], "--mcp-config" );
        EXPECT_EQ( argv[13], path );
        m_controller.Stop();
    }
}


TEST_F( CCControllerTest, ConfigurationReplacesALinkInsteadOfFollowingIt )
{
    const std::string path = m_tmp.PathUtf8() + "/nuv_cc_mcp.json";
    const std::string target = m_tmp.PathUtf8() + "/elsewhere.txt";
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( target ), "keep" ) );
    ASSERT_EQ( symlink( target.c_str(), path.c_str() ), 0 );

    m_controller.Start( m_standIn.Dir(), "/run/api.sock", "/py" );

    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( target ) ), "keep" );
    struct stat info = {};
    ASSERT_EQ( lstat( path.c_str(), &info ), 0 );
    EXPECT_TRUE( S_ISREG( info.st_mode ) );
    EXPECT_NE( ReadTextFile( wxString::FromUTF8( path ) ).find( "dodu.mcp" ), std::string::npos );
}


TEST_F( CCControllerTest, NoSocketWritesNoConfiguration )
{
    m_controller.Start( m_standIn.Dir(), "", "/py" );

    EXPECT_EQ( m_controller.m_mcpConfigPath, "" );
    EXPECT_FALSE( wxFileExists( m_tmp.File( wxS( "nuv_cc_mcp.json" ) ) ) );
    EXPECT_EQ( m_standIn.Record()["argv"].size(), 12u );
    EXPECT_EQ( LogLinesStartingWith( m_log, "CC_CONTROLLER: Skipping MCP config" ).size(), 1u );
}


TEST( CCControllerPrior, WorkedExampleAndToolResultCuts )
{
    nlohmann::json history = nlohmann::json::array(
            { ccUserEntry( "Hi" ),
              { { "role", "assistant" },
                { "content", { { { "type", "text" }, { "text", "Hello" } },
                               { { "type", "tool_use" }, { "name", "sch_add" }, { "id", "t1" } } } } },
              ccUserEntry( "Next" ) } );

    EXPECT_EQ( CC_CONTROLLER::BuildPriorConversation( history ),
               "<prior_conversation>\n[user]: Hi\n[assistant]: Hello[tool_use: sch_add]\n</prior_conversation>\n\n" );

    auto resultEntry = []( const std::string& aContent )
    {
        return nlohmann::json{ { "role", "user" },
                               { "content", { { { "type", "tool_result" }, { "tool_use_id", "t1" },
                                                { "content", aContent } } } } };
    };

    const std::string exact( 500, 'a' );
    const std::string over = std::string( 499, 'a' ) + "é"; // 501 bytes, the cut inside "é"

    struct CASE
    {
        nlohmann::json entry;
        std::string    line;
    };

    const std::vector<CASE> cases = {
        { resultEntry( exact ), "[user]: [tool_result: " + exact + "]" },
        { resultEntry( over ), "[user]: [tool_result: " + std::string( 499, 'a' ) + "...]" },
        { resultEntry( std::string( 501, 'b' ) ), "[user]: [tool_result: " + std::string( 500, 'b' ) + "...]" },
        // Odd shapes are written leniently.
        { { { "content", 5 } }, "[]: " },
        { { { "role", "user" }, { "content", { { { "type", "image" } }, { { "type", "tool_result" } } } } },
          "[user]: [tool_result: ]" },
    };

    for( const CASE& c : cases )
    {
        nlohmann::json h = nlohmann::json::array( { c.entry, ccUserEntry( "now" ) } );
        EXPECT_EQ( CC_CONTROLLER::BuildPriorConversation( h ),
                   "<prior_conversation>\n" + c.line + "\n</prior_conversation>\n\n" );
    }
}


TEST_F( CCControllerTest, EarlierConversationGoesWithTheFirstTurnOfEachFreshChild )
{
    m_standIn.Script( { { { "read", 2 } } } );
    m_controller.Start( m_standIn.Dir(), "", "" );
    ASSERT_TRUE( m_controller.IsRunning() );

    nlohmann::json earlier = nlohmann::json::array(
            { ccUserEntry( "one" ), { { "role", "assistant" }, { "content", "two" } }, ccUserEntry( "three" ) } );
    const std::string block = "<prior_conversation>\n[user]: one\n[assistant]: two\n[user]: three\n"
                              "</prior_conversation>\n\n";
    auto line = []( const std::string& aText ) { return CC_SUBPROCESS::BuildUserLine( aText ); };
    auto lines = [&]( size_t aCount )
    {
        std::string all;

        for( const std::string& l : m_standIn.Input( aCount ) )
            all += l + "\n";

        return all;
    };

    m_controller.SetHistory( earlier );
    ASSERT_TRUE( m_controller.SendMessage( "four" ) );
    ASSERT_TRUE( m_controller.SendMessage( "five" ) );
    EXPECT_EQ( lines( 2 ), line( block + "four" ) + line( "five" ) );
    EXPECT_EQ( LogLinesStartingWith( m_log, "CC_CONTROLLER: Prepended" ),
               std::vector<std::string>{ "CC_CONTROLLER: Prepended 3 prior messages as context (" +
                                         std::to_string( block.size() ) + " bytes)" } );
    EXPECT_EQ( m_controller.GetHistory().size(), 5u );

    // A resumed session knows the conversation already.
    m_standIn.Script( { { { "read", 1 } } } );
    m_controller.ResumeSession( "sess-9" );
    ASSERT_TRUE( m_controller.SendMessage( "six" ) );
    EXPECT_EQ( lines( 1 ), line( "six" ) );
    EXPECT_EQ( m_controller.GetSessionId(), "sess-9" );

    // A new session does not.
    m_standIn.Script( { { { "read", 1 } } } );
    m_controller.NewSession();
    m_controller.SetHistory( earlier );
    ASSERT_TRUE( m_controller.SendMessage( "seven" ) );
    EXPECT_EQ( lines( 1 ), line( block + "seven" ) );
    EXPECT_EQ( m_controller.GetSessionId(), "" );

    // Nothing earlier, no block.
    m_standIn.Script( { { { "read", 1 } } } );
    m_controller.NewSession();
    m_controller.SetHistory( nlohmann::json::array() );
    ASSERT_TRUE( m_controller.SendMessage( "eight" ) );
    EXPECT_EQ( lines( 1 ), line( "eight" ) );

    m_controller.Stop();
    settle();
    EXPECT_TRUE( m_window.m_lines.empty() );
}


TEST_F( CCControllerTest, EndsOfTheChild )
{
    struct CASE
    {
        const char*    name;
        std::string    program; ///< the stand-in when empty
        nlohmann::json steps;
        std::string    event;
        bool           canRetry;
    };

    const std::string missing = m_tmp.PathUtf8() + "/no/claude";
    const std::vector<CASE> cases = {
        { "missing program", missing, nlohmann::json::array(), std::string( "error " ) + CC_INSTALL_TEXT, false },
        { "127 whatever it says", "", { { { "err", "api key wrong\n" } }, { { "exit", 127 } } },
          std::string( "error " ) + CC_INSTALL_TEXT, false },
        { "not logged in", "", { { { "err", "Error: Not Logged In\n" } }, { { "err", "bye\n" } }, { { "exit", 1 } } },
          std::string( "error " ) + CC_SIGN_IN_TEXT, true },
        { "api key", "", { { { "err", "Invalid API KEY\n" } }, { { "exit", 1 } } },
          std::string( "error " ) + CC_SIGN_IN_TEXT, true },
        { "other error line", "", { { { "err", "first\n" } }, { { "err", "boom: ü\n" } }, { { "exit", 1 } } },
          "error Claude Code error: boom: ü", true },
        { "no error output", "", { { { "exit", 2 } } }, "error Claude Code process exited unexpectedly (code 2)", true },
        { "signal", "", { { { "signal", 9 } } }, "error Claude Code process exited unexpectedly (code -1)", true },
        { "clean end", "", { { { "exit", 0 } } }, "turn-complete 00", false },
    };

    for( const CASE& c : cases )
    {
        m_window.m_lines.clear();
        m_window.m_errors.clear();
        nlohmann::json steps = { { { "read", 1 } } };
        steps.insert( steps.end(), c.steps.begin(), c.steps.end() );
        m_standIn.Script( steps );

        if( !c.program.empty() )
            Pgm().GetCommonSettings()->m_Agent.claude_code_program = wxString::FromUTF8( c.program );

        m_controller.Start( m_standIn.Dir(), "", "" );
        Pgm().GetCommonSettings()->m_Agent.claude_code_program = wxString::FromUTF8( CC_STAND_IN::ProgramPath() );

        // A missing program may have ended already; the stand-in waits for its turn.
        if( c.program.empty() )
        {
            ASSERT_TRUE( m_controller.SendMessage( "hi" ) ) << c.name;
            EXPECT_TRUE( m_controller.IsBusy() );
        }

        ASSERT_TRUE( waitForEvents( 1 ) ) << c.name;
        settle();
        EXPECT_EQ( m_window.m_lines, std::vector<std::string>{ c.event } ) << c.name;
        EXPECT_FALSE( m_controller.IsBusy() ) << c.name;
        EXPECT_FALSE( m_controller.IsRunning() ) << c.name;

        if( !m_window.m_errors.empty() )
        {
            EXPECT_EQ( m_window.m_errors[0].canRetry, c.canRetry ) << c.name;
        }
    }
}


TEST_F( CCControllerTest, StopAndRestartReportNothing )
{
    m_standIn.Script( { { { "sleep_ms", 30000 } } } );
    m_controller.Start( m_standIn.Dir(), "", "" );
    ASSERT_TRUE( m_controller.SendMessage( "hi" ) );

    m_controller.Stop();
    EXPECT_FALSE( m_controller.IsBusy() );
    EXPECT_FALSE( m_controller.IsRunning() );
    ASSERT_TRUE( waitForExits( 1 ) );

    // Starting again while a child runs ends the old one without a word.
    m_controller.Start( m_standIn.Dir(), "", "" );
    m_controller.Start( m_standIn.Dir(), "", "" );
    ASSERT_TRUE( waitForExits( 2 ) );
    settle();

    EXPECT_TRUE( m_window.m_lines.empty() );
    EXPECT_TRUE( m_controller.IsRunning() );
    EXPECT_EQ( LogLinesStartingWith( m_log, "CC_CONTROLLER: Process exited" ),
               std::vector<std::string>( 2, "CC_CONTROLLER: Process exited with code 0 (intentional=1)" ) );
}


TEST_F( CCControllerTest, ARetryAfterAFailureReportsTheNextFailure )
{
    struct CASE
    {
        const char*                         name;
        std::function<void( CC_CONTROLLER& )> retry;
    };

    const std::vector<CASE> cases = {
        { "resume", []( CC_CONTROLLER& c ) { c.ResumeSession( "sess-1" ); } },
        { "new session", []( CC_CONTROLLER& c ) { c.NewSession(); } },
    };

    for( const CASE& c : cases )
    {
        m_window.m_lines.clear();
        m_standIn.Script( { { { "read", 1 } }, { { "err", "first\n" } }, { { "exit", 1 } } } );
        m_controller.Start( m_standIn.Dir(), "", "" );
        ASSERT_TRUE( m_controller.SendMessage( "hi" ) );
        ASSERT_TRUE( waitForEvents( 1 ) ) << c.name;

        // The window retries as it does after an error; the new child fails as well.
        m_standIn.Script( { { { "read", 1 } }, { { "err", "second\n" } }, { { "exit", 1 } } } );
        c.retry( m_controller );
        ASSERT_TRUE( m_controller.SendMessage( "hi" ) );
        ASSERT_TRUE( waitForEvents( 2 ) ) << c.name;

        EXPECT_EQ( m_window.m_lines,
                   ( std::vector<std::string>{ "error Claude Code error: first", "error Claude Code error: second" } ) )
                << c.name;
        EXPECT_FALSE( m_controller.IsBusy() );
    }
}


TEST_F( CCControllerTest, SendingWithoutAChildIsRefused )
{
    EXPECT_FALSE( m_controller.SendMessage( "hi" ) );
    EXPECT_FALSE( m_controller.IsBusy() );
    EXPECT_TRUE( m_controller.GetHistory().empty() );
    EXPECT_EQ( LogLinesStartingWith( m_log, "CC_CONTROLLER: Cannot send message" ).size(), 1u );
}
