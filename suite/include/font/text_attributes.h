/*
 * Holds the settings one text is drawn with as a plain value, next to the two alignment scales it
 * uses. Equality is defined through Compare, so ordering and sameness cannot drift apart.
 */
#ifndef TEXT_ATTRIBUTES_H
#define TEXT_ATTRIBUTES_H

#include <color4d.h>
#include <geometry/eda_angle.h>
#include <math/vector2d.h>

namespace QOFONT
{
class FONT;
}

enum GR_TEXT_H_ALIGN_T : int
{
    GR_TEXT_H_ALIGN_LEFT = -1,
    GR_TEXT_H_ALIGN_CENTER = 0,
    GR_TEXT_H_ALIGN_RIGHT = 1,
    // Lies outside the -1 to 1 scale, so it names no position.
    GR_TEXT_H_ALIGN_INDETERMINATE = 2
};

enum GR_TEXT_V_ALIGN_T : int
{
    GR_TEXT_V_ALIGN_TOP = -1,
    GR_TEXT_V_ALIGN_CENTER = 0,
    GR_TEXT_V_ALIGN_BOTTOM = 1,
    GR_TEXT_V_ALIGN_INDETERMINATE = 2
};

/// How a text is drawn: font, alignment, angle, size, stroke and style.
class TEXT_ATTRIBUTES
{
public:
    explicit TEXT_ATTRIBUTES( QOFONT::FONT* aFont = nullptr ) : m_Font( aFont ) {}

    /// Three-way comparison, member by member in declaration order.
    int Compare( const TEXT_ATTRIBUTES& aRhs ) const;

    // A field counts towards equality only if Compare looks at it.
    bool operator==( const TEXT_ATTRIBUTES& aRhs ) const { return Compare( aRhs ) == 0; }

    // Not owned: copies point to the same font, which must outlive them; null unless one is given.
    QOFONT::FONT*     m_Font = nullptr;
    GR_TEXT_H_ALIGN_T m_Halign = GR_TEXT_H_ALIGN_CENTER;
    GR_TEXT_V_ALIGN_T m_Valign = GR_TEXT_V_ALIGN_CENTER;
    EDA_ANGLE         m_Angle;
    double            m_LineSpacing = 1.0;
    int               m_StrokeWidth = 0;
    bool              m_Italic = false;
    bool              m_Bold = false;
    bool              m_Underlined = false;
    COLOR4D           m_Color = COLOR4D::UNSPECIFIED;
    bool              m_Mirrored = false;
    bool              m_Multiline = false;
    VECTOR2I          m_Size;
    bool              m_KeepUpright = false;
    int               m_StoredStrokeWidth = 0;
};

#endif
