/*
 * Records the changes of an edit so that it can be undone or redone, and settles who frees the
 * objects involved. A command is a list of records with raw pointers to a changed item and perhaps
 * a saved copy; a history keeps one stack of commands for undo and one for redo. Deleting a
 * command frees none of those objects, so DeleteRecordsAndItems has to run first for whatever the
 * records own.
 */
#include <undo_redo_container.h>

#include <algorithm>

#include <eda_group.h>

UNDO_ITEM_RECORD::UNDO_ITEM_RECORD( void* aContext, EDA_ITEM* aItem, UNDO_REDO aChangeKind ) :
        m_changeKind( aChangeKind ),
        m_context( aContext )
{
    SetItem( aItem );
}


// aItem must not be null, as it is asked for its owning group; both callers test it first.
void UNDO_ITEM_RECORD::takeGroupIds( EDA_ITEM* aItem )
{
    if( EDA_GROUP* group = dynamic_cast<EDA_GROUP*>( aItem ) )
        m_groupMemberIds = group->GetGroupMemberIds();

    m_groupId = aItem->GetOwningGroupId();
}


void UNDO_ITEM_RECORD::SetItem( EDA_ITEM* aItem )
{
    m_item = aItem;
    m_itemType = aItem ? aItem->Type() : TYPE_NOT_INIT;

    if( aItem )
        takeGroupIds( aItem );
}


// The ids now come from the copy, so of SetItem and SetLink the later call decides whose
// membership the record holds. The item type is not touched.
void UNDO_ITEM_RECORD::SetLink( EDA_ITEM* aLink )
{
    m_link = aLink;

    if( aLink )
        takeGroupIds( aLink );
}


// Compares pointers, not contents. A null aItem finds the first record without an item.
int UNDO_COMMAND::IndexOfItem( const EDA_ITEM* aItem ) const
{
    for( size_t i = 0; i < m_records.size(); ++i )
    {
        if( m_records[i].m_item == aItem )
            return static_cast<int>( i );
    }

    return -1;
}


// Bounds check shared by the getters below. The pointer leads into the vector, so it must not be
// kept across adding or removing records.
const UNDO_ITEM_RECORD* UNDO_COMMAND::recordAt( unsigned aIndex ) const
{
    return aIndex < m_records.size() ? &m_records[aIndex] : nullptr;
}


UNDO_ITEM_RECORD* UNDO_COMMAND::recordAt( unsigned aIndex )
{
    return aIndex < m_records.size() ? &m_records[aIndex] : nullptr;
}


EDA_ITEM* UNDO_COMMAND::ItemAt( unsigned aIndex ) const
{
    const UNDO_ITEM_RECORD* record = recordAt( aIndex );
    return record ? record->m_item : nullptr;
}


void* UNDO_COMMAND::ContextAt( unsigned aIndex ) const
{
    const UNDO_ITEM_RECORD* record = recordAt( aIndex );
    return record ? record->m_context : nullptr;
}


EDA_ITEM* UNDO_COMMAND::LinkAt( unsigned aIndex ) const
{
    const UNDO_ITEM_RECORD* record = recordAt( aIndex );
    return record ? record->m_link : nullptr;
}


UNDO_REDO UNDO_COMMAND::ChangeKindAt( unsigned aIndex ) const
{
    const UNDO_ITEM_RECORD* record = recordAt( aIndex );
    return record ? record->m_changeKind : UNDO_REDO::UNSPECIFIED;
}


EDA_ITEM_FLAGS UNDO_COMMAND::FlagsAt( unsigned aIndex ) const
{
    const UNDO_ITEM_RECORD* record = recordAt( aIndex );
    return record ? record->m_flags : 0;
}


bool UNDO_COMMAND::SetItemAt( EDA_ITEM* aItem, unsigned aIndex )
{
    UNDO_ITEM_RECORD* record = recordAt( aIndex );

    // SetItem, unlike a plain assignment, keeps type and group ids in step with the new item.
    if( record )
        record->SetItem( aItem );

    return record != nullptr;
}


bool UNDO_COMMAND::SetLinkAt( EDA_ITEM* aLink, unsigned aIndex )
{
    UNDO_ITEM_RECORD* record = recordAt( aIndex );

    if( record )
        record->SetLink( aLink );

    return record != nullptr;
}


