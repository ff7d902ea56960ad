/*
 * Checks the conversions between internal enums and their API counterparts as plain integers, in
 * both directions. A table pins single values together with the fallback result and assertion text
 * for values that have no mapping. Each row holds a deferred call, so the conversion runs only
 * once an ASSERT_RECORDER is in place to catch what it raises. A second test sends ranges of API
 * values to the internal enum and back, which covers the values the table does not list.
 */
#include <functional>

#include <gtest/gtest.h>

#include <api/api_enums.h>
#include <qoapi/board/board_types.pb.h>
#include <qoapi/common/types/enums.pb.h>
#include <qoapi/schematic/schematic_types.pb.h>
#include <stroke_params.h>

#include "assert_recorder.h"

using namespace qoapi;


namespace
{
/// One conversion call: its result, and the assertion text it must raise (empty: none).
struct ENUM_CASE
{
    const char*          name;
    // Hides the enum types behind a call returning int, so that rows for different enums fit in
    // one array.
    std::function<int()> convert;
    int                  expected;
    // Must not be null, because the loop reads its first character to tell whether an assertion is
    // expected.
    const char*          assertion;
};

// Wraps a conversion from the API enum. The raw number is cast, so values without an enumerator,
// such as -1 or 99, can be tried too. Nothing is converted until the returned function is called.
template <typename INTERNAL, typename API>
std::function<int()> fromApi( int aValue )
{
    return [aValue] { return int( FromProtoEnum<INTERNAL, API>( API( aValue ) ) ); };
}

// The opposite direction, with the template arguments in the same order: internal type first,
// although here it is the source.
template <typename INTERNAL, typename API>
std::function<int()> toApi( int aValue )
{
    return [aValue] { return int( ToProtoEnum<INTERNAL, API>( INTERNAL( aValue ) ) ); };
}

using OT = common::types::OrvilObjectType;
using BL = board::types::BoardLayer;
using SL = schematic::types::SchematicLayer;
using HA = common::types::HorizontalAlignment;
using VA = common::types::VerticalAlignment;
using LS = common::types::StrokeLineStyle;
using PT = common::types::ElectricalPinType;
} // namespace


