/*
 * Keeps the staged changes of one agent transaction and works out where they collide with the
 * user's edits. Staging fills the added, modified and removed lists and the set of agent items;
 * RecordUserEdit fills the matching user set. GetConflict derives a conflict from those sets and
 * the two edit lists each time it is asked, so no conflict is stored. ApplyTo hands the staged
 * entries to a COMMIT without checking for conflicts, so CanApprove has to be asked first. Clear
 * is the common way back to the empty, closed state.
 */
#include <agent_workspace/agent_commit.h>

#include <wx/log.h>

#include <commit.h>
#include <eda_item.h>


AGENT_COMMIT::AGENT_COMMIT() :
        m_active( false ),
        m_startTime()
{
}


AGENT_COMMIT::~AGENT_COMMIT()
{
    // Added items that were never handed on or reverted would otherwise be lost.
    Clear();
}


void AGENT_COMMIT::BeginTransaction()
{
    if( m_active )
    {
        wxLogWarning( wxS( "AGENT_COMMIT: Beginning new transaction while one is already active" ) );
        Clear();
    }

    // Set after the Clear above, which lowers the flag.
    m_active = true;
    // A steady clock keeps the elapsed times of the edits from jumping when the system time is
    // changed.
    m_startTime = std::chrono::steady_clock::now();
    m_agentItems.clear();
    m_userItems.clear();
    m_agentEdits.clear();
    m_userEdits.clear();
    m_resolutions.clear();
}


void AGENT_COMMIT::EndTransaction( bool aKeep )
{
    if( !m_active )
    {
        wxLogWarning( wxS( "AGENT_COMMIT: EndTransaction called without active transaction" ) );
        return;
    }

    if( !aKeep )
        Revert();

    m_active = false;
}


// From here the item is deleted by the commit unless ApplyTo hands it on. Stage a new item once:
// freeAdded deletes per entry, so a second entry would delete it twice.
void AGENT_COMMIT::StageAdd( EDA_ITEM* aItem, BASE_SCREEN* aScreen )
{
    if( !m_active )
    {
        wxLogWarning( wxS( "AGENT_COMMIT: StageAdd called without active transaction" ) );
        return;
    }

    m_added.push_back( STAGED_ENTRY{ aItem, aScreen } );
    m_agentItems.insert( aItem->m_uuid );
}


// Must be called before the agent alters the item, because the saved copy is taken during this
// call.
void AGENT_COMMIT::StageModify( EDA_ITEM* aItem, BASE_SCREEN* aScreen )
{
    stageExisting( m_modified, aItem, aScreen, wxS( "StageModify" ) );
}


void AGENT_COMMIT::StageRemove( EDA_ITEM* aItem, BASE_SCREEN* aScreen )
{
    stageExisting( m_removed, aItem, aScreen, wxS( "StageRemove" ) );
}


// Staging an item twice adds two entries but saves one copy: a modification followed by a removal
// counts as 2 in GetChangeCount, and the copy still shows the state before the modification.
void AGENT_COMMIT::stageExisting( std::vector<STAGED_ENTRY>& aList, EDA_ITEM* aItem, BASE_SCREEN* aScreen,
                                  const wxString& aOperation )
{
    if( !m_active )
    {
        wxLogWarning( wxS( "AGENT_COMMIT: %s called without active transaction" ), aOperation );
        return;
    }

    // The copy shows the item before the agent's first change since the last Clear.
    if( m_copies.find( aItem->m_uuid ) == m_copies.end() )
    {
        std::unique_ptr<EDA_ITEM> copy( aItem->Clone() );

        // When no clone is made, no empty entry is stored, so GetSavedCopy returns null and the
        // next staging tries again.
        if( copy )
            m_copies.emplace( aItem->m_uuid, std::move( copy ) );
    }

    aList.push_back( STAGED_ENTRY{ aItem, aScreen } );
    m_agentItems.insert( aItem->m_uuid );
}


AGENT_EDIT_RECORD AGENT_COMMIT::makeRecord( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                                            const wxString& aNewValue ) const
{
    auto elapsed = std::chrono::steady_clock::now() - m_startTime;
    // Whole milliseconds, cut rather than rounded: 1999999 ns gives 1.
    int64_t ms = std::chrono::duration_cast<std::chrono::nanoseconds>( elapsed ).count() / 1000000;
    return AGENT_EDIT_RECORD{ aItem, aProperty, aOldValue, aNewValue, ms };
}


// Does not mark the item as the agent's; that happens in staging. An edit recorded for an item
// that was never staged therefore gives no conflict.
void AGENT_COMMIT::RecordAgentEdit( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                                    const wxString& aNewValue )
{
    m_agentEdits.push_back( makeRecord( aItem, aProperty, aOldValue, aNewValue ) );
}


void AGENT_COMMIT::RecordUserEdit( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                                   const wxString& aNewValue )
{
    // Marked even without a property name, so a change of unknown kind still conflicts with the
    // agent's work on the item.
    m_userItems.insert( aItem );

    if( !aProperty.empty() )
        m_userEdits.push_back( makeRecord( aItem, aProperty, aOldValue, aNewValue ) );
}


// Needs neither an open transaction nor an existing conflict. The decision holds until the next
// BeginTransaction or Clear, also for later edits of the item.
void AGENT_COMMIT::ResolveConflict( const QOID& aItem, CONFLICT_RESOLUTION aResolution )
{
    m_resolutions[aItem] = aResolution;
}


bool AGENT_COMMIT::HasChanges() const
{
    return !m_added.empty() || !m_modified.empty() || !m_removed.empty();
}


size_t AGENT_COMMIT::GetChangeCount() const
{
    return m_added.size() + m_modified.size() + m_removed.size();
}


