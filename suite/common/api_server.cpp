/*
 * Serves API requests of local clients over a Unix socket, each message preceded by its length in
 * four bytes, highest first. One thread polls the connections and reads frames; a parsed request
 * goes into pending, a queued call brings the GUI thread to ProcessPendingRequests, and Dispatch
 * finds the handler for its type. The reply goes back through replies, and a write to an eventfd
 * wakes the serving thread to send it. lock guards both queues, while the connections belong to
 * the serving thread alone. Each connection has one request under way at a time. Stop joins the
 * thread before closing the descriptors it polls.
 */
#include <api_server.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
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

/// Bytes read from one connection before the others get their turn.
constexpr size_t API_READ_CHUNK = 64 * 1024;
// With the chunk size this makes at most 16 * 64 KiB = 1 MiB per connection and round.
constexpr int    API_READ_CHUNKS_PER_TURN = 16;

/// How long the accept loop rests when the process has no descriptor or memory to spare.
constexpr int API_ACCEPT_PAUSE_MS = 100;

const wxChar API_SERVER_TRACE[] = wxS( "API_SERVER" );

using API_CLOCK = std::chrono::steady_clock;


std::string apiFrame( const std::string& aBytes )
{
    uint32_t    length = static_cast<uint32_t>( aBytes.size() );
    // Each shift brings one byte of the length to the low end, and the cast keeps just that byte:
    // 258 bytes give the prefix 00 00 01 02.
    std::string frame = { static_cast<char>( length >> 24 ), static_cast<char>( length >> 16 ),
                          static_cast<char>( length >> 8 ), static_cast<char>( length ) };
    frame += aBytes;
    return frame;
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
    // EEXIST is not yet success; the checks below decide whether what is there can be used.
    if( ::mkdir( aPath.c_str(), 0700 ) != 0 && errno != EEXIST )
        return false;

    struct stat info;

    // lstat() does not follow links, so a symbolic link at this path fails the folder test instead
    // of leading elsewhere.
    if( ::lstat( aPath.c_str(), &info ) != 0 || !S_ISDIR( info.st_mode ) || info.st_uid != ::geteuid() )
        return false;

    return ( info.st_mode & 0777 ) == 0700 || ::chmod( aPath.c_str(), 0700 ) == 0;
}
} // namespace


/**
 * One thread serves every connection with poll(): it accepts, reads frames as their bytes arrive,
 * queues parsed requests for the GUI thread and writes the replies that come back. A connection
 * costs a descriptor and its buffers, nothing more, and is closed as soon as it ends.
 */
struct ORVIL_API_SERVER::IMPL
{
    struct PENDING
    {
        // An id and not a pointer or descriptor: the client may be gone when the reply is ready,
        // and the system reuses descriptor numbers, while ids keep counting up.
        uint64_t                  connection = 0;
        qoapi::common::ApiRequest request;
    };

    struct REPLY
    {
        uint64_t    connection;
        std::string frame;
    };

    /// Touched by the serving thread only.
    struct CONNECTION
    {
        enum STATE
        {
            READING, ///< between requests or within one
            WAITING, ///< its request is queued for the GUI thread
            WRITING  ///< its reply is being written
        };

        int               fd = -1;
        STATE             state = READING;
        // May fill over several reads; headerBytes counts what is in and stays at 4 while the body
        // arrives.
        unsigned char     header[4] = {};
        size_t            headerBytes = 0;
        uint32_t          length = 0;
        std::string       body;
        std::string       out;
        // How much of out the socket has taken; writeTo goes on from here.
        size_t            sent = 0;
        // When the connection is given up. Bytes that arrive or leave move it on, and it has no
        // effect while WAITING.
        API_CLOCK::time_point deadline;
        API_CLOCK::time_point idleSince;

        // A header begun but not complete counts as busy, so the shorter crowded limit does not
        // cut a client off within a frame.
        bool idle() const { return state == READING && headerBytes == 0; }
    };

