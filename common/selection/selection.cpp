/*
 * Keeps item pointers in two parallel deques: the items sorted by address and, at the same index,
 * the number each got when it was added. A single binary search finds an item's place, and adding
 * or removing touches both deques at that index. The questions about types, boxes and centres walk
 * the items, and the sorted lists are copies made on request. The items must stay alive while they
 * are in here, since these walks call into them.
 */
#include <selection/selection.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <eda_item.h>
#include <math/util.h>

namespace
{
// Compared as integers, because the order of pointers to unrelated objects is unspecified in C++.
uintptr_t address( const EDA_ITEM* aItem )
{
    return reinterpret_cast<uintptr_t>( aItem );
}

/// The item types whose centre is their position.
const std::vector<ORVIL_T> textTypes = { SCH_TEXT_T, SYMBOL_TEXT_T };
} // namespace


SELECTION::SELECTION() :
        QOGFX::VIEW_GROUP( nullptr ),
        m_nextOrder( 0 ),
        m_lastAddedItem( nullptr ),
        m_userFlag( false )
{
}


SELECTION::~SELECTION() = default;


BOX2I SELECTION::GetViewBoundingBox() const
{
    // The size needs 64 bits: from -2147483647, a length of 4294967294 ends at 2147483647.
    return BOX2I( VECTOR2I( -2147483647, -2147483647 ), VECTOR2L( 4294967294LL, 4294967294LL ) );
}


void SELECTION::Clear()
{
    m_items.clear();
    m_itemOrders.clear();
    m_nextOrder = 0;
}


QOGFX::VIEW_ITEM* SELECTION::GetItem( unsigned int aIndex ) const
{
    return aIndex < m_items.size() ? m_items[aIndex] : nullptr;
}


std::vector<EDA_ITEM*> SELECTION::GetItemList() const
{
    return std::vector<EDA_ITEM*>( m_items.begin(), m_items.end() );
}


// Gives m_items.size() when every entry lies below aItem, so callers check the bound before they
// compare the entry. The index is also where aItem has to go to keep the order.
size_t SELECTION::lowerBound( const EDA_ITEM* aItem ) const
{
    auto it = std::lower_bound( m_items.begin(), m_items.end(), aItem,
                                []( const EDA_ITEM* aEntry, const EDA_ITEM* aKey )
                                {
                                    return address( aEntry ) < address( aKey );
                                } );

    return static_cast<size_t>( it - m_items.begin() );
}


void SELECTION::Add( EDA_ITEM* aItem )
{
    size_t index = lowerBound( aItem );

    if( index < m_items.size() && m_items[index] == aItem )
        return;

    // The number goes in at the item's own index, which keeps the deques parallel. Adding items at
    // addresses 300, 100 and 200 leaves the items as 100, 200, 300 with the numbers 1, 2, 0.
    m_itemOrders.insert( m_itemOrders.begin() + index, m_nextOrder );
    m_items.insert( m_items.begin() + index, aItem );
    m_nextOrder++;
    m_lastAddedItem = aItem;
}


void SELECTION::Remove( EDA_ITEM* aItem )
{
    size_t index = lowerBound( aItem );

    if( index >= m_items.size() || m_items[index] != aItem )
        return;

    m_itemOrders.erase( m_itemOrders.begin() + index );
    m_items.erase( m_items.begin() + index );

    // The item may be deleted once it is out of the selection, so the pointer is dropped; the item
    // added before it does not take its place.
    if( m_lastAddedItem == aItem )
        m_lastAddedItem = nullptr;
}


bool SELECTION::Contains( EDA_ITEM* aItem ) const
{
    size_t index = lowerBound( aItem );
    return index < m_items.size() && m_items[index] == aItem;
}


VECTOR2I SELECTION::GetCenter() const
{
    // The mean of no positions is undefined; answer the origin rather than divide by zero.
    if( m_items.empty() )
        return VECTOR2I( 0, 0 );

    bool allText = std::all_of( m_items.begin(), m_items.end(),
                                []( const EDA_ITEM* aItem )
                                {
                                    return aItem->MatchesAnyType( textTypes );
                                } );

    if( allText )
    {
        // 64-bit sums: a few items far out on a large design overflow 32 bits.
        int64_t sumX = 0;
        int64_t sumY = 0;

        for( const EDA_ITEM* item : m_items )
        {
            VECTOR2I pos = item->GetPosition();
            sumX += pos.x;
            sumY += pos.y;
        }

        // With x at 10, 20 and 40 the sum is 70 and the mean 23.33, so the centre's x is 23.
        double count = static_cast<double>( m_items.size() );
        return VECTOR2I( QoROUND( static_cast<double>( sumX ) / count ),
                         QoROUND( static_cast<double>( sumY ) / count ) );
    }

    // Text is left out, so a label beside a symbol does not shift the centre. At least one item is
    // not text at this point, so at least one box is merged.
    BOX2I box;

    for( const EDA_ITEM* item : m_items )
    {
        if( !item->MatchesAnyType( textTypes ) )
            box.Merge( item->GetBoundingBox() );
    }

    return box.GetCenter();
}


