/*
 * Turns the parts of a drawing sheet into shapes that can be picked, printed, listed in the status
 * panel and described. Each shape class sits on a common base that points back to the model item
 * it came from. Rectangle picking for lines, rectangles and polygons goes through the box helpers
 * at the top, which normalise before they compare. Printing runs from the one-argument PrintItem()
 * to the shape's own override, which does nothing when the settings give no device context. A
 * picture keeps no image of its own and fetches it from its peer whenever it is measured or
 * printed.
 */
#include <drawing_sheet/ds_draw_item.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/dc.h>
#include <wx/intl.h>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_item.h>
#include <font/font.h>
#include <gal/painter.h>
#include <gr_basic.h>
#include <math/util.h>
#include <trigo.h>
#include <widgets/msgpanel.h>

namespace
{
// Accepts two opposite corners in any order. (10, 5) and (4, 9) first give the size (-6, 4), which
// Normalize() turns into origin (4, 5) and size (6, 4).
BOX2I sheetNormalizedBox( const VECTOR2I& aStart, const VECTOR2I& aEnd )
{
    // The differences are taken in 64 bits because two int coordinates on opposite sides of zero
    // can lie further apart than an int can hold.
    BOX2I box( aStart, VECTOR2L( int64_t( aEnd.x ) - aStart.x, int64_t( aEnd.y ) - aStart.y ) );
    box.Normalize();
    return box;
}


// Shared edges count as inside, so a box contains itself, and the flat box of a horizontal line
// can be contained too.
bool sheetBoxContainsBox( const BOX2I& aOuter, const BOX2I& aInner )
{
    // Working on normalised copies makes a selection dragged leftwards or upwards, with a negative
    // size, compare like any other.
    BOX2I outer = aOuter;
    BOX2I inner = aInner;
    outer.Normalize();
    inner.Normalize();
    return inner.GetX() >= outer.GetX() && inner.GetY() >= outer.GetY() && inner.GetEnd().x <= outer.GetEnd().x
           && inner.GetEnd().y <= outer.GetEnd().y;
}


// The comparisons are inclusive: boxes that share just an edge or a corner intersect, and so can
// boxes of zero width or height. DS_DRAW_ITEM_RECT::HitTestRect() depends on this, because it
// passes its sides as flat boxes.
bool sheetBoxesIntersect( const BOX2I& aFirst, const BOX2I& aSecond )
{
    BOX2I a = aFirst;
    BOX2I b = aSecond;
    a.Normalize();
    b.Normalize();
    return a.GetX() <= b.GetEnd().x && b.GetX() <= a.GetEnd().x && a.GetY() <= b.GetEnd().y
           && b.GetY() <= a.GetEnd().y;
}


// Widens a selection by the pick tolerance. The caller's box is left alone, and the result is
// normalised even when the tolerance is 0.
BOX2I sheetGrownBox( const BOX2I& aRect, int aAccuracy )
{
    BOX2I box = aRect;
    box.Normalize();

    if( aAccuracy )
        box.Inflate( aAccuracy );

    return box;
}


/// The colour and pen a sheet item prints with.
struct SHEET_PEN
{
    // Borrowed from the render settings. Null is the signal on which the printing methods return
    // early.
    wxDC*          dc = nullptr;
    QOGFX::COLOR4D color;
    int            width = 1;
};


// With null settings the default pen comes back, whose null context stops the caller before it
// draws.
SHEET_PEN sheetPen( const QOGFX::RENDER_SETTINGS* aSettings, int aPenWidth )
{
    SHEET_PEN pen;

    if( !aSettings )
        return pen;

    pen.dc = aSettings->GetPrintDC();
    // The force-black state wins over the layer colour. Items limited to some pages also take the
    // colour of the common sheet layer, not one of their own layer.
    pen.color = GetGRForceBlackPenState() ? QOGFX::COLOR4D::BLACK : aSettings->GetLayerColor( LAYER_DRAWINGSHEET );
    // The default pen width is a lower limit: with a default of 5, an item of width 3 prints at 5
    // and one of width 8 prints at 8.
    pen.width = std::max( aPenWidth, aSettings->GetDefaultPenWidth() );
    return pen;
}


wxString sheetDistanceText( double aValue )
{
    return wxString::Format( wxS( "%g" ), aValue );
}
} // namespace


