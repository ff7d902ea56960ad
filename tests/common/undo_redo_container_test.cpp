/*
 * Checks the undo and redo lists and the commands and records they hold. The history tests push
 * named commands into a history whose trim hook logs each request and then really drops commands,
 * so both the request and the surviving commands can be compared. The command tests cover which
 * items get freed and how records are reached by index, including past the end. The last test
 * follows the group ids that a record copies from its item.
 */
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <undo_redo_container.h>

#include "test_items.h"

namespace
{
/// A history that records trim requests and, like an editor, drops the oldest commands.
class RECORDING_HISTORY : public UNDO_REDO_HISTORY
{
public:
    // Logs the request as it came, then deletes from the front, where the oldest commands are. A
    // negative count means the whole list, and a count above the list size is cut down to it. With
    // u0 to u3 in the list and a count of 1, u0 goes and u1 to u3 stay.
    void TrimUndoRedoList( UNDO_REDO_LIST aList, int aCount ) override
    {
        m_trims.emplace_back( aList, aCount );

        // Taken by reference, so the erase below shortens the history's own list and not a copy.
        std::vector<UNDO_COMMAND*>& commands = ( aList == UNDO_LIST ? m_undoList : m_redoList ).Commands();
        size_t                      count = aCount < 0 ? commands.size() : std::min<size_t>( aCount, commands.size() );

        // The list holds plain pointers, so the commands must be deleted before erase drops the
        // last way to reach them.
        for( size_t i = 0; i < count; ++i )
            delete commands[i];

        commands.erase( commands.begin(), commands.begin() + count );
    }

    // Requests in the order they arrived, with the count unclamped, so -1 stays visible as
    // "everything".
    std::vector<std::pair<UNDO_REDO_LIST, int>> m_trims;
};


// Made with new because the history holds plain pointers and RECORDING_HISTORY deletes what it
// trims.
UNDO_COMMAND* command( const wxString& aDescription )
{
    UNDO_COMMAND* cmd = new UNDO_COMMAND;
    cmd->SetDescription( aDescription );
    return cmd;
}


// Lists the descriptions of one list, oldest first, by emptying it and filling it again with the
// same commands. Refilling goes through the normal append calls, so a list already within its
// limit comes back unchanged and logs no new trim.
std::vector<wxString> descriptions( UNDO_REDO_HISTORY& aHistory, bool aUndo )
{
    std::vector<wxString> result;
    std::vector<UNDO_COMMAND*> taken;

    while( UNDO_COMMAND* cmd = aUndo ? aHistory.TakeLastUndoCommand() : aHistory.TakeLastRedoCommand() )
    {
        // Commands come out newest first; inserting at the front turns the result round to oldest
        // first.
        result.insert( result.begin(), cmd->GetDescription() );
        taken.push_back( cmd );
    }

    // The taken commands are newest first, so walking backwards appends the oldest first and
    // restores the order.
    for( auto it = taken.rbegin(); it != taken.rend(); ++it )
        aUndo ? aHistory.AppendUndoCommand( *it ) : aHistory.AppendRedoCommand( *it );

    return result;
}
} // namespace


