#include <agent_frame.h>

#include <exception>

#include <wx/log.h>

#include <agent_llm_client.h>
#include <agent_sign_in.h>
#include <bridge/webview_bridge.h>
#include <view/chat_html.h>
#include <cc_controller.h>
#include <core/chat_controller.h>
#include <nuv/agent_auth.h>
#include <qoway.h>
#include <tools/tool_registry.h>
#include <usage_sync.h>


namespace
{
const wxString SEND_STREAMING_PLACEHOLDER = wxS( "<div id=\"streaming-content\"></div>" );
const wxString SEND_STREAMING_OPEN_TAG = wxS( "<div id=\"streaming-content\">" );
const wxString SEND_SIGN_IN_NOTICE = wxS( "<p><i>Please sign in to continue.</i></p>" );
const wxString SEND_STOPPED_LINE = wxS( "<div class=\"text-text-muted text-[12px] mb-1\">Stopped</div>" );
const wxString SEND_PLAN_APPROVED = wxS( "Proceed with the plan above." );
const wxString SEND_CANCELLED_BODY = wxS( "<pre class=\"text-text-secondary font-mono text-[12px] whitespace-pre-wrap "
                                          "break-words m-0 mt-2\">User cancelled</pre>" );

std::vector<std::pair<std::string, std::string>> sendAttachmentPairs( const std::vector<FILE_ATTACHMENT>& aList )
{
    std::vector<std::pair<std::string, std::string>> pairs;

    for( const FILE_ATTACHMENT& attachment : aList )
        pairs.emplace_back( attachment.base64, attachment.media_type );

    return pairs;
}


void sendMail( QOWAY& aQoway, FRAME_T aFrame, MAIL_T aMail, const std::string& aPayload = std::string() )
{
    std::string payload = aPayload;
    aQoway.SendMail( aFrame, aMail, payload );
}
} // namespace


wxString AgentEscapeBubbleText( const wxString& aText )
{
    wxString text = aText;
    text.Replace( wxS( "&" ), wxS( "&amp;" ) );
    text.Replace( wxS( "<" ), wxS( "&lt;" ) );
    text.Replace( wxS( ">" ), wxS( "&gt;" ) );
    text.Replace( wxS( "\n" ), wxS( "<br>" ) );
    return text;
}


wxString AgentUserBubbleHtml( const wxString& aText, const std::vector<FILE_ATTACHMENT>& aAttachments )
{
    wxString content = wxString::FromUTF8( BuildInlineImageHtml( aAttachments ) ) + AgentEscapeBubbleText( aText );

    return wxS( "<div class=\"user-msg-row my-3\"><div class=\"user-msg py-2 px-3.5 whitespace-pre-wrap "
                "break-words\">" )
           + content + wxS( "</div></div>" );
}


wxString AgentQueuedBubbleHtml( const std::vector<QUEUED_MESSAGE>& aQueue )
{
    wxString content;

    for( size_t i = 0; i < aQueue.size(); ++i )
    {
        if( i > 0 )
            content += wxS( "<br>" );

        content += wxString::FromUTF8( BuildInlineImageHtml( aQueue[i].attachments ) )
                   + AgentEscapeBubbleText( aQueue[i].text );
    }

    return wxS( "<div id=\"queued-msg\" class=\"queued-msg user-msg-row my-3\" style=\"opacity:0.5;\"><div "
                "class=\"user-msg py-2 px-3.5 whitespace-pre-wrap break-words\">" )
           + content + wxS( "</div></div>" );
}


wxString AgentJoinQueuedTexts( const std::vector<QUEUED_MESSAGE>& aQueue )
{
    wxString joined;

    for( const QUEUED_MESSAGE& message : aQueue )
    {
        if( message.text.IsEmpty() )
            continue;

        if( !joined.IsEmpty() )
            joined += wxS( "\n" );

        joined += message.text;
    }

    return joined;
}


wxString AgentFreezeStreamingDivs( const wxString& aHtml )
{
    wxString html = aHtml;
    html.Replace( SEND_STREAMING_OPEN_TAG, wxS( "<div>" ) );
    return html;
}


bool AgentHasUserMessage( const nlohmann::json& aMessages )
{
    if( !aMessages.is_array() )
        return false;

    for( const nlohmann::json& message : aMessages )
    {
        if( message.is_object() && message.contains( "role" ) && message["role"] == "user" )
            return true;
    }

    return false;
}


