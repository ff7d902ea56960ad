/*
 * Turns a text into glyphs or geometric shapes, keeping the latest outline glyph layout in a
 * render cache that is created on first use. A lookup compares the cache's key (font, text, angle,
 * offset and mirroring) with the request and lays the glyphs out again on a mismatch. The cache
 * can also be filled from outside: PrimeGlyphCache sets the key and empties the list, and then
 * AppendCachedGlyph adds one polygon set at a time. The shape builder uses cached glyphs for an
 * outline font at the text's own position and otherwise lets the font draw.
 */
#include <eda_text.h>

#include <font/font.h>
#include <gal/callback_gal.h>
#include <gal/gal_display_options.h>
#include <geometry/shape_compound.h>
#include <geometry/shape_segment.h>
#include <geometry/shape_simple.h>


// The returned pointer refers to the list inside the cache, so a later call with another key, or
// PrimeGlyphCache, changes what it points at. Without an outline font the result is nullptr and
// the caller has to draw through the font.
const QOFONT::GLYPH_LIST* EDA_TEXT::GetCachedGlyphs( const QOFONT::FONT* aFont, const wxString& aText,
                                                     const VECTOR2I& aOffset ) const
{
    if( !aFont || !aFont->IsOutline() )
        return nullptr;

    const EDA_ANGLE angle = GetDrawAngle();
    const bool      mirrored = IsMirrored();

    if( !m_renderCache )
        m_renderCache = std::make_unique<RENDER_CACHE>();

    RENDER_CACHE& cache = *m_renderCache;

    // An empty list counts as a miss even if the key matches, so a cache that was primed but given
    // no glyphs is laid out below.
    if( !cache.glyphs.empty() )
    {
        if( cache.font == aFont && cache.text == aText && cache.angle.AsDegrees() == angle.AsDegrees()
            && cache.offset == aOffset && cache.mirrored == mirrored )
        {
            return &cache.glyphs;
        }

        cache.glyphs.clear();
    }

    TEXT_ATTRIBUTES attrs = m_attributes;
    attrs.m_Angle = angle;

    static_cast<const QOFONT::OUTLINE_FONT*>( aFont )->GetLinesAsGlyphs( &cache.glyphs, aText,
                                                                         GetDrawPosition() + aOffset, attrs,
                                                                         GetTextMetrics() );
    cache.font = aFont;
    cache.angle = angle;
    cache.text = aText;
    cache.offset = aOffset;
    cache.mirrored = mirrored;
    return &cache.glyphs;
}


// Mirroring is read from the text at this moment, so it must be set before priming. If it or the
// draw angle differs at the next lookup, the appended glyphs are discarded and laid out anew.
void EDA_TEXT::PrimeGlyphCache( const wxString& aText, const QOFONT::FONT* aFont, const EDA_ANGLE& aAngle,
                                const VECTOR2I& aOffset )
{
    if( !m_renderCache )
        m_renderCache = std::make_unique<RENDER_CACHE>();

    m_renderCache->text = aText;
    m_renderCache->font = aFont;
    m_renderCache->angle = aAngle;
    m_renderCache->offset = aOffset;
    m_renderCache->mirrored = IsMirrored();
    m_renderCache->glyphs.clear();
}


void EDA_TEXT::AppendCachedGlyph( const SHAPE_POLY_SET& aPoly )
{
    if( !m_renderCache )
        m_renderCache = std::make_unique<RENDER_CACHE>();

    auto glyph = std::make_unique<QOFONT::OUTLINE_GLYPH>( aPoly );
    glyph->CacheTriangulation( true, false );
    m_renderCache->glyphs.push_back( std::move( glyph ) );
}


std::shared_ptr<SHAPE_COMPOUND> EDA_TEXT::GetEffectiveTextShape( bool aTriangulate, const BOX2I& aBox,
                                                                 const EDA_ANGLE& aAngle ) const
{
    std::vector<SHAPE*> shapes;
    QOFONT::FONT*       font = GetFontForDrawing( nullptr );
    const int           pen = GetEffectiveTextPenWidth( 0 );
    const wxString      text = GetShownText( true, 0 );
    TEXT_ATTRIBUTES     attrs = m_attributes;
    VECTOR2I            pos;

    const QOFONT::GLYPH_LIST* cached = nullptr;

    // A box of nonzero width replaces the text's own placement. A box at 100, 200 sized 50 by 20
    // centres the text on 125, 210. The cache is not used then, because its glyphs are laid out
    // from GetDrawPosition().
    if( aBox.GetWidth() != 0 )
    {
        attrs.m_Angle = aAngle;
        attrs.m_Halign = GR_TEXT_H_ALIGN_CENTER;
        attrs.m_Valign = GR_TEXT_V_ALIGN_CENTER;
        pos = VECTOR2I( int( aBox.GetX() + aBox.GetWidth() / 2 ), int( aBox.GetY() + aBox.GetHeight() / 2 ) );
    }
    else
    {
        attrs.m_Angle = GetDrawAngle();
        pos = GetDrawPosition();

        if( font->IsOutline() )
            cached = GetCachedGlyphs( font, text, VECTOR2I( 0, 0 ) );
    }

    QOGFX::GAL_DISPLAY_OPTIONS options;

    auto stroke = [&]( const VECTOR2I& aA, const VECTOR2I& aB )
    {
        shapes.push_back( new SHAPE_SEGMENT( aA, aB, pen ) );
    };

    std::unique_ptr<CALLBACK_GAL> gal;

    if( aTriangulate )
    {
        gal = std::make_unique<CALLBACK_GAL>(
                options, stroke,
                CALLBACK_GAL::TRIANGLE_CB(
                        [&]( const VECTOR2I& aA, const VECTOR2I& aB, const VECTOR2I& aC )
                        {
                            auto* triangle = new SHAPE_SIMPLE;
                            triangle->Append( aA );
                            triangle->Append( aB );
                            triangle->Append( aC );
                            shapes.push_back( triangle );
                        } ) );
    }
    else
    {
        gal = std::make_unique<CALLBACK_GAL>( options, stroke,
                                              CALLBACK_GAL::OUTLINE_CB(
                                                      [&]( const SHAPE_LINE_CHAIN& aOutline )
                                                      {
                                                          // The outline arrives by reference, while the list
                                                          // keeps pointers, so it needs a heap copy of its
                                                          // own.
                                                          shapes.push_back( aOutline.Clone() );
                                                      } ) );
    }

    if( cached )
        gal->DrawGlyphs( *cached );
    else
        font->Draw( gal.get(), text, pos, VECTOR2I( 0, 0 ), attrs, GetTextMetrics() );

    // The callbacks refer to the local list, so the GAL goes before the list is handed over.
    // Nothing here deletes the shapes; their pointers pass to the compound.
    gal.reset();
    return std::make_shared<SHAPE_COMPOUND>( shapes );
}