    ORVIL_API_SERVER*   owner = nullptr;
    // Also the mark that Running() tests: set near the end of Start and -1 again after Stop.
    int                 listenFd = -1;
    // The eventfd that ends a poll() early for replies, new limits or a stop. It is -1 while
    // stopped, and code outside the serving thread tests that under lock.
    int                 wakeFd = -1;
    std::atomic<bool>   stopping{ false };
    // The limits are atomic because SetTimeLimits may change them while the serving thread reads
    // them.
    std::atomic<int>    idleLimitMs{ ORVIL_API_SERVER::IDLE_LIMIT_MS };
    std::atomic<int>    stallLimitMs{ ORVIL_API_SERVER::STALL_LIMIT_MS };
    std::atomic<int>    crowdedIdleLimitMs{ ORVIL_API_SERVER::CROWDED_IDLE_LIMIT_MS };
    std::thread         serveThread;
    std::mutex          lock;
    std::deque<PENDING> pending;
    std::vector<REPLY>  replies;
    wxEvtHandler        wake;

    // The serving thread's own.
    std::map<uint64_t, CONNECTION> connections;
    uint64_t                       nextConnection = 1;
    // While accepting fails, the listening socket is left out of poll() until this time.
    API_CLOCK::time_point          acceptResume;
    bool                           acceptFailing = false;
    bool                           crowded = false; ///< no descriptor or memory for a new client

    void serve();
    void wakeServer();
    void acceptAll( API_CLOCK::time_point aNow );
    void takeReplies( API_CLOCK::time_point aNow );
    // False from this method or the next two means the connection is finished. They never close
    // the descriptor themselves; serve or takeReplies does, and erases the entry.
    bool readFrom( uint64_t aId, CONNECTION& aConn, API_CLOCK::time_point aNow );
    bool writeTo( CONNECTION& aConn, API_CLOCK::time_point aNow );
    bool frameDone( uint64_t aId, CONNECTION& aConn, API_CLOCK::time_point aNow );
    void closeAll();

    API_CLOCK::time_point idleDeadline( API_CLOCK::time_point aNow ) const
    {
        return aNow + std::chrono::milliseconds( idleLimitMs.load() );
    }

    API_CLOCK::time_point stallDeadline( API_CLOCK::time_point aNow ) const
    {
        return aNow + std::chrono::milliseconds( stallLimitMs.load() );
    }

    /// When aConn is closed unless something happens; sooner for idle ones while new clients
    /// find no room.
    API_CLOCK::time_point closeAt( const CONNECTION& aConn ) const
    {
        // The minimum keeps crowding from ever extending a deadline. If the deadline is 50 s away
        // and the crowded limit ends in 2 s, the connection goes in 2 s.
        if( crowded && aConn.idle() )
            return std::min( aConn.deadline, aConn.idleSince + std::chrono::milliseconds( crowdedIdleLimitMs.load() ) );

        return aConn.deadline;
    }
};


void ORVIL_API_SERVER::IMPL::wakeServer()
{
    uint64_t one = 1;

    // An eventfd adds up what is written, so several wakes before one read merge into one. If the
    // counter is full the write fails, which does no harm because the descriptor is then readable
    // anyway.
    while( ::write( wakeFd, &one, sizeof( one ) ) < 0 && errno == EINTR )
        ;
}