void AGENT_FRAME::OnBridgeSubmit( const nlohmann::json& aMessage )
{
    std::string text = aMessage.value( "text", std::string() );
    m_pendingAttachments = ParseAttachments( aMessage );

    if( text.empty() && m_pendingAttachments.empty() )
        return;

    m_pendingInput = wxString::FromUTF8( text );
    wxCommandEvent event;
    OnSend( event );
}


void AGENT_FRAME::DoSendClick()
{
    wxCommandEvent event;
    OnSend( event );
}


void AGENT_FRAME::OnSend( wxCommandEvent& aEvent )
{
    try
    {
        wxLogInfo( wxS( "AGENT_FRAME::OnSend called" ) );
        m_bridge->RemovePlanApproval();

        if( m_isGenerating )
        {
            if( !m_pendingInput.IsEmpty() || !m_pendingAttachments.empty() )
            {
                QueueMessage();
            }
            else
            {
                ClearQueuedMessages();
                OnStop( aEvent );
            }

            return;
        }

        if( m_pendingOpenEditorIsSch || m_pendingOpenEditorIsPcb )
        {
            ClearQueuedMessages();
            DoCancelOperation( false );
        }

        m_signIn->EnsureAuth();

        if( !m_auth || !m_auth->IsAuthenticated() )
        {
            AppendChatHtml( SEND_SIGN_IN_NOTICE );
            return;
        }

        wxString text = m_pendingInput;
        m_pendingInput.clear();

        if( text.IsEmpty() && m_pendingAttachments.empty() )
            return;

        m_lastUserMessage = text;
        m_scrollDecoupled = false;

        if( m_welcomeShown )
        {
            m_fullHtmlContent.clear();
            m_welcomeShown = false;
        }

        m_fullHtmlContent += AgentUserBubbleHtml( text, m_pendingAttachments ) + SEND_STREAMING_PLACEHOLDER;
        m_baseHtmlContent = m_fullHtmlContent;
        SetChatHtml( m_fullHtmlContent );

        m_bridge->ClearInput();
        m_bridge->FocusInput();
        m_bridge->SetActionButton( wxS( "Stop" ), true );

        resetTurnDisplay();

        if( m_backend == 1 )
        {
            sendToClaudeCode( text );
            return;
        }

        if( !m_chatController )
        {
            m_pendingAttachments.clear();
            return;
        }

        m_chatController->m_history = m_chatMessages;
        m_chatController->RepairHistory();
        syncFromController();
        m_agentState.Reset();
        m_agentState.TransitionTo( AGENT_STATE::WAITING_FOR_LLM );
        m_llmClient->m_model = m_currentModel;

        if( AgentHasUserMessage( m_chatMessages ) )
        {
            sendMail( Qoway(), FRAME_SCH, MAIL_AGENT_TURN_START );
        }
        else
        {
            try
            {
                syncTargetSheet();
            }
            catch( const std::exception& e )
            {
                wxLogInfo( wxS( "AGENT_FRAME: Failed to sync target sheet on first msg: %s" ), e.what() );
            }
        }

        std::string utf8 = text.utf8_string();

        if( m_pendingAttachments.empty() )
            m_chatController->SendMessage( utf8 );
        else
            m_chatController->SendMessageWithAttachments( utf8, sendAttachmentPairs( m_pendingAttachments ) );

        syncFromController();
        m_historyStore.SaveChat( m_chatMessages );
        USAGE_SYNC::Instance().TrackEvent( "agent.message.sent", "agent" );
        UploadChatToCloud();
        m_pendingAttachments.clear();
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "AGENT_FRAME::OnSend exception: %s" ), e.what() );
    }
    catch( ... )
    {
        wxLogError( wxS( "AGENT_FRAME::OnSend unknown exception" ) );
    }
}


