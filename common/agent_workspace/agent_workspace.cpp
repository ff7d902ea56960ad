/*
 * Runs the agent's transaction on top of AGENT_COMMIT and tells the editor and agent frames about
 * it. The commit holds the changes, while this class holds the active flag, the target sheet and
 * the callbacks, and sends JSON mail through the qoway when one is set. A transaction starts with
 * BeginTransaction and stays active after EndTransaction( true ), until ApproveChanges, Discard or
 * Reset closes it. In between, OnUserEdit feeds the user's changes to the commit and reports the
 * conflicts they cause.
 */
#include <agent_workspace/agent_workspace.h>

#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <qoway.h>

using json = nlohmann::json;

namespace
{
const char* conflictTypeWord( CONFLICT_TYPE aType )
{
    switch( aType )
    {
    case CONFLICT_TYPE::SAME_ITEM: return "same_item";
    case CONFLICT_TYPE::SAME_PROPERTY: return "same_property";
    case CONFLICT_TYPE::SPATIAL_OVERLAP: return "spatial_overlap";
    case CONFLICT_TYPE::CONNECTION: return "connection";
    default: return "none";
    }
}


const char* resolutionWord( CONFLICT_RESOLUTION aResolution )
{
    switch( aResolution )
    {
    case CONFLICT_RESOLUTION::KEEP_USER: return "keep_user";
    case CONFLICT_RESOLUTION::KEEP_AGENT: return "keep_agent";
    case CONFLICT_RESOLUTION::MERGE: return "merge";
    case CONFLICT_RESOLUTION::MANUAL: return "manual";
    // Null for a value outside the enum; ResolveConflict then leaves the "resolution" field out.
    default: return nullptr;
    }
}
} // namespace


AGENT_WORKSPACE::AGENT_WORKSPACE() :
        m_qoway( nullptr ),
        m_active( false )
{
}


AGENT_WORKSPACE::~AGENT_WORKSPACE()
{
    // The closing broadcast still uses the callback and the qoway, so both must be usable when an
    // active workspace is destroyed.
    if( m_active )
    {
        m_commit.Revert();
        m_active = false;
        broadcastActiveState();
    }
}


void AGENT_WORKSPACE::send( const std::vector<FRAME_T>& aTargets, MAIL_T aMail, const std::string& aPayload )
{
    if( !m_qoway )
        return;

    for( FRAME_T target : aTargets )
    {
        // A fresh copy per target, so a change made to the text during one delivery cannot reach
        // the next frame.
        std::string payload = aPayload;
        m_qoway->SendMail( target, aMail, payload, nullptr, false );
    }
}


// Reads m_active to choose between the begin and end mail, so callers set the flag first. The
// callback runs even without a qoway.
void AGENT_WORKSPACE::broadcastActiveState()
{
    if( m_activeStateCallback )
        m_activeStateCallback( m_active, m_targetSheet );

    json payload = { { "active", m_active }, { "sheet_uuid", m_targetSheet.AsStdString() } };
    send( { FRAME_SCH, FRAME_MBSCH, FRAME_PCB_EDITOR }, m_active ? MAIL_AGENT_EDIT_BEGIN : MAIL_AGENT_EDIT_END,
          payload.dump() );
}


void AGENT_WORKSPACE::publishItems()
{
    if( !m_qoway )
        return;

    json items = json::array();

    // Sends the full list, not the difference since the last mail. The identifiers come from a
    // set, so each appears once.
    for( const QOID& item : m_commit.GetAgentItems() )
        items.push_back( item.AsStdString() );

    json payload = { { "items", items } };
    send( { FRAME_SCH, FRAME_PCB_EDITOR }, MAIL_AGENT_WORKSPACE_ITEMS, payload.dump() );
}


// The callback comes before the qoway test, so a listener in this module hears of conflicts even
// when no mail can be sent.
void AGENT_WORKSPACE::ReportConflict( const QOID& aItem, const AGENT_CONFLICT& aConflict )
{
    if( m_conflictCallback )
        m_conflictCallback( aItem, aConflict );

    if( !m_qoway )
        return;

    // UTF-8, so that values such as "4.7kΩ" arrive whole whatever the locale.
    json payload = { { "item_uuid", aItem.AsStdString() },
                     { "property", aConflict.property.utf8_string() },
                     { "user_value", aConflict.userValue.utf8_string() },
                     { "agent_value", aConflict.agentValue.utf8_string() },
                     { "can_auto_merge", aConflict.canAutoMerge },
                     { "conflict_type", conflictTypeWord( aConflict.type ) } };
    send( { FRAME_AGENT }, MAIL_AGENT_CONFLICTS, payload.dump() );
}


