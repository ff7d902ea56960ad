#ifndef AGENT_COMMIT_H
#define AGENT_COMMIT_H

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/string.h>

#include <qoid.h>

class BASE_SCREEN;
class COMMIT;
class EDA_ITEM;

/// The user's decision for an item that both the agent and the user changed.
enum class CONFLICT_RESOLUTION
{
    KEEP_USER = 0,
    KEEP_AGENT = 1,
    MERGE = 2,
    MANUAL = 3
};

enum class CONFLICT_TYPE
{
    NONE = 0,
    SAME_ITEM = 1,     ///< both sides touched the item
    SAME_PROPERTY = 2, ///< both sides edited one property of it
    SPATIAL_OVERLAP = 3,
    CONNECTION = 4
};

/// One property edit, with the milliseconds since the transaction began.
struct AGENT_EDIT_RECORD
{
    QOID     item;
    wxString property;
    wxString oldValue;
    wxString newValue;
    int64_t  elapsedMs;
};

/// The conflict of one item between the agent's and the user's edits.
struct AGENT_CONFLICT
{
    explicit AGENT_CONFLICT( const QOID& aItem ) : item( aItem ) {}

    QOID          item;
    CONFLICT_TYPE type = CONFLICT_TYPE::NONE;
    wxString      property;   ///< the shared property, for SAME_PROPERTY
    wxString      userValue;  ///< new value of the user's last edit of the item
    wxString      agentValue; ///< new value of the agent's last edit of the item
    bool          canAutoMerge = false;
};

/**
 * One agent transaction against an open design: the items the agent added, modified or removed,
 * a saved copy of each modified or removed item as it was before the agent first touched it, the
 * property edits of both sides and the user's decisions. Finds conflicts between the two sides,
 * and hands approved changes to an editor's commit or reverts them.
 *
 * Added items belong to the commit from StageAdd until they are handed on or freed; modified and
 * removed items stay the document's. GUI thread only.
 */
class AGENT_COMMIT
{
public:
    struct STAGED_ENTRY
    {
        EDA_ITEM*    item;
        BASE_SCREEN* screen;
    };

    AGENT_COMMIT();
    ~AGENT_COMMIT();

    AGENT_COMMIT( const AGENT_COMMIT& ) = delete;
    AGENT_COMMIT& operator=( const AGENT_COMMIT& ) = delete;

    void        SetTargetSheet( const QOID& aSheet ) { m_targetSheet = aSheet; }
    const QOID& GetTargetSheet() const { return m_targetSheet; }

    bool IsActive() const { return m_active; }

    /// Opens a transaction; an open one is cleared first, with a warning.
    void BeginTransaction();

    /// Closes the transaction: with aKeep everything staged waits for ApplyTo, else it is reverted.
    void EndTransaction( bool aKeep );

    /// Takes aItem, a new item, into the transaction. Refused while closed: the item stays the
    /// caller's.
    void StageAdd( EDA_ITEM* aItem, BASE_SCREEN* aScreen );

    /// Records a change or deletion of a document item, saving a copy of it the first time.
    void StageModify( EDA_ITEM* aItem, BASE_SCREEN* aScreen );
    void StageRemove( EDA_ITEM* aItem, BASE_SCREEN* aScreen );

    void RecordAgentEdit( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                          const wxString& aNewValue );

    /// Marks aItem as touched by the user; an edit with an empty property is not recorded.
    void RecordUserEdit( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                         const wxString& aNewValue );

    /// Stores the user's decision for aItem, replacing an earlier one.
    void ResolveConflict( const QOID& aItem, CONFLICT_RESOLUTION aResolution );

    bool   HasChanges() const;
    size_t GetChangeCount() const;

    AGENT_CONFLICT GetConflict( const QOID& aItem ) const;
    bool           CanAutoMerge( const QOID& aItem ) const;

    /// False while an item has a conflict that is neither decided nor auto-mergeable.
    bool CanApprove() const;

    /// The conflicts of undecided items, auto-mergeable ones included, in identifier order.
    std::vector<AGENT_CONFLICT> GetConflicts() const;

    /// Stages the changes in aTarget (additions, then modifications, then removals), leaving out
    /// those of items decided in the user's favour, and empties the staged lists.
    void ApplyTo( COMMIT& aTarget );

    /// Frees the added items and clears everything.
    void Revert();

    /// Frees the added items the commit still holds and the saved copies, empties everything and
    /// closes the transaction.
    void Clear();

    const std::vector<STAGED_ENTRY>& GetAdded() const { return m_added; }
    const std::vector<STAGED_ENTRY>& GetModified() const { return m_modified; }
    const std::vector<STAGED_ENTRY>& GetRemoved() const { return m_removed; }

    /// The saved copy of aItem; null when there is none.
    const EDA_ITEM* GetSavedCopy( const QOID& aItem ) const;

    const std::set<QOID>&                 GetAgentItems() const { return m_agentItems; }
    const std::set<QOID>&                 GetUserItems() const { return m_userItems; }
    const std::vector<AGENT_EDIT_RECORD>& GetAgentEdits() const { return m_agentEdits; }
    const std::vector<AGENT_EDIT_RECORD>& GetUserEdits() const { return m_userEdits; }

private:
    AGENT_EDIT_RECORD makeRecord( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                                  const wxString& aNewValue ) const;

    void stageExisting( std::vector<STAGED_ENTRY>& aList, EDA_ITEM* aItem, BASE_SCREEN* aScreen,
                        const wxString& aOperation );

    void freeAdded();

    bool keepsUserVersion( const QOID& aItem ) const;

    QOID                                           m_targetSheet;
    bool                                           m_active;
    std::chrono::steady_clock::time_point          m_startTime;
    std::vector<STAGED_ENTRY>                      m_added;
    std::vector<STAGED_ENTRY>                      m_modified;
    std::vector<STAGED_ENTRY>                      m_removed;
    std::map<QOID, std::unique_ptr<EDA_ITEM>>      m_copies;
    std::set<QOID>                                 m_agentItems;
    std::set<QOID>                                 m_userItems;
    std::vector<AGENT_EDIT_RECORD>                 m_agentEdits;
    std::vector<AGENT_EDIT_RECORD>                 m_userEdits;
    std::map<QOID, CONFLICT_RESOLUTION>            m_resolutions;
};

#endif
