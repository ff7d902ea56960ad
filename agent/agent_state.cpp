/*
 * Holds the state of a conversation turn and the list of tool calls waiting in it. TransitionTo
 * checks each move against the table in CanTransition, while Reset bypasses the table. The state
 * and the call list are otherwise independent: adding or removing a call moves no state, and a
 * transition touches no call, so the owner must keep the two in step.
 */
#include <agent_state.h>

#include <wx/log.h>


const char* AGENT_STATE::StateName( STATE aState )
{
    switch( aState )
    {
    case IDLE: return "IDLE";
    case WAITING_FOR_LLM: return "WAITING_FOR_LLM";
    case TOOL_USE_DETECTED: return "TOOL_USE_DETECTED";
    case EXECUTING_TOOL: return "EXECUTING_TOOL";
    case PROCESSING_TOOL_RESULT: return "PROCESSING_TOOL_RESULT";
    case ERROR: return "ERROR";
    }

    return "UNKNOWN";
}


bool AGENT_STATE::CanTransition( STATE aFrom, STATE aTo )
{
    // A turn with one tool runs IDLE, WAITING_FOR_LLM, TOOL_USE_DETECTED, EXECUTING_TOOL,
    // PROCESSING_TOOL_RESULT, then WAITING_FOR_LLM again. PROCESSING_TOOL_RESULT may also go
    // straight back to EXECUTING_TOOL, and ERROR can only be left for IDLE.
    switch( aFrom )
    {
    case IDLE: return aTo == WAITING_FOR_LLM;
    case WAITING_FOR_LLM: return aTo == IDLE || aTo == TOOL_USE_DETECTED || aTo == ERROR;
    case TOOL_USE_DETECTED: return aTo == EXECUTING_TOOL || aTo == ERROR;
    case EXECUTING_TOOL: return aTo == IDLE || aTo == PROCESSING_TOOL_RESULT || aTo == ERROR;
    case PROCESSING_TOOL_RESULT: return aTo == WAITING_FOR_LLM || aTo == EXECUTING_TOOL || aTo == ERROR;
    case ERROR: return aTo == IDLE;
    }

    return false;
}


bool AGENT_STATE::TransitionTo( STATE aNewState )
{
    // Must come before the table check, since the table lists no state as its own successor: IDLE
    // to IDLE succeeds here although CanTransition refuses it.
    if( aNewState == m_currentState )
        return true;

    if( !CanTransition( m_currentState, aNewState ) )
    {
        wxLogInfo( "AGENT STATE: Invalid transition from %s to %s", StateName( m_currentState ),
                   StateName( aNewState ) );
        return false;
    }

    wxLogInfo( "AGENT STATE: Transitioning from %s to %s", StateName( m_currentState ),
               StateName( aNewState ) );
    m_currentState = aNewState;
    return true;
}


void AGENT_STATE::Reset()
{
    m_currentState = IDLE;
    m_pendingToolCalls.clear();
    m_toolResults.clear();
    m_lastError.clear();
}


void AGENT_STATE::AddPendingToolCall( const PendingToolCall& aCall )
{
    m_pendingToolCalls.push_back( aCall );
    wxLogInfo( "AGENT STATE: Added pending tool call '%s' (total: %zu)", wxString::FromUTF8( aCall.name ),
               m_pendingToolCalls.size() );
}


bool AGENT_STATE::RemovePendingToolCall( const std::string& aId )
{
    for( auto it = m_pendingToolCalls.begin(); it != m_pendingToolCalls.end(); ++it )
    {
        if( it->id == aId )
        {
            // The name is copied because erase destroys the element that the log line still needs.
            std::string name = it->name;
            m_pendingToolCalls.erase( it );
            wxLogInfo( "AGENT STATE: Removed pending tool call '%s'", wxString::FromUTF8( name ) );
            return true;
        }
    }

    return false;
}


void AGENT_STATE::ClearPendingToolCalls()
{
    m_pendingToolCalls.clear();
    wxLogInfo( "AGENT STATE: Cleared all pending tool calls" );
}


PendingToolCall* AGENT_STATE::FindPendingToolCall( const std::string& aId )
{
    // The result points into the vector, so adding, removing or clearing calls can invalidate it;
    // look the call up again by id afterwards.
    for( PendingToolCall& call : m_pendingToolCalls )
    {
        if( call.id == aId )
            return &call;
    }

    return nullptr;
}


PendingToolCall* AGENT_STATE::GetNextPendingToolCall()
{
    // Calls are taken in the order they were added. Until the caller sets started on the returned
    // call, this keeps returning the same one.
    for( PendingToolCall& call : m_pendingToolCalls )
    {
        if( !call.started )
            return &call;
    }

    return nullptr;
}


PendingToolCall* AGENT_STATE::GetRunningToolCall()
{
    for( PendingToolCall& call : m_pendingToolCalls )
    {
        // A started call counts as running until it is removed from the list; with several
        // started, the earliest added is returned.
        if( call.started )
            return &call;
    }

    return nullptr;
}


std::vector<PendingToolCall*> AGENT_STATE::GetPendingToolCalls()
{
    std::vector<PendingToolCall*> calls;

    // These pointers share the lifetime limit of the single lookups: a later change to the list
    // can leave them dangling.
    for( PendingToolCall& call : m_pendingToolCalls )
        calls.push_back( &call );

    return calls;
}
