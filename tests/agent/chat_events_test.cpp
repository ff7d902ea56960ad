#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>

#include <chat_events.h>

#include "alloc_counter.h"
#include "event_pump.h"
#include "stream_recorder.h"


TEST( ChatEvents, NullHandlerPostsAndAllocatesNothing )
{
    LLMStreamChunk        chunk;
    LLMStreamComplete     end;
    AsyncToolCompleteData tool;
    ChatTextDeltaData     delta{ "whole", "piece" };
    ChatToolStartData     start;
    ChatErrorData         error;

    ALLOC_COUNTER counter;
    PostLLMStreamChunk( nullptr, chunk );
    PostLLMStreamChunk( nullptr, LLMStreamChunk() );
    PostLLMStreamComplete( nullptr, end );
    PostLLMStreamError( nullptr, "x", 0 );
    PostAsyncToolComplete( nullptr, tool );
    PostChatEvent( nullptr, EVT_CHAT_TEXT_DELTA, delta );
    PostChatEvent( nullptr, EVT_CHAT_TOOL_START, start );
    PostChatEvent( nullptr, EVT_CHAT_ERROR, error );
    PostChatEvent( nullptr, EVT_CHAT_COMPACTION );
    EXPECT_EQ( counter.Count(), 0u );
}


TEST( ChatEvents, WorkerEventsArriveOnMainThreadInOrder )
{
    STREAM_RECORDER recorder;
    const int       count = 200;

    std::thread worker(
            [&]()
            {
                for( int i = 0; i < count; ++i )
                {
                    LLMStreamChunk chunk;
                    chunk.text = std::to_string( i );
                    PostLLMStreamChunk( &recorder, chunk );
                }

                PostLLMStreamError( &recorder, "", 0 );
            } );
    worker.join();

    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return recorder.m_records.size() == count + 1; } ) );

    for( int i = 0; i < count; ++i )
    {
        EXPECT_EQ( recorder.m_records[i].chunk.text, std::to_string( i ) );
        EXPECT_TRUE( recorder.m_records[i].onMainThread );
    }

    // An error with status 0 and an empty text travels as such.
    const STREAM_RECORDER::RECORD& last = recorder.m_records.back();
    EXPECT_EQ( last.type, EVT_LLM_STREAM_ERROR );
    EXPECT_FALSE( last.end.success );
    EXPECT_EQ( last.end.httpStatus, 0 );
    EXPECT_EQ( last.end.error, "" );
}


TEST( ChatEvents, PayloadsAreCopiesThatTravelUnchanged )
{
    wxEvtHandler           handler;
    ChatTextDeltaData      received;
    int                    compactionId = 0;
    AsyncToolCompleteData* tool = nullptr;

    handler.Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_TEXT_DELTA ),
                  [&]( wxThreadEvent& aEvent )
                  {
                      ChatTextDeltaData* data = aEvent.GetPayload<ChatTextDeltaData*>();
                      received = *data;
                      delete data;
                  } );
    handler.Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_COMPACTION ),
                  [&]( wxThreadEvent& aEvent ) { compactionId = aEvent.GetId(); } );
    handler.Bind( wxEventTypeTag<wxCommandEvent>( EVT_ASYNC_TOOL_COMPLETE ),
                  [&]( wxCommandEvent& aEvent )
                  {
                      EXPECT_EQ( aEvent.GetId(), 0 );
                      tool = static_cast<AsyncToolCompleteData*>( aEvent.GetClientData() );
                  } );

    ChatTextDeltaData sent{ "so far", "" };
    PostChatEvent( &handler, EVT_CHAT_TEXT_DELTA, sent );
    sent.text = "changed after posting";
    PostChatEvent( &handler, EVT_CHAT_COMPACTION );
    PostAsyncToolComplete( &handler, AsyncToolCompleteData{ "tu1", "sch_add", "{}", true } );
    wxAppConsole::GetInstance()->ProcessPendingEvents();

    EXPECT_EQ( received.text, "so far" );
    EXPECT_EQ( received.delta, "" );
    EXPECT_EQ( compactionId, -1 );
    ASSERT_NE( tool, nullptr );
    EXPECT_EQ( tool->toolUseId, "tu1" );
    EXPECT_TRUE( tool->success );
    delete tool;
}
