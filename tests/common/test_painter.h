#ifndef TEST_PAINTER_H
#define TEST_PAINTER_H

#include <gal/painter.h>

/// Render settings with one colour for everything, for tests that only need the base's switches.
class TEST_RENDER_SETTINGS : public QOGFX::RENDER_SETTINGS
{
public:
    COLOR4D GetColor( const QOGFX::VIEW_ITEM* aItem, int aLayer ) const override { return COLOR4D::BLACK; }

    const COLOR4D& GetBackgroundColor() const override { return m_backgroundColor; }
    void           SetBackgroundColor( const COLOR4D& aColor ) override { m_backgroundColor = aColor; }
    const COLOR4D& GetFirstAuxColor() override { return m_backgroundColor; }
    const COLOR4D& GetSecondAuxColor() override { return m_backgroundColor; }
};


/// A painter that draws nothing, with test settings.
class TEST_PAINTER : public QOGFX::PAINTER
{
public:
    explicit TEST_PAINTER( QOGFX::GAL* aGal = nullptr ) : QOGFX::PAINTER( aGal ) {}

    QOGFX::RENDER_SETTINGS* GetSettings() override { return &m_settings; }
    bool                    Draw( const QOGFX::VIEW_ITEM* aItem, int aLayer ) override { return false; }

private:
    TEST_RENDER_SETTINGS m_settings;
};

#endif
