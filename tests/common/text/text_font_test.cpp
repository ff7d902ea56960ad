#include <gtest/gtest.h>

#include <font/font.h>
#include <gal/callback_gal.h>
#include <gal/gal_display_options.h>
#include <geometry/shape_line_chain.h>
#include <string_utils.h>


TEST( TextFontStandIn, GetFontIsNeverNullAndKeepsOneFontPerFace )
{
    for( const wxString& name : { wxString(), wxString( "Orvil Font" ), wxString( "No Such Face" ) } )
    {
        SCOPED_TRACE( name );
        EXPECT_NE( QOFONT::FONT::GetFont( name, false, false ), nullptr );
        EXPECT_NE( QOFONT::FONT::GetFont( name, true, true ), nullptr );
    }

    EXPECT_TRUE( QOFONT::FONT::GetFont()->IsStroke() );
    EXPECT_TRUE( QOFONT::FONT::GetFont( wxS( "Sans" ) )->IsOutline() );
    EXPECT_EQ( QOFONT::FONT::GetFont( wxS( "Sans" ) ), QOFONT::FONT::GetFont( wxS( "Sans" ) ) );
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
    EXPECT_EQ( triangles, 4 );
    EXPECT_EQ( outlines, 2 );
}


TEST( TextFontStandIn, UnescapeStringUndoesEscapeString )
{
    const wxString raw = wxS( "a{b}:c/d\\e\"f\ng ${VAR}" );
    EXPECT_EQ( UnescapeString( EscapeString( raw, CTX_LIBID ) ), raw );
    EXPECT_EQ( UnescapeString( wxS( "{unknown}{brace}" ) ), wxS( "{unknown}{" ) );
    EXPECT_EQ( UnescapeString( wxEmptyString ), wxEmptyString );
}