// The peer may be null, as it is for the page outline. The pen width stays 0 until a derived
// constructor sets it, and GetPenWidth() reports that 0 as 1.
DS_DRAW_ITEM_BASE::DS_DRAW_ITEM_BASE( DS_DATA_ITEM* aPeer, int aIndex, ORVIL_T aType ) :
        EDA_ITEM( aType ),
        m_source( aPeer ),
        m_copyIndex( aIndex ),
        m_penWidth( 0 )
{
    ClearFlags();
}


// Picks the layer from the peer's page option. An item without a peer, or with any other option,
// lands on the layer shared by all pages.
std::vector<int> DS_DRAW_ITEM_BASE::ViewGetLayers() const
{
    if( m_source && m_source->m_PageOption == PAGE1_ONLY )
        return { LAYER_DRAWINGSHEET_PAGE1 };

    if( m_source && m_source->m_PageOption == NOT_ON_PAGE1 )
        return { LAYER_DRAWINGSHEET_PAGEn };

    return { LAYER_DRAWINGSHEET };
}


// Appends to aList without clearing it. An item without a peer has nothing to report and adds no
// entries.
void DS_DRAW_ITEM_BASE::CollectStatusEntries( EDA_DRAW_FRAME* aFrame, std::vector<MSG_PANEL_ENTRY>& aList )
{
    if( !m_source )
        return;

    auto add = [&]( const wxString& aUpper, const wxString& aLower )
    {
        MSG_PANEL_ENTRY entry;
        entry.upperText = aUpper;
        entry.lowerText = aLower;
        entry.extraSpaces = 6;
        aList.push_back( entry );
    };

    switch( m_source->GetType() )
    {
    case DS_TYPE_TEXT:
        // The cast rests on the type tag tested by the switch, so a new text-like type needs its
        // own case.
        add( _( "Text" ), static_cast<DS_DATA_ITEM_TEXT*>( m_source )->m_Text );
        break;

    case DS_TYPE_LINE: add( _( "Line" ), wxEmptyString ); break;
    case DS_TYPE_RECT: add( _( "Rectangle" ), wxEmptyString ); break;
    case DS_TYPE_POLYGONS: add( _( "Imported Shape" ), wxEmptyString ); break;
    case DS_TYPE_BITMAP: add( _( "Image" ), wxEmptyString ); break;
    default: break;
    }

    // Every option other than the two named ones reads as all pages, which matches the
    // fall-through in ViewGetLayers().
    wxString option = m_source->m_PageOption == PAGE1_ONLY     ? _( "First Page Only" )
                      : m_source->m_PageOption == NOT_ON_PAGE1 ? _( "Subsequent Pages" )
                                                               : _( "All Pages" );
    add( _( "First Page Option" ), option );
    add( _( "Repeat Count" ), wxString::Format( wxS( "%d" ), m_source->m_Repeat ) );
    add( _( "Repeat Label Increment" ), wxString::Format( wxS( "%d" ), m_source->m_IncrLabel ) );
    add( _( "Repeat Position Increment" ),
         wxString::Format( wxS( "(%s, %s)" ), sheetDistanceText( m_source->m_Increment.x ),
                           sheetDistanceText( m_source->m_Increment.y ) ) );
    add( _( "Comment" ), m_source->m_Comment );
}


// Judges by the bounding box alone: aContained wants the whole box inside the grown selection,
// otherwise a touch is enough. Shapes for which the box says too little override this.
bool DS_DRAW_ITEM_BASE::HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy ) const
{
    BOX2I sel = sheetGrownBox( aRect, aAccuracy );

    if( aContained )
        return sheetBoxContainsBox( sel, GetBoundingBox() );

    return sheetBoxesIntersect( sel, GetBoundingBox() );
}


// Forwards to the virtual overload with a zero offset, so derived classes implement just that one.
void DS_DRAW_ITEM_BASE::PrintItem( const QOGFX::RENDER_SETTINGS* aSettings )
{
    PrintItem( aSettings, VECTOR2I( 0, 0 ) );
}


DS_DRAW_ITEM_LINE::DS_DRAW_ITEM_LINE( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aStart,
                                      const VECTOR2I& aEnd, int aPenWidth ) :
        DS_DRAW_ITEM_BASE( aPeer, aIndex, DS_LINE_T ),
        m_start( aStart ),
        m_end( aEnd )
{
    m_penWidth = aPenWidth;
}


BOX2I DS_DRAW_ITEM_LINE::GetBoundingBox() const
{
    return sheetNormalizedBox( m_start, m_end );
}


