#ifndef QOGFX_PAINTER_H
#define QOGFX_PAINTER_H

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

protected:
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

protected:
    GAL*            m_gal;
    RENDER_SETTINGS m_defaultSettings;
};
} // namespace QOGFX

#endif
