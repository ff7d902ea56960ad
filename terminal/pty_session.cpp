#include "pty_session.h"

#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>
#include <wx/base64.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "pty_handler.h"

namespace
{
const char* const SHELL_NOT_RUNNING = "Error: Shell not running";
const char* const TIMED_OUT = "Error: Command execution timed out";
const char* const SHELL_EXITED = "Error: Shell process exited";
const char* const REPLACED = "Error: Command replaced by a newer command";
const char* const TERMINAL_CLOSED = "Error: Terminal closed";

/// A terminal size member; a wrong type throws, a size no terminal has too.
int sizeMember( const nlohmann::json& aMessage, const char* aKey, int aDefault )
{
    int value = aMessage.value( aKey, aDefault );

    if( value < 1 || value > 10000 )
        throw std::out_of_range( std::string( aKey ) + " out of range" );

    return value;
}


/// aText in single quotes for a POSIX shell.
std::string shellQuote( const std::string& aText )
{
    std::string out = "'";

    for( char c : aText )
    {
        if( c == '\'' )
            out += "'\\''";
        else
            out += c;
    }

    return out + "'";
}


/// Removes line breaks at the end; a pseudo-terminal ends lines with a carriage return too.
void trimLineBreaks( std::string& aText )
{
    while( !aText.empty() && aText.back() == '\n' )
    {
        aText.pop_back();

        if( !aText.empty() && aText.back() == '\r' )
            aText.pop_back();
    }
}
} // namespace


PTY_SESSION::PTY_SESSION( PAGE aPage ) :
        m_page( std::move( aPage ) ),
        m_cols( 80 ),
        m_rows( 24 ),
        m_pageReady( false ),
        m_shellRequested( false ),
        m_focusPending( false ),
        m_shellStarted( false ),
        m_agentCapturing( false ),
        m_captureStarted( false ),
        m_commandCount( 0 ),
        m_agentTimeoutMs( AGENT_TIMEOUT_MS ),
        m_agentTimer( this ),
        m_titleTimer( this )
{
    Bind( wxEVT_PTY_DATA, &PTY_SESSION::OnPtyData, this );
    Bind( wxEVT_PTY_EXIT, &PTY_SESSION::OnPtyExit, this );
    Bind( wxEVT_TIMER, &PTY_SESSION::OnAgentTimeout, this, m_agentTimer.GetId() );
    Bind( wxEVT_TIMER, &PTY_SESSION::OnTitleUpdate, this, m_titleTimer.GetId() );
}


PTY_SESSION::~PTY_SESSION()
{
    StopTimers();
    Shutdown();
}


void PTY_SESSION::StopTimers()
{
    m_titleTimer.Stop();
    m_agentTimer.Stop();
}


void PTY_SESSION::Shutdown()
{
    if( m_pty )
        m_pty->Stop();

    // Nobody may wait for an answer that will never come.
    answerAgent( TERMINAL_CLOSED, false );

    if( RECEIVER parked = std::move( m_pendingAgentCallback ) )
    {
        m_pendingAgentCallback = nullptr;
        parked( TERMINAL_CLOSED, false );
    }
}


bool PTY_SESSION::StartShell()
{
    m_shellRequested = true;

    if( !m_pageReady )
        return true;

    return startShellNow();
}


bool PTY_SESSION::startShellNow()
{
    std::unique_ptr<PTY_HANDLER> pty = std::make_unique<PTY_HANDLER>( this );
    m_pty = std::move( pty );  // the old one, if any, stops as it goes

    m_shellStarted = true;

    if( m_pty->Start( m_cols, m_rows ) )
    {
        m_titleTimer.Start( TITLE_INTERVAL_MS, wxTIMER_CONTINUOUS );

        if( !m_pendingShellInput.empty() )
            m_pty->Write( m_pendingShellInput );

        m_pendingShellInput.clear();
        return true;
    }

    wxLogError( "PTY_WEBVIEW: Failed to start PTY" );
    m_pty.reset();
    m_pendingShellInput.clear();
    return false;
}


