#ifndef QOGFX_PAINTER_H
#define QOGFX_PAINTER_H

#include <set>
#include <map>
#include <algorithm>

#include <wx/string.h>

#include <color4d.h>

class wxDC;

namespace QOGFX
{
class GAL;

/// How a painter draws items: the parts of its state that frames switch.
class RENDER_SETTINGS
{
public:
    RENDER_SETTINGS() = default;
    virtual ~RENDER_SETTINGS() = default;

    bool GetDrawBoundingBoxes() const { return m_drawBoundingBoxes; }
    void SetDrawBoundingBoxes( bool aEnabled ) { m_drawBoundingBoxes = aEnabled; }

    // ---- Printing ----

    /// The device context printing draws on; null when not printing. Not owned.
    wxDC* GetPrintDC() const { return m_printDC; }
    void  SetPrintDC( wxDC* aDC ) { m_printDC = aDC; }

    /// Pen width of lines that have none of their own.
    int  GetDefaultPenWidth() const { return m_defaultPenWidth; }
    void SetDefaultPenWidth( int aWidth ) { m_defaultPenWidth = aWidth; }

    /// Face that texts without a font of their own are drawn with; empty for the built-in one.
    const wxString& GetDefaultFont() const { return m_defaultFont; }
    void            SetDefaultFont( const wxString& aFont ) { m_defaultFont = aFont; }

    // ---- Canvas colours and high-contrast layers ----

    const COLOR4D& GetBackgroundColor() const { return m_backgroundColor; }
    void           SetBackgroundColor( const COLOR4D& aColor ) { m_backgroundColor = aColor; }
    const COLOR4D& GetGridColor() const { return m_gridColor; }
    void           SetGridColor( const COLOR4D& aColor ) { m_gridColor = aColor; }
    const COLOR4D& GetCursorColor() const { return m_cursorColor; }
    void           SetCursorColor( const COLOR4D& aColor ) { m_cursorColor = aColor; }

    const std::set<int>& GetHighContrastLayers() const { return m_highContrastLayers; }
    void                 SetHighContrastLayer( int aLayer ) { m_highContrastLayers = { aLayer }; }

protected:
    COLOR4D       m_backgroundColor = COLOR4D::UNSPECIFIED;
    COLOR4D       m_gridColor;
    COLOR4D       m_cursorColor;
    std::set<int> m_highContrastLayers;

public:
    // ---- Layer colours ----

    /// The colour of view layer aLayer; black when none was set.
    QOGFX::COLOR4D GetLayerColor( int aLayer ) const
    {
        auto it = m_layerColors.find( aLayer );
        return it == m_layerColors.end() ? QOGFX::COLOR4D::BLACK : it->second;
    }

    void SetLayerColor( int aLayer, const QOGFX::COLOR4D& aColor ) { m_layerColors[aLayer] = aColor; }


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
    std::map<int, QOGFX::COLOR4D> m_layerColors;
    wxString m_defaultFont;
    wxDC* m_printDC = nullptr;
    int   m_defaultPenWidth = 1;
    bool m_drawBoundingBoxes = false; ///< items are drawn with their bounding boxes
};


/// Draws the items of a view through a graphics layer, by its render settings.
class PAINTER
{
public:
    explicit PAINTER( GAL* aGal = nullptr ) : m_gal( aGal ) {}
    virtual ~PAINTER() = default;

    PAINTER( const PAINTER& ) = delete;
    PAINTER& operator=( const PAINTER& ) = delete;

    /// The painter's settings; a painter of a particular kind of item has its own.
    virtual RENDER_SETTINGS* GetSettings() { return &m_defaultSettings; }

    GAL* GetGAL() const { return m_gal; }
    void SetGAL( GAL* aGal ) { m_gal = aGal; }

protected:
    GAL*            m_gal;
    RENDER_SETTINGS m_defaultSettings;
};
} // namespace QOGFX

#endif
