/*
 * Runs a small HTTP/1.1 server on the loopback interface that answers with prepared or computed
 * responses and keeps a log of the requests. The constructor opens the listening socket and starts
 * a thread that accepts connections; an accepted connection gets a worker thread, which reads one
 * request, picks its response, sends it in chunks and closes. The calling threads and the workers
 * share the routes, handlers and request log under m_lock. The m_stopping flag ends the accept
 * loop, the pauses and the gate waits, so that the destructor can join the threads.
 */
#include "fake_web_service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const char* reasonPhrase( int aStatus )
{
    switch( aStatus )
    {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 529: return "Overloaded";
    default: return "Status";
    }
}


std::string lower( std::string aText )
{
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform( aText.begin(), aText.end(), aText.begin(),
                    []( unsigned char c ) { return static_cast<char>( std::tolower( c ) ); } );
    return aText;
}


sockaddr_in loopback( int aPort )
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons( static_cast<uint16_t>( aPort ) );
    address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    return address;
}
} // namespace


FAKE_WEB_SERVICE::FAKE_WEB_SERVICE()
{
    m_listen = socket( AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0 );
    int one = 1;
    setsockopt( m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof( one ) );

    sockaddr_in address = loopback( 0 );
    bind( m_listen, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) );
    listen( m_listen, 16 );

    // Binding to port 0 lets the system choose a free port, so the real number has to be read back
    // from the socket.
    socklen_t length = sizeof( address );
    getsockname( m_listen, reinterpret_cast<sockaddr*>( &address ), &length );
    m_port = ntohs( address.sin_port );

    // Without the pipe, acceptLoop polls the listening socket alone and notices m_stopping when
    // its poll times out.
    if( pipe2( m_wake, O_CLOEXEC ) != 0 )
        m_wake[0] = m_wake[1] = -1;

    // Started last, because the thread uses m_listen and m_wake at once.
    m_acceptThread = std::thread( [this]() { acceptLoop(); } );
}


FAKE_WEB_SERVICE::~FAKE_WEB_SERVICE()
{
    // Set before the wake byte is written, so that the accept loop finds it true when the byte
    // ends its poll.
    m_stopping = true;

    if( m_wake[1] >= 0 )
    {
        char byte = 0;
        [[maybe_unused]] ssize_t written = write( m_wake[1], &byte, 1 );
    }

    // Once this thread has ended, no new worker can join the list taken below.
    m_acceptThread.join();

    // The list is moved out under the lock but joined without it: a worker needs m_lock in serve()
    // to log its request, and joining it while holding the lock would deadlock.
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock( m_lock );
        workers.swap( m_workers );
    }

    for( std::thread& worker : workers )
        worker.join();

    close( m_listen );

    for( int fd : m_wake )
    {
        if( fd >= 0 )
            close( fd );
    }
}


// The path is matched without the query string, so a handler for "/a" also gets "/a?x=1". A
// non-empty route for the requested path goes first.
void FAKE_WEB_SERVICE::Handle( const std::string& aPath, std::function<RESPONSE( const REQUEST& )> aHandler )
{
    std::lock_guard<std::mutex> lock( m_lock );
    m_handlers[aPath] = std::move( aHandler );
}


// Used only when neither a route nor an exact handler matches. The prefix is compared with the
// full request path, query included.
void FAKE_WEB_SERVICE::HandlePrefix( const std::string& aPrefix, std::function<RESPONSE( const REQUEST& )> aHandler )
{
    std::lock_guard<std::mutex> lock( m_lock );
    m_prefixHandlers[aPrefix] = std::move( aHandler );
}


// Responses are served in order and the last one repeats: with two, the third request gets the
// second again. Setting a route again restarts its count. The path must match with its query, and
// an empty script lets the handlers answer.
void FAKE_WEB_SERVICE::Route( const std::string& aPath, std::vector<RESPONSE> aScript )
{
    std::lock_guard<std::mutex> lock( m_lock );
    m_routes[aPath] = std::move( aScript );
    m_served[aPath] = 0;
}


std::vector<FAKE_WEB_SERVICE::REQUEST> FAKE_WEB_SERVICE::Requests() const
{
    std::lock_guard<std::mutex> lock( m_lock );
    return m_requests;
}


size_t FAKE_WEB_SERVICE::RequestCount() const
{
    std::lock_guard<std::mutex> lock( m_lock );
    return m_requests.size();
}


