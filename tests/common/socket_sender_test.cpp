#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <socket_sender.h>

namespace
{
using namespace std::chrono_literals;

/// Accepts connections on a loopback port and keeps what each one sent.
class LOOPBACK_LISTENER
{
public:
    explicit LOOPBACK_LISTENER( std::chrono::milliseconds aAcceptDelay = 0ms )
    {
        m_fd = socket( AF_INET, SOCK_STREAM, 0 );
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
        bind( m_fd, reinterpret_cast<sockaddr*>( &addr ), sizeof( addr ) );
        listen( m_fd, 8 );
        socklen_t len = sizeof( addr );
        getsockname( m_fd, reinterpret_cast<sockaddr*>( &addr ), &len );
        m_port = ntohs( addr.sin_port );

        m_thread = std::thread(
                [this, aAcceptDelay]()
                {
                    std::this_thread::sleep_for( aAcceptDelay );

                    while( true )
                    {
                        int client = accept( m_fd, nullptr, nullptr );

                        if( client < 0 )
                            return;

                        std::string received;
                        char        buf[4096];
                        ssize_t     n;

                        while( ( n = read( client, buf, sizeof( buf ) ) ) > 0 )
                            received.append( buf, n );

                        close( client );

                        std::lock_guard<std::mutex> lock( m_mutex );
                        m_received.push_back( received );
                    }
                } );
    }

    ~LOOPBACK_LISTENER()
    {
        shutdown( m_fd, SHUT_RDWR );
        close( m_fd );
        m_thread.join();
    }

    int Port() const { return m_port; }

    std::vector<std::string> WaitFor( size_t aCount, std::chrono::milliseconds aLimit = 3000ms )
    {
        auto end = std::chrono::steady_clock::now() + aLimit;

        while( std::chrono::steady_clock::now() < end )
        {
            {
                std::lock_guard<std::mutex> lock( m_mutex );

                if( m_received.size() >= aCount )
                    return m_received;
            }

            std::this_thread::sleep_for( 10ms );
        }

        std::lock_guard<std::mutex> lock( m_mutex );
        return m_received;
    }

private:
    int                      m_fd = -1;
    int                      m_port = 0;
    std::thread              m_thread;
    std::mutex               m_mutex;
    std::vector<std::string> m_received;
};

/// Retries until the sender accepts a message again (it is busy while one is in flight).
bool sendWhenIdle( int aPort, const std::string& aText )
{
    for( int i = 0; i < 300; ++i )
    {
        if( SendCommandToPort( aPort, aText ) )
            return true;

        std::this_thread::sleep_for( 10ms );
    }

    return false;
}

/// A loopback port with nothing listening on it.
int closedPort()
{
    int         fd = socket( AF_INET, SOCK_STREAM, 0 );
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    bind( fd, reinterpret_cast<sockaddr*>( &addr ), sizeof( addr ) );
    socklen_t len = sizeof( addr );
    getsockname( fd, reinterpret_cast<sockaddr*>( &addr ), &len );
    close( fd );
    return ntohs( addr.sin_port );
}
} // namespace


TEST( SocketSender, WritesBytesAsTheyAre )
{
    LOOPBACK_LISTENER listener;
    std::string       binary( "sel\0ect\r\n\xff", 10 );

    ASSERT_TRUE( sendWhenIdle( listener.Port(), "$PART: \"U1\"" ) );
    ASSERT_TRUE( sendWhenIdle( listener.Port(), binary ) );
    ASSERT_TRUE( sendWhenIdle( listener.Port(), "" ) );

    std::vector<std::string> got = listener.WaitFor( 3 );
    ASSERT_EQ( got.size(), 3u );
    EXPECT_EQ( got[0], "$PART: \"U1\"" );
    EXPECT_EQ( got[1], binary );
    EXPECT_EQ( got[2], "" );

    ShutdownSocketSender();
}


TEST( SocketSender, SecondMessageRefusedWhileFirstPending )
{
    /// A sender whose delivery waits until the test lets it go on.
    class HELD_SENDER : public ASYNC_SOCKET_HOLDER
    {
    public:
        ~HELD_SENDER() override
        {
            Release();
            Shutdown();
        }

        void WaitUntilDelivering()
        {
            std::unique_lock<std::mutex> lock( m_mutex );
            m_changed.wait( lock, [this]() { return m_delivering; } );
        }

        void Release()
        {
            {
                std::lock_guard<std::mutex> lock( m_mutex );
                m_released = true;
            }

            m_changed.notify_all();
        }

    protected:
        void deliver( int aPort, const std::string& aMessage ) override
        {
            {
                std::unique_lock<std::mutex> lock( m_mutex );
                m_delivering = true;
                m_changed.notify_all();
                m_changed.wait( lock, [this]() { return m_released; } );
            }

            ASYNC_SOCKET_HOLDER::deliver( aPort, aMessage );
        }

    private:
        std::mutex              m_mutex;
        std::condition_variable m_changed;
        bool                    m_delivering = false;
        bool                    m_released = false;
    };

    LOOPBACK_LISTENER listener;
    HELD_SENDER       sender;

    ASSERT_TRUE( sender.Send( listener.Port(), "first" ) );
    EXPECT_FALSE( sender.Send( listener.Port(), "queued before pick-up" ) );

    sender.WaitUntilDelivering();
    EXPECT_FALSE( sender.Send( listener.Port(), "second" ) );

    sender.Release();
    std::vector<std::string> got = listener.WaitFor( 1 );
    ASSERT_EQ( got.size(), 1u );
    EXPECT_EQ( got[0], "first" );

    // Idle again: accepted.
    bool accepted = false;

    for( int i = 0; i < 300 && !accepted; ++i )
    {
        accepted = sender.Send( listener.Port(), "third" );

        if( !accepted )
            std::this_thread::sleep_for( 10ms );
    }

    EXPECT_TRUE( accepted );
    got = listener.WaitFor( 2 );
    ASSERT_EQ( got.size(), 2u );
    EXPECT_EQ( got[1], "third" );
}


TEST( SocketSender, NobodyListeningGivesUpQuickly )
{
    int port = closedPort();

    ASSERT_TRUE( sendWhenIdle( port, "lost" ) );

    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE( sendWhenIdle( port, "next" ) );
    EXPECT_LT( std::chrono::steady_clock::now() - start, 1500ms );

    ShutdownSocketSender();
}


TEST( SocketSender, ShutdownIsSafeInEveryState )
{
    ShutdownSocketSender();
    ShutdownSocketSender();

    LOOPBACK_LISTENER listener;
    ASSERT_TRUE( sendWhenIdle( listener.Port(), "before" ) );
    listener.WaitFor( 1 );
    ShutdownSocketSender();

    // A new sender after a shutdown works.
    ASSERT_TRUE( sendWhenIdle( listener.Port() + 0x10000, "wrapped port" ) );
    std::vector<std::string> got = listener.WaitFor( 2 );
    ASSERT_EQ( got.size(), 2u );
    EXPECT_EQ( got[1], "wrapped port" );
    ShutdownSocketSender();
}
