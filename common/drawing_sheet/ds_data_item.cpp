#include <drawing_sheet/ds_data_item.h>

#include <algorithm>
#include <cmath>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_model.h>
#include <math/util.h>

namespace
{
VECTOR2D sheetPagePosition( const DS_ANCHORED_POINT& aPoint, const VECTOR2D& aIncrement, int aIndex )
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    VECTOR2D             p( aPoint.m_Pos.x + aIndex * aIncrement.x, aPoint.m_Pos.y + aIndex * aIncrement.y );
    const VECTOR2D&      tl = model.m_TopLeft;
    const VECTOR2D&      br = model.m_BottomRight;

    switch( aPoint.m_Corner )
    {
    case CORNER_RIGHT_BOTTOM: return VECTOR2D( br.x - p.x, br.y - p.y );
    case CORNER_RIGHT_TOP: return VECTOR2D( br.x - p.x, tl.y + p.y );
    case CORNER_LEFT_BOTTOM: return VECTOR2D( tl.x + p.x, br.y - p.y );
    case CORNER_LEFT_TOP: return VECTOR2D( tl.x + p.x, tl.y + p.y );
    default: return p;
    }
}


VECTOR2I sheetToIU( const VECTOR2D& aPoint )
{
    double scale = DS_DATA_MODEL::Instance().m_UnitsPerMm;
    return VECTOR2I( QoROUND( aPoint.x * scale ), QoROUND( aPoint.y * scale ) );
}


bool sheetInsidePage( const VECTOR2D& aPoint )
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    return aPoint.x >= model.m_TopLeft.x && aPoint.x <= model.m_BottomRight.x && aPoint.y >= model.m_TopLeft.y
           && aPoint.y <= model.m_BottomRight.y;
}
} // namespace


DS_DATA_ITEM::DS_DATA_ITEM( DS_ITEM_TYPE aType ) : m_ItemType( aType )
{
}


int DS_DATA_ITEM::PenWidthIU()
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    double               width = m_LineWidth != 0.0 ? m_LineWidth : model.m_DefaultLineWidth;
    return QoROUND( width * model.m_UnitsPerMm );
}


bool DS_DATA_ITEM::FitsPageArea( int aIndex ) const
{
    return sheetInsidePage( StartPoint( aIndex ) ) && sheetInsidePage( EndPoint( aIndex ) );
}


VECTOR2D DS_DATA_ITEM::StartPoint( int aIndex ) const
{
    return sheetPagePosition( m_Start, m_Increment, aIndex );
}


VECTOR2D DS_DATA_ITEM::EndPoint( int aIndex ) const
{
    return sheetPagePosition( m_End, m_Increment, aIndex );
}


VECTOR2I DS_DATA_ITEM::StartPointIU( int aIndex ) const
{
    return sheetToIU( StartPoint( aIndex ) );
}


VECTOR2I DS_DATA_ITEM::EndPointIU( int aIndex ) const
{
    return sheetToIU( EndPoint( aIndex ) );
}


DS_DATA_ITEM_TEXT::DS_DATA_ITEM_TEXT( const wxString& aText ) : DS_DATA_ITEM( DS_TYPE_TEXT ), m_Text( aText )
{
}


int DS_DATA_ITEM_TEXT::PenWidthIU()
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    double               width = m_LineWidth != 0.0 ? m_LineWidth : model.m_DefaultTextThickness;
    return QoROUND( width * model.m_UnitsPerMm );
}


DS_DATA_ITEM_POLYGONS::DS_DATA_ITEM_POLYGONS() : DS_DATA_ITEM( DS_TYPE_POLYGONS )
{
}


int DS_DATA_ITEM_POLYGONS::PenWidthIU()
{
    return QoROUND( m_LineWidth * DS_DATA_MODEL::Instance().m_UnitsPerMm );
}


bool DS_DATA_ITEM_POLYGONS::FitsPageArea( int aIndex ) const
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    VECTOR2D             q = StartPoint( aIndex );

    return q.x + m_BoxMin.x >= model.m_TopLeft.x && q.y + m_BoxMin.y >= model.m_TopLeft.y
           && q.x + m_BoxMax.x <= model.m_BottomRight.x && q.y + m_BoxMax.y <= model.m_BottomRight.y;
}


void DS_DATA_ITEM_POLYGONS::UpdateBoundingBox()
{
    m_BoxMin = VECTOR2D( 0, 0 );
    m_BoxMax = VECTOR2D( 0, 0 );

    if( m_Corners.empty() )
        return;

    double s = m_Rotation.Sin();
    double c = m_Rotation.Cos();

    for( size_t i = 0; i < m_Corners.size(); ++i )
    {
        const VECTOR2D& p = m_Corners[i];
        VECTOR2D        turned( p.x * c - p.y * s, p.x * s + p.y * c );

        if( i == 0 )
        {
            m_BoxMin = turned;
            m_BoxMax = turned;
            continue;
        }

        m_BoxMin.x = std::min( m_BoxMin.x, turned.x );
        m_BoxMin.y = std::min( m_BoxMin.y, turned.y );
        m_BoxMax.x = std::max( m_BoxMax.x, turned.x );
        m_BoxMax.y = std::max( m_BoxMax.y, turned.y );
    }
}


VECTOR2D DS_DATA_ITEM_POLYGONS::CornerPoint( unsigned aCorner, int aIndex ) const
{
    VECTOR2D pos = StartPoint( aIndex );

    if( aCorner >= m_Corners.size() )
        return pos;

    const VECTOR2D& p = m_Corners[aCorner];
    double          s = m_Rotation.Sin();
    double          c = m_Rotation.Cos();
    return VECTOR2D( pos.x + p.x * c - p.y * s, pos.y + p.x * s + p.y * c );
}


VECTOR2I DS_DATA_ITEM_POLYGONS::CornerPointIU( unsigned aCorner, int aIndex ) const
{
    return sheetToIU( CornerPoint( aCorner, aIndex ) );
}


DS_DATA_ITEM_BITMAP::DS_DATA_ITEM_BITMAP( BITMAP_BASE* aImage ) :
        DS_DATA_ITEM( DS_TYPE_BITMAP ),
        m_Image( aImage )
{
}


DS_DATA_ITEM_BITMAP::~DS_DATA_ITEM_BITMAP()
{
    delete m_Image;
}