// Example: the agent edits "Value" and the user "Footprint" of one item, which gives SAME_ITEM
// with canAutoMerge true. If both edit "Value", it is SAME_PROPERTY and canAutoMerge stays false.
// Earlier decisions are not considered here.
AGENT_CONFLICT AGENT_COMMIT::GetConflict( const QOID& aItem ) const
{
    AGENT_CONFLICT conflict( aItem );

    if( !m_agentItems.count( aItem ) || !m_userItems.count( aItem ) )
        return conflict;

    conflict.type = CONFLICT_TYPE::SAME_ITEM;

    // Names compare as wide characters, so the conflict names the same property every time.
    std::set<wxString> agentProperties;
    std::set<wxString> userProperties;

    for( const AGENT_EDIT_RECORD& record : m_agentEdits )
    {
        if( record.item == aItem )
        {
            agentProperties.insert( record.property );
            // Records are in the order they were made, so the last one for the item wins, whatever
            // property it names.
            conflict.agentValue = record.newValue;
        }
    }

    for( const AGENT_EDIT_RECORD& record : m_userEdits )
    {
        if( record.item == aItem )
        {
            userProperties.insert( record.property );
            conflict.userValue = record.newValue;
        }
    }

    for( const wxString& property : agentProperties )
    {
        if( userProperties.count( property ) )
        {
            conflict.type = CONFLICT_TYPE::SAME_PROPERTY;
            conflict.property = property;
            // With several shared properties, just the first in sorted order is reported.
            return conflict;
        }
    }

    // Both sides need at least one recorded property; otherwise nothing shows that their changes
    // are to different parts of the item.
    conflict.canAutoMerge = !agentProperties.empty() && !userProperties.empty();
    return conflict;
}


// Also false for an item without a conflict, so false alone does not mean trouble.
bool AGENT_COMMIT::CanAutoMerge( const QOID& aItem ) const
{
    return GetConflict( aItem ).canAutoMerge;
}


bool AGENT_COMMIT::CanApprove() const
{
    for( const QOID& item : m_agentItems )
    {
        if( !m_userItems.count( item ) )
            continue;

        AGENT_CONFLICT conflict = GetConflict( item );

        // Any decision lifts the block, MANUAL included.
        if( conflict.type != CONFLICT_TYPE::NONE && !m_resolutions.count( item ) && !conflict.canAutoMerge )
            return false;
    }

    return true;
}


std::vector<AGENT_CONFLICT> AGENT_COMMIT::GetConflicts() const
{
    std::vector<AGENT_CONFLICT> conflicts;

    for( const QOID& item : m_agentItems )
    {
        if( !m_userItems.count( item ) )
            continue;

        AGENT_CONFLICT conflict = GetConflict( item );

        if( conflict.type != CONFLICT_TYPE::NONE && !m_resolutions.count( item ) )
            conflicts.push_back( conflict );
    }

    return conflicts;
}


bool AGENT_COMMIT::keepsUserVersion( const QOID& aItem ) const
{
    auto it = m_resolutions.find( aItem );
    // Undecided items and the other three decisions count as the agent's version, so ApplyTo
    // stages them.
    return it != m_resolutions.end() && it->second == CONFLICT_RESOLUTION::KEEP_USER;
}


void AGENT_COMMIT::ApplyTo( COMMIT& aTarget )
{
    // Taken out first, so that each added item is handed on or freed exactly once.
    std::vector<STAGED_ENTRY> added;
    std::vector<STAGED_ENTRY> modified;
    std::vector<STAGED_ENTRY> removed;
    added.swap( m_added );
    modified.swap( m_modified );
    removed.swap( m_removed );

    for( const STAGED_ENTRY& entry : added )
    {
        // A dropped addition was never in the document and has no other owner, so it is deleted
        // here.
        if( keepsUserVersion( entry.item->m_uuid ) )
            delete entry.item;
        else
            aTarget.Stage( entry.item, CHANGE_TYPE::CHT_ADD, entry.screen, STAGE_SCOPE::WITH_CHILDREN );
    }

    for( const STAGED_ENTRY& entry : modified )
    {
        if( keepsUserVersion( entry.item->m_uuid ) && m_copies.count( entry.item->m_uuid ) )
            continue;

        aTarget.Stage( entry.item, CHANGE_TYPE::CHT_MODIFY, entry.screen, STAGE_SCOPE::WITH_CHILDREN );
    }

    for( const STAGED_ENTRY& entry : removed )
    {
        if( keepsUserVersion( entry.item->m_uuid ) )
            continue;

        aTarget.Stage( entry.item, CHANGE_TYPE::CHT_REMOVE, entry.screen, STAGE_SCOPE::WITH_CHILDREN );
    }
}


void AGENT_COMMIT::freeAdded()
{
    std::vector<STAGED_ENTRY> added;
    // Emptying the member first means a repeated call finds nothing left to delete.
    added.swap( m_added );

    for( const STAGED_ENTRY& entry : added )
        delete entry.item;
}


void AGENT_COMMIT::Revert()
{
    Clear();
}


// Destroys the saved copies too, so pointers from GetSavedCopy end here. The target sheet is kept.
void AGENT_COMMIT::Clear()
{
    freeAdded();
    m_copies.clear();
    m_modified.clear();
    m_removed.clear();
    m_agentItems.clear();
    m_userItems.clear();
    m_agentEdits.clear();
    m_userEdits.clear();
    m_resolutions.clear();
    m_active = false;
}


const EDA_ITEM* AGENT_COMMIT::GetSavedCopy( const QOID& aItem ) const
{
    auto it = m_copies.find( aItem );
    return it == m_copies.end() ? nullptr : it->second.get();
}
