/*
 * Turns text into glyphs and finds fonts. Draw lays the text out with GetTextAsGlyphs, which asks
 * the concrete font's makeGlyph for a figure per character and moves it into place; the glyphs
 * then go to the GAL, with flags for a link under the mouse. Layout works in fixed cells, so a
 * line's width is its character count times the cell width. Y grows downwards, so glyphs rise from
 * their base line to negative y. GetFont hands out shared fonts, and ListFonts reads family names
 * from fontconfig.
 */
#include <font/font.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include <fontconfig/fontconfig.h>
#include <wx/tokenzr.h>

#include <gal/graphics_abstraction_layer.h>
#include <markup_parser.h>
#include <math/util.h>
#include <trigo.h>


namespace QOFONT
{
const METRICS& METRICS::Default()
{
    static const METRICS metrics;
    return metrics;
}


// Works on copies of the points, so this glyph stays unchanged. The order is scale, tilt, mirror,
// rotate, offset: mirroring and rotation act about aOrigin, and the offset comes last so that it
// is not rotated.
std::unique_ptr<GLYPH> STROKE_GLYPH::Transform( const VECTOR2D& aGlyphSize, const VECTOR2I& aOffset, double aTilt,
                                                const EDA_ANGLE& aAngle, bool aMirror,
                                                const VECTOR2I& aOrigin ) const
{
    auto copy = std::make_unique<STROKE_GLYPH>();

    for( const std::vector<VECTOR2D>& stroke : *this )
    {
        std::vector<VECTOR2D> moved;

        for( VECTOR2D p : stroke )
        {
            p.x *= aGlyphSize.x;
            p.y *= aGlyphSize.y;

            // Points above the base line have negative y, so subtracting leans the top to the
            // right: at y = -8 a tilt of 0.125 adds 1 to x.
            if( aTilt != 0.0 )
                p.x -= p.y * aTilt;

            // Reflects about the vertical line through aOrigin: with the origin at 10, an x of 13
            // becomes 7.
            if( aMirror )
                p.x = aOrigin.x - ( p.x - aOrigin.x );

            if( aAngle.AsDegrees() != 0.0 )
                RotatePoint( p, VECTOR2D( aOrigin ), aAngle );

            moved.emplace_back( p.x + aOffset.x, p.y + aOffset.y );
        }

        copy->push_back( std::move( moved ) );
    }

    return copy;
}


double FONT::GetInterline( double aGlyphHeight, const METRICS& aMetrics ) const
{
    return aGlyphHeight * aMetrics.m_InterlinePitch;
}


// Computed from the cell size without building glyphs; the longest line sets the width. Two lines
// of 2 and 3 characters at size 10 by 10 with thickness 2 give a width of 32 and a height of 12
// plus one interline; italic adds 1.25 to the width before rounding.
VECTOR2I FONT::StringBoundaryLimits( const wxString& aText, const VECTOR2I& aSize, int aThickness, bool aBold,
                                     bool aItalic, const METRICS& aMetrics ) const
{
    // The null escape character turns escaping off, so a backslash before a line feed does not
    // prevent the split.
    wxArrayString lines = wxSplit( aText, '\n', '\0' );
    size_t        longest = 0;

    for( const wxString& line : lines )
        longest = std::max( longest, line.length() );

    double width = double( longest ) * std::abs( aSize.x ) + aThickness;
    double height = std::abs( aSize.y ) + aThickness;

    if( lines.size() > 1 )
        height += GetInterline( std::abs( aSize.y ), aMetrics ) * double( lines.size() - 1 );

    if( aItalic )
        width += std::abs( aSize.y ) * 0.125;

    return VECTOR2I( QoROUND( width ), QoROUND( height ) );
}


void FONT::GetTextAsGlyphs( GLYPH_LIST& aGlyphs, const wxString& aText, const VECTOR2I& aPosition,
                            const TEXT_ATTRIBUTES& aAttributes, const METRICS& aMetrics ) const
{
    wxArrayString  lines = wxSplit( aText, '\n', '\0' );
    const VECTOR2D cell( std::abs( aAttributes.m_Size.x ), std::abs( aAttributes.m_Size.y ) );
    const double   interline = GetInterline( cell.y, aMetrics );
    // A negative width also means mirrored. The two are joined by "or", so both together still
    // mirror once, and cell keeps positive sizes.
    const bool     mirror = aAttributes.m_Mirrored || aAttributes.m_Size.x < 0;

    double top = 0.0;
    double block = interline * double( lines.size() - 1 );

    // Sets the first base line relative to aPosition. With three lines, a cell height of 10 and an
    // interline of 16, block is 32: top alignment gives 10; bottom gives -32, so the last line
    // stands at 0; centring gives -11, so the text spans -21 to 21.
    switch( aAttributes.m_Valign )
    {
    case GR_TEXT_V_ALIGN_TOP: top = cell.y; break;
    case GR_TEXT_V_ALIGN_BOTTOM: top = -block; break;
    default: top = cell.y / 2.0 - block / 2.0; break;
    }

    for( size_t l = 0; l < lines.size(); ++l )
    {
        const wxString& line = lines[l];
        double          width = double( line.length() ) * cell.x;
        double          left = 0.0;

        // Each line is aligned by its own width, blanks included, not by that of the longest line.
        switch( aAttributes.m_Halign )
        {
        case GR_TEXT_H_ALIGN_LEFT: left = 0.0; break;
        case GR_TEXT_H_ALIGN_RIGHT: left = -width; break;
        default: left = -width / 2.0; break;
        }

        double baseline = top + interline * double( l );

        for( size_t c = 0; c < line.length(); ++c )
        {
            std::unique_ptr<GLYPH> glyph = makeGlyph( line[c], cell, aAttributes.m_Italic );

            // A blank has no glyph, but c still counts it, so the next character keeps its column.
            if( !glyph )
                continue;

            VECTOR2D origin( left + double( c ) * cell.x, baseline );

            if( glyph->IsStroke() )
            {
                auto* stroke = static_cast<STROKE_GLYPH*>( glyph.get() );

                for( std::vector<VECTOR2D>& points : *stroke )
                {
                    for( VECTOR2D& p : points )
                    {
                        // Mirroring and rotation act about the text's own origin, so aPosition is
                        // added last; added earlier, it would be mirrored and rotated too.
                        p += origin;

                        if( mirror )
                            p.x = -p.x;

                        RotatePoint( p, aAttributes.m_Angle );
                        p += VECTOR2D( aPosition );
                    }
                }
            }
            else
            {
                auto* outline = static_cast<OUTLINE_GLYPH*>( glyph.get() );
                // The same order of steps as for strokes, but Move takes integers, so the origin
                // is rounded first.
                outline->Move( VECTOR2I( QoROUND( origin.x ), QoROUND( origin.y ) ) );

                if( mirror )
                    outline->Mirror( VECTOR2I( 0, 0 ), 0 );

                outline->Rotate( aAttributes.m_Angle, VECTOR2I( 0, 0 ) );
                outline->Move( aPosition );
            }

            aGlyphs.push_back( std::move( glyph ) );
        }
    }
}


// Covers the rounded points alone, without the width of the pen.
BOX2I STROKE_GLYPH::BoundingBox() const
{
    BOX2I box;

    for( const std::vector<VECTOR2D>& stroke : *this )
    {
        for( const VECTOR2D& p : stroke )
            box.Merge( VECTOR2I( QoROUND( p.x ), QoROUND( p.y ) ) );
    }

    return box;
}


namespace
{
/// Flags for the glyphs of the address in aText whose glyphs hold aPointer, and that address in
/// aUrl. The layout gives a glyph to every character but blanks, tabs and line feeds; a layout
/// that does not flags nothing.
std::vector<bool> hoveredLinkGlyphs( const GLYPH_LIST& aGlyphs, const wxString& aText, const VECTOR2I& aPointer,
                                     wxString* aUrl )
{
    // Entry g is the index of the character that made glyph g. The characters skipped here must
    // match those for which makeGlyph returns null, or flags would land on the wrong letters.
    std::vector<size_t> charOfGlyph;

    for( size_t i = 0; i < aText.length(); ++i )
    {
        if( aText[i] != ' ' && aText[i] != '\t' && aText[i] != '\n' )
            charOfGlyph.push_back( i );
    }

    if( charOfGlyph.size() != aGlyphs.size() )
        return {};

    const std::string            utf8 = aText.utf8_string();
    std::unique_ptr<MARKUP::NODE> root = MARKUP::MARKUP_PARSER( utf8 ).Parse();
    // Walks the tree with an explicit stack. The raw pointers stay valid because root owns the
    // nodes until the function returns.
    std::vector<const MARKUP::NODE*> pending{ root.get() };

    while( !pending.empty() )
    {
        const MARKUP::NODE* node = pending.back();
        pending.pop_back();

        for( const std::unique_ptr<MARKUP::NODE>& child : node->m_children )
            pending.push_back( child.get() );

        if( !node->isURL() )
            continue;

        // Node positions are byte offsets into the UTF-8 text, while charOfGlyph counts
        // characters: after an "é" and a blank, byte offset 3 becomes index 2. The end is
        // exclusive.
        const size_t first = wxString::FromUTF8( utf8.substr( 0, node->m_begin ) ).length();
        const size_t last = wxString::FromUTF8( utf8.substr( 0, node->m_end ) ).length();
        std::vector<bool> flags( aGlyphs.size(), false );
        BOX2I             box;

        for( size_t g = 0; g < aGlyphs.size(); ++g )
        {
            if( charOfGlyph[g] >= first && charOfGlyph[g] < last )
            {
                flags[g] = true;
                box.Merge( aGlyphs[g]->BoundingBox() );
            }
        }

        // One box spans all glyphs of the link, so gaps between letters, and between the lines of
        // a link that wraps, count as hits. aUrl is written only on a hit.
        if( box.IsValid() && box.Normalize().Contains( aPointer ) )
        {
            if( aUrl )
                *aUrl = wxString::FromUTF8( node->m_text );

            return flags;
        }
    }

    return {};
}
} // namespace


void FONT::Draw( QOGFX::GAL* aGal, const wxString& aText, const VECTOR2I& aPosition, const VECTOR2I& aCursor,
                 const TEXT_ATTRIBUTES& aAttributes, const METRICS& aMetrics, std::optional<VECTOR2I> aMousePos,
                 wxString* aActiveUrl ) const
{
    if( !aGal || aText.IsEmpty() )
        return;

    GLYPH_LIST        glyphs;
    std::vector<bool> flagged;
    GetTextAsGlyphs( glyphs, aText, aPosition + aCursor, aAttributes, aMetrics );

    // Without a mouse position no glyph is flagged and aActiveUrl is left as it was.
    if( aMousePos )
        flagged = hoveredLinkGlyphs( glyphs, aText, *aMousePos, aActiveUrl );

    aGal->DrawGlyphs( glyphs, flagged );
}


std::unique_ptr<GLYPH> STROKE_FONT::makeGlyph( wchar_t aChar, const VECTOR2D& aCell, bool aItalic ) const
{
    if( aChar == ' ' || aChar == '\t' )
        return nullptr;

    // Every visible character is the same small figure: a box with a diagonal, within 80% of
    // the cell, standing on the base line.
    const double w = aCell.x * 0.8;
    const double h = aCell.y;
    const double slant = aItalic ? 0.125 : 0.0;

    auto at = [&]( double x, double y )
    {
        // Takes y upwards from the base line and flips it. In italic, a corner at height 10 moves
        // 1.25 to the right.
        return VECTOR2D( x + slant * y, -y );
    };

    auto glyph = std::make_unique<STROKE_GLYPH>();
    // The first point is repeated at the end to close the box, since a stroke is drawn as an open
    // line.
    glyph->push_back( { at( 0, 0 ), at( w, 0 ), at( w, h ), at( 0, h ), at( 0, 0 ) } );
    glyph->push_back( { at( 0, 0 ), at( w, h ) } );
    return glyph;
}


std::unique_ptr<GLYPH> OUTLINE_FONT::makeGlyph( wchar_t aChar, const VECTOR2D& aCell, bool aItalic ) const
{
    if( aChar == ' ' || aChar == '\t' )
        return nullptr;

    const double w = aCell.x * ( m_bold ? 0.9 : 0.8 );
    const double h = aCell.y;
    // Italic from the call and from the face do not add up; either gives the same slant.
    const double slant = ( aItalic || m_italic ) ? 0.125 : 0.0;

    auto glyph = std::make_unique<OUTLINE_GLYPH>();
    glyph->NewOutline();

    // For a 10 by 10 cell in bold italic, the corners after rounding are (0, 0), (9, 0), (10, -10)
    // and (1, -10).
    for( VECTOR2D p : { VECTOR2D( 0, 0 ), VECTOR2D( w, 0 ), VECTOR2D( w, h ), VECTOR2D( 0, h ) } )
        glyph->Append( QoROUND( p.x + slant * p.y ), QoROUND( -p.y ) );

    return glyph;
}


// The fonts belong to this function's statics and last until the program ends, so callers must not
// delete them. An empty name gives the one stroke font whatever the style; other names get a face
// cached per name, bold and italic.
FONT* FONT::GetFont( const wxString& aName, bool aBold, bool aItalic, const std::vector<wxString>* aEmbeddedFiles,
                     bool aForDrawingSheet )
{
    static STROKE_FONT                                                            strokeFont;
    static std::mutex                                                             mutex;
    static std::map<std::tuple<wxString, bool, bool>, std::unique_ptr<OUTLINE_FONT>> faces;

    if( aName.IsEmpty() || aName == strokeFont.GetName() )
        return &strokeFont;

    std::lock_guard<std::mutex> lock( mutex );
    // The first request creates an empty slot, filled below under the same lock, so two threads
    // cannot build the same face twice. The map holds pointers and drops none, so returned
    // addresses stay valid.
    std::unique_ptr<OUTLINE_FONT>& face = faces[{ aName, aBold, aItalic }];

    if( !face )
        face = std::make_unique<OUTLINE_FONT>( aName, aBold, aItalic );

    return face.get();
}

} // namespace QOFONT


