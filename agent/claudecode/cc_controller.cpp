/*
 * Runs Claude Code as a child process, sends it the user's messages and turns its end into chat
 * events for the owner. Start, NewSession and ResumeSession all go through startChild, which
 * replaces the child and clears the state of the turn; SendMessage needs a running child. The
 * child's events come back to this object and are matched by serial, so that leftovers of a
 * replaced child change nothing. m_intentionalStop tells a requested end from an unexpected one.
 */
#include <cc_controller.h>

#include <algorithm>

#include <wx/log.h>

#include <chat_events.h>
#include <claudecode/cc_subprocess.h>
#include <common_settings.h>

namespace
{
std::string ccInstallMessage()
{
    return std::string( "Claude Code is not installed. Install it from " ) + CC_CONTROLLER::INSTALL_URL
           + " and try again.";
}


/// The line of an event, back in the UTF-8 it was decoded from.
std::string ccEventBytes( const wxThreadEvent& aEvent )
{
    return aEvent.GetString().utf8_string();
}
} // namespace


CC_CONTROLLER::CC_CONTROLLER( wxEvtHandler* aOwner ) :
        m_owner( aOwner )
{
    // The child posts to this object and not to the owner, which receives the chat events made
    // from its output.
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CC_LINE ), &CC_CONTROLLER::OnCCLine, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CC_EXIT ), &CC_CONTROLLER::OnCCExit, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CC_STDERR ), &CC_CONTROLLER::OnCCError, this );
}


CC_CONTROLLER::~CC_CONTROLLER()
{
    if( m_subprocess )
    {
        m_intentionalStop = true;
        m_subprocess->Stop();
    }

    m_busy = false;
    m_subprocess.reset();
}


// Puts a new child in place of the present one; an empty aSessionId asks for a fresh conversation.
// On failure the owner gets an error event and m_subprocess is null again, so IsRunning answers
// false and SendMessage refuses.
bool CC_CONTROLLER::startChild( const std::string& aSessionId, const wxString& aFailureLog )
{
    if( m_subprocess )
        m_subprocess->Stop(); // its end comes from a replaced child and is absorbed

    std::string program = COMMON_SETTINGS::CurrentAgent().claude_code_program.utf8_string();

    m_subprocess = std::make_unique<CC_SUBPROCESS>( this );
    m_subprocess->SetProgram( program.empty() ? std::string( "claude" ) : program );
    // A stop requested of the earlier child must not swallow an unexpected end of this one.
    m_intentionalStop = false;

    if( !m_subprocess->Start( m_workingDir, m_mcpConfigPath, MODEL_ID, aSessionId ) )
    {
        wxLogError( wxS( "%s" ), aFailureLog );
        ChatErrorData error;
        error.message = ccInstallMessage();
        PostChatEvent( m_owner, EVT_CHAT_ERROR, error );
        m_subprocess.reset();
        return false;
    }

    ResetTurnState();
    return true;
}


void CC_CONTROLLER::Start( const std::string& aWorkingDir, const std::string& aApiSocketPath,
                           const std::string& aPythonPath )
{
    m_workingDir = aWorkingDir;
    m_apiSocketPath = aApiSocketPath;
    m_pythonPath = aPythonPath;
    // The socket and Python path must be stored before this call, which reads them, and the
    // resulting path must be set before startChild hands it to the child.
    m_mcpConfigPath = GenerateMcpConfig();

    if( !startChild( "", wxS( "CC_CONTROLLER: Failed to start Claude Code subprocess" ) ) )
        return;

    m_sessionId.clear();
    m_toolStartCount = 0;
    m_messagesSent = 0;
    wxLogInfo( wxS( "CC_CONTROLLER: Started in %s (MCP config: %s)" ), wxString::FromUTF8( aWorkingDir ),
               wxString::FromUTF8( m_mcpConfigPath ) );
}


void CC_CONTROLLER::Stop()
{
    if( m_subprocess )
    {
        // Set before the stop, so that OnCCExit finds the flag however soon the exit event is
        // handled, and reports neither a finished turn nor an error.
        m_intentionalStop = true;
        m_subprocess->Stop();
    }

    m_busy = false;
}


