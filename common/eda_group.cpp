/*
 * Keeps group membership recorded on both sides in step: the group's m_items set and the member's
 * owning-group pointer, which adding, removing and emptying all update together.
 */
#include <eda_group.h>

#include <wx/debug.h>

#include <eda_item.h>

void EDA_GROUP::AddItem( EDA_ITEM* aItem )
{
    wxASSERT_MSG( aItem, wxS( "Nullptr added to group." ) );

    if( !aItem )
        return;

    // The old group must let go first, because its RemoveItem clears the owner pointer that is set
    // below.
    if( EDA_GROUP* previous = aItem->GetOwningGroup() )
        previous->RemoveItem( aItem );

    m_items.insert( aItem );
    aItem->SetOwningGroup( this );
}


void EDA_GROUP::RemoveItem( EDA_ITEM* aItem )
{
    wxASSERT_MSG( aItem, wxS( "Nullptr removed from group." ) );

    if( !aItem )
        return;

    if( m_items.erase( aItem ) )
        aItem->SetOwningGroup( nullptr );
}


void EDA_GROUP::RemoveAll()
{
    for( EDA_ITEM* item : m_items )
        item->SetOwningGroup( nullptr );

    m_items.clear();
}


std::vector<QOID> EDA_GROUP::GetGroupMemberIds() const
{
    std::vector<QOID> ids;
    ids.reserve( m_items.size() );

    for( const EDA_ITEM* item : m_items )
        ids.push_back( item->m_uuid );

    return ids;
}
