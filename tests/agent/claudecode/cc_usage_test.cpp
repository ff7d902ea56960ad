#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nuv/agent_auth.h>
#include <cc_controller.h>
#include <fake_web_service.h>
#include <process/process_util.h>
#include <tools/tool_registry.h>

#include "../agent_log.h"
#include "../core/chat_event_recorder.h"
#include "cc_stand_in.h"

namespace
{
const std::string CC_TOKEN_HEAD = "eyJhbGciOiJIUzI1NiJ9";
const std::string CC_TOKEN_USER_1 = CC_TOKEN_HEAD + ".eyJzdWIiOiJ1c2VyLTEifQ.c2ln";          // {"sub":"user-1"}
const std::string CC_TOKEN_PADDED = CC_TOKEN_HEAD + ".eyJzdWIiOiJ1LTEyIiwibiI6Ij8-In0.c2ln"; // {"sub":"u-12","n":"?>"}
const std::string CC_TOKEN_NO_SUB = CC_TOKEN_HEAD + ".eyJuYW1lIjoieCJ9.c2ln";                 // {"name":"x"}
const std::string CC_TOKEN_ONE_DOT = CC_TOKEN_HEAD + ".eyJzdWIiOiJ1c2VyLTEifQ";


/// A session that keeps its token in memory only.
class CC_TEST_AUTH : public AGENT_AUTH
{
protected:
    bool openInBrowser( const std::string&, bool ) override { return true; }
    bool saveTokens( const std::string&, const std::string& ) override { return true; }
    bool loadTokens( std::string& a, std::string& r ) override
    {
        a.clear();
        r.clear();
        return true;
    }
    bool removeTokens() override { return true; }
};


/// The registry's database and session for a test, the old ones back after.
class SCOPED_USAGE_CONTEXT
{
public:
    SCOPED_USAGE_CONTEXT( const std::string& aUrl, AGENT_AUTH* aAuth ) :
            m_url( TOOL_REGISTRY::Instance().GetSupabaseUrl() ),
            m_key( TOOL_REGISTRY::Instance().GetSupabaseKey() ),
            m_auth( TOOL_REGISTRY::Instance().GetAuth() )
    {
        TOOL_REGISTRY::Instance().SetSupabaseUrl( aUrl );
        TOOL_REGISTRY::Instance().SetSupabaseKey( "pk-test" );
        TOOL_REGISTRY::Instance().SetAuth( aAuth );
    }

    ~SCOPED_USAGE_CONTEXT()
    {
        TOOL_REGISTRY::Instance().SetSupabaseUrl( m_url );
        TOOL_REGISTRY::Instance().SetSupabaseKey( m_key );
        TOOL_REGISTRY::Instance().SetAuth( m_auth );
    }

private:
    std::string m_url;
    std::string m_key;
    AGENT_AUTH* m_auth;
};


int64_t ccInAnHour()
{
    return static_cast<int64_t>( std::time( nullptr ) ) + 3600;
}
} // namespace


