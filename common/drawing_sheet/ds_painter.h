#ifndef DS_PAINTER_H
#define DS_PAINTER_H

#include <gal/painter.h>

class DS_DRAW_ITEM_BITMAP;
class DS_DRAW_ITEM_LINE;
class DS_DRAW_ITEM_PAGE;
class DS_DRAW_ITEM_POLYPOLYGONS;
class DS_DRAW_ITEM_RECT;
class DS_DRAW_ITEM_TEXT;
class PAGE_INFO;

namespace QOGFX
{
/// Colours of the drawing sheet: normal, selected and brightened items and the page border.
class DS_RENDER_SETTINGS : public RENDER_SETTINGS
{
public:
    DS_RENDER_SETTINGS();

    /// Layer colours, background, page border and normal colour from a theme; derived tables are
    /// left until the next Update.
    void LoadColors( const COLOR_SETTINGS* aSettings ) override;

    /// Brightened, else selected, else a text's own colour, else the normal colour.
    COLOR4D GetColor( const VIEW_ITEM* aItem, int aLayer ) const override;

    const COLOR4D& GetBackgroundColor() const override { return m_backgroundColor; }
    void           SetBackgroundColor( const COLOR4D& aColor ) override { m_backgroundColor = aColor; }

    const COLOR4D& GetFirstAuxColor() override;
    const COLOR4D& GetSecondAuxColor() override;

    bool IsBackgroundDark() const override;

    const COLOR4D& GetNormalColor() const { return m_normalColor; }
    void           SetNormalColor( const COLOR4D& aColor ) { m_normalColor = aColor; }
    const COLOR4D& GetSelectedColor() const { return m_selectedColor; }
    void           SetSelectedColor( const COLOR4D& aColor ) { m_selectedColor = aColor; }
    const COLOR4D& GetBrightenedColor() const { return m_brightenedColor; }
    void           SetBrightenedColor( const COLOR4D& aColor ) { m_brightenedColor = aColor; }
    const COLOR4D& GetPageBorderColor() const { return m_pageBorderColor; }
    void           SetPageBorderColor( const COLOR4D& aColor ) { m_pageBorderColor = aColor; }

private:
    COLOR4D m_normalColor;
    COLOR4D m_selectedColor;
    COLOR4D m_brightenedColor;
    COLOR4D m_firstAuxColor;
    COLOR4D m_secondAuxColor;
    COLOR4D m_pageBorderColor;
};


/// Draws the draw items of a drawing sheet through the graphics layer.
class DS_PAINTER : public PAINTER
{
public:
    explicit DS_PAINTER( GAL* aGal );

    RENDER_SETTINGS* GetSettings() override { return &m_renderSettings; }

    /// False, drawing nothing, for anything but the six kinds of sheet draw items.
    bool Draw( const VIEW_ITEM* aItem, int aLayer ) override;

    /// The outline of aPageInfo, its size in mils times aScaleFactor.
    void DrawBorder( const PAGE_INFO* aPageInfo, int aScaleFactor ) const;

private:
    void draw( const DS_DRAW_ITEM_LINE* aItem, int aLayer ) const;
    void draw( const DS_DRAW_ITEM_RECT* aItem, int aLayer ) const;
    void draw( const DS_DRAW_ITEM_POLYPOLYGONS* aItem, int aLayer ) const;
    void draw( const DS_DRAW_ITEM_TEXT* aItem, int aLayer ) const;
    void draw( const DS_DRAW_ITEM_BITMAP* aItem, int aLayer ) const;
    void draw( const DS_DRAW_ITEM_PAGE* aItem, int aLayer ) const;

    DS_RENDER_SETTINGS m_renderSettings;
};
} // namespace QOGFX

#endif
