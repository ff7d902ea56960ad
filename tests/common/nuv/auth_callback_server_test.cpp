#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nuv/auth_callback_server.h>

#include "event_pump.h"

namespace
{
/// Records the callback URLs that reach it.
class RECEIVER : public wxEvtHandler
{
public:
    RECEIVER() { Bind( EVT_AUTH_CALLBACK, [this]( wxCommandEvent& e ) { m_urls.push_back( e.GetString() ); } ); }

    std::vector<wxString> m_urls;
};

/// Connects to the loopback port; -1 when refused.
int connectTo( int aPort )
{
    int         fd = socket( AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0 );
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons( static_cast<uint16_t>( aPort ) );
    address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );

    if( connect( fd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) != 0 )
    {
        close( fd );
        return -1;
    }

    return fd;
}

/// Sends aRequest from another thread while the event loop runs, and returns the whole answer.
std::string talkTo( int aPort, const std::string& aRequest )
{
    std::atomic<bool> done{ false };
    std::string       answer;

    std::thread client(
            [&]()
            {
                int fd = connectTo( aPort );

                if( fd >= 0 )
                {
                    send( fd, aRequest.data(), aRequest.size(), MSG_NOSIGNAL );
                    char   buffer[4096];
                    pollfd p{ fd, POLLIN, 0 };

                    while( poll( &p, 1, 8000 ) > 0 )
                    {
                        ssize_t n = recv( fd, buffer, sizeof( buffer ), 0 );

                        if( n <= 0 )
                            break;

                        answer.append( buffer, n );
                    }

                    close( fd );
                }

                done = true;
            } );

    PumpEventsUntil( [&]() { return done.load(); }, 15000 );
    client.join();
    return answer;
}

std::string statusLine( const std::string& aAnswer )
{
    return aAnswer.substr( 0, aAnswer.find( "\r\n" ) );
}
} // namespace


TEST( GuiAuthCallbackServer, AnswersOnceAndPostsTheExactUrl )
{
    RECEIVER             receiver;
    AUTH_CALLBACK_SERVER server( &receiver );
    ASSERT_TRUE( server.Start() );
    int port = server.GetPort();
    EXPECT_EQ( server.GetRedirectUri( "agent" ), "http://127.0.0.1:" + std::to_string( port ) + "/callback/agent" );

    std::string target = "/callback/agent?access_token=a%2Bb&expires_in=3600&x=%C3%A9";
    std::string answer = talkTo( port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" );

    const std::string& body = AUTH_CALLBACK_SERVER::SuccessPage();
    EXPECT_EQ( answer, "HTTP/1.1 200 OK\r\n"
                       "Content-Type: text/html; charset=utf-8\r\n"
                       "Access-Control-Allow-Origin: *\r\n"
                       "Cache-Control: no-store\r\n"
                       "Connection: close\r\n"
                       "Content-Length: " + std::to_string( body.size() ) + "\r\n\r\n" + body );
    EXPECT_NE( body.find( "<title>Sign-in Successful</title>" ), std::string::npos );
    EXPECT_EQ( body.find( "<script" ), std::string::npos );

    ASSERT_TRUE( PumpEventsUntil( [&]() { return !receiver.m_urls.empty(); }, 5000 ) );
    ASSERT_EQ( receiver.m_urls.size(), 1u );
    EXPECT_EQ( std::string( receiver.m_urls[0].utf8_str() ), "http://127.0.0.1:" + std::to_string( port ) + target );
    EXPECT_TRUE( server.IsDone() );
    EXPECT_FALSE( server.IsListening() );

    // The port is released: a second redirect finds nobody.
    PumpEventsUntil( []() { return false; }, 100 );
    EXPECT_EQ( connectTo( port ), -1 );
    EXPECT_EQ( receiver.m_urls.size(), 1u );
}


TEST( GuiAuthCallbackServer, UnusableRequestsPostNothingAndKeepWaiting )
{
    struct CASE
    {
        const char* name;
        std::string request;
    };

    std::string big = "GET /callback?code=1 HTTP/1.1\r\nX-Filler: " + std::string( 5000, 'x' );

    const CASE refused[] = {
        { "one-word request line", "GET\r\n\r\n" },
        { "empty request", "" },
        { "POST to the redirect path", "POST /callback?access_token=t HTTP/1.1\r\n\r\n" },
        { "another path", "GET /favicon.ico HTTP/1.1\r\n\r\n" },
        { "path that only starts like the redirect", "GET /callbackx?access_token=t HTTP/1.1\r\n\r\n" },
        { "wrong state", "GET /callback?access_token=t&state=other HTTP/1.1\r\n\r\n" },
        { "vcs path on a listener that does not pass it on", "GET /vcs-callback?code=1 HTTP/1.1\r\n\r\n" },
    };

    RECEIVER             receiver;
    AUTH_CALLBACK_SERVER server( &receiver );
    ASSERT_TRUE( server.Start() );
    server.GetRedirectUri( "" );
    server.SetExpectedState( "s123" );
    int port = server.GetPort();

    for( const CASE& c : refused )
    {
        SCOPED_TRACE( c.name );
        std::string answer = talkTo( port, c.request );
        EXPECT_EQ( statusLine( answer ), "HTTP/1.1 400 Bad Request" );
        PumpEventsUntil( []() { return false; }, 50 );
        EXPECT_TRUE( receiver.m_urls.empty() );
        EXPECT_TRUE( server.IsListening() );
    }

    // A head of 5000 bytes without an empty line is cut; its first line still counts. (The
    // answer itself may be lost to the reset that closing over unread bytes causes.)
    talkTo( port, big );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return !receiver.m_urls.empty(); }, 5000 ) );
    EXPECT_EQ( std::string( receiver.m_urls[0].utf8_str() ),
               "http://127.0.0.1:" + std::to_string( port ) + "/callback?code=1" );
}


