#include <api_server.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <api/api_handler.h>

namespace
{
/// Requests larger than this are refused and their connection closed.
constexpr uint32_t API_MAX_MESSAGE_BYTES = 64u * 1024u * 1024u;

const wxChar API_SERVER_TRACE[] = wxS( "API_SERVER" );


bool apiReadAll( int aFd, char* aBuffer, size_t aLength )
{
    while( aLength > 0 )
    {
        ssize_t got = ::recv( aFd, aBuffer, aLength, 0 );

        if( got < 0 && errno == EINTR )
            continue;

        if( got <= 0 )
            return false;

        aBuffer += got;
        aLength -= static_cast<size_t>( got );
    }

    return true;
}


bool apiWriteAll( int aFd, const char* aBuffer, size_t aLength )
{
    while( aLength > 0 )
    {
        ssize_t sent = ::send( aFd, aBuffer, aLength, MSG_NOSIGNAL );

        if( sent < 0 && errno == EINTR )
            continue;

        if( sent <= 0 )
            return false;

        aBuffer += sent;
        aLength -= static_cast<size_t>( sent );
    }

    return true;
}


bool apiWriteMessage( int aFd, const std::string& aBytes )
{
    uint32_t    length = static_cast<uint32_t>( aBytes.size() );
    const char  header[4] = { static_cast<char>( length >> 24 ), static_cast<char>( length >> 16 ),
                              static_cast<char>( length >> 8 ), static_cast<char>( length ) };

    return apiWriteAll( aFd, header, sizeof( header ) ) && apiWriteAll( aFd, aBytes.data(), aBytes.size() );
}


qoapi::common::ApiResponse apiStatusResponse( qoapi::common::ApiStatusCode aCode, const std::string& aMessage )
{
    qoapi::common::ApiResponse response;
    response.mutable_status()->set_status( aCode );
    response.mutable_status()->set_error_message( aMessage );
    return response;
}


/// Makes aPath a folder that only this user can enter: created 0700, or an existing real folder
/// of this user whose rights are narrowed to 0700.
bool apiPrivateFolder( const std::string& aPath )
{
    if( ::mkdir( aPath.c_str(), 0700 ) != 0 && errno != EEXIST )
        return false;

    struct stat info;

    if( ::lstat( aPath.c_str(), &info ) != 0 || !S_ISDIR( info.st_mode ) || info.st_uid != ::geteuid() )
        return false;

    return ( info.st_mode & 0777 ) == 0700 || ::chmod( aPath.c_str(), 0700 ) == 0;
}
} // namespace


struct ORVIL_API_SERVER::IMPL
{
    struct PENDING
    {
        qoapi::common::ApiRequest                               request;
        std::shared_ptr<std::promise<qoapi::common::ApiResponse>> reply;
    };

    ORVIL_API_SERVER*         owner = nullptr;
    int                       listenFd = -1;
    std::atomic<bool>         stopping{ false };
    std::thread               acceptThread;
    std::mutex                lock;
    std::vector<int>          connections;
    std::vector<std::thread>  connectionThreads;
    std::deque<PENDING>       pending;
    wxEvtHandler              wake;

    void acceptLoop();
    void serveConnection( int aFd );
};


void ORVIL_API_SERVER::IMPL::acceptLoop()
{
    while( !stopping )
    {
        int fd = ::accept4( listenFd, nullptr, nullptr, SOCK_CLOEXEC );

        if( fd < 0 )
        {
            if( errno == EINTR || errno == ECONNABORTED )
                continue;

            return;
        }

        struct ucred peer;
        socklen_t    size = sizeof( peer );

        if( ::getsockopt( fd, SOL_SOCKET, SO_PEERCRED, &peer, &size ) != 0 || peer.uid != ::geteuid() )
        {
            // Another user's connection is closed unanswered.
            wxLogTrace( API_SERVER_TRACE, wxS( "ORVIL_API_SERVER: refused a connection of another user" ) );
            ::close( fd );
            continue;
        }

        std::lock_guard<std::mutex> guard( lock );

        if( stopping )
        {
            ::close( fd );
            return;
        }

        connections.push_back( fd );
        connectionThreads.emplace_back( [this, fd]() { serveConnection( fd ); } );
    }
}