TEST( ApiEnums, ConversionsAndFallbacks )
{
    // The texts are matched against the recorded assertion, so they must follow the converters'
    // wording. Those for FromProtoEnum name the API type, those for ToProtoEnum the internal type.
    const char* otFrom = "Unhandled case in FromProtoEnum<types::OrvilObjectType>";
    const char* otTo = "Unhandled case in ToProtoEnum<ORVIL_T>";
    const char* blFrom = "Unhandled case in FromProtoEnum<board::types::BoardLayer>";
    const char* blTo = "Unhandled case in ToProtoEnum<PCB_LAYER_ID>";
    const char* haFrom = "Unhandled case in FromProtoEnum<types::HorizontalAlignment>";
    const char* haTo = "Unhandled case in ToProtoEnum<GR_TEXT_H_ALIGN_T>";
    const char* vaFrom = "Unhandled case in FromProtoEnum<types::VerticalAlignment>";
    const char* vaTo = "Unhandled case in ToProtoEnum<GR_TEXT_V_ALIGN_T>";
    const char* lsFrom = "Unhandled case in FromProtoEnum<types::StrokeLineStyle>";
    const char* lsTo = "Unhandled case in ToProtoEnum<LINE_STYLE>";
    const char* ptFrom = "Unhandled case in FromProtoEnum<types::ElectricalPinType>";
    const char* ptTo = "Unhandled case in ToProtoEnum<ELECTRICAL_PINTYPE>";

    // The number in a row's name is the input, and the third column is the result: "item from 1"
    // gives 3 and "item to 3" gives 1. Unmapped values going to the API give 0, while the other
    // direction has a fallback per enum, such as -1 for layers, 1095 for schematic layers and 6
    // for pins. A fallback can equal a regular result: layer 0 and layer 99 both give -1, but only
    // 99 asserts, so the assertion column is what tells them apart.
    const ENUM_CASE cases[] = {
        { "item from 0", fromApi<ORVIL_T, OT>( 0 ), 0, "" },
        { "item to 0", toApi<ORVIL_T, OT>( 0 ), 0, otTo },
        { "item from 1", fromApi<ORVIL_T, OT>( 1 ), 3, "" },
        { "item to 3", toApi<ORVIL_T, OT>( 3 ), 1, "" },
        { "item from 24", fromApi<ORVIL_T, OT>( 24 ), 51, "" },
        { "item to 93", toApi<ORVIL_T, OT>( 93 ), 45, "" },
        { "item from 52", fromApi<ORVIL_T, OT>( 52 ), 18, "" },
        { "item to 18", toApi<ORVIL_T, OT>( 18 ), 52, "" },
        { "item from 40", fromApi<ORVIL_T, OT>( 40 ), 0, otFrom },
        { "item from 44", fromApi<ORVIL_T, OT>( 44 ), 0, otFrom },
        { "item from 53", fromApi<ORVIL_T, OT>( 53 ), 0, otFrom },
        { "item from -1", fromApi<ORVIL_T, OT>( -1 ), 0, otFrom },
        { "item to 68", toApi<ORVIL_T, OT>( 68 ), 0, otTo },
        { "item to 74", toApi<ORVIL_T, OT>( 74 ), 0, otTo },
        { "item to 75", toApi<ORVIL_T, OT>( 75 ), 0, otTo },
        { "item to 99", toApi<ORVIL_T, OT>( 99 ), 0, otTo },

        { "layer from 0", fromApi<PCB_LAYER_ID, BL>( 0 ), -1, "" },
        { "layer from 1", fromApi<PCB_LAYER_ID, BL>( 1 ), -1, "" },
        { "layer from 2", fromApi<PCB_LAYER_ID, BL>( 2 ), -2, "" },
        { "layer from 3", fromApi<PCB_LAYER_ID, BL>( 3 ), 0, "" },
        { "layer from 4", fromApi<PCB_LAYER_ID, BL>( 4 ), 4, "" },
        { "layer from 33", fromApi<PCB_LAYER_ID, BL>( 33 ), 62, "" },
        { "layer from 34", fromApi<PCB_LAYER_ID, BL>( 34 ), 2, "" },
        { "layer from 42", fromApi<PCB_LAYER_ID, BL>( 42 ), 1, "" },
        { "layer from 47", fromApi<PCB_LAYER_ID, BL>( 47 ), 25, "" },
        { "layer from 53", fromApi<PCB_LAYER_ID, BL>( 53 ), 39, "" },
        { "layer from 62", fromApi<PCB_LAYER_ID, BL>( 62 ), 37, "" },
        { "layer from 98", fromApi<PCB_LAYER_ID, BL>( 98 ), 127, "" },
        { "layer from 99", fromApi<PCB_LAYER_ID, BL>( 99 ), -1, blFrom },
        { "layer to -1", toApi<PCB_LAYER_ID, BL>( -1 ), 1, "" },
        { "layer to -2", toApi<PCB_LAYER_ID, BL>( -2 ), 2, "" },
        { "layer to 0", toApi<PCB_LAYER_ID, BL>( 0 ), 3, "" },
        { "layer to 62", toApi<PCB_LAYER_ID, BL>( 62 ), 33, "" },
        { "layer to 37", toApi<PCB_LAYER_ID, BL>( 37 ), 62, "" },
        { "layer to 57", toApi<PCB_LAYER_ID, BL>( 57 ), 63, "" },
        { "layer to 64", toApi<PCB_LAYER_ID, BL>( 64 ), 0, blTo },
        { "layer to 128", toApi<PCB_LAYER_ID, BL>( 128 ), 0, blTo },
        { "layer to -3", toApi<PCB_LAYER_ID, BL>( -3 ), 0, blTo },

        { "schematic from 0", fromApi<SCH_LAYER_ID, SL>( 0 ), 1095,
          "Unhandled case in FromProtoEnum<schematic::types::SchematicLayer>" },
        { "schematic from 7", fromApi<SCH_LAYER_ID, SL>( 7 ), 1095,
          "Unhandled case in FromProtoEnum<schematic::types::SchematicLayer>" },
        { "schematic to 1095", toApi<SCH_LAYER_ID, SL>( 1095 ), 0, "" },

        { "h from 0", fromApi<GR_TEXT_H_ALIGN_T, HA>( 0 ), 0, "" },
        { "h from 1", fromApi<GR_TEXT_H_ALIGN_T, HA>( 1 ), -1, "" },
        { "h from 4", fromApi<GR_TEXT_H_ALIGN_T, HA>( 4 ), 2, "" },
        { "h from 5", fromApi<GR_TEXT_H_ALIGN_T, HA>( 5 ), 0, haFrom },
        { "h to 2", toApi<GR_TEXT_H_ALIGN_T, HA>( 2 ), 4, "" },
        { "h to -1", toApi<GR_TEXT_H_ALIGN_T, HA>( -1 ), 1, "" },
        { "h to 3", toApi<GR_TEXT_H_ALIGN_T, HA>( 3 ), 0, haTo },
        { "v from 3", fromApi<GR_TEXT_V_ALIGN_T, VA>( 3 ), 1, "" },
        { "v from 0", fromApi<GR_TEXT_V_ALIGN_T, VA>( 0 ), 0, "" },
        { "v from -1", fromApi<GR_TEXT_V_ALIGN_T, VA>( -1 ), 0, vaFrom },
        { "v to 0", toApi<GR_TEXT_V_ALIGN_T, VA>( 0 ), 2, "" },
        { "v to -2", toApi<GR_TEXT_V_ALIGN_T, VA>( -2 ), 0, vaTo },

        { "style from 1", fromApi<LINE_STYLE, LS>( 1 ), -1, "" },
        { "style from 6", fromApi<LINE_STYLE, LS>( 6 ), 4, "" },
        { "style from 0", fromApi<LINE_STYLE, LS>( 0 ), -1, lsFrom },
        { "style from 7", fromApi<LINE_STYLE, LS>( 7 ), -1, lsFrom },
        { "style to -1", toApi<LINE_STYLE, LS>( -1 ), 1, "" },
        { "style to 4", toApi<LINE_STYLE, LS>( 4 ), 6, "" },
        { "style to 5", toApi<LINE_STYLE, LS>( 5 ), 0, lsTo },

        { "pin from 1", fromApi<ELECTRICAL_PINTYPE, PT>( 1 ), 0, "" },
        { "pin from 12", fromApi<ELECTRICAL_PINTYPE, PT>( 12 ), 11, "" },
        { "pin from 0", fromApi<ELECTRICAL_PINTYPE, PT>( 0 ), 6, ptFrom },
        { "pin from 13", fromApi<ELECTRICAL_PINTYPE, PT>( 13 ), 6, ptFrom },
        { "pin to 0", toApi<ELECTRICAL_PINTYPE, PT>( 0 ), 1, "" },
        { "pin to 11", toApi<ELECTRICAL_PINTYPE, PT>( 11 ), 12, "" },
        { "pin to 12", toApi<ELECTRICAL_PINTYPE, PT>( 12 ), 0, ptTo },
    };

    for( const ENUM_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Created anew for each row and before the conversion runs, so its count belongs to this
        // row alone.
        ASSERT_RECORDER recorder;
        EXPECT_EQ( c.convert(), c.expected );

        if( *c.assertion )
        {
            // Exactly one assertion is expected; a converter that reported the same value twice
            // would fail here.
            EXPECT_EQ( recorder.Count(), 1u );
            EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, c.assertion ) ) << recorder.Describe();
        }
        else
        {
            // A mapped value must convert silently, even where its result equals the fallback.
            EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
        }
    }
}


