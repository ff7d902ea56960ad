#ifndef EDA_GROUP_H
#define EDA_GROUP_H

#include <unordered_set>
#include <vector>

#include <qoid.h>

class EDA_ITEM;

/// The membership half of a group item: a set of items that belong together. Group items derive
/// from both `EDA_ITEM` and this class. An item is a member of a group exactly when the item names
/// that group as its owning group. The group does not own its members.
class EDA_GROUP
{
public:
    /// The group as a design item.
    virtual EDA_ITEM* AsEdaItem() = 0;

    virtual ~EDA_GROUP() = default;

    /// Makes aItem a member, taking it out of the group it belonged to.
    void AddItem( EDA_ITEM* aItem );

    /// Takes aItem out of the group; an item that is not a member is left alone.
    void RemoveItem( EDA_ITEM* aItem );

    /// Takes every member out; none names this group afterwards.
    void RemoveAll();

    const std::unordered_set<EDA_ITEM*>& GetItems() const { return m_items; }

    /// Identifiers of the members, in the order the group stores them.
    std::vector<QOID> GetGroupMemberIds() const;

protected:
    std::unordered_set<EDA_ITEM*> m_items;
};

#endif