TEST( UndoRedoHistory, ListsAreTrimmedToTheLimit )
{
    using TRIMS = std::vector<std::pair<UNDO_REDO_LIST, int>>;

    // With no limit set, five commands stay and no trim is requested.
    RECORDING_HISTORY unlimited;

    for( int i = 0; i < 5; ++i )
        unlimited.AppendUndoCommand( command( wxString::Format( "u%d", i ) ) );

    EXPECT_EQ( unlimited.UndoCommandCount(), 5 );
    EXPECT_TRUE( unlimited.m_trims.empty() );

    RECORDING_HISTORY limited;
    limited.SetMaxUndoItems( 3 );

    for( int i = 0; i < 3; ++i )
        limited.AppendUndoCommand( command( wxString::Format( "u%d", i ) ) );

    EXPECT_TRUE( limited.m_trims.empty() );
    // The fourth command exceeds the limit of 3 by one, so a single trim of 1 removes u0.
    limited.AppendUndoCommand( command( "u3" ) );
    EXPECT_EQ( limited.m_trims, ( TRIMS{ { UNDO_LIST, 1 } } ) );
    EXPECT_EQ( descriptions( limited, true ), ( std::vector<wxString>{ "u1", "u2", "u3" } ) );

    // The redo list is held to the same limit.
    limited.m_trims.clear();

    for( int i = 0; i < 4; ++i )
        limited.AppendRedoCommand( command( wxString::Format( "r%d", i ) ) );

    EXPECT_EQ( limited.m_trims, ( TRIMS{ { REDO_LIST, 1 } } ) );
    EXPECT_EQ( limited.RedoCommandCount(), 3 );
    EXPECT_EQ( limited.LastRedoDescription(), wxS( "r3" ) );

    // Lowering the limit on full lists: the next command leaves only as many as the new limit.
    limited.m_trims.clear();
    limited.SetMaxUndoItems( 1 );
    limited.AppendUndoCommand( command( "u4" ) );
    limited.AppendRedoCommand( command( "r4" ) );
    // Each list held 3 commands and got a fourth, so 4 - 1 = 3 are trimmed. Setting the limit
    // logged nothing by itself; the requests came with the appends.
    EXPECT_EQ( limited.m_trims, ( TRIMS{ { UNDO_LIST, 3 }, { REDO_LIST, 3 } } ) );
    EXPECT_EQ( descriptions( limited, true ), ( std::vector<wxString>{ "u4" } ) );
    EXPECT_EQ( descriptions( limited, false ), ( std::vector<wxString>{ "r4" } ) );

    limited.m_trims.clear();
    limited.ClearUndoAndRedo();
    // Clearing goes through the same hook with a count of -1, one request for each list.
    EXPECT_EQ( limited.m_trims, ( TRIMS{ { UNDO_LIST, -1 }, { REDO_LIST, -1 } } ) );
    EXPECT_EQ( limited.UndoCommandCount(), 0 );
    EXPECT_EQ( limited.RedoCommandCount(), 0 );
}


TEST( UndoRedoHistory, BaseKeepsCommandsAndHandsThemOut )
{
    UNDO_REDO_HISTORY history;

    // An empty history answers with null and empty text, so callers can ask without checking the
    // count first.
    EXPECT_EQ( history.TakeLastUndoCommand(), nullptr );
    EXPECT_EQ( history.TakeLastRedoCommand(), nullptr );
    EXPECT_EQ( history.LastUndoDescription(), wxEmptyString );
    EXPECT_EQ( history.LastRedoDescription(), wxEmptyString );

    UNDO_COMMAND* first = command( "move" );
    UNDO_COMMAND* second = command( "delete" );
    history.AppendUndoCommand( first );
    history.AppendUndoCommand( second );
    EXPECT_EQ( history.LastUndoDescription(), wxS( "delete" ) );

    // Without an editor's trimming, clearing keeps everything.
    history.ClearUndoAndRedo();
    EXPECT_EQ( history.UndoCommandCount(), 2 );

    // Taking removes the command from the undo list and returns the same object, which then moves
    // to the redo list as an undo step would move it.
    UNDO_COMMAND* taken = history.TakeLastUndoCommand();
    EXPECT_EQ( taken, second );
    EXPECT_EQ( history.UndoCommandCount(), 1 );
    EXPECT_EQ( history.LastUndoDescription(), wxS( "move" ) );

    history.AppendRedoCommand( taken );
    EXPECT_EQ( history.RedoCommandCount(), 1 );
    EXPECT_EQ( history.LastRedoDescription(), wxS( "delete" ) );
}


