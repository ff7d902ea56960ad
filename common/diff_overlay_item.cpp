/*
 * Draws a preview of pending changes over a canvas and tells which of its drawn buttons lies under
 * a point. A draw refreshes the box from its provider, sets the common drawing state, then paints
 * wiring guides, the highlights or the plain box, and last the buttons. Drawing and hit testing
 * take their rectangles from the same two helpers, so a change to the layout moves picture and
 * click target together. Hit tests read the box and highlights stored by an earlier call, so they
 * answer for what was last fetched and not for what the providers would return now.
 */
#include <diff_overlay_item.h>

#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include <font/font.h>
#include <gal/graphics_abstraction_layer.h>
#include <view/view.h>

namespace QOGFX
{
namespace PREVIEW
{
namespace
{
const COLOR4D DIFF_WHITE( 1.0, 1.0, 1.0, 1.0 );
const COLOR4D DIFF_APPROVE_COLOR( 0.0, 0.6, 0.0, 0.9 );
const COLOR4D DIFF_REJECT_COLOR( 0.8, 0.0, 0.0, 0.9 );
const COLOR4D DIFF_VIEW_COLOR( 0.2, 0.2, 0.2, 0.8 );
const COLOR4D DIFF_GUIDE_COLOR( 0.3, 0.6, 1.0, 0.7 );
const COLOR4D DIFF_GUIDE_END_COLOR( 0.3, 0.6, 1.0, 0.5 );

// In world units. It serves both as the stroke width of highlight outlines and as the gap between
// a highlight and its buttons, so changing it alters both.
constexpr int    DIFF_HIGHLIGHT_RAISE = 2540;
// The guide sizes are in world units, so guides grow and shrink with the zoom, unlike the buttons,
// which are sized in pixels.
constexpr double DIFF_GUIDE_WIDTH = 1500.0;
constexpr double DIFF_GUIDE_DASH = 10000.0;
constexpr double DIFF_GUIDE_GAP = 5000.0;
constexpr double DIFF_GUIDE_END_RADIUS = 3000.0;


/// World units per screen pixel of aView's graphics layer; 0 without one.
double diffWorldPerPixel( const VIEW* aView )
{
    GAL* gal = aView ? aView->GetGAL() : nullptr;

    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones. A scale of 0.01 gives 100 world units per pixel.
    if( !gal || !( gal->GetWorldScale() > 0.0 ) )
        return 0.0;

    return 1.0 / gal->GetWorldScale();
}


bool diffRectContains( const BOX2I& aRect, const VECTOR2I& aPoint )
{
    // All four edges count as inside, so two rectangles that share an edge both contain its points
    // and the caller's test order decides.
    return aPoint.x >= aRect.GetX() && aPoint.x <= aRect.GetX() + aRect.GetWidth() && aPoint.y >= aRect.GetY()
           && aPoint.y <= aRect.GetY() + aRect.GetHeight();
}


VECTOR2D diffCorner( const BOX2I& aBox, bool aFar )
{
    if( !aFar )
        return VECTOR2D( aBox.GetX(), aBox.GetY() );

    // The sums are made in double, so the far corner of a box near the 32-bit limits does not
    // overflow.
    return VECTOR2D( double( aBox.GetX() ) + double( aBox.GetWidth() ), double( aBox.GetY() ) + double( aBox.GetHeight() ) );
}


COLOR4D diffWithAlpha( const COLOR4D& aColor, double aAlpha )
{
    return COLOR4D( aColor.r, aColor.g, aColor.b, aAlpha );
}


void diffLowerDepth( GAL* aGal )
{
    // Works from the current depth, so repeated calls add up: two calls lower it by 0.2.
    aGal->SetLayerDepth( aGal->GetLayerDepth() - 0.1 );
}
} // namespace


SIMPLE_OVERLAY_ITEM::SIMPLE_OVERLAY_ITEM() :
        EDA_ITEM( NOT_USED, false, false ),
        m_fillColor( static_cast<EDA_COLOR_T>( WHITE ) ),
        m_strokeColor( static_cast<EDA_COLOR_T>( WHITE ) )
{
}


// The fixed part of drawing: subclasses supply drawOverlayContent(), which may rely on a non-null
// view and graphics layer and may change the state set here.
void SIMPLE_OVERLAY_ITEM::ViewDraw( int aLayer, VIEW* aView ) const
{
    GAL* gal = aView ? aView->GetGAL() : nullptr;

    // A view may have no graphics layer: then there is nothing to draw on.
    if( !gal )
        return;

    gal->SetLineWidth( static_cast<float>( m_lineWidth ) );
    gal->SetStrokeColor( m_strokeColor );
    gal->SetFillColor( m_fillColor );
    gal->EnableStroke( true );
    gal->EnableFill( true );

    drawOverlayContent( aView );
}


DIFF_OVERLAY_ITEM::DIFF_OVERLAY_ITEM( const BOX2I& aBox ) : m_box( aBox )
{
    m_fillColor = COLOR4D( 0.0, 0.8, 0.0, 0.1 );
    m_strokeColor = COLOR4D( 0.0, 0.8, 0.0, 1.0 );
    m_lineWidth = 2.0;
}


DIFF_OVERLAY_ITEM::DIFF_OVERLAY_ITEM( BOX_PROVIDER aProvider ) : m_boxProvider( std::move( aProvider ) )
{
    m_fillColor = COLOR4D( 0.0, 0.8, 0.0, 0.1 );
    m_strokeColor = COLOR4D( 0.0, 0.8, 0.0, 1.0 );
    m_lineWidth = 2.0;

    // Tests the member because aProvider has been moved from. An empty provider is skipped, since
    // calling an empty std::function throws, and the box then stays as default constructed.
    if( m_boxProvider )
        m_box = m_boxProvider();
}


BOX2I DIFF_OVERLAY_ITEM::GetViewBoundingBox() const
{
    // The far edge is -2147483647 + 4294967294 = 2147483647, the largest 32-bit value, so position
    // plus size still fits an int.
    return BOX2I( VECTOR2I( -2147483647, -2147483647 ), VECTOR2L( 4294967294LL, 4294967294LL ) );
}


BOX2I DIFF_OVERLAY_ITEM::GetBox() const
{
    // Also updates the stored box, which getButtonRect() uses, so asking for the box can shift the
    // button hit areas before the next draw.
    if( m_boxProvider )
        m_box = m_boxProvider();

    return m_box;
}


void DIFF_OVERLAY_ITEM::ViewDraw( int aLayer, VIEW* aView ) const
{
    // Must come before the base call, because the content and the button positions are computed
    // from m_box.
    if( m_boxProvider )
        m_box = m_boxProvider();

    SIMPLE_OVERLAY_ITEM::ViewDraw( aLayer, aView );
}


// Stores the index without a range check; the drawing and hit test code compare it with the
// current highlights before use. Nothing is redrawn here, so the result tells the caller whether
// the hover has changed.
bool DIFF_OVERLAY_ITEM::SetHoveredIndex( int aIndex )
{
    bool changed = aIndex != m_hoveredIndex;
    m_hoveredIndex = aIndex;
    return changed;
}


// Places the buttons from right to left, index 0 being the rightmost. Each takes an 85 pixel step
// but is 80 wide, which leaves 5 pixels between them. With 100 units per pixel and a right edge at
// 100000, index 0 spans 91500 to 99500 and index 1 spans 83000 to 91000. The top is 25 pixels
// above the box and the height is 20, so 5 pixels stay free below.
BOX2I DIFF_OVERLAY_ITEM::getButtonRect( int aIndex, double aWorldPerPixel ) const
{
    const int width = static_cast<int>( 80 * aWorldPerPixel );
    const int height = static_cast<int>( 20 * aWorldPerPixel );
    const int left = static_cast<int>( double( m_box.GetX() ) + double( m_box.GetWidth() )
                                       - ( aIndex + 1 ) * ( 85 * aWorldPerPixel ) );
    const int top = static_cast<int>( m_box.GetY() - 25 * aWorldPerPixel );

    return BOX2I( VECTOR2I( left, top ), VECTOR2L( width, height ) );
}


// Runs left to right, unlike getButtonRect(), and without gaps: index 0 starts 130 pixels before
// the highlight's right edge, index 1 starts 65 before it and ends flush with it.
BOX2I DIFF_OVERLAY_ITEM::getItemButtonRect( const DIFF_ITEM_HIGHLIGHT& aHighlight, int aIndex,
                                            double aWorldPerPixel ) const
{
    const int width = static_cast<int>( 65 * aWorldPerPixel );
    const int height = static_cast<int>( 18 * aWorldPerPixel );
    const int left = static_cast<int>( double( aHighlight.box.GetX() ) + double( aHighlight.box.GetWidth() )
                                       - ( 2 - aIndex ) * ( 65 * aWorldPerPixel ) );
    const int top = static_cast<int>( aHighlight.box.GetY() - 18 * aWorldPerPixel - DIFF_HIGHLIGHT_RAISE );

    return BOX2I( VECTOR2I( left, top ), VECTOR2L( width, height ) );
}


int DIFF_OVERLAY_ITEM::HitTestButton( const VECTOR2I& aPoint, VIEW* aView ) const
{
    if( !aView || !aView->GetGAL() || !m_showButtons )
        return 0;

    const double wpp = diffWorldPerPixel( aView );
    // Maps the drawing index to the returned code. The order must match the labels in
    // drawOverlayContent(): index 0 is "View Diff", 1 "Approve" and 2 "Reject".
    const int    codes[] = { 3, 1, 2 };

    for( int i = 0; i < 3; ++i )
    {
        if( diffRectContains( getButtonRect( i, wpp ), aPoint ) )
            return codes[i];
    }

    return 0;
}


int DIFF_OVERLAY_ITEM::HitTestItemButton( const VECTOR2I& aPoint, VIEW* aView ) const
{
    // The index can outlast the highlight it was set for, as each draw may bring a shorter list,
    // so it is checked against the present size before it is used.
    if( !aView || m_hoveredIndex < 0 || m_hoveredIndex >= int( m_highlights.size() ) || !aView->GetGAL() )
        return 0;

    const double wpp = diffWorldPerPixel( aView );

    for( int i = 0; i < 2; ++i )
    {
        // The two buttons share an edge; a point on it counts as "Approve", which is tested first.
        if( diffRectContains( getItemButtonRect( m_highlights[m_hoveredIndex], i, wpp ), aPoint ) )
            return i + 1;
    }

    return 0;
}


void DIFF_OVERLAY_ITEM::drawOverlayContent( VIEW* aView ) const
{
    GAL* gal = aView->GetGAL();

    drawWiringGuides( gal );

    if( m_highlightProvider )
    {
        // Kept in a member so that GetHighlights() and HitTestItemButton() work on the very list
        // that was painted.
        m_highlights = m_highlightProvider();

        gal->EnableStroke( false );
        gal->SetLineWidth( 0.0f );
        gal->EnableFill( true );

        // Fills go first for the whole list and outlines follow in a second pass, so the fill and
        // stroke switches are set once per pass. Boxes without area are skipped in both.
        for( const DIFF_ITEM_HIGHLIGHT& highlight : m_highlights )
        {
            if( highlight.box.GetWidth() <= 0 || highlight.box.GetHeight() <= 0 )
                continue;

            gal->SetFillColor( diffWithAlpha( highlight.color, 0.2 ) );
            gal->DrawRectangle( diffCorner( highlight.box, false ), diffCorner( highlight.box, true ) );
        }

        gal->EnableFill( false );
        gal->EnableStroke( true );
        gal->SetLineWidth( static_cast<float>( DIFF_HIGHLIGHT_RAISE ) );

        for( size_t i = 0; i < m_highlights.size(); ++i )
        {
            const DIFF_ITEM_HIGHLIGHT& highlight = m_highlights[i];

            if( !highlight.outline || highlight.box.GetWidth() <= 0 || highlight.box.GetHeight() <= 0 )
                continue;

            // The hovered outline is more opaque, 0.9 against 0.65. The alpha of the highlight's
            // own colour is not used.
            gal->SetStrokeColor( diffWithAlpha( highlight.color, int( i ) == m_hoveredIndex ? 0.9 : 0.65 ) );
            gal->DrawRectangle( diffCorner( highlight.box, false ), diffCorner( highlight.box, true ) );
        }

        // Checked after the list was renewed above, so a hovered index beyond the new end draws no
        // buttons.
        if( m_hoveredIndex >= 0 && m_hoveredIndex < int( m_highlights.size() ) )
        {
            diffLowerDepth( gal );
            drawItemButton( gal, m_highlights[m_hoveredIndex], 0, _( "Approve" ), DIFF_APPROVE_COLOR );
            drawItemButton( gal, m_highlights[m_hoveredIndex], 1, _( "Reject" ), DIFF_REJECT_COLOR );
        }
    }
    else
    {
        gal->DrawRectangle( diffCorner( m_box, false ), diffCorner( m_box, true ) );
    }

    if( m_showButtons )
    {
        drawButton( gal, 0, _( "View Diff" ), DIFF_VIEW_COLOR );
        drawButton( gal, 1, _( "Approve" ), DIFF_APPROVE_COLOR );
        drawButton( gal, 2, _( "Reject" ), DIFF_REJECT_COLOR );
    }
}


void DIFF_OVERLAY_ITEM::drawButton( GAL* aGal, int aIndex, const wxString& aLabel, const COLOR4D& aColor ) const
{
    // The same pixel-to-world factor as in HitTestButton(), so the rectangle drawn is the one
    // tested.
    const double wpp = 1.0 / aGal->GetWorldScale();
    drawLabelledRect( aGal, getButtonRect( aIndex, wpp ), static_cast<int>( 12 * wpp ), aLabel, aColor, wpp );
}


void DIFF_OVERLAY_ITEM::drawItemButton( GAL* aGal, const DIFF_ITEM_HIGHLIGHT& aHighlight, int aIndex,
                                        const wxString& aLabel, const COLOR4D& aColor ) const
{
    const double wpp = 1.0 / aGal->GetWorldScale();
    drawLabelledRect( aGal, getItemButtonRect( aHighlight, aIndex, wpp ), static_cast<int>( 11 * wpp ), aLabel,
                      aColor, wpp );
}


// Sets every fill, stroke and width value it needs, so it does not depend on what was drawn
// before. It leaves the label's state and a lowered depth behind.
void DIFF_OVERLAY_ITEM::drawLabelledRect( GAL* aGal, const BOX2I& aRect, int aTextHeight, const wxString& aLabel,
                                          const COLOR4D& aColor, double aWorldPerPixel ) const
{
    aGal->EnableFill( true );
    aGal->EnableStroke( true );
    aGal->SetFillColor( aColor );
    aGal->SetStrokeColor( DIFF_WHITE );
    aGal->SetLineWidth( static_cast<float>( aWorldPerPixel ) );
    aGal->DrawRectangle( diffCorner( aRect, false ), diffCorner( aRect, true ) );

    // Gives the label a depth of its own, apart from the rectangle it sits on.
    diffLowerDepth( aGal );

    QOFONT::FONT*   font = QOFONT::FONT::GetFont( wxEmptyString, false, false );
    TEXT_ATTRIBUTES attributes;
    attributes.m_Halign = GR_TEXT_H_ALIGN_CENTER;
    attributes.m_Valign = GR_TEXT_V_ALIGN_CENTER;
    // Glyph size and stroke follow the height: 12 pixels at 100 units each give a height of 1200,
    // a width of 1080 and a stroke of 240.
    attributes.m_Size = VECTOR2I( static_cast<int>( 0.9 * aTextHeight ), aTextHeight );
    attributes.m_StrokeWidth = static_cast<int>( 0.2 * aTextHeight );

    aGal->EnableFill( false );
    aGal->EnableStroke( true );
    aGal->SetStrokeColor( DIFF_WHITE );
    aGal->SetLineWidth( static_cast<float>( 0.2 * aTextHeight ) );

    VECTOR2I centre( aRect.GetX() + static_cast<int>( aRect.GetWidth() / 2 ),
                     aRect.GetY() + static_cast<int>( aRect.GetHeight() / 2 ) );
    font->Draw( aGal, aLabel, centre, VECTOR2I( 0, 0 ), attributes, QOFONT::METRICS::Default() );
}


bool DIFF_OVERLAY_ITEM::drawWiringGuides( GAL* aGal ) const
{
    // A provider takes precedence over the guides passed to SetWiringGuides(), even when it
    // returns an empty list.
    std::vector<WIRING_GUIDE_PREVIEW_DATA> guides = m_wiringGuideProvider ? m_wiringGuideProvider() : m_wiringGuides;

    if( guides.empty() )
        return false;

    aGal->EnableStroke( true );
    aGal->EnableFill( false );
    aGal->SetStrokeColor( DIFF_GUIDE_COLOR );
    aGal->SetLineWidth( static_cast<float>( DIFF_GUIDE_WIDTH ) );

    for( const WIRING_GUIDE_PREVIEW_DATA& guide : guides )
    {
        VECTOR2D start( guide.start.x, guide.start.y );
        VECTOR2D end( guide.end.x, guide.end.y );

        drawDashedLine( aGal, start, end, DIFF_GUIDE_DASH, DIFF_GUIDE_GAP );

        // Fill is needed just for the end circles and is switched off again before the next
        // guide's dashes.
        aGal->EnableFill( true );
        aGal->SetFillColor( DIFF_GUIDE_END_COLOR );
        aGal->DrawCircle( start, DIFF_GUIDE_END_RADIUS );
        aGal->DrawCircle( end, DIFF_GUIDE_END_RADIUS );
        aGal->EnableFill( false );
    }

    return true;
}


void DIFF_OVERLAY_ITEM::drawDashedLine( GAL* aGal, const VECTOR2D& aStart, const VECTOR2D& aEnd, double aDash,
                                        double aGap ) const
{
    const VECTOR2D delta = aEnd - aStart;
    const double   length = std::hypot( delta.x, delta.y );

    // Keeps the division below from a zero length and also rejects NaN. A guide whose ends
    // coincide thus gets its circles but no line.
    if( !( length >= 1.0 ) )
        return;

    const VECTOR2D unit( delta.x / length, delta.y / length );

    // Walks along the line by distance and cuts the last dash at the end. With dash 10000 and gap
    // 5000, a length of 32000 gives dashes at 0 to 10000, 15000 to 25000 and 30000 to 32000. The
    // dash and gap together must be positive for the loop to advance.
    for( double t = 0.0; t < length; )
    {
        const double stop = std::min( length, t + aDash );
        aGal->DrawLine( aStart + unit * t, aStart + unit * stop );
        t = stop + aGap;
    }
}
} // namespace PREVIEW
} // namespace QOGFX
