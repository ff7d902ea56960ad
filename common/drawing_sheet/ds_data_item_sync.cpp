#include <drawing_sheet/ds_data_item.h>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_model.h>
#include <drawing_sheet/ds_draw_item.h>
#include <math/util.h>

DS_DATA_ITEM::~DS_DATA_ITEM()
{
    clearDrawItems();
}


void DS_DATA_ITEM::clearDrawItems()
{
    for( DS_DRAW_ITEM_BASE* item : m_DrawItems )
        delete item;

    m_DrawItems.clear();
}


void DS_DATA_ITEM::addDrawItem( DS_DRAW_ITEM_BASE* aItem, int aIndex, DS_DRAW_ITEM_LIST* aList,
                                QOGFX::VIEW* aView )
{
    m_DrawItems.push_back( aItem );

    if( aList )
        aList->Append( aItem );
}


void DS_DATA_ITEM::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    clearDrawItems();

    int pen = PenWidthIU();

    if( pen == 0 && aList )
        pen = aList->GetDefaultPenSize();

    for( int j = 0; j < m_Repeat; ++j )
    {
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        DS_DRAW_ITEM_BASE* item;

        if( m_ItemType == DS_TYPE_RECT )
            item = new DS_DRAW_ITEM_RECT( this, j, StartPointIU( j ), EndPointIU( j ), pen );
        else
            item = new DS_DRAW_ITEM_LINE( this, j, StartPointIU( j ), EndPointIU( j ), pen );

        addDrawItem( item, j, aList, aView );
    }
}


void DS_DATA_ITEM_TEXT::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    clearDrawItems();

    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    VECTOR2D             sizeMm( m_TextSize.x != 0.0 ? m_TextSize.x : model.m_DefaultTextSize.x,
                                 m_TextSize.y != 0.0 ? m_TextSize.y : model.m_DefaultTextSize.y );
    VECTOR2I             size( QoROUND( sizeMm.x * model.m_UnitsPerMm ), QoROUND( sizeMm.y * model.m_UnitsPerMm ) );
    int                  pen = PenWidthIU();

    m_ShownText = aList && !model.m_ShowSourceText ? aList->BuildFullText( m_Text ) : m_Text;

    for( int j = 0; j < m_Repeat; ++j )
    {
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        wxString text = m_ShownText;

        // A repeated label counts its last character up.
        if( j > 0 && !text.IsEmpty() )
        {
            wxUniChar last = text.Last();
            text.RemoveLast();
            text += wxUniChar( last.GetValue() + j * m_IncrLabel );
        }

        auto* item = new DS_DRAW_ITEM_TEXT( aList ? aList->GetIuScale() : unityScale, this, j, text,
                                            StartPointIU( j ), size, pen, m_Font, m_Italic, m_Bold, m_Color );
        item->SetHorizJustify( m_HJustify );
        item->SetVertJustify( m_VJustify );
        item->SetTextAngle( EDA_ANGLE( m_Rotation ) );
        addDrawItem( item, j, aList, aView );
    }
}


void DS_DATA_ITEM_POLYGONS::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    clearDrawItems();

    for( int j = 0; j < m_Repeat; ++j )
    {
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        auto*           item = new DS_DRAW_ITEM_POLYPOLYGONS( this, j, StartPointIU( j ), PenWidthIU() );
        SHAPE_POLY_SET& set = item->GetPolygons();
        unsigned        corner = 0;

        for( int32_t end : m_OutlineEnds )
        {
            set.NewOutline();

            for( ; end >= 0 && corner <= unsigned( end ) && corner < m_Corners.size(); ++corner )
                set.Append( CornerPointIU( corner, j ) );
        }

        addDrawItem( item, j, aList, aView );
    }
}


void DS_DATA_ITEM_BITMAP::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    clearDrawItems();

    if( !m_Image )
        return;

    // Pictures are measured in the page's units.
    m_Image->SetPixelSizeIu( 25.4 * DS_DATA_MODEL::Instance().m_UnitsPerMm / m_Image->GetPPI() );

    for( int j = 0; j < m_Repeat; ++j )
    {
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        addDrawItem( new DS_DRAW_ITEM_BITMAP( this, j, StartPointIU( j ) ), j, aList, aView );
    }
}
