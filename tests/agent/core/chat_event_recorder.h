/*
 * Receives chat and LLM stream events in place of the agent window and turns them into text lines,
 * in the order they are handled, so that a test can compare a whole sequence at once. Most events
 * arrive as a pointer payload that the handler owns: it describes the data, keeps a copy where
 * tests need the fields, and deletes it. Stream events and asynchronous tool results can also be
 * passed to callbacks, which Forward connects to a controller. Without callbacks the recorder only
 * listens, and nothing drives the controller further.
 */
#ifndef TEST_CHAT_EVENT_RECORDER_H
#define TEST_CHAT_EVENT_RECORDER_H

#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>

#include <agent_state.h>
#include <chat_events.h>

/// A receiver of chat events that writes each one as a line ("error …", "state A>B", "text all|new",
/// "title …", "loaded …", the tool and thinking events and the stream's "stream-…") and frees its
/// payload, as the agent window does.
class CHAT_EVENT_RECORDER : public wxEvtHandler
{
public:
    // All bindings are made here, so a recorder must exist before the code under test posts its
    // first event. The describing lambdas return std::string by value, because the payload they
    // read is gone right after they return.
    CHAT_EVENT_RECORDER()
    {
        on<ChatErrorData>( EVT_CHAT_ERROR,
                           [this]( const ChatErrorData& d )
                           {
                               // A copy, because the payload is deleted once the line has been
                               // written.
                               m_errors.push_back( d );
                               return "error " + d.message;
                           } );
        on<ChatStateChangedData>( EVT_CHAT_STATE_CHANGED,
                                  []( const ChatStateChangedData& d )
                                  {
                                      // The event carries its states as plain values, so they are
                                      // cast back to the enum to get names, as in "state
                                      // EXECUTING_TOOL>IDLE".
                                      return std::string( "state " )
                                             + AGENT_STATE::StateName( AGENT_STATE::STATE( d.oldState ) ) + ">"
                                             + AGENT_STATE::StateName( AGENT_STATE::STATE( d.newState ) );
                                  } );
        on<ChatTitleDeltaData>( EVT_CHAT_TITLE_DELTA,
                                []( const ChatTitleDeltaData& d ) { return "title-delta " + d.title; } );
        on<ChatTitleGeneratedData>( EVT_CHAT_TITLE_GENERATED,
                                    []( const ChatTitleGeneratedData& d ) { return "title " + d.title; } );
        on<ChatHistoryLoadedData>( EVT_CHAT_HISTORY_LOADED,
                                   []( const ChatHistoryLoadedData& d ) { return "loaded " + d.chatId + " " + d.title; } );
        on<ChatToolStartData>( EVT_CHAT_TOOL_START,
                               [this]( const ChatToolStartData& d )
                               {
                                   m_toolStarts.push_back( d );
                                   return "tool-start " + d.toolName;
                               } );
        on<ChatToolCompleteData>( EVT_CHAT_TOOL_COMPLETE,
                                  [this]( const ChatToolCompleteData& d )
                                  {
                                      m_toolResults.push_back( d );
                                      return "tool-complete " + d.toolName;
                                  } );
        on<ChatTurnCompleteData>( EVT_CHAT_TURN_COMPLETE,
                                  []( const ChatTurnCompleteData& d )
                                  {
                                      // Two digits, hadToolCalls and then continuing:
                                      // "turn-complete 10" is a turn that had tool calls and does
                                      // not continue.
                                      return std::string( "turn-complete " ) + ( d.hadToolCalls ? "1" : "0" )
                                             + ( d.continuing ? "1" : "0" );
                                  } );
        // Bound by hand because this one is a wxCommandEvent with its data in the client pointer,
        // which on() cannot read. Ownership is the same: the handler frees it.
        Bind( wxEventTypeTag<wxCommandEvent>( EVT_ASYNC_TOOL_COMPLETE ),
              [this]( wxCommandEvent& aEvent )
              {
                  auto* data = static_cast<AsyncToolCompleteData*>( aEvent.GetClientData() );
                  m_asyncResults.push_back( *data );
                  m_lines.push_back( "async " + data->toolName );

                  // Runs after the line is written, so whatever the callback sets off is recorded
                  // behind the "async" line, and before the delete, since it receives a reference.
                  // A callback that needs the data later must copy it.
                  if( m_onAsync )
                      m_onAsync( *data );

                  delete data;
              } );
        on<ChatTextDeltaData>( EVT_CHAT_TEXT_DELTA,
                               []( const ChatTextDeltaData& d ) { return "text " + d.text + "|" + d.delta; } );
        on<ChatThinkingStartData>( EVT_CHAT_THINKING_START,
                                   []( const ChatThinkingStartData& ) { return std::string( "thinking-start" ); } );
        // The thinking texts are wxString, so they are converted to UTF-8 to match the std::string
        // lines.
        on<ChatThinkingDeltaData>( EVT_CHAT_THINKING_DELTA,
                                   []( const ChatThinkingDeltaData& d )
                                   { return "thinking " + d.thinking.utf8_string() + "|" + d.delta.utf8_string(); } );
        on<ChatThinkingDoneData>( EVT_CHAT_THINKING_DONE, []( const ChatThinkingDoneData& d )
                                  { return "thinking-done " + d.thinking.utf8_string(); } );
        on<ChatToolGeneratingData>( EVT_CHAT_TOOL_GENERATING, []( const ChatToolGeneratingData& d )
                                    { return "generating " + d.toolName + " " + d.toolUseId; } );
        // Treated as a bare signal: no payload is read and none is freed.
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_COMPACTION ),
              [this]( wxThreadEvent& ) { m_lines.push_back( "compaction" ); } );
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_ERROR ),
              [this]( wxThreadEvent& aEvent )
              {
                  // Errors use the same payload type as normal completion; the event type alone
                  // tells them apart.
                  auto* data = aEvent.GetPayload<LLMStreamComplete*>();
                  m_lines.push_back( "stream-error " + data->error );

                  if( m_onStreamError )
                      m_onStreamError( *data );

                  delete data;
              } );
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_COMPLETE ),
              [this]( wxThreadEvent& aEvent )
              {
                  auto* data = aEvent.GetPayload<LLMStreamComplete*>();
                  m_lines.push_back( "stream-end" );

                  // The callback gets no data, so the completion's contents are not available to
                  // it.
                  if( m_onComplete )
                      m_onComplete();

                  delete data;
              } );
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_CHUNK ),
              [this]( wxThreadEvent& aEvent )
              {
                  auto* data = aEvent.GetPayload<LLMStreamChunk*>();

                  // One event may carry several chunks. Each is handed on or recorded separately,
                  // so the number of "stream-chunk" lines counts chunks and not events. The
                  // references end with the delete below.
                  ForEachStreamChunk( *data,
                                      [this]( const LLMStreamChunk& aChunk )
                                      {
                                          if( m_onChunk )
                                              m_onChunk( aChunk );
                                          else
                                              m_lines.push_back( "stream-chunk" );
                                      } );

                  delete data;
              } );
    }

    // Shared by all handlers and never emptied here; a test that looks at one phase clears it
    // first.
    std::vector<std::string>   m_lines;
    // Copies of selected payloads for checks on fields that the lines leave out, such as canRetry
    // or the image data. They grow in step with the lines and are cleared separately.
    std::vector<ChatErrorData>         m_errors;
    std::vector<ChatToolCompleteData>  m_toolResults;
    std::vector<AsyncToolCompleteData> m_asyncResults;
    std::vector<ChatToolStartData>     m_toolStarts;

    /// Called with each asynchronous result, as the window hands it to the controller.
    std::function<void( const AsyncToolCompleteData& )> m_onAsync;

    /// Stream events handed on as the window does; a chunk handed on writes no line.
    std::function<void( const LLMStreamChunk& )>    m_onChunk;
    // An unset callback is skipped, but the "stream-end" or "stream-error" line is written either
    // way.
    std::function<void()>                           m_onComplete;
    std::function<void( const LLMStreamComplete& )> m_onStreamError;

    /// Hands the stream's events to aController, as the agent window does.
    template <typename CONTROLLER>
    void Forward( CONTROLLER& aController )
    {
        // The controller is captured by reference and not checked later, so it must live as long
        // as events can still be delivered, or the callbacks must be replaced first. Forward also
        // overwrites callbacks set before it.
        m_onChunk = [&aController]( const LLMStreamChunk& aChunk ) { aController.HandleLLMChunk( aChunk ); };
        m_onComplete = [&aController]() { aController.HandleLLMComplete(); };
        m_onStreamError = [&aController]( const LLMStreamComplete& aError )
        { aController.HandleLLMError( aError.error, aError.httpStatus, "" ); };
        m_onAsync = [&aController]( const AsyncToolCompleteData& aResult )
        { aController.SubmitToolResult( aResult.toolUseId, aResult.result, aResult.success ); };
    }

private:
    // T has to be the exact type that was posted, since wxAny does not convert one payload pointer
    // type to another. Each posted pointer must have a single receiver, because this one deletes
    // it.
    template <typename T, typename F>
    void on( wxEventType aType, F aDescribe )
    {
        // aDescribe is captured by copy: the binding outlives this call, and the event comes much
        // later.
        Bind( wxEventTypeTag<wxThreadEvent>( aType ),
              [this, aDescribe]( wxThreadEvent& aEvent )
              {
                  T* data = aEvent.GetPayload<T*>();
                  // The text is built before the delete because it is made from the payload's
                  // fields.
                  m_lines.push_back( aDescribe( *data ) );
                  delete data;
              } );
    }
};

#endif
