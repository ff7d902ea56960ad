/*
 * Exercises font lookup, drawing and string unescaping through their public calls. Fonts come from
 * GetFont() and draw into GAL objects that only count or note what arrives, so the results are
 * read after Draw() returns. The link test also passes a pointer position and a URL to be filled
 * in, and looks at the colour in force at each glyph.
 */
#include <gtest/gtest.h>

#include <optional>

#include <font/font.h>
#include <gal/callback_gal.h>
#include <gal/gal_display_options.h>
#include <geometry/shape_line_chain.h>
#include <string_utils.h>


TEST( TextFontStandIn, GetFontIsNeverNullAndKeepsOneFontPerFace )
{
    // The checks below call methods on the result directly, so even an unknown face has to yield a
    // font.
    for( const wxString& name : { wxString(), wxString( "Orvil Font" ), wxString( "No Such Face" ) } )
    {
        SCOPED_TRACE( name );
        EXPECT_NE( QOFONT::FONT::GetFont( name, false, false ), nullptr );
        EXPECT_NE( QOFONT::FONT::GetFont( name, true, true ), nullptr );
    }

    EXPECT_TRUE( QOFONT::FONT::GetFont()->IsStroke() );
    EXPECT_TRUE( QOFONT::FONT::GetFont( wxS( "Sans" ) )->IsOutline() );
    EXPECT_EQ( QOFONT::FONT::GetFont( wxS( "Sans" ) ), QOFONT::FONT::GetFont( wxS( "Sans" ) ) );
    // The second argument is part of a font's identity: the same face with it set gives another
    // object.
    EXPECT_NE( QOFONT::FONT::GetFont( wxS( "Sans" ), true ), QOFONT::FONT::GetFont( wxS( "Sans" ) ) );
}


TEST( TextFontStandIn, CallbackLayerHandsOverStrokesTrianglesOrOutlines )
{
    QOGFX::GAL_DISPLAY_OPTIONS options;
    TEXT_ATTRIBUTES            attrs;
    attrs.m_Size = VECTOR2I( 1000, 1000 );

    int          strokes = 0;
    int          triangles = 0;
    int          outlines = 0;
    // Naming OUTLINE_CB picks the outline form of the constructor; it stays empty, as only strokes
    // are expected from this font.
    CALLBACK_GAL strokeGal( options, [&]( const VECTOR2I&, const VECTOR2I& ) { ++strokes; },
                            CALLBACK_GAL::OUTLINE_CB() );

    QOFONT::FONT::GetFont()->Draw( &strokeGal, wxS( "A B" ), VECTOR2I( 0, 0 ), VECTOR2I( 0, 0 ), attrs,
                                   QOFONT::METRICS::Default() );
    EXPECT_EQ( strokes, 10 ); // two figures of a four-sided box and a diagonal; the blank draws nothing

    CALLBACK_GAL triangleGal( options, nullptr,
                              CALLBACK_GAL::TRIANGLE_CB( [&]( const VECTOR2I&, const VECTOR2I&, const VECTOR2I& )
                                                         { ++triangles; } ) );
    CALLBACK_GAL outlineGal( options, nullptr,
                             CALLBACK_GAL::OUTLINE_CB( [&]( const SHAPE_LINE_CHAIN& aChain )
                                                       {
                                                           EXPECT_TRUE( aChain.IsClosed() );
                                                           ++outlines;
                                                       } ) );

    QOFONT::FONT* face = QOFONT::FONT::GetFont( wxS( "Sans" ) );
    face->Draw( &triangleGal, wxS( "AB" ), VECTOR2I( 0, 0 ), VECTOR2I( 0, 0 ), attrs, QOFONT::METRICS::Default() );
    face->Draw( &outlineGal, wxS( "AB" ), VECTOR2I( 0, 0 ), VECTOR2I( 0, 0 ), attrs, QOFONT::METRICS::Default() );
    // Each of the two glyphs is one rectangle: two triangles apiece make 4, one closed chain
    // apiece makes 2.
    EXPECT_EQ( triangles, 4 );
    EXPECT_EQ( outlines, 2 );
}


namespace
{
/// Notes for every glyph whether it was drawn in the extra colour.
class FLAG_RECORDING_GAL : public QOGFX::GAL
{
public:
    FLAG_RECORDING_GAL()
    {
        // The two colours must differ, or every glyph would count as flagged.
        SetStrokeColor( COLOR4D::BLACK );
        SetExtraColor( COLOR4D( 1.0, 0.0, 0.0, 1.0 ) );
    }

    void DrawGlyph( const QOFONT::GLYPH& aGlyph, int aNth, int aTotal ) override
    {
        // Draws nothing. The colour has to be read now, because the stroke colour is back to black
        // once Draw() has returned.
        m_flags.push_back( GetStrokeColor() == GetExtraColor() );
    }

    std::vector<bool> m_flags;
};
} // namespace


TEST( TextFontStandIn, LinkUnderThePointerIsFlagged )
{
    TEXT_ATTRIBUTES attrs;
    attrs.m_Size = VECTOR2I( 1000, 1000 );

    // Centred cells of 1000 from x = -9500; the address is characters 3 to 14, glyphs 2 to 13.
    const wxString text = wxS( "go https://a.io now" );
    // Character 5 gives -9500 + 5000 + 400 = -4100, a point inside its cell; the row beside the
    // line uses the same x with y moved to 2000.
    const auto     cellCentre = []( int aChar ) { return VECTOR2I( -9500 + aChar * 1000 + 400, 0 ); };

    struct CASE
    {
        const char*             name;
        std::optional<VECTOR2I> pointer;
        // Only its sign is tested; the flagged range 2 to 13 is fixed in the loop.
        int                     firstFlag; // -1: none
        const char*             url;
    };

    const CASE cases[] = {
        { "no pointer", std::nullopt, -1, "before" },
        { "on the address", cellCentre( 5 ), 2, "https://a.io" },
        { "on its last character", cellCentre( 14 ), 2, "https://a.io" },
        { "on other words", cellCentre( 0 ), -1, "before" },
        { "beside the line", VECTOR2I( -4100, 2000 ), -1, "before" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        FLAG_RECORDING_GAL gal;
        // A value set beforehand shows whether Draw() left the string alone.
        wxString           url = wxS( "before" );

        QOFONT::FONT::GetFont()->Draw( &gal, text, VECTOR2I( 0, 0 ), VECTOR2I( 0, 0 ), attrs,
                                       QOFONT::METRICS::Default(), c.pointer, &url );

        // 19 characters less two blanks. A wrong count must end the test here, as the loop indexes
        // up to 16.
        ASSERT_EQ( gal.m_flags.size(), 17u );

        for( int g = 0; g < 17; ++g )
            EXPECT_EQ( gal.m_flags[g], c.firstFlag >= 0 && g >= 2 && g <= 13 ) << "glyph " << g;

        EXPECT_EQ( url, wxString::FromUTF8( c.url ) );
        EXPECT_EQ( gal.GetStrokeColor(), COLOR4D::BLACK );
    }
}


TEST( TextFontStandIn, UnescapeStringUndoesEscapeString )
{
    const wxString raw = wxS( "a{b}:c/d\\e\"f\ng ${VAR}" );
    EXPECT_EQ( UnescapeString( EscapeString( raw, CTX_LIBID ) ), raw );
    // An unknown name in braces stays as it is, while {brace} turns into one opening brace.
    EXPECT_EQ( UnescapeString( wxS( "{unknown}{brace}" ) ), wxS( "{unknown}{" ) );
    EXPECT_EQ( UnescapeString( wxEmptyString ), wxEmptyString );
}
