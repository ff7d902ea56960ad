/*
 * Answers HTTP requests on a loopback port by running git's CGI backend once for each authorized
 * request. A single thread accepts connections one after another, reads the whole request, checks
 * the credentials, hands the body to the child process and rewrites its output as an HTTP
 * response. Tests steer and observe that thread through atomic flags and counters. The destructor
 * sets the stop flag and waits for the thread before it closes the listening socket.
 */
#include "git_http_server.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/base64.h>

namespace
{
// Appends to aData until it holds at least aWanted bytes; it may read more, and callers keep the
// surplus. Ten seconds without data, a closed connection or an error gives false.
bool httpReadUntil( int aSocket, std::string& aData, size_t aWanted )
{
    char chunk[16384];

    while( aData.size() < aWanted )
    {
        pollfd ready = { aSocket, POLLIN, 0 };

        if( poll( &ready, 1, 10000 ) <= 0 )
            return false;

        ssize_t count = recv( aSocket, chunk, sizeof( chunk ), 0 );

        if( count <= 0 )
            return false;

        aData.append( chunk, count );
    }

    return true;
}


void httpSendAll( int aSocket, const std::string& aData )
{
    size_t sent = 0;

    while( sent < aData.size() )
    {
        ssize_t count = send( aSocket, aData.data() + sent, aData.size() - sent, MSG_NOSIGNAL );

        if( count <= 0 )
            return;

        sent += count;
    }
}


// Names match regardless of case because the head is lowered for the search, so aName must be
// lower case. The value is cut from the original text and keeps its case, which base64 credentials
// need. A missing header gives an empty string.
std::string httpHeader( const std::string& aHead, const std::string& aName )
{
    std::string lower = aHead;

    for( char& c : lower )
        c = static_cast<char>( tolower( c ) );

    size_t at = lower.find( "\r\n" + aName + ":" );

    if( at == std::string::npos )
        return std::string();

    // Skips the line break before the name and the colon after it, three characters besides the
    // name.
    size_t start = at + aName.size() + 3;
    size_t end = aHead.find( "\r\n", start );
    std::string value = aHead.substr( start, end - start );
    value.erase( 0, value.find_first_not_of( ' ' ) );
    return value;
}
} // namespace


GIT_HTTP_SERVER::GIT_HTTP_SERVER( const std::string& aRoot, const std::string& aUser, const std::string& aPassword ) :
        m_root( aRoot )
{
    std::string pair = aUser + ":" + aPassword;
    m_authorization = "Basic " + std::string( wxBase64Encode( pair.data(), pair.size() ).utf8_string() );

    m_listen = socket( AF_INET, SOCK_STREAM, 0 );
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    socklen_t length = sizeof( address );

    // The port in the address is still 0, so the system picks a free one and getsockname reads it
    // back. On failure m_listen becomes -1, Ok() turns false and no thread starts.
    if( bind( m_listen, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) != 0 || listen( m_listen, 16 ) != 0
        || getsockname( m_listen, reinterpret_cast<sockaddr*>( &address ), &length ) != 0 )
    {
        close( m_listen );
        m_listen = -1;
        return;
    }

    m_port = ntohs( address.sin_port );
    m_thread = std::thread( [this]() { serve(); } );
}


GIT_HTTP_SERVER::~GIT_HTTP_SERVER()
{
    m_stop = true;

    if( m_thread.joinable() )
        m_thread.join();

    if( m_listen >= 0 )
        close( m_listen );
}


void GIT_HTTP_SERVER::serve()
{
    while( !m_stop )
    {
        pollfd ready = { m_listen, POLLIN, 0 };

        // The short timeout lets the loop notice m_stop within about 50 ms when no client
        // connects.
        if( poll( &ready, 1, 50 ) <= 0 )
            continue;

        int client = accept( m_listen, nullptr, nullptr );

        if( client >= 0 )
            ++m_accepted;

        if( client >= 0 && m_silent )
        {
            // A held socket stays open until the loop ends, even if silence is switched off again.
            m_heldSockets.push_back( client );
            ++m_held;
        }
        else if( client >= 0 )
        {
            if( m_delayMs > 0 )
                std::this_thread::sleep_for( std::chrono::milliseconds( m_delayMs.load() ) );

            handle( client );
            close( client );
            // Counts refused requests too. It rises after the reply went out, so a client may have
            // its answer slightly before the count changes.
            ++m_answered;
        }
    }

    for( int held : m_heldSockets )
        close( held );
}


