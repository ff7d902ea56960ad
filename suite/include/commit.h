#ifndef COMMIT_H
#define COMMIT_H

#include <vector>

class BASE_SCREEN;
class EDA_ITEM;

/// What a staged change does to its item.
enum class CHANGE_TYPE
{
    CHT_ADD = 1,
    CHT_REMOVE = 2,
    CHT_MODIFY = 4
};

/// Whether a staged change also covers the item's children.
enum class STAGE_SCOPE
{
    ITEM_ONLY = 0,
    WITH_CHILDREN = 1
};

/**
 * An editor's change container: changes are staged here and the editor applies them to its
 * document as one undoable step.
 *
 * Staging an addition hands the item to the commit's owner, which puts it into its document or
 * frees it; modified and removed items stay the document's.
 */
class COMMIT
{
public:
    struct CHANGE
    {
        EDA_ITEM*    item;
        CHANGE_TYPE  type;
        BASE_SCREEN* screen;
        STAGE_SCOPE  scope;
    };

    COMMIT() = default;
    virtual ~COMMIT() = default;

    COMMIT( const COMMIT& ) = delete;
    COMMIT& operator=( const COMMIT& ) = delete;

    /// Appends one change.
    virtual COMMIT& Stage( EDA_ITEM* aItem, CHANGE_TYPE aType, BASE_SCREEN* aScreen = nullptr,
                           STAGE_SCOPE aScope = STAGE_SCOPE::ITEM_ONLY );

    /// The staged changes, in staging order.
    const std::vector<CHANGE>& GetChanges() const { return m_changes; }

    bool Empty() const { return m_changes.empty(); }

protected:
    std::vector<CHANGE> m_changes;
};

#endif
