/*
 * Talks to the API server over a Unix stream socket, framing each message with a four-byte length.
 * A client connects, sends a packed request and reads one reply, with private loops that finish
 * partial transfers. The server handles requests only when its queue is processed, so the
 * round-trip helper puts the blocking client on a second thread and keeps processing the queue on
 * the calling one. A promise carries the reply back.
 */
#ifndef TEST_API_TEST_CLIENT_H
#define TEST_API_TEST_CLIENT_H

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <api_server.h>
#include <qoapi/common/envelope.pb.h>

/// A client of the local API socket as outside programs talk to it: length-prefixed messages.
class API_TEST_CLIENT
{
public:
    API_TEST_CLIENT() = default;
    ~API_TEST_CLIENT() { Close(); }

    bool Connect( const std::string& aPath )
    {
        // Connecting again drops the earlier connection, so one client object can be reused.
        Close();
        m_fd = ::socket( AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0 );

        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and the last byte is left out of the copy, so the path stays
        // null-terminated.
        std::strncpy( address.sun_path, aPath.c_str(), sizeof( address.sun_path ) - 1 );

        // After a failed connect the descriptor remains in m_fd until the next Close, Connect or
        // destruction.
        return m_fd >= 0 && ::connect( m_fd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) == 0;
    }

    void Close()
    {
        if( m_fd >= 0 )
            ::close( m_fd );

        // Marks the client as closed, so a second Close, such as the one in the destructor, does
        // nothing.
        m_fd = -1;
    }

    bool SendRaw( const std::string& aBytes )
    {
        // The length goes out with its highest byte first: 300 bytes give 0, 0, 1, 44. The bytes
        // themselves are not checked, so a test can also send a malformed message.
        uint32_t   length = static_cast<uint32_t>( aBytes.size() );
        const char header[4] = { char( length >> 24 ), char( length >> 16 ), char( length >> 8 ), char( length ) };
        return write( header, 4 ) && write( aBytes.data(), aBytes.size() );
    }

    template <typename MESSAGE>
    bool Send( const MESSAGE& aCommand, const std::string& aClient = "test" )
    {
        qoapi::common::ApiRequest request;
        request.mutable_header()->set_client_name( aClient );
        request.mutable_message()->PackFrom( aCommand );
        return SendRaw( request.SerializeAsString() );
    }

    /// The next reply; nothing when the server closed the connection.
    std::optional<qoapi::common::ApiResponse> Receive()
    {
        // Unsigned bytes keep values above 127 from being sign-extended when they are shifted
        // together.
        unsigned char header[4];

        if( !read( reinterpret_cast<char*>( header ), 4 ) )
            return std::nullopt;

        uint32_t    length = ( uint32_t( header[0] ) << 24 ) | ( uint32_t( header[1] ) << 16 )
                             | ( uint32_t( header[2] ) << 8 ) | uint32_t( header[3] );
        std::string body( length, '\0' );

        if( !read( body.data(), length ) )
            return std::nullopt;

        qoapi::common::ApiResponse response;

        if( !response.ParseFromString( body ) )
            return std::nullopt;

        return response;
    }

private:
    bool write( const char* aData, size_t aLength )
    {
        while( aLength > 0 )
        {
            // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end
            // the test process.
            ssize_t sent = ::send( m_fd, aData, aLength, MSG_NOSIGNAL );

            if( sent <= 0 )
                return false;

            aData += sent;
            aLength -= size_t( sent );
        }

        return true;
    }

    bool read( char* aData, size_t aLength )
    {
        while( aLength > 0 )
        {
            ssize_t got = ::recv( m_fd, aData, aLength, 0 );

            // Zero means that the peer closed the connection, so a message cut off halfway counts
            // as a failure.
            if( got <= 0 )
                return false;

            aData += got;
            aLength -= size_t( got );
        }

        return true;
    }

    int m_fd = -1;
};


/// The reply to one request that aSend sends from a thread of its own while this thread serves
/// the server's queue; nothing when the connection failed or 20 s passed.
inline std::optional<qoapi::common::ApiResponse>
ApiRoundTrip( ORVIL_API_SERVER& aServer, const std::function<bool( API_TEST_CLIENT& )>& aSend )
{
    std::promise<std::optional<qoapi::common::ApiResponse>> promise;
    std::future<std::optional<qoapi::common::ApiResponse>>  future = promise.get_future();
    std::string                                             path = aServer.SocketPath().utf8_string();

    std::thread client(
            [&]()
            {
                API_TEST_CLIENT connection;

                // Each path sets the promise exactly once. When connecting fails, aSend is not
                // called.
                if( !connection.Connect( path ) || !aSend( connection ) )
                    promise.set_value( std::nullopt );
                else
                    promise.set_value( connection.Receive() );
            } );

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );

    // The 2 ms wait paces the loop and ends it as soon as the reply is there.
    while( future.wait_for( std::chrono::milliseconds( 2 ) ) != std::future_status::ready
           && std::chrono::steady_clock::now() < deadline )
    {
        aServer.ProcessPendingRequests();
    }

    // The thread uses the promise and path of this frame by reference, so it must end before they
    // are destroyed.
    client.join();
    return future.get();
}

#endif