// Freed are items of DELETED records, items flagged UR_OWNS_ITEM and links; items that were merely
// changed or added are left alone. The freeing itself is left to the callback, which gets the
// items in reverse record order.
TEST( UndoCommand, DeleteRecordsAndItemsFreesWhatRecordsOwn )
{
    // These live on the stack, which works because the callback below collects the pointers and
    // deletes nothing.
    TEST_ITEM a, b, bLink, c, d, orphanLink;

    UNDO_ITEM_RECORD ownedByFlag( nullptr, &c, UNDO_REDO::CHANGED );
    ownedByFlag.m_flags = UR_OWNS_ITEM;

    // Its item b is a plain change and must not be reported, while bLink must be.
    UNDO_ITEM_RECORD withLink( nullptr, &b, UNDO_REDO::CHANGED );
    withLink.SetLink( &bLink );

    UNDO_ITEM_RECORD noItem;
    noItem.SetLink( &orphanLink );

    struct CASE
    {
        const char*                   what;
        std::vector<UNDO_ITEM_RECORD> records;
        std::vector<EDA_ITEM*>        deleted;
    };

    const CASE cases[] = {
        { "owned kinds, last record first",
          { UNDO_ITEM_RECORD( nullptr, &a, UNDO_REDO::DELETED ), withLink, ownedByFlag },
          { &c, &bLink, &a } },
        // A record without an item still frees its link and the records before it.
        { "record without item",
          { UNDO_ITEM_RECORD( nullptr, &a, UNDO_REDO::DELETED ), noItem, ownedByFlag },
          { &c, &orphanLink, &a } },
        { "changed items stay with the design",
          { UNDO_ITEM_RECORD( nullptr, &d, UNDO_REDO::CHANGED ), UNDO_ITEM_RECORD( nullptr, &d, UNDO_REDO::NEWITEM ) },
          {} },
    };

    // Inside this loop c is the table entry and hides the TEST_ITEM c declared above.
    for( const CASE& c : cases )
    {
        UNDO_COMMAND cmd;

        for( const UNDO_ITEM_RECORD& record : c.records )
            cmd.AddRecord( record );

        std::vector<EDA_ITEM*> deleted;
        cmd.DeleteRecordsAndItems( [&]( EDA_ITEM* aItem ) { deleted.push_back( aItem ); } );

        EXPECT_EQ( deleted, c.deleted ) << c.what;
        // The records are gone afterwards, in the case that frees no item as well.
        EXPECT_EQ( cmd.RecordCount(), 0u ) << c.what;
    }
}


// Item a sits at both 0 and 2, so a search by item has to settle on one of them, the first.
TEST( UndoCommand, RecordAccessByIndex )
{
    TEST_ITEM a, b, link;
    int       context = 0;

    UNDO_COMMAND cmd;
    cmd.AddRecord( UNDO_ITEM_RECORD( &context, &a, UNDO_REDO::CHANGED ) );
    cmd.AddRecord( UNDO_ITEM_RECORD( nullptr, &b, UNDO_REDO::NEWITEM ) );
    cmd.AddRecord( UNDO_ITEM_RECORD( nullptr, &a, UNDO_REDO::DELETED ) );

    EXPECT_TRUE( cmd.HasItem( &b ) );
    EXPECT_EQ( cmd.IndexOfItem( &a ), 0 );
    // The link is not yet in the command, and -1 reports an item that is not found.
    EXPECT_EQ( cmd.IndexOfItem( &link ), -1 );
    EXPECT_EQ( cmd.ContextAt( 0 ), &context );
    EXPECT_EQ( cmd.ChangeKindAt( 2 ), UNDO_REDO::DELETED );

    EXPECT_TRUE( cmd.SetLinkAt( &link, 1 ) );
    EXPECT_TRUE( cmd.SetFlagsAt( UR_OWNS_ITEM, 1 ) );
    EXPECT_TRUE( cmd.SetChangeKindAt( UNDO_REDO::CHANGED, 1 ) );
    EXPECT_EQ( cmd.LinkAt( 1 ), &link );
    EXPECT_EQ( cmd.FlagsAt( 1 ), UR_OWNS_ITEM );
    EXPECT_EQ( cmd.ChangeKindAt( 1 ), UNDO_REDO::CHANGED );

    // Out of range: getters answer null or 0, setters false, nothing changes.
    for( unsigned index : { 3u, 100u } )
    {
        EXPECT_EQ( cmd.ItemAt( index ), nullptr );
        EXPECT_EQ( cmd.LinkAt( index ), nullptr );
        EXPECT_EQ( cmd.ContextAt( index ), nullptr );
        EXPECT_EQ( cmd.ChangeKindAt( index ), UNDO_REDO::UNSPECIFIED );
        EXPECT_EQ( cmd.FlagsAt( index ), 0u );
        EXPECT_FALSE( cmd.SetItemAt( &b, index ) );
        EXPECT_FALSE( cmd.SetLinkAt( &b, index ) );
        EXPECT_FALSE( cmd.SetChangeKindAt( UNDO_REDO::DELETED, index ) );
        EXPECT_FALSE( cmd.SetFlagsAt( 1, index ) );
        EXPECT_FALSE( cmd.RemoveRecord( index ) );
        // RecordAt returns a record rather than a status or a pointer, and reports a bad index by
        // throwing.
        EXPECT_THROW( cmd.RecordAt( index ), std::out_of_range );
    }

    EXPECT_EQ( cmd.RecordCount(), 3u );

    // The order becomes a (DELETED), b, a (CHANGED); removing the first then moves b to index 0.
    cmd.ReverseRecords();
    EXPECT_EQ( cmd.ChangeKindAt( 0 ), UNDO_REDO::DELETED );
    EXPECT_EQ( cmd.ItemAt( 2 ), &a );

    EXPECT_TRUE( cmd.RemoveRecord( 0 ) );
    EXPECT_EQ( cmd.ItemAt( 0 ), &b );
    EXPECT_EQ( cmd.RecordCount(), 2u );

    UNDO_COMMAND copy;
    copy.CopyRecords( cmd );
    // Copying a command onto itself must neither empty it nor double its records.
    copy.CopyRecords( copy );
    EXPECT_EQ( copy.RecordCount(), 2u );
    EXPECT_EQ( copy.LinkAt( 0 ), &link );

    // Records are taken from the end. The third call finds nothing left and gives a default
    // record, while the copy keeps its own two.
    EXPECT_EQ( cmd.TakeLastRecord().m_item, &a );
    EXPECT_EQ( cmd.TakeLastRecord().m_item, &b );
    UNDO_ITEM_RECORD none = cmd.TakeLastRecord();
    EXPECT_EQ( none.m_item, nullptr );
    EXPECT_EQ( none.m_changeKind, UNDO_REDO::UNSPECIFIED );
    EXPECT_EQ( copy.RecordCount(), 2u );
}


