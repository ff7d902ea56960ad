#ifndef QOFONT_FONT_H
#define QOFONT_FONT_H

#include <optional>
#include <vector>

#include <wx/string.h>

#include <font/glyph.h>
#include <font/text_attributes.h>

namespace QOGFX
{
class GAL;
}

namespace QOFONT
{
/// Proportions a font lays text out with.
struct METRICS
{
    double m_InterlinePitch = 1.68;   ///< line pitch per glyph height
    double m_OverbarHeight = 1.23;

    static const METRICS& Default();
};


/// A typeface. Fonts are made and owned by `GetFont` and live until the program ends.
class FONT
{
public:
    explicit FONT( const wxString& aName ) : m_name( aName ) {}
    virtual ~FONT() = default;

    FONT( const FONT& ) = delete;
    FONT& operator=( const FONT& ) = delete;

    const wxString& GetName() const { return m_name; }

    virtual bool IsStroke() const { return false; }
    virtual bool IsOutline() const { return false; }

    /// Distance between the base lines of two lines of glyphs aGlyphHeight high.
    virtual double GetInterline( double aGlyphHeight, const METRICS& aMetrics ) const;

    /// Width and height that aText takes at aSize with a pen aThickness wide.
    virtual VECTOR2I StringBoundaryLimits( const wxString& aText, const VECTOR2I& aSize, int aThickness,
                                           bool aBold, bool aItalic, const METRICS& aMetrics ) const;

    /// Lays aText out at aPosition by the attributes and draws its glyphs through aGal. With
    /// aMousePos inside the glyphs of an address in the text, those glyphs are drawn flagged (the
    /// layer's extra colour) and the address is written to aActiveUrl, which is left alone otherwise.
    void Draw( QOGFX::GAL* aGal, const wxString& aText, const VECTOR2I& aPosition, const VECTOR2I& aCursor,
               const TEXT_ATTRIBUTES& aAttributes, const METRICS& aMetrics,
               std::optional<VECTOR2I> aMousePos = std::nullopt, wxString* aActiveUrl = nullptr ) const;

    /// Appends the glyphs of aText laid out at aPosition (the anchor of the alignments).
    virtual void GetTextAsGlyphs( GLYPH_LIST& aGlyphs, const wxString& aText, const VECTOR2I& aPosition,
                                  const TEXT_ATTRIBUTES& aAttributes, const METRICS& aMetrics ) const;

    /// The font of that face and style; an empty name gives the default stroke font. Never null.
    static FONT* GetFont( const wxString& aName = wxEmptyString, bool aBold = false, bool aItalic = false,
                          const std::vector<wxString>* aEmbeddedFiles = nullptr, bool aForDrawingSheet = false );

protected:
    /// Glyphs of one character cell of aCell size at the origin (y grows downwards).
    virtual std::unique_ptr<GLYPH> makeGlyph( wchar_t aChar, const VECTOR2D& aCell, bool aItalic ) const = 0;

    wxString m_name;
};


/// The built-in pen font: every character a small figure of strokes.
class STROKE_FONT : public FONT
{
public:
    STROKE_FONT() : FONT( wxS( "Orvil Font" ) ) {}

    bool IsStroke() const override { return true; }

protected:
    std::unique_ptr<GLYPH> makeGlyph( wchar_t aChar, const VECTOR2D& aCell, bool aItalic ) const override;
};


/// A filled face: every character a closed outline.
class OUTLINE_FONT : public FONT
{
public:
    OUTLINE_FONT( const wxString& aName, bool aBold, bool aItalic ) :
            FONT( aName ),
            m_bold( aBold ),
            m_italic( aItalic )
    {
    }

    bool IsOutline() const override { return true; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }

    /// Appends the outline glyphs of every line of aText.
    void GetLinesAsGlyphs( GLYPH_LIST* aGlyphs, const wxString& aText, const VECTOR2I& aPosition,
                           const TEXT_ATTRIBUTES& aAttributes, const METRICS& aMetrics ) const
    {
        GetTextAsGlyphs( *aGlyphs, aText, aPosition, aAttributes, aMetrics );
    }

protected:
    std::unique_ptr<GLYPH> makeGlyph( wchar_t aChar, const VECTOR2D& aCell, bool aItalic ) const override;

private:
    bool m_bold;
    bool m_italic;
};

} // namespace QOFONT


namespace fontconfig
{
/// The font families installed on the system.
class FONTCONFIG
{
public:
    /// Family names for aLanguageTag, sorted, followed by the embedded font files' names.
    void ListFonts( std::vector<std::string>& aFonts, const std::string& aLanguageTag,
                    const std::vector<wxString>* aEmbeddedFiles = nullptr, bool aForce = false );
};
} // namespace fontconfig

fontconfig::FONTCONFIG* Fontconfig();

#endif
