#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <api/api_handler.h>
#include <api_server.h>
#include <qoapi/common/commands/project_commands.pb.h>

#include "api_test_client.h"
#include "test_env.h"

using namespace qoapi::common;
using namespace qoapi::common::commands;

namespace
{
using LOAD_CLOCK = std::chrono::steady_clock;

/// Answers GetInstructions; the client named "greedy" gets a reply of 4 MiB.
class SIZED_REPLY_HANDLER : public API_HANDLER
{
public:
    SIZED_REPLY_HANDLER() { registerHandler<GetInstructions, GetInstructionsResponse>( &SIZED_REPLY_HANDLER::answer ); }

    HANDLER_RESULT<GetInstructionsResponse> answer( const HANDLER_CONTEXT<GetInstructions>& aCtx )
    {
        GetInstructionsResponse response;
        response.set_instructions( aCtx.ClientName == "greedy" ? std::string( 4 << 20, 'g' ) : "hi " + aCtx.ClientName );
        return response;
    }
};


size_t entriesOf( const char* aFolder )
{
    size_t count = 0;

    if( DIR* dir = ::opendir( aFolder ) )
    {
        while( dirent* entry = ::readdir( dir ) )
            count += entry->d_name[0] != '.';

        ::closedir( dir );
    }

    return count;
}

size_t openDescriptors()
{
    // The listing's own descriptor is counted once, whatever the moment.
    return entriesOf( "/proc/self/fd" );
}

size_t runningThreads()
{
    return entriesOf( "/proc/self/task" );
}

size_t residentBytes()
{
    long  pages = 0, resident = 0;
    FILE* file = ::fopen( "/proc/self/statm", "r" );

    if( file )
    {
        if( ::fscanf( file, "%ld %ld", &pages, &resident ) != 2 )
            resident = 0;

        ::fclose( file );
    }

    return static_cast<size_t>( resident ) * static_cast<size_t>( ::sysconf( _SC_PAGESIZE ) );
}


std::string requestFrame( const std::string& aClient )
{
    ApiRequest request;
    request.mutable_header()->set_client_name( aClient );
    request.mutable_message()->PackFrom( GetInstructions() );
    std::string body = request.SerializeAsString();
    uint32_t    n = static_cast<uint32_t>( body.size() );
    return std::string{ char( n >> 24 ), char( n >> 16 ), char( n >> 8 ), char( n ) } + body;
}

std::string lengthOnly( uint32_t aLength )
{
    return { char( aLength >> 24 ), char( aLength >> 16 ), char( aLength >> 8 ), char( aLength ) };
}


/// A client socket; non-blocking ones give -1 when the server's backlog is full.
int connectClient( const std::string& aPath, bool aNonBlocking = false )
{
    int fd = ::socket( AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | ( aNonBlocking ? SOCK_NONBLOCK : 0 ), 0 );

    if( fd < 0 )
        return -1;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy( address.sun_path, aPath.c_str(), sizeof( address.sun_path ) - 1 );

    if( ::connect( fd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) != 0 )
    {
        ::close( fd );
        return -1;
    }

    return fd;
}

bool sendBytes( int aFd, const std::string& aBytes )
{
    return ::send( aFd, aBytes.data(), aBytes.size(), MSG_NOSIGNAL ) == ssize_t( aBytes.size() );
}

/// Reads until aFd ends, aWanted bytes came or aMs passed; what was read.
std::string readFor( int aFd, size_t aWanted, int aMs, bool* aEnded = nullptr )
{
    std::string got;
    auto        deadline = LOAD_CLOCK::now() + std::chrono::milliseconds( aMs );

    if( aEnded )
        *aEnded = false;

    while( got.size() < aWanted )
    {
        int    left = int( std::chrono::duration_cast<std::chrono::milliseconds>( deadline - LOAD_CLOCK::now() ).count() );
        pollfd p{ aFd, POLLIN, 0 };

        if( left <= 0 || ::poll( &p, 1, left ) <= 0 )
            break;

        char    buffer[65536];
        ssize_t n = ::recv( aFd, buffer, std::min( sizeof( buffer ), aWanted - got.size() ), MSG_DONTWAIT );

        if( n < 0 && errno == EAGAIN )
            continue;

        if( n <= 0 )
        {
            if( aEnded )
                *aEnded = true;

            break;
        }

        got.append( buffer, size_t( n ) );
    }

    return got;
}

/// The reply on aFd within aMs, nothing when it did not come whole.
std::optional<ApiResponse> readReply( int aFd, int aMs )
{
    std::string header = readFor( aFd, 4, aMs );

    if( header.size() < 4 )
        return std::nullopt;

    uint32_t length = ( uint32_t( uint8_t( header[0] ) ) << 24 ) | ( uint32_t( uint8_t( header[1] ) ) << 16 )
                      | ( uint32_t( uint8_t( header[2] ) ) << 8 ) | uint32_t( uint8_t( header[3] ) );
    std::string body = readFor( aFd, length, aMs );
    ApiResponse response;

    if( body.size() < length || !response.ParseFromString( body ) )
        return std::nullopt;

    return response;
}

/// Whether the server ends aFd within aMs (anything it still sends is read and dropped).
bool endedWithin( int aFd, int aMs )
{
    bool ended = false;
    readFor( aFd, size_t( -1 ), aMs, &ended );
    return ended;
}

int msUntil( LOAD_CLOCK::time_point aDeadline )
{
    return int( std::max<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>( aDeadline - LOAD_CLOCK::now() ).count(), 0 ) );
}

