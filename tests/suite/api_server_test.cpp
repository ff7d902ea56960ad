#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <api/api_handler.h>
#include <api_server.h>
#include <qoapi/common/commands/project_commands.pb.h>

#include "api_test_client.h"
#include "assert_recorder.h"
#include "test_env.h"

using namespace qoapi::common;
using namespace qoapi::common::commands;

namespace
{
/// Answers GetInstructions with the client's name and a text of its own.
class ECHO_HANDLER : public API_HANDLER
{
public:
    explicit ECHO_HANDLER( std::string aText ) : m_text( std::move( aText ) )
    {
        registerHandler<GetInstructions, GetInstructionsResponse>( &ECHO_HANDLER::answer );
    }

    void RegisterAgain() { registerHandler<GetInstructions, GetInstructionsResponse>( &ECHO_HANDLER::refuse ); }

    HANDLER_RESULT<GetInstructionsResponse> answer( const HANDLER_CONTEXT<GetInstructions>& aCtx )
    {
        GetInstructionsResponse response;
        response.set_instructions( m_text + " for " + aCtx.ClientName );
        return response;
    }

    HANDLER_RESULT<GetInstructionsResponse> refuse( const HANDLER_CONTEXT<GetInstructions>& aCtx )
    {
        return badRequest( "refused" );
    }

    std::string m_text;
};


/// A runtime folder of the test's own for the socket.
class ApiServer : public ::testing::Test
{
protected:
    TEMP_DIR   m_runtime;
    SCOPED_ENV m_runtimeEnv{ wxS( "XDG_RUNTIME_DIR" ), m_runtime.Path() };
};


mode_t modeOf( const wxString& aPath )
{
    struct stat info;
    return ::lstat( aPath.utf8_string().c_str(), &info ) == 0 ? ( info.st_mode & 07777 ) : 0;
}
} // namespace


TEST_F( ApiServer, ServesRequestsOnTheCallingThreadThroughAPrivateSocket )
{
    ORVIL_API_SERVER server;
    ECHO_HANDLER     echo( "instructions" );
    server.RegisterHandler( &echo );
    ASSERT_TRUE( server.Start() );
    ASSERT_TRUE( server.Running() );

    wxString runtime;
    wxGetEnv( wxS( "XDG_RUNTIME_DIR" ), &runtime );
    EXPECT_EQ( server.SocketPath(), runtime + wxS( "/orvil/api.sock" ) );
    EXPECT_EQ( modeOf( runtime + wxS( "/orvil" ) ), 0700u );
    EXPECT_EQ( modeOf( server.SocketPath() ) & 0777, 0600u );

    auto send = []( auto aMessage )
    {
        return [aMessage]( API_TEST_CLIENT& aClient ) { return aClient.Send( aMessage, "ada" ); };
    };

    // Before start-up has finished nothing is served.
    std::optional<ApiResponse> early = ApiRoundTrip( server, send( GetInstructions() ) );
    ASSERT_TRUE( early );
    EXPECT_EQ( early->status().status(), AS_NOT_READY );

    server.SetReadyToReply();

    std::optional<ApiResponse> answered = ApiRoundTrip( server, send( GetInstructions() ) );
    ASSERT_TRUE( answered );
    EXPECT_EQ( answered->status().status(), AS_OK );
    GetInstructionsResponse instructions;
    ASSERT_TRUE( answered->message().UnpackTo( &instructions ) );
    EXPECT_EQ( instructions.instructions(), "instructions for ada" );

    std::optional<ApiResponse> unhandled = ApiRoundTrip( server, send( GetToolSchemas() ) );
    ASSERT_TRUE( unhandled );
    EXPECT_EQ( unhandled->status().status(), AS_UNHANDLED );
    EXPECT_EQ( unhandled->status().error_message(),
               "no handler available for request of type qoapi.common.commands.GetToolSchemas" );

    // A message that names the right type but does not unpack is refused by the handler.
    std::optional<ApiResponse> wrong = ApiRoundTrip( server,
                                                  []( API_TEST_CLIENT& aClient )
                                                  {
                                                      ApiRequest request;
                                                      request.mutable_message()->set_type_url(
                                                              "type.googleapis.com/qoapi.common.commands.GetInstructions" );
                                                      request.mutable_message()->set_value( "\xff\xff\xff" );
                                                      return aClient.SendRaw( request.SerializeAsString() );
                                                  } );
    ASSERT_TRUE( wrong );
    EXPECT_EQ( wrong->status().status(), AS_BAD_REQUEST );
    EXPECT_EQ( wrong->status().error_message(),
               "could not unpack message of type qoapi.common.commands.GetInstructions from request" );

    std::optional<ApiResponse> garbage =
            ApiRoundTrip( server, []( API_TEST_CLIENT& aClient ) { return aClient.SendRaw( "\xff\x01garbage" ); } );
    ASSERT_TRUE( garbage );
    EXPECT_EQ( garbage->status().status(), AS_BAD_REQUEST );

    // The first handler that serves a type answers it.
    ECHO_HANDLER second( "second" );
    server.RegisterHandler( &second );
    std::optional<ApiResponse> first = ApiRoundTrip( server, send( GetInstructions() ) );
    ASSERT_TRUE( first );
    ASSERT_TRUE( first->message().UnpackTo( &instructions ) );
    EXPECT_EQ( instructions.instructions(), "instructions for ada" );

    wxString path = server.SocketPath();
    server.Stop();
    EXPECT_FALSE( server.Running() );
    EXPECT_FALSE( wxFileExists( path ) );
    EXPECT_EQ( modeOf( path ), 0u );
}


