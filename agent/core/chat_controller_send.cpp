/*
 * Takes a user's message, with or without attachments, and begins a new turn with it. Both public
 * methods meet in DoSendMessage, which puts extra context in front of the text, adds the message
 * to the history, empties the answer buffers and starts the request. The message must be in the
 * history before the request starts, because HandleLLMError looks for it there when the start
 * fails.
 */
#include <core/chat_controller.h>
#include <core/message_fields.h>

#include <wx/log.h>

#include <view/file_attach.h>

using nlohmann::json;


// The null JSON value stands for no attachments, which makes DoSendMessage store the content as a
// plain string.
void CHAT_CONTROLLER::SendMessage( const std::string& aText )
{
    wxLogInfo( "CHAT_CONTROLLER::SendMessage called with text: %s", wxString::FromUTF8( aText ) );
    DoSendMessage( aText, json() );
}


// Each pair holds the data first and the media type second. The data goes out unchanged under a
// base64 source, so it must already be encoded.
void CHAT_CONTROLLER::SendMessageWithAttachments( const std::string&                                      aText,
                                                  const std::vector<std::pair<std::string, std::string>>& aAttachments )
{
    wxLogInfo( "CHAT_CONTROLLER::SendMessageWithAttachments called with %zu attachments", aAttachments.size() );

    json blocks = json::array();

    for( const auto& [data, mediaType] : aAttachments )
    {
        blocks.push_back( { { "type", IsSupportedImageType( mediaType ) ? "image" : "document" },
                            { "source", { { "type", "base64" }, { "media_type", mediaType }, { "data", data } } } } );
    }

    DoSendMessage( aText, blocks );
}


void CHAT_CONTROLLER::DoSendMessage( const std::string& aText, const json& aAttachments )
{
    // A message sent during a running turn is dropped with no more than a log entry; the caller
    // gets no result to check.
    if( !m_state.IsIdle() )
    {
        wxLogWarning( "CHAT_CONTROLLER::DoSendMessage called while busy" );
        return;
    }

    // Counts entries by role, so tool results and compaction markers count too. After a failed
    // first message has been removed by HandleLLMError the count is 0 again, and the next message
    // gets the project context.
    size_t userMessages = 0;

    if( m_history.is_array() )
    {
        for( const json& entry : m_history )
        {
            if( message_fields::Is( entry, "role", "user" ) )
                ++userMessages;
        }
    }

    std::string messageText = aText;

    if( userMessages == 0 )
    {
        // GenerateTitle does nothing for an empty text, hence the placeholder. The title is made
        // from the user's own words, before any context is added.
        m_titleMessage = aText.empty() ? std::string( "(File attachment)" ) : aText;
        GenerateTitle();

        std::string context = m_getProjectContext ? m_getProjectContext() : std::string();

        if( !context.empty() )
        {
            messageText = "<project_context>\n" + context + "\n</project_context>\n\n" + aText;
            wxLogInfo( "CHAT: First message with context:\n%s", wxString::FromUTF8( messageText ) );
        }
    }
    else
    {
        std::string edits = GetUserEditsSummary();

        if( !edits.empty() )
        {
            messageText = "<schematic_changes_by_user>\nThe user made the following changes to the schematic since "
                          "your last response:\n"
                          + edits + "</schematic_changes_by_user>\n\n" + aText;
            wxLogInfo( "CHAT: Injecting user edits context into message:\n%s", wxString::FromUTF8( messageText ) );
        }
    }

    json message;

    if( !aAttachments.is_array() || aAttachments.empty() )
    {
        message = { { "role", "user" }, { "content", messageText } };
    }
    else
    {
        json content = aAttachments;

        // The text follows the attachments; an empty text adds no block.
        if( !messageText.empty() )
            content.push_back( { { "type", "text" }, { "text", messageText } } );

        message = { { "role", "user" }, { "content", std::move( content ) } };
    }

    AddToHistory( message );

    m_responseText.clear();
    m_thinkingText.clear();
    m_thinkingSignature.clear();
    m_toolUseBlocks = json::array();
    m_serverToolBlocks = json::array();

    // The state leaves idle before the request starts. A failed start sets it back to idle inside
    // StartLLMRequest, and a transition made afterwards would undo that.
    transitionAndPost( AGENT_STATE::WAITING_FOR_LLM );
    StartLLMRequest();
}
