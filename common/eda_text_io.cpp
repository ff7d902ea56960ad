/*
 * Writes a text out as an "(effects" expression, carries it to and from a protobuf message, and
 * classifies links. The expression turns lengths into file units through m_iuScale and leaves out
 * optional parts that are at their neutral setting. The message stores the internal integers
 * unscaled, so Serialize and Deserialize have to agree field by field. The link helpers share one
 * convention, a leading "#" for a page, while the address search parses the shown text and does
 * not look at m_hyperlink.
 */
#include "eda_text.h"

#include <cmath>

#include <google/protobuf/any.pb.h>
#include <wx/uri.h>

#include <eda_units.h>
#include <font/font.h>
#include <markup_parser.h>
#include <math/util.h>
#include <orvil_format.h>
#include <qoapi/common/types/text.pb.h>
#include <richio.h>
#include <string_utils.h>

#include <api/api_enums.h>

namespace
{
constexpr int TEXT_FORMAT_NO_COLOR = 0x800;
constexpr int TEXT_FORMAT_NO_HREF = 0x1000;

// Searches depth first and stops at the first address node, so a link nested inside other markup
// is found too.
bool markupNodeHasUrl( const MARKUP::NODE& aNode )
{
    if( aNode.isURL() )
        return true;

    for( const std::unique_ptr<MARKUP::NODE>& child : aNode.m_children )
    {
        if( markupNodeHasUrl( *child ) )
            return true;
    }

    return false;
}
} // namespace


void EDA_TEXT::Format( OUTPUTFORMATTER* aFormatter, int aControlBits ) const
{
    aFormatter->Print( "(effects" );
    aFormatter->Print( "(font" );

    if( GetFont() && !GetFont()->GetName().IsEmpty() )
        aFormatter->Print( "(face %s)", aFormatter->Quotew( GetFont()->GetName() ).c_str() );

    // Height goes first and width second, the reverse of the x, y order in m_Size, so a reader has
    // to take them in this order.
    aFormatter->Print( "(size %s %s)", EDA_UNIT_UTILS::FormatInternalUnits( *m_iuScale, GetTextHeight() ).c_str(),
                       EDA_UNIT_UTILS::FormatInternalUnits( *m_iuScale, GetTextWidth() ).c_str() );

    if( !( GetLineSpacing() == 1.0 ) )
        aFormatter->Print( "(line_spacing %s)", FormatDouble2Str( GetLineSpacing() ).c_str() );

    // Width 0 stands for automatic thickness, so leaving the entry out is what records that
    // setting.
    if( GetTextThickness() != 0 )
    {
        aFormatter->Print( "(thickness %s)",
                           EDA_UNIT_UTILS::FormatInternalUnits( *m_iuScale, GetTextThickness() ).c_str() );
    }

    if( IsBold() )
        ORVIL_FORMAT::FormatBool( aFormatter, "bold", true );

    if( IsItalic() )
        ORVIL_FORMAT::FormatBool( aFormatter, "italic", true );

    // The colour channels are fractions scaled to 0..255 and rounded, so 0.2 is written as 51,
    // while alpha stays a fraction. An unspecified colour is left out altogether.
    if( !( aControlBits & TEXT_FORMAT_NO_COLOR ) && GetTextColor() != COLOR4D::UNSPECIFIED )
    {
        const COLOR4D& c = GetTextColor();
        aFormatter->Print( "(color %d %d %d %s)", QoROUND<double, int>( c.r * 255.0 ),
                           QoROUND<double, int>( c.g * 255.0 ), QoROUND<double, int>( c.b * 255.0 ),
                           FormatDouble2Str( c.a ).c_str() );
    }

    // Closes "(font"; the justification and link that follow belong directly to "(effects".
    aFormatter->Print( ")" );

    // Centred both ways and unmirrored is the neutral case and writes nothing. Otherwise just the
    // differing parts appear: left, vertically centred and mirrored gives "(justify left mirror)".
    if( IsMirrored() || GetHorizJustify() != GR_TEXT_H_ALIGN_CENTER || GetVertJustify() != GR_TEXT_V_ALIGN_CENTER )
    {
        aFormatter->Print( "(justify" );

        if( GetHorizJustify() != GR_TEXT_H_ALIGN_CENTER )
            aFormatter->Print( GetHorizJustify() == GR_TEXT_H_ALIGN_LEFT ? " left" : " right" );

        if( GetVertJustify() != GR_TEXT_V_ALIGN_CENTER )
            aFormatter->Print( GetVertJustify() == GR_TEXT_V_ALIGN_TOP ? " top" : " bottom" );

        if( IsMirrored() )
            aFormatter->Print( " mirror" );

        aFormatter->Print( ")" );
    }

    if( !( aControlBits & TEXT_FORMAT_NO_HREF ) && HasHyperlink() )
        aFormatter->Print( "(href %s)", aFormatter->Quotew( GetHyperlink() ).c_str() );

    aFormatter->Print( ")" );
}


