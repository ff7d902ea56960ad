/*
 * Exercises a loopback HTTP listener that takes a browser's sign-in redirect and posts its URL as
 * an event to a window. The tests speak raw HTTP over plain sockets, mostly through talkTo(),
 * which runs the client on a second thread while the test's own thread pumps events. They check
 * which requests are usable, that a refused one leaves the listener waiting, and that the first
 * usable one closes the port. GetRedirectUri() also sets the path that the listener accepts, so
 * some tests call it for that effect and ignore its result.
 */
#include <atomic>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>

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
    // The caller owns the returned descriptor and has to close it; after a refusal it is closed
    // here. Port and address go in network byte order.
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
                    // Without MSG_NOSIGNAL, sending to a peer that has already closed would raise
                    // SIGPIPE and end the test program.
                    send( fd, aRequest.data(), aRequest.size(), MSG_NOSIGNAL );
                    char   buffer[4096];
                    pollfd p{ fd, POLLIN, 0 };

                    // Reads until the listener closes the connection: recv() gives 0 at the end
                    // and a negative value on a reset. Silence of 8 s also ends the loop, within
                    // the 15 s that the pump below allows.
                    while( poll( &p, 1, 8000 ) > 0 )
                    {
                        ssize_t n = recv( fd, buffer, sizeof( buffer ), 0 );

                        if( n <= 0 )
                            break;

                        answer.append( buffer, n );
                    }

                    close( fd );
                }

                // Set after a refused connection too, so the pump stops early and the answer is
                // empty.
                done = true;
            } );

    PumpEventsUntil( [&]() { return done.load(); }, 15000 );
    // The client thread writes the answer, so it may be read only after the join.
    client.join();
    return answer;
}

std::string statusLine( const std::string& aAnswer )
{
    // Without a line end, find() gives npos and the whole text is returned, so an empty answer
    // yields an empty line.
    return aAnswer.substr( 0, aAnswer.find( "\r\n" ) );
}


/// A window whose label shows the callback that reached it, with a timer that records its ticks.
class SIGN_IN_WINDOW : public wxFrame
{
public:
    SIGN_IN_WINDOW() :
            wxFrame( nullptr, wxID_ANY, wxS( "Sign in" ) ),
            m_label( new wxStaticText( this, wxID_ANY, wxS( "waiting" ) ) ),
            m_timer( this )
    {
        Bind( EVT_AUTH_CALLBACK, [this]( wxCommandEvent& aEvent ) { m_label->SetLabel( aEvent.GetString() ); } );
        // steady_clock is not moved by changes to the system time, so the gaps between ticks are
        // true elapsed time.
        Bind( wxEVT_TIMER, [this]( wxTimerEvent& ) { m_ticks.push_back( std::chrono::steady_clock::now() ); } );
    }

    wxStaticText*                                      m_label;
    wxTimer                                            m_timer;
    std::vector<std::chrono::steady_clock::time_point> m_ticks;
};
} // namespace


TEST( GuiAuthCallbackServer, AnswersOnceAndPostsTheExactUrl )
{
    RECEIVER             receiver;
    AUTH_CALLBACK_SERVER server( &receiver );
    ASSERT_TRUE( server.Start() );
    int port = server.GetPort();
    EXPECT_EQ( server.GetRedirectUri( "agent" ), "http://127.0.0.1:" + std::to_string( port ) + "/callback/agent" );

    // The escapes must reach the receiver as they were sent: a%2Bb stays a%2Bb. Decoding here as
    // well as in the reader would turn the plus into a space.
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

    // The client may have its answer before the posted event is delivered, so the event is waited
    // for separately.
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
    // The empty request sends no byte at all, so its refusal has to wait for this limit, which
    // must stay well below the 8 s that talkTo() waits.
    server.SetRequestTimeLimit( 1000 );
    ASSERT_TRUE( server.Start() );
    // Sets the accepted path to plain /callback.
    server.GetRedirectUri( "" );
    server.SetExpectedState( "s123" );
    int port = server.GetPort();

    // One listener takes the cases in turn, so each case also shows that the refusal before it
    // left the port open.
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

    // A state is compared when the request carries one: a missing state passes, while an empty one
    // counts as wrong. The method is case-sensitive. With an empty name the redirect path is
    // exactly /callback, so /callback/agent is refused.
    EXPECT_TRUE( server.IsUsableRequest( "GET", "/callback?access_token=t&state=s123" ) );
    EXPECT_TRUE( server.IsUsableRequest( "GET", "/callback?access_token=t" ) );
    EXPECT_TRUE( server.IsUsableRequest( "GET", "/callback/vcs-callback?code=1" ) );
    EXPECT_FALSE( server.IsUsableRequest( "GET", "/callback?state=" ) );
    EXPECT_FALSE( server.IsUsableRequest( "get", "/callback" ) );
    EXPECT_FALSE( server.IsUsableRequest( "GET", "/callback/agent" ) );

    // The direct checks above do not use up the listener, so it can still take this request.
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

    wxTimer      timer;
    wxTimerEvent tick( timer );
    // Calling the handler with a made-up timer event spares the test the wait for the real
    // timeout.
    server.OnTimeout( tick );
    PumpEventsUntil( []() { return false; }, 100 );

    EXPECT_FALSE( server.IsListening() );
    // Closed but not done: being done is kept for a redirect that was accepted.
    EXPECT_FALSE( server.IsDone() );
    EXPECT_EQ( connectTo( port ), -1 );
    EXPECT_TRUE( receiver.m_urls.empty() );
}