bool DS_DRAW_ITEM_LINE::HitTestPoint( const VECTOR2I& aPosition, int aAccuracy ) const
{
    // The reach is the tolerance plus half the pen plus 1. A pen of 10 and a tolerance of 2 give 2
    // + 5 + 1 = 8 units from the centre line.
    return TestSegmentHit( aPosition, m_start, m_end, aAccuracy + GetPenWidth() / 2 + 1 );
}


void DS_DRAW_ITEM_LINE::PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset )
{
    SHEET_PEN pen = sheetPen( aSettings, GetPenWidth() );

    if( !pen.dc )
        return;

    pen.dc->SetPen( wxPen( pen.color.ToColour(), pen.width, wxPENSTYLE_SOLID ) );
    pen.dc->DrawLine( m_start.x + aOffset.x, m_start.y + aOffset.y, m_end.x + aOffset.x, m_end.y + aOffset.y );
}


wxString DS_DRAW_ITEM_LINE::GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
{
    // The length is in internal units, and aUnitsProvider is not consulted. Subtracting as doubles
    // avoids int overflow; (0, 0) to (3, 4) reads as 5.
    return wxString::Format( _( "Line, length %s" ),
                             sheetDistanceText( std::hypot( double( m_end.x ) - m_start.x,
                                                            double( m_end.y ) - m_start.y ) ) );
}


DS_DRAW_ITEM_RECT::DS_DRAW_ITEM_RECT( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aStart,
                                      const VECTOR2I& aEnd, int aPenWidth ) :
        DS_DRAW_ITEM_BASE( aPeer, aIndex, DS_RECT_T ),
        m_start( aStart ),
        m_end( aEnd )
{
    m_penWidth = aPenWidth;
}


BOX2I DS_DRAW_ITEM_RECT::GetBoundingBox() const
{
    return sheetNormalizedBox( m_start, m_end );
}


// Tests the outline, not the area: a point in the middle of a large rectangle misses. With a pen
// of 10 and a tolerance of 2, the reach around each side is 7.
bool DS_DRAW_ITEM_RECT::HitTestPoint( const VECTOR2I& aPosition, int aAccuracy ) const
{
    int            dist = aAccuracy + GetPenWidth() / 2;
    // The corners go round the rectangle in order, so each one and its successor form a side; the
    // modulo joins corner 3 back to corner 0.
    const VECTOR2I corners[] = { m_start, VECTOR2I( m_end.x, m_start.y ), m_end, VECTOR2I( m_start.x, m_end.y ) };

    for( int i = 0; i < 4; ++i )
    {
        if( TestSegmentHit( aPosition, corners[i], corners[( i + 1 ) % 4], dist ) )
            return true;
    }

    return false;
}


// Without aContained, a selection hits when it touches one of the four sides. One drawn wholly in
// the empty interior therefore misses, although it overlaps the bounding box.
bool DS_DRAW_ITEM_RECT::HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy ) const
{
    if( aContained )
        return DS_DRAW_ITEM_BASE::HitTestRect( aRect, aContained, aAccuracy );

    BOX2I sel = sheetGrownBox( aRect, aAccuracy );

    const BOX2I sides[] = { sheetNormalizedBox( m_start, VECTOR2I( m_end.x, m_start.y ) ),
                            sheetNormalizedBox( VECTOR2I( m_start.x, m_end.y ), m_end ),
                            sheetNormalizedBox( m_start, VECTOR2I( m_start.x, m_end.y ) ),
                            sheetNormalizedBox( VECTOR2I( m_end.x, m_start.y ), m_end ) };

    return std::any_of( std::begin( sides ), std::end( sides ),
                        [&]( const BOX2I& aSide )
                        {
                            return sheetBoxesIntersect( sel, aSide );
                        } );
}


void DS_DRAW_ITEM_RECT::PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset )
{
    SHEET_PEN pen = sheetPen( aSettings, GetPenWidth() );

    if( !pen.dc )
        return;

    // The stored corners may be in any order, so the normalised box supplies the top left corner
    // and a positive size.
    BOX2I box = GetBoundingBox();
    pen.dc->SetPen( wxPen( pen.color.ToColour(), pen.width, wxPENSTYLE_SOLID ) );
    // The transparent brush keeps whatever is already drawn inside the frame visible.
    pen.dc->SetBrush( *wxTRANSPARENT_BRUSH );
    pen.dc->DrawRectangle( box.GetX() + aOffset.x, box.GetY() + aOffset.y, int( box.GetWidth() ),
                           int( box.GetHeight() ) );
}


