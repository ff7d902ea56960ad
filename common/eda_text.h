#ifndef EDA_TEXT_H
#define EDA_TEXT_H

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include <api/serializable.h>
#include <font/glyph.h>
#include <font/text_attributes.h>
#include <math/box2.h>
#include <properties/enum_to_wxany.h>

class EDA_ITEM;
class EDA_SEARCH_DATA;
class OUTPUTFORMATTER;
class SHAPE_COMPOUND;
class SHAPE_POLY_SET;
class wxPGChoices;
struct EDA_IU_SCALE;

namespace QOFONT
{
class FONT;
struct METRICS;
}

namespace QOGFX
{
class RENDER_SETTINGS;
}

DECLARE_ENUM_TO_WXANY( GR_TEXT_H_ALIGN_T )
DECLARE_ENUM_TO_WXANY( GR_TEXT_V_ALIGN_T )

/// The text part of a design item: the stored and shown text, its attributes, position, link, and
/// caches of its outline glyphs and of its boxes per line.
class EDA_TEXT : public SERIALIZABLE
{
public:
    EDA_TEXT( const EDA_IU_SCALE& aIuScale, const wxString& aText = wxEmptyString );
    EDA_TEXT( const EDA_TEXT& aText );
    EDA_TEXT& operator=( const EDA_TEXT& aItem );
    ~EDA_TEXT() override;

    virtual const wxString& GetText() const { return m_text; }

    /// The display form of the text; the arguments serve derived items.
    virtual wxString GetShownText( bool aAllowExtraText, int aDepth = 0 ) const { return m_shownText; }
    bool HasTextVars() const { return m_shownTextHasVars; }

    virtual void SetText( const wxString& aText );
    void         CopyTextFrom( const EDA_TEXT* aSrc );
    void         ClearText();
    bool         ApplyReplace( const EDA_SEARCH_DATA& aSearchData );

    /// "Normal", "Italic", "Bold" or "Bold+Italic", translated.
    wxString GetStyleLabel() const;

    // ---- Attributes ----

    const TEXT_ATTRIBUTES& GetAttributes() const { return m_attributes; }

    void SetTextThickness( int aWidth );

    /// The explicit width, or when none the width derived from size and boldness.
    int GetThicknessForProperty() const;

    double GetOrientationDegrees() const { return GetTextAngle().AsDegrees(); }
    void   SetOrientationDegrees( double aDegrees ) { SetTextAngle( EDA_ANGLE( aDegrees ) ); }

    int  GetTextThickness() const { return m_attributes.m_StrokeWidth; }
    int  GetEffectiveTextPenWidth( int aDefaultPenWidth = 0 ) const;

    /// On stores width 0; off stores the effective pen width. Nothing when already so.
    void SetAutoThickness( bool aAuto );
    bool GetAutoThickness() const { return m_attributes.m_StrokeWidth == 0; }

    virtual void      SetTextAngle( const EDA_ANGLE& aAngle );
    const EDA_ANGLE&  GetTextAngle() const { return m_attributes.m_Angle; }

    void SetItalic( bool aItalic );
    void StoreItalicFlag( bool aItalic );
    bool IsItalic() const { return m_attributes.m_Italic; }

    void SetBold( bool aBold );
    void StoreBoldFlag( bool aBold );
    bool IsBold() const { return m_attributes.m_Bold; }

    virtual void SetVisible( bool aVisible );
    virtual bool IsVisible() const { return m_visible; }

    void SetMirrored( bool aMirrored );
    bool IsMirrored() const { return m_attributes.m_Mirrored; }

    void SetMultilineAllowed( bool aAllow );
    bool IsMultilineAllowed() const { return m_attributes.m_Multiline; }

    void SetFontOptionFlag( bool aFlag );

    void              SetHorizJustify( GR_TEXT_H_ALIGN_T aType );
    GR_TEXT_H_ALIGN_T GetHorizJustify() const { return m_attributes.m_Halign; }
    void              SetVertJustify( GR_TEXT_V_ALIGN_T aType );
    GR_TEXT_V_ALIGN_T GetVertJustify() const { return m_attributes.m_Valign; }

