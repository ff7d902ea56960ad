/*
 * Makes chat titles in the background and cleans up after failed requests. GenerateTitle starts a
 * detached thread that asks the service for a title and posts it to the window in growing pieces,
 * then whole. That thread may outlive the controller, so it takes the lock in the shared
 * CONTROLLER_LIFE and checks its alive flag before it touches the auth object or the window.
 * HandleLLMError takes back an unanswered user message where it can, reports the error and returns
 * the state to idle.
 */
#include <core/chat_controller.h>
#include <core/chat_history_store.h>
#include <core/message_fields.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <wx/log.h>

#include <nuv/agent_auth.h>
#include <orvil_curl_easy.h>
#include <token_destination.h>

using nlohmann::json;

namespace
{
// Waited after each byte of the title, so one of 40 bytes takes at least 800 ms to appear.
constexpr std::chrono::milliseconds TITLE_BYTE_PAUSE( 20 );


/// The title thread: asks the service for a title and types it out to the window. It reads
/// nothing of the controller but aLife, through which it learns that the controller is gone.
void titleThread( std::shared_ptr<CONTROLLER_LIFE> aLife, std::string aMessage, std::string aChatId,
                  AGENT_AUTH* aAuth, wxEvtHandler* aFrame, std::string aUrl )
{
    // Posts under the lock, so the controller (and with it the window) cannot go meanwhile.
    auto post = [&]( wxEventType aType, const auto& aData )
    {
        std::lock_guard<std::mutex> lock( aLife->lock );

        if( !aLife->alive )
            return false;

        PostChatEvent( aFrame, aType, aData );
        return true;
    };

    // The token goes only where the language-model client would send it.
    bool plainLoopback = false;

    // Checked before the token is even fetched; a destination that is turned down ends the thread
    // without a title.
    if( !TokenMayGoTo( aUrl, &plainLoopback ) )
        return;

    try
    {
        std::string token;

        {
            // Held just while the token is fetched. The network call below runs without the lock,
            // so a slow service does not block others who need it.
            std::lock_guard<std::mutex> lock( aLife->lock );

            if( !aLife->alive )
                return;

            token = aAuth->GetAccessToken();
        }

        if( token.empty() )
            return;

        json body = { { "message", aMessage } };

        if( !aChatId.empty() )
            body["conversation_id"] = aChatId;

        // Redirects are not followed, so the token never reaches another host.
        ORVIL_CURL_EASY curl;
        curl.SetURL( aUrl );
        curl.SetHeader( "Content-Type", "application/json" );
        curl.SetHeader( "Authorization", "Bearer " + token );
        curl.SetPostFields( body.dump() );
        curl.Perform();

        if( curl.GetResponseStatusCode() != 200 )
            return;

        json        reply = json::parse( curl.GetResponseBody() );
        // A missing title reads as empty and ends the thread below. A reply that is not an object,
        // or a title that is not a string, throws and ends in the catch block.
        std::string title = reply.value( "title", std::string() );

        if( title.empty() )
            return;

        std::string prefix;

        for( char byte : title )
        {
            prefix += byte;

            // Each event carries the whole beginning so far: "Amp" is sent as "A", "Am" and "Amp".
            // A false result means the controller is gone, so the thread stops.
            if( !post( EVT_CHAT_TITLE_DELTA, ChatTitleDeltaData{ prefix } ) )
                return;

            std::this_thread::sleep_for( TITLE_BYTE_PAUSE );
        }

        post( EVT_CHAT_TITLE_GENERATED, ChatTitleGeneratedData{ title } );
    }
    catch( ... )
    {
        // A failed title leaves the chat as it is.
    }
}
} // namespace


// Shared by requests that never started and by errors in the middle of a stream. It leaves the
// answer buffers as they are; the next DoSendMessage or ContinueChat empties them.
void CHAT_CONTROLLER::HandleLLMError( const std::string& aMessage, long aHttpStatus, const std::string& aErrorType )
{
    wxLogInfo( "CHAT_CONTROLLER::HandleLLMError: http=%ld type=%s msg=%s", aHttpStatus,
               wxString::FromUTF8( aErrorType ), wxString::FromUTF8( aMessage ) );

    AGENT_STATE::STATE oldState = m_state.GetState();

    // The user message is taken back just when no text or thinking has arrived, so a message that
    // already has a partial answer stays.
    if( m_responseText.empty() && m_thinkingText.empty() && m_history.is_array() && !m_history.empty()
        && message_fields::Is( m_history.back(), "role", "user" ) )
    {
        // A tool result answers a tool_use block in the assistant message before it; without it
        // that call would stand unanswered in the next request.
        if( message_fields::HoldsToolResult( m_history.back() ) )
        {
            wxLogInfo( "CHAT_CONTROLLER::HandleLLMError - keeping tool_result user message (structurally required)" );
        }
        else
        {
            wxLogInfo( "CHAT_CONTROLLER::HandleLLMError - removing orphaned user message" );
            m_history.erase( m_history.size() - 1 );

            // Saved at once, so the stored chat does not keep the message just removed.
            if( m_historyStore && !m_chatId.empty() )
                m_historyStore->SaveChat( m_history );
        }
    }

    m_state.m_lastError = aMessage;

    // Judged by the wording alone: a message such as "maximum context length exceeded" sets the
    // flag, whatever the error type or HTTP status.
    bool contextLimit = aMessage.find( "context" ) != std::string::npos
                        || aMessage.find( "token" ) != std::string::npos;

    PostEvent( EVT_CHAT_ERROR, ChatErrorData{ aMessage, aHttpStatus, aErrorType, true, contextLimit } );

    m_state.SetState( AGENT_STATE::IDLE );
    PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ oldState, AGENT_STATE::IDLE } );
}


// An empty message leaves the earlier title text in place and starts no request.
void CHAT_CONTROLLER::RequestTitle( const std::string& aMessage )
{
    if( aMessage.empty() )
        return;

    m_titleMessage = aMessage;
    GenerateTitle();
}


// Returns at once when there is no title text or no auth object, so a chat can go on without a
// title.
void CHAT_CONTROLLER::GenerateTitle()
{
    wxLogInfo( "CHAT_CONTROLLER::GenerateTitle called" );

    if( m_titleMessage.empty() || !m_auth )
        return;

    wxLogInfo( "CHAT_CONTROLLER::GenerateTitle - generating title for: %s", wxString::FromUTF8( m_titleMessage ) );

    // The thread gets its own copies of the strings, so later changes to the chat id or title text
    // do not reach it. The shared m_life keeps the lock valid even after the controller is
    // destroyed.
    std::thread( titleThread, m_life, m_titleMessage, m_chatId, m_auth, m_frame, m_titleUrl ).detach();
}