wxString DS_DRAW_ITEM_RECT::GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
{
    // The absolute differences make corner order irrelevant: x values of 30 and 10 give a width of
    // 20.
    return wxString::Format( _( "Rectangle, width %s height %s" ),
                             sheetDistanceText( std::abs( double( m_start.x ) - m_end.x ) ),
                             sheetDistanceText( std::abs( double( m_end.y ) - m_start.y ) ) );
}


// The polygon set starts empty; the creator fills it through GetPolygons().
DS_DRAW_ITEM_POLYPOLYGONS::DS_DRAW_ITEM_POLYPOLYGONS( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aPos,
                                                      int aPenWidth ) :
        DS_DRAW_ITEM_BASE( aPeer, aIndex, DS_POLYPOLYGON_T ),
        m_pos( aPos )
{
    m_penWidth = aPenWidth;
}


// The outlines hold absolute coordinates, so they are shifted by the difference from the old
// position. Going from (10, 10) to (15, 8) moves them by (5, -2). m_pos must be updated last,
// since the shift is computed from it.
void DS_DRAW_ITEM_POLYPOLYGONS::SetPosition( const VECTOR2I& aPos )
{
    m_polySet.Move( VECTOR2I( aPos.x - m_pos.x, aPos.y - m_pos.y ) );
    m_pos = aPos;
}


BOX2I DS_DRAW_ITEM_POLYPOLYGONS::GetBoundingBox() const
{
    return m_polySet.BBox( 0 );
}


bool DS_DRAW_ITEM_POLYPOLYGONS::HitTestPoint( const VECTOR2I& aPosition, int aAccuracy ) const
{
    return m_polySet.Collide( aPosition, aAccuracy );
}


// Works from the cheapest test to the dearest: bounding boxes first, then each outline edge
// against the selection. A selection lying inside an outline without touching an edge does not
// hit.
bool DS_DRAW_ITEM_POLYPOLYGONS::HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy ) const
{
    if( aContained )
        return DS_DRAW_ITEM_BASE::HitTestRect( aRect, aContained, aAccuracy );

    BOX2I sel = sheetGrownBox( aRect, aAccuracy );

    if( !sheetBoxesIntersect( sel, GetBoundingBox() ) )
        return false;

    VECTOR2I       tl = sel.GetOrigin();
    VECTOR2I       br( int( sel.GetEnd().x ), int( sel.GetEnd().y ) );
    // Corners in walking order, so that box[side] and its successor make one side of the
    // selection.
    const VECTOR2I box[] = { tl, VECTOR2I( br.x, tl.y ), br, VECTOR2I( tl.x, br.y ) };

    for( int poly = 0; poly < m_polySet.OutlineCount(); ++poly )
    {
        const SHAPE_LINE_CHAIN& outline = m_polySet.COutline( poly );
        int                     count = outline.PointCount();

        for( int i = 0; i < count; ++i )
        {
            const VECTOR2I& a = outline.CPoint( i );
            // The modulo closes the outline by pairing the last point with the first. An outline
            // without points skips the loop, so count is not 0 here.
            const VECTOR2I& b = outline.CPoint( ( i + 1 ) % count );

            // An end point inside the selection settles it, including an edge that lies wholly
            // within and so crosses no side.
            if( sel.Contains( a ) || sel.Contains( b ) )
                return true;

            // Catches an edge that passes right through the selection with both end points
            // outside.
            for( int side = 0; side < 4; ++side )
            {
                if( SegmentIntersectsSegment( a, b, box[side], box[( side + 1 ) % 4] ) )
                    return true;
            }
        }
    }

    return false;
}


void DS_DRAW_ITEM_POLYPOLYGONS::PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset )
{
    SHEET_PEN pen = sheetPen( aSettings, GetPenWidth() );

    if( !pen.dc )
        return;

    pen.dc->SetPen( wxPen( pen.color.ToColour(), pen.width, wxPENSTYLE_SOLID ) );
    // The brush has the pen's colour, so the outlines print as filled shapes.
    pen.dc->SetBrush( wxBrush( pen.color.ToColour() ) );

    for( int poly = 0; poly < m_polySet.OutlineCount(); ++poly )
    {
        const SHAPE_LINE_CHAIN& outline = m_polySet.COutline( poly );
        std::vector<wxPoint>    points;

        for( const VECTOR2I& p : outline.CPoints() )
            points.emplace_back( p.x + aOffset.x, p.y + aOffset.y );

        // data() of an empty vector need not point at anything, so outlines without points are not
        // passed to the device context.
        if( !points.empty() )
            pen.dc->DrawPolygon( int( points.size() ), points.data() );
    }
}


