/*
 * Answers two API requests about text: the box that a text covers, and its glyphs as graphic
 * shapes. Both handlers pack the request's text into an Any, decode that into a temporary EDA_TEXT
 * measured in nanometres and let this object do the layout; text that cannot be decoded ends the
 * request with an error. The first handler then boxes the corners of a turned text, while the
 * second serializes each glyph shape and adds four border segments for a text box.
 */
#include <api/api_handler_common.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <google/protobuf/any.pb.h>

#include <api/api_utils.h>
#include <eda_shape.h>
#include <eda_text.h>
#include <eda_units.h>
#include <geometry/shape_compound.h>
#include <qoapi/common/types/base_types.pb.h>
#include <qoapi/common/types/text.pb.h>
#include <trigo.h>

using namespace qoapi::common;
using namespace qoapi::common::commands;

namespace
{
/// One unit a nanometre, as on the wire.
const EDA_IU_SCALE& textMeasureScale()
{
    // A function-local static keeps the returned reference valid. With 1,000,000 units to the
    // millimetre, results go into the _nm fields without conversion.
    static const EDA_IU_SCALE scale( 1000000.0 );
    return scale;
}


void appendBorderSegment( types::CompoundShape& aShapes, const VECTOR2I& aStart, const VECTOR2I& aEnd,
                          int aWidth )
{
    types::GraphicShape* border = aShapes.add_shapes();
    border->mutable_attributes()->mutable_stroke()->mutable_width()->set_value_nm( aWidth );
    PackVector2( *border->mutable_segment()->mutable_start(), aStart );
    PackVector2( *border->mutable_segment()->mutable_end(), aEnd );
}
} // namespace


bool API_HANDLER_COMMON::decodeText( EDA_TEXT& aText, const google::protobuf::Any& aMessage ) const
{
    return aText.Deserialize( aMessage );
}


HANDLER_RESULT<types::Box2>
API_HANDLER_COMMON::handleGetTextExtents( const HANDLER_CONTEXT<GetTextExtents>& aCtx )
{
    EDA_TEXT                 text( textMeasureScale() );
    google::protobuf::Any    any;
    any.PackFrom( aCtx.Request.text() );

    if( !decodeText( text, any ) )
        return badRequest( "Could not decode text in GetTextExtents message" );

    BOX2I box = text.GetTextBox( nullptr, -1 );
    int   x = box.GetX();
    int   y = box.GetY();
    int   w = static_cast<int>( box.GetWidth() );
    int   h = static_cast<int>( box.GetHeight() );

    const EDA_ANGLE& angle = text.GetTextAngle();

    // A NaN angle counts as turned.
    if( !( angle.AsDegrees() == 0.0 ) )
    {
        // All four corners are turned about the text position, since after a turn any of them can
        // be the outermost: a box 100 wide and 20 high, turned by 90 degrees, is answered as 20
        // wide and 100 high.
        std::vector<VECTOR2I> corners = { VECTOR2I( x, y ), VECTOR2I( x, y + h ), VECTOR2I( x + w, y + h ),
                                          VECTOR2I( x + w, y ) };

        for( VECTOR2I& corner : corners )
            RotatePoint( corner, text.GetTextPos(), angle );

        // Starting from a real corner rather than from zero keeps the origin out of a box that
        // lies away from it.
        VECTOR2I lo = corners[0];
        VECTOR2I hi = corners[0];

        for( const VECTOR2I& corner : corners )
        {
            lo.x = std::min( lo.x, corner.x );
            lo.y = std::min( lo.y, corner.y );
            hi.x = std::max( hi.x, corner.x );
            hi.y = std::max( hi.y, corner.y );
        }

        x = lo.x;
        y = lo.y;
        w = hi.x - lo.x;
        h = hi.y - lo.y;
    }

    types::Box2 answer;
    answer.mutable_position()->set_x_nm( x );
    answer.mutable_position()->set_y_nm( y );
    answer.mutable_size()->set_x_nm( w );
    answer.mutable_size()->set_y_nm( h );
    return answer;
}


HANDLER_RESULT<GetTextAsShapesResponse>
API_HANDLER_COMMON::handleGetTextAsShapes( const HANDLER_CONTEXT<GetTextAsShapes>& aCtx )
{
    GetTextAsShapesResponse answer;

    for( const TextOrTextBox& entry : aCtx.Request.text() )
    {
        // An entry with neither kind set leaves this message at its defaults and is still decoded.
        types::Text chosen;

        if( entry.has_text() )
        {
            chosen = entry.text();
        }
        else if( entry.has_textbox() )
        {
            // The glyphs are laid out at the origin; the corners only place the border.
            chosen.set_text( entry.textbox().text() );

            if( entry.textbox().has_attributes() )
                *chosen.mutable_attributes() = entry.textbox().attributes();
        }

        EDA_TEXT              text( textMeasureScale() );
        google::protobuf::Any any;
        any.PackFrom( chosen );

        // One undecodable entry fails the whole request; the results gathered so far are dropped.
        if( !decodeText( text, any ) )
            return badRequest( "Could not decode text in GetTextAsShapes message" );

        std::shared_ptr<SHAPE_COMPOUND> shapes = text.GetEffectiveTextShape( false, BOX2I(), EDA_ANGLE( 0.0 ) );

        // Added even when no glyph shapes come back, so the results match the request's entries in
        // number and order.
        TextWithShapes* result = answer.add_text_with_shapes();
        *result->mutable_text() = entry;

        std::vector<const SHAPE*> subshapes;

        if( shapes )
            shapes->GetSubshapes( subshapes );

        for( const SHAPE* subshape : subshapes )
        {
            // EDA_SHAPE is the bridge from geometry to message: it is built from the SHAPE and
            // serializes itself into an Any, which is unpacked into a new shape of the result.
            EDA_SHAPE             shape( *subshape );
            google::protobuf::Any shapeAny;
            shape.Serialize( shapeAny );
            shapeAny.UnpackTo( result->mutable_shapes()->add_shapes() );
        }

        if( entry.has_textbox() )
        {
            const types::TextBox& box = entry.textbox();
            VECTOR2I              a = UnpackVector2( box.top_left() );
            VECTOR2I              b = UnpackVector2( box.bottom_right() );
            int width = static_cast<int>( static_cast<uint32_t>( box.attributes().stroke_width().value_nm() ) );

            types::CompoundShape& compound = *result->mutable_shapes();
            // Each side starts where the one before ended, which closes the outline: corners (0,
            // 0) and (100, 50) give (0, 0), (100, 0), (100, 50), (0, 50) and back to the start.
            appendBorderSegment( compound, a, VECTOR2I( b.x, a.y ), width );
            appendBorderSegment( compound, VECTOR2I( b.x, a.y ), b, width );
            appendBorderSegment( compound, b, VECTOR2I( a.x, b.y ), width );
            appendBorderSegment( compound, VECTOR2I( a.x, b.y ), a, width );
        }
    }

    return answer;
}
