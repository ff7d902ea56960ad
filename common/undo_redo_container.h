#ifndef UNDO_REDO_CONTAINER_H
#define UNDO_REDO_CONTAINER_H

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include <eda_item.h>
#include <qoid.h>

/// How an item in an undo command changed. Editors add their own kinds; `DELETED` marks an item
/// that the command removed from the design and therefore owns.
enum class UNDO_REDO : int32_t
{
    UNSPECIFIED = 0,
    CHANGED = 1,
    NEWITEM = 2,
    DELETED = 3,
};

/// Record flag: the record owns its item.
constexpr EDA_ITEM_FLAGS UR_OWNS_ITEM = 0x10000000;


/// One changed item of an undo command: the item, how it changed, an optional saved copy (the
/// link, owned by the record) and the item's group membership at the time.
class UNDO_ITEM_RECORD
{
public:
    UNDO_ITEM_RECORD() = default;
    UNDO_ITEM_RECORD( void* aContext, EDA_ITEM* aItem, UNDO_REDO aChangeKind );

    /// Stores the item with its type, its group id and, for a group, its members' ids. A null item
    /// clears item and type and keeps the ids.
    void SetItem( EDA_ITEM* aItem );

    /// Stores the saved copy; a non-null copy also refreshes the ids as `SetItem` does.
    void SetLink( EDA_ITEM* aLink );

    EDA_ITEM_FLAGS    m_flags = 0;
    UNDO_REDO         m_changeKind = UNDO_REDO::UNSPECIFIED;
    EDA_ITEM*         m_item = nullptr;
    ORVIL_T           m_itemType = TYPE_NOT_INIT;
    EDA_ITEM*         m_link = nullptr;
    QOID              m_groupId;
    std::vector<QOID> m_groupMemberIds;
    void*             m_context = nullptr; ///< handed back by `UNDO_COMMAND::ContextAt`, never used here

private:
    void takeGroupIds( EDA_ITEM* aItem );
};


/// A described group of changed items. The command owns its records, not what they point to:
/// `DeleteRecordsAndItems` frees that.
class UNDO_COMMAND
{
public:
    UNDO_COMMAND() = default;

    const wxString& GetDescription() const { return m_description; }
    void            SetDescription( const wxString& aDescription ) { m_description = aDescription; }

    unsigned RecordCount() const { return static_cast<unsigned>( m_records.size() ); }

    bool HasItem( const EDA_ITEM* aItem ) const { return IndexOfItem( aItem ) >= 0; }

    /// Index of the first record of aItem, or -1.
    int IndexOfItem( const EDA_ITEM* aItem ) const;

    /// Removes every record; items and links are untouched.
    void ClearRecords() { m_records.clear(); }

    /// Throws `std::out_of_range` for an index past the records.
    UNDO_ITEM_RECORD&       RecordAt( unsigned aIndex ) { return m_records.at( aIndex ); }
    const UNDO_ITEM_RECORD& RecordAt( unsigned aIndex ) const { return m_records.at( aIndex ); }

    // Out of range, the getters answer null or 0 and the setters false.
    EDA_ITEM*      ItemAt( unsigned aIndex ) const;
    void*          ContextAt( unsigned aIndex ) const;
    EDA_ITEM*      LinkAt( unsigned aIndex ) const;
    UNDO_REDO      ChangeKindAt( unsigned aIndex ) const;
    EDA_ITEM_FLAGS FlagsAt( unsigned aIndex ) const;

    bool SetItemAt( EDA_ITEM* aItem, unsigned aIndex );
    bool SetLinkAt( EDA_ITEM* aLink, unsigned aIndex );
    bool SetChangeKindAt( UNDO_REDO aChangeKind, unsigned aIndex );
    bool SetFlagsAt( EDA_ITEM_FLAGS aFlags, unsigned aIndex );
    bool RemoveRecord( unsigned aIndex );

    void AddRecord( const UNDO_ITEM_RECORD& aRecord ) { m_records.push_back( aRecord ); }

