/*
 * Runs a small HTTP server with one thread that accepts connections and one more per connection. A
 * connection thread reads the request head, records it, copies the matching route and then sends
 * the answer as that route dictates, faults included. Routes, recorded requests and the list of
 * threads share one mutex, which is not held while sending or stalling. The waits for connections
 * and requests are short polls, so raising the stop flag lets the destructor join the threads.
 */
#include "repository_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Repeats send() because it may take only part of the data. MSG_NOSIGNAL turns a connection closed
// by the client into a false result instead of a SIGPIPE that would end the test process.
bool sendAll( int aSocket, const char* aData, size_t aLength )
{
    while( aLength > 0 )
    {
        ssize_t sent = send( aSocket, aData, aLength, MSG_NOSIGNAL );

        if( sent <= 0 )
            return false;

        aData += sent;
        aLength -= static_cast<size_t>( sent );
    }

    return true;
}


const char* reason( int aStatus )
{
    switch( aStatus )
    {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
} // namespace


REPOSITORY_SERVER::REPOSITORY_SERVER() :
        m_listener( -1 ),
        m_port( 0 ),
        m_stop( false )
{
    m_listener = socket( AF_INET, SOCK_STREAM, 0 );

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    address.sin_port = 0;

    socklen_t length = sizeof( address );

    // Port 0 lets the system choose a free port, so getsockname() must read back which one it was.
    if( m_listener < 0 || bind( m_listener, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) != 0
        || listen( m_listener, 16 ) != 0
        || getsockname( m_listener, reinterpret_cast<sockaddr*>( &address ), &length ) != 0 )
    {
        throw std::runtime_error( "cannot listen on the loopback address" );
    }

    m_port = ntohs( address.sin_port );
    // Started in the body, not in the initializer list, because the mutex and containers the loop
    // uses are declared after the thread member.
    m_acceptThread = std::thread( [this]() { acceptLoop(); } );
}


// The order matters: once the accept thread is joined, no connection can be added. The list is
// then swapped out so the joins run without the mutex, which handle() may still need to finish.
REPOSITORY_SERVER::~REPOSITORY_SERVER()
{
    m_stop = true;
    m_acceptThread.join();

    std::vector<std::thread> connections;

    {
        std::lock_guard<std::mutex> lock( m_mutex );
        connections.swap( m_connections );
    }

    for( std::thread& connection : connections )
        connection.join();

    close( m_listener );
}


// Replaces an earlier route for the path, also while the server runs. Answers already under way
// keep their own copy, and recorded requests stay.
void REPOSITORY_SERVER::Serve( const std::string& aPath, const ROUTE& aRoute )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_routes[aPath] = aRoute;
}


void REPOSITORY_SERVER::ServeFile( const std::string& aPath, const std::string& aBody )
{
    ROUTE route;
    route.body = aBody;
    Serve( aPath, route );
}


std::string REPOSITORY_SERVER::Url( const std::string& aPath ) const
{
    return "http://127.0.0.1:" + std::to_string( m_port ) + aPath;
}


int REPOSITORY_SERVER::RequestCount( const std::string& aPath ) const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    auto                        it = m_requests.find( aPath );
    return it == m_requests.end() ? 0 : static_cast<int>( it->second.size() );
}


std::vector<std::map<std::string, std::string>> REPOSITORY_SERVER::Headers( const std::string& aPath ) const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    auto                        it = m_requests.find( aPath );
    return it == m_requests.end() ? std::vector<std::map<std::string, std::string>>() : it->second;
}


// Wakes at least every 50 ms to look at the stop flag. Finished threads stay in the list until the
// destructor joins them.
void REPOSITORY_SERVER::acceptLoop()
{
    while( !m_stop )
    {
        pollfd waiting{ m_listener, POLLIN, 0 };

        if( poll( &waiting, 1, 50 ) <= 0 )
            continue;

        int client = accept( m_listener, nullptr, nullptr );

        if( client < 0 )
            continue;

        std::lock_guard<std::mutex> lock( m_mutex );
        m_connections.emplace_back( [this, client]() { handle( client ); } );
    }
}