// Converts each API value to the internal enum and back and expects the same number. This catches
// two API values that share one internal value, or a mapping present in one direction only. A
// mistake made consistently in both directions would pass, which is why the table above pins
// actual numbers.
TEST( ApiEnums, EveryMappedValueReadsBack )
{
    // Shared by both loops, since no value in them may raise an assertion.
    ASSERT_RECORDER recorder;

    for( int api = 1; api <= 52; ++api )
    {
        // The table shows 40 and 44 falling back to 0 with an assertion, so this gap cannot read
        // back and would also upset the final count.
        if( api >= 40 && api <= 44 )
            continue;

        // For example, 52 becomes 18 internally, and 18 becomes 52 again.
        EXPECT_EQ( int( ToProtoEnum<ORVIL_T, OT>( FromProtoEnum<ORVIL_T, OT>( OT( api ) ) ) ), api );
    }

    // Starts above 0 and 1, which both become -1; as -1 is written back as 1, 0 could not return
    // to itself. Further up the numbers do not run in parallel: 33 goes to 62 and back to 33,
    // while 62 goes to 37 and back to 62.
    for( int api = 2; api <= 98; ++api )
        EXPECT_EQ( int( ToProtoEnum<PCB_LAYER_ID, BL>( FromProtoEnum<PCB_LAYER_ID, BL>( BL( api ) ) ) ), api );

    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
}