bool CC_CONTROLLER::IsRunning() const
{
    return m_subprocess && m_subprocess->IsRunning();
}


void CC_CONTROLLER::NewSession()
{
    m_busy = false;

    if( !startChild( "", wxS( "CC_CONTROLLER: Failed to start Claude Code subprocess (new session)" ) ) )
        return;

    m_sessionId.clear();
    m_toolStartCount = 0;
    m_thinkingBlockCount = 0;
    // With the count at zero, the next SendMessage gives the new child the conversation kept in
    // m_history.
    m_messagesSent = 0;
    wxLogInfo( wxS( "CC_CONTROLLER: New session started" ) );
}


void CC_CONTROLLER::ResumeSession( const std::string& aSessionId )
{
    m_busy = false;

    if( !startChild( aSessionId, wxS( "CC_CONTROLLER: Failed to start Claude Code subprocess (resume)" ) ) )
        return;

    // A later system or result message of the child can replace this id with its own session_id.
    m_sessionId = aSessionId;
    wxLogInfo( wxS( "CC_CONTROLLER: Resuming session %s" ), wxString::FromUTF8( m_sessionId ) );
}


// Clears what belongs to one turn; the history, the session id and the counters stay. Old stderr
// text has to go, or OnCCExit could blame a later failure on an earlier login message.
void CC_CONTROLLER::ResetTurnState()
{
    m_responseText.clear();
    m_thinkingText.clear();
    m_blocks.clear();
    m_pendingToolIds.clear();
    m_toolNames.clear();
    m_lastStderrLine.clear();
    m_stderrText.clear();
}


bool CC_CONTROLLER::SendMessage( const std::string& aText )
{
    if( !IsRunning() )
    {
        wxLogWarning( wxS( "CC_CONTROLLER: Cannot send message, subprocess not running" ) );
        return false;
    }

    // Stays set until a result message, the child's exit, Stop or a change of session clears it.
    m_busy = true;
    ResetTurnState();

    if( !m_history.is_array() )
        m_history = nlohmann::json::array();

    m_history.push_back( { { "role", "user" }, { "content", aText } } );

    std::string message = aText;

    // A child that has had no message yet does not know the conversation in m_history, so its
    // first message brings the earlier entries along. With four entries kept, the new one makes
    // five and four are prepended. The history itself holds the bare aText, so the block never
    // gets nested in a later one.
    if( m_messagesSent == 0 && m_history.size() > 1 )
    {
        std::string block = BuildPriorConversation( m_history );
        message = block + aText;
        wxLogInfo( wxS( "CC_CONTROLLER: Prepended %zu prior messages as context (%zu bytes)" ), m_history.size() - 1,
                   block.size() );
    }

    ++m_messagesSent;
    m_subprocess->SendUserMessage( message );
    wxLogInfo( wxS( "CC_CONTROLLER: Sent user message (%zu chars)" ), aText.size() );
    return true;
}


// The limit counts bytes and the suffix comes on top of it. For "aé" (bytes 61 C3 A9) and limit 2
// the cut falls on A9, a continuation byte, and moves back to 1, which leaves "a" plus the suffix.
std::string CC_CONTROLLER::CutText( const std::string& aText, size_t aLimit, const char* aSuffix )
{
    if( aText.size() <= aLimit )
        return aText;

    size_t cut = aLimit;

    // Back to the first byte of the character the cut would split.
    while( cut > 0 && ( static_cast<unsigned char>( aText[cut] ) & 0xC0 ) == 0x80 )
        --cut;

    return aText.substr( 0, cut ) + aSuffix;
}


