#include <agent_frame.h>

#include <wx/log.h>

#include <bridge/webview_bridge.h>
#include <cc_controller.h>
#include <chat_event_record.h>
#include <chat_events.h>
#include <core/chat_controller.h>
#include <tools/tool_registry.h>
#include <view/chat_html.h>
#include <view/markdown_renderer.h>
#include <view/streaming_view.h>


namespace
{
constexpr int AGENT_STREAM_ANIMATION_MS = 400;
} // namespace


void AGENT_FRAME::bindStreamingEvents()
{
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_CHUNK ), &AGENT_FRAME::OnLLMStreamChunk, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_COMPLETE ), &AGENT_FRAME::OnLLMStreamComplete, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_ERROR ), &AGENT_FRAME::OnLLMStreamError, this );

    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TEXT_DELTA ), &AGENT_FRAME::OnChatTextDelta, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_THINKING_START ), &AGENT_FRAME::OnChatThinkingStart, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_THINKING_DELTA ), &AGENT_FRAME::OnChatThinkingDelta, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_THINKING_DONE ), &AGENT_FRAME::OnChatThinkingDone, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TOOL_GENERATING ), &AGENT_FRAME::OnChatToolGenerating, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TOOL_START ), &AGENT_FRAME::OnChatToolStart, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TOOL_COMPLETE ), &AGENT_FRAME::OnChatToolComplete, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_STATE_CHANGED ), &AGENT_FRAME::OnChatStateChanged, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TITLE_DELTA ), &AGENT_FRAME::OnChatTitleDelta, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TITLE_GENERATED ), &AGENT_FRAME::OnChatTitleGenerated, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_HISTORY_LOADED ), &AGENT_FRAME::OnChatHistoryLoaded, this );
    Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_COMPACTION ), &AGENT_FRAME::OnChatCompaction, this );
    Bind( wxEventTypeTag<wxCommandEvent>( EVT_ASYNC_TOOL_COMPLETE ), &AGENT_FRAME::OnAsyncToolComplete, this );

    TOOL_REGISTRY::Instance().SetReloadSymbolLibrary( [this]( const std::string& aNickname )
                                                      { ReloadSymbolLibrary( aNickname ); } );
    TOOL_REGISTRY::Instance().SetReloadFootprintLibrary( [this]( const std::string& aNickname )
                                                         { ReloadFootprintLibrary( aNickname ); } );
}


void AGENT_FRAME::releaseToolCallbacks()
{
    // The registry outlives the window: its reloads must not reach a destroyed one.
    TOOL_REGISTRY::Instance().SetReloadSymbolLibrary( nullptr );
    TOOL_REGISTRY::Instance().SetReloadFootprintLibrary( nullptr );
}


wxString AGENT_FRAME::buildStreamedSegmentHtml()
{
    if( m_thinkingDirty )
    {
        BuildThinkingHtml();
        m_thinkingDirty = false;
    }

    return m_streamingView->Html( m_thinkingHtml, m_streamedAnswer, wxEmptyString );
}


wxString AGENT_FRAME::BuildStreamingContentHtml()
{
    return buildStreamedSegmentHtml()
           + BuildProgressIndicatorHtml( m_isCompacting, m_isGenerating, m_hasStreamedText, m_generatingToolName,
                                         m_animationStep );
}


wxString AGENT_FRAME::pushStreamingContent( bool aWithIndicator )
{
    if( m_thinkingDirty )
    {
        BuildThinkingHtml();
        m_thinkingDirty = false;
    }

    wxString indicator;

    if( aWithIndicator )
    {
        indicator = BuildProgressIndicatorHtml( m_isCompacting, m_isGenerating, m_hasStreamedText,
                                                m_generatingToolName, m_animationStep );
    }

    return m_streamingView->Push( *m_bridge, m_thinkingHtml, m_streamedAnswer, indicator );
}


void AGENT_FRAME::BuildThinkingHtml()
{
    m_thinkingHtml = BuildThinkingBlockHtml( m_thinkingIndex, m_thinkingText, m_isThinking, m_thinkingExpanded );
}


void AGENT_FRAME::RenderStreaming( bool aForce )
{
    if( m_scrollDecoupled && !aForce )
        return;

    pushStreamingContent();
    m_renderPending = false;
}


