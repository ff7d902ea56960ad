#ifndef VIEW_GROUP_H
#define VIEW_GROUP_H

#include <algorithm>
#include <vector>

#include <view/view_item.h>

namespace QOGFX
{
/// A view item that stands for a list of other view items, drawn together on one layer.
/// The group does not own its items.
class VIEW_GROUP : public VIEW_ITEM
{
public:
    explicit VIEW_GROUP( VIEW* aView = nullptr ) : m_view( aView ) {}

    wxString GetClassName() const override { return wxS( "VIEW_GROUP" ); }

    /// A group may hold anything, so it claims the whole coordinate range.
    BOX2I GetViewBoundingBox() const override
    {
        return BOX2I( VECTOR2I( -2147483647, -2147483647 ), VECTOR2L( 4294967294LL, 4294967294LL ) );
    }

    /// Draws every item of the group, as `GetSize` and `GetItem` give them.
    void ViewDraw( int aLayer, VIEW* aView ) const override
    {
        for( unsigned int i = 0; i < GetSize(); ++i )
        {
            if( const VIEW_ITEM* item = GetItem( i ) )
                item->ViewDraw( aLayer, aView );
        }
    }

    std::vector<int> ViewGetLayers() const override { return { m_layer }; }

    virtual unsigned int GetSize() const { return static_cast<unsigned int>( m_groupItems.size() ); }

    virtual void Add( VIEW_ITEM* aItem ) { m_groupItems.push_back( aItem ); }

    virtual void Remove( VIEW_ITEM* aItem )
    {
        auto it = std::find( m_groupItems.begin(), m_groupItems.end(), aItem );

        if( it != m_groupItems.end() )
            m_groupItems.erase( it );
    }

    virtual void Clear() { m_groupItems.clear(); }

    /// The item at aIndex, or null past the end.
    virtual VIEW_ITEM* GetItem( unsigned int aIndex ) const
    {
        return aIndex < m_groupItems.size() ? m_groupItems[aIndex] : nullptr;
    }

    virtual void SetLayer( int aLayer ) { m_layer = aLayer; }

protected:
    VIEW*                   m_view;
    int                     m_layer = 0;
    std::vector<VIEW_ITEM*> m_groupItems;
};

} // namespace QOGFX

#endif