void ORVIL_API_SERVER::IMPL::acceptAll( API_CLOCK::time_point aNow )
{
    // At most 64 in one round, so a burst of new clients leaves time for the existing ones. The
    // rest keep the listening socket readable for the next poll().
    for( int i = 0; i < 64; ++i )
    {
        int fd = ::accept4( listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK );

        if( fd < 0 )
        {
            // ECONNABORTED concerns one client that gave up before it was accepted; the next in
            // the queue may be fine.
            if( errno == EINTR || errno == ECONNABORTED )
                continue;

            if( errno == EAGAIN || errno == EWOULDBLOCK )
                return;

            // Out of descriptors or memory (or anything else): rest a little and try again, so
            // the socket serves again once connections have ended.
            if( !acceptFailing )
            {
                // Logged for the first failure of a row only; the next successful accept clears
                // acceptFailing.
                wxLogWarning( wxS( "ORVIL_API_SERVER: cannot accept a connection: %s" ),
                              wxString::FromUTF8( std::strerror( errno ) ) );
            }

            acceptFailing = true;
            crowded = errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == ENOBUFS;
            acceptResume = aNow + std::chrono::milliseconds( API_ACCEPT_PAUSE_MS );
            return;
        }

        acceptFailing = false;
        crowded = false;

        // The kernel supplies these credentials, so the check does not rest on anything the client
        // sends.
        struct ucred peer;
        socklen_t    size = sizeof( peer );

        if( ::getsockopt( fd, SOL_SOCKET, SO_PEERCRED, &peer, &size ) != 0 || peer.uid != ::geteuid() )
        {
            // Another user's connection is closed unanswered.
            wxLogTrace( API_SERVER_TRACE, wxS( "ORVIL_API_SERVER: refused a connection of another user" ) );
            ::close( fd );
            continue;
        }

        CONNECTION& conn = connections[nextConnection++];
        conn.fd = fd;
        conn.deadline = idleDeadline( aNow );
        conn.idleSince = aNow;
    }
}


bool ORVIL_API_SERVER::IMPL::frameDone( uint64_t aId, CONNECTION& aConn, API_CLOCK::time_point aNow )
{
    PENDING request;
    request.connection = aId;
    bool parsed = request.request.ParseFromString( aConn.body );

    aConn.headerBytes = 0;
    aConn.length = 0;
    // Swapping with an empty string gives the memory back, up to 64 MiB for a large frame, where
    // clear() may keep it for as long as the connection lives.
    std::string().swap( aConn.body );

    if( !parsed )
    {
        // The bad frame was read to its end, so the stream is still in step and the connection
        // stays open for another request.
        aConn.out = apiFrame( apiStatusResponse( qoapi::common::AS_BAD_REQUEST, "could not parse request" )
                                      .SerializeAsString() );
        aConn.sent = 0;
        aConn.state = CONNECTION::WRITING;
        return writeTo( aConn, aNow );
    }

    {
        std::lock_guard<std::mutex> guard( lock );
        // Queued before the GUI thread is called, so that the call finds it.
        pending.push_back( std::move( request ) );
    }

    // Stops further reading until the reply is out. Replies are taken by this same thread, so none
    // can come in before the state is set.
    aConn.state = CONNECTION::WAITING;

    // Queued calls die with the wake handler, which the server owns.
    wake.CallAfter( [this]() { owner->ProcessPendingRequests(); } );
    return true;
}