void AGENT_FRAME::OnRenderTimer( wxTimerEvent& aEvent )
{
    if( !m_renderPending )
        return;

    // Scrolled away, the render stays pending until the view is coupled again.
    wxString html;

    if( m_scrollDecoupled )
    {
        html = BuildStreamingContentHtml();
    }
    else
    {
        m_renderPending = false;
        html = pushStreamingContent();
    }

    m_fullHtmlContent = ComposeStreamingHtml( m_baseHtmlContent, html ) + m_queuedBubbleHtml;
}


void AGENT_FRAME::BeginStreaming()
{
    m_isGenerating = true;
    m_hasStreamedText = false;
    m_animationStep = 1;
    m_animationTimer.Start( AGENT_STREAM_ANIMATION_MS );
    m_bridge->SetActionButton( wxS( "Stop" ), true );
    RenderStreaming( true );
}


void AGENT_FRAME::FinishStreaming()
{
    m_isGenerating = false;
    m_hasStreamedText = false;
    m_animationTimer.Stop();
    m_renderTimer.Stop();
    m_animationStep = 0;
    m_generatingToolName.clear();
    m_renderPending = false;

    wxString html = pushStreamingContent();
    m_fullHtmlContent = ComposeStreamingHtml( m_baseHtmlContent, html ) + m_queuedBubbleHtml;
}


void AGENT_FRAME::fileThinkingBlock()
{
    if( m_thinkingText.IsEmpty() || m_thinkingIndex < 0 )
        return;

    m_thinkingTexts.push_back( m_thinkingText );

    if( m_thinkingExpanded )
        m_expandedThinking.insert( m_thinkingIndex );
}


void AGENT_FRAME::clearStreamedAnswer()
{
    m_streamedAnswer.clear();
    m_streamingView->Clear();
}


void AGENT_FRAME::clearStreamedBuffers()
{
    clearStreamedAnswer();

    if( m_backend == 1 && m_ccController )
    {
        m_ccController->m_responseText.clear();
    }
    else if( m_chatController )
    {
        m_chatController->m_responseText.clear();
        m_chatController->m_thinkingText.clear();
        m_chatController->m_thinkingSignature.clear();
    }
}


void AGENT_FRAME::freezeStreamedSegment( const wxString& aHtml, bool aWithQueuedBubble )
{
    m_fullHtmlContent = ComposeStreamingHtml( m_baseHtmlContent, aHtml );

    if( aWithQueuedBubble )
        m_fullHtmlContent += m_queuedBubbleHtml;

    m_bridge->FinalizeStreaming();
    m_fullHtmlContent.Replace( CHAT_STREAMING_OPEN, wxS( "<div>" ) );
}


void AGENT_FRAME::openStreamingElement()
{
    AppendChatHtml( CHAT_STREAMING_PLACEHOLDER );
    m_baseHtmlContent = m_fullHtmlContent;
}


void AGENT_FRAME::OnBridgeScrollActivity( const nlohmann::json& aMessage )
{
    bool coupled = true;

    if( aMessage.is_object() )
    {
        auto it = aMessage.find( "coupled" );

        if( it != aMessage.end() && it->is_boolean() )
            coupled = it->get<bool>();
    }

    bool wasDecoupled = m_scrollDecoupled;
    m_scrollDecoupled = !coupled;

    if( coupled && wasDecoupled && m_renderPending )
        RenderStreaming( true );
}


void AGENT_FRAME::ReadToggleMessage( const nlohmann::json& aMessage, int& aIndex, bool& aExpanded )
{
    if( !aMessage.is_object() )
        return;

    auto i = aMessage.find( "index" );
    auto e = aMessage.find( "expanded" );

    if( i != aMessage.end() && i->is_number_integer() )
        aIndex = i->get<int>();

    if( e != aMessage.end() && e->is_boolean() )
        aExpanded = e->get<bool>();
}


void AGENT_FRAME::OnBridgeThinkingToggled( const nlohmann::json& aMessage )
{
    int  index = -1;
    bool expanded = false;
    ReadToggleMessage( aMessage, index, expanded );

    // The block still being streamed; once filed (a tool started below it) it counts as finished.
    if( index >= 0 && index == m_thinkingIndex && index == static_cast<int>( m_thinkingTexts.size() ) )
    {
        m_thinkingExpanded = expanded;
        BuildThinkingHtml();
        m_thinkingDirty = false;
        RenderStreaming( true );
        return;
    }

    if( index < 0 || index >= static_cast<int>( m_thinkingTexts.size() ) )
        return;

    if( expanded )
        m_expandedThinking.insert( index );
    else
        m_expandedThinking.erase( index );

    m_fullHtmlContent = SetToggleDisplay( m_fullHtmlContent, wxS( "thinking" ), index, expanded );
    m_baseHtmlContent = SetToggleDisplay( m_baseHtmlContent, wxS( "thinking" ), index, expanded );
}