TEST( GuiAuthCallbackServer, PathsAreJudgedByWholeSegments )
{
    struct CASE
    {
        const char* target;
        bool        usable;
    };

    // The path, up to the question mark, must be exactly /callback/agent or hold vcs-callback as a
    // whole segment, first, last or in between. Text that merely contains the name, as in
    // /vcs-callbackx, does not count. Dot segments, also written as %2e, encoded slashes and
    // backslashes are refused even beside a matching segment, since they could make the path mean
    // another one.
    const CASE cases[] = {
        { "/callback/agent?access_token=t", true },
        { "/callback/agent", true },
        { "/callback/agent?next=/../x", true }, // the query is no part of the path
        { "/callback/vcs-callback?provider_token=t", true },
        { "/vcs-callback?provider_token=t", true },
        { "/x/vcs-callback?code=1", true },
        { "/vcs-callback/github?code=1", true },
        { "/callback", false },
        { "/callback/agentx", false },
        { "/callback/agent/", false },
        { "/callback//agent", false },
        { "/callback/./agent", false },
        { "/callback/agent/../x", false },
        { "/callback/agent/..", false },
        { "/x/vcs-callback/../../callback?code=1", false },
        { "/vcs-callback/%2e%2e/x", false },
        { "/vcs-callback/%2E./x", false },
        { "/vcs-callbackx", false },
        { "/x-vcs-callback", false },
        { "/x/vcs-callback%2F..%2F..%2Fcallback", false },
        { "/callback%2fagent", false },
        { "/x%5Cvcs-callback", false },
        { "/x\\vcs-callback", false },
        { "callback/agent", false },
        { "http://127.0.0.1/callback/agent", false },
        { "", false },
    };

    RECEIVER             receiver;
    AUTH_CALLBACK_SERVER server( &receiver );
    ASSERT_TRUE( server.Start() );
    server.GetRedirectUri( "agent" );
    server.AcceptPathsHolding( "vcs-callback" );

    for( const CASE& c : cases )
        EXPECT_EQ( server.IsUsableRequest( "GET", c.target ), c.usable ) << c.target;

    // Over the wire too: a look-alike is refused and the listener still takes the real path.
    int port = server.GetPort();
    // This path holds a whole vcs-callback segment and would resolve to /callback/agent, but its
    // dot segments rule it out.
    EXPECT_EQ( statusLine( talkTo( port, "GET /x/vcs-callback/../../callback/agent?code=1 HTTP/1.1\r\n\r\n" ) ),
               "HTTP/1.1 400 Bad Request" );
    EXPECT_EQ( statusLine( talkTo( port, "GET /callback/agent?code=2 HTTP/1.1\r\n\r\n" ) ), "HTTP/1.1 200 OK" );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return !receiver.m_urls.empty(); }, 5000 ) );
    // The single URL carries code=2, so the refused request with code=1 posted nothing.
    ASSERT_EQ( receiver.m_urls.size(), 1u );
    EXPECT_EQ( std::string( receiver.m_urls[0].utf8_str() ),
               "http://127.0.0.1:" + std::to_string( port ) + "/callback/agent?code=2" );
}


TEST( GuiAuthCallbackServer, RedirectsArrivingTogetherPostOnce )
{
    RECEIVER             receiver;
    AUTH_CALLBACK_SERVER server( &receiver );
    ASSERT_TRUE( server.Start() );
    server.GetRedirectUri( "" );
    int port = server.GetPort();

    // Both are in before the listener reads either; a silent one beside them changes nothing.
    int silent = connectTo( port );
    int first = connectTo( port );
    int second = connectTo( port );
    ASSERT_GE( first, 0 );
    ASSERT_GE( second, 0 );

    for( int fd : { first, second } )
    {
        // The descriptor number makes the two requests differ; either may win.
        std::string request = "GET /callback?n=" + std::to_string( fd ) + " HTTP/1.1\r\n\r\n";
        send( fd, request.data(), request.size(), MSG_NOSIGNAL );
    }

    ASSERT_TRUE( PumpEventsUntil( [&]() { return !receiver.m_urls.empty(); }, 5000 ) );
    // Runs the loop a little longer, so that a second post would be seen.
    PumpEventsUntil( []() { return false; }, 200 );
    EXPECT_EQ( receiver.m_urls.size(), 1u );
    EXPECT_TRUE( server.IsDone() );
    EXPECT_FALSE( server.IsListening() );
    EXPECT_EQ( connectTo( port ), -1 );

    // The clients stay open until the checks are over, so the port did not close because they
    // left.
    for( int fd : { silent, first, second } )
        close( fd );
}


