#ifndef DIFF_OVERLAY_ITEM_H
#define DIFF_OVERLAY_ITEM_H

#include <cstdint>
#include <functional>
#include <vector>

#include <color4d.h>
#include <eda_item.h>
#include <qoid.h>

/// A group of changed items an editor wants outlined, with the identifiers the per-highlight
/// buttons act on. An empty list can be neither hovered nor acted on.
struct DIFF_ITEM_HIGHLIGHT
{
    BOX2I             box;
    COLOR4D           color;
    bool              outline = false;
    std::vector<QOID> itemIds;
};


/// A dashed guide from one point to another; the rest is the editor's and carried along unread.
struct WIRING_GUIDE_PREVIEW_DATA
{
    VECTOR2I start;
    VECTOR2I end;
    uint8_t  extra[16] = {};
    wxString label;
};


namespace QOGFX
{
class GAL;
class VIEW;

namespace PREVIEW
{
/// The view layer overlays are drawn on.
constexpr int LAYER_DIFF_OVERLAY = 286;

/// An overlay that sets its fill, stroke and width on the graphics layer before drawing its content.
class SIMPLE_OVERLAY_ITEM : public EDA_ITEM
{
public:
    SIMPLE_OVERLAY_ITEM();

    wxString GetClassName() const override { return wxS( "SIMPLE_OVERLAY_ITEM" ); }

    /// Sets up the graphics layer and draws the content; nothing without a view or graphics layer.
    void ViewDraw( int aLayer, VIEW* aView ) const override;

    std::vector<int> ViewGetLayers() const override { return { LAYER_DIFF_OVERLAY }; }

    void SetFillColor( const COLOR4D& aColor ) { m_fillColor = aColor; }
    void SetStrokeColor( const COLOR4D& aColor ) { m_strokeColor = aColor; }
    void SetLineWidth( double aWidth ) { m_lineWidth = aWidth; }

protected:
    virtual void drawOverlayContent( VIEW* aView ) const {}

    COLOR4D m_fillColor;
    COLOR4D m_strokeColor;
    double  m_lineWidth = 1.0;
};


/// The agent's pending changes on a canvas: a box or the highlights of the changed items, dashed
/// wiring guides, "Approve" and "Reject" over the hovered highlight and, when switched on, a row
/// of "View Diff", "Approve" and "Reject" above the box. Button sizes are screen pixels.
class DIFF_OVERLAY_ITEM : public SIMPLE_OVERLAY_ITEM
{
public:
    using BOX_PROVIDER = std::function<BOX2I()>;
    using HIGHLIGHT_PROVIDER = std::function<std::vector<DIFF_ITEM_HIGHLIGHT>()>;
    using WIRING_GUIDE_PROVIDER = std::function<std::vector<WIRING_GUIDE_PREVIEW_DATA>()>;

    explicit DIFF_OVERLAY_ITEM( const BOX2I& aBox );

    /// The box comes from aProvider, asked once now and before every draw.
    explicit DIFF_OVERLAY_ITEM( BOX_PROVIDER aProvider );

    wxString GetClassName() const override { return wxS( "DIFF_OVERLAY_ITEM" ); }

    /// The largest box: the view never culls the overlay.
    BOX2I GetViewBoundingBox() const override;

    void ViewDraw( int aLayer, VIEW* aView ) const override;

    /// The box, asked anew from the provider when there is one.
    BOX2I GetBox() const;

    void SetHighlightProvider( HIGHLIGHT_PROVIDER aProvider ) { m_highlightProvider = std::move( aProvider ); }
    void SetWiringGuideProvider( WIRING_GUIDE_PROVIDER aProvider ) { m_wiringGuideProvider = std::move( aProvider ); }
    void SetWiringGuides( const std::vector<WIRING_GUIDE_PREVIEW_DATA>& aGuides ) { m_wiringGuides = aGuides; }

    void SetShowButtons( bool aShow ) { m_showButtons = aShow; }
    bool GetShowButtons() const { return m_showButtons; }

    /// True when aIndex differs from the hovered index stored so far.
    bool SetHoveredIndex( int aIndex );
    int  GetHoveredIndex() const { return m_hoveredIndex; }

    /// The highlights of the last draw.
    const std::vector<DIFF_ITEM_HIGHLIGHT>& GetHighlights() const { return m_highlights; }

    /// Action button under aPoint: 0 none, 1 "Approve", 2 "Reject", 3 "View Diff".
    int HitTestButton( const VECTOR2I& aPoint, VIEW* aView ) const;

    /// The hovered highlight's button under aPoint: 0 none, 1 "Approve", 2 "Reject".
    int HitTestItemButton( const VECTOR2I& aPoint, VIEW* aView ) const;

protected:
    void drawOverlayContent( VIEW* aView ) const override;

private:
    BOX2I getButtonRect( int aIndex, double aWorldPerPixel ) const;
    BOX2I getItemButtonRect( const DIFF_ITEM_HIGHLIGHT& aHighlight, int aIndex, double aWorldPerPixel ) const;
    void  drawButton( GAL* aGal, int aIndex, const wxString& aLabel, const COLOR4D& aColor ) const;
    void  drawItemButton( GAL* aGal, const DIFF_ITEM_HIGHLIGHT& aHighlight, int aIndex, const wxString& aLabel,
                          const COLOR4D& aColor ) const;
    void  drawLabelledRect( GAL* aGal, const BOX2I& aRect, int aTextHeight, const wxString& aLabel,
                            const COLOR4D& aColor, double aWorldPerPixel ) const;
    bool  drawWiringGuides( GAL* aGal ) const;
    void  drawDashedLine( GAL* aGal, const VECTOR2D& aStart, const VECTOR2D& aEnd, double aDash, double aGap ) const;

    mutable BOX2I                            m_box;
    bool                                     m_showButtons = false;
    BOX_PROVIDER                             m_boxProvider;
    HIGHLIGHT_PROVIDER                       m_highlightProvider;
    int                                      m_hoveredIndex = -1;
    mutable std::vector<DIFF_ITEM_HIGHLIGHT> m_highlights;
    WIRING_GUIDE_PROVIDER                    m_wiringGuideProvider;
    std::vector<WIRING_GUIDE_PREVIEW_DATA>   m_wiringGuides;
};
} // namespace PREVIEW
} // namespace QOGFX

#endif