TEST( CCUsage, RowsSentForEachTurn )
{
    struct CASE
    {
        const char* name;
        std::string token; ///< none: signed out
        std::string result;
        int         status;
        std::string body; ///< none: no request
        std::string log;
    };

    const std::vector<CASE> cases = {
        { "sorted model", CC_TOKEN_USER_1,
          R"({"type":"result","usage":{"input_tokens":10,"output_tokens":20,"cache_creation_input_tokens":3,)"
          R"("cache_read_input_tokens":4},"modelUsage":{"claude-sonnet-4-6":{},"claude-opus-4-8":{}},"total_cost_usd":1.5})",
          201,
          R"({"cache_creation_tokens":3,"cache_read_tokens":4,"cost_cents":0,"input_tokens":10,)"
          R"("model":"claude-opus-4-8","output_tokens":20,"user_id":"user-1","web_fetch_count":0,"web_search_count":0})",
          "CC_CONTROLLER: Recorded API usage" },
        { "defaults and padding", CC_TOKEN_PADDED, R"({"type":"result","usage":{"input_tokens":"7"},"modelUsage":[]})",
          401,
          R"({"cache_creation_tokens":0,"cache_read_tokens":0,"cost_cents":0,"input_tokens":0,)"
          R"("model":"claude-code","output_tokens":0,"user_id":"u-12","web_fetch_count":0,"web_search_count":0})",
          "CC_CONTROLLER: api_usage insert returned 401" },
        { "no usage", CC_TOKEN_USER_1, R"({"type":"result"})", 201, "", "" },
        { "signed out", "", R"({"type":"result","usage":{}})", 201, "", "" },
        { "one dot", CC_TOKEN_ONE_DOT, R"({"type":"result","usage":{}})", 201, "", "" },
        { "no sub", CC_TOKEN_NO_SUB, R"({"type":"result","usage":{}})", 201, "", "" },
    };

    for( const CASE& c : cases )
    {
        AGENT_LOG_CAPTURE log;
        FAKE_WEB_SERVICE  service;
        service.Route( "/rest/v1/api_usage", { FAKE_WEB_SERVICE::Json( c.status, "" ) } );
        CC_TEST_AUTH auth;

        if( !c.token.empty() )
            auth.SetAccessToken( c.token, ccInAnHour() );

        SCOPED_USAGE_CONTEXT context( service.BaseUrl(), &auth );
        CHAT_EVENT_RECORDER  window;
        CC_CONTROLLER        controller( &window );
        controller.ParseLine( c.result );
        DeliverQueuedEvents();
        EXPECT_EQ( window.m_lines.back(), "turn-complete 00" ) << c.name;

        if( c.body.empty() )
        {
            PumpConsoleEventsUntil( []() { return false; }, 200 );
            EXPECT_EQ( service.RequestCount(), 0u ) << c.name;
            continue;
        }

        ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return !LogLinesStartingWith( log, c.log ).empty(); } ) )
                << c.name;

        std::vector<FAKE_WEB_SERVICE::REQUEST> requests = service.Requests();
        ASSERT_EQ( requests.size(), 1u ) << c.name;
        EXPECT_EQ( requests[0].method, "POST" );
        EXPECT_EQ( requests[0].body, c.body ) << c.name;
        EXPECT_EQ( requests[0].headers["content-type"], "application/json" );
        EXPECT_EQ( requests[0].headers["apikey"], "pk-test" );
        EXPECT_EQ( requests[0].headers["authorization"], "Bearer " + c.token );
        EXPECT_EQ( requests[0].headers["prefer"], "return=minimal" );

        std::vector<std::string> ours;

        for( const std::string& name : requests[0].headerNames )
        {
            if( name == "Content-Type" || name == "apikey" || name == "Authorization" || name == "Prefer" )
                ours.push_back( name );
        }

        EXPECT_EQ( ours, ( std::vector<std::string>{ "Content-Type", "apikey", "Authorization", "Prefer" } ) );

        for( const std::string& line : LogLines( log ) )
            EXPECT_EQ( line.find( c.token ), std::string::npos ) << line;
    }
}


// Run in a process of its own by the next test: ends the program with a usage request under
// way on a server that never answers.
TEST( CCUsage, DISABLED_ProgramEndHelper )
{
    FAKE_WEB_SERVICE::RESPONSE silent = FAKE_WEB_SERVICE::Json( 201, "" );
    silent.headerDelayMs = 60000;
    FAKE_WEB_SERVICE service;
    service.Route( "/rest/v1/api_usage", { silent } );
    CC_TEST_AUTH auth;
    auth.SetAccessToken( CC_TOKEN_USER_1, ccInAnHour() );
    SCOPED_USAGE_CONTEXT context( service.BaseUrl(), &auth );

    CC_CONTROLLER controller( nullptr );
    controller.ParseLine( R"({"type":"result","usage":{"input_tokens":1}})" );
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return service.RequestCount() > 0; } ) );

    fflush( stdout );
    std::exit( ::testing::Test::HasFailure() ? 1 : 42 );
}


TEST( CCUsage, ProgramEndsWhileARequestHangs )
{
    std::string out;
    std::string err;
    auto        started = std::chrono::steady_clock::now();
    int         status = ProcessUtil::RunCommand(
            TestBinaryDir().utf8_string() + "/agent_tests",
            { "--gtest_also_run_disabled_tests", "--gtest_filter=CCUsage.DISABLED_ProgramEndHelper" }, out, err, 60 );

    EXPECT_EQ( status, 42 ) << out << err;
    EXPECT_LT( std::chrono::steady_clock::now() - started, std::chrono::seconds( 20 ) );
}
