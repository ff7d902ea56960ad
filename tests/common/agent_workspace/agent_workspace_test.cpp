/*
 * Drives an AGENT_WORKSPACE through its public calls and checks what leaves it: mails to the
 * frames, callback calls, log lines and the freeing of staged items. The longest run sets a target
 * sheet, begins a transaction, stages changes in the workspace's commit, ends it, settles a
 * conflict and approves into an EDITOR_COMMIT. RECORDING_ROUTER keeps mails in sending order, and
 * small helpers build the expected lists in that same order, since the vectors are compared
 * element by element. Where an ITEM_LEDGER is used, it outlives the items and the workspace, so it
 * can be asked at the end whether each item was freed once.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <agent_workspace/agent_workspace.h>
#include <qoway.h>

#include "log_capture.h"
#include "tracked_items.h"

namespace
{
/// A router that records every mail and, like a handler that answers, overwrites the payload.
class RECORDING_ROUTER : public QOWAY
{
public:
    struct MAIL
    {
        FRAME_T     target;
        MAIL_T      id;
        std::string payload;

        bool operator==( const MAIL& aOther ) const
        {
            // Lets EXPECT_EQ compare whole mail lists, so a wrong target, number, payload or order
            // fails the same check.
            return target == aOther.target && id == aOther.id && payload == aOther.payload;
        }
    };

    void SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        EXPECT_EQ( aSource, nullptr );
        EXPECT_FALSE( aFromOtherThread );
        // The payload must be copied before the next line overwrites it. The overwrite exposes a
        // sender that reuses one string for several frames: its second mail would be recorded as
        // {"answer":1} instead of the real payload.
        m_mails.push_back( { aDestination, aCommand, aPayload } );
        aPayload = "{\"answer\":1}";
    }

    std::vector<MAIL> m_mails;
};


// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace that
// encloses RECORDING_ROUTER. It makes a failed comparison print readable mails.
void PrintTo( const RECORDING_ROUTER::MAIL& aMail, std::ostream* aOut )
{
    *aOut << "{" << aMail.target << ", " << aMail.id << ", " << aMail.payload << "}";
}


std::string text( const QOID& aId )
{
    return aId.AsStdString();
}


// Begin and end mails go to three frames in exactly this order; changing the order here breaks the
// comparisons that use it.
std::vector<RECORDING_ROUTER::MAIL> toEditors( MAIL_T aId, const std::string& aPayload )
{
    return { { FRAME_SCH, aId, aPayload }, { FRAME_MBSCH, aId, aPayload }, { FRAME_PCB_EDITOR, aId, aPayload } };
}


// Item lists go to two frames only; FRAME_MBSCH gets the begin and end mails but not these.
std::vector<RECORDING_ROUTER::MAIL> items( const std::string& aPayload )
{
    return { { FRAME_SCH, MAIL_AGENT_WORKSPACE_ITEMS, aPayload },
             { FRAME_PCB_EDITOR, MAIL_AGENT_WORKSPACE_ITEMS, aPayload } };
}


void append( std::vector<RECORDING_ROUTER::MAIL>& aTo, const std::vector<RECORDING_ROUTER::MAIL>& aMore )
{
    aTo.insert( aTo.end(), aMore.begin(), aMore.end() );
}
} // namespace


// Follows one transaction from target sheet to approval and compares the complete mail sequence,
// 13 mails in all: 1 for the sheet, 3 begins, 2 empty item lists, 2 filled ones, 1 conflict, 1
// resolution and 3 ends.
TEST( AgentWorkspace, MailsOfOneTransaction )
{
    // Declared outside the inner scope because the items write to it from their destructors, and
    // the final check needs all of them gone.
    ITEM_LEDGER ledger;

    {
        RECORDING_ROUTER router;
        EDITOR_COMMIT    target;
        TRACKED_ITEM     modified( ledger );
        // Allocated on the heap because ownership moves on: staging hands it to the workspace's
        // commit, approval to target, whose destructor deletes it. The modified item lives on the
        // stack, so nobody else may delete it; a second free would show up in the ledger.
        TRACKED_ITEM*    added = new TRACKED_ITEM( ledger );
        QOID             sheet;

        struct STATE_CALL
        {
            bool   active;
            QOID   sheet;
            // Number of mails already sent when the callback ran, which fixes the callback's place
            // in the mail sequence.
            size_t mailsBefore;
        };

        std::vector<STATE_CALL> stateCalls;
        std::vector<size_t>     conflictCalls;

        // Declared after the router and the vectors its callbacks write to, so it is destroyed
        // before them.
        AGENT_WORKSPACE workspace;
        workspace.SetQoway( &router );
        workspace.SetActiveStateCallback(
                [&]( bool aActive, const QOID& aSheet )
                {
                    stateCalls.push_back( { aActive, aSheet, router.m_mails.size() } );
                } );
        workspace.SetConflictCallback(
                [&]( const QOID& aItem, const AGENT_CONFLICT& aConflict )
                {
                    EXPECT_EQ( aItem, modified.m_uuid );
                    EXPECT_EQ( aConflict.type, CONFLICT_TYPE::SAME_PROPERTY );
                    conflictCalls.push_back( router.m_mails.size() );
                } );

        // Set before the transaction begins; the next check shows that the workspace passes the
        // sheet on to its commit.
        workspace.SetTargetSheet( sheet );
        EXPECT_EQ( workspace.GetCommit().GetTargetSheet(), sheet );
        ASSERT_TRUE( workspace.BeginTransaction() );

        AGENT_COMMIT& commit = workspace.GetCommit();
        commit.StageAdd( added, nullptr );
        commit.StageModify( &modified, nullptr );
        // Recording the agent's edit of "value" is what lets the later user edit of the same
        // property be classed as SAME_PROPERTY. The non-ASCII text also checks that UTF-8 reaches
        // the mail unescaped.
        commit.RecordAgentEdit( modified.m_uuid, wxS( "value" ), wxS( "10k" ), wxString::FromUTF8( "4.7kΩ" ) );
        ASSERT_TRUE( workspace.EndTransaction( true ) );

        workspace.OnUserEdit( modified.m_uuid, wxS( "value" ), wxS( "10k" ), wxS( "22k" ) );
        // Approval is refused while a conflict is unresolved, so this has to come before
        // ApproveChanges.
        workspace.ResolveConflict( modified.m_uuid, CONFLICT_RESOLUTION::KEEP_AGENT );
        ASSERT_TRUE( workspace.ApproveChanges( target ) );
        EXPECT_FALSE( workspace.IsActive() );
        EXPECT_EQ( target.GetChanges().size(), 2u );

        std::string s = text( sheet );
        std::string m = text( modified.m_uuid );
        // The item list is expected in ascending identifier order, not staging order, so the two
        // identifiers are sorted here. Reading added is still valid after approval, because target
        // keeps it until the end of the scope.
        std::string first = text( std::min( added->m_uuid, modified.m_uuid ) );
        std::string second = text( std::max( added->m_uuid, modified.m_uuid ) );

        std::vector<RECORDING_ROUTER::MAIL> expected = {
            { FRAME_SCH, MAIL_AGENT_SET_TARGET_SHEET, "{\"sheet_uuid\":\"" + s + "\"}" } };
        append( expected, toEditors( MAIL_AGENT_EDIT_BEGIN, "{\"active\":true,\"sheet_uuid\":\"" + s + "\"}" ) );
        append( expected, items( "{\"items\":[]}" ) );
        append( expected, items( "{\"items\":[\"" + first + "\",\"" + second + "\"]}" ) );
        expected.push_back( { FRAME_AGENT, MAIL_AGENT_CONFLICTS,
                              "{\"agent_value\":\"4.7kΩ\",\"can_auto_merge\":false,\"conflict_type\":\"same_property\","
                              "\"item_uuid\":\"" + m + "\",\"property\":\"value\",\"user_value\":\"22k\"}" } );
        expected.push_back( { FRAME_SCH, MAIL_AGENT_RESOLVE_CONFLICT,
                              "{\"item_uuid\":\"" + m + "\",\"resolution\":\"keep_agent\"}" } );
        append( expected, toEditors( MAIL_AGENT_EDIT_END, "{\"active\":false,\"sheet_uuid\":\"" + s + "\"}" ) );

        EXPECT_EQ( router.m_mails, expected );

        // The numbers other deliverables rely on.
        const int ids[] = { MAIL_AGENT_EDIT_BEGIN,       MAIL_AGENT_EDIT_END,         MAIL_AGENT_WORKSPACE_ITEMS,
                            MAIL_AGENT_CONFLICTS,        MAIL_AGENT_RESOLVE_CONFLICT, MAIL_AGENT_SET_TARGET_SHEET };
        EXPECT_EQ( std::vector<int>( std::begin( ids ), std::end( ids ) ), ( std::vector<int>{ 33, 34, 35, 36, 37, 38 } ) );

        // Each callback runs before its mails.
        ASSERT_EQ( stateCalls.size(), 2u );
        EXPECT_TRUE( stateCalls[0].active );
        EXPECT_EQ( stateCalls[0].sheet, sheet );
        // Only the target sheet mail had gone out when the begin callback ran.
        EXPECT_EQ( stateCalls[0].mailsBefore, 1u );
        EXPECT_FALSE( stateCalls[1].active );
        // 13 expected mails less the 3 end mails gives 10, so the callback came right after the
        // resolution mail.
        EXPECT_EQ( stateCalls[1].mailsBefore, expected.size() - 3 );
        // 1 sheet mail, 3 begins, 2 empty lists and 2 filled lists make 8; the conflict mail
        // itself is the ninth.
        EXPECT_EQ( conflictCalls, std::vector<size_t>{ 8 } );
    }

    ledger.ExpectEachFreedOnce();
}


// Pins the words that stand for conflict types and resolutions in the payloads, including numbers
// outside the listed words. No transaction is opened: reporting and resolving send their mail
// anyway.
TEST( AgentWorkspace, ConflictAndResolutionWords )
{
    RECORDING_ROUTER router;
    AGENT_WORKSPACE  workspace;
    workspace.SetQoway( &router );
    QOID item;

    // An unknown conflict type such as 9 is sent as "none", the same word as 0.
    const std::pair<int, const char*> types[] = { { 0, "none" },        { 1, "same_item" },  { 2, "same_property" },
                                                  { 3, "spatial_overlap" }, { 4, "connection" }, { 9, "none" } };

    for( const auto& [type, word] : types )
    {
        SCOPED_TRACE( type );
        router.m_mails.clear();

        AGENT_CONFLICT conflict( item );
        conflict.type = static_cast<CONFLICT_TYPE>( type );
        conflict.property = wxString::FromUTF8( "Wert Ω" );
        conflict.userValue = wxString::FromUTF8( "4.7kΩ" );
        conflict.agentValue = wxString::FromUTF8( "10 µF" );
        conflict.canAutoMerge = true;
        workspace.ReportConflict( item, conflict );

        ASSERT_EQ( router.m_mails.size(), 1u );
        EXPECT_EQ( router.m_mails[0].target, FRAME_AGENT );
        // The keys are in alphabetical order, and the comparison is on the raw text, so a change
        // in key order or spacing fails here as well.
        EXPECT_EQ( router.m_mails[0].payload,
                   "{\"agent_value\":\"10 µF\",\"can_auto_merge\":true,\"conflict_type\":\"" + std::string( word )
                           + "\",\"item_uuid\":\"" + text( item ) + "\",\"property\":\"Wert Ω\",\"user_value\":\"4.7kΩ\"}" );
    }

    // A null word means that the payload must leave out the resolution key. For 7 it is just
    // {"item_uuid":"..."}, and the mail is still sent.
    const std::pair<int, const char*> resolutions[] = {
        { 0, "keep_user" }, { 1, "keep_agent" }, { 2, "merge" }, { 3, "manual" }, { 7, nullptr }, { -1, nullptr } };

    for( const auto& [resolution, word] : resolutions )
    {
        SCOPED_TRACE( resolution );
        router.m_mails.clear();
        workspace.ResolveConflict( item, static_cast<CONFLICT_RESOLUTION>( resolution ) );

        std::string expected = "{\"item_uuid\":\"" + text( item ) + "\"";

        if( word )
            expected += ",\"resolution\":\"" + std::string( word ) + "\"";

        ASSERT_EQ( router.m_mails.size(), 1u );
        EXPECT_EQ( router.m_mails[0], ( RECORDING_ROUTER::MAIL{ FRAME_SCH, MAIL_AGENT_RESOLVE_CONFLICT, expected + "}" } ) );
    }
}


TEST( AgentWorkspace, RefusedCallsWarnAndSendNothing )
{
    ITEM_LEDGER ledger;

    {
        RECORDING_ROUTER router;
        EDITOR_COMMIT    target;
        TRACKED_ITEM     item( ledger );
        LOG_CAPTURE      log( wxS( "AgentWorkspaceTest" ) );
        AGENT_WORKSPACE  workspace;
        workspace.SetQoway( &router );

        // Checks that a call failed, sent no mail and logged exactly one line. The call runs while
        // the argument is evaluated, before this body, so mails from earlier steps must be cleared
        // beforehand. The log is emptied here for the next refusal.
        auto refused = [&]( bool aResult, const char* aWarning )
        {
            EXPECT_FALSE( aResult );
            EXPECT_TRUE( router.m_mails.empty() );
            EXPECT_EQ( log.Lines(), std::vector<wxString>{ wxString::FromUTF8( aWarning ) } );
            log.Clear();
        };

        ASSERT_TRUE( workspace.BeginTransaction() );
        EXPECT_EQ( router.m_mails.size(), 5u ); // one begin to each editor, the empty item list to two
        router.m_mails.clear();
        refused( workspace.BeginTransaction(), "AGENT_WORKSPACE: Transaction already active" );

        // Kept open: the items go out again and a new transaction is still refused.
        ASSERT_TRUE( workspace.EndTransaction( true ) );
        EXPECT_EQ( router.m_mails.size(), 2u );
        EXPECT_TRUE( workspace.IsActive() );
        router.m_mails.clear();
        refused( workspace.BeginTransaction(), "AGENT_WORKSPACE: Transaction already active" );

        // An open transaction alone is not enough for approval; something must be staged.
        refused( workspace.ApproveChanges( target ), "AGENT_WORKSPACE: No changes to approve" );

        workspace.GetCommit().StageModify( &item, nullptr );
        workspace.GetCommit().RecordAgentEdit( item.m_uuid, wxS( "value" ), wxS( "1" ), wxS( "2" ) );
        workspace.OnUserEdit( item.m_uuid, wxS( "value" ), wxS( "1" ), wxS( "3" ) );
        // The user edit meets the recorded agent edit, so one conflict mail goes out. It is
        // cleared next, because the refusal check demands an empty list.
        EXPECT_EQ( router.m_mails.size(), 1u );
        router.m_mails.clear();

        refused( workspace.ApproveChanges( target ), "AGENT_WORKSPACE: Unresolved conflicts exist" );
        // A refused approval changes nothing: the transaction stays open, the staged change is
        // kept and target receives nothing, so it can be retried once the conflict is resolved.
        EXPECT_TRUE( workspace.IsActive() );
        EXPECT_TRUE( workspace.GetCommit().HasChanges() );
        EXPECT_TRUE( target.Empty() );

        workspace.ResolveConflict( item.m_uuid, CONFLICT_RESOLUTION::KEEP_USER );
        ASSERT_TRUE( workspace.ApproveChanges( target ) );
        EXPECT_EQ( router.m_mails.size(), 4u ); // the resolution, then the end to each editor
        EXPECT_EQ( router.m_mails.back().id, MAIL_AGENT_EDIT_END );
        EXPECT_TRUE( target.Empty() ); // the user's version of a copied item stays
        router.m_mails.clear();

        // The approval above closed the transaction, so there is nothing left to end.
        refused( workspace.EndTransaction( false ), "AGENT_WORKSPACE: No active transaction to end" );

        // Nothing open and nothing staged: quietly done.
        EXPECT_TRUE( workspace.Discard() );
        // Without an open transaction a user edit is not tracked, so it cannot cause a conflict
        // later.
        workspace.OnUserEdit( item.m_uuid, wxS( "value" ), wxS( "3" ), wxS( "4" ) );
        EXPECT_TRUE( workspace.GetCommit().GetUserItems().empty() );
        EXPECT_TRUE( router.m_mails.empty() );
        EXPECT_TRUE( log.Lines().empty() );
    }

    ledger.ExpectEachFreedOnce();
}


// Leaves the router unset, so state, callbacks and cleanup must work with nowhere to send mail.
TEST( AgentWorkspace, WithoutRouterStateAndCallbacksWork )
{
    ITEM_LEDGER ledger;

    {
        TRACKED_ITEM* added = new TRACKED_ITEM( ledger );
        // Copied now because Discard frees the item, and the identifier is still needed for the
        // comparison afterwards.
        const QOID    addedId = added->m_uuid;
        QOID          sheet;
        QOID          other;

        std::vector<std::pair<bool, QOID>>       states;
        std::vector<std::pair<QOID, CONFLICT_TYPE>> conflicts;

        AGENT_WORKSPACE workspace;
        workspace.SetActiveStateCallback( [&]( bool aActive, const QOID& aSheet ) { states.emplace_back( aActive, aSheet ); } );
        workspace.SetConflictCallback( [&]( const QOID& aItem, const AGENT_CONFLICT& aConflict )
                                       { conflicts.emplace_back( aItem, aConflict.type ); } );

        workspace.SetTargetSheet( sheet );
        ASSERT_TRUE( workspace.BeginTransaction() );
        workspace.GetCommit().StageAdd( added, nullptr );
        // With no property named and no agent edit recorded, the overlap is on the item as a
        // whole, which gives SAME_ITEM.
        workspace.OnUserEdit( added->m_uuid, wxEmptyString, wxEmptyString, wxEmptyString );
        EXPECT_FALSE( workspace.CanApprove() );
        ASSERT_EQ( workspace.GetConflicts().size(), 1u );
        EXPECT_EQ( workspace.GetConflict( added->m_uuid ).type, CONFLICT_TYPE::SAME_ITEM );

        EXPECT_TRUE( workspace.Discard() );
        // Compares addresses only, so the freed item is not dereferenced.
        EXPECT_TRUE( ledger.IsFreed( added ) );
        EXPECT_FALSE( workspace.IsActive() );
        EXPECT_FALSE( workspace.GetCommit().HasChanges() );

        EXPECT_EQ( states, ( std::vector<std::pair<bool, QOID>>{ { true, sheet }, { false, sheet } } ) );
        EXPECT_EQ( conflicts, ( std::vector<std::pair<QOID, CONFLICT_TYPE>>{ { addedId, CONFLICT_TYPE::SAME_ITEM } } ) );

        // Discard closes the transaction but keeps the target sheet. With a target set, even
        // niluuid counts as another sheet.
        EXPECT_FALSE( workspace.TargetsOtherSheet( sheet ) );
        EXPECT_TRUE( workspace.TargetsOtherSheet( other ) );
        EXPECT_TRUE( workspace.TargetsOtherSheet( niluuid ) );

        // Reset forgets the target: no sheet counts as another one any more.
        workspace.Reset();
        EXPECT_EQ( workspace.GetTargetSheet(), niluuid );
        // Reset clears the workspace's own target but not the one held by its commit, so the two
        // differ from here on.
        EXPECT_EQ( workspace.GetCommit().GetTargetSheet(), sheet );
        EXPECT_FALSE( workspace.TargetsOtherSheet( other ) );
        EXPECT_FALSE( workspace.TargetsOtherSheet( niluuid ) );
        EXPECT_EQ( states.size(), 2u ); // nothing was open
    }

    ledger.ExpectEachFreedOnce();
}


// Checks that Reset and the destructor end an open transaction in the same way: the added item is
// freed, the callback reports false once and each editor gets the end mail.
TEST( AgentWorkspace, ResetAndDestructionRevertAnOpenTransaction )
{
    struct CASE
    {
        const char* name;
        bool        destroy; ///< else Reset
    };

    for( const CASE& c : { CASE{ "Reset", false }, CASE{ "destruction", true } } )
    {
        SCOPED_TRACE( c.name );
        // Ledger, router, sheet and states are declared before the workspace because ending the
        // transaction, even from its destructor, still uses the router, the callback and the
        // item's ledger.
        ITEM_LEDGER      ledger;
        RECORDING_ROUTER router;
        QOID             sheet;
        std::vector<bool> states;
        TRACKED_ITEM*    added = new TRACKED_ITEM( ledger );

        auto workspace = std::make_unique<AGENT_WORKSPACE>();
        workspace->SetQoway( &router );
        workspace->SetActiveStateCallback( [&]( bool aActive, const QOID& ) { states.push_back( aActive ); } );
        workspace->SetTargetSheet( sheet );
        ASSERT_TRUE( workspace->BeginTransaction() );
        workspace->GetCommit().StageAdd( added, nullptr );
        router.m_mails.clear();

        // The two calls look alike: reset() on the pointer destroys the workspace, while Reset()
        // on the object leaves it usable.
        if( c.destroy )
            workspace.reset();
        else
            workspace->Reset();

        EXPECT_TRUE( ledger.IsFreed( added ) );
        EXPECT_EQ( states, ( std::vector<bool>{ true, false } ) );
        // The end mail still names the sheet, so it has to be built before Reset clears the
        // target.
        EXPECT_EQ( router.m_mails,
                   toEditors( MAIL_AGENT_EDIT_END, "{\"active\":false,\"sheet_uuid\":\"" + text( sheet ) + "\"}" ) );

        // The pointer is null after destruction, so this part applies to the Reset case only.
        if( workspace )
        {
            EXPECT_FALSE( workspace->IsActive() );
            EXPECT_EQ( workspace->GetTargetSheet(), niluuid );
        }

        // Destroys the workspace left over from the Reset case before the ledger is checked; after
        // destruction it does nothing.
        workspace.reset();
        ledger.ExpectEachFreedOnce();
    }
}
