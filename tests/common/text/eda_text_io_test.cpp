/*
 * Exercises a text item's two output forms and its link helpers. Formatting is captured write by
 * write through a recording formatter, so both the wording and the split into pieces are fixed.
 * The message path packs an item into a protobuf Any, edits the message in between and reads it
 * into another item, which shows what a receiver takes over and what it keeps. The last test
 * covers page links, accepted link forms and finding a URL inside a text.
 */
#include <gtest/gtest.h>

#include <google/protobuf/any.pb.h>

#include <qoapi/common/types/text.pb.h>
#include <richio.h>

#include "assert_recorder.h"
#include "stub_font.h"


namespace
{
/// Keeps every written piece apart.
class PIECE_FORMATTER : public OUTPUTFORMATTER
{
public:
    // Holds one element per write call, so a change in how the output is split fails a test even
    // if the joined text stays the same.
    std::vector<std::string> pieces;

protected:
    // Builds the string from pointer and length, so a piece needs no terminating zero.
    void write( const char* aData, size_t aCount ) override { pieces.emplace_back( aData, aCount ); }
};

// Uses a fresh formatter on each call, so pieces of an earlier call cannot leak into the next
// comparison.
std::vector<std::string> formatPieces( const EDA_TEXT& aText, int aControlBits = 0 )
{
    PIECE_FORMATTER out;
    aText.Format( &out, aControlBits );
    return out.pieces;
}

using PIECES = std::vector<std::string>;
} // namespace


TEST( EdaTextFormat, WritesEachPieceInOrder )
{
    EDA_TEXT text( TextTestScale() );
    EXPECT_EQ( formatPieces( text ), ( PIECES{ "(effects", "(font", "(size 1.27 1.27)", ")", ")" } ) );

    // The height is written before the width: at 10000 units per mm, (10000, 20000) becomes "2 1".
    text.SetTextSize( VECTOR2I( 10000, 20000 ) );
    EXPECT_EQ( formatPieces( text ), ( PIECES{ "(effects", "(font", "(size 2 1)", ")", ")" } ) );

    // The quotes in the font name must come out escaped in the face item, or the quoted string
    // would end early.
    STUB_FONT font( true, wxS( "Sans \"Mono\"" ) );
    text.SetFont( &font );
    text.SetLineSpacing( 1.5 );
    text.SetTextThickness( 500 );
    text.StoreBoldFlag( true );
    text.StoreItalicFlag( true );
    // Colour channels are written as 0 to 255 and alpha stays a fraction: 0.5 * 255 = 127.5 gives
    // 128, and alpha 1.0 gives 1.
    text.SetTextColor( COLOR4D( 1.0, 0.5, 0.0, 1.0 ) );
    text.SetHorizJustify( GR_TEXT_H_ALIGN_LEFT );
    text.SetVertJustify( GR_TEXT_V_ALIGN_TOP );
    text.SetMirrored( true );
    text.SetHyperlink( wxS( "#2" ) );

    EXPECT_EQ( formatPieces( text ),
               ( PIECES{ "(effects", "(font", "(face \"Sans \\\"Mono\\\"\")", "(size 2 1)", "(line_spacing 1.5)",
                         "(thickness 0.05)", "(bold yes)", "(italic yes)", "(color 255 128 0 1)", ")", "(justify",
                         " left", " top", " mirror", ")", "(href \"#2\")", ")" } ) );

    // With these two control bits the colour and the hyperlink drop out, and the other pieces stay
    // the same and in the same order.
    EXPECT_EQ( formatPieces( text, 0x800 | 0x1000 ),
               ( PIECES{ "(effects", "(font", "(face \"Sans \\\"Mono\\\"\")", "(size 2 1)", "(line_spacing 1.5)",
                         "(thickness 0.05)", "(bold yes)", "(italic yes)", ")", "(justify", " left", " top",
                         " mirror", ")", ")" } ) );

    // Justify items: each only when it is not centre; mirroring alone opens the item too.
    struct CASE
    {
        GR_TEXT_H_ALIGN_T h;
        GR_TEXT_V_ALIGN_T v;
        bool              mirrored;
        // The pieces expected between the bracket that closes the font and the one that closes the
        // effects; empty when no justify item is due.
        PIECES            justify;
    };

    const CASE cases[] = {
        { GR_TEXT_H_ALIGN_CENTER, GR_TEXT_V_ALIGN_CENTER, true, { "(justify", " mirror", ")" } },
        { GR_TEXT_H_ALIGN_RIGHT, GR_TEXT_V_ALIGN_BOTTOM, false, { "(justify", " right", " bottom", ")" } },
        { GR_TEXT_H_ALIGN_CENTER, GR_TEXT_V_ALIGN_BOTTOM, false, { "(justify", " bottom", ")" } },
        { GR_TEXT_H_ALIGN_CENTER, GR_TEXT_V_ALIGN_CENTER, false, {} },
    };

    for( const CASE& c : cases )
    {
        // A new item per case keeps the alignment and mirroring of one case out of the next.
        EDA_TEXT plain( TextTestScale() );
        plain.SetHorizJustify( c.h );
        plain.SetVertJustify( c.v );
        plain.SetMirrored( c.mirrored );

        PIECES expected{ "(effects", "(font", "(size 1.27 1.27)", ")" };
        // For the centred, unmirrored case this inserts nothing, which leaves the five pieces of a
        // default text.
        expected.insert( expected.end(), c.justify.begin(), c.justify.end() );
        expected.push_back( ")" );
        EXPECT_EQ( formatPieces( plain ), expected );
    }
}