    void   SetLineSpacing( double aLineSpacing );
    double GetLineSpacing() const { return m_attributes.m_LineSpacing; }

    void     SetTextSize( VECTOR2I aNewSize, bool aEnforceMinTextSize = true );
    VECTOR2I GetTextSize() const { return m_attributes.m_Size; }
    void     SetTextWidth( int aWidth );
    int      GetTextWidth() const { return m_attributes.m_Size.x; }
    void     SetTextHeight( int aHeight );
    int      GetTextHeight() const { return m_attributes.m_Size.y; }

    void           SetTextColor( const COLOR4D& aColor ) { m_attributes.m_Color = aColor; }
    const COLOR4D& GetTextColor() const { return m_attributes.m_Color; }

    void            SetHyperlink( const wxString& aLink ) { m_hyperlink = aLink; }
    const wxString& GetHyperlink() const { return m_hyperlink; }
    virtual bool    HasHyperlink() const { return !m_hyperlink.IsEmpty(); }

    /// True for an unmirrored, centred, auto-thickness, plain, single-line text of the default font.
    bool HasPlainFormatting() const;

    // ---- Position ----

    void            SetTextPos( const VECTOR2I& aPoint );
    const VECTOR2I& GetTextPos() const { return m_pos; }
    void            SetTextPosX( int aX );
    void            SetTextPosY( int aY );
    void            MoveBy( const VECTOR2I& aOffset );

    virtual EDA_ANGLE GetDrawAngle() const { return m_attributes.m_Angle; }
    virtual VECTOR2I  GetDrawPosition() const { return m_pos; }

    // ---- Fonts ----

    void          SetFont( QOFONT::FONT* aFont );
    QOFONT::FONT* GetFont() const { return m_attributes.m_Font; }
    wxString      GetFontName() const;

    virtual QOFONT::FONT*          GetFontForDrawing( const QOGFX::RENDER_SETTINGS* aSettings ) const;
    virtual const QOFONT::METRICS& GetTextMetrics() const;

    /// A face name recorded by a loader, turned into a font by `ResolvePendingFont`.
    void SetPendingFontName( const wxString& aName ) { m_pendingFontName = aName; }
    bool ResolvePendingFont( const std::vector<wxString>* aEmbeddedFonts );

    wxString           GetFontNameForProperty() const;
    void               SetFontByName( const wxString& aFontName );
    static wxPGChoices GetFontChoices( EDA_ITEM* aItem );

    // ---- Copying ----

    void CopyAttributesFrom( const EDA_TEXT& aSrc, bool aSetPosition = true );
    void ExchangeAttributes( EDA_TEXT& aOther );
    void ExchangeText( EDA_TEXT& aOther );

    static GR_TEXT_H_ALIGN_T MapHorizJustify( int aHorizJustify );
    static GR_TEXT_V_ALIGN_T MapVertJustify( int aVertJustify );

    // ---- Layout, boxes and hit tests ----

    int  GetLineDistance( const QOGFX::RENDER_SETTINGS* aSettings = nullptr ) const;
    void GetLinePositions( const QOGFX::RENDER_SETTINGS* aSettings, std::vector<VECTOR2I>& aPositions,
                           int aLineCount ) const;

    /// The unrotated box of one line (or of all lines for -1) at the draw position.
    BOX2I GetTextBox( const QOGFX::RENDER_SETTINGS* aSettings = nullptr, int aLine = -1 ) const;

    virtual bool TextHitTest( const VECTOR2I& aPoint, int aAccuracy = 0 ) const;
    virtual bool TextHitTest( const BOX2I& aRect, bool aContains, int aAccuracy = 0 ) const;

    /// Three-way: attributes, then x and y (the difference itself), font name, stored text.
    int Compare( const EDA_TEXT* aOther ) const;