/// Serves the queue on this thread until aDone holds or aMs passed; whether it holds.
bool serveUntil( ORVIL_API_SERVER& aServer, const std::function<bool()>& aDone, int aMs )
{
    auto deadline = LOAD_CLOCK::now() + std::chrono::milliseconds( aMs );

    while( !aDone() && LOAD_CLOCK::now() < deadline )
    {
        aServer.ProcessPendingRequests();
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
    }

    return aDone();
}

/// One request and its reply on a connection of its own, served on this thread.
std::optional<ApiResponse> askServed( ORVIL_API_SERVER& aServer, const std::string& aClient = "plain" )
{
    int fd = connectClient( aServer.SocketPath().utf8_string() );

    if( fd < 0 || !sendBytes( fd, requestFrame( aClient ) ) )
    {
        if( fd >= 0 )
            ::close( fd );

        return std::nullopt;
    }

    std::optional<ApiResponse> reply;
    std::thread                reader( [&]() { reply = readReply( fd, 10000 ); } );
    serveUntil( aServer, [&]() { return reply.has_value(); }, 10000 );
    reader.join();
    ::close( fd );
    return reply;
}


/**
 * A server in a child process whose descriptor limit leaves it aSpare descriptors beyond those
 * it holds at the start; it serves until the test ends it. Clients in the test's own process
 * are then what exhausts it.
 */
class LIMITED_SERVER
{
public:
    LIMITED_SERVER( int aSpare, int aIdleMs, int aCrowdedIdleMs )
    {
        int ready[2], stop[2];

        if( ::pipe2( ready, O_CLOEXEC ) != 0 || ::pipe2( stop, O_CLOEXEC ) != 0 )
            return;

        fflush( stdout );
        fflush( stderr );
        m_pid = ::fork();

        if( m_pid == 0 )
        {
            ::close( ready[0] );
            ::close( stop[1] );

            ORVIL_API_SERVER    server;
            SIZED_REPLY_HANDLER handler;
            server.RegisterHandler( &handler );
            server.SetReadyToReply();
            server.SetTimeLimits( aIdleMs, 60000, aCrowdedIdleMs );

            rlimit limit{};
            ::getrlimit( RLIMIT_NOFILE, &limit );
            limit.rlim_cur = openDescriptors() + 2 + aSpare; // + the socket and the wake-up
            bool started = ::setrlimit( RLIMIT_NOFILE, &limit ) == 0 && server.Start();
            char word = started ? 'y' : 'n';
            ::write( ready[1], &word, 1 );

            for( ;; )
            {
                server.ProcessPendingRequests();
                pollfd p{ stop[0], POLLIN, 0 };

                if( ::poll( &p, 1, 2 ) != 0 )
                    break;
            }

            ::_exit( 0 );
        }

        ::close( ready[1] );
        ::close( stop[0] );
        m_stop = stop[1];
        char word = 'n';
        m_started = m_pid > 0 && ::read( ready[0], &word, 1 ) == 1 && word == 'y';
        ::close( ready[0] );
    }