std::string CC_CONTROLLER::BuildPriorConversation( const nlohmann::json& aHistory )
{
    std::string block = "<prior_conversation>\n";

    const auto textOf = []( const nlohmann::json& aObject, const char* aKey ) -> std::string
    {
        auto it = aObject.find( aKey );
        return it != aObject.end() && it->is_string() ? it->get<std::string>() : std::string();
    };

    // The last entry is the message being sent, which SendMessage appends itself. Written as i + 1
    // < size because size() - 1 would wrap to a huge number for an empty history.
    for( size_t i = 0; i + 1 < aHistory.size(); ++i )
    {
        const nlohmann::json& entry = aHistory[i];

        if( !entry.is_object() )
        {
            block += "[]: \n";
            continue;
        }

        block += "[" + textOf( entry, "role" ) + "]: ";
        auto content = entry.find( "content" );

        if( content != entry.end() && content->is_string() )
        {
            block += content->get<std::string>();
        }
        else if( content != entry.end() && content->is_array() )
        {
            for( const nlohmann::json& element : *content )
            {
                if( !element.is_object() )
                    continue;

                std::string type = textOf( element, "type" );

                // Tool calls are reduced to their name and results to a short beginning, which
                // keeps the block small; other element types are left out.
                if( type == "text" )
                    block += textOf( element, "text" );
                else if( type == "tool_use" )
                    block += "[tool_use: " + textOf( element, "name" ) + "]";
                else if( type == "tool_result" )
                    block += "[tool_result: " + CutText( textOf( element, "content" ), PRIOR_RESULT_LIMIT, "..." ) + "]";
            }
        }

        block += "\n";
    }

    return block + "</prior_conversation>\n\n";
}


bool CC_CONTROLLER::IsAuthError( const std::string& aText )
{
    std::string lower = aText;
    // Lowers ASCII letters only, whatever the locale, and so leaves the bytes of multi-byte UTF-8
    // characters alone.
    std::transform( lower.begin(), lower.end(), lower.begin(),
                    []( char c ) { return c >= 'A' && c <= 'Z' ? static_cast<char>( c - 'A' + 'a' ) : c; } );

    for( const char* marker :
         { "not authenticated", "not logged in", "authentication", "log in", "api key", "unauthorized", "/login" } )
    {
        if( lower.find( marker ) != std::string::npos )
            return true;
    }

    return false;
}


bool CC_CONTROLLER::fromCurrentChild( const wxThreadEvent& aEvent ) const
{
    return m_subprocess && m_subprocess->GetSerial() == aEvent.GetExtraLong();
}


void CC_CONTROLLER::OnCCError( wxThreadEvent& aEvent )
{
    std::string line = ccEventBytes( aEvent );
    wxLogInfo( wxS( "CC_CONTROLLER stderr: %s" ), wxString::FromUTF8( line ) );

    if( line.empty() || !fromCurrentChild( aEvent ) )
        return;

    // The last line is what the user may see; the whole text is kept as well because a login
    // message may stand in an earlier line.
    m_lastStderrLine = line;

    if( !m_stderrText.empty() )
        m_stderrText += "\n";

    m_stderrText += line;
}


void CC_CONTROLLER::OnCCExit( wxThreadEvent& aEvent )
{
    int  code = aEvent.GetInt();
    bool current = fromCurrentChild( aEvent );

    // Only the end of a child this controller stopped or replaced itself is absorbed: a child
    // started since then reports its own end.
    wxLogInfo( wxS( "CC_CONTROLLER: Process exited with code %d (intentional=%d)" ), code,
               !current || m_intentionalStop ? 1 : 0 );

    if( !current )
        return;

    m_busy = false;

    if( m_intentionalStop )
    {
        m_intentionalStop = false;
        return;
    }

    // An unrequested end with code 0 still closes the turn, without an error.
    if( code == 0 )
    {
        PostChatEvent( m_owner, EVT_CHAT_TURN_COMPLETE, ChatTurnCompleteData() );
        return;
    }

    ChatErrorData error;

    // From the most specific cause to the least: a missing program, a login problem anywhere in
    // stderr, the last stderr line, and the bare exit code when stderr stayed empty.
    if( code == CC_SUBPROCESS::NOT_FOUND_EXIT_CODE )
        error.message = ccInstallMessage();
    else if( IsAuthError( m_stderrText ) )
        error.message = "Claude Code is not logged in. Please open a terminal and run 'claude login' to "
                        "authenticate, then try again.";
    else if( !m_lastStderrLine.empty() )
        error.message = "Claude Code error: " + m_lastStderrLine;
    else
        error.message = "Claude Code process exited unexpectedly (code " + std::to_string( code ) + ")";

    error.canRetry = code != CC_SUBPROCESS::NOT_FOUND_EXIT_CODE;
    PostChatEvent( m_owner, EVT_CHAT_ERROR, error );
}