void PTY_SESSION::OnMessage( const wxString& aMessage )
{
    try
    {
        nlohmann::json message = nlohmann::json::parse( aMessage.utf8_string() );
        std::string    action = message.value( "action", std::string() );

        if( action == "ready" )
        {
            int cols = sizeMember( message, "cols", 80 );
            int rows = sizeMember( message, "rows", 24 );

            m_pageReady = true;
            m_cols = cols;
            m_rows = rows;
            wxLogInfo( "PTY_WEBVIEW: Page ready, cols=%d rows=%d", m_cols, m_rows );

            if( m_shellRequested && !m_pty )
                startShellNow();

            if( !m_pendingOutput.empty() )
            {
                SendDataToTerminal( m_pendingOutput );
                m_pendingOutput.clear();
            }

            if( !m_pendingAgentCommand.empty() && m_pendingAgentCallback )
            {
                std::string command = std::move( m_pendingAgentCommand );
                RECEIVER    receiver = std::move( m_pendingAgentCallback );
                m_pendingAgentCommand.clear();
                m_pendingAgentCallback = nullptr;

                if( m_pty )
                    ExecuteForAgent( command, std::move( receiver ) );
                else
                    receiver( SHELL_NOT_RUNNING, false );
            }

            if( m_focusPending )
            {
                m_focusPending = false;

                if( m_page.focus )
                    m_page.focus();
            }
        }
        else if( action == "input" )
        {
            std::string data = message.value( "data", std::string() );

            if( !data.empty() && ( m_pty || !m_shellStarted ) )
            {
                wxMemoryBuffer bytes = wxBase64Decode( data.data(), data.size(), wxBase64DecodeMode_Strict );
                const char*    text = static_cast<const char*>( bytes.GetData() );
                size_t         length = bytes.GetDataLen();

                // Keys typed while the page was still getting ready wait for the shell.
                if( m_pty )
                    m_pty->Write( text, length );
                else if( m_pendingShellInput.size() + length <= MAX_PENDING_SHELL_INPUT )
                    m_pendingShellInput.append( text, length );
            }
        }
        else if( action == "resize" )
        {
            int cols = sizeMember( message, "cols", m_cols );
            int rows = sizeMember( message, "rows", m_rows );

            if( cols != m_cols || rows != m_rows )
            {
                m_cols = cols;
                m_rows = rows;

                if( m_pty )
                    m_pty->Resize( m_cols, m_rows );
            }
        }
        else if( action == "shortcut" )
        {
            wxString key = wxString::FromUTF8( message.value( "key", std::string() ) );

            if( m_page.shortcut && !key.IsEmpty() )
                m_page.shortcut( key );
        }
        else if( action == "title" )
        {
            wxString title = wxString::FromUTF8( message.value( "title", std::string() ) );

            if( title != m_title )
            {
                m_title = title;
                postTitle();
            }
        }
    }
    catch( const std::exception& e )
    {
        wxLogDebug( "PTY_WEBVIEW: Failed to parse message: %s", wxString::FromUTF8( e.what() ) );
    }
}


wxString PTY_SESSION::GetTitle() const
{
    if( !m_title.empty() )
        return m_title;

    wxString shell;

    if( wxGetEnv( wxS( "SHELL" ), &shell ) && !shell.empty() )
    {
        wxString name = shell.AfterLast( '/' );

        if( !name.empty() )
            return name;
    }

    return wxS( "Shell" );
}


bool PTY_SESSION::IsShellRunning() const
{
    return m_pty && m_pty->IsRunning();
}


void PTY_SESSION::WriteToShell( const std::string& aBytes )
{
    if( m_pty )
        m_pty->Write( aBytes );
}


void PTY_SESSION::SendDataToTerminal( const std::string& aBytes )
{
    if( aBytes.empty() || !m_page.runScript )
        return;

    wxString encoded = wxBase64Encode( aBytes.data(), aBytes.size() );
    m_page.runScript( wxS( "termWrite('" ) + encoded + wxS( "')" ) );
}


void PTY_SESSION::postTitle()
{
    if( m_page.titleChanged )
        m_page.titleChanged( m_title );
}


void PTY_SESSION::OnPtyData( wxThreadEvent& aEvent )
{
    std::string bytes = aEvent.GetPayload<std::string>();

    if( m_agentCapturing )
        processAgentCapture( bytes );

    if( m_pageReady )
        SendDataToTerminal( bytes );
    else
        m_pendingOutput += bytes;
}


void PTY_SESSION::OnPtyExit( wxThreadEvent& aEvent )
{
    // The end of a shell this tab has replaced says nothing about the current one.
    if( m_pty && m_pty->IsRunning() )
        return;

    wxLogInfo( "PTY_WEBVIEW: Shell process exited" );

    if( m_agentCapturing && m_agentCallback )
        answerAgent( SHELL_EXITED, false );

    // Release the terminal, the reader and the child now; the window decides about the tab.
    if( m_pty )
        m_pty->Stop();

    if( m_page.shellEnded )
        m_page.shellEnded();
}


void PTY_SESSION::OnTitleUpdate( wxTimerEvent& aEvent )
{
    UpdateTitle();
}


