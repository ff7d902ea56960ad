#include <core/chat_controller.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <agent_log/agent_monitor_log.h>
#include <agent_llm_client.h>
#include <tools/datasheet_handler.h>
#include <tools/tool_registry.h>

using nlohmann::json;

namespace
{
/// How often tools deferred by a modal dialog look whether it has closed.
constexpr int TOOL_RETRY_MS = 50;

int64_t NowUtcMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch() )
            .count();
}

std::string Compact( const json& aValue )
{
    return aValue.dump( -1, ' ', false, json::error_handler_t::replace );
}

bool IsFrameManaged( const std::string& aName )
{
    return aName == "open_editor" || aName == "sch_run_erc";
}

/// A tool text succeeds when it is non-empty and does not begin with "Error:".
bool TextSucceeded( const std::string& aText )
{
    return !aText.empty() && aText.rfind( "Error:", 0 ) != 0;
}

/// Runs a tool through the registry; exceptions become failed results.
std::pair<std::string, bool> RunTool( const std::string& aName, const json& aInput )
{
    try
    {
        std::string result = TOOL_REGISTRY::Instance().ExecuteToolSync( aName, aInput );
        return { result, TextSucceeded( result ) };
    }
    catch( const std::exception& e )
    {
        return { std::string( "Error: Tool execution failed: " ) + e.what(), false };
    }
    catch( ... )
    {
        return { "Error: Tool execution failed with unknown exception", false };
    }
}

/// Lets the receiver show what was queued for it before a blocking call.
void ProcessPendingOnce()
{
    if( wxEventLoopBase* loop = wxEventLoopBase::GetActive() )
        loop->YieldFor( wxEVT_CATEGORY_ALL );
    else if( wxAppConsole* app = wxAppConsole::GetInstance() )
        app->ProcessPendingEvents();
}

bool InNestedLoop()
{
    // Without a display the application object is no wxApp: ask the base class.
    wxAppConsole* app = wxAppConsole::GetInstance();

    if( !app || !app->GetMainLoop() )
        return false;

    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active && active != app->GetMainLoop();
}
} // namespace


void CHAT_CONTROLLER::EmitToolStart( const std::string& aToolUseId, const std::string& aToolName,
                                     const json& aInput )
{
    std::string input = Compact( aInput );
    wxLogInfo( "CHAT_CONTROLLER::EmitToolStart - tool: %s (id=%s) input=%s", wxString::FromUTF8( aToolName ),
               wxString::FromUTF8( aToolUseId ), wxString::FromUTF8( input ) );

    std::string description = TOOL_REGISTRY::Instance().GetDescription( aToolName, aInput );
    PostEvent( EVT_CHAT_TOOL_START, ChatToolStartData{ aToolUseId, aToolName, description, aInput } );
    AGENT_MONITOR_LOG::Instance().LogToolStart( aToolUseId, aToolName, description, input );
}


void CHAT_CONTROLLER::ExecuteDeferredFrameTool()
{
    PendingToolCall* call = m_state.GetNextPendingToolCall();

    if( !call )
    {
        ContinueChat();
        return;
    }

    wxLogInfo( "CHAT_CONTROLLER::ExecuteDeferredFrameTool - %s (id=%s)", wxString::FromUTF8( call->name ),
               wxString::FromUTF8( call->id ) );
    call->started = true;
    call->startTimeMs = NowUtcMs();

    // Copies: the window may answer while the event is handled.
    std::string id = call->id;
    std::string name = call->name;
    json        input = call->input;
    EmitToolStart( id, name, input );
}


void CHAT_CONTROLLER::AddAllToolResultsToHistory()
{
    if( m_state.m_toolResults.empty() )
        return;

    json blocks = json::array();

    for( const CompletedToolResult& result : m_state.m_toolResults )
    {
        if( !result.hasContentBlocks )
        {
            blocks.push_back(
                    { { "type", "tool_result" }, { "tool_use_id", result.toolUseId }, { "content", result.result } } );
            continue;
        }

        json parts = json::array();

        for( const ToolResultContentBlock& block : result.contentBlocks )
        {
            if( block.kind == 0 )
            {
                parts.push_back( { { "type", "text" }, { "text", block.text } } );
            }
            else if( block.kind == 1 )
            {
                parts.push_back( { { "type", "image" },
                                   { "source",
                                     { { "type", "base64" },
                                       { "media_type", block.mediaType },
                                       { "data", block.data } } } } );
            }
        }

        wxLogInfo( "CHAT_CONTROLLER: Added image tool result to history - tool_use_id=%s, content_blocks=%zu",
                   wxString::FromUTF8( result.toolUseId ), parts.size() );
        blocks.push_back( { { "type", "tool_result" }, { "tool_use_id", result.toolUseId }, { "content", parts } } );
    }

    json message = { { "role", "user" }, { "content", std::move( blocks ) } };

    if( wxLog::IsLevelEnabled( wxLOG_Info, wxLOG_COMPONENT ) )
    {
        wxLogInfo( "CHAT_CONTROLLER: AddAllToolResultsToHistory - %zu results, serialized message size: %zu",
                   m_state.m_toolResults.size(), Compact( message ).size() );
    }

    AddToHistory( message );
}