void ORVIL_API_SERVER::IMPL::serveConnection( int aFd )
{
    while( !stopping )
    {
        unsigned char header[4];

        if( !apiReadAll( aFd, reinterpret_cast<char*>( header ), sizeof( header ) ) )
            break;

        uint32_t length = ( uint32_t( header[0] ) << 24 ) | ( uint32_t( header[1] ) << 16 )
                          | ( uint32_t( header[2] ) << 8 ) | uint32_t( header[3] );

        if( length > API_MAX_MESSAGE_BYTES )
            break;

        std::string body( length, '\0' );

        if( !apiReadAll( aFd, body.data(), length ) )
            break;

        PENDING request;
        qoapi::common::ApiResponse response;

        if( !request.request.ParseFromString( body ) )
        {
            response = apiStatusResponse( qoapi::common::AS_BAD_REQUEST, "could not parse request" );
        }
        else
        {
            request.reply = std::make_shared<std::promise<qoapi::common::ApiResponse>>();
            std::future<qoapi::common::ApiResponse> answer = request.reply->get_future();

            {
                std::lock_guard<std::mutex> guard( lock );

                if( stopping )
                    break;

                pending.push_back( std::move( request ) );
            }

            // Queued calls die with the wake handler, which the server owns.
            wake.CallAfter( [this]() { owner->ProcessPendingRequests(); } );

            response = answer.get();
        }

        if( !apiWriteMessage( aFd, response.SerializeAsString() ) )
            break;
    }

    ::shutdown( aFd, SHUT_RDWR );
}


ORVIL_API_SERVER::ORVIL_API_SERVER() :
        m_ready( false ),
        m_impl( std::make_unique<IMPL>() )
{
    m_impl->owner = this;
}


ORVIL_API_SERVER::~ORVIL_API_SERVER()
{
    Stop();
}


void ORVIL_API_SERVER::RegisterHandler( API_HANDLER* aHandler )
{
    if( aHandler && std::find( m_handlers.begin(), m_handlers.end(), aHandler ) == m_handlers.end() )
        m_handlers.push_back( aHandler );
}


void ORVIL_API_SERVER::DeregisterHandler( API_HANDLER* aHandler )
{
    m_handlers.erase( std::remove( m_handlers.begin(), m_handlers.end(), aHandler ), m_handlers.end() );
}


wxString ORVIL_API_SERVER::SocketFolder()
{
    wxString runtime;

    if( wxGetEnv( wxS( "XDG_RUNTIME_DIR" ), &runtime ) && !runtime.IsEmpty() )
        return runtime + wxS( "/orvil" );

    return wxFileName::GetTempDir() + wxString::Format( wxS( "/orvil-%u" ), static_cast<unsigned>( ::geteuid() ) );
}


bool ORVIL_API_SERVER::Start()
{
    if( Running() )
        return true;

    std::string folder = SocketFolder().utf8_string();

    if( !apiPrivateFolder( folder ) )
    {
        wxLogWarning( wxS( "ORVIL_API_SERVER: cannot use %s as a private socket folder" ), wxString::FromUTF8( folder ) );
        return false;
    }

    std::string path = folder + "/api.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;

    if( path.size() >= sizeof( address.sun_path ) )
    {
        wxLogWarning( wxS( "ORVIL_API_SERVER: socket path too long: %s" ), wxString::FromUTF8( path ) );
        return false;
    }

    int fd = ::socket( AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0 );

    if( fd < 0 )
        return false;

    // A socket file left by an ended run is replaced; one that a live server listens on is kept
    // and this server takes a name of its own.
    std::strncpy( address.sun_path, path.c_str(), sizeof( address.sun_path ) - 1 );

    if( ::access( path.c_str(), F_OK ) == 0 )
    {
        int probe = ::socket( AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0 );
        bool live = probe >= 0 && ::connect( probe, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) == 0;

        if( probe >= 0 )
            ::close( probe );

        if( live )
        {
            path = folder + "/api-" + std::to_string( ::getpid() ) + ".sock";
            std::memset( address.sun_path, 0, sizeof( address.sun_path ) );
            std::strncpy( address.sun_path, path.c_str(), sizeof( address.sun_path ) - 1 );
        }

        ::unlink( path.c_str() );
    }

    mode_t oldMask = ::umask( 0177 );
    bool   bound = ::bind( fd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) == 0;
    ::umask( oldMask );

    if( !bound || ::chmod( path.c_str(), 0600 ) != 0 || ::listen( fd, 16 ) != 0 )
    {
        wxLogWarning( wxS( "ORVIL_API_SERVER: cannot listen on %s: %s" ), wxString::FromUTF8( path ),
                      wxString::FromUTF8( std::strerror( errno ) ) );
        ::close( fd );
        return false;
    }

    m_impl->stopping = false;
    m_impl->listenFd = fd;
    m_socketPath = wxString::FromUTF8( path );
    m_impl->acceptThread = std::thread( [this]() { m_impl->acceptLoop(); } );
    wxLogTrace( API_SERVER_TRACE, wxS( "ORVIL_API_SERVER: listening on %s" ), m_socketPath );
    return true;
}