void AGENT_FRAME::syncTargetSheet()
{
    std::string reply = SendRequest( FRAME_SCH, "get_sch_sheets" );

    if( reply.empty() )
        return;

    nlohmann::json sheets = nlohmann::json::parse( reply, nullptr, false );

    if( !sheets.is_object() || !sheets.contains( "current_sheet_uuid" ) )
        return;

    nlohmann::json payload = { { "sheet_uuid", sheets["current_sheet_uuid"] } };
    sendMail( Qoway(), FRAME_SCH, MAIL_AGENT_SET_TARGET_SHEET, payload.dump() );

    std::string current = "unknown";

    if( sheets.contains( "current_sheet" ) && sheets["current_sheet"].is_string() )
        current = sheets["current_sheet"].get<std::string>();

    wxLogInfo( wxS( "AGENT_FRAME: Synced target sheet to user's current sheet: %s" ), wxString::FromUTF8( current ) );
}


void AGENT_FRAME::sendToClaudeCode( const wxString& aText )
{
    if( !m_ccController )
    {
        m_pendingAttachments.clear();
        return;
    }

    std::string text = aText.utf8_string();

    m_ccController->m_responseText.clear();
    clearStreamedAnswer();
    m_ccController->m_history = m_chatMessages;
    BeginStreaming();

    if( !m_ccController->SendMessage( text ) )
    {
        wxLogWarning( wxS( "AGENT_FRAME: CC subprocess not running, restarting" ) );
        FinishStreaming();

        if( !m_ccController->m_sessionId.empty() )
            m_ccController->ResumeSession( m_ccController->m_sessionId );
        else
            m_ccController->NewSession();

        m_ccController->m_history = m_chatMessages;
        BeginStreaming();

        if( !m_ccController->SendMessage( text ) )
        {
            wxLogError( wxS( "AGENT_FRAME: CC subprocess restart failed" ) );
            FinishStreaming();
            m_pendingAttachments.clear();
            return;
        }
    }

    m_chatMessages = m_ccController->m_history;
    m_historyStore.SaveChat( m_chatMessages );
    USAGE_SYNC::Instance().TrackEvent( "agent.message.sent", "agent" );

    if( m_historyStore.m_title.empty() && m_chatController )
        m_chatController->RequestTitle( text );

    m_pendingAttachments.clear();
}


void AGENT_FRAME::syncFromController()
{
    if( !m_chatController )
        return;

    m_chatMessages = m_chatController->m_history;
    m_apiContext = m_chatController->BuildApiContext();
}


void AGENT_FRAME::resetTurnDisplay()
{
    m_thinkingText.clear();
    m_thinkingHtml.clear();
    m_isThinking = false;
    m_thinkingExpanded = false;
    m_thinkingDirty = false;
    m_toolCardHtml.clear();
    m_currentToolCardIndex = -1;
    m_scrollDecoupled = false;
    m_cancelRequested = false;
    clearStreamedAnswer();
}


void AGENT_FRAME::QueueMessage()
{
    wxLogInfo( wxS( "AGENT_FRAME::QueueMessage - queueing message during generation (queue size=%zu)" ),
               m_queuedMessages.size() );

    QUEUED_MESSAGE message;
    message.text = m_pendingInput;
    message.attachments = std::move( m_pendingAttachments );
    m_pendingInput.clear();
    m_pendingAttachments.clear();
    m_queuedMessages.push_back( std::move( message ) );

    UpdateQueuedBubble();
    m_bridge->ClearInput();
    m_bridge->FocusInput();
    m_bridge->SetQueueCount( static_cast<int>( m_queuedMessages.size() ) );
}


void AGENT_FRAME::UpdateQueuedBubble()
{
    wxString bubble = AgentQueuedBubbleHtml( m_queuedMessages );

    if( !m_queuedBubbleHtml.IsEmpty() )
    {
        m_fullHtmlContent.Replace( m_queuedBubbleHtml, bubble );
        m_bridge->ReplaceQueuedBubble( bubble );
    }
    else
    {
        m_fullHtmlContent += bubble;
        m_bridge->AppendToEnd( bubble );
    }

    m_queuedBubbleHtml = bubble;
}