void CHAT_CONTROLLER::ExecuteAllTools()
{
    wxLogInfo( "CHAT_CONTROLLER::ExecuteAllTools called" );

    if( InNestedLoop() )
    {
        wxLogInfo( "CHAT_CONTROLLER::ExecuteAllTools - deferring (nested event loop detected)" );

        if( m_frame )
        {
            std::shared_ptr<CONTROLLER_LIFE> life = m_life;
            m_frame->CallAfter(
                    [this, life]()
                    {
                        if( life->alive )
                            retryDeferredTools();
                    } );
        }

        return;
    }

    std::vector<PendingToolCall*> calls = m_state.GetPendingToolCalls();

    if( calls.empty() )
    {
        wxLogInfo( "CHAT_CONTROLLER::ExecuteAllTools - no tools, continuing chat" );
        ContinueChat();
        return;
    }

    if( m_refreshToolContext )
        m_refreshToolContext();

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();

    // The registry carries calls of tool threads to the GUI thread; a request that arrives
    // there after the controller has gone is not sent.
    std::function<std::string( int, const std::string& )> send = m_sendRequest;
    std::shared_ptr<CONTROLLER_LIFE>                       life = m_life;
    registry.SetSendRequest(
            [send, life]( int aFrame, const std::string& aPayload ) -> std::string
            {
                if( !send )
                    return "Error: SendRequest function not configured";

                {
                    std::lock_guard<std::mutex> lock( life->lock );

                    if( !life->alive )
                        return "Error: Request cancelled";
                }

                return send( aFrame, aPayload );
            } );

    AGENT_STATE::STATE oldState = m_state.GetState();
    m_state.TransitionTo( AGENT_STATE::EXECUTING_TOOL );
    PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ oldState, m_state.GetState() } );

    wxLogInfo( "CHAT_CONTROLLER::ExecuteAllTools - %zu tools", calls.size() );

    std::vector<PendingToolCall> scripts;

    for( PendingToolCall* call : calls )
    {
        if( IsFrameManaged( call->name ) )
        {
            wxLogInfo( "CHAT_CONTROLLER::ExecuteAllTools - deferring frame-managed tool: %s (id=%s)",
                       wxString::FromUTF8( call->name ), wxString::FromUTF8( call->id ) );
            continue;
        }

        if( registry.HasTool( call->name ) && registry.RequiresIPC( call->name ) )
        {
            scripts.push_back( *call );
            continue;
        }

        call->started = true;
        call->startTimeMs = NowUtcMs();
        EmitToolStart( call->id, call->name, call->input );

        if( registry.HasTool( call->name ) && registry.IsAsync( call->name ) )
        {
            wxLogInfo( "CHAT_CONTROLLER::ExecuteAllTools - async tool: %s", wxString::FromUTF8( call->name ) );
            registry.ExecuteAsync( call->name, call->input, call->id, m_frame );
        }
        else
        {
            startToolThread( call->id, call->name, call->input );
        }
    }

    for( const PendingToolCall& script : scripts )
    {
        if( PendingToolCall* call = m_state.FindPendingToolCall( script.id ) )
        {
            call->started = true;
            call->startTimeMs = NowUtcMs();
        }
    }

    for( const PendingToolCall& script : scripts )
    {
        // A stop while an earlier script ran leaves nothing to run.
        if( !m_state.FindPendingToolCall( script.id ) )
            continue;

        EmitToolStart( script.id, script.name, script.input );
        ProcessPendingOnce();

        std::pair<std::string, bool> outcome = RunTool( script.name, script.input );
        ProcessToolResult( script.id, outcome.first, outcome.second );
    }

    if( !m_state.GetRunningToolCall() && !m_state.GetPendingToolCalls().empty() )
        ExecuteDeferredFrameTool();
}


