#include <qoway_player.h>

#include <wx/evtloop.h>
#include <wx/log.h>
#include <algorithm>

#include <wx/socket.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace
{
const wxString s_playerHost = wxS( "localhost" );

// Shared by every frame: the handlers run one at a time on the GUI thread. Holds the first byte
// received, up to RECEIVE_MORE further bytes and the terminating NUL.
constexpr size_t RECEIVE_MORE = 4094;
char             s_receiveBuffer[1 + RECEIVE_MORE + 1];

// Destroy() rather than delete: events already queued for a socket must not reach freed memory.
void destroySocket( wxSocketBase* aSocket )
{
    aSocket->Notify( false );
    aSocket->Destroy();
}
} // namespace


wxBEGIN_EVENT_TABLE( QOWAY_PLAYER, EDA_BASE_FRAME )
    EVT_QOWAY( QOWAY_PLAYER::OnMailEvent )
    EVT_SOCKET( QOWAY_PLAYER::ID_SOCKET_SERVER, QOWAY_PLAYER::OnSocketAccept )
    EVT_SOCKET( QOWAY_PLAYER::ID_SOCKET_CLIENT, QOWAY_PLAYER::OnSockRequest )
wxEND_EVENT_TABLE()


QOWAY_PLAYER::QOWAY_PLAYER( QOWAY* aQoway, wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                            const wxPoint& aPos, const wxSize& aSize, long aStyle,
                            const wxString& aFrameName, const EDA_IU_SCALE& aIuScale ) :
        EDA_BASE_FRAME( aParent, aFrameType, aTitle, aPos, aSize, aStyle, aFrameName, aQoway, aIuScale ),
        m_modal( false ),
        m_modalLoop( nullptr ),
        m_modalRetVal( false ),
        m_socketServer( nullptr )
{
}


QOWAY_PLAYER::~QOWAY_PLAYER()
{
    if( m_socketServer )
    {
        destroySocket( m_socketServer );
        m_socketServer = nullptr;
    }

    for( wxSocketBase* socket : m_clientSockets )
        destroySocket( socket );

    m_clientSockets.clear();
}


bool QOWAY_PLAYER::Destroy()
{
    // The switchboard must forget the frame while the window still exists.
    Qoway().PlayerDidClose( GetFrameType() );

    return EDA_BASE_FRAME::Destroy();
}


void QOWAY_PLAYER::OnMailEvent( QOWAY_MAIL_EVENT& aEvent )
{
    QowayMailIn( aEvent );
}


// Both bases declare these two: the frame base's are the ones that act.
void QOWAY_PLAYER::ShowChangedLanguage()
{
    EDA_BASE_FRAME::ShowChangedLanguage();
}


void QOWAY_PLAYER::CommonSettingsChanged( int aFlags )
{
    EDA_BASE_FRAME::CommonSettingsChanged( aFlags );
}


bool QOWAY_PLAYER::ShowModal( wxString* aResult, wxWindow* aFocusWindowAfter )
{
    wxASSERT_MSG( IsModal(), wxS( "ShowModal() shouldn't be called on non-modal frame" ) );

    Show( true );
    Raise();
    SetFocus();

    // Windows may go away while the loop runs: hold them weakly.
    wxWindowRef focusAfter( aFocusWindowAfter );
    wxWindowRef disabled;

    for( wxWindow* parent = GetParent(); parent; parent = parent->GetParent() )
    {
        if( parent->IsTopLevel() )
        {
            disabled = parent;
            parent->Disable();
            break;
        }
    }

    wxGUIEventLoop loop;
    m_modalLoop = &loop;
    loop.Run();

    if( disabled )
    {
        disabled->Enable();
        disabled->Raise();
    }

    if( aResult && aResult != &m_modalResult )
        *aResult = m_modalResult;

    if( focusAfter )
    {
        focusAfter->Raise();
        wxSafeYield( nullptr, true );

        if( focusAfter )
            focusAfter->SetFocus();
    }

    m_modalLoop = nullptr;
    return m_modalRetVal;
}


void QOWAY_PLAYER::FinishModal( bool aRetVal, const wxString& aResult )
{
    m_modalRetVal = aRetVal;
    m_modalResult = aResult;

    if( m_modalLoop )
    {
        // Also right when a nested loop runs above ours: that one ends first.
        m_modalLoop->ScheduleExit( 0 );
        m_modalLoop = nullptr;
    }

    Show( false );
}


void QOWAY_PLAYER::StartSocketServer( int aPort, bool aLocalOnly )
{
    // Commands come from programs on this machine only: the server never listens on other
    // addresses, whatever the caller asks.
    wxUnusedVar( aLocalOnly );

    wxIPV4address addr;
    addr.Service( static_cast<unsigned short>( aPort ) );
    addr.Hostname( s_playerHost );

    if( !addr.IsLocalHost() )
        addr.Hostname( wxS( "127.0.0.1" ) );

    if( m_socketServer )
        destroySocket( m_socketServer );

    m_socketServer = new wxSocketServer( addr );
    m_socketServer->SetNotify( wxSOCKET_CONNECTION_FLAG );
    m_socketServer->SetEventHandler( *this, ID_SOCKET_SERVER );
    m_socketServer->Notify( true );
}


void QOWAY_PLAYER::OnSocketAccept( wxSocketEvent& aEvent )
{
    // A server replaced since the event was queued is no longer ours to serve.
    if( !m_socketServer || aEvent.GetSocket() != m_socketServer )
        return;

    wxSocketBase* client = m_socketServer->Accept( true );

    if( !client )
        return;

    // Reads take what has arrived and never wait: a peer cannot stall the GUI.
    client->SetFlags( wxSOCKET_NOWAIT );

    m_clientSockets.push_back( client );
    client->Notify( true );
    client->SetEventHandler( *this, ID_SOCKET_CLIENT );
    client->SetNotify( wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG );
}


void QOWAY_PLAYER::OnSockRequest( wxSocketEvent& aEvent )
{
    switch( aEvent.GetSocketEvent() )
    {
    case wxSOCKET_INPUT:
    {
        wxSocketBase* socket = aEvent.GetSocket();

        if( !socket )
            return;

        socket->Read( s_receiveBuffer, 1 );

        if( socket->LastCount() == 0 )
            return;

        socket->Read( s_receiveBuffer + 1, RECEIVE_MORE );
        s_receiveBuffer[1 + socket->LastCount()] = '\0';

        HandleRemoteCommand( s_receiveBuffer );
        break;
    }

    case wxSOCKET_LOST:
    {
        // A finished connection goes with its socket.
        wxSocketBase* socket = aEvent.GetSocket();
        auto          it = std::find( m_clientSockets.begin(), m_clientSockets.end(), socket );

        if( socket && it != m_clientSockets.end() )
        {
            m_clientSockets.erase( it );
            destroySocket( socket );
        }

        break;
    }

    default:
        wxLogError( wxS( "EDA_DRAW_FRAME::OnSockRequest() error: Invalid event !" ) );
        break;
    }
}