void AGENT_FRAME::endCompaction()
{
    if( m_isCompacting && m_chatController )
    {
        m_chatMessages = m_chatController->m_history;
        m_historyStore.SaveChat( m_chatMessages );

        if( m_renderChatHistory )
            m_renderChatHistory();
    }

    m_isCompacting = false;
}


void AGENT_FRAME::OnLLMStreamChunk( wxThreadEvent& aEvent )
{
    wxLogInfo( wxS( "AGENT_FRAME::OnLLMStreamChunk - entry" ) );
    std::unique_ptr<LLMStreamChunk> chunk = TakeChatRecord<LLMStreamChunk>( aEvent );

    if( !chunk )
    {
        wxLogError( wxS( "AGENT_FRAME::OnLLMStreamChunk - null chunk payload!" ) );
        return;
    }

    wxLogInfo( wxS( "AGENT_FRAME::OnLLMStreamChunk - type=%d, controller=%p" ), static_cast<int>( chunk->type ),
               static_cast<void*>( m_chatController.get() ) );

    ForEachStreamChunk( *chunk,
                        [this]( const LLMStreamChunk& aChunk )
                        {
                            if( m_chatController )
                                m_chatController->HandleLLMChunk( aChunk );
                        } );

    wxLogInfo( wxS( "AGENT_FRAME::OnLLMStreamChunk - done" ) );
}


void AGENT_FRAME::OnLLMStreamComplete( wxThreadEvent& aEvent )
{
    wxLogInfo( wxS( "AGENT: OnLLMStreamComplete called" ) );
    std::unique_ptr<LLMStreamComplete> record = TakeChatRecord<LLMStreamComplete>( aEvent );

    if( m_chatController )
        m_chatController->HandleLLMComplete();

    record.reset();

    if( m_sendQueuedOnStreamEnd && !m_queuedMessages.empty() )
    {
        m_sendQueuedOnStreamEnd = false;

        if( m_sendQueuedMessage )
            m_sendQueuedMessage();
    }
}


void AGENT_FRAME::OnLLMStreamError( wxThreadEvent& aEvent )
{
    wxLogInfo( wxS( "AGENT: OnLLMStreamError called" ) );
    std::unique_ptr<LLMStreamComplete> record = TakeChatRecord<LLMStreamComplete>( aEvent );
    std::string                        text = record ? record->error : std::string( "Unknown error" );
    long                               status = record ? record->httpStatus : 0;

    if( m_chatController )
        m_chatController->HandleLLMError( text, status, "" );
}


void AGENT_FRAME::OnChatTextDelta( wxThreadEvent& aEvent )
{
    wxLogInfo( wxS( "AGENT_FRAME::OnChatTextDelta - entry" ) );
    std::unique_ptr<ChatTextDeltaData> record = TakeChatRecord<ChatTextDeltaData>( aEvent );

    // Pieces still queued when the user stopped belong to no segment.
    if( !record || m_cancelRequested )
        return;

    m_streamedAnswer += record->delta;
    m_hasStreamedText = true;
    endCompaction();
    ScheduleRender();
    wxLogInfo( wxS( "AGENT_FRAME::OnChatTextDelta - done" ) );
}


void AGENT_FRAME::OnChatThinkingStart( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatThinkingStartData> record = TakeChatRecord<ChatThinkingStartData>( aEvent );

    fileThinkingBlock();
    m_isThinking = true;
    endCompaction();

    m_thinkingText.clear();
    m_thinkingExpanded = false;
    m_thinkingIndex = static_cast<int>( m_thinkingTexts.size() );

    BuildThinkingHtml();
    m_thinkingDirty = false;
    RenderStreaming( false );
}


void AGENT_FRAME::OnChatThinkingDelta( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatThinkingDeltaData> record = TakeChatRecord<ChatThinkingDeltaData>( aEvent );

    if( !record )
        return;

    m_isThinking = true;
    m_thinkingText = record->thinking;
    m_thinkingDirty = true;
    ScheduleRender();
}


