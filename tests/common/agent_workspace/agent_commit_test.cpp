/*
 * Checks how edits staged by an agent are held, compared with the user's edits, and then handed to
 * an editor commit or dropped. A test opens a transaction, stages items, records edits from both
 * sides, settles conflicts, and ends with ApplyTo or with one of the calls that discard the
 * changes. Most tests take their items from a ledger that notes which ones were made and freed, so
 * ownership is checked along with the results. The items and commits live in an inner block,
 * because the ledger's final check has to come after their destruction.
 */
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <agent_workspace/agent_commit.h>

#include "log_capture.h"
#include "tracked_items.h"


// Runs each combination of decisions through ApplyTo and checks which changes reach the target, in
// which order and with which screen, and which items are freed on the way.
TEST( AgentCommit, ApplyToStagesAdditionsModificationsRemovalsInTurn )
{
    // These numbers index the items, the screens and the decisions alike, and name the items in
    // the expected results.
    enum
    {
        A1,
        A2,
        MOD,
        REM
    };

    using DECISION = std::optional<CONFLICT_RESOLUTION>;
    // An empty decision means that ResolveConflict is not called for that item.
    const DECISION NONE;
    const DECISION USER = CONFLICT_RESOLUTION::KEEP_USER;
    const DECISION AGENT = CONFLICT_RESOLUTION::KEEP_AGENT;
    const DECISION MERGE = CONFLICT_RESOLUTION::MERGE;
    const DECISION MANUAL = CONFLICT_RESOLUTION::MANUAL;

    struct STAGED
    {
        int item;
        // The change type as a plain number: the table below pairs additions with 1, the removal
        // with 2 and the modification with 4.
        int type;

        bool operator==( const STAGED& aOther ) const { return item == aOther.item && type == aOther.type; }
    };

    struct CASE
    {
        const char*         name;
        DECISION            decisions[4];
        bool                copyable;
        std::vector<STAGED> staged;
        // Added items which ApplyTo itself must free, in this order, because the user's version
        // won and nobody else will take them.
        std::vector<int>    freedOnApply;
    };

    const std::vector<STAGED> all = { { A1, 1 }, { A2, 1 }, { MOD, 4 }, { REM, 2 } };

    // In "mixed", A1 goes to the user and is freed, A2 goes to the agent and is staged, MOD goes
    // to the user and is left out, and REM has no decision and is staged, which leaves A2 and REM.
    // In the last case the item cannot be copied, so there is no earlier state to return to and
    // the modification is handed on although the user's version was chosen.
    const CASE cases[] = {
        { "no decisions", { NONE, NONE, NONE, NONE }, true, all, {} },
        { "user's version everywhere", { USER, USER, USER, USER }, true, {}, { A1, A2 } },
        { "agent's version everywhere", { AGENT, AGENT, AGENT, AGENT }, true, all, {} },
        { "merged", { MERGE, MERGE, MERGE, MERGE }, true, all, {} },
        { "by hand", { MANUAL, MANUAL, MANUAL, MANUAL }, true, all, {} },
        { "mixed", { USER, AGENT, USER, NONE }, true, { { A2, 1 }, { REM, 2 } }, { A1 } },
        { "user's version of a modification without a copy", { NONE, NONE, USER, NONE }, false,
          { { A1, 1 }, { A2, 1 }, { MOD, 4 }, { REM, 2 } }, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ITEM_LEDGER ledger;

        {
            BASE_SCREEN screen1;
            BASE_SCREEN screen2;
            // The modified and removed items stay owned by the test, while the two additions are
            // bare pointers whose ownership passes to the commit when they are staged.
            auto        modified = std::make_unique<TRACKED_ITEM>( ledger, c.copyable );
            auto        removed = std::make_unique<TRACKED_ITEM>( ledger );
            EDA_ITEM*   items[4] = { new TRACKED_ITEM( ledger ), new TRACKED_ITEM( ledger ), modified.get(),
                                     removed.get() };
            // Neighbouring items of one kind get different screens, so a change handed on with
            // another item's screen is noticed.
            BASE_SCREEN* screens[4] = { &screen1, &screen2, &screen2, &screen1 };

            // Declared after the items and screens, so both commits are destroyed before the
            // objects they point to.
            EDITOR_COMMIT target;
            AGENT_COMMIT  commit;
            commit.BeginTransaction();

            // Staged out of order: the kinds go out additions first all the same.
            commit.StageRemove( items[REM], screens[REM] );
            commit.StageModify( items[MOD], screens[MOD] );
            commit.StageAdd( items[A1], screens[A1] );
            commit.StageAdd( items[A2], screens[A2] );

            for( int i = 0; i < 4; ++i )
            {
                if( c.decisions[i] )
                    commit.ResolveConflict( items[i]->m_uuid, *c.decisions[i] );
            }

            // Remembers how many items were freed so far, so that only those freed during ApplyTo
            // are compared.
            size_t freedBefore = ledger.freed.size();
            commit.ApplyTo( target );

            std::vector<STAGED> staged;

            for( const COMMIT::CHANGE& change : target.GetChanges() )
            {
                // Turns the pointer back into its enum number. The target must receive the staged
                // object itself, as a copy would not be found here.
                int index = static_cast<int>( std::find( items, items + 4, change.item ) - items );
                staged.push_back( { index, static_cast<int>( change.type ) } );
                EXPECT_EQ( static_cast<int>( change.scope ), 1 );
                EXPECT_EQ( change.screen, screens[index] );
            }

            EXPECT_EQ( staged, c.staged );

            // Only addresses are compared, since the objects behind them no longer exist.
            std::vector<const void*> freed( ledger.freed.begin() + freedBefore, ledger.freed.end() );
            std::vector<const void*> expectFreed;

            for( int i : c.freedOnApply )
                expectFreed.push_back( items[i] );

            EXPECT_EQ( freed, expectFreed );

            // ApplyTo empties the list of changes, but the saved copies and the set of items the
            // agent touched remain available afterwards.
            EXPECT_FALSE( commit.HasChanges() );
            EXPECT_EQ( commit.GetChangeCount(), 0u );
            EXPECT_EQ( commit.GetSavedCopy( items[MOD]->m_uuid ) != nullptr, c.copyable );
            EXPECT_EQ( commit.GetAgentItems().size(), 4u );
        }

        ledger.ExpectEachFreedOnce();
    }
}


// Checks how recorded edits of both sides are classed as conflicts, which values are reported, and
// when approval is blocked.
TEST( AgentCommit, ConflictsBetweenAgentAndUserEdits )
{
    struct EDIT
    {
        const char* property;
        const char* value;
    };

    struct CASE
    {
        const char*       name;
        // Whether the item is staged at all; edits recorded for an item that was not staged make
        // no conflict.
        bool              agentStages;
        std::vector<EDIT> agentEdits;
        std::vector<EDIT> userEdits;
        CONFLICT_TYPE     type;
        const char*       property;
        const char*       userValue;
        const char*       agentValue;
        bool              autoMerge;
        // Whether approval is possible before a decision is made. A conflict that can be merged
        // automatically does not stand in the way.
        bool              approvable;
    };

    // With several shared properties the lowest name is reported, not the first recorded: a before
    // b with the values 4 and 2, and Z before z because its character code is lower. Without a
    // shared property the property stays empty and each side shows its last value, such as 90 from
    // rotation and R_0603 from footprint. A user edit with an empty property name still makes a
    // conflict on the item, but its value is not reported and it cannot be merged automatically.
    const CASE cases[] = {
        { "only the agent touched it", true, { { "value", "10k" } }, {}, CONFLICT_TYPE::NONE, "", "", "", false,
          true },
        { "the agent recorded but never staged it", false, { { "value", "10k" } }, { { "value", "22k" } },
          CONFLICT_TYPE::NONE, "", "", "", false, true },
        { "different properties", true, { { "value", "10k" } }, { { "position", "1,2" } },
          CONFLICT_TYPE::SAME_ITEM, "", "1,2", "10k", true, true },
        { "one shared property", true, { { "value", "10k" } }, { { "value", "22k" } },
          CONFLICT_TYPE::SAME_PROPERTY, "value", "22k", "10k", false, false },
        { "a and b on both sides", true, { { "b", "1" }, { "a", "2" } }, { { "b", "3" }, { "a", "4" } },
          CONFLICT_TYPE::SAME_PROPERTY, "a", "4", "2", false, false },
        { "names compare as wide characters", true, { { "z", "1" }, { "Z", "2" } }, { { "z", "3" }, { "Z", "4" } },
          CONFLICT_TYPE::SAME_PROPERTY, "Z", "4", "2", false, false },
        { "last values of any property", true, { { "value", "10k" }, { "footprint", "R_0603" } },
          { { "position", "1,2" }, { "rotation", "90" } }, CONFLICT_TYPE::SAME_ITEM, "", "90", "R_0603", true, true },
        { "a user edit with an empty property", true, { { "value", "10k" } }, { { "", "x" } },
          CONFLICT_TYPE::SAME_ITEM, "", "", "10k", false, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ITEM_LEDGER ledger;

        {
            TRACKED_ITEM item( ledger );
            // Staged by the agent and never edited by the user, so it must neither appear among
            // the conflicts nor block approval.
            TRACKED_ITEM agentOnly( ledger );
            AGENT_COMMIT commit;
            commit.BeginTransaction();
            commit.StageModify( &agentOnly, nullptr );

            if( c.agentStages )
                commit.StageModify( &item, nullptr );

            for( const EDIT& e : c.agentEdits )
                commit.RecordAgentEdit( item.m_uuid, e.property, wxS( "old" ), wxString::FromUTF8( e.value ) );

            for( const EDIT& e : c.userEdits )
                commit.RecordUserEdit( item.m_uuid, e.property, wxS( "old" ), wxString::FromUTF8( e.value ) );

            // Can be asked about an item without a conflict too: the answer then carries the
            // item's id and the type NONE.
            AGENT_CONFLICT conflict = commit.GetConflict( item.m_uuid );
            EXPECT_EQ( conflict.item, item.m_uuid );
            EXPECT_EQ( conflict.type, c.type );
            EXPECT_EQ( conflict.property, wxString::FromUTF8( c.property ) );
            EXPECT_EQ( conflict.userValue, wxString::FromUTF8( c.userValue ) );
            EXPECT_EQ( conflict.agentValue, wxString::FromUTF8( c.agentValue ) );
            EXPECT_EQ( conflict.canAutoMerge, c.autoMerge );
            EXPECT_EQ( commit.CanAutoMerge( item.m_uuid ), c.autoMerge );
            EXPECT_EQ( commit.CanApprove(), c.approvable );

            std::vector<AGENT_CONFLICT> listed = commit.GetConflicts();
            bool                        isListed = c.type != CONFLICT_TYPE::NONE;
            // Stops the test on a wrong count, because the first entry is read below.
            ASSERT_EQ( listed.size(), isListed ? 1u : 0u );

            if( isListed )
            {
                EXPECT_EQ( listed[0].item, item.m_uuid );
            }

            // Any decision settles the item.
            commit.ResolveConflict( item.m_uuid, CONFLICT_RESOLUTION::MANUAL );
            // For a conflict on one shared property this turns from false to true: a decision is
            // enough, even where no automatic merge is possible.
            EXPECT_TRUE( commit.CanApprove() );
            EXPECT_TRUE( commit.GetConflicts().empty() );
        }

        ledger.ExpectEachFreedOnce();
    }
}


// Goes through the ways a commit can drop its changes and checks that each frees the added item
// and the saved copy but leaves the modified item alone.
TEST( AgentCommit, AddedItemsAreFreedWhenTheCommitLetsGoOfThem )
{
    struct CASE
    {
        const char*                           name;
        std::function<void( AGENT_COMMIT& )> action; ///< null: the commit is destroyed
        bool                                  open;   ///< a transaction is open afterwards
        const char*                           warning;
    };

    // Beginning again while a transaction is open drops the old changes like the others, but it
    // also warns and leaves a new transaction open.
    const CASE cases[] = {
        { "Clear", []( AGENT_COMMIT& c ) { c.Clear(); }, false, nullptr },
        { "Revert", []( AGENT_COMMIT& c ) { c.Revert(); }, false, nullptr },
        { "EndTransaction without keep", []( AGENT_COMMIT& c ) { c.EndTransaction( false ); }, false, nullptr },
        { "BeginTransaction while open", []( AGENT_COMMIT& c ) { c.BeginTransaction(); }, true,
          "AGENT_COMMIT: Beginning new transaction while one is already active" },
        { "destructor", nullptr, false, nullptr },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ITEM_LEDGER ledger;

        {
            TRACKED_ITEM  modified( ledger );
            TRACKED_ITEM* added = new TRACKED_ITEM( ledger );
            // Set up before the commit and checked after its end, so a warning from the destructor
            // would be caught as well.
            LOG_CAPTURE   log( wxS( "AgentCommitTest" ) );

            {
                auto commit = std::make_unique<AGENT_COMMIT>();
                commit->BeginTransaction();
                commit->StageAdd( added, nullptr );
                commit->StageModify( &modified, nullptr );
                // One edit from each side and a decision give the commit something to forget;
                // otherwise the checks for empty lists below would prove nothing.
                commit->RecordAgentEdit( modified.m_uuid, wxS( "value" ), wxS( "1" ), wxS( "2" ) );
                commit->RecordUserEdit( modified.m_uuid, wxS( "value" ), wxS( "1" ), wxS( "3" ) );
                commit->ResolveConflict( modified.m_uuid, CONFLICT_RESOLUTION::KEEP_AGENT );
                // Three objects exist by now: the modified item, the added item and the copy made
                // by StageModify, which is found at index 2.
                ASSERT_EQ( ledger.made.size(), 3u ); // the saved copy

                // The destructor case has nothing to check while the commit is alive; the ledger's
                // final check covers it.
                if( c.action )
                {
                    c.action( *commit );
                    EXPECT_TRUE( ledger.IsFreed( added ) );
                    EXPECT_TRUE( ledger.IsFreed( ledger.made[2] ) );
                    EXPECT_FALSE( commit->HasChanges() );
                    EXPECT_TRUE( commit->GetAgentItems().empty() );
                    EXPECT_TRUE( commit->GetUserItems().empty() );
                    EXPECT_TRUE( commit->GetAgentEdits().empty() );
                    EXPECT_TRUE( commit->GetUserEdits().empty() );
                    EXPECT_EQ( commit->GetSavedCopy( modified.m_uuid ), nullptr );
                    EXPECT_EQ( commit->IsActive(), c.open );
                }
            }

            // Still alive after the commit is gone, since the commit owns only the copy it made of
            // this item.
            EXPECT_FALSE( ledger.IsFreed( &modified ) );

            if( c.warning )
            {
                EXPECT_TRUE( log.Has( wxString::FromUTF8( c.warning ) ) );
            }
            else
            {
                EXPECT_TRUE( log.Lines().empty() );
            }
        }

        ledger.ExpectEachFreedOnce();
    }
}


// Ending a transaction with keep closes it without dropping the changes, and ApplyTo then works on
// the closed commit.
TEST( AgentCommit, KeptTransactionWaitsForApplyTo )
{
    ITEM_LEDGER ledger;

    {
        TRACKED_ITEM* added = new TRACKED_ITEM( ledger );
        EDITOR_COMMIT target;
        AGENT_COMMIT  commit;
        commit.BeginTransaction();
        commit.StageAdd( added, nullptr );
        commit.EndTransaction( true );

        EXPECT_FALSE( commit.IsActive() );
        EXPECT_TRUE( commit.HasChanges() );
        EXPECT_FALSE( ledger.IsFreed( added ) );

        commit.ApplyTo( target );
        ASSERT_EQ( target.GetChanges().size(), 1u );
        // The target gets the very object that was staged, and from here on the commit must no
        // longer treat it as its own.
        EXPECT_EQ( target.GetChanges()[0].item, added );

        // Handed on: clearing afterwards must not free it again.
        commit.Clear();
        EXPECT_FALSE( ledger.IsFreed( added ) );
    }

    ledger.ExpectEachFreedOnce();
}


// Staging outside a transaction must only warn: nothing is recorded or copied, and the item stays
// with its caller.
TEST( AgentCommit, StagingWhileClosedIsRefused )
{
    struct CASE
    {
        const char*                                          name;
        std::function<void( AGENT_COMMIT&, EDA_ITEM* )> stage;
        const char*                                          warning;
    };

    const CASE cases[] = {
        { "add", []( AGENT_COMMIT& c, EDA_ITEM* i ) { c.StageAdd( i, nullptr ); },
          "AGENT_COMMIT: StageAdd called without active transaction" },
        { "modify", []( AGENT_COMMIT& c, EDA_ITEM* i ) { c.StageModify( i, nullptr ); },
          "AGENT_COMMIT: StageModify called without active transaction" },
        { "remove", []( AGENT_COMMIT& c, EDA_ITEM* i ) { c.StageRemove( i, nullptr ); },
          "AGENT_COMMIT: StageRemove called without active transaction" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ITEM_LEDGER ledger;

        {
            // Stays the owner throughout. If a refused StageAdd took the item over, it would be
            // freed twice.
            auto        item = std::make_unique<TRACKED_ITEM>( ledger );
            LOG_CAPTURE log( wxS( "AgentCommitTest" ) );

            {
                AGENT_COMMIT commit;
                c.stage( commit, item.get() );
                EXPECT_TRUE( log.Has( wxString::FromUTF8( c.warning ) ) );
                EXPECT_FALSE( commit.HasChanges() );
                EXPECT_TRUE( commit.GetAgentItems().empty() );

                // Also after a transaction has ended.
                commit.BeginTransaction();
                // Goes through a whole transaction, so the second attempt meets a commit that was
                // closed again and not just one that was never opened.
                commit.EndTransaction( false );
                c.stage( commit, item.get() );
                EXPECT_FALSE( commit.HasChanges() );
            }

            EXPECT_EQ( ledger.made.size(), 1u ); // no copy made
            EXPECT_FALSE( ledger.IsFreed( item.get() ) );
        }

        ledger.ExpectEachFreedOnce();
    }

    // Ending a transaction that was never begun gives a warning too, even when the changes are to
    // be kept.
    LOG_CAPTURE  log( wxS( "AgentCommitTest" ) );
    AGENT_COMMIT commit;
    commit.EndTransaction( true );
    EXPECT_TRUE( log.Has( wxS( "AGENT_COMMIT: EndTransaction called without active transaction" ) ) );
}


// Stages one item three times with a different value each time, to show which state the saved copy
// holds.
TEST( AgentCommit, StagingAnItemAgainKeepsItsFirstCopy )
{
    ITEM_LEDGER ledger;

    {
        TRACKED_ITEM item( ledger );
        AGENT_COMMIT commit;
        commit.BeginTransaction();

        item.m_value = 1;
        commit.StageModify( &item, nullptr );
        item.m_value = 2;
        commit.StageModify( &item, nullptr );
        item.m_value = 3;
        commit.StageRemove( &item, nullptr );

        // Each staging call adds an entry, here two modifications and one removal, making three
        // changes. The agent's items are counted by identity, so there is one, and the ledger
        // shows two objects: the item and a single copy.
        EXPECT_EQ( commit.GetModified().size(), 2u );
        EXPECT_EQ( commit.GetRemoved().size(), 1u );
        EXPECT_EQ( commit.GetChangeCount(), 3u );
        EXPECT_EQ( commit.GetAgentItems().size(), 1u );
        EXPECT_EQ( ledger.made.size(), 2u );

        // The cast gives null for a missing copy as well as for one of the wrong type, so the next
        // check covers both.
        const auto* copy = dynamic_cast<const TRACKED_ITEM*>( commit.GetSavedCopy( item.m_uuid ) );
        ASSERT_NE( copy, nullptr );
        // The value was 1 at the first staging; 2 or 3 would mean that a later call had replaced
        // the copy. The copy also carries the id of its item.
        EXPECT_EQ( copy->m_value, 1 );
        EXPECT_EQ( copy->m_uuid, item.m_uuid );

        // Edit records count milliseconds from the start of the transaction.
        std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
        commit.RecordAgentEdit( item.m_uuid, wxS( "value" ), wxS( "1" ), wxS( "2" ) );
        ASSERT_EQ( commit.GetAgentEdits().size(), 1u );
        EXPECT_GE( commit.GetAgentEdits()[0].elapsedMs, 30 );
        // The upper bound tells a time counted from the start of the transaction apart from an
        // absolute clock value, which would be far larger.
        EXPECT_LT( commit.GetAgentEdits()[0].elapsedMs, 60000 );
    }

    ledger.ExpectEachFreedOnce();
}