// Counts requests as they are logged, which happens before their response is sent, so the answer
// may still be pending on return. The count is checked before the time, so a timeout of 0 succeeds
// if enough have already arrived.
bool FAKE_WEB_SERVICE::WaitForRequests( size_t aCount, int aTimeoutMs ) const
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds( aTimeoutMs );

    while( RequestCount() < aCount )
    {
        if( std::chrono::steady_clock::now() > until )
            return false;

        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
    }

    return true;
}


void FAKE_WEB_SERVICE::GATE::Open()
{
    {
        std::lock_guard<std::mutex> lock( m_lock );
        m_open = true;
    }

    m_opened.notify_all();
}


bool FAKE_WEB_SERVICE::GATE::Wait( const std::atomic<bool>& aStopping )
{
    std::unique_lock<std::mutex> lock( m_lock );

    // Setting aStopping does not notify m_opened, so the wait wakes every 5 ms to look at the
    // flag.
    while( !m_open && !aStopping )
        m_opened.wait_for( lock, std::chrono::milliseconds( 5 ) );

    return m_open;
}


FAKE_WEB_SERVICE::RESPONSE FAKE_WEB_SERVICE::Sse( const std::vector<std::string>& aBlocks, int aDelayMs )
{
    RESPONSE response;

    // The blank line ends an event in the stream. The delay comes before each block, the first
    // included.
    for( const std::string& block : aBlocks )
        response.parts.push_back( PART{ block + "\n\n", aDelayMs, nullptr } );

    return response;
}


FAKE_WEB_SERVICE::RESPONSE FAKE_WEB_SERVICE::Json( int aStatus, const std::string& aBody )
{
    RESPONSE response;
    response.status = aStatus;
    response.contentType = "application/json";
    response.parts.push_back( PART{ aBody, 0, nullptr } );
    return response;
}


int FAKE_WEB_SERVICE::ClosedPort()
{
    // Bind a free port and let it go again: nothing listens there afterwards.
    int         fd = socket( AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0 );
    sockaddr_in address = loopback( 0 );
    bind( fd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) );
    socklen_t length = sizeof( address );
    getsockname( fd, reinterpret_cast<sockaddr*>( &address ), &length );
    close( fd );
    return ntohs( address.sin_port );
}


void FAKE_WEB_SERVICE::acceptLoop()
{
    while( !m_stopping )
    {
        pollfd fds[2] = { { m_listen, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };

        // A wake through the pipe leaves the listening socket without POLLIN, so the loop goes
        // round and tests m_stopping. The 100 ms limit does the same without a pipe.
        if( poll( fds, m_wake[0] >= 0 ? 2 : 1, 100 ) <= 0 || !( fds[0].revents & POLLIN ) )
            continue;

        int client = accept4( m_listen, nullptr, nullptr, SOCK_CLOEXEC );

        if( client < 0 )
            continue;

        std::lock_guard<std::mutex> lock( m_lock );
        // A finished worker stays in the list until the destructor joins it.
        m_workers.emplace_back( [this, client]() { serve( client ); } );
    }
}


bool FAKE_WEB_SERVICE::pause( int aMs )
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds( aMs );

    // Sleeps in 2 ms slices so that a long pause ends soon after m_stopping is set; the result is
    // then false.
    while( !m_stopping && std::chrono::steady_clock::now() < until )
        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );

    return !m_stopping;
}


bool FAKE_WEB_SERVICE::sendAll( int aSocket, const std::string& aBytes )
{
    size_t sent = 0;

    while( sent < aBytes.size() )
    {
        // MSG_NOSIGNAL makes a connection closed by the client an error here instead of a SIGPIPE
        // that would end the process. One call may take only part of the bytes, hence the loop.
        ssize_t n = send( aSocket, aBytes.data() + sent, aBytes.size() - sent, MSG_NOSIGNAL );

        if( n <= 0 )
            return false;

        sent += static_cast<size_t>( n );
    }

    return true;
}