wxString DS_DRAW_ITEM_POLYPOLYGONS::GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
{
    return _( "Imported shape" );
}


// Position, size, thickness and style live in the EDA_TEXT part. m_penWidth is left at 0, so the
// thickness has to be read with GetTextThickness(), not GetPenWidth().
DS_DRAW_ITEM_TEXT::DS_DRAW_ITEM_TEXT( const EDA_IU_SCALE& aIuScale, DS_DATA_ITEM* aPeer, int aIndex,
                                      const wxString& aText, const VECTOR2I& aPos, const VECTOR2I& aSize,
                                      int aPenWidth, QOFONT::FONT* aFont, bool aItalic, bool aBold,
                                      const QOGFX::COLOR4D& aColor ) :
        DS_DRAW_ITEM_BASE( aPeer, aIndex, DS_TEXT_T ),
        EDA_TEXT( aIuScale, aText )
{
    SetTextPos( aPos );
    SetTextSize( aSize );
    SetTextThickness( aPenWidth );
    SetFont( aFont );
    SetItalic( aItalic );
    SetBold( aBold );
    SetTextColor( aColor );
}


BOX2I DS_DRAW_ITEM_TEXT::GetBoundingBox() const
{
    return GetTextBox( nullptr, -1 );
}


// Estimates the box from the character count instead of laying the text out. Ten characters of
// width 100 and height 100 give 1300 by 100, and the final margin makes that 1500 by 200.
BOX2I DS_DRAW_ITEM_TEXT::GetApproxBBox()
{
    int width = QoROUND( GetShownText( true, 0 ).length() * GetTextWidth() * 1.3 );
    int height = GetTextHeight();
    VECTOR2I pos = GetTextPos();

    // The text position is the anchor, so the box moves back by its full size or half of it to put
    // its origin at the top left.
    switch( GetHorizJustify() )
    {
    case GR_TEXT_H_ALIGN_RIGHT: pos.x -= width; break;
    case GR_TEXT_H_ALIGN_CENTER: pos.x -= width / 2; break;
    case GR_TEXT_H_ALIGN_LEFT: break;
    case GR_TEXT_H_ALIGN_INDETERMINATE:
        // After the assertion the position stays unshifted, so the text is measured as if left
        // aligned.
        wxFAIL_MSG( wxS( "Indeterminate state legal only in dialogs." ) );
        break;
    }

    switch( GetVertJustify() )
    {
    case GR_TEXT_V_ALIGN_BOTTOM: pos.y -= height; break;
    case GR_TEXT_V_ALIGN_CENTER: pos.y -= height / 2; break;
    case GR_TEXT_V_ALIGN_TOP: break;
    case GR_TEXT_V_ALIGN_INDETERMINATE:
        wxFAIL_MSG( wxS( "Indeterminate state legal only in dialogs." ) );
        break;
    }

    BOX2I box( pos, VECTOR2L( width, height ) );
    box.Inflate( GetTextWidth(), height / 2 );
    return box;
}


bool DS_DRAW_ITEM_TEXT::HitTestPoint( const VECTOR2I& aPosition, int aAccuracy ) const
{
    return TextHitTest( aPosition, aAccuracy );
}


bool DS_DRAW_ITEM_TEXT::HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy ) const
{
    return TextHitTest( aRect, aContained, aAccuracy );
}