    ~LIMITED_SERVER()
    {
        if( m_stop >= 0 )
            ::close( m_stop );

        if( m_pid > 0 )
        {
            int status = 0;
            ::waitpid( m_pid, &status, 0 );
        }
    }

    bool Started() const { return m_started; }

private:
    pid_t m_pid = -1;
    int   m_stop = -1;
    bool  m_started = false;
};


/// A runtime folder of the test's own for the socket.
class ApiServerClients : public ::testing::Test
{
protected:
    std::string socketPath() const { return ORVIL_API_SERVER::SocketFolder().utf8_string() + "/api.sock"; }

    TEMP_DIR   m_runtime;
    SCOPED_ENV m_runtimeEnv{ wxS( "XDG_RUNTIME_DIR" ), m_runtime.Path() };
};
} // namespace


TEST_F( ApiServerClients, ConnectAndCloseCyclesLeaveNothingBehind )
{
    ORVIL_API_SERVER    server;
    SIZED_REPLY_HANDLER handler;
    server.RegisterHandler( &handler );
    server.SetReadyToReply();
    ASSERT_TRUE( server.Start() );
    std::string path = server.SocketPath().utf8_string();

    size_t fds = openDescriptors();
    size_t threads = runningThreads();

    // Mostly bare connects; some leave a request or half a length behind as they go.
    std::atomic<bool> done{ false };
    std::atomic<int>  failed{ 0 };
    std::thread       clients(
            [&]()
            {
                auto deadline = LOAD_CLOCK::now() + std::chrono::seconds( 60 );

                for( int i = 0; i < 20000 && LOAD_CLOCK::now() < deadline; ++i )
                {
                    int fd = connectClient( path, true );

                    if( fd < 0 )
                    {
                        // The backlog is full for a moment; a server that stopped accepting
                        // runs the loop into its deadline.
                        std::this_thread::sleep_for( std::chrono::microseconds( 200 ) );
                        --i;
                        continue;
                    }

                    if( i % 7 == 0 )
                        sendBytes( fd, requestFrame( "gone" ) );
                    else if( i % 11 == 0 )
                        sendBytes( fd, "\0\0" );

                    ::close( fd );
                }

                failed = LOAD_CLOCK::now() >= deadline;
                done = true;
            } );

    serveUntil( server, [&]() { return done.load(); }, 90000 );
    clients.join();
    ASSERT_FALSE( failed ) << "the server stopped taking connections";

    EXPECT_TRUE( serveUntil( server, [&]() { return openDescriptors() <= fds; }, 5000 ) )
            << openDescriptors() << " descriptors open, " << fds << " before";
    EXPECT_EQ( runningThreads(), threads );

    std::optional<ApiResponse> reply = askServed( server );
    ASSERT_TRUE( reply );
    EXPECT_EQ( reply->status().status(), AS_OK );
}