// Text, link, position and most attributes travel with the message. The receiver keeps its own
// font, colour and visibility, whatever the sender had or the message says.
TEST( EdaTextApi, RoundTripKeepsTheReceiversOwnState )
{
    EDA_TEXT source( TextTestScale(), wxS( "Hello\nWorld" ) );
    source.SetHyperlink( wxS( "https://example.org" ) );
    source.SetTextPos( VECTOR2I( 123, -456 ) );
    source.SetHorizJustify( GR_TEXT_H_ALIGN_LEFT );
    source.SetVertJustify( GR_TEXT_V_ALIGN_BOTTOM );
    source.SetTextAngle( EDA_ANGLE( 90.0 ) );
    source.SetLineSpacing( 1.25 );
    source.SetTextThickness( 77 );
    source.StoreItalicFlag( true );
    source.StoreBoldFlag( true );
    source.SetMirrored( true );
    source.SetMultilineAllowed( true );
    source.SetFontOptionFlag( true );
    // Passing false switches off the minimum size. At 10000 units per mm the limit of 0.001 mm is
    // 10 units, so 5 and 7 would otherwise be raised.
    source.SetTextSize( VECTOR2I( 5, 7 ), false );
    // Blue here and red on the target: the final red shows that the colour is not taken from the
    // sender.
    source.SetTextColor( COLOR4D( 0, 0, 1, 1 ) );

    google::protobuf::Any any;
    source.Serialize( any );

    qoapi::common::types::Text message;
    ASSERT_TRUE( any.UnpackTo( &message ) );
    EXPECT_TRUE( message.attributes().visible() );
    EXPECT_TRUE( message.attributes().font_name().empty() );
    // The message is a copy, so it is changed and packed again. The underline must arrive, while
    // the false visibility must not hide the target.
    message.mutable_attributes()->set_underlined( true );
    message.mutable_attributes()->set_visible( false );
    any.PackFrom( message );

    // Declared before the target, which keeps a pointer to it, so the font is destroyed last.
    STUB_FONT font( true );
    EDA_TEXT  target( TextTestScale() );
    target.SetFont( &font );
    target.SetTextColor( COLOR4D( 1, 0, 0, 1 ) );
    ASSERT_TRUE( target.Deserialize( any ) );

    const TEXT_ATTRIBUTES& a = target.GetAttributes();
    EXPECT_EQ( target.GetText(), wxS( "Hello\nWorld" ) );
    EXPECT_EQ( target.GetHyperlink(), wxS( "https://example.org" ) );
    EXPECT_EQ( target.GetTextPos(), VECTOR2I( 123, -456 ) );
    EXPECT_EQ( a.m_Halign, GR_TEXT_H_ALIGN_LEFT );
    EXPECT_EQ( a.m_Valign, GR_TEXT_V_ALIGN_BOTTOM );
    EXPECT_EQ( a.m_Angle.AsDegrees(), 90.0 );
    EXPECT_EQ( a.m_LineSpacing, 1.25 );
    EXPECT_EQ( a.m_StrokeWidth, 77 );
    EXPECT_TRUE( a.m_Italic );
    EXPECT_TRUE( a.m_Bold );
    EXPECT_TRUE( a.m_Underlined );
    EXPECT_TRUE( a.m_Mirrored );
    EXPECT_TRUE( a.m_Multiline );
    EXPECT_TRUE( a.m_KeepUpright );
    EXPECT_EQ( a.m_Size, VECTOR2I( 5, 7 ) );
    EXPECT_EQ( a.m_Font, &font );
    EXPECT_EQ( a.m_Color, COLOR4D( 1, 0, 0, 1 ) );
    EXPECT_TRUE( target.IsVisible() );
}