TEST( GuiAuthCallbackServer, StateAndPassedOnPaths )
{
    RECEIVER             receiver;
    AUTH_CALLBACK_SERVER server( &receiver );
    ASSERT_TRUE( server.Start() );
    server.GetRedirectUri( "" );
    server.SetExpectedState( "s123" );
    server.AcceptPathsHolding( "vcs-callback" );

    EXPECT_TRUE( server.IsUsableRequest( "GET", "/callback?access_token=t&state=s123" ) );
    EXPECT_TRUE( server.IsUsableRequest( "GET", "/callback?access_token=t" ) );
    EXPECT_TRUE( server.IsUsableRequest( "GET", "/callback/vcs-callback?code=1" ) );
    EXPECT_FALSE( server.IsUsableRequest( "GET", "/callback?state=" ) );
    EXPECT_FALSE( server.IsUsableRequest( "get", "/callback" ) );
    EXPECT_FALSE( server.IsUsableRequest( "GET", "/callback/agent" ) );

    std::string answer = talkTo( server.GetPort(), "GET /callback/vcs-callback?code=1 HTTP/1.1\r\n\r\n" );
    EXPECT_EQ( statusLine( answer ), "HTTP/1.1 200 OK" );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return !receiver.m_urls.empty(); }, 5000 ) );
}


TEST( GuiAuthCallbackServer, TimeoutClosesSilently )
{
    RECEIVER             receiver;
    AUTH_CALLBACK_SERVER server( &receiver );
    ASSERT_TRUE( server.Start() );
    int port = server.GetPort();
    EXPECT_EQ( server.GetRedirectUri( "" ), "http://127.0.0.1:" + std::to_string( port ) + "/callback" );

    wxTimerEvent tick;
    server.OnTimeout( tick );
    PumpEventsUntil( []() { return false; }, 100 );

    EXPECT_FALSE( server.IsListening() );
    EXPECT_FALSE( server.IsDone() );
    EXPECT_EQ( connectTo( port ), -1 );
    EXPECT_TRUE( receiver.m_urls.empty() );
}
