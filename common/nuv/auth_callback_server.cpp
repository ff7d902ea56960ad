#include <nuv/auth_callback_server.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nuv/url_query.h>

wxDEFINE_EVENT( EVT_AUTH_CALLBACK, wxCommandEvent );

namespace
{
const char* const ERROR_RESPONSE = "HTTP/1.1 400 Bad Request\r\n"
                                   "Content-Type: text/plain; charset=utf-8\r\n"
                                   "Cache-Control: no-store\r\n"
                                   "Connection: close\r\n"
                                   "Content-Length: 12\r\n"
                                   "\r\n"
                                   "Bad request\n";

/// Connections read at once; more wait in the backlog for their turn.
constexpr size_t CALLBACK_MAX_CLIENTS = 32;

/// How long accepting rests when the process has no descriptor to spare.
constexpr int CALLBACK_ACCEPT_PAUSE_MS = 100;

using CALLBACK_CLOCK = std::chrono::steady_clock;


/// The words of a request line, split at blanks with empty pieces skipped.
std::vector<std::string> requestLineWords( const std::string& aHead )
{
    std::string              line = aHead.substr( 0, aHead.find( "\r\n" ) );
    std::vector<std::string> words;
    size_t                   pos = 0;

    while( pos < line.size() )
    {
        size_t start = line.find_first_not_of( ' ', pos );

        if( start == std::string::npos )
            break;

        size_t end = line.find( ' ', start );
        words.push_back( line.substr( start, end == std::string::npos ? std::string::npos : end - start ) );
        pos = end == std::string::npos ? line.size() : end;
    }

    return words;
}


/// The segments of a request path; nothing when the path is not one the listener can judge
/// safely: not starting with "/", with an empty, "." or ".." segment (plain or encoded), or with
/// an encoded or backward slash.
std::optional<std::vector<std::string>> callbackPathSegments( const std::string& aPath )
{
    if( aPath.empty() || aPath[0] != '/' || aPath.find( '\\' ) != std::string::npos )
        return std::nullopt;

    std::string lower = aPath;
    std::transform( lower.begin(), lower.end(), lower.begin(), []( unsigned char c ) { return std::tolower( c ); } );

    if( lower.find( "%2f" ) != std::string::npos || lower.find( "%5c" ) != std::string::npos )
        return std::nullopt;

    std::vector<std::string> segments;
    size_t                   start = 1;

    while( start <= aPath.size() )
    {
        size_t      end = std::min( aPath.find( '/', start ), aPath.size() );
        std::string segment = aPath.substr( start, end - start );
        std::string decoded = NUV::UrlDecode( segment );

        if( segment.empty() || decoded == "." || decoded == ".." )
            return std::nullopt;

        segments.push_back( segment );
        start = end + 1;
    }

    return segments;
}


void sendQuietly( int aFd, const std::string& aBytes )
{
    // The answer is small and the connection fresh: it fits the socket's buffer, or is dropped.
    ::send( aFd, aBytes.data(), aBytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT );
}
} // namespace


/// The listening socket and the thread that reads its connections.
struct AUTH_CALLBACK_SERVER::LISTENER
{
    struct CLIENT
    {
        int                        fd;
        std::string                head;
        CALLBACK_CLOCK::time_point deadline;
    };

    AUTH_CALLBACK_SERVER* owner = nullptr;
    int                   listenFd = -1;
    int                   wakeFd = -1;
    std::atomic<int>      timeLimitMs{ REQUEST_TIME_LIMIT_MS };
    std::thread           thread;

    ~LISTENER()
    {
        if( thread.joinable() )
        {
            uint64_t one = 1;

            while( ::write( wakeFd, &one, sizeof( one ) ) < 0 && errno == EINTR )
                ;

            thread.join();
        }

        if( listenFd >= 0 )
            ::close( listenFd );

        if( wakeFd >= 0 )
            ::close( wakeFd );
    }

    void Run();

    /// Answers a client whose head has been read; true when its request completed the sign-in.
    bool Judge( CLIENT& aClient );
};


bool AUTH_CALLBACK_SERVER::LISTENER::Judge( CLIENT& aClient )
{
    std::vector<std::string> words = requestLineWords( aClient.head );
    wxString                 url;

    if( words.size() >= 2 )
        url = wxString::FromUTF8( "http://127.0.0.1:" + std::to_string( owner->m_port ) + words[1] );

    // A target that is not UTF-8 gives no text and is refused as well.
    bool usable = !url.empty() && owner->IsUsableRequest( words[0], words[1] );

    // Handed to the GUI thread before the browser hears back: whoever saw the answer finds the
    // callback already on its way.
    if( usable )
    {
        AUTH_CALLBACK_SERVER* server = owner;
        server->CallAfter( [server, url]() { server->Finish( url ); } );

        const std::string& page = SuccessPage();
        sendQuietly( aClient.fd, SuccessResponseHead( page.size() ) + page );
    }
    else
    {
        sendQuietly( aClient.fd, ERROR_RESPONSE );
    }

    ::shutdown( aClient.fd, SHUT_WR );
    ::close( aClient.fd );
    aClient.fd = -1;

    return usable;
}


