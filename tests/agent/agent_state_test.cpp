/*
 * Checks the agent's state machine from outside: which moves between its six states are accepted,
 * what each attempt logs, and how the tool calls of a turn are kept. Each test builds its own
 * AGENT_STATE, brings it to a starting point where one is needed, and captures the log around the
 * steps under test. Log lines are compared as complete lists, so an extra or reworded line fails
 * just as a missing one does. Enumerator values double as array indices in the tables, which
 * therefore depend on the enumeration's order.
 */
#include <gtest/gtest.h>

#include <agent_state.h>

#include "agent_log.h"

namespace
{
using S = AGENT_STATE::STATE;

const S ALL_STATES[] = { AGENT_STATE::IDLE, AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED,
                         AGENT_STATE::EXECUTING_TOOL, AGENT_STATE::PROCESSING_TOOL_RESULT, AGENT_STATE::ERROR };

/// Drives a fresh state object to aState along allowed moves.
void driveTo( AGENT_STATE& aState, S aTarget )
{
    // Indexed by the target's enumerator value, so the rows must stay in enumeration order.
    // PROCESSING_TOOL_RESULT, for example, has value 4 and takes the four moves of the fifth row;
    // IDLE has an empty row because a fresh object is already there.
    const std::vector<S> path[] = {
        {},
        { AGENT_STATE::WAITING_FOR_LLM },
        { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED },
        { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED, AGENT_STATE::EXECUTING_TOOL },
        { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::TOOL_USE_DETECTED, AGENT_STATE::EXECUTING_TOOL,
          AGENT_STATE::PROCESSING_TOOL_RESULT },
        { AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::ERROR },
    };

    // Takes the lines logged on the way and ends with this function, so a capture the caller
    // starts afterwards begins empty.
    AGENT_LOG_CAPTURE quiet;

    for( S step : path[aTarget] )
        ASSERT_TRUE( aState.TransitionTo( step ) );
}

PendingToolCall call( const std::string& aId, const std::string& aName, bool aStarted = false )
{
    PendingToolCall c;
    c.id = aId;
    c.name = aName;
    c.started = aStarted;
    return c;
}
} // namespace


// Tries all 36 pairs, each on a fresh object. The table allows 13 of them; the 6 pairs on the
// diagonal count as "not a transition" for CanTransition, yet TransitionTo accepts them silently;
// the other 17 must be refused.
TEST( AgentState, EveryPairOfStates )
{
    // Rows: from; columns: to, in enumeration order. 1 = allowed.
    const int allowed[6][6] = {
        { 0, 1, 0, 0, 0, 0 }, // IDLE
        { 1, 0, 1, 0, 0, 1 }, // WAITING_FOR_LLM
        { 0, 0, 0, 1, 0, 1 }, // TOOL_USE_DETECTED
        { 1, 0, 0, 0, 1, 1 }, // EXECUTING_TOOL
        { 0, 1, 0, 1, 0, 1 }, // PROCESSING_TOOL_RESULT
        { 1, 0, 0, 0, 0, 0 }, // ERROR
    };

    for( S from : ALL_STATES )
    {
        for( S to : ALL_STATES )
        {
            const std::string fromName = AGENT_STATE::StateName( from );
            const std::string toName = AGENT_STATE::StateName( to );
            SCOPED_TRACE( fromName + " -> " + toName );

            AGENT_STATE state;
            driveTo( state, from );

            AGENT_LOG_CAPTURE log;
            const bool  same = from == to;
            const bool  ok = allowed[from][to];

            EXPECT_EQ( AGENT_STATE::CanTransition( from, to ), ok );
            EXPECT_EQ( state.TransitionTo( to ), ok || same );
            // The condition groups as (ok || same) ? to : from, so a refused move must leave the
            // state where it was.
            EXPECT_EQ( state.GetState(), ok || same ? to : from );

            // Stays empty for a move to the same state, which must return true without logging.
            std::vector<std::string> expected;

            if( ok && !same )
                expected.push_back( "AGENT STATE: Transitioning from " + fromName + " to " + toName );
            else if( !same )
                expected.push_back( "AGENT STATE: Invalid transition from " + fromName + " to " + toName );

            EXPECT_EQ( LogLines( log ), expected );
        }
    }
}


