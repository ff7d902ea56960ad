#include <agent_frame.h>

#include <chrono>

#include <wx/filename.h>
#include <wx/log.h>

#include <bridge/webview_bridge.h>
#include <chat_event_record.h>
#include <chat_events.h>
#include <core/chat_controller.h>
#include <project.h>
#include <qoway.h>
#include <view/chat_html.h>


namespace
{
const wxString TOOL_CARD_DEFAULT_TITLE = wxS( "Tool execution" );
const wxString TOOL_CARD_SIMULATOR_LINK = wxS( "agent:open_simulator" );
const wxString TOOL_CARD_SIMULATOR_BUTTON =
        wxS( "<div class=\"my-1\"><a href=\"agent:open_simulator\" style=\"background:#1a3d1a; color:#4ade80; "
             "padding:5px 14px; border-radius:6px; font-size:12px; font-weight:600; text-decoration:none; "
             "cursor:pointer; display:inline-block;\">Open in Simulator</a></div>" );

long long toolCardNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>( system_clock::now().time_since_epoch() ).count();
}
} // namespace


void AGENT_FRAME::OnChatToolGenerating( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatToolGeneratingData> record = TakeChatRecord<ChatToolGeneratingData>( aEvent );

    if( !record )
        return;

    m_hasStreamedText = false;
    m_generatingToolName = wxString::FromUTF8( record->toolName );
    wxLogInfo( wxS( "AGENT_FRAME::OnChatToolGenerating - tool: %s" ), m_generatingToolName );
    ScheduleRender();
}


void AGENT_FRAME::OnChatToolStart( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatToolStartData> record = TakeChatRecord<ChatToolStartData>( aEvent );

    if( !record || m_cancelRequested )
        return;

    wxLogInfo( wxS( "AGENT_FRAME::OnChatToolStart - tool: %s (id=%s)" ), wxString::FromUTF8( record->toolName ),
               wxString::FromUTF8( record->toolUseId ) );
    m_generatingToolName.clear();

    // The streamed segment is committed above the card.
    FinishStreaming();
    m_isThinking = false;
    RenderStreaming( true );
    freezeStreamedSegment( BuildStreamingContentHtml(), true );
    clearStreamedBuffers();
    fileThinkingBlock();
    m_thinkingHtml.clear();
    m_thinkingText.clear();

    m_currentToolLabel = wxString::FromUTF8( record->description );
    int index = m_toolCardCounter++;
    wxString title = m_currentToolLabel.IsEmpty() ? TOOL_CARD_DEFAULT_TITLE : m_currentToolLabel;
    wxString card = BuildRunningToolCardHtml( index, title, toolCardNowMs() );

    m_toolCardHtml[index] = card;
    m_currentToolCardIndex = index;

    if( !record->toolUseId.empty() )
    {
        m_toolCardIndices[record->toolUseId] = index;
        m_toolLabels[record->toolUseId] = title;
    }

    wxLogInfo( wxS( "AGENT_FRAME::OnChatToolStart - assigned idx=%d (counter now %d)" ), index, m_toolCardCounter );

    AppendChatHtml( card );
    openStreamingElement();

    if( ( record->toolName == "open_editor" || record->toolName == "sch_run_erc" ) && m_frameToolStarted )
        m_frameToolStarted( record->toolName, record->toolUseId, record->input );
}