void AUTH_CALLBACK_SERVER::LISTENER::Run()
{
    std::vector<CLIENT>        clients;
    std::vector<pollfd>        polls;
    CALLBACK_CLOCK::time_point acceptResume = CALLBACK_CLOCK::now();
    bool                       finished = false;

    while( !finished )
    {
        CALLBACK_CLOCK::time_point now = CALLBACK_CLOCK::now();
        CALLBACK_CLOCK::time_point wakeAt = now + std::chrono::seconds( 60 );
        bool accepting = clients.size() < CALLBACK_MAX_CLIENTS && now >= acceptResume;

        if( now < acceptResume )
            wakeAt = acceptResume;

        polls.clear();
        polls.push_back( { wakeFd, POLLIN, 0 } );
        polls.push_back( { accepting ? listenFd : -1, POLLIN, 0 } );

        for( const CLIENT& client : clients )
        {
            polls.push_back( { client.fd, POLLIN, 0 } );
            wakeAt = std::min( wakeAt, client.deadline );
        }

        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>( wakeAt - now ).count() + 1;

        if( ::poll( polls.data(), polls.size(), static_cast<int>( std::max<long long>( wait, 0 ) ) ) < 0
            && errno != EINTR )
        {
            break;
        }

        if( polls[0].revents )
            break;

        now = CALLBACK_CLOCK::now();

        for( size_t i = 0; i < clients.size() && !finished; ++i )
        {
            CLIENT& client = clients[i];
            bool    complete = now >= client.deadline;

            if( polls[i + 2].revents )
            {
                char chunk[512];

                for( ;; )
                {
                    ssize_t got = ::recv( client.fd, chunk, sizeof( chunk ), MSG_DONTWAIT );

                    if( got < 0 && errno == EINTR )
                        continue;

                    if( got < 0 && ( errno == EAGAIN || errno == EWOULDBLOCK ) )
                        break;

                    if( got <= 0 )
                    {
                        complete = true;
                        break;
                    }

                    client.head.append( chunk, static_cast<size_t>( got ) );

                    if( client.head.size() > HEAD_LIMIT || client.head.find( "\r\n\r\n" ) != std::string::npos )
                    {
                        complete = true;
                        break;
                    }
                }
            }

            if( complete )
                finished = Judge( client );
        }

        clients.erase( std::remove_if( clients.begin(), clients.end(), []( const CLIENT& c ) { return c.fd < 0; } ),
                       clients.end() );

        if( finished || !accepting || !( polls[1].revents & POLLIN ) )
            continue;

        while( clients.size() < CALLBACK_MAX_CLIENTS )
        {
            int fd = ::accept4( listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK );

            if( fd >= 0 )
            {
                clients.push_back( { fd, std::string(), now + std::chrono::milliseconds( timeLimitMs.load() ) } );
                continue;
            }

            if( errno == EINTR || errno == ECONNABORTED )
                continue;

            if( errno != EAGAIN && errno != EWOULDBLOCK )
                acceptResume = now + std::chrono::milliseconds( CALLBACK_ACCEPT_PAUSE_MS );

            break;
        }
    }

    for( CLIENT& client : clients )
    {
        if( client.fd >= 0 )
            ::close( client.fd );
    }

    // After the sign-in (or when told to stop) the port is released at once.
    ::close( listenFd );
    listenFd = -1;
}


AUTH_CALLBACK_SERVER::AUTH_CALLBACK_SERVER( wxEvtHandler* aTarget ) :
        m_target( aTarget ),
        m_timer( this )
{
    Bind( wxEVT_TIMER, &AUTH_CALLBACK_SERVER::OnTimeout, this, m_timer.GetId() );
}


AUTH_CALLBACK_SERVER::~AUTH_CALLBACK_SERVER()
{
    m_timer.Stop();
    Unbind( wxEVT_TIMER, &AUTH_CALLBACK_SERVER::OnTimeout, this, m_timer.GetId() );
    closeServer();
}