// Numbers beyond the six enumerators, on either side of a move, must be refused and named
// "UNKNOWN" instead of being used as table positions.
TEST( AgentState, ValuesOutsideTheEnumeration )
{
    EXPECT_STREQ( AGENT_STATE::StateName( static_cast<S>( 6 ) ), "UNKNOWN" );
    EXPECT_STREQ( AGENT_STATE::StateName( static_cast<S>( -1 ) ), "UNKNOWN" );
    EXPECT_FALSE( AGENT_STATE::CanTransition( static_cast<S>( 6 ), AGENT_STATE::IDLE ) );
    EXPECT_FALSE( AGENT_STATE::CanTransition( AGENT_STATE::IDLE, static_cast<S>( 6 ) ) );

    AGENT_STATE state;
    AGENT_LOG_CAPTURE log;
    EXPECT_FALSE( state.TransitionTo( static_cast<S>( 7 ) ) );
    EXPECT_EQ( LogLines( log ),
               std::vector<std::string>{ "AGENT STATE: Invalid transition from IDLE to UNKNOWN" } );
}


// Fills every part of the turn that Reset has to empty: state, pending calls, results and last
// error.
TEST( AgentState, ResetIsSilentAndForgetsTheTurn )
{
    AGENT_STATE state;
    driveTo( state, AGENT_STATE::EXECUTING_TOOL );
    state.AddPendingToolCall( call( "a", "sch_add" ) );
    CompletedToolResult result;
    result.toolUseId = "a";
    state.m_toolResults.push_back( result );
    state.m_lastError = "boom";

    // Started after the setup, whose added call logs a line of its own. EXECUTING_TOOL to IDLE is
    // also an allowed move that would log if made through TransitionTo, so an empty capture shows
    // that Reset takes another way.
    AGENT_LOG_CAPTURE log;
    state.Reset();

    EXPECT_TRUE( state.IsIdle() );
    EXPECT_TRUE( state.GetPendingToolCalls().empty() );
    EXPECT_TRUE( state.m_toolResults.empty() );
    EXPECT_EQ( state.m_lastError, "" );
    EXPECT_TRUE( LogLines( log ).empty() );
}


// Ids need not be unique: lookups and removal take the first match in insertion order, and they
// compare case exactly.
TEST( AgentState, PendingToolCalls )
{
    AGENT_STATE state;
    AGENT_LOG_CAPTURE log;

    state.AddPendingToolCall( call( "dup", "first" ) );
    state.AddPendingToolCall( call( "x", "second", true ) );
    state.AddPendingToolCall( call( "dup", "third" ) );

    EXPECT_EQ( state.FindPendingToolCall( "dup" )->name, "first" );
    EXPECT_EQ( state.FindPendingToolCall( "DUP" ), nullptr );
    // The next call is the first one not started, and the running call is the first one started,
    // so "second" is passed over here and found below.
    EXPECT_EQ( state.GetNextPendingToolCall()->name, "first" );
    EXPECT_EQ( state.GetRunningToolCall()->name, "second" );

    // An unknown id returns false and adds no line to the log list checked at the end.
    EXPECT_FALSE( state.RemovePendingToolCall( "missing" ) );
    EXPECT_TRUE( state.RemovePendingToolCall( "dup" ) );

    std::vector<std::string> names;

    for( PendingToolCall* p : state.GetPendingToolCalls() )
        names.push_back( p->name );

    EXPECT_EQ( names, ( std::vector<std::string>{ "second", "third" } ) );

    // Pointers let the caller mark a call started.
    state.FindPendingToolCall( "dup" )->started = true;
    // "third" was the last call not yet started, so nothing is left to run although two calls are
    // still listed.
    EXPECT_EQ( state.GetNextPendingToolCall(), nullptr );

    state.ClearPendingToolCalls();
    EXPECT_EQ( state.GetRunningToolCall(), nullptr );
    // Clearing an empty list is allowed and still logs its line, hence the two equal lines at the
    // end of the expected list.
    state.ClearPendingToolCalls();

    EXPECT_EQ( LogLines( log ), ( std::vector<std::string>{
                                        "AGENT STATE: Added pending tool call 'first' (total: 1)",
                                        "AGENT STATE: Added pending tool call 'second' (total: 2)",
                                        "AGENT STATE: Added pending tool call 'third' (total: 3)",
                                        "AGENT STATE: Removed pending tool call 'first'",
                                        "AGENT STATE: Cleared all pending tool calls",
                                        "AGENT STATE: Cleared all pending tool calls" } ) );
}