bool ORVIL_API_SERVER::IMPL::readFrom( uint64_t aId, CONNECTION& aConn, API_CLOCK::time_point aNow )
{
    char chunk[API_READ_CHUNK];

    // Ends early once a request is queued. After a frame that could not be parsed and whose answer
    // went out in full, the state is READING again and the next frame may follow in the same turn.
    for( int turn = 0; turn < API_READ_CHUNKS_PER_TURN && aConn.state == CONNECTION::READING; ++turn )
    {
        // Never past the frame: the bytes of the next request wait for this one's reply.
        size_t  want = aConn.headerBytes < 4 ? 4 - aConn.headerBytes
                                              : std::min<size_t>( sizeof( chunk ), aConn.length - aConn.body.size() );
        // A body of 100000 bytes asks for 65536 first and, if all of them came, for 34464 next.
        ssize_t got = ::recv( aConn.fd, chunk, want, 0 );

        if( got < 0 && errno == EINTR )
            continue;

        // Nothing more for now: header and body keep what they have, and the next POLLIN goes on
        // from there.
        if( got < 0 && ( errno == EAGAIN || errno == EWOULDBLOCK ) )
            return true;

        // The peer closed, or the connection failed; a frame cut short goes with it.
        if( got <= 0 )
            return false;

        // Moves with every read, so the limit is on silence within a frame and not on its total
        // time.
        aConn.deadline = stallDeadline( aNow );

        if( aConn.headerBytes < 4 )
        {
            std::memcpy( aConn.header + aConn.headerBytes, chunk, static_cast<size_t>( got ) );
            aConn.headerBytes += static_cast<size_t>( got );

            if( aConn.headerBytes < 4 )
                continue;

            // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more
            // would not fit after moving up by 24 bits.
            aConn.length = ( uint32_t( aConn.header[0] ) << 24 ) | ( uint32_t( aConn.header[1] ) << 16 )
                           | ( uint32_t( aConn.header[2] ) << 8 ) | uint32_t( aConn.header[3] );

            if( aConn.length > API_MAX_MESSAGE_BYTES )
                return false;
        }
        else
        {
            // The body grows with what has arrived, never with what was declared.
            aConn.body.append( chunk, static_cast<size_t>( got ) );
        }

        // Also reached right after the header, so a declared length of 0 is complete at once.
        // Otherwise the next recv() would ask for 0 bytes, and its result of 0 would look like a
        // closed peer.
        if( aConn.body.size() == aConn.length && !frameDone( aId, aConn, aNow ) )
            return false;
    }

    return true;
}


bool ORVIL_API_SERVER::IMPL::writeTo( CONNECTION& aConn, API_CLOCK::time_point aNow )
{
    while( aConn.sent < aConn.out.size() )
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; the SIGPIPE sent without it
        // would by default end the program.
        ssize_t sent = ::send( aConn.fd, aConn.out.data() + aConn.sent, aConn.out.size() - aConn.sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT );

        if( sent < 0 && errno == EINTR )
            continue;

        // The socket's buffer is full: the state stays WRITING, and serve calls again on POLLOUT.
        if( sent < 0 && ( errno == EAGAIN || errno == EWOULDBLOCK ) )
            return true;

        if( sent <= 0 )
            return false;

        aConn.sent += static_cast<size_t>( sent );
        aConn.deadline = stallDeadline( aNow );
    }

    std::string().swap( aConn.out );
    aConn.sent = 0;
    // The next request may have been waiting in the socket already; from here on it is read, and
    // the idle limit applies until its first byte.
    aConn.state = CONNECTION::READING;
    aConn.deadline = idleDeadline( aNow );
    aConn.idleSince = aNow;
    return true;
}


void ORVIL_API_SERVER::IMPL::takeReplies( API_CLOCK::time_point aNow )
{
    std::vector<REPLY> ready;

    {
        std::lock_guard<std::mutex> guard( lock );
        // Swapped out under the lock, so the sends below do not hold up the GUI thread.
        ready.swap( replies );
    }

    for( REPLY& reply : ready )
    {
        auto it = connections.find( reply.connection );

        // The client went away while its request was served.
        if( it == connections.end() || it->second.state != CONNECTION::WAITING )
            continue;

        CONNECTION& conn = it->second;
        conn.out = std::move( reply.frame );
        conn.sent = 0;
        conn.state = CONNECTION::WRITING;
        conn.deadline = stallDeadline( aNow );

        // Tried at once; only what the socket does not take now waits for POLLOUT.
        if( !writeTo( conn, aNow ) )
        {
            ::close( conn.fd );
            connections.erase( it );
        }
    }
}