void ORVIL_API_SERVER::Stop()
{
    if( !Running() )
        return;

    std::vector<std::thread>  threads;
    std::deque<IMPL::PENDING> unserved;

    {
        std::lock_guard<std::mutex> guard( m_impl->lock );
        m_impl->stopping = true;
        ::shutdown( m_impl->listenFd, SHUT_RDWR );

        for( int fd : m_impl->connections )
            ::shutdown( fd, SHUT_RDWR );

        unserved.swap( m_impl->pending );
    }

    for( IMPL::PENDING& request : unserved )
        request.reply->set_value( apiStatusResponse( qoapi::common::AS_NOT_READY, "the server is stopping" ) );

    m_impl->acceptThread.join();

    {
        std::lock_guard<std::mutex> guard( m_impl->lock );
        threads.swap( m_impl->connectionThreads );
    }

    for( std::thread& thread : threads )
        thread.join();

    for( int fd : m_impl->connections )
        ::close( fd );

    m_impl->connections.clear();
    ::close( m_impl->listenFd );
    m_impl->listenFd = -1;
    ::unlink( m_socketPath.utf8_string().c_str() );
    m_socketPath.clear();
}


bool ORVIL_API_SERVER::Running() const
{
    return m_impl->listenFd >= 0;
}


void ORVIL_API_SERVER::ProcessPendingRequests()
{
    for( ;; )
    {
        IMPL::PENDING request;

        {
            std::lock_guard<std::mutex> guard( m_impl->lock );

            if( m_impl->pending.empty() )
                return;

            request = std::move( m_impl->pending.front() );
            m_impl->pending.pop_front();
        }

        qoapi::common::ApiResponse response;

        try
        {
            response = Dispatch( request.request );
        }
        catch( const std::exception& e )
        {
            response = apiStatusResponse( qoapi::common::AS_UNKNOWN, e.what() );
        }

        request.reply->set_value( std::move( response ) );
    }
}


qoapi::common::ApiResponse ORVIL_API_SERVER::Dispatch( const qoapi::common::ApiRequest& aRequest )
{
    if( !m_ready )
        return apiStatusResponse( qoapi::common::AS_NOT_READY, "the program is not ready to reply" );

    std::string typeUrl = aRequest.message().type_url();
    std::string typeName = typeUrl.substr( typeUrl.rfind( '/' ) + 1 );

    for( API_HANDLER* handler : m_handlers )
    {
        if( !handler->Handles( typeName ) )
            continue;

        API_HANDLER::API_RESULT result = handler->Handle( aRequest );

        if( !result )
        {
            qoapi::common::ApiResponse response;
            *response.mutable_status() = result.error();
            return response;
        }

        return *result;
    }

    return apiStatusResponse( qoapi::common::AS_UNHANDLED, "no handler available for request of type " + typeName );
}


API_HANDLER::API_RESULT API_HANDLER::Handle( const qoapi::common::ApiRequest& aRequest ) const
{
    std::string typeUrl = aRequest.message().type_url();
    auto        it = m_handlers.find( typeUrl.substr( typeUrl.rfind( '/' ) + 1 ) );

    if( it == m_handlers.end() )
        return apiStatusResponse( qoapi::common::AS_UNHANDLED, "no handler available for request" );

    return it->second( aRequest );
}
