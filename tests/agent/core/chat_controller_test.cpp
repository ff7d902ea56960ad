/*
 * Checks the controller's event posting, model selection, busy flag and starting values by reading
 * its members directly. Posted events wait in a queue, so a test that expects them runs
 * ProcessPendingEvents on the application object before it looks at the recorder. Tests that have
 * no interest in events pass a null receiver. The tool registry is a process-wide instance, so a
 * model set here stays set for tests that run later.
 */
#include <gtest/gtest.h>
#include <wx/app.h>

#include <agent_llm_client.h>
#include <core/chat_controller.h>
#include <tools/tool_registry.h>

#include "../agent_log.h"
#include "../alloc_counter.h"

namespace
{
/// Records the types of the chat events it receives and frees their payloads.
class CHAT_RECORDER : public wxEvtHandler
{
public:
    CHAT_RECORDER()
    {
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_COMPACTION ),
              [this]( wxThreadEvent& aEvent ) { m_types.push_back( aEvent.GetEventType() ); } );
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_CHAT_ERROR ),
              [this]( wxThreadEvent& aEvent )
              {
                  m_types.push_back( aEvent.GetEventType() );
                  // The payload is a raw pointer owned by the receiver, so it is copied before the
                  // delete and m_lastError stays valid after the event is gone.
                  ChatErrorData* data = aEvent.GetPayload<ChatErrorData*>();
                  m_lastError = *data;
                  delete data;
              } );
    }

    std::vector<wxEventType> m_types;
    ChatErrorData            m_lastError;
};
} // namespace


TEST( ChatController, NullReceiverPostsNothing )
{
    CHAT_CONTROLLER controller( nullptr );
    ChatErrorData   error{ "x", 500, "api_error", true, false };

    // Counting starts after the controller and the error are built, so their own strings don't
    // count. Zero then means that neither an event nor a payload copy is made when nobody would
    // receive it.
    ALLOC_COUNTER counter;
    controller.PostEvent( EVT_CHAT_COMPACTION );
    controller.PostEvent( EVT_CHAT_ERROR, error );
    EXPECT_EQ( counter.Count(), 0u );
}


TEST( ChatController, EventsReachTheReceiver )
{
    CHAT_RECORDER   recorder;
    CHAT_CONTROLLER controller( &recorder );
    controller.PostEvent( EVT_CHAT_COMPACTION );
    controller.PostEvent( EVT_CHAT_ERROR, ChatErrorData{ "boom", 429, "rate_limit_error", true, false } );
    wxAppConsole::GetInstance()->ProcessPendingEvents();

    EXPECT_EQ( recorder.m_types, ( std::vector<wxEventType>{ EVT_CHAT_COMPACTION, EVT_CHAT_ERROR } ) );
    EXPECT_EQ( recorder.m_lastError.message, "boom" );
    EXPECT_EQ( recorder.m_lastError.httpStatus, 429 );
}


TEST( ChatController, SetModel )
{
    CHAT_CONTROLLER  controller( nullptr );
    AGENT_LLM_CLIENT client( nullptr );

    {
        // Before the client is set only the controller and the registry change.
        AGENT_LOG_CAPTURE log;
        controller.SetModel( "Claude 4.6 Sonnet" );
        EXPECT_EQ( LogLinesStartingWith( log, "CHAT_CONTROLLER" ),
                   std::vector<std::string>{ "CHAT_CONTROLLER::SetModel called with model: Claude 4.6 Sonnet" } );
    }

    EXPECT_EQ( controller.m_model, "Claude 4.6 Sonnet" );
    EXPECT_EQ( TOOL_REGISTRY::Instance().m_model, "Claude 4.6 Sonnet" );
    // The client exists but isn't attached yet, so it keeps its default model.
    EXPECT_EQ( client.m_model, "GPT-4o" );

    controller.m_llmClient = &client;
    controller.SetModel( "Claude 4.7 Opus" );
    EXPECT_EQ( client.m_model, "Claude 4.7 Opus" );
    EXPECT_EQ( TOOL_REGISTRY::Instance().m_model, "Claude 4.7 Opus" );
}


TEST( ChatController, BusyInEveryStateButIdle )
{
    using S = AGENT_STATE::STATE;
    // The last state of a path is the one under test. The earlier ones are there because each step
    // must be a transition the state machine accepts, starting from IDLE: ERROR, for example, is
    // reached through WAITING_FOR_LLM.
    const std::pair<std::vector<S>, bool> paths[] = {
        { {}, false },
        { { AGENT_STATE::WAITING_FOR_LLM }, true },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED }, true },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED, AGENT_STATE::EXECUTING_TOOL }, true },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED, AGENT_STATE::EXECUTING_TOOL,
            AGENT_STATE::PROCESSING_TOOL_RESULT }, true },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::ERROR }, true },
        { { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::ERROR, AGENT_STATE::IDLE }, false },
    };

    AGENT_LOG_CAPTURE quiet;

    for( const auto& [path, busy] : paths )
    {
        CHAT_CONTROLLER controller( nullptr );

        for( S state : path )
            ASSERT_TRUE( controller.m_state.TransitionTo( state ) );

        SCOPED_TRACE( AGENT_STATE::StateName( controller.GetState() ) );
        EXPECT_EQ( controller.IsBusy(), busy );
        EXPECT_EQ( controller.IsIdle(), !busy );
    }
}


TEST( ChatController, StartsWithAnEmptyConversation )
{
    CHAT_CONTROLLER controller( nullptr );
    EXPECT_EQ( controller.m_history, nlohmann::json::array() );
    EXPECT_EQ( controller.m_serverToolBlocks, nlohmann::json::array() );
    // Unlike the two arrays above, this one starts as JSON null, so a comparison with an empty
    // array would fail.
    EXPECT_TRUE( controller.m_toolUseBlocks.is_null() );
    EXPECT_EQ( controller.m_agentMode, EXECUTE );
    EXPECT_FALSE( controller.m_destroying );
}