void ORVIL_API_SERVER::IMPL::closeAll()
{
    // Sent to WAITING connections only. In the WRITING state it would land inside a reply that is
    // partly sent.
    std::string unserved = apiFrame(
            apiStatusResponse( qoapi::common::AS_NOT_READY, "the server is stopping" ).SerializeAsString() );

    for( auto& [id, conn] : connections )
    {
        // A client still waiting is told, as far as its socket takes it without waiting.
        if( conn.state == CONNECTION::WAITING )
            ::send( conn.fd, unserved.data(), unserved.size(), MSG_NOSIGNAL | MSG_DONTWAIT );

        ::close( conn.fd );
    }

    connections.clear();
}


void ORVIL_API_SERVER::IMPL::serve()
{
    std::vector<pollfd>   polls;
    std::vector<uint64_t> ids;

    while( !stopping )
    {
        API_CLOCK::time_point now = API_CLOCK::now();
        bool                  accepting = !acceptFailing || now >= acceptResume;
        // An upper bound for the wait when no deadline comes sooner.
        API_CLOCK::time_point wakeAt = now + std::chrono::seconds( 60 );

        polls.clear();
        ids.clear();
        // The order matters below: polls[0] is the wake descriptor, polls[1] the listening socket,
        // and polls[i + 2] belongs to ids[i].
        polls.push_back( { wakeFd, POLLIN, 0 } );
        // poll() skips a negative descriptor, which keeps the second place filled while accepting
        // rests.
        polls.push_back( { accepting ? listenFd : -1, POLLIN, 0 } );

        if( !accepting )
            wakeAt = std::min( wakeAt, acceptResume );

        for( auto& [id, conn] : connections )
        {
            // Even with no events asked for, poll() reports errors and hang-ups, so a client that
            // leaves while WAITING is noticed.
            short events = conn.state == CONNECTION::READING   ? POLLIN
                           : conn.state == CONNECTION::WRITING ? POLLOUT
                                                               : 0;
            polls.push_back( { conn.fd, events, 0 } );
            ids.push_back( id );

            // A request being served has no time limit: the GUI thread answers it when it can.
            if( conn.state != CONNECTION::WAITING )
                wakeAt = std::min( wakeAt, closeAt( conn ) );
        }

        // The cast cuts off fractions, hence the 1: with 0.4 ms left, a wait of 0 would return
        // early and the loop would spin until the deadline. 2.7 ms becomes 3. A deadline already
        // past ends up no lower than 0.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>( wakeAt - now ).count() + 1;
        int  ready = ::poll( polls.data(), polls.size(), static_cast<int>( std::max<long long>( wait, 0 ) ) );

        // A failing poll() returns at once, so without this pause the loop would take a whole
        // processor.
        if( ready < 0 && errno != EINTR )
            std::this_thread::sleep_for( std::chrono::milliseconds( API_ACCEPT_PAUSE_MS ) );

        if( stopping )
            break;

        now = API_CLOCK::now();

        if( ready > 0 && ( polls[0].revents & POLLIN ) )
        {
            // One read empties the counter. It comes before takeReplies, so a reply added in
            // between wakes the next poll(); the other way round its signal could be lost.
            uint64_t count;

            while( ::read( wakeFd, &count, sizeof( count ) ) < 0 && errno == EINTR )
                ;

            takeReplies( now );
        }

        if( ready > 0 && polls[1].fd >= 0 && ( polls[1].revents & POLLIN ) )
        {
            // An exception that left the thread's function would end the program, so it is treated
            // like a failed accept.
            try
            {
                acceptAll( now );
            }
            catch( const std::exception& )
            {
                acceptFailing = true;
                acceptResume = now + std::chrono::milliseconds( API_ACCEPT_PAUSE_MS );
            }
        }

        // Goes by the ids polled in this round: takeReplies may have erased some since, and
        // connections just accepted have no entry in polls yet.
        for( size_t i = 0; i < ids.size(); ++i )
        {
            auto it = connections.find( ids[i] );

            if( it == connections.end() )
                continue;

            CONNECTION& conn = it->second;
            short       revents = polls[i + 2].revents;
            bool        keep = true;

            try
            {
                // For a reading connection POLLHUP alone is not the end: bytes sent before the
                // peer closed can still be read, and recv() returns 0 after them.
                if( revents & ( POLLERR | POLLNVAL ) )
                    keep = false;
                else if( conn.state == CONNECTION::READING && ( revents & ( POLLIN | POLLHUP ) ) )
                    keep = readFrom( ids[i], conn, now );
                else if( conn.state == CONNECTION::WRITING && ( revents & ( POLLOUT | POLLHUP ) ) )
                    keep = writeTo( conn, now );
                else if( revents & POLLHUP )
                    keep = false; // gone while its request is served: the reply has nowhere to go
                else if( conn.state != CONNECTION::WAITING && now >= closeAt( conn ) )
                    keep = false; // idle too long, or stalled within a frame or a reply
            }
            catch( const std::exception& e )
            {
                // Out of memory for this client's frame: it alone is dropped.
                wxLogTrace( API_SERVER_TRACE, wxS( "ORVIL_API_SERVER: %s" ), wxString::FromUTF8( e.what() ) );
                keep = false;
            }

            if( !keep )
            {
                wxLogTrace( API_SERVER_TRACE, wxS( "ORVIL_API_SERVER: closed connection %llu" ),
                            static_cast<unsigned long long>( ids[i] ) );
                ::close( conn.fd );
                connections.erase( it );
            }
        }
    }

    closeAll();
}


