#ifndef TEST_CHAT_EVENT_RECORDER_H
#define TEST_CHAT_EVENT_RECORDER_H

#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>

#include <agent_state.h>
#include <chat_events.h>

/// A receiver of chat events that writes each one as a line ("error …", "state A>B", "title-delta
/// …", "title …", "loaded …", the tool events and the stream's "stream-…") and frees its payload, as the agent window does.
class CHAT_EVENT_RECORDER : public wxEvtHandler
{
public:
    CHAT_EVENT_RECORDER()
    {
        on<ChatErrorData>( EVT_CHAT_ERROR,
                           [this]( const ChatErrorData& d )
                           {
                               m_errors.push_back( d );
                               return "error " + d.message;
                           } );
        on<ChatStateChangedData>( EVT_CHAT_STATE_CHANGED,
                                  []( const ChatStateChangedData& d )
                                  {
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
                                      return std::string( "turn-complete " ) + ( d.hadToolCalls ? "1" : "0" )
                                             + ( d.continuing ? "1" : "0" );
                                  } );
        Bind( wxEventTypeTag<wxCommandEvent>( EVT_ASYNC_TOOL_COMPLETE ),
              [this]( wxCommandEvent& aEvent )
              {
                  auto* data = static_cast<AsyncToolCompleteData*>( aEvent.GetClientData() );
                  m_asyncResults.push_back( *data );
                  m_lines.push_back( "async " + data->toolName );

                  if( m_onAsync )
                      m_onAsync( *data );

                  delete data;
              } );
        on<LLMStreamComplete>( EVT_LLM_STREAM_ERROR,
                               []( const LLMStreamComplete& d ) { return "stream-error " + d.error; } );
        on<LLMStreamComplete>( EVT_LLM_STREAM_COMPLETE, []( const LLMStreamComplete& ) { return "stream-end"; } );
        on<LLMStreamChunk>( EVT_LLM_STREAM_CHUNK, []( const LLMStreamChunk& ) { return "stream-chunk"; } );
    }

    std::vector<std::string>   m_lines;
    std::vector<ChatErrorData>         m_errors;
    std::vector<ChatToolCompleteData>  m_toolResults;
    std::vector<AsyncToolCompleteData> m_asyncResults;
    std::vector<ChatToolStartData>     m_toolStarts;

    /// Called with each asynchronous result, as the window hands it to the controller.
    std::function<void( const AsyncToolCompleteData& )> m_onAsync;

private:
    template <typename T, typename F>
    void on( wxEventType aType, F aDescribe )
    {
        Bind( wxEventTypeTag<wxThreadEvent>( aType ),
              [this, aDescribe]( wxThreadEvent& aEvent )
              {
                  T* data = aEvent.GetPayload<T*>();
                  m_lines.push_back( aDescribe( *data ) );
                  delete data;
              } );
    }
};

#endif