bool AUTH_CALLBACK_SERVER::Start()
{
    closeServer();

    auto listener = std::make_unique<LISTENER>();
    listener->owner = this;
    listener->timeLimitMs = m_requestTimeLimitMs;
    listener->listenFd = ::socket( AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0 );
    listener->wakeFd = ::eventfd( 0, EFD_CLOEXEC | EFD_NONBLOCK );

    if( listener->listenFd < 0 || listener->wakeFd < 0 )
        return false;

    int one = 1;
    ::setsockopt( listener->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof( one ) );

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    socklen_t size = sizeof( address );

    if( ::bind( listener->listenFd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) != 0
        || ::listen( listener->listenFd, 16 ) != 0
        || ::getsockname( listener->listenFd, reinterpret_cast<sockaddr*>( &address ), &size ) != 0
        || address.sin_port == 0 )
    {
        return false;
    }

    m_port = ntohs( address.sin_port );
    m_listener = std::move( listener );
    m_listener->thread = std::thread(
            [listener = m_listener.get()]()
            {
                try
                {
                    listener->Run();
                }
                catch( const std::exception& )
                {
                    // Out of memory: the listener stops; the sign-in times out as unanswered.
                }
            } );
    m_timer.StartOnce( TIMEOUT_MS );
    return true;
}


std::string AUTH_CALLBACK_SERVER::GetRedirectUri( const std::string& aSuffix )
{
    std::lock_guard<std::mutex> guard( m_rulesLock );
    m_redirectPath = aSuffix.empty() ? std::string( "/callback" ) : "/callback/" + aSuffix;
    return "http://127.0.0.1:" + std::to_string( m_port ) + m_redirectPath;
}


void AUTH_CALLBACK_SERVER::AcceptPathsHolding( const std::string& aSegment )
{
    std::lock_guard<std::mutex> guard( m_rulesLock );
    m_extraSegments.push_back( aSegment );
}


void AUTH_CALLBACK_SERVER::SetExpectedState( const std::string& aState )
{
    std::lock_guard<std::mutex> guard( m_rulesLock );
    m_state = aState;
}


void AUTH_CALLBACK_SERVER::SetRequestTimeLimit( int aMs )
{
    m_requestTimeLimitMs = aMs;

    if( m_listener )
        m_listener->timeLimitMs = aMs;
}


void AUTH_CALLBACK_SERVER::OnTimeout( wxTimerEvent& aEvent )
{
    closeServer();
}


bool AUTH_CALLBACK_SERVER::IsUsableRequest( const std::string& aMethod, const std::string& aTarget ) const
{
    if( aMethod != "GET" )
        return false;

    std::string                             path = aTarget.substr( 0, aTarget.find( '?' ) );
    std::optional<std::vector<std::string>> segments = callbackPathSegments( path );

    if( !segments )
        return false;

    std::lock_guard<std::mutex> guard( m_rulesLock );
    bool                        pathOk = path == m_redirectPath;

    for( const std::string& part : m_extraSegments )
        pathOk = pathOk || std::find( segments->begin(), segments->end(), part ) != segments->end();

    if( !pathOk )
        return false;

    std::map<std::string, std::string> query = NUV::ParseQueryParams( aTarget );
    auto                               state = query.find( "state" );

    return state == query.end() || ( !m_state.empty() && state->second == m_state );
}


const std::string& AUTH_CALLBACK_SERVER::SuccessPage()
{
    static const std::string page =
            "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "<head>\n"
            "<meta charset=\"utf-8\">\n"
            "<title>Sign-in Successful</title>\n"
            "<style>\n"
            "body { margin: 0; min-height: 100vh; display: flex; align-items: center;"
            " justify-content: center; background: #f5f5f5; color: #333;"
            " font-family: system-ui, -apple-system, \"Segoe UI\", sans-serif; }\n"
            ".card { background: #fff; text-align: center; padding: 2rem; border-radius: 8px;"
            " box-shadow: 0 2px 8px rgba(0, 0, 0, 0.1); }\n"
            "h1 { color: #2e7d32; }\n"
            "</style>\n"
            "</head>\n"
            "<body>\n"
            "<div class=\"card\">\n"
            "<h1>Sign-in Successful</h1>\n"
            "<p>You can close this tab and return to the application.</p>\n"
            "</div>\n"
            "</body>\n"
            "</html>\n";
    return page;
}


std::string AUTH_CALLBACK_SERVER::SuccessResponseHead( size_t aBodyLength )
{
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Access-Control-Allow-Origin: *\r\n"
           "Cache-Control: no-store\r\n"
           "Connection: close\r\n"
           "Content-Length: " + std::to_string( aBodyLength ) + "\r\n"
           "\r\n";
}


void AUTH_CALLBACK_SERVER::Finish( const wxString& aCallbackUrl )
{
    if( m_done )
        return;

    m_done = true;
    m_timer.Stop();

    auto* event = new wxCommandEvent( EVT_AUTH_CALLBACK, 0 );
    event->SetString( aCallbackUrl );

    if( m_target )
        m_target->QueueEvent( event );
    else
        delete event;

    closeServer();
}


void AUTH_CALLBACK_SERVER::closeServer()
{
    m_listener.reset();
}