void AGENT_FRAME::OnChatThinkingDone( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatThinkingDoneData> record = TakeChatRecord<ChatThinkingDoneData>( aEvent );

    m_isThinking = false;

    if( record )
        m_thinkingText = record->thinking;

    BuildThinkingHtml();
    m_thinkingDirty = false;
    ScheduleRender();
}


void AGENT_FRAME::OnChatStateChanged( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatStateChangedData> record = TakeChatRecord<ChatStateChangedData>( aEvent );

    if( !record )
        return;

    switch( record->newState )
    {
    case AGENT_STATE::IDLE:
    case AGENT_STATE::ERROR:
        m_bridge->SetActionButton( wxS( "Send" ), true );
        break;

    case AGENT_STATE::WAITING_FOR_LLM:
        m_bridge->SetActionButton( wxS( "Stop" ), true );

        if( record->oldState == AGENT_STATE::PROCESSING_TOOL_RESULT )
        {
            // A new model turn after tool results: what was streamed since then is committed.
            wxString html = buildStreamedSegmentHtml();

            if( !html.IsEmpty() )
                m_bridge->UpdateStreamingContent( html );

            freezeStreamedSegment( html, false );
            openStreamingElement();
            fileThinkingBlock();
            m_thinkingHtml.clear();
            m_thinkingText.clear();
            m_thinkingExpanded = false;
            clearStreamedAnswer();

            if( m_chatController )
            {
                m_chatController->m_responseText.clear();
                m_chatController->m_thinkingText.clear();
                m_chatController->m_thinkingSignature.clear();
            }

            m_renderPending = false;
            m_thinkingIndex = static_cast<int>( m_thinkingTexts.size() );
        }

        BeginStreaming();
        break;

    default:
        break;
    }
}


void AGENT_FRAME::OnChatTitleDelta( wxThreadEvent& aEvent )
{
    if( std::unique_ptr<ChatTitleDeltaData> record = TakeChatRecord<ChatTitleDeltaData>( aEvent ) )
        m_bridge->SetTitle( wxString::FromUTF8( record->title ) );
}


void AGENT_FRAME::OnChatTitleGenerated( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatTitleGeneratedData> record = TakeChatRecord<ChatTitleGeneratedData>( aEvent );

    if( !record )
        return;

    wxString title = wxString::FromUTF8( record->title );
    wxLogInfo( wxS( "AGENT_FRAME::OnChatTitleGenerated - title: %s" ), title );
    m_bridge->SetTitle( title );
    m_historyStore.SetTitle( record->title );

    if( m_backend == 1 && m_ccController )
        m_chatMessages = m_ccController->m_history;
    else if( m_chatController )
        m_chatMessages = m_chatController->m_history;
    else
        return;

    m_historyStore.SaveChat( m_chatMessages );

    if( m_uploadChatToCloud )
        m_uploadChatToCloud();
}


void AGENT_FRAME::OnChatHistoryLoaded( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatHistoryLoadedData> record = TakeChatRecord<ChatHistoryLoadedData>( aEvent );

    if( !record )
        return;

    wxString title = wxString::FromUTF8( record->title );
    wxLogInfo( wxS( "AGENT_FRAME::OnChatHistoryLoaded - chatId: %s, title: %s" ), wxString::FromUTF8( record->chatId ),
               title );

    m_bridge->ShowHistory( false );
    m_bridge->SetTitle( title.IsEmpty() ? wxString( wxS( "Untitled Chat" ) ) : title );

    if( m_chatController )
    {
        m_chatMessages = m_chatController->m_history;
        m_apiContext = m_chatController->BuildApiContext();

        if( m_ccController )
            m_ccController->m_history = m_chatMessages;
    }

    m_expandedThinking.clear();
    m_expandedToolResults.clear();
    m_toolCardHtml.clear();
    m_thinkingIndex = -1;
    m_currentToolCardIndex = -1;
    m_welcomeShown = false;

    if( m_renderChatHistory )
        m_renderChatHistory();

    m_historyStore.SetChatId( record->chatId );
    m_scrollDecoupled = false;
}


void AGENT_FRAME::OnChatCompaction( wxThreadEvent& aEvent )
{
    wxLogInfo( wxS( "AGENT_FRAME::OnChatCompaction - context compacted, showing indicator" ) );
    m_isCompacting = true;

    if( !m_animationTimer.IsRunning() )
    {
        m_animationStep = 1;
        m_animationTimer.Start( AGENT_STREAM_ANIMATION_MS );
    }

    ScheduleRender();
}