void CHAT_CONTROLLER::retryDeferredTools()
{
    // A turn stopped meanwhile has nothing left to run.
    if( m_state.GetState() != AGENT_STATE::TOOL_USE_DETECTED )
    {
        wxLogInfo( "CHAT_CONTROLLER::ExecuteAllTools - turn no longer runs tools, skipping" );
        return;
    }

    if( !InNestedLoop() )
    {
        ExecuteAllTools();
        return;
    }

    // Still inside the dialog's loop. A call queued from a queued call runs again at once, so the
    // loop would never get to the dialog's own events: look again a little later instead.
    if( !m_toolRetryTimer )
    {
        m_toolRetryTimer = std::make_unique<wxTimer>( this );
        Bind( wxEVT_TIMER, [this]( wxTimerEvent& ) { retryDeferredTools(); }, m_toolRetryTimer->GetId() );
    }

    m_toolRetryTimer->StartOnce( TOOL_RETRY_MS );
}


void CHAT_CONTROLLER::startToolThread( const std::string& aToolUseId, const std::string& aToolName,
                                       const json& aInput )
{
    std::shared_ptr<CONTROLLER_LIFE> life = m_life;
    wxEvtHandler*                    receiver = m_frame;

    std::thread(
            [aToolUseId, aToolName, aInput, receiver, life]()
            {
                std::pair<std::string, bool> outcome = RunTool( aToolName, aInput );

                // The receiver outlives the controller; once that is gone nothing is posted.
                std::lock_guard<std::mutex> lock( life->lock );

                if( life->alive )
                    PostAsyncToolComplete( receiver, { aToolUseId, aToolName, outcome.first, outcome.second } );
            } )
            .detach();
}


