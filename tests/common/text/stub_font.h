/*
 * Supplies tests with a font whose measurements are constants and whose calls are counted, and
 * with an item that joins EDA_ITEM and EDA_TEXT at a fixed scale. A test can set the font's public
 * fields before a call and read the counters, last position and last angle after it. Layout still
 * runs through the base outline font, which fills the glyph list.
 */
#ifndef TEST_STUB_FONT_H
#define TEST_STUB_FONT_H

#include <eda_item.h>
#include <eda_text.h>
#include <eda_units.h>
#include <font/font.h>

/// A font of fixed extents and interline that counts its measurements and layouts. As an outline
/// font its glyphs are the stand-in's rectangles.
class STUB_FONT : public QOFONT::OUTLINE_FONT
{
public:
    // A stroke stub is still an OUTLINE_FONT by type; the flag changes only the answers of
    // IsStroke() and IsOutline().
    explicit STUB_FONT( bool aStroke, const wxString& aName = wxS( "Stub" ) ) :
            QOFONT::OUTLINE_FONT( aName, false, false ),
            m_stroke( aStroke )
    {
    }

    bool IsStroke() const override { return m_stroke; }
    bool IsOutline() const override { return !m_stroke; }

    double GetInterline( double aGlyphHeight, const QOFONT::METRICS& aMetrics ) const override
    {
        return m_interline;
    }

    VECTOR2I StringBoundaryLimits( const wxString& aText, const VECTOR2I& aSize, int aThickness, bool aBold,
                                   bool aItalic, const QOFONT::METRICS& aMetrics ) const override
    {
        ++m_extentCalls;
        return m_extents;
    }

    void GetTextAsGlyphs( QOFONT::GLYPH_LIST& aGlyphs, const wxString& aText, const VECTOR2I& aPosition,
                          const TEXT_ATTRIBUTES& aAttributes, const QOFONT::METRICS& aMetrics ) const override
    {
        ++m_layoutCalls;
        // Overwritten by each layout, so after several calls just the last position and angle
        // remain.
        m_lastPosition = aPosition;
        m_lastAngle = aAttributes.m_Angle.AsDegrees();
        QOFONT::OUTLINE_FONT::GetTextAsGlyphs( aGlyphs, aText, aPosition, aAttributes, aMetrics );
    }

    bool                     m_stroke;
    VECTOR2I                 m_extents{ 1000, 500 };
    double                   m_interline = 1000.0;
    // Mutable because the const overrides write to them.
    mutable int              m_extentCalls = 0;
    mutable int              m_layoutCalls = 0;
    mutable VECTOR2I         m_lastPosition;
    mutable double           m_lastAngle = 0.0;
};


/// 10,000 internal units per millimetre: sizes of a few hundred units stay unclamped.
inline const EDA_IU_SCALE& TextTestScale()
{
    static const EDA_IU_SCALE scale( 10000.0 );
    return scale;
}


/// A design item that carries a text.
class TEXT_TEST_ITEM : public EDA_ITEM, public EDA_TEXT
{
public:
    explicit TEXT_TEST_ITEM( ORVIL_T aType ) : EDA_ITEM( nullptr, aType ), EDA_TEXT( TextTestScale() ) {}

    wxString GetClassName() const override { return wxS( "TEXT_TEST_ITEM" ); }

    // The pointer refers to the member, so it is valid only while the item lives; an empty list is
    // reported as null.
    const std::vector<wxString>* GetEmbeddedFontFiles() const override
    {
        return m_embedded.empty() ? nullptr : &m_embedded;
    }

    std::vector<wxString> m_embedded;
};

#endif