// A message without attributes changes only what it carries, and a message of another type is
// refused without touching the item.
TEST( EdaTextApi, PartialAndForeignMessages )
{
    EDA_TEXT target( TextTestScale(), wxS( "old" ) );
    target.SetTextAngle( EDA_ANGLE( 45.0 ) );
    target.SetHorizJustify( GR_TEXT_H_ALIGN_RIGHT );
    // A copy by value, so it keeps the attributes as they were before the message is read.
    const TEXT_ATTRIBUTES before = target.GetAttributes();

    qoapi::common::types::Text message;
    message.set_text( "new" );
    message.set_hyperlink( "#3" );
    // Only x is set. The unset y reads as zero, so the target lands at (9, 0).
    message.mutable_position()->set_x_nm( 9 );

    google::protobuf::Any any;
    any.PackFrom( message );
    ASSERT_TRUE( target.Deserialize( any ) );
    EXPECT_EQ( target.GetText(), wxS( "new" ) );
    EXPECT_EQ( target.GetHyperlink(), wxS( "#3" ) );
    EXPECT_EQ( target.GetTextPos(), VECTOR2I( 9, 0 ) );
    EXPECT_TRUE( target.GetAttributes() == before );

    // An Any records the type it holds, which lets the mismatch be detected. Had x = 1 been
    // applied, the position check below would fail.
    qoapi::common::types::Vector2 other;
    other.set_x_nm( 1 );
    any.PackFrom( other );
    EXPECT_FALSE( target.Deserialize( any ) );
    EXPECT_EQ( target.GetText(), wxS( "new" ) );
    EXPECT_EQ( target.GetTextPos(), VECTOR2I( 9, 0 ) );
}


TEST( EdaTextLinks, PageLinksAndAcceptableLinks )
{
    wxString destination;
    // The leading "#" marks a page link and is not part of the returned destination; MakePageLink
    // puts it back.
    EXPECT_TRUE( EDA_TEXT::IsPageLink( wxS( "#p2" ), &destination ) );
    EXPECT_EQ( destination, wxS( "p2" ) );
    EXPECT_FALSE( EDA_TEXT::IsPageLink( wxS( "p2" ), &destination ) );
    EXPECT_EQ( EDA_TEXT::MakePageLink( wxS( "p2" ) ), wxS( "#p2" ) );

    struct CASE
    {
        const char* link;
        bool        acceptable;
    };

    // An empty link and a bare "#p" are accepted, but an address without a scheme is not.
    for( const CASE& c : { CASE{ "", true }, CASE{ "#p", true }, CASE{ "https://example.org/a?b=c", true },
                           CASE{ "mailto:someone@example.org", true }, CASE{ "example.org/page", false } } )
    {
        EXPECT_EQ( EDA_TEXT::IsAcceptableLink( wxString::FromUTF8( c.link ) ), c.acceptable ) << c.link;
    }

    // A URL counts in the middle of other words and inside markup braces, but a bare host name
    // does not.
    EXPECT_TRUE( EDA_TEXT( TextTestScale(), wxS( "see https://example.org now" ) ).TextContainsUrl() );
    EXPECT_TRUE( EDA_TEXT( TextTestScale(), wxS( "~{x https://example.org}" ) ).TextContainsUrl() );
    EXPECT_FALSE( EDA_TEXT( TextTestScale(), wxS( "example.org" ) ).TextContainsUrl() );
}