TEST_F( ApiServer, DuplicateHandlerRegistrationAssertsAndReplaces )
{
    ECHO_HANDLER echo( "first" );

    {
        ASSERT_RECORDER recorder;
        echo.RegisterAgain();
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxS( "!m_handlers.contains( typeName )" ),
                                   wxS( "Duplicate API handler for type qoapi.common.commands.GetInstructions" ) ) );
    }

    ApiRequest request;
    request.mutable_message()->PackFrom( GetInstructions() );
    API_HANDLER::API_RESULT result = echo.Handle( request );
    ASSERT_FALSE( result.has_value() );
    EXPECT_EQ( result.error().status(), AS_BAD_REQUEST );
    EXPECT_EQ( result.error().error_message(), "refused" );
}


TEST_F( ApiServer, TheSocketFolderMustBeTheUsersOwn )
{
    wxString folder = ORVIL_API_SERVER::SocketFolder();
    RemoveTree( folder );

    // A folder left open to others is narrowed.
    ASSERT_EQ( ::mkdir( folder.utf8_string().c_str(), 0755 ), 0 );
    {
        ORVIL_API_SERVER server;
        ASSERT_TRUE( server.Start() );
        EXPECT_EQ( modeOf( folder ), 0700u );
    }

    // A link in its place is not followed.
    RemoveTree( folder );
    TEMP_DIR elsewhere;
    ASSERT_EQ( ::symlink( elsewhere.Path().utf8_string().c_str(), folder.utf8_string().c_str() ), 0 );
    {
        ORVIL_API_SERVER server;
        EXPECT_FALSE( server.Start() );
        EXPECT_FALSE( server.Running() );
    }
    ::unlink( folder.utf8_string().c_str() );

    // A stale socket file of an ended run is replaced; a live server's is left to it.
    ORVIL_API_SERVER live;
    ASSERT_TRUE( live.Start() );
    ORVIL_API_SERVER other;
    ASSERT_TRUE( other.Start() );
    EXPECT_NE( other.SocketPath(), live.SocketPath() );
    EXPECT_NE( modeOf( live.SocketPath() ), 0u );
}


TEST_F( ApiServer, AnotherUsersConnectionIsClosedUnanswered )
{
    if( ::geteuid() != 0 )
        GTEST_SKIP() << "needs root to act as another user";

    // A runtime folder that the other user could reach but for the server's own rights.
    char pattern[] = "/tmp/orvil-peer-XXXXXX";
    ASSERT_NE( ::mkdtemp( pattern ), nullptr );
    ASSERT_EQ( ::chmod( pattern, 0711 ), 0 );
    SCOPED_ENV runtime( wxS( "XDG_RUNTIME_DIR" ), wxString::FromUTF8( pattern ) );

    ORVIL_API_SERVER server;
    ECHO_HANDLER     echo( "secret" );
    server.RegisterHandler( &echo );
    server.SetReadyToReply();
    ASSERT_TRUE( server.Start() );
    std::string path = server.SocketPath().utf8_string();
    std::string folder = ORVIL_API_SERVER::SocketFolder().utf8_string();

    // Without rights on the folder another user cannot even reach the socket.
    EXPECT_EQ( RunInChild(
                       [&]()
                       {
                           ASSERT_EQ( ::setgid( 65534 ), 0 );
                           ASSERT_EQ( ::setuid( 65534 ), 0 );
                           API_TEST_CLIENT client;
                           EXPECT_FALSE( client.Connect( path ) );
                       } ),
               0 );

    // Opened up on purpose, the socket still refuses them: the peer's user is checked.
    ASSERT_EQ( ::chmod( folder.c_str(), 0711 ), 0 );
    ASSERT_EQ( ::chmod( path.c_str(), 0666 ), 0 );

    std::atomic<bool> childDone{ false };
    std::thread       serve(
            [&]()
            {
                while( !childDone )
                {
                    server.ProcessPendingRequests();
                    std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
                }
            } );

    int status = RunInChild(
            [&]()
            {
                ASSERT_EQ( ::setgid( 65534 ), 0 );
                ASSERT_EQ( ::setuid( 65534 ), 0 );
                API_TEST_CLIENT client;
                ASSERT_TRUE( client.Connect( path ) );
                client.Send( GetInstructions() );
                EXPECT_FALSE( client.Receive() ) << "answered another user";
            } );
    childDone = true;
    serve.join();
    EXPECT_EQ( status, 0 );

    // The owner is still served.
    ::chmod( folder.c_str(), 0700 );
    std::optional<ApiResponse> own = ApiRoundTrip( server,
                                                []( API_TEST_CLIENT& aClient ) { return aClient.Send( GetInstructions() ); } );
    ASSERT_TRUE( own );
    EXPECT_EQ( own->status().status(), AS_OK );

    server.Stop();
    RemoveTree( wxString::FromUTF8( pattern ) );
}