void DS_DRAW_ITEM_TEXT::PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset )
{
    // Just the context and colour of this pen are used below; DrawText() takes its look from the
    // font and the text foreground.
    SHEET_PEN pen = sheetPen( aSettings, GetTextThickness() );

    if( !pen.dc )
        return;

    QOGFX::COLOR4D color = GetTextColor();

    // A text without a colour of its own takes the sheet colour, and the force-black state
    // overrides even an explicit colour.
    if( color == QOGFX::COLOR4D::UNSPECIFIED || GetGRForceBlackPenState() )
        color = pen.color;

    // Device-context text: the box of the laid-out text, filled with the text by the toolkit.
    BOX2I box = GetTextBox( aSettings, -1 );
    box.Normalize();
    wxFont font( wxFontInfo( std::max( 1, GetTextHeight() ) ).Family( wxFONTFAMILY_SWISS ) );
    // The pixel size replaces the point size given above. A width of 0 leaves the character width
    // to the toolkit, and the height is kept at 1 or more.
    font.SetPixelSize( wxSize( 0, std::max( 1, GetTextHeight() ) ) );
    pen.dc->SetFont( font );
    pen.dc->SetTextForeground( color.ToColour() );
    pen.dc->DrawText( GetShownText( true, 0 ), box.GetX() + aOffset.x, box.GetY() + aOffset.y );
}


wxString DS_DRAW_ITEM_TEXT::GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
{
    // The full description shows the text as displayed, the short one the stored source text.
    return wxString::Format( _( "Text '%s'" ), aFull ? GetShownText( false, 0 ) : GetText() );
}


const QOFONT::METRICS& DS_DRAW_ITEM_TEXT::GetTextMetrics() const
{
    return QOFONT::METRICS::Default();
}


DS_DRAW_ITEM_BITMAP::DS_DRAW_ITEM_BITMAP( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aPos ) :
        DS_DRAW_ITEM_BASE( aPeer, aIndex, DS_BITMAP_T ),
        m_pos( aPos )
{
}


namespace
{
// The one place that decides whether a peer has a picture to show. Null covers a missing peer, a
// peer of another type, and an image that is absent or holds no data. The caller does not own the
// result.
BITMAP_BASE* sheetPeerImage( DS_DATA_ITEM* aPeer )
{
    if( !aPeer || aPeer->GetType() != DS_TYPE_BITMAP )
        return nullptr;

    BITMAP_BASE* image = static_cast<DS_DATA_ITEM_BITMAP*>( aPeer )->m_Image;
    return image && image->GetImageData() ? image : nullptr;
}
} // namespace


BOX2I DS_DRAW_ITEM_BITMAP::GetBoundingBox() const
{
    BITMAP_BASE* image = sheetPeerImage( m_source );

    if( !image )
        return BOX2I();

    VECTOR2I size = image->GetSize();
    // m_pos is the centre of the picture. A size of (101, 50) at (0, 0) gives the origin (-50,
    // -25), the odd unit falling on the right.
    return BOX2I( VECTOR2I( m_pos.x - size.x / 2, m_pos.y - size.y / 2 ), VECTOR2L( size.x, size.y ) );
}


bool DS_DRAW_ITEM_BITMAP::HitTestPoint( const VECTOR2I& aPosition, int aAccuracy ) const
{
    BOX2I box = GetBoundingBox();
    box.Inflate( aAccuracy );
    return box.Contains( aPosition );
}


void DS_DRAW_ITEM_BITMAP::PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset )
{
    BITMAP_BASE* image = sheetPeerImage( m_source );

    // The context is taken straight from the settings, not through sheetPen(), because a picture
    // needs neither pen nor sheet colour.
    if( !image || !aSettings || !aSettings->GetPrintDC() )
        return;

    image->DrawBitmap( aSettings->GetPrintDC(), VECTOR2I( m_pos.x + aOffset.x, m_pos.y + aOffset.y ),
                       aSettings->GetBackgroundColor() );
}


wxString DS_DRAW_ITEM_BITMAP::GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
{
    return _( "Image" );
}


// The one shape without a peer, so code that walks items must expect GetPeer() to return null.
DS_DRAW_ITEM_PAGE::DS_DRAW_ITEM_PAGE( const VECTOR2I& aPageSize, const VECTOR2I& aMarkerPos, double aMarkerSize ) :
        DS_DRAW_ITEM_BASE( nullptr, 0, DS_PAGE_T ),
        m_pageSize( aPageSize ),
        m_markerPos( aMarkerPos ),
        m_markerSize( aMarkerSize )
{
}


BOX2I DS_DRAW_ITEM_PAGE::GetBoundingBox() const
{
    // Runs from -2147483647 to -2147483647 + 4294967294 = 2147483647 on both axes. The size
    // exceeds a 32-bit int, hence VECTOR2L.
    return BOX2I( VECTOR2I( -2147483647, -2147483647 ), VECTOR2L( 4294967294LL, 4294967294LL ) );
}


wxString DS_DRAW_ITEM_PAGE::GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
{
    return _( "Page limits" );
}