void AGENT_FRAME::OnBridgeEditQueued()
{
    if( m_queuedMessages.empty() )
        return;

    wxLogInfo( wxS( "AGENT_FRAME::OnBridgeEditQueued - popping last queued message for editing (queue size=%zu)" ),
               m_queuedMessages.size() );

    QUEUED_MESSAGE message = std::move( m_queuedMessages.back() );
    m_queuedMessages.pop_back();

    m_bridge->SetInputText( message.text );

    for( const FILE_ATTACHMENT& attachment : message.attachments )
    {
        m_bridge->AddAttachment( wxString::FromUTF8( attachment.base64 ), wxString::FromUTF8( attachment.media_type ),
                                 wxString::FromUTF8( attachment.filename ) );
    }

    if( m_queuedMessages.empty() )
    {
        if( !m_queuedBubbleHtml.IsEmpty() )
            m_fullHtmlContent.Replace( m_queuedBubbleHtml, wxEmptyString );

        m_bridge->RemoveAllQueuedMessages();
        m_queuedBubbleHtml.clear();
    }
    else
    {
        UpdateQueuedBubble();
    }

    m_bridge->SetQueueCount( static_cast<int>( m_queuedMessages.size() ) );
}


void AGENT_FRAME::ClearQueuedMessages()
{
    if( !m_queuedBubbleHtml.IsEmpty() )
        m_fullHtmlContent.Replace( m_queuedBubbleHtml, wxEmptyString );

    if( !m_queuedMessages.empty() )
    {
        m_bridge->RemoveAllQueuedMessages();
        m_queuedMessages.clear();
    }

    m_queuedBubbleHtml.clear();
    m_sendQueuedOnStreamEnd = false;
    m_bridge->SetQueueCount( 0 );
}


void AGENT_FRAME::SendQueuedMessage()
{
    if( m_queuedMessages.empty() )
        return;

    wxLogInfo( wxS( "AGENT_FRAME::SendQueuedMessage - sending %zu queued messages as one" ), m_queuedMessages.size() );
    m_sendQueuedOnStreamEnd = false;

    wxString                     text = AgentJoinQueuedTexts( m_queuedMessages );
    std::vector<FILE_ATTACHMENT> attachments;

    for( QUEUED_MESSAGE& message : m_queuedMessages )
    {
        for( FILE_ATTACHMENT& attachment : message.attachments )
            attachments.push_back( std::move( attachment ) );
    }

    m_queuedMessages.clear();

    if( !m_queuedBubbleHtml.IsEmpty() )
    {
        wxString bubble = m_queuedBubbleHtml;
        bubble.Replace( wxS( " class=\"queued-msg" ), wxS( " class=\"" ) );
        bubble.Replace( wxS( " style=\"opacity:0.5;\"" ), wxEmptyString );
        bubble.Replace( wxS( " id=\"queued-msg\"" ), wxEmptyString );
        m_fullHtmlContent.Replace( m_queuedBubbleHtml, bubble );
        m_bridge->FinalizeFirstQueuedMessage();
        m_queuedBubbleHtml.clear();
        m_bridge->SetQueueCount( 0 );
    }

    m_fullHtmlContent += SEND_STREAMING_PLACEHOLDER;
    m_baseHtmlContent = m_fullHtmlContent;
    m_bridge->AppendMessage( SEND_STREAMING_PLACEHOLDER );
    m_bridge->SetActionButton( wxS( "Stop" ), true );
    m_scrollDecoupled = false;

    // The queue follows the conversation to the backend that holds it.
    if( m_backend == 1 )
    {
        resetTurnDisplay();
        m_pendingAttachments = std::move( attachments );
        sendToClaudeCode( text );
        return;
    }

    if( !m_chatController )
        return;

    m_chatController->m_history = m_chatMessages;
    m_chatController->RepairHistory();
    syncFromController();
    resetTurnDisplay();
    m_agentState.Reset();
    m_agentState.TransitionTo( AGENT_STATE::WAITING_FOR_LLM );
    m_llmClient->m_model = m_currentModel;

    sendMail( Qoway(), FRAME_SCH, MAIL_AGENT_TURN_START );

    std::string utf8 = text.utf8_string();

    if( attachments.empty() )
        m_chatController->SendMessage( utf8 );
    else
        m_chatController->SendMessageWithAttachments( utf8, sendAttachmentPairs( attachments ) );

    syncFromController();
    m_historyStore.SaveChat( m_chatMessages );
    UploadChatToCloud();
}