ORVIL_API_SERVER::ORVIL_API_SERVER() :
        m_ready( false ),
        m_impl( std::make_unique<IMPL>() )
{
    m_impl->owner = this;
}


ORVIL_API_SERVER::~ORVIL_API_SERVER()
{
    // A std::thread destroyed while still joinable ends the program, so the serving thread is
    // joined while m_impl exists.
    Stop();
}


// Null and repeated handlers are ignored. The list holds plain pointers, so a handler has to be
// deregistered before it is destroyed; Dispatch asks in order of registration.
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

    // The user id keeps users apart in a shared folder: with /tmp and user 1000 this gives
    // /tmp/orvil-1000.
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

    // The path needs room for its end mark: sun_path has 108 bytes on Linux, so 107 characters
    // still fit and 108 do not.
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
        // connect() is refused when the file's server has ended, so success shows that one is
        // listening.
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

    // The mask makes bind() create the file with 0600 from the first moment. It applies to the
    // whole process and is therefore put back right after.
    mode_t oldMask = ::umask( 0177 );
    bool   bound = ::bind( fd, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) ) == 0;
    ::umask( oldMask );

    // The listening socket must not block, or acceptAll would hang once the queue is empty instead
    // of ending on EAGAIN.
    if( !bound || ::chmod( path.c_str(), 0600 ) != 0 || ::listen( fd, 64 ) != 0
        || ::fcntl( fd, F_SETFL, ::fcntl( fd, F_GETFL ) | O_NONBLOCK ) != 0 )
    {
        wxLogWarning( wxS( "ORVIL_API_SERVER: cannot listen on %s: %s" ), wxString::FromUTF8( path ),
                      wxString::FromUTF8( std::strerror( errno ) ) );
        ::close( fd );
        return false;
    }

    int wakeFd = ::eventfd( 0, EFD_CLOEXEC | EFD_NONBLOCK );

    if( wakeFd < 0 )
    {
        ::close( fd );
        ::unlink( path.c_str() );
        return false;
    }

    // IMPL outlives a stop, so flags left by an earlier run are reset. All this comes before the
    // thread starts, because serve reads the descriptors without the lock.
    m_impl->stopping = false;
    m_impl->listenFd = fd;
    m_impl->wakeFd = wakeFd;
    m_impl->acceptFailing = false;
    m_impl->crowded = false;
    m_impl->replies.clear();
    m_socketPath = wxString::FromUTF8( path );
    m_impl->serveThread = std::thread( [this]() { m_impl->serve(); } );
    wxLogTrace( API_SERVER_TRACE, wxS( "ORVIL_API_SERVER: listening on %s" ), m_socketPath );
    return true;
}


