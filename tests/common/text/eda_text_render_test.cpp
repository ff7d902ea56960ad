/*
 * Covers the glyphs a text item caches for outline fonts and the collision shapes built from them.
 * The stub font counts its layouts and remembers the last position and angle, so a cache hit shows
 * as an unchanged counter. The shape tests then look at which kinds of shape come back for outline
 * and stroke fonts.
 */
#include <gtest/gtest.h>

#include <geometry/shape_compound.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_segment.h>

#include "stub_font.h"


namespace
{
// Returns the types by value. The callers pass a compound that lives only until the end of the
// statement, so the collected shape pointers must not leave this function.
std::vector<SHAPE_TYPE> textShapeTypes( const SHAPE_COMPOUND& aCompound )
{
    std::vector<const SHAPE*> shapes;
    aCompound.GetSubshapes( shapes );

    std::vector<SHAPE_TYPE> types;

    for( const SHAPE* shape : shapes )
        types.push_back( shape->Type() );

    return types;
}
} // namespace


// Varies font, text, offset and angle one after another. A changed part must cause a new layout,
// and a repeated request must not.
TEST( EdaTextRenderCache, AHitNeedsEveryPartOfTheKey )
{
    STUB_FONT font( false );
    STUB_FONT otherFont( false, wxS( "Other" ) );
    EDA_TEXT  text( TextTestScale(), wxS( "AB" ) );

    // The pointer is kept so the repeated request can be shown to return the same list and not
    // merely an equal one.
    const QOFONT::GLYPH_LIST* first = text.GetCachedGlyphs( &font, wxS( "AB" ) );
    ASSERT_NE( first, nullptr );
    EXPECT_EQ( first->size(), 2u );
    EXPECT_EQ( text.GetCachedGlyphs( &font, wxS( "AB" ) ), first );
    EXPECT_EQ( font.m_layoutCalls, 1 );

    text.GetCachedGlyphs( &otherFont, wxS( "AB" ) );
    EXPECT_EQ( otherFont.m_layoutCalls, 1 );
    text.GetCachedGlyphs( &font, wxS( "AC" ) );
    EXPECT_EQ( font.m_layoutCalls, 2 );
    text.GetCachedGlyphs( &font, wxS( "AC" ), VECTOR2I( 0, 5 ) );
    EXPECT_EQ( font.m_layoutCalls, 3 );
    text.GetCachedGlyphs( &font, wxS( "AC" ), VECTOR2I( 0, 5 ) );
    EXPECT_EQ( font.m_layoutCalls, 3 );

    // Angle and mirror enter the key through the item; the primed key below differs only in them.
    text.PrimeGlyphCache( wxS( "AC" ), &font, EDA_ANGLE( 30.0 ), VECTOR2I( 0, 5 ) );
    // Adds a glyph so the primed cache is not empty. An empty rendering is laid out again anyway,
    // which would hide whether the 30 degree angle caused the miss.
    text.AppendCachedGlyph( SHAPE_POLY_SET() );
    text.GetCachedGlyphs( &font, wxS( "AC" ), VECTOR2I( 0, 5 ) );
    EXPECT_EQ( font.m_layoutCalls, 4 );
}


TEST( EdaTextRenderCache, StrokeFontsAndEmptyRenderings )
{
    STUB_FONT stroke( true );
    STUB_FONT outline( false );
    EDA_TEXT  text( TextTestScale(), wxS( " " ) );

    // A stroke font gets no cached glyphs: the result is null and the font is not asked for a
    // layout.
    EXPECT_EQ( text.GetCachedGlyphs( &stroke, wxS( "AB" ) ), nullptr );
    EXPECT_EQ( stroke.m_layoutCalls, 0 );

    // A blank renders to no glyphs and is laid out again every time.
    text.GetCachedGlyphs( &outline, wxS( " " ) );
    text.GetCachedGlyphs( &outline, wxS( " " ) );
    EXPECT_EQ( outline.m_layoutCalls, 2 );
}


TEST( EdaTextRenderCache, AppendedGlyphsWithoutAKeyAreRebuilt )
{
    STUB_FONT font( false );
    EDA_TEXT  text( TextTestScale(), wxS( "A" ) );

    SHAPE_POLY_SET square;
    // Opens the outline that the points below are added to.
    square.NewOutline();
    square.Append( 0, 0 );
    square.Append( 10, 0 );
    square.Append( 10, 10 );
    square.Append( 0, 10 );
    text.AppendCachedGlyph( square );

    // Without a primed key the appended square is dropped: one layout runs, and the list holds one
    // glyph, not two.
    const QOFONT::GLYPH_LIST* glyphs = text.GetCachedGlyphs( &font, wxS( "A" ) );
    EXPECT_EQ( font.m_layoutCalls, 1 );
    ASSERT_EQ( glyphs->size(), 1u );
}


TEST( EdaTextShape, BoxCentresTheText )
{
    STUB_FONT font( false );
    EDA_TEXT  text( TextTestScale(), wxS( "A" ) );
    text.SetFont( &font );
    text.SetHorizJustify( GR_TEXT_H_ALIGN_LEFT );
    text.SetTextPos( VECTOR2I( -70, -70 ) );

    // The box overrides the item's own place, alignment and angle: its centre, 1000 / 2 and 400 /
    // 2, becomes the position, and the angle comes from the argument.
    text.GetEffectiveTextShape( true, BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 1000, 400 ) ), EDA_ANGLE( 90.0 ) );
    EXPECT_EQ( font.m_lastPosition, VECTOR2I( 500, 200 ) );
    EXPECT_EQ( font.m_lastAngle, 90.0 );

    // Without a box the cached glyphs at the item's own place are used.
    text.GetEffectiveTextShape( true );
    text.GetEffectiveTextShape( true );
    EXPECT_EQ( font.m_lastPosition, VECTOR2I( -70, -70 ) );
    EXPECT_EQ( font.m_layoutCalls, 2 );
}


TEST( EdaTextShape, TrianglesOutlinesOrSegments )
{
    STUB_FONT font( false );
    EDA_TEXT  text( TextTestScale(), wxS( "A" ) );
    text.SetFont( &font );
    text.SetTextSize( VECTOR2I( 1000, 1000 ) );

    // The stub's single glyph comes back as two triangles when triangulated and as one closed
    // outline otherwise.
    EXPECT_EQ( textShapeTypes( *text.GetEffectiveTextShape( true ) ),
               ( std::vector<SHAPE_TYPE>{ SH_SIMPLE, SH_SIMPLE } ) );
    EXPECT_EQ( textShapeTypes( *text.GetEffectiveTextShape( false ) ), std::vector<SHAPE_TYPE>{ SH_LINE_CHAIN } );

    text.SetFont( nullptr ); // the built-in pen font
    // Stroke text ignores the flag: both ways give five segments for "A", each 1000 / 8 = 125
    // wide.
    for( bool triangulate : { true, false } )
    {
        std::shared_ptr<SHAPE_COMPOUND> shape = text.GetEffectiveTextShape( triangulate );
        std::vector<const SHAPE*>       shapes;
        shape->GetSubshapes( shapes );
        ASSERT_EQ( shapes.size(), 5u );

        for( const SHAPE* s : shapes )
        {
            ASSERT_EQ( s->Type(), SH_SEGMENT );
            EXPECT_EQ( static_cast<const SHAPE_SEGMENT*>( s )->GetWidth(), 125 );
        }
    }
}