void FAKE_WEB_SERVICE::serve( int aSocket )
{
    std::string received;
    char        chunk[8192];
    size_t      headerEnd = std::string::npos;

    // The header may arrive in several pieces. Bytes read past the blank line are the start of the
    // body and are kept.
    while( headerEnd == std::string::npos )
    {
        ssize_t n = recv( aSocket, chunk, sizeof( chunk ), 0 );

        if( n <= 0 )
        {
            close( aSocket );
            return;
        }

        received.append( chunk, static_cast<size_t>( n ) );
        headerEnd = received.find( "\r\n\r\n" );
    }

    REQUEST     request;
    std::string head = received.substr( 0, headerEnd );
    size_t      lineEnd = head.find( "\r\n" );
    std::string requestLine = head.substr( 0, lineEnd );
    size_t      space1 = requestLine.find( ' ' );
    size_t      space2 = requestLine.find( ' ', space1 + 1 );
    request.method = requestLine.substr( 0, space1 );
    request.path = requestLine.substr( space1 + 1, space2 - space1 - 1 );

    // Here pos stands on the line break before a header, so the text starts at pos + 2. For "GET /
    // HTTP/1.1" the first break is at 14 and the first header at 16. Without headers pos is npos
    // and the loop is skipped.
    for( size_t pos = lineEnd; pos != std::string::npos && pos < head.size(); )
    {
        size_t      next = head.find( "\r\n", pos + 2 );
        std::string line = head.substr( pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2 );
        size_t      colon = line.find( ':' );

        if( colon != std::string::npos )
        {
            std::string value = line.substr( colon + 1 );
            value.erase( 0, value.find_first_not_of( ' ' ) );
            // Lookup is by lower-case name and a repeated header keeps its last value, while
            // headerNames keeps the spelling, order and repeats as sent.
            request.headers[lower( line.substr( 0, colon ) )] = value;
            request.headerNames.push_back( line.substr( 0, colon ) );
        }

        pos = next;
    }

    size_t contentLength = 0;

    if( auto it = request.headers.find( "content-length" ); it != request.headers.end() )
        contentLength = std::stoul( it->second );

    request.body = received.substr( headerEnd + 4 );

    // If the client stops sending early, the request is still logged and answered with the body
    // received so far.
    while( request.body.size() < contentLength )
    {
        ssize_t n = recv( aSocket, chunk, sizeof( chunk ), 0 );

        if( n <= 0 )
            break;

        request.body.append( chunk, static_cast<size_t>( n ) );
    }

    RESPONSE response;
    response.status = 404;
    response.contentType = "text/plain";
    response.parts.push_back( PART{ "not found", 0, nullptr } );

    std::function<RESPONSE( const REQUEST& )> handler;

    {
        std::lock_guard<std::mutex> lock( m_lock );
        m_requests.push_back( request );

        if( auto it = m_routes.find( request.path ); it != m_routes.end() && !it->second.empty() )
        {
            size_t& served = m_served[request.path];
            // The index stops at the last response: with two responses and served at 5, min( 5, 1
            // ) picks the second.
            response = it->second[std::min( served, it->second.size() - 1 )];
            ++served;
        }
        else if( auto h = m_handlers.find( request.path.substr( 0, request.path.find( '?' ) ) );
                 h != m_handlers.end() )
        {
            handler = h->second;
        }
        else
        {
            // The map is sorted, so the last match is the longest prefix.
            for( const auto& [prefix, prefixHandler] : m_prefixHandlers )
            {
                if( request.path.rfind( prefix, 0 ) == 0 )
                    handler = prefixHandler;
            }
        }
    }

    // Called after m_lock is released, so a handler may call Requests() or take its time without
    // blocking other workers.
    if( handler )
        response = handler( request );

    // The gate comes before the header delay, and nothing has been sent yet: stopping here closes
    // the connection without a response.
    if( response.gate && !response.gate->Wait( m_stopping ) )
    {
        close( aSocket );
        return;
    }

    if( response.headerDelayMs > 0 && !pause( response.headerDelayMs ) )
    {
        close( aSocket );
        return;
    }

    std::string header = "HTTP/1.1 " + std::to_string( response.status ) + " "
                         + reasonPhrase( response.status ) + "\r\nContent-Type: " + response.contentType
                         + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n";

    for( const auto& [name, value] : response.headers )
        header += name + ": " + value + "\r\n";

    bool open = sendAll( aSocket, header + "\r\n" );

    for( const PART& part : response.parts )
    {
        if( !open || ( part.delayMs > 0 && !pause( part.delayMs ) ) )
            break;

        // A generated part is computed after its delay, just before it is sent.
        std::string bytes = part.generate ? part.generate() : part.bytes;

        // A chunk of size 0 would mark the end of the body, so empty parts are left out.
        if( bytes.empty() )
            continue;

        char size[32];
        // Chunk sizes are hexadecimal: 26 bytes are announced as "1a".
        std::snprintf( size, sizeof( size ), "%zx\r\n", bytes.size() );
        open = sendAll( aSocket, size + bytes + "\r\n" );
    }

    if( open && response.holdMs > 0 )
        open = pause( response.holdMs );

    // With cut set the closing zero chunk is left out, so the client sees the body break off
    // unfinished.
    if( open && !response.cut )
        sendAll( aSocket, "0\r\n\r\n" );

    shutdown( aSocket, SHUT_RDWR );
    close( aSocket );
}
