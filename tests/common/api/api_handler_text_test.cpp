/*
 * These tests check how the common handler measures texts and turns them into shapes. Expected
 * boxes are not written down as numbers but taken from a text item that reads the same message, so
 * they do not depend on the glyphs of the font. The border of a text box, by contrast, is compared
 * segment by segment with fixed corners. A derived handler can make the reading of texts fail from
 * a chosen call on, which shows that one unreadable text spoils the whole answer.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <google/protobuf/any.pb.h>

#include <api/api_handler_common.h>
#include <api/api_utils.h>
#include <eda_text.h>
#include <eda_units.h>
#include <qoapi/common/envelope.pb.h>
#include <qoapi/common/types/base_types.pb.h>
#include <qoapi/common/types/text.pb.h>

#include "assert_recorder.h"

using namespace qoapi::common;
using namespace qoapi::common::commands;

namespace
{
/// The common handler whose text reading fails from a given call on (a seam for texts the item
/// cannot read).
class TEXT_MEASURE_HANDLER : public API_HANDLER_COMMON
{
public:
    // Index of the first call that fails, counted from 0; a negative value leaves the reading
    // alone.
    int m_failFromCall = -1;
    // Mutable because decodeText is const. It counts only while failing is switched on, as the
    // test before it in the condition cuts the increment short.
    mutable int m_calls = 0;

protected:
    bool decodeText( EDA_TEXT& aText, const google::protobuf::Any& aMessage ) const override
    {
        // Compares the count before raising it. With m_failFromCall at 1, the first call compares
        // 0 and is passed on, the second compares 1 and fails.
        if( m_failFromCall >= 0 && m_calls++ >= m_failFromCall )
            return false;

        return API_HANDLER_COMMON::decodeText( aText, aMessage );
    }
};


template <typename MESSAGE>
ApiResponse askTextHandler( API_HANDLER_COMMON& aHandler, const MESSAGE& aMessage )
{
    ApiRequest request;
    request.mutable_header()->set_client_name( "script" );
    request.mutable_message()->PackFrom( aMessage );
    // An error result is turned into an envelope that holds just the status, so callers check
    // refusals and answers in the same way.
    API_HANDLER::API_RESULT result = aHandler.Handle( request );

    if( !result )
    {
        ApiResponse refused;
        *refused.mutable_status() = result.error();
        return refused;
    }

    return *result;
}


// The position lies away from the origin and differs in x and y, so that a turn about the wrong
// point or swapped axes shows in the result.
types::Text measuredText( const std::string& aText, double aAngle = 0.0 )
{
    types::Text text;
    text.set_text( aText );
    PackVector2( *text.mutable_position(), { 3000000, 1000000 } );
    types::TextAttributes* attrs = text.mutable_attributes();
    attrs->mutable_size()->set_x_nm( 1000000 );
    attrs->mutable_size()->set_y_nm( 1000000 );
    attrs->mutable_angle()->set_value_degrees( aAngle );
    attrs->set_line_spacing( 1.0 );
    attrs->set_horizontal_alignment( types::HA_LEFT );
    attrs->set_vertical_alignment( types::VA_BOTTOM );
    return text;
}


/// The unrotated box the text item gives for aText.
BOX2I itemBox( const types::Text& aText )
{
    // Goes through Deserialize so that the item gets the text in the form in which the handler
    // receives it.
    static const EDA_IU_SCALE scale( 1000000.0 );
    EDA_TEXT                  item( scale );
    google::protobuf::Any     any;
    any.PackFrom( aText );
    EXPECT_TRUE( item.Deserialize( any ) );
    return item.GetTextBox( nullptr, -1 );
}


types::Box2 extentsOf( API_HANDLER_COMMON& aHandler, const GetTextExtents& aRequest )
{
    ApiResponse response = askTextHandler( aHandler, aRequest );
    EXPECT_EQ( response.status().status(), AS_OK ) << response.status().error_message();
    types::Box2 box;
    EXPECT_TRUE( response.message().UnpackTo( &box ) );
    return box;
}


GetTextAsShapesResponse shapesOf( API_HANDLER_COMMON& aHandler, const GetTextAsShapes& aRequest )
{
    ApiResponse response = askTextHandler( aHandler, aRequest );
    EXPECT_EQ( response.status().status(), AS_OK ) << response.status().error_message();
    GetTextAsShapesResponse answer;
    EXPECT_TRUE( response.message().UnpackTo( &answer ) );
    return answer;
}


// The attributes are those of measuredText, with the stroke width replaced by aWidth, which the
// tests then look for on the border.
TextOrTextBox textBox( const std::string& aText, const VECTOR2I& aA, const VECTOR2I& aB, int64_t aWidth )
{
    TextOrTextBox   entry;
    types::TextBox* box = entry.mutable_textbox();
    box->set_text( aText );
    PackVector2( *box->mutable_top_left(), aA );
    PackVector2( *box->mutable_bottom_right(), aB );
    *box->mutable_attributes() = measuredText( aText ).attributes();
    box->mutable_attributes()->mutable_stroke_width()->set_value_nm( aWidth );
    return entry;
}


// Holds what matters of a border segment, with a comparison of its own so that whole borders can
// be checked as vectors, order and direction included.
struct SEGMENT_ENDS
{
    VECTOR2I start;
    VECTOR2I end;
    int64_t  width;

    bool operator==( const SEGMENT_ENDS& aOther ) const = default;
};


SEGMENT_ENDS endsOf( const types::GraphicShape& aShape )
{
    return { UnpackVector2( aShape.segment().start() ), UnpackVector2( aShape.segment().end() ),
             aShape.attributes().stroke().width().value_nm() };
}
} // namespace


TEST( ApiTextMeasure, ExtentsAreTheTextBoxTurnedByTheTextAngle )
{
    TEXT_MEASURE_HANDLER handler;
    GetTextExtents       request;

    *request.mutable_text() = measuredText( "Hello" );
    BOX2I       box = itemBox( request.text() );
    types::Box2 flat = extentsOf( handler, request );
    // Guards against an empty box, with which the comparisons below would prove little.
    ASSERT_GT( box.GetWidth(), 0 );
    EXPECT_EQ( flat.position().x_nm(), box.GetX() );
    EXPECT_EQ( flat.position().y_nm(), box.GetY() );
    EXPECT_EQ( flat.size().x_nm(), box.GetWidth() );
    EXPECT_EQ( flat.size().y_nm(), box.GetHeight() );

    // Turning by 90 takes (dx, dy) about the position to (dy, -dx).
    *request.mutable_text() = measuredText( "Hello", 90.0 );
    box = itemBox( request.text() );
    const VECTOR2I pos( 3000000, 1000000 );
    types::Box2    turned = extentsOf( handler, request );
    // The new left edge comes from the smallest dy and the new top from the largest dx. For a box
    // with dx from 0 to 4 and dy from -1 to 0, the turned one spans -1 to 0 in x and -4 to 0 in y.
    EXPECT_EQ( turned.position().x_nm(), pos.x + ( box.GetY() - pos.y ) );
    EXPECT_EQ( turned.position().y_nm(), pos.y - ( box.GetEnd().x - pos.x ) );
    // After a quarter turn width and height change places.
    EXPECT_EQ( turned.size().x_nm(), box.GetHeight() );
    EXPECT_EQ( turned.size().y_nm(), box.GetWidth() );

    {
        // A NaN angle is not zero: the box goes through the turn, whose points cannot be rounded.
        ASSERT_RECORDER recorder;
        *request.mutable_text() = measuredText( "Hello", std::numeric_limits<double>::quiet_NaN() );
        types::Box2 nan = extentsOf( handler, request );
        EXPECT_EQ( nan.size().x_nm(), 0 );
        EXPECT_GT( recorder.Count(), 0u );
    }

    // The text field is left unset; the command then measures a default text and does not refuse
    // the request.
    GetTextExtents empty;
    types::Box2    emptyBox = extentsOf( handler, empty );
    BOX2I          expected = itemBox( types::Text() );
    EXPECT_EQ( emptyBox.position().x_nm(), expected.GetX() );
    EXPECT_EQ( emptyBox.size().x_nm(), expected.GetWidth() );
}


TEST( ApiTextMeasure, ShapesOfTextsAndTextBoxes )
{
    TEXT_MEASURE_HANDLER handler;

    EXPECT_EQ( shapesOf( handler, GetTextAsShapes() ).text_with_shapes_size(), 0 );

    const VECTOR2I  a( 50000000, 60000000 );
    const VECTOR2I  b( 70000000, 90000000 );
    GetTextAsShapes request;
    *request.add_text()->mutable_text() = measuredText( "Hi" );
    *request.add_text() = textBox( "Hi", a, b, 100000 );
    *request.add_text() = textBox( "", a, b, 100000 );
    // An entry with neither a text nor a text box. It still gets a place in the answer, but
    // without shapes.
    request.add_text();
    *request.add_text() = textBox( "", a, b, ( int64_t( 1 ) << 32 ) + 7 );

    GetTextAsShapesResponse answer = shapesOf( handler, request );
    ASSERT_EQ( answer.text_with_shapes_size(), 5 );

    // Each answer entry repeats its input, so a client can match shapes to texts.
    for( int i = 0; i < 5; ++i )
        EXPECT_EQ( answer.text_with_shapes( i ).text().SerializeAsString(), request.text( i ).SerializeAsString() );

    const types::CompoundShape& text = answer.text_with_shapes( 0 ).shapes();
    EXPECT_GT( text.shapes_size(), 0 );

    // Glyphs first, laid out at the origin however far the corners; then the border from A along x.
    const types::CompoundShape& boxed = answer.text_with_shapes( 1 ).shapes();
    ASSERT_GT( boxed.shapes_size(), 4 );
    // The border makes up the last four shapes; what comes before belongs to the glyphs.
    int glyphs = boxed.shapes_size() - 4;

    for( int i = 0; i < glyphs; ++i )
    {
        ASSERT_EQ( boxed.shapes( i ).geometry_case(), types::GraphicShape::kSegment );
        // The corners lie at 50000000 and beyond, so a limit of 10000000 tells glyphs laid out at
        // the origin from glyphs moved into the box.
        EXPECT_LT( std::abs( boxed.shapes( i ).segment().start().x_nm() ), 10000000 );
        EXPECT_LT( std::abs( boxed.shapes( i ).segment().start().y_nm() ), 10000000 );
    }

    std::vector<SEGMENT_ENDS> border;

    for( int i = glyphs; i < boxed.shapes_size(); ++i )
    {
        border.push_back( endsOf( boxed.shapes( i ) ) );
        EXPECT_FALSE( boxed.shapes( i ).attributes().has_fill() );
    }

    // With these corners the path runs from (50, 60) to (70, 60), (70, 90), (50, 90) and back, in
    // millions, so each segment starts where the last one ended.
    std::vector<SEGMENT_ENDS> expected = { { a, { b.x, a.y }, 100000 },
                                           { { b.x, a.y }, b, 100000 },
                                           { b, { a.x, b.y }, 100000 },
                                           { { a.x, b.y }, a, 100000 } };
    EXPECT_EQ( border, expected );

    // An empty text yields no glyphs, but the border is still drawn.
    EXPECT_EQ( answer.text_with_shapes( 2 ).shapes().shapes_size(), 4 );
    EXPECT_FALSE( answer.text_with_shapes( 3 ).has_shapes() );
    // The width sent was 4294967303, which is 2^32 + 7. The answer has 7, as only the low 32 bits
    // are kept.
    EXPECT_EQ( answer.text_with_shapes( 4 ).shapes().shapes( 0 ).attributes().stroke().width().value_nm(), 7 );
}


TEST( ApiTextMeasure, AnUnreadableTextFailsTheWholeCommand )
{
    TEXT_MEASURE_HANDLER handler;
    // The first text is read and the second fails, so shapes for one entry could already exist
    // when the command gives up.
    handler.m_failFromCall = 1;

    GetTextAsShapes request;
    *request.add_text()->mutable_text() = measuredText( "first" );
    *request.add_text()->mutable_text() = measuredText( "second" );

    ApiResponse response = askTextHandler( handler, request );
    EXPECT_EQ( response.status().status(), AS_BAD_REQUEST );
    EXPECT_EQ( response.status().error_message(), "Could not decode text in GetTextAsShapes message" );
    // No partial answer is sent, not even for the text that could be read.
    EXPECT_FALSE( response.has_message() );

    // With 0 the very first reading fails, which the extents command needs, as it has one text
    // only.
    handler.m_failFromCall = 0;
    handler.m_calls = 0;
    GetTextExtents extents;
    response = askTextHandler( handler, extents );
    EXPECT_EQ( response.status().status(), AS_BAD_REQUEST );
    EXPECT_EQ( response.status().error_message(), "Could not decode text in GetTextExtents message" );
    EXPECT_FALSE( response.has_message() );
}