void AGENT_FRAME::OnStop( wxCommandEvent& aEvent )
{
    wxLogInfo( wxS( "AGENT_FRAME::OnStop called" ) );

    wxString queued = AgentJoinQueuedTexts( m_queuedMessages );

    if( !queued.IsEmpty() )
    {
        wxLogInfo( wxS( "AGENT_FRAME::OnStop - re-inserting %zu queued messages into input" ), m_queuedMessages.size() );
        m_bridge->PrependInputText( queued );
    }

    ClearQueuedMessages();
    DoCancelOperation( true );
}


void AGENT_FRAME::DoStopClick()
{
    if( m_backend == 1 && m_ccController )
    {
        m_ccController->Stop();
        TOOL_REGISTRY::Instance().CancelAll();
        sendMail( Qoway(), FRAME_TERMINAL, MAIL_CANCEL_TOOL_EXECUTION );
        wxLogInfo( wxS( "AGENT: DoStopClick \u2014 sent MAIL_CANCEL_TOOL_EXECUTION to terminal" ) );
        FinishStreaming();
        m_bridge->SetActionButton( wxS( "Send" ), true );
        return;
    }

    wxCommandEvent event;
    OnStop( event );
}


void AGENT_FRAME::DoCancelOperation( bool aShowStopped )
{
    if( m_chatController )
        m_chatController->Cancel();

    FinishStreaming();
    m_isCompacting = false;

    if( m_llmClient && m_llmClient->m_running.load() )
        m_llmClient->m_cancelRequested.store( true );

    TOOL_REGISTRY::Instance().CancelAll();
    sendMail( Qoway(), FRAME_TERMINAL, MAIL_CANCEL_TOOL_EXECUTION );
    wxLogInfo( wxS( "AGENT: Sent MAIL_CANCEL_TOOL_EXECUTION to terminal" ) );

    m_cancelRequested = true;

    if( m_backend == 1 && m_ccController )
        m_chatMessages = m_ccController->m_history;
    else
        syncFromController();

    m_historyStore.SaveChat( m_chatMessages );
    UploadChatToCloud();

    for( const auto& [index, runningCard] : m_toolCardHtml )
    {
        wxString title = wxS( "Tool execution" );

        for( const auto& [toolUseId, cardIndex] : m_toolCardIndices )
        {
            if( cardIndex != index )
                continue;

            auto label = m_toolLabels.find( toolUseId );

            if( label != m_toolLabels.end() )
                title = label->second;

            break;
        }

        wxString finalCard = BuildToolResultCardHtml( index, title, wxS( "var(--text-muted)" ), wxS( "User cancelled" ),
                                                      wxEmptyString, false );

        // The running card may be its own HTML; copy it before the texts change.
        wxString running = runningCard;
        m_fullHtmlContent.Replace( running, finalCard );
        m_baseHtmlContent.Replace( running, finalCard );
        m_bridge->UpdateToolResult( index, wxS( "text-text-muted" ), wxS( "Cancelled" ), SEND_CANCELLED_BODY );
    }

    m_toolCardHtml.clear();
    m_bridge->MarkRunningToolsCancelled();

    m_pendingOpenEditorIsSch = false;
    m_pendingOpenEditorIsPcb = false;
    m_pendingOpenEditorToolId.clear();
    m_pendingOpenEditorPath.clear();
    m_pendingErcToolId.clear();
    m_pendingErcInput = nlohmann::json();

    if( m_chatController )
        m_chatController->TakeSchematicSnapshot();

    m_agentState.TransitionTo( AGENT_STATE::IDLE );

    m_bridge->FinalizeStreaming();
    m_fullHtmlContent = AgentFreezeStreamingDivs( m_fullHtmlContent );

    if( !m_thinkingText.IsEmpty() && m_thinkingIndex >= 0 )
        m_thinkingTexts.push_back( m_thinkingText );

    clearStreamedAnswer();
    m_thinkingText.clear();
    m_thinkingHtml.clear();
    m_thinkingIndex = -1;
    m_currentToolCardIndex = -1;

    if( aShowStopped )
    {
        AppendChatHtml( SEND_STOPPED_LINE );
        m_bridge->SetActionButton( wxS( "Send" ), true );
    }
}


void AGENT_FRAME::setAgentMode( int aMode )
{
    m_agentMode = aMode;

    if( m_chatController )
        m_chatController->m_agentMode = static_cast<AGENT_MODE>( aMode );

    if( m_llmClient )
        m_llmClient->m_agentMode = static_cast<AGENT_MODE>( aMode );
}