namespace fontconfig
{
void FONTCONFIG::ListFonts( std::vector<std::string>& aFonts, const std::string& aLanguageTag,
                            const std::vector<wxString>* aEmbeddedFiles, bool aForce )
{
    // Fontconfig may list a family once per style; the set drops the repeats and sorts the names.
    std::set<std::string> families;

    if( FcConfig* config = FcInitLoadConfigAndFonts() )
    {
        FcPattern*   pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild( FC_FAMILY, nullptr );
        FcFontSet*   set = FcFontList( config, pattern, objects );

        for( int i = 0; set && i < set->nfont; ++i )
        {
            FcChar8* family = nullptr;

            // The string belongs to the font set, so it is copied before FcFontSetDestroy frees
            // it.
            if( FcPatternGetString( set->fonts[i], FC_FAMILY, 0, &family ) == FcResultMatch )
                families.insert( reinterpret_cast<const char*>( family ) );
        }

        if( set )
            FcFontSetDestroy( set );

        FcObjectSetDestroy( objects );
        FcPatternDestroy( pattern );
        FcConfigDestroy( config );
    }

    // Replaces whatever the caller had in aFonts, even when no configuration could be loaded.
    // Embedded file names follow in their given order and are not checked for repeats.
    aFonts.assign( families.begin(), families.end() );

    if( aEmbeddedFiles )
    {
        for( const wxString& file : *aEmbeddedFiles )
            aFonts.push_back( std::string( file.mb_str() ) );
    }
}
} // namespace fontconfig


fontconfig::FONTCONFIG* Fontconfig()
{
    static fontconfig::FONTCONFIG instance;
    return &instance;
}
