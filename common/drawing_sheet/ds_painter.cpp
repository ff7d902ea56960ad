/*
 * Chooses the colours of drawing sheet items and draws them through the graphics layer.
 * DS_PAINTER::Draw picks an overload by item type, and each overload asks the render settings for
 * its colour and default pen width before it issues drawing calls. The graphics layer keeps its
 * stroke, fill and width from one call to the next, so each overload sets what it needs instead of
 * relying on the item drawn before. DrawBorder works apart from this path and needs only a page
 * size.
 */
#include <drawing_sheet/ds_painter.h>

#include <algorithm>

#include <color_settings.h>
#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_draw_item.h>
#include <eda_item.h>
#include <font/font.h>
#include <gal/graphics_abstraction_layer.h>
#include <page_info.h>

namespace QOGFX
{
namespace
{
double sheetLuminance( const COLOR4D& aColor )
{
    return 0.299 * aColor.r + 0.587 * aColor.g + 0.117 * aColor.b;
}


VECTOR2D sheetPoint( const VECTOR2I& aPoint )
{
    return VECTOR2D( aPoint.x, aPoint.y );
}
} // namespace


DS_RENDER_SETTINGS::DS_RENDER_SETTINGS()
{
    m_backgroundColor = COLOR4D( 1.0, 1.0, 1.0, 1.0 );
    m_normalColor = COLOR4D( DARKRED );
    // Derived from the normal colour once, here. A later SetNormalColor or LoadColors leaves the
    // selected colour as it is; SetSelectedColor changes it.
    m_selectedColor = m_normalColor.Brightened( 0.5 );
    m_brightenedColor = COLOR4D( 0.0, 1.0, 0.0, 0.9 );
    m_pageBorderColor = COLOR4D( 0.4, 0.4, 0.4, 1.0 );

    // Comes last because the derived tables are computed from the colours set above.
    Update();
}


void DS_RENDER_SETTINGS::LoadColors( const COLOR_SETTINGS* aSettings )
{
    // No theme means the current colours stay.
    if( !aSettings )
        return;

    // Both bounds are included. Together with the next loop this covers layers 261 to 1146 without
    // a gap.
    for( int layer = 1095; layer <= 1146; ++layer )
        m_layerColors[layer] = aSettings->GetColor( layer );

    for( int layer = 261; layer <= 1094; ++layer )
        m_layerColors[layer] = aSettings->GetColor( layer );

    // The three colours below are read from the theme by layer number. They are separate members,
    // so a later change to m_layerColors does not reach them.
    m_backgroundColor = aSettings->GetColor( 1131 );
    m_pageBorderColor = aSettings->GetColor( 1129 );
    m_normalColor = aSettings->GetColor( 1139 );
}


COLOR4D DS_RENDER_SETTINGS::GetColor( const VIEW_ITEM* aItem, int aLayer ) const
{
    // A view item need not be an EDA_ITEM. The cast then gives null, as it does for a null aItem,
    // and the normal colour is used.
    const EDA_ITEM* item = dynamic_cast<const EDA_ITEM*>( aItem );

    if( !item )
        return m_normalColor;

    // The order of the tests is the priority: an item both brightened and selected shows as
    // brightened, and a text's own colour is hidden while either flag is set. aLayer has no
    // influence on the result.
    if( item->GetFlags() & BRIGHTENED )
        return m_brightenedColor;

    if( item->GetFlags() & SELECTED )
        return m_selectedColor;

    if( item->Type() == DS_TEXT_T )
    {
        const COLOR4D& own = static_cast<const DS_DRAW_ITEM_TEXT*>( item )->GetTextColor();

        // UNSPECIFIED marks a text without a colour of its own, which then takes the normal colour
        // like other items.
        if( own != COLOR4D::UNSPECIFIED )
            return own;
    }

    return m_normalColor;
}


bool DS_RENDER_SETTINGS::IsBackgroundDark() const
{
    return sheetLuminance( m_backgroundColor ) < 0.5;
}


const COLOR4D& DS_RENDER_SETTINGS::GetFirstAuxColor()
{
    // Worked out anew on each call, so it follows a changed background. It is stored in a member
    // because a reference is returned; the next call overwrites what that reference shows.
    m_firstAuxColor = COLOR4D( static_cast<EDA_COLOR_T>( IsBackgroundDark() ? DARKGRAY : LIGHTGRAY ) );
    return m_firstAuxColor;
}


const COLOR4D& DS_RENDER_SETTINGS::GetSecondAuxColor()
{
    m_secondAuxColor = COLOR4D( static_cast<EDA_COLOR_T>( IsBackgroundDark() ? WHITE : BLACK ) );
    return m_secondAuxColor;
}


DS_PAINTER::DS_PAINTER( GAL* aGal ) : PAINTER( aGal )
{
}


bool DS_PAINTER::Draw( const VIEW_ITEM* aItem, int aLayer )
{
    const EDA_ITEM* item = dynamic_cast<const EDA_ITEM*>( aItem );

    if( !item || !m_gal )
        return false;

    // The static casts below rely on Type() matching the real class. A new kind of draw item needs
    // its own case here, or Draw returns false for it.
    switch( item->Type() )
    {
    case DS_LINE_T: draw( static_cast<const DS_DRAW_ITEM_LINE*>( item ), aLayer ); break;
    case DS_RECT_T: draw( static_cast<const DS_DRAW_ITEM_RECT*>( item ), aLayer ); break;
    case DS_POLYPOLYGON_T: draw( static_cast<const DS_DRAW_ITEM_POLYPOLYGONS*>( item ), aLayer ); break;
    case DS_TEXT_T: draw( static_cast<const DS_DRAW_ITEM_TEXT*>( item ), aLayer ); break;
    case DS_BITMAP_T: draw( static_cast<const DS_DRAW_ITEM_BITMAP*>( item ), aLayer ); break;
    case DS_PAGE_T: draw( static_cast<const DS_DRAW_ITEM_PAGE*>( item ), aLayer ); break;
    default: return false;
    }

    return true;
}


void DS_PAINTER::draw( const DS_DRAW_ITEM_LINE* aItem, int aLayer ) const
{
    // The default pen width is a lower limit, not just a fallback: with a default of 150, pens of
    // 0 and 100 both draw at 150, while 200 stays 200.
    int width = std::max( aItem->GetPenWidth(), m_renderSettings.GetDefaultPenWidth() );

    m_gal->EnableStroke( true );
    m_gal->EnableFill( false );
    m_gal->SetStrokeColor( m_renderSettings.GetColor( aItem, aLayer ) );
    m_gal->SetLineWidth( static_cast<float>( width ) );
    m_gal->DrawLine( sheetPoint( aItem->GetStart() ), sheetPoint( aItem->GetEnd() ) );
}


void DS_PAINTER::draw( const DS_DRAW_ITEM_RECT* aItem, int aLayer ) const
{
    int width = std::max( aItem->GetPenWidth(), m_renderSettings.GetDefaultPenWidth() );

    m_gal->EnableStroke( true );
    // A rectangle is an outline only; a fill left on by an earlier polygon would otherwise cover
    // what lies inside it.
    m_gal->EnableFill( false );
    m_gal->SetStrokeColor( m_renderSettings.GetColor( aItem, aLayer ) );
    m_gal->SetLineWidth( static_cast<float>( width ) );
    m_gal->DrawRectangle( sheetPoint( aItem->GetStart() ), sheetPoint( aItem->GetEnd() ) );
}


void DS_PAINTER::draw( const DS_DRAW_ITEM_POLYPOLYGONS* aItem, int aLayer ) const
{
    // Polygons are filled without a stroke, so no pen width is needed and the shape does not grow
    // by half a line.
    m_gal->SetFillColor( m_renderSettings.GetColor( aItem, aLayer ) );
    m_gal->EnableFill( true );
    m_gal->EnableStroke( false );

    const SHAPE_POLY_SET& polygons = aItem->GetPolygons();

    // Outer contours only: sheet shapes have no holes to show.
    for( int i = 0; i < polygons.OutlineCount(); ++i )
        m_gal->DrawPolygon( polygons.COutline( i ) );
}


void DS_PAINTER::draw( const DS_DRAW_ITEM_TEXT* aItem, int aLayer ) const
{
    QOFONT::FONT* font = aItem->GetFont();

    // A text without its own font gets the default font of the settings, in the item's bold and
    // italic style.
    if( !font )
    {
        font = QOFONT::FONT::GetFont( m_renderSettings.GetDefaultFont(), aItem->IsBold(), aItem->IsItalic(), nullptr,
                                      true );
    }

    const COLOR4D color = m_renderSettings.GetColor( aItem, aLayer );
    // Both colours are set because a font may draw its glyphs as strokes or as filled shapes.
    m_gal->SetStrokeColor( color );
    m_gal->SetFillColor( color );

    // A copy, so raising the stroke width to the default minimum does not alter the item.
    TEXT_ATTRIBUTES attributes = aItem->GetAttributes();
    attributes.m_StrokeWidth = std::max( aItem->GetEffectiveTextPenWidth( 0 ), m_renderSettings.GetDefaultPenWidth() );

    font->Draw( m_gal, aItem->GetShownText( true, 0 ), aItem->GetTextPos(), VECTOR2I( 0, 0 ), attributes,
                aItem->GetTextMetrics() );
}


void DS_PAINTER::draw( const DS_DRAW_ITEM_BITMAP* aItem, int aLayer ) const
{
    // Save is paired with a Restore on both ways out, so the shift and scale do not carry over to
    // the next item.
    m_gal->Save();
    m_gal->Translate( sheetPoint( aItem->GetPosition() ) );

    // The image belongs to the model item behind the draw item. A missing peer, or one of another
    // kind, gives a null image and nothing is drawn.
    auto*              peer = dynamic_cast<const DS_DATA_ITEM_BITMAP*>( aItem->GetPeer() );
    const BITMAP_BASE* image = peer ? peer->m_Image : nullptr;

    if( !image || !image->GetImageData() )
    {
        m_gal->Restore();
        return;
    }

    double scale = image->GetScale();

    // Scaling follows the translation, so the image grows about its own position. In the other
    // order the position itself would be scaled too.
    if( scale != 1.0 )
        m_gal->Scale( VECTOR2D( scale, scale ) );

    m_gal->DrawBitmap( *image, 1.0 );
    m_gal->Restore();
}


void DS_PAINTER::draw( const DS_DRAW_ITEM_PAGE* aItem, int aLayer ) const
{
    const COLOR4D&  border = m_renderSettings.GetPageBorderColor();
    const VECTOR2D  marker = sheetPoint( aItem->GetMarkerPos() );
    const double    r = aItem->GetMarkerSize();

    m_gal->EnableStroke( true );
    m_gal->SetStrokeColor( border );
    m_gal->EnableFill( false );
    m_gal->SetLineWidth( static_cast<float>( m_renderSettings.GetDefaultPenWidth() ) );
    // The page starts at the origin, so its size is also its far corner.
    m_gal->DrawRectangle( VECTOR2D( 0, 0 ), sheetPoint( aItem->GetPageSize() ) );

    m_gal->SetStrokeColor( border );
    m_gal->DrawCircle( marker, r );
    // The two diagonals span a square of half side r around the marker and so stick out of the
    // circle. With the marker at (0, 0) and r = 10 this one runs from (-10, -10) to (10, 10),
    // about 14.1 from the centre at each end.
    m_gal->DrawLine( VECTOR2D( marker.x - r, marker.y - r ), VECTOR2D( marker.x + r, marker.y + r ) );
    m_gal->DrawLine( VECTOR2D( marker.x + r, marker.y - r ), VECTOR2D( marker.x - r, marker.y + r ) );
}


void DS_PAINTER::DrawBorder( const PAGE_INFO* aPageInfo, int aScaleFactor ) const
{
    if( !aPageInfo || !m_gal )
        return;

    m_gal->EnableStroke( true );
    m_gal->SetStrokeColor( m_renderSettings.GetPageBorderColor() );
    m_gal->EnableFill( false );
    m_gal->SetLineWidth( static_cast<float>( m_renderSettings.GetDefaultPenWidth() ) );
    // The scale factor turns mils into drawing units: a width of 11000 mils with a factor of 10
    // puts the right edge at 110000.
    m_gal->DrawRectangle( VECTOR2D( 0, 0 ), VECTOR2D( aPageInfo->GetWidthMils() * aScaleFactor,
                                                      aPageInfo->GetHeightMils() * aScaleFactor ) );
}
} // namespace QOGFX
