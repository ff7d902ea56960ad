/*
 * Tests the frame's socket server from outside, through plain system sockets. The fixture starts a
 * server on a port chosen by the system; clients connect and send, and PumpUntil runs the
 * toolkit's events until the frame has taken up the connection or read the text. The tests then
 * look at the recorded commands and the list of open client sockets. Clients and frame mostly
 * share one thread, so waiting without pumping events would make no progress.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "test_player_frame.h"

namespace
{
/// A plain client of the loopback address, independent of the toolkit's sockets.
class LOOPBACK_CLIENT
{
public:
    ~LOOPBACK_CLIENT() { Close(); }

    // Success means that the system completed the connection, not that the frame has accepted it;
    // the tests pump events for that. m_fd is overwritten, so use an object for one connection, or
    // call Close before connecting again.
    bool Connect( int aPort )
    {
        m_fd = socket( AF_INET, SOCK_STREAM, 0 );

        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons( static_cast<uint16_t>( aPort ) );
        addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );

        return m_fd >= 0 && connect( m_fd, reinterpret_cast<sockaddr*>( &addr ), sizeof( addr ) ) == 0;
    }

    bool Send( const std::string& aText )
    {
        size_t sent = 0;

        while( sent < aText.size() )
        {
            // write may take fewer bytes than offered, so the loop goes on from what was sent. An
            // empty text returns true without writing.
            ssize_t n = write( m_fd, aText.data() + sent, aText.size() - sent );

            if( n <= 0 )
                return false;

            sent += static_cast<size_t>( n );
        }

        return true;
    }

    /// Ends the sending side; the peer reads the end of the stream.
    void Shutdown() { shutdown( m_fd, SHUT_WR ); }

    void Close()
    {
        if( m_fd >= 0 )
            close( m_fd );

        // Marks the descriptor as gone, so the destructor after an explicit Close does not close a
        // number the system may have given out again.
        m_fd = -1;
    }

private:
    int m_fd = -1;
};


/// Error lines of the toolkit's log while alive.
class ERROR_CAPTURE : public wxLog
{
public:
    // The earlier target comes back in the destructor, so captures must end in the reverse order
    // of their creation. While one is active, messages below error level are dropped instead of
    // shown.
    ERROR_CAPTURE() { m_previous = wxLog::SetActiveTarget( this ); }
    ~ERROR_CAPTURE() override { wxLog::SetActiveTarget( m_previous ); }

    std::vector<wxString> m_errors;

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMessage, const wxLogRecordInfo& ) override
    {
        if( aLevel == wxLOG_Error )
            m_errors.push_back( aMessage );
    }

private:
    wxLog* m_previous = nullptr;
};


/// A text of aLength printable bytes that shows where it was cut.
std::string Text( size_t aLength )
{
    // Letters repeat every 26 bytes. A first cut after 4095 bytes ends in 'm' (4094 % 26 is 12),
    // and the next piece starts with 'n'.
    std::string text( aLength, ' ' );

    for( size_t i = 0; i < aLength; ++i )
        text[i] = static_cast<char>( 'a' + i % 26 );

    return text;
}


/// A recording frame listening on a free loopback port.
class GuiQowayPlayerSocket : public ::testing::Test, protected PLAYER_TEST_BASE
{
protected:
    void SetUp() override
    {
        m_frame = new RECORDING_PLAYER( &m_qoway );
        // Port 0 lets the system pick a free port, so the real number has to be read back from the
        // listening socket. ServerPort gives 0 when there is no server, which ends the test here.
        m_frame->StartSocketServer( 0, true );
        m_port = m_frame->ServerPort();
        ASSERT_GT( m_port, 0 );
    }

    void TearDown() override
    {
        delete m_frame;
        wxTheApp->ProcessIdle();
    }

    size_t receivedBytes() const
    {
        // The start value is a size_t because accumulate sums in the type of that argument; a
        // plain 0 would sum in int.
        return std::accumulate( m_frame->m_commands.begin(), m_frame->m_commands.end(), size_t( 0 ),
                                []( size_t aSum, const std::string& aCmd ) { return aSum + aCmd.size(); } );
    }

    QOWAY             m_qoway;
    RECORDING_PLAYER* m_frame = nullptr;
    int               m_port = 0;
};


TEST_F( GuiQowayPlayerSocket, TextsArriveWholeUpTo4095BytesAndLongerOnesAreCut )
{
    struct CASE
    {
        size_t length;
        size_t firstCommand; ///< length of the first command handed on
    };

    // 4095 bytes is the most one command carries. 4096 therefore leaves 1 byte for a later
    // command, and 9000 needs at least three, for instance 4095, 4095 and 810.
    const CASE cases[] = { { 1, 1 }, { 60, 60 }, { 4095, 4095 }, { 4096, 4095 }, { 9000, 4095 } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.length );
        m_frame->m_commands.clear();

        LOOPBACK_CLIENT client;
        ASSERT_TRUE( client.Connect( m_port ) );
        std::string text = Text( c.length );
        ASSERT_TRUE( client.Send( text ) );

        // The client stays connected while the text is read. A reader that waits for more bytes
        // would stall the GUI; the guard then ends the stream so the test fails instead of hanging.
        std::atomic<bool> received = false;
        std::atomic<bool> stalled = false;
        // The guard needs its own thread: PumpUntil checks its time limit between rounds of
        // events, so a read that blocks within a round would never let it expire.
        std::thread       guard(
                [&]()
                {
                    auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 2 );

                    while( !received && std::chrono::steady_clock::now() < end )
                        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );

                    if( !received )
                    {
                        stalled = true;
                        client.Shutdown();
                    }
                } );

        // Waits for the byte total, because how many commands a long text becomes is not fixed.
        bool complete = PumpUntil( [&]() { return receivedBytes() >= text.size(); } );
        // Set even when pumping gave up, so that the guard ends. The join must come before the
        // assertion, since leaving the scope with a joinable thread terminates the program.
        received = true;
        guard.join();

        ASSERT_TRUE( complete ) << "received " << receivedBytes() << " of " << text.size();
        EXPECT_FALSE( stalled );

        EXPECT_EQ( m_frame->m_commands[0].size(), c.firstCommand );

        for( const std::string& command : m_frame->m_commands )
            EXPECT_LE( command.size(), 4095u );

        // Nothing was lost or doubled between the cuts.
        std::string joined;

        for( const std::string& command : m_frame->m_commands )
            joined += command;

        EXPECT_EQ( joined, text );
    }
}


TEST_F( GuiQowayPlayerSocket, EmptyConnectionIsHarmless )
{
    {
        LOOPBACK_CLIENT silent;
        ASSERT_TRUE( silent.Connect( m_port ) );
        // Waiting for the connection to be taken up first makes the empty list below mean that it
        // was dropped, not that it was never seen.
        ASSERT_TRUE( PumpUntil( [&]() { return m_frame->m_clientSockets.size() == 1; } ) );
    }

    // The finished connection is dropped with its socket.
    ASSERT_TRUE( PumpUntil( [&]() { return m_frame->m_clientSockets.empty(); } ) );
    EXPECT_TRUE( m_frame->m_commands.empty() );

    for( int i = 0; i < 3; ++i )
    {
        LOOPBACK_CLIENT client;
        ASSERT_TRUE( client.Connect( m_port ) );
        ASSERT_TRUE( client.Send( "zoom 1" ) );
        ASSERT_TRUE( PumpUntil( [&]() { return m_frame->m_commands.size() == size_t( i + 1 ); } ) );
    }

    EXPECT_EQ( m_frame->m_commands, std::vector<std::string>( 3, "zoom 1" ) );
    ASSERT_TRUE( PumpUntil( [&]() { return m_frame->m_clientSockets.empty(); } ) )
            << m_frame->m_clientSockets.size() << " finished connections kept";
}


TEST_F( GuiQowayPlayerSocket, ListensOnTheLoopbackAddressOnly )
{
    for( bool localOnly : { true, false } )
    {
        SCOPED_TRACE( localOnly );

        // The flag makes no difference to the address: with false the server still listens on
        // 127.0.0.1.
        m_frame->StartSocketServer( 0, localOnly );
        EXPECT_TRUE( m_frame->ServerAddress().IsLocalHost() );
        EXPECT_EQ( m_frame->ServerAddress().IPAddress(), wxS( "127.0.0.1" ) );
    }
}


TEST_F( GuiQowayPlayerSocket, RestartReplacesTheServerAndKeepsTheConnections )
{
    LOOPBACK_CLIENT early;
    ASSERT_TRUE( early.Connect( m_port ) );
    // The connection must be accepted before the restart. One still waiting in the old server's
    // queue would be lost with that server.
    ASSERT_TRUE( PumpUntil( [&]() { return m_frame->m_clientSockets.size() == 1; } ) );

    int oldPort = m_port;
    m_frame->StartSocketServer( 0, true );
    int newPort = m_frame->ServerPort();
    ASSERT_GT( newPort, 0 );
    ASSERT_NE( newPort, oldPort );
    // Lets a queued deletion of the old server run, so that its port is closed before the next
    // client tries it.
    wxTheApp->ProcessIdle();

    LOOPBACK_CLIENT refused;
    EXPECT_FALSE( refused.Connect( oldPort ) );

    LOOPBACK_CLIENT late;
    ASSERT_TRUE( late.Connect( newPort ) );
    ASSERT_TRUE( late.Send( "from new server" ) );
    ASSERT_TRUE( early.Send( "from old connection" ) );

    ASSERT_TRUE( PumpUntil( [&]() { return m_frame->m_commands.size() == 2; } ) );
    // Two connections have no fixed order between them, so the commands are searched for rather
    // than compared by position.
    EXPECT_NE( std::find( m_frame->m_commands.begin(), m_frame->m_commands.end(), "from new server" ),
               m_frame->m_commands.end() );
    EXPECT_NE( std::find( m_frame->m_commands.begin(), m_frame->m_commands.end(), "from old connection" ),
               m_frame->m_commands.end() );
}


TEST_F( GuiQowayPlayerSocket, OnlyInputAndLostAreExpectedFromAConnection )
{
    struct CASE
    {
        wxSocketNotify kind;
        bool           error;
    };

    const CASE cases[] = { { wxSOCKET_LOST, false }, { wxSOCKET_OUTPUT, true }, { wxSOCKET_CONNECTION, true } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( static_cast<int>( c.kind ) );

        ERROR_CAPTURE log;
        wxSocketEvent event( QOWAY_PLAYER::ID_SOCKET_CLIENT );
        // The event is built by hand and carries no socket, so the handler has to decide from the
        // kind alone.
        event.m_event = c.kind;
        m_frame->OnSockRequest( event );

        EXPECT_TRUE( m_frame->m_commands.empty() );

        if( c.error )
            EXPECT_EQ( log.m_errors, std::vector<wxString>{ wxS( "EDA_DRAW_FRAME::OnSockRequest() error: Invalid event !" ) } );
        else
            EXPECT_TRUE( log.m_errors.empty() );
    }
}
} // namespace