    /// Removes and answers the last record; a default record when there is none.
    UNDO_ITEM_RECORD TakeLastRecord();

    /// Empties the command, last record first, handing aDeleter what each record owns: its link,
    /// and its item when flagged `UR_OWNS_ITEM` or of kind `DELETED`.
    void DeleteRecordsAndItems( const std::function<void( EDA_ITEM* )>& aDeleter );

    void ReverseRecords();

    /// Replaces the records by copies of aSource's.
    void CopyRecords( const UNDO_COMMAND& aSource );

private:
    const UNDO_ITEM_RECORD* recordAt( unsigned aIndex ) const;
    UNDO_ITEM_RECORD*       recordAt( unsigned aIndex );

    wxString                      m_description;
    std::vector<UNDO_ITEM_RECORD> m_records;
};


/// Undo commands, oldest first. The stack owns the command objects and deletes them, never what
/// their records point to.
class UNDO_COMMAND_STACK
{
public:
    UNDO_COMMAND_STACK() = default;
    ~UNDO_COMMAND_STACK() { DeleteAllCommands(); }

    UNDO_COMMAND_STACK( const UNDO_COMMAND_STACK& ) = delete;
    UNDO_COMMAND_STACK& operator=( const UNDO_COMMAND_STACK& ) = delete;

    void AppendCommand( UNDO_COMMAND* aCommand ) { m_commands.push_back( aCommand ); }

    /// Removes the newest command and hands it to the caller; null when empty.
    UNDO_COMMAND* TakeLastCommand();

    void DeleteAllCommands();

    /// Oldest first; editors trimming a history remove commands from the front.
    std::vector<UNDO_COMMAND*>&       Commands() { return m_commands; }
    const std::vector<UNDO_COMMAND*>& Commands() const { return m_commands; }

private:
    std::vector<UNDO_COMMAND*> m_commands;
};


enum UNDO_REDO_LIST : int
{
    UNDO_LIST = 0,
    REDO_LIST = 1
};


/// The undo and redo histories of a frame, with an optional limit on their length. Editor frames
/// override `TrimUndoRedoList` to free the commands they drop together with what they own.
class UNDO_REDO_HISTORY
{
public:
    virtual ~UNDO_REDO_HISTORY() = default;

    /// Removes the aCount oldest commands of a list (-1: all) and frees them; nothing in the base.
    virtual void TrimUndoRedoList( UNDO_REDO_LIST aList, int aCount ) {}

    virtual void ClearUndoAndRedo();

    /// Takes ownership of aCommand; trims the oldest commands beyond the limit.
    virtual void AppendUndoCommand( UNDO_COMMAND* aCommand );
    virtual void AppendRedoCommand( UNDO_COMMAND* aCommand );

    /// Hands the newest command, and its ownership, to the caller; null when the list is empty.
    virtual UNDO_COMMAND* TakeLastUndoCommand() { return m_undoList.TakeLastCommand(); }
    virtual UNDO_COMMAND* TakeLastRedoCommand() { return m_redoList.TakeLastCommand(); }

    virtual int UndoCommandCount() const { return static_cast<int>( m_undoList.Commands().size() ); }
    virtual int RedoCommandCount() const { return static_cast<int>( m_redoList.Commands().size() ); }

    /// Description of the newest command; empty when there is none.
    virtual wxString LastUndoDescription() const;
    virtual wxString LastRedoDescription() const;

    /// Greatest number of commands kept in each list; 0 or less keeps every command.
    int  GetMaxUndoItems() const { return m_undoRedoCountMax; }
    void SetMaxUndoItems( int aMax ) { m_undoRedoCountMax = aMax; }

protected:
    /// Drops the oldest commands of a list holding aCount beyond the limit.
    void trimToLimit( UNDO_REDO_LIST aList, int aCount );

    int                m_undoRedoCountMax = 0;
    UNDO_COMMAND_STACK m_undoList;
    UNDO_COMMAND_STACK m_redoList;
};

#endif