TEST( GuiAuthCallbackServer, ASlowClientNeverHoldsUpTheWindow )
{
    SIGN_IN_WINDOW* frame = new SIGN_IN_WINDOW;
    auto            destroy = []( SIGN_IN_WINDOW* aFrame ) { aFrame->Destroy(); };
    // A wxWidgets top-level window is ended with Destroy() rather than delete, and the owner does
    // this on an early return too. The server is declared later, so it is destroyed before the
    // window it posts to.
    std::unique_ptr<SIGN_IN_WINDOW, decltype( destroy )> owner( frame, destroy );
    frame->Show();

    AUTH_CALLBACK_SERVER server( frame );
    // The slow request has 33 bytes, so at one byte a second it would take about half a minute. A
    // limit of 2.5 s cuts it off after the first few.
    server.SetRequestTimeLimit( 2500 );
    ASSERT_TRUE( server.Start() );
    server.GetRedirectUri( "" );
    int port = server.GetPort();

    // A usable request, one byte a second: it is cut off at the limit, unanswered as usable.
    std::atomic<bool> slowDone{ false };
    std::string       slowAnswer;
    std::thread       slow(
            [&]()
            {
                int         fd = connectTo( port );
                std::string request = "GET /callback?code=1 HTTP/1.1\r\n\r\n";

                for( size_t i = 0; fd >= 0 && i < request.size(); ++i )
                {
                    if( send( fd, &request[i], 1, MSG_NOSIGNAL ) != 1 )
                        break;

                    pollfd p{ fd, POLLIN, 0 };

                    // This wait sets the pace of one byte a second and also notices an early end:
                    // poll() returns as soon as the listener answers or closes.
                    if( poll( &p, 1, 1000 ) > 0 )
                        break;
                }

                char    buffer[4096];
                ssize_t n;

                while( fd >= 0 && ( n = recv( fd, buffer, sizeof( buffer ), 0 ) ) > 0 )
                    slowAnswer.append( buffer, n );

                if( fd >= 0 )
                    close( fd );

                slowDone = true;
            } );

    // At 100 ms a tick, the 2.5 s until the cut give about 25 ticks; asking for 20 below leaves
    // room for a few late ones.
    frame->m_timer.Start( 100 );
    PumpEventsUntil( [&]() { return slowDone.load(); }, 4500 );
    frame->m_timer.Stop();
    // slowAnswer belongs to the client thread until this join.
    slow.join();

    EXPECT_EQ( statusLine( slowAnswer ), "HTTP/1.1 400 Bad Request" );
    const std::vector<std::chrono::steady_clock::time_point>& ticks = frame->m_ticks;
    ASSERT_GE( ticks.size(), 20u );
    long worst = 0;

    for( size_t i = 1; i < ticks.size(); ++i )
    {
        long gap = std::chrono::duration_cast<std::chrono::milliseconds>( ticks[i] - ticks[i - 1] ).count();
        // Keeps the largest delay beyond the 100 ms period: a gap of 130 ms counts as 30 ms late,
        // and a tick that comes early does not lower the result.
        worst = std::max( worst, gap - 100 );
    }

    // A client served on the GUI thread would hold it up to a second per byte; a machine busy
    // with other work makes a timer late by tens of milliseconds.
    EXPECT_LE( worst, 400 ) << "the timer fired " << worst << " ms late";
    // The label is unchanged, so the request that was cut off posted no event although its path
    // was usable.
    EXPECT_EQ( frame->m_label->GetLabel(), wxS( "waiting" ) );
    EXPECT_TRUE( server.IsListening() );
    EXPECT_FALSE( server.IsDone() );

    // The listener still completes the sign-in.
    EXPECT_EQ( statusLine( talkTo( port, "GET /callback?code=2 HTTP/1.1\r\n\r\n" ) ), "HTTP/1.1 200 OK" );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return frame->m_label->GetLabel() != wxS( "waiting" ); }, 5000 ) );
    EXPECT_EQ( frame->m_label->GetLabel(), wxString::Format( wxS( "http://127.0.0.1:%d/callback?code=2" ), port ) );
}
