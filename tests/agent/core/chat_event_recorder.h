#ifndef TEST_CHAT_EVENT_RECORDER_H
#define TEST_CHAT_EVENT_RECORDER_H

#include <string>
#include <vector>

#include <wx/event.h>

#include <agent_state.h>
#include <chat_events.h>

/// A receiver of chat events that writes each one as a line ("error …", "state A>B", "title-delta
/// …", "title …", and the stream's "stream-…") and frees its payload, as the agent window does.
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
        on<LLMStreamComplete>( EVT_LLM_STREAM_ERROR,
                               []( const LLMStreamComplete& d ) { return "stream-error " + d.error; } );
        on<LLMStreamComplete>( EVT_LLM_STREAM_COMPLETE, []( const LLMStreamComplete& ) { return "stream-end"; } );
        on<LLMStreamChunk>( EVT_LLM_STREAM_CHUNK, []( const LLMStreamChunk& ) { return "stream-chunk"; } );
    }

    std::vector<std::string>   m_lines;
    std::vector<ChatErrorData> m_errors;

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
