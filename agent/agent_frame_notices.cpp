// The chat rebuild, failed turns, page links and the welcome card.
#include <agent_frame.h>

#include <exception>

#include <wx/log.h>
#include <wx/utils.h>

#include <agent_sign_in.h>
#include <bridge/webview_bridge.h>
#include <cc_controller.h>
#include <chat_event_record.h>
#include <chat_events.h>
#include <common_settings.h>
#include <core/chat_controller.h>
#include <nuv/agent_auth.h>
#include <tools/tool_registry.h>
#include <view/chat_notices.h>
#include <view/chat_rebuild.h>


// Rebuilds the whole page from m_chatMessages. The expanded sets go into the state, and the
// renderer leaves labels, names, thinking texts and the card counter in it. Those must replace the
// old members so that they match the new HTML.
void AGENT_FRAME::RenderChatHistory()
{
    CHAT_REBUILD_STATE state;
    state.expandedThinking = m_expandedThinking;
    state.expandedToolResults = m_expandedToolResults;
    state.describe = []( const std::string& aName, const nlohmann::json& aInput )
    {
        return TOOL_REGISTRY::Instance().GetDescription( aName, aInput );
    };

    m_queuedBubbleHtml.clear();
    m_fullHtmlContent = RenderStoredChatHtml( m_chatMessages, state );
    m_thinkingTexts = std::move( state.thinkingTexts );
    m_toolLabels = std::move( state.toolLabels );
    m_toolNames = std::move( state.toolNames );
    m_toolCardCounter = state.toolCardCounter;
    m_currentToolLabel = state.currentToolLabel;

    m_bridge->SetFullContent( m_fullHtmlContent );
}


void AGENT_FRAME::OnChatError( wxThreadEvent& aEvent )
{
    wxLogInfo( wxS( "AGENT_FRAME::OnChatError - error received" ) );

    // The event's record is owned here and freed on return; an event without one is ignored.
    std::unique_ptr<ChatErrorData> record = TakeChatRecord<ChatErrorData>( aEvent );

    if( !record )
        return;

    FinishStreaming();
    m_isCompacting = false;
    m_bridge->FinalizeStreaming();
    // The stored HTML is frozen before the error box is appended, so the box follows a finished
    // answer.
    m_fullHtmlContent = AgentFreezeStreamingDivs( m_fullHtmlContent );
    clearStreamedAnswer();
    m_thinkingText.clear();
    m_thinkingHtml.clear();
    m_thinkingIndex = -1;

    wxString text = ChatErrorUserText( record->message, record->httpStatus, record->errorType );
    // Retry is offered just when there is a text to resend, since ResendLastMessage returns at
    // once without one.
    bool     offerRetry = record->canRetry && !m_lastUserMessage.IsEmpty();
    wxString links = ChatErrorLinksHtml( record->httpStatus, offerRetry,
                                         wxString::FromUTF8( COMMON_SETTINGS::SiteBaseUrl() ) );
    AppendChatHtml( BuildChatErrorBoxHtml( text, links ) );

    if( !m_queuedMessages.empty() )
    {
        // Messages queued behind the failed turn go back to the input box as one text, so clearing
        // the queue does not lose them.
        wxString queued = AgentJoinQueuedTexts( m_queuedMessages );

        if( !queued.IsEmpty() )
            m_bridge->PrependInputText( queued );

        ClearQueuedMessages();
    }

    m_bridge->SetActionButton( wxS( "Send" ), true );
    m_isThinking = false;

    if( m_backend == 1 && m_ccController )
    {
        m_chatMessages = m_ccController->m_history;
    }
    else if( m_chatController )
    {
        m_chatMessages = m_chatController->m_history;
        // Built before the error entry is appended below, so this context does not contain that
        // entry.
        m_apiContext = m_chatController->BuildApiContext();
    }

    if( !m_chatMessages.is_array() )
        m_chatMessages = nlohmann::json::array();

    // The error becomes a history entry marked "_error" that holds the text shown to the user, so
    // SaveChat below stores it with the chat.
    m_chatMessages.push_back(
            { { "_error", true }, { "message", text.utf8_string() }, { "can_retry", record->canRetry } } );

    if( m_chatController )
        m_chatController->m_history = m_chatMessages;

    m_agentState.SetState( AGENT_STATE::IDLE );
    m_historyStore.SaveChat( m_chatMessages );

    // The type "authentication_error" signs the user out whatever the status. A 401 does so too,
    // unless its message contains "bypass": a 401 of another type with the message "bypass
    // refused" keeps the session.
    bool authFailure = record->errorType == "authentication_error"
                       || ( record->httpStatus == 401 && record->message.find( "bypass" ) == std::string::npos );

    if( authFailure )
    {
        if( m_auth )
            m_auth->SignOut();

        if( m_signIn )
            m_signIn->RefreshAuthState();
    }
}


void AGENT_FRAME::OnBridgeLinkClick( const nlohmann::json& aMessage )
{
    std::string href;

    if( aMessage.is_object() && aMessage.contains( "href" ) && aMessage["href"].is_string() )
        href = aMessage["href"].get<std::string>();

    wxString link = wxString::FromUTF8( href );
    wxLogInfo( wxS( "AGENT_FRAME::OnBridgeLinkClick - href: %s" ), link );

    wxString suggestion;

    switch( ClassifyChatLink( link, &suggestion ) )
    {
    case CHAT_LINK::APPROVE_OPEN:
    case CHAT_LINK::REJECT_OPEN:
    case CHAT_LINK::APPROVE_ERC:
    case CHAT_LINK::REJECT_ERC:
    case CHAT_LINK::OPEN_SIMULATOR:
        // The first six characters are cut off, leaving the bare action name, such as
        // "approve_open", that the handler set in installContextSeams compares.
        if( m_cardLinkAction )
            m_cardLinkAction( href.substr( 6 ) );

        break;

    case CHAT_LINK::RETRY: ResendLastMessage(); break;

    case CHAT_LINK::CANCEL_TOOL: DoCancelOperation( true ); break;

    case CHAT_LINK::SUGGEST:
    {
        // The text travels in m_pendingInput, which is set before OnSend; the event itself is
        // blank.
        m_pendingInput = suggestion;
        wxCommandEvent event;
        OnSend( event );
        break;
    }

    case CHAT_LINK::WEB:
        if( m_browserOpener )
            m_browserOpener( link );
        else
            wxLaunchDefaultBrowser( link );

        break;

    case CHAT_LINK::NONE: break;
    }
}


void AGENT_FRAME::ResendLastMessage()
{
    if( m_lastUserMessage.IsEmpty() )
        return;

    m_pendingInput = m_lastUserMessage;
    // Cleared once it has been handed on, so a second click on retry does nothing until a last
    // message is set again.
    m_lastUserMessage.clear();
    wxCommandEvent event;
    OnSend( event );
}


wxString AGENT_FRAME::ShowOnboarding()
{
    std::string folder;

    try
    {
        folder = ProjectFolder();
    }
    catch( const std::exception& )
    {
        folder.clear();
    }

    // One listed chat is not "more": with one chat the flag is false, with two it is true. When
    // the folder is empty or could not be read, the store is not asked.
    bool moreChats = !folder.empty() && m_historyStore.ListChats( folder ).size() > 1;
    return BuildOnboardingHtml( wxString::FromUTF8( folder ), moreChats );
}
