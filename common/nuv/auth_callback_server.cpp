#include <nuv/auth_callback_server.h>

#include <wx/socket.h>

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

void writeAll( wxSocketBase& aSocket, const std::string& aBytes )
{
    aSocket.Write( aBytes.data(), static_cast<wxUint32>( aBytes.size() ) );
}
} // namespace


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
    Unbind( wxEVT_SOCKET, &AUTH_CALLBACK_SERVER::OnSocketEvent, this );
    closeServer();
}


bool AUTH_CALLBACK_SERVER::Start()
{
    wxIPV4address address;
    address.Hostname( wxS( "127.0.0.1" ) );
    address.Service( 0 );

    auto* server = new wxSocketServer( address, wxSOCKET_REUSEADDR );

    if( !server->IsOk() )
    {
        server->Destroy();
        return false;
    }

    server->SetEventHandler( *this );
    server->SetNotify( wxSOCKET_CONNECTION_FLAG );
    server->Notify( true );

    wxIPV4address local;

    if( server->GetLocal( local ) )
        m_port = static_cast<uint16_t>( local.Service() );

    Unbind( wxEVT_SOCKET, &AUTH_CALLBACK_SERVER::OnSocketEvent, this );
    Bind( wxEVT_SOCKET, &AUTH_CALLBACK_SERVER::OnSocketEvent, this );

    closeServer();
    m_server = server;

    if( m_port == 0 )
    {
        closeServer();
        return false;
    }

    m_timer.StartOnce( TIMEOUT_MS );
    return true;
}


std::string AUTH_CALLBACK_SERVER::GetRedirectUri( const std::string& aSuffix )
{
    m_redirectPath = aSuffix.empty() ? std::string( "/callback" ) : "/callback/" + aSuffix;
    return "http://127.0.0.1:" + std::to_string( m_port ) + m_redirectPath;
}


void AUTH_CALLBACK_SERVER::OnSocketEvent( wxSocketEvent& aEvent )
{
    if( !m_server || aEvent.GetSocketEvent() != wxSOCKET_CONNECTION )
        return;

    wxSocketBase* connection = m_server->Accept( false );

    if( !connection )
        return;

    ParseRequest( *connection );
    connection->Destroy();
}


void AUTH_CALLBACK_SERVER::OnTimeout( wxTimerEvent& aEvent )
{
    closeServer();
}


bool AUTH_CALLBACK_SERVER::IsUsableRequest( const std::string& aMethod, const std::string& aTarget ) const
{
    if( aMethod != "GET" )
        return false;

    std::string path = aTarget.substr( 0, aTarget.find( '?' ) );
    bool        pathOk = path == m_redirectPath;

    for( const std::string& part : m_extraPaths )
        pathOk = pathOk || path.find( part ) != std::string::npos;

    if( !pathOk )
        return false;

    std::map<std::string, std::string> query = NUV::ParseQueryParams( aTarget );
    auto                               state = query.find( "state" );

    return state == query.end() || ( !m_state.empty() && state->second == m_state );
}


void AUTH_CALLBACK_SERVER::ParseRequest( wxSocketBase& aSocket )
{
    // Blocking waits: the GUI must not run other handlers (another connection) in the middle.
    aSocket.SetTimeout( 5 );
    aSocket.SetFlags( wxSOCKET_BLOCK );

    std::string head;
    head.reserve( HEAD_LIMIT );
    char chunk[512];

    while( aSocket.IsConnected() && aSocket.WaitForRead( 1 ) )
    {
        aSocket.Read( chunk, sizeof( chunk ) );
        size_t count = aSocket.LastReadCount();

        if( count == 0 )
            break;

        head.append( chunk, count );

        if( head.size() > HEAD_LIMIT || head.find( "\r\n\r\n" ) != std::string::npos )
            break;
    }

    std::string line = head.substr( 0, head.find( "\r\n" ) );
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

    wxString url;

    if( words.size() >= 2 )
        url = wxString::FromUTF8( "http://127.0.0.1:" + std::to_string( m_port ) + words[1] );

    // A target that is not UTF-8 gives no text and is refused as well.
    if( url.empty() || !IsUsableRequest( words[0], words[1] ) )
    {
        SendErrorPage( aSocket );
        return;
    }

    SendSuccessPage( aSocket );
    Finish( url );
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


void AUTH_CALLBACK_SERVER::SendSuccessPage( wxSocketBase& aSocket )
{
    writeAll( aSocket, SuccessResponseHead( SuccessPage().size() ) );
    writeAll( aSocket, SuccessPage() );
    aSocket.Close();
}


void AUTH_CALLBACK_SERVER::SendErrorPage( wxSocketBase& aSocket )
{
    writeAll( aSocket, ERROR_RESPONSE );
    aSocket.Close();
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
    if( !m_server )
        return;

    m_server->Notify( false );
    m_server->Destroy();
    m_server = nullptr;
}