    double EditSimilarity( const EDA_TEXT& aOther ) const;
    double WeightedSimilarity( const EDA_TEXT& aOther ) const;

    // ---- Printing ----

    /// Prints the text, line by line when multi-line, on the settings' print device context.
    void Print( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset, const COLOR4D& aColor ) const;

    /// aText computed by the expression evaluator.
    wxString EvaluateExpressions( const wxString& aText ) const;

    // ---- File and API forms ----

    /// Writes the "(effects" expression; aControlBits 0x800 leaves out the colour, 0x1000 the link.
    virtual void Format( OUTPUTFORMATTER* aFormatter, int aControlBits ) const;

    void Serialize( google::protobuf::Any& aContainer ) const override;
    bool Deserialize( const google::protobuf::Any& aContainer ) override;

    /// True for a link to a page ("#name"); the name goes into aDestination when given.
    static bool     IsPageLink( const wxString& aHref, wxString* aDestination = nullptr );
    static wxString MakePageLink( const wxString& aDestination );

    /// Empty, a page link, or a URI with a scheme.
    static bool IsAcceptableLink( const wxString& aLink );

    /// True when the shown text holds an address.
    bool TextContainsUrl() const;

    // ---- Caches ----

    virtual void ClearRenderCache();
    virtual void ClearBoundingBoxCache();

    /// The outline glyphs of aText drawn with aFont at the draw position plus aOffset, from the
    /// cache when its key still matches; null for a font without outlines.
    const QOFONT::GLYPH_LIST* GetCachedGlyphs( const QOFONT::FONT* aFont, const wxString& aText,
                                               const VECTOR2I& aOffset = VECTOR2I( 0, 0 ) ) const;

    void PrimeGlyphCache( const wxString& aText, const QOFONT::FONT* aFont, const EDA_ANGLE& aAngle,
                          const VECTOR2I& aOffset );
    void AppendCachedGlyph( const SHAPE_POLY_SET& aPoly );

    /// Segments and triangles (or closed outlines) of the drawn text. A box of non-zero width
    /// centres the text in it at aAngle.
    std::shared_ptr<SHAPE_COMPOUND> GetEffectiveTextShape( bool aTriangulate = true, const BOX2I& aBox = BOX2I(),
                                                           const EDA_ANGLE& aAngle = EDA_ANGLE() ) const;

protected:
    virtual void RefreshShownText();

    void PrintLine( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset, const COLOR4D& aColor,
                    const wxString& aText, const VECTOR2I& aPos ) const;

private:
    struct RENDER_CACHE
    {
        wxString            text;
        const QOFONT::FONT* font = nullptr;
        EDA_ANGLE           angle;
        VECTOR2I            offset;
        bool                mirrored = false;
        QOFONT::GLYPH_LIST  glyphs;
    };

    struct BBOX_CACHE_ENTRY
    {
        VECTOR2I position;
        BOX2I    bbox;
    };

    void clearBothCaches()
    {
        ClearRenderCache();
        ClearBoundingBoxCache();
    }

    /// Steps 1 and 2 of `RefreshShownText`.
    void deriveShownText();

    bool isSchematicItem() const;

    wxString                              m_hyperlink;
    wxString                              m_text;
    wxString                              m_shownText;
    bool                                  m_shownTextHasVars = false;
    const EDA_IU_SCALE*                   m_iuScale;
    mutable std::unique_ptr<RENDER_CACHE> m_renderCache;
    mutable std::map<int, BBOX_CACHE_ENTRY> m_bboxCache;
    mutable std::mutex                    m_bboxCacheMutex;
    TEXT_ATTRIBUTES                       m_attributes;
    wxString                              m_pendingFontName;
    VECTOR2I                              m_pos;
    bool                                  m_visible = true;
};


/// Registers the text's properties; one static instance in the text unit.
class EDA_TEXT_DESC
{
public:
    EDA_TEXT_DESC();
};

#endif