bool UNDO_COMMAND::SetChangeKindAt( UNDO_REDO aChangeKind, unsigned aIndex )
{
    UNDO_ITEM_RECORD* record = recordAt( aIndex );

    if( record )
        record->m_changeKind = aChangeKind;

    return record != nullptr;
}


bool UNDO_COMMAND::SetFlagsAt( EDA_ITEM_FLAGS aFlags, unsigned aIndex )
{
    UNDO_ITEM_RECORD* record = recordAt( aIndex );

    if( record )
        record->m_flags = aFlags;

    return record != nullptr;
}


// Later records move down by one: with three records, removing 1 turns record 2 into record 1.
bool UNDO_COMMAND::RemoveRecord( unsigned aIndex )
{
    if( aIndex >= m_records.size() )
        return false;

    m_records.erase( m_records.begin() + aIndex );
    return true;
}


UNDO_ITEM_RECORD UNDO_COMMAND::TakeLastRecord()
{
    if( m_records.empty() )
        return UNDO_ITEM_RECORD();

    UNDO_ITEM_RECORD record = std::move( m_records.back() );
    m_records.pop_back();
    return record;
}


void UNDO_COMMAND::DeleteRecordsAndItems( const std::function<void( EDA_ITEM* )>& aDeleter )
{
    // A record without an item still owns its link, and must not keep the records before it
    // from being freed.
    while( !m_records.empty() )
    {
        UNDO_ITEM_RECORD record = TakeLastRecord();

        if( record.m_link )
            aDeleter( record.m_link );

        if( !record.m_item )
            continue;

        // A CHANGED record without the flag hands over just its link. An item that meets both
        // conditions is still handed over once.
        if( ( record.m_flags & UR_OWNS_ITEM ) || record.m_changeKind == UNDO_REDO::DELETED )
            aDeleter( record.m_item );
    }
}


void UNDO_COMMAND::ReverseRecords()
{
    std::reverse( m_records.begin(), m_records.end() );
}


// Copies pointers, not objects: both commands then name the same items and links, so only one of
// them may run DeleteRecordsAndItems. The description is not copied.
void UNDO_COMMAND::CopyRecords( const UNDO_COMMAND& aSource )
{
    if( &aSource != this )
        m_records = aSource.m_records;
}


UNDO_COMMAND* UNDO_COMMAND_STACK::TakeLastCommand()
{
    if( m_commands.empty() )
        return nullptr;

    UNDO_COMMAND* command = m_commands.back();
    m_commands.pop_back();
    return command;
}


void UNDO_COMMAND_STACK::DeleteAllCommands()
{
    for( UNDO_COMMAND* command : m_commands )
        delete command;

    m_commands.clear();
}


// Goes through the virtual TrimUndoRedoList, so that an override can also free what the commands
// own.
void UNDO_REDO_HISTORY::ClearUndoAndRedo()
{
    TrimUndoRedoList( UNDO_LIST, -1 );
    TrimUndoRedoList( REDO_LIST, -1 );
}


void UNDO_REDO_HISTORY::AppendUndoCommand( UNDO_COMMAND* aCommand )
{
    // Appended first, so that the count passed on includes the new command. The redo list is left
    // alone.
    m_undoList.AppendCommand( aCommand );
    trimToLimit( UNDO_LIST, UndoCommandCount() );
}


void UNDO_REDO_HISTORY::AppendRedoCommand( UNDO_COMMAND* aCommand )
{
    m_redoList.AppendCommand( aCommand );
    trimToLimit( REDO_LIST, RedoCommandCount() );
}


// With a limit of 3 and 4 commands in the list, one is trimmed; a limit of 0 trims nothing.
void UNDO_REDO_HISTORY::trimToLimit( UNDO_REDO_LIST aList, int aCount )
{
    if( m_undoRedoCountMax > 0 && aCount > m_undoRedoCountMax )
        TrimUndoRedoList( aList, aCount - m_undoRedoCountMax );
}


wxString UNDO_REDO_HISTORY::LastUndoDescription() const
{
    if( UndoCommandCount() <= 0 )
        return wxEmptyString;

    return m_undoList.Commands().back()->GetDescription();
}


wxString UNDO_REDO_HISTORY::LastRedoDescription() const
{
    if( RedoCommandCount() <= 0 )
        return wxEmptyString;

    return m_redoList.Commands().back()->GetDescription();
}