void CHAT_CONTROLLER::ProcessToolResult( const std::string& aToolUseId, const std::string& aResult, bool aSuccess )
{
    if( aSuccess )
    {
        wxLogInfo( "CHAT_CONTROLLER::ProcessToolResult - toolId=%s SUCCESS, result_len=%zu",
                   wxString::FromUTF8( aToolUseId ), aResult.size() );
    }
    else
    {
        wxLogError( "CHAT_CONTROLLER::ProcessToolResult - toolId=%s FAILED: %s", wxString::FromUTF8( aToolUseId ),
                    wxString::FromUTF8( aResult ) );
    }

    if( aToolUseId.empty() )
    {
        wxLogWarning( "ProcessToolResult: empty toolId - recovering to IDLE state" );

        if( m_state.GetState() == AGENT_STATE::EXECUTING_TOOL )
        {
            m_state.SetState( AGENT_STATE::IDLE );
            PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ AGENT_STATE::EXECUTING_TOOL, AGENT_STATE::IDLE } );
            ChatErrorData error;
            error.message = "Tool execution failed: invalid tool ID";
            error.canRetry = true;
            PostEvent( EVT_CHAT_ERROR, error );
        }

        return;
    }

    PendingToolCall* call = m_state.FindPendingToolCall( aToolUseId );

    if( !call )
    {
        wxLogWarning( "ProcessToolResult: tool %s not found - ignoring stale request", wxString::FromUTF8( aToolUseId ) );

        if( m_state.GetState() == AGENT_STATE::EXECUTING_TOOL && m_state.GetPendingToolCalls().empty() )
        {
            wxLogWarning( "ProcessToolResult: recovering from stuck EXECUTING_TOOL state" );
            m_state.SetState( AGENT_STATE::IDLE );
            PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ AGENT_STATE::EXECUTING_TOOL, AGENT_STATE::IDLE } );
        }

        return;
    }

    CompletedToolResult record;
    record.toolUseId = aToolUseId;
    record.toolName = call->name;
    record.result = aResult;
    record.success = aSuccess;
    record.isError = aResult.find( "Traceback" ) != std::string::npos;

    bool        hasImage = false;
    std::string displayData;
    std::string displayType;

    if( !aResult.empty() && aResult[0] == '{' )
    {
        try
        {
            json value = json::parse( aResult );

            if( value.is_object() && value.contains( "image" ) )
            {
                wxLogInfo( "CHAT_CONTROLLER: Detected image content in tool result for %s",
                           wxString::FromUTF8( aToolUseId ) );
                const json& image = value["image"];

                ToolResultContentBlock textBlock;
                textBlock.kind = 0;
                textBlock.text = value.value( "text", std::string() );

                ToolResultContentBlock imageBlock;
                imageBlock.kind = 1;
                imageBlock.mediaType = image.value( "media_type", std::string( "image/png" ) );
                imageBlock.data = image.value( "base64", std::string() );

                displayData = imageBlock.data;
                displayType = imageBlock.mediaType;

                if( value.contains( "display_image" ) )
                {
                    const json& display = value["display_image"];
                    displayData = display.value( "base64", std::string() );
                    displayType = display.value( "media_type", imageBlock.mediaType );
                }

                std::string text = value.contains( "text" ) ? value["text"].get<std::string>() : aResult;

                record.contentBlocks = { textBlock, imageBlock };
                record.hasContentBlocks = true;
                record.result = text;
                hasImage = true;

                wxLogInfo( "CHAT_CONTROLLER: Image content block added - api_b64_len=%zu, display_b64_len=%zu, "
                           "content_blocks=%zu",
                           imageBlock.data.size(), displayData.size(), record.contentBlocks.size() );
            }
        }
        catch( const std::exception& e )
        {
            // Half-read image data must not survive into a plain-text result.
            record.result = aResult;
            record.contentBlocks.clear();
            record.hasContentBlocks = false;
            hasImage = false;
            displayData.clear();
            displayType.clear();
            wxLogInfo( "CHAT_CONTROLLER: Tool result is not image JSON (normal): %s", e.what() );
        }
    }

    m_state.m_toolResults.push_back( record );

    PostEvent( EVT_CHAT_TOOL_COMPLETE, ChatToolCompleteData{ record.toolUseId, record.toolName, record.result,
                                                             record.success, record.isError, hasImage, displayData,
                                                             displayType } );

    long duration = static_cast<long>( NowUtcMs() - call->startTimeMs );
    AGENT_MONITOR_LOG::Instance().LogToolEnd( aToolUseId, record.toolName, record.result, aSuccess, duration );

    if( m_llmClient )
        m_llmClient->m_toolDurations[aToolUseId] = static_cast<int32_t>( duration );

    if( aSuccess )
    {
        if( !m_projectModifiedNotified && m_onProjectModified )
        {
            auto tool = std::find_if( m_tools.begin(), m_tools.end(),
                                      [&]( const ToolDefinition& t ) { return t.name == record.toolName; } );

            if( tool == m_tools.end() || !tool->read_only )
            {
                m_projectModifiedNotified = true;
                m_onProjectModified();
            }
        }

        if( record.toolName == "sch_add" || record.toolName == "sch_get_summary" || record.toolName == "sch_inspect" )
        {
            try
            {
                DATASHEET_HANDLER::MaybeTriggerExtraction( record.toolName, aResult );
            }
            catch( ... )
            {
                wxLogTrace( "Agent", "DATASHEET_HANDLER: Exception in MaybeTriggerExtraction" );
            }
        }
    }

    m_state.RemovePendingToolCall( aToolUseId );
    call = nullptr;

    std::vector<PendingToolCall*> left = m_state.GetPendingToolCalls();

    if( left.empty() )
    {
        AddAllToolResultsToHistory();
        AGENT_STATE::STATE oldState = m_state.GetState();

        if( m_hasQueuedMessage && m_hasQueuedMessage() )
        {
            wxLogInfo( "CHAT_CONTROLLER::ProcessToolResult - queued message detected, yielding to frame instead of "
                       "auto-continuing" );
            m_state.TransitionTo( AGENT_STATE::IDLE );
            PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ oldState, m_state.GetState() } );
            PostEvent( EVT_CHAT_TURN_COMPLETE, ChatTurnCompleteData{ false, false } );
            return;
        }

        m_state.TransitionTo( AGENT_STATE::PROCESSING_TOOL_RESULT );
        PostEvent( EVT_CHAT_STATE_CHANGED, ChatStateChangedData{ oldState, m_state.GetState() } );
        ContinueChat();
        return;
    }

    if( m_state.GetRunningToolCall() )
    {
        wxLogInfo( "CHAT_CONTROLLER::ProcessToolResult - %zu tools still pending, waiting", left.size() );
        return;
    }

    wxLogInfo( "CHAT_CONTROLLER::ProcessToolResult - parallel tools done, starting deferred frame-managed tool" );
    ExecuteDeferredFrameTool();
}