void AGENT_WORKSPACE::revert()
{
    m_commit.Revert();
    // Lowered before the broadcast, which would otherwise announce a beginning.
    m_active = false;
    broadcastActiveState();
}


void AGENT_WORKSPACE::SetTargetSheet( const QOID& aSheet )
{
    m_targetSheet = aSheet;
    m_commit.SetTargetSheet( aSheet );

    json payload = { { "sheet_uuid", aSheet.AsStdString() } };
    send( { FRAME_SCH }, MAIL_AGENT_SET_TARGET_SHEET, payload.dump() );
}


bool AGENT_WORKSPACE::TargetsOtherSheet( const QOID& aSheet ) const
{
    if( aSheet == m_targetSheet )
        return false;

    // A nil target means no sheet was chosen, so no sheet counts as a different one.
    return !m_targetSheet.IsNil();
}


bool AGENT_WORKSPACE::BeginTransaction()
{
    if( m_active )
    {
        wxLogWarning( wxS( "AGENT_WORKSPACE: Transaction already active" ) );
        // The running transaction is left untouched, unlike AGENT_COMMIT::BeginTransaction, which
        // would clear it.
        return false;
    }

    m_active = true;
    m_commit.BeginTransaction();
    broadcastActiveState();
    // The commit has just emptied its agent items, so this sends an empty list that replaces the
    // one from the previous transaction.
    publishItems();
    return true;
}


bool AGENT_WORKSPACE::EndTransaction( bool aKeep )
{
    if( !m_active )
    {
        wxLogWarning( wxS( "AGENT_WORKSPACE: No active transaction to end" ) );
        return false;
    }

    if( aKeep )
    {
        // The transaction stays active while the changes await a decision: user edits are still
        // checked for conflicts, and BeginTransaction is refused until then.
        publishItems();
        return true;
    }

    revert();
    return true;
}


bool AGENT_WORKSPACE::ApproveChanges( COMMIT& aTarget )
{
    if( !m_commit.HasChanges() )
    {
        wxLogWarning( wxS( "AGENT_WORKSPACE: No changes to approve" ) );
        // Both refusals leave the transaction as it was; one without changes has to be closed with
        // Discard.
        return false;
    }

    if( !m_commit.CanApprove() )
    {
        wxLogWarning( wxS( "AGENT_WORKSPACE: Unresolved conflicts exist" ) );
        return false;
    }

    // Must come before Clear, which deletes the added items the commit still holds. ApplyTo has
    // emptied the staged lists by then, so Clear removes just the copies, edits and decisions.
    m_commit.ApplyTo( aTarget );
    m_active = false;
    m_commit.Clear();
    broadcastActiveState();
    return true;
}


bool AGENT_WORKSPACE::Discard()
{
    // The second test covers changes staged in the commit while the workspace is not active. With
    // nothing to discard, no mail is sent and the result is still true.
    if( m_active || m_commit.HasChanges() )
        revert();

    return true;
}


void AGENT_WORKSPACE::Reset()
{
    // Done while the target sheet is still set, so that the end mail names the sheet it belongs
    // to.
    if( m_active )
        revert();

    m_targetSheet = niluuid;
    m_commit.Clear();
    m_active = false;
}


void AGENT_WORKSPACE::OnUserEdit( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                                  const wxString& aNewValue )
{
    if( !m_active )
        return;

    // Recorded first so that GetConflict sees this edit. A further edit of a conflicting item is
    // reported again, even after a decision.
    m_commit.RecordUserEdit( aItem, aProperty, aOldValue, aNewValue );
    AGENT_CONFLICT conflict = m_commit.GetConflict( aItem );

    if( conflict.type != CONFLICT_TYPE::NONE )
        ReportConflict( aItem, conflict );
}


void AGENT_WORKSPACE::ResolveConflict( const QOID& aItem, CONFLICT_RESOLUTION aResolution )
{
    m_commit.ResolveConflict( aItem, aResolution );

    json payload = { { "item_uuid", aItem.AsStdString() } };

    if( const char* word = resolutionWord( aResolution ) )
        payload["resolution"] = word;

    send( { FRAME_SCH }, MAIL_AGENT_RESOLVE_CONFLICT, payload.dump() );
}