void REPOSITORY_SERVER::stall()
{
    while( !m_stop )
        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
}


// Reads up to the blank line after the headers; a request body is not evaluated. A client that
// closes before completing the first line is neither answered nor recorded.
void REPOSITORY_SERVER::handle( int aSocket )
{
    std::string request;
    char        buffer[4096];

    while( request.find( "\r\n\r\n" ) == std::string::npos && !m_stop )
    {
        pollfd waiting{ aSocket, POLLIN, 0 };

        if( poll( &waiting, 1, 50 ) <= 0 )
            continue;

        ssize_t got = recv( aSocket, buffer, sizeof( buffer ), 0 );

        if( got <= 0 )
            break;

        request.append( buffer, static_cast<size_t>( got ) );
    }

    size_t lineEnd = request.find( "\r\n" );

    if( lineEnd == std::string::npos )
    {
        close( aSocket );
        return;
    }

    // "GET /path HTTP/1.1"
    std::string line = request.substr( 0, lineEnd );
    size_t      first = line.find( ' ' );
    size_t      second = line.find( ' ', first + 1 );
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving 2 characters from position 4. A
    // query string stays part of the path.
    std::string path = first == std::string::npos ? std::string() : line.substr( first + 1, second - first - 1 );

    std::map<std::string, std::string> headers;
    size_t                             pos = lineEnd + 2;

    while( true )
    {
        size_t end = request.find( "\r\n", pos );

        // An empty line ends the headers; a last header without its line end is dropped.
        if( end == std::string::npos || end == pos )
            break;

        std::string header = request.substr( pos, end - pos );
        size_t      colon = header.find( ':' );

        if( colon != std::string::npos )
        {
            std::string name = header.substr( 0, colon );
            std::string value = header.substr( colon + 1 );
            std::transform( name.begin(), name.end(), name.begin(), []( unsigned char c ) { return std::tolower( c ); } );
            // A value of spaces alone becomes empty, since erasing up to npos clears it. A
            // repeated header keeps its last value.
            value.erase( 0, value.find_first_not_of( ' ' ) );
            headers[name] = value;
        }

        pos = end + 2;
    }

    ROUTE route;

    {
        // Recorded before anything is sent, so a client that has its answer is already counted.
        // Unknown paths and stalled requests count as well.
        std::lock_guard<std::mutex> lock( m_mutex );
        m_requests[path].push_back( headers );
        auto it = m_routes.find( path );

        if( it != m_routes.end() )
        {
            route = it->second;
        }
        else
        {
            route.status = 404;
            route.body = "not found";
            route.contentType = "text/plain";
        }
    }

    if( route.stallBeforeHeaders )
    {
        stall();
        close( aSocket );
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string( route.status ) + " " + reason( route.status ) + "\r\n";
    head += "Content-Type: " + route.contentType + "\r\n";

    if( !route.location.empty() )
        head += "Location: " + route.location + "\r\n";

    if( route.sendLength )
        head += "Content-Length: " + std::to_string( route.announcedLength.value_or( route.body.size() ) ) + "\r\n";

    head += "Connection: close\r\n\r\n";

    // The limit cuts the body but not the announced length: 10 bytes with a limit of 6 and chunks
    // of 4 go out as 4 and 2, while Content-Length still says 10.
    size_t bodyBytes = std::min( route.sendLimit, route.body.size() );
    size_t chunk = route.chunkSize > 0 ? route.chunkSize : std::max<size_t>( bodyBytes, 1 );
    bool   sent = sendAll( aSocket, head.data(), head.size() );

    for( size_t offset = 0; sent && offset < bodyBytes && !m_stop; offset += chunk )
    {
        if( offset > 0 && route.chunkDelayMs > 0 )
            std::this_thread::sleep_for( std::chrono::milliseconds( route.chunkDelayMs ) );

        sent = sendAll( aSocket, route.body.data() + offset, std::min( chunk, bodyBytes - offset ) );
    }

    if( sent && route.after == AFTER::STALL )
        stall();

    shutdown( aSocket, SHUT_RDWR );
    close( aSocket );
}
