#ifndef QOGFX_PAINTER_H
#define QOGFX_PAINTER_H

#include <set>
#include <map>
#include <algorithm>

#include <wx/string.h>

#include <color4d.h>

class COLOR_SETTINGS;
class wxDC;

namespace QOGFX
{
class GAL;
class VIEW_ITEM;

/// How a painter draws items: a colour per layer with the tables derived from it, the
/// background, the default pen and font, and the switches frames set.
class RENDER_SETTINGS
{
public:
    RENDER_SETTINGS() = default;
    virtual ~RENDER_SETTINGS() = default;

    /// Takes colours out of a theme; the base takes none.
    virtual void LoadColors( const COLOR_SETTINGS* aSettings ) {}

    /// The colour aItem is drawn in on aLayer.
    virtual COLOR4D GetColor( const VIEW_ITEM* aItem, int aLayer ) const = 0;

    /// Whether the page limits are drawn.
    virtual bool GetShowPageLimits() const { return true; }

    virtual const COLOR4D& GetBackgroundColor() const = 0;
    virtual void           SetBackgroundColor( const COLOR4D& aColor ) = 0;

    /// Colours a canvas takes with the background on every repaint.
    virtual const COLOR4D& GetFirstAuxColor() = 0;
    virtual const COLOR4D& GetSecondAuxColor() = 0;

    virtual bool IsBackgroundDark() const { return false; }

    /// Derives the dimmed, brightened, dark and selected colour of every layer 0 to 1480 from the
    /// layer colours (a missing layer becomes opaque black).
    virtual void Update();

    bool GetDrawBoundingBoxes() const { return m_drawBoundingBoxes; }
    void SetDrawBoundingBoxes( bool aEnabled ) { m_drawBoundingBoxes = aEnabled; }

    // ---- Printing ----

    /// The device context printing draws on; null when not printing. Not owned.
    wxDC* GetPrintDC() const { return m_printDC; }
    void  SetPrintDC( wxDC* aDC ) { m_printDC = aDC; }

    /// Smallest line width painters use.
    int  GetDefaultPenWidth() const { return m_defaultPenWidth; }
    void SetDefaultPenWidth( int aWidth ) { m_defaultPenWidth = aWidth; }

    /// Face that texts without a font of their own are drawn with; empty for the built-in one.
    const wxString& GetDefaultFont() const { return m_defaultFontName; }
    void            SetDefaultFont( const wxString& aFont ) { m_defaultFontName = aFont; }

    // ---- Canvas colours and high-contrast layers ----

    const COLOR4D& GetGridColor() const { return m_gridColor; }
    void           SetGridColor( const COLOR4D& aColor ) { m_gridColor = aColor; }
    const COLOR4D& GetCursorColor() const { return m_cursorColor; }
    void           SetCursorColor( const COLOR4D& aColor ) { m_cursorColor = aColor; }

    const std::set<int>& GetHighContrastLayers() const { return m_highContrastLayers; }
    void                 SetHighContrastLayer( int aLayer ) { m_highContrastLayers = { aLayer }; }

    // ---- Layer colours ----

    /// The colour of view layer aLayer; black when none was set.
    COLOR4D GetLayerColor( int aLayer ) const
    {
        auto it = m_layerColors.find( aLayer );
        return it == m_layerColors.end() ? COLOR4D::BLACK : it->second;
    }

    void SetLayerColor( int aLayer, const COLOR4D& aColor ) { m_layerColors[aLayer] = aColor; }

    const std::map<int, COLOR4D>& GetBrightenedLayerColors() const { return m_brightenedLayerColors; }
    const std::map<int, COLOR4D>& GetSelectedLayerColors() const { return m_selectedLayerColors; }
    const std::map<int, COLOR4D>& GetDimmedLayerColors() const { return m_dimmedLayerColors; }
    const std::map<int, COLOR4D>& GetDarkLayerColors() const { return m_darkLayerColors; }

    // ---- Broken line styles ----

    /// Dash, dot and gap lengths for a line of width aLineWidth.
    double GetDashLength( int aLineWidth ) const
    {
        return std::max( 1.0, m_dashLengthRatio - 1.0 ) * aLineWidth;
    }

    double GetDotLength( int aLineWidth ) const { return 0.2 * aLineWidth; }

    double GetGapLength( int aLineWidth ) const
    {
        return std::max( 1.0, m_gapLengthRatio + 1.0 ) * aLineWidth;
    }

    double m_dashLengthRatio = 12.0; ///< dash length over the line width, before correction
    double m_gapLengthRatio = 3.0;   ///< gap length over the line width, before correction

protected:
    std::set<int>          m_highContrastLayers;
    std::map<int, COLOR4D> m_layerColors;
    std::map<int, COLOR4D> m_brightenedLayerColors;
    std::map<int, COLOR4D> m_selectedLayerColors;
    std::map<int, COLOR4D> m_dimmedLayerColors;
    std::map<int, COLOR4D> m_darkLayerColors;
    COLOR4D                m_backgroundColor = COLOR4D( 0.0, 0.0, 0.0, 1.0 );
    COLOR4D                m_gridColor;
    COLOR4D                m_cursorColor;
    float                  m_dimFactor = 0.2f;
    float                  m_brightenFactor = 0.5f;
    float                  m_selectFactor = 0.5f;
    int                    m_defaultPenWidth = 0;
    wxString               m_defaultFontName;
    bool                   m_drawBoundingBoxes = false; ///< items are drawn with their bounding boxes
    wxDC*                  m_printDC = nullptr;
};


/// Draws the items of a view through a graphics layer, by its render settings.
class PAINTER
{
public:
    explicit PAINTER( GAL* aGal = nullptr ) : m_gal( aGal ) {}
    virtual ~PAINTER() = default;

    PAINTER( const PAINTER& ) = delete;
    PAINTER& operator=( const PAINTER& ) = delete;

    virtual RENDER_SETTINGS* GetSettings() = 0;

    /// Draws aItem's part on aLayer; false when the painter does not know the item.
    virtual bool Draw( const VIEW_ITEM* aItem, int aLayer ) = 0;

    GAL* GetGAL() const { return m_gal; }
    void SetGAL( GAL* aGal ) { m_gal = aGal; }

protected:
    GAL* m_gal;
};
} // namespace QOGFX

#endif