wxString PTY_SESSION::DirectoryWord( const wxString& aCwd, const wxString& aHome )
{
    wxString dir = aCwd;

    // The home folder counts only as a whole path component.
    if( !aHome.empty() && dir.StartsWith( aHome )
        && ( dir.length() == aHome.length() || dir[aHome.length()] == '/' ) )
    {
        if( dir.length() == aHome.length() )
            return wxS( "~" );

        dir = wxS( "~" ) + dir.Mid( aHome.length() );
    }

    int slash = dir.Find( '/', true );

    if( slash != wxNOT_FOUND && size_t( slash ) != dir.length() - 1 )
        return dir.Mid( slash + 1 );

    return dir;
}


void PTY_SESSION::UpdateTitle()
{
    if( !m_pty || !m_pty->IsRunning() )
        return;

    std::string name = m_pty->GetForegroundDisplayName();
    std::string cwd = m_pty->GetForegroundCwd();

    if( name.empty() && cwd.empty() )
        return;

    wxString word;

    if( !cwd.empty() )
        word = DirectoryWord( wxString::FromUTF8( cwd ), wxGetHomeDir() );

    wxString display = wxString::FromUTF8( name );
    wxString title;

    if( !display.empty() && !word.empty() )
        title = display + wxS( ": " ) + word;
    else if( !display.empty() )
        title = display;
    else
        title = word;

    if( !title.empty() && title != m_title )
    {
        m_title = title;
        postTitle();
    }
}


void PTY_SESSION::ExecuteForAgent( const std::string& aCommand, RECEIVER aReceiver )
{
    if( m_pty && m_pty->IsRunning() )
    {
        // The command that was waiting is answered before its receiver is let go.
        answerAgent( REPLACED, false );

        m_agentCallback = std::move( aReceiver );
        m_agentCapturing = true;
        m_captureBuffer.clear();

        // A fresh id per command, so a late marker of an earlier command cannot end this one.
        std::string id = std::to_string( reinterpret_cast<std::uintptr_t>( this ) ) + "_"
                         + std::to_string( ++m_commandCount );
        m_startMarker = "__NUV_CMD_START_" + id + "__";
        m_endMarker = "__NUV_CMD_END_" + id + "__";
        m_captureStarted = false;
        m_agentTimer.StartOnce( m_agentTimeoutMs );

        // One line, so no prompt or echo falls between the markers; each marker is typed in two
        // quoted halves, so the echo of the typed line never holds it.
        std::string split = "__" + id + "__";
        std::string line = "printf '%s\\n' '__NUV_CMD_START_''" + split.substr( 2 ) + "'; command eval "
                           + shellQuote( aCommand ) + "; printf '%s\\n' '__NUV_CMD_END_''" + split.substr( 2 )
                           + "'\n";
        m_pty->Write( line );
        return;
    }

    if( m_pty || !m_shellRequested )
    {
        if( aReceiver )
            aReceiver( SHELL_NOT_RUNNING, false );

        return;
    }

    if( RECEIVER parked = std::move( m_pendingAgentCallback ) )
    {
        m_pendingAgentCallback = nullptr;
        parked( REPLACED, false );
    }

    m_pendingAgentCommand = aCommand;
    m_pendingAgentCallback = std::move( aReceiver );
}


void PTY_SESSION::processAgentCapture( const std::string& aBytes )
{
    m_captureBuffer += aBytes;

    if( !m_captureStarted )
    {
        size_t start = m_captureBuffer.find( m_startMarker );

        if( start == std::string::npos )
            return;

        size_t      end = start + m_startMarker.size();
        std::string after = m_captureBuffer.substr( end, 2 );

        // The line break after the marker may still be on its way.
        if( after.empty() || after == "\r" )
            return;

        m_captureStarted = true;

        if( m_captureBuffer.compare( end, 2, "\r\n" ) == 0 )
            end += 2;
        else if( m_captureBuffer.compare( end, 1, "\n" ) == 0 )
            end += 1;

        m_captureBuffer.erase( 0, end );
    }

    size_t endMarker = m_captureBuffer.find( m_endMarker );

    if( endMarker == std::string::npos )
        return;

    std::string output = m_captureBuffer.substr( 0, endMarker );
    trimLineBreaks( output );
    answerAgent( output.empty() ? std::string( "(no output)" ) : output, true );
}


void PTY_SESSION::answerAgent( const std::string& aText, bool aSuccess )
{
    m_agentTimer.Stop();
    m_agentCapturing = false;

    RECEIVER receiver = std::move( m_agentCallback );
    m_agentCallback = nullptr;

    if( receiver )
        receiver( aText, aSuccess );
}


void PTY_SESSION::OnAgentTimeout( wxTimerEvent& aEvent )
{
    if( m_agentCapturing )
        answerAgent( TIMED_OUT, false );
}
