/*
 * Rebuilds the draw items of text, polygon and bitmap items and manages the lifetime of draw items
 * for all kinds. A rebuild takes the old ones out through releaseDrawItems, makes one for copy 0
 * and for each further copy that fits, and passes it to addDrawItem, which restores flags and
 * registers it. The item owns its draw items while the list and the view are only told of them, so
 * both must let go before a draw item is deleted.
 */
#include <drawing_sheet/ds_data_item.h>

#include <algorithm>
#include <memory>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_model.h>
#include <drawing_sheet/ds_draw_item.h>
#include <gr_text.h>
#include <math/util.h>
#include <view/view.h>

DS_DATA_ITEM::~DS_DATA_ITEM()
{
    // Neither list nor view is known here, so whoever still holds these pointers has to drop them
    // before the item is destroyed.
    for( DS_DRAW_ITEM_BASE* item : m_DrawItems )
        delete item;
}


std::vector<uint32_t> DS_DATA_ITEM::releaseDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    std::vector<uint32_t> flags;

    for( DS_DRAW_ITEM_BASE* item : m_DrawItems )
    {
        flags.push_back( static_cast<uint32_t>( item->GetFlags() ) );

        if( aList )
            aList->RemoveDrawItem( item );

        if( aView )
            aView->Remove( item );

        delete item;
    }

    m_DrawItems.clear();
    return flags;
}


void DS_DATA_ITEM::addDrawItem( DS_DRAW_ITEM_BASE* aItem, int aIndex, const std::vector<uint32_t>& aFlags,
                                DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    // Flags are kept by the old items' positions and read back by copy index.
    if( aIndex >= 0 && size_t( aIndex ) < aFlags.size() )
        aItem->SetFlags( aFlags[aIndex] );

    m_DrawItems.push_back( aItem );

    if( aList )
        aList->AppendDrawItem( aItem );

    if( aView )
        aView->Add( aItem, -1 );
}


void DS_DATA_ITEM_TEXT::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    int                  pen = PenWidthIU();
    bool                 multiline = false;

    if( model.m_ShowSourceText )
    {
        m_ShownText = m_Text;
    }
    else
    {
        m_ShownText = aList ? aList->BuildFullText( m_Text ) : wxString();
        multiline = ExpandEscapes();
    }

    if( pen == 0 )
        pen = aList ? aList->GetDefaultPenSize() : 1;

    // Comes after the shown text is set, because the fit is measured on it, and before the pen for
    // bold text, which depends on the fitted size.
    FitTextSize();
    VECTOR2I size( QoROUND( m_FittedSize.x * model.m_UnitsPerMm ), QoROUND( m_FittedSize.y * model.m_UnitsPerMm ) );

    // Bold replaces the item's own line width too, and takes the smaller side: 1.5 for a size of
    // 1.5 by 2.
    if( m_Bold )
        pen = GetPenSizeForBold( std::min( size.x, size.y ) );

    std::vector<uint32_t> flags = releaseDrawItems( aList, aView );

    // Replaced only after releaseDrawItems, because draw items of an earlier call without a list
    // point to the old scale.
    if( !aList )
        m_modelScale = std::make_unique<EDA_IU_SCALE>( model.m_UnitsPerMm );

    const EDA_IU_SCALE& scale = aList ? aList->GetIuScale() : *m_modelScale;

    for( int j = 0; j < m_Repeat; ++j )
    {
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        auto* item = new DS_DRAW_ITEM_TEXT( scale, this, j, m_ShownText, StartPointIU( j ), size, pen, m_Font,
                                            m_Italic, m_Bold, m_Color );
        addDrawItem( item, j, flags, aList, aView );
        item->SetHorizJustify( m_HJustify );
        item->SetVertJustify( m_VJustify );
        item->SetTextAngle( DS_SheetAngle( m_Rotation ) );
        item->SetMultilineAllowed( multiline );

        // The label of the next copy; a multi-line text repeats unchanged.
        if( m_Repeat > 1 && !multiline )
            MakeRepeatLabel( ( j + 1LL ) * m_IncrLabel );
    }
}


void DS_DATA_ITEM_POLYGONS::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    std::vector<uint32_t> flags = releaseDrawItems( aList, aView );
    const long long       cornerCount = static_cast<long long>( m_Corners.size() );

    for( int j = 0; j < m_Repeat; ++j )
    {
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        // Held by a unique_ptr until addDrawItem takes it, so an exception while the outlines are
        // filled does not leak it.
        auto item = std::make_unique<DS_DRAW_ITEM_POLYPOLYGONS>( this, j, StartPointIU( j ), PenWidthIU() );
        SHAPE_POLY_SET& set = item->GetPolygons();
        long long       first = 0;

        // Each entry is the index of an outline's last corner: the ends 3 and 7 give one outline
        // of corners 0 to 3 and a second of 4 to 7.
        for( int32_t end : m_OutlineEnds )
        {
            set.NewOutline();

            // Read in 64 bits: an end at the int limit does not wrap the next start.
            for( long long c = std::max( first, 0LL ); c <= end && c < cornerCount; ++c )
                set.Append( CornerPointIU( static_cast<unsigned>( c ), j ), -1, -1 );

            first = static_cast<long long>( end ) + 1;
        }

        addDrawItem( item.release(), j, flags, aList, aView );
    }
}


void DS_DATA_ITEM_BITMAP::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    std::vector<uint32_t> flags = releaseDrawItems( aList, aView );

    if( aList && m_Image )
    {
        double unitsPerMil = aList->GetMilsToIUfactor() > 0.0 ? aList->GetMilsToIUfactor()
                                                               : aList->GetIuScale().IU_PER_MILS;

        // An image without a resolution counts as 300 pixels per inch.
        int ppi = m_Image->GetPPI() > 0 ? m_Image->GetPPI() : 300;
        // An inch has 1000 mils: at 25.4 units per mil and 300 pixels per inch, a pixel is about
        // 84.67 units wide.
        m_Image->SetPixelSizeIu( unitsPerMil * 1000.0 / ppi );
    }

    // The old draw items are already gone at this point, so an item without picture data ends up
    // with none.
    if( !m_Image || !m_Image->GetImageData() )
        return;

    for( int j = 0; j < m_Repeat; ++j )
    {
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        addDrawItem( new DS_DRAW_ITEM_BITMAP( this, j, StartPointIU( j ) ), j, flags, aList, aView );
    }
}