void AGENT_FRAME::OnChatToolComplete( wxThreadEvent& aEvent )
{
    std::unique_ptr<ChatToolCompleteData> record = TakeChatRecord<ChatToolCompleteData>( aEvent );

    if( !record || m_cancelRequested )
        return;

    wxLogInfo( wxS( "AGENT_FRAME::OnChatToolComplete - tool: %s, success: %s" ), wxString::FromUTF8( record->toolName ),
               record->success ? wxS( "true" ) : wxS( "false" ) );

    wxString colour = ( record->isError || !record->success ) ? CHAT_TOOL_FAILED_COLOUR : CHAT_TOOL_OK_COLOUR;
    wxString resultHtml = FormatToolResult( wxString::FromUTF8( record->result ) );
    int      index = m_currentToolCardIndex;
    wxString title = m_currentToolLabel.IsEmpty() ? TOOL_CARD_DEFAULT_TITLE : m_currentToolLabel;

    if( !record->toolUseId.empty() )
    {
        if( auto it = m_toolCardIndices.find( record->toolUseId ); it != m_toolCardIndices.end() )
        {
            index = it->second;
            m_toolCardIndices.erase( it );
        }

        if( auto it = m_toolLabels.find( record->toolUseId ); it != m_toolLabels.end() )
            title = it->second;
    }

    // The image goes into a data address only with a known image type and Base64 text.
    wxString mediaType;
    bool     hasImage = false;

    if( record->hasImage && !record->imageBase64.empty() )
    {
        mediaType = ToolImageMediaType( record->imageMediaType );
        hasImage = !mediaType.IsEmpty() && IsBase64Text( record->imageBase64 );

        if( !hasImage )
        {
            wxLogWarning( wxS( "AGENT_FRAME::OnChatToolComplete - image for idx=%d not shown: media type or data "
                               "not accepted" ),
                          index );
        }
    }

    wxString body = wxString::Format( CHAT_TOOL_RESULT_PRE, resultHtml );
    m_bridge->UpdateToolResult( index, colour, wxEmptyString, body );

    wxString imageData;

    if( hasImage )
    {
        imageData = wxString::FromAscii( record->imageBase64.c_str() );
        m_bridge->SendToolImage( index, mediaType, imageData );
        wxLogInfo( wxS( "AGENT_FRAME::OnChatToolComplete - pushed %zu image chunks for idx=%d" ),
                   ( imageData.length() + WEBVIEW_BRIDGE::TOOL_IMAGE_PIECE_CHARS - 1 )
                           / WEBVIEW_BRIDGE::TOOL_IMAGE_PIECE_CHARS,
                   index );
    }

    bool simulation = record->success && record->toolName == "sch_run_simulation";

    if( simulation )
        m_bridge->ToolActionButton( index, wxS( "Open in Simulator" ), TOOL_CARD_SIMULATOR_LINK );

    wxString final = BuildToolResultCardHtml( index, title, colour, resultHtml, wxEmptyString, false );

    if( hasImage )
    {
        final += wxS( "<div class=\"my-2\"><br><img src=\"data:" ) + mediaType + wxS( ";base64," ) + imageData
                 + wxS( "\" style=\"max-width:100%; border-radius:6px; margin:8px 0;\" /></div>" );
    }

    if( simulation )
        final += TOOL_CARD_SIMULATOR_BUTTON;

    if( auto it = m_toolCardHtml.find( index ); it != m_toolCardHtml.end() )
    {
        // A card another part already replaced (or the page rebuilt) is no longer in the chat.
        if( m_fullHtmlContent.Find( it->second ) == wxNOT_FOUND )
        {
            wxLogWarning( wxS( "AGENT_FRAME::OnChatToolComplete - Replace FAILED for idx=%d (running HTML not found "
                               "in m_fullHtmlContent)" ),
                          index );
        }

        m_fullHtmlContent.Replace( it->second, final );
        m_baseHtmlContent.Replace( it->second, final );
        m_toolCardHtml.erase( it );
    }

    if( hasImage )
    {
        // Once more after the image scripts, so the card settles below its image.
        CallAfter( [this, index, colour, body]() { m_bridge->UpdateToolResult( index, colour, wxEmptyString, body ); } );
    }

    if( record->success && record->toolName == "sch_modify" )
    {
        nlohmann::json result = nlohmann::json::parse( record->result, nullptr, false );

        if( result.is_object() )
        {
            auto success = result.find( "success" );
            auto file = result.find( "file" );

            if( success != result.end() && success->is_boolean() && success->get<bool>() && file != result.end()
                && file->is_string() && !file->get<std::string>().empty() )
            {
                std::string payload = file->get<std::string>();
                Qoway().SendMail( FRAME_SCH, MAIL_SCH_FILE_CHANGED, payload, nullptr, false );
            }
        }
    }

    if( m_queryPendingChanges )
        m_queryPendingChanges();

    ScheduleRender();
}


void AGENT_FRAME::OnAsyncToolComplete( wxCommandEvent& aEvent )
{
    std::unique_ptr<AsyncToolCompleteData> record( static_cast<AsyncToolCompleteData*>( aEvent.GetClientData() ) );
    aEvent.SetClientData( nullptr );

    if( !record )
        return;

    wxLogInfo( wxS( "AGENT_FRAME::OnAsyncToolComplete - tool=%s, success=%s" ), wxString::FromUTF8( record->toolName ),
               record->success ? wxS( "true" ) : wxS( "false" ) );

    if( m_relayedToolWaiting )
    {
        m_relayedToolResult = record->result;
        m_relayedToolWaiting = false;
    }
    else if( m_chatController )
    {
        m_chatController->SubmitToolResult( record->toolUseId, record->result, record->success );
    }
}


void AGENT_FRAME::OnBridgeToolResultToggled( const nlohmann::json& aMessage )
{
    int  index = -1;
    bool expanded = false;
    ReadToggleMessage( aMessage, index, expanded );

    if( index < 0 )
        return;

    if( expanded )
        m_expandedToolResults.insert( index );
    else
        m_expandedToolResults.erase( index );

    m_fullHtmlContent = SetToggleDisplay( m_fullHtmlContent, wxS( "toolresult" ), index, expanded );
    m_baseHtmlContent = SetToggleDisplay( m_baseHtmlContent, wxS( "toolresult" ), index, expanded );
}


void AGENT_FRAME::ReloadSymbolLibrary( const std::string& aNickname )
{
    wxString folder = Prj().GetProjectPath();
    wxString nickname = wxString::FromUTF8( aNickname );

    // Without a project folder there is no project library to register.
    if( !folder.IsEmpty() )
    {
        wxFileName file( folder, nickname + wxS( ".orvil_sym" ) );

        if( file.FileExists() )
        {
            wxLogInfo( wxS( "TOOL_REGISTRY: Registering/reloading symbol library '%s' via MAIL_ADD_LOCAL_LIB" ),
                       nickname );
            std::string payload = folder.utf8_string() + "\n" + file.GetFullPath().utf8_string() + "\n";
            Qoway().SendMail( FRAME_SCH, MAIL_ADD_LOCAL_LIB, payload, nullptr, false );
        }
    }

    wxLogInfo( wxS( "TOOL_REGISTRY: Reloading symbol library '%s' via MAIL_RELOAD_LIB" ), nickname );
    std::string payload = aNickname;
    Qoway().SendMail( FRAME_SCH, MAIL_RELOAD_LIB, payload, nullptr, false );
}


void AGENT_FRAME::ReloadFootprintLibrary( const std::string& aNickname )
{
    wxLogInfo( wxS( "TOOL_REGISTRY: Reloading footprint library '%s' via MAIL_RELOAD_LIB" ),
               wxString::FromUTF8( aNickname ) );
    std::string payload = aNickname;
    Qoway().SendMail( FRAME_PCB_EDITOR, MAIL_RELOAD_LIB, payload, nullptr, false );
}