void AGENT_FRAME::DoPlanToggle()
{
    setAgentMode( m_agentMode == 0 ? 1 : 0 );
    m_bridge->SetPlanMode( m_agentMode == 1 );
}


void AGENT_FRAME::DoPlanApprove()
{
    m_bridge->RemovePlanApproval();
    setAgentMode( 0 );
    m_bridge->SetPlanMode( false );
    m_pendingInput = SEND_PLAN_APPROVED;

    wxCommandEvent event;
    OnSend( event );
}


void AGENT_FRAME::OnChatTurnComplete( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatTurnCompleteData> data;

    if( aEvent.GetPayload<ChatTurnCompleteData*>() )
        data.reset( aEvent.GetPayload<ChatTurnCompleteData*>() );

    bool continuing = data && data->continuing;
    wxLogInfo( wxS( "AGENT_FRAME::OnChatTurnComplete - turn completed (continuing=%d)" ), continuing ? 1 : 0 );

    bool planEnded = false;

    if( continuing )
    {
        // The cut answer is frozen as it streamed; a pending render would otherwise be lost.
        m_isThinking = false;
        m_renderPending = false;
        wxString html = pushStreamingContent( false );
        m_fullHtmlContent = ComposeStreamingHtml( m_baseHtmlContent, html ) + m_queuedBubbleHtml;
        syncFromController();
    }
    else
    {
        FinishStreaming();
        m_bridge->SetActionButton( wxS( "Send" ), true );
        m_isThinking = false;

        if( m_backend == 1 && m_ccController )
        {
            m_chatMessages = m_ccController->m_history;
            m_historyStore.SaveChat( m_chatMessages );
            UploadChatToCloud();
            wxLogInfo( wxS( "AGENT_FRAME::OnChatTurnComplete - saved CC history (%zu messages)" ),
                       m_chatMessages.size() );
        }
        else if( m_chatController )
        {
            syncFromController();
            m_historyStore.SaveChat( m_chatMessages );
            UploadChatToCloud();
        }

        if( m_chatController )
            m_chatController->TakeSchematicSnapshot();

        planEnded = m_agentMode == 1;
    }

    if( !m_thinkingText.IsEmpty() && m_thinkingIndex >= 0 )
    {
        m_thinkingTexts.push_back( m_thinkingText );

        if( m_thinkingExpanded )
            m_expandedThinking.insert( m_thinkingIndex );
    }

    m_bridge->FinalizeStreaming();
    m_fullHtmlContent = AgentFreezeStreamingDivs( m_fullHtmlContent );

    if( continuing )
        AppendChatHtml( SEND_STREAMING_PLACEHOLDER );

    clearStreamedAnswer();
    m_thinkingText.clear();
    m_thinkingExpanded = false;
    m_thinkingIndex = -1;
    m_toolCardHtml.clear();
    m_currentToolCardIndex = -1;

    // The plan is approved only once this turn's streaming element is frozen; approving first
    // would freeze the next turn's placeholder with it and hide its answer. An approved plan's
    // turn then carries the queue until it ends.
    if( planEnded )
    {
        if( m_autoApprove )
        {
            wxLogInfo( wxS( "AGENT_FRAME: Auto-approving plan" ) );
            DoPlanApprove();
            return;
        }

        m_bridge->ShowPlanApproval();
    }

    if( !continuing && !m_queuedMessages.empty() )
    {
        if( m_llmClient && m_llmClient->m_running.load() )
            m_sendQueuedOnStreamEnd = true;
        else
            SendQueuedMessage();
    }
}


void AGENT_FRAME::SetChatHtml( const wxString& aHtml )
{
    if( &aHtml != &m_fullHtmlContent )
        m_fullHtmlContent = aHtml;

    m_bridge->SetFullContent( m_fullHtmlContent );
}


void AGENT_FRAME::bindSendHandlers()
{
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TURN_COMPLETE ), &AGENT_FRAME::OnChatTurnComplete, this );

    // The streaming display sends the queue when the stream closes, and keeps the chat uploaded.
    m_sendQueuedMessage = [this]() { SendQueuedMessage(); };
    m_uploadChatToCloud = [this]() { UploadChatToCloud(); };
}
