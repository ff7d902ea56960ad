/*
 * Creates the ids of the agent's events and queues them to a handler, so that the caller never
 * waits for the handling. The posting functions do nothing for a null handler; otherwise they put
 * the payload on the heap and pass the bare pointer along, which makes the receiver its owner.
 * Stream events travel as thread events with a typed payload, a finished asynchronous tool as a
 * command event with client data.
 */
#include <chat_events.h>

// The ids are handed out at run time, so compare with these constants and never with stored
// numbers.
const wxEventType EVT_LLM_STREAM_CHUNK = wxNewEventType();
const wxEventType EVT_LLM_STREAM_COMPLETE = wxNewEventType();
const wxEventType EVT_LLM_STREAM_ERROR = wxNewEventType();
const wxEventType EVT_ASYNC_TOOL_COMPLETE = wxNewEventType();

// The chat events in this order, text delta first.
const wxEventType EVT_CHAT_TEXT_DELTA = wxNewEventType();
const wxEventType EVT_CHAT_THINKING_START = wxNewEventType();
const wxEventType EVT_CHAT_THINKING_DELTA = wxNewEventType();
const wxEventType EVT_CHAT_THINKING_DONE = wxNewEventType();
const wxEventType EVT_CHAT_TOOL_GENERATING = wxNewEventType();
const wxEventType EVT_CHAT_TOOL_START = wxNewEventType();
const wxEventType EVT_CHAT_TOOL_COMPLETE = wxNewEventType();
const wxEventType EVT_CHAT_TURN_COMPLETE = wxNewEventType();
const wxEventType EVT_CHAT_ERROR = wxNewEventType();
const wxEventType EVT_CHAT_STATE_CHANGED = wxNewEventType();
const wxEventType EVT_CHAT_TITLE_DELTA = wxNewEventType();
const wxEventType EVT_CHAT_TITLE_GENERATED = wxNewEventType();
const wxEventType EVT_CHAT_HISTORY_LOADED = wxNewEventType();
const wxEventType EVT_CHAT_COMPACTION = wxNewEventType();


void PostChatEvent( wxEvtHandler* aHandler, wxEventType aType )
{
    if( aHandler )
        wxQueueEvent( aHandler, new wxThreadEvent( aType, -1 ) );
}


void PostLLMStreamChunk( wxEvtHandler* aHandler, const LLMStreamChunk& aChunk )
{
    if( aHandler )
        chat_events_detail::QueuePayload( aHandler, EVT_LLM_STREAM_CHUNK, new LLMStreamChunk( aChunk ) );
}


void PostLLMStreamChunk( wxEvtHandler* aHandler, LLMStreamChunk&& aChunk )
{
    if( aHandler )
    {
        chat_events_detail::QueuePayload( aHandler, EVT_LLM_STREAM_CHUNK,
                                          new LLMStreamChunk( std::move( aChunk ) ) );
    }
}


// With a null handler the chunk is freed on return, as release() is reached only when both
// pointers are set.
void PostLLMStreamChunk( wxEvtHandler* aHandler, std::unique_ptr<LLMStreamChunk> aChunk )
{
    if( aHandler && aChunk )
        chat_events_detail::QueuePayload( aHandler, EVT_LLM_STREAM_CHUNK, aChunk.release() );
}


void PostLLMStreamComplete( wxEvtHandler* aHandler, const LLMStreamComplete& aComplete )
{
    if( aHandler )
    {
        chat_events_detail::QueuePayload( aHandler, EVT_LLM_STREAM_COMPLETE,
                                          new LLMStreamComplete( aComplete ) );
    }
}


// The error event carries an LLMStreamComplete with success false, so its handler must read the
// payload as that type.
void PostLLMStreamError( wxEvtHandler* aHandler, const std::string& aError, long aHttpStatus )
{
    if( aHandler )
    {
        chat_events_detail::QueuePayload( aHandler, EVT_LLM_STREAM_ERROR,
                                          new LLMStreamComplete{ false, aHttpStatus, aError } );
    }
}


void PostAsyncToolComplete( wxEvtHandler* aHandler, const AsyncToolCompleteData& aResult )
{
    if( !aHandler )
        return;

    // Client data is an untyped pointer: the handler has to cast it to AsyncToolCompleteData
    // itself, as GetPayload does not apply here.
    wxCommandEvent* event = new wxCommandEvent( EVT_ASYNC_TOOL_COMPLETE, 0 );
    event->SetClientData( new AsyncToolCompleteData( aResult ) );
    wxQueueEvent( aHandler, event );
}
