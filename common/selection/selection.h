#ifndef COMMON_SELECTION_H
#define COMMON_SELECTION_H

#include <deque>
#include <optional>
#include <vector>

#include <math/box2.h>
#include <math/vector2d.h>
#include <typeinfo.h>
#include <view/view_group.h>

class EDA_ITEM;

/**
 * The items a tool works on, without owning them. Items are kept in address order, each with the
 * number it got when it was added, so that the order of picking can be recovered.
 *
 * The selection is also a view group, so it can stand in a view as one item; its own items are
 * not kept in the group's list.
 */
class SELECTION : public QOGFX::VIEW_GROUP
{
public:
    SELECTION();
    ~SELECTION() override;

    wxString GetClassName() const override { return wxS( "SELECTION" ); }

    /// The whole coordinate range: the selection can be anywhere.
    BOX2I GetViewBoundingBox() const override;

    unsigned int GetSize() const override { return static_cast<unsigned int>( m_items.size() ); }

    using QOGFX::VIEW_GROUP::Add;
    using QOGFX::VIEW_GROUP::Remove;

    /// Forgets every item and restarts the insertion numbers; keeps the reference point and the
    /// last added item.
    void Clear() override;

    /// The item at aIndex in address order, or null past the end.
    QOGFX::VIEW_ITEM* GetItem( unsigned int aIndex ) const override;

    /// The items in address order.
    virtual std::vector<EDA_ITEM*> GetItemList() const;

    /// Adds aItem with the next insertion number; an item already present is left as it is.
    virtual void Add( EDA_ITEM* aItem );

    /// Removes aItem when present; its insertion number is not reused.
    virtual void Remove( EDA_ITEM* aItem );

    /// The mean position when every item is text, otherwise the centre of the merged boxes of the
    /// items that are not text. (0, 0) for an empty selection.
    virtual VECTOR2I GetCenter() const;

    /// The union of the items' boxes; unset for an empty selection.
    virtual BOX2I GetBoundingBox() const;

    virtual bool DerivedQuery() const { return false; }

    bool Contains( EDA_ITEM* aItem ) const;

    /// The point set with `SetReferencePoint`, else the centre of `GetBoundingBox`.
    VECTOR2I GetReferencePoint() const;
    void     SetReferencePoint( const VECTOR2I& aPoint ) { m_referencePoint = aPoint; }
    void     ClearReferencePoint() { m_referencePoint.reset(); }

    /// True when no two items differ in type.
    bool AllItemsHaveSameType() const;

    /// True when every item's type test accepts aTypes.
    bool OnlyContains( const std::vector<ORVIL_T>& aTypes ) const;

    /// True when some item's type test accepts aType.
    bool HasType( ORVIL_T aType ) const;

    /// The number of items whose type test accepts aType.
    int CountType( ORVIL_T aType ) const;

    /**
     * The items ordered by type, then by sort position (x first, then y), then by identifier.
     * aLeftBeforeRight and aTopBeforeBottom choose ascending or descending coordinates.
     */
    std::vector<EDA_ITEM*> GetItemsSortedByTypeAndXY( bool aLeftBeforeRight = true,
                                                      bool aTopBeforeBottom = true ) const;

    /// The items in the order they were added.
    std::vector<EDA_ITEM*> GetItemsSortedBySelectionOrder() const;

    /// Same items with the same insertion numbers, counter, last added item and user flag; the
    /// reference point is not compared.
    bool operator==( const SELECTION& aOther ) const;

protected:
    /// Index of the first entry of m_items not below aItem in address order.
    size_t lowerBound( const EDA_ITEM* aItem ) const;

    std::optional<VECTOR2I> m_referencePoint;
    std::deque<EDA_ITEM*>   m_items;      ///< ascending by address, no duplicates
    std::deque<int>         m_itemOrders; ///< insertion number of the item at the same index
    int                     m_nextOrder;
    EDA_ITEM*               m_lastAddedItem;
    bool                    m_userFlag;
};

#endif