BOX2I SELECTION::GetBoundingBox() const
{
    BOX2I box;

    for( const EDA_ITEM* item : m_items )
        box.Merge( item->GetBoundingBox() );

    return box;
}


VECTOR2I SELECTION::GetReferencePoint() const
{
    if( m_referencePoint )
        return *m_referencePoint;

    // Not GetCenter(), which averages positions or leaves text out.
    return GetBoundingBox().GetCenter();
}


bool SELECTION::AllItemsHaveSameType() const
{
    if( m_items.empty() )
        return true;

    ORVIL_T type = m_items.front()->Type();

    return std::all_of( m_items.begin() + 1, m_items.end(),
                        [type]( const EDA_ITEM* aItem )
                        {
                            return aItem->Type() == type;
                        } );
}


bool SELECTION::OnlyContains( const std::vector<ORVIL_T>& aTypes ) const
{
    // An empty selection passes, as std::all_of holds for an empty range; HasType answers false
    // for it.
    return std::all_of( m_items.begin(), m_items.end(),
                        [&aTypes]( const EDA_ITEM* aItem )
                        {
                            return aItem->MatchesAnyType( aTypes );
                        } );
}


bool SELECTION::HasType( ORVIL_T aType ) const
{
    const std::vector<ORVIL_T> types = { aType };

    return std::any_of( m_items.begin(), m_items.end(),
                        [&types]( const EDA_ITEM* aItem )
                        {
                            return aItem->MatchesAnyType( types );
                        } );
}


int SELECTION::CountType( ORVIL_T aType ) const
{
    const std::vector<ORVIL_T> types = { aType };

    return static_cast<int>( std::count_if( m_items.begin(), m_items.end(),
                                            [&types]( const EDA_ITEM* aItem )
                                            {
                                                return aItem->MatchesAnyType( types );
                                            } ) );
}


std::vector<EDA_ITEM*> SELECTION::GetItemsSortedByTypeAndXY( bool aLeftBeforeRight,
                                                             bool aTopBeforeBottom ) const
{
    std::vector<EDA_ITEM*> sorted = GetItemList();

    std::sort( sorted.begin(), sorted.end(),
               [aLeftBeforeRight, aTopBeforeBottom]( const EDA_ITEM* aA, const EDA_ITEM* aB )
               {
                   if( aA->Type() != aB->Type() )
                       return aA->Type() < aB->Type();

                   VECTOR2I posA = aA->GetSortKeyPosition();
                   VECTOR2I posB = aB->GetSortKeyPosition();

                   if( posA.x != posB.x )
                       return aLeftBeforeRight ? posA.x < posB.x : posA.x > posB.x;

                   if( posA.y != posB.y )
                       return aTopBeforeBottom ? posA.y < posB.y : posA.y > posB.y;

                   // Items of one type at the same spot are told apart by identifier, so that
                   // their order does not depend on their addresses.
                   return aA->m_uuid < aB->m_uuid;
               } );

    return sorted;
}


std::vector<EDA_ITEM*> SELECTION::GetItemsSortedBySelectionOrder() const
{
    std::vector<std::pair<int, EDA_ITEM*>> pairs;
    pairs.reserve( m_items.size() );

    // Add gives each item a number of its own, so sorting by the number alone is enough: (1, 100),
    // (2, 200), (0, 300) come out as 300, 100, 200.
    for( size_t i = 0; i < m_items.size(); ++i )
        pairs.emplace_back( m_itemOrders[i], m_items[i] );

    std::sort( pairs.begin(), pairs.end(),
               []( const auto& aA, const auto& aB )
               {
                   return aA.first < aB.first;
               } );

    std::vector<EDA_ITEM*> sorted;
    sorted.reserve( pairs.size() );

    for( const auto& [order, item] : pairs )
        sorted.push_back( item );

    return sorted;
}


bool SELECTION::operator==( const SELECTION& aOther ) const
{
    // The same items picked in another order compare unequal, and so does a selection where one
    // was removed and added again, since its number is then higher.
    return m_items == aOther.m_items && m_itemOrders == aOther.m_itemOrders
           && m_userFlag == aOther.m_userFlag && m_lastAddedItem == aOther.m_lastAddedItem
           && m_nextOrder == aOther.m_nextOrder;
}