void GIT_HTTP_SERVER::handle( int aSocket )
{
    std::string data;

    // Asking for one byte more than is present waits for whatever arrives next, until the blank
    // line that ends the head is in.
    while( data.find( "\r\n\r\n" ) == std::string::npos )
    {
        if( !httpReadUntil( aSocket, data, data.size() + 1 ) )
            return;
    }

    size_t      headEnd = data.find( "\r\n\r\n" ) + 4;
    std::string head = data.substr( 0, headEnd );
    std::string body = data.substr( headEnd );
    std::string line = head.substr( 0, head.find( "\r\n" ) );
    std::string method = line.substr( 0, line.find( ' ' ) );
    // The target lies between the first and last space: in "GET /a HTTP/1.1" it starts at 4 and is
    // 6 - 3 - 1 = 2 long.
    std::string target = line.substr( method.size() + 1, line.rfind( ' ' ) - method.size() - 1 );

    if( httpHeader( head, "authorization" ) != m_authorization )
    {
        // Counted before the reply is sent, so a client that has seen the 401 also finds the count
        // raised.
        ++m_refused;
        httpSendAll( aSocket, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"git\"\r\n"
                              "Content-Length: 0\r\nConnection: close\r\n\r\n" );
        return;
    }

    std::string length = httpHeader( head, "content-length" );

    if( !length.empty() )
    {
        if( !httpReadUntil( aSocket, body, std::stoul( length ) ) )
            return;
    }
    else if( httpHeader( head, "transfer-encoding" ) == "chunked" )
    {
        std::string raw = body;
        body.clear();
        size_t pos = 0;

        while( true )
        {
            while( raw.find( "\r\n", pos ) == std::string::npos )
            {
                if( !httpReadUntil( aSocket, raw, raw.size() + 1 ) )
                    return;
            }

            size_t      lineEnd = raw.find( "\r\n", pos );
            size_t      size = std::stoul( raw.substr( pos, lineEnd - pos ), nullptr, 16 );

            // Waits for the chunk and its closing line break. With "1a" as size line, lineEnd is 2
            // and size is 26, so the data starts at 4 and the next chunk at 32. The chunk of size
            // 0 ends the body.
            if( !httpReadUntil( aSocket, raw, lineEnd + 2 + size + 2 ) )
                return;

            body += raw.substr( lineEnd + 2, size );
            pos = lineEnd + 2 + size + 2;

            if( size == 0 )
                break;
        }
    }

    size_t      question = target.find( '?' );
    std::string path = target.substr( 0, question );
    std::string query = question == std::string::npos ? std::string() : target.substr( question + 1 );

    // This is the child's complete environment; nothing is inherited from the test process, so
    // personal git settings stay out. CONTENT_LENGTH is the size after the chunks were joined.
    std::vector<std::string> env = {
        "GIT_PROJECT_ROOT=" + m_root,
        "GIT_HTTP_EXPORT_ALL=1",
        "REQUEST_METHOD=" + method,
        "PATH_INFO=" + path,
        "QUERY_STRING=" + query,
        "CONTENT_TYPE=" + httpHeader( head, "content-type" ),
        "CONTENT_LENGTH=" + std::to_string( body.size() ),
        "REMOTE_USER=tester",
        "REMOTE_ADDR=127.0.0.1",
        "HOME=" + m_root,
        "PATH=/usr/bin:/bin",
    };

    int input[2], output[2];

    if( pipe( input ) != 0 || pipe( output ) != 0 )
        return;

    pid_t child = fork();

    if( child == 0 )
    {
        dup2( input[0], 0 );
        dup2( output[1], 1 );
        // If the child kept this write end, it would never see the end of its own input.
        close( input[1] );
        close( output[0] );

        std::vector<char*> envp;

        for( std::string& entry : env )
            envp.push_back( entry.data() );

        envp.push_back( nullptr );
        char* argv[] = { const_cast<char*>( "git" ), const_cast<char*>( "http-backend" ), nullptr };
        execve( "/usr/bin/git", argv, envp.data() );
        // Reached only when execve fails; _exit skips the exit handlers copied from the test
        // process.
        _exit( 127 );
    }

    close( input[0] );
    close( output[1] );

    // Writing on a second thread avoids a deadlock: with a large body both pipes could fill while
    // each process waits for the other to read.
    std::thread writer(
            [&]()
            {
                size_t sent = 0;

                while( sent < body.size() )
                {
                    ssize_t count = write( input[1], body.data() + sent, body.size() - sent );

                    if( count <= 0 )
                        break;

                    sent += count;
                }

                close( input[1] );
            } );

    std::string result;
    char        chunk[16384];
    ssize_t     count;

    while( ( count = read( output[0], chunk, sizeof( chunk ) ) ) > 0 )
        result.append( chunk, count );

    writer.join();
    close( output[0] );
    // Reaps the child so that it does not remain as a zombie.
    waitpid( child, nullptr, 0 );

    // CGI output may separate head and body with plain newlines, hence the second search with a
    // gap of 2.
    size_t      split = result.find( "\r\n\r\n" );
    size_t      gap = 4;

    if( split == std::string::npos )
    {
        split = result.find( "\n\n" );
        gap = 2;
    }

    std::string cgiHead = split == std::string::npos ? result : result.substr( 0, split );
    std::string cgiBody = split == std::string::npos ? std::string() : result.substr( split + gap );
    std::string status = "200 OK";
    std::string headers;
    size_t      pos = 0;

    while( pos < cgiHead.size() )
    {
        size_t      end = cgiHead.find( '\n', pos );
        std::string header = cgiHead.substr( pos, end == std::string::npos ? std::string::npos : end - pos );

        if( !header.empty() && header.back() == '\r' )
            header.pop_back();

        // CGI reports the status as a header, whereas HTTP wants it in the first line: "Status:
        // 404 Not Found" yields "404 Not Found" from position 8. Without it the reply is 200 OK.
        if( header.rfind( "Status:", 0 ) == 0 )
            status = header.substr( 8 );
        else if( !header.empty() )
            headers += header + "\r\n";

        pos = end == std::string::npos ? cgiHead.size() : end + 1;
    }

    httpSendAll( aSocket, "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string( cgiBody.size() )
                                  + "\r\nConnection: close\r\n\r\n" + cgiBody );
}