void EDA_TEXT::Serialize( google::protobuf::Any& aContainer ) const
{
    using namespace qoapi::common::types;

    Text text;
    text.set_text( GetText().utf8_string() );
    text.set_hyperlink( m_hyperlink.utf8_string() );
    text.mutable_position()->set_x_nm( m_pos.x );
    text.mutable_position()->set_y_nm( m_pos.y );

    TextAttributes* attrs = text.mutable_attributes();

    // Without a font the name stays empty, which Deserialize takes as "keep the current font".
    if( GetFont() )
        attrs->set_font_name( GetFont()->GetName().utf8_string() );

    attrs->set_horizontal_alignment( ToProtoEnum<GR_TEXT_H_ALIGN_T, HorizontalAlignment>( m_attributes.m_Halign ) );
    attrs->set_vertical_alignment( ToProtoEnum<GR_TEXT_V_ALIGN_T, VerticalAlignment>( m_attributes.m_Valign ) );
    attrs->mutable_angle()->set_value_degrees( m_attributes.m_Angle.AsDegrees() );
    attrs->set_line_spacing( m_attributes.m_LineSpacing );
    attrs->mutable_stroke_width()->set_value_nm( m_attributes.m_StrokeWidth );
    attrs->set_italic( m_attributes.m_Italic );
    attrs->set_bold( m_attributes.m_Bold );
    attrs->set_underlined( m_attributes.m_Underlined );
    attrs->set_visible( true );
    attrs->set_mirrored( m_attributes.m_Mirrored );
    attrs->set_multiline( m_attributes.m_Multiline );
    attrs->set_keep_upright( m_attributes.m_KeepUpright );
    attrs->mutable_size()->set_x_nm( m_attributes.m_Size.x );
    attrs->mutable_size()->set_y_nm( m_attributes.m_Size.y );

    aContainer.PackFrom( text );
}


bool EDA_TEXT::Deserialize( const google::protobuf::Any& aContainer )
{
    using namespace qoapi::common::types;

    Text text;

    // Unpacking goes into a local message, so a container of another type returns false with this
    // text unchanged.
    if( !aContainer.UnpackTo( &text ) )
        return false;

    SetText( wxString::FromUTF8( text.text() ) );
    m_hyperlink = wxString::FromUTF8( text.hyperlink() );
    SetTextPos( VECTOR2I( int( text.position().x_nm() ), int( text.position().y_nm() ) ) );

    // A message without attributes replaces the text, link and position but keeps the present
    // formatting.
    if( text.has_attributes() )
    {
        const TextAttributes& in = text.attributes();
        // Starting from a copy keeps what the message does not carry, such as the colour.
        TEXT_ATTRIBUTES       attrs = m_attributes;

        // The style flags come from the message because attrs still holds the old ones at this
        // point.
        if( !in.font_name().empty() )
            attrs.m_Font = QOFONT::FONT::GetFont( wxString::FromUTF8( in.font_name() ), in.bold(), in.italic(),
                                                  nullptr, false );

        attrs.m_Halign = FromProtoEnum<GR_TEXT_H_ALIGN_T, HorizontalAlignment>( in.horizontal_alignment() );
        attrs.m_Valign = FromProtoEnum<GR_TEXT_V_ALIGN_T, VerticalAlignment>( in.vertical_alignment() );
        attrs.m_Angle = EDA_ANGLE( in.angle().value_degrees() );
        attrs.m_LineSpacing = in.line_spacing();
        attrs.m_StrokeWidth = int( in.stroke_width().value_nm() );
        attrs.m_Italic = in.italic();
        attrs.m_Bold = in.bold();
        attrs.m_Underlined = in.underlined();
        attrs.m_Mirrored = in.mirrored();
        attrs.m_Multiline = in.multiline();
        attrs.m_KeepUpright = in.keep_upright();
        attrs.m_Size = VECTOR2I( int( in.size().x_nm() ), int( in.size().y_nm() ) );
        m_attributes = attrs;
    }

    return true;
}


// "#Power" gives the name "Power". A lone "#" also counts as a page link, with an empty name, and
// aDestination is left alone when the result is false.
bool EDA_TEXT::IsPageLink( const wxString& aHref, wxString* aDestination )
{
    if( !aHref.StartsWith( wxS( "#" ) ) )
        return false;

    if( aDestination )
        *aDestination = aHref.Mid( 1 );

    return true;
}


wxString EDA_TEXT::MakePageLink( const wxString& aDestination )
{
    return wxS( "#" ) + aDestination;
}


bool EDA_TEXT::IsAcceptableLink( const wxString& aLink )
{
    // Empty is accepted because it means no link. Page links are settled here, before the scheme
    // test, since "#Power" has no scheme and would fail it.
    if( aLink.IsEmpty() || IsPageLink( aLink ) )
        return true;

    wxURI uri;
    // Parsing alone is not enough: a relative reference such as "docs/a.pdf" parses but has no
    // scheme, so it is refused.
    return uri.Create( aLink ) && uri.HasScheme();
}


bool EDA_TEXT::TextContainsUrl() const
{
    MARKUP::MARKUP_PARSER        parser( GetShownText( false, 0 ).utf8_string() );
    std::unique_ptr<MARKUP::NODE> root = parser.Parse();
    // A parse that yields no tree counts as holding no address.
    return root && markupNodeHasUrl( *root );
}
