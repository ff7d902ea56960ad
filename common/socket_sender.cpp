/*
 * Hands texts to a worker thread that sends them to a port of this machine, through one shared
 * sender made at the first send. A single slot, guarded by m_mutex, carries the message, and
 * m_messageReady marks it as taken from Send until delivery has ended. Shutdown sets its flag
 * under the same mutex, wakes the worker and joins it.
 */
#include <socket_sender.h>

#include <memory>

#include <wx/socket.h>
#include <wx/thread.h>

namespace
{
const wxString s_localHost = wxS( "localhost" );

std::unique_ptr<ASYNC_SOCKET_HOLDER>& holder()
{
    // Destroyed at exit like an explicit shutdown.
    static std::unique_ptr<ASYNC_SOCKET_HOLDER> s_holder;
    return s_holder;
}

wxIPV4address loopback( int aPort )
{
    wxIPV4address addr;
    addr.Hostname( s_localHost );
    // Only the low 16 bits count: 70000 becomes port 4464.
    addr.Service( static_cast<unsigned short>( aPort & 0xFFFF ) );
    return addr;
}
} // namespace


ASYNC_SOCKET_HOLDER::ASYNC_SOCKET_HOLDER() :
        m_port( 0 ),
        m_messageReady( false ),
        m_shutdown( false )
{
    // The toolkit's socket layer must be readied on the main thread before a worker uses it.
    if( wxThread::IsMain() && !wxSocketBase::IsInitialized() )
        wxSocketBase::Initialize();

    wxSocketClient* probe = new wxSocketClient( wxSOCKET_NONE );
    probe->Connect( loopback( 4242 ), false );
    probe->Close();
    delete probe;

    // Started in the body, when the mutex and the condition variable exist: they are declared
    // after m_worker and so are built later.
    m_worker = std::thread( &ASYNC_SOCKET_HOLDER::RunWorker, this );
}


ASYNC_SOCKET_HOLDER::~ASYNC_SOCKET_HOLDER()
{
    Shutdown();
}


bool ASYNC_SOCKET_HOLDER::Send( int aPort, const std::string& aMessage )
{
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        if( m_messageReady || m_shutdown )
            return false;

        m_port = aPort;
        m_message = aMessage;
        m_messageReady = true;
    }

    m_wakeUp.notify_one();
    return true;
}


void ASYNC_SOCKET_HOLDER::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_shutdown = true;
    }

    m_wakeUp.notify_one();

    // A thread cannot join itself. After a first shutdown the worker is no longer joinable, so the
    // destructor's call passes by.
    if( m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id() )
        m_worker.join();
}


void ASYNC_SOCKET_HOLDER::RunWorker()
{
    std::unique_lock<std::mutex> lock( m_mutex );

    while( !m_shutdown )
    {
        // The predicate covers wake-ups without cause and a message queued before the wait began.
        m_wakeUp.wait( lock, [this]() { return m_messageReady || m_shutdown; } );

        if( m_shutdown )
            break;

        // Copied so that the lock is free during the slow delivery; Send then answers false at
        // once instead of waiting.
        int         port = m_port;
        std::string message = m_message;
        lock.unlock();

        deliver( port, message );

        lock.lock();
        m_messageReady = false;
    }
}


void ASYNC_SOCKET_HOLDER::deliver( int aPort, const std::string& aMessage )
{
    wxSocketClient* client = new wxSocketClient( wxSOCKET_BLOCK );
    client->SetTimeout( 1 );
    bool connected = client->Connect( loopback( aPort ), false );

    // A refused connection fails at once; only one in progress is waited for.
    if( !connected && client->LastError() == wxSOCKET_WOULDBLOCK )
        connected = client->WaitOnConnect( 0, 250 );

    if( connected && client->IsOk() && client->IsConnected() )
    {
        // The write takes what the socket accepts at once and does not wait for the reader.
        client->SetFlags( wxSOCKET_NOWAIT );
        client->Write( aMessage.data(), aMessage.size() );
    }

    client->Close();
    // Deleted here, not scheduled: the deferred deletion list belongs to the GUI thread.
    delete client;
}


bool SendCommandToPort( int aPort, const std::string& aMessage )
{
    if( !holder() )
        holder() = std::make_unique<ASYNC_SOCKET_HOLDER>();

    return holder()->Send( aPort, aMessage );
}


void ShutdownSocketSender()
{
    // Moved out first, so a later send builds a new sender.
    std::unique_ptr<ASYNC_SOCKET_HOLDER> old = std::move( holder() );

    if( old )
        old->Shutdown();
}