void ORVIL_API_SERVER::Stop()
{
    if( !Running() )
        return;

    // The flag comes before the wake: serve tests it as soon as poll() returns, and without the
    // wake the join could last as long as the current wait.
    m_impl->stopping = true;
    m_impl->wakeServer();
    m_impl->serveThread.join();

    {
        // wakeFd is closed under the lock because SetTimeLimits and ProcessPendingRequests test
        // and use it under the same lock; they could otherwise write to a closed number or one
        // given out again.
        std::lock_guard<std::mutex> guard( m_impl->lock );
        m_impl->pending.clear();
        m_impl->replies.clear();
        ::close( m_impl->wakeFd );
        m_impl->wakeFd = -1;
    }

    ::close( m_impl->listenFd );
    m_impl->listenFd = -1;
    ::unlink( m_socketPath.utf8_string().c_str() );
    m_socketPath.clear();
}


void ORVIL_API_SERVER::SetTimeLimits( int aIdleMs, int aStallMs, int aCrowdedIdleMs )
{
    m_impl->idleLimitMs = aIdleMs;
    m_impl->stallLimitMs = aStallMs;
    m_impl->crowdedIdleLimitMs = aCrowdedIdleMs;

    std::lock_guard<std::mutex> guard( m_impl->lock );

    // Lets a running server work out its wait anew. Deadlines already set stay as they are; only
    // the crowded limit, which closeAt adds on each call, reaches connections that are idle now.
    if( m_impl->wakeFd >= 0 )
        m_impl->wakeServer();
}


bool ORVIL_API_SERVER::Running() const
{
    return m_impl->listenFd >= 0;
}


void ORVIL_API_SERVER::ProcessPendingRequests()
{
    // Empties the queue, so one queued call may serve several requests and the later calls find
    // nothing and return.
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
            // Runs without the lock, so the serving thread can go on queueing requests and taking
            // replies during a slow handler.
            response = Dispatch( request.request );
        }
        catch( const std::exception& e )
        {
            // An exception has to become a reply too, because a WAITING connection has no time
            // limit and its client would wait on.
            response = apiStatusResponse( qoapi::common::AS_UNKNOWN, e.what() );
        }

        std::lock_guard<std::mutex> guard( m_impl->lock );

        // Stopped meanwhile: the connection is gone.
        if( m_impl->wakeFd < 0 )
            return;

        m_impl->replies.push_back( { request.connection, apiFrame( response.SerializeAsString() ) } );
        m_impl->wakeServer();
    }
}


qoapi::common::ApiResponse ORVIL_API_SERVER::Dispatch( const qoapi::common::ApiRequest& aRequest )
{
    if( !m_ready )
        return apiStatusResponse( qoapi::common::AS_NOT_READY, "the program is not ready to reply" );

    std::string typeUrl = aRequest.message().type_url();
    // "host/demo.Ping" gives "demo.Ping". Without a slash rfind() returns npos, adding 1 wraps to
    // 0, and the whole text is the name.
    std::string typeName = typeUrl.substr( typeUrl.rfind( '/' ) + 1 );

    for( API_HANDLER* handler : m_handlers )
    {
        if( !handler->Handles( typeName ) )
            continue;

        API_HANDLER::API_RESULT result = handler->Handle( aRequest );

        // The first handler that claims the type decides: its error goes back as the reply and no
        // other handler is asked.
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

    // Answered here as well, since a caller may come without having asked Handles first.
    if( it == m_handlers.end() )
        return apiStatusResponse( qoapi::common::AS_UNHANDLED, "no handler available for request" );

    return it->second( aRequest );
}