// A record stores ids in two directions: m_groupId names the group its item sits in,
// m_groupMemberIds the members when the item is itself a group. Here group is both, inside outer
// and holding two members.
TEST( UndoItemRecord, RemembersGroupMembership )
{
    TEST_GROUP outer;
    TEST_GROUP group;
    TEST_ITEM  member1, member2, plain;
    outer.AddItem( &group );
    group.AddItem( &member1 );
    group.AddItem( &member2 );

    UNDO_ITEM_RECORD record( nullptr, &group, UNDO_REDO::CHANGED );
    EXPECT_EQ( record.m_item, &group );
    EXPECT_EQ( record.m_itemType, SCH_GROUP_T );
    EXPECT_EQ( record.m_groupId, outer.m_uuid );
    EXPECT_EQ( record.m_groupMemberIds, group.GetGroupMemberIds() );
    EXPECT_EQ( record.m_groupMemberIds.size(), 2u );

    // A plain link refreshes the group id only.
    record.SetLink( &plain );
    // The plain item is in no group, so the id falls back to niluuid.
    EXPECT_EQ( record.m_groupId, niluuid );
    EXPECT_EQ( record.m_groupMemberIds.size(), 2u );

    // Clearing the item keeps the ids.
    record.SetItem( nullptr );
    EXPECT_EQ( record.m_item, nullptr );
    EXPECT_EQ( record.m_itemType, TYPE_NOT_INIT );
    EXPECT_EQ( record.m_groupMemberIds.size(), 2u );

    UNDO_ITEM_RECORD memberRecord( nullptr, &member1, UNDO_REDO::CHANGED );
    EXPECT_EQ( memberRecord.m_groupId, group.m_uuid );
    EXPECT_TRUE( memberRecord.m_groupMemberIds.empty() );

    TEST_GROUP       empty;
    UNDO_ITEM_RECORD emptyRecord( nullptr, &plain, UNDO_REDO::CHANGED );
    // Seeded with a leftover id, so the test can tell that setting an empty group clears the list
    // instead of leaving it as it was.
    emptyRecord.m_groupMemberIds = { niluuid };
    emptyRecord.SetItem( &empty );
    EXPECT_TRUE( emptyRecord.m_groupMemberIds.empty() );
}