TEST_F( ApiServerClients, ServesAgainOnceTheDescriptorLimitEases )
{
    enum ENDING
    {
        CLIENTS_CLOSE,  ///< the test closes its idle clients
        IDLE_LIMIT,     ///< the server ends every one of them at the idle limit
        ROOM_IS_MADE    ///< the server ends idle ones only while it has no room for new ones
    };

    struct CASE
    {
        const char* name;
        ENDING      ending;
        int         idleMs;
        int         crowdedIdleMs;
    };

    const CASE cases[] = {
        { "the idle clients close", CLIENTS_CLOSE, 60000, 60000 },
        { "the idle clients stay until the idle limit", IDLE_LIMIT, 400, 60000 },
        { "idle clients make room while the server is full", ROOM_IS_MADE, 60000, 1000 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        LIMITED_SERVER server( 30, c.idleMs, c.crowdedIdleMs );
        ASSERT_TRUE( server.Started() );

        // Connect until the server can take no more and its backlog is full.
        std::vector<int> idle;

        for( int refused = 0; idle.size() < 300 && refused < 30; )
        {
            int fd = connectClient( socketPath(), true );

            if( fd < 0 )
            {
                // Full for now; a server that still accepts empties its backlog meanwhile.
                ++refused;
                std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
                continue;
            }

            refused = 0;
            idle.push_back( fd );
        }

        ASSERT_LT( idle.size(), 300u ) << "the limit was never reached";
        ASSERT_GT( idle.size(), 30u );

        if( c.ending == CLIENTS_CLOSE )
        {
            for( int fd : idle )
                ::close( fd );

            idle.clear();
        }
        else if( c.ending == IDLE_LIMIT )
        {
            // The accepted ones are ended first, then those that waited in the backlog.
            auto deadline = LOAD_CLOCK::now() + std::chrono::seconds( 8 );

            for( int fd : idle )
            {
                EXPECT_TRUE( endedWithin( fd, msUntil( deadline ) ) );
                ::close( fd );
            }

            idle.clear();
        }

        // The backlog drains as room is made, and the new client's turn comes.
        int fd = -1;

        for( int attempt = 0; attempt < 800 && fd < 0; ++attempt )
        {
            fd = connectClient( socketPath(), true );

            if( fd < 0 )
                std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
        }

        ASSERT_GE( fd, 0 );
        ASSERT_TRUE( sendBytes( fd, requestFrame( "after" ) ) );
        std::optional<ApiResponse> reply = readReply( fd, 5000 );
        ::close( fd );

        for( int other : idle )
            ::close( other );

        ASSERT_TRUE( reply ) << "a new client went unanswered";
        EXPECT_EQ( reply->status().status(), AS_OK );
    }
}


TEST_F( ApiServerClients, DeclaredLengthsCostNothingUntilTheBytesCome )
{
    ORVIL_API_SERVER    server;
    SIZED_REPLY_HANDLER handler;
    server.RegisterHandler( &handler );
    server.SetReadyToReply();
    server.SetTimeLimits( 60000, 1500 );
    ASSERT_TRUE( server.Start() );
    std::string path = server.SocketPath().utf8_string();

    size_t           before = residentBytes();
    auto             sentAt = LOAD_CLOCK::now();
    std::vector<int> clients;

    for( int i = 0; i < 20; ++i )
    {
        int fd = connectClient( path );
        ASSERT_GE( fd, 0 );
        ASSERT_TRUE( sendBytes( fd, lengthOnly( 64u << 20 ) + "x" ) );
        clients.push_back( fd );
    }

    // Others are served meanwhile.
    std::optional<ApiResponse> reply = askServed( server );
    ASSERT_TRUE( reply );
    EXPECT_EQ( reply->status().status(), AS_OK );
    std::this_thread::sleep_for( std::chrono::milliseconds( 300 ) );
    EXPECT_LT( residentBytes(), before + ( 50u << 20 ) );

    // Each stalled client is closed after the limit, not before.
    auto deadline = sentAt + std::chrono::seconds( 6 );

    for( int fd : clients )
    {
        EXPECT_TRUE( endedWithin( fd, msUntil( deadline ) ) );
        ::close( fd );
    }

    auto took = std::chrono::duration_cast<std::chrono::milliseconds>( LOAD_CLOCK::now() - sentAt ).count();
    EXPECT_GE( took, 1400 );
}


TEST_F( ApiServerClients, HostileClientsHarmNoOther )
{
    ORVIL_API_SERVER    server;
    SIZED_REPLY_HANDLER handler;
    server.RegisterHandler( &handler );
    server.SetReadyToReply();
    server.SetTimeLimits( 60000, 1000 );
    ASSERT_TRUE( server.Start() );
    std::string path = server.SocketPath().utf8_string();
    size_t      threads = runningThreads();

    struct HOSTILE
    {
        const char* name;
        std::string bytes;
        bool        closeAfter;  ///< the client hangs up once it has sent
        bool        badRequest;  ///< answered with AS_BAD_REQUEST (else ended unanswered)
        int         endsWithinMs;
    };

    const HOSTILE hostiles[] = {
        { "a length over the cap", lengthOnly( ( 64u << 20 ) + 1 ), false, false, 500 },
        { "garbage", lengthOnly( 9 ) + "\xff\x01garbage", false, true, 0 },
        { "a frame cut short, then gone", lengthOnly( 100 ) + "0123456789", true, false, 0 },
        { "half a length", std::string( "\0\0", 2 ), false, false, 3000 },
        { "a reply never read", requestFrame( "greedy" ) + requestFrame( "greedy" ), false, false, 4000 },
    };

    std::vector<int> hostileFds;

    for( const HOSTILE& h : hostiles )
    {
        int fd = connectClient( path );
        ASSERT_GE( fd, 0 );
        ASSERT_TRUE( sendBytes( fd, h.bytes ) );

        if( h.closeAfter )
        {
            ::close( fd );
            fd = -1;
        }

        hostileFds.push_back( fd );
    }

    // 200 clients at once, each answered, with no thread for any of them.
    std::vector<int>  plain;
    std::vector<bool> answered( 200, false );
    size_t            count = 0;
    size_t            mostThreads = 0;

    for( int i = 0; i < 200; ++i )
    {
        int fd = connectClient( path );
        ASSERT_GE( fd, 0 );
        ASSERT_TRUE( sendBytes( fd, requestFrame( "c" + std::to_string( i ) ) ) );
        plain.push_back( fd );
    }

    serveUntil( server,
                [&]()
                {
                    mostThreads = std::max( mostThreads, runningThreads() );

                    for( size_t i = 0; i < plain.size(); ++i )
                    {
                        pollfd p{ plain[i], POLLIN, 0 };

                        if( answered[i] || ::poll( &p, 1, 0 ) <= 0 )
                            continue;

                        std::optional<ApiResponse> reply = readReply( plain[i], 2000 );
                        GetInstructionsResponse    text;
                        answered[i] = true;
                        ++count;
                        EXPECT_TRUE( reply && reply->message().UnpackTo( &text )
                                     && text.instructions() == "hi c" + std::to_string( i ) );
                    }

                    return count == plain.size();
                },
                15000 );

    EXPECT_EQ( count, plain.size() );
    EXPECT_EQ( mostThreads, threads );

    for( int fd : plain )
        ::close( fd );

    // Past the stall limit: the reply that was never read has been given up.
    std::this_thread::sleep_for( std::chrono::milliseconds( 1500 ) );

    for( size_t i = 0; i < std::size( hostiles ); ++i )
    {
        SCOPED_TRACE( hostiles[i].name );
        int fd = hostileFds[i];

        if( fd < 0 )
            continue;

        if( hostiles[i].badRequest )
        {
            std::optional<ApiResponse> reply = readReply( fd, 2000 );
            ASSERT_TRUE( reply );
            EXPECT_EQ( reply->status().status(), AS_BAD_REQUEST );
        }
        else
        {
            EXPECT_TRUE( endedWithin( fd, hostiles[i].endsWithinMs ) );
        }

        ::close( fd );
    }
}


TEST_F( ApiServerClients, StoppingAnswersWhatWaitsAndIdleClientsEnd )
{
    ORVIL_API_SERVER    server;
    SIZED_REPLY_HANDLER handler;
    server.RegisterHandler( &handler );
    server.SetReadyToReply();
    server.SetTimeLimits( 500, 60000 );
    ASSERT_TRUE( server.Start() );
    std::string path = server.SocketPath().utf8_string();

    // Idle between requests: ended after the idle limit, and only then.
    int idle = connectClient( path );
    ASSERT_GE( idle, 0 );
    auto start = LOAD_CLOCK::now();
    EXPECT_TRUE( endedWithin( idle, 5000 ) );
    EXPECT_GE( std::chrono::duration_cast<std::chrono::milliseconds>( LOAD_CLOCK::now() - start ).count(), 450 );
    ::close( idle );

    // A request that the GUI thread has not answered yet is answered unserved by Stop.
    int waiting = connectClient( path );
    ASSERT_GE( waiting, 0 );
    ASSERT_TRUE( sendBytes( waiting, requestFrame( "late" ) ) );
    std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
    server.Stop();

    std::optional<ApiResponse> reply = readReply( waiting, 2000 );
    ASSERT_TRUE( reply );
    EXPECT_EQ( reply->status().status(), AS_NOT_READY );
    EXPECT_TRUE( endedWithin( waiting, 2000 ) );
    ::close( waiting );

    // What the GUI thread answers after that goes nowhere.
    server.ProcessPendingRequests();
}
